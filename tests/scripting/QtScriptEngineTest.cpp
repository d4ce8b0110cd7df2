// The QJSEngine host: results as text, error texts, first-of-equal-names, the sandbox (global
// names, time limit, recursion), no state between operations, and compiled code kept.
#include "QtScriptTestUtil.h"
#include "scripting/QtSheetEngine.h"

#include <QElapsedTimer>

#include <set>

namespace ff {
namespace {

using test::QtScriptTest;

TEST_F(QtScriptTest, ScriptSourceStoresTheEngineText)
{
    // The "js:" prefix marks the source as script; the field's text becomes the script's result as
    // text.
    TCSObject* f = Add("F", "js:1+1");
    sheet.UpdateFields();
    EXPECT_EQ(f->FText, "2");
    EXPECT_FALSE(f->ScriptError);
}

TEST_F(QtScriptTest, ResultsBecomeText)
{
    // Shows the conversion rules: an upper-case exponent and NAN, 15 significant digits for 1/3,
    // True and False capitalised, undefined as empty text, arrays joined by commas, and UTF-8
    // bytes passed through unchanged.
    struct Case
    {
        const char* expr;
        const char* text;
    } cases[] = {
        {"2.5", "2.5"},          {"-7", "-7"},           {"3000000000", "3000000000"},
        {"1e20", "1E20"},        {"1/3", "0.333333333333333"}, {"0/0", "NAN"},
        {"'abc'", "abc"},        {"undefined", ""},      {"true", "True"},
        {"1 > 2", "False"},      {"[1, 2]", "1,2"},      {"({})", "[object Object]"},
        {"'St\xC3\xA4rke'", "St\xC3\xA4rke"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.expr), c.text) << c.expr;
    // Unlike undefined, a null result is not empty text but the error marker.
    EXPECT_EQ(Run("null"), "<error>");
}

TEST_F(QtScriptTest, ErrorTextHasFourLinesWhenTheLineIsInTheCode)
{
    // The host is used on its own, without a sheet; SetActive(true) loads Code and must come
    // before any Eval or EvalFunc.
    TKELDScripterLMD host;
    host.Code = "function ok() { return 1; }\r\nfunction bad() {\r\n  return nope + 1;\r\n}\r\n";
    host.SetActive(true);
    std::string v;
    EXPECT_FALSE(host.EvalFunc("bad", v));
    EXPECT_TRUE(host.isError);
    EXPECT_EQ(host.ErrorLineNo, 3);
    // Four lines joined by CRLF: the message, Line and Pos, the source line itself, and "Eval'd
    // Code:" with the function name.
    EXPECT_EQ(host.ErrorText, "ReferenceError: nope is not defined\r\nLine: 3 Pos: 0\r\n"
                              "  return nope + 1;\r\nEval'd Code: bad");
    // A successful call clears the error state.
    EXPECT_TRUE(host.EvalFunc("ok", v));
    EXPECT_EQ(v, "1");
    EXPECT_FALSE(host.isError);
    EXPECT_EQ(host.ErrorText, "");
    // Thrown values without a place give three lines.
    EXPECT_FALSE(host.Eval("throw 'plain text'", v));
    EXPECT_EQ(host.ErrorText, "plain text\r\nLine: 0 Pos: 0\r\nEval'd Code: throw 'plain text'");
    // Errors in evaluated code show that code's line.
    EXPECT_FALSE(host.Eval("1;\nmissing()", v));
    // The error place is counted in the evaluated snippet, not in Code; the snippet's own LF is
    // kept as it is in the last line.
    EXPECT_EQ(host.ErrorText, "ReferenceError: missing is not defined\r\nLine: 2 Pos: 0\r\n"
                              "missing()\r\nEval'd Code: 1;\nmissing()");
    host.SetActive(false);
}

TEST_F(QtScriptTest, SyntaxErrorInTheSheetScriptFailsEveryCall)
{
    TKELDScripterLMD host;
    // The parameter list is never closed, so the whole sheet script fails to parse.
    host.Code = "var a = 1;\nfunction f( {\n";
    host.SetActive(true);
    std::string v;
    // Even code that does not use the broken script fails, with the evaluated snippet named in the
    // text.
    EXPECT_FALSE(host.Eval("1+1", v));
    EXPECT_NE(host.ErrorText.find("SyntaxError"), std::string::npos) << host.ErrorText;
    EXPECT_NE(host.ErrorText.find("Eval'd Code: 1+1"), std::string::npos);
    host.SetActive(false);
    // A script that closes the wrapper early is refused too.
    host.Code = "}); x = 1; (function(){";
    host.SetActive(true);
    EXPECT_FALSE(host.Eval("1", v));
    host.SetActive(false);
}

// Fields whose names differ only in case clash: only the first in AllObjects is bound, so hp reads
// 20 and HP is not defined at all.
TEST_F(QtScriptTest, FirstOfEqualNamesWins)
{
    Add("HP", "", "10");
    Add("hp", "", "20"); // on top, so first in AllObjects
    TCSObject* r1 = Add("R1", "js:hp.Text");
    TCSObject* r2 = Add("R2", "js:typeof HP");
    sheet.UpdateFields();
    EXPECT_EQ(r1->FText, "20");
    EXPECT_EQ(r2->FText, "undefined");
}

TEST_F(QtScriptTest, GlobalNamesAreOnlyBuiltInsUnitsAndFields)
{
    Add("Strength", "", "12");
    Add("Hit_Points", "", "3");
    // Lists every own property name of the global object, sorted and joined by spaces.
    TCSObject* r = Add("Names", "js:Object.getOwnPropertyNames(this).sort().join(' ')");
    sheet.UpdateFields();
    // The set must match exactly: an extra global and a missing one both fail below.
    std::set<std::string> expected = {
        // The standard built-ins of the engine.
        "Object", "String", "Symbol", "Number", "Boolean", "Array", "Function", "Date", "RegExp",
        "Error", "EvalError", "RangeError", "ReferenceError", "SyntaxError", "TypeError",
        "URIError", "Promise", "URL", "URLSearchParams", "SharedArrayBuffer", "ArrayBuffer",
        "DataView", "WeakSet", "Set", "WeakMap", "Map", "Int8Array", "Uint8Array", "Int16Array",
        "Uint16Array", "Int32Array", "Uint32Array", "Uint8ClampedArray", "Float32Array",
        "Float64Array", "Atomics", "Math", "JSON", "Reflect", "Proxy", "undefined", "NaN",
        "Infinity", "eval", "parseInt", "parseFloat", "isNaN", "isFinite", "decodeURI",
        "decodeURIComponent", "encodeURI", "encodeURIComponent", "escape", "unescape",
        // ClassCSObject
        "CS_BASE_FONT", "CS_BASE_DPI", "CS_BASE_HIGHLIGHT_COLOR", "CS_ANYTYPE", "CS_ORTHLINE",
        "CS_BOX", "CS_LABEL", "CS_EDIT", "CS_IMAGE", "CS_CHECKBOX", "CS_LINE", "CS_IMAGESELECT",
        "CS_BUTTON", "CS_ALIGN_LEFT", "CS_ALIGN_CENTER", "CS_ALIGN_RIGHT", "CS_IMAGE_BESTFIT",
        "CS_IMAGE_ASIS", "CS_IMAGE_STRETCH", "CS_IMAGE_PROMPT", "CS_BUTTONSTATE_UP",
        "CS_BUTTONSTATE_DOWN", "CS_BUTTONSTATE_HOVER", "CS_BUTTONSTATE_HOVERDOWN",
        "CS_LISTSTYLE_FIXED", "CS_LISTSTYLE_OPEN", "CSSelectedHandleColor", "CSLockedHandleColor",
        "CS_DPI", "TCSDrawParams", "TCSObject",
        // Dice
        "RollDice", "RollDiceOpen", "EvalDice", "EvalDiceInString", "ParseDiceExpression",
        "isOpenResult", "d2", "d4", "d6", "d8", "d10", "d12", "d20", "d30", "d100",
        // CSApiFuncs
        "AddToList", "SetList", "LoadList", "Lookup", "CombineDataStore", "DebugMsg"};
    std::set<std::string> actual;
    std::string s = r->FText;
    // Splits FText at spaces; p <= size keeps the last word, and q > p skips empty pieces.
    for (size_t p = 0, q; p <= s.size(); p = q + 1) {
        q = s.find(' ', p);
        if (q == std::string::npos) q = s.size();
        if (q > p) actual.insert(s.substr(p, q - p));
    }
    for (const auto& n : actual)
        EXPECT_TRUE(expected.count(n)) << "unexpected global: " << n;
    for (const auto& n : expected)
        EXPECT_TRUE(actual.count(n)) << "missing global: " << n;
    // Host objects such as console, print or require are not offered.
    EXPECT_EQ(Run("typeof Qt + typeof console + typeof print + typeof require + typeof XMLHttpRequest"),
              "undefinedundefinedundefinedundefinedundefined");
    // Fields are names of the sheet's scripts, not globals; Hit_Points is not offered.
    EXPECT_EQ(Run("typeof Strength + ' ' + typeof Hit_Points + ' ' + Strength.Text"),
              "object undefined 12");
    // A field cannot take the name of a global or a unit member.
    Add("Math", "", "m");
    // Added after Math and d20 already name a built-in and a dice function; those keep their
    // meaning below.
    Add("d20", "", "20");
    EXPECT_EQ(Run("typeof Math.floor + ' ' + typeof d20()"), "function number");
}

TEST_F(QtScriptTest, RunawayScriptsStopAndTheEngineWorksAfterwards)
{
    TKELDScripterLMD host;
    // Each call may run for 300 ms before it is stopped.
    host.TimeLimitMs = 300;
    host.Code = "function spin() { while (true) {} }\nfunction grow() { var a = []; "
                "for (;;) a.push(a.length); }\nfunction dice() { return RollDice(350000000, 6, 0); }";
    host.SetActive(true);
    std::string v;
    // A busy loop, unbounded memory growth and a native dice call of 350 million rolls must each
    // end well within 5 s, and the same host must still evaluate 6*7 afterwards.
    for (const char* f : {"spin", "grow", "dice"}) {
        QElapsedTimer t;
        t.start();
        EXPECT_FALSE(host.EvalFunc(f, v)) << f;
        EXPECT_LT(t.elapsed(), 5000) << f;
        EXPECT_NE(host.ErrorText.find("ran too long"), std::string::npos) << host.ErrorText;
        EXPECT_TRUE(host.Eval("6*7", v)) << host.ErrorText;
        EXPECT_EQ(v, "42");
    }
    host.SetActive(false);
    // Deep recursion ends with the engine's error, not a crash.
    host.Code = "function r(n) { return r(n + 1) + 1; }";
    host.SetActive(true);
    EXPECT_FALSE(host.Eval("r(0)", v));
    EXPECT_NE(host.ErrorText.find("RangeError"), std::string::npos) << host.ErrorText;
    EXPECT_TRUE(host.Eval("1+1", v));
    host.SetActive(false);
}

// The engine's own checks, in this process: describing a thrown value runs no unbounded script
// code, the sheet script runs nothing before it is checked whole, and values are checked before
// the binding converts them.
TEST_F(QtScriptTest, HostileValuesAreHandledWithinTheLimit)
{
    Add("Out");
    TKELDScripterLMD host;
    host.TimeLimitMs = 300;
    host.Code = "function f() { return 1; }";
    // Binds the sheet's Out field under the script name Out for this host.
    host.AddScriptObject(sheet.GetField("Out"), "Out");
    host.SetActive(true);
    std::string v;
    struct Case
    {
        const char* code;
        const char* message;
    } cases[] = {
        {"throw {toString: function () { while (true) {} }}", "[object Object]"},
        {"throw {get name() { while (true) {} }, message: 'm'}", "m"},
        {"throw new Proxy({}, {getOwnPropertyDescriptor: function () { while (true) {} }})",
         "ran too long (300 ms)"},
        {"var a = []; for (var i = 0; i < 30000; i++) a = [a]; Out.Image = a",
         "TypeError: Image takes the bytes of an image file (an ArrayBuffer, such as another "
         "object's Image) or null"},
        {"var a = []; for (var i = 0; i < 30000; i++) a = [a]; Out.Text = a",
         "RangeError: The value is nested too deeply to be shown as text"},
    };
    // ErrorMessage is the message alone, without ErrorText's place lines; each case must end
    // within 5 s and leave the sheet script callable.
    for (const Case& c : cases) {
        QElapsedTimer t;
        t.start();
        EXPECT_FALSE(host.Eval(c.code, v)) << c.code;
        EXPECT_EQ(host.ErrorMessage, c.message) << c.code;
        EXPECT_LT(t.elapsed(), 5000) << c.code;
        EXPECT_TRUE(host.Eval("f() + 1", v));
        EXPECT_EQ(v, "2");
    }
    host.SetActive(false);
    // Code that would close its wrapper runs nothing of itself: it is refused whole.
    host.Code = "}}), (function(){ Out.Text = 'escaped'; })(), (function(){ return function(){";
    host.SetActive(true);
    EXPECT_FALSE(host.Eval("1", v));
    EXPECT_NE(host.ErrorMessage.find("SyntaxError"), std::string::npos) << host.ErrorMessage;
    host.SetActive(false);
    // The refused code's assignment never ran, so Out is still empty.
    EXPECT_EQ(sheet.GetField("Out")->FText, "");
}

TEST_F(QtScriptTest, FailingFieldIsMarkedAndTheUpdateGoesOn)
{
    TCSObject* slow = Add("Slow", "js:(function(){ while(true){} })()");
    TCSObject* next = Add("Next", "js:'done'");
    std::unique_ptr<TKELDScripterBase> probe = NewScriptHost(sheet.ScriptEngineState);
    probe.reset();
    // The global limit is lowered only for this update and set back to 2000 afterwards so later
    // calls in this process get the longer limit.
    ScriptTimeLimitMs = 200;
    sheet.UpdateFields();
    ScriptTimeLimitMs = 2000;
    EXPECT_TRUE(slow->ScriptError);
    EXPECT_EQ(next->FText, "done");
    // The log names the field that failed.
    EXPECT_TRUE(log.Contains("   Field: Slow"));
}

// Each RunCode is one operation; DebugMsg shows what the script saw.
TEST_F(QtScriptTest, NoScriptStateSurvivesAnOperation)
{
    sheet.Script = "var counter = 0;\nfunction bump() { counter++; return counter; }\n"
                   "function leak() { sloppy = 5; return sloppy; }\n"
                   "function useBoth() { leak(); return sloppy + 1; }\n";
    // Clears the log, runs one operation and returns the last line DebugMsg wrote, or "<nothing>"
    // if none was written.
    auto run = [&](const std::string& sCode) {
        log.Lines.clear();
        sheet.RunCode("DebugMsg(" + sCode + ")");
        return log.Lines.empty() ? std::string("<nothing>") : log.Lines.back();
    };
    // Within one operation counter goes 1 then 2, so the sum is 3; the next operation starts again
    // from 0 and returns 1.
    EXPECT_EQ(run("bump() + bump()"), "3");
    EXPECT_EQ(run("bump()"), "1") << "var of the script starts afresh";
    // leak sets sloppy to 5 and useBoth adds 1 in the same operation, giving 6.
    EXPECT_EQ(run("useBoth()"), "6") << "undeclared assignments work within an operation";
    EXPECT_EQ(run("typeof sloppy"), "undefined") << "and are gone in the next";
    // Global assignments, var declarations, replacing Math and properties set on this all vanish
    // before the next operation.
    sheet.RunCode("globalOne = 1; var globalTwo = 2; Math = null; this.third = 3;");
    EXPECT_EQ(run("typeof globalOne + typeof globalTwo + typeof third + typeof Math.floor"),
              "undefinedundefinedundefinedfunction");
    // Field objects cannot be replaced or extended by a script.
    Add("Str", "", "14");
    sheet.RunCode("Str.extra = 1; Str = 5;");
    EXPECT_EQ(run("Str.Text + typeof Str.extra"), "14undefined");
}

TEST_F(QtScriptTest, CompiledCodeIsKeptUntilSourcesChange)
{
    sheet.Script = "function twice(x) { return 2 * x; }";
    Add("A", "", "4");
    TCSObject* b = Add("B", "js:twice(A.Value)");
    sheet.UpdateFields();
    EXPECT_EQ(b->FText, "8");
    // The sheet's engine state keeps counters of program compilations and field registrations.
    auto* engine = dynamic_cast<TQtSheetEngine*>(sheet.ScriptEngineState.get());
    ASSERT_NE(engine, nullptr);
    const int nCompiled = engine->ProgramCompilations;
    const int nRegistered = engine->FieldRegistrations;
    // Changing only a field's text must reuse both the compiled program and the field bindings.
    sheet.GetField("A")->FText = "5";
    sheet.UpdateFields();
    EXPECT_EQ(b->FText, "10");
    EXPECT_EQ(engine->ProgramCompilations, nCompiled);
    EXPECT_EQ(engine->FieldRegistrations, nRegistered);
    // A changed source recompiles once: A is 5, twice gives 10, plus 1 is 11.
    b->SetFieldSource("js:twice(A.Value) + 1");
    sheet.UpdateFields();
    EXPECT_EQ(b->FText, "11");
    EXPECT_EQ(engine->ProgramCompilations, nCompiled + 1);
    // A new field adds one registration.
    Add("C", "", "1");
    sheet.UpdateFields();
    EXPECT_EQ(engine->FieldRegistrations, nRegistered + 1);
}

TEST_F(QtScriptTest, UpdateFields2CallsGeneratedFunctions)
{
    // DebugMode makes the update write the generated-code and pass lines checked below.
    sheet.DebugMode = true;
    TCSObject* a = Add("A", "js:B.Value + 1");
    // The source "2" has no js: prefix, so its text is set by hand; A then computes 2 + 1 = 3.
    Add("B", "2"); // native: not generated, not evaluated by this variant
    sheet.GetField("B")->FText = "2";
    sheet.UpdateFields2();
    EXPECT_EQ(a->FText, "3");
    EXPECT_TRUE(log.Contains("(A) A.text = js:B.Value + 1"));
    EXPECT_TRUE(log.Contains("   Passes: 2"));
}

TEST_F(QtScriptTest, EventsButtonsAndRunCode)
{
    sheet.DebugMode = true;
    // Three handlers: one for on-load, one for on-update, and one for post-update that logs what
    // on-update left in Out.
    sheet.Script = "function onUpd() { Out.Text = 'upd'; }\nfunction post() { DebugMsg('post ' + Out.Text); }\n"
                   "function loaded() { Out.Text = 'loaded'; }\n";
    TCSObject* out = Add("Out");
    sheet.EventOnLoad = "loaded";
    sheet.RunOnLoadEvent();
    EXPECT_EQ(out->FText, "loaded");
    sheet.EventOnUpdate = "onUpd";
    sheet.EventOnPostUpdate = "post";
    sheet.UpdateFields();
    EXPECT_TRUE(log.Contains("post upd"));
    // The upper-case "JS:" prefix is accepted for a button; 1d1 always rolls 1, so the text is 1 +
    // 4 = 5.
    TCSObject* btn = Add("Btn", "JS:Out.Text = EvalDiceInString('{1d1+4}')", "", CS_BUTTON);
    sheet.RunButtonClick(btn);
    EXPECT_EQ(out->FText, "5");
    EXPECT_TRUE(log.Contains("Button Btn Clicked"));
    log.Lines.clear();
    // A runtime error is logged as a line of 59 dashes, a title line, then the message.
    sheet.RunCode("undefinedFunction()");
    ASSERT_GE(log.Lines.size(), 3u);
    EXPECT_EQ(log.Lines[0], std::string(59, '-'));
    EXPECT_EQ(log.Lines[1], "JavaScript Runtime Error");
    EXPECT_NE(log.Lines[2].find("ReferenceError"), std::string::npos);
}

} // namespace
} // namespace ff
