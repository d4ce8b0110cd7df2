// Builds the bundled example sheet through the document model: a two-page adventurer's
// record with ability scores and computed modifiers, pick lists, check boxes, a portrait
// field, a button, and a weapons table looked up from a CSV data store.
//
// Usage: make_example_sheet [OUT.csd [WEAPONS.csv]]
// OUT defaults to example-sheet.csd; WEAPONS to the weapons.csv beside this source file. The
// CSV file is copied beside OUT, so that saving the sheet again in the designer rebuilds the
// table from it.
#include "model/ClassCSField.h"
#include "model/ClassCharSheet.h"
#include "persistence/ClassCSDataStore.h"
#include "support/imaging/Bitmap.h"
#include "rendering/bitmaps/QtImageCodec.h"
#include "rendering/device/QtGraphicsDevice.h"
#include "support/Files.h"

#include <QGuiApplication>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using namespace ff;

// The page takes ownership of the object; the returned pointer is the one the page now holds, so
// callers can keep setting properties after the object is added.
TCSObject* Add(TCharacterSheetPage& page, std::unique_ptr<TCSObject> o)
{
    TCSObject* p = o.get();
    page.Objects.push_back(std::move(o));
    return p;
}

// Corners go (x0,y0), (x0,y2), (x2,y2), (x2,y0): down the left side, along the bottom, up the
// right. FinalizePoints runs only after all four are added.
TCSObject* Rect(TCharacterSheetPage& page, int nType, const std::string& sName, double x0,
                double y0, double x2, double y2)
{
    auto o = NewCSObject(nType);
    o->FFieldName = sName;
    o->AddPoint(x0, y0);
    o->AddPoint(x0, y2);
    o->AddPoint(x2, y2);
    o->AddPoint(x2, y0);
    o->FinalizePoints();
    return Add(page, std::move(o));
}

// A label anchored at (x, y); drawing measures its text and lays out its box.
TCSObject* Label(TCharacterSheetPage& page, const std::string& sText, double x, double y,
                 double dSize = 9, bool bBold = false)
{
    auto o = NewCSObject(CS_LABEL);
    o->FText = sText;
    o->FFontSize = dSize;
    o->FFontBold = bBold;
    // The box is only an estimate of 0.55 of the font size per character, with font points divided
    // by 72. For "Class" at 7 pt: w = 0.55 × 7/72 × 5 ≈ 0.267 and h = 1.2 × 7/72 ≈ 0.117. Unlike
    // Rect and Line, this does not call FinalizePoints.
    double w = 0.55 * dSize / 72.0 * static_cast<double>(sText.size());
    double h = 1.2 * dSize / 72.0;
    o->AddPoint(x, y);
    o->AddPoint(x, y + h);
    o->AddPoint(x + w, y + h);
    o->AddPoint(x + w, y);
    return Add(page, std::move(o));
}

TCSObject* Edit(TCharacterSheetPage& page, const std::string& sName, double x0, double y0,
                double x2, double y2, const std::string& sText = "")
{
    // Every edit field starts at 10 pt; callers such as the ability scores raise it after the
    // call.
    TCSObject* o = Rect(page, CS_EDIT, sName, x0, y0, x2, y2);
    o->FText = sText;
    o->FFontSize = 10;
    return o;
}

TCSObject* Computed(TCharacterSheetPage& page, const std::string& sName, double x0, double y0,
                    double x2, double y2, const std::string& sSource)
{
    // Adds read-only, numeric, centred and bold to an edit field. The weapon lookups, which yield
    // text, switch FisNumeric back off on the result.
    TCSObject* o = Edit(page, sName, x0, y0, x2, y2);
    o->SetFieldSource(sSource);
    o->FReadOnly = true;
    o->FisNumeric = true;
    o->FTextAlign = CS_ALIGN_CENTER;
    o->FFontBold = true;
    return o;
}

void Line(TCharacterSheetPage& page, int nType, double x0, double y0, double x1, double y1,
          double dWidth)
{
    // A two-point object with no field name; nType chooses between the orthogonal and free line
    // kinds used below.
    auto o = NewCSObject(nType);
    o->AddPoint(x0, y0);
    o->AddPoint(x1, y1);
    o->FLineWidth = dWidth;
    o->FinalizePoints();
    Add(page, std::move(o));
}

// A small heraldic shield as PNG bytes, through the installed image codec; empty when no PNG
// encoder is available.
std::string ShieldPng()
{
    // Without a codec, or with no encoder whose MIME type is image/png, the result is empty. The
    // loop does not stop at a match, so the last PNG encoder listed wins.
    TImageCodec* codec = GetImageCodec();
    if (!codec) return {};
    int nPng = -1;
    for (size_t i = 0; i < codec->Encoders().size(); ++i)
        if (codec->Encoders()[i].MimeType == "image/png") nPng = static_cast<int>(i);
    if (nPng < 0) return {};
    const int n = 48;
    // The background has alpha 0 while every painted colour has alpha 255, so the corners outside
    // the shield stay transparent.
    TBitmap bmp(n, n, MakeArgb(0, 255, 255, 255));
    for (int y = 0; y < n; ++y) {
        // Straight sides, then a curve to the point at the bottom.
        double half = y < n / 2 ? n / 2.0 - 4 : (n / 2.0 - 4) * (1.0 - (y - n / 2.0) / (n / 2.0));
        for (int x = 0; x < n; ++x) {
            // The +0.5 centres the pixels symmetrically: x = 0 gives −23.5 and x = 47 gives 23.5.
            double dx = x - n / 2.0 + 0.5;
            if (dx < -half || dx > half) continue;
            // A 2-pixel dark border runs along both sides and the top row.
            bool bEdge = dx < -half + 2 || dx > half - 2 || y < 2;
            // This is true for the top-left and bottom-right quarters, which are drawn red; the
            // other two are gold.
            bool bQuarter = (dx < 0) == (y < n / 2);
            TArgb c = bEdge      ? MakeArgb(255, 60, 50, 20)
                      : bQuarter ? MakeArgb(255, 170, 30, 40)
                                 : MakeArgb(255, 230, 190, 60);
            bmp.SetPixel(x, y, c);
        }
    }
    std::string sPng;
    // An encoder failure also gives an empty string, and EquipmentPage then leaves the emblem out.
    return codec->Encode(bmp, nPng, sPng) ? sPng : std::string();
}

void CharacterPage(TCharacterSheetPage& page)
{
    page.Name = "Character";
    Label(page, "Adventurer's Record", 0.5, 0.45, 20, true);
    Line(page, CS_ORTHLINE, 0.5, 0.85, 8.0, 0.85, 2);

    Label(page, "Character name", 0.5, 0.95, 7);
    Edit(page, "CharName", 0.5, 1.1, 3.4, 1.4);
    Label(page, "Class", 3.5, 0.95, 7);
    TCSObject* cls = Edit(page, "Class", 3.5, 1.1, 4.9, 1.4, "Fighter");
    cls->FList = "Classes";
    Label(page, "Level", 3.5, 1.45, 7);
    TCSObject* lvl = Edit(page, "Level", 3.5, 1.6, 4.0, 1.9, "1");
    lvl->FisNumeric = true;
    lvl->FTextAlign = CS_ALIGN_CENTER;
    Label(page, "Alignment", 0.5, 1.45, 7);
    TCSObject* al = Edit(page, "Alignment", 0.5, 1.6, 3.4, 1.9, "Neutral Good");
    al->FList = "Alignments";
    al->FListStyle = CS_LISTSTYLE_OPEN;

    TCSObject* portrait = Rect(page, CS_IMAGESELECT, "Portrait", 5.25, 0.95, 8.0, 4.1);
    portrait->FLineWidth = 1.5;

    const char* kAbilities[][2] = {{"Strength", "Str"},     {"Dexterity", "Dex"},
                                   {"Constitution", "Con"}, {"Intelligence", "Int"},
                                   {"Wisdom", "Wis"},       {"Charisma", "Cha"}};
    const char* kScores[] = {"15", "14", "13", "12", "10", "8"};
    Label(page, "Save", 2.65, 2.05, 7, true);
    // Six rows 0.75 apart, from y = 2.25 to 6.0. Each box is 0.65 tall, which leaves a 0.1 gap.
    for (int i = 0; i < 6; ++i) {
        double y = 2.25 + i * 0.75;
        std::string sKey = kAbilities[i][1];
        TCSObject* box = Rect(page, CS_BOX, sKey + "Box", 0.5, y, 2.5, y + 0.65);
        box->FLineWidth = 1.5;
        box->FisFilled = true;
        box->FFillColor = RGBColor(245, 240, 228);
        Label(page, kAbilities[i][0], 0.6, y + 0.04, 7, true);
        TCSObject* score = Edit(page, sKey, 0.6, y + 0.22, 1.3, y + 0.58, kScores[i]);
        score->FisNumeric = true;
        score->FTextAlign = CS_ALIGN_CENTER;
        score->FFontSize = 14;
        // The modifier: half the distance from 10, rounded down.
        Computed(page, sKey + "Mod", 1.5, y + 0.22, 2.35, y + 0.58,
                 "floor((" + sKey + " - 10) / 2)");
        TCSObject* save = Rect(page, CS_CHECKBOX, sKey + "Save", 2.7, y + 0.28, 2.9, y + 0.48);
        save->SetChecked(i == 1 || i == 2); // a fighter trained in Dexterity and Constitution
    }

    Label(page, "Armour class", 3.3, 4.3, 7, true);
    // Dex 14 gives DexMod 2, so AC shows 12.
    Computed(page, "AC", 3.3, 4.45, 4.1, 4.85, "10 + DexMod");
    Label(page, "Initiative", 4.4, 4.3, 7, true);
    Computed(page, "Initiative", 4.4, 4.45, 5.2, 4.85, "DexMod");
    Label(page, "Hit points", 5.5, 4.3, 7, true);
    // At Level 1 with Con 13 (ConMod 1): max(1, 10 + 1 + 0) = 11, which matches the starting value
    // of HP.
    Computed(page, "MaxHP", 5.5, 4.45, 6.3, 4.85,
             "max(1, 10 + ConMod + (Level - 1) * (6 + ConMod))");
    Label(page, "Current", 6.6, 4.3, 7, true);
    TCSObject* hp = Edit(page, "HP", 6.6, 4.45, 7.4, 4.85, "11");
    hp->FisNumeric = true;
    hp->FTextAlign = CS_ALIGN_CENTER;

    TCSObject* roll = Rect(page, CS_BUTTON, "RollInit", 3.3, 5.1, 5.2, 5.45);
    roll->FText = "Roll initiative";
    // The button's source is script code that calls rollInitiative from the sheet script set in
    // main.
    roll->SetFieldSource("js:rollInitiative()");
    Label(page, "Roll", 5.5, 5.0, 7, true);
    TCSObject* res = Edit(page, "InitRoll", 5.5, 5.1, 6.3, 5.45);
    res->FReadOnly = true;
    res->FTextAlign = CS_ALIGN_CENTER;

    // Script sources: "js:" code that reads other fields by name.
    Label(page, "Proficiency", 3.3, 6.35, 7, true);
    // At Level 1 this is 2 + floor(0/4) = 2. PassivePerception with Wis 10 (WisMod 0) and WisSave
    // unchecked gives 10.
    Computed(page, "ProfBonus", 3.3, 6.5, 4.1, 6.9, "js:2 + Math.floor((Level.Value - 1) / 4)");
    Label(page, "Passive perception", 4.4, 6.35, 7, true);
    Computed(page, "PassivePerception", 4.4, 6.5, 5.6, 6.9,
             "js:10 + WisMod.Value + (WisSave.Checked ? ProfBonus.Value : 0)");

    Label(page, "Proficient in heavy armour", 3.55, 5.75, 8);
    Rect(page, CS_CHECKBOX, "HeavyArmour", 3.3, 5.75, 3.45, 5.9);
    Label(page, "Inspiration", 3.55, 6.0, 8);
    Rect(page, CS_CHECKBOX, "Inspiration", 3.3, 6.0, 3.45, 6.15);

    Line(page, CS_ORTHLINE, 0.5, 10.5, 8.0, 10.5, 1);
    Line(page, CS_LINE, 0.5, 10.6, 8.0, 10.45, 0.5);
    Label(page, "Made with Folioforge", 0.5, 10.6, 6);
}

void EquipmentPage(TCharacterSheetPage& page, const std::string& sShield)
{
    page.Name = "Equipment";
    Label(page, "Weapons and Gear", 0.5, 0.45, 18, true);
    Line(page, CS_ORTHLINE, 0.5, 0.85, 8.0, 0.85, 2);
    Label(page, "Weapon", 0.5, 1.0, 7, true);
    Label(page, "Damage", 3.0, 1.0, 7, true);
    Label(page, "Type", 4.0, 1.0, 7, true);
    Label(page, "Properties", 5.2, 1.0, 7, true);
    // Four weapon rows; the empty fourth entry leaves one row blank for the user.
    const char* kCarried[] = {"Longsword", "Dagger", "Shortbow", ""};
    for (int i = 0; i < 4; ++i) {
        double y = 1.2 + i * 0.4;
        std::string n = "Weapon" + std::to_string(i + 1);
        TCSObject* w = Edit(page, n, 0.5, y, 2.9, y + 0.3, kCarried[i]);
        w->FList = "weapons"; // the store's keys make the pick list
        // The lambda captures n by reference, so it uses this row's name, e.g. lookup("weapons",
        // Weapon1, "Damage").
        auto look = [&](const char* sCol) {
            return std::string("lookup(\"weapons\", ") + n + ", \"" + sCol + "\")";
        };
        // The lookups yield text such as a damage die, so the numeric flag that Computed sets is
        // cleared.
        Computed(page, n + "Dmg", 3.0, y, 3.9, y + 0.3, look("Damage"))->FisNumeric = false;
        Computed(page, n + "Type", 4.0, y, 5.1, y + 0.3, look("Type"))->FisNumeric = false;
        TCSObject* props = Computed(page, n + "Props", 5.2, y, 8.0, y + 0.3, look("Properties"));
        props->FisNumeric = false;
        props->FTextAlign = CS_ALIGN_LEFT;
        props->FFontBold = false;
    }

    Label(page, "Notes", 0.5, 3.0, 7, true);
    TCSObject* notes =
        Edit(page, "Notes", 0.5, 3.15, 8.0, 6.0, "Owes the innkeeper of the Prancing Pony 3 gp.");
    // Multi-line with a thin frame, so the long note wraps inside the large box.
    notes->FSingleLine = false;
    notes->FLineWidth = 0.5;

    // Only when ShieldPng produced bytes; otherwise the page has no image object.
    if (!sShield.empty()) {
        TCSObject* emblem = Rect(page, CS_IMAGE, "Emblem", 6.5, 6.3, 7.5, 7.3);
        emblem->Image = std::make_unique<TMemoryStream>(sShield);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The positional arguments are optional; a missing WEAPONS falls back to the path of this
    // source file at build time.
    std::string sOut = argc > 1 ? argv[1] : "example-sheet.csd";
    std::string sCsv =
        argc > 2 ? argv[2]
                 : (std::filesystem::path(__FILE__).parent_path() / "weapons.csv").string();
    // Offscreen is forced only when no platform is chosen and neither an X11 nor a Wayland display
    // is set, so a desktop session keeps its own platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InstallQtImageCodec();
    InstallQtGraphicsDevice();

    auto bytes = ReadFileBytes(sCsv);
    if (!bytes) {
        std::fprintf(stderr, "make_example_sheet: cannot read \"%s\"\n", sCsv.c_str());
        return 1;
    }
    std::string sError;
    // The copy is named weapons.csv in the output's directory, whatever the input file was called,
    // because DataStoreFiles names it that way.
    std::string sCsvOut = JoinPath(ExtractFileDir(sOut), "weapons.csv");
    std::error_code ec;
    // Directory errors land in ec and are ignored here; a failure shows up when the CSV is written
    // next.
    if (!ExtractFileDir(sOut).empty())
        std::filesystem::create_directories(ExtractFileDir(sOut), ec);
    // When the output copy does not exist yet, equivalent reports an error into ec and returns
    // false, so the file is written. When it is the same file as the input, the write is skipped.
    if (!std::filesystem::equivalent(sCsv, sCsvOut, ec) &&
        !WriteFileAtomically(sCsvOut, *bytes, sError)) {
        std::fprintf(stderr, "make_example_sheet: %s\n", sError.c_str());
        return 1;
    }

    TCharacterSheet sh;
    sh.DesignMode = true;
    sh.Author = "The Folioforge team";
    sh.Description = "An adventurer's record: abilities with computed modifiers, pick lists, "
                     "and a weapons table looked up from a CSV data store.";
    sh.Revision = 1;
    // List entries are separated by CRLF, and each list ends with one.
    sh.SetList("Classes", "Bard\r\nCleric\r\nFighter\r\nRanger\r\nRogue\r\nWizard\r\n");
    sh.SetList("Alignments", "Lawful Good\r\nNeutral Good\r\nChaotic Good\r\nLawful Neutral\r\n"
                             "True Neutral\r\nChaotic Neutral\r\n");
    // The button rolls a d20 from the Dice unit; the on-load event clears the last roll and
    // the after-update event warns in the debug log when the current hit points pass the maximum.
    sh.Script = "function rollInitiative() {\r\n"
                "  InitRoll.Text = d20() + Initiative.Value;\r\n"
                "  DebugMsg('Initiative roll: ' + InitRoll.Text);\r\n"
                "}\r\n"
                "function sheetLoaded() {\r\n"
                "  InitRoll.Text = \"\";\r\n"
                "}\r\n"
                "function afterUpdate() {\r\n"
                "  if (HP.Value > MaxHP.Value)\r\n"
                "    DebugMsg('Hit points ' + HP.Text + ' are above the maximum of ' + MaxHP.Text);\r\n"
                "}\r\n";
    // The event values name functions defined in the script above.
    sh.EventOnLoad = "sheetLoaded";
    sh.EventOnPostUpdate = "afterUpdate";
    // Names the CSV relative to the sheet; saving builds the store that GetDataStore("weapons")
    // checks below.
    sh.DataStoreFiles = "weapons.csv";
    // The first page is indexed directly and the second is appended with NewPage, so the sheet
    // ends with two pages.
    CharacterPage(*sh.Pages[0]);
    EquipmentPage(*sh.NewPage(), ShieldPng());

    // Every page drawn once, as the designer measures labels on opening, so that the labels
    // carry the size of their text and opening and saving the example changes nothing.
    for (int i = 0; i < int(sh.Pages.size()); ++i)
        sh.GetPageBitmap(i);

    // Saved as the designer saves: the data store is built from the CSV file beside the sheet.
    sh.FileName = sOut;
    // FileName is set before saving so the save resolves weapons.csv beside sOut.
    if (!sh.SaveToFile(sOut, &sError)) {
        std::fprintf(stderr, "make_example_sheet: %s\n", sError.c_str());
        return 1;
    }
    const TCSDataStore* ds = sh.GetDataStore("weapons");
    // Even when the save succeeds, a missing store or an empty one counts as failure.
    if (!ds || ds->Rows == 0) {
        std::fprintf(stderr, "make_example_sheet: the weapons table did not load from \"%s\"\n",
                     sCsvOut.c_str());
        return 1;
    }
    // Counts come from the saved sheet; %zu matches the size_t sizes.
    std::printf("Wrote %s: %zu pages, %zu objects, weapons table of %d rows\n", sOut.c_str(),
                sh.Pages.size(), sh.AllObjects().size(), ds->Rows);
    return 0;
}
