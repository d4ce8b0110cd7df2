/*
 * A widget that shows the current page of the viewer document's sheet and lets the user fill its
 * fields. UpdatePageSize sizes it from the sheet's inches, the zoom and the pixel ratio.
 * paintEvent draws through DrawArea into a device-pixel image of the visible part, which is kept
 * until Refresh marks it stale. Clicks, keys and the tab order pick a field (FFocused), and
 * Activate acts on it by type. An open TFieldEditor is committed before a page change, another
 * field or a click elsewhere; a refused commit keeps it open and stops that action.
 */
#include "viewer/PageView.h"

#include "model/ClassCharSheet.h"
#include "rendering/device/QtGraphicsDevice.h"
#include "rendering/objects/ObjectRendering.h"
#include "support/Files.h"
#include "viewer/FieldEditor.h"
#include "viewer/ViewerDocument.h"
#include "widgets/modal/ModalHook.h"
#include "widgets/zoom/ZoomLevels.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>

namespace ff {

namespace {

// Pages larger than this many device pixels are not drawn (a damaged size, not a real sheet).
constexpr double kMaxPagePixels = 400e6;
// How far off a field a click still hits it, in screen pixels.
constexpr double kHitTolerancePx = 2;

} // namespace

// A static hook that ChooseImage calls for every view; replacing it changes how the file is
// picked, and an empty function makes ChooseImage do nothing.
std::function<QString(QWidget*)> TViewerPageView::ChooseImageFile =
    &TViewerPageView::DefaultChooseImageFile;

// An empty result, when the dialog is cancelled or nothing is selected, means no choice to
// ChooseImage.
QString TViewerPageView::DefaultChooseImageFile(QWidget* parent)
{
    QFileDialog dlg(ModalParent(parent), "Select Image", QString(),
                    "Images (*.png *.jpg *.jpeg *.bmp *.gif *.tif *.tiff);;All Files (*)");
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    if (ExecModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().first();
}

TViewerPageView::TViewerPageView(TViewerDocument& doc, QWidget* parent)
    : QWidget(parent), FDoc(doc)
{
    // Strong focus lets the view receive Tab, Space and typed keys; tracking delivers moves
    // without a button for hover; the opaque flag fits paintEvent filling its whole rectangle.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Focus changes anywhere in the application are watched so that focus leaving the editor
    // commits it.
    connect(qApp, &QApplication::focusChanged, this, &TViewerPageView::FocusChanged);
    UpdatePageSize();
}

TViewerPageView::~TViewerPageView() = default;

TFieldEditor* TViewerPageView::Editor() const
{
    return FEditor;
}

TViewScale TViewerPageView::View() const
{
    // Zoom and device pixel ratio together; every size, hit test and editor place derives from
    // this.
    return {FZoom, devicePixelRatioF()};
}

double TViewerPageView::PixelsPerInch() const
{
    return View().ScreenPixelsPerInch();
}

void TViewerPageView::SetZoom(double dZoom)
{
    // The comparison is made after clamping, so a request that clamps to the current zoom redraws
    // nothing and emits nothing.
    dZoom = ClampZoom(dZoom);
    if (dZoom == FZoom) return;
    FZoom = dZoom;
    Refresh();
    // An open editor follows its field with everything typed so far.
    if (FEditor) PlaceEditor();
    emit ZoomChanged(FZoom);
}

void TViewerPageView::Refresh()
{
    UpdatePageSize();
    FImageValid = false;
    update();
}

// Example: an 8.5 by 11 inch sheet at 192 device pixels per inch is 1632 by 2112 device pixels; at
// a pixel ratio of 2 the widget is 816 by 1056.
void TViewerPageView::UpdatePageSize()
{
    const TCharacterSheet& sh = FDoc.Sheet();
    const TViewScale view = View();
    const double dpr = view.PixelRatio();
    const double dDevicePpi = view.DevicePixelsPerInch();
    const double w = std::round(sh.Width * dDevicePpi), h = std::round(sh.Height * dDevicePpi);
    // The negated test also rejects NaN sizes. An unusable page gets a null FPageSize and a 1 by 1
    // widget, so DrawArea draws nothing.
    if (!(w >= 1 && h >= 1 && w * h <= kMaxPagePixels)) {
        FPageSize = QSize();
        setFixedSize(1, 1);
        return;
    }
    FPageSize = QSize(int(w), int(h));
    setFixedSize(QSize(int(std::round(w / dpr)), int(std::round(h / dpr))));
}

QImage TViewerPageView::PageImage(const QRect& area) const
{
    QImage img;
    // A null area means the whole page.
    DrawArea(img, area.isNull() ? QRect(QPoint(0, 0), FPageSize) : area);
    return img;
}

void TViewerPageView::DrawArea(QImage& img, const QRect& area) const
{
    const QRect r = area & QRect({0, 0}, FPageSize);
    if (r.isEmpty()) {
        img = QImage();
        return;
    }
    // The same buffer from one zoom step to the next: a new one of tens of megabytes costs
    // more than drawing into it.
    if (img.size() != r.size() || img.format() != QImage::Format_ARGB32_Premultiplied)
        img = QImage(r.size(), QImage::Format_ARGB32_Premultiplied);
    // Ratio 1 while drawing keeps painter coordinates in device pixels; the ratio set afterwards
    // lets paintEvent draw the image back at screen size.
    img.setDevicePixelRatio(1);
    img.fill(Qt::white);
    const TViewScale view = View();
    const double dDevicePpi = view.DevicePixelsPerInch();
    {
        // Viewer mode: the page without grid or margin frame, drawn at the zoom and the
        // screen's own resolution so that text stays crisp at any size. Objects outside the
        // area cost their layout only: the painter clips their pixels.
        QPainter p(&img);
        // The area's top-left lands at the image origin, so page coordinates need no further
        // offset.
        p.translate(-r.topLeft());
        p.setClipRect(r);
        TQtGraphicsDevice dev(p, dDevicePpi, dDevicePpi);
        FDoc.Sheet().DrawPage(dev, view);
    }
    img.setDevicePixelRatio(view.PixelRatio());
}

void TViewerPageView::DocumentReplaced()
{
    // The editor is dropped without committing: its field belonged to the replaced sheet, and
    // every kept pointer into it is cleared below.
    if (FEditor) {
        TFieldEditor* ed = FEditor;
        // FEditor is cleared before hide() because hiding moves focus, and FocusChanged would
        // otherwise commit; the same order is used in CommitEdit and CancelEdit.
        FEditor = nullptr;
        ed->hide();
        ed->deleteLater();
    }
    FFocused = nullptr;
    FHover = nullptr;
    FPressed = nullptr;
    FLastRefusal.clear();
    Refresh();
}

void TViewerPageView::ShowPage(int nPage)
{
    TCharacterSheet& sh = FDoc.Sheet();
    // An index out of range or the page already shown does nothing and emits nothing.
    if (nPage < 0 || nPage >= static_cast<int>(sh.Pages.size()) || nPage == sh.CurrentPage)
        return;
    // A refused value keeps the editor open on the current page.
    if (FEditor && !CommitEdit()) return;
    sh.CurrentPage = nPage;
    SetHover(nullptr);
    Refresh();
    emit PageShown(nPage);
}

QRect TViewerPageView::FieldRect(const TCSObject& o) const
{
    const TRectF r = o.BoundBox();
    const double d = PixelsPerInch();
    const double l = std::min(r.Left, r.Right) * d, rr = std::max(r.Left, r.Right) * d;
    const double t = std::min(r.Top, r.Bottom) * d, b = std::max(r.Top, r.Bottom) * d;
    // Scaled bounds are rounded outwards. QRect's corner form is inclusive, hence the -1: a field
    // from 1.0 to 2.0 inches at 96 pixels per inch covers pixels 96 to 191.
    return QRect(QPoint(int(std::floor(l)), int(std::floor(t))),
                 QPoint(int(std::ceil(rr)) - 1, int(std::ceil(b)) - 1));
}

QRect TViewerPageView::EditorRect(const TCSObject& o, int nLineHeight) const
{
    // The page draws at device pixels; the editor is placed in screen pixels.
    const TViewScale view = View();
    const double dpr = view.PixelRatio();
    const render::TEditFieldPlaces places = render::EditFieldPlaces(o, view.DevicePixelsPerInch());
    const TRect& b = places.Band;
    const double l = std::min(b.Left, b.Right) / dpr, r = std::max(b.Left, b.Right) / dpr;
    // Example: a box 10 pixels tall with a 16-pixel line starts at the text's top and reaches at
    // least 16 pixels below it.
    double t = std::min(b.Top, b.Bottom) / dpr, bottom = std::max(b.Top, b.Bottom) / dpr;
    // A single line, or a box too small for one: at least a line of the font, from the top.
    if (o.FSingleLine || bottom - t < nLineHeight) {
        t = std::min(places.Text.Top, places.Text.Bottom) / dpr;
        bottom = std::max(bottom, t + nLineHeight);
    }
    const int L = int(std::floor(l)), T = int(std::floor(t));
    // Width and height stay at least 1 even for a degenerate band.
    return QRect(L, T, std::max(int(std::ceil(r)) - L, 1), std::max(int(std::ceil(bottom)) - T, 1));
}

TCSObject* TViewerPageView::FillableAt(const QPoint& p) const
{
    TCharacterSheetPage* page = FDoc.Sheet().GetCurrentPage();
    if (!page) return nullptr;
    const TViewScale view = View();
    const TPointF at = view.ToSheet(p.x(), p.y());
    const double t = view.ToInches(kHitTolerancePx);
    // Objects are tried from the last in the page's list back to the first, so later objects win
    // where fields overlap; the 2-pixel tolerance is converted to inches.
    for (auto it = page->Objects.rbegin(); it != page->Objects.rend(); ++it) {
        TCSObject* o = it->get();
        if (TViewerDocument::IsFillable(*o) && o->ClickedOn(at.X, at.Y, t)) return o;
    }
    return nullptr;
}

void TViewerPageView::AfterChange()
{
    Refresh();
    emit DocumentChanged();
}

void TViewerPageView::Activate(TCSObject* o)
{
    if (!o) return;
    // Activating the field already being edited skips the commit; another field commits first and
    // stops if refused.
    if (FEditor && &FEditor->Object() != o && !CommitEdit()) return;
    FFocused = o;
    switch (o->FTypeID) {
    case CS_EDIT:
        BeginEdit(o);
        break;
    case CS_CHECKBOX:
        FDoc.ToggleCheckBox(o);
        AfterChange();
        break;
    case CS_IMAGESELECT:
        ChooseImage(o);
        break;
    case CS_BUTTON:
        FDoc.ClickButton(o);
        AfterChange();
        break;
    default:
        break;
    }
    update();
}

bool TViewerPageView::BeginEdit(TCSObject* o)
{
    // False also for a read-only field, so typing on it opens nothing.
    if (!o || o->FTypeID != CS_EDIT || !o->isEditable()) return false;
    if (FEditor) {
        if (&FEditor->Object() == o) return true;
        if (!CommitEdit()) return false;
    }
    const int nPage = FDoc.PageOf(o);
    // MoveFocus can reach a field on another page; ShowPage's own commit finds no editor open
    // here.
    if (nPage != FDoc.Sheet().CurrentPage) ShowPage(nPage);
    FFocused = o;
    FEditor = new TFieldEditor(FDoc.Sheet(), *o, PixelsPerInch(), this);
    PlaceEditor();
    connect(FEditor, &TFieldEditor::CommitRequested, this, [this] { CommitEdit(); });
    connect(FEditor, &TFieldEditor::CancelRequested, this, [this] { CancelEdit(); });
    connect(FEditor, &TFieldEditor::TabRequested, this, [this](bool b) { MoveFocus(b); });
    connect(FEditor, &TFieldEditor::Refused, this, &TViewerPageView::ShowRefusal);
    connect(FEditor, &TFieldEditor::TextEdited, this, &TViewerPageView::EditorTextChanged);
    FEditor->show();
    FEditor->raise();
    // Focus goes to the editor's input, a child of the editor, so FocusChanged leaves it open.
    FEditor->setFocus(Qt::OtherFocusReason);
    // Clears a refusal message left from an earlier edit.
    emit StatusMessage(QString());
    return true;
}

void TViewerPageView::PlaceEditor()
{
    FEditor->SetPixelsPerInch(PixelsPerInch());
    // Over the drawn field, its text where the page draws it; a list keeps the height of its
    // drop-down button, and a very narrow box still gets a usable editor.
    QRect r = EditorRect(FEditor->Object(), FEditor->LineHeight());
    // A list is at least as tall as its own size hint; any editor is at least 24 pixels wide.
    if (FEditor->List()) r.setHeight(std::max(r.height(), FEditor->Input()->sizeHint().height()));
    r.setWidth(std::max(r.width(), 24));
    FEditor->setGeometry(r);
}

bool TViewerPageView::CommitEdit()
{
    // FCommitting, and clearing FEditor before the focus moves below, keep FocusChanged from
    // entering a second commit.
    if (!FEditor || FCommitting) return true;
    TFieldEditor* ed = FEditor;
    const QString sText = ed->Text();
    const QString sWhy = TFieldEditor::Refusal(FDoc.Sheet(), ed->Object(), sText);
    // The editor stays open with its text, and the false result stops whichever action asked for
    // the commit.
    if (!sWhy.isEmpty()) {
        ShowRefusal(sWhy);
        return false;
    }
    FLastRefusal.clear();
    FCommitting = true;
    TCSObject* o = &ed->Object();
    FEditor = nullptr;
    // The view takes focus before the editor hides, so focus does not move to another widget of
    // the window.
    setFocus(Qt::OtherFocusReason);
    ed->hide();
    ed->deleteLater();
    FCommitting = false;
    // Only a true result counts as a change to redraw and report; otherwise a repaint restores the
    // focus frame.
    if (FDoc.SetFieldText(o, TFieldEditor::Value(*o, sText))) {
        AfterChange();
    } else {
        update();
    }
    return true;
}

void TViewerPageView::ShowRefusal(const QString& sWhy)
{
    FLastRefusal = sWhy;
    emit StatusMessage(sWhy);
    // The tip appears just below the editor's bottom-left corner.
    if (FEditor) QToolTip::showText(mapToGlobal(FEditor->geometry().bottomLeft()), sWhy, this);
}

// The field keeps its value; nothing reaches the document.
void TViewerPageView::CancelEdit()
{
    if (!FEditor) return;
    TFieldEditor* ed = FEditor;
    FEditor = nullptr;
    FLastRefusal.clear();
    setFocus(Qt::OtherFocusReason);
    ed->hide();
    ed->deleteLater();
    update();
}

bool TViewerPageView::MoveFocus(bool bForward)
{
    if (FEditor && !CommitEdit()) return false;
    const std::vector<TCSObject*> order = FDoc.TabOrder();
    if (order.empty()) return false;
    const auto it = std::find(order.begin(), order.end(), FFocused);
    size_t n;
    // Example with three fields: forward from index 2 gives (2 + 1) % 3 = 0, and backward from 0
    // gives (0 + 3 - 1) % 3 = 2. A focus outside the order starts at the first or the last field.
    if (it == order.end())
        n = bForward ? 0 : order.size() - 1;
    else if (bForward)
        n = (static_cast<size_t>(it - order.begin()) + 1) % order.size();
    else
        n = (static_cast<size_t>(it - order.begin()) + order.size() - 1) % order.size();
    TCSObject* o = order[n];
    const int nPage = FDoc.PageOf(o);
    if (nPage != FDoc.Sheet().CurrentPage) ShowPage(nPage);
    FFocused = o;
    // Edit fields open an editor; any other field only gets the focus frame.
    if (o->FTypeID == CS_EDIT) return BeginEdit(o);
    setFocus(Qt::TabFocusReason);
    update();
    return true;
}

void TViewerPageView::ChooseImage(TCSObject* o)
{
    const QString sFile = ChooseImageFile ? ChooseImageFile(this) : QString();
    if (sFile.isEmpty()) return;
    QImageReader reader(sFile);
    auto bytes = ReadFileBytes(sFile.toStdString());
    // Both the format check and the raw bytes are needed; the bytes, not a decoded image, go to
    // the document.
    if (!reader.canRead() || !bytes) {
        ShowMessageBox(this, QMessageBox::Warning, "Quillbox",
                       QString("\"%1\" is not an image file the viewer can read.").arg(sFile));
        return;
    }
    if (FDoc.SetFieldImage(o, *bytes)) AfterChange();
}

void TViewerPageView::RemoveImage(TCSObject* o)
{
    if (FDoc.RemoveFieldImage(o)) AfterChange();
}

QMenu* TViewerPageView::ImageMenu(TCSObject* o)
{
    auto* menu = new QMenu(this);
    // A new menu is made for each request and freed when it closes; its actions capture o.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction("&Choose Image...", this, [this, o] { ChooseImage(o); });
    QAction* remove = menu->addAction("&Remove Image", this, [this, o] { RemoveImage(o); });
    remove->setObjectName("RemoveImage");
    // Delete is shown as the action's shortcut; removing is offered only while the field has an
    // image.
    remove->setShortcut(QKeySequence::Delete);
    remove->setEnabled(o->Image != nullptr);
    return menu;
}

void TViewerPageView::contextMenuEvent(QContextMenuEvent* e)
{
    TCSObject* o = FillableAt(e->pos());
    // Only image-select fields have a context menu; a refused commit cancels it.
    if (!o || o->FTypeID != CS_IMAGESELECT) return;
    if (FEditor && !CommitEdit()) return;
    FFocused = o;
    setFocus(Qt::MouseFocusReason);
    update();
    ImageMenu(o)->popup(e->globalPos());
}

void TViewerPageView::SetHover(TCSObject* o)
{
    if (o == FHover) return;
    bool bRedraw = false;
    // A button left while pressed keeps its pressed look until the mouse is released.
    if (FHover && FHover->FTypeID == CS_BUTTON && FHover != FPressed) {
        FHover->FButtonState = CS_BUTTONSTATE_UP;
        bRedraw = true;
    }
    FHover = o;
    if (o && o->FTypeID == CS_BUTTON) {
        o->FButtonState = o == FPressed ? CS_BUTTONSTATE_HOVERDOWN : CS_BUTTONSTATE_HOVER;
        bRedraw = true;
    }
    setCursor(!o                      ? Qt::ArrowCursor
              : o->FTypeID == CS_EDIT ? Qt::IBeamCursor
                                      : Qt::PointingHandCursor);
    // Only buttons draw a hover state, so other moves change just the cursor.
    if (bRedraw) Refresh();
}

void TViewerPageView::FocusChanged(QWidget*, QWidget* now)
{
    // Clicking or tabbing away keeps what was typed.
    if (!FEditor || FCommitting || !now || now == FEditor || FEditor->isAncestorOf(now)) return;
    // An open pop-up, such as a list's drop-down, does not commit the edit.
    if (QApplication::activePopupWidget()) return;
    CommitEdit();
}

void TViewerPageView::paintEvent(QPaintEvent* e)
{
    const double dpr = devicePixelRatioF();
    // A new pixel ratio changes the widget size and every device pixel, so the cached image is
    // redrawn.
    if (FImageRatio != dpr) {
        // Moved to a screen of another pixel ratio.
        UpdatePageSize();
        FImageValid = false;
        FImageRatio = dpr;
    }
    // Only the part of the page that shows is drawn, with a quarter of a view more on each
    // side so that scrolling a little reuses it: a whole page at 400 % would take hundreds of
    // megabytes and most of a zoom step's time.
    auto toDevice = [dpr](const QRect& r) {
        return QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr).toAlignedRect();
    };
    const QRect page({0, 0}, FPageSize);
    const QRect visible = visibleRegion().boundingRect();
    // Example: 800 by 600 visible at ratio 2 needs 1600 by 1200 device pixels; the redraw covers
    // 1200 by 900 screen pixels, 2400 by 1800 device pixels, clipped to the page.
    const QRect need = toDevice(visible.isEmpty() ? e->rect() : e->rect() & visible) & page;
    if (!FImageValid || !FImageArea.contains(need)) {
        QRect shown = visible.isEmpty() ? e->rect() : visible;
        shown.adjust(-shown.width() / 4, -shown.height() / 4, shown.width() / 4,
                     shown.height() / 4);
        FImageArea = toDevice(shown) & page;
        DrawArea(FImage, FImageArea);
        FImageValid = true;
    }
    QPainter p(this);
    p.fillRect(e->rect(), Qt::white);
    // The image's own pixel ratio scales it back to screen pixels at its area's screen position.
    p.drawImage(QPointF(FImageArea.topLeft()) / dpr, FImage);
    // The dashed frame shows only without an editor, with the view focused, and for a field on the
    // shown page.
    if (FFocused && !FEditor && hasFocus() && FDoc.PageOf(FFocused) == FDoc.Sheet().CurrentPage) {
        QPen pen(QColor(0, 90, 200), 1.5, Qt::DashLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(FieldRect(*FFocused).adjusted(-2, -2, 2, 2));
    }
}

void TViewerPageView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    // A click outside the editor commits first; if that is refused, the click does nothing.
    if (FEditor && !FEditor->geometry().contains(e->pos()) && !CommitEdit()) return;
    setFocus(Qt::MouseFocusReason);
    TCSObject* o = FillableAt(e->pos());
    if (!o) {
        FFocused = nullptr;
        update();
        return;
    }
    // Pressing only arms a button; the click happens on release over the same button.
    if (o->FTypeID == CS_BUTTON) {
        FFocused = o;
        FPressed = o;
        o->FButtonState = CS_BUTTONSTATE_HOVERDOWN;
        Refresh();
        return;
    }
    Activate(o);
}

void TViewerPageView::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !FPressed) return;
    TCSObject* o = FPressed;
    FPressed = nullptr;
    // Released off the button, it returns to its up look and no script runs.
    const bool bOver = FillableAt(e->pos()) == o;
    o->FButtonState = bOver ? CS_BUTTONSTATE_HOVER : CS_BUTTONSTATE_UP;
    if (bOver) {
        FDoc.ClickButton(o);
        AfterChange();
    } else {
        Refresh();
    }
}

void TViewerPageView::mouseMoveEvent(QMouseEvent* e)
{
    SetHover(FillableAt(e->pos()));
}

void TViewerPageView::leaveEvent(QEvent*)
{
    SetHover(nullptr);
}

// False keeps Qt from moving focus on Tab, so keyPressEvent receives it.
bool TViewerPageView::focusNextPrevChild(bool)
{
    // Tab belongs to the fields of the sheet, not to the window's widgets.
    return false;
}

void TViewerPageView::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Tab:
        MoveFocus(!(e->modifiers() & Qt::ShiftModifier));
        return;
    case Qt::Key_Backtab:
        MoveFocus(false);
        return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        // An image-select field is emptied again the way a text is deleted.
        if (FFocused && FFocused->FTypeID == CS_IMAGESELECT) {
            RemoveImage(FFocused);
            return;
        }
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        if (FFocused) {
            if (FFocused->FTypeID == CS_BUTTON) {
                // The pressed look while the script runs.
                FFocused->FButtonState = CS_BUTTONSTATE_DOWN;
                Refresh();
                FFocused->FButtonState = CS_BUTTONSTATE_UP;
            }
            Activate(FFocused);
            return;
        }
        break;
    default:
        // Typing on a focused edit field starts editing with that text.
        if (FFocused && FFocused->FTypeID == CS_EDIT && !e->text().isEmpty() &&
            e->text().at(0).isPrint() && !(e->modifiers() & Qt::ControlModifier)) {
            // In a single-line editor the typed character replaces the field's text; other editors
            // open with the field's text unchanged.
            if (BeginEdit(FFocused) && FEditor->Line()) FEditor->Line()->setText(e->text());
            return;
        }
        break;
    }
    // Keys not handled above go to QWidget's own handling.
    QWidget::keyPressEvent(e);
}

} // namespace ff
