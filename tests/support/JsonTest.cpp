/*
 * Exercises the JSON reader and writer through round trips. ReadJson fills a TJsonValue or reports
 * a "line L, column C: reason" message, and WriteJson turns a value back into compact or indented
 * text. The checks cover exact number bits, string escaping, indented layout, and member order
 * with source positions. They also cover a table of refused inputs and a seeded random generator
 * whose documents must read back equal and write out to the same text again.
 */
#include "support/json/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>

namespace ff {
namespace {

// Parses s and records a non-fatal failure carrying the text and the reader's message when it is
// refused. The caller still gets back whatever ReadJson left in v, so its own checks run either
// way.
TJsonValue Read(const std::string& s)
{
    TJsonValue v;
    std::string sError;
    EXPECT_TRUE(ReadJson(s, v, sError)) << s << ": " << sError;
    return v;
}

TEST(Json, NumbersTravelBitForBit)
{
    // The list mixes signed zero, fractions with no short decimal form, both ends of the double
    // range and large integers. For each one the writer must choose digits that parse back to the
    // identical value.
    const double values[] = {0.0,    -0.0,     0.1,    1.0 / 3,  8.5,     1e300,   -1e-300,
                             5e-324, 4294967295.0, 123456789012345678.0, -2147483648.0, 1e21};
    for (double d : values) {
        TJsonArray a{d};
        for (bool bIndented : {false, true}) {
            const TJsonValue back = Read(WriteJson(TJsonValue(a), bIndented));
            ASSERT_TRUE(back.IsArray());
            const double e = back.Items()[0].Number();
            // Bits are compared with memcmp instead of ==, because -0.0 == 0.0 is true and would
            // hide a lost sign.
            EXPECT_EQ(std::memcmp(&d, &e, sizeof d), 0) << d << " came back as " << e;
        }
    }
    // Whole values are written with no fraction, so 2.0 becomes 2, but -0.0 keeps its ".0" so the
    // sign still survives the trip.
    EXPECT_EQ(WriteJson(TJsonArray{-0.0, 2.0, 0.5}, false), "[-0.0,2,0.5]");
}

TEST(Json, TextsEscapeWhatJsonNeedsAndKeepTheRest)
{
    // The input holds both characters JSON requires escaped, several control bytes, the byte 0x7f,
    // multibyte UTF-8 and a slash. Only the first two groups may turn into escapes.
    const std::string s = "a\"b\\c\r\n\t\x01\x1f\x7f \xC3\xA9 \xE2\x82\xAC /";
    const std::string sOut = WriteJson(TJsonValue(s), false);
    EXPECT_EQ(sOut, "\"a\\\"b\\\\c\\r\\n\\t\\u0001\\u001f\x7f \xC3\xA9 \xE2\x82\xAC /\"");
    EXPECT_EQ(Read(sOut).String(), s);
    // Escapes a writer may choose: \/, \u with surrogate pairs, upper-case hexadecimal.
    EXPECT_EQ(Read("\"\\/\\u00E9\\ud83d\\ude00\"").String(), "/\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(Read(std::string("\"a\\u0000b\"")).String(), std::string("a\0b", 3));
}

TEST(Json, IndentedOutputKeepsShortPlainArraysOnOneLine)
{
    // Members come out in insertion order, indented four spaces per level. An array of scalars, or
    // of such arrays, stays on one line. An array holding an object is spread over lines, and
    // empty containers collapse to {} and [].
    TJsonValue o = TJsonValue::Object();
    o.Set("Points", TJsonArray{TJsonArray{1.0, 2.0}, TJsonArray{3.0, 4.5}});
    TJsonValue inner = TJsonValue::Object();
    inner.Set("x", true);
    o.Set("List", TJsonArray{inner});
    o.Set("Empty", TJsonValue::Object());
    o.Set("None", TJsonArray{});
    EXPECT_EQ(WriteJson(o, true), "{\n"
                                  "    \"Points\": [[1, 2], [3, 4.5]],\n"
                                  "    \"List\": [\n"
                                  "        {\n"
                                  "            \"x\": true\n"
                                  "        }\n"
                                  "    ],\n"
                                  "    \"Empty\": {},\n"
                                  "    \"None\": []\n"
                                  "}\n");
    // The compact form has no space after ':' or ',' and, unlike the indented form, no trailing
    // newline.
    EXPECT_EQ(WriteJson(o, false), "{\"Points\":[[1,2],[3,4.5]],\"List\":[{\"x\":true}],"
                                   "\"Empty\":{},\"None\":[]}");
    // Too long for one line: one item per line.
    TJsonArray longRow;
    // Thirty "cell" items exceed what the writer keeps on one line, so it must break after '[' and
    // put each item on its own line.
    for (int i = 0; i < 30; ++i)
        longRow.emplace_back("cell");
    EXPECT_NE(WriteJson(longRow, true).find("[\n    \"cell\",\n"), std::string::npos);
}

TEST(Json, ObjectsKeepTheirOrderAndPlaces)
{
    const TJsonValue v = Read("{\n  \"b\": 1,\n  \"a\": [true, null, \"x\"]\n}");
    // Members keep document order, b before a, rather than being sorted.
    ASSERT_EQ(v.Members().size(), 2u);
    EXPECT_EQ(v.Members()[0].first, "b");
    EXPECT_EQ(v.Members()[1].first, "a");
    const TJsonValue* a = v.Find("a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Line, 3);
    EXPECT_EQ(a->Column, 8);
    EXPECT_TRUE(a->Items()[1].IsNull());
    // An absent key gives nullptr instead of failing.
    EXPECT_EQ(v.Find("c"), nullptr);
    EXPECT_EQ(Read("\xEF\xBB\xBF [1]").Items().size(), 1u); // a byte order mark is allowed
}

TEST(Json, RefusesWhatIsNotJsonWithItsPlace)
{
    // Each entry fixes both the exact wording and the position, which is where the offending token
    // starts. In "[1 2]" column 4 is the '2'. In the last entry the two-byte UTF-8 sequence counts
    // as one column, so x is at column 7, not 8. Invalid UTF-8 is reported at column 1, before any
    // parsing.
    struct Case
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "line 1, column 1: no JSON value"},
        {"{\"a\": 1,}", "line 1, column 9: a key in quotes was expected"},
        {"{\"a\": 1, \"a\": 2}", "line 1, column 10: the key \"a\" is given twice"},
        {"[1 2]", "line 1, column 4: ',' or ']' was expected"},
        {"{\"a\" 1}", "line 1, column 6: ':' was expected"},
        {"[01]", "line 1, column 2: not a number"},
        {"[1.]", "line 1, column 2: not a number"},
        {"[-]", "line 1, column 2: not a number"},
        {"[1e999]", "line 1, column 2: the number is out of range"},
        {"[NaN]", "line 1, column 2: a value was expected"},
        {"[truth]", "line 1, column 2: a value was expected"},
        {"\n  \"open", "line 2, column 3: the text in quotes is not closed"},
        {"[\"a\tb\"]", "line 1, column 4: a control character stands unescaped in a text"},
        {"[\"\\x\"]", "line 1, column 3: unknown escape \\x"},
        {"[\"\\ud800\"]", "line 1, column 3: a lone surrogate"},
        {"[\"\\u12\"]", "line 1, column 5: four hexadecimal digits were expected"},
        {"[1] [2]", "line 1, column 5: unexpected text after the JSON value"},
        {"[\"\xC3\"]", "line 1, column 1: the text is not UTF-8"},
        {"[\"\xC3\xA9\", x]", "line 1, column 7: a value was expected"},
    };
    for (const auto& c : cases) {
        TJsonValue v;
        std::string sError;
        EXPECT_FALSE(ReadJson(c.text, v, sError)) << c.text;
        EXPECT_EQ(sError, c.error) << c.text;
    }
    // Only the message fragment is checked for 100 nested arrays, so neither the nesting limit nor
    // the reported position is fixed here.
    std::string deep(100, '[');
    deep += std::string(100, ']');
    TJsonValue v;
    std::string sError;
    EXPECT_FALSE(ReadJson(deep, v, sError));
    EXPECT_NE(sError.find("nested too deeply"), std::string::npos);
}

// Random documents: what is written reads back as the same document, compact or indented.
TEST(Json, RandomDocumentsReadBackEqual)
{
    // A fixed seed makes the 300 documents the same on every run, so a failure can be reproduced.
    std::mt19937 rng(23);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    std::function<TJsonValue(int)> make = [&](int nDepth) -> TJsonValue {
        // Below depth 4 all six kinds can be picked. Deeper down, pick(4) allows only the scalar
        // kinds 0 to 3, which ends the recursion.
        switch (nDepth > 3 ? pick(4) : pick(6)) {
        case 0: return pick(2) == 0;
        case 1: {
            // Two 32-bit draws fill all 64 bits, so any finite double can occur, subnormals
            // included. NaN and infinities, which JSON cannot hold, are replaced by -0.0.
            std::uint64_t bits = (std::uint64_t(rng()) << 32) | rng();
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return std::isfinite(d) ? d : -0.0;
        }
        case 2: {
            std::string s;
            for (int i = pick(12); i > 0; --i)
                s += static_cast<char>(1 + pick(127));
            s += pick(2) ? "\xE2\x82\xAC" : "";
            return s;
        }
        case 3: return nullptr;
        case 4: {
            TJsonArray a;
            for (int i = pick(5); i > 0; --i)
                a.push_back(make(nDepth + 1));
            return a;
        }
        default: {
            TJsonValue o = TJsonValue::Object();
            for (int i = pick(5); i > 0; --i)
                o.Set("k" + std::to_string(pick(100)), make(nDepth + 1));
            return o;
        }
        }
    };
    for (int i = 0; i < 300; ++i) {
        const TJsonValue v = make(0);
        for (bool bIndented : {false, true}) {
            const std::string s = WriteJson(v, bIndented);
            // The value must read back equal, and writing it again must give identical text, so
            // output depends only on the value.
            EXPECT_EQ(Read(s), v) << s;
            EXPECT_EQ(WriteJson(Read(s), bIndented), s);
        }
    }
}

} // namespace
} // namespace ff
