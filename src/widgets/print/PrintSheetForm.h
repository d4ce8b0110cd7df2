// The print window both programs share: printer choice (system printers and a PDF file), the
// printer's page settings, the pages to print and whether fields are highlighted. Its modal
// dialogs (itself, the page settings, the file dialog) run through ExecModal, so tests answer
// them from the dialog hook.
#pragma once

#include "output/QtPrintJob.h"

#include <QDialog>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace ff {

class TCharacterSheet;

class TfrmPrintSheet : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmPrintSheet(QWidget* pOwner = nullptr);
    ~TfrmPrintSheet() override;

    // Fills the page list from the sheet: a row per page, named or "Page <n>", ticked by the
    // page's Print flag.
    void SetSheet(TCharacterSheet& cs);
    // The printer the window chose; the next job runs on it.
    TQtPrintJob& PrintJob() { return m_Job; }
    bool PdfSelected() const;
    // The entry to choose when the window first shows (a printer name, or PdfEntryCaption),
    // so that a program can remember the choice between runs; later shows keep the printer of
    // the last job. Absent entries fall back to the system's default printer.
    QString PreferredPrinter;
    // The entry chosen now: a printer name or PdfEntryCaption.
    QString ChosenPrinter() const;
    QString PdfFileName() const { return m_PdfFile; }

    // Event handlers.
    void FormShow();
    void cmbPrinterChange(int nIndex);
    void Button1Click();

    QGroupBox* GroupBox1;
    QLabel* Label1;
    QComboBox* cmbPrinter;
    QPushButton* Button1;
    QGroupBox* GroupBox2;
    QLabel* Label2;
    QListWidget* clbPageSelection;
    QCheckBox* cbxShowFields;
    QPushButton* Button2;
    QPushButton* Button3;

    static const char* const PdfEntryCaption;

protected:
    void showEvent(QShowEvent* e) override;

private:
    // "&Print": the PDF entry first asks for the file; cancelling that keeps the window open.
    void PrintClick();
    bool AskPdfFile();

    TQtPrintJob m_Job;
    TCharacterSheet* m_Sheet = nullptr;
    QString m_PdfFile;
    bool m_bChosen = false; // a printer was chosen in this run
};

// The print command of both programs: the window for the sheet; on OK every page's Print flag
// takes its row's tick and the sheet prints on the chosen printer with the window's
// highlighting. False with a one-line reason when printing failed; Cancel is no failure.
bool RunPrintCommand(TfrmPrintSheet& frm, TCharacterSheet& cs, std::string* psError = nullptr);

} // namespace ff
