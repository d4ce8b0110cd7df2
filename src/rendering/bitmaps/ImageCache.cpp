/*
 * Caches decoded bitmaps, and their tinted and colour-keyed variants, keyed by the exact encoded
 * bytes, in one instance shared through ImageCache. Entries are kept most recently used first:
 * Find moves a hit to the front and Trim drops entries from the back while the count or total cost
 * is over its limit. An entry's cost counts its bytes, its decoded image and every variant built
 * for it. The whole cache is cleared when the installed codec changes. An entry that alone exceeds
 * the byte budget is only held in FScratch, which the next such entry replaces.
 */
#include "rendering/bitmaps/ImageCache.h"

#include <cstring>

#include "rendering/bitmaps/Bitmaps.h"
#include "rendering/device/GraphicsDevice.h"
#include "support/imaging/ImageCodec.h"

namespace ff {

TDecodedImageCache& ImageCache()
{
    // A function-local static, created on the first call and shared by every caller.
    static TDecodedImageCache cache;
    return cache;
}

void TDecodedImageCache::Clear()
{
    FEntries.clear();
    FScratch = TEntry();
    FCost = 0;
}

TDecodedImageCache::TList::iterator TDecodedImageCache::Find(std::string_view bytes)
{
    // The codec is compared on every lookup, so bitmaps decoded by a previous codec are never
    // handed out.
    if (GetImageCodec() != FCodec) {
        Clear();
        FCodec = GetImageCodec();
    }
    for (auto it = FEntries.begin(); it != FEntries.end(); ++it) {
        // A hit requires every byte to match; empty bytes match an entry of empty bytes.
        if (it->Bytes.size() == bytes.size() &&
            (bytes.empty() || std::memcmp(it->Bytes.data(), bytes.data(), bytes.size()) == 0)) {
            // Splicing moves the node without invalidating references to the entry, and marks it
            // most recently used.
            if (it != FEntries.begin()) FEntries.splice(FEntries.begin(), FEntries, it);
            return FEntries.begin();
        }
    }
    return FEntries.end();
}

TDecodedImageCache::TEntry& TDecodedImageCache::FindOrDecode(std::string_view bytes)
{
    auto it = Find(bytes);
    if (it != FEntries.end()) return *it;
    TEntry e;
    e.Bytes.assign(bytes);
    e.Cost = bytes.size();
    // A failed decode is still cached with no image, so the same bytes are not decoded again.
    if (TImageCodec* codec = GetImageCodec(); codec && !bytes.empty()) {
        auto bmp = std::make_shared<TBitmap>();
        ++FDecodes;
        if (codec->Decode(bytes, *bmp) && !bmp->IsEmpty()) {
            e.Cost += CostOf(*bmp);
            e.Image = std::move(bmp);
        }
    }
    if (e.Cost > FMaxBytes) {
        // Larger than the whole budget: handed out, not kept.
        FScratch = std::move(e);
        return FScratch;
    }
    FCost += e.Cost;
    FEntries.push_front(std::move(e));
    // Trim(1) always keeps the entry just added at the front.
    Trim(1);
    return FEntries.front();
}

void TDecodedImageCache::Trim(std::size_t nKeep)
{
    // The nKeep most recent entries stay, so the caller's entry survives.
    while (FEntries.size() > nKeep && (FEntries.size() > FMaxEntries || FCost > FMaxBytes)) {
        FCost -= FEntries.back().Cost;
        FEntries.pop_back();
    }
}

std::shared_ptr<const TBitmap> TDecodedImageCache::Decoded(std::string_view bytes)
{
    return FindOrDecode(bytes).Image;
}

bool TDecodedImageCache::CachedSize(std::string_view bytes, int& w, int& h)
{
    auto it = Find(bytes);
    if (it == FEntries.end()) return false;
    // A cached entry that failed to decode reports 0 x 0 and still returns true.
    w = it->Image ? it->Image->Width : 0;
    h = it->Image ? it->Image->Height : 0;
    return true;
}

std::shared_ptr<const TBitmap> TDecodedImageCache::Variant(std::string_view bytes, TImageTint tint,
                                                           bool bColorKey)
{
    TEntry& entry = FindOrDecode(bytes);
    const std::shared_ptr<const TBitmap> image = entry.Image;
    if (!image) return nullptr;
    // Keying applies only to images without alpha.
    const bool bKey = bColorKey && !image->HasAlpha;
    const int nTint = static_cast<int>(tint);
    if (nTint < 0 || nTint > 2) return image;
    // A tint outside 0..2, or no tint without a key, returns the plain image. Each remaining
    // combination fills its own slot once and is then reused.
    if (nTint == 0 && !bKey) return image;
    auto& slot = entry.Variants[nTint][bKey ? 1 : 0];
    if (slot) return slot;

    auto v = std::make_shared<TBitmap>(*image);
    if (bKey) {
        // The key is the RGB of the first pixel, with alpha ignored; every pixel of that colour
        // becomes fully transparent.
        const TArgb key = v->Pixels.front() & 0xFFFFFFu;
        for (TArgb& p : v->Pixels)
            if ((p & 0xFFFFFFu) == key) p = 0;
        v->HasAlpha = true;
    }
    // The tint is applied after keying, so keyed pixels stay transparent.
    if (tint == TImageTint::Grayscale)
        ApplyColorMatrix(*v, TColorMatrix::Grayscale());
    else if (tint == TImageTint::Sepia)
        ApplyColorMatrix(*v, TColorMatrix::Sepia());

    slot = v;
    // Scratch is not in FEntries, so variants built on it are not charged to the cache.
    if (&entry != &FScratch) {
        const std::size_t cost = CostOf(*v);
        entry.Cost += cost;
        FCost += cost;
        Trim(1);
    }
    return v;
}

} // namespace ff
