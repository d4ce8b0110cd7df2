// The designer's save of a shared sheet that names files outside its folder: it asks once per
// sheet and session ("Allow" / "Skip"), reads them only when allowed, and never asks about the
// files the author adds in Document Setup.
#include "DesignerFixture.h"

#include "designer/dialogs/DocumentSetupDialog.h"
#include "designer/dialogs/OutsideFilesPrompt.h"
#include "persistence/ClassCSDataStore.h"
#include "support/Files.h"

#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <fstream>

namespace fftest {
namespace {

void Write(const std::string& sFile, const std::string& sBytes)
{
    std::ofstream(sFile, std::ios::binary) << sBytes;
}

bool FileHolds(const std::string& sFile, const std::string& sText)
{
    const auto bytes = ReadFileBytes(sFile);
    return bytes && bytes->find(sText) != std::string::npos;
}

class OutsideFilesPrompt : public DesignerTest
{
protected:
    void SetUp() override
    {
        DesignerTest::SetUp();
        std::filesystem::create_directories(Dir() + "shared");
        Write(Dir() + "shared/weapons.csv", "Name,Damage\r\nAxe,1d6\r\n");
        Write(Dir() + "secret.csv", "Login,Password\r\nkim,hunter2\r\n");
        Write(Dir() + "notes.js", "var notes = 'private-notes';\r\n");
        // What a shared sheet that reaches out of its folder looks like.
        TCharacterSheet shared;
        shared.DataStoreFiles = "weapons.csv\r\n../secret.csv\r\n";
        Sheet = Dir() + "shared/hero.csd";
        ASSERT_TRUE(shared.SaveToFile(Sheet));
        onDialog = [this](QDialog& d) {
            auto* box = qobject_cast<QMessageBox*>(&d);
            if (!box || box->objectName() != "OutsideFilesQuestion") return int(QDialog::Rejected);
            Questions << box->text();
            for (QAbstractButton* b : box->buttons())
                if (b->text().remove('&') == Answer) b->click();
            return d.result();
        };
    }

    QAction* MenuAction(const QString& sText) const
    {
        for (QAction* top : w->menuBar()->actions())
            if (top->menu())
                for (QAction* a : top->menu()->actions())
                    if (a->text().remove('&') == sText) return a;
        return nullptr;
    }

    std::string Sheet;
    QString Answer = "Skip";
    QStringList Questions;
};

TEST_F(OutsideFilesPrompt, SkipKeepsTheOutsideFileOutAndIsAskedOncePerSheet)
{
    ASSERT_TRUE(Start({QString::fromStdString(Sheet)}));
    ASSERT_TRUE(w->SaveSheet(false));
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_TRUE(Questions[0].startsWith(
        "This sheet reads these files from your computer when it is saved:"));
    EXPECT_TRUE(Questions[0].contains(QString::fromStdString(Dir() + "secret.csv")));
    EXPECT_FALSE(Questions[0].contains("weapons.csv")); // its own folder needs no question
    EXPECT_FALSE(FileHolds(Sheet, "hunter2"));
    EXPECT_TRUE(FileHolds(Sheet, "1d6"));

    // Saving again, and saving the sheet again after reopening it, asks nothing more.
    ASSERT_TRUE(w->SaveSheet(false));
    ASSERT_TRUE(w->OpenFile(Sheet));
    ASSERT_TRUE(w->SaveSheet(false));
    EXPECT_EQ(Questions.size(), 1);
    EXPECT_FALSE(FileHolds(Sheet, "hunter2"));
}

TEST_F(OutsideFilesPrompt, AllowGathersTheOutsideFile)
{
    Answer = "Allow";
    ASSERT_TRUE(Start({QString::fromStdString(Sheet)}));
    ASSERT_TRUE(w->SaveSheet(false));
    EXPECT_EQ(Questions.size(), 1);
    EXPECT_TRUE(FileHolds(Sheet, "hunter2"));
    EXPECT_EQ(w->Sheet().Lookup("secret", "kim", "Password"), "hunter2");
}

TEST_F(OutsideFilesPrompt, FilesTheAuthorAddsInDocumentSetupNeedNoQuestion)
{
    Answer = "Skip";
    ASSERT_TRUE(Start({QString::fromStdString(Sheet)}));
    QAction* setup = MenuAction("Document Setup...");
    ASSERT_NE(setup, nullptr);
    const std::string sNotes = Dir() + "notes.js";
    onDialog = [this, sNotes, old = onDialog](QDialog& d) {
        auto* dlg = qobject_cast<TfrmCSSetup*>(&d);
        if (!dlg) return old(d);
        dlg->mScriptFiles->setPlainText(QString::fromStdString(sNotes));
        QTest::mouseClick(dlg->bOk, Qt::LeftButton);
        return d.result();
    };
    setup->trigger();
    // Document Setup rebuilt the data stores without the file the sheet came with.
    EXPECT_EQ(w->Sheet().GetDataStore("secret"), nullptr);
    EXPECT_NE(w->Sheet().GetDataStore("weapons"), nullptr);

    ASSERT_TRUE(w->SaveSheet(false));
    // Asked about the sheet's own outside file only; the author's script file is read.
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_TRUE(Questions[0].contains("secret.csv"));
    EXPECT_FALSE(Questions[0].contains("notes.js"));
    EXPECT_TRUE(FileHolds(Sheet, "private-notes"));
    EXPECT_FALSE(FileHolds(Sheet, "hunter2"));
}

} // namespace
} // namespace fftest
