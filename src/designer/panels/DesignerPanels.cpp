/*
 * Builds the designer's panels on the main window: the property and position toolbars, and a
 * horizontal splitter that puts the field panel to the left of the window's former central widget.
 * It adds the View menu's "Fields" and "Toolbars" entries and gives the field panel callbacks that
 * lead back into the window. InstallDesignerPanels hands ownership to the window and returns a
 * reference that stays valid while the window keeps the panels.
 */
#include "designer/panels/DesignerPanels.h"

#include "designer/app/CSDesignMain.h"
#include "designer/canvas/PageTabs.h"
#include "designer/panels/FieldTree.h"
#include "designer/panels/PositionToolbar.h"
#include "designer/panels/PropertyToolbars.h"
#include "model/ClassCharSheet.h"

#include <QMenu>
#include <QSplitter>
#include <QToolBar>

namespace ff {

namespace {

// View: "Fields" folds the field panel away and brings it back (its "X" only folds it);
// "Toolbars" shows or hides each tool bar.
void InstallViewMenu(TfrmCSDesignMain& w, TFieldPanel& tree)
{
    QMenu* view = w.ViewMenu();
    // This is null when the menu is empty; inserting before null then appends.
    QAction* first = view->actions().value(0); // the window's own items follow
    auto* fields = new QAction("&Fields", view);
    fields->setObjectName("actViewFields");
    fields->setCheckable(true);
    view->insertAction(first, fields);
    auto* bars = new QMenu("&Toolbars", view);
    bars->setObjectName("menuToolbars");
    view->insertMenu(first, bars)->setObjectName("menuToolbars");
    QObject::connect(fields, &QAction::triggered, &tree, [&tree](bool bShow) {
        if (bShow)
            tree.Expand();
        else
            tree.Collapse();
    });
    // The check mark is refreshed each time the menu opens, because the panel's "X" can fold it
    // without going through this action.
    QObject::connect(view, &QMenu::aboutToShow, &tree,
                     [fields, &tree] { fields->setChecked(!tree.IsFolded()); });
    QObject::connect(bars, &QMenu::aboutToShow, bars, [bars, &w] {
        // The list is rebuilt on every opening, so tool bars added later appear too; only direct
        // children of the window are listed.
        bars->clear();
        for (QToolBar* tb : w.findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
            tb->toggleViewAction()->setObjectName("actViewToolbar" + tb->objectName());
            bars->addAction(tb->toggleViewAction());
        }
    });
}

TPanelCallbacks CallbacksFor(TfrmCSDesignMain& w)
{
    TPanelCallbacks cb;
    // The page becomes the shown one, also when the script was shown before.
    cb.ShowPage = [&w](int p) { w.ShowPage(p); };
    cb.PressPointerTool = [&w] { w.PressPointerTool(); };
    cb.PopupObjectMenu = [&w](const QPoint& pos) { w.PopupObjectMenu(pos); };
    return cb;
}

} // namespace

TDesignerPanels::TDesignerPanels(TfrmCSDesignMain& w) : FMain(w)
{
    const TPanelCallbacks cb = CallbacksFor(w);
    FToolbars = new TPropertyToolbars(w.Document(), &w);
    FPosition = new TPositionToolbar(w.Document(), &w);
    FToolbars->AddTo(w, FPosition);

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->setObjectName("FieldSplitter"); // its sizes are remembered between runs
    splitter->setHandleWidth(8);
    splitter->setChildrenCollapsible(false);
    FFieldPanel = new TFieldPanel(w.Document(), cb, splitter);
    // takeCentralWidget detaches the work area without deleting it, so it survives when the
    // splitter becomes the central widget.
    QWidget* work = w.takeCentralWidget();
    splitter->addWidget(FFieldPanel);
    splitter->addWidget(work);
    splitter->setStretchFactor(1, 1);
    // The field panel gets 250 pixels and the work area the rest minus 8 for the handle, at least
    // 1: a window 1000 wide gives 742.
    splitter->setSizes({250, qMax(1, w.width() - 258)});
    w.setCentralWidget(splitter);
    InstallViewMenu(w, *FFieldPanel);
}

void TDesignerPanels::SetObjectSpecs(TCSObject* o) { FToolbars->SetObjectSpecs(o); }

void TDesignerPanels::PopupObjectMenu(const QPoint& globalPos)
{
    FMain.ObjectPopupMenu()->popup(globalPos);
}

TDesignerPanels& InstallDesignerPanels(TfrmCSDesignMain& w)
{
    auto panels = std::make_unique<TDesignerPanels>(w);
    TDesignerPanels& ref = *panels;
    w.SetPanels(std::move(panels));
    return ref;
}

} // namespace ff
