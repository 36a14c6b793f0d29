// Navigation in the plane views: zoom and selection boxes dragged with the left button, the middle
// button cancelling a box, panning and zooming by the control scheme and the wheel, the boxes a
// selection drag answers for each plane, and the kept grid state through SaveCamera and the document.

#include "render/camera/CPlaneProjection.h"

#include "framework/OrlGrid.h"
#include "framework/OrlInputState.h"
#include "framework/OrlXMLInterface.h"

#include "tests/render/camera/ProjectionFixture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>

namespace
{
// Sets up a plane projection on a real grid, so that gestures sent to the projection can be
// checked through the grid's view and drag state. Every plane made by a test works on this one
// grid, so a gesture left unfinished by one plane would be seen by the next.
class PlaneNavigationTest : public dvtest::ProjectionFixture
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, before the grid and the plane are prepared. Snapping is then
        // switched off, since the tests compare box corners with raw pointer positions.
        ProjectionFixture::SetUp();
        m_cFrameworkGrid.SetTransSnap(false, 1.0f);
        m_cFrameworkGrid.SetCurrentView(OrlBox2(OrlVec2(0.0f, 0.0f), OrlVec2(200.0f, 100.0f)));
        m_pPlane = std::make_unique<CXYPlane>(&m_cViewGrid, &m_cRecord);
        // A view of 200 x 100 pixels: a pixel is a unit of the plane.
        m_pPlane->SetProjectionDimensions(200, 100);
    }

    // A left press at (x0, y0), the pointer dragged to (x1, y1) with the left button held, and the
    // release there.
    void LeftDrag(CProjection& cProjection, int nX0, int nY0, int nX1, int nY1, bool bShift)
    {
        // Shift is not an argument of the mouse calls, so it is set on the application before the
        // press and stays held until after the release. Clearing it at the end keeps it out of the
        // next gesture of the same test.
        m_cApp.SetModifiers(bShift, false, false);
        Hold(true, false);
        cProjection.LeftMouseDown(nX0, nY0, m_cMouse, true, false);
        bool bMoved = false;
        cProjection.MouseMotion(nX1, nY1, nX1 - nX0, nY1 - nY0, m_cMouse, true, bMoved);
        Hold(false, false);
        cProjection.LeftMouseUp(nX1, nY1, m_cMouse, true);
        m_cApp.SetModifiers(false, false, false);
    }

    // Returns a copy, so a box stored before a gesture still holds the old view afterwards.
    OrlBox2 View() const { return m_cFrameworkGrid.GetCurrentView(); }

    OrlGrid m_cFrameworkGrid;
    // Takes the address of the grid declared above it. Keep this order: the grid is then
    // constructed first and destroyed last, and the plane, declared at the end, goes before both.
    CViewGrid m_cViewGrid{&m_cFrameworkGrid};
    OrlMouseState m_cMouse;
    std::unique_ptr<CPlaneProjection> m_pPlane;
};

TEST_F(PlaneNavigationTest, AShiftDragOfMoreThanThreePixelsZoomsToItsBoxAndAShorterOneLeavesNoDrag)
{
    const OrlBox2 cStart = View();
    // Exactly three pixels is still too short: the drag must end without changing the view, which
    // is why the corners are compared for equality.
    LeftDrag(*m_pPlane, 50, 50, 53, 50, true);
    EXPECT_EQ(m_cFrameworkGrid.GetDragging(), OrlGrid::DRAG_NONE);
    EXPECT_EQ(View().m_vecMin, cStart.m_vecMin);
    EXPECT_EQ(View().m_vecMax, cStart.m_vecMax);

    LeftDrag(*m_pPlane, 50, 20, 150, 70, true);
    EXPECT_EQ(m_cFrameworkGrid.GetDragging(), OrlGrid::DRAG_NONE);
    const OrlBox2 cZoomed = View();
    // The dragged box, grown to the view's shape (it is already 2:1).
    EXPECT_NEAR(cZoomed.m_vecMin.x, 50.0f, 1e-3f);
    EXPECT_NEAR(cZoomed.m_vecMax.x, 150.0f, 1e-3f);
    EXPECT_NEAR(cZoomed.m_vecMin.y, 20.0f, 1e-3f);
    EXPECT_NEAR(cZoomed.m_vecMax.y, 70.0f, 1e-3f);
    // A plain drag selects and never zooms.
    OrlBox3 cBox;
    bool bFlag = false;
    // The last gesture was a zoom drag, so it must not leave a selection box behind.
    EXPECT_FALSE(m_pPlane->QueryRectangularSelection(cBox, bFlag));
}

TEST_F(PlaneNavigationTest, ADragWithoutShiftAnswersABoxUnboundedAlongTheViewAxisAndAClickNone)
{
    struct SCase
    {
        const char* m_pszName;
        std::unique_ptr<CPlaneProjection> m_pPlane;
        int m_nDepthAxis;
    };
    SCase asCases[] = {{"xy", std::make_unique<CXYPlane>(&m_cViewGrid, &m_cRecord), 2},
                       {"xz", std::make_unique<CXZPlane>(&m_cViewGrid, &m_cRecord), 1},
                       {"yz", std::make_unique<CYZPlane>(&m_cViewGrid, &m_cRecord), 0}};
    // Iterated by reference because a case owns its plane through a unique_ptr and cannot be
    // copied.
    for (SCase& c : asCases)
    {
        SCOPED_TRACE(c.m_pszName);
        CPlaneProjection& cPlane = *c.m_pPlane;
        cPlane.SetProjectionDimensions(200, 100);
        OrlBox3 cBox;
        bool bFlag = false;
        // Press and release at the same point count as a click, which gives no box.
        LeftDrag(cPlane, 40, 30, 40, 30, false);
        EXPECT_FALSE(cPlane.QueryRectangularSelection(cBox, bFlag));

        // Dragged from right to left and downwards: the box still runs from the smaller to the larger.
        LeftDrag(cPlane, 120, 80, 20, 10, false);
        ASSERT_TRUE(cPlane.QueryRectangularSelection(cBox, bFlag));
        EXPECT_EQ(m_cFrameworkGrid.GetDragging(), OrlGrid::DRAG_NONE);
        // The two axes of the plane are those left over by the depth axis, in ascending order:
        // depth 2 gives 0 and 1, depth 1 gives 0 and 2, depth 0 gives 1 and 2.
        const int nU = c.m_nDepthAxis == 0 ? 1 : 0;
        const int nV = c.m_nDepthAxis == 2 ? 1 : 2;
        EXPECT_NEAR(cBox.m_vecMin[nU], 20.0f, 1e-3f);
        EXPECT_NEAR(cBox.m_vecMax[nU], 120.0f, 1e-3f);
        EXPECT_NEAR(cBox.m_vecMin[nV], 10.0f, 1e-3f);
        EXPECT_NEAR(cBox.m_vecMax[nV], 80.0f, 1e-3f);
        // Compared exactly: an unbounded side is the largest float itself, not merely a large
        // number.
        EXPECT_EQ(cBox.m_vecMin[c.m_nDepthAxis], -FLT_MAX);
        EXPECT_EQ(cBox.m_vecMax[c.m_nDepthAxis], FLT_MAX);
        // Until the next press.
        EXPECT_TRUE(cPlane.QueryRectangularSelection(cBox, bFlag));
        Hold(true, false);
        // The press alone drops the old box, before any motion. The release below ends the
        // gesture, so the next plane starts with no button held.
        cPlane.LeftMouseDown(10, 10, m_cMouse, true, false);
        EXPECT_FALSE(cPlane.QueryRectangularSelection(cBox, bFlag));
        Hold(false, false);
        cPlane.LeftMouseUp(10, 10, m_cMouse, true);
    }
}

TEST_F(PlaneNavigationTest, AMiddlePressDuringALeftDragCancelsTheBox)
{
    Hold(true, false);
    m_pPlane->LeftMouseDown(20, 20, m_cMouse, true, false);
    bool bMoved = false;
    // Far enough to start a box, as the next check confirms; without it the cancelling below would
    // have nothing to cancel.
    m_pPlane->MouseMotion(90, 60, 70, 40, m_cMouse, true, bMoved);
    EXPECT_EQ(m_cFrameworkGrid.GetDragging(), OrlGrid::DRAG_SELECT);
    Hold(true, true);
    m_pPlane->MiddleMouseDown(90, 60, m_cMouse, true);
    EXPECT_EQ(m_cFrameworkGrid.GetDragging(), OrlGrid::DRAG_NONE);
    // The left button comes up while the middle one is still held. This late release must not
    // bring the cancelled box back as a selection.
    Hold(false, true);
    m_pPlane->LeftMouseUp(90, 60, m_cMouse, true);
    OrlBox3 cBox;
    bool bFlag = false;
    EXPECT_FALSE(m_pPlane->QueryRectangularSelection(cBox, bFlag));
}

TEST_F(PlaneNavigationTest, MiddleDragsPanAndTheWheelZoomsByHalfItsDeltaTowardZero)
{
    const OrlBox2 cStart = View();
    Hold(false, true);
    m_pPlane->MiddleMouseDown(100, 50, m_cMouse, true);
    bool bMoved = false;
    m_pPlane->MouseMotion(110, 45, 10, -5, m_cMouse, true, bMoved);
    Hold(false, false);
    m_pPlane->MiddleMouseUp(110, 45, m_cMouse, true);
    // The plane follows the pointer.
    EXPECT_NEAR(View().m_vecMin.x, cStart.m_vecMin.x - 10.0f, 1e-3f);
    EXPECT_NEAR(View().m_vecMin.y, cStart.m_vecMin.y + 5.0f, 1e-3f);

    const OrlBox2 cPanned = View();
    // 1 / 2 is 0 in integer division, so the smallest delta does not zoom and the view stays
    // exactly equal.
    m_pPlane->MouseWheelMotion(100, 50, 1, m_cMouse, true);
    EXPECT_EQ(View().m_vecMin, cPanned.m_vecMin);
    EXPECT_EQ(View().m_vecMax, cPanned.m_vecMax);
    // -3 / 2 gives -1 when rounded toward zero; rounding down would give -2 and a different view.
    m_pPlane->MouseWheelMotion(100, 50, -3, m_cMouse, true);
    const OrlBox2 cOut = View();
    // A separate grid with the same view and pixel size takes the zoom step of -1 directly, so the
    // expected box follows the grid's own arithmetic and can be compared exactly.
    OrlGrid cExpected;
    cExpected.SetCurrentView(cPanned);
    cExpected.SetMapDimensions(200, 100);
    cExpected.CursorZoom(0, -1);
    EXPECT_EQ(cOut.m_vecMin, cExpected.GetCurrentView().m_vecMin);
    EXPECT_EQ(cOut.m_vecMax, cExpected.GetCurrentView().m_vecMax);
    // Guards against both grids agreeing only because neither zoomed.
    EXPECT_NE(cOut.m_vecMin, cPanned.m_vecMin);
}

TEST_F(PlaneNavigationTest, TheKeptGridStateComesBackAndTravelsWithTheDocument)
{
    EXPECT_FALSE(m_pPlane->HasSavedCamera());
    // Nothing kept: nothing changes.
    m_pPlane->RestoreCamera();
    EXPECT_EQ(View().m_vecMax, OrlVec2(200.0f, 100.0f));

    m_cFrameworkGrid.SetCurrentView(OrlBox2(OrlVec2(10.0f, 20.0f), OrlVec2(30.0f, 30.0f)));
    m_pPlane->SaveCamera();
    EXPECT_TRUE(m_pPlane->HasSavedCamera());
    // Moves the view away from the kept one, so that the restore has something to bring back.
    m_cFrameworkGrid.SetCurrentView(OrlBox2(OrlVec2(-5.0f, -5.0f), OrlVec2(5.0f, 0.0f)));
    m_pPlane->RestoreCamera();
    EXPECT_EQ(View().m_vecMin, OrlVec2(10.0f, 20.0f));
    EXPECT_EQ(View().m_vecMax, OrlVec2(30.0f, 30.0f));

    OrlMasterXMLInterface cXml;
    cXml.NewData("Projection", "");
    m_pPlane->Save(&cXml);
    const std::string strDocument = cXml.SaveDataToString();
    EXPECT_NE(strDocument.find("SavedCamera"), std::string::npos);

    // A fresh plane with nothing kept of its own, so the state it restores can only come from the
    // document.
    CXYPlane cLoaded(&m_cViewGrid, &m_cRecord);
    OrlMasterXMLInterface cRead;
    ASSERT_TRUE(cRead.LoadDataFromString(strDocument));
    cLoaded.Load(&cRead);
    ASSERT_TRUE(cLoaded.HasSavedCamera());
    // Both planes share the grid, which still shows the kept view from the first restore. Without
    // this move the checks below would pass even if the loaded plane restored nothing.
    m_cFrameworkGrid.SetCurrentView(OrlBox2(OrlVec2(-5.0f, -5.0f), OrlVec2(5.0f, 0.0f)));
    cLoaded.RestoreCamera();
    EXPECT_EQ(View().m_vecMin, OrlVec2(10.0f, 20.0f));
    EXPECT_EQ(View().m_vecMax, OrlVec2(30.0f, 30.0f));
}
} // namespace
