// The canvas's page bitmap at CS_DPI. The bitmap is re-allocated only when the page size
// changes; the white page with its grid and margin frame is kept as a layer of its own and
// redrawn only when something it shows changes, so a redraw costs the objects alone.
#pragma once

#include "support/imaging/Bitmap.h"

#include <utility>
#include <vector>

namespace ff {

class TCharacterSheet;

class TPageRenderer
{
public:
    // Draws the sheet's current page as TCharacterSheet::Draw does; false when the page size
    // cannot be drawn (the bitmap is then empty).
    bool Render(TCharacterSheet& sheet);

    // Measures every label of every page as drawing its page would. A label takes the size of
    // its text when drawn, so without this a sheet saved after looking at page 2 would differ
    // from the same sheet saved without.
    static void LayOutLabels(TCharacterSheet& sheet);

    TBitmap& Bitmap() { return FBitmap; }
    const TBitmap& Bitmap() const { return FBitmap; }

    // Without the layer every redraw draws the background again (for comparisons).
    bool UseBackgroundCache = true;
    // How often the background layer was drawn (tests check that it is reused).
    int BackgroundDraws() const { return FBackgroundDraws; }

    // The rubber band: a one-pixel frame from (x1, y1) to (x2, y2) on the bitmap, dashed in
    // black and white so that it shows over any colour. Showing it again first puts back the
    // pixels under the previous one; the next Render drops it.
    void ShowBand(int x1, int y1, int x2, int y2);
    void HideBand();
    bool BandShown() const { return !FUnderBand.empty(); }

private:
    struct TBackgroundKey
    {
        double Width = -1, Height = -1, GridSize = 0, MarginSize = 0;
        bool GridVisible = false, PrintMode = false;
        int Dpi = 0;
        bool operator==(const TBackgroundKey&) const = default;
    };
    static TBackgroundKey KeyOf(const TCharacterSheet& sheet);

    std::vector<std::pair<std::size_t, TArgb>> FUnderBand; // pixel index, pixel before the band
    TBitmap FBitmap;
    TBitmap FBackground;
    TBackgroundKey FKey;
    int FBackgroundDraws = 0;
};

} // namespace ff
