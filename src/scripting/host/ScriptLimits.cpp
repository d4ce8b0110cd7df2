/*
 * Defines the process-wide limit settings and the texts that report them.
 */
#include "scripting/host/ScriptLimits.h"

namespace ff {

int ScriptOperationBudgetMs = 5000;
int ScriptGraceMs = 500;
// One gibibyte.
std::int64_t ScriptMemoryLimitBytes = std::int64_t{1} << 30;

std::string LimitText(int nMs)
{
    // Whole seconds print in seconds, anything else in milliseconds: 2000 gives "2 s", 2500 gives
    // "2500 ms".
    return nMs % 1000 == 0 ? std::to_string(nMs / 1000) + " s" : std::to_string(nMs) + " ms";
}

std::string TimeLimitMessage(int nMs)
{
    return "ran too long (" + LimitText(nMs) + ")";
}

std::string BudgetMessage(int nMs)
{
    return "the operation took longer than " + LimitText(nMs) + " in all";
}

} // namespace ff
