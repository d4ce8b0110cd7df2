/*
 * Builds the label/field editor and guards its OK button. SetValues fills the three boxes and
 * FieldText, FieldName and FieldSource read them back. OkClicked accepts only when at least one
 * box holds some text.
 */
#include "designer/dialogs/EditFieldDialog.h"

#include "widgets/modal/ModalHook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ff {

const char* const TfrmEditField::EmptyMessage =
    "Fields cannot be empty.  They must have at least one of: Field Text, Field Name, or Field "
    "Source";

TfrmEditField::TfrmEditField(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Edit Label / Field");
    mFieldText = new QPlainTextEdit(this);
    edFieldName = new QLineEdit(this);
    mFieldSource = new QPlainTextEdit(this);
    // Tab moves focus to the next box instead of typing a tab character into either memo.
    mFieldText->setTabChangesFocus(true);
    mFieldSource->setTabChangesFocus(true);
    bOk = new QPushButton("&Ok", this);
    bCancel = new QPushButton("&Cancel", this);
    // Ok is neither default nor auto-default, so Enter does not press it for the dialog. Only
    // activating the button itself runs the emptiness check.
    bOk->setDefault(false);
    bOk->setAutoDefault(false);
    connect(bOk, &QPushButton::clicked, this, &TfrmEditField::OkClicked);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel("Field Text:", this));
    // Stretch 2 here against 1 for Field Source gives Field Text two thirds of the spare height.
    lay->addWidget(mFieldText, 2);
    lay->addWidget(new QLabel("Field Name (as used in calculations):", this));
    lay->addWidget(edFieldName);
    lay->addWidget(new QLabel("Field Source:", this));
    lay->addWidget(mFieldSource, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bOk);
    buttons->addWidget(bCancel);
    lay->addLayout(buttons);
    resize(420, 340);
}

void TfrmEditField::SetValues(const QString& sText, const QString& sName, const QString& sSource)
{
    mFieldText->setPlainText(sText);
    edFieldName->setText(sName);
    mFieldSource->setPlainText(sSource);
    mFieldText->setFocus();
}

QString TfrmEditField::FieldText() const
{
    return mFieldText->toPlainText();
}

QString TfrmEditField::FieldName() const
{
    return edFieldName->text();
}

QString TfrmEditField::FieldSource() const
{
    return mFieldSource->toPlainText();
}

void TfrmEditField::OkClicked()
{
    // Any character, even a single space, counts as filled in. After the warning the dialog stays
    // open.
    if (FieldText().isEmpty() && FieldName().isEmpty() && FieldSource().isEmpty()) {
        ShowMessageBox(this, QMessageBox::Warning, windowTitle(), EmptyMessage);
        return;
    }
    accept();
}

void TfrmEditField::showEvent(QShowEvent* e)
{
    // Focus is set again after the base show handling, so the cursor lands in Field Text however
    // the dialog was filled before it appeared.
    QDialog::showEvent(e);
    mFieldText->setFocus();
}

} // namespace ff
