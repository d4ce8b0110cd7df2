/*
 * Connects the designer's Print action and an Export > PDF item to two commands.
 * InstallPrintCommands builds one print window at start-up and captures it in the Print handler,
 * so every print reuses that window and its settings. CmdPrint hands the sheet to that window
 * through RunPrintCommand. CmdExportPdf asks for a file name and writes the sheet with
 * ExportSheetPdf. Both pass any returned error text to the main window's AppException.
 */
#include "designer/commands/PrintCommands.h"

#include "designer/app/CSDesignMain.h"
#include "model/ClassCharSheet.h"
#include "output/QtPdfExport.h"
#include "widgets/modal/ModalHook.h"
#include "widgets/print/PrintSheetForm.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QStandardPaths>

namespace ff {

void InstallPrintCommands(TfrmCSDesignMain& w)
{
    // Created at start-up with the main window as owner, so it lives to the end of the run.
    auto* frm = new TfrmPrintSheet(&w);
    w.AssignFont(frm);
    QAction* print = w.PrintAction();
    print->setToolTip(QStringLiteral("Print"));
    print->setEnabled(true);
    QObject::connect(print, &QAction::triggered, &w, [&w, frm] { CmdPrint(w, *frm); });

    QAction* pdf = w.ExportMenu()->addAction(QStringLiteral("PDF..."));
    pdf->setObjectName(QStringLiteral("actExportPdf"));
    QObject::connect(pdf, &QAction::triggered, &w, [&w] { CmdExportPdf(w); });
}

void CmdPrint(TfrmCSDesignMain& w, TfrmPrintSheet& frm)
{
    std::string sError;
    if (!RunPrintCommand(frm, w.Sheet(), &sError))
        w.AppException(QString::fromStdString(sError));
}

void CmdExportPdf(TfrmCSDesignMain& w)
{
    TCharacterSheet& cs = w.Sheet();
    QFileDialog dlg(&w, QStringLiteral("Export PDF"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setNameFilter(QStringLiteral("PDF files (*.pdf)"));
    dlg.setDefaultSuffix(QStringLiteral("pdf"));
    // Beside the sheet, under the sheet's name; an unsaved sheet goes to the documents folder.
    if (!cs.FileName.empty()) {
        const QFileInfo sheet(QString::fromStdString(cs.FileName));
        dlg.setDirectory(sheet.absolutePath());
        dlg.selectFile(sheet.completeBaseName() + QStringLiteral(".pdf"));
    } else {
        dlg.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        dlg.selectFile(QStringLiteral("Character Sheet.pdf"));
    }
    // Cancelling, or a dialog that hands back no file, writes nothing; only the first selected
    // file is used.
    if (ExecModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    std::string sError;
    if (!ExportSheetPdf(cs, dlg.selectedFiles().constFirst().toStdString(), {}, false, &sError))
        w.AppException(QString::fromStdString(sError));
}

} // namespace ff
