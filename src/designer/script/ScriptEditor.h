// The sheet script editor: JavaScript colouring, "Courier New" 13 px, line numbers in a gutter
// ("Courier New" 11 px). Edits made by the user emit UserEdited; texts set by the program
// (open, new) do not.
#pragma once

#include <Qsci/qsciscintilla.h>

#include <functional>

class QsciLexerJavaScript;

namespace ff {

class TScriptEditor : public QsciScintilla
{
    Q_OBJECT
public:
    explicit TScriptEditor(QWidget* parent = nullptr);

    // Replaces the text without counting as a user edit; the editor's own undo starts afresh.
    void SetScript(const QString& s);

    // Keys for which this answers true are left to the window's menu shortcuts, which act on
    // the sheet even while the editor has the focus (Ctrl+C copies objects, Ctrl+Z undoes).
    std::function<bool(const QKeySequence&)> IsMenuShortcut;

protected:
    bool event(QEvent* e) override;

signals:
    void UserEdited();

private:
    void UpdateMarginWidth();
    QsciLexerJavaScript* FLexer = nullptr;
    bool FSetting = false;
};

} // namespace ff
