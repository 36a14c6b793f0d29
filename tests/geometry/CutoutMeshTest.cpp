#include "geometry/CutoutMesh.h"

#include "tests/support/ScopedThreadCount.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

using namespace CutoutMesh;

namespace
{
float Area(const std::vector<OrlVec3>& vPoints, const std::vector<int>& vIndices)
{
    double dArea = 0.0;
    for (std::size_t t = 0; t + 2 < vIndices.size(); t += 3)
    {
        const OrlVec3& a = vPoints[static_cast<std::size_t>(vIndices[t])];
        const OrlVec3& b = vPoints[static_cast<std::size_t>(vIndices[t + 1])];
        const OrlVec3& c = vPoints[static_cast<std::size_t>(vIndices[t + 2])];
        dArea += 0.5 * std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
    }
    return static_cast<float>(dArea);
}

// A raster whose pixels left of fEdge (unit x) are opaque.
std::vector<bool> LeftOpaque(int nWidth, int nHeight, float fEdge)
{
    std::vector<bool> v(static_cast<std::size_t>(nWidth * nHeight), false);
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
            v[static_cast<std::size_t>(y * nWidth + x)] = (x + 0.5f) / nWidth < fEdge;
    return v;
}

// Points of a leaf-like outline and a scatter inside, from a fixed generator.
std::vector<OrlVec3> LeafPoints(int nCount)
{
    std::vector<OrlVec3> v;
    std::uint32_t uiState = 12345u;
    auto Next = [&uiState]()
    {
        uiState = uiState * 1664525u + 1013904223u;
        return static_cast<float>(uiState >> 8) / 16777216.0f;
    };
    for (int i = 0; i < nCount; ++i)
    {
        const float fAngle = 6.2831853f * i / nCount;
        const float fRadius = i % 2 == 0 ? 0.45f : 0.3f * Next() + 0.1f;
        v.emplace_back(0.5f + fRadius * std::cos(fAngle) * 0.6f, 0.5f + fRadius * std::sin(fAngle), 0.0f);
    }
    return v;
}
} // namespace

// --- Optimize --------------------------------------------------------------------------------------------

TEST(CutoutMeshOptimize, PointsWithinTheToleranceWeldAndTheFirstInsertedSurvives)
{
    // z tells the points apart: the first of the welded pair (z 1) must survive.
    std::vector<OrlVec3> vPoints = {OrlVec3(0.5f, 0.5f, 1.0f), OrlVec3(0.0f, 0.0f, 0.0f),
                                    OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3(0.5f + 5e-7f, 0.5f - 5e-7f, 2.0f)};
    std::vector<int> vIndices = {1, 2, 0, 1, 2, 3, 0, 3, 1};
    Optimize(vPoints, vIndices);
    ASSERT_EQ(vPoints.size(), 3u);
    // Exact x-then-y order.
    EXPECT_EQ(vPoints[0].x, 0.0f);
    EXPECT_EQ(vPoints[1].x, 0.5f);
    EXPECT_EQ(vPoints[1].z, 1.0f);
    EXPECT_EQ(vPoints[2].x, 1.0f);
    // The last triangle repeated the welded point and went; the first two are now one triangle twice.
    EXPECT_EQ(vIndices, (std::vector<int>{0, 2, 1, 0, 2, 1}));
}

TEST(CutoutMeshOptimize, WeldFindsAnEqualPointThatTheExactOrderDoesNotPutNext)
{
    // B lies between A and C in x but far off in y: A and C are within the tolerance and must weld
    // although B separates them in the sorted order.
    std::vector<OrlVec3> vPoints = {OrlVec3(0.0f, 0.5f, 1.0f), OrlVec3(5e-7f, 0.0f, 0.0f),
                                    OrlVec3(8e-7f, 0.5f, 3.0f), OrlVec3(1.0f, 1.0f, 0.0f)};
    std::vector<int> vIndices = {0, 1, 3, 2, 1, 3};
    Optimize(vPoints, vIndices);
    ASSERT_EQ(vPoints.size(), 3u);
    EXPECT_EQ(vPoints[0].z, 1.0f);
    EXPECT_EQ(vIndices, (std::vector<int>{0, 1, 2, 0, 1, 2}));
}

TEST(CutoutMeshOptimize, DegenerateAndBrokenTrianglesAreDroppedInOrder)
{
    std::vector<OrlVec3> vPoints = {OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(1.0f, 0.0f, 0.0f),
                                    OrlVec3(0.0f, 1.0f, 0.0f), OrlVec3(2.0f, 0.0f, 0.0f),
                                    OrlVec3(1e-7f, 1e-7f, 0.0f)};
    std::vector<int> vIndices = {0,  1, 2,  // kept
                                 0,  1, 3,  // zero area (collinear)
                                 0,  4, 1,  // 4 welds into 0
                                 0,  1, 99, // index past the points
                                 -1, 1, 2,  // negative index
                                 2,  1, 0}; // kept
    Optimize(vPoints, vIndices);
    EXPECT_EQ(vPoints.size(), 4u); // unused points stay
    EXPECT_EQ(vIndices, (std::vector<int>{0, 2, 1, 1, 2, 0}));
}

TEST(CutoutMeshOptimize, NonFinitePointsWeldWithNothingAndDoNotBreakTheOrder)
{
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    std::vector<OrlVec3> vPoints = {OrlVec3(fNaN, 0.0f, 0.0f), OrlVec3(1.0f, 0.0f, 0.0f),
                                    OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(0.0f, 1.0f, 0.0f)};
    std::vector<int> vIndices = {2, 1, 3, 0, 1, 3};
    Optimize(vPoints, vIndices);
    ASSERT_EQ(vPoints.size(), 4u);
    EXPECT_EQ(vPoints[0].x, 0.0f);
    EXPECT_EQ(vPoints[2].x, 1.0f);
    EXPECT_TRUE(std::isnan(vPoints[3].x));
    EXPECT_EQ(vIndices, (std::vector<int>{0, 2, 1}));
}

// --- Mirror and snap -------------------------------------------------------------------------------------

TEST(CutoutMeshMirror, NearTheAxisMovesOntoItOthersGainATwin)
{
    struct SCase
    {
        float m_fX;
        std::vector<float> m_vExpected;
    };
    const SCase aCases[] = {{0.495f, {0.5f}}, {0.505f, {0.5f}}, {0.2f, {0.2f, 0.8f}}, {0.9f, {0.9f, 0.1f}}};
    for (const SCase& c : aCases)
    {
        std::vector<OrlVec3> v = {OrlVec3(c.m_fX, 0.3f, 0.0f)};
        Mirror(v);
        ASSERT_EQ(v.size(), c.m_vExpected.size()) << c.m_fX;
        for (std::size_t i = 0; i < v.size(); ++i)
        {
            EXPECT_FLOAT_EQ(v[i].x, c.m_vExpected[i]) << c.m_fX;
            EXPECT_EQ(v[i].y, 0.3f);
        }
    }
    // Appended twins are not mirrored again.
    std::vector<OrlVec3> v = {OrlVec3(0.2f, 0.0f, 0.0f), OrlVec3(0.7f, 1.0f, 0.0f)};
    Mirror(v);
    EXPECT_EQ(v.size(), 4u);
}

TEST(CutoutMeshSnap, ACornerNearTheOppositeEdgeIsPulledOntoItWithinTheTolerance)
{
    struct SCase
    {
        const char* m_pszName;
        float m_fApexX;
        float m_fApexY;
        float m_fTolerance;
        bool m_bSnaps;
    };
    // The edge (0, 0)–(1, 0) has length 1, so the tolerance is the distance allowed.
    const SCase aCases[] = {
        {"inside the tolerance", 0.5f, 0.09f, 0.1f, true},
        {"outside the tolerance", 0.5f, 0.11f, 0.1f, false},
        {"snap factor 0", 0.5f, 0.01f, 0.0f, false},
        {"foot on the edge's start (t = 0)", 0.0f, 0.05f, 0.1f, false},
        {"foot on the edge's end (t = 1)", 1.0f, 0.05f, 0.1f, false},
        {"foot past the edge", 1.2f, 0.05f, 0.1f, false},
    };
    for (const SCase& c : aCases)
    {
        // The apex is visited first, so nothing moved before it is tested.
        std::vector<OrlVec3> v = {OrlVec3(c.m_fApexX, c.m_fApexY, 0.0f), OrlVec3(0.0f, 0.0f, 0.0f),
                                  OrlVec3(1.0f, 0.0f, 0.0f)};
        SnapToEdges(v, {0, 1, 2}, c.m_fTolerance);
        if (c.m_bSnaps)
        {
            EXPECT_FLOAT_EQ(v[0].x, c.m_fApexX) << c.m_pszName;
            EXPECT_NEAR(v[0].y, 0.0f, 1e-7f) << c.m_pszName;
        }
        else
        {
            EXPECT_EQ(v[0].x, c.m_fApexX) << c.m_pszName;
            EXPECT_EQ(v[0].y, c.m_fApexY) << c.m_pszName;
        }
    }
}

TEST(CutoutMeshSnap, SliderAtZeroChangesNothingAndAtItsTopSnapsInTheBuild)
{
    // A square with a point 0.05 inside its bottom edge: snapped at the top of the slider (0.1 of the
    // edge), left at 0.
    const std::vector<OrlVec3> vOutline = {OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(1.0f, 0.0f, 0.0f),
                                           OrlVec3(1.0f, 1.0f, 0.0f), OrlVec3(0.0f, 1.0f, 0.0f),
                                           OrlVec3(0.5f, 0.05f, 0.0f)};
    auto HasPointAt = [](const SMeshResult& s, float x, float y)
    {
        for (const OrlVec3& p : s.Points())
            if (std::fabs(p.x - x) < 1e-5f && std::fabs(p.y - y) < 1e-5f)
                return true;
        return false;
    };
    SMeshOptions sOptions;
    SMeshResult sResult;
    MakeMesh(vOutline, 1.0f, sOptions, {}, SRasterView(), sResult);
    EXPECT_TRUE(HasPointAt(sResult, 0.5f, 0.05f));
    sOptions.m_fSnap = 1.0f;
    MakeMesh(vOutline, 1.0f, sOptions, {}, SRasterView(), sResult);
    EXPECT_TRUE(HasPointAt(sResult, 0.5f, 0.0f));
    EXPECT_FALSE(HasPointAt(sResult, 0.5f, 0.05f));
}

// --- The build -------------------------------------------------------------------------------------------

TEST(CutoutMeshBuild, SlidersPassTheirSquaredAmountAndTenthRefinement)
{
    struct SCase
    {
        int m_nSlider;
        int m_nAmount;
        int m_nRefine;
    };
    const SCase aCases[] = {{0, 0, 0}, {5, 0, 0}, {5000, 2500, 500}, {10000, 10000, 1000}};
    for (const SCase& c : aCases)
    {
        const float f = c.m_nSlider * 0.0001f;
        EXPECT_EQ(TessellationAmount(f), c.m_nAmount) << c.m_nSlider;
        EXPECT_EQ(RefineAmount(f), c.m_nRefine) << c.m_nSlider;
    }
    EXPECT_EQ(TessellationAmount(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(RefineAmount(-1.0f), 0);
}

TEST(CutoutMeshBuild, TheOpacityCutsTheHullOnlyWhenTessellating)
{
    // Opaque left of x = 0.25; a 2 × 1 grid of squares: the right square lies wholly outside the shape.
    const std::vector<bool> vOpacity = LeftOpaque(64, 64, 0.25f);
    const SRasterView sOpacity{&vOpacity, 64, 64};
    const std::vector<OrlVec3> vOutline = {OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(0.5f, 0.0f, 0.0f),
                                           OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3(0.0f, 1.0f, 0.0f),
                                           OrlVec3(0.5f, 1.0f, 0.0f), OrlVec3(1.0f, 1.0f, 0.0f)};
    SMeshOptions sOptions;
    SMeshResult sResult;
    MakeMesh(vOutline, 1.0f, sOptions, {}, sOpacity, sResult);
    EXPECT_FALSE(sResult.m_bTessellated);
    EXPECT_TRUE(sResult.m_vTessIndices.empty());
    EXPECT_NEAR(Area(sResult.Points(), sResult.Indices()), 1.0f, 1e-5f);

    for (float fAmount : {0.01f, 0.0f})
    {
        sOptions.m_fAmount = fAmount;
        sOptions.m_fRefine = fAmount > 0.0f ? 0.0f : 0.01f;
        MakeMesh(vOutline, 1.0f, sOptions, {}, sOpacity, sResult);
        EXPECT_TRUE(sResult.m_bTessellated);
        EXPECT_NEAR(Area(sResult.m_vBasePoints, sResult.m_vBaseIndices), 0.5f, 1e-5f);
        EXPECT_LE(Area(sResult.Points(), sResult.Indices()), 0.5f + 1e-5f);
        EXPECT_GT(Area(sResult.Points(), sResult.Indices()), 0.0f);
    }
}

TEST(CutoutMeshBuild, MarkedMaskCellsCutTheMeshWithAndWithoutTessellation)
{
    // A 4 × 4 painted mask with its last column marked (false): the right square of a 2 × 1 grid holds
    // marked cells, the left one none near it.
    std::vector<bool> vMask(16, true);
    for (int y = 0; y < 4; ++y)
        vMask[static_cast<std::size_t>(y * 4 + 3)] = false;
    const std::vector<OrlVec3> vOutline = {OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(0.5f, 0.0f, 0.0f),
                                           OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3(0.0f, 1.0f, 0.0f),
                                           OrlVec3(0.5f, 1.0f, 0.0f), OrlVec3(1.0f, 1.0f, 0.0f)};
    SMeshOptions sOptions;
    SMeshResult sResult;
    for (float fAmount : {0.0f, 0.2f})
    {
        sOptions.m_fAmount = fAmount;
        MakeMesh(vOutline, 1.0f, sOptions, vMask, SRasterView(), sResult);
        EXPECT_NEAR(Area(sResult.m_vBasePoints, sResult.m_vBaseIndices), 0.5f, 1e-5f) << fAmount;
        EXPECT_LE(Area(sResult.Points(), sResult.Indices()), 0.5f + 1e-5f) << fAmount;
    }
}

TEST(CutoutMeshBuild, BadInputGivesAMeshOfWhatIsValid)
{
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const std::vector<OrlVec3> vOutline = {OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(1.0f, 0.0f, 0.0f),
                                           OrlVec3(fNaN, 0.5f, 0.0f), OrlVec3(0.0f, 1.0f, 0.0f),
                                           OrlVec3(1e30f, -1e30f, 0.0f)};
    SMeshOptions sOptions;
    sOptions.m_fAmount = 0.5f;
    sOptions.m_nMethod = 7;                  // no such method: held to the last one
    const std::vector<bool> vShort(3, true); // a raster shorter than its stated size
    SMeshResult sResult;
    MakeMesh(vOutline, fNaN, sOptions, {}, SRasterView{&vShort, 64, 64}, sResult);
    for (const OrlVec3& p : sResult.Points())
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    for (int n : sResult.Indices())
        EXPECT_LT(static_cast<std::size_t>(n), sResult.Points().size());

    // Fewer than three points: no triangles.
    MakeMesh({OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(1.0f, 0.0f, 0.0f)}, 1.0f, SMeshOptions(), {}, SRasterView(),
             sResult);
    EXPECT_TRUE(sResult.Indices().empty());
}

TEST(CutoutMeshBuild, IdenticalOnOneAndSixteenThreads)
{
    const std::vector<OrlVec3> vOutline = LeafPoints(100);
    const std::vector<bool> vOpacity = LeftOpaque(256, 512, 0.6f);
    std::vector<bool> vMask(256 * 256, true);
    // A marked corner block.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            vMask[static_cast<std::size_t>(y * 256 + x)] = false;
    for (int nMethod = 0; nMethod < 3; ++nMethod)
        for (float fAmount : {0.0f, 0.5f, 1.0f})
        {
            SMeshOptions sOptions;
            sOptions.m_bMirror = nMethod == 1;
            sOptions.m_fSnap = 0.3f;
            sOptions.m_fAmount = fAmount;
            sOptions.m_fRefine = fAmount * 0.5f;
            sOptions.m_nMethod = nMethod;
            SMeshResult aResults[2];
            const int aThreads[2] = {1, 16};
            for (int r = 0; r < 2; ++r)
            {
                dvtest::ScopedThreadCount cThreads(aThreads[r]);
                MakeMesh(vOutline, 0.5f, sOptions, vMask, SRasterView{&vOpacity, 256, 512}, aResults[r]);
            }
            const std::vector<OrlVec3>& v1 = aResults[0].Points();
            const std::vector<OrlVec3>& v16 = aResults[1].Points();
            ASSERT_EQ(v1.size(), v16.size()) << nMethod << " " << fAmount;
            EXPECT_EQ(std::memcmp(v1.data(), v16.data(), v1.size() * sizeof(OrlVec3)), 0);
            EXPECT_EQ(aResults[0].Indices(), aResults[1].Indices());
            EXPECT_FALSE(aResults[0].Indices().empty());
        }
}

// --- Segment test ----------------------------------------------------------------------------------------

TEST(CutoutMeshHitAlphaPixel, WalksFromTheSmallerEndAndNeverTestsTheLastPixel)
{
    // 10 × 10 raster, one opaque pixel at (5, 5).
    std::vector<bool> vRaster(100, false);
    vRaster[55] = true;
    auto At = [](float fPixelX, float fPixelY) { return OrlVec3(fPixelX / 10.0f, fPixelY / 10.0f, 0.0f); };
    struct SCase
    {
        const char* m_pszName;
        OrlVec3 a;
        OrlVec3 b;
        bool m_bHit;
    };
    const SCase aCases[] = {
        {"through the pixel", At(1.0f, 5.0f), At(9.0f, 5.0f), true},
        {"diagonal through it", At(1.0f, 1.0f), At(9.0f, 9.0f), true},
        {"both ends in the opaque pixel", At(5.1f, 5.1f), At(5.3f, 5.2f), false},
        {"ending on the pixel", At(1.0f, 5.0f), At(5.0f, 5.0f), false},
        {"starting on the pixel", At(5.0f, 5.0f), At(9.0f, 5.0f), true},
        {"vertical ending on it", At(5.0f, 0.0f), At(5.0f, 5.0f), false},
        {"vertical through it", At(5.0f, 0.0f), At(5.0f, 9.0f), true},
        {"beside it", At(1.0f, 6.0f), At(9.0f, 6.0f), false},
        {"far outside, through it", OrlVec3(-1e12f, 0.5f, 0.0f), OrlVec3(1e12f, 0.5f, 0.0f), true},
        {"far outside, beside it", OrlVec3(-1e12f, 0.1f, 0.0f), OrlVec3(1e12f, 0.1f, 0.0f), false},
        {"from outside, through it", At(-20.0f, 5.0f), At(9.0f, 5.0f), true},
        {"outside only", At(-20.0f, 5.0f), At(-1.0f, 5.0f), false},
        {"not finite", OrlVec3(std::numeric_limits<float>::quiet_NaN(), 0.5f, 0.0f), At(9.0f, 5.0f), true},
    };
    for (const SCase& c : aCases)
    {
        EXPECT_EQ(HitAlphaPixel(c.a, c.b, 10, 10, vRaster), c.m_bHit) << c.m_pszName;
        // The walk starts at the smaller major end, so a swapped segment answers the same.
        EXPECT_EQ(HitAlphaPixel(c.b, c.a, 10, 10, vRaster), c.m_bHit) << c.m_pszName << " (swapped)";
    }
    // A raster shorter than its size and an empty one hit nothing.
    EXPECT_FALSE(HitAlphaPixel(At(1.0f, 5.0f), At(9.0f, 5.0f), 10, 10, std::vector<bool>(50, true)));
    EXPECT_FALSE(HitAlphaPixel(At(1.0f, 5.0f), At(9.0f, 5.0f), 0, 0, {}));
}

TEST(CutoutMeshHitAlphaPixel, SkippingTheStepsBeforeTheRasterKeepsTheWalksPixels)
{
    // A shallow segment from far left: the pixels it tests inside must be those of the whole walk.
    const int nSide = 64;
    for (int nTarget = 0; nTarget < nSide * nSide; nTarget += 37)
    {
        std::vector<bool> vRaster(static_cast<std::size_t>(nSide * nSide), false);
        vRaster[static_cast<std::size_t>(nTarget)] = true;
        // The start's pixel coordinate is a whole number, so shifting by whole pixels is exact.
        const OrlVec3 a(-200.5f / nSide, 0.1f, 0.0f);
        const OrlVec3 b(0.9f, 0.8f, 0.0f);
        // The same walk on a raster wide enough to hold its start, shifted so the start is inside.
        const int nShift = 448;
        const int nWide = nSide + nShift;
        std::vector<bool> vWide(static_cast<std::size_t>(nWide * nSide), false);
        vWide[static_cast<std::size_t>((nTarget / nSide) * nWide + nTarget % nSide + nShift)] = true;
        const OrlVec3 aw((a.x * nSide + nShift) / nWide, a.y, 0.0f);
        const OrlVec3 bw((b.x * nSide + nShift) / nWide, b.y, 0.0f);
        EXPECT_EQ(HitAlphaPixel(a, b, nSide, nSide, vRaster), HitAlphaPixel(aw, bw, nWide, nSide, vWide))
            << nTarget;
    }
}

// --- Opacity raster --------------------------------------------------------------------------------------

TEST(CutoutMeshOpacityRaster, WidthIsTheAspectTimesTheRowsWithinTheLimits)
{
    struct SCase
    {
        float m_fAspect;
        int m_nRows;
        int m_nGlLimit;
        int m_nWidth;
    };
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const float fInf = std::numeric_limits<float>::infinity();
    const SCase aCases[] = {{1.0f, 512, 16384, 512},    {0.5f, 512, 16384, 256},   {0.333f, 128, 16384, 42},
                            {100.0f, 512, 16384, 8192}, {100.0f, 512, 4096, 4096}, {1e-9f, 512, 16384, 1},
                            {fNaN, 512, 16384, 0},      {fInf, 512, 16384, 0},     {0.0f, 512, 16384, 0},
                            {-1.0f, 512, 16384, 0},     {1.0f, 0, 16384, 0},       {1.0f, 512, 0, 1}};
    for (const SCase& c : aCases)
        EXPECT_EQ(OpacityRasterWidth(c.m_fAspect, c.m_nRows, c.m_nGlLimit), c.m_nWidth)
            << c.m_fAspect << " " << c.m_nRows << " " << c.m_nGlLimit;
}

TEST(CutoutMeshOpacityRaster, TheFirstByteAboveTenIsOpaque)
{
    // 3 × 2 pixels in rows of 16 bytes (a stride wider than the row).
    std::vector<std::uint8_t> vPixels(32, 255);
    const std::uint8_t aFirst[6] = {10, 11, 0, 255, 9, 12};
    for (int i = 0; i < 6; ++i)
        vPixels[static_cast<std::size_t>((i / 3) * 16 + (i % 3) * 4)] = aFirst[i];
    std::vector<bool> vRaster;
    ThresholdOpacity(vPixels.data(), 3, 2, 16, vRaster);
    EXPECT_EQ(vRaster, (std::vector<bool>{false, true, false, true, false, true}));
    ThresholdOpacity(nullptr, 3, 2, 16, vRaster);
    EXPECT_EQ(vRaster, std::vector<bool>(6, false));
    ThresholdOpacity(vPixels.data(), 0, 2, 16, vRaster);
    EXPECT_TRUE(vRaster.empty());
}

TEST(CutoutMeshOpacityRaster, IdenticalOnOneAndSixteenThreads)
{
    // Widths that do not divide the word size, so the rows' bits straddle words.
    for (int nWidth : {1, 63, 333, 512})
    {
        const int nHeight = 97;
        std::vector<std::uint8_t> vPixels(static_cast<std::size_t>(nWidth * nHeight * 4));
        for (std::size_t i = 0; i < vPixels.size(); ++i)
            vPixels[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
        std::vector<bool> v1;
        std::vector<bool> v16;
        {
            dvtest::ScopedThreadCount cThreads(1);
            ThresholdOpacity(vPixels.data(), nWidth, nHeight, nWidth * 4, v1);
        }
        {
            dvtest::ScopedThreadCount cThreads(16);
            ThresholdOpacity(vPixels.data(), nWidth, nHeight, nWidth * 4, v16);
        }
        EXPECT_EQ(v1, v16) << nWidth;
        for (std::size_t i = 0; i < v1.size(); ++i)
            ASSERT_EQ(v1[i], vPixels[i * 4] > 10) << nWidth << " " << i;
    }
}

// --- Straighten and the mismatch check -------------------------------------------------------------------

TEST(CutoutMeshStraighten, LinearPutsTheInnerPointsOnTheSegmentAndTheHandlePerpendicular)
{
    const float fAspect = 2.0f;
    OrlVec3 a[5] = {OrlVec3(0.2f, 0.1f, 0.0f), OrlVec3(0.9f, 0.3f, 0.0f), OrlVec3(0.1f, 0.6f, 0.0f),
                    OrlVec3(0.6f, 0.9f, 0.0f), OrlVec3(0.5f, 0.1f, 0.0f)};
    const OrlVec3 p0 = a[0];
    const OrlVec3 p3 = a[3];
    ASSERT_TRUE(MakeStraightenLinear(a, fAspect));
    EXPECT_EQ(a[0].x, p0.x);
    EXPECT_EQ(a[3].x, p3.x);
    // In x scaled by the aspect: P1 and P2 at a quarter and three quarters, P4 at the old distance 0.6,
    // perpendicular to P0–P3.
    auto Scaled = [fAspect](const OrlVec3& v) { return OrlVec3(v.x * fAspect, v.y, v.z); };
    const OrlVec3 D = Scaled(p3) - Scaled(p0);
    EXPECT_NEAR((Scaled(a[1]) - (Scaled(p0) + D * 0.25f)).Length(), 0.0f, 1e-6f);
    EXPECT_NEAR((Scaled(a[2]) - (Scaled(p0) + D * 0.75f)).Length(), 0.0f, 1e-6f);
    const OrlVec3 vecHandle = Scaled(a[4]) - Scaled(p0);
    EXPECT_NEAR(vecHandle.Length(), 0.6f, 1e-5f);
    EXPECT_NEAR(vecHandle.Dot(D), 0.0f, 1e-5f);
    // To the left of the direction (counter-clockwise).
    EXPECT_GT(D.x * vecHandle.y - D.y * vecHandle.x, 0.0f);
}

TEST(CutoutMeshStraighten, APointThreeOnPointZeroLeavesTheBandAsItWas)
{
    OrlVec3 a[5] = {OrlVec3(0.5f, 0.5f, 0.0f), OrlVec3(0.5f, 0.6f, 0.0f), OrlVec3(0.4f, 0.6f, 0.0f),
                    OrlVec3(0.5f, 0.5f, 0.0f), OrlVec3(0.9f, 0.5f, 0.0f)};
    OrlVec3 aBefore[5];
    std::memcpy(aBefore, a, sizeof(a));
    EXPECT_FALSE(MakeStraightenLinear(a, 1.0f));
    EXPECT_EQ(std::memcmp(a, aBefore, sizeof(a)), 0);
    a[3].x = std::numeric_limits<float>::infinity();
    std::memcpy(aBefore, a, sizeof(a));
    EXPECT_FALSE(MakeStraightenLinear(a, 1.0f));
    EXPECT_EQ(std::memcmp(a, aBefore, sizeof(a)), 0);
}

TEST(CutoutMeshMismatch, ALoadedSlotIsComparedUntilARebuildMatches)
{
    struct SStep
    {
        int m_nSlotVertices;
        bool m_bHasIndices;
        bool m_bTwoSided;
        int m_nPoints;
        int m_nChecksAfter;
        bool m_bMismatchAfter;
    };
    // Loaded with 10 checks: two mismatching edits, then one matching the (two-sided, halved) count,
    // then a mismatch again that no longer warns.
    const SStep aSteps[] = {{20, true, true, 12, 9, true},
                            {20, true, true, 11, 8, true},
                            {20, true, true, 10, 0, false},
                            {20, true, true, 12, 0, false}};
    int nChecks = 10;
    bool bMismatch = false;
    for (const SStep& s : aSteps)
    {
        CheckMismatch(nChecks, bMismatch, s.m_nSlotVertices, s.m_bHasIndices, s.m_bTwoSided, s.m_nPoints);
        EXPECT_EQ(nChecks, s.m_nChecksAfter);
        EXPECT_EQ(bMismatch, s.m_bMismatchAfter);
    }
    // A slot without triangles ends the checks at once.
    nChecks = 10;
    CheckMismatch(nChecks, bMismatch, 20, false, false, 3);
    EXPECT_EQ(nChecks, 0);
    EXPECT_FALSE(bMismatch);
    // Ten mismatches use the checks up.
    nChecks = 10;
    for (int i = 0; i < 12; ++i)
        CheckMismatch(nChecks, bMismatch, 20, true, false, 3);
    EXPECT_EQ(nChecks, 0);
    EXPECT_FALSE(bMismatch);
}

TEST(CutoutMeshBuild, AnUnmarkedMaskKeepsEveryTriangleOfTheOutline)
{
    // A diamond on a half-wide texture over the editor's full 256 × 256 mask: both triangles stay.
    const std::vector<OrlVec3> vOutline = {OrlVec3(0.5f, 0.06f, 0.0f), OrlVec3(0.92f, 0.5f, 0.0f),
                                           OrlVec3(0.5f, 0.94f, 0.0f), OrlVec3(0.08f, 0.5f, 0.0f)};
    SMeshResult sResult;
    MakeMesh(vOutline, 0.5f, SMeshOptions(), std::vector<bool>(256 * 256, true), SRasterView(), sResult);
    EXPECT_EQ(4u, sResult.Points().size());
    EXPECT_EQ(6u, sResult.Indices().size());
}
