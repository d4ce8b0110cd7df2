// What the canvas's mouse and key handling needs from the main window beyond the document.
#pragma once

#include <QPoint>
#include <string>
#include <vector>

namespace ff {

class TCSObject;

class ICanvasHost
{
public:
    virtual ~ICanvasHost() = default;
    // Redraws the page now (during a gesture the document tells nobody yet).
    virtual void RefreshDisplay() = 0;
    // Redraws only where these objects were drawn and are now (they moved, changed, came or
    // went); the whole page when that cannot be told apart.
    virtual void RefreshObjects(const std::vector<const TCSObject*>& objects) = 0;
    // Shows the page bitmap again without redrawing it (after the rubber band changed it).
    virtual void RepaintCanvas() = 0;
    virtual void UpdateRulers() = 0;
    virtual void SetObjectSpecs(TCSObject* o) = 0;
    virtual void PopupObjectMenu(const QPoint& globalPos) = 0;
    // Presses the pointer-tool button (tool dtSelect, arrow cursor).
    virtual void PressPointerTool() = 0;
    // Gives the keyboard focus to the canvas's scroll box.
    virtual void FocusScrollBox() = 0;
    // The Edit Label / Field window with these values, placed beside the object as the canvas
    // shows it (when given and in view); true on OK, the values then changed.
    virtual bool EditLabelField(std::string& sText, std::string& sName, std::string& sSource,
                                const TCSObject* pBeside = nullptr) = 0;
};

} // namespace ff
