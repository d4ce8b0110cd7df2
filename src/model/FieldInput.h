// What a player (or `fill --set`) may put into a field, checked the same way wherever values
// are typed: a numeric field takes whole numbers (what the field update counts as a number),
// a field with a fixed list takes its entries or nothing, and no field takes a character the
// character file cannot hold. Each check gives the reason for a message, or the empty text.
#pragma once

#include <string>
#include <string_view>

namespace ff {

class TCharacterSheet;
class TCSObject;

// Optional blanks, an optional sign, decimal digits, optional blanks, within 32 bits.
bool IsWholeNumberText(std::string_view s);

// "Str accepts whole numbers only" for a numeric field whose text is neither empty nor a whole
// number.
std::string WholeNumberRefusal(const TCSObject& o, std::string_view sText);
// For a field with a fixed list: a text that is neither empty nor one of the list's entries.
std::string FixedListRefusal(const TCharacterSheet& sh, const TCSObject& o,
                             std::string_view sText);
// A text with a character the character file cannot hold.
std::string UnstorableRefusal(std::string_view sText);

// The first of the three reasons above, or empty when the text may become the field's value.
std::string FieldInputRefusal(const TCharacterSheet& sh, const TCSObject& o,
                              std::string_view sText);

// The text as the field stores it: a numeric field drops the blanks around its number, which
// the field update would not read past.
std::string FieldInputValue(const TCSObject& o, std::string_view sText);

// The field's name for messages ("this field" when it has none).
std::string FieldCaption(const TCSObject& o);

} // namespace ff
