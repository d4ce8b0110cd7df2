/*
 * After ConfirmDiscard agrees, lists starter sheets found in folders derived from the program path
 * and opens the chosen one untitled.
 */
#include "designer/commands/TemplateCommands.h"

#include "designer/app/CSDesignMain.h"
#include "designer/dialogs/NewFromTemplateDialog.h"

namespace ff {

void NewFromTemplate(TfrmCSDesignMain& w)
{
    if (!w.ConfirmDiscard()) return;
    TfrmNewFromTemplate dlg(&w, FindStarterSheets(StarterSheetFolders(w.ExePath())));
    if (!dlg.Execute() || dlg.SelectedPath().empty()) return;
    w.OpenAsUntitled(dlg.SelectedPath());
}

} // namespace ff
