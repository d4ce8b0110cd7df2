/*
 * Buttons are four-point rectangles: cloning, corner editing and hit testing all go through the
 * base class's shared rectangle rules.
 */
#include "model/ClassCSButton.h"

namespace ff {

TCSButton::TCSButton()
{
    InitKind(CS_BUTTON);
}

std::unique_ptr<TCSObject> TCSButton::Clone() const
{
    return CloneAs<TCSButton>();
}

void TCSButton::FinalizePoints()
{
    FinalizeRect();
}

void TCSButton::DefaultPoints()
{
    // A width under half an inch becomes half an inch, and a height under a quarter inch becomes a
    // quarter inch.
    DefaultRectSize(0.5, 0.5, 0.25, 0.25);
}

void TCSButton::EditNode(int n, double x, double y)
{
    RectEditNode(n, x, y);
}

bool TCSButton::ClickedOn(double x, double y, double /*t*/) const
{
    return PointInRect(x, y);
}

} // namespace ff
