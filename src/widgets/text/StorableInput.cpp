/*
 * Stops typing, pasting, dropping and input-method text from adding characters the character file
 * cannot hold. TStorableValidator records the sorted unstorable characters its line edit already
 * holds and rejects an edit only when it adds more, reporting the first new one. TStorableTextEdit
 * checks each incoming text with UnstorableRefusal and swallows it when a reason comes back.
 */
#include "widgets/text/StorableInput.h"

#include "model/FieldInput.h"
#include "support/Text.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <algorithm>

namespace ff {

namespace {

// Repeats are kept and the list is sorted, because validate's set_difference needs sorted input
// and counts duplicates.
QList<uint> UnstorableChars(const QString& s)
{
    QList<uint> out;
    for (uint c : s.toUcs4())
        if (!IsStorableChar(c)) out.append(c);
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

QString UnstorableRefusal(const QString& s)
{
    return QString::fromStdString(UnstorableRefusal(s.toStdString()));
}

TStorableValidator::TStorableValidator(QLineEdit* edit) : QValidator(edit)
{
    // Seeding from the current text means characters already in the edit, such as those a script
    // set, are never refused.
    Accepted(edit->text());
    connect(edit, &QLineEdit::textChanged, this, &TStorableValidator::Accepted);
}

void TStorableValidator::Accepted(const QString& s)
{
    FHeld = UnstorableChars(s);
}

QValidator::State TStorableValidator::validate(QString& s, int&) const
{
    // Refused: a character the text did not hold before (counting repeats).
    const QList<uint> now = UnstorableChars(s);
    QList<uint> added;
    // With FHeld {c} and the new text holding c twice, added is {c}, so a second copy is refused.
    std::set_difference(now.begin(), now.end(), FHeld.begin(), FHeld.end(),
                        std::back_inserter(added));
    if (added.isEmpty()) return Acceptable;
    // The first new one as it stands in the text.
    for (uint c : s.toUcs4()) {
        if (added.contains(c)) {
            emit Refused(QString::fromStdString(
                UnstorableRefusal(CodePointsToUtf8(std::u32string(1, char32_t(c))))));
            break;
        }
    }
    return Invalid;
}

bool TStorableTextEdit::Refuse(const QString& s)
{
    const QString sWhy = UnstorableRefusal(s);
    if (sWhy.isEmpty()) return false;
    emit Refused(sWhy);
    return true;
}

void TStorableTextEdit::keyPressEvent(QKeyEvent* e)
{
    // Keys with Control go straight to the base class, so shortcuts reach it unchecked.
    if (!e->text().isEmpty() && !(e->modifiers() & Qt::ControlModifier) && Refuse(e->text())) {
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void TStorableTextEdit::inputMethodEvent(QInputMethodEvent* e)
{
    if (!Refuse(e->commitString())) {
        QPlainTextEdit::inputMethodEvent(e);
        return;
    }
    // The composition ends without adding its text.
    QInputMethodEvent none(QString(), {});
    // An event with no commit or preedit text clears the pending composition without inserting
    // anything.
    QPlainTextEdit::inputMethodEvent(&none);
}

void TStorableTextEdit::insertFromMimeData(const QMimeData* source)
{
    // Data without text goes to the base class unchecked.
    if (source && source->hasText() && Refuse(source->text())) return;
    QPlainTextEdit::insertFromMimeData(source);
}

} // namespace ff
