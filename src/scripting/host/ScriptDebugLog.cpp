/*
 * Keeps one process-wide log sink pointer and sends each line to it, or to standard error with a
 * newline when none is set.
 */
#include "scripting/host/ScriptDebugLog.h"

#include <cstdio>

namespace ff {

namespace {
TScriptLogSink* gLogSink = nullptr;
}

void SetScriptLogSink(TScriptLogSink* pSink)
{
    gLogSink = pSink;
}

TScriptLogSink* GetScriptLogSink()
{
    return gLogSink;
}

void ScriptDebugLog(const std::string& s)
{
    if (gLogSink)
        gLogSink->AddLine(s);
    else
        std::fprintf(stderr, "%s\n", s.c_str());
}

} // namespace ff
