// "Preferences": automatic update checks and the update channel, stored in cs.ini.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace ff {

class TAppConfig;

class TfrmCSPreferences : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCSPreferences(QWidget* parent = nullptr);

    QCheckBox* cbAutoUpdate = nullptr;
    QComboBox* cmbChannel = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bCancel = nullptr;

    // Shows the stored settings, runs the dialog and stores them on OK; true on OK.
    bool Execute(TAppConfig& config);
    void LoadFrom(const TAppConfig& config);
    void StoreTo(TAppConfig& config) const;
};

} // namespace ff
