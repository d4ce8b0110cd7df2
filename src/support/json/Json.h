// A small JSON document: values, a strict reader and a writer. Numbers are doubles that travel
// exactly, -0.0 included (written shortest, so reading them back gives the same bits); objects
// keep their members in order and the reader refuses a key given twice, so nothing a file says
// is dropped without a word. The sheet's JSON form (`info`, `build`) is built on it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace ff {

class TJsonValue;
using TJsonArray = std::vector<TJsonValue>;
using TJsonMembers = std::vector<std::pair<std::string, TJsonValue>>;

enum class TJsonKind { Null, Bool, Number, String, Array, Object };

class TJsonValue
{
public:
    TJsonValue() = default; // null
    TJsonValue(std::nullptr_t) {}
    TJsonValue(bool b) : FValue(b) {}
    TJsonValue(double d) : FValue(d) {}
    TJsonValue(int n) : FValue(static_cast<double>(n)) {}
    TJsonValue(long long n) : FValue(static_cast<double>(n)) {}
    TJsonValue(unsigned n) : FValue(static_cast<double>(n)) {}
    TJsonValue(std::string s) : FValue(std::move(s)) {}
    TJsonValue(const char* s) : FValue(std::string(s)) {}
    TJsonValue(TJsonArray a) : FValue(std::move(a)) {}
    static TJsonValue Object() { return TJsonValue(TJsonMembers()); }

    TJsonKind Kind() const { return static_cast<TJsonKind>(FValue.index()); }
    bool IsNull() const { return Kind() == TJsonKind::Null; }
    bool IsBool() const { return Kind() == TJsonKind::Bool; }
    bool IsNumber() const { return Kind() == TJsonKind::Number; }
    bool IsString() const { return Kind() == TJsonKind::String; }
    bool IsArray() const { return Kind() == TJsonKind::Array; }
    bool IsObject() const { return Kind() == TJsonKind::Object; }

    // The value of the kind asked for; the caller has checked the kind.
    bool Bool() const { return std::get<bool>(FValue); }
    double Number() const { return std::get<double>(FValue); }
    const std::string& String() const { return std::get<std::string>(FValue); }
    const TJsonArray& Items() const { return std::get<TJsonArray>(FValue); }
    TJsonArray& Items() { return std::get<TJsonArray>(FValue); }
    const TJsonMembers& Members() const { return std::get<TJsonMembers>(FValue); }

    // Arrays: appends. Objects: replaces the member of that key or appends one.
    void Append(TJsonValue v) { Items().push_back(std::move(v)); }
    void Set(std::string_view sKey, TJsonValue v);
    // The member of that key, or null when the object has none.
    const TJsonValue* Find(std::string_view sKey) const;

    // Where the value starts in the text it was read from (1-based); 0 when it was not read.
    int Line = 0;
    int Column = 0;

    friend bool operator==(const TJsonValue& a, const TJsonValue& b);

private:
    explicit TJsonValue(TJsonMembers m) : FValue(std::move(m)) {}
    std::variant<std::monostate, bool, double, std::string, TJsonArray, TJsonMembers> FValue;
};

// Indented output puts each member on a line of its own (four blanks per level) and keeps an
// array without objects on one line while it is short; compact output has no blanks at all.
std::string WriteJson(const TJsonValue& v, bool bIndented);

// Reads one JSON value (RFC 8259, UTF-8, an optional byte order mark). On failure false, with
// "line L, column C: what is wrong" in sError.
bool ReadJson(std::string_view sText, TJsonValue& out, std::string& sError);

} // namespace ff
