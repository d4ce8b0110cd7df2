/*
 * Converts field values to and from the members of a sheet object through the entries of
 * kObjectFields. Each entry holds a field name, a property name, a member pointer or none, and
 * optional Get and Set functions. The FieldValueAs overloads do every conversion: numbers, colours
 * and booleans convert into each other, and texts only into texts. Field access goes straight to
 * the member, while property access prefers an entry's Get or Set and falls back to the member.
 * CopyObjectMember copies one member between two objects and gives each object its own stream.
 */
#include "model/ObjectFieldTable.h"

#include "model/ClassCSObject.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace ff {

namespace {

// A number as a double, or nothing for a text or no value.
bool NumberOf(const TFieldValue& v, double& d)
{
    // A colour counts as its numeric value, and a boolean as 1 or 0.
    if (auto p = std::get_if<std::int32_t>(&v))
        d = *p;
    else if (auto p = std::get_if<TColor>(&v))
        d = *p;
    else if (auto p = std::get_if<bool>(&v))
        d = *p ? 1 : 0;
    else if (auto p = std::get_if<double>(&v))
        d = *p;
    else
        return false;
    return true;
}

template <class T> T Saturate(double d)
{
    // The value is truncated toward zero and then clamped: for int32, -2.7 gives -2, 3e9 gives
    // 2147483647, and NaN gives 0.
    if (std::isnan(d)) return 0;
    d = std::trunc(d);
    if (d <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (d >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(d);
}

} // namespace

bool FieldValueAs(const TFieldValue& v, std::int32_t& out)
{
    if (auto p = std::get_if<TColor>(&v)) {
        out = static_cast<std::int32_t>(*p); // colours travel as 32-bit patterns
        return true;
    }
    // Doubles, booleans and integers saturate; a text or an empty value fails.
    double d;
    if (!NumberOf(v, d)) return false;
    out = Saturate<std::int32_t>(d);
    return true;
}

bool FieldValueAs(const TFieldValue& v, TColor& out)
{
    if (auto p = std::get_if<std::int32_t>(&v)) {
        // An int32 becomes a colour by a cast, not by saturation, mirroring the colour-to-int32
        // case above.
        out = static_cast<TColor>(*p);
        return true;
    }
    double d;
    if (!NumberOf(v, d)) return false;
    out = Saturate<TColor>(d);
    return true;
}

bool FieldValueAs(const TFieldValue& v, bool& out)
{
    double d;
    if (!NumberOf(v, d)) return false;
    // NaN compares unequal to 0, so it is ruled out explicitly and reads as false.
    out = d != 0 && !std::isnan(d);
    return true;
}

bool FieldValueAs(const TFieldValue& v, double& out)
{
    return NumberOf(v, out);
}

bool FieldValueAs(const TFieldValue& v, std::string& out)
{
    auto p = std::get_if<std::string>(&v);
    if (!p) return false;
    out = *p;
    return true;
}

namespace detail {

TFieldValue GetObjectValue(const TCSObject& o)
{
    return o.GetValue();
}

void SetObjectValue(TCSObject& o, const TFieldValue& v)
{
    double d;
    // A value that is not a number is ignored without notice.
    if (FieldValueAs(v, d)) o.SetValue(d);
}

TFieldValue GetObjectChecked(const TCSObject& o)
{
    return o.GetChecked();
}

void SetObjectChecked(TCSObject& o, const TFieldValue& v)
{
    bool b;
    if (FieldValueAs(v, b)) o.SetChecked(b);
}

void SetObjectFieldSource(TCSObject& o, const TFieldValue& v)
{
    std::string s;
    if (FieldValueAs(v, s)) o.SetFieldSource(s);
}

} // namespace detail

const TObjectField* FindObjectField(std::string_view sField)
{
    // The search is linear; the first entry with that name wins, and entries without a field name
    // are skipped.
    for (const TObjectField& f : kObjectFields)
        if (f.Field && sField == f.Field) return &f;
    return nullptr;
}

const TObjectField* FindObjectProperty(std::string_view sProperty)
{
    for (const TObjectField& f : kObjectFields)
        if (f.Property && sProperty == f.Property) return &f;
    return nullptr;
}

TFieldValue ReadObjectField(const TCSObject& o, const TObjectField& f)
{
    // Members whose type no TFieldValue alternative can hold, such as images and point lists, read
    // as no value.
    return std::visit(
        [&](auto pm) -> TFieldValue {
            using P = decltype(pm);
            if constexpr (std::is_same_v<P, std::monostate>)
                return {};
            else {
                using T = typename detail::TMemberValue<P>::type;
                if constexpr (std::is_constructible_v<TFieldValue, const T&>)
                    return o.*pm;
                else
                    return {};
            }
        },
        f.Member);
}

bool WriteObjectField(TCSObject& o, const TObjectField& f, const TFieldValue& v)
{
    return std::visit(
        [&](auto pm) -> bool {
            using P = decltype(pm);
            if constexpr (std::is_same_v<P, std::monostate>)
                return false;
            else {
                using T = typename detail::TMemberValue<P>::type;
                if constexpr (std::is_constructible_v<TFieldValue, const T&>) {
                    // The converted value is built first, so a failed conversion leaves the member
                    // unchanged.
                    T t{};
                    if (!FieldValueAs(v, t)) return false;
                    o.*pm = std::move(t);
                    return true;
                } else
                    return false;
            }
        },
        f.Member);
}

TFieldValue ReadObjectProperty(const TCSObject& o, const TObjectField& f)
{
    return f.Get ? f.Get(o) : ReadObjectField(o, f);
}

bool WriteObjectProperty(TCSObject& o, const TObjectField& f, const TFieldValue& v)
{
    if (!f.Set) return WriteObjectField(o, f, v);
    // With a setter the result is true even when the setter ignores a value it cannot convert, as
    // the detail setters do.
    f.Set(o, v);
    return true;
}

void CopyObjectMember(const TCSObject& from, TCSObject& to, const TObjectField& f)
{
    std::visit(
        [&](auto pm) {
            using P = decltype(pm);
            if constexpr (!std::is_same_v<P, std::monostate>) {
                using T = typename detail::TMemberValue<P>::type;
                if constexpr (std::is_same_v<T, std::unique_ptr<TMemoryStream>>) {
                    // A stream is copied by its bytes, so the two objects never share one; an
                    // empty pointer stays empty.
                    to.*pm =
                        from.*pm ? std::make_unique<TMemoryStream>((from.*pm)->Bytes()) : nullptr;
                } else {
                    to.*pm = from.*pm;
                }
            }
        },
        f.Member);
}

} // namespace ff
