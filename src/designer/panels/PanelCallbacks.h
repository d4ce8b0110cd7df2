// What the toolbars and the field tree need from the main window beyond the document, as plain
// callbacks so that each panel can be built and tested on its own.
#pragma once

#include <QPoint>
#include <functional>

namespace ff {

struct TPanelCallbacks
{
    std::function<void(int)> ShowPage;      // the canvas shows page n (its tab selected)
    std::function<void()> PressPointerTool; // the pointer tool becomes the current tool
    std::function<void(const QPoint&)> PopupObjectMenu; // at a global position
};

} // namespace ff
