// The CSApiFuncs unit: lists and data stores of the sheet that runs the script, and DebugMsg.
#include "model/ClassCharSheet.h"
#include "scripting/host/ScriptDebugLog.h"
#include "scripting/ScriptUnits.h"

namespace ff {

namespace {

// Converts the first n arguments to text into out and stops at the first one that fails, leaving
// its message in c.Error; there must be at least n arguments, which the registered argument counts
// ensure.
bool Texts(TScriptCall& c, size_t n, std::string* out)
{
    for (size_t i = 0; i < n; ++i)
        if (!ScriptValueToText(c.Args[i], out[i], c.Error)) return false;
    return true;
}

bool FnAddToList(TScriptCall& c)
{
    std::string a[2];
    if (!Texts(c, 2, a)) return false;
    // With no sheet running a script the call does nothing and still succeeds, and the same holds
    // for SetList, LoadList and CombineDataStore.
    if (ActiveScriptSheet) ActiveScriptSheet->AddToList(a[0], a[1]);
    return true;
}

bool FnSetList(TScriptCall& c)
{
    std::string a[2];
    if (!Texts(c, 2, a)) return false;
    if (ActiveScriptSheet) ActiveScriptSheet->SetList(a[0], a[1]);
    return true;
}

bool FnLoadList(TScriptCall& c)
{
    std::string a[2];
    if (!Texts(c, 2, a)) return false;
    if (ActiveScriptSheet) ActiveScriptSheet->LoadList(a[0], a[1]);
    return true;
}

bool FnLookup(TScriptCall& c)
{
    std::string a[3];
    if (!Texts(c, 3, a)) return false;
    // Without a sheet Lookup gives empty text rather than an error.
    c.Result = TScriptValue::FromText(ActiveScriptSheet ? ActiveScriptSheet->Lookup(a[0], a[1], a[2])
                                                        : std::string());
    return true;
}

bool FnCombineDataStore(TScriptCall& c)
{
    std::string a[2];
    if (!Texts(c, 2, a)) return false;
    if (ActiveScriptSheet) ActiveScriptSheet->CombineDataStore(a[0], a[1]);
    return true;
}

bool FnDebugMsg(TScriptCall& c)
{
    std::string s;
    if (!ScriptValueToText(c.Args[0], s, c.Error)) return false;
    // The text goes only to the debug log; the script gets no result value.
    ScriptDebugLog(s);
    return true;
}

// MinArgs and MaxArgs are both n, so each function here takes exactly that many arguments and any
// other count is rejected before the function runs.
TScriptMember Fn(const char* sName, TScriptFunction f, int n)
{
    TScriptMember m;
    m.Name = sName;
    m.Kind = TScriptMemberKind::Function;
    m.Fn = f;
    m.MinArgs = m.MaxArgs = n;
    return m;
}

} // namespace

TScriptUnit MakeCSApiFuncsUnit()
{
    return {"CSApiFuncs",
            {Fn("AddToList", FnAddToList, 2), Fn("SetList", FnSetList, 2),
             Fn("LoadList", FnLoadList, 2), Fn("Lookup", FnLookup, 3),
             Fn("CombineDataStore", FnCombineDataStore, 2), Fn("DebugMsg", FnDebugMsg, 1)}};
}

} // namespace ff
