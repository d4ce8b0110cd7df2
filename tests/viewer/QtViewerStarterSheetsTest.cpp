// The viewer's File > New Character with an empty sheet folder offers the starter sheets, and a
// character starts from the one chosen; once a sheet is installed, the installed sheets are
// offered instead.
#include "model/ClassCharSheet.h"
#include "rendering/bitmaps/QtImageCodec.h"
#include "scripting/QtScriptEngine.h"
#include "viewer/ViewerMain.h"
#include "widgets/modal/ModalHook.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTabBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ff {
namespace {

class ViewerStarterSheetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CS_DPI = 96;
        InstallQtImageCodec();
        InstallQtScriptEngine();
        ASSERT_TRUE(Tmp.isValid());
        const QString root = Tmp.path() + "/";
        // "Sheets" beside the program: an empty sheet folder; the starter sheets beside the
        // program's folder, as in a build folder.
        ASSERT_TRUE(QDir().mkpath(root + "bin/Sheets"));
        ASSERT_TRUE(QDir().mkpath(root + "templates"));
        ASSERT_TRUE(QFile::copy(FF_TEST_DATA_DIR "/viewer/example-sheet.csd",
                                root + "templates/Adventurer.csd"));
        FOldDataHome = qgetenv("XDG_DATA_HOME");
        FOldDataDirs = qgetenv("XDG_DATA_DIRS");
        qputenv("XDG_DATA_HOME", (root + "share").toUtf8());
        qputenv("XDG_DATA_DIRS", (root + "nothing").toUtf8());
        Env.Folders = {(root + "bin/").toStdString(), (root + "docs/").toStdString(),
                       (root + "appdata/").toStdString(), (root + "tmp/").toStdString()};
        Env.MRUIniFile = (root + "recent.ini").toStdString();
        SetMessageHook([this](const TMessageRequest& r) {
            Messages.push_back(r.Text);
            return QMessageBox::No;
        });
        W = std::make_unique<TfrmViewerMain>(Env);
        W->show();
        W->FormCreate("", false);
    }

    void TearDown() override
    {
        W.reset();
        SetMessageHook({});
        qputenv("XDG_DATA_HOME", FOldDataHome);
        qputenv("XDG_DATA_DIRS", FOldDataDirs);
    }

    QStringList MenuTexts()
    {
        W->NewCharacterMenu()->aboutToShow();
        QStringList texts;
        for (QAction* a : W->NewCharacterMenu()->actions())
            texts << (a->isEnabled() ? "" : "-") + a->text();
        return texts;
    }

    QTemporaryDir Tmp;
    QByteArray FOldDataHome, FOldDataDirs;
    TViewerEnvironment Env;
    std::unique_ptr<TfrmViewerMain> W;
    std::vector<QString> Messages;
};

TEST_F(ViewerStarterSheetsTest, AnEmptySheetFolderOffersTheStarterSheets)
{
    EXPECT_TRUE(W->InstalledSheets().empty());
    ASSERT_EQ(MenuTexts(), (QStringList{"-No sheets installed yet; starter sheets:", "Adventurer"}));

    W->NewCharacterMenu()->actions()[1]->trigger();
    // The sheet's scripts and first update run once the window shows the character.
    QCoreApplication::processEvents();
    EXPECT_EQ(W->Document().Sheet().Pages.size(), 2u);
    ASSERT_TRUE(W->Document().Sheet().GetField("StrMod"));
    EXPECT_EQ(W->Document().Sheet().GetField("StrMod")->FText, "2"); // computed on opening
    EXPECT_EQ(W->windowTitle(), "New character (Adventurer)[*] - Quillbox");
    EXPECT_TRUE(Messages.empty());
}

TEST_F(ViewerStarterSheetsTest, APageNameWithAnAmpersandShowsItOnItsTab)
{
    TCharacterSheet sh;
    sh.Pages[0]->Name = "Gear & Story";
    sh.NewPage()->Name = "Spells";
    const std::string sFile = Tmp.path().toStdString() + "/templates/Gear.csd";
    ASSERT_TRUE(sh.SaveToFile(sFile));
    ASSERT_TRUE(W->NewCharacter(sFile));
    // Doubled, a tab shows one "&" instead of taking it for a shortcut mark.
    EXPECT_EQ(W->Tabs().tabText(0), "Gear && Story");
}

TEST_F(ViewerStarterSheetsTest, InstalledSheetsReplaceTheOffer)
{
    ASSERT_TRUE(QFile::copy(FF_TEST_DATA_DIR "/viewer/example-sheet.csd",
                            Tmp.path() + "/bin/Sheets/Mine.csd"));
    EXPECT_EQ(MenuTexts(), (QStringList{"Mine"}));

    // Without starter sheets and without installed ones, the menu says so.
    ASSERT_TRUE(QFile::remove(Tmp.path() + "/bin/Sheets/Mine.csd"));
    ASSERT_TRUE(QFile::remove(Tmp.path() + "/templates/Adventurer.csd"));
    EXPECT_EQ(MenuTexts(), (QStringList{"-(no sheets installed)"}));
}

} // namespace
} // namespace ff
