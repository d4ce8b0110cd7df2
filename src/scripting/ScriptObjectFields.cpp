// The script class's fields and properties come from the object field table: every row with a
// member is a field (FText), every row with a property name a property (Text).
#include "scripting/ScriptObjectFields.h"

#include "model/ClassCharSheet.h"
#include "model/ObjectFieldTable.h"

namespace ff {

namespace {

// Each field value alternative maps to a script value: the empty one to undefined, bool and text
// as they are, and every other alternative (integers, colors, doubles) to a double.
TScriptValue ToScript(const TFieldValue& v)
{
    return std::visit(
        [](const auto& x) -> TScriptValue {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return TScriptValue::Undefined();
            else if constexpr (std::is_same_v<T, bool>)
                return TScriptValue::FromBool(x);
            else if constexpr (std::is_same_v<T, std::string>)
                return TScriptValue::FromText(x);
            else
                return TScriptValue::FromNumber(static_cast<double>(x));
        },
        v);
}

// Converts by the table row's type, not by the script value's kind: Integer and Color share the
// integer conversion, Boolean never fails, and any other type, such as an image, is refused.
bool FromScript(const TScriptValue& v, TFieldType t, TFieldValue& out, std::string& sError)
{
    switch (t) {
    case TFieldType::Integer: {
        std::int32_t n = 0;
        if (!ScriptValueToInt(v, n, sError)) return false;
        out = n;
        return true;
    }
    case TFieldType::Color: {
        std::int32_t n = 0;
        if (!ScriptValueToInt(v, n, sError)) return false;
        out = static_cast<TColor>(n);
        return true;
    }
    case TFieldType::Boolean:
        out = ScriptValueToBool(v);
        return true;
    case TFieldType::Double: {
        double d = 0;
        if (!ScriptValueToDouble(v, d, sError)) return false;
        out = d;
        return true;
    }
    case TFieldType::String: {
        std::string s;
        if (!ScriptValueToText(v, s, sError)) return false;
        out = std::move(s);
        return true;
    }
    default:
        sError = "This field cannot be assigned";
        return false;
    }
}

} // namespace

const std::vector<TScriptFieldRow>& ScriptObjectFieldRows()
{
    // Built once on first call, with fields first in table order and then properties, so one table
    // row can appear twice with the same Row, once with bProperty false and once true.
    static const std::vector<TScriptFieldRow> rows = [] {
        std::vector<TScriptFieldRow> r;
        const int n = static_cast<int>(std::size(kObjectFields));
        for (int i = 0; i < n; ++i) {
            const TObjectField& f = kObjectFields[i];
            // Scripts reach the points through the point methods only.
            if (f.Field && f.Type != TFieldType::Points)
                r.push_back({f.Field, f.Type == TFieldType::Image, false, i});
        }
        // Property rows never set bImage, so only a field row hands an image over as bytes.
        for (int i = 0; i < n; ++i)
            if (kObjectFields[i].Property) r.push_back({kObjectFields[i].Property, false, true, i});
        return r;
    }();
    return rows;
}

bool ReadScriptObjectField(const TCSObject& o, const TScriptFieldRow& r, TScriptValue& v,
                           std::string&)
{
    const TObjectField& f = kObjectFields[r.Row];
    // bProperty picks the table reader; this never fails and leaves sError untouched.
    v = ToScript(r.bProperty ? ReadObjectProperty(o, f) : ReadObjectField(o, f));
    return true;
}

bool WriteScriptObjectField(TCSObject& o, const TScriptFieldRow& r, const TScriptValue& v,
                            std::string& sError)
{
    const TObjectField& f = kObjectFields[r.Row];
    TFieldValue fv;
    // Conversion to the table type comes before any write, so a failed conversion leaves the
    // object unchanged and keeps the conversion's own message.
    if (!FromScript(v, f.Type, fv, sError)) return false;
    // The rename check below tests the row's field name, not bProperty, so a property sharing the
    // FFieldName row also notifies the active sheet when one is set.
    const bool bOk = r.bProperty ? WriteObjectProperty(o, f, fv) : WriteObjectField(o, f, fv);
    if (!bOk) {
        sError = std::string("Cannot assign ") + (r.bProperty ? f.Property : f.Field);
        return false;
    }
    // A renamed field must be found under its new name by the sheet's lookups.
    if (f.Field && std::string_view(f.Field) == "FFieldName" && ActiveScriptSheet)
        ActiveScriptSheet->FieldNamesChanged();
    return true;
}

bool ReadScriptObjectImage(const TCSObject& o, std::string& sBytes)
{
    // With no image this returns false and leaves sBytes as it was.
    if (!o.Image) return false;
    sBytes = o.Image->Bytes();
    return true;
}

void WriteScriptObjectImage(TCSObject& o, const std::string* pBytes)
{
    // A null pointer clears the image; otherwise a new stream built from the bytes replaces it.
    if (!pBytes)
        o.ClearImage();
    else
        o.Image = std::make_unique<TMemoryStream>(*pBytes);
}

} // namespace ff
