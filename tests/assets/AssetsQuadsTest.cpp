// Pairing triangles into quads and splitting quads back into triangles.
#include "assets/CAssets.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>
#include <vector>

namespace
{
SMeshInfo::SLod Lod(const std::vector<OrlVec3>& vPositions, const std::vector<int>& vTriangles,
                    const std::vector<int>& vQuads = {})
{
    SMeshInfo::SLod sLod;
    for (const OrlVec3& vecPosition : vPositions)
    {
        SMeshAssetVertex sVertex;
        sVertex.m_vecPosition = vecPosition;
        sLod.m_vVertices.push_back(sVertex);
    }
    sLod.m_vTriangles = vTriangles;
    sLod.m_vQuads = vQuads;
    return sLod;
}

const std::vector<OrlVec3> c_vSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

// Twice the area of every triangle, summed.
float DoubledArea(const SMeshInfo::SLod& sLod)
{
    float fArea = 0.0f;
    for (size_t t = 0; t + 2 < sLod.m_vTriangles.size(); t += 3)
    {
        const OrlVec3& a = sLod.m_vVertices[static_cast<size_t>(sLod.m_vTriangles[t])].m_vecPosition;
        const OrlVec3& b = sLod.m_vVertices[static_cast<size_t>(sLod.m_vTriangles[t + 1])].m_vecPosition;
        const OrlVec3& c = sLod.m_vVertices[static_cast<size_t>(sLod.m_vTriangles[t + 2])].m_vecPosition;
        fArea += (b - a).Cross(c - a).Length();
    }
    return fArea;
}

TEST(Quadify, TwoTrianglesOfASquareBecomeOneQuadThatSplitsBackOverTheSquare)
{
    SMeshInfo::SLod sLod = Lod(c_vSquare, {0, 1, 2, 0, 2, 3});
    CAssets::QuadifyMesh(&sLod);
    ASSERT_EQ(4u, sLod.m_vQuads.size());
    EXPECT_EQ((std::vector<int>{0, 1, 2, 0, 2, 3}), sLod.m_vTriangles);

    SMeshInfo::SLod sSplit = sLod;
    sSplit.m_vTriangles.clear();
    CAssets::EnsureBothKindsOfIndices(sSplit, true);
    ASSERT_EQ(6u, sSplit.m_vTriangles.size());
    EXPECT_FLOAT_EQ(2.0f, DoubledArea(sSplit));
}

TEST(Quadify, ALoneTriangleBecomesADegenerateQuadAndSplitsBackToItself)
{
    SMeshInfo::SLod sLod = Lod(c_vSquare, {0, 1, 2});
    CAssets::QuadifyMesh(&sLod);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 2}), sLod.m_vQuads);
    sLod.m_vTriangles.clear();
    CAssets::EnsureBothKindsOfIndices(sLod, true);
    EXPECT_EQ((std::vector<int>{0, 1, 2}), sLod.m_vTriangles);
}

TEST(Quadify, AStripPairsTheBestShapedNeighboursAndLeavesTheThird)
{
    // Triangles 0 and 1 form a unit square; triangle 2 adds a sliver beside it.
    SMeshInfo::SLod sLod =
        Lod({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0.2f, 0}}, {0, 1, 2, 0, 2, 3, 1, 4, 2});
    CAssets::QuadifyMesh(&sLod);
    ASSERT_EQ(8u, sLod.m_vQuads.size());
    EXPECT_EQ((std::vector<int>{1, 4, 2, 2}),
              std::vector<int>(sLod.m_vQuads.begin() + 4, sLod.m_vQuads.end()));
}

TEST(Quadify, SteeplyFoldedNeighboursStillPair)
{
    SMeshInfo::SLod sLod = Lod({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 0.1f, -5}}, {0, 1, 2, 0, 2, 3});
    CAssets::QuadifyMesh(&sLod);
    EXPECT_EQ(4u, sLod.m_vQuads.size());
}

TEST(Quadify, OnlyTheFirstFiveTrianglesOfAnEdgePair)
{
    // Seven triangles fan around the edge (0, 1); only triangles 0..4 are recorded for it, so the last two
    // stay alone whatever their shape.
    std::vector<OrlVec3> vPositions = {{0, 0, 0}, {1, 0, 0}};
    std::vector<int> vTriangles;
    for (int k = 0; k < 7; ++k)
    {
        const float fAngle = static_cast<float>(k) * 0.9f;
        vPositions.push_back(OrlVec3(0.5f, std::cos(fAngle), std::sin(fAngle)));
        vTriangles.insert(vTriangles.end(), {0, 1, 2 + k});
    }
    SMeshInfo::SLod sLod = Lod(vPositions, vTriangles);
    CAssets::QuadifyMesh(&sLod);
    const std::vector<int> vTail(sLod.m_vQuads.end() - 12, sLod.m_vQuads.end());
    // Two quads from triangles 0..4, then the leftovers 4 (or another), 5 and 6 as degenerate quads.
    EXPECT_EQ(20u, sLod.m_vQuads.size());
    EXPECT_EQ((std::vector<int>{0, 1, 7, 7, 0, 1, 8, 8}), std::vector<int>(vTail.begin() + 4, vTail.end()));
}

TEST(EnsureBothKinds, WithoutKeepTrianglesBecomeQuadsBeforeTheQuadsTheLevelHad)
{
    SMeshInfo::SLod sLod =
        Lod({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
            {0, 1, 2, 0, 2, 3}, {4, 5, 6, 7});
    CAssets::EnsureBothKindsOfIndices(sLod, false);
    ASSERT_EQ(8u, sLod.m_vQuads.size());
    EXPECT_EQ((std::vector<int>{4, 5, 6, 7}),
              std::vector<int>(sLod.m_vQuads.begin() + 4, sLod.m_vQuads.end()));
    EXPECT_EQ(12u, sLod.m_vTriangles.size());
    EXPECT_FLOAT_EQ(4.0f, DoubledArea(sLod));
}

TEST(EnsureBothKinds, KeepLeavesBothListsAsTheyAre)
{
    SMeshInfo::SLod sLod = Lod(c_vSquare, {0, 1, 2}, {0, 1, 2, 3});
    CAssets::EnsureBothKindsOfIndices(sLod, true);
    EXPECT_EQ((std::vector<int>{0, 1, 2}), sLod.m_vTriangles);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), sLod.m_vQuads);
}

TEST(EnsureBothKinds, QuadsOnlyGiveTwoTrianglesPerFullQuadAndOnePerDegenerateOne)
{
    SMeshInfo::SLod sLod = Lod(c_vSquare, {}, {0, 1, 2, 3, 0, 1, 2, 2});
    CAssets::EnsureBothKindsOfIndices(sLod, false);
    EXPECT_EQ((std::vector<int>{0, 1, 3, 1, 2, 3, 0, 1, 2}), sLod.m_vTriangles);
    SMeshInfo::SLod sEmpty;
    CAssets::EnsureBothKindsOfIndices(sEmpty, false);
    EXPECT_TRUE(sEmpty.m_vTriangles.empty() && sEmpty.m_vQuads.empty());
}

TEST(Quadify, HostileIndicesAndIncompleteTrianglesAreSafe)
{
    SMeshInfo::SLod sLod = Lod(c_vSquare, {0, 1, 2, -7, 900, 2, 0, 2, 3, 1, 2});
    CAssets::QuadifyMesh(&sLod);
    EXPECT_EQ(0u, sLod.m_vQuads.size() % 4);
    CAssets::QuadifyMesh(nullptr);
}

// A regular grid of squares, each split on a diagonal: every square is a tie of equal-scored
// candidates with its neighbours, so pairing depends on the tie order alone.
SMeshInfo::SLod Grid(int nSide)
{
    std::vector<OrlVec3> vPositions;
    std::vector<int> vTriangles;
    for (int y = 0; y <= nSide; ++y)
        for (int x = 0; x <= nSide; ++x)
            vPositions.push_back(OrlVec3(static_cast<float>(x), static_cast<float>(y), 0.0f));
    for (int y = 0; y < nSide; ++y)
    {
        for (int x = 0; x < nSide; ++x)
        {
            const int a = y * (nSide + 1) + x;
            vTriangles.insert(vTriangles.end(), {a, a + 1, a + nSide + 2, a, a + nSide + 2, a + nSide + 1});
        }
    }
    return Lod(vPositions, vTriangles);
}

TEST(Quadify, EqualQuadsOnOneAndManyThreads)
{
    SMeshInfo::SLod sOne = Grid(60);
    SMeshInfo::SLod sMany = sOne;
    const int nThreads = omp_get_max_threads();
    omp_set_num_threads(1);
    CAssets::QuadifyMesh(&sOne);
    omp_set_num_threads(16);
    CAssets::QuadifyMesh(&sMany);
    omp_set_num_threads(nThreads);
    EXPECT_EQ(sOne.m_vQuads, sMany.m_vQuads);
    // A grid of squares pairs completely.
    EXPECT_EQ(sOne.m_vTriangles.size() / 6 * 4, sOne.m_vQuads.size());
}
TEST(Quadify, AFarAwayIndexChangesNothingForTheOtherTriangles)
{
    // A triangle naming indices far beyond the others (or below zero) makes the edges span a huge
    // index range; the other triangles must still pair exactly as without it, and it stays alone.
    const SMeshInfo::SLod sPlain = Grid(12);
    SMeshInfo::SLod sReference = sPlain;
    CAssets::QuadifyMesh(&sReference);
    const int c_aanStrays[][3] = {
        {2000000000, 2000000001, 2000000002}, {-2000000000, 5, 7}, {3, -1, 2100000000}};
    for (const auto& anStray : c_aanStrays)
    {
        SMeshInfo::SLod sLod = sPlain;
        sLod.m_vTriangles.insert(sLod.m_vTriangles.end(), std::begin(anStray), std::end(anStray));
        CAssets::QuadifyMesh(&sLod);
        std::vector<int> vExpected = sReference.m_vQuads;
        vExpected.insert(vExpected.end(), {anStray[0], anStray[1], anStray[2], anStray[2]});
        EXPECT_EQ(vExpected, sLod.m_vQuads) << anStray[0];
    }
}

TEST(Quadify, NanPositionsPairTheSameOnOneAndManyThreads)
{
    // Scores of NaN positions are ordered after every number: every triangle is used once, and the
    // pairing does not depend on the thread count.
    SMeshInfo::SLod sOne = Grid(60);
    for (size_t i = 0; i < sOne.m_vVertices.size(); i += 7)
        sOne.m_vVertices[i].m_vecPosition.y = std::nanf("");
    SMeshInfo::SLod sMany = sOne;
    const int nThreads = omp_get_max_threads();
    omp_set_num_threads(1);
    CAssets::QuadifyMesh(&sOne);
    omp_set_num_threads(16);
    CAssets::QuadifyMesh(&sMany);
    omp_set_num_threads(nThreads);
    EXPECT_EQ(sOne.m_vQuads, sMany.m_vQuads);
    // Every triangle of the level is in exactly one quad.
    const SMeshInfo::SLod sSplit = [&]
    {
        SMeshInfo::SLod sLod = sOne;
        sLod.m_vTriangles.clear();
        CAssets::EnsureBothKindsOfIndices(sLod, true);
        return sLod;
    }();
    EXPECT_EQ(sOne.m_vTriangles.size(), sSplit.m_vTriangles.size());
}
} // namespace
