// The update checker's rules that need no network: the request address, the build comparison,
// the start-up schedule, the size text, the download target and the download limits.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace ff {

// This program's identity towards the update service.
inline constexpr const char* kUpdateProduct = "FG";
inline constexpr const char* kUpdateMajorVersion = "2";
inline constexpr const char* kUpdateBuild = "201b";
inline constexpr const char* kUpdateDefaultChannel = "release";

// What the service offers; members missing from the answer stay empty or 0.
struct TUpdateOffer
{
    std::string Product;
    std::string Version;
    std::string PublicVersion;
    std::string Date;
    std::string Comment;
    std::string Notes;
    std::string File;
    std::int32_t Size = 0;
    std::string Signature; // Ed25519 over the installer's bytes, base64; empty when unsigned
};

// The offered build is newer only when it is greater than ours as plain text, code unit by
// code unit, a prefix being smaller: with "201b", "201c" and "202" are newer, "201", "201b"
// and "1000" are not.
bool IsNewerBuild(std::string_view sOffered, std::string_view sBuild);

// The service's base address: the environment variable FOLIOFORGE_UPDATE_URL when set, else
// the settings value when not empty, else the address the program was built with. Trailing
// slashes are dropped.
std::string ResolveUpdateBaseUrl(std::string_view sSettingsValue);
std::string BuiltInUpdateBaseUrl();

// Base + "/update-check/" + product + "/" + major + "/" + channel + ".json"; the channel is
// percent-encoded so that a hand-edited setting cannot leave its path segment.
std::string UpdateCheckUrl(std::string_view sBaseUrl, std::string_view sProduct,
                           std::string_view sMajorVersion, std::string_view sChannel);

// Date-time numbers: days since 30 December 1899, the fraction being the time of day.
double DateTimeNow(); // local time
double EncodeDateTime(int nYear, int nMonth, int nDay, int nHour = 0, int nMinute = 0,
                      double dSecond = 0);

// The start-up check runs when automatic checks are on and more than 14 days have passed since
// the last one. A last check in the future (a clock that was wrong) or an unreadable number
// does not hold checks back.
bool UpdateCheckDue(bool bAutomaticChecks, double dLastCheck, double dNow);

// Byte count as display text: "GB", "MB", "KB" above 2^30, 2^20 and 1024, else "B"; at most
// two decimals without trailing zeros, with the user's decimal separator.
std::string FormatByteSize(std::int64_t nBytes);

// nCount characters drawn from a-z, A-Z, 0-9.
std::string RandomAlphaNumeric(int nCount, std::mt19937& rng);
std::string RandomAlphaNumeric(int nCount); // from the process's own seeded generator

// Where the installer is stored: <application data>/KELD/Folioforge/Folioforge-<random>
// (".exe" on Windows only). sAppDataFolder ends with a separator or is empty.
std::string UpdateDownloadTarget(std::string_view sAppDataFolder, std::string_view sRandom);

// Largest answer of the check that is read.
inline constexpr std::int64_t kUpdateCheckMaxBytes = 1 << 20;
// Largest installer: the offered size plus a small margin when a size is offered, never
// more than 1 GiB.
inline constexpr std::int64_t kUpdateDownloadMaxBytes = std::int64_t(1) << 30;
std::int64_t UpdateDownloadLimit(std::int32_t nOfferedSize);

// How long a whole request may take, however steadily its bytes trickle in: a check 30
// seconds; a download 2 minutes, or longer for a large installer (the offered size at 16 KiB
// a second), or an hour when no size is offered.
inline constexpr int kUpdateCheckDeadlineMs = 30 * 1000;
std::int64_t UpdateDownloadDeadlineMs(std::int32_t nOfferedSize);

// Progress in percent, rounded; 0 while the total is unknown.
int DownloadPercent(std::int64_t nPart, std::int64_t nTotal);

} // namespace ff
