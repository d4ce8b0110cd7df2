/*
 * Walks every text a sheet stores (its own properties, event handlers, lists, each page's objects,
 * and each data store's names and cells) and records the ones in which FirstUnstorableChar finds a
 * character. Each record gets a readable place label. FindUnstorableText keeps at most nMax
 * records but counts them all. FindLossyText turns those records into message lines, and
 * TextExcerpt shortens texts for both the labels and those lines.
 */
#include "model/files/UnstorableText.h"

#include "model/ClassCharSheet.h"
#include "persistence/ClassCSDataStore.h"
#include "support/Text.h"

namespace ff {

namespace {

// Maps an object's FTypeID to the word used in place labels. Both line types share "line", and any
// type not listed falls back to "object".
const char* KindName(int nType)
{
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

} // namespace

std::string TextExcerpt(const std::string& s)
{
    // Works on code points rather than bytes, so the cut never splits a UTF-8 sequence. Line
    // breaks and tabs become spaces to keep the excerpt on one line.
    std::u32string cps = Utf8ToCodePoints(s);
    for (char32_t& c : cps)
        if (c == U'\r' || c == U'\n' || c == U'\t') c = U' ';
    // A text of 50 code points keeps its first 40 plus an ellipsis, 41 in all; a text of exactly
    // 40 is left whole.
    if (cps.size() > 40) cps = cps.substr(0, 40) + U"\u2026";
    return CodePointsToUtf8(cps);
}

std::vector<TUnstorableText> FindUnstorableText(const TCharacterSheet& sheet, std::size_t nMax,
                                                std::size_t* pnTotal)
{
    std::vector<TUnstorableText> out;
    std::size_t total = 0;
    // Only texts with a flagged character count toward total. Records stop being kept once out
    // holds nMax, so nMax 0 still yields the full count but no records.
    auto check = [&](const std::string& sWhere, const std::string& s,
                     const TCSObject* o = nullptr) {
        const char32_t c = FirstUnstorableChar(s);
        if (c == 0) return;
        ++total;
        if (out.size() < nMax) out.push_back({sWhere, o, s, c});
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
        // ListItems is read only at indexes it has, so a list name without items is still checked
        // on its own.
        if (i < sheet.ListItems.size())
            check("list \"" + TextExcerpt(sheet.ListNames[i]) + "\"", sheet.ListItems[i]);
    }
    for (std::size_t p = 0; p < sheet.Pages.size(); ++p) {
        const TCharacterSheetPage& page = *sheet.Pages[p];
        // Pages are numbered from 1 in labels, so Pages[0] reads as "page 1".
        const std::string sPage = "page " + std::to_string(p + 1);
        check(sPage + " name", page.Name);
        for (const auto& o : page.Objects) {
            const std::string sObj =
                std::string(KindName(o->FTypeID)) +
                (o->FFieldName.empty() ? "" : " \"" + TextExcerpt(o->FFieldName) + "\"") +
                " on " + sPage;
            check(sObj + ", field name", o->FFieldName, o.get());
            check(sObj + ", text", o->FText, o.get());
            check(sObj + ", source", o->FFieldSource, o.get());
            check(sObj + ", font", o->FFontName, o.get());
            check(sObj + ", list", o->FList, o.get());
        }
    }
    for (const auto& ds : sheet.DataStores) {
        const std::string sStore = "data store \"" + TextExcerpt(ds->Name) + "\"";
        check(sStore + " name", ds->Name);
        for (const std::string& col : ds->ColNames)
            check(sStore + ", column name", col);
        for (std::size_t r = 0; r < ds->cells.size(); ++r)
            for (const std::string& cell : ds->cells[r])
                check(sStore + ", row " + std::to_string(r + 1), cell);
    }
    // pnTotal may be null when only the records are wanted.
    if (pnTotal) *pnTotal = total;
    return out;
}

std::vector<std::string> FindLossyText(const TCharacterSheet& sheet, std::size_t nMax,
                                       std::size_t* pnTotal)
{
    std::vector<std::string> out;
    for (const TUnstorableText& t : FindUnstorableText(sheet, nMax, pnTotal))
        out.push_back(t.Where + ": \"" + TextExcerpt(t.Text) + "\"");
    return out;
}

} // namespace ff
