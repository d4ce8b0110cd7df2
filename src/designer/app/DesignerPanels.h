// The main window's view of the property toolbars and the field tree: the canvas and the
// commands reach them only through this interface. The panels follow the document's changes by
// themselves; what is left here are the questions only they can answer. Until the real panels
// are installed (SetPanels) a do-nothing implementation answers.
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
    // The object pop-up menu at a screen position.
    virtual void PopupObjectMenu(const QPoint& globalPos) = 0;
};

class TNullDesignerPanels : public IDesignerPanels
{
public:
    void SetObjectSpecs(TCSObject*) override {}
    void PopupObjectMenu(const QPoint&) override {}
};

} // namespace ff
