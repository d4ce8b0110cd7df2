// Document Setup's page size as a person sets it: switching the unit converts the numbers
// shown, and the paper list fills width and height with a common size or the sheet's own.
#include "DesignerFixture.h"
#include "UserInput.h"

#include "designer/canvas/RulerPanel.h"
#include "designer/dialogs/DocumentSetupDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace fftest {
namespace {

QStringList Sizes(const TfrmCSSetup& d)
{
    return {d.edWidth->text(), d.edHeight->text(), d.edGridSize->text(), d.edMarginSize->text()};
}

TEST_F(DesignerTest, SwitchingTheUnitConvertsThePageSize)
{
    ASSERT_TRUE(Start());
    Sheet().GridSize = 0.125;
    Sheet().MarginSize = 0.25;
    QStringList inMM, backInInches;
    QString paperInMM;
    onDialog = [&](QDialog& d) {
        auto& dlg = dynamic_cast<TfrmCSSetup&>(d);
        dlg.show();
        EXPECT_EQ(dlg.cmbPaper->currentText().toStdString(), "Letter (8.5 \u00d7 11 in)");
        EXPECT_TRUE(ChooseRow(dlg.cmbUnits, "MM"));
        inMM = Sizes(dlg);
        paperInMM = dlg.cmbPaper->currentText();
        EXPECT_TRUE(ChooseRow(dlg.cmbUnits, "Inches"));
        backInInches = Sizes(dlg);
        EXPECT_TRUE(ChooseRow(dlg.cmbUnits, "MM"));
        QTest::mouseClick(dlg.bOk, Qt::LeftButton);
        return dlg.result();
    };
    QMenu* m = OpenMenu(w->menuBar(), "Sheet");
    ASSERT_TRUE(m);
    ASSERT_TRUE(ClickItem(m, "Document Setup..."));
    EXPECT_EQ(inMM, (QStringList{"215.9", "279.4", "3.175", "6.35"}));
    EXPECT_EQ(paperInMM.toStdString(), "Letter (8.5 \u00d7 11 in)");
    EXPECT_EQ(backInInches, (QStringList{"8.5", "11", "0.125", "0.25"}));
    // OK in millimetres: the same page, now measured in millimetres.
    EXPECT_EQ(Sheet().SizeUnit, 1);
    EXPECT_DOUBLE_EQ(Sheet().Width, 8.5);
    EXPECT_DOUBLE_EQ(Sheet().Height, 11);
    EXPECT_DOUBLE_EQ(Sheet().GridSize, 0.125);
    EXPECT_DOUBLE_EQ(Sheet().WidthUserEntered, 215.9);
    EXPECT_EQ(w->HorzRuler()->RulerMode, 1);
    EXPECT_TRUE(messages.empty());
}

TEST_F(DesignerTest, PaperListFillsWidthAndHeight)
{
    ASSERT_TRUE(Start());
    Sheet().Width = 7; // a sheet of its own size, landscape
    Sheet().Height = 5;
    QStringList papers, a4, custom, own;
    QString typed, landscape;
    onDialog = [&](QDialog& d) {
        auto& dlg = dynamic_cast<TfrmCSSetup&>(d);
        dlg.show();
        for (int i = 0; i < dlg.cmbPaper->count(); ++i)
            papers << dlg.cmbPaper->itemText(i);
        EXPECT_EQ(dlg.cmbPaper->currentIndex(), 0);
        // A common size keeps the page's orientation; in millimetres it shows in whole mm.
        EXPECT_TRUE(ChooseRow(dlg.cmbUnits, "MM"));
        EXPECT_TRUE(ChooseRow(dlg.cmbPaper, "A4 (210 \u00d7 297 mm)"));
        a4 = Sizes(dlg);
        // Typing a size that is on the list selects it; one that is not shows "Custom".
        dlg.edWidth->selectAll();
        QTest::keyClicks(dlg.edWidth, "148");
        dlg.edHeight->selectAll();
        QTest::keyClicks(dlg.edHeight, "210");
        typed = dlg.cmbPaper->currentText();
        QTest::keyClicks(dlg.edHeight, "1");
        custom << dlg.cmbPaper->currentText() << QString::number(dlg.cmbPaper->currentIndex());
        // The sheet's own size comes back from the list.
        EXPECT_TRUE(ChooseRow(dlg.cmbPaper, papers.value(0)));
        own = Sizes(dlg);
        EXPECT_TRUE(ChooseRow(dlg.cmbPaper, "A4 (210 \u00d7 297 mm)"));
        EXPECT_TRUE(ChooseRow(dlg.cmbUnits, "Inches"));
        landscape = dlg.edWidth->text() + " x " + dlg.edHeight->text();
        QTest::mouseClick(dlg.bOk, Qt::LeftButton);
        return dlg.result();
    };
    QMenu* m = OpenMenu(w->menuBar(), "Sheet");
    ASSERT_TRUE(m);
    ASSERT_TRUE(ClickItem(m, "Document Setup..."));
    EXPECT_EQ(papers, (QStringList{"This sheet (7 \u00d7 5 in)", "A3 (297 \u00d7 420 mm)",
                                   "A4 (210 \u00d7 297 mm)", "A5 (148 \u00d7 210 mm)",
                                   "Letter (8.5 \u00d7 11 in)", "Legal (8.5 \u00d7 14 in)"}));
    EXPECT_EQ(a4.mid(0, 2), (QStringList{"297", "210"}));
    EXPECT_EQ(typed.toStdString(), "A5 (148 \u00d7 210 mm)");
    EXPECT_EQ(custom, (QStringList{"", "-1"}));
    EXPECT_EQ(own.mid(0, 2), (QStringList{"177.8", "127"}));
    // Shown rounded, kept exact: OK gives an A4 page to the last digit.
    EXPECT_EQ(landscape.toStdString(), "11.6929 x 8.2677");
    EXPECT_EQ(Sheet().SizeUnit, 0);
    EXPECT_DOUBLE_EQ(Sheet().Width, 297 / 25.4);
    EXPECT_DOUBLE_EQ(Sheet().Height, 210 / 25.4);
}

TEST(DocumentSetupUnits, ABoxWithoutANumberIsLeftForTheChecks)
{
    TCharacterSheet cs;
    TfrmCSSetup dlg(nullptr);
    FillDocumentSetup(dlg, cs);
    dlg.show();
    dlg.edWidth->setText("wide");
    ASSERT_TRUE(ChooseRow(dlg.cmbUnits, "MM"));
    EXPECT_EQ(dlg.edWidth->text(), "wide");
    EXPECT_EQ(dlg.edHeight->text(), "279.4");
    EXPECT_EQ(dlg.Validate(), "Width must be a number");
    EXPECT_EQ(dlg.cmbPaper->currentIndex(), -1);
}

} // namespace
} // namespace fftest
