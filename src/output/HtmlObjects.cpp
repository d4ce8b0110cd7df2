// The blocks the object kinds write into the exported page. Positions are relative to the
// page block; texts and names go in escaped (HtmlEscape), and every placeholder of a template is
// replaced in the fixed order, inserted texts included.
#include "output/HtmlExport.h"

#include "model/ClassCSField.h"
#include "model/ClassCSImage.h"
#include "model/ClassCSShapes.h"
#include "model/ClassCSText.h"
#include "persistence/AppStreamWriter.h"
#include "rendering/bitmaps/Bitmaps.h"
#include "support/Files.h"
#include "support/Numbers.h"
#include "support/imaging/ImageCodec.h"

#include <string>

namespace ff {

namespace {

// Top, left, width and height in CSS pixels from the top-left and bottom-right points. An
// object with fewer points (only a damaged file gives one) counts its missing corners as P0.
struct THtmlBox
{
    std::string t, l, w, h;
    std::int64_t nH = 0;
};

THtmlBox BoxOf(const TCSObject& o)
{
    const TPointF p0 = o.Points.empty() ? TPointF{} : o.Points[0];
    const TPointF p2 = o.Points.size() > 2 ? o.Points[2] : p0;
    THtmlBox b;
    b.t = std::to_string(HtmlPixels(p0.Y));
    b.l = std::to_string(HtmlPixels(p0.X));
    b.w = std::to_string(HtmlPixels(p2.X - p0.X));
    b.nH = HtmlPixels(p2.Y - p0.Y);
    b.h = std::to_string(b.nH);
    return b;
}

// {$t} {$l} {$w} {$h} {$b} {$lc}, the part every framed kind shares.
void ReplaceFrame(std::string& s, const THtmlBox& b, const std::string& sHeight, TColor cLine)
{
    ReplaceAll(s, "{$t}", b.t);
    ReplaceAll(s, "{$l}", b.l);
    ReplaceAll(s, "{$w}", b.w);
    ReplaceAll(s, "{$h}", sHeight);
    ReplaceAll(s, "{$b}", "1"); // one pixel whatever the line width
    ReplaceAll(s, "{$lc}", ColorToHtml(cLine));
}

// The decoded image re-encoded as PNG at path + id + ".png". Bytes that do not decode give no
// file; a file that cannot be written fails the export with the reason.
void WriteImageFile(TAppStreamWriter& w, TMemoryStream& image, const std::string& sFile)
{
    TImageCodec* codec = GetImageCodec();
    if (!codec) return;
    std::string holder;
    TBitmap bmp;
    if (!codec->Decode(StreamContent(image, holder), bmp) || bmp.IsEmpty()) return;
    TMemoryStream png;
    if (!SaveBitmapToStream(bmp, png, sFile)) return;
    std::string sError;
    if (!WriteFileAtomically(sFile, png.Bytes(), sError)) w.Fail(sError);
}

} // namespace

void TCSBox::SaveAsHTML(TAppStreamWriter& w, const std::string& /*path*/, int /*id*/)
{
    const THtmlBox b = BoxOf(*this);
    std::string s = "<div style=\"position: absolute; top: {$t}px; left: {$l}px; width: {$w}px; "
                    "height: {$h}px; border: {$b}px solid {$lc}; background-color: {$fc}\"></div>";
    ReplaceFrame(s, b, b.h, FLineColor);
    ReplaceAll(s, "{$fc}", FisFilled ? ColorToHtml(FFillColor) : std::string("transparent"));
    WriteHtmlLine(w, s);
}

void TCSText::SaveAsHTML(TAppStreamWriter& w, const std::string& /*path*/, int /*id*/)
{
    const THtmlBox b = BoxOf(*this);
    // The text as stored: a label's numeric flag changes only how the screen shows it.
    std::string s = "<div style=\"position: absolute; top: {$t}px; background-color: "
                    "transparent; left: {$l}px; color: {$fc}; font-family: {$fn}; font-size: "
                    "{$fs}pt\">" +
                    HtmlEscape(FText) + "</div>";
    ReplaceFrame(s, b, b.h, FLineColor);
    ReplaceAll(s, "{$fc}", ColorToHtml(FFillColor));
    ReplaceAll(s, "{$fn}", HtmlFontName(FFontName));
    ReplaceAll(s, "{$fs}", NumberToText(FFontSize));
    WriteHtmlLine(w, s);
}

void TCSEdit::SaveAsHTML(TAppStreamWriter& w, const std::string& /*path*/, int /*id*/)
{
    const THtmlBox b = BoxOf(*this);
    const std::string sText = FisNumeric && !IsFloatText(FText) ? std::string("0") : FText;
    std::string s = "<div style=\"position: absolute; top: {$t}px; left: {$l}px; width: {$w}px; "
                    "height: {$h}px; background-color: {$bg}; color: {$fc}; font-family: {$fn}; "
                    "font-size: {$fs}pt; text-align: {$ta}\">" +
                    HtmlEscape(sText) + "</div>";
    ReplaceFrame(s, b, std::to_string(b.nH - 2), FLineColor);
    ReplaceAll(s, "{$fc}", ColorToHtml(FFillColor));
    // Every field is highlighted with the base colour, whatever the sheet's own setting.
    ReplaceAll(s, "{$bg}", ColorToHtml(CS_BASE_HIGHLIGHT_COLOR));
    ReplaceAll(s, "{$fn}", HtmlFontName(FFontName));
    ReplaceAll(s, "{$fs}", NumberToText(FFontSize));
    ReplaceAll(s, "{$ta}",
               FTextAlign == CS_ALIGN_CENTER  ? "center"
               : FTextAlign == CS_ALIGN_RIGHT ? "right"
                                              : "left");
    WriteHtmlLine(w, s);
}

void TCSImage::SaveAsHTML(TAppStreamWriter& w, const std::string& path, int id)
{
    const THtmlBox b = BoxOf(*this);
    std::string s = "<div style=\"position: absolute; top: {$t}px; left: {$l}px; width: {$w}px; "
                    "height: {$h}px; border: {$b}px solid {$lc}; background-color: {$fc}\">";
    ReplaceFrame(s, b, b.h, FLineColor);
    ReplaceAll(s, "{$fc}", ColorToHtml(FisFilled ? FFillColor : RGBColor(255, 255, 255)));
    WriteHtmlLine(w, s);
    if (Image && Image->Size() > 0) {
        WriteImageFile(w, *Image, path + std::to_string(id) + ".png");
        // Written even when the image did not decode, as the page has always been.
        std::string sImg = "<img style=\"width: {$w}px; height:{$h}px;\" src=\"{$id}.png\">";
        ReplaceAll(sImg, "{$id}", std::to_string(id));
        ReplaceAll(sImg, "{$w}", b.w);
        ReplaceAll(sImg, "{$h}", b.h);
        WriteHtmlLine(w, sImg);
    }
    WriteHtmlLine(w, "</div>\r\n");
}

} // namespace ff
