#include "framework/OrlGrid.h"

#include "tests/support/GlContext.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/GlWindowHost.h"
#include "tests/support/TestSysApp.h"

#include <QImage>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QTest>
#include <QWindow>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <vector>

namespace
{
constexpr int c_nWidth = 200;
constexpr int c_nHeight = 150;

// Ten pixels a unit, with every lattice line through the middle of a pixel: line k of step 1 lies in
// column 10 k + 100 and row 10 k + 75 (counted from the bottom); the axes, three pixels wide, cover columns
// 99-101 and rows 74-76.
const OrlBox2 c_cView(OrlVec2(-10.05f, -7.55f), OrlVec2(9.95f, 7.45f));

void SetUpGrid(OrlGrid& cGrid)
{
    cGrid.SetMapDimensions(c_nWidth, c_nHeight);
    cGrid.SetCurrentView(c_cView);
    cGrid.SetGridColor(OrlVec4(0.6f, 0.6f, 0.6f, 1.0f));
}

bool IsLit(const QImage& cImage, int nX, int nYFromBottom)
{
    const QRgb c = cImage.pixel(nX, cImage.height() - 1 - nYFromBottom);
    return qRed(c) > 40 || qGreen(c) > 40 || qBlue(c) > 40;
}

// The lit columns of one row, counted from the bottom.
std::set<int> LitColumns(const QImage& cImage, int nYFromBottom)
{
    std::set<int> sColumns;
    for (int x = 0; x < cImage.width(); ++x)
        if (IsLit(cImage, x, nYFromBottom))
            sColumns.insert(x);
    return sColumns;
}

std::set<int> LitRows(const QImage& cImage, int nX)
{
    std::set<int> sRows;
    for (int y = 0; y < cImage.height(); ++y)
        if (IsLit(cImage, nX, y))
            sRows.insert(y);
    return sRows;
}

std::set<int> Axis(int nCentre)
{
    return {nCentre - 1, nCentre, nCentre + 1};
}

std::set<int> Union(std::set<int> sA, const std::set<int>& sB)
{
    sA.insert(sB.begin(), sB.end());
    return sA;
}

class GridWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_cHost.IsValid()) << m_cHost.Error();
        dvtest::SysApp().Clear();
        SetUpGrid(m_cGrid);
    }

    QImage DrawGrid()
    {
        return m_cHost.Draw(
            [&]
            {
                m_cGrid.Draw();
                m_cGrid.DrawOverlay(true, false);
            });
    }

    dvtest::GlWindowHost m_cHost{c_nWidth, c_nHeight};
    OrlGrid m_cGrid;
};
} // namespace

TEST_F(GridWindow, TheLinesLieAtTheLatticeColumnsAndRowsAsTheReference)
{
    const QImage cGrab = DrawGrid();
    ASSERT_FALSE(cGrab.isNull()) << m_cHost.Error();
    std::set<int> sColumns;
    for (int x = 0; x < c_nWidth; x += 10)
        sColumns.insert(x);
    std::set<int> sRows;
    for (int y = 5; y < c_nHeight; y += 10)
        sRows.insert(y);
    // A row and a column between lattice lines and away from the axes.
    EXPECT_EQ(LitColumns(cGrab, 72), Union(sColumns, Axis(100)));
    EXPECT_EQ(LitRows(cGrab, 33), Union(sRows, Axis(75)));
    EXPECT_TRUE(dvtest::GlReferenceImage("framework/grid_lines_2d", 2).Matches(cGrab));
}

TEST_F(GridWindow, NoPatternIsDrawnBelowFourPixelSpacingButTheAxesStay)
{
    // Five pixels a unit: the pattern is drawn.
    m_cGrid.SetCurrentView(OrlBox2(OrlVec2(-20.1f, -15.1f), OrlVec2(19.9f, 14.9f)));
    QImage cGrab = DrawGrid();
    ASSERT_FALSE(cGrab.isNull()) << m_cHost.Error();
    EXPECT_GT(LitColumns(cGrab, 37).size(), 30u);
    // Four pixels a unit: only the axes.
    m_cGrid.SetCurrentView(OrlBox2(OrlVec2(-25.125f, -18.875f), OrlVec2(24.875f, 18.625f)));
    cGrab = DrawGrid();
    EXPECT_EQ(LitColumns(cGrab, 37), Axis(100));
    EXPECT_EQ(LitRows(cGrab, 33), Axis(75));
    EXPECT_TRUE(dvtest::GlReferenceImage("framework/grid_axes_only_2d", 2).Matches(cGrab));
    // Spacing 10 makes the lines forty pixels apart again.
    m_cGrid.SetSpacing(10);
    cGrab = DrawGrid();
    EXPECT_EQ(LitColumns(cGrab, 37), Union({20, 60, 100, 140, 180}, Axis(100)));
}

TEST_F(GridWindow, PointsAndCrossesSitOnTheLatticePoints)
{
    m_cGrid.SetType(OrlGrid::GRID_POINTS);
    QImage cGrab = DrawGrid();
    ASSERT_FALSE(cGrab.isNull()) << m_cHost.Error();
    // Lattice point (2, 2) is pixel (120, 95); the point is three pixels across.
    EXPECT_TRUE(IsLit(cGrab, 120, 95));
    EXPECT_TRUE(IsLit(cGrab, 121, 96));
    EXPECT_FALSE(IsLit(cGrab, 125, 95));
    EXPECT_FALSE(IsLit(cGrab, 120, 90));
    EXPECT_TRUE(dvtest::GlReferenceImage("framework/grid_points_2d", 2).Matches(cGrab));

    m_cGrid.SetType(OrlGrid::GRID_CROSSES);
    cGrab = DrawGrid();
    // Arms of 0.1 units: from pixel centre 119 to 121 and 94 to 96, the last pixel of each left out.
    EXPECT_TRUE(IsLit(cGrab, 120, 95));
    EXPECT_TRUE(IsLit(cGrab, 119, 95));
    EXPECT_TRUE(IsLit(cGrab, 120, 94));
    EXPECT_FALSE(IsLit(cGrab, 121, 96));
    EXPECT_FALSE(IsLit(cGrab, 119, 94));
    EXPECT_FALSE(IsLit(cGrab, 125, 95));
    EXPECT_TRUE(dvtest::GlReferenceImage("framework/grid_crosses_2d", 2).Matches(cGrab));
}

TEST_F(GridWindow, RenderingOffDrawsNothingAndTheStateIsRestored)
{
    m_cGrid.EnableRendering(false);
    const QImage cGrab = m_cHost.Draw(
        [&]
        {
            glEnable(GL_DEPTH_TEST);
            glDisable(GL_BLEND);
            glLineWidth(5.0f);
            m_cGrid.Draw();
            GLfloat fWidth = 0.0f;
            glGetFloatv(GL_LINE_WIDTH, &fWidth);
            EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
            EXPECT_FALSE(glIsEnabled(GL_BLEND));
            EXPECT_EQ(fWidth, 5.0f);
            glDisable(GL_DEPTH_TEST);
            glLineWidth(1.0f);
        });
    ASSERT_FALSE(cGrab.isNull()) << m_cHost.Error();
    EXPECT_TRUE(LitColumns(cGrab, 75).empty());
}

namespace
{
// Hands the window's mouse to the grid as a view does: press starts the rubber band, moves update it,
// release ends it. Pixels are given with y growing upwards.
class CRubberBandInput : public QObject
{
public:
    CRubberBandInput(OrlGrid& cGrid, OrlGrid::EDragType eType) : m_cGrid(cGrid), m_eType(eType) {}

    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        auto* pWindow = qobject_cast<QWindow*>(pObject);
        if (!pWindow)
            return false;
        const auto* pMouse = dynamic_cast<QMouseEvent*>(pEvent);
        if (!pMouse)
            return false;
        const int nX = pMouse->pos().x();
        const int nY = pWindow->height() - pMouse->pos().y();
        switch (pEvent->type())
        {
            case QEvent::MouseButtonPress:
                m_cGrid.SetZoomStart(nX, nY, m_eType);
                m_bHeld = true;
                return true;
            case QEvent::MouseMove:
                if (m_bHeld)
                    m_cGrid.UpdateZoomPosition(nX, nY);
                return true;
            case QEvent::MouseButtonRelease:
                m_bHeld = false;
                m_bCrossing = m_cGrid.InitiateZoom(nX, nY, &m_cSelection);
                ++m_nReleases;
                return true;
            default:
                return false;
        }
    }

    OrlGrid& m_cGrid;
    OrlGrid::EDragType m_eType;
    bool m_bHeld = false;
    bool m_bCrossing = false;
    int m_nReleases = 0;
    OrlBox2 m_cSelection;
};

// Pixels of a colour (each channel above or below half).
int CountPixels(const QImage& cImage, bool bRed, bool bGreen, bool bBlue)
{
    int nCount = 0;
    for (int y = 0; y < cImage.height(); ++y)
        for (int x = 0; x < cImage.width(); ++x)
        {
            const QRgb c = cImage.pixel(x, y);
            if ((qRed(c) > 127) == bRed && (qGreen(c) > 127) == bGreen && (qBlue(c) > 127) == bBlue)
                ++nCount;
        }
    return nCount;
}

void ExpectBoxNear(const OrlBox2& cActual, const OrlBox2& cExpected)
{
    EXPECT_NEAR(cActual.m_vecMin.x, cExpected.m_vecMin.x, 1e-4f);
    EXPECT_NEAR(cActual.m_vecMin.y, cExpected.m_vecMin.y, 1e-4f);
    EXPECT_NEAR(cActual.m_vecMax.x, cExpected.m_vecMax.x, 1e-4f);
    EXPECT_NEAR(cActual.m_vecMax.y, cExpected.m_vecMax.y, 1e-4f);
}

// Window pixels (40, 30)-(160, 120), y down, in the world: 12 x 9 units, the window's aspect.
const OrlBox2 c_cDraggedBox(OrlVec2(-6.05f, -4.55f), OrlVec2(5.95f, 4.45f));
} // namespace

TEST_F(GridWindow, AZoomBandDraggedWithTheMouseIsRedAndZoomsAndAClickGoesBack)
{
    CRubberBandInput cInput(m_cGrid, OrlGrid::DRAG_ZOOM);
    QWindow* pWindow = m_cHost.Window();
    pWindow->installEventFilter(&cInput);
    QTest::mousePress(pWindow, Qt::LeftButton, Qt::NoModifier, QPoint(40, 30));
    QTest::mouseMove(pWindow, QPoint(100, 80));
    QTest::mouseMove(pWindow, QPoint(160, 120));
    EXPECT_EQ(m_cGrid.GetDragging(), OrlGrid::DRAG_ZOOM);
    const QImage cGrab = DrawGrid();
    ASSERT_FALSE(cGrab.isNull()) << m_cHost.Error();
    // The band's corners are window pixels (40, 30) and (160, 120): red along its edges.
    EXPECT_GT(CountPixels(cGrab, true, false, false), 2 * (120 + 90) - 8);
    EXPECT_TRUE(dvtest::GlReferenceImage("framework/grid_zoom_band", 2).Matches(cGrab));

    QTest::mouseRelease(pWindow, Qt::LeftButton, Qt::NoModifier, QPoint(160, 120));
    EXPECT_EQ(cInput.m_nReleases, 1);
    EXPECT_EQ(m_cGrid.GetDragging(), OrlGrid::DRAG_NONE);
    ExpectBoxNear(m_cGrid.GetCurrentView(), c_cDraggedBox);
    EXPECT_TRUE(m_cGrid.ZoomPreviousPossible());
    EXPECT_EQ(CountPixels(DrawGrid(), true, false, false), 0);

    // A click is a band less than ten pixels wide: back to the view before the zoom, the click's own
    // push undone.
    QTest::mouseClick(pWindow, Qt::LeftButton, Qt::NoModifier, QPoint(70, 70));
    EXPECT_EQ(cInput.m_nReleases, 2);
    ExpectBoxNear(m_cGrid.GetCurrentView(), c_cDraggedBox);
    m_cGrid.PopView();
    ExpectBoxNear(m_cGrid.GetCurrentView(), c_cView);
    EXPECT_FALSE(m_cGrid.ZoomPreviousPossible());
    pWindow->removeEventFilter(&cInput);
}

TEST_F(GridWindow, ASelectionBandIsStippledYellowWhenCrossingAndAnswersItsWorldBox)
{
    CRubberBandInput cInput(m_cGrid, OrlGrid::DRAG_SELECT);
    QWindow* pWindow = m_cHost.Window();
    pWindow->installEventFilter(&cInput);

    // From right to left: crossing, stippled.
    QTest::mousePress(pWindow, Qt::LeftButton, Qt::NoModifier, QPoint(160, 30));
    QTest::mouseMove(pWindow, QPoint(40, 120));
    const QImage cCrossing = DrawGrid();
    ASSERT_FALSE(cCrossing.isNull()) << m_cHost.Error();
    EXPECT_TRUE(dvtest::GlReferenceImage("framework/grid_crossing_band", 2).Matches(cCrossing));
    QTest::mouseRelease(pWindow, Qt::LeftButton, Qt::NoModifier, QPoint(40, 120));
    EXPECT_TRUE(cInput.m_bCrossing);
    ExpectBoxNear(cInput.m_cSelection, c_cDraggedBox);
    // A selection leaves the view alone.
    ExpectBoxNear(m_cGrid.GetCurrentView(), c_cView);
    EXPECT_FALSE(m_cGrid.ZoomPreviousPossible());

    // From the upper left down to the right: not crossing, solid.
    QTest::mousePress(pWindow, Qt::LeftButton, Qt::NoModifier, QPoint(40, 30));
    QTest::mouseMove(pWindow, QPoint(160, 120));
    const QImage cSolid = DrawGrid();
    ASSERT_FALSE(cSolid.isNull()) << m_cHost.Error();
    EXPECT_TRUE(dvtest::GlReferenceImage("framework/grid_selection_band", 2).Matches(cSolid));
    QTest::mouseRelease(pWindow, Qt::LeftButton, Qt::NoModifier, QPoint(160, 120));
    EXPECT_FALSE(cInput.m_bCrossing);
    ExpectBoxNear(cInput.m_cSelection, c_cDraggedBox);

    // The stipple leaves about half of the outline out.
    const int nSolid = CountPixels(cSolid, true, true, false);
    const int nStippled = CountPixels(cCrossing, true, true, false);
    EXPECT_GT(nSolid, 2 * (120 + 90) - 8);
    EXPECT_GT(nStippled, nSolid / 3);
    EXPECT_LT(nStippled, 2 * nSolid / 3);

    // Without cutting the crossing band is solid.
    m_cGrid.SetCuttingAllowed(false);
    QTest::mousePress(pWindow, Qt::LeftButton, Qt::NoModifier, QPoint(160, 30));
    QTest::mouseMove(pWindow, QPoint(40, 120));
    EXPECT_NEAR(CountPixels(DrawGrid(), true, true, false), nSolid, 6);
    QTest::mouseRelease(pWindow, Qt::LeftButton, Qt::NoModifier, QPoint(40, 120));
    pWindow->removeEventFilter(&cInput);
}

namespace
{
// The line segments a drawing call sends to GL, in window coordinates, caught with GL's feedback mode.
struct SSegment
{
    float m_fX0, m_fY0, m_fX1, m_fY1;
};

// pPolygons, when given, receives each polygon's window coordinates (x, y pairs).
std::vector<SSegment> FeedbackLines(const std::function<void()>& fnDraw, int& nPoints,
                                    std::vector<std::vector<float>>* pPolygons = nullptr)
{
    std::vector<GLfloat> vBuffer(1 << 20);
    glFeedbackBuffer(static_cast<GLsizei>(vBuffer.size()), GL_2D, vBuffer.data());
    glRenderMode(GL_FEEDBACK);
    fnDraw();
    const GLint nValues = glRenderMode(GL_RENDER);
    std::vector<SSegment> vLines;
    nPoints = 0;
    EXPECT_GE(nValues, 0) << "feedback buffer overflow";
    for (GLint i = 0; i < nValues;)
    {
        const auto nToken = static_cast<GLint>(vBuffer[static_cast<std::size_t>(i++)]);
        if (nToken == GL_LINE_TOKEN || nToken == GL_LINE_RESET_TOKEN)
        {
            const GLfloat* p = &vBuffer[static_cast<std::size_t>(i)];
            vLines.push_back({p[0], p[1], p[2], p[3]});
            i += 4;
        }
        else if (nToken == GL_POINT_TOKEN)
        {
            ++nPoints;
            i += 2;
        }
        else if (nToken == GL_PASS_THROUGH_TOKEN)
            i += 1;
        else if (nToken == GL_POLYGON_TOKEN)
        {
            const auto nCorners = static_cast<GLint>(vBuffer[static_cast<std::size_t>(i)]);
            if (pPolygons)
                pPolygons->emplace_back(vBuffer.begin() + i + 1, vBuffer.begin() + i + 1 + 2 * nCorners);
            i += 1 + 2 * nCorners;
        }
        else
            break;
    }
    return vLines;
}

class GridFeedback : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        dvtest::SysApp().Clear();
        glViewport(0, 0, 100, 100);
        // One unit is 20 pixels, world -1 at pixel 0.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1.0, 4.0, -1.0, 4.0, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    dvtest::GlContext m_cGl;
};
} // namespace

TEST_F(GridFeedback, TheGroundGridDrawsTheLatticeOfTheViewAndBothAxes)
{
    OrlGrid cGrid;
    cGrid.SetCurrentView(OrlBox2(OrlVec2(0.0f, 0.0f), OrlVec2(3.0f, 3.0f)));
    int nPoints = 0;
    const std::vector<SSegment> vLines = FeedbackLines([&] { cGrid.Draw3D(); }, nPoints);
    // Two axes, then verticals at x = 1, 2, 3 (pixels 40, 60, 80) and horizontals at y = 1, 2, 3.
    ASSERT_EQ(vLines.size(), 8u);
    std::set<long> sVerticals;
    std::set<long> sHorizontals;
    for (std::size_t i = 2; i < vLines.size(); ++i)
    {
        const SSegment& s = vLines[i];
        if (s.m_fX0 == s.m_fX1)
            sVerticals.insert(std::lround(s.m_fX0));
        else if (s.m_fY0 == s.m_fY1)
            sHorizontals.insert(std::lround(s.m_fY0));
    }
    EXPECT_EQ(sVerticals, (std::set<long>{40, 60, 80}));
    EXPECT_EQ(sHorizontals, (std::set<long>{40, 60, 80}));

    // Without the origin in the view no axis is drawn.
    cGrid.SetCurrentView(OrlBox2(OrlVec2(0.5f, 0.5f), OrlVec2(3.0f, 3.0f)));
    EXPECT_EQ(FeedbackLines([&] { cGrid.Draw3D(); }, nPoints).size(), 6u);
    // Points: the lattice of 1..3 on both axes.
    cGrid.SetType(OrlGrid::GRID_POINTS);
    FeedbackLines([&] { cGrid.Draw3D(); }, nPoints);
    EXPECT_EQ(nPoints, 9);
}

TEST_F(GridFeedback, ABadStepOrAHugeViewDrawsOnlyTheAxes)
{
    struct SCase
    {
        float m_fDensity;
        int m_nSpacing;
        float m_fHalfWidth;
    };
    const SCase asCases[] = {
        {1.0f, 0, 3.0f},  {0.0f, 1, 3.0f},
        {-1.0f, 1, 3.0f}, {std::numeric_limits<float>::quiet_NaN(), 1, 3.0f},
        {1.0f, 1, 5e8f},  {1e-30f, 1, 3.0f},
    };
    for (const OrlGrid::EGridType eType : {OrlGrid::GRID_LINES, OrlGrid::GRID_POINTS, OrlGrid::GRID_CROSSES})
        for (const SCase& sCase : asCases)
        {
            OrlGrid cGrid;
            cGrid.SetMapDimensions(100, 100);
            cGrid.SetType(eType);
            cGrid.SetDensity(sCase.m_fDensity);
            cGrid.SetSpacing(sCase.m_nSpacing);
            cGrid.SetCurrentView(
                OrlBox2(OrlVec2(-sCase.m_fHalfWidth, -1.0f), OrlVec2(sCase.m_fHalfWidth, 1.0f)));
            int nPoints = 0;
            // Drawn in the projection of its own view, which holds both axes whatever its width.
            cGrid.Setup();
            EXPECT_EQ(FeedbackLines([&] { cGrid.Draw3D(); }, nPoints).size(), 2u)
                << eType << " " << sCase.m_fDensity << " " << sCase.m_nSpacing << " " << sCase.m_fHalfWidth;
            EXPECT_EQ(nPoints, 0);
            EXPECT_EQ(FeedbackLines([&] { cGrid.Draw(); }, nPoints).size(), 2u);
        }
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}

TEST_F(GridFeedback, TooManyLatticePointsDrawNoPattern)
{
    // 2,001 x 2,001 points are over the bound; 1,001 x 999 are not.
    OrlGrid cGrid;
    cGrid.SetType(OrlGrid::GRID_POINTS);
    cGrid.SetCurrentView(OrlBox2(OrlVec2(-1000.5f, -1000.5f), OrlVec2(1000.5f, 1000.5f)));
    int nPoints = 0;
    FeedbackLines([&] { cGrid.Draw3D(); }, nPoints);
    EXPECT_EQ(nPoints, 0);
    cGrid.SetCurrentView(OrlBox2(OrlVec2(-500.5f, -499.5f), OrlVec2(500.5f, 499.5f)));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-600.0, 600.0, -600.0, 600.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    std::vector<GLfloat> vBuffer(1 << 22);
    glFeedbackBuffer(static_cast<GLsizei>(vBuffer.size()), GL_2D, vBuffer.data());
    glRenderMode(GL_FEEDBACK);
    cGrid.Draw3D();
    const GLint nValues = glRenderMode(GL_RENDER);
    // Two axis lines of five values each, then three values a point.
    EXPECT_EQ(nValues, 2 * 5 + 3 * 1001 * 999);
}

TEST_F(GridFeedback, EachAxisOfThe2DViewIsDrawnWhereItCrossesTheView)
{
    struct SCase
    {
        OrlBox2 m_cView;
        bool m_bHorizontal;
        bool m_bVertical;
    };
    // The horizontal axis (y = 0) shows whenever the view spans y = 0, whether or not it spans x = 0.
    const SCase asCases[] = {
        {OrlBox2(OrlVec2(5.0f, -5.0f), OrlVec2(25.0f, 5.0f)), true, false},
        {OrlBox2(OrlVec2(-5.0f, 5.0f), OrlVec2(5.0f, 25.0f)), false, true},
        {OrlBox2(OrlVec2(-5.0f, -5.0f), OrlVec2(5.0f, 5.0f)), true, true},
        {OrlBox2(OrlVec2(5.0f, 5.0f), OrlVec2(25.0f, 25.0f)), false, false},
    };
    for (const SCase& sCase : asCases)
    {
        OrlGrid cGrid;
        cGrid.SetMapDimensions(100, 100);
        cGrid.SetSpacing(0);
        cGrid.SetCurrentView(sCase.m_cView);
        int nPoints = 0;
        const std::vector<SSegment> vLines = FeedbackLines([&] { cGrid.Draw(); }, nPoints);
        bool bHorizontal = false;
        bool bVertical = false;
        for (const SSegment& s : vLines)
        {
            bHorizontal = bHorizontal || s.m_fY0 == s.m_fY1;
            bVertical = bVertical || s.m_fX0 == s.m_fX1;
        }
        EXPECT_EQ(bHorizontal, sCase.m_bHorizontal)
            << sCase.m_cView.m_vecMin.x << "," << sCase.m_cView.m_vecMin.y;
        EXPECT_EQ(bVertical, sCase.m_bVertical)
            << sCase.m_cView.m_vecMin.x << "," << sCase.m_cView.m_vecMin.y;
    }
}

TEST_F(GridFeedback, TheSnapCrossHairsCrossTheViewAtTheSnappedMouse)
{
    OrlGrid cGrid;
    cGrid.SetMapDimensions(100, 100);
    cGrid.SetCurrentView(OrlBox2(OrlVec2(-1.0f, -1.0f), OrlVec2(4.0f, 4.0f)));
    cGrid.SetTransSnap(true, 1.0f);
    // Pixel (46, 70) is (1.3, 2.5), snapped to (1, 3): window pixels (40, 80) in the fixture's projection.
    cGrid.SetMouseCoordinates(46, 70);
    int nPoints = 0;
    const std::vector<SSegment> vLines = FeedbackLines([&] { cGrid.DrawSnapCrossHairs(false); }, nPoints);
    ASSERT_EQ(vLines.size(), 2u);
    EXPECT_NEAR(vLines[0].m_fY0, 80.0f, 1e-3f);
    EXPECT_NEAR(vLines[0].m_fY1, 80.0f, 1e-3f);
    EXPECT_NEAR(vLines[0].m_fX0, 0.0f, 1e-3f);
    EXPECT_NEAR(vLines[0].m_fX1, 100.0f, 1e-3f);
    EXPECT_NEAR(vLines[1].m_fX0, 40.0f, 1e-3f);
    EXPECT_NEAR(vLines[1].m_fX1, 40.0f, 1e-3f);
    EXPECT_NEAR(vLines[1].m_fY0, 0.0f, 1e-3f);
    EXPECT_NEAR(vLines[1].m_fY1, 100.0f, 1e-3f);
}

TEST_F(GridFeedback, TheReticleFillsAndOutlinesFourTrianglesTurningThreeDegreesACall)
{
    OrlGrid cGrid;
    // The reticle's angle of a corner about the centre (1, 1), window pixels (40, 40).
    auto fnAngles = [&]
    {
        std::vector<std::vector<float>> vPolygons;
        int nPoints = 0;
        const std::vector<SSegment> vLines =
            FeedbackLines([&] { cGrid.DrawReticle(1.0f, 1.0f, 1.0f, 1.0f, false); }, nPoints, &vPolygons);
        EXPECT_EQ(vLines.size(), 12u);
        EXPECT_EQ(vPolygons.size(), 4u);
        std::vector<double> vAngles;
        for (const std::vector<float>& vPolygon : vPolygons)
        {
            EXPECT_EQ(vPolygon.size(), 6u);
            vAngles.push_back(std::atan2(vPolygon[1] - 40.0, vPolygon[0] - 40.0) * 57.29577951308232);
        }
        return vAngles;
    };
    const std::vector<double> vFirst = fnAngles();
    const std::vector<double> vSecond = fnAngles();
    ASSERT_EQ(vFirst.size(), 4u);
    ASSERT_EQ(vSecond.size(), 4u);
    // The first corners, (0.2, 0.2) and its mirror images, lie at 45, 135, -45 and -135 degrees plus the
    // turn.
    const double dTurn = vFirst[0] - 45.0;
    EXPECT_NEAR(vFirst[1], 135.0 + dTurn, 1e-3);
    for (std::size_t i = 0; i < 4; ++i)
    {
        double dStep = vSecond[i] - vFirst[i];
        dStep -= 360.0 * std::round(dStep / 360.0);
        EXPECT_NEAR(dStep, -3.0, 1e-3) << i;
    }
    GLfloat fWidth = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &fWidth);
    EXPECT_EQ(fWidth, 1.0f);
}
