/*
 * Lines and boxes. The two line kinds share a helper that lengthens a zero-length line and a
 * segment-distance hit test, and the orthogonal kind pulls its second point onto the dominant
 * axis. Boxes follow the base four-point rectangle rules, and their hit test depends on whether
 * they are filled.
 */
#include "model/ClassCSShapes.h"

#include "support/geometry/Geometry.h"

#include <cmath>

namespace ff {

namespace {

// Two-point kinds: a just-drawn line of no length becomes a half-inch vertical line.
void DefaultLinePoints(std::vector<TPointF>& P)
{
    // Acts only when both points coincide; a line of any length is left as it is.
    if (P.size() >= 2 && P[1] == P[0]) P[1].Y = P[0].Y + 0.5;
}

bool LineHit(const std::vector<TPointF>& P, double x, double y, double t)
{
    return P.size() >= 2 && DistanceToSegment({x, y}, P[0], P[1]) <= t;
}

} // namespace

TCSOrthLine::TCSOrthLine()
{
    InitKind(CS_ORTHLINE);
}

std::unique_ptr<TCSObject> TCSOrthLine::Clone() const
{
    return CloneAs<TCSOrthLine>();
}

void TCSOrthLine::FinalizePoints()
{
    if (Points.size() < 2) return;
    auto& P = Points;
    // The longer axis wins: a drag of (3, 1) from P0 becomes horizontal at P0's Y, and a tie
    // becomes vertical.
    if (std::fabs(P[1].X - P[0].X) > std::fabs(P[1].Y - P[0].Y))
        P[1].Y = P[0].Y;
    else
        P[1].X = P[0].X;
}

void TCSOrthLine::DefaultPoints()
{
    DefaultLinePoints(Points);
}

bool TCSOrthLine::ClickedOn(double x, double y, double t) const
{
    return LineHit(Points, x, y, t);
}

TCSLine::TCSLine()
{
    InitKind(CS_LINE);
}

std::unique_ptr<TCSObject> TCSLine::Clone() const
{
    return CloneAs<TCSLine>();
}

// Free lines keep both points exactly as placed.
void TCSLine::FinalizePoints() {}

void TCSLine::DefaultPoints()
{
    DefaultLinePoints(Points);
}

bool TCSLine::ClickedOn(double x, double y, double t) const
{
    return LineHit(Points, x, y, t);
}

TCSBox::TCSBox()
{
    InitKind(CS_BOX);
}

std::unique_ptr<TCSObject> TCSBox::Clone() const
{
    return CloneAs<TCSBox>();
}

void TCSBox::FinalizePoints()
{
    FinalizeRect();
}

void TCSBox::DefaultPoints()
{
    DefaultRectSize(0.125, 0.25, 0.125, 0.25);
}

void TCSBox::EditNode(int n, double x, double y)
{
    RectEditNode(n, x, y);
}

bool TCSBox::ClickedOn(double x, double y, double t) const
{
    // With fewer than four points there is no outline yet, so nothing is hit.
    if (Points.size() < 4) return false;
    if (FisFilled) return PointInRect(x, y);
    const TPointF p{x, y};
    // Each of the four edges is tested, wrapping from P3 back to P0, against tolerance t.
    for (size_t i = 0; i < 4; ++i)
        if (DistanceToSegment(p, Points[i], Points[(i + 1) % 4]) <= t) return true;
    return false;
}

} // namespace ff
