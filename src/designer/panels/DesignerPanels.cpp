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
    splitter->setHandleWidth(8);
    splitter->setChildrenCollapsible(false);
    FFieldPanel = new TFieldPanel(w.Document(), cb, splitter);
    QWidget* work = w.takeCentralWidget();
    splitter->addWidget(FFieldPanel);
    splitter->addWidget(work);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({250, qMax(1, w.width() - 258)});
    w.setCentralWidget(splitter);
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
