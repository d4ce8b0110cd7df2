#include "designer/script/ScriptEditor.h"

#include <Qsci/qscilexerjavascript.h>
#include <QFont>
#include <QKeyEvent>

namespace ff {

namespace {
QFont Courier(int px)
{
    QFont f("Courier New");
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(px);
    return f;
}
} // namespace

TScriptEditor::TScriptEditor(QWidget* parent) : QsciScintilla(parent)
{
    FLexer = new QsciLexerJavaScript(this);
    const QFont f = Courier(13);
    FLexer->setDefaultFont(f);
    FLexer->setFont(f, -1); // every style
    setLexer(FLexer);
    setUtf8(true);
    setMarginType(0, QsciScintilla::NumberMargin);
    setMarginsFont(Courier(11));
    setMarginLineNumbers(0, true);
    setMarginWidth(1, 0);
    setAutoIndent(true);
    setTabWidth(4);
    setBraceMatching(QsciScintilla::SloppyBraceMatch);
    UpdateMarginWidth();
    connect(this, &QsciScintilla::textChanged, this, [this] {
        UpdateMarginWidth();
        if (!FSetting) emit UserEdited();
    });
}

void TScriptEditor::SetScript(const QString& s)
{
    FSetting = true;
    setText(s);
    FSetting = false;
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    setModified(false);
}

bool TScriptEditor::event(QEvent* e)
{
    if (e->type() == QEvent::ShortcutOverride && IsMenuShortcut) {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (IsMenuShortcut(QKeySequence(ke->keyCombination()))) {
            e->ignore();
            return false;
        }
    }
    return QsciScintilla::event(e);
}

void TScriptEditor::UpdateMarginWidth()
{
    // Room for the largest line number plus a little.
    setMarginWidth(0, QString("0%1").arg(lines()));
}

} // namespace ff
