#include "geometry/CutoutSlot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace CutoutSlot;

namespace
{
// Two triangles over the square (0.2 … 0.8)², the pivot at its lower middle, white colours and one
// layer whose byte rises with the column.
SSlotInput Square()
{
    SSlotInput s;
    s.m_vVertices = {OrlVec3(0.2f, 0.2f, 0), OrlVec3(0.8f, 0.2f, 0), OrlVec3(0.8f, 0.8f, 0),
                     OrlVec3(0.2f, 0.8f, 0)};
    s.m_vIndices = {0, 1, 2, 0, 2, 3};
    s.m_vOutline = s.m_vVertices;
    s.m_vecPivot = OrlVec3(0.5f, 0.2f, 0.0f);
    s.m_vColors.assign(256 * 256, 0xFFFFFFFFu);
    s.m_vLayers.assign(1, std::vector<std::uint8_t>(256 * 256, 0));
    for (int i = 0; i < 256 * 256; ++i)
        s.m_vLayers[0][std::size_t(i)] = std::uint8_t(i % 256);
    return s;
}
} // namespace

TEST(CutoutSlot, VerticesTurnAboutThePivotAndShareTheHighScale)
{
    SSlotInput s = Square();
    s.m_vVertices = {OrlVec3(0.6f, 0.2f, 0), OrlVec3(0.5f, 0.3f, 0), OrlVec3(0.5f, 0.2f, 0)};
    s.m_vIndices = {0, 1, 2};
    s.m_fStraightenAspect = 2.0f;
    s.m_fAngle = float(M_PI / 2.0);
    SMeshInfo::SLod sHigh;
    StoreGeometry(s, sHigh);
    // (0.1 · 2, 0) turned by minus a quarter turn is (0, −0.2): the farthest vertex, so the radius.
    EXPECT_FLOAT_EQ(sHigh.m_fOrigScale, 0.2f);
    EXPECT_NEAR(sHigh.m_vVertices[0].m_vecPosition.x, 0.0f, 1e-6f);
    EXPECT_NEAR(sHigh.m_vVertices[0].m_vecPosition.y, -1.0f, 1e-6f);
    EXPECT_NEAR(sHigh.m_vVertices[1].m_vecPosition.x, 0.5f, 1e-6f);
    EXPECT_NEAR(sHigh.m_cOrigExtents.m_vecMin.y, -0.2f, 1e-6f);
    EXPECT_NEAR(sHigh.m_cExtents.m_vecMin.y, -1.0f, 1e-6f);

    // Med on a High level of scale 2 is scaled by 1/2, whatever its own radius; a High level of no
    // scale leaves Med its own radius instead of the origin.
    struct SCase
    {
        float m_fHighScale;
        float m_fScale;
    };
    for (const SCase& c : {SCase{2.0f, 2.0f}, SCase{0.0f, 0.2f}, SCase{NAN, 0.2f}})
    {
        s.m_bHigh = false;
        s.m_fHighScale = c.m_fHighScale;
        SMeshInfo::SLod sMed;
        StoreGeometry(s, sMed);
        EXPECT_FLOAT_EQ(sMed.m_fOrigScale, c.m_fScale) << c.m_fHighScale;
        EXPECT_NEAR(sMed.m_vVertices[0].m_vecPosition.y, -0.2f / c.m_fScale, 1e-6f) << c.m_fHighScale;
    }
}

TEST(CutoutSlot, TwoSidedLevelAppendsMirroredBackCopies)
{
    SSlotInput s = Square();
    s.m_bTwoSided = true;
    s.m_fnToTexture = [](const OrlVec3& v) { return OrlVec3(v.x * 0.5f, v.y, 0.0f); };
    SMeshInfo::SLod sLod;
    StoreGeometry(s, sLod);
    const std::size_t N = s.m_vVertices.size(), M = s.m_vIndices.size();
    ASSERT_EQ(sLod.m_vVertices.size(), 2 * N);
    ASSERT_EQ(sLod.m_vTriangles.size(), 2 * M);
    ASSERT_EQ(sLod.m_vLayers.size(), 1u);
    EXPECT_EQ(sLod.m_vLayers[0].size(), 2 * N);
    const float f = 1.0f / sLod.m_fOrigScale;
    for (std::size_t i = 0; i < N; ++i)
    {
        const SMeshAssetVertex& a = sLod.m_vVertices[i];
        const SMeshAssetVertex& b = sLod.m_vVertices[N + i];
        EXPECT_FLOAT_EQ(b.m_vecTexCoords.x, a.m_vecTexCoords.x + 1.0f);
        EXPECT_FLOAT_EQ(a.m_vecTexCoords.x, s.m_vVertices[i].x * 0.5f);
        EXPECT_EQ(b.m_vecNormal, -a.m_vecNormal);
        EXPECT_FLOAT_EQ(b.m_vecPosition.z, a.m_vecPosition.z - c_fBackOffset * f);
        EXPECT_EQ(sLod.m_vLayers[0][N + i], sLod.m_vLayers[0][i]);
    }
    for (std::size_t t = 0; t < M; t += 3)
    {
        EXPECT_EQ(sLod.m_vTriangles[M + t], s.m_vIndices[t] + int(N));
        EXPECT_EQ(sLod.m_vTriangles[M + t + 1], s.m_vIndices[t + 2] + int(N));
        EXPECT_EQ(sLod.m_vTriangles[M + t + 2], s.m_vIndices[t + 1] + int(N));
    }
    // Every frame is of unit length and lies in the card's plane.
    for (const SMeshAssetVertex& v : sLod.m_vVertices)
    {
        EXPECT_NEAR(v.m_vecBinormal.Length(), 1.0f, 1e-5f);
        EXPECT_NEAR(v.m_vecTangent.Length(), 1.0f, 1e-5f);
        EXPECT_EQ(v.m_vecTangent.z, 0.0f);
    }
}

TEST(CutoutSlot, AnchorRecordsFollowTheirTriangleAndSide)
{
    SSlotInput s = Square();
    // Inside at x 0.6 (automatic: right), inside at x 0.5 (automatic: not right), outside every
    // triangle, inside with "Left" at x 0.7.
    s.m_vAnchors = {OrlVec3(0.6f, 0.5f, 0),  OrlVec3(0.65f, 0.55f, 0), OrlVec3(0.5f, 0.7f, 0),
                    OrlVec3(0.5f, 0.75f, 0), OrlVec3(0.95f, 0.5f, 0),  OrlVec3(0.99f, 0.5f, 0),
                    OrlVec3(0.7f, 0.3f, 0),  OrlVec3(0.9f, 0.3f, 0)};
    s.m_vAnchorIds = {1, 2, 3, 4};
    s.m_vAnchorSides = {0, 0, 0, 1};
    SMeshInfo::SLod sLod;
    StoreGeometry(s, sLod);
    ASSERT_EQ(sLod.m_vAnchors.size(), 3u);
    EXPECT_TRUE(sLod.m_vAnchors[0].m_bSide);
    EXPECT_FALSE(sLod.m_vAnchors[1].m_bSide);
    EXPECT_FALSE(sLod.m_vAnchors[2].m_bSide);
    EXPECT_EQ(sLod.m_vAnchors[1].m_nId, 2);
    EXPECT_EQ(sLod.m_vAnchors[2].m_nId, 4);
    for (const SMeshInfo::SAnchor& a : sLod.m_vAnchors)
    {
        const std::size_t t = std::size_t(a.m_nTriangle);
        ASSERT_LT(t + 2, s.m_vIndices.size());
        EXPECT_EQ(t % 3, 0u);
        // The weights rebuild the point from the triangle's corners.
        EXPECT_NEAR(a.m_vecWeights1.x + a.m_vecWeights1.y + a.m_vecWeights1.z, 1.0f, 1e-5f);
        EXPECT_GT(a.m_fDistance, 0.0f);
        EXPECT_LE(a.m_fDistance, 1.0f);
    }
    const SMeshInfo::SAnchor& a = sLod.m_vAnchors[0];
    const std::size_t t = std::size_t(a.m_nTriangle);
    const OrlVec3 p = s.m_vVertices[std::size_t(s.m_vIndices[t])] * a.m_vecWeights2.x +
                      s.m_vVertices[std::size_t(s.m_vIndices[t + 1])] * a.m_vecWeights2.y +
                      s.m_vVertices[std::size_t(s.m_vIndices[t + 2])] * a.m_vecWeights2.z;
    EXPECT_NEAR(p.x, 0.65f, 1e-5f);
    EXPECT_NEAR(p.y, 0.55f, 1e-5f);
}

TEST(CutoutSlot, DegenerateTrianglesGiveNoAnchorFrame)
{
    // A triangle on one line counts every point as inside and has no barycentric frame: the anchor is
    // looked for in the next triangle.
    SSlotInput s = Square();
    s.m_vVertices.push_back(OrlVec3(0.25f, 0.25f, 0));
    s.m_vVertices.push_back(OrlVec3(0.375f, 0.375f, 0));
    s.m_vVertices.push_back(OrlVec3(0.5f, 0.5f, 0));
    s.m_vIndices.insert(s.m_vIndices.begin(), {4, 5, 6});
    s.m_vAnchors = {OrlVec3(0.4375f, 0.4375f, 0), OrlVec3(0.4f, 0.7f, 0)};
    s.m_vAnchorIds = {1};
    s.m_vAnchorSides = {0};
    OrlVec3 w;
    EXPECT_FALSE(Barycentric(s.m_vAnchors[0], s.m_vVertices[4], s.m_vVertices[5], s.m_vVertices[6], w));
    SMeshInfo::SLod sLod;
    StoreGeometry(s, sLod);
    ASSERT_EQ(sLod.m_vAnchors.size(), 1u);
    EXPECT_TRUE(InTriangle(s.m_vAnchors[0], s.m_vVertices[4], s.m_vVertices[5], s.m_vVertices[6]));
    EXPECT_EQ(sLod.m_vAnchors[0].m_nTriangle, 3);
    for (const float f : {sLod.m_vAnchors[0].m_vecWeights1.x, sLod.m_vAnchors[0].m_vecWeights1.y,
                          sLod.m_vAnchors[0].m_vecWeights1.z, sLod.m_vAnchors[0].m_fDistance})
        EXPECT_TRUE(std::isfinite(f));
}

TEST(CutoutSlot, RasterCellsStayInsideTheirRaster)
{
    EXPECT_EQ(RasterCell(1.0f, 256), 255);
    EXPECT_EQ(RasterCell(0.001f, 256), 0);
    EXPECT_EQ(RasterCell(-3.0f, 256), 0);
    EXPECT_EQ(RasterCell(NAN, 256), 0);
    EXPECT_EQ(RasterCell(0.5f, 0), 0);

    // Colour and layer read at their cells; short rasters give white and weight 0.
    SSlotInput s = Square();
    s.m_vVertices = {OrlVec3(1.0f, 1.0f, 0), OrlVec3(0.001f, 0.001f, 0), OrlVec3(0.5f, 0.001f, 0)};
    s.m_vIndices = {0, 1, 2};
    s.m_vColors[255 * 256 + 255] = 0xFF0000FFu; // red
    s.m_vLayers[0][255 * 256 + 255] = 51;
    SMeshInfo::SLod sLod;
    StoreGeometry(s, sLod);
    EXPECT_EQ(sLod.m_vVertices[0].m_vecColor, OrlVec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(sLod.m_vVertices[1].m_vecColor, OrlVec3(1.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(sLod.m_vLayers[0][0], 0.2f);
    EXPECT_FLOAT_EQ(sLod.m_vLayers[0][1], 0.0f);

    s.m_vColors.resize(10);
    s.m_vLayers[0].resize(3);
    StoreGeometry(s, sLod);
    EXPECT_EQ(sLod.m_vVertices[0].m_vecColor, OrlVec3(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(sLod.m_vLayers[0][0], 0.0f);
}
