// The update checker inside the designer's main window: the start-up schedule, Help › "Check
// for Updates", and the hand-off of a downloaded installer to the closing path.
#include "UpdateServiceFixture.h"

#include "designer/app/CSDesignMain.h"
#include "designer/document/DesignerDocument.h"
#include "designer/update/DownloadProgressWindow.h"
#include "designer/update/UpdateAvailableWindow.h"
#include "designer/update/UpdateCommands.h"
#include "designer/update/UpdateController.h"
#include "model/ClassCharSheet.h"
#include "widgets/modal/ModalHook.h"
#include "update/UpdateRules.h"
#include "widgets/settings/AppConfig.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace ff {
namespace {

// A real change of the document (one undo step), so that closing asks to save.
void MakeModified(ff::TfrmCSDesignMain& w)
{
    // The box goes onto the sheet's current page inside one Edit call labelled "Test change", so
    // the change is made through the document and leaves one undo step behind.
    w.Document().Edit("Test change", 0, [](ff::TSheetEdit& e) {
        e.Sheet().GetCurrentPage()->Objects.push_back(ff::NewCSObject(ff::CS_BOX));
    });
}

using test::TUpdateService;
using test::WaitFor;

// Each test gets a fresh temporary folder tree and a settings file that points at the local update
// service. Message and dialog hooks record every modal request and answer it, so the designer runs
// through the update path without user input.
class UpdateInDesigner : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Qt's test mode sends QStandardPaths lookups to test-only locations, so the run keeps
        // away from the user's real standard folders.
        QStandardPaths::setTestModeEnabled(true);
        // Without a running service every later WaitFor would only time out, so the test stops
        // here.
        ASSERT_TRUE(Service.Running());
        // The environment variable is saved and removed because it takes precedence over the
        // UpdateServiceURL setting written below; TearDown puts it back.
        if (const char* p = std::getenv("FOLIOFORGE_UPDATE_URL")) m_savedEnv = p;
        unsetenv("FOLIOFORGE_UPDATE_URL");
        // The settings file is created in exe/Sheets, so that folder must exist before TAppConfig
        // is built.
        for (const char* sub : {"exe/Sheets", "docs", "appdata", "temp"})
            QDir().mkpath(Dir.filePath(sub));
        // Every folder path gets a trailing '/'; the hand-off test checks for it again in
        // ExePath().
        Env.Folders.ExePath = Dir.filePath("exe").toStdString() + "/";
        Env.Folders.Documents = Dir.filePath("docs").toStdString() + "/";
        Env.Folders.AppData = Dir.filePath("appdata").toStdString() + "/";
        Env.Folders.Temp = Dir.filePath("temp").toStdString() + "/";
        Config = std::make_unique<TAppConfig>(Dir.filePath("exe/Sheets/cs.ini").toStdString(), "");
        Config->SetString("UpdateServiceURL", Service.Base().toStdString());
        // The save question is the only message whose answer a test can pick through SaveAnswer;
        // every other message is answered with Ok. Each text is recorded in Messages, and the
        // previous hook is kept so TearDown can restore it.
        m_oldMessage = SetMessageHook([this](const TMessageRequest& r) {
            Messages << r.Text;
            return r.Text.contains("Save changes?") ? SaveAnswer : QMessageBox::Ok;
        });
        m_oldDialog = SetDialogHook([this](QDialog& d) { return OnDialog(d); });
    }
    void TearDown() override
    {
        // The window is destroyed before the hooks are restored, so anything it shows while
        // closing still reaches this fixture's hooks.
        Window.reset();
        SetMessageHook(m_oldMessage);
        SetDialogHook(m_oldDialog);
        // Only a non-empty saved value is restored; a variable that was absent or empty stays
        // unset.
        if (!m_savedEnv.empty()) setenv("FOLIOFORGE_UPDATE_URL", m_savedEnv.c_str(), 1);
    }

    // The offer window is always accepted. The progress window is left to end by itself because
    // nothing here clicks its Cancel, and its own result is passed back. Any other dialog is
    // rejected. Each title is recorded in Dialogs, in order.
    int OnDialog(QDialog& d)
    {
        Dialogs << d.windowTitle();
        if (qobject_cast<TfrmUpdateAvailable*>(&d)) return QDialog::Accepted;
        if (qobject_cast<TfrmDownloadProgress*>(&d)) {
            // The spy is created before the wait starts, so a finished signal emitted while
            // WaitFor polls is counted.
            QSignalSpy finished(&d, &QDialog::finished);
            WaitFor([&] { return finished.size() > 0; });
            return d.result();
        }
        return QDialog::Rejected;
    }

    // The window is held in the fixture rather than returned by value, so TearDown can destroy it
    // before the hooks are restored. FormCreate is called with empty arguments and must succeed.
    TfrmCSDesignMain& Start()
    {
        Window = std::make_unique<TfrmCSDesignMain>(Env);
        EXPECT_TRUE(Window->FormCreate({}));
        Window->show();
        return *Window;
    }

    // An "installer" that writes its arguments beside itself, offered as a newer build.
    QString OfferInstaller()
    {
        // With automatic checks off, start-up does not check, so the only check is the one the
        // test starts.
        Config->SetBool("AutomaticUpdateChecks", false); // only the user's check

        // The script prints each argument on its own line into a ".part" file and then renames it.
        // The waiting test therefore sees the arguments file only once it is complete.
        const QString sOut = Dir.filePath("installer-args.txt");
        const QByteArray script =
            QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.part' && mv '%1.part' '%1'\n")
                .arg(sOut)
                .toUtf8();
        // The script is stored under the service's root as ff-setup.run, and the offer below
        // serves it through Service.Url.
        QFile f(Service.Root.filePath("ff-setup.run"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(script);
        f.close();
        // The offer names build 202, the exact byte count and a test-key signature over those
        // bytes, so the download passes the size and signature checks and reaches the hand-off.
        Service.Answer("release",
                       QStringLiteral(R"({"Version":"202","File":"%1","Size":%2,"Signature":"%3"})")
                           .arg(Service.Url("/ff-setup.run"))
                           .arg(script.size())
                           .arg(test::SignWithTestKey(script))
                           .toUtf8());
        return sOut;
    }

    TUpdateService Service;
    QTemporaryDir Dir;
    TDesignerEnvironment Env;
    std::unique_ptr<TAppConfig> Config;
    std::unique_ptr<TfrmCSDesignMain> Window;
    QStringList Messages;
    QStringList Dialogs;
    // Cancel is the default answer to the save question; tests that need the close to go ahead set
    // No.
    QMessageBox::StandardButton SaveAnswer = QMessageBox::Cancel;

private:
    TMessageHook m_oldMessage;
    TDialogHook m_oldDialog;
    std::string m_savedEnv;
};

// With the last check three days old, start-up runs no check. At fifteen days it runs one check in
// silence, shows and then clears the status text, sends a single request and stores a fresh check
// time.
TEST_F(UpdateInDesigner, StartUpChecksSilentlyBySchedule)
{
    Service.Answer("release", R"({"Version":"201b"})");
    // Check times are day counts, so DateTimeNow() - 3 means three days ago, inside the
    // fourteen-day gap.
    Config->SetFloat("LastUpdateCheck", DateTimeNow() - 3); // recent: no check
    {
        TfrmCSDesignMain& w = Start();
        EXPECT_EQ(UpdateControllerOf(w)->RunningChecks(), 0);
        // The first window is destroyed before the second Start, so only one designer exists at a
        // time; this block's w is not used again.
        Window.reset();
    }
    Config->SetFloat("LastUpdateCheck", DateTimeNow() - 15);
    TfrmCSDesignMain& w = Start();
    EXPECT_EQ(UpdateControllerOf(w)->RunningChecks(), 1);
    EXPECT_EQ(w.StatusPanel(1)->text(), "Checking for updates");
    EXPECT_TRUE(WaitFor([&] { return UpdateControllerOf(w)->RunningChecks() == 0; }));
    EXPECT_EQ(w.StatusPanel(1)->text(), "");
    EXPECT_TRUE(Messages.isEmpty());
    EXPECT_EQ(Service.Requests().filter("/update-check/FG/2/release.json").size(), 1);
    // Being greater than DateTimeNow() - 1 means the stored time lies within the last day, so it
    // was written by this check.
    EXPECT_GT(Config->GetFloat("LastUpdateCheck", 0), DateTimeNow() - 1);
}

TEST_F(UpdateInDesigner, HelpCommandChecksEvenWhenAutomaticChecksAreOff)
{
    Config->SetBool("AutomaticUpdateChecks", false);
    Service.Answer("release", R"({"Version":"201b"})");
    TfrmCSDesignMain& w = Start();
    EXPECT_EQ(UpdateControllerOf(w)->RunningChecks(), 0);
    QAction* check = nullptr;
    int nFound = 0;
    // The loop counts matches, so the assertion also fails if the menu holds the command twice.
    for (QAction* a : w.HelpMenu()->actions())
        if (a->text() == "Check for Updates") {
            check = a;
            ++nFound;
        }
    ASSERT_EQ(nFound, 1);
    EXPECT_TRUE(check->isEnabled());
    check->trigger();
    // Build 201b is not newer than the designer's own build, so a check the user starts reports
    // "No updates available".
    EXPECT_TRUE(WaitFor([&] { return !Messages.isEmpty(); }));
    EXPECT_EQ(Messages, QStringList{"No updates available"});

    // The address is changed while the window is open, and the second check uses it. The service
    // does not serve that path, so this check ends in the "Could not check" message.
    Config->SetString("UpdateServiceURL", Service.Url("/nowhere").toStdString());
    check->trigger();
    EXPECT_TRUE(WaitFor([&] { return Messages.size() == 2; }));
    EXPECT_TRUE(Messages.last().startsWith("Could not check for updates: ")) << Messages.last().toStdString();
}

// Here the hand-off reaches the close request, but Cancel on the save question keeps the window
// open and clears the pending launch. A later close must then start nothing.
TEST_F(UpdateInDesigner, CancelOnTheSaveQuestionDropsTheLaunch)
{
    const QString sArgs = OfferInstaller();
    TfrmCSDesignMain& w = Start();
    MakeModified(w); // the close request will ask to save
    SaveAnswer = QMessageBox::Cancel;
    CheckForUpdates(w, true);
    // The download ends, the installer is handed over and the close request asks to save.
    EXPECT_TRUE(WaitFor([&] { return Messages.contains(QString("This character sheet has changed.  Save changes?")); }))
        << Messages.join('|').toStdString();
    EXPECT_EQ(Dialogs, QStringList({"Update Available", "Downloading Update"}));
    // Events still queued from the cancelled close run before the window state is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.UpdaterLaunching);
    EXPECT_TRUE(w.UpdaterToLaunch.empty());
    // Closing later without a pending launch starts nothing.
    SaveAnswer = QMessageBox::No;
    EXPECT_TRUE(w.close());
    // The 300 ms wait gives a wrongly started installer time to write its arguments file, so a
    // file that never appears means nothing ran.
    QTest::qWait(300);
    EXPECT_FALSE(QFile::exists(sArgs));
}

// With No as the answer to the save question, the close goes ahead. The downloaded, executable
// copy under the app-data folder is started, and the window's exe folder is passed as /DIR=
// together with /SILENT.
TEST_F(UpdateInDesigner, DownloadedInstallerStartsWhenTheWindowCloses)
{
    const QString sArgs = OfferInstaller();
    TfrmCSDesignMain& w = Start();
    MakeModified(w);
    SaveAnswer = QMessageBox::No;
    CheckForUpdates(w, true);
    EXPECT_TRUE(WaitFor([&] { return !w.isVisible(); })) << Messages.join('|').toStdString();
    EXPECT_TRUE(w.UpdaterLaunching);
    const QString sInstaller = QString::fromStdString(w.UpdaterToLaunch);
    EXPECT_TRUE(sInstaller.startsWith(Dir.filePath("appdata/KELD/Folioforge/Folioforge-")));
    EXPECT_TRUE(QFileInfo(sInstaller).isExecutable());
    // The 10-second limit covers the window closing and the script starting and finishing its
    // rename.
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(sArgs); }, 10000));
    QFile out(sArgs);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(out.readAll()),
              "/DIR=" + QString::fromStdString(w.ExePath()) + "\n/SILENT\n");
    EXPECT_TRUE(QString::fromStdString(w.ExePath()).endsWith('/'));
}

} // namespace
} // namespace ff
