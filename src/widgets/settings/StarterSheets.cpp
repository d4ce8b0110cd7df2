/*
 * Finds the starter .csd sheets a new sheet can begin from. StarterSheetFolders lists candidate
 * folders in priority order, two relative to the program's directory and then one below each
 * standard data location. FindSheetDirectory's ListFiles helper supplies each folder's .csd names,
 * and FindStarterSheets keeps the first sheet of each title before sorting by title.
 */
#include "widgets/settings/StarterSheets.h"

#include "support/Text.h"
#include "widgets/settings/SheetDirectory.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace ff {

std::vector<std::string> StarterSheetFolders(const std::string& sExePath)
{
    const QDir exe(QString::fromStdString(sExePath));
    auto path = [](const QDir& dir, const char* sSub) {
        // cleanPath resolves "..", so "/opt/x/bin/" with "../templates" becomes
        // "/opt/x/templates". A folder that does not exist just lists no files later.
        return QDir::cleanPath(dir.absoluteFilePath(sSub)).toStdString();
    };
    std::vector<std::string> folders = {path(exe, "../templates"),
                                        path(exe, "../share/folioforge/templates")};
    for (const QString& s : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders.push_back(path(QDir(s), "folioforge/templates"));
    return folders;
}

std::vector<TStarterSheet> FindStarterSheets(const std::vector<std::string>& folders)
{
    std::vector<TStarterSheet> sheets;
    for (const std::string& sFolder : folders) {
        const QDir dir(QString::fromStdString(sFolder));
        for (const std::string& sName : ListFiles(sFolder, ".csd")) {
            // completeBaseName drops only the last extension, so "a.b.csd" is titled "a.b".
            TStarterSheet s{QFileInfo(QString::fromStdString(sName)).completeBaseName().toStdString(),
                            dir.absoluteFilePath(QString::fromStdString(sName)).toStdString()};
            // Folders are read in order, so an earlier folder's sheet hides a later one whose
            // title matches under SameText.
            const bool bKnown = std::any_of(sheets.begin(), sheets.end(), [&](const auto& t) {
                return SameText(t.Title, s.Title);
            });
            if (!bKnown) sheets.push_back(std::move(s));
        }
    }
    std::sort(sheets.begin(), sheets.end(), [](const auto& a, const auto& b) {
        return CompareTextIgnoreCase(a.Title, b.Title) < 0;
    });
    return sheets;
}

} // namespace ff
