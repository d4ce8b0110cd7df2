/*
 * Converts script values to text, doubles, integers and booleans with variant-style error
 * messages; the integer conversion goes through the double one, and each failure leaves the output
 * untouched and fills sError.
 */
#include "scripting/ScriptValue.h"

#include "expression/Dice.h"
#include "support/Numbers.h"

#include <cmath>

namespace ff {

namespace {
std::string CannotConvert(const char* sFrom, const char* sTo)
{
    return std::string("Could not convert variant of type (") + sFrom + ") into type (" + sTo + ")";
}
} // namespace

std::string ScriptNumberToText(double d)
{
    // Whole numbers within the int32 range print without a fraction, so 3.0 gives "3"; 2.5 or 3e10
    // go to NumberToText.
    if (d == std::floor(d) && d >= -2147483648.0 && d <= 2147483647.0)
        return std::to_string(static_cast<std::int32_t>(d));
    return NumberToText(d);
}

bool ScriptValueToText(const TScriptValue& v, std::string& s, std::string& sError)
{
    // Undefined becomes empty text and booleans "True" or "False"; null is the only kind that
    // fails.
    switch (v.Kind) {
    case TScriptValue::svUndefined:
        s.clear();
        return true;
    case TScriptValue::svNull:
        sError = CannotConvert("Null", "String");
        return false;
    case TScriptValue::svBool:
        s = v.Bool ? "True" : "False";
        return true;
    case TScriptValue::svNumber:
        s = ScriptNumberToText(v.Number);
        return true;
    case TScriptValue::svText:
        s = v.Text;
        return true;
    case TScriptValue::svObject:
        s = "[object TCSObject]";
        return true;
    }
    return false;
}

bool ScriptValueToDouble(const TScriptValue& v, double& d, std::string& sError)
{
    switch (v.Kind) {
    case TScriptValue::svNumber:
        d = v.Number;
        return true;
    case TScriptValue::svBool:
        d = v.Bool ? 1 : 0;
        return true;
    case TScriptValue::svText:
        if (TryTextToNumber(v.Text, d)) return true;
        sError = "'" + v.Text + "' is not a valid floating point value";
        return false;
    case TScriptValue::svUndefined:
        sError = CannotConvert("Empty", "Double");
        return false;
    case TScriptValue::svNull:
        sError = CannotConvert("Null", "Double");
        return false;
    case TScriptValue::svObject:
        sError = CannotConvert("Dispatch", "Double");
        return false;
    }
    return false;
}

bool ScriptValueToInt(const TScriptValue& v, std::int32_t& n, std::string& sError)
{
    // Text is first parsed as an integer, so "12" gives 12 directly; other text goes through the
    // double conversion, and its failure message is replaced by the integer one.
    if (v.Kind == TScriptValue::svText && TryTextToInteger(v.Text, n)) return true;
    double d = 0;
    if (!ScriptValueToDouble(v, d, sError)) {
        if (v.Kind == TScriptValue::svText) sError = InvalidIntegerMessage(v.Text);
        return false;
    }
    // NaN fails the range check below because every comparison with it is false.
    d = RoundHalfEven(d);
    if (!(d >= -2147483648.0 && d <= 2147483647.0)) {
        sError = "Invalid variant operation: " + NumberToText(d) + " does not fit an integer";
        return false;
    }
    n = static_cast<std::int32_t>(d);
    return true;
}

bool ScriptValueToBool(const TScriptValue& v)
{
    switch (v.Kind) {
    case TScriptValue::svBool:
        return v.Bool;
    case TScriptValue::svNumber:
        // NaN counts as false like zero; objects are always true, undefined and null false.
        return v.Number != 0 && !std::isnan(v.Number);
    case TScriptValue::svText:
        return !v.Text.empty();
    case TScriptValue::svObject:
        return true;
    default:
        return false;
    }
}

} // namespace ff
