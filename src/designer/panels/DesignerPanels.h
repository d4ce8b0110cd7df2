// The real panels of the main window: the four property toolbars, the field panel on the left
// (beside the work area, with a splitter) and the object pop-up menu, behind the main window's
// panels interface.
#pragma once

#include "designer/app/DesignerPanels.h"

namespace ff {

class TfrmCSDesignMain;
class TPropertyToolbars;
class TFieldPanel;

class TDesignerPanels : public IDesignerPanels
{
public:
    explicit TDesignerPanels(TfrmCSDesignMain& w);

    void SetObjectSpecs(TCSObject* o) override;
    void SetSelectedSpecs() override;
    void SyncSelectedToListBox() override;
    void UpdateFieldListBox() override;
    void SyncLists() override;
    void PopupObjectMenu(const QPoint& globalPos) override;

    TPropertyToolbars& Toolbars() const { return *FToolbars; }
    TFieldPanel& FieldPanel() const { return *FFieldPanel; }

private:
    TfrmCSDesignMain& FMain;
    TPropertyToolbars* FToolbars = nullptr; // owned by the window
    TFieldPanel* FFieldPanel = nullptr;     // owned by the window
};

// Creates the panels, docks them and hands them to the window; returns them.
TDesignerPanels& InstallDesignerPanels(TfrmCSDesignMain& w);

} // namespace ff
