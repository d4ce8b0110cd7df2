/*
 * Decides where the character-sheet directory is and fills it on first start. SystemFolders
 * gathers the process's standard folders, each ending in one "/", and the path helpers append
 * fixed subfolders to them. FindSheetDirectory tries the portable path and then the desktop path.
 * CreateSheetDirectory makes the chosen path and seeds it with the legacy definitions tree, then
 * with the .csd files beside the program. Every filesystem call uses the std::error_code
 * overloads, so failures show up as empty results, false or skipped files rather than exceptions.
 */
#include "widgets/settings/SheetDirectory.h"

#include "support/Text.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace ff {

namespace {

// The empty check matters: IncludeTrailingSlash("") returns "/", which would turn a missing
// location into the root folder.
std::string Folder(QStandardPaths::StandardLocation loc)
{
    const QString s = QStandardPaths::writableLocation(loc);
    return s.isEmpty() ? std::string() : IncludeTrailingSlash(s.toStdString());
}

// Empty paths and any filesystem error count as "not a directory".
bool IsDir(const std::string& s)
{
    std::error_code ec;
    return !s.empty() && fs::is_directory(fs::path(s), ec);
}

} // namespace

// Strips trailing slashes down to one character, then adds exactly one. For example, "a//" gives
// "a/", "//" gives "/", "/" stays "/", and "" gives "/".
std::string IncludeTrailingSlash(const std::string& s)
{
    std::string r = s;
    while (r.size() > 1 && r.back() == '/')
        r.pop_back();
    if (r != "/") r += '/';
    return r;
}

TAppFolders SystemFolders()
{
    TAppFolders f;
    f.ExePath = IncludeTrailingSlash(QCoreApplication::applicationDirPath().toStdString());
    f.Documents = Folder(QStandardPaths::DocumentsLocation);
    f.AppData = Folder(QStandardPaths::GenericDataLocation);
    f.Temp = IncludeTrailingSlash(QDir::tempPath().toStdString());
    const std::string sData = Folder(QStandardPaths::AppLocalDataLocation);
    // Recovery stays empty, meaning no recovery copies are kept, when the platform reports no
    // local data location.
    if (!sData.empty()) f.Recovery = sData + "recovery/";
    return f;
}

std::string PortableSheetPath(const TAppFolders& f)
{
    return f.ExePath + "Sheets/";
}

std::string DesktopSheetPath(const TAppFolders& f)
{
    return f.Documents + "KELD Character Sheets/";
}

std::string LegacyDefinitionsPath(const TAppFolders& f)
{
    return f.AppData + "KELD/Character Sheet Definitions/";
}

// Portable wins when both exist. The Documents check prevents a missing documents folder from
// producing a relative path that would resolve against the working directory.
std::string FindSheetDirectory(const TAppFolders& f)
{
    if (IsDir(PortableSheetPath(f))) return PortableSheetPath(f);
    if (!f.Documents.empty() && IsDir(DesktopSheetPath(f))) return DesktopSheetPath(f);
    return {};
}

// A folder that cannot be opened yields an empty list, and an error while advancing ends the loop
// with the names gathered so far. Names shorter than the suffix are skipped before the tail is
// compared. The final sort uses std::string order, so uppercase sorts before lowercase.
std::vector<std::string> ListFiles(const std::string& sDir, const std::string& sSuffix)
{
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(fs::path(sDir), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code ec2;
        if (it->is_directory(ec2)) continue;
        const std::string name = it->path().filename().string();
        if (name.size() >= sSuffix.size() &&
            SameText(name.substr(name.size() - sSuffix.size()), sSuffix))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The destination folders are created before reading. If the source cannot be opened the loop
// never runs. Each entry uses its own error code, so one failed copy does not stop the others.
void CopyDirectoryTree(const std::string& sSource, const std::string& sDest)
{
    std::error_code ec;
    const fs::path src = fs::path(sSource), dst = fs::path(sDest);
    fs::create_directories(dst, ec);
    fs::directory_iterator it(src, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code ec2;
        const fs::path target = dst / it->path().filename();
        if (it->is_directory(ec2))
            CopyDirectoryTree(it->path().string(), target.string());
        else
            fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, ec2);
    }
}

// An existing directory returns true straight away and is never seeded again.
bool CreateSheetDirectory(const std::string& sSheetPath, const TAppFolders& f)
{
    if (IsDir(sSheetPath)) return true;
    std::error_code ec;
    fs::create_directories(fs::path(sSheetPath), ec);
    // Success is judged by IsDir afterwards rather than by ec, so a directory another process
    // created in between still counts.
    if (!IsDir(sSheetPath)) return false;
    // The legacy tree is copied first with overwriting. The .csd files beside the program are then
    // copied only where no file of that name exists, so same-named legacy definitions are kept.
    if (!f.AppData.empty() && IsDir(LegacyDefinitionsPath(f)))
        CopyDirectoryTree(LegacyDefinitionsPath(f), sSheetPath);
    for (const std::string& name : ListFiles(f.ExePath, ".csd")) {
        const fs::path target = fs::path(sSheetPath + name);
        std::error_code ec2;
        if (!fs::exists(target, ec2))
            fs::copy_file(fs::path(f.ExePath + name), target, ec2);
    }
    return true;
}

} // namespace ff
