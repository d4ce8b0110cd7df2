// TfrmFieldSource: a roomy editor for one field source, opened by the "..." button of the
// field toolbar.
#pragma once

#include "widgets/modal/ModalForm.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace ff {

class TfrmFieldSource : public TModalForm
{
    Q_OBJECT
public:
    explicit TfrmFieldSource(QWidget* owner);
    void SetSource(const QString& s);
    // The memo's text with its line breaks removed, so the lines join without a separator.
    QString GetSource() const;

    QPlainTextEdit* mSource = nullptr;
    // The first problem of the source, as a link to it; hidden while there is none.
    QLabel* lProblem = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bCancel = nullptr;
};

} // namespace ff
