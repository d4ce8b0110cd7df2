// File > New from Template: the starter sheets of the build folder and of the user's data folder
// are listed with a picture of their first page and their description; the chosen one opens as
// a new sheet that is untitled, unchanged and no recent file; Cancel and a declined save
// question leave the open sheet alone.
#include "DesignerFixture.h"

#include "designer/canvas/PageTabs.h"
#include "designer/dialogs/NewFromTemplateDialog.h"
#include "model/ClassCSField.h"

#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include <fstream>

namespace fftest {
namespace {

class NewFromTemplateTest : public DesignerTest
{
protected:
    QByteArray FOldDataHome, FOldDataDirs;

    void SetUp() override
    {
        DesignerTest::SetUp();
        // No installed starter sheet of this machine takes part.
        FOldDataHome = qgetenv("XDG_DATA_HOME");
        FOldDataDirs = qgetenv("XDG_DATA_DIRS");
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(Dir() + "share"));
        qputenv("XDG_DATA_DIRS", QByteArray::fromStdString(Dir() + "nothing"));
        // Beside the program's folder, as in a build folder.
        WriteSheet(Dir() + "templates", "Zeta Quest", 2, "Two pages of questing.");
        WriteSheet(Dir() + "templates", "Alpha", 1, "A single page.");
        // The user's own, in the data folder.
        WriteSheet(Dir() + "share/folioforge/templates", "Mine", 1, "Made at home.");
        ASSERT_TRUE(Start());
    }

    void TearDown() override
    {
        DesignerTest::TearDown();
        qputenv("XDG_DATA_HOME", FOldDataHome);
        qputenv("XDG_DATA_DIRS", FOldDataDirs);
    }

    static void WriteSheet(const std::string& sDir, const std::string& sTitle, int nPages,
                           const std::string& sDescription)
    {
        std::filesystem::create_directories(sDir);
        TCharacterSheet sh;
        sh.Description = sDescription;
        sh.Width = 8.27;
        for (int i = 1; i < nPages; ++i)
            sh.NewPage();
        // A black box over the whole first page, to tell its picture from an empty one.
        auto box = NewCSObject(CS_BOX);
        box->Points = {{0, 0}, {0, 11}, {8.27, 11}, {8.27, 0}};
        box->FisFilled = true;
        sh.Pages[0]->Objects.push_back(std::move(box));
        auto o = NewCSObject(CS_EDIT);
        o->FFieldName = "Hero";
        o->FText = sTitle;
        sh.Pages[0]->Objects.push_back(std::move(o));
        ASSERT_TRUE(sh.SaveToFile(sDir + "/" + sTitle + ".csd"));
    }

    QAction* NewFromTemplateAction() { return w->findChild<QAction*>("actFileNewFromTemplate"); }
};

TEST_F(NewFromTemplateTest, ListsTheStarterSheetsAndOpensTheChosenOneUntitled)
{
    QAction* action = NewFromTemplateAction();
    ASSERT_TRUE(action);
    EXPECT_EQ(action->text(), "New from Template...");
    EXPECT_TRUE(w->FileMenu()->actions().contains(action));

    QStringList titles;
    QString description;
    QSize icon;
    QImage picture;
    onDialog = [&](QDialog& d) {
        auto& dlg = dynamic_cast<TfrmNewFromTemplate&>(d);
        EXPECT_EQ(dlg.windowTitle(), "New from Template");
        for (int i = 0; i < dlg.lbTemplates->count(); ++i)
            titles << dlg.lbTemplates->item(i)->text();
        dlg.lbTemplates->setCurrentRow(2);
        description = dlg.lDescription->text();
        icon = dlg.lbTemplates->item(2)->icon().availableSizes().value(0);
        picture = dlg.lbTemplates->item(2)->icon().pixmap(icon).toImage();
        QTest::mouseClick(dlg.bCreate, Qt::LeftButton);
        return dlg.result();
    };
    action->trigger();

    EXPECT_EQ(titles, (QStringList{"Alpha", "Mine", "Zeta Quest"}));
    EXPECT_EQ(description, "Two pages of questing.");
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.width(), 170);
    // The first page's black box, drawn to the edge of the picture.
    EXPECT_EQ(QColor(picture.pixel(picture.width() / 2, picture.height() / 2)), QColor(Qt::black));

    EXPECT_EQ(Sheet().Pages.size(), 2u);
    ASSERT_TRUE(Sheet().GetField("Hero"));
    EXPECT_EQ(Sheet().GetField("Hero")->FText, "Zeta Quest");
    EXPECT_TRUE(Sheet().FileName.empty());
    EXPECT_FALSE(Sheet().Modified);
    EXPECT_TRUE(Sheet().DesignMode);
    EXPECT_EQ(w->windowTitle(), "KELD Folioforge [Untitled]");
    EXPECT_TRUE(w->MRU().Slot(1).empty());
    EXPECT_TRUE(messages.empty());

    // Closing asks nothing: the new sheet has no changes yet.
    w->close();
    EXPECT_TRUE(messages.empty());
}

TEST_F(NewFromTemplateTest, APageNameWithAnAmpersandShowsItOnItsTab)
{
    TCharacterSheet sh;
    sh.Pages[0]->Name = "Gear & Story";
    ASSERT_TRUE(sh.SaveToFile(Dir() + "templates/Gear.csd"));
    ASSERT_TRUE(w->OpenAsUntitled(Dir() + "templates/Gear.csd"));
    // Doubled, a tab shows one "&" instead of taking it for a shortcut mark.
    EXPECT_EQ(w->PageTabs()->tabText(0), "Gear && Story");
}

TEST_F(NewFromTemplateTest, CancelAndADeclinedSaveQuestionKeepTheOpenSheet)
{
    AddEdit(1, 1, 1, 0.25, "Mine");
    Sheet().Modified = true;

    // The save question first: Cancel there shows no dialog at all.
    int shown = 0;
    onDialog = [&](QDialog&) {
        ++shown;
        return int(QDialog::Rejected);
    };
    answers = {QMessageBox::Cancel};
    NewFromTemplateAction()->trigger();
    EXPECT_EQ(shown, 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "This character sheet has changed.  Save changes?");

    // Not saved, then the dialog cancelled: the sheet stays as it was.
    answers = {QMessageBox::No};
    NewFromTemplateAction()->trigger();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(Sheet().GetField("Mine"));
    EXPECT_TRUE(Sheet().Modified);
}

TEST_F(NewFromTemplateTest, ADamagedStarterSheetShowsAsAMissingPageAndStaysUnopened)
{
    std::ofstream(Dir() + "templates/Broken.csd", std::ios::binary)
        << std::string("CSD\x02\0\0\0damaged", 14);
    bool bCreateEnabled = true;
    onDialog = [&](QDialog& d) {
        auto& dlg = dynamic_cast<TfrmNewFromTemplate&>(d);
        EXPECT_EQ(dlg.lbTemplates->item(1)->text(), "Broken");
        dlg.lbTemplates->setCurrentRow(1);
        EXPECT_TRUE(dlg.lDescription->text().isEmpty());
        bCreateEnabled = dlg.bCreate->isEnabled();
        QTest::mouseClick(dlg.bCreate, Qt::LeftButton);
        return dlg.result();
    };
    NewFromTemplateAction()->trigger();
    EXPECT_TRUE(bCreateEnabled);
    // The reading failure is told once, and the open sheet stays.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Text.indexOf("Broken.csd"), -1);
    EXPECT_EQ(Sheet().Pages.size(), 1u);
}

TEST(NewFromTemplateDialog, WithoutStarterSheetsSaysSoAndCreatesNothing)
{
    TfrmNewFromTemplate dlg(nullptr, {});
    EXPECT_EQ(dlg.lbTemplates->count(), 0);
    EXPECT_FALSE(dlg.bCreate->isEnabled());
    EXPECT_TRUE(dlg.SelectedPath().empty());
    EXPECT_TRUE(dlg.findChild<QLabel*>()->text().contains("No starter sheets"));
}

} // namespace
} // namespace fftest
