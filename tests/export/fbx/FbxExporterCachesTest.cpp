// The FBX exporter's vertex caches of wind animation on a small hand-made batch with wind values: the
// PC2 and channel cache files read back with the tests' own point-cache readers, their frames against
// the animation evaluated here through the export transform and the axis conversion, the cache objects
// and deformers read back with the FBX layer's reader, and what cancels, full disks and refused options
// leave at the paths.

#include "export/core/CTreeGeometryAnimation.h"
#include "export/fbx/CFbxExporter.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/SBranchWindData.h"
#include "platform/fbx/Fbx.h"
#include "scene/CWindStateMgr.h"

#include "tests/support/FileFaults.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/readers/PointCacheReader.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <memory>

using namespace fbxsdk;
using Dravolith::CWindStateMgr;

namespace
{
struct CValues
{
    std::uint32_t m_u = 17u;
    float Next(float lo, float hi)
    {
        m_u = m_u * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(m_u >> 8) / 16777216.0f;
    }
};

CWindStateMgr LegacyManager()
{
    using SLegacy = CWindStateMgr::SConfigLegacy;
    CWindStateMgr cMgr(Dravolith::LEGACY_BETTER);
    cMgr.SetSeed(6);
    SLegacy sConfig;
    for (int k = 0; k < CWindStateMgr::c_nLegacyTable; ++k)
    {
        // Still at strength 0, moving more as the strength grows.
        const float f = 0.1f * static_cast<float>(k);
        for (auto& afOsc : sConfig.Osc)
            afOsc[k] = 1.0f + f;
        sConfig.GlobalDistance[k] = 0.3f * f;
        sConfig.GlobalDirectionAdherence[k] = 0.1f * f;
        for (auto& sLevel : sConfig.m_asBranch)
        {
            sLevel.Distance[k] = 0.2f * f;
            sLevel.DirectionAdherence[k] = 0.1f * f;
            sLevel.Whip[k] = f;
        }
        for (auto& sLeaf : sConfig.m_asLeaf)
        {
            sLeaf.RippleDistance[k] = 0.05f * f;
            sLeaf.TumbleFlip[k] = 0.2f * f;
            sLeaf.TumbleTwist[k] = 0.3f * f;
            sLeaf.TumbleDirectionAdherence[k] = 0.1f * f;
            sLeaf.TwitchThrow[k] = 0.2f * f;
        }
    }
    for (int n = 0; n <= SLegacy::FROND_RIPPLE_TWO_SIDED; ++n)
        sConfig.m_abOptions[n] = true;
    sConfig.m_abOptions[SLegacy::BRANCH_1_SIMPLE] = false;
    sConfig.m_abOptions[SLegacy::FROND_RIPPLE_ONE_SIDED] = false;
    sConfig.GlobalHeight = 8.0f;
    cMgr.Configure(sConfig);
    cMgr.Tick(0.0f, true);
    return cMgr;
}

// Wind values of the legacy layout.
void WindValues(CValues& r, float* pOut, bool bTransposed)
{
    float w[12] = {};
    w[0] = std::floor(r.Next(100.0f, 900.0f)) + r.Next(0.0f, 0.99f);
    w[1] = PackNormalizedFloat(OrlVec3(r.Next(-1, 1), r.Next(-1, 1), 1.0f));
    w[2] = std::floor(r.Next(100.0f, 900.0f)) + r.Next(0.0f, 0.99f);
    w[3] = PackNormalizedFloat(OrlVec3(1.0f, r.Next(-1, 1), 0.0f));
    for (int k = 4; k < 12; ++k)
        w[k] = r.Next(-1.0f, 1.0f);
    for (int k = 0; k < 12; ++k)
        pOut[bTransposed ? (k % 3) * 4 + k / 3 : k] = w[k];
}

// An exporter that plays the wind of a configured manager, and that cancels, or makes the next write of
// a file fail, when the frames of the first cache begin.
class CWindFbxExporter : public CTreeGeometryFBXExporter
{
public:
    CWindStateMgr m_cSource = LegacyManager();
    // Cancel after this many frames of the first cache; -1: never.
    int m_nCancelAfter = -1;
    bool m_bFailAWrite = false;
    mutable int m_nStarts = 0;
    mutable int m_nFrameChecks = 0;
    mutable std::unique_ptr<dvtest::ScopedFileFault> m_pFault;

    void Reset()
    {
        m_nStarts = 0;
        m_nFrameChecks = 0;
        m_pFault.reset();
    }

protected:
    bool IsCancelled() const override
    {
        // The first start counts the frames; the second begins the first cache's frames.
        if (m_nStarts < 2 || m_nCancelAfter < 0)
            return false;
        return ++m_nFrameChecks > m_nCancelAfter;
    }
    const CWindStateMgr* WindSource() const override
    {
        if (++m_nStarts == 2 && m_bFailAWrite)
            m_pFault = std::make_unique<dvtest::ScopedFileFault>(dvtest::EFileCall::Write, ENOSPC);
        return &m_cSource;
    }
};

std::string ReadBytes(const std::string& strPath)
{
    return dvtest::ReadFile(strPath);
}

bool ReadPc2File(const std::string& strPath, dvreaders::SPc2Cache& sOut, std::string& strError)
{
    const std::string strBytes = ReadBytes(strPath);
    return dvreaders::ReadPc2(reinterpret_cast<const unsigned char*>(strBytes.data()), strBytes.size(), sOut,
                              strError);
}

// The point as the scene converts it from the geometry's Z-up system: Maya Y-up turns Z up into Y up
// (y becomes -z), "3D Studio MAX" is the geometry's own system.
OrlVec3 Converted(int nAxis, const OrlVec3& v)
{
    return nAxis == SExportOptions::FBX_AXIS_MAYA_Y_UP ? OrlVec3(v.x, v.z, -v.y) : v;
}

void ExpectNear(const OrlVec3& vecExpected, const float* pActual, const char* pWhat)
{
    for (int c = 0; c < 3; ++c)
    {
        const float fExpected = vecExpected[c];
        EXPECT_NEAR(pActual[c], fExpected, 1e-5f * std::max(1.0f, std::fabs(fExpected))) << pWhat << " " << c;
    }
}

class FbxExporterCachesTest : public ::testing::Test
{
protected:
    static constexpr int c_nPoints = 1500;
    static constexpr int c_nSamples = 5;

    FbxExporterCachesTest() : m_cGeometry(nullptr, SExportOptions(), nullptr, Dravolith::LEGACY_BETTER) {}

    // A root batch "Tree" and a sub-batch "Branch" at (1, 0, 0) of branch vertices with wind values, each
    // its own point, in triangles, and a spine of five samples.
    void SetUp() override
    {
        SExportOptions& o = m_cGeometry.m_sOptions;
        o.AnimationWind = true;
        o.AnimationFPS = 24.0f;
        o.AnimationLength = 2.5f;
        o.AnimationWindStrength = 0.6f;
        o.AnimationWindGusting = false;
        o.IncludeBranchSpines = true;
        o.FBXCacheFormat = SExportOptions::FBX_CACHE_PC2;
        m_cGeometry.m_mtxAxisConversion.Scale(2.0f, 2.0f, 2.0f);
        m_cGeometry.m_sRootBatch.m_strName = "Tree";
        auto* pBranch = new STreeGeometryBatch;
        m_cGeometry.m_sRootBatch.m_vecChildren.push_back(pBranch);
        pBranch->m_strName = "Branch";
        pBranch->m_vecPivot = OrlVec3(1.0f, 0.0f, 0.0f);
        pBranch->m_vecPivotRelative = OrlVec3(1.0f, 0.0f, 0.0f);
        CValues r;
        for (int i = 0; i < c_nPoints; ++i)
        {
            SExportVertex v;
            v.m_vecAnchor = OrlVec3(r.Next(-3, 3), r.Next(-3, 3), r.Next(0, 10));
            v.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
            v.m_eChunkGeometryType = GEOMETRY_BRANCHES;
            WindValues(r, v.m_afWind, false);
            pBranch->m_vecVertices.push_back(v);
            pBranch->m_vecPoints.push_back(static_cast<std::uint32_t>(i));
        }
        for (std::uint32_t i = 0; i + 2 < c_nPoints; i += 3)
        {
            STreeGeometryBatch::SPolygon sPolygon;
            for (std::uint32_t c = 0; c < 3; ++c)
            {
                sPolygon.m_auiPoints[c] = i + c;
                sPolygon.m_auiVertices[c] = i + c;
            }
            pBranch->m_mapPolygons[CTreeGeometryFBXExporter::c_uiDefaultMaterial].push_back(sPolygon);
        }
        for (int i = 0; i < c_nSamples; ++i)
        {
            SExportSpineVertex s;
            s.m_afValues[0] = r.Next(-1, 1);
            s.m_afValues[1] = r.Next(-1, 1);
            s.m_afValues[2] = 2.0f * static_cast<float>(i);
            s.m_afValues[6] = 0.1f;
            WindValues(r, s.m_afValues + 7, true);
            pBranch->m_vecSpine.push_back(s);
        }
        m_pBranch = pBranch;
    }

    bool Export(const std::string& strName = "tree.fbx")
    {
        m_cExporter.Reset();
        return m_cExporter.Export(&m_cGeometry, m_cTemp.File(strName));
    }

    // The animation evaluated here: the frames of the batch's points (or spine samples) after each step.
    std::vector<std::vector<OrlVec3>> Frames(CTreeGeometryAnimation::EAnimationType eType)
    {
        std::vector<std::vector<OrlVec3>> vFrames;
        CTreeGeometryAnimation cAnimation(m_cGeometry);
        EXPECT_TRUE(cAnimation.StartAnimation(0.0f, 0.0f, nullptr, nullptr, &m_cExporter.m_cSource));
        // The frame at time 0, then one a step.
        do
        {
            std::vector<OrlVec3> v;
            int nUsed = 0;
            EXPECT_TRUE(cAnimation.ComputeAnimation(eType, m_pBranch, 1, nUsed, SWindInstance(), v));
            vFrames.push_back(std::move(v));
        } while (cAnimation.StepAnimation());
        return vFrames;
    }

    // The point written for position p of the batch.
    OrlVec3 Written(const OrlVec3& p) const
    {
        // With bones every point is absolute, else relative to the batch's pivot.
        const OrlVec3 vecOrigin =
            m_cGeometry.m_sOptions.IncludeBones ? OrlVec3(0.0f, 0.0f, 0.0f) : m_pBranch->m_vecPivot;
        return Converted(m_cGeometry.m_sOptions.FBXAxis, m_cGeometry.m_mtxAxisConversion * (p - vecOrigin));
    }

    struct SManagerDeleter
    {
        void operator()(FbxManager* p) const { p->Destroy(); }
    };

    void Read(const std::string& strPath)
    {
        m_pManager.reset(FbxManager::Create());
        m_pScene = FbxScene::Create(m_pManager.get(), "");
        FbxImporter* pImporter = FbxImporter::Create(m_pManager.get(), "");
        ASSERT_TRUE(pImporter->Initialize(strPath.c_str())) << pImporter->GetStatus().GetErrorString();
        ASSERT_TRUE(pImporter->Import(m_pScene)) << pImporter->GetStatus().GetErrorString();
    }

    dvtest::TempDir m_cTemp;
    CTreeGeometry m_cGeometry;
    STreeGeometryBatch* m_pBranch = nullptr;
    CWindFbxExporter m_cExporter;
    std::unique_ptr<FbxManager, SManagerDeleter> m_pManager;
    FbxScene* m_pScene = nullptr;
};
} // namespace

TEST_F(FbxExporterCachesTest, Pc2FilesHoldEveryFrameOfTheAnimationThroughTheTransformAndTheAxes)
{
    for (int nAxis : {SExportOptions::FBX_AXIS_MAYA_Y_UP, SExportOptions::FBX_AXIS_3DS_MAX})
    {
        SCOPED_TRACE(nAxis);
        m_cGeometry.m_sOptions.FBXAxis = nAxis;
        ASSERT_TRUE(Export("tree.fbx"));
        std::string strError;
        dvreaders::SPc2Cache sPc2;
        ASSERT_TRUE(ReadPc2File(m_cTemp.File("tree_fpc/Branch/Branch.pc2"), sPc2, strError)) << strError;
        // 24 frames a second for 2.5 seconds.
        EXPECT_EQ(sPc2.m_uiSamples, 60u);
        EXPECT_EQ(sPc2.m_vPositions.size(), 60u * c_nPoints * 3u);
        EXPECT_EQ(sPc2.m_uiPoints, static_cast<std::uint32_t>(c_nPoints));
        EXPECT_EQ(sPc2.m_fStartFrame, 0.0f);
        EXPECT_EQ(sPc2.m_fSampleRate, 1.0f);
        const auto vFrames = Frames(CTreeGeometryAnimation::ANIMATION_POINTS);
        ASSERT_EQ(vFrames.size(), 60u);
        float fMoved = 0.0f;
        for (std::uint32_t f = 0; f < 60u; ++f)
        {
            for (std::uint32_t i = 0; i < c_nPoints; ++i)
            {
                const OrlVec3 vecRest = m_pBranch->m_vecVertices[i].Position();
                fMoved = std::max(fMoved, (vFrames[f][i] - vecRest).Length());
                ExpectNear(Written(vFrames[f][i]), &sPc2.m_vPositions[(std::size_t{f} * c_nPoints + i) * 3],
                           "mesh");
                if (HasFailure())
                    return;
            }
        }
        EXPECT_GT(fMoved, 1e-3f);

        // The spine: its control points, samples at every third with the inner points between.
        dvreaders::SPc2Cache sSpine;
        ASSERT_TRUE(ReadPc2File(m_cTemp.File("tree_fpc/Branch/Branch_Spine.pc2"), sSpine, strError))
            << strError;
        EXPECT_EQ(sSpine.m_uiPoints, 3u * c_nSamples - 2u);
        ASSERT_EQ(sSpine.m_uiSamples, 60u);
        const auto vSpine = Frames(CTreeGeometryAnimation::ANIMATION_SPINE);
        for (std::uint32_t f = 0; f < 60u; f += 7)
        {
            for (std::uint32_t k = 0; k < c_nSamples; ++k)
                ExpectNear(Written(vSpine[f][k]),
                           &sSpine.m_vPositions[(std::size_t{f} * sSpine.m_uiPoints + 3 * k) * 3],
                           "spine sample");
            const OrlVec3 vecInner = (vSpine[f][0] * 3.0f + vSpine[f][1]) * 0.25f;
            ExpectNear(Written(vecInner), &sSpine.m_vPositions[(std::size_t{f} * sSpine.m_uiPoints + 1) * 3],
                       "inner point");
        }
    }
}

TEST_F(FbxExporterCachesTest, ChannelCachesHoldTheFramesAtTheRateInEveryForm)
{
    struct SCase
    {
        int m_nFormat;
        bool m_bPerFrame;
        const char* m_pszData;
    };
    const auto vFrames = Frames(CTreeGeometryAnimation::ANIMATION_POINTS);
    ASSERT_EQ(vFrames.size(), 60u);
    for (const SCase& c : {SCase{SExportOptions::FBX_CACHE_MCX, false, "Branch.mcx"},
                           SCase{SExportOptions::FBX_CACHE_MCC, false, "Branch.mcc"},
                           SCase{SExportOptions::FBX_CACHE_MCC, true, "BranchFrame0.mcc"}})
    {
        SCOPED_TRACE(c.m_pszData);
        m_cGeometry.m_sOptions.FBXCacheFormat = c.m_nFormat;
        m_cGeometry.m_sOptions.FBXCacheFilePerFrame = c.m_bPerFrame;
        dvtest::TempDir cDir;
        ASSERT_TRUE(m_cExporter.Export(&m_cGeometry, cDir.File("tree.fbx")));
        EXPECT_TRUE(std::filesystem::exists(cDir.File(std::string("tree_fpc/Branch/") + c.m_pszData)));
        std::string strError;
        dvreaders::SPointCache sCache;
        ASSERT_TRUE(dvreaders::ReadPointCacheFiles(cDir.File("tree_fpc/Branch/Branch.xml"), sCache, strError))
            << strError;
        EXPECT_EQ(sCache.m_sDescription.Is64Bit(), c.m_nFormat == SExportOptions::FBX_CACHE_MCX);
        EXPECT_EQ(sCache.m_sDescription.m_bOneFilePerFrame, c.m_bPerFrame);
        EXPECT_EQ(sCache.m_sDescription.m_nTimePerFrame, 250);
        ASSERT_NE(sCache.m_sDescription.FindChannel("Branch"), nullptr);
        ASSERT_EQ(sCache.m_vFrames.size(), 60u);
        for (std::size_t f = 0; f < 60u; ++f)
        {
            const dvreaders::SPointCacheFrame& sFrame = sCache.m_vFrames[f];
            EXPECT_EQ(sFrame.m_nTime, static_cast<std::int32_t>(250 * f));
            ASSERT_EQ(sFrame.m_vSamples.size(), 1u);
            ASSERT_EQ(sFrame.m_vSamples[0].m_uiPoints, static_cast<std::uint32_t>(c_nPoints));
            for (std::size_t i = 0; i < c_nPoints; i += 97)
                ExpectNear(Written(vFrames[f][i]), &sFrame.m_vSamples[0].m_vFloats[3 * i], "point");
        }
        dvreaders::SPointCache sSpine;
        ASSERT_TRUE(
            dvreaders::ReadPointCacheFiles(cDir.File("tree_fpc/Branch/Branch_Spine.xml"), sSpine, strError))
            << strError;
        EXPECT_NE(sSpine.m_sDescription.FindChannel("Branch_Spine"), nullptr);
        EXPECT_EQ(sSpine.m_vFrames.size(), 60u);
    }
}

TEST_F(FbxExporterCachesTest, TheSceneNamesTheCachesAndTheirDeformersPlayOnTheMeshAndTheSpine)
{
    ASSERT_TRUE(Export("tree.fbx"));
    Read(m_cTemp.File("tree.fbx"));
    struct SCase
    {
        const char* m_pszNode;
        const char* m_pszFile;
    };
    for (const SCase& c : {SCase{"Branch", "Branch.pc2"}, SCase{"Branch_Spine", "Branch_Spine.pc2"}})
    {
        SCOPED_TRACE(c.m_pszNode);
        FbxNode* pNode = m_pScene->FindNodeByName(c.m_pszNode);
        ASSERT_NE(pNode, nullptr);
        auto* pGeometry = dynamic_cast<FbxGeometry*>(pNode->GetNodeAttribute());
        ASSERT_NE(pGeometry, nullptr);
        ASSERT_EQ(pGeometry->GetDeformerCount(FbxDeformer::eVertexCache), 1);
        auto* pDeformer =
            static_cast<FbxVertexCacheDeformer*>(pGeometry->GetDeformer(0, FbxDeformer::eVertexCache));
        EXPECT_EQ(pDeformer->ChannelName.Get().Str(), c.m_pszNode);
        EXPECT_EQ(pDeformer->ChannelType.Get(), 0);
        EXPECT_TRUE(pDeformer->Active.Get());
        FbxCache* pCache = pDeformer->GetCache();
        ASSERT_NE(pCache, nullptr);
        EXPECT_EQ(pCache->GetCacheFileFormat(), FbxCache::ePointCache2);
        FbxString strRelative, strAbsolute;
        pCache->GetCacheFileName(strRelative, strAbsolute);
        EXPECT_EQ(strRelative.Str(), std::string("tree_fpc/Branch/") + c.m_pszFile);
        EXPECT_EQ(strAbsolute.Str(), m_cTemp.File(std::string("tree_fpc/Branch/") + c.m_pszFile));
    }
}

TEST_F(FbxExporterCachesTest, WithoutWindStrengthEveryFrameIsTheRestMeshForEveryAxisSystem)
{
    m_cGeometry.m_sOptions.AnimationWindStrength = 0.0f;
    for (int nAxis = 0; nAxis <= SExportOptions::FBX_AXIS_DIRECTX; ++nAxis)
    {
        SCOPED_TRACE(nAxis);
        m_cGeometry.m_sOptions.FBXAxis = nAxis;
        ASSERT_TRUE(Export("tree.fbx"));
        Read(m_cTemp.File("tree.fbx"));
        const FbxMesh* pMesh = m_pScene->FindNodeByName("Branch")->GetMesh();
        ASSERT_NE(pMesh, nullptr);
        ASSERT_EQ(pMesh->GetControlPointsCount(), c_nPoints);
        std::string strError;
        dvreaders::SPc2Cache sPc2;
        ASSERT_TRUE(ReadPc2File(m_cTemp.File("tree_fpc/Branch/Branch.pc2"), sPc2, strError)) << strError;
        ASSERT_EQ(sPc2.m_uiSamples, 60u);
        for (std::uint32_t f = 0; f < 60u; f += 11)
        {
            for (int i = 0; i < c_nPoints; ++i)
            {
                const FbxVector4 v = pMesh->GetControlPoints()[i];
                const OrlVec3 vecRest(static_cast<float>(v[0]), static_cast<float>(v[1]),
                                      static_cast<float>(v[2]));
                ExpectNear(vecRest,
                           &sPc2.m_vPositions[(std::size_t{f} * c_nPoints + static_cast<std::size_t>(i)) * 3],
                           "rest");
                if (HasFailure())
                    return;
            }
        }
    }
}

TEST_F(FbxExporterCachesTest, SameBytesOnOneAndSixteenThreadsAndOnRepeatedExports)
{
    for (int nFormat : {SExportOptions::FBX_CACHE_PC2, SExportOptions::FBX_CACHE_MCX})
    {
        SCOPED_TRACE(nFormat);
        m_cGeometry.m_sOptions.FBXCacheFormat = nFormat;
        const char* pszCache = nFormat == SExportOptions::FBX_CACHE_PC2 ? "tree_fpc/Branch/Branch.pc2"
                                                                        : "tree_fpc/Branch/Branch.mcx";
        std::vector<std::string> vBytes;
        const int nThreads = omp_get_max_threads();
        for (int n : {1, 16, 16})
        {
            omp_set_num_threads(n);
            EXPECT_TRUE(Export("tree.fbx"));
            vBytes.push_back(ReadBytes(m_cTemp.File("tree.fbx")) + ReadBytes(m_cTemp.File(pszCache)));
        }
        omp_set_num_threads(nThreads);
        EXPECT_FALSE(vBytes[0].empty());
        EXPECT_TRUE(vBytes[0] == vBytes[1]);
        EXPECT_TRUE(vBytes[1] == vBytes[2]);
    }
}

TEST_F(FbxExporterCachesTest, OutputWithoutAFolderPutsTheCachesBelowTheCurrentFolder)
{
    const std::filesystem::path cBefore = std::filesystem::current_path();
    std::filesystem::current_path(m_cTemp.Path());
    const bool bExported = m_cExporter.Export(&m_cGeometry, "tree.fbx");
    std::filesystem::current_path(cBefore);
    ASSERT_TRUE(bExported);
    EXPECT_TRUE(std::filesystem::exists(m_cTemp.File("tree_fpc/Branch/Branch.pc2")));
    EXPECT_TRUE(std::filesystem::exists(m_cTemp.File("tree_fpc/Branch/Branch_Spine.pc2")));
}

TEST_F(FbxExporterCachesTest, BatchNamesBecomeFileNamesWithoutSeparatorsOrParentFolders)
{
    m_pBranch->m_strName = "../x/..\\Evil";
    ASSERT_TRUE(Export("tree.fbx"));
    // "/" and "\\" become "_", then each ".." "__".
    EXPECT_TRUE(std::filesystem::exists(m_cTemp.File("tree_fpc/___x____Evil/___x____Evil.pc2")));
    EXPECT_TRUE(std::filesystem::exists(m_cTemp.File("tree_fpc/___x____Evil/___x____Evil_Spine.pc2")));
    // Nothing else beside the file.
    std::vector<std::string> vEntries;
    for (const auto& cEntry : std::filesystem::recursive_directory_iterator(m_cTemp.Path()))
        vEntries.push_back(std::filesystem::relative(cEntry.path(), m_cTemp.Path()).string());
    std::sort(vEntries.begin(), vEntries.end());
    EXPECT_EQ(vEntries,
              (std::vector<std::string>{"tree.dvmat", "tree.fbx", "tree_fpc", "tree_fpc/___x____Evil",
                                        "tree_fpc/___x____Evil/___x____Evil.pc2",
                                        "tree_fpc/___x____Evil/___x____Evil_Spine.pc2"}));
    Read(m_cTemp.File("tree.fbx"));
    // The scene keeps the batch's own name for its objects and channel.
    ASSERT_NE(m_pScene->FindNodeByName("../x/..\\Evil"), nullptr);
}

TEST_F(FbxExporterCachesTest, BatchesOfOneNameGetCacheFilesOfTheirOwn)
{
    // A second batch named as the first (in another case), with points of its own.
    auto* pTwin = new STreeGeometryBatch;
    pTwin->m_strName = "BRANCH";
    pTwin->m_vecVertices = m_pBranch->m_vecVertices;
    pTwin->m_vecPoints.assign(m_pBranch->m_vecPoints.begin(), m_pBranch->m_vecPoints.begin() + 10);
    m_cGeometry.m_sRootBatch.m_vecChildren.push_back(pTwin);
    ASSERT_TRUE(Export("tree.fbx"));
    std::string strError;
    dvreaders::SPc2Cache sFirst, sSecond;
    ASSERT_TRUE(ReadPc2File(m_cTemp.File("tree_fpc/Branch/Branch.pc2"), sFirst, strError)) << strError;
    ASSERT_TRUE(ReadPc2File(m_cTemp.File("tree_fpc/BRANCH_2/BRANCH_2.pc2"), sSecond, strError)) << strError;
    EXPECT_EQ(sFirst.m_uiPoints, static_cast<std::uint32_t>(c_nPoints));
    EXPECT_EQ(sSecond.m_uiPoints, 10u);
    Read(m_cTemp.File("tree.fbx"));
    const FbxMesh* pMesh = m_pScene->FindNodeByName("BRANCH")->GetMesh();
    ASSERT_NE(pMesh, nullptr);
    ASSERT_EQ(pMesh->GetDeformerCount(FbxDeformer::eVertexCache), 1);
    FbxString strRelative, strAbsolute;
    static_cast<FbxVertexCacheDeformer*>(pMesh->GetDeformer(0, FbxDeformer::eVertexCache))
        ->GetCache()
        ->GetCacheFileName(strRelative, strAbsolute);
    EXPECT_EQ(strRelative.Str(), "tree_fpc/BRANCH_2/BRANCH_2.pc2");
}

TEST_F(FbxExporterCachesTest, ACacheFolderThatCannotBeMadeFailsTheExportNamingIt)
{
    const std::string strOld = m_cTemp.WriteFile("tree.fbx", "older scene");
    // A file where the caches' folder belongs.
    m_cTemp.WriteFile("tree_fpc", "a file");
    dvtest::SysApp().Clear();
    EXPECT_FALSE(Export("tree.fbx"));
    EXPECT_TRUE(dvtest::SysApp().Contains(m_cTemp.File("tree_fpc")));
    EXPECT_EQ(ReadBytes(strOld), "older scene");
    EXPECT_EQ(ReadBytes(m_cTemp.File("tree_fpc")), "a file");
}

TEST_F(FbxExporterCachesTest, ASpineOfOneSampleCachesTheFourPointsOfItsCurveAbsoluteWithBones)
{
    m_pBranch->m_vecSpine.resize(1);
    m_cGeometry.m_sOptions.IncludeBones = true;
    ASSERT_TRUE(Export("tree.fbx"));
    std::string strError;
    dvreaders::SPc2Cache sSpine;
    ASSERT_TRUE(ReadPc2File(m_cTemp.File("tree_fpc/Branch/Branch_Spine.pc2"), sSpine, strError)) << strError;
    ASSERT_EQ(sSpine.m_uiPoints, 4u);
    ASSERT_EQ(sSpine.m_uiSamples, 60u);
    const auto vSpine = Frames(CTreeGeometryAnimation::ANIMATION_SPINE);
    for (std::uint32_t f = 0; f < 60u; f += 13)
    {
        for (std::uint32_t k = 0; k < 4u; ++k)
            ExpectNear(Written(vSpine[f][0]), &sSpine.m_vPositions[(std::size_t{f} * 4u + k) * 3],
                       "spine point");
    }
    Read(m_cTemp.File("tree.fbx"));
    const auto* pCurve =
        dynamic_cast<FbxGeometry*>(m_pScene->FindNodeByName("Branch_Spine")->GetNodeAttribute());
    ASSERT_NE(pCurve, nullptr);
    EXPECT_EQ(pCurve->GetControlPointsCount(), 4);
}

TEST_F(FbxExporterCachesTest, GeometryOffStillWritesTheCaches)
{
    m_cGeometry.m_sOptions.Include3dGeometry = false;
    ASSERT_TRUE(Export("tree.fbx"));
    std::string strError;
    dvreaders::SPc2Cache sPc2;
    ASSERT_TRUE(ReadPc2File(m_cTemp.File("tree_fpc/Branch/Branch.pc2"), sPc2, strError)) << strError;
    EXPECT_EQ(sPc2.m_uiSamples, 60u);
}

TEST_F(FbxExporterCachesTest, ACancelAfterFrameThreeLeavesNoFileAndTheOlderFilesIntact)
{
    const std::string strOld = m_cTemp.WriteFile("tree.fbx", "older scene");
    std::filesystem::create_directories(m_cTemp.File("tree_fpc/Branch"));
    const std::string strOldCache = m_cTemp.WriteFile("tree_fpc/Branch/Branch.pc2", "older cache");
    m_cExporter.m_nCancelAfter = 3;
    EXPECT_FALSE(Export("tree.fbx"));
    EXPECT_EQ(m_cExporter.m_nFrameChecks, 4);
    EXPECT_EQ(ReadBytes(strOld), "older scene");
    EXPECT_EQ(ReadBytes(strOldCache), "older cache");
    EXPECT_FALSE(std::filesystem::exists(m_cTemp.File("tree_fpc/Branch/Branch_Spine.pc2")));
    EXPECT_FALSE(std::filesystem::exists(m_cTemp.File("tree.dvmat")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_cTemp.File("tree_fpc/Branch")),
                            std::filesystem::directory_iterator()),
              1);

    // Without an older file, no cache folder stays either.
    m_cExporter.m_nCancelAfter = 3;
    EXPECT_FALSE(Export("fresh.fbx"));
    EXPECT_FALSE(std::filesystem::exists(m_cTemp.File("fresh.fbx")));
    EXPECT_FALSE(std::filesystem::exists(m_cTemp.File("fresh_fpc")));
}

TEST_F(FbxExporterCachesTest, AFullDiskFailsTheExportNamingTheCacheAndKeepsTheOlderFiles)
{
    const std::string strOld = m_cTemp.WriteFile("tree.fbx", "older scene");
    std::filesystem::create_directories(m_cTemp.File("tree_fpc/Branch"));
    const std::string strOldCache = m_cTemp.WriteFile("tree_fpc/Branch/Branch.pc2", "older cache");
    m_cExporter.m_bFailAWrite = true;
    dvtest::SysApp().Clear();
    const bool bExported = Export("tree.fbx");
    ASSERT_TRUE(m_cExporter.m_pFault && m_cExporter.m_pFault->Happened());
    EXPECT_FALSE(bExported);
    EXPECT_TRUE(dvtest::SysApp().Contains(m_cTemp.File("tree_fpc/Branch/Branch.pc2")));
    EXPECT_EQ(ReadBytes(strOld), "older scene");
    EXPECT_EQ(ReadBytes(strOldCache), "older cache");
}

TEST_F(FbxExporterCachesTest, OptionsThatCannotRunAreRefusedBeforeAnythingIsWritten)
{
    struct SCase
    {
        const char* m_pszName;
        float m_fFps;
        float m_fLength;
        bool m_bGrowth;
    };
    const std::string strOld = m_cTemp.WriteFile("tree.fbx", "older scene");
    for (const SCase& c :
         {SCase{"FPS 0", 0.0f, 2.5f, false}, SCase{"FPS NaN", std::nanf(""), 2.5f, false},
          SCase{"length -1", 24.0f, -1.0f, false}, SCase{"length huge", 24.0f, 1.0e9f, false},
          SCase{"shorter than a frame", 24.0f, 0.01f, false}, SCase{"with growth", 24.0f, 2.5f, true}})
    {
        SCOPED_TRACE(c.m_pszName);
        m_cGeometry.m_sOptions.AnimationFPS = c.m_fFps;
        m_cGeometry.m_sOptions.AnimationLength = c.m_fLength;
        m_cGeometry.m_sOptions.AnimationGrowth = c.m_bGrowth;
        dvtest::SysApp().Clear();
        EXPECT_FALSE(Export("tree.fbx"));
        EXPECT_TRUE(dvtest::SysApp().Contains("was not exported"));
        EXPECT_EQ(ReadBytes(strOld), "older scene");
        EXPECT_FALSE(std::filesystem::exists(m_cTemp.File("tree.dvmat")));
        EXPECT_FALSE(std::filesystem::exists(m_cTemp.File("tree_fpc")));
    }
}

// A looping export holds the frames of its length, and played in a loop it runs on from its last frame to
// its first as from one frame to the next: the animation one step past the last written frame, at the
// length, is the written first frame within the cross-fade's 0.25 % of the motion. Both cache forms are
// read back with the tests' readers.
TEST_F(FbxExporterCachesTest, ALoopingExportPlaysOnFromItsLastFrameToItsFirst)
{
    m_cGeometry.m_sOptions.AnimationWindLoop = true;
    // The animation evaluated here, with the frame one step past the last.
    std::vector<std::vector<OrlVec3>> vFrames;
    CTreeGeometryAnimation cAnimation(m_cGeometry);
    ASSERT_TRUE(cAnimation.StartAnimation(0.0f, 0.0f, nullptr, nullptr, &m_cExporter.m_cSource));
    for (bool bMore = true; vFrames.empty() || bMore;)
    {
        if (!vFrames.empty())
            bMore = cAnimation.StepAnimation();
        std::vector<OrlVec3> v;
        int nUsed = 0;
        ASSERT_TRUE(cAnimation.ComputeAnimation(CTreeGeometryAnimation::ANIMATION_POINTS, m_pBranch, 1, nUsed,
                                                SWindInstance(), v));
        vFrames.push_back(std::move(v));
        ASSERT_LT(vFrames.size(), 100u);
    }
    // 24 frames a second for 2.5 seconds, and the one at the length.
    ASSERT_EQ(vFrames.size(), 61u);

    for (const int nFormat : {SExportOptions::FBX_CACHE_PC2, SExportOptions::FBX_CACHE_MCC})
    {
        SCOPED_TRACE(nFormat);
        m_cGeometry.m_sOptions.FBXCacheFormat = nFormat;
        dvtest::TempDir cDir;
        m_cExporter.Reset();
        ASSERT_TRUE(m_cExporter.Export(&m_cGeometry, cDir.File("tree.fbx")));
        // The written frames, three floats a point.
        std::vector<const float*> vWritten;
        std::string strError;
        dvreaders::SPc2Cache sPc2;
        dvreaders::SPointCache sCache;
        if (nFormat == SExportOptions::FBX_CACHE_PC2)
        {
            ASSERT_TRUE(ReadPc2File(cDir.File("tree_fpc/Branch/Branch.pc2"), sPc2, strError)) << strError;
            for (std::uint32_t f = 0; f < sPc2.m_uiSamples; ++f)
                vWritten.push_back(&sPc2.m_vPositions[std::size_t{f} * c_nPoints * 3]);
        }
        else
        {
            ASSERT_TRUE(
                dvreaders::ReadPointCacheFiles(cDir.File("tree_fpc/Branch/Branch.xml"), sCache, strError))
                << strError;
            for (const dvreaders::SPointCacheFrame& sFrame : sCache.m_vFrames)
            {
                ASSERT_EQ(sFrame.m_vSamples.size(), 1u);
                ASSERT_EQ(sFrame.m_vSamples[0].m_uiPoints, static_cast<std::uint32_t>(c_nPoints));
                vWritten.push_back(sFrame.m_vSamples[0].m_vFloats.data());
            }
        }
        ASSERT_EQ(vWritten.size(), 60u);
        const auto Difference = [&](const float* pA, const float* pB)
        {
            float fMax = 0.0f;
            for (std::size_t i = 0; i < std::size_t{c_nPoints} * 3; ++i)
                fMax = std::max(fMax, std::fabs(pA[i] - pB[i]));
            return fMax;
        };
        float fMotion = 0.0f;
        float fStep = 0.0f;
        for (std::size_t f = 0; f < vWritten.size(); ++f)
        {
            for (int i = 0; i < c_nPoints; i += 97)
                ExpectNear(Written(vFrames[f][i]), vWritten[f] + 3 * i, "point");
            fMotion = std::max(fMotion, Difference(vWritten[f], vWritten[0]));
            if (f > 0)
                fStep = std::max(fStep, Difference(vWritten[f], vWritten[f - 1]));
        }
        EXPECT_GT(fMotion, 0.1f);
        EXPECT_LE(Difference(vWritten.back(), vWritten.front()), fStep);
        std::vector<float> vAtLength;
        for (const OrlVec3& p : vFrames.back())
        {
            const OrlVec3 w = Written(p);
            vAtLength.insert(vAtLength.end(), {w.x, w.y, w.z});
        }
        EXPECT_LT(Difference(vAtLength.data(), vWritten.front()), 0.0025f * fMotion);
    }
}
