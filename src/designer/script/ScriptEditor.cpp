#include "designer/script/ScriptEditor.h"

#include <Qsci/qscilexerjavascript.h>
#include <QFont>
#include <QFontDatabase>
#include <QKeyEvent>

#include <algorithm>
#include <optional>

namespace ff {

namespace {

// 13 pixels at 96 pixels per inch; the gutter's numbers are 11 of those pixels.
constexpr double kTextPoints = 13 * 72.0 / 96;
constexpr double kGutterRatio = 11.0 / 13;

// +1 for Ctrl+plus (also Ctrl+= and the keypad's plus), -1 for Ctrl+minus, 0 for Ctrl+0;
// nothing for other keys. Shift is allowed, since plus needs it on many keyboards.
std::optional<int> ZoomStep(const QKeyEvent* e)
{
    const Qt::KeyboardModifiers m = e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (m != Qt::ControlModifier) return std::nullopt;
    switch (e->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: return 1;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return -1;
    case Qt::Key_0: return 0;
    default: return std::nullopt;
    }
}

} // namespace

QFont ScriptEditorFont()
{
    const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    QFont f = QFontDatabase::families().contains("Courier New", Qt::CaseInsensitive)
                  ? QFont("Courier New")
                  : system;
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    // A size in points: the editor hands the font to Scintilla by its point size, so a font
    // sized in pixels would come out a few pixels high.
    f.setPointSizeF(std::max(kTextPoints, system.pointSizeF()));
    return f;
}

TScriptEditor::TScriptEditor(QWidget* parent) : QsciScintilla(parent)
{
    FLexer = new QsciLexerJavaScript(this);
    const QFont f = ScriptEditorFont();
    FLexer->setDefaultFont(f);
    FLexer->setFont(f, -1); // every style
    setLexer(FLexer);
    setUtf8(true);
    setMarginType(0, QsciScintilla::NumberMargin);
    QFont gutter = f;
    gutter.setPointSizeF(f.pointSizeF() * kGutterRatio);
    setMarginsFont(gutter);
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
    connect(this, &QsciScintillaBase::SCN_ZOOM, this, &TScriptEditor::UpdateMarginWidth);
}

void TScriptEditor::SetScript(const QString& s)
{
    FSetting = true;
    setText(s);
    FSetting = false;
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    setModified(false);
}

int TScriptEditor::Zoom() const
{
    return int(SendScintilla(SCI_GETZOOM));
}

bool TScriptEditor::event(QEvent* e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        auto* ke = static_cast<QKeyEvent*>(e);
        // The zoom keys are the editor's own, whatever the menus use them for.
        if (ZoomStep(ke)) {
            e->accept();
            return true;
        }
        if (IsMenuShortcut && IsMenuShortcut(QKeySequence(ke->keyCombination()))) {
            e->ignore();
            return false;
        }
    }
    return QsciScintilla::event(e);
}

void TScriptEditor::keyPressEvent(QKeyEvent* e)
{
    if (const auto step = ZoomStep(e)) {
        if (*step > 0)
            zoomIn();
        else if (*step < 0)
            zoomOut();
        else
            zoomTo(0);
        e->accept();
        return;
    }
    QsciScintilla::keyPressEvent(e);
}

void TScriptEditor::UpdateMarginWidth()
{
    // Room for the largest line number plus a little, at the current zoom.
    setMarginWidth(0, QString("0%1").arg(lines()));
}

} // namespace ff
