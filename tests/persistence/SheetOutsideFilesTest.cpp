// A shared sheet names files: its own folder and below are read as always, anything outside it
// (absolute names elsewhere, "..", links that lead out) only when the user allows it.
#include "PersistTestUtil.h"

#include "model/ClassCharSheet.h"
#include "persistence/ClassCSDataStore.h"
#include "persistence/SheetPaths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ff {
namespace {

namespace fs = std::filesystem;
using test::TTempDir;
using test::WriteBytes;

// <root>/sheets/hero.csd with data beside it and below it; <root>/secret.* outside.
class SheetOutsideFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(dir.File("sheets/data"));
        fs::create_directories(dir.File("sheetsX"));
        WriteBytes(dir.File("sheets/weapons.csv"), "Name,Damage\r\nAxe,1d6\r\n");
        WriteBytes(dir.File("sheets/data/armour.csv"), "Name,AC\r\nLeather,11\r\n");
        WriteBytes(dir.File("sheets/lib.js"), "var fromLib = 1;");
        WriteBytes(dir.File("secret.csv"), "Login,Password\r\nkim,hunter2\r\n");
        WriteBytes(dir.File("secret.js"), "var secret = 'hunter2';");
        WriteBytes(dir.File("sheetsX/near.csv"), "Login,Password\r\nkim,hunter2\r\n");
        fs::create_symlink(dir.File("secret.csv"), dir.File("sheets/link.csv"));
        fs::create_symlink(dir.File("sheets/weapons.csv"), dir.File("sheets/data/inner.csv"));
        sheet.DesignMode = true;
        sheet.FileName = dir.File("sheets/hero.csd");
    }

    bool HasSecret()
    {
        for (const auto& ds : sheet.DataStores)
            if (ds->Lookup("kim", "Password") == "hunter2") return true;
        return sheet.IncludedScript.find("hunter2") != std::string::npos;
    }

    TTempDir dir;
    TCharacterSheet sheet;
};

TEST_F(SheetOutsideFiles, NamesAreLookedUpInTheSheetsFolderOnly)
{
    struct TCase
    {
        const char* Name;
        const char* Read;    // relative to the root, or "" when nothing is read
        const char* Outside; // the outside file the name reaches, or ""
    } cases[] = {
        {"weapons.csv", "sheets/weapons.csv", ""},
        {"data/armour.csv", "sheets/data/armour.csv", ""},
        {"data/inner.csv", "sheets/weapons.csv", ""}, // a link that stays inside
        {"./data/../weapons.csv", "sheets/weapons.csv", ""},
        {"C:\\games\\weapons.csv", "sheets/weapons.csv", ""}, // the name beside the sheet
        {"../secret.csv", "", "secret.csv"},
        {"data/../../secret.csv", "", "secret.csv"},
        {"../sheetsX/near.csv", "", "sheetsX/near.csv"}, // a sibling whose name starts alike
        {"link.csv", "", "secret.csv"},
        {"missing.csv", "", ""},
        {"../missing.csv", "", ""},
    };
    const std::string sSheet = dir.File("sheets/hero.csd");
    for (const TCase& c : cases) {
        const TSheetFileLookup r = LocateSheetFile(sSheet, c.Name, true, false);
        EXPECT_EQ(r.Path, *c.Read ? dir.File(c.Read) : "") << c.Name;
        EXPECT_EQ(r.Outside, *c.Outside ? dir.File(c.Outside) : "") << c.Name;
        // Allowed, an outside file is read.
        const TSheetFileLookup a = LocateSheetFile(sSheet, c.Name, true, true);
        EXPECT_EQ(a.Path, *c.Outside ? dir.File(c.Outside) : r.Path) << c.Name;
    }
    // Absolute names: inside the folder as always, elsewhere only when allowed.
    EXPECT_EQ(LocateSheetFile(sSheet, dir.File("sheets/weapons.csv"), true, false).Path,
              dir.File("sheets/weapons.csv"));
    EXPECT_EQ(LocateSheetFile(sSheet, dir.File("secret.csv"), false, false).Path, "");
    EXPECT_EQ(LocateSheetFile(sSheet, "/etc/passwd", false, false).Outside, "/etc/passwd");
    // A skipped absolute name still finds a file of its name beside the sheet.
    WriteBytes(dir.File("sheets/secret.csv"), "Name\r\nmine\r\n");
    EXPECT_EQ(LocateSheetFile(sSheet, dir.File("secret.csv"), true, false).Path,
              dir.File("sheets/secret.csv"));
    // A sheet without a file has no folder: relative names find nothing.
    EXPECT_EQ(LocateSheetFile("", "weapons.csv", true, true).Path, "");
}

TEST_F(SheetOutsideFiles, SavingReadsOutsideFilesOnlyWhenAllowed)
{
    sheet.ExternalScriptFiles = "lib.js\r\n" + dir.File("secret.js") + "\r\n../secret.js\r\n";
    sheet.DataStoreFiles = "weapons.csv\r\n../secret.csv\r\nlink.csv\r\n/etc/passwd\r\n";
    const auto outside = sheet.OutsideFiles();
    ASSERT_EQ(outside.size(), 5u);
    EXPECT_EQ(outside[0].Name, dir.File("secret.js"));
    EXPECT_EQ(outside[1].Name, "../secret.js");
    EXPECT_EQ(outside[1].Path, dir.File("secret.js"));
    EXPECT_EQ(outside[2].Name, "../secret.csv");
    EXPECT_EQ(outside[3].Name, "link.csv");
    EXPECT_EQ(outside[4].Name, "/etc/passwd");

    TMemoryStream ms;
    ASSERT_TRUE(sheet.SaveToStream(ms));
    EXPECT_FALSE(HasSecret());
    EXPECT_EQ(ms.Bytes().find("hunter2"), std::string::npos);
    EXPECT_EQ(ms.Bytes().find("root:"), std::string::npos);
    EXPECT_EQ(sheet.IncludedScript, "\r\nvar fromLib = 1;\r\n");
    ASSERT_EQ(sheet.DataStores.size(), 1u);
    EXPECT_EQ(sheet.DataStores[0]->Name, "weapons");

    // Allowing one name reads that one alone.
    sheet.AllowedOutsideFiles = {"../secret.csv"};
    TMemoryStream again;
    ASSERT_TRUE(sheet.SaveToStream(again));
    ASSERT_EQ(sheet.DataStores.size(), 2u);
    EXPECT_EQ(sheet.Lookup("secret", "kim", "Password"), "hunter2");
    EXPECT_EQ(sheet.IncludedScript.find("hunter2"), std::string::npos);

    // A new document forgets what was allowed.
    sheet.Clear();
    EXPECT_TRUE(sheet.AllowedOutsideFiles.empty());
}

TEST_F(SheetOutsideFiles, TablesTheSheetCarriesStayWhenTheirFileIsSkipped)
{
    // The sheet arrived with a table of that name; skipping its file neither reads the file
    // nor throws the table away.
    auto carried = std::make_unique<TCSDataStore>();
    carried->Name = "secret";
    carried->ColNames = {"Login", "Password"};
    carried->cells = {{"kim", "from the sheet"}};
    carried->Rows = 1;
    carried->Cols = 2;
    sheet.DataStores.push_back(std::move(carried));
    sheet.DataStoreFiles = "../secret.csv";
    sheet.CompileDataStores();
    EXPECT_EQ(sheet.Lookup("secret", "kim", "Password"), "from the sheet");
}

TEST_F(SheetOutsideFiles, ASheetSavedForTheFirstTimeUsesTheFolderItIsSavedIn)
{
    TCharacterSheet fresh;
    fresh.DesignMode = true;
    fresh.DataStoreFiles = "weapons.csv\r\n../secret.csv";
    EXPECT_EQ(fresh.OutsideFiles(dir.File("sheets/new.csd")).size(), 1u);
    ASSERT_TRUE(fresh.SaveToFile(dir.File("sheets/new.csd")));
    EXPECT_EQ(fresh.Lookup("weapons", "Axe", "Damage"), "1d6");
    EXPECT_EQ(fresh.GetDataStore("secret"), nullptr);

    // A failed first save leaves the sheet without a file, as it was.
    TCharacterSheet other;
    other.DesignMode = true;
    EXPECT_FALSE(other.SaveToFile(dir.File("no/such/folder/x.csd")));
    EXPECT_EQ(other.FileName, "");
}

} // namespace
} // namespace ff
