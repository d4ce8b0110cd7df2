// TfrmBulkAdd: one label per line for Sheet > Add Multiple Labels. The memo keeps its text
// between uses.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QPlainTextEdit;
class QPushButton;

namespace ff {

class TfrmBulkAdd : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmBulkAdd(QWidget* owner);
    bool Execute();
    // The memo's lines as UTF-8.
    std::vector<std::string> Lines() const;

    QPlainTextEdit* mLabels = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bCancel = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace ff
