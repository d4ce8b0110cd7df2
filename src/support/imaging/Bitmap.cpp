/*
 * Gives bitmaps their pixel storage, refusing sizes that IsAcceptableBitmapSize rejects before
 * allocating anything.
 */
#include "support/imaging/Bitmap.h"

namespace ff {

TBitmap::TBitmap(int w, int h, TArgb fill)
{
    Resize(w, h, fill);
}

bool TBitmap::Resize(int w, int h, TArgb fill)
{
    if (!IsAcceptableBitmapSize(w, h)) {
        // A refused size always leaves an empty bitmap, whatever it held before.
        Width = Height = 0;
        Pixels.clear();
        return false;
    }
    Width = w;
    Height = h;
    Pixels.assign(static_cast<std::size_t>(w) * h, fill);
    return true;
}

} // namespace ff
