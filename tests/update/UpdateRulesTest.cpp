/*
 * These tests cover the update rules as plain functions, with no window or service. They check how
 * an offered build is compared with the designer's own build, when a start-up check is due and how
 * dates become day numbers. They also cover how sizes are written as text, how random download
 * names are drawn, how the service and download addresses are formed, and which base address wins.
 * The last test covers the size, percent and time limits that guard a download.
 */
#include "support/Numbers.h"
#include "update/UpdateRules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace ff {
namespace {

// The comparison is by text, with kUpdateBuild as the own build. "3" is newer because '3' sorts
// after '2', and "1000" is older because '1' sorts before '2'. "201B" is older because 'B' sorts
// before 'b'. A longer string with the same start, such as "201ba", is newer, while "201", "2" and
// "" are not.
TEST(UpdateRules, BuildComparisonIsPlainTextAgainst201b)
{
    struct Case
    {
        const char* Offered;
        bool Newer;
    } cases[] = {{"201c", true}, {"202", true},   {"201ba", true}, {"3", true},
                 {"201b", false}, {"201", false}, {"1000", false}, {"201B", false},
                 {"", false},    {"2", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsNewerBuild(c.Offered, kUpdateBuild), c.Newer) << c.Offered;
}

// A check is due only when strictly more than fourteen days have passed. A last check that lies in
// the future, or is NaN, also counts as due, so a wrong stored value cannot block checks.
TEST(UpdateRules, ScheduleNeedsMoreThanFourteenDays)
{
    const double dNow = EncodeDateTime(2026, 12, 12, 19, 30);
    const double dMinute = 1.0 / (24 * 60);
    EXPECT_FALSE(UpdateCheckDue(true, dNow - 14.0, dNow));
    EXPECT_TRUE(UpdateCheckDue(true, dNow - 14.0 - dMinute, dNow));
    EXPECT_FALSE(UpdateCheckDue(true, dNow - 1.0, dNow));
    EXPECT_TRUE(UpdateCheckDue(true, 0.0, dNow)); // never checked
    // Switched off: never at start-up, however old the last check.
    EXPECT_FALSE(UpdateCheckDue(false, 0.0, dNow));
    EXPECT_FALSE(UpdateCheckDue(false, dNow - 100.0, dNow));
    // A clock that once ran ahead must not silence checks for years.
    EXPECT_TRUE(UpdateCheckDue(true, dNow + 3000.0, dNow));
    EXPECT_TRUE(UpdateCheckDue(true, std::nan(""), dNow));
}

TEST(UpdateRules, DateTimeNumbersCountDaysFrom30December1899)
{
    EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 30), 0.0);
    EXPECT_DOUBLE_EQ(EncodeDateTime(1900, 1, 1), 2.0);
    EXPECT_DOUBLE_EQ(EncodeDateTime(2000, 1, 1, 12), 36526.5);
    // One day before day zero, at 06:00, gives -1 + 0.25 = -0.75. The time of day is added to the
    // negative day count, not used as its size.
    EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 29, 6), -0.75);
    // The bounds only show that DateTimeNow returns a day number of the current era.
    const double dNow = DateTimeNow();
    EXPECT_GT(dNow, EncodeDateTime(2020, 1, 1));
    EXPECT_LT(dNow, EncodeDateTime(2200, 1, 1));
}

TEST(UpdateRules, FormatByteSizeUsesZeroHashHashPattern)
{
    struct Case
    {
        std::int64_t Bytes;
        const char* Text;
    } cases[] = {{0, "0 B"},
                 {1, "1 B"},
                 {1024, "1024 B"},
                 {1025, "1 KB"},
                 {1536, "1.5 KB"},
                 {1500000, "1.43 MB"},
                 {1048576, "1024 KB"},
                 {1048577, "1 MB"},
                 {(std::int64_t(1) << 30) + 1, "1 GB"},
                 {std::int64_t(5) << 30, "5 GB"},
                 {2147483647, "2 GB"},
                 {123456789, "117.74 MB"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatByteSize(c.Bytes), c.Text) << c.Bytes;

    // DecimalSeparator is global, so it is saved and put back for the tests that follow.
    const char cSaved = DecimalSeparator;
    DecimalSeparator = ',';
    EXPECT_EQ(FormatByteSize(1500000), "1,43 MB");
    DecimalSeparator = cSaved;
}

TEST(UpdateRules, RandomAlphaNumericDrawsFromSixtyTwoCharacters)
{
    // The fixed seed makes the 200 draws of 5 characters each, 1000 in all, the same on every run.
    std::mt19937 rng(42);
    std::set<char> seen;
    for (int k = 0; k < 200; ++k) {
        const std::string s = RandomAlphaNumeric(5, rng);
        ASSERT_EQ(s.size(), 5u);
        for (char c : s) {
            ASSERT_TRUE((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
                << s;
            seen.insert(c);
        }
    }
    EXPECT_EQ(seen.size(), 62u); // 1000 draws reach every character
    EXPECT_EQ(RandomAlphaNumeric(0, rng), "");
    // The overload without a generator draws from its own source, so two 12-character results are
    // expected to differ.
    EXPECT_NE(RandomAlphaNumeric(12), RandomAlphaNumeric(12));
}

TEST(UpdateRules, RequestAddressAndDownloadTarget)
{
    // The base may end with or without '/'; the path is update-check, product, major version and
    // channel, followed by ".json".
    EXPECT_EQ(UpdateCheckUrl("http://127.0.0.1:8000", kUpdateProduct, kUpdateMajorVersion,
                             kUpdateDefaultChannel),
              "http://127.0.0.1:8000/update-check/FG/2/release.json");
    EXPECT_EQ(UpdateCheckUrl("https://h.example/base/", "FG", "2", "beta"),
              "https://h.example/base/update-check/FG/2/beta.json");
    // A hand-edited channel stays inside its path segment.
    EXPECT_EQ(UpdateCheckUrl("https://h", "FG", "2", "../x?y#z"),
              "https://h/update-check/FG/2/..%2Fx%3Fy%23z.json");

    EXPECT_EQ(UpdateDownloadTarget("/home/kim/.local/share/", "aB3xZ"),
              "/home/kim/.local/share/KELD/Folioforge/Folioforge-aB3xZ");
    // A folder given without a trailing '/' gets one before the download folder name is added.
    EXPECT_EQ(UpdateDownloadTarget("/data", "q"), "/data/KELD/Folioforge/Folioforge-q");
}

TEST(UpdateRules, BaseAddressFromEnvironmentSettingOrBuild)
{
    // The variable is saved so it can be restored or removed again at the end, leaving other tests
    // unaffected.
    const char* pOld = std::getenv("FOLIOFORGE_UPDATE_URL");
    const std::string sOld = pOld ? pOld : "";
    unsetenv("FOLIOFORGE_UPDATE_URL");
    EXPECT_EQ(ResolveUpdateBaseUrl(""), BuiltInUpdateBaseUrl());
    EXPECT_EQ(BuiltInUpdateBaseUrl().rfind("http", 0), 0u);
    // Spaces around the setting and a trailing '/' are removed.
    EXPECT_EQ(ResolveUpdateBaseUrl(" https://mine.example/ "), "https://mine.example");
    setenv("FOLIOFORGE_UPDATE_URL", "http://127.0.0.1:9/", 1);
    // A set variable takes precedence over the setting.
    EXPECT_EQ(ResolveUpdateBaseUrl("https://mine.example"), "http://127.0.0.1:9");
    if (pOld)
        setenv("FOLIOFORGE_UPDATE_URL", sOld.c_str(), 1);
    else
        unsetenv("FOLIOFORGE_UPDATE_URL");
}

TEST(UpdateRules, DownloadLimitsAndPercent)
{
    // The cases fit an allowance of the offered size plus the larger of 64 KiB and one percent.
    // Sizes of zero or less, and results above the cap, become kUpdateDownloadMaxBytes. For
    // example, 100000000 plus one percent is 101000000.
    EXPECT_EQ(UpdateDownloadLimit(0), kUpdateDownloadMaxBytes);
    EXPECT_EQ(UpdateDownloadLimit(-5), kUpdateDownloadMaxBytes);
    EXPECT_EQ(UpdateDownloadLimit(1000), 1000 + 64 * 1024);
    EXPECT_EQ(UpdateDownloadLimit(100000000), 101000000);
    EXPECT_EQ(UpdateDownloadLimit(2147483647), kUpdateDownloadMaxBytes);

    // An unknown total gives 0. The result is rounded half to even, and a count above the total is
    // capped at 100.
    EXPECT_EQ(DownloadPercent(0, 0), 0);
    EXPECT_EQ(DownloadPercent(50, 0), 0);
    EXPECT_EQ(DownloadPercent(1, 200), 0);   // 0.5 rounds to even
    EXPECT_EQ(DownloadPercent(3, 200), 2);   // 1.5 rounds to even
    EXPECT_EQ(DownloadPercent(1, 3), 33);
    EXPECT_EQ(DownloadPercent(2, 3), 67);
    EXPECT_EQ(DownloadPercent(10, 10), 100);
    EXPECT_EQ(DownloadPercent(11, 10), 100);

    // Deadlines: a floor of two minutes, the offered size at 16 KiB a second above it, an hour
    // when no size is offered.
    EXPECT_EQ(kUpdateCheckDeadlineMs, 30000);
    EXPECT_EQ(UpdateDownloadDeadlineMs(1000), 120000);
    EXPECT_EQ(UpdateDownloadDeadlineMs(16 * 1024 * 120), 120000);
    // 100 MiB at 16 KiB a second is 6400 s, or 6400000 ms. For 2147483647 bytes, the result of
    // 131071999.94 ms is cut down to 131071999.
    EXPECT_EQ(UpdateDownloadDeadlineMs(100 * 1024 * 1024), 6400000);
    EXPECT_EQ(UpdateDownloadDeadlineMs(2147483647), 131071999);
    EXPECT_EQ(UpdateDownloadDeadlineMs(0), 3600000);
}

} // namespace
} // namespace ff
