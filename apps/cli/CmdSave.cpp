// folioforge-cli save: loads a sheet definition and saves it again exactly as the designer's
// Save does, gathering the external script files and rebuilding the data stores from their
// CSV files (found relative to the input's folder). Files the sheet names outside its folder
// are skipped with a warning unless --allow-outside-files is given.
#include "CliCommand.h"

#include "model/ClassCharSheet.h"
#include "support/MessageSink.h"

#include <cstdio>

namespace {

// Printed to standard output by --help, which then exits with 0.
const char* kUsage =
    "Usage: folioforge-cli save [--allow-outside-files] IN.csd OUT.csd\n"
    "\n"
    "Loads IN in design mode and saves it as OUT, as the designer's Save does: the external\n"
    "script files and the CSV files of the data stores are read again (relative paths from\n"
    "IN's folder) and stored in OUT. OUT is replaced only when the whole file was written.\n"
    "A file IN names outside its own folder (an absolute path elsewhere, a path leaving the\n"
    "folder with .., a link leading out) is not read: a shared sheet must not carry away\n"
    "other files of this computer. One warning line names the skipped files.\n"
    "\n"
    "  --allow-outside-files  read the files IN names outside its folder too\n"
    "  --help                 show this help\n"
    "\n"
    "On any failure a one-line message goes to standard error and the exit status is 1.\n";

int RunSave(const ff::cli::CliArgs& args)
{
    std::vector<std::string> files;
    bool bAllowOutside = false;
    // Every argument that is not an option is collected, and exactly two are needed afterwards. A
    // lone "-" counts as a file name.
    for (const auto& a : args) {
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--allow-outside-files") {
            bAllowOutside = true;
            continue;
        }
        if (a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "folioforge-cli save: unknown option '%s' (see --help)\n",
                         a.c_str());
            return 2;
        }
        files.push_back(a);
    }
    if (files.size() != 2) {
        std::fprintf(stderr, "folioforge-cli save: %s (see --help)\n",
                     files.empty()       ? "no input and output file given"
                     : files.size() == 1 ? "no output file given"
                                         : "only one input and one output file, please");
        return 2;
    }

    ff::cli::TQuietMessageSink sink;
    ff::SetMessageSink(&sink);
    ff::TCharacterSheet sheet;
    // Loaded in design mode, as the designer's Save loads.
    sheet.DesignMode = true;
    std::string sError;
    bool bOk = sheet.LoadFromFile(files[0], &sError);
    if (bOk) {
        std::string sSkipped;
        // Each outside file is either allowed by its Name or left out. Each one left out has its
        // Path added to a comma-separated list, such as "a.csv, /x/b.js". The warning does not
        // stop the save.
        for (const auto& f : sheet.OutsideFiles()) {
            if (bAllowOutside)
                sheet.AllowedOutsideFiles.push_back(f.Name);
            else
                sSkipped += (sSkipped.empty() ? "" : ", ") + f.Path;
        }
        if (!sSkipped.empty())
            std::fprintf(stderr,
                         "folioforge-cli save: warning: skipped files outside the sheet's folder "
                         "(--allow-outside-files reads them): %s\n",
                         sSkipped.c_str());
        bOk = sheet.SaveToFile(files[1], &sError);
    }
    // The sink covers both loading and saving; it is removed before the single error line is
    // printed.
    ff::SetMessageSink(nullptr);
    if (!bOk) {
        std::fprintf(stderr, "folioforge-cli save: %s\n", sError.c_str());
        return 1;
    }
    return 0;
}

// Constructed during static initialisation with the command name, its summary line and RunSave.
ff::cli::CliCommandRegistration reg("save", "load a sheet definition and save it again", RunSave);

} // namespace
