/*
 * Entry point of the script worker: a lone --help or --version argument is answered here on
 * standard output with exit status 0. Any other command line, whatever its arguments, goes
 * unchanged to RunScriptWorker, whose result becomes the exit status.
 */
#include "scripting/worker/QtScriptWorkerMain.h"
#include "support/Version.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    // Started by the programs with pipes, never by hand; these two answer whoever asks.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("Usage: folioforge-script-worker\n"
                    "Runs the scripts of one character sheet for folioforge, Quillbox2 and\n"
                    "folioforge-cli, which start it beside themselves and talk to it through its\n"
                    "standard input and output. It is not meant to be started by hand.\n\n"
                    "  --help     show this help\n"
                    "  --version  print the version\n");
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("folioforge-script-worker %s\n", ff::VersionText().c_str());
        return 0;
    }
    return ff::RunScriptWorker(argc, argv);
}
