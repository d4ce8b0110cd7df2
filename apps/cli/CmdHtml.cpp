// folioforge-cli html: exports a sheet definition as one web page with its images beside it,
// the same export the designer offers under File > Export > HTML.
#include "CliCommand.h"

#include "model/ClassCharSheet.h"
#include "rendering/bitmaps/QtImageCodec.h"
#include "support/MessageSink.h"

#include <cstdio>
#include <string>

namespace {

const char* kUsage =
    "Usage: folioforge-cli html FILE.csd -o OUT.htm\n"
    "\n"
    "Writes the sheet as one web page: a tab per sheet page, the boxes, labels, edit fields\n"
    "and images placed as on paper. Images are written beside OUT as <n>.png, n being the\n"
    "object's number counted over all pages.\n"
    "\n"
    "  -o OUT   the page to write (replaced only once it is complete)\n"
    "  --help   show this help\n"
    "\n"
    "When the sheet cannot be read or the page cannot be written, a one-line message goes to\n"
    "standard error and the exit status is 1; bad options give status 2.\n";

// Adds the --help hint and returns 2.
int Usage(const char* sWhy)
{
    std::fprintf(stderr, "folioforge-cli html: %s (see --help)\n", sWhy);
    return 2;
}

int RunHtml(const ff::cli::CliArgs& args)
{
    std::string sFile, sOut;
    bool bOutGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "-o" || a == "--output") {
            if (i + 1 >= args.size()) return Usage("-o needs a value");
            // A second -o is refused instead of silently replacing the first.
            if (bOutGiven) return Usage("only one output file can be written");
            sOut = args[++i];
            bOutGiven = true;
        } else if (a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "folioforge-cli html: unknown option '%s' (see --help)\n",
                         a.c_str());
            return 2;
        } else if (sFile.empty()) {
            sFile = a;
        } else {
            return Usage("only one sheet file can be exported");
        }
    }
    if (sFile.empty()) return Usage("no sheet file given");
    // -o is required: unlike build, this command derives no default output name.
    if (sOut.empty()) return Usage("no output file given (-o OUT.htm)");

    // The codec's plug-ins (TIFF among them) want an application object.
    ff::cli::EnsureGuiApplication();
    ff::InstallQtImageCodec();

    // Messages the loader would show modally are dropped, and only sError is reported. The sink is
    // detached right after loading, so the export runs without it.
    ff::cli::TQuietMessageSink sink;
    ff::SetMessageSink(&sink);
    ff::TCharacterSheet sheet;
    // Loaded as the designer loads, so no sheet script runs: the page shows the stored texts.
    sheet.DesignMode = true;
    std::string sError;
    const bool bLoaded = sheet.LoadFromFile(sFile, &sError);
    ff::SetMessageSink(nullptr);
    if (!bLoaded) {
        // When the loader gives no reason, "cannot load FILE" is printed instead. The temporary
        // string lives until the end of the full expression, so its c_str stays valid during
        // fprintf.
        std::fprintf(stderr, "folioforge-cli html: %s\n",
                     sError.empty() ? ("cannot load " + sFile).c_str() : sError.c_str());
        return 1;
    }
    // Export errors come back through sError and give status 1.
    if (!sheet.SaveAsHTML(sOut, &sError)) {
        std::fprintf(stderr, "folioforge-cli html: %s\n", sError.c_str());
        return 1;
    }
    return 0;
}

ff::cli::CliCommandRegistration reg("html", "export a sheet definition as a web page", RunHtml);

} // namespace
