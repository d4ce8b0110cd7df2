// Where the programs look for starter sheets, and which ones they offer.
#include "widgets/settings/StarterSheets.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ff {
namespace {

TEST(StarterSheets, FoldersOfTheBuildThePrefixAndTheDataFolders)
{
    // Saves both variables so they can be put back after the call, keeping the fake folders out of
    // later tests.
    const QByteArray oldHome = qgetenv("XDG_DATA_HOME"), oldDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_HOME", "/home/kim/.local/share");
    qputenv("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    // Even with a trailing slash, the base is the build folder's parent, "/opt/ff", giving
    // "/opt/ff/templates" first.
    const std::vector<std::string> folders = StarterSheetFolders("/opt/ff/bin/");
    qputenv("XDG_DATA_HOME", oldHome);
    qputenv("XDG_DATA_DIRS", oldDirs);
    EXPECT_EQ(folders, (std::vector<std::string>{"/opt/ff/templates",
                                                  "/opt/ff/share/folioforge/templates",
                                                  "/home/kim/.local/share/folioforge/templates",
                                                  "/usr/local/share/folioforge/templates",
                                                  "/usr/share/folioforge/templates"}));
}

// alpha.csd in a and Alpha.csd in b share a title apart from case, so only the one from the
// earlier folder is kept.
TEST(StarterSheets, SortedByTitleAndTheFirstFolderWins)
{
    QTemporaryDir tmp;
    const QString a = tmp.path() + "/a", b = tmp.path() + "/b";
    ASSERT_TRUE(QDir().mkpath(a) && QDir().mkpath(b));
    for (const QString& f : {a + "/Zeta.csd", a + "/alpha.csd", b + "/Alpha.csd", b + "/Mid.csd",
                             b + "/notes.txt"}) {
        QFile file(f);
        // Opening for writing creates an empty file, which is all the search needs.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The missing "none" folder between the two is passed over without an error.
    const auto sheets =
        FindStarterSheets({a.toStdString(), tmp.path().toStdString() + "/none", b.toStdString()});
    // The three are Zeta, alpha (from a) and Mid; b's Alpha and the non-.csd notes.txt are
    // dropped.
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(sheets[0].Title, "alpha");
    EXPECT_EQ(sheets[0].Path, (a + "/alpha.csd").toStdString());
    // The order ignores case, so Mid comes after alpha and before Zeta.
    EXPECT_EQ(sheets[1].Title, "Mid");
    EXPECT_EQ(sheets[2].Title, "Zeta");
}

} // namespace
} // namespace ff
