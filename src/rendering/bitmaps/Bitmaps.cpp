/*
 * Converts between encoded image bytes and TBitmap through the shared codec from GetImageCodec,
 * choosing an encoder from the file name's extension via MimeTypeForFile and FindImageEncoder.
 * Every file write goes through WriteFileAtomically, and encoding always happens before the write.
 * TTiffPageWriter keeps the whole file's bytes and rewrites the file once per added page. The
 * pixel routines, bicubic resampling with separable taps and a Gaussian blur, premultiply colour
 * by alpha before filtering and divide it back out afterwards. Thumbnails are drawn through
 * TKELDGraphics, masks and colour matrices work per pixel, and TProfiler measures elapsed
 * milliseconds.
 */
#include "rendering/bitmaps/Bitmaps.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "rendering/bitmaps/ImageCache.h"
#include "rendering/device/IntegerMatrix.h"
#include "rendering/device/KELDGraphics.h"
#include "support/Files.h"
#include "support/Numbers.h"
#include "support/Text.h"

namespace ff {

std::string MimeTypeForFile(const std::string& sName)
{
    // The extension is compared with its dot and upper-cased, so "photo.Jpeg" gives image/jpeg; a
    // name without an extension falls through to BMP.
    const std::string ext = UpperCase(ExtractFileExt(sName));
    if (ext == ".JPG" || ext == ".JPEG") return "image/jpeg";
    if (ext == ".PNG") return "image/png";
    if (ext == ".TIFF" || ext == ".TIF") return "image/tiff";
    return "image/bmp";
}

int FindImageEncoder(const std::string& sMime, TImageEncoderInfo* pEncoder)
{
    TImageCodec* codec = GetImageCodec();
    if (!codec) return -1;
    const auto& encoders = codec->Encoders();
    // The search runs from the end, so a later encoder of the same mime type wins over an earlier
    // one.
    for (int i = static_cast<int>(encoders.size()) - 1; i >= 0; --i) {
        if (encoders[i].MimeType == sMime) {
            if (pEncoder) *pEncoder = encoders[i];
            return i;
        }
    }
    return -1;
}

} // namespace ff

namespace ff {

namespace {

int EncoderForFile(const std::string& sFile)
{
    return FindImageEncoder(MimeTypeForFile(sFile));
}

bool EncodeForFile(const TBitmap& bmp, const std::string& sFile, std::string& sOut)
{
    TImageCodec* codec = GetImageCodec();
    const int enc = EncoderForFile(sFile);
    // An empty bitmap is never handed to the encoder.
    return codec && enc >= 0 && !bmp.IsEmpty() && codec->Encode(bmp, enc, sOut);
}

bool SaveEncoded(const TBitmap& bmp, const std::string& sFile)
{
    std::string bytes, error;
    // The file is touched only once the bytes are fully encoded.
    return EncodeForFile(bmp, sFile, bytes) && WriteFileAtomically(sFile, bytes, error);
}

std::unique_ptr<TBitmap> DecodeOpaqueOnBlack(std::string_view bytes)
{
    TImageCodec* codec = GetImageCodec();
    auto bmp = std::make_unique<TBitmap>();
    // A failed decode or an empty result gives null rather than an empty bitmap.
    if (!codec || bytes.empty() || !codec->Decode(bytes, *bmp) || bmp->IsEmpty()) return nullptr;
    if (bmp->HasAlpha) {
        for (TArgb& p : bmp->Pixels) {
            const unsigned a = ArgbAlpha(p);
            // Each channel is scaled by alpha/255 with rounding, which composites the pixel onto
            // black: red 200 at alpha 128 gives (25600 + 127) / 255 = 100.
            p = MakeArgb(255, (ArgbRed(p) * a + 127) / 255, (ArgbGreen(p) * a + 127) / 255,
                         (ArgbBlue(p) * a + 127) / 255);
        }
        bmp->HasAlpha = false;
    }
    return bmp;
}

// Keys cubic convolution (a = -0.5).
double Cubic(double x)
{
    // The weight is 1 at 0 and 0 at 1 and 2, with a small negative lobe between 1 and 2:
    // Cubic(1.5) = -0.0625.
    x = std::fabs(x);
    if (x < 1) return (1.5 * x - 2.5) * x * x + 1;
    if (x < 2) return ((-0.5 * x + 2.5) * x - 4) * x + 2;
    return 0;
}

// The source samples feeding one output sample: consecutive indices starting at First, one per
// weight, which may lie outside the source and are clamped by the caller.
struct TTap
{
    int First = 0;
    std::vector<float> Weights;
};

// Resampling taps from n source samples onto m; when shrinking, the kernel widens with the
// scale so every source sample contributes (no aliasing).
std::vector<TTap> CubicTaps(int n, int m)
{
    std::vector<TTap> taps(static_cast<std::size_t>(m));
    const double scale = static_cast<double>(n) / m;
    const double support = 2.0 * std::max(1.0, scale);
    const double stretch = std::max(1.0, scale);
    for (int i = 0; i < m; ++i) {
        // For n = 4 onto m = 2: scale 2, support 4, stretch 2, and output 0 centres at 0.5 with
        // taps -3..4. For n = 2 onto m = 4: support 2, and output 0 centres at -0.25 with taps
        // -2..1.
        const double centre = (i + 0.5) * scale - 0.5;
        const int lo = static_cast<int>(std::floor(centre - support)) + 1;
        const int hi = static_cast<int>(std::floor(centre + support));
        TTap& t = taps[i];
        t.First = lo;
        double sum = 0;
        for (int j = lo; j <= hi; ++j) {
            const double w = Cubic((j - centre) / stretch);
            t.Weights.push_back(static_cast<float>(w));
            sum += w;
        }
        // Normalising so the weights sum to 1 leaves flat areas unchanged; a zero sum is left
        // unnormalised.
        if (sum != 0)
            for (float& w : t.Weights)
                w = static_cast<float>(w / sum);
    }
    return taps;
}

unsigned ClampByte(float v)
{
    // Values are rounded to the nearest integer and clamped: 254.6 gives 255 and -3 gives 0.
    return v <= 0 ? 0u : v >= 255 ? 255u : static_cast<unsigned>(std::lround(v));
}

} // namespace

std::unique_ptr<TBitmap> LoadBitmap(const std::string& sFile)
{
    if (!FileExists(sFile)) return nullptr;
    const auto bytes = ReadFileBytes(sFile);
    return bytes ? DecodeOpaqueOnBlack(*bytes) : nullptr;
}

std::unique_ptr<TBitmap> LoadBitmapFromStream(TStream& bmpStr)
{
    std::string holder;
    return DecodeOpaqueOnBlack(StreamContent(bmpStr, holder));
}

bool LoadBitmapToStream(const std::string& sFile, TStream& str)
{
    if (!FileExists(sFile)) return false;
    const auto bytes = ReadFileBytes(sFile);
    if (!bytes) return false;
    // The bytes go after any existing content, never over it.
    str.Seek(0, soEnd);
    const auto n = static_cast<std::int64_t>(bytes->size());
    return str.Write(bytes->data(), n) == n;
}

bool SaveBitmap(const TBitmap& bmp, const std::string& sFile)
{
    return SaveEncoded(bmp, sFile);
}

bool SaveBitmapStream(TStream& m, const std::string& sFile)
{
    TImageCodec* codec = GetImageCodec();
    // The encoder is checked before decoding. This path skips DecodeOpaqueOnBlack, so alpha
    // reaches the saved file.
    if (!codec || EncoderForFile(sFile) < 0) return false;
    std::string holder;
    TBitmap bmp;
    return codec->Decode(StreamContent(m, holder), bmp) && SaveEncoded(bmp, sFile);
}

bool SaveBitmapToStream(const TBitmap& bmp, TMemoryStream& mOut, const std::string& sFile)
{
    std::string bytes;
    if (!EncodeForFile(bmp, sFile, bytes)) return false;
    // mOut is replaced only after encoding succeeds.
    mOut.Assign(bytes);
    return true;
}

bool TTiffPageWriter::AddPage(const TBitmap& page)
{
    TImageCodec* codec = GetImageCodec();
    if (FClosed || !codec || page.IsEmpty()) return false;
    // Works on a copy, so a failed append or write leaves FBytes, FPages and the file as they
    // were.
    std::string bytes = FBytes;
    std::string error;
    if (!codec->AppendPage(bytes, page, FEncoder) || !WriteFileAtomically(FFile, bytes, error))
        return false;
    FBytes = std::move(bytes);
    ++FPages;
    return true;
}

bool TTiffPageWriter::Close()
{
    // A second Close returns false; the first returns true only when at least one page was
    // written.
    if (FClosed) return false;
    FClosed = true;
    FBytes.clear();
    return FPages > 0;
}

std::unique_ptr<TTiffPageWriter> SaveTiffFirstPage(const TBitmap& NewPage, const std::string& sFile)
{
    const int enc = EncoderForFile(sFile);
    if (enc < 0) return nullptr;
    auto w = std::make_unique<TTiffPageWriter>(sFile, enc);
    // When the first page fails, the writer is dropped and null is returned.
    if (!w->AddPage(NewPage)) return nullptr;
    return w;
}

bool SaveTiffAddPage(TTiffPageWriter& ExistingGPBitmap, const TBitmap& NewPage)
{
    return ExistingGPBitmap.AddPage(NewPage);
}

bool SaveTiffClose(TTiffPageWriter& ExistingGPBitmap)
{
    return ExistingGPBitmap.Close();
}

TBitmap ResizeBicubic(const TBitmap& src, int w, int h)
{
    TBitmap out;
    // An empty source, or a size out cannot take, returns out unfilled.
    if (src.IsEmpty() || !out.Resize(w, h)) return out;
    out.HasAlpha = src.HasAlpha;
    const std::vector<TTap> tx = CubicTaps(src.Width, w);
    const std::vector<TTap> ty = CubicTaps(src.Height, h);
    // Premultiplied so that transparent pixels lend no colour to their neighbours.
    std::vector<float> pre(static_cast<std::size_t>(src.Width) * src.Height * 4);
    for (std::size_t i = 0; i < src.Pixels.size(); ++i) {
        const TArgb p = src.Pixels[i];
        const float a = static_cast<float>(ArgbAlpha(p));
        pre[i * 4 + 0] = ArgbRed(p) * a / 255.0f;
        pre[i * 4 + 1] = ArgbGreen(p) * a / 255.0f;
        pre[i * 4 + 2] = ArgbBlue(p) * a / 255.0f;
        pre[i * 4 + 3] = a;
    }
    // Across: source rows onto the new width.
    std::vector<float> mid(static_cast<std::size_t>(w) * src.Height * 4);
    for (int y = 0; y < src.Height; ++y)
        for (int x = 0; x < w; ++x) {
            float acc[4] = {0, 0, 0, 0};
            const TTap& t = tx[x];
            for (std::size_t k = 0; k < t.Weights.size(); ++k) {
                // Taps past the edge repeat the edge pixel.
                const int sx = std::clamp(t.First + static_cast<int>(k), 0, src.Width - 1);
                const float* p = &pre[(static_cast<std::size_t>(y) * src.Width + sx) * 4];
                for (int c = 0; c < 4; ++c)
                    acc[c] += t.Weights[k] * p[c];
            }
            // mid keeps premultiplied floats, so nothing is rounded between the two passes.
            std::copy(acc, acc + 4, &mid[(static_cast<std::size_t>(y) * w + x) * 4]);
        }
    // Down.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float acc[4] = {0, 0, 0, 0};
            const TTap& t = ty[y];
            for (std::size_t k = 0; k < t.Weights.size(); ++k) {
                const int sy = std::clamp(t.First + static_cast<int>(k), 0, src.Height - 1);
                const float* p = &mid[(static_cast<std::size_t>(sy) * w + x) * 4];
                for (int c = 0; c < 4; ++c)
                    acc[c] += t.Weights[k] * p[c];
            }
            const unsigned a = ClampByte(acc[3]);
            // Zero alpha gives a fully transparent 0 pixel and avoids dividing by zero.
            if (a == 0) {
                out.SetPixel(x, y, 0);
                continue;
            }
            // Divides the alpha back out: (50, 0, 0) at alpha 128 gives red 50 x 255 / 128 = 99.6,
            // rounded to 100.
            const float un = 255.0f / a;
            out.SetPixel(x, y,
                         MakeArgb(a, ClampByte(acc[0] * un), ClampByte(acc[1] * un),
                                  ClampByte(acc[2] * un)));
        }
    return out;
}

bool ResizeBitmap(TStream& mIn, TMemoryStream& mOut, int w, const std::string& sFile)
{
    TImageCodec* codec = GetImageCodec();
    if (!codec || w <= 0) return false;
    std::string holder;
    TBitmap src;
    if (!codec->Decode(StreamContent(mIn, holder), src) || src.Width <= 0) return false;
    // At least one row, so a very wide image still gives a picture.
    const double dh = std::trunc(static_cast<double>(src.Height) / src.Width * w);
    const int h = static_cast<int>(std::max(1.0, dh));
    // The size is checked before any pixels are allocated.
    if (!IsAcceptableBitmapSize(w, h)) return false;
    TBitmap out = ResizeBicubic(src, w, h);
    std::string bytes;
    if (!EncodeForFile(out, sFile.empty() ? std::string("a.png") : sFile, bytes)) return false;
    mOut.Assign(bytes);
    return true;
}

TRect ThumbnailRect(int w, int h, int n)
{
    // An image that fits is centred unscaled: 20 x 10 in 32 gives {6, 11, 26, 21}.
    if (w <= n && h <= n) {
        const int l = (n - w) / 2, t = (n - h) / 2;
        return {l, t, l + w, t + h};
    }
    if (w > h) {
        // A wider image fills the width and scales its height: 200 x 100 in 64 gives nh = 32 and
        // {0, 16, 64, 48}.
        const int nh = static_cast<int>(RoundHalfEven(static_cast<double>(h) / w * n));
        const int t = (n - nh) / 2;
        return {0, t, n, t + nh};
    }
    if (h > w) {
        const int nw = static_cast<int>(RoundHalfEven(static_cast<double>(w) / h * n));
        const int l = (n - nw) / 2;
        return {l, 0, l + nw, n};
    }
    // A square image larger than n fills the whole thumbnail.
    return {0, 0, n, n};
}

std::unique_ptr<TBitmap> CreateThumbnailFromStream(TStream& s, int nWidth, bool bTransparent)
{
    int w = 0, h = 0;
    GetBitmapSizeFromStream(s, w, h);
    // Only the size is read here; both it and the thumbnail size must be usable before anything is
    // allocated.
    if (w <= 0 || h <= 0 || !IsAcceptableBitmapSize(nWidth, nWidth)) return nullptr;
    auto thumb = std::make_unique<TBitmap>(nWidth, nWidth);
    {
        std::unique_ptr<TGraphicsDevice> dev = CreateBitmapDevice(*thumb, 96);
        if (!dev) return nullptr;
        TKELDGraphics g(dev.get());
        g.ClearFill = bTransparent;
        // The colour key (bTransparent) only exists on the GP path.
        g.UseGP = true;
        // The whole image is the source rectangle; it is drawn into the fitted rectangle from
        // ThumbnailRect.
        g.DrawBitmapStream(s, TRect{0, 0, w, h}, ThumbnailRect(w, h, nWidth));
    } // the device hands its pixels to the bitmap here
    return thumb;
}

std::unique_ptr<TMemoryStream> CreatePNGStreamFromBitmapMask(const TBitmap& bmp,
                                                             const TIntegerMatrix& m)
{
    TBitmap out(bmp.Width, bmp.Height);
    if (out.IsEmpty()) return nullptr;
    for (int y = 0; y < bmp.Height; ++y)
        for (int x = 0; x < bmp.Width; ++x)
            out.SetPixel(x, y,
                         m.FastGet(x, y, 0) != 0 ? (bmp.Pixel(x, y) | 0xFF000000u) : 0x00FFFFFFu);
    auto str = std::make_unique<TMemoryStream>();
    // "mask.png" only selects the PNG encoder.
    if (!SaveBitmapToStream(out, *str, "mask.png")) return nullptr;
    return str;
}

void ApplyColorMatrix(TBitmap& bmp, const TColorMatrix& m)
{
    if (m.IsIdentity()) return;
    // Products of each channel value with each matrix element, as Apply computes them.
    float tab[4][4][256];
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 4; ++c)
            for (int v = 0; v < 256; ++v)
                tab[i][c][v] = (v / 255.0f) * m.M[i][c];
    for (TArgb& p : bmp.Pixels) {
        const unsigned ch[4] = {ArgbRed(p), ArgbGreen(p), ArgbBlue(p), ArgbAlpha(p)};
        unsigned out[4];
        for (int c = 0; c < 4; ++c) {
            float v = 0;
            for (int i = 0; i < 4; ++i)
                v += tab[i][c][ch[i]];
            v += 1.0f * m.M[4][c];
            out[c] = static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        }
        // MakeArgb takes alpha first, while out is ordered R, G, B, A.
        p = MakeArgb(out[3], out[0], out[1], out[2]);
    }
}

void GaussianBlur(TBitmap& gbmp, int radius)
{
    // Radii above 100 become 100; an image not wider and taller than 2r is left untouched.
    const int r = std::min(radius, 100);
    if (r <= 0 || gbmp.Width <= 2 * r || gbmp.Height <= 2 * r) return;
    // The loops index k[i + r] for i in -r..r, so the kernel must hold at least 2r + 1 weights.
    const std::vector<double> k = GaussianKernel(r);
    const int W = gbmp.Width, H = gbmp.Height;
    auto at = [W](int x, int y) { return static_cast<std::size_t>(y) * W + x; };
    std::vector<float> pre(static_cast<std::size_t>(W) * H * 4);
    for (std::size_t i = 0; i < gbmp.Pixels.size(); ++i) {
        const TArgb p = gbmp.Pixels[i];
        const float a = static_cast<float>(ArgbAlpha(p));
        pre[i * 4 + 0] = ArgbRed(p) * a / 255.0f;
        pre[i * 4 + 1] = ArgbGreen(p) * a / 255.0f;
        pre[i * 4 + 2] = ArgbBlue(p) * a / 255.0f;
        pre[i * 4 + 3] = a;
    }
    std::vector<float> across(pre.size());
    // The horizontal pass covers only x in r..W-r-1, so the kernel never leaves the row. The
    // vertical pass reads only those columns, and with y kept at least r from the edge.
    for (int y = 0; y < H; ++y)
        for (int x = r; x < W - r; ++x)
            for (int c = 0; c < 4; ++c) {
                double s = 0;
                for (int i = -r; i <= r; ++i)
                    s += k[i + r] * pre[at(x + i, y) * 4 + c];
                across[at(x, y) * 4 + c] = static_cast<float>(s);
            }
    for (int y = r; y < H - r; ++y)
        for (int x = r; x < W - r; ++x) {
            float v[4];
            for (int c = 0; c < 4; ++c) {
                double s = 0;
                for (int i = -r; i <= r; ++i)
                    s += k[i + r] * across[at(x, y + i) * 4 + c];
                v[c] = static_cast<float>(s);
            }
            // Alpha is divided back out as in ResizeBicubic, and zero alpha gives a transparent 0
            // pixel.
            const unsigned a = ClampByte(v[3]);
            const float un = a ? 255.0f / a : 0.0f;
            gbmp.Pixels[at(x, y)] =
                a ? MakeArgb(a, ClampByte(v[0] * un), ClampByte(v[1] * un), ClampByte(v[2] * un))
                  : 0;
        }
}

TProfiler::TProfiler()
    : FStart(std::chrono::duration_cast<std::chrono::microseconds>(
                 std::chrono::steady_clock::now().time_since_epoch())
                 .count())
{
}

double TProfiler::CurrentStamp() const
{
    const long long now = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
    // The microsecond difference becomes milliseconds: 2500 µs gives 2.5.
    return (now - FStart) / 1000.0;
}

double BitmapDrawTimeTotal = 0;

} // namespace ff
