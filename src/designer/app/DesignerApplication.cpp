/*
 * Runs the designer program. RunDesigner answers --help and --version by itself, then sets up the
 * Qt application, decimal separator, image codec, graphics device, script worker and a message
 * sink, builds the main window and runs the event loop. TDesignerApplication's notify catches
 * exceptions that escape event handlers and passes their text to OnException, which RunDesigner
 * points at the window's AppException. The sink is taken down again before it goes out of scope.
 */
#include "designer/app/DesignerApplication.h"

#include "designer/app/CSDesignMain.h"
#include "rendering/bitmaps/QtImageCodec.h"
#include "rendering/device/QtGraphicsDevice.h"
#include "scripting/QtEngineLogging.h"
#include "scripting/worker/QtScriptWorker.h"
#include "support/MessageSink.h"
#include "support/Numbers.h"
#include "support/Version.h"
#include "widgets/modal/ModalHook.h"

#include <QLocale>
#include <cstdio>
#include <cstring>
#include <exception>

namespace ff {

TDesignerApplication::TDesignerApplication(int& argc, char** argv) : QApplication(argc, argv) {}

// After an exception, false is returned as if the event had not been handled, and the loop keeps
// running; without OnException the error is dropped silently.
bool TDesignerApplication::notify(QObject* receiver, QEvent* e)
{
    try {
        return QApplication::notify(receiver, e);
    } catch (const std::exception& ex) {
        if (OnException) OnException(QString::fromUtf8(ex.what()));
    } catch (...) {
        if (OnException) OnException("Unexpected error");
    }
    return false;
}

namespace {

// Messages from the model go to an information box with no parent window.
class TMessageBoxSink : public TMessageSink
{
public:
    void ShowMessage(const std::string& s) override
    {
        ff::ShowMessageBox(nullptr, QMessageBox::Information, "KELD Folioforge",
                           QString::fromStdString(s));
    }
};

const char* const kUsage =
    "Usage: folioforge [/q] [FILE.csd]\n"
    "\n"
    "KELD Folioforge, the designer of printable, fillable character sheets.\n"
    "Opens FILE.csd when given, else starts with an empty sheet.\n"
    "\n"
    "  /q          accepted and ignored (any letter case)\n"
    "  --help      show this help and exit\n"
    "  --version   print the version and exit\n";

} // namespace

// Every argument is checked and the first match wins, so "folioforge x.csd --version" prints the
// version; "-h" works like "--help".
int RunDesigner(int argc, char** argv)
{
    // Answered before any display is needed.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("folioforge %s\n", VersionText().c_str());
            return 0;
        }
    }
    TDesignerApplication app(argc, argv);
    TDesignerApplication::setOrganizationName("KELD Software");
    TDesignerApplication::setApplicationName("Folioforge");
    TDesignerApplication::setApplicationVersion(kProductVersion);
    // toLatin1 gives 0 for a character outside Latin-1, and '.' is used then.
    DecimalSeparator = QLocale::system().decimalPoint().at(0).toLatin1();
    if (DecimalSeparator == 0) DecimalSeparator = '.';
    InstallQtImageCodec();
    InstallQtGraphicsDevice();
    QuietEngineLogging();
    // Sheet scripts (Preview Values) run in a worker process of their own.
    InstallScriptWorker();
    // The sink lives on this stack frame, so it is unregistered below before the function returns.
    TMessageBoxSink sink;
    SetMessageSink(&sink);

    TDesignerEnvironment env;
    env.Folders = SystemFolders();
    TfrmCSDesignMain w(env);
    app.OnException = [&w](const QString& s) { w.AppException(s); };
    QStringList args = TDesignerApplication::arguments();
    // Drops the program name, so FormCreate sees only the real arguments.
    args.removeFirst();
    // FormCreate has already shown why when it returns false (no sheet directory), so the exit
    // code 1 is all that is left to do.
    if (!w.FormCreate(args)) return 1;
    w.show();
    const int rc = app.exec();
    SetMessageSink(nullptr);
    return rc;
}

} // namespace ff
