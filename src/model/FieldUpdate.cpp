// The field update: field sources evaluated pass after pass until the texts settle, the sheet's
// events, button scripts and script code, and the trace they write to the script debug log.
#include "model/FieldUpdate.h"

#include "expression/KELDExpression.h"
#include "model/ClassCharSheet.h"
#include "model/sources/SourceNames.h"
#include "scripting/host/ScriptDebugLog.h"
#include "scripting/host/ScriptHostFactory.h"
#include "support/Numbers.h"
#include "support/Text.h"

namespace ff {

namespace {

const std::string kSeparator(59, '-');

bool IsLatin1Letter(char32_t c)
{
    return (c >= 192 && c <= 214) || (c >= 216 && c <= 246) || (c >= 248 && c <= 255);
}

bool IsAsciiLetter(char32_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void Log(const std::string& s)
{
    ScriptDebugLog(s);
}

// Prepares a host for one operation: a new host over the sheet's engine state, the sheet as
// ActiveScriptSheet, and every field with a script name as a script object.
std::unique_ptr<TKELDScripterBase> PrepareHost(TCharacterSheet& sh,
                                               const std::vector<TCSObject*>& objs,
                                               const std::string& sCode, bool bUpdate)
{
    auto host = NewScriptHost(sh.ScriptEngineState);
    host->DefaultLanguage = "JavaScript";
    if (bUpdate) host->Language = "JavaScript";
    host->Code = sCode;
    ActiveScriptSheet = &sh;
    for (TCSObject* o : objs)
        if (!o->FFieldName.empty() && IsScriptObjectName(o->FFieldName))
            host->AddScriptObject(o, o->FFieldName);
    return host;
}

void LogStatistics(int nPasses, int nEvals, int nUpdates, int nErrors)
{
    Log("Statistics");
    Log("   Passes: " + std::to_string(nPasses));
    Log("   Evaluations: " + std::to_string(nEvals));
    Log("   Updates: " + std::to_string(nUpdates));
    Log("   Errors: " + std::to_string(nErrors));
}

void LogScriptError(const TCSObject& o, const std::string& sScript)
{
    Log("Scripting Error");
    Log("   Context: Field Update");
    Log("   Field: " + o.FFieldName);
    Log("   Script: " + sScript);
}

void RunUpdateEvent(TCharacterSheet& sh, TKELDScripterBase& host, const std::string& sEvent,
                    const char* sTitle)
{
    if (sEvent.empty()) return;
    if (sh.DebugMode) {
        Log(sTitle);
        Log("   Source: " + sEvent);
    }
    std::string v;
    host.EvalFunc(sEvent, v); // result and errors ignored
}

std::string ScriptCodeOf(const TCSObject& o)
{
    return o.FFieldSource.size() > 3 ? o.FFieldSource.substr(3) : std::string();
}

} // namespace

bool IsScriptObjectName(std::string_view sName)
{
    std::u32string s = Utf8ToCodePoints(sName);
    if (s.empty() || s.size() > 255) return false;
    if (!IsAsciiLetter(s[0]) && !IsLatin1Letter(s[0])) return false;
    for (char32_t c : s)
        if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9') && !IsLatin1Letter(c)) return false;
    return true;
}

void TCharacterSheet::UpdateFields()
{
    if (DebugMode) {
        Log("");
        Log(kSeparator);
        Log("Updating Fields");
    }
    int nPasses = 0, nEvals = 0, nUpdates = 0, nErrors = 0;
    const std::vector<TCSObject*> objs = AllObjects();
    auto host = PrepareHost(*this, objs, Script, true);
    const auto lookup = TECGetSetVariable::Bind<&TCharacterSheet::GetExpressionVar>(this);
    // Names are bound to their fields once and read directly; the lookup is the fallback.
    TSheetNameBinder& binder = NameBinder();
    binder.NoticeObjects(objs);
    std::vector<std::string> codes;
    for (TCSObject* o : objs) {
        o->Expression->GetVariable = lookup;
        o->Expression->NameBinder = &binder;
        if (!o->FFieldSource.empty() && o->FTypeID != CS_BUTTON && o->isJSSource())
            codes.push_back(ScriptCodeOf(*o));
    }
    host->ExpectEvalCodes(codes);
    host->InitEngine();
    host->SetActive(true);
    RunUpdateEvent(*this, *host, EventOnUpdate, "OnUpdate Event");

    std::string v;
    for (;;) {
        ++nPasses;
        bool bChanged = false;
        if (nPasses > kMaxUpdatePasses) break;
        for (TCSObject* o : objs) {
            if (o->FFieldSource.empty() || o->FTypeID == CS_BUTTON) continue;
            if (o->ScriptError) {
                Log("Skipping field: " + o->FFieldName);
                Log("   previous scripting error");
                continue;
            }
            if (o->isJSSource()) {
                const std::string sCode = ScriptCodeOf(*o);
                if (host->Eval(sCode, v)) {
                    ++nEvals;
                    if (v != o->FText) {
                        o->FText = v;
                        ++nUpdates;
                        bChanged = true;
                    }
                } else {
                    ++nErrors;
                    o->ScriptError = true;
                    LogScriptError(*o, sCode);
                }
                continue;
            }
            // A script may have replaced the engine (FieldSource); it needs the lookup too.
            TKELDExpression& e = *o->Expression;
            e.GetVariable = lookup;
            e.NameBinder = &binder;
            if (e.Execute()) {
                ++nEvals;
                std::string s = e.Answer.AsText();
                if (s != o->FText) {
                    o->FText = std::move(s);
                    ++nUpdates;
                    bChanged = true;
                }
            } else {
                Log("Native Expression Error: " + o->FFieldName);
                Log("  Error: " + e.ErrorMsg);
                Log("  Expression: " + o->FFieldSource);
            }
        }
        if (!bChanged) break;
    }

    RunUpdateEvent(*this, *host, EventOnPostUpdate, "OnPostUpdate Event");
    host->SetActive(false);
    host->CloseEngine();
    if (DebugMode) LogStatistics(nPasses, nEvals, nUpdates, nErrors);
}

void TCharacterSheet::UpdateFields2()
{
    if (DebugMode) {
        Log("");
        Log(kSeparator);
        Log("Updating Fields");
    }
    int nPasses = 0, nEvals = 0, nUpdates = 0, nErrors = 0;
    const std::vector<TCSObject*> objs = AllObjects();
    auto host = PrepareHost(*this, objs, std::string(), true);
    // Functions only for script sources: a native source is not script code and would make
    // the whole generated code fail to load.
    std::string sGenerated;
    for (size_t n = 0; n < objs.size(); ++n) {
        const TCSObject& o = *objs[n];
        if (o.FFieldSource.empty() || !o.isJSSource()) continue;
        sGenerated +=
            host->GetEvalTemplate("auto_updater_" + std::to_string(n + 1), ScriptCodeOf(o));
        sGenerated += "\r\n";
    }
    host->Code = sGenerated + "\r\n" + Script;
    host->InitEngine();
    host->SetActive(true);
    RunUpdateEvent(*this, *host, EventOnUpdate, "OnUpdate Event");

    std::string v;
    for (;;) {
        ++nPasses;
        bool bChanged = false;
        if (nPasses > kMaxUpdatePasses) break;
        for (size_t n = 0; n < objs.size(); ++n) {
            TCSObject& o = *objs[n];
            if (o.FTypeID == CS_BUTTON) continue;
            if (o.ScriptError) {
                Log("Skipping field: " + o.FFieldName);
                Log("   previous scripting error");
                continue;
            }
            if (o.FFieldSource.empty()) continue;
            const std::string sN = std::to_string(n + 1);
            if (o.isJSSource()) {
                if (DebugMode)
                    Log(o.FFieldName.empty() ? "(field #" + sN + ") " + o.FFieldSource
                                             : "(" + o.FFieldName + ") " + o.FFieldName +
                                                   ".text = " + o.FFieldSource);
                if (host->EvalFunc("auto_updater_" + sN, v)) {
                    ++nEvals;
                    if (v != o.FText) {
                        o.FText = v;
                        ++nUpdates;
                        bChanged = true;
                    }
                } else {
                    ++nErrors;
                    o.ScriptError = true;
                    LogScriptError(o, o.FFieldSource);
                }
            } else if (o.Expression->isError) {
                Log("Native Expression Error");
                Log("   Context: Field Update");
                Log("   Field: " + o.FFieldName);
                Log("   Expression: " + o.FFieldSource);
            }
        }
        if (!bChanged) break;
    }

    RunUpdateEvent(*this, *host, EventOnPostUpdate, "OnPostUpdate Event");
    host->SetActive(false);
    host->CloseEngine();
    if (DebugMode) LogStatistics(nPasses, nEvals, nUpdates, nErrors);
}

bool TCharacterSheet::GetExpressionVar(const std::string& sIdentifier, TToken& tVal)
{
    const TFieldNameRef ref = SplitFieldName(sIdentifier);
    const TCSObject* o = GetField(ref.Field);
    if (!o) return false;
    ReadFieldValue(*o, ref.Part, tVal);
    return true;
}

void TCharacterSheet::RunEvent(const std::string& sCode)
{
    if (Trim(sCode).empty()) return;
    const std::vector<TCSObject*> objs = AllObjects();
    auto host = PrepareHost(*this, objs, Script, false);
    host->InitEngine();
    host->SetActive(true);
    std::string v;
    host->EvalFunc(sCode, v); // result and errors ignored
    host->SetActive(false);
    host->CloseEngine();
}

void TCharacterSheet::RunCode(const std::string& sCode)
{
    if (Trim(sCode).empty()) return;
    const std::vector<TCSObject*> objs = AllObjects();
    auto host = PrepareHost(*this, objs, Script, false);
    host->SetActive(true);
    std::string v;
    host->Eval(sCode, v);
    if (host->isError) {
        Log(kSeparator);
        Log("JavaScript Runtime Error");
        Log(host->ErrorText);
    }
    host->SetActive(false);
}

void TCharacterSheet::RunOnLoadEvent()
{
    if (!EventOnLoad.empty() && DebugMode) {
        Log("OnLoad Event");
        Log("   Source: " + EventOnLoad);
    }
    RunEvent(EventOnLoad);
}

void TCharacterSheet::RunOnSaveDataEvent()
{
    if (!EventOnSaveData.empty() && DebugMode) {
        Log("OnSave Event");
        Log("   Source: " + EventOnSaveData);
    }
    RunEvent(EventOnSaveData);
}

void TCharacterSheet::RunButtonClick(TCSObject* o)
{
    if (!o) return;
    if (!o->FFieldSource.empty() && DebugMode) {
        Log("Button " + o->FFieldName + " Clicked");
        Log("   Source: " + o->FFieldSource);
    }
    std::string sCode = o->FFieldSource;
    if (LowerCase(sCode.substr(0, 3)) == "js:") sCode.erase(0, 3);
    RunCode(sCode);
}

} // namespace ff
