// The "Scripting Debug Log" window that the designer and the viewer share: the trace and error
// lines of the field update and the scripts' DebugMsg lines, in white on black.
#pragma once

#include "scripting/host/ScriptDebugLog.h"

#include <QWidget>

#include <string>

class QPlainTextEdit;

namespace ff {

class TfrmKELDScripterDebug : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmKELDScripterDebug(QWidget* parent = nullptr);

    // Appends s as a line; a log of more than 5000 lines is emptied first.
    void Add(const std::string& s);
    void Clear();
    int LineCount() const;

    QPlainTextEdit* mDebugOutput;

    static constexpr int kMaxLines = 5000;

private:
    int FLines = 0;
};

// Makes ScriptDebugLog write into the one debug window, created on first use and shown when
// hidden. The window lives until the main window is destroyed (or the application quits when
// there is none); closing it only hides it.
void InstallScriptDebugWindow(QWidget* pMainWindow);
// The window, or null before the first line.
TfrmKELDScripterDebug* ScriptDebugWindow();

} // namespace ff
