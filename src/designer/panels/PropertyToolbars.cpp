#include "designer/panels/PropertyToolbars.h"

#include "designer/dialogs/FieldSourceDialog.h"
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

const char* const FontSizes[] = {"2 pt",  "4 pt",  "6 pt",  "7 pt",  "8 pt",  "9 pt",
                                 "10 pt", "11 pt", "12 pt", "13 pt", "14 pt", "16 pt",
                                 "18 pt", "20 pt", "22 pt", "24 pt", "28 pt", "32 pt",
                                 "36 pt", "40 pt", "48 pt", "56 pt", "64 pt", "72 pt"};

QString ToQ(const std::string& s) { return QString::fromStdString(s); }

// Small glyphs of our own, drawn once.
QIcon LetterIcon(const QString& s, bool bBold, bool bItalic, bool bUnderline)
{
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
    const int widths[] = {14, 9, 12, 7};
    for (int i = 0; i < 4; ++i) {
        const int w = widths[i];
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
    bar->setObjectName(sTitle);
    bar->setFloatable(true);
    bar->setMovable(true);
    bar->setIconSize({16, 16});
    return bar;
}

} // namespace

QString FontSizeRowText(double dSize)
{
    const QString s = ToQ(NumberToText(dSize)) + " pt";
    for (const char* row : FontSizes)
        if (s == row) return s;
    return {};
}

TPropertyToolbars::TPropertyToolbars(TCharacterSheet& cs, TPanelCallbacks callbacks,
                                     QWidget* owner)
    : QObject(owner), FSheet(cs), FCallbacks(std::move(callbacks)), FOwner(owner)
{
    BuildFont();
    BuildField();
    BuildLineFill();
    BuildAttributes();
}

TPropertyToolbars::~TPropertyToolbars() = default;

void TPropertyToolbars::AddTo(QMainWindow& w)
{
    // Spread over three rows, so that no control disappears into an overflow menu at the
    // window's usual width: line and fill beside the tools, then font and attributes, then
    // the long field boxes.
    w.addToolBar(Qt::TopToolBarArea, tbLineFill);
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
    auto* align = new QButtonGroup(this);
    align->setExclusive(true);
    align->addButton(sbAlignLeft, 0);
    align->addButton(sbAlignCenter, 1);
    align->addButton(sbAlignRight, 2);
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

    connect(sbBold, &QToolButton::clicked, this,
            [this](bool b) { Change([&] { FSheet.ConfigBool(3, b); }); });
    connect(sbUnderline, &QToolButton::clicked, this,
            [this](bool b) { Change([&] { FSheet.ConfigBool(4, b); }); });
    connect(sbItalic, &QToolButton::clicked, this,
            [this](bool b) { Change([&] { FSheet.ConfigBool(5, b); }); });
    connect(align, &QButtonGroup::idClicked, this,
            [this](int id) { Change([&] { FSheet.ConfigInt(6, id); }); });
    connect(cmbFontName, &QComboBox::textActivated, this, [this](const QString& s) {
        cmbFontName->setEditText(s);
        Change([&] { FSheet.ConfigStr(1, s.toStdString()); });
    });
    connect(cmbFontSize, &QComboBox::activated, this, &TPropertyToolbars::FontSizeChosen);
}

void TPropertyToolbars::BuildField()
{
    tbField = NewBar("Field Settings", FOwner);
    auto box = [this](const QString& sLabel, int nWidth) {
        tbField->addWidget(new QLabel(sLabel, tbField));
        auto* e = new QLineEdit(tbField);
        e->setFixedWidth(nWidth);
        e->installEventFilter(this);
        tbField->addWidget(e);
        connect(e, &QLineEdit::returnPressed, this, &TPropertyToolbars::UpdateFieldText);
        return e;
    };
    edFieldText = box(" Text: ", 140);
    edFieldName = box(" Field Name: ", 120);
    edFieldSource = box(" Source: ", 180);
    bEditSource = new QPushButton("...", tbField);
    bEditSource->setFixedWidth(28);
    bEditSource->setToolTip("Edit Field Source");
    tbField->addWidget(bEditSource);
    tbField->addWidget(new QLabel(" List ", tbField));
    cmbLists = new QComboBox(tbField);
    cmbLists->setMinimumWidth(110);
    tbField->addWidget(cmbLists);

    connect(bEditSource, &QPushButton::clicked, this, &TPropertyToolbars::EditSourceClick);
    connect(cmbLists, &QComboBox::textActivated, this, [this](const QString& s) {
        Change([&] { FSheet.ConfigStr(12, s.toStdString()); }, false);
    });
}

void TPropertyToolbars::BuildLineFill()
{
    tbLineFill = NewBar("Line and Fill", FOwner);
    sbClearFill = Toggle(tbLineFill, "Toggle Clear Fill", "clear");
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
            [this](bool b) { Change([&] { FSheet.ConfigBool(9, !b); }); });
    connect(shFillColor, &TColorSwatch::pressed, this, [this] { SwatchPressed(shFillColor, 8); });
    connect(shLineColor, &TColorSwatch::pressed, this, [this] { SwatchPressed(shLineColor, 7); });
    connect(cmbLineThickness, &QComboBox::activated, this, [this](int row) {
        Change([&] { FSheet.ConfigInt(15, LineThicknessIndexToPtSize(row)); });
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
            [this](bool b) { Change([&] { FSheet.ConfigBool(10, b); }); });
    connect(sbFieldReadOnly, &QToolButton::clicked, this,
            [this](bool b) { Change([&] { FSheet.ConfigBool(13, b); }); });
    connect(sbFieldHidden, &QToolButton::clicked, this,
            [this](bool b) { Change([&] { FSheet.ConfigBool(14, !b); }); });
    auto single = [this] {
        Change([&] { FSheet.ConfigBool(16, sbSingleLine->isChecked()); });
    };
    connect(sbSingleLine, &QToolButton::clicked, this, single);
    connect(sbMultiLine, &QToolButton::clicked, this, single);
    connect(sbPicklistOpen, &QToolButton::clicked, this, [this] {
        Change([&] { FSheet.ConfigInt(18, sbPicklistOpen->isChecked() ? 1 : 0); });
    });
    connect(sbPicklistFixed, &QToolButton::clicked, this, [this] {
        Change([&] { FSheet.ConfigInt(18, sbPicklistFixed->isChecked() ? 0 : 1); });
    });
}

template <class F> void TPropertyToolbars::Change(F configure, bool bRedraw)
{
    FCallbacks.DoModify();
    configure();
    if (bRedraw) FCallbacks.DoRefresh();
}

bool TPropertyToolbars::SelectedFontSize(double& d) const
{
    QString s = cmbFontSize->currentText();
    s.replace(" pt", "");
    const std::string t = s.toStdString();
    return IsFloatText(t) && TryTextToNumber(t, d);
}

QString TPropertyToolbars::FontName() const { return cmbFontName->currentText(); }

void TPropertyToolbars::FontSizeChosen(int)
{
    double d = 0;
    if (!SelectedFontSize(d)) return; // not a number: nothing at all happens
    Change([&] { FSheet.ConfigDouble(2, d); });
}

void TPropertyToolbars::SwatchPressed(TColorSwatch* sw, int nAttrib)
{
    const auto c = ChooseColor(FOwner, ToQColor(sw->Color()));
    if (!c) return;
    FCallbacks.DoModify();
    sw->SetColor(FromQColor(*c));
    FSheet.ConfigInt(nAttrib, static_cast<int>(sw->Color()));
    FCallbacks.DoRefresh();
}

void TPropertyToolbars::SetSelectedSpecs()
{
    // Disabling a focused box moves the focus on; that is no edit to write back, and the boxes
    // are half filled with the new object's values meanwhile.
    FShowing = true;
    struct TDone
    {
        bool& b;
        ~TDone() { b = false; }
    } done{FShowing};
    edFieldText->clear();
    edFieldName->clear();
    edFieldSource->clear();
    if (OnSyncSelected) OnSyncSelected();
    TCSObject* o = FSheet.GetFirstSelected();
    if (!o) return;

    cmbFontName->setEditText(ToQ(o->FFontName));
    const int row = cmbFontSize->findText(FontSizeRowText(o->FFontSize));
    if (row >= 0) cmbFontSize->setCurrentIndex(row);
    sbBold->setChecked(o->FFontBold);
    sbUnderline->setChecked(o->FFontUnderline);
    sbItalic->setChecked(o->FFontItalic);
    if (o->FTextAlign == CS_ALIGN_LEFT) sbAlignLeft->setChecked(true);
    if (o->FTextAlign == CS_ALIGN_CENTER) sbAlignCenter->setChecked(true);
    if (o->FTextAlign == CS_ALIGN_RIGHT) sbAlignRight->setChecked(true);
    (o->FSingleLine ? sbSingleLine : sbMultiLine)->setChecked(true);
    (o->FListStyle != 0 ? sbPicklistOpen : sbPicklistFixed)->setChecked(true);
    edFieldName->setText(ToQ(o->FFieldName));

    const int k = o->FTypeID;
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
    cmbLineThickness->setCurrentIndex(
        LineThicknessPtSizeToIndex(static_cast<int>(RoundHalfEven(o->FLineWidth))));
}

void TPropertyToolbars::SetObjectSpecs(TCSObject* o)
{
    if (!o) return;
    o->FFontName = FontName().toStdString();
    double d = 0;
    if (SelectedFontSize(d)) o->FFontSize = d;
    o->FFontBold = sbBold->isChecked();
    o->FFontUnderline = sbUnderline->isChecked();
    o->FFontItalic = sbItalic->isChecked();
    o->FSingleLine = sbSingleLine->isChecked();
    o->FisFilled = !sbClearFill->isChecked();
    o->FLineColor = shLineColor->Color();
    o->FFillColor = shFillColor->Color();
    o->FLineWidth = LineThicknessIndexToPtSize(cmbLineThickness->currentIndex());
    o->FisNumeric = sbFieldNumeric->isChecked();
    o->FReadOnly = sbFieldReadOnly->isChecked();
    o->FVisible = !sbFieldHidden->isChecked();
    o->FListStyle = sbPicklistOpen->isChecked() ? CS_LISTSTYLE_OPEN : CS_LISTSTYLE_FIXED;
}

void TPropertyToolbars::UpdateFieldText()
{
    TCSObject* o = FSheet.GetFirstSelected();
    if (!o) return;
    FCallbacks.DoModify();
    // Only enabled boxes are written back: a disabled box is empty, and writing it would wipe
    // the text or source of a box, line or image that happens to carry one.
    if (edFieldText->isEnabled()) o->FText = edFieldText->text().toStdString();
    const std::string sName = edFieldName->text().toStdString();
    if (sName != o->FFieldName) {
        o->FFieldName = sName;
        FSheet.FieldNamesChanged();
        if (OnFieldRenamed) OnFieldRenamed(o);
    }
    if (edFieldSource->isEnabled()) o->SetFieldSource(edFieldSource->text().toStdString());
    FCallbacks.DoRefresh();
}

void TPropertyToolbars::EditSourceClick()
{
    UpdateFieldText();
    TCSObject* o = FSheet.GetFirstSelected();
    if (!o) return;
    if (!FFieldSource) FFieldSource = new TfrmFieldSource(FOwner);
    FFieldSource->SetSource(ToQ(o->FFieldSource));
    if (!FFieldSource->Execute()) return;
    edFieldSource->setText(FFieldSource->GetSource());
    UpdateFieldText();
}

void TPropertyToolbars::SyncLists()
{
    cmbLists->clear();
    for (const std::string& s : FSheet.ListNames)
        if (!s.empty()) cmbLists->addItem(ToQ(s));
    for (const auto& ds : FSheet.DataStores)
        if (ds) cmbLists->addItem(ToQ(ds->Name));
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
    if (e->type() == QEvent::FocusOut && !FShowing &&
        (watched == edFieldText || watched == edFieldName || watched == edFieldSource)) {
        // A menu or another window taking the focus for a moment is not leaving the box.
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            UpdateFieldText();
    }
    return QObject::eventFilter(watched, e);
}

} // namespace ff
