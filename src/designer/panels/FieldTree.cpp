/*
 * Builds and maintains the field panel: a tree of pages, each with its named fields, whose items
 * keep a kind and an address in item data roles. The tree is rebuilt from the sheet when fields or
 * pages change, and its selection is mirrored both ways. SyncSelectedToListBox copies the sheet's
 * selection in, and TreeChange sends the user's selection out through the document; SkipTreeChange
 * and FSelecting stop each from feeding the other. Stored addresses can outlive their objects, so
 * they are checked against the sheet's current pages and objects before use. DropFieldObjects
 * moves dragged fields as one undoable edit.
 */
#include "designer/panels/FieldTree.h"

#include "designer/document/DesignerDocument.h"
#include "model/ClassCharSheet.h"

#include <QDrag>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelection>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <unordered_set>

namespace ff {

const char* const FieldTreeMimeType = "application/x-folioforge-field-entries";

namespace {

// Draws a 16 by 16 icon on a transparent pixmap: -1 draws the page, each known kind draws its own
// picture, and any other value falls through to a plain circle.
QPixmap DrawKindIcon(int k)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor ink(40, 40, 40), accent(40, 90, 170);
    p.setPen(QPen(ink, 1.2));
    switch (k) {
    case -1: { // page with a folded corner
        QPainterPath path;
        path.moveTo(3, 1.5);
        path.lineTo(10, 1.5);
        path.lineTo(13.5, 5);
        path.lineTo(13.5, 14.5);
        path.lineTo(3, 14.5);
        path.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(path);
        p.drawLine(QPointF(10, 1.5), QPointF(10, 5));
        p.drawLine(QPointF(10, 5), QPointF(13.5, 5));
        break;
    }
    case CS_ORTHLINE:
        p.setPen(QPen(accent, 2));
        p.drawPolyline(QPolygonF({QPointF(2, 3), QPointF(2, 13), QPointF(14, 13)}));
        break;
    case CS_LINE:
        p.setPen(QPen(accent, 2));
        p.drawLine(QPointF(2, 14), QPointF(14, 2));
        break;
    case CS_BOX:
        p.setBrush(QColor(200, 215, 240));
        p.drawRect(QRectF(2, 3, 12, 10));
        break;
    case CS_LABEL: {
        QFont f("Sans");
        f.setPixelSize(13);
        f.setBold(true);
        p.setFont(f);
        p.setPen(accent);
        p.drawText(pm.rect(), Qt::AlignCenter, "A");
        break;
    }
    case CS_EDIT:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 4.5, 13, 7));
        p.setPen(QPen(accent, 1.2));
        p.drawLine(QPointF(4, 6.5), QPointF(4, 9.5));
        break;
    case CS_IMAGE:
    case CS_IMAGESELECT:
        p.setBrush(QColor(220, 235, 250));
        if (k == CS_IMAGESELECT) p.setPen(QPen(ink, 1.2, Qt::DashLine));
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(70, 150, 70));
        p.drawPolygon(QPolygonF({QPointF(2.5, 12.5), QPointF(7, 6), QPointF(10, 10),
                                 QPointF(12, 8), QPointF(13.5, 12.5)}));
        p.setBrush(QColor(230, 180, 40));
        p.drawEllipse(QPointF(11, 5.5), 1.6, 1.6);
        break;
    case CS_CHECKBOX:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
        p.setPen(QPen(accent, 2));
        p.drawPolyline(QPolygonF({QPointF(4.5, 8), QPointF(7, 11), QPointF(12, 4.5)}));
        break;
    case CS_BUTTON:
        p.setBrush(QColor(225, 225, 225));
        p.drawRoundedRect(QRectF(1.5, 4, 13, 8), 2.5, 2.5);
        p.setPen(QPen(QColor(120, 120, 120), 1));
        p.drawLine(QPointF(3, 11), QPointF(13, 11));
        break;
    default:
        p.drawEllipse(QRectF(3, 3, 10, 10));
        break;
    }
    return pm;
}

// The objects and pages the sheet holds now: entries of a tree that has not been rebuilt since
// an object went away are skipped instead of followed.
struct TLiving
{
    // Holds the pages and objects as untyped addresses, so a pointer read from any entry can be
    // tested without dereferencing it.
    std::unordered_set<const void*> Set;
    explicit TLiving(const TCharacterSheet& cs)
    {
        for (const auto& p : cs.Pages) {
            Set.insert(p.get());
            for (const auto& o : p->Objects)
                Set.insert(o.get());
        }
    }
    bool Has(const void* p) const { return Set.count(p) != 0; }
};

// Gives -1 for a null item, so callers can pass currentItem() or itemAt() without a null check.
int EntryKind(const QTreeWidgetItem* item) { return item ? item->data(0, TFieldPanel::RoleKind).toInt() : -1; }

template <class T> T* EntryPointer(const QTreeWidgetItem* item)
{
    // The address was stored as quintptr when the tree was built; the object may have left the
    // sheet since, so callers test it with TLiving before dereferencing it.
    return reinterpret_cast<T*>(item->data(0, TFieldPanel::RolePointer).value<quintptr>());
}

} // namespace

QIcon FieldKindIcon(int nTypeID)
{
    static std::array<QIcon, 10> icons; // page, then the nine kinds
    // A type id n in the kind range uses slot n+1 and draws kind n; any other id, -1 included,
    // uses slot 0 and draws the page. Each icon is drawn once, on first use, and then served from
    // the static array.
    const size_t i = nTypeID >= CS_ORTHLINE && nTypeID <= CS_BUTTON ? size_t(nTypeID + 1) : 0;
    if (icons[i].isNull()) icons[i] = QIcon(DrawKindIcon(i == 0 ? -1 : int(i) - 1));
    return icons[i];
}

void TFieldTreeWidget::mousePressEvent(QMouseEvent* e)
{
    // The base handling runs first, so a right press has already changed the selection and the
    // current item when OnRightPress is called; itemAt gives null over empty space.
    QTreeWidget::mousePressEvent(e);
    if (e->button() == Qt::RightButton && OnRightPress)
        OnRightPress(itemAt(e->position().toPoint()), e->globalPosition().toPoint());
}

void TFieldTreeWidget::startDrag(Qt::DropActions)
{
    // Not the item view's own drag: after a move it removes the dragged rows, but the drop has
    // already rebuilt the tree from the sheet by then.
    const QList<QTreeWidgetItem*> items = selectedItems();
    if (items.isEmpty()) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(mimeData(items));
    // Move is both the only allowed action and the default one; exec returns when the drop has
    // ended.
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

QStringList TFieldTreeWidget::mimeTypes() const { return {FieldTreeMimeType}; }

QMimeData* TFieldTreeWidget::mimeData(const QList<QTreeWidgetItem*>&) const
{
    // The drop reads the tree's own selection; the data only marks where the drag began.
    auto* data = new QMimeData;
    data->setData(FieldTreeMimeType, QByteArray("fields"));
    return data;
}

TFieldPanel::TFieldPanel(TDesignerDocument& doc, TPanelCallbacks callbacks, QWidget* parent)
    : QWidget(parent), FDoc(doc), FSheet(doc.Sheet()), FCallbacks(std::move(callbacks))
{
    // A minimum width of 1 lets Collapse shrink the panel to the one pixel that IsFolded tests
    // for.
    setMinimumWidth(1);
    auto* header = new QWidget(this);
    header->setAutoFillBackground(true);
    header->setBackgroundRole(QPalette::Mid);
    auto* title = new QLabel("Fields", header);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    bClose = new QToolButton(header);
    bClose->setText("X");
    bClose->setToolTip("Hide the field panel");
    bClose->setAutoRaise(true);
    auto* hl = new QHBoxLayout(header);
    hl->setContentsMargins(6, 2, 2, 2);
    hl->addWidget(title);
    hl->addStretch();
    hl->addWidget(bClose);

    tvFields = new TFieldTreeWidget(this);
    tvFields->setHeaderHidden(true);
    tvFields->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tvFields->setDragEnabled(true);
    // Drag only: the tree never accepts drops itself, so dragged entries go out to the canvas.
    tvFields->setDragDropMode(QAbstractItemView::DragOnly);
    tvFields->setDefaultDropAction(Qt::MoveAction);
    tvFields->setIconSize({16, 16});
    // Keep the selection visible when the tree loses the focus.
    QPalette pal = tvFields->palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight,
                 pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    tvFields->setPalette(pal);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(tvFields);

    connect(bClose, &QToolButton::clicked, this, &TFieldPanel::Collapse);
    connect(tvFields, &QTreeWidget::itemSelectionChanged, this, &TFieldPanel::TreeChange);
    auto expanded = [this](QTreeWidgetItem* item, bool b) {
        // Only page entries record their fold state, on the page itself, so a rebuild, which reads
        // page.Expanded, keeps it. A page that has left the sheet is not written.
        auto* page = EntryKind(item) == 0 ? EntryPointer<TCharacterSheetPage>(item) : nullptr;
        if (page && TLiving(FSheet).Has(page)) page->Expanded = b;
    };
    connect(tvFields, &QTreeWidget::itemExpanded, this,
            [expanded](QTreeWidgetItem* item) { expanded(item, true); });
    connect(tvFields, &QTreeWidget::itemCollapsed, this,
            [expanded](QTreeWidgetItem* item) { expanded(item, false); });
    tvFields->OnRightPress = [this](QTreeWidgetItem* item, const QPoint& pos) {
        RightPress(item, pos);
    };
    connect(&FDoc, &TDesignerDocument::Changed, this, &TFieldPanel::DocumentChanged);
}

void TFieldPanel::DocumentChanged(const TDocumentChange& c)
{
    // Rebuilt when entries come, go or are renamed, so no entry refers to a gone object;
    // moves and other attributes leave the tree alone.
    if (c.Has(TDocumentChange::Fields | TDocumentChange::PageList)) UpdateFieldListBox();
    // A selection change made by the tree itself (FSelecting) is not copied back, so the selection
    // the user just made is not redone and the tree does not scroll.
    if (c.Has(TDocumentChange::Fields | TDocumentChange::PageList) ||
        (c.Has(TDocumentChange::Selection) && !FSelecting))
        SyncSelectedToListBox();
}

void TFieldPanel::UpdateFieldListBox()
{
    // Rebuilding is not a selection by the user.
    const QSignalBlocker block(tvFields);
    // The whole tree is dropped and rebuilt, so no item survives a rebuild.
    tvFields->clear();
    for (size_t i = 0; i < FSheet.Pages.size(); ++i) {
        TCharacterSheetPage& page = *FSheet.Pages[i];
        auto* pageItem = new QTreeWidgetItem(tvFields);
        // An unnamed page shows its 1-based position: the third page without a name reads "Page
        // 3".
        pageItem->setText(0, page.Name.empty() ? QString("Page %1").arg(i + 1)
                                               : QString::fromStdString(page.Name));
        pageItem->setIcon(0, FieldKindIcon(-1));
        pageItem->setData(0, RoleKind, 0);
        pageItem->setData(0, RolePointer, QVariant::fromValue(quintptr(&page)));
        for (const auto& o : page.Objects) {
            // Objects without a field name get no entry, so only named fields are listed.
            if (o->FFieldName.empty()) continue;
            auto* item = new QTreeWidgetItem(pageItem);
            item->setText(0, QString::fromStdString(o->FFieldName));
            item->setIcon(0, FieldKindIcon(o->FTypeID));
            item->setData(0, RoleKind, 1);
            item->setData(0, RolePointer, QVariant::fromValue(quintptr(o.get())));
        }
        // The signal blocker is still active here, so applying the stored fold state does not fire
        // itemExpanded and write it back.
        pageItem->setExpanded(page.Expanded);
    }
}

QTreeWidgetItem* TFieldPanel::EntryOf(const TCSObject* o) const
{
    // This is a linear search over every field entry of every page. It compares stored addresses
    // without dereferencing them and gives null when none matches.
    for (int i = 0; i < tvFields->topLevelItemCount(); ++i) {
        QTreeWidgetItem* page = tvFields->topLevelItem(i);
        for (int j = 0; j < page->childCount(); ++j)
            if (EntryPointer<TCSObject>(page->child(j)) == o) return page->child(j);
    }
    return nullptr;
}

void TFieldPanel::SyncSelectedToListBox()
{
    // SkipTreeChange is set as well, so any TreeChange reached while the selection is being
    // replaced returns at once.
    SkipTreeChange = true;
    {
        const QSignalBlocker block(tvFields);
        // One selection of runs of entries, set at once: entry by entry costs a pass over the
        // selection for each, which a page of thousands of fields feels.
        QItemSelection sel;
        QAbstractItemModel* model = tvFields->model();
        QTreeWidgetItem* first = nullptr;
        const TLiving living(FSheet);
        for (int i = 0; i < tvFields->topLevelItemCount(); ++i) {
            QTreeWidgetItem* page = tvFields->topLevelItem(i);
            const QModelIndex parent = model->index(i, 0);
            int runStart = -1;
            // j runs one past the last child, so a run that reaches the end of the page is also
            // closed. With entries 0 to 4 and 3 and 4 selected, j = 5 appends the range 3..4.
            for (int j = 0; j <= page->childCount(); ++j) {
                bool bSelected = false;
                if (j < page->childCount()) {
                    const auto* o = EntryPointer<TCSObject>(page->child(j));
                    // An entry whose object has left the sheet counts as unselected, and the
                    // short-circuit keeps it from being dereferenced.
                    bSelected = living.Has(o) && o->FSelected;
                    if (bSelected && !first) first = page->child(j);
                }
                if (bSelected && runStart < 0) runStart = j;
                if (!bSelected && runStart >= 0) {
                    sel.append(QItemSelectionRange(model->index(runStart, 0, parent),
                                                   model->index(j - 1, 0, parent)));
                    runStart = -1;
                }
            }
        }
        // ClearAndSelect drops the earlier selection, page entries included, so an empty sel
        // leaves nothing selected in the tree.
        tvFields->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
        // Keep a selected entry in view.
        if (first) tvFields->scrollToItem(first);
    }
    tvFields->viewport()->update();
    SkipTreeChange = false;
}

std::vector<TCSObject*> TFieldPanel::SelectedFieldObjects() const
{
    std::vector<TCSObject*> list;
    const TLiving living(FSheet);
    for (int i = 0; i < tvFields->topLevelItemCount(); ++i) {
        QTreeWidgetItem* page = tvFields->topLevelItem(i);
        for (int j = 0; j < page->childCount(); ++j) {
            auto* o = EntryPointer<TCSObject>(page->child(j));
            // Only children are visited, so a selected page entry adds nothing.
            if (page->child(j)->isSelected() && living.Has(o)) list.push_back(o);
        }
    }
    return list;
}

void TFieldPanel::TreeChange()
{
    // Returns while SyncSelectedToListBox sets the selection, so copying the document into the
    // tree is not written back to the document.
    if (SkipTreeChange) return;
    QTreeWidgetItem* current = tvFields->currentItem();
    if (EntryKind(current) == 1 && current->parent()) {
        // The entry's own page: a name shared by fields on two pages must not send the canvas
        // to the other one.
        const int p = tvFields->indexOfTopLevelItem(current->parent());
        if (p >= 0 && FCallbacks.ShowPage) FCallbacks.ShowPage(p);
    }
    const std::vector<TCSObject*> chosen = SelectedFieldObjects();
    FSelecting = true;
    FDoc.ChangeSelection([&](TCharacterSheet& cs) {
        // Every object on every page is deselected first, so the tree's selection replaces the
        // sheet's instead of adding to it; with no entry selected, nothing stays selected.
        cs.SelectAllGlobal(false);
        for (TCSObject* o : chosen)
            o->FSelected = true;
    });
    FSelecting = false;
}

void TFieldPanel::RightPress(QTreeWidgetItem* item, const QPoint& globalPos)
{
    // Only a field entry whose object still lives opens the menu; page entries, empty space and
    // gone objects are ignored.
    if (EntryKind(item) != 1 || !TLiving(FSheet).Has(EntryPointer<TCSObject>(item))) return;
    if (FCallbacks.PressPointerTool) FCallbacks.PressPointerTool();
    auto* o = EntryPointer<TCSObject>(item);
    // This only sets this object's flag; the rest of the selection stays as the base press
    // handling left it.
    FDoc.ChangeSelection([o](TCharacterSheet&) { o->FSelected = true; });
    if (FCallbacks.PopupObjectMenu) FCallbacks.PopupObjectMenu(globalPos);
}

void TFieldPanel::Collapse()
{
    auto* splitter = qobject_cast<QSplitter*>(parentWidget());
    if (!splitter) return;
    const int i = splitter->indexOf(this);
    QList<int> sizes = splitter->sizes();
    if (i < 0 || i >= sizes.size()) return;
    int total = 0;
    for (int s : sizes)
        total += s;
    // The width is remembered only while the panel is open, so collapsing twice keeps the earlier
    // width for Expand.
    if (sizes[i] > 1) FUnfoldedWidth = sizes[i];
    for (int& s : sizes)
        s = 0;
    sizes[i] = 1;
    // For example, sizes {250, 742} with the panel first give a total of 992 and become {1, 991};
    // any further panes are set to 0.
    sizes[i == 0 ? 1 : 0] = total - 1;
    splitter->setSizes(sizes);
}

void TFieldPanel::Expand()
{
    auto* splitter = qobject_cast<QSplitter*>(parentWidget());
    // This does nothing unless the panel is folded, so it never resizes an open panel.
    if (!splitter || !IsFolded()) return;
    const int i = splitter->indexOf(this);
    QList<int> sizes = splitter->sizes();
    if (i < 0 || i >= sizes.size() || sizes.size() < 2) return;
    int total = 0;
    for (int s : sizes)
        total += s;
    const int other = i == 0 ? 1 : 0;
    // Never wider than leaves the work area half the window.
    const int width = std::min(FUnfoldedWidth, std::max(1, total / 2));
    sizes[i] = width;
    sizes[other] = total - width;
    splitter->setSizes(sizes);
}

void DropFieldObjects(TDesignerDocument& doc, const std::vector<TCSObject*>& objects, double x,
                      double y)
{
    TCharacterSheet& cs = doc.Sheet();
    TCharacterSheetPage* target = cs.GetCurrentPage();
    // Without a current page or any objects, nothing changes and no step is made.
    if (!target || objects.empty()) return;
    doc.Edit("Move %n", 0, [&](TSheetEdit& e) {
        // The bounds are taken once, before anything moves, so every object gets the same offset
        // and the group's centre lands on (x, y). Bounds 1..3 by 2..4 dropped at (5, 5) move each
        // object by (3, 2).
        const TRectF r = TCharacterSheet::GetGroupBounds(objects);
        const double cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
        for (TCSObject* o : objects) {
            TCharacterSheetPage* p = cs.GetObjectPage(o);
            if (!p) continue;
            // The object is touched before it changes, so the step records its old attributes; an
            // object found on no page is skipped and left unchanged.
            e.Touch(o);
            if (p != target) {
                for (auto it = p->Objects.begin(); it != p->Objects.end(); ++it)
                    if (it->get() == o) {
                        // Ownership moves from the old page's list to the end of the target's
                        // list, so the object keeps its identity; erase then removes the emptied
                        // slot.
                        target->Objects.push_back(std::move(*it));
                        p->Objects.erase(it);
                        break;
                    }
            }
            o->Move(x - cx, y - cy);
        }
        // Called once after every object has moved, inside the same edit.
        cs.FieldNamesChanged();
    });
}

} // namespace ff
