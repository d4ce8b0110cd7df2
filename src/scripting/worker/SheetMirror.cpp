/*
 * Keeps a TCharacterSheet in step across the process boundary by sending only what changed.
 * TSheetMirror records what the other side last saw: the header, the lists, the data stores'
 * shapes, each page's name, print flag and object count, the object pointers in AllObjects order,
 * and a shadow copy of each object's table members. WriteChanges compares the sheet with that
 * record. It sends the whole sheet (kind 1) when the objects or pages differ in identity, count or
 * order, and otherwise a partial message (kind 0) with flags for header, lists, stores and print
 * flags, plus each changed object's position and a mask of changed rows. ReadChanges applies
 * either kind and updates the same record, so both sides' mirrors must see the same sequence of
 * messages; a failure resets the mirror, and only a whole sheet is taken after that.
 */
#include "scripting/worker/SheetMirror.h"

#include "model/ClassCharSheet.h"
#include "model/ObjectFieldTable.h"
#include "model/ObjectKinds.h"
#include "persistence/ClassCSDataStore.h"
#include "scripting/worker/WireFormat.h"

#include <type_traits>

namespace ff {

namespace {

constexpr std::size_t kRows = std::size(kObjectFields);
static_assert(kRows <= 64, "a change mask has one bit per row of the object field table");

// Sizes of the smallest encodings, for checking counts against the bytes left.
constexpr std::size_t kMinObjectBytes = 4 + 8;
constexpr std::size_t kMinStringBytes = 4;

// Rows whose Member is monostate have no member to copy or compare, so they are skipped and their
// mask bits stay 0.
template <class F> void ForEachMemberRow(F&& f)
{
    for (std::size_t i = 0; i < kRows; ++i)
        if (!std::holds_alternative<std::monostate>(kObjectFields[i].Member)) f(i, kObjectFields[i]);
}

// Compares one table member of two objects. Streams compare by presence, then by pointer or bytes;
// doubles and point lists compare bit for bit; every other type uses ==.
bool SameMember(const TCSObject& a, const TCSObject& b, const TObjectField& f)
{
    return std::visit(
        [&](auto pm) -> bool {
            using P = decltype(pm);
            if constexpr (std::is_same_v<P, std::monostate>) {
                return true;
            } else {
                using T = typename detail::TMemberValue<P>::type;
                if constexpr (std::is_same_v<T, std::unique_ptr<TMemoryStream>>) {
                    const auto& x = a.*pm;
                    const auto& y = b.*pm;
                    // Two empty streams are equal; an empty stream and a present one differ.
                    if (!x || !y) return !x && !y;
                    return x.get() == y.get() || x->Bytes() == y->Bytes();
                } else if constexpr (std::is_same_v<T, double>) {
                    // Bit for bit, so that a NaN that stays a NaN is no change.
                    return std::bit_cast<std::uint64_t>(a.*pm) == std::bit_cast<std::uint64_t>(b.*pm);
                } else if constexpr (std::is_same_v<T, std::vector<TPointF>>) {
                    const auto& x = a.*pm;
                    const auto& y = b.*pm;
                    // Points compare bit for bit, as the doubles do: a NaN compared with itself
                    // counts as unchanged, while 0.0 and -0.0 count as different.
                    if (x.size() != y.size()) return false;
                    for (std::size_t i = 0; i < x.size(); ++i)
                        if (std::bit_cast<std::uint64_t>(x[i].X) != std::bit_cast<std::uint64_t>(y[i].X) ||
                            std::bit_cast<std::uint64_t>(x[i].Y) != std::bit_cast<std::uint64_t>(y[i].Y))
                            return false;
                    return true;
                } else {
                    return a.*pm == b.*pm;
                }
            }
        },
        f.Member);
}

// Writes one member in the encoding ReadMember expects for its type: a stream as a presence flag
// and then its bytes, and a point list as a count and then each point's X and Y.
void WriteMember(TWireWriter& w, const TCSObject& o, const TObjectField& f)
{
    std::visit(
        [&](auto pm) {
            using P = decltype(pm);
            if constexpr (!std::is_same_v<P, std::monostate>) {
                using T = typename detail::TMemberValue<P>::type;
                const T& v = o.*pm;
                if constexpr (std::is_same_v<T, std::int32_t>)
                    w.I32(v);
                else if constexpr (std::is_same_v<T, TColor>)
                    w.U32(static_cast<std::uint32_t>(v));
                else if constexpr (std::is_same_v<T, bool>)
                    w.Bool(v);
                else if constexpr (std::is_same_v<T, double>)
                    w.F64(v);
                else if constexpr (std::is_same_v<T, std::string>)
                    w.Str(v);
                else if constexpr (std::is_same_v<T, std::unique_ptr<TMemoryStream>>) {
                    w.Bool(v != nullptr);
                    if (v) w.Str(v->Bytes());
                } else if constexpr (std::is_same_v<T, std::vector<TPointF>>) {
                    w.U32(static_cast<std::uint32_t>(v.size()));
                    for (const TPointF& p : v) {
                        w.F64(p.X);
                        w.F64(p.Y);
                    }
                }
            }
        },
        f.Member);
}

// Reads a member into o. The source goes through SetFieldSource, so that a native source is
// compiled as it is wherever it is set; a renaming is reported for the field index.
void ReadMember(TWireReader& r, TCSObject& o, const TObjectField& f, bool& bRenamed)
{
    std::visit(
        [&](auto pm) {
            using P = decltype(pm);
            if constexpr (!std::is_same_v<P, std::monostate>) {
                using T = typename detail::TMemberValue<P>::type;
                T& v = o.*pm;
                if constexpr (std::is_same_v<T, std::int32_t>)
                    v = r.I32();
                else if constexpr (std::is_same_v<T, TColor>)
                    v = static_cast<TColor>(r.U32());
                else if constexpr (std::is_same_v<T, bool>)
                    v = r.Bool();
                else if constexpr (std::is_same_v<T, double>)
                    v = r.F64();
                else if constexpr (std::is_same_v<T, std::string>) {
                    std::string s = r.Str();
                    if (r.Failed()) return;
                    // An equal source is skipped, so it is not set again.
                    if (pm == &TCSObjectFields::FFieldSource) {
                        if (s != o.FFieldSource) o.SetFieldSource(s);
                    } else {
                        // Only a name that really differs counts as a renaming.
                        if (pm == &TCSObjectFields::FFieldName && s != v) bRenamed = true;
                        v = std::move(s);
                    }
                } else if constexpr (std::is_same_v<T, std::unique_ptr<TMemoryStream>>) {
                    if (!r.Bool()) {
                        v.reset();
                        return;
                    }
                    std::string s = r.Str();
                    if (!r.Failed()) v = std::make_unique<TMemoryStream>(std::move(s));
                } else if constexpr (std::is_same_v<T, std::vector<TPointF>>) {
                    std::uint32_t n = 0;
                    // Each point takes 16 bytes on the wire, two doubles.
                    if (!r.Count(n, 16)) return;
                    std::vector<TPointF> pts(n);
                    for (TPointF& p : pts) {
                        p.X = r.F64();
                        p.Y = r.F64();
                    }
                    // The member is replaced only when the whole list was read; on failure the old
                    // points stay.
                    if (!r.Failed()) v = std::move(pts);
                }
            }
        },
        f.Member);
}

// A fresh TCSObject holding only the table's members of o. It serves as the last state of o that
// was sent or received.
std::unique_ptr<TCSObject> ShadowOf(const TCSObject& o)
{
    auto s = std::make_unique<TCSObject>();
    ForEachMemberRow([&](std::size_t, const TObjectField& f) { CopyObjectMember(o, *s, f); });
    return s;
}

// Header fields go out in kSheetHeaderFields order, and any type that is not int32, bool or double
// is written as a string. DesignMode and DebugMode follow, outside the table.
void WriteHeader(TWireWriter& w, const TCharacterSheet& sh)
{
    for (const TSheetField& f : kSheetHeaderFields)
        std::visit(
            [&](auto pm) {
                using T = std::decay_t<decltype(sh.*pm)>;
                if constexpr (std::is_same_v<T, std::int32_t>)
                    w.I32(sh.*pm);
                else if constexpr (std::is_same_v<T, bool>)
                    w.Bool(sh.*pm);
                else if constexpr (std::is_same_v<T, double>)
                    w.F64(sh.*pm);
                else
                    w.Str(sh.*pm);
            },
            f.Member);
    w.Bool(sh.DesignMode);
    w.Bool(sh.DebugMode);
}

void ReadHeader(TWireReader& r, TCharacterSheet& sh)
{
    for (const TSheetField& f : kSheetHeaderFields)
        std::visit(
            [&](auto pm) {
                using T = std::decay_t<decltype(sh.*pm)>;
                if constexpr (std::is_same_v<T, std::int32_t>)
                    sh.*pm = r.I32();
                else if constexpr (std::is_same_v<T, bool>)
                    sh.*pm = r.Bool();
                else if constexpr (std::is_same_v<T, double>)
                    sh.*pm = r.F64();
                else
                    sh.*pm = r.Str();
            },
            f.Member);
    sh.DesignMode = r.Bool();
    sh.DebugMode = r.Bool();
}

void WriteLists(TWireWriter& w, const TCharacterSheet& sh)
{
    w.U32(static_cast<std::uint32_t>(sh.ListNames.size()));
    for (std::size_t i = 0; i < sh.ListNames.size(); ++i) {
        w.Str(sh.ListNames[i]);
        // A name with no item at its index is sent with an empty item, so both vectors arrive with
        // the same length.
        w.Str(i < sh.ListItems.size() ? sh.ListItems[i] : std::string());
    }
}

bool ReadLists(TWireReader& r, TCharacterSheet& sh)
{
    std::uint32_t n = 0;
    // Each list takes at least two string length prefixes.
    if (!r.Count(n, 2 * kMinStringBytes)) return false;
    // The lists are read into new vectors, so a damaged message leaves the sheet's lists as they
    // were.
    std::vector<std::string> names(n), items(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        names[i] = r.Str();
        items[i] = r.Str();
    }
    if (r.Failed()) return false;
    sh.ListNames = std::move(names);
    sh.ListItems = std::move(items);
    return true;
}

void WriteStores(TWireWriter& w, const TCharacterSheet& sh)
{
    w.U32(static_cast<std::uint32_t>(sh.DataStores.size()));
    for (const auto& ds : sh.DataStores) {
        w.Str(ds->Name);
        w.I32(ds->DataStoreVersion);
        w.I32(ds->DataStoreType);
        w.I32(ds->Cols);
        w.I32(ds->Rows);
        w.U32(static_cast<std::uint32_t>(ds->ColNames.size()));
        for (const std::string& s : ds->ColNames)
            w.Str(s);
        w.U32(static_cast<std::uint32_t>(ds->cells.size()));
        for (const auto& row : ds->cells) {
            w.U32(static_cast<std::uint32_t>(row.size()));
            for (const std::string& s : row)
                w.Str(s);
        }
    }
}

bool ReadStores(TWireReader& r, TCharacterSheet& sh)
{
    std::uint32_t n = 0;
    // A store is at least its name's 4-byte prefix, four ints and two counts: 4*5+8 bytes.
    if (!r.Count(n, 4 * 5 + 8)) return false;
    std::vector<std::unique_ptr<TCSDataStore>> stores;
    for (std::uint32_t i = 0; i < n; ++i) {
        auto ds = std::make_unique<TCSDataStore>();
        ds->Name = r.Str();
        ds->DataStoreVersion = r.I32();
        ds->DataStoreType = r.I32();
        ds->Cols = r.I32();
        ds->Rows = r.I32();
        std::uint32_t nCols = 0, nRows = 0;
        // Returning early leaves the sheet's stores unchanged, since they are replaced only after
        // every store has been read.
        if (!r.Count(nCols, kMinStringBytes)) return false;
        ds->ColNames.resize(nCols);
        for (std::string& s : ds->ColNames)
            s = r.Str();
        // A row is at least its 4-byte cell count.
        if (!r.Count(nRows, 4)) return false;
        ds->cells.resize(nRows);
        for (auto& row : ds->cells) {
            std::uint32_t nCells = 0;
            if (!r.Count(nCells, kMinStringBytes)) return false;
            row.resize(nCells);
            for (std::string& s : row)
                s = r.Str();
        }
        if (r.Failed()) return false;
        stores.push_back(std::move(ds));
    }
    sh.DataStores = std::move(stores);
    return true;
}

} // namespace

TSheetMirror::TSheetMirror() = default;
TSheetMirror::~TSheetMirror() = default;

// Forgets everything. With FKnown false, the next WriteChanges sends the whole sheet and the next
// ReadPartial is refused.
void TSheetMirror::Reset()
{
    FKnown = false;
    FPages.clear();
    FStores.clear();
    FObjects.clear();
    FShadows.clear();
    FListNames.clear();
    FListItems.clear();
}

// Doubles compare bit for bit, as object members do, so a NaN that stays a NaN is no change.
bool TSheetMirror::HeaderDiffers(const TCharacterSheet& sh) const
{
    if (sh.DesignMode != FDesignMode || sh.DebugMode != FDebugMode) return true;
    for (const TSheetField& f : kSheetHeaderFields) {
        const bool bSame = std::visit(
            [&](auto pm) {
                using T = std::decay_t<decltype(sh.*pm)>;
                if constexpr (std::is_same_v<T, double>)
                    return std::bit_cast<std::uint64_t>(sh.*pm) == std::bit_cast<std::uint64_t>(FHeader.*pm);
                else
                    return sh.*pm == FHeader.*pm;
            },
            f.Member);
        if (!bSame) return true;
    }
    return false;
}

void TSheetMirror::TakeHeader(const TCharacterSheet& sh)
{
    // Copies only the TCSSheetHeader base of the sheet.
    FHeader = static_cast<const TCSSheetHeader&>(sh);
    FDesignMode = sh.DesignMode;
    FDebugMode = sh.DebugMode;
}

void TSheetMirror::TakeLists(const TCharacterSheet& sh)
{
    FListNames = sh.ListNames;
    FListItems = sh.ListItems;
    // Pads the items to the names' count, matching WriteLists, which sends an empty item for each
    // missing one; a sheet with fewer items then compares equal after a send.
    FListItems.resize(FListNames.size());
}

// Only each store's name, row count and column-name count are kept; WriteChanges resends all
// stores when any of them differs.
void TSheetMirror::TakeStores(const TCharacterSheet& sh)
{
    FStores.clear();
    for (const auto& ds : sh.DataStores)
        FStores.push_back({ds->Name, static_cast<std::int32_t>(ds->cells.size()),
                           static_cast<std::int32_t>(ds->ColNames.size())});
}

void TSheetMirror::WriteWhole(const TCharacterSheet& sh, const std::vector<TCSObject*>& objs,
                              TWireWriter& w)
{
    // Kind byte 1 marks a whole sheet.
    w.U8(1);
    WriteHeader(w, sh);
    WriteLists(w, sh);
    WriteStores(w, sh);
    w.U32(static_cast<std::uint32_t>(sh.Pages.size()));
    FPages.clear();
    for (const auto& p : sh.Pages) {
        w.Str(p->Name);
        w.Bool(p->Print);
        w.U32(static_cast<std::uint32_t>(p->Objects.size()));
        // Every member row is written. ReadWhole reads the first one as the type before making the
        // object, then skips row 0 in its loop.
        for (const auto& o : p->Objects)
            ForEachMemberRow([&](std::size_t, const TObjectField& f) { WriteMember(w, *o, f); });
        FPages.push_back({p->Name, p->Print, p->Objects.size()});
    }
    // The record is taken from the same sheet just written, so it matches what the reader builds.
    TakeWhole(sh, objs);
}

void TSheetMirror::TakeWhole(const TCharacterSheet& sh, const std::vector<TCSObject*>& objs)
{
    TakeHeader(sh);
    TakeLists(sh);
    TakeStores(sh);
    FObjects.assign(objs.begin(), objs.end());
    FShadows.clear();
    FShadows.reserve(objs.size());
    for (const TCSObject* o : objs)
        FShadows.push_back(ShadowOf(*o));
    FKnown = true;
}

void TSheetMirror::WriteChanges(const TCharacterSheet& sh, TWireWriter& w)
{
    const std::vector<TCSObject*> objs = sh.AllObjects();
    // A change in object identity, count or order, in page count, in a page's object count or in a
    // page name sends the whole sheet, since positions in a partial message would no longer line
    // up.
    bool bWhole = !FKnown || objs.size() != FObjects.size() || sh.Pages.size() != FPages.size();
    for (std::size_t i = 0; !bWhole && i < objs.size(); ++i)
        bWhole = objs[i] != FObjects[i];
    for (std::size_t i = 0; !bWhole && i < sh.Pages.size(); ++i)
        bWhole = sh.Pages[i]->Objects.size() != FPages[i].Objects || sh.Pages[i]->Name != FPages[i].Name;
    if (bWhole) {
        WriteWhole(sh, objs, w);
        return;
    }
    w.U8(0);
    const bool bHeader = HeaderDiffers(sh);
    w.Bool(bHeader);
    if (bHeader) {
        WriteHeader(w, sh);
        TakeHeader(sh);
    }
    // Items are compared only up to the remembered count. FListItems was padded to the names'
    // count, and any change to the names is caught by the first comparison.
    const bool bLists = sh.ListNames != FListNames || [&] {
        for (std::size_t i = 0; i < FListItems.size(); ++i)
            if ((i < sh.ListItems.size() ? sh.ListItems[i] : std::string()) != FListItems[i]) return true;
        return false;
    }();
    w.Bool(bLists);
    if (bLists) {
        WriteLists(w, sh);
        TakeLists(sh);
    }
    bool bStores = sh.DataStores.size() != FStores.size();
    for (std::size_t i = 0; !bStores && i < FStores.size(); ++i) {
        const TCSDataStore& ds = *sh.DataStores[i];
        bStores = ds.Name != FStores[i].Name ||
                  static_cast<std::int32_t>(ds.cells.size()) != FStores[i].Rows ||
                  static_cast<std::int32_t>(ds.ColNames.size()) != FStores[i].Cols;
    }
    w.Bool(bStores);
    if (bStores) {
        WriteStores(w, sh);
        TakeStores(sh);
    }
    bool bPrint = false;
    // Page counts are equal here, since a different count sent the whole sheet above; FPages[i] is
    // therefore in range.
    for (std::size_t i = 0; i < sh.Pages.size(); ++i)
        bPrint = bPrint || sh.Pages[i]->Print != FPages[i].Print;
    w.Bool(bPrint);
    if (bPrint)
        for (std::size_t i = 0; i < sh.Pages.size(); ++i) {
            w.Bool(sh.Pages[i]->Print);
            FPages[i].Print = sh.Pages[i]->Print;
        }
    // Changed objects: position, a mask of the changed rows, their values.
    const std::size_t nCountAt = w.Bytes().size();
    // A placeholder count, patched after the loop with the number of objects written, least
    // significant byte first.
    w.U32(0);
    std::uint32_t nChanged = 0;
    for (std::size_t i = 0; i < objs.size(); ++i) {
        const TCSObject& o = *objs[i];
        TCSObject& shadow = *FShadows[i];
        std::uint64_t mask = 0;
        ForEachMemberRow([&](std::size_t k, const TObjectField& f) {
            if (!SameMember(o, shadow, f)) mask |= std::uint64_t{1} << k;
        });
        if (!mask) continue;
        ++nChanged;
        w.U32(static_cast<std::uint32_t>(i));
        w.U64(mask);
        ForEachMemberRow([&](std::size_t k, const TObjectField& f) {
            if (!(mask >> k & 1)) return;
            WriteMember(w, o, f);
            // The shadow takes each sent value, so the next call sends only what changes after
            // this one.
            CopyObjectMember(o, shadow, f);
        });
    }
    for (int b = 0; b < 4; ++b)
        w.Bytes()[nCountAt + static_cast<std::size_t>(b)] = static_cast<char>((nChanged >> (8 * b)) & 0xFF);
}

// A whole sheet is taken only when accept.bWholeSheet is set, and a header change only when
// accept.bHeader is set; anything else fills sError and returns false.
bool TSheetMirror::ReadChanges(TCharacterSheet& sh, TWireReader& r, const TAccept& accept,
                               std::string& sError)
{
    const std::uint8_t kind = r.U8();
    bool bOk;
    if (kind == 1) {
        if (!accept.bWholeSheet) {
            sError = "the whole sheet was sent where only changes may come";
            bOk = false;
        } else {
            bOk = ReadWhole(sh, r, sError);
        }
    } else if (kind == 0) {
        bOk = ReadPartial(sh, r, accept, sError);
    } else {
        sError = "unknown kind of changes";
        bOk = false;
    }
    // A reader failure that the parts did not report still rejects the whole message.
    if (bOk && r.Failed()) {
        sError = "the changes are damaged";
        bOk = false;
    }
    // After any failure the record no longer matches the sheet, so it is cleared, and only a whole
    // sheet is taken next.
    if (!bOk) Reset();
    return bOk;
}

bool TSheetMirror::ReadWhole(TCharacterSheet& sh, TWireReader& r, std::string& sError)
{
    TCharacterSheet::ClearList(sh.Pages);
    ReadHeader(r, sh);
    if (!ReadLists(r, sh) || !ReadStores(r, sh)) {
        sError = "the sheet's lists or data stores are damaged";
        return false;
    }
    std::uint32_t nPages = 0;
    // A page is at least its name's 4-byte prefix, a 1-byte print flag and a 4-byte object count.
    if (!r.Count(nPages, kMinStringBytes + 1 + 4)) {
        sError = "the pages are damaged";
        return false;
    }
    FPages.clear();
    for (std::uint32_t i = 0; i < nPages; ++i) {
        auto page = std::make_unique<TCharacterSheetPage>();
        page->Name = r.Str();
        page->Print = r.Bool();
        std::uint32_t nObjects = 0;
        if (!r.Count(nObjects, 4)) {
            sError = "the pages are damaged";
            return false;
        }
        for (std::uint32_t k = 0; k < nObjects; ++k) {
            // The type comes first: it chooses the kind of object.
            const std::int32_t nType = r.I32();
            std::unique_ptr<TCSObject> o = NewCSObject(nType);
            // When NewCSObject gives no object for the type, a plain TCSObject is used and still
            // keeps the type.
            if (!o) o = std::make_unique<TCSObject>();
            o->FTypeID = nType;
            bool bRenamed = false;
            ForEachMemberRow([&](std::size_t j, const TObjectField& f) {
                // Row 0 is the type already read above.
                if (j > 0) ReadMember(r, *o, f, bRenamed);
            });
            if (r.Failed()) {
                sError = "an object is damaged";
                return false;
            }
            page->Objects.push_back(std::move(o));
        }
        FPages.push_back({page->Name, page->Print, page->Objects.size()});
        sh.Pages.push_back(std::move(page));
    }
    // After a whole sheet every name may be new, so the field names are always redone.
    sh.FieldNamesChanged();
    // The record is taken from the rebuilt objects, so positions in later messages refer to these
    // pointers.
    TakeWhole(sh, sh.AllObjects());
    return true;
}

bool TSheetMirror::ReadPartial(TCharacterSheet& sh, TWireReader& r, const TAccept& accept,
                               std::string& sError)
{
    if (!FKnown) {
        sError = "changes came before the sheet";
        return false;
    }
    if (r.Bool()) {
        if (!accept.bHeader) {
            sError = "the sheet's header may not change here";
            return false;
        }
        ReadHeader(r, sh);
        TakeHeader(sh);
    }
    if (r.Bool()) {
        if (!ReadLists(r, sh)) {
            sError = "the lists are damaged";
            return false;
        }
        TakeLists(sh);
    }
    if (r.Bool()) {
        if (!ReadStores(r, sh)) {
            sError = "the data stores are damaged";
            return false;
        }
        TakeStores(sh);
    }
    if (r.Bool()) {
        // Print flags are sent for every page by position, so the page count must match the
        // record.
        if (sh.Pages.size() != FPages.size()) {
            sError = "the pages are not the ones the changes are for";
            return false;
        }
        for (std::size_t i = 0; i < sh.Pages.size(); ++i) {
            sh.Pages[i]->Print = r.Bool();
            FPages[i].Print = sh.Pages[i]->Print;
        }
    }
    std::uint32_t nChanged = 0;
    if (!r.Count(nChanged, kMinObjectBytes)) {
        sError = "the objects' changes are damaged";
        return false;
    }
    // Positions refer to the objects as both sides had them at the last message.
    const std::vector<TCSObject*> objs = sh.AllObjects();
    if (objs.size() != FObjects.size()) {
        sError = "the objects are not the ones the changes are for";
        return false;
    }
    bool bRenamed = false;
    for (std::uint32_t c = 0; c < nChanged; ++c) {
        const std::uint32_t i = r.U32();
        const std::uint64_t mask = r.U64();
        // The object at i must be the same pointer as recorded, and the mask may have no bits
        // beyond the table's rows; with 40 rows, a mask with bit 40 set is rejected. The kRows <
        // 64 test keeps the shift below 64 bits.
        if (r.Failed() || i >= objs.size() || objs[i] != FObjects[i] ||
            (kRows < 64 && (mask >> kRows) != 0)) {
            sError = "a change names no object";
            return false;
        }
        TCSObject& o = *objs[i];
        ForEachMemberRow([&](std::size_t k, const TObjectField& f) {
            if (!(mask >> k & 1) || r.Failed()) return;
            ReadMember(r, o, f, bRenamed);
            // Each read value also goes into the shadow, so this side will not send it back as its
            // own change.
            CopyObjectMember(o, *FShadows[i], f);
        });
        if (r.Failed()) {
            sError = "an object's changes are damaged";
            return false;
        }
    }
    // The field names are redone once per message, and only when some name changed.
    if (bRenamed) sh.FieldNamesChanged();
    return true;
}

} // namespace ff
