// Hostile sheet scripts, each as a field source, as the on-load event and as a `fill --code`
// snippet, run by `folioforge-cli fill` as a player's sheet would be: the program always
// answers and exits normally, the log says why the script stopped, and the next operation on
// the same document works with built-ins no script has changed.
#include "model/ClassCSField.h"
#include "model/ClassCSImage.h"
#include "model/ClassCharSheet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace ff {
namespace {

enum class TForm { Field, Event, Code };

struct THostileCase
{
    const char* Name;
    // A function body: the field's source and the --code snippet are (function(){ body })(),
    // the on-load event a function of the sheet script with this body.
    const char* Body;
    // What the log's "   Error: " line says; null when the script may fail silently.
    const char* Error;
    // Limits: each call, and the memory (MB). Cases about time get a short limit; the others
    // get time enough to reach their point on a loaded machine or in a sanitizer build.
    int TimeLimitMs = 20000;
    int MemoryMb = 600;
};

const char* const kNested = "var a = []; for (var i = 0; i < 30000; i++) a = [a]; ";

const THostileCase kCases[] = {
    {"ThrownObjectLoopsInToString", "throw {toString: function () { while (true) {} }};",
     "[object Object]"},
    {"ErrorMessageGetterLoops",
     "var e = new Error('x'); Object.defineProperty(e, 'message', {get: function () { while (true) "
     "{} }}); throw e;",
     "Error"},
    {"ThrownProxyLoops",
     "throw new Proxy({}, {getOwnPropertyDescriptor: function () { while (true) {} }, "
     "get: function () { while (true) {} }});",
     "ran too long (300 ms)", 300},
    {"BreaksOutOfTheWrapper",
     "}}), (function(){ Out.Text = 'escaped'; for(;;){} })(), (function(){ return function(){",
     "SyntaxError"},
    {"DeepArrayToText", "var a = []; for (var i = 0; i < 30000; i++) a = [a]; return String(a);",
     "the script worker stopped unexpectedly"},
    {"DeepProxyChain",
     "var p = {}; for (var i = 0; i < 100000; i++) p = new Proxy(p, {}); return p.x;",
     "the script worker stopped unexpectedly"},
    {"DeepRegExp", "return new RegExp('('.repeat(50000) + 'a' + ')'.repeat(50000));",
     "the script worker stopped unexpectedly"},
    {"DeepArrayAsImage", "var a = []; for (var i = 0; i < 30000; i++) a = [a]; Pic.Image = a;",
     "Image takes the bytes of an image file"},
    {"ImageTooLarge", "Pic.Image = new ArrayBuffer(20 * 1024 * 1024);",
     "Image takes at most 10485760 bytes"},
    {"HugeBuffer", "Pic.Image = new ArrayBuffer(1.5e9);", "stopped: memory limit", 20000, 300},
    {"DeepArrayToTheLog", "var a = []; for (var i = 0; i < 30000; i++) a = [a]; DebugMsg(a);",
     "nested too deeply"},
    {"CatastrophicRegExp", "return /(.*a){25}/.test('a'.repeat(30) + 'b'.repeat(20000));",
     "ran too long (300 ms)", 300},
    {"GiantString", "return 'x'.repeat(Math.pow(2, 30)).length;", "stopped: memory limit", 20000, 300},
    {"HoardsMemory", "var h = []; for (;;) h.push(new Float64Array(1000000));",
     "stopped: memory limit", 20000, 300},
    {"ChangesBuiltIns", "Object.prototype.x = 1; Math.floor = function () { return 666; };",
     nullptr},
    {"TooManyDice", "return RollDice(1000000000, 6, 0);",
     "1000000000d6: the total can leave the range of a whole number"},
    {"NegativeSides", "return RollDice(1, -6, 0);", "1d-6: a die needs at least one side"},
};

void PrintTo(const THostileCase& c, std::ostream* os)
{
    *os << c.Name;
}

void PrintTo(TForm f, std::ostream* os);

const char* FormName(TForm f)
{
    return f == TForm::Field ? "Field" : f == TForm::Event ? "Event" : "Code";
}

void PrintTo(TForm f, std::ostream* os)
{
    *os << FormName(f);
}

class HostileScriptTest : public ::testing::TestWithParam<std::tuple<THostileCase, TForm>>
{
protected:
    void SetUp() override { ASSERT_TRUE(Tmp.isValid()); }

    // A sheet with the hostile script in the given form, a field Out for the next operation
    // and an image-select field Pic.
    std::string WriteSheet(const THostileCase& c, TForm form)
    {
        TCharacterSheet sh;
        auto add = [&](std::unique_ptr<TCSObject> o, const std::string& sName,
                       const std::string& sSource) {
            o->FFieldName = sName;
            o->SetFieldSource(sSource);
            o->DefaultPoints();
            sh.Pages[0]->Objects.push_back(std::move(o));
        };
        add(std::make_unique<TCSEdit>(), "Out", "");
        add(std::make_unique<TCSImageSelect>(), "Pic", "");
        if (form == TForm::Field)
            add(std::make_unique<TCSEdit>(), "Bad", std::string("js:(function(){ ") + c.Body + "\n})()");
        if (form == TForm::Event) {
            sh.Script = std::string("function loaded() {\n") + c.Body + "\n}\n";
            sh.EventOnLoad = "loaded";
        }
        const std::string sFile = (Tmp.path() + "/hostile.csd").toStdString();
        std::string sError;
        EXPECT_TRUE(sh.SaveToFile(sFile, &sError)) << sError;
        return sFile;
    }

    QTemporaryDir Tmp;
};

TEST_P(HostileScriptTest, TheProgramAnswersSaysWhyAndGoesOn)
{
    const auto& [c, form] = GetParam();
    QStringList args{"fill", QString::fromStdString(WriteSheet(c, form)), "--time-limit",
                     QString::number(c.TimeLimitMs), "--budget", "60000", "--memory-limit",
                     QString::number(c.MemoryMb)};
    if (form == TForm::Code) args << "--code" << QString("(function(){ %1\n})()").arg(c.Body);
    // An event's ordinary errors are logged with the trace only.
    if (form == TForm::Event) args << "--debug";
    // The next operation on the same document: built-ins as they were, the engine working.
    args << "--code"
         << "Out.Text = 'after ' + Math.floor(2.5) + ' ' + typeof ({}).x + ' ' + "
            "[3, 1, 2].sort().join('')";
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", Tmp.path());
    env.insert("XDG_CONFIG_HOME", Tmp.path() + "/config");
    cli.setProcessEnvironment(env);
    cli.start(FF_CLI, args);
    // No hang: a script that ignores its interrupt is ended after the grace period.
    ASSERT_TRUE(cli.waitForFinished(120000)) << "fill did not answer";
    ASSERT_EQ(cli.exitStatus(), QProcess::NormalExit) << "fill died";
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();

    const QJsonObject out = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
    std::vector<std::string> log;
    for (const QJsonValue& v : out["log"].toArray())
        log.push_back(v.toString().toStdString());
    std::string sErrors;
    for (const std::string& s : log)
        if (s.rfind("   Error: ", 0) == 0) sErrors += s + "\n";
    if (c.Error) {
        EXPECT_NE(sErrors.find(c.Error), std::string::npos)
            << "wanted an error line with \"" << c.Error << "\"; the log's error lines:\n"
            << sErrors;
    }
    std::string sOut;
    for (const QJsonValue& v : out["fields"].toArray())
        if (v.toObject()["name"].toString() == "Out") sOut = v.toObject()["text"].toString().toStdString();
    // A sheet script that is refused fails every later operation of its sheet; nothing of it ran.
    const bool bRefusedScript = form == TForm::Event && std::string(c.Name) == "BreaksOutOfTheWrapper";
    EXPECT_EQ(sOut, bRefusedScript ? "" : "after 2 undefined 123");
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostileScriptTest,
    ::testing::Combine(::testing::ValuesIn(kCases),
                       ::testing::Values(TForm::Field, TForm::Event, TForm::Code)),
    [](const ::testing::TestParamInfo<std::tuple<THostileCase, TForm>>& info) {
        return std::string(std::get<0>(info.param).Name) + "As" + FormName(std::get<1>(info.param));
    });

// One field that takes a while and changes on every pass: the update as a whole stops at its
// budget instead of running a hundred passes, and the log says so.
TEST(HostileUpdateTest, AWholeUpdateStopsAtItsBudget)
{
    QTemporaryDir tmp;
    TCharacterSheet sh;
    auto o = std::make_unique<TCSEdit>();
    o->FFieldName = "Slow";
    o->SetFieldSource("js:(function(){ var t = Date.now(); while (Date.now() - t < 200) {} "
                      "return Date.now(); })()");
    sh.Pages[0]->Objects.push_back(std::move(o));
    const std::string sFile = (tmp.path() + "/slow.csd").toStdString();
    ASSERT_TRUE(sh.SaveToFile(sFile));
    QProcess cli;
    cli.start(FF_CLI, {"fill", QString::fromStdString(sFile), "--budget", "1500"});
    ASSERT_TRUE(cli.waitForFinished(120000));
    ASSERT_EQ(cli.exitStatus(), QProcess::NormalExit);
    const QJsonArray log = QJsonDocument::fromJson(cli.readAllStandardOutput()).object()["log"].toArray();
    EXPECT_TRUE(log.contains(QJsonValue("   Error: the operation took longer than 1500 ms in all")))
        << QJsonDocument(log).toJson().toStdString() << cli.readAllStandardError().toStdString();
    EXPECT_TRUE(log.contains(QJsonValue("   Context: Field Update")));
}

// A function called often enough to be compiled to machine code, then stopped at its limit in
// field after field: every stop is reported as a stop at the limit and none brings the worker
// down (interrupting compiled code was seen to crash the engine now and then).
TEST(HostileUpdateTest, CompiledCodeStopsAtItsLimitAgainAndAgain)
{
    QTemporaryDir tmp;
    TCharacterSheet sh;
    sh.Script = "function spin(ms) { var t = Date.now(); while (Date.now() - t < ms) {} return 1; }\n";
    constexpr int kFields = 150;
    for (int i = 0; i < kFields; ++i) {
        auto o = std::make_unique<TCSEdit>();
        o->FFieldName = "Spin" + std::to_string(i);
        o->SetFieldSource("js:spin(0) + spin(0) + spin(0) + spin(1e9)");
        sh.Pages[0]->Objects.push_back(std::move(o));
    }
    const std::string sFile = (tmp.path() + "/spin.csd").toStdString();
    ASSERT_TRUE(sh.SaveToFile(sFile));
    QProcess cli;
    cli.start(FF_CLI, {"fill", QString::fromStdString(sFile), "--time-limit", "25", "--budget", "60000"});
    ASSERT_TRUE(cli.waitForFinished(120000));
    ASSERT_EQ(cli.exitStatus(), QProcess::NormalExit);
    const QJsonArray log = QJsonDocument::fromJson(cli.readAllStandardOutput()).object()["log"].toArray();
    int nStops = 0, nOther = 0;
    for (const QJsonValue& v : log) {
        const QString s = v.toString();
        if (s == "   Error: ran too long (25 ms)") ++nStops;
        else if (s.startsWith("   Error: ")) ++nOther;
    }
    EXPECT_EQ(nStops, kFields) << QJsonDocument(log).toJson().toStdString()
                               << cli.readAllStandardError().toStdString();
    EXPECT_EQ(nOther, 0);
}

} // namespace
} // namespace ff
