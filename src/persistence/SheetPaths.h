// Finding the files a sheet names (CSV files of its data stores, external script files):
// paths typed on another machine, often with Windows separators, relative to the sheet.
// A shared sheet is outside input, so a name may only reach into the sheet's own folder
// unless the user allows more.
#pragma once

#include <string>
#include <string_view>

namespace ff {

// The last path component, splitting at '/' and '\'.
std::string AnyFileName(std::string_view sPath);
// That name without its extension.
std::string AnyFileBaseName(std::string_view sPath);

// True when the existing file sPath, with every link and ".." resolved, lies in sFolder or
// below it.
bool IsInsideFolder(const std::string& sPath, const std::string& sFolder);

// Where a name listed by the sheet saved as sSheetFile leads.
struct TSheetFileLookup
{
    // Real paths, every link and ".." resolved.
    std::string Path;    // the existing file to read, or empty
    std::string Outside; // an existing file outside the sheet's folder that the name reaches,
                         // whether or not it was read
};

// A relative name is looked up in the sheet's folder only (a sheet without a file has none);
// an absolute name as it stands. A file that turns out to lie outside the sheet's folder
// (an absolute name elsewhere, "..", a link that leads out) is read only when bAllowOutside.
// When the name finds nothing to read, bNameFallback tries its file name in the sheet's folder.
TSheetFileLookup LocateSheetFile(const std::string& sSheetFile, const std::string& sName,
                                 bool bNameFallback, bool bAllowOutside);

} // namespace ff
