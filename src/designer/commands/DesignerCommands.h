// The commands of the main window's Edit, Sheet, Object and Help menus, the object pop-up menu,
// the hidden Debug menu's "DPI", and the drop of field-tree entries onto the canvas. Each group
// installs its actions into the window's menus; the main window stays unaware of them.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QAction;
class QPoint;
class QMenu;
class QWidget;

namespace ff {

class TfrmCSDesignMain;
class TDesignerPanels;
class TFieldPanel;

// Every group below, in menu order. The commands keep the panels' widgets (owned by the window),
// not `panels` itself.
void InstallDesignerCommands(TfrmCSDesignMain& w, TDesignerPanels& panels);

void InstallEditCommands(TfrmCSDesignMain& w, TDesignerPanels& panels);
void InstallSheetCommands(TfrmCSDesignMain& w, TDesignerPanels& panels);
void InstallObjectCommands(TfrmCSDesignMain& w, TDesignerPanels& panels);
void InstallHelpCommands(TfrmCSDesignMain& w);
void InstallObjectPopupMenu(TfrmCSDesignMain& w);
void InstallFieldTreeDrop(TfrmCSDesignMain& w, TDesignerPanels& panels);
// What a drop of the tree's selected field entries at a pixel of the page image does.
void DropFieldEntriesAt(TfrmCSDesignMain& w, TFieldPanel& tree, const QPoint& pt);
// Menu shortcuts act on the sheet even while a text box or the script editor has the focus,
// except the keys with which the box edits its own text (Del, select all, copy, cut, paste,
// undo, redo), which the focused box keeps.
void InstallShortcutPriority(TfrmCSDesignMain& w);

// Starting outside programs and opening documents, with hooks for the tests.
using TStartProgramHook = std::function<bool(const QString& sProgram, const QStringList& args)>;
using TOpenUrlHook = std::function<bool(const QUrl& url)>;
TStartProgramHook SetStartProgramHook(TStartProgramHook hook);
TOpenUrlHook SetOpenUrlHook(TOpenUrlHook hook);
bool StartProgram(const QString& sProgram, const QStringList& args);
bool OpenUrl(const QUrl& url);

// Appends an action running f, named sName ("actEditCut": actions are found by their names,
// never by their captions), with an optional shortcut ("Ctrl+X").
QAction* AddCommand(QMenu* m, const char* sName, const QString& sText, const char* sShortcut,
                    std::function<void()> f);
// Appends a submenu; the menu and its action are named sName ("menuAlign").
QMenu* AddSubmenu(QMenu* m, const char* sName, const QString& sText);

// The file name of the bundled user guide beside the program.
extern const char* const UserGuideFileName;

// The window's dialog of type T: created on first use, owned by the window and kept.
template <class T> T& DialogOf(QWidget& owner)
{
    if (T* d = owner.findChild<T*>(QString(), Qt::FindDirectChildrenOnly)) return *d;
    return *new T(&owner);
}

} // namespace ff
