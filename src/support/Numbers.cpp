/*
 * Converts numbers to text and back under one shared, changeable decimal separator. ScanDecimal
 * only checks the syntax of a decimal number. ParseDecimal then rewrites the chosen separator to
 * '.' and lets strtod produce the value. Integer texts have their own parser, which also reads
 * hexadecimal. NumberToText formats with "%.15g" and rewrites the separator and the exponent. The
 * pixel helpers round or cut doubles and saturate them into a bounded int range.
 */
#include "support/Numbers.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace ff {

// Every conversion here reads this value on each call, so changing it affects all later parsing
// and formatting. While it is '.', the separator-rewriting paths are skipped.
char DecimalSeparator = '.';

namespace {

// Scans a decimal number at s[i..]; returns true when it consumes the whole text. The
// separator given is the only character that starts a fraction.
bool ScanDecimal(std::string_view s, char cSep)
{
    size_t i = 0, n = s.size();
    while (i < n && s[i] == ' ')
        ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    size_t nDigits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) {
        ++i;
        ++nDigits;
    }
    if (i < n && s[i] == cSep) {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) {
            ++i;
            ++nDigits;
        }
    }
    // A sign or separator alone ("-", ".", "-.") has no digits and fails here, before any exponent
    // is looked at; "5." and ".5" both pass.
    if (nDigits == 0) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        size_t nExp = 0;
        while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) {
            ++i;
            ++nExp;
        }
        // An 'e' without exponent digits ("1e", "1e+") is rejected instead of being left over as
        // trailing text.
        if (nExp == 0) return false;
    }
    // Trailing text fails the scan, including blanks: "1 " is not a number, although " 1" is.
    return i == n;
}

// Parses a text that ScanDecimal accepted with separator cSep.
double ParseDecimal(std::string_view s, char cSep)
{
    // The copy gives strtod a null-terminated text and lets the separator be rewritten.
    std::string t(s);
    for (char& c : t)
        if (c == cSep) c = '.';
    // strtod honours the C locale, which the program never changes from "C".
    return std::strtod(t.c_str(), nullptr);
}

// Returns -1 for any non-hex character, which callers test as the stop condition.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

bool IsFloatText(std::string_view s)
{
    if (DecimalSeparator == '.') return ScanDecimal(s, '.');
    // With ',' as separator, both "1,5" and "1.5" pass, because a '.' already in the text survives
    // the replacement.
    std::string t(s);
    for (char& c : t)
        if (c == DecimalSeparator) c = '.';
    return ScanDecimal(t, '.');
}

bool IsNumericText(std::string_view s)
{
    return ScanDecimal(s, '.');
}

bool TryTextToInteger(std::string_view s, std::int32_t& nValue)
{
    size_t i = 0, n = s.size();
    while (i < n && s[i] == ' ')
        ++i;
    bool bNeg = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        bNeg = s[i] == '-';
        ++i;
    }
    // Accepted hex prefixes are "$", "x"/"X" and "0x"/"0X". "0" followed by a digit stays decimal.
    bool bHex = false;
    if (i < n && s[i] == '$') {
        bHex = true;
        ++i;
    } else if (i < n && (s[i] == 'x' || s[i] == 'X')) {
        bHex = true;
        ++i;
    } else if (i + 1 < n && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        bHex = true;
        i += 2;
    }
    // Rejects texts with no digits left after sign and prefix: "", "-", "$", "0x".
    if (i >= n) return false;
    std::uint64_t v = 0;
    for (; i < n; ++i) {
        int d = bHex ? HexDigit(s[i])
                     : (std::isdigit(static_cast<unsigned char>(s[i])) ? s[i] - '0' : -1);
        if (d < 0) return false;
        v = v * (bHex ? 16 : 10) + static_cast<unsigned>(d);
        // This check runs after every digit, so v stays below 2^36 and cannot wrap. It also caps
        // hex at $FFFFFFFF; the signed decimal ranges are checked below.
        if (v > 0xFFFFFFFFull) return false;
    }
    if (bHex) {
        // Hexadecimal texts cover the full 32-bit pattern: $FFFFFFFF is -1.
        auto u = static_cast<std::uint32_t>(v);
        std::int32_t r = static_cast<std::int32_t>(u);
        // A sign negates the 32-bit pattern: "-$1" gives 0u - 1 = 0xFFFFFFFF, i.e. -1, and
        // "-$FFFFFFFF" gives 1.
        nValue = bNeg ? static_cast<std::int32_t>(0u - u) : r;
        return true;
    }
    if (bNeg) {
        // The extra 1 allows "-2147483648", the one value whose magnitude exceeds INT32_MAX.
        if (v > 2147483648ull) return false;
        nValue = static_cast<std::int32_t>(-static_cast<std::int64_t>(v));
    } else {
        if (v > 2147483647ull) return false;
        nValue = static_cast<std::int32_t>(v);
    }
    return true;
}

bool IsIntegerText(std::string_view s)
{
    std::int32_t n;
    return TryTextToInteger(s, n);
}

bool TryTextToNumber(std::string_view s, double& dValue)
{
    // The '.' form is tried first, so with ',' as separator "1.5" still reads 1.5. The user form
    // "1,5" is handled next: its comma is rewritten to '.' before strtod.
    if (ScanDecimal(s, '.')) {
        dValue = ParseDecimal(s, '.');
        return true;
    }
    if (DecimalSeparator != '.' && ScanDecimal(s, DecimalSeparator)) {
        dValue = ParseDecimal(s, DecimalSeparator);
        return true;
    }
    return false;
}

double TextToNumber(std::string_view s)
{
    double d = 0;
    // Any text failing both forms gives 0, including "" and, while the separator is '.', "1,5".
    return TryTextToNumber(s, d) ? d : 0.0;
}

std::string NumberToText(double d)
{
    if (std::isnan(d)) return "NAN";
    if (std::isinf(d)) return d > 0 ? "INF" : "-INF";
    // -0.0 compares equal to 0 and so prints "0", never "-0".
    if (d == 0) return "0";
    char buf[64];
    // "%g" switches to scientific when the exponent is below -4 or at least 15, which gives the
    // fixed/scientific split in the header.
    std::snprintf(buf, sizeof buf, "%.15g", d);
    std::string s = buf;
    std::string out;
    out.reserve(s.size());
    size_t e = s.find('e');
    std::string mant = e == std::string::npos ? s : s.substr(0, e);
    // Only the mantissa's '.' becomes the user separator; the exponent part has none.
    for (char c : mant)
        out += c == '.' ? DecimalSeparator : c;
    if (e != std::string::npos) {
        // "%g" writes e+20 / e-05; the general form wants E20 / E-5.
        out += 'E';
        size_t i = e + 1;
        if (s[i] == '-') out += '-';
        if (s[i] == '+' || s[i] == '-') ++i;
        // Leading exponent zeros are dropped but the last digit is kept. "1.5e-07" gives sign '-',
        // skips "0" and appends "7", so the result is "1.5E-7"; "1e+20" gives "1E20".
        while (i + 1 < s.size() && s[i] == '0')
            ++i;
        out += s.substr(i);
    }
    return out;
}

double RoundHalfEven(double d)
{
    if (!std::isfinite(d)) return d;
    double r = std::round(d); // halves away from zero
    // At an exact half, twice the rounded half lands on the even neighbour: 2.5 gives
    // 2*round(1.25) = 2, 3.5 gives 2*round(1.75) = 4, -2.5 gives -2.
    if (std::fabs(d - std::trunc(d)) == 0.5) r = 2.0 * std::round(d / 2.0);
    return r;
}

double Trunc(double d)
{
    return std::trunc(d);
}

int TruncPixel(double d)
{
    if (std::isnan(d)) return 0;
    // Saturating before the cast keeps the conversion in range; 1e12 gives PixelLimit (67108864).
    if (d >= PixelLimit) return PixelLimit;
    if (d <= -PixelLimit) return -PixelLimit;
    return static_cast<int>(d);
}

int RoundPixel(double d)
{
    // NaN passes through RoundHalfEven unchanged and becomes 0 in TruncPixel; 2.5 gives 2.
    return TruncPixel(RoundHalfEven(d));
}

} // namespace ff
