/*
 * Holds one dialog hook and one message hook as file-level std::function values. ExecModal and
 * ShowMessageBox call the hook when one is set, and only show a real window when it is not.
 */
#include "widgets/modal/ModalHook.h"

#include <QApplication>
#include <QDialog>
#include <utility>

namespace ff {

namespace {
TDialogHook gDialogHook;
TMessageHook gMessageHook;
} // namespace

TDialogHook SetDialogHook(TDialogHook hook)
{
    // std::exchange returns the hook that was there before, so a test can restore it when it
    // finishes.
    return std::exchange(gDialogHook, std::move(hook));
}

TMessageHook SetMessageHook(TMessageHook hook)
{
    return std::exchange(gMessageHook, std::move(hook));
}

int ExecModal(QDialog& dlg)
{
    if (gDialogHook) {
        // The dialog is prepared as for a real showing (showEvent handlers are not run).
        const int r = gDialogHook(dlg);
        // The result is set on the dialog so that code reading dlg.result() afterwards sees the
        // hook's answer.
        dlg.setResult(r);
        return r;
    }
    return dlg.exec();
}

QMessageBox::StandardButton ShowMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                           const QString& sCaption, const QString& sText,
                                           QMessageBox::StandardButtons buttons)
{
    if (gMessageHook) return gMessageHook(TMessageRequest{icon, sCaption, sText, buttons});
    QMessageBox box(icon, sCaption, sText, buttons, ModalParent(parent));
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QWidget* ModalParent(QWidget* owner)
{
    // owner->window() turns any child widget into its top-level window.
    if (owner) return owner->window();
    return QApplication::activeWindow();
}

} // namespace ff
