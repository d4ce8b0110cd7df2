/*
 * Stores the process-wide host factory and makes hosts through it; when no factory is installed or
 * it returns null, a plain engine-less host is made, so NewScriptHost never returns null.
 */
#include "scripting/host/ScriptHostFactory.h"

namespace ff {

namespace {
TScriptHostFactory* gFactory = nullptr;
}

void SetScriptHostFactory(TScriptHostFactory* pFactory)
{
    gFactory = pFactory;
}

TScriptHostFactory* GetScriptHostFactory()
{
    return gFactory;
}

std::unique_ptr<TKELDScripterBase> NewScriptHost(std::unique_ptr<TScriptEngineState>& rState)
{
    if (gFactory)
        if (auto host = gFactory->NewHost(rState)) return host;
    return std::make_unique<TKELDScripterBase>();
}

} // namespace ff
