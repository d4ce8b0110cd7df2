// Sheet menu: document setup, lists, the viewer test, pages, bulk labels, grid.
#include "designer/app/CSDesignMain.h"
#include "designer/canvas/PageTabs.h"
#include "designer/commands/DesignerCommands.h"
#include "designer/dialogs/BulkAddDialog.h"
#include "designer/dialogs/DocumentSetupDialog.h"
#include "designer/dialogs/ListsDialog.h"
#include "designer/dialogs/OutsideFilesPrompt.h"
#include "designer/document/DesignerDocument.h"
#include "designer/panels/DesignerPanels.h"
#include "designer/panels/PropertyToolbars.h"
#include "model/ClassCharSheet.h"
#include "widgets/modal/ModalHook.h"
#include "widgets/modal/ModalInputs.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

namespace ff {

namespace {

// Caption of this file's message boxes.
const char* const kTitle = "KELD Folioforge";

// Fills the setup dialog from the sheet and, on Ok, applies it inside one settings edit. The
// listed names are taken before the edit so that TrustNewNames can tell which names the dialog
// added. The data stores are compiled last, after the file list may have changed.
void DocumentSetup(TfrmCSDesignMain& w)
{
    auto& dlg = DialogOf<TfrmCSSetup>(w);
    FillDocumentSetup(dlg, w.Sheet());
    if (!dlg.Execute()) return;
    // Files the author adds here are the author's own; those the sheet came with stay as the
    // save question answered them.
    const auto listedBefore = TOutsideFilesPrompt::ListedNames(w.Sheet());
    w.Document().Edit("Document setup", esSettings, [&](TSheetEdit& e) {
        ApplyDocumentSetup(dlg, e.Sheet(), &w);
        TOutsideFilesPrompt::Of(w).TrustNewNames(e.Sheet(), listedBefore);
        TOutsideFilesPrompt::Of(w).Apply(e.Sheet());
        e.Sheet().CompileDataStores();
    });
}

void ListManager(TfrmCSDesignMain& w)
{
    // The dialog edits the lists while it is open: all of it is one step.
    auto edit = w.Document().BeginEdit(esSettings);
    auto& dlg = DialogOf<TfrmLists>(w);
    dlg.SetSheet(&w.Sheet());
    dlg.Execute();
    w.Document().CommitEdit(std::move(edit), "Edit lists");
}

// The sheet is saved first, because the viewer is given the file name on disk; a failed or
// declined save starts nothing.
void TestInViewer(TfrmCSDesignMain& w)
{
    if (!w.SaveSheet(false)) return;
    // ExePath is joined to the program name with no separator added.
    const QString viewer = QString::fromStdString(w.ExePath()) + "Quillbox2";
    const QFileInfo info(viewer);
    if (!info.exists() || !info.isExecutable()) {
        ShowMessageBox(&w, QMessageBox::Warning, kTitle,
                       "The viewer program was not found: " + viewer);
        return;
    }
    if (!StartProgram(viewer, {"/t", QString::fromStdString(w.Sheet().FileName)}))
        ShowMessageBox(&w, QMessageBox::Warning, kTitle,
                       "The viewer program could not be started: " + viewer);
}

void NewPage(TfrmCSDesignMain& w)
{
    // The new page is appended, so its index is the last one; ShowPage runs after the edit using
    // that index.
    w.Document().Edit("New page", 0, [](TSheetEdit& e) {
        e.Sheet().NewPage();
        // The new page becomes the shown one.
        e.Sheet().CurrentPage = int(e.Sheet().Pages.size()) - 1;
    });
    w.ShowPage(w.Sheet().CurrentPage);
}

void RenamePage(TfrmCSDesignMain& w)
{
    TCharacterSheetPage* page = w.Sheet().GetCurrentPage();
    if (!page) return;
    // The box starts with the name the tab shows; a page without a name of its own keeps
    // none when that name comes back unchanged, so it stays numbered by its place.
    const QString sOld = QString::fromStdString(page->Name);
    const QString sShown = w.PageTabs()->tabText(w.Sheet().CurrentPage);
    const QString sNew = InputBox(&w, "Rename Page", "New page name", sShown).value_or(sShown);
    // Cancelling or keeping the name: no step.
    w.Document().Edit("Rename page", 0, [&](TSheetEdit&) {
        // With an unnamed page whose tab reads "Page 2", accepting or cancelling gives "Page 2" ==
        // sShown, so Name stays empty. Typing "Stats" gives "Stats". A named page that is
        // cancelled gets its own name again.
        page->Name = (sOld.isEmpty() && sNew == sShown ? sOld : sNew).toStdString();
    });
}

void DeletePage(TfrmCSDesignMain& w)
{
    TCharacterSheet& cs = w.Sheet();
    // Refused with fewer than two pages, so a sheet always keeps at least one, and refused unless
    // a page tab is active.
    if (cs.Pages.size() < 2 || !w.PageTabs()->PageTabActive()) return;
    if (!AskYesNo(&w, "Delete Page", "Delete the current page?")) return;
    w.Document().Edit("Delete page", 0, [](TSheetEdit& e) {
        e.Sheet().DeletePage(e.Sheet().CurrentPage, &e.RemovedPages);
    });
}

// Moving up needs a page before the current one; moving back needs one after it. With 3 pages and
// page 2 current, 2 > 3 - 2 refuses a move back.
void MovePage(TfrmCSDesignMain& w, bool bUp)
{
    TCharacterSheet& cs = w.Sheet();
    if (bUp ? cs.CurrentPage <= 0 : cs.CurrentPage > int(cs.Pages.size()) - 2) return;
    w.Document().Edit(bUp ? "Move page up" : "Move page back", 0, [bUp](TSheetEdit& e) {
        if (bUp)
            e.Sheet().MoveCurrentPageUp();
        else
            e.Sheet().MoveCurrentPageBack();
    });
}

void AddMultipleLabels(TfrmCSDesignMain& w, TPropertyToolbars* bars)
{
    auto& dlg = DialogOf<TfrmBulkAdd>(w);
    if (!dlg.Execute()) return;
    // SelectedFontSize may change dSize even when it fails, so the default of 10 is set again on
    // failure.
    double dSize = 10;
    if (!bars->SelectedFontSize(dSize)) dSize = 10;
    w.Document().Edit("Add %n", 0, [&](TSheetEdit& e) {
        e.Sheet().AddBulkLabels(dlg.Lines(), bars->FontName().toStdString(), dSize);
    });
}

} // namespace

// Builds the Sheet menu. Each command runs through the private functions above, and two
// aboutToShow handlers enable or check the actions from the sheet's state when a menu opens.
void InstallSheetCommands(TfrmCSDesignMain& w, TDesignerPanels& panels)
{
    QMenu* m = w.SheetMenu();
    AddCommand(m, "actSheetDocumentSetup", "Document Setup...", nullptr, [&w] { DocumentSetup(w); });
    AddCommand(m, "actSheetListManager", "List Manager...", nullptr, [&w] { ListManager(w); });
    AddCommand(m, "actSheetTestInViewer", "Test in Viewer", "Ctrl+T", [&w] { TestInViewer(w); });
    m->addSeparator();
    AddCommand(m, "actSheetNewPage", "New Page", nullptr, [&w] { NewPage(w); });
    QAction* aRename =
        AddCommand(m, "actSheetRenamePage", "Rename Page...", nullptr, [&w] { RenamePage(w); });
    QAction* aDelete =
        AddCommand(m, "actSheetDeletePage", "Delete Page", nullptr, [&w] { DeletePage(w); });
    QMenu* order = AddSubmenu(m, "menuPageOrder", "Page Order");
    QAction* aUp = AddCommand(order, "actPageUp", "Move Page Up", nullptr, [&w] { MovePage(w, true); });
    QAction* aBack =
        AddCommand(order, "actPageBack", "Move Page Back", nullptr, [&w] { MovePage(w, false); });
    m->addSeparator();
    TPropertyToolbars* bars = &panels.Toolbars();
    QAction* aBulk = AddCommand(m, "actSheetAddLabels", "Add Multiple Labels...", nullptr,
                                [&w, bars] { AddMultipleLabels(w, bars); });
    m->addSeparator();
    // View settings kept in the sheet: no undo step and no "Modified", as before.
    QAction* aGrid = AddCommand(m, "actSheetShowGrid", "Show Grid", nullptr, [&w] {
        w.Sheet().GridVisible = !w.Sheet().GridVisible;
        TDocumentChange c;
        c.What = TDocumentChange::Setup;
        w.Document().Announce(c);
    });
    QAction* aSnap = AddCommand(m, "actSheetSnapGrid", "Snap Grid", nullptr,
                                [&w] { w.Sheet().GridSnap = !w.Sheet().GridSnap; });
    aGrid->setCheckable(true);
    aSnap->setCheckable(true);

    // The checks mirror the sheet's flags at each opening. Delete Page and the Page Order submenu
    // need at least two pages and an active page tab, matching DeletePage's own guard.
    QObject::connect(m, &QMenu::aboutToShow, m, [&w, aRename, aDelete, order, aBulk, aGrid, aSnap] {
        const bool bPage = w.PageTabs()->PageTabActive();
        aGrid->setChecked(w.Sheet().GridVisible);
        aSnap->setChecked(w.Sheet().GridSnap);
        const bool bSeveral = w.Sheet().Pages.size() >= 2 && bPage;
        aDelete->setEnabled(bSeveral);
        order->menuAction()->setEnabled(bSeveral);
        aRename->setEnabled(bPage);
        aBulk->setEnabled(bPage);
    });
    // Up is disabled on the first page and Back on the last, the same bounds MovePage checks.
    QObject::connect(order, &QMenu::aboutToShow, order, [&w, aUp, aBack] {
        aUp->setEnabled(w.Sheet().CurrentPage > 0);
        aBack->setEnabled(w.Sheet().CurrentPage < int(w.Sheet().Pages.size()) - 1);
    });
}

} // namespace ff
