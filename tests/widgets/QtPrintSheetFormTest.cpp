// The print window on the offscreen platform, driven with QTest through the modal-dialog hook:
// captions, the page list, the print command's OK and Cancel paths, the PDF entry with its
// file dialog, the page settings applied to the next job, and "Highlight Fields" keeping its
// tick.
#include "model/ModelTestUtil.h"
#include "rendering/bitmaps/QtImageCodec.h"
#include "rendering/device/QtGraphicsDevice.h"
#include "widgets/print/PrintSheetForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPageSetupDialog>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace ff::test {
namespace {

QString PdfInfo(const QString& sFile, const QString& sKey)
{
    QProcess p;
    p.start("pdfinfo", {sFile});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return QStringLiteral("<failed>");
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (line.startsWith(sKey + ':')) return line.mid(sKey.size() + 1).trimmed();
    return QStringLiteral("<missing>");
}

class QtPrintSheetFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallQtImageCodec();
        InstallQtGraphicsDevice();
        ASSERT_TRUE(Dir.isValid());
        Sheet.NewDoc();
        Sheet.Pages[0]->Name = "Stats";
        Sheet.NewPage()->Name = "Gear";
        Sheet.NewPage(); // unnamed
        Sheet.Pages[1]->Print = false;
        Sheet.Width = 4;
        Sheet.Height = 3;
        Sheet.DesignMode = true;
        Sheet.GridVisible = true;
        Sheet.Modified = false;
    }
    void TearDown() override { TfrmPrintSheet::ModalHook = nullptr; }

    // The hook: the print window runs `onPrintWindow`, the file dialog answers with File (or
    // is cancelled when File is empty), the page settings run `onPageSetup`.
    void Hook(std::function<void(TfrmPrintSheet&)> onPrintWindow,
              std::function<void(QPageSetupDialog&)> onPageSetup = nullptr)
    {
        TfrmPrintSheet::ModalHook = [=, this](QDialog& d) {
            ++Dialogs;
            if (auto* f = qobject_cast<TfrmPrintSheet*>(&d)) {
                onPrintWindow(*f);
            } else if (auto* fd = qobject_cast<QFileDialog*>(&d)) {
                SuggestedName = fd->selectedFiles().value(0);
                if (File.isEmpty()) return fd->reject();
                fd->selectFile(File);
                static_cast<QDialog&>(*fd).accept();
            } else if (auto* ps = qobject_cast<QPageSetupDialog*>(&d)) {
                if (onPageSetup) onPageSetup(*ps);
            } else {
                ADD_FAILURE() << "unexpected dialog " << d.metaObject()->className();
            }
        };
    }

    // Space on a row toggles its tick, as a user does from the keyboard.
    static void ToggleRow(TfrmPrintSheet& f, int nRow)
    {
        f.clbPageSelection->setFocus();
        f.clbPageSelection->setCurrentRow(nRow);
        QTest::keyClick(f.clbPageSelection, Qt::Key_Space);
    }

    QTemporaryDir Dir;
    TCharacterSheet Sheet;
    QString File;
    QString SuggestedName;
    int Dialogs = 0;
};

TEST_F(QtPrintSheetFormTest, ControlsCaptionsAndPageList)
{
    TfrmPrintSheet f;
    f.SetSheet(Sheet);
    f.show();
    EXPECT_EQ(f.windowTitle(), "Printing");
    EXPECT_EQ(f.GroupBox1->title(), "Printer Selection");
    EXPECT_EQ(f.Label1->text(), "Printer");
    EXPECT_FALSE(f.cmbPrinter->isEditable());
    EXPECT_EQ(f.Button1->text(), "Properties");
    EXPECT_EQ(f.GroupBox2->title(), "Page Selection");
    EXPECT_EQ(f.Label2->text(), "Select pages to print:");
    EXPECT_EQ(f.cbxShowFields->text(), "Highlight Fields");
    EXPECT_FALSE(f.cbxShowFields->isChecked());
    EXPECT_EQ(f.Button2->text(), "&Print");
    EXPECT_EQ(f.Button3->text(), "&Cancel");

    ASSERT_EQ(f.clbPageSelection->count(), 3);
    const char* names[] = {"Stats", "Gear", "Page 3"};
    const Qt::CheckState ticks[] = {Qt::Checked, Qt::Unchecked, Qt::Checked};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f.clbPageSelection->item(i)->text(), names[i]);
        EXPECT_EQ(f.clbPageSelection->item(i)->checkState(), ticks[i]);
    }
    // Installed printers first, then the PDF file as the last entry; one is chosen.
    ASSERT_GE(f.cmbPrinter->count(), 1);
    EXPECT_EQ(f.cmbPrinter->itemText(f.cmbPrinter->count() - 1),
              TfrmPrintSheet::PdfEntryCaption);
    EXPECT_GE(f.cmbPrinter->currentIndex(), 0);

    // Showing it again lists every printer once.
    const int n = f.cmbPrinter->count();
    f.hide();
    f.show();
    EXPECT_EQ(f.cmbPrinter->count(), n);
}

TEST_F(QtPrintSheetFormTest, OkPrintsTheTickedPagesIntoTheChosenPdfFile)
{
    File = Dir.filePath("out.pdf");
    Hook([this](TfrmPrintSheet& f) {
        f.cmbPrinter->setCurrentIndex(f.cmbPrinter->count() - 1);
        f.cmbPrinterChange(f.cmbPrinter->currentIndex());
        ToggleRow(f, 1); // Gear on
        ToggleRow(f, 2); // Page 3 off
        QTest::mouseClick(f.Button2, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
    });
    TfrmPrintSheet frm;
    std::string sError;
    ASSERT_TRUE(RunPrintCommand(frm, Sheet, &sError)) << sError;
    EXPECT_EQ(Dialogs, 2); // the window and the file dialog
    EXPECT_TRUE(SuggestedName.endsWith("Character Sheet.pdf")) << SuggestedName.toStdString();

    EXPECT_TRUE(Sheet.Pages[0]->Print);
    EXPECT_TRUE(Sheet.Pages[1]->Print);
    EXPECT_FALSE(Sheet.Pages[2]->Print);
    EXPECT_FALSE(Sheet.Modified);
    EXPECT_TRUE(Sheet.DesignMode);
    EXPECT_TRUE(Sheet.GridVisible);
    EXPECT_FALSE(Sheet.PrintMode);

    EXPECT_EQ(PdfInfo(File, "Pages"), "2");
    EXPECT_EQ(PdfInfo(File, "Page size"), "288 x 216 pts");
    EXPECT_TRUE(QDir(Dir.path()).entryList(QDir::Hidden | QDir::Files).filter(".out").isEmpty());
}

TEST_F(QtPrintSheetFormTest, CancelChangesNothing)
{
    File = Dir.filePath("never.pdf");
    for (bool bCancelButton : {true, false}) {
        Hook([&](TfrmPrintSheet& f) {
            ToggleRow(f, 0);
            if (bCancelButton)
                QTest::mouseClick(f.Button3, Qt::LeftButton);
            else
                QTest::keyClick(&f, Qt::Key_Escape);
            EXPECT_FALSE(f.isVisible());
        });
        TfrmPrintSheet frm;
        EXPECT_TRUE(RunPrintCommand(frm, Sheet));
        EXPECT_TRUE(Sheet.Pages[0]->Print);
        EXPECT_FALSE(Sheet.Pages[1]->Print);
        EXPECT_FALSE(QFile::exists(File));
    }
}

TEST_F(QtPrintSheetFormTest, CancelledFileDialogKeepsTheWindowOpen)
{
    File.clear(); // the file dialog is cancelled
    Hook([this](TfrmPrintSheet& f) {
        f.cmbPrinter->setCurrentIndex(f.cmbPrinter->count() - 1);
        f.cmbPrinterChange(f.cmbPrinter->currentIndex());
        QTest::mouseClick(f.Button2, Qt::LeftButton);
        EXPECT_TRUE(f.isVisible());
        QTest::mouseClick(f.Button3, Qt::LeftButton);
    });
    TfrmPrintSheet frm;
    EXPECT_TRUE(RunPrintCommand(frm, Sheet));
    EXPECT_EQ(Dialogs, 2);
}

TEST_F(QtPrintSheetFormTest, HighlightFieldsKeepsItsTickBetweenUses)
{
    File = Dir.filePath("fields.pdf");
    TfrmPrintSheet frm;
    Hook([this](TfrmPrintSheet& f) {
        EXPECT_FALSE(f.cbxShowFields->isChecked());
        f.cmbPrinter->setCurrentIndex(f.cmbPrinter->count() - 1);
        f.cmbPrinterChange(f.cmbPrinter->currentIndex());
        // On the box itself: the check box is as wide as the window, its text is not.
        QTest::mouseClick(f.cbxShowFields, Qt::LeftButton, {},
                          QPoint(6, f.cbxShowFields->height() / 2));
        EXPECT_TRUE(f.cbxShowFields->isChecked());
        QTest::mouseClick(f.Button2, Qt::LeftButton);
    });
    ASSERT_TRUE(RunPrintCommand(frm, Sheet));
    EXPECT_FALSE(Sheet.ShowFields); // the sheet's own flag comes back
    Hook([](TfrmPrintSheet& f) {
        EXPECT_TRUE(f.cbxShowFields->isChecked());
        QTest::mouseClick(f.Button3, Qt::LeftButton);
    });
    EXPECT_TRUE(RunPrintCommand(frm, Sheet));
}

TEST_F(QtPrintSheetFormTest, PageSettingsApplyToTheNextJob)
{
    File = Dir.filePath("a5.pdf");
    Hook(
        [this](TfrmPrintSheet& f) {
            f.cmbPrinter->setCurrentIndex(f.cmbPrinter->count() - 1);
            f.cmbPrinterChange(f.cmbPrinter->currentIndex());
            QTest::mouseClick(f.Button1, Qt::LeftButton);
            QTest::mouseClick(f.Button2, Qt::LeftButton);
        },
        [](QPageSetupDialog& d) {
            // The user picks A5 in the dialog's paper list and confirms.
            QComboBox* paper = nullptr;
            for (QComboBox* c : d.findChildren<QComboBox*>())
                if (c->findText("A5", Qt::MatchStartsWith) >= 0) paper = c;
            EXPECT_NE(paper, nullptr) << "no paper list in the page settings";
            if (!paper) return;
            paper->setCurrentIndex(paper->findText("A5", Qt::MatchStartsWith));
            d.accept();
        });
    TfrmPrintSheet frm;
    std::string sError;
    ASSERT_TRUE(RunPrintCommand(frm, Sheet, &sError)) << sError;
    // The sheet's own page was 4 x 3 inches; now A5, in the orientation the job had.
    EXPECT_EQ(PdfInfo(File, "Page size"), "595 x 420 pts (A5)");
}

} // namespace
} // namespace ff::test
