/*
 * Finds where the sources of a sheet read a given field. FindUses visits every object with a
 * source, page by page and from the end of each page's object list. Script sources (those with
 * "js:", and every button's) are scanned as text by FindInScript. Native sources are compiled, and
 * each name is resolved as the update resolves it. Each reader with at least one place becomes one
 * TSourceUse holding byte ranges in its source.
 */
#include "model/sources/SourceUses.h"

#include "expression/KELDExpression.h"
#include "model/ClassCSObject.h"
#include "model/ClassCharSheet.h"
#include "model/FieldUpdate.h"
#include "model/sources/SourceNames.h"
#include "support/Text.h"

#include <string_view>

namespace ff {

namespace {

bool isIdentStart(unsigned char c)
{
    // Bytes from 0x80 up count as identifier characters, so a UTF-8 name is taken whole without
    // decoding.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$' || c >= 0x80;
}
bool isIdentPart(unsigned char c)
{
    return isIdentStart(c) || (c >= '0' && c <= '9');
}

// Places in script code (starting at nOffset of the source) where sIdent stands as a whole
// identifier that is not a member (after "."), or where a quoted text is sName ignoring case.
// sIdent empty: identifiers are not searched.
void FindInScript(std::string_view sCode, size_t nOffset, std::string_view sIdent,
                  std::string_view sName, std::vector<TSourceUse::TPlace>& out)
{
    const size_t n = sCode.size();
    // In "x.Str", Str follows '.', so it is a member and is not reported.
    char cBefore = 0; // the last character outside blanks and comments
    size_t i = 0;
    while (i < n) {
        const char c = sCode[i];
        const char d = i + 1 < n ? sCode[i + 1] : 0;
        if (c == '/' && d == '/') {
            // The newline itself is left for the next pass, which treats it as a blank.
            while (i < n && sCode[i] != '\n')
                ++i;
        } else if (c == '/' && d == '*') {
            const size_t nEnd = sCode.find("*/", i + 2);
            // An unclosed block comment runs to the end of the code.
            i = nEnd == std::string_view::npos ? n : nEnd + 2;
        } else if (c == '\'' || c == '"' || c == '`') {
            const size_t nStart = i + 1;
            size_t j = nStart;
            while (j < n && sCode[j] != c)
                j += sCode[j] == '\\' ? 2 : 1;
            const size_t nEnd = std::min(j, n);
            // The quoted contents are compared to the field name ignoring case. For 'Str' the
            // place starts one byte after the quote and is 3 long.
            if (SameText(sCode.substr(nStart, nEnd - nStart), sName))
                out.push_back({static_cast<int>(nOffset + nStart), static_cast<int>(nEnd - nStart)});
            i = nEnd + 1;
            cBefore = c;
        } else if (c >= '0' && c <= '9') {
            // Dots and letters are taken along with the digits, so "1.5e3" or "0x1F" is one token
            // and never a name.
            while (i < n && (isIdentPart(static_cast<unsigned char>(sCode[i])) || sCode[i] == '.'))
                ++i;
            cBefore = '0';
        } else if (isIdentStart(static_cast<unsigned char>(c))) {
            const size_t nStart = i;
            while (i < n && isIdentPart(static_cast<unsigned char>(sCode[i])))
                ++i;
            // Identifiers compare case-sensitively, unlike quoted texts.
            if (!sIdent.empty() && cBefore != '.' && sCode.substr(nStart, i - nStart) == sIdent)
                out.push_back({static_cast<int>(nOffset + nStart), static_cast<int>(i - nStart)});
            cBefore = 'a';
        } else {
            // Blanks leave cBefore unchanged, so "x . Str" still counts as a member access.
            if (static_cast<unsigned char>(c) > 32) cBefore = c;
            ++i;
        }
    }
}

} // namespace

std::vector<TSourceUse> FindUses(const TCharacterSheet& sh, const TCSObject& field)
{
    std::vector<TSourceUse> uses;
    if (field.FFieldName.empty()) return uses;
    // Scripts see the field under its name only when it is the first of that name.
    const bool bVisible = sh.GetField(field.FFieldName) == &field;
    // When the name cannot serve as a script identifier, sIdent is empty, and FindInScript then
    // matches only quoted texts.
    const std::string_view sIdent =
        bVisible && IsScriptObjectName(field.FFieldName) ? std::string_view(field.FFieldName)
                                                         : std::string_view();
    const std::unique_ptr<TKELDExpression> e = NewFieldExpression();
    for (size_t nPage = 0; nPage < sh.Pages.size(); ++nPage) {
        const auto& objs = sh.Pages[nPage]->Objects;
        for (auto it = objs.rbegin(); it != objs.rend(); ++it) {
            if (!*it || (*it)->FFieldSource.empty()) continue;
            TCSObject& o = **it;
            const std::string& sSource = o.FFieldSource;
            TSourceUse use;
            use.Reader = &o;
            use.Page = static_cast<int>(nPage);
            const bool bJS = o.isJSSource();
            if (bJS || o.FTypeID == CS_BUTTON) {
                use.bScript = true;
                const size_t nCode = bJS ? 3 : 0;
                // A field hidden by an earlier one of the same name gets no places in any source,
                // and a use without places is dropped below.
                if (bVisible)
                    FindInScript(std::string_view(sSource).substr(nCode), nCode, sIdent,
                                 field.FFieldName, use.Places);
            } else if (bVisible) {
                e->SetExpression(sSource);
                e->Compile(); // names of a source with a syntax error still count
                for (int i : e->NameLexemes()) {
                    const TKELDExpression::TSpan sp = e->LexemeSpan(i);
                    const std::string_view sName = std::string_view(sSource).substr(
                        static_cast<size_t>(sp.Start), static_cast<size_t>(sp.Length));
                    // ResolveFieldName ignores the part, so Str, Str.text and Str.value all count
                    // as uses of Str.
                    if (ResolveFieldName(sh, sName) == &field) use.Places.push_back({sp.Start, sp.Length});
                }
            }
            if (!use.Places.empty()) uses.push_back(std::move(use));
        }
    }
    return uses;
}

} // namespace ff
