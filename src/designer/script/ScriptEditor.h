// The sheet script editor: JavaScript colouring and line numbers in a gutter, in a fixed-width
// font (ScriptEditorFont) that Ctrl+plus, Ctrl+minus and Ctrl+0 zoom. Edits made by the user
// emit UserEdited; texts set by the program (open, new) do not.
#pragma once

#include <Qsci/qsciscintilla.h>

#include <functional>

class QsciLexerJavaScript;

namespace ff {

// "Courier New" when it is installed, else the system's fixed-width font, sized in points so
// that it reads the same at every screen resolution: 13 pixels at 96 per inch, or the
// system's fixed font size when that is larger.
QFont ScriptEditorFont();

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

    // The zoom in steps of one point (0: the font's own size).
    int Zoom() const;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

signals:
    void UserEdited();

private:
    void UpdateMarginWidth();
    QsciLexerJavaScript* FLexer = nullptr;
    bool FSetting = false;
};

} // namespace ff
