/*
 * Checks that the files opened through one CExportTransaction either all take their places at
 * Commit or leave the folder as it was. The fixture seeds a temporary folder with an old mesh and
 * an old materials file. The tests open targets in a transaction, write through the returned
 * OrlSaveFile pointers, then commit or let the transaction go out of scope. Afterwards they
 * compare file contents and the folder listing.
 */
#include "export/core/CExportTransaction.h"

#include "framework/OrlSaveFile.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
class ExportTransactionTest : public testing::Test
{
protected:
    ExportTransactionTest()
    {
        dvtest::SysApp().Clear();
        m_strMesh = m_cDir.WriteFile("tree.obj", "old mesh");
        m_strMaterials = m_cDir.WriteFile("tree.mtl", "old materials");
    }

    // The listing is compared as well as the contents: a working file left behind, or a new
    // tree.dvmat, would add a name even with both old files intact.
    void ExpectOldFilesOnly()
    {
        EXPECT_EQ(dvtest::ReadFile(m_strMesh), "old mesh");
        EXPECT_EQ(dvtest::ReadFile(m_strMaterials), "old materials");
        EXPECT_EQ(dvtest::FolderListing(m_cDir.Path()), "tree.mtl tree.obj");
    }

    dvtest::TempDir m_cDir;
    std::string m_strMesh;
    std::string m_strMaterials;
};
} // namespace

TEST_F(ExportTransactionTest, EveryFileTakesItsPlaceAtCommit)
{
    CExportTransaction cFiles;
    OrlSaveFile* pMaterials = cFiles.Open(m_strMaterials, true);
    OrlSaveFile* pMesh = cFiles.Open(m_strMesh, false);
    OrlSaveFile* pNew = cFiles.Open(m_cDir.File("tree.dvmat"), true);
    ASSERT_TRUE(pMaterials && pMesh && pNew);
    // The lengths are counted by hand and leave out the terminating zero: "new materials" has 13
    // characters.
    pMaterials->Write("new materials", 13);
    pMesh->Write("new mesh", 8);
    pNew->Write("new", 3);
    EXPECT_EQ(dvtest::ReadFile(m_strMesh), "old mesh");
    EXPECT_EQ(dvtest::ReadFile(m_strMaterials), "old materials");
    ASSERT_TRUE(cFiles.Commit());
    EXPECT_EQ(dvtest::ReadFile(m_strMesh), "new mesh");
    EXPECT_EQ(dvtest::ReadFile(m_strMaterials), "new materials");
    EXPECT_EQ(dvtest::ReadFile(m_cDir.File("tree.dvmat")), "new");
    EXPECT_EQ(dvtest::FolderListing(m_cDir.Path()), "tree.dvmat tree.mtl tree.obj");
    EXPECT_TRUE(cFiles.Commit()) << "nothing is left to commit";
}

TEST_F(ExportTransactionTest, AFileThatFailsKeepsEveryOlderFile)
{
    // 1,048,576 bytes, 256 times the 4096-byte limit of the first case.
    const std::string strLarge(1 << 20, 'x');
    struct SCase
    {
        const char* m_pWhat;
        // Writes the mesh into the transaction and commits it; false when the commit failed.
        std::function<bool(CExportTransaction&)> m_fnMesh;
    };
    const SCase aCases[] = {
        {"a mesh that does not fit on the disk",
         [&](CExportTransaction& cFiles)
         {
             // Stays in force through Commit, so a write that is held back until then still meets
             // the limit, and ends with the lambda, before the folder is checked.
             dvtest::ScopedFileSizeLimit cLimit(4096);
             OrlSaveFile* pMesh = cFiles.Open(m_strMesh, false);
             pMesh->Write(strLarge.data(), strLarge.size());
             return cFiles.Commit();
         }},
        // The materials are in place when the mesh's rename fails: they get their old file back.
        {"a mesh whose place is taken by a folder",
         [&](CExportTransaction& cFiles)
         {
             OrlSaveFile* pMesh = cFiles.Open(m_cDir.File("folder.obj"), false);
             pMesh->Write("new mesh", 8);
             // Created only after Open and Write, so that the obstacle is first met in Commit.
             std::filesystem::create_directory(m_cDir.File("folder.obj"));
             const bool bCommitted = cFiles.Commit();
             // Must go before the listing is compared, or "folder.obj" would appear in it; the
             // commit's result is already saved.
             std::filesystem::remove(m_cDir.File("folder.obj"));
             return bCommitted;
         }},
        {"a mesh that cannot be opened",
         [&](CExportTransaction& cFiles)
         {
             EXPECT_EQ(cFiles.Open(m_cDir.File("missing/tree.obj"), false), nullptr);
             return false;
         }},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pWhat);
        // Otherwise the error check below could be met by a message from the previous case.
        dvtest::SysApp().Clear();
        {
            // The inner block ends the transaction before the folder is checked, so whatever its
            // destructor does is included in the result.
            CExportTransaction cFiles;
            OrlSaveFile* pMaterials = cFiles.Open(m_strMaterials, true);
            ASSERT_NE(pMaterials, nullptr);
            pMaterials->Write("new materials", 13);
            EXPECT_FALSE(sCase.m_fnMesh(cFiles));
        }
        EXPECT_TRUE(dvtest::SysApp().Contains("<error>Cannot write \""));
        ExpectOldFilesOnly();
    }
}

TEST_F(ExportTransactionTest, ATransactionDroppedWithoutCommitLeavesNothing)
{
    {
        CExportTransaction cFiles;
        cFiles.Open(m_strMesh, false)->Write("new mesh", 8);
        cFiles.Open(m_cDir.File("tree.dvmat"), true)->Write("new", 3);
    }
    ExpectOldFilesOnly();
}
