// The viewer's script log: the lines of the field update and of the scripts are collected
// instead of opening a window over the sheet. The latest message a script wrote (DebugMsg, a
// dice button's "Initiative roll: 14") and the number of errors go to the status bar; View >
// Scripting Debug Log shows every line.
#pragma once

#include "scripting/host/ScriptDebugLog.h"
#include "widgets/script/KELDScripterDebug.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <deque>

class QWidget;

namespace ff {

class TViewerScriptLog : public QObject, public TScriptLogSink
{
    Q_OBJECT
public:
    explicit TViewerScriptLog(QObject* parent = nullptr);
    ~TViewerScriptLog() override;

    // Becomes the sink of ScriptDebugLog until destroyed.
    void Install();
    void AddLine(const std::string& s) override;

    const QString& LastMessage() const { return FLastMessage; }
    // Different errors since the character was loaded (an error repeated by every update
    // counts once).
    int ErrorCount() const { return static_cast<int>(FErrors.size()); }
    const std::deque<QString>& Lines() const { return FLines; }
    // A new character: the count starts again; the lines stay.
    void ResetErrors();

    // The debug window, filled with every line so far; later lines follow while it exists.
    TfrmKELDScripterDebug* ShowWindow(QWidget* pOwner);
    TfrmKELDScripterDebug* Window() const { return FWindow; }

    static constexpr size_t kMaxLines = 5000;

public slots:
    // A message that does not come from a script's own lines, such as an operation that was
    // stopped: it is logged and shown; bError counts it as an error.
    void AddMessage(const QString& s, bool bError = false);

signals:
    void MessageChanged(const QString& s);
    void ErrorCountChanged(int n);

private:
    void Append(const QString& s);
    void CountError(const QString& sKey);
    void CommitPending();

    std::deque<QString> FLines;
    QString FLastMessage;
    QSet<QString> FErrors;
    // The error block being read: its header and the detail lines that tell it apart.
    QString FPendingKey;
    int FPendingDetails = 0; // detail lines still to join the key
    bool FInErrorBlock = false;
    QPointer<TfrmKELDScripterDebug> FWindow;
    bool FInstalled = false;
};

} // namespace ff
