// How the names of a native field source read the sheet: a name is a field name, optionally
// followed by a part (Str, Str.text, Str.value); the value a field gives for each part; and the
// sheet's binder, which binds each name of a compiled source to its field once.
#pragma once

#include "expression/NameBinding.h"

#include <string>
#include <string_view>
#include <vector>

namespace ff {

class TCharacterSheet;
class TCSObject;
class TToken;

// The part of a field a name reads: the plain value, .text, .value, or any other (empty text).
enum TFieldPart : int {
    fpPlain,
    fpText,
    fpValue,
    fpOther,
};

// A name split at its first dot: the field name before it and the part after it.
struct TFieldNameRef
{
    std::string_view Field;
    std::string_view PartText; // as written, without the dot
    TFieldPart Part = fpPlain;
};
TFieldNameRef SplitFieldName(std::string_view sName);

// The field a name reads, found as the variable lookup finds it (the first field of that name
// ignoring case, in AllObjects order); null when the sheet has none.
TCSObject* ResolveFieldName(const TCharacterSheet& sh, std::string_view sName);

// Fills tVal with what the name reads of field o: a whole-number text as a number, anything
// else as text; a numeric field whose text is no whole number reads as 0 in its plain part.
void ReadFieldValue(const TCSObject& o, TFieldPart part, TToken& tVal);

// Binds the names of the sheet's native sources to its fields. The sheet invalidates the
// bindings whenever fields are added, removed, renamed or reordered through its operations;
// NoticeObjects catches objects put on or taken off its pages directly.
class TSheetNameBinder : public TNameBinder
{
public:
    explicit TSheetNameBinder(const TCharacterSheet& sh) : FSheet(sh) {}
    bool BindName(std::string_view sName, TNameBinding& b) override;
    // objs: the sheet's AllObjects now. Any difference from the last call invalidates.
    void NoticeObjects(const std::vector<TCSObject*>& objs);

private:
    const TCharacterSheet& FSheet;
    std::vector<TCSObject*> FKnownObjects;
};

} // namespace ff
