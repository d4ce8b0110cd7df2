// The sheet's JSON form: what a sheet writes reads back into a sheet that saves to the same
// bytes (over random sheets), the values of a new sheet and object stand for every key left out,
// files are read beside the JSON, and every mistake is named by its place.
#include "model/ClassCharSheet.h"
#include "model/ObjectKinds.h"
#include "model/files/QtSheetJson.h"
#include "persistence/ClassCSDataStore.h"
#include "support/Text.h"
#include "support/json/Json.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>

namespace ff {
namespace {

// The bytes of the saved file are the measure of equality for the JSON tests. A failed save is
// recorded without stopping the test.
std::string Bytes(TCharacterSheet& sh)
{
    TMemoryStream ms;
    EXPECT_TRUE(sh.SaveToStream(ms));
    return ms.Bytes();
}

// Where two files first differ, for a readable failure; npos when they are equal.
std::size_t FirstDifference(const std::string& a, const std::string& b)
{
    // For example, "abc" and "abd" give 2, and "ab" and "abc" give 2, the length of the shorter
    // when one is a prefix of the other.
    if (a == b) return std::string::npos;
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n])
        ++n;
    return n;
}

// Reads the JSON text into a new sheet; empty sError on success.
bool Build(const std::string& sJson, TCharacterSheet& sh, std::string& sError,
           const std::string& sBaseDir = {})
{
    // JSON syntax is checked first and the sheet built second, and either stage can fill sError.
    // sBaseDir is where "File" keys are read from.
    TJsonValue j;
    if (!ReadJson(sJson, j, sError)) return false;
    return SheetFromJson(j, sBaseDir, sh, sError);
}

// The sheet through its JSON text (images embedded) and back, as bytes of the file.
std::string RoundTrip(TCharacterSheet& sh, bool bIndented)
{
    // Both the indented and the compact form must read back. The result is compared by the bytes
    // of the rebuilt sheet's file.
    const std::string sJson = WriteJson(SheetToJson(sh, true, 2), bIndented);
    TCharacterSheet back;
    std::string sError;
    EXPECT_TRUE(Build(sJson, back, sError)) << sError;
    return Bytes(back);
}

// A sheet with every kind of object and random values in every stored field: texts over the
// whole code page (control characters too), coordinates including -0, images of random bytes.
void FillRandomSheet(TCharacterSheet& sh, std::mt19937& rng)
{
    // pick(n) gives 0 to n-1 by taking the generator's value modulo n.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // Builds up to seven random bytes, reads them as the Windows-1252 code page and converts them
    // to UTF-8, so every byte value, control characters included, appears as valid JSON text.
    auto text = [&] {
        std::string s;
        for (int i = pick(8); i > 0; --i)
            s += static_cast<char>(pick(256));
        return Cp1252ToUtf8(s);
    };
    // The five cases are negative zero, eighths below 125, a random 32-bit value scaled by a power
    // of two with a random sign, 0 or 1e300 or 2e300, and subnormals (below 1e-300), all of which
    // must survive the JSON text exactly.
    auto number = [&]() -> double {
        switch (pick(5)) {
        case 0: return -0.0;
        case 1: return pick(1000) / 8.0;
        case 2: return std::ldexp(static_cast<double>(rng()), -pick(60)) * (pick(2) ? 1 : -1);
        case 3: return 1e300 * pick(3);
        default: return (rng() / 3.0) * 1e-310;
        }
    };
    sh.Author = text();
    sh.Description = text();
    sh.Revision = static_cast<std::int32_t>(rng());
    sh.Width = number();
    sh.GridVisible = pick(2);
    sh.GridSize = number();
    sh.MarginSizeUserEntered = number();
    sh.Script = text();
    sh.IncludedScript = text();
    sh.EventOnPostUpdate = text();
    sh.DataStoreFiles = text();
    for (int i = pick(3); i > 0; --i)
        sh.SetList(text() + std::to_string(i), text());
    // Clearing first means the sheet holds only the one to three random pages.
    sh.Pages.clear();
    for (int p = 1 + pick(3); p > 0; --p) {
        TCharacterSheetPage* page = sh.NewPage();
        page->Name = text();
        for (int k = pick(12); k > 0; --k) {
            // pick(9) covers type IDs 0 to 8, every kind an object can have.
            auto o = NewCSObject(pick(9));
            o->FFieldName = text();
            // Half of the sources are script sources. Random native sources mostly do not compile,
            // which the reader accepts with a warning.
            o->FFieldSource = pick(2) ? "js:" + text() : text();
            o->FisNumeric = pick(2);
            o->FLocked = pick(2);
            o->FListStyle = static_cast<std::int32_t>(rng());
            o->FLineWidth = number();
            o->FLineColor = rng();
            o->FFillColor = rng();
            o->FText = text();
            o->FFontName = text();
            o->FFontSize = number();
            o->FTextAlign = pick(3);
            o->FSingleLine = pick(2);
            o->FImageGrayscale = pick(2);
            o->FImageScalingMode = pick(3);
            // About one object in three gets an image of 0 to 299 random bytes.
            if (pick(3) == 0) {
                std::string img;
                for (int b = pick(300); b > 0; --b)
                    img += static_cast<char>(pick(256));
                o->Image = std::make_unique<TMemoryStream>(img);
            }
            for (int n = pick(6); n > 0; --n)
                o->Points.push_back({number(), number()});
            page->Objects.push_back(std::move(o));
        }
    }
    // Up to two data stores, each with 0 to 3 columns and rows. The cells are sized Rows × Cols,
    // so the table agrees with its counts.
    for (int i = pick(3); i > 0; --i) {
        auto ds = std::make_unique<TCSDataStore>();
        ds->Name = text();
        ds->DataStoreVersion = pick(5);
        ds->Cols = pick(4);
        ds->Rows = pick(4);
        for (int c = 0; c < ds->Cols; ++c)
            ds->ColNames.push_back(text());
        ds->cells.assign(static_cast<size_t>(ds->Rows), {});
        for (auto& row : ds->cells)
            for (int c = 0; c < ds->Cols; ++c)
                row.push_back(text());
        sh.DataStores.push_back(std::move(ds));
    }
}

TEST(QtSheetJson, RandomSheetsBuildToTheSameBytes)
{
    // A fixed seed makes a failing sheet reproducible by its index. Even indexes test the indented
    // text and odd ones the compact text.
    std::mt19937 rng(2026);
    for (int i = 0; i < 60; ++i) {
        TCharacterSheet sh;
        FillRandomSheet(sh, rng);
        const std::string sBytes = Bytes(sh);
        // ASSERT stops at the first sheet that differs and reports its index and size.
        ASSERT_EQ(FirstDifference(RoundTrip(sh, i % 2 == 0), sBytes), std::string::npos)
            << "sheet " << i << " of " << sBytes.size() << " bytes";
    }
}

// The first object is named by ClassName, and the second by FTypeID 7 with a single point. Every
// key left out must come out as in a newly made sheet and object.
TEST(QtSheetJson, KeysLeftOutTakeTheValuesOfANewSheetAndObject)
{
    TCharacterSheet sh;
    std::string sError;
    ASSERT_TRUE(Build(R"({"Pages": [{"Objects": [{"ClassName": "TCSEdit"},
                                                  {"FTypeID": 7, "Points": [[1, 2]]}]}]})",
                      sh, sError))
        << sError;
    TCharacterSheet fresh;
    fresh.NewPage()->Objects.push_back(NewCSObject(CS_EDIT));
    fresh.Pages[1]->Objects.push_back(NewCSObject(CS_IMAGESELECT));
    fresh.Pages[1]->Objects.back()->AddPoint(1, 2);
    // NewPage added the objects' page after the new sheet's own page. Erasing that first page
    // leaves the same single-page layout as the JSON.
    fresh.Pages.erase(fresh.Pages.begin());
    EXPECT_EQ(Bytes(sh), Bytes(fresh));
    EXPECT_EQ(sh.Pages[0]->Objects[0]->FFontName, "Verdana");
    EXPECT_EQ(sh.Pages[0]->Objects[1]->FText, CS_IMAGE_PROMPT);

    // An empty object gives exactly the file of a new sheet.
    TCharacterSheet empty, none;
    ASSERT_TRUE(Build("{}", empty, sError)) << sError;
    EXPECT_EQ(Bytes(empty), Bytes(none));
}

TEST(QtSheetJson, AuthorsFormsReadAsTheStoredOnes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string sDir = dir.path().toStdString();
    const std::string sPng = "\x89PNG\r\n\x1a\n-not-really";
    // The files are written into the base folder, so the JSON can name them by relative path.
    std::ofstream(sDir + "/seal.png", std::ios::binary) << sPng;
    std::ofstream(sDir + "/arms.csv", std::ios::binary)
        << "Name,Damage\r\nAxe,1d6\r\nBow,\"1d8, two-handed\"\r\n";
    TCharacterSheet sh;
    std::string sError;
    ASSERT_TRUE(Build(R"J({
        "Lists": [{"Name": "Classes", "Items": ["Bard", "Fighter"]}],
        "Script": ["function f() {", "}"],
        "Pages": [{"Objects": [{"ClassName": "TCSImage", "FLineColor": "#336699",
                                "Image": {"File": "seal.png"}},
                               {"ClassName": "TCSEdit", "FFieldName": "Dmg",
                                "FFieldSource": "lookup(\"arms\", \"Bow\", \"Damage\")"}]}],
        "DataStores": [{"File": "arms.csv"}, {"File": "arms.csv", "Name": "Copy"}]})J",
                      sh, sError, sDir))
        << sError;
    // Items and script lines are joined with CRLF, and each line, the last one too, is ended by
    // CRLF.
    EXPECT_EQ(sh.GetList("Classes"), "Bard\r\nFighter\r\n");
    EXPECT_EQ(sh.Script, "function f() {\r\n}\r\n");
    const TCSObject& img = *sh.Pages[0]->Objects[0];
    EXPECT_EQ(img.FLineColor, RGBColor(0x33, 0x66, 0x99));
    ASSERT_TRUE(img.Image);
    EXPECT_EQ(img.Image->Bytes(), sPng);
    ASSERT_EQ(sh.DataStores.size(), 2u);
    // A store read from a file is named after the file unless Name is given. The quoted CSV cell
    // keeps its comma, and the row key matches in any case ("bow").
    EXPECT_EQ(sh.DataStores[0]->Name, "arms");
    EXPECT_EQ(sh.DataStores[1]->Name, "Copy");
    EXPECT_EQ(sh.Lookup("arms", "bow", "Damage"), "1d8, two-handed");
    // The source was compiled as a file's would be.
    sh.UpdateFields();
    EXPECT_EQ(sh.GetField("Dmg")->FText, "1d8, two-handed");

    // The image's size and hash, as info prints them, are checked against the bytes.
    const TJsonValue info = ImageToJson(&sPng, false);
    TJsonValue withFile = info;
    withFile.Set("File", "seal.png");
    TJsonValue page = TJsonValue::Object();
    TJsonValue o = TJsonValue::Object();
    o.Set("ClassName", "TCSImage");
    o.Set("Image", withFile);
    page.Set("Objects", TJsonArray{o});
    TJsonValue j = TJsonValue::Object();
    j.Set("Pages", TJsonArray{page});
    TCharacterSheet checked;
    EXPECT_TRUE(SheetFromJson(j, sDir, checked, sError)) << sError;
    std::ofstream(sDir + "/seal.png", std::ios::binary) << "changed";
    TCharacterSheet stale;
    EXPECT_FALSE(SheetFromJson(j, sDir, stale, sError));
    EXPECT_EQ(sError, "Pages[0].Objects[0].Image.Bytes: the image has 7 bytes");
}

// The native source with an open parenthesis is kept as written and gives one warning with its
// place. The "js:" source is not checked, and "max(1, 2)" compiles, so there is exactly one
// warning.
TEST(QtSheetJson, ASourceThatDoesNotCompileIsKeptWithAWarning)
{
    TJsonValue j;
    std::string sError;
    ASSERT_TRUE(ReadJson(R"J({"Pages": [{"Objects": [{"ClassName": "TCSEdit", "FFieldSource": "(1 + 2"},
        {"ClassName": "TCSEdit", "FFieldSource": "js:(1 +"}, {"ClassName": "TCSEdit",
        "FFieldSource": "max(1, 2)"}]}]})J",
                         j, sError));
    TCharacterSheet sh;
    std::vector<std::string> warnings;
    ASSERT_TRUE(SheetFromJson(j, {}, sh, sError, &warnings)) << sError;
    EXPECT_EQ(sh.Pages[0]->Objects[0]->FFieldSource, "(1 + 2");
    // Script code is checked by the engine when it runs, not here.
    EXPECT_EQ(warnings,
              std::vector<std::string>{"Pages[0].Objects[0].FFieldSource: mismatched parenthesis"});
}

TEST(QtSheetJson, MistakesAreNamedByTheirPlace)
{
    struct Case
    {
        const char* json;
        const char* error;
    } cases[] = {
        {"[]", "the sheet is not a JSON object (line 1)"},
        {R"({"Widht": 8})", "Widht: unknown key; did you mean Width? (line 1)"},
        {R"({"Width": "8"})", "Width: not a number (line 1)"},
        {R"({"Revision": 1.5})", "Revision: not a whole number (line 1)"},
        {R"({"Revision": 3000000000})", "Revision: out of range (a 32-bit whole number) (line 1)"},
        {R"({"GridVisible": 1})", "GridVisible: not true or false (line 1)"},
        {R"({"Author": 7})", "Author: not a text or a list of lines (line 1)"},
        {R"({"Script": ["a", ["b"]]})", "Script[1]: not a text (line 1)"},
        {R"({"Author": "A \u2265 B"})",
         "Author: \"\u2265\" (U+2265) cannot be stored: sheet files hold Western European characters "
         "only (line 1)"},
        {R"({"FileVersion": 3})", "FileVersion: only versions 0 to 2 exist, and 2 is written (line 1)"},
        {R"({"Lists": {}})", "Lists: not a list (line 1)"},
        {R"({"Lists": [{"Name": "A", "Items": [1]}]})", "Lists[0].Items[0]: not a text (line 1)"},
        {R"({"Pages": []})", "Pages: a sheet has at least one page (line 1)"},
        {R"({"Pages": [{"Title": "x"}]})", "Pages[0].Title: unknown key (line 1)"},
        {"{\"Pages\": [{}, {\"Objects\": [\n{\"ClassName\": \"TCSBox\"},\n{\"FTypeID\": 3, "
         "\"FFontSize\": \"big\"}]}]}",
         "Pages[1].Objects[1].FFontSize: not a number (line 3)"},
        {R"({"Pages": [{"Objects": [{"FFontSize": 9}]}]})",
         "Pages[0].Objects[0]: the object's kind is missing: give ClassName or FTypeID (line 1)"},
        {R"({"Pages": [{"Objects": [{"FTypeID": 9}]}]})",
         "Pages[0].Objects[0].FTypeID: 9 is no object type (0 to 8) (line 1)"},
        {R"({"Pages": [{"Objects": [{"ClassName": "TCSCircle"}]}]})",
         "Pages[0].Objects[0].ClassName: \"TCSCircle\" is no object class (TCSOrthLine, TCSBox, "
         "TCSText, TCSEdit, TCSImage, TCSCheckBox, TCSLine, TCSImageSelect, TCSButton) (line 1)"},
        {R"({"Pages": [{"Objects": [{"ClassName": "TCSBox", "FTypeID": 3}]}]})",
         "Pages[0].Objects[0].ClassName: TCSBox does not match FTypeID 3 (line 1)"},
        {R"({"Pages": [{"Objects": [{"ClassName": "TCSBox", "FSelected": true}]}]})",
         "Pages[0].Objects[0].FSelected: designer or run-time state, not stored in sheet files "
         "(line 1)"},
        {R"({"Pages": [{"Objects": [{"ClassName": "TCSBox", "FLineColor": "red"}]}]})",
         "Pages[0].Objects[0].FLineColor: not a colour (a number from 0 to 4294967295, or "
         "\"#rrggbb\") (line 1)"},
        {R"({"Pages": [{"Objects": [{"ClassName": "TCSBox", "FFillColor": -1}]}]})",
         "Pages[0].Objects[0].FFillColor: not a colour (a number from 0 to 4294967295, or "
         "\"#rrggbb\") (line 1)"},
        {R"({"Pages": [{"Objects": [{"ClassName": "TCSLine", "Points": [[1, 2], [3]]}]}]})",
         "Pages[0].Objects[0].Points[1]: not a point [x, y] of two numbers (line 1)"},
        {R"({"Pages": [{"Objects": [{"ClassName": "TCSImage", "Image": "x.png"}]}]})",
         "Pages[0].Objects[0].Image: not an image ({\"Base64\": ...} or {\"File\": ...}) or null "
         "(line 1)"},
        {R"({"Pages": [{"Objects": [{"ClassName": "TCSImage", "Image": {"Bytes": 3}}]}]})",
         "Pages[0].Objects[0].Image: the image has no bytes: give \"Base64\" or \"File\" (line 1)"},
        {R"({"Pages": [{"Objects": [{"ClassName": "TCSImage", "Image": {"Base64": "!!"}}]}]})",
         "Pages[0].Objects[0].Image.Base64: not base64 (line 1)"},
        {R"({"Pages": [{"Objects": [{"ClassName": "TCSImage", "Image": {"Base64": "QUJD",
             "SHA256": "00"}}]}]})",
         "Pages[0].Objects[0].Image.SHA256: does not match the image's bytes (line 2)"},
        {R"({"Pages": [{"Objects": [{"ClassName": "TCSImage", "Image": {"File": "none.png"}}]}]})",
         "Pages[0].Objects[0].Image.File: cannot read \"none.png\" (No such file or directory) "
         "(line 1)"},
        {R"({"DataStores": [{"ColNames": ["a"], "cells": [["1", "2"]]}]})",
         "DataStores[0].cells[0]: 2 cells, but 1 column names (ColNames) (line 1)"},
        {R"({"DataStores": [{"ColNames": ["a"], "cells": [["1"]], "Rows": 2}]})",
         "DataStores[0].Rows: the table has 1 rows (cells) (line 1)"},
        {R"({"DataStores": [{"File": "none.csv"}]})",
         "DataStores[0].File: cannot read \"none.csv\" (line 1)"},
        {R"({"DataStores": [{"File": "a.csv", "cells": []}]})",
         "DataStores[0].cells: a store read from a CSV file takes its table from the file (line 1)"},
    };
    // Every case's "File" points to a file that does not exist, so file cases fail on reading.
    QTemporaryDir dir; // an empty folder: no file a case names exists
    for (const auto& c : cases) {
        TCharacterSheet sh;
        std::string sError;
        EXPECT_FALSE(Build(c.json, sh, sError, dir.path().toStdString())) << c.json;
        EXPECT_EQ(sError, c.error) << c.json;
    }
}

} // namespace
} // namespace ff
