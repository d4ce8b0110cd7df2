// The script debug log: trace and error lines of the field update and of scripts. The programs
// install a sink (the debug window in the designer and the viewer, a collector in the
// command-line tool, a recorder in tests); without one the lines go to standard error.
#pragma once

#include <string>

namespace ff {

class TScriptLogSink
{
public:
    virtual ~TScriptLogSink() = default;
    virtual void AddLine(const std::string& s) = 0;
};

// Not owned; nullptr restores the default.
void SetScriptLogSink(TScriptLogSink* pSink);
TScriptLogSink* GetScriptLogSink();

void ScriptDebugLog(const std::string& s);

} // namespace ff
