// The JSON form of a sheet definition: what `folioforge-cli info` prints and `build` reads back.
// Keys are the document's field names (those of kSheetHeaderFields and kObjectFields); writing
// a sheet's JSON and reading it back gives a sheet that saves to the same bytes.
#pragma once

#include "support/json/Json.h"

#include <string>
#include <vector>

namespace ff {

class TCharacterSheet;

// The header, lists, pages with every stored field of every object, and the data stores.
// An image is its byte count and SHA-256, and with bEmbedImages its bytes in base64 too. A
// nFileVersion of 0 or more is written last as "FileVersion".
TJsonValue SheetToJson(const TCharacterSheet& sh, bool bEmbedImages, int nFileVersion = -1);
// Null without an image.
TJsonValue ImageToJson(const std::string* pBytes, bool bEmbed);

// Fills a new sheet from its JSON form. Every key may be left out (the values of a new sheet or
// object stand), an unknown key is an error, an image comes as base64 or from a file and a data
// store as cells or from a CSV file, files relative to sBaseDir. On failure false and one line
// in sError naming the place: "Pages[1].Objects[7].FFontSize: not a number (line 40)".
// pWarnings, when given, receives what is stored but will not work, such as a native field
// source that does not compile ("Pages[0].Objects[2].FFieldSource: mismatched parenthesis").
bool SheetFromJson(const TJsonValue& json, const std::string& sBaseDir, TCharacterSheet& sh,
                   std::string& sError, std::vector<std::string>* pWarnings = nullptr);

} // namespace ff
