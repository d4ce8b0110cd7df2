/*
 * A modal dialog with one group box holding the automatic-update check box, a small hint and the
 * update-channel combo, plus OK and Cancel buttons. Execute copies the config into the controls,
 * runs the dialog through ExecModal, and writes the controls back only when it is accepted.
 */
#include "designer/app/PreferencesWindow.h"

#include "widgets/modal/ModalHook.h"
#include "widgets/settings/AppConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ff {

TfrmCSPreferences::TfrmCSPreferences(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Preferences");
    auto* group = new QGroupBox(this);
    cbAutoUpdate = new QCheckBox("Automatically check for updates", group);
    auto* hint = new QLabel("If enabled program will check online every two weeks for updates",
                            group);
    hint->setWordWrap(true);
    QFont small = hint->font();
    // The hint is drawn at 90 % of the default font size.
    small.setPointSizeF(small.pointSizeF() * 0.9);
    hint->setFont(small);
    cmbChannel = new QComboBox(group);
    // LoadFrom matches these names exactly, so a stored channel outside these four is not shown.
    cmbChannel->addItems({"release", "beta", "special1", "special2"});
    auto* gl = new QVBoxLayout(group);
    gl->addWidget(cbAutoUpdate);
    gl->addWidget(hint);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Update Channel", group));
    row->addWidget(cmbChannel, 1);
    gl->addLayout(row);
    bOk = new QPushButton("&Ok", this);
    bCancel = new QPushButton("&Cancel", this);
    bOk->setDefault(true);
    connect(bOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bOk);
    buttons->addWidget(bCancel);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(group);
    lay->addLayout(buttons);
}

void TfrmCSPreferences::LoadFrom(const TAppConfig& config)
{
    // When a key is absent the defaults apply: update checks on, channel "release".
    cbAutoUpdate->setChecked(config.GetBool("AutomaticUpdateChecks", true));
    const int i = cmbChannel->findText(
        QString::fromStdString(config.GetString("UpdateChannel", "release")), Qt::MatchExactly);
    // An unknown stored channel selects the first entry, "release", which StoreTo then writes over
    // the stored value on OK.
    cmbChannel->setCurrentIndex(i < 0 ? 0 : i);
}

void TfrmCSPreferences::StoreTo(TAppConfig& config) const
{
    // Both keys are written on every OK, even when they are unchanged.
    config.SetString("UpdateChannel", cmbChannel->currentText().toStdString());
    config.SetBool("AutomaticUpdateChecks", cbAutoUpdate->isChecked());
}

bool TfrmCSPreferences::Execute(TAppConfig& config)
{
    LoadFrom(config);
    // On Cancel the config is left as it was, whatever the controls show.
    if (ExecModal(*this) != QDialog::Accepted) return false;
    StoreTo(config);
    return true;
}

} // namespace ff
