// "Update Available": what the update service offers, with the choice to download it.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ff {

class TAutoUpdater;

class TfrmUpdateAvailable : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmUpdateAvailable(QWidget* parent = nullptr);

    // Product, new version, release date, download size, comment and release notes.
    void Fill(const TAutoUpdater& updater);

    QLabel* lblHeading = nullptr;
    QLineEdit* edProduct = nullptr;
    QLineEdit* edNewVersion = nullptr;
    QLineEdit* edReleaseDate = nullptr;
    QLineEdit* edDownloadSize = nullptr;
    QLineEdit* edComment = nullptr;
    QPlainTextEdit* memReleaseNotes = nullptr;
    QPushButton* btnDownload = nullptr; // closes with OK
    QPushButton* btnCancel = nullptr;   // closes with Cancel

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace ff
