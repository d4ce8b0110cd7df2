// The limits every script operation runs under, and the texts that say which one stopped it.
// Plain process-wide settings (UI thread only), like the time limit of one call.
#pragma once

#include <cstdint>
#include <string>

namespace ff {

// Longest time one whole operation (a field update with its events, an event, a button's or
// any other script code) may run; past it the operation stops and the fields keep the values
// they have. Each call within it gets at most what is left.
extern int ScriptOperationBudgetMs;
// How long a stopped call may take to give up before its worker process is ended.
extern int ScriptGraceMs;
// Resident memory a script worker may use; past it the worker is ended.
extern std::int64_t ScriptMemoryLimitBytes;

// The largest image a script may give an object: what a saved character may hold.
constexpr std::int64_t kMaxScriptImageBytes = 10 * 1024 * 1024;

// "2 s", "300 ms".
std::string LimitText(int nMs);
// "ran too long (2 s)".
std::string TimeLimitMessage(int nMs);
// The update or other operation as a whole passed its budget.
std::string BudgetMessage(int nMs);
inline const char* const kMemoryLimitMessage = "stopped: memory limit";
inline const char* const kWorkerDiedMessage = "the script worker stopped unexpectedly";
inline const char* const kWorkerStartMessage = "the script worker could not be started";

} // namespace ff
