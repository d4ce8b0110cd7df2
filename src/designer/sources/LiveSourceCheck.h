// Checking one source box while the author types: a pause in the typing (not every keystroke)
// runs the check, and its problems show in the box's tooltip and colour, with a mark in a
// one-line box and wavy underlines plus a clickable note in a memo. F8, the mark or the note
// put the caret on the first problem.
#pragma once

#include "model/sources/SourceCheck.h"

#include <QObject>
#include <QPalette>
#include <QString>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QColor;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace ff {

// The problems of a source as typed (UTF-8).
using TSourceCheckFn = std::function<std::vector<TSourceProblem>(const std::string& sSource)>;

// The colour that marks a problem on this background: red for errors, amber for names the
// sheet does not know, strong enough to see on a light or a dark theme's base colour.
QColor ProblemTint(const QColor& base, bool bError);
// The colour of a problem's underline and note text on this background.
QColor ProblemInk(const QColor& base, bool bError);

// "Column 6: mismatched parenthesis", "Line 2, column 3: ...", "Line 1: SyntaxError: ...".
// nLine is 0 for a one-line box.
QString DescribeProblem(const TSourceProblem& p, int nLine, int nColumn);

class TLiveSourceCheck : public QObject
{
    Q_OBJECT
public:
    // The pause after the last keystroke before checking.
    static constexpr int DelayMs = 300;

    TLiveSourceCheck(QLineEdit* box, TSourceCheckFn check, QObject* parent = nullptr);
    // A memo whose lines join without a separator (as the source dialog returns them); note
    // shows the first problem as a link to it (hidden while there is none).
    TLiveSourceCheck(QPlainTextEdit* memo, QLabel* note, TSourceCheckFn check,
                     QObject* parent = nullptr);

    // Checks the text now; a pending check is dropped.
    void CheckNow();
    // The sheet changed (a field renamed, added or removed): check again after the pause.
    void Recheck();
    bool IsPending() const { return FTimer.isActive(); }

    const std::vector<TSourceProblem>& Problems() const { return FProblems; }
    // The tooltip while there are problems, one line each.
    QString ProblemText() const { return FProblemText; }
    bool HasError() const;

    // Puts the caret on the first problem that has a place, its text selected; false when
    // there is none.
    bool GoToProblem();

signals:
    void Checked();

private:
    void Init(QWidget* w);
    void TextChanged();
    QString CheckedText() const;
    // Where a place in the checked text is in the widget's text.
    int WidgetPosition(int nChecked) const;
    void LineAndColumn(int nPos, int& nLine, int& nColumn) const;
    void Show();

    QLineEdit* FBox = nullptr;
    QPlainTextEdit* FMemo = nullptr;
    QLabel* FNote = nullptr;
    QWidget* FWidget = nullptr;
    QAction* FMark = nullptr; // the box's trailing mark, shown while there are problems
    TSourceCheckFn FCheck;
    QTimer FTimer;
    QPalette FPalette;     // the widget's own, restored when the problems are gone
    QString FToolTip;      // the widget's own tooltip
    std::vector<TSourceProblem> FProblems;
    QString FProblemText;
    bool FShowsProblems = false;
};

} // namespace ff
