/*
 * Exercises the expression compiler stage by stage: SplitLexemes cuts the source into lexemes,
 * Compile classifies them, checks their order and builds the postfix sequence, and the reports,
 * error fields and spans expose each stage. Small helpers turn a stage's result into one string,
 * so most tests are tables of source and expected text. Several tests reuse one TKELDExpression
 * for all their cases, so they also check that SetExpression followed by Compile replaces whatever
 * the previous case left.
 */
#include "ExprTestUtil.h"

#include <gtest/gtest.h>

namespace ff::test {
namespace {

// Joins the lexeme texts with '|' and puts no separator before the first, so an empty lexeme list
// gives the empty string the blank-source cases expect.
std::string LexemeTexts(TKELDExpression& ex)
{
    std::string s;
    for (const TToken* tk : ex.Lexemes())
        s += (s.empty() ? "" : "|") + tk->Text;
    return s;
}

// Runs only the splitting stage on a fresh object, so order faults cannot appear; a failed split
// comes back as "error: " plus ErrorMsg to fit the same expected column.
std::string Split(std::string_view sSource)
{
    TKELDExpression ex;
    if (!ex.SplitLexemes(sSource)) return "error: " + ex.ErrorMsg;
    return LexemeTexts(ex);
}

TEST(LexerTest, SplitsAtDelimitersAndKeepsWordsWhole)
{
    // Operators such as <>, <=, := and :== stay whole while a lone = or < stands alone. Quoted
    // text keeps its quotes and loses the backslash of an escape, so 'it\'s' becomes 'it's'; a
    // trailing backslash or an escaped last quote leaves the quote open. The minus splits even
    // after an exponent mark, so 1e-5 becomes 1e, - and 5.
    const std::pair<const char*, const char*> cases[] = {
        {"max(Str, Dex) + 2", "max|(|Str|,|Dex|)|+|2"},
        {"1.5*Str.value", "1.5|*|Str.value"},
        {"1e5+1e-5", "1e5|+|1e|-|5"},
        {"a<>b<=c>=d==e=f<g>h", "a|<>|b|<=|c|>=|d|==|e|=|f|<|g|>|h"},
        {"x:=1", "x|:=|1"},
        {"x:==1", "x|:==|1"},
        {"a:b;c&d{e}[f]", "a|:|b|;|c|&|d|{|e|}|[|f|]"},
        {"a\tb\nc\vd\re", "a|b|c|d|e"},
        {"\x01"
         "abc",
         "abc"}, // control characters before a word are skipped
        {"ab\x01"
         "cd",
         "ab\x01"
         "cd"}, // and inside a word are part of it
        {"'it\\'s' + \"say \\\"hi\\\"\"", "'it's'|+|\"say \"hi\"\""},
        {"'a \"b\" c'", "'a \"b\" c'"},
        {"\"\"", "\"\""},
        {"x'a'y", "x|'a'|y"},
        {"", ""},
        {"    ", ""},
        {"'abc", "error: Mismatched Quotes"},
        {"'abc\\", "error: Mismatched Quotes"},
        {"'abc\\'", "error: Mismatched Quotes"},
    };
    for (const auto& [sSource, sExpected] : cases)
        EXPECT_EQ(Split(sSource), sExpected) << sSource;
}

TEST(LexerTest, ReportLexemesGivesTextAndKind)
{
    TKELDExpression ex;
    // ReportLexemes lists the classified lexemes one per line as text and kind number; the leading
    // minus already shows as neg, so the unary form is settled during classification.
    ex.SetExpression("-Str + max(1, 'a')");
    ASSERT_TRUE(ex.Compile());
    EXPECT_EQ(ex.ReportLexemes(), "neg (12)\nStr (1)\n+ (6)\nmax (29)\n( (27)\n1 (3)\n, (30)\n"
                                  "'a' (4)\n) (28)\n");
}

TEST(ClassifierTest, GivesKindsValuesAndFunctionIndexes)
{
    TKELDExpression ex;
    // Keywords match regardless of case, and MAX is stored as max, while variable names keep their
    // spelling.
    ex.SetExpression("TRUE And false or Name.Value XOR NOT MAX(2.5, 'x') <> \"y\"");
    ASSERT_TRUE(ex.Compile()) << ex.ErrorMsg;
    const auto& lx = ex.Lexemes();
    // The dot keeps Name.Value as one word, and the call's parentheses and comma are lexemes of
    // their own, which puts 2.5 at index 9, 'x' at 11 and "y" at 14.
    ASSERT_EQ(lx.Count(), 15);
    EXPECT_EQ(lx[0]->TypeID, tkBool);
    EXPECT_TRUE(lx[0]->AsBool());
    EXPECT_EQ(lx[1]->TypeID, tkAnd);
    EXPECT_EQ(lx[1]->Precedence, 4);
    EXPECT_EQ(lx[2]->TypeID, tkBool);
    EXPECT_EQ(lx[2]->DataType, dtBool);
    EXPECT_FALSE(lx[2]->AsBool());
    EXPECT_EQ(lx[3]->TypeID, tkOr);
    EXPECT_EQ(lx[4]->TypeID, tkVariable);
    EXPECT_EQ(lx[4]->Text, "Name.Value"); // names keep their case
    EXPECT_EQ(lx[5]->TypeID, tkXOR);
    EXPECT_EQ(lx[6]->TypeID, tkNot);
    EXPECT_EQ(lx[6]->Precedence, 6);
    EXPECT_EQ(lx[7]->TypeID, tkFunction);
    EXPECT_EQ(lx[7]->Text, "max");
    EXPECT_EQ(lx[7]->CallbackIndex, 0);
    EXPECT_EQ(lx[9]->TypeID, tkNumber);
    EXPECT_EQ(lx[9]->FDblVal, 2.5);
    EXPECT_EQ(lx[11]->TypeID, tkText);
    EXPECT_EQ(lx[11]->Text, "'x'");
    EXPECT_EQ(lx[11]->FTextVal, "x");
    EXPECT_EQ(lx[13]->TypeID, tkNE);
    EXPECT_EQ(lx[13]->Precedence, 2);
    EXPECT_EQ(lx[14]->FTextVal, "y");
    EXPECT_EQ(lx[7]->ParamCount, 2);
}

TEST(ClassifierTest, EqualsAndAssignmentSpellings)
{
    TKELDExpression ex;
    // A single and a double equals sign both give the comparison, while := and :== both give
    // assignment at precedence 1.
    for (const char* s : {"a = 1", "a == 1"}) {
        ex.SetExpression(s);
        ASSERT_TRUE(ex.Compile()) << s;
        EXPECT_EQ(ex.Lexemes()[1]->TypeID, tkEq) << s;
    }
    for (const char* s : {"a := 1", "a :== 1"}) {
        ex.SetExpression(s);
        ASSERT_TRUE(ex.Compile()) << s;
        EXPECT_EQ(ex.Lexemes()[1]->TypeID, tkAssign) << s;
        EXPECT_EQ(ex.Lexemes()[1]->Precedence, 1) << s;
    }
}

// ReportRPN writes each postfix token followed by a space and ends with a newline, so even an
// empty source gives a single newline.
std::string Rpn(std::string_view sSource)
{
    TKELDExpression ex;
    ex.SetExpression(sSource);
    if (!ex.Compile()) return "error: " + ex.ErrorMsg;
    return ex.ReportRPN();
}

TEST(RpnTest, OrdersOperandsBeforeOperators)
{
    // Unary minus and plus appear as neg and pos after their operand. 'a > 1 and b < 2' shows and
    // binding tighter than the comparisons, and 'not a = b' shows not applied before =. A call is
    // emitted after all its arguments, and a parenthesised single value passes through unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"max(1, 2 + 3) * 2", "1 2 3 + max 2 * \n"},
        {"-3", "3 neg \n"},
        {"2 - -3", "2 3 neg - \n"},
        {"+3", "3 pos \n"},
        {"10 - 2 - 3", "10 2 3 - - \n"}, // equal precedence groups from the right
        {"2 * 3 + 4", "2 3 * 4 + \n"},
        {"2 + 3 * 4", "2 3 4 * + \n"},
        {"-2 ^ 2", "2 neg 2 ^ \n"},
        {"not a = b", "a not b = \n"},
        {"a > 1 and b < 2", "a 1 b and 2 < > \n"},
        {"(a > 1) and (b < 2)", "a 1 > b 2 < and \n"},
        {"if(a > 1, 10, 0)", "a 1 > 10 0 if \n"},
        {"x := y := 2", "x y 2 := := \n"},
        {"substr(trim(s), 1 + 1)", "s trim 1 1 + substr \n"},
        {"max(min(1, 2), (3), -4)", "1 2 min 3 4 neg max \n"},
        {"", "\n"},
        {"  ", "\n"},
    };
    for (const auto& [sSource, sExpected] : cases)
        EXPECT_EQ(Rpn(sSource), sExpected) << sSource;
}

TEST(RpnTest, CountsArgumentsOfNestedCalls)
{
    TKELDExpression ex;
    // Functions enter the postfix stack innermost first, so min and substr come before max; each
    // keeps its own count, and the parenthesised sum is one argument of max.
    ex.SetExpression("max(min(1, 2, 3), (4 + 5), substr('a', 1))");
    ASSERT_TRUE(ex.Compile()) << ex.ErrorMsg;
    std::string s;
    for (const TToken* tk : ex.Stack())
        if (tk->TypeID == tkFunction) s += tk->Text + "/" + std::to_string(tk->ParamCount) + " ";
    EXPECT_EQ(s, "min/3 substr/2 max/3 ");
}

bool NoArgs(TToken& ans, const TTokenStack& p, std::string&, void*)
{
    ans.SetDblVal(p.Count());
    return true;
}

TEST(CompileTest, EmptyArgumentListOfAFunctionWithoutLowerLimit)
{
    TKELDExpression ex;
    // F() finds the function registered as f, and an empty argument list compiles with ParamCount
    // 0 instead of failing.
    ex.AddFunction("f", NoArgs, 0, 0);
    ex.SetExpression("f() + F()");
    ASSERT_TRUE(ex.Compile()) << ex.ErrorMsg;
    EXPECT_EQ(ex.ReportRPN(), "f f + \n");
    EXPECT_EQ(ex.Stack()[0]->ParamCount, 0);
}

TEST(CompileTest, ReportsTheFirstFault)
{
    // The first fault found decides the message. Unknown functions are named in lower case, order
    // faults quote the two lexemes that meet, with an empty left side at the start as in '* 2',
    // and count faults name the function. '((1))()' is reported at its ) ( pair, not with the Bad
    // Expression message of '()'.
    const std::pair<const char*, const char*> cases[] = {
        {"'abc", "Mismatched Quotes"},
        {"'it\\", "Mismatched Quotes"},
        {"foo(1)", "Unknown function foo()"},
        {"FOO (1)", "Unknown function foo()"},
        {"1 2", "invalid expression near 1 2"},
        {"a & b", "invalid expression near a &"},
        {"* 2", "invalid expression near  *"},
        {"1 := 2", "invalid expression near 1 :="},
        {"(1) := 2", "invalid expression near ) :="},
        {"(1 + 2)(", "invalid expression near ) ("},
        {"max(1,,2)", "invalid expression near , ,"},
        {"(,1)", "invalid expression near ( ,"},
        {"a not b", "invalid expression near a not"},
        {"f 1", "invalid expression near f 1"},
        {"'a' 'b'", "invalid expression near 'a' 'b'"},
        {"-(2) 3", "invalid expression near ) 3"},
        {"()", "Bad Expression near ( )"},
        {"1 + ()", "Bad Expression near ( )"},
        {"((1))()", "invalid expression near ) ("},
        {"(1 + 2", "mismatched parenthesis"},
        {"max(1, 2", "mismatched parenthesis"},
        {")", "mismatched parenthesis"},
        {"1)+(2", "mismatched parenthesis"}, // balanced count, but closed before opened
        {"max()", "too few parameters for function max"},
        {"substr('a')", "too few parameters for function substr"},
        {"if(1, 2)", "too few parameters for function if"},
        {"sqrt(1, 2)", "too many parameters for function sqrt"},
        {"round(1, 2, 3)", "too many parameters for function round"},
    };
    TKELDExpression ex;
    for (const auto& [sSource, sExpected] : cases) {
        ex.SetExpression(sSource);
        EXPECT_FALSE(ex.Compile()) << sSource;
        EXPECT_TRUE(ex.isError) << sSource;
        EXPECT_EQ(ex.ErrorMsg, sExpected) << sSource;
        EXPECT_FALSE(ex.Compiled()) << sSource;
    }
}

// The span a failed compilation points at, drawn as carets under the source.
TEST(CompileTest, ErrorSpanPointsAtTheFault)
{
    // A fault between two lexemes points at the second, as in '1 2' at offset 2; an unclosed
    // parenthesis points at the one left open, the second '(' at 5 for round; unknown functions
    // and count faults cover the whole name; an unclosed quote runs from the quote to the end.
    const std::pair<const char*, const char*> cases[] = {
        {"round((Str - 10) / 2", "     ^"}, // the parenthesis left open
        {"(1 + (2) * 3", "^"},
        {"1)+(2", " ^"},
        {"a & b", "  ^"},
        {"1 2", "  ^"},
        {"foo(1) + 2", "^^^"},
        {"2 * max()", "    ^^^"},
        {"sqrt(1, 2)", "^^^^"},
        {"1 + ()", "     ^"},
        {"Str + 'abc", "      ^^^^"},
        {"x :== 1 2", "        ^"},
    };
    TKELDExpression ex;
    for (const auto& [sSource, sCarets] : cases) {
        ex.SetExpression(sSource);
        ASSERT_FALSE(ex.Compile()) << sSource;
        const std::string sMarks(sCarets);
        // Start is the offset of the first caret and Length runs from it to the end of the caret
        // string, so the strings need no trailing spaces.
        const int nStart = static_cast<int>(sMarks.find('^'));
        EXPECT_EQ(ex.ErrorSpan.Start, nStart) << sSource << ": " << ex.ErrorMsg;
        EXPECT_EQ(ex.ErrorSpan.Length, static_cast<int>(sMarks.size()) - nStart) << sSource;
    }
    ex.SetExpression("1 + 2");
    ASSERT_TRUE(ex.Compile());
    EXPECT_EQ(ex.ErrorSpan.Start, -1); // a success leaves no place behind
}

TEST(CompileTest, NameLexemesAreTheVariablesInSourceOrder)
{
    // NameLexemes gives the indexes of the name lexemes and LexemeSpan turns each into a source
    // offset and length; cutting the source with them lists the names in order, without quoted
    // text or function names.
    const std::pair<const char*, const char*> cases[] = {
        {"max(Str, Dex.value) + lookup('t', Key, 'c')", "Str|Dex.value|Key"},
        {"if(Lvl > 5, 3, 2)", "Lvl"},
        {"'Str' + 2", ""},
        {"round((Str - 10) / 2", "Str"}, // also after a failed compilation
        {"Str & Dex", "Str|&|Dex"},      // what the classifier would take for names
    };
    TKELDExpression ex;
    for (const auto& [sSource, sExpected] : cases) {
        ex.SetExpression(sSource);
        ex.Compile();
        std::string s;
        for (int i : ex.NameLexemes()) {
            const TKELDExpression::TSpan sp = ex.LexemeSpan(i);
            s += (s.empty() ? "" : "|") + std::string(sSource).substr(sp.Start, sp.Length);
        }
        EXPECT_EQ(s, sExpected) << sSource;
    }
}

TEST(CompileTest, SuccessClearsAnEarlierError)
{
    TKELDExpression ex;
    ex.SetExpression("(1");
    ASSERT_FALSE(ex.Compile());
    ex.SetExpression("1");
    // A later success has to clear isError and ErrorMsg and set Compiled(), so the earlier message
    // does not outlive its source.
    EXPECT_TRUE(ex.Compile());
    EXPECT_FALSE(ex.isError);
    EXPECT_EQ(ex.ErrorMsg, "");
    EXPECT_TRUE(ex.Compiled());
}

TEST(CompileTest, FailedCompilationIsRepeatedByEachEvaluation)
{
    TKELDExpression ex;
    ex.SetExpression("sqrt(1, 2)");
    // No compiled form is kept after a failure, so each Calc compiles again and gives the same
    // message; the out value is set to 0, not left at 7.
    for (int i = 0; i < 3; ++i) {
        double d = 7;
        EXPECT_FALSE(ex.Calc(d));
        EXPECT_EQ(d, 0);
        EXPECT_EQ(ex.ErrorMsg, "too many parameters for function sqrt");
        EXPECT_FALSE(ex.Compiled());
    }
}

TEST(CompileTest, TablesOfFollowersAndPrecedence)
{
    using E = TKELDExpression;
    // CanFollow takes the earlier kind first and the later second, as the
    // variable-before-assignment pair shows; tkOp itself is not counted as an operator by isOp.
    EXPECT_TRUE(E::CanFollow(tkNone, tkParenClose));
    EXPECT_FALSE(E::CanFollow(tkNone, tkMult));
    EXPECT_TRUE(E::CanFollow(tkVariable, tkAssign));
    EXPECT_FALSE(E::CanFollow(tkNumber, tkAssign));
    EXPECT_FALSE(E::CanFollow(tkComma, tkParenClose));
    EXPECT_TRUE(E::CanFollow(tkMult, tkMult)); // after an operator anything may come
    EXPECT_TRUE(E::CanFollow(tkFunction, tkComma));
    EXPECT_EQ(E::OpParamCount(tkNot), 1);
    EXPECT_EQ(E::OpParamCount(tkAssign), 2);
    EXPECT_EQ(E::Precedence(tkMod), 5);
    EXPECT_EQ(E::Precedence(tkFunction), 0);
    EXPECT_FALSE(E::isOp(tkOp));
    EXPECT_TRUE(E::isOp(tkAdd));
    EXPECT_TRUE(E::isOp(tkNot));
    EXPECT_FALSE(E::isOp(tkTrue));
    TKELDExpression ex;
    // Of the 26 delimiters, '.' is not one, which keeps dotted names whole. Byte 0x01 is white
    // space but no delimiter, matching the split cases where it is skipped before a word yet kept
    // inside one.
    EXPECT_EQ(ex.DelimChars().size(), 26u);
    EXPECT_TRUE(ex.isDelim('&'));
    EXPECT_FALSE(ex.isDelim('.'));
    EXPECT_FALSE(ex.isDelim('\x01'));
    EXPECT_TRUE(E::isWhiteSpace('\x01'));
    EXPECT_FALSE(E::isWhiteSpace('\xC3')); // a UTF-8 lead byte is part of a word
}

} // namespace
} // namespace ff::test

namespace ff::test {
namespace {

TEST(CompileTest, CompilingStepsByHandInvalidateTheCompiledForm)
{
    TKELDExpression ex;
    ex.SetExpression("1 + 2");
    ASSERT_TRUE(ex.Compile());
    // Calling SplitLexemes or BuildRPN by hand leaves the object uncompiled even after a
    // successful Compile, so the postfix sequence and the lexemes cannot drift apart.
    ASSERT_TRUE(ex.SplitLexemes("3 * 4"));
    EXPECT_FALSE(ex.Compiled());
    // The next evaluation compiles the stored text again instead of running a stale sequence.
    EXPECT_EQ(Eval(ex, "5 - 1"), "n:4");
    ASSERT_TRUE(ex.Compiled());
    ASSERT_TRUE(ex.BuildRPN());
    EXPECT_FALSE(ex.Compiled());
}

} // namespace
} // namespace ff::test
