// The property toolbars and the field panel on their own: both directions of the toolbars with
// every attribute code, the line-thickness rows, and the tree's selection both ways.
#include "designer/ModalScript.h"
#include "designer/dialogs/FieldSourceDialog.h"
#include "designer/document/DesignerDocument.h"
#include "designer/panels/ColorSwatch.h"
#include "designer/panels/FieldTree.h"
#include "designer/panels/LineThickness.h"
#include "designer/panels/PropertyToolbars.h"
#include "model/ClassCharSheet.h"
#include "persistence/ClassCSDataStore.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace ff;

namespace {

// Builds an object of the given kind as a 1 × 0.5 rectangle whose top-left corner is (x, y), with
// points going down, right, then up. It is appended to the page, and the raw pointer returned
// stays valid while the page owns it.
TCSObject* AddObject(TCharacterSheetPage& page, int nType, const std::string& sName,
                     double x = 1, double y = 1)
{
    auto o = NewCSObject(nType);
    o->FFieldName = sName;
    o->AddPoint(x, y);
    o->AddPoint(x, y + 0.5);
    o->AddPoint(x + 1, y + 0.5);
    o->AddPoint(x + 1, y);
    page.Objects.push_back(std::move(o));
    return page.Objects.back().get();
}

// A document, a window with the toolbars, and what the document told the views.
struct ToolbarFixture : ::testing::Test
{
    TDesignerDocument doc;
    // A reference into doc, so it always follows the document's own sheet; doc must be declared
    // before it.
    TCharacterSheet& cs = doc.Sheet();
    QMainWindow win;
    int nContent = 0; // changes of the current page's objects
    // Declared after win, so the toolbars are destroyed before the window they were added to.
    std::unique_ptr<TPropertyToolbars> bars;
    TCSObject* a = nullptr;
    TCSObject* b = nullptr;
    TCSObject* c = nullptr;

    // Steps on the undo stack, the count each toolbar action is measured by.
    int Steps() { return doc.UndoStack().count(); }

    void SetUp() override
    {
        // ContentOf gives a bool, so each notice adds 0 or 1: one for each change that touched the
        // current page's objects.
        QObject::connect(&doc, &TDesignerDocument::Changed, [this](const TDocumentChange& ch) {
            nContent += ch.ContentOf(cs.GetCurrentPage());
        });
        bars = std::make_unique<TPropertyToolbars>(doc, &win);
        // AddTo places the four toolbars in the window; the initial-state test finds them in the
        // top area.
        bars->AddTo(win);
        win.resize(2400, 500); // room for every toolbar on one row: no control in an overflow
        TCharacterSheetPage& page = *cs.Pages[0];
        a = AddObject(page, CS_EDIT, "Str");
        b = AddObject(page, CS_LABEL, "Title");
        c = AddObject(page, CS_BOX, "Frame");
        // a (an edit field) and b (a label) are selected and c (a box) is not; the toolbar tests
        // check that c is left alone.
        a->FSelected = b->FSelected = true;
    }
};

} // namespace

TEST(LineThickness, RowsAndPointSizes)
{
    // Rows 0..7 stand for 1..8 points, and any row outside that range, such as -1, 8 or 100, falls
    // back to 1 point.
    const std::pair<int, int> toSize[] = {{-1, 1}, {0, 1}, {3, 4}, {7, 8}, {8, 1}, {100, 1}};
    for (auto [row, pt] : toSize)
        EXPECT_EQ(LineThicknessIndexToPtSize(row), pt) << row;
    // Back the other way: 0 and 1 point both give row 0, n points give row n - 1 up to 8, and 9 or
    // a negative size give row 0.
    const std::pair<int, int> toRow[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {8, 7}, {9, 0}, {-3, 0}};
    for (auto [pt, row] : toRow)
        EXPECT_EQ(LineThicknessPtSizeToIndex(pt), row) << pt;
}

TEST(LineThickness, RowsArePaintedAsLinesOfTheirWidth)
{
    // Row 5 stands for 6 points = 8 pixels at 96 per inch, centred 8 pixels below the top.
    for (bool bHigh : {false, true}) {
        // Filled red first, so any pixel the row leaves unpainted would show. The corners must
        // carry the row's background: white, or navy when highlighted.
        QImage img(60, 20, QImage::Format_RGB32);
        img.fill(Qt::red);
        {
            QPainter p(&img);
            PaintLineThicknessRow(p, QRect(0, 0, 60, 20), 5, bHigh);
        }
        const QRgb bg = bHigh ? qRgb(0, 0, 128) : qRgb(255, 255, 255);
        EXPECT_EQ(img.pixel(30, 19), bg);
        EXPECT_EQ(img.pixel(0, 0), bg);
        int black = 0;
        // Counts black pixels down the middle column; 7 to 9 leaves a pixel of slack either way
        // around the expected 8.
        for (int y = 0; y < 20; ++y)
            if (img.pixel(30, y) == qRgb(0, 0, 0)) ++black;
        EXPECT_GE(black, 7);
        EXPECT_LE(black, 9);
        EXPECT_EQ(img.pixel(30, 8), qRgb(0, 0, 0));
        EXPECT_EQ(img.pixel(1, 8), qRgb(0, 0, 0)); // from the left edge
        EXPECT_EQ(img.pixel(59, 8), qRgb(0, 0, 0)); // to the right edge
    }
    // One point is a thin line.
    QImage img(40, 18, QImage::Format_RGB32);
    {
        // Row 0 is one point. With the line centred in 18 pixels, pixel 8 is black while pixels 5
        // and 11 stay white.
        QPainter p(&img);
        PaintLineThicknessRow(p, img.rect(), 0, false);
    }
    EXPECT_EQ(img.pixel(20, 8), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(20, 11), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(20, 5), qRgb(255, 255, 255));
}

// These defaults are what SetObjectSpecs gives new objects until a control changes. The thickness
// combo starts with no row (-1), which the SetObjectSpecs test reads back as width 1.
TEST_F(ToolbarFixture, InitialStates)
{
    EXPECT_EQ(bars->tbFont->windowTitle(), "Font Settings");
    EXPECT_EQ(bars->tbField->windowTitle(), "Field Settings");
    EXPECT_EQ(bars->tbLineFill->windowTitle(), "Line and Fill");
    EXPECT_EQ(bars->tbAttributes->windowTitle(), "Field Attributes");
    EXPECT_EQ(win.toolBarArea(bars->tbFont), Qt::TopToolBarArea);
    EXPECT_TRUE(bars->tbFont->isFloatable());
    EXPECT_FALSE(bars->sbBold->isChecked());
    EXPECT_TRUE(bars->sbAlignLeft->isChecked());
    EXPECT_EQ(bars->FontName(), "Verdana");
    EXPECT_EQ(bars->cmbFontSize->currentText(), "10 pt");
    EXPECT_EQ(bars->cmbFontSize->count(), 24);
    EXPECT_TRUE(bars->sbClearFill->isChecked());
    EXPECT_EQ(bars->sbClearFill->text(), "clear");
    EXPECT_EQ(bars->sbClearFill->toolTip(), "Toggle Clear Fill");
    EXPECT_EQ(bars->shFillColor->Color(), 0u);
    EXPECT_EQ(bars->cmbLineThickness->currentIndex(), -1);
    EXPECT_EQ(bars->cmbLineThickness->count(), 8);
    EXPECT_TRUE(bars->sbSingleLine->isChecked());
    EXPECT_TRUE(bars->sbPicklistFixed->isChecked());
    EXPECT_EQ(bars->sbFieldHidden->toolTip(), "Hide/show field in viewer");
}

// Each row acts on one control, then checks four things: exactly one new step, one notice for the
// current page, a and b changed with c unchanged, and a working undo and redo of that step. The
// number in each name is the attribute code the control writes.
TEST_F(ToolbarFixture, EveryControlWritesItsAttributeIntoTheSelectedObjects)
{
    struct Case
    {
        const char* Name;
        std::function<void()> Act;
        std::function<bool(const TCSObject&)> Changed;
        bool Redraw;
    };
    // Rows run in order on the same objects, so 'centre' follows 'right' and 'fixed' switches the
    // list style back from 1 to 0 after 'open'. Each row's test becomes true only through its own
    // action.
    const Case cases[] = {
        {"bold (3)", [&] { QTest::mouseClick(bars->sbBold, Qt::LeftButton); },
         [](const TCSObject& o) { return o.FFontBold; }, true},
        {"underline (4)", [&] { QTest::mouseClick(bars->sbUnderline, Qt::LeftButton); },
         [](const TCSObject& o) { return o.FFontUnderline; }, true},
        {"italic (5)", [&] { QTest::mouseClick(bars->sbItalic, Qt::LeftButton); },
         [](const TCSObject& o) { return o.FFontItalic; }, true},
        {"right (6)", [&] { QTest::mouseClick(bars->sbAlignRight, Qt::LeftButton); },
         [](const TCSObject& o) { return o.FTextAlign == CS_ALIGN_RIGHT; }, true},
        {"centre (6)", [&] { QTest::mouseClick(bars->sbAlignCenter, Qt::LeftButton); },
         [](const TCSObject& o) { return o.FTextAlign == CS_ALIGN_CENTER; }, true},
        {"font (1)",
         [&] {
             bars->cmbFontName->setEditText("Courier New");
             // setEditText does not emit textActivated, so the signal is sent as the user's choice
             // would send it.
             emit bars->cmbFontName->textActivated("Courier New");
         },
         [](const TCSObject& o) { return o.FFontName == "Courier New"; }, true},
        {"size (2)",
         [&] {
             bars->cmbFontSize->setCurrentIndex(bars->cmbFontSize->findText("18 pt"));
             // Picks the 18 pt row by its text, then emits activated because setCurrentIndex does
             // not.
             emit bars->cmbFontSize->activated(bars->cmbFontSize->currentIndex());
         },
         [](const TCSObject& o) { return o.FFontSize == 18; }, true},
        {"clear off (9)", [&] { QTest::mouseClick(bars->sbClearFill, Qt::LeftButton); },
         [](const TCSObject& o) { return o.FisFilled; }, true},
        {"thickness (15)",
         [&] {
             // Row 4 stands for 5 points, so FLineWidth becomes 5.
             bars->cmbLineThickness->setCurrentIndex(4);
             emit bars->cmbLineThickness->activated(4);
         },
         [](const TCSObject& o) { return o.FLineWidth == 5; }, true},
        {"num (10)", [&] { QTest::mouseClick(bars->sbFieldNumeric, Qt::LeftButton); },
         [](const TCSObject& o) { return o.FisNumeric; }, true},
        {"read-only (13)", [&] { QTest::mouseClick(bars->sbFieldReadOnly, Qt::LeftButton); },
         [](const TCSObject& o) { return o.FReadOnly; }, true},
        {"hidden (14)", [&] { QTest::mouseClick(bars->sbFieldHidden, Qt::LeftButton); },
         [](const TCSObject& o) { return !o.FVisible; }, true},
        {"multi-line (16)", [&] { QTest::mouseClick(bars->sbMultiLine, Qt::LeftButton); },
         [](const TCSObject& o) { return !o.FSingleLine; }, true},
        {"open (18)", [&] { QTest::mouseClick(bars->sbPicklistOpen, Qt::LeftButton); },
         [](const TCSObject& o) { return o.FListStyle == 1; }, true},
        {"fixed (18)", [&] { QTest::mouseClick(bars->sbPicklistFixed, Qt::LeftButton); },
         [](const TCSObject& o) { return o.FListStyle == 0; }, true},
        {"list (12)",
         [&] {
             // The list must exist in the sheet, and SyncLists must refill the combo, before it
             // can be picked.
             cs.AddList("Races");
             bars->SyncLists();
             bars->cmbLists->setCurrentIndex(0);
             emit bars->cmbLists->textActivated("Races");
         },
         [](const TCSObject& o) { return o.FList == "Races"; }, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        const int steps = Steps(), content = nContent;
        // Taken before the action, so the check on c holds whatever earlier rows already did to
        // it.
        const bool aBefore = k.Changed(*a), cBefore = k.Changed(*c);
        k.Act();
        EXPECT_EQ(Steps(), steps + 1); // one step per change
        // Every row is marked Redraw, so each must send exactly one notice touching the current
        // page.
        EXPECT_EQ(nContent, content + (k.Redraw ? 1 : 0));
        EXPECT_TRUE(k.Changed(*a));
        EXPECT_TRUE(k.Changed(*b));
        EXPECT_EQ(k.Changed(*c), cBefore); // not selected
        doc.UndoStack().undo();
        EXPECT_EQ(k.Changed(*a), aBefore);
        doc.UndoStack().redo();
        EXPECT_TRUE(k.Changed(*a));
    }
}

TEST_F(ToolbarFixture, ChangesWithoutSelectionMakeNoStep)
{
    // With nothing selected a click changes no object, so there is no step and Modified stays
    // false.
    cs.SelectAllGlobal(false);
    QTest::mouseClick(bars->sbBold, Qt::LeftButton);
    EXPECT_EQ(Steps(), 0);
    EXPECT_FALSE(cs.Modified);
    EXPECT_FALSE(a->FFontBold);
    // A size row that is not a number does nothing at all.
    cs.SelectAllGlobal(true);
    // A size row whose text is not a number makes neither a step nor a notice, even with
    // everything selected.
    bars->cmbFontSize->setItemText(0, "tiny");
    bars->cmbFontSize->setCurrentIndex(0);
    emit bars->cmbFontSize->activated(0);
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(nContent, 0);
}

// An object without a font (an image) once blanked the font box, and every object drawn after
// it got an empty font name, drawing and printing in a serif fallback.
TEST_F(ToolbarFixture, AnObjectWithoutAFontLeavesTheLastFontForNewObjects)
{
    bars->cmbFontName->setEditText("Liberation Sans");
    emit bars->cmbFontName->textActivated("Liberation Sans");
    TCSObject* img = AddObject(*cs.Pages[0], CS_IMAGE, "Picture");
    img->FFontName.clear();
    // ChangeSelection sends the Selection notice that makes the toolbars show the image. Its empty
    // font name must not replace the box's name.
    doc.ChangeSelection([&](TCharacterSheet& s) {
        s.SelectAllGlobal(false);
        img->FSelected = true;
    });
    EXPECT_EQ(bars->FontName(), "Liberation Sans");
    for (int kind : {CS_EDIT, CS_LABEL, CS_BUTTON}) {
        auto o = NewCSObject(kind);
        bars->SetObjectSpecs(o.get());
        EXPECT_EQ(o->FFontName, "Liberation Sans") << kind;
    }
    // An emptied box is refused, and new objects still get a font.
    bars->cmbFontName->setEditText("");
    // An empty activated text is refused. New objects still get the last name, and the image's own
    // empty name is not overwritten.
    emit bars->cmbFontName->textActivated("");
    auto o = NewCSObject(CS_EDIT);
    bars->SetObjectSpecs(o.get());
    EXPECT_EQ(o->FFontName, "Liberation Sans");
    EXPECT_EQ(img->FFontName, "");
}

// Colours are held as 0x00BBGGRR: 0x0000FF is red, and QColor(0, 128, 255) comes back as 0xFF8000.
// The swatch opens the dialog with its own colour, and the answer goes into the selected a but not
// c as one 'Change fill colour' step.
TEST_F(ToolbarFixture, ColourSwatchesOpenTheDialogWithTheirColour)
{
    fftest::TModalScript script;
    bars->shFillColor->SetColor(0x0000FF); // red
    script.ColorAnswer = QColor(0, 128, 255);
    QTest::mouseClick(bars->shFillColor, Qt::LeftButton);
    ASSERT_EQ(script.ColorInitials.size(), 1u);
    EXPECT_EQ(script.ColorInitials[0], QColor(255, 0, 0));
    EXPECT_EQ(bars->shFillColor->Color(), 0xFF8000u);
    EXPECT_EQ(a->FFillColor, 0xFF8000u); // code 8
    EXPECT_EQ(c->FFillColor, 0u);
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(doc.UndoStack().undoText(), "Change fill colour");
    EXPECT_EQ(nContent, 1);

    script.ColorAnswer = QColor(10, 20, 30);
    QTest::mouseClick(bars->shLineColor, Qt::LeftButton);
    // Trace: QColor(10, 20, 30) gives blue 0x1E, green 0x14, red 0x0A, so 0x1E140A.
    EXPECT_EQ(b->FLineColor, 0x1E140Au); // code 7

    script.ColorAnswer.reset(); // Cancel changes nothing
    QTest::mouseClick(bars->shLineColor, Qt::LeftButton);
    // Still two steps: the cancelled dialog made none and left the swatch's colour as it was.
    EXPECT_EQ(Steps(), 2);
    EXPECT_EQ(bars->shLineColor->Color(), 0x1E140Au);
}

// Each kind gets one fresh selected object with text and source. Labels, edits, buttons and
// image-selects enable the text box. Image-selects show their source but keep it disabled, and
// only edit fields enable the list combo.
TEST_F(ToolbarFixture, SetSelectedSpecsPerKind)
{
    struct Case
    {
        int Kind;
        bool TextOn, SourceOn, ListOn;
    };
    const Case cases[] = {
        {CS_LABEL, true, true, false},      {CS_EDIT, true, true, true},
        {CS_BUTTON, true, true, false},     {CS_IMAGESELECT, true, false, false},
        {CS_CHECKBOX, false, false, false}, {CS_BOX, false, false, false},
        {CS_LINE, false, false, false},     {CS_ORTHLINE, false, false, false},
        {CS_IMAGE, false, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Kind);
        // Objects from earlier rows stay on the page but are deselected, so the new one is the
        // only selection shown.
        cs.SelectAllGlobal(false);
        TCSObject* o = AddObject(*cs.Pages[0], k.Kind, "Obj");
        o->FText = "hello";
        o->FFieldSource = "1+1";
        o->FSelected = true;
        bars->SetSelectedSpecs();
        EXPECT_EQ(bars->edFieldName->text(), "Obj");
        EXPECT_EQ(bars->edFieldText->isEnabled(), k.TextOn);
        EXPECT_EQ(bars->edFieldText->text(), k.TextOn ? "hello" : "");
        EXPECT_EQ(bars->edFieldSource->isEnabled(), k.SourceOn);
        EXPECT_EQ(bars->bEditSource->isEnabled(), k.SourceOn);
        EXPECT_EQ(bars->edFieldSource->text(),
                  k.SourceOn || k.Kind == CS_IMAGESELECT ? "1+1" : "");
        EXPECT_EQ(bars->cmbLists->isEnabled(), k.ListOn);
    }
}

TEST_F(ToolbarFixture, SetSelectedSpecsShowsTheFirstSelectedObject)
{
    cs.SetList("Races", "");
    cs.DataStores.push_back(std::make_unique<TCSDataStore>());
    cs.DataStores.back()->Name = "weapons";
    bars->SyncLists();
    // The list combo holds the sheet's lists followed by its data stores' names: Races, then
    // weapons.
    ASSERT_EQ(bars->cmbLists->count(), 2);
    EXPECT_EQ(bars->cmbLists->itemText(1), "weapons");

    cs.SelectAllGlobal(false);
    a->FSelected = true;
    a->FFontName = "Courier New";
    a->FFontSize = 14;
    a->FFontBold = true;
    a->FTextAlign = CS_ALIGN_CENTER;
    a->FSingleLine = false;
    a->FListStyle = 1;
    a->FisNumeric = true;
    a->FVisible = false;
    a->FList = "RACES"; // differs only in case
    a->FLineColor = 0x0000FF;
    a->FFillColor = 0x00FF00;
    a->FisFilled = true;
    a->FLineWidth = 2.6; // row for 3 points
    // The toolbars show the first selected object. 'RACES' matches the list Races ignoring case,
    // and both colours are shown exactly as stored.
    bars->SetSelectedSpecs();
    EXPECT_EQ(bars->FontName(), "Courier New");
    EXPECT_EQ(bars->cmbFontSize->currentText(), "14 pt");
    EXPECT_TRUE(bars->sbBold->isChecked());
    EXPECT_TRUE(bars->sbAlignCenter->isChecked());
    EXPECT_TRUE(bars->sbMultiLine->isChecked());
    EXPECT_TRUE(bars->sbPicklistOpen->isChecked());
    EXPECT_TRUE(bars->sbFieldNumeric->isChecked());
    EXPECT_TRUE(bars->sbFieldHidden->isChecked());
    EXPECT_EQ(bars->cmbLists->currentText(), "Races");
    EXPECT_EQ(bars->shLineColor->Color(), 0x0000FFu);
    EXPECT_EQ(bars->shFillColor->Color(), 0x00FF00u);
    EXPECT_FALSE(bars->sbClearFill->isChecked());
    // 2.6 rounds to 3 points, and 3 points is row 3 - 1 = 2.
    EXPECT_EQ(bars->cmbLineThickness->currentIndex(), 2);
    EXPECT_EQ(Steps(), 0); // showing is not changing

    // 10.5 pt has no row: the list stays; widths 0 and 9 show the 1-point row; an alignment
    // outside 0..2 and a vanished list name change nothing / clear the list.
    a->FFontSize = 10.5;
    // Each value has no matching control state: 10.5 pt is not a row, 7 is outside the alignments,
    // and 'Gone' is no list. So the size and alignment keep their last state while the list is
    // cleared to -1.
    a->FTextAlign = 7;
    a->FList = "Gone";
    // Widths 0 and 9 both land on row 0, the same fall-back LineThicknessPtSizeToIndex shows
    // above.
    for (double w : {0.0, 9.0}) {
        a->FLineWidth = w;
        bars->SetSelectedSpecs();
        EXPECT_EQ(bars->cmbFontSize->currentText(), "14 pt");
        EXPECT_TRUE(bars->sbAlignCenter->isChecked());
        EXPECT_EQ(bars->cmbLists->currentIndex(), -1);
        EXPECT_EQ(bars->cmbLineThickness->currentIndex(), 0);
    }

    // Without a selection the boxes empty and everything else stays.
    cs.SelectAllGlobal(false);
    // With nothing selected only the field boxes are cleared; toggles such as bold keep the last
    // state shown.
    bars->SetSelectedSpecs();
    EXPECT_TRUE(bars->edFieldName->text().isEmpty());
    EXPECT_TRUE(bars->sbBold->isChecked());
}

// A new object takes font, size, style toggles, fill, colours, field flags, picklist style and
// line mode from the controls. It keeps its own alignment and field name. Bold stays off because
// only italic was checked.
TEST_F(ToolbarFixture, SetObjectSpecsGivesNewObjectsTheToolbarState)
{
    bars->cmbFontName->setEditText("Liberation Serif");
    bars->cmbFontSize->setCurrentIndex(bars->cmbFontSize->findText("24 pt"));
    bars->sbItalic->setChecked(true);
    // Unchecking clear fill means filled, so the new object's FisFilled is true.
    bars->sbClearFill->setChecked(false);
    bars->shLineColor->SetColor(0x123456);
    bars->shFillColor->SetColor(0x654321);
    bars->sbFieldReadOnly->setChecked(true);
    bars->sbFieldHidden->setChecked(true);
    bars->sbPicklistOpen->setChecked(true);
    bars->sbMultiLine->setChecked(true);
    auto o = NewCSObject(CS_EDIT);
    o->FTextAlign = CS_ALIGN_RIGHT;
    o->FFieldName = "keep";
    bars->SetObjectSpecs(o.get());
    bars->SetObjectSpecs(nullptr); // nothing happens
    EXPECT_EQ(o->FFontName, "Liberation Serif");
    EXPECT_EQ(o->FFontSize, 24);
    EXPECT_TRUE(o->FFontItalic);
    EXPECT_FALSE(o->FFontBold);
    EXPECT_TRUE(o->FisFilled);
    EXPECT_EQ(o->FLineColor, 0x123456u);
    EXPECT_EQ(o->FFillColor, 0x654321u);
    // No thickness row is chosen (-1), so the width falls back to 1.
    EXPECT_EQ(o->FLineWidth, 1); // no row chosen
    EXPECT_TRUE(o->FReadOnly);
    EXPECT_FALSE(o->FVisible);
    EXPECT_EQ(o->FListStyle, 1);
    EXPECT_FALSE(o->FSingleLine);
    EXPECT_EQ(o->FTextAlign, CS_ALIGN_RIGHT); // not taken from the toolbar
    EXPECT_EQ(o->FFieldName, "keep");
}

TEST_F(ToolbarFixture, FieldBoxesWriteWhatWasTypedOnEnterAndOnLeaving)
{
    // Needs a real active window so focus changes take place. A field box writes on Return or on
    // losing focus, but only when its text was edited.
    win.show();
    win.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&win));
    doc.ChangeSelection([&](TCharacterSheet& s) {
        s.SelectAllGlobal(false);
        a->FSelected = true; // an edit field
    });
    bars->edFieldName->setFocus();
    QTest::keyClick(bars->edFieldName, Qt::Key_A, Qt::ControlModifier); // the box's text
    // Types over the selected text, so the name becomes exactly 'Strength'.
    QTest::keyClicks(bars->edFieldName, "Strength");
    QTest::keyClick(bars->edFieldName, Qt::Key_Return);
    EXPECT_EQ(a->FFieldName, "Strength");
    EXPECT_EQ(cs.GetField("Strength"), a); // the field index follows the rename
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(doc.UndoStack().undoText(), "Rename field");

    bars->edFieldSource->setFocus();
    EXPECT_EQ(Steps(), 1); // leaving a box without typing writes nothing
    QTest::keyClicks(bars->edFieldSource, "max(Dex, 3)");
    // Moving focus to the text box makes the source box lose focus, which writes the typed source
    // as the second step.
    bars->edFieldText->setFocus(Qt::TabFocusReason); // leaving the source box
    EXPECT_EQ(a->FFieldSource, "max(Dex, 3)");
    EXPECT_EQ(Steps(), 2);
    EXPECT_EQ(doc.UndoStack().undoText(), "Change source");

    // Typing and then undoing the typing in the box: nothing to write.
    QTest::keyClicks(bars->edFieldText, "x");
    // Ctrl+Z undoes the line edit's own typing, so the text matches what was shown and Return
    // writes no step.
    QTest::keyClick(bars->edFieldText, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(bars->edFieldText, Qt::Key_Return);
    EXPECT_EQ(Steps(), 2);

    // A box keeps its stored text and source: its boxes are disabled and empty.
    c->FText = "stored";
    c->FFieldSource = "1";
    doc.ChangeSelection([&](TCharacterSheet& s) {
        s.SelectAllGlobal(false);
        c->FSelected = true;
    });
    bars->edFieldName->setFocus();
    // end(false) puts the cursor at the end without selecting, so '2' is appended and Frame
    // becomes Frame2. The box's stored text and source are not written because its text and source
    // boxes are disabled.
    bars->edFieldName->end(false);
    QTest::keyClicks(bars->edFieldName, "2");
    QTest::keyClick(bars->edFieldName, Qt::Key_Return);
    EXPECT_EQ(c->FText, "stored");
    EXPECT_EQ(c->FFieldSource, "1");
    EXPECT_EQ(c->FFieldName, "Frame2");
}

TEST_F(ToolbarFixture, EditSourceButtonUsesTheFieldSourceWindow)
{
    fftest::TModalScript script;
    cs.SelectAllGlobal(false);
    b->FSelected = true;
    b->FFieldSource = "Str";
    bars->SetSelectedSpecs();
    QString shown;
    // The hook records what the window opened with, sets a two-line source and presses OK. The
    // toolbar then shows and stores it joined: 'Str +' followed by ' Dex' gives 'Str + Dex'.
    script.Dialogs.push_back([&](QDialog& d) {
        auto& dlg = static_cast<TfrmFieldSource&>(d);
        shown = dlg.mSource->toPlainText();
        dlg.SetSource("Str +\n Dex");
        QTest::mouseClick(dlg.bOk, Qt::LeftButton);
        return d.result();
    });
    QTest::mouseClick(bars->bEditSource, Qt::LeftButton);
    EXPECT_EQ(shown, "Str");
    EXPECT_EQ(bars->edFieldSource->text(), "Str + Dex");
    EXPECT_EQ(b->FFieldSource, "Str + Dex");

    // Cancel keeps the source.
    script.Dialogs.push_back([](QDialog&) { return int(QDialog::Rejected); });
    // The second hook returns Rejected without touching the dialog, so the source stays and
    // DialogsShown counts both runs.
    QTest::mouseClick(bars->bEditSource, Qt::LeftButton);
    EXPECT_EQ(b->FFieldSource, "Str + Dex");
    EXPECT_EQ(script.DialogsShown, 2);
}

// ---- field panel ----

namespace {

// Three pages (Page 1, Skills, Page 3). Page 1 holds a named edit, a named checkbox and an unnamed
// label, and page 3 an image. ShowPage goes to the document, while pointer-tool presses, menu
// pop-ups and Selection notices are counted.
struct TreeFixture : ::testing::Test
{
    TDesignerDocument doc;
    TCharacterSheet& cs = doc.Sheet();
    QMainWindow win;
    QSplitter* split = nullptr;
    TFieldPanel* panel = nullptr;
    int nSelection = 0, nPointer = 0;
    std::vector<QPoint> popups;
    TCSObject *p1a = nullptr, *p1b = nullptr, *p3a = nullptr, *unnamed = nullptr;

    void SetUp() override
    {
        // The sheet starts with one page, so two NewPage calls make the three the tree shows.
        cs.NewPage();
        cs.NewPage();
        cs.Pages[1]->Name = "Skills";
        cs.CurrentPage = 0;
        p1a = AddObject(*cs.Pages[0], CS_EDIT, "Str");
        p1b = AddObject(*cs.Pages[0], CS_CHECKBOX, "Proficient", 3, 3);
        unnamed = AddObject(*cs.Pages[0], CS_LABEL, "");
        p3a = AddObject(*cs.Pages[2], CS_IMAGE, "Portrait", 4, 4);
        TPanelCallbacks cb;
        cb.ShowPage = [this](int p) { doc.SetCurrentPage(p); };
        cb.PressPointerTool = [this] { ++nPointer; };
        cb.PopupObjectMenu = [this](const QPoint& p) { popups.push_back(p); };
        QObject::connect(&doc, &TDesignerDocument::Changed, [this](const TDocumentChange& c) {
            nSelection += (c.What & TDocumentChange::Selection) != 0;
        });
        // The window owns the splitter and the splitter owns the panel, so these raw pointers stay
        // valid as long as the window member.
        split = new QSplitter(&win);
        panel = new TFieldPanel(doc, cb, split);
        split->addWidget(panel);
        split->addWidget(new QWidget(split));
        win.setCentralWidget(split);
        win.resize(800, 500);
        // Built once here; tests that change the model afterward call it again or rely on the
        // panel rebuilding itself.
        panel->UpdateFieldListBox();
    }

    // Top-level items are the pages in order, and their children are that page's named fields in
    // order.
    QTreeWidgetItem* Entry(int page, int child) const
    {
        return panel->tvFields->topLevelItem(page)->child(child);
    }
    // Centre of an item in viewport coordinates, where clicks are sent. It is only meaningful once
    // the window is shown and the page expanded, which is why the click tests do both first.
    QPoint Centre(QTreeWidgetItem* item) const
    {
        return panel->tvFields->visualItemRect(item).center();
    }
};

} // namespace

// Unnamed objects get no entry, and each entry carries its kind's icon. An unknown kind (-1) gets
// an icon different from a box's.
TEST_F(TreeFixture, TreeListsPagesAndNamedFieldsWithKindIcons)
{
    QTreeWidget* t = panel->tvFields;
    ASSERT_EQ(t->topLevelItemCount(), 3);
    EXPECT_EQ(t->topLevelItem(0)->text(0), "Page 1");
    EXPECT_EQ(t->topLevelItem(1)->text(0), "Skills");
    EXPECT_EQ(t->topLevelItem(2)->text(0), "Page 3");
    ASSERT_EQ(t->topLevelItem(0)->childCount(), 2); // the unnamed label is left out
    EXPECT_EQ(Entry(0, 0)->text(0), "Str");
    EXPECT_EQ(Entry(0, 1)->text(0), "Proficient");
    EXPECT_EQ(Entry(0, 0)->icon(0).pixmap(16).toImage(),
              FieldKindIcon(CS_EDIT).pixmap(16).toImage());
    EXPECT_NE(FieldKindIcon(CS_EDIT).pixmap(16).toImage(),
              FieldKindIcon(CS_CHECKBOX).pixmap(16).toImage());
    EXPECT_NE(FieldKindIcon(-1).pixmap(16).toImage(), FieldKindIcon(CS_BOX).pixmap(16).toImage());

    // Expanding and collapsing keep the page's flag, and a rebuild honours it.
    EXPECT_FALSE(t->topLevelItem(2)->isExpanded());
    // Expanding writes the page's Expanded flag, and UpdateFieldListBox rebuilds using that flag,
    // so the state survives a rebuild.
    t->topLevelItem(2)->setExpanded(true);
    EXPECT_TRUE(cs.Pages[2]->Expanded);
    panel->UpdateFieldListBox();
    EXPECT_TRUE(t->topLevelItem(2)->isExpanded());
    t->topLevelItem(2)->setExpanded(false);
    EXPECT_FALSE(cs.Pages[2]->Expanded);
}

TEST_F(TreeFixture, ClickingEntriesSelectsTheirObjects)
{
    win.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
    panel->tvFields->expandAll();
    // p1b starts selected so the click can be seen to replace the selection rather than add to it.
    p1b->FSelected = true;

    // A field of page 3 while page 1 is shown: page 3, exactly that field.
    QTest::mouseClick(panel->tvFields->viewport(), Qt::LeftButton, {}, Centre(Entry(2, 0)));
    // Clicking a field on another page switches to that page through ShowPage and selects only
    // that field.
    EXPECT_EQ(cs.CurrentPage, 2);
    EXPECT_TRUE(p3a->FSelected);
    EXPECT_FALSE(p1b->FSelected);
    EXPECT_GE(nSelection, 1); // the canvas and toolbars hear of it

    // Ctrl-click of a page entry together with fields selects only the fields.
    QTest::mouseClick(panel->tvFields->viewport(), Qt::LeftButton, {}, Centre(Entry(0, 0)));
    // Str is clicked plainly, then Proficient and the Skills page are Ctrl-added. The page entry
    // is ignored: page 0 stays shown and only the two fields are selected.
    QTest::mouseClick(panel->tvFields->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      Centre(Entry(0, 1)));
    QTest::mouseClick(panel->tvFields->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      Centre(panel->tvFields->topLevelItem(1)));
    EXPECT_EQ(cs.CurrentPage, 0);
    EXPECT_TRUE(p1a->FSelected);
    EXPECT_TRUE(p1b->FSelected);
    EXPECT_FALSE(p3a->FSelected);
    EXPECT_EQ(panel->SelectedFieldObjects(), (std::vector<TCSObject*>{p1a, p1b}));
}

TEST_F(TreeFixture, SelectionFromTheCanvasShowsInTheTreeWithoutFeedback)
{
    panel->tvFields->expandAll();
    p1b->FSelected = true;
    p3a->FSelected = true;
    TDocumentChange c;
    c.What = TDocumentChange::Selection;
    // The panel marks the entries of the selected objects on both pages. nSelection stays at 1, so
    // the tree's own change handler sent no second notice, and SkipTreeChange is false again
    // afterward.
    doc.Announce(c); // as the canvas's selection does
    EXPECT_FALSE(Entry(0, 0)->isSelected());
    EXPECT_TRUE(Entry(0, 1)->isSelected());
    EXPECT_TRUE(Entry(2, 0)->isSelected());
    EXPECT_EQ(nSelection, 1); // the tree's change handler did not run: no second change
    EXPECT_FALSE(panel->SkipTreeChange);
    EXPECT_TRUE(p3a->FSelected);
    cs.SelectAllGlobal(false);
    // A direct sync after clearing the model's selection empties the tree's selection too.
    panel->SyncSelectedToListBox();
    EXPECT_TRUE(panel->tvFields->selectedItems().isEmpty());
}

TEST_F(TreeFixture, AfterUndoTheTreeRefersToLivingObjects)
{
    win.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
    doc.Edit("Rename", 0, [&](TSheetEdit& e) {
        // Touch records p1a before the rename so undo restores 'Str'. The edit and its undo each
        // rebuild the tree, so the later click reaches the object now first on page 0.
        e.Touch(p1a);
        p1a->FFieldName = "Changed";
    });
    panel->tvFields->expandAll();
    EXPECT_EQ(Entry(0, 0)->text(0), "Changed"); // rebuilt by itself
    doc.UndoStack().undo();
    panel->tvFields->expandAll();
    EXPECT_EQ(Entry(0, 0)->text(0), "Str");
    QTest::mouseClick(panel->tvFields->viewport(), Qt::LeftButton, {}, Centre(Entry(0, 0)));
    TCSObject* o = cs.GetFirstSelected();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->FFieldName, "Str");
    EXPECT_EQ(cs.Pages[0]->Objects[0].get(), o);
}

TEST_F(TreeFixture, RightClickOnAFieldEntryPopsUpTheObjectMenu)
{
    win.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
    panel->tvFields->expandAll();
    // Right-clicking a page entry does nothing. Right-clicking a field entry presses the pointer
    // tool, selects the object, and pops the menu at the click's global position.
    QTest::mouseClick(panel->tvFields->viewport(), Qt::RightButton, {},
                      Centre(panel->tvFields->topLevelItem(1)));
    EXPECT_TRUE(popups.empty()); // a page entry: nothing
    QTest::mouseClick(panel->tvFields->viewport(), Qt::RightButton, {}, Centre(Entry(0, 1)));
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(nPointer, 1);
    EXPECT_TRUE(p1b->FSelected);
    EXPECT_EQ(popups[0], panel->tvFields->viewport()->mapToGlobal(Centre(Entry(0, 1))));
}

TEST_F(TreeFixture, CloseButtonShrinksThePanelToOnePixel)
{
    win.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
    split->setSizes({250, 550});
    // The close button gives the panel a 1-pixel share of the splitter, and the splitter can widen
    // it again.
    QTest::mouseClick(panel->bClose, Qt::LeftButton);
    EXPECT_EQ(split->sizes()[0], 1);
    split->setSizes({200, 600}); // the splitter widens it again
    EXPECT_GT(panel->width(), 150);
}

TEST(FieldDrop, ObjectsOfAnotherPageMoveToTheCurrentPageCentredOnTheDrop)
{
    TDesignerDocument doc;
    TCharacterSheet& cs = doc.Sheet();
    cs.NewPage();
    TCSObject* a = AddObject(*cs.Pages[1], CS_EDIT, "A", 1, 1);  // 1..2 x 1..1.5
    TCSObject* b = AddObject(*cs.Pages[1], CS_BOX, "B", 3, 2);   // 3..4 x 2..2.5
    TCSObject* c = AddObject(*cs.Pages[0], CS_LABEL, "C", 0, 0); // already here
    cs.CurrentPage = 0;
    // Trace: A spans 1..2 × 1..1.5 and B 3..4 × 2..2.5, so their group box is 1..4 × 1..2.5 with
    // centre (2.5, 1.75). The drop at (5, 5) moves both by (2.5, 3.25). They are appended after C,
    // which does not move, and the drop is one 'Move 2 objects' step.
    DropFieldObjects(doc, {a, b}, 5, 5);
    ASSERT_EQ(cs.Pages[0]->Objects.size(), 3u);
    EXPECT_TRUE(cs.Pages[1]->Objects.empty());
    EXPECT_EQ(cs.Pages[0]->Objects[1].get(), a);
    EXPECT_EQ(cs.Pages[0]->Objects[2].get(), b);
    const TRectF r = TCharacterSheet::GetGroupBounds({a, b});
    EXPECT_DOUBLE_EQ((r.Left + r.Right) / 2, 5);
    EXPECT_DOUBLE_EQ((r.Top + r.Bottom) / 2, 5);
    EXPECT_EQ(cs.GetFieldPage("A"), 0);
    EXPECT_EQ(c->Points[0].X, 0);
    // One step, undone to the page and place they came from.
    ASSERT_EQ(doc.UndoStack().count(), 1);
    EXPECT_EQ(doc.UndoStack().undoText(), "Move 2 objects");
    // Undo puts both back on page 1 and A back at (1, 1).
    doc.UndoStack().undo();
    EXPECT_EQ(cs.Pages[1]->Objects.size(), 2u);
    EXPECT_EQ(a->Points[0], (TPointF{1, 1}));
}

TEST_F(TreeFixture, EntriesOfObjectsThatWentAwaySinceTheLastRebuildAreSkipped)
{
    panel->tvFields->expandAll();
    Entry(0, 0)->setSelected(true);
    Entry(0, 1)->setSelected(true);
    // The model drops an object without the tree being rebuilt.
    cs.Pages[0]->Objects.erase(cs.Pages[0]->Objects.begin());
    EXPECT_EQ(panel->SelectedFieldObjects(), (std::vector<TCSObject*>{p1b}));
    panel->SyncSelectedToListBox(); // must not touch the freed object
    EXPECT_FALSE(Entry(0, 0)->isSelected());
}
