#include "geometry/CSkin.h"
#include "geometry/CSkinTriangle.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>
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
} // namespace

TEST(SkinTriangleTest, PositionOrderIsTolerant)
{
    const COrlVec3SortFunctor cLess{0.01f};
    EXPECT_FALSE(cLess(OrlVec3(0, 0, 0), OrlVec3(0.005f, 0, 0)));
    EXPECT_FALSE(cLess(OrlVec3(0.005f, 0, 0), OrlVec3(0, 0, 0)));
    EXPECT_TRUE(cLess(OrlVec3(0, 0, 0), OrlVec3(0.02f, -5, 0)));
    EXPECT_FALSE(cLess(OrlVec3(0.02f, -5, 0), OrlVec3(0, 0, 0)));
    EXPECT_TRUE(cLess(OrlVec3(0, 0, 0), OrlVec3(0, 0, 1)));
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
    cSkin.Tesselate(2.0f);
    ASSERT_EQ(cSkin.GetNumVertices(), 4u);
    EXPECT_EQ(Indices(cSkin), (std::vector<unsigned int>{0, 1, 3, 1, 2, 3, 2, 0, 3}));
    EXPECT_NEAR(cSkin.GetVertices()[3].m_vecPosition.y, fRoot3 / 6.0f, 1e-6f);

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
