// A page of memory the program shares with its script worker, in which the worker notes which
// part of an operation it runs (scripting/host/ScriptRunner.h): after a crash or a kill the
// program still knows which field or event it was. Plain stores, nothing waits on it.
#pragma once

#include "scripting/host/ScriptRunner.h"

#include <atomic>
#include <cstdint>

namespace ff {

struct TSharedScriptProgress
{
    std::atomic<std::int32_t> Step{0};
    std::atomic<std::int32_t> Object{-1};
};

// The program's side: a new shared page and the descriptor the worker inherits.
class TScriptProgressPage
{
public:
    TScriptProgressPage();
    ~TScriptProgressPage();
    TScriptProgressPage(const TScriptProgressPage&) = delete;
    TScriptProgressPage& operator=(const TScriptProgressPage&) = delete;

    // -1 when no page could be made (the worker then reports nothing).
    int Descriptor() const { return FFd; }
    TScriptStep Step() const;
    std::int32_t Object() const;
    void Clear();

private:
    int FFd = -1;
    TSharedScriptProgress* FPage = nullptr;
};

// The worker's side: maps the inherited page and reports every step there.
bool PublishScriptProgressTo(int nFd);

} // namespace ff
