// What a player cannot lose at the keyboard: characters a character file cannot hold refused as
// they are typed or pasted (and asked about before a save when a script put them in), a fixed
// list cleared again, an image removed again, a readable list pop-up.
#include "ViewerFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>

#include <fstream>

namespace ff {
namespace {

using test::ViewerTest;

const QString kCyrillic = QString::fromUtf8("\u0414\u043C\u0438\u0442\u0440\u0438\u0439");
const QString kRefusalD = QString::fromUtf8("\"\u0414\" (U+0414) cannot be stored: character "
                                            "files hold Western European (Windows-1252) text only");

// One key event per character, with the text a keyboard layout for that script delivers.
void TypeText(QWidget* w, const QString& s)
{
    for (uint c : s.toUcs4()) {
        const char32_t ch = c;
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString::fromUcs4(&ch, 1),
                            Qt::NoModifier);
    }
}

class ViewerInputTest : public ViewerTest
{
protected:
    TFieldEditor* Edit(const std::string& sName)
    {
        Click(sName);
        TFieldEditor* ed = View().Editor();
        EXPECT_TRUE(ed) << sName;
        return ed;
    }
};

TEST_F(ViewerInputTest, TypedCharactersTheFileCannotHoldAreRefused)
{
    TFieldEditor* ed = Edit("CharName");
    ASSERT_TRUE(ed && ed->Line());
    TypeText(ed->Line(), QString::fromUtf8("\u00C6gir \u00DE\u00F3rsson "));
    TypeText(ed->Line(), kCyrillic.left(1));
    // Refused as it is typed, with the character and the reason.
    EXPECT_EQ(View().LastRefusal(), kRefusalD);
    EXPECT_EQ(W->StatusLabel()->text(), kRefusalD);
    TypeText(ed->Line(), kCyrillic.mid(1));
    TypeText(ed->Line(), QString::fromUtf8(" \u674E \U0001F409"));
    EXPECT_TRUE(View().LastRefusal().startsWith(QString::fromUtf8("\"\U0001F409\" (U+1F409)")))
        << View().LastRefusal().toStdString();
    // None of them got in.
    EXPECT_EQ(ed->Line()->text(), QString::fromUtf8("\u00C6gir \u00DE\u00F3rsson   "));
    QTest::keyClick(ed->Line(), Qt::Key_Return);
    EXPECT_EQ(Text("CharName"), "\u00C6gir \u00DE\u00F3rsson   ");

    // The multi-line notes and an open list's text refuse them too.
    ed = Edit("Notes");
    ASSERT_TRUE(ed && ed->Memo());
    const QString sNotes = ed->Memo()->toPlainText();
    TypeText(ed->Memo(), kCyrillic.left(1));
    EXPECT_EQ(View().LastRefusal(), kRefusalD);
    TypeText(ed->Memo(), kCyrillic);
    EXPECT_EQ(ed->Memo()->toPlainText(), sNotes);
    TypeText(ed->Memo(), QString::fromUtf8("\u20AC"));
    EXPECT_EQ(ed->Memo()->toPlainText().size(), sNotes.size() + 1);
    View().CancelEdit();
    ed = Edit("Alignment");
    ASSERT_TRUE(ed && ed->List() && ed->List()->lineEdit());
    ed->List()->lineEdit()->selectAll();
    TypeText(ed->List()->lineEdit(), kCyrillic.left(1));
    EXPECT_EQ(ed->List()->currentText(), "Neutral Good");
    EXPECT_EQ(View().LastRefusal(), kRefusalD);
}

TEST_F(ViewerInputTest, PastedTextTheFileCannotHoldIsRefused)
{
    QApplication::clipboard()->setText(kCyrillic);
    TFieldEditor* ed = Edit("CharName");
    ASSERT_TRUE(ed && ed->Line());
    QTest::keyClick(ed->Line(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ed->Line()->text(), "");
    EXPECT_EQ(View().LastRefusal(), kRefusalD);
    View().CancelEdit();

    ed = Edit("Notes");
    ASSERT_TRUE(ed && ed->Memo());
    const QString sNotes = ed->Memo()->toPlainText();
    QTest::keyClick(ed->Memo(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ed->Memo()->toPlainText(), sNotes);

    // What the file holds pastes as ever.
    QApplication::clipboard()->setText(QString::fromUtf8(" \u00DE\u00F3r"));
    QTest::keyClick(ed->Memo(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(ed->Memo()->toPlainText().startsWith(QString::fromUtf8(" \u00DE\u00F3r")))
        << ed->Memo()->toPlainText().toStdString();
}

// Text a script put in cannot be refused at the keyboard: the save lists it and asks.
TEST_F(ViewerInputTest, ValuesFromScriptsThatCannotBeStoredAreAskedAboutBeforeSaving)
{
    W->Document().Sheet().RunCode("CharName.Text = '" + kCyrillic.toStdString() + "'");
    const std::string sFile = Tmp.path().toStdString() + "/d.chr";
    Answer = QMessageBox::Cancel;
    EXPECT_FALSE(W->SaveAs(sFile));
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_TRUE(Messages[0].startsWith("Character files can only hold Western European"))
        << Messages[0].toStdString();
    EXPECT_TRUE(Messages[0].contains(QString::fromUtf8("edit field \"CharName\" on page 1, text: \"") +
                                     kCyrillic + "\""))
        << Messages[0].toStdString();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(sFile)));
    EXPECT_TRUE(W->LastError().isEmpty()); // a cancelled save is no failure

    // Editing the field keeps what it holds while other characters are typed.
    TFieldEditor* ed = Edit("CharName");
    ASSERT_TRUE(ed && ed->Line());
    ed->Line()->end(false);
    TypeText(ed->Line(), " X");
    EXPECT_EQ(ed->Line()->text(), kCyrillic + " X");
    QTest::keyClick(ed->Line(), Qt::Key_Return);

    Answer = QMessageBox::Save;
    ASSERT_TRUE(W->SaveAs(sFile)) << W->LastError().toStdString();
    auto again = OpenWindow(sFile);
    EXPECT_EQ(Text("CharName", again.get()), "??????? X");
}

TEST_F(ViewerInputTest, FixedListsCanBeClearedAgain)
{
    ASSERT_EQ(Text("Class"), "Fighter");
    TFieldEditor* ed = Edit("Class");
    ASSERT_TRUE(ed && ed->List());
    QTest::keyClick(ed->List(), Qt::Key_Delete);
    EXPECT_EQ(View().Editor(), nullptr);
    EXPECT_EQ(Text("Class"), "");

    // Or by choosing the empty entry in the pop-up with the keyboard.
    ed = Edit("Class");
    ASSERT_TRUE(ed && ed->List());
    ed->List()->setCurrentIndex(2);
    emit ed->List()->activated(2);
    ASSERT_EQ(Text("Class"), "Cleric");
    ed = Edit("Class");
    ASSERT_TRUE(ed && ed->List());
    ed->List()->showPopup();
    QAbstractItemView* popup = ed->List()->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup->window()));
    QTest::keyClick(popup, Qt::Key_Home);
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(Text("Class"), "");
    W->Undo();
    EXPECT_EQ(Text("Class"), "Cleric");
}

// The pop-up keeps the system's colours: the highlighted row reads as well as anywhere else.
TEST_F(ViewerInputTest, ListPopupHighlightIsReadable)
{
    TFieldEditor* ed = Edit("Class");
    ASSERT_TRUE(ed && ed->List());
    ed->List()->showPopup();
    QAbstractItemView* popup = ed->List()->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup->window()));
    const QModelIndex current = popup->currentIndex();
    ASSERT_TRUE(current.isValid());
    const QRect row = popup->visualRect(current);
    const QImage img = popup->viewport()->grab().toImage();
    // The right part of the row holds no text: the highlight's own colour.
    const int x = std::min(row.right(), img.width() - 1) - 12;
    ASSERT_GT(x, 0);
    const QColor back = img.pixelColor(x, row.center().y());
    const QColor text = popup->palette().color(QPalette::HighlightedText);
    EXPECT_NE(back, QColor("#fffbe6"));
    EXPECT_GT(std::abs(back.lightness() - text.lightness()), 80)
        << back.name().toStdString() << " behind " << text.name().toStdString();
    ed->List()->hidePopup();
}

TEST_F(ViewerInputTest, ImagesAreRemovedWithDeleteOrThePopupMenu)
{
    ImageToChoose = QString::fromStdString(WritePng("face.png", Qt::red));
    Click("Portrait");
    TCSObject* o = Field("Portrait");
    ASSERT_TRUE(o->Image);
    ASSERT_EQ(View().FocusedField(), o);
    QTest::keyClick(&View(), Qt::Key_Delete);
    EXPECT_FALSE(o->Image);
    EXPECT_TRUE(W->Document().Modified());
    W->Undo();
    ASSERT_TRUE(o->Image);

    // The pop-up menu of the field, opened as a right click opens it.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, View().FieldRect(*o).center(),
                                View().mapToGlobal(View().FieldRect(*o).center()));
    QApplication::sendEvent(&View(), &menuEvent);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    QAction* remove = menu->findChild<QAction*>("RemoveImage");
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->text(), "&Remove Image");
    EXPECT_TRUE(remove->isEnabled());
    remove->trigger();
    menu->close();
    EXPECT_FALSE(o->Image);

    // Saved and reopened, the field stays empty.
    const std::string sFile = Tmp.path().toStdString() + "/noface.chr";
    ASSERT_TRUE(W->SaveAs(sFile));
    auto again = OpenWindow(sFile);
    EXPECT_FALSE(Field("Portrait", again.get())->Image);
}

} // namespace
} // namespace ff
