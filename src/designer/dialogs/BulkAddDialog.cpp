/*
 * Builds the Bulk Add Labels dialog: a note, a plain-text box and Ok and Cancel buttons, using the
 * owner's font when there is an owner. Execute runs it modally and reports whether Ok was pressed.
 * Lines then splits the box's text at each newline into UTF-8 strings. The dialog centres itself
 * on the screen on every show, after the base class has shown it.
 */
#include "designer/dialogs/BulkAddDialog.h"

#include "widgets/modal/ModalForm.h"
#include "widgets/modal/ModalHook.h"
#include "widgets/modal/ModalInputs.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ff {

TfrmBulkAdd::TfrmBulkAdd(QWidget* owner) : QDialog(owner)
{
    setWindowTitle("Bulk Add Labels");
    if (owner) setFont(owner->font());
    auto* group = new QGroupBox("Bulk Add Labels", this);
    auto* note = new QLabel("One label per line", group);
    mLabels = new QPlainTextEdit(group);
    auto* gl = new QVBoxLayout(group);
    gl->addWidget(note);
    gl->addWidget(mLabels);
    bOk = new QPushButton("&Ok", this);
    bCancel = new QPushButton("&Cancel", this);
    bOk->setAutoDefault(false);
    bCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bOk);
    buttons->addWidget(bCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    resize(360, 380);
    connect(bOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmBulkAdd::Execute() { return ExecModal(*this) == QDialog::Accepted; }

std::vector<std::string> TfrmBulkAdd::Lines() const
{
    std::vector<std::string> lines;
    const QString text = mLabels->toPlainText();
    // Empty text gives no lines. Otherwise empty lines are kept: "a\n\nb" gives three entries, and
    // a trailing newline gives an empty last one.
    if (text.isEmpty()) return lines;
    for (const QString& line : text.split('\n'))
        lines.push_back(line.toStdString());
    return lines;
}

void TfrmBulkAdd::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    CentreWindowOnScreen(*this);
}

} // namespace ff
