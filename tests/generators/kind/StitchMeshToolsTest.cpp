// The cut of a triangle by a plane: which triangles replace it, where the cut points lie, and that the
// cut stays sound while the vertex list grows under it; the weld of vertices within tolerances; the fill
// of a skin from plain lists.
#include "generators/kind/StitchMeshTools.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
using StitchMeshTools::c_uiRemoved;

// The plane z = 0 facing +z: above means z > 0.
const OrlPlane c_cPlane(OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(0.0f, 0.0f, 0.0f));

std::vector<CSkinVertex> Triangle(float z0, float z1, float z2)
{
    std::vector<CSkinVertex> vVertices(3);
    vVertices[0].m_vecPosition = OrlVec3(0.0f, 0.0f, z0);
    vVertices[1].m_vecPosition = OrlVec3(1.0f, 0.0f, z1);
    vVertices[2].m_vecPosition = OrlVec3(0.0f, 1.0f, z2);
    for (CSkinVertex& cVertex : vVertices)
    {
        cVertex.m_fU = cVertex.m_vecPosition.z;
        cVertex.m_fLodValue = 1.0f;
    }
    return vVertices;
}

// The triangles left after the cut (removed ones dropped).
std::vector<unsigned int> Kept(std::vector<unsigned int> vIndices)
{
    StitchMeshTools::DropRemovedIndices(vIndices);
    return vIndices;
}
} // namespace

TEST(StitchMeshTools, OneVertexAboveSplitsIntoThreeTrianglesAlongTheCutOrTwoBelowIt)
{
    for (bool bRemove : {false, true})
    {
        std::vector<CSkinVertex> vVertices = Triangle(1.0f, -1.0f, -3.0f);
        std::vector<unsigned int> vIndices = {0, 1, 2};
        std::vector<OrlVec3> vCut;
        std::vector<unsigned int> vCutIndices;
        StitchMeshTools::SplitTriangleWithPlane(c_cPlane, vVertices, vIndices, 0, 1, 2, Dravolith::ENGINE,
                                                bRemove, false, &vCut, &vCutIndices);
        ASSERT_EQ(5u, vVertices.size());
        EXPECT_EQ(c_uiRemoved, vIndices[0]);
        // V0 alone above: (A, B, D) = (V1, V2, V0); P on V1-V0 at t = 0.5, Q on V2-V0 at t = 0.75.
        EXPECT_NEAR(0.0f, vVertices[3].m_vecPosition.z, 1e-6f);
        EXPECT_NEAR(0.5f, vVertices[3].m_vecPosition.x, 1e-6f);
        EXPECT_NEAR(0.0f, vVertices[4].m_vecPosition.z, 1e-6f);
        EXPECT_NEAR(0.25f, vVertices[4].m_vecPosition.y, 1e-6f);
        EXPECT_NEAR(0.0f, vVertices[3].m_fU, 1e-6f);
        ASSERT_EQ(2u, vCut.size());
        EXPECT_EQ((std::vector<unsigned int>{3, 4}), vCutIndices);
        const std::vector<unsigned int> vKept = Kept(vIndices);
        if (bRemove)
        {
            EXPECT_EQ((std::vector<unsigned int>{1, 2, 4, 1, 4, 3}), vKept);
        }
        else
        {
            EXPECT_EQ((std::vector<unsigned int>{1, 2, 4, 1, 4, 3, 3, 4, 0}), vKept);
        }
    }
}

TEST(StitchMeshTools, TwoVerticesAboveKeepOnlyThePartBelowWithTheRemovalFlag)
{
    std::vector<CSkinVertex> vVertices = Triangle(1.0f, 1.0f, -1.0f);
    std::vector<unsigned int> vIndices = {0, 1, 2};
    StitchMeshTools::SplitTriangleWithPlane(c_cPlane, vVertices, vIndices, 0, 1, 2, Dravolith::ENGINE, true,
                                            true, nullptr, nullptr);
    // (A, B, D) = (V0, V1, V2): only (P, Q, D) remains, the cut points marked as on the cut.
    EXPECT_EQ((std::vector<unsigned int>{3, 4, 2}), Kept(vIndices));
    EXPECT_EQ(-2.0f, vVertices[3].m_fLodValue);
    EXPECT_EQ(-1.0f, vVertices[2].m_fLodValue);
    EXPECT_EQ(1.0f, vVertices[0].m_fLodValue);
}

TEST(StitchMeshTools, WholeTrianglesAndOnPlaneVertices)
{
    struct SCase
    {
        float m_afZ[3];
        bool m_bRemove;
        std::vector<unsigned int> m_vKept;
        std::size_t m_uiVertices;
    };
    const SCase aCases[] = {
        // All above: removed only with the flag.
        {{1.0f, 2.0f, 3.0f}, true, {}, 3},
        {{1.0f, 2.0f, 3.0f}, false, {0, 1, 2}, 3},
        // A vertex on the plane counts as below: nothing above, the triangle stays whole.
        {{0.0f, -1.0f, -2.0f}, true, {0, 1, 2}, 3},
        // One on the plane and one above: cut, the cut point on the on-plane vertex's edge is that vertex.
        {{0.0f, 1.0f, -1.0f}, true, {2, 0, 4, 2, 4, 3}, 5},
    };
    for (const SCase& sCase : aCases)
    {
        std::vector<CSkinVertex> vVertices = Triangle(sCase.m_afZ[0], sCase.m_afZ[1], sCase.m_afZ[2]);
        std::vector<unsigned int> vIndices = {0, 1, 2};
        StitchMeshTools::SplitTriangleWithPlane(c_cPlane, vVertices, vIndices, 0, 1, 2, Dravolith::ENGINE,
                                                sCase.m_bRemove, false, nullptr, nullptr);
        EXPECT_EQ(sCase.m_vKept, Kept(vIndices));
        EXPECT_EQ(sCase.m_uiVertices, vVertices.size());
        if (vVertices.size() == 5)
        {
            EXPECT_EQ(vVertices[0].m_vecPosition, vVertices[4].m_vecPosition);
        }
    }
}

TEST(StitchMeshTools, CutsSoundlyWhileTheVertexListGrowsAndRefusesSlotsOutsideTheLists)
{
    // A full list: appending the cut points moves the vertices; the cut must have copied them first.
    std::vector<CSkinVertex> vVertices = Triangle(1.0f, -1.0f, -3.0f);
    vVertices.shrink_to_fit();
    std::vector<unsigned int> vIndices = {0, 1, 2};
    StitchMeshTools::SplitTriangleWithPlane(c_cPlane, vVertices, vIndices, 0, 1, 2, Dravolith::ENGINE, false,
                                            false, nullptr, nullptr);
    ASSERT_EQ(5u, vVertices.size());
    EXPECT_NEAR(0.5f, vVertices[3].m_vecPosition.x, 1e-6f);
    EXPECT_NEAR(0.25f, vVertices[4].m_vecPosition.y, 1e-6f);

    // A plane that grazes a vertex by rounding still gives a cut point on the segment.
    const OrlPlane cTilted(OrlVec3(0.0f, 0.3f, 1.0f), OrlVec3(0.0f, 0.0f, 1e-7f));
    std::vector<CSkinVertex> vGrazed = Triangle(1e-6f, -1.0f, -1.0f);
    std::vector<unsigned int> vGrazedIndices = {0, 1, 2};
    StitchMeshTools::SplitTriangleWithPlane(cTilted, vGrazed, vGrazedIndices, 0, 1, 2, Dravolith::ENGINE,
                                            true, false, nullptr, nullptr);
    for (std::size_t i = 3; i < vGrazed.size(); ++i)
    {
        EXPECT_TRUE(vGrazed[i].m_vecPosition.z == vGrazed[i].m_vecPosition.z) << i;
    }

    std::vector<unsigned int> vShort = {0, 1};
    std::vector<CSkinVertex> vSame = Triangle(1.0f, -1.0f, -1.0f);
    StitchMeshTools::SplitTriangleWithPlane(c_cPlane, vSame, vShort, 0, 1, 2, Dravolith::ENGINE, true, false,
                                            nullptr, nullptr);
    EXPECT_EQ((std::vector<unsigned int>{0, 1}), vShort);
    std::vector<unsigned int> vPast = {0, 1, 7};
    StitchMeshTools::SplitTriangleWithPlane(c_cPlane, vSame, vPast, 0, 1, 2, Dravolith::ENGINE, true, false,
                                            nullptr, nullptr);
    EXPECT_EQ((std::vector<unsigned int>{0, 1, 7}), vPast);
    EXPECT_EQ(3u, vSame.size());
}

TEST(StitchMeshTools, CuttingAWholeListAnswersAsCuttingItsTrianglesOneByOne)
{
    // A cloud of vertices about the plane, some on it and one of no number, and triangles among them:
    // shared corners, repeated corners, a corner past the list that the first cut's points bring into it,
    // one past every list, removed entries and a trailing part of a triangle.
    std::mt19937 cRandom(41);
    std::uniform_real_distribution<float> cUnit(-1.0f, 1.0f);
    std::vector<CSkinVertex> vStart;
    for (int i = 0; i < 60; ++i)
    {
        CSkinVertex cVertex;
        CSkinVertex::SetDefaultValues(&cVertex);
        cVertex.m_vecPosition = OrlVec3(cUnit(cRandom), cUnit(cRandom), i % 9 == 0 ? 0.0f : cUnit(cRandom));
        cVertex.m_fU = cUnit(cRandom);
        cVertex.m_fV = cUnit(cRandom);
        cVertex.m_fLodValue = 1.0f;
        vStart.push_back(cVertex);
    }
    vStart[17].m_vecPosition.z = std::numeric_limits<float>::quiet_NaN();
    const unsigned int uiCount = static_cast<unsigned int>(vStart.size());
    std::uniform_int_distribution<unsigned int> cCorner(0, uiCount - 1);
    std::vector<unsigned int> vStartIndices;
    for (int t = 0; t < 150; ++t)
    {
        vStartIndices.insert(vStartIndices.end(), {cCorner(cRandom), cCorner(cRandom), cCorner(cRandom)});
    }
    const unsigned int uiA = cCorner(cRandom);
    vStartIndices.insert(vStartIndices.end(), {uiA, uiA, cCorner(cRandom), uiA, uiA, uiA});
    vStartIndices.insert(vStartIndices.end(), {uiCount + 1, cCorner(cRandom), cCorner(cRandom)});
    vStartIndices.insert(vStartIndices.end(),
                         {uiCount + 100000, 0, 1, c_uiRemoved, c_uiRemoved, c_uiRemoved});
    vStartIndices.insert(vStartIndices.end(), {2, 3});
    const OrlPlane cPlane(OrlVec3(0.1f, -0.2f, 1.0f), OrlVec3(0.0f, 0.0f, 0.05f));
    for (bool bRemove : {false, true})
    {
        for (bool bMark : {false, true})
        {
            for (bool bLists : {false, true})
            {
                std::vector<CSkinVertex> vOne = vStart;
                std::vector<unsigned int> vOneIndices = vStartIndices;
                std::vector<OrlVec3> vOneCut;
                std::vector<unsigned int> vOneCutIndices;
                for (std::size_t i = 0; i + 3 <= vStartIndices.size(); i += 3)
                {
                    const int n = static_cast<int>(i);
                    StitchMeshTools::SplitTriangleWithPlane(
                        cPlane, vOne, vOneIndices, n, n + 1, n + 2, Dravolith::ENGINE, bRemove, bMark,
                        bLists ? &vOneCut : nullptr, bLists ? &vOneCutIndices : nullptr);
                }
                std::vector<CSkinVertex> vAll = vStart;
                std::vector<unsigned int> vAllIndices = vStartIndices;
                std::vector<OrlVec3> vAllCut;
                std::vector<unsigned int> vAllCutIndices;
                StitchMeshTools::SplitTrianglesWithPlane(cPlane, vAll, vAllIndices, Dravolith::ENGINE,
                                                         bRemove, bMark, bLists ? &vAllCut : nullptr,
                                                         bLists ? &vAllCutIndices : nullptr);
                SCOPED_TRACE(testing::Message()
                             << "remove " << bRemove << " mark " << bMark << " lists " << bLists);
                // The cuts happened, so the corner past the start list names a cut point by its turn.
                ASSERT_GT(vOne.size(), vStart.size() + 2);
                ASSERT_EQ(vOne.size(), vAll.size());
                EXPECT_EQ(0, std::memcmp(vOne.data(), vAll.data(), sizeof(CSkinVertex) * vOne.size()));
                EXPECT_EQ(vOneIndices, vAllIndices);
                EXPECT_EQ(vOneCutIndices, vAllCutIndices);
                ASSERT_EQ(vOneCut.size(), vAllCut.size());
                // Without lists there are no cut points (and no storage to compare).
                EXPECT_TRUE(vOneCut.empty() || std::memcmp(vOneCut.data(), vAllCut.data(),
                                                           sizeof(OrlVec3) * vOneCut.size()) == 0);
            }
        }
    }
}

TEST(StitchMeshTools, CuttingAWholeListMarksOnlyTheCornersOfTheTrianglesItVisits)
{
    // Below the plane: vertices 0-2 (one triangle), 4 (named only beside a vertex past every list), 5
    // (named by no triangle), 6 (only in the trailing part of a triangle) and 7 (only beside the first
    // cut point, which is past the start list until the cut appends it); above it: 3 and 8.
    const float afZ[] = {-1.0f, -1.0f, -1.0f, 1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 1.0f};
    std::vector<CSkinVertex> vStart;
    for (float z : afZ)
    {
        vStart.push_back(Triangle(z, z, z)[0]);
    }
    const unsigned int uiFirstCut = static_cast<unsigned int>(vStart.size());
    const std::vector<unsigned int> vStartIndices = {
        0, 1, 2, 0, 3, 8, 4, 99, 4, 7, uiFirstCut, 7, c_uiRemoved, c_uiRemoved, c_uiRemoved, 6, 6};
    const float afMarked[] = {-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f, 1.0f, -1.0f, 1.0f};
    for (bool bRemove : {false, true})
    {
        SCOPED_TRACE(testing::Message() << "remove " << bRemove);
        std::vector<CSkinVertex> vAll = vStart;
        std::vector<unsigned int> vAllIndices = vStartIndices;
        StitchMeshTools::SplitTrianglesWithPlane(c_cPlane, vAll, vAllIndices, Dravolith::ENGINE, bRemove,
                                                 true, nullptr, nullptr);
        ASSERT_EQ(vStart.size() + 2, vAll.size());
        for (std::size_t v = 0; v < vStart.size(); ++v)
        {
            EXPECT_EQ(afMarked[v], vAll[v].m_fLodValue) << "vertex " << v;
        }
        // The cut point that a later triangle names is visited there too, as a corner on the plane.
        EXPECT_EQ(-1.0f, vAll[uiFirstCut].m_fLodValue);
        EXPECT_EQ(-2.0f, vAll[uiFirstCut + 1].m_fLodValue);
        std::vector<CSkinVertex> vOne = vStart;
        std::vector<unsigned int> vOneIndices = vStartIndices;
        for (int n = 0; n + 3 <= static_cast<int>(vStartIndices.size()); n += 3)
        {
            StitchMeshTools::SplitTriangleWithPlane(c_cPlane, vOne, vOneIndices, n, n + 1, n + 2,
                                                    Dravolith::ENGINE, bRemove, true, nullptr, nullptr);
        }
        ASSERT_EQ(vOne.size(), vAll.size());
        EXPECT_EQ(0, std::memcmp(vOne.data(), vAll.data(), sizeof(CSkinVertex) * vOne.size()));
        EXPECT_EQ(vOneIndices, vAllIndices);
    }
}

namespace
{
CSkinVertex VertexAt(float x, float y, float z, float u = 0.0f, float v = 0.0f)
{
    CSkinVertex cVertex;
    CSkinVertex::SetDefaultValues(&cVertex);
    cVertex.m_vecPosition = OrlVec3(x, y, z);
    cVertex.m_fU = u;
    cVertex.m_fV = v;
    return cVertex;
}
} // namespace

TEST(StitchMeshToolsWeld, MergesWithinTheTolerancesAndKeepsTextureSeams)
{
    const float fTolerance = 0.01f;
    struct SCase
    {
        const char* m_szName;
        CSkinVertex m_cSecond;
        std::size_t m_uiKept;
    };
    const SCase aCases[] = {
        {"half the tolerance apart in x", VertexAt(0.5f * fTolerance, 0.0f, 0.0f), 3},
        {"twice the tolerance apart in x", VertexAt(2.0f * fTolerance, 0.0f, 0.0f), 4},
        {"twice the tolerance apart in z", VertexAt(0.0f, 0.0f, -2.0f * fTolerance), 4},
        {"same place, u across a seam", VertexAt(0.0f, 0.0f, 0.0f, 1.0f), 4},
        {"same place, v within the texture tolerance", VertexAt(0.0f, 0.0f, 0.0f, 0.0f, 0.0005f), 3},
    };
    for (const SCase& sCase : aCases)
    {
        // Triangles (0, 1, 2) and (3, 1, 2), vertex 3 the one under test beside vertex 0.
        std::vector<CSkinVertex> vVertices = {VertexAt(0.0f, 0.0f, 0.0f), VertexAt(1.0f, 0.0f, 0.0f),
                                              VertexAt(0.0f, 1.0f, 0.0f), sCase.m_cSecond};
        std::vector<unsigned int> vIndices = {0, 1, 2, 3, 1, 2};
        EXPECT_TRUE(StitchMeshTools::WeldVertices(vVertices, vIndices, fTolerance, 0.001f, nullptr))
            << sCase.m_szName;
        EXPECT_EQ(sCase.m_uiKept, vVertices.size()) << sCase.m_szName;
        const unsigned int uiSecond = sCase.m_uiKept == 3 ? 0u : 3u;
        EXPECT_EQ((std::vector<unsigned int>{0, 1, 2, uiSecond, 1, 2}), vIndices) << sCase.m_szName;
        // The kept vertex is the first appearance.
        EXPECT_EQ(0.0f, vVertices[0].m_vecPosition.x) << sCase.m_szName;
    }
}

TEST(StitchMeshToolsWeld, ChainsWithinTheToleranceGiveTheSameAnswerInAnyCellAndNumberByFirstAppearance)
{
    // A chain whose neighbours are each within the tolerance: every vertex goes to the earliest kept
    // vertex it agrees with, whatever cells the grid puts them in.
    const float fTolerance = 0.1f;
    for (float fShift : {0.0f, 0.05f, 0.099f, -0.37f, 1000.0f})
    {
        std::vector<CSkinVertex> vVertices;
        for (float x : {0.0f, 0.08f, 0.16f, 0.24f, 0.06f})
        {
            vVertices.push_back(VertexAt(x + fShift, 0.0f, 0.0f));
        }
        std::vector<unsigned int> vIndices = {4, 3, 2, 1, 0, 4};
        EXPECT_TRUE(StitchMeshTools::WeldVertices(vVertices, vIndices, fTolerance, 0.0f, nullptr)) << fShift;
        // 0.08 joins 0.0; 0.16 is 0.16 from 0.0: new; 0.24 joins 0.16; 0.06 joins 0.0.
        ASSERT_EQ(2u, vVertices.size()) << fShift;
        EXPECT_EQ((std::vector<unsigned int>{0, 1, 1, 0, 0, 0}), vIndices) << fShift;
        EXPECT_NEAR(0.16f + fShift, vVertices[1].m_vecPosition.x, 1e-3f) << fShift;
    }
}

TEST(StitchMeshToolsWeld, AgreesWithTheEarliestMatchOfEveryVertexInACrowdedOrWideCloud)
{
    // Thousands of points on a few hundred spots, each jittered within the tolerance or not, some at
    // far-off coordinates and some with u across a seam. Crowded, the spots share a few cells, several
    // kept vertices to a cell; wide, they spread over thousands of cells, one kept vertex or a few to a
    // cell. Each vertex must go to the earliest kept vertex it agrees with, as a search of all kept
    // vertices finds it, and the kept vertices must be whole copies of their first appearances.
    struct SCase
    {
        const char* m_szName;
        float m_fSpacing;
        int m_nSpots;
    };
    const SCase aCases[] = {{"crowded", 0.015f, 300}, {"wide", 1.0f, 3000}};
    const float fTolerance = 0.01f;
    const float fTexTolerance = 0.001f;
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        std::mt19937 cRandom(31);
        std::uniform_int_distribution<int> cSpot(0, sCase.m_nSpots - 1);
        std::uniform_real_distribution<float> cJitter(-0.8f * fTolerance, 0.8f * fTolerance);
        std::vector<CSkinVertex> vSource;
        for (int i = 0; i < 10 * sCase.m_nSpots; ++i)
        {
            const int n = cSpot(cRandom);
            const float fFar = n % 7 == 0 ? 1.0e5f : 0.0f;
            CSkinVertex cVertex = VertexAt(
                fFar + sCase.m_fSpacing * static_cast<float>(n % 10) + cJitter(cRandom),
                sCase.m_fSpacing * static_cast<float>(n / 10 % 10) + cJitter(cRandom),
                -sCase.m_fSpacing * static_cast<float>(n / 100) + cJitter(cRandom), i % 5 == 0 ? 1.0f : 0.0f);
            // A mark of the record's own, which the weld must carry with the kept copy.
            cVertex.m_fLodValue = static_cast<float>(i);
            vSource.push_back(cVertex);
        }
        std::vector<unsigned int> vSourceIndices;
        for (unsigned int i = 0; i + 2 < vSource.size(); i += 3)
        {
            vSourceIndices.insert(vSourceIndices.end(), {i, i + 1, i + 2});
        }
        // The search of all kept vertices.
        std::vector<unsigned int> vKept;
        std::vector<unsigned int> vExpectedIndex;
        for (const CSkinVertex& cVertex : vSource)
        {
            unsigned int uiMatch = static_cast<unsigned int>(vKept.size());
            for (unsigned int k = 0; k < vKept.size(); ++k)
            {
                const CSkinVertex& cKept = vSource[vKept[k]];
                if (std::fabs(cKept.m_fU - cVertex.m_fU) <= fTexTolerance &&
                    std::fabs(cKept.m_fV - cVertex.m_fV) <= fTexTolerance &&
                    std::fabs(cKept.m_vecPosition.x - cVertex.m_vecPosition.x) <= fTolerance &&
                    std::fabs(cKept.m_vecPosition.y - cVertex.m_vecPosition.y) <= fTolerance &&
                    std::fabs(cKept.m_vecPosition.z - cVertex.m_vecPosition.z) <= fTolerance)
                {
                    uiMatch = k;
                    break;
                }
            }
            if (uiMatch == vKept.size())
            {
                vKept.push_back(static_cast<unsigned int>(&cVertex - vSource.data()));
            }
            vExpectedIndex.push_back(uiMatch);
        }
        ASSERT_LT(vKept.size(), vSource.size() / 2);
        std::vector<CSkinVertex> vVertices = vSource;
        std::vector<unsigned int> vIndices = vSourceIndices;
        EXPECT_TRUE(StitchMeshTools::WeldVertices(vVertices, vIndices, fTolerance, fTexTolerance, nullptr));
        ASSERT_EQ(vKept.size(), vVertices.size());
        for (std::size_t k = 0; k < vKept.size(); ++k)
        {
            EXPECT_EQ(std::memcmp(&vSource[vKept[k]], &vVertices[k], sizeof(CSkinVertex)), 0) << k;
        }
        for (std::size_t i = 0; i < vIndices.size(); ++i)
        {
            ASSERT_EQ(vExpectedIndex[vSourceIndices[i]], vIndices[i]) << i;
        }
    }
}

TEST(StitchMeshToolsWeld, VerticesNamedAsWeldedAnswerAsAWeldOfTheWholeList)
{
    // A crowded cloud welded once, and then, as after a cut, new vertices appended: on the welded ones
    // again, within the tolerance of one or of two of them, across a texture seam, and far from all, some
    // of them agreeing with each other. Naming the welded vertices as such must give every byte of a weld
    // of the whole list, for the vertices, the triangles and the loop; so must a count past the list.
    const float fTolerance = 0.01f;
    const float fTexTolerance = 0.001f;
    std::mt19937 cRandom(43);
    std::uniform_int_distribution<int> cSpot(0, 199);
    std::uniform_real_distribution<float> cJitter(-0.8f * fTolerance, 0.8f * fTolerance);
    std::vector<CSkinVertex> vWelded;
    for (int i = 0; i < 2000; ++i)
    {
        const int n = cSpot(cRandom);
        vWelded.push_back(VertexAt(0.015f * static_cast<float>(n % 10) + cJitter(cRandom),
                                   0.015f * static_cast<float>(n / 10 % 10) + cJitter(cRandom),
                                   0.015f * static_cast<float>(n / 100) + cJitter(cRandom),
                                   i % 5 == 0 ? 1.0f : 0.0f));
    }
    std::vector<unsigned int> vWeldedIndices;
    for (unsigned int i = 0; i + 2 < vWelded.size(); i += 3)
    {
        vWeldedIndices.insert(vWeldedIndices.end(), {i, i + 1, i + 2});
    }
    ASSERT_TRUE(StitchMeshTools::WeldVertices(vWelded, vWeldedIndices, fTolerance, fTexTolerance, nullptr));
    const std::size_t uiWelded = vWelded.size();
    ASSERT_LT(uiWelded, 1000u);
    std::uniform_int_distribution<std::size_t> cKept(0, uiWelded - 1);
    std::vector<CSkinVertex> vAppended;
    for (int i = 0; i < 600; ++i)
    {
        const CSkinVertex& cNear = vWelded[cKept(cRandom)];
        CSkinVertex cVertex = cNear;
        switch (i % 5)
        {
            case 0:
                break;
            case 1:
                cVertex.m_vecPosition += OrlVec3(cJitter(cRandom), cJitter(cRandom), cJitter(cRandom));
                break;
            case 2:
                cVertex.m_fU += 1.0f;
                break;
            case 3:
                cVertex.m_vecPosition += OrlVec3(5.0f + 0.003f * static_cast<float>(i % 7), 0.0f, 0.0f);
                break;
            default:
                cVertex = vAppended.empty() ? cNear : vAppended[vAppended.size() / 2];
                cVertex.m_vecPosition.y += 0.5f * cJitter(cRandom);
                break;
        }
        vAppended.push_back(cVertex);
    }
    struct SCase
    {
        const char* m_szName;
        bool m_bAppend;
        std::size_t m_uiNamed;
    };
    const SCase aCases[] = {
        {"new vertices after the welded ones", true, uiWelded},
        {"a count past the list", false, uiWelded + 7},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        std::vector<CSkinVertex> vSource = vWelded;
        if (sCase.m_bAppend)
        {
            vSource.insert(vSource.end(), vAppended.begin(), vAppended.end());
        }
        std::vector<unsigned int> vSourceIndices = vWeldedIndices;
        for (unsigned int i = static_cast<unsigned int>(uiWelded); i + 2 < vSource.size(); i += 3)
        {
            vSourceIndices.insert(vSourceIndices.end(), {i, i + 1, i + 2, i - 5, i, i + 2});
        }
        std::vector<unsigned int> vSourceLoop;
        for (unsigned int i = 0; i < vSource.size(); i += 11)
        {
            vSourceLoop.push_back(i);
        }
        std::vector<CSkinVertex> vWhole = vSource;
        std::vector<unsigned int> vWholeIndices = vSourceIndices;
        std::vector<unsigned int> vWholeLoop = vSourceLoop;
        const bool bWhole =
            StitchMeshTools::WeldVertices(vWhole, vWholeIndices, fTolerance, fTexTolerance, &vWholeLoop);
        std::vector<CSkinVertex> vNamed = vSource;
        std::vector<unsigned int> vNamedIndices = vSourceIndices;
        std::vector<unsigned int> vNamedLoop = vSourceLoop;
        EXPECT_EQ(StitchMeshTools::WeldVertices(vNamed, vNamedIndices, fTolerance, fTexTolerance, &vNamedLoop,
                                                sCase.m_uiNamed),
                  bWhole);
        ASSERT_EQ(vNamed.size(), vWhole.size());
        EXPECT_EQ(std::memcmp(vNamed.data(), vWhole.data(), sizeof(CSkinVertex) * vWhole.size()), 0);
        EXPECT_EQ(vNamedIndices, vWholeIndices);
        EXPECT_EQ(vNamedLoop, vWholeLoop);
        if (sCase.m_bAppend)
        {
            // Some new vertices merged and some were kept.
            EXPECT_GT(vWhole.size(), uiWelded);
            EXPECT_LT(vWhole.size(), vSource.size());
        }
    }
}

TEST(StitchMeshToolsWeld, RenumbersTheLoopAndCollapsesRepeats)
{
    std::vector<CSkinVertex> vVertices = {VertexAt(0.0f, 0.0f, 0.0f), VertexAt(0.001f, 0.0f, 0.0f),
                                          VertexAt(1.0f, 0.0f, 0.0f), VertexAt(0.0f, 1.0f, 0.0f)};
    std::vector<unsigned int> vIndices = {0, 2, 3, 1, 2, 3};
    // 0 and 1 weld into one vertex, kept once; an entry past the list is skipped; first and last stay.
    std::vector<unsigned int> vLoop = {0, 1, 2, 9, 3, 0};
    EXPECT_TRUE(StitchMeshTools::WeldVertices(vVertices, vIndices, 0.01f, 0.0f, &vLoop));
    EXPECT_EQ((std::vector<unsigned int>{0, 1, 2, 0}), vLoop);
    EXPECT_EQ((std::vector<unsigned int>{0, 1, 2, 0, 1, 2}), vIndices);
}

TEST(StitchMeshToolsWeld, RefusesBadInputAndRemovesTrianglesThatNamePastTheVertices)
{
    const std::vector<CSkinVertex> vSource = {VertexAt(0.0f, 0.0f, 0.0f), VertexAt(1.0f, 0.0f, 0.0f),
                                              VertexAt(0.0f, 1.0f, 0.0f)};
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    for (float fTolerance : {0.0f, -1.0f, fNaN, std::numeric_limits<float>::infinity()})
    {
        std::vector<CSkinVertex> vVertices = vSource;
        std::vector<unsigned int> vIndices = {0, 1, 2};
        EXPECT_FALSE(StitchMeshTools::WeldVertices(vVertices, vIndices, fTolerance, 0.0f, nullptr));
        EXPECT_EQ(3u, vVertices.size());
        EXPECT_EQ((std::vector<unsigned int>{0, 1, 2}), vIndices);
    }
    {
        std::vector<CSkinVertex> vVertices = vSource;
        vVertices[1].m_fV = fNaN;
        std::vector<unsigned int> vIndices = {0, 1, 2};
        EXPECT_FALSE(StitchMeshTools::WeldVertices(vVertices, vIndices, 0.01f, 0.0f, nullptr));
        EXPECT_EQ((std::vector<unsigned int>{0, 1, 2}), vIndices);
    }
    {
        std::vector<CSkinVertex> vVertices = vSource;
        std::vector<unsigned int> vIndices = {0, 1, 2, 0, 7, 2, c_uiRemoved, c_uiRemoved, c_uiRemoved};
        EXPECT_FALSE(StitchMeshTools::WeldVertices(vVertices, vIndices, 0.01f, 0.0f, nullptr));
        EXPECT_EQ((std::vector<unsigned int>{0, 1, 2, 0, 0, 0, 0, 0, 0}), vIndices);
    }
    {
        std::vector<CSkinVertex> vVertices;
        std::vector<unsigned int> vIndices;
        EXPECT_TRUE(StitchMeshTools::WeldVertices(vVertices, vIndices, 0.01f, 0.0f, nullptr));
    }
}

TEST(StitchMeshToolsSkin, FillsTheSkinWholeAndNeverIndexesPastItsVertices)
{
    std::vector<CSkinVertex> vVertices = {VertexAt(0.0f, 0.0f, 0.0f), VertexAt(1.0f, 0.0f, 0.0f),
                                          VertexAt(0.0f, 1.0f, 0.0f)};
    vVertices[1].m_fPositionW = 0.25f;
    vVertices[2].m_fU = 0.75f;
    std::vector<CSkinVertexExtra> vExtras(3);
    for (CSkinVertexExtra& cExtra : vExtras)
    {
        CSkinVertexExtra::SetDefaultValues(&cExtra);
    }
    vExtras[2].m_uiBoneID = 7;

    CSkin cSkin;
    StitchMeshTools::GenerateSkinFromVectors(cSkin, vVertices, {0, 1, 2, 0, c_uiRemoved, 2, 2, 1, 3, 1},
                                             Dravolith::ENGINE, &vExtras);
    ASSERT_EQ(3u, cSkin.GetNumVertices());
    ASSERT_EQ(9u, cSkin.GetNumIndices());
    EXPECT_EQ(1.0f, cSkin.GetVertices()[1].m_fPositionW);
    EXPECT_EQ(0.75f, cSkin.GetVertices()[2].m_fU);
    EXPECT_EQ(7u, cSkin.GetExtras()[2].m_uiBoneID);
    const std::vector<unsigned int> vExpected = {0, 1, 2, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(vExpected, std::vector<unsigned int>(cSkin.GetIndices(), cSkin.GetIndices() + 9));

    // Without extras every record is the default; an empty vertex list leaves the skin empty.
    StitchMeshTools::GenerateSkinFromVectors(cSkin, vVertices, {0, 1, 2}, Dravolith::ENGINE, nullptr);
    CSkinVertexExtra cDefault;
    CSkinVertexExtra::SetDefaultValues(&cDefault);
    EXPECT_EQ(cDefault.m_uiBoneID, cSkin.GetExtras()[2].m_uiBoneID);
    EXPECT_EQ(cDefault.m_vecAmbientOcclusion.z, cSkin.GetExtras()[2].m_vecAmbientOcclusion.z);
    StitchMeshTools::GenerateSkinFromVectors(cSkin, {}, {0, 1, 2}, Dravolith::ENGINE, nullptr);
    EXPECT_EQ(0u, cSkin.GetNumVertices());
    EXPECT_EQ(0u, cSkin.GetNumIndices());
}
