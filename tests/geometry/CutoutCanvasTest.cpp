#include "geometry/CutoutCanvas.h"

#include "tests/support/ScopedThreadCount.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace CutoutCanvas;

namespace
{
void ExpectNear(const OrlVec3& a, const OrlVec3& b, float fTolerance, const char* pszWhat = "")
{
    EXPECT_NEAR(a.x, b.x, fTolerance) << pszWhat;
    EXPECT_NEAR(a.y, b.y, fTolerance) << pszWhat;
    EXPECT_NEAR(a.z, b.z, fTolerance) << pszWhat;
}

struct SBand
{
    OrlVec3 m_aPoints[5] = {OrlVec3(0.5f, 0.0f, 0.0f), OrlVec3(0.5f, 0.25f, 0.0f), OrlVec3(0.5f, 0.75f, 0.0f),
                            OrlVec3(0.5f, 1.0f, 0.0f), OrlVec3(1.0f, 0.0f, 0.0f)};
    std::vector<OrlVec3> m_vCenter;
    std::vector<OrlVec3> m_vRight;
    std::vector<OrlVec3> m_vLeft;
    float m_fAspect = 1.0f;

    void Calculate(float fTextureAspect)
    {
        CalculateCenterCurve(m_aPoints, fTextureAspect, m_vCenter, m_vRight, m_vLeft, m_fAspect);
    }
    OrlVec3 Deform(float u, float v) const
    {
        return DeformToOriginalUV(OrlVec3(u, v, 0.0f), m_vCenter, m_vRight, m_vLeft);
    }
};

// A band bent to the right along its length: its middle points pushed sideways.
SBand BentBand()
{
    SBand sBand;
    sBand.m_aPoints[1] = OrlVec3(0.7f, 0.25f, 0.0f);
    sBand.m_aPoints[2] = OrlVec3(0.7f, 0.75f, 0.0f);
    sBand.m_aPoints[4] = OrlVec3(0.6f, 0.0f, 0.0f);
    sBand.Calculate(1.0f);
    return sBand;
}

// The view of a 200 x 100 widget showing a square image at zoom 1: the image covers the middle 100 pixels.
SView SquareView()
{
    SView sView;
    UpdateView(sView, 1.0f, 200.0f, 100.0f);
    return sView;
}

std::vector<bool> FullMask()
{
    return std::vector<bool>(static_cast<std::size_t>(c_nLayerTexels), true);
}
} // namespace

// --- Band ----------------------------------------------------------------------------------------------

TEST(CutoutBand, TheDefaultBandGivesTheTextureAspectAndMapsEveryPositionToItself)
{
    for (float fTextureAspect : {1.0f, 2.0f, 0.5f, 1.7f})
    {
        SCOPED_TRACE(fTextureAspect);
        SBand sBand;
        sBand.Calculate(fTextureAspect);
        EXPECT_NEAR(fTextureAspect, sBand.m_fAspect, 1e-5f);
        EXPECT_TRUE(StraightenIsDefault(sBand.m_vRight, sBand.m_vLeft));
        ASSERT_EQ(static_cast<std::size_t>(c_nCurveSamples), sBand.m_vCenter.size());
        ExpectNear(sBand.m_aPoints[4], OrlVec3(1.0f, 0.0f, 0.0f), 1e-6f,
                   "the width handle stays on the edge");
        for (float u : {0.0f, 0.2f, 0.5f, 0.73f, 1.0f})
        {
            for (float v : {0.0f, 0.1f, 0.5f, 0.9f, 1.0f})
                ExpectNear(sBand.Deform(u, v), OrlVec3(u, v, 0.0f), 2e-5f);
        }
    }
}

TEST(CutoutBand, TheLastSampleIsReadAtTheEndAndTheCentreCurveAtTheMiddle)
{
    const SBand sBand = BentBand();
    EXPECT_FALSE(StraightenIsDefault(sBand.m_vRight, sBand.m_vLeft));
    ExpectNear(sBand.Deform(0.5f, 1.0f), sBand.m_vCenter.back(), 0.0f);
    ExpectNear(sBand.Deform(0.0f, 1.0f), sBand.m_vLeft.back(), 0.0f);
    ExpectNear(sBand.Deform(1.0f, 1.0f), sBand.m_vRight.back(), 0.0f);
    // v past the end still reads the last sample, never beyond it.
    ExpectNear(sBand.Deform(0.5f, 1.5f), sBand.m_vCenter.back(), 0.0f);
    for (int i = 0; i < c_nCurveSamples; ++i)
    {
        const float v = static_cast<float>(i) / static_cast<float>(c_nCurveSamples - 1);
        ExpectNear(sBand.Deform(0.5f, v), sBand.m_vCenter[static_cast<std::size_t>(i)], 1e-6f);
    }
    // Half way between two samples, the middle of them.
    const float v = 2.5f / static_cast<float>(c_nCurveSamples - 1);
    ExpectNear(sBand.Deform(0.5f, v), (sBand.m_vCenter[2] + sBand.m_vCenter[3]) * 0.5f, 1e-5f);
}

TEST(CutoutBand, ABandThroughItsQuarterPointsIsSampledEvenlyAlongAStraightLine)
{
    const OrlVec3 aPoints[4] = {OrlVec3(0.1f, 0.2f, 0.0f), OrlVec3(0.3f, 0.3f, 0.0f),
                                OrlVec3(0.7f, 0.5f, 0.0f), OrlVec3(0.9f, 0.6f, 0.0f)};
    std::vector<OrlVec3> vSamples;
    float fLength = 0.0f;
    MakeSpline(aPoints, vSamples, &fLength);
    ASSERT_EQ(static_cast<std::size_t>(c_nCurveSamples), vSamples.size());
    EXPECT_NEAR(std::sqrt(0.8f * 0.8f + 0.4f * 0.4f), fLength, 1e-5f);
    ExpectNear(vSamples.front(), aPoints[0], 0.0f);
    ExpectNear(vSamples.back(), aPoints[3], 0.0f);
    for (int k = 0; k < c_nCurveSamples; ++k)
    {
        const float t = static_cast<float>(k) / static_cast<float>(c_nCurveSamples - 1);
        ExpectNear(vSamples[static_cast<std::size_t>(k)], aPoints[0] + (aPoints[3] - aPoints[0]) * t, 1e-5f);
    }

    // A bent curve passes through its quarter points and is spaced evenly by arc length.
    const OrlVec3 aBent[4] = {OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(0.3f, 0.3f, 0.0f), OrlVec3(0.3f, 0.7f, 0.0f),
                              OrlVec3(0.0f, 1.0f, 0.0f)};
    MakeSpline(aBent, vSamples, &fLength);
    EXPECT_GT(fLength, 1.0f);
    for (int k = 1; k < c_nCurveSamples; ++k)
        EXPECT_NEAR(
            fLength / (c_nCurveSamples - 1),
            vSamples[static_cast<std::size_t>(k)].DistanceTo(vSamples[static_cast<std::size_t>(k - 1)]),
            0.002f)
            << k;
}

TEST(CutoutBand, ABandOfNoLengthOrNoWidthKeepsTheLastFiniteAspect)
{
    SBand sFlat;
    for (OrlVec3& p : sFlat.m_aPoints)
        p = OrlVec3(0.4f, 0.4f, 0.0f);
    sFlat.m_aPoints[4] = OrlVec3(0.6f, 0.4f, 0.0f);
    sFlat.Calculate(1.0f);
    EXPECT_EQ(1.0f, sFlat.m_fAspect) << "a band of no length keeps the starting aspect";
    for (const OrlVec3& v : sFlat.m_vCenter)
        ExpectNear(v, OrlVec3(0.4f, 0.4f, 0.0f), 0.0f);
    const OrlVec3 p = sFlat.Deform(0.3f, 0.6f);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));

    SBand sThin;
    sThin.Calculate(2.0f);
    ASSERT_NEAR(2.0f, sThin.m_fAspect, 1e-5f);
    sThin.m_aPoints[4] = sThin.m_aPoints[0];
    sThin.Calculate(2.0f);
    EXPECT_NEAR(2.0f, sThin.m_fAspect, 1e-5f) << "a band of no width keeps the aspect it had";
    for (const OrlVec3& v : sThin.m_vLeft)
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
}

TEST(CutoutBand, TheWidthHandleIsPutBackOnTheRightEdgeAtTheSameDistance)
{
    SBand sBand;
    // Off the edge at a distance of 0.3 (above and to the right of the start).
    sBand.m_aPoints[4] = OrlVec3(0.5f + 0.18f, 0.24f, 0.0f);
    sBand.Calculate(1.0f);
    ExpectNear(sBand.m_aPoints[4], OrlVec3(0.8f, 0.0f, 0.0f), 1e-5f);
    EXPECT_NEAR(0.6f, sBand.m_fAspect, 1e-5f);
    ExpectNear(sBand.m_vLeft.front(), OrlVec3(0.2f, 0.0f, 0.0f), 1e-5f);

    // On a texture twice as wide the distance is measured in square pixels.
    SBand sWide;
    sWide.m_aPoints[4] = OrlVec3(0.75f, 0.0f, 0.0f);
    sWide.Calculate(2.0f);
    EXPECT_NEAR(1.0f, sWide.m_fAspect, 1e-5f);
    ExpectNear(sWide.m_aPoints[4], OrlVec3(0.75f, 0.0f, 0.0f), 1e-5f);
}

// --- UV warnings -----------------------------------------------------------------------------------------

TEST(CutoutUvWarnings, AlwaysFlagsEveryTriangleOffNoneAndBadIndicesAreSkipped)
{
    SBand sBand;
    sBand.Calculate(1.0f);
    const std::vector<OrlVec3> vVertices = {OrlVec3(0.1f, 0.1f, 0.0f), OrlVec3(0.9f, 0.1f, 0.0f),
                                            OrlVec3(0.9f, 0.9f, 0.0f), OrlVec3(0.1f, 0.9f, 0.0f)};
    const std::vector<int> vIndices = {0, 1, 2, 0, 2, 3, 0, 2, 99, -1, 1, 2};
    std::vector<int> vList = {7, 7, 7};
    EXPECT_TRUE(HasBadUVInterpolation(UV_WARNINGS_ALWAYS, vVertices, vIndices, {}, sBand.m_vCenter,
                                      sBand.m_vRight, sBand.m_vLeft, &vList));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 0, 2, 3}), vList);

    EXPECT_FALSE(HasBadUVInterpolation(UV_WARNINGS_OFF, vVertices, vIndices, {}, sBand.m_vCenter,
                                       sBand.m_vRight, sBand.m_vLeft, &vList));
    EXPECT_TRUE(vList.empty());
    EXPECT_FALSE(HasBadUVInterpolation(UV_WARNINGS_HIGH, vVertices, vIndices, {vVertices[1]}, sBand.m_vCenter,
                                       sBand.m_vRight, sBand.m_vLeft, &vList))
        << "an untouched band maps linearly";
    EXPECT_TRUE(vList.empty());
}

TEST(CutoutUvWarnings, ACoarseMeshOnABentBandIsFlaggedAtTheLevelsThreshold)
{
    const SBand sBand = BentBand();
    // One tall triangle pair across the whole band: its long edges cut across the bend.
    const std::vector<OrlVec3> vCoarse = {OrlVec3(0.1f, 0.0f, 0.0f), OrlVec3(0.9f, 0.0f, 0.0f),
                                          OrlVec3(0.9f, 1.0f, 0.0f), OrlVec3(0.1f, 1.0f, 0.0f)};
    const std::vector<int> vQuad = {0, 1, 2, 0, 2, 3};
    std::vector<int> vList;
    EXPECT_TRUE(HasBadUVInterpolation(UV_WARNINGS_LOW, vCoarse, vQuad, {}, sBand.m_vCenter, sBand.m_vRight,
                                      sBand.m_vLeft, &vList));
    EXPECT_EQ(vQuad, vList);

    // Strips along the start of the band, ever taller: the strict level flags one that the lenient level
    // still lets by.
    auto fnStrip = [](float h)
    {
        return std::vector<OrlVec3>{OrlVec3(0.1f, 0.0f, 0.0f), OrlVec3(0.9f, 0.0f, 0.0f),
                                    OrlVec3(0.9f, h, 0.0f), OrlVec3(0.1f, h, 0.0f)};
    };
    float fFirstHigh = 0.0f;
    for (float h = 0.02f; h <= 1.0f && fFirstHigh == 0.0f; h += 0.02f)
    {
        if (HasBadUVInterpolation(UV_WARNINGS_HIGH, fnStrip(h), vQuad, {}, sBand.m_vCenter, sBand.m_vRight,
                                  sBand.m_vLeft, nullptr))
            fFirstHigh = h;
    }
    ASSERT_GT(fFirstHigh, 0.02f) << "a thin strip bends too little for either level";
    EXPECT_FALSE(HasBadUVInterpolation(UV_WARNINGS_LOW, fnStrip(fFirstHigh), vQuad, {}, sBand.m_vCenter,
                                       sBand.m_vRight, sBand.m_vLeft, nullptr));
}

TEST(CutoutUvWarnings, AnAnchorIsTestedAgainstTheFirstTriangleHoldingItOnly)
{
    const SBand sBand = BentBand();
    // A small square across the bent band's middle: its edges bend too little to be flagged, while the
    // strict level's anchor tolerance finds the bend inside it.
    // (Binary fractions, so that the anchor lies exactly on the shared diagonal.)
    const std::vector<OrlVec3> vVertices = {OrlVec3(0.375f, 0.4375f, 0.0f), OrlVec3(0.625f, 0.4375f, 0.0f),
                                            OrlVec3(0.625f, 0.5625f, 0.0f), OrlVec3(0.375f, 0.5625f, 0.0f)};
    const std::vector<int> vIndices = {0, 1, 2, 0, 2, 3};
    std::vector<int> vList;
    ASSERT_FALSE(HasBadUVInterpolation(UV_WARNINGS_HIGH, vVertices, vIndices, {}, sBand.m_vCenter,
                                       sBand.m_vRight, sBand.m_vLeft, &vList));
    // On the shared diagonal: only the first triangle in index order is tested.
    EXPECT_TRUE(HasBadUVInterpolation(UV_WARNINGS_HIGH, vVertices, vIndices,
                                      {OrlVec3(0.5f, 0.5f, 0.0f), OrlVec3(0.5f, 0.6f, 0.0f)}, sBand.m_vCenter,
                                      sBand.m_vRight, sBand.m_vLeft, &vList));
    EXPECT_EQ((std::vector<int>{0, 1, 2}), vList);
    // The same anchor is within the lenient level's tolerance; one outside every triangle adds nothing;
    // handles (odd entries) are not anchors.
    EXPECT_FALSE(HasBadUVInterpolation(UV_WARNINGS_LOW, vVertices, vIndices,
                                       {OrlVec3(0.5f, 0.5f, 0.0f), OrlVec3()}, sBand.m_vCenter,
                                       sBand.m_vRight, sBand.m_vLeft, &vList));
    EXPECT_FALSE(HasBadUVInterpolation(UV_WARNINGS_HIGH, vVertices, vIndices,
                                       {OrlVec3(2.0f, 2.0f, 0.0f), OrlVec3(0.5f, 0.5f, 0.0f)},
                                       sBand.m_vCenter, sBand.m_vRight, sBand.m_vLeft, &vList));
    EXPECT_TRUE(vList.empty());
}

// --- View ----------------------------------------------------------------------------------------------

TEST(CutoutView, TheImageIsFittedIntoTheWidgetAtZoomOne)
{
    struct SCase
    {
        float m_fAspect, m_fWidth, m_fHeight, m_fA, m_fB;
    };
    const SCase aCases[] = {
        {1.0f, 200.0f, 100.0f, 0.5f, 1.0f}, {2.0f, 200.0f, 100.0f, 1.0f, 1.0f},
        {4.0f, 200.0f, 100.0f, 1.0f, 0.5f}, {1.0f, 0.0f, 0.0f, 1.0f, 1.0f},
        {0.5f, 100.0f, 400.0f, 1.0f, 0.5f},
    };
    for (const SCase& s : aCases)
    {
        float a = 0.0f;
        float b = 0.0f;
        FitFractions(s.m_fAspect, s.m_fWidth, s.m_fHeight, a, b);
        EXPECT_NEAR(s.m_fA, a, 1e-6f) << s.m_fAspect << " " << s.m_fWidth << "x" << s.m_fHeight;
        EXPECT_NEAR(s.m_fB, b, 1e-6f) << s.m_fAspect << " " << s.m_fWidth << "x" << s.m_fHeight;
    }
    const SView sView = SquareView();
    ExpectNear(sView.m_cTextureToScreen * OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(50.0f, 0.0f, 0.0f), 1e-4f);
    ExpectNear(sView.m_cTextureToScreen * OrlVec3(1.0f, 1.0f, 0.0f), OrlVec3(150.0f, 100.0f, 0.0f), 1e-4f);
    ExpectNear(sView.m_cScreenToTexture * OrlVec3(100.0f, 50.0f, 0.0f), OrlVec3(0.5f, 0.5f, 0.0f), 1e-6f);
    EXPECT_FLOAT_EQ(100.0f, sView.m_fUnitPixelsX);
    EXPECT_FLOAT_EQ(100.0f, sView.m_fUnitPixelsY);
}

TEST(CutoutView, ZoomStopsAtOneHalfAndKeepsTheCanvasPointAtTheCentre)
{
    SView sView = SquareView();
    // Pan so that the centre shows the point (0.3, 0.6).
    sView.m_cPan = OrlVec2(0.1f, -0.1f);
    UpdateView(sView, 1.0f, 200.0f, 100.0f);
    const OrlVec3 vecCentre = sView.m_cScreenToTexture * OrlVec3(100.0f, 50.0f, 0.0f);
    sView.m_fZoomDelta = 1.5f;
    UpdateView(sView, 1.0f, 200.0f, 100.0f);
    EXPECT_FLOAT_EQ(2.5f, sView.m_fZoom);
    EXPECT_EQ(0.0f, sView.m_fZoomDelta);
    ExpectNear(sView.m_cTextureToScreen * vecCentre, OrlVec3(100.0f, 50.0f, 0.0f), 1e-3f);

    sView.m_fZoomDelta = -10.0f;
    UpdateView(sView, 1.0f, 200.0f, 100.0f);
    EXPECT_FLOAT_EQ(0.5f, sView.m_fZoom);
}

TEST(CutoutView, PanningStopsWhenTheImageEdgeReachesTheCentre)
{
    SView sView = SquareView();
    sView.m_cPan = OrlVec2(5.0f, -5.0f);
    UpdateView(sView, 1.0f, 200.0f, 100.0f);
    // The image's left edge at the centre, its top edge at the centre.
    EXPECT_NEAR(100.0f, (sView.m_cTextureToScreen * OrlVec3(0.0f, 0.0f, 0.0f)).x, 1e-3f);
    EXPECT_NEAR(50.0f, (sView.m_cTextureToScreen * OrlVec3(0.0f, 1.0f, 0.0f)).y, 1e-3f);
    sView.m_fZoom = 3.0f;
    sView.m_cPan = OrlVec2(-50.0f, 50.0f);
    UpdateView(sView, 1.0f, 200.0f, 100.0f);
    EXPECT_NEAR(100.0f, (sView.m_cTextureToScreen * OrlVec3(1.0f, 1.0f, 0.0f)).x, 1e-3f);
    EXPECT_NEAR(50.0f, (sView.m_cTextureToScreen * OrlVec3(1.0f, 0.0f, 0.0f)).y, 1e-3f);
}

TEST(CutoutView, FramingFillsNinetyPercentOfTheViewWithTheBoxAboutItsCentre)
{
    SView sView = SquareView();
    const OrlVec3 vecMin(0.2f, 0.3f, 0.0f);
    const OrlVec3 vecMax(0.4f, 0.4f, 0.0f);
    ASSERT_TRUE(FrameBox(sView, vecMin, vecMax, 1.0f, 200.0f, 100.0f));
    UpdateView(sView, 1.0f, 200.0f, 100.0f);
    const OrlVec3 p = sView.m_cTextureToScreen * vecMin;
    const OrlVec3 q = sView.m_cTextureToScreen * vecMax;
    // The square image covers half the widget's width (a = 0.5): the box's relative extents are
    // 0.2 · 0.5 and 0.1 · 1, so the zoom is 0.9 / 0.1 and the box spans 90 % of both sides.
    EXPECT_NEAR(9.0f, sView.m_fZoom, 1e-4f);
    EXPECT_NEAR(180.0f, q.x - p.x, 1e-2f);
    EXPECT_NEAR(90.0f, q.y - p.y, 1e-2f);
    EXPECT_NEAR(100.0f, (p.x + q.x) / 2.0f, 1e-2f);
    EXPECT_NEAR(50.0f, (p.y + q.y) / 2.0f, 1e-2f);

    EXPECT_FALSE(FrameBox(sView, vecMin, vecMin, 1.0f, 200.0f, 100.0f)) << "all on one spot";
    EXPECT_FALSE(FrameBox(sView, vecMin, vecMin + OrlVec3(0.02f, 0.02f, 0.0f), 1.0f, 200.0f, 100.0f));
}

// --- Painting ------------------------------------------------------------------------------------------

TEST(CutoutPainting, MarkThenEraseOverOneSpotRestoresTheMask)
{
    const SView sView = SquareView();
    std::vector<bool> vMask = FullMask();
    const OrlVec3 a(80.0f, 40.0f, 0.0f);
    const OrlVec3 b(120.0f, 70.0f, 0.0f);
    ASSERT_TRUE(PaintMask(vMask, sView.m_cTextureToScreen, sView.m_cScreenToTexture, a, b, 6.0f, false));
    std::size_t uiMarked = 0;
    for (bool bBit : vMask)
        uiMarked += bBit ? 0 : 1;
    // A stroke of 50 pixels by 12 over a 100-pixel image of 256 texels: about 4000 texels.
    EXPECT_GT(uiMarked, 3000u);
    EXPECT_LT(uiMarked, 6000u);
    // The texel under the stroke's start is marked; one far away is not.
    const OrlVec3 c = sView.m_cScreenToTexture * a;
    EXPECT_FALSE(vMask[static_cast<std::size_t>(c.y * 256) * 256 + static_cast<std::size_t>(c.x * 256)]);
    EXPECT_TRUE(vMask[10 * 256 + 10]);
    ASSERT_TRUE(PaintMask(vMask, sView.m_cTextureToScreen, sView.m_cScreenToTexture, a, b, 6.0f, true));
    EXPECT_EQ(FullMask(), vMask);
}

TEST(CutoutPainting, AZeroBrushPaintsNothingAndTheGridsLastTexelIsReachedButNeverPassed)
{
    const SView sView = SquareView();
    std::vector<bool> vMask = FullMask();
    EXPECT_FALSE(PaintMask(vMask, sView.m_cTextureToScreen, sView.m_cScreenToTexture, OrlVec3(100, 50, 0),
                           OrlVec3(110, 60, 0), 0.0f, false));
    EXPECT_EQ(FullMask(), vMask);
    std::vector<float> vStroke;
    EXPECT_FALSE(PaintColor(vStroke, c_nLayerTexels, sView.m_cTextureToScreen, sView.m_cScreenToTexture,
                            OrlVec3(100, 50, 0), OrlVec3(100, 50, 0), 0.0f, 0.0f));
    EXPECT_TRUE(vStroke.empty());

    // A dab on the image's top-right corner paints the last texel of the grid and nothing past it.
    ASSERT_TRUE(PaintMask(vMask, sView.m_cTextureToScreen, sView.m_cScreenToTexture, OrlVec3(150, 100, 0),
                          OrlVec3(150, 100, 0), 3.0f, false));
    EXPECT_EQ(static_cast<std::size_t>(c_nLayerTexels), vMask.size());
    EXPECT_FALSE(vMask.back());
    ASSERT_TRUE(PaintColor(vStroke, c_nLayerTexels, sView.m_cTextureToScreen, sView.m_cScreenToTexture,
                           OrlVec3(150, 100, 0), OrlVec3(150, 100, 0), 3.0f, 1.0f));
    EXPECT_EQ(static_cast<std::size_t>(c_nLayerTexels), vStroke.size());
    EXPECT_EQ(1.0f, vStroke.back());
    // Positions that are not numbers paint nothing.
    const std::vector<bool> vBefore = vMask;
    EXPECT_FALSE(PaintMask(vMask, sView.m_cTextureToScreen, sView.m_cScreenToTexture,
                           OrlVec3(NAN, 10.0f, 0.0f), OrlVec3(100, 50, 0), 3.0f, false));
    EXPECT_EQ(vBefore, vMask);
}

TEST(CutoutPainting, OverlappingDabsKeepTheLargerWeightWithAQuadraticFalloff)
{
    const SView sView = SquareView();
    std::vector<float> vStroke;
    // Outer 20 pixels, inner 10 (size 15, falloff 1/3).
    float fOuter = 0.0f;
    float fInner = 0.0f;
    ColorBrushRadii(15.0f, 1.0f / 3.0f, 1.0f, 1.0f, 1.0f, fOuter, fInner);
    ASSERT_FLOAT_EQ(20.0f, fOuter);
    ASSERT_FLOAT_EQ(10.0f, fInner);
    const OrlVec3 c(100.0f, 50.0f, 0.0f);
    ASSERT_TRUE(PaintColor(vStroke, c_nLayerTexels, sView.m_cTextureToScreen, sView.m_cScreenToTexture, c, c,
                           fOuter, fInner));
    // A texel corner 15 pixels to the right: f = 1 - 5/10, weight 0.25.
    auto fnWeightAt = [&](float x, float y)
    {
        const OrlVec3 t = sView.m_cScreenToTexture * OrlVec3(x, y, 0.0f);
        const auto k = static_cast<std::size_t>(std::lround(t.x * 256.0f));
        const auto j = static_cast<std::size_t>(std::lround(t.y * 256.0f));
        const OrlVec3 vecCorner = sView.m_cTextureToScreen * OrlVec3(k / 256.0f, j / 256.0f, 0.0f);
        const float d = vecCorner.DistanceTo(c);
        return std::make_pair(vStroke[j * 256 + k], d);
    };
    const auto [fWeight, fDistance] = fnWeightAt(115.0f, 50.0f);
    const float f = 1.0f - (fDistance - 10.0f) / 10.0f;
    EXPECT_NEAR(f * f, fWeight, 1e-5f);
    EXPECT_EQ(1.0f, fnWeightAt(105.0f, 50.0f).first);
    EXPECT_EQ(0.0f, fnWeightAt(125.0f, 50.0f).first);

    // The same dab again, and one beside it: nothing adds up.
    const std::vector<float> vOnce = vStroke;
    ASSERT_TRUE(PaintColor(vStroke, c_nLayerTexels, sView.m_cTextureToScreen, sView.m_cScreenToTexture, c, c,
                           fOuter, fInner));
    EXPECT_EQ(vOnce, vStroke);
    const OrlVec3 d(112.0f, 50.0f, 0.0f);
    ASSERT_TRUE(PaintColor(vStroke, c_nLayerTexels, sView.m_cTextureToScreen, sView.m_cScreenToTexture, d, d,
                           fOuter, fInner));
    std::vector<float> vSecond;
    ASSERT_TRUE(PaintColor(vSecond, c_nLayerTexels, sView.m_cTextureToScreen, sView.m_cScreenToTexture, d, d,
                           fOuter, fInner));
    for (std::size_t i = 0; i < vStroke.size(); ++i)
        ASSERT_EQ(std::max(vOnce[i], vSecond[i]), vStroke[i]) << i;
}

TEST(CutoutPainting, BrushRadiiFollowTheZoomOnlyWhenAbsolute)
{
    struct SCase
    {
        float m_fSize, m_fFalloff, m_fScale, m_fZoom, m_fScreen, m_fMask, m_fOuter, m_fInner;
    };
    const SCase aCases[] = {
        {10.0f, 0.5f, 1.0f, 2.0f, 0.0f, 20.0f, 30.0f, 10.0f}, // "Absolute": the zoom counts
        {10.0f, 0.5f, 1.0f, 2.0f, 1.0f, 10.0f, 15.0f, 5.0f},  // "Screen": it does not
        {10.0f, 0.0f, 3.0f, 1.0f, 1.0f, 30.0f, 30.0f, 30.0f}, // the display scale, a hard brush
        {10.0f, 4.0f, 1.0f, 1.0f, 1.0f, 10.0f, 20.0f, 0.0f},  // a falloff past 1 is held to 1
    };
    for (const SCase& s : aCases)
    {
        float fOuter = 0.0f;
        float fInner = 0.0f;
        ColorBrushRadii(s.m_fSize, s.m_fFalloff, s.m_fScale, s.m_fZoom, s.m_fScreen, fOuter, fInner);
        EXPECT_FLOAT_EQ(s.m_fMask, MaskBrushRadius(s.m_fSize, s.m_fScale, s.m_fZoom, s.m_fScreen));
        EXPECT_FLOAT_EQ(s.m_fOuter, fOuter);
        EXPECT_FLOAT_EQ(s.m_fInner, fInner);
    }
}

TEST(CutoutPainting, CommitsBlendWhereTheOpacityAllowsAndALayerPastTheEndIsMadeFirst)
{
    std::vector<float> vStroke(c_nLayerTexels, 0.0f);
    std::vector<float> vWeights(c_nLayerTexels, 1.0f);
    vStroke[0] = 1.0f;
    vStroke[1] = 0.5f;
    vStroke[2] = 1.0f;
    vWeights[2] = 0.0f;
    std::vector<std::uint32_t> vColors(c_nLayerTexels, 0xFF000000u);
    const std::uint32_t uiPaint = 0x80FF7F3Fu; // red 63, green 127, blue 255, alpha 128
    CommitColorStroke(vColors, vStroke, vWeights, uiPaint);
    EXPECT_EQ(0xFFFF7F3Fu, vColors[0]) << "full weight: the paint's colour, the old alpha";
    EXPECT_EQ(0xFF7F3F1Fu, vColors[1]) << "half weight, truncated";
    EXPECT_EQ(0xFF000000u, vColors[2]) << "no opacity there";
    EXPECT_EQ(0xFF000000u, vColors[3]);

    std::vector<std::vector<std::uint8_t>> vLayers(1, std::vector<std::uint8_t>(c_nLayerTexels, 9));
    ASSERT_TRUE(CommitLayerStroke(vLayers, 3, vStroke, vWeights, 0xFF7F7FFFu));
    ASSERT_EQ(4u, vLayers.size());
    EXPECT_EQ(std::vector<std::uint8_t>(c_nLayerTexels, 9), vLayers[0]);
    for (std::size_t l = 1; l < 3; ++l)
        EXPECT_EQ(std::vector<std::uint8_t>(c_nLayerTexels, 0), vLayers[l]) << l;
    EXPECT_EQ(255, vLayers[3][0]);
    EXPECT_EQ(127, vLayers[3][1]);
    EXPECT_EQ(0, vLayers[3][2]);
    // A hostile layer index makes no layers.
    EXPECT_FALSE(CommitLayerStroke(vLayers, 1 << 30, vStroke, vWeights, 0xFFFFFFFFu));
    EXPECT_FALSE(CommitLayerStroke(vLayers, -1, vStroke, vWeights, 0xFFFFFFFFu));
    EXPECT_EQ(4u, vLayers.size());
    // Without opacity weights (none set yet) a stroke commits nothing.
    std::vector<std::uint32_t> vUntouched(c_nLayerTexels, 0xFF000000u);
    CommitColorStroke(vUntouched, vStroke, {}, uiPaint);
    EXPECT_EQ(std::vector<std::uint32_t>(c_nLayerTexels, 0xFF000000u), vUntouched);
}

TEST(CutoutPainting, TheTexturesShowTheMaskTheColoursAndARedLayerWithTheStrokePreviewed)
{
    std::vector<bool> vMask = FullMask();
    vMask[5] = false;
    const std::vector<std::uint32_t> vMaskTexels = MaskTexels(vMask);
    EXPECT_EQ(0x00FFFFFFu, vMaskTexels[4]);
    EXPECT_EQ(0xFFFFFFFFu, vMaskTexels[5]);

    std::vector<std::vector<std::uint8_t>> vLayers(1, std::vector<std::uint8_t>(c_nLayerTexels, 0));
    vLayers[0][1] = 255;
    vLayers[0][2] = 128;
    const std::vector<float> vStroke(c_nLayerTexels, 0.0f);
    const std::vector<float> vWeights(c_nLayerTexels, 1.0f);
    std::vector<std::uint32_t> vTexels = PaintTexels(true, {}, vLayers, 0, vStroke, vWeights, 0);
    EXPECT_EQ(0xFF000000u, vTexels[0]);
    EXPECT_EQ(0xFF7F7FFFu, vTexels[1]);
    EXPECT_EQ(0xFF3F3F80u, vTexels[2]);
    vTexels = PaintTexels(true, {}, vLayers, 4, vStroke, vWeights, 0);
    EXPECT_EQ(std::vector<std::uint32_t>(c_nLayerTexels, 0xFF000000u), vTexels) << "a layer not made yet";

    std::vector<float> vHalf(c_nLayerTexels, 0.5f);
    const std::vector<std::uint32_t> vColors(c_nLayerTexels, 0x00000000u);
    vTexels = PaintTexels(false, vColors, vLayers, 0, vHalf, vWeights, 0xFFFFFFFFu);
    EXPECT_EQ(0xFF7F7F7Fu, vTexels[0]) << "the stroke previewed, opaque";
    EXPECT_TRUE(PaintTexels(false, {}, vLayers, 0, vHalf, vWeights, 0).empty());
}

TEST(CutoutOpacityWeights, TheMarginDecidesBetweenEverywhereTheScaledOpacityAndABlurredZone)
{
    // A 64 x 64 raster opaque in its left half, scaled to the 256 x 256 colour image.
    std::vector<bool> vOpacity(64 * 64, false);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 32; ++x)
            vOpacity[static_cast<std::size_t>(y * 64 + x)] = true;
    std::vector<float> vWeights;
    auto fnAt = [&](int x, int y) { return vWeights[static_cast<std::size_t>(y * 256 + x)]; };

    ASSERT_TRUE(OpacityWeights(vOpacity, 64, 64, -1.0f, c_nLayerTexels, vWeights));
    EXPECT_EQ(std::vector<float>(c_nLayerTexels, 1.0f), vWeights) << "margin off: painting everywhere";

    ASSERT_TRUE(OpacityWeights(vOpacity, 64, 64, 0.0f, c_nLayerTexels, vWeights));
    EXPECT_EQ(1.0f, fnAt(10, 100));
    EXPECT_EQ(0.0f, fnAt(200, 100));
    const float fEdge = fnAt(128, 100);
    EXPECT_GT(fEdge, 0.0f) << "the smooth scaling leaves a soft edge";
    EXPECT_LT(fEdge, 1.0f);

    ASSERT_TRUE(OpacityWeights(vOpacity, 64, 64, 0.000001f, c_nLayerTexels, vWeights));
    EXPECT_EQ(1.0f, fnAt(128, 100)) << "no blur, but the threshold";
    EXPECT_EQ(0.0f, fnAt(140, 100));

    ASSERT_TRUE(OpacityWeights(vOpacity, 64, 64, 5.0f, c_nLayerTexels, vWeights));
    EXPECT_EQ(1.0f, fnAt(128, 100));
    EXPECT_EQ(1.0f, fnAt(130, 100)) << "the blur reaches past the edge";
    EXPECT_EQ(0.0f, fnAt(250, 100));
    for (float w : vWeights)
        ASSERT_TRUE(w >= 0.0f && w <= 1.0f);

    // A raster that does not hold its size tells no opacity: painting everywhere, and false.
    EXPECT_FALSE(OpacityWeights(std::vector<bool>(10, false), 64, 64, 0.0f, c_nLayerTexels, vWeights));
    EXPECT_EQ(std::vector<float>(c_nLayerTexels, 1.0f), vWeights);
    EXPECT_TRUE(OpacityWeights({}, 0, 0, 0.0f, c_nLayerTexels, vWeights)) << "no information at all";
    EXPECT_EQ(std::vector<float>(c_nLayerTexels, 1.0f), vWeights);
}

TEST(CutoutPainting, StrokesFillsAndWeightsAreTheSameOnOneAndSixteenThreads)
{
    std::vector<bool> vOpacity(100 * 80, false);
    for (std::size_t i = 0; i < vOpacity.size(); ++i)
        vOpacity[i] = (i * 7919) % 13 < 6;
    auto fnRun = [&](int nThreads)
    {
        dvtest::ScopedThreadCount cThreads(nThreads);
        SView sView;
        sView.m_fZoom = 3.0f;
        UpdateView(sView, 1.0f, 300.0f, 300.0f);
        std::vector<bool> vMask = FullMask();
        std::vector<float> vStroke;
        OrlVec3 vecLast(20.0f, 30.0f, 0.0f);
        for (int i = 1; i <= 20; ++i)
        {
            const OrlVec3 vecNext(20.0f + 13.0f * i, 30.0f + 11.0f * i + (i % 3) * 5.0f, 0.0f);
            PaintMask(vMask, sView.m_cTextureToScreen, sView.m_cScreenToTexture, vecLast, vecNext, 9.5f,
                      false);
            PaintColor(vStroke, c_nLayerTexels, sView.m_cTextureToScreen, sView.m_cScreenToTexture, vecLast,
                       vecNext, 14.0f, 4.0f);
            vecLast = vecNext;
        }
        std::vector<float> vWeights;
        OpacityWeights(vOpacity, 100, 80, 2.5f, c_nLayerTexels, vWeights);
        std::vector<std::uint32_t> vColors(c_nLayerTexels, 0xFF204060u);
        CommitColorStroke(vColors, vStroke, vWeights, 0xFFFFFFFFu);
        return std::make_tuple(vMask, vStroke, vWeights, vColors, MaskTexels(vMask));
    };
    const auto sOne = fnRun(1);
    const auto sMany = fnRun(16);
    EXPECT_TRUE(std::get<0>(sOne) == std::get<0>(sMany)) << "mask bits";
    EXPECT_TRUE(std::get<1>(sOne) == std::get<1>(sMany)) << "stroke weights";
    EXPECT_TRUE(std::get<2>(sOne) == std::get<2>(sMany)) << "opacity weights";
    EXPECT_TRUE(std::get<3>(sOne) == std::get<3>(sMany)) << "committed colours";
    EXPECT_TRUE(std::get<4>(sOne) == std::get<4>(sMany)) << "mask texels";
    EXPECT_NE(FullMask(), std::get<0>(sOne));
}

// --- Editing -------------------------------------------------------------------------------------------

TEST(CutoutEditing, PicksTakeTheFirstMarkerWithinItsRadius)
{
    const SView sView = SquareView();
    // Pivot at pixel (100, 50), a point 8 pixels right of it.
    const std::vector<OrlVec3> vPoints = {OrlVec3(0.5f, 0.5f, 0.0f), OrlVec3(0.58f, 0.5f, 0.0f)};
    struct SCase
    {
        float m_fX;
        int m_nPicked;
    };
    const SCase aCases[] = {{100.0f, 0},  {109.0f, 0}, {110.5f, 1}, {114.9f, 1},
                            {115.0f, -1}, {90.1f, 0},  {89.9f, -1}};
    for (const SCase& s : aCases)
        EXPECT_EQ(s.m_nPicked,
                  PickMarker(vPoints, sView.m_cTextureToScreen, OrlVec3(s.m_fX, 50.0f, 0.0f), 10.0f, 7.0f))
            << s.m_fX;
    EXPECT_TRUE(AnyMarkerNear(vPoints, sView.m_cTextureToScreen, OrlVec3(112.0f, 50.0f, 0.0f), 7.0f));
    EXPECT_FALSE(AnyMarkerNear(vPoints, sView.m_cTextureToScreen, OrlVec3(100.0f, 60.0f, 0.0f), 7.0f));
}

TEST(CutoutEditing, ARubberBandSelectsStrictlyInsideAndAHandleMovesOnceWithItsAnchor)
{
    const std::vector<OrlVec3> vPoints = {OrlVec3(0.5f, 0.25f, 0.0f), OrlVec3(0.25f, 0.25f, 0.0f),
                                          OrlVec3(0.5f, 0.375f, 0.0f), OrlVec3(0.3f, 0.3f, 0.0f)};
    std::vector<bool> vSelected = {true, true, true, true, true};
    // A band from (0.5, 0.375) to (0.125, 0.25) in canvas units (an identity view, so that the edges are
    // exact): the points on its edges stay out.
    SelectInBox(OrlVec3(0.5f, 0.375f, 0.0f), OrlVec3(0.125f, 0.25f, 0.0f), OrlMatrix4(), vPoints, vSelected);
    EXPECT_EQ((std::vector<bool>{false, false, false, true}), vSelected);
    // Through a view the band is taken into canvas units first.
    const SView sView = SquareView();
    SelectInBox(OrlVec3(60.0f, 20.0f, 0.0f), OrlVec3(90.0f, 40.0f, 0.0f), sView.m_cScreenToTexture, vPoints,
                vSelected);
    EXPECT_EQ((std::vector<bool>{false, true, false, true}), vSelected);

    std::vector<OrlVec3> vMoved = vPoints;
    std::vector<OrlVec3> vAnchors = {OrlVec3(0.3f, 0.5f, 0.0f), OrlVec3(0.3f, 0.55f, 0.0f),
                                     OrlVec3(0.7f, 0.5f, 0.0f), OrlVec3(0.7f, 0.55f, 0.0f)};
    const std::vector<bool> vAnchorSelected = {true, true, false, true};
    MoveSelected(vMoved, {false, false, false, true}, vAnchors, vAnchorSelected, OrlVec3(0.8f, 0.1f, 0.0f));
    ExpectNear(vMoved[3], OrlVec3(1.0f, 0.4f, 0.0f), 1e-6f, "held to the image");
    ExpectNear(vMoved[1], vPoints[1], 0.0f, "unselected stays");
    ExpectNear(vAnchors[0], OrlVec3(1.1f, 0.6f, 0.0f), 1e-6f, "anchors are not held");
    ExpectNear(vAnchors[1], OrlVec3(1.1f, 0.65f, 0.0f), 1e-6f, "the handle moved once");
    ExpectNear(vAnchors[2], OrlVec3(0.7f, 0.5f, 0.0f), 0.0f);
    ExpectNear(vAnchors[3], OrlVec3(1.5f, 0.65f, 0.0f), 1e-6f, "a handle alone moves alone");
}

TEST(CutoutEditing, AnAnchorDragsItsHandleAlongAndANewHandlePointsAwayFromThePivot)
{
    std::vector<OrlVec3> vAnchors = {OrlVec3(0.3f, 0.5f, 0.0f), OrlVec3(0.3f, 0.55f, 0.0f)};
    DragAnchor(vAnchors, 0, OrlVec3(0.4f, 0.4f, 0.0f));
    ExpectNear(vAnchors[1], OrlVec3(0.4f, 0.45f, 0.0f), 1e-6f);
    DragAnchor(vAnchors, 1, OrlVec3(0.5f, 0.5f, 0.0f));
    ExpectNear(vAnchors[0], OrlVec3(0.4f, 0.4f, 0.0f), 0.0f);
    ExpectNear(vAnchors[1], OrlVec3(0.5f, 0.5f, 0.0f), 0.0f);
    DragAnchor(vAnchors, 2, OrlVec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(2u, vAnchors.size());
    ExpectNear(NewAnchorHandle(OrlVec3(0.5f, 0.75f, 0.0f), OrlVec3(0.5f, 0.25f, 0.0f)),
               OrlVec3(0.5f, 0.8f, 0.0f), 1e-6f);
    ExpectNear(NewAnchorHandle(OrlVec3(0.5f, 0.25f, 0.0f), OrlVec3(0.5f, 0.25f, 0.0f)),
               OrlVec3(0.5f, 0.25f, 0.0f), 0.0f);
}

TEST(CutoutEditing, BandDragsMoveTheBandItsStartOrTurnAndScaleItAboutItsStart)
{
    const SView sView = SquareView();
    const SBand sDefault;
    auto fnDrag = [&](int k, const OrlVec3& vecCanvas, bool bAlt)
    {
        SBand sBand;
        DragBand(sBand.m_aPoints, k, vecCanvas, sView.m_cTextureToScreen * vecCanvas, bAlt,
                 sView.m_cTextureToScreen, sView.m_cScreenToTexture);
        return sBand;
    };
    const OrlVec3 vecShift(0.1f, 0.2f, 0.0f);
    SBand sBand = fnDrag(0, sDefault.m_aPoints[0] + vecShift, false);
    for (int i = 0; i < 5; ++i)
        ExpectNear(sBand.m_aPoints[i], sDefault.m_aPoints[i] + vecShift, 1e-6f, "the whole band");
    sBand = fnDrag(0, sDefault.m_aPoints[0] + vecShift, true);
    for (int i = 0; i < 5; ++i)
        ExpectNear(sBand.m_aPoints[i], sDefault.m_aPoints[i] + ((i == 0 || i == 4) ? vecShift : OrlVec3()),
                   1e-6f, "with Alt its start and the width handle");

    // Point 3 to the right of the start at half the length: the band turns a quarter to the right and
    // halves.
    sBand = fnDrag(3, OrlVec3(1.0f, 0.0f, 0.0f), false);
    ExpectNear(sBand.m_aPoints[0], OrlVec3(0.5f, 0.0f, 0.0f), 1e-5f);
    ExpectNear(sBand.m_aPoints[3], OrlVec3(1.0f, 0.0f, 0.0f), 1e-5f);
    ExpectNear(sBand.m_aPoints[1], OrlVec3(0.625f, 0.0f, 0.0f), 1e-5f);
    ExpectNear(sBand.m_aPoints[2], OrlVec3(0.875f, 0.0f, 0.0f), 1e-5f);
    ExpectNear(sBand.m_aPoints[4], OrlVec3(0.5f, -0.25f, 0.0f), 1e-5f, "the width handle turns along");
    sBand = fnDrag(3, OrlVec3(1.0f, 0.0f, 0.0f), true);
    ExpectNear(sBand.m_aPoints[3], OrlVec3(1.0f, 0.0f, 0.0f), 0.0f);
    ExpectNear(sBand.m_aPoints[1], sDefault.m_aPoints[1], 0.0f, "with Alt point 3 moves alone");
    for (int k : {1, 2, 4})
    {
        sBand = fnDrag(k, OrlVec3(0.3f, 0.6f, 0.0f), false);
        for (int i = 0; i < 5; ++i)
            ExpectNear(sBand.m_aPoints[i], i == k ? OrlVec3(0.3f, 0.6f, 0.0f) : sDefault.m_aPoints[i], 0.0f);
    }
    // The mouse on the start would fold the band: nothing changes.
    sBand = fnDrag(3, sDefault.m_aPoints[0], false);
    for (int i = 0; i < 5; ++i)
        ExpectNear(sBand.m_aPoints[i], sDefault.m_aPoints[i], 0.0f);
}
