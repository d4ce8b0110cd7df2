/*
 * Drives script hosts over a TQtSheetEngine that lives in an engine-state slot, either the host's
 * own or one handed to it. Construction binds the host to that slot and reuses the engine found
 * there unless the slot is empty, holds another kind of state, or holds an engine marked Broken.
 * SetActive hands the host's objects, code, expected sources and limit to the engine, and later
 * takes them back. Eval and EvalFunc forward to the engine and turn any failure into the host's
 * error fields through Finish. Run, RunFunction and HaltScript only return false or do nothing.
 */
#include "scripting/QtScriptEngine.h"

#include "scripting/QtEngineLogging.h"
#include "scripting/QtSheetEngine.h"
#include "scripting/ScriptUnits.h"

namespace ff {

namespace {

const char* const kCrLf = "\r\n";

class TQtScriptHostFactory : public TScriptHostFactory
{
public:
    // Each host the factory makes shares whatever engine already sits in the slot it is given.
    std::unique_ptr<TKELDScripterBase> NewHost(std::unique_ptr<TScriptEngineState>& rState) override
    {
        return std::make_unique<TKELDScripterLMD>(rState);
    }
};

} // namespace

TKELDScripterLMD::TKELDScripterLMD() : FSlot(&FOwnState)
{
    InitEngine();
}

TKELDScripterLMD::TKELDScripterLMD(std::unique_ptr<TScriptEngineState>& rState) : FSlot(&rState)
{
    InitEngine();
}

TKELDScripterLMD::~TKELDScripterLMD()
{
    CloseEngine();
}

bool TKELDScripterLMD::Run()
{
    return false;
}
bool TKELDScripterLMD::RunFunction(const std::string&)
{
    return false;
}
void TKELDScripterLMD::HaltScript() {}

bool TKELDScripterLMD::InitEngine()
{
    if (FEngine) return false;
    // The cast yields null both for an empty slot and for state of another kind; either way a
    // fresh engine replaces it.
    auto* p = dynamic_cast<TQtSheetEngine*>(FSlot->get());
    // An engine whose global object could not be put back is not used again.
    if (!p || p->Broken) {
        // The units are registered before the engine is built, because its constructor reads
        // ScriptUnits() to make the globals.
        RegisterStandardScriptUnits();
        auto e = std::make_unique<TQtSheetEngine>();
        p = e.get();
        *FSlot = std::move(e);
    }
    FEngine = p;
    return false;
}

bool TKELDScripterLMD::CloseEngine()
{
    // Deactivating first lets the engine put the global object back before the host lets go of it.
    if (Active) SetActive(false);
    FEngine = nullptr;
    return false;
}

void TKELDScripterLMD::ExpectEvalCodes(const std::vector<std::string>& codes)
{
    FExpected = codes;
}

void TKELDScripterLMD::SetActive(bool b)
{
    // Repeated calls with the same value do nothing, so Activate and Deactivate never run twice in
    // a row.
    if (!FEngine || b == Active) return;
    if (b) {
        Active = true;
        FEngine->Activate(ScriptObjects, Code, FExpected, TimeLimitMs);
    } else {
        Active = false;
        FEngine->Deactivate();
    }
}

namespace {

// The error text is built from the failure, for example "msg\r\nLine: 3 Pos: 0\r\n<line
// text>\r\nEval'd Code: x+1". On success the host's fields are left as the caller cleared them.
bool Finish(TKELDScripterLMD& h, bool bOk, const TScriptFailure& f, const std::string& s)
{
    if (bOk) return true;
    h.isError = true;
    h.ErrorMessage = f.Message;
    h.isTimeLimit = f.bTimeLimit;
    h.ErrorLineNo = f.Line;
    // The engine reports no column for any error.
    h.ErrorPos = 0;
    h.ErrorText = f.Message + kCrLf + "Line: " + std::to_string(f.Line) +
                  " Pos: " + std::to_string(h.ErrorPos);
    if (f.bHasLineText) h.ErrorText += kCrLf + f.LineText;
    h.ErrorText += kCrLf + std::string("Eval'd Code: ") + s;
    return false;
}

} // namespace

bool TKELDScripterLMD::Eval(const std::string& s, std::string& v)
{
    // Clearing first means a success leaves no error from an earlier call.
    isError = false;
    isTimeLimit = false;
    ErrorText.clear();
    ErrorMessage.clear();
    v.clear();
    TScriptFailure f;
    if (!FEngine || !Active) {
        f.Message = "The script engine is not running";
        return Finish(*this, false, f, s);
    }
    return Finish(*this, FEngine->Eval(s, TimeLimitMs, v, f), f, s);
}

bool TKELDScripterLMD::EvalFunc(const std::string& s, std::string& v)
{
    isError = false;
    isTimeLimit = false;
    ErrorText.clear();
    ErrorMessage.clear();
    v.clear();
    TScriptFailure f;
    if (!FEngine || !Active) {
        f.Message = "The script engine is not running";
        return Finish(*this, false, f, s);
    }
    return Finish(*this, FEngine->EvalFunc(s, TimeLimitMs, v, f), f, s);
}

void InstallQtScriptEngine()
{
    static TQtScriptHostFactory factory;
    QuietEngineLogging();
    RegisterStandardScriptUnits();
    SetScriptHostFactory(&factory);
}

} // namespace ff
