#include "generators/stitch/SmoothPositionRefinement.h"

#include <opensubdiv/far/primvarRefiner.h>
#include <opensubdiv/far/topologyDescriptor.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace Far = OpenSubdiv::Far;
namespace Sdc = OpenSubdiv::Sdc;

// A position, as the cage refines it.
struct SPoint
{
    float m_af[3];
    void Clear()
    {
        for (float& f : m_af)
        {
            f = 0.0f;
        }
    }
    void AddWithWeight(const SPoint& sSource, float fWeight)
    {
        for (int i = 0; i < 3; ++i)
        {
            m_af[i] += fWeight * sSource.m_af[i];
        }
    }
};

struct SMesh
{
    const char* m_pName;
    int m_nVertices;
    std::vector<int> m_vVertsPerFace;
    std::vector<int> m_vFaceVertices;
    // Pairs of points whose edges are sharpened by the matching entry of m_vEdgeSharpness.
    std::vector<int> m_vCreasePairs = {};
    std::vector<float> m_vEdgeSharpness = {};
    std::vector<int> m_vCorners = {};
    std::vector<float> m_vCornerSharpness = {};
};

SMesh Grid(const char* pName, int n)
{
    SMesh sGrid{pName, (n + 1) * (n + 1), std::vector<int>(static_cast<std::size_t>(n * n), 4), {}};
    for (int y = 0; y < n; ++y)
    {
        for (int x = 0; x < n; ++x)
        {
            const int v = (n + 1) * y + x;
            sGrid.m_vFaceVertices.insert(sGrid.m_vFaceVertices.end(), {v, v + 1, v + n + 2, v + n + 1});
        }
    }
    return sGrid;
}

// The surfaces the cage refines: a bounded grid (boundary points of valence 3, corners of valence 2), a
// closed cube (every point of valence 3), a grid with an inner point of valence 5 and one of valence 3, and
// a closed tube open at both ends.
std::vector<SMesh> CageMeshes()
{
    SMesh sCube{"cube", 8, std::vector<int>(6, 4), {0, 1, 3, 2, 2, 3, 5, 4, 4, 5, 7, 6,
                                                    6, 7, 1, 0, 1, 7, 5, 3, 6, 0, 2, 4}};
    // Five quads around point 0 and three around point 11, on a ring of points 1 to 10.
    SMesh sStar{"star", 12, std::vector<int>(5, 4), {}};
    for (int i = 0; i < 5; ++i)
    {
        sStar.m_vFaceVertices.insert(sStar.m_vFaceVertices.end(),
                                     {0, 1 + 2 * i, 2 + 2 * i, 1 + (2 * i + 2) % 10});
    }
    sStar.m_vVertsPerFace.insert(sStar.m_vVertsPerFace.end(), {4, 4, 4});
    sStar.m_vFaceVertices.insert(sStar.m_vFaceVertices.end(), {2, 11, 4, 3, 4, 11, 6, 5, 6, 11, 2, 1});
    // Three rings of six points.
    SMesh sTube{"tube", 18, std::vector<int>(12, 4), {}};
    for (int r = 0; r < 2; ++r)
    {
        for (int i = 0; i < 6; ++i)
        {
            const int a = 6 * r + i;
            const int b = 6 * r + (i + 1) % 6;
            sTube.m_vFaceVertices.insert(sTube.m_vFaceVertices.end(), {a, b, b + 6, a + 6});
        }
    }
    return {Grid("grid", 3), sCube, sStar, sTube};
}

// Words of all kinds: signed zeros, a subnormal, large and small values.
float Word(std::uint32_t n)
{
    static const float s_afSpecial[] = {0.0f, -0.0f, 1.0e-40f, -3.5e30f, 1.0f, 0.1f, -7.25f};
    const std::uint32_t h = n * 2654435761u;
    if (h % 5 == 0)
    {
        return s_afSpecial[(h >> 8) % 7];
    }
    return static_cast<float>(static_cast<std::int32_t>(h >> 4) % 100000) * 1.0e-3f + 0.3f;
}

std::string Bytes(const std::vector<SPoint>& vPoints)
{
    std::string str(vPoints.size() * sizeof(SPoint), '\0');
    std::memcpy(&str[0], vPoints.data(), str.size());
    return str;
}

std::unique_ptr<Far::TopologyRefiner> Refine(const SMesh& sMesh, int nLevel, const Sdc::Options& sOptions,
                                             Sdc::SchemeType eScheme = Sdc::SCHEME_CATMARK)
{
    Far::TopologyDescriptor sDescriptor;
    sDescriptor.numVertices = sMesh.m_nVertices;
    sDescriptor.numFaces = static_cast<int>(sMesh.m_vVertsPerFace.size());
    sDescriptor.numVertsPerFace = sMesh.m_vVertsPerFace.data();
    sDescriptor.vertIndicesPerFace = sMesh.m_vFaceVertices.data();
    sDescriptor.numCreases = static_cast<int>(sMesh.m_vEdgeSharpness.size());
    sDescriptor.creaseVertexIndexPairs = sMesh.m_vCreasePairs.data();
    sDescriptor.creaseWeights = sMesh.m_vEdgeSharpness.data();
    sDescriptor.numCorners = static_cast<int>(sMesh.m_vCornerSharpness.size());
    sDescriptor.cornerVertexIndices = sMesh.m_vCorners.data();
    sDescriptor.cornerWeights = sMesh.m_vCornerSharpness.data();
    using CFactory = Far::TopologyRefinerFactory<Far::TopologyDescriptor>;
    std::unique_ptr<Far::TopologyRefiner> pRefiner(
        CFactory::Create(sDescriptor, CFactory::Options(eScheme, sOptions)));
    if (pRefiner)
    {
        Far::TopologyRefiner::UniformOptions sUniform(nLevel);
        sUniform.fullTopologyInLastLevel = true;
        pRefiner->RefineUniform(sUniform);
    }
    return pRefiner;
}

Sdc::Options CageOptions()
{
    Sdc::Options sOptions;
    sOptions.SetVtxBoundaryInterpolation(Sdc::Options::VTX_BOUNDARY_EDGE_ONLY);
    sOptions.SetFVarLinearInterpolation(Sdc::Options::FVAR_LINEAR_ALL);
    return sOptions;
}

std::vector<SPoint> Points(int nCount)
{
    std::vector<SPoint> vPoints(static_cast<std::size_t>(nCount));
    for (std::size_t i = 0; i < vPoints.size(); ++i)
    {
        for (std::size_t w = 0; w < 3; ++w)
        {
            vPoints[i].m_af[w] = Word(static_cast<std::uint32_t>(3 * i + w));
        }
    }
    return vPoints;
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
        // Words the refinement must overwrite.
        SPoint sStale;
        for (float& f : sStale.m_af)
        {
            f = 123.0f;
        }
        std::vector<SPoint> vMade(uiPoints, sStale);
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
