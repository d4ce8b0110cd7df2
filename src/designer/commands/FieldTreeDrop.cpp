// Field-tree entries dropped onto the canvas move their objects to the shown page, centred as a
// group on the drop point.
#include "designer/app/CSDesignMain.h"
#include "designer/canvas/CanvasMouse.h"
#include "designer/canvas/PageView.h"
#include "designer/commands/DesignerCommands.h"
#include "designer/panels/DesignerPanels.h"
#include "designer/panels/FieldTree.h"
#include "model/ClassCharSheet.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

namespace ff {

namespace {

// Watches the page image for drags that come from the field tree. Its parent is the image, so it
// is deleted with the image.
class TFieldDropTarget : public QObject
{
public:
    TFieldDropTarget(TfrmCSDesignMain& w, TFieldPanel& tree)
        : QObject(w.PageView()->Image()), FMain(w), FTree(tree)
    {
    }

    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* de = static_cast<QDropEvent*>(e);
            if (FromTree(*de)) {
                de->setDropAction(Qt::MoveAction);
                de->accept();
            } else {
                de->ignore();
            }
            // Drag enter and move events are always consumed; a foreign drag is ignored, so it
            // shows as not droppable.
            return true;
        }
        case QEvent::Drop: {
            auto* de = static_cast<QDropEvent*>(e);
            // A drop that does not come from the tree passes on to the image itself.
            if (!FromTree(*de)) return false;
            de->setDropAction(Qt::MoveAction);
            de->accept();
            // The point is in the page image's own coordinates.
            DropFieldEntriesAt(FMain, FTree, de->position().toPoint());
            return true;
        }
        default:
            return false;
        }
    }

private:
    bool FromTree(const QDropEvent& e) const
    {
        // Both the source widget and the MIME format must match.
        return e.source() == FTree.tvFields &&
               e.mimeData()->hasFormat(FieldTreeMimeType);
    }

    TfrmCSDesignMain& FMain;
    TFieldPanel& FTree;
};

} // namespace

void DropFieldEntriesAt(TfrmCSDesignMain& w, TFieldPanel& tree, const QPoint& pt)
{
    w.PressPointerTool();
    // One step, so the drop can be undone.
    const TPointF at = w.CanvasMouse().Geometry().ToSheet(pt);
    DropFieldObjects(w.Document(), tree.SelectedFieldObjects(), at.X, at.Y);
}

void InstallFieldTreeDrop(TfrmCSDesignMain& w, TDesignerPanels& panels)
{
    QWidget* image = w.PageView()->Image();
    image->setAcceptDrops(true);
    image->installEventFilter(new TFieldDropTarget(w, panels.FieldPanel()));
}

} // namespace ff
