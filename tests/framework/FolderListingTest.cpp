/*
 * Builds small trees in temporary directories, lists them with OrlListFolder and checks which
 * entries come back and in what order. Paths turns the returned entries into plain strings, so one
 * vector comparison covers the path, the kind and the position of each entry. The tests cover the
 * order and the walk into folders, the entries that are left out, and paths that name no folder.
 */
#include "framework/OrlFolderListing.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A folder gets a closing slash, so a folder listed as a file, or the reverse, makes the
// comparison fail.
std::vector<std::string> Paths(const std::vector<SOrlFolderEntry>& vEntries)
{
    std::vector<std::string> vPaths;
    for (const SOrlFolderEntry& sEntry : vEntries)
        vPaths.push_back(sEntry.m_strPath + (sEntry.m_bFolder ? "/" : ""));
    return vPaths;
}
} // namespace

// Files written in an order unlike the listing's: the listing ignores letter case, so more leading
// underscores come first and "Other" sorts among the lower-case names; each folder's entries follow it.
TEST(FolderListing, SortsWithoutRegardToCaseAndWalksFoldersDepthFirst)
{
    dvtest::TempDir cDir;
    for (const char* szName : {"Other/Depth.fx", "___AO.fx", "README.md", "_Material/____Color.fx",
                               "_Material/___Normal.fx", "_____Standard.fx", "b.fx", "B.fx"})
    {
        std::filesystem::create_directories(std::filesystem::path(cDir.File(szName)).parent_path());
        cDir.WriteFile(szName, "x");
    }
    // The underscore (0x5F) lies above the capitals and below the lower-case letters, so this
    // order holds only when letters compare as lower case. B.fx and b.fx are then equal, and the
    // capital goes first.
    const std::vector<std::string> vExpected = {
        "_____Standard.fx",       "___AO.fx", "_Material/", "_Material/____Color.fx",
        "_Material/___Normal.fx", "B.fx",     "b.fx",       "Other/",
        "Other/Depth.fx",         "README.md"};
    EXPECT_EQ(Paths(OrlListFolder(cDir.Path(), true)), vExpected);
    EXPECT_EQ(Paths(OrlListFolder(cDir.Path() + "/", false)),
              (std::vector<std::string>{"_____Standard.fx", "___AO.fx", "_Material/", "B.fx", "b.fx",
                                        "Other/", "README.md"}));
}

TEST(FolderListing, LeavesOutLinksHiddenAndUnreadableEntries)
{
    dvtest::TempDir cDir;
    cDir.WriteFile("a.png", "x");
    cDir.WriteFile(".hidden.png", "x");
    const std::string strLocked = cDir.WriteFile("locked.png", "x");
    ASSERT_EQ(symlink(cDir.File("a.png").c_str(), cDir.File("link.png").c_str()), 0);
    ASSERT_EQ(chmod(strLocked.c_str(), 0), 0);
    // Root can read the file in spite of mode 0, so the expected list follows what access reports,
    // not the mode.
    const bool bRoot = access(strLocked.c_str(), R_OK) == 0;
    const std::vector<std::string> vPaths = Paths(OrlListFolder(cDir.Path(), false));
    EXPECT_EQ(vPaths, bRoot ? (std::vector<std::string>{"a.png", "locked.png"})
                            : (std::vector<std::string>{"a.png"}));
    chmod(strLocked.c_str(), 0600);
}

TEST(FolderListing, AMissingFolderListsNothing)
{
    dvtest::TempDir cDir;
    EXPECT_TRUE(OrlListFolder(cDir.File("missing"), true).empty());
    EXPECT_TRUE(OrlListFolder(cDir.WriteFile("file", "x"), true).empty());
    EXPECT_TRUE(OrlListFolder("", false).empty());
}
