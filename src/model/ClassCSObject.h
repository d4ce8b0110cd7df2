// TCSObject: the base of everything placed on a sheet page. One class carries the attributes of
// every kind (geometry, line and fill, font and text, data-field attributes, an embedded image);
// the nine kinds differ only in their constructors and a few virtual operations.
#pragma once

#include "model/ObjectConstants.h"
#include "model/ObjectFieldTable.h"
#include "support/streams/ByteStream.h"
#include "support/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ff {

class TKELDExpression;
class TGraphicsDevice;
class TAppStreamWriter;

// Process-wide settings (UI thread only; scripts may assign them).
extern int CS_DPI;                   // pixels per inch on screen, 96
extern TColor CSSelectedHandleColor; // handles of a selected, unlocked object, 0xFF0000
extern TColor CSLockedHandleColor;   // handles of a selected, locked object, 0x808080

// The record that steers every draw call.
// A field's engine: the built-in functions and the data store function lookup.
std::unique_ptr<TKELDExpression> NewFieldExpression();

struct TCSDrawParams
{
    double Scale = 0; // read by no drawing routine
    TColor HighlightColor = 0;
    bool DesignMode = false;
    bool ShowFields = false;
    bool PrintMode = false;
    // Screen draws take CS_DPI x ViewFactor pixels per inch: the view's zoom times the screen's
    // device pixel ratio (model/ViewScale.h). A printer keeps its own resolution.
    double ViewFactor = 1.0;
    // Device pixels per screen pixel: marks that keep their screen size at any zoom (the
    // selection handles) are drawn this much larger.
    double PixelRatio = 1.0;
};

class TCSObject : public TCSObjectFields
{
public:
    TCSObject();
    virtual ~TCSObject();
    TCSObject(const TCSObject&) = delete;
    TCSObject& operator=(const TCSObject&) = delete;

    // The attributes are the members of TCSObjectFields (model/ObjectFieldTable.h), which
    // also describes each of them once for files, copies, scripts and tools.
    std::unique_ptr<TKELDExpression> Expression; // never null; replaced by SetFieldSource

    // A new object of the same kind with this one's attributes (CopyTo); null for the base.
    virtual std::unique_ptr<TCSObject> Clone() const;
    // Copies the fields marked ofCopied onto o (the image deeply, the source through
    // SetFieldSource); the selection, lock, list style, scaling mode, button state and script
    // error stay o's own.
    virtual void CopyTo(TCSObject& o) const;

    virtual void SetChecked(bool b);
    virtual bool GetChecked() const;

    // The number FText denotes (with '.' or the user's decimal separator), else 0.
    double GetValue() const;
    // Writes d into FText as number-to-text does.
    void SetValue(double d);

    // Stores the source and, for a non-empty native source, compiles it into a new engine.
    void SetFieldSource(const std::string& sSource);
    bool isJSSource() const;
    bool isEditable() const;

    void AddPoint(double x, double y);
    void AddPixelPoint(double x, double y);
    void SetPoint(int n, double x, double y);
    void SetPixelPoint(int n, double x, double y);

    virtual void FinalizePoints();
    virtual void DefaultPoints();
    void Move(double dx, double dy);
    void SnapToGrid(double gridsize);
    virtual void EditNode(int n, double x, double y);
    virtual void BoxEditNode(int n, double x, double y);
    TRectF BoundBox() const;

    virtual void Draw(TGraphicsDevice& hdc, const TCSDrawParams& dparams);
    virtual bool ClickedOn(double x, double y, double t) const;
    // Index of the first point within t of (x, y), or -1.
    virtual int SelectNode(double x, double y, double t) const;
    // path is the folder of the page file, ending in a separator; id the object's number.
    virtual void SaveAsHTML(TAppStreamWriter& w, const std::string& path, int id);
    // The object record of the sheet definition (model/files/); false when it is damaged.
    void SaveToStream(TAppStreamWriter& w) const;
    bool LoadFromStream(TAppStreamWriter& w);

    void ClearImage();
    TColor SelectedHandleColor() const;

protected:
    // Type id and the defaults of the kind (model/ObjectKinds.h); each kind's constructor.
    void InitKind(int nTypeID);

    template <class T> std::unique_ptr<TCSObject> CloneAs() const
    {
        auto o = std::make_unique<T>();
        CopyTo(*o);
        return o;
    }

    // Shared rules of the four-point rectangle kinds.
    void FinalizeRect(); // P1 := (x0, y2), P3 := (x2, y0)
    void DefaultRectSize(double minW, double newW, double minH, double newH);
    bool PointInRect(double x, double y) const; // P0..P2 spanned, borders included
    void RectEditNode(int n, double x, double y);
};

// The multiple of g nearest to c, halves towards zero; c itself when g is not a positive,
// finite number.
double SnapValue(double c, double g);

} // namespace ff
