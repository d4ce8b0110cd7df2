// folioforge-cli info: the stored contents of a sheet definition as JSON, under the field names
// of the document model, for other tools to read and for `build` to read back.
#include "CliCommand.h"
#include "CmdInfoJson.h"

#include "model/ClassCharSheet.h"
#include "model/files/QtSheetJson.h"
#include "persistence/AppStreamWriter.h"
#include "support/MessageSink.h"
#include "support/json/Json.h"

#include <cstdio>

namespace {

const char* kUsage =
    "Usage: folioforge-cli info [--compact] [--embed-images] FILE.csd|FILE.chr\n"
    "\n"
    "Loads a sheet definition as the designer does and prints it as JSON: the header, scripts\n"
    "and events, lists, data stores with their cells, and every page with every object's\n"
    "stored fields (ClassName, FTypeID, FFieldName, ..., Points as [[x, y], ...]; an image as\n"
    "its byte count and SHA-256). Keys are the document's field names.\n"
    "A character file (recognised by its signature) prints its header, page print flags,\n"
    "value records and the embedded definition in the same form.\n"
    "\n"
    "  --compact       one line instead of indented output\n"
    "  --embed-images  each image's bytes in base64 as well (\"Base64\"), so that\n"
    "                  `folioforge-cli build` makes the same sheet from the output\n"
    "  --help          show this help\n"
    "\n"
    "On a load failure a one-line message goes to standard error and the exit status is 1.\n";

// Parses the flags and hands character files to PrintCharacterInfo. Otherwise it loads the
// definition as the designer does and prints what SheetToJson builds from it.
int RunInfo(const ff::cli::CliArgs& args)
{
    bool bCompact = false, bEmbed = false;
    std::string sFile;
    // Flags may come before or after the file name; --help returns as soon as it is reached.
    for (const auto& a : args) {
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--compact") {
            bCompact = true;
        } else if (a == "--embed-images") {
            bEmbed = true;
        } else if (a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "folioforge-cli info: unknown option '%s' (see --help)\n",
                         a.c_str());
            return 2;
        } else if (sFile.empty()) {
            sFile = a;
        } else {
            std::fprintf(stderr, "folioforge-cli info: only one file, please (see --help)\n");
            return 2;
        }
    }
    if (sFile.empty()) {
        std::fprintf(stderr, "folioforge-cli info: no sheet file given (see --help)\n");
        return 2;
    }

    // A character file returns here with PrintCharacterInfo's status; the load below handles
    // definitions only.
    if (ff::cli::IsCharacterFile(sFile))
        return ff::cli::PrintCharacterInfo(sFile, bCompact, bEmbed);

    ff::cli::TQuietMessageSink sink;
    ff::SetMessageSink(&sink);
    ff::TCharacterSheet sheet;
    // Design mode, as in html, so no sheet script runs during loading and the JSON shows the
    // stored values.
    sheet.DesignMode = true;
    std::string sError;
    bool bOk = sheet.LoadFromFile(sFile, &sError);
    ff::SetMessageSink(nullptr);
    if (!bOk) {
        std::fprintf(stderr, "folioforge-cli info: %s\n", sError.c_str());
        return 1;
    }

    // The version stands in the file only; the loader has checked it.
    ff::TFileStream f(sFile, ff::TFileMode::Read);
    ff::TAppStreamWriter w(f);
    w.ReadFixedString(3);
    std::int32_t nVersion = w.ReadInteger();
    // If that reread failed, -1 is passed instead of a partly read number.
    return ff::cli::PrintJson(ff::SheetToJson(sheet, bEmbed, w.Failed() ? -1 : nVersion),
                              bCompact);
}

ff::cli::CliCommandRegistration reg("info", "print a sheet definition (.csd) or character (.chr) as JSON",
                                   RunInfo);

} // namespace

// Indented output is written as WriteJson returns it, while compact output gets a trailing
// newline. Returns 1 when flushing standard output fails, so a write error reaches the exit
// status.
int ff::cli::PrintJson(const ff::TJsonValue& j, bool bCompact)
{
    std::string out = ff::WriteJson(j, !bCompact);
    if (bCompact) out += '\n';
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
