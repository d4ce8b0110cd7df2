// The script units: named groups of constants, variables, functions and types that every
// activated script host offers by bare name. The three standard units (ClassCSObject, Dice,
// CSApiFuncs) are registered once at start; the engine binding reads this registry.
#pragma once

#include "scripting/ScriptValue.h"

#include <string>
#include <vector>

namespace ff {

class TCSObject;

enum class TScriptMemberKind { Constant, Variable, Function, Type };

using TScriptFunction = bool (*)(TScriptCall& call);
using TScriptVarGet = TScriptValue (*)();
using TScriptVarSet = bool (*)(const TScriptValue& v, std::string& sError);

struct TScriptMember
{
    std::string Name;
    TScriptMemberKind Kind = TScriptMemberKind::Constant;
    TScriptValue Value;              // Constant
    TScriptVarGet Get = nullptr;     // Variable
    TScriptVarSet Set = nullptr;     // Variable
    TScriptFunction Fn = nullptr;    // Function
    int MinArgs = 0, MaxArgs = 0;    // Function: argument counts accepted
};

struct TScriptUnit
{
    std::string Name;
    std::vector<TScriptMember> Members;
};

// Units in the order of registration.
const std::vector<TScriptUnit>& ScriptUnits();
void RegisterScriptUnit(TScriptUnit unit);
// Registers ClassCSObject, Dice and CSApiFuncs, once.
void RegisterStandardScriptUnits();

// The unit builders (one file each).
TScriptUnit MakeClassCSObjectUnit();
TScriptUnit MakeDiceUnit();
TScriptUnit MakeCSApiFuncsUnit();

// The methods of the script class TCSObject, in their order; each calls the object operation
// of the same name.
struct TScriptMethod
{
    const char* Name;
    int MinArgs, MaxArgs;
    bool (*Fn)(TCSObject& o, TScriptCall& call);
};
const std::vector<TScriptMethod>& TCSObjectScriptMethods();

// Argument count check shared by every function: "RollDice expects 3 arguments".
bool CheckArgCount(const TScriptCall& call, const std::string& sName, int nMin, int nMax);

} // namespace ff
