// Image operations that need no platform: encoder choice, thumbnail placement, colour
// matrices, blur and resampling, TIFF page chaining, the decoded-image cache and the drawing
// conventions of stored images (through the recording device and a fake codec).
#include <gtest/gtest.h>

#include <cmath>

#include "BitmapFakeCodec.h"
#include "GraphicsSettingsScope.h"
#include "RecordingDevice.h"
#include "rendering/bitmaps/Bitmaps.h"
#include "rendering/bitmaps/ImageCache.h"
#include "rendering/device/KELDGraphics.h"

namespace ff {
namespace {

using test::TCodecScope;
using test::TFakeImageCodec;
using test::TRecord;
using test::TRecordingDevice;

// Builds a uniformly filled bitmap and sets HasAlpha explicitly, defaulting to true; passing false
// gives the opaque images whose colour-key behaviour the cache tests check.
TBitmap Filled(int w, int h, TArgb p, bool bAlpha = true)
{
    TBitmap b(w, h, p);
    b.HasAlpha = bAlpha;
    return b;
}

// Zero, negative, 10^10-pixel and one-over-the-limit sizes must all give an empty bitmap with no
// pixel storage, while 3 x 2 allocates exactly 6 pixels.
TEST(BitmapCoreTest, BitmapRefusesAbsurdSizes)
{
    EXPECT_EQ(TBitmap(3, 2, 7).Pixels.size(), 6u);
    for (auto [w, h] : {std::pair{0, 1}, {1, -1}, {100000, 100000}, {MaxBitmapPixels + 1, 1}}) {
        TBitmap b(static_cast<int>(w), static_cast<int>(h));
        EXPECT_TRUE(b.IsEmpty());
        EXPECT_TRUE(b.Pixels.empty());
    }
}

// Only the last extension counts, compared without regard to case; a dot inside a directory name
// or before a trailing ".bak" does not count; anything unknown, gif included, falls back to
// image/bmp.
TEST(BitmapCoreTest, MimeTypeForFile)
{
    const std::pair<const char*, const char*> cases[] = {
        {"photo.Jpeg", "image/jpeg"},
        {"a.JPG", "image/jpeg"},
        {"scan.tif", "image/tiff"},
        {"x.TIFF", "image/tiff"},
        {"placeholder.png", "image/png"},
        {"picture.gif", "image/bmp"},
        {"noextension", "image/bmp"},
        {"dir.png/file", "image/bmp"},
        {"", "image/bmp"},
        {"archive.png.bak", "image/bmp"},
    };
    for (auto [name, mime] : cases)
        EXPECT_EQ(MimeTypeForFile(name), mime) << name;
}

// The result is an index into the codec's encoder list. With two "image/png" entries the later one
// (index 2) wins and fills the optional info. The MIME comparison is case-sensitive, so
// "image/PNG" finds nothing.
TEST(BitmapCoreTest, FindImageEncoderTakesTheLastExactMatch)
{
    TFakeImageCodec codec;
    codec.EncoderList = {{"image/png", "png", "first"},
                         {"image/bmp", "bmp", "BMP"},
                         {"image/png", "png2", "second"}};
    {
        TCodecScope scope(&codec);
        TImageEncoderInfo info;
        EXPECT_EQ(FindImageEncoder("image/png", &info), 2);
        EXPECT_EQ(info.Description, "second");
        EXPECT_EQ(FindImageEncoder("image/bmp"), 1);
        EXPECT_EQ(FindImageEncoder("image/PNG"), -1);
        EXPECT_EQ(FindImageEncoder("image/gif"), -1);
    }
    // This runs after the inner scope has put the fake codec back. With no codec installed, there
    // are no encoders to search.
    TCodecScope none(nullptr);
    EXPECT_EQ(FindImageEncoder("image/png"), -1);
}

TEST(BitmapCoreTest, SizeFromStream)
{
    TFakeImageCodec codec;
    TCodecScope scope(&codec);
    // The fake format keeps the size in its 13-byte header, so the size is known without decoding
    // pixels.
    TMemoryStream m(TFakeImageCodec::Make(TBitmap(7, 3)));
    // Position 5 lies inside the header, yet the size still comes out right, so the stream is read
    // from its start rather than from the current position.
    m.SetPosition(5);
    int w = -1, h = -1;
    GetBitmapSizeFromStream(m, w, h);
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(m.GetPosition(), 5); // left where it was

    // "FAKE" alone is 4 bytes, short of the 13-byte header, so even the right tag fails; each
    // failure must reset the outputs from -1 to 0.
    for (std::string bad : {std::string(), std::string("not an image"), std::string("FAKE")}) {
        TMemoryStream b(bad);
        w = h = -1;
        GetBitmapSizeFromStream(b, w, h);
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
    }
    // Without a codec, even valid bytes report 0.
    TCodecScope none(nullptr);
    GetBitmapSizeFromStream(m, w, h);
    EXPECT_EQ(w, 0);
}

// The image is fitted into an n x n square with its aspect ratio kept, and centred; an image
// smaller than the square keeps its own size. Rects read left, top, right, bottom: 200 x 100 into
// 50 scales to 50 x 25, top (50 - 25) div 2 = 12, bottom 12 + 25 = 37.
TEST(BitmapCoreTest, ThumbnailPlacement)
{
    struct
    {
        int w, h, n;
        TRect expected;
    } cases[] = {
        {200, 100, 50, {0, 12, 50, 37}}, // wider: 50 x 25, top offset 12
        {100, 200, 50, {12, 0, 37, 50}}, // taller
        {20, 10, 50, {15, 20, 35, 30}},  // fits: own size, centred
        {50, 50, 50, {0, 0, 50, 50}},    // fits exactly
        {100, 100, 50, {0, 0, 50, 50}},  // square, too big: fills
        {300, 100, 50, {0, 16, 50, 33}}, // round(16.67) = 17 high
        {60, 40, 50, {0, 8, 50, 41}},    // round(33.33) = 33 high, (50 - 33) div 2 = 8
    };
    for (const auto& c : cases)
        EXPECT_EQ(ThumbnailRect(c.w, c.h, c.n), c.expected) << c.w << "x" << c.h;
}

TEST(BitmapCoreTest, ColorMatrixOnBitmapsMatchesThePerPixelRule)
{
    // Row 0 runs red through all 256 values, row 1 varies every channel including alpha, and row 2
    // mixes them, so the bulk path is compared with TColorMatrix::Apply bit for bit over the whole
    // channel range.
    TBitmap b(256, 3);
    for (int x = 0; x < 256; ++x) {
        b.SetPixel(x, 0, MakeArgb(255, x, 0, 0));
        b.SetPixel(x, 1, MakeArgb(x, 255 - x, x, (x * 7) & 255));
        b.SetPixel(x, 2, MakeArgb(200, x, x, 255 - x));
    }
    for (const TColorMatrix& m : {TColorMatrix::Grayscale(), TColorMatrix::Sepia()}) {
        TBitmap t = b;
        ApplyColorMatrix(t, m);
        for (std::size_t i = 0; i < b.Pixels.size(); ++i)
            ASSERT_EQ(t.Pixels[i], m.Apply(b.Pixels[i])) << i;
    }
    TBitmap red = Filled(1, 1, MakeArgb(255, 255, 0, 0));
    // Pure opaque red must become grey 76 on all three channels, with alpha left at 255.
    ApplyColorMatrix(red, TColorMatrix::Grayscale());
    EXPECT_EQ(red.Pixels[0], MakeArgb(255, 76, 76, 76));
}

TEST(BitmapCoreTest, GaussianBlurKeepsTheBorderAndSpreadsInside)
{
    // The white centre pixel shows how the blur spreads. The odd pixel at (0, 0) shows that border
    // pixels are copied, not blurred.
    TBitmap b = Filled(9, 9, MakeArgb(255, 0, 0, 0));
    b.SetPixel(4, 4, MakeArgb(255, 255, 255, 255));
    b.SetPixel(0, 0, MakeArgb(255, 10, 20, 30));
    const TBitmap before = b;
    GaussianBlur(b, 2);
    // With radius 2 the untouched band is two pixels wide on each side: rows and columns 0, 1, 7
    // and 8 of the 9 x 9 image.
    for (int i = 0; i < 9; ++i)
        for (int j : {0, 1, 7, 8}) {
            EXPECT_EQ(b.Pixel(i, j), before.Pixel(i, j));
            EXPECT_EQ(b.Pixel(j, i), before.Pixel(j, i));
        }
    const unsigned centre = ArgbRed(b.Pixel(4, 4));
    EXPECT_LT(centre, 255u);
    EXPECT_GT(ArgbRed(b.Pixel(5, 4)), 0u);
    // One step right and one step up from the centre must get the same share, so the blur treats
    // both axes alike.
    EXPECT_EQ(ArgbRed(b.Pixel(5, 4)), ArgbRed(b.Pixel(4, 3))); // symmetric
    EXPECT_GT(centre, ArgbRed(b.Pixel(5, 5)));

    TBitmap flat = Filled(12, 12, MakeArgb(255, 90, 120, 30));
    const TBitmap flatBefore = flat;
    // A flat image must come back unchanged, so the kernel weights sum to one with no rounding
    // drift.
    GaussianBlur(flat, 3);
    EXPECT_EQ(flat.Pixels, flatBefore.Pixels);

    // Radius is clamped to 100: a 250-wide image still blurs with radius 1000.
    TBitmap big = Filled(250, 250, MakeArgb(255, 0, 0, 0));
    big.SetPixel(125, 125, MakeArgb(255, 255, 255, 255));
    GaussianBlur(big, 1000);
    EXPECT_LT(ArgbRed(big.Pixel(125, 125)), 255u);

    TBitmap untouched = before;
    // Radius 0 leaves the image as it was.
    GaussianBlur(untouched, 0);
    EXPECT_EQ(untouched.Pixels, before.Pixels);
}

TEST(BitmapCoreTest, BicubicResize)
{
    // A flat colour stays flat, at any scale.
    const TBitmap flat = Filled(10, 6, MakeArgb(255, 40, 80, 160));
    // The sizes cover shrinking, enlarging to an uneven size, and collapsing to a single pixel.
    for (auto [w, h] : {std::pair{5, 3}, {23, 17}, {1, 1}}) {
        const TBitmap r = ResizeBicubic(flat, w, h);
        ASSERT_EQ(r.Width, w);
        ASSERT_EQ(r.Height, h);
        for (TArgb p : r.Pixels)
            ASSERT_EQ(p, flat.Pixels[0]);
    }
    // One-pixel stripes averaged away when halving.
    TBitmap stripes(16, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x)
            stripes.SetPixel(x, y, x % 2 ? MakeArgb(255, 255, 255, 255) : MakeArgb(255, 0, 0, 0));
    // Alternating black and white columns halved in width should average to mid-grey, about 128
    // within 3.
    const TBitmap half = ResizeBicubic(stripes, 8, 2);
    // Columns 0 and 7 are skipped, because there the kernel runs past the image edge.
    for (int x = 1; x < 7; ++x)
        EXPECT_NEAR(int(ArgbRed(half.Pixel(x, 1))), 128, 3) << x;
    // Transparent pixels lend no colour.
    TBitmap edge(4, 1);
    // Two opaque red pixels sit next to two fully transparent blue ones. Halving should not let
    // the blue bleed into the left output pixel, which stays mostly opaque red.
    edge.SetPixel(0, 0, MakeArgb(255, 255, 0, 0));
    edge.SetPixel(1, 0, MakeArgb(255, 255, 0, 0));
    edge.SetPixel(2, 0, MakeArgb(0, 0, 0, 255));
    edge.SetPixel(3, 0, MakeArgb(0, 0, 0, 255));
    const TBitmap e = ResizeBicubic(edge, 2, 1);
    EXPECT_EQ(ArgbBlue(e.Pixel(0, 0)), 0u);
    EXPECT_GT(ArgbAlpha(e.Pixel(0, 0)), 200u);
}

// A tiny little-endian TIFF: one directory with a width, a strip offset and a text stored
// out of line, then 4 bytes of "pixel data".
std::string TinyTiff(const std::string& sPixels)
{
    std::string t;
    // Values are written least significant byte first, matching the "II" byte order.
    auto u16 = [&](unsigned v) {
        t.push_back(char(v & 0xFF));
        t.push_back(char(v >> 8));
    };
    auto u32 = [&](unsigned v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    auto entry = [&](unsigned tag, unsigned type, unsigned count, unsigned value) {
        u16(tag);
        u16(type);
        u32(count);
        u32(value);
    };
    // Standard TIFF header: "II" for little-endian, magic 42, and the first directory at offset 8.
    t += "II";
    u16(42);
    u32(8);
    // The directory spans bytes 8..49: a 2-byte count, three 12-byte entries (tag, type, count,
    // value), then a 4-byte next-directory offset.
    u16(3);
    entry(256, 3, 1, 1);
    entry(273, 4, 1, 58);
    // Eight ASCII bytes do not fit in the 4-byte value field, so the text is stored out of line
    // right after the directory at 50. It ends at 58, where the strip begins.
    entry(305, 2, 8, 50);
    // This next-directory offset sits at byte 8 + 2 + 36 = 46. Zero ends the chain.
    u32(0);
    t += std::string("fakeimg\0", 8);
    t += sPixels;
    return t;
}

// Assembles four bytes at the given offset, least significant first.
unsigned Le32(const std::string& s, std::size_t at)
{
    unsigned v = 0;
    for (int i = 0; i < 4; ++i)
        v |= unsigned(static_cast<unsigned char>(s[at + i])) << (8 * i);
    return v;
}

// The strip and the text of every page, following the directory chain.
void ReadPages(const std::string& out, std::vector<std::string>& strips,
               std::vector<std::string>& texts)
{
    // The chain starts from the offset at byte 4 and ends at a zero offset. The cap of 10 pages
    // stops a chain that loops back on itself.
    for (unsigned ifd = Le32(out, 4); ifd != 0 && strips.size() < 10;) {
        // Only the low byte of the entry count is read. Any directory not in TinyTiff's
        // three-entry shape stops the walk.
        const unsigned n = static_cast<unsigned char>(out[ifd]);
        if (n != 3) return;
        // The second entry starts at ifd + 2 + 12, and its value field sits 8 bytes further in.
        // That value is the strip offset, from which the 4 pixel bytes are read.
        strips.push_back(out.substr(Le32(out, ifd + 2 + 12 + 8), 4));
        // The third entry's value is the text offset. Reading 7 characters drops the trailing NUL.
        texts.push_back(out.substr(Le32(out, ifd + 2 + 24 + 8), 7));
        ifd = Le32(out, ifd + 2 + 36);
    }
}

TEST(BitmapCoreTest, CombineTiffFilesChainsAndRelocatesPages)
{
    std::string out;
    // Each page's strip and text must still be found through offsets rewritten for its new place
    // in the output.
    ASSERT_TRUE(CombineTiffFiles({TinyTiff("PIX1"), TinyTiff("PIX2"), TinyTiff("PIX3")}, out));
    std::vector<std::string> strips, texts;
    ReadPages(out, strips, texts);
    EXPECT_EQ(strips, (std::vector<std::string>{"PIX1", "PIX2", "PIX3"}));
    EXPECT_EQ(texts, std::vector<std::string>(3, "fakeimg"));

    // A multi-page file as a later part keeps its own chain, moved as a whole.
    std::string two, all;
    ASSERT_TRUE(CombineTiffFiles({TinyTiff("PIX2"), TinyTiff("PIX3")}, two));
    // The second part is itself a two-page result; its whole chain must be appended after PIX1.
    ASSERT_TRUE(CombineTiffFiles({TinyTiff("PIX1"), two}, all));
    strips.clear();
    texts.clear();
    ReadPages(all, strips, texts);
    EXPECT_EQ(strips, (std::vector<std::string>{"PIX1", "PIX2", "PIX3"}));

    std::string looping = TinyTiff("PIX1");
    looping[46] = 8; // next directory = itself
    std::string subIfd = TinyTiff("PIX1");
    // Bytes 10-11 hold the first entry's tag; it is replaced with 330.
    subIfd[10] = char(330 & 0xFF);
    subIfd[11] = char(330 >> 8);
    std::string overlapping = TinyTiff("PIX1");
    // Byte 26 is the count field of the second entry, which starts at 22; byte 30 is its value
    // field.
    overlapping[26] = 2; // two strip offsets, so stored out of line,
    overlapping[30] = 8; // on top of the directory itself
    std::string bigEndian = TinyTiff("PIX1");
    bigEndian[0] = bigEndian[1] = 'M';
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"II*\0"},
        {TinyTiff("PIX1").substr(0, 30)},
        {looping},
        {subIfd},
        {overlapping},
        {TinyTiff("PIX1"), bigEndian},
        {TinyTiff("PIX1"), "GIF89a........"},
    };
    // Every rejected input must leave the output string exactly as it was.
    for (std::size_t i = 0; i < bad.size(); ++i) {
        std::string o = "kept";
        EXPECT_FALSE(CombineTiffFiles(bad[i], o)) << i;
        EXPECT_EQ(o, "kept");
    }
}

TEST(BitmapCoreTest, CacheDecodesEachImageOnceAndMatchesBytesExactly)
{
    TFakeImageCodec codec;
    TCodecScope scope(&codec);
    TDecodedImageCache cache;
    const std::string a = TFakeImageCodec::Make(Filled(2, 2, MakeArgb(255, 1, 2, 3)));
    const std::string b = TFakeImageCodec::Make(Filled(2, 2, MakeArgb(255, 9, 9, 9)));
    // Lookups are keyed by the bytes' content. A copy in other memory must return the same shared
    // object, so only a and b are decoded.
    auto ia = cache.Decoded(a);
    auto ia2 = cache.Decoded(std::string(a)); // equal bytes elsewhere in memory
    auto ib = cache.Decoded(b);               // same size, other content
    ASSERT_TRUE(ia && ib);
    EXPECT_EQ(ia, ia2);
    EXPECT_EQ(ia->Pixels[0], MakeArgb(255, 1, 2, 3));
    EXPECT_EQ(ib->Pixels[0], MakeArgb(255, 9, 9, 9));
    EXPECT_EQ(codec.Decodes, 2);

    // A failed decode is cached as a null result. The second lookup of "garbage" must not decode
    // again.
    EXPECT_EQ(cache.Decoded("garbage"), nullptr);
    EXPECT_EQ(cache.Decoded("garbage"), nullptr);
    EXPECT_EQ(codec.Decodes, 3); // failures are remembered too

    int w = 0, h = 0;
    EXPECT_TRUE(cache.CachedSize(a, w, h));
    EXPECT_EQ(w, 2);
    // The 5 x 5 image has never been requested, so no size is known for it.
    EXPECT_FALSE(cache.CachedSize(TFakeImageCodec::Make(TBitmap(5, 5)), w, h));

    // Another codec makes the old entries meaningless.
    TFakeImageCodec other;
    TCodecScope scope2(&other);
    // After the codec changes, the old entry for a is not reused, and the new codec decodes it
    // once.
    cache.Decoded(a);
    EXPECT_EQ(other.Decodes, 1);
}

TEST(BitmapCoreTest, CacheStaysWithinItsBudget)
{
    TFakeImageCodec codec;
    TCodecScope scope(&codec);
    // Each 64 x 64 image costs 64 * 64 * 4 = 16384 bytes, so the 49152-byte budget holds three.
    TDecodedImageCache cache(64 * 64 * 4 * 3, 8); // three 64 x 64 images
    std::vector<std::string> images;
    for (int i = 0; i < 5; ++i)
        images.push_back(TFakeImageCodec::Make(Filled(64, 64, MakeArgb(255, i, 0, 0))));
    for (const auto& s : images)
        ASSERT_TRUE(cache.Decoded(s));
    EXPECT_LE(cache.CostBytes(), std::size_t(64 * 64 * 4 * 3));
    EXPECT_LT(cache.Count(), 5u);
    const int before = codec.Decodes;
    // The last image inserted must still be cached. The first one must have been evicted, so
    // asking for it decodes again.
    cache.Decoded(images.back()); // most recent: kept
    EXPECT_EQ(codec.Decodes, before);
    cache.Decoded(images.front()); // oldest: evicted, decoded again
    EXPECT_EQ(codec.Decodes, before + 1);

    // An image larger than the whole budget is still returned to the caller, but never stored.
    TDecodedImageCache tiny(100, 8); // smaller than any image: handed out, never kept
    EXPECT_TRUE(tiny.Decoded(images[0]));
    EXPECT_EQ(tiny.Count(), 0u);
}

TEST(BitmapCoreTest, CacheVariantsKeyOutTheTopLeftColourOnlyWithoutAlpha)
{
    TFakeImageCodec codec;
    TCodecScope scope(&codec);
    TDecodedImageCache cache;
    // Pixels 0 and 2 carry the top-left colour (10, 20, 30) and pixel 1 is red, so keying should
    // clear the two outer pixels only.
    TBitmap opaque = Filled(3, 1, MakeArgb(255, 10, 20, 30), false);
    opaque.SetPixel(1, 0, MakeArgb(255, 255, 0, 0));
    TBitmap withAlpha = opaque;
    withAlpha.HasAlpha = true;

    // The source has no alpha, so the top-left colour becomes transparent and the result is marked
    // as having alpha.
    auto keyed = cache.Variant(TFakeImageCodec::Make(opaque), TImageTint::None, true);
    ASSERT_TRUE(keyed);
    EXPECT_EQ(ArgbAlpha(keyed->Pixel(0, 0)), 0u);
    EXPECT_EQ(ArgbAlpha(keyed->Pixel(2, 0)), 0u);
    EXPECT_EQ(keyed->Pixel(1, 0), MakeArgb(255, 255, 0, 0));
    EXPECT_TRUE(keyed->HasAlpha);

    // The same pixels flagged as having alpha are not keyed at all.
    auto kept = cache.Variant(TFakeImageCodec::Make(withAlpha), TImageTint::None, true);
    EXPECT_EQ(kept->Pixel(0, 0), MakeArgb(255, 10, 20, 30));

    // The tint and the key combine: red turns grey 76, and the keyed pixel stays transparent.
    auto grey = cache.Variant(TFakeImageCodec::Make(opaque), TImageTint::Grayscale, true);
    EXPECT_EQ(ArgbAlpha(grey->Pixel(0, 0)), 0u);
    EXPECT_EQ(grey->Pixel(1, 0), MakeArgb(255, 76, 76, 76));
    // The plain image is unchanged by its variants.
    EXPECT_EQ(cache.Decoded(TFakeImageCodec::Make(opaque))->Pixel(0, 0), MakeArgb(255, 10, 20, 30));
    // opaque and withAlpha differ in the fake format's alpha byte, so they are two inputs. All
    // three variants and the plain lookup share the single decode of opaque.
    EXPECT_EQ(codec.Decodes, 2);
}

class BitmapDrawRulesTest : public ::testing::Test
{
protected:
    // The tests below change GraphicsQuality and GraphicsColorMode.
    test::TGraphicsSettingsScope settings;
    // Returns pointers into dev.Records, so the result is only usable until the records are
    // cleared or changed.
    std::vector<const TRecord*> Images() const
    {
        std::vector<const TRecord*> out;
        for (const TRecord& r : dev.Records)
            if (r.Kind == TRecord::TKind::Image) out.push_back(&r);
        return out;
    }

    TFakeImageCodec codec;
    // This is declared after codec, so it is destroyed first; the previous codec is put back while
    // codec still exists.
    TCodecScope scope{&codec};
    TRecordingDevice dev;
    TMemoryStream image{TFakeImageCodec::Make(TBitmap(200, 100, 0xFF00FF00))};
};

// Turns an integer rect into the floating rect the recording device stores, so the two can be
// compared.
TRectF F(int l, int t, int r, int b)
{
    return {double(l), double(t), double(r), double(b)};
}

// A rect of all -1 stands for the whole 200 x 100 image as source, or for the image's own size at
// the origin as destination. An empty source, or a destination with no width, draws nothing.
TEST_F(BitmapDrawRulesTest, SourceAndDestinationConventions)
{
    struct
    {
        TRect src, dest;
        bool drawn;
        TRectF expSrc, expDest;
    } cases[] = {
        {{0, 0, 200, 100}, {10, 10, 110, 60}, true, F(0, 0, 200, 100), F(10, 10, 110, 60)},
        {{-1, -1, -1, -1}, {-1, -1, -1, -1}, true, F(0, 0, 200, 100), F(0, 0, 200, 100)},
        {{-1, -1, -1, -1}, {5, 5, 25, 15}, true, F(0, 0, 200, 100), F(5, 5, 25, 15)},
        {{50, 0, 100, 100}, {-1, -1, -1, -1}, true, F(50, 0, 100, 100), F(0, 0, 200, 100)},
        {{0, 0, 200, 100}, {5, 5, 5, 50}, false, {}, {}},
        {{0, 0, 0, 0}, {5, 5, 50, 50}, false, {}, {}},
    };
    for (const auto& c : cases) {
        dev.Records.clear();
        // Each case gets a fresh graphics object over the cleared recorder.
        TKELDGraphics g(dev);
        g.UseGP = true;
        g.DrawBitmapStreamGP(image, c.src, c.dest);
        const auto imgs = Images();
        ASSERT_EQ(imgs.size(), c.drawn ? 1u : 0u) << c.dest.Left << "," << c.dest.Right;
        if (!c.drawn) continue;
        EXPECT_EQ(imgs[0]->Src, c.expSrc);
        EXPECT_EQ(imgs[0]->Dest, c.expDest);
        EXPECT_FALSE(imgs[0]->ImageOptions.Smooth); // nearest neighbour
        EXPECT_DOUBLE_EQ(imgs[0]->ImageOptions.Opacity, 1.0);
    }
}

TEST_F(BitmapDrawRulesTest, RotationTurnsAboutTheDestinationCentreAndIsPutBack)
{
    TKELDGraphics g(dev);
    g.UseGP = true;
    g.Rotation = 90;
    g.Alpha = 51;
    // The destination is 101 x 51, one pixel wider and taller than the source.
    g.DrawBitmapStream(image, {0, 0, 200, 100}, {10, 10, 111, 61});
    const auto imgs = Images();
    ASSERT_EQ(imgs.size(), 1u);
    // Centre (trunc(121 / 2), trunc(71 / 2)) = (60, 35).
    EXPECT_EQ(imgs[0]->Dest, F(-50, -25, 51, 26));
    // Rotation 90 is recorded as a -90 degree rotation, followed by a move back to the centre.
    const TDevMatrix expected = TDevMatrix::Rotation(-90).Then(TDevMatrix::Translation(60, 35));
    const TDevMatrix& m = imgs[0]->Transform;
    EXPECT_NEAR(m.M11, expected.M11, 1e-9);
    EXPECT_NEAR(m.M12, expected.M12, 1e-9);
    EXPECT_NEAR(m.Dx, 60, 1e-9);
    EXPECT_NEAR(m.Dy, 35, 1e-9);
    // Alpha 51 on the 0..255 scale becomes an opacity of 0.2.
    EXPECT_DOUBLE_EQ(imgs[0]->ImageOptions.Opacity, 51 / 255.0);
    // The device transform must be identity again after the draw.
    EXPECT_TRUE(dev.Transform().IsIdentity());
}

TEST_F(BitmapDrawRulesTest, PathChoiceAndSoftFailures)
{
    const TRect part{50, 0, 100, 100};
    const TRect dest{0, 0, 40, 40};
    struct
    {
        bool useGP;
        int quality, mode;
        bool gp;
    } cases[] = {
        {false, 1, 0, false}, {true, 1, 0, true},  {false, 2, 0, true},
        {false, 0, 0, false}, {false, 1, 3, true}, {false, 1, 1, true},
    };
    for (const auto& c : cases) {
        dev.Records.clear();
        // These are global settings, set before the graphics object is built.
        GraphicsQuality = c.quality;
        GraphicsColorMode = c.mode;
        TKELDGraphics g(dev);
        g.UseGP = c.useGP;
        g.DrawBitmapStream(image, part, dest);
        const auto imgs = Images();
        ASSERT_EQ(imgs.size(), 1u);
        // The alpha blend always takes the whole image.
        EXPECT_EQ(imgs[0]->Src, c.gp ? F(50, 0, 100, 100) : F(0, 0, 200, 100))
            << c.useGP << c.quality << c.mode;
    }

    dev.Records.clear();
    // 500 bytes is far short of the 13 + 200 * 100 * 4 = 80013 bytes the fake codec needs, so the
    // decode fails.
    TMemoryStream damaged(image.Bytes().substr(0, 500));
    TKELDGraphics g(dev);
    g.UseGP = true;
    g.DrawBitmapStream(damaged, {-1, -1, -1, -1}, {-1, -1, -1, -1});
    // With Alpha 0 a valid image is skipped too, so neither draw is recorded.
    g.Alpha = 0;
    g.DrawBitmapStream(image, {-1, -1, -1, -1}, {-1, -1, -1, -1});
    EXPECT_TRUE(Images().empty());

    // A graphics object with no device must neither crash nor draw, and AlphaBlt reports 0.
    TKELDGraphics noDevice;
    noDevice.DrawBitmapStreamGP(image, {-1, -1, -1, -1}, {-1, -1, -1, -1});
    EXPECT_EQ(noDevice.AlphaBlt(image, dest), 0);
}

TEST_F(BitmapDrawRulesTest, InMemoryBitmapAlwaysGetsTheMatrixAndTheBottomLeftKey)
{
    TBitmap b(4, 3, MakeArgb(255, 1, 1, 1));
    // The bottom-left pixel is half transparent, but only its colour is expected as the key.
    b.SetPixel(0, 2, MakeArgb(128, 0x12, 0x34, 0x56));
    GraphicsColorMode = 4;
    TKELDGraphics g(dev);
    g.ClearFill = true;
    g.DrawBitmap(b, {-1, -1, -1, -1}, {2, 2, 10, 8});
    g.ClearFill = false;
    GraphicsColorMode = 0;
    // The position-only form takes the bitmap's own size: (7, 9) to (7 + 4, 9 + 3).
    g.DrawBitmap(b, 7, 9);
    const auto imgs = Images();
    ASSERT_EQ(imgs.size(), 2u);
    EXPECT_EQ(imgs[0]->Src, F(0, 0, 4, 3));
    EXPECT_TRUE(imgs[0]->ImageOptions.UseColorKey);
    EXPECT_EQ(imgs[0]->ImageOptions.ColorKey, RGBColor(0x12, 0x34, 0x56));
    EXPECT_EQ(imgs[1]->Dest, F(7, 9, 11, 12));
    EXPECT_FALSE(imgs[1]->ImageOptions.UseColorKey);
}

} // namespace
} // namespace ff
