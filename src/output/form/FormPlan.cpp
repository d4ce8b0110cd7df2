/*
 * Turns a sheet into a form plan. PlanForm walks each page's objects topmost first and records
 * every object that is a field, is named or has a source in a TFormModel, whose indexes the
 * scripts use. Visible, well-formed fillable objects on exported pages also become TFormField
 * entries with kind, box, font, flags and choices. NameFields then makes the names unique. A
 * second pass draws each field and attaches calculate, format and validate actions by model index.
 * The document script is emitted only if some field is computed or numeric. Script sources and
 * update events are listed as computed only in Folioforge, and ComputedOnlyMessage joins that
 * list.
 */
#include "output/form/FormPlan.h"

#include "model/ClassCharSheet.h"
#include "model/ClassCSObject.h"
#include "output/form/FormScript.h"
#include "support/Numbers.h"
#include "support/Text.h"
#include "support/imaging/ImageCodec.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

namespace ff {

namespace {

// The page picture is printed at 1200 dots per inch; the check box's cross keeps 2 of its dots
// from the corners, as the sheet draws it.
constexpr double kPrintDotPoints = 72.0 / 1200.0;

// A native source is one the PDF script can compute. Buttons never count, even with a source.
bool HasNativeSource(const TCSObject& o)
{
    return !o.FFieldSource.empty() && o.FTypeID != CS_BUTTON && !o.isJSSource();
}

bool HasScriptSource(const TCSObject& o)
{
    return !o.FFieldSource.empty() && o.FTypeID != CS_BUTTON && o.isJSSource();
}

// A size from a sheet file, kept to what a PDF can hold.
double Sane(double d, double dMin, double dMax, double dDefault)
{
    // NaN and infinities fail isfinite, so they take the default just as out-of-range values do.
    return std::isfinite(d) && d >= dMin && d <= dMax ? d : dDefault;
}

// Corners a PDF can hold: finite, within ten thousand inches.
bool HasSaneCorners(const TCSObject& o)
{
    for (const TPointF& p : o.Points)
        if (!std::isfinite(p.X) || !std::isfinite(p.Y) || std::fabs(p.X) > 1e4 ||
            std::fabs(p.Y) > 1e4)
            return false;
    return true;
}

// Points 0 and 2 are treated as opposite corners. min and max give Left < Right and Top < Bottom
// whichever corner the object starts at. Callers must ensure at least four points, which
// FieldKindOf checks.
TRectF Normalised(const TCSObject& o)
{
    const TPointF& a = o.Points[0];
    const TPointF& b = o.Points[2];
    return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

// The kind of field an object of an exported page becomes, or false for none.
bool FieldKindOf(const TCSObject& o, TFormFieldKind& kind)
{
    // Hidden objects, and objects with fewer than four corners, get no field.
    if (!o.FVisible || o.Points.size() < 4) return false;
    const bool bComputed = !o.FFieldSource.empty();
    switch (o.FTypeID) {
    case CS_EDIT:
        // An edit with a list becomes a combo only when no source computes it; a computed list
        // field stays text.
        kind = !o.FList.empty() && !bComputed ? TFormFieldKind::Combo : TFormFieldKind::Text;
        return true;
    case CS_LABEL: // a label shows a computed value when it has a source
        kind = TFormFieldKind::Text;
        return bComputed;
    case CS_CHECKBOX:
        kind = TFormFieldKind::CheckBox;
        return true;
    case CS_BUTTON:
        kind = TFormFieldKind::PushButton;
        return true;
    case CS_IMAGESELECT:
        kind = TFormFieldKind::ImageButton;
        return true;
    default:
        return false;
    }
}

// The name base for unnamed fields. It is only called for field kinds, so the default covers
// image-select objects.
std::string Stem(const TCSObject& o)
{
    switch (o.FTypeID) {
    case CS_EDIT:
        return "Edit";
    case CS_LABEL:
        return "Text";
    case CS_CHECKBOX:
        return "Checkbox";
    case CS_BUTTON:
        return "Button";
    default:
        return "ImageSelect";
    }
}

// Field names: the sheet's names (a dot, which separates the parts of a PDF field name, becomes
// "_"), unique ignoring case by "#2", "#3", ... in sheet order.
void NameFields(std::vector<TFormField>& fields)
{
    // Names are compared upper-cased. Example: "hp", "HP" and "hp" in that order become "hp",
    // "HP#2" and "hp#3", because "hp#2" folds to "HP#2", which is already used.
    std::set<std::string> used;
    for (TFormField& f : fields) {
        std::string base = f.Object->FFieldName.empty() ? Stem(*f.Object) : f.Object->FFieldName;
        // After the dot is replaced, "a.b" becomes "a_b" and can collide with an existing "a_b",
        // which then gets a number suffix.
        std::replace(base.begin(), base.end(), '.', '_');
        std::string name = base;
        for (int n = 2; used.count(UpperCase(name)); ++n)
            name = base + "#" + std::to_string(n);
        used.insert(UpperCase(name));
        f.Name = name;
    }
}

std::vector<std::string> Choices(const TCharacterSheet& cs, const TCSObject& o)
{
    std::vector<std::string> v;
    // Empty lines of the list are skipped.
    for (const std::string& s : SplitLines(cs.GetList(o.FList)))
        if (!s.empty()) v.push_back(s);
    // As the viewer's list: a value that is not (or no longer) in the list stays on top.
    if (!o.FText.empty() && std::find(v.begin(), v.end(), o.FText) == v.end())
        v.insert(v.begin(), o.FText);
    return v;
}

std::shared_ptr<const TBitmap> DecodeImage(const TCSObject& o)
{
    TImageCodec* codec = GetImageCodec();
    // Returns null when there is no image, no codec, the decode fails or the bitmap is empty.
    // Appear then draws the prompt instead.
    if (!o.Image || !codec) return nullptr;
    std::string holder;
    auto bmp = std::make_shared<TBitmap>();
    if (!codec->Decode(StreamContent(*o.Image, holder), *bmp) || bmp->IsEmpty()) return nullptr;
    // Luma with weights 0.299, 0.587 and 0.114, rounded half-even; alpha is kept. For example,
    // pure red 255 gives 76.245, which rounds to 76.
    if (o.FImageGrayscale)
        for (TArgb& p : bmp->Pixels) {
            const double r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            const auto y = static_cast<TArgb>(RoundHalfEven(r * 0.299 + g * 0.587 + b * 0.114));
            p = (p & 0xFF000000u) | (y << 16) | (y << 8) | y;
        }
    return bmp;
}

void Appear(TFormField& f, const TFormFontMetrics& fm)
{
    const TCSObject& o = *f.Object;
    // Boxes are held in inches; appearances are drawn in points.
    const double w = f.Box.Width() * 72, h = f.Box.Height() * 72;
    switch (f.Kind) {
    case TFormFieldKind::Text:
    case TFormFieldKind::Combo: {
        TTextLayout layout;
        // A numeric field shows 0 for a text that is not a number, as the sheet draws it.
        layout.Text = o.FisNumeric && !IsFloatText(f.Value) ? "0" : f.Value;
        layout.Font = f.Font;
        layout.FontSize = f.FontSize;
        layout.Color = f.TextColor;
        layout.Align = f.Align;
        // Only the multiline flag decides whether the text wraps.
        layout.SingleLine = !(f.Flags & kPdfFlagMultiline);
        layout.Underline = o.FFontUnderline;
        layout.Width = w;
        layout.Height = h;
        f.Appearance = TextAppearance(layout, fm);
        break;
    }
    case TFormFieldKind::CheckBox:
        // The cross is inset by 2 print dots, 0.12 pt. A line width outside 0..100 becomes 1.
        f.Appearance = CheckAppearance(w, 2 * kPrintDotPoints, o.FLineColor,
                                       Sane(o.FLineWidth, 0, 100, 1));
        f.OffAppearance = TAppearance{};
        // The unchecked state still gets a stream, one that draws nothing.
        f.OffAppearance.Content = "q\nQ\n"; // draws nothing
        break;
    case TFormFieldKind::PushButton:
        f.Appearance = CaptionAppearance(f.Caption, f.Font, f.FontSize, w, h, fm);
        break;
    case TFormFieldKind::ImageButton:
        if (f.Image) {
            double iw = w, ih = h, x = 0, y = 0;
            // Best fit scales by the tighter ratio and centres the result. For example, a 200×200
            // image in a 100×50 pt box scales by 0.25 to 50×50 at (25, 0). Any other mode
            // stretches the image over the whole box.
            if (o.FImageScalingMode == CS_IMAGE_BESTFIT) {
                const double s = std::min(w / f.Image->Width, h / f.Image->Height);
                iw = f.Image->Width * s;
                ih = f.Image->Height * s;
                x = (w - iw) / 2;
                y = (h - ih) / 2;
            }
            f.Appearance = ImageAppearance(x, y, iw, ih);
        } else {
            // No image: the prompt at the top-left corner, as the sheet draws it.
            TTextLayout layout;
            layout.Text = o.FText;
            layout.Font = f.Font;
            layout.FontSize = f.FontSize;
            // The prompt is drawn in the object's fill colour and is not marked as text-field
            // content.
            layout.Color = o.FFillColor;
            layout.SingleLine = false;
            layout.Width = w;
            layout.Height = h;
            f.Appearance = TextAppearance(layout, fm);
            f.Appearance.IsTextField = false;
        }
        break;
    }
}

} // namespace

TFormPlan PlanForm(const TCharacterSheet& cs, const std::vector<bool>& vPages,
                   const TFormFontMetrics& fm)
{
    TFormPlan plan;
    plan.PageWidth = cs.Width;
    plan.PageHeight = cs.Height;
    TFormModel model;
    std::unordered_map<const TCSObject*, int> modelIndex;
    std::vector<int> fieldModel; // per field: its object's index in the model
    std::set<std::string> listed;
    for (size_t p = 0; p < cs.Pages.size(); ++p) {
        // An empty vPages exports every page; pages beyond a shorter vector are not exported.
        const bool bExported = vPages.empty() || (p < vPages.size() && vPages[p]);
        if (bExported) plan.SheetPages.push_back(static_cast<int>(p));
        const auto& objs = cs.Pages[p]->Objects;
        // The topmost object first, as the field update visits them.
        for (auto it = objs.rbegin(); it != objs.rend(); ++it) {
            const TCSObject* o = it->get();
            if (!o) continue;
            TFormFieldKind kind = TFormFieldKind::Text;
            // Objects with non-finite or huge corners are skipped as fields, though they can still
            // enter the model below.
            const bool bField = bExported && FieldKindOf(*o, kind) && HasSaneCorners(*o);
            // Script sources are listed even from pages that are not exported, and each name
            // appears once, ignoring case.
            if (HasScriptSource(*o)) {
                const std::string sName = o->FFieldName.empty()
                                              ? "(unnamed field on page " + std::to_string(p + 1) + ")"
                                              : o->FFieldName;
                if (listed.insert(UpperCase(sName)).second)
                    plan.ComputedOnlyInFolioforge.push_back(sName);
            }
            // The model also takes named and sourced objects that get no field, including those on
            // pages not exported, so that expressions naming them still resolve to an index.
            if (bField || !o->FFieldName.empty() || HasNativeSource(*o) || HasScriptSource(*o)) {
                modelIndex.emplace(o, static_cast<int>(model.Objects.size()));
                model.Objects.push_back(o);
            }
            if (!bField) continue;
            TFormField f;
            f.Kind = kind;
            f.Object = o;
            // The page was pushed onto SheetPages above, because bField implies bExported, so this
            // index is the current PDF page.
            f.PdfPage = static_cast<int>(plan.SheetPages.size()) - 1;
            f.Box = Normalised(*o);
            f.Font = StandardFontFor(o->FFontName.empty() ? CS_BASE_FONT : o->FFontName,
                                     o->FFontBold, o->FFontItalic);
            f.FontSize = Sane(o->FFontSize, 0.5, 1000, 10);
            f.TextColor = o->FFillColor;
            // Labels always align left; any other alignment value is clamped into 0..2.
            f.Align = o->FTypeID == CS_LABEL ? 0 : std::clamp(o->FTextAlign, 0, 2);
            f.Value = o->FText;
            f.Computed = HasNativeSource(*o);
            // Any source makes the field read-only, whether native or script.
            const bool bReadOnly = o->FReadOnly || f.Computed || HasScriptSource(*o);
            switch (kind) {
            case TFormFieldKind::Text:
                if (bReadOnly) f.Flags |= kPdfFlagReadOnly;
                // Only edits can be multiline; a computed label always stays on one line.
                if (!o->FSingleLine && o->FTypeID == CS_EDIT) f.Flags |= kPdfFlagMultiline;
                break;
            case TFormFieldKind::Combo:
                f.Flags |= kPdfFlagCombo;
                if (o->FListStyle == CS_LISTSTYLE_OPEN) f.Flags |= kPdfFlagEdit;
                if (bReadOnly) f.Flags |= kPdfFlagReadOnly;
                f.Options = Choices(cs, *o);
                break;
            case TFormFieldKind::CheckBox: {
                if (bReadOnly) f.Flags |= kPdfFlagReadOnly;
                f.Value = o->GetChecked() ? "Yes" : "Off";
                // The check box is the square at its first corner.
                const double s = std::min(f.Box.Width(), f.Box.Height());
                f.Box.Right = f.Box.Left + s;
                f.Box.Bottom = f.Box.Top + s;
                break;
            }
            case TFormFieldKind::PushButton:
                f.Flags |= kPdfFlagPushButton;
                f.Caption = o->FText;
                break;
            case TFormFieldKind::ImageButton:
                f.Flags |= kPdfFlagPushButton | kPdfFlagReadOnly;
                f.Image = DecodeImage(*o);
                break;
            }
            // at() always finds the object, because every field object was put into the model at
            // the check above.
            fieldModel.push_back(modelIndex.at(o));
            plan.Fields.push_back(std::move(f));
        }
    }
    // Naming must run before the loop below, which copies f.Name into the model's widget names.
    NameFields(plan.Fields);

    // These arrays are parallel to model.Objects, and 0 marks an object with no widget.
    model.WidgetName.assign(model.Objects.size(), std::string());
    model.WidgetKind.assign(model.Objects.size(), 0);
    bool bScript = false;
    for (size_t i = 0; i < plan.Fields.size(); ++i) {
        TFormField& f = plan.Fields[i];
        Appear(f, fm);
        const int m = fieldModel[i];
        // Buttons and image buttons get kind 0 and so take no part in the scripts.
        const char kind = f.Kind == TFormFieldKind::Text       ? 't'
                          : f.Kind == TFormFieldKind::Combo    ? 'l'
                          : f.Kind == TFormFieldKind::CheckBox ? 'c'
                                                               : 0;
        if (!kind) continue;
        model.WidgetName[static_cast<size_t>(m)] = f.Name;
        model.WidgetKind[static_cast<size_t>(m)] = kind;
        if (f.Computed) {
            // First ends up as the model index of the first computed field in sheet order.
            // CalculationOrder lists field indexes in the same order.
            if (model.First < 0) model.First = m;
            plan.CalculationOrder.push_back(static_cast<int>(i));
            f.CalculateJs = FormCalculateAction(m);
            bScript = true;
        }
        if (f.Kind == TFormFieldKind::Text) {
            f.FormatJs = FormFormatAction(m);
            // Only fields the user can edit get validation.
            if (!(f.Flags & kPdfFlagReadOnly))
                f.ValidateJs = FormValidateAction(m, f.Object->FFieldName.empty()
                                                         ? std::string("this field")
                                                         : f.Object->FFieldName);
            // A numeric text field needs the runtime for its format action, even when nothing is
            // computed.
            bScript = bScript || f.Object->FisNumeric;
        }
    }
    // The actions call FF, which only the document script defines. Without that script, the format
    // and validate actions are dropped.
    if (bScript) {
        plan.DocumentJs = FormDocumentJs(cs, model);
    } else {
        for (TFormField& f : plan.Fields)
            f.FormatJs.clear(), f.ValidateJs.clear();
    }
    // The sheet's update events cannot run in the PDF, so they are named in the message.
    if (!cs.EventOnUpdate.empty()) plan.ComputedOnlyInFolioforge.push_back("the on-update event");
    if (!cs.EventOnPostUpdate.empty())
        plan.ComputedOnlyInFolioforge.push_back("the after-update event");
    return plan;
}

std::string ComputedOnlyMessage(const TFormPlan& plan)
{
    // An empty list yields "", which signals that there is nothing to report.
    if (plan.ComputedOnlyInFolioforge.empty()) return {};
    std::string s = "computed only in Folioforge: ";
    for (size_t i = 0; i < plan.ComputedOnlyInFolioforge.size(); ++i)
        s += (i ? ", " : "") + plan.ComputedOnlyInFolioforge[i];
    return s;
}

} // namespace ff
