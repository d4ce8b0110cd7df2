// How native sources read the sheet through names bound once: the bound reads against the
// variable lookup, and bindings that follow fields added, removed, renamed and reordered.
#include "../common/ScriptLogRecorder.h"
#include "ModelTestUtil.h"
#include "model/sources/SourceNames.h"

#include <gtest/gtest.h>

namespace ff {
namespace {

TCSObject* AddField(TCharacterSheet& sh, const std::string& sName, const std::string& sText,
                    const std::string& sSource = "")
{
    auto o = std::make_unique<TCSEdit>();
    o->FFieldName = sName;
    o->FText = sText;
    if (!sSource.empty()) o->SetFieldSource(sSource);
    TCSObject* p = o.get();
    sh.Pages[0]->Objects.push_back(std::move(o));
    return p;
}

std::string Show(const TToken& t)
{
    return (t.DataType == dtNumber ? "n:" : t.DataType == dtBool ? "b:" : "t:") + t.AsText();
}

TEST(SourceNamesTest, BoundReadsGiveWhatTheLookupGives)
{
    const char* const texts[] = {"14", "007", "0", "-3", "12.5", "$1F", "0x10", "",
                                 "abc", "123456789", "1234567890", "99999999999", " 5"};
    const char* const sources[] = {"F", "F.text", "F.value", "f.VALUE", "F.other", "F.",
                                   "F + 1", "F.value * 2", "F > 5", "round((F - 10) / 2 - 0.5)"};
    for (bool bNumeric : {false, true})
        for (const char* sText : texts) {
            TCharacterSheet sh;
            AddField(sh, "F", sText)->FisNumeric = bNumeric;
            sh.FieldNamesChanged();
            for (const char* sSource : sources) {
                TKELDExpression looked, bound;
                looked.GetVariable = bound.GetVariable =
                    TECGetSetVariable::Bind<&TCharacterSheet::GetExpressionVar>(&sh);
                bound.NameBinder = &sh.NameBinder();
                looked.SetExpression(sSource);
                bound.SetExpression(sSource);
                const bool bLooked = looked.Execute();
                for (int i = 0; i < 2; ++i) {
                    ASSERT_EQ(bound.Execute(), bLooked) << sSource << " of '" << sText << "'";
                    EXPECT_EQ(bound.ErrorMsg, looked.ErrorMsg) << sSource;
                    if (bLooked) {
                        EXPECT_EQ(Show(bound.Answer), Show(looked.Answer))
                            << sSource << " of '" << sText << "' numeric " << bNumeric;
                    }
                }
            }
        }
}

TEST(SourceNamesTest, UpdateFollowsFieldsAddedRemovedRenamedAndReordered)
{
    test::ScriptLogRecorder log;
    TCharacterSheet sh;
    TCSObject* a = AddField(sh, "A", "5");
    TCSObject* r = AddField(sh, "R", "", "A + 1");
    sh.FieldNamesChanged();
    sh.UpdateFields();
    EXPECT_EQ(r->FText, "6");

    // Renamed in place, as the documented contract asks.
    a->FFieldName = "B";
    sh.FieldNamesChanged();
    sh.UpdateFields();
    EXPECT_EQ(r->FText, "6");
    EXPECT_TRUE(log.Contains("Native Expression Error: R"));

    // Put on the page directly, with nothing said: the update notices.
    TCSObject* a2 = AddField(sh, "A", "10");
    sh.UpdateFields();
    EXPECT_EQ(r->FText, "11");

    // A second field of the same name below it on the page changes nothing; swapped in place
    // (and said so), the other one is read.
    auto& objs = sh.Pages[0]->Objects;
    TCSObject* a3 = AddField(sh, "a", "20");
    sh.UpdateFields();
    EXPECT_EQ(r->FText, "21") << "the topmost object comes first";
    ASSERT_EQ(objs.back().get(), a3);
    std::swap(objs[objs.size() - 1], objs[objs.size() - 3]);
    sh.FieldNamesChanged();
    sh.UpdateFields();
    EXPECT_EQ(r->FText, "11");

    // Taken off the page directly and destroyed: no read of the freed object (the sanitizer
    // build checks), the next field of that name is read.
    for (auto it = objs.begin(); it != objs.end(); ++it)
        if (it->get() == a2) {
            objs.erase(it);
            break;
        }
    sh.UpdateFields();
    EXPECT_EQ(r->FText, "21");
}

} // namespace
} // namespace ff
