#include "geometry/CSkin.h"
#include "geometry/CSkinTriangle.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
CSkin MakeSkin(const std::vector<OrlVec3>& vPositions, const std::vector<unsigned int>& vIndices)
{
    CSkin cSkin;
    cSkin.SetNumVertices(static_cast<unsigned int>(vPositions.size()));
    for (std::size_t i = 0; i < vPositions.size(); ++i)
    {
        cSkin.GetVertices()[i].m_vecPosition = vPositions[i];
        cSkin.GetVertices()[i].m_fLodValue = 0.0f;
    }
    cSkin.CopyIndices(vIndices);
    return cSkin;
}

std::vector<unsigned int> Quads(const CSkin& cSkin)
{
    return std::vector<unsigned int>(cSkin.GetQuadIndices(),
                                     cSkin.GetQuadIndices() + cSkin.GetNumQuadIndices());
}

std::vector<unsigned int> Indices(const CSkin& cSkin)
{
    return std::vector<unsigned int>(cSkin.GetIndices(), cSkin.GetIndices() + cSkin.GetNumIndices());
}
// A 32-bit FNV-1a digest of the skin's vertex and extra records and its indices, byte for byte.
std::uint32_t SkinBytesDigest(const CSkin& cSkin)
{
    std::uint32_t uiDigest = 2166136261u;
    const auto Add = [&uiDigest](const void* pData, std::size_t uiBytes)
    {
        const auto* pBytes = static_cast<const unsigned char*>(pData);
        for (std::size_t i = 0; i < uiBytes; ++i)
        {
            uiDigest = (uiDigest ^ pBytes[i]) * 16777619u;
        }
    };
    Add(cSkin.GetVertices(), sizeof(CSkinVertex) * cSkin.GetNumVertices());
    Add(cSkin.GetExtras(), sizeof(CSkinVertexExtra) * cSkin.GetNumVertices());
    Add(cSkin.GetIndices(), sizeof(unsigned int) * cSkin.GetNumIndices());
    return uiDigest;
}

// A ring of nSides x nRings quads around Z whose last column repeats the first one's positions with
// U = 1 (a texture seam), with a slightly uneven wall, varied attributes and extra surface values, a
// copy of a wall point moved by less than the position tolerance, and a band of triangles below the LOD
// threshold that stays as it is. With bOutsized, some vertices carry values whose means are not finite (a
// U that overflows, an infinite anchor), so that the midpoints next to them are never shared.
CSkin MakeSeamedRing(int nSides, int nRings, bool bOutsized = false)
{
    std::vector<CSkinVertex> vVertices;
    std::vector<CSkinVertexExtra> vExtras;
    for (int j = 0; j <= nRings; ++j)
    {
        for (int i = 0; i <= nSides; ++i)
        {
            const float fAngle = 6.2831853f * static_cast<float>(i % nSides) / static_cast<float>(nSides);
            const float fRadius = 1.0f + 0.05f * std::sin(static_cast<float>(3 * i + 7 * j));
            CSkinVertex cVertex;
            CSkinVertex::SetDefaultValues(&cVertex);
            cVertex.m_vecPosition =
                OrlVec3(fRadius * std::cos(fAngle), fRadius * std::sin(fAngle), 0.3f * static_cast<float>(j));
            cVertex.m_vecNormal = OrlVec3(std::cos(fAngle), std::sin(fAngle), 0.1f);
            cVertex.m_vecAnchor = OrlVec3(0.0f, 0.0f, 0.3f * static_cast<float>(j));
            cVertex.m_fU = static_cast<float>(i) / static_cast<float>(nSides);
            cVertex.m_fV = static_cast<float>(j) / static_cast<float>(nRings);
            cVertex.m_fLodValue = j <= 1 ? -1.0f : 0.25f * static_cast<float>(i % 4);
            cVertex.m_uiPickIndex = static_cast<std::uint32_t>(i * 31 + j);
            cVertex.m_aucColor[0] = static_cast<std::uint8_t>(i * 17);
            cVertex.m_aucColor[1] = static_cast<std::uint8_t>(j * 29);
            vVertices.push_back(cVertex);
            CSkinVertexExtra cExtra;
            cExtra.m_afSurfaceValues[0] = 0.5f * static_cast<float>(i);
            cExtra.m_afSurfaceValues[1] = -0.25f * static_cast<float>(j);
            vExtras.push_back(cExtra);
        }
    }
    if (bOutsized)
    {
        for (std::size_t i = 3; i < vVertices.size(); i += 11)
        {
            if (i % 2 == 0)
            {
                vVertices[i].m_fU = 3.0e38f;
            }
            else
            {
                vVertices[i].m_vecAnchor.y = std::numeric_limits<float>::infinity();
            }
        }
    }
    // A copy of a wall point, a little off, that a triangle uses instead of the original.
    const unsigned int uiNear = static_cast<unsigned int>(2 * (nSides + 1) + 5);
    CSkinVertex cNear = vVertices[uiNear];
    cNear.m_vecPosition.x += 1e-6f;
    cNear.m_fU += 0.5f;
    vVertices.push_back(cNear);
    vExtras.push_back(vExtras[uiNear]);
    std::vector<unsigned int> vIndices;
    const unsigned int uiRow = static_cast<unsigned int>(nSides + 1);
    for (unsigned int j = 0; j < static_cast<unsigned int>(nRings); ++j)
    {
        for (unsigned int i = 0; i < static_cast<unsigned int>(nSides); ++i)
        {
            const unsigned int a = j * uiRow + i;
            const unsigned int b = a + 1;
            const unsigned int c = a + uiRow + 1;
            const unsigned int d = a + uiRow;
            vIndices.insert(vIndices.end(), {a, b, c, a, c, d});
        }
    }
    vIndices[vIndices.size() / 2 + 1] = static_cast<unsigned int>(vVertices.size() - 1);
    CSkin cSkin;
    cSkin.CopyVertices(vVertices);
    std::copy(vExtras.begin(), vExtras.end(), cSkin.GetExtras());
    cSkin.CopyIndices(vIndices);
    return cSkin;
}

// A flat sheet of uiSide x uiSide equal cells in the XY plane, two equal triangles each (its extent along
// Z is 0, so its positions are told apart exactly).
CSkin MakeEvenSheet(unsigned int uiSide)
{
    const unsigned int uiRow = uiSide + 1;
    std::vector<CSkinVertex> vVertices;
    for (unsigned int y = 0; y < uiRow; ++y)
    {
        for (unsigned int x = 0; x < uiRow; ++x)
        {
            CSkinVertex cVertex;
            CSkinVertex::SetDefaultValues(&cVertex);
            cVertex.m_vecPosition = OrlVec3(static_cast<float>(x), static_cast<float>(y), 0.0f);
            cVertex.m_fU = static_cast<float>(x) / static_cast<float>(uiSide);
            cVertex.m_fV = static_cast<float>(y) / static_cast<float>(uiSide);
            vVertices.push_back(cVertex);
        }
    }
    std::vector<unsigned int> vIndices;
    for (unsigned int y = 0; y < uiSide; ++y)
    {
        for (unsigned int x = 0; x < uiSide; ++x)
        {
            const unsigned int i = y * uiRow + x;
            vIndices.insert(vIndices.end(), {i, i + 1, i + uiRow + 1, i, i + uiRow + 1, i + uiRow});
        }
    }
    CSkin cSkin;
    cSkin.CopyVertices(vVertices);
    cSkin.CopyIndices(vIndices);
    return cSkin;
}
} // namespace

TEST(SkinTriangleTest, PositionIdsMatchWithinTheTolerance)
{
    // Cells are one unit wide (twice the tolerance): 0.9 and 1.1 lie in different cells but match.
    CPositionIds cIds(0.5f);
    EXPECT_EQ(cIds.Id(OrlVec3(0.9f, 0, 0)), 0u);
    EXPECT_EQ(cIds.Id(OrlVec3(1.1f, 0, 0)), 0u);
    EXPECT_EQ(cIds.Id(OrlVec3(1.6f, 0, 0)), 1u);
    // Within the tolerance of both earlier positions: the smaller id.
    EXPECT_EQ(cIds.Id(OrlVec3(1.3f, 0.2f, -0.2f)), 0u);
    // Off along one axis only.
    EXPECT_EQ(cIds.Id(OrlVec3(0.9f, 0, 0.6f)), 2u);
    EXPECT_EQ(cIds.Id(OrlVec3(0.9f, 0, -0.6f)), 3u);
    EXPECT_EQ(cIds.Id(OrlVec3(-5.0f, -5.0f, -5.0f)), 4u);
    EXPECT_EQ(cIds.Id(OrlVec3(-5.4f, -4.6f, -5.5f)), 4u);
    EXPECT_EQ(cIds.Id(OrlVec3(1.6f, 0, 0)), 1u);
    EXPECT_EQ(cIds.size(), 5u);

    // Many positions along a line a little more than the tolerance apart each get their own id, and the
    // points between neighbours take the smaller one.
    CPositionIds cLine(0.01f);
    for (unsigned int i = 0; i < 5000; ++i)
    {
        ASSERT_EQ(cLine.Id(OrlVec3(0.0125f * static_cast<float>(i), 1.0f, -1.0f)), i);
    }
    for (unsigned int i = 0; i + 1 < 5000; ++i)
    {
        ASSERT_EQ(cLine.Id(OrlVec3(0.0125f * (static_cast<float>(i) + 0.5f), 1.0f, -1.0f)), i);
    }
    EXPECT_EQ(cLine.size(), 5000u);
}

// Positions on a grid of 1/64 steps (every difference exact) with a tolerance of 1/16, so that cells are
// 1/8 wide and many positions lie on their sides, at either sign and around zero, or far out, where
// cells run out: each id is the one a search of every earlier position gives (the smallest within the
// tolerance on every axis, else a new one; past the cells, the one of the same coordinates only), while
// the tables grow from empty.
TEST(SkinTriangleTest, PositionIdsAgreeWithASearchOfEveryPosition)
{
    const float fTolerance = 1.0f / 16.0f;
    std::mt19937 cRandom(17);
    std::uniform_int_distribution<int> cStep(-40, 40);
    std::uniform_int_distribution<int> cPick(0, 9);
    std::vector<OrlVec3> vAsked;
    for (int i = 0; i < 4000; ++i)
    {
        const int nKind = cPick(cRandom);
        OrlVec3 vec(static_cast<float>(cStep(cRandom)) / 64.0f, static_cast<float>(cStep(cRandom)) / 64.0f,
                    static_cast<float>(cStep(cRandom)) / 64.0f);
        if (nKind == 0)
        {
            // Far out, where the cells end (1e15 cells of 1/8 reach to 1.25e14) or just within them.
            const float fFar = cPick(cRandom) < 5 ? 1.2e14f : 1.3e14f;
            vec.x = cPick(cRandom) < 5 ? fFar : -fFar;
        }
        else if (nKind == 1)
        {
            vec.y = cPick(cRandom) < 5 ? -0.0f : 0.0f;
        }
        vAsked.push_back(vec);
    }
    const auto fPastCells = [&](const OrlVec3& p)
    { return std::fabs(static_cast<double>(p.x) / (2.0 * fTolerance)) >= 1.0e15; };
    CPositionIds cIds(fTolerance);
    std::vector<OrlVec3> vFirst;
    for (const OrlVec3& p : vAsked)
    {
        unsigned int uiExpected = static_cast<unsigned int>(vFirst.size());
        for (unsigned int n = 0; n < vFirst.size() && uiExpected == vFirst.size(); ++n)
        {
            const OrlVec3& q = vFirst[n];
            const bool bMatch = fPastCells(p) ? fPastCells(q) && q.x == p.x && q.y == p.y && q.z == p.z
                                              : !fPastCells(q) && std::fabs(q.x - p.x) <= fTolerance &&
                                                    std::fabs(q.y - p.y) <= fTolerance &&
                                                    std::fabs(q.z - p.z) <= fTolerance;
            if (bMatch)
            {
                uiExpected = n;
            }
        }
        if (uiExpected == vFirst.size())
        {
            vFirst.push_back(p);
        }
        ASSERT_EQ(cIds.Id(p), uiExpected) << p.x << " " << p.y << " " << p.z;
    }
    EXPECT_EQ(cIds.size(), vFirst.size());
}

// Positions about halfway across a cell (their boxes' sides on or beside the cells' sides), a few units
// in the last place either way, at small and large coordinates and tolerances that are powers of two or
// not: each id is the one a search of every earlier position gives.
TEST(SkinTriangleTest, PositionIdsHalfwayAcrossACellAgreeWithASearch)
{
    struct SCase
    {
        float m_fTolerance;
        float m_fOrigin;
    };
    const SCase asCases[] = {{1.0f / 16.0f, 0.0f}, {1.0f / 16.0f, -3.0f}, {0.001f, 0.0f},
                             {0.001f, 17.3f},      {3.0e-5f, -250.0f},    {0.01f, 6000.0f}};
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_fTolerance);
        SCOPED_TRACE(sCase.m_fOrigin);
        const double dWidth = 2.0 * static_cast<double>(sCase.m_fTolerance);
        const double dFirst = std::floor(static_cast<double>(sCase.m_fOrigin) / dWidth);
        std::vector<OrlVec3> vAsked;
        for (int nCell = 0; nCell < 6; ++nCell)
        {
            // Halfway across the cell, then that nudged by up to three units in the last place.
            const float fHalf = static_cast<float>((dFirst + nCell + 0.5) * dWidth);
            for (int nUlps = -3; nUlps <= 3; ++nUlps)
            {
                float f = fHalf;
                for (int n = 0; n < std::abs(nUlps); ++n)
                {
                    f = std::nextafter(f, nUlps < 0 ? -HUGE_VALF : HUGE_VALF);
                }
                // On every axis in turn, the other two well inside their cells.
                const float fInside = static_cast<float>((dFirst + 0.25) * dWidth);
                vAsked.push_back(OrlVec3(f, fInside, fInside));
                vAsked.push_back(OrlVec3(fInside, f, fInside));
                vAsked.push_back(OrlVec3(fInside, fInside, f));
                // A tolerance away from it, and that give or take a unit in the last place.
                for (const float fStep : {sCase.m_fTolerance, -sCase.m_fTolerance})
                {
                    const float fApart = f + fStep;
                    vAsked.push_back(OrlVec3(fApart, fInside, fInside));
                    vAsked.push_back(OrlVec3(std::nextafter(fApart, HUGE_VALF), fInside, fInside));
                    vAsked.push_back(OrlVec3(std::nextafter(fApart, -HUGE_VALF), fInside, fInside));
                }
            }
        }
        CPositionIds cIds(sCase.m_fTolerance);
        std::vector<OrlVec3> vFirst;
        for (const OrlVec3& p : vAsked)
        {
            unsigned int uiExpected = static_cast<unsigned int>(vFirst.size());
            for (unsigned int n = 0; n < vFirst.size() && uiExpected == vFirst.size(); ++n)
            {
                const OrlVec3& q = vFirst[n];
                if (std::fabs(q.x - p.x) <= sCase.m_fTolerance &&
                    std::fabs(q.y - p.y) <= sCase.m_fTolerance && std::fabs(q.z - p.z) <= sCase.m_fTolerance)
                {
                    uiExpected = n;
                }
            }
            if (uiExpected == vFirst.size())
            {
                vFirst.push_back(p);
            }
            ASSERT_EQ(cIds.Id(p), uiExpected) << p.x << " " << p.y << " " << p.z;
        }
        EXPECT_EQ(cIds.size(), vFirst.size());
    }
}

TEST(SkinTriangleTest, PositionIdsWithoutAToleranceAreExact)
{
    for (const float fTolerance :
         {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        CPositionIds cIds(fTolerance);
        EXPECT_EQ(cIds.Id(OrlVec3(1, 2, 3)), 0u);
        EXPECT_EQ(cIds.Id(OrlVec3(1, 2, 3.0000005f)), 1u);
        EXPECT_EQ(cIds.Id(OrlVec3(1, 2, 3)), 0u);
        // -0 is 0.
        EXPECT_EQ(cIds.Id(OrlVec3(0, -0.0f, 0)), 2u);
        EXPECT_EQ(cIds.Id(OrlVec3(-0.0f, 0, -0.0f)), 2u);
    }
    // A position too far out for its cell matches only its exact copies; a NaN coordinate has no cell.
    CPositionIds cIds(1e-6f);
    EXPECT_EQ(cIds.Id(OrlVec3(1e30f, 0, 0)), 0u);
    EXPECT_EQ(cIds.Id(OrlVec3(1.0000001e30f, 0, 0)), 1u);
    EXPECT_EQ(cIds.Id(OrlVec3(1e30f, 0, 0)), 0u);
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(cIds.Id(OrlVec3(fNaN, 0, 0)), 2u);
    EXPECT_EQ(cIds.Id(OrlVec3(fNaN, 0, 0)), 2u);
    EXPECT_EQ(cIds.Id(OrlVec3(0, 0, 0)), 3u);
    EXPECT_EQ(cIds.Id(OrlVec3(5e-7f, 0, 0)), 3u);

    // A vertex keeps the id it got first, wherever it is asked from later.
    CPositionIds cVertexIds(0.1f);
    EXPECT_EQ(cVertexIds.IdOfVertex(7, OrlVec3(0, 0, 0)), 0u);
    EXPECT_EQ(cVertexIds.IdOfVertex(3, OrlVec3(5, 0, 0)), 1u);
    EXPECT_EQ(cVertexIds.IdOfVertex(7, OrlVec3(5, 0, 0)), 0u);
    EXPECT_EQ(cVertexIds.IdOfVertex(9, OrlVec3(0.05f, 0, 0)), 0u);
}

// A map used with one tolerance and then reset to another gives every id, of positions and of vertices,
// that a new map of the new tolerance gives: with cells or exact, from either to either, and after a
// reset the tables grow from empty again.
TEST(SkinTriangleTest, PositionIdsAfterAResetAreThoseOfANewMap)
{
    std::mt19937 cRandom(23);
    std::uniform_int_distribution<int> cStep(-30, 30);
    std::vector<OrlVec3> vAsked;
    for (int i = 0; i < 3000; ++i)
    {
        vAsked.push_back(OrlVec3(static_cast<float>(cStep(cRandom)) / 64.0f,
                                 static_cast<float>(cStep(cRandom)) / 64.0f,
                                 static_cast<float>(cStep(cRandom)) / 64.0f));
    }
    const float afTolerances[] = {1.0f / 16.0f, 0.0f, 1.0f / 32.0f, 0.5f, 0.0f};
    CPositionIds cReused(0.25f);
    // The first use leaves positions, cells and vertices behind, more than some of the later ones need.
    for (unsigned int i = 0; i < vAsked.size(); ++i)
    {
        cReused.IdOfVertex(i, vAsked[i]);
    }
    for (const float fTolerance : afTolerances)
    {
        SCOPED_TRACE(fTolerance);
        cReused.Reset(fTolerance);
        EXPECT_EQ(cReused.size(), 0u);
        CPositionIds cNew(fTolerance);
        // Vertices named in another order than before, so that a vertex remembered from the last use
        // would show.
        for (unsigned int i = 0; i < vAsked.size(); ++i)
        {
            const unsigned int uiVertex = (7 * i + 3) % static_cast<unsigned int>(vAsked.size());
            ASSERT_EQ(cReused.IdOfVertex(uiVertex, vAsked[i]), cNew.IdOfVertex(uiVertex, vAsked[i])) << i;
            ASSERT_EQ(cReused.Id(vAsked[vAsked.size() - 1 - i]), cNew.Id(vAsked[vAsked.size() - 1 - i])) << i;
        }
        EXPECT_EQ(cReused.size(), cNew.size());
    }
}

TEST(SkinTriangleTest, PositionOrderIsTolerant)
{
    const COrlVec3SortFunctor cLess{0.01f};
    EXPECT_FALSE(cLess(OrlVec3(0, 0, 0), OrlVec3(0.005f, 0, 0)));
    EXPECT_FALSE(cLess(OrlVec3(0.005f, 0, 0), OrlVec3(0, 0, 0)));
    EXPECT_TRUE(cLess(OrlVec3(0, 0, 0), OrlVec3(0.02f, -5, 0)));
    EXPECT_FALSE(cLess(OrlVec3(0.02f, -5, 0), OrlVec3(0, 0, 0)));
    EXPECT_TRUE(cLess(OrlVec3(0, 0, 0), OrlVec3(0, 0, 1)));
}

// Weights of many triangles, shapes met again and shapes that are new mixed on one thread, each the bits of
// the weight worked out from its corners alone; corners that are no number weigh 0.
TEST(SkinTriangleTest, WeightsAreThoseOfTheirCornersAlone)
{
    std::mt19937 cRandom(23);
    std::uniform_real_distribution<float> cCoordinate(-2.0f, 2.0f);
    std::uniform_int_distribution<int> cShape(0, 15);
    std::vector<OrlVec3> vPositions;
    for (int i = 0; i < 6000; ++i)
    {
        if (i % 3 == 0)
        {
            // One of a few shapes, at a place of its own.
            const float s = 0.1f * static_cast<float>(1 + cShape(cRandom));
            const OrlVec3 vecAt(static_cast<float>(i), 0.0f, 0.0f);
            vPositions.insert(vPositions.end(), {vecAt, vecAt + OrlVec3(1, 0, 0), vecAt + OrlVec3(0, s, 0)});
        }
        else
        {
            for (int k = 0; k < 3; ++k)
            {
                vPositions.emplace_back(cCoordinate(cRandom), cCoordinate(cRandom), cCoordinate(cRandom));
            }
        }
    }
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    vPositions.insert(vPositions.end(), {OrlVec3(0, 0, 0), OrlVec3(fNaN, 0, 0), OrlVec3(0, 1, 0)});
    TPositionMap mapPositions(1e-6f);
    for (std::uint32_t t = 0; 3 * t + 2 < vPositions.size(); ++t)
    {
        STriangle sTriangle;
        for (std::uint32_t k = 0; k < 3; ++k)
        {
            sTriangle.m_auiIndices[k] = 3 * t + k;
        }
        sTriangle.Compute(vPositions.data(), mapPositions);
        const OrlVec3& p0 = vPositions[3 * t];
        const OrlVec3& p1 = vPositions[3 * t + 1];
        const OrlVec3& p2 = vPositions[3 * t + 2];
        const float fArea = (p1 - p0).Cross(p2 - p0).LengthSquared();
        const float afLengths[3] = {(p0 - p1).LengthSquared(), (p1 - p2).LengthSquared(),
                                    (p2 - p0).LengthSquared()};
        const float fShortest = std::min({afLengths[0], afLengths[1], afLengths[2]});
        const float fLongest = std::max({afLengths[0], afLengths[1], afLengths[2]});
        float fExpected = (1.0f - std::pow(fShortest / fLongest, 0.1f)) * fArea;
        if (std::isnan(fExpected))
        {
            fExpected = 0.0f;
        }
        std::uint32_t uiWeight = 0;
        std::uint32_t uiExpected = 0;
        std::memcpy(&uiWeight, &sTriangle.m_fWeight, sizeof(uiWeight));
        std::memcpy(&uiExpected, &fExpected, sizeof(uiExpected));
        ASSERT_EQ(uiWeight, uiExpected) << "triangle " << t;
    }
}

TEST(SkinTriangleTest, WeightsAndEdgeKeys)
{
    const float fRoot3 = std::sqrt(3.0f);
    const CSkin cSkin = MakeSkin({{0, 0, 0},
                                  {1, 0, 0},
                                  {0, 1, 0},
                                  {0.5f, fRoot3 / 2.0f, 0},
                                  {1, 0, 0},
                                  {0, 1, 0},
                                  {1, 1, 1},
                                  {2, 2, 2},
                                  {1, 1, 1}},
                                 {});
    TPositionMap mapPositions(1e-6f);
    STriangle sRight;
    sRight.m_auiIndices[0] = 0;
    sRight.m_auiIndices[1] = 1;
    sRight.m_auiIndices[2] = 2;
    sRight.Compute(cSkin.GetVertices(), mapPositions);
    EXPECT_FLOAT_EQ(sRight.m_fWeight, 1.0f - std::pow(0.5f, 0.1f));
    EXPECT_EQ(sRight.m_aEdgeKeys[0], OrlIVec2(0, 1));
    EXPECT_EQ(sRight.m_aEdgeKeys[1], OrlIVec2(1, 2));
    EXPECT_EQ(sRight.m_aEdgeKeys[2], OrlIVec2(0, 2));

    // Other vertex indices at the shared positions (a texture seam) give the same key.
    STriangle sSeam;
    sSeam.m_auiIndices[0] = 5;
    sSeam.m_auiIndices[1] = 4;
    sSeam.m_auiIndices[2] = 3;
    sSeam.Compute(cSkin.GetVertices(), mapPositions);
    EXPECT_EQ(sSeam.m_aEdgeKeys[0], sRight.m_aEdgeKeys[1]);

    STriangle sEquilateral;
    sEquilateral.m_auiIndices[0] = 0;
    sEquilateral.m_auiIndices[1] = 1;
    sEquilateral.m_auiIndices[2] = 3;
    sEquilateral.Compute(cSkin.GetVertices(), mapPositions);
    EXPECT_NEAR(sEquilateral.m_fWeight, 0.0f, 1e-6f);

    // Coinciding corners have no shape to compare: weight 0, not 0/0.
    STriangle sPoint;
    sPoint.m_auiIndices[0] = 6;
    sPoint.m_auiIndices[1] = 8;
    sPoint.m_auiIndices[2] = 6;
    sPoint.Compute(cSkin.GetVertices(), mapPositions);
    EXPECT_EQ(sPoint.m_fWeight, 0.0f);
}

TEST(SkinTessellationTest, GrowthTargetsAndKeptTriangles)
{
    // Two right triangles forming a 2 x 1 rectangle, and a third triangle whose corners are all below the
    // LOD threshold.
    CSkin cSkin = MakeSkin({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}},
                           {0, 1, 2, 0, 2, 3, 4, 5, 6});
    for (unsigned int i = 4; i < 7; ++i)
    {
        cSkin.GetVertices()[i].m_fLodValue = -0.5f;
    }
    CSkin cNone = cSkin;
    cNone.Tesselate(0.0f);
    EXPECT_EQ(cNone.GetNumVertices(), 7u);
    EXPECT_EQ(Indices(cNone), (std::vector<unsigned int>{4, 5, 6, 0, 1, 2, 0, 2, 3}));

    cSkin.Tesselate(1.0f);
    EXPECT_GE(cSkin.GetNumIndices() / 3, 1u + 4u);
    EXPECT_EQ(std::vector<unsigned int>(cSkin.GetIndices(), cSkin.GetIndices() + 3),
              (std::vector<unsigned int>{4, 5, 6}));
    // The long shared diagonal was split once, and both triangles share its midpoint.
    EXPECT_EQ(cSkin.GetNumVertices(), 8u);
    EXPECT_EQ(cSkin.GetVertices()[7].m_vecPosition, OrlVec3(1.0f, 0.5f, 0.0f));
    EXPECT_FLOAT_EQ(cSkin.ComputeSurfaceArea(), 2.5f);
}

TEST(SkinTessellationTest, SeamNeighboursGetTheirOwnMidpoint)
{
    // The second triangle uses copies of the diagonal's corners with other texture coordinates.
    CSkin cSkin =
        MakeSkin({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 0}, {2, 1, 0}}, {0, 1, 2, 4, 5, 3});
    cSkin.GetVertices()[4].m_fU = 1.0f;
    cSkin.GetVertices()[5].m_fU = 1.0f;
    cSkin.GetVertices()[0].m_aucColor[0] = 255;
    cSkin.GetVertices()[2].m_aucColor[0] = 0;
    cSkin.Tesselate(1.0f);
    ASSERT_EQ(cSkin.GetNumVertices(), 8u);
    EXPECT_EQ(cSkin.GetVertices()[6].m_vecPosition, cSkin.GetVertices()[7].m_vecPosition);
    EXPECT_EQ(cSkin.GetVertices()[6].m_aucColor[0], 127);
    EXPECT_EQ(cSkin.GetVertices()[7].m_fU, 1.0f);
}

TEST(SkinTessellationTest, EquilateralTriangleSplitsAtItsCentre)
{
    const float fRoot3 = std::sqrt(3.0f);
    CSkin cSkin = MakeSkin({{0, 0, 0}, {1, 0, 0}, {0.5f, fRoot3 / 2.0f, 0}}, {0, 1, 2});
    const std::uint32_t auiPicks[3] = {1u, 2u, 4u};
    const std::uint8_t aucReds[3] = {255u, 254u, 0u};
    const std::uint8_t aucGreens[3] = {1u, 1u, 0u};
    for (unsigned int i = 0; i < 3; ++i)
    {
        cSkin.GetVertices()[i].m_uiPickIndex = auiPicks[i];
        cSkin.GetVertices()[i].m_aucColor[0] = aucReds[i];
        cSkin.GetVertices()[i].m_aucColor[1] = aucGreens[i];
    }
    cSkin.Tesselate(2.0f);
    ASSERT_EQ(cSkin.GetNumVertices(), 4u);
    EXPECT_EQ(Indices(cSkin), (std::vector<unsigned int>{0, 1, 3, 1, 2, 3, 2, 0, 3}));
    const CSkinVertex& cCentre = cSkin.GetVertices()[3];
    EXPECT_NEAR(cCentre.m_vecPosition.y, fRoot3 / 6.0f, 1e-6f);
    // Its whole-number values are the sums of the corners' over three, rounded down.
    EXPECT_EQ(cCentre.m_uiPickIndex, 2u);
    EXPECT_EQ(cCentre.m_aucColor[0], 169u);
    EXPECT_EQ(cCentre.m_aucColor[1], 0u);

    // Coinciding corners (a ratio that is not a number) split at the centre too, and the loop ends.
    CSkin cPoint = MakeSkin({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, {0, 1, 2});
    cPoint.Tesselate(3.0f);
    // One triangle grows towards four: 1, 3, then 5 triangles.
    EXPECT_EQ(cPoint.GetNumIndices(), 15u);
}

TEST(SkinTessellationTest, TinyEdgesEndTheNeighbourScan)
{
    // Two thin triangles far below the position tolerance (set by a large triangle that is not eligible):
    // all their positions share one id, so every half made from them matches the split edge again.
    CSkin cSkin = MakeSkin({{0, 0, 0},
                            {1e-3f, 0, 0},
                            {0, 1e-5f, 0},
                            {0, -1e-5f, 0},
                            {0, 0, 1000},
                            {1000, 0, 1000},
                            {0, 1000, 1000}},
                           {0, 1, 2, 1, 0, 3, 4, 5, 6});
    for (unsigned int i = 4; i < 7; ++i)
    {
        cSkin.GetVertices()[i].m_fLodValue = -1.0f;
    }
    cSkin.Tesselate(1.0f);
    const unsigned int uiTriangles = cSkin.GetNumIndices() / 3;
    EXPECT_GE(uiTriangles, 1u + 4u);
    EXPECT_LE(uiTriangles, 1u + 16u);
    EXPECT_FLOAT_EQ(cSkin.ComputeSurfaceArea(), 0.5f * 1000.0f * 1000.0f + 1e-3f * 1e-5f);
}

TEST(SkinTessellationTest, SeamedRingKeepsItsSplitsAndBits)
{
    // The splits, their order and every byte of the result, as the tessellation has always made them.
    struct SCase
    {
        int m_nSides;
        int m_nRings;
        bool m_bOutsized;
        float m_fGrowth;
        unsigned int m_uiVertices;
        unsigned int m_uiIndices;
        std::uint32_t m_uiDigest;
    };
    const SCase asCases[] = {
        {24, 12, false, 3.0f, 1159u, 6480u, 0xe73419bbu},
        {7, 3, false, 0.5f, 41u, 171u, 0xdfa69d95u},
        {40, 30, false, 4.0f, 5979u, 35043u, 0x2f0e3548u},
        {16, 8, true, 2.0f, 416u, 2112u, 0xc3eb7075u},
    };
    for (const SCase& sCase : asCases)
    {
        CSkin cSkin = MakeSeamedRing(sCase.m_nSides, sCase.m_nRings, sCase.m_bOutsized);
        cSkin.Tesselate(sCase.m_fGrowth);
        SCOPED_TRACE(testing::Message()
                     << sCase.m_nSides << " x " << sCase.m_nRings << " by " << sCase.m_fGrowth);
        EXPECT_EQ(cSkin.GetNumVertices(), sCase.m_uiVertices);
        EXPECT_EQ(cSkin.GetNumIndices(), sCase.m_uiIndices);
        EXPECT_EQ(SkinBytesDigest(cSkin), sCase.m_uiDigest);
    }
}

TEST(SkinQuadifyTest, PairsTrianglesIntoQuads)
{
    CSkin cSquare = MakeSkin({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 0, 2, 3});
    cSquare.Quadify();
    EXPECT_EQ(Quads(cSquare), (std::vector<unsigned int>{0, 1, 2, 3}));

    // A strip of three triangles: one quad and the leftover triangle as a degenerate quad.
    CSkin cStrip =
        MakeSkin({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 2, 0}}, {0, 1, 2, 2, 1, 3, 2, 3, 4});
    cStrip.Quadify();
    const std::vector<unsigned int> vQuads = Quads(cStrip);
    ASSERT_EQ(vQuads.size(), 8u);
    EXPECT_EQ(vQuads[6], vQuads[7]);

    // Shared positions through different vertex indices do not pair.
    CSkin cSeam =
        MakeSkin({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 1, 0}}, {0, 1, 2, 4, 5, 3});
    cSeam.Quadify();
    EXPECT_EQ(Quads(cSeam), (std::vector<unsigned int>{0, 1, 2, 2, 4, 5, 3, 3}));

    CSkin cEmpty;
    cEmpty.Quadify();
    EXPECT_EQ(cEmpty.GetNumQuadIndices(), 0u);
}

TEST(SkinQuadifyTest, FirstDiagonalGivesEvenHalves)
{
    // Along a-c, a tiny and a large half; along b-d two even halves.
    CSkin cSkin = MakeSkin({{0, 0, 0}, {2, 0, 0}, {2.01f, 0.01f, 0}, {0, 2, 0}}, {0, 1, 2, 0, 2, 3});
    cSkin.Quadify();
    EXPECT_EQ(Quads(cSkin), (std::vector<unsigned int>{1, 2, 3, 0}));
}

TEST(SkinQuadifyTest, EqualInputGivesEqualQuadsOnAnyThreadCount)
{
    // A flat grid: every candidate is a square of score 0, so only the tie-break orders them.
    const unsigned int uiSide = 80;
    std::vector<OrlVec3> vPositions;
    std::vector<unsigned int> vIndices;
    for (unsigned int y = 0; y <= uiSide; ++y)
    {
        for (unsigned int x = 0; x <= uiSide; ++x)
        {
            vPositions.emplace_back(static_cast<float>(x), static_cast<float>(y), 0.0f);
        }
    }
    for (unsigned int y = 0; y < uiSide; ++y)
    {
        for (unsigned int x = 0; x < uiSide; ++x)
        {
            const unsigned int i = y * (uiSide + 1) + x;
            vIndices.insert(vIndices.end(), {i, i + 1, i + uiSide + 2, i, i + uiSide + 2, i + uiSide + 1});
        }
    }
    CSkin cOne = MakeSkin(vPositions, vIndices);
    CSkin cMany = cOne;
    const int nThreads = omp_get_max_threads();
    omp_set_num_threads(1);
    cOne.Quadify();
    omp_set_num_threads(16);
    cMany.Quadify();
    omp_set_num_threads(nThreads);
    EXPECT_EQ(Quads(cOne), Quads(cMany));
    EXPECT_EQ(cOne.GetNumQuadIndices(), 4u * uiSide * uiSide);
}

TEST(SkinTessellationTest, EvenSheetKeepsItsSplitsAndBits)
{
    // A flat sheet of equal cells, two equal triangles each: most weights tie with many others all the
    // way down, and the many triangles waiting to be split are taken a block at a time. The splits, their
    // order and every byte of the result stay as they were made.
    struct SCase
    {
        unsigned int m_uiSide;
        float m_fGrowth;
        unsigned int m_uiVertices;
        unsigned int m_uiIndices;
        std::uint32_t m_uiDigest;
    };
    const SCase asCases[] = {
        {6, 2.0f, 127u, 648u, 0x91c1c227u},
        {45, 4.0f, 10306u, 60750u, 0x83023cb8u},
    };
    for (const SCase& sCase : asCases)
    {
        CSkin cSkin = MakeEvenSheet(sCase.m_uiSide);
        cSkin.Tesselate(sCase.m_fGrowth);
        SCOPED_TRACE(testing::Message() << sCase.m_uiSide << " by " << sCase.m_fGrowth);
        EXPECT_EQ(cSkin.GetNumVertices(), sCase.m_uiVertices);
        EXPECT_EQ(cSkin.GetNumIndices(), sCase.m_uiIndices);
        EXPECT_EQ(SkinBytesDigest(cSkin), sCase.m_uiDigest);
    }
}

// One scratch through refinements of skins of different sizes and kinds (tolerant positions and exact
// ones, means that are not finite, a large skin after small ones and back) gives every byte that a
// refinement with lists of its own gives.
TEST(SkinTessellationTest, ReusedScratchGivesTheBytesOfAFreshOne)
{
    struct SCase
    {
        bool m_bSheet;
        int m_nSides;
        int m_nRings;
        bool m_bOutsized;
        float m_fGrowth;
    };
    const SCase asCases[] = {
        {false, 40, 30, false, 4.0f}, {true, 6, 0, false, 2.0f},  {false, 7, 3, false, 0.5f},
        {false, 16, 8, true, 2.0f},   {true, 30, 0, false, 4.0f}, {false, 24, 12, false, 3.0f},
        {false, 40, 30, false, 4.0f},
    };
    CTessellationScratch cScratch;
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(testing::Message() << (sCase.m_bSheet ? "sheet " : "ring ") << sCase.m_nSides << " x "
                                        << sCase.m_nRings << " by " << sCase.m_fGrowth);
        const CSkin cSource = sCase.m_bSheet
                                  ? MakeEvenSheet(static_cast<unsigned int>(sCase.m_nSides))
                                  : MakeSeamedRing(sCase.m_nSides, sCase.m_nRings, sCase.m_bOutsized);
        CSkin cFresh = cSource;
        cFresh.Tesselate(sCase.m_fGrowth);
        CSkin cReused = cSource;
        cReused.Tesselate(sCase.m_fGrowth, cScratch);
        ASSERT_GT(cFresh.GetNumIndices(), cSource.GetNumIndices());
        EXPECT_EQ(cReused.GetNumVertices(), cFresh.GetNumVertices());
        EXPECT_EQ(Indices(cReused), Indices(cFresh));
        EXPECT_EQ(SkinBytesDigest(cReused), SkinBytesDigest(cFresh));
    }
}

namespace
{
// What a sheet made by MakeKnottedSheet has beyond its cells.
struct SKnots
{
    // The cells right of the middle column use copies of its vertices with other texture coordinates.
    bool m_bSeam = false;
    // Every fifth cell's diagonal has a third triangle on it (a fin standing out of the sheet).
    bool m_bFins = false;
    // Blocks of 2 x 2 cells are two large triangles, whose edges along the rows and columns pass through
    // the corners of the cells beside them: the midpoints of those edges land on vertices already there.
    bool m_bCoarse = false;
    // A column of cells far narrower than the position tolerance, whose rows' edges join positions of one
    // id.
    bool m_bSliver = false;
    // Every third cell's triangles go round the other way, so that they meet their neighbours along edges
    // that both run the same way.
    bool m_bFlips = false;
};

// A sheet of uiSide x uiSide cells, two triangles each, bent as z = 0.02 x y (straight along its rows
// and columns, so that the midpoint of a row's edge is where the vertex between its ends lies), with
// varied texture coordinates and colours, and the knots asked for.
CSkin MakeKnottedSheet(unsigned int uiSide, const SKnots& sKnots)
{
    const unsigned int uiRow = uiSide + 1;
    const unsigned int uiMiddle = uiSide / 2;
    std::vector<CSkinVertex> vVertices;
    const auto fAdd = [&vVertices](float x, float y, float fU)
    {
        CSkinVertex cVertex;
        CSkinVertex::SetDefaultValues(&cVertex);
        cVertex.m_vecPosition = OrlVec3(x, y, 0.02f * x * y);
        cVertex.m_vecNormal = OrlVec3(-0.02f * y, -0.02f * x, 1.0f);
        cVertex.m_fU = fU;
        cVertex.m_fV = 0.1f * y;
        cVertex.m_uiPickIndex = static_cast<std::uint32_t>(vVertices.size() % 7);
        cVertex.m_aucColor[0] = static_cast<std::uint8_t>(vVertices.size() * 37);
        vVertices.push_back(cVertex);
        return static_cast<unsigned int>(vVertices.size() - 1);
    };
    for (unsigned int y = 0; y < uiRow; ++y)
    {
        for (unsigned int x = 0; x < uiRow; ++x)
        {
            fAdd(static_cast<float>(x), static_cast<float>(y), 0.1f * static_cast<float>(x));
        }
    }
    // The seam's copies of the middle column, and the sliver's column just right of the column after it.
    std::vector<unsigned int> vSeam(uiRow);
    std::vector<unsigned int> vSliver(uiRow);
    for (unsigned int y = 0; y < uiRow; ++y)
    {
        const float fY = static_cast<float>(y);
        vSeam[y] = sKnots.m_bSeam ? fAdd(static_cast<float>(uiMiddle), fY, 7.0f) : y * uiRow + uiMiddle;
        vSliver[y] =
            fAdd(static_cast<float>(uiMiddle + 1) + 1.0e-6f, fY, 0.1f * static_cast<float>(uiMiddle));
    }
    std::vector<unsigned int> vIndices;
    const auto fCorner = [&](unsigned int x, unsigned int y)
    {
        if (x == uiMiddle && sKnots.m_bSeam)
        {
            return vSeam[y];
        }
        return y * uiRow + x;
    };
    for (unsigned int y = 0; y < uiSide; ++y)
    {
        for (unsigned int x = 0; x < uiSide; ++x)
        {
            const bool bBlock =
                sKnots.m_bCoarse && x % 4 < 2 && y % 4 < 2 && x + 1 < uiMiddle && y + 1 < uiSide;
            if (bBlock && (x % 2 != 0 || y % 2 != 0))
            {
                continue;
            }
            const unsigned int uiStep = bBlock ? 2u : 1u;
            // The cells right of the middle column take its seam copies, those left of it the originals.
            unsigned int a = y * uiRow + x;
            unsigned int b = fCorner(x + uiStep, y);
            unsigned int c = fCorner(x + uiStep, y + uiStep);
            unsigned int d = (y + uiStep) * uiRow + x;
            if (x == uiMiddle)
            {
                a = fCorner(x, y);
                d = fCorner(x, y + 1);
            }
            if (x + uiStep == uiMiddle)
            {
                b = y * uiRow + uiMiddle;
                c = (y + uiStep) * uiRow + uiMiddle;
            }
            if (sKnots.m_bSliver && x == uiMiddle + 1)
            {
                // The narrow column between the cells' left corners and their copies just beside them.
                vIndices.insert(vIndices.end(), {a, vSliver[y], vSliver[y + 1], a, vSliver[y + 1], d});
                a = vSliver[y];
                d = vSliver[y + 1];
            }
            if (sKnots.m_bFlips && (x + y) % 3 == 0)
            {
                vIndices.insert(vIndices.end(), {a, c, b, a, d, c});
            }
            else
            {
                vIndices.insert(vIndices.end(), {a, b, c, a, c, d});
            }
            if (sKnots.m_bFins && (x + 3 * y) % 5 == 0)
            {
                const unsigned int uiTip =
                    fAdd(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 0.3f);
                vVertices[uiTip].m_vecPosition.z += 1.5f;
                vIndices.insert(vIndices.end(), {a, c, uiTip});
            }
        }
    }
    CSkin cSkin;
    cSkin.CopyVertices(vVertices);
    cSkin.CopyIndices(vIndices);
    return cSkin;
}
} // namespace

// Sheets whose triangles meet in the ways a refinement must tell apart: by positions but not vertices (a
// seam), three on one edge, a midpoint on a vertex already there (a coarse triangle beside fine ones) and
// edges below the position tolerance. The splits, their order and every byte of the result stay as they
// were made.
TEST(SkinTessellationTest, KnottedSheetKeepsItsSplitsAndBits)
{
    struct SCase
    {
        const char* m_szName;
        unsigned int m_uiSide;
        SKnots m_sKnots;
        float m_fGrowth;
        unsigned int m_uiVertices;
        unsigned int m_uiIndices;
        std::uint32_t m_uiDigest;
    };
    const SCase asCases[] = {
        {"plain", 12, {}, 3.0f, 638u, 3456u, 0x440850efu},
        {"seam", 12, {true, false, false, false}, 3.0f, 663u, 3456u, 0xf7839222u},
        {"fins", 12, {false, true, false, false}, 3.0f, 713u, 3804u, 0x9462b0cbu},
        {"coarse", 12, {false, false, true, false}, 3.0f, 626u, 3171u, 0x7b04833fu},
        {"sliver", 12, {false, false, false, true}, 3.0f, 698u, 3744u, 0x890995f8u},
        {"flips", 12, {false, false, false, false, true}, 3.0f, 638u, 3456u, 0xf28e0393u},
        {"seam and flips", 12, {true, false, false, false, true}, 2.0f, 501u, 2592u, 0xde71e3acu},
        {"all", 16, {true, true, true, true, true}, 4.0f, 1629u, 8151u, 0x9c4b465cu},
        {"all, little growth", 9, {true, true, true, true, true}, 0.5f, 183u, 828u, 0x4e9537a7u},
        {"all but flips", 16, {true, true, true, true, false}, 4.0f, 1634u, 8151u, 0x81d21cd6u},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        CSkin cSkin = MakeKnottedSheet(sCase.m_uiSide, sCase.m_sKnots);
        const unsigned int uiTriangles = cSkin.GetNumIndices() / 3;
        const float fArea = cSkin.ComputeSurfaceArea();
        cSkin.Tesselate(sCase.m_fGrowth);
        EXPECT_GE(cSkin.GetNumIndices() / 3,
                  static_cast<unsigned int>(uiTriangles * (1.0f + sCase.m_fGrowth)));
        EXPECT_NEAR(cSkin.ComputeSurfaceArea(), fArea, 1e-3f * fArea);
        EXPECT_EQ(cSkin.GetNumVertices(), sCase.m_uiVertices);
        EXPECT_EQ(cSkin.GetNumIndices(), sCase.m_uiIndices);
        EXPECT_EQ(SkinBytesDigest(cSkin), sCase.m_uiDigest);
    }
}

// A tube of uiSides sides between two rings, closed at one end by a fan whose centre comes after every
// vertex of the rings (as a cap's does): the centre's position has an edge to each rim position.
CSkin MakeCappedTube(unsigned int uiSides)
{
    std::vector<CSkinVertex> vVertices;
    for (unsigned int uiRing = 0; uiRing < 2; ++uiRing)
    {
        for (unsigned int i = 0; i < uiSides; ++i)
        {
            const float fAngle = 6.2831853f * static_cast<float>(i) / static_cast<float>(uiSides);
            CSkinVertex cVertex;
            CSkinVertex::SetDefaultValues(&cVertex);
            cVertex.m_vecPosition =
                OrlVec3(std::cos(fAngle), std::sin(fAngle), 0.5f * static_cast<float>(uiRing));
            cVertex.m_fU = static_cast<float>(i) / static_cast<float>(uiSides);
            cVertex.m_fV = static_cast<float>(uiRing);
            vVertices.push_back(cVertex);
        }
    }
    CSkinVertex cCentre;
    CSkinVertex::SetDefaultValues(&cCentre);
    cCentre.m_vecPosition = OrlVec3(0.0f, 0.0f, -0.1f);
    vVertices.push_back(cCentre);
    std::vector<unsigned int> vIndices;
    for (unsigned int i = 0; i < uiSides; ++i)
    {
        const unsigned int j = (i + 1) % uiSides;
        vIndices.insert(vIndices.end(), {i, j, uiSides + j, i, uiSides + j, uiSides + i});
    }
    for (unsigned int i = 0; i < uiSides; ++i)
    {
        vIndices.insert(vIndices.end(), {(i + 1) % uiSides, i, 2 * uiSides});
    }
    CSkin cSkin;
    cSkin.CopyVertices(vVertices);
    cSkin.CopyIndices(vIndices);
    return cSkin;
}

// The splits of a capped tube, whose cap's centre shares edges with every rim vertex, their order and
// every byte of the result stay as they were made; the cap keeps its area.
TEST(SkinTessellationTest, CappedTubeKeepsItsSplitsAndBits)
{
    struct SCase
    {
        unsigned int m_uiSides;
        float m_fGrowth;
        unsigned int m_uiVertices;
        unsigned int m_uiIndices;
        std::uint32_t m_uiDigest;
    };
    const SCase asCases[] = {
        {12, 2.0f, 61u, 324u, 0xbb6b9388u},
        {64, 1.0f, 225u, 1152u, 0xb73f2051u},
        {300, 0.5f, 826u, 4050u, 0x69239edeu},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(testing::Message() << sCase.m_uiSides << " sides by " << sCase.m_fGrowth);
        CSkin cSkin = MakeCappedTube(sCase.m_uiSides);
        const float fArea = cSkin.ComputeSurfaceArea();
        cSkin.Tesselate(sCase.m_fGrowth);
        EXPECT_NEAR(cSkin.ComputeSurfaceArea(), fArea, 1e-4f * fArea);
        EXPECT_EQ(cSkin.GetNumVertices(), sCase.m_uiVertices);
        EXPECT_EQ(cSkin.GetNumIndices(), sCase.m_uiIndices);
        EXPECT_EQ(SkinBytesDigest(cSkin), sCase.m_uiDigest);
    }
}
