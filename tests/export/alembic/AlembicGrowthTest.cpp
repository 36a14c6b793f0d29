// The Alembic exporter on a real model that grows over its timeline: the archive is read back frame by
// frame by the tests' own Alembic reader and compared with the same growth animation run beside it.

#include "export/ExporterRegistration.h"
#include "export/alembic/CAlembicExporter.h"
#include "export/core/CTreeGeometryAnimation.h"
#include "export/core/CTreeGeometryExporter.h"
#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "geometry/CTreeGeometry.h"
#include "model/document/CTreeDocument.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/ApplicationProperties.h"
#include "tests/support/model/BenchmarkTrees.h"
#include "tests/support/readers/AlembicReader.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr unsigned int c_uiEndFrame = 6;

// Counts the questions whether to cancel and cancels from the nth on (0: never).
class CCancellingAlembicExporter : public CTreeGeometryAlembicExporter
{
public:
    int m_nCancelAt = 0;
    mutable int m_nAsked = 0;

protected:
    bool IsCancelled() const override { return ++m_nAsked >= m_nCancelAt && m_nCancelAt > 0; }
};

template <typename T>
std::vector<T> Values(const dvreaders::SAlembicProperty* pProperty, std::uint32_t uiSample)
{
    std::vector<T> vOut;
    std::string strError;
    EXPECT_NE(pProperty, nullptr);
    if (pProperty != nullptr)
    {
        EXPECT_TRUE(pProperty->Values(uiSample, vOut, strError)) << strError;
    }
    return vOut;
}

std::vector<std::string> Strings(const dvreaders::SAlembicProperty* pProperty, std::uint32_t uiSample)
{
    std::vector<std::string> vOut;
    std::string strError;
    EXPECT_NE(pProperty, nullptr);
    if (pProperty != nullptr)
    {
        EXPECT_TRUE(pProperty->Strings(uiSample, vOut, strError)) << strError;
    }
    return vOut;
}

// What one frame of the growth holds for a batch with vertices: its points in model space through the
// export matrix, its corner count per face and its faces per material.
struct SFrameMesh
{
    std::vector<float> m_vPoints;
    // The growth vectors through the export matrix, in units per second.
    std::vector<float> m_vVelocities;
    std::vector<std::int32_t> m_vCounts;
    std::map<std::string, std::size_t> m_mapFaces;
};

// The small branch tree growing over six timeline frames, grouped by generator.
class AlembicGrowthTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterGenerationModes();
        RegisterGeneratorKinds();
    }
    void SetUp() override
    {
        RegisterExporters();
        dvtest::SysApp().Clear();
        dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
    }
    void TearDown() override { dvtest::SysApp().SetCustomPropertyFactory(nullptr); }

    SExportOptions GrowthOptions() const
    {
        SExportOptions o;
        o.AnimationGrowth = true;
        o.AnimationFPS = 24.0f;
        o.CacheVelocities = true;
        o.CacheExtraAttributes = true;
        o.IncludeBranchSpines = true;
        o.Grouping = SExportOptions::GROUPING_GENERATOR;
        return o;
    }

    // A fresh document of the tree, computed at its end frame, and its geometry gathered for o.
    struct SModel
    {
        CTreeDocument m_cDocument;
        std::unique_ptr<CTreeGeometry> m_pGeometry;
    };
    std::unique_ptr<SModel> Model(const SExportOptions& o) const
    {
        auto pModel = std::make_unique<SModel>();
        CTreeModel& cModel = pModel->m_cDocument.GetModel();
        EXPECT_EQ("", dvtest::BuildBranchBenchmarkTree(cModel, dvtest::SBenchmarkTreeSize{3, 2, 6, 6}));
        cModel.m_sTimelineData.m_bGrowth = true;
        cModel.m_sTimelineData.m_uiEndFrame = c_uiEndFrame;
        // Fast enough that the branches and twigs grow within the frames.
        cModel.m_sTimelineData.m_fBranchRate = 5.0f;
        cModel.SetTimelineCurrentFrame(c_uiEndFrame);
        cModel.RandomizeWithSeed(7);
        bool bChanged = false;
        cModel.ComputeNormal(bChanged);
        cModel.ExportCompute(nullptr);
        pModel->m_pGeometry = std::make_unique<CTreeGeometry>(
            &cModel, o, cModel.GetAssets(),
            static_cast<Dravolith::EWindMode>(cModel.m_cWindStateMgr.GetMode()));
        cModel.GatherExportData(*pModel->m_pGeometry);
        pModel->m_pGeometry->PreProcessMaterials(nullptr);
        return pModel;
    }

    // Exports the growing tree to strName with o; the export's result.
    bool Export(const SExportOptions& o, const std::string& strName, CTreeGeometryAlembicExporter* pExporter)
    {
        std::unique_ptr<SModel> pModel = Model(o);
        dvtest::SysApp().Clear();
        if (pExporter == nullptr)
            return CTreeGeometryExporter::ExportGeometry(pModel->m_pGeometry.get(), m_cDir.File(strName));
        pModel->m_pGeometry->m_sRootBatch.m_strName = "growth";
        CTreeGeometryExporter::PrepareForExport(*pModel->m_pGeometry);
        return pExporter->Export(pModel->m_pGeometry.get(), m_cDir.File(strName));
    }

    // The same growth run beside the export: per frame, the meshes by their object path below the root.
    std::vector<std::map<std::string, SFrameMesh>> Expected(const SExportOptions& o) const
    {
        std::unique_ptr<SModel> pModel = Model(o);
        CTreeGeometry& cGeometry = *pModel->m_pGeometry;
        CTreeGeometryExporter::PrepareForExport(cGeometry);
        CTreeGeometryAnimation cAnimation(cGeometry);
        cAnimation.StartAnimation(0.0f, 10.0f);
        std::vector<std::map<std::string, SFrameMesh>> vFrames;
        for (int nFrame = 0;; ++nFrame)
        {
            if (!cAnimation.StepAnimation() && nFrame > 0)
                break;
            std::map<std::string, SFrameMesh>& mapMeshes = vFrames.emplace_back();
            std::function<void(const STreeGeometryBatch&, const std::string&)> fnVisit =
                [&](const STreeGeometryBatch& sBatch, const std::string& strPath)
            {
                if (!sBatch.m_vecVertices.empty())
                {
                    SFrameMesh& sMesh = mapMeshes[strPath];
                    EXPECT_EQ(sMesh.m_vCounts.size(), 0u) << strPath << ": two batches of one path";
                    std::vector<OrlVec3> vPoints;
                    int nThreadsUsed = -1;
                    EXPECT_TRUE(cAnimation.ComputeAnimation(CTreeGeometryAnimation::ANIMATION_POINTS, &sBatch,
                                                            -1, nThreadsUsed, SWindInstance(), vPoints));
                    const OrlMatrix3& mtx = cGeometry.m_mtxAxisConversion;
                    for (std::size_t i = 0; i < vPoints.size(); ++i)
                    {
                        const OrlVec3 vecOut = mtx * vPoints[i];
                        sMesh.m_vPoints.insert(sMesh.m_vPoints.end(), {vecOut.x, vecOut.y, vecOut.z});
                        const OrlVec3 vecGrowth =
                            mtx * sBatch.m_vecVertices[sBatch.m_vecPoints[i]].m_vecExtraPosition *
                            o.AnimationFPS;
                        sMesh.m_vVelocities.insert(sMesh.m_vVelocities.end(),
                                                   {vecGrowth.x, vecGrowth.y, vecGrowth.z});
                    }
                    for (const auto& [uiMaterial, vPolygons] : sBatch.m_mapPolygons)
                    {
                        for (const STreeGeometryBatch::SPolygon& sPolygon : vPolygons)
                            sMesh.m_vCounts.push_back(sPolygon.IsTriangle() ? 3 : 4);
                        sMesh.m_mapFaces[cGeometry.m_mapMaterials[static_cast<int>(uiMaterial)].m_strName +
                                         "SG"] = vPolygons.size();
                    }
                }
                for (const STreeGeometryBatch* pChild : sBatch.m_vecChildren)
                    fnVisit(*pChild,
                            strPath + "/" + CTreeGeometryAlembicExporter::ObjectName(pChild->m_strName));
            };
            fnVisit(cGeometry.m_sRootBatch, std::string());
        }
        return vFrames;
    }

    dvreaders::CAlembicArchive Read(const std::string& strName) const
    {
        dvreaders::CAlembicArchive cArchive;
        std::string strError;
        EXPECT_TRUE(cArchive.ReadFile(m_cDir.File(strName), strError)) << strError;
        return cArchive;
    }

    dvtest::TempDir m_cDir;
};

// Every mesh object of the archive below its top, with its path.
void ForEachMesh(const dvreaders::SAlembicObject& sObject,
                 const std::function<void(const dvreaders::SAlembicObject&)>& fnMesh)
{
    if (sObject.m_strSchema == "AbcGeom_PolyMesh_v1")
        fnMesh(sObject);
    for (const dvreaders::SAlembicObject& sChild : sObject.m_vChildren)
        ForEachMesh(sChild, fnMesh);
}
} // namespace

// Frame by frame, every mesh holds that frame's whole build: the points of the growth run beside the
// export (model space through the export matrix), its faces and face sets; a mesh first grown at frame f
// holds f single-triangle placeholders before, with {0} in its face sets; the transforms stay at rest.
TEST_F(AlembicGrowthTest, EveryFrameHoldsThatFramesMeshesAndLateMeshesStartWithPlaceholders)
{
    const SExportOptions o = GrowthOptions();
    ASSERT_TRUE(Export(o, "growth.abc", nullptr));
    const std::vector<std::map<std::string, SFrameMesh>> vExpected = Expected(o);
    ASSERT_EQ(vExpected.size(), c_uiEndFrame);
    const dvreaders::CAlembicArchive cArchive = Read("growth.abc");
    ASSERT_EQ(cArchive.Top().m_vChildren.size(), 1u);
    const dvreaders::SAlembicObject& sRoot = cArchive.Top().m_vChildren.front();
    EXPECT_EQ(sRoot.m_strName, "growth");
    EXPECT_DOUBLE_EQ(cArchive.TimeSamplings()[1].m_dTimePerCycle, 1.0 / 24.0);

    // The frame at which each mesh first holds faces.
    std::map<std::string, std::uint32_t> mapFirst;
    std::set<std::string> setFound;
    ForEachMesh(
        sRoot,
        [&](const dvreaders::SAlembicObject& sMesh)
        {
            // "/growth/Branches/Branches_Shape" is the batch "/Branches".
            const std::string strObject = sMesh.m_strPath.substr(sRoot.m_strPath.size());
            const std::string strBatch = strObject.substr(0, strObject.rfind('/'));
            SCOPED_TRACE(sMesh.m_strPath);
            const dvreaders::SAlembicProperty* pP = sMesh.Property(".geom/P");
            ASSERT_NE(pP, nullptr);
            ASSERT_EQ(pP->m_uiSampleCount, c_uiEndFrame);
            for (const char* pszProperty :
                 {".geom/.faceCounts", ".geom/.faceIndices", ".geom/.velocities", ".geom/N/.vals",
                  ".geom/uv/.indices", ".geom/.arbGeomParams/blend_ao/.vals",
                  ".geom/.arbGeomParams/hierarchy/.indices"})
                EXPECT_EQ(sMesh.Property(pszProperty)->m_uiSampleCount, c_uiEndFrame) << pszProperty;
            for (const dvreaders::SAlembicObject& sFaceSet : sMesh.m_vChildren)
                EXPECT_EQ(sFaceSet.Property(".faceset/.faces")->m_uiSampleCount, c_uiEndFrame)
                    << sFaceSet.m_strName;
            bool bSeen = false;
            for (std::uint32_t uiFrame = 0; uiFrame < c_uiEndFrame; ++uiFrame)
            {
                SCOPED_TRACE("frame " + std::to_string(uiFrame));
                const auto it = vExpected[uiFrame].find(strBatch);
                const std::vector<float> vPoints = Values<float>(pP, uiFrame);
                const std::vector<std::int32_t> vCounts =
                    Values<std::int32_t>(sMesh.Property(".geom/.faceCounts"), uiFrame);
                if (it == vExpected[uiFrame].end())
                {
                    // Not grown yet (or not in this frame's build): one triangle of zeros, {0} in every face set.
                    EXPECT_EQ(vPoints, std::vector<float>(9, 0.0f));
                    EXPECT_EQ(vCounts, std::vector<std::int32_t>{3});
                    EXPECT_EQ(Values<std::int32_t>(sMesh.Property(".geom/.faceIndices"), uiFrame),
                              (std::vector<std::int32_t>{0, 0, 0}));
                    EXPECT_EQ(Values<float>(sMesh.Property(".geom/.velocities"), uiFrame),
                              std::vector<float>(9, 0.0f));
                    EXPECT_EQ(Values<std::uint32_t>(sMesh.Property(".geom/.arbGeomParams/hierarchy/.indices"),
                                                    uiFrame),
                              std::vector<std::uint32_t>{0});
                    for (const dvreaders::SAlembicObject& sFaceSet : sMesh.m_vChildren)
                        EXPECT_EQ(Values<std::int32_t>(sFaceSet.Property(".faceset/.faces"), uiFrame),
                                  std::vector<std::int32_t>{0})
                            << sFaceSet.m_strName;
                    continue;
                }
                if (!bSeen)
                    mapFirst[strBatch] = uiFrame;
                bSeen = true;
                EXPECT_EQ(vPoints, it->second.m_vPoints);
                EXPECT_EQ(vCounts, it->second.m_vCounts);
                EXPECT_EQ(Values<float>(sMesh.Property(".geom/.velocities"), uiFrame),
                          it->second.m_vVelocities);
                setFound.insert(std::to_string(uiFrame) + strBatch);
                for (const dvreaders::SAlembicObject& sFaceSet : sMesh.m_vChildren)
                {
                    const auto itFaces = it->second.m_mapFaces.find(sFaceSet.m_strName);
                    EXPECT_EQ(Values<std::int32_t>(sFaceSet.Property(".faceset/.faces"), uiFrame).size(),
                              itFaces != it->second.m_mapFaces.end() ? itFaces->second : 0u)
                        << sFaceSet.m_strName;
                }
                // The hierarchy indices name entries of this frame's own table.
                const std::vector<std::string> vPaths =
                    Strings(sMesh.Property(".geom/.arbGeomParams/hierarchy/.vals"), uiFrame);
                for (const std::uint32_t uiEntry : Values<std::uint32_t>(
                         sMesh.Property(".geom/.arbGeomParams/hierarchy/.indices"), uiFrame))
                {
                    ASSERT_LT(uiEntry, vPaths.size());
                    EXPECT_FALSE(vPaths[uiEntry].empty());
                }
            }
            EXPECT_TRUE(bSeen);
            // The mesh's transform stays at rest: at most rest samples for the frames before it was made.
            const dvreaders::SAlembicObject* pTransform =
                cArchive.Find(sMesh.m_strPath.substr(0, sMesh.m_strPath.rfind('/')));
            ASSERT_NE(pTransform, nullptr);
            const dvreaders::SAlembicProperty* pVals = pTransform->Property(".xform/.vals");
            if (pVals != nullptr)
            {
                EXPECT_LT(pVals->m_uiSampleCount, c_uiEndFrame);
                for (std::uint32_t k = 0; k < pVals->m_uiSampleCount; ++k)
                    EXPECT_EQ(Values<double>(pVals, k), std::vector<double>(3, 0.0));
            }
        });
    // Every batch with vertices of every frame is there.
    for (std::uint32_t uiFrame = 0; uiFrame < c_uiEndFrame; ++uiFrame)
    {
        for (const auto& [strBatch, sMesh] : vExpected[uiFrame])
            EXPECT_EQ(setFound.count(std::to_string(uiFrame) + strBatch), 1u) << uiFrame << " " << strBatch;
    }
    // The trunk grows from frame 1, its branches and twigs from frame 4 (as a document opened at each frame
    // shows them): four placeholders first.
    EXPECT_EQ(mapFirst,
              (std::map<std::string, std::uint32_t>{{"/Trunk", 1}, {"/Branches", 4}, {"/Twigs", 4}}));
}

// The same growth gives the same bytes on one and sixteen threads and on a second run.
TEST_F(AlembicGrowthTest, GrowthArchivesAreTheSameOnOneAndSixteenThreads)
{
    const SExportOptions o = GrowthOptions();
    std::string astrBytes[3];
    const int nThreads = omp_get_max_threads();
    for (int k = 0; k < 3; ++k)
    {
        omp_set_num_threads(k == 1 ? 16 : 1);
        // The root is named after the file: one name in three folders.
        const std::string strName = "t" + std::to_string(k) + "/growth.abc";
        std::filesystem::create_directories(m_cDir.File("t" + std::to_string(k)));
        const bool bExported = Export(o, strName, nullptr);
        omp_set_num_threads(nThreads);
        ASSERT_TRUE(bExported);
        astrBytes[k] = dvtest::ReadFile(m_cDir.File(strName));
    }
    EXPECT_GT(astrBytes[0].size(), 10000u);
    EXPECT_TRUE(astrBytes[0] == astrBytes[1]);
    EXPECT_TRUE(astrBytes[0] == astrBytes[2]);
}

// A cancel at a later frame of the growth leaves the older archive and material file as they were.
TEST_F(AlembicGrowthTest, ACancelDuringTheFramesLeavesTheOlderFiles)
{
    const SExportOptions o = GrowthOptions();
    CCancellingAlembicExporter cCounter;
    ASSERT_TRUE(Export(o, "counted.abc", &cCounter));
    const int nQuestions = cCounter.m_nAsked;
    ASSERT_GT(nQuestions, 10);
    const std::string strPath = m_cDir.WriteFile("growth.abc", "older");
    const std::string strMaterials = m_cDir.WriteFile("growth.dvmat", "older material");
    for (const int nCancelAt : {nQuestions / 2, nQuestions - 1})
    {
        CCancellingAlembicExporter cExporter;
        cExporter.m_nCancelAt = nCancelAt;
        EXPECT_FALSE(Export(o, "growth.abc", &cExporter)) << nCancelAt;
        EXPECT_EQ(cExporter.m_nAsked, nCancelAt);
        EXPECT_EQ(dvtest::ReadFile(strPath), "older") << nCancelAt;
        EXPECT_EQ(dvtest::ReadFile(strMaterials), "older material") << nCancelAt;
    }
}
