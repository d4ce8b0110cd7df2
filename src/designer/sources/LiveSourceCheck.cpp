/*
 * Checks a source typed in a one-line box or a multi-line memo. An edit restarts a pause timer, or
 * checks at once when the widget lacks focus; CheckNow runs the check and Show marks the problems.
 * A box gets a tinted background and a trailing icon, a memo gets wavy underlines and a linked
 * note, and both get a tooltip listing every problem. Positions refer to the checked text, from
 * which a memo's line breaks are removed; WidgetPosition maps them back to the widget. F8, the
 * icon or the link selects the first problem that has a position.
 */
#include "designer/sources/LiveSourceCheck.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QStyle>
#include <QTextBlock>

namespace ff {

namespace {

QColor Mix(const QColor& a, const QColor& b, double dB)
{
    // A linear blend: dB 0 gives a, 1 gives b. White mixed 0.25 with (220, 40, 40) comes to about
    // (246, 201, 201).
    return QColor::fromRgbF(static_cast<float>(a.redF() * (1 - dB) + b.redF() * dB),
                            static_cast<float>(a.greenF() * (1 - dB) + b.greenF() * dB),
                            static_cast<float>(a.blueF() * (1 - dB) + b.blueF() * dB));
}

// QColor lightness runs from 0 to 255, so 128 is the midpoint.
bool IsDark(const QColor& c) { return c.lightness() < 128; }

bool IsLineBreak(QChar c) { return c == '\n' || c == '\r' || c == QChar::ParagraphSeparator; }

} // namespace

QColor ProblemTint(const QColor& base, bool bError)
{
    const QColor hue = bError ? QColor(220, 40, 40) : QColor(230, 160, 0);
    // A light page takes a pale tint, a dark one a deeper shade, so the text keeps its contrast.
    return Mix(base, hue, IsDark(base) ? 0.4 : 0.25);
}

QColor ProblemInk(const QColor& base, bool bError)
{
    if (IsDark(base)) return bError ? QColor(255, 110, 110) : QColor(255, 190, 70);
    return bError ? QColor(200, 0, 0) : QColor(150, 90, 0);
}

QString DescribeProblem(const TSourceProblem& p, int nLine, int nColumn)
{
    const QString sMessage = QString::fromStdString(p.Message);
    // A script problem with a line names its own line and ignores the computed place.
    if (p.Kind == TSourceProblemKind::Script && p.Line > 0)
        return QString("Line %1: %2").arg(p.Line).arg(sMessage);
    // A problem without a position has no place to name.
    if (p.Utf16Start < 0) return sMessage;
    // A memo always gives a line from 1; a box passes 0, so only the column is named.
    if (nLine > 0) return QString("Line %1, column %2: %3").arg(nLine).arg(nColumn).arg(sMessage);
    return QString("Column %1: %2").arg(nColumn).arg(sMessage);
}

TLiveSourceCheck::TLiveSourceCheck(QLineEdit* box, TSourceCheckFn check, QObject* parent)
    : QObject(parent), FBox(box), FCheck(std::move(check))
{
    Init(box);
    FMark = box->addAction(QIcon(), QLineEdit::TrailingPosition);
    FMark->setObjectName("actGoToSourceProblem");
    FMark->setVisible(false);
    connect(FMark, &QAction::triggered, this, &TLiveSourceCheck::GoToProblem);
    connect(box, &QLineEdit::textChanged, this, &TLiveSourceCheck::TextChanged);
}

TLiveSourceCheck::TLiveSourceCheck(QPlainTextEdit* memo, QLabel* note, TSourceCheckFn check,
                                   QObject* parent)
    : QObject(parent), FMemo(memo), FNote(note), FCheck(std::move(check))
{
    Init(memo);
    if (FNote) {
        FNote->setVisible(false);
        FNote->setTextFormat(Qt::RichText);
        FNote->setWordWrap(true);
        // The link's target is ignored; any click goes to the first problem.
        connect(FNote, &QLabel::linkActivated, this, [this] { GoToProblem(); });
    }
    connect(memo, &QPlainTextEdit::textChanged, this, &TLiveSourceCheck::TextChanged);
}

void TLiveSourceCheck::Init(QWidget* w)
{
    FWidget = w;
    FPalette = w->palette();
    // Kept so that Show can restore them once the problems are gone.
    FToolTip = w->toolTip();
    FTimer.setSingleShot(true);
    FTimer.setInterval(DelayMs);
    connect(&FTimer, &QTimer::timeout, this, &TLiveSourceCheck::CheckNow);
    auto* go = new QShortcut(QKeySequence(Qt::Key_F8), w, nullptr, nullptr, Qt::WidgetShortcut);
    connect(go, &QShortcut::activated, this, &TLiveSourceCheck::GoToProblem);
}

void TLiveSourceCheck::TextChanged()
{
    // Typing waits for a pause; a text put there (another object shown) is checked at once, so
    // that the box never shows the last object's problems.
    if (FWidget->hasFocus())
        FTimer.start();
    else
        CheckNow();
}

void TLiveSourceCheck::Recheck() { FTimer.start(); }

void TLiveSourceCheck::CheckNow()
{
    FTimer.stop();
    const QString s = CheckedText();
    // An empty text is never passed to the check and has no problems.
    FProblems = s.isEmpty() ? std::vector<TSourceProblem>() : FCheck(s.toStdString());
    Show();
    emit Checked();
}

bool TLiveSourceCheck::HasError() const
{
    for (const TSourceProblem& p : FProblems)
        if (p.isError()) return true;
    return false;
}

QString TLiveSourceCheck::CheckedText() const
{
    if (FBox) return FBox->text();
    QString s = FMemo->toPlainText();
    // The memo's text is checked as one line.
    s.removeIf(IsLineBreak);
    return s;
}

int TLiveSourceCheck::WidgetPosition(int nChecked) const
{
    if (FBox) return nChecked;
    const QString s = FMemo->toPlainText();
    // k counts only non-break characters. For "ab\ncd" the checked text is "abcd", and checked
    // position 2 ('c') maps to widget position 3.
    int k = 0;
    for (int i = 0; i < s.size(); ++i) {
        if (IsLineBreak(s[i])) continue;
        if (k == nChecked) return i;
        ++k;
    }
    // A position at or past the end maps to the text's length.
    return static_cast<int>(s.size());
}

void TLiveSourceCheck::LineAndColumn(int nPos, int& nLine, int& nColumn) const
{
    if (FBox) {
        nLine = 0;
        nColumn = nPos + 1;
        return;
    }
    const QTextBlock b = FMemo->document()->findBlock(nPos);
    nLine = b.blockNumber() + 1;
    nColumn = nPos - b.position() + 1;
}

void TLiveSourceCheck::Show()
{
    if (FProblems.empty()) {
        FProblemText.clear();
        // When nothing is shown, an empty result leaves the palette and tooltip untouched.
        if (!FShowsProblems) return;
        FShowsProblems = false;
        FWidget->setPalette(FPalette);
        FWidget->setToolTip(FToolTip);
        if (FMark) FMark->setVisible(false);
        if (FMemo) FMemo->setExtraSelections({});
        if (FNote) FNote->setVisible(false);
        return;
    }
    FShowsProblems = true;
    const bool bError = HasError();
    const QColor base = FPalette.color(QPalette::Base);
    QStringList lines;
    QList<QTextEdit::ExtraSelection> marks;
    for (const TSourceProblem& p : FProblems) {
        int nLine = 0, nColumn = 0;
        if (p.Utf16Start >= 0) {
            const int nFrom = WidgetPosition(p.Utf16Start);
            LineAndColumn(nFrom, nLine, nColumn);
            if (FMemo) {
                // The last character is mapped and one added, so a line break inside the span is
                // covered. A span from 1 of length 2 in "ab\ncd" gives 1 and 4, which underlines
                // "b\nc".
                const int nTo = p.Utf16Length > 0 ? WidgetPosition(p.Utf16Start + p.Utf16Length - 1) + 1
                                                  : nFrom;
                QTextEdit::ExtraSelection mark;
                mark.cursor = QTextCursor(FMemo->document());
                mark.cursor.setPosition(nFrom);
                // A place of no width (the end of the source) still gets one character marked.
                mark.cursor.setPosition(std::max(nTo, nFrom + 1), QTextCursor::KeepAnchor);
                mark.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
                mark.format.setUnderlineColor(ProblemInk(base, p.isError()));
                marks.append(mark);
            }
        }
        lines << DescribeProblem(p, nLine, nColumn);
    }
    FProblemText = lines.join('\n');
    FWidget->setToolTip(FProblemText);
    if (FBox) {
        QPalette pal = FPalette;
        // The tint is the error colour when any problem is an error, else the warning colour.
        pal.setColor(QPalette::Base, ProblemTint(base, bError));
        FBox->setPalette(pal);
        FMark->setIcon(FBox->style()->standardIcon(bError ? QStyle::SP_MessageBoxCritical
                                                          : QStyle::SP_MessageBoxWarning));
        FMark->setToolTip(FProblemText + "\n(F8 or click: go to the problem)");
        FMark->setVisible(true);
    }
    if (FMemo) FMemo->setExtraSelections(marks);
    if (FNote) {
        const QColor ink = ProblemInk(FNote->palette().color(QPalette::Window), bError);
        // The note shows only the first problem, escaped because the label is rich text, plus a
        // count of the rest.
        QString sNote = lines.first().toHtmlEscaped();
        if (lines.size() > 1) sNote += QString(" (+%1 more)").arg(lines.size() - 1);
        FNote->setText(QString("<a href=\"#problem\" style=\"color:%1\">%2</a>")
                           .arg(ink.name(), sNote));
        FNote->setToolTip(FProblemText + "\n(F8 or click: go to the problem)");
        FNote->setVisible(true);
    }
}

bool TLiveSourceCheck::GoToProblem()
{
    for (const TSourceProblem& p : FProblems) {
        if (p.Utf16Start < 0) continue;
        if (FBox) {
            FBox->setFocus(Qt::ShortcutFocusReason);
            // The caret at the start, the problem's text selected.
            FBox->setCursorPosition(p.Utf16Start + p.Utf16Length);
            FBox->cursorBackward(true, p.Utf16Length);
        } else {
            const int nFrom = WidgetPosition(p.Utf16Start);
            const int nTo = p.Utf16Length > 0 ? WidgetPosition(p.Utf16Start + p.Utf16Length - 1) + 1
                                              : nFrom;
            QTextCursor c(FMemo->document());
            // The anchor goes at the end and the caret at the start, which matches the box's
            // selection.
            c.setPosition(nTo);
            c.setPosition(nFrom, QTextCursor::KeepAnchor);
            FMemo->setTextCursor(c);
            FMemo->setFocus(Qt::ShortcutFocusReason);
        }
        // Only the first problem with a position is visited; the result is false when none has
        // one.
        return true;
    }
    return false;
}

} // namespace ff
