// A sheet printed into a PDF file on pages of the sheet's own size, through the same
// TCharacterSheet::Print as paper: the designer's File > Export > PDF and `folioforge-cli pdf`.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace ff {

class TCharacterSheet;
class TQtPrintJob;

// Runs fnPrint with the job's output going to a file beside sFile, and renames that file over
// sFile when fnPrint succeeds; on failure sFile is untouched and nothing is left behind. The job
// keeps its other settings (page layout) and afterwards names sFile again.
bool PrintIntoPdfFile(TQtPrintJob& job, const QString& sFile,
                      const std::function<bool(std::string&)>& fnPrint,
                      std::string* psError = nullptr);

// Prints the pages whose entry in vTicks is true (every page when vTicks is empty) into sFile.
// The file appears only complete: it is written beside the target and renamed over it, so a
// failure keeps an older file. The pages' own Print flags and the current printer are left as
// they were. False with a one-line reason on failure.
bool ExportSheetPdf(TCharacterSheet& cs, const std::string& sFile, const std::vector<bool>& vTicks,
                    bool bShowFields, std::string* psError = nullptr);

} // namespace ff
