/*
 * Turns a name of a native source into a field and a part, and reads the value that part gives.
 * SplitFieldName divides the name; ResolveFieldName and BindName find the field with GetField;
 * ReadFieldValue makes a number or text token from the chosen text. TSheetNameBinder gives the
 * engine a binding whose Read calls ReadFieldValue, and NoticeObjects drops all bindings when the
 * object list changes.
 */
#include "model/sources/SourceNames.h"

#include "expression/Tokens.h"
#include "model/ClassCharSheet.h"
#include "support/Numbers.h"
#include "support/Text.h"

namespace ff {

TFieldNameRef SplitFieldName(std::string_view sName)
{
    TFieldNameRef r;
    const size_t nDot = sName.find('.');
    if (nDot == std::string_view::npos) {
        r.Field = sName;
        return r;
    }
    r.Field = sName.substr(0, nDot);
    r.PartText = sName.substr(nDot + 1);
    const std::string sPart = LowerCase(r.PartText);
    // Only the first dot splits, so "Str.text.x" has part "text.x" and reads as fpOther. "Str."
    // has an empty part and reads as plain. Parts compare ignoring case, so "Str.VALUE" is
    // fpValue.
    r.Part = sPart.empty() ? fpPlain : sPart == "text" ? fpText : sPart == "value" ? fpValue : fpOther;
    return r;
}

TCSObject* ResolveFieldName(const TCharacterSheet& sh, std::string_view sName)
{
    return sh.GetField(SplitFieldName(sName).Field);
}

void ReadFieldValue(const TCSObject& o, TFieldPart part, TToken& tVal)
{
    std::string sNumber;
    std::string_view sValue;
    switch (part) {
    case fpPlain:
        // A numeric field whose text IsIntegerText rejects reads as "0" here; .text always gives
        // the text as it stands.
        sValue = o.FisNumeric && !IsIntegerText(o.FText) ? std::string_view("0")
                                                         : std::string_view(o.FText);
        break;
    case fpText:
        sValue = o.FText;
        break;
    case fpValue:
        // sNumber lives to the end of the function, so sValue stays valid while it points into it.
        sNumber = NumberToText(o.GetValue());
        sValue = sNumber;
        break;
    case fpOther:
        break;
    }
    // Hexadecimal integer texts ("$1F", "0x10") count as their number.
    std::int32_t n = 0;
    // Whatever TryTextToInteger accepts becomes a number token holding that integer; anything else
    // stays text.
    if (TryTextToInteger(sValue, n)) {
        tVal.TypeID = tkNumber;
        tVal.SetDblVal(n);
    } else {
        tVal.TypeID = tkText;
        tVal.SetTextVal(sValue);
    }
}

bool TSheetNameBinder::BindName(std::string_view sName, TNameBinding& b)
{
    const TFieldNameRef ref = SplitFieldName(sName);
    const TCSObject* o = FSheet.GetField(ref.Field);
    if (!o) return false; // the variable lookup says so on every evaluation
    // The lambda captures nothing. It expects pSource to be the bound object and nPart its part,
    // as Source and Selector are set just below.
    b.Read = [](const void* pSource, int nPart, TToken& tVal) {
        ReadFieldValue(*static_cast<const TCSObject*>(pSource), static_cast<TFieldPart>(nPart),
                       tVal);
        return true;
    };
    b.Source = o;
    b.Selector = ref.Part;
    // Each of these parts reads a text of plain digits as that number.
    b.DigitsText = ref.Part != fpOther ? &o->FText : nullptr;
    return true;
}

void TSheetNameBinder::NoticeObjects(const std::vector<TCSObject*>& objs)
{
    // Whole vectors are compared, so only the same objects in the same order keep the bindings.
    // Any change of membership or order drops all of them.
    if (objs == FKnownObjects) return;
    FKnownObjects = objs;
    InvalidateBindings();
}

} // namespace ff
