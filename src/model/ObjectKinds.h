// The one table of sheet object kinds: type id, class, the designer tool that draws it, the
// stem of its default field name and its defaults beyond the base record. The factory, the
// kinds' constructors, the sheet's drawing tools, the file reader's messages and
// `folioforge-cli info` read it.
#pragma once

#include "model/ObjectConstants.h"

#include <cstdint>
#include <memory>
#include <span>

namespace ff {

class TCSObject;

// The designer's tools, in this order (values 0 to 9).
enum TCSDrawTool : int {
    dtSelect,
    dtAreaSelect,
    dtLine,
    dtOrthLine,
    dtBox,
    dtLabel,
    dtEdit,
    dtImageSelect,
    dtCheckbox,
    dtButton,
};

struct TObjectKind
{
    std::int32_t TypeID;
    const char* ClassName; // "TCSBox"
    const char* Caption;   // in messages: "box"
    const char* NameStem;  // stem of the field name a new object gets: "Box"
    TCSDrawTool Tool;      // the tool that draws it; dtSelect when none does (plain images)
    int ToolPoints;        // points a drawing tool starts it with
    const char* ToolText;  // text a drawing tool gives it; null for none
    // Constructor defaults beyond the base record.
    const char* FontName;
    std::int32_t ImageScalingMode;
    const char* Text;
    std::unique_ptr<TCSObject> (*Create)();
};

// Every kind, indexed by type id (CS_ORTHLINE .. CS_BUTTON).
std::span<const TObjectKind> ObjectKinds();
// The kind of a type id, or of a tool; null for none.
const TObjectKind* FindObjectKind(int nTypeID);
const TObjectKind* FindObjectKindOfTool(TCSDrawTool dt);

// A new object of the kind with this type id, or null for an unknown id.
std::unique_ptr<TCSObject> NewCSObject(int nTypeID);

} // namespace ff
