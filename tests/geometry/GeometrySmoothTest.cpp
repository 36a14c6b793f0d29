/*
 * Checks the smoothing of a triangle list into sorted vertex records and an index list, where
 * corners share a record if position, data and smoothed normal agree. Small meshes with known
 * angles go through a common helper that tests the rules every result must keep, and each test
 * then looks at its own record counts and normals. The angle is in degrees and decides which faces
 * around a corner are averaged together.
 */
#include "geometry/OrlGeometrySmooth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using OrlGeometrySmooth::SSmoothedVert;
using OrlGeometrySmooth::STriangle;

namespace
{
STriangle Triangle(const OrlVec3& a, const OrlVec3& b, const OrlVec3& c, std::uint64_t uiData = 0)
{
    STriangle s;
    s.m_aCorners[0] = {a, uiData};
    s.m_aCorners[1] = {b, uiData};
    s.m_aCorners[2] = {c, uiData};
    return s;
}

// A unit cube around the origin, two triangles per face, every face normal pointing outwards.
std::vector<STriangle> Cube()
{
    std::vector<STriangle> v;
    for (int nAxis = 0; nAxis < 3; ++nAxis)
    {
        // The sign is applied to n and w but not to u, so u cross w equals n on both sides: for X,
        // Y cross Z gives +X and Y cross -Z gives -X. This keeps the winding outward. Every corner
        // coordinate comes out as exactly 0.5 or -0.5, so corners shared between faces match bit
        // for bit.
        for (const float fSign : {1.0f, -1.0f})
        {
            OrlVec3 n, u, w;
            n[nAxis] = fSign;
            u[(nAxis + 1) % 3] = 1.0f;
            w[(nAxis + 2) % 3] = fSign;
            const OrlVec3 c = n * 0.5f;
            const OrlVec3 p0 = c - u * 0.5f - w * 0.5f, p1 = c + u * 0.5f - w * 0.5f;
            const OrlVec3 p2 = c + u * 0.5f + w * 0.5f, p3 = c - u * 0.5f + w * 0.5f;
            v.push_back(Triangle(p0, p1, p2));
            v.push_back(Triangle(p0, p2, p3));
        }
    }
    return v;
}

struct SResult
{
    std::vector<SSmoothedVert> m_vVertices;
    std::vector<std::uint32_t> m_vIndices;
};

SResult SmoothChecked(const std::vector<STriangle>& vTriangles, float fAngle)
{
    SResult s;
    // Both outputs start with leftover content of the wrong size, which the call has to replace
    // and not append to.
    s.m_vVertices.resize(3);
    s.m_vIndices.assign(5, 99u);
    EXPECT_TRUE(OrlGeometrySmooth::Smooth(vTriangles, fAngle, s.m_vVertices, s.m_vIndices));
    EXPECT_EQ(s.m_vIndices.size(), vTriangles.size() * 3);
    // Strictly rising order also rules out two equal records.
    for (std::size_t i = 1; i < s.m_vVertices.size(); ++i)
        EXPECT_TRUE(s.m_vVertices[i - 1] < s.m_vVertices[i]) << "records out of order at " << i;
    for (std::size_t i = 0; i < s.m_vIndices.size(); ++i)
    {
        // Index i belongs to corner i % 3 of triangle i / 3, so index 7 is corner 1 of triangle 2.
        // The checked at() throws on an index past the records.
        const SSmoothedVert& sVert = s.m_vVertices.at(s.m_vIndices[i]);
        const auto& sCorner = vTriangles[i / 3].m_aCorners[i % 3];
        EXPECT_EQ(sVert.m_vecPosition, sCorner.m_vecPosition);
        EXPECT_EQ(sVert.m_uiData, sCorner.m_uiData);
    }
    return s;
}
} // namespace

TEST(GeometrySmoothTest, EmptyInputEmptiesBothOutputs)
{
    const SResult s = SmoothChecked({}, 45.0f);
    EXPECT_TRUE(s.m_vVertices.empty());
}

TEST(GeometrySmoothTest, CubeSplitsAtSharpEdges)
{
    struct SCase
    {
        float m_fAngle;
        std::size_t m_uiRecords;
    };
    // Six faces with four corners give 24 records when the edges stay sharp, and 8 when the three
    // faces at a corner merge. Neighbouring normals are 90 degrees apart, so the limit itself
    // still joins. Negative angles and NaN act like 0, and angles above 180 like 180. Even at 0
    // the two triangles of a face share their corners.
    const SCase aCases[] = {
        {60.0f, 24}, {89.9f, 24}, {0.0f, 24},  {-10.0f, 24}, {std::numeric_limits<float>::quiet_NaN(), 24},
        {90.0f, 8},  {180.0f, 8}, {1000.0f, 8}};
    const std::vector<STriangle> vCube = Cube();
    for (const SCase& c : aCases)
    {
        const SResult s = SmoothChecked(vCube, c.m_fAngle);
        ASSERT_EQ(s.m_vVertices.size(), c.m_uiRecords) << c.m_fAngle;
        for (std::size_t i = 0; i < s.m_vIndices.size(); ++i)
        {
            const SSmoothedVert& sVert = s.m_vVertices[s.m_vIndices[i]];
            const OrlVec3& n = sVert.m_vecNormal;
            EXPECT_NEAR(n.Length(), 1.0f, 1e-6f);
            if (c.m_uiRecords == 24)
            {
                // The face's own normal.
                const STriangle& t = vCube[i / 3];
                OrlVec3 vecFace = (t.m_aCorners[0].m_vecPosition - t.m_aCorners[1].m_vecPosition)
                                      .Cross(t.m_aCorners[1].m_vecPosition - t.m_aCorners[2].m_vecPosition);
                vecFace.Normalize();
                // Compared exactly: averaging two coplanar triangles must not disturb the normal.
                EXPECT_EQ(n, vecFace) << c.m_fAngle;
            }
            else
            {
                // One normal per corner, pointing out through the corner.
                for (int k = 0; k < 3; ++k)
                    EXPECT_GT(n[k] * sVert.m_vecPosition[k], 0.0f) << c.m_fAngle;
            }
        }
    }
}

TEST(GeometrySmoothTest, PositionsMatchByBitsAndDataSplitsRecords)
{
    const OrlVec3 a(0, 0, 0), aNegZero(-0.0f, 0, 0), b(1, 0, 0), c(0, 1, 0);
    // 0.0 and -0.0 differ in their bits, so the first corner gives two records while b and c are
    // shared, 4 in all.
    EXPECT_EQ(SmoothChecked({Triangle(a, b, c), Triangle(aNegZero, b, c)}, 180.0f).m_vVertices.size(), 4u);
    // Different data keeps every corner apart even at 180 degrees, 3 + 3 records.
    EXPECT_EQ(SmoothChecked({Triangle(a, b, c, 1), Triangle(a, b, c, 2)}, 180.0f).m_vVertices.size(), 6u);
    EXPECT_EQ(SmoothChecked({Triangle(a, b, c, 1), Triangle(a, b, c, 1)}, 180.0f).m_vVertices.size(), 3u);
}

TEST(GeometrySmoothTest, DegenerateTriangleJoinsWithoutWeight)
{
    const OrlVec3 a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), d(2, 0, 0);
    // The second triangle lies on the X axis and has no area, hence no normal. It still uses the
    // records of a and b, whose normal stays of full length along Z. Corner d touches no other
    // face, so its normal is zero.
    const SResult s = SmoothChecked({Triangle(a, b, c), Triangle(a, b, d)}, 10.0f);
    ASSERT_EQ(s.m_vVertices.size(), 4u);
    const OrlVec3 vecFace = s.m_vVertices[s.m_vIndices[0]].m_vecNormal;
    EXPECT_EQ(std::fabs(vecFace.z), 1.0f);
    EXPECT_EQ(s.m_vIndices[3], s.m_vIndices[0]);
    EXPECT_EQ(s.m_vIndices[4], s.m_vIndices[1]);
    EXPECT_EQ(s.m_vVertices[s.m_vIndices[5]].m_vecNormal, OrlVec3(0, 0, 0));
}

TEST(GeometrySmoothTest, GroupingFollowsTheFirstFaces)
{
    // Three fan triangles around the origin, tilted 0, 40 and 80 degrees from the first: at 50
    // degrees the middle one joins the first group, the last opens a second.
    auto fnTilted = [](float fDegrees)
    {
        // Turns the third corner about the X axis, which tilts the face normal by the same angle.
        const float r = fDegrees * kOrlDegreesToRadians;
        return OrlVec3(0, std::cos(r), std::sin(r));
    };
    const OrlVec3 o(0, 0, 0), x(1, 0, 0);
    // Indices 0, 3 and 6 are the origin corners of the three triangles. The origin and x each
    // split into two records and the three outer corners have one each, 2 + 2 + 3 = 7.
    const SResult s = SmoothChecked(
        {Triangle(o, x, fnTilted(0)), Triangle(o, x, fnTilted(40)), Triangle(o, x, fnTilted(80))}, 50.0f);
    EXPECT_EQ(s.m_vIndices[0], s.m_vIndices[3]);
    EXPECT_NE(s.m_vIndices[0], s.m_vIndices[6]);
    // The middle face is within 50 degrees of both others, but the last one is not within 50 of the first.
    EXPECT_EQ(s.m_vVertices.size(), 7u);
}
