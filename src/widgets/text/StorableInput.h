// Editors that refuse, as it is typed, pasted or dropped, a character the character file
// cannot hold, and say which one and why. Text they already hold (a value a script set) stays;
// the save asks about it.
#pragma once

#include <QPlainTextEdit>
#include <QValidator>

class QLineEdit;

namespace ff {

// The reason the text cannot be stored as typed, or empty.
QString UnstorableRefusal(const QString& s);

// For a line edit (or an editable combo box's): refuses an edit that adds a character the file
// cannot hold.
class TStorableValidator : public QValidator
{
    Q_OBJECT
public:
    // Follows the edit's text, so that characters it already holds are not refused again.
    explicit TStorableValidator(QLineEdit* edit);
    State validate(QString& s, int& pos) const override;

signals:
    void Refused(const QString& sWhy) const;

private:
    void Accepted(const QString& s);
    QList<uint> FHeld; // the unstorable characters of the text as it stands, sorted
};

// A multi-line editor with the same rule for typed keys, input-method text, paste and drop.
class TStorableTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;

signals:
    void Refused(const QString& sWhy);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    bool Refuse(const QString& s);
};

} // namespace ff
