// Where the character-sheet directory lives and how a first start fills it. Both programs use
// the same rules: "Sheets" beside the program (portable installation) wins over "KELD Character
// Sheets" in the user's documents folder (desktop installation); without either the user picks.
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace ff {

// The folders the rules look at, each with a trailing "/".
struct TAppFolders
{
    std::string ExePath;   // the program's directory
    std::string Documents; // the user's documents folder
    std::string AppData;   // the user's shared application data
    std::string Temp;      // the system's temporary folder
    // Recovery copies of unsaved work (the program's own data folder); empty: none are kept.
    std::string Recovery = {};
};

// The folders of this process (needs a QCoreApplication).
TAppFolders SystemFolders();

std::string PortableSheetPath(const TAppFolders& f);
std::string DesktopSheetPath(const TAppFolders& f);
// Definitions an older installation left below the application data.
std::string LegacyDefinitionsPath(const TAppFolders& f);

// The existing sheet directory, first match wins; empty when neither exists.
std::string FindSheetDirectory(const TAppFolders& f);

// Seeds a sheet directory on first start: does nothing when it exists; otherwise creates it with
// its parents and, only when that worked, copies the legacy definitions tree and then every
// "*.csd" beside the program that is not already there. False when it had to be created and
// could not be.
bool CreateSheetDirectory(const std::string& sSheetPath, const TAppFolders& f);

// The bare names of the files in sDir whose names end in sSuffix (compared ignoring case),
// directories excluded, sorted by name; empty when the folder cannot be listed.
std::vector<std::string> ListFiles(const std::string& sDir, const std::string& sSuffix);

// Copies every file of sSource into sDest, recursing and creating folders; existing files are
// overwritten. Errors skip the file concerned.
void CopyDirectoryTree(const std::string& sSource, const std::string& sDest);

// The path with exactly one trailing "/".
std::string IncludeTrailingSlash(const std::string& s);

} // namespace ff
