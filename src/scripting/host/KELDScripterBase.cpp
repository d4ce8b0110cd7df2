/*
 * Implements the engine-independent part of the script host: reading script files into one
 * line-ending form, finding them along the search path with default extensions, expanding the
 * #insert, #append and #language directives of Code into ProcessedCode, and building the
 * named-function wrappers used for Eval. The virtual engine operations do nothing here, and Eval
 * and EvalFunc fail through SetNoEngineError, so a host without an engine binding reports a
 * failure instead of running code. LoadCodeFromFile fills Code; PreProcess then reads Code and
 * DefaultLanguage and writes Language, ProcessedCode, ErrorText and isError.
 */
#include "scripting/host/KELDScripterBase.h"

#include "support/Files.h"
#include "support/MessageSink.h"
#include "support/Text.h"

namespace ff {

// Copied into each host's TimeLimitMs when the host is constructed, so a change affects only hosts
// made afterwards.
int ScriptTimeLimitMs = 2000;

namespace {

const char* const kCrLf = "\r\n";

bool StartsWith(const std::string& s, const char* sPrefix)
{
    // rfind starting at position 0 can only match at the start, so this is a prefix test.
    return s.rfind(sPrefix, 0) == 0;
}

std::string Tail(const std::string& s, size_t nFrom)
{
    // Returns empty rather than calling substr past the end; e.g. a bare "#insert" of 7 characters
    // with nFrom 8 gives an empty name.
    return nFrom < s.size() ? s.substr(nFrom) : std::string();
}

} // namespace

bool ReadScriptText(const std::string& sFile, std::string& sText)
{
    auto bytes = ReadFileBytes(sFile);
    if (!bytes) return false;
    std::string_view sRaw = *bytes;
    // The UTF-8 byte-order mark is dropped before the validity check, so it never reaches the
    // script text.
    if (sRaw.substr(0, 3) == "\xEF\xBB\xBF") sRaw.remove_prefix(3);
    // Splitting and rejoining turns every line ending into CR LF; bytes that are not valid UTF-8
    // are taken as Windows-1252 and converted.
    sText = JoinLinesCrLf(SplitLines(IsValidUtf8(sRaw) ? std::string(sRaw) : Cp1252ToUtf8(sRaw)));
    return true;
}

TKELDScripterBase::TKELDScripterBase() = default;
TKELDScripterBase::~TKELDScripterBase() = default;

bool TKELDScripterBase::Run()
{
    return false;
}
bool TKELDScripterBase::RunFunction(const std::string&)
{
    return false;
}
void TKELDScripterBase::HaltScript() {}
bool TKELDScripterBase::InitEngine()
{
    return false;
}
bool TKELDScripterBase::CloseEngine()
{
    return false;
}
void TKELDScripterBase::SetActive(bool) {}
void TKELDScripterBase::ExpectEvalCodes(const std::vector<std::string>&) {}

// Fills the whole error state in the same layout an engine failure would have, with line and
// position zero and the code that was asked for, so callers printing ErrorText need no special
// case.
void TKELDScripterBase::SetNoEngineError(const std::string& s)
{
    isError = true;
    isTimeLimit = false;
    ErrorLineNo = 0;
    ErrorPos = 0;
    ErrorMessage = "No script engine is available";
    ErrorText = std::string("No script engine is available") + kCrLf + "Line: 0 Pos: 0" + kCrLf +
                "Eval'd Code: " + s;
}

bool TKELDScripterBase::Eval(const std::string& s, std::string& v)
{
    v.clear();
    SetNoEngineError(s);
    return false;
}

bool TKELDScripterBase::EvalFunc(const std::string& s, std::string& v)
{
    v.clear();
    SetNoEngineError(s);
    return false;
}

void TKELDScripterBase::AddScriptObject(TCSObject* o, const std::string& sName)
{
    // Entries with the same name are kept side by side; the object pointer is not owned.
    ScriptObjects.push_back({sName, o});
}

void TKELDScripterBase::ClearScriptObjects()
{
    ScriptObjects.clear();
}

void TKELDScripterBase::AddSearchPath(const std::string& sPath)
{
    SearchPath.push_back(sPath);
}

void TKELDScripterBase::ClearSearchPath()
{
    SearchPath.clear();
}

void TKELDScripterBase::AddDefaultExt(const std::string& sExt)
{
    FileExtList.push_back(sExt);
}

// Directories are tried in SearchPath order, and within one the name as given comes before the
// default extensions; e.g. "stats" with paths {"a/", "b/"} and extensions {"js"} tries a/stats,
// a/stats.js, b/stats, b/stats.js, and gives empty when none exists.
std::string TKELDScripterBase::FindScriptFile(const std::string& sFile) const
{
    // ".": a name that ends in a dot has no extension worth keeping.
    const bool bHasExt = ExtractFileExt(sFile).size() > 1;
    for (const std::string& sDir : SearchPath) {
        std::string sCandidate = sDir + sFile;
        if (FileExists(sCandidate)) return sCandidate;
        if (!bHasExt)
            for (const std::string& sExt : FileExtList)
                if (FileExists(sCandidate + "." + sExt)) return sCandidate + "." + sExt;
    }
    return {};
}

void TKELDScripterBase::LoadCodeFromFile(const std::string& sFile)
{
    // Cleared first, so a missing or unreadable file leaves an empty script rather than the
    // previous one.
    Code.clear();
    std::string sText;
    if (FileExists(sFile) && ReadScriptText(sFile, sText)) Code = std::move(sText);
}

bool TKELDScripterBase::PreProcess()
{
    // Language restarts from the default on each call; the last #language line scanned wins.
    Language = DefaultLanguage;
    ProcessedCode.clear();
    std::vector<std::string> lines = SplitLines(Code);
    int nIncluded = 0;
    // An error set before the call ends processing at once.
    bool bScan = !isError;
    while (bScan) {
        bScan = false;
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string sLower = LowerCase(lines[i]);
            const bool bInsert = StartsWith(sLower, "#insert");
            if (bInsert || StartsWith(sLower, "#append")) {
                // Offset 8 skips "#insert" or "#append" (seven characters each) plus one
                // separator, so one offset serves both; the name is kept in its original case.
                const std::string sName = Trim(Tail(lines[i], 8));
                const std::string sFound = FindScriptFile(sName);
                std::string sText;
                // A missing file adds its own line to ErrorText, blanks the directive and lets the
                // scan go on, so all missing files of one scan are listed.
                if (sFound.empty() || !ReadScriptText(sFound, sText)) {
                    ErrorText += (bInsert ? "Insert" : "Append") + std::string(" file not found:") +
                                 sName + kCrLf;
                    isError = true;
                    lines[i].clear();
                    continue;
                }
                // Counts only files found and read, across every restart of the scan.
                if (++nIncluded > kMaxIncludes) {
                    ErrorText += "Too many #insert and #append directives (more than " +
                                 std::to_string(kMaxIncludes) + "): " + sName + kCrLf;
                    isError = true;
                    lines[i].clear();
                    continue;
                }
                // The file is one entry; its own line breaks stay inside it.
                if (sText.size() >= 2 && sText.compare(sText.size() - 2, 2, kCrLf) == 0)
                    sText.resize(sText.size() - 2);
                lines[i].clear();
                // Inserting at i puts the file text before the blanked directive, which moves to
                // i+1; appending puts it after the last line.
                if (bInsert)
                    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i), std::move(sText));
                else
                    lines.push_back(std::move(sText));
                // Start again from the first line, unless an error ends processing; then the
                // rest of this scan still clears its directives.
                if (!isError) {
                    bScan = true;
                    break;
                }
                // With an error set there is no restart, so this steps past the inserted entry to
                // the blanked directive and the loop's own increment resumes at the line that
                // followed it.
                if (bInsert) ++i;
                continue;
            }
            // Offset 10 skips "#language" (nine characters) plus one separator.
            if (StartsWith(sLower, "#language")) {
                Language = Trim(Tail(lines[i], 10));
                lines[i].clear();
                continue;
            }
            // Any other line starting with "#" is blanked so the engine never sees it.
            if (StartsWith(lines[i], "#")) lines[i].clear();
        }
    }
    ProcessedCode = JoinLinesCrLf(lines);
    // False whenever an error was set, including one set before the call; ProcessedCode is filled
    // either way.
    return !isError;
}

bool TKELDScripterBase::PreProcess2()
{
    // Unlike PreProcess, this forces VBScript, expands nothing, blanks every "#" line and leaves
    // the error state untouched.
    Language = "VBScript";
    std::vector<std::string> lines = SplitLines(Code);
    for (std::string& s : lines)
        if (StartsWith(s, "#")) s.clear();
    ProcessedCode = JoinLinesCrLf(lines);
    return true;
}

std::string TKELDScripterBase::GetEvalTemplate(const std::string& sFuncName,
                                               const std::string& sStmt) const
{
    // Compared case-insensitively; any other language, including an empty one, gets the VBScript
    // wrapper.
    const std::string sLang = LowerCase(Language);
    return sLang == "javascript" || sLang == "jscript" ? EvalTemplateJS(sFuncName, sStmt)
                                                       : EvalTemplateVBS(sFuncName, sStmt);
}

std::string TKELDScripterBase::EvalTemplateJS(const std::string& sFuncName,
                                              const std::string& sStmt)
{
    // E.g. name " f " and statement "1+2" give "function f()\r\n{\r\n return 1+2;\r\n}\r\n".
    return "function " + Trim(sFuncName) + "()" + kCrLf + "{" + kCrLf + " return " + sStmt + ";" +
           kCrLf + "}" + kCrLf;
}

std::string TKELDScripterBase::EvalTemplateVBS(const std::string& sFuncName,
                                               const std::string& sStmt)
{
    const std::string sName = Trim(sFuncName);
    // The VBScript form returns by assigning to the function's name, e.g. "Function f()\r\nf =
    // 1+2\r\nEnd Function", with no line break after End Function.
    return "Function " + sName + "()" + kCrLf + sName + " = " + sStmt + kCrLf + "End Function";
}

void TKELDScripterBase::MsgBox(const std::string& s)
{
    ShowCaptionedMessage("Script Error", s.empty() ? ErrorText : s);
}

} // namespace ff
