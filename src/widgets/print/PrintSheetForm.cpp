/*
 * Builds the print window in code: a printer row, a checkable page list and the Print and Cancel
 * buttons. Each showing refills the printer list with the system printers followed by one PDF
 * entry, picks an entry and applies it. Choosing an entry switches the owned print job either to
 * that printer or to PDF output. Print first asks for the PDF file when that entry is chosen.
 * RunPrintCommand fills and runs the window, copies the ticks into the pages' Print flags and
 * prints through the form's job, either directly or into the PDF file.
 */
#include "widgets/print/PrintSheetForm.h"

#include "model/ClassCharSheet.h"
#include "output/PrintJob.h"
#include "output/QtPdfExport.h"
#include "output/SheetPrinting.h"
#include "widgets/modal/ModalHook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPageSetupDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ff {

// This caption is always added as the last item of the printer list; PdfSelected relies on that
// position.
const char* const TfrmPrintSheet::PdfEntryCaption = "Print to PDF File";

TfrmPrintSheet::TfrmPrintSheet(QWidget* pOwner) : QDialog(pOwner)
{
    setObjectName(QStringLiteral("frmPrintSheet"));
    setWindowTitle(QStringLiteral("Printing"));

    GroupBox1 = new QGroupBox(QStringLiteral("Printer Selection"), this);
    Label1 = new QLabel(QStringLiteral("Printer"), GroupBox1);
    cmbPrinter = new QComboBox(GroupBox1);
    cmbPrinter->setEditable(false);
    cmbPrinter->setMinimumContentsLength(28);
    Label1->setBuddy(cmbPrinter);
    Button1 = new QPushButton(QStringLiteral("Properties"), GroupBox1);
    auto* printerRow = new QHBoxLayout(GroupBox1);
    printerRow->addWidget(Label1);
    printerRow->addWidget(cmbPrinter, 1);
    printerRow->addWidget(Button1);

    GroupBox2 = new QGroupBox(QStringLiteral("Page Selection"), this);
    Label2 = new QLabel(QStringLiteral("Select pages to print:"), GroupBox2);
    clbPageSelection = new QListWidget(GroupBox2);
    Label2->setBuddy(clbPageSelection);
    cbxShowFields = new QCheckBox(QStringLiteral("Highlight Fields"), GroupBox2);
    auto* pageColumn = new QVBoxLayout(GroupBox2);
    pageColumn->addWidget(Label2);
    pageColumn->addWidget(clbPageSelection, 1);
    pageColumn->addWidget(cbxShowFields);

    Button2 = new QPushButton(QStringLiteral("&Print"), this);
    Button2->setDefault(true);
    Button3 = new QPushButton(QStringLiteral("&Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);

    auto* main = new QVBoxLayout(this);
    main->addWidget(GroupBox1);
    main->addWidget(GroupBox2, 1);
    main->addLayout(buttons);
    resize(420, 380);

    // activated fires only for the user's own choices, not for setCurrentIndex, which is why
    // FormShow calls the handler itself.
    connect(cmbPrinter, &QComboBox::activated, this, &TfrmPrintSheet::cmbPrinterChange);
    connect(Button1, &QPushButton::clicked, this, &TfrmPrintSheet::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmPrintSheet::PrintClick);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmPrintSheet::~TfrmPrintSheet()
{
    // When the printer in use still points at this form's job, it is reset to null, since m_Job is
    // destroyed along with the form.
    if (Printer() == &m_Job) SetPrinter(nullptr);
}

void TfrmPrintSheet::SetSheet(TCharacterSheet& cs)
{
    m_Sheet = &cs;
    clbPageSelection->clear();
    for (std::size_t i = 0; i < cs.Pages.size(); ++i) {
        const std::string& sName = cs.Pages[i]->Name;
        // Unnamed pages are numbered from 1, so the third page shows as "Page 3".
        auto* item = new QListWidgetItem(
            sName.empty() ? QStringLiteral("Page %1").arg(i + 1) : QString::fromStdString(sName),
            clbPageSelection);
        // ItemIsUserCheckable gives each row its own tick box, which later sets the page's Print
        // flag.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(cs.Pages[i]->Print ? Qt::Checked : Qt::Unchecked);
    }
    if (clbPageSelection->count() > 0) clbPageSelection->setCurrentRow(0);
}

bool TfrmPrintSheet::PdfSelected() const
{
    // The PDF entry is always last. With no system printers the list holds only that entry, so
    // index 0 counts as PDF.
    return cmbPrinter->currentIndex() == cmbPrinter->count() - 1;
}

QString TfrmPrintSheet::ChosenPrinter() const
{
    return cmbPrinter->currentText();
}

void TfrmPrintSheet::showEvent(QShowEvent* e)
{
    // FormShow runs before the base showEvent, so the list is filled and a printer chosen before
    // the window appears.
    FormShow();
    QDialog::showEvent(e);
    // Centred on the screen, as the window has always been placed.
    if (QScreen* s = screen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
}

void TfrmPrintSheet::FormShow()
{
    cmbPrinter->clear();
    const QStringList names = QPrinterInfo::availablePrinterNames();
    cmbPrinter->addItems(names);
    cmbPrinter->addItem(QString::fromLatin1(PdfEntryCaption));
    // The printer of the last job stays chosen; at first the preferred one, else the system's
    // default printer.
    int nCurrent = -1;
    // Priority: the last job's PDF or printer, then PreferredPrinter, then the system default,
    // then the first printer, and the PDF entry only when there are no printers. Example: names
    // ["A","B"] with default "B" and nothing chosen yet give index 1.
    if (m_bChosen && m_Job.IsPdf())
        nCurrent = cmbPrinter->count() - 1;
    else if (m_bChosen && !m_Job.Device().printerName().isEmpty())
        nCurrent = static_cast<int>(names.indexOf(m_Job.Device().printerName()));
    if (nCurrent < 0 && !PreferredPrinter.isEmpty())
        nCurrent = cmbPrinter->findText(PreferredPrinter, Qt::MatchExactly);
    // Indexes into names match the list's indexes, because the printers are added first.
    if (nCurrent < 0) nCurrent = static_cast<int>(names.indexOf(QPrinterInfo::defaultPrinterName()));
    if (nCurrent < 0) nCurrent = names.isEmpty() ? cmbPrinter->count() - 1 : 0;
    cmbPrinter->setCurrentIndex(nCurrent);
    // setCurrentIndex emits no activated, so the job is set to the chosen entry here.
    cmbPrinterChange(nCurrent);
}

void TfrmPrintSheet::cmbPrinterChange(int nIndex)
{
    // An empty list or an out-of-range index leaves the job and m_bChosen as they were.
    if (nIndex < 0 || nIndex >= cmbPrinter->count()) return;
    m_bChosen = true;
    if (nIndex == cmbPrinter->count() - 1) {
        // m_PdfFile may still be empty at this point; Print asks for the file before the window
        // closes.
        m_Job.SelectPdfFile(m_PdfFile);
        // A PDF page is the sheet's own page unless the page settings change it.
        if (m_Sheet) m_Job.SetTrueSizePage(m_Sheet->Width, m_Sheet->Height);
    } else {
        if (m_Job.IsPdf()) m_Job.Device().setFullPage(false);
        m_Job.SelectPrinter(cmbPrinter->itemText(nIndex));
    }
}

void TfrmPrintSheet::Button1Click()
{
    // The printer's page settings; on OK they are written into the printer and the next job
    // uses them.
    QPageSetupDialog dlg(&m_Job.Device(), this);
    // The result is ignored: the page setup dialog writes its settings into the device itself.
    ExecModal(dlg);
}

bool TfrmPrintSheet::AskPdfFile()
{
    QFileDialog dlg(this, QStringLiteral("Print to PDF File"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setNameFilter(QStringLiteral("PDF files (*.pdf)"));
    dlg.setDefaultSuffix(QStringLiteral("pdf"));
    QString sDir = QDir::homePath();
    // The folder offered is that of the last PDF file, else the sheet's own folder, else the home
    // folder.
    if (!m_PdfFile.isEmpty())
        sDir = QFileInfo(m_PdfFile).absolutePath();
    else if (m_Sheet && !m_Sheet->FileName.empty())
        sDir = QFileInfo(QString::fromStdString(m_Sheet->FileName)).absolutePath();
    dlg.setDirectory(sDir);
    const QString sTitle = m_Sheet ? QString::fromStdString(PrintJobTitle(*m_Sheet))
                                   : QStringLiteral("Character Sheet");
    // The suggested file name is the job title plus ".pdf".
    dlg.selectFile(sTitle + QStringLiteral(".pdf"));
    if (ExecModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    m_PdfFile = dlg.selectedFiles().constFirst();
    m_Job.SelectPdfFile(m_PdfFile);
    return true;
}

void TfrmPrintSheet::PrintClick()
{
    // Cancelling the file dialog returns without accept(), so the print window stays open.
    if (PdfSelected() && !AskPdfFile()) return;
    accept();
}

bool RunPrintCommand(TfrmPrintSheet& frm, TCharacterSheet& cs, std::string* psError)
{
    frm.SetSheet(cs);
    // Cancel returns true because it is not a failure.
    if (ExecModal(frm) != QDialog::Accepted) return true;
    // Both counts bound the loop, so only rows that have a matching page copy their tick.
    for (int i = 0; i < frm.clbPageSelection->count() && i < int(cs.Pages.size()); ++i)
        cs.Pages[i]->Print = frm.clbPageSelection->item(i)->checkState() == Qt::Checked;
    // The scope is created with the form's job and lasts through both print paths below.
    const TPrinterScope current(&frm.PrintJob());
    const bool bShowFields = frm.cbxShowFields->isChecked();
    // Both paths print through this lambda with the same highlighting, each passing the string
    // that receives the error.
    auto print = [&](std::string& sError) { return cs.Print(bShowFields, false, &sError); };
    if (frm.PdfSelected()) return PrintIntoPdfFile(frm.PrintJob(), frm.PdfFileName(), print, psError);
    std::string sError;
    if (print(sError)) return true;
    // psError may be null; the error is then dropped and only false is returned.
    if (psError) *psError = sError;
    return false;
}

} // namespace ff
