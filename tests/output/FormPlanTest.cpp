// The plan of a fillable PDF, without Qt: which objects become which fields, their unique
// names, flags, choices and values, the calculation order, what only Folioforge computes, and
// the grouping the translated sources keep.
#include "expression/ExpressionJs.h"
#include "expression/KELDExpression.h"
#include "model/ModelTestUtil.h"
#include "output/form/FormPlan.h"

#include <gtest/gtest.h>

#include <limits>

namespace ff::test {
namespace {

template <class T>
T& Put(TCharacterSheet& sh, int nPage, const std::string& sName, const std::string& sText,
       const std::string& sSource = "")
{
    auto o = std::make_unique<T>();
    o->FFieldName = sName;
    o->FText = sText;
    o->SetFieldSource(sSource);
    o->Points = {{1, 1}, {1, 1.5}, {3, 1.5}, {3, 1}};
    T& r = *o;
    // Appended on top: AllObjects visits the last one first.
    sh.Pages[static_cast<size_t>(nPage)]->Objects.push_back(std::move(o));
    sh.FieldNamesChanged();
    return r;
}

const TFormField* Find(const TFormPlan& p, const std::string& sName)
{
    for (const TFormField& f : p.Fields)
        if (f.Name == sName) return &f;
    return nullptr;
}

TEST(FormPlanTest, FieldsOfEveryKindWithFlagsChoicesAndValues)
{
    TCharacterSheet sh;
    // The empty line in the list gives no choice, so Open's options are Red, Green and Blue.
    sh.SetList("Colours", "Red\r\nGreen\r\n\r\nBlue\r\n");
    Put<TCSEdit>(sh, 0, "Plain", "x").FTextAlign = CS_ALIGN_RIGHT;
    Put<TCSEdit>(sh, 0, "Memo", "a\r\nb").FSingleLine = false;
    Put<TCSEdit>(sh, 0, "Locked", "y").FReadOnly = true;
    TCSEdit& fixed = Put<TCSEdit>(sh, 0, "Fixed", "Purple");
    fixed.FList = "Colours";
    TCSEdit& open = Put<TCSEdit>(sh, 0, "Open", "Red");
    open.FList = "Colours";
    open.FListStyle = CS_LISTSTYLE_OPEN;
    // With a source the field is computed, so it becomes a read-only text field even though it
    // names a list.
    Put<TCSEdit>(sh, 0, "ListSum", "", "Plain + 1").FList = "Colours";
    Put<TCSCheckBox>(sh, 0, "Tick", "2");
    Put<TCSButton>(sh, 0, "Roll", "Roll!", "js:1");
    Put<TCSImageSelect>(sh, 0, "Face", "Click to select image");
    Put<TCSText>(sh, 0, "Caption", "static");
    Put<TCSText>(sh, 0, "Shout", "X!", "Plain + '!'");
    Put<TCSEdit>(sh, 0, "Hidden", "h").FVisible = false;
    Put<TCSBox>(sh, 0, "Frame", "");

    const TFormPlan p = PlanForm(sh, {}, TFixedFormFontMetrics());
    std::vector<std::string> names;
    for (const TFormField& f : p.Fields)
        names.push_back(f.Name);
    // Caption (static text without a source), Hidden (not visible) and Frame get no field; the
    // rest come last-added first.
    EXPECT_EQ(names, (std::vector<std::string>{"Shout", "Face", "Roll", "Tick", "ListSum", "Open",
                                               "Fixed", "Locked", "Memo", "Plain"}));
    EXPECT_EQ(Find(p, "Plain")->Kind, TFormFieldKind::Text);
    EXPECT_EQ(Find(p, "Plain")->Flags, 0);
    EXPECT_EQ(Find(p, "Plain")->Align, 2);
    EXPECT_EQ(Find(p, "Memo")->Flags, kPdfFlagMultiline);
    EXPECT_EQ(Find(p, "Locked")->Flags, kPdfFlagReadOnly);
    EXPECT_EQ(Find(p, "Fixed")->Kind, TFormFieldKind::Combo);
    EXPECT_EQ(Find(p, "Fixed")->Flags, kPdfFlagCombo);
    // A value that is not in the list stays on top of it, as in the viewer.
    EXPECT_EQ(Find(p, "Fixed")->Options,
              (std::vector<std::string>{"Purple", "Red", "Green", "Blue"}));
    EXPECT_EQ(Find(p, "Open")->Flags, kPdfFlagCombo | kPdfFlagEdit);
    EXPECT_EQ(Find(p, "Open")->Options, (std::vector<std::string>{"Red", "Green", "Blue"}));
    EXPECT_EQ(Find(p, "ListSum")->Kind, TFormFieldKind::Text);
    EXPECT_EQ(Find(p, "ListSum")->Flags, kPdfFlagReadOnly);
    EXPECT_EQ(Find(p, "Tick")->Value, "Yes");
    EXPECT_EQ(Find(p, "Tick")->Box.Right - Find(p, "Tick")->Box.Left, 0.5); // the square
    EXPECT_EQ(Find(p, "Roll")->Flags, kPdfFlagPushButton);
    EXPECT_EQ(Find(p, "Roll")->Caption, "Roll!");
    EXPECT_EQ(Find(p, "Face")->Kind, TFormFieldKind::ImageButton);
    EXPECT_EQ(Find(p, "Shout")->Flags, kPdfFlagReadOnly);
    EXPECT_TRUE(Find(p, "Shout")->Computed);

    // Computed fields in sheet order; a button's script is no computed value.
    ASSERT_EQ(p.CalculationOrder.size(), 2u);
    EXPECT_EQ(p.Fields[static_cast<size_t>(p.CalculationOrder[0])].Name, "Shout");
    EXPECT_EQ(p.Fields[static_cast<size_t>(p.CalculationOrder[1])].Name, "ListSum");
    EXPECT_FALSE(Find(p, "Shout")->CalculateJs.empty());
    EXPECT_TRUE(Find(p, "Plain")->CalculateJs.empty());
    EXPECT_EQ(ComputedOnlyMessage(p), "");
    EXPECT_NE(p.DocumentJs.find("var FF = FFRuntime("), std::string::npos);
}

TEST(FormPlanTest, NamesAreMadeUniqueAndScriptSourcesNamedOnce)
{
    TCharacterSheet sh;
    sh.NewPage();
    Put<TCSEdit>(sh, 0, "Str", "1");
    Put<TCSEdit>(sh, 0, "Str.Bonus", "2");
    Put<TCSEdit>(sh, 0, "Str_Bonus", "3");
    Put<TCSEdit>(sh, 0, "", "4");
    Put<TCSEdit>(sh, 1, "STR", "5", "js:Str.Value");
    Put<TCSEdit>(sh, 1, "str", "6", "js:2");
    Put<TCSEdit>(sh, 1, "Str#2", "7");
    Put<TCSEdit>(sh, 1, "", "8");
    sh.EventOnUpdate = "onUpdate";

    // An empty page selection plans every page, as the fields from both pages below show.
    const TFormPlan p = PlanForm(sh, {}, TFixedFormFontMetrics());
    std::vector<std::string> names;
    for (const TFormField& f : p.Fields)
        names.push_back(f.Name + "=" + f.Value);
    // An empty name becomes Edit, and Str.Bonus becomes Str_Bonus, which gets #2 because the
    // Str_Bonus visited before it holds the name. Names clash ignoring case, so str takes #3
    // because Str#2 is already used, and STR takes #4.
    EXPECT_EQ(names, (std::vector<std::string>{"Edit=4", "Str_Bonus=3", "Str_Bonus#2=2", "Str=1",
                                               "Edit#2=8", "Str#2=7", "str#3=6", "STR#4=5"}));
    // Among the script sources only str is named, and the sheet's on-update event is listed as
    // well.
    EXPECT_EQ(ComputedOnlyMessage(p), "computed only in Folioforge: str, the on-update event");

    // Only the second page: the first page's objects are still computed, but have no field.
    const TFormPlan second = PlanForm(sh, {false, true}, TFixedFormFontMetrics());
    // {false, true} selects sheet page 1 alone, and its fields land on PDF page 0.
    EXPECT_EQ(second.SheetPages, std::vector<int>{1});
    names.clear();
    for (const TFormField& f : second.Fields)
        names.push_back(f.Name + "@" + std::to_string(f.PdfPage));
    // Without page 0's fields the clashes change: str keeps its name, and STR takes #3 because
    // Str#2 is already used.
    EXPECT_EQ(names, (std::vector<std::string>{"Edit@0", "Str#2@0", "str@0", "STR#3@0"}));
}

TEST(FormPlanTest, BoxesAndSizesThatNoPdfHoldsAreLeftOut)
{
    TCharacterSheet sh;
    Put<TCSEdit>(sh, 0, "Nowhere", "").Points[2].X = std::numeric_limits<double>::quiet_NaN();
    Put<TCSEdit>(sh, 0, "Far", "").Points[2].Y = 1e300;
    Put<TCSEdit>(sh, 0, "Huge", "").FFontSize = std::numeric_limits<double>::infinity();
    Put<TCSEdit>(sh, 0, "Flat", "").Points.resize(2);
    const TFormPlan p = PlanForm(sh, {}, TFixedFormFontMetrics());
    // Nowhere, Far and Flat are left out for a NaN corner, a corner at 1e300 and only two points;
    // Huge stays.
    ASSERT_EQ(p.Fields.size(), 1u);
    EXPECT_EQ(p.Fields[0].Name, "Huge");
    // An infinite font size falls back to 10, and the drawn appearance carries no inf.
    EXPECT_EQ(p.Fields[0].FontSize, 10);
    EXPECT_EQ(p.Fields[0].Appearance.Content.find("inf"), std::string::npos);
}

// The translated sources keep the language's grouping: equal precedence from the right,
// logic tighter than comparisons, prefix operators tightest.
TEST(FormPlanTest, TranslationKeepsTheGrouping)
{
    // In "a > 1 and b < 2" the and binds first, so and(1, b) sits between the two comparisons; -2
    // ^ 2 negates before it raises.
    const struct
    {
        const char* Source;
        const char* Js;
    } cases[] = {
        {"10 - 2 - 3", "R.sub(10,R.sub(2,3))"},
        {"2 ^ 3 ^ 2", "R.pow(2,R.pow(3,2))"},
        {"a > 1 and b < 2", "R.gt(R.v(0,0),R.lt(R.and(1,R.v(1,0)),2))"},
        {"-2 ^ 2", "R.pow(R.neg(2),2)"},
        {"if(A.Value, 'it\\'s', x.other)", "R[\"if\"](R.v(0,2),\"it's\",R.v(2,3))"},
        {"max(1, 2 + 3) * 2", "R.mul(R.max(1,R.add(2,3)),2)"},
        {"lookup('W', 'Ä', 0.1)", "R.lookup(\"W\",\"\\u00C4\",0.10000000000000001)"},
        {"nobody + 1", "R.add(R.fail(),1)"},
        {"a := 1", "R.fail()"},
        {"(1, 2)", "R.fail()"},
        {"1 +", "R.fail()"},
        {"'open", "R.fail()"},
    };
    // a and A both map to 0, b to 1 and x to 2; any other name gives -1, which the translation
    // turns into R.fail() at that spot.
    const TJsFieldResolver resolve = [](std::string_view s) {
        return s == "a" || s == "A" ? 0 : s == "b" ? 1 : s == "x" ? 2 : -1;
    };
    for (const auto& c : cases) {
        TCSEdit o; // a field's engine: the built-ins and lookup
        o.SetFieldSource(c.Source);
        EXPECT_EQ(ExpressionToJs(*o.Expression, resolve), c.Js) << c.Source;
    }
}

} // namespace
} // namespace ff::test
