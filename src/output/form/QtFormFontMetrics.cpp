/*
 * Measures how wide text is in the standard PDF fonts. It uses Qt font metrics of a sans, serif or
 * mono substitute, chosen by the font's family. Metrics are built lazily, once per font resource
 * name, and kept in a map that the const Width method reaches through the impl pointer. Widths are
 * returned as a fraction of the font size.
 */
#include "output/form/QtFormFontMetrics.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <map>

namespace ff {

namespace {
// Measuring at 1000 pixels and dividing by 1000 gives the width per unit of font size. An advance
// of 556 becomes 0.556, which is 5.56 points at size 10.
constexpr int kMeasureSize = 1000; // pixels: widths in thousandths of the font size
}

struct TQtFormFontMetrics::TImpl
{
    std::map<std::string, QFontMetricsF> Metrics;

    const QFontMetricsF& Of(const TFormFont& f)
    {
        const std::string key = f.ResourceName();
        auto it = Metrics.find(key);
        if (it != Metrics.end()) return it->second;
        QFont font(f.Family == TFormFont::Times     ? "Liberation Serif"
                   : f.Family == TFormFont::Courier ? "Liberation Mono"
                                                    : "Liberation Sans");
        font.setPixelSize(kMeasureSize);
        font.setBold(f.Bold);
        font.setItalic(f.Italic);
        // Without hinting or kerning, advances are not rounded to a pixel grid or adjusted between
        // pairs, so they match the PDF fonts' plain glyph widths.
        font.setHintingPreference(QFont::PreferNoHinting);
        font.setKerning(false); // the standard fonts are set without kerning
        return Metrics.emplace(key, QFontMetricsF(font)).first->second;
    }
};

TQtFormFontMetrics::TQtFormFontMetrics() : FImpl(std::make_unique<TImpl>()) {}
TQtFormFontMetrics::~TQtFormFontMetrics() = default;

double TQtFormFontMetrics::Width(const TFormFont& f, std::string_view sUtf8) const
{
    const QString s = QString::fromUtf8(sUtf8.data(), static_cast<qsizetype>(sUtf8.size()));
    return FImpl->Of(f).horizontalAdvance(s) / kMeasureSize;
}

} // namespace ff
