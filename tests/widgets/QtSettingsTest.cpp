// The settings shared by the programs: the cs.ini store, the sheet-directory rules with their
// first-start seeding, the recent-files list and the location window.
#include "widgets/modal/ModalHook.h"
#include "widgets/settings/AppConfig.h"
#include "widgets/settings/MRU.h"
#include "widgets/settings/SheetDirectory.h"
#include "widgets/settings/SheetLocationWindow.h"
#include "support/Files.h"
#include "support/Numbers.h"

#include <QAction>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace ff;

namespace {

// Returns the file's bytes, or the text "<missing>" when ReadFileBytes yields no value, so an
// absent file shows up plainly in a failed comparison instead of matching an empty expectation.
std::string Slurp(const std::string& f)
{
    return ReadFileBytes(f).value_or("<missing>");
}

// Creates the parent folders first, since the stream does not, and writes in binary so that "\r\n"
// in the bytes reaches the file unchanged.
void Put(const std::string& f, const std::string& bytes)
{
    fs::create_directories(fs::path(f).parent_path());
    std::ofstream(f, std::ios::binary) << bytes;
}

// Each test gets a fresh temporary folder; Dir() ends in "/" so that paths are built by plain
// concatenation.
class SettingsTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    std::string Dir() const { return tmp.path().toStdString() + "/"; }
};

// An empty section name gives "Preferences". Writing a key that exists replaces its line in place:
// UpdateChannel stays first although it was written last, and booleans are stored as 1 or 0.
TEST_F(SettingsTest, AppConfigWritesPlainIniByteForByte)
{
    TAppConfig c(Dir() + "cs.ini", "");
    EXPECT_EQ(c.Section(), "Preferences");
    ASSERT_TRUE(c.SetString("UpdateChannel", "beta"));
    ASSERT_TRUE(c.SetBool("AutomaticUpdateChecks", false));
    ASSERT_TRUE(c.SetInt("Count", -12));
    ASSERT_TRUE(c.SetString("UpdateChannel", "release, with comma"));
    ASSERT_TRUE(c.SetBool("AutomaticUpdateChecks", true));
    EXPECT_EQ(Slurp(Dir() + "cs.ini"), "[Preferences]\n"
                                       "UpdateChannel=release, with comma\n"
                                       "AutomaticUpdateChecks=1\n"
                                       "Count=-12\n");
    EXPECT_EQ(c.GetString("UpdateChannel", ""), "release, with comma");
    EXPECT_TRUE(c.GetBool("AutomaticUpdateChecks", false));
    EXPECT_EQ(c.GetInt("Count", 0), -12);
}

TEST_F(SettingsTest, FloatsUseTheUsersDecimalSeparator)
{
    // DecimalSeparator is global, so the test saves it and puts it back. With ',' the value
    // 46000.25 is written as "46000,25" and read back as the same number.
    const char saved = DecimalSeparator;
    DecimalSeparator = ',';
    TAppConfig c(Dir() + "cs.ini", "Preferences");
    c.SetFloat("LastUpdateCheck", 46000.25);
    EXPECT_EQ(Slurp(Dir() + "cs.ini"), "[Preferences]\nLastUpdateCheck=46000,25\n");
    EXPECT_DOUBLE_EQ(c.GetFloat("LastUpdateCheck", 0), 46000.25);
    DecimalSeparator = saved;
}

TEST_F(SettingsTest, AppConfigKeepsAWindowsFileAsItWas)
{
    // Other sections, comments, CR LF line breaks and key spelling survive a write.
    const std::string before = "; written elsewhere\r\n[Other]\r\nUpdateChannel=x\r\n\r\n"
                               "[preferences]\r\n  updatechannel = \"beta\" \r\nLastUpdateCheck=5\r\n"
                               "\r\n[Tail]\r\nA=1\r\n";
    Put(Dir() + "cs.ini", before);
    // The section and key are found whatever their case or the blanks around the "=", and the
    // surrounding quotes are dropped from the value read.
    TAppConfig c(Dir() + "cs.ini", "");
    EXPECT_EQ(c.GetString("UpdateChannel", "?"), "beta"); // quotes and blanks dropped
    EXPECT_EQ(c.GetString("Missing", "dflt"), "dflt");
    // A new key goes after the last key of its section, before the blank line that leads to
    // [Tail]. The replaced line takes the caller's spelling, and [Other]'s UpdateChannel is left
    // as it was.
    c.SetBool("AutomaticUpdateChecks", false);
    c.SetString("UpdateChannel", "special1");
    EXPECT_EQ(Slurp(Dir() + "cs.ini"),
              "; written elsewhere\r\n[Other]\r\nUpdateChannel=x\r\n\r\n"
              "[preferences]\r\nUpdateChannel=special1\r\nLastUpdateCheck=5\r\n"
              "AutomaticUpdateChecks=0\r\n\r\n[Tail]\r\nA=1\r\n");
}

TEST_F(SettingsTest, AppConfigReadsValuesAsAWindowsReaderDoes)
{
    struct Case
    {
        const char* Stored;
        bool Bool;
        int Int;
    };
    // "$10" is read as hex, giving 16. Any nonzero number reads as true. Text that is no number,
    // such as "true", and an empty value both give the defaults, 99 and false.
    const Case cases[] = {
        {"1", true, 1},  {"0", false, 0},   {"7", true, 7},    {"$10", true, 16},
        {"true", false, 99}, // Qt's spelling is not a number: the default
        {"", false, 99},
    };
    for (const Case& k : cases) {
        // Each case rewrites the file and opens a new TAppConfig, so no value carries over from
        // the case before.
        Put(Dir() + "cs.ini", std::string("[Preferences]\nK=") + k.Stored + "\n");
        TAppConfig c(Dir() + "cs.ini", "");
        EXPECT_EQ(c.GetBool("K", false), k.Bool) << k.Stored;
        EXPECT_EQ(c.GetInt("K", 99), k.Int) << k.Stored;
    }
}

TEST_F(SettingsTest, MissingOrUnwritableFileGivesDefaultsAndAFailedWrite)
{
    // The folders on this path do not exist. Reads give the defaults, and the write returns false
    // with LastError filled in.
    TAppConfig c(Dir() + "no/such/dir/cs.ini", "");
    EXPECT_TRUE(c.GetBool("AutomaticUpdateChecks", true));
    EXPECT_EQ(c.GetString("UpdateChannel", "release"), "release");
    EXPECT_DOUBLE_EQ(c.GetFloat("LastUpdateCheck", 0), 0);
    EXPECT_FALSE(c.SetString("UpdateChannel", "beta"));
    EXPECT_FALSE(c.LastError().empty());
    // A value cannot smuggle a second key into the file.
    TAppConfig ok(Dir() + "cs.ini", "");
    // The newline inside the value does not become a second line of its own: AutomaticUpdateChecks
    // still reads as the default, true.
    ok.SetString("UpdateChannel", "beta\nAutomaticUpdateChecks=0");
    EXPECT_TRUE(ok.GetBool("AutomaticUpdateChecks", true));
}

TEST_F(SettingsTest, SheetDirectoryRules)
{
    // The folders are the program, documents, application data and temporary folders. None of the
    // sheet folders exists yet, so the search returns an empty text.
    TAppFolders f{Dir() + "exe/", Dir() + "docs/", Dir() + "data/", Dir() + "tmp/"};
    EXPECT_EQ(FindSheetDirectory(f), "");
    fs::create_directories(DesktopSheetPath(f));
    EXPECT_EQ(FindSheetDirectory(f), Dir() + "docs/KELD Character Sheets/");
    fs::create_directories(PortableSheetPath(f));
    EXPECT_EQ(FindSheetDirectory(f), Dir() + "exe/Sheets/"); // portable wins
}

TEST_F(SettingsTest, FirstStartSeedsTheSheetDirectoryOnce)
{
    TAppFolders f{Dir() + "exe/", Dir() + "docs/", Dir() + "data/", Dir() + "tmp/"};
    // Seeding copies the legacy definitions folder, subfolders included, and the ".csd" files
    // beside the program in any letter case. Where both hold the same name, the legacy copy is
    // kept. Other files are not copied.
    Put(LegacyDefinitionsPath(f) + "old.csd", "legacy");
    Put(LegacyDefinitionsPath(f) + "Sub/deep.csd", "deep");
    Put(f.ExePath + "old.csd", "beside program");
    Put(f.ExePath + "new.CSD", "new");
    Put(f.ExePath + "readme.txt", "x");
    const std::string sheets = DesktopSheetPath(f);
    ASSERT_TRUE(CreateSheetDirectory(sheets, f));
    EXPECT_EQ(Slurp(sheets + "old.csd"), "legacy"); // not overwritten by the one beside the exe
    EXPECT_EQ(Slurp(sheets + "Sub/deep.csd"), "deep");
    EXPECT_EQ(Slurp(sheets + "new.CSD"), "new");
    EXPECT_FALSE(FileExists(sheets + "readme.txt"));
    // A second start copies nothing.
    Put(f.ExePath + "later.csd", "later");
    fs::remove(sheets + "new.CSD");
    ASSERT_TRUE(CreateSheetDirectory(sheets, f));
    EXPECT_FALSE(FileExists(sheets + "later.csd"));
    EXPECT_FALSE(FileExists(sheets + "new.CSD"));
    EXPECT_EQ(ListFiles(sheets, ".csd"), (std::vector<std::string>{"old.csd"}));
    // A directory that cannot be made is reported, and nothing is copied.
    Put(Dir() + "file", "");
    EXPECT_FALSE(CreateSheetDirectory(Dir() + "file/Sheets/", f));
}

TEST_F(SettingsTest, RecentFilesRules)
{
    QAction a1, a2, a3, div;
    TMRU m;
    m.MenuItem1 = &a1;
    m.MenuItem2 = &a2;
    m.MenuItem3 = &a3;
    m.Divider = &div;
    // Every action starts hidden so that the test sees AddFile show them.
    div.setVisible(false);
    for (QAction* a : {&a1, &a2, &a3})
        a->setVisible(false);
    // The first file shows the divider and the first item only.
    m.AddFile("/a.csd");
    EXPECT_TRUE(div.isVisible());
    EXPECT_TRUE(a1.isVisible());
    EXPECT_FALSE(a2.isVisible());
    m.AddFile("/a.csd"); // the same file twice changes nothing
    EXPECT_EQ(m.FileCount, 1);
    // "/A.csd" counts as a file of its own. Adding it, "/c.csd" and "/d.csd" makes four files, so
    // "/a.csd", the oldest, is dropped and the rest stay oldest first.
    m.AddFile("/A.csd"); // paths compare case-sensitively
    m.AddFile("/c.csd");
    m.AddFile("/d.csd"); // the fourth drops the oldest; the newest is at the bottom
    EXPECT_EQ(m.FileCount, 3);
    EXPECT_EQ(m.File1, "/A.csd");
    EXPECT_EQ(m.File2, "/c.csd");
    EXPECT_EQ(m.File3, "/d.csd");
    EXPECT_EQ(a1.text(), "/A.csd");
    EXPECT_EQ(a3.text(), "/d.csd");
    EXPECT_TRUE(a3.isVisible());
}

// The viewer's order: newest on top, a reopened file moves up, and the order survives a
// save and load.
TEST_F(SettingsTest, RecentFilesNewestFirst)
{
    QAction a1, a2, a3, div;
    TMRU m;
    m.NewestFirst = true;
    m.IniFile = Dir() + "mru.ini";
    m.IniSection = "Recent";
    m.MenuItem1 = &a1;
    m.MenuItem2 = &a2;
    m.MenuItem3 = &a3;
    m.Divider = &div;
    for (QAction* a : {&a1, &a2, &a3, &div})
        a->setVisible(false);
    m.AddFile("/a.chr");
    m.AddFile("/b.chr");
    EXPECT_EQ(m.File1, "/b.chr");
    EXPECT_EQ(m.File2, "/a.chr");
    EXPECT_FALSE(a3.isVisible());
    m.AddFile("/c.chr");
    // A file already in the list moves to File1 and nothing is dropped: a, c, b.
    m.AddFile("/a.chr"); // reopened: moves to the top, nothing dropped
    EXPECT_EQ(m.FileCount, 3);
    EXPECT_EQ(std::vector<std::string>({m.File1, m.File2, m.File3}),
              std::vector<std::string>({"/a.chr", "/c.chr", "/b.chr"}));
    EXPECT_EQ(a1.text(), "/a.chr");
    m.AddFile("/d.chr"); // the oldest (at the bottom) goes
    EXPECT_EQ(std::vector<std::string>({m.File1, m.File2, m.File3}),
              std::vector<std::string>({"/d.chr", "/a.chr", "/c.chr"}));
    // Save writes to IniFile under IniSection. A fresh list with the same settings loads the same
    // newest-first order.
    m.Save();
    TMRU back;
    back.NewestFirst = true;
    back.IniFile = m.IniFile;
    back.IniSection = "Recent";
    back.Load();
    EXPECT_EQ(std::vector<std::string>({back.File1, back.File2, back.File3}),
              std::vector<std::string>({"/d.chr", "/a.chr", "/c.chr"}));
    EXPECT_EQ(back.FileCount, 3);
}

TEST_F(SettingsTest, RecentFilesLiveInTheNativeSettings)
{
    // Points the native user-scope settings at the temporary folder, so that UseRegistry mode
    // writes its file there and not to the user's own settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, tmp.path());
    {
        // m goes out of scope before its file is read back.
        TMRU m;
        m.UseRegistry = true;
        m.Load(); // no key yet: an empty list
        EXPECT_EQ(m.FileCount, 0);
        m.AddFile("/x/one.csd");
        m.AddFile("/x/two, with comma.csd");
        m.Save();
    }
    const std::string conf = Slurp(Dir() + "KELD Software/Folioforge.conf");
    EXPECT_NE(conf.find("[CurrentVersion]"), std::string::npos) << conf;
    EXPECT_NE(conf.find("MRU1=/x/one.csd"), std::string::npos) << conf;
    // All three slots are written even when only two files are listed, the empty one as an empty
    // value.
    EXPECT_NE(conf.find("MRU3="), std::string::npos) << conf;
    TMRU back;
    back.UseRegistry = true;
    back.Load();
    EXPECT_EQ(back.FileCount, 2);
    // The comma in the path comes back as part of one entry.
    EXPECT_EQ(back.File2, "/x/two, with comma.csd");
    // Ini mode keeps the same names in its own section.
    TMRU ini;
    ini.IniFile = Dir() + "mru.ini";
    ini.IniSection = "Recent";
    ini.AddFile("/y.csd");
    ini.Save();
    // Ini mode likewise writes MRU1 to MRU3, the empty ones blank, with "\n" line breaks.
    EXPECT_EQ(Slurp(Dir() + "mru.ini"), "[Recent]\nMRU1=/y.csd\nMRU2=\nMRU3=\n");
}

TEST_F(SettingsTest, LocationWindowOutcome)
{
    TAppFolders f{Dir() + "exe/", Dir() + "docs/", Dir() + "data/", Dir() + "tmp/"};
    // Panel 1 stands for the desktop folder and panel 2 for the portable one; panel 1 is selected
    // when the window opens. Without Continue the window closes with its default result and the
    // call returns an empty text.
    struct Case
    {
        int Click; // panel clicked before Continue, 0 for none
        bool Continue;
        std::string Expected;
    };
    const Case cases[] = {{0, true, DesktopSheetPath(f)},
                          {2, true, PortableSheetPath(f)},
                          {1, true, DesktopSheetPath(f)},
                          {2, false, ""}};
    for (const Case& k : cases) {
        int shown = 0;
        // The hook runs in place of the modal loop and returns the dialog's result. SetDialogHook
        // returns the previous hook, which is put back after each case.
        auto old = SetDialogHook([&](QDialog& d) {
            ++shown;
            auto& w = dynamic_cast<TfrmSheetLocation&>(d);
            EXPECT_EQ(w.windowTitle(), "Character Sheet Location");
            EXPECT_EQ(w.SelectedIndex, 1);
            if (k.Click) QTest::mouseClick(w.Panel(k.Click), Qt::LeftButton);
            EXPECT_TRUE(w.Panel(k.Click ? k.Click : 1)->Selected);
            if (k.Continue) w.ContinueButton()->click();
            return w.result();
        });
        EXPECT_EQ(ChooseSheetDirectory(f, nullptr), k.Expected) << k.Click;
        EXPECT_EQ(shown, 1);
        SetDialogHook(old);
    }
    // With a directory present nothing is asked.
    fs::create_directories(PortableSheetPath(f));
    auto old = SetDialogHook([](QDialog&) -> int {
        ADD_FAILURE() << "asked";
        return 0;
    });
    EXPECT_EQ(ChooseSheetDirectory(f, nullptr), PortableSheetPath(f));
    SetDialogHook(old);
}

} // namespace
