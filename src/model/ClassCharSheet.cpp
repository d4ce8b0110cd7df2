/*
 * Holds a sheet's pages of owned objects and the operations on them: page life cycle and ordering,
 * drawing-tool creation with grid snapping, selection and hit testing, named lists and data
 * stores, image insertion and unique names. Field lookup goes through a lazily built index sorted
 * by a case-insensitive name hash. Changes to pages or objects call FieldNamesChanged so the index
 * and the name binder's bindings are rebuilt. Lookups also compare page sizes and each entry's
 * pointer, so a missed call costs a rebuild rather than a wrong object. ActiveScriptSheet is the
 * sheet scripts work on.
 */
#include "model/ClassCharSheet.h"

#include "model/ClassCSButton.h"
#include "model/ClassCSCheckbox.h"
#include "model/ClassCSField.h"
#include "model/ClassCSImage.h"
#include "model/ClassCSShapes.h"
#include "model/ClassCSText.h"
#include "model/sources/SourceNames.h"
#include "persistence/ClassCSDataStore.h"
#include "scripting/host/ScriptHostFactory.h"
#include "scripting/host/ScriptRunner.h"
#include "support/Files.h"
#include "support/Numbers.h"
#include "support/Text.h"
#include "support/geometry/Geometry.h"
#include "support/imaging/ImageCodec.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ff {

// Read by the data store lookup function of field expressions; null when no sheet is active for
// scripts.
TCharacterSheet* ActiveScriptSheet = nullptr;

// ---- pages ----

std::unique_ptr<TCharacterSheetPage> TCharacterSheetPage::Clone() const
{
    // Null slots and objects whose kind returns a null clone are dropped, so the copy can hold
    // fewer objects than the original.
    auto p = std::make_unique<TCharacterSheetPage>();
    p->Name = Name;
    p->Print = Print;
    p->Objects.reserve(Objects.size());
    for (const auto& o : Objects)
        if (o)
            if (auto c = o->Clone()) p->Objects.push_back(std::move(c));
    return p;
}

void TCharacterSheetPage::Clear()
{
    // The page owns its objects, so they are destroyed here; the page does not notify the sheet,
    // whose index notices the changed size on the next lookup.
    Objects.clear();
}

// ---- life cycle ----

TCharacterSheet::TCharacterSheet() : FNameBinder(std::make_unique<TSheetNameBinder>(*this))
{
    // A new sheet starts with one empty page.
    Pages.push_back(std::make_unique<TCharacterSheetPage>());
}

TCharacterSheet::~TCharacterSheet()
{
    // Scripts reach the active sheet through the global pointer, so a destroyed sheet must not
    // remain there.
    if (ActiveScriptSheet == this) ActiveScriptSheet = nullptr;
    ActiveEditingObject = nullptr;
}

void TCharacterSheet::Clear()
{
    // The editing pointer refers into the pages about to be destroyed, so it is dropped first.
    // Clear leaves no pages at all.
    ActiveEditingObject = nullptr;
    SelectedNode = -1;
    ClearList(Pages);
    DataStores.clear();
    ListNames.clear();
    ListItems.clear();
    Modified = false;
    DataFile.clear();
    FileName.clear();
    AllowedOutsideFiles.clear();
    // The objects are gone, so the field index and the binder's bindings must be rebuilt before
    // the next lookup.
    FieldNamesChanged();
    // Nothing a script engine or worker kept reaches the next document.
    ScriptEngineState.reset();
    ScriptSession.reset();
}

void TCharacterSheet::NewDoc()
{
    // Clear leaves the sheet without pages; a page is added again below.
    Clear();
    // Snapshots of the previous document must not come back into this one.
    ClearUndo();
    FileName.clear();
    DataFile.clear();
    Name.clear();
    Author.clear();
    Description.clear();
    Revision = 0;
    // This restores the one-page start and makes it current; the changed page count marks the
    // field index stale on the next lookup.
    Pages.push_back(std::make_unique<TCharacterSheetPage>());
    CurrentPage = 0;
}

TCharacterSheetPage* TCharacterSheet::GetCurrentPage() const
{
    // Out of range, including the empty page list left by Clear, gives null; each current-page
    // operation checks for that.
    if (CurrentPage < 0 || CurrentPage >= static_cast<int>(Pages.size())) return nullptr;
    return Pages[static_cast<size_t>(CurrentPage)].get();
}

TCharacterSheetPage* TCharacterSheet::NewPage()
{
    Pages.push_back(std::make_unique<TCharacterSheetPage>());
    // A new page changes the shape of the pages, so the index is marked stale.
    FieldNamesChanged();
    return Pages.back().get();
}

void TCharacterSheet::DeletePage(int n, TCSPageList* pRemoved)
{
    const int nCount = static_cast<int>(Pages.size());
    // The last remaining page is never deleted, and an out-of-range n is ignored.
    if (nCount < 2 || n < 0 || n >= nCount) return;
    const auto& objs = Pages[static_cast<size_t>(n)]->Objects;
    // If the object being node-edited lives on this page, its pointer would dangle, so the editing
    // state is dropped.
    if (std::any_of(objs.begin(), objs.end(),
                    [&](const auto& o) { return o.get() == ActiveEditingObject; })) {
        ActiveEditingObject = nullptr;
        SelectedNode = -1;
    }
    // With pRemoved the page is moved to the caller instead of destroyed; erase then removes the
    // emptied slot.
    if (pRemoved) pRemoved->push_back(std::move(Pages[static_cast<size_t>(n)]));
    Pages.erase(Pages.begin() + n);
    // Clamped only past the end: with 3 pages, current 2, deleting page 2 makes page 1 current.
    // Deleting an earlier page leaves the index on the page that followed.
    if (CurrentPage > static_cast<int>(Pages.size()) - 1)
        CurrentPage = static_cast<int>(Pages.size()) - 1;
    FieldNamesChanged();
}

void TCharacterSheet::MoveCurrentPageUp()
{
    // Swaps with the previous page and follows it, so the same page stays current; on the first
    // page nothing happens.
    if (CurrentPage > 0 && CurrentPage < static_cast<int>(Pages.size())) {
        std::swap(Pages[static_cast<size_t>(CurrentPage)],
                  Pages[static_cast<size_t>(CurrentPage - 1)]);
        --CurrentPage;
        FieldNamesChanged();
    }
}

void TCharacterSheet::MoveCurrentPageBack()
{
    // Swaps with the next page and follows it; on the last page nothing happens.
    if (CurrentPage >= 0 && CurrentPage < static_cast<int>(Pages.size()) - 1) {
        std::swap(Pages[static_cast<size_t>(CurrentPage)],
                  Pages[static_cast<size_t>(CurrentPage + 1)]);
        ++CurrentPage;
        FieldNamesChanged();
    }
}

void TCharacterSheet::IteratePage(const TCSIteratePageFunc& f)
{
    TCharacterSheetPage* page = GetCurrentPage();
    // No current page or an empty callback does nothing.
    if (!page || !f) return;
    // By index: the callback may change the list.
    for (size_t i = 0; i < page->Objects.size(); ++i)
        if (page->Objects[i]) f(*page, *page->Objects[i], static_cast<int>(i));
}

std::vector<TCSObject*> TCharacterSheet::AllObjects() const
{
    std::vector<TCSObject*> list;
    // Counts first so the list is allocated once.
    size_t n = 0;
    for (const auto& p : Pages)
        n += p->Objects.size();
    list.reserve(n);
    // Pages in order, each page's objects from last to first, the order hit testing walks them;
    // null slots are skipped.
    for (const auto& p : Pages)
        for (auto it = p->Objects.rbegin(); it != p->Objects.rend(); ++it)
            if (*it) list.push_back(it->get());
    return list;
}

// ---- units ----

double TCharacterSheet::p2u(int p) const
{
    // Pixels to the user's unit: inches, or millimetres when SizeUnit is 1. With CS_DPI 96, 48 px
    // gives 0.5 in or 12.7 mm.
    double d = static_cast<double>(p) / CS_DPI;
    return SizeUnit == 1 ? d * 25.4 : d;
}

int TCharacterSheet::u2p(double d) const
{
    // The inverse of p2u, rounded half to even: with CS_DPI 96, 12.7 mm gives 48 px.
    double p = RoundHalfEven(SizeUnit == 1 ? d / 25.4 * CS_DPI : d * CS_DPI);
    // A typed size beyond the integer range would make the cast undefined.
    if (std::isnan(p)) return 0;
    // Out-of-range results clamp to the int limits, so 1e12 px gives the largest int.
    if (p >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (p <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(p);
}

double TCharacterSheet::SnapCoord(double n) const
{
    // SnapValue itself returns n unchanged for a grid size that is not positive and finite.
    return GridSnap ? SnapValue(n, GridSize) : n;
}

// ---- drawing-tool state ----

void TCharacterSheet::NewActiveDrawingObject(TCSDrawTool dt)
{
    // An unknown tool leaves no drawing object, so the point and add calls below then do nothing.
    const TObjectKind* k = FindObjectKindOfTool(dt);
    ActiveDrawingObject = k ? k->Create() : nullptr;
}

void TCharacterSheet::AddActiveDrawingPoint(int x, int y)
{
    // Pixels become inches before snapping: with CS_DPI 96, (48, 96) becomes (0.5, 1.0).
    AddActiveDrawingPointAt({static_cast<double>(x) / CS_DPI, static_cast<double>(y) / CS_DPI});
}

void TCharacterSheet::SetActiveDrawingPoint(int n, int x, int y)
{
    SetActiveDrawingPointAt(n, {static_cast<double>(x) / CS_DPI, static_cast<double>(y) / CS_DPI});
}

void TCharacterSheet::AddActiveDrawingPointAt(TPointF p)
{
    // Each coordinate snaps to the grid on its own.
    if (ActiveDrawingObject) ActiveDrawingObject->AddPoint(SnapCoord(p.X), SnapCoord(p.Y));
}

void TCharacterSheet::SetActiveDrawingPointAt(int n, TPointF p)
{
    if (ActiveDrawingObject) ActiveDrawingObject->SetPoint(n, SnapCoord(p.X), SnapCoord(p.Y));
}

void TCharacterSheet::AddToPage()
{
    // Modify runs first, whether or not anything is added.
    Modify();
    TCharacterSheetPage* page = GetCurrentPage();
    if (ActiveDrawingObject && page) {
        // Ownership passes to the page, leaving ActiveDrawingObject null until the next
        // NewActiveDrawingObject.
        page->Objects.push_back(std::move(ActiveDrawingObject));
        FieldNamesChanged();
    }
}

// ---- selection and hit testing ----

bool TCharacterSheet::SelectObjects(double x, double y, double d, bool bAccum)
{
    TCharacterSheetPage* page = GetCurrentPage();
    if (!page) return false;
    auto& objs = page->Objects;
    // Walks from the last object to the first, so the last-added object under the point wins.
    for (auto it = objs.rbegin(); it != objs.rend(); ++it) {
        if (!(*it)->ClickedOn(x, y, d)) continue;
        // Clicking an unselected object without accumulation replaces the selection; clicking an
        // already selected one keeps the whole selection.
        if (!(*it)->FSelected && !bAccum) SelectAll(false);
        (*it)->FSelected = true;
        return true;
    }
    // A miss without accumulation clears the selection; with accumulation the selection stays.
    if (!bAccum) SelectAll(false);
    return false;
}

void TCharacterSheet::SelectInRect(double x1, double y1, double x2, double y2)
{
    TCharacterSheetPage* page = GetCurrentPage();
    if (!page) return;
    const TRectF r{x1, y1, x2, y2};
    // Every object's flag is overwritten: objects overlapping the rectangle are selected and all
    // others deselected, whatever their earlier state.
    for (auto& o : page->Objects)
        o->FSelected = RectOverlapsPolygon(r, o->Points);
}

void TCharacterSheet::SelectAll(bool b)
{
    if (TCharacterSheetPage* page = GetCurrentPage())
        for (auto& o : page->Objects)
            o->FSelected = b;
}

void TCharacterSheet::SelectAllGlobal(bool b)
{
    // Covers every page, unlike SelectAll, which touches only the current page.
    for (auto& p : Pages)
        for (auto& o : p->Objects)
            o->FSelected = b;
}

void TCharacterSheet::InvertSelection()
{
    if (TCharacterSheetPage* page = GetCurrentPage())
        for (auto& o : page->Objects)
            o->FSelected = !o->FSelected;
}

void TCharacterSheet::SelectByName(const std::string& sFieldName)
{
    // Exact, case-sensitive comparison; it only adds to the selection and never clears it.
    if (TCharacterSheetPage* page = GetCurrentPage())
        for (auto& o : page->Objects)
            if (o->FFieldName == sFieldName) o->FSelected = true;
}

TCSObject* TCharacterSheet::GetFirstSelected() const
{
    // First in list order, which is the opposite of the order hit testing uses.
    if (TCharacterSheetPage* page = GetCurrentPage())
        for (auto& o : page->Objects)
            if (o->FSelected) return o.get();
    return nullptr;
}

TCSObject* TCharacterSheet::HoverSelect(double x, double y, double d) const
{
    TCharacterSheetPage* page = GetCurrentPage();
    if (!page) return nullptr;
    for (auto it = page->Objects.rbegin(); it != page->Objects.rend(); ++it) {
        TCSObject* o = it->get();
        // Edit fields that can't be typed into (a field source, hidden or read-only) are passed
        // over so an object beneath can be found; other kinds are hit-tested as they are.
        if (o->FTypeID == CS_EDIT && !o->isEditable()) continue;
        if (o->ClickedOn(x, y, d)) return o;
    }
    return nullptr;
}

int TCharacterSheet::SelectNode(double x, double y, double d)
{
    // Cleared first, so a miss leaves no object being node-edited.
    ActiveEditingObject = nullptr;
    SelectedNode = -1;
    TCharacterSheetPage* page = GetCurrentPage();
    if (!page) return -1;
    for (auto it = page->Objects.rbegin(); it != page->Objects.rend(); ++it) {
        // Only selected objects offer nodes; when several overlap, the last one on the page wins.
        if (!(*it)->FSelected) continue;
        int n = (*it)->SelectNode(x, y, d);
        if (n >= 0) {
            ActiveEditingObject = it->get();
            SelectedNode = n;
            return n;
        }
    }
    return -1;
}

TCSObject* TCharacterSheet::TabField(const TCSObject* o, bool bForward) const
{
    TCharacterSheetPage* page = GetCurrentPage();
    if (!page) return nullptr;
    const auto& objs = page->Objects;
    const int nCount = static_cast<int>(objs.size());
    // p stays -1 when o is null or not on the current page: forward then starts at the first
    // object, and backward goes straight to the wrap from the end.
    int p = -1;
    for (int i = 0; i < nCount; ++i)
        if (objs[static_cast<size_t>(i)].get() == o) {
            p = i;
            break;
        }
    auto at = [&](int i) { return objs[static_cast<size_t>(i)].get(); };
    if (bForward) {
        // Forward searches after o and then wraps from the start, which can return o itself when
        // it is the only editable field.
        for (int i = p + 1; i < nCount; ++i)
            if (at(i)->isEditable()) return at(i);
        for (int i = 0; i < nCount; ++i)
            if (at(i)->isEditable()) return at(i);
    } else {
        // Backward tests the type only, as the viewer always has.
        for (int i = p - 1; i >= 0; --i)
            if (at(i)->FTypeID == CS_EDIT) return at(i);
        // Wraps from the last object.
        for (int i = nCount - 1; i >= 0; --i)
            if (at(i)->FTypeID == CS_EDIT) return at(i);
    }
    return nullptr;
}

// ---- field lookup ----

namespace {

// A hash that agrees with SameText: equal names ignoring case hash alike.
std::uint64_t NameHash(std::string_view s)
{
    std::string sUpper;
    // Names containing a byte at or above 0x80 are uppercased through UpperCase first, so case
    // folding beyond ASCII matches the comparison; pure ASCII names skip the copy.
    if (std::any_of(s.begin(), s.end(),
                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        sUpper = UpperCase(s);
        s = sUpper;
    }
    std::uint64_t h = 14695981039346656037ull;
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        // ASCII lowercase letters fold byte by byte, so "hp" and "HP" hash alike.
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
        h = (h ^ c) * 1099511628211ull;
    }
    return h;
}

} // namespace

void TCharacterSheet::FieldNamesChanged() const
{
    // Only marks the index stale; the rebuild waits for the next lookup.
    FFieldIndexBuilt = false;
    FNameBinder->InvalidateBindings();
}

void TCharacterSheet::RebuildFieldIndex() const
{
    // Whatever made the index stale may have changed what a bound name reads.
    FNameBinder->InvalidateBindings();
    FFieldIndex.clear();
    std::int32_t nSeq = 0;
    for (size_t p = 0; p < Pages.size(); ++p) {
        const auto& objs = Pages[p]->Objects;
        // Each page is read from last object to first, and Seq numbers that reading order. Among
        // equal hashes, earlier pages come first and, within a page, later objects come first.
        for (size_t i = objs.size(); i-- > 0;)
            if (objs[i])
                FFieldIndex.push_back({NameHash(objs[i]->FFieldName), nSeq++, objs[i].get(),
                                       static_cast<std::int32_t>(p), static_cast<std::int32_t>(i)});
    }
    // Sorted by hash, then Seq, so a lookup binary-searches the hash and meets same-hash entries
    // in reading order.
    std::sort(FFieldIndex.begin(), FFieldIndex.end(), [](const auto& a, const auto& b) {
        return a.Hash != b.Hash ? a.Hash < b.Hash : a.Seq < b.Seq;
    });
    // Records the object count of each page at build time; FieldIndexShapeChanged compares it to
    // catch additions and removals made without FieldNamesChanged.
    FFieldIndexShape.clear();
    for (const auto& p : Pages)
        FFieldIndexShape.push_back(p->Objects.size());
    FFieldIndexBuilt = true;
}

bool TCharacterSheet::FieldIndexShapeChanged() const
{
    // A page added or removed changes the count.
    if (FFieldIndexShape.size() != Pages.size()) return true;
    for (size_t i = 0; i < Pages.size(); ++i)
        if (Pages[i]->Objects.size() != FFieldIndexShape[i]) return true;
    return false;
}

bool TCharacterSheet::EntryValid(const TFieldIndexEntry& e) const
{
    // Compare positions and pointers before touching the object: it may be gone.
    if (e.Page < 0 || static_cast<size_t>(e.Page) >= Pages.size()) return false;
    const auto& objs = Pages[static_cast<size_t>(e.Page)]->Objects;
    if (e.Index < 0 || static_cast<size_t>(e.Index) >= objs.size()) return false;
    // A slot now holding another object fails the pointer check.
    if (objs[static_cast<size_t>(e.Index)].get() != e.Object) return false;
    // A renamed object no longer carries the hash it was indexed under.
    return NameHash(e.Object->FFieldName) == e.Hash;
}

template <class Pred>
const TCharacterSheet::TFieldIndexEntry* TCharacterSheet::FindIndexed(std::string_view sField,
                                                                      Pred pred) const
{
    const std::uint64_t h = NameHash(sField);
    // At most two passes: a stale entry in the first pass marks the index unbuilt, and the second
    // pass rebuilds and searches again; a stale entry in the second pass ends in null.
    for (int nAttempt = 0; nAttempt < 2; ++nAttempt) {
        if (!FFieldIndexBuilt || FieldIndexShapeChanged()) RebuildFieldIndex();
        auto it =
            std::lower_bound(FFieldIndex.begin(), FFieldIndex.end(), h,
                             [](const TFieldIndexEntry& e, std::uint64_t v) { return e.Hash < v; });
        bool bStale = false;
        // Every entry with the hash is checked, because different names can share a hash; pred
        // decides the real match.
        for (; it != FFieldIndex.end() && it->Hash == h; ++it) {
            if (!EntryValid(*it)) {
                bStale = true;
                break;
            }
            if (pred(*it)) return &*it;
        }
        // No stale entry among the candidates means the name is truly absent.
        if (!bStale) return nullptr;
        FFieldIndexBuilt = false;
    }
    return nullptr;
}

TCSObject* TCharacterSheet::GetField(std::string_view sField) const
{
    // Case-insensitive, so "Str" finds a field named "STR"; among duplicates the first in index
    // order wins.
    auto e = FindIndexed(
        sField, [&](const TFieldIndexEntry& e) { return SameText(e.Object->FFieldName, sField); });
    return e ? e->Object : nullptr;
}

TCSObject* TCharacterSheet::GetFieldOfType(std::string_view sField, int nTypeID) const
{
    // CS_ANYTYPE skips the type check.
    if (nTypeID == CS_ANYTYPE) return GetField(sField);
    auto e = FindIndexed(sField, [&](const TFieldIndexEntry& e) {
        return e.Object->FTypeID == nTypeID && SameText(e.Object->FFieldName, sField);
    });
    return e ? e->Object : nullptr;
}

int TCharacterSheet::GetFieldPage(std::string_view sField) const
{
    // Entries run in page order, so the first exact match is on the first page that has one.
    auto e = FindIndexed(sField,
                         [&](const TFieldIndexEntry& e) { return e.Object->FFieldName == sField; });
    // Unlike GetField this match is case-sensitive, so a name differing only in case gives -1.
    return e ? e->Page : -1;
}

TCharacterSheetPage* TCharacterSheet::GetObjectPage(const TCSObject* o) const
{
    // A linear scan by pointer; null, or an object on no page, gives null.
    if (!o) return nullptr;
    for (const auto& p : Pages)
        for (const auto& obj : p->Objects)
            if (obj.get() == o) return p.get();
    return nullptr;
}

void TCharacterSheet::SetField(std::string_view sField, const std::string& sVal)
{
    // Only the first case-insensitive match is set; an unknown name does nothing.
    if (TCSObject* o = GetField(sField)) o->FText = sVal;
}

std::string TCharacterSheet::GatherNotes() const
{
    std::string s;
    // Every object's text in AllObjects order, each followed by CR LF, empty texts included.
    for (TCSObject* o : AllObjects()) {
        s += o->FText;
        s += "\r\n";
    }
    return s;
}

// ---- lists ----

int TCharacterSheet::FindList(std::string_view s) const
{
    // Case-insensitive, and AddList keeps names unique that way, so at most one index matches.
    for (size_t i = 0; i < ListNames.size(); ++i)
        if (SameText(ListNames[i], s)) return static_cast<int>(i);
    return -1;
}

void TCharacterSheet::AddList(const std::string& s)
{
    if (FindList(s) >= 0) return;
    ListNames.push_back(s);
    // ListItems is kept as long as ListNames; a new list starts with empty items.
    ListItems.resize(ListNames.size());
}

std::string TCharacterSheet::GetList(std::string_view s) const
{
    int i = FindList(s);
    // A list shadows a data store of the same name; the store's keys serve only when no list
    // matches.
    if (i >= 0)
        return static_cast<size_t>(i) < ListItems.size() ? ListItems[static_cast<size_t>(i)] : "";
    if (const TCSDataStore* ds = GetDataStore(s)) return ds->GetKeys();
    return {};
}

void TCharacterSheet::SetList(const std::string& s, const std::string& t)
{
    AddList(s);
    ListItems.resize(ListNames.size());
    // AddList has just ensured the name, so FindList finds it; an existing list keeps the spelling
    // it was first added with and only its items are replaced.
    ListItems[static_cast<size_t>(FindList(s))] = t;
}

void TCharacterSheet::DeleteList(std::string_view s)
{
    int i = FindList(s);
    if (i < 0) return;
    ListNames.erase(ListNames.begin() + i);
    // The items entry is erased only when there is one at that index.
    if (static_cast<size_t>(i) < ListItems.size()) ListItems.erase(ListItems.begin() + i);
}

TCSDataStore* TCharacterSheet::GetDataStore(std::string_view sName) const
{
    // The first store whose name matches ignoring case; null slots are skipped.
    for (const auto& ds : DataStores)
        if (ds && SameText(ds->Name, sName)) return ds.get();
    return nullptr;
}

// ---- images ----

TCSObject* TCharacterSheet::InsertImage(TMemoryStream& s)
{
    TCharacterSheetPage* page = GetCurrentPage();
    if (!page) return nullptr;
    auto o = std::make_unique<TCSImage>();
    o->Image = std::make_unique<TMemoryStream>(s.Bytes());
    int w = 0, h = 0;
    // w and h start at 0 and are read from the image data; the rectangle is that pixel size at
    // CS_DPI, so a 192 x 96 image at 96 spans 2 x 1 inch.
    GetBitmapSizeFromStream(*o->Image, w, h);
    const double dw = static_cast<double>(w) / CS_DPI, dh = static_cast<double>(h) / CS_DPI;
    // Placed at the page origin with P0 top-left and P2 opposite, P1 at (0, h) and P3 at (w, 0),
    // the corner order FinalizeRect keeps.
    o->AddPoint(0, 0);
    o->AddPoint(0, dh);
    o->AddPoint(dw, dh);
    o->AddPoint(dw, 0);
    page->Objects.push_back(std::move(o));
    // A new object changes the page's shape, so the index is marked stale.
    FieldNamesChanged();
    return page->Objects.back().get();
}

TCSObject* TCharacterSheet::InsertImage(const std::string& sFile)
{
    // No current page or a missing file gives null before any reading; an unreadable file also
    // gives null.
    if (!GetCurrentPage() || !FileExists(sFile)) return nullptr;
    auto bytes = ReadFileBytes(sFile);
    if (!bytes) return nullptr;
    TMemoryStream s(std::move(*bytes));
    return InsertImage(s);
}

void TCharacterSheet::SetImage(TCSObject* o, TMemoryStream& s)
{
    // Replaces any earlier image; a null object is ignored.
    if (o) o->Image = std::make_unique<TMemoryStream>(s.Bytes());
}

void TCharacterSheet::SetImage(TCSObject* o, const std::string& sFile)
{
    if (!o || !FileExists(sFile)) return;
    if (auto bytes = ReadFileBytes(sFile)) {
        TMemoryStream s(std::move(*bytes));
        SetImage(o, s);
    }
}

// ---- names ----

std::string TCharacterSheet::UniqueFieldName(const std::string& s) const
{
    std::string sStem;
    if (s.empty()) {
        // An empty name gives candidates field1, field2 and so on.
        sStem = "field";
    } else {
        // Trailing digits are stripped to find the stem: "hp12" gives hp1, hp2 and so on. An
        // all-digit name such as "12" keeps itself as the stem, giving "121".
        size_t n = s.size();
        while (n > 0 && s[n - 1] >= '0' && s[n - 1] <= '9')
            --n;
        sStem = n == 0 ? s : s.substr(0, n);
    }
    for (unsigned long long n = 1;; ++n) {
        std::string sName = sStem + std::to_string(n);
        // Lookup ignores case, so an existing "HP1" also blocks "hp1".
        if (!GetField(sName)) return sName;
    }
}

} // namespace ff
