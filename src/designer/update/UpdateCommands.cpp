#include "designer/update/UpdateCommands.h"

#include "designer/app/CSDesignMain.h"
#include "designer/update/UpdateController.h"
#include "support/Files.h"
#include "update/QtInstallerLaunch.h"
#include "widgets/modal/ModalHook.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QUrl>

namespace ff {

namespace {

const char* const kCheckForUpdates = "Check for Updates";

class TMainWindowUpdateHost : public IUpdateHost
{
public:
    explicit TMainWindowUpdateHost(TfrmCSDesignMain& w) : m_w(w) {}
    QWidget* UpdateParent() override { return &m_w; }
    TAppConfig& UpdateConfig() override { return m_w.AppConfig(); }
    std::string AppDataFolder() override { return m_w.Environment().Folders.AppData; }
    void SetUpdateStatus(const QString& sText) override
    {
        if (QLabel* l = m_w.StatusPanel(1)) l->setText(sText);
    }
    void AssignUpdateFont(QWidget* w) override { m_w.AssignFont(w); }
    void HandOffInstaller(const QString& sFile) override
    {
        m_w.UpdaterLaunching = true;
        m_w.UpdaterToLaunch = sFile.toStdString();
        // Processed after the current event, through the normal closing path.
        QMetaObject::invokeMethod(&m_w, &QWidget::close, Qt::QueuedConnection);
    }
    void OpenInBrowser(const QString& sUrl) override { QDesktopServices::openUrl(QUrl(sUrl)); }

private:
    TfrmCSDesignMain& m_w;
};

// Owns the host adapter beside the controller, both children of the window.
class TUpdateControllerWithHost : public TUpdateController
{
public:
    explicit TUpdateControllerWithHost(TfrmCSDesignMain& w)
        : TUpdateController(m_hostStorage, &w), m_hostStorage(w)
    {
    }

private:
    TMainWindowUpdateHost m_hostStorage;
};

// The closing path: start a handed-off installer once the window really closes.
void LaunchPendingInstaller(TfrmCSDesignMain& w)
{
    if (!w.UpdaterLaunching || !FileExists(w.UpdaterToLaunch)) return;
    QString sError;
    if (!LaunchInstaller(QString::fromStdString(w.UpdaterToLaunch),
                         QString::fromStdString(w.ExePath()), &sError))
        ShowMessageBox(&w, QMessageBox::Warning, QStringLiteral("Software Update"),
                       QStringLiteral("The update could not be started: ") + sError);
}

} // namespace

void InstallUpdateChecker(TfrmCSDesignMain& w)
{
    if (UpdateControllerOf(w)) return;
    auto* controller = new TUpdateControllerWithHost(w); // owned by the window
    controller->setObjectName(QStringLiteral("UpdateController"));

    // Hook into the command when the Help menu has it already (install after the commands),
    // else add it after "Contents...".
    QMenu* help = w.HelpMenu();
    QAction* check = w.FindAction(QStringLiteral("actHelpCheckForUpdates"));
    if (!check && help) {
        check = new QAction(kCheckForUpdates, help);
        check->setObjectName(QStringLiteral("actHelpCheckForUpdates"));
        QAction* contents = w.FindAction(QStringLiteral("actHelpContents"));
        const auto actions = help->actions();
        const int nAt = contents ? static_cast<int>(actions.indexOf(contents)) + 1 : 0;
        help->insertAction(nAt < actions.size() ? actions[nAt] : nullptr, check);
    }
    if (check) {
        // The commands' Help menu may hold it disabled until the checker is there.
        check->setEnabled(true);
        QObject::connect(check, &QAction::triggered, controller,
                         [controller] { controller->CheckForUpdates(true); });
    }

    w.AddCloseHandler([&w] { LaunchPendingInstaller(w); });
}

TUpdateController* UpdateControllerOf(TfrmCSDesignMain& w)
{
    return w.findChild<TUpdateController*>(QStringLiteral("UpdateController"),
                                           Qt::FindDirectChildrenOnly);
}

bool UpdateTestDate(TfrmCSDesignMain& w)
{
    TUpdateController* c = UpdateControllerOf(w);
    return c && c->UpdateTestDate();
}

void CheckForUpdates(TfrmCSDesignMain& w, bool bGUI)
{
    if (TUpdateController* c = UpdateControllerOf(w)) c->CheckForUpdates(bGUI);
}

} // namespace ff
