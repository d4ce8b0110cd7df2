/*
 * Keeps the process-wide list of script units in registration order; the standard units are added
 * at most once, and CheckArgCount writes the shared argument-count error onto the call.
 */
#include "scripting/ScriptUnits.h"

namespace ff {

namespace {
std::vector<TScriptUnit>& Units()
{
    static std::vector<TScriptUnit> units;
    return units;
}
} // namespace

const std::vector<TScriptUnit>& ScriptUnits()
{
    return Units();
}

void RegisterScriptUnit(TScriptUnit unit)
{
    Units().push_back(std::move(unit));
}

void RegisterStandardScriptUnits()
{
    static bool bDone = false;
    if (bDone) return;
    bDone = true;
    RegisterScriptUnit(MakeClassCSObjectUnit());
    RegisterScriptUnit(MakeDiceUnit());
    RegisterScriptUnit(MakeCSApiFuncsUnit());
}

bool CheckArgCount(const TScriptCall& call, const std::string& sName, int nMin, int nMax)
{
    const int n = static_cast<int>(call.Args.size());
    if (n >= nMin && n <= nMax) return true;
    // For nMin 1 and nMax 2 with three arguments this gives "X expects 1 to 2 arguments, not 3";
    // only exactly one uses the singular.
    std::string sCount = nMin == nMax ? std::to_string(nMin)
                                      : std::to_string(nMin) + " to " + std::to_string(nMax);
    const_cast<TScriptCall&>(call).Error =
        sName + " expects " + sCount + (nMax == 1 && nMin == 1 ? " argument" : " arguments") +
        ", not " + std::to_string(n);
    return false;
}

} // namespace ff
