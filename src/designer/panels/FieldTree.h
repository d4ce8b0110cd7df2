// The field panel: a "Fields" header with its "X" and the tree of pages and named fields. The
// tree follows the document (rebuilt when fields or pages change, its selection synced when
// the selection changes), selects through the document, and is the drag source for moving
// fields onto the shown page.
#pragma once

#include "designer/panels/PanelCallbacks.h"

#include <QTreeWidget>
#include <QWidget>
#include <vector>

class QToolButton;

namespace ff {

class TCharacterSheet;
class TCharacterSheetPage;
class TCSObject;
class TDesignerDocument;
struct TDocumentChange;

// The tree itself; a right press on a field entry is reported after the normal selection.
class TFieldTreeWidget : public QTreeWidget
{
    Q_OBJECT
public:
    using QTreeWidget::QTreeWidget;
    std::function<void(QTreeWidgetItem*, const QPoint&)> OnRightPress;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void startDrag(Qt::DropActions supportedActions) override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
};

// Mime type of a drag that started in the field tree.
extern const char* const FieldTreeMimeType;

class TFieldPanel : public QWidget
{
    Q_OBJECT
public:
    TFieldPanel(TDesignerDocument& doc, TPanelCallbacks callbacks, QWidget* parent = nullptr);

    void UpdateFieldListBox();
    void SyncSelectedToListBox();
    // The objects of the selected field entries, in tree order (page entries skipped).
    std::vector<TCSObject*> SelectedFieldObjects() const;
    // The entry of an object, or null.
    QTreeWidgetItem* EntryOf(const TCSObject* o) const;
    // "X": shrinks the panel to one pixel inside its splitter.
    void Collapse();
    // View > Fields: gives a folded panel back the width it had.
    void Expand();
    bool IsFolded() const { return width() <= 1; }
    // What a right press on a field entry opens (the object pop-up menu unless set).
    void SetPopupMenu(std::function<void(const QPoint&)> f) { FCallbacks.PopupObjectMenu = std::move(f); }

    TFieldTreeWidget* tvFields = nullptr;
    QToolButton* bClose = nullptr;
    bool SkipTreeChange = false;

    static constexpr int RoleKind = Qt::UserRole;     // 0 page, 1 field
    static constexpr int RolePointer = Qt::UserRole + 1;

private:
    void TreeChange();
    void RightPress(QTreeWidgetItem* item, const QPoint& globalPos);
    void DocumentChanged(const TDocumentChange& c);

    TDesignerDocument& FDoc;
    TCharacterSheet& FSheet;
    TPanelCallbacks FCallbacks;
    bool FSelecting = false; // the selection change comes from the tree itself
    int FUnfoldedWidth = 250;
};

// The icon of an object kind (type id), or of a page for -1.
QIcon FieldKindIcon(int nTypeID);

// Moves the objects onto the current page (from whichever page holds them) and centres them as
// a group on (x, y) inches, as one step of the document.
void DropFieldObjects(TDesignerDocument& doc, const std::vector<TCSObject*>& objects, double x,
                      double y);

} // namespace ff
