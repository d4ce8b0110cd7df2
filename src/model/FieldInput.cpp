/*
 * Decides whether text typed into a field may become its value, and in what form it is stored.
 * FieldInputRefusal tries the checks in a fixed order: unstorable characters, then whole numbers,
 * then the fixed list. It returns the first non-empty reason, so a character problem is reported
 * first even in a numeric field. FieldInputValue trims spaces only for numeric fields.
 */
#include "model/FieldInput.h"

#include "model/ClassCharSheet.h"
#include "support/Text.h"

#include <cstdint>

namespace ff {

bool IsWholeNumberText(std::string_view s)
{
    size_t i = 0, n = s.size();
    while (i < n && s[i] == ' ')
        ++i;
    while (n > i && s[n - 1] == ' ')
        --n;
    bool bNeg = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) bNeg = s[i++] == '-';
    // A lone sign or an all-blank text has no digits and is refused.
    if (i >= n) return false;
    std::int64_t v = 0;
    for (; i < n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
        // Stopping once v passes 2147483648 keeps it from overflowing; that value itself passes
        // only with a minus, so "-2147483648" is accepted and "2147483648" fails the final test.
        if (v > 2147483648LL) return false;
    }
    return bNeg || v <= 2147483647LL;
}

std::string FieldInputValue(const TCSObject& o, std::string_view sText)
{
    if (!o.FisNumeric) return std::string(sText);
    size_t i = 0, n = sText.size();
    while (i < n && sText[i] == ' ')
        ++i;
    while (n > i && sText[n - 1] == ' ')
        --n;
    return std::string(sText.substr(i, n - i));
}

std::string FieldCaption(const TCSObject& o)
{
    return o.FFieldName.empty() ? std::string("this field") : o.FFieldName;
}

std::string WholeNumberRefusal(const TCSObject& o, std::string_view sText)
{
    // An empty numeric field is allowed: clearing a value is not a wrong number.
    if (!o.FisNumeric || Trim(sText).empty() || IsWholeNumberText(sText)) return {};
    return FieldCaption(o) + " accepts whole numbers only";
}

std::string FixedListRefusal(const TCharacterSheet& sh, const TCSObject& o,
                             std::string_view sText)
{
    // Empty text always passes; an entry must match the text exactly, without trimming.
    if (o.FList.empty() || o.FListStyle != CS_LISTSTYLE_FIXED || sText.empty()) return {};
    for (const std::string& s : SplitLines(sh.GetList(o.FList)))
        if (s == sText) return {};
    return FieldCaption(o) + " accepts only the entries of its list \"" + o.FList + "\"";
}

std::string UnstorableRefusal(std::string_view sText)
{
    const char32_t c = FirstUnstorableChar(sText);
    if (c == 0) return {};
    return DescribeChar(c) +
           " cannot be stored: character files hold Western European (Windows-1252) text only";
}

std::string FieldInputRefusal(const TCharacterSheet& sh, const TCSObject& o,
                              std::string_view sText)
{
    std::string s = UnstorableRefusal(sText);
    if (s.empty()) s = WholeNumberRefusal(o, sText);
    if (s.empty()) s = FixedListRefusal(sh, o, sText);
    return s;
}

} // namespace ff
