/*
 * Builds the font, field, line-and-fill and attribute toolbars, whose controls both show the first
 * selected object's settings and change the selection. Most controls call Change, which wraps one
 * ConfigBool, ConfigInt, ConfigDouble or ConfigStr call in an FDoc.Edit over the selected objects.
 * Document changes call SetSelectedSpecs to reload the controls and SyncLists to refill the list
 * combo. The three field boxes work differently: typing records a target object and per-box flags,
 * and Return, leaving the box, or opening the source dialog writes them in one edit.
 * SetObjectSpecs copies the controls' current state onto an object.
 */
#include "designer/panels/PropertyToolbars.h"

#include "designer/dialogs/FieldSourceDialog.h"
#include "designer/document/DesignerDocument.h"
#include "designer/panels/ColorSwatch.h"
#include "designer/panels/LineThickness.h"
#include "model/ClassCharSheet.h"
#include "persistence/ClassCSDataStore.h"
#include "support/Numbers.h"
#include "support/Text.h"
#include "widgets/modal/ModalHook.h"
#include "widgets/modal/ModalInputs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <cmath>

namespace ff {

namespace {

// These are the rows of the size combo; FontSizeRowText only accepts a size whose text matches one
// of them exactly.
const char* const FontSizes[] = {"2 pt",  "4 pt",  "6 pt",  "7 pt",  "8 pt",  "9 pt",
                                 "10 pt", "11 pt", "12 pt", "13 pt", "14 pt", "16 pt",
                                 "18 pt", "20 pt", "22 pt", "24 pt", "28 pt", "32 pt",
                                 "36 pt", "40 pt", "48 pt", "56 pt", "64 pt", "72 pt"};

QString ToQ(const std::string& s) { return QString::fromStdString(s); }

// Small glyphs of our own, drawn once.
QIcon LetterIcon(const QString& s, bool bBold, bool bItalic, bool bUnderline)
{
    // Each icon is a 16×16 pixmap on a transparent background, the icon size NewBar sets on the
    // bars.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QFont f("Serif");
    f.setPixelSize(14);
    f.setBold(bBold);
    f.setItalic(bItalic);
    f.setUnderline(bUnderline);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(pm.rect(), Qt::AlignCenter, s);
    return QIcon(pm);
}

QIcon AlignIcon(int nAlign)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 1));
    // The unequal widths make four lines that look like ragged text.
    const int widths[] = {14, 9, 12, 7};
    for (int i = 0; i < 4; ++i) {
        const int w = widths[i];
        // For example, a centred line of width 9 starts at x = (16 − 9) / 2 = 3, and a
        // right-aligned one starts at 15 − 9 = 6 and ends at 14.
        const int x = nAlign == 0 ? 1 : nAlign == 1 ? (16 - w) / 2 : 15 - w;
        p.drawLine(x, 2 + i * 4, x + w - 1, 2 + i * 4);
    }
    return QIcon(pm);
}

QIcon LinesIcon(bool bMulti)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::white);
    // Multi-line draws a tall box with lines at y = 4, 7 and 10, and single-line draws a short box
    // with one line at y = 8.
    p.drawRect(1, bMulti ? 1 : 5, 13, bMulti ? 13 : 6);
    p.setPen(Qt::black);
    if (bMulti)
        for (int y = 4; y <= 12; y += 3)
            p.drawLine(3, y, 11, y);
    else
        p.drawLine(3, 8, 11, 8);
    return QIcon(pm);
}

QToolButton* Toggle(QToolBar* bar, const QString& sHint, const QString& sCaption, QIcon icon = {})
{
    auto* b = new QToolButton(bar);
    b->setCheckable(true);
    b->setToolTip(sHint);
    b->setStatusTip(sHint);
    // A toggle without an icon shows its caption as text.
    if (!icon.isNull()) {
        b->setIcon(icon);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else {
        b->setText(sCaption);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    b->setAutoRaise(true);
    bar->addWidget(b);
    return b;
}

QToolBar* NewBar(const QString& sTitle, QWidget* owner)
{
    auto* bar = new QToolBar(sTitle, owner);
    // The object name is set to the title because QMainWindow's saveState and restoreState
    // identify toolbars by object name.
    bar->setObjectName(sTitle);
    bar->setFloatable(true);
    bar->setMovable(true);
    bar->setIconSize({16, 16});
    return bar;
}

} // namespace

QString FontSizeRowText(double dSize)
{
    // For example, 10 becomes "10 pt" and matches a row, while 10.5 gives "10.5 pt", which matches
    // none, so the result is empty and findText in SetSelectedSpecs finds no row.
    const QString s = ToQ(NumberToText(dSize)) + " pt";
    for (const char* row : FontSizes)
        if (s == row) return s;
    return {};
}

TPropertyToolbars::TPropertyToolbars(TDesignerDocument& doc, QWidget* owner)
    : QObject(owner), FDoc(doc), FSheet(doc.Sheet()), FOwner(owner), FLastFont(CS_BASE_FONT)
{
    BuildFont();
    BuildField();
    BuildLineFill();
    BuildAttributes();
    connect(&FDoc, &TDesignerDocument::Changed, this, &TPropertyToolbars::DocumentChanged);
}

void TPropertyToolbars::DocumentChanged(const TDocumentChange& c)
{
    // Whatever changed what the toolbars show, they show it now: a box never keeps a value
    // that belongs to another object or to the state before an undo.
    if (c.Has(TDocumentChange::Selection | TDocumentChange::CurrentPage) ||
        c.ContentOf(FSheet.GetCurrentPage()))
        SetSelectedSpecs();
    // A change to the sheet's lists refills the list combo, which also clears its chosen row.
    if (c.Has(TDocumentChange::Lists)) SyncLists();
}

TPropertyToolbars::~TPropertyToolbars() = default;

void TPropertyToolbars::AddTo(QMainWindow& w, QToolBar* beside)
{
    // Spread over three rows, so that no control disappears into an overflow menu at the
    // window's usual width: line and fill beside the tools, then font and attributes, then
    // the long field boxes.
    w.addToolBar(Qt::TopToolBarArea, tbLineFill);
    if (beside) w.addToolBar(Qt::TopToolBarArea, beside);
    w.addToolBarBreak(Qt::TopToolBarArea);
    w.addToolBar(Qt::TopToolBarArea, tbFont);
    w.addToolBar(Qt::TopToolBarArea, tbAttributes);
    w.addToolBarBreak(Qt::TopToolBarArea);
    w.addToolBar(Qt::TopToolBarArea, tbField);
}

void TPropertyToolbars::BuildFont()
{
    tbFont = NewBar("Font Settings", FOwner);
    sbBold = Toggle(tbFont, "Font Bold", "B", LetterIcon("B", true, false, false));
    sbUnderline = Toggle(tbFont, "Font Underline", "U", LetterIcon("U", false, false, true));
    sbItalic = Toggle(tbFont, "Font Italic", "I", LetterIcon("I", false, true, false));
    tbFont->addSeparator();
    sbAlignLeft = Toggle(tbFont, "Left Align", {}, AlignIcon(0));
    sbAlignCenter = Toggle(tbFont, "Center Align", {}, AlignIcon(1));
    sbAlignRight = Toggle(tbFont, "Right Align", {}, AlignIcon(2));
    // Only one alignment can be checked at a time, and each button's id is the value written by
    // the alignment handler.
    auto* align = new QButtonGroup(this);
    align->setExclusive(true);
    align->addButton(sbAlignLeft, 0);
    align->addButton(sbAlignCenter, 1);
    align->addButton(sbAlignRight, 2);
    // These defaults hold until a selection sets the buttons, and SetObjectSpecs reads them as
    // they are.
    sbAlignLeft->setChecked(true);
    tbFont->addSeparator();
    tbFont->addWidget(new QLabel(" Font ", tbFont));
    cmbFontName = new QFontComboBox(tbFont);
    cmbFontName->setMaxVisibleItems(24);
    cmbFontName->setInsertPolicy(QComboBox::NoInsert);
    cmbFontName->setEditText(CS_BASE_FONT);
    cmbFontName->setMinimumWidth(120);
    cmbFontName->setMaximumWidth(170);
    tbFont->addWidget(cmbFontName);
    cmbFontSize = new QComboBox(tbFont);
    for (const char* row : FontSizes)
        cmbFontSize->addItem(row);
    cmbFontSize->setMaxVisibleItems(20);
    cmbFontSize->setCurrentIndex(6); // "10 pt"
    tbFont->addWidget(cmbFontSize);

    // clicked fires only on user clicks, not on setChecked, so SetSelectedSpecs can set the
    // buttons without starting any edit.
    connect(sbBold, &QToolButton::clicked, this,
            [this](bool b) { Change("Change bold", [&](auto& cs) { cs.ConfigBool(3, b); }); });
    connect(sbUnderline, &QToolButton::clicked, this, [this](bool b) {
        Change("Change underline", [&](auto& cs) { cs.ConfigBool(4, b); });
    });
    connect(sbItalic, &QToolButton::clicked, this,
            [this](bool b) { Change("Change italic", [&](auto& cs) { cs.ConfigBool(5, b); }); });
    // The id passed to the handler is the 0, 1 or 2 given in addButton, and it goes straight into
    // the config call.
    connect(align, &QButtonGroup::idClicked, this, [this](int id) {
        Change("Change alignment", [&](auto& cs) { cs.ConfigInt(6, id); });
    });
    connect(cmbFontName, &QComboBox::textActivated, this, [this](const QString& s) {
        // An object without a font name would draw in a fallback font everywhere.
        if (s.trimmed().isEmpty()) {
            cmbFontName->setEditText(FLastFont);
            return;
        }
        // The chosen text is written back into the box, and FLastFont keeps it for blank input and
        // for objects without a font.
        cmbFontName->setEditText(s);
        FLastFont = s;
        Change("Change font", [&](auto& cs) { cs.ConfigStr(1, s.toStdString()); });
    });
    // activated, unlike currentIndexChanged, does not fire when SetSelectedSpecs sets the row, so
    // showing a selection never changes its size.
    connect(cmbFontSize, &QComboBox::activated, this, &TPropertyToolbars::FontSizeChosen);
}

void TPropertyToolbars::BuildField()
{
    tbField = NewBar("Field Settings", FOwner);
    // Each field box is watched by eventFilter for focus loss and reports typing under its index:
    // 0 for text, 1 for name, 2 for source, matching the order of FEdited.
    auto box = [this](const QString& sLabel, int nWidth, int nBox) {
        tbField->addWidget(new QLabel(sLabel, tbField));
        auto* e = new QLineEdit(tbField);
        e->setFixedWidth(nWidth);
        e->installEventFilter(this);
        tbField->addWidget(e);
        connect(e, &QLineEdit::returnPressed, this, &TPropertyToolbars::UpdateFieldText);
        connect(e, &QLineEdit::textEdited, this, [this, nBox] { BoxEdited(nBox); });
        return e;
    };
    edFieldText = box(" Text: ", 140, 0);
    edFieldName = box(" Field Name: ", 120, 1);
    edFieldSource = box(" Source: ", 180, 2);
    bEditSource = new QPushButton("...", tbField);
    bEditSource->setFixedWidth(28);
    bEditSource->setToolTip("Edit Field Source");
    tbField->addWidget(bEditSource);
    tbField->addWidget(new QLabel(" List ", tbField));
    cmbLists = new QComboBox(tbField);
    cmbLists->setMinimumWidth(110);
    tbField->addWidget(cmbLists);

    connect(bEditSource, &QPushButton::clicked, this, &TPropertyToolbars::EditSourceClick);
    // textActivated fires only on a user's choice, so setting the row in SetSelectedSpecs writes
    // nothing.
    connect(cmbLists, &QComboBox::textActivated, this, [this](const QString& s) {
        Change("Change pick list", [&](auto& cs) { cs.ConfigStr(12, s.toStdString()); });
    });
}

void TPropertyToolbars::BuildLineFill()
{
    tbLineFill = NewBar("Line and Fill", FOwner);
    sbClearFill = Toggle(tbLineFill, "Toggle Clear Fill", "clear");
    // Clear fill is on by default, so SetObjectSpecs gives an unfilled object until a selection
    // sets the button.
    sbClearFill->setChecked(true);
    tbLineFill->addWidget(new QLabel(" Fill ", tbLineFill));
    shFillColor = new TColorSwatch(tbLineFill);
    shFillColor->setToolTip("Fill Color");
    tbLineFill->addWidget(shFillColor);
    tbLineFill->addWidget(new QLabel(" Line ", tbLineFill));
    shLineColor = new TColorSwatch(tbLineFill);
    shLineColor->setToolTip("Line Color");
    tbLineFill->addWidget(shLineColor);
    cmbLineThickness = new TLineThicknessCombo(tbLineFill);
    cmbLineThickness->setToolTip("Line Thickness");
    tbLineFill->addWidget(cmbLineThickness);

    connect(sbClearFill, &QToolButton::clicked, this,
            [this](bool b) { Change("Change fill", [&](auto& cs) { cs.ConfigBool(9, !b); }); });
    connect(shFillColor, &TColorSwatch::pressed, this, [this] { SwatchPressed(shFillColor, 8); });
    // The number given is both the config index that SwatchPressed writes and the choice between
    // the line and fill step names.
    connect(shLineColor, &TColorSwatch::pressed, this, [this] { SwatchPressed(shLineColor, 7); });
    connect(cmbLineThickness, &QComboBox::activated, this, [this](int row) {
        Change("Change line thickness",
               [&](auto& cs) { cs.ConfigInt(15, LineThicknessIndexToPtSize(row)); });
    });
}

void TPropertyToolbars::BuildAttributes()
{
    tbAttributes = NewBar("Field Attributes", FOwner);
    sbFieldNumeric = Toggle(tbAttributes, "Toggle Numeric Field", "num");
    sbFieldReadOnly = Toggle(tbAttributes, "Toggle Read-only", "read-only");
    sbFieldHidden = Toggle(tbAttributes, "Hide/show field in viewer", "hidden");
    tbAttributes->addSeparator();
    sbSingleLine = Toggle(tbAttributes, "Single Line Edit", {}, LinesIcon(false));
    sbMultiLine = Toggle(tbAttributes, "Multi-Line Edit", {}, LinesIcon(true));
    // QButtonGroup is exclusive by default, so exactly one of the two line modes, and likewise one
    // picklist style, stays checked.
    auto* lines = new QButtonGroup(this);
    lines->addButton(sbSingleLine);
    lines->addButton(sbMultiLine);
    sbSingleLine->setChecked(true);
    tbAttributes->addSeparator();
    tbAttributes->addWidget(new QLabel(" Picklist Style:", tbAttributes));
    sbPicklistOpen = Toggle(tbAttributes, "Open", "Open");
    sbPicklistFixed = Toggle(tbAttributes, "Fixed", "Fixed");
    auto* pick = new QButtonGroup(this);
    pick->addButton(sbPicklistOpen);
    pick->addButton(sbPicklistFixed);
    sbPicklistFixed->setChecked(true);

    connect(sbFieldNumeric, &QToolButton::clicked, this,
            [this](bool b) { Change("Change numeric", [&](auto& cs) { cs.ConfigBool(10, b); }); });
    connect(sbFieldReadOnly, &QToolButton::clicked, this, [this](bool b) {
        Change("Change read-only", [&](auto& cs) { cs.ConfigBool(13, b); });
    });
    connect(sbFieldHidden, &QToolButton::clicked, this,
            [this](bool b) { Change("Change hidden", [&](auto& cs) { cs.ConfigBool(14, !b); }); });
    // Both buttons share one handler that writes whether single-line is checked after the click,
    // so a click on either button writes the right mode.
    auto single = [this] {
        Change("Change line mode", [&](auto& cs) { cs.ConfigBool(16, sbSingleLine->isChecked()); });
    };
    connect(sbSingleLine, &QToolButton::clicked, this, single);
    connect(sbMultiLine, &QToolButton::clicked, this, single);
    // Open writes 1 and Fixed writes 0, read from the checked state after the click, so both
    // handlers agree.
    connect(sbPicklistOpen, &QToolButton::clicked, this, [this] {
        Change("Change picklist style",
               [&](auto& cs) { cs.ConfigInt(18, sbPicklistOpen->isChecked() ? 1 : 0); });
    });
    connect(sbPicklistFixed, &QToolButton::clicked, this, [this] {
        Change("Change picklist style",
               [&](auto& cs) { cs.ConfigInt(18, sbPicklistFixed->isChecked() ? 0 : 1); });
    });
}

void TPropertyToolbars::Change(const QString& sStep,
                               const std::function<void(TCharacterSheet&)>& configure)
{
    // configure runs on the sheet the edit hands out, so each control change is one FDoc.Edit
    // named sStep and scoped by esSelected.
    FDoc.Edit(sStep, esSelected, [&](TSheetEdit& e) { configure(e.Sheet()); });
}

bool TPropertyToolbars::SelectedFontSize(double& d) const
{
    QString s = cmbFontSize->currentText();
    // The unit is stripped, so "12 pt" is read as 12; text that does not parse leaves d unchanged
    // and returns false.
    s.replace(" pt", "");
    const std::string t = s.toStdString();
    return IsFloatText(t) && TryTextToNumber(t, d);
}

QString TPropertyToolbars::FontName() const
{
    const QString s = cmbFontName->currentText();
    // A blank box falls back to the last valid font, so SetObjectSpecs never writes an empty font
    // name.
    return s.trimmed().isEmpty() ? FLastFont : s;
}

void TPropertyToolbars::FontSizeChosen(int)
{
    double d = 0;
    if (!SelectedFontSize(d)) return; // not a number: nothing at all happens
    Change("Change font size", [&](auto& cs) { cs.ConfigDouble(2, d); });
}

void TPropertyToolbars::SwatchPressed(TColorSwatch* sw, int nAttrib)
{
    const auto c = ChooseColor(FOwner, ToQColor(sw->Color()));
    // If ChooseColor gives no colour, neither the swatch nor the selection changes.
    if (!c) return;
    sw->SetColor(FromQColor(*c));
    // The value is read back from the swatch after SetColor, so the edit writes the colour the
    // swatch now holds.
    const int n = static_cast<int>(sw->Color());
    Change(nAttrib == 7 ? "Change line colour" : "Change fill colour",
           [&](auto& cs) { cs.ConfigInt(nAttrib, n); });
}

void TPropertyToolbars::SetSelectedSpecs()
{
    // Disabling a focused box moves the focus on; that is no edit to write back, and the boxes
    // are half filled with the new object's values meanwhile.
    FShowing = true;
    // TDone clears FShowing on every return path, including the early return below when nothing is
    // selected.
    struct TDone
    {
        bool& b;
        ~TDone() { b = false; }
    } done{FShowing};
    // Any pending typing is dropped: the target and flags are reset and the boxes are emptied
    // before the new object's values go in.
    FEditTarget = nullptr;
    FEdited[0] = FEdited[1] = FEdited[2] = false;
    for (QLineEdit* e : {edFieldText, edFieldName, edFieldSource}) {
        e->clear();
        e->setModified(false);
    }
    TCSObject* o = FSheet.GetFirstSelected();
    // With nothing selected, the field boxes stay empty and every other control keeps its last
    // state.
    if (!o) return;

    // An object without a font (an image) leaves the box, and so new objects, with the last.
    if (!o->FFontName.empty()) {
        FLastFont = ToQ(o->FFontName);
        cmbFontName->setEditText(FLastFont);
    }
    const int row = cmbFontSize->findText(FontSizeRowText(o->FFontSize));
    // A size with no matching row leaves the combo on its previous row.
    if (row >= 0) cmbFontSize->setCurrentIndex(row);
    sbBold->setChecked(o->FFontBold);
    sbUnderline->setChecked(o->FFontUnderline);
    sbItalic->setChecked(o->FFontItalic);
    // An alignment other than these three leaves the group as it was.
    if (o->FTextAlign == CS_ALIGN_LEFT) sbAlignLeft->setChecked(true);
    if (o->FTextAlign == CS_ALIGN_CENTER) sbAlignCenter->setChecked(true);
    if (o->FTextAlign == CS_ALIGN_RIGHT) sbAlignRight->setChecked(true);
    (o->FSingleLine ? sbSingleLine : sbMultiLine)->setChecked(true);
    (o->FListStyle != 0 ? sbPicklistOpen : sbPicklistFixed)->setChecked(true);
    edFieldName->setText(ToQ(o->FFieldName));

    const int k = o->FTypeID;
    // For example, an image-select object gets a text box but a disabled source box, and its
    // source is still shown in the disabled box.
    const bool bText = k == CS_LABEL || k == CS_EDIT || k == CS_BUTTON || k == CS_IMAGESELECT;
    const bool bSource = k == CS_LABEL || k == CS_EDIT || k == CS_BUTTON;
    edFieldText->setEnabled(bText);
    edFieldSource->setEnabled(bSource);
    bEditSource->setEnabled(bSource);
    if (bText) edFieldText->setText(ToQ(o->FText));
    if (k == CS_IMAGESELECT || bSource) edFieldSource->setText(ToQ(o->FFieldSource));

    sbFieldNumeric->setChecked(o->FisNumeric);
    sbFieldReadOnly->setChecked(o->FReadOnly);
    sbFieldHidden->setChecked(!o->FVisible);

    // Only edit objects may take a list; the combo is set to no row, then to the first item
    // SameText matches with the object's list.
    cmbLists->setEnabled(k == CS_EDIT);
    cmbLists->setCurrentIndex(-1);
    if (!o->FList.empty())
        for (int i = 0; i < cmbLists->count(); ++i)
            if (SameText(cmbLists->itemText(i).toStdString(), o->FList)) {
                cmbLists->setCurrentIndex(i);
                break;
            }

    shLineColor->SetColor(o->FLineColor);
    shFillColor->SetColor(o->FFillColor);
    sbClearFill->setChecked(!o->FisFilled);
    // The line width is rounded to whole points before it is turned into a row, so 3 points shows
    // row 2, and 0 or 12 points shows row 0.
    cmbLineThickness->setCurrentIndex(
        LineThicknessPtSizeToIndex(static_cast<int>(RoundHalfEven(o->FLineWidth))));
}

void TPropertyToolbars::SetObjectSpecs(TCSObject* o)
{
    // This writes o's fields directly, and no FDoc.Edit is made here.
    if (!o) return;
    o->FFontName = FontName().toStdString(); // never empty
    double d = 0;
    // An unreadable size keeps o's own size.
    if (SelectedFontSize(d)) o->FFontSize = d;
    o->FFontBold = sbBold->isChecked();
    o->FFontUnderline = sbUnderline->isChecked();
    o->FFontItalic = sbItalic->isChecked();
    o->FSingleLine = sbSingleLine->isChecked();
    o->FisFilled = !sbClearFill->isChecked();
    o->FLineColor = shLineColor->Color();
    o->FFillColor = shFillColor->Color();
    // With no row chosen (−1), the width written is 1 point.
    o->FLineWidth = LineThicknessIndexToPtSize(cmbLineThickness->currentIndex());
    o->FisNumeric = sbFieldNumeric->isChecked();
    o->FReadOnly = sbFieldReadOnly->isChecked();
    o->FVisible = !sbFieldHidden->isChecked();
    o->FListStyle = sbPicklistOpen->isChecked() ? CS_LISTSTYLE_OPEN : CS_LISTSTYLE_FIXED;
}

void TPropertyToolbars::BoxEdited(int nBox)
{
    // Text that SetSelectedSpecs fills in counts as typing only if textEdited fires, and while the
    // boxes are being shown it is ignored here.
    if (FShowing) return;
    // The first keystroke fixes where the typing goes: the object the boxes show now.
    if (!FEditTarget) FEditTarget = FSheet.GetFirstSelected();
    FEdited[nBox] = true;
}

void TPropertyToolbars::UpdateFieldText()
{
    TCSObject* o = FEditTarget;
    // If nothing was typed since the last write or refresh, Return and focus loss do nothing.
    if (!o || !(FEdited[0] || FEdited[1] || FEdited[2])) return;
    // The object may have gone since (deleted, or the step that made it undone).
    if (!FSheet.GetObjectPage(o)) {
        SetSelectedSpecs();
        return;
    }
    // Only what was typed is written, and only into enabled boxes: a disabled box is empty,
    // and writing it would wipe the text or source of a box, line or image that has one.
    const bool bText = FEdited[0] && edFieldText->isEnabled();
    const bool bName = FEdited[1];
    const bool bSource = FEdited[2] && edFieldSource->isEnabled();
    const std::string sText = edFieldText->text().toStdString();
    const std::string sName = edFieldName->text().toStdString();
    const std::string sSource = edFieldSource->text().toStdString();
    // For example, typing only a name gives "Rename field", while typing text and source gives
    // "Change field".
    const int nBoxes = int(bText) + int(bName) + int(bSource);
    const QString sStep = nBoxes > 1 ? "Change field" : bText ? "Change text"
                          : bName    ? "Rename field"
                                     : "Change source";
    // The flags and target are cleared before the edit, so the same typing is never written twice.
    FEdited[0] = FEdited[1] = FEdited[2] = false;
    FEditTarget = nullptr;
    FDoc.Edit(sStep, 0, [&](TSheetEdit& e) {
        e.Touch(o);
        if (bText) o->FText = sText;
        // Renaming a field to its current name neither writes it nor calls FieldNamesChanged.
        if (bName && o->FFieldName != sName) {
            o->FFieldName = sName;
            FSheet.FieldNamesChanged();
        }
        if (bSource && o->FFieldSource != sSource) o->SetFieldSource(sSource);
    });
}

void TPropertyToolbars::EditSourceClick()
{
    // Pending typing is written first, so the dialog opens on the source as typed.
    UpdateFieldText();
    TCSObject* o = FSheet.GetFirstSelected();
    if (!o) return;
    // The dialog is made once and kept, and OnSourceDialogMade sees it only when it is first made.
    if (!FFieldSource) {
        FFieldSource = new TfrmFieldSource(FOwner);
        if (OnSourceDialogMade) OnSourceDialogMade(*FFieldSource);
    }
    FFieldSource->SetSource(ToQ(o->FFieldSource));
    if (!FFieldSource->Execute()) return;
    const QString s = FFieldSource->GetSource();
    FDoc.Edit("Change source", 0, [&](TSheetEdit& e) {
        e.Touch(o);
        if (o->FFieldSource != s.toStdString()) o->SetFieldSource(s.toStdString());
    });
}

void TPropertyToolbars::SyncLists()
{
    cmbLists->clear();
    // Empty list names are skipped, and data-store names follow the list names.
    for (const std::string& s : FSheet.ListNames)
        if (!s.empty()) cmbLists->addItem(ToQ(s));
    for (const auto& ds : FSheet.DataStores)
        if (ds) cmbLists->addItem(ToQ(ds->Name));
    // No row is chosen until SetSelectedSpecs picks the selected object's list.
    cmbLists->setCurrentIndex(-1);
}

QLineEdit* TPropertyToolbars::FocusedFieldBox() const
{
    for (QLineEdit* e : {edFieldText, edFieldName, edFieldSource})
        if (e->hasFocus()) return e;
    return nullptr;
}

bool TPropertyToolbars::eventFilter(QObject* watched, QEvent* e)
{
    // Only focus loss from the three field boxes counts, and not while SetSelectedSpecs is
    // refilling or disabling them.
    if (e->type() == QEvent::FocusOut && !FShowing &&
        (watched == edFieldText || watched == edFieldName || watched == edFieldSource)) {
        // A menu or another window taking the focus for a moment is not leaving the box.
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            UpdateFieldText();
    }
    // The event is always passed on, so the line edit still handles its own focus loss.
    return QObject::eventFilter(watched, e);
}

} // namespace ff
