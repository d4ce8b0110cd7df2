// The main window as a person meets it: its caption, the menus' access keys, the rulers of a
// sheet just opened, Rename Page, Edit Installed Sheet after Save and Install, View > Fields,
// and the window's size and tool bars remembered between runs. Real key and mouse events.
#include "DesignerFixture.h"
#include "ModalScript.h"
#include "UserInput.h"

#include "designer/canvas/PageTabs.h"
#include "designer/canvas/RulerPanel.h"
#include "designer/panels/FieldTree.h"
#include "support/Files.h"
#include "widgets/modal/ModalInputs.h"

#include <QGuiApplication>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>

namespace fftest {
namespace {

namespace fs = std::filesystem;

class ShellTest : public DesignerTest
{
protected:
    bool StartActive(const QStringList& args = {})
    {
        if (!Start(args)) return false;
        w->activateWindow();
        return QTest::qWaitForWindowActive(w.get());
    }
    TFieldPanel* Fields() const { return w->findChild<TFieldPanel*>(); }
    QToolBar* Bar(const QString& sName) const { return w->findChild<QToolBar*>(sName); }
};

TEST_F(ShellTest, CaptionIsExactlyTheOneTheWindowSets)
{
    ASSERT_TRUE(Start());
    EXPECT_EQ(w->windowTitle().toStdString(), "KELD Folioforge [Untitled]");
    // Qt appends the application display name to every caption once a program sets one
    // ("KELD Folioforge [Untitled] \u2014 KELD Folioforge"); the designer sets none.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    // Message boxes still carry the program's title.
    EXPECT_EQ(ApplicationTitle().toStdString(), "KELD Folioforge");
}

TEST_F(ShellTest, AltAndTheUnderlinedLetterOpenEachMenu)
{
    ASSERT_TRUE(StartActive());
    const std::pair<Qt::Key, QMenu*> keys[] = {
        {Qt::Key_F, w->FileMenu()},  {Qt::Key_E, w->EditMenu()},   {Qt::Key_V, w->ViewMenu()},
        {Qt::Key_S, w->SheetMenu()}, {Qt::Key_O, w->ObjectMenu()}, {Qt::Key_H, w->HelpMenu()}};
    for (auto [key, menu] : keys) {
        QTest::keyClick(w.get(), key, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000))
            << menu->title().toStdString();
        QTest::keyClick(menu, Qt::Key_Escape);
        QTest::keyClick(w->menuBar(), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 2000));
    }
}

TEST_F(ShellTest, ARulerShowsTheUnitOfTheSheetJustOpened)
{
    TCharacterSheet sheet;
    ASSERT_TRUE(sheet.SaveToFile(Dir() + "in.csd"));
    sheet.SizeUnit = 1;
    ASSERT_TRUE(sheet.SaveToFile(Dir() + "mm.csd"));
    ASSERT_TRUE(StartActive());
    std::string sAnswer;
    w->FileDialogHook = [&](bool, const QString&) { return QString::fromStdString(sAnswer); };
    // Ctrl+O, and no mouse move over the canvas afterwards.
    struct Case
    {
        const char* File;
        int Mode;
        std::size_t Labels; // 8.5 inches: 0..9; 215.9 mm: 0, 50, .., 200
    };
    for (const Case& c : {Case{"mm.csd", 1, 5}, Case{"in.csd", 0, 10}}) {
        sAnswer = Dir() + c.File;
        QTest::keyClick(w.get(), Qt::Key_O, Qt::ControlModifier);
        ASSERT_EQ(Sheet().FileName, sAnswer);
        for (TRulerPanel* r : {w->HorzRuler(), w->VertRuler()})
            EXPECT_EQ(r->RulerMode, c.Mode) << c.File;
        EXPECT_EQ(w->HorzRuler()->Labels().size(), c.Labels) << c.File;
    }
}

TEST_F(ShellTest, RenamePageStartsWithTheNameOnTheTab)
{
    ASSERT_TRUE(StartActive());
    TModalScript script;
    auto rename = [&](std::optional<QString> answer) {
        script.InputAnswers = {answer};
        QMenu* m = OpenMenu(w->menuBar(), "Sheet");
        ASSERT_TRUE(m);
        ASSERT_TRUE(ClickItem(m, "Rename Page..."));
    };
    ASSERT_TRUE(ClickItem(OpenMenu(w->menuBar(), "Sheet"), "New Page"));
    ASSERT_EQ(Sheet().CurrentPage, 1);
    // An unnamed page: its tab's "Page 2"; cancelled or confirmed unchanged, it stays unnamed.
    rename(std::nullopt);
    rename(QString("Page 2"));
    ASSERT_EQ(script.Inputs.size(), 2u);
    EXPECT_EQ(script.Inputs[0].Default.toStdString(), "Page 2");
    EXPECT_EQ(script.Inputs[1].Default.toStdString(), "Page 2");
    EXPECT_EQ(Sheet().Pages[1]->Name, "");
    rename(QString("Gear"));
    rename(std::nullopt);
    EXPECT_EQ(script.Inputs.back().Default.toStdString(), "Gear");
    EXPECT_EQ(Sheet().Pages[1]->Name, "Gear");
    EXPECT_EQ(w->PageTabs()->tabText(1), "Gear");
}

TEST_F(ShellTest, EditInstalledSheetListsASheetJustInstalled)
{
    ASSERT_TRUE(StartActive());
    QMenu* file = OpenMenu(w->menuBar(), "File");
    ASSERT_TRUE(file);
    // Nothing installed yet: the entry is greyed.
    EXPECT_FALSE(ActionNamed(file, "Edit Installed Sheet")->isEnabled());
    w->FileDialogHook = [&](bool, const QString& sDir) { return sDir + "/mine.csd"; };
    ASSERT_TRUE(ClickItem(file, "Save and Install"));
    ASSERT_TRUE(fs::exists(w->SheetPath() + "mine.csd"));

    file = OpenMenu(w->menuBar(), "File");
    ASSERT_TRUE(file);
    QMenu* installed = HoverSubmenu(file, "Edit Installed Sheet");
    ASSERT_TRUE(installed) << "the submenu did not open";
    QAction* item = ActionNamed(installed, "mine.csd");
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isVisible());
    // Choosing it opens the sheet.
    ASSERT_TRUE(ClickItem(installed, "mine.csd"));
    EXPECT_EQ(Sheet().FileName, w->SheetPath() + "mine.csd");

    // A name with "&" shows as it is (not as an access key) and opens that file.
    fs::copy_file(w->SheetPath() + "mine.csd", w->SheetPath() + "D&D.csd");
    installed = HoverSubmenu(OpenMenu(w->menuBar(), "File"), "Edit Installed Sheet");
    ASSERT_TRUE(installed);
    QAction* dd = installed->actions().value(0);
    ASSERT_TRUE(dd && dd->isVisible());
    EXPECT_EQ(dd->text().toStdString(), "D&&D.csd");
    QTest::mouseClick(installed, Qt::LeftButton, {}, installed->actionGeometry(dd).center());
    EXPECT_EQ(Sheet().FileName, w->SheetPath() + "D&D.csd");
}

TEST_F(ShellTest, ViewFieldsBringsTheFoldedPanelBack)
{
    ASSERT_TRUE(StartActive());
    TFieldPanel* fields = Fields();
    ASSERT_TRUE(fields);
    const int width = fields->width();
    ASSERT_GT(width, 100);
    QTest::mouseClick(fields->bClose, Qt::LeftButton);
    ASSERT_TRUE(fields->IsFolded());

    QMenu* view = OpenMenu(w->menuBar(), "View");
    ASSERT_TRUE(view);
    EXPECT_FALSE(ActionNamed(view, "Fields")->isChecked());
    ASSERT_TRUE(ClickItem(view, "Fields"));
    EXPECT_EQ(fields->width(), width);

    view = OpenMenu(w->menuBar(), "View");
    ASSERT_TRUE(view);
    EXPECT_TRUE(ActionNamed(view, "Fields")->isChecked());
    ASSERT_TRUE(ClickItem(view, "Fields"));
    EXPECT_TRUE(fields->IsFolded());
}

TEST_F(ShellTest, CtrlPageKeysStepThroughTheTabsAndRoundTheEnds)
{
    ASSERT_TRUE(StartActive());
    Sheet().NewPage();
    w->SyncTabPages();
    struct Step
    {
        Qt::Key Key;
        int Tab; // 2 is the script
    };
    for (const Step& s : {Step{Qt::Key_PageDown, 1}, Step{Qt::Key_PageDown, 2},
                          Step{Qt::Key_PageDown, 0}, Step{Qt::Key_PageUp, 2},
                          Step{Qt::Key_PageUp, 1}}) {
        // Sent where the focus is: the canvas, or the script editor once it is shown.
        QTest::keyClick(QApplication::focusWidget(), s.Key, Qt::ControlModifier);
        EXPECT_EQ(w->PageTabs()->currentIndex(), s.Tab);
        EXPECT_EQ(w->ScriptPanel()->isVisible(), s.Tab == 2);
        if (s.Tab < 2) {
            EXPECT_EQ(Sheet().CurrentPage, s.Tab);
        }
    }
}

TEST_F(ShellTest, SizePlaceAndToolBarsAreRememberedBetweenRuns)
{
    ASSERT_TRUE(StartActive());
    w->setGeometry(40, 30, 700, 520);
    // Hidden through View > Toolbars, moved to the left edge (where a drag ends), folded.
    QMenu* bars = HoverSubmenu(OpenMenu(w->menuBar(), "View"), "Toolbars");
    ASSERT_TRUE(bars);
    ASSERT_TRUE(ClickItem(bars, "Line and Fill"));
    w->addToolBar(Qt::LeftToolBarArea, Bar("DrawingTools"));
    QTest::mouseClick(Fields()->bClose, Qt::LeftButton);
    const QRect geometry = w->geometry();
    ASSERT_TRUE(w->close());
    w.reset();

    // Started again as the program starts: no size given by the caller.
    w = std::make_unique<TfrmCSDesignMain>(env);
    ASSERT_TRUE(w->FormCreate({}));
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    EXPECT_EQ(w->geometry(), geometry);
    EXPECT_TRUE(Bar("Line and Fill")->isHidden());
    EXPECT_EQ(w->toolBarArea(Bar("DrawingTools")), Qt::LeftToolBarArea);
    EXPECT_EQ(w->toolBarArea(Bar("FileMenu")), Qt::TopToolBarArea);
    EXPECT_TRUE(Fields()->IsFolded());
    // Kept in the program's settings, not in the sheet directory's cs.ini.
    EXPECT_EQ(ReadFileBytes(w->SheetPath() + "cs.ini").value_or("").find("Geometry"),
              std::string::npos);
}

} // namespace
} // namespace fftest
