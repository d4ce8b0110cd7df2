/*
 * Converts text between Windows-1252, UTF-8, UTF-16 and code points, and compares and case-maps
 * it. DecodeUtf8 is the one UTF-8 decoder behind the conversions, comparisons and length measure,
 * so malformed bytes become U+FFFD one byte at a time the same way everywhere. The table
 * kCp1252High serves both code-page directions and IsStorableChar, which keeps those three
 * consistent. Comparisons decode both texts in step, fold case through UpperChar when asked, and
 * order by UTF-16 code units. ASCII-only inputs take fast paths that skip decoding.
 */
#include "support/Text.h"

#include <cstdio>

namespace ff {

namespace {

// Unicode values of the bytes 0x80..0x9F of Windows-1252.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Picks 1 to 4 bytes by range: U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one character at s[i], advancing i; malformed input yields U+FFFD and one byte.
char32_t DecodeUtf8(std::string_view s, size_t& i)
{
    // Callers keep i < s.size().
    auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int nMore = 0;
    char32_t c = 0;
    char32_t nMin = 0;
    if ((b0 & 0xE0) == 0xC0) {
        nMore = 1;
        c = b0 & 0x1F;
        nMin = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        nMore = 2;
        c = b0 & 0x0F;
        nMin = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        nMore = 3;
        c = b0 & 0x07;
        nMin = 0x10000;
    } else {
        ++i;
        return 0xFFFD;
    }
    // A sequence cut off by the end of the text is malformed. The lead byte at i needs nMore
    // further bytes, up to index i + nMore.
    if (i + nMore >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= nMore; ++k) {
        auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3F);
    }
    // Rejects overlong forms (C0 80 decodes to 0, below nMin 0x80), values past U+10FFFF and
    // surrogates. Each failure consumes only the lead byte, so decoding resumes at the next byte.
    if (c < nMin || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    // The lead byte plus its continuation bytes.
    i += nMore + 1;
    return c;
}

// Case pairs that are not a fixed offset apart, beyond the ranges handled in code.
struct CasePair
{
    char32_t Lower, Upper;
};
// These pairs are looked up by both UpperChar and LowerChar, before their range rules.
constexpr CasePair kSpecialPairs[] = {
    {0x00FF, 0x0178}, {0x0153, 0x0152}, {0x0161, 0x0160}, {0x017E, 0x017D}, {0x0192, 0x0191},
};

} // namespace

std::string Cp1252ToUtf8(std::string_view sAnsi)
{
    std::string out;
    // The extra eighth is room for bytes that grow to two or three UTF-8 bytes.
    out.reserve(sAnsi.size() + sAnsi.size() / 8);
    for (char ch : sAnsi) {
        auto b = static_cast<unsigned char>(ch);
        // Bytes 0xA0..0xFF equal their code points U+00A0..U+00FF; only 0x80..0x9F need the table.
        if (b < 0x80)
            out += ch;
        else if (b < 0xA0)
            AppendUtf8(out, kCp1252High[b - 0x80]);
        else
            AppendUtf8(out, b);
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view sUtf8)
{
    std::string out;
    out.reserve(sUtf8.size());
    size_t i = 0;
    while (i < sUtf8.size()) {
        auto b = static_cast<unsigned char>(sUtf8[i]);
        if (b < 0x80) {
            out += sUtf8[i++];
            continue;
        }
        char32_t c = DecodeUtf8(sUtf8, i);
        // U+00A0..U+00FF are written back as the same byte value.
        if (c >= 0xA0 && c <= 0xFF) {
            out += static_cast<char>(c);
            continue;
        }
        // The table search also maps back the five C1 values it holds. Other code points, U+FFFD
        // from malformed bytes included, become '?'.
        char cOut = '?';
        for (int k = 0; k < 32; ++k) {
            if (kCp1252High[k] == c) {
                cOut = static_cast<char>(0x80 + k);
                break;
            }
        }
        out += cOut;
    }
    return out;
}

bool IsStorableChar(char32_t c)
{
    // This test is true exactly for the characters that Utf8ToCp1252 writes as themselves rather
    // than as '?'.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return true;
    for (char16_t h : kCp1252High)
        if (h == c) return true;
    return false;
}

char32_t FirstUnstorableChar(std::string_view sUtf8)
{
    size_t i = 0;
    while (i < sUtf8.size()) {
        if (static_cast<unsigned char>(sUtf8[i]) < 0x80) {
            ++i;
            continue;
        }
        // Malformed bytes decode to U+FFFD, which is not storable, so they are reported.
        const char32_t c = DecodeUtf8(sUtf8, i);
        if (!IsStorableChar(c)) return c;
    }
    return 0;
}

std::string DescribeChar(char32_t c)
{
    char code[16];
    // "%04X" pads to at least four digits and keeps longer codes whole: U+0041, U+1F600.
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    // Controls and replaced bytes would not show; their code says enough.
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0xFFFD) return code;
    std::string s = "\"";
    AppendUtf8(s, c);
    return s + "\" (" + code + ")";
}

std::u32string Utf8ToCodePoints(std::string_view s)
{
    std::u32string out;
    // The byte count bounds the number of code points, so one reservation suffices.
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size())
        out += DecodeUtf8(s, i);
    return out;
}

std::string CodePointsToUtf8(std::u32string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s)
        AppendUtf8(out, c);
    return out;
}

std::u16string Utf8ToUtf16(std::string_view s)
{
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        char32_t c = DecodeUtf8(s, i);
        // Supplementary characters split into a surrogate pair: U+1F600 minus 0x10000 is 0xF600,
        // giving 0xD800+0x3D = 0xD83D and 0xDC00+0x200 = 0xDE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        // A high surrogate combines only with an immediately following low one.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

size_t Utf16Length(std::string_view s)
{
    size_t n = 0, i = 0;
    while (i < s.size())
        n += DecodeUtf8(s, i) >= 0x10000 ? 2 : 1;
    return n;
}

namespace {
// The first UTF-16 code unit of a code point, which decides code-unit order.
inline unsigned CodeUnitKey(char32_t c, char32_t& cLow)
{
    // Code-unit order differs from code-point order above U+FFFF. U+1F600 has first unit 0xD83D,
    // so it sorts before U+FF21.
    if (c >= 0x10000) {
        cLow = 0xDC00 + ((c - 0x10000) & 0x3FF);
        return 0xD800 + ((c - 0x10000) >> 10);
    }
    cLow = 0;
    return c;
}

int CompareBy(std::string_view a, std::string_view b, bool bIgnoreCase)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        auto ba = static_cast<unsigned char>(a[i]);
        auto bb = static_cast<unsigned char>(b[j]);
        char32_t ca, cb;
        // When both bytes are ASCII, they are compared without decoding. Otherwise both sides are
        // decoded, since DecodeUtf8 also handles an ASCII byte.
        if (ba < 0x80 && bb < 0x80) {
            ca = ba;
            cb = bb;
            ++i;
            ++j;
        } else {
            ca = DecodeUtf8(a, i);
            cb = DecodeUtf8(b, j);
        }
        if (bIgnoreCase) {
            ca = UpperChar(ca);
            cb = UpperChar(cb);
        }
        if (ca == cb) continue;
        char32_t la, lb;
        // Equal first units with different characters can only be two supplementary characters,
        // because DecodeUtf8 never returns a surrogate. Their low units decide.
        unsigned ka = CodeUnitKey(ca, la), kb = CodeUnitKey(cb, lb);
        if (ka != kb) return ka < kb ? -1 : 1;
        return la < lb ? -1 : 1;
    }
    // When one text is a prefix of the other, the shorter sorts first.
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}
} // namespace

int CompareCodeUnits(std::string_view a, std::string_view b) { return CompareBy(a, b, false); }

int CompareTextIgnoreCase(std::string_view a, std::string_view b)
{
    return CompareBy(a, b, true);
}

bool SameText(std::string_view a, std::string_view b)
{
    // The fast path needs equal byte lengths. Texts of different lengths can still match ignoring
    // case: "ı" (2 bytes) and "I" (1 byte).
    if (a.size() == b.size()) {
        // Fast path for ASCII names, the common case of every lookup.
        bool bAscii = true;
        for (size_t k = 0; k < a.size(); ++k) {
            auto ca = static_cast<unsigned char>(a[k]);
            auto cb = static_cast<unsigned char>(b[k]);
            // A non-ASCII byte on either side abandons the fast path. Up to that point both texts
            // were aligned byte for byte, so earlier mismatches were already decisive.
            if ((ca | cb) & 0x80) {
                bAscii = false;
                break;
            }
            if (ca != cb) {
                if (ca >= 'a' && ca <= 'z') ca -= 32;
                if (cb >= 'a' && cb <= 'z') cb -= 32;
                if (ca != cb) return false;
            }
        }
        if (bAscii) return true;
    }
    // This handles non-ASCII texts and texts of unequal length by full decoding with case folding.
    return CompareBy(a, b, true) == 0;
}

char32_t UpperChar(char32_t c)
{
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
    // The micro sign maps to Greek capital Mu.
    if (c == 0xB5) return 0x039C;
    // Latin-1 letters U+00E0..U+00FE are 32 above their capitals; U+00F7 (division sign) is not a
    // letter.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
    for (const auto& p : kSpecialPairs)
        if (p.Lower == c) return p.Upper;
    // 0x0138, 0x0149 and 0x017F are excluded from the alternation and returned unchanged.
    if (c >= 0x0100 && c <= 0x017F && c != 0x0138 && c != 0x0149 && c != 0x017F) {
        // Latin Extended-A alternates upper/lower; in 0x0139..0x0148 and 0x0179..0x017E the
        // upper-case letter is the odd one.
        if ((c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E))
            return (c % 2 == 0) ? c - 1 : c;
        // Dotless i is tested before the generic odd rule, which would give U+0130.
        if (c == 0x0131) return 'I';
        // Here the lower-case letter is the odd one: 0x0101 becomes 0x0100.
        return (c % 2 == 1) ? c - 1 : c;
    }
    if (c >= 0x03B1 && c <= 0x03C9 && c != 0x03C2) return c - 32;
    // Final sigma upper-cases to the ordinary capital sigma.
    if (c == 0x03C2) return 0x03A3;
    if (c >= 0x0430 && c <= 0x044F) return c - 32;
    // Cyrillic U+0450..U+045F sit 80 above their capitals U+0400..U+040F.
    if (c >= 0x0450 && c <= 0x045F) return c - 80;
    return c;
}

char32_t LowerChar(char32_t c)
{
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    // U+00D7 (multiplication sign) is not a letter.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
    for (const auto& p : kSpecialPairs)
        if (p.Upper == c) return p.Lower;
    if (c >= 0x0100 && c <= 0x017F && c != 0x0138 && c != 0x0149 && c != 0x017F) {
        if ((c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E))
            return (c % 2 == 1) ? c + 1 : c;
        if (c == 0x0130) return 'i';
        return (c % 2 == 0) ? c + 1 : c;
    }
    // U+03A2 is skipped. Capital sigma lowers to ordinary sigma, never to the final form.
    if (c >= 0x0391 && c <= 0x03A9 && c != 0x03A2) return c + 32;
    if (c >= 0x0410 && c <= 0x042F) return c + 32;
    if (c >= 0x0400 && c <= 0x040F) return c + 80;
    return c;
}

namespace {
bool IsAscii(std::string_view s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}
} // namespace

std::string UpperCase(std::string_view s)
{
    // Names are nearly always ASCII; map them without decoding (no temporary buffers).
    if (IsAscii(s)) {
        std::string r(s);
        for (char& c : r)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        return r;
    }
    // Non-ASCII text is decoded and re-encoded, so malformed bytes come out as U+FFFD (EF BF BD).
    std::u32string cps = Utf8ToCodePoints(s);
    for (char32_t& c : cps)
        c = UpperChar(c);
    return CodePointsToUtf8(cps);
}

std::string LowerCase(std::string_view s)
{
    if (IsAscii(s)) {
        std::string r(s);
        for (char& c : r)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        return r;
    }
    std::u32string cps = Utf8ToCodePoints(s);
    for (char32_t& c : cps)
        c = LowerChar(c);
    return CodePointsToUtf8(cps);
}

bool IsValidUtf8(std::string_view s)
{
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        // The lead byte pattern gives the count of continuation bytes: 110xxxxx has 1, 1110xxxx
        // has 2, 11110xxx has 3. Continuation bytes and F8..FF get -1.
        const int n = (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // The checks here reject C0 and C1, which can only start overlong forms, and leads above
        // F4, which exceed U+10FFFF. They also reject sequences cut off by the end of the text.
        if (n < 0 || b < 0xC2 || b > 0xF4 || i + static_cast<size_t>(n) >= s.size()) return false;
        for (int k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0xC0) != 0x80)
                return false;
        const auto b1 = static_cast<unsigned char>(s[i + 1]);
        // Second-byte limits: E0 needs A0 or more (overlong), ED below A0 (surrogates), F0 at
        // least 90 (overlong), F4 below 90 (past U+10FFFF).
        if ((b == 0xE0 && b1 < 0xA0) || (b == 0xED && b1 >= 0xA0) || (b == 0xF0 && b1 < 0x90) ||
            (b == 0xF4 && b1 >= 0x90))
            return false;
        i += static_cast<size_t>(n) + 1;
    }
    return true;
}

std::string Trim(std::string_view s)
{
    size_t b = 0, e = s.size();
    // Bytes of multibyte characters are 0x80 or more, so they are never trimmed; a non-breaking
    // space (C2 A0) stays.
    while (b < e && static_cast<unsigned char>(s[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32)
        --e;
    return std::string(s.substr(b, e - b));
}

std::vector<std::string> SplitLines(std::string_view s)
{
    std::vector<std::string> lines;
    size_t start = 0, i = 0;
    while (i < s.size()) {
        if (s[i] == '\r' || s[i] == '\n') {
            lines.emplace_back(s.substr(start, i - start));
            // CR LF counts as one break: "a\r\nb\n" gives "a", "b", while "a\n\nb" gives "a", "",
            // "b".
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
            ++i;
            start = i;
        } else {
            ++i;
        }
    }
    // Text after the last break becomes a final line; an empty text gives no lines.
    if (start < s.size()) lines.emplace_back(s.substr(start));
    return lines;
}

std::string JoinLinesCrLf(const std::vector<std::string>& lines)
{
    std::string out;
    for (const auto& l : lines) {
        out += l;
        // For lines without CR or LF, SplitLines returns this output's lines unchanged, and [""]
        // joins to "\r\n".
        out += "\r\n";
    }
    return out;
}

} // namespace ff
