#include "geometry/CSkin.h"

#include "tests/support/DomainAsserts.h"

#include "tests/support/geometry/CornerSkin.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
using dvtest::MakeSkin;
using dvtest::SCorner;

// A unit square in the XY plane (u along x, v along y) as two counter-clockwise triangles, and an unused
// fifth vertex with a tilted frame.
CSkin Square()
{
    CSkin cSkin = MakeSkin({{OrlVec3(0, 0, 0), 0, 0},
                            {OrlVec3(1, 0, 0), 1, 0},
                            {OrlVec3(1, 1, 0), 1, 1},
                            {OrlVec3(0, 1, 0), 0, 1},
                            {OrlVec3(5, 5, 5), 0, 0}},
                           {0, 1, 2, 0, 2, 3});
    for (unsigned int i = 0; i < 5; ++i)
    {
        CSkinVertex& cVertex = cSkin.GetVertices()[i];
        cVertex.m_vecNormal = OrlVec3(0.0f, 0.6f, 0.8f);
        cVertex.m_vecBinormal = OrlVec3(0.0f, 0.8f, -0.6f);
        cVertex.m_vecTangent = OrlVec3(2.0f, 0.0f, 0.0f);
    }
    return cSkin;
}

// A skin of many small random triangles sharing vertices, for comparisons across thread counts.
CSkin RandomSkin(unsigned int uiVertices, unsigned int uiTriangles)
{
    std::mt19937 cRandom(17);
    std::uniform_real_distribution<float> cUnit(-1.0f, 1.0f);
    std::uniform_int_distribution<unsigned int> cIndex(0, uiVertices - 1);
    CSkin cSkin;
    cSkin.SetNumVertices(uiVertices);
    for (unsigned int i = 0; i < uiVertices; ++i)
    {
        CSkinVertex& cVertex = cSkin.GetVertices()[i];
        cVertex.m_vecPosition = OrlVec3(cUnit(cRandom), cUnit(cRandom), cUnit(cRandom));
        cVertex.m_fU = cUnit(cRandom);
        cVertex.m_fV = cUnit(cRandom);
        // Every tenth vertex repeats the position of the one before (a seam).
        if (i % 10 == 9)
        {
            cVertex.m_vecPosition = cSkin.GetVertices()[i - 1].m_vecPosition;
        }
    }
    std::vector<unsigned int> vIndices(3 * static_cast<std::size_t>(uiTriangles));
    for (unsigned int& uiIndex : vIndices)
    {
        uiIndex = cIndex(cRandom);
    }
    cSkin.CopyIndices(vIndices);
    return cSkin;
}

bool SameVertices(const CSkin& a, const CSkin& b)
{
    return a.GetNumVertices() == b.GetNumVertices() &&
           std::memcmp(a.GetVertices(), b.GetVertices(), a.GetNumVertices() * sizeof(CSkinVertex)) == 0;
}

// The smoothing as a plain pass over the triangles, adding into the vertices in triangle order.
void SerialSmoothNormals(CSkin& cSkin)
{
    const unsigned int n = cSkin.GetNumVertices();
    std::vector<OrlVec3> vFace(n), vTangent(n), vBinormal(n);
    const unsigned int* pIndices = cSkin.GetIndices();
    CSkinVertex* pVertices = cSkin.GetVertices();
    for (unsigned int k = 0; k + 2 < cSkin.GetNumIndices(); k += 3)
    {
        const CSkinVertex& a = pVertices[pIndices[k]];
        const CSkinVertex& b = pVertices[pIndices[k + 1]];
        const CSkinVertex& c = pVertices[pIndices[k + 2]];
        const OrlVec3 e1 = b.m_vecPosition - a.m_vecPosition;
        const OrlVec3 e2 = c.m_vecPosition - a.m_vecPosition;
        const float du1 = b.m_fU - a.m_fU, dv1 = b.m_fV - a.m_fV, du2 = c.m_fU - a.m_fU,
                    dv2 = c.m_fV - a.m_fV;
        const float r = du1 * dv2 - du2 * dv1;
        const float s = r != 0.0f ? 1.0f / r : 1.0f;
        for (int j = 0; j < 3; ++j)
        {
            vFace[pIndices[k + j]] += e1.Cross(e2);
            vTangent[pIndices[k + j]] += (e1 * dv2 - e2 * dv1) * s;
            vBinormal[pIndices[k + j]] += (e2 * du1 - e1 * du2) * s;
        }
    }
    for (unsigned int i = 0; i < n; ++i)
    {
        vFace[i].Normalize();
        vTangent[i].Normalize();
        vBinormal[i].Normalize();
        pVertices[i].m_vecNormal = vFace[i];
        pVertices[i].m_vecTangent = vTangent[i];
        pVertices[i].m_vecBinormal = vBinormal[i];
    }
}

// Runs the operation on a copy of the skin with the given number of threads.
template <typename TOperation>
CSkin WithThreads(const CSkin& cSkin, int nThreads, const TOperation& fnOperation)
{
    CSkin cCopy = cSkin;
    const int nBefore = omp_get_max_threads();
    omp_set_num_threads(nThreads);
    fnOperation(cCopy);
    omp_set_num_threads(nBefore);
    return cCopy;
}

// Eight separate triangles in the XY plane facing +Z, the first uiDisagreeing of them with normals -Z.
CSkin EightTriangles(unsigned int uiDisagreeing)
{
    std::vector<SCorner> vCorners;
    std::vector<unsigned int> vIndices;
    for (unsigned int t = 0; t < 8; ++t)
    {
        const float x = static_cast<float>(2 * t);
        vCorners.push_back({OrlVec3(x, 0, 0), 0, 0});
        vCorners.push_back({OrlVec3(x + 1, 0, 0), 1, 0});
        vCorners.push_back({OrlVec3(x, 1, 0), 0, 1});
        vIndices.insert(vIndices.end(), {3 * t, 3 * t + 1, 3 * t + 2});
    }
    CSkin cSkin = MakeSkin(vCorners, vIndices);
    for (unsigned int i = 0; i < 3 * uiDisagreeing; ++i)
    {
        cSkin.GetVertices()[i].m_vecNormal = OrlVec3(0.0f, 0.0f, -1.0f);
    }
    return cSkin;
}

std::vector<unsigned int> IndicesOf(const CSkin& cSkin)
{
    return std::vector<unsigned int>(cSkin.GetIndices(), cSkin.GetIndices() + cSkin.GetNumIndices());
}

bool TriangleFlipped(const CSkin& cSkin, unsigned int t)
{
    return cSkin.GetIndices()[3 * t + 1] == 3 * t + 2;
}
} // namespace

// --- Smoothing

TEST(SkinNormals, SmoothingFullyGivesTheRecomputedDirections)
{
    CSkin cComputed = Square();
    cComputed.ComputeSmoothNormals();
    EXPECT_VEC3_NEAR(cComputed.GetVertices()[0].m_vecNormal, OrlVec3(0, 0, 1), 0.0f);
    EXPECT_VEC3_NEAR(cComputed.GetVertices()[0].m_vecTangent, OrlVec3(1, 0, 0), 0.0f);
    EXPECT_VEC3_NEAR(cComputed.GetVertices()[0].m_vecBinormal, OrlVec3(0, 1, 0), 0.0f);
    // No triangle uses the fifth vertex: its frame becomes zero.
    EXPECT_EQ(cComputed.GetVertices()[4].m_vecNormal, OrlVec3(0, 0, 0));
    EXPECT_EQ(cComputed.GetVertices()[4].m_vecTangent, OrlVec3(0, 0, 0));

    for (float fAmount : {1.0f, 3.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        CSkin cSmoothed = Square();
        cSmoothed.SmoothNormals(fAmount, false);
        for (unsigned int i = 0; i < 5; ++i)
        {
            EXPECT_VEC3_NEAR(cSmoothed.GetVertices()[i].m_vecNormal, cComputed.GetVertices()[i].m_vecNormal,
                             1e-6f);
            EXPECT_VEC3_NEAR(cSmoothed.GetVertices()[i].m_vecBinormal,
                             cComputed.GetVertices()[i].m_vecBinormal, 1e-6f);
        }
    }
}

TEST(SkinNormals, SmoothingByNothingOnlyRenormalisesAndFlipsTheTangentWhenAsked)
{
    for (float fAmount : {0.0f, -2.0f})
    {
        CSkin cSkin = Square();
        cSkin.SmoothNormals(fAmount, true);
        EXPECT_VEC3_NEAR(cSkin.GetVertices()[1].m_vecNormal, OrlVec3(0.0f, 0.6f, 0.8f), 1e-7f);
        EXPECT_VEC3_NEAR(cSkin.GetVertices()[1].m_vecTangent, OrlVec3(-1.0f, 0.0f, 0.0f), 0.0f);
    }
    // Half way, an unused vertex keeps its direction.
    CSkin cHalf = Square();
    cHalf.SmoothNormals(0.5f, false);
    EXPECT_VEC3_NEAR(cHalf.GetVertices()[4].m_vecNormal, OrlVec3(0.0f, 0.6f, 0.8f), 1e-7f);
    EXPECT_VEC3_NEAR(cHalf.GetVertices()[0].m_vecNormal, OrlVec3(0.0f, 0.316228f, 0.948683f), 1e-6f);
}

TEST(SkinNormals, ZeroAreaAddsNothingAndADegenerateMappingAddsItsPlainVectors)
{
    // The second triangle has no area; the first one's texture coordinates collapse (r = 0).
    CSkin cSkin = MakeSkin({{OrlVec3(0, 0, 0), 0, 0},
                            {OrlVec3(2, 0, 0), 0, 0},
                            {OrlVec3(0, 1, 0), 0, 0},
                            {OrlVec3(4, 0, 0), 0, 0}},
                           {0, 1, 2, 0, 1, 3});
    cSkin.ComputeSmoothNormals();
    EXPECT_VEC3_NEAR(cSkin.GetVertices()[3].m_vecNormal, OrlVec3(0, 0, 0), 0.0f);
    EXPECT_VEC3_NEAR(cSkin.GetVertices()[2].m_vecNormal, OrlVec3(0, 0, 1), 0.0f);
    // A mapping along one axis only (r = 0) adds its vectors unscaled.
    CSkin cLine =
        MakeSkin({{OrlVec3(0, 0, 0), 0, 0}, {OrlVec3(2, 0, 0), 1, 0}, {OrlVec3(0, 1, 0), 2, 0}}, {0, 1, 2});
    cLine.ComputeSmoothNormals();
    // B = e2 * 1 - e1 * 2 = (-4, 1, 0).
    EXPECT_VEC3_NEAR(cLine.GetVertices()[0].m_vecBinormal, OrlVec3(-4.0f, 1.0f, 0.0f) / std::sqrt(17.0f),
                     1e-6f);
}

TEST(SkinNormals, SeamVerticesShadeAlikeOnlyWhenSmoothedAcrossSeams)
{
    // Two triangles folded along the y axis; the fold's vertices are split (different u) on each side.
    const std::vector<SCorner> vCorners = {{OrlVec3(0, 0, 0), 0, 0}, {OrlVec3(0, 1, 0), 0, 1},
                                           {OrlVec3(1, 0, 0), 1, 0}, {OrlVec3(0, 0, 0), 5, 0},
                                           {OrlVec3(0, 1, 0), 5, 1}, {OrlVec3(0, 0, 1), 6, 0}};
    const std::vector<unsigned int> vIndices = {0, 2, 1, 3, 4, 5};
    CSkin cPlain = MakeSkin(vCorners, vIndices);
    cPlain.SmoothNormals(1.0f, false);
    CSkin cAcross = MakeSkin(vCorners, vIndices);
    cAcross.SmoothNormalsNoSeams(1.0f, false);

    EXPECT_VEC3_NEAR(cPlain.GetVertices()[0].m_vecNormal, OrlVec3(0, 0, 1), 0.0f);
    EXPECT_VEC3_NEAR(cPlain.GetVertices()[3].m_vecNormal, OrlVec3(1, 0, 0), 0.0f);
    const OrlVec3 vecShared(0.70710677f, 0.0f, 0.70710677f);
    EXPECT_VEC3_NEAR(cAcross.GetVertices()[0].m_vecNormal, vecShared, 1e-6f);
    EXPECT_VEC3_NEAR(cAcross.GetVertices()[3].m_vecNormal, vecShared, 1e-6f);
    // Tangents stay per vertex.
    EXPECT_VEC3_NEAR(cAcross.GetVertices()[0].m_vecTangent, cPlain.GetVertices()[0].m_vecTangent, 0.0f);
}

// The sums are gathered per vertex in triangle order: the same bits as a plain pass, on any number of
// threads.
TEST(SkinNormals, ResultsAreBitIdenticalOnOneAndManyThreadsAndToAPlainPass)
{
    const CSkin cSkin = RandomSkin(20000, 40000);
    CSkin cSerial = cSkin;
    SerialSmoothNormals(cSerial);
    const CSkin cOne = WithThreads(cSkin, 1, [](CSkin& c) { c.ComputeSmoothNormals(); });
    const CSkin cMany = WithThreads(cSkin, 16, [](CSkin& c) { c.ComputeSmoothNormals(); });
    EXPECT_TRUE(SameVertices(cOne, cSerial));
    EXPECT_TRUE(SameVertices(cOne, cMany));

    auto fnBlend = [](CSkin& c) { c.SmoothNormals(0.7f, true); };
    EXPECT_TRUE(SameVertices(WithThreads(cSkin, 1, fnBlend), WithThreads(cSkin, 16, fnBlend)));
    auto fnSeams = [](CSkin& c) { c.SmoothNormalsNoSeams(0.7f, false); };
    EXPECT_TRUE(SameVertices(WithThreads(cSkin, 1, fnSeams), WithThreads(cSkin, 16, fnSeams)));
    auto fnTangents = [](CSkin& c) { c.ComputeTangents(); };
    EXPECT_TRUE(SameVertices(WithThreads(cSkin, 1, fnTangents), WithThreads(cSkin, 16, fnTangents)));
}

TEST(SkinNormals, TrianglesNamingMissingVerticesAreLeftOut)
{
    CSkin cSkin = Square();
    CSkin cBroken = Square();
    cBroken.AddTriangles({}, {0, 1, 99});
    cSkin.ComputeSmoothNormals();
    cBroken.ComputeSmoothNormals();
    EXPECT_TRUE(SameVertices(cSkin, cBroken));
}

// --- Tangents

TEST(SkinNormals, TangentsFollowTheTextureDirectionsAgainstTheNormals)
{
    CSkin cSkin = Square();
    for (unsigned int i = 0; i < 5; ++i)
    {
        cSkin.GetVertices()[i].m_vecNormal = OrlVec3(0, 0, 1);
    }
    cSkin.ComputeTangents();
    EXPECT_VEC3_NEAR(cSkin.GetVertices()[2].m_vecTangent, OrlVec3(1, 0, 0), 0.0f);
    EXPECT_VEC3_NEAR(cSkin.GetVertices()[2].m_vecBinormal, OrlVec3(0, 1, 0), 0.0f);
    EXPECT_EQ(cSkin.GetVertices()[4].m_vecTangent, OrlVec3(0, 0, 0));
    EXPECT_EQ(cSkin.GetVertices()[4].m_vecBinormal, OrlVec3(0, 0, 0));

    // A mirrored u turns the tangent round.
    for (unsigned int i = 0; i < 4; ++i)
    {
        cSkin.GetVertices()[i].m_fU = 1.0f - cSkin.GetVertices()[i].m_fU;
    }
    cSkin.ComputeTangents();
    EXPECT_VEC3_NEAR(cSkin.GetVertices()[2].m_vecTangent, OrlVec3(-1, 0, 0), 0.0f);
}

// --- Winding

TEST(SkinNormals, AWholeRangeFlipsWhenHalfItsTrianglesDisagree)
{
    struct SCase
    {
        unsigned int m_uiDisagreeing;
        bool m_bFlipped;
    };
    const SCase asCases[] = {{0, false}, {3, false}, {4, true}, {8, true}};
    for (const SCase& sCase : asCases)
    {
        CSkin cSkin = EightTriangles(sCase.m_uiDisagreeing);
        bool bResult = !sCase.m_bFlipped;
        cSkin.FixWindingForNormals(true, &bResult, 0, 0);
        EXPECT_EQ(bResult, sCase.m_bFlipped) << sCase.m_uiDisagreeing;
        for (unsigned int t = 0; t < 8; ++t)
        {
            EXPECT_EQ(TriangleFlipped(cSkin, t), sCase.m_bFlipped)
                << sCase.m_uiDisagreeing << " triangle " << t;
        }
    }
}

TEST(SkinNormals, OutsideWholeRangesOnlyDisagreeingTrianglesFlip)
{
    CSkin cSkin = EightTriangles(3);
    bool bResult = false;
    cSkin.FixWindingForNormals(false, &bResult, 0, 0);
    EXPECT_TRUE(bResult);
    for (unsigned int t = 0; t < 8; ++t)
    {
        EXPECT_EQ(TriangleFlipped(cSkin, t), t < 3) << t;
    }
    // A triangle at exactly 90 degrees to its normals stays.
    CSkin cSideways = EightTriangles(0);
    for (unsigned int i = 0; i < 24; ++i)
    {
        cSideways.GetVertices()[i].m_vecNormal = OrlVec3(1, 0, 0);
    }
    cSideways.FixWindingForNormals(false, &bResult, 0, 0);
    EXPECT_FALSE(bResult);
    cSideways.FixWindingForNormals(false, nullptr, 0, 0);
}

// A triangle turns exactly when its corners' normals lie more than 90 degrees from its face, however near
// the angle comes to a right one and whatever the triangle's size; tiny, huge and non-finite corners
// are judged as before.
TEST(SkinNormals, TrianglesTurnOnlyPastARightAngleAtAnySize)
{
    struct SCase
    {
        double m_dDegrees;
        float m_fScale;
        bool m_bFlipped;
    };
    const SCase asCases[] = {
        {0.0, 1.0f, false},   {45.0, 1.0f, false},    {89.9, 1.0f, false},    {89.94, 1.0f, false},
        {89.99, 1.0f, false}, {89.9999, 1.0f, false}, {90.0001, 1.0f, true},  {90.01, 1.0f, true},
        {90.06, 1.0f, true},  {135.0, 1.0f, true},    {180.0, 1.0f, true},    {89.9, 1e-9f, false},
        {90.1, 1e-9f, true},  {30.0, 1e-25f, false},  {150.0, 1e-25f, false}, {89.9, 1e9f, false},
        {90.1, 1e9f, true},   {30.0, 1e30f, false},   {150.0, 1e30f, false},
    };
    for (const SCase& sCase : asCases)
    {
        const double dRadians = sCase.m_dDegrees * 3.14159265358979323846 / 180.0;
        const OrlVec3 vecNormal(static_cast<float>(std::sin(dRadians)), 0.0f,
                                static_cast<float>(std::cos(dRadians)));
        const float s = sCase.m_fScale;
        CSkin cSkin = MakeSkin({{OrlVec3(0, 0, 0), 0, 0}, {OrlVec3(s, 0, 0), 1, 0}, {OrlVec3(0, s, 0), 0, 1}},
                               {0, 1, 2});
        for (unsigned int i = 0; i < 3; ++i)
        {
            cSkin.GetVertices()[i].m_vecNormal = vecNormal;
        }
        bool bResult = !sCase.m_bFlipped;
        cSkin.FixWindingForNormals(false, &bResult, 0, 0);
        EXPECT_EQ(bResult, sCase.m_bFlipped) << sCase.m_dDegrees << " degrees at scale " << s;
        EXPECT_EQ(TriangleFlipped(cSkin, 0), sCase.m_bFlipped)
            << sCase.m_dDegrees << " degrees at scale " << s;
    }
    // Corners that are no numbers judge nothing.
    CSkin cSkin = MakeSkin({{OrlVec3(0, 0, 0), 0, 0},
                            {OrlVec3(std::numeric_limits<float>::quiet_NaN(), 0, 0), 1, 0},
                            {OrlVec3(0, 1, 0), 0, 1}},
                           {0, 1, 2});
    bool bResult = true;
    cSkin.FixWindingForNormals(false, &bResult, 0, 0);
    EXPECT_FALSE(bResult);
}

// A range of one triangle that does not start at 0, or a range holding no disagreeing triangle, must
// never be turned.
TEST(SkinNormals, ShortRangesAreJudgedByTheirLengthAndNeverFlipWithoutADisagreement)
{
    struct SCase
    {
        unsigned int m_uiStart;
        unsigned int m_uiEnd;
    };
    const SCase asCases[] = {{3, 6}, {21, 24}, {3, 7}, {0, 5}};
    for (const SCase& sCase : asCases)
    {
        CSkin cSkin = EightTriangles(0);
        const std::vector<unsigned int> vBefore = IndicesOf(cSkin);
        bool bResult = true;
        cSkin.FixWindingForNormals(true, &bResult, sCase.m_uiStart, sCase.m_uiEnd);
        EXPECT_FALSE(bResult) << sCase.m_uiStart << ".." << sCase.m_uiEnd;
        EXPECT_EQ(IndicesOf(cSkin), vBefore) << sCase.m_uiStart << ".." << sCase.m_uiEnd;
    }
    // A disagreeing triangle alone in its range still turns.
    CSkin cSkin = EightTriangles(2);
    cSkin.FixWindingForNormals(true, nullptr, 3, 6);
    EXPECT_FALSE(TriangleFlipped(cSkin, 0));
    EXPECT_TRUE(TriangleFlipped(cSkin, 1));
}

// --- Sides

TEST(SkinNormals, TwoSidedSkinsRepeatEveryVertexTriangleAndQuadTurnedRound)
{
    CSkin cSkin = Square();
    cSkin.GetExtras()[1].m_uiBoneID = 3;
    cSkin.MakeTwoSided();
    ASSERT_EQ(cSkin.GetNumVertices(), 10u);
    EXPECT_EQ(cSkin.GetVertices()[6].m_vecNormal, OrlVec3(0.0f, -0.6f, -0.8f));
    EXPECT_EQ(cSkin.GetVertices()[6].m_vecTangent, OrlVec3(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(cSkin.GetExtras()[6].m_uiBoneID, 3u);
    EXPECT_EQ(IndicesOf(cSkin), (std::vector<unsigned int>{0, 1, 2, 0, 2, 3, 5, 7, 6, 5, 8, 7}));
    EXPECT_EQ(cSkin.GetNumQuadIndices(), 0u);

    CSkin cQuads = Square();
    cQuads.CopyQuadIndices({0, 1, 2, 3}, true);
    cQuads.MakeTwoSided();
    EXPECT_EQ(std::vector<unsigned int>(cQuads.GetQuadIndices(), cQuads.GetQuadIndices() + 8),
              (std::vector<unsigned int>{0, 1, 2, 3, 5, 8, 7, 6}));

    CSkin cNoTriangles = MakeSkin({{OrlVec3(0, 0, 0), 0, 0}}, {});
    cNoTriangles.MakeTwoSided();
    EXPECT_EQ(cNoTriangles.GetNumVertices(), 1u);
}

TEST(SkinNormals, BackSkinsFaceAwayAndThicknessPushesBothSidesApart)
{
    CSkin cFront = Square();
    CSkin cBack;
    cBack.CreateBackSkin(cFront, 0.0f);
    EXPECT_EQ(cFront.GetVertices()[0].m_vecPosition, OrlVec3(0, 0, 0));
    EXPECT_EQ(cBack.GetVertices()[0].m_vecNormal, OrlVec3(0.0f, -0.6f, -0.8f));
    EXPECT_EQ(IndicesOf(cBack), (std::vector<unsigned int>{0, 2, 1, 0, 3, 2}));

    cBack.CreateBackSkin(cFront, 0.5f);
    EXPECT_VEC3_NEAR(cFront.GetVertices()[2].m_vecPosition, OrlVec3(1.0f, 1.0f, 0.25f), 0.0f);
    EXPECT_VEC3_NEAR(cBack.GetVertices()[2].m_vecPosition, OrlVec3(1.0f, 1.0f, -0.25f), 0.0f);
    // The unused vertex has no face normal and stays where it was.
    EXPECT_EQ(cFront.GetVertices()[4].m_vecPosition, OrlVec3(5, 5, 5));

    CSkin cFew = MakeSkin({{OrlVec3(0, 0, 0), 0, 0}}, {0, 0});
    cBack.CreateBackSkin(cFew, 1.0f);
    EXPECT_EQ(cBack.GetVertices()[0].m_vecNormal, OrlVec3(0, 0, 1));
    EXPECT_EQ(IndicesOf(cBack), (std::vector<unsigned int>{0, 0}));
}
