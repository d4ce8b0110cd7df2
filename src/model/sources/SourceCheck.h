// Checking field sources without running them, for an author who is still typing: a native
// source is compiled and every name in it resolved against the sheet exactly as the field
// update resolves it (SourceNames.h); script code ("js:" sources and the sheet script) is
// handed to a script syntax check that the caller supplies, since that needs the script engine
// (WorkerSyntaxChecker of scripting/worker/QtScriptWorker.h is the one for a sheet).
//
// Typical use by an editor:
//   TSourceChecker checker(sheet);
//   checker.ScriptChecker = WorkerSyntaxChecker(sheet);
//   for (const TSourceProblem& p : checker.Check(text)) ... // underline p.Utf16Start..
// and for a Problems list of the whole sheet: CheckSheetSources(sheet, scriptChecker).
// Nothing here changes the sheet, a field or an engine; checking one native source on a sheet
// of 500 fields takes well under a millisecond (model_bench BM_CheckSource).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ff {

class TCharacterSheet;
class TCSObject;
class TKELDExpression;

enum class TSourceProblemKind : std::uint8_t {
    Syntax,           // the native source does not compile; the message is the compiler's
    Blank,            // a source of blanks only, which every update fails to evaluate
    UnknownField,     // a name that is no field of the sheet: "no field named X"
    UnknownPart,      // Field.part with a part other than text or value (reads the empty text)
    DataStoreName,    // a bare name that is a data store's: only lookup reaches data stores
    UnknownDataStore, // lookup('X', ...) where the sheet has no data store X
    Script,           // script code that does not parse; the message is the script engine's
};

// One problem of one source. Places are given twice: in bytes of the source as given (for
// std::string work) and in UTF-16 code units (for QString and editor widgets). A problem
// without a place has Start -1; a script problem has the Line it was found on (from 1, in the
// code after "js:"), and its place covers that line.
struct TSourceProblem
{
    TSourceProblemKind Kind = TSourceProblemKind::Syntax;
    std::string Message;
    int Start = -1;
    int Length = 0;
    int Utf16Start = -1;
    int Utf16Length = 0;
    int Line = 0;
    // A name-level problem (unknown field, part or data store) does not stop compiling; the
    // update then fails only when it reads the name. Syntax, Blank and Script are errors.
    bool isError() const
    {
        return Kind == TSourceProblemKind::Syntax || Kind == TSourceProblemKind::Blank ||
               Kind == TSourceProblemKind::Script;
    }
};

// What a script syntax check found: bOk, or the engine's message and the line (from 1 in the
// checked code; 0 when unknown).
struct TScriptSyntax
{
    bool bOk = true;
    std::string Message;
    int Line = 0;
};
// The script engine's syntax check of code without "js:", as the sheet script (bSheetScript)
// or as a field source's code: runs nothing.
using TScriptSyntaxChecker =
    std::function<TScriptSyntax(bool bSheetScript, const std::string& sCode)>;

// Checks sources against one sheet. Keep one while the author types: it reuses its engine.
class TSourceChecker
{
public:
    explicit TSourceChecker(const TCharacterSheet& sh);
    ~TSourceChecker();
    TSourceChecker(const TSourceChecker&) = delete;
    TSourceChecker& operator=(const TSourceChecker&) = delete;

    // Script sources ("js:" in the first three characters, as the update decides) go to this
    // check; without one they count as sound.
    TScriptSyntaxChecker ScriptChecker;

    // The problems of a field source as written in the Source box, in source order (a syntax
    // error first, then the names); empty when there are none. An empty source has none.
    // bScriptOnly: the source is a button's, which always runs as script code.
    std::vector<TSourceProblem> Check(std::string_view sSource, bool bScriptOnly = false);

    // The sheet script's problems (its code checked as the sheet script).
    std::vector<TSourceProblem> CheckSheetScript(const std::string& sScript);

private:
    void CheckNative(std::string_view sSource, std::vector<TSourceProblem>& out);
    void CheckScript(bool bSheetScript, std::string_view sSource, size_t nCodeStart,
                     std::vector<TSourceProblem>& out);
    const TCharacterSheet& FSheet;
    std::unique_ptr<TKELDExpression> FEngine;
};

// One problem of a sheet, for a list of all of them.
struct TSheetSourceProblem
{
    const TCSObject* Object = nullptr; // null: the sheet script
    int Page = -1;                     // the object's page index; -1 for the sheet script
    std::string FieldName;             // the object's field name, maybe empty
    TSourceProblem Problem;
};

// Every problem of every field source of the sheet, pages in order and each page from its top
// object down (the update's order), then the sheet script's. Script code is checked only when
// scriptChecker is set.
std::vector<TSheetSourceProblem> CheckSheetSources(const TCharacterSheet& sh,
                                                   const TScriptSyntaxChecker& scriptChecker = {});

} // namespace ff
