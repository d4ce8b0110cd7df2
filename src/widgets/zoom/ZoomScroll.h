// Keeping a point of a zoomed page in place: after the zoom, scroll so that the page point that
// was under the mouse (or at the middle of the view) is there again.
#pragma once

#include <QPointF>

class QScrollArea;

namespace ff {

// Scrolls the area so that the point p of its widget (widget coordinates) shows at the
// viewport position at, as far as the scroll bars reach.
void ScrollWidgetPointTo(QScrollArea& area, QPointF p, QPointF at);

} // namespace ff
