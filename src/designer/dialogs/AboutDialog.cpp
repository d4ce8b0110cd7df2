/*
 * Builds the About box: a large bold name label, a version label, a wrapping notice and one Ok
 * button that accepts. The name and version labels stay empty until Refresh copies AppName and
 * AppVersion into them. showEvent calls Refresh each time the box is shown, so callers set those
 * fields before showing it.
 */
#include "designer/dialogs/AboutDialog.h"

#include "support/Version.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ff {

TfrmCSAbout::TfrmCSAbout(QWidget* owner) : TModalForm(owner)
{
    setWindowTitle("About");
    lAppName = new QLabel(this);
    QFont big = lAppName->font();
    // Scaled from the label's own font, so it grows with whatever font the dialog inherits.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    lAppName->setFont(big);
    lVersion = new QLabel(this);
    // The commit tells builds of one version apart, as --version does.
    const QString sCommit = QString::fromUtf8(BuildCommit());
    // With no commit the notice starts straight with the licence sentence.
    lNotice = new QLabel((sCommit.isEmpty() ? QString() : "Built from commit " + sCommit + ". ") +
                             "Free software under the GNU General Public License, version 3 or "
                             "later; it comes without any warranty.",
                         this);
    lNotice->setWordWrap(true);
    bOk = new QPushButton("&Ok", this);
    bOk->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bOk);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lAppName);
    layout->addWidget(lVersion);
    layout->addSpacing(8);
    layout->addWidget(lNotice);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(380, 180);
    connect(bOk, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmCSAbout::Refresh()
{
    setWindowTitle("About " + AppName);
    lAppName->setText(AppName);
    lVersion->setText("version " + AppVersion);
}

void TfrmCSAbout::showEvent(QShowEvent* e)
{
    // Refreshed before the base event, so the texts are in place as the window appears.
    Refresh();
    TModalForm::showEvent(e);
}

} // namespace ff
