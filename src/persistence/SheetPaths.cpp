#include "persistence/SheetPaths.h"

#include "support/Files.h"

#include <filesystem>

namespace ff {

std::string AnyFileName(std::string_view sPath)
{
    auto p = sPath.find_last_of("/\\");
    return std::string(p == std::string_view::npos ? sPath : sPath.substr(p + 1));
}

std::string AnyFileBaseName(std::string_view sPath)
{
    std::string sName = AnyFileName(sPath);
    auto p = sName.find_last_of('.');
    return p == std::string::npos || p == 0 ? sName : sName.substr(0, p);
}

bool IsInsideFolder(const std::string& sPath, const std::string& sFolder)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file = fs::canonical(sPath, ec);
    if (ec) return false;
    const fs::path folder = fs::canonical(sFolder, ec);
    if (ec) return false;
    // Component by component, so that /a/bc is not taken to lie in /a/b.
    auto f = file.begin();
    for (auto d = folder.begin(); d != folder.end(); ++d, ++f)
        if (f == file.end() || *f != *d) return false;
    return f != file.end();
}

TSheetFileLookup LocateSheetFile(const std::string& sSheetFile, const std::string& sName,
                                 bool bNameFallback, bool bAllowOutside)
{
    TSheetFileLookup r;
    if (sName.empty()) return r;
    // A sheet named without a folder lies in the current one.
    const std::string sFolder =
        sSheetFile.empty()
            ? std::string()
            : (ExtractFileDir(sSheetFile).empty() ? "." : ExtractFileDir(sSheetFile));
    // Tries one candidate: true when it is the file to read. The real path is what is judged
    // and what is read, so that no link can change the file between the two.
    auto take = [&](const std::string& sCandidate) {
        if (sCandidate.empty() || !FileExists(sCandidate)) return false;
        std::error_code ec;
        const std::string sReal = std::filesystem::canonical(sCandidate, ec).string();
        if (ec) return false;
        if (!sFolder.empty() && IsInsideFolder(sReal, sFolder)) {
            r.Path = sReal;
            return true;
        }
        if (r.Outside.empty()) r.Outside = sReal;
        if (!bAllowOutside) return false;
        r.Path = sReal;
        return true;
    };
    const bool bAbsolute = sName[0] == '/';
    if (take(bAbsolute ? sName : (sFolder.empty() ? std::string() : JoinPath(sFolder, sName))))
        return r;
    if (bNameFallback && !sFolder.empty()) take(JoinPath(sFolder, AnyFileName(sName)));
    return r;
}

} // namespace ff
