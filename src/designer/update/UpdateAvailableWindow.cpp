/*
 * Builds the "Update Available" dialog: a bold heading, a form of read-only lines for the offer's
 * details, and read-only release notes. Its two buttons are Download and Update, the default,
 * which accepts, and Cancel, which rejects. Fill copies an updater's offer into the fields, and
 * each showing centres the dialog on the screen.
 */
#include "designer/update/UpdateAvailableWindow.h"

#include "update/QtAutoUpdater.h"
#include "widgets/modal/ModalForm.h"
#include "update/UpdateRules.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ff {

namespace {

// The lines can be selected and copied but not edited.
QLineEdit* ReadOnlyLine(QWidget* parent)
{
    auto* ed = new QLineEdit(parent);
    ed->setReadOnly(true);
    return ed;
}

} // namespace

TfrmUpdateAvailable::TfrmUpdateAvailable(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Update Available"));
    auto* layout = new QVBoxLayout(this);

    lblHeading = new QLabel(QStringLiteral("A new update is available!"), this);
    QFont f = lblHeading->font();
    f.setBold(true);
    // The heading is 1.4 times the label's default size: a 9 pt font becomes 12.6 pt.
    f.setPointSizeF(f.pointSizeF() * 1.4);
    lblHeading->setFont(f);
    layout->addWidget(lblHeading);

    auto* form = new QFormLayout;
    edProduct = ReadOnlyLine(this);
    edNewVersion = ReadOnlyLine(this);
    edReleaseDate = ReadOnlyLine(this);
    edDownloadSize = ReadOnlyLine(this);
    edComment = ReadOnlyLine(this);
    form->addRow(QStringLiteral("Product:"), edProduct);
    form->addRow(QStringLiteral("New Version:"), edNewVersion);
    form->addRow(QStringLiteral("Release Date:"), edReleaseDate);
    form->addRow(QStringLiteral("Download Size:"), edDownloadSize);
    form->addRow(QStringLiteral("Comment:"), edComment);
    layout->addLayout(form);

    layout->addWidget(new QLabel(QStringLiteral("Release Notes:"), this));
    memReleaseNotes = new QPlainTextEdit(this);
    memReleaseNotes->setReadOnly(true);
    // The scroll bar stays visible even when the notes are short.
    memReleaseNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memReleaseNotes->setMinimumHeight(140);
    // With stretch 1 the notes take any extra height when the dialog is resized.
    layout->addWidget(memReleaseNotes, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnDownload = new QPushButton(QStringLiteral("Download and Update"), this);
    // As the default button, Download and Update answers Enter.
    btnDownload->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    buttons->addWidget(btnDownload);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    // Accepted and rejected are the two results the caller reads from the modal run.
    connect(btnDownload, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    resize(460, 400);
}

void TfrmUpdateAvailable::Fill(const TAutoUpdater& u)
{
    edProduct->setText(u.UpdateProduct);
    edNewVersion->setText(u.UpdatePublicVersion);
    edReleaseDate->setText(u.UpdateDate);
    // The byte count is formatted by FormatByteSize and changed from std::string to QString.
    edDownloadSize->setText(QString::fromStdString(FormatByteSize(u.UpdateSize)));
    edComment->setText(u.UpdateComment);
    memReleaseNotes->setPlainText(u.UpdateNotes);
    // setText leaves the cursor at the end, so long texts would show their tail. Setting the
    // cursor to 0 shows each line from its start.
    for (QLineEdit* ed : {edProduct, edNewVersion, edReleaseDate, edDownloadSize, edComment})
        ed->setCursorPosition(0);
}

void TfrmUpdateAvailable::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    CentreWindowOnScreen(*this);
}

} // namespace ff
