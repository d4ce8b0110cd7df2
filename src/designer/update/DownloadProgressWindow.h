// "Downloading Update": the installer download's progress, with Cancel.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace ff {

class TfrmDownloadProgress : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDownloadProgress(QWidget* parent = nullptr);

    // "Downloading..." at 0.
    void Restart();
    // "Downloading... <p>%" and the bar at p (0 to 100).
    void SetPercent(int nPercent);

    QLabel* lblStatus = nullptr;
    QProgressBar* pbDownload = nullptr;
    QPushButton* btnCancel = nullptr; // closes with Cancel

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace ff
