// The in-place editor of an edit field: a line edit, a multi-line editor, or a list (choose-only
// for "Fixed" lists, with an empty entry that clears the field; choose-or-type for "Open"
// ones), in the field's font at the field's place. Typed or pasted characters that the
// character file cannot hold are refused at once.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <string>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace ff {

class TCharacterSheet;
class TCSObject;

class TFieldEditor : public QWidget
{
    Q_OBJECT
public:
    // Editor for o, a child of parent, covering rect; dPixelsPerInch maps the field's font.
    TFieldEditor(TCharacterSheet& sheet, TCSObject& o, double dPixelsPerInch, QWidget* parent);

    TCSObject& Object() const { return FObject; }
    QString Text() const;
    void SetText(const QString& s);
    // The widget that takes the keys (line edit, text editor or list).
    QWidget* Input() const;
    // A new scale of the page (a zoom): the font follows; text, cursor and undo stay.
    void SetPixelsPerInch(double dPixelsPerInch);
    // The height of one text line in the field's font, in screen pixels.
    int LineHeight() const;
    QComboBox* List() const { return FList; }
    QLineEdit* Line() const { return FLine; }
    QPlainTextEdit* Memo() const { return FMemo; }

    // Why the text cannot become the field's value, or empty: a numeric field takes whole
    // numbers, a fixed list its entries. The field's own value is never refused: the player
    // did not type it.
    static QString Refusal(const TCharacterSheet& sheet, const TCSObject& o, const QString& sText);
    // The value the text gives the field (a number without the blanks around it).
    static std::string Value(const TCSObject& o, const QString& sText);

signals:
    // Enter (Ctrl+Enter in a multi-line field) or a choice from a fixed list.
    void CommitRequested();
    void CancelRequested();
    // Tab or Shift+Tab: commit and move on.
    void TabRequested(bool bForward);
    // A typed or pasted character was refused; sWhy says which and why.
    void Refused(const QString& sWhy);
    // The text in the editor changed.
    void TextEdited();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TCSObject& FObject;
    QLineEdit* FLine = nullptr;
    QPlainTextEdit* FMemo = nullptr;
    QComboBox* FList = nullptr;
    double FPixelsPerInch = 0;
};

} // namespace ff
