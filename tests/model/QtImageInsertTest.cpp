// Image insertion with real PNG bytes through the Qt image codec.
#include "model/ClassCharSheet.h"
#include "rendering/bitmaps/QtImageCodec.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace ff {
namespace {

// A real 120×48 PNG at 96 dpi gives 1.25 × 0.5. The stored bytes have the same length as the saved
// PNG.
TEST(QtImageInsert, InsertedPngHasItsPixelSizeAtScreenResolution)
{
    // Installs the Qt codec globally, so InsertImage can read the PNG's pixel size.
    InstallQtImageCodec();
    QImage img(120, 48, QImage::Format_ARGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(img.save(&buf, "PNG"));

    CS_DPI = 96;
    TCharacterSheet sheet;
    TMemoryStream s(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
    TCSObject* o = sheet.InsertImage(s);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->Points, (std::vector<TPointF>{{0, 0}, {0, 0.5}, {1.25, 0.5}, {1.25, 0}}));
    EXPECT_EQ(o->Image->Bytes().size(), static_cast<size_t>(bytes.size()));
}

} // namespace
} // namespace ff
