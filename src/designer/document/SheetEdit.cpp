/*
 * Records one edit of the character sheet and turns it into a QUndoCommand holding only what
 * changed. A TSheetEdit is made before the change: it snapshots the sheet's shape (pages and the
 * object pointers on each), optionally the settings, and captures the attributes of each object it
 * is told of. TSheetEditCommand::Make compares that snapshot with the sheet after the change,
 * keeping changed page and object lists, field swaps and swapped settings; removed pages and
 * objects stay owned by the step so undo can put the same objects back. mergeWith folds
 * attribute-only steps of one burst together.
 */
#include "designer/document/SheetEdit.h"

#include "persistence/ClassCSDataStore.h"

#include <algorithm>
#include <unordered_map>

namespace ff {

namespace {

bool SameStore(const TCSDataStore& a, const TCSDataStore& b)
{
    // Every member listed must match; a difference anywhere marks the lists as changed in
    // DiffersFrom.
    return a.DataStoreVersion == b.DataStoreVersion && a.DataStoreType == b.DataStoreType &&
           a.Name == b.Name && a.Cols == b.Cols && a.Rows == b.Rows && a.ColNames == b.ColNames &&
           a.cells == b.cells;
}

bool SameStores(const std::vector<std::unique_ptr<TCSDataStore>>& a,
                const std::vector<std::unique_ptr<TCSDataStore>>& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!a[i] != !b[i] || (a[i] && !SameStore(*a[i], *b[i]))) return false;
    return true;
}

// The script text belongs to the script editor, the included script is gathered on saving:
// neither is part of a settings step.
bool IsScriptText(const TSheetField& f)
{
    // Both members are skipped by DiffersFrom and SwapWith alike, so undoing a settings step never
    // overwrites the editor's script.
    return f.Member == TSheetFieldMember(&TCSSheetHeader::Script) ||
           f.Member == TSheetFieldMember(&TCSSheetHeader::IncludedScript);
}

unsigned HeaderFieldChange(const TSheetField& f)
{
    const TSheetFieldMember m = f.Member;
    // Data store files count as Lists; script files and event names as Scripts; every other header
    // row as Setup.
    if (m == TSheetFieldMember(&TCSSheetHeader::DataStoreFiles)) return TDocumentChange::Lists;
    if (m == TSheetFieldMember(&TCSSheetHeader::ExternalScriptFiles) ||
        m == TSheetFieldMember(&TCSSheetHeader::EventOnLoad) ||
        m == TSheetFieldMember(&TCSSheetHeader::EventOnUpdate) ||
        m == TSheetFieldMember(&TCSSheetHeader::EventOnPostUpdate) ||
        m == TSheetFieldMember(&TCSSheetHeader::EventOnSaveData))
        return TDocumentChange::Scripts;
    return TDocumentChange::Setup;
}

// The field tree shows names and kinds.
bool IsListedField(std::uint8_t nRow)
{
    const TObjectFieldMember m = kObjectFields[nRow].Member;
    // In Make, only a swap of one of these two rows sets the Fields flag.
    return m == TObjectFieldMember(&TCSObjectFields::FFieldName) ||
           m == TObjectFieldMember(&TCSObjectFields::FTypeID);
}

// The objects of both lists that change places between them: all but a longest run of them
// that keeps its order. Only where they lie can the picture of the page differ.
std::vector<const TCSObject*> Restacked(const std::vector<TCSObject*>& before,
                                        const std::vector<TCSObject*>& after)
{
    // Example: before A B C D, after B C D A gives seq 1 2 3 0; the longest ordered run is 1 2 3
    // (B C D), so only A is reported as moved.
    std::unordered_map<const TCSObject*, std::size_t> place;
    for (std::size_t i = 0; i < before.size(); ++i)
        place.emplace(before[i], i);
    std::vector<std::size_t> seq; // places before, in the order after
    std::vector<const TCSObject*> common;
    // Objects on only one side are added or removed; Make reports them itself, so only the common
    // ones are ranked here.
    for (const TCSObject* o : after)
        if (const auto it = place.find(o); it != place.end()) {
            seq.push_back(it->second);
            common.push_back(o);
        }
    // An order that is kept, including an empty seq, returns here, so ends is never empty when
    // ends.back() is read below.
    if (std::is_sorted(seq.begin(), seq.end())) return {};
    // Longest increasing run: ends[k] is the index in seq of the smallest end of a run of
    // length k + 1; prev links each element to the one before it in its run.
    std::vector<std::size_t> ends;
    std::vector<std::ptrdiff_t> prev(seq.size(), -1);
    for (std::size_t i = 0; i < seq.size(); ++i) {
        // Each object has one place before, so seq values are distinct and lower_bound yields the
        // strictly increasing run that seq[i] can extend.
        const auto k = std::lower_bound(ends.begin(), ends.end(), seq[i],
                                        [&](std::size_t e, std::size_t v) { return seq[e] < v; }) -
                       ends.begin();
        // Links to the end of the run of length k that this element extends.
        if (k > 0) prev[i] = std::ptrdiff_t(ends[std::size_t(k) - 1]);
        if (std::size_t(k) == ends.size())
            ends.push_back(i);
        else
            ends[std::size_t(k)] = i;
    }
    std::vector<bool> kept(seq.size(), false);
    // Following prev from the end of the longest run marks exactly the elements that keep their
    // order.
    for (std::ptrdiff_t i = std::ptrdiff_t(ends.back()); i >= 0; i = prev[std::size_t(i)])
        kept[std::size_t(i)] = true;
    std::vector<const TCSObject*> moved;
    for (std::size_t i = 0; i < seq.size(); ++i)
        if (!kept[i]) moved.push_back(common[i]);
    return moved;
}

// Moves every non-null owner into the pool keyed by its raw pointer and empties the source list;
// null entries are dropped.
template <class Map> void TakeInto(Map& pool, std::vector<typename Map::mapped_type>& from)
{
    for (auto& p : from)
        if (p) pool.emplace(p.get(), std::move(p));
    from.clear();
}

} // namespace

// ---- shape, settings, selection ----

TSheetShape TSheetShape::Of(const TCharacterSheet& cs)
{
    // The shape holds raw pointers only; the sheet keeps owning the pages and objects.
    TSheetShape s;
    s.CurrentPage = cs.CurrentPage;
    s.Pages.reserve(cs.Pages.size());
    s.Objects.reserve(cs.Pages.size());
    for (const auto& p : cs.Pages) {
        s.Pages.push_back({p.get(), p->Name, p->Print});
        std::vector<TCSObject*> objs;
        objs.reserve(p->Objects.size());
        for (const auto& o : p->Objects)
            objs.push_back(o.get());
        s.Objects.push_back(std::move(objs));
    }
    return s;
}

TSheetSettings::TSheetSettings() = default;
TSheetSettings::~TSheetSettings() = default;

std::unique_ptr<TSheetSettings> TSheetSettings::Of(const TCharacterSheet& cs)
{
    auto s = std::make_unique<TSheetSettings>();
    // Assigning the sheet to a TCSSheetHeader copies only the header part.
    s->Header = cs; // the header part
    s->ListNames = cs.ListNames;
    s->ListItems = cs.ListItems;
    for (const auto& ds : cs.DataStores)
        s->DataStores.push_back(ds ? std::make_unique<TCSDataStore>(*ds) : nullptr);
    return s;
}

unsigned TSheetSettings::DiffersFrom(const TCharacterSheet& cs) const
{
    unsigned n = 0;
    const TCSSheetHeader& h = cs;
    for (const TSheetField& f : kSheetHeaderFields) {
        if (IsScriptText(f)) continue;
        // Each differing header row adds its change kind; the result is zero when nothing differs.
        std::visit([&](auto pm) { n |= Header.*pm == h.*pm ? 0 : HeaderFieldChange(f); },
                   f.Member);
    }
    if (ListNames != cs.ListNames || ListItems != cs.ListItems ||
        !SameStores(DataStores, cs.DataStores))
        n |= TDocumentChange::Lists;
    return n;
}

void TSheetSettings::SwapWith(TCharacterSheet& cs)
{
    TCSSheetHeader& h = cs;
    for (const TSheetField& f : kSheetHeaderFields)
        if (!IsScriptText(f)) std::visit([&](auto pm) { std::swap(Header.*pm, h.*pm); }, f.Member);
    std::swap(ListNames, cs.ListNames);
    std::swap(ListItems, cs.ListItems);
    std::swap(DataStores, cs.DataStores);
}

std::vector<const TCSObject*> SelectedObjects(const TCharacterSheet& cs)
{
    std::vector<const TCSObject*> v;
    for (const auto& p : cs.Pages)
        for (const auto& o : p->Objects)
            if (o->FSelected) v.push_back(o.get());
    return v;
}

QString StepText(const QString& sTemplate, int nObjects)
{
    // Example: "Move %n" with 3 becomes "Move 3 objects", with 1 "Move 1 object"; a template
    // without %n is used as it is.
    if (!sTemplate.contains("%n")) return sTemplate;
    QString s = sTemplate;
    return s.replace("%n", nObjects == 1 ? QString("1 object") : QString("%1 objects").arg(nObjects));
}

// ---- the edit ----

TSheetEdit::TSheetEdit(TCharacterSheet& cs, unsigned nScope)
    : FSheet(cs), FBefore(TSheetShape::Of(cs)), FSelection(SelectedObjects(cs))
{
    // Only selected objects on the current page are captured; selection flags on other pages are
    // not looked at.
    if (nScope & esSelected)
        if (TCharacterSheetPage* page = cs.GetCurrentPage())
            for (const auto& o : page->Objects)
                if (o->FSelected) Touch(o.get());
    // Without esSettings no settings snapshot is taken, and settings changes of the edit make no
    // step.
    if (nScope & esSettings) FSettings = TSheetSettings::Of(cs);
}

TSheetEdit::~TSheetEdit() = default;

void TSheetEdit::Touch(TCSObject* o)
{
    // Null and already captured objects are ignored, so the capture stays the value from before
    // the gesture's first change.
    if (!o || !FCaptured.insert(o).second) return;
    FCaptures.emplace_back(o, CaptureObject(*o));
}

// ---- the step ----

std::unique_ptr<TSheetEditCommand> TSheetEditCommand::Make(TSheetEdit& e, const QString& sTemplate,
                                                           TAppliedHook onApplied, int nMergeId,
                                                           quint64 nBurst)
{
    TCharacterSheet& cs = e.FSheet;
    std::unique_ptr<TSheetEditCommand> c(new TSheetEditCommand(cs));
    const TSheetShape& before = e.FBefore;
    const TSheetShape after = TSheetShape::Of(cs);
    c->FCurrentBefore = before.CurrentPage;
    c->FCurrentAfter = after.CurrentPage;

    // When the page entries differ, both whole lists are kept so Apply can rebuild the page order
    // either way.
    if (before.Pages != after.Pages) {
        c->FPagesBefore = before.Pages;
        c->FPagesAfter = after.Pages;
        c->FChange.What |= TDocumentChange::PageList | TDocumentChange::Selection |
                           TDocumentChange::Fields;
    }
    std::unordered_map<const TCharacterSheetPage*, std::size_t> beforeIndex;
    for (std::size_t i = 0; i < before.Pages.size(); ++i)
        beforeIndex.emplace(before.Pages[i].Page, i);
    std::unordered_set<const TCSObject*> was, is; // on the pages whose objects changed
    std::vector<const TCSObject*> restacked;
    for (std::size_t j = 0; j < after.Pages.size(); ++j) {
        TCharacterSheetPage* page = after.Pages[j].Page;
        const auto it = beforeIndex.find(page);
        if (it == beforeIndex.end()) {
            // A page not in the snapshot brings its objects back with itself, so it gets no object
            // lists; it is only reported to the views.
            if (!after.Objects[j].empty()) c->FChange.AddPage(page); // a new page with objects
            continue;
        }
        const auto& objsBefore = before.Objects[it->second];
        const auto& objsAfter = after.Objects[j];
        // The same pointers in the same order: nothing structural happened on this page.
        if (objsBefore == objsAfter) continue;
        c->FListPages.push_back(page);
        c->FListsBefore.push_back(objsBefore);
        c->FListsAfter.push_back(objsAfter);
        was.insert(objsBefore.begin(), objsBefore.end());
        is.insert(objsAfter.begin(), objsAfter.end());
        const auto moved = Restacked(objsBefore, objsAfter);
        restacked.insert(restacked.end(), moved.begin(), moved.end());
        c->FChange.AddPage(page);
        c->FChange.What |= TDocumentChange::Selection | TDocumentChange::Fields;
    }
    std::unordered_set<const TCSObject*> counted;
    for (const TCSObject* o : was)
        if (!is.count(o)) counted.insert(o); // removed
    for (const TCSObject* o : is)
        if (!was.count(o)) counted.insert(o); // added
    // The objects whose look the structure changes; those whose attributes change are known
    // from the swaps, and are not kept twice.
    c->FChange.AddObjects(counted);
    c->FChange.AddObjects(restacked);
    c->FChange.ObjectsListed = true;
    // The edit's removed objects and pages are handed to the step, which keeps them alive for an
    // undo.
    c->FLimbo = std::move(e.Removed);
    c->FLimboPages = std::move(e.RemovedPages);

    if (!e.FCaptures.empty()) {
        // The page of each recorded object that is still on one.
        std::unordered_map<const TCSObject*, TCharacterSheetPage*> pageOf;
        for (std::size_t j = 0; j < after.Pages.size(); ++j)
            for (TCSObject* o : after.Objects[j])
                if (e.FCaptured.count(o)) pageOf.emplace(o, after.Pages[j].Page);
        for (auto& [o, fields] : e.FCaptures) {
            const auto it = pageOf.find(o);
            // A captured object on no page any more gets no swaps; its removal is recorded by the
            // object lists.
            if (it == pageOf.end()) continue; // taken out: the structure brings it back
            const std::size_t n = c->FSwaps.size();
            // DiffObject spends the capture, so FCaptures cannot be diffed a second time.
            DiffObject(*o, fields, it->second, c->FSwaps);
            if (c->FSwaps.size() != n) {
                c->FChange.AddPage(it->second);
                counted.insert(o);
            }
            for (std::size_t k = n; k < c->FSwaps.size(); ++k)
                if (IsListedField(c->FSwaps[k].Field)) c->FChange.What |= TDocumentChange::Fields;
        }
    }
    if (e.FSettings) {
        // Settings are kept only when something differs; otherwise the snapshot is dropped with
        // the edit.
        if (const unsigned n = e.FSettings->DiffersFrom(cs)) {
            c->FSettings = std::move(e.FSettings);
            c->FChange.What |= n;
        }
    }
    // No structural, attribute or settings difference: no step, and a switch of the current page
    // alone makes none either.
    if (c->FPagesBefore.empty() && c->FListPages.empty() && c->FSwaps.empty() && !c->FSettings)
        return nullptr;
    if (c->FCurrentBefore != c->FCurrentAfter) c->FChange.What |= TDocumentChange::CurrentPage;
    // Counts added, removed and attribute-changed objects; objects that were only restacked are
    // not counted.
    c->FObjectCount = static_cast<int>(counted.size());
    c->FMergeId = nMergeId;
    c->FBurst = nBurst;
    c->FOnApplied = std::move(onApplied);
    c->setText(StepText(sTemplate, c->FObjectCount));
    return c;
}

TSheetEditCommand::~TSheetEditCommand() = default;

TDocumentChange TSheetEditCommand::Change() const
{
    TDocumentChange c = FChange;
    std::vector<const TCSObject*> swapped;
    swapped.reserve(FSwaps.size());
    for (const TFieldSwap& s : FSwaps)
        if (swapped.empty() || swapped.back() != s.Object) swapped.push_back(s.Object);
    c.AddObjects(swapped);
    return c;
}

bool TSheetEditCommand::AttributesOnly() const
{
    // Steps that move, add or remove pages or objects, or change settings, are never merged.
    return FPagesBefore.empty() && FListPages.empty() && !FSettings;
}

void TSheetEditCommand::Apply(bool bUndo)
{
    const auto& pages = bUndo ? FPagesBefore : FPagesAfter;
    if (!pages.empty()) {
        std::unordered_map<TCharacterSheetPage*, std::unique_ptr<TCharacterSheetPage>> pool;
        // Every page, in the sheet or held by the step, goes into the pool; the target order is
        // rebuilt from it and the rest is held again.
        TakeInto(pool, FSheet.Pages);
        TakeInto(pool, FLimboPages);
        for (const TSheetShape::TPage& p : pages) {
            const auto it = pool.find(p.Page);
            if (it == pool.end()) continue;
            it->second->Name = p.Name;
            it->second->Print = p.Print;
            FSheet.Pages.push_back(std::move(it->second));
            pool.erase(it);
        }
        for (auto& [ptr, page] : pool)
            FLimboPages.push_back(std::move(page));
    }
    if (!FListPages.empty()) {
        const auto& lists = bUndo ? FListsBefore : FListsAfter;
        std::unordered_map<TCSObject*, std::unique_ptr<TCSObject>> pool;
        // Only pages whose object lists changed are emptied; objects on other pages stay in place.
        for (TCharacterSheetPage* page : FListPages)
            TakeInto(pool, page->Objects);
        TakeInto(pool, FLimbo);
        for (std::size_t k = 0; k < FListPages.size(); ++k)
            for (TCSObject* o : lists[k]) {
                const auto it = pool.find(o);
                if (it == pool.end()) continue;
                FListPages[k]->Objects.push_back(std::move(it->second));
                pool.erase(it);
            }
        for (auto& [ptr, o] : pool)
            FLimbo.push_back(std::move(o));
    }
    // Swaps run after the structure is restored, so each object is on its page again when its
    // value comes back.
    for (TFieldSwap& s : FSwaps)
        SwapField(s);
    if (FSettings) FSettings->SwapWith(FSheet);

    // The step shows on the page it was made on.
    TDocumentChange change = Change();
    const std::int32_t nOld = FSheet.CurrentPage;
    std::int32_t nPage = bUndo ? FCurrentBefore : FCurrentAfter;
    // The page is clamped to the last one; with no pages it becomes -1.
    if (nPage >= static_cast<std::int32_t>(FSheet.Pages.size()))
        nPage = static_cast<std::int32_t>(FSheet.Pages.size()) - 1;
    FSheet.CurrentPage = nPage;
    if (nOld != nPage) change.What |= TDocumentChange::CurrentPage;
    // Objects may have gone or been renamed; a node grabbed before is not there any more.
    FSheet.ActiveEditingObject = nullptr;
    // The editing object and node may belong to objects that are gone or changed, so both are let
    // go.
    FSheet.SelectedNode = -1;
    FSheet.FieldNamesChanged();
    // The hook receives the change, with CurrentPage added when the current page moved.
    if (FOnApplied) FOnApplied(change);
}

void TSheetEditCommand::undo()
{
    Apply(true);
    FApplied = false;
}

void TSheetEditCommand::redo()
{
    // While FApplied is set, the sheet already shows this step as the edit left it, so the redo
    // that QUndoStack::push calls at once does nothing.
    if (FApplied) return; // done by the edit itself (the push)
    Apply(false);
    FApplied = true;
}

bool TSheetEditCommand::mergeWith(const QUndoCommand* other)
{
    // QUndoStack deletes the other step after a successful merge: its values may be taken.
    auto* o = const_cast<TSheetEditCommand*>(dynamic_cast<const TSheetEditCommand*>(other));
    // Only attribute-only steps with the same merge id from the same burst are merged.
    if (!o || o->FMergeId != FMergeId || o->FBurst != FBurst || !AttributesOnly() ||
        !o->AttributesOnly())
        return false;
    // This step keeps its own earlier values; values of attributes it did not touch come from
    // the other, whose earlier value is this step's too.
    auto key = [](const TFieldSwap& s) { return std::pair(s.Object, s.Field); };
    struct THash
    {
        std::size_t operator()(const std::pair<TCSObject*, std::uint8_t>& k) const
        {
            // Mixes the object pointer with the row number so swaps of one object on different
            // rows get distinct keys.
            return std::hash<const void*>()(k.first) * 31 + k.second;
        }
    };
    std::unordered_set<std::pair<TCSObject*, std::uint8_t>, THash> have;
    for (const TFieldSwap& mine : FSwaps)
        have.insert(key(mine));
    for (TFieldSwap& s : o->FSwaps)
        if (!have.count(key(s))) FSwaps.push_back(std::move(s));
    FChange.Add(o->FChange);
    // The merged step ends where the later one ended.
    FCurrentAfter = o->FCurrentAfter;
    std::unordered_set<const TCSObject*> objs;
    for (const TFieldSwap& s : FSwaps)
        objs.insert(s.Object);
    // The larger count is kept, so the step text never names fewer objects than either step
    // touched.
    FObjectCount = std::max(FObjectCount, static_cast<int>(objs.size()));
    bool bIdle = true;
    for (const TFieldSwap& s : FSwaps)
        bIdle = bIdle && SwapIsIdle(s);
    // An obsolete step is removed from the stack by QUndoStack, so a burst that came back to its
    // start leaves no step.
    if (bIdle) setObsolete(true); // back where the burst began
    return true;
}

} // namespace ff
