/*
 * Builds a roomy memo editor for one field source, with a problem label that starts hidden. Ok and
 * Cancel close it directly, with no check, and GetSource flattens the text back into a single
 * line.
 */
#include "designer/dialogs/FieldSourceDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ff {

TfrmFieldSource::TfrmFieldSource(QWidget* owner) : TModalForm(owner)
{
    setWindowTitle("Field Source");
    mSource = new QPlainTextEdit(this);
    lProblem = new QLabel(this);
    lProblem->setObjectName("lProblem");
    lProblem->setVisible(false);
    bOk = new QPushButton("&Ok", this);
    bCancel = new QPushButton("&Cancel", this);
    bOk->setDefault(false);
    bOk->setAutoDefault(false);
    bCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bOk);
    buttons->addWidget(bCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mSource);
    layout->addWidget(lProblem);
    layout->addLayout(buttons);
    resize(480, 260);
    connect(bOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmFieldSource::SetSource(const QString& s) { mSource->setPlainText(s); }

QString TfrmFieldSource::GetSource() const
{
    QString s = mSource->toPlainText();
    // For example "a +", a line break, then "b" comes back as "a +b". Both CR and LF are removed,
    // so CRLF line ends leave nothing behind.
    s.remove('\r');
    s.remove('\n');
    return s;
}

} // namespace ff
