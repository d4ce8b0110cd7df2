/*
 * Exports the sheet as an HTML page. The menu command asks for a file name, suggesting one from
 * the sheet's name or the sheet directory, either through the window's FileDialogHook or a save
 * dialog. It adds ".htm" when the name has no suffix, writes the page, and reports the result in
 * the status bar. The Debug entry writes to a fixed temporary file instead.
 */
#include "designer/commands/HtmlExportCommands.h"

#include "designer/app/CSDesignMain.h"
#include "model/ClassCharSheet.h"
#include "widgets/modal/ModalHook.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QStatusBar>

namespace ff {

namespace {

const char* kHtmlFilter = "Web pages (*.htm *.html);;All files (*)";

// The sheet's own name with ".htm", beside the sheet; an unsaved sheet starts in the sheet
// directory.
QString SuggestedPage(TfrmCSDesignMain& w)
{
    const QString sSheet = QString::fromStdString(w.Sheet().FileName);
    if (sSheet.isEmpty())
        return QDir(QString::fromStdString(w.SheetPath())).filePath("Untitled.htm");
    const QFileInfo fi(sSheet);
    // For example, "Orc.cs" is suggested as "Orc.htm" in the same folder.
    return fi.dir().filePath(fi.completeBaseName() + ".htm");
}

QString AskPageName(TfrmCSDesignMain& w)
{
    const QString sSuggested = SuggestedPage(w);
    // The hook is given true and the suggested name, and its answer is used as it stands; an empty
    // answer counts as a cancel.
    if (w.FileDialogHook) return w.FileDialogHook(true, sSuggested);
    QFileDialog dlg(&w, "Export as HTML", sSuggested, kHtmlFilter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix("htm");
    // A rejected dialog or an empty selection returns an empty name, which the caller treats as a
    // cancel.
    if (ExecModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().first();
}

} // namespace

std::string DebugHtmlFile()
{
    // The same file is overwritten on every Debug export.
    return QDir(QDir::tempPath()).filePath("a.htm").toStdString();
}

bool ExportSheetHtml(TfrmCSDesignMain& w, const std::string& sFile)
{
    std::string sError;
    if (!w.Sheet().SaveAsHTML(sFile, &sError)) {
        // The sheet's error text goes to AppException, and false is returned.
        w.AppException(QString::fromStdString(sError));
        return false;
    }
    return true;
}

bool CmdExportHtml(TfrmCSDesignMain& w)
{
    QString s = AskPageName(w);
    if (s.isEmpty()) return false;
    // The hook bypasses the dialog's default suffix, so ".htm" is added here when the name has
    // none: "sheet" becomes "sheet.htm", while "sheet.html" is kept.
    if (QFileInfo(s).suffix().isEmpty()) s += ".htm";
    if (!ExportSheetHtml(w, s.toStdString())) return false;
    w.statusBar()->showMessage("Exported to " + QDir::toNativeSeparators(s), 5000);
    return true;
}

void InstallHtmlExportCommands(TfrmCSDesignMain& w)
{
    // The connections use the window as their context, so they end when it is destroyed.
    w.ExportMenu()->addAction("HTML...", &w, [&w] { CmdExportHtml(w); })
        ->setObjectName("actExportHtml");
    // The result is not checked here; a failure is still reported through AppException.
    w.DebugMenu()->addAction("HTML", &w, [&w] { ExportSheetHtml(w, DebugHtmlFile()); })
        ->setObjectName("actDebugHtml");
}

} // namespace ff
