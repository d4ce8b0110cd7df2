/*
 * Builds the Drawing Tools bar from kTools. Each tool gets a checkable action with a painted icon,
 * a tooltip and the tool value in its data, all in one exclusive group. FButtons maps a tool value
 * to its action, which is how ToolButton and Press find tools. A click or a Press emits ToolChosen
 * with the tool's value.
 */
#include "designer/canvas/DrawingTools.h"

#include "model/ClassCharSheet.h"

#include <QActionGroup>
#include <QPainter>
#include <QPainterPath>

namespace ff {

namespace {

// One row per tool: its TCSDrawTool value, the hint used as text and tooltip, and the action's
// object name.
struct TToolInfo
{
    int Tool;
    const char* Hint;
    const char* Name; // the action's object name
};

// Toolbar order.
const TToolInfo kTools[] = {
    {dtSelect, "Pointer Tool", "actToolPointer"},
    {dtAreaSelect, "Area Select Tool", "actToolAreaSelect"},
    {dtOrthLine, "Orthogonal Line Tool", "actToolOrthLine"},
    {dtLine, "Line Tool", "actToolLine"},
    {dtBox, "Box Tool", "actToolBox"},
    {dtLabel, "Label Field Tool", "actToolLabel"},
    {dtEdit, "Text Edit Field Tool", "actToolEdit"},
    {dtCheckbox, "Checkbox Field Tool", "actToolCheckbox"},
    {dtImageSelect, "Image Select Field", "actToolImageSelect"},
    {dtButton, "", "actToolButton"},
};

// Simple glyphs drawn here, so that no image files are needed.
QIcon Glyph(int tool)
{
    // Each icon is a 24 × 24 transparent pixmap drawn in the same dark pen; a tool value with no
    // case gets an empty icon.
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 30, 30), 1.5));
    switch (tool) {
    case dtSelect: {
        QPainterPath a;
        a.moveTo(7, 3);
        a.lineTo(7, 19);
        a.lineTo(11, 15);
        a.lineTo(14, 21);
        a.lineTo(16, 20);
        a.lineTo(13, 14);
        a.lineTo(18, 14);
        a.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(a);
        break;
    }
    case dtAreaSelect:
        // The dashed outline tells the area-select tool apart from the box tool, which uses the
        // same rectangle.
        p.setPen(QPen(QColor(30, 30, 30), 1.2, Qt::DashLine));
        p.drawRect(QRectF(4, 5, 16, 14));
        break;
    case dtOrthLine:
        p.drawLine(QPointF(4, 12), QPointF(20, 12));
        break;
    case dtLine:
        p.drawLine(QPointF(4, 20), QPointF(20, 4));
        break;
    case dtBox:
        p.drawRect(QRectF(4, 5, 16, 14));
        break;
    case dtLabel: {
        QFont f("Serif");
        f.setPixelSize(16);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, "A");
        break;
    }
    case dtEdit:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3, 7, 18, 10));
        p.drawLine(QPointF(7, 9), QPointF(7, 15));
        break;
    case dtCheckbox:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5, 5, 14, 14));
        p.drawLine(QPointF(8, 12), QPointF(11, 16));
        p.drawLine(QPointF(11, 16), QPointF(17, 7));
        break;
    case dtImageSelect: {
        p.setBrush(QColor(200, 225, 255));
        p.drawRect(QRectF(3, 5, 18, 14));
        QPainterPath m;
        m.moveTo(5, 17);
        m.lineTo(10, 10);
        m.lineTo(14, 15);
        m.lineTo(16, 12);
        m.lineTo(19, 17);
        p.setBrush(QColor(60, 140, 60));
        p.drawPath(m);
        break;
    }
    case dtButton:
        p.setBrush(QColor(225, 225, 225));
        p.drawRoundedRect(QRectF(3, 7, 18, 10), 3, 3);
        break;
    }
    return QIcon(pm);
}

} // namespace

TDrawingTools::TDrawingTools(QWidget* parent) : QToolBar("Drawing Tools", parent)
{
    setObjectName("DrawingTools");
    FGroup = new QActionGroup(this);
    FGroup->setExclusive(true);
    for (const TToolInfo& t : kTools) {
        QAction* a = addAction(Glyph(t.Tool), t.Hint);
        a->setObjectName(t.Name);
        // Only the button row has an empty hint, so only that action gets its text replaced here;
        // its tooltip is still set from the empty hint.
        if (!*t.Hint) a->setText("Button Field Tool"); // text for menus and accessibility only
        a->setToolTip(t.Hint);
        a->setCheckable(true);
        a->setData(t.Tool);
        FGroup->addAction(a);
        // Actions are stored at the index of their tool value, so ToolButton finds them directly.
        FButtons[t.Tool] = a;
        connect(a, &QAction::triggered, this, [this, tool = t.Tool] { emit ToolChosen(tool); });
    }
    // setChecked does not trigger the action, so the pointer starts pressed without emitting
    // ToolChosen.
    FButtons[dtSelect]->setChecked(true);
}

QAction* TDrawingTools::ToolButton(int tool) const
{
    // Any value outside the array gives null.
    return tool >= 0 && tool < int(FButtons.size()) ? FButtons[tool] : nullptr;
}

void TDrawingTools::Press(int tool)
{
    if (QAction* a = ToolButton(tool)) {
        // Checking an action in the exclusive group unchecks the others. The signal is emitted by
        // hand because setChecked does not trigger the action.
        a->setChecked(true);
        emit ToolChosen(tool);
    }
}

} // namespace ff
