#include "viewer/ViewerScriptLog.h"

#include "widgets/script/KELDScripterDebug.h"

namespace ff {

namespace {

// The headers the field update writes above an error, and how many of the lines below each one
// tell one error from another (its field, or the engine's message).
int ErrorKeyLines(const QString& s)
{
    if (s == QLatin1String("Scripting Error")) return 2;            // context, field
    if (s == QLatin1String("Native Expression Error")) return 2;    // context, field
    if (s.startsWith(QLatin1String("Native Expression Error: "))) return 1; // the error
    if (s == QLatin1String("JavaScript Runtime Error")) return 1;   // the engine's text
    return -1;
}

bool IsSeparator(const QString& s)
{
    return !s.isEmpty() && s.count(QLatin1Char('-')) == s.size();
}

} // namespace

TViewerScriptLog::TViewerScriptLog(QObject* parent) : QObject(parent) {}

TViewerScriptLog::~TViewerScriptLog()
{
    if (FInstalled && GetScriptLogSink() == this) SetScriptLogSink(nullptr);
}

void TViewerScriptLog::Install()
{
    SetScriptLogSink(this);
    FInstalled = true;
}

void TViewerScriptLog::Append(const QString& s)
{
    if (FLines.size() >= kMaxLines) FLines.pop_front();
    FLines.push_back(s);
    if (FWindow) FWindow->Add(s.toStdString());
}

void TViewerScriptLog::CommitPending()
{
    if (!FPendingKey.isEmpty()) CountError(FPendingKey);
    FPendingKey.clear();
    FPendingDetails = 0;
}

void TViewerScriptLog::CountError(const QString& sKey)
{
    const int n = ErrorCount();
    FErrors.insert(sKey);
    if (ErrorCount() != n) emit ErrorCountChanged(ErrorCount());
}

void TViewerScriptLog::AddLine(const std::string& sLine)
{
    const QString s = QString::fromStdString(sLine);
    Append(s);
    const int nKeyLines = ErrorKeyLines(s);
    if (nKeyLines >= 0) {
        CommitPending();
        FInErrorBlock = true;
        FPendingKey = s;
        FPendingDetails = nKeyLines;
        return;
    }
    // The engine's error text below "JavaScript Runtime Error" is not indented.
    const bool bDetail = FInErrorBlock && (s.startsWith(QLatin1Char(' ')) || FPendingDetails > 0);
    if (bDetail) {
        if (FPendingDetails > 0) {
            FPendingKey += QLatin1Char('\n') + s;
            if (--FPendingDetails == 0) CommitPending();
        }
        return;
    }
    CommitPending();
    FInErrorBlock = false;
    // Trace lines around the messages: separators, blank lines, a skipped field's notice.
    if (s.trimmed().isEmpty() || IsSeparator(s)) return;
    if (s.startsWith(QLatin1String("Skipping field: "))) {
        FInErrorBlock = true;
        return;
    }
    FLastMessage = s;
    emit MessageChanged(s);
}

void TViewerScriptLog::AddMessage(const QString& s, bool bError)
{
    CommitPending();
    FInErrorBlock = false;
    Append(s);
    FLastMessage = s;
    emit MessageChanged(s);
    if (bError) CountError(s);
}

void TViewerScriptLog::ResetErrors()
{
    CommitPending();
    FInErrorBlock = false;
    if (FErrors.isEmpty()) return;
    FErrors.clear();
    emit ErrorCountChanged(0);
}

TfrmKELDScripterDebug* TViewerScriptLog::ShowWindow(QWidget* pOwner)
{
    if (!FWindow) {
        FWindow = new TfrmKELDScripterDebug(pOwner);
        for (const QString& s : FLines)
            FWindow->Add(s.toStdString());
    }
    FWindow->show();
    FWindow->raise();
    FWindow->activateWindow();
    return FWindow;
}

} // namespace ff
