/*
 * Builds the PDF drawing commands that show a form field's value inside its own box. For text, the
 * content is split into lines: a single-line field joins its paragraphs, and any other field wraps
 * each paragraph greedily. Each line is then placed using the font's ascent, descent and
 * alignment, set in a standard font and clipped to the box. Check boxes, button captions and
 * images get short streams of their own. Every number passes through N, and every colour is taken
 * apart from its 0x00BBGGRR bytes. Sheet font names map to one of the three standard families, and
 * a TFormFontMetrics supplies text widths.
 */
#include "output/form/FormAppearance.h"

#include "support/Text.h"

#include <algorithm>
#include <cstdio>

namespace ff {

namespace {

// Ascender and descender of the standard fonts, in units of the font size.
double Ascent(const TFormFont& f)
{
    return f.Family == TFormFont::Times ? 0.683 : f.Family == TFormFont::Courier ? 0.629 : 0.718;
}
double Descent(const TFormFont& f)
{
    return f.Family == TFormFont::Times ? 0.217 : f.Family == TFormFont::Courier ? 0.157 : 0.207;
}
constexpr double kLineSpacing = 1.15; // of the font size, as the sheet's fonts space lines
constexpr double kPadding = 1;        // points between a box's side and its text

// Prints three decimals, then drops trailing zeros and a bare point. For example, 12.5 becomes
// "12.500" and then "12.5", and 3 becomes "3". A tiny negative such as -0.0004 prints as "-0.000",
// trims to "-0", and is returned as "0".
std::string N(double d)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", d);
    std::string s = buf;
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

// The low byte of a TColor is red, so 0x0000FF gives "1 0 0" followed by the operator. Pass "rg"
// to set the fill colour or "RG" to set the stroke colour.
std::string Rgb(TColor c, const char* sOp)
{
    return N((c & 0xFF) / 255.0) + " " + N(((c >> 8) & 0xFF) / 255.0) + " " +
           N(((c >> 16) & 0xFF) / 255.0) + " " + sOp + "\n";
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Greedy word wrap of one paragraph at dWidth points; a word wider than the line is cut.
void WrapParagraph(const std::string& sPara, const TFormFont& font, double dSize, double dWidth,
                   const TFormFontMetrics& fm, std::vector<std::string>& lines)
{
    // Widths come from the metrics in units of font size, so they are scaled to points here.
    auto width = [&](std::string_view s) { return fm.Width(font, s) * dSize; };
    std::string line;
    size_t i = 0;
    // Each piece is the run of blanks before a word plus the word itself. Blanks between words
    // therefore stay inside a line, but are dropped at the start of a new line.
    while (i < sPara.size()) {
        size_t j = i;
        while (j < sPara.size() && IsBlank(sPara[j]))
            ++j;
        while (j < sPara.size() && !IsBlank(sPara[j]))
            ++j;
        const std::string piece = sPara.substr(i, j - i); // blanks before the word, the word
        // The first piece on a line is always taken, even when it is too wide; the cutting loop
        // below shortens it.
        if (line.empty() || width(line + piece) <= dWidth) {
            // The std::min turns npos into the piece's size, so a piece made only of blanks starts
            // the line empty.
            line += line.empty() ? piece.substr(std::min(piece.find_first_not_of(" \t"),
                                                         piece.size()))
                                 : piece;
        } else {
            lines.push_back(line);
            line = piece.substr(std::min(piece.find_first_not_of(" \t"), piece.size()));
        }
        // A word alone wider than the line is cut where it no longer fits.
        while (width(line) > dWidth && line.size() > 1) {
            const std::u32string cps = Utf8ToCodePoints(line);
            size_t n = 1;
            while (n < cps.size() && width(CodePointsToUtf8(cps.substr(0, n + 1))) <= dWidth)
                ++n;
            lines.push_back(CodePointsToUtf8(cps.substr(0, n)));
            line = CodePointsToUtf8(cps.substr(n));
        }
        i = j;
    }
    // The last line is pushed even when empty. An empty paragraph therefore still takes up one
    // line of height.
    lines.push_back(line);
}

} // namespace

// The row is the family and the column comes from the style bits, bold adding 2 and italic 1. For
// example, Times bold italic is row 1, column 3, giving "TiBI".
std::string TFormFont::ResourceName() const
{
    static const char* const kNames[3][4] = {{"Helv", "HeOb", "HeBo", "HeBO"},
                                             {"TiRo", "TiIt", "TiBo", "TiBI"},
                                             {"Cour", "CoOb", "CoBo", "CoBO"}};
    return kNames[Family][(Bold ? 2 : 0) + (Italic ? 1 : 0)];
}

// Times names its slanted style Italic and uses Roman for plain. Helvetica and Courier use Oblique
// and take no suffix when plain; for example, bold italic Courier becomes "Courier-BoldOblique".
std::string TFormFont::BaseFont() const
{
    if (Family == Times) {
        if (Bold && Italic) return "Times-BoldItalic";
        if (Bold) return "Times-Bold";
        if (Italic) return "Times-Italic";
        return "Times-Roman";
    }
    std::string s = Family == Courier ? "Courier" : "Helvetica";
    if (Bold || Italic) s += "-";
    if (Bold) s += "Bold";
    if (Italic) s += "Oblique";
    return s;
}

// Matches lower-cased substrings, testing the fixed-pitch words first, so a name containing both
// "courier" and "new" becomes Courier. "serif" counts only without "sans", so a sans serif face
// stays Helvetica, which is also what any unmatched name keeps.
TFormFont StandardFontFor(std::string_view sFontName, bool bBold, bool bItalic)
{
    const std::string s = LowerCase(sFontName);
    auto has = [&](const char* w) { return s.find(w) != std::string::npos; };
    TFormFont f;
    f.Bold = bBold;
    f.Italic = bItalic;
    if (has("courier") || has("mono") || has("consol") || has("console") || has("typewriter") ||
        has("fixed"))
        f.Family = TFormFont::Courier;
    else if ((has("serif") && !has("sans")) || has("times") || has("roman") || has("georgia") ||
             has("garamond") || has("book") || has("palatino") || has("cambria") ||
             has("baskerville") || has("century"))
        f.Family = TFormFont::Times;
    return f;
}

// Counts code points rather than bytes, so a multibyte character counts as one.
double TFixedFormFontMetrics::Width(const TFormFont& f, std::string_view sUtf8) const
{
    return static_cast<double>(Utf8ToCodePoints(sUtf8).size()) *
           (f.Family == TFormFont::Courier ? 0.6 : 0.5);
}

// CR and LF are written as escapes because a raw line end inside a PDF literal string is read as a
// single LF.
std::string PdfAnsiString(std::string_view sUtf8)
{
    std::string out = "(";
    for (char c : Utf8ToCp1252(sUtf8)) {
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out + ")";
}

TAppearance TextAppearance(const TTextLayout& layout, const TFormFontMetrics& fm)
{
    TAppearance a;
    a.IsTextField = true;
    a.Fonts.push_back(layout.Font);
    // A size of zero or below falls back to 10 points.
    const double size = layout.FontSize > 0 ? layout.FontSize : 10;
    // The wrap width is the box width minus padding on both sides, clamped so it is never
    // negative.
    const double inner = std::max(0.0, layout.Width - 2 * kPadding);
    std::vector<std::string> lines;
    const std::vector<std::string> paras = SplitLines(layout.Text);
    if (layout.SingleLine) {
        // A single-line field shows its text on one line, its line breaks as blanks.
        std::string s;
        for (const std::string& p : paras)
            s += (s.empty() ? "" : " ") + p;
        if (!s.empty()) lines.push_back(s);
    } else {
        for (const std::string& p : paras)
            WrapParagraph(p, layout.Font, size, inner, fm, lines);
    }
    // "re W n" clips everything that follows to the box without painting the rectangle.
    std::string c = "/Tx BMC\nq\n0 0 " + N(layout.Width) + " " + N(layout.Height) + " re W n\n";
    const double asc = Ascent(layout.Font) * size, desc = Descent(layout.Font) * size;
    // A single line is centred on its glyph height. For Helvetica at size 10 in a 20 pt box,
    // ascent is 7.18 and descent 2.07, so the baseline is (20 − 9.25)/2 + 2.07 ≈ 7.45. Multiple
    // lines start one ascent below the top padding.
    double y = layout.SingleLine ? (layout.Height - (asc + desc)) / 2 + desc
                               : layout.Height - kPadding - asc;
    for (const std::string& line : lines) {
        const double w = fm.Width(layout.Font, line) * size;
        double x = kPadding;
        // Align 1 centres over the full box width and 2 aligns right inside the padding; any other
        // value aligns left.
        if (layout.Align == 1) x = (layout.Width - w) / 2;
        if (layout.Align == 2) x = layout.Width - kPadding - w;
        // An empty line draws nothing, but y still moves down by one line.
        if (!line.empty()) {
            c += "BT\n/" + layout.Font.ResourceName() + " " + N(size) + " Tf\n" +
                 Rgb(layout.Color, "rg") + N(x) + " " + N(y) + " Td\n" + PdfAnsiString(line) +
                 " Tj\nET\n";
            // The underline is size/18 thick, sits size/9 below the baseline and spans the
            // measured width of the text.
            if (layout.Underline)
                c += Rgb(layout.Color, "RG") + N(size / 18) + " w\n" + N(x) + " " +
                     N(y - size / 9) + " m\n" + N(x + w) + " " + N(y - size / 9) + " l\nS\n";
        }
        y -= size * kLineSpacing;
    }
    a.Content = c + "Q\nEMC\n";
    return a;
}

// lo and hi are the inset corners of the square, and the two strokes run between opposite corners.
// "0 j" sets mitred line joins.
TAppearance CheckAppearance(double dSide, double dInset, TColor lineColor, double dLineWidth)
{
    TAppearance a;
    const double lo = dInset, hi = dSide - dInset;
    a.Content = "q\n" + N(dLineWidth) + " w\n0 j\n" + Rgb(lineColor, "RG") + N(lo) + " " + N(hi) +
                " m\n" + N(hi) + " " + N(lo) + " l\nS\n" + N(lo) + " " + N(lo) + " m\n" + N(hi) +
                " " + N(hi) + " l\nS\nQ\n";
    return a;
}

TAppearance CaptionAppearance(const std::string& sCaption, const TFormFont& font, double dSize,
                              double dWidth, double dHeight, const TFormFontMetrics& fm)
{
    TAppearance a;
    a.Fonts.push_back(font);
    // Returning an empty string would leave the appearance with no content, so an empty caption
    // still gets a stream.
    if (sCaption.empty()) {
        a.Content = "q\nQ\n"; // draws nothing, but is a stream with content
        return a;
    }
    const double w = fm.Width(font, sCaption) * dSize;
    const double asc = Ascent(font) * dSize, desc = Descent(font) * dSize;
    // Centred both ways, using the same baseline rule as a single-line text.
    const double x = (dWidth - w) / 2, y = (dHeight - (asc + desc)) / 2 + desc;
    a.Content = "q\n0 0 " + N(dWidth) + " " + N(dHeight) + " re W n\nBT\n/" + font.ResourceName() +
                " " + N(dSize) + " Tf\n0 g\n" + N(x) + " " + N(y) + " Td\n" +
                PdfAnsiString(sCaption) + " Tj\nET\nQ\n";
    return a;
}

TAppearance ImageAppearance(double x, double y, double w, double h)
{
    TAppearance a;
    a.UsesImage = true;
    // The cm matrix scales the image's unit square to w by h and moves it to (x, y). /Img refers
    // to the picture that UsesImage marks.
    a.Content = "q\n" + N(w) + " 0 0 " + N(h) + " " + N(x) + " " + N(y) + " cm\n/Img Do\nQ\n";
    return a;
}

} // namespace ff
