/*
 * Provides helpers shared by the designer's command groups: named actions and submenus, starting
 * programs and opening URLs through hooks that tests can replace, and an application-wide filter
 * that gives menu shortcuts priority over focused text widgets. InstallDesignerCommands runs the
 * group installers in menu order and installs the shortcut filter last.
 */
#include "designer/app/CSDesignMain.h"
#include "designer/commands/DesignerCommands.h"
#include "designer/commands/TextEditingKeys.h"
#include "designer/panels/DesignerPanels.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <utility>

namespace ff {

const char* const UserGuideFileName = "Folioforge-Guide.html";

namespace {

// While a hook is empty, the Qt call itself is made.
TStartProgramHook gStartHook;
TOpenUrlHook gOpenUrlHook;

// Searches submenus recursively; actions with no shortcut never match.
bool HasShortcut(const QMenu* m, const QKeySequence& k)
{
    for (const QAction* a : m->actions()) {
        if (a->menu() && HasShortcut(a->menu(), k)) return true;
        if (!a->shortcut().isEmpty() && a->shortcut() == k) return true;
    }
    return false;
}

// Takes the key away from a focused text box or editor when it is a shortcut of the menus,
// except the keys with which the box edits its own text (Del, copy, paste, undo and kin).
class TShortcutPriority : public QObject
{
public:
    TShortcutPriority(TfrmCSDesignMain& w) : QObject(&w), FMain(w) {}
    // Returning true keeps the override event from the widget, so it cannot claim the key, and the
    // shortcut reaches the menu action. Returning false lets the widget decide.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::ShortcutOverride || !o->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(o);
        // Only widgets in the main window are affected; dialogs and other windows keep their keys.
        if (widget->window() != &FMain) return false;
        auto* ke = static_cast<QKeyEvent*>(e);
        if (ke->key() == Qt::Key_Delete) return false; // the box keeps Del
        const QKeySequence k(ke->keyCombination());
        if (IsTextEditingKey(k) && EditsText(widget)) return false;
        // Only actions under the menu bar count, searched down through every submenu.
        for (QAction* a : FMain.menuBar()->actions())
            if (a->menu() && HasShortcut(a->menu(), k)) return true; // not overridden
        return false;
    }

private:
    TfrmCSDesignMain& FMain;
};

} // namespace

TStartProgramHook SetStartProgramHook(TStartProgramHook hook)
{
    // The previous hook is returned so that a test can put it back.
    return std::exchange(gStartHook, std::move(hook));
}

TOpenUrlHook SetOpenUrlHook(TOpenUrlHook hook)
{
    return std::exchange(gOpenUrlHook, std::move(hook));
}

bool StartProgram(const QString& sProgram, const QStringList& args)
{
    if (gStartHook) return gStartHook(sProgram, args);
    return QProcess::startDetached(sProgram, args);
}

bool OpenUrl(const QUrl& url)
{
    if (gOpenUrlHook) return gOpenUrlHook(url);
    return QDesktopServices::openUrl(url);
}

QAction* AddCommand(QMenu* m, const char* sName, const QString& sText, const char* sShortcut,
                    std::function<void()> f)
{
    QAction* a = m->addAction(sText);
    a->setObjectName(sName);
    if (sShortcut) a->setShortcut(QKeySequence(sShortcut));
    // The connection's context is the menu, so it ends when the menu is destroyed.
    QObject::connect(a, &QAction::triggered, m, [f = std::move(f)] { f(); });
    return a;
}

QMenu* AddSubmenu(QMenu* m, const char* sName, const QString& sText)
{
    QMenu* sub = m->addMenu(sText);
    sub->setObjectName(sName);
    // Both the menu and its action get the name, so either can be found by it.
    sub->menuAction()->setObjectName(sName);
    return sub;
}

void InstallShortcutPriority(TfrmCSDesignMain& w)
{
    // The filter is parented to the window and so is deleted with it; it is installed on the
    // application so that it sees the events of every widget.
    qApp->installEventFilter(new TShortcutPriority(w));
}

void InstallDesignerCommands(TfrmCSDesignMain& w, TDesignerPanels& panels)
{
    InstallEditCommands(w, panels);
    InstallSheetCommands(w, panels);
    InstallObjectCommands(w, panels);
    InstallHelpCommands(w);
    InstallObjectPopupMenu(w);
    InstallFieldTreeDrop(w, panels);
    InstallShortcutPriority(w);
}

} // namespace ff
