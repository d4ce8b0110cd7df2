/*
 * Holds the process-wide runner, the progress hook and the last stop note as plain globals with no
 * locking.
 */
#include "scripting/host/ScriptRunner.h"

namespace ff {

namespace {
TScriptRunner* gRunner = nullptr;
TScriptProgressHook gProgress = nullptr;
std::string gStopNote;
} // namespace

void NoteScriptStop(const std::string& s)
{
    gStopNote = s;
}

std::string TakeScriptStopNote()
{
    std::string s;
    // Swapping leaves the stored note empty, so each note is taken once; only the last note noted
    // before a take survives.
    s.swap(gStopNote);
    return s;
}

void SetScriptRunner(TScriptRunner* pRunner)
{
    gRunner = pRunner;
}

TScriptRunner* GetScriptRunner()
{
    return gRunner;
}

void SetScriptProgressHook(TScriptProgressHook fn)
{
    gProgress = fn;
}

void ReportScriptProgress(TScriptStep step, std::int32_t nObject)
{
    // With no hook installed the report is dropped.
    if (gProgress) gProgress(step, nObject);
}

} // namespace ff
