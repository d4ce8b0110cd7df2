#include "designer/panels/DesignerPanels.h"

#include "designer/app/CSDesignMain.h"
#include "designer/canvas/PageTabs.h"
#include "designer/panels/FieldTree.h"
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
    QAction* first = view->actions().value(0); // the window's own items follow
    auto* fields = new QAction("&Fields", view);
    fields->setObjectName("actViewFields");
    fields->setCheckable(true);
    view->insertAction(first, fields);
    auto* bars = new QMenu("&Toolbars", view);
    view->insertMenu(first, bars);
    QObject::connect(fields, &QAction::triggered, &tree, [&tree](bool bShow) {
        if (bShow)
            tree.Expand();
        else
            tree.Collapse();
    });
    QObject::connect(view, &QMenu::aboutToShow, &tree,
                     [fields, &tree] { fields->setChecked(!tree.IsFolded()); });
    QObject::connect(bars, &QMenu::aboutToShow, bars, [bars, &w] {
        bars->clear();
        for (QToolBar* tb : w.findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
            bars->addAction(tb->toggleViewAction());
    });
}

TPanelCallbacks CallbacksFor(TfrmCSDesignMain& w)
{
    TPanelCallbacks cb;
    cb.Modify = [&w] { w.Modify(); };
    cb.RefreshDisplay = [&w] { w.RefreshDisplay(); };
    cb.ShowPage = [&w](int p) {
        // The page becomes the shown one, also when the script was shown before.
        w.Sheet().CurrentPage = p;
        w.PageTabs()->SelectSilently(p);
        w.TabChanged(p);
    };
    cb.PressPointerTool = [&w] { w.PressPointerTool(); };
    cb.PopupObjectMenu = [&w](const QPoint& pos) { w.PopupObjectMenu(pos); };
    return cb;
}

} // namespace

TDesignerPanels::TDesignerPanels(TfrmCSDesignMain& w) : FMain(w)
{
    const TPanelCallbacks cb = CallbacksFor(w);
    FToolbars = new TPropertyToolbars(w.Sheet(), cb, &w);
    FToolbars->AddTo(w);

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->setObjectName("FieldSplitter"); // its sizes are remembered between runs
    splitter->setHandleWidth(8);
    splitter->setChildrenCollapsible(false);
    FFieldPanel = new TFieldPanel(w.Sheet(), cb, splitter);
    QWidget* work = w.takeCentralWidget();
    splitter->addWidget(FFieldPanel);
    splitter->addWidget(work);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({250, qMax(1, w.width() - 258)});
    w.setCentralWidget(splitter);

    // The widgets outlive this object when the window is given other panels (tests do).
    TFieldPanel* tree = FFieldPanel;
    TPropertyToolbars* bars = FToolbars;
    bars->OnSyncSelected = [tree] { tree->SyncSelectedToListBox(); };
    bars->OnFieldRenamed = [tree](TCSObject* o) { tree->RenameEntry(o); };
    tree->OnSelectionMade = [bars] { bars->SetSelectedSpecs(); };
    InstallViewMenu(w, *tree);
}

void TDesignerPanels::SetObjectSpecs(TCSObject* o) { FToolbars->SetObjectSpecs(o); }
void TDesignerPanels::SetSelectedSpecs() { FToolbars->SetSelectedSpecs(); }
void TDesignerPanels::SyncSelectedToListBox() { FFieldPanel->SyncSelectedToListBox(); }
void TDesignerPanels::UpdateFieldListBox() { FFieldPanel->UpdateFieldListBox(); }
void TDesignerPanels::SyncLists() { FToolbars->SyncLists(); }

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
