// Shared by the parts of `folioforge-cli info`: the JSON form of a sheet definition, and the
// character-file variant of the command.
#pragma once

#include <QJsonObject>

#include <string>

namespace ff {
class TCharacterSheet;
}

namespace ff::cli {

QJsonObject SheetDefinitionJson(const TCharacterSheet& sh);

// True when the file starts with the character file's signature.
bool IsCharacterFile(const std::string& sFile);
// Prints the character file as JSON; a damaged file gives one line on stderr and 1.
int PrintCharacterInfo(const std::string& sFile, bool bCompact);

} // namespace ff::cli
