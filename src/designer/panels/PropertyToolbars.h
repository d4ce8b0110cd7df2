// The four property toolbars ("Font Settings", "Field Settings", "Line and Fill", "Field
// Attributes"). They show the first selected object's properties, write a changed control into
// every selected object of the current page, and give new objects their initial properties.
#pragma once

#include "designer/panels/PanelCallbacks.h"

#include <QObject>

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
class TColorSwatch;
class TLineThicknessCombo;
class TfrmFieldSource;

class TPropertyToolbars : public QObject
{
    Q_OBJECT
public:
    TPropertyToolbars(TCharacterSheet& cs, TPanelCallbacks callbacks, QWidget* owner);
    ~TPropertyToolbars() override;

    // Docks the four toolbars on the window's top area (the row of the existing ones and two
    // rows below).
    void AddTo(QMainWindow& w);

    void SetSelectedSpecs();
    void SetObjectSpecs(TCSObject* o);
    void UpdateFieldText();
    void SyncLists();
    // The font-size list's number, or nothing when its text is not one.
    bool SelectedFontSize(double& d) const;
    QString FontName() const;
    // True when one of the three field boxes has the keyboard focus.
    QLineEdit* FocusedFieldBox() const;

    // Runs after SetSelectedSpecs empties the field boxes (the tree's selection sync).
    std::function<void()> OnSyncSelected;
    // Runs when the name box renamed an object, so the tree can show the new name.
    std::function<void(TCSObject*)> OnFieldRenamed;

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

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildFont();
    void BuildField();
    void BuildLineFill();
    void BuildAttributes();
    // Modify, configure, redraw: the common path of every control.
    template <class F> void Change(F configure, bool bRedraw = true);
    void FontSizeChosen(int index);
    void SwatchPressed(TColorSwatch* sw, int nAttrib);
    void EditSourceClick();

    TCharacterSheet& FSheet;
    TPanelCallbacks FCallbacks;
    QWidget* FOwner;
    TfrmFieldSource* FFieldSource = nullptr; // created on first use
    bool FShowing = false;                   // inside SetSelectedSpecs
};

// "10 pt" for 10, "" when no row of the fixed list shows the size.
QString FontSizeRowText(double dSize);

} // namespace ff
