/*
 * Writes the PDF's document JavaScript and the per-field actions. FormDocumentJs appends, after
 * FormRuntimeJs, a call FFRuntime({...}, this) whose arrays run parallel to the model's objects: t
 * holds texts, n a string of numeric flags, w widgets, s the native-source order, e the first
 * computed index, and code one compiled function per native source. Data stores and the case-fold
 * table are included only when some source uses lookup. Each field action is a short call into FF
 * by model index, so action indexes must come from the same model given to FormDocumentJs.
 */
#include "output/form/FormScript.h"

#include "expression/ExpressionJs.h"
#include "expression/KELDExpression.h"
#include "model/ClassCharSheet.h"
#include "model/ClassCSObject.h"
#include "persistence/ClassCSDataStore.h"
#include "support/Text.h"

#include <unordered_map>

namespace ff {

namespace {

// Upper-cases each code point so that the script compares names ignoring case, as the sheet does.
std::string FoldedLiteral(std::string_view s)
{
    std::u32string cps = Utf8ToCodePoints(s);
    for (char32_t& c : cps)
        c = UpperChar(c);
    return JsStringLiteral(CodePointsToUtf8(cps));
}

// The code units that upper-casing changes, as the name comparisons ignoring case fold them.
std::string FoldTable()
{
    // Covers the 16-bit range without surrogates and keeps only characters whose upper case
    // changes and stays within 16 bits. The result is a JavaScript object mapping one code unit to
    // another.
    std::string s = "{";
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const char32_t u = UpperChar(c);
        if (u == c || u >= 0x10000) continue;
        if (s.size() > 1) s += ",";
        s += std::to_string(c) + ":" + std::to_string(u);
    }
    return s + "}";
}

bool UsesLookup(const TCSObject& o)
{
    // Dereferences the expression without a check, so it is only called for objects with a native
    // source.
    const TKELDExpression& e = *o.Expression;
    for (const TToken* tk : e.Stack())
        if (tk->TypeID == tkFunction && tk->Text == "lookup") return true;
    return false;
}

bool IsNativeSource(const TCSObject& o)
{
    return !o.FFieldSource.empty() && o.FTypeID != CS_BUTTON && !o.isJSSource();
}

// Store and column names are folded for case-free lookup; cell values are written as they are.
// Null stores and rows without cells are skipped.
std::string Stores(const TCharacterSheet& cs)
{
    std::string s = "[";
    for (const auto& ds : cs.DataStores) {
        if (!ds) continue;
        if (s.size() > 1) s += ",\n";
        s += "[" + FoldedLiteral(ds->Name) + ",[";
        for (size_t i = 0; i < ds->ColNames.size(); ++i)
            s += (i ? "," : "") + FoldedLiteral(ds->ColNames[i]);
        s += "],[";
        bool bFirst = true;
        for (const auto& row : ds->cells) {
            if (row.empty()) continue; // no key: no lookup finds it
            s += bFirst ? "[" : ",[";
            bFirst = false;
            for (size_t i = 0; i < row.size(); ++i)
                s += (i ? "," : "") + JsStringLiteral(row[i]);
            s += "]";
        }
        s += "]]";
    }
    return s + "]";
}

} // namespace

std::string FormDocumentJs(const TCharacterSheet& cs, const TFormModel& m)
{
    std::unordered_map<const TCSObject*, int> index;
    for (size_t i = 0; i < m.Objects.size(); ++i)
        index.emplace(m.Objects[i], static_cast<int>(i));
    // Gives -1 for a name the sheet does not know or an object outside the model.
    const TJsFieldResolver resolve = [&](std::string_view sName) {
        const TCSObject* o = cs.GetField(sName);
        const auto it = o ? index.find(o) : index.end();
        return it == index.end() ? -1 : it->second;
    };

    std::string t = "[", n, w = "[", order = "[", code = "function (R) { return [\n";
    bool bLookup = false;
    for (size_t i = 0; i < m.Objects.size(); ++i) {
        const TCSObject& o = *m.Objects[i];
        const std::string sep = i ? "," : "";
        t += sep + JsStringLiteral(o.FText);
        n += o.FisNumeric ? '1' : '0';
        w += sep + (m.WidgetKind[i] ? "[" + JsStringLiteral(m.WidgetName[i]) + ",\"" +
                                           std::string(1, m.WidgetKind[i]) + "\"]"
                                     : std::string("null"));
        if (IsNativeSource(o)) {
            // The separator depends on order's own length, because the first source need not be
            // object 0.
            order += (order.size() > 1 ? "," : "") + std::to_string(i);
            code += sep + "function () { return " + ExpressionToJs(*o.Expression, resolve) +
                    "; }\n";
            bLookup = bLookup || UsesLookup(o);
        } else {
            // null keeps the code array aligned with the model's indexes.
            code += sep + "null\n";
        }
    }
    std::string s = FormRuntimeJs();
    // st and up stay empty when no source uses lookup, which keeps the script small.
    s += "\nvar FF = FFRuntime({\nt: " + t + "],\nn: \"" + n + "\",\nw: " + w + "],\ns: " +
         order + "],\ne: " + std::to_string(m.First) + ",\nst: " + (bLookup ? Stores(cs) : "[]") +
         ",\nup: " + (bLookup ? FoldTable() : "{}") + ",\ncode: " + code + "]; }\n}, this);\n";
    return s;
}

std::string FormCalculateAction(int nIndex)
{
    return "FF.calc(" + std::to_string(nIndex) + ", event);";
}

std::string FormFormatAction(int nIndex)
{
    return "FF.format(" + std::to_string(nIndex) + ", event);";
}

std::string FormValidateAction(int nIndex, const std::string& sFieldName)
{
    return "FF.validate(" + std::to_string(nIndex) + ", event, " + JsStringLiteral(sFieldName) +
           ");";
}

} // namespace ff
