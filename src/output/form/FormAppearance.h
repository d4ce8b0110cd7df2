// Appearance streams of form fields: the PDF drawing of a field's value in the field's own
// coordinates (points, origin at the bottom-left corner of its box), so that the form prints
// and shows right in readers that draw the stored appearance. Texts are set in the standard
// PDF fonts, which every reader has and which cover Windows-1252, the sheets' code page.
#pragma once

#include "support/Types.h"

#include <string>
#include <string_view>
#include <vector>

namespace ff {

// The twelve standard fonts of the text kinds: a family and its style.
struct TFormFont
{
    enum TFamily { Helvetica, Times, Courier } Family = Helvetica;
    bool Bold = false;
    bool Italic = false;

    // The resource name in the form's default resources ("Helv", "TiBo", ...) and the font's
    // PostScript name ("Helvetica-BoldOblique").
    std::string ResourceName() const;
    std::string BaseFont() const;
    friend bool operator==(const TFormFont&, const TFormFont&) = default;
};

// The standard font standing in for a sheet font: serif faces become Times, fixed-pitch faces
// Courier, everything else Helvetica.
TFormFont StandardFontFor(std::string_view sFontName, bool bBold, bool bItalic);

// Text measures of the standard fonts (at size 1), filled by the platform.
class TFormFontMetrics
{
public:
    virtual ~TFormFontMetrics() = default;
    // Width of a UTF-8 text in units of the font size.
    virtual double Width(const TFormFont& f, std::string_view sUtf8) const = 0;
};

// Measures every character as half the font size (Courier: 0.6), for tests and as a fallback.
class TFixedFormFontMetrics : public TFormFontMetrics
{
public:
    double Width(const TFormFont& f, std::string_view sUtf8) const override;
};

struct TAppearance
{
    std::string Content;             // the content stream
    std::vector<TFormFont> Fonts;    // fonts it uses
    bool UsesImage = false;          // it paints the field's image as /Img
    bool IsTextField = false;        // marked content /Tx, as text field appearances are
};

// The layout of text in a box, as the edit field draws it: wrapped at the box width unless
// single-line, top-down from the top edge (a single line is centred vertically, as readers
// centre it when they draw the field again), aligned left, centred or right.
struct TTextLayout
{
    std::string Text; // UTF-8; line breaks CR LF, CR or LF
    TFormFont Font;
    double FontSize = 10; // points
    TColor Color = 0;     // 0x00BBGGRR
    int Align = 0;
    bool SingleLine = true;
    bool Underline = false;
    double Width = 0, Height = 0; // the box in points
};

TAppearance TextAppearance(const TTextLayout& layout, const TFormFontMetrics& fm);

// The cross of a checked check box: two lines from corner to corner, inset by dInset points,
// in the box's line colour and width. The unchecked appearance is empty.
TAppearance CheckAppearance(double dSide, double dInset, TColor lineColor, double dLineWidth);

// A button's caption, centred in the box in black.
TAppearance CaptionAppearance(const std::string& sCaption, const TFormFont& font, double dSize,
                              double dWidth, double dHeight, const TFormFontMetrics& fm);

// An image painted into the rectangle (x, y, w, h) of a box, in points from its bottom-left.
TAppearance ImageAppearance(double x, double y, double w, double h);

// A PDF string literal of Windows-1252 bytes for a UTF-8 text: "(...)" with ( ) \ escaped.
std::string PdfAnsiString(std::string_view sUtf8);

} // namespace ff
