// TKELDScripterBase: the engine-independent half of the script host. It holds the code, the
// languages, the objects offered to scripts, the error state of the last call, the search path
// for script files with their preprocessor, and the wrappers that turn an expression into a
// named function. An engine binding (QtScriptEngine) overrides the virtual operations.
#pragma once

#include "support/AssocArray.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ff {

class TCSObject;

// Default time limit of one Eval, EvalFunc or event call, in milliseconds (a host setting).
extern int ScriptTimeLimitMs;

struct TScriptObjectEntry
{
    std::string Name;
    TCSObject* Object = nullptr; // not owned
};

class TKELDScripterBase
{
public:
    TKELDScripterBase();
    virtual ~TKELDScripterBase();
    TKELDScripterBase(const TKELDScripterBase&) = delete;
    TKELDScripterBase& operator=(const TKELDScripterBase&) = delete;

    std::string Code;
    std::string ProcessedCode;
    bool isError = false;
    std::string ErrorText;
    // The engine's message of the last failure alone, and whether its time limit stopped it.
    std::string ErrorMessage;
    bool isTimeLimit = false;
    std::int32_t ErrorLineNo = 0;
    std::int32_t ErrorPos = 0;
    std::string ErrorCodeLine; // declared only; the failing line goes into ErrorText
    std::vector<std::string> SearchPath; // each entry ends with a path separator
    std::vector<std::string> FileExtList;
    std::string DefaultLanguage = "VBScript";
    std::string Language;
    TAssocArray Modules; // declared only
    std::vector<TScriptObjectEntry> ScriptObjects;
    std::int32_t ProcessCount = 0;
    void* DefaultMsgBoxOwner = nullptr;
    // Longest time one Eval, EvalFunc or event call may run before it is stopped.
    int TimeLimitMs = ScriptTimeLimitMs;

    // Engine operations: no-ops here. Eval and EvalFunc fail with a message, as there is no
    // engine to run anything.
    virtual bool Run();
    virtual bool RunFunction(const std::string& sFunction);
    virtual void HaltScript();
    virtual bool Eval(const std::string& s, std::string& v);
    virtual bool EvalFunc(const std::string& s, std::string& v);
    virtual bool InitEngine();
    virtual bool CloseEngine();
    // Loads Code and the script objects into the engine and starts it, or stops it.
    virtual void SetActive(bool b);
    // Script codes that Eval will be asked for during this activation, so that an engine can
    // compile them once ahead; calling Eval with other code works as well.
    virtual void ExpectEvalCodes(const std::vector<std::string>& codes);

    void AddScriptObject(TCSObject* o, const std::string& sName);
    void ClearScriptObjects();
    void AddSearchPath(const std::string& sPath);
    void ClearSearchPath();
    void AddDefaultExt(const std::string& sExt);
    std::string FindScriptFile(const std::string& sFile) const;
    void LoadCodeFromFile(const std::string& sFile);

    bool PreProcess();
    bool PreProcess2();

    std::string GetEvalTemplate(const std::string& sFuncName, const std::string& sStmt) const;
    static std::string EvalTemplateJS(const std::string& sFuncName, const std::string& sStmt);
    static std::string EvalTemplateVBS(const std::string& sFuncName, const std::string& sStmt);

    // Shows s (ErrorText when s is empty) in a message box captioned "Script Error".
    void MsgBox(const std::string& s);

    // A file that includes itself would make preprocessing repeat forever; it stops after
    // this many inserted or appended files with an error.
    static constexpr int kMaxIncludes = 100;

protected:
    void SetNoEngineError(const std::string& s);
};

// Reads a script file as lines, each ending in CR LF: UTF-8 when the bytes are valid UTF-8
// (a byte-order mark dropped), else Windows-1252. False when the file cannot be read.
bool ReadScriptText(const std::string& sFile, std::string& sText);

} // namespace ff
