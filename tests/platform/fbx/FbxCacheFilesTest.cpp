/*
 * Writes point caches through FbxCache, both as a single PC2 file and as an XML description with
 * mcc or mcx data files, then reads the bytes back with separate readers and compares them.
 * FbxCache asks a CFbxFileOpener for each output: CSaveFileOpener stores real files that appear
 * after Commit, and CMemoryOpener keeps bytes in memory and can fail a chosen file. The calls run
 * in a fixed order: open, add channels, write the frames in sequence, close, read the error,
 * destroy. Later tests break that order or pass bad counts, rates and names, and expect a refusal
 * with a telling message.
 */
#include "platform/fbx/FbxCacheFiles.h"
#include "platform/fbx/Fbx.h"
#include "platform/fbx/FbxOutput.h"

#include "framework/OrlSaveFile.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"
#include "tests/support/readers/PointCacheReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>

using namespace fbxsdk;

namespace
{
// The program's save files: every file is put in place together at the end, as an export does.
class CSaveFileOpener : public CFbxFileOpener
{
public:
    // Adapts one OrlSaveFile to the interface the cache writer uses. It only borrows the file, so
    // the OrlSaveFile must outlive it.
    class COutput : public CFbxOutput
    {
    public:
        explicit COutput(OrlSaveFile& cFile) : m_cFile(cFile) {}
        bool Write(const void* pData, std::size_t nSize) override
        {
            return m_cFile.Write(static_cast<const char*>(pData), nSize);
        }
        std::string GetError() const override { return m_cFile.GetError(); }

    private:
        OrlSaveFile& m_cFile;
    };

    // The opener keeps ownership of both the file and its output; the caller gets a plain pointer
    // that is valid as long as the opener lives. On failure it returns null and passes on the save
    // file's own error text.
    CFbxOutput* OpenOutput(const std::string& strPath, std::string& strError) override
    {
        // Each file sits behind a unique_ptr, so its address stays the same when the vector grows
        // and the references held by earlier COutputs remain valid.
        m_vFiles.push_back(std::make_unique<OrlSaveFile>(strPath));
        if (!m_vFiles.back()->Open(false))
        {
            strError = m_vFiles.back()->GetError();
            return nullptr;
        }
        m_vOutputs.push_back(std::make_unique<COutput>(*m_vFiles.back()));
        return m_vOutputs.back().get();
    }

    // Hands all the opened files to one CommitTogether call, so a cache's description and data
    // files are stored as a set. Call it after the cache has closed, and before reading anything
    // back from disk.
    bool Commit(std::string& strError)
    {
        std::vector<OrlSaveFile*> vFiles;
        for (const auto& pFile : m_vFiles)
            vFiles.push_back(pFile.get());
        return OrlSaveFile::CommitTogether(vFiles, strError);
    }

    // Counts the files that were asked for, including one whose Open failed, since the file is
    // added to the list before it is opened.
    std::size_t Opened() const { return m_vFiles.size(); }

private:
    std::vector<std::unique_ptr<OrlSaveFile>> m_vFiles;
    // Declared after m_vFiles so that it is destroyed first: the outputs hold references into
    // those files.
    std::vector<std::unique_ptr<COutput>> m_vOutputs;
};

// Files kept in memory by name; a named file fails its writes after its first bytes, as a full disk.
class CMemoryOpener : public CFbxFileOpener
{
public:
    // Opening the same path again replaces the earlier output, so a pointer or byte reference
    // taken from the first one is no longer valid. Tests that reuse one opener for several caches
    // rely on the fresh start.
    CFbxOutput* OpenOutput(const std::string& strPath, std::string& /*strError*/) override
    {
        std::unique_ptr<CFbxMemoryOutput>& pOutput = m_mapFiles[strPath];
        pOutput = std::make_unique<CFbxMemoryOutput>();
        if (strPath == m_strFailing)
            pOutput->SetFailure("Cannot write \"" + strPath + "\": No space left on device");
        return pOutput.get();
    }

    // Keyed by the full path given to OpenOutput. An empty map therefore proves that the writer
    // never asked for a file.
    std::map<std::string, std::unique_ptr<CFbxMemoryOutput>> m_mapFiles;
    // Full path of the file that is to fail. It must be set before that file is opened, because
    // the comparison is made in OpenOutput.
    std::string m_strFailing;
};

// Frame f of point p: a value that differs by point, coordinate and frame.
float Value(int iChannel, std::uint32_t uiFrame, std::uint32_t uiPoint, int c)
{
    return static_cast<float>(iChannel * 1000 + uiFrame) + 0.25f * static_cast<float>(uiPoint) +
           0.0625f * static_cast<float>(c);
}

// Lays the points out as x, y, z triples in point order, the layout passed to FbxCache::Write.
// Seven points give 21 floats; zero points give an empty vector.
std::vector<float> Frame(int iChannel, std::uint32_t uiFrame, std::uint32_t uiPoints)
{
    std::vector<float> v;
    for (std::uint32_t p = 0; p < uiPoints; ++p)
        for (int c = 0; c < 3; ++c)
            v.push_back(Value(iChannel, uiFrame, p, c));
    return v;
}

// Works from the frame number each time instead of adding up a rounded frame length, so rounding
// errors do not build up over the frames.
FbxTime FrameTime(std::int64_t nFrame, double dRate)
{
    return FbxTime(static_cast<std::int64_t>(
        std::llround(static_cast<double>(nFrame) * static_cast<double>(FbxTime::c_nTicksPerSecond) / dRate)));
}

// Each test gets its own manager and temporary folder, so the same file names can be used in every
// test without clashing.
class FbxCacheFilesTest : public ::testing::Test
{
protected:
    FbxCacheFilesTest() : m_pManager(FbxManager::Create()) {}
    ~FbxCacheFilesTest() override { m_pManager->Destroy(); }

    // The cache gets two names: a relative one made from the last part of the path, and the path
    // itself. "/tmp/x/Branches.pc2" gives "tree_fpc/Branches/Branches.pc2"; a path without a slash
    // is used whole, because npos + 1 wraps to 0. The caller destroys the cache.
    FbxCache* MakeCache(const std::string& strPath, FbxCache::EFileFormat eFormat)
    {
        FbxCache* pCache = FbxCache::Create(m_pManager, "Branches");
        pCache->SetCacheFileName(("tree_fpc/Branches/" + strPath.substr(strPath.rfind('/') + 1)).c_str(),
                                 strPath.c_str());
        pCache->SetCacheFileFormat(eFormat);
        return pCache;
    }

    // Writes a PC2 cache of the points at the rate for the length, as the exporter does.
    bool WritePc2(CFbxFileOpener& rFiles, const std::string& strPath, std::uint32_t uiPoints, float fFps,
                  float fLength, std::string& strError)
    {
        FbxCache* pCache = MakeCache(strPath, FbxCache::ePointCache2);
        // The cast drops any fraction of a sample: 24 fps for 2.5 seconds gives 60, and 24 fps for
        // 1 second gives 24. The open call must know this count, since closing with fewer samples
        // fails.
        const auto uiSamples = static_cast<unsigned int>(fFps * fLength);
        bool bOk = pCache->OpenFileForWrite(rFiles, 0.0, 1.0, uiSamples, uiPoints);
        // bOk stops the loop at the first failed write and also skips the close, so the error read
        // below is the one from the step that failed.
        for (std::uint32_t f = 0; bOk && f < uiSamples; ++f)
            bOk = pCache->Write(Frame(0, f, uiPoints).data());
        bOk = bOk && pCache->CloseFile();
        // Read before Destroy, as the text belongs to the cache.
        strError = pCache->GetWriteError();
        pCache->Destroy();
        return bOk;
    }

    // Two channels (the batch's points and its spine's) over the frames.
    bool WriteChannels(CFbxFileOpener& rFiles, const std::string& strXml, bool bPerFrame, bool b64Bit,
                       std::int32_t nFrames, std::string& strError)
    {
        FbxCache* pCache = MakeCache(strXml, FbxCache::eChannelCache);
        int iSpine = -1;
        // Opening creates the first channel, "Branches", and AddChannel the second. If opening
        // fails, AddChannel is skipped and iSpine stays -1.
        bool bOk =
            pCache->OpenFileForWrite(rFiles, bPerFrame ? FbxCache::eMCOneFilePerFrame : FbxCache::eMCOneFile,
                                     24.0, nFrames, "Branches", b64Bit ? FbxCache::eMCX : FbxCache::eMCC) &&
            pCache->AddChannel("Branches_Spine", FbxCache::eFloatVectorArray, "", iSpine);
        const int iPoints = pCache->GetChannelIndex("Branches");
        // The indices are checked only after a successful open; the tests that expect a failure
        // also come through here.
        EXPECT_TRUE(!bOk || (iPoints == 0 && iSpine == 1));
        for (std::int32_t f = 0; bOk && f < nFrames; ++f)
        {
            const FbxTime cTime = FrameTime(f, 24.0);
            const auto uiFrame = static_cast<std::uint32_t>(f);
            // A frame is a bracket: begin, one write for each channel, end. All of them get the
            // same time, and EndWriteAt refuses a frame in which a channel has no sample.
            bOk = pCache->BeginWriteAt(cTime) &&
                  pCache->Write(iPoints, cTime, Frame(0, uiFrame, 5).data(), 5) &&
                  pCache->Write(iSpine, cTime, Frame(1, uiFrame, 4).data(), 4) && pCache->EndWriteAt();
        }
        bOk = bOk && pCache->CloseFile();
        strError = pCache->GetWriteError();
        pCache->Destroy();
        return bOk;
    }

    FbxManager* m_pManager;
    dvtest::TempDir m_cDir;
};

TEST_F(FbxCacheFilesTest, Pc2At24FpsFor2Point5SecondsHolds60Samples)
{
    CSaveFileOpener cFiles;
    const std::string strPath = m_cDir.File("Branches.pc2");
    std::string strError;
    ASSERT_TRUE(WritePc2(cFiles, strPath, 7, 24.0f, 2.5f, strError)) << strError;
    ASSERT_TRUE(cFiles.Commit(strError)) << strError;

    const std::string strBytes = dvtest::ReadFile(strPath);
    // A 32 byte header, then 60 samples of 7 points with three 4 byte floats each: 32 + 5040 =
    // 5072 bytes.
    EXPECT_EQ(strBytes.size(), 32u + 60u * 7u * 12u);
    dvreaders::SPc2Cache sCache;
    ASSERT_TRUE(dvreaders::ReadPc2(reinterpret_cast<const unsigned char*>(strBytes.data()), strBytes.size(),
                                   sCache, strError))
        << strError;
    EXPECT_EQ(sCache.m_nVersion, 1);
    EXPECT_EQ(sCache.m_uiPoints, 7u);
    EXPECT_EQ(sCache.m_uiSamples, 60u);
    // The start and rate are the 0.0 and 1.0 that WritePc2 passes when opening. The 24 fps is not
    // stored; it only served to work out the number of samples.
    EXPECT_EQ(sCache.m_fStartFrame, 0.0f);
    EXPECT_EQ(sCache.m_fSampleRate, 1.0f);
    // The step of 59 visits samples 0 and 59 only, the first and the last. A wrong stride or a
    // lost sample would shift the last one.
    for (std::uint32_t s = 0; s < 60; s += 59)
        for (std::uint32_t p = 0; p < 7; ++p)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(sCache.At(s, p, c), Value(0, s, p, c)) << s << " " << p << " " << c;
}

// One combination of file layout and data format for the channel cache test.
struct SChannelForm
{
    // True writes a data file for each frame, false one data file for all of them.
    bool m_bPerFrame;
    // True selects mcx, whose files start with FOR8; false selects mcc, whose files start with
    // FOR4.
    bool m_b64Bit;
};

// Adds the parameter to the shared fixture, so the parameterised test can use WriteChannels and
// the temporary folder like the others.
class FbxChannelCacheFormTest : public FbxCacheFilesTest, public ::testing::WithParamInterface<SChannelForm>
{
};

TEST_P(FbxChannelCacheFormTest, TwoChannelsReadBack)
{
    const SChannelForm sForm = GetParam();
    CSaveFileOpener cFiles;
    const std::string strXml = m_cDir.File("Branches.xml");
    std::string strError;
    ASSERT_TRUE(WriteChannels(cFiles, strXml, sForm.m_bPerFrame, sForm.m_b64Bit, 3, strError)) << strError;
    // The description and one data file, or one a frame.
    EXPECT_EQ(cFiles.Opened(), sForm.m_bPerFrame ? 4u : 2u);
    ASSERT_TRUE(cFiles.Commit(strError)) << strError;

    dvreaders::SPointCache sCache;
    ASSERT_TRUE(dvreaders::ReadPointCacheFiles(strXml, sCache, strError)) << strError;
    const dvreaders::SPointCacheDescription& sDescription = sCache.m_sDescription;
    EXPECT_EQ(sDescription.m_bOneFilePerFrame, sForm.m_bPerFrame);
    EXPECT_EQ(sDescription.m_strFormat, sForm.m_b64Bit ? "mcx" : "mcc");
    // Cache times count 6000 to the second, so a frame at 24 fps lasts 6000 / 24 = 250. The end
    // time is that of the last frame, not one past it: three frames lie at 0, 250 and 500.
    EXPECT_EQ(sDescription.m_nTimePerFrame, 250);
    EXPECT_EQ(sDescription.m_nStartTime, 0);
    EXPECT_EQ(sDescription.m_nEndTime, 500);
    ASSERT_EQ(sDescription.m_vChannels.size(), 2u);
    EXPECT_EQ(sDescription.m_vChannels[0].m_strName, "Branches");
    EXPECT_EQ(sDescription.m_vChannels[1].m_strName, "Branches_Spine");
    for (const dvreaders::SPointCacheChannel& sChannel : sDescription.m_vChannels)
    {
        EXPECT_EQ(sChannel.m_eType, dvreaders::EPointCacheData::FloatVectorArray);
        EXPECT_TRUE(sChannel.m_bRegular);
        EXPECT_EQ(sChannel.m_nSamplingRate, 250);
        EXPECT_EQ(sChannel.m_nStartTime, 0);
        EXPECT_EQ(sChannel.m_nEndTime, 500);
    }
    ASSERT_EQ(sCache.m_vFrames.size(), 3u);
    for (std::uint32_t f = 0; f < 3; ++f)
    {
        const dvreaders::SPointCacheFrame& sFrame = sCache.m_vFrames[f];
        EXPECT_EQ(sFrame.m_nTime, static_cast<std::int32_t>(250 * f));
        ASSERT_EQ(sFrame.m_vSamples.size(), 2u);
        for (int iChannel = 0; iChannel < 2; ++iChannel)
        {
            const dvreaders::SPointCacheSample& sSample =
                sFrame.m_vSamples[static_cast<std::size_t>(iChannel)];
            // The two channels have different point counts, 5 and 4, so swapped channels or a
            // shared count would be noticed.
            const std::uint32_t uiPoints = iChannel == 0 ? 5 : 4;
            ASSERT_EQ(sSample.m_uiPoints, uiPoints);
            EXPECT_EQ(sSample.m_vFloats, Frame(iChannel, f, uiPoints));
        }
    }
    if (sForm.m_bPerFrame)
    {
        // Frame files put "Frame" and a number between the base name and the extension. The first
        // four bytes show whether the file really has the 32 or 64 bit form that its extension
        // promises.
        const std::string strFrame =
            dvtest::ReadFile(m_cDir.File(std::string("BranchesFrame2.") + (sForm.m_b64Bit ? "mcx" : "mcc")));
        EXPECT_EQ(strFrame.substr(0, 4), sForm.m_b64Bit ? "FOR8" : "FOR4");
    }
}

// All four combinations of the two flags, each run as a test of its own.
INSTANTIATE_TEST_SUITE_P(Forms, FbxChannelCacheFormTest,
                         ::testing::Values(SChannelForm{false, false}, SChannelForm{false, true},
                                           SChannelForm{true, false}, SChannelForm{true, true}));

TEST_F(FbxCacheFilesTest, DoubleChannelReadsBack)
{
    CMemoryOpener cFiles;
    FbxCache* pCache = MakeCache(m_cDir.File("Leaves.xml"), FbxCache::eChannelCache);
    // This longer form of the call also sets the first channel's data type and its interpretation
    // text; both are checked through the reader below.
    ASSERT_TRUE(pCache->OpenFileForWrite(cFiles, FbxCache::eMCOneFile, 30.0, 2, "Leaves", FbxCache::eMCX,
                                         FbxCache::eDoubleVectorArray, "positions"))
        << pCache->GetWriteError();
    // Two points as six doubles. 1e-300 is too small for a float and would become zero, so a
    // detour through single precision would be caught.
    const std::vector<double> vPoints = {1.5, -2.25, 3.0, 1e-300, 4.0, -0.0};
    for (int f = 0; f < 2; ++f)
    {
        const FbxTime cTime = FrameTime(f, 30.0);
        // The count passed to Write is in points, not values: 2 for the six doubles.
        ASSERT_TRUE(pCache->BeginWriteAt(cTime) && pCache->Write(0, cTime, vPoints.data(), 2) &&
                    pCache->EndWriteAt())
            << pCache->GetWriteError();
    }
    ASSERT_TRUE(pCache->CloseFile()) << pCache->GetWriteError();
    const std::string& strXml = cFiles.m_mapFiles.at(m_cDir.File("Leaves.xml"))->GetBytes();
    // The data file takes its path from the description's, with the extension changed to that of
    // the format. These bytes are in memory, so no commit is needed.
    const std::string& strData = cFiles.m_mapFiles.at(m_cDir.File("Leaves.mcx"))->GetBytes();
    dvreaders::SPointCacheDescription sDescription;
    std::string strError;
    ASSERT_TRUE(dvreaders::ReadPointCacheDescription(strXml, sDescription, strError)) << strError;
    // The root element that the format's readers look for.
    EXPECT_EQ(sDescription.m_strRoot, "Autodesk_Cache_File");
    // 6000 / 30 = 200 for a frame at 30 fps, which is also the time of the second frame.
    EXPECT_EQ(sDescription.m_nTimePerFrame, 200);
    EXPECT_EQ(sDescription.m_vChannels.at(0).m_strInterpretation, "positions");
    dvreaders::SPointCacheData sData;
    ASSERT_TRUE(dvreaders::ReadPointCacheData(reinterpret_cast<const unsigned char*>(strData.data()),
                                              strData.size(), sDescription, sData, strError))
        << strError;
    ASSERT_EQ(sData.m_vFrames.size(), 2u);
    EXPECT_EQ(sData.m_vFrames[1].m_nTime, 200);
    EXPECT_EQ(sData.m_vFrames[1].m_vSamples.at(0).m_vDoubles, vPoints);
    pCache->Destroy();
}

TEST_F(FbxCacheFilesTest, RepeatedWritesAreByteIdentical)
{
    for (const bool bPc2 : {true, false})
    {
        // Two openers let the same path be written twice without one result replacing the other.
        // The path has to be equal, as the names are used to pair the files.
        CMemoryOpener cFirst, cSecond;
        std::string strError;
        const std::string strPath = m_cDir.File(bPc2 ? "Branches.pc2" : "Branches.xml");
        for (CMemoryOpener* pFiles : {&cFirst, &cSecond})
            ASSERT_TRUE(bPc2 ? WritePc2(*pFiles, strPath, 9, 24.0f, 1.0f, strError)
                             : WriteChannels(*pFiles, strPath, false, true, 4, strError))
                << strError;
        // The sizes are compared first because the loop only walks the first map and would not see
        // an extra file in the second.
        ASSERT_EQ(cFirst.m_mapFiles.size(), cSecond.m_mapFiles.size());
        for (const auto& rFile : cFirst.m_mapFiles)
            EXPECT_EQ(rFile.second->GetBytes(), cSecond.m_mapFiles.at(rFile.first)->GetBytes())
                << rFile.first;
    }
}

TEST_F(FbxCacheFilesTest, FullDiskFailsNamingTheFileAndKeepsTheOlderFile)
{
    // Puts known text at the target path, so the end of the test can tell whether a failed save
    // touched it.
    const std::string strPath = m_cDir.WriteFile("Branches.pc2", "older cache");
    std::string strError;
    {
        // The inner scope destroys the save files before the older file is read, so the check also
        // covers what their destructors do.
        CSaveFileOpener cFiles;
        // The writes are buffered: the limit bites when the save file is stored.
        bool bOk = false;
        {
            // The cache needs 32 + 24 * 500 * 12 = 144032 bytes, far past the limit. The limit has
            // a scope of its own so that it is lifted before the results are checked.
            dvtest::ScopedFileSizeLimit cLimit(4096);
            // Commit runs only if writing succeeded. Either step may be the one that fails, and
            // strError holds the message of that step.
            bOk = WritePc2(cFiles, strPath, 500, 24.0f, 1.0f, strError) && cFiles.Commit(strError);
        }
        EXPECT_FALSE(bOk);
        EXPECT_NE(strError.find(strPath), std::string::npos) << strError;
    }
    EXPECT_EQ(dvtest::ReadFile(strPath), "older cache");

    // A write that fails in the writer itself is reported with the file's name too.
    for (const char* szName : {"Branches.xml", "BranchesFrame1.mcc"})
    {
        CMemoryOpener cFiles;
        // Fails the description in the first round and one frame's data file in the second. The
        // message must name the file that failed, not just the cache's main path.
        cFiles.m_strFailing = m_cDir.File(szName);
        EXPECT_FALSE(WriteChannels(cFiles, m_cDir.File("Branches.xml"), true, false, 3, strError));
        EXPECT_NE(strError.find(cFiles.m_strFailing), std::string::npos) << strError;
    }
    CMemoryOpener cFiles;
    cFiles.m_strFailing = m_cDir.File("Branches.pc2");
    EXPECT_FALSE(WritePc2(cFiles, cFiles.m_strFailing, 3, 24.0f, 1.0f, strError));
    EXPECT_NE(strError.find(cFiles.m_strFailing), std::string::npos) << strError;
}

// No Commit is called here: the failure has to come from WriteChannels itself, and its message
// must contain the path.
TEST_F(FbxCacheFilesTest, ReadOnlyTargetFailsNamingTheFile)
{
    // A folder where the description belongs cannot be replaced.
    const std::string strXml = m_cDir.File("Branches.xml");
    ASSERT_TRUE(std::filesystem::create_directory(strXml));
    CSaveFileOpener cFiles;
    std::string strError;
    EXPECT_FALSE(WriteChannels(cFiles, strXml, false, false, 2, strError));
    EXPECT_NE(strError.find(strXml), std::string::npos) << strError;
}

// The number of samples or frames given when opening is a promise that CloseFile checks. Each half
// promises three, writes one and expects the close to fail with both numbers in the message.
TEST_F(FbxCacheFilesTest, ShortCacheFailsToClose)
{
    CMemoryOpener cFiles;
    FbxCache* pCache = MakeCache(m_cDir.File("Branches.pc2"), FbxCache::ePointCache2);
    ASSERT_TRUE(pCache->OpenFileForWrite(cFiles, 0.0, 1.0, 3, 2));
    ASSERT_TRUE(pCache->Write(Frame(0, 0, 2).data()));
    EXPECT_FALSE(pCache->CloseFile());
    EXPECT_NE(pCache->GetWriteError().find("1 of the 3 samples"), std::string::npos)
        << pCache->GetWriteError();
    // A failed close does not free the cache; it still has to be destroyed.
    pCache->Destroy();

    pCache = MakeCache(m_cDir.File("Branches.xml"), FbxCache::eChannelCache);
    ASSERT_TRUE(pCache->OpenFileForWrite(cFiles, FbxCache::eMCOneFile, 24.0, 3, "Branches", FbxCache::eMCC));
    const FbxTime cTime = FrameTime(0, 24.0);
    ASSERT_TRUE(pCache->BeginWriteAt(cTime) && pCache->Write(0, cTime, Frame(0, 0, 2).data(), 2) &&
                pCache->EndWriteAt());
    EXPECT_FALSE(pCache->CloseFile());
    EXPECT_NE(pCache->GetWriteError().find("1 of the 3 frames"), std::string::npos)
        << pCache->GetWriteError();
    pCache->Destroy();
}

// Each case starts with a new cache, so the error that is read belongs to that case and not to an
// earlier refusal.
TEST_F(FbxCacheFilesTest, MisusedFramesAreRefused)
{
    CMemoryOpener cFiles;
    FbxCache* pCache = MakeCache(m_cDir.File("Branches.xml"), FbxCache::eChannelCache);
    ASSERT_TRUE(pCache->OpenFileForWrite(cFiles, FbxCache::eMCOneFile, 24.0, 3, "Branches", FbxCache::eMCC));
    // Half a frame in, and a frame skipped.
    EXPECT_FALSE(pCache->BeginWriteAt(FbxTime(FbxTime::c_nTicksPerSecond / 48)));
    EXPECT_NE(pCache->GetWriteError().find("not on a frame"), std::string::npos) << pCache->GetWriteError();
    pCache->Destroy();

    pCache = MakeCache(m_cDir.File("Branches.xml"), FbxCache::eChannelCache);
    ASSERT_TRUE(pCache->OpenFileForWrite(cFiles, FbxCache::eMCOneFile, 24.0, 3, "Branches", FbxCache::eMCC));
    ASSERT_TRUE(pCache->BeginWriteAt(FrameTime(0, 24.0)));
    // The frame was begun but its only channel got no sample, so it cannot be ended; the message
    // names the channel.
    EXPECT_FALSE(pCache->EndWriteAt()) << "a frame without its channel";
    EXPECT_NE(pCache->GetWriteError().find("\"Branches\" has no sample"), std::string::npos);
    pCache->Destroy();

    pCache = MakeCache(m_cDir.File("Branches.xml"), FbxCache::eChannelCache);
    ASSERT_TRUE(pCache->OpenFileForWrite(cFiles, FbxCache::eMCOneFile, 24.0, 3, "Branches", FbxCache::eMCC));
    ASSERT_TRUE(pCache->BeginWriteAt(FrameTime(0, 24.0)) &&
                pCache->Write(0, FrameTime(0, 24.0), Frame(0, 0, 2).data(), 2) && pCache->EndWriteAt());
    // Frame 0 is complete, so only frame 1 may follow. Frame 2 is refused, which keeps gaps out of
    // the file.
    EXPECT_FALSE(pCache->BeginWriteAt(FrameTime(2, 24.0)));
    EXPECT_NE(pCache->GetWriteError().find("not the next frame"), std::string::npos);
    pCache->Destroy();

    // A point cache opened in the other format.
    pCache = MakeCache(m_cDir.File("Branches.pc2"), FbxCache::ePointCache2);
    // The arguments select the channel cache form of the call, but MakeCache set the cache to PC2.
    // The format set beforehand decides, and the mismatch is an error.
    EXPECT_FALSE(pCache->OpenFileForWrite(cFiles, FbxCache::eMCOneFile, 24.0, 3, "Branches", FbxCache::eMCC));
    EXPECT_FALSE(pCache->GetWriteError().empty());
    pCache->Destroy();
}

// One bad set of PC2 arguments. The case text only labels a failing check, while the message is a
// piece that must occur in the writer's error.
struct SHostilePc2
{
    const char* m_szCase;
    unsigned int m_uiPoints;
    unsigned int m_uiSamples;
    double m_dRate;
    const char* m_szMessage;
};

TEST_F(FbxCacheFilesTest, HostilePointCacheInputIsRefusedBeforeAnyFile)
{
    const double dNan = std::numeric_limits<double>::quiet_NaN();
    const double dInf = std::numeric_limits<double>::infinity();
    // 0x80000000 is 2147483648, one more than an int32 holds. In the file size case both counts
    // fit, but their product times 12 bytes is about 5.5e19, past 2^62 and even past 64 bits, so
    // the size check must not overflow.
    const SHostilePc2 aCases[] = {
        {"no points", 0, 10, 1.0, "at least one point"},
        {"no samples", 10, 0, 1.0, "at least one sample"},
        {"samples past int32", 10, 0x80000000u, 1.0, "more than the file can count"},
        {"points past int32", 0x80000000u, 1, 1.0, "more than the file can count"},
        {"a file past 2^62 bytes", 0x7fffffffu, 0x7fffffffu, 1.0, "too large"},
        {"a rate that is no number", 10, 10, dNan, "not a positive number"},
        {"an infinite rate", 10, 10, dInf, "not a positive number"},
        {"a zero rate", 10, 10, 0.0, "not a positive number"},
    };
    for (const SHostilePc2& sCase : aCases)
    {
        CMemoryOpener cFiles;
        const std::string strPath = m_cDir.File("Branches.pc2");
        FbxCache* pCache = MakeCache(strPath, FbxCache::ePointCache2);
        EXPECT_FALSE(
            pCache->OpenFileForWrite(cFiles, 0.0, sCase.m_dRate, sCase.m_uiSamples, sCase.m_uiPoints))
            << sCase.m_szCase;
        EXPECT_NE(pCache->GetWriteError().find(sCase.m_szMessage), std::string::npos)
            << sCase.m_szCase << ": " << pCache->GetWriteError();
        EXPECT_NE(pCache->GetWriteError().find(strPath), std::string::npos) << sCase.m_szCase;
        // The map gains an entry as soon as a file is opened, so an empty map shows that the
        // arguments were checked first.
        EXPECT_TRUE(cFiles.m_mapFiles.empty()) << sCase.m_szCase;
        // After a refused open the cache must reject samples with a plain false.
        EXPECT_FALSE(pCache->Write(Frame(0, 0, 1).data())) << sCase.m_szCase;
        pCache->Destroy();
    }
}

// One bad rate or frame count for a channel cache, with the piece of the error text expected for
// it.
struct SHostileChannels
{
    const char* m_szCase;
    double m_dFps;
    std::int32_t m_nFrames;
    const char* m_szMessage;
};

TEST_F(FbxCacheFilesTest, HostileChannelCacheInputIsRefusedBeforeAnyFile)
{
    // The limits follow from 6000 time units a second. At 12001 fps a frame would last just under
    // half a unit; at 1e-7 fps it would last 6e10 units, more than an int32 holds. 0x7fffffff
    // frames of 250 units end near 5.4e11, also too far.
    const SHostileChannels aCases[] = {
        {"a rate that is no number", std::numeric_limits<double>::quiet_NaN(), 10, "not a positive number"},
        {"an infinite rate", std::numeric_limits<double>::infinity(), 10, "not a positive number"},
        {"a negative rate", -24.0, 10, "not a positive number"},
        {"a rate above the ticks", 12001.0, 10, "frames a second"},
        {"a rate too low for the ticks", 1e-7, 10, "too low"},
        {"no frames", 24.0, 0, "at least one frame"},
        {"a negative frame count", 24.0, -5, "at least one frame"},
        {"frames past the last time", 24.0, 0x7fffffff, "pass the last time"},
    };
    for (const SHostileChannels& sCase : aCases)
    {
        CMemoryOpener cFiles;
        const std::string strXml = m_cDir.File("Branches.xml");
        FbxCache* pCache = MakeCache(strXml, FbxCache::eChannelCache);
        EXPECT_FALSE(pCache->OpenFileForWrite(cFiles, FbxCache::eMCOneFilePerFrame, sCase.m_dFps,
                                              sCase.m_nFrames, "Branches", FbxCache::eMCX))
            << sCase.m_szCase;
        EXPECT_NE(pCache->GetWriteError().find(sCase.m_szMessage), std::string::npos)
            << sCase.m_szCase << ": " << pCache->GetWriteError();
        EXPECT_NE(pCache->GetWriteError().find(strXml), std::string::npos) << sCase.m_szCase;
        // Tried before the map is checked, so the next line also shows that a frame begun after a
        // refused open creates no file.
        EXPECT_FALSE(pCache->BeginWriteAt(FbxTime(0))) << sCase.m_szCase;
        EXPECT_TRUE(cFiles.m_mapFiles.empty()) << sCase.m_szCase;
        pCache->Destroy();
    }

    // No points, an empty or repeated channel name.
    CMemoryOpener cFiles;
    FbxCache* pCache = MakeCache(m_cDir.File("Branches.xml"), FbxCache::eChannelCache);
    ASSERT_TRUE(pCache->OpenFileForWrite(cFiles, FbxCache::eMCOneFile, 24.0, 1, "Branches", FbxCache::eMCC));
    // Starts at 0, a valid index, so that the -1 checked below can only come from the failed
    // AddChannel.
    int iIndex = 0;
    EXPECT_FALSE(pCache->AddChannel("Branches", FbxCache::eFloatVectorArray, "", iIndex));
    EXPECT_EQ(iIndex, -1);
    pCache->Destroy();
    // An empty name, one with a line break and one with a control character. XML 1.0 does not
    // allow character 1 at all, and a plain line break in an attribute is read back as a space, so
    // such names would not survive.
    for (const char* szName : {"", "Bra\nches", "Branches\x01"})
    {
        pCache = MakeCache(m_cDir.File("Branches.xml"), FbxCache::eChannelCache);
        EXPECT_FALSE(pCache->OpenFileForWrite(cFiles, FbxCache::eMCOneFile, 24.0, 1, szName, FbxCache::eMCC))
            << szName;
        EXPECT_FALSE(pCache->GetWriteError().empty());
        pCache->Destroy();
    }
    // Names that XML must escape are kept as they are.
    pCache = MakeCache(m_cDir.File("Branches.xml"), FbxCache::eChannelCache);
    // Holds all five characters that XML has predefined entities for. The name must come back from
    // the reader unescaped and unchanged.
    ASSERT_TRUE(pCache->OpenFileForWrite(cFiles, FbxCache::eMCOneFile, 24.0, 1, "a<b>&\"c'", FbxCache::eMCC));
    // One frame was promised when opening, so a single complete frame is enough for CloseFile to
    // succeed.
    ASSERT_TRUE(pCache->BeginWriteAt(FbxTime(0)) && pCache->Write(0, FbxTime(0), Frame(0, 0, 1).data(), 1) &&
                pCache->EndWriteAt() && pCache->CloseFile())
        << pCache->GetWriteError();
    dvreaders::SPointCacheDescription sDescription;
    std::string strError;
    ASSERT_TRUE(dvreaders::ReadPointCacheDescription(
        cFiles.m_mapFiles.at(m_cDir.File("Branches.xml"))->GetBytes(), sDescription, strError))
        << strError;
    EXPECT_EQ(sDescription.m_vChannels.at(0).m_strName, "a<b>&\"c'");
    pCache->Destroy();
    pCache = MakeCache(m_cDir.File("Branches.xml"), FbxCache::eChannelCache);
    ASSERT_TRUE(pCache->OpenFileForWrite(cFiles, FbxCache::eMCOneFile, 24.0, 1, "Branches", FbxCache::eMCC));
    ASSERT_TRUE(pCache->BeginWriteAt(FbxTime(0)));
    // The cast picks the float form of Write; a bare nullptr would fit the double form as well. A
    // count of zero is refused even inside a properly begun frame.
    EXPECT_FALSE(pCache->Write(0, FbxTime(0), static_cast<const float*>(nullptr), 0));
    EXPECT_NE(pCache->GetWriteError().find("at least one point"), std::string::npos)
        << pCache->GetWriteError();
    pCache->Destroy();
}
} // namespace
