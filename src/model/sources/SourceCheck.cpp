/*
 * Checks field sources and the sheet script without running them. Check routes each source by its
 * form. Script code (a button's source, or one starting with "js:") goes to CheckScript, which
 * asks the caller's ScriptChecker and maps the reported line back to a byte range. A blank source
 * gives one Blank problem. Any other source goes to CheckNative, which compiles with the checker's
 * own expression engine and resolves each name against the sheet. Problem records every place in
 * bytes and in UTF-16 units. CheckSheetSources runs one checker over the objects of every page and
 * then the sheet script.
 */
#include "model/sources/SourceCheck.h"

#include "expression/KELDExpression.h"
#include "model/ClassCSObject.h"
#include "model/ClassCharSheet.h"
#include "model/sources/SourceNames.h"
#include "persistence/ClassCSDataStore.h"
#include "support/Text.h"

#include <algorithm>

namespace ff {

namespace {

// A start outside the source, such as -1, leaves the problem without a place: Start stays -1 and
// the UTF-16 fields keep their defaults. Utf16Start is the UTF-16 length of the bytes before
// nStart, so a two-byte "é" ahead of a name shifts Start by 2 but Utf16Start by 1.
TSourceProblem Problem(TSourceProblemKind kind, std::string sMessage, std::string_view sSource,
                       int nStart, int nLength)
{
    TSourceProblem p;
    p.Kind = kind;
    p.Message = std::move(sMessage);
    if (nStart >= 0 && static_cast<size_t>(nStart) <= sSource.size()) {
        p.Start = nStart;
        p.Length = nLength;
        p.Utf16Start = static_cast<int>(Utf16Length(sSource.substr(0, static_cast<size_t>(nStart))));
        p.Utf16Length = static_cast<int>(
            Utf16Length(sSource.substr(static_cast<size_t>(nStart), static_cast<size_t>(nLength))));
    }
    return p;
}

// The delimiters that the compiler takes for names when they stand alone (";", "&", ...):
// after a syntax error about them, naming them "no field" again only adds noise.
bool isLoneDelimiter(std::string_view s)
{
    return s.size() == 1 && std::string_view(";:&{}[]").find(s[0]) != std::string_view::npos;
}

bool isBlank(std::string_view s)
{
    // Every byte at or below 32 counts as blank, control characters included; an empty text is
    // blank too.
    for (char c : s)
        if (static_cast<unsigned char>(c) > 32) return false;
    return true;
}

// The update decides by the first three characters, blanks removed, ignoring case.
bool isScriptSource(std::string_view s)
{
    // Only the first three characters are trimmed, so " js:" is no script source: its first three
    // are " js", which trim to "js".
    return LowerCase(Trim(s.substr(0, 3))) == "js:";
}

} // namespace

TSourceChecker::TSourceChecker(const TCharacterSheet& sh) : FSheet(sh), FEngine(NewFieldExpression())
{
}

TSourceChecker::~TSourceChecker() = default;

std::vector<TSourceProblem> TSourceChecker::Check(std::string_view sSource, bool bScriptOnly)
{
    std::vector<TSourceProblem> out;
    if (sSource.empty()) return out;
    if (bScriptOnly) {
        // A button's source runs as script code, with or without "js:".
        CheckScript(false, sSource, isScriptSource(sSource) ? 3 : 0, out);
    } else if (isScriptSource(sSource)) {
        CheckScript(false, sSource, 3, out);
    } else if (isBlank(sSource)) {
        out.push_back(Problem(TSourceProblemKind::Blank, "the source is blank", sSource, -1, 0));
    } else {
        CheckNative(sSource, out);
    }
    return out;
}

std::vector<TSourceProblem> TSourceChecker::CheckSheetScript(const std::string& sScript)
{
    std::vector<TSourceProblem> out;
    if (!isBlank(sScript)) CheckScript(true, sScript, 0, out);
    return out;
}

void TSourceChecker::CheckScript(bool bSheetScript, std::string_view sSource,
                                 size_t nCodeStart, std::vector<TSourceProblem>& out)
{
    // Without a ScriptChecker, or when nothing follows "js:", script code yields no problem; a
    // source of just "js:" returns here.
    if (!ScriptChecker || nCodeStart >= sSource.size()) return;
    const std::string sCode(sSource.substr(nCodeStart));
    const TScriptSyntax r = ScriptChecker(bSheetScript, sCode);
    if (r.bOk) return;
    // The place: the whole line the engine names, in the source as given.
    int nStart = -1, nLength = 0;
    if (r.Line > 0) {
        size_t nLineStart = 0;
        for (int nLine = 1; nLine < r.Line && nLineStart != std::string::npos; ++nLine) {
            nLineStart = sCode.find('\n', nLineStart);
            if (nLineStart != std::string::npos) ++nLineStart;
        }
        if (nLineStart != std::string::npos) {
            size_t nEnd = sCode.find('\n', nLineStart);
            if (nEnd == std::string::npos) nEnd = sCode.size();
            // The '\r' of a CRLF line end is kept out of the marked range.
            if (nEnd > nLineStart && sCode[nEnd - 1] == '\r') --nEnd;
            // Adding nCodeStart turns an offset in the code after "js:" back into one in the
            // source as given.
            nStart = static_cast<int>(nCodeStart + nLineStart);
            nLength = static_cast<int>(nEnd - nLineStart);
        }
    }
    TSourceProblem p = Problem(TSourceProblemKind::Script, r.Message, sSource, nStart, nLength);
    p.Line = r.Line;
    out.push_back(std::move(p));
}

void TSourceChecker::CheckNative(std::string_view sSource, std::vector<TSourceProblem>& out)
{
    // FEngine is reused across calls; SetExpression replaces its previous source. Names are still
    // resolved when compiling fails, so a half-typed source still gets name problems.
    TKELDExpression& e = *FEngine;
    e.SetExpression(sSource);
    const bool bCompiled = e.Compile();
    if (!bCompiled)
        out.push_back(Problem(TSourceProblemKind::Syntax, e.ErrorMsg, sSource, e.ErrorSpan.Start,
                              e.ErrorSpan.Length));

    const auto text = [&](int i) {
        const TKELDExpression::TSpan sp = e.LexemeSpan(i);
        return sSource.substr(static_cast<size_t>(sp.Start), static_cast<size_t>(sp.Length));
    };
    const auto add = [&](TSourceProblemKind kind, std::string sMessage, int nLexeme) {
        const TKELDExpression::TSpan sp = e.LexemeSpan(nLexeme);
        out.push_back(Problem(kind, std::move(sMessage), sSource, sp.Start, sp.Length));
    };
    for (int i : e.NameLexemes()) {
        const std::string_view sName = text(i);
        if (!bCompiled && isLoneDelimiter(sName)) continue;
        const TFieldNameRef ref = SplitFieldName(sName);
        // A known field reports only a part that is neither text nor value. A name that is no
        // field is tried as a data store name before being called unknown, so a store name gets
        // the lookup hint instead.
        if (FSheet.GetField(ref.Field)) {
            if (ref.Part == fpOther)
                add(TSourceProblemKind::UnknownPart,
                    "no part named " + std::string(ref.PartText) + " (a field has .text and .value)",
                    i);
        } else if (FSheet.GetDataStore(sName)) {
            add(TSourceProblemKind::DataStoreName,
                std::string(sName) + " is a data store: read it with lookup('" + std::string(sName) +
                    "', key, column)",
                i);
        } else {
            add(TSourceProblemKind::UnknownField, "no field named " + std::string(ref.Field), i);
        }
    }

    // lookup('Store', ...): the store named in a text must exist.
    const TTokenStack& lx = e.Lexemes();
    // Matches a lookup function token with a text token two lexemes later, the shape of
    // lookup('Store', ...). The bound i + 2 < Count keeps that index in range.
    for (int i = 0; i + 2 < lx.Count(); ++i) {
        const TToken& f = *lx[static_cast<size_t>(i)];
        const TToken& arg = *lx[static_cast<size_t>(i + 2)];
        if (f.TypeID != tkFunction || f.Text != "lookup" || arg.TypeID != tkText) continue;
        if (!FSheet.GetDataStore(arg.FTextVal))
            add(TSourceProblemKind::UnknownDataStore, "no data store named " + arg.FTextVal, i + 2);
    }
    // Problems in source order; the syntax error, having no better place, stays first.
    std::stable_sort(out.begin() + (bCompiled ? 0 : 1), out.end(),
                     [](const TSourceProblem& a, const TSourceProblem& b) { return a.Start < b.Start; });
}

std::vector<TSheetSourceProblem> CheckSheetSources(const TCharacterSheet& sh,
                                                   const TScriptSyntaxChecker& scriptChecker)
{
    std::vector<TSheetSourceProblem> all;
    // One checker serves the whole sheet, so its engine is created once.
    TSourceChecker checker(sh);
    checker.ScriptChecker = scriptChecker;
    for (size_t nPage = 0; nPage < sh.Pages.size(); ++nPage) {
        const auto& objs = sh.Pages[nPage]->Objects;
        for (auto it = objs.rbegin(); it != objs.rend(); ++it) {
            // Null entries and objects without a source are skipped.
            if (!*it || (*it)->FFieldSource.empty()) continue;
            const TCSObject& o = **it;
            // A button's source is checked as script code whatever it starts with. Each problem is
            // tagged with its object, zero-based page index and field name.
            for (TSourceProblem& p : checker.Check(o.FFieldSource, o.FTypeID == CS_BUTTON))
                all.push_back({&o, static_cast<int>(nPage), o.FFieldName, std::move(p)});
        }
    }
    // The sheet script's problems come last, with no object and page -1.
    for (TSourceProblem& p : checker.CheckSheetScript(sh.Script))
        all.push_back({nullptr, -1, std::string(), std::move(p)});
    return all;
}

} // namespace ff
