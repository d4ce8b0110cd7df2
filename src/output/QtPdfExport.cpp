#include "output/QtPdfExport.h"

#include "model/ClassCharSheet.h"
#include "output/QtPrintJob.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>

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

bool ExportSheetPdf(TCharacterSheet& cs, const std::string& sFile, const std::vector<bool>& vTicks,
                    bool bShowFields, std::string* psError)
{
    if (!(cs.Width > 0 && cs.Height > 0 && cs.Width <= kMaxPageInches &&
          cs.Height <= kMaxPageInches))
        return Fail(psError, "The sheet's page size cannot be a PDF page.");

    const QFileInfo out(QString::fromStdString(sFile));
    QTemporaryFile tmp(out.absolutePath() + "/." + out.fileName() + ".XXXXXX");
    if (!tmp.open()) return Fail(psError, "Cannot write " + sFile + ".");
    tmp.close();

    std::vector<bool> saved;
    for (std::size_t i = 0; i < cs.Pages.size(); ++i) {
        saved.push_back(cs.Pages[i]->Print);
        cs.Pages[i]->Print = vTicks.empty() || (i < vTicks.size() && vTicks[i]);
    }
    TQtPrintJob job;
    job.SelectPdfFile(tmp.fileName());
    job.SetTrueSizePage(cs.Width, cs.Height);
    TPrintJob* previous = Printer();
    SetPrinter(&job);
    std::string sError;
    bool bPrinted = false;
    try {
        bPrinted = cs.Print(bShowFields, false, &sError);
    } catch (...) {
        SetPrinter(previous);
        for (std::size_t i = 0; i < saved.size(); ++i)
            cs.Pages[i]->Print = saved[i];
        throw;
    }
    SetPrinter(previous);
    for (std::size_t i = 0; i < saved.size(); ++i)
        cs.Pages[i]->Print = saved[i];
    if (!bPrinted) return Fail(psError, sError);

    if (std::rename(QFile::encodeName(tmp.fileName()).constData(), sFile.c_str()) != 0)
        return Fail(psError, "Cannot write " + sFile + ".");
    tmp.setAutoRemove(false);
    // The temporary file was private to the user; a document gets the usual mode.
    QFile::setPermissions(out.absoluteFilePath(), QFile::ReadOwner | QFile::WriteOwner |
                                                      QFile::ReadGroup | QFile::ReadOther);
    return true;
}

} // namespace ff
