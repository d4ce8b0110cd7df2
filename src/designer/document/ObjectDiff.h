// The attributes of sheet objects as undo steps see them: captured before an edit, compared
// after it, and kept as the one value that an undo or redo swaps in. An undo step so holds
// only what changed (a move: the points of the moved objects) and the objects keep their
// identity, so the views' pointers to them stay good across undo and redo.
#pragma once

#include "model/ObjectFieldTable.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace ff {

class TCSObject;
class TCharacterSheetPage;

// One attribute's value, whatever its type.
using TObjectValue =
    std::variant<std::monostate, std::int32_t, TColor, bool, double, std::string,
                 std::unique_ptr<TMemoryStream>, std::vector<TPointF>>;

// The attributes that make up an object's content: every one except the designer's and the
// run time's state (selection, button state, script error).
TCSObjectFields CaptureObject(const TCSObject& o);

struct TFieldSwap
{
    TCSObject* Object = nullptr;
    TCharacterSheetPage* Page = nullptr; // holds the object whenever this swap runs
    std::uint8_t Field = 0;              // row of kObjectFields
    TObjectValue Value;                  // what the next undo or redo puts into the object
};

// Appends one swap per attribute whose value in o differs from the capture, moving the
// captured value into it (the capture is spent).
void DiffObject(TCSObject& o, TCSObjectFields& before, TCharacterSheetPage* page,
                std::vector<TFieldSwap>& out);
// Exchanges the object's value with the stored one; a field source is compiled again.
void SwapField(TFieldSwap& s);
// The stored value equals the object's own: swapping would change nothing.
bool SwapIsIdle(const TFieldSwap& s);
// Heap bytes the swap holds (for the memory figures of the undo history).
std::size_t SwapBytes(const TFieldSwap& s);

} // namespace ff
