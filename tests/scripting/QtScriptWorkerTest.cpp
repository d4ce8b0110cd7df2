// The program's side of the script worker: operations run in the worker and come back into the
// sheet, real libraries work across operations, a worker that dies costs one operation and the
// next gets a fresh one, dice repeat with the program's seed, and the syntax checks run nothing.
#include "QtScriptTestUtil.h"
#include "expression/Dice.h"
#include "scripting/host/ScriptRunner.h"
#include "scripting/worker/QtScriptWorker.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ff {
namespace {

// The engine tests' sheet and log, with every operation through the script worker.
class ScriptWorkerTest : public test::QtScriptTest
{
protected:
    void SetUp() override
    {
        QtScriptTest::SetUp();
        SetScriptWorkerProgram(FF_SCRIPT_WORKER);
        InstallScriptWorker();
        sheet.DesignMode = false;
    }
    void TearDown() override
    {
        SetScriptRunner(nullptr);
        QtScriptTest::TearDown();
    }
};

TEST_F(ScriptWorkerTest, OperationsRunInTheWorkerAndComeBack)
{
    sheet.Script = "function loaded() { Note.Text = 'loaded ' + Str.Text; }\n"
                   "function bonus(x) { return Math.floor((x - 10) / 2); }";
    sheet.EventOnLoad = "loaded";
    Add("Str", "", "14");
    TCSObject* mod = Add("StrMod", "js:bonus(Str.Value)");
    TCSObject* note = Add("Note");
    TCSObject* twice = Add("Twice", "StrMod * 2"); // native, after a script source
    sheet.RunOnLoadEvent();
    EXPECT_EQ(note->FText, "loaded 14");
    EXPECT_GT(ScriptWorkerProcessId(sheet), 0) << "the sheet has a worker";
    EXPECT_NE(ScriptWorkerProcessId(sheet), static_cast<long long>(QCoreApplication::applicationPid()));
    sheet.UpdateFields();
    EXPECT_EQ(mod->FText, "2");
    EXPECT_EQ(twice->FText, "4");
    sheet.GetField("Str")->FText = "18"; // typed in the program
    sheet.UpdateFields();
    EXPECT_EQ(mod->FText, "4");
    EXPECT_EQ(twice->FText, "8");
    // Lists and debug lines come back; a failing call says why.
    sheet.RunCode("AddToList('Classes', 'Monk'); DebugMsg('hello from the worker');");
    EXPECT_EQ(sheet.GetList("Classes"), "Monk\r\n");
    EXPECT_TRUE(log.Contains("hello from the worker"));
    sheet.RunCode("nope()");
    EXPECT_TRUE(log.Contains("   Error: ReferenceError: nope is not defined (line 1)"));
}

// The same seed gives the same rolls in the worker as in this process, and the generator goes on
// from where the worker left it.
TEST_F(ScriptWorkerTest, DiceFollowTheProgramsGenerator)
{
    TCSObject* out = Add("Out");
    RandSeed = 4242;
    sheet.RunCode("Out.Text = RollDice(3, 6, 0) + ',' + d20()");
    const std::string viaWorker = out->FText;
    const std::uint32_t nAfter = RandSeed;
    RandSeed = 4242;
    const std::int32_t a = RollDice(3, 6, 0);
    const std::int32_t b = RollDice(1, 20, 0);
    EXPECT_EQ(viaWorker, std::to_string(a) + "," + std::to_string(b));
    EXPECT_EQ(RandSeed, nAfter);
}

// Lodash and dayjs as a sheet author includes them: script files gathered into the sheet when
// the designer saves it, run in sloppy mode with frozen built-ins, in operation after operation.
TEST_F(ScriptWorkerTest, RealLibrariesWorkAcrossOperations)
{
    QTemporaryDir tmp;
    TCharacterSheet design;
    design.DesignMode = true;
    design.ExternalScriptFiles = FF_TEST_DATA_DIR "/scripts/lodash/lodash.min.js\r\n" FF_TEST_DATA_DIR
                                                  "/scripts/dayjs/dayjs.min.js\r\n";
    design.Script = "function total() { return _.sum(_.map(Items.Text.split(','), Number)); }";
    auto add = [&](const std::string& sName, const std::string& sSource, const std::string& sText) {
        auto o = std::make_unique<TCSEdit>();
        o->FFieldName = sName;
        o->FText = sText;
        o->SetFieldSource(sSource);
        design.Pages[0]->Objects.push_back(std::move(o));
    };
    add("Items", "", "1,2,3");
    add("Sum", "js:_.sum([1, 2, 3, 4])", "");
    add("Total", "js:total()", "");
    add("Tomorrow", "js:dayjs('2026-12-12').add(1, 'day').format('YYYY-MM-DD')", "");
    add("Chain", "js:_.chain([3, 1, 2]).sortBy().map(function (x) { return x * 2; }).value().join(' ')", "");
    const std::string sFile = (tmp.path() + "/libs.csd").toStdString();
    // The libraries lie outside the sheet's folder: the author allows them, as the designer asks.
    for (const auto& outside : design.OutsideFiles(sFile))
        design.AllowedOutsideFiles.push_back(outside.Name);
    ASSERT_EQ(design.AllowedOutsideFiles.size(), 2u);
    ASSERT_TRUE(design.SaveToFile(sFile));
    ASSERT_NE(design.IncludedScript.find("lodash"), std::string::npos);

    for (bool bWorker : {true, false}) {
        SCOPED_TRACE(bWorker ? "in the worker" : "in this process");
        if (!bWorker) {
            SetScriptRunner(nullptr);
            InstallQtScriptEngine();
        }
        TCharacterSheet sh;
        sh.DesignMode = false;
        ASSERT_TRUE(sh.LoadFromFile(sFile));
        for (int i = 0; i < 3; ++i) {
            sh.GetField("Items")->FText = "1,2," + std::to_string(3 + i);
            sh.UpdateFields();
            EXPECT_EQ(sh.GetField("Sum")->FText, "10");
            EXPECT_EQ(sh.GetField("Total")->FText, std::to_string(6 + i));
            EXPECT_EQ(sh.GetField("Tomorrow")->FText, "2026-12-13");
            EXPECT_EQ(sh.GetField("Chain")->FText, "2 4 6");
            EXPECT_FALSE(sh.GetField("Sum")->ScriptError);
        }
    }
    for (const std::string& s : log.Lines)
        EXPECT_EQ(s.find("Error"), std::string::npos) << s;
}

// A field script that brings the worker down on one value: the typed values stay, the field is
// passed by from then on, the update runs again in a fresh worker without it.
TEST_F(ScriptWorkerTest, AWorkerThatDiesCostsOneOperation)
{
    Add("Name", "", "Alia");
    TCSObject* trigger = Add("Trigger", "", "calm");
    TCSObject* crash = Add("Crash", "js:Trigger.Text == 'boom' ? String((function(){ var a = []; "
                                    "for (var i = 0; i < 30000; i++) a = [a]; return a; })()) : 'fine'");
    TCSObject* echo = Add("Echo", "js:Name.Text + '!'");
    sheet.UpdateFields();
    EXPECT_EQ(crash->FText, "fine");
    EXPECT_EQ(echo->FText, "Alia!");
    const long long nFirst = ScriptWorkerProcessId(sheet);
    sheet.GetField("Name")->FText = "Bren";
    trigger->FText = "boom";
    TakeScriptStopNote();
    sheet.UpdateFields();
    EXPECT_EQ(sheet.GetField("Name")->FText, "Bren");
    EXPECT_EQ(trigger->FText, "boom");
    EXPECT_TRUE(crash->ScriptError);
    EXPECT_TRUE(log.Contains("   Field: Crash"));
    EXPECT_TRUE(log.Contains("   Error: the script worker stopped unexpectedly"));
    EXPECT_EQ(TakeScriptStopNote(), "Field Crash stopped: the script worker stopped unexpectedly");
    EXPECT_EQ(echo->FText, "Bren!") << "the update ran again without the field that crashed";
    const long long nSecond = ScriptWorkerProcessId(sheet);
    EXPECT_GT(nSecond, 0);
    EXPECT_NE(nSecond, nFirst) << "a fresh worker waits for the next operation";
    sheet.UpdateFields();
    EXPECT_EQ(echo->FText, "Bren!");
    EXPECT_TRUE(log.Contains("Skipping field: Crash"));
}

// Each document has a worker of its own; loading another document into the sheet ends it.
TEST_F(ScriptWorkerTest, EachDocumentHasItsOwnWorker)
{
    TCharacterSheet other;
    other.DesignMode = false;
    Add("A", "js:1+1");
    auto o = std::make_unique<TCSEdit>();
    o->FFieldName = "B";
    o->SetFieldSource("js:2+2");
    other.Pages[0]->Objects.push_back(std::move(o));
    sheet.UpdateFields();
    other.UpdateFields();
    EXPECT_EQ(other.GetField("B")->FText, "4");
    EXPECT_NE(ScriptWorkerProcessId(sheet), ScriptWorkerProcessId(other));
    sheet.Clear();
    EXPECT_EQ(ScriptWorkerProcessId(sheet), 0);
    // A sheet without scripts needs none.
    TCharacterSheet plain;
    plain.UpdateFields();
    EXPECT_EQ(plain.ScriptSession, nullptr);
}

TEST_F(ScriptWorkerTest, SyntaxChecksRunNothing)
{
    Add("Out", "", "untouched");
    struct Case
    {
        TSyntaxCheckKind Kind;
        const char* Code;
        bool Ok;
        int Line;
    } cases[] = {
        {TSyntaxCheckKind::SheetScript, "function f() {\n  return 1;\n}", true, 0},
        {TSyntaxCheckKind::SheetScript, "Out.Text = 'ran'; for (;;) {}", true, 0},
        {TSyntaxCheckKind::SheetScript, "var a = 1;\nvar b = ;\n", false, 2},
        {TSyntaxCheckKind::SheetScript, "}}), (function(){ Out.Text = 'ran'; })(), (function(){", false, 1},
        {TSyntaxCheckKind::FieldSource, "Str.Value + 2", true, 0},
        {TSyntaxCheckKind::FieldSource, "var x = 2; x * 3", true, 0},
        {TSyntaxCheckKind::FieldSource, "Out.Text = 'ran'", true, 0},
        {TSyntaxCheckKind::FieldSource, "1 +\n* 2", false, 2},
    };
    for (const Case& c : cases) {
        const TSyntaxCheckResult r = CheckScriptSyntax(sheet, c.Kind, c.Code);
        EXPECT_EQ(r.bOk, c.Ok) << c.Code << ": " << r.Message;
        EXPECT_EQ(r.Line, c.Line) << c.Code << ": " << r.Message;
        if (!c.Ok) {
            EXPECT_NE(r.Message.find("SyntaxError"), std::string::npos) << r.Message;
        }
    }
    sheet.UpdateFields();
    EXPECT_EQ(sheet.GetField("Out")->FText, "untouched");
}

// The source checker with the worker's syntax check: a sheet's every problem, native and
// script, with the line of the script's, and nothing run.
TEST_F(ScriptWorkerTest, SheetSourceCheckUsesTheWorkersSyntaxCheck)
{
    sheet.Script = "function f() {\n  Out.Text = 'ran';\n  return 1 +;\n}";
    Add("Str", "", "14");
    Add("Out", "", "untouched");
    Add("Mod", "js:Str.Value +* 2");
    Add("Ok", "js:f(); Out.Text = 'ran'");
    Add("Bad", "round((Strength - 10) / 2");
    std::string s;
    for (const TSheetSourceProblem& p : CheckSheetSources(sheet, WorkerSyntaxChecker(sheet)))
        s += p.FieldName + " " + std::to_string(p.Problem.Line) + " " +
             std::to_string(p.Problem.Start) + ": " +
             (p.Problem.Kind == TSourceProblemKind::Script ? "script" : p.Problem.Message) + "\n";
    EXPECT_EQ(s, "Bad 0 5: mismatched parenthesis\n"
                 "Bad 0 7: no field named Strength\n"
                 "Mod 1 3: script\n"
                 " 3 35: script\n");
    EXPECT_EQ(sheet.GetField("Out")->FText, "untouched");
}

} // namespace
} // namespace ff
