/*
 * Holds the process-wide codec pointer, reads image sizes through it, and joins TIFF files page by
 * page without decoding pixels. StreamContent turns any stream into bytes, which
 * GetBitmapSizeFromStream passes to GetBitmapSizeFromBytes and from there to the codec's ReadSize.
 * AppendPage encodes a page through the codec and, once a file exists, hands both files to
 * CombineTiffFiles. CombineTiffFiles first checks each part with ScanTiffPart, which records the
 * part's directory offsets. It then moves every stored offset in a copy of the part by the part's
 * position in the output, and links the directory chains end to end.
 */
#include "support/imaging/ImageCodec.h"

#include <algorithm>
#include <cstdint>
#include <set>

namespace ff {

std::string_view StreamContent(TStream& str, std::string& holder)
{
    // A memory stream's bytes are returned as they are, with no copy into holder and no change to
    // the position.
    if (auto* mem = dynamic_cast<TMemoryStream*>(&str)) return mem->Bytes();
    const std::int64_t pos = str.GetPosition();
    const std::int64_t size = str.Size();
    holder.clear();
    if (size > 0) {
        holder.resize(static_cast<std::size_t>(size));
        str.SetPosition(0);
        const std::int64_t n = str.Read(holder.data(), size);
        // The read may deliver fewer bytes than Size promised, or a negative count, so holder is
        // cut to what was actually read. A failed read therefore yields an empty view.
        holder.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    }
    str.SetPosition(pos);
    return holder;
}

void GetBitmapSizeFromBytes(std::string_view bytes, int& w, int& h)
{
    // Zeroed first, so that each early return, and a codec that reports a non-positive size,
    // leaves 0 x 0.
    w = h = 0;
    TImageCodec* codec = GetImageCodec();
    if (!codec || bytes.empty()) return;
    int cw = 0, ch = 0;
    if (codec->ReadSize(bytes, cw, ch) && cw > 0 && ch > 0) {
        w = cw;
        h = ch;
    }
}

void GetBitmapSizeFromStream(TStream& bmpStr, int& w, int& h)
{
    std::string holder;
    GetBitmapSizeFromBytes(StreamContent(bmpStr, holder), w, h);
}

namespace {

// Not owned, and null until SetImageCodec is called.
TImageCodec* GCodec = nullptr;

// Byte-order aware access to a TIFF held in a string.
class TTiffBytes
{
public:
    // Keeps a reference, so the string must outlive the object. Get and Put do no bounds checks
    // and rely on Has having passed for the range.
    TTiffBytes(std::string& data, bool bLittle) : FData(data), FLittle(bLittle) {}

    bool Has(std::uint64_t off, std::uint64_t n) const
    {
        // Compares without forming off + n, so a huge offset read from the file cannot wrap
        // around. With 10 bytes, off 8 and n 4 fail because 4 > 10 - 8.
        return off <= FData.size() && n <= FData.size() - off;
    }
    std::uint32_t Get(std::uint64_t off, int nBytes) const
    {
        std::uint32_t v = 0;
        for (int i = 0; i < nBytes; ++i) {
            // Little endian puts byte i at bits 8*i, while big endian shifts earlier bytes up. The
            // bytes 2A 00 therefore read as 42 in little and 0x2A00 in big endian order.
            auto b = static_cast<std::uint8_t>(FData[off + i]);
            if (FLittle)
                v |= static_cast<std::uint32_t>(b) << (8 * i);
            else
                v = (v << 8) | b;
        }
        return v;
    }
    void Put(std::uint64_t off, int nBytes, std::uint32_t v)
    {
        for (int i = 0; i < nBytes; ++i) {
            int shift = FLittle ? 8 * i : 8 * (nBytes - 1 - i);
            FData[off + i] = static_cast<char>((v >> shift) & 0xFF);
        }
    }

private:
    std::string& FData;
    bool FLittle;
};

int TiffTypeSize(std::uint32_t type)
{
    switch (type) {
    case 1:
    case 2:
    case 6:
    case 7:
        return 1; // byte, ascii, sbyte, undefined
    case 3:
    case 8:
        return 2; // short, sshort
    case 4:
    case 9:
    case 11:
    case 13:
        return 4; // long, slong, float, ifd
    case 5:
    case 10:
    case 12:
        return 8; // rational, srational, double
    default:
        // Unknown types give 0, and ScanTiffPart refuses the part because their values could not
        // be located.
        return 0;
    }
}

// Tags whose values are file offsets and move with the data.
bool IsOffsetTag(std::uint32_t tag)
{
    return tag == 273 /*StripOffsets*/ || tag == 324 /*TileOffsets*/ ||
           tag == 288 /*FreeOffsets*/ || tag == 513 /*JPEGInterchangeFormat*/;
}
// Tags pointing at further directories, which would need relocating in turn.
bool IsSubDirectoryTag(std::uint32_t tag)
{
    return tag == 330 || tag == 34665 || tag == 34853 || tag == 40965;
}

constexpr std::uint64_t MaxTiffSize = 0xFFFFFFFFull;

} // namespace

TImageCodec* GetImageCodec()
{
    return GCodec;
}
void SetImageCodec(TImageCodec* codec)
{
    GCodec = codec;
}

bool TImageCodec::AppendPage(std::string& sFileBytes, const TBitmap& page, int nEncoder)
{
    const auto& encoders = Encoders();
    if (nEncoder < 0 || nEncoder >= static_cast<int>(encoders.size())) return false;
    std::string part;
    if (!Encode(page, nEncoder, part)) return false;
    if (sFileBytes.empty()) {
        sFileBytes = std::move(part);
        return true;
    }
    // Only TIFF can take further pages; for any other format a second page fails and the file is
    // kept.
    if (encoders[nEncoder].MimeType != "image/tiff") return false;
    std::string joined;
    // The join goes to a separate string, so a refused join leaves sFileBytes unchanged.
    if (!CombineTiffFiles({sFileBytes, part}, joined)) return false;
    sFileBytes = std::move(joined);
    return true;
}

namespace {

// One part's directory chain, checked without changing anything: where each directory is and
// which byte ranges the relocation will rewrite. Hostile parts may let structures overlap, so
// that rewriting one would corrupt another; those are refused.
struct TTiffLayout
{
    std::vector<std::uint64_t> Directories;
};

bool ScanTiffPart(std::string& part, bool bLittle, TTiffLayout& layout)
{
    TTiffBytes t(part, bLittle);
    // Needs the 8-byte header and the value 42 at offset 2, read in the part's byte order.
    if (part.size() < 8 || t.Get(2, 2) != 42) return false;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges{{0, 8}}; // [begin, end)
    std::set<std::uint64_t> seen;
    for (std::uint64_t ifd = t.Get(4, 4); ifd != 0;) {
        // An offset seen before means the chain loops; refusing it ends the walk.
        if (!seen.insert(ifd).second || !t.Has(ifd, 2)) return false;
        const std::uint32_t n = t.Get(ifd, 2);
        // A directory is a 2-byte count, 12 bytes per entry and a 4-byte next pointer. With n = 3
        // at offset 100, end is 100 + 2 + 36 + 4 = 142.
        const std::uint64_t end = ifd + 2 + std::uint64_t(n) * 12 + 4;
        if (n == 0 || !t.Has(ifd, end - ifd)) return false;
        ranges.emplace_back(ifd, end);
        for (std::uint32_t e = 0; e < n; ++e) {
            const std::uint64_t ent = ifd + 2 + std::uint64_t(e) * 12;
            const std::uint32_t tag = t.Get(ent, 2);
            const std::uint32_t type = t.Get(ent + 2, 2);
            const int typeSize = TiffTypeSize(type);
            if (typeSize == 0 || IsSubDirectoryTag(tag)) return false;
            const std::uint64_t size = std::uint64_t(t.Get(ent + 4, 4)) * typeSize;
            if (IsOffsetTag(tag) && type != 3 && type != 4) return false;
            // Values of up to 4 bytes sit in the entry itself. Larger ones lie elsewhere, and the
            // entry holds their offset.
            if (size > 4) {
                const std::uint64_t off = t.Get(ent + 8, 4);
                if (!t.Has(off, size)) return false;
                // Only offset arrays are rewritten; other out-of-line values may be shared.
                if (IsOffsetTag(tag)) ranges.emplace_back(off, off + size);
            }
        }
        layout.Directories.push_back(ifd);
        ifd = t.Get(end - 4, 4);
    }
    if (layout.Directories.empty()) return false;
    // After sorting by start, a range that begins before its predecessor ends overlaps it. Ranges
    // that merely touch pass.
    std::sort(ranges.begin(), ranges.end());
    for (std::size_t i = 1; i < ranges.size(); ++i)
        if (ranges[i].first < ranges[i - 1].second) return false;
    return true;
}

} // namespace

bool CombineTiffFiles(const std::vector<std::string>& parts, std::string& sOut)
{
    if (parts.empty() || parts.front().size() < 8) return false;
    // The first part fixes the byte order ("II" little, "MM" big endian), and every later part
    // must match it.
    const char order = parts.front()[0];
    if ((order != 'I' && order != 'M') || parts.front()[1] != order) return false;
    const bool bLittle = order == 'I';

    std::string out;
    // Where the previous part's last "next directory" pointer sits; 4 = the header's pointer.
    std::uint64_t linkPos = 4;
    for (const std::string& original : parts) {
        if (original.size() < 8 || original[0] != order || original[1] != order) return false;
        std::string part = original;
        TTiffLayout layout;
        if (!ScanTiffPart(part, bLittle, layout)) return false;
        if (out.size() % 2) out.push_back('\0'); // TIFF offsets are word aligned
        // Each part's offsets count from its own start, so base is added to each. A part appended
        // at 1000 with a strip at 8 gets 1008.
        const std::uint64_t base = out.size();
        if (base + part.size() > MaxTiffSize) return false;

        // Relocate within the part's own copy, then append it.
        TTiffBytes t(part, bLittle);
        for (const std::uint64_t ifd : layout.Directories) {
            const std::uint32_t n = t.Get(ifd, 2);
            for (std::uint32_t e = 0; e < n; ++e) {
                const std::uint64_t ent = ifd + 2 + std::uint64_t(e) * 12;
                const std::uint32_t tag = t.Get(ent, 2);
                const int typeSize = TiffTypeSize(t.Get(ent + 2, 2));
                const std::uint64_t count = t.Get(ent + 4, 4);
                std::uint64_t valuesAt = ent + 8;
                // For out-of-line values the entry's pointer moves by base. valuesAt keeps the old
                // offset, because the values are still read from the part's own copy.
                if (count * typeSize > 4) {
                    valuesAt = t.Get(ent + 8, 4);
                    t.Put(ent + 8, 4, static_cast<std::uint32_t>(base + valuesAt));
                }
                if (!IsOffsetTag(tag)) continue;
                for (std::uint64_t i = 0; i < count; ++i) {
                    const std::uint64_t p = valuesAt + i * typeSize;
                    const std::uint64_t v = t.Get(p, typeSize) + base;
                    // A short offset that would exceed 65535 after the move cannot be stored, so
                    // the join fails.
                    if (v > (typeSize == 2 ? 0xFFFFu : MaxTiffSize)) return false;
                    t.Put(p, typeSize, static_cast<std::uint32_t>(v));
                }
            }
            const std::uint64_t next = ifd + 2 + std::uint64_t(n) * 12;
            const std::uint32_t link = t.Get(next, 4);
            if (link != 0) t.Put(next, 4, static_cast<std::uint32_t>(base + link));
        }
        out += part;
        // The first part's header stays the file's header; later parts hang off the previous
        // part's last directory.
        TTiffBytes(out, bLittle)
            .Put(linkPos, 4, static_cast<std::uint32_t>(base + layout.Directories.front()));
        linkPos = base + layout.Directories.back() + 2 +
                  std::uint64_t(t.Get(layout.Directories.back(), 2)) * 12;
    }
    TTiffBytes(out, bLittle).Put(linkPos, 4, 0);
    sOut = std::move(out);
    return true;
}

} // namespace ff
