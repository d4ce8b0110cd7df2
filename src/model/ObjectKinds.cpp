/*
 * Holds the nine sheet object kinds and answers lookups by type id or by drawing tool. Each row
 * pairs a kind's metadata with a Make<T> factory that builds the concrete class, and NewCSObject
 * reaches that factory through FindObjectKind. A compile-time check that each row's TypeID equals
 * its index lets FindObjectKind index the array directly instead of searching it.
 */
#include "model/ObjectKinds.h"

#include "model/ClassCSButton.h"
#include "model/ClassCSCheckbox.h"
#include "model/ClassCSField.h"
#include "model/ClassCSImage.h"
#include "model/ClassCSShapes.h"
#include "model/ClassCSText.h"

#include <array>

namespace ff {

namespace {

template <class T> std::unique_ptr<TCSObject> Make()
{
    return std::make_unique<T>();
}

// Rows must stay in type-id order, as IndexedByTypeID checks. The plain image row uses dtSelect as
// its tool, meaning no drawing tool makes it.
constexpr std::array<TObjectKind, 9> kKinds{{
    // clang-format off
    {CS_ORTHLINE, "TCSOrthLine", "orthogonal line", "Line", dtOrthLine, 2, nullptr, "", CS_IMAGE_BESTFIT, "", Make<TCSOrthLine>},
    {CS_BOX, "TCSBox", "box", "Box", dtBox, 4, nullptr, "", CS_IMAGE_BESTFIT, "", Make<TCSBox>},
    {CS_LABEL, "TCSText", "label", "Text", dtLabel, 4, "New Text", CS_BASE_FONT, CS_IMAGE_BESTFIT, "", Make<TCSText>},
    {CS_EDIT, "TCSEdit", "edit field", "Edit", dtEdit, 4, nullptr, CS_BASE_FONT, CS_IMAGE_BESTFIT, "", Make<TCSEdit>},
    {CS_IMAGE, "TCSImage", "image", "Image", dtSelect, 4, nullptr, "", CS_IMAGE_STRETCH, "", Make<TCSImage>},
    {CS_CHECKBOX, "TCSCheckBox", "check box", "Checkbox", dtCheckbox, 4, nullptr, CS_BASE_FONT, CS_IMAGE_BESTFIT, "", Make<TCSCheckBox>},
    {CS_LINE, "TCSLine", "line", "Line", dtLine, 2, nullptr, "", CS_IMAGE_BESTFIT, "", Make<TCSLine>},
    {CS_IMAGESELECT, "TCSImageSelect", "image-select field", "ImageSelect", dtImageSelect, 4, nullptr, "", CS_IMAGE_BESTFIT, CS_IMAGE_PROMPT, Make<TCSImageSelect>},
    {CS_BUTTON, "TCSButton", "button", "Button", dtButton, 4, nullptr, CS_BASE_FONT, CS_IMAGE_BESTFIT, "", Make<TCSButton>},
    // clang-format on
}};

constexpr bool IndexedByTypeID()
{
    for (size_t i = 0; i < kKinds.size(); ++i)
        if (kKinds[i].TypeID != static_cast<std::int32_t>(i)) return false;
    return true;
}
static_assert(IndexedByTypeID(), "kinds are listed in type-id order");

} // namespace

std::span<const TObjectKind> ObjectKinds()
{
    return kKinds;
}

const TObjectKind* FindObjectKind(int nTypeID)
{
    // Ids outside 0 to 8 give null, so NewCSObject returns null for them rather than reading past
    // the array.
    if (nTypeID < 0 || nTypeID >= static_cast<int>(kKinds.size())) return nullptr;
    return &kKinds[static_cast<size_t>(nTypeID)];
}

const TObjectKind* FindObjectKindOfTool(TCSDrawTool dt)
{
    // dtSelect stands for "no tool", so it must not match the image row. Tools without a row, such
    // as dtAreaSelect, fall through to null.
    if (dt == dtSelect) return nullptr;
    for (const TObjectKind& k : kKinds)
        if (k.Tool == dt) return &k;
    return nullptr;
}

std::unique_ptr<TCSObject> NewCSObject(int nTypeID)
{
    const TObjectKind* k = FindObjectKind(nTypeID);
    return k ? k->Create() : nullptr;
}

} // namespace ff
