// Leaf reference meshes, their placements ("Transforms" and "Particles") and branch spine curves of the
// Alembic exporter, on hand-made chunks and batches over a document's asset library; every archive is
// read back by the tests' own Alembic reader.

#include "export/ExporterRegistration.h"
#include "export/alembic/AlembicSampleArrays.h"
#include "export/alembic/CAlembicExporter.h"
#include "export/core/LeafReferenceMeshes.h"
#include "geometry/CTreeGeometry.h"
#include "model/document/CTreeDocument.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/readers/AlembicReader.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Both failures here are non-fatal: a missing property or a failed read is recorded and the vector
// comes back as it stands, empty for a null property. The caller's comparison then runs on that
// vector instead of on a null pointer. The default sample 0 suits the archives of these tests,
// which hold static data.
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

// Reads sample 0 and, like Values, turns a null property into a recorded failure and an empty
// vector.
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

// Records no failure for a null object: the empty result stands for "no such object" as well as
// for "no children". A test that has to tell the two apart asserts the pointer first.
std::vector<std::string> ChildNames(const dvreaders::SAlembicObject* pObject)
{
    std::vector<std::string> vNames;
    if (pObject != nullptr)
    {
        for (const dvreaders::SAlembicObject& sChild : pObject->m_vChildren)
            vNames.push_back(sChild.m_strName);
    }
    return vNames;
}

// For values that went through a division, a turn or a scale and so may be rounded. A failed
// assertion leaves this helper but not the test that called it.
void ExpectNear(const std::vector<float>& vGot, const std::vector<float>& vWanted, const char* pszWhat)
{
    // Fatal, because the loop below indexes both vectors by the length of the first.
    ASSERT_EQ(vGot.size(), vWanted.size()) << pszWhat;
    for (std::size_t i = 0; i < vGot.size(); ++i)
        EXPECT_NEAR(vGot[i], vWanted[i], 1e-5f) << pszWhat << " at " << i;
}

// The mesh asset 7 "Oak Leaf": level 0 a quad of four vertices as two triangles, level 1 empty; mesh 8
// "Other" with one triangle. Materials 1 Bark, 2 Green, 3 Leaves; the batch "B" with its pivot at (1, 0, 0).
class AlembicLeafRefTest : public ::testing::Test
{
protected:
    // Runs before each test on a new fixture, so what a test changes in the assets does not reach
    // the next one. A fatal failure in here makes GoogleTest skip the test body, which relies on
    // meshes 7 and 8 being there.
    void SetUp() override
    {
        RegisterExporters();
        CAssets& cAssets = *m_cDocument.GetModel().GetAssets();
        ASSERT_TRUE(cAssets.AddMeshAsset("Oak Leaf", 7));
        ASSERT_TRUE(cAssets.AddMeshAsset("Other", 8));
        cAssets.ComputeMapping();
        // Level 0 is filled in place through a reference: nothing here adds a level, so the new
        // asset must bring it along.
        SMeshInfo::SLod& sLod = cAssets.FindMesh(7)->m_vLods[0];
        const OrlVec3 avPoints[4] = {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 2, 0}};
        for (int i = 0; i < 4; ++i)
        {
            SMeshAssetVertex sVertex;
            sVertex.m_vecPosition = avPoints[i];
            sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
            // The quad is 1 wide and 2 high, so halving y spreads the texture coordinates over the
            // unit square: (0,0), (1,0), (1,1), (0,1). The expected coordinates of the tests below
            // start from these four.
            sVertex.m_vecTexCoords = OrlVec2(avPoints[i].x, 0.5f * avPoints[i].y);
            // Red is 0, 0.25, 0.5 and 0.75 for the four vertices, so colours written in the wrong
            // order show up in the comparison.
            sVertex.m_vecColor = OrlVec3(0.25f * static_cast<float>(i), 0.5f, 1.0f);
            sLod.m_vVertices.push_back(sVertex);
        }
        // Both triangles share the edge from vertex 0 to vertex 2. The tests expect them as 0,2,1
        // and 0,3,2 in the archive.
        sLod.m_vTriangles = {0, 1, 2, 0, 2, 3};
        SMeshInfo::SLod& sOther = cAssets.FindMesh(8)->m_vLods[0];
        // Three default vertices are enough: the tests use this mesh to have a second identifier
        // and name, not for its shape.
        sOther.m_vVertices.resize(3);
        sOther.m_vTriangles = {0, 1, 2};
    }

    // A fresh geometry of the options with the three materials and the batch "B".
    void Start(const SExportOptions& sOptions)
    {
        // Replaces the geometry of an earlier Start, and with it every chunk that Reference
        // returned, so such references must not be used afterwards. The document, its assets and
        // the exporter stay, which lets a test run several exports in a row.
        m_pGeometry = std::make_unique<CTreeGeometry>(&m_cDocument.GetModel(), sOptions);
        const char* apszNames[3] = {"Bark", "Green", "Leaves"};
        for (int n = 1; n <= 3; ++n)
        {
            // The index operator creates the entry; the key and the stored identifier are kept
            // equal.
            m_pGeometry->m_mapMaterials[n].m_nId = n;
            m_pGeometry->m_mapMaterials[n].m_strName = apszNames[n - 1];
        }
        m_pGeometry->m_sRootBatch.m_strName = "B";
        // Placements come out relative to this pivot: the default leaf position (2, 3, 4) is read
        // back as (1, 3, 4) when the export scale is 1.
        m_pGeometry->m_sRootBatch.m_vecPivot = OrlVec3(1.0f, 0.0f, 0.0f);
        // The batch points at chunk records: they must not move.
        m_pGeometry->m_vecChunks.reserve(64);
    }

    // A chunk of the kind, material, mesh and level, placed in the batch's leaf references when asked.
    STreeGeometryChunk& Reference(int nMaterial, int nMesh, int nLod, bool bPlaced = true,
                                  int eKind = GEOMETRY_LEAVES)
    {
        // The chunk is filled locally, then copied into the geometry. What goes into the batch and
        // back to the caller is the stored record, so a test can still change position, rotation
        // or scale after the call and the export sees it.
        STreeGeometryChunk sChunk;
        sChunk.m_eGeometryType = eKind;
        sChunk.m_nMaterial = nMaterial;
        sChunk.m_nMeshId = nMesh;
        sChunk.m_nMeshLod = nLod;
        // The sub-index is the chunk's position in the chunk vector, taken before the chunk is
        // added: 0 for the first one.
        sChunk.m_nSubIndex = static_cast<int>(m_pGeometry->m_vecChunks.size());
        sChunk.m_vecLeafPosition = OrlVec3(2.0f, 3.0f, 4.0f);
        // The first three values are the turn axis, here Z, and the fourth is the angle in
        // degrees; 0 means no turn.
        sChunk.m_vecLeafRotation = OrlVec4(0.0f, 0.0f, 1.0f, 0.0f);
        m_pGeometry->m_vecChunks.push_back(sChunk);
        // This reference, and the pointer put into the batch below, hold as long as the chunk
        // vector does not reallocate. Start reserves 64 records; a test that adds more has to
        // reserve before its first call.
        STreeGeometryChunk& sStored = m_pGeometry->m_vecChunks.back();
        // The list is chosen by material and grows in call order, which is the order the tests
        // expect of the placements. With bPlaced false the chunk exists in the geometry, but no
        // placement points to it.
        if (bPlaced)
            m_pGeometry->m_sRootBatch.m_mapLeafReferences[static_cast<std::uint32_t>(nMaterial)].push_back(
                &sStored);
        return sStored;
    }

    // Calls the exporter directly on the geometry, so the batch and material names set by Start
    // are the ones found in the archive. It may be called again on the same geometry.
    bool Export(const std::string& strName = "leaves.abc")
    {
        // The materials' names are their export names already.
        m_pGeometry->m_mapMaterialsByName.clear();
        // Every identifier is marked as already sanitized, including those a test might add to the
        // map after Start.
        for (const auto& [nId, sMaterial] : m_pGeometry->m_mapMaterials)
            m_pGeometry->m_setSanitizedMaterials.insert(nId);
        // Messages of an earlier export are dropped, so that Messages() speaks of this one alone;
        // tests that count or search warnings depend on it.
        dvtest::SysApp().Clear();
        return m_cExporter.Export(m_pGeometry.get(), m_cTemp.File(strName));
    }

    // A failed read is recorded but does not stop the test, so callers assert the objects they
    // look up before they use them. The default name matches the one of Export.
    dvreaders::CAlembicArchive Read(const std::string& strName = "leaves.abc")
    {
        dvreaders::CAlembicArchive cArchive;
        std::string strError;
        EXPECT_TRUE(cArchive.ReadFile(m_cTemp.File(strName), strError)) << strError;
        return cArchive;
    }

    // All options not set here keep the defaults of SExportOptions; a test that needs more changes
    // the returned copy before it calls Start.
    static SExportOptions LeafOptions(int nMode = SExportOptions::ALEMBIC_LEAF_REF_TRANSFORMS)
    {
        SExportOptions sOptions;
        sOptions.IncludeLeafReferences = true;
        sOptions.CacheAlembicLeafRefs = nMode;
        return sOptions;
    }

    // Joins the messages without separators. The tests search the result for fragments and also
    // print it when an export fails.
    std::string Messages() const
    {
        std::string strAll;
        for (const std::string& str : dvtest::SysApp().Messages())
            strAll += str;
        return strAll;
    }

    dvtest::TempDir m_cTemp;
    // Declared before the geometry, which is built with a pointer to this document's model:
    // members are destroyed in reverse order, so the geometry goes first.
    CTreeDocument m_cDocument;
    std::unique_ptr<CTreeGeometry> m_pGeometry;
    // One exporter serves all exports of a test, so anything it carried over from one export to
    // the next would show in the second archive.
    CTreeGeometryAlembicExporter m_cExporter;
};

TEST(LeafReferenceMeshNames, BlanksBecomeOneUnderscore)
{
    // A run of blanks gives one underscore, and a blank next to an existing underscore adds none:
    // "Oak_ Leaf" and "Oak   Leaf" both end as "Oak_Leaf". A leading blank is converted, not
    // trimmed, and a tab counts as a blank.
    const std::pair<const char*, const char*> aCases[] = {
        {"Oak Leaf", "Oak_Leaf"}, {"Oak   Leaf", "Oak_Leaf"}, {"Oak_ Leaf", "Oak_Leaf"},
        {" Leaf", "_Leaf"},       {"Oak\tLeaf", "Oak_Leaf"},  {"Leaf", "Leaf"},
    };
    for (const auto& [pszName, pszClean] : aCases)
        EXPECT_EQ(CleanLeafMeshName(pszName), pszClean) << pszName;
}

// The first chunk of each key in chunk order: a run of one key, a key met again after another, chunks
// of other kinds and chunks without a mesh asset.
TEST(LeafReferenceFirstChunks, FirstChunkOfEachKeyInKeyOrder)
{
    struct SChunkCase
    {
        int m_nMaterial;
        int m_nMesh;
        int m_nLod;
        EGeometryType m_eType;
    };
    // By index, chunks 0, 1 and 3 share the key (2, 7, 0), chunks 2 and 8 the key (1, 7, 0), and
    // chunk 4 has (1, 7, 1). Chunk 5 has mesh 0, chunks 6 and 7 are no leaves, so these three give
    // no key. Chunk 2 is a camera-facing leaf and chunk 8 a plain one: the kind is not part of the
    // key.
    const SChunkCase aChunks[] = {
        {2, 7, 0, GEOMETRY_LEAVES},   {2, 7, 0, GEOMETRY_LEAVES}, {1, 7, 0, GEOMETRY_CAMERA_FACING_LEAVES},
        {2, 7, 0, GEOMETRY_LEAVES},   {1, 7, 1, GEOMETRY_LEAVES}, {1, 0, 0, GEOMETRY_LEAVES},
        {1, 9, 0, GEOMETRY_BRANCHES}, {1, 9, 0, GEOMETRY_MESHES}, {1, 7, 0, GEOMETRY_LEAVES},
    };
    std::vector<STreeGeometryChunk> vChunks;
    for (const SChunkCase& sCase : aChunks)
    {
        STreeGeometryChunk& sChunk = vChunks.emplace_back();
        sChunk.m_nMaterial = sCase.m_nMaterial;
        sChunk.m_nMeshId = sCase.m_nMesh;
        sChunk.m_nMeshLod = sCase.m_nLod;
        sChunk.m_eGeometryType = sCase.m_eType;
    }
    std::vector<std::pair<SLeafRefKey, std::ptrdiff_t>> vFound;
    // The function hands out pointers into vChunks; the distance from its first element turns them
    // back into indices. The vector must not be resized between the call and this subtraction.
    for (const auto& [sKey, pChunk] : FirstLeafReferenceChunks(vChunks))
        vFound.emplace_back(sKey, pChunk - vChunks.data());
    // Sorted by material, then mesh, then level, not by where the chunk was met: material 1 comes
    // first although material 2 owns chunk 0. For (1, 7, 0) chunk 2 wins over the later chunk 8.
    const std::vector<std::pair<SLeafRefKey, std::ptrdiff_t>> vExpected = {
        {SLeafRefKey{1, 7, 0}, 2}, {SLeafRefKey{1, 7, 1}, 4}, {SLeafRefKey{2, 7, 0}, 0}};
    ASSERT_EQ(vFound.size(), vExpected.size());
    for (std::size_t i = 0; i < vExpected.size(); ++i)
    {
        EXPECT_TRUE(vFound[i].first == vExpected[i].first) << i;
        EXPECT_EQ(vFound[i].second, vExpected[i].second) << i;
    }
    std::vector<STreeGeometryChunk> vNone;
    EXPECT_TRUE(FirstLeafReferenceChunks(vNone).empty());
}

// The unwrap group of a leaf chunk: the atlas of a game export unless it takes nothing in, the unwrapped
// layout otherwise; its member list dropped and an axis without a usable extent measured from its start.
TEST(LeafReferenceUnwrapGroup, OptionsAndBoundsDecideThePlacement)
{
    const float fNan = std::nanf("");
    struct SCase
    {
        const char* m_pszName;
        bool m_bGame;
        bool m_bUnwrap;
        int m_nAtlasInclude;
        bool m_bStored;
        OrlVec2 m_vecMin;
        OrlVec2 m_vecMax;
        bool m_bFound;
        OrlVec2 m_vecMinOut;
        OrlVec2 m_vecMaxOut;
    };
    // The fields follow the order of SCase: inputs up to the stored bounds, then whether a group
    // is found and its bounds. An axis whose extent is zero, negative or not a number gets an end
    // one past its start: 0.25 to 0.25 becomes 0.25 to 1.25, and 3 to 1 becomes 3 to 4. A start
    // that is not a number becomes 0. In game mode the atlas setting decides alone; the unwrap
    // flag does not bring a group back.
    const SCase aCases[] = {
        {"unwrapped",
         false,
         true,
         SExportOptions::ATLAS_INCLUDE_NOTHING,
         true,
         {0.5f, 1.0f},
         {2.0f, 3.0f},
         true,
         {0.5f, 1.0f},
         {2.0f, 3.0f}},
        {"not unwrapped",
         false,
         false,
         SExportOptions::ATLAS_INCLUDE_EVERYTHING,
         true,
         {0, 0},
         {1, 1},
         false,
         {0, 0},
         {0, 0}},
        {"no group",
         false,
         true,
         SExportOptions::ATLAS_INCLUDE_EVERYTHING,
         false,
         {0, 0},
         {1, 1},
         false,
         {0, 0},
         {0, 0}},
        {"game atlas",
         true,
         false,
         SExportOptions::ATLAS_INCLUDE_NON_WRAPPING,
         true,
         {0, 0},
         {1, 4},
         true,
         {0, 0},
         {1, 4}},
        {"game takes nothing in",
         true,
         true,
         SExportOptions::ATLAS_INCLUDE_NOTHING,
         true,
         {0, 0},
         {1, 1},
         false,
         {0, 0},
         {0, 0}},
        {"flat in u",
         false,
         true,
         SExportOptions::ATLAS_INCLUDE_NOTHING,
         true,
         {0.25f, 0.0f},
         {0.25f, 2.0f},
         true,
         {0.25f, 0.0f},
         {1.25f, 2.0f}},
        {"reversed in v",
         false,
         true,
         SExportOptions::ATLAS_INCLUDE_NOTHING,
         true,
         {0.0f, 3.0f},
         {1.0f, 1.0f},
         true,
         {0.0f, 3.0f},
         {1.0f, 4.0f}},
        {"not a number",
         true,
         false,
         SExportOptions::ATLAS_INCLUDE_EVERYTHING,
         true,
         {fNan, 0.0f},
         {1.0f, fNan},
         true,
         {0.0f, 0.0f},
         {1.0f, 1.0f}},
    };
    for (const SCase& sCase : aCases)
    {
        SExportOptions sOptions;
        sOptions.GameMode = sCase.m_bGame;
        sOptions.TextureUnwrapUVs = sCase.m_bUnwrap;
        sOptions.AtlasInclude = sCase.m_nAtlasInclude;
        CTreeGeometry cGeometry(nullptr, sOptions);
        STreeGeometryChunk& sChunk = cGeometry.m_vecChunks.emplace_back();
        sChunk.m_nMaterial = 1;
        sChunk.m_nMeshId = 7;
        sChunk.m_eGeometryType = GEOMETRY_LEAVES;
        // Without this entry the lookup has options that ask for a group but finds none stored,
        // which must give false.
        if (sCase.m_bStored)
        {
            // The key is built with the same game flag as the options, since the group is stored
            // under a key that depends on it. With a different flag the lookup could miss the
            // group and the case would test something else.
            SChunkGroup& sStored =
                cGeometry.m_mapChunkGroups[cGeometry.GetUnwrapKey(&sChunk, false, sCase.m_bGame, 0)];
            sStored.m_vecMin = sCase.m_vecMin;
            sStored.m_vecMax = sCase.m_vecMax;
            sStored.m_nTile = 1003;
            sStored.m_vecChunks.push_back(&sChunk);
        }
        SChunkGroup sGroup;
        // Known values for the cases that find nothing: they expect bounds of 0 to 0 after the
        // call.
        sGroup.m_vecMin = OrlVec2(0.0f, 0.0f);
        sGroup.m_vecMax = OrlVec2(0.0f, 0.0f);
        ASSERT_EQ(FindLeafUnwrapGroup(cGeometry, sChunk, sGroup), sCase.m_bFound) << sCase.m_pszName;
        // Exact comparison is enough, as the expected numbers have exact float values. A bound
        // left as not-a-number equals nothing, itself included, and so fails here.
        EXPECT_EQ(sGroup.m_vecMin.x, sCase.m_vecMinOut.x) << sCase.m_pszName;
        EXPECT_EQ(sGroup.m_vecMin.y, sCase.m_vecMinOut.y) << sCase.m_pszName;
        EXPECT_EQ(sGroup.m_vecMax.x, sCase.m_vecMaxOut.x) << sCase.m_pszName;
        EXPECT_EQ(sGroup.m_vecMax.y, sCase.m_vecMaxOut.y) << sCase.m_pszName;
        if (sCase.m_bFound)
        {
            // The tile is carried over as stored, while the chunk pointer added above must be gone
            // from the returned group.
            EXPECT_EQ(sGroup.m_nTile, 1003) << sCase.m_pszName;
            EXPECT_TRUE(sGroup.m_vecChunks.empty()) << sCase.m_pszName;
        }
    }
}

// Two generators of one mesh, level and material share a reference mesh; a second material gives a
// second; mesh identifier 0 and chunks of other kinds give none.
TEST_F(AlembicLeafRefTest, OneReferenceMeshPerMaterialMeshAndLevel)
{
    // Needed for the colour values checked below; with the setting off the exporter writes no
    // colour parameter.
    m_cDocument.GetModel().SetComputeVertexColors(true);
    Start(LeafOptions());
    // The first two calls have the same key and must end in one mesh. Material 2 gives the second
    // mesh. The last three calls add nothing to the list: one has no mesh asset, the other two are
    // branch and mesh chunks.
    Reference(1, 7, 0);
    Reference(1, 7, 0);
    Reference(2, 7, 0);
    Reference(2, 0, 0);
    Reference(1, 8, 0, false, GEOMETRY_BRANCHES);
    Reference(3, 8, 0, false, GEOMETRY_MESHES);
    ASSERT_TRUE(Export()) << Messages();
    const dvreaders::CAlembicArchive cArchive = Read();
    const dvreaders::SAlembicObject* pMeshes = cArchive.Find("/LeafMeshes");
    ASSERT_NE(pMeshes, nullptr);
    EXPECT_EQ(pMeshes->m_strSchema, "AbcGeom_Xform_v3");
    // The group carries no transform values, so it leaves the meshes below it where their own
    // coordinates put them.
    EXPECT_EQ(pMeshes->Property(".xform/.vals"), nullptr);
    // The names are built from material, cleaned mesh name and level, and they come in the order
    // of the material numbers.
    EXPECT_EQ(ChildNames(pMeshes), (std::vector<std::string>{"Bark_Oak_Leaf_lod0", "Green_Oak_Leaf_lod0"}));

    const dvreaders::SAlembicObject* pBark = cArchive.Find("/LeafMeshes/Bark_Oak_Leaf_lod0");
    ASSERT_NE(pBark, nullptr);
    EXPECT_EQ(pBark->m_strSchema, "AbcGeom_PolyMesh_v1");
    // The asset's own coordinates, corners in the reverse winding.
    EXPECT_EQ(Values<float>(pBark->Property(".geom/P")),
              (std::vector<float>{0, 0, 0, 1, 0, 0, 1, 2, 0, 0, 2, 0}));
    // The first corner of each triangle stays and the other two change places: 0,1,2 becomes 0,2,1
    // and 0,2,3 becomes 0,3,2.
    EXPECT_EQ(Values<std::int32_t>(pBark->Property(".geom/.faceIndices")),
              (std::vector<std::int32_t>{0, 2, 1, 0, 3, 2}));
    EXPECT_EQ(Values<std::int32_t>(pBark->Property(".geom/.faceCounts")), (std::vector<std::int32_t>{3, 3}));
    // Four pairs, one per vertex and not one per triangle corner, which would be six.
    EXPECT_EQ(Values<float>(pBark->Property(".geom/uv")), (std::vector<float>{0, 0, 1, 0, 1, 1, 0, 1}));
    EXPECT_EQ(pBark->Property(".geom/uv")->m_sMetadata.Value("geoScope"), "var");
    EXPECT_EQ(pBark->Property(".geom/N")->m_sMetadata.Value("geoScope"), "var");
    EXPECT_EQ(Values<float>(pBark->Property(".geom/.arbGeomParams/color/.vals")),
              (std::vector<float>{0, 0.5f, 1, 0.25f, 0.5f, 1, 0.5f, 0.5f, 1, 0.75f, 0.5f, 1}));
    // Static: the default time sampling.
    EXPECT_EQ(pBark->Property(".geom/P")->m_uiTimeSampling, 0u);

    // One face set per material: the reference's own holds every triangle, the others face 0.
    for (const char* pszMesh : {"Bark_Oak_Leaf_lod0", "Green_Oak_Leaf_lod0"})
    {
        const dvreaders::SAlembicObject* pMesh = pMeshes->Child(pszMesh);
        ASSERT_NE(pMesh, nullptr);
        EXPECT_EQ(ChildNames(pMesh), (std::vector<std::string>{"BarkSG", "GreenSG", "LeavesSG"}));
        // A search from position 0 backwards can match at the start alone, so this is a test for
        // the prefix "Bark".
        const bool bBark = std::string(pszMesh).rfind("Bark", 0) == 0;
        // Triangles 0 and 1 belong to the mesh's own material. A foreign material's set is not
        // left empty but holds face 0, so a list of just 0 does not mean that the face has that
        // material.
        EXPECT_EQ(Values<std::int32_t>(pMesh->Child("BarkSG")->Property(".faceset/.faces")),
                  bBark ? (std::vector<std::int32_t>{0, 1}) : (std::vector<std::int32_t>{0}));
        EXPECT_EQ(Values<std::int32_t>(pMesh->Child("GreenSG")->Property(".faceset/.faces")),
                  bBark ? (std::vector<std::int32_t>{0}) : (std::vector<std::int32_t>{0, 1}));
        EXPECT_EQ(Values<std::int32_t>(pMesh->Child("LeavesSG")->Property(".faceset/.faces")),
                  (std::vector<std::int32_t>{0}));
        EXPECT_EQ(Strings(pMesh->Child("LeavesSG")->Property(".material.assign")),
                  std::vector<std::string>{"/Materials/Leaves"});
    }
}

// Missing assets, levels and materials give no reference mesh and no placement, one warning each;
// triangles past the vertices are dropped; the archive stays whole.
TEST_F(AlembicLeafRefTest, ReferencesWithoutAMeshAreLeftOutWithAWarning)
{
    m_cDocument.GetModel().SetComputeVertexColors(false);
    // The middle triangle names vertex 99 where the mesh has four, so it is dropped whole. The
    // other two remain and are reversed: 0,1,2 to 0,2,1 and 3,2,0 to 3,0,2.
    m_cDocument.GetModel().GetAssets()->FindMesh(7)->m_vLods[0].m_vTriangles = {0, 1, 2, 0, 2, 99, 3, 2, 0};
    Start(LeafOptions(SExportOptions::ALEMBIC_LEAF_REF_PARTICLES));
    // One good reference first, then a missing asset twice, a missing level and an unknown
    // material. Two references to asset 9 are needed to show that the warning comes once per asset
    // and not once per reference.
    Reference(1, 7, 0);
    Reference(1, 9, 0);
    Reference(1, 9, 0);
    Reference(1, 7, 5);
    Reference(42, 7, 0);
    ASSERT_TRUE(Export()) << Messages();
    const std::string strMessages = Messages();
    EXPECT_NE(strMessages.find("mesh asset 9"), std::string::npos) << strMessages;
    // The first and the last occurrence are at the same place, so the text appears exactly once.
    EXPECT_EQ(strMessages.find("mesh asset 9"), strMessages.rfind("mesh asset 9")) << strMessages;
    EXPECT_NE(strMessages.find("no level of detail 5"), std::string::npos) << strMessages;
    EXPECT_NE(strMessages.find("material 42"), std::string::npos) << strMessages;
    EXPECT_NE(strMessages.find("1 triangles of \"Bark_Oak_Leaf_lod0\""), std::string::npos) << strMessages;
    // The material map is only read.
    EXPECT_EQ(m_pGeometry->m_mapMaterials.count(42), 0u);

    const dvreaders::CAlembicArchive cArchive = Read();
    EXPECT_EQ(ChildNames(cArchive.Find("/LeafMeshes")), std::vector<std::string>{"Bark_Oak_Leaf_lod0"});
    const dvreaders::SAlembicObject* pMesh = cArchive.Find("/LeafMeshes/Bark_Oak_Leaf_lod0");
    ASSERT_NE(pMesh, nullptr);
    EXPECT_EQ(Values<std::int32_t>(pMesh->Property(".geom/.faceIndices")),
              (std::vector<std::int32_t>{0, 2, 1, 3, 0, 2}));
    // A model that does not compute vertex colours writes none.
    EXPECT_EQ(pMesh->Property(".geom/.arbGeomParams/color"), nullptr);
    // Only the reference with a mesh is placed; the unknown material has no group at all.
    const dvreaders::SAlembicObject* pPoints = cArchive.Find("/B/B_Bark_Group");
    ASSERT_NE(pPoints, nullptr);
    // One id is left of the four references of material 1: the refused ones take up no number.
    EXPECT_EQ(Values<std::uint64_t>(pPoints->Property(".geom/.pointIds")), std::vector<std::uint64_t>{0});
    EXPECT_EQ(Values<std::uint32_t>(pPoints->Property(".geom/.arbGeomParams/mesh/.indices")),
              std::vector<std::uint32_t>{0});
    EXPECT_EQ(ChildNames(cArchive.Find("/B")), std::vector<std::string>{"B_Bark_Group"});
}

// Empty entries of a batch's reference list are skipped like references without a mesh, with or without
// such references beside them; the rest keep their order in both kinds of placement.
TEST_F(AlembicLeafRefTest, EmptyEntriesAreSkippedAndTheRestKeepTheirOrder)
{
    struct Case
    {
        const char* pWhat;
        bool bEmpty;
        bool bRefused;
    };
    const Case aCases[] = {
        {"every entry placed", false, false},
        {"empty entries", true, false},
        {"a reference without a mesh", false, true},
        {"both", true, true},
    };
    for (const int nMode :
         {SExportOptions::ALEMBIC_LEAF_REF_TRANSFORMS, SExportOptions::ALEMBIC_LEAF_REF_PARTICLES})
    {
        for (const Case& c : aCases)
        {
            SCOPED_TRACE(std::string(c.pWhat) + " in mode " + std::to_string(nMode));
            Start(LeafOptions(nMode));
            // This is the list that Reference appends to for material 2, so empty entries and real
            // ones can be mixed in a chosen order. The reference stays valid while the map gains
            // other entries, but not past the next Start.
            std::vector<STreeGeometryChunk*>& vList = m_pGeometry->m_sRootBatch.m_mapLeafReferences[2];
            std::vector<float> vWanted;
            for (int i = 0; i < 6; ++i)
            {
                // An empty entry goes in front of references 0, 2 and 4, so the list also begins
                // with one.
                if (c.bEmpty && i % 2 == 0)
                    vList.push_back(nullptr);
                const bool bRefused = c.bRefused && i == 3;
                // Asset 9 does not exist, so reference 3 is refused. The x position i + 1 less the
                // pivot's 1 gives i back: with a refused reference the expected row is 0, 1, 2, 4,
                // 5, otherwise 0 to 5.
                Reference(2, bRefused ? 9 : 7, 0).m_vecLeafPosition =
                    OrlVec3(static_cast<float>(i + 1), 0, 0);
                if (!bRefused)
                    vWanted.push_back(static_cast<float>(i));
            }
            ASSERT_TRUE(Export()) << Messages();
            const dvreaders::CAlembicArchive cArchive = Read();
            std::vector<float> vGot;
            if (nMode == SExportOptions::ALEMBIC_LEAF_REF_PARTICLES)
            {
                const std::vector<float> vPoints =
                    Values<float>(cArchive.Find("/B/B_Green_Group")->Property(".geom/P"));
                // The points are flat triples; the x of each one is the number that identifies the
                // reference.
                for (std::size_t u = 0; u < vPoints.size(); u += 3)
                    vGot.push_back(vPoints[u]);
            }
            else
            {
                for (const std::string& strName : ChildNames(cArchive.Find("/B/B_Green_Group")))
                {
                    const std::vector<double> vMatrix = Values<double>(
                        cArchive.Find("/B/B_Green_Group/" + strName)->Property(".xform/.vals"));
                    ASSERT_EQ(vMatrix.size(), 16u) << strName;
                    // Elements 12 to 14 of the sixteen hold the translation, so this is its x.
                    vGot.push_back(static_cast<float>(vMatrix[12]));
                }
            }
            EXPECT_EQ(vGot, vWanted);
        }
    }
}

// Texture coordinates through the chunk's unwrap group: a UDIM tile adds its column and row after the
// normalisation; an island without width measures from its start (its own points map to 0) instead of
// dividing by zero.
TEST_F(AlembicLeafRefTest, TextureCoordinatesFollowTheUnwrapGroup)
{
    struct SCase
    {
        const char* m_pszWhat;
        OrlVec2 m_vecMin;
        OrlVec2 m_vecMax;
        int m_nTile;
        std::vector<float> m_vUvs;
    };
    // A tile number is 1001 plus the column plus ten times the row, so 1012 is column 1, row 1,
    // and moves the unit square to 1 to 2 on both axes. Bounds 2 wide halve u. With u from 0.5 to
    // 0.5 the extent counts as 1, so u = 0 gives -0.5 and u = 1 gives 0.5.
    const SCase aCases[] = {
        {"tile 1012", {0, 0}, {1, 1}, 1012, {1, 1, 2, 1, 2, 2, 1, 2}},
        {"tile 1001 on half the width", {0, 0}, {2, 1}, 1001, {0, 0, 0.5f, 0, 0.5f, 1, 0, 1}},
        {"an island without width measures from its start",
         {0.5f, 0},
         {0.5f, 1},
         1001,
         {-0.5f, 0, 0.5f, 0, 0.5f, 1, -0.5f, 1}},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pszWhat);
        SExportOptions sOptions = LeafOptions();
        sOptions.TextureUnwrapUVs = true;
        Start(sOptions);
        STreeGeometryChunk& sChunk = Reference(1, 7, 0);
        // The group has to sit under the key the exporter looks up for this chunk. The game flag
        // is false here because these options leave game mode alone. The entry must exist before
        // Export.
        SChunkGroup& sGroup =
            m_pGeometry->m_mapChunkGroups[m_pGeometry->GetUnwrapKey(&sChunk, false, false, 0)];
        sGroup.m_vecMin = sCase.m_vecMin;
        sGroup.m_vecMax = sCase.m_vecMax;
        sGroup.m_nTile = sCase.m_nTile;
        ASSERT_TRUE(Export()) << Messages();
        const dvreaders::CAlembicArchive cArchive = Read();
        const dvreaders::SAlembicObject* pMesh = cArchive.Find("/LeafMeshes/Bark_Oak_Leaf_lod0");
        ASSERT_NE(pMesh, nullptr);
        const std::vector<float> vUvs = Values<float>(pMesh->Property(".geom/uv"));
        for (const float f : vUvs)
            EXPECT_TRUE(std::isfinite(f));
        ExpectNear(vUvs, sCase.m_vUvs, sCase.m_pszWhat);
    }
}

// "Transforms": a group per material with one transform per reference, in list order, whose matrix is
// the turn and scale of the chunk followed by the export transform, placed relative to the batch pivot.
TEST_F(AlembicLeafRefTest, TransformsHoldTheInstanceMatrices)
{
    SExportOptions sOptions = LeafOptions();
    sOptions.TransformScale = 2.0f;
    Start(sOptions);
    Reference(3, 7, 0).m_fLeafScale = 1.0f;
    // The instances differ in one respect each, so that an error points to its cause: the first
    // has the plain export scale, the second adds a turn and a scale of its own, the third sits on
    // the pivot.
    STreeGeometryChunk& sHalf = Reference(3, 7, 0);
    sHalf.m_fLeafScale = 0.5f;
    sHalf.m_vecLeafRotation = OrlVec4(0.0f, 0.0f, 1.0f, 90.0f);
    STreeGeometryChunk& sMoved = Reference(3, 7, 0);
    sMoved.m_vecLeafPosition = OrlVec3(1.0f, 0.0f, 0.0f);
    ASSERT_TRUE(Export()) << Messages();
    const dvreaders::CAlembicArchive cArchive = Read();
    const dvreaders::SAlembicObject* pGroup = cArchive.Find("/B/B_Leaves_Group");
    ASSERT_NE(pGroup, nullptr);
    EXPECT_EQ(pGroup->m_strSchema, "AbcGeom_Xform_v3");
    EXPECT_EQ(pGroup->Property(".xform/.vals"), nullptr);
    EXPECT_EQ(ChildNames(pGroup), (std::vector<std::string>{"B_Leaves_Instance_0", "B_Leaves_Instance_1",
                                                            "B_Leaves_Instance_2"}));
    // Rows are the images of X, Y and Z, followed by the translation. For the first instance (2,
    // 3, 4) less the pivot is (1, 3, 4), and the export scale 2 makes it (2, 6, 8). For the second
    // the scales multiply to 0.5 times 2 = 1. The third lies on the pivot and has no translation.
    const std::vector<double> avMatrices[3] = {
        {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 2, 6, 8, 1},
        // Turned 90 degrees about Z: X goes to Y; the chunk's half scale leaves the translation alone.
        {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 2, 6, 8, 1},
        {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1},
    };
    for (int i = 0; i < 3; ++i)
    {
        const dvreaders::SAlembicObject* pInstance = pGroup->Child("B_Leaves_Instance_" + std::to_string(i));
        ASSERT_NE(pInstance, nullptr);
        // One operation stands for the whole placement, with the sixteen values below as its
        // matrix.
        EXPECT_EQ(Values<std::uint8_t>(pInstance->Property(".xform/.ops")), std::vector<std::uint8_t>{0x30});
        const std::vector<double> vMatrix = Values<double>(pInstance->Property(".xform/.vals"));
        ASSERT_EQ(vMatrix.size(), 16u);
        for (std::size_t k = 0; k < 16; ++k)
            EXPECT_NEAR(vMatrix[k], avMatrices[i][k], 1e-6) << i << " at " << k;
    }
}

// "Particles": one point cloud per material, ids in list order, positions, a 3 x 3 transform and the
// reference mesh's name per point; without reference names no "mesh" parameter.
TEST_F(AlembicLeafRefTest, ParticlesCarryTransformsAndMeshNames)
{
    Start(LeafOptions(SExportOptions::ALEMBIC_LEAF_REF_PARTICLES));
    // Calls for materials 2 and 1 are interleaved: each cloud must pick its own references and
    // number them from 0, so Green gets three ids although the chunks are numbers 0, 2 and 3.
    Reference(2, 7, 0);
    Reference(1, 7, 0).m_vecLeafRotation = OrlVec4(0.0f, 0.0f, 1.0f, 90.0f);
    Reference(2, 7, 0).m_fLeafScale = 3.0f;
    // No mesh asset: no reference mesh; its placement takes the first name.
    Reference(2, 0, 0);
    ASSERT_TRUE(Export()) << Messages();
    const dvreaders::CAlembicArchive cArchive = Read();
    EXPECT_EQ(ChildNames(cArchive.Find("/B")), (std::vector<std::string>{"B_Bark_Group", "B_Green_Group"}));
    const dvreaders::SAlembicObject* pGreen = cArchive.Find("/B/B_Green_Group");
    ASSERT_NE(pGreen, nullptr);
    EXPECT_EQ(pGreen->m_strSchema, "AbcGeom_Points_v1");
    EXPECT_EQ(Values<std::uint64_t>(pGreen->Property(".geom/.pointIds")),
              (std::vector<std::uint64_t>{0, 1, 2}));
    EXPECT_EQ(Values<float>(pGreen->Property(".geom/P")), (std::vector<float>{1, 3, 4, 1, 3, 4, 1, 3, 4}));
    const dvreaders::SAlembicProperty* pTransform = pGreen->Property(".geom/.arbGeomParams/transform");
    ASSERT_NE(pTransform, nullptr);
    EXPECT_EQ(pTransform->m_sMetadata.Value("geoScope"), "var");
    EXPECT_EQ(pTransform->m_uiExtent, 9u);
    std::vector<float> vTransforms;
    // The Green references in list order: default scale, scale 3, and the one without a mesh
    // asset, again at the default scale. Each scale fills the diagonal of its 3 x 3 matrix.
    for (const float fScale : {1.0f, 3.0f, 1.0f})
        vTransforms.insert(vTransforms.end(), {fScale, 0, 0, 0, fScale, 0, 0, 0, fScale});
    EXPECT_EQ(Values<float>(pTransform), vTransforms);
    // The name table lists all reference meshes of the export, so Green's cloud also holds the
    // Bark name that belongs to another cloud. That is why its own mesh has index 1 here.
    EXPECT_EQ(Strings(pGreen->Property(".geom/.arbGeomParams/mesh/.vals")),
              (std::vector<std::string>{"Bark_Oak_Leaf_lod0", "Green_Oak_Leaf_lod0"}));
    EXPECT_EQ(Values<std::uint32_t>(pGreen->Property(".geom/.arbGeomParams/mesh/.indices")),
              (std::vector<std::uint32_t>{1, 1, 0}));
    // The rows of a 90 degree turn about Z: X goes to (0, 1, 0) and Y to (-1, 0, 0).
    ExpectNear(Values<float>(cArchive.Find("/B/B_Bark_Group")->Property(".geom/.arbGeomParams/transform")),
               {0, 1, 0, -1, 0, 0, 0, 0, 1}, "turned");

    // No reference meshes at all: no "mesh" parameter.
    Start(LeafOptions(SExportOptions::ALEMBIC_LEAF_REF_PARTICLES));
    // Mesh identifier 0 is still placed, unlike a reference to an asset that does not exist, which
    // is left out. The cloud therefore exists and has transforms, but there is no name it could
    // refer to.
    Reference(2, 0, 0);
    ASSERT_TRUE(Export()) << Messages();
    const dvreaders::CAlembicArchive cBare = Read();
    ASSERT_NE(cBare.Find("/B/B_Green_Group"), nullptr);
    EXPECT_EQ(cBare.Find("/B/B_Green_Group")->Property(".geom/.arbGeomParams/mesh"), nullptr);
    EXPECT_NE(cBare.Find("/B/B_Green_Group")->Property(".geom/.arbGeomParams/transform"), nullptr);
    EXPECT_TRUE(ChildNames(cBare.Find("/LeafMeshes")).empty());
}

// With extra attributes every placement names its owner's hierarchy entry: once per instance transform
// (constant), per point in a point cloud (varying).
TEST_F(AlembicLeafRefTest, PlacementsNameTheirHierarchyEntries)
{
    for (const int nMode :
         {SExportOptions::ALEMBIC_LEAF_REF_TRANSFORMS, SExportOptions::ALEMBIC_LEAF_REF_PARTICLES})
    {
        SCOPED_TRACE(nMode);
        SExportOptions sOptions = LeafOptions(nMode);
        sOptions.CacheExtraAttributes = true;
        Start(sOptions);
        Reference(3, 7, 0);
        Reference(3, 7, 0);
        ASSERT_TRUE(Export()) << Messages();
        const dvreaders::CAlembicArchive cArchive = Read();
        const bool bParticles = nMode == SExportOptions::ALEMBIC_LEAF_REF_PARTICLES;
        // The objects that carry the attributes: the cloud itself for all its points, or each
        // instance transform for itself.
        const std::vector<std::string> vHolders =
            bParticles ? std::vector<std::string>{"/B/B_Leaves_Group"}
                       : std::vector<std::string>{"/B/B_Leaves_Group/B_Leaves_Instance_0",
                                                  "/B/B_Leaves_Group/B_Leaves_Instance_1"};
        for (const std::string& strHolder : vHolders)
        {
            const dvreaders::SAlembicObject* pHolder = cArchive.Find(strHolder);
            ASSERT_NE(pHolder, nullptr) << strHolder;
            const std::string strParams = bParticles ? ".geom/.arbGeomParams/" : ".xform/.arbGeomParams/";
            const dvreaders::SAlembicProperty* pPath = pHolder->Property(strParams + "hierarchy");
            const dvreaders::SAlembicProperty* pLevel = pHolder->Property(strParams + "hierarchy_level");
            ASSERT_NE(pPath, nullptr) << strHolder;
            ASSERT_NE(pLevel, nullptr) << strHolder;
            EXPECT_EQ(pPath->m_sMetadata.Value("geoScope"), bParticles ? "var" : "con");
            // Two references were made: a cloud holds both entries in one array, while each
            // instance holds a single one.
            const std::size_t uiPerHolder = bParticles ? 2u : 1u;
            EXPECT_EQ(Values<std::uint32_t>(pHolder->Property(strParams + "hierarchy/.indices")).size(),
                      uiPerHolder);
            EXPECT_EQ(Values<std::uint16_t>(pLevel).size(), uiPerHolder);
            EXPECT_FALSE(Strings(pHolder->Property(strParams + "hierarchy/.vals")).empty());
        }
    }
}

// A second export of the exporter names only its own reference meshes.
TEST_F(AlembicLeafRefTest, ASecondExportStartsWithItsOwnNames)
{
    Start(LeafOptions(SExportOptions::ALEMBIC_LEAF_REF_PARTICLES));
    Reference(1, 7, 0);
    Reference(2, 7, 0);
    // This export names both meshes, Bark first. If the exporter kept them, the second archive
    // would have two names and its Green points would carry index 1 instead of 0.
    ASSERT_TRUE(Export("first.abc")) << Messages();
    Start(LeafOptions(SExportOptions::ALEMBIC_LEAF_REF_PARTICLES));
    Reference(2, 7, 0);
    ASSERT_TRUE(Export("second.abc")) << Messages();
    const dvreaders::CAlembicArchive cArchive = Read("second.abc");
    const dvreaders::SAlembicObject* pGreen = cArchive.Find("/B/B_Green_Group");
    ASSERT_NE(pGreen, nullptr);
    EXPECT_EQ(Strings(pGreen->Property(".geom/.arbGeomParams/mesh/.vals")),
              std::vector<std::string>{"Green_Oak_Leaf_lod0"});
    EXPECT_EQ(Values<std::uint32_t>(pGreen->Property(".geom/.arbGeomParams/mesh/.indices")),
              std::vector<std::uint32_t>{0});
}

// One linear curve through the spine points relative to the pivot, widths of the radius times the
// export scale; the archive is the same on one and sixteen threads.
// Enough references that the team places them and fills their arrays (a material's list longer than the
// loops run alone, points in several pieces), and a few that it does not: the archive is the same on one
// and on sixteen threads, in both modes, and every placement reads back in its list's order.
TEST_F(AlembicLeafRefTest, ManyReferencesGiveTheSameArchiveOnAnyThreadCount)
{
    constexpr int c_nMany = 40000;
    for (const int nMode :
         {SExportOptions::ALEMBIC_LEAF_REF_TRANSFORMS, SExportOptions::ALEMBIC_LEAF_REF_PARTICLES})
    {
        std::string astrBytes[2];
        for (int k = 0; k < 2; ++k)
        {
            Start(LeafOptions(nMode));
            // Start makes room for 64 chunks only. Without this, adding more would move the
            // records and leave the batch's list pointing at freed memory, so it has to come
            // before the first Reference.
            m_pGeometry->m_vecChunks.reserve(c_nMany + 8);
            for (int i = 0; i < c_nMany; ++i)
            {
                // Most in "Green", a few in "Bark"; two meshes.
                STreeGeometryChunk& sChunk = Reference(i % 997 == 0 ? 1 : 2, i % 3 == 0 ? 8 : 7, 0);
                sChunk.m_vecLeafPosition = OrlVec3(static_cast<float>(i), 1.0f, 2.0f);
                sChunk.m_vecLeafRotation = OrlVec4(0.0f, 0.0f, 1.0f, static_cast<float>(i % 360));
                sChunk.m_fLeafScale = 1.0f + 0.001f * static_cast<float>(i % 100);
            }
            // The old thread count is put back right after the export and before the assertion,
            // because a failed assertion returns from the test and would leave the changed count
            // to later tests.
            const int nThreads = omp_get_max_threads();
            omp_set_num_threads(k == 0 ? 1 : 16);
            const bool bExported = Export();
            omp_set_num_threads(nThreads);
            ASSERT_TRUE(bExported) << Messages();
            // Read at once: the second run writes to the same file name.
            astrBytes[k] = dvtest::ReadFile(m_cTemp.File("leaves.abc"));
        }
        // The strings are compared inside EXPECT_TRUE so that a difference does not print two
        // whole archives.
        EXPECT_TRUE(astrBytes[0] == astrBytes[1]) << nMode;
        const dvreaders::CAlembicArchive cArchive = Read();
        if (nMode == SExportOptions::ALEMBIC_LEAF_REF_PARTICLES)
        {
            const dvreaders::SAlembicObject* pGreen = cArchive.Find("/B/B_Green_Group");
            ASSERT_NE(pGreen, nullptr);
            const std::vector<float> vPoints = Values<float>(pGreen->Property(".geom/P"));
            const std::vector<std::uint32_t> vMeshes =
                Values<std::uint32_t>(pGreen->Property(".geom/.arbGeomParams/mesh/.indices"));
            ASSERT_EQ(vMeshes.size() * 3, vPoints.size());
            // Makes sure that the cloud really is longer than two pieces; with fewer points the
            // test would no longer cover the joints between them.
            ASSERT_GT(vMeshes.size(), 2u * dvabcexport::c_nBoxPoints);
            // The Green references in their order (every number but the multiples of 997), each
            // relative to the pivot and naming its own mesh: number 1 names mesh 7, number 3 mesh 8.
            const std::uint32_t uiMesh7 = vMeshes[0];
            const std::uint32_t uiMesh8 = vMeshes[2];
            EXPECT_NE(uiMesh7, uiMesh8);
            std::size_t n = 0;
            for (int i = 0; i < c_nMany; ++i)
            {
                if (i % 997 == 0)
                    continue;
                // Both sides are exact, as whole numbers of this size fit a float without
                // rounding. The counter n runs over the Green points alone, while i also counts
                // the Bark references that are skipped above.
                ASSERT_EQ(vPoints[3 * n], static_cast<float>(i) - 1.0f) << i;
                ASSERT_EQ(vMeshes[n], i % 3 == 0 ? uiMesh8 : uiMesh7) << i;
                ++n;
            }
        }
        else
        {
            // The multiples of 997 below 40000 are 0 to 39880, 41 in all, and go to Bark. That
            // leaves 39959 Green instances, numbered 0 to 39958.
            const dvreaders::SAlembicObject* pLast = cArchive.Find("/B/B_Green_Group/B_Green_Instance_39958");
            ASSERT_NE(pLast, nullptr);
            EXPECT_EQ(cArchive.Find("/B/B_Green_Group/B_Green_Instance_39959"), nullptr);
        }
    }
}

// A point cloud whose arrays span many of the output's blocks (the transforms alone ten of them) is
// written the same on one and on sixteen threads; a write that fails in the middle of it or at its last
// byte fails the export and keeps the older file.
TEST_F(AlembicLeafRefTest, ALargePointCloudIsTheSameOnAnyThreadCountAndAFailedWriteKeepsTheOlder)
{
    // With nine floats of four bytes per point the transforms take 10.8 million bytes and the
    // positions another 3.6 million, which together exceed the 12 MiB asked for below.
    constexpr int c_nMany = 300000;
    Start(LeafOptions(SExportOptions::ALEMBIC_LEAF_REF_PARTICLES));
    m_pGeometry->m_vecChunks.reserve(c_nMany + 8);
    for (int i = 0; i < c_nMany; ++i)
    {
        STreeGeometryChunk& sChunk = Reference(2, 7, 0);
        sChunk.m_vecLeafPosition = OrlVec3(static_cast<float>(i), 0.5f * static_cast<float>(i % 101), 2.0f);
        sChunk.m_vecLeafRotation = OrlVec4(0.0f, 0.0f, 1.0f, static_cast<float>(i % 360));
    }
    const int nThreads = omp_get_max_threads();
    std::string astrBytes[2];
    for (int k = 0; k < 2; ++k)
    {
        omp_set_num_threads(k == 0 ? 1 : 16);
        // Both runs export the same geometry under different file names, so the comparison also
        // requires that the file name does not enter the archive.
        const std::string strName = "cloud" + std::to_string(k) + ".abc";
        const bool bExported = Export(strName);
        omp_set_num_threads(nThreads);
        ASSERT_TRUE(bExported) << Messages();
        astrBytes[k] = dvtest::ReadFile(m_cTemp.File(strName));
    }
    ASSERT_GT(astrBytes[0].size(), std::size_t(12) << 20) << "many blocks";
    EXPECT_TRUE(astrBytes[0] == astrBytes[1]);
    const dvreaders::CAlembicArchive cArchive = Read("cloud1.abc");
    ASSERT_NE(cArchive.Find("/B/B_Green_Group"), nullptr);
    const std::vector<float> vPoints = Values<float>(cArchive.Find("/B/B_Green_Group")->Property(".geom/P"));
    ASSERT_EQ(vPoints.size(), 3u * c_nMany);
    // The last point, x = 299999 less the pivot's 1, shows that the end of the array was written
    // in its place.
    EXPECT_EQ(vPoints[3 * (c_nMany - 1)], static_cast<float>(c_nMany - 1) - 1.0f);

    const unsigned long uiSize = static_cast<unsigned long>(astrBytes[0].size());
    for (const int nTeam : {16, 1})
    {
        // Half the size stops the output in the middle of the archive; one byte less than the size
        // lets everything through but the last byte.
        for (const unsigned long uiLimit : {uiSize / 2, uiSize - 1})
        {
            SCOPED_TRACE(std::to_string(uiLimit) + " bytes on " + std::to_string(nTeam) + " threads");
            // Written anew in each round and outside the limit, so every combination starts from
            // the same older file.
            const std::string strPath = m_cTemp.WriteFile("leaves.abc", "older");
            omp_set_num_threads(nTeam);
            bool bExported = true;
            {
                // The limit ends with this block. It must cover the export alone, since the next
                // round writes a file of its own.
                dvtest::ScopedFileSizeLimit cLimit(uiLimit);
                bExported = Export();
            }
            omp_set_num_threads(nThreads);
            EXPECT_FALSE(bExported);
            EXPECT_NE(Messages().find("could not be written"), std::string::npos) << Messages();
            EXPECT_EQ(dvtest::ReadFile(strPath), "older");
        }
    }
}

// A placement that is not a number, anywhere among many references (past the first piece of a point
// cloud's points), fails the export with the batch named; the older archive stays as it was.
TEST_F(AlembicLeafRefTest, APlacementThatIsNotANumberFailsTheExportAndKeepsTheOlderFile)
{
    constexpr int c_nMany = 40000;
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const float fInfinity = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* pWhat;
        // Every case receives both bad values and uses one: not-a-number for the position and the
        // angle, infinity for the scale. An infinite value must be refused just like one that is
        // not a number.
        void (*fnBreak)(STreeGeometryChunk&, float, float);
    };
    const Case aCases[] = {
        {"a position", [](STreeGeometryChunk& s, float fBad, float) { s.m_vecLeafPosition.y = fBad; }},
        {"a scale", [](STreeGeometryChunk& s, float, float fHuge) { s.m_fLeafScale = fHuge; }},
        {"an angle", [](STreeGeometryChunk& s, float fBad, float) { s.m_vecLeafRotation.w = fBad; }},
    };
    for (const int nMode :
         {SExportOptions::ALEMBIC_LEAF_REF_TRANSFORMS, SExportOptions::ALEMBIC_LEAF_REF_PARTICLES})
    {
        for (const Case& c : aCases)
        {
            SCOPED_TRACE(std::string(c.pWhat) + " in mode " + std::to_string(nMode));
            Start(LeafOptions(nMode));
            m_pGeometry->m_vecChunks.reserve(c_nMany + 8);
            for (int i = 0; i < c_nMany; ++i)
                Reference(2, 7, 0).m_vecLeafPosition = OrlVec3(static_cast<float>(i), 1.0f, 2.0f);
            // The first export has valid placements and must succeed: it proves that the later
            // failure comes from the one broken chunk, and it leaves a real archive as the older
            // file.
            ASSERT_TRUE(Export()) << Messages();
            const std::string strOlder = dvtest::ReadFile(m_cTemp.File("leaves.abc"));
            // Changes one stored record near the end, number 39995 of 40000, in place; the batch's
            // list points to the same record. All references before it are valid, so a check of
            // the first ones alone would miss it.
            c.fnBreak(m_pGeometry->m_vecChunks[c_nMany - 5], fNaN, fInfinity);
            EXPECT_FALSE(Export());
            EXPECT_NE(
                Messages().find("leaf references of the batch \"B\" hold placements that are not numbers"),
                std::string::npos)
                << Messages();
            // The second export used the same file name, so equal bytes mean that the failed run
            // neither replaced nor shortened the archive.
            EXPECT_TRUE(dvtest::ReadFile(m_cTemp.File("leaves.abc")) == strOlder);
        }
    }
}

TEST_F(AlembicLeafRefTest, SpinesAreLinearCurvesWithScaledWidths)
{
    std::string astrBytes[2];
    for (int k = 0; k < 2; ++k)
    {
        SExportOptions sOptions = LeafOptions();
        sOptions.IncludeBranchSpines = true;
        sOptions.TransformScale = 2.0f;
        Start(sOptions);
        Reference(1, 7, 0);
        STreeGeometryBatch& sBatch = m_pGeometry->m_sRootBatch;
        for (int i = 0; i < 5; ++i)
        {
            SExportSpineVertex sVertex;
            // Value 0 is x, value 2 is z and value 6 the radius. With x equal to the pivot's 1 all
            // points land on x = 0, and z = i comes out as 2i under the export scale 2.
            sVertex.m_afValues[0] = 1.0f;
            sVertex.m_afValues[2] = static_cast<float>(i);
            sVertex.m_afValues[6] = 0.5f - 0.1f * static_cast<float>(i);
            sBatch.m_vecSpine.push_back(sVertex);
        }
        const int nThreads = omp_get_max_threads();
        omp_set_num_threads(k == 0 ? 1 : 16);
        const bool bExported = Export();
        omp_set_num_threads(nThreads);
        ASSERT_TRUE(bExported) << Messages();
        astrBytes[k] = dvtest::ReadFile(m_cTemp.File("leaves.abc"));
    }
    EXPECT_EQ(astrBytes[0], astrBytes[1]);
    const dvreaders::CAlembicArchive cArchive = Read();
    const dvreaders::SAlembicObject* pCurves = cArchive.Find("/B/B_Spine");
    ASSERT_NE(pCurves, nullptr);
    EXPECT_EQ(pCurves->m_strSchema, "AbcGeom_Curve_v2");
    // One entry of 5: all spine points of the batch form a single curve.
    EXPECT_EQ(Values<std::int32_t>(pCurves->Property(".geom/nVertices")), std::vector<std::int32_t>{5});
    EXPECT_EQ(Values<std::uint8_t>(pCurves->Property(".geom/curveBasisAndType")),
              (std::vector<std::uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(Values<float>(pCurves->Property(".geom/P")),
              (std::vector<float>{0, 0, 0, 0, 0, 2, 0, 0, 4, 0, 0, 6, 0, 0, 8}));
    // The radii 0.5, 0.4, 0.3, 0.2 and 0.1 times the scale 2. The tolerance takes up the rounding
    // of the repeated 0.1.
    ExpectNear(Values<float>(pCurves->Property(".geom/width")), {1.0f, 0.8f, 0.6f, 0.4f, 0.2f}, "widths");
    // Each spine point has its own width, so the scope is per vertex and not one value for the
    // curve.
    EXPECT_EQ(pCurves->Property(".geom/width")->m_sMetadata.Value("geoScope"), "vtx");
    EXPECT_EQ(pCurves->Property(".geom/P")->m_uiSampleCount, 1u);
}
} // namespace
