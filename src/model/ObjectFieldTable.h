// The one description of what a sheet object holds. TCSObjectFields declares the attributes;
// kObjectFields describes each of them once (script name, type, where it goes), and everything
// that lists fields reads that table: the object record of the sheet definition, CopyTo and the
// undo snapshot, the script binding, `folioforge-cli info` and the tests. A member added to the
// record without its row, or a row that does not match its member's type, fails to compile.
#pragma once

#include "model/FieldValue.h"
#include "model/ObjectConstants.h"
#include "support/Types.h"
#include "support/streams/ByteStream.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ff {

class TCSObject;

// The attributes of every kind of sheet object, in declaration order, with the values a new
// object starts with. TCSObject derives from this record.
struct TCSObjectFields
{
    std::int32_t FTypeID = 0;
    std::string FFieldName;
    std::string FFieldSource; // native expression, or script code after "js:"
    bool FisNumeric = false;
    bool FReadOnly = false;
    bool FVisible = true;
    std::string FList;
    std::int32_t FListStyle = CS_LISTSTYLE_FIXED;
    std::vector<TPointF> Points; // inches
    bool FSelected = false;
    bool FLocked = false;
    double FLineWidth = 1.0; // points
    TColor FLineColor = 0;
    TColor FFillColor = 0;
    bool FisFilled = false;
    std::string FText;
    std::string FFontName;
    double FFontSize = 10.0; // points
    bool FFontBold = false;
    bool FFontUnderline = false;
    bool FFontItalic = false;
    std::int32_t FTextAlign = CS_ALIGN_LEFT;
    bool FSingleLine = true;
    std::unique_ptr<TMemoryStream> Image; // the encoded image file; null for none
    bool FImageGrayscale = false;
    std::int32_t FImageScalingMode = CS_IMAGE_BESTFIT;
    std::int32_t FButtonState = CS_BUTTONSTATE_UP;
    bool ScriptError = false;
};

// Where a field goes.
enum TObjectFieldFlag : unsigned {
    ofRecord = 1u << 0, // in the object record of the sheet definition, in table order
    ofCopied = 1u << 1, // carried by CopyTo (and so by Clone and the clipboard)
    ofState = 1u << 2,  // designer or run-time state: never stored, not shown by `info`
    ofFinite = 1u << 3, // numbers a file must hold as finite values (sizes, coordinates)
};

template <class T> using TObjectMember = T TCSObjectFields::*;
using TObjectFieldMember =
    std::variant<std::monostate, TObjectMember<std::int32_t>, TObjectMember<TColor>,
                 TObjectMember<bool>, TObjectMember<double>, TObjectMember<std::string>,
                 TObjectMember<std::unique_ptr<TMemoryStream>>,
                 TObjectMember<std::vector<TPointF>>>;

using TObjectPropertyGet = TFieldValue (*)(const TCSObject& o);
using TObjectPropertySet = void (*)(TCSObject& o, const TFieldValue& v);

struct TObjectField
{
    // The member's name: the script field and the key `info` prints ("FFieldName"); null for
    // a property without a member of its own (Value, Checked).
    const char* Field;
    // The property scripts use ("FieldName"); null when scripts reach the member only as a
    // field (Image, Points, ScriptError).
    const char* Property;
    const char* Caption; // in messages: "line width"
    TFieldType Type;
    unsigned Flags;
    TObjectFieldMember Member; // monostate for a property without a member
    // The property's reader and writer when they are not the member itself.
    TObjectPropertyGet Get = nullptr;
    TObjectPropertySet Set = nullptr;
    int ReservedAfter = 0; // reserved Integers that follow the field in the object record
};

namespace detail {
TFieldValue GetObjectValue(const TCSObject& o);
void SetObjectValue(TCSObject& o, const TFieldValue& v);
TFieldValue GetObjectChecked(const TCSObject& o);
void SetObjectChecked(TCSObject& o, const TFieldValue& v);
void SetObjectFieldSource(TCSObject& o, const TFieldValue& v);
} // namespace detail

// Rows in the order of the object record; rows that are not part of it sit where their member
// is declared. The record's image is a Boolean "present" followed by the bytes, its points a
// count followed by X and Y of each.
inline constexpr TObjectField kObjectFields[] = {
    // clang-format off
    {"FTypeID", "TypeID", "type id", TFieldType::Integer, ofCopied, &TCSObjectFields::FTypeID},
    {"FFieldName", "FieldName", "field name", TFieldType::String, ofRecord | ofCopied, &TCSObjectFields::FFieldName},
    {"FFieldSource", "FieldSource", "field source", TFieldType::String, ofRecord | ofCopied, &TCSObjectFields::FFieldSource, nullptr, detail::SetObjectFieldSource},
    {"FisNumeric", "isNumeric", "numeric flag", TFieldType::Boolean, ofRecord | ofCopied, &TCSObjectFields::FisNumeric},
    {"FVisible", "Visible", "visibility", TFieldType::Boolean, ofRecord | ofCopied, &TCSObjectFields::FVisible},
    {"FReadOnly", "ReadOnly", "read-only flag", TFieldType::Boolean, ofRecord | ofCopied, &TCSObjectFields::FReadOnly},
    {"FLocked", "Locked", "lock", TFieldType::Boolean, ofRecord, &TCSObjectFields::FLocked},
    {"FList", "List", "pick list", TFieldType::String, ofRecord | ofCopied, &TCSObjectFields::FList},
    {"FListStyle", "ListStyle", "list style", TFieldType::Integer, ofRecord, &TCSObjectFields::FListStyle},
    {"FLineWidth", "LineWidth", "line width", TFieldType::Double, ofRecord | ofCopied | ofFinite, &TCSObjectFields::FLineWidth},
    {"FLineColor", "LineColor", "line colour", TFieldType::Color, ofRecord | ofCopied, &TCSObjectFields::FLineColor},
    {"FFillColor", "FillColor", "fill colour", TFieldType::Color, ofRecord | ofCopied, &TCSObjectFields::FFillColor},
    {"FisFilled", "isFilled", "fill flag", TFieldType::Boolean, ofRecord | ofCopied, &TCSObjectFields::FisFilled},
    {"FText", "Text", "text", TFieldType::String, ofRecord | ofCopied, &TCSObjectFields::FText},
    {"FFontName", "FontName", "font name", TFieldType::String, ofRecord | ofCopied, &TCSObjectFields::FFontName},
    {"FFontSize", "FontSize", "font size", TFieldType::Double, ofRecord | ofCopied | ofFinite, &TCSObjectFields::FFontSize},
    {"FFontBold", "FontBold", "bold flag", TFieldType::Boolean, ofRecord | ofCopied, &TCSObjectFields::FFontBold},
    {"FFontUnderline", "FontUnderline", "underline flag", TFieldType::Boolean, ofRecord | ofCopied, &TCSObjectFields::FFontUnderline},
    {"FFontItalic", "FontItalic", "italic flag", TFieldType::Boolean, ofRecord | ofCopied, &TCSObjectFields::FFontItalic},
    {"FTextAlign", "TextAlign", "text alignment", TFieldType::Integer, ofRecord | ofCopied, &TCSObjectFields::FTextAlign},
    {"FSingleLine", "SingleLine", "single-line flag", TFieldType::Boolean, ofRecord | ofCopied, &TCSObjectFields::FSingleLine, nullptr, nullptr, 2},
    {"Image", nullptr, "image", TFieldType::Image, ofRecord | ofCopied, &TCSObjectFields::Image},
    {"FImageGrayscale", "ImageGrayscale", "grey-scale flag", TFieldType::Boolean, ofRecord | ofCopied, &TCSObjectFields::FImageGrayscale},
    {"FImageScalingMode", "ImageScalingMode", "image scaling mode", TFieldType::Integer, ofRecord, &TCSObjectFields::FImageScalingMode, nullptr, nullptr, 2},
    {"Points", nullptr, "position", TFieldType::Points, ofRecord | ofCopied | ofFinite, &TCSObjectFields::Points},
    {"FSelected", "Selected", "selection", TFieldType::Boolean, ofState, &TCSObjectFields::FSelected},
    {"FButtonState", "ButtonState", "button state", TFieldType::Integer, ofState, &TCSObjectFields::FButtonState},
    {"ScriptError", nullptr, "script error", TFieldType::Boolean, ofState, &TCSObjectFields::ScriptError},
    {nullptr, "Value", "value", TFieldType::Double, ofState, {}, detail::GetObjectValue, detail::SetObjectValue},
    {nullptr, "Checked", "check state", TFieldType::Boolean, ofState, {}, detail::GetObjectChecked, detail::SetObjectChecked},
    // clang-format on
};

// The row whose member is called sField ("FText"), or whose property is sProperty ("Text");
// exact names, as scripts spell them. Null when there is none.
const TObjectField* FindObjectField(std::string_view sField);
const TObjectField* FindObjectProperty(std::string_view sProperty);

// The member's plain value (monostate for images, points and rows without a member), and
// assigning it directly, as a script's field assignment does: FFieldSource is not recompiled.
// False when the row has no plain member or the value does not convert to its type. Renaming
// an object that is on a page this way needs the sheet's FieldNamesChanged afterwards.
TFieldValue ReadObjectField(const TCSObject& o, const TObjectField& f);
bool WriteObjectField(TCSObject& o, const TObjectField& f, const TFieldValue& v);
// The same through the property's accessors: FieldSource compiles, Value and Checked go
// through GetValue/SetValue and GetChecked/SetChecked.
TFieldValue ReadObjectProperty(const TCSObject& o, const TObjectField& f);
bool WriteObjectProperty(TCSObject& o, const TObjectField& f, const TFieldValue& v);
// Copies the member from one object to another; the image is copied deeply.
void CopyObjectMember(const TCSObject& from, TCSObject& to, const TObjectField& f);

namespace detail {
template <class T> constexpr TFieldType FieldTypeOf()
{
    if constexpr (std::is_same_v<T, std::int32_t>) return TFieldType::Integer;
    if constexpr (std::is_same_v<T, TColor>) return TFieldType::Color;
    if constexpr (std::is_same_v<T, bool>) return TFieldType::Boolean;
    if constexpr (std::is_same_v<T, double>) return TFieldType::Double;
    if constexpr (std::is_same_v<T, std::string>) return TFieldType::String;
    if constexpr (std::is_same_v<T, std::unique_ptr<TMemoryStream>>) return TFieldType::Image;
    if constexpr (std::is_same_v<T, std::vector<TPointF>>) return TFieldType::Points;
}
template <class T> struct TMemberValue;
template <class T> struct TMemberValue<T TCSObjectFields::*>
{
    using type = T;
};

consteval bool bHasMemberAt(std::size_t i)
{
    return !std::holds_alternative<std::monostate>(kObjectFields[i].Member);
}

consteval bool ObjectFieldsConsistent()
{
    std::size_t nMembers = 0;
    for (const TObjectField& f : kObjectFields) {
        const bool bHasMember = !std::holds_alternative<std::monostate>(f.Member);
        if (bHasMember != (f.Field != nullptr)) return false;
        if (bHasMember) {
            ++nMembers;
            TFieldType t = std::visit(
                [](auto pm) {
                    using P = decltype(pm);
                    if constexpr (std::is_same_v<P, std::monostate>)
                        return TFieldType::Integer;
                    else
                        return FieldTypeOf<typename TMemberValue<P>::type>();
                },
                f.Member);
            if (t != f.Type) return false;
        }
        if ((f.Flags & ofState) && (f.Flags & (ofRecord | ofCopied))) return false;
    }
    for (std::size_t i = 0; i < std::size(kObjectFields); ++i)
        for (std::size_t j = i + 1; j < std::size(kObjectFields); ++j)
            if (bHasMemberAt(i) && kObjectFields[i].Member == kObjectFields[j].Member) return false;
    return nMembers == AggregateMemberCount<TCSObjectFields>();
}
} // namespace detail

static_assert(detail::ObjectFieldsConsistent(),
              "kObjectFields must describe every member of TCSObjectFields once, with its type");

} // namespace ff
