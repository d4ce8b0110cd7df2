// Gathering the sheet's external script files into IncludedScript before a save, so that a
// saved definition carries the code it needs, and the files such gathering would read from
// outside the sheet's folder.
#include "model/ClassCharSheet.h"
#include "persistence/SheetPaths.h"
#include "support/Files.h"
#include "support/Text.h"

#include <algorithm>

namespace ff {

namespace {

bool Listed(const std::vector<std::string>& names, const std::string& sName)
{
    return std::find(names.begin(), names.end(), sName) != names.end();
}

} // namespace

void TCharacterSheet::CompileExternalScriptFiles()
{
    IncludedScript.clear();
    for (const std::string& sLine : SplitLines(ExternalScriptFiles)) {
        const std::string sName = Trim(sLine);
        std::string sPath =
            LocateSheetFile(FileName, sName, false, Listed(AllowedOutsideFiles, sName)).Path;
        if (sPath.empty()) continue;
        auto bytes = ReadFileBytes(sPath);
        if (!bytes) continue;
        // Script files written today are UTF-8; older ones are in the Windows code page.
        std::string_view sRaw = *bytes;
        if (sRaw.substr(0, 3) == "\xEF\xBB\xBF") sRaw.remove_prefix(3);
        std::string sText = IsValidUtf8(sRaw) ? std::string(sRaw) : Cp1252ToUtf8(sRaw);
        IncludedScript += "\r\n";
        IncludedScript += JoinLinesCrLf(SplitLines(sText));
    }
}

std::vector<TCharacterSheet::TOutsideFile>
TCharacterSheet::OutsideFiles(const std::string& sSaveTarget) const
{
    const std::string& sSheetFile = FileName.empty() ? sSaveTarget : FileName;
    std::vector<TOutsideFile> found;
    auto scan = [&](const std::string& sList, bool bNameFallback) {
        for (const std::string& sLine : SplitLines(sList)) {
            const std::string sName = Trim(sLine);
            const bool bSeen = std::any_of(found.begin(), found.end(),
                                           [&](const TOutsideFile& f) { return f.Name == sName; });
            if (bSeen) continue;
            const TSheetFileLookup r = LocateSheetFile(sSheetFile, sName, bNameFallback, false);
            if (!r.Outside.empty()) found.push_back({sName, r.Outside});
        }
    };
    scan(ExternalScriptFiles, false);
    scan(DataStoreFiles, true);
    return found;
}

} // namespace ff
