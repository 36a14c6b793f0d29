/*
 * Paints simple shapes into bit rasters and checks the cutout points and the pivot that the
 * generator derives from them. Predicates over the unit square fill an SRaster, its views go into
 * an SInput, and Generate answers with a success flag, a pivot and a point list, which the tests
 * compare with the shape's own formula. PointCount, EstimatePivot and Adaptive are also called
 * directly where a test needs exact control over their input. The views point into the rasters'
 * bit vectors, so a raster has to stay alive until the last call that reads it.
 */
#include "geometry/CutoutGenerate.h"

#include "tests/support/ScopedThreadCount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace CutoutGenerate;
using CutoutMesh::SRasterView;

namespace
{
// A raster of the given size, opaque where the predicate holds for the pixel's centre (unit square).
struct SRaster
{
    std::vector<bool> m_vBits;
    int m_nWidth = 0;
    int m_nHeight = 0;

    SRaster(int nWidth, int nHeight, const std::function<bool(float, float)>& fnOpaque)
        : m_vBits(std::size_t(nWidth) * std::size_t(nHeight), false), m_nWidth(nWidth), m_nHeight(nHeight)
    {
        // Sampling at centres keeps a shape in the same place at each raster size: in a raster 64
        // wide, column 0 is tested at 0.5 / 64 = 0.0078, not at 0. Rows are stored one after
        // another, row 0 at the smallest y.
        for (int r = 0; r < nHeight; ++r)
            for (int c = 0; c < nWidth; ++c)
                m_vBits[std::size_t(r * nWidth + c)] = fnOpaque((c + 0.5f) / nWidth, (r + 0.5f) / nHeight);
    }
    // The view borrows m_vBits by address, so it dangles once this raster is destroyed; call it on
    // a named raster, not on a temporary.
    SRasterView View() const { return SRasterView{&m_vBits, m_nWidth, m_nHeight}; }
};

// A leaf-like shape: an ellipse a little off centre, narrower across than along.
bool Leaf(float x, float y)
{
    // Dividing by the half axes turns the ellipse into a unit circle, so the sum of squares below
    // 1 means inside. The shape spans x from 0.18 to 0.78 and y from 0.10 to 0.94, clear of the
    // raster's border.
    const float dx = (x - 0.48f) / 0.3f, dy = (y - 0.52f) / 0.42f;
    return dx * dx + dy * dy < 1.0f;
}

// The same leaf at both raster sizes, so that coarse and fine input agree on the shape. The inputs
// made by Input() hold views into this object and must not outlive it.
struct SLeafRasters
{
    SRaster m_cCoarse{c_nCoarseRows, c_nCoarseRows, Leaf};
    SRaster m_cFine{c_nFineRows, c_nFineRows, Leaf};

    SInput Input(int nPoints, bool bSlices, bool bCenter) const
    {
        SInput s;
        s.m_sCoarse = m_cCoarse.View();
        s.m_sFine = m_cFine.View();
        // The fine raster serves as opacity too, so all three views describe one shape.
        s.m_sOpacity = m_cFine.View();
        s.m_nPoints = nPoints;
        s.m_bSlices = bSlices;
        s.m_bCenter = bCenter;
        return s;
    }
};

// ASSERT in a helper leaves just the helper: a point that is not finite ends this check, while the
// calling test runs on. An empty list passes, so callers that need points must test for them
// separately.
void ExpectInUnitSquare(const std::vector<OrlVec3>& v)
{
    for (const OrlVec3& p : v)
    {
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << p.x << ", " << p.y;
        EXPECT_GE(p.x, 0.0f);
        EXPECT_LE(p.x, 1.0f);
        EXPECT_GE(p.y, 0.0f);
        EXPECT_LE(p.y, 1.0f);
        EXPECT_EQ(p.z, 0.0f);
    }
}

// Counts the slices by their y values. Sorting comes first because std::unique merges neighbours
// only, and the comparison is exact: two ends of one slice count as one row only if their y is the
// same to the last bit.
std::size_t DistinctHeights(const std::vector<OrlVec3>& v)
{
    std::vector<float> vHeights;
    for (const OrlVec3& p : v)
        vHeights.push_back(p.y);
    std::sort(vHeights.begin(), vHeights.end());
    return std::size_t(std::unique(vHeights.begin(), vHeights.end()) - vHeights.begin());
}
} // namespace

TEST(CutoutGenerate, SliderGivesPointCountAndSlicesHalfAsManyRows)
{
    struct SCase
    {
        int m_nSlider;
        int m_nPoints;
    };
    for (const SCase& s : {SCase{0, 4}, SCase{2500, 8}, SCase{10000, 20}, SCase{5000, 12}})
        EXPECT_EQ(PointCount(s.m_nSlider), s.m_nPoints) << s.m_nSlider;

    const SLeafRasters cRasters;
    struct SRows
    {
        int m_nPoints;
        std::size_t m_uiRows;
    };
    // Each row has two ends, so the rows are half the points, rounded down: 9 points give 4 rows
    // and 8 vertices, just as 8 points do.
    for (const SRows& s : {SRows{4, 2}, SRows{8, 4}, SRows{9, 4}, SRows{20, 10}})
    {
        OrlVec3 vecPivot(0.5f, 0.25f, 0.0f);
        std::vector<OrlVec3> vPoints;
        ASSERT_TRUE(Generate(cRasters.Input(s.m_nPoints, true, false), vecPivot, vPoints));
        EXPECT_EQ(DistinctHeights(vPoints), s.m_uiRows) << s.m_nPoints;
        EXPECT_EQ(vPoints.size(), 2 * s.m_uiRows) << s.m_nPoints;
        ExpectInUnitSquare(vPoints);
    }
}

TEST(CutoutGenerate, SlicesStopAtTheShapeOnBothSides)
{
    const SLeafRasters cRasters;
    OrlVec3 vecPivot;
    std::vector<OrlVec3> vPoints;
    ASSERT_TRUE(Generate(cRasters.Input(8, true, false), vecPivot, vPoints));
    // Every interior slice point ends within a pixel or two outside the ellipse, never inside it.
    for (const OrlVec3& p : vPoints)
    {
        // The same scaling as in Leaf: radius 1 is the edge. The lower limit of 0.98 leaves 0.02 *
        // 0.3 = 0.006 of the width for rounding to pixels.
        const float dx = (p.x - 0.48f) / 0.3f, dy = (p.y - 0.52f) / 0.42f;
        const float fRadius = std::sqrt(dx * dx + dy * dy);
        EXPECT_GT(fRadius, 0.98f) << p.x << ", " << p.y;
        // The upper limit leaves out rows near the tips at y 0.10 and 0.94. There the ellipse's
        // side runs almost level, so a small step in y moves the edge far in x.
        if (p.y > 0.2f && p.y < 0.8f)
        {
            EXPECT_LT(fRadius, 1.1f) << p.x << ", " << p.y;
        }
    }
}

TEST(CutoutGenerate, CentreLineHoldsLeftAndRightPointsOnTheirSides)
{
    // A strip at the right and one opaque pixel at the top left: the left points of the middle rows
    // find nothing before the strip and would cross the middle.
    auto fnShape = [](float x, float y) { return (x > 0.88f && x < 0.95f) || (x < 0.06f && y > 0.97f); };
    const SRaster cCoarse(c_nCoarseRows, c_nCoarseRows, fnShape);
    const SRaster cFine(c_nFineRows, c_nFineRows, fnShape);
    SInput s;
    s.m_sCoarse = cCoarse.View();
    s.m_sFine = cFine.View();
    s.m_nPoints = 8;

    auto fnCrossing = [](const std::vector<OrlVec3>& v)
    {
        int n = 0;
        // A left point that runs on to the strip stops near x = 0.88 and is counted; a right point
        // rests near 0.95 and is not.
        for (const OrlVec3& p : v)
            n += p.x > 0.5f && p.x < 0.9f ? 1 : 0; // left of the strip's right side
        return n;
    };
    OrlVec3 vecPivot;
    std::vector<OrlVec3> vPlain, vCentre;
    ASSERT_TRUE(Generate(s, vecPivot, vPlain));
    EXPECT_GT(fnCrossing(vPlain), 0);

    // Only this flag changes between the two runs, so the difference comes from the centre line.
    // Eight points make 4 rows of left, centre and right, 12 points without welding; a smaller
    // count proves that some were merged.
    s.m_bCenter = true;
    ASSERT_TRUE(Generate(s, vecPivot, vCentre));
    EXPECT_EQ(fnCrossing(vCentre), 0);
    // Left points that met the centre line welded with its points.
    EXPECT_LT(vCentre.size(), std::size_t(3 * 4));
    ExpectInUnitSquare(vCentre);
}

TEST(CutoutGenerate, PivotWeighsTheLowestOpaqueRows)
{
    // One opaque pixel a row in rows 0 to 6, at columns 10, 20, …; rows 5 and 6 lie past the five
    // weighed rows.
    const int w = 100, h = 128;
    std::vector<bool> v(std::size_t(w * h), false);
    for (int r = 0; r < 7; ++r)
        v[std::size_t(r * w + 10 * (r + 1))] = true;
    OrlVec3 vecPivot(0.5f, 0.25f, 0.0f);
    ASSERT_TRUE(EstimatePivot(SRasterView{&v, w, h}, vecPivot));
    // The weights are (1 - r / 5) squared for rows 0 to 4, so row 5 would get 0. Rows count in x
    // by this weight and in y by its fourth power, which pulls y hard towards the lowest row: here
    // x is 0.42 / 2.2 = 0.191 and y about 0.0013.
    const float aA[5] = {1.0f, 0.64f, 0.36f, 0.16f, 0.04f};
    float fSx = 0, fA = 0, fSy = 0, fB = 0;
    for (int r = 0; r < 5; ++r)
    {
        const float b = aA[r] * aA[r] * aA[r] * aA[r];
        fSx += 10.0f * (r + 1) / w * aA[r];
        fA += aA[r];
        fSy += float(r) / h * b;
        fB += b;
    }
    EXPECT_NEAR(vecPivot.x, fSx / fA, 1e-5f);
    EXPECT_NEAR(vecPivot.y, fSy / fB, 1e-6f);
    EXPECT_LT(vecPivot.y, 0.002f);

    // A shape far above row 0 takes its five lowest opaque rows, weighed by the absolute row.
    std::vector<bool> vHigh(std::size_t(w * h), false);
    // All five rows have their pixel in column 40, so x must be 40 / 100 = 0.4 whatever the
    // weights are; y just has to fall between the rows.
    for (int r = 50; r < 55; ++r)
        vHigh[std::size_t(r * w + 40)] = true;
    OrlVec3 vecHigh;
    ASSERT_TRUE(EstimatePivot(SRasterView{&vHigh, w, h}, vecHigh));
    // If this pixel had any weight, its column would pull x from 0.4 towards 0.9.
    vHigh[std::size_t(60 * w + 90)] = true; // past the five rows: no weight
    OrlVec3 vecHighMore;
    ASSERT_TRUE(EstimatePivot(SRasterView{&vHigh, w, h}, vecHighMore));
    EXPECT_FLOAT_EQ(vecHigh.x, 0.4f);
    EXPECT_EQ(vecHigh.x, vecHighMore.x);
    EXPECT_GT(vecHigh.y, 50.0f / h);
    EXPECT_LT(vecHigh.y, 55.0f / h);
}

TEST(CutoutGenerate, RasterWithoutOpaquePixelGeneratesNothing)
{
    const SRaster cClear(64, 64, [](float, float) { return false; });
    const std::vector<bool> vNone;
    const std::vector<OrlVec3> vOld{OrlVec3(0.1f, 0.1f, 0.0f), OrlVec3(0.9f, 0.9f, 0.0f)};
    // Three ways to have nothing opaque: clear pixels, no size at all, and a size of 64 by 64 with
    // no bits behind it. The last must be refused before any pixel is read.
    for (const SRasterView& sView : {cClear.View(), SRasterView{&vNone, 0, 0}, SRasterView{&vNone, 64, 64}})
        for (const bool bSlices : {true, false})
        {
            SInput s;
            s.m_sCoarse = sView;
            s.m_sFine = sView;
            s.m_bSlices = bSlices;
            OrlVec3 vecPivot(0.3f, 0.2f, 0.0f);
            // Filled beforehand to show that a failed call leaves the caller's points and pivot as
            // they were.
            std::vector<OrlVec3> vPoints = vOld;
            EXPECT_FALSE(Generate(s, vecPivot, vPoints));
            EXPECT_EQ(vecPivot, OrlVec3(0.3f, 0.2f, 0.0f));
            EXPECT_EQ(vPoints.size(), vOld.size());
        }
}

TEST(CutoutGenerate, AdaptiveOutlinesTheShapeWithAtMostNPoints)
{
    const SLeafRasters cRasters;
    for (const int n : {4, 8, 20})
    {
        OrlVec3 vecPivot;
        std::vector<OrlVec3> vPoints;
        ASSERT_TRUE(Generate(cRasters.Input(n, false, false), vecPivot, vPoints));
        EXPECT_GE(vPoints.size(), 3u) << n;
        EXPECT_LE(vPoints.size(), std::size_t(n)) << n;
        ExpectInUnitSquare(vPoints);
        // The outline lies round the shape: no point deep inside it.
        for (const OrlVec3& p : vPoints)
        {
            // This is the squared radius, without the root: 0.8 allows points down to a radius of
            // about 0.894, so the outline may cut a little into the leaf.
            const float dx = (p.x - 0.48f) / 0.3f, dy = (p.y - 0.52f) / 0.42f;
            EXPECT_GT(dx * dx + dy * dy, 0.8f) << n << ": " << p.x << ", " << p.y;
        }
    }
}

TEST(CutoutGenerate, AdaptiveKeepsPointsFiniteInTheSquareOnEdgeCases)
{
    // A shape that fills the raster pushes the inflating polygon past the square's sides; the range
    // correction brings it back. A cloud on one line has no hull: the box's corners stand in.
    const SRaster cFull(c_nFineRows, c_nFineRows, [](float, float) { return true; });
    const SRaster cDiagonal(c_nFineRows, c_nFineRows,
                            [](float x, float y) { return std::fabs(x - y) < 0.01f; });
    const std::vector<OrlVec3> vFullCloud{OrlVec3(0, 0, 0), OrlVec3(1, 0, 0), OrlVec3(1, 1, 0),
                                          OrlVec3(0, 1, 0), OrlVec3(0.5f, 0.5f, 0)};
    const std::vector<OrlVec3> vLine{OrlVec3(0.1f, 0.1f, 0), OrlVec3(0.3f, 0.3f, 0), OrlVec3(0.5f, 0.5f, 0),
                                     OrlVec3(0.9f, 0.9f, 0)};
    struct SCase
    {
        const SRaster* m_pRaster;
        const std::vector<OrlVec3>* m_pCloud;
        OrlVec3 m_vecMin, m_vecMax;
    };
    for (const SCase& s : {SCase{&cFull, &vFullCloud, OrlVec3(0, 0, 0), OrlVec3(1, 1, 0)},
                           SCase{&cDiagonal, &vLine, OrlVec3(0.1f, 0.1f, 0), OrlVec3(0.9f, 0.9f, 0)}})
        for (const int n : {4, 8})
        {
            std::vector<OrlVec3> vPoints;
            // Called directly, since the cloud and its box are chosen by hand here rather than
            // gathered from the raster.
            Adaptive(*s.m_pCloud, s.m_vecMin, s.m_vecMax, n, s.m_pRaster->View(), s.m_pRaster->View(),
                     vPoints);
            // Needed because the range check below passes on an empty list.
            EXPECT_FALSE(vPoints.empty()) << n;
            ExpectInUnitSquare(vPoints);
        }
}

TEST(CutoutGenerate, EqualOnOneAndSixteenThreads)
{
    const SLeafRasters cRasters;
    for (const bool bSlices : {true, false})
    {
        std::vector<OrlVec3> aPoints[2];
        OrlVec3 aPivot[2];
        const int aThreads[2] = {1, 16};
        for (int i = 0; i < 2; ++i)
        {
            dvtest::ScopedThreadCount cThreads(aThreads[i]);
            // Covers slices without a centre line and the adaptive outline with the centre flag
            // set. cThreads lives until the end of the loop body, so the call runs under its
            // thread count.
            ASSERT_TRUE(Generate(cRasters.Input(12, bSlices, !bSlices), aPivot[i], aPoints[i]));
        }
        // Exact comparison on purpose: the result may not depend on how the work is split, not
        // even in the last bit or in the order of the points.
        EXPECT_EQ(aPivot[0], aPivot[1]);
        ASSERT_EQ(aPoints[0].size(), aPoints[1].size());
        for (std::size_t k = 0; k < aPoints[0].size(); ++k)
            EXPECT_EQ(aPoints[0][k], aPoints[1][k]) << k;
    }
}
