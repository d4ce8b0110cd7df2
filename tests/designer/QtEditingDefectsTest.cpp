// The editing defects a new sheet author met, each driven with the same mouse and key sequence
// on the real window: the property toolbars wrote stale values into other objects, objects drawn
// after an image got an empty font name, and the pop-up menu's Paste was disabled while Ctrl+V
// pasted.
#include "designer/MainWindowFixture.h"
#include "designer/ModalScript.h"
#include "designer/canvas/DrawingTools.h"
#include "designer/commands/HtmlExportCommands.h"
#include "designer/dialogs/EditFieldDialog.h"
#include "designer/panels/PropertyToolbars.h"
#include "support/Files.h"

#include <QFontComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace fftest {
namespace {

class EditingDefectsTest : public MainWindowTest
{
protected:
    TPropertyToolbars& Bars() { return panels->Toolbars(); }
    void Tool(int t) { w->DrawingTools()->ToolButton(t)->trigger(); }
    void Click(QPoint p) { Drag(p, p); }
    void ClickTab(int n)
    {
        QTest::mouseClick(w->PageTabs(), Qt::LeftButton, {}, w->PageTabs()->tabRect(n).center());
    }
    // Answers the Edit Label / Field window of the label tool with this text.
    void AnswerLabel(TModalScript& script, const QString& sText)
    {
        script.Dialogs.push_back([sText](QDialog& d) {
            auto& f = dynamic_cast<TfrmEditField&>(d);
            f.mFieldText->setPlainText(sText);
            f.bOk->click();
            return f.result();
        });
    }
    // A sheet with nothing selected: Str on page 1, NotesText on page 2.
    void TwoPages()
    {
        w->NewDocument();
        TCharacterSheet& cs = w->Sheet();
        cs.NewPage();
        AddObject(*cs.Pages[0], CS_EDIT, "Str", 1, 1);
        AddObject(*cs.Pages[1], CS_EDIT, "NotesText", 1, 3, 4, 2);
        TDocumentChange all;
        all.What = TDocumentChange::Replaced;
        w->Document().Announce(all);
    }
};

// Ctrl+A in the Field Name box selected every object of the page, and the typing that followed
// renamed the bottom one (the label) to "Edit1Abc" and wiped its text.
TEST_F(EditingDefectsTest, CtrlAInTheFieldNameBoxSelectsItsTextNotTheObjects)
{
    w->NewDocument();
    TModalScript script;
    Tool(dtLabel);
    AnswerLabel(script, "Hello");
    Drag(Px(1, 1), Px(2, 1.3));
    Tool(dtEdit);
    Drag(Px(1, 2), Px(3, 2.25));
    Tool(dtSelect);
    ASSERT_EQ(PageObjects(0).size(), 2u);
    TCSObject* label = PageObjects(0)[0];
    TCSObject* field = PageObjects(0)[1];
    ASSERT_EQ(field->FFieldName, "Edit1");
    Click(Px(2, 2.1));
    ASSERT_TRUE(field->FSelected);
    QLineEdit* box = Bars().edFieldName;
    EXPECT_EQ(box->text(), "Edit1");

    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(box->selectedText(), "Edit1");
    EXPECT_FALSE(label->FSelected);
    QTest::keyClicks(box, "Abc");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(field->FFieldName, "Abc");
    EXPECT_EQ(label->FFieldName, "Text1");
    EXPECT_EQ(label->FText, "Hello");
    EXPECT_EQ(Undo().undoText(), "Rename field");
}

// After a page switch the toolbar still showed the field of the other page, and Return (or just
// leaving the box) renamed Str to "NotesText".
TEST_F(EditingDefectsTest, TheToolbarFollowsPageSwitchesAndWritesNothingStale)
{
    TwoPages();
    TCSObject* str = w->Sheet().GetField("Str");
    TCSObject* notes = w->Sheet().GetField("NotesText");
    Click(Px(1.5, 1.2));
    ASSERT_TRUE(str->FSelected);
    ClickTab(1);
    ASSERT_EQ(w->Sheet().CurrentPage, 1);
    Click(Px(3, 4));
    ASSERT_TRUE(notes->FSelected);
    EXPECT_EQ(Bars().edFieldName->text(), "NotesText");
    ClickTab(0);
    ASSERT_EQ(w->Sheet().CurrentPage, 0);
    EXPECT_EQ(Bars().edFieldName->text(), "Str");

    QTest::mouseClick(Bars().edFieldName, Qt::LeftButton);
    QTest::keyClick(Bars().edFieldName, Qt::Key_Return);
    Click(Px(5, 8)); // clicking elsewhere leaves the box
    EXPECT_EQ(str->FFieldName, "Str");
    EXPECT_EQ(notes->FFieldName, "NotesText");
    EXPECT_EQ(Undo().count(), 0);
    EXPECT_FALSE(w->Sheet().Modified);
}

// Typing started in a box goes to the object shown when the typing began, even when a page
// switch comes before Return.
TEST_F(EditingDefectsTest, TypingGoesToTheObjectItBeganOn)
{
    TwoPages();
    TCSObject* str = w->Sheet().GetField("Str");
    Click(Px(1.5, 1.2));
    QTest::mouseClick(Bars().edFieldName, Qt::LeftButton);
    QTest::keyClick(Bars().edFieldName, Qt::Key_End);
    QTest::keyClicks(Bars().edFieldName, "ength");
    ClickTab(1); // the box is left: what was typed is written where it began
    EXPECT_EQ(str->FFieldName, "Strength");
    EXPECT_EQ(w->Sheet().GetField("NotesText")->FFieldName, "NotesText");
    EXPECT_EQ(Undo().count(), 1);
}

// Undoing a toolbar edit left the toolbar as it was, and the undone value was written again as
// soon as the box lost the focus.
TEST_F(EditingDefectsTest, AnUndoneToolbarEditStaysUndone)
{
    TwoPages();
    TCSObject* str = w->Sheet().GetField("Str");
    Click(Px(1.5, 1.2));
    QLineEdit* box = Bars().edFieldName;
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, "Strength");
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(str->FFieldName, "Strength");
    ASSERT_TRUE(box->hasFocus());

    w->UndoAction()->trigger(); // Edit > Undo
    EXPECT_EQ(str->FFieldName, "Str");
    EXPECT_EQ(box->text(), "Str");
    Click(Px(5, 8)); // the box loses the focus
    EXPECT_EQ(str->FFieldName, "Str");
    EXPECT_TRUE(w->RedoAction()->isEnabled()); // no new step replaced the redo
    EXPECT_FALSE(w->Sheet().Modified);
}

// Selecting an image blanked the Font box, and every field, label and button drawn after it got
// an empty font name (a serif fallback on screen, in print and as "font-family: ;" in HTML).
TEST_F(EditingDefectsTest, ObjectsDrawnAfterAnImageWasSelectedKeepAFont)
{
    w->NewDocument();
    TModalScript script;
    script.OpenFile = WritePicture("picture.png", 96, 48, Qt::darkCyan);
    Action("actObjectInsertImage")->trigger();
    ASSERT_EQ(PageObjects(0).size(), 1u);
    Click(Px(0.5, 0.25)); // the image
    ASSERT_TRUE(PageObjects(0)[0]->FSelected);
    EXPECT_EQ(Bars().cmbFontName->currentText(), "Verdana");

    Tool(dtEdit);
    Drag(Px(2, 2), Px(4, 2.25));
    Tool(dtButton);
    Drag(Px(2, 3), Px(3, 3.25));
    Tool(dtLabel);
    AnswerLabel(script, "Name");
    Drag(Px(2, 4), Px(3, 4.25));
    ASSERT_EQ(PageObjects(0).size(), 4u);
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_EQ(PageObjects(0)[i]->FFontName, "Verdana") << i;

    const std::string page = dir.filePath("sheet.htm").toStdString();
    ASSERT_TRUE(ExportSheetHtml(*w, page));
    const std::string html = ReadFileBytes(page).value_or("");
    EXPECT_NE(html.find("font-family: Verdana"), std::string::npos);
    EXPECT_EQ(html.find("font-family: ;"), std::string::npos);
}

// The pop-up menu's Paste was disabled (a right click on empty canvas clears the selection)
// while Ctrl+V pasted.
TEST_F(EditingDefectsTest, ThePopupMenusPasteFollowsTheClipboard)
{
    QTest::keyClick(w->PageView(), Qt::Key_C, Qt::ControlModifier); // A and B
    ASSERT_EQ(w->Sheet().Clipboard.size(), 2u);
    QTest::mouseClick(Image(), Qt::RightButton, {}, Px(6, 9));
    QMenu* pop = w->ObjectPopupMenu();
    ASSERT_TRUE(pop->isVisible());
    EXPECT_FALSE(Action("actPopupCopy")->isEnabled()); // nothing selected now
    EXPECT_TRUE(Action("actPopupPaste")->isEnabled());
    Action("actPopupPaste")->trigger();
    pop->hide();
    EXPECT_EQ(PageObjects(0).size(), 5u);
    EXPECT_EQ(Undo().undoText(), "Paste 2 objects");
}

} // namespace
} // namespace fftest
