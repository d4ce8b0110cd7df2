// Collects the script debug log of a test and restores the previous sink afterwards.
#pragma once

#include "scripting/host/ScriptDebugLog.h"

#include <string>
#include <vector>

namespace ff::test {

class ScriptLogRecorder : public TScriptLogSink
{
public:
    ScriptLogRecorder() : FPrevious(GetScriptLogSink()) { SetScriptLogSink(this); }
    ~ScriptLogRecorder() override { SetScriptLogSink(FPrevious); }
    void AddLine(const std::string& s) override { Lines.push_back(s); }
    bool Contains(const std::string& s) const
    {
        for (const auto& l : Lines)
            if (l == s) return true;
        return false;
    }
    std::vector<std::string> Lines;

private:
    TScriptLogSink* FPrevious;
};

} // namespace ff::test
