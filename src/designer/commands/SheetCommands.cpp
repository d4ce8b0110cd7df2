// Sheet menu: document setup, lists, the viewer test, pages, bulk labels, grid.
#include "designer/app/CSDesignMain.h"
#include "designer/canvas/PageTabs.h"
#include "designer/commands/DesignerCommands.h"
#include "designer/dialogs/BulkAddDialog.h"
#include "designer/dialogs/DocumentSetupDialog.h"
#include "designer/dialogs/ListsDialog.h"
#include "designer/dialogs/OutsideFilesPrompt.h"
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

const char* const kTitle = "KELD Folioforge";

void PagesChanged(TfrmCSDesignMain& w)
{
    w.SyncTabPages();
    w.UpdateFieldListBox();
}

void DocumentSetup(TfrmCSDesignMain& w)
{
    auto& dlg = DialogOf<TfrmCSSetup>(w);
    FillDocumentSetup(dlg, w.Sheet());
    if (!dlg.Execute()) return;
    w.Modify();
    // Files the author adds here are the author's own; those the sheet came with stay as the
    // save question answered them.
    const auto listedBefore = TOutsideFilesPrompt::ListedNames(w.Sheet());
    ApplyDocumentSetup(dlg, w.Sheet(), &w);
    TOutsideFilesPrompt::Of(w).TrustNewNames(w.Sheet(), listedBefore);
    TOutsideFilesPrompt::Of(w).Apply(w.Sheet());
    w.Sheet().CompileDataStores();
    w.SyncLists();
    w.RefreshDisplay();
    w.UpdateRulers();
}

void ListManager(TfrmCSDesignMain& w)
{
    w.Modify();
    auto& dlg = DialogOf<TfrmLists>(w);
    dlg.SetSheet(&w.Sheet());
    dlg.Execute();
    w.SyncLists();
}

void TestInViewer(TfrmCSDesignMain& w)
{
    if (!w.SaveSheet(false)) return;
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
    w.Modify();
    w.Sheet().NewPage();
    PagesChanged(w);
    const int n = w.PageTabs()->count() - 2;
    w.PageTabs()->SelectSilently(n);
    w.TabChanged(n);
}

void RenamePage(TfrmCSDesignMain& w)
{
    TCharacterSheetPage* page = w.Sheet().GetCurrentPage();
    if (!page) return;
    w.Modify();
    // The box starts with the name the tab shows; a page without a name of its own keeps
    // none when that name comes back unchanged, so it stays numbered by its place.
    const QString sOld = QString::fromStdString(page->Name);
    const QString sShown = w.PageTabs()->tabText(w.Sheet().CurrentPage);
    const QString sNew = InputBox(&w, "Rename Page", "New page name", sShown).value_or(sShown);
    page->Name = (sOld.isEmpty() && sNew == sShown ? sOld : sNew).toStdString();
    PagesChanged(w);
}

void DeletePage(TfrmCSDesignMain& w)
{
    TCharacterSheet& cs = w.Sheet();
    if (cs.Pages.size() < 2 || !w.PageTabs()->PageTabActive()) return;
    if (!AskYesNo(&w, "Delete Page", "Delete the current page?")) return;
    w.Modify();
    cs.DeletePage(cs.CurrentPage);
    PagesChanged(w);
    w.RefreshDisplay();
}

void MovePage(TfrmCSDesignMain& w, bool bUp)
{
    TCharacterSheet& cs = w.Sheet();
    if (bUp ? cs.CurrentPage <= 0 : cs.CurrentPage > int(cs.Pages.size()) - 2) return;
    w.Modify();
    if (bUp)
        cs.MoveCurrentPageUp();
    else
        cs.MoveCurrentPageBack();
    PagesChanged(w);
    w.RefreshDisplay();
}

void AddMultipleLabels(TfrmCSDesignMain& w, TPropertyToolbars* bars)
{
    auto& dlg = DialogOf<TfrmBulkAdd>(w);
    if (!dlg.Execute()) return;
    w.Modify();
    double dSize = 10;
    if (!bars->SelectedFontSize(dSize)) dSize = 10;
    w.Sheet().AddBulkLabels(dlg.Lines(), bars->FontName().toStdString(), dSize);
    w.UpdateFieldListBox();
    w.RefreshDisplay();
}

} // namespace

void InstallSheetCommands(TfrmCSDesignMain& w, TDesignerPanels& panels)
{
    QMenu* m = w.SheetMenu();
    AddCommand(m, "Document Setup...", nullptr, [&w] { DocumentSetup(w); });
    AddCommand(m, "List Manager...", nullptr, [&w] { ListManager(w); });
    AddCommand(m, "Test in Viewer", "Ctrl+T", [&w] { TestInViewer(w); });
    m->addSeparator();
    AddCommand(m, "New Page", nullptr, [&w] { NewPage(w); });
    QAction* aRename = AddCommand(m, "Rename Page...", nullptr, [&w] { RenamePage(w); });
    QAction* aDelete = AddCommand(m, "Delete Page", nullptr, [&w] { DeletePage(w); });
    QMenu* order = m->addMenu("Page Order");
    QAction* aUp = AddCommand(order, "Move Page Up", nullptr, [&w] { MovePage(w, true); });
    QAction* aBack = AddCommand(order, "Move Page Back", nullptr, [&w] { MovePage(w, false); });
    m->addSeparator();
    TPropertyToolbars* bars = &panels.Toolbars();
    QAction* aBulk = AddCommand(m, "Add Multiple Labels...", nullptr,
                                [&w, bars] { AddMultipleLabels(w, bars); });
    m->addSeparator();
    QAction* aGrid = AddCommand(m, "Show Grid", nullptr, [&w] {
        w.Sheet().GridVisible = !w.Sheet().GridVisible;
        w.RefreshDisplay();
    });
    QAction* aSnap = AddCommand(m, "Snap Grid", nullptr,
                                [&w] { w.Sheet().GridSnap = !w.Sheet().GridSnap; });
    aGrid->setCheckable(true);
    aSnap->setCheckable(true);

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
    QObject::connect(order, &QMenu::aboutToShow, order, [&w, aUp, aBack] {
        aUp->setEnabled(w.Sheet().CurrentPage > 0);
        aBack->setEnabled(w.Sheet().CurrentPage < int(w.Sheet().Pages.size()) - 1);
    });
}

} // namespace ff
