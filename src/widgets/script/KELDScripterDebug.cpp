/*
 * Implements the shared script debug window and connects it to the script log.
 * InstallScriptDebugWindow sets a sink local to this file, and the sink's AddLine creates the
 * single window on the first line, shows it when hidden, and appends the line. The window is held
 * in a QPointer, so it reads as null once deleted. It is deleted when the main window is destroyed
 * or, when there is no main window, when the application is about to quit. Add counts the lines it
 * appended and empties the view once the count passes kMaxLines.
 */
#include "widgets/script/KELDScripterDebug.h"

#include <QCoreApplication>
#include <QFont>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace ff {

TfrmKELDScripterDebug::TfrmKELDScripterDebug(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Scripting Debug Log"));
    // A helper window: closing the main window ends the program even while this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    mDebugOutput = new QPlainTextEdit(this);
    mDebugOutput->setObjectName(QStringLiteral("mDebugOutput"));
    mDebugOutput->setReadOnly(true);
    mDebugOutput->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mDebugOutput->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mDebugOutput->setFrameShape(QFrame::NoFrame);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace); // the nearest fixed font where Courier New is missing
    font.setPixelSize(13);
    mDebugOutput->setFont(font);
    QPalette pal = mDebugOutput->palette();
    pal.setColor(QPalette::Base, Qt::black);
    pal.setColor(QPalette::Text, Qt::white);
    mDebugOutput->setPalette(pal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mDebugOutput);
    resize(805, 238);
}

int TfrmKELDScripterDebug::LineCount() const
{
    return FLines;
}

void TfrmKELDScripterDebug::Add(const std::string& s)
{
    // The check comes before appending, so the view can go slightly past kMaxLines: at 5000
    // counted, one more line makes 5001, and the next Add clears first.
    if (FLines > kMaxLines) Clear();
    QString line = QString::fromStdString(s);
    // Carriage-return pairs and lone carriage returns become line feeds, so the count below
    // matches the lines the view shows.
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    line.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // An empty first line would vanish into the empty document; a blank keeps it.
    if (line.isEmpty() && mDebugOutput->document()->isEmpty()) line = QStringLiteral(" ");
    mDebugOutput->appendPlainText(line);
    // The memo's lines: an error text brings several.
    FLines += static_cast<int>(line.count(QLatin1Char('\n'))) + 1;
}

void TfrmKELDScripterDebug::Clear()
{
    mDebugOutput->clear();
    FLines = 0;
}

namespace {

QPointer<TfrmKELDScripterDebug> gWindow;

class TWindowSink : public TScriptLogSink
{
public:
    void AddLine(const std::string& s) override
    {
        // Created without a parent, so it is a top-level window. If it is ever deleted, the
        // QPointer clears itself and the next line creates a new window.
        if (!gWindow) gWindow = new TfrmKELDScripterDebug();
        if (!gWindow->isVisible()) gWindow->show();
        gWindow->Add(s);
    }
};

TWindowSink gSink;

void DestroyWindow()
{
    // The sink is unset only if it is still this one, so another installed sink is left alone.
    // Unsetting it first stops later log lines from creating a new window after this one is
    // deleted.
    if (GetScriptLogSink() == &gSink) SetScriptLogSink(nullptr);
    // When no window was ever created, data() is null and the delete does nothing.
    delete gWindow.data();
}

} // namespace

void InstallScriptDebugWindow(QWidget* pMainWindow)
{
    SetScriptLogSink(&gSink);
    // The lambdas capture nothing and have no context object, so each connection lasts as long as
    // its sender.
    if (pMainWindow)
        QObject::connect(pMainWindow, &QObject::destroyed, [] { DestroyWindow(); });
    else if (QCoreApplication::instance())
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         [] { DestroyWindow(); });
}

TfrmKELDScripterDebug* ScriptDebugWindow()
{
    return gWindow.data();
}

} // namespace ff
