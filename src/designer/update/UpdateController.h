// The designer's side of the update checker: starts checks (at start-up by the schedule, or by
// the user), shows the offer and the download's progress, and hands a downloaded installer to
// the main window's closing path.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <string>

class QWidget;

namespace ff {

class TAppConfig;
class TAutoUpdater;
class TfrmDownloadProgress;
class TfrmUpdateAvailable;

// What the update checker needs from the main window.
class IUpdateHost
{
public:
    virtual ~IUpdateHost() = default;
    virtual QWidget* UpdateParent() = 0; // owner of the windows and message boxes
    virtual TAppConfig& UpdateConfig() = 0;
    virtual std::string AppDataFolder() = 0; // with a trailing separator
    virtual void SetUpdateStatus(const QString& sText) = 0; // status-bar panel 1
    virtual void AssignUpdateFont(QWidget* w) = 0;
    // Marks the installer for launch when the window closes and asks the window to close.
    virtual void HandOffInstaller(const QString& sFile) = 0;
    // Opens a web address in the user's browser.
    virtual void OpenInBrowser(const QString& sUrl) = 0;
};

class TUpdateController : public QObject
{
    Q_OBJECT
public:
    TUpdateController(IUpdateHost& host, QObject* parent = nullptr);
    ~TUpdateController() override;

    // The start-up schedule: a silent check when automatic checks are on and more than 14 days
    // have passed since the last one. True when a check was started.
    bool UpdateTestDate();
    bool UpdateTestDate(double dNow);
    // Starts a check; bGUI: started by the user, so every outcome is reported.
    TAutoUpdater* CheckForUpdates(bool bGUI);

    // Created on first use.
    TfrmUpdateAvailable& UpdateAvailableWindow();
    TfrmDownloadProgress& DownloadProgressWindow();
    int RunningChecks() const;

private:
    void UpdateCheckComplete(TAutoUpdater& u);
    void DownloadAndRunUpdater(TAutoUpdater& u);
    void DownloadProgress(TAutoUpdater& u);
    void DownloadUpdaterComplete(TAutoUpdater& u);
    // An installer without a valid signature is never run: says so and offers its download
    // page in the browser instead.
    void RefuseUnsigned(TAutoUpdater& u, const QString& sWhy);
    void Release(TAutoUpdater& u);
    void Later(TAutoUpdater& u, void (TUpdateController::*step)(TAutoUpdater&));

    IUpdateHost& m_host;
    // Children of the main window when there is one, so either side may go first.
    QPointer<TfrmUpdateAvailable> m_available;
    QPointer<TfrmDownloadProgress> m_progress;
    bool m_progressOpen = false;
};

} // namespace ff
