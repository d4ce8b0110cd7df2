// The field update with native sources only (the core without a script engine): passes,
// counters and trace lines, the pass limit, the variable lookup's selectors, script names.
#include "../common/ScriptLogRecorder.h"
#include "ModelTestUtil.h"
#include "model/FieldUpdate.h"

#include <gtest/gtest.h>

namespace ff {
namespace {

using test::ScriptLogRecorder;

// Builds a named edit, gives it a compiled source through SetFieldSource (which compiles, unlike
// assigning FFieldSource) and a starting text, and hands page 0 ownership; the returned pointer
// stays valid as long as the page keeps the object.
TCSObject* AddEdit(TCharacterSheet& sh, const std::string& sName, const std::string& sSource,
                   const std::string& sText = "")
{
    auto o = std::make_unique<TCSEdit>();
    o->FFieldName = sName;
    o->FText = sText;
    o->SetFieldSource(sSource);
    TCSObject* p = o.get();
    // On top, so visited first: AllObjects runs from the top object down.
    sh.Pages[0]->Objects.push_back(std::move(o));
    // Refreshes the sheet's name index, so GetField and expression variables can find the new name
    // before UpdateFields runs.
    sh.FieldNamesChanged();
    return p;
}

std::vector<std::string> Tail(const std::vector<std::string>& v, size_t n)
{
    return {v.end() - static_cast<std::ptrdiff_t>(std::min(n, v.size())), v.end()};
}

// Even with no fields the update counts one pass; with DebugMode on, the trace is a blank line, a
// 59-dash rule, the title and then the four counters.
TEST(FieldUpdateTest, EmptySheetTakesOnePass)
{
    ScriptLogRecorder log;
    TCharacterSheet sh;
    sh.DebugMode = true;
    sh.UpdateFields();
    std::vector<std::string> expected = {"",
                                         std::string(59, '-'),
                                         "Updating Fields",
                                         "Statistics",
                                         "   Passes: 1",
                                         "   Evaluations: 0",
                                         "   Updates: 0",
                                         "   Errors: 0"};
    EXPECT_EQ(log.Lines, expected);
    // UpdateFields leaves the sheet it updated as the active script sheet.
    EXPECT_EQ(ActiveScriptSheet, &sh);
}

// Pass 1 evaluates B while A is still empty, then sets A to "1" (two updates). Pass 2 sets B to
// "2" (one update). Pass 3 changes nothing, and that ends the update: 3 passes × 2 fields = 6
// evaluations and 3 updates.
TEST(FieldUpdateTest, BBeforeATakesThreePasses)
{
    ScriptLogRecorder log;
    TCharacterSheet sh;
    sh.DebugMode = true;
    TCSObject* a = AddEdit(sh, "A", "1");
    TCSObject* b = AddEdit(sh, "B", "A + 1"); // on top, so visited first
    sh.UpdateFields();
    EXPECT_EQ(b->FText, "2");
    EXPECT_EQ(a->FText, "1");
    std::vector<std::string> stats = {"Statistics", "   Passes: 3", "   Evaluations: 6",
                                      "   Updates: 3", "   Errors: 0"};
    EXPECT_EQ(Tail(log.Lines, 5), stats);
}

// X + 1 changes X on every pass, so the update never settles and runs to the limit: 100
// evaluations leave "100". The counter still shows 101 passes, one more than the evaluations.
TEST(FieldUpdateTest, EverChangingSourceStopsAfterTheHundredthPass)
{
    ScriptLogRecorder log;
    TCharacterSheet sh;
    sh.DebugMode = true;
    TCSObject* x = AddEdit(sh, "X", "X + 1", "0");
    sh.UpdateFields();
    EXPECT_EQ(x->FText, "100");
    EXPECT_TRUE(log.Contains("   Passes: 101"));
    EXPECT_TRUE(log.Contains("   Evaluations: 100"));
}

// DebugMode is off here, yet errors are still logged. The ever-changing Counter keeps passes going
// up to the limit, so Bad's failure is logged once in each of the 100 passes, and Bad keeps its
// old text.
TEST(FieldUpdateTest, ButtonsAreNotEvaluatedAndBadExpressionsAreLoggedEveryPass)
{
    ScriptLogRecorder log;
    TCharacterSheet sh;
    auto btn = std::make_unique<TCSButton>();
    btn->FFieldName = "Btn";
    btn->SetFieldSource("1 + 1");
    btn->FText = "Click";
    TCSObject* pb = btn.get();
    sh.Pages[0]->Objects.push_back(std::move(btn));
    AddEdit(sh, "Bad", "Missing + 1", "keep");
    AddEdit(sh, "Counter", "Counter + 1", "0")->FFieldSource = "Counter + 1";
    sh.UpdateFields();
    // The button has a source that compiles, but its text is never replaced.
    EXPECT_EQ(pb->FText, "Click");
    EXPECT_EQ(sh.GetField("Bad")->FText, "keep");
    int nErrors = 0;
    for (const auto& l : log.Lines)
        nErrors += l == "Native Expression Error: Bad";
    EXPECT_EQ(nErrors, 100) << "logged in every pass";
    EXPECT_TRUE(log.Contains("  Error: Invalid Expression"));
    EXPECT_TRUE(log.Contains("  Expression: Missing + 1"));
}

// A "js:" source needs a script engine. With none, the first update sets ScriptError, keeps the
// old text and logs the script without its prefix. Later updates only report that the field is
// skipped. No statistics appear because DebugMode is off.
TEST(FieldUpdateTest, ScriptFieldsFailWithoutEngineAndAreSkippedLater)
{
    ScriptLogRecorder log;
    TCharacterSheet sh;
    TCSObject* j = AddEdit(sh, "J", "js:1+1", "old");
    sh.UpdateFields();
    EXPECT_TRUE(j->ScriptError);
    EXPECT_EQ(j->FText, "old");
    std::vector<std::string> first = {"Scripting Error", "   Context: Field Update", "   Field: J",
                                      "   Script: 1+1", "   Error: No script engine is available"};
    EXPECT_EQ(log.Lines, first);
    log.Lines.clear();
    sh.UpdateFields();
    std::vector<std::string> second = {"Skipping field: J", "   previous scripting error"};
    EXPECT_EQ(log.Lines, second);
}

// Names match in any case. ".value" and ".text" choose the view, and any other selector gives
// empty text. Whole numbers, including "$" hex ("$1F" gives 31), come back as numbers. "12.5"
// stays text unless the field is numeric. A numeric field with "abc" or an empty text gives the
// number 0.
TEST(FieldUpdateTest, GetExpressionVarSelectors)
{
    TCharacterSheet sh;
    AddEdit(sh, "Str", "", "12.5");
    AddEdit(sh, "Num", "", "abc")->FisNumeric = true;
    AddEdit(sh, "Int", "", "12");
    AddEdit(sh, "Hex", "", "$1F");
    AddEdit(sh, "Empty", "", "");
    AddEdit(sh, "EmptyNum", "", "")->FisNumeric = true;
    // Each case gives the name (with an optional selector) and the expected kind. The text is
    // checked only for tkText and the number only for tkNumber.
    struct Case
    {
        const char* id;
        TTokenID kind;
        const char* text;
        double number;
    } cases[] = {
        {"Str", tkText, "12.5", 0},       {"str.VALUE", tkText, "12.5", 0},
        {"Str.text", tkText, "12.5", 0},  {"Str.other", tkText, "", 0},
        {"Num", tkNumber, "", 0},         {"Num.text", tkText, "abc", 0},
        {"Int", tkNumber, "", 12},        {"Int.value", tkNumber, "", 12},
        {"Hex", tkNumber, "", 31},        {"Empty", tkText, "", 0},
        {"EmptyNum", tkNumber, "", 0},
    };
    for (const Case& c : cases) {
        TToken t;
        ASSERT_TRUE(sh.GetExpressionVar(c.id, t)) << c.id;
        EXPECT_EQ(t.TypeID, c.kind) << c.id;
        if (c.kind == tkNumber)
            EXPECT_EQ(t.AsDouble(), c.number) << c.id;
        else
            EXPECT_EQ(t.AsText(), c.text) << c.id;
    }
    TToken t;
    // An unknown name fails whether or not it has a selector.
    EXPECT_FALSE(sh.GetExpressionVar("Nobody", t));
    EXPECT_FALSE(sh.GetExpressionVar("Nobody.value", t));
}

// Names must start with a letter and may contain only letters and digits; some non-ASCII UTF-8
// letters are accepted and other non-ASCII characters are not. A 255-character name passes and 256
// fails.
TEST(FieldUpdateTest, ScriptObjectNames)
{
    for (const char* s : {"HitPoints", "St\xC3\xA4rke", "a1", "\xC3\x80x"})
        EXPECT_TRUE(IsScriptObjectName(s)) << s;
    for (const char* s : {"Hit_Points", "2ndSkill", "", "a b", "x\xC3\x97y", "\xC3\xB7",
                          "caf\xC3\xA9\xE2\x82\xAC"})
        EXPECT_FALSE(IsScriptObjectName(s)) << s;
    EXPECT_TRUE(IsScriptObjectName(std::string(255, 'a')));
    EXPECT_FALSE(IsScriptObjectName(std::string(256, 'a')));
}

// A blank event name and empty code log nothing, even with the trace on. A named OnLoad event
// always runs and reports the missing engine.
TEST(FieldUpdateTest, RunEventWithBlankNameDoesNothing)
{
    ScriptLogRecorder log;
    TCharacterSheet sh;
    sh.DebugMode = true;
    sh.RunEvent("   ");
    sh.RunCode("");
    EXPECT_TRUE(log.Lines.empty());
    sh.EventOnLoad = "onLoad";
    sh.RunOnLoadEvent();
    // With the trace on, the event's failure follows its lines.
    std::vector<std::string> lines = {"OnLoad Event", "   Source: onLoad",
                                      "   Error: No script engine is available"};
    EXPECT_EQ(log.Lines, lines);
}

} // namespace
} // namespace ff
