// The other parts of the designer hook their commands, windows and panels into the main window
// here, one line each, after the window's own menus exist and before start-up runs.
#include "designer/app/CSDesignMain.h"
#include "designer/app/DesignerRecovery.h"
#include "designer/commands/DesignerCommands.h"
#include "designer/commands/FormExportCommands.h"
#include "designer/commands/HtmlExportCommands.h"
#include "designer/panels/DesignerPanels.h"
#include "designer/preview/PreviewCommands.h"
#include "designer/update/UpdateCommands.h"
#include "designer/commands/PrintCommands.h"
#include "designer/sources/SourceChecking.h"

namespace ff {

void InstallDesignerExtensions(TfrmCSDesignMain& w)
{
    TDesignerPanels& panels = InstallDesignerPanels(w);
    InstallDesignerCommands(w, panels);
    InstallSourceChecking(w, panels);
    InstallUpdateChecker(w);
    InstallHtmlExportCommands(w);
    InstallPrintCommands(w);
    InstallFormExportCommands(w);
    InstallDesignerRecovery(w);
    InstallPreviewValues(w);
}

} // namespace ff
