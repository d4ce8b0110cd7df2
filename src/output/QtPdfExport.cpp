#include "output/QtPdfExport.h"

#include "model/ClassCharSheet.h"
#include "output/QtPrintJob.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>
#include <string>

namespace ff {

namespace {

// Larger pages are not allowed in a PDF file (the format's limit is 200 inches).
constexpr double kMaxPageInches = 200;

bool Fail(std::string* psError, const std::string& sWhy)
{
    if (psError) *psError = sWhy;
    return false;
}

} // namespace

bool PrintIntoPdfFile(TQtPrintJob& job, const QString& sFile,
                      const std::function<bool(std::string&)>& fnPrint, std::string* psError)
{
    const QFileInfo out(sFile);
    QTemporaryFile tmp(out.absolutePath() + "/." + out.fileName() + ".XXXXXX");
    if (!tmp.open()) return Fail(psError, "Cannot write " + sFile.toStdString() + ".");
    tmp.close();

    struct TRestoreName
    {
        TQtPrintJob& Job;
        QString Name;
        ~TRestoreName() { Job.SelectPdfFile(Name); }
    } restore{job, sFile};
    job.SelectPdfFile(tmp.fileName());
    std::string sError;
    if (!fnPrint(sError)) return Fail(psError, sError);
    // No page was ticked: no job ran and there is nothing to write.
    if (QFileInfo(tmp.fileName()).size() == 0) return true;
    if (std::rename(QFile::encodeName(tmp.fileName()).constData(),
                    QFile::encodeName(out.absoluteFilePath()).constData()) != 0)
        return Fail(psError, "Cannot write " + sFile.toStdString() + ".");
    tmp.setAutoRemove(false);
    // The temporary file was private to the user; a document gets the usual mode.
    QFile::setPermissions(out.absoluteFilePath(), QFile::ReadOwner | QFile::WriteOwner |
                                                      QFile::ReadGroup | QFile::ReadOther);
    return true;
}

bool ExportSheetPdf(TCharacterSheet& cs, const std::string& sFile, const std::vector<bool>& vTicks,
                    bool bShowFields, std::string* psError)
{
    if (!(cs.Width > 0 && cs.Height > 0 && cs.Width <= kMaxPageInches &&
          cs.Height <= kMaxPageInches))
        return Fail(psError, "The sheet's page size cannot be a PDF page.");

    // The pages' own flags belong to the document; the export only borrows them.
    struct TRestoreFlags
    {
        TCharacterSheet& Sheet;
        std::vector<bool> Saved;
        ~TRestoreFlags()
        {
            for (std::size_t i = 0; i < Saved.size() && i < Sheet.Pages.size(); ++i)
                Sheet.Pages[i]->Print = Saved[i];
        }
    } restore{cs, {}};
    for (std::size_t i = 0; i < cs.Pages.size(); ++i) {
        restore.Saved.push_back(cs.Pages[i]->Print);
        cs.Pages[i]->Print = vTicks.empty() || (i < vTicks.size() && vTicks[i]);
    }
    TQtPrintJob job;
    job.SetTrueSizePage(cs.Width, cs.Height);
    const TPrinterScope current(&job);
    return PrintIntoPdfFile(
        job, QString::fromStdString(sFile),
        [&](std::string& sError) { return cs.Print(bShowFields, false, &sError); }, psError);
}

} // namespace ff
