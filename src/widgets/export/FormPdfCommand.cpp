/*
 * Runs the fillable PDF export. A save dialog goes through the modal host, then the export runs
 * under a wait cursor. A failure shows a warning with the exporter's error text. On success, an
 * information box repeats what the exporter reported as computed only. A second helper adds the
 * menu entry.
 */
#include "widgets/export/FormPdfCommand.h"

#include "output/form/QtPdfFormExport.h"
#include "widgets/modal/ModalHook.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

namespace ff {

std::string RunFillablePdfExport(QWidget* parent, TCharacterSheet& cs,
                                 const std::vector<bool>& vTicks, const QString& sSuggested)
{
    QFileDialog dlg(ModalParent(parent), QStringLiteral("Export Fillable PDF"), sSuggested,
                    QStringLiteral("PDF Files (*.pdf);;All Files (*)"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setDefaultSuffix(QStringLiteral("pdf"));
    // Cancel, or an accepted dialog with no file selected, returns an empty string and nothing is
    // written.
    if (ExecModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    const std::string sFile = dlg.selectedFiles().constFirst().toStdString();
    std::string sComputedOnly, sError;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool bOk = ExportSheetFormPdf(cs, sFile, vTicks, &sComputedOnly, &sError);
    // The wait cursor is restored before any message box, so no box appears with the busy cursor.
    QApplication::restoreOverrideCursor();
    if (!bOk) {
        ShowMessageBox(parent, QMessageBox::Warning, QStringLiteral("Export Fillable PDF"),
                       QString::fromStdString(sError));
        return {};
    }
    if (!sComputedOnly.empty()) {
        QString s = QString::fromStdString(sComputedOnly);
        // The exporter's text opens a sentence, so its first letter is upper-cased. The enclosing
        // check ensures s[0] exists.
        s[0] = s[0].toUpper();
        ShowMessageBox(parent, QMessageBox::Information, QStringLiteral("Export Fillable PDF"),
                       s + QStringLiteral(".\n\nThe PDF holds their current values."));
    }
    return sFile;
}

QAction* AddFillablePdfAction(QMenu* exportMenu)
{
    QAction* a = exportMenu->addAction(QStringLiteral("Fillable PDF..."));
    // The object name lets other code find this action by name.
    a->setObjectName(QStringLiteral("actExportFillablePdf"));
    return a;
}

} // namespace ff
