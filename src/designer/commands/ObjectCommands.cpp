// Object menu: properties, lock, image insertion and greyscale; and the object pop-up menu.
#include "designer/app/CSDesignMain.h"
#include "designer/canvas/PageTabs.h"
#include "designer/commands/DesignerCommands.h"
#include "designer/document/DesignerDocument.h"
#include "designer/panels/DesignerPanels.h"
#include "model/ClassCharSheet.h"
#include "rendering/bitmaps/Bitmaps.h"
#include "support/Files.h"
#include "widgets/modal/ModalHook.h"
#include "widgets/modal/ModalInputs.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

namespace ff {

namespace {

// Copies the first selected object's text, field name and field source, lets the user edit the
// copies, and writes them back as one undoable edit. Nothing happens without a selection or when
// the editor is cancelled.
void Properties(TfrmCSDesignMain& w)
{
    TCSObject* o = w.Sheet().GetFirstSelected();
    if (!o) return;
    std::string sText = o->FText, sName = o->FFieldName, sSource = o->FFieldSource;
    if (!w.EditLabelField(sText, sName, sSource)) return;
    w.Document().Edit("Edit properties", 0, [&](TSheetEdit& e) {
        e.Touch(o);
        o->FText = sText;
        // The sheet is told about field names only when the name really differs, so confirming an
        // unchanged name causes no FieldNamesChanged.
        if (o->FFieldName != sName) {
            o->FFieldName = sName;
            e.Sheet().FieldNamesChanged();
        }
        // The source goes through SetFieldSource rather than a plain assignment, and only when it
        // changed.
        if (o->FFieldSource != sSource) o->SetFieldSource(sSource);
    });
}

void InsertImage(TfrmCSDesignMain& w)
{
    const QString sFile = OpenFileDialog(
        &w, "Insert Image", QString::fromStdString(w.SheetPath()),
        QtFileFilter("Images (*.jpg, *.bmp, *.png, *.gif)|*.jpg;*.bmp;*.gif;*.png"));
    // An empty name means the file dialog was cancelled.
    if (sFile.isEmpty()) return;
    // A file that does not decode would become an empty 0 x 0 object.
    if (!LoadBitmap(sFile.toStdString())) {
        ShowMessageBox(&w, QMessageBox::Warning, "KELD Folioforge",
                       "The file is not an image that can be read: " +
                           QFileInfo(sFile).fileName());
        return;
    }
    // The edit is opened only after the file has loaded once, so a refused file leaves no undo
    // step.
    w.Document().Edit("Insert image", 0,
                      [&](TSheetEdit& e) { e.Sheet().InsertImage(sFile.toStdString()); });
}

} // namespace

// Builds the Object menu's commands. Locked and Grayscale are checkable toggles that act on the
// selection (esSelected); their state is refreshed each time the menu opens, not when the
// selection changes.
void InstallObjectCommands(TfrmCSDesignMain& w, TDesignerPanels&)
{
    QMenu* m = w.ObjectMenu();
    QAction* aProps = AddCommand(m, "actObjectProperties", "Properties", nullptr, [&w] { Properties(w); });
    QAction* aLocked = m->addAction("Locked");
    aLocked->setObjectName("actObjectLocked");
    aLocked->setCheckable(true);
    // triggered carries the new checked state, which picks both the value sent to the sheet and
    // the edit's caption.
    QObject::connect(aLocked, &QAction::triggered, m, [&w](bool bChecked) {
        w.Document().Edit(bChecked ? "Lock %n" : "Unlock %n", esSelected,
                          [&](TSheetEdit& e) { e.Sheet().ConfigBool(17, bChecked); });
    });
    m->addSeparator();
    QAction* aInsert =
        AddCommand(m, "actObjectInsertImage", "Insert Image...", nullptr, [&w] { InsertImage(w); });
    QAction* aGray = m->addAction("Grayscale Image");
    aGray->setObjectName("actObjectGrayscale");
    aGray->setCheckable(true);
    QObject::connect(aGray, &QAction::triggered, m, [&w](bool bChecked) {
        w.Document().Edit("Grayscale image", esSelected,
                          [&](TSheetEdit& e) { e.Sheet().ConfigBool(11, bChecked); });
    });
    // Everything is reset to unchecked and disabled first, so a stale state from the last opening
    // never shows. Then Properties and Grayscale are enabled only with a selection on an active
    // page tab. Grayscale shows a tick only for an image, though it stays enabled for any selected
    // object. Insert Image depends on the page tab alone.
    QObject::connect(m, &QMenu::aboutToShow, m, [&w, aProps, aLocked, aInsert, aGray] {
        aGray->setChecked(false);
        aGray->setEnabled(false);
        aProps->setEnabled(false);
        aLocked->setChecked(false);
        const bool bPage = w.PageTabs()->PageTabActive();
        TCSObject* o = w.Sheet().GetFirstSelected();
        if (o && bPage) {
            aProps->setEnabled(true);
            aGray->setEnabled(true);
            if (o->FTypeID == CS_IMAGE) aGray->setChecked(o->FImageGrayscale);
            aLocked->setChecked(o->FLocked);
        }
        aInsert->setEnabled(bPage);
    });
}

void InstallObjectPopupMenu(TfrmCSDesignMain& w)
{
    QMenu* p = w.ObjectPopupMenu();
    // The pop-up runs the same commands as the menu bar, found by their names.
    auto forward = [&w, p](const char* sName, const QString& sText, const char* sTarget) {
        QAction* a = p->addAction(sText);
        a->setObjectName(sName);
        QObject::connect(a, &QAction::triggered, p, [&w, sTarget] {
            // The target is looked up when the item is clicked, not when the pop-up is built; if
            // no action has that name, the click does nothing.
            if (QAction* target = w.FindAction(sTarget)) target->trigger();
        });
        return a;
    };
    QAction* aDelete = forward("actPopupDelete", "&Delete", "actEditDelete");
    p->addSeparator();
    QAction* aCut = forward("actPopupCut", "Cu&t", "actEditCut");
    QAction* aCopy = forward("actPopupCopy", "&Copy", "actEditCopy");
    QAction* aPaste = forward("actPopupPaste", "&Paste", "actEditPaste");
    p->addSeparator();
    forward("actPopupBringToFront", "Bring To Front", "actEditBringToFront");
    forward("actPopupSendToBack", "Send To Back", "actEditSendToBack");
    p->addSeparator();
    // Not through the Object menu's item, which that menu's own rules may have disabled.
    QAction* aEditText = AddCommand(p, "actPopupEditText", "Edit Text", nullptr, [&w] { Properties(w); });
    // Delete, Cut and Copy need a selected object. Edit Text is offered only for label and edit
    // objects. Bring To Front and Send To Back are not updated here and keep whatever state they
    // have.
    QObject::connect(p, &QMenu::aboutToShow, p, [&w, aDelete, aCut, aCopy, aPaste, aEditText] {
        TCSObject* o = w.Sheet().GetFirstSelected();
        for (QAction* a : {aDelete, aCut, aCopy})
            a->setEnabled(o != nullptr);
        // Paste as Ctrl+V does: whenever the clipboard holds objects (a right click on empty
        // canvas, which clears the selection, is where one pastes).
        aPaste->setEnabled(!w.Sheet().Clipboard.empty() && w.Sheet().GetCurrentPage());
        aEditText->setEnabled(o && (o->FTypeID == CS_LABEL || o->FTypeID == CS_EDIT));
    });
}

} // namespace ff
