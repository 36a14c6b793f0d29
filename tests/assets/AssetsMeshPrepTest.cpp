#include "assets/CAssets.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
SMeshAssetVertex Vertex(float x, float y, float z, float u = 0.0f, float v = 0.0f)
{
    SMeshAssetVertex sVertex;
    sVertex.m_vecPosition = OrlVec3(x, y, z);
    sVertex.m_vecTexCoords = OrlVec2(u, v);
    return sVertex;
}

void ExpectVec(const OrlVec3& a, const OrlVec3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-6f);
    EXPECT_NEAR(a.y, b.y, 1e-6f);
    EXPECT_NEAR(a.z, b.z, 1e-6f);
}

// A level of one or more triangles with the given texture coordinates (positions follow them).
SMeshInfo::SLod UvLod(const std::vector<OrlVec2>& vUVs, const std::vector<int>& vTriangles)
{
    SMeshInfo::SLod sLod;
    for (const OrlVec2& vecUV : vUVs)
        sLod.m_vVertices.push_back(Vertex(vecUV.x, vecUV.y, 0.0f, vecUV.x, vecUV.y));
    sLod.m_vTriangles = vTriangles;
    return sLod;
}

bool KeepsUnwrapped(SMeshInfo::SLod sLod)
{
    CAssets::SMesh sMesh;
    sMesh.m_bUnwrappedUVs = true;
    CAssets::HandleUnwrappedUVs(sMesh, sLod);
    for (const SMeshAssetVertex& sVertex : sLod.m_vVertices)
    {
        // Copied as they are (NaN included).
        EXPECT_EQ(0, std::memcmp(&sVertex.m_vecUnwrappedTexCoords, &sVertex.m_vecTexCoords, sizeof(OrlVec2)));
    }
    return sMesh.m_bUnwrappedUVs;
}
} // namespace

TEST(MeshPrepTest, AShortFrameIsRebuiltFromTheNormal)
{
    struct SCase
    {
        OrlVec3 m_vecNormal;
        OrlVec3 m_vecBinormal;
        OrlVec3 m_vecTangent;
    };
    const SCase c_aCases[] = {
        {OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(0.0f, 1.0f, 0.0f), OrlVec3(1.0f, 0.0f, 0.0f)},
        {OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(0.0f, 1.0f, 0.0f)},
    };
    for (const SCase& sCase : c_aCases)
    {
        SMeshAssetVertex sVertex;
        sVertex.m_vecNormal = sCase.m_vecNormal;
        sVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
        EXPECT_TRUE(CAssets::CorrectBinormalTangentProblems(sVertex));
        ExpectVec(sVertex.m_vecBinormal, sCase.m_vecBinormal);
        ExpectVec(sVertex.m_vecTangent, sCase.m_vecTangent);
    }

    // Long enough, even though not perpendicular to the normal: left alone.
    SMeshAssetVertex sVertex;
    sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
    sVertex.m_vecBinormal = OrlVec3(0.0f, 0.0f, 0.1f);
    sVertex.m_vecTangent = OrlVec3(0.3f, 0.0f, 0.3f);
    EXPECT_FALSE(CAssets::CorrectBinormalTangentProblems(sVertex));
    ExpectVec(sVertex.m_vecBinormal, OrlVec3(0.0f, 0.0f, 0.1f));
}

TEST(MeshPrepTest, DistanceScalesRunToTheFarthestVertex)
{
    SMeshInfo::SLod sLod;
    sLod.m_vVertices = {Vertex(1.0f, 0.0f, 0.0f), Vertex(0.0f, 2.0f, 0.0f), Vertex(0.0f, 0.0f, -4.0f)};
    CAssets::ComputeMeshDistanceScales(sLod);
    EXPECT_EQ(sLod.m_vDistanceScales, (std::vector<float>{0.25f, 0.5f, 1.0f}));
    EXPECT_EQ(sLod.m_nNearestVertex, 0);

    sLod.m_vVertices = {Vertex(0.0f, 0.0f, 0.0f), Vertex(0.0f, 0.0f, 0.0f)};
    CAssets::ComputeMeshDistanceScales(sLod);
    EXPECT_EQ(sLod.m_vDistanceScales, (std::vector<float>{0.0f, 0.0f}));
    EXPECT_EQ(sLod.m_nNearestVertex, 0);

    // Without vertices the scales empty and the nearest vertex stays.
    sLod.m_vVertices.clear();
    sLod.m_nNearestVertex = 7;
    CAssets::ComputeMeshDistanceScales(sLod);
    EXPECT_TRUE(sLod.m_vDistanceScales.empty());
    EXPECT_EQ(sLod.m_nNearestVertex, 7);
}

TEST(MeshPrepTest, SizeConventionsRescaleLevelsTwoAndThreeOnce)
{
    CAssets::SMesh sMesh;
    sMesh.m_vLods.resize(3);
    const float c_afScales[3] = {2.0f, 4.0f, 0.0f};
    for (int i = 0; i < 3; ++i)
    {
        sMesh.m_vLods[i].m_vVertices = {Vertex(1.0f, 1.0f, 1.0f)};
        sMesh.m_vLods[i].m_cExtents = OrlBox3(OrlVec3(-1.0f, -1.0f, -1.0f), OrlVec3(1.0f, 1.0f, 1.0f));
        sMesh.m_vLods[i].m_fOrigScale = c_afScales[i];
    }
    CAssets::UnitizeLodMeshes(sMesh, true);
    EXPECT_TRUE(sMesh.m_bUnitized);
    EXPECT_FLOAT_EQ(sMesh.m_vLods[0].m_vVertices[0].m_vecPosition.x, 1.0f);
    EXPECT_FLOAT_EQ(sMesh.m_vLods[1].m_vVertices[0].m_vecPosition.x, 0.5f);
    EXPECT_FLOAT_EQ(sMesh.m_vLods[1].m_cExtents.m_vecMin.y, -0.5f);
    // A level of scale 0 collapses rather than dividing by zero.
    EXPECT_FLOAT_EQ(sMesh.m_vLods[2].m_vVertices[0].m_vecPosition.x, 0.0f);

    CAssets::UnitizeLodMeshes(sMesh, true);
    EXPECT_FLOAT_EQ(sMesh.m_vLods[1].m_vVertices[0].m_vecPosition.x, 0.5f);

    CAssets::UnitizeLodMeshes(sMesh, false);
    EXPECT_FLOAT_EQ(sMesh.m_vLods[1].m_vVertices[0].m_vecPosition.x, 1.0f);

    CAssets::ReturnLodMeshToOriginalSize(sMesh, sMesh.m_vLods[1]);
    EXPECT_FLOAT_EQ(sMesh.m_vLods[1].m_vVertices[0].m_vecPosition.x, 2.0f);
    CAssets::ScaleLodMeshFromOriginalLikeTheFirstOne(sMesh, sMesh.m_vLods[1]);
    EXPECT_FLOAT_EQ(sMesh.m_vLods[1].m_vVertices[0].m_vecPosition.x, 1.0f);
    EXPECT_FLOAT_EQ(sMesh.m_vLods[1].m_cExtents.m_vecMax.z, 1.0f);
}

TEST(MeshPrepTest, OverlappingTextureCoordinatesClearTheUnwrappedFlag)
{
    // Two triangles sharing an edge side by side in texture space.
    EXPECT_TRUE(KeepsUnwrapped(UvLod({{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {0, 1, 2, 1, 3, 2})));
    // A vertex of another triangle inside the first.
    EXPECT_FALSE(
        KeepsUnwrapped(UvLod({{0, 0}, {1, 0}, {0, 1}, {0.2f, 0.2f}, {2, 2}, {3, 2}}, {0, 1, 2, 3, 4, 5})));
    // Another vertex on a triangle's first or third corner never counts.
    EXPECT_TRUE(
        KeepsUnwrapped(UvLod({{0, 0}, {1, 0}, {0, 1}, {0, 0}, {0, 1}, {-1, -1}}, {0, 1, 2, 3, 5, 4})));
    // On the second corner of a counter-clockwise triangle whose u lies between the others: inside.
    EXPECT_FALSE(KeepsUnwrapped(
        UvLod({{0, 0}, {0.5f, 0.2f}, {1, 1}, {0.5f, 0.2f}, {5, 5}, {6, 5}}, {0, 1, 2, 3, 4, 5})));
    // The same triangle clockwise: not inside.
    EXPECT_TRUE(KeepsUnwrapped(
        UvLod({{0, 0}, {0.5f, 0.8f}, {1, 1}, {0.5f, 0.8f}, {5, 5}, {6, 5}}, {0, 1, 2, 3, 4, 5})));
    // An incomplete last triangle and indices past the vertices are not read.
    EXPECT_TRUE(KeepsUnwrapped(UvLod({{0, 0}, {1, 0}, {0, 1}}, {0, 1, 2, 0, 40})));
    EXPECT_TRUE(KeepsUnwrapped(UvLod({{0, 0}, {1, 0}, {0, 1}}, {0, 1, 99})));
}

TEST(MeshPrepTest, TheOverlapAnswerIsTheSameOnAnyThreadCount)
{
    // A grid of many triangles with equal u values and one stray vertex inside the last cell.
    std::vector<OrlVec2> vUVs;
    std::vector<int> vTriangles;
    const int c_nCells = 120;
    for (int y = 0; y <= c_nCells; ++y)
        for (int x = 0; x <= c_nCells; ++x)
            vUVs.emplace_back(static_cast<float>(x) / c_nCells, static_cast<float>(y) / c_nCells);
    for (int y = 0; y < c_nCells; ++y)
        for (int x = 0; x < c_nCells; ++x)
        {
            const int n = y * (c_nCells + 1) + x;
            vTriangles.insert(vTriangles.end(),
                              {n, n + 1, n + c_nCells + 1, n + 1, n + c_nCells + 2, n + c_nCells + 1});
        }
    const SMeshInfo::SLod sClean = UvLod(vUVs, vTriangles);
    SMeshInfo::SLod sStray = sClean;
    sStray.m_vVertices.push_back(Vertex(0, 0, 0, 0.999f, 0.9925f));
    const int nThreads = omp_get_max_threads();
    for (int n : {1, 3, 16})
    {
        omp_set_num_threads(n);
        EXPECT_TRUE(KeepsUnwrapped(sClean)) << n;
        EXPECT_FALSE(KeepsUnwrapped(sStray)) << n;
    }
    omp_set_num_threads(nThreads);
}

// A square grid of cells, each split into two triangles, over texture space [0, 1]² (shifted by the
// offset), with the given extra vertices (shifted alike) after the grid's.
SMeshInfo::SLod UvGrid(int nCells, const std::vector<OrlVec2>& vExtra, float fOffset = 0.0f)
{
    std::vector<OrlVec2> vUVs;
    std::vector<int> vTriangles;
    for (int y = 0; y <= nCells; ++y)
        for (int x = 0; x <= nCells; ++x)
            vUVs.emplace_back(fOffset + static_cast<float>(x) / nCells,
                              fOffset + static_cast<float>(y) / nCells);
    for (int y = 0; y < nCells; ++y)
        for (int x = 0; x < nCells; ++x)
        {
            const int n = y * (nCells + 1) + x;
            vTriangles.insert(vTriangles.end(),
                              {n, n + 1, n + nCells + 1, n + 1, n + nCells + 2, n + nCells + 1});
        }
    for (const OrlVec2& vecExtra : vExtra)
        vUVs.emplace_back(fOffset + vecExtra.x, fOffset + vecExtra.y);
    return UvLod(vUVs, vTriangles);
}

TEST(MeshPrepTest, LargeAndSmallMeshesFindTheSameOverlaps)
{
    // Extra vertices placed in a cell of a small grid (3 × 3) and of a large one (200 × 200), where the
    // search goes through bands of v: both must give the same answer.
    const float fNan = std::numeric_limits<float>::quiet_NaN();
    const float fInf = std::numeric_limits<float>::infinity();
    struct SCase
    {
        // The cell: 0 first, 1 middle, 2 last, in u and in v.
        int m_nCellU;
        int m_nCellV;
        // The extra vertices within the cell, in cell units (may lie outside it).
        std::vector<OrlVec2> m_vLocal;
        bool m_bKeeps;
    };
    const SCase c_aCases[] = {
        {1, 1, {{0.25f, 0.25f}}, false},
        {1, 1, {{0.75f, 0.75f}}, false},
        {0, 0, {{0.25f, 0.25f}}, false},
        {2, 2, {{0.75f, 0.75f}}, false},
        {2, 0, {{0.6f, 0.1f}}, false},
        {0, 2, {{0.1f, 0.6f}}, false},
        // Beside the grid, below and above it.
        {1, 0, {{0.25f, -0.5f}}, true},
        {1, 2, {{0.25f, 1.5f}}, true},
        // NaN and infinite coordinates never lie inside, and do not hide a vertex that does.
        {1, 1, {{0.25f, fNan}}, true},
        {1, 1, {{fNan, 0.25f}}, true},
        {1, 1, {{0.25f, fInf}, {0.25f, -fInf}}, true},
        {1, 1, {{0.25f, fNan}, {0.25f, 0.25f}}, false},
        {1, 1, {{0.25f, fInf}, {0.3f, 0.3f}, {0.3f, -fInf}}, false},
        {2, 2, {{0.75f, fNan}, {0.75f, 0.75f}}, false},
    };
    for (const SCase& sCase : c_aCases)
    {
        for (int nCells : {3, 200})
        {
            const auto Cell = [nCells](int nWhich)
            { return nWhich == 0 ? 0 : (nWhich == 1 ? nCells / 2 : nCells - 1); };
            std::vector<OrlVec2> vExtra;
            for (const OrlVec2& vecLocal : sCase.m_vLocal)
                vExtra.emplace_back((static_cast<float>(Cell(sCase.m_nCellU)) + vecLocal.x) / nCells,
                                    (static_cast<float>(Cell(sCase.m_nCellV)) + vecLocal.y) / nCells);
            EXPECT_EQ(sCase.m_bKeeps, KeepsUnwrapped(UvGrid(nCells, vExtra)))
                << nCells << " cells, case " << (&sCase - c_aCases);
            EXPECT_EQ(sCase.m_bKeeps, KeepsUnwrapped(UvGrid(nCells, vExtra, 1000.0f)))
                << nCells << " cells, case " << (&sCase - c_aCases) << " shifted";
        }
    }
}

TEST(MeshPrepTest, CombinedLevelsFollowTheChainAtTheFirstMeshesSize)
{
    CAssets cAssets;
    cAssets.AddMeshAsset("M", 1);
    cAssets.AddMeshAsset("A", 2);
    CAssets::SMesh& sM = *cAssets.FindMesh(1);
    CAssets::SMesh& sA = *cAssets.FindMesh(2);
    for (int i = 0; i < 3; ++i)
    {
        sM.m_vLods[i].m_vVertices = {Vertex(2.0f, 0.0f, 0.0f)};
        sM.m_vLods[i].m_vTriangles = i < 2 ? std::vector<int>{0, 0, 0} : std::vector<int>{};
        sA.m_vLods[i].m_vVertices = {Vertex(2.0f, 0.0f, 0.0f)};
        sA.m_vLods[i].m_vTriangles = {0, 0, 0};
    }
    sM.m_vLods[0].m_fOrigScale = 4.0f;
    sA.m_vLods[0].m_fOrigScale = 2.0f;
    sM.m_nMoreLodsMeshId = 2;
    sA.m_nMoreLodsMeshId = 1; // loops back: the walk stops at M
    cAssets.UpdateMeshCombinedLODs();

    ASSERT_TRUE(sM.m_pCombinedLods);
    ASSERT_EQ(sM.m_pCombinedLods->m_vLods.size(), 5u);
    EXPECT_EQ(sM.m_pCombinedLods->m_vLods[1].m_vVertices[0].m_vecPosition.x, 2.0f);
    for (size_t i = 2; i < 5; ++i)
        EXPECT_EQ(sM.m_pCombinedLods->m_vLods[i].m_vVertices[0].m_vecPosition.x, 1.0f) << i;
    EXPECT_EQ(cAssets.GetMesh(1), sM.m_pCombinedLods.get());
    EXPECT_EQ(cAssets.GetMesh(1)->m_vLods[0].m_vDistanceScales.size(), 1u);
    EXPECT_EQ(cAssets.GetMesh(77), nullptr);

    // A mesh continuing into itself holds its own levels once, padded to three.
    sM.m_nMoreLodsMeshId = 1;
    sA.m_nMoreLodsMeshId = -1;
    cAssets.UpdateMeshCombinedLODs();
    ASSERT_TRUE(sM.m_pCombinedLods);
    EXPECT_EQ(sM.m_pCombinedLods->m_vLods.size(), 3u);
    EXPECT_TRUE(sM.m_pCombinedLods->m_vLods[2].m_vTriangles.empty());
    EXPECT_FALSE(sA.m_pCombinedLods);
    EXPECT_EQ(cAssets.GetMesh(2), static_cast<SMeshInfo*>(&sA));

    // A first level of scale 0 keeps the continuing levels at their size.
    sM.m_nMoreLodsMeshId = 2;
    sM.m_vLods[0].m_fOrigScale = 0.0f;
    cAssets.UpdateMeshCombinedLODs();
    EXPECT_EQ(sM.m_pCombinedLods->m_vLods[4].m_vVertices[0].m_vecPosition.x, 2.0f);
}

// Compute workers look meshes up at once: the lookup must not write. The library's owner completes the
// scales on its own thread beforehand, for the meshes' own levels and their combined ones alike.
TEST(MeshPrepTest, TheLookupOnlyReadsAndCompletingFillsEveryStaleLevel)
{
    CAssets cAssets;
    cAssets.AddMeshAsset("Own", 1);
    cAssets.AddMeshAsset("Chained", 2);
    cAssets.AddMeshAsset("Continuation", 3);
    for (int nId : {1, 2, 3})
    {
        CAssets::SMesh& sMesh = *cAssets.FindMesh(nId);
        sMesh.m_vLods[0].m_vVertices = {Vertex(1.0f, 0.0f, 0.0f), Vertex(0.0f, -4.0f, 0.0f)};
        sMesh.m_vLods[0].m_vTriangles = {0, 1, 0};
        sMesh.m_vLods[0].m_fOrigScale = 1.0f;
    }
    cAssets.FindMesh(2)->m_nMoreLodsMeshId = 3;
    cAssets.UpdateMeshCombinedLODs();
    // Combining completes the combined copies; then a level changes by hand and goes stale.
    ASSERT_TRUE(cAssets.FindMesh(2)->m_pCombinedLods);
    EXPECT_EQ(cAssets.GetMesh(2)->m_vLods[1].m_vDistanceScales, (std::vector<float>{0.25f, 1.0f}));
    cAssets.FindMesh(2)->m_pCombinedLods->m_vLods[0].m_vVertices.push_back(Vertex(0.0f, 0.0f, 2.0f));

    const CAssets& cConst = cAssets;
    EXPECT_TRUE(cConst.GetMesh(1)->m_vLods[0].m_vDistanceScales.empty());
    EXPECT_EQ(cConst.GetMesh(2)->m_vLods[0].m_vDistanceScales.size(), 2u);
    EXPECT_EQ(cConst.GetMesh(1), static_cast<const SMeshInfo*>(cAssets.FindMesh(1)));

    cAssets.CompleteDistanceScales();
    EXPECT_EQ(cConst.GetMesh(1)->m_vLods[0].m_vDistanceScales, (std::vector<float>{0.25f, 1.0f}));
    EXPECT_EQ(cConst.GetMesh(2)->m_vLods[0].m_vDistanceScales, (std::vector<float>{0.25f, 1.0f, 0.5f}));
    EXPECT_EQ(cAssets.FindMesh(2)->m_vLods[0].m_vDistanceScales, (std::vector<float>{0.25f, 1.0f}));
    // Levels whose scales are current are left as they are.
    cAssets.FindMesh(3)->m_vLods[0].m_vDistanceScales = {7.0f, 8.0f};
    cAssets.CompleteDistanceScales();
    EXPECT_EQ(cConst.GetMesh(3)->m_vLods[0].m_vDistanceScales, (std::vector<float>{7.0f, 8.0f}));
}

TEST(MeshPrepTest, TheDefaultCutoutLeavesMadeCutoutsAlone)
{
    CAssets::SMesh sMesh;
    sMesh.m_vLods[0].m_bCutoutMade = true;
    sMesh.m_vLods[0].m_vecPivot = OrlVec2(0.1f, 0.2f);
    sMesh.InitializeCutout();
    EXPECT_EQ(sMesh.m_vLods[0].m_vecPivot.x, 0.1f);
    EXPECT_TRUE(sMesh.m_vLods[0].m_vCutoutPoints.empty());
    for (int i = 1; i < 3; ++i)
    {
        const SMeshInfo::SLod& sLod = sMesh.m_vLods[i];
        EXPECT_TRUE(sLod.m_bCutoutMade);
        EXPECT_EQ(sLod.m_vecPivot.y, 0.25f);
        ASSERT_EQ(sLod.m_vCutoutPoints.size(), 4u);
        EXPECT_EQ(sLod.m_vCutoutPoints[1].x, 0.9f);
        EXPECT_EQ(sLod.m_vCutoutPoints[1].y, 0.1f);
        EXPECT_EQ(sLod.m_vCutoutMask.size(), 65536u);
        EXPECT_EQ(sLod.m_vCutoutColors.size(), 65536u);
        EXPECT_EQ(sLod.m_vCutoutColors[123], 0xFFFFFFFFu);
    }
}

TEST(MeshPrepTest, CollectionFlagsAreAskedById)
{
    CAssets cAssets;
    cAssets.AddMeshAsset("plain", 1);
    EXPECT_FALSE(cAssets.CollectionsInUse());
    cAssets.AddMeshAsset("set", 2);
    cAssets.FindMesh(2)->m_bCollection = true;
    EXPECT_TRUE(cAssets.IsMeshACollection(2));
    EXPECT_FALSE(cAssets.IsMeshACollection(1));
    EXPECT_FALSE(cAssets.IsMeshACollection(9));
    EXPECT_TRUE(cAssets.CollectionsInUse());
}
