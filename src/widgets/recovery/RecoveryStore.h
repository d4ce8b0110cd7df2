// Recovery copies of unsaved work: one file per process and document in a folder of the
// program's own (never beside the user's file), each written whole or not at all, each with an
// owner record (process, program, the document's own file, time) so that the copies of a
// running process are never offered and those of a process that is gone are.
#pragma once

#include <QDateTime>
#include <QString>

#include <string>
#include <vector>

namespace ff {

struct TRecoveryOwner
{
    qint64 Pid = 0;
    qint64 StartTicks = -1; // when the process started (clock ticks after boot); -1 unknown
    QString BootId;         // the boot it ran in; empty unknown
    QString Program;        // "Quillbox2", "folioforge"
    QString Document;       // the document's own file; empty when it was never saved
    QString Title;          // what the copy belongs to, as the offer shows it
    QDateTime Saved;        // when the copy was written
};

struct TRecoveryCopy
{
    QString Path; // the copy's file
    TRecoveryOwner Owner;
};

class TRecoveryStore
{
public:
    // sDir: the folder of the copies (created on the first write).
    explicit TRecoveryStore(QString sDir);

    const QString& Dir() const { return FDir; }

    // This process as an owner record (Document, Title and Saved left empty).
    static TRecoveryOwner ThisProcess(const QString& sProgram);
    // A file name of its own for one document of this process.
    QString NewSlot(const QString& sProgram) const;

    // Writes the copy through a temporary file renamed over the old copy, so a crash leaves
    // the previous copy or the new one, never half of one. False with the reason.
    static bool Write(const QString& sPath, const TRecoveryOwner& owner, const std::string& bytes,
                      QString* psError = nullptr);
    // False when the file is missing or is not a recovery copy.
    static bool Read(const QString& sPath, TRecoveryOwner* pOwner, std::string* pBytes = nullptr);

    // The copies of sProgram whose process is gone, newest first. Temporary files of writes a
    // crash cut short are removed on the way.
    std::vector<TRecoveryCopy> Orphans(const QString& sProgram) const;
    // Whether the process that wrote the copy still runs (the same process: same boot, same
    // start time, not a reused process id).
    static bool IsAlive(const TRecoveryOwner& owner);

    static constexpr const char* Suffix = ".ffrecovery";

private:
    QString FDir;
};

} // namespace ff
