// Provisional list until the object field table lands; replaced by a reader of that table.
#include "scripting/ScriptObjectFields.h"

#include "model/ClassCSObject.h"

#include <variant>

namespace ff {

namespace {

using TMember = std::variant<std::int32_t TCSObject::*, TColor TCSObject::*, bool TCSObject::*,
                             double TCSObject::*, std::string TCSObject::*>;
struct TRow
{
    const char* Field;
    const char* Property;
    TMember Member;
};

const TRow kRows[] = {
    {"FTypeID", "TypeID", &TCSObject::FTypeID},
    {"FFieldName", "FieldName", &TCSObject::FFieldName},
    {"FFieldSource", "FieldSource", &TCSObject::FFieldSource},
    {"FisNumeric", "isNumeric", &TCSObject::FisNumeric},
    {"FReadOnly", "ReadOnly", &TCSObject::FReadOnly},
    {"FVisible", "Visible", &TCSObject::FVisible},
    {"FList", "List", &TCSObject::FList},
    {"FListStyle", "ListStyle", &TCSObject::FListStyle},
    {"FSelected", "Selected", &TCSObject::FSelected},
    {"FLocked", "Locked", &TCSObject::FLocked},
    {"FLineWidth", "LineWidth", &TCSObject::FLineWidth},
    {"FLineColor", "LineColor", &TCSObject::FLineColor},
    {"FFillColor", "FillColor", &TCSObject::FFillColor},
    {"FisFilled", "isFilled", &TCSObject::FisFilled},
    {"FText", "Text", &TCSObject::FText},
    {"FFontName", "FontName", &TCSObject::FFontName},
    {"FFontSize", "FontSize", &TCSObject::FFontSize},
    {"FFontBold", "FontBold", &TCSObject::FFontBold},
    {"FFontUnderline", "FontUnderline", &TCSObject::FFontUnderline},
    {"FFontItalic", "FontItalic", &TCSObject::FFontItalic},
    {"FTextAlign", "TextAlign", &TCSObject::FTextAlign},
    {"FSingleLine", "SingleLine", &TCSObject::FSingleLine},
    {"FImageGrayscale", "ImageGrayscale", &TCSObject::FImageGrayscale},
    {"FImageScalingMode", "ImageScalingMode", &TCSObject::FImageScalingMode},
    {"FButtonState", "ButtonState", &TCSObject::FButtonState},
    {"ScriptError", nullptr, &TCSObject::ScriptError},
};
constexpr int kValueRow = 1000, kCheckedRow = 1001, kImageRow = 1002;

} // namespace

const std::vector<TScriptFieldRow>& ScriptObjectFieldRows()
{
    static const std::vector<TScriptFieldRow> rows = [] {
        std::vector<TScriptFieldRow> r;
        int i = 0;
        for (const TRow& row : kRows) {
            r.push_back({row.Field, false, false, i});
            if (std::string(row.Field) == "FSingleLine") r.push_back({"Image", true, false, kImageRow});
            ++i;
        }
        i = 0;
        for (const TRow& row : kRows) {
            if (row.Property) r.push_back({row.Property, false, true, i});
            if (std::string(row.Field) == "FText") {
                r.push_back({"Value", false, true, kValueRow});
                r.push_back({"Checked", false, true, kCheckedRow});
            }
            ++i;
        }
        return r;
    }();
    return rows;
}

bool ReadScriptObjectField(const TCSObject& o, const TScriptFieldRow& r, TScriptValue& v,
                           std::string& sError)
{
    (void)sError;
    if (r.Row == kValueRow) {
        v = TScriptValue::FromNumber(o.GetValue());
        return true;
    }
    if (r.Row == kCheckedRow) {
        v = TScriptValue::FromBool(o.GetChecked());
        return true;
    }
    std::visit(
        [&](auto pm) {
            using T = std::decay_t<decltype(o.*pm)>;
            if constexpr (std::is_same_v<T, bool>)
                v = TScriptValue::FromBool(o.*pm);
            else if constexpr (std::is_same_v<T, std::string>)
                v = TScriptValue::FromText(o.*pm);
            else
                v = TScriptValue::FromNumber(static_cast<double>(o.*pm));
        },
        kRows[r.Row].Member);
    return true;
}

bool WriteScriptObjectField(TCSObject& o, const TScriptFieldRow& r, const TScriptValue& v,
                            std::string& sError)
{
    if (r.Row == kValueRow) {
        double d = 0;
        if (!ScriptValueToDouble(v, d, sError)) return false;
        o.SetValue(d);
        return true;
    }
    if (r.Row == kCheckedRow) {
        o.SetChecked(ScriptValueToBool(v));
        return true;
    }
    if (r.bProperty && std::string(kRows[r.Row].Field) == "FFieldSource") {
        std::string s;
        if (!ScriptValueToText(v, s, sError)) return false;
        o.SetFieldSource(s);
        return true;
    }
    bool bOk = true;
    std::visit(
        [&](auto pm) {
            using T = std::decay_t<decltype(o.*pm)>;
            if constexpr (std::is_same_v<T, bool>)
                o.*pm = ScriptValueToBool(v);
            else if constexpr (std::is_same_v<T, std::string>) {
                std::string s;
                if ((bOk = ScriptValueToText(v, s, sError))) o.*pm = std::move(s);
            } else if constexpr (std::is_same_v<T, double>) {
                double d = 0;
                if ((bOk = ScriptValueToDouble(v, d, sError))) o.*pm = d;
            } else {
                std::int32_t n = 0;
                if ((bOk = ScriptValueToInt(v, n, sError))) o.*pm = static_cast<T>(n);
            }
        },
        kRows[r.Row].Member);
    if (bOk && std::string(kRows[r.Row].Field) == "FFieldName") ++ModelGeneration;
    return bOk;
}

bool ReadScriptObjectImage(const TCSObject& o, std::string& sBytes)
{
    if (!o.Image) return false;
    sBytes = o.Image->Bytes();
    return true;
}

void WriteScriptObjectImage(TCSObject& o, const std::string* pBytes)
{
    if (!pBytes)
        o.ClearImage();
    else
        o.Image = std::make_unique<TMemoryStream>(*pBytes);
}

} // namespace ff
