// Printing through the Qt printer into PDF files, checked with poppler's tools: pages per
// tick, page size, the job title, true size at 600 DPI, text kept as text, and a printer that
// cannot start its job.
#include "model/ModelTestUtil.h"
#include "output/QtPrintJob.h"
#include "rendering/bitmaps/QtImageCodec.h"
#include "rendering/device/QtGraphicsDevice.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ff::test {
namespace {

// Prints sheets through the Qt print job into PDF files and checks them with poppler's
// command-line tools; RunTool returns a tool's standard output, or "<failed>" when it times out
// after a minute or exits non-zero. The fixture installs the Qt image codec and graphics device
// and registers its own TQtPrintJob as the printer in SetUp, clearing it in TearDown. PrintTo
// copies the sheet's Width and Height into the job's page size, so the sheet's size must be set
// before calling it. PdfInfo reads pdfinfo's "Key: value" lines, so a failed tool run shows up as
// "<missing>".
QString RunTool(const QString& sProgram, const QStringList& args)
{
    QProcess p;
    p.start(sProgram, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return QStringLiteral("<failed>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The value of "Key:" in pdfinfo's answer.
QString PdfInfo(const QString& sFile, const QString& sKey, int nPage = 0)
{
    QStringList args;
    // Limiting pdfinfo to one page makes it list that page's "Page    N size" line; with nPage 0
    // only the whole-document keys such as Pages and Title are read.
    if (nPage > 0) args << "-f" << QString::number(nPage) << "-l" << QString::number(nPage);
    const QString out = RunTool("pdfinfo", args << sFile);
    for (const QString& line : out.split('\n'))
        if (line.startsWith(sKey + ':')) return line.mid(sKey.size() + 1).trimmed();
    return QStringLiteral("<missing>");
}

class QtPrintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallQtImageCodec();
        InstallQtGraphicsDevice();
        ASSERT_TRUE(Dir.isValid());
        // The job must be the installed printer before Sheet.Print runs; TearDown clears it so
        // that no later test prints into a destroyed job.
        SetPrinter(&Job);
    }
    void TearDown() override { SetPrinter(nullptr); }

    // Prints into Dir/name.pdf on pages of the sheet's size.
    bool PrintTo(const QString& sName, bool bShowFields = false)
    {
        File = Dir.filePath(sName);
        Job.SelectPdfFile(File);
        Job.SetTrueSizePage(Sheet.Width, Sheet.Height);
        return Sheet.Print(bShowFields, false, &Error);
    }

    QTemporaryDir Dir;
    TQtPrintJob Job;
    TCharacterSheet Sheet;
    QString File;
    std::string Error;
};

TEST_F(QtPrintTest, OneInchBoxMeasuresOneInchAt600Dpi)
{
    Sheet.NewDoc();
    Sheet.Width = 3;
    Sheet.Height = 3;
    auto* box = AddObject<TCSBox>(*Sheet.Pages[0], "Inch", 1, 1, 2, 2);
    box->FisFilled = true;
    box->FFillColor = 0;
    box->FLineColor = 0;
    box->FLineWidth = 0;
    ASSERT_TRUE(PrintTo("inch.pdf")) << Error;
    // 3 inches at 72 points per inch gives 216 points on each side.
    EXPECT_EQ(PdfInfo(File, "Page    1 size", 1), "216 x 216 pts");

    const QString sPng = Dir.filePath("inch");
    ASSERT_NE(RunTool("pdftoppm", {"-r", "600", "-png", "-singlefile", File, sPng}), "<failed>");
    const QImage img(sPng + ".png");
    // 3 inches at 600 DPI gives 1800 pixels on each side.
    ASSERT_EQ(img.size(), QSize(1800, 1800));
    int left = img.width(), right = -1, top = img.height(), bottom = -1;
    long dark = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) {
                ++dark;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // One inch from the page's corner, one inch wide: 600 pixels, within the pen's pixel.
    EXPECT_NEAR(left, 600, 2);
    EXPECT_NEAR(top, 600, 2);
    EXPECT_NEAR(right - left + 1, 600, 2);
    EXPECT_NEAR(bottom - top + 1, 600, 2);
    // A filled one-inch square is 600 x 600 = 360000 dark pixels; the margin of 2400 allows about
    // one pixel row or column off on each of the four edges.
    EXPECT_NEAR(double(dark), 600.0 * 600.0, 600.0 * 4);
}

TEST_F(QtPrintTest, TickedPagesBecomePdfPagesWithTitleSizeAndText)
{
    Sheet.NewDoc();
    Sheet.NewPage();
    Sheet.NewPage();
    Sheet.Width = 5;
    Sheet.Height = 7;
    const char* names[] = {"Alpha", "Beta", "Gamma"};
    for (int i = 0; i < 3; ++i)
        AddObject<TCSText>(*Sheet.Pages[i], "", 1, 1, 3, 1.5)->FText = names[i];
    // Unticking page 1 leaves pages 0 and 2 to print, so the PDF should have two pages.
    Sheet.Pages[1]->Print = false;
    // The expected Title "Hero" is this path's file name without its folder or extension.
    Sheet.DataFile = "/home/ann/Hero.chr";
    Sheet.DesignMode = true;
    Sheet.GridVisible = true;
    Sheet.CurrentPage = 1;

    ASSERT_TRUE(PrintTo("ticks.pdf", true)) << Error;
    EXPECT_EQ(PdfInfo(File, "Pages"), "2");
    EXPECT_EQ(PdfInfo(File, "Title"), "Hero");
    for (int p = 1; p <= 2; ++p)
        EXPECT_EQ(PdfInfo(File, QString("Page    %1 size").arg(p), p), "360 x 504 pts");
    // The third sheet page is the second sheet of paper; the unticked one is nowhere.
    EXPECT_TRUE(RunTool("pdftotext", {"-f", "1", "-l", "1", File, "-"}).contains("Alpha"));
    const QString second = RunTool("pdftotext", {"-f", "2", "-l", "2", File, "-"});
    EXPECT_TRUE(second.contains("Gamma")) << second.toStdString();
    EXPECT_FALSE(RunTool("pdftotext", {File, "-"}).contains("Beta"));

    // After printing, the sheet's modes and current page must be back as they were set above and
    // the job finished, even though fields were shown for the print.
    EXPECT_FALSE(Sheet.PrintMode);
    EXPECT_TRUE(Sheet.DesignMode);
    EXPECT_TRUE(Sheet.GridVisible);
    EXPECT_FALSE(Sheet.ShowFields);
    EXPECT_EQ(Sheet.CurrentPage, 1);
    EXPECT_FALSE(Job.Printing());
}

TEST_F(QtPrintTest, PrinterThatCannotStartLeavesTheSheetAsItWas)
{
    Sheet.NewDoc();
    Sheet.DesignMode = true;
    Sheet.GridVisible = true;
    // The missing folder makes the PDF file impossible to open, so the job fails before any page
    // is printed.
    EXPECT_FALSE(PrintTo("no-such-dir/out.pdf"));
    EXPECT_NE(Error.find("Cannot write"), std::string::npos) << Error;
    EXPECT_FALSE(Job.Printing());
    EXPECT_FALSE(Sheet.PrintMode);
    EXPECT_TRUE(Sheet.DesignMode);
    EXPECT_TRUE(Sheet.GridVisible);
    // The same printer works for the next job.
    EXPECT_TRUE(PrintTo("after.pdf")) << Error;
    EXPECT_EQ(PdfInfo(File, "Pages"), "1");
}

} // namespace
} // namespace ff::test
