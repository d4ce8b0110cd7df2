/*
 * Runs the viewer program. The command line is parsed before any Qt application exists, so help,
 * version and usage errors go to the console and exit without a window. Otherwise it names the
 * application, takes the decimal separator from the system locale, installs the image, drawing and
 * script back ends, and sends messages to message boxes. It then shows the main window, opens the
 * file named on the command line and runs the event loop until the window closes.
 */
#include "viewer/ViewerApplication.h"

#include "rendering/bitmaps/QtImageCodec.h"
#include "rendering/device/QtGraphicsDevice.h"
#include "scripting/worker/QtScriptWorker.h"
#include "support/MessageSink.h"
#include "support/Numbers.h"
#include "viewer/ViewerMain.h"
#include "widgets/modal/ModalHook.h"

#include <QApplication>
#include <QLocale>
#include <cstdio>

namespace ff {

namespace {

const char* const kUsage =
    "Usage: Quillbox2 [/t] [FILE.csd | FILE.chr]\n"
    "\n"
    "The Folioforge viewer: fills in character sheets, saves characters, prints them.\n"
    "A sheet definition (.csd) starts a new character; a character file (.chr) opens it.\n"
    "\n"
    "  /t          started by the designer's Test in Viewer (not added to the recent files)\n"
    "  --help      show this help and exit\n"
    "  --version   print the version and exit\n";

// Shows every message as an information box with no parent window; a message without a caption
// gets the application's name.
class TMessageBoxSink : public TMessageSink
{
public:
    void ShowMessage(const std::string& s) override { ShowCaptionedMessage("Quillbox", s); }
    void ShowCaptionedMessage(const std::string& sCaption, const std::string& s) override
    {
        ff::ShowMessageBox(nullptr, QMessageBox::Information, QString::fromStdString(sCaption),
                           QString::fromStdString(s));
    }
};

} // namespace

// Arguments are read in order and nothing stops early. A later error replaces an earlier one, and
// help or version still win, because RunViewer checks them before Error. Example: {"a.chr",
// "b.chr"} gives File "a.chr" and the one-file error. Only "--" marks an unknown option, so "-x"
// is taken as the file name.
TViewerArgs ParseViewerArgs(const QStringList& args)
{
    TViewerArgs r;
    for (const QString& a : args) {
        if (a.compare("/t", Qt::CaseInsensitive) == 0 || a == "-t") {
            r.bTest = true;
        } else if (a == "--help" || a == "-h") {
            r.bHelp = true;
        } else if (a == "--version") {
            r.bVersion = true;
        } else if (a.startsWith("--")) {
            r.Error = "unknown option '" + a.toStdString() + "' (see --help)";
        } else if (r.File.empty()) {
            r.File = a.toStdString();
        } else {
            r.Error = "only one file, please (see --help)";
        }
    }
    return r;
}

int RunViewer(int argc, char** argv)
{
    QStringList raw;
    // Starts at 1 to skip the program's own name; arguments are decoded in the local 8-bit
    // encoding.
    for (int i = 1; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    const TViewerArgs args = ParseViewerArgs(raw);
    if (args.bHelp) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args.bVersion) {
        std::printf("Quillbox2 %s\n", FF_VERSION);
        return 0;
    }
    if (!args.Error.empty()) {
        std::fprintf(stderr, "Quillbox2: %s\n", args.Error.c_str());
        // Exit code 2 marks a usage error, apart from 0 for help and version.
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName("KELD Software");
    QApplication::setApplicationName("Quillbox");
    QApplication::setApplicationDisplayName("Quillbox");
    QApplication::setApplicationVersion(FF_VERSION);
    // QChar::toLatin1 gives 0 for a separator outside Latin-1, which the next line turns into '.'.
    DecimalSeparator = QLocale::system().decimalPoint().at(0).toLatin1();
    if (DecimalSeparator == 0) DecimalSeparator = '.';
    CS_DPI = 96;
    InstallQtImageCodec();
    InstallQtGraphicsDevice();
    // Sheet scripts run in a worker process of their own for each character.
    InstallScriptWorker();
    TMessageBoxSink sink;
    SetMessageSink(&sink);

    TViewerEnvironment env;
    env.Folders = SystemFolders();
    int rc = 0;
    {
        TfrmViewerMain w(env);
        // Script lines are collected for the status bar and View > Scripting Debug Log.
        w.ScriptLog().Install();
        w.show();
        // Called after show(), so the file opens into a visible window.
        w.FormCreate(args.File, args.bTest);
        rc = app.exec();
    }
    SetMessageSink(nullptr);
    return rc;
}

} // namespace ff
