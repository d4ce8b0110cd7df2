/*
 * Builds a fillable PDF from a page-picture PDF and a form plan, using qpdf. WriteFormPdf opens
 * the picture and checks its page count. For each planned field it builds one merged
 * field-and-widget dictionary through FieldDict, then adds it to its page's /Annots and to the
 * AcroForm /Fields. Then it adds the calculation order and the document-level JavaScript and
 * writes the file. TWriter is the state shared by all fields: the document, plus a cache of font
 * dictionaries keyed by resource name. Appearance streams fill that cache as they are built, and
 * the AcroForm's /DR lists it at the end.
 */
#include "output/form/QpdfFormWriter.h"

#include "model/ClassCSObject.h"
#include "output/form/FormPlan.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cmath>
#include <exception>
#include <map>

namespace ff {

namespace {

using Obj = QPDFObjectHandle;

// PDF names are written with a leading slash, so callers pass the bare name: Name("Font") gives
// /Font.
Obj Name(const std::string& s)
{
    return Obj::newName("/" + s);
}

// Rounds to thousandths and trims trailing zeros, so 12.34567 is written as 12.346 and 72.50 as
// 72.5.
Obj Real(double d)
{
    return Obj::newReal(std::round(d * 1000) / 1000, 3, true);
}

Obj Rect(double a, double b, double c, double d)
{
    Obj r = Obj::newArray();
    for (double v : {a, b, c, d})
        r.appendItem(Real(v));
    return r;
}

// The action is made indirect so that several /AA entries can reference it as its own object.
Obj JsAction(QPDF& pdf, const std::string& sJs)
{
    Obj a = Obj::newDictionary();
    a.replaceKey("/S", Name("JavaScript"));
    a.replaceKey("/JS", Obj::newUnicodeString(sJs));
    return pdf.makeIndirectObject(a);
}

// The low byte is taken as red, the next as green and the third as blue. For example, c = 0x0000FF
// gives "1 0 0 rg" and c = 0x808080 gives "0.502 0.502 0.502 rg".
std::string Rgb(TColor c)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3g %.3g %.3g rg", (c & 0xFF) / 255.0,
                  ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
    return buf;
}

class TWriter
{
public:
    explicit TWriter(QPDF& pdf) : Pdf(pdf) {}

    // Each resource name gets one indirect font dictionary, created on first use and reused after
    // that. Every appearance and the AcroForm /DR therefore point at the same object.
    Obj Font(const TFormFont& f)
    {
        const std::string sRes = f.ResourceName();
        auto it = Fonts.find(sRes);
        if (it != Fonts.end()) return it->second;
        Obj d = Obj::newDictionary();
        d.replaceKey("/Type", Name("Font"));
        d.replaceKey("/Subtype", Name("Type1"));
        d.replaceKey("/BaseFont", Name(f.BaseFont()));
        d.replaceKey("/Encoding", Name("WinAnsiEncoding"));
        return Fonts[sRes] = Pdf.makeIndirectObject(d);
    }

    // Stored in the same cache as the text fonts, under the key ZaDb. This way the /DR that
    // WriteFormPdf builds from Fonts includes it.
    Obj ZapfDingbats()
    {
        auto it = Fonts.find("ZaDb");
        if (it != Fonts.end()) return it->second;
        Obj d = Obj::newDictionary();
        d.replaceKey("/Type", Name("Font"));
        d.replaceKey("/Subtype", Name("Type1"));
        d.replaceKey("/BaseFont", Name("ZapfDingbats"));
        return Fonts["ZaDb"] = Pdf.makeIndirectObject(d);
    }

    // An image XObject of 8-bit RGB, with a soft mask when the picture is not opaque.
    Obj Image(const TBitmap& bmp)
    {
        std::string rgb, alpha;
        rgb.reserve(bmp.Pixels.size() * 3);
        bool bOpaque = true;
        // Pixels are read as ARGB with alpha in the top byte. The alpha bytes are collected
        // whether or not a mask ends up being written.
        for (TArgb p : bmp.Pixels) {
            rgb += static_cast<char>((p >> 16) & 0xFF);
            rgb += static_cast<char>((p >> 8) & 0xFF);
            rgb += static_cast<char>(p & 0xFF);
            alpha += static_cast<char>(p >> 24);
            bOpaque = bOpaque && (p >> 24) == 0xFF;
        }
        auto image = [&](std::string data, const char* sSpace) {
            Obj s = Obj::newStream(&Pdf, std::move(data));
            Obj d = s.getDict();
            d.replaceKey("/Type", Name("XObject"));
            d.replaceKey("/Subtype", Name("Image"));
            d.replaceKey("/Width", Obj::newInteger(bmp.Width));
            d.replaceKey("/Height", Obj::newInteger(bmp.Height));
            d.replaceKey("/ColorSpace", Name(sSpace));
            d.replaceKey("/BitsPerComponent", Obj::newInteger(8));
            return s;
        };
        Obj img = image(std::move(rgb), "DeviceRGB");
        // The DeviceGray soft mask is attached only when the bitmap has alpha and at least one
        // pixel is not fully opaque.
        if (bmp.HasAlpha && !bOpaque)
            img.getDict().replaceKey("/SMask", image(std::move(alpha), "DeviceGray"));
        return img;
    }

    // A form XObject of width w and height h points drawing the appearance.
    Obj Stream(const TAppearance& a, double w, double h, const Obj* pImage)
    {
        // The BBox starts at the origin, so the content draws in the widget's own coordinates,
        // from 0 to w by 0 to h points.
        Obj s = Obj::newStream(&Pdf, a.Content);
        Obj d = s.getDict();
        d.replaceKey("/Type", Name("XObject"));
        d.replaceKey("/Subtype", Name("Form"));
        d.replaceKey("/BBox", Rect(0, 0, w, h));
        Obj res = Obj::newDictionary();
        if (!a.Fonts.empty()) {
            Obj fonts = Obj::newDictionary();
            for (const TFormFont& f : a.Fonts)
                fonts.replaceKey("/" + f.ResourceName(), Font(f));
            res.replaceKey("/Font", fonts);
        }
        // /Img is exposed only when the appearance asks for it and an image object was passed. The
        // icon content's "/Img Do" depends on this name.
        if (a.UsesImage && pImage) {
            Obj xo = Obj::newDictionary();
            xo.replaceKey("/Img", *pImage);
            res.replaceKey("/XObject", xo);
        }
        d.replaceKey("/Resources", res);
        return s;
    }

    QPDF& Pdf;
    std::map<std::string, Obj> Fonts;
};

// Gives the default appearance string. For a resource R at size 10 in black, it is "/R 10 Tf 0 0 0
// rg".
std::string DefaultAppearance(const TFormField& f)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, " %.3g Tf ", f.FontSize);
    return "/" + f.Font.ResourceName() + buf + Rgb(f.TextColor);
}

// Returns one indirect dictionary that is both the field (/FT, /T, /V) and its widget annotation
// (/Subtype Widget, /Rect, /AP). The caller adds it to both /Fields and the page's /Annots.
Obj FieldDict(TWriter& w, const TFormField& f, const Obj& page, const Obj& rect)
{
    Obj d = Obj::newDictionary();
    d.replaceKey("/Type", Name("Annot"));
    d.replaceKey("/Subtype", Name("Widget"));
    d.replaceKey("/T", Obj::newUnicodeString(f.Name));
    d.replaceKey("/Rect", rect);
    d.replaceKey("/F", Obj::newInteger(4)); // printed
    d.replaceKey("/P", page);
    if (f.Flags) d.replaceKey("/Ff", Obj::newInteger(f.Flags));
    // The plan's box is in inches; 72 points per inch gives the appearance size. A 2 by 0.25 inch
    // box is 144 by 18 points.
    const double width = f.Box.Width() * 72, height = f.Box.Height() * 72;
    Obj ap = Obj::newDictionary();
    Obj mk = Obj::newDictionary();
    switch (f.Kind) {
    case TFormFieldKind::Text:
    case TFormFieldKind::Combo: {
        d.replaceKey("/FT", Name(f.Kind == TFormFieldKind::Text ? "Tx" : "Ch"));
        d.replaceKey("/V", Obj::newUnicodeString(f.Value));
        d.replaceKey("/DV", Obj::newUnicodeString(f.Value));
        d.replaceKey("/DA", Obj::newString(DefaultAppearance(f)));
        d.replaceKey("/Q", Obj::newInteger(f.Align));
        if (f.Kind == TFormFieldKind::Combo) {
            Obj opt = Obj::newArray();
            for (const std::string& s : f.Options)
                opt.appendItem(Obj::newUnicodeString(s));
            d.replaceKey("/Opt", opt);
        }
        ap.replaceKey("/N", w.Stream(f.Appearance, width, height, nullptr));
        break;
    }
    case TFormFieldKind::CheckBox: {
        d.replaceKey("/FT", Name("Btn"));
        // /AS picks the /N entry to show, and /N here has only /Yes and /Off. So f.Value must be
        // one of those names for the box to draw.
        d.replaceKey("/V", Name(f.Value));
        d.replaceKey("/DV", Name(f.Value));
        d.replaceKey("/AS", Name(f.Value));
        // The returned object is not needed. The call puts ZaDb into the font cache so that the
        // /DA below names a font that /DR will contain.
        w.ZapfDingbats();
        d.replaceKey("/DA", Obj::newString("/ZaDb 0 Tf 0 g"));
        mk.replaceKey("/CA", Obj::newString("8")); // a cross in ZapfDingbats
        Obj n = Obj::newDictionary();
        n.replaceKey("/Yes", w.Stream(f.Appearance, width, height, nullptr));
        n.replaceKey("/Off", w.Stream(f.OffAppearance, width, height, nullptr));
        ap.replaceKey("/N", n);
        break;
    }
    case TFormFieldKind::PushButton:
    case TFormFieldKind::ImageButton: {
        d.replaceKey("/FT", Name("Btn"));
        d.replaceKey("/DA", Obj::newString(DefaultAppearance(f)));
        Obj image;
        if (f.Image) {
            // One image XObject serves both the icon in /MK and the normal appearance.
            image = w.Image(*f.Image);
            // The icon, for readers that draw the button again from its characteristics.
            TAppearance icon;
            icon.UsesImage = true;
            // The matrix scales the unit-square image to its pixel size in points. A 40×30 bitmap
            // gives "40 0 0 30 0 0 cm /Img Do".
            icon.Content = std::to_string(f.Image->Width) + " 0 0 " +
                           std::to_string(f.Image->Height) + " 0 0 cm /Img Do";
            mk.replaceKey("/I", w.Stream(icon, f.Image->Width, f.Image->Height, &image));
            // TP 1 shows the icon only, with no caption. In the fit dictionary, SW A always
            // scales, S P keeps proportions (used for best-fit mode, A stretches otherwise), and
            // FB true fits to the full bounds.
            mk.replaceKey("/TP", Obj::newInteger(1));
            Obj fit = Obj::newDictionary();
            fit.replaceKey("/SW", Name("A"));
            fit.replaceKey("/S", Name(f.Object->FImageScalingMode == CS_IMAGE_BESTFIT ? "P" : "A"));
            fit.replaceKey("/FB", Obj::newBool(true));
            mk.replaceKey("/IF", fit);
        } else if (f.Kind == TFormFieldKind::PushButton) {
            mk.replaceKey("/CA", Obj::newUnicodeString(f.Caption));
        }
        ap.replaceKey("/N", w.Stream(f.Appearance, width, height, f.Image ? &image : nullptr));
        break;
    }
    }
    d.replaceKey("/MK", mk);
    d.replaceKey("/AP", ap);
    // The calculate, format and validate actions are keyed /C, /F and /V. /AA is written only when
    // at least one of them is present.
    Obj aa = Obj::newDictionary();
    if (!f.CalculateJs.empty()) aa.replaceKey("/C", JsAction(w.Pdf, f.CalculateJs));
    if (!f.FormatJs.empty()) aa.replaceKey("/F", JsAction(w.Pdf, f.FormatJs));
    if (!f.ValidateJs.empty()) aa.replaceKey("/V", JsAction(w.Pdf, f.ValidateJs));
    if (aa.getKeys().size()) d.replaceKey("/AA", aa);
    return w.Pdf.makeIndirectObject(d);
}

} // namespace

// Everything qpdf reports by throwing, whether reading the picture or writing sOutPdf, is caught
// and returned as a one-line reason.
bool WriteFormPdf(const std::string& sPicturePdf, const TFormPlan& plan, const std::string& sOutPdf,
                  std::string* psError)
{
    try {
        QPDF pdf;
        pdf.processFile(sPicturePdf.c_str());
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        // The plan's field positions assume one picture page per sheet page, so any mismatch is
        // refused before anything is built.
        if (pages.size() != plan.SheetPages.size()) {
            if (psError) *psError = "The page picture does not have the sheet's pages.";
            return false;
        }
        TWriter w(pdf);
        Obj fields = Obj::newArray();
        // Keeps the fields in plan.Fields order, so CalculationOrder's indices into the plan can
        // be turned into object references.
        std::vector<Obj> made;
        for (const TFormField& f : plan.Fields) {
            QPDFPageObjectHelper& page = pages[static_cast<size_t>(f.PdfPage)];
            Obj pageObj = page.getObjectHandle();
            // The top edge uses ury because the plan measures from the top. On a box with llx 0
            // and ury 792, a field 1 inch from the left, 1 inch down and 0.5 inch tall becomes the
            // rect 72 684 … 720.
            const QPDFObjectHandle::Rectangle box = page.getMediaBox().getArrayAsRectangle();
            // Inches from the page's top-left corner to points from its bottom-left corner.
            const Obj rect = Rect(box.llx + f.Box.Left * 72, box.ury - f.Box.Bottom * 72,
                                  box.llx + f.Box.Right * 72, box.ury - f.Box.Top * 72);
            Obj field = FieldDict(w, f, pageObj, rect);
            made.push_back(field);
            fields.appendItem(field);
            // A page with no /Annots array gets a new one. Otherwise the widget is added after the
            // annotations the page already has.
            Obj annots = pageObj.getKey("/Annots");
            if (!annots.isArray()) {
                annots = Obj::newArray();
                pageObj.replaceKey("/Annots", annots);
            }
            annots.appendItem(field);
        }
        Obj root = pdf.getRoot();
        // With no fields the document gets no AcroForm at all. The /DA of size 0 means auto-sized
        // text in black.
        if (!plan.Fields.empty()) {
            Obj form = Obj::newDictionary();
            form.replaceKey("/Fields", fields);
            form.replaceKey("/DA", Obj::newString("/Helv 0 Tf 0 g"));
            Obj dr = Obj::newDictionary();
            Obj fonts = Obj::newDictionary();
            // Registers the default-constructed font after all fields are built. The /DR below
            // then lists it together with every font the appearances and check boxes put in the
            // cache.
            w.Font(TFormFont{});
            for (const auto& [sRes, font] : w.Fonts)
                fonts.replaceKey("/" + sRes, font);
            dr.replaceKey("/Font", fonts);
            form.replaceKey("/DR", dr);
            if (!plan.CalculationOrder.empty()) {
                Obj co = Obj::newArray();
                for (int i : plan.CalculationOrder)
                    co.appendItem(made[static_cast<size_t>(i)]);
                form.replaceKey("/CO", co);
            }
            root.replaceKey("/AcroForm", pdf.makeIndirectObject(form));
        }
        // Puts the document script in the catalog's /Names as a one-entry JavaScript name tree,
        // with its code held as a stream. Any existing /JavaScript tree is replaced, while the
        // other name trees stay.
        if (!plan.DocumentJs.empty()) {
            Obj js = Obj::newDictionary();
            Obj list = Obj::newArray();
            list.appendItem(Obj::newUnicodeString("Folioforge calculation"));
            Obj action = Obj::newDictionary();
            action.replaceKey("/S", Name("JavaScript"));
            action.replaceKey("/JS", Obj::newStream(&pdf, plan.DocumentJs));
            list.appendItem(pdf.makeIndirectObject(action));
            js.replaceKey("/Names", list);
            Obj names = root.getKey("/Names");
            if (!names.isDictionary()) {
                names = Obj::newDictionary();
                root.replaceKey("/Names", names);
            }
            names.replaceKey("/JavaScript", js);
        }
        QPDFWriter out(pdf, sOutPdf.c_str());
        out.setObjectStreamMode(qpdf_o_generate);
        out.setStreamDataMode(qpdf_s_compress);
        // A deterministic ID makes the same input produce the same file bytes. Object streams and
        // compression keep the output small.
        out.setDeterministicID(true);
        out.write();
        return true;
    } catch (const std::exception& e) {
        if (psError) *psError = std::string("Cannot write the form: ") + e.what();
        return false;
    }
}

} // namespace ff
