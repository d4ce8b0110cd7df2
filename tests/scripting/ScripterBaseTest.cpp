// The engine-independent host: function wrappers, script-file lookup and both preprocessors,
// against real files in a temporary folder.
#include "scripting/host/KELDScripterBase.h"
#include "support/Files.h"
#include "support/MessageSink.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace ff {
namespace {

// Each test gets its own folder, named from the random seed and the test name, which is registered
// as the host's search path.
class ScripterBaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() /
              ("ff-scripter-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        // The trailing slash matters because lookups return this prefix joined to the file name.
        host.AddSearchPath(dir.string() + "/");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void Write(const std::string& sName, const std::string& sText)
    {
        std::ofstream(dir / sName, std::ios::binary) << sText;
    }

    std::filesystem::path dir;
    TKELDScripterBase host;
};

TEST_F(ScripterBaseTest, TemplatesFollowTheLanguage)
{
    host.Language = "JScript";
    // The name is trimmed, and the expression becomes the JScript function's return value, with
    // CRLF line ends.
    EXPECT_EQ(host.GetEvalTemplate(" auto_updater_3 ", "A.value + 1"),
              "function auto_updater_3()\r\n{\r\n return A.value + 1;\r\n}\r\n");
    // An empty language is handled the same as VBScript, which assigns the value to the function's
    // name.
    for (const char* sLang : {"", "VBScript"}) {
        host.Language = sLang;
        EXPECT_EQ(host.GetEvalTemplate("f", "1"), "Function f()\r\nf = 1\r\nEnd Function");
    }
    EXPECT_EQ(host.DefaultLanguage, "VBScript");
}

TEST_F(ScripterBaseTest, FindScriptFileTriesExtensionsOnlyForBareNames)
{
    host.AddDefaultExt("vbs");
    host.AddDefaultExt("js");
    Write("lib.js", "x");
    // A bare name is tried with each default extension in turn.
    EXPECT_EQ(host.FindScriptFile("lib"), (dir / "lib.js").string());
    // A name that already has an extension is not tried with others.
    EXPECT_EQ(host.FindScriptFile("lib.txt"), "");
    Write("lib", "y");
    // Once a file with the bare name exists, it is found before any extension is tried.
    EXPECT_EQ(host.FindScriptFile("lib"), (dir / "lib").string());
    TKELDScripterBase noPath;
    EXPECT_EQ(noPath.FindScriptFile((dir / "lib").string()), "") << "never tried without a path";
}

TEST_F(ScripterBaseTest, PreProcessInsertsAppendsAndReportsMissingFiles)
{
    Write("a.js", "var a = 1;\r\nvar a2 = 2;\r\n");
    Write("b.js", "var b = 1;\n");
    // Each directive line is left empty, the #insert's empty line following the inserted text, so
    // five blank lines come before "last". Appended files come after the code in order, LF turned
    // into CRLF, and a.js appears twice.
    host.Code = "first\r\n#insert a.js\r\n#append b.js\r\n#append a.js\r\n#LANGUAGE  JScript \r\n"
                "#whatever\r\nlast";
    host.PreProcess();
    EXPECT_FALSE(host.isError);
    EXPECT_EQ(host.Language, "JScript");
    EXPECT_EQ(host.ProcessedCode, "first\r\nvar a = 1;\r\nvar a2 = 2;\r\n\r\n\r\n\r\n\r\n\r\nlast\r\n"
                                  "var b = 1;\r\nvar a = 1;\r\nvar a2 = 2;\r\n");

    TKELDScripterBase h2;
    h2.AddSearchPath(dir.string() + "/");
    // A missing insert records an error but still empties its line, and Language stays at the
    // VBScript default.
    h2.Code = "x\r\n#insert missing.js\r\ny";
    h2.PreProcess();
    EXPECT_TRUE(h2.isError);
    EXPECT_EQ(h2.ErrorText, "Insert file not found:missing.js\r\n");
    EXPECT_EQ(h2.ProcessedCode, "x\r\n\r\ny\r\n");
    EXPECT_EQ(h2.Language, "VBScript");
}

TEST_F(ScripterBaseTest, SelfInsertingFileStopsAtTheLimit)
{
    // A file that inserts itself would recurse forever, so the directive count limit ends it with
    // an error.
    Write("loop.js", "#insert loop.js\r\n");
    host.Code = "#insert loop.js";
    host.PreProcess();
    EXPECT_TRUE(host.isError);
    EXPECT_NE(host.ErrorText.find("Too many #insert and #append directives"), std::string::npos)
        << host.ErrorText;
}

TEST_F(ScripterBaseTest, PreProcess2EmptiesDirectives)
{
    // Only lines that start with # are emptied, so " b #c" is kept. PreProcess2 gives VBScript
    // even though JavaScript was set.
    host.Code = "a\n#insert x\n b #c";
    host.Language = "JavaScript";
    host.PreProcess2();
    EXPECT_EQ(host.ProcessedCode, "a\r\n\r\n b #c\r\n");
    EXPECT_EQ(host.Language, "VBScript");
}

TEST_F(ScripterBaseTest, LoadCodeFromFile)
{
    // The three leading bytes are dropped, and LF is turned into CRLF with a final line end added.
    Write("c.js", "\xEF\xBB\xBFone\ntwo");
    host.Code = "old";
    host.LoadCodeFromFile((dir / "c.js").string());
    EXPECT_EQ(host.Code, "one\r\ntwo\r\n");
    // A missing file empties Code instead of keeping the previous text.
    host.LoadCodeFromFile((dir / "none.js").string());
    EXPECT_EQ(host.Code, "");
}

TEST_F(ScripterBaseTest, BaseEvalFailsWithoutEngine)
{
    // The base host has no engine, so Eval fails, sets isError and clears the result.
    std::string v = "x";
    EXPECT_FALSE(host.Eval("1+1", v));
    EXPECT_TRUE(host.isError);
    EXPECT_EQ(v, "");
}

// Records each message with its caption, or with "plain" when none is given, so the expected order
// can be compared.
class CaptionRecorder : public TMessageSink
{
public:
    void ShowMessage(const std::string& s) override { Shown.push_back("plain:" + s); }
    void ShowCaptionedMessage(const std::string& c, const std::string& s) override
    {
        Shown.push_back(c + ":" + s);
    }
    std::vector<std::string> Shown;
};

TEST_F(ScripterBaseTest, MsgBoxShowsItsTextOrTheErrorText)
{
    CaptionRecorder sink;
    SetMessageSink(&sink);
    host.ErrorText = "the error";
    // An empty message falls back to ErrorText, and both calls use the "Script Error" caption.
    host.MsgBox("");
    host.MsgBox("given");
    // The sink is a local, so it is unset before it goes out of scope.
    SetMessageSink(nullptr);
    std::vector<std::string> expected = {"Script Error:the error", "Script Error:given"};
    EXPECT_EQ(sink.Shown, expected);
}

} // namespace
} // namespace ff
