// The atlas preview hands back only the adjustments that move, scale or turn their group, and reads its
// groups' triangles from their chunks' meshes.
#include "ui/uvtools/CAtlasPreview.h"

#include "geometry/CSkin.h"
#include "geometry/CTreeGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

TEST(AtlasPreview, ReportsOnlyAdjustmentsAwayFromIdentity)
{
    CAtlasPreview cPreview;
    SAtlasTransform sTurned;
    sTurned.m_fRotate = 0.5f;
    sTurned.m_bFlag = true;
    SAtlasTransform sAlmost;
    sAlmost.m_fScaleX = 1.0f + 5e-6f;
    SAtlasTransform sMoved;
    sMoved.m_fTranslateY = -1e-5f;
    cPreview.SetAtlasAdjustments({{"3_0_0_0_0", sTurned}, {"4_0_0_0_0", sAlmost}, {"5_0_0_0_0", sMoved}});
    std::map<std::string, SAtlasTransform> mapOut;
    cPreview.GetAtlasAdjustments(mapOut);
    ASSERT_EQ(mapOut.size(), 2u);
    EXPECT_TRUE(mapOut.at("3_0_0_0_0").m_bFlag) << "the record comes back whole";
    EXPECT_EQ(mapOut.count("4_0_0_0_0"), 0u);
    EXPECT_EQ(mapOut.count("5_0_0_0_0"), 1u);
    cPreview.ResetAtlasAdjustments();
    cPreview.GetAtlasAdjustments(mapOut);
    EXPECT_TRUE(mapOut.empty());
}

TEST(AtlasPreview, TakesTheTrianglesOfItsChunksRangesWithTheirOffsetsAndSkipsThoseOutsideTheMesh)
{
    // Four vertices; triangles (0 1 2), (1 3 2) and one naming vertex 9, which the mesh lacks.
    CSkin cSkin;
    cSkin.SetNumVertices(4);
    const float afUv[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    for (unsigned int i = 0; i < 4; ++i)
    {
        cSkin.GetVertices()[i].m_fU = afUv[i][0];
        cSkin.GetVertices()[i].m_fV = afUv[i][1];
    }
    cSkin.SetNumIndices(9);
    const unsigned int auiIndices[9] = {0, 1, 2, 1, 3, 2, 0, 9, 1};
    std::copy(std::begin(auiIndices), std::end(auiIndices), cSkin.GetIndices());
    // The chunk shows the second and third triangles, shifted by its wrap offset.
    STreeGeometryChunk sChunk;
    sChunk.m_pSkin = &cSkin;
    sChunk.m_nFirstTriangleIndex = 3;
    sChunk.m_nEndTriangleIndex = 9;
    sChunk.m_vecTexCoordOffset = OrlVec2(2.0f, 0.0f);
    STreeGeometryChunk sWithoutMesh;

    CTreeGeometry cGeometry;
    CAtlasPreview cPreview;
    SChunkGroupKey sKey;
    sKey.m_uiControl = 1;
    SChunkGroupKey sEmptyKey;
    sEmptyKey.m_uiControl = 2;
    cPreview.m_mapGroups[sKey].m_vecChunks = {&sChunk, &sWithoutMesh};
    cPreview.m_mapGroups[sEmptyKey].m_vecChunks = {&sWithoutMesh};
    // Without a geometry nothing is read.
    cPreview.TakeLayoutsFromChunks();
    EXPECT_TRUE(cPreview.m_mapLayouts.empty());

    cPreview.m_pGeometry = &cGeometry;
    cPreview.TakeLayoutsFromChunks();
    ASSERT_EQ(1u, cPreview.m_mapLayouts.size());
    const CAtlasPreview::SGroupLayout& sLayout = cPreview.m_mapLayouts.at(sKey);
    const std::vector<OrlVec2> vExpected = {OrlVec2(3.0f, 0.0f), OrlVec2(3.0f, 1.0f), OrlVec2(2.0f, 1.0f)};
    ASSERT_EQ(vExpected.size(), sLayout.m_vPoints.size());
    ASSERT_EQ(vExpected.size(), sLayout.m_vTexCoords.size());
    for (std::size_t i = 0; i < vExpected.size(); ++i)
    {
        EXPECT_FLOAT_EQ(vExpected[i].x, sLayout.m_vPoints[i].x) << i;
        EXPECT_FLOAT_EQ(vExpected[i].y, sLayout.m_vPoints[i].y) << i;
        EXPECT_FLOAT_EQ(vExpected[i].x, sLayout.m_vTexCoords[i].x) << i;
        EXPECT_FLOAT_EQ(vExpected[i].y, sLayout.m_vTexCoords[i].y) << i;
    }

    // A range past the end of the list stops at its end; a later read replaces the layouts.
    sChunk.m_nEndTriangleIndex = 300;
    sChunk.m_nFirstTriangleIndex = 0;
    cPreview.TakeLayoutsFromChunks();
    EXPECT_EQ(6u, cPreview.m_mapLayouts.at(sKey).m_vPoints.size());
}
