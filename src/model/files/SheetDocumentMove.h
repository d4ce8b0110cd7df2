// Loaders read a file into a fresh sheet and move it into the open one only when the whole file
// was sound, so a damaged file never leaves a half-read document behind.
#pragma once

namespace ff {

class TCharacterSheet;

// Moves the loaded document of src into dst; dst's own state (mode, tool, clipboard, undo
// history, highlight colour, definition folder) stays. FileName and DataFile end up empty.
void TakeOverDocument(TCharacterSheet& dst, TCharacterSheet& src);

} // namespace ff
