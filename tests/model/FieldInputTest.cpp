// The input rules the viewer's editors and `fill --set` share: whole numbers in numeric fields
// (what the field update computes with), fixed lists, and text the character file can hold.
#include "ModelTestUtil.h"
#include "model/FieldInput.h"
#include "model/files/UnstorableText.h"

#include <gtest/gtest.h>

namespace ff {
namespace {

TEST(FieldInput, WholeNumbersAreWhatTheFieldUpdateCountsAsNumbers)
{
    struct Case
    {
        const char* Text;
        bool bWhole;
    };
    // Whole means an optional sign and ASCII decimal digits, spaces only around them, inside the
    // 32-bit range: 2147483648 is one past the largest and fails while -2147483648 passes;
    // decimals, exponents, commas and hex forms all fail.
    const Case cases[] = {
        {"12", true},          {"-7", true},           {"+3", true},
        {"  42 ", true},       {"2147483647", true},   {"-2147483648", true},
        {"2147483648", false}, {"13.5", false},        {"1e3", false},
        {"1,5", false},        {"$1F", false},         {"0x10", false},
        {"-", false},          {"", false},            {"12 3", false},
        {"\u0661\u0662", false}, // Arabic-Indic digits are not what the update reads
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsWholeNumberText(c.Text), c.bWhole) << c.Text;
}

TEST(FieldInput, RefusalsNameTheFieldAndTheReason)
{
    TCharacterSheet sh;
    sh.SetList("Classes", "Bard\r\nCleric\r\nFighter\r\n");
    // Str is numeric, Class is bound to the fixed list, and the unnamed field to the same list
    // left open.
    auto* str = test::AddObject<TCSEdit>(*sh.Pages[0], "Str", 0, 0, 1, 0.3);
    str->FisNumeric = true;
    auto* cls = test::AddObject<TCSEdit>(*sh.Pages[0], "Class", 0, 1, 1, 1.3);
    cls->FList = "Classes";
    cls->FListStyle = CS_LISTSTYLE_FIXED;
    auto* align = test::AddObject<TCSEdit>(*sh.Pages[0], "", 0, 2, 1, 2.3);
    align->FList = "Classes";
    align->FListStyle = CS_LISTSTYLE_OPEN;

    // Each refusal begins with the field name and an acceptance is the empty string;
    // FieldInputValue trims spaces for the numeric field only, leaving list text as typed.
    EXPECT_EQ(FieldInputRefusal(sh, *str, "13.5"), "Str accepts whole numbers only");
    EXPECT_EQ(FieldInputRefusal(sh, *str, "1e3"), "Str accepts whole numbers only");
    EXPECT_EQ(FieldInputRefusal(sh, *str, "-4"), "");
    EXPECT_EQ(FieldInputRefusal(sh, *str, " "), ""); // clearing is no wrong number
    EXPECT_EQ(FieldInputValue(*str, " 12 "), "12");    // as the field update reads it
    EXPECT_EQ(FieldInputValue(*cls, " Bard "), " Bard ");
    // A fixed list refuses text not among its CRLF-separated entries but takes an empty value.
    EXPECT_EQ(FieldInputRefusal(sh, *cls, "Necromancer"),
              "Class accepts only the entries of its list \"Classes\"");
    EXPECT_EQ(FieldInputRefusal(sh, *cls, "Cleric"), "");
    EXPECT_EQ(FieldInputRefusal(sh, *cls, ""), "");
    EXPECT_EQ(FieldInputRefusal(sh, *align, "Necromancer"), ""); // an open list takes any text
    // The storage check names the first character Windows-1252 cannot hold, with its code point;
    // Æ, Þ and ó can be held, so the open-list field takes that name.
    EXPECT_EQ(FieldInputRefusal(sh, *cls, "\u0414\u043C\u0438\u0442\u0440\u0438\u0439"),
              "\"\u0414\" (U+0414) cannot be stored: character files hold Western European "
              "(Windows-1252) text only");
    EXPECT_EQ(FieldInputRefusal(sh, *align, "\u00C6gir \u00DE\u00F3rsson"), "");
}

TEST(FieldInput, UnstorableTextIsFoundWhereverItIs)
{
    TCharacterSheet sh;
    sh.SetList("Names", "Ann\r\n\u674E\u5C0F\u9F8D\r\n");
    auto* name = test::AddObject<TCSEdit>(*sh.Pages[0], "Name", 0, 0, 1, 0.3);
    name->FText = "\u00C6gir \u00DE\u00F3rsson \u0414\u043C\u0438\u0442\u0440\u0438\u0439";
    test::AddObject<TCSEdit>(*sh.Pages[0], "Fine", 0, 1, 1, 1.3)->FText = "caf\u00E9 \u20AC5";
    size_t nTotal = 0;
    // Lists are scanned as well as field texts, and here the list is found first; nTotal counts
    // every find while only nMax are returned. Each find keeps its first unstorable character, so
    // Name is reported at U+0414 though it starts with storable letters, and Fine adds nothing
    // since é and € fit. FindLossyText describes the finds in the same order, quoting the whole
    // text.
    const auto found = FindUnstorableText(sh, 1, &nTotal);
    EXPECT_EQ(nTotal, 2u);
    ASSERT_EQ(found.size(), 1u); // at most nMax listed
    EXPECT_EQ(found[0].Where, "list \"Names\"");
    EXPECT_EQ(found[0].Char, U'\u674E');
    const auto all = FindUnstorableText(sh, 5);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].Object, name);
    EXPECT_EQ(all[1].Char, U'\u0414');
    EXPECT_EQ(FindLossyText(sh, 5)[1],
              "edit field \"Name\" on page 1, text: \"\u00C6gir \u00DE\u00F3rsson "
              "\u0414\u043C\u0438\u0442\u0440\u0438\u0439\"");
}

} // namespace
} // namespace ff
