// The Dice unit: the dice functions for scripts.
#include "expression/Dice.h"
#include "scripting/ScriptUnits.h"

namespace ff {

namespace {

// Converts the first n arguments to integers into out and stops at the first failure with its
// message in c.Error.
bool Ints(TScriptCall& c, size_t n, std::int32_t* out)
{
    for (size_t i = 0; i < n; ++i)
        if (!ScriptValueToInt(c.Args[i], out[i], c.Error)) return false;
    return true;
}

bool FnRollDice(TScriptCall& c)
{
    std::int32_t a[3];
    // The range check runs before rolling, with open rolls off, so a rejected count or side number
    // never reaches RollDice.
    if (!Ints(c, 3, a) || !CheckDiceRange(a[0], a[1], a[2], false, c.Error)) return false;
    c.Result = TScriptValue::FromNumber(RollDice(a[0], a[1], a[2]));
    return true;
}

bool FnRollDiceOpen(TScriptCall& c)
{
    std::int32_t a[3];
    if (!Ints(c, 3, a)) return false;
    // The optional fourth argument turns open rolls on; when it is missing they stay off, and the
    // range is checked with that setting.
    const bool bOpen = c.Args.size() > 3 && ScriptValueToBool(c.Args[3]);
    if (!CheckDiceRange(a[0], a[1], a[2], bOpen, c.Error)) return false;
    c.Result = TScriptValue::FromNumber(RollDiceOpen(a[0], a[1], a[2], bOpen));
    return true;
}

bool FnIsOpenResult(TScriptCall& c)
{
    std::int32_t a[2];
    if (!Ints(c, 2, a)) return false;
    // Both arguments must be integers; the answer goes back as a boolean.
    c.Result = TScriptValue::FromBool(isOpenResult(a[0], a[1]));
    return true;
}

bool FnEvalDice(TScriptCall& c)
{
    std::string s;
    if (!ScriptValueToText(c.Args[0], s, c.Error)) return false;
    std::int32_t n = 0;
    // Evaluation errors come back in c.Error and fail the call.
    if (!EvalDice(s, n, c.Error)) return false;
    c.Result = TScriptValue::FromNumber(n);
    return true;
}

bool FnEvalDiceInString(TScriptCall& c)
{
    std::string s, r;
    if (!ScriptValueToText(c.Args[0], s, c.Error)) return false;
    // The text with its dice expressions evaluated is returned; a failure fails the call.
    if (!EvalDiceInString(s, r, c.Error)) return false;
    c.Result = TScriptValue::FromText(std::move(r));
    return true;
}

// ParseDiceExpression(text, count, sides): count and sides are objects whose "value" member
// receives the parsed numbers when the result is true.
bool FnParseDiceExpression(TScriptCall& c)
{
    std::string s;
    if (!ScriptValueToText(c.Args[0], s, c.Error)) return false;
    std::int32_t nCount = 0, nSides = 0;
    const bool b = ParseDiceExpression(s, nCount, nSides);
    if (b) {
        // RefOut names argument positions: the bridge writes the parsed count into argument 1's
        // "value" and the sides into argument 2's, if those arguments are objects.
        c.RefOut.push_back({1, TScriptValue::FromNumber(nCount)});
        c.RefOut.push_back({2, TScriptValue::FromNumber(nSides)});
    }
    // An unparsable expression is no error: the result is false and count and sides stay
    // untouched.
    c.Result = TScriptValue::FromBool(b);
    return true;
}

template <int N> bool FnDie(TScriptCall& c)
{
    // Rolls RollDice(1, N, 0), one die with N sides, with no range check since N is fixed here.
    c.Result = TScriptValue::FromNumber(RollDice(1, N, 0));
    return true;
}

TScriptMember Fn(const char* sName, TScriptFunction f, int nMin, int nMax)
{
    TScriptMember m;
    m.Name = sName;
    m.Kind = TScriptMemberKind::Function;
    m.Fn = f;
    m.MinArgs = nMin;
    m.MaxArgs = nMax;
    return m;
}

} // namespace

TScriptUnit MakeDiceUnit()
{
    // RollDiceOpen alone takes a variable count, three or four; the die functions take none.
    return {"Dice",
            {Fn("RollDice", FnRollDice, 3, 3), Fn("RollDiceOpen", FnRollDiceOpen, 3, 4),
             Fn("EvalDice", FnEvalDice, 1, 1), Fn("EvalDiceInString", FnEvalDiceInString, 1, 1),
             Fn("ParseDiceExpression", FnParseDiceExpression, 3, 3),
             Fn("isOpenResult", FnIsOpenResult, 2, 2), Fn("d2", FnDie<2>, 0, 0),
             Fn("d4", FnDie<4>, 0, 0), Fn("d6", FnDie<6>, 0, 0), Fn("d8", FnDie<8>, 0, 0),
             Fn("d10", FnDie<10>, 0, 0), Fn("d12", FnDie<12>, 0, 0), Fn("d20", FnDie<20>, 0, 0),
             Fn("d30", FnDie<30>, 0, 0), Fn("d100", FnDie<100>, 0, 0)}};
}

} // namespace ff
