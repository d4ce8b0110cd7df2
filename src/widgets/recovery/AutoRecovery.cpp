#include "widgets/recovery/AutoRecovery.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>

#include <memory>

namespace ff {

TAutoRecovery::TAutoRecovery(const QString& sDir, const QString& sProgram, QObject* parent)
    : QObject(parent), FStore(sDir), FProgram(sProgram)
{
    FPool.setMaxThreadCount(1);
    FPool.setExpiryTimeout(-1);
    if (Enabled()) FSlot = FStore.NewSlot(sProgram);
    FClock.start();
    Now = [this] { return FClock.elapsed(); };
    connect(&FTimer, &QTimer::timeout, this, &TAutoRecovery::Check);
}

TAutoRecovery::~TAutoRecovery()
{
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
    FPool.waitForDone();
}

void TAutoRecovery::Start(int nTickMs)
{
    if (!Enabled()) return;
    // Any key or mouse input may change the document, and a burst of it is no time to copy.
    QCoreApplication::instance()->installEventFilter(this);
    if (nTickMs > 0) FTimer.start(nTickMs);
}

bool TAutoRecovery::eventFilter(QObject* o, QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: // a key that may become a shortcut, which eats its press
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::InputMethod:
    case QEvent::Drop:
        FLastActivity = Now();
        FDirty = true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(o, e);
}

void TAutoRecovery::NoteChange()
{
    FDirty = true;
    FLastActivity = Now();
}

void TAutoRecovery::Check()
{
    if (!HasUnsavedWork || !HasUnsavedWork()) {
        // Saved (or back to its saved state): nothing left to recover.
        if (FHasCopy) Discard();
        FDirty = false;
        return;
    }
    // Unsaved work without a copy is always due, however the change was made.
    if (!FHasCopy) FDirty = true;
    const qint64 now = Now();
    if (!FDirty || now - FLastActivity < QuietMs) return;
    if (FLastWrite >= 0 && now - FLastWrite < IntervalMs) return;
    WriteSnapshot();
}

void TAutoRecovery::WriteNowIfDue()
{
    if (Enabled() && HasUnsavedWork && HasUnsavedWork()) WriteSnapshot();
}

void TAutoRecovery::WriteSnapshot()
{
    if (!TakeSnapshot) return;
    QElapsedTimer t;
    t.start();
    std::optional<TRecoverySnapshot> snap = TakeSnapshot();
    FDirty = false;
    if (!snap) return;
    const size_t nHash = std::hash<std::string>()(snap->Bytes) ^
                         (qHash(snap->Document) * 31 + qHash(snap->Title));
    FSnapshotMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
    if (FHasCopy && nHash == FLastHash) return; // the copy on disk says the same
    FLastHash = nHash;
    FHasCopy = true;
    FLastWrite = Now();
    TRecoveryOwner owner = TRecoveryStore::ThisProcess(FProgram);
    owner.Document = snap->Document;
    owner.Title = snap->Title;
    owner.Saved = QDateTime::currentDateTime();
    auto bytes = std::make_shared<std::string>(std::move(snap->Bytes));
    const QString sPath = FSlot;
    FPool.start([this, sPath, owner, bytes] {
        QElapsedTimer w;
        w.start();
        // A copy that cannot be written is tried again after the next change.
        const bool bOk = TRecoveryStore::Write(sPath, owner, *bytes);
        FWriteMs = static_cast<double>(w.nsecsElapsed()) / 1e6;
        if (!bOk) return;
        ++FWrites;
        QMetaObject::invokeMethod(this, &TAutoRecovery::CopyWritten, Qt::QueuedConnection);
    });
}

void TAutoRecovery::Discard()
{
    FDirty = false;
    FLastHash = 0;
    FLastWrite = -1;
    if (!Enabled() || !FHasCopy) return;
    FHasCopy = false;
    // After any write still on its way.
    const QString sPath = FSlot;
    FPool.start([sPath] { QFile::remove(sPath); });
}

bool TAutoRecovery::Adopt(const TRecoveryCopy& c, const std::string& bytes)
{
    if (!Enabled()) return false;
    Flush();
    TRecoveryOwner owner = c.Owner;
    const TRecoveryOwner self = TRecoveryStore::ThisProcess(FProgram);
    owner.Pid = self.Pid;
    owner.StartTicks = self.StartTicks;
    owner.BootId = self.BootId;
    // Written here and now: until then the only copy is the old file.
    if (!TRecoveryStore::Write(FSlot, owner, bytes)) return false;
    if (c.Path != FSlot) QFile::remove(c.Path);
    FHasCopy = true;
    FDirty = true; // the next copy comes from the document as it now stands
    return true;
}

void TAutoRecovery::Flush()
{
    FPool.waitForDone();
}

} // namespace ff
