// Comparing two pictures of a page: which pixels differ, said in a line for a failure message.
#pragma once

#include "support/imaging/Bitmap.h"

#include <QRect>

#include <string>
#include <vector>

namespace fftest {

// "" when the bitmap holds exactly the expected pixels, else how many differ and where.
inline std::string PixelDifference(const ff::TBitmap& b, const std::vector<ff::TArgb>& expected)
{
    if (b.Pixels.size() != expected.size()) return "sizes differ";
    int n = 0;
    QRect where;
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (b.Pixels[i] != expected[i]) {
            ++n;
            where |= QRect(int(i % std::size_t(b.Width)), int(i / std::size_t(b.Width)), 1, 1);
        }
    if (n == 0) return "";
    return std::to_string(n) + " pixels differ within x " + std::to_string(where.left()) + ".." +
           std::to_string(where.right()) + ", y " + std::to_string(where.top()) + ".." +
           std::to_string(where.bottom());
}

} // namespace fftest
