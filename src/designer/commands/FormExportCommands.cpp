/*
 * Adds the Fillable PDF export to the window's Export menu and runs it. The command suggests a
 * file name from the sheet's own, hands it to RunFillablePdfExport, and shows the written file in
 * the status bar for 5 seconds.
 */
#include "designer/commands/FormExportCommands.h"

#include "designer/app/CSDesignMain.h"
#include "model/ClassCharSheet.h"
#include "widgets/export/FormPdfCommand.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStatusBar>

namespace ff {

void InstallFormExportCommands(TfrmCSDesignMain& w)
{
    QObject::connect(AddFillablePdfAction(w.ExportMenu()), &QAction::triggered, &w,
                     [&w] { CmdExportFillablePdf(w); });
}

std::string CmdExportFillablePdf(TfrmCSDesignMain& w)
{
    TCharacterSheet& cs = w.Sheet();
    // Beside the sheet, under its name; an unsaved sheet goes to the documents folder.
    const QFileInfo sheet(QString::fromStdString(cs.FileName));
    // completeBaseName drops only the last suffix, so "Orc.v2.cs" is suggested as "Orc.v2.pdf" in
    // the same folder.
    const QString sSuggested =
        cs.FileName.empty()
            ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                  QStringLiteral("/Character Sheet.pdf")
            : sheet.absolutePath() + "/" + sheet.completeBaseName() + QStringLiteral(".pdf");
    const std::string sFile = RunFillablePdfExport(&w, cs, {}, sSuggested);
    // An empty name means the export was cancelled or failed, and no message is shown.
    if (!sFile.empty())
        w.statusBar()->showMessage(
            "Exported to " + QDir::toNativeSeparators(QString::fromStdString(sFile)), 5000);
    return sFile;
}

} // namespace ff
