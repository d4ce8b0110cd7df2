// Help menu (contents, update check, about) and the hidden Debug menu's "DPI".
#include "designer/app/CSDesignMain.h"
#include "designer/canvas/PageView.h"
#include "designer/commands/DesignerCommands.h"
#include "designer/dialogs/AboutDialog.h"
#include "support/Version.h"
#include "widgets/modal/ModalHook.h"
#include "widgets/settings/SheetDirectory.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QScreen>
#include <cmath>

namespace ff {

namespace {

void Contents(TfrmCSDesignMain& w)
{
    const std::vector<std::string> folders = ProgramDataFolders(w.Environment().Folders);
    // A help file of an older installation beside the program wins; otherwise the bundled
    // guide, beside the program in a build folder or in the installation's data folder.
    for (const char* name : {"Folioforge2.chm", UserGuideFileName}) {
        for (const std::string& sFolder : folders) {
            const QString file = QString::fromStdString(sFolder) + name;
            if (QFileInfo::exists(file)) {
                OpenUrl(QUrl::fromLocalFile(file));
                return;
            }
        }
    }
    ShowMessageBox(&w, QMessageBox::Information, "KELD Folioforge",
                   "The user guide was not found beside the program: " +
                       QString::fromStdString(w.ExePath()) + UserGuideFileName);
}

void About(TfrmCSDesignMain& w)
{
    auto& dlg = DialogOf<TfrmCSAbout>(w);
    dlg.AppName = "KELD Folioforge";
    dlg.AppVersion = kProductVersion;
    dlg.AppEngineVersion = 1.0;
    dlg.Refresh();
    dlg.Execute();
}

QString DpiText(const QWidget& canvas)
{
    const QScreen* s = canvas.screen();
    if (!s) return "0 0";
    const int pixels = int(std::lround(s->geometry().width() * s->devicePixelRatio()));
    return QString("%1 %2").arg(pixels).arg(std::lround(s->physicalSize().width()));
}

} // namespace

void InstallHelpCommands(TfrmCSDesignMain& w)
{
    QMenu* m = w.HelpMenu();
    AddCommand(m, "actHelpContents", "Contents...", "F1", [&w] { Contents(w); });
    // Enabled by the update checker once it is installed.
    QAction* aCheck = m->addAction("Check for Updates");
    aCheck->setObjectName("actHelpCheckForUpdates");
    aCheck->setEnabled(false);
    m->addSeparator();
    AddCommand(m, "actHelpAbout", "About...", nullptr, [&w] { About(w); });

    AddCommand(w.DebugMenu(), "actDebugDpi", "DPI", nullptr, [&w] {
        ShowMessageBox(&w, QMessageBox::Information, "KELD Folioforge",
                       DpiText(*w.PageView()->Image()));
    });
}

} // namespace ff
