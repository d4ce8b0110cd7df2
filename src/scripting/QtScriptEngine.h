// TKELDScripterLMD: the script host on QJSEngine. A host lives for one operation; the engine it
// drives lives as long as the sheet (TQtSheetEngine in the sheet's engine-state slot), with the
// units installed once, the field objects kept while the field names stay the same, and the
// sheet script and the expected field sources compiled once into one function that every
// operation calls afresh, so that no script variable survives from one operation to the next.
#pragma once

#include "scripting/host/KELDScripterBase.h"
#include "scripting/host/ScriptHostFactory.h"

#include <memory>
#include <string>
#include <vector>

namespace ff {

class TQtSheetEngine;

class TKELDScripterLMD : public TKELDScripterBase
{
public:
    // A host with an engine of its own.
    TKELDScripterLMD();
    // A host over the engine kept in rState (made there when missing or unusable).
    explicit TKELDScripterLMD(std::unique_ptr<TScriptEngineState>& rState);
    ~TKELDScripterLMD() override;

    bool Active = false;

    bool Run() override;
    bool RunFunction(const std::string& sFunction) override;
    void HaltScript() override;
    bool Eval(const std::string& s, std::string& v) override;
    bool EvalFunc(const std::string& s, std::string& v) override;
    bool InitEngine() override;
    bool CloseEngine() override;
    void SetActive(bool b) override;
    void ExpectEvalCodes(const std::vector<std::string>& codes) override;

    // The engine in use, for tests and benchmarks; null after CloseEngine.
    TQtSheetEngine* Engine() const { return FEngine; }

private:
    std::unique_ptr<TScriptEngineState> FOwnState;
    std::unique_ptr<TScriptEngineState>* FSlot;
    TQtSheetEngine* FEngine = nullptr;
    std::vector<std::string> FExpected;
};

// Makes every new script host a TKELDScripterLMD; registers the standard units. Call once at
// start, after the QCoreApplication exists.
void InstallQtScriptEngine();

} // namespace ff
