#include "viewer/FieldEditor.h"

#include "model/ClassCharSheet.h"
#include "model/FieldInput.h"
#include "rendering/device/QtGraphicsDevice.h"
#include "rendering/objects/ObjectRendering.h"
#include "support/Numbers.h"
#include "support/Text.h"
#include "widgets/text/StorableInput.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>
#include <cmath>

namespace ff {

namespace {

const QColor kEditingColor(0xff, 0xfb, 0xe6);

// The font the page draws the field's text in at its scale, so the editor's text lies on it.
QFont FieldFont(const TCSObject& o, double dPixelsPerInch, const QWidget* w)
{
    TDevFont f;
    f.Family = TQtGraphicsDevice::ResolvedFamily(o.FFontName);
    f.PixelSize = std::max(1.0f, render::FontPixels(o, dPixelsPerInch));
    f.Bold = o.FFontBold;
    f.Italic = o.FFontItalic;
    QFont font = TQtGraphicsDevice::MakeFont(f, w);
    font.setUnderline(o.FFontUnderline);
    return font;
}

Qt::Alignment FieldAlignment(const TCSObject& o)
{
    switch (o.FTextAlign) {
    case CS_ALIGN_CENTER:
        return Qt::AlignHCenter;
    case CS_ALIGN_RIGHT:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

} // namespace

TFieldEditor::TFieldEditor(TCharacterSheet& sheet, TCSObject& o, double dPixelsPerInch,
                           QWidget* parent)
    : QWidget(parent), FObject(o)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const QFont font = FieldFont(o, dPixelsPerInch, this);
    const QString sText = QString::fromStdString(o.FText);
    QWidget* input = nullptr;
    if (!o.FList.empty()) {
        FList = new QComboBox(this);
        FList->setEditable(o.FListStyle == CS_LISTSTYLE_OPEN);
        // A fixed list cannot be typed into, so its first entry is the empty value.
        if (!FList->isEditable()) FList->addItem(QString());
        for (const std::string& s : SplitLines(sheet.GetList(o.FList)))
            if (!s.empty()) FList->addItem(QString::fromStdString(s));
        // A value that is not (or no longer) in the list stays until another is chosen.
        int n = FList->findText(sText);
        if (n < 0 && !sText.isEmpty()) {
            FList->insertItem(0, sText);
            n = 0;
        }
        FList->setCurrentIndex(n);
        if (FList->isEditable()) {
            FList->setEditText(sText);
            auto* v = new TStorableValidator(FList->lineEdit());
            connect(v, &TStorableValidator::Refused, this, &TFieldEditor::Refused);
            FList->setValidator(v);
        }
        // Choosing from a fixed list is the whole edit.
        if (!FList->isEditable())
            connect(FList, qOverload<int>(&QComboBox::activated), this,
                    [this](int) { emit CommitRequested(); });
        input = FList;
    } else if (o.FSingleLine) {
        FLine = new QLineEdit(sText, this);
        // Text from the top-left corner, as the page draws it: the line edit keeps 2 pixels
        // beside and 1 above its text, which the margins take back.
        FLine->setAlignment(FieldAlignment(o) | Qt::AlignTop);
        FLine->setFrame(false);
        FLine->setTextMargins(-2, -1, -2, 0);
        FLine->selectAll();
        auto* v = new TStorableValidator(FLine);
        connect(v, &TStorableValidator::Refused, this, &TFieldEditor::Refused);
        FLine->setValidator(v);
        input = FLine;
    } else {
        auto* memo = new TStorableTextEdit(this);
        connect(memo, &TStorableTextEdit::Refused, this, &TFieldEditor::Refused);
        FMemo = memo;
        FMemo->setPlainText(QString::fromStdString(o.FText).replace("\r\n", "\n"));
        FMemo->setFrameShape(QFrame::NoFrame);
        FMemo->setTabChangesFocus(true);
        // Lines from the top-left corner, wrapped at the box's width as the page wraps them;
        // no scroll bar takes a share of that width (the text still scrolls with the cursor
        // and the wheel).
        FMemo->document()->setDocumentMargin(0);
        FMemo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        FMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        FMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        input = FMemo;
    }
    if (FList) connect(FList, &QComboBox::currentTextChanged, this, &TFieldEditor::TextEdited);
    if (FLine) connect(FLine, &QLineEdit::textEdited, this, &TFieldEditor::TextEdited);
    if (FMemo) connect(FMemo, &QPlainTextEdit::textChanged, this, &TFieldEditor::TextEdited);
    input->setFont(font);
    FPixelsPerInch = dPixelsPerInch;
    input->installEventFilter(this);
    if (FList && FList->lineEdit()) FList->lineEdit()->installEventFilter(this);
    layout->addWidget(input);
    setFocusProxy(input);
    // Light yellow marks the field being typed into. A list gets it through its palette: a
    // style sheet on a combo box also paints the highlighted row of its pop-up, under the
    // white text of the highlight.
    if (FList) {
        QPalette pal = FList->palette();
        pal.setColor(QPalette::Base, kEditingColor);
        pal.setColor(QPalette::Button, kEditingColor);
        FList->setPalette(pal);
    } else {
        input->setStyleSheet(QString("%1 { background: %2; }")
                                 .arg(FLine ? "QLineEdit" : "QPlainTextEdit", kEditingColor.name()));
    }
}

QWidget* TFieldEditor::Input() const
{
    if (FList) return FList;
    if (FLine) return FLine;
    return FMemo;
}

void TFieldEditor::SetPixelsPerInch(double dPixelsPerInch)
{
    if (dPixelsPerInch == FPixelsPerInch) return;
    FPixelsPerInch = dPixelsPerInch;
    Input()->setFont(FieldFont(FObject, dPixelsPerInch, this));
}

int TFieldEditor::LineHeight() const
{
    return int(std::ceil(QFontMetricsF(Input()->font()).height()));
}

QString TFieldEditor::Text() const
{
    if (FList) return FList->currentText();
    if (FLine) return FLine->text();
    // Multi-line values are stored with CR LF line ends, as the sheet files have them.
    return FMemo->toPlainText().replace("\n", "\r\n");
}

void TFieldEditor::SetText(const QString& s)
{
    if (FList) {
        int n = FList->findText(s);
        if (n >= 0) FList->setCurrentIndex(n);
        if (FList->isEditable()) FList->setEditText(s);
    } else if (FLine) {
        FLine->setText(s);
    } else {
        FMemo->setPlainText(QString(s).replace("\r\n", "\n"));
    }
}

QString TFieldEditor::Refusal(const TCharacterSheet& sheet, const TCSObject& o,
                              const QString& sText)
{
    const std::string s = sText.toStdString();
    if (s == o.FText) return {};
    // Characters the file cannot hold were refused as they were typed; those left came with
    // the value (from a script) and are asked about when saving.
    std::string sWhy = WholeNumberRefusal(o, s);
    if (sWhy.empty()) sWhy = FixedListRefusal(sheet, o, s);
    return QString::fromStdString(sWhy);
}

std::string TFieldEditor::Value(const TCSObject& o, const QString& sText)
{
    return FieldInputValue(o, sText.toStdString());
}

bool TFieldEditor::eventFilter(QObject* obj, QEvent* e)
{
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(obj, e);
    auto* k = static_cast<QKeyEvent*>(e);
    switch (k->key()) {
    case Qt::Key_Escape:
        emit CancelRequested();
        return true;
    case Qt::Key_Tab:
        emit TabRequested(!(k->modifiers() & Qt::ShiftModifier));
        return true;
    case Qt::Key_Backtab:
        emit TabRequested(false);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (FMemo && !(k->modifiers() & Qt::ControlModifier)) break;
        emit CommitRequested();
        return true;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        // A fixed list has no text to delete from: the key clears the field.
        if (!FList || FList->isEditable() || FList->view()->isVisible()) break;
        FList->setCurrentIndex(0);
        emit CommitRequested();
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(obj, e);
}

} // namespace ff
