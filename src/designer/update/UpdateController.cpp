/*
 * Drives an update check through to the installer. CheckForUpdates makes a TAutoUpdater child,
 * configured from the settings, and starts its request. Its callback is queued through Later, so
 * UpdateCheckComplete runs in a later event of this controller. An accepted offer leads to
 * DownloadAndRunUpdater, which refuses the offer or downloads it while the modal progress window
 * runs, and the download's progress and end come back through callbacks. DownloadUpdaterComplete
 * closes that window and reports or hands off the result. Those outcomes end in Release, and the
 * two windows are made on first use and deleted by the destructor.
 */
#include "designer/update/UpdateController.h"

#include "designer/update/DownloadProgressWindow.h"
#include "designer/update/UpdateAvailableWindow.h"
#include "update/QtAutoUpdater.h"
#include "update/UpdateRules.h"
#include "widgets/modal/ModalHook.h"
#include "widgets/settings/AppConfig.h"

#include <QFile>

namespace ff {

namespace {
const QString kSoftwareUpdate = QStringLiteral("Software Update");
} // namespace

TUpdateController::TUpdateController(IUpdateHost& host, QObject* parent)
    : QObject(parent), m_host(host)
{
}

TUpdateController::~TUpdateController()
{
    // The windows are parented to the modal parent, not to this object, so they are deleted here.
    // data() is null when no window was made.
    delete m_available.data();
    delete m_progress.data();
}

bool TUpdateController::UpdateTestDate()
{
    return UpdateTestDate(DateTimeNow());
}

bool TUpdateController::UpdateTestDate(double dNow)
{
    TAppConfig& cfg = m_host.UpdateConfig();
    // UpdateCheckDue decides from the automatic-checks setting (true by default), the last check
    // time (0 when none) and now. Only a due check starts, always as a silent one.
    if (!UpdateCheckDue(cfg.GetBool("AutomaticUpdateChecks", true),
                        cfg.GetFloat("LastUpdateCheck", 0), dNow))
        return false;
    CheckForUpdates(false);
    return true;
}

TAutoUpdater* TUpdateController::CheckForUpdates(bool bGUI)
{
    TAppConfig& cfg = m_host.UpdateConfig();
    // A random five-character name gives each check its own download target.
    const std::string sTarget =
        UpdateDownloadTarget(m_host.AppDataFolder(), RandomAlphaNumeric(5));
    m_host.SetUpdateStatus(QStringLiteral("Checking for updates"));
    // Written before the request, so that a failed check also postpones the next one.
    cfg.SetFloat("LastUpdateCheck", DateTimeNow());

    // As a direct child the updater counts in RunningChecks until Release detaches it.
    auto* u = new TAutoUpdater(this); // released by Release()
    u->ShowAlert = bGUI;
    u->Product = kUpdateProduct;
    u->MajorVersion = kUpdateMajorVersion;
    u->Build = kUpdateBuild;
    u->Channel = QString::fromStdString(cfg.GetString("UpdateChannel", kUpdateDefaultChannel));
    u->BaseUrl = QString::fromStdString(ResolveUpdateBaseUrl(cfg.GetString("UpdateServiceURL", "")));
    u->DownloadTarget = QString::fromStdString(sTarget);
    // The result is handled in a later event of the controller, not inside the updater's callback.
    u->OnUpdateCheck = [this](TAutoUpdater& s, const QByteArray&) { Later(s, &TUpdateController::UpdateCheckComplete); };
    u->CheckUpdates();
    return u;
}

int TUpdateController::RunningChecks() const
{
    return static_cast<int>(findChildren<TAutoUpdater*>(Qt::FindDirectChildrenOnly).size());
}

TfrmUpdateAvailable& TUpdateController::UpdateAvailableWindow()
{
    if (!m_available) {
        // The window is made once, parented to the modal parent of the host's window, with the
        // host's font.
        m_available = new TfrmUpdateAvailable(ModalParent(m_host.UpdateParent()));
        m_host.AssignUpdateFont(m_available);
    }
    return *m_available;
}

TfrmDownloadProgress& TUpdateController::DownloadProgressWindow()
{
    if (!m_progress) {
        m_progress = new TfrmDownloadProgress(ModalParent(m_host.UpdateParent()));
        m_host.AssignUpdateFont(m_progress);
    }
    return *m_progress;
}

void TUpdateController::UpdateCheckComplete(TAutoUpdater& u)
{
    // The "Checking for updates" status is cleared whatever the outcome.
    m_host.SetUpdateStatus(QString());
    if (u.HasUpdate) {
        TfrmUpdateAvailable& w = UpdateAvailableWindow();
        w.Fill(u);
        // Accepting goes on to the download, which keeps the updater; any other result releases
        // it.
        if (ExecModal(w) == QDialog::Accepted)
            DownloadAndRunUpdater(u);
        else
            Release(u);
        return;
    }
    // Automatic checks stay silent; the user hears of every outcome, a failure included.
    if (u.ShowAlert) {
        if (u.CheckFailed)
            ShowMessageBox(m_host.UpdateParent(), QMessageBox::Warning, kSoftwareUpdate,
                           QStringLiteral("Could not check for updates: ") + u.CheckError);
        else
            ShowMessageBox(m_host.UpdateParent(), QMessageBox::Information, kSoftwareUpdate,
                           QStringLiteral("No updates available"));
    }
    Release(u);
}

void TUpdateController::DownloadAndRunUpdater(TAutoUpdater& u)
{
    const QString sRefusal = u.InstallerRefusal();
    // An unsigned offer whose installer address is allowed gets the browser offer. Any other
    // refusal is only reported.
    if (!sRefusal.isEmpty() && InstallerAddressAllowed(u.UpdateFile) && !u.OfferSigned()) {
        RefuseUnsigned(u, sRefusal);
        Release(u);
        return;
    }
    if (!sRefusal.isEmpty()) {
        ShowMessageBox(m_host.UpdateParent(), QMessageBox::Warning, kSoftwareUpdate,
                       QStringLiteral("The update was not downloaded: ") + sRefusal);
        Release(u);
        return;
    }
    TfrmDownloadProgress& w = DownloadProgressWindow();
    u.OnDownloadFinished = [this](TAutoUpdater& s) {
        Later(s, &TUpdateController::DownloadUpdaterComplete);
    };
    u.OnDownloadProgress = [this](TAutoUpdater& s) { DownloadProgress(s); };
    u.DownloadUpdate();
    w.Restart();
    // The updater may be deleted while the modal window runs, so Cancel is sent only if it still
    // exists.
    QPointer<TAutoUpdater> guard(&u);
    // The flag lets the progress and completion handlers touch the window only while it is open.
    m_progressOpen = true;
    const int nResult = ExecModal(w);
    m_progressOpen = false;
    // The download's end closes the window with OK; anything else is the user's Cancel.
    if (nResult != QDialog::Accepted && guard) guard->CancelDownload();
}

void TUpdateController::DownloadProgress(TAutoUpdater& u)
{
    // Progress shows only while the window is open and the total size is known (above 0).
    if (m_progressOpen && u.DownloadSize > 0)
        DownloadProgressWindow().SetPercent(DownloadPercent(u.DownloadPart, u.DownloadSize));
}

void TUpdateController::DownloadUpdaterComplete(TAutoUpdater& u)
{
    // Closing with Accepted makes the modal run return Accepted, so no cancel follows.
    if (m_progressOpen) DownloadProgressWindow().done(QDialog::Accepted);
    QWidget* parent = m_host.UpdateParent();
    if (u.DownloadCancelled) {
        // A download that ended just before the Cancel is not kept either.
        if (u.DownloadSuccess) QFile::remove(u.DownloadTarget);
        ShowMessageBox(parent, QMessageBox::Information, QStringLiteral("KELD Folioforge"),
                       QStringLiteral("Download Cancelled"));
    } else if (u.DownloadSuccess && QFile::exists(u.DownloadTarget)) {
        // The host takes the file; the main window's host closes the window and starts the
        // installer on its closing path.
        m_host.HandOffInstaller(u.DownloadTarget);
    } else if (u.DownloadUnsigned) {
        RefuseUnsigned(u, u.DownloadError);
    } else {
        ShowMessageBox(parent, QMessageBox::Warning, kSoftwareUpdate,
                       QStringLiteral("The update could not be downloaded: ") + u.DownloadError);
    }
    Release(u);
}

void TUpdateController::RefuseUnsigned(TAutoUpdater& u, const QString& sWhy)
{
    const QString sText =
        QStringLiteral("The update was not installed: %1. Folioforge runs only installers "
                       "signed by its makers.\n\nOpen the download page in your browser "
                       "instead?")
            .arg(sWhy);
    // Only the Open answer opens the offer's installer address in the browser.
    if (ShowMessageBox(m_host.UpdateParent(), QMessageBox::Warning, kSoftwareUpdate, sText,
                       QMessageBox::Open | QMessageBox::Cancel) == QMessageBox::Open)
        m_host.OpenInBrowser(u.UpdateFile);
}

// The windows and message boxes run in events of this object rather than of the checker, which
// may be released while they are open.
void TUpdateController::Later(TAutoUpdater& u, void (TUpdateController::*step)(TAutoUpdater&))
{
    QMetaObject::invokeMethod(
        this, [this, step, guard = QPointer<TAutoUpdater>(&u)] {
            // The guard skips the step when the updater was deleted before the queued call ran.
            if (guard) (this->*step)(*guard);
        },
        Qt::QueuedConnection);
}

void TUpdateController::Release(TAutoUpdater& u)
{
    // Clearing the callbacks stops any later notice from reaching the controller.
    u.OnUpdateCheck = nullptr;
    u.OnDownloadFinished = nullptr;
    u.OnDownloadProgress = nullptr;
    // Detached at once, the updater drops out of RunningChecks; the object itself goes when
    // control returns to the event loop.
    u.setParent(nullptr);
    u.deleteLater();
}

} // namespace ff
