// TfrmCSSetup: page size and units, document info, external script files, event handler names
// and data-store files of the sheet. The OK button validates; the Document Setup command fills
// it from the sheet and applies it (FillDocumentSetup / ApplyDocumentSetup). Choosing another
// unit converts the four sizes shown; the paper list offers common sizes and the sheet's own.
#pragma once

#include "widgets/modal/ModalForm.h"

#include <QSizeF>
#include <array>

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

    // Shows the four sizes in the unit (0 inches, 1 millimetres) and offers the page's own
    // size in the paper list when it is not a common one.
    void ShowPageSize(int nUnit, double dWidth, double dHeight, double dGrid, double dMargin);
    // The number in one of the four size boxes, in the unit shown: the exact converted value
    // while the box shows it rounded and unedited. False when the box holds no number.
    bool SizeNumber(const QLineEdit* e, double& d) const;

    QTabWidget* Tabs = nullptr;
    QComboBox* cmbPaper = nullptr; // common paper sizes; "Custom" when none fits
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
    // A size box and the exact value behind its rounded text, in the unit shown.
    struct TSizeBox
    {
        QLineEdit* Edit = nullptr;
        QString Shown;
        double Exact = 0;
    };

    void OkClick();
    void AddFileTo(QPlainTextEdit* memo, const QString& sFilter);
    void SetSize(TSizeBox& box, double d);
    void UnitChosen(int nUnit);
    void PaperChosen(int n);
    void MatchPaper();

    std::array<TSizeBox, 4> FSizes; // width, height, grid, margin
    int FUnit = 0;
};

// A typed number in the user's notation (finite); false for anything else.
bool ReadUserNumber(const QString& s, double& d);

void FillDocumentSetup(TfrmCSSetup& dlg, const TCharacterSheet& cs);
// Writes the accepted dialog into the sheet (the caller has recorded the modification). A page
// size out of range is reported through the modal host and leaves the page as it was.
void ApplyDocumentSetup(const TfrmCSSetup& dlg, TCharacterSheet& cs, QWidget* parent);

extern const char* const PageSizeMessage;

} // namespace ff
