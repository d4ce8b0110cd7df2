// How the core gets a script host without knowing the engine: the program installs a factory
// (the QJSEngine binding); without one, hosts are plain TKELDScripterBase objects whose Eval
// fails. A sheet keeps its engine's state between operations in a slot the factory fills, so
// that an engine and its compiled code live as long as the sheet.
#pragma once

#include "scripting/host/KELDScripterBase.h"

#include <memory>

namespace ff {

// Whatever an engine keeps for one sheet between operations; owned by the sheet.
class TScriptEngineState
{
public:
    virtual ~TScriptEngineState() = default;
};

class TScriptHostFactory
{
public:
    virtual ~TScriptHostFactory() = default;
    // A new host for one operation; it may keep or reuse engine state in rState.
    virtual std::unique_ptr<TKELDScripterBase>
    NewHost(std::unique_ptr<TScriptEngineState>& rState) = 0;
};

// Not owned; nullptr restores the engine-less default.
void SetScriptHostFactory(TScriptHostFactory* pFactory);
TScriptHostFactory* GetScriptHostFactory();

std::unique_ptr<TKELDScripterBase> NewScriptHost(std::unique_ptr<TScriptEngineState>& rState);

} // namespace ff
