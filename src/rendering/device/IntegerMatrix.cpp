/*
 * Holds a row-major grid of 32-bit integers and reshapes it: resampling from another grid, 3x3
 * convolution, wrapping shifts, rescaling to a range, several blurs and a sine curve, plus raw
 * little-endian stream input and output. Values written through Clamp stay within
 * LowValue..HighValue, while ReadFromStream stores bytes exactly as read. Filter, Shift and the
 * blurs other than Gaussian fill a fresh buffer and swap it in, so each output cell sees only old
 * values. A grid whose constructor rejected the size has no storage, and the operations then
 * return early or loop over nothing.
 */
#include "rendering/device/IntegerMatrix.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "support/streams/ByteStream.h"
#include "support/imaging/Bitmap.h"
#include "support/Numbers.h"

namespace ff {

namespace {

// Brings a coordinate back by one period only: with n = 5, -1 gives 4 and 5 gives 0, but -6 gives
// -1 and 10 gives 5, which the callers' Inside checks then treat as outside.
int WrapOnce(int v, int n)
{
    if (v < 0) return v + n;
    if (v >= n) return v - n;
    return v;
}

// Rounds to the nearest integer with ties going to the even one, so 2.5 gives 2 and 3.5 gives 4.
long long RoundDiv(double v)
{
    return static_cast<long long>(RoundHalfEven(v));
}

} // namespace

std::vector<double> GaussianKernel(int radius)
{
    // A radius of zero or less yields the one-weight identity kernel.
    if (radius <= 0) return {1.0};
    // Sigma is half the radius. For radius 2 (sigma 1), the raw weights exp(-i²/2) are about
    // 0.135, 0.607, 1, 0.607, 0.135; they sum to about 2.484, so the centre weight ends near
    // 0.403.
    const double sigma = radius / 2.0;
    std::vector<double> k(static_cast<std::size_t>(2 * radius + 1));
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        const double w = std::exp(-(i * i) / (2 * sigma * sigma));
        k[i + radius] = w;
        sum += w;
    }
    // Dividing by the sum makes the weights add up to 1, so a blur with this kernel keeps the
    // overall level of the data.
    for (double& w : k)
        w /= sum;
    return k;
}

TIntegerMatrix::TIntegerMatrix(int x, int y)
{
    // A rejected size leaves Width, Height and Data empty and DataInitialized false, so later
    // calls see a 0x0 grid.
    if (!IsAcceptableBitmapSize(x, y)) return;
    Width = x;
    Height = y;
    Data.assign(static_cast<std::size_t>(x) * y, 0);
    DataInitialized = true;
}

std::int32_t TIntegerMatrix::Clamp(long long v) const
{
    // Taking the smaller bound keeps std::clamp's lo <= hi precondition. If LowValue is above
    // HighValue, both bounds become HighValue and every value clamps to it.
    const long long lo = std::min(LowValue, HighValue);
    return static_cast<std::int32_t>(std::clamp<long long>(v, lo, HighValue));
}

int TIntegerMatrix::Get(int x, int y) const
{
    // Wrapping lets neighbour reads one step past an edge (Filter's 3x3, BoxSum) pick up the
    // opposite side; anything further out reads 0.
    x = WrapOnce(x, Width);
    y = WrapOnce(y, Height);
    return Inside(x, y) ? Data[Index(x, y)] : 0;
}

void TIntegerMatrix::Set(int x, int y, int v)
{
    x = WrapOnce(x, Width);
    y = WrapOnce(y, Height);
    if (Inside(x, y)) Data[Index(x, y)] = Clamp(v);
}

void TIntegerMatrix::SetAllData(int v)
{
    std::fill(Data.begin(), Data.end(), Clamp(v));
}

int TIntegerMatrix::GetMaxValue() const
{
    return Data.empty() ? 0 : *std::max_element(Data.begin(), Data.end());
}

int TIntegerMatrix::GetMinValue() const
{
    return Data.empty() ? 0 : *std::min_element(Data.begin(), Data.end());
}

bool TIntegerMatrix::WriteToStream(TStream& s) const
{
    // Each value becomes four bytes, lowest first, so 0x01020304 is written as 04 03 02 01 and -1
    // as four 0xFF bytes.
    std::string bytes(Data.size() * 4, '\0');
    for (std::size_t i = 0; i < Data.size(); ++i) {
        const auto v = static_cast<std::uint32_t>(Data[i]);
        for (int b = 0; b < 4; ++b)
            bytes[i * 4 + b] = static_cast<char>((v >> (8 * b)) & 0xFF);
    }
    const auto n = static_cast<std::int64_t>(bytes.size());
    return s.Write(bytes.data(), n) == n;
}

bool TIntegerMatrix::ReadFromStream(TStream& s)
{
    // The byte count comes from the current Data size, so the grid must already have the right
    // Width and Height; an empty grid reads nothing and returns true.
    const auto n = static_cast<std::int64_t>(Data.size() * 4);
    // Checking Remaining before reading means a short stream leaves both Data and the stream
    // position untouched.
    if (s.Remaining() < n) return false;
    std::string bytes(static_cast<std::size_t>(n), '\0');
    if (s.Read(bytes.data(), n) != n) return false;
    for (std::size_t i = 0; i < Data.size(); ++i) {
        std::uint32_t v = 0;
        for (int b = 0; b < 4; ++b)
            v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i * 4 + b])) << (8 * b);
        Data[i] = static_cast<std::int32_t>(v);
    }
    return true;
}

void TIntegerMatrix::MapFrom(const TIntegerMatrix& m)
{
    if (Data.empty() || m.Data.empty()) return;
    for (int y = 0; y < Height; ++y) {
        // Nearest-cell source row by floor division: filling 4 rows from a 2-row source maps rows
        // 0 and 1 to row 0, and rows 2 and 3 to row 1.
        const int sy = static_cast<int>(static_cast<long long>(y) * m.Height / Height);
        for (int x = 0; x < Width; ++x) {
            const int sx = static_cast<int>(static_cast<long long>(x) * m.Width / Width);
            Data[Index(x, y)] = Clamp(m.Data[m.Index(sx, sy)]);
        }
    }
}

void TIntegerMatrix::OptimizedMap(const TIntegerMatrix& m)
{
    if (Data.empty() || m.Data.empty()) return;
    const double fx = static_cast<double>(m.Width) / Width;
    const double fy = static_cast<double>(m.Height) / Height;
    for (int y = 0; y < Height; ++y) {
        const double py = y * fy;
        // Integer part picks the top-left source cell; the fraction, with anything under 0.01
        // snapped to 0, weights the cell below.
        const int iy = static_cast<int>(py);
        double ty = py - iy;
        if (ty < 0.01) ty = 0;
        const int iy1 = std::min(iy + 1, m.Height - 1); // the edge cell stands for what is past it
        for (int x = 0; x < Width; ++x) {
            const double px = x * fx;
            const int ix = static_cast<int>(px);
            double tx = px - ix;
            if (tx < 0.01) tx = 0;
            // At the right edge both columns are the same cell. Scaling width 2 to 4 (fx = 0.5): x
            // = 1 mixes columns 0 and 1 half and half, while x = 3 (px = 1.5) mixes column 1 with
            // itself.
            const int ix1 = std::min(ix + 1, m.Width - 1);
            const double v = (1 - tx) * (1 - ty) * m.Data[m.Index(ix, iy)] +
                             tx * (1 - ty) * m.Data[m.Index(ix1, iy)] +
                             (1 - tx) * ty * m.Data[m.Index(ix, iy1)] +
                             tx * ty * m.Data[m.Index(ix1, iy1)];
            // The mix is truncated toward zero, not rounded, before clamping.
            Data[Index(x, y)] = Clamp(static_cast<long long>(std::trunc(v)));
        }
    }
}

void TIntegerMatrix::Filter(const std::vector<int>& kernel, int nDivisor)
{
    // A divisor of 0 is treated as 1 rather than dividing by zero.
    if (kernel.size() < 9 || Data.empty()) return;
    if (nDivisor == 0) nDivisor = 1;
    // Sums go to a separate buffer so every cell is convolved with original neighbours. Edge cells
    // read wrapped neighbours via Get; with an all-ones kernel and divisor 9 each cell becomes its
    // 3x3 mean.
    std::vector<std::int32_t> out(Data.size());
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            long long sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    sum +=
                        static_cast<long long>(kernel[(dy + 1) * 3 + dx + 1]) * Get(x + dx, y + dy);
            out[Index(x, y)] = Clamp(RoundDiv(static_cast<double>(sum) / nDivisor));
        }
    Data = std::move(out);
}

void TIntegerMatrix::Shift(int dx, int dy)
{
    if (Data.empty()) return;
    // Offsets are normalised into 0..Width-1 even when negative: dx = -1 with Width 5 gives (-1 +
    // 5) % 5 = 4, i.e. one step left.
    const int sx = ((dx % Width) + Width) % Width;
    const int sy = ((dy % Height) + Height) % Height;
    std::vector<std::int32_t> out(Data.size());
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            out[Index((x + sx) % Width, (y + sy) % Height)] = Data[Index(x, y)];
    Data = std::move(out);
}

void TIntegerMatrix::Normalize(int l, int h)
{
    if (Data.empty()) return;
    const long long lo = GetMinValue();
    const long long hi = GetMaxValue();
    // A zero-width target range or flat data cannot be scaled, so every cell is set to l
    // (clamped).
    if (l == h || lo == hi) {
        SetAllData(l);
        return;
    }
    // Maps lo to l and hi to h. Min 10, max 20 onto 0..100 gives scale 10, so 15 becomes 0 + 5 ×
    // 10 = 50, rounded half-even.
    const double scale = (static_cast<double>(h) - l) / static_cast<double>(hi - lo);
    for (std::int32_t& v : Data)
        v = Clamp(RoundDiv(l + (v - lo) * scale));
}

long long TIntegerMatrix::BoxSum(int x, int y, int k) const
{
    long long sum = 0;
    for (int dy = -k; dy <= k; ++dy)
        for (int dx = -k; dx <= k; ++dx)
            sum += Get(x + dx, y + dy);
    return sum;
}

void TIntegerMatrix::SimpleBlur(int r)
{
    if (r <= 0 || Data.empty()) return;
    // The window spans k cells each way and the sum is divided by r²; for odd r the window is
    // exactly r by r, so r = 3 gives each cell's 3x3 mean, with edges reading wrapped neighbours.
    const int k = r / 2;
    const double div = static_cast<double>(r) * r;
    std::vector<std::int32_t> out(Data.size());
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            out[Index(x, y)] = Clamp(RoundDiv(BoxSum(x, y, k) / div));
    Data = std::move(out);
}

void TIntegerMatrix::Gaussian()
{
    // Twenty vertical passes, in place. Because y runs downward, the "up" value has already been
    // smoothed in this pass. Cells past the top and bottom count as 0, so edge rows are pulled
    // toward 0.
    for (int pass = 0; pass < 20; ++pass)
        for (int x = 0; x < Width; ++x)
            for (int y = 0; y < Height; ++y) {
                const long long up = y > 0 ? Data[Index(x, y - 1)] : 0;
                const long long down = y + 1 < Height ? Data[Index(x, y + 1)] : 0;
                Data[Index(x, y)] = Clamp(RoundDiv((up + Data[Index(x, y)] + down) / 3.0));
            }
}

void TIntegerMatrix::MovingBlur(int r)
{
    if (r <= 0 || Data.empty()) return;
    const int k = r / 2;
    const double div = static_cast<double>(r) * r;
    std::vector<std::int32_t> out(Data.size(), 0);
    // Only cells at least k from every edge are computed; the border stays 0, and a grid too small
    // for the window comes out all 0.
    if (Width > 2 * k && Height > 2 * k) {
        // Running sums of each column over the window's rows, moved down one row at a time.
        std::vector<long long> col(static_cast<std::size_t>(Width), 0);
        for (int x = 0; x < Width; ++x)
            for (int y = 0; y <= 2 * k; ++y)
                col[x] += Data[Index(x, y)];
        for (int y = k; y < Height - k; ++y) {
            // Slides the column sums down one row: adding row y+k and dropping row y-k-1 keeps
            // col[x] equal to the sum over rows y-k..y+k.
            if (y > k)
                for (int x = 0; x < Width; ++x)
                    col[x] += Data[Index(x, y + k)] - Data[Index(x, y - k - 1)];
            long long sum = 0;
            for (int x = 0; x <= 2 * k; ++x)
                sum += col[x];
            for (int x = k; x < Width - k; ++x) {
                // Same slide across columns, so each window sum costs two additions instead of
                // (2k+1)² reads; the result matches SimpleBlur's mean without wrapping.
                if (x > k) sum += col[x + k] - col[x - k - 1];
                out[Index(x, y)] = Clamp(RoundDiv(sum / div));
            }
        }
    }
    Data = std::move(out);
}

void TIntegerMatrix::Gaussian2(int r)
{
    const int k = r / 2;
    // Also returns for r below 2 (k = 0) and for grids no wider or taller than the window.
    if (k <= 0 || Width <= 2 * k || Height <= 2 * k) return;
    const std::vector<double> w = GaussianKernel(k);
    // First pass is horizontal over columns k..Width-k-1 only; the vertical pass reads just those
    // columns, so the unset entries are never used.
    std::vector<double> across(Data.size());
    for (int y = 0; y < Height; ++y)
        for (int x = k; x < Width - k; ++x) {
            double s = 0;
            for (int i = -k; i <= k; ++i)
                s += w[i + k] * Data[Index(x + i, y)];
            across[Index(x, y)] = s;
        }
    // Starting from a copy leaves the k-wide border with its original values.
    std::vector<std::int32_t> out = Data;
    for (int y = k; y < Height - k; ++y)
        for (int x = k; x < Width - k; ++x) {
            double s = 0;
            for (int i = -k; i <= k; ++i)
                s += w[i + k] * across[Index(x, y + i)];
            out[Index(x, y)] = Clamp(RoundDiv(s));
        }
    Data = std::move(out);
}

void TIntegerMatrix::SineLerp()
{
    const int mx = GetMaxValue();
    // Without a positive maximum there is nothing to scale against; negative cells are left as
    // they are.
    if (mx <= 0) return;
    for (std::int32_t& v : Data)
        if (v >= 0)
            v = Clamp(RoundDiv(v * std::sin(static_cast<double>(v) / mx * std::numbers::pi / 2)));
}

} // namespace ff
