// Sheet and character files hold 8-bit text (Windows-1252): characters outside it are saved
// as "?". This finds the texts of a sheet that would change, so that the user can be told (or
// a command can refuse) before anything is saved.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ff {

class TCharacterSheet;
class TCSObject;

struct TUnstorableText
{
    std::string Where;              // e.g. edit field "Name" on page 1, text
    const TCSObject* Object = nullptr; // the object the text belongs to, if any
    std::string Text;               // the whole text as it stands
    char32_t Char = 0;              // its first character that the file cannot hold
};

// The texts that saving would change, at most nMax of them, in the order of the file (sheet,
// lists, pages and their objects); *pnTotal gets the full count.
std::vector<TUnstorableText> FindUnstorableText(const TCharacterSheet& sheet, std::size_t nMax,
                                                std::size_t* pnTotal = nullptr);

// The same as one line each: Where: "excerpt of the text".
std::vector<std::string> FindLossyText(const TCharacterSheet& sheet, std::size_t nMax,
                                       std::size_t* pnTotal = nullptr);

// A short excerpt of a text for a message: one line, at most 40 characters.
std::string TextExcerpt(const std::string& s);

} // namespace ff
