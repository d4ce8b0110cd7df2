// View › Preview Values: a checkable action that shows in the canvas what the viewer would
// compute for the sheet, refreshed after every edit, until it is switched off.
#pragma once

namespace ff {

class TfrmCSDesignMain;
class TPreviewValues;

// Adds the action (object name "actViewPreviewValues") and the preview it switches, owned by
// the window.
TPreviewValues* InstallPreviewValues(TfrmCSDesignMain& w);

} // namespace ff
