#include "framework/OrlSaveFile.h"

#include "tests/framework/XmlTestSupport.h"
#include "tests/support/FileFaults.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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
        {"a write on a full disk",
         [&](OrlSaveFile& file)
         {
             dvtest::ScopedFileFault fault(dvtest::EFileCall::Write, ENOSPC);
             file.Write(strLarge.data(), strLarge.size());
             const bool bCommitted = file.Commit();
             EXPECT_TRUE(fault.Happened());
             return bCommitted;
         },
         "No space left on device"},
        {"a write of a large file on a full disk",
         [&](OrlSaveFile& file)
         {
             // Large enough to be written past the system's cache.
             const std::string strHuge(std::size_t(12) << 20, 'y');
             dvtest::ScopedFileFault fault(dvtest::EFileCall::Write, ENOSPC);
             file.Write(strHuge.data(), strHuge.size());
             const bool bCommitted = file.Commit();
             EXPECT_TRUE(fault.Happened());
             return bCommitted;
         },
         "No space left on device"},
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

TEST_F(SaveFileTest, AReadOnlyTargetIsRefusedAndStaysAsItWas)
{
    const std::string strPath = m_dir.WriteFile("doc.xml", m_strOld);
    for (const mode_t uiMode : {mode_t(0444), mode_t(0400), mode_t(0)})
    {
        SCOPED_TRACE(uiMode);
        ASSERT_EQ(chmod(strPath.c_str(), uiMode), 0);
        OrlSaveFile file(strPath);
        EXPECT_FALSE(file.Open(false));
        EXPECT_EQ(file.GetError(), "Cannot write \"" + strPath + "\": it is read-only");
        EXPECT_FALSE(file.Write("new", 3));
        EXPECT_FALSE(file.Commit());
        EXPECT_EQ(ModeOf(strPath), uiMode);
        ASSERT_EQ(chmod(strPath.c_str(), 0600), 0);
        EXPECT_EQ(dvtest::ReadFile(strPath), m_strOld);
        EXPECT_EQ(dvtest::ListFolder(m_dir.Path()), "doc.xml");
    }
}

TEST_F(SaveFileTest, AFinishedFileReplacesTheTargetOnlyAtCommit)
{
    const std::string strPath = m_dir.WriteFile("doc.xml", m_strOld);
    {
        OrlSaveFile file(strPath);
        ASSERT_TRUE(file.Open(false));
        ASSERT_TRUE(file.Write("new", 3));
        ASSERT_TRUE(file.Finish()) << file.GetError();
        EXPECT_TRUE(file.Finish()) << "finishing twice changes nothing";
        EXPECT_FALSE(file.Write("more", 4)) << "a finished file takes no more bytes";
        EXPECT_EQ(dvtest::ReadFile(strPath), m_strOld);
        ASSERT_TRUE(file.Commit()) << file.GetError();
        EXPECT_EQ(dvtest::ReadFile(strPath), "new");
        EXPECT_FALSE(file.Commit()) << "a committed file is not committed again";
    }
    EXPECT_EQ(dvtest::ListFolder(m_dir.Path()), "doc.xml");

    // Dropped after Finish: the finished temporary file goes, the target stays.
    {
        OrlSaveFile file(strPath);
        ASSERT_TRUE(file.Open(false));
        file.Write("newer", 5);
        ASSERT_TRUE(file.Finish());
    }
    EXPECT_EQ(dvtest::ReadFile(strPath), "new");
    EXPECT_EQ(dvtest::ListFolder(m_dir.Path()), "doc.xml");

    // A finish that fails leaves nothing to commit.
    {
        OrlSaveFile file(strPath);
        ASSERT_TRUE(file.Open(false));
        file.Write("x", 1);
        dvtest::ScopedFileFault fault(dvtest::EFileCall::Fsync, EIO);
        EXPECT_FALSE(file.Finish());
        EXPECT_FALSE(file.Commit());
    }
    EXPECT_EQ(dvtest::ReadFile(strPath), "new");
    EXPECT_EQ(dvtest::ListFolder(m_dir.Path()), "doc.xml");
}

TEST_F(SaveFileTest, TemporaryFilesLeftBehindGoAtTheNextSaveOfTheTarget)
{
    const std::string strPath = m_dir.WriteFile("doc.xml", m_strOld);
    // Left by saves that were killed; files of other names stay, whatever they look like.
    m_dir.WriteFile("doc.xml.a1b2c3d4.tmp", "half");
    m_dir.WriteFile("doc.xml.zzzzzzzz.tmp", "");
    m_dir.WriteFile("doc.xml.A1B2C3D4.tmp", "not ours");
    m_dir.WriteFile("doc.xml.a1b2c3d.tmp", "not ours");
    m_dir.WriteFile("other.xml.a1b2c3d4.tmp", "another target's");
    std::filesystem::create_directory(m_dir.File("doc.xml.folder00.tmp"));
    // A save of the same target under way keeps its file.
    OrlSaveFile live(strPath);
    ASSERT_TRUE(live.Open(false));
    live.Write("live", 4);
    ASSERT_TRUE(Save(strPath, "new", 1));
    EXPECT_EQ(dvtest::ReadFile(strPath), "new");
    const std::string strListing = dvtest::ListFolder(m_dir.Path());
    EXPECT_EQ(strListing.find("doc.xml.zzzzzzzz.tmp"), std::string::npos) << strListing;
    EXPECT_EQ(strListing.find("doc.xml.a1b2c3d4.tmp"), std::string::npos) << strListing;
    for (const char* pKept :
         {"doc.xml.A1B2C3D4.tmp", "doc.xml.a1b2c3d.tmp", "other.xml.a1b2c3d4.tmp", "doc.xml.folder00.tmp"})
        EXPECT_NE(strListing.find(pKept), std::string::npos) << pKept << " in " << strListing;
    ASSERT_TRUE(live.Commit()) << live.GetError();
    EXPECT_EQ(dvtest::ReadFile(strPath), "live");
}

// A large write after a small one lands at an offset inside a page: the file holds both exactly, and
// a later small write follows them.
TEST_F(SaveFileTest, LargeWritesAfterSmallOnesKeepEveryByteInPlace)
{
    const std::string strPath = m_dir.File("large.bin");
    std::string strLarge((std::size_t(9) << 20) + 4099, '\0');
    for (std::size_t i = 0; i < strLarge.size(); ++i)
        strLarge[i] = static_cast<char>(i * 7 + i / 251);
    {
        OrlSaveFile file(strPath);
        ASSERT_TRUE(file.Open(false)) << file.GetError();
        ASSERT_TRUE(file.Write("head", 4));
        ASSERT_TRUE(file.Write(strLarge.data(), strLarge.size()));
        ASSERT_TRUE(file.Write("tail", 4));
        // Over bytes already on their way to the disk (more than one write-back step was written).
        ASSERT_TRUE(file.WriteAt(0, "HEAD", 4));
        ASSERT_TRUE(file.Commit()) << file.GetError();
    }
    const std::string strFile = dvtest::ReadFile(strPath);
    ASSERT_EQ(strFile.size(), strLarge.size() + 8);
    EXPECT_EQ(strFile.substr(0, 4), "HEAD");
    EXPECT_EQ(strFile.substr(strFile.size() - 4), "tail");
    EXPECT_TRUE(strFile.compare(4, strLarge.size(), strLarge) == 0);
}

// A file past its first megabytes is written around the system's cache in whole blocks from a buffer
// of its own: whatever the pieces, the bytes written over earlier ones (through the cache, in the
// buffer, or across both) and the partial last block, the file holds every byte in place; a file system
// that refuses such a write (EINVAL) gets the rest through the cache.
TEST_F(SaveFileTest, ALargeFileHoldsEveryByteWhateverItsPiecesAndWritesOver)
{
    constexpr std::size_t nMiB = std::size_t(1) << 20;
    struct SCase
    {
        const char* m_pszWhat;
        std::size_t m_nSize;
        std::size_t m_nPiece;
        // Bytes written over, each at this position (a few bytes), after every piece is written.
        std::vector<unsigned long long> m_vOver;
        // The next write call from this many bytes on fails with EINVAL (0: none).
        std::size_t m_nRefusedAt;
    };
    const SCase aCases[] = {
        {"small pieces, a partial last block", 21 * nMiB + 4099, 3000, {}, 0},
        {"pieces past the small buffer", 19 * nMiB + 77, 70001, {0, 9 * nMiB + 5, 19 * nMiB + 70}, 0},
        {"pieces past the block buffer", 23 * nMiB + 1, 5 * nMiB + 3, {8 * nMiB - 2, 16 * nMiB + 4093}, 0},
        {"a whole number of blocks", 20 * nMiB, 4096 * 3, {20 * nMiB - 3}, 0},
        {"one piece", 17 * nMiB + 12345, 17 * nMiB + 12345, {4095, 17 * nMiB + 12340}, 0},
        {"refused past the cache", 22 * nMiB + 999, 65536 + 7, {12 * nMiB}, 10 * nMiB},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pszWhat);
        std::string strExpected(sCase.m_nSize, '\0');
        for (std::size_t i = 0; i < strExpected.size(); ++i)
            strExpected[i] = static_cast<char>(i * 31 + i / 4093);
        const std::string strPath = m_dir.File("blocks.bin");
        OrlSaveFile file(strPath);
        ASSERT_TRUE(file.Open(false)) << file.GetError();
        std::unique_ptr<dvtest::ScopedFileFault> pFault;
        for (std::size_t i = 0; i < sCase.m_nSize; i += sCase.m_nPiece)
        {
            if (sCase.m_nRefusedAt != 0 && !pFault && i >= sCase.m_nRefusedAt)
                pFault = std::make_unique<dvtest::ScopedFileFault>(dvtest::EFileCall::Write, EINVAL);
            ASSERT_TRUE(file.Write(strExpected.data() + i, std::min(sCase.m_nPiece, sCase.m_nSize - i)))
                << file.GetError();
        }
        for (const unsigned long long uiOver : sCase.m_vOver)
        {
            const std::size_t nOver = std::min<std::size_t>(5, sCase.m_nSize - uiOver);
            const std::string strOver(nOver, '\x5a');
            ASSERT_TRUE(file.WriteAt(uiOver, strOver.data(), nOver)) << uiOver << ": " << file.GetError();
            strExpected.replace(static_cast<std::size_t>(uiOver), nOver, strOver);
        }
        ASSERT_TRUE(file.Commit()) << file.GetError();
        if (pFault)
        {
            EXPECT_TRUE(pFault->Happened());
        }
        EXPECT_TRUE(dvtest::ReadFile(strPath) == strExpected);
    }
}

TEST_F(SaveFileTest, FilesCommittedTogetherAllStayOldWhenOneFails)
{
    const std::string strFirst = m_dir.WriteFile("first.xml", "old first");
    const std::string strNew = m_dir.File("new.xml");
    const std::string strLast = m_dir.WriteFile("last.xml", "old last");
    using Files = std::vector<OrlSaveFile*>;
    struct Case
    {
        const char* pWhat;
        // Commits the three files (the last one broken) together; false when the commit failed.
        std::function<bool(const Files&, std::string&)> fnCommit;
        const char* pReason;
    };
    const Case aCases[] = {
        // Fails while the files are finished, before any target changed.
        {"the last file's flush to the disk",
         [](const Files& vFiles, std::string& strError)
         {
             EXPECT_TRUE(vFiles[0]->Finish() && vFiles[1]->Finish());
             dvtest::ScopedFileFault fault(dvtest::EFileCall::Fsync, EIO);
             return OrlSaveFile::CommitTogether(vFiles, strError);
         },
         "Input/output error"},
        // Fails when the first two targets were replaced already: they get their old state back.
        {"the last file's rename",
         [&](const Files& vFiles, std::string& strError)
         {
             std::filesystem::remove(strLast);
             std::filesystem::create_directory(strLast);
             m_dir.WriteFile("last.xml/inside", "old last");
             return OrlSaveFile::CommitTogether(vFiles, strError);
         },
         "Is a directory"},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pWhat);
        OrlSaveFile first(strFirst);
        OrlSaveFile added(strNew);
        OrlSaveFile last(strLast);
        for (OrlSaveFile* pFile : {&first, &added, &last})
        {
            ASSERT_TRUE(pFile->Open(false));
            pFile->Write("new", 3);
        }
        std::string strError;
        EXPECT_FALSE(c.fnCommit({&first, &added, &last}, strError));
        EXPECT_THAT(strError, HasSubstr("Cannot write \"" + strLast + "\": "));
        EXPECT_THAT(strError, HasSubstr(c.pReason));
        EXPECT_EQ(dvtest::ReadFile(strFirst), "old first");
        EXPECT_FALSE(std::filesystem::exists(strNew)) << "a target that did not exist is gone again";
        EXPECT_EQ(dvtest::ListFolder(m_dir.Path()), "first.xml last.xml");
        if (std::filesystem::is_directory(strLast))
        {
            EXPECT_EQ(dvtest::ReadFile(strLast + "/inside"), "old last");
            std::filesystem::remove_all(strLast);
            m_dir.WriteFile("last.xml", "old last");
        }
        else
            EXPECT_EQ(dvtest::ReadFile(strLast), "old last");
    }

    // Without a fault every target takes its new file.
    OrlSaveFile first(strFirst);
    OrlSaveFile added(strNew);
    ASSERT_TRUE(first.Open(false) && first.Write("new first", 9));
    ASSERT_TRUE(added.Open(false) && added.Write("new added", 9));
    std::string strError;
    ASSERT_TRUE(OrlSaveFile::CommitTogether({&first, &added}, strError)) << strError;
    EXPECT_EQ(dvtest::ReadFile(strFirst), "new first");
    EXPECT_EQ(dvtest::ReadFile(strNew), "new added");
    EXPECT_EQ(dvtest::ListFolder(m_dir.Path()), "first.xml last.xml new.xml");
}

// A large replaced file is freed apart from the save: the replacement still leaves only the target, with
// the new bytes, and every descriptor the save took is given back; a failed commit still brings the large
// old files back whole.
TEST_F(SaveFileTest, ALargeReplacedFileGoesWithItsReplacementAndLeavesNothingOpen)
{
    const auto fnOpenFiles = []()
    {
        std::error_code error;
        std::size_t nFiles = 0;
        for (std::filesystem::directory_iterator it("/proc/self/fd", error);
             !error && it != std::filesystem::directory_iterator(); it.increment(error))
            ++nFiles;
        return nFiles;
    };
    const std::string strLarge(std::size_t(5) << 20, 'o');
    struct Case
    {
        const char* pWhat;
        const std::string& strOld;
        bool bTogether;
    };
    const std::string strSmall = m_strOld;
    const Case aCases[] = {
        {"a small file, alone", strSmall, false},
        {"a large file, alone", strLarge, false},
        {"a large file, together", strLarge, true},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pWhat);
        const std::string strPath = m_dir.WriteFile("doc.xml", c.strOld);
        const std::string strSide = m_dir.WriteFile("doc.mat", c.strOld);
        const std::size_t nOpenBefore = fnOpenFiles();
        OrlSaveFile file(strPath);
        OrlSaveFile side(strSide);
        ASSERT_TRUE(file.Open(false) && file.Write("new", 3));
        if (c.bTogether)
        {
            ASSERT_TRUE(side.Open(false) && side.Write("new side", 8));
            std::string strError;
            ASSERT_TRUE(OrlSaveFile::CommitTogether({&file, &side}, strError)) << strError;
            EXPECT_EQ(dvtest::ReadFile(strSide), "new side");
        }
        else
            ASSERT_TRUE(file.Commit()) << file.GetError();
        EXPECT_EQ(dvtest::ReadFile(strPath), "new");
        EXPECT_EQ(dvtest::ListFolder(m_dir.Path()), "doc.mat doc.xml");
#ifdef __linux__
        // The old files are let go on a thread of their own: given time, none of them stays open (fewer
        // than before when a file of an earlier test was let go meanwhile).
        for (int nWait = 0; nWait < 1000 && fnOpenFiles() > nOpenBefore; ++nWait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_LE(fnOpenFiles(), nOpenBefore);
#endif
    }

    // The last target cannot be replaced: both large old files come back whole.
    const std::string strFirst = m_dir.WriteFile("doc.xml", strLarge);
    const std::string strLast = m_dir.File("last");
    OrlSaveFile first(strFirst);
    OrlSaveFile last(strLast);
    ASSERT_TRUE(first.Open(false) && first.Write("new", 3));
    ASSERT_TRUE(last.Open(false) && last.Write("new", 3));
    std::filesystem::create_directory(strLast);
    std::string strError;
    EXPECT_FALSE(OrlSaveFile::CommitTogether({&first, &last}, strError));
    EXPECT_THAT(strError, HasSubstr("Is a directory"));
    EXPECT_TRUE(dvtest::ReadFile(strFirst) == strLarge);
    EXPECT_EQ(dvtest::ListFolder(m_dir.Path()), "doc.mat doc.xml last");
}

TEST_F(SaveFileTest, WritesOverEarlierBytesLandInPlaceWhetherWrittenOutOrBuffered)
{
    // 200,000 bytes: the first ones are in the file before the last write, the last ones still buffered.
    std::string strBody(200000, '\0');
    for (std::size_t i = 0; i < strBody.size(); ++i)
        strBody[i] = static_cast<char>(i * 13 + i / 509);
    struct SCase
    {
        unsigned long long m_uiPosition;
        std::size_t m_nSize;
    };
    const SCase aCases[] = {
        {0, 16},        // the head, written out long before
        {5, 1},         // one byte
        {199990, 10},   // the tail, still buffered
        {131000, 2000}, // across the end of what was written out
        {0, 200000},    // everything
        {200000, 0},    // nothing, at the end
    };
    for (const SCase& sCase : aCases)
    {
        const std::string strPath = m_dir.File("over.bin");
        std::string strExpected = strBody;
        const std::string strOver(sCase.m_nSize, '\x5a');
        strExpected.replace(static_cast<std::size_t>(sCase.m_uiPosition), sCase.m_nSize, strOver);
        OrlSaveFile file(strPath);
        ASSERT_TRUE(file.Open(false)) << file.GetError();
        for (std::size_t i = 0; i < strBody.size(); i += 3000)
            ASSERT_TRUE(file.Write(strBody.data() + i, std::min<std::size_t>(3000, strBody.size() - i)));
        ASSERT_TRUE(file.WriteAt(sCase.m_uiPosition, strOver.data(), strOver.size())) << sCase.m_uiPosition;
        ASSERT_TRUE(file.Write("end", 3));
        ASSERT_TRUE(file.Commit()) << file.GetError();
        EXPECT_TRUE(dvtest::ReadFile(strPath) == strExpected + "end") << sCase.m_uiPosition;
    }
}

TEST_F(SaveFileTest, AWriteOverBytesNotYetWrittenOrIntoATextFileFailsAndKeepsTheOldFile)
{
    struct SCase
    {
        bool m_bText;
        unsigned long long m_uiPosition;
        std::size_t m_nSize;
        const char* m_pszReason;
    };
    const SCase aCases[] = {
        {false, 8, 3, "past the end"},
        {false, 11, 1, "past the end"},
        {false, ~0ull, 2, "past the end"},
        {true, 0, 2, "text file"},
    };
    for (const SCase& sCase : aCases)
    {
        const std::string strPath = m_dir.WriteFile("kept.txt", m_strOld);
        OrlSaveFile file(strPath);
        ASSERT_TRUE(file.Open(sCase.m_bText)) << file.GetError();
        ASSERT_TRUE(file.Write("0123456789", 10));
        EXPECT_FALSE(file.WriteAt(sCase.m_uiPosition, "ab", sCase.m_nSize));
        EXPECT_THAT(file.GetError(), HasSubstr(sCase.m_pszReason));
        EXPECT_FALSE(file.Write("more", 4));
        EXPECT_FALSE(file.Commit());
        EXPECT_EQ(dvtest::ReadFile(strPath), m_strOld);
    }
}
