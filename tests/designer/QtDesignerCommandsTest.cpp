// The main window's commands, run through their menu actions and shortcuts on a real window:
// each command's effect, whether it records a modification and whether it redraws the canvas;
// the rules that enable and check items when a menu opens; the focus rules of Del and of the
// shortcuts; the system clipboard; and the dialogs the commands open.
#include "designer/ModalScript.h"
#include "designer/app/CSDesignMain.h"
#include "designer/canvas/PageRenderer.h"
#include "designer/canvas/PageTabs.h"
#include "designer/canvas/PageView.h"
#include "designer/commands/DesignerCommands.h"
#include "designer/dialogs/AboutDialog.h"
#include "designer/dialogs/BulkAddDialog.h"
#include "designer/dialogs/DocumentSetupDialog.h"
#include "designer/dialogs/EditFieldDialog.h"
#include "designer/dialogs/ListsDialog.h"
#include "designer/panels/DesignerPanels.h"
#include "designer/panels/FieldTree.h"
#include "designer/panels/PropertyToolbars.h"
#include "designer/script/ScriptEditor.h"
#include "model/ClassCharSheet.h"
#include "rendering/bitmaps/QtImageCodec.h"
#include "rendering/device/QtGraphicsDevice.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace ff;

namespace {

constexpr TArgb kMarker = 0xFFFF00FF;

TCSObject* AddObject(TCharacterSheetPage& page, int nType, const std::string& sName, double x,
                     double y, double w = 1, double h = 0.5)
{
    auto o = NewCSObject(nType);
    o->FFieldName = sName;
    o->AddPoint(x, y);
    o->AddPoint(x, y + h);
    o->AddPoint(x + w, y + h);
    o->AddPoint(x + w, y);
    page.Objects.push_back(std::move(o));
    return page.Objects.back().get();
}

class MainWindowTest : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        QStandardPaths::setTestModeEnabled(true); // recent files stay out of the user's settings
        InstallQtImageCodec();
        InstallQtGraphicsDevice();
    }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char* sub : {"exe/Sheets", "docs", "appdata", "temp"})
            QDir().mkpath(dir.filePath(sub));
        TDesignerEnvironment env;
        env.Folders.ExePath = dir.filePath("exe/").toStdString();
        env.Folders.Documents = dir.filePath("docs/").toStdString();
        env.Folders.AppData = dir.filePath("appdata/").toStdString();
        env.Folders.Temp = dir.filePath("temp/").toStdString();
        w = std::make_unique<TfrmCSDesignMain>(env);
        ASSERT_TRUE(w->FormCreate({}));
        panels = &static_cast<TDesignerPanels&>(w->Panels());
        w->resize(1200, 800);
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        ResetSheet();
    }

    // Page 1: A (edit), B (box), C (label) with A and B selected; page 2: D (checkbox).
    void ResetSheet()
    {
        w->NewDocument();
        TCharacterSheet& cs = w->Sheet();
        cs.NewPage();
        a = AddObject(*cs.Pages[0], CS_EDIT, "A", 1, 1);
        b = AddObject(*cs.Pages[0], CS_BOX, "B", 3, 4);
        c = AddObject(*cs.Pages[0], CS_LABEL, "C", 2, 6);
        d = AddObject(*cs.Pages[1], CS_CHECKBOX, "D", 1, 1);
        a->FSelected = b->FSelected = true;
        cs.CurrentPage = 0;
        w->SyncTabPages();
        w->PageTabs()->SelectSilently(0);
        w->TabChanged(0);
        w->UpdateFieldListBox();
        cs.ClearUndo();
        cs.Modified = false;
        cs.ClearClipboard();
        w->UpdateCaption();
        w->PageView()->setFocus();
    }

    QAction* Action(const QString& sText) const
    {
        for (QAction* top : w->menuBar()->actions())
            if (QAction* a = FindMenuAction(top->menu(), sText)) return a;
        return FindMenuAction(w->DebugMenu(), sText);
    }

    // Opens a menu as the user does, so its enabling rules run.
    void Open(QMenu* m)
    {
        m->popup(w->mapToGlobal(QPoint(50, 50)));
        m->hide();
    }

    void MarkCanvas() { w->Renderer().Bitmap().SetPixel(0, 0, kMarker); }
    bool Redrawn() const { return w->Renderer().Bitmap().Pixel(0, 0) != kMarker; }

    std::vector<TCSObject*> PageObjects(int p) const
    {
        std::vector<TCSObject*> v;
        for (auto& o : w->Sheet().Pages[size_t(p)]->Objects)
            v.push_back(o.get());
        return v;
    }

    QTemporaryDir dir;
    std::unique_ptr<TfrmCSDesignMain> w;
    TDesignerPanels* panels = nullptr;
    TCSObject *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
};

struct CommandCase
{
    const char* Text;
    const char* Shortcut; // nullptr: none
    bool Mod;
    bool Redraw;
    std::function<void(MainWindowTest&, TCharacterSheet&)> Prepare;
    std::function<bool(TCharacterSheet&)> Done;
};

// A friend-free way for the table to reach the fixture's objects.
class CommandTableTest : public MainWindowTest
{
public:
    TCSObject* A() const { return a; }
    TCSObject* B() const { return b; }
    TCSObject* C() const { return c; }
    void Run(const CommandCase& k, bool bShortcut);
};

bool Selected(TCharacterSheet& cs, std::initializer_list<const char*> names)
{
    for (auto& o : cs.Pages[size_t(cs.CurrentPage)]->Objects) {
        bool want = false;
        for (const char* n : names)
            want = want || o->FFieldName == n;
        if (o->FSelected != want) return false;
    }
    return true;
}

// The selected objects of the current page lie with equal gaps between them.
bool EqualGaps(TCharacterSheet& cs, bool bVertical)
{
    std::vector<std::pair<double, double>> spans;
    for (auto& o : cs.Pages[size_t(cs.CurrentPage)]->Objects) {
        if (!o->FSelected) continue;
        const TRectF r = o->BoundBox();
        spans.push_back(bVertical ? std::pair{r.Top, r.Bottom} : std::pair{r.Left, r.Right});
    }
    std::sort(spans.begin(), spans.end());
    for (size_t i = 2; i < spans.size(); ++i)
        if (std::abs((spans[i].first - spans[i - 1].second) -
                     (spans[1].first - spans[0].second)) > 1e-9)
            return false;
    return spans.size() >= 3;
}

std::vector<std::string> Order(TCharacterSheet& cs)
{
    std::vector<std::string> v;
    for (auto& o : cs.Pages[size_t(cs.CurrentPage)]->Objects)
        v.push_back(o->FFieldName);
    return v;
}

void CommandTableTest::Run(const CommandCase& k, bool bShortcut)
{
    ResetSheet();
    TCharacterSheet& cs = w->Sheet();
    cs.ClearUndo();
    if (k.Prepare) k.Prepare(*this, cs);
    const size_t undo0 = cs.UndoHistory.size();
    cs.Modified = false;
    w->RefreshDisplay();
    MarkCanvas();
    if (bShortcut) {
        QTest::keySequence(w.get(), QKeySequence(k.Shortcut));
    } else {
        QAction* act = Action(k.Text);
        ASSERT_NE(act, nullptr) << k.Text;
        if (k.Shortcut) {
            EXPECT_EQ(act->shortcut(), QKeySequence(k.Shortcut));
        }
        act->trigger();
    }
    EXPECT_TRUE(k.Done(cs));
    if (std::string(k.Text) != "&Undo") {
        EXPECT_EQ(cs.UndoHistory.size(), undo0 + (k.Mod ? 1 : 0));
    }
    EXPECT_EQ(cs.Modified, k.Mod);
    EXPECT_EQ(w->StatusPanel(0)->text(), k.Mod ? "Modified" : "");
    EXPECT_EQ(Redrawn(), k.Redraw);
}

const std::vector<CommandCase>& Commands()
{
    static const std::vector<CommandCase> table = {
        {"&Undo", "Ctrl+Z", false, true,
         [](MainWindowTest&, TCharacterSheet& cs) {
             cs.Modify();
             cs.DeleteSelected();
             cs.Modified = false; // as after a save
         },
         [](TCharacterSheet& cs) { return Order(cs).size() == 3; }},
        {"Cu&t", "Ctrl+X", true, true, nullptr,
         [](TCharacterSheet& cs) { return Order(cs) == std::vector<std::string>{"C"} && cs.Clipboard.size() == 2; }},
        {"&Copy", "Ctrl+C", false, false, nullptr,
         [](TCharacterSheet& cs) { return Order(cs).size() == 3 && cs.Clipboard.size() == 2; }},
        {"&Paste", "Ctrl+V", true, true,
         [](MainWindowTest&, TCharacterSheet& cs) { cs.CopySelectedToClipboard(false); },
         [](TCharacterSheet& cs) { return Order(cs).size() == 5; }},
        {"&Delete", "Del", true, true, nullptr,
         [](TCharacterSheet& cs) { return Order(cs) == std::vector<std::string>{"C"}; }},
        {"Select All", "Ctrl+A", false, true, nullptr,
         [](TCharacterSheet& cs) { return Selected(cs, {"A", "B", "C"}); }},
        {"Select Inverse", "Ctrl+I", false, true, nullptr,
         [](TCharacterSheet& cs) { return Selected(cs, {"C"}); }},
        {"Left Sides", nullptr, true, true, nullptr,
         [](TCharacterSheet& cs) { return cs.GetField("B")->BoundBox().Left == 1; }},
        {"Right Sides", nullptr, true, true, nullptr,
         [](TCharacterSheet& cs) { return cs.GetField("A")->BoundBox().Right == 4; }},
        {"Top Sides", nullptr, true, true, nullptr,
         [](TCharacterSheet& cs) { return cs.GetField("B")->BoundBox().Top == 1; }},
        {"Bottom Sides", nullptr, true, true, nullptr,
         [](TCharacterSheet& cs) { return cs.GetField("A")->BoundBox().Bottom == 4.5; }},
        {"Equally Vertical", nullptr, true, true,
         [](MainWindowTest&, TCharacterSheet& cs) { cs.SelectAll(true); },
         [](TCharacterSheet& cs) { return EqualGaps(cs, true); }},
        {"Equally Horizontal", nullptr, true, true,
         [](MainWindowTest&, TCharacterSheet& cs) {
             cs.SelectAll(true);
             cs.GetField("C")->Move(3, 0); // 5..6: gaps of 1 and 0 before
         },
         [](TCharacterSheet& cs) { return EqualGaps(cs, false); }},
        {"Move Forward", "Ctrl+F", true, true,
         [](MainWindowTest&, TCharacterSheet& cs) {
             cs.SelectAll(false);
             cs.GetField("A")->FSelected = true;
         },
         [](TCharacterSheet& cs) { return Order(cs) == std::vector<std::string>{"B", "A", "C"}; }},
        {"Move Back", "Ctrl+B", true, true,
         [](MainWindowTest&, TCharacterSheet& cs) {
             cs.SelectAll(false);
             cs.GetField("C")->FSelected = true;
         },
         [](TCharacterSheet& cs) { return Order(cs) == std::vector<std::string>{"A", "C", "B"}; }},
        {"Bring to Front", nullptr, true, true,
         [](MainWindowTest&, TCharacterSheet& cs) {
             cs.SelectAll(false);
             cs.GetField("A")->FSelected = true;
         },
         [](TCharacterSheet& cs) { return Order(cs) == std::vector<std::string>{"B", "C", "A"}; }},
        {"Send to Back", nullptr, true, true,
         [](MainWindowTest&, TCharacterSheet& cs) {
             cs.SelectAll(false);
             cs.GetField("C")->FSelected = true;
         },
         [](TCharacterSheet& cs) { return Order(cs) == std::vector<std::string>{"C", "A", "B"}; }},
        {"New Page", nullptr, true, true, nullptr,
         [](TCharacterSheet& cs) { return cs.Pages.size() == 3 && cs.CurrentPage == 2; }},
        {"Move Page Up", nullptr, true, true,
         [](MainWindowTest& t, TCharacterSheet& cs) {
             cs.CurrentPage = 1;
             t.w->PageTabs()->SelectSilently(1);
         },
         [](TCharacterSheet& cs) { return cs.CurrentPage == 0 && cs.Pages[0]->Objects[0]->FFieldName == "D"; }},
        {"Move Page Back", nullptr, true, true, nullptr,
         [](TCharacterSheet& cs) { return cs.CurrentPage == 1 && cs.Pages[1]->Objects[0]->FFieldName == "A"; }},
        {"Show Grid", nullptr, false, true, nullptr,
         [](TCharacterSheet& cs) { return !cs.GridVisible; }},
        {"Snap Grid", nullptr, false, false, nullptr,
         [](TCharacterSheet& cs) { return !cs.GridSnap; }},
        {"Locked", nullptr, true, true, nullptr,
         [](TCharacterSheet& cs) { return cs.GetField("A")->FLocked && cs.GetField("B")->FLocked && !cs.GetField("C")->FLocked; }},
        {"Grayscale Image", nullptr, true, true, nullptr,
         [](TCharacterSheet& cs) { return cs.GetField("A")->FImageGrayscale && !cs.GetField("C")->FImageGrayscale; }},
    };
    return table;
}

} // namespace

TEST_F(CommandTableTest, EveryCommandThroughItsMenuAction)
{
    for (const CommandCase& k : Commands()) {
        SCOPED_TRACE(k.Text);
        // Checkable items start from a known state.
        if (QAction* act = Action(k.Text); act && act->isCheckable()) act->setChecked(false);
        Run(k, false);
    }
}

TEST_F(CommandTableTest, EveryShortcutActsOnTheSheet)
{
    for (const CommandCase& k : Commands()) {
        if (!k.Shortcut) continue;
        SCOPED_TRACE(k.Shortcut);
        Run(k, true);
    }
    // The shortcuts of the table, as the menus carry them.
    const std::pair<const char*, const char*> more[] = {
        {"Test in Viewer", "Ctrl+T"}, {"Contents...", "F1"}};
    for (auto [text, key] : more)
        EXPECT_EQ(Action(text)->shortcut(), QKeySequence(key)) << text;
}

TEST_F(MainWindowTest, MenusHaveTheirItemsInOrder)
{
    auto texts = [](const QMenu* m) {
        QStringList l;
        for (QAction* a : m->actions())
            l << (a->isSeparator() ? "-" : a->text());
        return l;
    };
    EXPECT_EQ(texts(w->EditMenu()),
              (QStringList{"&Undo", "-", "Cu&t", "&Copy", "&Paste", "Paste Special", "&Delete",
                           "-", "Select All", "Select Inverse", "Select by Field Name....", "-",
                           "Align", "Space", "-", "Move Forward", "Move Back", "Bring to Front",
                           "Send to Back"}));
    EXPECT_EQ(texts(w->SheetMenu()),
              (QStringList{"Document Setup...", "List Manager...", "Test in Viewer", "-",
                           "New Page", "Rename Page...", "Delete Page", "Page Order", "-",
                           "Add Multiple Labels...", "-", "Show Grid", "Snap Grid"}));
    EXPECT_EQ(texts(w->ObjectMenu()),
              (QStringList{"Properties", "Locked", "-", "Insert Image...", "Grayscale Image"}));
    EXPECT_EQ(texts(w->HelpMenu()),
              (QStringList{"Contents...", "Check for Updates", "-", "About..."}));
    EXPECT_EQ(texts(w->ObjectPopupMenu()),
              (QStringList{"&Delete", "-", "Cu&t", "&Copy", "&Paste", "-", "Bring To Front",
                           "Send To Back", "-", "Edit Text"}));
    EXPECT_EQ(texts(w->DebugMenu()).filter("DPI").size(), 1);
    for (QAction* top : w->menuBar()->actions())
        EXPECT_NE(top->text(), "Debug");
}

TEST_F(MainWindowTest, MenusEnableAndCheckTheirItemsWhenOpened)
{
    TCharacterSheet& cs = w->Sheet();
    // Sheet: two pages and a page tab active.
    cs.GridVisible = false;
    Open(w->SheetMenu());
    EXPECT_FALSE(Action("Show Grid")->isChecked());
    EXPECT_TRUE(Action("Snap Grid")->isChecked());
    EXPECT_TRUE(Action("Delete Page")->isEnabled());
    EXPECT_TRUE(Action("Page Order")->isEnabled());
    EXPECT_TRUE(Action("Rename Page...")->isEnabled());
    QMenu* order = Action("Page Order")->menu();
    Open(order);
    EXPECT_FALSE(Action("Move Page Up")->isEnabled());
    EXPECT_TRUE(Action("Move Page Back")->isEnabled());
    cs.CurrentPage = 1;
    Open(order);
    EXPECT_TRUE(Action("Move Page Up")->isEnabled());
    EXPECT_FALSE(Action("Move Page Back")->isEnabled());

    // One page: no Delete Page, no Page Order.
    cs.DeletePage(1);
    cs.CurrentPage = 0;
    Open(w->SheetMenu());
    EXPECT_FALSE(Action("Delete Page")->isEnabled());
    EXPECT_FALSE(Action("Page Order")->isEnabled());

    // Object: an image selected, locked and grey.
    a->FTypeID = CS_IMAGE;
    a->FImageGrayscale = true;
    a->FLocked = true;
    Open(w->ObjectMenu());
    EXPECT_TRUE(Action("Properties")->isEnabled());
    EXPECT_TRUE(Action("Grayscale Image")->isEnabled());
    EXPECT_TRUE(Action("Grayscale Image")->isChecked());
    EXPECT_TRUE(Action("Locked")->isChecked());
    EXPECT_TRUE(Action("Insert Image...")->isEnabled());
    a->FTypeID = CS_EDIT;
    a->FLocked = false;
    Open(w->ObjectMenu());
    EXPECT_FALSE(Action("Grayscale Image")->isChecked());
    EXPECT_FALSE(Action("Locked")->isChecked());
    cs.SelectAllGlobal(false);
    Open(w->ObjectMenu());
    EXPECT_FALSE(Action("Properties")->isEnabled());
    EXPECT_FALSE(Action("Grayscale Image")->isEnabled());
    EXPECT_TRUE(Action("Locked")->isEnabled());

    // The "Script" tab: no page commands.
    a->FSelected = true;
    const int script = w->PageTabs()->count() - 1;
    w->PageTabs()->setCurrentIndex(script);
    Open(w->SheetMenu());
    EXPECT_FALSE(Action("Rename Page...")->isEnabled());
    EXPECT_FALSE(Action("Add Multiple Labels...")->isEnabled());
    Open(w->ObjectMenu());
    EXPECT_FALSE(Action("Insert Image...")->isEnabled());
    EXPECT_FALSE(Action("Properties")->isEnabled());
    w->PageTabs()->setCurrentIndex(0);

    // Undo follows the history.
    Open(w->EditMenu());
    EXPECT_FALSE(Action("&Undo")->isEnabled());
    w->Modify();
    Open(w->EditMenu());
    EXPECT_TRUE(Action("&Undo")->isEnabled());

    // Pop-up: selection and kind.
    QMenu* pop = w->ObjectPopupMenu();
    Open(pop);
    EXPECT_TRUE(FindMenuAction(pop, "&Paste")->isEnabled());
    EXPECT_TRUE(FindMenuAction(pop, "Edit Text")->isEnabled()); // an edit field first
    cs.SelectAllGlobal(false);
    b->FSelected = true;
    cs.CopySelectedToClipboard(false);
    Open(pop);
    EXPECT_FALSE(FindMenuAction(pop, "Edit Text")->isEnabled()); // a box
    cs.SelectAllGlobal(false);
    Open(pop);
    for (const char* t : {"&Delete", "Cu&t", "&Copy", "&Paste"})
        EXPECT_FALSE(FindMenuAction(pop, t)->isEnabled()) << t; // clipboard full, nothing selected
}

TEST_F(MainWindowTest, DelInAFieldBoxDeletesTextOtherShortcutsActOnTheSheet)
{
    TPropertyToolbars& bars = panels->Toolbars();
    bars.SetSelectedSpecs();
    QLineEdit* name = bars.edFieldName;
    name->setFocus();
    ASSERT_TRUE(name->hasFocus());
    name->setText("Strength");
    name->setSelection(0, 3);
    QTest::keyClick(name, Qt::Key_Delete);
    EXPECT_EQ(name->text(), "ength");
    EXPECT_EQ(PageObjects(0).size(), 3u);

    // The Edit menu's Delete while the box has the focus clears the box's selection only.
    name->setSelection(0, 2);
    Action("&Delete")->trigger();
    EXPECT_EQ(name->text(), "gth");
    EXPECT_EQ(PageObjects(0).size(), 3u);

    // Ctrl+X in the box cuts the selected objects, not text.
    name->setSelection(0, 1);
    QTest::keyClick(name, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(PageObjects(0).size(), 1u);
    EXPECT_EQ(w->Sheet().Clipboard.size(), 2u);
}

TEST_F(MainWindowTest, ShortcutsInTheScriptEditorActOnTheSheetButDelStaysThere)
{
    QApplication::clipboard()->setText("untouched");
    w->PageTabs()->setCurrentIndex(w->PageTabs()->count() - 1);
    TScriptEditor* ed = w->ScriptEditor();
    ed->setText("abcdef");
    ed->setFocus();
    ASSERT_TRUE(ed->hasFocus());
    ed->setSelection(0, 0, 0, 3);
    QTest::keyClick(ed, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(w->Sheet().Clipboard.size(), 2u); // the selected objects were copied
    EXPECT_EQ(QApplication::clipboard()->text(), "untouched");
    ed->setCursorPosition(0, 0);
    QTest::keyClick(ed, Qt::Key_Delete);
    EXPECT_EQ(ed->text(), "bcdef");
    EXPECT_EQ(PageObjects(0).size(), 3u);
    // Delete from the menu sends the key to the editor.
    Action("&Delete")->trigger();
    EXPECT_EQ(ed->text(), "cdef");
    EXPECT_EQ(PageObjects(0).size(), 3u);
}

TEST_F(MainWindowTest, PasteClipboardTextAndGraphic)
{
    QClipboard* clip = QApplication::clipboard();
    Open(Action("Paste Special")->menu());
    clip->setText("Hit Points");
    Open(Action("Paste Special")->menu());
    EXPECT_TRUE(Action("Paste Clipboard Text")->isEnabled());
    EXPECT_FALSE(Action("Paste Clipboard Graphic")->isEnabled());
    panels->Toolbars().cmbFontSize->setCurrentIndex(panels->Toolbars().cmbFontSize->findText("20 pt"));
    Action("Paste Clipboard Text")->trigger();
    ASSERT_EQ(PageObjects(0).size(), 4u);
    TCSObject* label = PageObjects(0).back();
    EXPECT_EQ(label->FTypeID, CS_LABEL);
    EXPECT_EQ(label->FText, "Hit Points");
    EXPECT_EQ(label->FFontSize, 20);
    EXPECT_TRUE(label->FFieldName.empty());
    EXPECT_EQ(label->Points[0].X, 0);
    EXPECT_GT(label->Points[2].X, 1.0); // about 1.4 inches of 20 pt text
    EXPECT_LT(label->Points[2].X, 2.5);
    EXPECT_GT(label->Points[2].Y, 0.2);
    EXPECT_EQ(w->Sheet().UndoHistory.size(), 1u);

    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(QColor(200, 30, 30));
    clip->setImage(img);
    Open(Action("Paste Special")->menu());
    EXPECT_TRUE(Action("Paste Clipboard Graphic")->isEnabled());
    Action("Paste Clipboard Graphic")->trigger();
    ASSERT_EQ(PageObjects(0).size(), 5u);
    TCSObject* pic = PageObjects(0).back();
    EXPECT_EQ(pic->FTypeID, CS_IMAGE);
    ASSERT_TRUE(pic->Image);
    EXPECT_EQ(pic->Image->Bytes().substr(1, 3), "PNG");
    EXPECT_DOUBLE_EQ(pic->Points[2].X, 40.0 / 96);
    EXPECT_DOUBLE_EQ(pic->Points[2].Y, 30.0 / 96);
}

TEST_F(MainWindowTest, DialogCommands)
{
    fftest::TModalScript script;
    TCharacterSheet& cs = w->Sheet();

    // Document Setup: Cancel records nothing; OK applies in millimetres.
    script.Dialogs.push_back([](QDialog&) { return int(QDialog::Rejected); });
    Action("Document Setup...")->trigger();
    EXPECT_TRUE(cs.UndoHistory.empty());
    script.Dialogs.push_back([](QDialog& d) {
        auto& dlg = static_cast<TfrmCSSetup&>(d);
        dlg.cmbUnits->setCurrentIndex(1);
        dlg.edWidth->setText("215.9");
        dlg.edHeight->setText("279.4");
        dlg.edGridSize->setText("5");
        dlg.edMarginSize->setText("10");
        QTest::mouseClick(dlg.bOk, Qt::LeftButton);
        return d.result();
    });
    Action("Document Setup...")->trigger();
    EXPECT_EQ(cs.UndoHistory.size(), 1u);
    EXPECT_EQ(cs.SizeUnit, 1);
    EXPECT_NEAR(cs.Width, 8.5, 1e-9);
    EXPECT_EQ(w->Renderer().Bitmap().Width, 816);
    EXPECT_EQ(w->findChildren<TfrmCSSetup*>().size(), 1); // created once and kept

    // List Manager records a modification first and refreshes the list drop-down afterwards.
    script.InputAnswers = {QString("Races")};
    script.Dialogs.push_back([](QDialog& d) {
        auto& dlg = static_cast<TfrmLists&>(d);
        QTest::mouseClick(dlg.bNewList, Qt::LeftButton);
        dlg.mItems->setPlainText("Elf\nDwarf");
        QTest::mouseClick(dlg.bClose, Qt::LeftButton);
        return d.result();
    });
    Action("List Manager...")->trigger();
    EXPECT_EQ(cs.UndoHistory.size(), 2u);
    EXPECT_EQ(cs.GetList("Races"), "Elf\r\nDwarf\r\n");
    EXPECT_EQ(panels->Toolbars().cmbLists->count(), 1);

    // Add Multiple Labels with the toolbar's font.
    panels->Toolbars().cmbFontSize->setCurrentIndex(panels->Toolbars().cmbFontSize->findText("14 pt"));
    script.Dialogs.push_back([](QDialog& d) {
        static_cast<TfrmBulkAdd&>(d).mLabels->setPlainText("Str\nDex");
        return int(QDialog::Accepted);
    });
    Action("Add Multiple Labels...")->trigger();
    ASSERT_EQ(PageObjects(0).size(), 5u);
    EXPECT_EQ(PageObjects(0).back()->FText, "Dex");
    EXPECT_EQ(PageObjects(0).back()->FFontSize, 14);

    // Rename Page: cancelling keeps the name but records a modification.
    const size_t undo = cs.UndoHistory.size();
    script.InputAnswers = {std::nullopt, QString("Front")};
    Action("Rename Page...")->trigger();
    EXPECT_EQ(cs.Pages[0]->Name, "");
    EXPECT_EQ(cs.UndoHistory.size(), undo + 1);
    Action("Rename Page...")->trigger();
    EXPECT_EQ(cs.Pages[0]->Name, "Front");
    EXPECT_EQ(w->PageTabs()->tabText(0), "Front");
    EXPECT_EQ(panels->FieldPanel().tvFields->topLevelItem(0)->text(0), "Front");
    EXPECT_EQ(script.Inputs.back().Default, "Page 1"); // the name its tab showed

    // Delete Page asks; No keeps it.
    script.Answers = {QMessageBox::No, QMessageBox::Yes};
    Action("Delete Page")->trigger();
    EXPECT_EQ(cs.Pages.size(), 2u);
    EXPECT_EQ(script.LastMessage(), "Delete the current page?");
    Action("Delete Page")->trigger();
    EXPECT_EQ(cs.Pages.size(), 1u);
    EXPECT_EQ(w->PageTabs()->count(), 2);

    // Select by Field Name adds to the selection and syncs the tree.
    cs.SelectAllGlobal(false);
    script.InputAnswers = {QString("D")};
    Action("Select by Field Name....")->trigger();
    EXPECT_TRUE(cs.GetField("D")->FSelected);
    EXPECT_EQ(script.Inputs.back().Caption, "Select field by name");
    EXPECT_EQ(script.Inputs.back().Prompt, "Field Name");
    EXPECT_EQ(panels->FieldPanel().tvFields->selectedItems().size(), 1);

    // About.
    script.Dialogs.push_back([](QDialog& d) {
        auto& dlg = static_cast<TfrmCSAbout&>(d);
        EXPECT_EQ(dlg.windowTitle(), "About KELD Folioforge");
        EXPECT_EQ(dlg.lVersion->text(), "version 2.01b");
        return int(QDialog::Accepted);
    });
    const int shown = script.DialogsShown;
    Action("About...")->trigger();
    EXPECT_EQ(script.DialogsShown, shown + 1);
}

TEST_F(MainWindowTest, PropertiesEditsTheFirstSelectedObject)
{
    fftest::TModalScript script;
    TCharacterSheet& cs = w->Sheet();
    script.Dialogs.push_back([](QDialog& d) {
        auto& dlg = static_cast<TfrmEditField&>(d);
        EXPECT_EQ(dlg.FieldName(), "A");
        dlg.SetValues("text", "Strength", "1 + 2");
        return int(QDialog::Accepted);
    });
    Action("Properties")->trigger();
    EXPECT_EQ(a->FFieldName, "Strength");
    EXPECT_EQ(a->FText, "text");
    EXPECT_EQ(a->FFieldSource, "1 + 2");
    EXPECT_EQ(cs.UndoHistory.size(), 1u);
    EXPECT_EQ(panels->FieldPanel().tvFields->topLevelItem(0)->child(0)->text(0), "Strength");
    script.Dialogs.push_back([](QDialog&) { return int(QDialog::Rejected); });
    FindMenuAction(w->ObjectPopupMenu(), "Edit Text")->trigger();
    EXPECT_EQ(cs.UndoHistory.size(), 1u);
    EXPECT_EQ(script.DialogsShown, 2);
}

TEST_F(MainWindowTest, InsertImageRefusesFilesThatDoNotDecode)
{
    fftest::TModalScript script;
    TCharacterSheet& cs = w->Sheet();
    const QString bad = dir.filePath("broken.png");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not an image at all");
    f.close();
    script.OpenFile = bad;
    Action("Insert Image...")->trigger();
    EXPECT_EQ(PageObjects(0).size(), 3u);
    EXPECT_TRUE(cs.UndoHistory.empty());
    EXPECT_EQ(script.LastMessage(), "The file is not an image that can be read: broken.png");
    EXPECT_EQ(script.OpenFilters.back(), "Images (*.jpg *.bmp *.gif *.png)");

    const QString good = dir.filePath("good.png");
    QImage img(48, 24, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(good));
    script.OpenFile = good;
    Action("Insert Image...")->trigger();
    ASSERT_EQ(PageObjects(0).size(), 4u);
    EXPECT_DOUBLE_EQ(PageObjects(0).back()->Points[2].X, 0.5);
    EXPECT_EQ(cs.UndoHistory.size(), 1u);
}

TEST_F(MainWindowTest, TestInViewerStartsTheViewerBesideTheProgram)
{
    fftest::TModalScript script;
    std::vector<std::pair<QString, QStringList>> started;
    auto old = SetStartProgramHook([&](const QString& p, const QStringList& args) {
        started.emplace_back(p, args);
        return true;
    });
    // Untitled: the save dialog comes first; cancelling starts nothing.
    w->FileDialogHook = [](bool, const QString&) { return QString(); };
    Action("Test in Viewer")->trigger();
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(script.Messages.empty());

    const QString sheet = dir.filePath("exe/Sheets/hero.csd");
    w->FileDialogHook = [&](bool, const QString&) { return sheet; };
    Action("Test in Viewer")->trigger(); // no viewer beside the program yet
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(QFileInfo::exists(sheet));
    EXPECT_TRUE(script.LastMessage().startsWith("The viewer program was not found: "));

    const QString viewer = dir.filePath("exe/Quillbox2");
    QFile v(viewer);
    ASSERT_TRUE(v.open(QIODevice::WriteOnly));
    v.write("#!/bin/sh\nexit 0\n");
    v.close();
    v.setPermissions(v.permissions() | QFileDevice::ExeOwner);
    Action("Test in Viewer")->trigger();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].first, viewer);
    EXPECT_EQ(started[0].second, (QStringList{"/t", sheet}));

    SetStartProgramHook([](const QString&, const QStringList&) { return false; });
    Action("Test in Viewer")->trigger();
    EXPECT_TRUE(script.LastMessage().startsWith("The viewer program could not be started: "));
    SetStartProgramHook(old);
}

TEST_F(MainWindowTest, HelpContentsOpensTheGuideAndDpiReportsTheScreen)
{
    fftest::TModalScript script;
    std::vector<QUrl> opened;
    auto old = SetOpenUrlHook([&](const QUrl& u) {
        opened.push_back(u);
        return true;
    });
    Action("Contents...")->trigger();
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(script.LastMessage().startsWith("The user guide was not found"));
    QFile guide(dir.filePath(QString("exe/") + UserGuideFileName));
    ASSERT_TRUE(guide.open(QIODevice::WriteOnly));
    guide.close();
    Action("Contents...")->trigger();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toLocalFile(), guide.fileName());
    QFile chm(dir.filePath("exe/Folioforge2.chm"));
    ASSERT_TRUE(chm.open(QIODevice::WriteOnly));
    chm.close();
    Action("Contents...")->trigger();
    EXPECT_EQ(opened.back().toLocalFile(), chm.fileName());
    SetOpenUrlHook(old);

    // The update checker takes over the Help menu's item (no second one).
    EXPECT_TRUE(Action("Check for Updates")->isEnabled());
    EXPECT_EQ(w->HelpMenu()->actions().indexOf(Action("Check for Updates")), 1);
    Action("DPI")->trigger();
    EXPECT_TRUE(QRegularExpression("^\\d+ \\d+$").match(script.LastMessage()).hasMatch())
        << script.LastMessage().toStdString();
}

TEST_F(MainWindowTest, DroppingTreeEntriesFromAnotherPage)
{
    TCharacterSheet& cs = w->Sheet();
    TFieldPanel& tree = panels->FieldPanel();
    tree.tvFields->expandAll();
    tree.tvFields->topLevelItem(1)->child(0)->setSelected(true); // D on page 2
    tree.tvFields->topLevelItem(0)->setSelected(true);           // a page entry: skipped
    ASSERT_EQ(cs.CurrentPage, 0);
    DropFieldEntriesAt(*w, panels->FieldPanel(), QPoint(480, 288)); // (5, 3) inches
    ASSERT_EQ(PageObjects(0).size(), 4u);
    EXPECT_TRUE(cs.Pages[1]->Objects.empty());
    const TRectF r = d->BoundBox();
    EXPECT_DOUBLE_EQ((r.Left + r.Right) / 2, 5);
    EXPECT_DOUBLE_EQ((r.Top + r.Bottom) / 2, 3);
    EXPECT_EQ(cs.UndoHistory.size(), 1u);
    EXPECT_TRUE(cs.Modified);
    EXPECT_EQ(tree.tvFields->topLevelItem(0)->childCount(), 4);
    EXPECT_EQ(tree.tvFields->topLevelItem(1)->childCount(), 0);
    // Undo brings it back to page 2.
    Action("&Undo")->trigger();
    EXPECT_EQ(cs.Pages[1]->Objects.size(), 1u);
}

TEST_F(MainWindowTest, TreeAndCanvasSelectionStayInStep)
{
    // Selecting in the tree shows the object's properties; Select All shows in the tree.
    TFieldPanel& tree = panels->FieldPanel();
    tree.tvFields->expandAll();
    const QRect r = tree.tvFields->visualItemRect(tree.tvFields->topLevelItem(1)->child(0));
    QTest::mouseClick(tree.tvFields->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(w->Sheet().CurrentPage, 1);
    EXPECT_EQ(w->PageTabs()->currentIndex(), 1);
    EXPECT_EQ(panels->Toolbars().edFieldName->text(), "D");
    EXPECT_FALSE(a->FSelected);
    w->PageTabs()->setCurrentIndex(0);
    QTest::keyClick(w->PageView(), Qt::Key_A, Qt::ControlModifier);
    // A, B and C of this page, and D, still selected on page 2.
    EXPECT_EQ(tree.tvFields->selectedItems().size(), 4);
}
