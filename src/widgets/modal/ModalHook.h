// Every modal dialog and message box of the programs runs through here, so that tests can answer
// them from a hook instead of waiting on a nested event loop.
#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace ff {

// Called instead of QDialog::exec(); returns the dialog's result code. The hook may fill the
// dialog's controls and call accept()/reject() or done() itself; its return value wins.
using TDialogHook = std::function<int(QDialog& dlg)>;
// Called instead of showing a message box; returns the button "pressed".
struct TMessageRequest
{
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QString Caption;
    QString Text;
    QMessageBox::StandardButtons Buttons = QMessageBox::Ok;
};
using TMessageHook = std::function<QMessageBox::StandardButton(const TMessageRequest& r)>;

// Installs a hook (an empty function removes it) and returns the previous one.
TDialogHook SetDialogHook(TDialogHook hook);
TMessageHook SetMessageHook(TMessageHook hook);

// Runs the dialog modally (or through the hook) and returns its result code.
int ExecModal(QDialog& dlg);

// Shows a message box (or asks the hook) and returns the chosen button.
QMessageBox::StandardButton ShowMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                           const QString& sCaption, const QString& sText,
                                           QMessageBox::StandardButtons buttons = QMessageBox::Ok);

// The window a new modal dialog belongs to: the given owner when it is a window, else the
// active window of the application.
QWidget* ModalParent(QWidget* owner);

} // namespace ff
