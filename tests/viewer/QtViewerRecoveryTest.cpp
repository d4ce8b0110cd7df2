// The viewer's recovery copies: what a player did (and what is typed but not yet committed)
// comes back after a crash as a modified character of its own file; a save or a clean close
// leaves no copy behind. The real crash (kill -9 of the program) is tests/widgets/recovery.sh.
#include "ViewerFixture.h"
#include "widgets/recovery/AutoRecovery.h"
#include "widgets/recovery/RecoveryOffer.h"

#include <QDir>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>

namespace ff {
namespace {

class ViewerRecoveryTest : public test::ViewerTest
{
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        Env.Folders.Recovery = (Tmp.path() + "/recovery/").toStdString();
    }

    QStringList Copies() const
    {
        return QDir(Tmp.path() + "/recovery").entryList({"*.ffrecovery"}, QDir::Files);
    }

    // What a crash leaves: the copy's owner is a process that has ended.
    void Orphan(const QString& sPath)
    {
        TRecoveryOwner o;
        std::string bytes;
        ASSERT_TRUE(TRecoveryStore::Read(sPath, &o, &bytes));
        QProcess p;
        p.start("true", QStringList());
        p.waitForFinished();
        o.Pid = p.processId();
        ASSERT_TRUE(TRecoveryStore::Write(sPath, o, bytes));
    }
};

TEST_F(ViewerRecoveryTest, WorkComesBackAfterACrashAsAModifiedCharacter)
{
    W = OpenWindow(SheetFile);
    Type("CharName", "Aria");
    Type("Level", "7");
    Click("StrSave");
    ImageToChoose = QString::fromStdString(WritePng("face.png", Qt::green));
    Click("Portrait");
    // Typed but not committed when the program died.
    Click("Str");
    ASSERT_TRUE(View().Editor() && View().Editor()->Line());
    View().Editor()->Line()->selectAll();
    QTest::keyClicks(View().Editor()->Line(), "18");
    W->Recovery().WriteNowIfDue();
    W->Recovery().Flush();
    const QString sCopy = W->Recovery().CopyPath();
    ASSERT_TRUE(QFile::exists(sCopy));
    EXPECT_FALSE(sCopy.startsWith(QFileInfo(QString::fromStdString(SheetFile)).absolutePath()));
    const std::string sImage = Field("Portrait")->Image->Bytes();
    W.reset(); // gone without closing
    Orphan(sCopy);

    QStringList shown;
    SetDialogHook([&](QDialog& d) {
        auto* f = qobject_cast<TfrmRecoveryOffer*>(&d);
        if (!f) return int(QDialog::Rejected);
        for (int i = 0; i < f->lbCopies->count(); ++i)
            shown << f->lbCopies->item(i)->text();
        f->btnRestore->click();
        return f->result();
    });
    W = OpenWindow(SheetFile);
    SetDialogHook({});
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("New character (example-sheet)\n    never saved, last copied"))
        << shown[0].toStdString();
    EXPECT_EQ(Text("CharName"), "Aria");
    EXPECT_EQ(Text("Level"), "7");
    EXPECT_EQ(Text("Str"), "18");
    EXPECT_EQ(Text("StrMod"), "4"); // computed again
    EXPECT_EQ(Text("StrSave"), "1");
    ASSERT_TRUE(Field("Portrait")->Image);
    EXPECT_EQ(Field("Portrait")->Image->Bytes(), sImage);
    EXPECT_TRUE(W->Document().Modified());
    EXPECT_TRUE(W->Document().DataFile().empty());
    // The copy is this window's now: the old file went, one copy remains.
    EXPECT_FALSE(QFile::exists(sCopy));
    EXPECT_EQ(Copies().size(), 1);
    EXPECT_TRUE(W->Recovery().Store().Orphans("Quillbox2").empty());

    // Saved: no copy left.
    const std::string sFile = Tmp.path().toStdString() + "/aria.chr";
    ASSERT_TRUE(W->SaveAs(sFile));
    W->Recovery().Flush();
    EXPECT_TRUE(Copies().isEmpty());
}

TEST_F(ViewerRecoveryTest, ASavedCharacterComesBackAsItsOwnFileAndACleanCloseLeavesNoCopy)
{
    const std::string sFile = Tmp.path().toStdString() + "/kim.chr";
    W = OpenWindow(SheetFile);
    Type("CharName", "Kim");
    ASSERT_TRUE(W->SaveAs(sFile));
    Type("Level", "3");
    W->Recovery().WriteNowIfDue();
    W->Recovery().Flush();
    ASSERT_EQ(Copies().size(), 1);
    // A clean close, changes given up: the copy goes with them.
    Answer = QMessageBox::No;
    ASSERT_TRUE(W->close());
    EXPECT_TRUE(Copies().isEmpty());

    W = OpenWindow(sFile);
    Type("Level", "4");
    W->Recovery().WriteNowIfDue();
    W->Recovery().Flush();
    const QString sCopy = W->Recovery().CopyPath();
    W.reset();
    Orphan(sCopy);
    SetDialogHook([](QDialog& d) {
        auto* f = qobject_cast<TfrmRecoveryOffer*>(&d);
        if (f) f->btnRestore->click();
        return f ? f->result() : int(QDialog::Rejected);
    });
    W = OpenWindow(SheetFile);
    SetDialogHook({});
    EXPECT_EQ(Text("CharName"), "Kim");
    EXPECT_EQ(Text("Level"), "4");
    EXPECT_EQ(W->Document().DataFile(), sFile); // belongs to its own file
    EXPECT_TRUE(W->Document().Modified());
    EXPECT_TRUE(W->windowTitle().startsWith("kim.chr"));
}

} // namespace
} // namespace ff
