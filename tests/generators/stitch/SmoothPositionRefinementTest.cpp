#include "generators/stitch/SmoothPositionRefinement.h"

#include "tests/generators/stitch/RefinementTestKit.h"

#include <opensubdiv/far/primvarRefiner.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace
{
using namespace dvrefinetest;

// A position, as the cage refines it.
using SPoint = TWords<3>;

std::vector<SPoint> Points(int nCount)
{
    return Records<3>(nCount);
}

// Refines sMesh's points to nLevel, level by level, with the library's interpolation and with
// RefineSmoothPositions (over points filled with other words), the library's interpolation taking over
// wherever that refuses as the cage lets it. Expects every level's points byte for byte the same, and
// returns the number of levels refused.
int ExpectTheLibrarysPoints(const SMesh& sMesh, const Sdc::Options& sOptions, int nLevel)
{
    const std::unique_ptr<Far::TopologyRefiner> pRefiner = Refine(sMesh, nLevel, sOptions);
    EXPECT_TRUE(pRefiner) << sMesh.m_pName;
    if (!pRefiner)
    {
        return 0;
    }
    int nRefused = 0;
    std::vector<SPoint> vFrom = Points(sMesh.m_nVertices);
    const Far::PrimvarRefiner cPrimvars(*pRefiner);
    for (int l = 1; l <= nLevel; ++l)
    {
        const std::size_t uiPoints = static_cast<std::size_t>(pRefiner->GetLevel(l).GetNumVertices());
        std::vector<SPoint> vExpected(uiPoints);
        const SPoint* pFrom = vFrom.data();
        SPoint* pExpected = vExpected.data();
        cPrimvars.Interpolate(l, pFrom, pExpected);
        std::vector<SPoint> vMade = StaleRecords<3>(uiPoints);
        if (!dvstitch::RefineSmoothPositions(*pRefiner, l, vFrom.data(), vMade.data()))
        {
            ++nRefused;
            SPoint* pMade = vMade.data();
            cPrimvars.Interpolate(l, pFrom, pMade);
        }
        EXPECT_EQ(Bytes(vMade), Bytes(vExpected)) << sMesh.m_pName << ", level " << l;
        vFrom = std::move(vExpected);
    }
    return nRefused;
}
} // namespace

TEST(SmoothPositionRefinement, EveryLevelOfTheCagesSurfacesHasTheLibrarysPointsBitForBit)
{
    for (const SMesh& sMesh : CageMeshes())
    {
        EXPECT_EQ(ExpectTheLibrarysPoints(sMesh, CageOptions(), 3), 0) << sMesh.m_pName;
    }
}

TEST(SmoothPositionRefinement, OtherBoundariesTrianglesAndNonManifoldEdgesHaveTheLibrarysPoints)
{
    // Sharp corners on the boundary: a boundary point of one face keeps its place.
    Sdc::Options sCorners = CageOptions();
    sCorners.SetVtxBoundaryInterpolation(Sdc::Options::VTX_BOUNDARY_EDGE_AND_CORNER);
    EXPECT_EQ(ExpectTheLibrarysPoints(Grid("grid, sharp corners", 3), sCorners, 3), 0);
    // A quad and a triangle sharing an edge, refined with the quads' rules.
    const SMesh sMixed{"quad and triangle", 5, {4, 3}, {0, 1, 2, 3, 1, 4, 2}};
    EXPECT_EQ(ExpectTheLibrarysPoints(sMixed, CageOptions(), 3), 0);
    // Three quads on one edge.
    const SMesh sFin{"three quads on an edge", 8, {4, 4, 4}, {0, 1, 2, 3, 1, 0, 4, 5, 0, 1, 6, 7}};
    ExpectTheLibrarysPoints(sFin, CageOptions(), 3);
}

TEST(SmoothPositionRefinement, SharpnessThatFadesIsLeftToTheLibraryWhereTheRulesChange)
{
    // A grid of 4 x 4 quads with a semi-sharp line of edges across its middle and a semi-sharp inner
    // point: their rules change in the refined levels.
    SMesh sGrid = Grid("grid, semi-sharp", 4);
    for (int x = 0; x < 4; ++x)
    {
        sGrid.m_vCreasePairs.insert(sGrid.m_vCreasePairs.end(), {10 + x, 11 + x});
        sGrid.m_vEdgeSharpness.push_back(1.5f);
    }
    sGrid.m_vCorners.push_back(6);
    sGrid.m_vCornerSharpness.push_back(0.5f);
    EXPECT_GT(ExpectTheLibrarysPoints(sGrid, CageOptions(), 3), 0);
    // Infinitely sharp edges and points keep their rules at every level.
    for (float& f : sGrid.m_vEdgeSharpness)
    {
        f = Sdc::Crease::SHARPNESS_INFINITE;
    }
    sGrid.m_vCornerSharpness.back() = Sdc::Crease::SHARPNESS_INFINITE;
    EXPECT_EQ(ExpectTheLibrarysPoints(sGrid, CageOptions(), 3), 0);
}

TEST(SmoothPositionRefinement, OtherSchemesAndSmoothTrianglesAreLeftToTheLibrary)
{
    const SMesh sGrid = Grid("grid", 2);
    std::vector<SPoint> vFrom = Points(sGrid.m_nVertices);
    {
        const std::unique_ptr<Far::TopologyRefiner> pRefiner =
            Refine(sGrid, 1, CageOptions(), Sdc::SCHEME_BILINEAR);
        ASSERT_TRUE(pRefiner);
        std::vector<SPoint> vTo(static_cast<std::size_t>(pRefiner->GetLevel(1).GetNumVertices()));
        EXPECT_FALSE(dvstitch::RefineSmoothPositions(*pRefiner, 1, vFrom.data(), vTo.data()));
    }
    Sdc::Options sSmoothTriangles = CageOptions();
    sSmoothTriangles.SetTriangleSubdivision(Sdc::Options::TRI_SUB_SMOOTH);
    const std::unique_ptr<Far::TopologyRefiner> pRefiner = Refine(sGrid, 1, sSmoothTriangles);
    ASSERT_TRUE(pRefiner);
    std::vector<SPoint> vTo(static_cast<std::size_t>(pRefiner->GetLevel(1).GetNumVertices()));
    EXPECT_FALSE(dvstitch::RefineSmoothPositions(*pRefiner, 1, vFrom.data(), vTo.data()));
    // And a level that was not refined.
    EXPECT_FALSE(dvstitch::RefineSmoothPositions(*pRefiner, 2, vFrom.data(), vTo.data()));
}
