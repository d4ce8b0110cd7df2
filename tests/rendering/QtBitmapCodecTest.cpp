// Image files through the Qt codec: real PNG, JPEG, BMP, TIFF and GIF bytes encoded, measured,
// decoded, saved, resized and damaged.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "BitmapFakeCodec.h"
#include "rendering/bitmaps/Bitmaps.h"
#include "rendering/device/IntegerMatrix.h"
#include "rendering/device/KELDGraphics.h"
#include "rendering/bitmaps/QtImageCodec.h"
#include "support/Files.h"

namespace ff {
namespace {

namespace fs = std::filesystem;

// 6 x 4 with a distinct colour in every pixel.
TBitmap Pattern(bool bAlpha = false)
{
    // Red rises 40 per column, green 60 per row, and blue falls 20 per column and 10 per row, so
    // (5,3) is red 200, green 180, blue 125. Every channel stays within 0..255, and red and green
    // alone identify the pixel, so a shifted or swapped pixel fails the exact comparisons.
    TBitmap b(6, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            b.SetPixel(x, y, MakeArgb(255, x * 40, y * 60, 255 - x * 20 - y * 10));
    // Only the flag is set: every pixel keeps alpha 255 from MakeArgb, so a test that wants real
    // transparency overwrites a pixel afterwards, as the PNG alpha case does.
    b.HasAlpha = bAlpha;
    return b;
}

// The format comes from the extension of sName. A failed save is recorded as a test failure, but
// the function still returns whatever the stream holds, so callers check the magic bytes next.
std::string Encoded(const TBitmap& b, const std::string& sName)
{
    TMemoryStream m;
    EXPECT_TRUE(SaveBitmapToStream(b, m, sName)) << sName;
    return m.Bytes();
}

// Returns null both when the file cannot be read and when the installed codec rejects its bytes,
// so one ASSERT_TRUE covers both.
std::unique_ptr<TBitmap> DecodeFile(const std::string& sFile)
{
    auto bytes = ReadFileBytes(sFile);
    if (!bytes) return nullptr;
    auto b = std::make_unique<TBitmap>();
    if (!GetImageCodec()->Decode(*bytes, *b)) return nullptr;
    return b;
}

// A 2 x 1 GIF: a red and a blue pixel (palette of four, minimum code size 2).
const std::string SmallGif("GIF89a\x02\x00\x01\x00\x81\x00\x00"
                           "\xFF\x00\x00\x00\x00\xFF\x00\x00\x00\x00\x00\x00"
                           ",\x00\x00\x00\x00\x02\x00\x01\x00\x00"
                           "\x02\x02\x44\x0A\x00;",
                           42);

class QtBitmapCodecTest : public ::testing::Test
{
protected:
    // Each test starts with the Qt codec installed. The directory name joins the run's random seed
    // with the test name so separate tests and runs do not share files, and it is removed first in
    // case an earlier run left it behind.
    void SetUp() override
    {
        InstallQtImageCodec();
        dir = fs::temp_directory_path() /
              ("ff_bitmaps_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // Removes everything the test wrote, including output from saves that were expected to fail.
    void TearDown() override { fs::remove_all(dir); }
    std::string Path(const std::string& sName) const { return (dir / sName).string(); }

    fs::path dir;
};

// Each case checks the leading magic bytes and a 6 x 4 size read from the same stream, then
// reloads it: lossless formats must match pixel for pixel, JPEG only within 60 on red and blue.
TEST_F(QtBitmapCodecTest, EncodesByExtensionAndReadsBack)
{
    const TBitmap b = Pattern();
    struct
    {
        const char* name;
        std::string magic;
        bool exact;
    } cases[] = {
        {"placeholder.png", "\x89PNG", true},
        {"a.bmp", "BM", true},
        {"a.gif", "BM", true}, // no GIF encoder is chosen: every other extension is BMP
        {"a.tif", "II*", true},
        {"a.jpeg", "\xFF\xD8\xFF", false},
    };
    for (const auto& c : cases) {
        const std::string bytes = Encoded(b, c.name);
        ASSERT_EQ(bytes.substr(0, c.magic.size()), c.magic) << c.name;
        TMemoryStream m(bytes);
        int w = 0, h = 0;
        // The size read and the full load use the same stream m, so the size reader must leave it
        // loadable.
        GetBitmapSizeFromStream(m, w, h);
        EXPECT_EQ(w, 6) << c.name;
        EXPECT_EQ(h, 4) << c.name;
        auto back = LoadBitmapFromStream(m);
        ASSERT_TRUE(back) << c.name;
        // Pattern() leaves HasAlpha false and every pixel opaque, so no format here may report
        // alpha.
        EXPECT_FALSE(back->HasAlpha);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                const TArgb p = back->Pixel(x, y), q = b.Pixel(x, y);
                if (c.exact) {
                    ASSERT_EQ(p, q) << c.name << " " << x << "," << y;
                } else {
                    ASSERT_NEAR(int(ArgbRed(p)), int(ArgbRed(q)), 60) << c.name;
                    ASSERT_NEAR(int(ArgbBlue(p)), int(ArgbBlue(q)), 60) << c.name;
                }
            }
    }
    // Alpha survives PNG and is reported.
    TBitmap alpha = Pattern(true);
    // Alpha 100 in one pixel makes the PNG carry real transparency; the decoded pixel must come
    // back with both that alpha and the same colour.
    alpha.SetPixel(0, 0, MakeArgb(100, 200, 0, 0));
    TBitmap back;
    ASSERT_TRUE(GetImageCodec()->Decode(Encoded(alpha, "x.png"), back));
    EXPECT_TRUE(back.HasAlpha);
    EXPECT_EQ(back.Pixel(0, 0), MakeArgb(100, 200, 0, 0));
}

// Every bad input must give a 0 x 0 size, a failed decode that leaves the bitmap empty, no loaded
// bitmap and no written file.
TEST_F(QtBitmapCodecTest, DamagedAndHostileBytesGiveNothing)
{
    const std::string png = Encoded(Pattern(), "a.png");
    // A BMP header claiming 40000 x 40000 pixels with no pixel data behind it.
    std::string hugeBmp("BM\0\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0", 18);
    // Appends v as four little-endian bytes; it is called twice, for the width and then the
    // height.
    auto le32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            hugeBmp.push_back(char((v >> (8 * i)) & 0xFF));
    };
    le32(40000);
    le32(40000);
    hugeBmp += std::string("\x01\x00\x18\x00", 4) + std::string(24, '\0');
    // The fixed seed 7 makes the noise identical on every run, so a failure reproduces.
    std::mt19937 rng(7);
    std::string noise(3000, '\0');
    for (char& c : noise)
        c = char(rng());
    // Inputs are empty, pure noise, the oversized header, the 8-byte PNG signature alone, and that
    // signature followed by noise.
    for (const std::string& bad : {std::string(), noise, hugeBmp, png.substr(0, 8),
                                   std::string("\x89PNG\r\n\x1a\n", 8) + noise}) {
        TMemoryStream m(bad);
        // Starting at -1 shows that the size reader writes 0 on failure and does not leave its
        // outputs untouched.
        int w = -1, h = -1;
        GetBitmapSizeFromStream(m, w, h);
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
        TBitmap b;
        EXPECT_FALSE(GetImageCodec()->Decode(bad, b));
        EXPECT_TRUE(b.IsEmpty());
        EXPECT_FALSE(LoadBitmapFromStream(m));
        EXPECT_FALSE(SaveBitmapStream(m, Path("out.png")));
        EXPECT_FALSE(fs::exists(Path("out.png")));
    }

    // Corrupted bytes inside a real file: whatever the codec makes of it, no crash, and a
    // decoded image agrees with its size.
    std::string flipped = png;
    // Inverts every seventh byte from offset 40 onward, leaving the PNG signature and header chunk
    // intact so the damage is met only inside the image data.
    for (std::size_t i = 40; i < flipped.size(); i += 7)
        flipped[i] = char(~flipped[i]);
    TBitmap fb;
    if (GetImageCodec()->Decode(flipped, fb)) {
        // The decode may succeed or fail; only a successful result is checked, for consistency.
        EXPECT_EQ(fb.Pixels.size(), std::size_t(fb.Width) * fb.Height);
    }

    // Every truncation of a real file either decodes to its true size or to nothing.
    for (std::size_t n = 0; n < png.size(); ++n) {
        const std::string part = png.substr(0, n);
        int w = 0, h = 0;
        GetBitmapSizeFromBytes(part, w, h);
        // Each prefix, starting with the empty one at n = 0, must report either no size or exactly
        // 6 x 4, never a partial or garbled size.
        ASSERT_TRUE((w == 0 && h == 0) || (w == 6 && h == 4)) << n;
        TBitmap t;
        if (GetImageCodec()->Decode(part, t)) {
            // A prefix that decodes must still hold all 24 pixels.
            ASSERT_EQ(t.Width * t.Height, 24) << n;
        }
    }
}

TEST_F(QtBitmapCodecTest, StoredGifIsSavedAsPngWithTheSamePixels)
{
    TMemoryStream gif(SmallGif);
    int w = 0, h = 0;
    GetBitmapSizeFromStream(gif, w, h);
    ASSERT_EQ(w, 2);
    ASSERT_EQ(h, 1);
    // The stored GIF is written as PNG, the format named by the path's extension.
    ASSERT_TRUE(SaveBitmapStream(gif, Path("7.png")));
    EXPECT_EQ(gif.Bytes(), SmallGif); // the stored bytes are not changed
    const auto bytes = ReadFileBytes(Path("7.png"));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->substr(0, 4), "\x89PNG");
    auto png = DecodeFile(Path("7.png"));
    ASSERT_TRUE(png);
    // OR-ing in 0xFF000000 ignores whatever alpha the decoder reports, so only the colours are
    // compared: red first, then blue.
    EXPECT_EQ(png->Pixel(0, 0) | 0xFF000000u, 0xFFFF0000u);
    EXPECT_EQ(png->Pixel(1, 0) | 0xFF000000u, 0xFF0000FFu);
}

TEST_F(QtBitmapCodecTest, FailedSavesLeaveExistingFilesAlone)
{
    const std::string target = Path("keep.png");
    std::string err;
    // Known non-image content is written first, so any overwrite by the failing saves below would
    // show.
    ASSERT_TRUE(WriteFileAtomically(target, "previous", err));
    TMemoryStream damaged("not an image at all");
    EXPECT_FALSE(SaveBitmapStream(damaged, target));
    EXPECT_FALSE(SaveBitmap(TBitmap(), target));
    EXPECT_EQ(*ReadFileBytes(target), "previous");
    // A target inside a directory that does not exist is a failed save.
    EXPECT_FALSE(SaveBitmap(Pattern(), Path("missing/dir/x.png")));

    // A codec without the encoder the extension asks for writes nothing.
    test::TFakeImageCodec fake;
    // The fake offers only a PNG encoder, so the BMP and JPEG requests below find none.
    fake.EncoderList = {{"image/png", "png", "PNG"}};
    {
        // The fake is installed only for this block; the later save to target and its decode run
        // through the Qt codec again.
        test::TCodecScope scope(&fake);
        EXPECT_FALSE(SaveBitmap(Pattern(), Path("x.bmp")));
        TMemoryStream out("old");
        EXPECT_FALSE(SaveBitmapToStream(Pattern(), out, "x.jpg"));
        // The failed stream save leaves the stream's earlier content as it was.
        EXPECT_EQ(out.Bytes(), "old");
    }
    EXPECT_FALSE(fs::exists(Path("x.bmp")));
    ASSERT_TRUE(SaveBitmap(Pattern(), target));
    auto back = DecodeFile(target);
    ASSERT_TRUE(back);
    // The PNG round trip must reproduce the pattern exactly.
    EXPECT_EQ(back->Pixels, Pattern().Pixels);
}

TEST_F(QtBitmapCodecTest, MultiPageTiff)
{
    const std::string file = Path("pages.tiff");
    const TBitmap red(10, 10, 0xFFFF0000), blue(20, 5, 0xFF0000FF), green(3, 7, 0xFF00FF00);
    // The returned handle is what later pages are appended to, and the file is already a complete
    // one-page TIFF at this point.
    auto tiff = SaveTiffFirstPage(red, file);
    ASSERT_TRUE(tiff);
    auto bytes = ReadFileBytes(file);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(GetImageCodec()->FrameCount(*bytes), 1); // complete after the first page
    ASSERT_TRUE(SaveTiffAddPage(*tiff, blue));
    ASSERT_TRUE(SaveTiffAddPage(*tiff, green));
    ASSERT_TRUE(SaveTiffClose(*tiff));
    // Once SaveTiffClose has run, the handle refuses further pages.
    EXPECT_FALSE(SaveTiffAddPage(*tiff, red));

    bytes = ReadFileBytes(file);
    ASSERT_TRUE(bytes);
    ASSERT_EQ(GetImageCodec()->FrameCount(*bytes), 3);
    const TBitmap* pages[] = {&red, &blue, &green};
    for (int i = 0; i < 3; ++i) {
        TBitmap page;
        ASSERT_TRUE(GetImageCodec()->DecodeFrame(*bytes, i, page)) << i;
        EXPECT_EQ(page.Width, pages[i]->Width) << i;
        EXPECT_EQ(page.Height, pages[i]->Height) << i;
        // Each page is a single colour, so the bottom-right pixel matching the source's first
        // pixel shows that the page was written to its full extent.
        EXPECT_EQ(page.Pixel(page.Width - 1, page.Height - 1), pages[i]->Pixel(0, 0)) << i;
    }
    TBitmap first;
    // A plain Decode of the multi-page file gives the first page, 10 wide.
    ASSERT_TRUE(GetImageCodec()->Decode(*bytes, first));
    EXPECT_EQ(first.Width, 10);

    // Only TIFF takes more than one page.
    auto png = SaveTiffFirstPage(red, Path("one.png"));
    ASSERT_TRUE(png);
    EXPECT_FALSE(SaveTiffAddPage(*png, blue));
    EXPECT_EQ(png->PageCount(), 1);
    // An empty bitmap gives no handle.
    EXPECT_FALSE(SaveTiffFirstPage(TBitmap(), Path("none.tif")));
}

TEST_F(QtBitmapCodecTest, ResizeKeepsTheAspectRatio)
{
    // A single colour, so every pixel of the resized result should keep that exact colour.
    TBitmap src(200, 100, 0xFF204080);
    TMemoryStream in(Encoded(src, "a.png"));
    // The stream already holds text longer than the result, and the magic-byte check below needs
    // the new image at its start.
    TMemoryStream out("something much longer than the result will ever be......");
    // An empty name gives PNG output, and 50 is the new width; the height follows the ratio, 100 /
    // 200 * 50 = 25.
    ASSERT_TRUE(ResizeBitmap(in, out, 50, ""));
    EXPECT_EQ(out.Bytes().substr(0, 4), "\x89PNG");
    int w = 0, h = 0;
    GetBitmapSizeFromStream(out, w, h);
    EXPECT_EQ(w, 50);
    EXPECT_EQ(h, 25);
    TBitmap back;
    ASSERT_TRUE(GetImageCodec()->Decode(out.Bytes(), back));
    // (25,12) lies in the middle of the 50 x 25 result.
    EXPECT_EQ(back.Pixel(25, 12), 0xFF204080u);

    ASSERT_TRUE(ResizeBitmap(in, out, 33, "b.jpg"));
    EXPECT_EQ(out.Bytes().substr(0, 2), "\xFF\xD8");
    GetBitmapSizeFromStream(out, w, h);
    EXPECT_EQ(h, 16); // trunc(100 / 200 * 33)

    TMemoryStream damaged("xx");
    TMemoryStream untouched("old");
    EXPECT_FALSE(ResizeBitmap(damaged, untouched, 50, ""));
    // A width of 0 is refused too, and neither failure changes the output stream.
    EXPECT_FALSE(ResizeBitmap(in, untouched, 0, ""));
    EXPECT_EQ(untouched.Bytes(), "old");
}

TEST_F(QtBitmapCodecTest, LoadingFiles)
{
    // Pixel 0 is half-transparent red (alpha 128), and pixel 1 is fully transparent green.
    TBitmap half(2, 1);
    half.SetPixel(0, 0, MakeArgb(128, 255, 0, 0));
    half.SetPixel(1, 0, MakeArgb(0, 0, 255, 0));
    ASSERT_TRUE(SaveBitmap(half, Path("half.png")));

    {
        // A stream that is not in memory is read whole and left where it was.
        TFileStream f(Path("half.png"), TFileMode::Read);
        ASSERT_TRUE(f.IsOpen());
        // Position 3 is inside the PNG signature, so the size must come from the whole file, and
        // the position must be restored afterwards.
        f.SetPosition(3);
        int w = 0, h = 0;
        GetBitmapSizeFromStream(f, w, h);
        EXPECT_EQ(w, 2);
        EXPECT_EQ(h, 1);
        EXPECT_EQ(f.GetPosition(), 3);
    }
    EXPECT_FALSE(LoadBitmap(Path("missing.png")));
    auto loaded = LoadBitmap(Path("half.png"));
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->HasAlpha);
    // LoadBitmap flattens alpha over black: red 255 at alpha 128 becomes 128, and the fully
    // transparent green becomes black.
    EXPECT_EQ(loaded->Pixel(0, 0), MakeArgb(255, 128, 0, 0)); // over black
    EXPECT_EQ(loaded->Pixel(1, 0), MakeArgb(255, 0, 0, 0));

    TMemoryStream str("AB");
    // The file's raw bytes are appended after the existing "AB".
    ASSERT_TRUE(LoadBitmapToStream(Path("half.png"), str));
    EXPECT_EQ(str.Bytes(), "AB" + *ReadFileBytes(Path("half.png")));
    EXPECT_FALSE(LoadBitmapToStream(Path("missing.png"), str));
    // The failed load appends nothing, so the size stays at 2 plus one copy of the file.
    EXPECT_EQ(str.Size(), 2 + std::int64_t(ReadFileBytes(Path("half.png"))->size()));

    TKELDGraphics g;
    // LoadFillPattern also sets g.FillPattern to the returned bitmap.
    auto pattern = g.LoadFillPattern(Path("half.png"));
    ASSERT_TRUE(pattern);
    EXPECT_EQ(g.FillPattern, pattern.get());
    EXPECT_EQ(pattern->Pixel(0, 0), MakeArgb(128, 255, 0, 0)); // a texture keeps its alpha
    EXPECT_FALSE(g.LoadFillPattern(Path("missing.png")));
    // A failed load keeps the previous pattern in place.
    EXPECT_EQ(g.FillPattern, pattern.get());
}

TEST_F(QtBitmapCodecTest, MaskToPng)
{
    const TBitmap b = Pattern();
    TIntegerMatrix mask(6, 4);
    // Both 5 and -1 mark a pixel as kept; cells that are never set are left out.
    mask.Set(1, 1, 5);
    mask.Set(5, 3, -1);
    auto png = CreatePNGStreamFromBitmapMask(b, mask);
    ASSERT_TRUE(png);
    TBitmap back;
    ASSERT_TRUE(GetImageCodec()->Decode(png->Bytes(), back));
    ASSERT_EQ(back.Width, 6);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool on = (x == 1 && y == 1) || (x == 5 && y == 3);
            // Kept pixels carry the source colour, and every other pixel becomes 0x00FFFFFF, fully
            // transparent white.
            EXPECT_EQ(back.Pixel(x, y), on ? b.Pixel(x, y) : 0x00FFFFFFu) << x << "," << y;
        }
    // A smaller mask: cells beyond it count as unset.
    auto partial = CreatePNGStreamFromBitmapMask(b, TIntegerMatrix(2, 2));
    // An all-unset mask smaller than the 6 x 4 bitmap still produces a PNG.
    ASSERT_TRUE(partial);
    // An empty bitmap produces no stream.
    EXPECT_FALSE(CreatePNGStreamFromBitmapMask(TBitmap(), mask));
}

} // namespace
} // namespace ff
