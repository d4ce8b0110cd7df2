// The designer's editing operations on the selected objects of the current page, the undo
// history and the sheet's own clipboard.
#include "model/ClassCSText.h"
#include "model/ClassCharSheet.h"
#include "support/Text.h"

#include <algorithm>

namespace ff {

namespace {

// Undo snapshots kept at most; once an eleventh is pushed, the oldest is dropped.
constexpr size_t kMaxUndo = 10;

// Predicate for std::stable_partition in SendSelectedToBack, putting selected objects first, at
// the bottom of the stack.
bool IsSelected(const std::unique_ptr<TCSObject>& o)
{
    return o->FSelected;
}

// A page as it is, for the undo history. Cloning alone would drop the members a clone does not
// take over (lock, list style, scaling mode, button state, selection), and undo would then
// silently unlock objects or reset their pick-list style.
std::unique_ptr<TCharacterSheetPage> SnapshotPage(const TCharacterSheetPage& page)
{
    auto p = std::make_unique<TCharacterSheetPage>();
    p->Name = page.Name;
    p->Print = page.Print;
    p->Expanded = page.Expanded;
    p->Objects.reserve(page.Objects.size());
    for (const auto& o : page.Objects) {
        // A null slot or a failed clone is skipped, so the snapshot can hold fewer objects than
        // the page.
        auto c = o ? o->Clone() : nullptr;
        if (!c) continue;
        // Only the members not flagged ofCopied are copied by hand; the clone has already taken
        // over the rest.
        for (const TObjectField& f : kObjectFields)
            if (!(f.Flags & ofCopied)) CopyObjectMember(*o, *c, f);
        p->Objects.push_back(std::move(c));
    }
    return p;
}

} // namespace

// Callers run this before a change, so the snapshot pushed here holds the pages as they were and
// Undo returns to that state. With SkipUndo set it only marks the sheet modified.
void TCharacterSheet::Modify()
{
    Modified = true;
    if (SkipUndo) return;
    TCSPageList snapshot;
    snapshot.reserve(Pages.size());
    for (const auto& p : Pages)
        snapshot.push_back(SnapshotPage(*p));
    UndoHistory.push_back(std::move(snapshot));
    if (UndoHistory.size() > kMaxUndo) UndoHistory.erase(UndoHistory.begin());
}

void TCharacterSheet::Undo()
{
    // SkipUndo blocks restoring as well as recording.
    if (SkipUndo || UndoHistory.empty()) return;
    ActiveEditingObject = nullptr; // its page is about to go
    SelectedNode = -1;
    // The snapshot's pages are moved in and the old pages freed, so any pointer into them, such as
    // ActiveEditingObject, must already be cleared.
    Pages = std::move(UndoHistory.back());
    UndoHistory.pop_back();
    // The restored objects are new, so every field index entry points at freed objects until the
    // index is rebuilt.
    FieldNamesChanged();
}

void TCharacterSheet::ClearUndo()
{
    UndoHistory.clear();
}

void TCharacterSheet::MoveSelected(double dx, double dy)
{
    if (TCharacterSheetPage* page = GetCurrentPage())
        for (auto& o : page->Objects)
            if (o->FSelected && !o->FLocked) o->Move(dx, dy);
}

void TCharacterSheet::SnapSelected()
{
    // Snapping needs snap on, a visible grid and a positive grid size; locked selected objects are
    // snapped as well.
    if (!(GridSnap && GridVisible && GridSize > 0)) return;
    if (TCharacterSheetPage* page = GetCurrentPage())
        for (auto& o : page->Objects)
            if (o->FSelected) o->SnapToGrid(GridSize);
}

void TCharacterSheet::DeleteSelected(TCSObjectList* pRemoved)
{
    TCharacterSheetPage* page = GetCurrentPage();
    if (!page) return;
    auto& objs = page->Objects;
    // The dragged object is cleared only when it is selected and lies on this page, since only
    // then is it about to be freed.
    if (ActiveEditingObject && ActiveEditingObject->FSelected &&
        std::any_of(objs.begin(), objs.end(),
                    [&](const auto& o) { return o.get() == ActiveEditingObject; })) {
        ActiveEditingObject = nullptr;
        SelectedNode = -1;
    }
    // Moving out leaves null slots behind; the remove_if below drops those together with any
    // selected objects still owned here.
    if (pRemoved)
        for (auto& o : objs)
            if (o->FSelected) pRemoved->push_back(std::move(o));
    objs.erase(std::remove_if(objs.begin(), objs.end(), [](const auto& o) { return !o || o->FSelected; }),
               objs.end());
    FieldNamesChanged();
}

void TCharacterSheet::BringSelectedToFront()
{
    if (TCharacterSheetPage* page = GetCurrentPage()) {
        // Unselected objects go first and selected ones to the end, the top; stable, so order
        // within each group is kept.
        std::stable_partition(page->Objects.begin(), page->Objects.end(),
                              [](const auto& o) { return !o->FSelected; });
        // Index entries record each object's page position, so any reorder marks the index stale.
        FieldNamesChanged();
    }
}

void TCharacterSheet::SendSelectedToBack()
{
    if (TCharacterSheetPage* page = GetCurrentPage()) {
        std::stable_partition(page->Objects.begin(), page->Objects.end(), IsSelected);
        FieldNamesChanged();
    }
}

void TCharacterSheet::MoveSelectedForward()
{
    TCharacterSheetPage* page = GetCurrentPage();
    if (!page) return;
    auto& objs = page->Objects;
    // Walks from the second-highest slot down so each selected object swaps with the one above it.
    // For example, [A, B*, C] becomes [A, C, B]; a selected top object stays.
    for (size_t i = objs.size() >= 2 ? objs.size() - 1 : 0; i-- > 0;)
        if (objs[i]->FSelected) std::swap(objs[i], objs[i + 1]);
    FieldNamesChanged();
}

void TCharacterSheet::MoveSelectedBack()
{
    TCharacterSheetPage* page = GetCurrentPage();
    if (!page) return;
    auto& objs = page->Objects;
    // Walks upward from slot 1, swapping each selected object with the one below it; a selected
    // bottom object stays.
    for (size_t i = 1; i < objs.size(); ++i)
        if (objs[i]->FSelected) std::swap(objs[i], objs[i - 1]);
    FieldNamesChanged();
}

void TCharacterSheet::AlignSelected(bool bHorizontal, bool bMin)
{
    TCharacterSheetPage* page = GetCurrentPage();
    if (!page) return;
    auto edge = [&](const TRectF& r) {
        if (bHorizontal) return bMin ? r.Left : r.Right;
        return bMin ? r.Top : r.Bottom;
    };
    // The starting value is the far page edge for a minimum and 0 for a maximum, so the first
    // selected object's edge replaces it whenever the object lies within the page.
    double t = bMin ? (bHorizontal ? Width : Height) : 0.0;
    for (auto& o : page->Objects)
        if (o->FSelected)
            t = bMin ? std::min(t, edge(o->BoundBox())) : std::max(t, edge(o->BoundBox()));
    for (auto& o : page->Objects) {
        if (!o->FSelected) continue;
        // Each object moves by the gap between its own edge and the target. For example, left
        // edges 1.0 and 1.5 both end at 1.0, the second moving by -0.5.
        double d = t - edge(o->BoundBox());
        if (bHorizontal)
            o->Move(d, 0);
        else
            o->Move(0, d);
    }
}

void TCharacterSheet::AlignSelectedLeft()
{
    AlignSelected(true, true);
}
void TCharacterSheet::AlignSelectedRight()
{
    AlignSelected(true, false);
}
void TCharacterSheet::AlignSelectedTop()
{
    AlignSelected(false, true);
}
void TCharacterSheet::AlignSelectedBottom()
{
    AlignSelected(false, false);
}

void TCharacterSheet::SpaceSelected(bool bVertical)
{
    TCharacterSheetPage* page = GetCurrentPage();
    if (!page) return;
    struct TItem
    {
        TCSObject* Object;
        double Lo, Hi;
    };
    std::vector<TItem> items;
    for (auto& o : page->Objects) {
        if (!o->FSelected) continue;
        TRectF r = o->BoundBox();
        items.push_back({o.get(), bVertical ? r.Top : r.Left, bVertical ? r.Bottom : r.Right});
    }
    // Fewer than three objects leave no inner gap to even out.
    if (items.size() < 3) return;
    // Stable, so objects with equal edges keep their stacking order.
    std::stable_sort(items.begin(), items.end(),
                     [](const TItem& a, const TItem& b) { return a.Lo < b.Lo; });
    double lo = items.front().Lo, hi = items.front().Hi, total = 0;
    for (const TItem& it : items) {
        lo = std::min(lo, it.Lo);
        hi = std::max(hi, it.Hi);
        total += it.Hi - it.Lo;
    }
    // The free space is split evenly between neighbours. For example, three 1-inch objects
    // spanning 0 to 5 give total 3 and gap (5-3)/2 = 1, so they start at 0, 2 and 4.
    const double gap = (hi - lo - total) / static_cast<double>(items.size() - 1);
    double pos = lo;
    for (const TItem& it : items) {
        double d = pos - it.Lo;
        if (bVertical)
            it.Object->Move(0, d);
        else
            it.Object->Move(d, 0);
        pos += (it.Hi - it.Lo) + gap;
    }
}

void TCharacterSheet::SpaceSelectedVert()
{
    SpaceSelected(true);
}
void TCharacterSheet::SpaceSelectedHorz()
{
    SpaceSelected(false);
}

void TCharacterSheet::CopySelectedToClipboard(bool bCut, TCSObjectList* pRemoved)
{
    ClearClipboard();
    TCharacterSheetPage* page = GetCurrentPage();
    if (!page) return;
    auto& objs = page->Objects;
    // Walks from the top down, so erasing slot i does not shift slots not yet visited; the
    // clipboard therefore lists the topmost copy first.
    for (size_t i = objs.size(); i-- > 0;) {
        if (!objs[i]->FSelected) continue;
        if (auto c = objs[i]->Clone()) Clipboard.push_back(std::move(c));
        if (bCut) {
            // A cut of the dragged object clears the pointer before its slot is erased.
            if (objs[i].get() == ActiveEditingObject) {
                ActiveEditingObject = nullptr;
                SelectedNode = -1;
            }
            if (pRemoved) pRemoved->push_back(std::move(objs[i]));
            objs.erase(objs.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    FieldNamesChanged();
}

void TCharacterSheet::Paste()
{
    TCharacterSheetPage* page = GetCurrentPage();
    if (!page) return;
    // Only the pasted copies end up selected.
    SelectAll(false);
    for (const auto& entry : Clipboard) {
        auto c = entry->Clone();
        if (!c) continue;
        c->FSelected = true;
        TCSObject* o = c.get();
        page->Objects.push_back(std::move(c));
        // Marks the index stale once the copy is on the page, so UniqueFieldName sees the copy and
        // its original together.
        FieldNamesChanged();
        if (!o->FFieldName.empty()) {
            o->FFieldName = UniqueFieldName(o->FFieldName);
            // The rename changes a name already indexed, so the index is marked stale again.
            FieldNamesChanged();
        }
    }
}

void TCharacterSheet::ClearClipboard()
{
    ClearList(Clipboard);
}

void TCharacterSheet::AddBulkLabels(const std::vector<std::string>& s, const std::string& FontName,
                                    double FontSize)
{
    TCharacterSheetPage* page = GetCurrentPage();
    if (!page) return;
    // Recorded before any label is added, so one Undo takes back the whole batch.
    Modify();
    double x = MarginSize, y = MarginSize;
    for (const std::string& sLine : s) {
        std::string sText = Trim(sLine);
        if (sText.empty()) continue;
        // Once a line would pass the bottom margin, labels continue in a new column 1 inch to the
        // right, starting at the top margin again.
        if (y > Height - MarginSize) {
            x += 1.0;
            y = MarginSize;
        }
        auto o = std::make_unique<TCSText>();
        o->AddPoint(x, y);
        // The first point places the label; the other three are added at the origin.
        o->AddPoint(0, 0);
        o->AddPoint(0, 0);
        o->AddPoint(0, 0);
        o->FText = sText;
        o->FFontName = FontName;
        o->FFontSize = FontSize;
        o->FSelected = true;
        page->Objects.push_back(std::move(o));
        // Line pitch is 1.5 times the font size in points, converted to inches. For example, 12 pt
        // gives 0.25 inch.
        y += FontSize * 1.5 / 72.0;
    }
    FieldNamesChanged();
}

void TCharacterSheet::ConfigureObjects(int nAttrib, const std::string& sVal, int nVal, double dVal,
                                       bool bVal)
{
    TCharacterSheetPage* page = GetCurrentPage();
    if (!page) return;
    // Visits the selected objects from the top down; an attribute code outside 1 to 18 changes
    // nothing.
    for (auto it = page->Objects.rbegin(); it != page->Objects.rend(); ++it) {
        TCSObject& o = **it;
        if (!o.FSelected) continue;
        switch (nAttrib) {
        case 1:
            o.FFontName = sVal;
            break;
        case 2:
            o.FFontSize = dVal;
            break;
        case 3:
            o.FFontBold = bVal;
            break;
        case 4:
            o.FFontUnderline = bVal;
            break;
        case 5:
            o.FFontItalic = bVal;
            break;
        case 6:
            o.FTextAlign = nVal;
            break;
        case 7:
            o.FLineColor = static_cast<TColor>(nVal);
            break;
        case 8:
            o.FFillColor = static_cast<TColor>(nVal);
            break;
        case 9:
            o.FisFilled = bVal;
            break;
        case 10:
            o.FisNumeric = bVal;
            break;
        case 11:
            o.FImageGrayscale = bVal;
            break;
        case 12:
            o.FList = sVal;
            break;
        case 13:
            o.FReadOnly = bVal;
            break;
        case 14:
            o.FVisible = bVal;
            break;
        case 15:
            // The line width arrives through the integer argument.
            o.FLineWidth = static_cast<double>(nVal);
            break;
        case 16:
            o.FSingleLine = bVal;
            break;
        case 17:
            o.FLocked = bVal;
            break;
        case 18:
            o.FListStyle = nVal;
            break;
        default:
            break;
        }
    }
}

void TCharacterSheet::ConfigBool(int nAttrib, bool bVal)
{
    // Each wrapper fills the arguments its attribute code does not read with neutral values.
    ConfigureObjects(nAttrib, "", 0, 0, bVal);
}
void TCharacterSheet::ConfigInt(int nAttrib, int nVal)
{
    ConfigureObjects(nAttrib, "", nVal, 0, false);
}
void TCharacterSheet::ConfigDouble(int nAttrib, double dVal)
{
    ConfigureObjects(nAttrib, "", 0, dVal, false);
}
void TCharacterSheet::ConfigStr(int nAttrib, const std::string& sVal)
{
    ConfigureObjects(nAttrib, sVal, 0, 0, false);
}

TRectF TCharacterSheet::GetGroupBounds(const std::vector<TCSObject*>& List)
{
    // Starts with an inverted rectangle, so the first point an object gives replaces each side;
    // with no objects or points the rectangle comes back as it started.
    TRectF r{100000, 100000, -10000, -10000};
    for (const TCSObject* o : List) {
        if (!o) continue;
        for (const TPointF& p : o->Points) {
            r.Left = std::min(r.Left, p.X);
            r.Top = std::min(r.Top, p.Y);
            r.Right = std::max(r.Right, p.X);
            r.Bottom = std::max(r.Bottom, p.Y);
        }
    }
    return r;
}

void TCharacterSheet::ClearList(TCSObjectList& s)
{
    // The list owns its objects, so clearing it frees them.
    s.clear();
}
void TCharacterSheet::ClearList(TCSPageList& s)
{
    s.clear();
}

} // namespace ff
