#include "framework/OrlSaveFile.h"

#include "tests/framework/FileFaults.h"
#include "tests/framework/XmlTestSupport.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

using testing::HasSubstr;

namespace
{
mode_t ModeOf(const std::string& strPath)
{
    struct stat status = {};
    EXPECT_EQ(stat(strPath.c_str(), &status), 0) << strPath;
    return status.st_mode & 07777;
}
} // namespace

class SaveFileTest : public testing::Test
{
protected:
    // Saves the text to the path in pieces of the given size; false when anything failed.
    static bool Save(const std::string& strPath, const std::string& strText, size_t nPiece)
    {
        OrlSaveFile file(strPath);
        if (!file.Open(false))
            return false;
        for (size_t i = 0; i < strText.size(); i += nPiece)
            file.Write(strText.data() + i, std::min(nPiece, strText.size() - i));
        return file.Commit();
    }

    dvtest::TempDir m_dir;
    const std::string m_strOld = "<Old>precious</Old>";
};

TEST_F(SaveFileTest, WritesEveryPieceAndReplacesTheTarget)
{
    std::string strText;
    for (int i = 0; i < 40000; ++i)
        strText += std::to_string(i) + (i % 7 ? " " : "\n");
    ASSERT_GT(strText.size(), 3u * 0x10000u) << "more than one buffer";
    const std::string strPath = m_dir.WriteFile("doc.xml", m_strOld);
    // Small pieces gather in the buffer; a piece larger than the buffer goes out directly.
    for (size_t nPiece : {size_t(1), size_t(1000), size_t(0x10000), strText.size()})
    {
        ASSERT_TRUE(Save(strPath, strText, nPiece)) << nPiece;
        EXPECT_EQ(dvtest::ReadFile(strPath), strText) << nPiece;
        EXPECT_EQ(dvtest::ListFolder(m_dir.Path()), "doc.xml") << nPiece;
    }
    ASSERT_TRUE(Save(m_dir.File("new.xml"), "", 1)) << "an empty file";
    EXPECT_EQ(dvtest::ReadFile(m_dir.File("new.xml")), "");
}

TEST_F(SaveFileTest, ReplacedFileKeepsItsPermissionsAndNewFilesGetTheDefault)
{
    const std::string strPath = m_dir.WriteFile("doc.xml", m_strOld);
    ASSERT_EQ(chmod(strPath.c_str(), 0640), 0);
    ASSERT_TRUE(Save(strPath, "new", 1));
    EXPECT_EQ(ModeOf(strPath), 0640u);

    // A file made the ordinary way shows the process's default permissions.
    const std::string strReference = m_dir.WriteFile("reference", "");
    ASSERT_TRUE(Save(m_dir.File("fresh.xml"), "new", 1));
    EXPECT_EQ(ModeOf(m_dir.File("fresh.xml")), ModeOf(strReference));
}

TEST_F(SaveFileTest, EveryFailureKeepsTheOldFileRemovesTheTemporaryOneAndSaysWhy)
{
    const std::string strPath = m_dir.File("doc.xml");
    struct Case
    {
        const char* pWhat;
        // Runs the save's Commit (or the whole save) under the fault; false when it failed.
        std::function<bool(OrlSaveFile&)> commit;
        const char* pReason;
    };
    const std::string strLarge(200000, 'x');
    const Case aCases[] = {
        {"a write",
         [&](OrlSaveFile& file)
         {
             dvtest::ScopedFileSizeLimit limit(1000);
             file.Write(strLarge.data(), strLarge.size());
             return file.Commit();
         },
         "File too large"},
        {"the last write",
         [&](OrlSaveFile& file)
         {
             file.Write(strLarge.data(), 5000);
             dvtest::ScopedFileSizeLimit limit(1000);
             return file.Commit();
         },
         "File too large"},
        {"the flush to the disk",
         [&](OrlSaveFile& file)
         {
             file.Write(strLarge.data(), 50);
             dvtest::ScopedFileFault fault(dvtest::EFileCall::Fsync, EIO);
             const bool bCommitted = file.Commit();
             EXPECT_TRUE(fault.Happened());
             return bCommitted;
         },
         "Input/output error"},
        {"the close",
         [&](OrlSaveFile& file)
         {
             file.Write(strLarge.data(), 50);
             dvtest::ScopedFileFault fault(dvtest::EFileCall::Close, ENOSPC);
             const bool bCommitted = file.Commit();
             EXPECT_TRUE(fault.Happened());
             return bCommitted;
         },
         "No space left on device"},
        {"the rename",
         [&](OrlSaveFile& file)
         {
             file.Write(strLarge.data(), 50);
             // Something put a folder with content in the target's place after the file was opened.
             std::filesystem::remove(strPath);
             std::filesystem::create_directory(strPath);
             m_dir.WriteFile("doc.xml/inside", m_strOld);
             return file.Commit();
         },
         "Is a directory"},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pWhat);
        std::filesystem::remove_all(strPath);
        m_dir.WriteFile("doc.xml", m_strOld);
        {
            OrlSaveFile file(strPath);
            ASSERT_TRUE(file.Open(false)) << file.GetError();
            EXPECT_FALSE(c.commit(file));
            EXPECT_THAT(file.GetError(), HasSubstr("Cannot write \"" + strPath + "\": "));
            EXPECT_THAT(file.GetError(), HasSubstr(c.pReason));
            // The temporary file is gone at once, not only when the object goes.
            EXPECT_EQ(dvtest::ListFolder(m_dir.Path()), "doc.xml");
            EXPECT_FALSE(file.Commit()) << "a failed save stays failed";
        }
        if (std::filesystem::is_directory(strPath))
            EXPECT_EQ(dvtest::ReadFile(strPath + "/inside"), m_strOld);
        else
            EXPECT_EQ(dvtest::ReadFile(strPath), m_strOld);
    }
}

TEST_F(SaveFileTest, AnAbandonedSaveLeavesNothingBehind)
{
    const std::string strPath = m_dir.WriteFile("doc.xml", m_strOld);
    {
        OrlSaveFile file(strPath);
        ASSERT_TRUE(file.Open(true));
        file.Write("new", 3);
        EXPECT_EQ(dvtest::ReadFile(strPath), m_strOld);
    }
    EXPECT_EQ(dvtest::ReadFile(strPath), m_strOld);
    EXPECT_EQ(dvtest::ListFolder(m_dir.Path()), "doc.xml");

    OrlSaveFile unopened(strPath);
    EXPECT_FALSE(unopened.Commit());
    EXPECT_EQ(dvtest::ReadFile(strPath), m_strOld);
}

TEST_F(SaveFileTest, OnlyRegularFilesAreReplaced)
{
    const std::string strPipe = m_dir.File("pipe");
    ASSERT_EQ(mkfifo(strPipe.c_str(), 0600), 0);
    const std::string strFolder = m_dir.File("folder");
    std::filesystem::create_directory(strFolder);
    const std::pair<std::string, const char*> aCases[] = {
        {strPipe, "not a regular file"},
        {strFolder, "Is a directory"},
        {m_dir.File("missing/doc.xml"), "No such file or directory"},
    };
    for (const auto& [strPath, pReason] : aCases)
    {
        OrlSaveFile file(strPath);
        EXPECT_FALSE(file.Open(false)) << strPath;
        EXPECT_EQ(file.GetError().find("Cannot write \"" + strPath + "\": "), 0u) << file.GetError();
        EXPECT_THAT(file.GetError(), HasSubstr(pReason));
        EXPECT_FALSE(file.Write("x", 1));
        EXPECT_FALSE(file.Commit());
    }
    EXPECT_EQ(dvtest::ListFolder(m_dir.Path()), "folder pipe");
    EXPECT_TRUE(std::filesystem::is_fifo(strPipe));
}

TEST_F(SaveFileTest, ASymbolicLinkStaysAndItsFileIsReplaced)
{
    std::filesystem::create_directory(m_dir.File("real"));
    const std::string strReal = m_dir.WriteFile("real/doc.xml", m_strOld);
    const std::string strLink = m_dir.File("link.xml");
    std::filesystem::create_symlink(strReal, strLink);
    ASSERT_TRUE(Save(strLink, "new", 1));
    EXPECT_TRUE(std::filesystem::is_symlink(strLink));
    EXPECT_EQ(dvtest::ReadFile(strReal), "new");
    EXPECT_EQ(dvtest::ListFolder(m_dir.File("real")), "doc.xml");
    EXPECT_EQ(dvtest::ListFolder(m_dir.Path()), "link.xml real");
}
