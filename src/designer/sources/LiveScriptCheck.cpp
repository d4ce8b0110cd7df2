/*
 * Checks the script editor's text after a pause. Each textChanged restarts a single-shot timer,
 * and its timeout runs the check over the whole text and shows one boxed annotation per problem
 * that has a line.
 */
#include "designer/sources/LiveScriptCheck.h"

#include "designer/script/ScriptEditor.h"
#include "designer/sources/LiveSourceCheck.h"

#include <Qsci/qscistyle.h>
#include <QShortcut>

namespace ff {

TLiveScriptCheck::TLiveScriptCheck(TScriptEditor& editor, TScriptCheckFn check, QObject* parent)
    : QObject(parent), FEditor(editor), FCheck(std::move(check))
{
    FEditor.setAnnotationDisplay(QsciScintilla::AnnotationBoxed);
    FTimer.setSingleShot(true);
    FTimer.setInterval(DelayMs);
    connect(&FTimer, &QTimer::timeout, this, &TLiveScriptCheck::CheckNow);
    // Every change, typed or loaded: a loaded script is checked after the same pause.
    connect(&FEditor, &QsciScintilla::textChanged, &FTimer, qOverload<>(&QTimer::start));
    auto* go = new QShortcut(QKeySequence(Qt::Key_F8), &FEditor, nullptr, nullptr, Qt::WidgetShortcut);
    connect(go, &QShortcut::activated, this, [this] {
        // Problems without a line (Line ≤ 0) are skipped here as in Show; F8 does nothing when
        // none has one.
        for (const TSourceProblem& p : FProblems)
            if (p.Line > 0) return GoToLine(p.Line);
    });
}

void TLiveScriptCheck::CheckNow()
{
    FTimer.stop();
    FProblems = FCheck(FEditor.text().toStdString());
    Show();
}

void TLiveScriptCheck::Show()
{
    // Clearing first makes problems that are gone disappear.
    FEditor.clearAnnotations();
    const QColor base = FEditor.paper();
    for (const TSourceProblem& p : FProblems) {
        if (p.Line <= 0) continue;
        // A style of its own, made once the editor exists: the lexer's numbers stay untouched.
        const QsciStyle style(FProblemStyle, "Problem", ProblemInk(base, true),
                              ProblemTint(base, true), FEditor.font());
        // FProblemStyle starts at -1 and keeps the number the first QsciStyle got, so later
        // annotations reuse that style.
        FProblemStyle = style.style();
        // Problem lines count from 1, editor lines from 0.
        FEditor.annotate(p.Line - 1, QString::fromStdString(p.Message), style);
    }
}

void TLiveScriptCheck::GoToLine(int nLine)
{
    FEditor.setCursorPosition(std::max(0, nLine - 1), 0);
    FEditor.ensureLineVisible(std::max(0, nLine - 1));
    FEditor.setFocus(Qt::ShortcutFocusReason);
}

} // namespace ff
