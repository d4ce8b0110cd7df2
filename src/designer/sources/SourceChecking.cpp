/*
 * Builds the designer's source checking on the main window. One TSourceChecker on the window's
 * sheet, given the worker's script syntax checker, backs live checks of the toolbar's Source box,
 * of each source dialog as it is made, and of the script editor. Document changes that touch
 * fields or lists make the Source box check again after its pause. The constructor also docks the
 * Problems and Find Uses panels at the bottom, tabbed and hidden, adds the Problems toggle to the
 * View menu, and gives the field tree a pop-up that copies the object pop-up's commands and adds
 * Find Uses.
 */
#include "designer/sources/SourceChecking.h"

#include "designer/app/CSDesignMain.h"
#include "designer/canvas/CanvasMouse.h"
#include "designer/canvas/PageTabs.h"
#include "designer/canvas/PageView.h"
#include "designer/dialogs/FieldSourceDialog.h"
#include "designer/document/DesignerDocument.h"
#include "designer/panels/DesignerPanels.h"
#include "designer/panels/FieldTree.h"
#include "designer/panels/FindUsesPanel.h"
#include "designer/panels/ProblemsPanel.h"
#include "designer/panels/PropertyToolbars.h"
#include "designer/script/ScriptEditor.h"
#include "designer/sources/LiveScriptCheck.h"
#include "designer/sources/LiveSourceCheck.h"
#include "model/ClassCharSheet.h"
#include "scripting/worker/QtScriptWorker.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>

namespace ff {

namespace {

// View > Problems, below View > Fields.
void AddToViewMenu(TfrmCSDesignMain& w, QAction* a)
{
    QMenu* view = w.ViewMenu();
    // In an empty menu value(0) is null, and insertAction then appends. When actViewFields is
    // missing, or is the last item, the loop never moves the target, so the action goes first.
    QAction* before = view->actions().value(0);
    const QList<QAction*> items = view->actions();
    for (int i = 0; i + 1 < items.size(); ++i)
        if (items[i]->objectName() == "actViewFields") before = items[i + 1];
    view->insertAction(before, a);
}

// Scrolls the canvas so that the object, chosen in a list, is in view with a margin.
void RevealOnCanvas(TfrmCSDesignMain& w, const TCSObject& o)
{
    // The box's corners may come in either order, so min and max normalise them before the change
    // to widget coordinates.
    const TRectF b = o.BoundBox();
    const TCanvasGeometry& g = w.CanvasMouse().Geometry();
    const QRect r = QRectF(g.ToWidget({std::min(b.Left, b.Right), std::min(b.Top, b.Bottom)}),
                           g.ToWidget({std::max(b.Left, b.Right), std::max(b.Top, b.Bottom)}))
                        .toAlignedRect();
    TPageView* view = w.PageView();
    // ensureVisible takes coordinates in the scroll area's widget, so the centre is mapped there
    // from the image. The margins are half the size plus 24: an object 100 by 40 pixels asks for
    // 74 and 44 around its centre.
    const QPoint c = view->Image()->mapTo(view->widget(), r.center());
    constexpr int kMargin = 24;
    view->ensureVisible(c.x(), c.y(), r.width() / 2 + kMargin, r.height() / 2 + kMargin);
}

} // namespace

TSourceChecking::TSourceChecking(TfrmCSDesignMain& w, TDesignerPanels& panels)
    : QObject(&w), FMain(w), FChecker(std::make_unique<TSourceChecker>(w.Sheet()))
{
    // This is set before the Problems panel is made below, which is handed this same checker.
    FChecker->ScriptChecker = WorkerSyntaxChecker(w.Sheet());
    // The one check function serves the box and every dialog. It reads the selection when it runs,
    // so the selected object's type decides how the text is checked.
    const TSourceCheckFn check = [this](const std::string& s) { return CheckSelectedSource(s); };
    TPropertyToolbars& bars = panels.Toolbars();
    FBox = new TLiveSourceCheck(bars.edFieldSource, check, this);
    // Each dialog the toolbars make gets its own live check, parented to that dialog. FDialog
    // points to the most recent one.
    bars.OnSourceDialogMade = [this, check](TfrmFieldSource& d) {
        FDialog = new TLiveSourceCheck(d.mSource, d.lProblem, check, &d);
    };
    FScript = new TLiveScriptCheck(
        *w.ScriptEditor(), [this](const std::string& s) { return FChecker->CheckSheetScript(s); },
        this);
    // A field renamed, added or removed changes which names are known.
    connect(&w.Document(), &TDesignerDocument::Changed, this, [this](const TDocumentChange& c) {
        // Only the Source box is rechecked here, after its pause. The dialog and the script editor
        // are not.
        if (c.Has(TDocumentChange::Fields | TDocumentChange::Lists)) FBox->Recheck();
    });

    TSheetListCallbacks cb;
    cb.ShowPage = [&w](int p) { w.ShowPage(p); };
    cb.ShowScriptLine = [this, &w](int nLine) {
        // The last page tab is taken as the script page; it is shown before the caret moves to the
        // line.
        w.PageTabs()->setCurrentIndex(w.PageTabs()->count() - 1);
        FScript->GoToLine(nLine);
    };
    cb.Reveal = [&w](const TCSObject& o) { RevealOnCanvas(w, o); };
    // Both panels share the same callbacks for showing a page, a script line or an object.
    FProblems = new TProblemsPanel(w.Document(), FChecker->ScriptChecker, cb, &w);
    FUses = new TFindUsesPanel(w.Document(), cb, &w);
    w.addDockWidget(Qt::BottomDockWidgetArea, FProblems);
    w.addDockWidget(Qt::BottomDockWidgetArea, FUses);
    // The two panels are tabbed together and start hidden; the toggle action added below shows
    // Problems.
    w.tabifyDockWidget(FProblems, FUses);
    FProblems->hide();
    FUses->hide();
    QAction* view = FProblems->toggleViewAction();
    view->setObjectName("actViewProblems");
    view->setText("&Problems");
    AddToViewMenu(w, view);

    // The field tree's pop-up: the object pop-up's commands, then Find Uses.
    auto* tree = new QMenu(&w);
    tree->setObjectName("menuFieldTreePopup");
    QAction* find = new QAction("Find &Uses", this); // not the menu's: clear() would delete it
    find->setObjectName("actPopupFindUses");
    connect(find, &QAction::triggered, this, [this, &w] { FUses->FindUsesOf(w.Sheet().GetFirstSelected()); });
    // The handler is connected with find as its context, so it stops running if find is deleted.
    // The menu is rebuilt at each opening.
    connect(tree, &QMenu::aboutToShow, find, [tree, find, &w] {
        QMenu* objects = w.ObjectPopupMenu();
        // The object pop-up's own handlers run first, so the actions copied next carry its current
        // enabled states.
        emit objects->aboutToShow(); // its enabling rules
        tree->clear();
        tree->addActions(objects->actions());
        tree->addSeparator();
        tree->addAction(find);
        const TCSObject* o = w.Sheet().GetFirstSelected();
        // Find Uses is offered only for a selected object that has a field name.
        find->setEnabled(o && !o->FFieldName.empty());
    });
    panels.FieldPanel().SetPopupMenu([tree](const QPoint& at) { tree->popup(at); });
}

TSourceChecking::~TSourceChecking() = default;

std::vector<TSourceProblem> TSourceChecking::CheckSelectedSource(const std::string& sSource)
{
    // A button's source is checked as script code; any other selection, or none, is checked as a
    // plain source.
    const TCSObject* o = FMain.Sheet().GetFirstSelected();
    return FChecker->Check(sSource, o && o->FTypeID == CS_BUTTON);
}

TSourceChecking& InstallSourceChecking(TfrmCSDesignMain& w, TDesignerPanels& panels)
{
    // The object is parented to the window, which deletes it; callers keep only the reference.
    return *new TSourceChecking(w, panels);
}

} // namespace ff
