// folioforge-cli pdf: prints pages of a sheet definition (or of a character) into a PDF file
// through the same TCharacterSheet::Print the designer uses, on pages of the sheet's own size;
// with --form as a fillable PDF form.
#include "CliCommand.h"
#include "CmdInfoJson.h"

#include "model/ClassCharSheet.h"
#include "output/QtPdfExport.h"
#include "output/form/QtPdfFormExport.h"
#include "rendering/bitmaps/QtImageCodec.h"
#include "rendering/device/QtGraphicsDevice.h"
#include "support/Numbers.h"

#include <cctype>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

// Printed to standard output by --help, which then exits with 0.
const char* kUsage =
    "Usage: folioforge-cli pdf FILE.csd|FILE.chr -o OUT.pdf [--pages LIST] [--show-fields]\n"
    "                          [--form]\n"
    "\n"
    "Prints pages of a sheet definition, or of a character with its values, into a PDF file,\n"
    "one PDF page per sheet page, each page the sheet's width x height at true size without\n"
    "margins. Text stays text. A character's definition is taken from the character file.\n"
    "\n"
    "  --pages LIST   comma-separated page numbers counted from 1, e.g. 1,3 (default: all)\n"
    "  --show-fields  highlight the data fields, as printing with \"Highlight Fields\"\n"
    "  --form         a fillable PDF form: a form field over every fillable object, with the\n"
    "                 sheet's (or the character's) values; fields whose native source computes\n"
    "                 them compute in PDF readers that run form scripts. What only Folioforge\n"
    "                 computes (script sources) is named once on standard error.\n"
    "  -o OUT         the PDF file to write\n"
    "  --help         show this help\n"
    "\n"
    "On any failure a one-line message goes to standard error and the exit status is 1; bad\n"
    "options give status 2. An existing OUT is replaced only when the new file is complete.\n";

// Bad command lines exit with 2, while Failure below exits with 1 for errors found after the
// options parsed.
int Usage(const char* sWhy)
{
    std::fprintf(stderr, "folioforge-cli pdf: %s (see --help)\n", sWhy);
    return 2;
}

int Failure(const std::string& sWhy)
{
    std::fprintf(stderr, "folioforge-cli pdf: %s\n", sWhy.c_str());
    return 1;
}

// "1,3" -> {1, 3}; false for anything but positive numbers separated by single commas.
bool ParsePages(const std::string& s, std::set<int>& pages)
{
    // Splits at each comma. "1,3" reads "1", moves start past the comma, then reads "3" and finds
    // no more commas. An empty item, as in "1,,3" or "1,", fails. The digit check rejects signs
    // and spaces, and n < 1 rejects 0. Duplicates collapse in the set, so "2,2" gives {2}.
    std::string::size_type start = 0;
    while (true) {
        const std::string::size_type comma = s.find(',', start);
        const std::string item = s.substr(start, comma == std::string::npos ? std::string::npos
                                                                             : comma - start);
        std::int32_t n = 0;
        if (item.empty() || item.find_first_not_of("0123456789") != std::string::npos ||
            !ff::TryTextToInteger(item, n) || n < 1)
            return false;
        pages.insert(n);
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

int RunPdf(const ff::cli::CliArgs& args)
{
    std::string sFile, sOut;
    std::set<int> pages;
    bool bPagesGiven = false, bShowFields = false, bForm = false;
    // An option that takes a value consumes the next argument. A lone "-" is not taken for an
    // option, so it becomes the file name.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--pages" || a == "-o" || a == "--output") {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "folioforge-cli pdf: %s needs a value (see --help)\n",
                             a.c_str());
                return 2;
            }
            const std::string& v = args[++i];
            if (a == "--pages") {
                if (!ParsePages(v, pages))
                    return Usage("--pages wants page numbers from 1 separated by commas");
                bPagesGiven = true;
            } else {
                sOut = v;
            }
        } else if (a == "--show-fields") {
            bShowFields = true;
        } else if (a == "--form") {
            bForm = true;
        } else if (a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "folioforge-cli pdf: unknown option '%s' (see --help)\n",
                         a.c_str());
            return 2;
        } else if (sFile.empty()) {
            sFile = a;
        } else {
            return Usage("only one sheet file can be printed");
        }
    }
    if (sFile.empty()) return Usage("no sheet file given");
    if (sOut.empty()) return Usage("no output file given (-o OUT.pdf)");
    if (bForm && bShowFields) return Usage("--form and --show-fields cannot be combined");

    // The Qt application, image codec and drawing device are installed before the sheet is loaded.
    ff::cli::EnsureGuiApplication();
    ff::InstallQtImageCodec();
    ff::InstallQtGraphicsDevice();

    ff::cli::TQuietMessageSink quiet;
    ff::SetMessageSink(&quiet);
    ff::TCharacterSheet sheet;
    sheet.DesignMode = true; // loaded as the designer loads, so no sheet script runs
    std::string sError;
    // A file is loaded with its character values when its first bytes hold the character
    // signature; otherwise it is loaded as a sheet definition.
    const bool bLoaded = ff::cli::IsCharacterFile(sFile)
                             ? sheet.LoadDataFromFile(sFile, &sError, false)
                             : sheet.LoadFromFile(sFile, &sError);
    // The sink is removed before any message is printed, so loading itself writes nothing.
    ff::SetMessageSink(nullptr);
    if (!bLoaded) return Failure(sError.empty() ? "cannot load " + sFile : sError);

    const int nPages = static_cast<int>(sheet.Pages.size());
    if (nPages == 0) return Failure("the sheet has no pages");
    // The set is sorted, so its last element is the highest page asked for, and checking that one
    // covers all. For example, --pages 1,5 on a 3-page sheet gives "page 5 does not exist (the
    // sheet has 3)".
    if (bPagesGiven && *pages.rbegin() > nPages)
        return Failure("page " + std::to_string(*pages.rbegin()) +
                       " does not exist (the sheet has " + std::to_string(nPages) + ")");
    // Without --pages every page is ticked. With it, only the given pages are ticked, counted from
    // 0: {1,3} on 4 pages gives true, false, true, false.
    std::vector<bool> ticks(nPages, !bPagesGiven);
    for (int n : pages)
        ticks[n - 1] = true;
    // Design mode stays on only for loading; the export runs with it off.
    sheet.DesignMode = false;
    std::string sComputedOnly;
    // Only the form export fills sComputedOnly. That text is printed to standard error, and only
    // when the export succeeded.
    const bool bOk = bForm ? ff::ExportSheetFormPdf(sheet, sOut, ticks, &sComputedOnly, &sError)
                           : ff::ExportSheetPdf(sheet, sOut, ticks, bShowFields, &sError);
    if (!bOk) {
        // One line in the style of the other commands: no capital, no full stop.
        if (!sError.empty()) sError[0] = static_cast<char>(std::tolower(sError[0]));
        if (!sError.empty() && sError.back() == '.') sError.pop_back();
        return Failure(sError);
    }
    if (!sComputedOnly.empty()) std::fprintf(stderr, "folioforge-cli pdf: %s\n", sComputedOnly.c_str());
    return 0;
}

// Constructed during static initialisation with the command name, its summary line and RunPdf.
ff::cli::CliCommandRegistration reg("pdf", "print pages of a sheet or character into a PDF file",
                                    RunPdf);

} // namespace
