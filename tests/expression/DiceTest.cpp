// Dice: the generator's exact sequence, the notation's operator order and conversion errors,
// replacements in braces, bare-notation parsing, and the bound on open-ended one-sided dice.
// Expected rolls were worked out by hand from state * 134775813 + 1 and n * state / 2^32.
#include "expression/Dice.h"

#include <gtest/gtest.h>

namespace ff {
namespace {

// Sets the global RandSeed for one scope and restores the previous value on exit, so each test
// rolls from a known state and leaves none behind. Scopes nest: s42 below saves the value seed
// set, and reverse destruction restores the original last.
struct SeedScope
{
    std::uint32_t saved = RandSeed;
    explicit SeedScope(std::uint32_t s) { RandSeed = s; }
    ~SeedScope() { RandSeed = saved; }
};

TEST(DiceTest, GeneratorFollowsTheLinearCongruence)
{
    SeedScope seed(0);
    // Random advances RandSeed first, then scales the new state by n * state / 2^32: from seed 0
    // the state becomes 1, and 6 * 1 / 2^32 truncates to 0.
    EXPECT_EQ(Random(6), 0); // state 1
    EXPECT_EQ(RandSeed, 1u);
    EXPECT_EQ(Random(6), 0); // state 134775814
    EXPECT_EQ(RandSeed, 134775814u);
    EXPECT_EQ(Random(0), 0);
    SeedScope s42(42);
    // Twelve successive 1d6 rolls from seed 42; any change in the generator shifts the whole
    // sequence.
    int expected[] = {2, 6, 2, 1, 1, 6, 5, 1, 4, 6, 4, 3};
    for (int e : expected)
        EXPECT_EQ(RollDice(1, 6, 0), e);
}

TEST(DiceTest, EvalDiceExamples)
{
    struct Case
    {
        const char* text;
        std::int32_t expected;
    } cases[] = {
        {"3D6 + 2", 8},  // 3 + 2 + 1, plus 2
        {"2d6-1", 4},    // 3 + 2, minus 1
        {"1d4*10", 20},  // 2 times 10
        {"1d20/0", 8},   // the plain roll
        {"15", 15},      {"abc", 0}, {"1d6/2", 1}, // 3 / 2 truncated
    };
    for (const Case& c : cases) {
        // Each case restarts at seed 12345, so the rolls in the case comments hold for every case.
        SeedScope seed(12345);
        std::int32_t n = -1;
        std::string sError;
        ASSERT_TRUE(EvalDice(c.text, n, sError)) << c.text << ": " << sError;
        EXPECT_EQ(n, c.expected) << c.text;
    }
}

TEST(DiceTest, EvalDiceConversionErrorsQuoteThePart)
{
    struct Case
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"d20", "'' is not a valid integer value"},
        {"1d6-2+1", "'6-2' is not a valid integer value"},
        {"2d6+", "'' is not a valid integer value"},
        {"99999999999d6", "'99999999999' is not a valid integer value"},
    };
    // The message quotes the part that failed to convert: the text between operators, empty for
    // d20 and a trailing +, and '6-2' when a second operator follows.
    for (const Case& c : cases) {
        std::int32_t n = 77;
        std::string sError;
        EXPECT_FALSE(EvalDice(c.text, n, sError)) << c.text;
        EXPECT_EQ(sError, c.message) << c.text;
    }
}

// Counts and sides the 32-bit total cannot hold are an error, never a wrapped number.
TEST(DiceTest, DiceOutsideTheRangeAreErrors)
{
    struct Case
    {
        const char* text;
        const char* message; // null: rolls
    } cases[] = {
        {"1000000000d6", "1000000000d6: the total can leave the range of a whole number "
                         "(-2147483648 to 2147483647)"},
        {"1d0", "1d0: a die needs at least one side"},
        {"1d2147483647+1", "1d2147483647+1: the total can leave the range of a whole number "
                           "(-2147483648 to 2147483647)"},
        {"1d2147483647", nullptr},
        {"357913942d6", "357913942d6: the total can leave the range of a whole number "
                        "(-2147483648 to 2147483647)"},
        {"1d1*2147483647", nullptr},
        {"2d1*2147483647", "2d1*2147483647: the product leaves the range of a whole number"},
        {"0d0+5", nullptr},          // no dice: the modifier
    };
    // The bound is on the highest total the dice could reach, not on the roll made: 357913942d6
    // could reach 2147483652, past 2147483647, and 1d2147483647+1 could reach 2147483648, while
    // 357913941 dice reach at most 2147483646.
    for (const Case& c : cases) {
        SeedScope seed(1);
        std::int32_t n = 77;
        std::string sError;
        const bool bOk = EvalDice(c.text, n, sError);
        EXPECT_EQ(bOk, c.message == nullptr) << c.text << ": " << sError;
        if (c.message) {
            EXPECT_EQ(sError, c.message) << c.text;
        }
    }
    std::string sError;
    EXPECT_TRUE(CheckDiceRange(357913941, 6, 0, false, sError)) << "2147483646 at most";
    EXPECT_FALSE(CheckDiceRange(1, -6, 0, false, sError));
    EXPECT_EQ(sError, "1d-6: a die needs at least one side");
    // Open-ended dice can show their face many times over.
    EXPECT_TRUE(CheckDiceRange(1000000, 6, 0, false, sError));
    // With the open-ended flag set, ten million d6 are refused.
    EXPECT_FALSE(CheckDiceRange(10000000, 6, 0, true, sError));
    // One d6 added to the lowest 32-bit modifier stays within range, so it passes.
    EXPECT_TRUE(CheckDiceRange(1, 6, -2147483648LL, false, sError)) << sError;
}

TEST(DiceTest, EvalDiceInStringReplacesAtMostTen)
{
    SeedScope seed(12345);
    std::string s, e;
    // 2d6 takes the same first two rolls as the EvalDice cases, 3 and 2.
    ASSERT_TRUE(EvalDiceInString("Damage {2d6} plus {1d4}", s, e));
    EXPECT_EQ(s, "Damage 5 plus 1");
    // When a } comes before any {, the text comes back unchanged, {1d6} included.
    ASSERT_TRUE(EvalDiceInString("a } b {1d6}", s, e));
    EXPECT_EQ(s, "a } b {1d6}");
    std::string sTwelve;
    for (int i = 0; i < 12; ++i)
        sTwelve += "{" + std::to_string(i + 1) + "}";
    ASSERT_TRUE(EvalDiceInString(sTwelve, s, e));
    EXPECT_EQ(s, "12345678910{11}{12}");
    EXPECT_FALSE(EvalDiceInString("x {d6}", s, e));
    EXPECT_EQ(e, "'' is not a valid integer value");
}

TEST(DiceTest, ParseDiceExpression)
{
    struct Case
    {
        const char* text;
        bool ok;
        std::int32_t count, sides;
    } cases[] = {
        {"d8", true, 1, 8},    {"3d", true, 3, 6},      {"4", true, 4, 6},
        {" 2D10 ", true, 2, 10}, {"2x6", false, -1, -1}, {"1d6+1", false, -1, -1},
        {"", false, -1, -1},   {"d", false, -1, -1},    {"1d2d3", false, -1, -1},
    };
    // A bare count defaults to 6 sides and a bare d to one die; a modifier, a second d or any
    // other letter fails and leaves both outputs at -1.
    for (const Case& c : cases) {
        std::int32_t nCount = -1, nSides = -1;
        EXPECT_EQ(ParseDiceExpression(c.text, nCount, nSides), c.ok) << c.text;
        EXPECT_EQ(nCount, c.count) << c.text;
        EXPECT_EQ(nSides, c.sides) << c.text;
    }
}

TEST(DiceTest, OpenEndedRolls)
{
    EXPECT_TRUE(isOpenResult(96, 100));
    EXPECT_FALSE(isOpenResult(95, 100));
    EXPECT_TRUE(isOpenResult(6, 6));
    EXPECT_FALSE(isOpenResult(5, 6));
    // No dice, or a negative count, give just the modifier.
    EXPECT_EQ(RollDice(0, 6, 3), 3);
    EXPECT_EQ(RollDice(-4, 6, 3), 3);
    {
        SeedScope seed(42); // rolls 2, then 6 (open) and 2
        // The 6 is open and adds the extra roll: 2 + 6 + 2 + 1 = 11.
        EXPECT_EQ(RollDiceOpen(2, 6, 1, true), 11);
    }
    {
        SeedScope seed(42);
        // Without open-ended rolling the 6 stands: 2 + 6 + 1 = 9.
        EXPECT_EQ(RollDiceOpen(2, 6, 1, false), 9);
    }
    // Every roll of a one-sided die is open: the die stops after its bound of re-rolls.
    EXPECT_EQ(RollDiceOpen(2, 1, 0, true), 2 * (1 + kMaxOpenRerolls));
}

} // namespace
} // namespace ff
