/*
 * Walks the rows of kObjectFields to copy, compare and exchange the content attributes of sheet
 * objects, reaching each attribute through the row's typed member pointer with std::visit.
 * CaptureObject copies the content rows into a TCSObjectFields before an edit; DiffObject compares
 * the object with that copy afterwards and moves each old value that differs into a TFieldSwap.
 * SwapField, SwapIsIdle and SwapBytes then work on those swaps. Rows without a member or flagged
 * ofState are skipped everywhere, so selection and run-time state never enter an undo step.
 */
#include "designer/document/ObjectDiff.h"

#include "model/ClassCSObject.h"

#include <type_traits>

namespace ff {

namespace {

constexpr std::size_t kRows = std::size(kObjectFields);

// Content rows: those with a member that is not designer or run-time state.
constexpr bool IsContent(std::size_t i)
{
    // A row whose member is monostate has no attribute to reach, so it is never captured or
    // compared.
    return !std::holds_alternative<std::monostate>(kObjectFields[i].Member) &&
           !(kObjectFields[i].Flags & ofState);
}

template <class T> bool SameValue(const T& a, const T& b)
{
    // Streams are compared by their bytes, not by pointer: two nulls are equal, and null against a
    // stream differs.
    if constexpr (std::is_same_v<T, std::unique_ptr<TMemoryStream>>)
        return (!a && !b) || (a && b && a->Bytes() == b->Bytes());
    else
        return a == b;
}

template <class T> std::size_t HeapBytes(const T& v)
{
    // A string counts its capacity only above 15; strings of capacity 15 or less are counted as
    // holding no heap bytes.
    if constexpr (std::is_same_v<T, std::string>)
        return v.capacity() > 15 ? v.capacity() : 0;
    else if constexpr (std::is_same_v<T, std::vector<TPointF>>)
        return v.capacity() * sizeof(TPointF);
    else if constexpr (std::is_same_v<T, std::unique_ptr<TMemoryStream>>)
        return v ? sizeof(TMemoryStream) + v->Bytes().capacity() : 0;
    else
        return 0;
}

// Calls f with the typed member pointer of row i (which must be a content row).
template <class F> void WithMember(std::size_t i, F&& f)
{
    std::visit(
        [&](auto pm) {
            // std::visit also instantiates the lambda for the monostate alternative, so f is only
            // called for real member pointers.
            if constexpr (!std::is_same_v<decltype(pm), std::monostate>) f(pm);
        },
        kObjectFields[i].Member);
}

template <class P> using MemberType = typename detail::TMemberValue<P>::type;

} // namespace

TCSObjectFields CaptureObject(const TCSObject& o)
{
    TCSObjectFields c;
    for (std::size_t i = 0; i < kRows; ++i) {
        if (!IsContent(i)) continue;
        WithMember(i, [&](auto pm) {
            using T = MemberType<decltype(pm)>;
            // A unique_ptr cannot be copied; a new stream is built from the bytes so the capture
            // shares nothing with the object.
            if constexpr (std::is_same_v<T, std::unique_ptr<TMemoryStream>>)
                c.*pm = o.*pm ? std::make_unique<TMemoryStream>((o.*pm)->Bytes()) : nullptr;
            else
                c.*pm = o.*pm;
        });
    }
    return c;
}

void DiffObject(TCSObject& o, TCSObjectFields& before, TCharacterSheetPage* page,
                std::vector<TFieldSwap>& out)
{
    for (std::size_t i = 0; i < kRows; ++i) {
        if (!IsContent(i)) continue;
        WithMember(i, [&](auto pm) {
            // Unchanged attributes make no swap, so an edit that changed nothing leaves out as it
            // was.
            if (SameValue(o.*pm, before.*pm)) return;
            TFieldSwap s;
            s.Object = &o;
            s.Page = page;
            s.Field = static_cast<std::uint8_t>(i);
            // The captured value is moved, not copied; the capture is left moved-from and must not
            // be diffed again.
            s.Value = std::move(before.*pm);
            out.push_back(std::move(s));
        });
    }
}

void SwapField(TFieldSwap& s)
{
    WithMember(s.Field, [&](auto pm) {
        using T = MemberType<decltype(pm)>;
        // Afterwards the object holds the stored value and the swap holds the object's former one,
        // so the same swap serves undo and redo in turn.
        std::swap(s.Object->*pm, std::get<T>(s.Value));
    });
    // The compiled expression belongs to the source.
    if (kObjectFields[s.Field].Member == TObjectFieldMember(&TCSObjectFields::FFieldSource))
        s.Object->SetFieldSource(std::string(s.Object->FFieldSource));
}

bool SwapIsIdle(const TFieldSwap& s)
{
    bool bSame = false;
    WithMember(s.Field, [&](auto pm) {
        using T = MemberType<decltype(pm)>;
        // Used when steps are merged, to find a burst that ended where it began.
        bSame = SameValue(s.Object->*pm, std::get<T>(s.Value));
    });
    return bSame;
}

std::size_t SwapBytes(const TFieldSwap& s)
{
    // The swap itself plus whatever heap its stored value holds; a monostate value adds nothing.
    std::size_t n = sizeof(TFieldSwap);
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (!std::is_same_v<T, std::monostate>) n += HeapBytes(v);
        },
        s.Value);
    return n;
}

} // namespace ff
