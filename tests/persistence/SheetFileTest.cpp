// The sheet definition file: exact bytes, round trips of every kind and field, version
// branches, design versus viewer mode, and what failed loads and saves leave behind.
#include "PersistTestUtil.h"
#include "common/FieldDump.h"

#include "expression/KELDExpression.h"
#include "model/ClassCharSheet.h"
#include "persistence/AppStreamWriter.h"
#include "persistence/ClassCSDataStore.h"
#include "support/MessageSink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <sys/stat.h>

namespace ff {
namespace {

using namespace test;

// The message a newer-version file produces; the tests expect it both inside the returned error
// text and, exactly once, through the message sink.
const char* const kNewer =
    "This file was created by a newer version of the designer, and cannot be opened";

// Installs itself as the global message sink when built and clears the global sink when destroyed,
// so only one instance should be alive at a time; each text shown to the user is appended to
// Messages in order.
class TRecordingSink : public TMessageSink
{
public:
    TRecordingSink() { SetMessageSink(this); }
    ~TRecordingSink() override { SetMessageSink(nullptr); }
    void ShowMessage(const std::string& sText) override { Messages.push_back(sText); }
    std::vector<std::string> Messages;
};

// The fields an object record stores, plus its type.
std::string DumpStored(const TCSObject& o)
{
    // The type id goes first, so two objects that differ only in kind still give different dumps.
    return std::to_string(o.FTypeID) + "|" + ObjectMembersText(o, ofRecord);
}

// Renders a sheet as text, one line per header, list, page, object and data store, so a failed
// comparison shows which part differs; cells are written row by row with a ';' after each, so the
// row {"Bow", ""} shows as "Bow;;".
std::string DumpSheet(const TCharacterSheet& sh)
{
    std::ostringstream s;
    s << SheetHeaderText(sh) << "\n";
    for (size_t i = 0; i < sh.ListNames.size(); ++i)
        s << "list " << sh.ListNames[i] << "=" << sh.ListItems[i] << "\n";
    for (const auto& p : sh.Pages) {
        s << "page " << p->Name << " print=" << p->Print << "\n";
        for (const auto& o : p->Objects)
            s << "  " << DumpStored(*o) << "\n";
    }
    for (const auto& ds : sh.DataStores) {
        s << "store " << ds->Name << " " << ds->DataStoreVersion << " " << ds->DataStoreType << " "
          << ds->Rows << "x" << ds->Cols << ":";
        for (const auto& c : ds->ColNames)
            s << c << ";";
        for (const auto& r : ds->cells)
            for (const auto& c : r)
                s << c << ";";
        s << "\n";
    }
    return s.str();
}

// Every kind, each with every stored attribute away from its default.
void FillRichSheet(TCharacterSheet& sh)
{
    // Bytes above 0x7F here and in the object texts check that multi-byte text passes through
    // unchanged.
    sh.Author = "Ann \xC3\x89lise";
    // Line breaks inside a text value must survive as CRLF pairs.
    sh.Description = "Two pages\r\nof fun";
    sh.Revision = 42;
    sh.Width = 8.27;
    sh.Height = 11.69;
    sh.SizeUnit = 1;
    sh.GridVisible = false;
    sh.GridSize = 0.25;
    sh.GridSnap = false;
    sh.MarginSize = 0.4;
    sh.WidthUserEntered = 210;
    sh.HeightUserEntered = 297;
    sh.GridSizeUserEntered = 6.35;
    sh.MarginSizeUserEntered = 10;
    sh.Script = "function onLoad() { }";
    // The leading CRLF matches the form that gathering script files in design mode produces, as
    // the test at 741 shows.
    sh.IncludedScript = "\r\nvar x = 1;\r\n";
    sh.ExternalScriptFiles = "lib.js";
    sh.EventOnLoad = "onLoad";
    sh.EventOnUpdate = "onUpd";
    sh.EventOnPostUpdate = "onPost";
    sh.EventOnSaveData = "onSave";
    // The "Empty" list has a zero-length item text, which must still round trip as its own entry.
    sh.ListNames = {"Classes", "Empty"};
    sh.ListItems = {"Fighter\r\nWizard\r\n", ""};
    sh.DataStoreFiles = "weapons.csv";
    auto ds = std::make_unique<TCSDataStore>();
    ds->Name = "weapons";
    ds->DataStoreVersion = 1;
    ds->DataStoreType = 2;
    ds->ColNames = {"Name", "Dmg"};
    // The empty second cell checks that an empty string in a table is kept rather than dropped.
    ds->cells = {{"Axe", "1d6"}, {"Bow", ""}};
    ds->Rows = 2;
    ds->Cols = 2;
    sh.DataStores.push_back(std::move(ds));

    sh.Pages[0]->Name = "Front";
    // A second page makes the page count and per-page object lists matter in the round trip.
    TCharacterSheetPage* back = sh.NewPage();
    back->Name = "Back";
    // One object of each type id from CS_ORTHLINE to CS_BUTTON; odd ids go to "Front" and even ids
    // to "Back", so both pages hold records.
    for (int nType = CS_ORTHLINE; nType <= CS_BUTTON; ++nType) {
        auto o = NewCSObject(nType);
        // Names are F plus the type id, so each is unique; F3 is the edit field, as the
        // GetField("F3") check at 331 relies on.
        o->FFieldName = "F" + std::to_string(nType);
        o->FisNumeric = true;
        o->FVisible = false;
        o->FReadOnly = true;
        o->FLocked = true;
        o->FList = "Classes";
        o->FListStyle = CS_LISTSTYLE_OPEN;
        // Width and line colour vary with the type, so a record written under the wrong object
        // would change the dump.
        o->FLineWidth = 2.5 + nType;
        o->FLineColor = 0x123456u + static_cast<unsigned>(nType);
        o->FFillColor = 0xABCDEFu;
        o->FisFilled = true;
        o->FText = "caf\xC3\xA9 " + std::to_string(nType);
        o->FFontName = "Liberation Serif";
        o->FFontSize = 13.5;
        o->FFontBold = true;
        o->FFontUnderline = true;
        o->FFontItalic = true;
        o->FTextAlign = CS_ALIGN_RIGHT;
        o->FSingleLine = false;
        o->FImageGrayscale = true;
        o->FImageScalingMode = CS_IMAGE_ASIS;
        // 1/3 has no exact binary value and 1e-9 is tiny, so the points check that doubles come
        // back bit for bit.
        o->AddPoint(0.125 * nType, 1.0 / 3);
        o->AddPoint(-2.75, 1e-9);
        if (nType == CS_IMAGE || nType == CS_IMAGESELECT)
            o->Image = std::make_unique<TMemoryStream>(std::string("\x89PNG\r\n\x1A\n\0\xFF", 10));
        // A source without the "js:" prefix is a native expression, which load compiles (checked
        // at 333-334).
        if (nType == CS_EDIT) o->SetFieldSource("max(F1, 2) + 1");
        if (nType == CS_BUTTON) o->SetFieldSource("js:alert(1)");
        (nType % 2 ? sh.Pages[0] : sh.Pages[1])->Objects.push_back(std::move(o));
    }
}

// A failed save is reported as a nonfatal expectation with its error text, and whatever was
// written is still returned, so callers go on comparing bytes.
std::string SaveBytes(TCharacterSheet& sh)
{
    TMemoryStream ms;
    std::string sError;
    EXPECT_TRUE(sh.SaveToStream(ms, &sError)) << sError;
    return ms.Bytes();
}

// The exact file for a default sheet: the signature, then the version at byte offset 3, which
// OneFieldFile and other tests overwrite, then the header values in write order; the zero runs are
// compared as they stand.
std::string EmptySheetBytes(std::int32_t nRevision)
{
    return "CSD" + I32(2) + Str("") + Str("") + I32(nRevision) + F64(8.5) + F64(11.0) + I32(0) +
           Bool(true) + F64(0.125) + Bool(true) + F64(0.5) + F64(8.5) + F64(11.0) + F64(0.125) +
           F64(0.5) + std::string(16, '\0') + Str("") + Str("") + Str("") + Str("") + Str("") +
           Str("") + Str("") + I32(0) + I32(1) + Str("") + std::string(16, '\0') + I32(0) +
           Str("") + I32(0) + std::string(8, '\0');
}

TEST(SheetFile, EmptySheetHasTheDocumentedBytes)
{
    TCharacterSheet sh;
    sh.Revision = 3;
    EXPECT_EQ(SaveBytes(sh), EmptySheetBytes(3));

    TCharacterSheet back;
    // Set away from the file's value, so the check at 271 proves load takes it from the file
    // rather than keeping it.
    back.GridVisible = false;
    TMemoryStream ms(EmptySheetBytes(7));
    ASSERT_TRUE(back.LoadFromStream(ms));
    EXPECT_EQ(back.Revision, 7);
    EXPECT_TRUE(back.GridVisible); // stored as 00 00 00 00
    // A default sheet's file holds one empty page, and load rebuilds exactly that.
    ASSERT_EQ(back.Pages.size(), 1u);
    EXPECT_TRUE(back.Pages[0]->Objects.empty());
}

// A single object written on its own through TAppStreamWriter: the record starts at the field
// name, so the type id, which FirstObjectTypeOffset finds just before the name, is not written by
// the object's SaveToStream.
TEST(SheetFile, ObjectRecordLayout)
{
    auto o = NewCSObject(CS_CHECKBOX);
    o->FFieldName = "Hp";
    o->SetFieldSource("js:x");
    o->FisNumeric = true;
    o->FVisible = false;
    o->FReadOnly = false;
    o->FLocked = true;
    o->FList = "L";
    o->FListStyle = 1;
    o->FLineWidth = 0.5;
    // Colours are written as 32-bit integers: 0x0000FF becomes I32(0xFF) and 0x00FF00 becomes
    // I32(0xFF00).
    o->FLineColor = 0x0000FF;
    o->FFillColor = 0x00FF00;
    o->FisFilled = false;
    o->FText = "1";
    o->FFontName = "V";
    o->FFontSize = 9;
    o->FFontBold = true;
    o->FFontUnderline = false;
    o->FFontItalic = true;
    o->FTextAlign = 2;
    o->FSingleLine = true;
    // An image is stored as a true flag followed by its length-prefixed bytes, seen as Bool(true)
    // + Str("IMG") in the expected bytes.
    o->Image = std::make_unique<TMemoryStream>(std::string("IMG"));
    o->FImageGrayscale = false;
    o->FImageScalingMode = 1;
    o->AddPoint(1, 2);
    TMemoryStream ms;
    TAppStreamWriter w(ms);
    o->SaveToStream(w);
    std::string expected = Str("Hp") + Str("js:x") + Bool(true) + Bool(false) + Bool(false) +
                           Bool(true) + Str("L") + I32(1) + F64(0.5) + I32(0xFF) + I32(0xFF00) +
                           Bool(false) + Str("1") + Str("V") + F64(9) + Bool(true) + Bool(false) +
                           Bool(true) + I32(2) + Bool(true) + std::string(8, '\0') + Bool(true) +
                           Str("IMG") + Bool(false) + I32(1) + std::string(8, '\0') + I32(1) +
                           F64(1) + F64(2);
    EXPECT_EQ(ms.Bytes(), expected);
}

// Saving the rich sheet, loading it and saving again must give the same bytes, and both loads must
// dump alike.
TEST(SheetFile, EveryKindAndFieldRoundTripsByteIdentically)
{
    TCharacterSheet sh;
    FillRichSheet(sh);
    std::string bytes = SaveBytes(sh);

    TCharacterSheet back;
    // In design mode the included script stays out of Script (see the test at 391), so the dumps
    // compare the unjoined text.
    back.DesignMode = true;
    // Bytes after a complete file are never read, and the load still succeeds.
    TMemoryStream ms(bytes + "trailing bytes are ignored");
    std::string sError;
    ASSERT_TRUE(back.LoadFromStream(ms, &sError)) << sError;
    EXPECT_EQ(DumpSheet(back), DumpSheet(sh));
    // Load opens on the first page and marks every page for printing, whatever the saved sheet
    // held.
    EXPECT_EQ(back.CurrentPage, 0);
    for (const auto& p : back.Pages)
        EXPECT_TRUE(p->Print);
    // Native sources are compiled on load; the button's script source is not.
    TCSObject* edit = back.GetField("F3");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->Expression->Expression(), "max(F1, 2) + 1");
    EXPECT_TRUE(edit->Expression->Compiled());
    back.DesignMode = false; // a design-mode save would regather the (missing) script file
    EXPECT_EQ(SaveBytes(back), bytes);
}

// Selection, button state, script error and a page's print flag are not stored, so after a load
// each holds the value a fresh object or page starts with.
TEST(SheetFile, NotStoredStateComesBackAsConstructed)
{
    TCharacterSheet sh;
    auto o = NewCSObject(CS_BUTTON);
    o->FSelected = true;
    o->FButtonState = CS_BUTTONSTATE_DOWN;
    o->ScriptError = true;
    sh.Pages[0]->Objects.push_back(std::move(o));
    sh.Pages[0]->Print = false;
    TMemoryStream ms(SaveBytes(sh));
    TCharacterSheet back;
    ASSERT_TRUE(back.LoadFromStream(ms));
    const TCSObject& b = *back.Pages[0]->Objects[0];
    EXPECT_FALSE(b.FSelected);
    EXPECT_EQ(b.FButtonState, CS_BUTTONSTATE_UP);
    EXPECT_FALSE(b.ScriptError);
    EXPECT_TRUE(back.Pages[0]->Print);
}

// A saved sheet with one edit field whose source is total+1, with its version patched.
std::string OneFieldFile(std::int32_t nVersion, const std::string& sSource)
{
    TCharacterSheet sh;
    auto o = NewCSObject(CS_EDIT);
    o->FFieldName = "Sum";
    o->SetFieldSource(sSource);
    sh.Pages[0]->Objects.push_back(std::move(o));
    std::string bytes = SaveBytes(sh);
    // The version is the 32-bit integer right after the three signature bytes.
    return bytes.replace(3, 4, I32(nVersion));
}

// Only version 1 turns a non-empty stored source into script code: "total+1" loads as
// "js:total+1", an empty source stays empty, and versions 0 and 2 keep the source as stored.
TEST(SheetFile, VersionOneSourcesAreScriptCode)
{
    struct Case
    {
        std::int32_t Version;
        std::string Stored, Loaded;
    };
    const Case cases[] = {
        {1, "total+1", "js:total+1"},
        {1, "", ""},
        {2, "total+1", "total+1"},
        {0, "total+1", "total+1"},
    };
    for (const auto& c : cases) {
        TMemoryStream ms(OneFieldFile(c.Version, c.Stored));
        TCharacterSheet back;
        ASSERT_TRUE(back.LoadFromStream(ms)) << c.Version;
        EXPECT_EQ(back.Pages[0]->Objects[0]->FFieldSource, c.Loaded) << c.Version;
    }
}

// A viewer appends the included script to Script with a CRLF between them, so "main();" plus
// "\r\nfunction main() {}\r\n" becomes "main();\r\n\r\nfunction main() {}\r\n"; a designer keeps
// them apart, and IncludedScript is unchanged in both modes.
TEST(SheetFile, ViewerJoinsTheIncludedScriptDesignerKeepsItApart)
{
    TCharacterSheet sh;
    sh.Script = "main();";
    sh.IncludedScript = "\r\nfunction main() {}\r\n";
    std::string bytes = SaveBytes(sh);
    for (bool bDesign : {false, true}) {
        TCharacterSheet back;
        back.DesignMode = bDesign;
        TMemoryStream ms(bytes);
        ASSERT_TRUE(back.LoadFromStream(ms));
        EXPECT_EQ(back.Script, bDesign ? "main();" : "main();\r\n\r\nfunction main() {}\r\n");
        EXPECT_EQ(back.IncludedScript, sh.IncludedScript);
    }
}

// Each failed stream load must leave no pages at all, not even the default first page, and only
// the newer-version case may show a message.
TEST(SheetFile, StreamLoadFailuresLeaveAnEmptySheet)
{
    TRecordingSink sink;
    struct Case
    {
        const char* Name;
        std::string Bytes;
        bool NewerMessage;
        const char* Reason;
    };
    // A valid version-2 file; each case damages one part of it.
    std::string valid = OneFieldFile(2, "a");
    const Case cases[] = {
        {"newer version", std::string(valid).replace(3, 4, I32(3)), true, kNewer},
        // No version was ever negative: damage, not a newer designer's file.
        {"negative version", std::string(valid).replace(3, 4, I32(-1)), false,
         "the file is damaged (the file version -1 is not valid)"},
        {"wrong signature", "CSX" + valid.substr(3), false, "not a sheet definition"},
        {"empty", "", false, "not a sheet definition"},
        {"truncated", valid.substr(0, valid.size() - 1), false, "the file is damaged"},
    };
    for (const auto& c : cases) {
        sink.Messages.clear();
        TCharacterSheet sh;
        sh.Author = "kept";
        TMemoryStream ms(c.Bytes);
        std::string sError;
        EXPECT_FALSE(sh.LoadFromStream(ms, &sError)) << c.Name;
        EXPECT_NE(sError.find(c.Reason), std::string::npos) << c.Name << ": " << sError;
        // A stream load empties the sheet when it fails, while a file load keeps the open document
        // (see the test at 632).
        EXPECT_TRUE(sh.Pages.empty()) << c.Name;
        EXPECT_EQ(sink.Messages,
                  c.NewerMessage ? std::vector<std::string>{kNewer} : std::vector<std::string>{})
            << c.Name;
    }
}

// Every prefix from the seven bytes of signature and version up to one byte short of the full file
// must fail as damage; ASSERT stops at the first length that does not.
TEST(SheetFile, EveryTruncationOfAValidFileIsReportedAsDamage)
{
    TCharacterSheet sh;
    FillRichSheet(sh);
    std::string bytes = SaveBytes(sh);
    for (size_t n = 3 + 4; n < bytes.size(); ++n) {
        TCharacterSheet back;
        TMemoryStream ms(bytes.substr(0, n));
        std::string sError;
        ASSERT_FALSE(back.LoadFromStream(ms, &sError)) << n;
        ASSERT_NE(sError.find("damaged"), std::string::npos) << n << ": " << sError;
    }
}

// Byte offset of the first page's object count in a file from OneFieldFile.
size_t FirstObjectTypeOffset(const std::string& bytes)
{
    // The four bytes before the length-prefixed name "Sum" hold the object's type, which the check
    // at 471 confirms is CS_EDIT.
    size_t n = bytes.find(Str("Sum"));
    return n - 4;
}

TEST(SheetFile, DamagedCountsAndTypesAreRejected)
{
    std::string valid = OneFieldFile(2, "");
    // Offsets are worked backwards: the object count is 4 bytes before the type, the page count 24
    // bytes before the object count, and the list count 4 bytes before the page count; the three
    // checks after this confirm the layout before anything is patched.
    size_t nType = FirstObjectTypeOffset(valid);
    size_t nObjects = nType - 4;
    size_t nPages = nObjects - 16 - 4 - 4;
    ASSERT_EQ(valid.substr(nPages, 4), I32(1));
    ASSERT_EQ(valid.substr(nObjects, 4), I32(1));
    ASSERT_EQ(valid.substr(nType, 4), I32(CS_EDIT));
    // Unknown type ids and counts too large or negative must each fail with a "damaged" message.
    const std::pair<const char*, std::string> cases[] = {
        {"type 9", std::string(valid).replace(nType, 4, I32(9))},
        {"type -1", std::string(valid).replace(nType, 4, I32(-1))},
        {"huge object count", std::string(valid).replace(nObjects, 4, I32(0x7FFFFFFF))},
        {"negative object count", std::string(valid).replace(nObjects, 4, I32(-3))},
        {"huge page count", std::string(valid).replace(nPages, 4, I32(50'000'000))},
        {"huge list count", std::string(valid).replace(nPages - 4, 4, I32(0x40000000))},
    };
    for (const auto& [name, bytes] : cases) {
        TCharacterSheet back;
        TMemoryStream ms(bytes);
        std::string sError;
        EXPECT_FALSE(back.LoadFromStream(ms, &sError)) << name;
        EXPECT_NE(sError.find("damaged"), std::string::npos) << name << ": " << sError;
    }
}

// A sheet whose numbers are each unique in its bytes, so that a test can find one and put a
// hostile value in its place.
std::string NumbersSheetBytes()
{
    TCharacterSheet sh;
    sh.Width = 7.0625;
    sh.Height = 9.0625;
    sh.GridSize = 0.0703125;
    sh.MarginSize = 0.3125;
    sh.WidthUserEntered = 7.125;
    sh.HeightUserEntered = 9.125;
    sh.GridSizeUserEntered = 0.078125;
    sh.MarginSizeUserEntered = 0.34375;
    auto o = NewCSObject(CS_EDIT);
    o->FFieldName = "HP";
    o->FLineWidth = 3.75;
    o->FFontSize = 11.5;
    o->AddPoint(1.4375, 2.5625);
    sh.Pages[0]->Objects.push_back(std::move(o));
    return SaveBytes(sh);
}

// Fails the test if the encoded value is missing or occurs twice; when it is missing, the bytes
// are returned unchanged.
std::string ReplaceDouble(std::string bytes, double dOld, double dNew)
{
    const size_t n = bytes.find(F64(dOld));
    EXPECT_NE(n, std::string::npos) << dOld;
    EXPECT_EQ(bytes.find(F64(dOld), n + 1), std::string::npos) << dOld << " is not unique";
    return n == std::string::npos ? bytes : bytes.replace(n, 8, F64(dNew));
}

// Each stored number is set in turn to NaN, plus infinity and minus infinity, and the error must
// name that place exactly; 1.4375 and 2.5625 are the two coordinates of one point, so both report
// the position.
TEST(SheetFile, NonFiniteSizesAndCoordinatesMakeTheFileDamaged)
{
    const std::string valid = NumbersSheetBytes();
    const std::pair<double, const char*> places[] = {
        {7.0625, "page width"},      {9.0625, "page height"},
        {0.0703125, "grid size"},    {0.3125, "margin size"},
        {7.125, "page width as typed"}, {9.125, "page height as typed"},
        {0.078125, "grid size as typed"}, {0.34375, "margin size as typed"},
        {3.75, "line width of the edit field \"HP\""},
        {11.5, "font size of the edit field \"HP\""},
        {1.4375, "position of the edit field \"HP\""},
        {2.5625, "position of the edit field \"HP\""},
    };
    const double bad[] = {std::nan(""), HUGE_VAL, -HUGE_VAL};
    for (const auto& [dPlace, sWhat] : places)
        for (double d : bad) {
            SCOPED_TRACE(std::string(sWhat) + " = " + std::to_string(d));
            TCharacterSheet back;
            TMemoryStream ms(ReplaceDouble(valid, dPlace, d));
            std::string sError;
            EXPECT_FALSE(back.LoadFromStream(ms, &sError));
            EXPECT_EQ(sError, std::string("the sheet definition: the file is damaged (the ") +
                                  sWhat + " is not a finite number)");
            EXPECT_TRUE(back.Pages.empty());
        }
}

// Large and tiny finite values are accepted, kept as read and written back byte for byte; the
// point becomes {1e12, -1e12}.
TEST(SheetFile, HugeFiniteNumbersLoadAndSaveUnchanged)
{
    std::string bytes = NumbersSheetBytes();
    for (auto [dOld, dNew] : {std::pair{7.0625, 1e12}, {0.0703125, 1e-300}, {3.75, 1e300},
                              {11.5, -1e308}, {1.4375, 1e12}, {2.5625, -1e12}})
        bytes = ReplaceDouble(bytes, dOld, dNew);
    TCharacterSheet back;
    back.DesignMode = true;
    TMemoryStream ms(bytes);
    std::string sError;
    ASSERT_TRUE(back.LoadFromStream(ms, &sError)) << sError;
    back.DesignMode = false; // saves without gathering script and CSV files
    EXPECT_EQ(back.Width, 1e12);
    EXPECT_EQ(back.Pages[0]->Objects[0]->Points[0], (TPointF{1e12, -1e12}));
    EXPECT_EQ(SaveBytes(back), bytes);
}

// Save checks each number before writing: the error names the header or the object's kind, field
// name and page number, and SaveToStream returns false.
TEST(SheetFile, NonFiniteNumbersAreNeverWritten)
{
    struct Case
    {
        const char* What;
        void (*Spoil)(TCharacterSheet&);
        const char* Reason;
    };
    const Case cases[] = {
        {"margin", [](TCharacterSheet& sh) { sh.MarginSize = std::nan(""); },
         "the sheet header: the margin size is not a finite number"},
        {"point", [](TCharacterSheet& sh) { sh.Pages[0]->Objects[0]->AddPoint(HUGE_VAL, 0); },
         "the edit field \"HP\" on page 1: the position is not a finite number"},
        {"font", [](TCharacterSheet& sh) { sh.Pages[0]->Objects[0]->FFontSize = -HUGE_VAL; },
         "the edit field \"HP\" on page 1: the font size is not a finite number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TCharacterSheet sh;
        TMemoryStream in(NumbersSheetBytes());
        ASSERT_TRUE(sh.LoadFromStream(in));
        c.Spoil(sh);
        TMemoryStream ms;
        std::string sError;
        EXPECT_FALSE(sh.SaveToStream(ms, &sError));
        EXPECT_EQ(sError, c.Reason);
    }
}

// Each test gets its own temporary folder and a sink that records every message shown during it.
class SheetFileOnDisk : public ::testing::Test
{
protected:
    TTempDir dir;
    TRecordingSink sink;

    // The open document that failed loads must leave alone.
    void OpenDocument(TCharacterSheet& sh)
    {
        // A named, modified document lets the tests check that failed loads keep FileName and
        // Modified as they were.
        FillRichSheet(sh);
        sh.DesignMode = true;
        sh.FileName = dir.File("open.csd");
        sh.Modified = true;
    }
};

// A file save sets FileName, clears Modified and writes the same bytes as a stream save;
// GetRevisionFromFile then reads back 42.
TEST_F(SheetFileOnDisk, SaveAndLoadThroughFiles)
{
    TCharacterSheet sh;
    FillRichSheet(sh);
    sh.Modified = true;
    std::string sFile = dir.File("hero.csd");
    std::string sError;
    ASSERT_TRUE(sh.SaveToFile(sFile, &sError)) << sError;
    EXPECT_EQ(sh.FileName, sFile);
    EXPECT_FALSE(sh.Modified);
    EXPECT_EQ(ReadBytes(sFile), SaveBytes(sh));
    EXPECT_EQ(sh.GetRevisionFromFile(sFile), 42);

    // A write-protected sheet still opens.
    ::chmod(sFile.c_str(), 0444);
    // Modified is set before the load so the check at 629 proves a successful file load clears it.
    TCharacterSheet back;
    back.DesignMode = true;
    back.Modified = true;
    ASSERT_TRUE(back.LoadFromFile(sFile, &sError)) << sError;
    EXPECT_EQ(DumpSheet(back), DumpSheet(sh));
    EXPECT_EQ(back.FileName, sFile);
    EXPECT_FALSE(back.Modified);
}

// Each failed load must name the file in a single-line error and leave the open document, its name
// and its modified flag untouched.
TEST_F(SheetFileOnDisk, FailedLoadsKeepTheOpenDocument)
{
    std::string valid = OneFieldFile(2, "x");
    WriteBytes(dir.File("newer.csd"), std::string(valid).replace(3, 4, I32(3)));
    WriteBytes(dir.File("notes.txt"), "Just some notes");
    WriteBytes(dir.File("cut.csd"), valid.substr(0, valid.size() / 2));
    WriteBytes(dir.File("badtype.csd"),
               std::string(valid).replace(FirstObjectTypeOffset(valid), 4, I32(12)));
    // A folder with a sheet's extension must be reported as a folder, not read.
    std::filesystem::create_directories(dir.File("folder.csd"));
    struct Case
    {
        std::string File, Says;
    };
    const Case cases[] = {
        {"missing.csd", "does not exist"},
        {"folder.csd", "folder"},
        {"notes.txt", "not a sheet"},
        {"cut.csd", "damaged"},
        {"badtype.csd", "unknown object type 12"},
        {"newer.csd", kNewer},
    };
    for (const auto& c : cases) {
        sink.Messages.clear();
        TCharacterSheet sh;
        OpenDocument(sh);
        std::string before = DumpSheet(sh);
        std::string sError;
        EXPECT_FALSE(sh.LoadFromFile(dir.File(c.File), &sError)) << c.File;
        EXPECT_NE(sError.find(c.Says), std::string::npos) << sError;
        EXPECT_NE(sError.find(dir.File(c.File)), std::string::npos) << sError;
        EXPECT_EQ(sError.find('\n'), std::string::npos) << sError;
        EXPECT_EQ(DumpSheet(sh), before) << c.File;
        EXPECT_EQ(sh.FileName, dir.File("open.csd"));
        EXPECT_TRUE(sh.Modified);
        EXPECT_EQ(sink.Messages.size(), c.File == "newer.csd" ? 1u : 0u) << c.File;
    }
    // Messages are cleared at the start of each case and the newer file is the last one, so only
    // its message remains.
    EXPECT_EQ(sink.Messages, std::vector<std::string>{kNewer});
}

// A save refused for any reason must leave the old file's bytes, the document's name and its
// modified flag as they were.
TEST_F(SheetFileOnDisk, FailedSavesKeepTheOldFileAndTheDocumentState)
{
    std::string sFile = dir.File("hero.csd");
    TCharacterSheet sh;
    FillRichSheet(sh);
    ASSERT_TRUE(sh.SaveToFile(sFile));
    std::string oldBytes = ReadBytes(sFile);

    // An image the format cannot read back is refused, naming the object.
    sh.Pages[0]->Objects[1]->Image =
        std::make_unique<TMemoryStream>(std::string(CS_STRING_BOUND, 'i'));
    sh.Pages[0]->Objects[1]->FFieldName = "Portrait";
    sh.FileName = dir.File("elsewhere.csd");
    sh.Modified = true;
    std::string sError;
    // The target differs from FileName; a failed save does not adopt the target's name.
    EXPECT_FALSE(sh.SaveToFile(sFile, &sError));
    EXPECT_NE(sError.find("image"), std::string::npos) << sError;
    EXPECT_NE(sError.find("\"Portrait\""), std::string::npos) << sError;
    EXPECT_NE(sError.find("page 1"), std::string::npos) << sError;
    EXPECT_EQ(ReadBytes(sFile), oldBytes);
    EXPECT_EQ(sh.FileName, dir.File("elsewhere.csd"));
    EXPECT_TRUE(sh.Modified);

    // So is a text of that size.
    sh.Pages[0]->Objects[1]->ClearImage();
    sh.Script = std::string(CS_STRING_BOUND, 's');
    EXPECT_FALSE(sh.SaveToFile(sFile, &sError));
    EXPECT_NE(sError.find("sheet script"), std::string::npos) << sError;
    EXPECT_EQ(ReadBytes(sFile), oldBytes);

    // A write-protected target and a missing folder fail before touching anything.
    sh.Script.clear();
    ::chmod(sFile.c_str(), 0444);
    // The read-only target is refused with a message saying so, and the file keeps its old bytes.
    EXPECT_FALSE(sh.SaveToFile(sFile, &sError));
    EXPECT_NE(sError.find("read-only"), std::string::npos) << sError;
    EXPECT_EQ(ReadBytes(sFile), oldBytes);
    EXPECT_FALSE(sh.SaveToFile(dir.File("no/such/folder.csd"), &sError));
    EXPECT_NE(sError.find("no/such/folder.csd"), std::string::npos) << sError;
    EXPECT_EQ(sh.FileName, dir.File("elsewhere.csd"));
    EXPECT_TRUE(sh.Modified);
    // No temporary files are left beside the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

// The link stays a link, and the file it points to receives the new bytes.
TEST_F(SheetFileOnDisk, SavingThroughALinkReplacesTheLinkedFile)
{
    std::filesystem::create_directories(dir.File("real"));
    std::string sReal = dir.File("real/hero.csd");
    WriteBytes(sReal, "old");
    std::filesystem::create_symlink(sReal, dir.File("link.csd"));
    TCharacterSheet sh;
    ASSERT_TRUE(sh.SaveToFile(dir.File("link.csd")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.csd")));
    EXPECT_EQ(ReadBytes(sReal), SaveBytes(sh));
}

// A design-mode save reads each listed script file with its surrounding spaces trimmed, skips
// names that do not exist, turns LF into CRLF and wraps each file's text in CRLFs; the lone high
// byte in old.js comes back as a two-byte sequence.
TEST_F(SheetFileOnDisk, DesignModeSaveGathersScriptAndCsvFiles)
{
    WriteBytes(dir.File("lib.js"), "function half(x) {\n  return x / 2;\n}");
    WriteBytes(dir.File("old.js"), "var s = '\xE9';");
    WriteBytes(dir.File("weapons.csv"), "Name,Damage\r\nAxe,1d6\r\n");
    TCharacterSheet sh;
    sh.DesignMode = true;
    sh.FileName = dir.File("hero.csd");
    sh.ExternalScriptFiles = "  lib.js  \r\nmissing.js\r\nold.js";
    sh.DataStoreFiles = "weapons.csv";
    std::string sFile = dir.File("hero.csd");
    ASSERT_TRUE(sh.SaveToFile(sFile));
    EXPECT_EQ(sh.IncludedScript,
              "\r\nfunction half(x) {\r\n  return x / 2;\r\n}\r\n\r\nvar s = '\xC3\xA9';\r\n");

    TCharacterSheet viewer; // not in design mode: nothing is rebuilt on load
    // The CSV is changed after the save, and the lookup still gives the saved value, so a viewer
    // uses the table stored in the sheet, not the file.
    WriteBytes(dir.File("weapons.csv"), "Name,Damage\r\nAxe,2d6\r\n");
    ASSERT_TRUE(viewer.LoadFromFile(sFile));
    EXPECT_EQ(viewer.Lookup("weapons", "Axe", "Damage"), "1d6");
    EXPECT_NE(viewer.Script.find("return x / 2;"), std::string::npos);
}

// GetRevisionFromFile gives 0 for a missing file, a wrong signature even when a revision value
// follows it, and a file that ends before the revision.
TEST_F(SheetFileOnDisk, RevisionOfFilesThatAreNotSheets)
{
    WriteBytes(dir.File("other.bin"), "XYZ" + I32(2) + Str("") + Str("") + I32(9));
    WriteBytes(dir.File("short.csd"), "CSD" + I32(2) + Str("a"));
    TCharacterSheet sh;
    EXPECT_EQ(sh.GetRevisionFromFile(dir.File("missing.csd")), 0);
    EXPECT_EQ(sh.GetRevisionFromFile(dir.File("other.bin")), 0);
    EXPECT_EQ(sh.GetRevisionFromFile(dir.File("short.csd")), 0);
}

} // namespace
} // namespace ff
