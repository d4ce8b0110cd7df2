// The exported web page byte for byte against a page written by hand from the templates, the
// images beside it through the real Qt codec, and the failures that must leave nothing half
// written.
#include <gtest/gtest.h>

#include "model/ClassCharSheet.h"
#include "output/HtmlExport.h"
#include "rendering/bitmaps/Bitmaps.h"
#include "rendering/bitmaps/QtImageCodec.h"
#include "support/Files.h"
#include "support/Numbers.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <sys/stat.h>

namespace ff {
namespace {

namespace fs = std::filesystem;

class TTempDir
{
public:
    TTempDir()
    {
        std::random_device rd;
        Path = fs::temp_directory_path() / ("ff-html-" + std::to_string(rd()));
        fs::create_directories(Path);
    }
    ~TTempDir()
    {
        std::error_code ec;
        fs::permissions(Path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(Path, ec);
    }
    std::string operator/(const std::string& s) const { return (Path / s).string(); }
    // Names of the files in the folder, sorted.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> v;
        for (const auto& e : fs::directory_iterator(Path))
            v.push_back(e.path().filename().string());
        std::sort(v.begin(), v.end());
        return v;
    }
    fs::path Path;
};

class THtmlExportTest : public ::testing::Test
{
protected:
    void SetUp() override { InstallQtImageCodec(); }
    void TearDown() override { DecimalSeparator = '.'; }
};

TCSObject* AddRect(TCharacterSheetPage& page, int nType, double x0, double y0, double x2, double y2)
{
    auto o = NewCSObject(nType);
    o->AddPoint(x0, y0);
    o->AddPoint(x0, y2);
    o->AddPoint(x2, y2);
    o->AddPoint(x2, y0);
    page.Objects.push_back(std::move(o));
    return page.Objects.back().get();
}

TCSObject* AddLine(TCharacterSheetPage& page, int nType, double x0, double y0, double x1, double y1)
{
    auto o = NewCSObject(nType);
    o->AddPoint(x0, y0);
    o->AddPoint(x1, y1);
    page.Objects.push_back(std::move(o));
    return page.Objects.back().get();
}

// 3 x 2, every pixel its own colour, stored as BMP so that the export has to re-encode it.
TBitmap Pattern()
{
    TBitmap b(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            b.SetPixel(x, y, MakeArgb(255, 80 * x, 200 - 100 * y, 30 + 50 * x + 20 * y));
    b.HasAlpha = false;
    return b;
}

std::string PatternBmp()
{
    TMemoryStream m;
    EXPECT_TRUE(SaveBitmapToStream(Pattern(), m, "x.bmp"));
    return m.Bytes();
}

// The sheet of the hand-written page tests/data/html/two-pages.htm: one object of every kind
// over two pages, numbered 1 to 13.
void BuildTwoPageSheet(TCharacterSheet& sh)
{
    sh.Width = 8.5;
    sh.Height = 11;
    TCharacterSheetPage& front = *sh.Pages[0];
    front.Name = "Front";
    AddLine(front, CS_LINE, 0.5, 0.5, 2, 0.5);             // 1: writes nothing
    TCSObject* img = AddRect(front, CS_IMAGE, 1, 1, 2, 2); // 2
    img->FLineColor = 0xFF0000;
    img->Image = std::make_unique<TMemoryStream>(PatternBmp());
    TCSObject* box = AddRect(front, CS_BOX, 0.25, 3, 1.25, 3.5); // 3: hidden, exported anyway
    box->FLineColor = 0x00FF00;
    box->FVisible = false;
    // 4: corners at 1.5 and 4.5 pixels, width 52.5: halves go to the even neighbour.
    TCSObject* red = AddRect(front, CS_BOX, 0.046875, 0.015625, 0.59375, 0.515625);
    red->FisFilled = true;
    red->FFillColor = 0x0000FF;
    red->FLineWidth = 3;
    TCSObject* label = AddRect(front, CS_LABEL, 1, 5, 2, 5.25); // 5
    label->FText = "<b>Hero</b> caf\u00e9 \u20ac \u2192 {$w}x{$h}";
    label->FFillColor = 0x336699;
    label->FFontName = "Verdana";
    label->FFontSize = 10;
    TCSObject* num = AddRect(front, CS_EDIT, 3, 1, 4.5, 1.25); // 6
    num->FText = "abc";
    num->FisNumeric = true;
    num->FTextAlign = CS_ALIGN_CENTER;
    num->FFontName = "Arial";
    num->FFontSize = 10.5;
    AddRect(front, CS_CHECKBOX, 5, 5, 5.2, 5.2); // 7: nothing

    TCharacterSheetPage& back = *sh.NewPage();
    back.Name = "<i>Back</i>";
    AddLine(back, CS_ORTHLINE, 0.5, 8, 3, 8);                       // 8: nothing
    TCSObject* name = AddRect(back, CS_EDIT, 0.5, 0.5, 2.5, 0.875); // 9
    name->FText = "Sir Robin";
    name->FTextAlign = CS_ALIGN_RIGHT;
    name->FFillColor = 0x0000FF;
    name->FFontName = "Georgia";
    name->FFontSize = 12;
    TCSObject* pick = AddRect(back, CS_IMAGESELECT, 5, 1, 7, 3); // 10: no image yet
    pick->FisFilled = true;
    pick->FFillColor = 0x00FF00;
    pick->FLineColor = 0x808080;
    AddRect(back, CS_BUTTON, 3, 3, 4, 3.5)->FText = "Roll";           // 11: nothing
    TCSObject* numLabel = AddRect(back, CS_LABEL, 0.5, 4, 1.5, 4.25); // 12
    numLabel->FText = "abc";
    numLabel->FisNumeric = true;
    numLabel->FFontName = "Courier New";
    numLabel->FFontSize = 8;
    TCSObject* broken = AddRect(back, CS_IMAGE, 1, 6, 3, 7); // 13: bytes that do not decode
    broken->Image = std::make_unique<TMemoryStream>(std::string("not an image at all"));
}

TEST_F(THtmlExportTest, TwoPageSheetMatchesTheHandWrittenPage)
{
    TCharacterSheet sh;
    BuildTwoPageSheet(sh);
    TTempDir dir;
    std::string sError;
    ASSERT_TRUE(sh.SaveAsHTML(dir / "sheet.htm", &sError)) << sError;

    const auto want = ReadFileBytes(std::string(FF_TEST_DATA_DIR) + "/html/two-pages.htm");
    const auto got = ReadFileBytes(dir / "sheet.htm");
    ASSERT_TRUE(want && got);
    if (*got != *want) {
        // Point at the first differing line rather than dumping two whole pages.
        std::size_t i = 0;
        while (i < got->size() && i < want->size() && (*got)[i] == (*want)[i])
            ++i;
        const std::size_t nLine = want->rfind('\n', i == 0 ? 0 : i - 1);
        const std::size_t nFrom = nLine == std::string::npos ? 0 : nLine + 1;
        FAIL() << "first difference at byte " << i
               << "\nwant: " << want->substr(nFrom, want->find('\n', i) - nFrom)
               << "\ngot:  " << got->substr(nFrom, got->find('\n', i) - nFrom);
    }

    // Only the decodable image got its file; the image-select field without an image and the
    // undecodable image left none.
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"2.png", "sheet.htm"}));
    const auto png = ReadFileBytes(dir / "2.png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    TMemoryStream m(*png);
    const auto decoded = LoadBitmapFromStream(m);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Pixels, Pattern().Pixels);
}

// Splits the page into its lines; each must end in CR LF.
std::vector<std::string> PageLines(const std::string& sFile)
{
    const auto bytes = ReadFileBytes(sFile);
    EXPECT_TRUE(bytes);
    std::vector<std::string> lines;
    std::size_t nPos = 0;
    while (bytes && nPos < bytes->size()) {
        const std::size_t nEnd = bytes->find("\r\n", nPos);
        EXPECT_NE(nEnd, std::string::npos) << "unterminated last line";
        if (nEnd == std::string::npos) break;
        EXPECT_EQ(bytes->find('\n', nPos), nEnd + 1) << "a bare line feed in the page";
        lines.push_back(bytes->substr(nPos, nEnd - nPos));
        nPos = nEnd + 2;
    }
    return lines;
}

// The line written for the only object of a one-page sheet (the one after the page block's
// opening line: index 23, after 20 header lines, the tab and the shadow).
std::string ObjectLine(TCharacterSheet& sh, const std::string& sFile)
{
    std::string sError;
    EXPECT_TRUE(sh.SaveAsHTML(sFile, &sError)) << sError;
    const auto lines = PageLines(sFile);
    EXPECT_GE(lines.size(), 25u);
    return lines.size() > 24 ? lines[23] : std::string();
}

TEST_F(THtmlExportTest, FontSizesFollowTheDecimalSeparator)
{
    struct TCase
    {
        char cSep;
        double dSize;
        const char* sWant;
    } cases[] = {
        {',', 10.5, "font-size: 10,5pt"}, {',', 10, "font-size: 10pt"},
        {'.', 10.5, "font-size: 10.5pt"}, {'.', 7.25, "font-size: 7.25pt"},
        {'.', 0.1, "font-size: 0.1pt"},
    };
    TTempDir dir;
    for (const TCase& c : cases) {
        DecimalSeparator = c.cSep;
        for (int nType : {CS_LABEL, CS_EDIT}) {
            TCharacterSheet sh;
            TCSObject* o = AddRect(*sh.Pages[0], nType, 1, 1, 2, 1.5);
            o->FText = "12";
            o->FFontSize = c.dSize;
            const std::string s = ObjectLine(sh, dir / "p.htm");
            EXPECT_NE(s.find(c.sWant), std::string::npos)
                << "separator " << c.cSep << ", size " << c.dSize << ": " << s;
        }
    }
}

TEST_F(THtmlExportTest, TextsAndNamesGoInEscapedAndThroughEveryReplacement)
{
    struct TCase
    {
        int nType;
        std::string sText;
        std::string sFontName;
        std::string sWant; // the part of the line after the opening tag
    } cases[] = {
        // Placeholders in the text are replaced like the template's own.
        {CS_LABEL, "{$t}/{$l}/{$w}/{$h}/{$b}/{$lc}/{$fc}", "Verdana",
         ">96/48/96/48/1/#123456/#ABCDEF</div>"},
        // An edit field's {$h} is the reduced height; {$ta} follows the alignment. Markup
        // characters become character references.
        {CS_EDIT, "{$h} {$bg} {$ta} & <br>", "Verdana", ">46 #FFBFBF left &amp; &lt;br&gt;</div>"},
        {CS_LABEL, "\"quoted\" 'single' a&amp;b", "Verdana",
         ">&quot;quoted&quot; &#39;single&#39; a&amp;amp;b</div>"},
        // A font name holding a later placeholder is replaced as well.
        {CS_LABEL, "x", "Fancy {$fs}", "font-family: Fancy 10; font-size: 10pt\">x</div>"},
        // A font name stays inside its attribute and its declaration.
        {CS_LABEL, "x", "\"><script>alert(1)</script>",
         "font-family: &quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;; font-size: 10pt\">x</div>"},
        {CS_EDIT, "x", "Arial; background: url(http://example.org/t.png)",
         "font-family: Arial background: url(http://example.org/t.png); font-size: 10pt; "
         "text-align: left\">x</div>"},
        // Text placed into a text by a placeholder is escaped too.
        {CS_LABEL, "{$fn}", "A&B", "font-family: A&amp;B; font-size: 10pt\">A&amp;B</div>"},
        // Characters outside Windows-1252 become "?"; the rest keep their single byte.
        {CS_LABEL, "\u00bd \u2014 \u4e2d", "Verdana", ">\xbd \x97 ?</div>"},
    };
    TTempDir dir;
    for (const TCase& c : cases) {
        TCharacterSheet sh;
        TCSObject* o = AddRect(*sh.Pages[0], c.nType, 0.5, 1, 1.5, 1.5);
        o->FText = c.sText;
        o->FFontName = c.sFontName;
        o->FLineColor = 0x563412;
        o->FFillColor = 0xEFCDAB;
        const std::string s = ObjectLine(sh, dir / "p.htm");
        ASSERT_GE(s.size(), c.sWant.size()) << s;
        EXPECT_EQ(s.substr(s.size() - c.sWant.size()), c.sWant) << s;
    }
}

TEST_F(THtmlExportTest, PageGeometryAndTabsFollowTheSheet)
{
    TCharacterSheet sh;
    sh.Width = 8.27; // A4: 793.92 x 1122.24 pixels
    sh.Height = 11.69;
    sh.Pages[0]->Name = "One {$x}";
    sh.NewPage()->Name = "Two";
    sh.NewPage()->Name = "Three";
    TTempDir dir;
    ASSERT_TRUE(sh.SaveAsHTML(dir / "a4.htm"));
    const auto lines = PageLines(dir / "a4.htm");
    ASSERT_EQ(lines.size(), 20u + 3 + 1 + 3 * 2 + 1);
    EXPECT_EQ(lines[6], "      for (i = 1; i <= 3; i++)");
    EXPECT_EQ(lines[19], "");
    const char* kLeft[] = {"left: 10px;", "left: 110px;", "left: 210px;"};
    for (int k = 0; k < 3; ++k) {
        const std::string& tab = lines[20 + k];
        EXPECT_EQ(tab.rfind("<div id=pagetab_" + std::to_string(k) + " style=", 0), 0u) << tab;
        EXPECT_NE(tab.find(kLeft[k]), std::string::npos) << tab;
        EXPECT_NE(tab.find(k == 0 ? "background-color: white;" : "background-color: #DDDDDD;"),
                  std::string::npos)
            << tab;
        EXPECT_NE(tab.find("onclick=\"ShowPage( " + std::to_string(k) + ");\""), std::string::npos);
        const std::string& block = lines[24 + 2 * k];
        EXPECT_NE(block.find("width: 794px; height:1122px; visibility: " +
                             std::string(k == 0 ? "visible" : "hidden")),
                  std::string::npos)
            << block;
        EXPECT_EQ(lines[25 + 2 * k], "</div>");
    }
    // The tab line is replaced as a whole, so a page name can pick up a placeholder's value.
    EXPECT_NE(lines[20].find(">One 10</div>"), std::string::npos) << lines[20];
    EXPECT_NE(lines[23].find("width: 794px; height:1122px\"></div>"), std::string::npos);
    EXPECT_EQ(lines.back(), "</body></html>");
}

TEST_F(THtmlExportTest, ImageSelectFieldsWriteTheirImageAndExportReplacesOldFiles)
{
    TCharacterSheet sh;
    AddRect(*sh.Pages[0], CS_BOX, 0, 0, 1, 1);
    TCSObject* pick = AddRect(*sh.Pages[0], CS_IMAGESELECT, 1, 1, 1.5, 2);
    pick->Image = std::make_unique<TMemoryStream>(PatternBmp());
    TTempDir dir;
    std::string sError;
    ASSERT_TRUE(WriteFileAtomically(dir / "2.png", "stale", sError));
    ASSERT_TRUE(WriteFileAtomically(dir / "7.png", "older export", sError));
    ASSERT_TRUE(sh.SaveAsHTML(dir / "p.htm"));
    const auto lines = PageLines(dir / "p.htm");
    ASSERT_GE(lines.size(), 28u);
    EXPECT_EQ(lines[25], "<img style=\"width: 48px; height:96px;\" src=\"2.png\">");
    TMemoryStream m(*ReadFileBytes(dir / "2.png"));
    const auto decoded = LoadBitmapFromStream(m);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Width, 3);
    // Files of earlier exports under other numbers stay.
    EXPECT_EQ(*ReadFileBytes(dir / "7.png"), "older export");
}

TEST_F(THtmlExportTest, ColoursAndPixels)
{
    EXPECT_EQ(ColorToHtml(0xBFBFFF), "#FFBFBF");
    EXPECT_EQ(ColorToHtml(CS_BASE_HIGHLIGHT_COLOR), "#FFBFBF");
    EXPECT_EQ(ColorToHtml(0x0000FF), "#FF0000");
    EXPECT_EQ(ColorToHtml(0x0A0B0C), "#0C0B0A");
    EXPECT_EQ(ColorToHtml(0xFF123456), "#563412"); // the top byte is not a colour
    EXPECT_EQ(HtmlPixels(8.5), 816);
    EXPECT_EQ(HtmlPixels(0.015625), 2);   // 1.5
    EXPECT_EQ(HtmlPixels(0.046875), 4);   // 4.5
    EXPECT_EQ(HtmlPixels(-0.015625), -2); // -1.5
    EXPECT_EQ(HtmlPixels(std::nan("")), 0);
    EXPECT_EQ(HtmlPixels(1e300), 2147483647);
}

// A sheet with an image, so that a failure can be seen to have written no image either.
void BuildImageSheet(TCharacterSheet& sh)
{
    AddRect(*sh.Pages[0], CS_IMAGE, 1, 1, 2, 2)->Image =
        std::make_unique<TMemoryStream>(PatternBmp());
}

TEST_F(THtmlExportTest, TargetsThatCannotBeWrittenStopTheExportWithTheReason)
{
    TCharacterSheet sh;
    BuildImageSheet(sh);
    TTempDir dir;
    std::string sError;

    EXPECT_FALSE(sh.SaveAsHTML(dir / "missing/p.htm", &sError));
    EXPECT_NE(sError.find(std::strerror(ENOENT)), std::string::npos) << sError;

    fs::create_directory(dir / "folder.htm");
    sError.clear();
    EXPECT_FALSE(sh.SaveAsHTML(dir / "folder.htm", &sError));
    EXPECT_NE(sError.find(std::strerror(EISDIR)), std::string::npos) << sError;

    ASSERT_TRUE(WriteFileAtomically(dir / "old.htm", "previous page", sError));
    fs::permissions(dir / "old.htm", fs::perms::owner_read | fs::perms::group_read);
    sError.clear();
    EXPECT_FALSE(sh.SaveAsHTML(dir / "old.htm", &sError));
    EXPECT_NE(sError.find("read-only"), std::string::npos) << sError;
    EXPECT_EQ(*ReadFileBytes(dir / "old.htm"), "previous page");

    // No image was written for any of them.
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"folder.htm", "old.htm"}));
}

TEST_F(THtmlExportTest, AnImageThatCannotBeWrittenFailsTheExportAndKeepsTheOldPage)
{
    TCharacterSheet sh;
    BuildImageSheet(sh);
    TTempDir dir;
    std::string sError;
    ASSERT_TRUE(WriteFileAtomically(dir / "p.htm", "previous page", sError));
    fs::create_directory(dir / "1.png"); // the image's name is taken by a folder
    EXPECT_FALSE(sh.SaveAsHTML(dir / "p.htm", &sError));
    EXPECT_NE(sError.find("1.png"), std::string::npos) << sError;
    EXPECT_EQ(*ReadFileBytes(dir / "p.htm"), "previous page");
}

TEST_F(THtmlExportTest, ExportChangesNothingInTheSheet)
{
    TCharacterSheet sh;
    BuildTwoPageSheet(sh);
    sh.Modified = false;
    TMemoryStream before, after;
    ASSERT_TRUE(sh.SaveToStream(before));
    TTempDir dir;
    ASSERT_TRUE(sh.SaveAsHTML(dir / "p.htm"));
    ASSERT_TRUE(sh.SaveToStream(after));
    EXPECT_EQ(before.Bytes(), after.Bytes());
    EXPECT_FALSE(sh.Modified);
    EXPECT_EQ(sh.Pages[0]->Objects[5]->FText, "abc");
}

} // namespace
} // namespace ff
