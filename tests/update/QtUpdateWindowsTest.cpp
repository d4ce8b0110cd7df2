// The "Update Available" and "Downloading Update" windows and the designer's update flow:
// every outcome of a check, the download with progress, Cancel, refusals and the schedule,
// against a local service, with modal windows answered through the modal hooks.
#include "UpdateServiceFixture.h"

#include "designer/update/DownloadProgressWindow.h"
#include "designer/update/UpdateAvailableWindow.h"
#include "designer/update/UpdateController.h"
#include "update/QtAutoUpdater.h"
#include "widgets/modal/ModalHook.h"
#include "widgets/settings/AppConfig.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>

namespace ff {
namespace {

using test::TUpdateService;
using test::WaitFor;

// findChildren searches at every depth, so labels inside nested layouts or group widgets are
// collected too.
QStringList LabelTexts(const QWidget& w)
{
    QStringList out;
    for (const QLabel* l : w.findChildren<QLabel*>())
        out << l->text();
    return out;
}

// Shows a window for real and clicks a button with the mouse.
int ShowAndClick(QDialog& dlg, QPushButton* button)
{
    // The dialog is shown and exposed so the mouse click reaches a real on-screen button. finished
    // is checked straight after the click, so the button must close the dialog at once; the
    // dialog's result is returned.
    dlg.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QSignalSpy finished(&dlg, &QDialog::finished);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(finished.size(), 1);
    return dlg.result();
}

// Fill copies the offer into read-only fields and turns the byte size into text. Both buttons
// close the window, with Accepted and Rejected.
TEST(UpdateWindows, UpdateAvailableShowsTheOffer)
{
    TAutoUpdater u;
    u.UpdateProduct = "Folioforge 2";
    u.UpdatePublicVersion = "2.0.2";
    u.UpdateDate = "2026-12-01";
    u.UpdateComment = "Faster canvas";
    u.UpdateNotes = "Line 1\nLine 2";
    u.UpdateSize = 1500000;
    TfrmUpdateAvailable w;
    w.Fill(u);
    EXPECT_EQ(w.windowTitle(), "Update Available");
    const QStringList labels = LabelTexts(w);
    for (const char* s : {"A new update is available!", "Product:", "New Version:", "Release Date:",
                          "Download Size:", "Comment:", "Release Notes:"})
        EXPECT_TRUE(labels.contains(s)) << s;
    EXPECT_EQ(w.edProduct->text(), "Folioforge 2");
    EXPECT_EQ(w.edNewVersion->text(), "2.0.2");
    EXPECT_EQ(w.edReleaseDate->text(), "2026-12-01");
    // 1500000 / 1048576 is about 1.4305, which is shown with two decimals as "1.43 MB".
    EXPECT_EQ(w.edDownloadSize->text(), "1.43 MB");
    EXPECT_EQ(w.edComment->text(), "Faster canvas");
    EXPECT_EQ(w.memReleaseNotes->toPlainText(), "Line 1\nLine 2");
    for (QLineEdit* ed : {w.edProduct, w.edNewVersion, w.edReleaseDate, w.edDownloadSize, w.edComment})
        EXPECT_TRUE(ed->isReadOnly());
    EXPECT_TRUE(w.memReleaseNotes->isReadOnly());
    EXPECT_EQ(w.memReleaseNotes->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(w.btnDownload->text(), "Download and Update");
    EXPECT_EQ(w.btnCancel->text(), "&Cancel");

    u.UpdateSize = 0;
    w.Fill(u);
    EXPECT_EQ(w.edDownloadSize->text(), "0 B");

    // The same window is shown twice; the first click closes it and the second ShowAndClick opens
    // it again.
    EXPECT_EQ(ShowAndClick(w, w.btnDownload), QDialog::Accepted);
    EXPECT_EQ(ShowAndClick(w, w.btnCancel), QDialog::Rejected);
}

// A new progress window reads "Downloading". SetPercent writes the label and the bar together, and
// Restart sets both back to the start.
TEST(UpdateWindows, DownloadProgressShowsPercent)
{
    TfrmDownloadProgress w;
    EXPECT_EQ(w.windowTitle(), "Downloading Update");
    EXPECT_EQ(w.lblStatus->text(), "Downloading");
    EXPECT_EQ(w.pbDownload->minimum(), 0);
    EXPECT_EQ(w.pbDownload->maximum(), 100);
    EXPECT_EQ(w.btnCancel->text(), "Cancel");
    w.SetPercent(42);
    EXPECT_EQ(w.lblStatus->text(), "Downloading... 42%");
    EXPECT_EQ(w.pbDownload->value(), 42);
    w.Restart();
    EXPECT_EQ(w.lblStatus->text(), "Downloading...");
    EXPECT_EQ(w.pbDownload->value(), 0);
    EXPECT_EQ(ShowAndClick(w, w.btnCancel), QDialog::Rejected);
}

// The main window as the update checker sees it, over a real settings file.
class TTestHost : public IUpdateHost
{
public:
    // The settings file sits in the test's temporary folder. AppData keeps a trailing '/', so
    // tests can add the download folder name to it directly.
    explicit TTestHost(const QTemporaryDir& dir)
        : Config(dir.filePath("cs.ini").toStdString(), ""),
          AppData(dir.filePath("appdata").toStdString() + "/")
    {
    }
    // With no parent widget the update windows open as top-level windows.
    QWidget* UpdateParent() override { return nullptr; }
    TAppConfig& UpdateConfig() override { return Config; }
    std::string AppDataFolder() override { return AppData; }
    // Every status text is appended rather than replaced, so tests can count how often "Checking
    // for updates" was set and check the final cleared text.
    void SetUpdateStatus(const QString& s) override { Status << s; }
    void AssignUpdateFont(QWidget*) override {}
    // The hand-off only records the file path, so nothing downloaded is ever run in these tests.
    void HandOffInstaller(const QString& sFile) override { HandedOff << sFile; }
    void OpenInBrowser(const QString& sUrl) override { Opened << sUrl; }

    TAppConfig Config;
    std::string AppData;
    QStringList Status;
    QStringList HandedOff;
    QStringList Opened;
};

// One message as the hook received it, kept so tests can check both its caption and its text.
struct TShown
{
    QString Caption;
    QString Text;
};

// One designer with a local service, hooks that record what was shown, and no environment
// override of the service's address.
class UpdateFlow : public ::testing::Test
{
protected:
    // The environment variable is removed for the same reason as in the designer tests: it would
    // take precedence over the service address written into the host's settings.
    void SetUp() override
    {
        ASSERT_TRUE(Service.Running());
        if (const char* p = std::getenv("FOLIOFORGE_UPDATE_URL")) m_savedEnv = p;
        unsetenv("FOLIOFORGE_UPDATE_URL");
        Host.Config.SetString("UpdateServiceURL", Service.Base().toStdString());
        m_oldMessage = SetMessageHook([this](const TMessageRequest& r) {
            Messages.push_back({r.Caption, r.Text});
            // Only a message that offers an Open button receives OpenPageAnswer, which is how a
            // test accepts or declines opening the download page. Every other message gets Ok.
            return r.Buttons.testFlag(QMessageBox::Open) ? OpenPageAnswer : QMessageBox::Ok;
        });
        m_oldDialog = SetDialogHook([this](QDialog& d) { return OnDialog(d); });
    }
    void TearDown() override
    {
        SetMessageHook(m_oldMessage);
        SetDialogHook(m_oldDialog);
        if (!m_savedEnv.empty()) setenv("FOLIOFORGE_UPDATE_URL", m_savedEnv.c_str(), 1);
    }

    // The offered version and size are recorded from the offer window's fields before it is
    // answered according to AcceptOffer.
    int OnDialog(QDialog& d)
    {
        Dialogs << d.windowTitle();
        if (auto* w = qobject_cast<TfrmUpdateAvailable*>(&d)) {
            OfferedVersion = w->edNewVersion->text();
            OfferedSize = w->edDownloadSize->text();
            return AcceptOffer ? QDialog::Accepted : QDialog::Rejected;
        }
        if (auto* w = qobject_cast<TfrmDownloadProgress*>(&d)) {
            // The window stays open until the download ends it, or until Cancel is clicked
            // once some progress has been shown.
            d.show();
            // Each poll records the current status text, so ProgressTexts collects every distinct
            // step that was seen. Cancel is clicked at most once, and only after the bar has
            // moved, so the cancel falls in the middle of a running download.
            QSignalSpy finished(&d, &QDialog::finished);
            bool bClicked = false;
            WaitFor([&] {
                ProgressTexts.insert(w->lblStatus->text());
                if (CancelDownload && !bClicked && w->pbDownload->value() > 0) {
                    QTest::mouseClick(w->btnCancel, Qt::LeftButton);
                    bClicked = true;
                }
                return finished.size() > 0;
            });
            // The window is hidden again once finished has been emitted, so it does not stay on
            // screen after the hook returns.
            d.hide();
            return d.result();
        }
        return QDialog::Rejected;
    }

    // Runs a check through the controller until it is released.
    void Check(bool bGUI)
    {
        // A check runs in the background, so the helper waits until the controller has released
        // it. It then runs any events still queued before the test makes its assertions.
        Controller.CheckForUpdates(bGUI);
        EXPECT_TRUE(WaitFor([&] { return Controller.RunningChecks() == 0; }));
        QCoreApplication::processEvents();
    }

    // An offer of the service's /installer?size=N is signed for those bytes unless a
    // signature is given ("" for none).
    void Offer(const QString& sChannel, const QString& sVersion, const QString& sFile, int nSize,
               std::optional<QString> signature = std::nullopt)
    {
        // With no signature given, the offer is signed over the bytes the service serves for
        // /installer?size=nSize. A given empty QString leaves the offer unsigned.
        const QString sSignature =
            signature ? *signature : test::SignWithTestKey(test::ServedInstaller(nSize));
        // %1 appears twice, so PublicVersion is "v" followed by Version; "201c", for example, is
        // offered as "v201c".
        Service.Answer(sChannel, QStringLiteral(R"({"Product":"FF","Version":"%1","PublicVersion":
            "v%1","File":"%2","Size":%3,"Signature":"%4"})")
                                     .arg(sVersion, sFile)
                                     .arg(nSize)
                                     .arg(sSignature)
                                     .toUtf8());
    }

    TUpdateService Service;
    QTemporaryDir Dir;
    // Members are built in declaration order: Dir before Host and Host before Controller, so both
    // find what they refer to already built.
    TTestHost Host{Dir};
    TUpdateController Controller{Host};
    std::vector<TShown> Messages;
    QStringList Dialogs;
    QString OfferedVersion, OfferedSize;
    std::set<QString> ProgressTexts;
    bool AcceptOffer = false;
    bool CancelDownload = false;
    QMessageBox::StandardButton OpenPageAnswer = QMessageBox::Cancel;

private:
    TMessageHook m_oldMessage;
    TDialogHook m_oldDialog;
    std::string m_savedEnv;
};

TEST_F(UpdateFlow, EachOutcomeOfACheck)
{
    // An empty file and size 0 are enough here, because 201b is not newer and nothing is
    // downloaded.
    Offer("release", "201b", "", 0);
    Check(true);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].Caption, "Software Update");
    EXPECT_EQ(Messages[0].Text, "No updates available");
    // The same result from an automatic check is not shown at all.
    Check(false); // automatic: silent
    EXPECT_EQ(Messages.size(), 1u);

    // No answer is set up for this channel, so the service replies 404. The automatic check stays
    // silent and the user's check reports the status; both requests go to special1.json.
    Host.Config.SetString("UpdateChannel", "special1"); // nothing offered there: 404
    Check(false);
    EXPECT_EQ(Messages.size(), 1u);
    Check(true);
    ASSERT_EQ(Messages.size(), 2u);
    EXPECT_EQ(Messages[1].Caption, "Software Update");
    EXPECT_TRUE(Messages[1].Text.startsWith(
        "Could not check for updates: the service answered with HTTP status 404"))
        << Messages[1].Text.toStdString();
    EXPECT_TRUE(Service.Requests().filter("/update-check/FG/2/special1.json").size() == 2);

    // A newer build shows its window, automatic check or not; declining does nothing more.
    Host.Config.SetString("UpdateChannel", "beta");
    // Build 201c is newer, so even an automatic check shows the offer. Declining it leaves no
    // installer request and no hand-off.
    Offer("beta", "201c", Service.Url("/installer?size=10"), 0);
    Check(false);
    EXPECT_EQ(Dialogs, QStringList{"Update Available"});
    EXPECT_EQ(OfferedVersion, "v201c");
    EXPECT_EQ(OfferedSize, "0 B");
    EXPECT_EQ(Messages.size(), 2u);
    EXPECT_TRUE(Host.HandedOff.isEmpty());
    EXPECT_EQ(Service.Requests().filter("/installer").size(), 0);

    // The status panel says so while a check runs.
    EXPECT_EQ(Host.Status.count("Checking for updates"), 5);
    EXPECT_EQ(Host.Status.last(), "");
}

TEST_F(UpdateFlow, CheckTimeIsWrittenBeforeTheRequest)
{
    // Nothing listens on port 1, so the request fails quickly.
    Host.Config.SetString("UpdateServiceURL", "http://127.0.0.1:1"); // nothing listens there
    const double dBefore = DateTimeNow();
    Controller.CheckForUpdates(true);
    // Already stored while the request is still on its way.
    EXPECT_GE(Host.Config.GetFloat("LastUpdateCheck", 0), dBefore - 1e-6);
    EXPECT_TRUE(WaitFor([&] { return Controller.RunningChecks() == 0; }));
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_TRUE(Messages[0].Text.startsWith("Could not check for updates: "));
    // The failed request does not roll the stored check time back.
    EXPECT_GE(Host.Config.GetFloat("LastUpdateCheck", 0), dBefore - 1e-6);
}

TEST_F(UpdateFlow, DownloadWithProgressHandsTheInstallerOver)
{
    // The service serves the 400000 bytes in 20 chunks of 20000 with a delay between them, so the
    // progress window passes through several percent steps.
    Offer("release", "202", Service.Url("/installer?size=400000&chunk=20000&delay=0.05"), 400000);
    AcceptOffer = true;
    Check(true);
    EXPECT_EQ(Dialogs, QStringList({"Update Available", "Downloading Update"}));
    EXPECT_TRUE(Messages.empty());
    EXPECT_TRUE(ProgressTexts.count("Downloading..."));
    EXPECT_TRUE(ProgressTexts.count("Downloading... 100%"));
    // At least one step between; a loaded machine may join chunks, so no more is promised.
    EXPECT_GE(ProgressTexts.size(), 3u);
    ASSERT_EQ(Host.HandedOff.size(), 1);
    const QString sFile = Host.HandedOff[0];
    EXPECT_TRUE(sFile.startsWith(QString::fromStdString(Host.AppData) + "KELD/Folioforge/Folioforge-"));
    // The name is "Folioforge-" followed by a 5-character random suffix.
    EXPECT_EQ(QFileInfo(sFile).fileName().size(), QString("Folioforge-").size() + 5);
    EXPECT_EQ(QFileInfo(sFile).size(), 400000);
}

TEST_F(UpdateFlow, CancelDuringTheDownload)
{
    // 4000000 bytes in chunks of 16384 make about 245 chunks. That is long enough for the hook's
    // Cancel to land after the first progress step and well before the end.
    Offer("release", "202", Service.Url("/installer?size=4000000&chunk=16384&delay=0.02"), 4000000);
    AcceptOffer = true;
    CancelDownload = true;
    Check(false);
    EXPECT_EQ(Dialogs, QStringList({"Update Available", "Downloading Update"}));
    ASSERT_EQ(Messages.size(), 1u);
    // A cancelled download is reported even when the check was automatic, and the partial download
    // folder is removed.
    EXPECT_EQ(Messages[0].Text, "Download Cancelled");
    EXPECT_TRUE(Host.HandedOff.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Host.AppData) + "KELD/Folioforge"));
}

TEST_F(UpdateFlow, RefusedAndFailedDownloadsSayWhy)
{
    AcceptOffer = true;
    // This address uses the host name localhost rather than the address Service.Url gives. It is
    // refused before any request, so no progress window appears and the service sees nothing.
    Offer("release", "202", QStringLiteral("http://localhost:%1/installer?size=10").arg(Service.Port), 10);
    Check(true);
    EXPECT_EQ(Dialogs, QStringList{"Update Available"}); // no progress window
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_TRUE(Messages[0].Text.startsWith("The update was not downloaded: the installer address"))
        << Messages[0].Text.toStdString();
    EXPECT_EQ(Service.Requests().filter("/installer").size(), 0);

    // The service sends 300000 bytes against an offer of 1000. By the rules test,
    // UpdateDownloadLimit(1000) is 1000 + 64 KiB, so the download fails and leaves no folder
    // behind.
    Offer("release", "202", Service.Url("/installer?size=300000&chunk=8192"), 1000);
    Check(true);
    ASSERT_EQ(Messages.size(), 2u);
    EXPECT_TRUE(Messages[1].Text.startsWith(
        "The update could not be downloaded: the installer is larger than the offered 1000 B"))
        << Messages[1].Text.toStdString();
    EXPECT_TRUE(Host.HandedOff.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Host.AppData) + "KELD/Folioforge"));
}

// An offer without a signature is never downloaded; the user is offered the download page instead.
// An offer signed over other bytes is downloaded, fails the check and is deleted. Neither case
// hands anything off.
TEST_F(UpdateFlow, InstallersWithoutAValidSignatureAreNeverRun)
{
    AcceptOffer = true;
    // No signature: nothing is downloaded; the download page is offered instead.
    const QString sFile = Service.Url("/installer?size=3000");
    Offer("release", "202", sFile, 3000, QString());
    OpenPageAnswer = QMessageBox::Open;
    Check(true);
    EXPECT_EQ(Dialogs, QStringList{"Update Available"});
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_TRUE(
        Messages[0].Text.startsWith("The update was not installed: the installer is not signed."))
        << Messages[0].Text.toStdString();
    EXPECT_TRUE(Messages[0].Text.contains("Open the download page in your browser instead?"));
    // Answering Open passes the offer's File address to the host's browser call unchanged.
    EXPECT_EQ(Host.Opened, QStringList{sFile});
    EXPECT_EQ(Service.Requests().filter("/installer").size(), 0);

    // Signed, but not these bytes: downloaded, checked, thrown away; Cancel opens nothing.
    Offer("release", "202", sFile, 3000, test::SignWithTestKey("other bytes"));
    OpenPageAnswer = QMessageBox::Cancel;
    Check(true);
    ASSERT_EQ(Messages.size(), 2u);
    EXPECT_TRUE(Messages[1].Text.contains("signature does not match"))
        << Messages[1].Text.toStdString();
    EXPECT_EQ(Host.Opened.size(), 1);
    // The one request to /installer comes from the mismatched-signature offer; the unsigned offer
    // made none.
    EXPECT_EQ(Service.Requests().filter("/installer").size(), 1);
    EXPECT_TRUE(Host.HandedOff.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Host.AppData) + "KELD/Folioforge"));
}

// The schedule becomes due only after more than fourteen days, runs in silence when it does, and
// never runs while automatic checks are off. A check the user starts still runs in that state.
TEST_F(UpdateFlow, StartUpSchedule)
{
    Offer("release", "201b", "", 0);
    const double dNow = EncodeDateTime(2026, 12, 12, 12, 0); // exact in the ini's digits
    const double dMinute = 1.0 / (24 * 60);

    Host.Config.SetFloat("LastUpdateCheck", dNow - 14);
    // Exactly fourteen days is not yet due; one more minute makes it due.
    EXPECT_FALSE(Controller.UpdateTestDate(dNow));
    Host.Config.SetFloat("LastUpdateCheck", dNow - 14 - dMinute);
    EXPECT_TRUE(Controller.UpdateTestDate(dNow));
    EXPECT_TRUE(WaitFor([&] { return Controller.RunningChecks() == 0; }));
    EXPECT_TRUE(Messages.empty()); // automatic: no "No updates available"

    Host.Config.SetBool("AutomaticUpdateChecks", false);
    Host.Config.SetFloat("LastUpdateCheck", 0);
    EXPECT_FALSE(Controller.UpdateTestDate(dNow));
    // The single request is the one made by the scheduled check; when the schedule is switched
    // off, nothing is sent.
    EXPECT_EQ(Service.Requests().size(), 1);

    // Switched off, the user's own check still runs.
    Check(true);
    EXPECT_EQ(Service.Requests().size(), 2);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].Text, "No updates available");
}

} // namespace
} // namespace ff
