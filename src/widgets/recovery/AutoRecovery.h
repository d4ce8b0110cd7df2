// Autosave for crash recovery, one per open document: after a change, once the user has paused
// (no key or mouse input for QuietMs) and at most once every IntervalMs, the document's bytes
// are taken on the user-interface thread and written in the background as its recovery copy.
// The copy goes when the document is saved, closed or replaced. Both programs use it: the
// document supplies two functions, whether it holds unsaved work and a snapshot of it.
#pragma once

#include "widgets/recovery/RecoveryStore.h"

#include <QElapsedTimer>
#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <functional>
#include <optional>
#include <string>

namespace ff {

struct TRecoverySnapshot
{
    std::string Bytes; // the document as its own file would hold it
    QString Document;  // the document's own file; empty when it was never saved
    QString Title;     // what the copy belongs to, as the offer shows it
};

class TAutoRecovery : public QObject
{
    Q_OBJECT
public:
    // sDir empty: no copies are kept (tests of other things, or no data folder).
    TAutoRecovery(const QString& sDir, const QString& sProgram, QObject* parent = nullptr);
    ~TAutoRecovery() override;

    std::function<bool()> HasUnsavedWork;
    std::function<std::optional<TRecoverySnapshot>()> TakeSnapshot;

    int IntervalMs = 30000;
    int QuietMs = 2000;
    // Milliseconds on a steady clock; tests set their own.
    std::function<qint64()> Now;

    bool Enabled() const { return !FStore.Dir().isEmpty(); }
    const TRecoveryStore& Store() const { return FStore; }
    const QString& Program() const { return FProgram; }
    // The file of this document's copy (whether or not it exists yet).
    const QString& CopyPath() const { return FSlot; }

    // Starts watching input, and Check every nTickMs (0: the caller calls Check).
    void Start(int nTickMs = 1000);
    // Writes a copy when one is due, removes it when nothing is left unsaved.
    void Check();
    // The document changed, or may have: a copy becomes due.
    void NoteChange();
    // The document was saved, closed or replaced: its copy goes.
    void Discard();
    // A copy left by a process that is gone was restored into this document: it becomes this
    // document's copy (rewritten with this process as its owner) and the old file goes.
    bool Adopt(const TRecoveryCopy& c, const std::string& bytes);
    // Writes a copy now if one is due, whatever the timing (tests, and before a risky step).
    void WriteNowIfDue();
    // Waits until every write and removal asked for has reached the disk.
    void Flush();

    // Measurements: milliseconds the last snapshot took on this thread and the last write in
    // the background; the number of copies written.
    double LastSnapshotMs() const { return FSnapshotMs; }
    double LastWriteMs() const { return FWriteMs.load(); }
    int WritesDone() const { return FWrites.load(); }

signals:
    // A copy reached the disk (on this object's thread).
    void CopyWritten();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void WriteSnapshot();

    TRecoveryStore FStore;
    QString FProgram;
    QString FSlot;
    QTimer FTimer;
    QThreadPool FPool; // one thread: writes and removals reach the disk in the order asked
    QElapsedTimer FClock;
    qint64 FLastActivity = 0;
    qint64 FLastWrite = -1; // none yet
    bool FDirty = false;
    bool FHasCopy = false;
    size_t FLastHash = 0;
    double FSnapshotMs = 0;
    std::atomic<double> FWriteMs{0};
    std::atomic<int> FWrites{0};
};

} // namespace ff
