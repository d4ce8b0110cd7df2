// Comparing two pictures of the same drawing made by different routes (a window's page and
// `folioforge-cli render`): only anti-aliased edges may differ a little.
#pragma once

#include <QImage>

#include <cstdlib>

namespace fftest {

// Pixels of two pictures of one size (Format_ARGB32) that differ by more than a little in any
// channel.
inline int DifferingPixels(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (std::abs(qRed(pa[x]) - qRed(pb[x])) > 24 ||
                std::abs(qGreen(pa[x]) - qGreen(pb[x])) > 24 ||
                std::abs(qBlue(pa[x]) - qBlue(pb[x])) > 24)
                ++n;
    }
    return n;
}

} // namespace fftest
