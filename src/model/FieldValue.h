// What the field tables of objects and sheets share: the kinds of stored value, a plain value
// for reading and writing a field by name, and a compile-time count of a record's members that
// keeps each table complete.
#pragma once

#include "support/Types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

namespace ff {

enum class TFieldType { Integer, Color, Boolean, Double, String, Image, Points };

// A field's value when it is a plain one; images and point lists have no plain value
// (std::monostate).
using TFieldValue = std::variant<std::monostate, std::int32_t, TColor, bool, double, std::string>;

// The value converted to T: numbers and booleans convert into each other (doubles saturate,
// NaN becomes 0), a text converts only to a text. False when it does not convert.
bool FieldValueAs(const TFieldValue& v, std::int32_t& out);
bool FieldValueAs(const TFieldValue& v, TColor& out);
bool FieldValueAs(const TFieldValue& v, bool& out);
bool FieldValueAs(const TFieldValue& v, double& out);
bool FieldValueAs(const TFieldValue& v, std::string& out);

namespace detail {
// Converts to any member type; only used unevaluated, to count an aggregate's members.
struct TAnyMember
{
    template <class T> constexpr operator T() const; // NOLINT: declared only
};
} // namespace detail

// The number of members of the aggregate T: a table that lists every member of its record can
// static_assert that it missed none.
template <class T, class... A> consteval std::size_t AggregateMemberCount()
{
    if constexpr (requires { T{A{}..., detail::TAnyMember{}}; })
        return AggregateMemberCount<T, A..., detail::TAnyMember>();
    else
        return sizeof...(A);
}

} // namespace ff
