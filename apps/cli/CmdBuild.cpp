// folioforge-cli build: makes a sheet definition from its JSON form (what `info --embed-images`
// prints, or what an author or a script writes) through the same model and writer as the
// designer, so sheets can live in version control as text.
#include "CliCommand.h"

#include "model/ClassCharSheet.h"
#include "model/files/QtSheetJson.h"
#include "rendering/bitmaps/QtImageCodec.h"
#include "rendering/device/QtGraphicsDevice.h"
#include "support/imaging/Bitmap.h"
#include "support/Files.h"
#include "support/json/Json.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>

namespace {

// Printed whole to standard output by --help. The statuses it promises match the helpers below: 2
// from Usage for command-line mistakes and 1 from Fail for everything else.
const char* kUsage =
    "Usage: folioforge-cli build SHEET.json [-o OUT.csd] [--measure-labels]\n"
    "\n"
    "Reads a sheet in the JSON form that `folioforge-cli info --embed-images` prints and\n"
    "writes it as a sheet definition (.csd), by default beside SHEET.json with the extension\n"
    ".csd. Every key may be left out (a new sheet's or object's values stand); an unknown key\n"
    "is an error. An image is {\"Base64\": ...} or {\"File\": \"portrait.png\"}, a data store\n"
    "its cells or {\"File\": \"weapons.csv\"}; files are found relative to SHEET.json.\n"
    "SHEET.json may be - for standard input (files then relative to the current folder).\n"
    "The form is described in docs/sheet-json.md.\n"
    "\n"
    "  -o, --output OUT.csd  where to write the sheet\n"
    "  --measure-labels      give every label the size of its text as it is drawn, as the\n"
    "                        designer does when it opens a sheet (a label may then be given\n"
    "                        by its top-left corner alone)\n"
    "  --help                show this help\n"
    "\n"
    "A native field source that does not compile is written all the same, with a warning on\n"
    "standard error. An error goes to standard error as one line naming the place in the JSON\n"
    "(\"Pages[1].Objects[7].FFontSize: not a number (line 40)\") and the exit status is 1;\n"
    "the output file is then left as it was.\n";

// Reports a command-line mistake as one line with a pointer to --help and returns 2, which
// RunBuild passes straight back to the dispatcher.
int Usage(const std::string& sMessage)
{
    std::fprintf(stderr, "folioforge-cli build: %s (see --help)\n", sMessage.c_str());
    return 2;
}

// Reports a read, parse or write failure as one prefixed line on standard error and returns 1.
int Fail(const std::string& sMessage)
{
    std::fprintf(stderr, "folioforge-cli build: %s\n", sMessage.c_str());
    return 1;
}

// Draws every page once: drawing a label lays out its box from its text, so that opening the
// sheet in the designer, which does the same, changes nothing.
void MeasureLabels(ff::TCharacterSheet& sheet)
{
    // All three are set up before the first GetPageBitmap call below. EnsureGuiApplication may be
    // called again elsewhere without harm.
    ff::cli::EnsureGuiApplication();
    ff::InstallQtImageCodec();
    ff::InstallQtGraphicsDevice();
    // A label given by its top-left corner alone is padded to four points, each a copy of the
    // first, so drawing has a whole box to lay out; for example [[10,20]] becomes four copies of
    // [10,20]. Labels with no points are skipped because Points[0] would not exist, and a list
    // longer than four is cut to its first four.
    for (const auto& page : sheet.Pages)
        for (const auto& o : page->Objects)
            if (o->FTypeID == ff::CS_LABEL && !o->Points.empty())
                o->Points.resize(4, o->Points[0]);
    // Each bitmap is drawn and dropped; only the label boxes laid out while drawing are kept.
    for (int i = 0; i < static_cast<int>(sheet.Pages.size()); ++i)
        sheet.GetPageBitmap(i);
}

int RunBuild(const ff::cli::CliArgs& args)
{
    std::string sIn, sOut;
    bool bMeasure = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // --help returns at once, but only if no earlier argument has already been refused.
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "-o" || a == "--output") {
            // Without this check, -o as the last argument would read past the end. Otherwise i is
            // advanced so the file name is not taken as the input.
            if (i + 1 >= args.size()) return Usage(a + " wants a file name");
            sOut = args[++i];
        } else if (a == "--measure-labels") {
            bMeasure = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return Usage("unknown option '" + a + "'");
        } else if (sIn.empty()) {
            sIn = a;
        } else {
            return Usage("only one JSON file, please");
        }
    }
    if (sIn.empty()) return Usage("no JSON file given");
    const bool bStdin = sIn == "-";
    if (sOut.empty()) {
        if (bStdin) return Usage("reading standard input needs -o OUT.csd");
        // If the changed name equals the input name, '.csd' is appended so the output cannot
        // replace the JSON it was read from.
        sOut = ff::ChangeFileExt(sIn, ".csd");
        if (sOut == sIn) sOut += ".csd";
    }

    std::string sText;
    if (bStdin) {
        sText.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        // errno is cleared first so a stale value is not reported. If the read fails without
        // setting it, the message gives no reason.
        errno = 0;
        auto bytes = ff::ReadFileBytes(sIn);
        if (!bytes)
            return Fail("Cannot read \"" + sIn + "\"" +
                        (errno ? std::string(": ") + std::strerror(errno) : std::string()));
        sText = std::move(*bytes);
    }
    const std::string sWhere = bStdin ? std::string("standard input") : sIn;

    ff::TJsonValue json;
    std::string sError;
    if (!ff::ReadJson(sText, json, sError)) return Fail(sWhere + ": " + sError);
    ff::TCharacterSheet sheet;
    // Not the designer's mode: the stores and included scripts are written as the JSON gives
    // them, not gathered again from files.
    sheet.DesignMode = false;
    std::vector<std::string> warnings;
    // Files named in the JSON are resolved against the JSON file's folder; for standard input an
    // empty folder is passed.
    if (!ff::SheetFromJson(json, bStdin ? std::string() : ff::ExtractFileDir(sIn), sheet, sError,
                           &warnings))
        return Fail(sWhere + ": " + sError);
    // Warnings do not stop the build: each one is printed and the sheet is still written.
    for (const std::string& s : warnings)
        std::fprintf(stderr, "folioforge-cli build: %s: warning: %s\n", sWhere.c_str(), s.c_str());
    // Measuring comes after the JSON is applied and before saving, so the written file holds the
    // measured boxes.
    if (bMeasure) MeasureLabels(sheet);
    if (!sheet.SaveToFile(sOut, &sError)) return Fail(sError);
    return 0;
}

// A namespace-scope object whose constructor adds "build" to CliCommands() during static
// initialisation, before main runs.
ff::cli::CliCommandRegistration reg("build", "make a sheet definition (.csd) from its JSON form",
                                   RunBuild);

} // namespace
