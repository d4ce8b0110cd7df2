// Opening a sheet and saving it without a change, through the designer's own open and save
// path and real keys, writes the same file every time, whichever pages were looked at.
#include "DesignerFixture.h"

#include "designer/canvas/PageTabs.h"
#include "support/Files.h"

#include <filesystem>

namespace fftest {
namespace {

namespace fs = std::filesystem;

class RoundTripTest : public DesignerTest, public ::testing::WithParamInterface<const char*>
{
protected:
    // Opens the file from the command line, optionally clicks through every tab, saves with
    // Ctrl+S and closes the window; the bytes written.
    std::string Trip(const std::string& sFile, bool bLookAtEveryPage)
    {
        EXPECT_TRUE(Start({QString::fromStdString(sFile)}));
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        const auto before = fs::last_write_time(sFile);
        if (bLookAtEveryPage) {
            TPageTabs* tabs = w->PageTabs();
            for (int i : {1, 2, 3, 0})
                if (i < tabs->count())
                    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        }
        QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_NE(fs::last_write_time(sFile), before) << "not saved";
        EXPECT_TRUE(w->close());
        w.reset();
        return ReadFileBytes(sFile).value_or("");
    }
};

// Two pages of labels whose boxes were laid out elsewhere (other fonts, a printer, or a
// program that guessed them): each box is one inch square.
void WriteSheetWithForeignLabelBoxes(const std::string& sFile)
{
    TCharacterSheet cs;
    cs.NewPage();
    for (auto& page : cs.Pages)
        for (const char* text : {"Strength", "Hit points", "Notes"}) {
            auto o = NewCSObject(CS_LABEL);
            o->FText = text;
            const double y = 1 + double(page->Objects.size());
            o->Points = {{1, y}, {1, y + 1}, {2, y + 1}, {2, y}};
            page->Objects.push_back(std::move(o));
        }
    ASSERT_TRUE(cs.SaveToFile(sFile));
}

TEST_P(RoundTripTest, OpenSaveCloseThreeTimesWritesTheSameFile)
{
    const std::string sFile = Dir() + "trip.csd";
    if (std::string(GetParam()).empty())
        WriteSheetWithForeignLabelBoxes(sFile);
    else
        fs::copy_file(std::string(FF_TEST_DATA_DIR) + "/" + GetParam(), sFile);
    const std::string first = Trip(sFile, false);
    ASSERT_FALSE(first.empty());
    const std::string second = Trip(sFile, true);
    const std::string third = Trip(sFile, false);
    // Byte for byte; `folioforge-cli info` shows the same in the smoke test.
    EXPECT_TRUE(first == second) << "looking at the pages changed the file";
    EXPECT_TRUE(second == third);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RoundTripTest,
                         ::testing::Values("viewer/example-sheet.csd", "render/sample.csd", ""));

} // namespace
} // namespace fftest
