// folioforge-cli: headless commands over the Folioforge core.
#include "CliCommand.h"

#include "scripting/QtEngineLogging.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace ff::cli {

std::vector<CliCommand>& CliCommands()
{
    static std::vector<CliCommand> commands;
    return commands;
}

namespace {
int gArgc = 1;
char gArg0[] = "folioforge-cli";
char* gArgv[] = {gArg0, nullptr};
std::unique_ptr<QGuiApplication> gApp;
// Removed when the command ends (after the application).
std::unique_ptr<QTemporaryDir> gRuntimeDir;
QtMessageHandler gQtHandler = nullptr;

// Qt's own debug, info and warning lines (a damaged image's "libpng error", for example) would
// add to a command's one-line message, which already says what failed. Critical and fatal
// messages still go through.
void DropQtChatter(QtMsgType type, const QMessageLogContext& context, const QString& s)
{
    if (type == QtCriticalMsg || type == QtFatalMsg) gQtHandler(type, context, s);
}
} // namespace

void EnsureGuiApplication()
{
    if (QGuiApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Starting a platform makes Qt look into the user's runtime folder, and without
    // XDG_RUNTIME_DIR (root, containers, CI) it warns on standard error, which would turn a
    // command's one-line message into two. Nothing of ours lives there: an empty private
    // folder (mode 0700, as Qt wants it) stands in.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        gRuntimeDir =
            std::make_unique<QTemporaryDir>(QDir::tempPath() + "/folioforge-cli-runtime-XXXXXX");
        if (gRuntimeDir->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(gRuntimeDir->path()));
    }
    gApp = std::make_unique<QGuiApplication>(gArgc, gArgv);
}

bool ParseSeed(const std::string& s, std::uint32_t& n)
{
    if (s.empty() || s.size() > 10) return false;
    std::uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    if (v > 0xFFFFFFFFull) return false;
    n = static_cast<std::uint32_t>(v);
    return true;
}

} // namespace ff::cli

namespace {

void PrintUsage(FILE* out)
{
    std::fprintf(out, "Usage: folioforge-cli COMMAND [OPTIONS] ...\n\nCommands:\n");
    auto commands = ff::cli::CliCommands();
    std::sort(commands.begin(), commands.end(),
              [](const auto& a, const auto& b) { return a.Name < b.Name; });
    for (const auto& c : commands)
        std::fprintf(out, "  %-14s %s\n", c.Name.c_str(), c.Summary.c_str());
    std::fprintf(out, "\nRun 'folioforge-cli COMMAND --help' for the options of a command.\n"
                      "  --version      print the version\n");
}

} // namespace

int main(int argc, char** argv)
{
    ff::QuietEngineLogging();
    // A developer who asks Qt for its logging gets all of it.
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        ff::cli::gQtHandler = qInstallMessageHandler(ff::cli::DropQtChatter);
    if (argc < 2) {
        std::fprintf(stderr, "folioforge-cli: no command given (see --help)\n");
        return 2;
    }
    std::string sCommand = argv[1];
    if (sCommand == "--help" || sCommand == "-h" || sCommand == "help") {
        PrintUsage(stdout);
        return 0;
    }
    if (sCommand == "--version") {
        std::printf("folioforge-cli %s\n", FF_VERSION);
        return 0;
    }
    for (const auto& c : ff::cli::CliCommands()) {
        if (c.Name == sCommand) {
            const int rc = c.Run(ff::cli::CliArgs(argv + 2, argv + argc));
            // The application must end before the exit handlers take down Qt's own globals.
            ff::cli::gApp.reset();
            ff::cli::gRuntimeDir.reset();
            return rc;
        }
    }
    std::fprintf(stderr, "folioforge-cli: unknown command '%s' (see --help)\n", sCommand.c_str());
    return 2;
}
