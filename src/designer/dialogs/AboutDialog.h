// TfrmCSAbout: the program's name, version and a notice line.
#pragma once

#include "widgets/modal/ModalForm.h"

class QLabel;
class QPushButton;

namespace ff {

class TfrmCSAbout : public TModalForm
{
    Q_OBJECT
public:
    explicit TfrmCSAbout(QWidget* owner);

    QString AppName;
    QString AppVersion;
    double AppEngineVersion = 0; // kept, not shown

    // Fills the caption and labels from the fields above (also done when shown).
    void Refresh();

    QLabel* lAppName = nullptr;
    QLabel* lVersion = nullptr;
    QLabel* lNotice = nullptr;
    QPushButton* bOk = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace ff
