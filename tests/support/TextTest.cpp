/*
 * Checks the text helpers: conversion between UTF-8 and code page 1252, and the rule for which
 * characters survive that conversion. It also covers UTF-16 length and code-unit ordering,
 * case-insensitive comparison and case mapping, line splitting and joining, and TAssocArray's
 * case-insensitive keys that keep their insertion order.
 */
#include "support/AssocArray.h"
#include "support/Text.h"

#include <gtest/gtest.h>

namespace ff {
namespace {

TEST(Cp1252, RoundTripsEveryByte)
{
    std::string all;
    // Byte 0 is left out. Every other byte, the high block included, must come back unchanged
    // after a trip through UTF-8.
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Cp1252, MapsTheHighBlockAndReplacesOthers)
{
    EXPECT_EQ(Cp1252ToUtf8("\x80"), "\u20AC");
    EXPECT_EQ(Cp1252ToUtf8("\xE9t\xE9"), "\u00E9t\u00E9");
    EXPECT_EQ(Utf8ToCp1252("\u2019"), "\x92");
    // Each character outside the code page becomes a single '?', whether it lies in the basic
    // plane or needs four UTF-8 bytes.
    EXPECT_EQ(Utf8ToCp1252("a\u4E2Db\U0001F600c"), "a?b?c");
    EXPECT_EQ(Utf8ToCp1252("\xC3"), "?"); // truncated sequence
}

// "Storable" means exactly: saving and reading back gives the same text.
TEST(Cp1252, StorableIsWhatSurvivesTheRoundTrip)
{
    // Every code point below 0x20000 except the surrogates, which UTF-8 cannot encode, is checked.
    // IsStorableChar must agree exactly with the result of a real round trip.
    for (char32_t c = 1; c < 0x20000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const std::string s = CodePointsToUtf8(std::u32string(1, c));
        ASSERT_EQ(IsStorableChar(c), Cp1252ToUtf8(Utf8ToCp1252(s)) == s) << std::hex << static_cast<unsigned>(c);
    }
    // FirstUnstorableChar gives 0 when everything survives; otherwise it gives the first code
    // point that would be lost.
    EXPECT_EQ(FirstUnstorableChar("\u00C6gir \u00DE\u00F3rsson \u20AC5"), 0u);
    EXPECT_EQ(FirstUnstorableChar("\u00C6gir \u0414\u043C\u0438\u0442\u0440\u0438\u0439"), 0x414u);
    EXPECT_EQ(FirstUnstorableChar("dragon \U0001F409"), 0x1F409u);
    EXPECT_EQ(FirstUnstorableChar("ab\xC3"), 0xFFFDu); // malformed bytes are lost too
    // DescribeChar puts the quoted character before its U+ code, with at least four hex digits.
    // For 0x85 it gives only the code.
    EXPECT_EQ(DescribeChar(0x414), "\"\u0414\" (U+0414)");
    EXPECT_EQ(DescribeChar(0x1F409), "\"\U0001F409\" (U+1F409)");
    EXPECT_EQ(DescribeChar(0x85), "U+0085");
}

TEST(Utf16, LengthAndCodeUnitOrder)
{
    EXPECT_EQ(Utf16Length("abc"), 3u);
    // One character needs one code unit and the other needs a surrogate pair, so 1 + 2 = 3.
    EXPECT_EQ(Utf16Length("\u00E9\U0001F600"), 3u);
    // Ordering uses raw code units: 'B' (0x42) comes before 'a' (0x61), and "10" comes before "9"
    // because '1' < '9'.
    EXPECT_LT(CompareCodeUnits("B", "a"), 0);
    EXPECT_LT(CompareCodeUnits("10", "9"), 0);
    EXPECT_EQ(CompareCodeUnits("abc", "abc"), 0);
    EXPECT_LT(CompareCodeUnits("ab", "abc"), 0);
    // A surrogate pair sorts below U+E000..U+FFFF by code unit, unlike by code point.
    EXPECT_LT(CompareCodeUnits("\U0001F600", "\uFF01"), 0);
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16("x\U0001F600\u00E9")), "x\U0001F600\u00E9");
}

TEST(Names, CompareIgnoringCase)
{
    EXPECT_TRUE(SameText("Strength", "STRENGTH"));
    EXPECT_TRUE(SameText("\u00E9p\u00E9e", "\u00C9P\u00C9E"));
    EXPECT_TRUE(SameText("\u0434\u0430", "\u0414\u0410"));
    EXPECT_FALSE(SameText("Str", "Stre"));
    // The result is exactly -1, not just some negative value, because 'c' < 'd' once case is
    // folded.
    EXPECT_EQ(CompareTextIgnoreCase("abc", "ABD"), -1);
    EXPECT_EQ(UpperCase("mixed \u00E9"), "MIXED \u00C9");
    EXPECT_EQ(LowerCase("MIXED \u00C9"), "mixed \u00E9");
    // Only letters change. Digits, '_' and the punctuation right next to the ASCII letter ranges
    // ('@', '[', '`', '{') stay as they are.
    EXPECT_EQ(UpperCase("max_Str1 [z]@`{"), "MAX_STR1 [Z]@`{");
    EXPECT_EQ(LowerCase("MAX_Str1 [Z]@`{"), "max_str1 [z]@`{");
}

TEST(Lines, SplitAndJoin)
{
    // CR LF, LF and a lone CR each end a line. A final terminator adds no empty last line, but an
    // empty line between two terminators is kept.
    EXPECT_EQ(SplitLines("a\r\nb\nc\rd\r\n"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\r\n\r\nb"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(SplitLines("").empty());
    EXPECT_EQ(JoinLinesCrLf({"x", "y"}), "x\r\ny\r\n");
    EXPECT_EQ(Trim("  \t x y \r\n"), "x y");
}

TEST(AssocArray, KeysIgnoreCaseAndKeepOrder)
{
    TAssocArray a;
    // Add returns the entry's index. A key equal to an existing one apart from case replaces only
    // the value, keeping the first spelling "Sword" at index 0.
    EXPECT_EQ(a.Add("Sword", "1d8"), 0);
    EXPECT_EQ(a.Add("Axe", "1d6"), 1);
    EXPECT_EQ(a.Add("SWORD", "2d6"), 0);
    EXPECT_EQ(a.Count(), 2);
    EXPECT_EQ(a[0].Key, "Sword");
    EXPECT_EQ(a[0].Value, "2d6");
    EXPECT_EQ(a.FindKey("axe"), 1);
    EXPECT_EQ(a.FindKey("bow"), -1);
    // Delete also ignores case, and later entries move down, so "Axe" becomes index 0. Deleting an
    // absent key changes nothing.
    a.Delete("sword");
    EXPECT_EQ(a.Count(), 1);
    EXPECT_EQ(a[0].Key, "Axe");
    a.Delete("missing");
    EXPECT_EQ(a.Count(), 1);
}

} // namespace
} // namespace ff
