// Text of the members the field tables name, for the tests' dumps of objects and sheets: a
// member added to a table shows up in every dump without touching the tests.
#pragma once

#include "model/ObjectFieldTable.h"
#include "model/SheetHeaderTable.h"

#include <sstream>
#include <string>
#include <type_traits>
#include <variant>

namespace ff::test {

template <class Rec, class Member> std::string MemberText(const Rec& r, const Member& m)
{
    std::ostringstream s;
    s.precision(17);
    std::visit(
        [&](auto pm) {
            if constexpr (!std::is_same_v<decltype(pm), std::monostate>) {
                const auto& v = r.*pm;
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::unique_ptr<TMemoryStream>>)
                    s << (v ? "img:" + v->Bytes() : std::string("<none>"));
                else if constexpr (std::is_same_v<T, std::vector<TPointF>>)
                    for (const TPointF& p : v)
                        s << "(" << p.X << "," << p.Y << ")";
                else
                    s << v;
            }
        },
        m);
    return s.str();
}

// "Name=value" of every object member whose row has one of the flags (all when 0).
template <class Obj> std::string ObjectMembersText(const Obj& o, unsigned nFlags = 0)
{
    std::string s;
    for (const TObjectField& f : kObjectFields)
        if (f.Field && (!nFlags || (f.Flags & nFlags)))
            s += std::string(f.Field) + "=" + MemberText(o, f.Member) + " ";
    return s;
}

template <class Sheet> std::string SheetHeaderText(const Sheet& sh)
{
    std::string s;
    for (const TSheetField& f : kSheetHeaderFields)
        s += std::string(f.Name) + "=" + MemberText(sh, f.Member) + "|";
    return s;
}

} // namespace ff::test
