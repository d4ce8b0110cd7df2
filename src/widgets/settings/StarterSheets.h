// The starter sheets (templates) a new sheet or character can begin from: the .csd files of the
// template folders, found beside the program when it runs from its build folder, under its
// installation prefix (share/folioforge/templates) and in the user's and the system's data
// folders, so that a user may add sheets of their own.
#pragma once

#include <string>
#include <vector>

namespace ff {

struct TStarterSheet
{
    std::string Title; // the file name without its extension: "Fantasy d20"
    std::string Path;
};

// The folders searched, in order, for a program in sExePath (with a trailing "/"): the build
// folder's templates/, the prefix's share/folioforge/templates/, then folioforge/templates/ in
// each data folder of the user and the system. Needs a QCoreApplication.
std::vector<std::string> StarterSheetFolders(const std::string& sExePath);

// The sheets of those folders sorted by title; a title found in an earlier folder hides the
// same title in later ones.
std::vector<TStarterSheet> FindStarterSheets(const std::vector<std::string>& folders);

} // namespace ff
