// Checking the sheet script in its editor while the author types: after a pause the script
// engine parses it (running nothing) and a syntax error shows as a note under its line; F8
// puts the caret on that line.
#pragma once

#include "model/sources/SourceCheck.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <vector>

namespace ff {

class TScriptEditor;

using TScriptCheckFn = std::function<std::vector<TSourceProblem>(const std::string& sScript)>;

class TLiveScriptCheck : public QObject
{
    Q_OBJECT
public:
    static constexpr int DelayMs = 500;

    TLiveScriptCheck(TScriptEditor& editor, TScriptCheckFn check, QObject* parent = nullptr);

    void CheckNow();
    bool IsPending() const { return FTimer.isActive(); }
    const std::vector<TSourceProblem>& Problems() const { return FProblems; }
    // The caret to the start of line nLine (from 1).
    void GoToLine(int nLine);

private:
    void Show();

    TScriptEditor& FEditor;
    TScriptCheckFn FCheck;
    QTimer FTimer;
    std::vector<TSourceProblem> FProblems;
    int FProblemStyle = -1;
};

} // namespace ff
