#include "widgets/modal/ModalForm.h"

#include "widgets/modal/ModalHook.h"
#include "widgets/modal/ModalInputs.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

namespace ff {

TModalForm::TModalForm(QWidget* owner)
    // Without an owner the active window keeps the dialog above it.
    : QDialog(owner ? owner : QApplication::activeWindow())
{
    // The owner's font, as every dialog of the programs shows it.
    if (owner) setFont(owner->font());
}

bool TModalForm::Execute() { return ExecModal(*this) == QDialog::Accepted; }

void TModalForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    CentreWindowOnScreen(*this);
}

void CentreWindowOnScreen(QWidget& w)
{
    QScreen* screen = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect frame = w.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    w.move(frame.topLeft());
}

} // namespace ff
