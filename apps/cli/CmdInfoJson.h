// Shared by the parts of `folioforge-cli info`: the character-file variant of the command and
// the printing of its JSON.
#pragma once

#include <string>

namespace ff {
class TJsonValue;
}

namespace ff::cli {

// True when the file starts with the character file's signature.
bool IsCharacterFile(const std::string& sFile);
// Prints the character file as JSON; a damaged file gives one line on stderr and 1.
int PrintCharacterInfo(const std::string& sFile, bool bCompact, bool bEmbedImages);
// Writes the JSON to standard output; 1 when that fails.
int PrintJson(const TJsonValue& j, bool bCompact);

} // namespace ff::cli
