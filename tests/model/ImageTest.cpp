// Inserting and replacing images, with a small codec that reads the size from fake image bytes.
#include "ModelTestUtil.h"

#include "support/imaging/ImageCodec.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace ff {
namespace {

// "FAKE <w>x<h>" is an image of that size; anything else cannot be decoded.
class TFakeCodec : public TImageCodec
{
public:
    // Reads the size from a "FAKE <w>x<h>" header. On any other bytes it zeroes w and h, so a
    // failed read never leaves stale sizes behind.
    bool ReadSize(std::string_view bytes, int& w, int& h) override
    {
        std::string s(bytes);
        if (std::sscanf(s.c_str(), "FAKE %dx%d", &w, &h) == 2) return true;
        w = h = 0;
        return false;
    }
    // Decoding, frames and encoding all fail or are empty, because these tests only need the size.
    bool Decode(std::string_view, TBitmap&) override { return false; }
    int FrameCount(std::string_view) override { return 0; }
    bool DecodeFrame(std::string_view, int, TBitmap&) override { return false; }
    const std::vector<TImageEncoderInfo>& Encoders() override { return FEncoders; }
    bool Encode(const TBitmap&, int, std::string&) override { return false; }

private:
    std::vector<TImageEncoderInfo> FEncoders;
};

class ImageTest : public ::testing::Test
{
protected:
    // Installs the fake codec globally and keeps the previous one to restore later. CS_DPI is
    // fixed at 96, so 96 pixels make one unit. The folder name uses the random seed and the test
    // name, so separate tests and runs do not share files.
    void SetUp() override
    {
        FSaved = GetImageCodec();
        SetImageCodec(&FCodec);
        CS_DPI = 96;
        FDir =
            std::filesystem::temp_directory_path() /
            ("ff_model_image_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(FDir);
    }
    // Puts the saved codec back, so later tests do not see the fake one, and deletes the folder
    // with everything written into it.
    void TearDown() override
    {
        SetImageCodec(FSaved);
        std::filesystem::remove_all(FDir);
    }
    // Writes the bytes under FDir and returns the full path. A failed write is recorded as a
    // non-fatal failure.
    std::string WriteFile(const std::string& sName, const std::string& sBytes)
    {
        std::string sFile = (FDir / sName).string(), sError;
        EXPECT_TRUE(WriteFileAtomically(sFile, sBytes, sError)) << sError;
        return sFile;
    }

    TFakeCodec FCodec;
    TImageCodec* FSaved = nullptr;
    std::filesystem::path FDir;
    TCharacterSheet sheet;
};

// 192×48 pixels at 96 dpi give 2 × 0.5. The corners go (0,0), (0,h), (w,h), (w,0) from the
// top-left corner, and the new object lands on top of the existing one.
TEST_F(ImageTest, InsertImagePlacesItAtTheTopLeftAtItsNaturalSize)
{
    test::AddObject<TCSBox>(*sheet.Pages[0], "Below", 0, 0, 1, 1);
    TMemoryStream s(std::string("FAKE 192x48"));
    s.SetPosition(5); // the whole stream is taken, whatever its position
    TCSObject* o = sheet.InsertImage(s);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(sheet.Pages[0]->Objects.back().get(), o);
    EXPECT_EQ(o->FTypeID, CS_IMAGE);
    EXPECT_EQ(o->FImageScalingMode, CS_IMAGE_STRETCH);
    ASSERT_TRUE(o->Image);
    // The image is a copy of the stream's bytes, not the caller's stream.
    EXPECT_NE(o->Image.get(), &s);
    EXPECT_EQ(o->Image->Bytes(), "FAKE 192x48");
    EXPECT_EQ(o->Points, (std::vector<TPointF>{{0, 0}, {0, 0.5}, {2, 0.5}, {2, 0}}));

    // At twice the resolution the same pixels cover half the size: 1 × 0.25.
    CS_DPI = 192;
    TMemoryStream big(std::string("FAKE 192x48"));
    EXPECT_EQ(sheet.InsertImage(big)->Points[2], (TPointF{1, 0.25}));

    // Bytes that are no image give an object of no size.
    TMemoryStream junk(std::string("junk"));
    TCSObject* z = sheet.InsertImage(junk);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->BoundBox(), (TRectF{0, 0, 0, 0}));

    // There is no page 3, so nothing is inserted. Page 0 holds Below plus the three inserted
    // images, which is four objects.
    sheet.CurrentPage = 3;
    EXPECT_EQ(sheet.InsertImage(s), nullptr);
    EXPECT_EQ(sheet.Pages[0]->Objects.size(), 4u);
}

// 96×96 pixels at 96 dpi make a 1 × 1 image. An unreadable file or an invalid current page (-1)
// gives nullptr and adds nothing.
TEST_F(ImageTest, InsertImageFromAFile)
{
    const std::string sFile = WriteFile("face.img", "FAKE 96x96");
    TCSObject* o = sheet.InsertImage(sFile);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->Image->Bytes(), "FAKE 96x96");
    EXPECT_EQ(o->Points[2], (TPointF{1, 1}));
    EXPECT_EQ(sheet.InsertImage((FDir / "missing.img").string()), nullptr);
    sheet.CurrentPage = -1;
    EXPECT_EQ(sheet.InsertImage(sFile), nullptr);
    EXPECT_EQ(sheet.Pages[0]->Objects.size(), 1u);
}

// SetImage stores its own copy, so later changes to the stream do not reach the object. A missing
// file keeps the old image, and a null target is accepted by both overloads.
TEST_F(ImageTest, SetImageReplacesTheImageWithACopy)
{
    TCSImageSelect sel;
    TMemoryStream s(std::string("FAKE 1x1"));
    sheet.SetImage(&sel, s);
    ASSERT_TRUE(sel.Image);
    EXPECT_EQ(sel.Image->Bytes(), "FAKE 1x1");
    s.Bytes() = "changed";
    EXPECT_EQ(sel.Image->Bytes(), "FAKE 1x1");

    sheet.SetImage(&sel, (FDir / "missing.img").string()); // no file: the image stays
    EXPECT_EQ(sel.Image->Bytes(), "FAKE 1x1");
    sheet.SetImage(&sel, WriteFile("b.img", "FAKE 2x2"));
    EXPECT_EQ(sel.Image->Bytes(), "FAKE 2x2");
    EXPECT_EQ(sel.Points.size(), 0u); // the geometry is not touched
    sheet.SetImage(nullptr, s);
    sheet.SetImage(nullptr, WriteFile("c.img", "FAKE 3x3"));
}

} // namespace
} // namespace ff
