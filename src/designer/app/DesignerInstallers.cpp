// The other parts of the designer hook their commands, windows and panels into the main window
// here, one line each, after the window's own menus exist and before start-up runs.
#include "designer/app/CSDesignMain.h"
#include "designer/update/UpdateCommands.h"

namespace ff {

void InstallDesignerExtensions(TfrmCSDesignMain& w)
{
    InstallUpdateChecker(w);
}

} // namespace ff
