// The USD exporter on small hand-made batch trees and on batched builder geometries: every file is read
// by the strict text reader of the tests (and, where the loader is installed, loaded by an independent
// USD loader); a small fixture's file is compared with its golden text.

#include "export/ExporterRegistration.h"
#include "export/core/CTreeGeometryAnimation.h"
#include "export/core/CTreeGeometryExporter.h"
#include "export/usd/CUsdExporter.h"
#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/SBranchWindData.h"
#include "model/document/CTreeDocument.h"
#include "model/tree/CStartNode.h"
#include "model/tree/CTreeModel.h"
#include "platform/usd/UsdLayer.h"
#include "platform/usd/UsdValue.h"
#include "scene/CWindStateMgr.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/UsdStageLoader.h"
#include "tests/support/UsdTextReader.h"
#include "tests/support/geometry/GeometryBuilder.h"
#include "tests/support/model/ApplicationProperties.h"
#include "tests/support/model/BenchmarkTrees.h"

#include <FreeImage.h>
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace
{
// Fills a vertex so that the position is the one thing that differs between vertices; the texture
// coordinates are taken from its x and y. The remaining values are constants that the tests can
// expect in the file.
SExportVertex Vertex(const OrlVec3& vecPosition)
{
    SExportVertex sVertex;
    sVertex.m_vecAnchor = vecPosition;
    // The length of 2 is deliberate: the still test expects (0, 0, 1) for each point, so it passes
    // just when the exporter writes unit normals.
    sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 2.0f);
    sVertex.m_vecTexCoord = OrlVec2(vecPosition.x, vecPosition.y);
    sVertex.m_fVertexAlpha = 0.25f;
    sVertex.m_fAmbientOcclusion = 0.75f;
    sVertex.m_vecVertexColor = OrlVec3(0.5f, 0.25f, 1.0f);
    return sVertex;
}

// Uses one index for both the point and the vertex of a corner, which fits the fixture, where
// point i is made from vertex i. A list of three leaves the fourth entries at the defaults of
// SPolygon, and the tests expect that to come out as a triangle.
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

// An exporter whose cancel answer the test sets: it cancels from the nth question on (0: never). Its
// animation starts from m_pWind when set.
class CTestUsdExporter : public CTreeGeometryUSDExporter
{
public:
    // The first question answered with yes. With 3, the questions one and two are answered with
    // no, the third and those after it with yes.
    int m_nCancelAt = 0;
    // Mutable because the const IsCancelled counts here. The count runs on from one export to the
    // next, so a test that cancels a second export has to set it back to 0 first.
    mutable int m_nAsked = 0;
    // Borrowed, not owned: the wind has to live until the exports that read it are done.
    const Dravolith::CWindStateMgr* m_pWind = nullptr;

protected:
    // The order of the two conditions matters: while m_nCancelAt is 0 the right side is not
    // evaluated, so m_nAsked stays as it is and the questions of an uncancelled export are not
    // counted.
    bool IsCancelled() const override { return m_nCancelAt > 0 && ++m_nAsked >= m_nCancelAt; }
    const Dravolith::CWindStateMgr* WindSource() const override { return m_pWind; }
};

// A seeded legacy-mode wind that moves every point of the layout of AddWind.
Dravolith::CWindStateMgr LegacyWind()
{
    using SLegacy = Dravolith::CWindStateMgr::SConfigLegacy;
    Dravolith::CWindStateMgr cMgr(Dravolith::LEGACY_BETTER);
    // A fixed seed and fixed tables give equal winds on repeated calls; the tests that compare
    // whole files byte by byte depend on that.
    cMgr.SetSeed(6);
    SLegacy sConfig;
    for (int k = 0; k < Dravolith::CWindStateMgr::c_nLegacyTable; ++k)
    {
        // Rises with the table index and is not zero at its start: k = 0 gives f = 0.1, hence an
        // oscillation of 1.1, a global distance of 0.03 and a whip of 0.1. No entry of these
        // tables leaves its motion at zero.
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
    // The bound is inclusive, so FROND_RIPPLE_TWO_SIDED itself is switched on too.
    for (int n = 0; n <= SLegacy::FROND_RIPPLE_TWO_SIDED; ++n)
        sConfig.m_abOptions[n] = true;
    // These two come after the loop, so that its blanket true cannot overwrite them.
    sConfig.m_abOptions[SLegacy::BRANCH_1_SIMPLE] = false;
    sConfig.m_abOptions[SLegacy::FROND_RIPPLE_ONE_SIDED] = false;
    sConfig.GlobalHeight = 8.0f;
    // The configuration has to be handed over before the tick, so that the returned manager has
    // already been ticked once with these tables.
    cMgr.Configure(sConfig);
    cMgr.Tick(0.0f, true);
    return cMgr;
}

// Legacy-layout wind values on every vertex of the batch and its sub-batches (branch vertices where the
// vertex has no geometry type).
void AddWind(STreeGeometryBatch& sBatch, std::uint32_t& u)
{
    // A small linear congruential generator whose state is the caller's u. The unsigned arithmetic
    // wraps at 32 bits by definition, and the same start value gives the same numbers on the next
    // run, which the file comparisons need.
    const auto fnNext = [&u](float lo, float hi)
    {
        u = u * 1664525u + 1013904223u;
        // The upper 24 bits divided by 2^24 give a fraction from 0 to just below 1. A float holds
        // 24 bits exactly, so nothing is rounded up to 1 here. Half way between 100 and 900 this
        // returns 500.
        return lo + (hi - lo) * static_cast<float>(u >> 8) / 16777216.0f;
    };
    for (SExportVertex& v : sBatch.m_vecVertices)
    {
        if (v.m_eChunkGeometryType == GEOMETRY_UNSET)
            v.m_eChunkGeometryType = GEOMETRY_BRANCHES;
        // Carries two values in one float: a whole number from 100 to 899 and a fraction below
        // 0.99. With both draws at one half this is 500 + 0.495 = 500.495. The limit of 0.99 keeps
        // the fraction from spilling into the whole part.
        v.m_afWind[0] = std::floor(fnNext(100.0f, 900.0f)) + fnNext(0.0f, 0.99f);
        // The z component is held at 1, so the direction cannot have zero length whatever the two
        // draws are. Slot 3 does the same with x.
        v.m_afWind[1] = PackNormalizedFloat(OrlVec3(fnNext(-1, 1), fnNext(-1, 1), 1.0f));
        v.m_afWind[2] = std::floor(fnNext(100.0f, 900.0f)) + fnNext(0.0f, 0.99f);
        v.m_afWind[3] = PackNormalizedFloat(OrlVec3(1.0f, fnNext(-1, 1), 0.0f));
        // Slots 4 to 11 get values around zero. Slot 12 is left as it is, and slot 13 is kept at
        // 0.3 or more so that it does not vanish.
        for (int k = 4; k < 12; ++k)
            v.m_afWind[k] = fnNext(-1.0f, 1.0f);
        v.m_afWind[13] = fnNext(0.3f, 1.0f);
    }
    // The children draw on from the same state, depth first, so their vertices get other values
    // than the parent's. The numbers therefore depend on the order of the sub-batches.
    for (STreeGeometryBatch* pChild : sBatch.m_vecChildren)
        AddWind(*pChild, u);
}

SExportOptions WindOptions(float fLength = 1.0f)
{
    // One second at 30 frames per second, which the tests expect as 30 samples. Looping is not set
    // here; the test of the loop sets it itself.
    SExportOptions o;
    o.AnimationWind = true;
    o.AnimationFPS = 30.0f;
    o.AnimationLength = fLength;
    o.AnimationWindStrength = 0.8f;
    o.AnimationWindGusting = false;
    return o;
}

// Every number of a value, in order.
void Flatten(const dvtest::SUsdTextValue& sValue, std::vector<double>& vOut)
{
    // Walks the value depth first, so the tuple borders are lost: [(1, 2, 3), (4, 5, 6)] becomes
    // the six numbers 1 to 6. Text that is not a number counts as 0, because strtod returns that.
    if (sValue.m_eKind == dvtest::SUsdTextValue::SCALAR)
        vOut.push_back(std::strtod(sValue.m_strText.c_str(), nullptr));
    for (const dvtest::SUsdTextValue& sElement : sValue.m_vElements)
        Flatten(sElement, vOut);
}

// The samples of an attribute as numbers, by time code.
std::map<double, std::vector<double>> Samples(const dvtest::SUsdTextPrim& sPrim, const std::string& strName)
{
    // Stays empty when the prim lacks the attribute, so a caller that checks the number of samples
    // also notices a missing attribute.
    std::map<double, std::vector<double>> mapOut;
    if (const dvtest::SUsdTextAttribute* pAttribute = sPrim.Attribute(strName))
    {
        // The subscript makes an entry for a time code even if its value holds no numbers. An
        // empty array thus counts as a sample, which the growth tests need for meshes that are
        // still empty at a frame.
        for (const auto& [dTime, sValue] : pAttribute->m_mapSamples)
            Flatten(sValue, mapOut[dTime]);
    }
    return mapOut;
}

double LayerNumber(const dvtest::CUsdTextReader& cReader, const std::string& strKey)
{
    // A missing key gives -1, which cannot be mistaken for a time code or a frame rate, as those
    // expected here are 0 or more.
    const auto it = cReader.LayerMetadata().find(strKey);
    return it != cReader.LayerMetadata().end() ? std::strtod(it->second.m_strText.c_str(), nullptr) : -1.0;
}

double MaxDistance(const std::vector<double>& a, const std::vector<double>& b)
{
    // The greatest distance between points of equal index, both lists being x, y, z in turn.
    // (0,0,0, 1,0,0) against (0,0,0, 1,3,4) gives 5. The comparison ends with the shorter list,
    // and empty lists give 0, so callers check the sizes themselves.
    double d = 0.0;
    for (std::size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3)
        d = std::max(d, std::hypot(a[i] - b[i], a[i + 1] - b[i + 1], a[i + 2] - b[i + 2]));
    return d;
}

// Reads the file with the strict reader; the reader for further checks.
dvtest::CUsdTextReader ReadChecked(const std::string& strPath)
{
    // A failed read is reported with EXPECT, since the ASSERT macros of gtest cannot be used in a
    // function that returns a value. The caller goes on with whatever the reader holds.
    dvtest::CUsdTextReader cReader;
    EXPECT_TRUE(cReader.ReadFile(strPath)) << cReader.Error();
    return cReader;
}

// A root batch "Tree" with one sub-batch "Branch" at (1, 0, 0): six points, a quad of material 1, a
// triangle of material 2 and a polygon of material 2 with a fourth point but no fourth vertex.
class UsdExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterExporters();
        CAssets::SMaterial& sBark = m_mapMaterials[1];
        sBark.m_nId = 1;
        sBark.m_strName = "Bark";
        // The bark gets image files on disk and the leaf below gets constants, so that one export
        // covers both the textured and the constant form of a material.
        sBark.m_aMaps[MAP_COLOR].m_strTexFilename = WriteTexture("bark_source.tga");
        sBark.m_aMaps[MAP_GLOSS].m_strTexFilename = WriteTexture("bark_gloss.tga");
        CAssets::SMaterial& sLeaf = m_mapMaterials[2];
        sLeaf.m_nId = 2;
        sLeaf.m_strName = "Leaf";
        sLeaf.m_bTwoSided = true;
        // With these maps switched off the exporter has to fall back on the constant colours set
        // next. The tests read them back: gloss 0.8 as roughness 0.2, and the diffuse colour
        // unchanged.
        for (const EMapLayer eLayer : {MAP_COLOR, MAP_OPACITY, MAP_NORMAL, MAP_GLOSS})
            sLeaf.m_aMaps[eLayer].SetFlag(CAssets::SMaterial::SMap::FLAG_ENABLED, false);
        sLeaf.m_aMaps[MAP_COLOR].m_vecColor = OrlVec3(0.25f, 0.5f, 0.125f);
        sLeaf.m_aMaps[MAP_OPACITY].m_vecColor = OrlVec3(0.5f, 0.0f, 0.0f);
        sLeaf.m_aMaps[MAP_GLOSS].m_vecColor = OrlVec3(0.8f, 0.0f, 0.0f);

        m_cGeometry.m_sRootBatch.m_strName = "Tree";
        // The batch is handed to the root's list of children; m_pBranch, set at the end, is just a
        // second pointer to it for the tests that alter it.
        auto* pBranch = new STreeGeometryBatch;
        m_cGeometry.m_sRootBatch.m_vecChildren.push_back(pBranch);
        pBranch->m_strName = "Branch";
        pBranch->m_vecPivot = OrlVec3(1.0f, 0.0f, 0.0f);
        pBranch->m_vecPivotRelative = OrlVec3(1.0f, 0.0f, 0.0f);
        const OrlVec3 avPoints[6] = {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {3, 0, 0}, {1, 2, 3}};
        for (const OrlVec3& v : avPoints)
        {
            pBranch->m_vecVertices.push_back(Vertex(v));
            // The size is read before the element is added, so this stores 0, 1, ... 5: point i
            // refers to vertex i.
            pBranch->m_vecPoints.push_back(static_cast<std::uint32_t>(pBranch->m_vecPoints.size()));
        }
        // Material 2 is filled before material 1, so that the ascending order expected in the file
        // cannot come from the order of insertion. Within material 2 this triangle stays ahead of
        // the half quad, which makes them faces 1 and 2 after the quad.
        pBranch->m_mapPolygons[2].push_back(Polygon({1, 4, 2}));
        // The fourth point index stays 3 while the fourth vertex is set to none. The exporter must
        // decide by the vertex: the file is expected to hold the triangle 4, 5, 2.
        STreeGeometryBatch::SPolygon sHalfQuad = Polygon({4, 5, 2, 3});
        sHalfQuad.m_auiVertices[3] = STreeGeometryBatch::c_uiNone;
        pBranch->m_mapPolygons[2].push_back(sHalfQuad);
        pBranch->m_mapPolygons[1].push_back(Polygon({0, 1, 2, 3}));
        // Set by hand and to be kept in step with the polygons above: the triangle and the half
        // quad count as triangles, two plus one quad makes three polygons.
        pBranch->m_nTriangles = 2;
        pBranch->m_nQuads = 1;
        pBranch->m_nPolygons = 3;
        m_pBranch = pBranch;
    }

    std::string WriteTexture(const std::string& strName)
    {
        const std::string strPath = m_cTemp.File(strName);
        // A FreeImage bitmap has to be unloaded by hand. A failed EXPECT does not return, so the
        // unload below is reached in that case as well.
        FIBITMAP* pBitmap = FreeImage_Allocate(8, 8, 24);
        EXPECT_TRUE(FreeImage_Save(FIF_TARGA, pBitmap, strPath.c_str(), 0));
        FreeImage_Unload(pBitmap);
        return strPath;
    }

    // Exports to the file name in the temporary folder; whether the export succeeded.
    bool Export(const std::string& strName = "tree.usd")
    {
        // The materials are copied in afresh for each export. A test changes m_mapMaterials, not
        // the geometry's own map, and anything an earlier export left in that map is replaced. The
        // map by name is emptied with it, as its entries belong to the earlier materials.
        m_cGeometry.m_mapMaterials = m_mapMaterials;
        m_cGeometry.m_mapMaterialsByName.clear();
        // Clears the collected messages, so that a later Contains can find none but those of this
        // export.
        dvtest::SysApp().Clear();
        return m_cExporter.Export(&m_cGeometry, m_cTemp.File(strName));
    }

    dvtest::TempDir m_cTemp;
    CTreeGeometry::MaterialMap m_mapMaterials;
    CTreeGeometry m_cGeometry;
    // Points into m_cGeometry's tree of batches; not owned by the fixture.
    STreeGeometryBatch* m_pBranch = nullptr;
    CTestUsdExporter m_cExporter;
};

TEST_F(UsdExportTest, StillStageHoldsMeshSubsetsAndPreviewMaterials)
{
    ASSERT_TRUE(Export());
    EXPECT_FALSE(dvtest::ReadFile(m_cTemp.File("tree.dvmat")).empty());
    const dvtest::CUsdTextReader cReader = ReadChecked(m_cTemp.File("tree.usd"));
    const auto& mapLayer = cReader.LayerMetadata();
    // The reader keeps the opening quote of a string in m_strText and drops the closing one, which
    // tells the string "1" from the number 1. That is why the expected texts begin with a quote.
    EXPECT_EQ(mapLayer.at("defaultPrim").m_strText, "\"Tree");
    EXPECT_EQ(mapLayer.at("upAxis").m_strText, "\"Z");
    // A still export: one frame at the default time, no time codes.
    for (const char* pszKey : {"startTimeCode", "endTimeCode", "timeCodesPerSecond"})
        EXPECT_EQ(mapLayer.count(pszKey), 0u) << pszKey;
    for (const auto& [strPath, sPrim] : cReader.Prims())
    {
        for (const auto& [strName, sAttribute] : sPrim.m_mapAttributes)
            EXPECT_TRUE(sAttribute.m_mapSamples.empty()) << strPath << "." << strName;
    }

    // The root batch has no polygons of its own and so becomes a Scope; its sub-batch with faces
    // becomes a Mesh below it.
    ASSERT_NE(cReader.Prim("/Tree"), nullptr);
    EXPECT_EQ(cReader.Prim("/Tree")->m_strType, "Scope");
    const dvtest::SUsdTextPrim* pMesh = cReader.Prim("/Tree/Branch");
    ASSERT_NE(pMesh, nullptr);
    EXPECT_EQ(pMesh->m_strType, "Mesh");
    // Faces by ascending material: the quad, the triangle, and the polygon without a fourth vertex as a
    // triangle.
    EXPECT_EQ(pMesh->Numbers("faceVertexCounts"), (std::vector<double>{4, 3, 3}));
    // Ten indices, as many as the counts 4 + 3 + 3 ask for: the quad 0 1 2 3, the triangle 1 4 2
    // and the half quad cut down to 4 5 2.
    EXPECT_EQ(pMesh->Numbers("faceVertexIndices"), (std::vector<double>{0, 1, 2, 3, 1, 4, 2, 4, 5, 2}));
    EXPECT_EQ(pMesh->Numbers("points").size(), 18u);
    // Six times the unit normal, although the vertices were given normals of length 2.
    std::vector<double> vNormals;
    for (int i = 0; i < 6; ++i)
        vNormals.insert(vNormals.end(), {0.0, 0.0, 1.0});
    EXPECT_EQ(pMesh->Numbers("normals"), vNormals);
    EXPECT_EQ(pMesh->Numbers("xformOp:translate"), (std::vector<double>{1, 0, 0}));
    EXPECT_EQ(pMesh->Strings("doubleSided"), std::vector<std::string>{"1"});
    EXPECT_NE(pMesh->Attribute("primvars:color"), nullptr);
    EXPECT_EQ(pMesh->Attribute("primvars:hierarchy"), nullptr);
    // Two materials give two subsets; the mesh is bound to the lower identifier.
    const dvtest::SUsdTextPrim* pBarkSubset = cReader.Prim("/Tree/Branch/Bark_MatSG");
    const dvtest::SUsdTextPrim* pLeafSubset = cReader.Prim("/Tree/Branch/Leaf_MatSG");
    ASSERT_NE(pBarkSubset, nullptr);
    ASSERT_NE(pLeafSubset, nullptr);
    // The indices of a subset are face numbers of the mesh, not points: face 0 is the quad of
    // material 1, faces 1 and 2 belong to material 2.
    EXPECT_EQ(pBarkSubset->Numbers("indices"), (std::vector<double>{0}));
    EXPECT_EQ(pLeafSubset->Numbers("indices"), (std::vector<double>{1, 2}));
    EXPECT_EQ(pLeafSubset->m_mapRelationships.at("material:binding"), "/Tree/Materials/Leaf_Mat");
    EXPECT_EQ(pMesh->m_mapRelationships.at("material:binding"), "/Tree/Materials/Bark_Mat");

    // The textured bark: colour and gloss textures read "st"; gloss turned into roughness.
    const dvtest::SUsdTextPrim* pReader = cReader.Prim("/Tree/Materials/Bark_Mat/stReader");
    ASSERT_NE(pReader, nullptr);
    EXPECT_EQ(pReader->Strings("inputs:varname"), std::vector<std::string>{"st"});
    const dvtest::SUsdTextPrim* pGloss = cReader.Prim("/Tree/Materials/Bark_Mat/roughnessTexture");
    ASSERT_NE(pGloss, nullptr);
    // A texture node of USD gives scale * texel + bias, so -1 and 1 turn gloss into 1 - gloss: a
    // texel of 0.8 gives a roughness of 0.2. The last component keeps scale 1 and bias 0, which
    // passes alpha through.
    EXPECT_EQ(pGloss->Numbers("inputs:scale"), (std::vector<double>{-1, -1, -1, 1}));
    EXPECT_EQ(pGloss->Numbers("inputs:bias"), (std::vector<double>{1, 1, 1, 0}));
    EXPECT_NE(pGloss->Attribute("outputs:r"), nullptr);
    const dvtest::SUsdTextPrim* pBarkSurface = cReader.Prim("/Tree/Materials/Bark_Mat/Bark_MatShader");
    ASSERT_NE(pBarkSurface, nullptr);
    EXPECT_EQ(pBarkSurface->Attribute("inputs:roughness")->m_strConnection,
              "/Tree/Materials/Bark_Mat/roughnessTexture.outputs:r");
    EXPECT_EQ(pBarkSurface->Attribute("inputs:opacityThreshold"), nullptr);
    // The constant leaf: roughness 1 - 0.8, its threshold as a two-sided material, no normal input.
    const dvtest::SUsdTextPrim* pLeafSurface = cReader.Prim("/Tree/Materials/Leaf_Mat/Leaf_MatShader");
    ASSERT_NE(pLeafSurface, nullptr);
    // Compared exactly as doubles, so the text in the file has to read as 0.2. Computed in single
    // precision, 1 - 0.8 is about 0.19999999, and writing that out in full would fail here.
    EXPECT_EQ(pLeafSurface->Numbers("inputs:roughness"), (std::vector<double>{0.2}));
    EXPECT_EQ(pLeafSurface->Numbers("inputs:opacityThreshold"), (std::vector<double>{0.1}));
    EXPECT_EQ(pLeafSurface->Numbers("inputs:diffuseColor"), (std::vector<double>{0.25, 0.5, 0.125}));
    EXPECT_EQ(pLeafSurface->Attribute("inputs:normal"), nullptr);
    EXPECT_TRUE(cReader.PrimsOfType("Shader").size() == 6u);

    dvtest::ExpectStageLoads(m_cTemp.File("tree.usd"), {"Branch"}, 2);
}

TEST_F(UsdExportTest, OptionsSetAxisUnitVelocitiesAndTheMaterialFilePath)
{
    // One row per export: the options and the file name that go in, then the material file, the
    // axis and the unit text expected from them.
    struct SCase
    {
        bool m_bSwapYZ;
        int m_nConvertUnit;
        const char* m_pszFile;
        const char* m_pszMaterialFile;
        const char* m_pszAxis;
        const char* m_pszMeters;
    };
    // The unit codes 3, 2 and 4 must give centimetres, metres and miles in metres. The names cover
    // the change of extension: just the last one is replaced, so "two.parts.usd" keeps ".parts",
    // and a name without an extension gets one added for the material file.
    const SCase aCases[] = {{true, 3, "tree.usd", "tree.dvmat", "\"Y", "0.01"},
                            {false, 2, "tree", "tree.dvmat", "\"Z", "1"},
                            {false, 4, "two.parts.usd", "two.parts.dvmat", "\"Z", "1609.344"}};
    for (const SCase& s : aCases)
    {
        m_cGeometry.m_sOptions.TransformSwapYZ = s.m_bSwapYZ;
        m_cGeometry.m_sOptions.TransformConvertUnit = s.m_nConvertUnit;
        // Velocities are asked for although nothing is animated; the file must then hold a zero
        // vector for each of the six points, 18 numbers in all.
        m_cGeometry.m_sOptions.CacheVelocities = true;
        ASSERT_TRUE(Export(s.m_pszFile)) << s.m_pszFile;
        EXPECT_FALSE(dvtest::ReadFile(m_cTemp.File(s.m_pszMaterialFile)).empty()) << s.m_pszFile;
        const dvtest::CUsdTextReader cReader = ReadChecked(m_cTemp.File(s.m_pszFile));
        EXPECT_EQ(cReader.LayerMetadata().at("upAxis").m_strText, s.m_pszAxis) << s.m_pszFile;
        EXPECT_EQ(cReader.LayerMetadata().at("metersPerUnit").m_strText, s.m_pszMeters) << s.m_pszFile;
        // A still export does not move.
        EXPECT_EQ(cReader.Prim("/Tree/Branch")->Numbers("velocities"), std::vector<double>(18, 0.0));
    }
}

TEST_F(UsdExportTest, NamesOfAnyTextBecomeUniqueIdentifiers)
{
    // A leading digit is not allowed in an identifier and gets an underscore in front; the space
    // in the other material's name is replaced by one.
    m_mapMaterials[1].m_strName = "2_Bark";
    m_mapMaterials[2].m_strName = "Oak Bark";
    m_pBranch->m_strName = "leaf.fbx";
    // "leaf.fbx" and "leaf fbx" both turn into leaf_fbx. They are siblings, so the later one must
    // get a number: leaf_fbx_2.
    auto* pTwin = new STreeGeometryBatch;
    pTwin->m_strName = "leaf fbx";
    m_cGeometry.m_sRootBatch.m_vecChildren.push_back(pTwin);
    // A batch without geometry. Its first letter takes two bytes in UTF-8 but must give a single
    // underscore, so the expected name is _ste_3.
    auto* pEmpty = new STreeGeometryBatch;
    pEmpty->m_strName = "Äste 3";
    m_cGeometry.m_sRootBatch.m_vecChildren.push_back(pEmpty);
    m_cGeometry.m_sRootBatch.m_strName = "2 trees";
    ASSERT_TRUE(Export());
    const dvtest::CUsdTextReader cReader = ReadChecked(m_cTemp.File("tree.usd"));
    EXPECT_EQ(cReader.LayerMetadata().at("defaultPrim").m_strText, "\"_2_trees");
    for (const char* pszPath :
         {"/_2_trees/leaf_fbx", "/_2_trees/leaf_fbx_2", "/_2_trees/_ste_3", "/_2_trees/Materials/_2_Bark_Mat",
          "/_2_trees/Materials/Oak_Bark_Mat", "/_2_trees/leaf_fbx/_2_Bark_MatSG"})
        EXPECT_NE(cReader.Prim(pszPath), nullptr) << pszPath;
    EXPECT_EQ(cReader.Prim("/_2_trees/_ste_3")->m_strType, "Scope");
    dvtest::ExpectStageLoads(m_cTemp.File("tree.usd"), {"leaf_fbx"}, 2);
}

TEST(UsdIdentifiers, InvalidCharactersLeadingDigitsAndSiblings)
{
    // The pairs are input and expected identifier; an empty name must still give a usable one. In
    // the row with the byte 0xff, which cannot occur in UTF-8, the literal is split in two because
    // the following b would otherwise be read as another hexadecimal digit.
    const std::pair<const char*, const char*> aCases[] = {{"Oak_Bark", "Oak_Bark"},
                                                          {"Oak Bark", "Oak_Bark"},
                                                          {"2_Bark", "_2_Bark"},
                                                          {"leaf.fbx", "leaf_fbx"},
                                                          {"", "_"},
                                                          {"Äpfel", "_pfel"},
                                                          {"a\xff"
                                                           "b",
                                                           "a_b"},
                                                          {"_x9", "_x9"}};
    for (const auto& [pszIn, pszOut] : aCases)
        EXPECT_EQ(dvusd::MakeValidIdentifier(pszIn), pszOut) << pszIn;
    dvusd::CUsdLayer cLayer;
    // The number is added after the invalid characters are replaced and is tried against the names
    // in use. "A b" takes A_b, "A.b" has to move to A_b_2, and a prim that is really called A_b_2
    // then finds its name taken and becomes A_b_2_2.
    EXPECT_EQ(cLayer.Root().DefineChild("A b", "Scope").GetPath(), "/A_b");
    EXPECT_EQ(cLayer.Root().DefineChild("A.b", "Scope").GetPath(), "/A_b_2");
    EXPECT_EQ(cLayer.Root().DefineChild("A_b_2", "Scope").GetPath(), "/A_b_2_2");
    EXPECT_EQ(cLayer.FindPrim("/A_b_2")->GetName(), "A_b_2");
}

TEST_F(UsdExportTest, WithoutVertexColoursThereIsNoColorPrimvar)
{
    // Whether colours are computed is a setting of the model, so this test needs a geometry made
    // with one. The model is declared first and therefore outlives the geometry that points to it.
    CTreeModel cModel;
    cModel.SetComputeVertexColors(false);
    CTreeGeometry cGeometry(&cModel, SExportOptions());
    cGeometry.m_sRootBatch.m_strName = "Tree";
    // The branch's data goes straight into the root batch. With faces of its own the root is
    // expected as a Mesh, unlike the Scope of the fixture's geometry.
    cGeometry.m_sRootBatch.m_vecVertices = m_pBranch->m_vecVertices;
    cGeometry.m_sRootBatch.m_vecPoints = m_pBranch->m_vecPoints;
    cGeometry.m_sRootBatch.m_mapPolygons = m_pBranch->m_mapPolygons;
    cGeometry.m_mapMaterials = m_mapMaterials;
    ASSERT_TRUE(m_cExporter.Export(&cGeometry, m_cTemp.File("plain.usd")));
    const dvtest::CUsdTextReader cReader = ReadChecked(m_cTemp.File("plain.usd"));
    ASSERT_NE(cReader.Prim("/Tree"), nullptr);
    EXPECT_EQ(cReader.Prim("/Tree")->m_strType, "Mesh");
    EXPECT_EQ(cReader.Prim("/Tree")->Attribute("primvars:color"), nullptr);
    // The occlusion primvar must stay; switching the colours off takes away the colour primvar
    // alone.
    EXPECT_NE(cReader.Prim("/Tree")->Attribute("primvars:blend_ao"), nullptr);
}

TEST_F(UsdExportTest, TreeInformationGoesIntoCustomLayerData)
{
    CTreeModel cModel;
    // The tree information is kept at the start node, so the cast has to succeed before the map
    // can be filled.
    auto* pStart = dynamic_cast<CStartNode*>(cModel.GetStartNode());
    ASSERT_NE(pStart, nullptr);
    // The dialog's keys; "Size" read as "Height", "FileCategories" as "ModelCategories"; no "Biome".
    pStart->m_mapTreeInfo = {{"Names", "Oak \"old\""},
                             {"ModelCategories", "Broadleaf"},
                             {"Height", "12 m"},
                             {"Unlisted", "left out"}};
    CTreeGeometry cGeometry(&cModel, SExportOptions());
    cGeometry.m_sRootBatch.m_strName = "Tree";
    ASSERT_TRUE(m_cExporter.Export(&cGeometry, m_cTemp.File("info.usd")));
    const dvtest::CUsdTextReader cReader = ReadChecked(m_cTemp.File("info.usd"));
    const dvtest::SUsdTextValue& sData = cReader.LayerMetadata().at("customLayerData");
    // The expected order is not alphabetical, so it cannot simply be that of the keys in a sorted
    // map. "Unlisted" is dropped, and a key without a value in the model leaves no entry.
    EXPECT_EQ(sData.m_vKeys, (std::vector<std::string>{"Names", "FileCategories", "Size"}));
    // The reader undoes the escaping, so the inner quotes appear here plainly after the kept
    // opening quote.
    EXPECT_EQ(sData.m_vElements[0].m_strText, "\"Oak \"old\"");
    EXPECT_EQ(sData.m_vElements[2].m_strText, "\"12 m");
}

TEST_F(UsdExportTest, FailedCancelledAndRefusedExportsLeaveTheOlderFile)
{
    // Both files exist before the first attempt. They are compared once at the end, where a write
    // by one of the failed exports in between would show.
    const std::string strPath = m_cTemp.WriteFile("tree.usd", "older");
    m_cTemp.WriteFile("tree.dvmat", "older material");
    // Cancelled on the way through the batches.
    m_cExporter.m_nCancelAt = 3;
    EXPECT_FALSE(Export());
    m_cExporter.m_nCancelAt = 0;
    // Animation options that cannot run.
    const float fInf = std::numeric_limits<float>::infinity();
    // Each row has one bad value and a fragment of the message it must cause; m_bGrowth selects
    // growth instead of wind. NaN has rows of its own because it compares false with every number,
    // so a check such as "rate <= 0" lets it through. 1000 frames per second for 2000 seconds make
    // the two million frames.
    const struct
    {
        const char* m_pszName;
        float m_fFps;
        float m_fLength;
        float m_fStrength;
        bool m_bGrowth;
        const char* m_pszMessage;
    } aCases[] = {
        {"FPS 0", 0.0f, 1.0f, 0.5f, false, "frame rate"},
        {"FPS NaN", std::nanf(""), 1.0f, 0.5f, false, "frame rate"},
        {"growth at FPS -1", -1.0f, 1.0f, 0.5f, true, "frame rate"},
        {"length 0", 30.0f, 0.0f, 0.5f, false, "length"},
        {"length infinite", 30.0f, fInf, 0.5f, false, "length"},
        {"two million frames", 1000.0f, 2000.0f, 0.5f, false, "at most"},
        {"strength NaN", 30.0f, 1.0f, std::nanf(""), false, "strength"},
    };
    for (const auto& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pszName);
        SExportOptions& o = m_cGeometry.m_sOptions;
        // Exactly one kind of animation is on in each row, so the check of the frame rate is
        // reached through growth as well as through wind.
        o.AnimationWind = !sCase.m_bGrowth;
        o.AnimationGrowth = sCase.m_bGrowth;
        o.AnimationFPS = sCase.m_fFps;
        o.AnimationLength = sCase.m_fLength;
        o.AnimationWindStrength = sCase.m_fStrength;
        EXPECT_FALSE(Export());
        // Export clears the messages first, so this text comes from the current row and not from
        // the one before.
        EXPECT_TRUE(dvtest::SysApp().Contains(sCase.m_pszMessage));
        EXPECT_TRUE(dvtest::SysApp().Contains("Nothing was written"));
    }
    // Without this reset the NaN strength of the last row would still be set, and the next export
    // would fail for that reason instead of for its position.
    m_cGeometry.m_sOptions = SExportOptions();
    // A position that is not a number.
    m_pBranch->m_vecVertices[2].m_vecOffset.x = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(Export());
    EXPECT_TRUE(dvtest::SysApp().Contains("positions that are not numbers"));
    EXPECT_EQ(dvtest::ReadFile(strPath), "older");
    EXPECT_EQ(dvtest::ReadFile(m_cTemp.File("tree.dvmat")), "older material");
    // A folder that does not exist.
    m_pBranch->m_vecVertices[2].m_vecOffset.x = 0.0f;
    // The position was made valid again just before, so the missing folder is what is left to make
    // this export fail.
    EXPECT_FALSE(Export("missing/tree.usd"));
}

// The small fixture under a seeded wind.
class UsdAnimationTest : public UsdExportTest
{
protected:
    // The base set-up has to run first: it builds the batches whose vertices AddWind fills. The
    // wind is already there, as a member it is made before SetUp is called.
    void SetUp() override
    {
        UsdExportTest::SetUp();
        std::uint32_t u = 3u;
        AddWind(m_cGeometry.m_sRootBatch, u);
        m_cExporter.m_pWind = &m_cWind;
    }

    Dravolith::CWindStateMgr m_cWind = LegacyWind();
};

TEST_F(UsdAnimationTest, WindWritesTopologyOnceAndPointsAndVelocitiesEveryFrame)
{
    m_cGeometry.m_sOptions = WindOptions();
    m_cGeometry.m_sOptions.CacheVelocities = true;
    // With one second at 30 frames per second the samples must lie at 0 to 29, so the last time
    // code is one less than the number of frames.
    ASSERT_TRUE(Export());
    const dvtest::CUsdTextReader cReader = ReadChecked(m_cTemp.File("tree.usd"));
    const dvtest::SUsdTextPrim* pMesh = cReader.Prim("/Tree/Branch");
    ASSERT_NE(pMesh, nullptr);
    const std::map<double, std::vector<double>> mapPoints = Samples(*pMesh, "points");
    const std::map<double, std::vector<double>> mapVelocities = Samples(*pMesh, "velocities");
    // A second of 30 frames per second, at time codes 0 ... N - 1.
    const auto nFrames = static_cast<int>(mapPoints.size());
    EXPECT_EQ(nFrames, 30);
    EXPECT_EQ(LayerNumber(cReader, "startTimeCode"), 0.0);
    EXPECT_EQ(LayerNumber(cReader, "endTimeCode"), nFrames - 1.0);
    EXPECT_EQ(LayerNumber(cReader, "timeCodesPerSecond"), 30.0);
    EXPECT_FALSE(pMesh->Attribute("points")->m_bHasDefault);
    // The map is sorted by time, so counting along with it shows that the time codes are whole
    // numbers from 0 on, without a gap.
    int nTime = 0;
    for (const auto& [dTime, vPoints] : mapPoints)
    {
        EXPECT_EQ(dTime, static_cast<double>(nTime++));
        EXPECT_EQ(vPoints.size(), 18u);
    }
    // Topology, normals and primvars once, at the default time.
    for (const char* pszName :
         {"faceVertexCounts", "faceVertexIndices", "normals", "primvars:st", "primvars:st:indices",
          "primvars:blend_ao", "primvars:color", "xformOp:translate"})
    {
        const dvtest::SUsdTextAttribute* pAttribute = pMesh->Attribute(pszName);
        ASSERT_NE(pAttribute, nullptr) << pszName;
        EXPECT_TRUE(pAttribute->m_bHasDefault) << pszName;
        EXPECT_TRUE(pAttribute->m_mapSamples.empty()) << pszName;
    }
    for (const dvtest::SUsdTextPrim* pSubset : cReader.PrimsOfType("GeomSubset"))
        EXPECT_TRUE(pSubset->Attribute("indices")->m_mapSamples.empty());
    // The wind moves the points; the velocities are the step from the frame before, per second.
    ASSERT_EQ(mapVelocities.size(), mapPoints.size());
    double dMoved = 0.0;
    // Starts at 1 because the frame before the first is not in the file. The time codes are whole
    // numbers, which a double holds exactly, so they can be looked up as keys.
    for (int f = 1; f < nFrames; ++f)
    {
        const std::vector<double>& vNow = mapPoints.at(f);
        const std::vector<double>& vBefore = mapPoints.at(f - 1.0);
        const std::vector<double>& vVelocity = mapVelocities.at(f);
        ASSERT_EQ(vVelocity.size(), vNow.size());
        for (std::size_t i = 0; i < vNow.size(); ++i)
        {
            // The positions in the file are rounded, and their difference is multiplied by 30,
            // rounding included; hence a fixed and a relative tolerance. A step of 0.01 gives a
            // velocity of 0.3 and allows 0.002 + 0.0003.
            const double dExpected = (vNow[i] - vBefore[i]) * 30.0;
            EXPECT_NEAR(vVelocity[i], dExpected, 2e-3 + 1e-3 * std::fabs(dExpected)) << f << " " << i;
        }
        dMoved = std::max(dMoved, MaxDistance(vNow, mapPoints.begin()->second));
    }
    // Without this the test would also pass if nothing moved, since zero steps match zero
    // velocities.
    EXPECT_GT(dMoved, 1e-3);
    dvtest::ExpectStageLoads(m_cTemp.File("tree.usd"), {"Branch"}, 2);
}

TEST_F(UsdAnimationTest, ALoopingWindEndsWhereItStarted)
{
    // adEnds holds the distance between first and last frame, at 0 for the open animation and at 1
    // for the loop. dStep is the largest movement from one frame to the next within the loop.
    double adEnds[2] = {};
    double dStep = 0.0;
    for (int nLoop = 0; nLoop < 2; ++nLoop)
    {
        m_cGeometry.m_sOptions = WindOptions(2.0f);
        m_cGeometry.m_sOptions.AnimationWindLoop = nLoop == 1;
        ASSERT_TRUE(Export());
        const dvtest::CUsdTextReader cReader = ReadChecked(m_cTemp.File("tree.usd"));
        const std::map<double, std::vector<double>> mapPoints =
            Samples(*cReader.Prim("/Tree/Branch"), "points");
        // Two seconds at 30 frames per second should give about 60 samples; the lower limit keeps
        // the comparison of the ends from running on a few frames.
        ASSERT_GT(mapPoints.size(), 50u);
        adEnds[nLoop] = MaxDistance(mapPoints.begin()->second, mapPoints.rbegin()->second);
        if (nLoop == 1)
        {
            for (auto it = std::next(mapPoints.begin()); it != mapPoints.end(); ++it)
                dStep = std::max(dStep, MaxDistance(it->second, std::prev(it)->second));
        }
    }
    // The last frame of a loop is within one frame's motion of the first: played in a loop, the cut
    // jumps no further than a frame moves; an open animation ends well away from its start.
    EXPECT_GT(dStep, 0.0);
    // If a frame of the loop moves points by at most 0.05, its ends may lie up to 0.05 apart,
    // while those of the open animation must be more than 0.1 apart. The value streamed out on
    // failure is that of the other run.
    EXPECT_LE(adEnds[1], dStep) << adEnds[0];
    EXPECT_GT(adEnds[0], 2.0 * dStep) << adEnds[1];
}

TEST_F(UsdAnimationTest, ACancelAfterFrameThreeLeavesNoFileAndKeepsAnOlderOne)
{
    m_cGeometry.m_sOptions = WindOptions();
    // Asked once before the materials, then per frame once before it and once per batch (two).
    const int nAfterThree = 1 + 3 * 3 + 1;
    // This is 11: question 1 comes before the materials, 2 to 4, 5 to 7 and 8 to 10 belong to the
    // first three frames, and the eleventh is the one before frame four.
    m_cExporter.m_nCancelAt = nAfterThree;
    EXPECT_FALSE(Export());
    // The material file must be absent too, although the cancel comes after the point at which the
    // materials are dealt with.
    EXPECT_FALSE(std::filesystem::exists(m_cTemp.File("tree.usd")));
    EXPECT_FALSE(std::filesystem::exists(m_cTemp.File("tree.dvmat")));
    const std::string strPath = m_cTemp.WriteFile("tree.usd", "older");
    // The counter stands at 11 after the first export. Left there, the next export would be
    // cancelled at its very first question and not after three frames.
    m_cExporter.m_nAsked = 0;
    EXPECT_FALSE(Export());
    EXPECT_EQ(dvtest::ReadFile(strPath), "older");
    // Not cancelled, the same export runs through.
    m_cExporter.m_nCancelAt = 0;
    EXPECT_TRUE(Export());
    EXPECT_NE(dvtest::ReadFile(strPath), "older");
}

TEST_F(UsdAnimationTest, ASpoolThatCannotBeWrittenFailsTheExportWithAMessage)
{
    const std::string strPath = m_cTemp.WriteFile("tree.usd", "older");
    // Four seconds at 30 frames per second make enough samples to run into the limit set below.
    // The inner block confines the limit to the export itself.
    m_cGeometry.m_sOptions = WindOptions(4.0f);
    {
        // Room for the materials and a few frames' samples, as a nearly full disk.
        dvtest::ScopedFileSizeLimit cLimit(6000);
        EXPECT_FALSE(Export());
    }
    EXPECT_TRUE(dvtest::SysApp().Contains("the temporary file of the animation could not be written"));
    EXPECT_EQ(dvtest::ReadFile(strPath), "older");
}

TEST(UsdLayerSpool, SpooledSamplesAreWrittenInTimeOrderWithThoseInMemory)
{
    dvusd::CUsdLayer cSpooled;
    dvusd::CUsdLayer cInMemory;
    for (dvusd::CUsdLayer* pLayer : {&cSpooled, &cInMemory})
    {
        // The same default and samples are set on both layers; what differs is where the samples
        // are kept until the layer is written.
        dvusd::SUsdAttribute& sAttribute =
            pLayer->Root().DefineChild("Mesh", "Mesh").Attribute("points", "point3f[]");
        sAttribute.SetDefault("[(0, 0, 0)]");
        // Samples set out of order; one set again.
        for (const int n : {2, 0, 1, 0})
        {
            // The padding makes each value longer than 70000 characters without changing the
            // numbers in it, as spaces between the components have no meaning.
            const std::string strValue = "[(" + std::to_string(n) + ", 0, " + std::string(70000, ' ') + "1)]";
            // In the spooled layer the samples 2, 0 and 0 again go to the spool and sample 1 stays
            // in memory, so the writer has to merge both sources by time. The other layer takes
            // them all in memory and serves as the reference.
            if (pLayer == &cSpooled && n != 1)
                EXPECT_TRUE(pLayer->SpoolSample(sAttribute, n, strValue));
            else
                sAttribute.SetSample(n, strValue);
        }
        pLayer->SetTimeCodes(0.0, 2.0, 24.0);
    }
    // Proves that the spool was really used; otherwise two layers held in memory would be compared
    // with each other.
    EXPECT_GT(cSpooled.SpooledBytes(), 0u);
    EXPECT_TRUE(cSpooled.SpoolError().empty());
    const std::string strText = cSpooled.ToString();
    EXPECT_EQ(strText, cInMemory.ToString());
    dvtest::CUsdTextReader cReader;
    ASSERT_TRUE(cReader.Read(strText)) << cReader.Error();
    const std::map<double, std::vector<double>> mapSamples = Samples(*cReader.Prim("/Mesh"), "points");
    // Four samples were set, but time code 0 twice, and the later one must replace the earlier
    // instead of adding a second entry.
    ASSERT_EQ(mapSamples.size(), 3u);
    EXPECT_EQ(mapSamples.at(1.0).front(), 1.0);
}

// Numbers kept until the layer is written, as defaults and as spooled samples beside spooled texts, give
// the text of the same arrays set as texts; a text set after the numbers replaces them.
TEST(UsdLayerSpool, NumbersWriteTheTextOfTheirArrays)
{
    // 120000 floats, read below as 40000 points of three.
    std::vector<float> vPoints(3 * 40000);
    for (std::size_t i = 0; i < vPoints.size(); ++i)
        vPoints[i] = 0.01f * static_cast<float>(i) - 7.0f;
    const std::vector<std::int32_t> vCounts(30000, 3);
    dvusd::CUsdLayer cNumbers;
    dvusd::CUsdLayer cTexts;
    for (dvusd::CUsdLayer* pLayer : {&cNumbers, &cTexts})
    {
        const bool bNumbers = pLayer == &cNumbers;
        dvusd::CUsdPrim& cCloud = pLayer->Root().DefineChild("Cloud", "Scope");
        // A prim's attribute is at hand until the prim gets its next one.
        dvusd::SUsdAttribute& sCounts = cCloud.Attribute("counts", "int[]");
        if (bNumbers)
            sCounts.SetDefault(dvusd::IntNumbers(vCounts));
        else
            sCounts.SetDefault(dvusd::IntArray(vCounts));
        dvusd::SUsdAttribute& sNormals = cCloud.Attribute("normals", "normal3f[]");
        // One layer gets numbers and then a text, the other just the text. Equal files mean that
        // nothing of the replaced numbers is left.
        if (bNumbers)
            sNormals.SetDefault(dvusd::FloatNumbers(vPoints, 3));
        sNormals.SetDefault("[(0, 0, 1)]");
        dvusd::SUsdAttribute& sPoints = cCloud.Attribute("points", "point3f[]");
        for (const int n : {0, 1, 2})
        {
            // Frame n takes 1000 * n + 1 points, so the frames differ in length: 1 point at frame
            // 0 and 2001 at frame 2. Frame 1 is set as the text "[]" in both layers, which puts a
            // text sample between two samples of numbers.
            std::vector<float> vFrame(vPoints.begin(), vPoints.begin() + 3 * (1000 * n + 1));
            if (n == 1)
                EXPECT_TRUE(pLayer->SpoolSample(sPoints, n, "[]"));
            else if (bNumbers)
                EXPECT_TRUE(pLayer->SpoolSample(sPoints, n, *dvusd::FloatNumbers(vFrame, 3)));
            else
                EXPECT_TRUE(
                    pLayer->SpoolSample(sPoints, n, dvusd::TupleArray(vFrame.data(), vFrame.size() / 3, 3)));
        }
        pLayer->SetTimeCodes(0.0, 2.0, 24.0);
    }
    EXPECT_EQ(cNumbers.SpooledBytes(), cTexts.SpooledBytes());
    const std::string strText = cNumbers.ToString();
    // Compared with == inside EXPECT_TRUE, because EXPECT_EQ would print both of these very long
    // texts on a failure.
    EXPECT_TRUE(strText == cTexts.ToString());
    dvtest::CUsdTextReader cReader;
    ASSERT_TRUE(cReader.Read(strText)) << cReader.Error();
    EXPECT_EQ(Samples(*cReader.Prim("/Cloud"), "points").size(), 3u);
}

// Batched builder geometries: the hierarchy of generators and nodes behind every face.
class UsdHierarchyTest : public ::testing::Test
{
protected:
    UsdHierarchyTest() { RegisterExporters(); }

    // Exports through the general entry of the exporters, not through one made by the test, and
    // therefore needs the registration done in the constructor. The path is returned even after a
    // failure, which is then already reported.
    std::string Export(CTreeGeometry& cGeometry, const std::string& strName)
    {
        dvtest::SysApp().Clear();
        const std::string strPath = m_cDir.File(strName);
        EXPECT_TRUE(CTreeGeometryExporter::ExportGeometry(&cGeometry, strPath));
        return strPath;
    }

    // Source of the nodes, generators, grids and spines that the chunks point to. As a member it
    // outlives the geometries local to the tests.
    dvtest::CGeometryBuilder m_cBuilder;
    dvtest::TempDir m_cDir;
};

TEST_F(UsdHierarchyTest, EqualGeneratorNamesGetNumberedPathsInChunkOrder)
{
    SExportOptions sOptions;
    // The two switches that this test is about: the first adds the hierarchy primvars to the
    // faces, the second writes the spines as curves.
    sOptions.CacheExtraAttributes = true;
    sOptions.IncludeBranchSpines = true;
    CTreeGeometry cGeometry(nullptr, sOptions);
    cGeometry.SetNodeHierarchy(&m_cBuilder);
    CAssets::SMaterial& sMaterial = cGeometry.m_mapMaterials[1];
    sMaterial.m_nId = 1;
    sMaterial.m_strName = "Bark";
    CNode* pTrunk = m_cBuilder.Node();
    STreeGeometryChunk sTrunk = dvtest::CGeometryBuilder::Chunk(pTrunk, m_cBuilder.Generator("Trunk"),
                                                                &m_cBuilder.Grid(1, 1), GEOMETRY_BRANCHES, 1);
    // The spine has to be set before AddChunk is called with the chunk. Just the trunk gets one,
    // which is why a single curve prim is expected below.
    sTrunk.m_pSpine = &m_cBuilder.Spine(3);
    cGeometry.AddChunk(sTrunk);
    // Three clusters named alike below the trunk, and generators whose names look like numbered ones.
    for (const char* pszName :
         {"Leaf Cluster", "Branches_2", "Leaf Cluster", "Branches", "Leaf Cluster", "Branches"})
    {
        cGeometry.AddChunk(dvtest::CGeometryBuilder::Chunk(
            m_cBuilder.Node(pTrunk), m_cBuilder.Generator(pszName),
            &m_cBuilder.Grid(1, 1, OrlVec3(2.0f, 0.0f, 0.0f)), GEOMETRY_LEAVES, 1));
    }
    const dvtest::CUsdTextReader cReader = ReadChecked(Export(cGeometry, "tree.usd"));
    const std::vector<const dvtest::SUsdTextPrim*> vMeshes = cReader.PrimsOfType("Mesh");
    ASSERT_FALSE(vMeshes.empty());
    // The numbers follow the order in which the chunks were added. "Branches_2" is a generator's
    // real name and keeps it; the first "Branches" is still free, and the second would be
    // Branches_2, finds that taken and becomes Branches_3.
    const std::vector<std::string> vExpected = {
        "Trunk",          "Trunk/Leaf_Cluster",   "Trunk/Branches_2", "Trunk/Leaf_Cluster_2",
        "Trunk/Branches", "Trunk/Leaf_Cluster_3", "Trunk/Branches_3"};
    for (const dvtest::SUsdTextPrim* pMesh : vMeshes)
    {
        EXPECT_EQ(pMesh->Strings("primvars:hierarchy"), vExpected) << pMesh->m_strPath;
        EXPECT_EQ(pMesh->Strings("primvars:geom_type").size(), 7u);
        const std::vector<double> vLevels = pMesh->Numbers("primvars:hierarchy_level");
        const std::vector<double> vIndices = pMesh->Numbers("primvars:hierarchy:indices");
        ASSERT_EQ(vLevels.size(), vIndices.size());
        for (std::size_t i = 0; i < vLevels.size(); ++i)
            EXPECT_EQ(vLevels[i], vIndices[i] == 0 ? 1.0 : 2.0);
        // The trunk's entry carries its spine, in export axes relative to the batch's pivot.
        const std::vector<std::string> vSpines = pMesh->Strings("primvars:spine");
        // The spine texts run parallel to the hierarchy entries, so a generator without a spine
        // holds its place with an empty text.
        ASSERT_EQ(vSpines.size(), 7u);
        EXPECT_NE(vSpines[0].find("{"), std::string::npos);
        EXPECT_TRUE(vSpines[1].empty());
    }
    const std::vector<const dvtest::SUsdTextPrim*> vCurves = cReader.PrimsOfType("BasisCurves");
    ASSERT_EQ(vCurves.size(), 1u);
    EXPECT_EQ(vCurves[0]->Strings("primvars:hierarchy"), std::vector<std::string>{"Trunk"});
    const std::vector<double> vWidths = vCurves[0]->Numbers("widths");
    ASSERT_EQ(vWidths.size(), 3u);
    // The widths expected along the three points of the spine are 1, 1/2 and 1/3.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(vWidths[i], 1.0 / static_cast<double>(i + 1), 1e-6);
    dvtest::ExpectStageLoads(m_cDir.File("tree.usd"), {}, 1);
}

TEST_F(UsdHierarchyTest, WithoutExtraAttributesNoHierarchyIsWritten)
{
    CTreeGeometry cGeometry(nullptr, SExportOptions());
    dvtest::MakeCompiledModel(m_cBuilder, cGeometry, 4000);
    const dvtest::CUsdTextReader cReader = ReadChecked(Export(cGeometry, "plain.usd"));
    for (const dvtest::SUsdTextPrim* pMesh : cReader.PrimsOfType("Mesh"))
    {
        for (const auto& [strName, sAttribute] : pMesh->m_mapAttributes)
        {
            // "primvars:" has nine characters, so the last condition lets attributes through that
            // are not primvars. Of the primvars just the four named here may occur.
            EXPECT_TRUE(strName == "primvars:st" || strName == "primvars:st:indices" ||
                        strName == "primvars:blend_ao" || strName == "primvars:color" ||
                        strName.compare(0, 9, "primvars:") != 0)
                << strName;
        }
    }
}

// The file of a builder geometry of many batches: the same bytes on one and on sixteen threads, and the
// golden text for the small fixture.
TEST_F(UsdHierarchyTest, FilesAreTheSameOnOneAndSixteenThreadsAndMatchTheGolden)
{
    std::string astrBytes[2];
    for (int k = 0; k < 2; ++k)
    {
        // A fresh builder and geometry for each run, so that the second export cannot see anything
        // the first one changed.
        dvtest::CGeometryBuilder cBuilder;
        SExportOptions sOptions;
        sOptions.CacheExtraAttributes = true;
        sOptions.Grouping = SExportOptions::GROUPING_MATERIAL;
        CTreeGeometry cGeometry(nullptr, sOptions);
        dvtest::MakeCompiledModel(cBuilder, cGeometry, 60000);
        // The thread number is a setting that would carry over into later tests, so it is saved
        // here and put back after the export.
        const int nThreads = omp_get_max_threads();
        omp_set_num_threads(k == 0 ? 1 : 16);
        const std::string strFolder = "t" + std::to_string(k);
        std::filesystem::create_directories(m_cDir.File(strFolder));
        astrBytes[k] = dvtest::ReadFile(Export(cGeometry, strFolder + "/tree.usd"));
        omp_set_num_threads(nThreads);
    }
    // Makes sure that the files are of a size worth comparing; two nearly empty ones would be
    // equal on any number of threads.
    EXPECT_GT(astrBytes[0].size(), 100000u);
    EXPECT_TRUE(astrBytes[0] == astrBytes[1]);
    dvtest::CUsdTextReader cReader;
    EXPECT_TRUE(cReader.Read(astrBytes[0])) << cReader.Error();

    SExportOptions sOptions;
    sOptions.CacheExtraAttributes = true;
    sOptions.IncludeBranchSpines = true;
    CTreeGeometry cGeometry(nullptr, sOptions);
    cGeometry.SetNodeHierarchy(&m_cBuilder);
    for (int nMaterial = 1; nMaterial <= 2; ++nMaterial)
    {
        CAssets::SMaterial& sMaterial = cGeometry.m_mapMaterials[nMaterial];
        sMaterial.m_nId = nMaterial;
        sMaterial.m_strName = nMaterial == 1 ? "Bark" : "Leaf";
        // One material of each kind, so that the golden text covers a one-sided and a two-sided
        // one.
        sMaterial.m_bTwoSided = nMaterial == 2;
    }
    CNode* pTrunk = m_cBuilder.Node();
    STreeGeometryChunk sTrunk = dvtest::CGeometryBuilder::Chunk(pTrunk, m_cBuilder.Generator("Trunk"),
                                                                &m_cBuilder.Grid(1, 1), GEOMETRY_BRANCHES, 1);
    sTrunk.m_pSpine = &m_cBuilder.Spine(2);
    cGeometry.AddChunk(sTrunk);
    cGeometry.AddChunk(dvtest::CGeometryBuilder::Chunk(
        m_cBuilder.Node(pTrunk), m_cBuilder.Generator("Leaves"),
        &m_cBuilder.Grid(1, 1, OrlVec3(0.0f, 0.0f, 1.0f), true), GEOMETRY_LEAVES, 2));
    const std::string strText = dvtest::ReadFile(Export(cGeometry, "small.usd"));
    const std::string strGolden = std::string(DV_USD_TEST_DATA) + "/small.usda";
    // With the variable set, the golden file is rewritten from the current output before the
    // comparison, which then holds trivially. The stream is a temporary and is closed at the end
    // of its statement, so the read below sees the whole text. Binary mode keeps the line ends as
    // they are.
    if (std::getenv("DV_UPDATE_GOLDEN") != nullptr)
    {
        std::ofstream(strGolden, std::ios::binary) << strText;
    }
    EXPECT_EQ(strText, dvtest::ReadFile(strGolden));
    EXPECT_TRUE(cReader.Read(strText)) << cReader.Error();
}

// A wind export of a builder geometry of many batches: the same bytes on one and sixteen threads and on
// every run.
TEST_F(UsdHierarchyTest, WindFilesAreTheSameOnOneAndSixteenThreads)
{
    // One wind for all three runs, passed on as a pointer to const.
    const Dravolith::CWindStateMgr cWind = LegacyWind();
    std::string astrBytes[3];
    for (int k = 0; k < 3; ++k)
    {
        dvtest::CGeometryBuilder cBuilder;
        // 0.3 seconds at 30 frames per second are about nine frames, enough for the last time code
        // to be above 5 as checked at the end.
        SExportOptions sOptions = WindOptions(0.3f);
        sOptions.CacheVelocities = true;
        sOptions.CacheExtraAttributes = true;
        sOptions.Grouping = SExportOptions::GROUPING_MATERIAL;
        CTreeGeometry cGeometry(nullptr, sOptions, nullptr, Dravolith::LEGACY_BETTER);
        dvtest::MakeCompiledModel(cBuilder, cGeometry, 20000);
        // Has to come before AddWind, which walks the batches and writes into the vertices as the
        // export will read them. The export itself is called directly on the test's exporter, as
        // that is the one that supplies the wind.
        CTreeGeometryExporter::PrepareForExport(cGeometry);
        std::uint32_t u = 9u;
        AddWind(cGeometry.m_sRootBatch, u);
        const int nThreads = omp_get_max_threads();
        // Run 1 uses sixteen threads, runs 0 and 2 one. Comparing 0 with 1 shows that the threads
        // make no difference, comparing 0 with 2 that a repeated run gives the same file.
        omp_set_num_threads(k == 1 ? 16 : 1);
        const std::string strPath = m_cDir.File("wind" + std::to_string(k) + ".usd");
        // The files have different names, so the root gets a fixed one; a root prim named after
        // its file would make the bytes differ.
        cGeometry.m_sRootBatch.m_strName = "Tree";
        CTestUsdExporter cExporter;
        cExporter.m_pWind = &cWind;
        EXPECT_TRUE(cExporter.Export(&cGeometry, strPath));
        omp_set_num_threads(nThreads);
        astrBytes[k] = dvtest::ReadFile(strPath);
    }
    EXPECT_GT(astrBytes[0].size(), 100000u);
    EXPECT_TRUE(astrBytes[0] == astrBytes[1]);
    EXPECT_TRUE(astrBytes[0] == astrBytes[2]);
    dvtest::CUsdTextReader cReader;
    ASSERT_TRUE(cReader.Read(astrBytes[0])) << cReader.Error();
    EXPECT_GT(LayerNumber(cReader, "endTimeCode"), 5.0);
}

// A still export makes its large arrays from the batches as the layer is written; a wind export holds
// the same arrays (its topology, normals and primvars at the default time) from the start. Over many runs
// of polygons and blocks of elements, both write the same text.
TEST_F(UsdHierarchyTest, MadeArraysWriteTheTextOfHeldOnes)
{
    const Dravolith::CWindStateMgr cWind = LegacyWind();
    std::string astrBytes[2];
    for (int k = 0; k < 2; ++k)
    {
        dvtest::CGeometryBuilder cBuilder;
        // Run 0 is the still export, run 1 a wind export of a tenth of a second. Both use the same
        // geometry mode and model size, so the arrays at the default time have to agree.
        const SExportOptions sOptions = k == 0 ? SExportOptions() : WindOptions(0.1f);
        CTreeGeometry cGeometry(nullptr, sOptions, nullptr, Dravolith::LEGACY_BETTER);
        dvtest::MakeCompiledModel(cBuilder, cGeometry, 60000);
        CTreeGeometryExporter::PrepareForExport(cGeometry);
        std::uint32_t u = 9u;
        // Done for the still export as well, because AddWind also changes the geometry type of
        // vertices that have none; the two geometries would otherwise not be the same.
        AddWind(cGeometry.m_sRootBatch, u);
        const std::string strPath = m_cDir.File("arrays" + std::to_string(k) + ".usd");
        cGeometry.m_sRootBatch.m_strName = "Tree";
        CTestUsdExporter cExporter;
        cExporter.m_pWind = &cWind;
        EXPECT_TRUE(cExporter.Export(&cGeometry, strPath));
        astrBytes[k] = dvtest::ReadFile(strPath);
    }
    // Every line that sets one of the arrays, in file order.
    const auto fnLines = [](const std::string& strText, const std::string& strName)
    {
        std::vector<std::string> vLines;
        // The space in front and the " = [" behind make the match exact: "indices" does not find
        // "primvars:st:indices", and "primvars:st" does not find it either. Samples, which are not
        // set with an array right after the equals sign, are passed over.
        const std::string strSet = " " + strName + " = [";
        for (std::size_t uiAt = strText.find(strSet); uiAt != std::string::npos;
             uiAt = strText.find(strSet, uiAt + 1))
            vLines.push_back(strText.substr(uiAt, strText.find('\n', uiAt) - uiAt));
        return vLines;
    };
    for (const char* pszName : {"faceVertexCounts", "faceVertexIndices", "normals", "primvars:st",
                                "primvars:st:indices", "primvars:blend_ao", "primvars:color", "indices"})
    {
        const std::vector<std::string> vMade = fnLines(astrBytes[0], pszName);
        // Two empty lists would compare as equal, so a name that is not found has to fail here.
        ASSERT_FALSE(vMade.empty()) << pszName;
        EXPECT_TRUE(vMade == fnLines(astrBytes[1], pszName)) << pszName;
    }
    std::size_t uiLongest = 0;
    for (const std::string& strLine : fnLines(astrBytes[0], "faceVertexIndices"))
        uiLongest = std::max(uiLongest, strLine.size());
    // A line of more than a million characters shows that the array was long enough to be made in
    // many pieces, which is the case this test is for.
    EXPECT_GT(uiLongest, 1000000u);
}

// A growth animation of a real model: meshes appear as the tree grows.
class UsdGrowthTest : public ::testing::Test
{
protected:
    // Run once for the whole suite and before the first test builds its model from these
    // generators.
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
    // Takes the factory back out of the shared application object, so that tests of other suites
    // do not get it.
    void TearDown() override { dvtest::SysApp().SetCustomPropertyFactory(nullptr); }

    // Exports the small branch tree growing over six frames, with or without wind; the file's path.
    std::string ExportGrowth(bool bWind)
    {
        CTreeDocument cDocument;
        CTreeModel& cModel = cDocument.GetModel();
        // The builder returns an error text; an empty one means that the tree was made.
        EXPECT_EQ("", dvtest::BuildBranchBenchmarkTree(cModel, dvtest::SBenchmarkTreeSize{3, 2, 6, 6}));
        cModel.m_sTimelineData.m_bGrowth = true;
        // The timeline ends at frame 6 and is set to that frame before the model is computed. The
        // seed is fixed, so that the same tree grows in each test.
        cModel.m_sTimelineData.m_uiEndFrame = 6;
        cModel.SetTimelineCurrentFrame(6);
        cModel.RandomizeWithSeed(7);
        bool bChanged = false;
        cModel.ComputeNormal(bChanged);
        cModel.ExportCompute(nullptr);
        SExportOptions o;
        o.AnimationGrowth = true;
        o.AnimationWind = bWind;
        // One second at 24 frames per second would be 24 frames, but the tests expect six: the
        // growth takes its frames from the timeline set above. The rate still appears as the time
        // codes per second.
        o.AnimationLength = 1.0f;
        o.AnimationFPS = 24.0f;
        o.CacheVelocities = true;
        o.CacheExtraAttributes = true;
        o.IncludeBranchSpines = true;
        o.Grouping = SExportOptions::GROUPING_GENERATOR;
        CTreeGeometry cGeometry(&cModel, o, cModel.GetAssets(),
                                static_cast<Dravolith::EWindMode>(cModel.m_cWindStateMgr.GetMode()));
        // The order counts: the model is computed first, then its data is gathered into the
        // geometry, then the materials are processed, and the export comes last. The geometry
        // points to the model, which therefore has to live until the export is done.
        cModel.GatherExportData(cGeometry);
        cGeometry.PreProcessMaterials(nullptr);
        const std::string strPath = m_cDir.File("growth.usd");
        EXPECT_TRUE(CTreeGeometryExporter::ExportGeometry(&cGeometry, strPath));
        return strPath;
    }

    dvtest::TempDir m_cDir;
};

TEST_F(UsdGrowthTest, AMeshFirstSeenLaterIsEmptyWithAZeroTranslateBefore)
{
    const std::string strPath = ExportGrowth(false);
    const dvtest::CUsdTextReader cReader = ReadChecked(strPath);
    EXPECT_EQ(LayerNumber(cReader, "endTimeCode"), 5.0);
    EXPECT_EQ(LayerNumber(cReader, "timeCodesPerSecond"), 24.0);
    // The root prim takes the name of the file, growth.usd.
    EXPECT_EQ(cReader.RootPrims(), std::vector<std::string>{"/growth"});
    int nLater = 0;
    for (const dvtest::SUsdTextPrim* pMesh : cReader.PrimsOfType("Mesh"))
    {
        const std::map<double, std::vector<double>> mapPoints = Samples(*pMesh, "points");
        const std::map<double, std::vector<double>> mapCounts = Samples(*pMesh, "faceVertexCounts");
        const std::map<double, std::vector<double>> mapIndices = Samples(*pMesh, "faceVertexIndices");
        const std::map<double, std::vector<double>> mapTranslate = Samples(*pMesh, "xformOp:translate");
        // A sample for each of the six frames, including those at which the mesh is still empty;
        // Samples keeps such frames as empty lists.
        ASSERT_EQ(mapPoints.size(), 6u) << pMesh->m_strPath;
        ASSERT_EQ(mapCounts.size(), 6u);
        ASSERT_EQ(mapIndices.size(), 6u);
        ASSERT_EQ(mapTranslate.size(), 6u);
        // The first frame with points. It stays at 6, past the last frame, for a mesh that has
        // none at all, so that each frame is then checked to be empty.
        double dFirst = 6.0;
        for (const auto& [dTime, vPoints] : mapPoints)
        {
            if (!vPoints.empty())
            {
                dFirst = dTime;
                break;
            }
        }
        nLater += dFirst > 0.0 ? 1 : 0;
        for (double dTime = 0.0; dTime < 6.0; dTime += 1.0)
        {
            // Every frame holds a whole mesh: its counts, indices and points agree.
            double dCorners = 0.0;
            // The sum of the counts is the number of indices the faces use up: a quad and a
            // triangle need seven.
            for (const double d : mapCounts.at(dTime))
                dCorners += d;
            EXPECT_EQ(dCorners, static_cast<double>(mapIndices.at(dTime).size()))
                << pMesh->m_strPath << " " << dTime;
            // The points are a flat list of three numbers each. With six points, 18 numbers, index
            // 5 passes as 15 < 18 and index 6 fails as 18 < 18.
            for (const double d : mapIndices.at(dTime))
                EXPECT_LT(d * 3.0, static_cast<double>(mapPoints.at(dTime).size()));
            EXPECT_EQ(mapTranslate.at(dTime), std::vector<double>({0.0, 0.0, 0.0}));
            if (dTime < dFirst)
            {
                EXPECT_TRUE(mapPoints.at(dTime).empty());
                EXPECT_TRUE(mapCounts.at(dTime).empty());
            }
        }
    }
    // At least one mesh has to appear after the first frame; otherwise the checks of the empty
    // frames before it would not have run.
    EXPECT_GT(nLater, 0);
    // Materials that only later frames use are bound as well.
    for (const dvtest::SUsdTextPrim* pSubset : cReader.PrimsOfType("GeomSubset"))
        EXPECT_EQ(pSubset->m_mapRelationships.count("material:binding"), 1u) << pSubset->m_strPath;
    // The independent loader parses the layer (its stage load refuses the empty back-filled points).
    std::string strWhy;
    // The loader is optional: where it is not installed, this last check is left out and the test
    // still passes on the reader's results.
    if (dvtest::UsdLoaderAvailable(strWhy))
    {
        const dvtest::SUsdLoadResult sResult = dvtest::LoadUsd(strPath, false);
        EXPECT_TRUE(sResult.m_bOk) << sResult.m_strError;
    }
}

TEST_F(UsdGrowthTest, GrowthWithWindWritesWholeMeshesAtEveryFrame)
{
    const std::string strPath = ExportGrowth(true);
    const dvtest::CUsdTextReader cReader = ReadChecked(strPath);
    EXPECT_EQ(LayerNumber(cReader, "endTimeCode"), 5.0);
    // Checked first because the loop below would pass without a single mesh.
    EXPECT_FALSE(cReader.PrimsOfType("Mesh").empty());
    for (const dvtest::SUsdTextPrim* pMesh : cReader.PrimsOfType("Mesh"))
        EXPECT_EQ(Samples(*pMesh, "velocities").size(), 6u) << pMesh->m_strPath;
}
} // namespace
