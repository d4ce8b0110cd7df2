// Recovery copies: the store's owner records (copies of a running process are never offered,
// those of a process that is gone are, also when its process id was reused), the autosave's
// timing (after a change, after a pause in the input, at most once per interval, gone on
// save), and the start-up offer with Restore, Discard and Later.
#include "widgets/modal/ModalHook.h"
#include "widgets/recovery/AutoRecovery.h"
#include "widgets/recovery/RecoveryOffer.h"
#include "widgets/recovery/RecoveryStore.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace ff {
namespace {

// The process id of a process that has ended.
qint64 EndedProcessId()
{
    QProcess p;
    p.start("true", QStringList());
    p.waitForFinished();
    return p.processId() > 0 ? p.processId() : 999999;
}

class RecoveryTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(Tmp.isValid()); }
    void TearDown() override { SetDialogHook({}); }

    QString Dir() const { return Tmp.path() + "/recovery"; }

    // A copy written by a process that is gone.
    QString LeaveOrphan(const QString& sProgram, const QString& sTitle, const std::string& bytes,
                        int nMinutesAgo = 1)
    {
        TRecoveryStore store(Dir());
        const QString sPath = store.NewSlot(sProgram);
        TRecoveryOwner o = TRecoveryStore::ThisProcess(sProgram);
        o.Pid = EndedProcessId();
        o.StartTicks = -1;
        o.Document = "/home/player/" + sTitle;
        o.Title = sTitle;
        o.Saved = QDateTime::currentDateTime().addSecs(-60 * nMinutesAgo);
        EXPECT_TRUE(TRecoveryStore::Write(sPath, o, bytes));
        return sPath;
    }

    QTemporaryDir Tmp;
};

TEST_F(RecoveryTest, OnlyCopiesOfProcessesThatAreGoneAreOffered)
{
    TRecoveryStore store(Dir());
    // This process's own copy: alive, never offered.
    TRecoveryOwner self = TRecoveryStore::ThisProcess("Quillbox2");
    self.Title = "mine";
    self.Saved = QDateTime::currentDateTime();
    const QString sMine = store.NewSlot("Quillbox2");
    ASSERT_TRUE(TRecoveryStore::Write(sMine, self, std::string("abc\0def", 7)));
    TRecoveryOwner back;
    std::string bytes;
    ASSERT_TRUE(TRecoveryStore::Read(sMine, &back, &bytes));
    EXPECT_EQ(bytes, std::string("abc\0def", 7));
    EXPECT_EQ(back.Pid, QCoreApplication::applicationPid());
    EXPECT_EQ(back.Title, "mine");
    EXPECT_TRUE(TRecoveryStore::IsAlive(back));

    // The same process id, started at another time: the id was reused, the writer is gone.
    TRecoveryOwner reused = self;
    reused.StartTicks = self.StartTicks >= 0 ? self.StartTicks + 1 : -1;
    reused.Title = "reused";
    reused.Saved = self.Saved.addSecs(-10);
    ASSERT_TRUE(TRecoveryStore::Write(store.NewSlot("Quillbox2"), reused, "r"));
    // Another boot: gone whatever the id.
    TRecoveryOwner rebooted = self;
    rebooted.BootId = "another-boot";
    rebooted.Title = "rebooted";
    ASSERT_TRUE(TRecoveryStore::Write(store.NewSlot("Quillbox2"), rebooted, "b"));
    const QString sOld = LeaveOrphan("Quillbox2", "old.chr", "o", 30);
    const QString sNew = LeaveOrphan("Quillbox2", "new.chr", "n", 2);
    LeaveOrphan("folioforge", "sheet.csd", "s"); // another program's
    // A write that a crash cut short long ago, and a file that is no copy at all.
    const QString sStale = Dir() + "/Quillbox2-1-x-1.ffrecovery.AbCdEf";
    QFile stale(sStale);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    stale.open(QIODevice::ReadWrite);
    stale.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    stale.close();
    QFile junk(Dir() + "/junk.ffrecovery");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a copy");
    junk.close();

    const std::vector<TRecoveryCopy> orphans = store.Orphans("Quillbox2");
    QStringList titles;
    for (const TRecoveryCopy& c : orphans)
        titles << c.Owner.Title;
    if (self.StartTicks >= 0)
        EXPECT_EQ(titles, QStringList({"rebooted", "reused", "new.chr", "old.chr"}));
    else
        EXPECT_EQ(titles, QStringList({"rebooted", "new.chr", "old.chr"}));
    EXPECT_FALSE(QFile::exists(sStale));
    EXPECT_TRUE(QFile::exists(sMine));
    EXPECT_EQ(store.Orphans("folioforge").size(), 1u);
    // Two documents of one process never share a file.
    EXPECT_NE(store.NewSlot("Quillbox2"), store.NewSlot("Quillbox2"));
}

class AutoRecoveryTest : public RecoveryTest
{
protected:
    void SetUp() override
    {
        RecoveryTest::SetUp();
        R = std::make_unique<TAutoRecovery>(Dir(), "Quillbox2");
        R->IntervalMs = 30000;
        R->QuietMs = 2000;
        R->Now = [this] { return Clock; };
        R->HasUnsavedWork = [this] { return Modified; };
        R->TakeSnapshot = [this]() -> std::optional<TRecoverySnapshot> {
            ++Snapshots;
            return TRecoverySnapshot{Content, "/home/player/aria.chr", "aria.chr"};
        };
        R->Start(0); // the test runs the checks, on its own clock
    }

    // Lets the clock run in steps of nStep ms, checking after each, as the timer would.
    void Run(qint64 nMs, qint64 nStep = 250)
    {
        for (qint64 t = 0; t < nMs; t += nStep) {
            Clock += nStep;
            R->Check();
        }
    }

    // A key press that reaches the application, as typing does.
    void Key()
    {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
        QCoreApplication::sendEvent(&Target, &e);
    }

    std::string OnDisk()
    {
        R->Flush();
        std::string bytes;
        return TRecoveryStore::Read(R->CopyPath(), nullptr, &bytes) ? bytes : "<none>";
    }

    std::unique_ptr<TAutoRecovery> R;
    QWidget Target;
    qint64 Clock = 100000;
    bool Modified = false;
    std::string Content = "v1";
    int Snapshots = 0;
};

TEST_F(AutoRecoveryTest, CopiesAfterAChangeOnceTheInputPausesAtMostOncePerInterval)
{
    Run(60000);
    EXPECT_EQ(OnDisk(), "<none>"); // nothing unsaved, nothing copied
    Modified = true;
    R->NoteChange();
    Run(1750);
    EXPECT_EQ(OnDisk(), "<none>"); // not before a pause of 2 s
    Run(250);
    EXPECT_EQ(OnDisk(), "v1");
    TRecoveryOwner o;
    ASSERT_TRUE(TRecoveryStore::Read(R->CopyPath(), &o));
    EXPECT_EQ(o.Document, "/home/player/aria.chr");
    EXPECT_EQ(o.Title, "aria.chr");
    EXPECT_EQ(o.Pid, QCoreApplication::applicationPid());

    // A burst of typing: no copy while it lasts, even long past the interval.
    Content = "v2";
    for (int i = 0; i < 400; ++i) {
        Key();
        Run(150, 150);
    }
    EXPECT_EQ(OnDisk(), "v1");
    Run(2000);
    EXPECT_EQ(OnDisk(), "v2");

    // At most one copy per interval.
    Content = "v3";
    R->NoteChange();
    Run(20000);
    EXPECT_EQ(OnDisk(), "v2");
    Run(10000);
    EXPECT_EQ(OnDisk(), "v3");

    // A change made through a shortcut, which never delivers its key press.
    QWidget window;
    QAction* act = window.addAction("Change");
    act->setShortcut(QKeySequence("Ctrl+D"));
    QObject::connect(act, &QAction::triggered, [this] { Content = "v4"; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    Run(31000);
    // Through the window, as the platform delivers keys: the shortcut takes the press.
    QTest::keyClick(window.windowHandle(), Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(Content, "v4");
    Run(2000);
    EXPECT_EQ(OnDisk(), "v4");

    // Unchanged bytes are not written again.
    const int nWrites = R->WritesDone();
    const int nSnapshots = Snapshots;
    R->NoteChange();
    Run(31000);
    EXPECT_EQ(Snapshots, nSnapshots + 1);
    R->Flush();
    EXPECT_EQ(R->WritesDone(), nWrites);

    // Saved: the copy goes.
    Modified = false;
    Run(250);
    R->Flush();
    EXPECT_FALSE(QFile::exists(R->CopyPath()));
}

TEST_F(AutoRecoveryTest, DiscardWinsOverAWriteOnItsWay)
{
    Modified = true;
    R->WriteNowIfDue();
    R->Discard();
    R->Flush();
    EXPECT_FALSE(QFile::exists(R->CopyPath()));
    EXPECT_TRUE(QDir(Dir()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(AutoRecoveryTest, TheOfferRestoresDiscardsOrWaits)
{
    const QString sOld = LeaveOrphan("Quillbox2", "old.chr", "old bytes", 30);
    const QString sNew = LeaveOrphan("Quillbox2", "new.chr", "new bytes", 2);
    LeaveOrphan("folioforge", "sheet.csd", "sheet bytes");
    std::vector<std::string> restored;
    auto restore = [&](const TRecoveryCopy& c, const std::string& bytes, QString*) {
        restored.push_back(c.Owner.Title.toStdString() + ":" + bytes);
        return true;
    };

    // Later: nothing restored, nothing removed; the list shows what each copy belongs to.
    QStringList shown;
    SetDialogHook([&](QDialog& d) {
        auto* f = qobject_cast<TfrmRecoveryOffer*>(&d);
        EXPECT_TRUE(f);
        if (!f) return int(QDialog::Rejected);
        EXPECT_EQ(f->windowTitle(), "Recover Unsaved Work");
        for (int i = 0; i < f->lbCopies->count(); ++i)
            shown << f->lbCopies->item(i)->text();
        f->btnLater->click();
        return f->result();
    });
    EXPECT_FALSE(OfferRecovery(nullptr, *R, restore));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith("new.chr\n    new.chr in /home/player, last copied "));
    EXPECT_TRUE(restored.empty());
    EXPECT_TRUE(QFile::exists(sOld) && QFile::exists(sNew));

    // Discard the newest, restore the other: it becomes this document's copy.
    SetDialogHook([&](QDialog& d) {
        auto* f = qobject_cast<TfrmRecoveryOffer*>(&d);
        if (!f) return int(QDialog::Rejected);
        f->btnDiscard->click();
        EXPECT_EQ(f->lbCopies->count(), 1);
        f->btnRestore->click();
        return f->result();
    });
    EXPECT_TRUE(OfferRecovery(nullptr, *R, restore));
    EXPECT_EQ(restored, std::vector<std::string>{"old.chr:old bytes"});
    EXPECT_FALSE(QFile::exists(sNew));
    EXPECT_FALSE(QFile::exists(sOld));
    TRecoveryOwner o;
    std::string bytes;
    ASSERT_TRUE(TRecoveryStore::Read(R->CopyPath(), &o, &bytes));
    EXPECT_EQ(bytes, "old bytes");
    EXPECT_EQ(o.Pid, QCoreApplication::applicationPid());
    EXPECT_EQ(o.Document, "/home/player/old.chr");
    // Nothing of this program is left to offer.
    EXPECT_TRUE(R->Store().Orphans("Quillbox2").empty());
}

} // namespace
} // namespace ff
