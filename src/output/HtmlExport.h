// Pieces shared by the HTML export of the sheet (HtmlExport.cpp) and of the object kinds
// (HtmlObjects.cpp): colours, CSS pixels, placeholder replacement and the line writer.
#pragma once

#include "support/Types.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ff {

class TAppStreamWriter;

// "#RRGGBB" in upper-case hexadecimal; the sheet colour holds red in its lowest byte.
std::string ColorToHtml(TColor c);

// Inches to CSS pixels (96 per inch), rounded with halves to even. Values beyond the 32-bit
// range are clamped and NaN gives 0, so a damaged sheet still yields a readable page.
std::int64_t HtmlPixels(double dInches);

// The text with & < > " ' written as character references, so that a sheet's texts and names
// stay text in the page, inside an element or an attribute alike. Text without these
// characters comes back unchanged.
std::string HtmlEscape(std::string_view s);
// A font name for a style attribute: escaped, and without ';', which would end the
// font-family declaration and let the name add declarations of its own.
std::string HtmlFontName(std::string_view s);

// Replaces every occurrence of sFrom, left to right; inserted text is not searched again.
void ReplaceAll(std::string& s, std::string_view sFrom, std::string_view sTo);

// Writes the UTF-8 text converted to Windows-1252 (characters outside it become "?") with no
// line break added: the export's one way of putting text into the page.
void WriteHtmlText(TAppStreamWriter& w, std::string_view sUtf8);
// The line followed by CR LF.
void WriteHtmlLine(TAppStreamWriter& w, std::string_view sUtf8);

} // namespace ff
