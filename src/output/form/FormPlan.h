// What a fillable PDF of a sheet holds, worked out from the sheet alone: one form field per
// fillable object of the exported pages (its kind, unique name, box, flags, value, choices and
// appearance), the calculation order, and the document script that computes the native field
// sources as the field update does. The PDF writer (QpdfFormWriter) only puts this into a file.
#pragma once

#include "output/form/FormAppearance.h"
#include "support/Types.h"
#include "support/imaging/Bitmap.h"

#include <memory>
#include <string>
#include <vector>

namespace ff {

class TCharacterSheet;
class TCSObject;

enum class TFormFieldKind {
    Text,        // edit field, or a label or list field whose source computes it
    Combo,       // list field: fixed (choices only) or open (editable)
    CheckBox,    //
    PushButton,  // a button: shows its caption, does nothing
    ImageButton, // image-select field: shows its image, or its prompt when it has none
};

// Field flags of the PDF format.
constexpr int kPdfFlagReadOnly = 1;
constexpr int kPdfFlagMultiline = 1 << 12;
constexpr int kPdfFlagDoNotSpellCheck = 1 << 22;
constexpr int kPdfFlagPushButton = 1 << 16;
constexpr int kPdfFlagCombo = 1 << 17;
constexpr int kPdfFlagEdit = 1 << 18;

struct TFormField
{
    TFormFieldKind Kind = TFormFieldKind::Text;
    const TCSObject* Object = nullptr;
    int PdfPage = 0;   // index among the exported pages
    std::string Name;  // unique within the PDF ("Name", "Name#2")
    TRectF Box;        // inches from the page's top-left corner, Left < Right, Top < Bottom
    std::string Value; // the text; for a check box "Yes" or "Off"
    int Flags = 0;     // kPdfFlag...
    int Align = 0;     // 0 left, 1 centre, 2 right
    std::vector<std::string> Options; // a combo box's choices
    std::string Caption;              // a button's caption
    TFormFont Font;
    double FontSize = 10;
    TColor TextColor = 0;
    bool Computed = false; // a native source computes it: read-only, with a calculate action
    // The actions (PDF JavaScript), empty when the field has none.
    std::string CalculateJs, FormatJs, ValidateJs;
    // The normal appearance; a check box also has its "Off" appearance.
    TAppearance Appearance, OffAppearance;
    std::shared_ptr<const TBitmap> Image; // an image button's picture, as drawn
};

struct TFormPlan
{
    std::vector<int> SheetPages; // the sheet page shown on each PDF page
    double PageWidth = 0, PageHeight = 0; // inches
    std::vector<TFormField> Fields;       // in sheet order
    std::vector<int> CalculationOrder;    // indexes into Fields
    std::string DocumentJs;               // the runtime with the sheet's model; may be empty
    // What the PDF cannot compute: fields with script sources and the sheet's update events,
    // exported with their current values.
    std::vector<std::string> ComputedOnlyInFolioforge;
};

// Works out the form of the pages whose entry in vPages is true (every page when vPages is
// empty). Hidden objects get no field. fm measures texts for the appearances.
TFormPlan PlanForm(const TCharacterSheet& cs, const std::vector<bool>& vPages,
                   const TFormFontMetrics& fm);

// The message that names what only Folioforge computes, or "" when the PDF computes everything:
// "computed only in Folioforge: Name, Other".
std::string ComputedOnlyMessage(const TFormPlan& plan);

} // namespace ff
