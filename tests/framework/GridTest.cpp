/*
 * Checks a 2D grid view through its public calls: line and snap steps, conversion between pixels
 * and world positions, zooming and panning with a stack of earlier views, rubber-band rectangles,
 * lattice lines, copying, and saving and loading as XML. The expected numbers are worked out by
 * hand on small maps. The conversions depend on both the map size and the view, so the tests that
 * rely on them set these first. Warnings land in an application object shared by the tests, so a
 * test that counts them clears it just before the load it watches.
 */
#include "framework/OrlGrid.h"
#include "framework/OrlGridDef.h"
#include "framework/OrlXMLInterface.h"

#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// NaN makes each ordered comparison false, so a check written as "refuse if min is above max" lets
// it through. The tests feed it in wherever a float arrives from outside.
const float c_fNaN = std::numeric_limits<float>::quiet_NaN();
const float c_fInf = std::numeric_limits<float>::infinity();

// The corners are passed on as given, without sorting, so tests can also build flat or inverted
// boxes with it.
OrlBox2 Box(float fMinX, float fMinY, float fMaxX, float fMaxY)
{
    return OrlBox2(OrlVec2(fMinX, fMinY), OrlVec2(fMaxX, fMaxY));
}

// The tolerance is absolute. The default suits boxes of small numbers that went through
// arithmetic; tests of loaded documents pass 0 because a stored view has to come back exactly.
void ExpectBox(const OrlBox2& cActual, const OrlBox2& cExpected, float fTolerance = 1e-5f)
{
    EXPECT_VEC2_NEAR(cActual.m_vecMin, cExpected.m_vecMin, fTolerance);
    EXPECT_VEC2_NEAR(cActual.m_vecMax, cExpected.m_vecMax, fTolerance);
}

// Counts by popping, so the grid ends with its stack used up and its view moved back; call it last
// in a test. The bound of 100 ends the loop even if a pop did not shrink the stack.
int StackDepth(OrlGrid& cGrid)
{
    int nDepth = 0;
    while (cGrid.ZoomPreviousPossible() && nDepth < 100)
    {
        cGrid.PopView();
        ++nDepth;
    }
    return nDepth;
}

// A grid whose pixel p maps to the world position -1 + p / 100 on both axes: view (-1, -1)-(1, 1) on a
// 200 x 200 map, no minimum view size.
class GridFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        m_cGrid.SetMapDimensions(200, 200);
        m_cGrid.SetCurrentView(Box(-1.0f, -1.0f, 1.0f, 1.0f));
        m_cGrid.SetZoomThreshold(0.0f);
    }

    // The snapped point is derived from the mouse stored in the grid, so the pixel has to be set
    // first. The grid keeps that mouse position after the call.
    OrlVec2 SnapAtPixel(int nX, int nY, bool bNoSnap = false)
    {
        m_cGrid.SetMouseCoordinates(nX, nY);
        OrlVec2 vecSnapped;
        m_cGrid.GetSnapPoint(vecSnapped, bNoSnap);
        return vecSnapped;
    }

    // The framework builds a new fixture object for each test, so settings and stacked views do
    // not carry over.
    OrlGrid m_cGrid;
};
} // namespace

TEST(GridSettings, TheLineStepIsDensityTimesUnitsTimesSpacingAndTheSnapStepIsTheDensity)
{
    OrlGrid cGrid;
    cGrid.SetDensity(2.0f);
    cGrid.SetSpacing(5);
    // 2 x 1 x 5 = 10, with units still at their default of 1.
    EXPECT_FLOAT_EQ(cGrid.GetGridDensity(), 10.0f);
    bool bOn = true;
    float fStep = 0.0f;
    cGrid.GetTransUnits(bOn, fStep);
    EXPECT_FALSE(bOn);
    EXPECT_FLOAT_EQ(fStep, 2.0f);
    cGrid.SetUnits(0.5f);
    EXPECT_FLOAT_EQ(cGrid.GetGridDensity(), 5.0f);
    // The translation increment is the base step.
    cGrid.SetTransSnap(true, 3.0f);
    cGrid.GetTransUnits(bOn, fStep);
    EXPECT_TRUE(bOn);
    EXPECT_FLOAT_EQ(fStep, 3.0f);
    EXPECT_FLOAT_EQ(cGrid.GetDensity(), 3.0f);
    // 3 x 0.5 x 5 = 7.5. SetTransSnap replaced the density, so the line step changes together with
    // the snap step.
    EXPECT_FLOAT_EQ(cGrid.GetGridDensity(), 7.5f);
}

TEST(GridSettings, UnitsScalesCompound)
{
    OrlGrid cGrid;
    cGrid.SetDensity(1.5f);
    // Each call multiplies the density by its factor, 1.5 x 2 x 2 = 6, while the getter answers
    // the last factor, 2, and not the product 4. Setting the same scale twice is therefore not the
    // same as setting it once.
    cGrid.SetUnitsScale(2.0f);
    cGrid.SetUnitsScale(2.0f);
    EXPECT_FLOAT_EQ(cGrid.GetDensity(), 6.0f);
    EXPECT_FLOAT_EQ(cGrid.GetUnitsScale(), 2.0f);
    EXPECT_FLOAT_EQ(cGrid.GetGridDensity(), 6.0f);
}

TEST(GridSettings, DefaultsAndTheSnapIncrementsAreKept)
{
    OrlGrid cGrid;
    ExpectBox(cGrid.GetCurrentView(), Box(-50.0f, -50.0f, 50.0f, 50.0f));
    EXPECT_EQ(cGrid.GetType(), OrlGrid::GRID_LINES);
    EXPECT_EQ(cGrid.GetDragging(), OrlGrid::DRAG_NONE);
    EXPECT_TRUE(cGrid.IsRenderingEnabled());
    EXPECT_TRUE(cGrid.IsCuttingAllowed());
    EXPECT_FALSE(cGrid.ZoomPreviousPossible());
    EXPECT_EQ(cGrid.GetInMotion(), 0);
    bool bOn = true;
    float fValue = 0.0f;
    cGrid.GetRotUnits(bOn, fValue);
    EXPECT_FALSE(bOn);
    EXPECT_FLOAT_EQ(fValue, 15.0f);
    cGrid.GetScaleUnits(bOn, fValue);
    EXPECT_FALSE(bOn);
    EXPECT_FLOAT_EQ(fValue, 0.5f);
    cGrid.SetRotSnap(true, 5.0f);
    cGrid.SetScaleSnap(true, 0.1f);
    cGrid.GetRotUnits(bOn, fValue);
    EXPECT_TRUE(bOn);
    EXPECT_FLOAT_EQ(fValue, 5.0f);
    cGrid.GetScaleUnits(bOn, fValue);
    EXPECT_TRUE(bOn);
    EXPECT_FLOAT_EQ(fValue, 0.1f);
    // New gives a view of 10 units to each side, not the 50 that a freshly constructed grid has.
    cGrid.New();
    ExpectBox(cGrid.GetCurrentView(), Box(-10.0f, -10.0f, 10.0f, 10.0f));
    // Changing the mode ends an insertion, so the flag reads false afterwards without having been
    // reset by hand.
    cGrid.SetInserting(true);
    cGrid.SetMode(3);
    EXPECT_FALSE(cGrid.GetInserting());
}

TEST_F(GridFixture, SnappingRoundsToTheSnapStepWithHalvesAwayFromZero)
{
    // Pixels 250 and -50 are 1.5 and -1.5, exact halves, and become 2 and -2. Both lie outside the
    // 200 x 200 map, so the conversion is not cut off at its edge. Pixels 149 and 51 are 0.49 and
    // -0.49 and both become 0.
    m_cGrid.SetTransSnap(true, 1.0f);
    // Pixel p is at -1 + p / 100.
    EXPECT_VEC2_NEAR(SnapAtPixel(250, -50), OrlVec2(2.0f, -2.0f), 0.0f);
    EXPECT_VEC2_NEAR(SnapAtPixel(149, 51), OrlVec2(0.0f, 0.0f), 0.0f);
    m_cGrid.SetTransSnap(true, 0.5f);
    // Pixel 174 is 0.74, and 0.74 / 0.5 = 1.48 rounds to 1 step, which is 0.5.
    EXPECT_VEC2_NEAR(SnapAtPixel(174, 100), OrlVec2(0.5f, 0.0f), 0.0f);
    // The line step (spacing 10) does not change the snap step.
    m_cGrid.SetSpacing(10);
    EXPECT_VEC2_NEAR(SnapAtPixel(174, 100), OrlVec2(0.5f, 0.0f), 0.0f);
    // The no-snap flag and snapping off give the mouse itself.
    EXPECT_VEC2_NEAR(SnapAtPixel(174, 100, true), OrlVec2(0.74f, 0.0f), 1e-6f);
    m_cGrid.SetTransSnap(false, 0.5f);
    EXPECT_VEC2_NEAR(SnapAtPixel(174, 100), OrlVec2(0.74f, 0.0f), 1e-6f);
    // GetClosestSnapPoint changes its argument in place and does not look at the mouse. With
    // snapping off the point stays as it is; with a step of 0.5, the 0.3 is 0.6 steps and rounds
    // up to 0.5.
    OrlVec2 vecPoint(0.74f, 0.3f);
    m_cGrid.GetClosestSnapPoint(vecPoint);
    EXPECT_VEC2_NEAR(vecPoint, OrlVec2(0.74f, 0.3f), 0.0f);
    m_cGrid.SetTransSnap(true, 0.5f);
    m_cGrid.GetClosestSnapPoint(vecPoint);
    EXPECT_VEC2_NEAR(vecPoint, OrlVec2(0.5f, 0.5f), 0.0f);
}

TEST_F(GridFixture, AStepThatIsNotAPositiveNumberSnapsNothing)
{
    // Dividing by such a step gave NaN or infinite positions.
    for (const float fStep : {0.0f, -1.0f, c_fNaN, c_fInf})
    {
        // Infinity passes a plain test for above 0 and NaN fails each ordered comparison, so the
        // step has to be checked for being finite as well as positive.
        m_cGrid.SetTransSnap(true, fStep);
        EXPECT_VEC2_NEAR(SnapAtPixel(174, 100), OrlVec2(0.74f, 0.0f), 1e-6f) << fStep;
    }
    m_cGrid.SetTransSnap(true, 1.0f);
    // Units of 0 stop the snapping too, although the translation increment is a valid 1.
    m_cGrid.SetUnits(0.0f);
    EXPECT_VEC2_NEAR(SnapAtPixel(174, 100), OrlVec2(0.74f, 0.0f), 1e-6f);
}

TEST_F(GridFixture, TheAnchorIsTheSnappedMouseAndGoToAnchorCentresTheView)
{
    m_cGrid.SetTransSnap(true, 1.0f);
    // This pixel is (1.6, 0.6), which snaps to (2, 1). The view keeps its size of 2 x 2 and is
    // centred there, giving 1 to 3 by 0 to 2.
    m_cGrid.SetMouseCoordinates(260, 160);
    // The anchor is taken from the stored mouse and not from these arguments; pixel (0, 0) would
    // have given (-1, -1).
    m_cGrid.SetAnchor(0, 0);
    m_cGrid.GoToAnchor();
    ExpectBox(m_cGrid.GetCurrentView(), Box(1.0f, 0.0f, 3.0f, 2.0f));
    // GoToAnchor stacked the view it left, so a single pop restores it.
    m_cGrid.PopView();
    ExpectBox(m_cGrid.GetCurrentView(), Box(-1.0f, -1.0f, 1.0f, 1.0f));
}

TEST_F(GridFixture, PixelsAndWorldPositionsConvertBothWays)
{
    OrlVec2 vecWorld;
    m_cGrid.GetCoordinates(50, 150, vecWorld);
    EXPECT_VEC2_NEAR(vecWorld, OrlVec2(-0.5f, 0.5f), 1e-6f);
    int nX = 0;
    int nY = 0;
    m_cGrid.GetWindowCoordinates(OrlVec2(-0.505f, 0.999f), nX, nY);
    // (-0.505 + 1) x 100 = 49.5 and (0.999 + 1) x 100 = 199.9: the fraction is dropped, not
    // rounded.
    EXPECT_EQ(nX, 49);
    EXPECT_EQ(nY, 199);
    // Towards zero below the view.
    m_cGrid.GetWindowCoordinates(OrlVec2(-1.015f, -1.005f), nX, nY);
    // The unrounded pixels are -1.5 and -0.5. Since -0.5 becomes 0, a result of 0 does not prove
    // that the position lies inside the view.
    EXPECT_EQ(nX, -1);
    EXPECT_EQ(nY, 0);
    EXPECT_FLOAT_EQ(m_cGrid.GetSinglePixelScale(), 0.01f);
    OrlVec2 vecOrigin;
    OrlVec2 vecSize;
    m_cGrid.GetProjectionInfo(vecOrigin, vecSize);
    // The origin is the minimum corner and the second value is an extent: 2 is the width and
    // height of the view, not its maximum corner.
    EXPECT_VEC2_NEAR(vecOrigin, OrlVec2(-1.0f, -1.0f), 0.0f);
    EXPECT_VEC2_NEAR(vecSize, OrlVec2(2.0f, 2.0f), 0.0f);
}

TEST_F(GridFixture, PositionsFarOutsideTheViewConvertWithinTheRangeOfInt)
{
    int nX = 0;
    int nY = 0;
    // Converting a float beyond the range of int is undefined in C++, so such positions are
    // expected at the nearest limit. NaN has no nearest limit and answers 0.
    m_cGrid.GetWindowCoordinates(OrlVec2(1e30f, -1e30f), nX, nY);
    EXPECT_EQ(nX, std::numeric_limits<int>::max());
    EXPECT_EQ(nY, std::numeric_limits<int>::min());
    m_cGrid.GetWindowCoordinates(OrlVec2(c_fNaN, c_fInf), nX, nY);
    EXPECT_EQ(nX, 0);
    EXPECT_EQ(nY, std::numeric_limits<int>::max());
}

TEST(GridView, AMapWithoutSizeAnswersTheBoxMinimumAndLeavesTheAspectAlone)
{
    OrlGrid cGrid;
    cGrid.SetCurrentView(Box(-5.0f, -4.0f, 5.0f, 4.0f));
    OrlVec2 vecWorld;
    // No map size has been set yet, so a pixel has no share of the view to stand for, and the
    // answer is the minimum corner.
    cGrid.GetCoordinates(30, 40, vecWorld);
    EXPECT_VEC2_NEAR(vecWorld, OrlVec2(-5.0f, -4.0f), 0.0f);
    cGrid.SetMapDimensions(0, 100);
    // The two corrections treat a missing width differently: CalcAspectRatio leaves the box as it
    // is, while AdjustAspectRatio, further down, makes it as wide as it is high.
    cGrid.CalcAspectRatio();
    ExpectBox(cGrid.GetCurrentView(), Box(-5.0f, -4.0f, 5.0f, 4.0f));
    cGrid.SetMapDimensions(100, 0);
    cGrid.AdjustAspectRatio();
    ExpectBox(cGrid.GetCurrentView(), Box(-5.0f, -4.0f, 5.0f, 4.0f));
    // Without a width the adjusted view is as wide as it is high.
    cGrid.SetMapDimensions(0, 100);
    cGrid.AdjustAspectRatio();
    ExpectBox(cGrid.GetCurrentView(), Box(-4.0f, -4.0f, 4.0f, 4.0f));
    // Nothing to pan or zoom over: the view stays valid and unchanged.
    cGrid.SetMapDimensions(0, 0);
    cGrid.PanGrid(10, 10);
    cGrid.CursorZoom(5, 5);
    ExpectBox(cGrid.GetCurrentView(), Box(-4.0f, -4.0f, 4.0f, 4.0f));
}

TEST(GridView, AspectCorrectionGrowsTheShorterSideAboutTheCentre)
{
    // Map size, view, corrected view.
    struct SCase
    {
        int m_nWidth;
        int m_nHeight;
        OrlBox2 m_cView;
        OrlBox2 m_cExpected;
    };
    // In the first case a height of 10 on a 2 to 1 map needs a width of 20, so x grows to -10 to
    // 10. In the third, 4 x 2 on a square map needs a height of 4 about y = 1, which is -1 to 3.
    // The box grows in one direction and never shrinks in the other.
    const SCase asCases[] = {
        {200, 100, Box(-5.0f, -5.0f, 5.0f, 5.0f), Box(-10.0f, -5.0f, 10.0f, 5.0f)},
        {100, 200, Box(-5.0f, -5.0f, 5.0f, 5.0f), Box(-5.0f, -10.0f, 5.0f, 10.0f)},
        {100, 100, Box(0.0f, 0.0f, 4.0f, 2.0f), Box(0.0f, -1.0f, 4.0f, 3.0f)},
        {100, 100, Box(0.0f, 0.0f, 2.0f, 4.0f), Box(-1.0f, 0.0f, 3.0f, 4.0f)},
    };
    for (const SCase& sCase : asCases)
    {
        OrlGrid cGrid;
        cGrid.SetMapDimensions(sCase.m_nWidth, sCase.m_nHeight);
        cGrid.SetCurrentView(sCase.m_cView);
        // The box is stacked before the correction, so one call has to fix both the current view
        // and the stacked one. The unrelated box set afterwards makes sure that the second
        // comparison sees what the pop brought back.
        cGrid.PushView();
        cGrid.CalcAspectRatio();
        ExpectBox(cGrid.GetCurrentView(), sCase.m_cExpected);
        // The stacked view is corrected alike.
        cGrid.SetCurrentView(Box(50.0f, 50.0f, 60.0f, 60.0f));
        cGrid.PopView();
        ExpectBox(cGrid.GetCurrentView(), sCase.m_cExpected);
    }
}

TEST(GridView, AResizeKeepsTheHeightAndCanNarrowTheView)
{
    OrlGrid cGrid;
    cGrid.SetCurrentView(Box(-5.0f, -5.0f, 5.0f, 5.0f));
    cGrid.SetMapDimensions(200, 100);
    cGrid.AdjustAspectRatio();
    ExpectBox(cGrid.GetCurrentView(), Box(-10.0f, -5.0f, 10.0f, 5.0f));
    cGrid.SetMapDimensions(50, 100);
    // The height of 10 is kept and the width follows it: 10 x 200 / 100 = 20 before, now 10 x 50 /
    // 100 = 5. CalcAspectRatio would have grown the height instead, so the two are not
    // interchangeable.
    cGrid.AdjustAspectRatio();
    ExpectBox(cGrid.GetCurrentView(), Box(-2.5f, -5.0f, 2.5f, 5.0f));
}

TEST(GridView, AViewBelowTheThresholdIsWidenedAboutItsCentreThenAspectCorrected)
{
    OrlGrid cGrid;
    cGrid.SetMapDimensions(100, 100);
    cGrid.SetZoomThreshold(1.0f);
    cGrid.SetCurrentView(Box(0.0f, 0.0f, 0.5f, 0.5f));
    // A pan of nothing proposes the same box, and every proposed box is restricted.
    cGrid.PanGrid(0, 0);
    // The centre 0.25 is kept and each side lies 0.501 from it, so the new width of 1.002 ends
    // just above the threshold of 1.
    ExpectBox(cGrid.GetCurrentView(), Box(-0.251f, -0.251f, 0.751f, 0.751f));
    // Widened in x only, then grown in y to the square map.
    cGrid.SetCurrentView(Box(0.0f, 0.0f, 0.5f, 4.0f));
    cGrid.PanGrid(0, 0);
    // The widened 1.002 is still less than the height of 4, so the aspect correction stretches x
    // to 4 about 0.25, which is -1.75 to 2.25. The y range already fits and stays.
    ExpectBox(cGrid.GetCurrentView(), Box(-1.75f, 0.0f, 2.25f, 4.0f));
}

TEST(GridView, PanningMovesTheViewByThePixelsShare)
{
    OrlGrid cGrid;
    cGrid.SetMapDimensions(100, 50);
    cGrid.SetCurrentView(Box(0.0f, 0.0f, 10.0f, 5.0f));
    cGrid.PushView();
    // One pixel is 0.1 units here. The view moves against the offset: 10 pixels in x shift it by
    // -1 and -20 pixels in y by +2, so the contents seem to follow the mouse.
    cGrid.PanGrid(10, -20);
    ExpectBox(cGrid.GetCurrentView(), Box(-1.0f, 2.0f, 9.0f, 7.0f));
    // The stack is not touched.
    EXPECT_EQ(StackDepth(cGrid), 1);
}

TEST(GridView, CursorZoomGrowsOrShrinksAboutTheCentre)
{
    OrlGrid cGrid;
    cGrid.SetMapDimensions(200, 100);
    cGrid.SetCurrentView(Box(-10.0f, -5.0f, 10.0f, 5.0f));
    // g = (10 / 100) x 10 = 1, h = 2.
    cGrid.CursorZoom(0, 10);
    // g is added on each side in y and h = g x 2, the map's aspect, on each side in x, so the
    // proportions survive the zoom.
    ExpectBox(cGrid.GetCurrentView(), Box(-12.0f, -6.0f, 12.0f, 6.0f));
    // g = (0 - 20 / 200) x 12 = -1.2, h = -2.4.
    cGrid.CursorZoom(20, 0);
    ExpectBox(cGrid.GetCurrentView(), Box(-9.6f, -4.8f, 9.6f, 4.8f));
    // Zooming in past nothing would turn the box inside out: refused.
    cGrid.CursorZoom(0, -60);
    ExpectBox(cGrid.GetCurrentView(), Box(-9.6f, -4.8f, 9.6f, 4.8f));
}

TEST(GridView, ZoomAllFramesTheBoxWithTenPixelsAndEmptiesTheStack)
{
    OrlGrid cGrid;
    cGrid.SetMapDimensions(100, 100);
    cGrid.PushView();
    cGrid.PushView();
    // With 10 on each side the box is 120 x 70. The square map then needs a height of 120 about y
    // = 25, which is -35 to 85.
    cGrid.ZoomAll(Box(0.0f, 0.0f, 100.0f, 50.0f));
    // l = 10 x 100 / 100 = 10, then grown to the square map.
    ExpectBox(cGrid.GetCurrentView(), Box(-10.0f, -35.0f, 110.0f, 85.0f));
    EXPECT_FALSE(cGrid.ZoomPreviousPossible());
    // A box that is not valid leaves the view (aspect corrected) and still empties the stack.
    cGrid.PushView();
    cGrid.ZoomAll(OrlBox2());
    ExpectBox(cGrid.GetCurrentView(), Box(-10.0f, -35.0f, 110.0f, 85.0f));
    EXPECT_FALSE(cGrid.ZoomPreviousPossible());
}

TEST(GridView, ZoomToPushesOneViewAndAddsTheVerticalMargin)
{
    OrlGrid cGrid;
    cGrid.SetMapDimensions(100, 100);
    cGrid.SetCurrentView(Box(-20.0f, -20.0f, 20.0f, 20.0f));
    // ZoomTo stacks the view it replaces, unlike ZoomAll, which empties the stack. With the factor
    // 0 the margin formula used below would give -50; no such margin is applied, and the box gets
    // just the 10 on each side.
    cGrid.ZoomTo(Box(0.0f, 0.0f, 100.0f, 100.0f), 0.0f, 1.0f);
    ExpectBox(cGrid.GetCurrentView(), Box(-10.0f, -10.0f, 110.0f, 110.0f));
    // c = (100 x 3 / 1 - 100) / 2 = 100 above and below, then widened to the square map.
    cGrid.ZoomTo(Box(0.0f, 0.0f, 100.0f, 100.0f), 3.0f, 1.0f);
    ExpectBox(cGrid.GetCurrentView(), Box(-110.0f, -110.0f, 210.0f, 210.0f));
    cGrid.PopView();
    ExpectBox(cGrid.GetCurrentView(), Box(-10.0f, -10.0f, 110.0f, 110.0f));
    cGrid.PopView();
    ExpectBox(cGrid.GetCurrentView(), Box(-20.0f, -20.0f, 20.0f, 20.0f));
    EXPECT_FALSE(cGrid.ZoomPreviousPossible());
    // An empty stack pops nothing.
    cGrid.PopView();
    ExpectBox(cGrid.GetCurrentView(), Box(-20.0f, -20.0f, 20.0f, 20.0f));
}

TEST(GridView, AViewThatIsNotValidIsRefusedWhereverItComesFrom)
{
    // Zoomed to, each of these proposes a box that is not valid either.
    const OrlBox2 acBad[] = {
        Box(c_fNaN, 0.0f, 1.0f, 1.0f),
        Box(0.0f, 0.0f, 1.0f, c_fNaN),
        Box(1.0f, 0.0f, 0.0f, 1.0f),
        Box(0.0f, 0.0f, 0.0f, 1.0f),
        Box(-c_fInf, 0.0f, 1.0f, 1.0f),
        Box(-3e38f, 0.0f, 3e38f, 1.0f),
        OrlBox2(),
    };
    // The box from -3e38 to 3e38 has finite corners, but its width of 6e38 is beyond the largest
    // float, about 3.4e38. Checking the corners alone would let it pass, and conversions would
    // then divide by infinity.
    for (const OrlBox2& cBad : acBad)
    {
        OrlGrid cGrid;
        cGrid.SetMapDimensions(100, 100);
        cGrid.SetZoomThreshold(0.0f);
        cGrid.SetCurrentView(cBad);
        ExpectBox(cGrid.GetCurrentView(), Box(-50.0f, -50.0f, 50.0f, 50.0f));
        cGrid.ZoomAll(cBad);
        ExpectBox(cGrid.GetCurrentView(), Box(-50.0f, -50.0f, 50.0f, 50.0f));
        // The odd start value shows that the call writes both outputs. With the default view kept,
        // 100 units cover 100 pixels and world 0 is pixel 50.
        int nX = 7;
        int nY = 7;
        cGrid.GetWindowCoordinates(OrlVec2(0.0f, 0.0f), nX, nY);
        EXPECT_EQ(nX, 50);
        EXPECT_EQ(nY, 50);
    }
    // A box without height is no view, but zoomed to it gets the margins and is one.
    OrlGrid cGrid;
    cGrid.SetMapDimensions(100, 100);
    cGrid.SetCurrentView(Box(0.0f, 1.0f, 10.0f, 1.0f));
    ExpectBox(cGrid.GetCurrentView(), Box(-50.0f, -50.0f, 50.0f, 50.0f));
    // The margin is 10 x 10 / 100 = 1, which turns the flat box into 12 x 2. The square map then
    // needs a height of 12 about y = 1, which is -5 to 7.
    cGrid.ZoomAll(Box(0.0f, 1.0f, 10.0f, 1.0f));
    ExpectBox(cGrid.GetCurrentView(), Box(-1.0f, -5.0f, 11.0f, 7.0f));
}

TEST(GridRubberBand, ANarrowZoomRectangleIsAClickThatGoesBack)
{
    OrlGrid cGrid;
    cGrid.SetMapDimensions(400, 400);
    cGrid.SetCurrentView(Box(0.0f, 0.0f, 40.0f, 40.0f));
    cGrid.PushView();
    cGrid.SetZoomStart(100, 350, OrlGrid::DRAG_ZOOM);
    EXPECT_EQ(cGrid.GetDragging(), OrlGrid::DRAG_ZOOM);
    // The rectangle is 9 pixels wide and 300 high: being narrow in one direction is enough to make
    // it a click.
    cGrid.UpdateZoomPosition(109, 50);
    cGrid.InitiateZoom(0, 0);
    EXPECT_EQ(cGrid.GetDragging(), OrlGrid::DRAG_NONE);
    ExpectBox(cGrid.GetCurrentView(), Box(0.0f, 0.0f, 40.0f, 40.0f));
    EXPECT_EQ(StackDepth(cGrid), 1);
}

TEST(GridRubberBand, AZoomRectangleBecomesTheAspectCorrectedView)
{
    OrlGrid cGrid;
    cGrid.SetMapDimensions(400, 200);
    cGrid.SetCurrentView(Box(0.0f, 0.0f, 40.0f, 20.0f));
    // The order of the three calls matters: SetZoomStart stores the first corner and the kind of
    // drag, UpdateZoomPosition the opposite corner, and InitiateZoom turns both into a box and
    // ends the drag.
    cGrid.SetZoomStart(100, 150, OrlGrid::DRAG_ZOOM);
    cGrid.UpdateZoomPosition(200, 100);
    // Dragged down and to the right: not a crossing rectangle.
    EXPECT_FALSE(cGrid.InitiateZoom(200, 100));
    EXPECT_EQ(cGrid.GetDragging(), OrlGrid::DRAG_NONE);
    // Pixels 100..200 x 100..150 are 10..20 x 10..15, already at the map's aspect.
    ExpectBox(cGrid.GetCurrentView(), Box(10.0f, 10.0f, 20.0f, 15.0f));
    // InitiateZoom stacked the view before replacing it, so one pop undoes the zoom.
    cGrid.PopView();
    ExpectBox(cGrid.GetCurrentView(), Box(0.0f, 0.0f, 40.0f, 20.0f));
}

TEST(GridRubberBand, ASelectionRectangleAnswersItsWorldBoxAndWhetherItIsCrossing)
{
    struct SCase
    {
        int m_nX0;
        int m_nY0;
        int m_nX1;
        int m_nY1;
        bool m_bCrossing;
    };
    // Crossing: dragged upwards (y grows up) or from right to left.
    const SCase asCases[] = {
        {100, 150, 200, 100, false},
        {200, 150, 100, 100, true},
        {100, 100, 200, 150, true},
        {200, 100, 100, 150, true},
    };
    for (const SCase& sCase : asCases)
    {
        OrlGrid cGrid;
        cGrid.SetMapDimensions(400, 200);
        cGrid.SetCurrentView(Box(0.0f, 0.0f, 40.0f, 20.0f));
        cGrid.SetZoomStart(sCase.m_nX0, sCase.m_nY0, OrlGrid::DRAG_SELECT);
        cGrid.UpdateZoomPosition(sCase.m_nX1, sCase.m_nY1);
        OrlBox2 cSelection;
        // The rectangle comes from the stored corners, not from the position passed here; (0, 0)
        // would have given a different box.
        EXPECT_EQ(cGrid.InitiateZoom(0, 0, &cSelection), sCase.m_bCrossing)
            << sCase.m_nX0 << "," << sCase.m_nY0;
        // Whichever corner the drag began at, the box comes back with its minimum first: pixels
        // 100 to 200 by 100 to 150 at 0.1 units each.
        ExpectBox(cSelection, Box(10.0f, 10.0f, 20.0f, 15.0f));
        EXPECT_EQ(cGrid.GetDragging(), OrlGrid::DRAG_NONE);
        // A selection neither moves the view nor stacks one.
        ExpectBox(cGrid.GetCurrentView(), Box(0.0f, 0.0f, 40.0f, 20.0f));
        EXPECT_FALSE(cGrid.ZoomPreviousPossible());
    }
}

TEST(GridRubberBand, EndingWithoutAStartIsHarmless)
{
    OrlGrid cGrid;
    cGrid.SetMapDimensions(100, 100);
    // This sets the drag state without storing any corner. The test then asks for an ended drag
    // and a valid view, and leaves open which view that is.
    cGrid.SetDragging(OrlGrid::DRAG_ZOOM);
    cGrid.InitiateZoom(0, 0);
    EXPECT_EQ(cGrid.GetDragging(), OrlGrid::DRAG_NONE);
    EXPECT_TRUE(OrlGridDef::IsValidView(cGrid.GetCurrentView()));
}

TEST(GridLattice, TheLinesLieAtTheMultiplesAboveTheMinimum)
{
    struct SCase
    {
        float m_fMin;
        float m_fMax;
        float m_fStep;
        std::vector<float> m_vExpected;
    };
    // A minimum of 0 or more that is itself a multiple gets no line (the axis covers 0); a negative one
    // does.
    const SCase asCases[] = {
        {0.0f, 3.0f, 1.0f, {1.0f, 2.0f, 3.0f}},
        {-3.0f, 0.0f, 1.0f, {-3.0f, -2.0f, -1.0f, 0.0f}},
        {-2.5f, 2.5f, 1.0f, {-2.0f, -1.0f, 0.0f, 1.0f, 2.0f}},
        {0.3f, 2.9f, 1.0f, {1.0f, 2.0f}},
        {5.0f, 25.0f, 10.0f, {10.0f, 20.0f}},
        {0.2f, 0.7f, 1.0f, {}},
    };
    for (const SCase& sCase : asCases)
    {
        std::vector<float> vLines;
        // An empty result is still a success: 0.2 to 0.7 holds no multiple of 1, yet the call
        // answers true. False is kept for input that gives no lattice at all.
        EXPECT_TRUE(OrlGridDef::LatticeCoordinates(sCase.m_fMin, sCase.m_fMax, sCase.m_fStep, vLines));
        // This has to stop the test on a mismatch, because the loop below indexes both lists by
        // the size of the first.
        ASSERT_EQ(vLines.size(), sCase.m_vExpected.size()) << sCase.m_fMin << ".." << sCase.m_fMax;
        for (std::size_t i = 0; i < vLines.size(); ++i)
            EXPECT_NEAR(vLines[i], sCase.m_vExpected[i], 1e-5f) << sCase.m_fMin << ".." << sCase.m_fMax;
    }
}

TEST(GridLattice, BadStepsAndTooManyLinesGiveNoLattice)
{
    // The list starts with an entry to show that a refused call empties it and does not leave old
    // lines behind.
    std::vector<float> vLines{1.0f};
    for (const float fStep : {0.0f, -1.0f, c_fNaN, c_fInf, 1e-45f})
    {
        // The step 1e-45 is positive and finite, but 3 divided by it is beyond the range of float,
        // so a check of the step alone does not catch it.
        EXPECT_FALSE(OrlGridDef::LatticeCoordinates(0.0f, 3.0f, fStep, vLines)) << fStep;
        EXPECT_TRUE(vLines.empty());
    }
    EXPECT_FALSE(OrlGridDef::LatticeCoordinates(-5e8f, 5e8f, 1.0f, vLines));
    EXPECT_FALSE(OrlGridDef::LatticeCoordinates(c_fNaN, 3.0f, 1.0f, vLines));
    // The bound is exact: 10,000 lines are drawn, 10,001 are not.
    EXPECT_TRUE(OrlGridDef::LatticeCoordinates(0.0f, 10000.0f, 1.0f, vLines));
    EXPECT_EQ(vLines.size(), 10000u);
    // A negative minimum gets its own line, so -1 to 9999 has 10,001 of them. In the call above,
    // the minimum 0 gets none, which leaves 10,000.
    EXPECT_FALSE(OrlGridDef::LatticeCoordinates(-1.0f, 9999.0f, 1.0f, vLines));
}

TEST(GridCopy, ACopyKeepsTheSettingsAndStartsWithAnEmptyStack)
{
    OrlGrid cGrid;
    cGrid.SetMapDimensions(100, 100);
    cGrid.SetDensity(2.0f);
    cGrid.SetSpacing(3);
    cGrid.SetType(OrlGrid::GRID_CROSSES);
    cGrid.SetCurrentView(Box(1.0f, 2.0f, 3.0f, 4.0f));
    cGrid.PushView();
    const OrlGrid cCopy(cGrid);
    EXPECT_FLOAT_EQ(cCopy.GetGridDensity(), 6.0f);
    EXPECT_EQ(cCopy.GetType(), OrlGrid::GRID_CROSSES);
    ExpectBox(cCopy.GetCurrentView(), Box(1.0f, 2.0f, 3.0f, 4.0f));
    EXPECT_FALSE(cCopy.ZoomPreviousPossible());
    OrlGrid cAssigned;
    cAssigned.PushView();
    cAssigned = cGrid;
    EXPECT_FLOAT_EQ(cAssigned.GetGridDensity(), 6.0f);
    // The target had a stacked view before the assignment and can still go back after it. This
    // differs from copy construction, where the new grid starts with nothing to go back to.
    EXPECT_TRUE(cAssigned.ZoomPreviousPossible());
    EXPECT_TRUE(cGrid.ZoomPreviousPossible());
}

TEST(GridAspect, AdjustAspectPadsTheShorterSide)
{
    OrlVec2 vecMin;
    OrlVec2 vecMax;
    AdjustAspect(200, 100, OrlVec2(-5.0f, -5.0f), OrlVec2(5.0f, 5.0f), vecMin, vecMax);
    EXPECT_VEC2_NEAR(vecMin, OrlVec2(-10.0f, -5.0f), 1e-6f);
    EXPECT_VEC2_NEAR(vecMax, OrlVec2(10.0f, 5.0f), 1e-6f);
    AdjustAspect(100, 100, OrlVec2(0.0f, 0.0f), OrlVec2(4.0f, 2.0f), vecMin, vecMax);
    EXPECT_VEC2_NEAR(vecMin, OrlVec2(0.0f, -1.0f), 1e-6f);
    EXPECT_VEC2_NEAR(vecMax, OrlVec2(4.0f, 3.0f), 1e-6f);
    // Without a width there is no aspect to reach, so the input corners are handed through to the
    // outputs unchanged.
    AdjustAspect(0, 100, OrlVec2(0.0f, 0.0f), OrlVec2(4.0f, 2.0f), vecMin, vecMax);
    EXPECT_VEC2_NEAR(vecMin, OrlVec2(0.0f, 0.0f), 0.0f);
    EXPECT_VEC2_NEAR(vecMax, OrlVec2(4.0f, 2.0f), 0.0f);
}

namespace
{
// A grid with a setting of every kind changed from its default.
void SetEverything(OrlGrid& cGrid)
{
    // The map size and the view come first because the mouse pixel set further down is converted
    // with both.
    cGrid.SetMapDimensions(320, 160);
    cGrid.SetCurrentView(Box(-8.0f, -2.0f, 8.0f, 6.0f));
    cGrid.SetDensity(0.25f);
    cGrid.SetUnits(2.0f);
    cGrid.SetSpacing(4);
    cGrid.SetType(OrlGrid::GRID_POINTS);
    cGrid.SetGridColor(OrlVec4(0.1f, 0.2f, 0.3f, 0.7f));
    // This replaces the density of 0.25 set above, so the document holds 0.5 and a line step of
    // 0.5 x 2 x 4 = 4.
    cGrid.SetTransSnap(true, 0.5f);
    cGrid.SetRotSnap(true, 7.5f);
    cGrid.SetScaleSnap(true, 0.2f);
    cGrid.SetClippingPlanes(-4.0f, 9.0f);
    // The factor multiplies the density, so a value other than 1 would change the 0.5 that the
    // tests expect.
    cGrid.SetUnitsScale(1.0f);
    cGrid.SetZoomThreshold(0.125f);
    cGrid.EnableRendering(false);
    cGrid.SetMouseCoordinates(40, 80);
    // The anchor takes the mouse position of the line above, snapped, so it has to follow both
    // that call and SetTransSnap.
    cGrid.SetAnchor(0, 0);
    cGrid.PushView();
}

// Save writes into the node the interface currently stands on, so the element has to be created
// and entered first. LoadText walks down the same path.
std::string SavedText(OrlGrid& cGrid)
{
    OrlMasterXMLInterface cXml;
    cXml.NewData("Window", "");
    cXml.AddAndMoveToChildNode("Grid_Upper_Left");
    // A fatal assertion works just in functions that return void, so a failed save is recorded
    // here and the text is returned all the same.
    EXPECT_TRUE(cGrid.Save(&cXml));
    return cXml.SaveDataToString();
}

// Text that does not parse and a missing element answer false just as a failed load does, so
// callers stop the test on false before they look at any value.
bool LoadText(OrlGrid& cGrid, const std::string& strText)
{
    OrlMasterXMLInterface cXml;
    if (!cXml.LoadDataFromString(strText) || !cXml.MoveToChildNode("Grid_Upper_Left"))
        return false;
    return cGrid.Load(&cXml);
}

// A missing or empty child answers -12345, a number no test expects, so an absent value cannot
// pass for a stored 0.
float FloatChild(const pugi::xml_node& cNode, const char* pszName)
{
    return cNode.child(pszName).text().as_float(-12345.0f);
}
} // namespace

TEST(GridDocument, TheSavedElementHasEveryValueInOrderAndFourBoxesOfTheView)
{
    OrlGrid cGrid;
    SetEverything(cGrid);
    pugi::xml_document cDocument;
    ASSERT_TRUE(cDocument.load_string(SavedText(cGrid).c_str()));
    const pugi::xml_node cElement = cDocument.child("Window").child("Grid_Upper_Left");
    ASSERT_TRUE(cElement);
    std::vector<std::string> vNames;
    for (const pugi::xml_node& cChild : cElement.children())
        vNames.emplace_back(cChild.name());
    const std::vector<std::string> vExpected = {
        "m_cView",     "m_cTarget",      "m_cOriginal",       "m_cZoom",           "m_fDensity",
        "m_fUnits",    "m_fGridDensity", "m_vecMouse",        "m_vecAnchor",       "m_nSpacing",
        "m_nMapWidth", "m_nMapHeight",   "m_eGridType",       "m_vecGridColor",    "m_bTransSnap",
        "m_bRotSnap",  "m_bScaleSnap",   "m_fRotUnits",       "m_fScaleUnits",     "m_fNearClip",
        "m_fFarClip",  "m_fUnitsScale",  "m_fZoomThreshhold", "m_bEnableRendering"};
    // Names and order are compared as one list, so a missing, extra, renamed or moved element
    // fails. The spellings, m_fZoomThreshhold included, belong to the stored format.
    EXPECT_EQ(vNames, vExpected);
    for (const char* pszBox : {"m_cView", "m_cTarget", "m_cOriginal", "m_cZoom"})
    {
        const pugi::xml_node cBox = cElement.child(pszBox);
        EXPECT_FLOAT_EQ(FloatChild(cBox, "min_x"), -8.0f) << pszBox;
        EXPECT_FLOAT_EQ(FloatChild(cBox, "min_y"), -2.0f) << pszBox;
        EXPECT_FLOAT_EQ(FloatChild(cBox, "max_x"), 8.0f) << pszBox;
        EXPECT_FLOAT_EQ(FloatChild(cBox, "max_y"), 6.0f) << pszBox;
        // The view is flat, yet each box also carries z children. Their presence is checked, not
        // their values.
        EXPECT_TRUE(cBox.child("min_z")) << pszBox;
        EXPECT_TRUE(cBox.child("max_z")) << pszBox;
    }
    EXPECT_FLOAT_EQ(FloatChild(cElement, "m_fDensity"), 0.5f);
    EXPECT_FLOAT_EQ(FloatChild(cElement, "m_fGridDensity"), 4.0f);
    EXPECT_EQ(cElement.child("m_nSpacing").text().as_int(), 4);
    // The pattern is stored as its number, so renumbering the enumeration would change the meaning
    // of saved documents.
    EXPECT_EQ(cElement.child("m_eGridType").text().as_int(), 1);
    EXPECT_STREQ(cElement.child("m_bTransSnap").text().get(), "true");
    EXPECT_STREQ(cElement.child("m_bEnableRendering").text().get(), "false");
    const pugi::xml_node cColor = cElement.child("m_vecGridColor");
    EXPECT_FLOAT_EQ(FloatChild(cColor, "x"), 0.1f);
    EXPECT_FLOAT_EQ(FloatChild(cColor, "z"), 0.3f);
    EXPECT_FALSE(cColor.child("w"));
    // Mouse pixel (40, 80) is (-6, 2); the anchor snaps it to the step 0.5.
    EXPECT_FLOAT_EQ(FloatChild(cElement.child("m_vecMouse"), "x"), -6.0f);
    EXPECT_FLOAT_EQ(FloatChild(cElement.child("m_vecAnchor"), "y"), 2.0f);
}

TEST(GridDocument, ALoadedGridKeepsViewSnappingAndPatternWithAnEmptyStack)
{
    OrlGrid cSaved;
    SetEverything(cSaved);
    const std::string strText = SavedText(cSaved);
    OrlGrid cLoaded;
    // The stacked view shows that loading empties the stack: without it, the check below would
    // hold for a new grid anyway.
    cLoaded.PushView();
    dvtest::SysApp().Clear();
    ASSERT_TRUE(LoadText(cLoaded, strText));
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
    ExpectBox(cLoaded.GetCurrentView(), Box(-8.0f, -2.0f, 8.0f, 6.0f), 0.0f);
    EXPECT_FALSE(cLoaded.ZoomPreviousPossible());
    EXPECT_FLOAT_EQ(cLoaded.GetDensity(), 0.5f);
    EXPECT_FLOAT_EQ(cLoaded.GetUnits(), 2.0f);
    EXPECT_EQ(cLoaded.GetSpacing(), 4);
    EXPECT_FLOAT_EQ(cLoaded.GetGridDensity(), 4.0f);
    EXPECT_EQ(cLoaded.GetType(), OrlGrid::GRID_POINTS);
    // Alpha is not saved: the loaded grid keeps its own.
    EXPECT_VEC4_NEAR(cLoaded.GetGridColor(), OrlVec4(0.1f, 0.2f, 0.3f, 1.0f), 0.0f);
    bool bOn = false;
    float fValue = 0.0f;
    cLoaded.GetTransUnits(bOn, fValue);
    EXPECT_TRUE(bOn);
    EXPECT_FLOAT_EQ(fValue, 0.5f);
    cLoaded.GetRotUnits(bOn, fValue);
    EXPECT_TRUE(bOn);
    EXPECT_FLOAT_EQ(fValue, 7.5f);
    cLoaded.GetScaleUnits(bOn, fValue);
    EXPECT_TRUE(bOn);
    EXPECT_FLOAT_EQ(fValue, 0.2f);
    float fNear = 0.0f;
    float fFar = 0.0f;
    cLoaded.GetClippingPlanes(fNear, fFar);
    EXPECT_FLOAT_EQ(fNear, -4.0f);
    EXPECT_FLOAT_EQ(fFar, 9.0f);
    EXPECT_FLOAT_EQ(cLoaded.GetZoomThreshold(), 0.125f);
    EXPECT_FALSE(cLoaded.IsRenderingEnabled());
    OrlVec2 vecMouse;
    cLoaded.GetMouseCoordinates(vecMouse);
    EXPECT_VEC2_NEAR(vecMouse, OrlVec2(-6.0f, 2.0f), 0.0f);
    // The map size came with the document: pixel (160, 80) is the view's centre.
    OrlVec2 vecWorld;
    cLoaded.GetCoordinates(160, 80, vecWorld);
    EXPECT_VEC2_NEAR(vecWorld, OrlVec2(0.0f, 2.0f), 0.0f);
}

TEST(GridDocument, AnElementWithoutValuesGivesTheDefaultsAndKeepsTheView)
{
    OrlGrid cGrid;
    // Both settings differ from the defaults, so the checks show that a missing value is reset and
    // not kept: the spacing returns to 1 and the colour to black. The alpha of 0.25 and the view
    // are the exceptions and survive.
    cGrid.SetSpacing(7);
    cGrid.SetGridColor(OrlVec4(0.5f, 0.5f, 0.5f, 0.25f));
    dvtest::SysApp().Clear();
    ASSERT_TRUE(LoadText(cGrid, "<Window><Grid_Upper_Left/></Window>"));
    ExpectBox(cGrid.GetCurrentView(), Box(-50.0f, -50.0f, 50.0f, 50.0f), 0.0f);
    EXPECT_EQ(cGrid.GetSpacing(), 1);
    EXPECT_FLOAT_EQ(cGrid.GetGridDensity(), 1.0f);
    EXPECT_VEC4_NEAR(cGrid.GetGridColor(), OrlVec4(0.0f, 0.0f, 0.0f, 0.25f), 0.0f);
    EXPECT_TRUE(cGrid.IsRenderingEnabled());
    EXPECT_EQ(dvtest::SysApp().Count("<warning> OrlGrid - The document holds no valid view box"), 1);
    // The count above matches one text, while this covers the whole list; together they prove one
    // warning and nothing else.
    EXPECT_EQ(dvtest::SysApp().Messages().size(), 1u);
}

TEST(GridDocument, BadBoxesKeepThePreviousViewWithOneLine)
{
    // The y range is fixed at 0 to 4, so x alone decides whether a box is valid. The limits are
    // passed as text so that "nan" and "-inf" can be written into the document.
    auto fnBox = [](const char* pszName, const char* pszMinX, const char* pszMaxX)
    {
        return std::string("<") + pszName + "><min_x>" + pszMinX + "</min_x><min_y>0</min_y><max_x>" +
               pszMaxX + "</max_x><max_y>4</max_y></" + pszName + ">";
    };
    struct SCase
    {
        std::string m_strBoxes;
        OrlBox2 m_cExpected;
        bool m_bWarned;
    };
    const OrlBox2 cBefore = Box(-1.0f, -1.0f, 1.0f, 1.0f);
    const SCase asCases[] = {
        {fnBox("m_cView", "nan", "4"), cBefore, true},
        {fnBox("m_cView", "4", "0"), cBefore, true},
        {fnBox("m_cView", "1", "1"), cBefore, true},
        {fnBox("m_cView", "-inf", "1"), cBefore, true},
        {"", cBefore, true},
        // The last valid box wins; a bad later one does not undo it.
        {fnBox("m_cView", "0", "4") + fnBox("m_cZoom", "nan", "1"), Box(0.0f, 0.0f, 4.0f, 4.0f), false},
        {fnBox("m_cView", "0", "4") + fnBox("m_cTarget", "1", "2"), Box(1.0f, 0.0f, 2.0f, 4.0f), false},
    };
    for (const SCase& sCase : asCases)
    {
        OrlGrid cGrid;
        cGrid.SetMapDimensions(100, 100);
        cGrid.SetCurrentView(cBefore);
        dvtest::SysApp().Clear();
        ASSERT_TRUE(
            LoadText(cGrid, "<Window><Grid_Upper_Left>" + sCase.m_strBoxes + "</Grid_Upper_Left></Window>"));
        // Loading applies neither the aspect correction nor a widening: the box 1 to 2 by 0 to 4
        // comes back 1 wide and 4 high.
        ExpectBox(cGrid.GetCurrentView(), sCase.m_cExpected, 0.0f);
        EXPECT_EQ(dvtest::SysApp().Count("OrlGrid - The document holds no valid view box"),
                  sCase.m_bWarned ? 1 : 0)
            << sCase.m_strBoxes;
        int nX = 0;
        int nY = 0;
        cGrid.GetWindowCoordinates(OrlVec2(0.5f, 0.5f), nX, nY);
        EXPECT_GE(nX, 0);
        EXPECT_LE(nX, 100);
    }
}

TEST(GridDocument, StepsOfZeroOrLessLeaveThePatternAndSnappingOutWithOneLine)
{
    const std::string strView =
        "<m_cView><min_x>0</min_x><min_y>0</min_y><max_x>4</max_x><max_y>4</max_y></m_cView>";
    const char* const apszSteps[] = {
        "<m_nSpacing>0</m_nSpacing><m_fGridDensity>0</m_fGridDensity>",
        "<m_fDensity>0</m_fDensity><m_fGridDensity>0</m_fGridDensity>",
        "<m_fDensity>-1</m_fDensity><m_fGridDensity>-1</m_fGridDensity>",
        "<m_fDensity>nan</m_fDensity><m_fGridDensity>nan</m_fGridDensity>",
        "<m_fUnits>0</m_fUnits>",
    };
    // The first four documents store a bad line step themselves. The last one stores none, and its
    // units of 0 are enough to bring the warning.
    for (const char* pszSteps : apszSteps)
    {
        OrlGrid cGrid;
        dvtest::SysApp().Clear();
        ASSERT_TRUE(LoadText(cGrid, "<Window><Grid_Upper_Left>" + strView + pszSteps +
                                        "<m_bTransSnap>true</m_bTransSnap><m_vecMouse><x>0.7</x><y>0.2</y>"
                                        "</m_vecMouse></Grid_Upper_Left></Window>"));
        EXPECT_EQ(dvtest::SysApp().Count("<warning> OrlGrid - The document's grid step is not above 0"), 1)
            << pszSteps;
        EXPECT_EQ(dvtest::SysApp().Messages().size(), 1u) << pszSteps;
        OrlVec2 vecSnapped;
        // Snapping is switched on in each of these documents, so this call would divide by the
        // step if it were used. The result has to be finite; its exact value is left open.
        cGrid.GetSnapPoint(vecSnapped, false);
        EXPECT_TRUE(std::isfinite(vecSnapped.x) && std::isfinite(vecSnapped.y)) << pszSteps;
    }
}

TEST(GridDocument, AnUnknownPatternIsKeptWithOneLine)
{
    OrlGrid cGrid;
    // Crosses are neither the default nor a plausible reading of 9, so the check below tells
    // keeping the old pattern from falling back to the default.
    cGrid.SetType(OrlGrid::GRID_CROSSES);
    dvtest::SysApp().Clear();
    ASSERT_TRUE(
        LoadText(cGrid, "<Window><Grid_Upper_Left><m_eGridType>9</m_eGridType></Grid_Upper_Left></Window>"));
    EXPECT_EQ(cGrid.GetType(), OrlGrid::GRID_CROSSES);
    EXPECT_EQ(dvtest::SysApp().Count("<warning> OrlGrid - Unknown grid pattern 9"), 1);
    // Without an interface there is nothing to write to or read from, and both directions report
    // that by answering false.
    EXPECT_FALSE(cGrid.Save(nullptr));
    EXPECT_FALSE(cGrid.Load(nullptr));
}
