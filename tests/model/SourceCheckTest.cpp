// Checking sources without running them, and Find Uses, on a real sheet with fields of every
// kind of name, a data store, a button and script sources.
#include "ModelTestUtil.h"
#include "model/sources/SourceCheck.h"
#include "model/sources/SourceUses.h"
#include "persistence/ClassCSDataStore.h"

#include <gtest/gtest.h>

namespace ff {
namespace {

// Builds one sheet in SetUp and runs TSourceChecker, CheckSheetSources and FindUses over it,
// comparing their problems or uses with expected texts. Page 0 holds Str, Dex (reads Str), StrMod
// (reads Str) and Label (reads Str and Dex through parts and in other cases of the name). Page 1
// holds the script field Notes and the button Roll, and the sheet has one data store, Skills.
// FieldNamesChanged must run once all objects and the store are in place, and again whenever a
// test adds or reorders fields. Show turns a problem list into one string so a whole list compares
// at once.
class SourceCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Str = Add("Str", "14");
        Dex = Add("Dex", "17", "Str + 1");
        Mod = Add("StrMod", "", "floor((Str - 10) / 2)");
        Add("Label", "", "Str.text + ' / ' + str.VALUE + Dex.Value");
        // Add writes into sh.Pages[nPage], so this second page must exist before Notes and Roll
        // are added with nPage 1; page 0 is already there, since the first four fields went onto
        // it.
        auto page = std::make_unique<TCharacterSheetPage>();
        sh.Pages.push_back(std::move(page));
        Script = Add("Notes", "", "js:Str.text + \" \" + Dex.text // StrMod", 1);
        Button = Add("Roll", "", "alert('Str'); x.Str = 1", 1);
        // Roll is made a button after Add, and FindUses then treats its source as script code and
        // marks it (js).
        Button->FTypeID = CS_BUTTON;
        auto ds = std::make_unique<TCSDataStore>();
        ds->Name = "Skills";
        sh.DataStores.push_back(std::move(ds));
        sh.FieldNamesChanged();
    }
    TCSObject* Add(const std::string& sName, const std::string& sText, const std::string& sSource = "",
                   size_t nPage = 0)
    {
        auto o = std::make_unique<TCSEdit>();
        o->FFieldName = sName;
        o->FText = sText;
        o->SetFieldSource(sSource);
        // The page takes ownership; the returned pointer stays valid only while the object stays
        // on the page.
        TCSObject* p = o.get();
        sh.Pages[nPage]->Objects.push_back(std::move(o));
        return p;
    }
    // "kind@start+length:message" per problem, joined by " | ".
    static std::string Show(const std::vector<TSourceProblem>& v)
    {
        // Indexed by the numeric value of TSourceProblem::Kind, so this order must match the order
        // of that enum.
        static const char* const kinds[] = {"syntax", "blank", "field", "part", "store", "nostore",
                                            "script"};
        std::string s;
        for (const TSourceProblem& p : v)
            s += (s.empty() ? "" : " | ") + std::string(kinds[static_cast<int>(p.Kind)]) + "@" +
                 std::to_string(p.Start) + "+" + std::to_string(p.Length) + ":" + p.Message;
        return s;
    }

    TCharacterSheet sh;
    TCSObject *Str = nullptr, *Dex = nullptr, *Mod = nullptr, *Script = nullptr, *Button = nullptr;
};

TEST_F(SourceCheckTest, NativeSourcesShowErrorsAndUnknownNamesWithTheirPlaces)
{
    // Start and Length are bytes within the source: in round((Strength - 10) / 2 the unclosed
    // parenthesis is at 5 and Strength spans 7 to 14. A blank source reports Start -1 with Length
    // 0, while an empty one reports nothing.
    const std::pair<const char*, const char*> cases[] = {
        // Sound: every form of a field's name, functions, lookup of a store, texts.
        {"floor((Str - 10) / 2)", ""},
        {"STR.text + str.Value + Dex + strmod", ""},
        {"lookup('Skills', Str, 'Bonus') + 'Str' + max(Str, 1)", ""},
        {"if(Dex > 5, Label, 2)", ""},
        {"", ""},
        // Syntax errors, with the names still checked.
        {"round((Str - 10) / 2", "syntax@5+1:mismatched parenthesis"},
        {"round((Strength - 10) / 2",
         "syntax@5+1:mismatched parenthesis | field@7+8:no field named Strength"},
        {"Str & Dex", "syntax@4+1:invalid expression near Str &"},
        {"foo(Str)", "syntax@0+3:Unknown function foo()"},
        {"Str + 'abc", "syntax@6+4:Mismatched Quotes"},
        {"   ", "blank@-1+0:the source is blank"},
        // Names the sheet does not have.
        {"Strength + 1", "field@0+8:no field named Strength"},
        {"Str.txt + Dexterity.value",
         "part@0+7:no part named txt (a field has .text and .value) | "
         "field@10+15:no field named Dexterity"},
        {"Skills + 1", "store@0+6:Skills is a data store: read it with lookup('Skills', key, column)"},
        {"lookup('Feats', Str, 'Bonus')", "nostore@7+7:no data store named Feats"},
    };
    // One checker serves every case, so a Check call must not carry state over to the next source.
    TSourceChecker checker(sh);
    for (const auto& [sSource, sExpected] : cases)
        EXPECT_EQ(Show(checker.Check(sSource)), sExpected) << sSource;
}

TEST_F(SourceCheckTest, PlacesInUtf16ForEditors)
{
    TSourceChecker checker(sh);
    // "Stärke" is 7 bytes and 6 UTF-16 units; "€" 3 bytes and 1 unit.
    const std::vector<TSourceProblem> v = checker.Check("'\xE2\x82\xAC' + St\xC3\xA4rke");
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].Start, 8);
    EXPECT_EQ(v[0].Length, 7);
    EXPECT_EQ(v[0].Utf16Start, 6);
    EXPECT_EQ(v[0].Utf16Length, 6);
    // An unknown field is reported, but it does not count as an error.
    EXPECT_FALSE(v[0].isError());
}

TEST_F(SourceCheckTest, ScriptCodeGoesToTheScriptCheckWithItsLine)
{
    std::vector<std::pair<bool, std::string>> asked;
    TSourceChecker checker(sh);
    // Without a script check, script code counts as sound.
    EXPECT_EQ(Show(checker.Check("js: 1 +")), "");
    checker.ScriptChecker = [&](bool bSheetScript, const std::string& sCode) {
        asked.emplace_back(bSheetScript, sCode);
        TScriptSyntax r;
        r.bOk = sCode.find('+') == std::string::npos;
        r.Message = "SyntaxError: Unexpected token";
        r.Line = sCode.find('\n') == std::string::npos ? 1 : 2;
        return r;
    };
    EXPECT_EQ(Show(checker.Check("JS:1")), "");
    // The place covers only the code after the js: prefix: start 3, length 3 for "1 +".
    EXPECT_EQ(Show(checker.Check("js:1 +")), "script@3+3:SyntaxError: Unexpected token");
    EXPECT_EQ(Show(checker.Check("js:var a = 1;\r\na +")),
              "script@15+3:SyntaxError: Unexpected token");
    // With the second argument true, the whole source goes to the script check without a prefix,
    // still with bSheetScript false, as asked[3] shows.
    EXPECT_EQ(Show(checker.Check("alert(1 +)", true)), "script@0+10:SyntaxError: Unexpected token");
    EXPECT_EQ(Show(checker.CheckSheetScript("function f() {\n return 1 +\n}")),
              "script@15+11:SyntaxError: Unexpected token");
    // Five calls: the four Check calls made after ScriptChecker was set, then CheckSheetScript,
    // whose call alone is marked as sheet script.
    ASSERT_EQ(asked.size(), 5u);
    EXPECT_EQ(asked[0], std::make_pair(false, std::string("1")));
    EXPECT_EQ(asked[3], std::make_pair(false, std::string("alert(1 +)")));
    EXPECT_TRUE(asked[4].first);
}

TEST_F(SourceCheckTest, SheetProblemsInUpdateOrderWithTheirFields)
{
    Mod->SetFieldSource("floor((Strength - 10) / 2");
    Add("Late", "", "Nobody", 1);
    sh.Script = "x +";
    const std::string sBefore = test::DumpPages(sh);
    // Passes code without a plus or with Str.text, so Notes and Roll pass and only the sheet
    // script "x +" fails.
    const TScriptSyntaxChecker js = [](bool, const std::string& sCode) {
        TScriptSyntax r;
        r.bOk = sCode.find('+') == std::string::npos || sCode.find("Str.text") != std::string::npos;
        r.Message = "bad";
        r.Line = 1;
        return r;
    };
    std::string s;
    for (const TSheetSourceProblem& p : CheckSheetSources(sh, js))
        s += std::to_string(p.Page) + " " + p.FieldName + ": " + p.Problem.Message + "\n";
    // Page 0 comes before page 1, the two problems of StrMod keep their order, and the sheet
    // script's problem comes last with page -1 and no field name.
    EXPECT_EQ(s,
              "0 StrMod: mismatched parenthesis\n"
              "0 StrMod: no field named Strength\n"
              "1 Late: no field named Nobody\n"
              "-1 : bad\n");
    EXPECT_EQ(test::DumpPages(sh), sBefore) << "checking changes nothing";
}

TEST_F(SourceCheckTest, FindUsesListsExactlyTheReaders)
{
    // Each use shows the reader, (js) for a script reader, its page, then the source text at every
    // place the reader names the field.
    const auto show = [&](const TCSObject& field) {
        std::string s;
        for (const TSourceUse& u : FindUses(sh, field)) {
            s += (s.empty() ? "" : " | ") + u.Reader->FFieldName + (u.bScript ? "(js)" : "") + "@" +
                 std::to_string(u.Page);
            for (const TSourceUse::TPlace& p : u.Places)
                s += " " + u.Reader->FFieldSource.substr(static_cast<size_t>(p.Start),
                                                         static_cast<size_t>(p.Length));
        }
        return s;
    };
    // Top object first on each page: Label, StrMod, Dex on page 0; Roll, Notes on page 1.
    EXPECT_EQ(show(*Str), "Label@0 Str.text str.VALUE | StrMod@0 Str | Dex@0 Str | "
                          "Roll(js)@1 Str | Notes(js)@1 Str");
    EXPECT_EQ(show(*Dex), "Label@0 Dex.Value | Notes(js)@1 Dex");
    EXPECT_EQ(show(*Mod), ""); // named only in a script comment
    EXPECT_EQ(show(*Script), "");

    // A field of the same name below Str is hidden by it and read by nobody; a reader that
    // reads itself is its own use.
    TCSObject* hidden = Add("str", "1");
    // Str was the first object on page 0, so the swap puts hidden at the bottom and Str at the
    // top; Str then hides the lower str for every reader.
    std::swap(sh.Pages[0]->Objects.front(), sh.Pages[0]->Objects.back()); // now the lowest
    sh.FieldNamesChanged();
    EXPECT_EQ(show(*hidden), "");
    TCSObject* self = Add("Counter", "0", "Counter + 1");
    sh.FieldNamesChanged();
    EXPECT_EQ(show(*self), "Counter@0 Counter");
}

} // namespace
} // namespace ff
