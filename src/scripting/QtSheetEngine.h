// One sheet's QJSEngine and what is kept in it between operations (see QtScriptEngine.h).
#pragma once

#include "scripting/host/KELDScripterBase.h"
#include "scripting/QtScriptBridge.h"
#include "scripting/QtScriptWatchdog.h"
#include "scripting/host/ScriptHostFactory.h"

#include <QJSEngine>
#include <QJSValue>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ff {

// Where and why a call failed.
struct TScriptFailure
{
    std::string Message;
    int Line = 0; // as the engine counts, from 1; 0 when unknown
    std::string LineText;
    bool bHasLineText = false;
    bool bTimeLimit = false; // stopped by the time limit
};

class TQtSheetEngine : public TScriptEngineState
{
public:
    TQtSheetEngine();
    ~TQtSheetEngine() override;

    // Offers the objects (the first of equal names ignoring case), loads the code with the
    // expected sources, and runs its top level. False when the code does not load or its top
    // level fails; the operation's calls then fail with the same error.
    bool Activate(const std::vector<TScriptObjectEntry>& objects, const std::string& sCode,
                  const std::vector<std::string>& expected, int nTimeLimitMs);
    // Puts the global object back and drops the operation's objects.
    void Deactivate();

    bool Eval(const std::string& s, int nTimeLimitMs, std::string& v, TScriptFailure& f);
    bool EvalFunc(const std::string& s, int nTimeLimitMs, std::string& v, TScriptFailure& f);

    // Syntax checks that run nothing: the sheet script as the body it becomes, and a field
    // source's code (without "js:") as an expression or as evaluated code. False with the
    // engine's message and, where it tells one, the line (counted from 1 in that code).
    bool CheckSheetScript(const std::string& sCode, int nTimeLimitMs, TScriptFailure& f);
    bool CheckFieldSource(const std::string& sSource, int nTimeLimitMs, TScriptFailure& f);

    // The global object could not be put back; the next host gets a new engine.
    bool Broken = false;
    // Counts, for tests and benchmarks.
    int ProgramCompilations = 0;
    int FieldRegistrations = 0;

    QJSEngine Engine;

private:
    bool Call(const QJSValue& fn, const QJSValueList& args, int nTimeLimitMs, QJSValue& result,
              TScriptFailure& f, const std::string& sEvalCode);
    bool ToText(const QJSValue& r, int nTimeLimitMs, std::string& v, TScriptFailure& f);
    void Describe(const QJSValue& err, TScriptFailure& f, const std::string& sEvalCode);
    void Compile(const std::string& sCode, const std::vector<std::string>& sources, int nTimeLimitMs);
    bool DescribeSyntax(const std::string& sProgram, int nTimeLimitMs, TScriptFailure& f);
    bool IsExpression(const std::string& sSource);

    TScriptBridge FBridge;
    TScriptWatchdog FWatchdog;
    QJSValue FHelpers;
    bool FReady = false;

    // The names scripts cannot have as field names: the globals and the reserved words.
    std::unordered_set<std::string> FTakenNames;
    // The offered fields: their names (local variables of the compiled program) and wrappers.
    std::vector<std::string> FRawNames;
    std::vector<size_t> FOffered; // positions in the object list of the names offered
    std::vector<std::string> FFieldNames;
    QJSValue FFieldArray;

    // The compiled program: the code, the sources compiled with it and where they start.
    std::string FCode;
    std::vector<std::string> FSources;
    std::unordered_map<std::string, int> FSourceIndex;
    std::vector<int> FSourceFirstLine;
    int FCodeLines = 0;
    QJSValue FFactory;
    bool FLoadFailed = false;
    TScriptFailure FLoadFailure;
    std::unordered_map<std::string, bool> FExpressionChecks;

    // The running operation.
    QJSValue FInstance, FEvalFn, FSourceFns, FFunctionTable;
    bool FRunFailed = false;
    TScriptFailure FRunFailure;
};

} // namespace ff
