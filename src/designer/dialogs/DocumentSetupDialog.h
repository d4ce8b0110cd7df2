// TfrmCSSetup: page size and units, document info, external script files, event handler names
// and data-store files of the sheet. The OK button validates; the Document Setup command fills
// it from the sheet and applies it (FillDocumentSetup / ApplyDocumentSetup).
#pragma once

#include "widgets/modal/ModalForm.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace ff {

class TCharacterSheet;

class TfrmCSSetup : public TModalForm
{
    Q_OBJECT
public:
    explicit TfrmCSSetup(QWidget* owner);

    // The first failed check's message, or empty when the entries are acceptable.
    QString Validate() const;

    QTabWidget* Tabs = nullptr;
    QLineEdit* edWidth = nullptr;
    QLineEdit* edHeight = nullptr;
    QComboBox* cmbUnits = nullptr; // "Inches", "MM"
    QLineEdit* edGridSize = nullptr;
    QLineEdit* edMarginSize = nullptr;
    QLineEdit* edAuthor = nullptr;
    QPlainTextEdit* mDescription = nullptr;
    QSpinBox* udRevision = nullptr; // its box is read-only; the arrows count 0..32767
    QPlainTextEdit* mScriptFiles = nullptr;
    QPushButton* bAddScript = nullptr;
    QLineEdit* edOnOpen = nullptr;
    QLineEdit* edOnUpdate = nullptr;
    QLineEdit* edOnPostUpdate = nullptr;
    QLineEdit* edOnSaveData = nullptr;
    QPlainTextEdit* mDataStoreFiles = nullptr;
    QPushButton* bAddDataStore = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bCancel = nullptr;

private:
    void OkClick();
    void AddFileTo(QPlainTextEdit* memo, const QString& sFilter);
};

// A typed number in the user's notation (finite); false for anything else.
bool ReadUserNumber(const QString& s, double& d);

void FillDocumentSetup(TfrmCSSetup& dlg, const TCharacterSheet& cs);
// Writes the accepted dialog into the sheet (the caller has recorded the modification). A page
// size out of range is reported through the modal host and leaves the page as it was.
void ApplyDocumentSetup(const TfrmCSSetup& dlg, TCharacterSheet& cs, QWidget* parent);

extern const char* const PageSizeMessage;

} // namespace ff
