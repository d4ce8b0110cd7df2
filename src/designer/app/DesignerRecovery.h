// Crash recovery for the designer: recovery copies of the sheet while it holds unsaved work,
// and at start-up the offer of the copies a designer that ended without closing left behind.
#pragma once

namespace ff {

class TfrmCSDesignMain;

// Does nothing when the environment names no recovery folder.
void InstallDesignerRecovery(TfrmCSDesignMain& w);

} // namespace ff
