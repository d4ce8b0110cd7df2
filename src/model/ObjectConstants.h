// Constants that give sheet objects' type ids and attribute values their meaning; scripts see
// them under these names.
#pragma once

#include "support/Types.h"

namespace ff {

// Type ids; the type id decides the concrete class when a file is read.
constexpr int CS_ORTHLINE = 0;
constexpr int CS_BOX = 1;
constexpr int CS_LABEL = 2;
constexpr int CS_EDIT = 3;
constexpr int CS_IMAGE = 4;
constexpr int CS_CHECKBOX = 5;
constexpr int CS_LINE = 6;
constexpr int CS_IMAGESELECT = 7;
constexpr int CS_BUTTON = 8;
constexpr int CS_ANYTYPE = -1; // matches every type in a typed field lookup

constexpr int CS_ALIGN_LEFT = 0;
constexpr int CS_ALIGN_CENTER = 1;
constexpr int CS_ALIGN_RIGHT = 2;

constexpr int CS_IMAGE_BESTFIT = 0;
constexpr int CS_IMAGE_ASIS = 1;
constexpr int CS_IMAGE_STRETCH = 2;

constexpr int CS_BUTTONSTATE_UP = 0;
constexpr int CS_BUTTONSTATE_DOWN = 1;
constexpr int CS_BUTTONSTATE_HOVER = 2;
constexpr int CS_BUTTONSTATE_HOVERDOWN = 3;

constexpr int CS_LISTSTYLE_FIXED = 0;
constexpr int CS_LISTSTYLE_OPEN = 1;

constexpr const char* CS_BASE_FONT = "Verdana";
constexpr int CS_BASE_DPI = 96;
constexpr TColor CS_BASE_HIGHLIGHT_COLOR = 0xBFBFFF;
constexpr const char* CS_IMAGE_PROMPT = "Click to select image";

} // namespace ff
