/*
 * Keeps four line edits in step with the selection's bounds on the current page, and turns a typed
 * value into one move or resize edit. Refresh fills the boxes from SelectedBounds and clears each
 * box's edited flag. Typing sets a box's flag, and editingFinished calls Apply, which acts only
 * for a flagged box. Document changes to the selection, the current page, the setup or the current
 * page's content call Refresh again.
 */
#include "designer/panels/PositionToolbar.h"

#include "designer/document/DesignerDocument.h"
#include "model/ClassCharSheet.h"
#include "support/Numbers.h"

#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace ff {

namespace {

constexpr double kMmPerInch = 25.4;

bool InMillimetres(const TCharacterSheet& cs)
{
    // Any SizeUnit other than 1 is treated as inches.
    return cs.SizeUnit == 1;
}

// Shown to a thousandth of an inch or a hundredth of a millimetre, in the user's notation.
QString UnitText(const TCharacterSheet& cs, double dInches)
{
    // For example, 1.23456 in shows as 31.36 in millimetres (31.357824 rounded) or as 1.235 in
    // inches.
    const double v = InMillimetres(cs) ? std::round(dInches * kMmPerInch * 100) / 100
                                       : std::round(dInches * 1000) / 1000;
    return QString::fromStdString(NumberToText(v == 0 ? 0.0 : v)); // no "-0"
}

bool ReadUnit(const TCharacterSheet& cs, const QString& s, double& dInches)
{
    const std::string t = s.trimmed().toStdString();
    double d = 0;
    // Text that is not a plain float, fails to parse, or is not finite is rejected, and dInches is
    // then left unchanged.
    if (!IsFloatText(t) || !TryTextToNumber(t, d) || !std::isfinite(d)) return false;
    dInches = InMillimetres(cs) ? d / kMmPerInch : d;
    return true;
}

// A label's size comes from its text: typing a width or height for labels alone does nothing.
bool OnlyLabelsSelected(const TCharacterSheet& cs)
{
    const TCharacterSheetPage* page = cs.GetCurrentPage();
    // With no current page the answer is true, so the width and height boxes are disabled.
    if (!page) return true;
    for (const auto& o : page->Objects)
        if (o->FSelected && o->FTypeID != CS_LABEL) return false;
    return true;
}

} // namespace

TPositionToolbar::TPositionToolbar(TDesignerDocument& doc, QWidget* parent)
    : QToolBar("Position", parent), FDoc(doc)
{
    setObjectName("Position");
    setFloatable(true);
    setMovable(true);
    const char* const captions[] = {" X", " Y", " W", " H"};
    const char* const hints[] = {"Left edge of the selection", "Top edge of the selection",
                                 "Width of the selection", "Height of the selection"};
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(captions[i], this);
        addWidget(l);
        auto* e = new QLineEdit(this);
        e->setFixedWidth(52);
        e->setToolTip(hints[i]);
        e->setAccessibleName(hints[i]);
        l->setBuddy(e);
        addWidget(e);
        FBoxes[i] = e;
        // Only typing marks a box, so an editingFinished after a setText from Refresh, or after
        // focus merely passing through, does nothing in Apply.
        connect(e, &QLineEdit::textEdited, this, [this, i] { FEdited[i] = true; });
        // Return, or leaving the box, applies what was typed.
        connect(e, &QLineEdit::editingFinished, this, [this, i] { Apply(i); });
    }
    edX = FBoxes[0];
    edY = FBoxes[1];
    edWidth = FBoxes[2];
    edHeight = FBoxes[3];
    lUnit = new QLabel(this);
    addWidget(lUnit);
    connect(&FDoc, &TDesignerDocument::Changed, this, &TPositionToolbar::DocumentChanged);
    Refresh();
}

void TPositionToolbar::DocumentChanged(const TDocumentChange& c)
{
    // Other changes leave the boxes alone, so typing that is not yet applied survives unrelated
    // edits.
    if (c.Has(TDocumentChange::Selection | TDocumentChange::CurrentPage | TDocumentChange::Setup) ||
        c.ContentOf(FDoc.Sheet().GetCurrentPage()))
        Refresh();
}

void TPositionToolbar::Refresh()
{
    const TCharacterSheet& cs = FDoc.Sheet();
    lUnit->setText(InMillimetres(cs) ? " mm " : " in ");
    for (bool& b : FEdited)
        b = false;
    TRectF r;
    const bool bAny = cs.SelectedBounds(r);
    // The values are computed even when nothing is selected, but they are only shown when bAny is
    // true.
    const double values[] = {r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top};
    const bool bSize = bAny && !OnlyLabelsSelected(cs);
    for (int i = 0; i < 4; ++i) {
        FBoxes[i]->setText(bAny ? UnitText(cs, values[i]) : QString());
        FBoxes[i]->setModified(false);
        // X and Y need any selection, while W and H also need something other than labels.
        FBoxes[i]->setEnabled(i < 2 ? bAny : bSize);
    }
}

void TPositionToolbar::Apply(int nBox)
{
    // editingFinished can fire twice, for Return and then for leaving the box; clearing the flag
    // here turns the second call into a no-op.
    if (!FEdited[nBox]) return;
    FEdited[nBox] = false;
    TCharacterSheet& cs = FDoc.Sheet();
    TRectF r;
    double d = 0;
    if (!cs.SelectedBounds(r) || !ReadUnit(cs, FBoxes[nBox]->text(), d) ||
        (nBox >= 2 && !(d > 0))) {
        Refresh(); // not a number, or not a size: the box shows the selection again
        return;
    }
    const double w = r.Right - r.Left, h = r.Bottom - r.Top;
    // For example, with bounds 1 to 3 in horizontally, typing X = 2 gives 2 to 4 and keeps the
    // width of 2, while typing W = 0.5 gives 1 to 1.5.
    switch (nBox) {
    case 0: r = {d, r.Top, d + w, r.Bottom}; break;
    case 1: r = {r.Left, d, r.Right, d + h}; break;
    case 2: r.Right = r.Left + d; break;
    default: r.Bottom = r.Top + d; break;
    }
    if (!FDoc.Edit(nBox < 2 ? "Move %n" : "Resize %n", esSelected,
                   [&](TSheetEdit& e) { e.Sheet().PlaceSelected(r); }))
        Refresh(); // the same value again: nothing to do, the box shows it as before
}

} // namespace ff
