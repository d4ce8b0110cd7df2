// The four property toolbars ("Font Settings", "Field Settings", "Line and Fill", "Field
// Attributes"). They show the first selected object's properties whenever the document's
// selection, current page or content changes; a changed control writes into every selected
// object of the current page as one undo step; and they give new objects their initial
// properties. A field box writes only into the object that was selected when the user started
// typing in it, and only what the user typed.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QButtonGroup;
class QComboBox;
class QFontComboBox;
class QLineEdit;
class QMainWindow;
class QToolBar;
class QToolButton;
class QPushButton;

namespace ff {

class TCharacterSheet;
class TCSObject;
class TDesignerDocument;
class TSheetEdit;
struct TDocumentChange;
class TColorSwatch;
class TLineThicknessCombo;
class TfrmFieldSource;

class TPropertyToolbars : public QObject
{
    Q_OBJECT
public:
    TPropertyToolbars(TDesignerDocument& doc, QWidget* owner);
    ~TPropertyToolbars() override;

    // Docks the four toolbars on the window's top area (the row of the existing ones and two
    // rows below); `beside`, when given, goes into the first row after "Line and Fill".
    void AddTo(QMainWindow& w, QToolBar* beside = nullptr);

    // Shows the first selected object; typing not yet written is dropped.
    void SetSelectedSpecs();
    void SetObjectSpecs(TCSObject* o);
    // Writes what the user typed into the field boxes (one step); nothing when nothing was.
    void UpdateFieldText();
    void SyncLists();
    // The font-size list's number, or nothing when its text is not one.
    bool SelectedFontSize(double& d) const;
    // The font for new objects: the box's, or the last one it showed when it is empty.
    QString FontName() const;
    // True when one of the three field boxes has the keyboard focus.
    QLineEdit* FocusedFieldBox() const;

    QToolBar* tbFont = nullptr;
    QToolBar* tbField = nullptr;
    QToolBar* tbLineFill = nullptr;
    QToolBar* tbAttributes = nullptr;

    QToolButton* sbBold = nullptr;
    QToolButton* sbUnderline = nullptr;
    QToolButton* sbItalic = nullptr;
    QToolButton* sbAlignLeft = nullptr;
    QToolButton* sbAlignCenter = nullptr;
    QToolButton* sbAlignRight = nullptr;
    QFontComboBox* cmbFontName = nullptr;
    QComboBox* cmbFontSize = nullptr;
    QLineEdit* edFieldText = nullptr;
    QLineEdit* edFieldName = nullptr;
    QLineEdit* edFieldSource = nullptr;
    QPushButton* bEditSource = nullptr;
    QComboBox* cmbLists = nullptr;
    QToolButton* sbClearFill = nullptr;
    TColorSwatch* shFillColor = nullptr;
    TColorSwatch* shLineColor = nullptr;
    TLineThicknessCombo* cmbLineThickness = nullptr;
    QToolButton* sbFieldNumeric = nullptr;
    QToolButton* sbFieldReadOnly = nullptr;
    QToolButton* sbFieldHidden = nullptr;
    QToolButton* sbSingleLine = nullptr;
    QToolButton* sbMultiLine = nullptr;
    QToolButton* sbPicklistOpen = nullptr;
    QToolButton* sbPicklistFixed = nullptr;

    TfrmFieldSource* FieldSourceDialog() const { return FFieldSource; }
    // Told once, when the "..." button first makes its dialog.
    std::function<void(TfrmFieldSource&)> OnSourceDialogMade;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildFont();
    void BuildField();
    void BuildLineFill();
    void BuildAttributes();
    // The common path of every control: configure the selected objects as one step.
    void Change(const QString& sStep, const std::function<void(TCharacterSheet&)>& configure);
    void FontSizeChosen(int index);
    void SwatchPressed(TColorSwatch* sw, int nAttrib);
    void EditSourceClick();
    void DocumentChanged(const TDocumentChange& c);
    void BoxEdited(int nBox);

    TDesignerDocument& FDoc;
    TCharacterSheet& FSheet;
    QWidget* FOwner;
    TfrmFieldSource* FFieldSource = nullptr; // created on first use
    bool FShowing = false;                   // inside SetSelectedSpecs
    // The object the field boxes write into: the one shown when the user began typing.
    TCSObject* FEditTarget = nullptr;
    bool FEdited[3] = {false, false, false}; // text, name, source typed since shown
    QString FLastFont;                       // the last font name shown or chosen
};

// "10 pt" for 10, "" when no row of the fixed list shows the size.
QString FontSizeRowText(double dSize);

} // namespace ff
