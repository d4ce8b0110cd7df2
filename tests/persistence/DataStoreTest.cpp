// CSV import byte by byte, data store queries and records, and the sheet's store and list
// operations, including the expression function lookup.
#include "PersistTestUtil.h"

#include "expression/KELDExpression.h"
#include "model/ClassCSField.h"
#include "model/ClassCharSheet.h"
#include "persistence/AppStreamWriter.h"
#include "persistence/CSVReader.h"
#include "persistence/ClassCSDataStore.h"

#include <gtest/gtest.h>

namespace ff {
namespace {

using namespace test;
using Row = std::vector<std::string>;

// Leading blanks and tabs and blanks before a comma are dropped, but those ending the line stay
// ("last ", "x, "). One trailing comma adds nothing while ",," gives two empty items. Quotes hide
// commas, and a doubled quote inside quotes leaves no quote at all. An empty line or one starting
// with ';' adds no row.
TEST(CSVReader, ParseLineRules)
{
    struct Case
    {
        const char* Line;
        Row Items; // empty: the line adds no row
    };
    const Case cases[] = {
        {"  a  , b ,\"c,d\"", {"a", "b", "c,d"}},
        {"x,", {"x"}},
        {"x, ", {"x", " "}},
        {"last ", {"last "}},
        {"\"say \"\"hi\"\"\"", {"say hi"}},
        {"\t q\t,", {"q"}},
        {",,", {"", ""}},
        {";a,b", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        TCSVReader r;
        r.ParseLine(c.Line, false);
        if (c.Items.empty()) {
            EXPECT_TRUE(r.cells.empty()) << c.Line;
        } else {
            ASSERT_EQ(r.cells.size(), 1u) << c.Line;
            EXPECT_EQ(r.cells[0], c.Items) << c.Line;
        }
    }
}

TEST(CSVReader, RaggedRowsArePaddedToTheWidestRow)
{
    TCSVReader r;
    // The header has 3 items and the widest row 4, so the header and the short row are padded with
    // empty items. Rows counts data lines only, not the header.
    r.LoadFromBytes("Name,Damage,Cost\r\nDagger,1d4\r\nSword,1d8,15,Martial\r\n");
    EXPECT_EQ(r.Cols, 4);
    EXPECT_EQ(r.Rows, 2);
    EXPECT_EQ(r.ColNames, (Row{"Name", "Damage", "Cost", ""}));
    EXPECT_EQ(r.cells[0], (Row{"Dagger", "1d4", "", ""}));
    EXPECT_EQ(r.cells[1], (Row{"Sword", "1d8", "15", "Martial"}));
}

TEST(CSVReader, LineBreakHandling)
{
    struct Case
    {
        const char* Name;
        std::string Bytes;
        Row Header;
        std::vector<Row> Rows;
    };
    // When the widest row is wider than the header, the header is padded too ({"a", ""}). In the
    // LF-only file the CR inside quotes does not stay in the cell, unlike the quoted CR in the CR
    // LF file below.
    const Case cases[] = {
        // Without any CR outside quotes every LF outside quotes ends a line.
        {"line feeds only", "a,b\n1,2\n", {"a", "b"}, {{"1", "2"}}},
        {"line feeds, one inside quotes", "a,b\n\"x\ny\",2\n", {"a", "b"}, {{"xy", "2"}}},
        {"line feeds, CR only inside quotes",
         "a\n\"x\r\",2\n3",
         {"a", ""},
         {{"x", "2"}, {"3", ""}}},
        // Quoted CR stays, quoted LF goes.
        {"breaks inside quotes", "h1,h2\r\n\"x\r\ny\",z\r\n", {"h1", "h2"}, {{"x\ry", "z"}}},
        // Once a CR was seen, a bare LF ends lines too.
        {"mixed endings", "h\r\n1\n2\r\n", {"h"}, {{"1"}, {"2"}}},
        {"no final break", "h\r\nlast", {"h"}, {{"last"}}},
        // An ignored first line still counts as the header line.
        {"comment first", ";note\r\nA,B\r\n", {"", ""}, {{"A", "B"}}},
        {"blank lines", "h\r\n\r\n\r\nv\r\n", {"h"}, {{"v"}}},
    };
    for (const auto& c : cases) {
        TCSVReader r;
        r.LoadFromBytes(c.Bytes);
        EXPECT_EQ(r.ColNames, c.Header) << c.Name;
        EXPECT_EQ(r.cells, c.Rows) << c.Name;
        EXPECT_EQ(r.Rows, static_cast<int>(c.Rows.size())) << c.Name;
    }
}

TEST(CSVReader, UnbalancedQuoteSwallowsSeparatorsUntilTheNextQuote)
{
    TCSVReader r;
    // The quote never closes, so the commas and line breaks after it become part of one cell, with
    // each CR kept and each LF dropped.
    r.LoadFromBytes("h\r\n\"a,b\r\nc\r\n");
    ASSERT_EQ(r.Rows, 1);
    EXPECT_EQ(r.cells[0], (Row{"a,b\rc\r"}));
}

TEST(DataStore, ImportsCsvFileAsUtf8)
{
    TTempDir dir;
    // Bytes that are not valid UTF-8 are read as Windows-1252 and stored as UTF-8.
    WriteBytes(dir.File("w.csv"), "Name,Note\r\nCaf\xE9,\x80 5\r\n");
    TCSDataStore ds;
    ds.Name = "w";
    ASSERT_TRUE(ds.LoadFromCSV(dir.File("w.csv")));
    // A name set before loading survives the import.
    EXPECT_EQ(ds.Name, "w");
    // Column names match ignoring case.
    EXPECT_EQ(ds.Get("note", 0), "\xE2\x82\xAC 5");
    EXPECT_EQ(ds.GetCell(0, 0), "Caf\xC3\xA9");

    // A missing file fails and leaves Rows and Cols at 0.
    EXPECT_FALSE(ds.LoadFromCSV(dir.File("missing.csv")));
    EXPECT_EQ(ds.Rows, 0);
    EXPECT_EQ(ds.Cols, 0);
}

TCSDataStore Weapons()
{
    TCSDataStore ds;
    ds.Name = "Weapons";
    ds.ColNames = {"Name", "Damage", "Cost"};
    // Row 1 has an empty key, and rows 0 and 2 have keys differing only in case. They exercise
    // last-match-wins and the skipping of empty keys.
    ds.cells = {{"Dagger", "1d4", "2"}, {"", "x", "y"}, {"dagger", "1d4+1", "3"}};
    ds.Rows = 3;
    ds.Cols = 3;
    return ds;
}

std::string CsvFixture(const std::string& sName)
{
    return std::string(FF_TEST_DATA_DIR) + "/csv/" + sName;
}

// Debian's release table (distro-info-data), lines ending in LF alone, as most programs on
// this platform write them; with CR LF line ends it reads the same.
TEST(DataStore, LineFeedOnlyFilesFromLinuxImportEveryRow)
{
    TTempDir dir;
    const std::string lf = ReadBytes(CsvFixture("debian.csv"));
    ASSERT_EQ(lf.find('\r'), std::string::npos);
    std::string crlf;
    // Turns every LF into CR LF. The source has no CR, so no CR is ever doubled.
    for (char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    WriteBytes(dir.File("debian-crlf.csv"), crlf);

    for (const std::string& sFile : {CsvFixture("debian.csv"), dir.File("debian-crlf.csv")}) {
        SCOPED_TRACE(sFile);
        TCSDataStore ds;
        ASSERT_TRUE(ds.LoadFromCSV(sFile));
        EXPECT_EQ(ds.Cols, 8);
        EXPECT_EQ(ds.Rows, 22);
        EXPECT_EQ(ds.ColNames, (Row{"version", "codename", "series", "created", "release", "eol",
                                    "eol-lts", "eol-elts"}));
        EXPECT_EQ(ds.Lookup("12", "codename"), "Bookworm");
        EXPECT_EQ(ds.Get("series", 21), "experimental");
        EXPECT_EQ(ds.Get("eol-elts", 21), "");                       // short rows are padded
        // The row without a key is left out of the key list, so no empty line appears in it.
        EXPECT_EQ(ds.GetKeys().find("\r\n\r\n"), std::string::npos); // Sid has no version
    }
}

// A spreadsheet export: UTF-8 with a byte-order mark and LF line ends, quoted commas and
// doubled quotes, accented names; the same table saved in the Windows code page with CR LF
// imports to the same UTF-8 cells.
TEST(DataStore, Utf8AndWindowsCodePageExportsImportAlike)
{
    TCSDataStore utf8, cp1252;
    ASSERT_TRUE(utf8.LoadFromCSV(CsvFixture("spells-utf8-bom.csv")));
    ASSERT_TRUE(cp1252.LoadFromCSV(CsvFixture("spells-cp1252.csv")));
    for (const TCSDataStore* ds : {&utf8, &cp1252}) {
        EXPECT_EQ(ds->ColNames,
                  (Row{"Name", "School", "Level", "Components", "Description"})); // no mark
        EXPECT_EQ(ds->Rows, 5);
        EXPECT_EQ(ds->Cols, 5);
        EXPECT_EQ(ds->Lookup("\xC3\x89owyn's Ward", "Description"),
                  "A shield as bright as the morning, +2 AC."); // quotes never stay in a cell
        EXPECT_EQ(ds->Lookup("zo\xC3\xAB's glamour", "Description"),
                  "Changes the caster's fa\xC3\xA7"
                  "ade.");
        EXPECT_EQ(ds->Get("Description", 3),
                  "Holds one creature; costs 50 gp \xE2\x80\x94 no refunds.");
        EXPECT_EQ(ds->Get("Components", 1), "V, S, M");
    }
    EXPECT_EQ(utf8.cells, cp1252.cells);

    // One byte that is not UTF-8 makes the whole file Windows-1252.
    TTempDir dir;
    // A valid UTF-8 pair followed by one lone byte. Because the whole file is read as
    // Windows-1252, the valid pair is converted byte by byte too, giving four bytes.
    WriteBytes(dir.File("mixed.csv"), "Name\n\xC3\xA9t\xE9\n");
    TCSDataStore mixed;
    ASSERT_TRUE(mixed.LoadFromCSV(dir.File("mixed.csv")));
    EXPECT_EQ(mixed.GetCell(0, 0), "\xC3\x83\xC2\xA9t\xC3\xA9");
}

TEST(DataStore, Queries)
{
    TCSDataStore ds = Weapons();
    // Column numbers match ignoring case and are -1 when absent.
    EXPECT_EQ(ds.GetFieldNum("DAMAGE"), 1);
    EXPECT_EQ(ds.GetFieldNum("Weight"), -1);
    EXPECT_EQ(ds.Lookup("DAGGER", "damage"), "1d4+1"); // the last match wins
    EXPECT_EQ(ds.Lookup("Sword", "Damage"), "");
    EXPECT_EQ(ds.Lookup("Dagger", "Weight"), "");
    // Any row or column out of range, including -1, gives an empty string rather than failing.
    EXPECT_EQ(ds.GetCell(3, 0), "");
    EXPECT_EQ(ds.GetCell(0, 3), "");
    EXPECT_EQ(ds.GetCell(-1, 0), "");
    EXPECT_EQ(ds.Get("Weight", 0), "");
    // Keys are the non-empty first-column values in row order, each followed by CR LF.
    EXPECT_EQ(ds.GetKeys(), "Dagger\r\ndagger\r\n");
    std::vector<std::string> keys{"first"};
    ds.AddKeysToList(keys);
    EXPECT_EQ(keys, (Row{"first", "Dagger", "dagger"}));
}

TEST(DataStore, AppendPadsToTheLongestRow)
{
    TCSDataStore target;
    TCSDataStore src;
    src.ColNames = {"K", "V"};
    src.cells = {{"a", "1"}, {"b", "2"}};
    src.Rows = 2;
    src.Cols = 2;
    // With no columns yet, the target takes the source's column names.
    target.Append(&src); // an empty store takes the column names
    EXPECT_EQ(target.ColNames, (Row{"K", "V"}));
    TCSDataStore wide;
    wide.ColNames = {"X", "Y", "Z"};
    wide.cells = {{"c", "3", "extra"}};
    wide.Rows = 1;
    wide.Cols = 3;
    // A wider source widens every earlier row and the column names with empty items, so all rows
    // keep the same width.
    target.Append(&wide);
    EXPECT_EQ(target.Rows, 3);
    EXPECT_EQ(target.Cols, 3);
    EXPECT_EQ(target.ColNames, (Row{"K", "V", ""}));
    EXPECT_EQ(target.cells[0], (Row{"a", "1", ""}));
    EXPECT_EQ(target.cells[2], (Row{"c", "3", "extra"}));

    // The row count is doubled, so the appended rows are the original three and not rows added
    // during the append.
    target.Append(&target); // appending a store to itself doubles it
    EXPECT_EQ(target.Rows, 6);
    EXPECT_EQ(target.cells[5], (Row{"c", "3", "extra"}));

    TCSDataStore empty;
    target.Append(&empty);
    target.Append(nullptr);
    EXPECT_EQ(target.Rows, 6);
}

TEST(DataStore, RecordRoundTripAndLayout)
{
    TCSDataStore ds = Weapons();
    ds.DataStoreVersion = 7;
    ds.DataStoreType = 9;
    TMemoryStream ms;
    TAppStreamWriter w(ms);
    ds.SaveToStream(w);
    // Version, type, name, row count, column count, column names, then the cells row by row.
    std::string expected = I32(7) + I32(9) + Str("Weapons") + I32(3) + I32(3) + Str("Name") +
                           Str("Damage") + Str("Cost") + Str("Dagger") + Str("1d4") + Str("2") +
                           Str("") + Str("x") + Str("y") + Str("dagger") + Str("1d4+1") + Str("3");
    EXPECT_EQ(ms.Bytes(), expected);

    // The writer wraps the same stream, so rewinding it lets the writer read back what it just
    // wrote.
    ms.SetPosition(0);
    TCSDataStore back;
    ASSERT_TRUE(back.LoadFromStream(w));
    EXPECT_EQ(back.DataStoreVersion, 7);
    EXPECT_EQ(back.DataStoreType, 9);
    EXPECT_EQ(back.Name, "Weapons");
    EXPECT_EQ(back.ColNames, ds.ColNames);
    EXPECT_EQ(back.cells, ds.cells);
}

TEST(DataStore, DamagedRecordCountsAreRejectedBeforeAllocating)
{
    const std::string head = I32(0) + I32(0) + Str("s");
    // Negative counts, a huge row-by-column product, huge rows with no columns, and a 1 x 3 table
    // holding only two cells. Each must fail and leave the writer in its failed state.
    const std::string cases[] = {
        head + I32(-1) + I32(2),
        head + I32(2) + I32(-1),
        head + I32(0x7FFFFFFF) + I32(0x7FFFFFFF),
        head + I32(0x7FFFFFFF) + I32(0), // rows without cells, far too many
        head + I32(1) + I32(3) + Str("a") + Str("b"),
    };
    for (const auto& bytes : cases) {
        TMemoryStream ms(bytes);
        TAppStreamWriter w(ms);
        TCSDataStore ds;
        EXPECT_FALSE(ds.LoadFromStream(w));
        EXPECT_TRUE(w.Failed());
    }
}

class SheetStores : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto ds = std::make_unique<TCSDataStore>();
        *ds = Weapons();
        sheet.DataStores.push_back(std::move(ds));
    }
    TCharacterSheet sheet;
};

TEST_F(SheetStores, LoadListTakesNonBlankValuesOfAColumn)
{
    // A cell of only blanks counts as blank and is skipped.
    sheet.DataStores[0]->cells[1][1] = "  ";
    // Store names match ignoring case, and the list keeps each value followed by CR LF.
    sheet.LoadList("weapons", "Damage");
    EXPECT_EQ(sheet.GetList("weapons"), "1d4\r\n1d4+1\r\n");
    sheet.LoadList("nostore", "Damage"); // creates an empty list
    EXPECT_GE(sheet.FindList("nostore"), 0);
    EXPECT_EQ(sheet.GetList("nostore"), "");
}

TEST_F(SheetStores, CombineCreatesTheTargetAndAppends)
{
    // Combining twice appends all three rows twice. A missing source and an empty target name add
    // no store.
    sheet.CombineDataStore("All", "Weapons");
    sheet.CombineDataStore("All", "weapons");
    sheet.CombineDataStore("All", "Missing");
    sheet.CombineDataStore("", "Weapons");
    ASSERT_EQ(sheet.DataStores.size(), 2u);
    TCSDataStore* all = sheet.GetDataStore("all");
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->Rows, 6);
    EXPECT_EQ(all->ColNames, sheet.DataStores[0]->ColNames);
}

TEST_F(SheetStores, AddToListSkipsItemsPresentIgnoringCase)
{
    sheet.SetList("Spells", "Light\r\nSleep");
    sheet.AddToList("Spells", "sleep");
    // An item already present, ignoring case, leaves the text exactly as it was, without a
    // trailing CR LF.
    EXPECT_EQ(sheet.GetList("Spells"), "Light\r\nSleep");
    sheet.AddToList("Spells", "Fireball");
    // Adding rewrites the list with CR LF after every item.
    EXPECT_EQ(sheet.GetList("Spells"), "Light\r\nSleep\r\nFireball\r\n");
    // A store's keys are the starting text of a list of the same name.
    sheet.AddToList("Weapons", "Club");
    EXPECT_EQ(sheet.ListItems[static_cast<size_t>(sheet.FindList("Weapons"))],
              "Dagger\r\ndagger\r\nClub\r\n");
}

TEST_F(SheetStores, LookupThroughTheSheetAndTheExpressionFunction)
{
    EXPECT_EQ(sheet.Lookup("WEAPONS", "dagger", "Cost"), "3");
    // An unknown store gives an empty string.
    EXPECT_EQ(sheet.Lookup("Armour", "dagger", "Cost"), "");

    TCSEdit field;
    field.SetFieldSource("lookup(\"Weapons\", \"Dagger\", \"Damage\")");
    TCharacterSheet* old = ActiveScriptSheet;
    // With no active sheet the lookup function answers empty text rather than failing the
    // expression.
    ActiveScriptSheet = nullptr;
    ASSERT_TRUE(field.Expression->Execute()) << field.Expression->ErrorMsg;
    EXPECT_EQ(field.Expression->Answer.AsText(), "");
    ActiveScriptSheet = &sheet;
    ASSERT_TRUE(field.Expression->Execute()) << field.Expression->ErrorMsg;
    EXPECT_EQ(field.Expression->Answer.AsText(), "1d4+1");
    // Restores the global so other tests see the sheet they had.
    ActiveScriptSheet = old;
}

TEST(SheetCompileDataStores, FindsFilesBesideTheSheetAndKeepsTablesWhoseFileIsGone)
{
    TTempDir dir;
    WriteBytes(dir.File("weapons.csv"), "Name,Damage\r\nAxe,1d6\r\n");
    std::filesystem::create_directories(dir.File("data"));
    WriteBytes(dir.File("data/armour.csv"), "Name,AC\r\nLeather,11\r\n");
    TCharacterSheet sheet;
    sheet.FileName = dir.File("hero.csd");
    auto old = std::make_unique<TCSDataStore>();
    old->Name = "spells";
    old->ColNames = {"Name"};
    old->cells = {{"Light"}};
    old->Rows = old->Cols = 1;
    sheet.DataStores.push_back(std::move(old));
    auto dropped = std::make_unique<TCSDataStore>();
    dropped->Name = "unlisted";
    sheet.DataStores.push_back(std::move(dropped));

    // Each non-blank line names a CSV, and the store takes the file name without its folder or
    // extension. A Windows path is reduced to its file name and looked for beside the sheet, and a
    // relative path is resolved from the sheet's folder.
    sheet.DataStoreFiles = "C:\\data\\weapons.csv\r\n  \r\ndata/armour.csv\r\n"
                           "/nowhere/spells.csv\r\n/nowhere/nothing.csv\r\n";
    sheet.CompileDataStores();
    ASSERT_EQ(sheet.DataStores.size(), 3u);
    EXPECT_EQ(sheet.DataStores[0]->Name, "weapons");
    EXPECT_EQ(sheet.Lookup("weapons", "axe", "Damage"), "1d6");
    EXPECT_EQ(sheet.DataStores[1]->Name, "armour");
    EXPECT_EQ(sheet.Lookup("armour", "Leather", "AC"), "11");
    // A listed CSV that cannot be read keeps the same-named existing table. A store not listed, or
    // listed with no file and no existing table, is dropped, and the stores follow the list's
    // order.
    EXPECT_EQ(sheet.DataStores[2]->Name, "spells"); // its CSV is missing: the old table stays
    EXPECT_EQ(sheet.DataStores[2]->GetKeys(), "Light\r\n");

    sheet.ClearDataStores();
    EXPECT_TRUE(sheet.DataStores.empty());
}

} // namespace
} // namespace ff
