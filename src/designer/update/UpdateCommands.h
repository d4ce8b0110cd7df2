// Hooks the update checker into the designer's main window: the start-up schedule, Help ›
// "Check for Updates", and the installer's launch on the closing path.
#pragma once

namespace ff {

class TfrmCSDesignMain;
class TUpdateController;

// Called once by the main window's set-up, before start-up runs.
void InstallUpdateChecker(TfrmCSDesignMain& w);

// The window's update controller, or nullptr before InstallUpdateChecker.
TUpdateController* UpdateControllerOf(TfrmCSDesignMain& w);

// The start-up schedule; call once start-up has opened the settings. True when a check began.
bool UpdateTestDate(TfrmCSDesignMain& w);

// "Check for Updates": a check whose every outcome is reported.
void CheckForUpdates(TfrmCSDesignMain& w, bool bGUI);

} // namespace ff
