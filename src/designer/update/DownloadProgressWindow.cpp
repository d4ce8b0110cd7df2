/*
 * A small dialog showing the installer download: a status label over a bar from 0 to 100, and
 * Cancel, which rejects. Restart resets it, SetPercent clamps and shows a percentage, and each
 * showing centres it on the screen.
 */
#include "designer/update/DownloadProgressWindow.h"

#include "designer/update/UpdateAvailableWindow.h"
#include "widgets/modal/ModalForm.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace ff {

TfrmDownloadProgress::TfrmDownloadProgress(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Downloading Update"));
    auto* layout = new QVBoxLayout(this);
    lblStatus = new QLabel(QStringLiteral("Downloading"), this);
    layout->addWidget(lblStatus);
    pbDownload = new QProgressBar(this);
    pbDownload->setRange(0, 100);
    pbDownload->setValue(0);
    layout->addWidget(pbDownload);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    // A rejection is how the caller tells a Cancel apart from the end of the download.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(380);
}

void TfrmDownloadProgress::Restart()
{
    lblStatus->setText(QStringLiteral("Downloading..."));
    pbDownload->setValue(0);
}

void TfrmDownloadProgress::SetPercent(int nPercent)
{
    // Out-of-range values are clamped: 130 shows as 100% and -5 as 0%.
    nPercent = std::clamp(nPercent, 0, 100);
    lblStatus->setText(QStringLiteral("Downloading... %1%").arg(nPercent));
    pbDownload->setValue(nPercent);
}

void TfrmDownloadProgress::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Centring follows the base class's showEvent.
    CentreWindowOnScreen(*this);
}

} // namespace ff
