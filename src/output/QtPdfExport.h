// A sheet printed into a PDF file on pages of the sheet's own size, through the same
// TCharacterSheet::Print as paper: the designer's File > Export > PDF and `folioforge-cli pdf`.
#pragma once

#include <string>
#include <vector>

namespace ff {

class TCharacterSheet;

// Prints the pages whose entry in vTicks is true (every page when vTicks is empty) into sFile.
// The file appears only complete: it is written beside the target and renamed over it, so a
// failure keeps an older file. The pages' own Print flags and the current printer are left as
// they were. False with a one-line reason on failure.
bool ExportSheetPdf(TCharacterSheet& cs, const std::string& sFile, const std::vector<bool>& vTicks,
                    bool bShowFields, std::string* psError = nullptr);

} // namespace ff
