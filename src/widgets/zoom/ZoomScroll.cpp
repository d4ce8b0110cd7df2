#include "widgets/zoom/ZoomScroll.h"

#include <QScrollArea>
#include <QScrollBar>
#include <cmath>

namespace ff {

void ScrollWidgetPointTo(QScrollArea& area, QPointF p, QPointF at)
{
    // A widget larger than the viewport sits at minus the scroll position; a smaller one does
    // not scroll at all.
    area.horizontalScrollBar()->setValue(int(std::lround(p.x() - at.x())));
    area.verticalScrollBar()->setValue(int(std::lround(p.y() - at.y())));
}

} // namespace ff
