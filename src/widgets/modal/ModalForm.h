// TModalForm: the base of the programs' modal dialogs. Owned by the window that opens it, shown
// centred on the screen, and run through the modal host so that tests can drive it.
#pragma once

#include <QDialog>

namespace ff {

class TModalForm : public QDialog
{
    Q_OBJECT
public:
    explicit TModalForm(QWidget* owner);
    // Runs the dialog modally; true when it closed with OK.
    bool Execute();

protected:
    void showEvent(QShowEvent* e) override;
};

// Moves w to the centre of the screen it is on (or the primary screen).
void CentreWindowOnScreen(QWidget& w);

} // namespace ff
