/*
 * Walks every text of a character sheet and reports each one that FitsCp1252 rejects. It covers
 * the sheet's own fields, its four event handlers, its lists, and every page with each object on
 * it. The local check lambda counts every lossy text but stores a description only while fewer
 * than nMax are kept. Each description names where the text sits and quotes a short, single-line
 * excerpt of it.
 */
#include "designer/app/LossyText.h"

#include "model/ClassCharSheet.h"
#include "support/Text.h"

namespace ff {

namespace {

bool Lossy(const std::string& s)
{
    // A text is lossy when any of its characters has no place in Windows-1252.
    return !FitsCp1252(s);
}

const char* KindName(int nType)
{
    // Both line kinds read as "line"; any type not listed reads as "object".
    switch (nType) {
    case CS_ORTHLINE:
    case CS_LINE: return "line";
    case CS_BOX: return "box";
    case CS_LABEL: return "label";
    case CS_EDIT: return "edit field";
    case CS_IMAGE: return "image";
    case CS_CHECKBOX: return "check box";
    case CS_IMAGESELECT: return "image-select field";
    case CS_BUTTON: return "button";
    default: return "object";
    }
}

// A short excerpt of the text for the message.
std::string Excerpt(const std::string& s)
{
    // Works on code points, so cutting at 40 never splits a UTF-8 sequence. Tabs and line breaks
    // become spaces to keep the message on one line.
    std::u32string cps = Utf8ToCodePoints(s);
    for (char32_t& c : cps)
        if (c == U'\r' || c == U'\n' || c == U'\t') c = U' ';
    // Example: a 50-character text becomes its first 40 characters plus an ellipsis. A text of
    // exactly 40 characters is kept whole.
    if (cps.size() > 40) cps = cps.substr(0, 40) + U"\u2026";
    return CodePointsToUtf8(cps);
}

} // namespace

std::vector<std::string> FindLossyText(const TCharacterSheet& sheet, std::size_t nMax,
                                       std::size_t* pnTotal)
{
    std::vector<std::string> out;
    std::size_t total = 0;
    // With nMax 0 the list comes back empty while the count still covers every lossy text.
    auto check = [&](const std::string& sWhere, const std::string& s) {
        if (!Lossy(s)) return;
        ++total;
        if (out.size() < nMax) out.push_back(sWhere + ": \"" + Excerpt(s) + "\"");
    };
    check("sheet name", sheet.Name);
    check("author", sheet.Author);
    check("description", sheet.Description);
    check("sheet script", sheet.Script);
    check("external script files", sheet.ExternalScriptFiles);
    check("data store files", sheet.DataStoreFiles);
    for (const std::string* e : {&sheet.EventOnLoad, &sheet.EventOnUpdate, &sheet.EventOnPostUpdate,
                                 &sheet.EventOnSaveData})
        check("event handler", *e);
    for (std::size_t i = 0; i < sheet.ListNames.size(); ++i) {
        check("list name", sheet.ListNames[i]);
        // ListItems may be shorter than ListNames. A name without items is checked alone, and
        // items past the last name are never checked.
        if (i < sheet.ListItems.size())
            check("list \"" + Excerpt(sheet.ListNames[i]) + "\"", sheet.ListItems[i]);
    }
    for (std::size_t p = 0; p < sheet.Pages.size(); ++p) {
        const TCharacterSheetPage& page = *sheet.Pages[p];
        // Pages are numbered from 1 in the messages.
        const std::string sPage = "page " + std::to_string(p + 1);
        check(sPage + " name", page.Name);
        for (const auto& o : page.Objects) {
            // Example: "edit field \"HP\" on page 2, text"; an object with no field name gives
            // "label on page 1, text".
            const std::string sObj =
                std::string(KindName(o->FTypeID)) +
                (o->FFieldName.empty() ? "" : " \"" + Excerpt(o->FFieldName) + "\"") + " on " +
                sPage;
            check(sObj + ", field name", o->FFieldName);
            check(sObj + ", text", o->FText);
            check(sObj + ", source", o->FFieldSource);
            check(sObj + ", font", o->FFontName);
            check(sObj + ", list", o->FList);
        }
    }
    // pnTotal may be null, and then the count is dropped.
    if (pnTotal) *pnTotal = total;
    return out;
}

} // namespace ff
