// What the toolbars and the field tree need from the main window, as plain callbacks so that
// each panel can be built and tested on its own.
#pragma once

#include <QPoint>
#include <functional>

namespace ff {

struct TPanelCallbacks
{
    std::function<void()> Modify;           // modified flag, undo snapshot, caption
    std::function<void()> RefreshDisplay;   // redraw the canvas
    std::function<void(int)> ShowPage;      // current page := n and its tab selected
    std::function<void()> PressPointerTool; // the pointer tool becomes the current tool
    std::function<void(const QPoint&)> PopupObjectMenu; // at a global position

    void DoModify() const { if (Modify) Modify(); }
    void DoRefresh() const { if (RefreshDisplay) RefreshDisplay(); }
};

} // namespace ff
