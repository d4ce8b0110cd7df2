/*
 * Writes numbers little-endian, one byte at a time, and reads them back through Take. Any read
 * that would pass the end sets a sticky failure flag, and every later read then returns zero or
 * empty, so a caller can read a whole message and check Failed once.
 */
#include "scripting/worker/WireFormat.h"

#include <bit>
#include <cstring>

namespace ff {

void TWireWriter::U32(std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        FBytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void TWireWriter::U64(std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        FBytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void TWireWriter::F64(double d)
{
    U64(std::bit_cast<std::uint64_t>(d));
}

void TWireWriter::Str(std::string_view s)
{
    U32(static_cast<std::uint32_t>(s.size()));
    FBytes.append(s);
}

bool TWireReader::Take(void* p, std::size_t n)
{
    // Once failed, the reader stays failed, and the output is zeroed so callers never see stale
    // bytes.
    if (FFailed || Remaining() < n) {
        FFailed = true;
        std::memset(p, 0, n);
        return false;
    }
    std::memcpy(p, FBytes.data() + FPos, n);
    FPos += n;
    return true;
}

std::uint8_t TWireReader::U8()
{
    unsigned char c = 0;
    Take(&c, 1);
    return c;
}

std::uint32_t TWireReader::U32()
{
    unsigned char b[4];
    if (!Take(b, 4)) return 0;
    return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
           std::uint32_t{b[3]} << 24;
}

std::uint64_t TWireReader::U64()
{
    unsigned char b[8];
    if (!Take(b, 8)) return 0;
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | b[i];
    return v;
}

double TWireReader::F64()
{
    return std::bit_cast<double>(U64());
}

std::string TWireReader::Str()
{
    const std::uint32_t n = U32();
    // Checking the length against what is left means a damaged prefix cannot make a huge string.
    if (FFailed || Remaining() < n) {
        FFailed = true;
        return {};
    }
    std::string s(FBytes.substr(FPos, n));
    FPos += n;
    return s;
}

bool TWireReader::Count(std::uint32_t& n, std::size_t nMinBytes)
{
    n = U32();
    // Dividing avoids overflowing n times nMinBytes. With 10 bytes left and 4-byte items, any
    // count above 2 fails.
    if (FFailed || (nMinBytes > 0 && n > Remaining() / nMinBytes)) {
        FFailed = true;
        n = 0;
        return false;
    }
    return true;
}

} // namespace ff
