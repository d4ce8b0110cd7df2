// What scripts see: TCSObject fields, properties and methods on the sheet's own objects, objects
// made by scripts, images, the settings, TCSDrawParams, the dice and list functions.
#include "QtScriptTestUtil.h"
#include "expression/Dice.h"
#include "expression/KELDExpression.h"
#include "model/ClassCSCheckbox.h"
#include "persistence/ClassCSDataStore.h"

namespace ff {
namespace {

using test::QtScriptTest;

// Fixture whose Code helper runs a script once and reduces the outcome to one string, so each
// check compares a single line of script output.
class QtScriptInterfaceTest : public QtScriptTest
{
protected:
    // Runs code as one operation and returns the last DebugMsg line, or the error text.
    std::string Code(const std::string& sCode)
    {
        // Clearing first keeps both the error search and the last line limited to this run; lines
        // from an earlier Code call would otherwise be reported again.
        log.Lines.clear();
        sheet.RunCode(sCode);
        // The runtime-error marker is checked before the last line is returned, so a failing run
        // comes back prefixed with "error:", which tests match with substr(0, 6).
        if (log.Contains("JavaScript Runtime Error")) return "error: " + log.Lines.back();
        // A run that logs nothing gives "<nothing>" rather than an empty string.
        return log.Lines.empty() ? std::string("<nothing>") : log.Lines.back();
    }
};

TEST_F(QtScriptInterfaceTest, FieldsAndPropertiesReachTheSheetsOwnObject)
{
    // No type is given, so Add makes the default CS_EDIT, which the script reads back as TypeID 3.
    TCSObject* f = Add("Field", "", "12.5");
    EXPECT_EQ(Code("DebugMsg(Field.Text + '|' + Field.FText + '|' + Field.Value + '|' + Field.TypeID "
                   "+ '|' + Field.FTypeID + '|' + Field.FontName + '|' + Field.isNumeric)"),
              "12.5|12.5|12.5|3|3|Verdana|false");
    // Both plain and F-prefixed names write the same object, and a number 1 given to isNumeric is
    // stored as true.
    Code("Field.Text = 'x'; Field.FontSize = 14; Field.FFontBold = true; Field.isNumeric = 1; "
         "Field.LineColor = 255; Field.ScriptError = true");
    EXPECT_EQ(f->FText, "x");
    EXPECT_EQ(f->FFontSize, 14);
    EXPECT_TRUE(f->FFontBold);
    EXPECT_TRUE(f->FisNumeric);
    EXPECT_EQ(f->FLineColor, 255u);
    EXPECT_TRUE(f->ScriptError);
    // Assigning a number to Value stores its text form in FText.
    Code("Field.Value = 7");
    EXPECT_EQ(f->FText, "7");
    // A non-numeric FontSize raises a runtime error instead of being stored.
    EXPECT_EQ(Code("Field.FontSize = 'big'").substr(0, 6), "error:");
}

TEST_F(QtScriptInterfaceTest, FieldSourceRecompilesAndFFieldSourceDoesNot)
{
    TCSObject* t = Add("T", "5");
    // Setting FFieldSource stores the text only, so the compiled expression still reads 5.
    Code("T.FFieldSource = '1 + 1'");
    EXPECT_EQ(t->FFieldSource, "1 + 1");
    EXPECT_EQ(t->Expression->Expression(), "5");
    // FieldSource recompiles, and the next UpdateFields evaluates 1 + 1 into the field's text.
    Code("T.FieldSource = '1 + 1'");
    EXPECT_EQ(t->Expression->Expression(), "1 + 1");
    sheet.UpdateFields();
    EXPECT_EQ(t->FText, "2");
}

TEST_F(QtScriptInterfaceTest, RenamedFieldIsFoundUnderItsNewName)
{
    TCSObject* o = Add("Old", "", "1");
    EXPECT_EQ(sheet.GetField("Old"), o);
    // Renaming from a script updates the sheet's name lookup, so the old name finds nothing
    // afterwards.
    Code("Old.FieldName = 'Renamed'");
    EXPECT_EQ(sheet.GetField("Renamed"), o);
    EXPECT_EQ(sheet.GetField("Old"), nullptr);
    EXPECT_EQ(Code("DebugMsg(Renamed.Text)"), "1");
}

TEST_F(QtScriptInterfaceTest, CheckedAndLatinNames)
{
    // A checkbox stores its Checked state as text, with "1" for true.
    TCSObject* c = Add("Staerke", "", "", CS_CHECKBOX);
    // This field's name has non-ASCII letters, and the script below reaches it as a bare
    // identifier.
    Add("St\xC3\xA4rke", "", "18");
    Code("Staerke.Checked = true");
    EXPECT_EQ(c->FText, "1");
    EXPECT_EQ(Code("DebugMsg(Staerke.Checked + ' ' + Staerke.GetChecked() + ' ' + St\xC3\xA4rke.Value)"),
              "true true 18");
}

TEST_F(QtScriptInterfaceTest, SettingsAreAssignableButDpiStaysPositive)
{
    // Both settings are globals shared by all tests, so they are saved here and restored at the
    // end.
    const int nDpi = CS_DPI;
    const TColor cSel = CSSelectedHandleColor;
    EXPECT_EQ(Code("CS_DPI = 120; CSSelectedHandleColor = 255; DebugMsg(CS_DPI)"), "120");
    EXPECT_EQ(CS_DPI, 120);
    EXPECT_EQ(CSSelectedHandleColor, 255u);
    // Zero and negative values are refused with an error and leave the previous 120 in place.
    std::string s = Code("CS_DPI = 0");
    EXPECT_NE(s.find("CS_DPI must be a positive number"), std::string::npos) << s;
    EXPECT_EQ(CS_DPI, 120);
    Code("CS_DPI = -5");
    EXPECT_EQ(CS_DPI, 120);
    // Assigning 7 to CS_BOX does not take, and it still reads 1 alongside the other fixed names.
    EXPECT_EQ(Code("CS_BOX = 7; DebugMsg(CS_BOX + ' ' + CS_BASE_FONT + ' ' + CS_IMAGE_PROMPT)"),
              "1 Verdana Click to select image");
    CS_DPI = nDpi;
    CSSelectedHandleColor = cSel;
}

TEST_F(QtScriptInterfaceTest, DiceFunctions)
{
    // Each expected roll holds only for this seed, so the seed is reset before every dice check.
    RandSeed = 12345;
    EXPECT_EQ(Code("DebugMsg(RollDice(3, 6, 2))"), "8");
    RandSeed = 12345;
    EXPECT_EQ(Code("DebugMsg(d6() + ',' + EvalDice('2d6-1'))"), "3,2") << "3, then 2 + 1 - 1";
    RandSeed = 42;
    EXPECT_EQ(Code("DebugMsg(RollDiceOpen(2, 6, 1, true))"), "11");
    // With 100 sides, 96 counts as an open result and 95 does not.
    EXPECT_EQ(Code("DebugMsg(isOpenResult(96, 100) + ' ' + isOpenResult(95, 100))"), "true false");
    // ParseDiceExpression writes count and sides into the value fields of the objects it is given,
    // so '3d8' yields 3 and 8.
    EXPECT_EQ(Code("var c = {value: 0}, s = {value: 0};"
                   "DebugMsg(ParseDiceExpression('3d8', c, s) + ' ' + c.value + ' ' + s.value)"),
              "true 3 8");
    // An unparsable expression returns false and leaves both value fields as they were.
    EXPECT_EQ(Code("var c = {value: 9}, s = {value: 9};"
                   "DebugMsg(ParseDiceExpression('2x6', c, s) + ' ' + c.value + ' ' + s.value)"),
              "false 9 9");
    // Calling it with only two arguments fails the 3-to-4 argument check.
    std::string s = Code("RollDiceOpen(1, 6)");
    EXPECT_NE(s.find("RollDiceOpen expects 3 to 4 arguments"), std::string::npos) << s;
    // With two modifiers, the error shows the sides being read as '6-2' and rejected.
    s = Code("EvalDice('1d6-2+1')");
    EXPECT_NE(s.find("'6-2' is not a valid integer value"), std::string::npos) << s;
    s = Code("RollDice('x', 6, 0)");
    EXPECT_NE(s.find("'x' is not a valid integer value"), std::string::npos) << s;
}

TEST_F(QtScriptInterfaceTest, ObjectsMadeByScriptsBelongToNoPage)
{
    TCSObject* a = Add("A", "", "alpha");
    TCSObject* b = Add("B", "", "beta");
    // Objects made by scripts must not enter any page, and the count is compared after the Create
    // and Clone calls.
    const size_t nObjects = sheet.AllObjects().size();
    // A created object has TypeID 0, takes points, and does not expose BoundBox.
    EXPECT_EQ(Code("var o = TCSObject.Create(); o.Text = 'hi'; o.AddPoint(1, 2); "
                   "DebugMsg(o.TypeID + o.Text + o.BoundBox)"),
              "0hiundefined");
    // A clone is a separate copy: changing its text leaves A unchanged, and it keeps A's TypeID.
    EXPECT_EQ(Code("var c = A.Clone(); c.Text = 'changed'; "
                   "DebugMsg(A.Text + '/' + c.Text + '/' + c.TypeID + '/' + (c instanceof TCSObject))"),
              "alpha/changed/3/true");
    EXPECT_EQ(sheet.AllObjects().size(), nObjects);
    // CopyTo writes A's text into the sheet's own B.
    Code("A.CopyTo(B)");
    EXPECT_EQ(b->FText, "alpha");
    // Copy gives independent draw parameters, and DesignMode starts false.
    EXPECT_EQ(Code("var p = TCSDrawParams.Create(); p.Scale = 2; var q = p.Copy(); q.Scale = 3;"
                   "DebugMsg(p.Scale + ',' + q.Scale + ',' + q.DesignMode)"),
              "2,3,false");
    // Drawing is refused because the test has no drawing device.
    EXPECT_NE(Code("A.Draw(0, TCSDrawParams.Create())").find("no drawing device"), std::string::npos);
    (void)a;
}

TEST_F(QtScriptInterfaceTest, MethodsCallTheObjectOperations)
{
    // The four points form the unit square from (1,1) to (2,2).
    TCSObject* e = Add("E", "", "3");
    e->AddPoint(1, 1);
    e->AddPoint(1, 2);
    e->AddPoint(2, 2);
    e->AddPoint(2, 1);
    // After moving 0.5 right, the first point sits at (1.5, 1), so SelectNode returns index 0, and
    // (2, 1.5) lies inside the shifted square.
    EXPECT_EQ(Code("E.Move(0.5, 0); DebugMsg(E.SelectNode(1.5, 1, 0.01) + ' ' + E.ClickedOn(2, 1.5, 0.01)"
                   " + ' ' + E.isEditable() + ' ' + E.GetValue() + ' ' + E.SelectedHandleColor())"),
              "0 true true 3 " + std::to_string(CSSelectedHandleColor));
    EXPECT_DOUBLE_EQ(e->Points[0].X, 1.5);
    // SetValue stores 4.5 as the text "4.5".
    Code("E.SetPoint(0, 9, 9); E.SetValue(4.5)");
    EXPECT_DOUBLE_EQ(e->Points[0].X, 9);
    EXPECT_EQ(e->FText, "4.5");
}

TEST_F(QtScriptInterfaceTest, ImagesAreCopiedNotShared)
{
    TCSObject* a = Add("A", "", "", CS_IMAGE);
    TCSObject* b = Add("B", "", "", CS_IMAGE);
    a->Image = std::make_unique<TMemoryStream>(std::string("\x89PNG-bytes", 10));
    // Assigning one image to another copies the bytes into a separate stream, as the next checks
    // confirm.
    Code("B.Image = A.Image");
    ASSERT_TRUE(b->Image);
    EXPECT_EQ(b->Image->Bytes(), a->Image->Bytes());
    EXPECT_NE(b->Image.get(), a->Image.get());
    // byteLength reports the 10 stored bytes, and a freshly created object has no image.
    EXPECT_EQ(Code("DebugMsg(A.Image.byteLength + ' ' + (TCSObject.Create().Image === null))"),
              "10 true");
    Code("A.Image = null");
    EXPECT_FALSE(a->Image);
    // A string is refused with an error, and B keeps its image.
    EXPECT_NE(Code("B.Image = 'text'").find("Image takes"), std::string::npos);
    EXPECT_TRUE(b->Image);
    Code("B.ClearImage()");
    EXPECT_FALSE(b->Image);
}

TEST_F(QtScriptInterfaceTest, ListAndDataStoreFunctions)
{
    // List items are stored one per line, each ending in CRLF.
    sheet.SetList("Classes", "Fighter\r\nMage\r\n");
    // 'FIGHTER' is treated as a duplicate of Fighter despite its case, so only Rogue is appended.
    Code("AddToList('Classes', 'FIGHTER'); AddToList('Classes', 'Rogue')");
    EXPECT_EQ(sheet.GetList("Classes"), "Fighter\r\nMage\r\nRogue\r\n");
    Code("SetList('New', 'a\\r\\nb')");
    EXPECT_EQ(sheet.FindList("New") >= 0, true);
    // Loading from a store that does not exist still creates the list, left empty.
    Code("LoadList('NoStore', 'Name')");
    EXPECT_GE(sheet.FindList("NoStore"), 0);
    EXPECT_EQ(sheet.GetList("NoStore"), "");
    const size_t nStores = sheet.DataStores.size();
    // Combining from a missing source adds no data store.
    Code("CombineDataStore('Target', 'NoSource')");
    EXPECT_EQ(sheet.DataStores.size(), nStores);
    // Lookup in a missing store returns an empty string rather than an error.
    EXPECT_EQ(Code("DebugMsg('[' + Lookup('none', 'k', 'c') + ']')"), "[]");
}

} // namespace
} // namespace ff
