// The main window's view of the property toolbars and the field tree: the canvas and the
// commands reach them only through this interface. Until the real panels are installed
// (SetPanels) a do-nothing implementation answers.
#pragma once

#include <QPoint>

namespace ff {

class TCSObject;

class IDesignerPanels
{
public:
    virtual ~IDesignerPanels() = default;

    // A newly drawn object takes the toolbars' current properties.
    virtual void SetObjectSpecs(TCSObject* o) = 0;
    // The toolbars show the first selected object.
    virtual void SetSelectedSpecs() = 0;
    // The tree's selection follows the document's.
    virtual void SyncSelectedToListBox() = 0;
    // The tree is rebuilt from the document.
    virtual void UpdateFieldListBox() = 0;
    // The list drop-down is refilled from the document's lists and data stores.
    virtual void SyncLists() = 0;
    // The object pop-up menu at a screen position.
    virtual void PopupObjectMenu(const QPoint& globalPos) = 0;
};

class TNullDesignerPanels : public IDesignerPanels
{
public:
    void SetObjectSpecs(TCSObject*) override {}
    void SetSelectedSpecs() override {}
    void SyncSelectedToListBox() override {}
    void UpdateFieldListBox() override {}
    void SyncLists() override {}
    void PopupObjectMenu(const QPoint&) override {}
};

} // namespace ff
