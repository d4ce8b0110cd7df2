// Saving through a temporary file: the temporaries that killed saves leave beside a target are
// removed by the next save to it, and nothing else is.
#include <gtest/gtest.h>

#include "persistence/PersistTestUtil.h"
#include "support/Files.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/time.h>

namespace ff {
namespace {

namespace fs = std::filesystem;

using test::TTempDir;

void Write(const std::string& sFile, const std::string& sBytes)
{
    std::ofstream(sFile, std::ios::binary) << sBytes;
}

// Sets the last-write time without following a link: an hour ago, as a save killed before
// this test started left it.
void MakeOld(const std::string& sPath)
{
    struct timeval tv[2];
    ::gettimeofday(&tv[0], nullptr);
    tv[0].tv_sec -= 3600;
    tv[1] = tv[0];
    ASSERT_EQ(::lutimes(sPath.c_str(), tv), 0) << sPath;
}

TEST(WriteFileAtomically, RemovesOnlyStaleTemporariesOfItsOwnTarget)
{
    TTempDir dir;
    Write(dir.File("outside.txt"), "keep me");
    struct TCase
    {
        const char* Name;
        const char* Kind; // "file", "link" or "folder"
        bool Old;
        bool Removed;
    } cases[] = {
        {".hero.csd.tmp123", "file", true, true},
        {".hero.csd.tmp4000000000", "file", true, true},
        {".hero.csd.tmp456", "file", false, false}, // a save that may still be running
        {".hero.csd.tmpabc", "file", true, false},  // not a name we give
        {".hero.csd.tmp", "file", true, false},
        {".hero.csd.tmp12x", "file", true, false},
        {"hero.csd.tmp123", "file", true, false},
        {".other.csd.tmp123", "file", true, false}, // another target's
        {".hero.csd.tmp777", "link", true, false},  // never followed, never removed
        {".hero.csd.tmp888", "folder", true, false},
    };
    for (const TCase& c : cases) {
        const std::string sPath = dir.File(c.Name);
        if (std::string(c.Kind) == "link")
            fs::create_symlink(dir.File("outside.txt"), sPath);
        else if (std::string(c.Kind) == "folder")
            fs::create_directory(sPath);
        else
            Write(sPath, "partial save");
        if (c.Old) MakeOld(sPath);
    }

    std::string sError;
    ASSERT_TRUE(WriteFileAtomically(dir.File("hero.csd"), "new sheet", sError)) << sError;
    for (const TCase& c : cases)
        EXPECT_EQ(fs::exists(fs::symlink_status(dir.File(c.Name))), !c.Removed) << c.Name;
    std::ifstream in(dir.File("outside.txt"));
    std::string sOutside;
    std::getline(in, sOutside);
    EXPECT_EQ(sOutside, "keep me");

    // Only the target, the kept entries and the link's file are left: no temporary of this save.
    std::size_t nEntries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.Path()))
        ++nEntries;
    EXPECT_EQ(nEntries, 2u + 8u);
    EXPECT_EQ(RemoveStaleTemporaries(dir.File("hero.csd")), 0);
}

TEST(WriteFileAtomically, AFailedSaveStillClearsTheLeftovers)
{
    TTempDir dir;
    Write(dir.File(".hero.csd.tmp1"), "partial save");
    MakeOld(dir.File(".hero.csd.tmp1"));
    fs::create_directory(dir.File("hero.csd")); // the target cannot be replaced
    std::string sError;
    EXPECT_FALSE(WriteFileAtomically(dir.File("hero.csd"), "new sheet", sError));
    EXPECT_FALSE(sError.empty());
    EXPECT_FALSE(fs::exists(dir.File(".hero.csd.tmp1")));
    EXPECT_TRUE(fs::is_directory(dir.File("hero.csd")));
}

} // namespace
} // namespace ff
