/*
 * Update-checker helpers that need no network: the request address built from environment,
 * settings or the built-in base; build comparison; date numbers counted in days from 30 December
 * 1899; the fourteen-day schedule; byte-size text; random file names; and download limits. Most
 * functions depend only on their arguments. ResolveUpdateBaseUrl reads the environment,
 * DateTimeNow the clock and FormatByteSize the DecimalSeparator value. RandomAlphaNumeric without
 * a generator uses one that the whole process shares.
 */
#include "update/UpdateRules.h"

#include "support/Numbers.h"
#include "support/Text.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#ifndef FF_UPDATE_BASE_URL
#define FF_UPDATE_BASE_URL "https://updates.folioforge.invalid"
#endif

namespace ff {

bool IsNewerBuild(std::string_view sOffered, std::string_view sBuild)
{
    return CompareCodeUnits(sOffered, sBuild) > 0;
}

namespace {

// Drops every trailing '/', so "base//" gives "base"; a text of slashes only becomes empty.
std::string WithoutTrailingSlashes(std::string s)
{
    while (!s.empty() && s.back() == '/')
        s.pop_back();
    return s;
}

// Letters, digits and -_~ pass; every other byte, including '/' and each byte of a UTF-8
// character, becomes %XX. A dot passes unless the whole segment is "." or "..", which become "%2E"
// and "%2E%2E" so that they cannot act as dot segments.
std::string PercentEncodeSegment(std::string_view s)
{
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (char c : s) {
        auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
            u == '-' || u == '_' || u == '~' || (u == '.' && s != "." && s != "..")) {
            out += c;
        } else {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out;
}

// Days from 1 January 1970 to the given civil date (proleptic Gregorian calendar).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Worked check for 1970-01-01: y = 1969, era 4, yoe 369, doy 306, doe 135080, and 4 * 146097 +
    // 135080 - 719468 = 0. Counting years from March puts February last, so the leap day needs no
    // special case.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

std::mt19937& ProcessGenerator()
{
    // Seeded once from std::random_device on first use, then shared by every later call that
    // passes no generator.
    static std::mt19937 rng{std::random_device{}()};
    return rng;
}

} // namespace

std::string BuiltInUpdateBaseUrl()
{
    return WithoutTrailingSlashes(FF_UPDATE_BASE_URL);
}

std::string ResolveUpdateBaseUrl(std::string_view sSettingsValue)
{
    const char* pEnv = std::getenv("FOLIOFORGE_UPDATE_URL");
    // A variable that is set but empty counts as unset.
    if (pEnv && *pEnv) return WithoutTrailingSlashes(Trim(pEnv));
    std::string sSetting = Trim(sSettingsValue);
    if (!sSetting.empty()) return WithoutTrailingSlashes(sSetting);
    return BuiltInUpdateBaseUrl();
}

std::string UpdateCheckUrl(std::string_view sBaseUrl, std::string_view sProduct,
                           std::string_view sMajorVersion, std::string_view sChannel)
{
    // The base is stripped again because callers may pass it unresolved; all three segments are
    // encoded, not only the channel.
    return WithoutTrailingSlashes(std::string(sBaseUrl)) + "/update-check/" +
           PercentEncodeSegment(sProduct) + "/" + PercentEncodeSegment(sMajorVersion) + "/" +
           PercentEncodeSegment(sChannel) + ".json";
}

double EncodeDateTime(int nYear, int nMonth, int nDay, int nHour, int nMinute, double dSecond)
{
    // Subtracting the day number of 30 December 1899 makes that date 0; 1 January 1900 at 18:00
    // gives 2 + 0.75 = 2.75.
    const std::int64_t nDays = DaysFromCivil(nYear, static_cast<unsigned>(nMonth),
                                             static_cast<unsigned>(nDay)) -
                               DaysFromCivil(1899, 12, 30);
    return static_cast<double>(nDays) + (nHour * 3600.0 + nMinute * 60.0 + dSecond) / 86400.0;
}

double DateTimeNow()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    const auto nMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                         now - std::chrono::system_clock::from_time_t(t))
                         .count();
    std::tm tmLocal{};
    localtime_r(&t, &tmLocal);
    return EncodeDateTime(tmLocal.tm_year + 1900, tmLocal.tm_mon + 1, tmLocal.tm_mday,
                          tmLocal.tm_hour, tmLocal.tm_min,
                          tmLocal.tm_sec + static_cast<double>(nMs) / 1000.0);
}

bool UpdateCheckDue(bool bAutomaticChecks, double dLastCheck, double dNow)
{
    if (!bAutomaticChecks) return false;
    // isfinite catches NaN, which no comparison would. Dates are in days, so 14.0 is fourteen
    // days: with a last check of 100.0, 114.5 is due and 114.0 is not.
    if (!std::isfinite(dLastCheck) || dLastCheck > dNow) return true;
    return dNow - dLastCheck > 14.0;
}

std::string FormatByteSize(std::int64_t nBytes)
{
    double dValue = static_cast<double>(nBytes);
    const char* pUnit = "B";
    // Each unit starts strictly above its boundary: 1024 stays "1024 B", 1536 gives "1.5 KB", and
    // 1048576 gives "1024 KB".
    if (nBytes > (std::int64_t(1) << 30)) {
        dValue /= 1073741824.0;
        pUnit = "GB";
    } else if (nBytes > (std::int64_t(1) << 20)) {
        dValue /= 1048576.0;
        pUnit = "MB";
    } else if (nBytes > 1024) {
        dValue /= 1024.0;
        pUnit = "KB";
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", dValue);
    // %.2f always prints a point, so stripping zeros stops there: "100.00" ends as "100", not "1".
    std::string s = buf;
    // "0.##": the decimals only as far as they are not zero.
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    for (char& c : s)
        if (c == '.') c = DecimalSeparator;
    return s + " " + pUnit;
}

std::string RandomAlphaNumeric(int nCount, std::mt19937& rng)
{
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Indices 0..61 cover the 62 characters, so the closing NUL is never picked; an nCount of 0 or
    // less gives empty text.
    std::uniform_int_distribution<int> pick(0, 61);
    std::string s;
    for (int k = 0; k < nCount; ++k)
        s += kChars[pick(rng)];
    return s;
}

std::string RandomAlphaNumeric(int nCount)
{
    return RandomAlphaNumeric(nCount, ProcessGenerator());
}

std::string UpdateDownloadTarget(std::string_view sAppDataFolder, std::string_view sRandom)
{
    std::string s(sAppDataFolder);
    if (!s.empty() && s.back() != '/') s += '/';
    s += "KELD/Folioforge/Folioforge-";
    s += sRandom;
#ifdef _WIN32
    s += ".exe";
#endif
    return s;
}

std::int64_t UpdateDownloadLimit(std::int32_t nOfferedSize)
{
    // With 1,000,000 offered the limit is 1,065,536 (the 64 KiB floor of the margin); with
    // 10,000,000 it is 10,100,000 (1 %). No size, or a negative one, allows the full 1 GiB.
    if (nOfferedSize <= 0) return kUpdateDownloadMaxBytes;
    const std::int64_t nOffered = nOfferedSize;
    const std::int64_t nMargin = std::max<std::int64_t>(64 * 1024, nOffered / 100);
    return std::min(kUpdateDownloadMaxBytes, nOffered + nMargin);
}

std::int64_t UpdateDownloadDeadlineMs(std::int32_t nOfferedSize)
{
    constexpr std::int64_t kFloorMs = 2 * 60 * 1000;
    constexpr std::int64_t kUnknownSizeMs = 60 * 60 * 1000;
    constexpr std::int64_t kSlowestBytesPerSecond = 16 * 1024;
    if (nOfferedSize <= 0) return kUnknownSizeMs;
    // Below 1,966,080 bytes the 2-minute floor wins; 100 MiB gives 104857600 * 1000 / 16384 =
    // 6,400,000 ms.
    return std::max(kFloorMs, std::int64_t(nOfferedSize) * 1000 / kSlowestBytesPerSecond);
}

int DownloadPercent(std::int64_t nPart, std::int64_t nTotal)
{
    if (nTotal <= 0 || nPart <= 0) return 0;
    // Clamped, so a body longer than announced shows 100 rather than more; 1 of 3 gives 33.
    if (nPart >= nTotal) return 100;
    return static_cast<int>(
        RoundHalfEven(static_cast<double>(nPart) / static_cast<double>(nTotal) * 100.0));
}

} // namespace ff
