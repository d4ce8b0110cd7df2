// The field update: field sources evaluated pass after pass until the texts settle, the sheet's
// events, button scripts and script code, and the trace they write to the script debug log.
#include "model/FieldUpdate.h"

#include "expression/KELDExpression.h"
#include "model/ClassCharSheet.h"
#include "model/sources/SourceNames.h"
#include "scripting/host/ScriptDebugLog.h"
#include "scripting/host/ScriptHostFactory.h"
#include "scripting/host/ScriptLimits.h"
#include "scripting/host/ScriptRunner.h"
#include "support/Numbers.h"
#include "support/Text.h"

#include <algorithm>
#include <chrono>

namespace ff {

namespace {

// The rule of 59 dashes opens each debug trace of an update and each logged runtime error of
// script code.
const std::string kSeparator(59, '-');

bool IsLatin1Letter(char32_t c)
{
    // Latin-1 letters are 192 to 255, except the two code points 215 and 247.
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
    // Only an update forces JavaScript as the language; other operations set it only as the
    // default.
    if (bUpdate) host->Language = "JavaScript";
    host->Code = sCode;
    // ActiveScriptSheet is also set in RunElsewhere and RunScriptOperationHere, so whichever path
    // runs sees the current sheet.
    ActiveScriptSheet = &sh;
    // A field with an empty or unusable name is not exposed to scripts, but its source is still
    // evaluated.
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

// Why the last call of the host failed, with the line where the engine tells one.
std::string ErrorReason(const TKELDScripterBase& host)
{
    std::string s = host.ErrorMessage.empty() ? std::string("unknown error") : host.ErrorMessage;
    // A line number of zero or less means the engine gave none.
    if (host.ErrorLineNo > 0) s += " (line " + std::to_string(host.ErrorLineNo) + ")";
    return s;
}

void LogScriptError(const TCSObject& o, const std::string& sScript, const std::string& sWhy)
{
    Log("Scripting Error");
    Log("   Context: Field Update");
    Log("   Field: " + o.FFieldName);
    Log("   Script: " + sScript);
    Log("   Error: " + sWhy);
}

// A whole operation's time: each call gets what is left of the budget, at most its own limit.
class TBudget
{
public:
    // The host's limit is read once here, before any NextCall lowers it, so FCallLimit stays the
    // per-call ceiling.
    explicit TBudget(TKELDScripterBase& host)
        : FHost(host), FCallLimit(host.TimeLimitMs), FStart(std::chrono::steady_clock::now())
    {
    }
    // Sets the host's limit for the next call; false when nothing is left.
    bool NextCall()
    {
        const auto nUsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - FStart)
                               .count();
        // With a call limit of 5000 ms and 1200 ms of the operation budget left, the next call
        // gets 1200 ms; with 8000 ms left, it gets 5000.
        const long long nLeft = ScriptOperationBudgetMs - nUsed;
        if (nLeft <= 0) return false;
        FHost.TimeLimitMs = static_cast<int>(std::min<long long>(FCallLimit, nLeft));
        return true;
    }
    // The last call failed because the budget, not its own limit, ran out.
    bool Spent() const { return FHost.isTimeLimit && FHost.TimeLimitMs < FCallLimit; }

private:
    TKELDScripterBase& FHost;
    int FCallLimit;
    std::chrono::steady_clock::time_point FStart;
};

void LogBudgetStop(const char* sContext)
{
    Log("Scripting Error");
    Log(std::string("   Context: ") + sContext);
    Log("   Error: " + BudgetMessage(ScriptOperationBudgetMs));
    // Besides the log entry, the stop is passed to NoteScriptStop with the same budget message.
    NoteScriptStop(std::string(sContext) + " stopped: " + BudgetMessage(ScriptOperationBudgetMs));
}

// An event's errors are not reported, except with DebugMode (after its trace lines) and when
// a limit stopped it.
void LogEventFailure(const TCharacterSheet& sh, const TKELDScripterBase& host,
                     const std::string& sContext, const std::string& sEvent)
{
    // A time-limit stop is noted whatever DebugMode says; other errors reach the log only in
    // DebugMode.
    if (host.isTimeLimit) NoteScriptStop(sContext + " " + sEvent + " stopped: " + ErrorReason(host));
    if (sh.DebugMode) {
        Log("   Error: " + ErrorReason(host));
    } else if (host.isTimeLimit) {
        Log("Scripting Error");
        Log("   Context: " + sContext);
        Log("   Source: " + sEvent);
        Log("   Error: " + ErrorReason(host));
    }
}

// False when the budget stopped the event (and so the update).
bool RunUpdateEvent(TCharacterSheet& sh, TKELDScripterBase& host, TBudget& budget,
                    const std::string& sEvent, const char* sTitle, TScriptStep step)
{
    // With no event there is nothing to run and no budget is spent, so the update goes on.
    if (sEvent.empty()) return true;
    if (sh.DebugMode) {
        Log(sTitle);
        Log("   Source: " + sEvent);
    }
    // The budget is checked before each event, so an event never starts once the operation's time
    // is used up.
    if (!budget.NextCall()) return false;
    ReportScriptProgress(step);
    std::string v;
    if (host.EvalFunc(sEvent, v)) return true; // the result is ignored
    // A failure caused by the exhausted budget stops the update; any other failure is only
    // reported, and the update continues.
    if (budget.Spent()) return false;
    LogEventFailure(sh, host, sTitle, sEvent);
    return true;
}

// Runs op in the program's script worker when one is installed and takes the sheet.
bool RunElsewhere(TCharacterSheet& sh, TScriptOperationKind kind, const std::string& sCode = {},
                  const std::string& sContext = {}, std::int32_t nObject = -1)
{
    TScriptRunner* r = GetScriptRunner();
    // Without a runner the caller does the work itself; with one, the result of Run decides
    // whether the caller still must.
    if (!r) return false;
    TScriptOperation op;
    op.Kind = kind;
    op.Code = sCode;
    op.Context = sContext;
    op.Object = nObject;
    ActiveScriptSheet = &sh;
    return r->Run(sh, op);
}

std::string ScriptCodeOf(const TCSObject& o)
{
    // Drops the first three characters, the length of the "js:" prefix; a source of three
    // characters or fewer gives empty code.
    return o.FFieldSource.size() > 3 ? o.FFieldSource.substr(3) : std::string();
}

} // namespace

bool IsScriptObjectName(std::string_view sName)
{
    // Length is counted in code points after conversion, not in bytes of sName.
    std::u32string s = Utf8ToCodePoints(sName);
    if (s.empty() || s.size() > 255) return false;
    if (!IsAsciiLetter(s[0]) && !IsLatin1Letter(s[0])) return false;
    for (char32_t c : s)
        if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9') && !IsLatin1Letter(c)) return false;
    return true;
}

void TCharacterSheet::UpdateFields()
{
    // When the script worker takes the operation, nothing runs in this process.
    if (RunElsewhere(*this, TScriptOperationKind::UpdateFields)) return;
    if (DebugMode) {
        Log("");
        Log(kSeparator);
        Log("Updating Fields");
    }
    int nPasses = 0, nEvals = 0, nUpdates = 0, nErrors = 0;
    const std::vector<TCSObject*> objs = AllObjects();
    auto host = PrepareHost(*this, objs, Script, true);
    // Every expression gets the same lookup bound to this sheet, which resolves names through
    // GetExpressionVar.
    const auto lookup = TECGetSetVariable::Bind<&TCharacterSheet::GetExpressionVar>(this);
    // Names are bound to their fields once and read directly; the lookup is the fallback.
    TSheetNameBinder& binder = NameBinder();
    binder.NoticeObjects(objs);
    // Script sources are announced to the host through ExpectEvalCodes before the engine starts.
    std::vector<std::string> codes;
    for (TCSObject* o : objs) {
        o->Expression->GetVariable = lookup;
        o->Expression->NameBinder = &binder;
        if (!o->FFieldSource.empty() && o->FTypeID != CS_BUTTON && o->isJSSource())
            codes.push_back(ScriptCodeOf(*o));
    }
    host->ExpectEvalCodes(codes);
    host->InitEngine();
    TBudget budget(*host);
    // This first call sets the limit for the sheet script step; its result is not checked, so with
    // the budget already gone that step runs under the host's own limit.
    budget.NextCall();
    ReportScriptProgress(TScriptStep::SheetScript);
    host->SetActive(true);
    // A budget stop in OnUpdate skips all passes and OnPostUpdate.
    bool bStopped =
        !RunUpdateEvent(*this, *host, budget, EventOnUpdate, "OnUpdate Event", TScriptStep::UpdateEvent);

    std::string v;
    while (!bStopped) {
        ++nPasses;
        bool bChanged = false;
        // The counter rises before this test, so an update cut off after 100 passes reports 101.
        if (nPasses > kMaxUpdatePasses) break;
        // Fields are evaluated in object order, so a field that reads one later in the list sees
        // its old text until the next pass; passes repeat until one changes no text.
        for (size_t n = 0; n < objs.size() && !bStopped; ++n) {
            TCSObject* o = objs[n];
            if (o->FFieldSource.empty() || o->FTypeID == CS_BUTTON) continue;
            // ScriptError is set below and never cleared here, so a failed field is skipped, with
            // a log line, in every later pass.
            if (o->ScriptError) {
                Log("Skipping field: " + o->FFieldName);
                Log("   previous scripting error");
                continue;
            }
            if (o->isJSSource()) {
                const std::string sCode = ScriptCodeOf(*o);
                if (!budget.NextCall()) {
                    bStopped = true;
                    break;
                }
                ReportScriptProgress(TScriptStep::Field, static_cast<std::int32_t>(n));
                if (host->Eval(sCode, v)) {
                    ++nEvals;
                    if (v != o->FText) {
                        o->FText = v;
                        ++nUpdates;
                        bChanged = true;
                    }
                } else if (budget.Spent()) {
                    // Running out of the whole budget is not the field's fault, so the field is
                    // neither counted as an error nor marked.
                    bStopped = true;
                } else {
                    ++nErrors;
                    o->ScriptError = true;
                    LogScriptError(*o, sCode, ErrorReason(*host));
                    // A field that hit its own time limit is marked like any failing field and is
                    // also noted as stopped.
                    if (host->isTimeLimit)
                        NoteScriptStop("Field " + o->FFieldName + " stopped: " + ErrorReason(*host));
                }
                continue;
            }
            // A script may have replaced the engine (FieldSource); it needs the lookup too.
            TKELDExpression& e = *o->Expression;
            e.GetVariable = lookup;
            e.NameBinder = &binder;
            // A failing native expression is logged each pass but is neither counted in Errors nor
            // marked, so it is tried again in the next pass.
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

    // OnPostUpdate runs whenever nothing was stopped, including after the pass limit was reached.
    if (!bStopped)
        bStopped = !RunUpdateEvent(*this, *host, budget, EventOnPostUpdate, "OnPostUpdate Event",
                                   TScriptStep::PostUpdateEvent);
    if (bStopped) LogBudgetStop("Field Update");
    // Progress goes back to Idle before the host is deactivated and its engine closed; statistics
    // come last, and only in DebugMode.
    ReportScriptProgress(TScriptStep::Idle);
    host->SetActive(false);
    host->CloseEngine();
    if (DebugMode) LogStatistics(nPasses, nEvals, nUpdates, nErrors);
}

void TCharacterSheet::UpdateFields2()
{
    if (RunElsewhere(*this, TScriptOperationKind::UpdateFields2)) return;
    if (DebugMode) {
        Log("");
        Log(kSeparator);
        Log("Updating Fields");
    }
    int nPasses = 0, nEvals = 0, nUpdates = 0, nErrors = 0;
    const std::vector<TCSObject*> objs = AllObjects();
    // The host starts without code; the sheet script is appended after the generated functions
    // below.
    auto host = PrepareHost(*this, objs, std::string(), true);
    // Functions only for script sources: a native source is not script code and would make
    // the whole generated code fail to load.
    std::string sGenerated;
    for (size_t n = 0; n < objs.size(); ++n) {
        const TCSObject& o = *objs[n];
        if (o.FFieldSource.empty() || !o.isJSSource()) continue;
        // Each script source becomes a function named after its 1-based position in objs, so the
        // third object gives auto_updater_3; the loop below calls it by the same number.
        sGenerated +=
            host->GetEvalTemplate("auto_updater_" + std::to_string(n + 1), ScriptCodeOf(o));
        sGenerated += "\r\n";
    }
    // The generated functions come before the sheet script in the code the engine loads.
    host->Code = sGenerated + "\r\n" + Script;
    host->InitEngine();
    TBudget budget(*host);
    budget.NextCall();
    ReportScriptProgress(TScriptStep::SheetScript);
    host->SetActive(true);
    bool bStopped =
        !RunUpdateEvent(*this, *host, budget, EventOnUpdate, "OnUpdate Event", TScriptStep::UpdateEvent);

    std::string v;
    while (!bStopped) {
        ++nPasses;
        bool bChanged = false;
        if (nPasses > kMaxUpdatePasses) break;
        for (size_t n = 0; n < objs.size() && !bStopped; ++n) {
            TCSObject& o = *objs[n];
            // Unlike in UpdateFields, the ScriptError test comes before the empty-source test, so
            // every flagged field is logged as skipped.
            if (o.FTypeID == CS_BUTTON) continue;
            if (o.ScriptError) {
                Log("Skipping field: " + o.FFieldName);
                Log("   previous scripting error");
                continue;
            }
            if (o.FFieldSource.empty()) continue;
            const std::string sN = std::to_string(n + 1);
            if (o.isJSSource()) {
                // In the debug trace an unnamed field shows its number, and a named one reads as
                // an assignment to its text.
                if (DebugMode)
                    Log(o.FFieldName.empty() ? "(field #" + sN + ") " + o.FFieldSource
                                             : "(" + o.FFieldName + ") " + o.FFieldName +
                                                   ".text = " + o.FFieldSource);
                if (!budget.NextCall()) {
                    bStopped = true;
                    break;
                }
                ReportScriptProgress(TScriptStep::Field, static_cast<std::int32_t>(n));
                if (host->EvalFunc("auto_updater_" + sN, v)) {
                    ++nEvals;
                    if (v != o.FText) {
                        o.FText = v;
                        ++nUpdates;
                        bChanged = true;
                    }
                } else if (budget.Spent()) {
                    bStopped = true;
                } else {
                    ++nErrors;
                    o.ScriptError = true;
                    LogScriptError(o, o.FFieldSource, ErrorReason(*host));
                    if (host->isTimeLimit)
                        NoteScriptStop("Field " + o.FFieldName + " stopped: " + ErrorReason(*host));
                }
            } else if (o.Expression->isError) {
                // Native sources are not evaluated in this variant; only an error their expression
                // already holds is logged, in each pass.
                Log("Native Expression Error");
                Log("   Context: Field Update");
                Log("   Field: " + o.FFieldName);
                Log("   Expression: " + o.FFieldSource);
            }
        }
        if (!bChanged) break;
    }

    if (!bStopped)
        bStopped = !RunUpdateEvent(*this, *host, budget, EventOnPostUpdate, "OnPostUpdate Event",
                                   TScriptStep::PostUpdateEvent);
    if (bStopped) LogBudgetStop("Field Update");
    ReportScriptProgress(TScriptStep::Idle);
    host->SetActive(false);
    host->CloseEngine();
    if (DebugMode) LogStatistics(nPasses, nEvals, nUpdates, nErrors);
}

bool TCharacterSheet::GetExpressionVar(const std::string& sIdentifier, TToken& tVal)
{
    // The identifier is divided by SplitFieldName into a field and a part; an unknown field
    // returns false and leaves tVal untouched.
    const TFieldNameRef ref = SplitFieldName(sIdentifier);
    const TCSObject* o = GetField(ref.Field);
    if (!o) return false;
    ReadFieldValue(*o, ref.Part, tVal);
    return true;
}

namespace {

void RunEventAs(TCharacterSheet& sh, const std::string& sCode, const std::string& sContext)
{
    // Blank code returns before the worker is asked or a host is built.
    if (Trim(sCode).empty()) return;
    if (RunElsewhere(sh, TScriptOperationKind::RunEvent, sCode, sContext)) return;
    const std::vector<TCSObject*> objs = sh.AllObjects();
    // The host is not in update mode, so JavaScript is only its default language.
    auto host = PrepareHost(sh, objs, sh.Script, false);
    host->InitEngine();
    TBudget budget(*host);
    // The first call sets the limit for the sheet script step; the second checks the budget and
    // sets the limit for the event itself.
    budget.NextCall();
    ReportScriptProgress(TScriptStep::SheetScript);
    host->SetActive(true);
    ReportScriptProgress(TScriptStep::Operation);
    std::string v;
    // A budget stop is logged as such; other failures go through LogEventFailure, which stays
    // quiet outside DebugMode unless a limit was hit.
    if (!budget.NextCall())
        LogBudgetStop(sContext.c_str());
    else if (!host->EvalFunc(sCode, v)) // the result is ignored
        budget.Spent() ? LogBudgetStop(sContext.c_str()) : LogEventFailure(sh, *host, sContext, sCode);
    ReportScriptProgress(TScriptStep::Idle);
    host->SetActive(false);
    host->CloseEngine();
}

void RunCodeNow(TCharacterSheet& sh, const std::string& sCode)
{
    const std::vector<TCSObject*> objs = sh.AllObjects();
    auto host = PrepareHost(sh, objs, sh.Script, false);
    TBudget budget(*host);
    budget.NextCall();
    ReportScriptProgress(TScriptStep::SheetScript);
    host->SetActive(true);
    ReportScriptProgress(TScriptStep::Operation);
    std::string v;
    // An error is logged only when Eval fails and the host reports isError; a failure without
    // isError passes silently.
    if (!budget.NextCall()) {
        LogBudgetStop("Script Code");
    } else if (!host->Eval(sCode, v) && host->isError) {
        // When the budget ran out, the message names the budget rather than the engine's error.
        const std::string sWhy =
            budget.Spent() ? BudgetMessage(ScriptOperationBudgetMs) : ErrorReason(*host);
        Log(kSeparator);
        Log("JavaScript Runtime Error");
        Log(host->ErrorText);
        Log("   Error: " + sWhy);
        if (host->isTimeLimit) NoteScriptStop("Script code stopped: " + sWhy);
    }
    ReportScriptProgress(TScriptStep::Idle);
    host->SetActive(false);
}

} // namespace

void TCharacterSheet::RunEvent(const std::string& sCode)
{
    // The context "Event" also labels the log lines and stop notes.
    RunEventAs(*this, sCode, "Event");
}

void TCharacterSheet::RunCode(const std::string& sCode)
{
    // Blank code is skipped before the worker is asked, as in RunEventAs.
    if (Trim(sCode).empty()) return;
    if (RunElsewhere(*this, TScriptOperationKind::RunCode, sCode)) return;
    RunCodeNow(*this, sCode);
}

void TCharacterSheet::RunOnLoadEvent()
{
    // The debug header is written here, before RunEventAs decides whether the worker or this
    // process runs the event.
    if (!EventOnLoad.empty() && DebugMode) {
        Log("OnLoad Event");
        Log("   Source: " + EventOnLoad);
    }
    RunEventAs(*this, EventOnLoad, "OnLoad Event");
}

void TCharacterSheet::RunOnSaveDataEvent()
{
    if (!EventOnSaveData.empty() && DebugMode) {
        Log("OnSave Event");
        Log("   Source: " + EventOnSaveData);
    }
    RunEventAs(*this, EventOnSaveData, "OnSave Event");
}

void TCharacterSheet::RunButtonClick(TCSObject* o)
{
    if (!o) return;
    std::string sCode = o->FFieldSource;
    // The "js:" prefix is removed in any letter case, so a button's source is run as script code
    // with or without it.
    if (LowerCase(sCode.substr(0, 3)) == "js:") sCode.erase(0, 3);
    if (!Trim(sCode).empty()) {
        const std::vector<TCSObject*> objs = AllObjects();
        // The worker receives the button as its index in AllObjects; a button not found there, or
        // a worker that declines, falls through to RunCode.
        const auto it = std::find(objs.begin(), objs.end(), o);
        if (it != objs.end() &&
            RunElsewhere(*this, TScriptOperationKind::ButtonClick, sCode, "Button Click",
                         static_cast<std::int32_t>(it - objs.begin())))
            return;
    }
    // The debug header is written only on the paths that did not return above.
    if (!o->FFieldSource.empty() && DebugMode) {
        Log("Button " + o->FFieldName + " Clicked");
        Log("   Source: " + o->FFieldSource);
    }
    RunCode(sCode);
}

void RunScriptOperationHere(TCharacterSheet& sh, const TScriptOperation& op)
{
    ActiveScriptSheet = &sh;
    switch (op.Kind) {
    case TScriptOperationKind::UpdateFields:
        sh.UpdateFields();
        break;
    case TScriptOperationKind::UpdateFields2:
        sh.UpdateFields2();
        break;
    case TScriptOperationKind::RunEvent:
        // A missing context becomes "Event", as RunEvent would give.
        RunEventAs(sh, op.Code, op.Context.empty() ? std::string("Event") : op.Context);
        break;
    case TScriptOperationKind::RunCode:
        // The blank check of RunCode is repeated here, since RunCodeNow has none of its own.
        if (!Trim(op.Code).empty()) RunCodeNow(sh, op.Code);
        break;
    case TScriptOperationKind::ButtonClick: {
        const std::vector<TCSObject*> objs = sh.AllObjects();
        // An index outside the current object list is ignored.
        if (op.Object >= 0 && static_cast<size_t>(op.Object) < objs.size())
            sh.RunButtonClick(objs[static_cast<size_t>(op.Object)]);
        break;
    }
    }
}

bool SheetHasScripts(const TCharacterSheet& sh)
{
    // Texts that Trim leaves empty do not count as scripts.
    if (!Trim(sh.Script).empty() || !Trim(sh.EventOnLoad).empty() ||
        !Trim(sh.EventOnUpdate).empty() || !Trim(sh.EventOnPostUpdate).empty() ||
        !Trim(sh.EventOnSaveData).empty())
        return true;
    // Any non-empty button source counts, with or without a "js:" prefix; other sources count only
    // when isJSSource says so.
    for (const auto& p : sh.Pages)
        for (const auto& o : p->Objects)
            if (!o->FFieldSource.empty() && (o->FTypeID == CS_BUTTON || o->isJSSource()))
                return true;
    return false;
}

} // namespace ff
