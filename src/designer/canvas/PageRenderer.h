// The canvas's page bitmap at the view's scale (CS_DPI x zoom x device pixel ratio). The bitmap
// is re-allocated only when the page's size in pixels changes; the white page with its grid and
// margin frame is kept as a layer of its own for each of the last few scales and redrawn only
// when something it shows changes, so a redraw costs the objects alone. A large page (zoomed
// in, a screen of high pixel ratio) is redrawn only where the canvas shows it; the rest is
// drawn when scrolled into view. Where each object drew is kept, so that a change of a few
// objects redraws only the pixels they covered before and cover now.
#pragma once

#include "model/ViewScale.h"
#include "support/imaging/Bitmap.h"

#include <QImage>
#include <QRect>
#include <QRegion>

#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ff {

class TCharacterSheet;
class TCharacterSheetPage;
class TCSObject;

class TPageRenderer
{
public:
    // Draws the sheet's current page as TCharacterSheet::Draw does; false when the page size
    // cannot be drawn (the bitmap is then empty).
    // area: the part the canvas shows (device pixels); pages of more than WholePagePixels are
    // drawn only there, smaller ones (and any page when area is null) whole.
    bool Render(TCharacterSheet& sheet, const TViewScale& view = {}, const QRect& area = {});
    // Draws what of area the last Render left out (after scrolling), as it would have drawn it.
    void DrawMissing(const QRect& area);
    // Redraws the places the objects covered at their last draw and cover now (they moved,
    // changed, came, went, changed places in the stacking order or were selected), with every
    // object there in stacking order; the rest of the bitmap stays. Draws the whole page as
    // Render does when the last Render was of another sheet, page, scale or setup, while an
    // object is being drawn, or when that is less work. Returns the part of the bitmap drawn
    // anew (device pixels).
    QRegion Update(TCharacterSheet& sheet, const TViewScale& view,
                   const std::vector<const TCSObject*>& objects, const QRect& area = {});
    // The parts of the bitmap drawn since the last Render.
    const QRegion& Drawn() const { return FDrawn; }
    static constexpr std::int64_t WholePagePixels = 1'500'000;
    // The scale of the last Render.
    const TViewScale& Scale() const { return FScale; }

    // Measures every label of every page as drawing its page would. A label takes the size of
    // its text when drawn, so without this a sheet saved after looking at page 2 would differ
    // from the same sheet saved without.
    static void LayOutLabels(TCharacterSheet& sheet);

    TBitmap& Bitmap() { return FBitmap; }
    const TBitmap& Bitmap() const { return FBitmap; }

    // When set, every drawing of the page runs inside it (draw is the drawing itself), so that
    // the page can be shown with other field texts for the time of the drawing (the preview).
    std::function<void(TCharacterSheet& sheet, const std::function<void()>& draw)> AroundDraw;

    // Without the layer every redraw draws the background again (for comparisons).
    bool UseBackgroundCache = true;
    // How often the background layer was drawn (tests check that it is reused).
    int BackgroundDraws() const { return FBackgroundDraws; }
    // How many scales' layers are kept: zooming back and forth draws none of them again.
    static constexpr std::size_t KeptBackgrounds = 3;
    static constexpr std::int64_t KeptBackgroundPixels = 40'000'000;

    // The rubber band: a one-pixel frame from (x1, y1) to (x2, y2) (device pixels of the
    // bitmap), dashed in
    // black and white so that it shows over any colour. Showing it again first puts back the
    // pixels under the previous one; the next Render drops it.
    void ShowBand(int x1, int y1, int x2, int y2);
    void HideBand();
    bool BandShown() const { return !FUnderBand.empty(); }

    // Beyond these Update draws the whole page: redrawing many small places costs more.
    static constexpr std::size_t UpdateObjectLimit = 64;

private:
    struct TBackgroundKey
    {
        double Width = -1, Height = -1, GridSize = 0, MarginSize = 0;
        bool GridVisible = false, PrintMode = false;
        int Dpi = 0;
        double ViewFactor = 1, PixelRatio = 1;
        bool operator==(const TBackgroundKey&) const = default;
    };
    static TBackgroundKey KeyOf(const TCharacterSheet& sheet, const TViewScale& view);
    struct TBackground
    {
        TBackgroundKey Key;
        TBitmap Bitmap;
    };
    // What else the objects' pixels depend on.
    struct TPageKey
    {
        TBackgroundKey Background;
        const TCharacterSheetPage* Page = nullptr;
        TColor HighlightColor = 0;
        bool DesignMode = false, ShowFields = false;
        bool operator==(const TPageKey&) const = default;
    };
    static TPageKey PageKeyOf(const TCharacterSheet& sheet, const TViewScale& view);
    // Draws the part r of the page (the sheet and scale of the last Render). bCull leaves out
    // the objects whose last drawing lies wholly outside r.
    bool DrawArea(const QRect& r, bool bCull = true);
    // Draws the part r of the page anew over the kept background with the objects whose last
    // drawing reaches into it (r within the bitmap).
    bool RedrawArea(const QRect& r);
    // DrawArea inside AroundDraw, when that is set.
    bool DrawAreaAround(const QRect& r, bool bCull = true);
    // The layer for the key, drawn when it is not kept; null when it cannot be drawn.
    const TBitmap* Background(TCharacterSheet& sheet, const TViewScale& view, int W, int H);

    std::vector<std::pair<std::size_t, TArgb>> FUnderBand; // pixel index, pixel before the band
    TBitmap FBitmap;
    std::vector<TBackground> FBackgrounds; // the most recently used first
    TViewScale FScale;
    TCharacterSheet* FSheet = nullptr; // of the last Render
    TPageKey FPageKey;                 // of the last Render
    // Where each object of the page drew last (device pixels; empty when it drew nothing).
    std::unordered_map<const TCSObject*, QRect> FExtents;
    QRegion FDrawn;
    QImage FArea; // the part being drawn; kept, as a new one per frame costs more than drawing
    int FBackgroundDraws = 0;
};

} // namespace ff
