// The designer's HTML export commands on a real main window: the hidden Debug menu's "HTML"
// and File > Export > HTML..., with the file dialog and the message boxes answered by hooks.
#include <gtest/gtest.h>

#include "designer/app/CSDesignMain.h"
#include "designer/commands/HtmlExportCommands.h"
#include "designer/document/DesignerDocument.h"
#include "model/ClassCharSheet.h"
#include "rendering/bitmaps/QtImageCodec.h"
#include "support/Files.h"
#include "widgets/modal/ModalHook.h"

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace ff {
namespace {

// Compares each action's whole text, so the text must match exactly. Returns nullptr when no
// action in the menu has it.
QAction* FindAction(QMenu* m, const QString& sText)
{
    for (QAction* a : m->actions())
        if (a->text() == sText) return a;
    return nullptr;
}

// Builds a window whose file dialog and message boxes are answered by hooks, on a one-box sheet
// that already has a file name inside a temporary folder.
class HtmlExportCommandsTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    QByteArray savedTmpDir;
    std::unique_ptr<TfrmCSDesignMain> w;
    std::vector<TMessageRequest> messages;
    TMessageHook savedMessageHook;
    std::vector<QString> dialogs; // what the file dialog was opened with
    QString answer;               // the file dialog's answer; empty cancels

    // The trailing slash lets callers append file and folder names directly.
    std::string Dir() const { return tmp.path().toStdString() + "/"; }

    void SetUp() override
    {
        InstallQtImageCodec();
        // The old TMPDIR is kept for TearDown; a null value means it was not set at all.
        savedTmpDir = qgetenv("TMPDIR");
        std::filesystem::create_directories(Dir() + "tmp");
        // Points the process's temporary folder into the test folder, where the Debug HTML test
        // expects tmp/a.htm.
        qputenv("TMPDIR", QByteArray::fromStdString(Dir() + "tmp"));
        // User-scope settings go to a folder inside the test folder, so the tests neither read nor
        // change the real ones.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, tmp.path() + "/config");
        savedMessageHook = SetMessageHook([this](const TMessageRequest& r) {
            messages.push_back(r);
            return QMessageBox::Ok;
        });
        TDesignerEnvironment env;
        env.Folders = {Dir() + "exe/", Dir() + "docs/", Dir() + "data/", Dir() + "tmp/"};
        w = std::make_unique<TfrmCSDesignMain>(env);
        // Every dialog must be a save dialog. The hook records the proposed path and returns
        // answer, and an empty answer means cancel.
        w->FileDialogHook = [this](bool bSave, const QString& s) {
            EXPECT_TRUE(bSave);
            dialogs.push_back(s);
            return answer;
        };
        // A sheet with a box and an image, saved once so that it has a file name.
        TCharacterSheet& sh = w->Sheet();
        auto box = NewCSObject(CS_BOX);
        box->AddPoint(1, 1);
        box->AddPoint(1, 2);
        box->AddPoint(2, 2);
        box->AddPoint(2, 1);
        sh.Pages[0]->Objects.push_back(std::move(box));
        // The space in the name checks that the suggested export name keeps it ("Hero Sheet.htm").
        sh.FileName = Dir() + "Hero Sheet.csd";
        // The sheet starts unmodified so the tests can show that exporting leaves it that way.
        sh.Modified = false;
    }

    void TearDown() override
    {
        // The window is destroyed first, while the recording message hook is still in place; then
        // the earlier hook is restored.
        w.reset();
        SetMessageHook(savedMessageHook);
        if (savedTmpDir.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTmpDir);
    }

    // The page the sheet gives when exported directly, for comparison.
    std::string DirectPage()
    {
        // Writes the sheet through SaveAsHTML directly; the commands' output must match this byte
        // for byte.
        std::string sError;
        EXPECT_TRUE(w->Sheet().SaveAsHTML(Dir() + "direct.htm", &sError)) << sError;
        return ReadFileBytes(Dir() + "direct.htm").value_or("");
    }
};

TEST_F(HtmlExportCommandsTest, DebugHtmlWritesATempPageWithoutTouchingTheDocument)
{
    QAction* a = FindAction(w->DebugMenu(), "HTML");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(DebugHtmlFile(), Dir() + "tmp/a.htm");
    // The undo step count taken before exporting must be the same afterwards.
    const int nUndo = w->Document().UndoStack().count();
    a->trigger();
    const auto page = ReadFileBytes(Dir() + "tmp/a.htm");
    ASSERT_TRUE(page);
    EXPECT_EQ(*page, DirectPage());
    EXPECT_FALSE(w->Sheet().Modified);
    EXPECT_EQ(w->Document().UndoStack().count(), nUndo);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(dialogs.empty()); // no question asked
}

TEST_F(HtmlExportCommandsTest, ExportAsksForTheNameAndWritesThere)
{
    QAction* a = FindAction(w->ExportMenu(), "HTML...");
    ASSERT_NE(a, nullptr);
    // Checks that File > Export is visible; the Debug menu, by contrast, is hidden.
    EXPECT_TRUE(w->ExportMenu()->menuAction()->isVisible());

    // Cancelled: nothing written, nothing said.
    answer.clear();
    // With an empty answer, the dialog is still shown once, proposing the sheet's name with ".htm"
    // in the sheet's folder.
    a->trigger();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].toStdString(), Dir() + "Hero Sheet.htm"); // beside the sheet
    EXPECT_FALSE(FileExists(Dir() + "Hero Sheet.htm"));
    EXPECT_TRUE(messages.empty());

    // A name without extension gets ".htm".
    answer = QString::fromStdString(Dir() + "web/page");
    // The folder is created first, so this write can succeed and add ".htm" to the extensionless
    // name.
    std::filesystem::create_directories(Dir() + "web");
    a->trigger();
    const auto page = ReadFileBytes(Dir() + "web/page.htm");
    ASSERT_TRUE(page);
    EXPECT_EQ(*page, DirectPage());
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(w->Sheet().Modified);
    EXPECT_TRUE(w->statusBar()->currentMessage().contains("page.htm"));
}

TEST_F(HtmlExportCommandsTest, AFailedExportShowsTheReasonAndWritesNothing)
{
    // The folder is missing, so the write fails with ENOENT. The test expects that reason in a
    // single critical message, and the folder must not be created.
    answer = QString::fromStdString(Dir() + "no-such-folder/page.htm");
    EXPECT_FALSE(CmdExportHtml(*w));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Icon, QMessageBox::Critical);
    EXPECT_TRUE(messages[0].Text.contains(std::strerror(ENOENT))) << messages[0].Text.toStdString();
    EXPECT_FALSE(std::filesystem::exists(Dir() + "no-such-folder"));
}

} // namespace
} // namespace ff
