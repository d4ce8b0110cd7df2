// TViewScale: how one screen view shows the sheet. The view draws CS_DPI x zoom screen pixels
// per sheet inch, its page image at that times the screen's device pixel ratio, and maps mouse
// positions back to inches here, so hit tests, snapping and the handle tolerance follow the
// view while nothing the document stores depends on it.
#pragma once

#include "support/Types.h"

namespace ff {

// How far off a handle or an object's outline a click still hits it, in screen pixels.
constexpr double CS_HANDLE_TOLERANCE_PX = 5;

struct TViewScale
{
    double Zoom = 1.0;             // 1 = CS_DPI screen pixels per inch
    double DevicePixelRatio = 1.0; // device pixels per screen pixel (2 on many 4K screens)

    // Zoom x device pixel ratio: TCSDrawParams::ViewFactor of the view's draws. A zoom or
    // ratio that is not a positive, finite number counts as 1.
    double ViewFactor() const;
    double PixelRatio() const;
    // Screen (device-independent) pixels per sheet inch: CS_DPI x zoom. Mouse positions and
    // widget geometry are in these.
    double ScreenPixelsPerInch() const;
    // Pixels per inch of the view's page image.
    double DevicePixelsPerInch() const;

    // Screen pixels to inches and back (fractional; 0 while CS_DPI is not positive).
    double ToInches(double dScreenPixels) const;
    TPointF ToSheet(double x, double y) const;
    double ToScreen(double dInches) const;
    TPointF ToScreen(TPointF p) const;
    // The hit tolerance of clicks on objects and handles (CS_HANDLE_TOLERANCE_PX) in inches.
    double HandleTolerance() const;
};

} // namespace ff
