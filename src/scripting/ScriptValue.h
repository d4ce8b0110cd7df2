// Values crossing between scripts and the script units: what an engine hands to a unit function
// and takes back, with the conversions the units share (the run-time's variant conversions).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ff {

class TCSObject;

struct TScriptValue
{
    enum TKind { svUndefined, svNull, svBool, svNumber, svText, svObject };
    TKind Kind = svUndefined;
    bool Bool = false;
    double Number = 0;
    std::string Text;
    TCSObject* Object = nullptr; // svObject: a sheet object offered to scripts

    static TScriptValue Undefined() { return {}; }
    static TScriptValue FromBool(bool b)
    {
        TScriptValue v;
        v.Kind = svBool;
        v.Bool = b;
        return v;
    }
    static TScriptValue FromNumber(double d)
    {
        TScriptValue v;
        v.Kind = svNumber;
        v.Number = d;
        return v;
    }
    static TScriptValue FromText(std::string s)
    {
        TScriptValue v;
        v.Kind = svText;
        v.Text = std::move(s);
        return v;
    }
    static TScriptValue FromObject(TCSObject* o)
    {
        TScriptValue v;
        v.Kind = o ? svObject : svNull;
        v.Object = o;
        return v;
    }
};

// One call of a unit function or object method: arguments in, result or error out.
struct TScriptCall
{
    std::vector<TScriptValue> Args;
    TScriptValue Result;
    std::string Error; // set when the call fails
    // Values for by-reference arguments: the engine writes each into the "value" member of the
    // object passed at that position (JavaScript has no by-reference arguments).
    std::vector<std::pair<size_t, TScriptValue>> RefOut;
    // A new object the call made (Clone, Create); the host takes ownership.
    std::unique_ptr<TCSObject> NewObject;

    bool Fail(std::string s)
    {
        Error = std::move(s);
        return false;
    }
};

// Text of a value as the field update stores results: integers in decimal, other numbers by
// number-to-text, booleans "True"/"False", texts unchanged, undefined empty. Null cannot be
// converted: false with the run-time's message in sError.
bool ScriptValueToText(const TScriptValue& v, std::string& s, std::string& sError);
// Whole numbers: numbers rounded half to even within 32 bits, numeric texts, booleans 1/0.
bool ScriptValueToInt(const TScriptValue& v, std::int32_t& n, std::string& sError);
bool ScriptValueToDouble(const TScriptValue& v, double& d, std::string& sError);
bool ScriptValueToBool(const TScriptValue& v);

// The text of a number result: an integral value within 32 bits in decimal, else number-to-text.
std::string ScriptNumberToText(double d);

} // namespace ff
