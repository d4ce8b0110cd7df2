// The designer's File > Print and File > Export > PDF... on the real main window, answered
// through the dialog and message hooks.
#include "designer/app/CSDesignMain.h"
#include "model/ModelTestUtil.h"
#include "rendering/bitmaps/QtImageCodec.h"
#include "rendering/device/QtGraphicsDevice.h"
#include "widgets/modal/ModalHook.h"
#include "widgets/print/PrintSheetForm.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace ff::test {
namespace {

// Runs pdfinfo for up to 60 seconds. It returns "<failed>" on a timeout or a nonzero exit,
// "<missing>" when there is no Pages line, and otherwise the text after the six characters of
// "Pages:", trimmed.
QString PdfPages(const QString& sFile)
{
    QProcess p;
    p.start("pdfinfo", {sFile});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return QStringLiteral("<failed>");
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (line.startsWith("Pages:")) return line.mid(6).trimmed();
    return QStringLiteral("<missing>");
}

class QtPrintCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallQtImageCodec();
        InstallQtGraphicsDevice();
        ASSERT_TRUE(Dir.isValid());
        TDesignerEnvironment env;
        // Every folder lies in the temporary directory, so the window reads and writes only there.
        env.Folders = {Dir.path().toStdString() + "/exe/", Dir.path().toStdString() + "/docs/",
                       Dir.path().toStdString() + "/data/", Dir.path().toStdString() + "/"};
        Window = std::make_unique<TfrmCSDesignMain>(env);
        TCharacterSheet& cs = Window->Sheet();
        cs.NewDoc();
        cs.NewPage();
        cs.NewPage();
        cs.Width = 4;
        cs.Height = 3;
        // Three pages, the third not ticked for printing: Print should give 2 pages, while Export
        // PDF should give all 3.
        cs.Pages[2]->Print = false;
        // Each message's text is recorded and answered with Ok, so no box waits for a person.
        SetMessageHook([this](const TMessageRequest& r) {
            Messages << r.Text;
            return QMessageBox::Ok;
        });
        // The print window prints into a PDF file; file dialogs answer with File.
        SetDialogHook([this](QDialog& d) -> int {
            if (auto* f = qobject_cast<TfrmPrintSheet*>(&d)) {
                f->show();
                // Chooses the last entry in the printer list, runs its change handler, and clicks
                // Button2. The form's result becomes the hook's answer.
                f->cmbPrinter->setCurrentIndex(f->cmbPrinter->count() - 1);
                f->cmbPrinterChange(f->cmbPrinter->currentIndex());
                QTest::mouseClick(f->Button2, Qt::LeftButton);
                return f->result();
            }
            if (auto* fd = qobject_cast<QFileDialog*>(&d)) {
                // Records the name the dialog proposed before File replaces it.
                Suggested = fd->selectedFiles().value(0);
                fd->selectFile(File);
                return QDialog::Accepted;
            }
            // Any other dialog fails the test and is rejected.
            ADD_FAILURE() << "unexpected dialog " << d.metaObject()->className();
            return QDialog::Rejected;
        });
    }
    void TearDown() override
    {
        // Clearing the hooks means no later code calls lambdas that still hold this fixture's
        // this.
        SetDialogHook(nullptr);
        SetMessageHook(nullptr);
    }

    QAction* ExportPdfAction() const
    {
        // Matched by its text; gives nullptr when the Export menu has no such item.
        for (QAction* a : Window->ExportMenu()->actions())
            if (a->text() == "PDF...") return a;
        return nullptr;
    }

    QTemporaryDir Dir;
    std::unique_ptr<TfrmCSDesignMain> Window;
    QString File;
    QString Suggested;
    QStringList Messages;
};

TEST_F(QtPrintCommandsTest, PrintCommandPrintsTheTickedPages)
{
    QAction* print = Window->PrintAction();
    ASSERT_NE(print, nullptr);
    EXPECT_TRUE(print->isEnabled());
    EXPECT_EQ(print->shortcut(), QKeySequence("Ctrl+P"));
    EXPECT_TRUE(Window->FileToolbar()->actions().contains(print));

    File = Dir.filePath("printed.pdf");
    print->trigger();
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
    // Only the two ticked pages are printed, and the designer is back in design mode.
    EXPECT_EQ(PdfPages(File), "2");
    EXPECT_TRUE(Window->Sheet().DesignMode);
}

TEST_F(QtPrintCommandsTest, PrinterFailureIsShownAndTheDesignerKeepsItsModes)
{
    // The folder does not exist, so writing fails. Exactly one message is expected, and print mode
    // must be off again afterwards.
    File = Dir.filePath("no-such-dir/printed.pdf");
    Window->PrintAction()->trigger();
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains("Cannot write")) << Messages[0].toStdString();
    EXPECT_TRUE(Window->Sheet().DesignMode);
    EXPECT_FALSE(Window->Sheet().PrintMode);
}

TEST_F(QtPrintCommandsTest, ExportPdfWritesEveryPageAndLeavesThePrintFlags)
{
    QAction* pdf = ExportPdfAction();
    ASSERT_NE(pdf, nullptr);
    Window->Sheet().FileName = Dir.filePath("Ranger.csd").toStdString();
    File = Dir.filePath("export.pdf");
    pdf->trigger();
    // The proposed name comes from the sheet's file, so Ranger.csd gives Ranger.pdf.
    EXPECT_TRUE(Suggested.endsWith("Ranger.pdf")) << Suggested.toStdString();
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
    // Export ignores the Print flags: all 3 pages are written, the third page's flag stays false,
    // and the sheet is not marked modified.
    EXPECT_EQ(PdfPages(File), "3");
    EXPECT_FALSE(Window->Sheet().Pages[2]->Print);
    EXPECT_FALSE(Window->Sheet().Modified);

    File = Dir.filePath("no-such-dir/export.pdf");
    pdf->trigger();
    // A failed export adds exactly one message.
    EXPECT_EQ(Messages.size(), 1);
}

} // namespace
} // namespace ff::test
