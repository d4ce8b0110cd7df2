// The JavaScript that fillable PDFs compute with, run in a real JavaScript engine (QJSEngine)
// against the expression engine itself: every source of a table, random numbers through the
// number texts and the rounding, and whole field updates (passes, order, failures, cycles) must
// give exactly the texts Folioforge gives.
#include "expression/KELDExpression.h"
#include "model/FieldInput.h"
#include "model/ModelTestUtil.h"
#include "output/form/FormScript.h"
#include "persistence/ClassCSDataStore.h"
#include "support/Numbers.h"

#include <QJSEngine>
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

namespace ff::test {
namespace {

// Builds a sheet field by field, loads the script that FormDocumentJs makes for it into a fresh
// QJSEngine, and checks that the script gives the same texts as the expression engine. Add puts
// each new field at the bottom of page 0, so AllObjects visits fields in the order they were
// added. Load numbers the fields in that order in Index, and the script uses that number to name a
// field. Load must run after the last Add, because neither the engine nor Index follows later
// changes. InJs and InFolioforge both return ok:<text> or fail, so their results compare directly.
class QtFormScriptTest : public ::testing::Test
{
protected:
    TCSObject* Add(const std::string& sName, const std::string& sText, const std::string& sSource = "",
                   bool bNumeric = false)
    {
        auto o = std::make_unique<TCSEdit>();
        o->FFieldName = sName;
        o->FText = sText;
        o->FisNumeric = bNumeric;
        o->SetFieldSource(sSource);
        TCSObject* p = o.get();
        // AllObjects visits the last object of a page first, so inserting at the front keeps the
        // visiting order equal to the order of the Add calls.
        Sheet.Pages[0]->Objects.insert(Sheet.Pages[0]->Objects.begin(), std::move(o));
        Sheet.FieldNamesChanged();
        return p;
    }

    // Loads the document script of the sheet as it is now into a fresh engine.
    void Load()
    {
        TFormModel m;
        for (TCSObject* o : Sheet.AllObjects()) {
            m.Objects.push_back(o);
            // Each object gets an empty widget name and kind 0, so the three vectors keep one
            // entry per object.
            m.WidgetName.emplace_back();
            m.WidgetKind.push_back(0);
            // This position in m.Objects is the number that FF.evaluate and FF.validate take for
            // the object.
            Index[o] = static_cast<int>(m.Objects.size()) - 1;
        }
        // A new engine on every Load, so nothing from an earlier script stays defined.
        Js = std::make_unique<QJSEngine>();
        const QJSValue r = Js->evaluate(QString::fromStdString(FormDocumentJs(Sheet, m)));
        ASSERT_FALSE(r.isError()) << r.toString().toStdString();
    }

    // "ok:<text>" or "fail" for object o's source in the runtime.
    std::string InJs(TCSObject* o)
    {
        // A thrown Error becomes js error: ..., which InFolioforge never returns, so an error
        // raised by the runtime itself shows up as a mismatch instead of passing for a failing
        // source; anything else thrown counts as fail.
        const QJSValue r = Js->evaluate(QString("(function () { try { return 'ok:' + "
                                                "FF.evaluate(%1); } catch (e) { return "
                                                "e instanceof Error ? 'js error: ' + e : 'fail'; } })()")
                                            .arg(Index.at(o)));
        return r.toString().toStdString();
    }

    // The same for the expression engine with the sheet's lookup.
    std::string InFolioforge(TCSObject* o)
    {
        // Set on every call, so the expression engine runs against this fixture's sheet.
        ActiveScriptSheet = &Sheet;
        TKELDExpression& e = *o->Expression;
        e.GetVariable = TECGetSetVariable::Bind<&TCharacterSheet::GetExpressionVar>(&Sheet);
        return e.Execute() ? "ok:" + e.Answer.AsText() : "fail";
    }

    void AddInputs()
    {
        Add("Str", "15");
        Add("Half", "12.5");
        Add("Word", "abc");
        Add("Empty", "");
        Add("NumEmpty", "", "", true);
        Add("NumFrac", "7.5", "", true);
        Add("NumWord", "x", "", true);
        Add("Hex", "$1F");
        Add("Blank", "  42");
        Add("Exp", "1e3");
        Add("Neg", "-3");
        Add("Huge", "1e999");
        Add("Tiny", "0.00001234");
        Add("Trailing", "12.50");
        Add("Stärke", "9");
        Add("Weapon", "dagger");
        auto ds = std::make_unique<TCSDataStore>();
        ds->Name = "Weapons";
        ds->ColNames = {"Name", "Damage", "Ärger"};
        // Dagger and DAGGER share a key when case is ignored, so a lookup of Dagger reads the
        // later DAGGER row. Sword has no third cell and the last row is empty. Rows and Cols are
        // set by hand to match these cells.
        ds->cells = {{"Dagger", "1d4", "a"}, {"Sword", "1d8"}, {"DAGGER", "2d4", "b"}, {}};
        ds->Cols = 3;
        ds->Rows = 4;
        Sheet.DataStores.push_back(std::move(ds));
    }

    TCharacterSheet Sheet;
    std::unique_ptr<QJSEngine> Js;
    std::map<const TCSObject*, int> Index;
};

TEST_F(QtFormScriptTest, EverySourceOfTheTableComputesAsFolioforge)
{
    AddInputs();
    const char* const sources[] = {
        // grouping: equal precedence groups from the right, prefix operators bind tightest
        "10 - 2 - 3", "2 ^ 3 ^ 2", "12 / 2 / 3", "-2 ^ 2", "2 * 3 + 4 * 5", "2 + 3 * 4 ^ 2",
        "(10 - 2) - 3", "1 + 2 = 3", "5 % 3 * 2", "-Str + 1", "+Str", "- - 3", "2 - -3",
        "not (1 < 2) = false", "(1 < 2) and (2 < 3)", "1 > 0 and 2 < 3", "(1<2) xor (2<3)",
        "(1<2) or false", "not 5", "true = true", "true + 1", "true + 'x'",
        // numeric texts and joining
        "Str + 1", "Half + 1", "Word + 1", "1 + Word", "Str + Half", "'1' + '2'", "Word + Word",
        "Half - 1", "Word - 1", "Half * 2", "'5' - '2'", "Empty + 1", "Empty + Word",
        "NumEmpty + 1", "NumFrac + 1", "NumFrac.value + 1", "NumFrac.text + 1", "NumWord + 1",
        "NumWord.text", "NumWord.value", "Str.other", "Str.TEXT", "Hex + 1", "Hex.text",
        "Blank + 1", "Blank.text + 1", "Exp * 2", "Exp + 'x'", "Neg * Neg", "Huge + 1",
        "Huge.text", "Tiny * 1", "Trailing + ''", "Trailing * 1", "Trailing.value", "Stärke + 1",
        "Word < 'b'", "'B' < 'a'", "'10' < '9'", "Half > 9", "Word = 'abc'", "Word = 1",
        "Word <> 'x'", "Half <= 12.5", "Half >= 13", "Empty = ''",
        // division, remainder, power and their faults
        "1 / 0", "5 + 1 / 0", "7 % 0", "0 / 7", "5.5 % 2", "-7 % 3", "7 % -3", "1 % 0.1",
        "(0 - 2) ^ 3", "2 ^ -1", "0 ^ -1", "2 ^ 0.5", "(0 - 8) ^ 0.5", "10 ^ 400", "1e300 * 1e300",
        "Word / 2", "Word % 2", "Word ^ 2", "Empty / 2", "1 / 3", "2 / 3 * 3", "0.1 + 0.2",
        "1e20 * 1", "1e15 * 1", "999999999999999 + 0", "1e-5 * 1", "0.0001 * 1", "1.5e-7 * 1",
        "123456789012345678", "0.1 * 3", "1 / 7 * 1e10",
        // the twelve functions
        "max(1, 5, 3)", "MAX(3, 9, 4)", "min(Str, Half, 'x')", "max(Word)", "sqrt(16)",
        "sqrt(2)", "sqrt(-1)", "abs(-2.5)", "abs(Word)", "round(2.5)", "round(3.5)", "round(-2.5)",
        "round(2.675, 2)", "round(1.25, 1)", "round(1234, -2)", "round(1250, -2)",
        "round(1.005, 2)", "round(0.5, 21)", "round(2.5, 0.5)", "round(Half, 1.5)",
        "floor(-2.5)", "ceil(2.1)", "floor(1e10)", "ceil(-0.5)", "sign(-3)", "sign(0)",
        "sign(Word)", "if(1, 2, 3)", "if(0, 2, 3)", "if('x', Word, 3)", "if(Empty, 1, Word)",
        "if(Str > 10, 'big', 'small')", "if(0, 1 / 0, 2)", "length(12.5)", "length(Word)",
        "length(Stärke.text + 'ß')", "trim('  a b  ')", "trim(Blank)", "substr('abcdef', 2, 3)",
        "substr('abcdef', 2)", "substr('abcdef', 0, 2)", "substr('abcdef', 7, 1)",
        "substr('abcdef', 2, -1)", "substr('abcdef', 2.5, 1.5)", "substr(12345, 3.5)",
        "substr(Word, 1, 100)",
        // lookup over a data store: names and keys ignoring case, the last row of a key wins
        "lookup('Weapons', 'Dagger', 'Damage')", "lookup('weapons', Weapon, 'damage')",
        "lookup('WEAPONS', 'sword', 'DAMAGE')", "lookup('Weapons', 'Sword', 'Ärger')",
        "lookup('Weapons', 'Dagger', 'ärger')", "lookup('Weapons', 'Axe', 'Damage')",
        "lookup('Nothing', 'Dagger', 'Damage')", "lookup('Weapons', 'Dagger', 'Nope')",
        "lookup('Weapons', 'Dagger', 'Damage') + '!'",
        // what never evaluates
        "   ", "Missing + 1", "1 +", "(1, 2)", "Str := 3", "foo(1)", "'open", "max()",
        "substr('a')", "1 2", "(1 + 2", "a & b",
    };
    for (const char* s : sources) {
        // Named F plus the number of objects so far, so each name is new and never matches an
        // input's name.
        Add("F" + std::to_string(Sheet.AllObjects().size()), "", s);
    }
    Load();
    int n = 0;
    for (TCSObject* o : Sheet.AllObjects()) {
        // Inputs have no source, so only the fields of sources are compared, and the count n
        // checks that each source was reached.
        if (o->FFieldSource.empty()) continue;
        EXPECT_EQ(InJs(o), InFolioforge(o)) << "source: " << o->FFieldSource;
        ++n;
    }
    EXPECT_EQ(n, static_cast<int>(std::size(sources)));
}

TEST_F(QtFormScriptTest, RandomNumbersGiveTheSameTexts)
{
    // A fixed seed, so every run tests the same numbers.
    std::mt19937_64 rng(20240611);
    std::uniform_real_distribution<double> mant(-10, 10);
    std::uniform_int_distribution<int> exps(-12, 18);
    const char* const forms[] = {"X * 1",      "X / 7",        "X % 3.7",     "round(X, 2)",
                                 "round(X)",   "round(X, -1)", "round(X, 5)", "floor(X)",
                                 "X + 0.5",    "sqrt(abs(X))", "X ^ 2",       "substr(X, 2, 4)",
                                 "length(X * 3)"};
    std::map<std::string, std::string> valueOf; // source -> the number it reads
    for (int i = 0; i < 300; ++i) {
        // Magnitudes range from about 1e-12 to 1e19, with either sign.
        double d = mant(rng) * std::pow(10.0, exps(rng));
        if (i % 10 == 0) d = std::round(d * 8) / 8; // halves and quarters: the rounding's ties
        // Three decimals plus 0.0005, e.g. -3.141 + 0.0005 = -3.1405, put a 5 at the fourth
        // decimal of the number's text.
        if (i % 10 == 1) d = std::round(mant(rng) * 1000) / 1000 + 0.0005;
        // Always odd: for k = -3 this gives 999999999999995.
        if (i % 10 == 2) d = 1e15 + std::round(mant(rng) * 1000) * 2 + 1; // 16 digits
        char buf[40];
        // %.17g writes enough digits for the text to read back as the same double.
        std::snprintf(buf, sizeof buf, "%.17g", d);
        const std::string sName = "X" + std::to_string(i);
        Add(sName, buf);
        for (const char* f : forms) {
            std::string src = f;
            // Each form has one X, replaced with this field's name, e.g. X0 * 1.
            src.replace(src.find('X'), 1, sName);
            Add("R" + std::to_string(Sheet.AllObjects().size()), "", src);
            // Kept only to show the input next to a mismatch.
            valueOf[src] = buf;
        }
    }
    Load();
    int n = 0;
    for (TCSObject* o : Sheet.AllObjects()) {
        if (o->FFieldSource.empty()) continue;
        EXPECT_EQ(InJs(o), InFolioforge(o))
            << "source: " << o->FFieldSource << " with " << valueOf[o->FFieldSource];
        ++n;
    }
    // 300 numbers times 13 forms.
    EXPECT_EQ(n, 300 * 13);
}

TEST_F(QtFormScriptTest, AWholeUpdateSettlesOnTheSameTexts)
{
    // Visited in this order: chains that read fields later in the order, a field whose source
    // fails until another has its value, a counter that never settles, a source that fails
    // for good and keeps its text.
    Add("Total", "", "A + B + C");
    Add("A", "", "B * 2");
    Add("B", "", "Base + 1");
    Add("Base", "4");
    Add("C", "", "if(A > 5, 'many', 'few')");
    Add("Ratio", "old", "10 / (Base - 4)");
    Add("Count", "0", "Count + 1");
    Add("Joined", "", "Word + Total");
    Add("Word", "x");
    Add("Mod", "", "NumFrac.value % 2");
    Add("NumFrac", "7.5", "", true);
    Load();
    // FF.run() computes the whole update in the script and returns the number of passes; the
    // sheet's own update then starts from the same texts, since the script was loaded before it.
    const QJSValue passes = Js->evaluate("FF.run()");
    Sheet.UpdateFields();
    const QJSValue texts = Js->evaluate("FF.texts()");
    const std::vector<TCSObject*> objs = Sheet.AllObjects();
    // texts() lists the results in AllObjects order, the order Load numbered them in.
    for (size_t i = 0; i < objs.size(); ++i)
        EXPECT_EQ(texts.property(static_cast<quint32>(i)).toString().toStdString(), objs[i]->FText)
            << objs[i]->FFieldName;
    EXPECT_EQ(passes.toInt(), 101); // Count never settles: the update stops after 100 passes
    // 10 / (Base - 4) divides by zero, so Ratio keeps its old text.
    EXPECT_EQ(Sheet.GetField("Ratio")->FText, "old");
    // Count starts at 0 and gains 1 on each of the 100 passes.
    EXPECT_EQ(Sheet.GetField("Count")->FText, "100");
}

TEST_F(QtFormScriptTest, ANumericFieldTakesWhatTheViewerTakes)
{
    TCSObject* num = Add("Num", "", "", true);
    Add("Word", "");
    Load();
    const int nNum = Index.at(num);
    // Numbers at and just past the 32-bit limits, signs, spaces, decimals, exponents, hex forms
    // and a thousands separator.
    for (const char* s : {"", "  ", "12", " -7 ", "+3", "2147483647", "-2147483648", "2147483648",
                          "12.50", "1e3", "$1F", "0x10", "- 1", "abc", "1,000"}) {
        // Each text goes in as a JavaScript string literal, and ev.rc is read back after
        // FF.validate.
        const QJSValue r = Js->evaluate(QString("(function () { var ev = {value: %1, rc: true}; "
                                                "FF.validate(%2, ev, 'Num'); return ev.rc; })()")
                                            .arg(QString::fromStdString("'" + std::string(s) + "'"))
                                            .arg(nNum));
        ASSERT_TRUE(r.isBool()) << r.toString().toStdString();
        // The viewer must accept a text exactly when WholeNumberRefusal gives no refusal for it.
        EXPECT_EQ(r.toBool(), WholeNumberRefusal(*num, s).empty()) << '"' << s << '"';
    }
    // A field that is not numeric takes any text.
    const QJSValue r = Js->evaluate(QString("(function () { var ev = {value: '1.5x', rc: true}; "
                                            "FF.validate(%1, ev, 'Word'); return ev.rc; })()")
                                        .arg(Index.at(Sheet.GetField("Word"))));
    EXPECT_TRUE(r.toBool());
}

} // namespace
} // namespace ff::test
