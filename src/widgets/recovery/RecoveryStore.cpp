/*
 * Keeps recovery copies as files in one folder and tells which of them belong to processes that
 * are gone. Each file holds the magic line, one compact JSON line with the owner record, then the
 * document bytes; Write produces it through QSaveFile and Read parses it back. Whether an owner
 * still runs is judged by its process id together with the boot id and the process start time from
 * /proc, so an id reused after a reboot or a restart is not taken for the writer. Orphans scans
 * the folder, removes old temporary files, and returns the copies of one program whose owner is
 * gone.
 */
#include "widgets/recovery/RecoveryStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace ff {

namespace {

// Read rejects any file whose first bytes differ from this line, which is how other files in the
// folder are told apart from copies.
const QByteArray kMagic = "FFRECOVERY 1\n";
// A temporary file this old belongs to a write that will never finish.
constexpr qint64 kStaleTemporarySecs = 600;

// Reads at most 4096 bytes. An empty result also means the file could not be opened, and the
// callers treat empty as unknown.
QString ReadSmallFile(const QString& sPath)
{
    QFile f(sPath);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(f.read(4096));
}

QString CurrentBootId()
{
    // Read once and cached in the static, since the boot id stays the same while the process runs.
    static const QString s = ReadSmallFile("/proc/sys/kernel/random/boot_id").trimmed();
    return s;
}

// The start time of process nPid (field 22 of /proc/<pid>/stat), -1 when unknown; bZombie
// tells a process that has ended but not been collected yet.
qint64 ProcessStartTicks(qint64 nPid, bool* pbZombie = nullptr)
{
    const QString s = ReadSmallFile(QString("/proc/%1/stat").arg(nPid));
    // The command name in parentheses may hold blanks: count fields after its end.
    const int nEnd = static_cast<int>(s.lastIndexOf(')'));
    if (nEnd < 0) return -1;
    // mid(nEnd + 2) skips the ") " so that fields[0] is the state, which is field 3 of the stat
    // line; field 22 is therefore fields[22 - 3] = fields[19].
    const QStringList fields = s.mid(nEnd + 2).split(' ', Qt::SkipEmptyParts);
    // Z (zombie) and X (dead) both count as a process that has ended.
    if (pbZombie) *pbZombie = !fields.isEmpty() && (fields[0] == "Z" || fields[0] == "X");
    bool bOk = false;
    // A line too short to have field 22, or a field that is not numeric, gives -1, the same as an
    // unreadable file.
    const qint64 n = fields.size() > 19 ? fields[19].toLongLong(&bOk) : -1;
    return bOk ? n : -1;
}

QJsonObject ToJson(const TRecoveryOwner& o)
{
    QJsonObject j;
    j["pid"] = o.Pid;
    j["start"] = o.StartTicks;
    j["boot"] = o.BootId;
    j["program"] = o.Program;
    j["document"] = o.Document;
    j["title"] = o.Title;
    // Stored in UTC with milliseconds; FromJson turns it back into local time, which is what the
    // offer shows and what Orphans sorts on.
    j["saved"] = o.Saved.toUTC().toString(Qt::ISODateWithMs);
    return j;
}

TRecoveryOwner FromJson(const QJsonObject& j)
{
    TRecoveryOwner o;
    o.Pid = j["pid"].toInteger();
    // A record without "start" reads as -1 (unknown), and IsAlive then skips the start-time
    // comparison.
    o.StartTicks = j["start"].toInteger(-1);
    o.BootId = j["boot"].toString();
    o.Program = j["program"].toString();
    o.Document = j["document"].toString();
    o.Title = j["title"].toString();
    o.Saved = QDateTime::fromString(j["saved"].toString(), Qt::ISODateWithMs).toLocalTime();
    return o;
}

} // namespace

TRecoveryStore::TRecoveryStore(QString sDir) : FDir(std::move(sDir)) {}

TRecoveryOwner TRecoveryStore::ThisProcess(const QString& sProgram)
{
    TRecoveryOwner o;
    o.Pid = QCoreApplication::applicationPid();
    o.StartTicks = ProcessStartTicks(o.Pid);
    o.BootId = CurrentBootId();
    o.Program = sProgram;
    return o;
}

QString TRecoveryStore::NewSlot(const QString& sProgram) const
{
    // The process id alone could be a dead process's again; the token keeps its copies apart.
    static std::atomic<int> nNext{1};
    // The name is the program, the pid, eight hex digits of a random number, a counter kept per
    // process, and the suffix, for example "prog-4242-0a1b2c3d-1.ffrecovery". The counter keeps
    // two documents of one process apart even if the random numbers match.
    const QString sName = QString("%1-%2-%3-%4%5")
                              .arg(sProgram)
                              .arg(QCoreApplication::applicationPid())
                              .arg(QRandomGenerator::global()->generate(), 8, 16, QChar('0'))
                              .arg(nNext++)
                              .arg(Suffix);
    return QDir(FDir).filePath(sName);
}

bool TRecoveryStore::Write(const QString& sPath, const TRecoveryOwner& owner,
                           const std::string& bytes, QString* psError)
{
    auto fail = [&](const QString& s) {
        if (psError) *psError = s;
        return false;
    };
    // The folder is created on the first write, so a store that never writes never creates it.
    if (!QDir().mkpath(QFileInfo(sPath).absolutePath()))
        return fail("cannot create the folder " + QFileInfo(sPath).absolutePath());
    // QSaveFile writes to a temporary file and renames it over sPath only in commit(); commit()
    // also reports any earlier write error, in which case the old copy is left as it was.
    QSaveFile f(sPath);
    if (!f.open(QIODevice::WriteOnly)) return fail(f.errorString());
    f.write(kMagic);
    f.write(QJsonDocument(ToJson(owner)).toJson(QJsonDocument::Compact));
    f.write("\n");
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (!f.commit()) return fail(f.errorString());
    return true;
}

bool TRecoveryStore::Read(const QString& sPath, TRecoveryOwner* pOwner, std::string* pBytes)
{
    QFile f(sPath);
    if (!f.open(QIODevice::ReadOnly)) return false;
    if (f.read(kMagic.size()) != kMagic) return false;
    // The owner line is limited to 64 KiB; the rest of the file, read below, is the document.
    const QByteArray head = f.readLine(64 * 1024);
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(head, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) return false;
    if (pOwner) *pOwner = FromJson(doc.object());
    if (pBytes) {
        const QByteArray rest = f.readAll();
        pBytes->assign(rest.constData(), static_cast<size_t>(rest.size()));
    }
    return true;
}

bool TRecoveryStore::IsAlive(const TRecoveryOwner& o)
{
    // A pid of zero or below cannot name a running process, so the copy counts as orphaned.
    if (o.Pid <= 0) return false;
    // Different boot ids mean the machine restarted after the copy was written, so its writer is
    // gone. When either id is unknown (empty), this test is skipped.
    if (!o.BootId.isEmpty() && !CurrentBootId().isEmpty() && o.BootId != CurrentBootId())
        return false;
    bool bZombie = false;
    const qint64 nStart = ProcessStartTicks(o.Pid, &bZombie);
    // When /proc can be read: a zombie counts as gone, and a process with a different start time
    // is another process that reused the id. A stored start time of -1 accepts any living process
    // with that id.
    if (nStart >= 0) return !bZombie && (o.StartTicks < 0 || nStart == o.StartTicks);
    // Without /proc: whether any process has that id.
    return ::kill(static_cast<pid_t>(o.Pid), 0) == 0 || errno == EPERM;
}

std::vector<TRecoveryCopy> TRecoveryStore::Orphans(const QString& sProgram) const
{
    std::vector<TRecoveryCopy> out;
    QDir dir(FDir);
    // The pattern also matches names that go on after the suffix, such as temporary files of an
    // unfinished write; the loop separates these from the copies.
    const QFileInfoList files =
        dir.entryInfoList({QString("*") + Suffix + "*"}, QDir::Files | QDir::Hidden);
    const QDateTime now = QDateTime::currentDateTime();
    for (const QFileInfo& fi : files) {
        if (!fi.fileName().endsWith(Suffix)) {
            // A temporary file older than kStaleTemporarySecs (600 s, ten minutes) is taken as an
            // abandoned write and removed; a younger one may still belong to a write in progress
            // and is left alone.
            if (fi.lastModified().secsTo(now) > kStaleTemporarySecs) QFile::remove(fi.filePath());
            continue;
        }
        TRecoveryCopy c;
        c.Path = fi.filePath();
        // Files that fail to read, belong to another program, or whose writer still runs are
        // skipped and left on disk.
        if (!Read(c.Path, &c.Owner) || c.Owner.Program != sProgram || IsAlive(c.Owner)) continue;
        out.push_back(std::move(c));
    }
    // Sorted by Saved in descending order, so the newest copy comes first and is the one the offer
    // preselects.
    std::sort(out.begin(), out.end(), [](const TRecoveryCopy& a, const TRecoveryCopy& b) {
        return a.Owner.Saved > b.Owner.Saved;
    });
    return out;
}

} // namespace ff
