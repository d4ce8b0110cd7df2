// Help menu (contents, update check, about) and the hidden Debug menu's "DPI".
#include "designer/app/CSDesignMain.h"
#include "designer/canvas/PageView.h"
#include "designer/commands/DesignerCommands.h"
#include "designer/dialogs/AboutDialog.h"
#include "widgets/modal/ModalHook.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QScreen>
#include <cmath>

namespace ff {

namespace {

void Contents(TfrmCSDesignMain& w)
{
    // The names are appended directly to ExePath, so ExePath must already end with a separator.
    const QString exe = QString::fromStdString(w.ExePath());
    // A help file of an older installation wins; otherwise the bundled guide.
    for (const QString& name : {QString("Folioforge2.chm"), QString(UserGuideFileName)}) {
        if (QFileInfo::exists(exe + name)) {
            OpenUrl(QUrl::fromLocalFile(exe + name));
            return;
        }
    }
    // The message names the path where the bundled guide was looked for.
    ShowMessageBox(&w, QMessageBox::Information, "KELD Folioforge",
                   "The user guide was not found beside the program: " + exe + UserGuideFileName);
}

void About(TfrmCSDesignMain& w)
{
    // The dialog is created once and reused, so its fields are set again before each Refresh.
    auto& dlg = DialogOf<TfrmCSAbout>(w);
    dlg.AppName = "KELD Folioforge";
    dlg.AppVersion = "2.01b";
    dlg.AppEngineVersion = 1.0;
    dlg.Refresh();
    dlg.Execute();
}

QString DpiText(const QWidget& canvas)
{
    const QScreen* s = canvas.screen();
    if (!s) return "0 0";
    // The screen's pixel width is its logical width times the device pixel ratio, rounded. The
    // second number is the physical width in millimetres, and "0 0" means the widget has no
    // screen.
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
