// TCharacterSheet::Print against a fake printer: which pages become printer pages, the job
// title, the mode flags while and after printing, and printer failures half-way.
#include "model/ModelTestUtil.h"
#include "output/PrintJob.h"
#include "output/SheetPrinting.h"
#include "rendering/RecordingDevice.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace ff::test {
namespace {

// Drives TCharacterSheet::Print through TFakePrinter, which SetUp installs with SetPrinter and
// TearDown removes. The fake logs each job call and records the sheet's page and mode flags in a
// TPageState each time a canvas is asked for. It can also fail a chosen NewPage, fail EndDoc or
// throw from Canvas. SetUp leaves the sheet as a designer would hold it, with three pages and page
// 1 current, and the tests check that Print hands that state back both after success and after
// failure. PrintJobTitle is checked on its own.
struct TPageState
{
    int CurrentPage;
    bool PrintMode, DesignMode, GridVisible, ShowFields;
};

class TFakePrinter : public TPrintJob
{
public:
    // 600 DPI makes one inch of the sheet come out as 600 device pixels.
    explicit TFakePrinter(TCharacterSheet& cs) : m_Sheet(cs) { Device.Dpi = 600; }

    std::vector<std::string> Log;  // begin:<title>, newpage, end, abort
    std::vector<TPageState> Drawn; // the sheet as each printer page is handed out
    int FailNewPageAt = -1;        // the n-th NewPage (from 0) fails
    bool ThrowOnCanvas = false;
    bool FailEnd = false;
    TRecordingDevice Device;

    bool BeginDoc(const std::string& sTitle) override
    {
        Log.push_back("begin:" + sTitle);
        m_Printing = true;
        return true;
    }
    bool NewPage() override
    {
        Log.push_back("newpage");
        // The count is compared before it goes up, so FailNewPageAt 1 fails the second NewPage
        // this fake ever receives, counted across Print calls.
        if (m_NewPages++ == FailNewPageAt) {
            m_Error = "out of paper";
            return false;
        }
        return true;
    }
    bool EndDoc() override
    {
        Log.push_back("end");
        m_Printing = false;
        if (FailEnd) m_Error = "spooler gone";
        return !FailEnd;
    }
    void Abort() override
    {
        Log.push_back("abort");
        m_Printing = false;
    }
    bool Printing() const override { return m_Printing; }
    // Each call stands for one printer page being drawn, so Drawn gets one entry per printed page.
    TGraphicsDevice* Canvas() override
    {
        if (ThrowOnCanvas) throw std::runtime_error("driver crashed");
        Drawn.push_back({m_Sheet.CurrentPage, m_Sheet.PrintMode, m_Sheet.DesignMode,
                         m_Sheet.GridVisible, m_Sheet.ShowFields});
        return &Device;
    }
    std::string ErrorText() const override { return m_Error; }

private:
    TCharacterSheet& m_Sheet;
    bool m_Printing = false;
    int m_NewPages = 0;
    std::string m_Error;
};

class PrintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // NewDoc gives one page and the two NewPage calls make three, which the tick vectors below
        // index.
        Sheet.NewDoc();
        Sheet.NewPage();
        Sheet.NewPage();
        // As the designer holds it: design mode, grid on, page 2 showing.
        Sheet.DesignMode = true;
        Sheet.GridVisible = true;
        Sheet.ShowFields = false;
        Sheet.CurrentPage = 1;
        SetPrinter(&Fake);
    }
    // SetPrinter holds a pointer to Fake, a member of this fixture, so it is cleared before the
    // fixture is destroyed.
    void TearDown() override { SetPrinter(nullptr); }

    void Tick(std::vector<bool> ticks)
    {
        // Pages past the end of the vector keep their Print flag.
        for (std::size_t i = 0; i < ticks.size(); ++i)
            Sheet.Pages[i]->Print = ticks[i];
    }
    void ExpectDesignerStateBack() const
    {
        EXPECT_FALSE(Sheet.PrintMode);
        EXPECT_TRUE(Sheet.DesignMode);
        EXPECT_TRUE(Sheet.GridVisible);
        EXPECT_FALSE(Sheet.ShowFields);
        EXPECT_EQ(Sheet.CurrentPage, 1);
    }

    TCharacterSheet Sheet;
    TFakePrinter Fake{Sheet};
};

TEST_F(PrintTest, OnePrinterPagePerTickedPageInOrder)
{
    struct TCase
    {
        std::vector<bool> Ticks;
        std::vector<int> Printed;
        std::vector<std::string> Log;
    };
    // No ticked page starts no job at all; otherwise NewPage is called only between pages, so
    // three pages give two newpage entries.
    const std::vector<TCase> cases = {
        {{false, false, false}, {}, {}},
        {{false, true, false}, {1}, {"begin:Character Sheet", "end"}},
        {{true, false, true}, {0, 2}, {"begin:Character Sheet", "newpage", "end"}},
        {{true, true, true}, {0, 1, 2}, {"begin:Character Sheet", "newpage", "newpage", "end"}},
    };
    for (const TCase& c : cases) {
        Tick(c.Ticks);
        Fake.Log.clear();
        Fake.Drawn.clear();
        std::string sError;
        // Print also returns true when no page is ticked.
        EXPECT_TRUE(Sheet.Print(false, false, &sError)) << sError;
        EXPECT_EQ(Fake.Log, c.Log);
        std::vector<int> printed;
        for (const TPageState& s : Fake.Drawn)
            printed.push_back(s.CurrentPage);
        EXPECT_EQ(printed, c.Printed);
        ExpectDesignerStateBack();
    }
}

TEST_F(PrintTest, ModesWhilePrintingFollowTheCallerAndComeBackAfterwards)
{
    for (bool bShowFields : {false, true}) {
        Fake.Drawn.clear();
        // No page has been unticked in this test, so all three print.
        ASSERT_TRUE(Sheet.Print(bShowFields, false));
        ASSERT_EQ(Fake.Drawn.size(), 3u);
        for (const TPageState& s : Fake.Drawn) {
            EXPECT_TRUE(s.PrintMode);
            EXPECT_FALSE(s.DesignMode);
            EXPECT_FALSE(s.GridVisible);
            // The first argument of Print decides ShowFields while printing.
            EXPECT_EQ(s.ShowFields, bShowFields);
        }
        ExpectDesignerStateBack();
    }
    // Nothing in the document changes by printing.
    EXPECT_FALSE(Sheet.Modified);
}

TEST(PrintJobTitleTest, DataFileNameWithoutFolderAndExtension)
{
    // Only the part after the last slash or backslash counts, and only its last dot starts the
    // extension: Elf.v2.chr gives Elf.v2, and a dot in a folder name is ignored. An empty result,
    // as for /tmp/.chr, falls back to Character Sheet.
    const std::pair<const char*, const char*> cases[] = {
        {"", "Character Sheet"},
        {"C:\\x\\Hero.chr", "Hero"},
        {"/home/ann/chars/Elf.v2.chr", "Elf.v2"},
        {"Dwarf", "Dwarf"},
        {"/tmp/.chr", "Character Sheet"},
        {"dir.d/noext", "noext"},
    };
    TCharacterSheet sheet;
    for (const auto& [sFile, sTitle] : cases) {
        sheet.DataFile = sFile;
        EXPECT_EQ(PrintJobTitle(sheet), sTitle) << sFile;
    }
}

TEST_F(PrintTest, JobIsNamedAfterTheDataFile)
{
    Sheet.DataFile = "C:\\x\\Hero.chr";
    ASSERT_TRUE(Sheet.Print(false, false));
    ASSERT_FALSE(Fake.Log.empty());
    EXPECT_EQ(Fake.Log.front(), "begin:Hero");
}

TEST_F(PrintTest, PrinterResolutionGivesTrueSize)
{
    Tick({true, false, false});
    auto* box = AddObject<TCSBox>(*Sheet.Pages[0], "Inch", 1, 1, 2, 2);
    box->FLineWidth = 1;
    ASSERT_TRUE(Sheet.Print(false, false));
    // The box's outline spans one inch of a 600 DPI printer: 600 device pixels.
    bool bFound = false;
    for (const TRecord& r : Fake.Device.Records) {
        if (r.Kind != TRecord::TKind::Stroke) continue;
        const TRectF b = r.Path.Bounds();
        // The box runs from 1 to 2 inches on both axes, so at 600 DPI its outline starts near
        // (600, 600); one pixel of slack is allowed either way.
        if (std::abs(b.Left - 600) <= 1 && std::abs(b.Top - 600) <= 1) {
            EXPECT_NEAR(b.Width(), 600, 1);
            EXPECT_NEAR(b.Height(), 600, 1);
            bFound = true;
        }
    }
    EXPECT_TRUE(bFound) << "no outline at (600, 600)";
}

TEST_F(PrintTest, PrinterFailureHalfWayAbortsTheJobAndRestoresTheModes)
{
    Fake.FailNewPageAt = 1; // the third page cannot be started
    std::string sError;
    EXPECT_FALSE(Sheet.Print(true, false, &sError));
    EXPECT_EQ(sError, "out of paper");
    // The first NewPage succeeds and the second fails, so the job is aborted and EndDoc is never
    // called.
    EXPECT_EQ(Fake.Log, (std::vector<std::string>{"begin:Character Sheet", "newpage", "newpage",
                                                  "abort"}));
    EXPECT_FALSE(Fake.Printing());
    ExpectDesignerStateBack();

    // A failure at the end of the job is reported too.
    Fake.FailNewPageAt = -1;
    Fake.FailEnd = true;
    // With FailNewPageAt back at -1 no page fails, only EndDoc does, and sError takes the fake's
    // ErrorText.
    EXPECT_FALSE(Sheet.Print(false, false, &sError));
    EXPECT_EQ(sError, "spooler gone");
    ExpectDesignerStateBack();
}

TEST_F(PrintTest, ExceptionFromThePrinterStillRestoresTheModes)
{
    Fake.ThrowOnCanvas = true;
    EXPECT_THROW(Sheet.Print(true, false), std::runtime_error);
    // The exception leaves Print only after the job has been aborted and the modes put back.
    EXPECT_EQ(Fake.Log.back(), "abort");
    ExpectDesignerStateBack();
}

TEST_F(PrintTest, ExistingJobGetsThePagesButIsNeitherStartedNorEnded)
{
    Tick({true, false, true});
    ASSERT_TRUE(Fake.BeginDoc("Caller"));
    // The second argument joins the job already begun, so no begin or end is logged, and the two
    // ticked pages need one newpage.
    ASSERT_TRUE(Sheet.Print(false, true));
    EXPECT_EQ(Fake.Log, (std::vector<std::string>{"begin:Caller", "newpage"}));
    EXPECT_TRUE(Fake.Printing());

    // A failure inside the caller's job leaves the job to the caller.
    Fake.Log.clear();
    // m_NewPages is already 1 from the call above, so the very next NewPage fails; Print returns
    // false but neither aborts nor ends the caller's job.
    Fake.FailNewPageAt = 1;
    EXPECT_FALSE(Sheet.Print(false, true));
    EXPECT_EQ(Fake.Log, (std::vector<std::string>{"newpage"}));
    EXPECT_TRUE(Fake.Printing());
    ExpectDesignerStateBack();

    // Without a job to join nothing is printed.
    ASSERT_TRUE(Fake.EndDoc());
    Fake.Log.clear();
    std::string sError;
    // After EndDoc there is no job to join, so Print fails with a message before making any
    // printer call.
    EXPECT_FALSE(Sheet.Print(false, true, &sError));
    EXPECT_FALSE(sError.empty());
    EXPECT_TRUE(Fake.Log.empty());
}

TEST_F(PrintTest, WithoutPrinterNothingHappens)
{
    SetPrinter(nullptr);
    std::string sError;
    EXPECT_FALSE(Sheet.Print(false, false, &sError));
    EXPECT_FALSE(sError.empty());
    ExpectDesignerStateBack();
    // No tick: not even the missing printer is an error.
    Tick({false, false, false});
    EXPECT_TRUE(Sheet.Print(false, false));
}

} // namespace
} // namespace ff::test
