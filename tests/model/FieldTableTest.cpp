// The field and kind tables: every stored member travels through a file, CopyTo carries
// exactly the copied ones, the undo snapshot all of them, and scripts' field and property
// access by name keeps the accessors' rules.
#include "ModelTestUtil.h"

#include "support/streams/ByteStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <type_traits>
#include <variant>

namespace ff {
namespace {

// A value unlike any default for each member a row names.
void SetDistinct(TCSObject& o, const TObjectField& f, int n)
{
    switch (f.Type) {
    case TFieldType::Integer:
        ASSERT_TRUE(WriteObjectField(o, f, std::int32_t{100 + n}));
        break;
    case TFieldType::Color:
        ASSERT_TRUE(WriteObjectField(o, f, TColor(0x010203u * static_cast<TColor>(n + 1))));
        break;
    case TFieldType::Boolean:
        ASSERT_TRUE(WriteObjectField(o, f, !std::get<bool>(ReadObjectField(o, f))));
        break;
    case TFieldType::Double:
        ASSERT_TRUE(WriteObjectField(o, f, 0.25 + n));
        break;
    case TFieldType::String:
        ASSERT_TRUE(WriteObjectField(o, f, std::string("v") + f.Field));
        break;
    case TFieldType::Image:
        o.Image = std::make_unique<TMemoryStream>(std::string("GIF89a\0img", 10));
        break;
    case TFieldType::Points:
        o.Points = {{1.5, 2.25}, {-3, 4e6}, {0.125, 7}};
        break;
    }
}

std::string MemberText(const TCSObject& o, const TObjectField& f)
{
    return test::MemberText(o, f.Member);
}

// A source that compiles, so that the table's writer of FFieldSource shows in the engine.
void SetEveryMember(TCSObject& o)
{
    int n = 0;
    for (const TObjectField& f : kObjectFields)
        if (f.Field && std::string_view(f.Field) != "FTypeID") SetDistinct(o, f, n++);
    o.FFieldSource = "1 + 2";
}

TEST(FieldTable, EveryRecordMemberRoundTripsThroughAFileAndNothingElseDoes)
{
    for (const TObjectKind& k : ObjectKinds()) {
        SCOPED_TRACE(k.ClassName);
        TCharacterSheet sheet;
        auto o = k.Create();
        SetEveryMember(*o);
        const auto original = NewCSObject(k.TypeID);
        SetEveryMember(*original);
        sheet.Pages[0]->Objects.push_back(std::move(o));

        TMemoryStream ms;
        ASSERT_TRUE(sheet.SaveToStream(ms));
        ms.SetPosition(0);
        TCharacterSheet loaded;
        std::string sError;
        ASSERT_TRUE(loaded.LoadFromStream(ms, &sError)) << sError;
        ASSERT_EQ(loaded.Pages[0]->Objects.size(), 1u);
        const TCSObject& back = *loaded.Pages[0]->Objects[0];
        const auto fresh = NewCSObject(k.TypeID);
        EXPECT_EQ(back.FTypeID, k.TypeID); // stored in the page record
        for (const TObjectField& f : kObjectFields) {
            if (!f.Field) continue;
            SCOPED_TRACE(f.Field);
            if (f.Flags & ofRecord)
                EXPECT_EQ(MemberText(back, f), MemberText(*original, f));
            else
                EXPECT_EQ(MemberText(back, f), MemberText(*fresh, f));
        }
        EXPECT_TRUE(back.Expression->Compiled()); // the source compiles when read
    }
}

TEST(FieldTable, CopyToCarriesTheCopiedMembersAndTheSnapshotAllOfThem)
{
    TCharacterSheet sheet;
    auto* src = test::AddObject<TCSEdit>(*sheet.Pages[0], "Str", 1, 1, 2, 2);
    SetEveryMember(*src);
    src->SetFieldSource("1 + 2");
    auto dst = NewCSObject(CS_EDIT);
    const auto fresh = NewCSObject(CS_EDIT);
    src->CopyTo(*dst);
    for (const TObjectField& f : kObjectFields) {
        if (!f.Field) continue;
        SCOPED_TRACE(f.Field);
        EXPECT_EQ(MemberText(*dst, f),
                  (f.Flags & ofCopied) ? MemberText(*src, f) : MemberText(*fresh, f));
    }
    EXPECT_NE(dst->Image.get(), src->Image.get()); // deep copy
    EXPECT_TRUE(dst->Expression->Compiled());      // the copy compiled its own source

    sheet.Modify();
    src->FText = "changed";
    src->FLocked = !src->FLocked;
    sheet.Undo();
    EXPECT_EQ(test::DumpPages(sheet).find("changed"), std::string::npos);
    const TCSObject& restored = *sheet.Pages[0]->Objects[0];
    auto expected = NewCSObject(CS_EDIT);
    SetEveryMember(*expected);
    for (const TObjectField& f : kObjectFields) {
        if (!f.Field) continue;
        SCOPED_TRACE(f.Field);
        EXPECT_EQ(MemberText(restored, f), MemberText(*expected, f));
    }
}

TEST(FieldTable, ScriptsReachFieldsAndPropertiesByName)
{
    for (const TObjectField& f : kObjectFields) {
        if (!f.Field) {
            EXPECT_TRUE(f.Get && f.Set) << f.Property; // a property of accessors only
        }
    }

    auto o = NewCSObject(CS_CHECKBOX);
    // Names as scripts spell them; the F-less property and the member are different rows'
    // views of one member.
    const TObjectField* text = FindObjectProperty("Text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text, FindObjectField("FText"));
    EXPECT_EQ(FindObjectProperty("text"), nullptr); // exact names
    EXPECT_EQ(FindObjectProperty("Image"), nullptr);
    EXPECT_NE(FindObjectField("Image"), nullptr);
    EXPECT_EQ(FindObjectField("Value"), nullptr);

    // The property FieldSource compiles; the field FFieldSource is a plain assignment.
    const TObjectField* src = FindObjectProperty("FieldSource");
    ASSERT_TRUE(WriteObjectProperty(*o, *src, std::string("1 + 1")));
    EXPECT_EQ(o->Expression->Expression(), "1 + 1");
    ASSERT_TRUE(WriteObjectField(*o, *src, std::string("2 + 2")));
    EXPECT_EQ(o->FFieldSource, "2 + 2");
    EXPECT_EQ(o->Expression->Expression(), "1 + 1");

    // Checked and Value go through their accessors.
    const TObjectField* checked = FindObjectProperty("Checked");
    ASSERT_TRUE(WriteObjectProperty(*o, *checked, true));
    EXPECT_EQ(o->FText, "1");
    EXPECT_EQ(std::get<bool>(ReadObjectProperty(*o, *checked)), true);
    const TObjectField* value = FindObjectProperty("Value");
    ASSERT_TRUE(WriteObjectProperty(*o, *value, 2.5));
    EXPECT_EQ(std::get<double>(ReadObjectProperty(*o, *value)), 2.5);

    // Numbers convert to the member's type, saturating; texts do not become numbers.
    const TObjectField* align = FindObjectProperty("TextAlign");
    EXPECT_TRUE(WriteObjectProperty(*o, *align, 1e12));
    EXPECT_EQ(o->FTextAlign, 2147483647);
    EXPECT_TRUE(WriteObjectProperty(*o, *align, std::nan("")));
    EXPECT_EQ(o->FTextAlign, 0);
    EXPECT_FALSE(WriteObjectProperty(*o, *align, std::string("2")));
    EXPECT_FALSE(WriteObjectField(*o, *FindObjectField("Points"), 1.0));
}

TEST(FieldTable, KindsAreIndexedByTypeIDAndMadeByTheirTools)
{
    std::set<std::string> classes;
    for (const TObjectKind& k : ObjectKinds()) {
        SCOPED_TRACE(k.ClassName);
        auto o = k.Create();
        EXPECT_EQ(o->FTypeID, k.TypeID);
        EXPECT_EQ(FindObjectKind(k.TypeID), &k);
        classes.insert(k.ClassName);
        if (k.Tool != dtSelect) {
            TCharacterSheet sheet;
            sheet.NewActiveDrawingObject(k.Tool);
            ASSERT_NE(sheet.ActiveDrawingObject, nullptr);
            EXPECT_EQ(sheet.ActiveDrawingObject->FTypeID, k.TypeID);
        }
    }
    EXPECT_EQ(classes.size(), 9u);
    EXPECT_EQ(FindObjectKind(9), nullptr);
    EXPECT_EQ(FindObjectKindOfTool(dtAreaSelect), nullptr);
    EXPECT_EQ(FindObjectKindOfTool(dtSelect), nullptr);
}

} // namespace
} // namespace ff

namespace ff {
namespace {

// The field index belongs to its sheet: objects made or dropped elsewhere (another sheet,
// clones, snapshots) leave it alone, while changes to its own pages show, even those made by
// pushing into a page's list directly.
TEST(SheetFieldIndex, EachSheetNoticesItsOwnChanges)
{
    TCharacterSheet a, b;
    test::AddObject<TCSEdit>(*a.Pages[0], "HP", 1, 1, 2, 2);
    ASSERT_NE(a.GetField("hp"), nullptr);

    test::AddObject<TCSEdit>(*b.Pages[0], "HP", 1, 1, 2, 2);
    b.Modify();
    b.Pages[0]->Objects.clear();
    b.Undo();
    auto loose = a.GetField("HP")->Clone();
    EXPECT_EQ(a.GetField("HP"), a.Pages[0]->Objects[0].get());
    EXPECT_NE(b.GetField("HP"), a.GetField("HP"));

    auto* str = test::AddObject<TCSEdit>(*a.Pages[0], "Str", 3, 1, 4, 2);
    EXPECT_EQ(a.GetField("STR"), str);
    a.NewPage();
    auto* dex = test::AddObject<TCSEdit>(*a.Pages[1], "Dex", 3, 1, 4, 2);
    EXPECT_EQ(a.GetField("Dex"), dex);
    a.Pages[0]->Clear();
    EXPECT_EQ(a.GetField("HP"), nullptr);
    EXPECT_EQ(a.GetField("Str"), nullptr);

    dex->FFieldName = "Dexterity";
    a.FieldNamesChanged();
    EXPECT_EQ(a.GetField("dexterity"), dex);
    EXPECT_EQ(a.GetField("Dex"), nullptr);
}

} // namespace
} // namespace ff
