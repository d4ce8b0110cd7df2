// Sheet files hold 8-bit text (Windows-1252): characters outside it are saved as "?". This
// finds the texts of a sheet that would change, so the user can be told before saving.
#pragma once

#include <string>
#include <vector>

namespace ff {

class TCharacterSheet;

// "Where: text" descriptions of the texts that would change, at most nMax of them, in the
// order of the file (sheet, lists, pages and their objects); *pnTotal gets the full count.
std::vector<std::string> FindLossyText(const TCharacterSheet& sheet, std::size_t nMax,
                                       std::size_t* pnTotal = nullptr);

} // namespace ff
