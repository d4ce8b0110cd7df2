// Find Uses: which field sources read a given field. A native source reads a field when one of
// its names resolves to it exactly as the field update resolves names (SourceNames.h: the first
// field of that name ignoring case, in any part: Str, Str.text, Str.value), so a field hidden
// by an earlier one of the same name has no readers. Script code ("js:" sources and buttons)
// is searched for the field's script object name as a whole identifier (not after a "."),
// and for a quoted text that is the field's name, outside comments: scripts reach fields
// through those, but what they compute cannot be known without running them, so script uses
// are marked bScript for the list to say so.
#pragma once

#include <vector>

namespace ff {

class TCharacterSheet;
class TCSObject;

struct TSourceUse
{
    TCSObject* Reader = nullptr; // the object whose FFieldSource reads the field
    int Page = -1;               // the reader's page index
    bool bScript = false;        // found in script code, by name
    // Where the field is named in the reader's source, in bytes, in source order.
    struct TPlace
    {
        int Start = 0;
        int Length = 0;
    };
    std::vector<TPlace> Places;
};

// The readers of field, pages in order and each page from its top object down (the update's
// order); a field whose source reads itself is among them. Empty when field has no name.
std::vector<TSourceUse> FindUses(const TCharacterSheet& sh, const TCSObject& field);

} // namespace ff
