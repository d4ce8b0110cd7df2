// Gathering the sheet's external script files into IncludedScript before a save, so that a
// saved definition carries the code it needs.
#include "model/ClassCharSheet.h"
#include "persistence/SheetPaths.h"
#include "support/Files.h"
#include "support/Text.h"

namespace ff {

void TCharacterSheet::CompileExternalScriptFiles()
{
    IncludedScript.clear();
    for (const std::string& sLine : SplitLines(ExternalScriptFiles)) {
        std::string sPath = ResolveSheetFile(FileName, Trim(sLine), false);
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

} // namespace ff
