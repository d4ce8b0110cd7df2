// Printing of a sheet: the job title rule. TCharacterSheet::Print itself is declared with the
// sheet and drives the current printer (PrintJob.h).
#pragma once

#include <string>

namespace ff {

class TCharacterSheet;

// The sheet's data file name without folder and extension, or "Character Sheet" when the sheet
// has no data file. Both "/" and "\" separate folders, since files name Windows paths too.
std::string PrintJobTitle(const TCharacterSheet& cs);

} // namespace ff
