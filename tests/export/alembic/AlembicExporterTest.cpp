// The Alembic exporter on small hand-made batch trees and on a batched builder geometry: every archive
// is read back by the tests' own Alembic reader, which is written apart from the writer.

#include "export/ExporterRegistration.h"
#include "export/alembic/CAlembicExporter.h"
#include "export/core/CTreeGeometryAnimation.h"
#include "export/core/CTreeGeometryExporter.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/SBranchWindData.h"
#include "scene/CWindStateMgr.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/geometry/GeometryBuilder.h"
#include "tests/support/readers/AlembicReader.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{
// Builds small batch trees by hand or through the geometry builder, exports them to a temporary
// folder and compares what the reader finds in the archive with values worked out in the test. The
// fixture holds the geometry, its materials and an exporter whose cancelling, wind source and
// animation steps a test can steer. Its Export resets the materials and the console messages
// before it runs, and Read opens the result. The animation fixture adds wind values and a seeded
// wind on top. Other tests compare whole files across thread counts, or check that an older file
// outlives a failed export.
SExportVertex Vertex(const OrlVec3& vecPosition)
{
    SExportVertex sVertex;
    sVertex.m_vecAnchor = vecPosition;
    // The length is 2 on purpose, so that a normal written without being normalised shows in the
    // archive as 2 instead of 1.
    sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 2.0f);
    sVertex.m_vecTexCoord = OrlVec2(vecPosition.x, vecPosition.y);
    sVertex.m_fVertexAlpha = 0.25f;
    sVertex.m_fAmbientOcclusion = 0.75f;
    sVertex.m_vecVertexColor = OrlVec3(0.5f, 0.25f, 1.0f);
    return sVertex;
}

// Uses the same index for the point and the vertex of each corner. With three corners the fourth
// slots keep the defaults of SPolygon, which the exporter takes for a triangle. The list must not
// be longer than the slots.
STreeGeometryBatch::SPolygon Polygon(std::initializer_list<std::uint32_t> lCorners)
{
    STreeGeometryBatch::SPolygon sPolygon;
    int i = 0;
    for (std::uint32_t uiCorner : lCorners)
    {
        sPolygon.m_auiPoints[i] = uiCorner;
        sPolygon.m_auiVertices[i] = uiCorner;
        ++i;
    }
    return sPolygon;
}

// Cancels from the nth question on (0: never); its animation starts from m_pWind when set; m_fnStep,
// when set, follows every animation step with the number of steps before it and answers for it.
class CTestAlembicExporter : public CTreeGeometryAlembicExporter
{
public:
    int m_nCancelAt = 0;
    mutable int m_nAsked = 0;
    const Dravolith::CWindStateMgr* m_pWind = nullptr;
    std::function<bool(int)> m_fnStep;
    int m_nSteps = 0;

protected:
    // The question is counted only while m_nCancelAt is above 0. With 3, the first two questions
    // are answered with false and the third and every later one with true, so a cancel stays a
    // cancel. The counter runs on between exports, so a test that exports again has to set it back
    // to 0.
    bool IsCancelled() const override { return m_nCancelAt > 0 && ++m_nAsked >= m_nCancelAt; }
    const Dravolith::CWindStateMgr* WindSource() const override { return m_pWind; }
    // The base class steps first, whatever the hook answers, and then the hook's answer replaces
    // the base's. A test can thus change the geometry between frames and choose the number of
    // frames itself.
    bool StepAnimation(CTreeGeometryAnimation& cAnimation) override
    {
        const bool bMore = CTreeGeometryAlembicExporter::StepAnimation(cAnimation);
        return m_fnStep ? m_fnStep(m_nSteps++) : bMore;
    }
};

// A seeded legacy-mode wind that moves every point of the layout of AddWind.
Dravolith::CWindStateMgr LegacyWind()
{
    using SLegacy = Dravolith::CWindStateMgr::SConfigLegacy;
    Dravolith::CWindStateMgr cMgr(Dravolith::LEGACY_BETTER);
    // A fixed seed, so that the exporter and the animation that a test runs beside it see the same
    // wind.
    cMgr.SetSeed(6);
    SLegacy sConfig;
    for (int k = 0; k < Dravolith::CWindStateMgr::c_nLegacyTable; ++k)
    {
        // Rises from 0.1 at the first table entry in steps of 0.1, so that no entry of the tables
        // below is zero and neighbouring entries differ.
        const float f = 0.1f * static_cast<float>(k + 1);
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
    }
    // The bound is inclusive and switches on every option up to FROND_RIPPLE_TWO_SIDED. The two
    // lines after the loop then take two of them back, so they have to stay behind it.
    for (int n = 0; n <= SLegacy::FROND_RIPPLE_TWO_SIDED; ++n)
        sConfig.m_abOptions[n] = true;
    sConfig.m_abOptions[SLegacy::BRANCH_1_SIMPLE] = false;
    sConfig.m_abOptions[SLegacy::FROND_RIPPLE_ONE_SIDED] = false;
    sConfig.GlobalHeight = 8.0f;
    cMgr.Configure(sConfig);
    // Comes after Configure, so that the manager is returned with its configuration ticked at time
    // 0.
    cMgr.Tick(0.0f, true);
    return cMgr;
}

// Legacy-layout wind values on every vertex of the batch and its sub-batches.
void AddWind(STreeGeometryBatch& sBatch, std::uint32_t& u)
{
    // A linear congruential generator that wraps at 32 bits. The upper 24 bits divided by 2^24
    // give a fraction from 0 to just below 1, which is then spread over lo to hi. The state u
    // belongs to the caller, so the sequence runs on through the sub-batches and does not start
    // again in each.
    const auto fnNext = [&u](float lo, float hi)
    {
        u = u * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(u >> 8) / 16777216.0f;
    };
    for (SExportVertex& v : sBatch.m_vecVertices)
    {
        // A kind that was set before is kept; only a vertex without one becomes a branch vertex.
        if (v.m_eChunkGeometryType == GEOMETRY_UNSET)
            v.m_eChunkGeometryType = GEOMETRY_BRANCHES;
        // Two values in one float: a whole number from 100 to 899 and a fraction below 0.99, which
        // therefore cannot carry into the whole part. Slot 2 is built the same way.
        v.m_afWind[0] = std::floor(fnNext(100.0f, 900.0f)) + fnNext(0.0f, 0.99f);
        v.m_afWind[1] = PackNormalizedFloat(OrlVec3(fnNext(-1, 1), fnNext(-1, 1), 1.0f));
        v.m_afWind[2] = std::floor(fnNext(100.0f, 900.0f)) + fnNext(0.0f, 0.99f);
        v.m_afWind[3] = PackNormalizedFloat(OrlVec3(1.0f, fnNext(-1, 1), 0.0f));
        for (int k = 4; k < 12; ++k)
            v.m_afWind[k] = fnNext(-1.0f, 1.0f);
        v.m_afWind[13] = fnNext(0.3f, 1.0f);
    }
    // Passes the same u on, so the values of a sub-batch depend on how many vertices came before
    // it. Changing the order of the walk changes the wind of the whole tree.
    for (STreeGeometryBatch* pChild : sBatch.m_vecChildren)
        AddWind(*pChild, u);
}

// The default length of one second at 30 frames per second gives the 30 samples that the animation
// tests expect.
SExportOptions WindOptions(float fLength = 1.0f)
{
    SExportOptions o;
    o.AnimationWind = true;
    o.AnimationFPS = 30.0f;
    o.AnimationLength = fLength;
    o.AnimationWindStrength = 0.8f;
    o.AnimationWindGusting = false;
    return o;
}

// Every console message, joined.
std::string AllMessages()
{
    std::string strAll;
    for (const std::string& strMessage : dvtest::SysApp().Messages())
        strAll += strMessage;
    return strAll;
}

// Reads one sample of a property, the first by default. A missing or unreadable property fails the
// test but not by a crash: a function that returns a value cannot use ASSERT, so the null check
// guards the access and an empty vector goes back to the caller's comparison.
template <typename T>
std::vector<T> Values(const dvreaders::SAlembicProperty* pProperty, std::uint32_t uiSample = 0)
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

// The counterpart of Values for text, bound to the first sample, with the same handling of a
// missing property.
std::vector<std::string> Strings(const dvreaders::SAlembicProperty* pProperty)
{
    std::vector<std::string> vOut;
    std::string strError;
    EXPECT_NE(pProperty, nullptr);
    if (pProperty != nullptr)
    {
        EXPECT_TRUE(pProperty->Strings(0, vOut, strError)) << strError;
    }
    return vOut;
}

// A root batch "Tree" with one sub-batch "Branch" at (1, 0, 0): six points, a quad of material 1, a
// triangle of material 2 and a polygon of material 2 with a fourth point but no fourth vertex; material
// 3 has no polygon.
class AlembicExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterExporters();
        const char* apszNames[3] = {"Bark", "Leaf", "Moss"};
        for (int n = 1; n <= 3; ++n)
        {
            CAssets::SMaterial& sMaterial = m_mapMaterials[n];
            sMaterial.m_nId = n;
            sMaterial.m_strName = apszNames[n - 1];
        }
        m_cGeometry.m_sRootBatch.m_strName = "Tree";
        m_pBranch = AddBatch(m_cGeometry.m_sRootBatch, "Branch");
        // The parent keeps its default pivot, so the pivot in the model and the one relative to
        // the parent are given the same value.
        m_pBranch->m_vecPivot = OrlVec3(1.0f, 0.0f, 0.0f);
        m_pBranch->m_vecPivotRelative = OrlVec3(1.0f, 0.0f, 0.0f);
        const OrlVec3 avPoints[6] = {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {3, 0, 0}, {1, 2, 3}};
        for (const OrlVec3& v : avPoints)
        {
            m_pBranch->m_vecVertices.push_back(Vertex(v));
            // The size before the push is the index: point i names vertex i.
            // ManyPolygonsKeepTheirOrderOnAnyThreadCount is the test that breaks this pairing up.
            m_pBranch->m_vecPoints.push_back(static_cast<std::uint32_t>(m_pBranch->m_vecPoints.size()));
        }
        // Material 2 gets its polygons before material 1, so that an export in order of insertion
        // would differ from the expected order by material.
        m_pBranch->m_mapPolygons[2].push_back(Polygon({1, 4, 2}));
        STreeGeometryBatch::SPolygon sHalfQuad = Polygon({4, 5, 2, 3});
        // The point of the fourth corner stays 3 while its vertex is taken away, which makes the
        // polygon count as a triangle with the corners 4, 5 and 2.
        sHalfQuad.m_auiVertices[3] = STreeGeometryBatch::c_uiNone;
        m_pBranch->m_mapPolygons[2].push_back(sHalfQuad);
        m_pBranch->m_mapPolygons[1].push_back(Polygon({0, 1, 2, 3}));
        // The totals are kept by hand. The half quad counts as a triangle, so there are 2
        // triangles and 1 quad, 3 polygons together.
        m_pBranch->m_nTriangles = 2;
        m_pBranch->m_nQuads = 1;
        m_pBranch->m_nPolygons = 3;
    }

    // The parent's list holds the new batch from here on; the returned pointer is for filling it
    // in. The children are kept as pointers, so it stays good when more siblings are added.
    static STreeGeometryBatch* AddBatch(STreeGeometryBatch& sParent, const std::string& strName)
    {
        auto* pBatch = new STreeGeometryBatch;
        pBatch->m_strName = strName;
        sParent.m_vecChildren.push_back(pBatch);
        return pBatch;
    }

    // Gives the geometry a fresh copy of the fixture's materials, so changes that an export or a
    // test made to the geometry's own map do not reach the next export. The messages are cleared
    // just before the run, so AllMessages and Contains speak of this export alone.
    bool Export(const std::string& strName = "tree.abc")
    {
        m_cGeometry.m_mapMaterials = m_mapMaterials;
        m_cGeometry.m_mapMaterialsByName.clear();
        // Every export of the fixture starts from the materials' own names.
        m_cGeometry.m_setSanitizedMaterials.clear();
        dvtest::SysApp().Clear();
        return m_cExporter.Export(&m_cGeometry, m_cTemp.File(strName));
    }

    // An unreadable file fails the test here, yet the archive is still returned, so callers check
    // the objects they look up before using them.
    dvreaders::CAlembicArchive Read(const std::string& strName = "tree.abc")
    {
        dvreaders::CAlembicArchive cArchive;
        std::string strError;
        EXPECT_TRUE(cArchive.ReadFile(m_cTemp.File(strName), strError)) << strError;
        return cArchive;
    }

    dvtest::TempDir m_cTemp;
    CTreeGeometry::MaterialMap m_mapMaterials;
    CTreeGeometry m_cGeometry;
    // Points into the tree of m_cGeometry. One test takes the batch out of the tree for a while
    // and relies on this pointer to put it back.
    STreeGeometryBatch* m_pBranch = nullptr;
    // One exporter serves every export of a test, so something left over from a failed or
    // cancelled run would show in the next one.
    CTestAlembicExporter m_cExporter;
};

TEST_F(AlembicExportTest, IsRegisteredUnderAbcWithItsDialogOptions)
{
    // SetUp has registered the exporters already. The second call shows that registering again
    // leaves the lookup by file name working.
    RegisterExporters();
    CTreeGeometryExporter* pExporter = CTreeGeometryExporter::GetExporterForFilename("tree.abc");
    ASSERT_NE(pExporter, nullptr);
    EXPECT_EQ(pExporter->GetName(), "  Alembic IO");
    EXPECT_FALSE(pExporter->IsGameExporter());
    std::set<SExportOptions::EExportProperties> setShown;
    pExporter->SetupCombinedDialog(setShown);
    // The same number as the entries of the list in the next test, which names them one by one.
    EXPECT_EQ(setShown.size(), 32u);
    EXPECT_EQ(setShown.count(SExportOptions::EExportProperties::CacheAlembicLeafRefs), 1u);
    EXPECT_EQ(setShown.count(SExportOptions::EExportProperties::IncludeBones), 0u);
}

// Every option the dialog shows: the transform options, the grouping, geometry, texture and
// wind-animation options it shares with the other animated scene format, growth and the cache options.
TEST_F(AlembicExportTest, DialogShowsExactlyTheSceneFormatsOptions)
{
    using E = SExportOptions::EExportProperties;
    const std::set<E> setExpected = {E::TransformSceneUnit,
                                     E::TransformConvertUnit,
                                     E::TransformScale,
                                     E::TransformSwapYZ,
                                     E::TransformFlipX,
                                     E::TransformFlipY,
                                     E::TransformFlipZ,
                                     E::TransformFlipV,
                                     E::Grouping,
                                     E::GroupingHierarchyLevel,
                                     E::Include3dGeometry,
                                     E::IncludeLeafReferences,
                                     E::IncludeBranchSpines,
                                     E::IncludeVertexBlends,
                                     E::TextureSaveFormat,
                                     E::TextureMaxResolution,
                                     E::TextureUnwrapUVs,
                                     E::TextureVariations,
                                     E::TextureFlipOpacity,
                                     E::TextureFlipNormalG,
                                     E::AnimationGrowth,
                                     E::AnimationWind,
                                     E::AnimationWindLoop,
                                     E::AnimationWindGusting,
                                     E::AnimationWindStrengthFrom,
                                     E::AnimationWindStrength,
                                     E::AnimationFPS,
                                     E::AnimationLength,
                                     E::AnimationTotalFrames,
                                     E::CacheExtraAttributes,
                                     E::CacheVelocities,
                                     E::CacheAlembicLeafRefs};
    // Starts empty, so the set afterwards holds just what the exporter put in, and the comparison
    // finds a missing option as well as one too many.
    std::set<E> setShown;
    m_cExporter.SetupCombinedDialog(setShown);
    EXPECT_EQ(setShown, setExpected);
}

TEST_F(AlembicExportTest, StillArchiveHoldsTransformsMeshParametersAndFaceSets)
{
    ASSERT_TRUE(Export());
    EXPECT_FALSE(dvtest::ReadFile(m_cTemp.File("tree.dvmat")).empty());
    const dvreaders::CAlembicArchive cArchive = Read();
    // The first time sampling of an Alembic archive is the built-in default one, so the export's
    // own is at index 1. Its 1/30 of a second comes from the default frame rate and is there for a
    // still archive too.
    ASSERT_GE(cArchive.TimeSamplings().size(), 2u);
    EXPECT_DOUBLE_EQ(cArchive.TimeSamplings()[1].m_dTimePerCycle, 1.0 / 30.0);

    const dvreaders::SAlembicObject* pTree = cArchive.Find("/Tree");
    ASSERT_NE(pTree, nullptr);
    EXPECT_EQ(pTree->m_strSchema, "AbcGeom_Xform_v3");
    // The root batch has no vertices: a transform alone.
    ASSERT_EQ(pTree->m_vChildren.size(), 1u);
    const dvreaders::SAlembicObject* pBranch = cArchive.Find("/Tree/Branch");
    ASSERT_NE(pBranch, nullptr);
    EXPECT_EQ(pBranch->m_strSchema, "AbcGeom_Xform_v3");
    // Only the translation is stored, as three doubles: the pivot of the branch relative to its
    // parent.
    EXPECT_EQ(Values<double>(pBranch->Property(".xform/.vals")), (std::vector<double>{1, 0, 0}));

    const dvreaders::SAlembicObject* pMesh = cArchive.Find("/Tree/Branch/Branch_Shape");
    ASSERT_NE(pMesh, nullptr);
    EXPECT_EQ(pMesh->m_strSchema, "AbcGeom_PolyMesh_v1");
    EXPECT_EQ(pMesh->Property(".geom/P")->m_uiSampleCount, 1u);
    // Faces by ascending material, corners reversed; the polygon without a fourth vertex is a triangle.
    EXPECT_EQ(Values<std::int32_t>(pMesh->Property(".geom/.faceCounts")),
              (std::vector<std::int32_t>{4, 3, 3}));
    // Traced from the fixture: the quad 0 1 2 3 becomes 3 2 1 0, the triangle 1 4 2 becomes 2 4 1,
    // and the half quad 4 5 2 becomes 2 5 4.
    EXPECT_EQ(Values<std::int32_t>(pMesh->Property(".geom/.faceIndices")),
              (std::vector<std::int32_t>{3, 2, 1, 0, 2, 4, 1, 2, 5, 4}));
    // Positions relative to the batch's pivot.
    const std::vector<float> vP = Values<float>(pMesh->Property(".geom/P"));
    ASSERT_EQ(vP.size(), 18u);
    // The last of the six points is (1, 2, 3); less the pivot (1, 0, 0) it is (0, 2, 3), at floats
    // 15 to 17.
    EXPECT_EQ((std::vector<float>(vP.begin() + 15, vP.end())), (std::vector<float>{0, 2, 3}));
    // Normals normalised, per vertex, indexed by the corners.
    std::vector<float> vNormals;
    for (int i = 0; i < 6; ++i)
        vNormals.insert(vNormals.end(), {0.0f, 0.0f, 1.0f});
    EXPECT_EQ(Values<float>(pMesh->Property(".geom/N/.vals")), vNormals);
    EXPECT_EQ(Values<std::uint32_t>(pMesh->Property(".geom/N/.indices")),
              (std::vector<std::uint32_t>{3, 2, 1, 0, 2, 4, 1, 2, 5, 4}));
    EXPECT_EQ(pMesh->Property(".geom/N")->m_sMetadata.Value("geoScope"), "fvr");
    // The texture coordinates were copied from the x and y of the vertices in model space, so
    // unlike the points they do not have the pivot taken off.
    EXPECT_EQ(Values<float>(pMesh->Property(".geom/uv/.vals")),
              (std::vector<float>{1, 0, 2, 0, 2, 1, 1, 1, 3, 0, 1, 2}));
    EXPECT_EQ(Values<std::uint32_t>(pMesh->Property(".geom/uv/.indices")),
              Values<std::uint32_t>(pMesh->Property(".geom/N/.indices")));
    // Three floats per vertex: the vertex alpha 0.25, the ambient occlusion 0.75 and a third value
    // that is 0 here.
    const std::vector<float> vBlendAo = Values<float>(pMesh->Property(".geom/.arbGeomParams/blend_ao/.vals"));
    ASSERT_EQ(vBlendAo.size(), 18u);
    EXPECT_EQ((std::vector<float>(vBlendAo.begin(), vBlendAo.begin() + 3)),
              (std::vector<float>{0.25f, 0.75f, 0}));
    EXPECT_EQ(Values<std::uint32_t>(pMesh->Property(".geom/.arbGeomParams/blend_ao/.indices")),
              Values<std::uint32_t>(pMesh->Property(".geom/N/.indices")));
    EXPECT_EQ(pMesh->Property(".geom/.arbGeomParams/blend_ao")->m_sMetadata.Value("geoScope"), "fvr");
    const std::vector<float> vColor = Values<float>(pMesh->Property(".geom/.arbGeomParams/color/.vals"));
    ASSERT_EQ(vColor.size(), 18u);
    EXPECT_EQ((std::vector<float>(vColor.begin(), vColor.begin() + 3)), (std::vector<float>{0.5f, 0.25f, 1}));
    // Neither the extra attributes nor the velocities are switched on in this test, so their
    // properties must be absent and not merely empty.
    EXPECT_EQ(pMesh->Property(".geom/.arbGeomParams/geom_type"), nullptr);
    EXPECT_EQ(pMesh->Property(".geom/.velocities"), nullptr);

    // One face set per material; a material without polygons has an empty one.
    ASSERT_EQ(pMesh->m_vChildren.size(), 3u);
    const std::string astrSets[3] = {"Bark_MatSG", "Leaf_MatSG", "Moss_MatSG"};
    // Face numbers count through the whole mesh: the quad of material 1 is face 0, the two
    // polygons of material 2 are faces 1 and 2, and material 3 has none.
    const std::vector<std::int32_t> avFaces[3] = {{0}, {1, 2}, {}};
    for (int n = 0; n < 3; ++n)
    {
        const dvreaders::SAlembicObject* pSet = pMesh->Child(astrSets[n]);
        ASSERT_NE(pSet, nullptr) << astrSets[n];
        EXPECT_EQ(pSet->m_strSchema, "AbcGeom_FaceSet_v1");
        EXPECT_EQ(Values<std::int32_t>(pSet->Property(".faceset/.faces")), avFaces[n]) << astrSets[n];
        // Cutting off the last two letters, "SG", turns "Bark_MatSG" into "Bark_Mat", the name
        // under which the face set assigns its material.
        const std::string strMaterial = astrSets[n].substr(0, astrSets[n].size() - 2);
        EXPECT_EQ(Strings(pSet->Property(".material.assign")),
                  std::vector<std::string>{"/Materials/" + strMaterial});
    }
}

TEST_F(AlembicExportTest, ExportTransformZeroNormalsAndVelocities)
{
    m_cGeometry.m_sOptions.CacheVelocities = true;
    // A normal without length cannot be normalised. It has to come out as zeros, not as the
    // invalid numbers that a division by its length would give.
    m_pBranch->m_vecVertices[5].m_vecNormal = OrlVec3(0.0f, 0.0f, 0.0f);
    ASSERT_TRUE(Export());
    const dvreaders::CAlembicArchive cArchive = Read();
    const dvreaders::SAlembicObject* pMesh = cArchive.Find("/Tree/Branch/Branch_Shape");
    ASSERT_NE(pMesh, nullptr);
    const std::vector<float> vNormals = Values<float>(pMesh->Property(".geom/N/.vals"));
    ASSERT_EQ(vNormals.size(), 18u);
    // Vertex 5 owns floats 15 to 17 of the normals.
    EXPECT_EQ((std::vector<float>(vNormals.begin() + 15, vNormals.end())), (std::vector<float>{0, 0, 0}));
    // Without animation every velocity is zero.
    EXPECT_EQ(Values<float>(pMesh->Property(".geom/.velocities")), std::vector<float>(18, 0.0f));
}

// A frame of a growing tree holds its points, spine and leaf placements in model space, under transforms
// that stay at rest, and velocities of the vertices' growth vectors in units per second; without growth
// they are relative to the batch's pivot, below its translation, and still points have no velocity.
TEST_F(AlembicExportTest, GrowthWritesModelSpaceUnderTransformsAtRest)
{
    // The growth vector is given per frame. At the default 30 frames per second it becomes the
    // velocity (0, 15, 7.5) that is expected further down.
    for (SExportVertex& sVertex : m_pBranch->m_vecVertices)
        sVertex.m_vecExtraPosition = OrlVec3(0.0f, 0.5f, 0.25f);
    SExportSpineVertex sSpine;
    sSpine.m_afValues[0] = 3.0f;
    sSpine.m_afValues[6] = 0.5f;
    m_pBranch->m_vecSpine = {sSpine, sSpine};
    // The two spine points share x = 3 and differ in z alone, 0 and 1, so a swap of points or axes
    // shows in the values read back.
    m_pBranch->m_vecSpine[1].m_afValues[2] = 1.0f;
    // A leaf placement without a mesh asset, which "Transforms" places all the same.
    m_cGeometry.m_vecChunks.resize(1);
    STreeGeometryChunk& sLeaf = m_cGeometry.m_vecChunks.front();
    sLeaf.m_eGeometryType = GEOMETRY_LEAVES;
    sLeaf.m_nMaterial = 1;
    sLeaf.m_vecLeafPosition = OrlVec3(2.0f, 3.0f, 4.0f);
    // The batch keeps a pointer to the chunk, so m_vecChunks must not grow again after this line
    // or the pointer would dangle.
    m_pBranch->m_mapLeafReferences[1].push_back(&sLeaf);
    for (const bool bGrowth : {false, true})
    {
        SCOPED_TRACE(bGrowth ? "growth" : "still");
        SExportOptions& o = m_cGeometry.m_sOptions;
        o.AnimationGrowth = bGrowth;
        o.CacheVelocities = true;
        o.IncludeBranchSpines = true;
        o.IncludeLeafReferences = true;
        ASSERT_TRUE(Export()) << AllMessages();
        const dvreaders::CAlembicArchive cArchive = Read();
        // What the written positions are relative to: the model's origin under growth, the pivot
        // of the batch otherwise. Every expected position below has it subtracted.
        const OrlVec3 vecOrigin = bGrowth ? OrlVec3(0.0f, 0.0f, 0.0f) : OrlVec3(1.0f, 0.0f, 0.0f);
        const dvreaders::SAlembicProperty* pTranslation =
            cArchive.Find("/Tree/Branch")->Property(".xform/.vals");
        // A transform at rest has no values property at all, while the still export writes the
        // pivot. Reading it through Values would fail the test on the missing property.
        if (bGrowth)
            EXPECT_EQ(pTranslation, nullptr);
        else
            EXPECT_EQ(Values<double>(pTranslation), (std::vector<double>{1, 0, 0}));
        const dvreaders::SAlembicObject* pMesh = cArchive.Find("/Tree/Branch/Branch_Shape");
        ASSERT_NE(pMesh, nullptr);
        const std::vector<float> vP = Values<float>(pMesh->Property(".geom/P"));
        ASSERT_EQ(vP.size(), 18u);
        // With the origin taken off, the last point is (0, 2, 3) when still and (1, 2, 3) when
        // growing.
        const OrlVec3 vecLast = OrlVec3(1.0f, 2.0f, 3.0f) - vecOrigin;
        EXPECT_EQ((std::vector<float>(vP.begin() + 15, vP.end())),
                  (std::vector<float>{vecLast.x, vecLast.y, vecLast.z}));
        std::vector<float> vVelocities;
        // Six points with the same growth vector: 0.5 * 30 = 15 and 0.25 * 30 = 7.5, or zeros
        // without growth.
        for (int i = 0; i < 6; ++i)
            vVelocities.insert(vVelocities.end(), {0.0f, bGrowth ? 15.0f : 0.0f, bGrowth ? 7.5f : 0.0f});
        EXPECT_EQ(Values<float>(pMesh->Property(".geom/.velocities")), vVelocities);
        const float fSpineX = 3.0f - vecOrigin.x;
        EXPECT_EQ(Values<float>(cArchive.Find("/Tree/Branch/Branch_Spine")->Property(".geom/P")),
                  (std::vector<float>{fSpineX, 0, 0, fSpineX, 0, 1}));
        // The group and the instance below it are named after the batch and the exported name of
        // the material, "Bark_Mat", with the instance number last.
        const dvreaders::SAlembicObject* pInstance =
            cArchive.Find("/Tree/Branch/Branch_Bark_Mat_Group/Branch_Bark_Mat_Instance_0");
        ASSERT_NE(pInstance, nullptr);
        const std::vector<double> vMatrix = Values<double>(pInstance->Property(".xform/.vals"));
        ASSERT_EQ(vMatrix.size(), 16u);
        // The last row of the 4 by 4 matrix is the translation: (1, 3, 4) when still and (2, 3, 4)
        // when growing.
        const OrlVec3 vecLeaf = sLeaf.m_vecLeafPosition - vecOrigin;
        EXPECT_EQ((std::vector<double>(vMatrix.begin() + 12, vMatrix.end())),
                  (std::vector<double>{vecLeaf.x, vecLeaf.y, vecLeaf.z, 1}));
    }
}

// Growth builds that take batches and materials away and bring them back: frame 0 the fixture, frame 1
// without the branch, frame 2 the branch again with material 3 gone from the export and a material 4 new.
// Every object keeps one sample per frame: the missing mesh a placeholder, its spine an empty curve; a face
// set made late holds no face at real samples and {0} at placeholders; a material gone holds none.
TEST_F(AlembicExportTest, GrowthFramesWithoutABatchOrMaterialKeepEverySampleAtItsFrame)
{
    SExportOptions& o = m_cGeometry.m_sOptions;
    o.AnimationGrowth = true;
    o.CacheVelocities = true;
    o.CacheExtraAttributes = true;
    o.IncludeBranchSpines = true;
    m_pBranch->m_vecSpine.resize(2);
    STreeGeometryBatch& sRoot = m_cGeometry.m_sRootBatch;
    // Step n shapes frame n, as step 0 runs before the first frame is written. The answer is true
    // for the steps 0 to 2 and false for step 3, which ends the animation after three frames.
    m_cExporter.m_fnStep = [&](int nStep)
    {
        // Empties the list without deleting the batch, which m_pBranch still points to.
        if (nStep == 1)
            sRoot.m_vecChildren.clear();
        if (nStep == 2)
        {
            sRoot.m_vecChildren.push_back(m_pBranch);
            // The change is made to the geometry's own material map while the export runs. The
            // fixture's map still holds the three materials for a later Export.
            m_cGeometry.m_mapMaterials.erase(3);
            m_cGeometry.m_mapMaterials[4].m_nId = 4;
            m_cGeometry.m_mapMaterials[4].m_strName = "Late";
            // The fourth face of frame 2, so the new material's face set has something to hold
            // there. The triangle and polygon totals follow it.
            m_pBranch->m_mapPolygons[4].push_back(Polygon({0, 1, 5}));
            ++m_pBranch->m_nTriangles;
            ++m_pBranch->m_nPolygons;
        }
        return nStep < 3;
    };
    const bool bExported = Export();
    // The branch is the fixture's again whatever happened.
    if (sRoot.m_vecChildren.empty())
        sRoot.m_vecChildren.push_back(m_pBranch);
    ASSERT_TRUE(bExported) << AllMessages();
    const dvreaders::CAlembicArchive cArchive = Read();
    const dvreaders::SAlembicObject* pMesh = cArchive.Find("/Tree/Branch/Branch_Shape");
    ASSERT_NE(pMesh, nullptr);
    const dvreaders::SAlembicProperty* pCounts = pMesh->Property(".geom/.faceCounts");
    ASSERT_EQ(pCounts->m_uiSampleCount, 3u);
    EXPECT_EQ(Values<std::int32_t>(pCounts, 0), (std::vector<std::int32_t>{4, 3, 3}));
    // The placeholder is a single triangle whose three points lie at the origin: one face count of
    // 3 and nine zero floats. It keeps the sample numbers in step with the frames.
    EXPECT_EQ(Values<std::int32_t>(pCounts, 1), std::vector<std::int32_t>{3});
    EXPECT_EQ(Values<float>(pMesh->Property(".geom/P"), 1), std::vector<float>(9, 0.0f));
    // The quad, the triangle and the half quad as in frame 0, then the triangle of the new
    // material 4.
    EXPECT_EQ(Values<std::int32_t>(pCounts, 2), (std::vector<std::int32_t>{4, 3, 3, 3}));
    // Every property of the mesh must have a sample for the missing frame too. One that skipped it
    // would hold the data of frame 2 at the time of frame 1.
    for (const char* pszProperty :
         {".geom/P", ".geom/.velocities", ".geom/N/.vals", ".geom/uv/.vals",
          ".geom/.arbGeomParams/blend_ao/.vals", ".geom/.arbGeomParams/color/.vals",
          ".geom/.arbGeomParams/geom_type/.vals", ".geom/.arbGeomParams/hierarchy/.vals",
          ".geom/.arbGeomParams/hierarchy_level", ".geom/.arbGeomParams/anchor/.vals",
          ".geom/.arbGeomParams/spine/.vals"})
        EXPECT_EQ(pMesh->Property(pszProperty)->m_uiSampleCount, 3u) << pszProperty;
    // The placeholder's one face refers to the first hierarchy entry, so the index is one a reader
    // can resolve.
    EXPECT_EQ(Values<std::uint32_t>(pMesh->Property(".geom/.arbGeomParams/hierarchy/.indices"), 1),
              std::vector<std::uint32_t>{0});
    struct SCase
    {
        const char* m_pszSet;
        std::vector<std::int32_t> m_avFaces[3];
    };
    // The frames 0, 1 and 2 of each face set. In frame 1 each set names the placeholder's only
    // face. Material 3 has no polygon and later no entry either, so its set is empty in both real
    // frames. Material 4 appears in frame 2 with face 3, and its set is named without "_Mat",
    // unlike those of the materials present from the start.
    const SCase asCases[] = {
        {"Bark_MatSG", {{0}, {0}, {0}}},
        {"Leaf_MatSG", {{1, 2}, {0}, {1, 2}}},
        {"Moss_MatSG", {{}, {0}, {}}},
        {"LateSG", {{}, {0}, {3}}},
    };
    for (const SCase& sCase : asCases)
    {
        const dvreaders::SAlembicObject* pSet = pMesh->Child(sCase.m_pszSet);
        ASSERT_NE(pSet, nullptr) << sCase.m_pszSet;
        const dvreaders::SAlembicProperty* pFaces = pSet->Property(".faceset/.faces");
        ASSERT_EQ(pFaces->m_uiSampleCount, 3u) << sCase.m_pszSet;
        for (std::uint32_t k = 0; k < 3; ++k)
            EXPECT_EQ(Values<std::int32_t>(pFaces, k), sCase.m_avFaces[k]) << sCase.m_pszSet << " " << k;
    }
    const dvreaders::SAlembicProperty* pSpine =
        cArchive.Find("/Tree/Branch/Branch_Spine")->Property(".geom/P");
    ASSERT_EQ(pSpine->m_uiSampleCount, 3u);
    // Two spine points of three floats each in the real frames, and no point at all in the frame
    // without the branch.
    EXPECT_EQ(Values<float>(pSpine, 0).size(), 6u);
    EXPECT_TRUE(Values<float>(pSpine, 1).empty());
    EXPECT_EQ(Values<float>(pSpine, 2).size(), 6u);
}

TEST_F(AlembicExportTest, TheExportMatrixCarriesPositionsNormalsAndTranslations)
{
    m_cGeometry.m_sOptions.TransformSwapYZ = true;
    m_cGeometry.m_sOptions.TransformScale = 2.0f;
    ASSERT_TRUE(Export());
    // Bound after the export and used for the expected values. The test thus checks that the
    // points and the translation go through this one matrix, not what the matrix itself holds.
    const OrlMatrix3& mtx = m_cGeometry.m_mtxAxisConversion;
    const dvreaders::CAlembicArchive cArchive = Read();
    const dvreaders::SAlembicObject* pMesh = cArchive.Find("/Tree/Branch/Branch_Shape");
    ASSERT_NE(pMesh, nullptr);
    const std::vector<float> vP = Values<float>(pMesh->Property(".geom/P"));
    ASSERT_EQ(vP.size(), 18u);
    // The last point less the pivot is (0, 2, 3), and only then does the matrix apply, so the
    // scale of 2 acts on the offset from the pivot.
    const OrlVec3 vecLast = mtx * OrlVec3(0.0f, 2.0f, 3.0f);
    EXPECT_EQ((std::vector<float>(vP.begin() + 15, vP.end())),
              (std::vector<float>{vecLast.x, vecLast.y, vecLast.z}));
    // The translation of the branch goes through the same matrix. If it did not, the scaled mesh
    // would sit at an unscaled place.
    const OrlVec3 vecTranslate = mtx * OrlVec3(1.0f, 0.0f, 0.0f);
    EXPECT_EQ(Values<double>(cArchive.Find("/Tree/Branch")->Property(".xform/.vals")),
              (std::vector<double>{vecTranslate.x, vecTranslate.y, vecTranslate.z}));
}

// Names: separators, non-ASCII text, a sub-batch named like the mesh, two sub-batches of one name.
TEST_F(AlembicExportTest, NamesAreCleanedAndMadeUniqueAmongSiblings)
{
    // This batch gets neither vertices nor polygons, so its transform must stay without a child.
    // That tells it apart from its twin in the archive.
    STreeGeometryBatch* pShape = AddBatch(*m_pBranch, "Branch_Shape");
    STreeGeometryBatch* pTwin = AddBatch(*m_pBranch, "Branch_Shape");
    AddBatch(m_cGeometry.m_sRootBatch, "Äste/Zweige");
    // An empty name is replaced by "_", since an object in the archive needs a name to be found by
    // its path.
    AddBatch(m_cGeometry.m_sRootBatch, "");
    // The second record is its own: its vertices give a mesh that the first does not have.
    pTwin->m_vecVertices = m_pBranch->m_vecVertices;
    pTwin->m_vecPoints = m_pBranch->m_vecPoints;
    pTwin->m_mapPolygons[1].push_back(Polygon({0, 1, 2}));
    (void)pShape;
    ASSERT_TRUE(Export()) << AllMessages();
    const dvreaders::CAlembicArchive cArchive = Read();
    EXPECT_NE(cArchive.Find("/Tree/Branch/Branch_Shape"), nullptr);
    EXPECT_EQ(cArchive.Find("/Tree/Branch/Branch_Shape")->m_strSchema, "AbcGeom_PolyMesh_v1");
    // The mesh of the branch takes the name "Branch_Shape" first, and the two sub-batches follow
    // as "_2" and "_3" in the order in which they were added.
    ASSERT_NE(cArchive.Find("/Tree/Branch/Branch_Shape_2"), nullptr);
    EXPECT_EQ(cArchive.Find("/Tree/Branch/Branch_Shape_2")->m_strSchema, "AbcGeom_Xform_v3");
    EXPECT_TRUE(cArchive.Find("/Tree/Branch/Branch_Shape_2")->m_vChildren.empty());
    // The mesh is named after the batch's own name, not after the numbered one: "Branch_Shape"
    // plus "_Shape" below the transform "Branch_Shape_3".
    ASSERT_NE(cArchive.Find("/Tree/Branch/Branch_Shape_3/Branch_Shape_Shape"), nullptr);
    EXPECT_EQ(
        Values<std::int32_t>(
            cArchive.Find("/Tree/Branch/Branch_Shape_3/Branch_Shape_Shape")->Property(".geom/.faceCounts")),
        (std::vector<std::int32_t>{3}));
    // The slash would split the path and becomes "_", while the letter outside ASCII is kept as it
    // is.
    EXPECT_NE(cArchive.Find("/Tree/Äste_Zweige"), nullptr);
    EXPECT_NE(cArchive.Find("/Tree/_"), nullptr);
}

TEST_F(AlembicExportTest, AModelWithoutBatchesAndABatchWithoutPolygonsGiveValidArchives)
{
    CTreeGeometry cEmpty;
    cEmpty.m_sRootBatch.m_strName = "Empty";
    dvtest::SysApp().Clear();
    // Calls the exporter directly, since the fixture's Export works on m_cGeometry. That is why
    // the messages are cleared by hand above.
    ASSERT_TRUE(m_cExporter.Export(&cEmpty, m_cTemp.File("empty.abc")));
    const dvreaders::CAlembicArchive cArchive = Read("empty.abc");
    ASSERT_NE(cArchive.Find("/Empty"), nullptr);
    EXPECT_TRUE(cArchive.Find("/Empty")->m_vChildren.empty());

    // The vertices and points stay, so the mesh object is still written, with empty face lists and
    // an empty face set in place of missing properties.
    m_pBranch->m_mapPolygons.clear();
    m_pBranch->m_nTriangles = m_pBranch->m_nQuads = m_pBranch->m_nPolygons = 0;
    ASSERT_TRUE(Export());
    const dvreaders::CAlembicArchive cNoFaces = Read();
    const dvreaders::SAlembicObject* pMesh = cNoFaces.Find("/Tree/Branch/Branch_Shape");
    ASSERT_NE(pMesh, nullptr);
    EXPECT_TRUE(Values<std::int32_t>(pMesh->Property(".geom/.faceCounts")).empty());
    EXPECT_TRUE(Values<std::int32_t>(pMesh->Child("Bark_MatSG")->Property(".faceset/.faces")).empty());
}

TEST_F(AlembicExportTest, BytesAreTheSameOnOneAndSixteenThreadsAndOnEveryRun)
{
    std::string astrBytes[3];
    for (int k = 0; k < 3; ++k)
    {
        // The model is built anew in each run, so the comparison also covers the batching and
        // whatever order the builder's allocations bring.
        dvtest::CGeometryBuilder cBuilder;
        SExportOptions sOptions;
        sOptions.Grouping = SExportOptions::GROUPING_MATERIAL;
        sOptions.CacheExtraAttributes = true;
        CTreeGeometry cGeometry(nullptr, sOptions);
        dvtest::MakeCompiledModel(cBuilder, cGeometry, 60000);
        // The OpenMP thread count outlives the test, so it is remembered here and put back after
        // each export.
        const int nThreads = omp_get_max_threads();
        // The runs use 1, 16 and 1 threads. The first against the second shows an influence of the
        // thread count, the first against the third a difference between equal runs.
        omp_set_num_threads(k == 1 ? 16 : 1);
        // A folder for each run keeps the file name the same in all three, so a name written into
        // the archive cannot be what makes the bytes differ.
        const std::string strFolder = "t" + std::to_string(k);
        std::filesystem::create_directories(m_cTemp.File(strFolder));
        dvtest::SysApp().Clear();
        EXPECT_TRUE(CTreeGeometryExporter::ExportGeometry(&cGeometry, m_cTemp.File(strFolder + "/tree.abc")))
            << AllMessages();
        omp_set_num_threads(nThreads);
        astrBytes[k] = dvtest::ReadFile(m_cTemp.File(strFolder + "/tree.abc"));
    }
    // Guards against a comparison of tiny archives, which would say little about work shared
    // between threads.
    EXPECT_GT(astrBytes[0].size(), 100000u);
    EXPECT_TRUE(astrBytes[0] == astrBytes[1]);
    EXPECT_TRUE(astrBytes[0] == astrBytes[2]);
    const dvreaders::CAlembicArchive cArchive = Read("t0/tree.abc");
    // Every batch with polygons is a mesh with one face set per registered material.
    int nMeshes = 0;
    // A std::function, since the lambda calls itself to walk down the objects.
    std::function<void(const dvreaders::SAlembicObject&)> fnVisit =
        [&](const dvreaders::SAlembicObject& sObject)
    {
        if (sObject.m_strSchema == "AbcGeom_PolyMesh_v1")
        {
            ++nMeshes;
            EXPECT_EQ(sObject.m_vChildren.size(), 3u) << sObject.m_strPath;
        }
        for (const dvreaders::SAlembicObject& sChild : sObject.m_vChildren)
            fnVisit(sChild);
    };
    fnVisit(cArchive.Top());
    // Without this, an archive with no mesh would pass, as the check inside the visit would not
    // run once.
    EXPECT_GT(nMeshes, 0);
}

// A batch of many polygons, triangles, quads and quads without a fourth vertex in an irregular mix over
// two materials, with points that name their vertices out of order: the faces, corners and points are
// laid out in material and polygon order on one and on sixteen threads, and a bad corner far into the
// list fails the export on either.
TEST_F(AlembicExportTest, ManyPolygonsKeepTheirOrderOnAnyThreadCount)
{
    constexpr std::uint32_t c_uiPoints = 200;
    STreeGeometryBatch* pBig = AddBatch(m_cGeometry.m_sRootBatch, "Big");
    pBig->m_vecPivot = OrlVec3(1.0f, 0.0f, 0.0f);
    for (std::uint32_t n = 0; n < c_uiPoints; ++n)
    {
        SExportVertex sVertex =
            Vertex(OrlVec3(static_cast<float>(n), 0.5f * static_cast<float>(n % 7), 1.0f));
        // An offset beside the anchor. The expected points below are taken from Position() and not
        // from the anchor.
        sVertex.m_vecOffset = OrlVec3(0.25f, 0.0f, -0.125f * static_cast<float>(n % 3));
        pBig->m_vecVertices.push_back(sVertex);
        // 37 and 200 share no factor, so each vertex is named by exactly one point, but out of
        // order: point 1 names vertex 37 and point 6 names vertex 22, from 222 modulo 200.
        pBig->m_vecPoints.push_back((37u * n) % c_uiPoints);
    }
    std::uint32_t uiSeed = 11u;
    const auto fnNext = [&uiSeed]()
    {
        // The lowest bits of such a generator repeat after a short period. Dropping eight of them
        // keeps the remainders taken below irregular.
        uiSeed = uiSeed * 1664525u + 1013904223u;
        return uiSeed >> 8;
    };
    std::vector<std::int32_t> vCounts;
    std::vector<std::int32_t> vIndices;
    std::vector<std::uint32_t> vCorners;
    std::vector<std::int32_t> avFaces[2];
    // The materials are filled in ascending order, the order of the export, so the expected lists
    // can be appended to as the polygons are made.
    for (const auto& [uiMaterial, nPolygons] : {std::pair<std::uint32_t, int>{1u, 7000}, {2u, 5000}})
    {
        for (int n = 0; n < nPolygons; ++n)
        {
            STreeGeometryBatch::SPolygon sPolygon;
            // Kind 0 is a triangle, 1 a full quad and 2 a quad whose fourth vertex is removed
            // below.
            const std::uint32_t uiKind = fnNext() % 3;
            for (int k = 0; k < (uiKind == 0 ? 3 : 4); ++k)
            {
                // Points and vertices are drawn separately. The face indices and the corner
                // indices therefore differ, and an export that mixed them up would fail, which the
                // small fixture with its equal indices cannot show.
                sPolygon.m_auiPoints[k] = fnNext() % c_uiPoints;
                sPolygon.m_auiVertices[k] = fnNext() % c_uiPoints;
            }
            if (uiKind == 2)
                sPolygon.m_auiVertices[3] = STreeGeometryBatch::c_uiNone;
            // Asks the polygon itself, so kinds 0 and 2 both count three corners. The fourth point
            // of kind 2 must not appear in the expected indices.
            const int nCorners = sPolygon.IsTriangle() ? 3 : 4;
            // The export reverses the corners of each face, so the expected ones are gathered from
            // last to first: points 5 8 9 are written as 9 8 5.
            for (int k = nCorners - 1; k >= 0; --k)
            {
                vIndices.push_back(static_cast<std::int32_t>(sPolygon.m_auiPoints[k]));
                vCorners.push_back(sPolygon.m_auiVertices[k]);
            }
            // The number of faces so far is the number of this face, read before its count is
            // added. It runs on across the materials, so the 5000 faces of material 2 start at
            // 7000.
            avFaces[uiMaterial - 1].push_back(static_cast<std::int32_t>(vCounts.size()));
            vCounts.push_back(nCorners);
            pBig->m_mapPolygons[uiMaterial].push_back(sPolygon);
        }
    }
    std::vector<float> vPoints;
    for (const std::uint32_t uiVertex : pBig->m_vecPoints)
    {
        // Goes through the point's vertex index and takes off the pivot, in the order of the
        // points and not of the vertices.
        const OrlVec3 vecPoint = pBig->m_vecVertices[uiVertex].Position() - pBig->m_vecPivot;
        vPoints.insert(vPoints.end(), {vecPoint.x, vecPoint.y, vecPoint.z});
    }

    const int nThreads = omp_get_max_threads();
    for (const int nTeam : {1, 16})
    {
        omp_set_num_threads(nTeam);
        ASSERT_TRUE(Export()) << nTeam << AllMessages();
        const dvreaders::CAlembicArchive cArchive = Read();
        const dvreaders::SAlembicObject* pMesh = cArchive.Find("/Tree/Big/Big_Shape");
        ASSERT_NE(pMesh, nullptr) << nTeam;
        EXPECT_EQ(Values<std::int32_t>(pMesh->Property(".geom/.faceCounts")), vCounts) << nTeam;
        EXPECT_EQ(Values<std::int32_t>(pMesh->Property(".geom/.faceIndices")), vIndices) << nTeam;
        EXPECT_EQ(Values<float>(pMesh->Property(".geom/P")), vPoints) << nTeam;
        // Normals, texture coordinates and both vertex parameters are indexed by the vertices of
        // the corners, while .faceIndices holds their points.
        for (const char* pszIndices :
             {".geom/N/.indices", ".geom/uv/.indices", ".geom/.arbGeomParams/blend_ao/.indices",
              ".geom/.arbGeomParams/color/.indices"})
            EXPECT_EQ(Values<std::uint32_t>(pMesh->Property(pszIndices)), vCorners) << nTeam << pszIndices;
        const dvreaders::SAlembicObject* pBark = pMesh->Child("Bark_MatSG");
        const dvreaders::SAlembicObject* pLeaf = pMesh->Child("Leaf_MatSG");
        ASSERT_NE(pBark, nullptr);
        ASSERT_NE(pLeaf, nullptr);
        EXPECT_EQ(Values<std::int32_t>(pBark->Property(".faceset/.faces")), avFaces[0]) << nTeam;
        EXPECT_EQ(Values<std::int32_t>(pLeaf->Property(".faceset/.faces")), avFaces[1]) << nTeam;
    }

    // One corner out of range, near the end of the second material's polygons.
    const std::string strBefore = dvtest::ReadFile(m_cTemp.File("tree.abc"));
    // The valid points are 0 to 199, so 200 is the first one outside. Polygon 4990 of 5000 puts
    // the fault far behind the start of the list.
    pBig->m_mapPolygons[2][4990].m_auiPoints[1] = c_uiPoints;
    for (const int nTeam : {1, 16})
    {
        omp_set_num_threads(nTeam);
        EXPECT_FALSE(Export()) << nTeam;
        EXPECT_TRUE(dvtest::SysApp().Contains("names a point it does not hold")) << nTeam << AllMessages();
        // Compared with the archive of the last good run above, so the file of a failed export
        // must not have replaced it, not even in part.
        EXPECT_EQ(dvtest::ReadFile(m_cTemp.File("tree.abc")), strBefore) << nTeam;
    }
    omp_set_num_threads(nThreads);
}

// Animation options that cannot run are refused with a message naming them; an older file stays.
TEST_F(AlembicExportTest, UnusableAnimationOptionsAreRefusedWithAMessage)
{
    const std::string strPath = m_cTemp.WriteFile("tree.abc", "older");
    struct SCase
    {
        std::function<void(SExportOptions&)> m_fnSet;
        const char* m_pszNamed;
    };
    // Each case alters options that the loop has set back to their defaults, so the fault it makes
    // is the only one and the message can be matched to it. The last two leave growth and wind
    // off: the archive's time sampling needs a usable frame rate even for a still tree.
    const SCase asCases[] = {
        {[](SExportOptions& o)
         {
             o = WindOptions();
             o.AnimationLength = 0.0f;
         },
         "animation's length"},
        {[](SExportOptions& o)
         {
             o.AnimationGrowth = true;
             o.AnimationFPS = -1.0f;
         },
         "AnimationFPS must be a positive number"},
        {[](SExportOptions& o) { o.AnimationFPS = 0.0f; }, "AnimationFPS must be a positive number"},
        {[](SExportOptions& o) { o.AnimationFPS = -30.0f; }, "AnimationFPS must be a positive number"},
    };
    for (const SCase& sCase : asCases)
    {
        m_cGeometry.m_sOptions = SExportOptions();
        sCase.m_fnSet(m_cGeometry.m_sOptions);
        EXPECT_FALSE(Export()) << sCase.m_pszNamed;
        EXPECT_TRUE(dvtest::SysApp().Contains(sCase.m_pszNamed)) << AllMessages();
        EXPECT_TRUE(dvtest::SysApp().Contains("Nothing was written")) << sCase.m_pszNamed;
        EXPECT_EQ(dvtest::ReadFile(strPath), "older") << sCase.m_pszNamed;
        // No materials file may appear either, so the refusal has to come before the export writes
        // its first file.
        EXPECT_FALSE(std::filesystem::exists(m_cTemp.File("tree.dvmat"))) << sCase.m_pszNamed;
    }
}

TEST_F(AlembicExportTest, FailuresAndCancelsKeepTheOlderFiles)
{
    const std::string strPath = m_cTemp.WriteFile("tree.abc", "older");
    const std::string strMaterials = m_cTemp.WriteFile("tree.dvmat", "older material");
    // Cancelled during the walk, and before it.
    for (const int nCancelAt : {1, 2, 3})
    {
        m_cExporter.m_nCancelAt = nCancelAt;
        m_cExporter.m_nAsked = 0;
        EXPECT_FALSE(Export()) << nCancelAt;
        EXPECT_EQ(dvtest::ReadFile(strPath), "older") << nCancelAt;
        EXPECT_EQ(dvtest::ReadFile(strMaterials), "older material") << nCancelAt;
    }
    m_cExporter.m_nCancelAt = 0;
    // A polygon naming a point the batch does not hold.
    m_pBranch->m_mapPolygons[1].push_back(Polygon({0, 1, 99}));
    EXPECT_FALSE(Export());
    EXPECT_TRUE(dvtest::SysApp().Contains("names a point it does not hold")) << AllMessages();
    EXPECT_EQ(dvtest::ReadFile(strPath), "older");
    // Removed again, so the cases that follow fail for their own reason and the last export can
    // succeed.
    m_pBranch->m_mapPolygons[1].pop_back();
    // A write past the size limit, as a full disk.
    {
        // The limit holds to the end of this block, so it is lifted before the files are read and
        // before the next exports.
        dvtest::ScopedFileSizeLimit cLimit(400);
        EXPECT_FALSE(Export());
    }
    EXPECT_FALSE(AllMessages().empty());
    EXPECT_EQ(dvtest::ReadFile(strPath), "older");
    EXPECT_EQ(dvtest::ReadFile(strMaterials), "older material");
    // A folder that does not exist.
    EXPECT_FALSE(Export("missing/tree.abc"));
    EXPECT_FALSE(AllMessages().empty());
    // And the export then runs through.
    EXPECT_TRUE(Export());
    EXPECT_NE(dvtest::ReadFile(strPath), "older");
    Read();
}

// The small fixture under a seeded wind.
class AlembicAnimationTest : public AlembicExportTest
{
protected:
    void SetUp() override
    {
        // The base has to come first, since AddWind walks the batches and vertices that it
        // creates.
        AlembicExportTest::SetUp();
        std::uint32_t u = 3u;
        AddWind(m_cGeometry.m_sRootBatch, u);
        // The exporter keeps just a pointer, so m_cWind has to live as long as exports run, as it
        // does as a member of the fixture.
        m_cExporter.m_pWind = &m_cWind;
    }

    Dravolith::CWindStateMgr m_cWind = LegacyWind();
};

TEST_F(AlembicAnimationTest, WindWritesTopologyOnceAndPositionsAndVelocitiesEveryFrame)
{
    m_cGeometry.m_sOptions = WindOptions();
    m_cGeometry.m_sOptions.CacheVelocities = true;
    m_cGeometry.m_sOptions.TransformScale = 2.0f;
    ASSERT_TRUE(Export()) << AllMessages();
    const dvreaders::CAlembicArchive cArchive = Read();
    const dvreaders::SAlembicObject* pMesh = cArchive.Find("/Tree/Branch/Branch_Shape");
    ASSERT_NE(pMesh, nullptr);
    const dvreaders::SAlembicProperty* pP = pMesh->Property(".geom/P");
    ASSERT_NE(pP, nullptr);
    // A second at 30 frames per second.
    const std::uint32_t uiFrames = pP->m_uiSampleCount;
    EXPECT_EQ(uiFrames, 30u);
    EXPECT_EQ(pP->m_uiTimeSampling, 1u);
    EXPECT_DOUBLE_EQ(cArchive.TimeSamplings()[1].m_dTimePerCycle, 1.0 / 30.0);
    EXPECT_EQ(pMesh->Property(".geom/.velocities")->m_uiSampleCount, uiFrames);
    EXPECT_EQ(cArchive.Find("/Tree/Branch")->Property(".xform/.vals")->m_uiSampleCount, uiFrames);
    EXPECT_EQ(cArchive.Find("/Tree")->Property(".xform/.vals")->m_uiSampleCount, uiFrames);
    // The topology, normals, parameters and face sets are written once.
    EXPECT_EQ(pMesh->Property(".geom/.faceCounts")->m_vStored.size(), 1u);
    EXPECT_EQ(pMesh->Property(".geom/.faceIndices")->m_vStored.size(), 1u);
    EXPECT_EQ(pMesh->Property(".geom/N/.vals")->m_uiSampleCount, 1u);
    EXPECT_EQ(pMesh->Property(".geom/.arbGeomParams/blend_ao/.vals")->m_uiSampleCount, 1u);
    EXPECT_EQ(pMesh->Child("Leaf_MatSG")->Property(".faceset/.faces")->m_uiSampleCount, 1u);

    // Every frame's positions are the animation's points through the export matrix.
    CTreeGeometryAnimation cAnimation(m_cGeometry);
    // A second animation from the same wind, run beside the archive. It takes the same steps as
    // the exporter, so its points are the reference for each frame.
    cAnimation.StartAnimation(0.0f, 10.0f, nullptr, nullptr, &m_cWind);
    const OrlMatrix3& mtx = m_cGeometry.m_mtxAxisConversion;
    bool bMoved = false;
    bool bVelocity = false;
    std::vector<float> vFirst;
    std::vector<float> vLast;
    // The first frame is time 0; a step before each of the others.
    for (std::uint32_t k = 0; k < uiFrames; ++k)
    {
        if (k > 0)
            cAnimation.StepAnimation();
        std::vector<OrlVec3> vPoints;
        std::vector<OrlVec3> vPrevious;
        int nThreadsUsed = -1;
        ASSERT_TRUE(cAnimation.ComputeAnimation(CTreeGeometryAnimation::ANIMATION_POINTS, m_pBranch, -1,
                                                nThreadsUsed, SWindInstance(), vPoints, nullptr, &vPrevious));
        std::vector<float> vExpected;
        for (const OrlVec3& vec : vPoints)
        {
            // The pivot comes off before the matrix is applied. The scale of 2 set above would
            // shift the points if the order were turned round.
            const OrlVec3 vecOut = mtx * (vec - m_pBranch->m_vecPivot);
            vExpected.insert(vExpected.end(), {vecOut.x, vecOut.y, vecOut.z});
        }
        const std::vector<float> vWritten = Values<float>(pP, k);
        EXPECT_EQ(vWritten, vExpected) << "frame " << k;
        if (k == 0)
            vFirst = vWritten;
        // Sticks once a frame differs from the first. Without it, a wind that moves nothing would
        // let every comparison pass.
        bMoved = bMoved || vWritten != vFirst;
        const std::vector<float> vVelocities = Values<float>(pMesh->Property(".geom/.velocities"), k);
        for (const float f : vVelocities)
            bVelocity = bVelocity || f != 0.0f;
        // From the second frame on, the step from the frame before in units per second.
        if (k > 0 && vVelocities.size() == vWritten.size() && vLast.size() == vWritten.size())
        {
            // The comparison is exact: the difference is taken of the written floats and then
            // multiplied by the frame rate. Another order of the arithmetic in the exporter could
            // round differently and fail here.
            for (std::size_t i = 0; i < vWritten.size(); ++i)
                EXPECT_EQ(vVelocities[i], (vWritten[i] - vLast[i]) * 30.0f)
                    << "frame " << k << " value " << i;
        }
        vLast = vWritten;
    }
    EXPECT_TRUE(bMoved);
    EXPECT_TRUE(bVelocity);
}

// A spine under wind: one curve sample every frame, as many as the mesh's, each the animation's spine
// points relative to the pivot through the export matrix; with extra attributes the curve names its
// owner's hierarchy entry once.
TEST_F(AlembicAnimationTest, SpineCurvesTakeASampleEveryFrame)
{
    m_cGeometry.m_sOptions = WindOptions();
    m_cGeometry.m_sOptions.IncludeBranchSpines = true;
    m_cGeometry.m_sOptions.CacheExtraAttributes = true;
    // Three points on a line at x = 1 with z = 0, 2 and 4. AddWind fills the mesh vertices only,
    // so the spine points get their further values here, a little different for each point so that
    // they do not move as one.
    for (int i = 0; i < 3; ++i)
    {
        SExportSpineVertex sVertex;
        sVertex.m_afValues[0] = 1.0f;
        sVertex.m_afValues[2] = 2.0f * static_cast<float>(i);
        sVertex.m_afValues[6] = 0.25f;
        for (int k = 7; k < 19; ++k)
            sVertex.m_afValues[k] = 0.1f * static_cast<float>(k - 6 + i);
        m_pBranch->m_vecSpine.push_back(sVertex);
    }
    ASSERT_TRUE(Export()) << AllMessages();
    const dvreaders::CAlembicArchive cArchive = Read();
    const dvreaders::SAlembicObject* pCurves = cArchive.Find("/Tree/Branch/Branch_Spine");
    ASSERT_NE(pCurves, nullptr);
    const std::uint32_t uiFrames =
        cArchive.Find("/Tree/Branch/Branch_Shape")->Property(".geom/P")->m_uiSampleCount;
    EXPECT_EQ(uiFrames, 30u);
    EXPECT_EQ(pCurves->Property(".geom/P")->m_uiSampleCount, uiFrames);
    EXPECT_EQ(pCurves->Property(".geom/width")->m_uiSampleCount, uiFrames);
    EXPECT_EQ(pCurves->Property(".geom/P")->m_uiTimeSampling, 1u);

    CTreeGeometryAnimation cAnimation(m_cGeometry);
    cAnimation.StartAnimation(0.0f, 10.0f, nullptr, nullptr, &m_cWind);
    for (std::uint32_t uiFrame = 0; uiFrame < uiFrames; ++uiFrame)
    {
        // The same stepping as for the mesh: the first frame is the start of the animation, and
        // one step leads to each later frame.
        if (uiFrame > 0)
            cAnimation.StepAnimation();
        std::vector<OrlVec3> vAnimated;
        int nThreadsUsed = -1;
        ASSERT_TRUE(cAnimation.ComputeAnimation(CTreeGeometryAnimation::ANIMATION_SPINE, m_pBranch, -1,
                                                nThreadsUsed, SWindInstance(), vAnimated));
        std::vector<float> vWanted;
        for (const OrlVec3& vec : vAnimated)
        {
            const OrlVec3 vecOut = m_cGeometry.m_mtxAxisConversion * (vec - m_pBranch->m_vecPivot);
            vWanted.insert(vWanted.end(), {vecOut.x, vecOut.y, vecOut.z});
        }
        EXPECT_EQ(Values<float>(pCurves->Property(".geom/P"), uiFrame), vWanted) << uiFrame;
        // One curve of three points in each frame; the wind moves the points but does not change
        // their number.
        EXPECT_EQ(Values<std::int32_t>(pCurves->Property(".geom/nVertices"), uiFrame),
                  std::vector<std::int32_t>{3});
    }
    // The branch's own spine points move under the wind.
    EXPECT_NE(Values<float>(pCurves->Property(".geom/P"), 0),
              Values<float>(pCurves->Property(".geom/P"), 10));
    const dvreaders::SAlembicProperty* pLevel = pCurves->Property(".geom/.arbGeomParams/hierarchy_level");
    ASSERT_NE(pLevel, nullptr);
    // The owner of the curve does not change with the wind, so this has one sample beside the 30
    // of the points, and the scope "con" gives it to the curve as a whole.
    EXPECT_EQ(pLevel->m_uiSampleCount, 1u);
    EXPECT_EQ(pLevel->m_sMetadata.Value("geoScope"), "con");
    EXPECT_EQ(Values<std::uint32_t>(pCurves->Property(".geom/.arbGeomParams/hierarchy/.indices")).size(), 1u);
}

// The file's bytes are written by a thread of the export's own, blocks behind the archive (on one
// thread by the export itself, its large writes straight into the file): a write that fails there, with
// later blocks still coming, fails the export and keeps the older file.
TEST_F(AlembicAnimationTest, AWriteThatFailsBehindTheArchiveKeepsTheOlderFile)
{
    dvtest::CGeometryBuilder cBuilder;
    CTreeGeometry cGeometry(nullptr, WindOptions(), nullptr, Dravolith::LEGACY_BETTER);
    dvtest::MakeCompiledModel(cBuilder, cGeometry, 60000);
    // The exporter is called directly here, so the test prepares the batches itself: first the
    // batches, then the counters at zero, then the walk over the batches from the root, and last
    // the count of them.
    cGeometry.Batch();
    cGeometry.m_nBatchCounter = 0;
    cGeometry.m_nPolygonTotal = 0;
    cGeometry.PreProcessBatchGeometryRecursive(&cGeometry.m_sRootBatch, OrlVec3(0.0f, 0.0f, 0.0f));
    cGeometry.RecomputeBatchCount();
    std::uint32_t u = 3u;
    // Has to follow the batching, since the wind values go onto the vertices of the finished
    // batches.
    AddWind(cGeometry.m_sRootBatch, u);
    const int nThreads = omp_get_max_threads();
    omp_set_num_threads(16);
    const std::string strWhole = m_cTemp.File("whole.abc");
    ASSERT_TRUE(m_cExporter.Export(&cGeometry, strWhole)) << AllMessages();
    // The complete archive gives the size from which the limits are derived and the bytes for the
    // comparison at the end.
    const auto uiSize = static_cast<unsigned long>(std::filesystem::file_size(strWhole));
    // 12 << 20 is 12 MiB. A smaller archive could be finished before a failed write had any later
    // blocks behind it.
    ASSERT_GT(uiSize, 12ul << 20) << "more blocks than are written at once";
    for (const int nTeam : {16, 1})
    {
        omp_set_num_threads(nTeam);
        const std::string strPath = m_cTemp.WriteFile("tree.abc", "older");
        // With a third of the size the write fails while many blocks are still to come; with one
        // byte less than the size it fails only at the very end, where nothing written later could
        // reveal it.
        for (const unsigned long uiLimit : {uiSize / 3, uiSize - 1})
        {
            dvtest::SysApp().Clear();
            {
                dvtest::ScopedFileSizeLimit cLimit(uiLimit);
                EXPECT_FALSE(m_cExporter.Export(&cGeometry, strPath)) << uiLimit << " bytes, " << nTeam;
            }
            EXPECT_TRUE(dvtest::SysApp().Contains("could not be written")) << AllMessages();
            EXPECT_EQ(dvtest::ReadFile(strPath), "older") << uiLimit << " bytes, " << nTeam;
        }
        // After two failures the same exporter has to give the full archive again, byte for byte
        // the same as the first one on either thread count.
        EXPECT_TRUE(m_cExporter.Export(&cGeometry, strPath)) << AllMessages();
        EXPECT_TRUE(dvtest::ReadFile(strPath) == dvtest::ReadFile(strWhole)) << nTeam;
    }
    omp_set_num_threads(nThreads);
}

TEST_F(AlembicAnimationTest, AnimatedArchivesAreTheSameOnOneAndSixteenThreads)
{
    m_cGeometry.m_sOptions = WindOptions();
    m_cGeometry.m_sOptions.CacheVelocities = true;
    std::string astrBytes[3];
    const int nThreads = omp_get_max_threads();
    for (int k = 0; k < 3; ++k)
    {
        // One, sixteen and again one thread, as in the test of the still archives, here with
        // positions and velocities for every frame.
        omp_set_num_threads(k == 1 ? 16 : 1);
        EXPECT_TRUE(Export("tree" + std::to_string(k) + ".abc"));
        astrBytes[k] = dvtest::ReadFile(m_cTemp.File("tree" + std::to_string(k) + ".abc"));
    }
    omp_set_num_threads(nThreads);
    // Two unreadable or empty files would compare as equal, so the first must hold something.
    EXPECT_FALSE(astrBytes[0].empty());
    EXPECT_TRUE(astrBytes[0] == astrBytes[1]);
    EXPECT_TRUE(astrBytes[0] == astrBytes[2]);
}

TEST_F(AlembicAnimationTest, ACancelDuringTheFramesLeavesTheOlderFiles)
{
    const std::string strPath = m_cTemp.WriteFile("tree.abc", "older");
    const std::string strMaterials = m_cTemp.WriteFile("tree.dvmat", "older material");
    m_cGeometry.m_sOptions = WindOptions();
    // Each frame asks five times: after the first, a few frames in.
    m_cExporter.m_nCancelAt = 1 + 5 * 3 + 2;
    EXPECT_FALSE(Export());
    // Shows that the cancel came after three frames' worth of questions and that the export did
    // not fail earlier for another reason.
    EXPECT_GT(m_cExporter.m_nAsked, 5 * 3);
    EXPECT_EQ(dvtest::ReadFile(strPath), "older");
    EXPECT_EQ(dvtest::ReadFile(strMaterials), "older material");
}

// Faces whose owner has no hierarchy entry share one entry with an empty path and level 0; a vertex of
// no known kind names one more kind.
TEST_F(AlembicExportTest, OwnersWithoutAnEntryShareOneEmptyEntry)
{
    m_cGeometry.m_sOptions.CacheExtraAttributes = true;
    ASSERT_TRUE(Export()) << AllMessages();
    const dvreaders::CAlembicArchive cArchive = Read();
    const dvreaders::SAlembicObject* pMesh = cArchive.Find("/Tree/Branch/Branch_Shape");
    ASSERT_NE(pMesh, nullptr);
    const std::string strParams = ".geom/.arbGeomParams/";
    EXPECT_EQ(Strings(pMesh->Property(strParams + "hierarchy/.vals")), std::vector<std::string>{""});
    // One index for each of the three faces, all to the single entry whose path is empty.
    EXPECT_EQ(Values<std::uint32_t>(pMesh->Property(strParams + "hierarchy/.indices")),
              (std::vector<std::uint32_t>{0, 0, 0}));
    EXPECT_EQ(Values<std::uint16_t>(pMesh->Property(strParams + "hierarchy_level")),
              (std::vector<std::uint16_t>{0, 0, 0}));
    // The exporter's own list is extended by one name, which lands behind the known kinds. The
    // fixture's vertices have no kind, so the three faces below point to index 7.
    std::vector<std::string> vKinds = CTreeGeometryAlembicExporter::GeometryTypeNames();
    vKinds.push_back("Unset");
    EXPECT_EQ(Strings(pMesh->Property(strParams + "geom_type/.vals")), vKinds);
    EXPECT_EQ(Values<std::uint32_t>(pMesh->Property(strParams + "geom_type/.indices")),
              (std::vector<std::uint32_t>{7, 7, 7}));
    // Without an owner the anchor is the identity matrix, sixteen floats for the one entry.
    EXPECT_EQ(Values<float>(pMesh->Property(strParams + "anchor/.vals")),
              (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
}

// Hierarchy attributes of builder chunks: one trunk node and six nodes below it.
TEST(AlembicHierarchyTest, EqualGeneratorNamesGetNumberedPathsInChunkOrder)
{
    RegisterExporters();
    dvtest::CGeometryBuilder cBuilder;
    dvtest::TempDir cDir;
    SExportOptions sOptions;
    sOptions.CacheExtraAttributes = true;
    CTreeGeometry cGeometry(nullptr, sOptions);
    // Tells the geometry where to look up the parents of its nodes; the paths and levels checked
    // below depend on it.
    cGeometry.SetNodeHierarchy(&cBuilder);
    CAssets::SMaterial& sMaterial = cGeometry.m_mapMaterials[1];
    sMaterial.m_nId = 1;
    sMaterial.m_strName = "Bark";
    CNode* pTrunk = cBuilder.Node();
    STreeGeometryChunk sTrunk = dvtest::CGeometryBuilder::Chunk(pTrunk, cBuilder.Generator("Trunk"),
                                                                &cBuilder.Grid(1, 1), GEOMETRY_BRANCHES, 1);
    // Only the trunk gets a spine, so its entry can be told from those of the six leaf chunks.
    sTrunk.m_pSpine = &cBuilder.Spine(3);
    cGeometry.AddChunk(sTrunk);
    // The names repeat, contain a space, and one already ends in a number. The numbered paths must
    // not collide with it, and the space must be replaced.
    for (const char* pszName : {"Leaves", "Branches_2", "Leaves", "Big Branches", "Leaves", "Big Branches"})
    {
        cGeometry.AddChunk(dvtest::CGeometryBuilder::Chunk(cBuilder.Node(pTrunk), cBuilder.Generator(pszName),
                                                           &cBuilder.Grid(1, 1, OrlVec3(2.0f, 0.0f, 0.0f)),
                                                           GEOMETRY_LEAVES, 1));
    }
    dvtest::SysApp().Clear();
    const std::string strPath = cDir.File("tree.abc");
    ASSERT_TRUE(CTreeGeometryExporter::ExportGeometry(&cGeometry, strPath)) << AllMessages();
    dvreaders::CAlembicArchive cArchive;
    std::string strError;
    ASSERT_TRUE(cArchive.ReadFile(strPath, strError)) << strError;

    // One entry per chunk in the order they were added, each below its parent. A repeated name
    // counts by itself: the second "Leaves" gets _2 and the third _3, while "Big_Branches" starts
    // its own count.
    const std::vector<std::string> vExpected = {
        "Trunk",          "Trunk/Leaves",        "Trunk/Branches_2", "Trunk/Leaves_2", "Trunk/Big_Branches",
        "Trunk/Leaves_3", "Trunk/Big_Branches_2"};
    int nMeshes = 0;
    std::function<void(const dvreaders::SAlembicObject&)> fnVisit =
        [&](const dvreaders::SAlembicObject& sObject)
    {
        // The children come before the schema check, because the return below leaves the visit for
        // transforms. After it, the walk would stop at the first transform and find no mesh.
        for (const dvreaders::SAlembicObject& sChild : sObject.m_vChildren)
            fnVisit(sChild);
        if (sObject.m_strSchema != "AbcGeom_PolyMesh_v1")
            return;
        ++nMeshes;
        const std::string strParams = ".geom/.arbGeomParams/";
        // Each mesh carries the full list of entries, not just those its own faces use, so an
        // index means the same entry in every mesh.
        EXPECT_EQ(Strings(sObject.Property(strParams + "hierarchy/.vals")), vExpected) << sObject.m_strPath;
        EXPECT_EQ(Strings(sObject.Property(strParams + "geom_type/.vals")),
                  CTreeGeometryAlembicExporter::GeometryTypeNames());
        EXPECT_EQ(sObject.Property(strParams + "hierarchy")->m_sMetadata.Value("geoScope"), "uni");
        const std::vector<std::uint32_t> vEntries =
            Values<std::uint32_t>(sObject.Property(strParams + "hierarchy/.indices"));
        const std::vector<std::uint16_t> vLevels =
            Values<std::uint16_t>(sObject.Property(strParams + "hierarchy_level"));
        const std::vector<std::int32_t> vCounts = Values<std::int32_t>(sObject.Property(".geom/.faceCounts"));
        // One entry and one level per face. The sizes are asserted because the loop below reads
        // both lists by the same index.
        ASSERT_EQ(vEntries.size(), vCounts.size());
        ASSERT_EQ(vLevels.size(), vCounts.size());
        // Entry 0 is the trunk at level 1; the other six hang directly below it at level 2.
        for (std::size_t i = 0; i < vLevels.size(); ++i)
            EXPECT_EQ(vLevels[i], vEntries[i] == 0 ? 1u : 2u);
        EXPECT_EQ(Values<std::uint32_t>(sObject.Property(strParams + "anchor/.indices")), vEntries);
        // A 4 by 4 matrix for each of the seven entries, 112 floats.
        EXPECT_EQ(Values<float>(sObject.Property(strParams + "anchor/.vals")).size(), 16u * vExpected.size());
        EXPECT_EQ(Values<std::uint32_t>(sObject.Property(strParams + "spine/.indices")), vEntries);
        const std::vector<std::string> vSpines = Strings(sObject.Property(strParams + "spine/.vals"));
        ASSERT_EQ(vSpines.size(), vExpected.size());
        // The trunk's entry carries its spine, in export axes relative to the batch's pivot.
        EXPECT_NE(vSpines[0].find("{"), std::string::npos);
        // The first leaf entry has no spine. Its text is empty but present, which keeps the list
        // in step with the entries.
        EXPECT_TRUE(vSpines[1].empty());
    };
    fnVisit(cArchive.Top());
    EXPECT_GT(nMeshes, 0);
}

TEST(AlembicExporterNames, SeparatorsAndRepeatsAreResolved)
{
    EXPECT_EQ(CTreeGeometryAlembicExporter::ObjectName("a/b/c"), "a_b_c");
    EXPECT_EQ(CTreeGeometryAlembicExporter::ObjectName(""), "_");
    // UniqueName adds each name it gives out to this set. That is why the same request yields
    // "B_Shape_2" first and "B_Shape_3" after it.
    std::set<std::string> setTaken = {"B_Shape"};
    EXPECT_EQ(CTreeGeometryAlembicExporter::UniqueName("B_Shape", setTaken), "B_Shape_2");
    EXPECT_EQ(CTreeGeometryAlembicExporter::UniqueName("B_Shape", setTaken), "B_Shape_3");
    // A free name comes back unchanged, even though longer names that begin with it are taken.
    EXPECT_EQ(CTreeGeometryAlembicExporter::UniqueName("B", setTaken), "B");
}
} // namespace
