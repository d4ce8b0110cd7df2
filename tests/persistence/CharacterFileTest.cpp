// The character data file: exact bytes, the choice between installed and embedded definitions,
// placeholders, the two messages, damaged files that are refused without touching the open
// sheet, and saves that never lose the previous file.
#include "PersistTestUtil.h"

#include "model/ModelTestUtil.h"
#include "persistence/AppStreamWriter.h"
#include "model/files/CharacterFile.h"
#include "support/MessageSink.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace ff {
namespace {

using namespace test;

// Expected word for word twice for a version 3 file: as the one message shown to the user and
// inside the returned reason. Saves write version 2 and version 1 files still load, so 3 is the
// first version the loader refuses as newer.
const char* const kNewerViewer =
    "This file was created by a newer version of the viewer, and cannot be opened";
// The explicit length 10 keeps the embedded zero byte and the byte after it, which the plain const
// char* constructor would cut off at the zero.
const std::string kPng("\x89PNG\r\n\x1A\n\0\xFF", 10);

// Installs itself as the message sink for as long as it lives and records every shown message in
// order, so a test can check exactly what the user would have seen. Each case builds its own, so
// messages never carry over between cases.
class TRecordingSink : public TMessageSink
{
public:
    TRecordingSink() { SetMessageSink(this); }
    // Unregisters on destruction, so no sink pointing at a destroyed object stays installed after
    // the scope ends.
    ~TRecordingSink() override { SetMessageSink(nullptr); }
    void ShowMessage(const std::string& sText) override { Messages.push_back(sText); }
    std::vector<std::string> Messages;
};

// Front: a title label, the edit Str, the check box Brave, the image-select Portrait, a named
// box and an unnamed edit; Back: the edit Notes, the check box Tired and a button.
void BuildCharacterSheet(TCharacterSheet& sh, const std::string& sAuthor = "Embedded")
{
    // Author is what the revision tests read to tell which definition the loader kept. Revision 3
    // is the number they compare installed revisions against.
    sh.Author = sAuthor;
    sh.Revision = 3;
    // Only the base name hero.csd goes into a saved character file. The folder is one no test
    // installs into, so a loaded FileName always comes from the definition root instead.
    sh.FileName = "/somewhere/else/hero.csd";
    TCharacterSheetPage& front = *sh.Pages[0];
    front.Name = "Front";
    // A TCSText is saved as a CS_LABEL value record. The box, the unnamed edit and the button
    // below write no record, so the six records are Title, Str, Brave, Portrait, Notes and Tired.
    AddObject<TCSText>(front, "Title", 0.5, 0.5, 3, 0.8)->FText = "Hero";
    AddObject<TCSEdit>(front, "Str", 0.5, 1, 1.5, 1.3)->FText = "14";
    AddObject<TCSCheckBox>(front, "Brave", 2, 1, 2.2, 1.2)->FText = "1";
    AddObject<TCSImageSelect>(front, "Portrait", 4, 1, 6, 3)->Image =
        std::make_unique<TMemoryStream>(kPng);
    AddObject<TCSBox>(front, "Frame", 0.2, 0.2, 8, 10)->FText = "not a value";
    AddObject<TCSEdit>(front, "", 1, 4, 2, 4.3)->FText = "anonymous";
    // The second page, with Print off, makes the two saved page flags differ (true then false).
    TCharacterSheetPage& back = *sh.NewPage();
    back.Name = "Back";
    back.Print = false;
    // The CR LF inside the value must survive the save byte for byte.
    AddObject<TCSEdit>(back, "Notes", 0.5, 0.5, 7, 9)->FText = "line 1\r\nline 2";
    // Left with no text, it is saved as an empty string and reads back unchecked.
    AddObject<TCSCheckBox>(back, "Tired", 0.5, 9.5, 0.7, 9.7);
    AddObject<TCSButton>(back, "Roll", 2, 9.5, 3, 9.8)->FText = "Roll!";
}

// The bytes are returned even when the save fails, so a failure is reported with its reason but
// later comparisons still run. A successful save also clears Modified.
std::string SaveCharacter(TCharacterSheet& sh)
{
    TMemoryStream ms;
    std::string sError;
    EXPECT_TRUE(sh.SaveDataToStream(ms, &sError)) << sError;
    return ms.Bytes();
}

// The definition on its own. A character file ends with exactly these bytes, so the tests cut them
// off the end to get the header, flags and records.
std::string SaveDefinition(TCharacterSheet& sh)
{
    TMemoryStream ms;
    EXPECT_TRUE(sh.SaveToStream(ms));
    return ms.Bytes();
}

// A file by hand: the header with the definition offset just past the flags and records.
std::string CharacterBytes(const std::string& sName, std::int32_t nRevision,
                           const std::string& sFlagsAndRecords, const std::string& def,
                           std::int32_t nVersion = 2)
{
    // The offset counts its own 4 bytes. For "hero.csd" the head is 3 + 4 + (4 + 8) + 4 = 23
    // bytes, so with a 100-byte body the offset is 127: the first byte of the definition.
    std::string head = "CHR" + I32(nVersion) + Str(sName) + I32(nRevision);
    return head + I32(static_cast<std::int32_t>(head.size() + 4 + sFlagsAndRecords.size())) +
           sFlagsAndRecords + def;
}

TCSObject* Field(const TCharacterSheet& sh, const std::string& sName)
{
    // A missing field records a test failure but still returns null, which is why some callers
    // assert on the result before dereferencing it.
    TCSObject* o = sh.GetField(sName);
    EXPECT_NE(o, nullptr) << sName;
    return o;
}

// A viewer sheet with its own document, to see that failed loads leave it alone.
void OpenOtherCharacter(TCharacterSheet& sh, const std::string& sRoot)
{
    // Every part of the state that DumpState records is set away from its default, so a load that
    // changed any of it partway would show up in the comparison.
    sh.DefinitionRootDirectory = sRoot;
    AddObject<TCSEdit>(*sh.Pages[0], "Other", 1, 1, 2, 2)->FText = "keep me";
    sh.Author = "Other";
    sh.FileName = "other.csd";
    sh.DataFile = "other.chr";
    sh.Modified = true;
}

std::string DumpState(const TCharacterSheet& sh)
{
    // Modified prints as 0 or 1, and the page dump follows on its own line.
    return sh.Author + "|" + sh.FileName + "|" + sh.DataFile + "|" +
           std::to_string(sh.Modified) + "\n" + DumpPages(sh);
}

TEST(CharacterFile, SavedBytesFollowTheLayout)
{
    TCharacterSheet sh;
    BuildCharacterSheet(sh);
    sh.Modified = true;
    std::string bytes = SaveCharacter(sh);
    // A successful save to a stream clears Modified.
    EXPECT_FALSE(sh.Modified);

    // Records follow page order and then object order. The image-select record writes true for
    // "has an image" and then the image bytes.
    std::string records = I32(CS_LABEL) + Str("Title") + Str("Hero") + //
                          I32(CS_EDIT) + Str("Str") + Str("14") +      //
                          I32(CS_CHECKBOX) + Str("Brave") + Str("1") + //
                          I32(CS_IMAGESELECT) + Str("Portrait") + Bool(true) + Str(kPng) +
                          I32(CS_EDIT) + Str("Notes") + Str("line 1\r\nline 2") +
                          I32(CS_CHECKBOX) + Str("Tired") + Str("");
    // 2 pages, the Print flag of each (front true, back false), then 6 records.
    std::string body = I32(2) + Bool(true) + Bool(false) + I32(6) + records;
    // The saved name is the base name of FileName, and the definition is appended after the
    // records.
    EXPECT_EQ(bytes, CharacterBytes("hero.csd", 3, body, SaveDefinition(sh)));
}

TEST(CharacterFile, RoundTripKeepsValuesFlagsAndImages)
{
    TTempDir dir;
    TCharacterSheet sh;
    BuildCharacterSheet(sh);
    const std::string sFile = dir.File("hero.chr");
    std::string sError;
    ASSERT_TRUE(sh.SaveDataToFile(sFile, &sError)) << sError;
    EXPECT_EQ(sh.DataFile, sFile);
    const std::string sExpected = DumpPages(sh);

    TCharacterSheet back;
    // Nothing is installed under this root, so the embedded definition is used. The loaded
    // FileName is this root joined with the saved base name.
    back.DefinitionRootDirectory = dir.Path(); // nothing installed there
    back.Modified = true;
    ASSERT_TRUE(back.LoadDataFromFile(sFile, &sError)) << sError;
    EXPECT_EQ(DumpPages(back), sExpected);
    EXPECT_EQ(back.FileName, dir.File("hero.csd"));
    EXPECT_EQ(back.DataFile, sFile);
    // Loading clears Modified, even though it was set before the load, and resets CurrentPage to
    // the first page.
    EXPECT_FALSE(back.Modified);
    EXPECT_EQ(back.CurrentPage, 0);
    EXPECT_TRUE(Field(back, "Brave")->GetChecked());
    EXPECT_FALSE(Field(back, "Tired")->GetChecked());
}

// Which definition a character saved against revision 3 lands on.
TEST(CharacterFile, RevisionRuleAndPreferFile)
{
    struct Case
    {
        std::int32_t nInstalled; // 0: none installed
        bool bPreferFile;
        const char* sExpected;
    };
    // An installed definition whose revision is at least the saved 3 always wins. An older one (2)
    // wins only when the file is preferred. With nothing installed, the embedded copy is always
    // used.
    const Case cases[] = {
        {0, false, "Embedded"},  {0, true, "Embedded"},  {2, false, "Embedded"},
        {2, true, "Installed"},  {3, false, "Installed"}, {3, true, "Installed"},
        {4, false, "Installed"}, {4, true, "Installed"},
    };
    TCharacterSheet sh;
    BuildCharacterSheet(sh);
    const std::string bytes = SaveCharacter(sh);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.nInstalled) + (c.bPreferFile ? " prefer" : ""));
        TTempDir dir;
        if (c.nInstalled) {
            TCharacterSheet inst;
            BuildCharacterSheet(inst, "Installed");
            inst.Revision = c.nInstalled;
            ASSERT_TRUE(inst.SaveToFile(dir.File("hero.csd")));
        }
        TCharacterSheet back;
        // The trailing separator must still give the same FileName as the path without it.
        back.DefinitionRootDirectory = dir.Path() + "/";
        TMemoryStream ms(bytes);
        std::string sError;
        ASSERT_TRUE(back.LoadDataFromStream(ms, c.bPreferFile, &sError)) << sError;
        EXPECT_EQ(back.Author, c.sExpected);
        EXPECT_EQ(back.FileName, dir.File("hero.csd"));
        // The character's value replaces the definition's in every case, whichever definition is
        // used.
        EXPECT_EQ(Field(back, "Str")->FText, "14");
    }
}

TEST(CharacterFile, PlaceholdersKeepValuesOfVanishedFields)
{
    TTempDir dir;
    TCharacterSheet sh;
    BuildCharacterSheet(sh);
    // Gold, Crest and Sigil exist only in the saved sheet. The installed definition below drops
    // the first two and turns Sigil into a label.
    AddObject<TCSEdit>(*sh.Pages[1], "Gold", 1, 1, 2, 2)->FText = "250";
    AddObject<TCSImageSelect>(*sh.Pages[1], "Crest", 1, 3, 2, 4)->Image =
        std::make_unique<TMemoryStream>(std::string("crest"));
    AddObject<TCSImageSelect>(*sh.Pages[1], "Sigil", 1, 5, 2, 6)->Image =
        std::make_unique<TMemoryStream>(std::string("sigil"));
    std::string bytes = SaveCharacter(sh);

    // The installed definition (new enough) lost Gold and Crest; Sigil is now a label.
    TCharacterSheet inst;
    // BuildCharacterSheet sets revision 3, equal to the saved one, so this installed definition is
    // chosen without preferring the file.
    BuildCharacterSheet(inst, "Installed");
    AddObject<TCSText>(*inst.Pages[1], "Sigil", 1, 5, 2, 6)->FText = "a label";
    ASSERT_TRUE(inst.SaveToFile(dir.File("hero.csd")));

    TCharacterSheet back;
    back.DefinitionRootDirectory = dir.Path();
    TMemoryStream ms(bytes);
    std::string sError;
    ASSERT_TRUE(back.LoadDataFromStream(ms, false, &sError)) << sError;
    EXPECT_EQ(back.Author, "Installed");
    // The lowercase lookup works because names match ignoring case. The placeholder is a hidden
    // label holding the value, with four zero points, and it goes on the first page although Gold
    // was saved from the second.
    TCSObject* gold = Field(back, "gold");
    ASSERT_TRUE(gold);
    EXPECT_EQ(gold->FTypeID, CS_LABEL);
    EXPECT_FALSE(gold->FVisible);
    EXPECT_EQ(gold->FText, "250");
    EXPECT_EQ(gold->Points, std::vector<TPointF>(4, TPointF{0, 0}));
    EXPECT_EQ(back.GetObjectPage(gold), back.Pages[0].get());
    // An image value gets an image-select placeholder that keeps the image bytes.
    TCSObject* crest = Field(back, "Crest");
    ASSERT_TRUE(crest);
    EXPECT_EQ(crest->FTypeID, CS_IMAGESELECT);
    EXPECT_FALSE(crest->FVisible);
    ASSERT_TRUE(crest->Image);
    EXPECT_EQ(crest->Image->Bytes(), "crest");
    // An object of another kind holds the name: the image is dropped, the label untouched.
    EXPECT_EQ(back.GetFieldOfType("Sigil", CS_IMAGESELECT), nullptr);
    EXPECT_EQ(Field(back, "Sigil")->FText, "a label");

    // Saving again writes the placeholders' values back.
    TMemoryStream again(SaveCharacter(back));
    // The same stream class serves for reading here: the saved record is parsed back to see which
    // values it holds.
    TAppStreamWriter w(again);
    TCharacterRecord rec;
    ASSERT_EQ(ReadCharacterRecord(w, rec), TCharacterReadResult::Ok);
    bool bGold = false, bCrest = false;
    for (const TCharacterValue& v : rec.Values) {
        // The placeholders write their values back under the names as saved, "Gold" and "Crest",
        // not the lowercase name used for the lookup.
        bGold = bGold || (v.FieldName == "Gold" && v.Text == "250");
        bCrest = bCrest || (v.FieldName == "Crest" && v.Image && *v.Image == "crest");
    }
    EXPECT_TRUE(bGold);
    EXPECT_TRUE(bCrest);
}

TEST(CharacterFile, NamesMatchIgnoringCaseAndFlagsBeyondThePagesAreDropped)
{
    TCharacterSheet sh;
    BuildCharacterSheet(sh);
    std::string def = SaveDefinition(sh);
    // Hand-made: three page flags for a two-page definition, names in other cases, a "1"
    // and an empty check-box value, an image-select record without an image.
    std::string records = I32(CS_EDIT) + Str("STR") + Str("18") +       //
                          I32(CS_CHECKBOX) + Str("brave") + Str("") +   //
                          I32(CS_CHECKBOX) + Str("TIRED") + Str("1") +  //
                          I32(CS_IMAGESELECT) + Str("portrait") + Bool(false);
    // Three page flags for a two-page definition: the first two become the pages' Print flags and
    // the third is dropped. The file is built as version 1.
    std::string body = I32(3) + Bool(false) + Bool(true) + Bool(false) + I32(4) + records;
    std::string bytes = CharacterBytes("hero.csd", 3, body, def, 1);

    TTempDir dir;
    TCharacterSheet back;
    back.DefinitionRootDirectory = dir.Path();
    TMemoryStream ms(bytes);
    std::string sError;
    ASSERT_TRUE(back.LoadDataFromStream(ms, false, &sError)) << sError;
    ASSERT_EQ(back.Pages.size(), 2u);
    EXPECT_FALSE(back.Pages[0]->Print);
    EXPECT_TRUE(back.Pages[1]->Print);
    // Each record names its field in another case and still reaches it.
    EXPECT_EQ(Field(back, "Str")->FText, "18");
    // The check-box value "" reads unchecked and "1" reads checked.
    EXPECT_FALSE(Field(back, "Brave")->GetChecked());
    EXPECT_TRUE(Field(back, "Tired")->GetChecked());
    // Without an image in the record the field keeps the definition's.
    ASSERT_TRUE(Field(back, "Portrait")->Image);
    EXPECT_EQ(Field(back, "Portrait")->Image->Bytes(), kPng);
    // Every record found its field, so no placeholder was added to the first page.
    EXPECT_EQ(back.Pages[0]->Objects.size(), sh.Pages[0]->Objects.size()); // no placeholder
}

// Fields sharing a name (the same field on two pages) keep their own values: the n-th record
// of a name goes to the n-th object that wrote one.
TEST(CharacterFile, FieldsSharingANameKeepTheirOwnValues)
{
    TCharacterSheet sh;
    BuildCharacterSheet(sh);
    // "str" matches Str on the first page ignoring case. The round trip only matches if each Str
    // record goes back to the object that wrote it.
    AddObject<TCSEdit>(*sh.Pages[1], "str", 1, 1, 2, 2)->FText = "page two";
    // The box comes before the Notes edit in a plain lookup, but it writes no value, so it must
    // not take the Notes record.
    AddObject<TCSBox>(*sh.Pages[0], "Notes", 1, 1, 2, 2); // first for a plain lookup
    TCharacterSheet back;
    TMemoryStream ms(SaveCharacter(sh));
    ASSERT_TRUE(back.LoadDataFromStream(ms, false));
    EXPECT_EQ(DumpPages(back), DumpPages(sh));
}

TEST(CharacterFile, MessagesAndRefusals)
{
    TTempDir dir;
    TCharacterSheet sh;
    BuildCharacterSheet(sh);
    const std::string good = SaveCharacter(sh);
    const std::string def = SaveDefinition(sh);
    // The file without its embedded definition. Only the no-definition cases use it, and they then
    // find nothing installed either.
    const std::string noDef = good.substr(0, good.size() - def.size());

    struct Case
    {
        const char* sName;
        std::string bytes;
        const char* sMessage; // shown to the user, or null
        const char* sReason;  // part of the one-line reason
    };
    // Overwrites the 4-byte definition offset at byte 23: 7 for the signature and version, 4 + 8
    // for the name "hero.csd", and 4 for the revision.
    auto withOffset = [&](std::int32_t n) {
        std::string b = noDef;
        b.replace(7 + 4 + 8 + 4, 4, I32(n));
        return b;
    };
    const std::string sNotInstalled =
        "The character sheet definition file, hero.csd is not installed.  Please install it "
        "first before loading characters";
    // Only a newer version and a missing definition reach the user as a message. A wrong signature
    // and a bad version are reported only through the reason. An offset of 0 and a negative offset
    // both mean nothing is embedded.
    const Case cases[] = {
        {"wrong signature", "CSD" + good.substr(3), nullptr, "not a character file"},
        {"version 3", "CHR" + I32(3) + good.substr(7), kNewerViewer, kNewerViewer},
        {"version -1", "CHR" + I32(-1) + good.substr(7), nullptr,
         "the file is damaged (the file version -1 is not valid)"},
        {"nothing embedded", withOffset(0), sNotInstalled.c_str(), sNotInstalled.c_str()},
        {"negative offset", withOffset(-5), sNotInstalled.c_str(), sNotInstalled.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sName);
        const std::string sFile = dir.File("case.chr");
        WriteBytes(sFile, c.bytes);
        TRecordingSink sink;
        TCharacterSheet open;
        // The root is the test folder, which has no hero.csd, so a file with nothing embedded
        // finds no definition at all.
        OpenOtherCharacter(open, dir.Path());
        const std::string sBefore = DumpState(open);
        std::string sError;
        EXPECT_FALSE(open.LoadDataFromFile(sFile, &sError));
        EXPECT_EQ(DumpState(open), sBefore);
        // The reason is a single line that names the file and contains the case's reason text.
        EXPECT_EQ(sError.find('\n'), std::string::npos);
        EXPECT_NE(sError.find(sFile), std::string::npos) << sError;
        EXPECT_NE(sError.find(c.sReason), std::string::npos) << sError;
        if (c.sMessage)
            EXPECT_EQ(sink.Messages, std::vector<std::string>{c.sMessage});
        else
            EXPECT_TRUE(sink.Messages.empty());
    }
}

// Every prefix of a real file, counts turned huge or negative, an offset past the end or in
// the middle, an unknown record type: refused with a reason, the open sheet as it was.
TEST(CharacterFile, DamagedFilesAreRefusedAndChangeNothing)
{
    TTempDir dir;
    TCharacterSheet sh;
    BuildCharacterSheet(sh);
    const std::string good = SaveCharacter(sh);
    const std::string def = SaveDefinition(sh);
    // Byte positions in the saved file: offset 23, page count 27, record count 39 (after 4 bytes
    // of page count and two 4-byte flags), first record type 43.
    const size_t nOffsetAt = 7 + 4 + 8 + 4;
    const size_t nPagesAt = nOffsetAt + 4;
    const size_t nCountAt = nPagesAt + 4 + 8;
    const size_t nFirstRecordAt = nCountAt + 4;
    auto patch = [&](size_t at, std::int32_t n) {
        std::string b = good;
        b.replace(at, 4, I32(n));
        return b;
    };

    std::vector<std::pair<std::string, std::string>> damaged;
    // Every truncation, from empty to one byte short, must be refused.
    for (size_t n = 0; n < good.size(); ++n)
        damaged.emplace_back("prefix " + std::to_string(n), good.substr(0, n));
    for (std::int32_t n : {-1, 3, 0x7FFFFFFF, -0x7FFFFFFF - 1}) {
        damaged.emplace_back("pages " + std::to_string(n), patch(nPagesAt, n));
        damaged.emplace_back("records " + std::to_string(n), patch(nCountAt, n));
    }
    // The file holds 6 records, so claiming 7 or 5 must be noticed either by running out of data
    // or by records left over before the definition.
    damaged.emplace_back("one record more", patch(nCountAt, 7));
    damaged.emplace_back("one record fewer", patch(nCountAt, 5));
    damaged.emplace_back("offset past the end", patch(nOffsetAt, 0x7FFFFFF0));
    damaged.emplace_back("offset at the end", patch(nOffsetAt, static_cast<int>(good.size())));
    // Byte 47 points into the first record, so the definition would be read from the middle of the
    // values.
    damaged.emplace_back("offset in the records", patch(nOffsetAt, nFirstRecordAt + 4));
    // CS_IMAGE is a valid object type but not one that writes a value record, so it is refused
    // like the unknown 9.
    damaged.emplace_back("record type 4", patch(nFirstRecordAt, CS_IMAGE));
    damaged.emplace_back("record type 9", patch(nFirstRecordAt, 9));
    // Valid records followed by an embedded definition whose header stops after a huge count.
    damaged.emplace_back("embedded definition damaged",
                         good.substr(0, good.size() - def.size()) + "CSD" + I32(2) +
                             I32(0x7FFFFFFF));

    TRecordingSink sink;
    // One sheet is shared by every case, and the ASSERT stops at the first case that changed it,
    // so no later case runs against a modified sheet.
    TCharacterSheet open;
    OpenOtherCharacter(open, dir.Path());
    const std::string sBefore = DumpState(open);
    for (const auto& [sName, bytes] : damaged) {
        SCOPED_TRACE(sName);
        TMemoryStream ms(bytes);
        std::string sError;
        ASSERT_FALSE(open.LoadDataFromStream(ms, false, &sError));
        EXPECT_FALSE(sError.empty());
        EXPECT_EQ(sError.find('\n'), std::string::npos) << sError;
        ASSERT_EQ(DumpState(open), sBefore);
    }
    // No damaged stream shows any message: all of these are reported only through the reason.
    EXPECT_TRUE(sink.Messages.empty());

    // Through a file the reason names it.
    const std::string sFile = dir.File("broken.chr");
    WriteBytes(sFile, patch(nFirstRecordAt, 9));
    std::string sError;
    EXPECT_FALSE(open.LoadDataFromFile(sFile, &sError));
    // Record numbers in the reason start at 1, and the file path is quoted at the front.
    EXPECT_EQ(sError, "Cannot open \"" + sFile +
                          "\": the file is damaged (value record 1 has the unknown type 9)");
    EXPECT_EQ(DumpState(open), sBefore);
}

TEST(CharacterFile, DamagedInstalledDefinitionFallsBackToTheEmbeddedCopy)
{
    TTempDir dir;
    TCharacterSheet sh;
    BuildCharacterSheet(sh);
    const std::string good = SaveCharacter(sh);
    // A definition file under the right name that is cut short. Even with the file preferred, the
    // load must succeed using the embedded copy.
    WriteBytes(dir.File("hero.csd"), "CSD" + I32(2) + Str("x") + Str("y") + I32(9));

    TCharacterSheet back;
    back.DefinitionRootDirectory = dir.Path();
    TMemoryStream ms(good);
    std::string sError;
    ASSERT_TRUE(back.LoadDataFromStream(ms, true, &sError)) << sError;
    EXPECT_EQ(back.Author, "Embedded");
    EXPECT_EQ(Field(back, "Str")->FText, "14");
}

// A definition name with folders in it only names a file in the definition folder.
TEST(CharacterFile, DefinitionNameCannotLeaveTheDefinitionFolder)
{
    TTempDir dir;
    std::filesystem::create_directories(dir.File("defs"));
    TCharacterSheet inst;
    BuildCharacterSheet(inst, "Outside");
    ASSERT_TRUE(inst.SaveToFile(dir.File("hero.csd")));

    TCharacterSheet sh;
    BuildCharacterSheet(sh);
    const std::string good = SaveCharacter(sh);
    const std::string def = SaveDefinition(sh);
    // 7 for the signature and version, 12 for the name, and 8 for the revision and offset: the
    // body starts at byte 27 with the page count.
    const size_t nBodyAt = 7 + Str("hero.csd").size() + 8;
    const std::string body = good.substr(nBodyAt, good.size() - def.size() - nBodyAt);

    TCharacterSheet back;
    back.DefinitionRootDirectory = dir.File("defs");
    // CharacterBytes recomputes the offset for the longer name, so only the name differs. The
    // loader must look for plain hero.csd in defs, finds nothing, and uses the embedded copy.
    TMemoryStream ms(CharacterBytes("../hero.csd", 3, body, def));
    std::string sError;
    ASSERT_TRUE(back.LoadDataFromStream(ms, true, &sError)) << sError;
    EXPECT_EQ(back.Author, "Embedded");
    EXPECT_EQ(back.FileName, dir.File("defs/hero.csd"));
}

TEST(CharacterFile, FailedSaveKeepsThePreviousFile)
{
    TTempDir dir;
    TCharacterSheet sh;
    BuildCharacterSheet(sh);
    const std::string sFile = dir.File("hero.chr");
    ASSERT_TRUE(sh.SaveDataToFile(sFile));
    const std::string old = ReadBytes(sFile);

    Field(sh, "Str")->FText = "15";
    sh.Modified = true;
    sh.DataFile = "previous.chr";
    // A value the format cannot hold makes the save fail before anything is written.
    Field(sh, "Notes")->FText = std::string(CS_STRING_BOUND, 'x');
    std::string sError;
    EXPECT_FALSE(sh.SaveDataToFile(sFile, &sError));
    EXPECT_NE(sError.find("\"Notes\""), std::string::npos) << sError;
    EXPECT_EQ(sError.find('\n'), std::string::npos);
    EXPECT_EQ(ReadBytes(sFile), old);
    EXPECT_TRUE(sh.Modified);
    // A refused save leaves Modified and DataFile as they were, as well as the file on disk.
    EXPECT_EQ(sh.DataFile, "previous.chr");

    // A folder that refuses new files: the old file stays, the reason says where.
    Field(sh, "Notes")->FText = "short";
    // The old file itself stays writable and only the folder refuses new files, so a failing save
    // shows that it writes a new file in the folder instead of overwriting in place.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
    if (::access(dir.Path().c_str(), W_OK) != 0) { // root writes anyway
        EXPECT_FALSE(sh.SaveDataToFile(sFile, &sError));
        EXPECT_NE(sError.find(sFile), std::string::npos) << sError;
        EXPECT_EQ(ReadBytes(sFile), old);
        EXPECT_TRUE(sh.Modified);
    }
    ::chmod(dir.Path().c_str(), 0755);
    ASSERT_TRUE(sh.SaveDataToFile(sFile, &sError)) << sError;
    EXPECT_FALSE(sh.Modified);
    EXPECT_EQ(sh.DataFile, sFile);
}

// Outside design mode the loader joins the included script files to the script; saving and
// reopening a character must not add another copy each time.
TEST(CharacterFile, ViewerScriptDoesNotGrowAcrossSaves)
{
    TCharacterSheet sh;
    BuildCharacterSheet(sh);
    sh.Script = "function a() {}";
    sh.IncludedScript = "\r\nfunction b() {}";
    TMemoryStream first(SaveCharacter(sh));
    TCharacterSheet viewer;
    ASSERT_TRUE(viewer.LoadDataFromStream(first, false));
    // The viewer's Script is the sheet's script with the included text appended, which itself
    // starts with CR LF.
    EXPECT_EQ(viewer.Script, "function a() {}\r\n\r\nfunction b() {}");
    const std::string once = SaveCharacter(viewer);
    TMemoryStream second(once);
    TCharacterSheet again;
    ASSERT_TRUE(again.LoadDataFromStream(second, false));
    EXPECT_EQ(again.Script, viewer.Script);
    // A byte-identical second save shows the joined script is not saved in a way that would be
    // joined again on the next load.
    EXPECT_EQ(SaveCharacter(again), once);
}

TEST(CharacterFile, LoadDataFromFileReportsMissingFilesAndFolders)
{
    TTempDir dir;
    TCharacterSheet sh;
    std::string sError;
    EXPECT_FALSE(sh.LoadDataFromFile(dir.File("nope.chr"), &sError));
    // A missing file gets this exact one-line reason.
    EXPECT_EQ(sError, "Cannot open \"" + dir.File("nope.chr") + "\": the file does not exist");
    EXPECT_FALSE(sh.LoadDataFromFile(dir.Path(), &sError));
    EXPECT_NE(sError.find("folder"), std::string::npos);
    // A failed load never sets DataFile.
    EXPECT_TRUE(sh.DataFile.empty());
}

} // namespace
} // namespace ff
