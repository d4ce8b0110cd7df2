// The real panels of the main window: the four property toolbars, the "Position" toolbar, the
// field panel on the left (beside the work area, with a splitter) and the object pop-up menu,
// behind the main window's panels interface.
#pragma once

#include "designer/app/DesignerPanels.h"

namespace ff {

class TfrmCSDesignMain;
class TPropertyToolbars;
class TPositionToolbar;
class TFieldPanel;

class TDesignerPanels : public IDesignerPanels
{
public:
    explicit TDesignerPanels(TfrmCSDesignMain& w);

    void SetObjectSpecs(TCSObject* o) override;
    void PopupObjectMenu(const QPoint& globalPos) override;

    TPropertyToolbars& Toolbars() const { return *FToolbars; }
    TFieldPanel& FieldPanel() const { return *FFieldPanel; }
    TPositionToolbar& PositionToolbar() const { return *FPosition; }

private:
    TfrmCSDesignMain& FMain;
    TPropertyToolbars* FToolbars = nullptr; // owned by the window
    TFieldPanel* FFieldPanel = nullptr;     // owned by the window
    TPositionToolbar* FPosition = nullptr;  // owned by the window
};

// Creates the panels, docks them and hands them to the window; returns them.
TDesignerPanels& InstallDesignerPanels(TfrmCSDesignMain& w);

} // namespace ff
