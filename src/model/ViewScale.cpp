/*
 * Converts between screen pixels and sheet inches for one view. Every conversion passes Zoom and
 * DevicePixelRatio through Valid.
 */
#include "model/ViewScale.h"

#include "model/ClassCSObject.h"

#include <cmath>

namespace ff {

namespace {

double Valid(double d)
{
    // Zero, negative, NaN or infinite settings act as 1, so the scale factors never become zero or
    // non-finite.
    return std::isfinite(d) && d > 0 ? d : 1.0;
}

} // namespace

double TViewScale::ViewFactor() const
{
    return Valid(Zoom) * Valid(DevicePixelRatio);
}

double TViewScale::PixelRatio() const
{
    return Valid(DevicePixelRatio);
}

double TViewScale::ScreenPixelsPerInch() const
{
    return CS_DPI * Valid(Zoom);
}

double TViewScale::DevicePixelsPerInch() const
{
    return CS_DPI * ViewFactor();
}

double TViewScale::ToInches(double dScreenPixels) const
{
    const double ppi = ScreenPixelsPerInch();
    return ppi > 0 ? dScreenPixels / ppi : 0.0;
}

TPointF TViewScale::ToSheet(double x, double y) const
{
    return {ToInches(x), ToInches(y)};
}

double TViewScale::ToScreen(double dInches) const
{
    return dInches * ScreenPixelsPerInch();
}

TPointF TViewScale::ToScreen(TPointF p) const
{
    return {ToScreen(p.X), ToScreen(p.Y)};
}

double TViewScale::HandleTolerance() const
{
    // The tolerance is fixed in screen pixels, so at zoom 2 its size in inches is half that at
    // zoom 1.
    return ToInches(CS_HANDLE_TOLERANCE_PX);
}

} // namespace ff
