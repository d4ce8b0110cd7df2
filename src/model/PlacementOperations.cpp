// Placement of the selected objects beyond the alignments of the editing operations: centres,
// equal sizes, and moving or scaling the selection to a typed bounding box.
#include "model/ClassCharSheet.h"

#include <algorithm>

namespace ff {

namespace {

std::vector<TCSObject*> SelectedOf(const TCharacterSheetPage* page)
{
    std::vector<TCSObject*> v;
    if (page)
        for (const auto& o : page->Objects)
            if (o->FSelected) v.push_back(o.get());
    return v;
}

TRectF UnionOf(const std::vector<TCSObject*>& objects)
{
    TRectF r = objects.front()->BoundBox();
    for (const TCSObject* o : objects) {
        const TRectF b = o->BoundBox();
        r.Left = std::min(r.Left, b.Left);
        r.Top = std::min(r.Top, b.Top);
        r.Right = std::max(r.Right, b.Right);
        r.Bottom = std::max(r.Bottom, b.Bottom);
    }
    return r;
}

// A label's size follows its text when it is drawn: only its anchor moves, the other points
// keep their offsets from it.
bool SizedByText(const TCSObject& o)
{
    return o.FTypeID == CS_LABEL;
}

// Maps every point of o from the span [from0, from0 + fromLen] onto [to0, to0 + toLen] on one
// axis. A pure move (equal lengths) adds the offset, so a move does not disturb the last bits
// of coordinates it does not need to change.
void MapAxis(TCSObject& o, bool bX, double from0, double fromLen, double to0, double toLen)
{
    if (o.Points.empty()) return;
    auto coord = [bX](TPointF& p) -> double& { return bX ? p.X : p.Y; };
    if (toLen == fromLen || fromLen <= 0 || SizedByText(o)) {
        double d = to0 - from0;
        if (SizedByText(o) && fromLen > 0 && toLen != fromLen) {
            const double c = coord(o.Points[0]);
            d = to0 + (c - from0) * (toLen / fromLen) - c;
        }
        if (d != 0) o.Move(bX ? d : 0, bX ? 0 : d);
        return;
    }
    for (TPointF& p : o.Points)
        coord(p) = to0 + (coord(p) - from0) * (toLen / fromLen);
}

// The selected objects' centres onto the centre line of their common bounds, on one axis.
void AlignCentres(const TCharacterSheetPage* page, bool bX)
{
    const std::vector<TCSObject*> sel = SelectedOf(page);
    if (sel.empty()) return;
    const TRectF all = UnionOf(sel);
    const double c = bX ? (all.Left + all.Right) / 2 : (all.Top + all.Bottom) / 2;
    for (TCSObject* o : sel) {
        const TRectF b = o->BoundBox();
        const double d = c - (bX ? (b.Left + b.Right) / 2 : (b.Top + b.Bottom) / 2);
        if (d != 0) o->Move(bX ? d : 0, bX ? 0 : d);
    }
}

// Every selected object of the page but `first` takes first's extent on one axis.
void SizeLike(const TCharacterSheetPage* page, const TCSObject* first, bool bX)
{
    if (!first) return;
    const TRectF ref = first->BoundBox();
    const double len = bX ? ref.Right - ref.Left : ref.Bottom - ref.Top;
    for (TCSObject* o : SelectedOf(page)) {
        if (o == first || SizedByText(*o)) continue;
        const TRectF b = o->BoundBox();
        const double lo = bX ? b.Left : b.Top, hi = bX ? b.Right : b.Bottom;
        if (hi > lo) MapAxis(*o, bX, lo, hi - lo, lo, len);
    }
}

} // namespace

void TCharacterSheet::AlignSelectedHorzCentres()
{
    AlignCentres(GetCurrentPage(), true);
}

void TCharacterSheet::AlignSelectedVertCentres()
{
    AlignCentres(GetCurrentPage(), false);
}

void TCharacterSheet::SizeSelectedSameWidth()
{
    SizeLike(GetCurrentPage(), GetFirstSelected(), true);
}

void TCharacterSheet::SizeSelectedSameHeight()
{
    SizeLike(GetCurrentPage(), GetFirstSelected(), false);
}

bool TCharacterSheet::SelectedBounds(TRectF& r) const
{
    const std::vector<TCSObject*> sel = SelectedOf(GetCurrentPage());
    if (sel.empty()) return false;
    r = UnionOf(sel);
    return true;
}

void TCharacterSheet::PlaceSelected(const TRectF& r)
{
    const std::vector<TCSObject*> sel = SelectedOf(GetCurrentPage());
    if (sel.empty()) return;
    const TRectF b = UnionOf(sel);
    for (TCSObject* o : sel) {
        MapAxis(*o, true, b.Left, b.Right - b.Left, r.Left, r.Right - r.Left);
        MapAxis(*o, false, b.Top, b.Bottom - b.Top, r.Top, r.Bottom - r.Top);
    }
}

} // namespace ff
