// Object menu: properties, lock, image insertion and greyscale; and the object pop-up menu.
#include "designer/app/CSDesignMain.h"
#include "designer/canvas/PageTabs.h"
#include "designer/commands/DesignerCommands.h"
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

void Properties(TfrmCSDesignMain& w)
{
    TCSObject* o = w.Sheet().GetFirstSelected();
    if (!o) return;
    std::string sText = o->FText, sName = o->FFieldName, sSource = o->FFieldSource;
    if (w.EditLabelField(sText, sName, sSource)) {
        w.Modify();
        o->FText = sText;
        if (o->FFieldName != sName) {
            o->FFieldName = sName;
            w.Sheet().FieldNamesChanged();
        }
        o->SetFieldSource(sSource);
        w.UpdateFieldListBox();
        w.SyncSelectedToListBox();
        w.SetSelectedSpecs();
    }
    w.RefreshDisplay();
}

void InsertImage(TfrmCSDesignMain& w)
{
    const QString sFile = OpenFileDialog(
        &w, "Insert Image", QString::fromStdString(w.SheetPath()),
        QtFileFilter("Images (*.jpg, *.bmp, *.png, *.gif)|*.jpg;*.bmp;*.gif;*.png"));
    if (sFile.isEmpty()) return;
    // A file that does not decode would become an empty 0 x 0 object.
    if (!LoadBitmap(sFile.toStdString())) {
        ShowMessageBox(&w, QMessageBox::Warning, "KELD Folioforge",
                       "The file is not an image that can be read: " +
                           QFileInfo(sFile).fileName());
        return;
    }
    w.Modify();
    w.Sheet().InsertImage(sFile.toStdString());
    w.UpdateFieldListBox();
    w.RefreshDisplay();
}

} // namespace

void InstallObjectCommands(TfrmCSDesignMain& w, TDesignerPanels&)
{
    QMenu* m = w.ObjectMenu();
    QAction* aProps = AddCommand(m, "Properties", nullptr, [&w] { Properties(w); });
    QAction* aLocked = m->addAction("Locked");
    aLocked->setCheckable(true);
    QObject::connect(aLocked, &QAction::triggered, m, [&w](bool bChecked) {
        w.Modify();
        w.Sheet().ConfigBool(17, bChecked);
        w.RefreshDisplay();
    });
    m->addSeparator();
    QAction* aInsert = AddCommand(m, "Insert Image...", nullptr, [&w] { InsertImage(w); });
    QAction* aGray = m->addAction("Grayscale Image");
    aGray->setCheckable(true);
    QObject::connect(aGray, &QAction::triggered, m, [&w](bool bChecked) {
        w.Modify();
        w.Sheet().ConfigBool(11, bChecked);
        w.RefreshDisplay();
    });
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
    // The pop-up runs the same commands as the menu bar.
    auto forward = [p](const QString& sText, const QMenu* from, const QString& sTarget) {
        QAction* target = FindMenuAction(from, sTarget);
        QAction* a = p->addAction(sText);
        QObject::connect(a, &QAction::triggered, p, [target] {
            if (target) target->trigger();
        });
        return a;
    };
    QAction* aDelete = forward("&Delete", w.EditMenu(), "&Delete");
    p->addSeparator();
    QAction* aCut = forward("Cu&t", w.EditMenu(), "Cu&t");
    QAction* aCopy = forward("&Copy", w.EditMenu(), "&Copy");
    QAction* aPaste = forward("&Paste", w.EditMenu(), "&Paste");
    p->addSeparator();
    forward("Bring To Front", w.EditMenu(), "Bring to Front");
    forward("Send To Back", w.EditMenu(), "Send to Back");
    p->addSeparator();
    // Not through the Object menu's item, which that menu's own rules may have disabled.
    QAction* aEditText = AddCommand(p, "Edit Text", nullptr, [&w] { Properties(w); });
    QObject::connect(p, &QMenu::aboutToShow, p, [&w, aDelete, aCut, aCopy, aPaste, aEditText] {
        TCSObject* o = w.Sheet().GetFirstSelected();
        for (QAction* a : {aDelete, aCut, aCopy, aPaste})
            a->setEnabled(o != nullptr);
        aEditText->setEnabled(o && (o->FTypeID == CS_LABEL || o->FTypeID == CS_EDIT));
    });
}

} // namespace ff
