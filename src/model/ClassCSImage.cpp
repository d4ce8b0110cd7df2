/*
 * Placed images are four-point rectangles that follow the base rectangle rules with a half-inch
 * minimum size; the image-select kind changes only its type id and clone class.
 */
#include "model/ClassCSImage.h"

namespace ff {

TCSImage::TCSImage()
{
    InitKind(CS_IMAGE);
}

std::unique_ptr<TCSObject> TCSImage::Clone() const
{
    return CloneAs<TCSImage>();
}

void TCSImage::FinalizePoints()
{
    FinalizeRect();
}

void TCSImage::DefaultPoints()
{
    DefaultRectSize(0.5, 0.5, 0.5, 0.5);
}

void TCSImage::EditNode(int n, double x, double y)
{
    RectEditNode(n, x, y);
}

bool TCSImage::ClickedOn(double x, double y, double /*t*/) const
{
    return PointInRect(x, y);
}

TCSImageSelect::TCSImageSelect()
{
    // Geometry, editing and hit testing come unchanged from TCSImage.
    InitKind(CS_IMAGESELECT);
}

std::unique_ptr<TCSObject> TCSImageSelect::Clone() const
{
    return CloneAs<TCSImageSelect>();
}

} // namespace ff
