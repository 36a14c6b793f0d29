// The mouse side of the 3D views without drawing: who gets a press, a motion, a release, a double click
// and a wheel turn, the splitter bars, the view under the pointer, the pick requests a gesture leaves,
// rectangle selection, the line through the pointer and the held pointers of deleted objects.
#include "tests/ui/treewindow/DisplaySystemFixture.h"

#include "tests/support/model/TestNode.h"

#include "model/tree/CTreeModel.h"

#include "framework/Orl3dCamera.h"
#include "framework/OrlPrimitives.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using dvtest::SysApp;

// The fixed pointer positions in the tests below are worked out for a 400 x 300 window. Another
// size would move the centre of the four views away from (200, 150) and the splitter's bands with
// it.
constexpr unsigned int c_uiWidth = 400;
constexpr unsigned int c_uiHeight = 300;

// A mouse record at window position (x, y) with the buttons held and the event's button.
OrlMouseState Mouse(float fX, float fY, bool bLeft = false, bool bMiddle = false, bool bRight = false,
                    OrlMouseState::EMouseButtonType eButton = OrlMouseState::MOUSE_BUTTON_NONE)
{
    // The buttons held and the button of the event are kept apart: a release names its button
    // while no button is held any more, so one cannot be derived from the other.
    OrlMouseState cMouse;
    cMouse.SetCoords(OrlVec2(fX, fY));
    cMouse.SetButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, bLeft);
    cMouse.SetButtonDown(OrlMouseState::MOUSE_BUTTON_MIDDLE, bMiddle);
    cMouse.SetButtonDown(OrlMouseState::MOUSE_BUTTON_RIGHT, bRight);
    cMouse.SetEventButton(eButton);
    return cMouse;
}

// The left button is both held and the event's button, as at the moment it goes down. Positions
// count y upwards from the window's bottom: a press at (50, 50) lands in the lower left view.
OrlMouseState LeftPress(float fX, float fY)
{
    return Mouse(fX, fY, true, false, false, OrlMouseState::MOUSE_BUTTON_LEFT);
}

// The button is already up in the record, and just the event's button still says which one was let
// go.
OrlMouseState LeftRelease(float fX, float fY)
{
    return Mouse(fX, fY, false, false, false, OrlMouseState::MOUSE_BUTTON_LEFT);
}

// Despite the name this is the record of a button going down: the middle button counts as held.
// The maximise test passes it to the double press handler.
OrlMouseState MiddleClick(float fX, float fY)
{
    return Mouse(fX, fY, false, true, false, OrlMouseState::MOUSE_BUTTON_MIDDLE);
}

// An owner whose hand-draw key can be held.
class CHandDrawOwner : public dvtest::CRecordingOwner
{
public:
    // The answer comes from a plain field, so a test holds or lets go of the key by setting it,
    // without a keyboard.
    bool IsHandDrawKeyPressed() const override { return m_bHandDrawKey; }
    bool m_bHandDrawKey = false;
};

// Runs the input handlers on a system without a window or a drawing pass. What a pass would leave
// behind, such as the result of a pick, is therefore set by hand in the tests before the next
// handler is called.
class DisplaySystemInput : public dvtest::DisplaySystemTest
{
protected:
    void SetUp() override
    {
        DisplaySystemTest::SetUp();
        // No resize event arrives here, so the size is written directly. The splitter's fractions
        // and the search for the view under the pointer depend on it.
        System().m_uiWidth = c_uiWidth;
        System().m_uiHeight = c_uiHeight;
        System().SetOwner(&m_cHandDrawOwner);
    }

    // Slot 2 is the upper right view, as the offsets in the coordinates test show. The tests that
    // frame or zoom compare this position before and after.
    OrlVec3 CameraPosition() const { return m_pSystem->GetProjection(2)->GetCamera()->GetTranslation(); }
    bool OnLabel(float fX, float fY)
    {
        const OrlMouseState cMouse = Mouse(fX, fY);
        return System().ClickedOnViewportLabel(&cMouse);
    }

    CHandDrawOwner m_cHandDrawOwner;
};

// The limit of 300 is exclusive. A step of 301 is refused, sets bReset and leaves the stored
// pointer at x = 50; a step of 300 is taken and the pointer goes to 350.
TEST_F(DisplaySystemInput, AJumpOfMoreThan300PixelsAsksForAReBaseAndKeepsTheLastPointer)
{
    bool bReset = false;
    System().MouseMotion(Mouse(50.0f, 60.0f), OrlVec2(1.0f, 0.0f), bReset, 1.0f);
    EXPECT_FALSE(System().MouseMotion(Mouse(351.0f, 60.0f), OrlVec2(301.0f, 0.0f), bReset, 1.0f));
    EXPECT_TRUE(bReset);
    EXPECT_EQ(System().m_cMouse.GetX(), 50);

    // The flag is cleared by hand so that the check after the call shows that this motion did not
    // set it.
    bReset = false;
    System().MouseMotion(Mouse(350.0f, 60.0f), OrlVec2(300.0f, 0.0f), bReset, 1.0f);
    EXPECT_FALSE(bReset);
    EXPECT_EQ(System().m_cMouse.GetX(), 350);
    // Only x is looked at.
    System().MouseMotion(Mouse(350.0f, 900.0f), OrlVec2(0.0f, 840.0f), bReset, 1.0f);
    // A step of 840 in y is far beyond the limit that holds for x, and still the motion is
    // accepted, even to a y outside the 300 pixel high window.
    EXPECT_FALSE(bReset);
    EXPECT_EQ(System().m_cMouse.GetY(), 900);
}

// With the centre at 150 the horizontal bar answers for y from 149 to 152, and 148 and 153 miss
// it. The upright bar answers for x from 198 to 202, both ends included.
TEST_F(DisplaySystemInput, APressOnTheFourViewSplitterChoosesTheBarsByTheirBands)
{
    System().SetLayout(C3dDisplaySystem::LAYOUT_FOUR_VIEWS);
    // The centre is (200, 150); the bands reach 2 pixels either side, the horizontal one without its lower
    // edge.
    struct SCase
    {
        float m_fX;
        float m_fY;
        // What the press takes hold of: 0 is both bars, 1 the horizontal bar, 2 the upright bar
        // and 3 a press beside them. After a release the value is 4, which stands for no drag.
        int m_nDrag;
        // The cursor is named after the direction of the movement and not after the bar: the
        // horizontal bar, which moves up and down, shows CURSOR_SPLIT_VERTICAL.
        C3dDisplaySystem::ECursorShape m_eCursor;
    };
    const SCase asCases[] = {
        {200.0f, 150.0f, 0, C3dDisplaySystem::CURSOR_SIZE_ALL},
        {100.0f, 148.0f, 3, C3dDisplaySystem::CURSOR_ARROW},
        {100.0f, 149.0f, 1, C3dDisplaySystem::CURSOR_SPLIT_VERTICAL},
        {100.0f, 152.0f, 1, C3dDisplaySystem::CURSOR_SPLIT_VERTICAL},
        {100.0f, 153.0f, 3, C3dDisplaySystem::CURSOR_ARROW},
        {198.0f, 40.0f, 2, C3dDisplaySystem::CURSOR_SPLIT_HORIZONTAL},
        {202.0f, 260.0f, 2, C3dDisplaySystem::CURSOR_SPLIT_HORIZONTAL},
    };
    for (const SCase& sCase : asCases)
    {
        // Ends the drag of the previous case, so that the value checked next comes from this
        // case's press. In the first round there is nothing to end.
        System().MouseButtonRelease(LeftRelease(sCase.m_fX, sCase.m_fY));
        System().MouseButtonPress(LeftPress(sCase.m_fX, sCase.m_fY));
        EXPECT_EQ(System().m_nSplitterDrag, sCase.m_nDrag) << sCase.m_fX << ", " << sCase.m_fY;
        // For a press beside the bars the cursor is not compared, so the arrow in those rows of
        // the table is not a tested value.
        if (sCase.m_nDrag != 3)
        {
            EXPECT_EQ(System().GetCursorShape(), sCase.m_eCursor) << sCase.m_fX << ", " << sCase.m_fY;
        }
    }
    // A press on a bar leaves the active view as it was; a press beside the bars activates its view.
    System().MouseButtonPress(LeftPress(50.0f, 50.0f));
    // The point (50, 50) is left of the upright bar and below the horizontal one. The press on the
    // centre that follows must leave this view active.
    EXPECT_EQ(System().m_nActiveViewport, C3dDisplaySystem::PT_LOWER_LEFT);
    System().MouseButtonPress(LeftPress(200.0f, 150.0f));
    EXPECT_EQ(System().m_nActiveViewport, C3dDisplaySystem::PT_LOWER_LEFT);
}

TEST_F(DisplaySystemInput, InOneViewNoPressHitsASplitter)
{
    // The column x = 200 would hit the upright bar in the four-view layout; 0 and 399 are the
    // window's first and last columns.
    for (float fX : {200.0f, 0.0f, 399.0f})
    {
        System().MouseButtonPress(LeftPress(fX, 150.0f));
        // The value is 4 and not 3: 3 is a press beside the bars of a layout that has them, while
        // here there are no bars to miss.
        EXPECT_EQ(System().m_nSplitterDrag, 4);
        EXPECT_EQ(System().m_nActiveViewport, System().m_nSingleViewport);
    }
}

// The bars follow the motion's delta and not the pointer's position. The pointer stays at y = 150
// in these motions, yet the y fraction runs down to 0.1 and up to 0.9.
TEST_F(DisplaySystemInput, DraggingTheBarsStopsAtATenthFromEitherEdge)
{
    System().SetLayout(C3dDisplaySystem::LAYOUT_FOUR_VIEWS);
    // A press on the centre takes both bars, so that one drag tests the limits in x and y
    // together.
    System().MouseButtonPress(LeftPress(200.0f, 150.0f));
    bool bReset = false;
    // The steps add up to -1000 pixels in a window of 400 x 300. From x = 200 the first step gives
    // 100 / 400 = 0.25 and the second would give 0, which the limit holds at 0.1.
    for (int n = 0; n < 10; ++n)
        System().MouseMotion(Mouse(100.0f, 150.0f, true), OrlVec2(-100.0f, -100.0f), bReset, 1.0f);
    EXPECT_FLOAT_EQ(System().m_fSplitterX, 0.1f);
    EXPECT_FLOAT_EQ(System().m_fSplitterY, 0.1f);
    EXPECT_TRUE(System().m_bSplitterMoved);
    // Going back by the same amount reaches the other limit, 0.9, although the pointer itself
    // stands at 300 / 400 = 0.75.
    for (int n = 0; n < 10; ++n)
        System().MouseMotion(Mouse(300.0f, 150.0f, true), OrlVec2(100.0f, 100.0f), bReset, 1.0f);
    EXPECT_FLOAT_EQ(System().m_fSplitterX, 0.9f);
    EXPECT_FLOAT_EQ(System().m_fSplitterY, 0.9f);
    System().MouseButtonRelease(LeftRelease(300.0f, 150.0f));
    // The release ends the drag and clears the moved flag, but the fractions stay where the drag
    // left them, as the checks further down rely on.
    EXPECT_EQ(System().m_nSplitterDrag, 4);
    EXPECT_FALSE(System().m_bSplitterMoved);

    // A window of no size moves nothing and never gives a fraction that is not a number.
    System().m_nSplitterDrag = 0;
    // The drag is set to both bars again because the release ended it. With a width and height of
    // 0, turning 5 pixels into a fraction would divide by zero, so the fractions must stay at 0.9.
    System().m_uiWidth = 0;
    System().m_uiHeight = 0;
    System().AdjustSplitter(OrlVec2(5.0f, 5.0f));
    EXPECT_FLOAT_EQ(System().m_fSplitterX, 0.9f);
    EXPECT_FLOAT_EQ(System().m_fSplitterY, 0.9f);
}

// A press leaves request 2, and a release without motion in between turns it into 1, the request
// for a selection. A single pixel of motion is enough to prevent that.
TEST_F(DisplaySystemInput, AClickWithoutMotionAsksForASelectionAndAMotionTurnsItIntoADrag)
{
    System().MouseButtonPress(LeftPress(100.0f, 100.0f));
    EXPECT_EQ(System().m_nPickRequest, 2);
    System().MouseButtonRelease(LeftRelease(100.0f, 100.0f));
    EXPECT_EQ(System().m_nPickRequest, 1);

    // The request of the first click is cleared by hand, since no drawing pass runs here to
    // consume it. Otherwise the check after the second release could see the old 1.
    System().m_nPickRequest = 0;
    System().MouseButtonPress(LeftPress(100.0f, 100.0f));
    bool bReset = false;
    // The result is true because a drag with the button held changes the view, which then needs a
    // new frame.
    EXPECT_TRUE(System().MouseMotion(Mouse(101.0f, 100.0f, true), OrlVec2(1.0f, 0.0f), bReset, 1.0f));
    EXPECT_TRUE(System().m_bMouseMoving);
    System().MouseButtonRelease(LeftRelease(101.0f, 100.0f));
    // The test leaves open which value remains and excludes only the selection, because a drag
    // must not change what is selected.
    EXPECT_NE(System().m_nPickRequest, 1);
    EXPECT_FALSE(System().m_bMouseMoving);
}

TEST_F(DisplaySystemInput, ALeftPressWithTheMiddleButtonHeldArmsNothing)
{
    // The held middle button is read from the application services and not from the mouse record:
    // LeftPress says that the middle button is up, and the press still arms nothing.
    SysApp().SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_MIDDLE, true);
    System().MouseButtonPress(LeftPress(100.0f, 100.0f));
    EXPECT_EQ(System().m_nPickRequest, 0);
    EXPECT_FALSE(System().m_bPickOnRelease);
    // The release must look at the flag that the press left. With nothing armed it asks for no
    // pick, even though the pointer has not moved.
    System().MouseButtonRelease(LeftRelease(100.0f, 100.0f));
    EXPECT_EQ(System().m_nPickRequest, 0);

    // With Alt the click is still armed (Alt and the left button navigate as the middle one).
    SysApp().SetModifiers(false, false, true);
    // The middle button still counts as down in the services, so Alt alone makes the difference to
    // the press above.
    System().MouseButtonPress(LeftPress(100.0f, 100.0f));
    EXPECT_TRUE(System().m_bPickOnRelease);
}

TEST_F(DisplaySystemInput, AHandDrawPressAsksForAStrokeAndItsReleaseForNoSelection)
{
    // With the key held, the same press that would otherwise leave request 2 leaves 3, which asks
    // the next pick for the start of a stroke.
    m_cHandDrawOwner.m_bHandDrawKey = true;
    System().MouseButtonPress(LeftPress(100.0f, 100.0f));
    EXPECT_EQ(System().m_nPickRequest, 3);
    // The pick of the press recorded a start.
    System().m_bHandDrawStarted = true;
    // The started flag tells the release that the press was used for drawing. The release
    // therefore leaves request 0 in place of 1, and clears the flag so that the next click can
    // select again.
    System().MouseButtonRelease(LeftRelease(100.0f, 100.0f));
    EXPECT_EQ(System().m_nPickRequest, 0);
    EXPECT_FALSE(System().m_bHandDrawStarted);
}

// No button is held in these motions. A motion returns true when another view becomes active,
// because the frame must then be drawn again, and false when the pointer stays in the same view.
TEST_F(DisplaySystemInput, HoveringActivatesTheViewUnderThePointer)
{
    System().SetLayout(C3dDisplaySystem::LAYOUT_FOUR_VIEWS);
    bool bReset = false;
    // The point lies high in the window because y counts upwards, so the view hit is the upper
    // left one.
    System().MouseMotion(Mouse(50.0f, 250.0f), OrlVec2(1.0f, 0.0f), bReset, 1.0f);
    EXPECT_EQ(System().m_nActiveViewport, C3dDisplaySystem::PT_UPPER_LEFT);
    EXPECT_TRUE(System().MouseMotion(Mouse(350.0f, 50.0f), OrlVec2(1.0f, 0.0f), bReset, 1.0f));
    EXPECT_EQ(System().m_nActiveViewport, C3dDisplaySystem::PT_LOWER_RIGHT);
    EXPECT_EQ(System().m_nHoverViewport, C3dDisplaySystem::PT_LOWER_RIGHT);
    // Pointer inside the same view again: nothing to redraw.
    EXPECT_FALSE(System().MouseMotion(Mouse(351.0f, 50.0f), OrlVec2(1.0f, 0.0f), bReset, 1.0f));
    // Over a bar the pointer shows the split shape.
    System().MouseMotion(Mouse(100.0f, 151.0f), OrlVec2(1.0f, 0.0f), bReset, 1.0f);
    // At y = 151 the pointer is inside the band from 149 to 152 that a press uses too, so the
    // cursor shows beforehand what a press would take.
    EXPECT_EQ(System().GetCursorShape(), C3dDisplaySystem::CURSOR_SPLIT_VERTICAL);
}

TEST_F(DisplaySystemInput, ViewCoordinatesFollowTheActiveViewOfEachLayout)
{
    System().SetLayout(C3dDisplaySystem::LAYOUT_FOUR_VIEWS);
    // A = centre + half width + 1 = (203, 153).
    struct SCase
    {
        int m_nSlot;
        int m_nX;
        int m_nY;
    };
    // A view right of the upright bar subtracts 203 from x and a view above the horizontal bar
    // subtracts 153 from y. For slot 2, both apply: 250 - 203 = 47 and 300 - 153 = 147. Slot 1
    // starts at the window's origin and subtracts nothing.
    const SCase asCases[] = {{0, 250, 147}, {1, 250, 300}, {2, 47, 147}, {3, 47, 300}};
    for (const SCase& sCase : asCases)
    {
        // The active slot decides which offsets apply, not the place of the pointer, so one
        // position can be converted for the four slots in turn.
        System().m_nActiveViewport = sCase.m_nSlot;
        int nX = -1;
        int nY = -1;
        System().ConvertMouseToProjectionCoordinates(Mouse(250.0f, 300.0f), nX, nY);
        EXPECT_EQ(nX, sCase.m_nX) << sCase.m_nSlot;
        EXPECT_EQ(nY, sCase.m_nY) << sCase.m_nSlot;
    }
    // Slot 0 is not a view of the over-under layout: the outputs stay and the owner hears of it.
    System().SetLayout(C3dDisplaySystem::LAYOUT_OVER_UNDER);
    System().m_nActiveViewport = 0;
    // The value -1 is a marker: if it is still there after the call, the conversion has left its
    // outputs alone.
    int nX = -1;
    int nY = -1;
    System().ConvertMouseToProjectionCoordinates(Mouse(250.0f, 300.0f), nX, nY);
    EXPECT_EQ(nX, -1);
    EXPECT_EQ(m_cHandDrawOwner.Count("(LO_TWO_HORIZONTAL)"), 1);
}

TEST_F(DisplaySystemInput, AMiddleDoubleClickMaximisesTheViewUnderThePointerAndASecondGoesBack)
{
    System().SetLayout(C3dDisplaySystem::LAYOUT_FOUR_VIEWS);
    // The layout is changed for the view under the pointer, which need not be the active one
    // before. Here that is the lower left view, and the single view shows its slot.
    System().MouseButtonDoublePress(MiddleClick(50.0f, 50.0f));
    EXPECT_EQ(System().GetLayout(), C3dDisplaySystem::LAYOUT_ONE_VIEW);
    EXPECT_EQ(System().m_nSingleViewport, C3dDisplaySystem::PT_LOWER_LEFT);
    // The same position now lies in the single view. The second double click returns to the layout
    // that was in use before the first.
    System().MouseButtonDoublePress(MiddleClick(50.0f, 50.0f));
    EXPECT_EQ(System().GetLayout(), C3dDisplaySystem::LAYOUT_FOUR_VIEWS);

    // A locked view keeps its layout.
    System().m_nActiveViewport = C3dDisplaySystem::PT_UPPER_RIGHT;
    // The lock belongs to the projection and not to the layout. The double click that follows
    // points into this upper right view and must leave the four views as they are.
    System().GetProjection(C3dDisplaySystem::PT_UPPER_RIGHT)->SetLocked(true);
    System().MouseButtonDoublePress(MiddleClick(350.0f, 250.0f));
    EXPECT_EQ(System().GetLayout(), C3dDisplaySystem::LAYOUT_FOUR_VIEWS);
}

TEST_F(DisplaySystemInput, ALeftDoubleClickWithoutAPickPointFramesEverything)
{
    // The box lies more than 400 units from the origin, so framing everything has to move the
    // camera by much more than the 1 unit that the check asks for.
    dvtest::CBoxObject cFar(OrlBox3(OrlVec3(300.0f, 300.0f, 0.0f), OrlVec3(310.0f, 310.0f, 10.0f)));
    System().AddObject(&cFar);
    const OrlVec3 vecBefore = CameraPosition();
    // The flag decides what a left double click does: without a valid pick point it frames the
    // scene, with one it orbits about that point.
    System().m_bPickPointValid = false;
    System().MouseButtonDoublePress(
        Mouse(100.0f, 100.0f, true, false, false, OrlMouseState::MOUSE_BUTTON_LEFT));
    const OrlVec3 vecAfter = CameraPosition();
    EXPECT_GT((vecAfter - vecBefore).Length(), 1.0f);
    // The system's list holds the object's address, and the box is a local variable, so it is
    // taken out before the box goes out of scope. The other tests end in the same way.
    System().RemoveObject(&cFar);
}

TEST_F(DisplaySystemInput, ALeftDoubleClickOnAPickPointOrbitsTheClickedViewAboutItOnceItsClickIsPicked)
{
    System().SetLayout(C3dDisplaySystem::LAYOUT_FOUR_VIEWS);
    std::array<dvtest::CNavPointView*, 4> apViews{};
    for (int nSlot = 0; nSlot < 4; ++nSlot)
    {
        auto pView = std::make_unique<dvtest::CNavPointView>(System().GetViewGrid(nSlot),
                                                             System().GetCameraDescription(nSlot));
        // The address is noted before the move, since the system owns the view from
        // ReplaceProjection on and pView is empty afterwards.
        apViews[nSlot] = pView.get();
        System().ReplaceProjection(nSlot, std::move(pView));
    }
    const OrlMouseState cDouble = Mouse(350.0f, 250.0f, true, false, false, OrlMouseState::MOUSE_BUTTON_LEFT);
    // The upper right view was clicked; the lower right one was drawn last.
    System().m_nActiveViewport = C3dDisplaySystem::PT_UPPER_RIGHT;
    // The active view and the view drawn last are set to differ, which shows that the orbit goes
    // to the view that was clicked. Four views drawn in turn leave the last of them here, whatever
    // the user clicked.
    System().m_nDrawViewport = C3dDisplaySystem::PT_LOWER_RIGHT;
    System().m_bPickPointValid = true;
    System().m_vecPickPoint = OrlVec3(1.0f, 2.0f, 3.0f);
    System().MouseButtonDoublePress(cDouble);
    ASSERT_EQ(apViews[C3dDisplaySystem::PT_UPPER_RIGHT]->m_vPoints.size(), 1u);
    EXPECT_EQ(apViews[C3dDisplaySystem::PT_UPPER_RIGHT]->m_vPoints[0], OrlVec3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(apViews[C3dDisplaySystem::PT_LOWER_RIGHT]->m_vPoints.empty());

    // While the first click's pick is still to run, its point is not known yet: the double click waits
    // for that pass, and a new press drops it.
    System().m_nPickRequest = 1;
    // With request 1 outstanding the pick point still belongs to an earlier click. The view must
    // not get a second point now, so the count stays at 1 and the pending flag is set.
    System().MouseButtonDoublePress(cDouble);
    EXPECT_EQ(apViews[C3dDisplaySystem::PT_UPPER_RIGHT]->m_vPoints.size(), 1u);
    EXPECT_TRUE(System().m_bDoubleClickPending);
    // A press starts a new gesture. If the flag survived it, the next pick would orbit about a
    // point that was meant for something else.
    System().MouseButtonPress(Mouse(350.0f, 250.0f, false, true, false, OrlMouseState::MOUSE_BUTTON_MIDDLE));
    EXPECT_FALSE(System().m_bDoubleClickPending);

    // A locked view ignores the double click.
    System().m_nPickRequest = 0;
    // With the request back at 0 nothing delays the double click any more, so the lock is the one
    // reason why no second point arrives.
    System().GetProjection(C3dDisplaySystem::PT_UPPER_RIGHT)->SetLocked(true);
    System().MouseButtonDoublePress(cDouble);
    EXPECT_EQ(apViews[C3dDisplaySystem::PT_UPPER_RIGHT]->m_vPoints.size(), 1u);
}

// Three things have to come together for the wheel to size the brush: the freehand edit mode, its
// bend tool and Ctrl. The second half lets go of Ctrl alone, and the same notch zooms.
TEST_F(DisplaySystemInput, AWheelNotchWithCtrlInTheFreeHandBendToolSizesTheBrushInsteadOfZooming)
{
    System().m_cNodeManipulator.SetEditMode(CNodeManipulator::EDIT_FREEHAND);
    System().m_cNodeManipulator.SetFreeHandMode(CNodeManipulator::TOOL_BEND);
    SysApp().SetModifiers(false, true, false);
    const OrlVec3 vecBefore = CameraPosition();
    // One notch of 120 becomes a step of 2.4 and adds 0.024 to the starting size of 0.25, which
    // gives 0.274.
    System().MouseWheelMotion(Mouse(100.0f, 100.0f), 120);
    // A notch is a step of 2.4, a hundredth of which the brush grows by.
    EXPECT_NEAR(System().m_cNodeManipulator.GetBendBrushSize(), 0.25f + 0.024f, 1e-6f);
    // The notch must not act twice: while it sizes the brush the camera stays where it was.
    EXPECT_LT((CameraPosition() - vecBefore).Length(), 1e-6f);

    SysApp().SetModifiers(false, false, false);
    System().MouseWheelMotion(Mouse(100.0f, 100.0f), 120);
    // The brush keeps the 0.274 from the first notch, so a zoom leaves its size alone.
    EXPECT_NEAR(System().m_cNodeManipulator.GetBendBrushSize(), 0.274f, 1e-6f);
    EXPECT_GT((CameraPosition() - vecBefore).Length(), 1e-4f);
    EXPECT_TRUE(System().m_bViewChanged);
}

TEST_F(DisplaySystemInput, SingularMatricesGiveTheFallbackLineWithAWarning)
{
    // A reference is taken and not a copy, because the calls below read the system's own record.
    OrlCameraDescription& cRecord = *System().GetCurrentCameraDescription();
    std::fill(std::begin(cRecord.m_adModelView), std::end(cRecord.m_adModelView), 0.0);
    std::fill(std::begin(cRecord.m_adProjection), std::end(cRecord.m_adProjection), 0.0);
    // The viewport gets a real size, so that the zero matrices, which have no inverse, are the
    // reason why the pointer cannot be turned into a line.
    cRecord.m_aiViewport[2] = 100;
    cRecord.m_aiViewport[3] = 100;
    OrlLine cLine;
    // The outputs are still usable after the failure: a line of length 20 along y through the
    // origin, with a single warning to the application.
    System().ComputeLineThroughPointer(cLine);
    EXPECT_EQ(cLine.m_vecPoint1, OrlVec3(0.0f, -10.0f, 0.0f));
    EXPECT_EQ(cLine.m_vecPoint2, OrlVec3(0.0f, 10.0f, 0.0f));
    EXPECT_EQ(SysApp().Count("<warning> Failed to compute automatic force location"), 1);

    // The pick point stays as it was.
    System().m_bPickPointValid = false;
    System().ComputePickPoint();
    EXPECT_FALSE(System().m_bPickPointValid);
}

// A box in the scene graph; the box selections below use its extents.
class CSelectable : public dvtest::CBoxObject
{
public:
    explicit CSelectable(const OrlBox3& cBox) : dvtest::CBoxObject(cBox)
    {
        // The objects need a translation for the test that moves one out of the box. The test with
        // turned and scaled objects adds the three kinds of transform itself.
        AddTransformProperties(true, false, false);
    }
    // Without this override an object that is added to the system causes the warning which the
    // test of the object list counts.
    bool CanDraw3D() const override { return true; }
};

TEST_F(DisplaySystemInput, ABoxSelectsWhatLiesStrictlyInsideIt)
{
    CSelectable cInside(OrlBox3(OrlVec3(1.0f, 1.0f, 1.0f), OrlVec3(2.0f, 2.0f, 2.0f)));
    // The box runs in x from 4 to 6 and so crosses the selection's edge at 5. Overlapping is not
    // enough to be selected.
    CSelectable cCut(OrlBox3(OrlVec3(4.0f, 1.0f, 1.0f), OrlVec3(6.0f, 2.0f, 2.0f)));
    CSelectable cHidden(OrlBox3(OrlVec3(1.0f, 1.0f, 1.0f), OrlVec3(2.0f, 2.0f, 2.0f)));
    CSelectable cChildOfHidden(OrlBox3(OrlVec3(1.0f, 1.0f, 1.0f), OrlVec3(2.0f, 2.0f, 2.0f)));
    cHidden.ToggleHidden();
    // The child is not put into the system's list itself; the selection reaches it through its
    // parent. Hiding the parent excludes the parent alone, so the walk must go on below it.
    cHidden.AddChild(&cChildOfHidden, true);
    // A box that touches the edge is not strictly inside either.
    CSelectable cTouching(OrlBox3(OrlVec3(0.0f, 1.0f, 1.0f), OrlVec3(1.0f, 2.0f, 2.0f)));
    for (OrlDisplayObject* pObject :
         std::initializer_list<OrlDisplayObject*>{&cInside, &cCut, &cHidden, &cTouching})
        System().AddObject(pObject);
    OrlBox3 cBox(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(5.0f, 5.0f, 5.0f));
    System().RectangularSelection(cBox, false);
    EXPECT_TRUE(cInside.IsSelected());
    EXPECT_FALSE(cCut.IsSelected());
    EXPECT_FALSE(cHidden.IsSelected());
    EXPECT_TRUE(cChildOfHidden.IsSelected());
    // Its smallest x is 0, the same as the edge of the selection box, and equality does not count
    // as inside.
    EXPECT_FALSE(cTouching.IsSelected());
    EXPECT_EQ(SysApp().SelectAllCalls(), 1);

    // Moved away by its transform, the object falls outside.
    cInside.Select(false);
    // Its own extents still run from 1 to 2, but the translation places them at 11 to 12 in x,
    // outside the box that ends at 5. A test on the untransformed extents would still select it.
    cInside.SetTranslation(OrlVec3(10.0f, 0.0f, 0.0f));
    System().RectangularSelection(cBox, false);
    EXPECT_FALSE(cInside.IsSelected());
    // The link to the child is undone before either object goes out of scope, as both are local
    // variables.
    cHidden.RemoveChild(&cChildOfHidden, true);
    for (OrlDisplayObject* pObject :
         std::initializer_list<OrlDisplayObject*>{&cInside, &cCut, &cHidden, &cTouching})
        System().RemoveObject(pObject);
}

// The selection's bounds are those of the eight corners transformed by the full world matrices, to the
// bit: a box one step of a float wider than an object's transformed extents selects it, the extents
// themselves do not, for turned, scaled and nested objects.
TEST_F(DisplaySystemInput, ABoxSelectionBoundsEachObjectAsItsEightTransformedCornersToTheBit)
{
    CSelectable cParent(OrlBox3(OrlVec3(-1.0f, -2.0f, -0.5f), OrlVec3(1.5f, 0.5f, 2.0f)));
    cParent.AddTransformProperties(true, true, true);
    cParent.SetTransform(OrlVec3(3.1f, -7.3f, 0.7f), OrlVec4(0.3f, -0.8f, 0.5f, 37.0f),
                         OrlVec3(1.3f, 0.7f, 2.1f));
    std::vector<std::unique_ptr<CSelectable>> vChildren;
    for (int n = 0; n < 24; ++n)
    {
        // The number of the child varies its box, place, axis, angle and scale. The angle runs
        // from 0 to 13 * 23 = 299 degrees, the x scale from 0.5 to 2.8 and the z scale from 1.9
        // down to 0.75, so many different roundings are tried.
        const float f = static_cast<float>(n);
        vChildren.push_back(std::make_unique<CSelectable>(
            OrlBox3(OrlVec3(-0.3f - 0.01f * f, -0.2f, -0.1f * f), OrlVec3(0.4f, 0.25f + 0.03f * f, 0.7f))));
        CSelectable& cChild = *vChildren.back();
        cChild.AddTransformProperties(true, true, true);
        cChild.SetTransform(OrlVec3(0.37f * f, -1.1f + 0.2f * f, 0.05f * f * f),
                            OrlVec4(std::sin(f), std::cos(1.7f * f), 0.4f, 13.0f * f),
                            OrlVec3(0.5f + 0.1f * f, 1.0f, 1.9f - 0.05f * f));
        cParent.AddChild(&cChild, true);
    }
    System().AddObject(&cParent);
    OrlMatrix4 matParent;
    cParent.GetTransform(matParent);
    auto world = [&matParent](CSelectable& cObject, bool bChild)
    {
        OrlMatrix4 matLocal;
        cObject.GetTransform(matLocal);
        OrlBox3 cExtents = cObject.GetExtents();
        // The product starts from a default matrix and takes the parent before the local one.
        // Float products round differently in another order, and the comparison below allows no
        // difference in the last bit.
        cExtents.TransformMaintainingExtents(bChild ? OrlMatrix4() * matParent * matLocal
                                                    : OrlMatrix4() * matParent);
        return cExtents;
    };
    auto selects = [this, &cParent, &vChildren](const OrlBox3& cBox, CSelectable& cObject)
    {
        // The parent and its children are deselected first, so that the answer comes from this
        // selection and not from one before it.
        cParent.Select(false);
        for (auto& pChild : vChildren)
            pChild->Select(false);
        // The selection gets its own copy, which leaves the caller's box unchanged for the next
        // comparison.
        OrlBox3 cSelection = cBox;
        System().RectangularSelection(cSelection, false);
        return cObject.IsSelected();
    };
    std::vector<CSelectable*> vObjects{&cParent};
    for (auto& pChild : vChildren)
        vObjects.push_back(pChild.get());
    for (CSelectable* pObject : vObjects)
    {
        const OrlBox3 cExact = world(*pObject, pObject != &cParent);
        OrlBox3 cWider = cExact;
        for (int i = 0; i < 3; ++i)
        {
            // Moving each side outwards by the smallest step a float can take makes the tightest
            // box that still holds the object strictly inside.
            cWider.m_vecMin[i] = std::nextafter(cExact.m_vecMin[i], -FLT_MAX);
            cWider.m_vecMax[i] = std::nextafter(cExact.m_vecMax[i], FLT_MAX);
        }
        EXPECT_TRUE(selects(cWider, *pObject));
        EXPECT_FALSE(selects(cExact, *pObject));
        for (int i = 0; i < 3; ++i)
        {
            // One side at a time goes back to the object's exact bound while the other five stay
            // wider. This shows that each of the six comparisons is strict by itself; the exact
            // box alone could fail because of a single side.
            OrlBox3 cShortMin = cWider;
            cShortMin.m_vecMin[i] = cExact.m_vecMin[i];
            EXPECT_FALSE(selects(cShortMin, *pObject)) << "axis " << i;
            OrlBox3 cShortMax = cWider;
            cShortMax.m_vecMax[i] = cExact.m_vecMax[i];
            EXPECT_FALSE(selects(cShortMax, *pObject)) << "axis " << i;
        }
    }
    for (auto& pChild : vChildren)
        cParent.RemoveChild(pChild.get(), true);
    System().RemoveObject(&cParent);
}

// An object that acts on the views when its selection changes, as a node makes or deletes its anchor.
class CReacting : public CSelectable
{
public:
    using CSelectable::CSelectable;
    // The base class changes the state first, so the reaction already finds the object selected or
    // deselected. The check for an empty function is needed because calling one throws an
    // exception.
    void Select(bool bSelect) override
    {
        CSelectable::Select(bSelect);
        if (m_fnReact)
            m_fnReact(bSelect);
    }
    std::function<void(bool)> m_fnReact;
};

class CFrontObject : public CSelectable
{
public:
    using CSelectable::CSelectable;
    // Makes AddObject put the object at the head of the list and not at its end, which moves the
    // entries already there by one place.
    bool AddToFront() override { return true; }
};

TEST_F(DisplaySystemInput, ObjectsThatASelectionAddsToTheListLeaveTheBoxsWalkOverTheOthersWhole)
{
    const OrlBox3 cInside(OrlVec3(1.0f, 1.0f, 1.0f), OrlVec3(2.0f, 2.0f, 2.0f));
    CFrontObject cAnchor(cInside);
    CReacting cNode(cInside);
    // The reaction runs in the middle of the box's walk over the objects. A walk by position over
    // the list itself would meet an entry twice or read through an iterator that is no longer
    // valid.
    cNode.m_fnReact = [this, &cAnchor](bool bSelect)
    {
        if (bSelect)
            System().AddObject(&cAnchor);
    };
    std::vector<std::unique_ptr<CSelectable>> vOthers;
    System().AddObject(&cNode);
    for (int n = 0; n < 40; ++n)
    {
        vOthers.push_back(std::make_unique<CSelectable>(cInside));
        System().AddObject(vOthers.back().get());
    }
    OrlBox3 cBox(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(5.0f, 5.0f, 5.0f));
    System().RectangularSelection(cBox, false);
    // Shows that the insertion really happened during the selection; without it the checks on the
    // other objects would prove nothing.
    EXPECT_EQ(System().Objects().front(), &cAnchor);
    EXPECT_TRUE(cNode.IsSelected());
    for (const auto& pOther : vOthers)
        EXPECT_TRUE(pOther->IsSelected());
    // The anchor came after the box was drawn.
    EXPECT_FALSE(cAnchor.IsSelected());
    for (const auto& pOther : vOthers)
        System().RemoveObject(pOther.get());
    System().RemoveObject(&cNode);
    System().RemoveObject(&cAnchor);
}

// An object that notes whether it was touched after the views were told it goes.
class CGoing : public CSelectable
{
public:
    using CSelectable::CSelectable;
    // The note is kept once it is set, so a later call cannot hide an earlier touch. The object is
    // a living local variable throughout, which turns a call on a deleted object into something
    // that can be checked.
    void Select(bool bSelect) override
    {
        m_bTouchedWhenGone = m_bTouchedWhenGone || m_bGone;
        CSelectable::Select(bSelect);
    }
    bool m_bGone = false;
    bool m_bTouchedWhenGone = false;
};

TEST_F(DisplaySystemInput, DeselectingEverythingTouchesNoObjectThatADeselectionDeleted)
{
    const OrlBox3 cBox(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(1.0f, 1.0f, 1.0f));
    CGoing cAnchor(cBox);
    CReacting cNode(cBox);
    cNode.m_fnReact = [this, &cAnchor](bool bSelect)
    {
        // The reaction must run for a deselection and just once. Without the second condition
        // another deselection of the node would report the same object as deleted again.
        if (!bSelect && !cAnchor.m_bGone)
        {
            System().HandleDisplayObjectDeletion(&cAnchor);
            // The mark is set after the notice has returned, so whatever the notice itself does
            // with the object does not count as touching it.
            cAnchor.m_bGone = true;
        }
    };
    CSelectable cLast(cBox);
    System().AddObject(&cNode);
    System().AddObject(&cAnchor);
    System().AddObject(&cLast);
    for (CSelectable* pObject : std::initializer_list<CSelectable*>{&cNode, &cAnchor, &cLast})
        pObject->Select(true);
    System().DeselectAllObjects();
    EXPECT_FALSE(cAnchor.m_bTouchedWhenGone);
    EXPECT_FALSE(cNode.IsSelected());
    EXPECT_FALSE(cLast.IsSelected());
    // The notice took the anchor off the list, which leaves the node and the last object. That is
    // why only these two are removed at the end.
    EXPECT_EQ(System().Objects().size(), 2u);
    System().RemoveObject(&cNode);
    System().RemoveObject(&cLast);
}

// Adding the same object twice leaves one entry. The flat object is listed although it cannot draw
// in 3D, so the result is two entries and one warning.
TEST_F(DisplaySystemInput, AnObjectIsListedOnceAndOneThatCannotDrawIn3dIsAcceptedWithAWarning)
{
    CSelectable cBox(OrlBox3(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(1.0f, 1.0f, 1.0f)));
    dvtest::CBoxObject cFlat(OrlBox3(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(1.0f, 1.0f, 1.0f)));
    System().AddObject(&cBox);
    System().AddObject(&cBox);
    System().AddObject(&cFlat);
    std::vector<OrlDisplayObject*> vObjects;
    System().GetDisplayObjects(vObjects);
    ASSERT_EQ(vObjects.size(), 2u);
    EXPECT_EQ(vObjects[0], &cBox);
    EXPECT_EQ(SysApp().Count("does not support 3D rendering but has been added to a scene graph renderer"),
              1);
    System().RemoveObject(&cBox);
    System().RemoveObject(&cFlat);
    vObjects.clear();
    System().GetDisplayObjects(vObjects);
    EXPECT_TRUE(vObjects.empty());
}

TEST_F(DisplaySystemInput, EveryHeldPointerGoesWithItsObject)
{
    CSelectable cObject(OrlBox3(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(1.0f, 1.0f, 1.0f)));
    System().AddObject(&cObject);
    // The two pointers are set anew before each of the three ways in which an object can go:
    // removal, the notice of its deletion and the late notice.
    auto hold = [&]
    {
        System().m_pPickedObject = &cObject;
        System().m_pLastClickedObject = &cObject;
    };
    hold();
    System().RemoveObject(&cObject);
    EXPECT_EQ(System().m_pPickedObject, nullptr);
    EXPECT_EQ(System().m_pLastClickedObject, nullptr);

    // The removal above took the object off the list, so it is added again before the deletion
    // notice is tried.
    System().AddObject(&cObject);
    hold();
    System().HandleDisplayObjectDeletion(&cObject);
    EXPECT_EQ(System().m_pPickedObject, nullptr);
    EXPECT_EQ(System().m_pLastClickedObject, nullptr);

    // A late notice (a deletion inside a compute) only compares the address.
    hold();
    // The object is no longer listed at this point, as the notice before took it off. The pointers
    // must still be cleared, which rules out doing so only for listed objects.
    System().OnObjectDeletion(&cObject);
    EXPECT_EQ(System().m_pPickedObject, nullptr);
    EXPECT_EQ(System().m_pLastClickedObject, nullptr);
}
// A node that records when its control points are rebuilt.
class CStrokeNode : public dvtest::CTestNode
{
public:
    // The counter lives outside the node, so the test can still read it after the node has been
    // deleted.
    explicit CStrokeNode(int* pUpdates) : m_pUpdates(pUpdates) {}
    void UpdateControlPoints() override { ++*m_pUpdates; }
    float GetSizeHint() override { return 2.0f; }

private:
    int* m_pUpdates;
};

TEST_F(DisplaySystemInput, TheReleaseUpdatesTheStrokesNodeOnlyWhileItLives)
{
    int nUpdates = 0;
    auto pNode = std::make_unique<CStrokeNode>(&nUpdates);
    System().m_pHandDrawnNode = pNode.get();
    // The release rebuilds the control points of the stroke's node once and then drops the
    // pointer, so a second release would not rebuild them again.
    System().MouseButtonRelease(LeftRelease(10.0f, 10.0f));
    EXPECT_EQ(nUpdates, 1);
    EXPECT_EQ(System().m_pHandDrawnNode, nullptr);

    // An undo during the stroke deletes the node: the views hear of it and the release touches nothing.
    System().m_pHandDrawnNode = pNode.get();
    System().m_pHandDrawOrigin = pNode.get();
    System().m_pPickedNode = pNode.get();
    System().m_bHandDrawing = true;
    // The notice has to come before the node is destroyed. It clears the three pointers to the
    // node and ends the stroke, since there is nothing left to draw on.
    System().OnObjectDeletion(pNode.get());
    pNode.reset();
    EXPECT_EQ(System().m_pHandDrawnNode, nullptr);
    EXPECT_EQ(System().m_pHandDrawOrigin, nullptr);
    EXPECT_EQ(System().m_pPickedNode, nullptr);
    EXPECT_FALSE(System().m_bHandDrawing);
    System().MouseButtonRelease(LeftRelease(10.0f, 10.0f));
    EXPECT_EQ(nUpdates, 1);
}

// A view record of a camera at (0, -10, 1) looking along +y with z up, 45 degrees, in a 100 x 100 view.
void FillRecord(OrlCameraDescription& cRecord)
{
    // The matrix is stored column by column, as OpenGL reads it. It gives x = x, y = z - 1 and z =
    // -y - 10 in the camera's frame, so the world point (0, 0, 1) becomes (0, 0, -10): in the
    // middle of the view, 10 units ahead.
    const double adModelView[16] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, -1, -10, 1};
    const double dF = 1.0 / std::tan(22.5 * 3.14159265358979 / 180.0);
    const double dNear = 0.1;
    const double dFar = 100.0;
    // A perspective projection for a square view, with dF = 1 / tan(22.5 degrees), about 2.414, as
    // the scale in both x and y. A viewport that is not square would need a different x scale.
    const double adProjection[16] = {dF,
                                     0,
                                     0,
                                     0,
                                     0,
                                     dF,
                                     0,
                                     0,
                                     0,
                                     0,
                                     (dFar + dNear) / (dNear - dFar),
                                     -1,
                                     0,
                                     0,
                                     2 * dFar * dNear / (dNear - dFar),
                                     0};
    std::copy(std::begin(adModelView), std::end(adModelView), cRecord.m_adModelView);
    std::copy(std::begin(adProjection), std::end(adProjection), cRecord.m_adProjection);
    const int aiViewport[4] = {0, 0, 100, 100};
    std::copy(std::begin(aiViewport), std::end(aiViewport), cRecord.m_aiViewport);
    // The directions are stored beside the matrices and are not derived from them here. They must
    // describe the same camera, so a change of the matrix above has to be repeated in these three
    // lines.
    cRecord.m_vecLook = OrlVec3(0.0f, 1.0f, 0.0f);
    cRecord.m_vecRight = OrlVec3(1.0f, 0.0f, 0.0f);
    cRecord.m_vecUp = OrlVec3(0.0f, 0.0f, 1.0f);
}

TEST_F(DisplaySystemInput, AStrokePointIsAddedOnlyFartherThanTheSpacingAndOnlyWhereTheRayMeetsThePlane)
{
    FillRecord(*System().GetCurrentCameraDescription());
    // The window gets the size of the record's viewport, so that a window position and a pixel of
    // the view are the same.
    System().m_uiWidth = 100;
    System().m_uiHeight = 100;
    // The plane y = 0 facing the camera.
    System().m_cHandDrawPlane.Set(OrlVec3(0.0f, -1.0f, 0.0f), OrlVec3(0.0f, 0.0f, 0.0f));
    System().m_fHandDrawSpacing = 0.1f;
    // The centre pixel's ray meets the plane at (0, 0, 1) (up to the pixel's half step).
    System().m_vHandDrawnPoints.assign(1, OrlVec3(0.0f, 0.0f, 1.0f));
    // At 10 units distance the view is about 8.3 units high, so a pixel covers 0.083. Half a pixel
    // in both directions is about 0.06 off the exact point, less than the spacing of 0.1, and no
    // point is added.
    System().AddHandDrawnPoint(50, 50);
    ASSERT_EQ(System().m_vHandDrawnPoints.size(), 1u);
    const OrlVec3 vecHit = [&]
    {
        // With an empty list there is no last point to keep a distance from, so the hit is stored
        // as it is. It serves as the exact reference for the offsets below.
        System().m_vHandDrawnPoints.clear();
        System().AddHandDrawnPoint(50, 50);
        return System().m_vHandDrawnPoints.back();
    }();
    // Exactly the spacing away is not enough; a little more is.
    struct SCase
    {
        float m_fOffset;
        bool m_bAdded;
    };
    for (const SCase& sCase : {SCase{0.1f, false}, SCase{0.1001f, true}})
    {
        System().m_vHandDrawnPoints.assign(1, vecHit + OrlVec3(sCase.m_fOffset, 0.0f, 0.0f));
        System().AddHandDrawnPoint(50, 50);
        EXPECT_EQ(System().m_vHandDrawnPoints.size(), sCase.m_bAdded ? 2u : 1u) << sCase.m_fOffset;
    }
    // A plane behind the camera is never met.
    System().m_cHandDrawPlane.Set(OrlVec3(0.0f, 1.0f, 0.0f), OrlVec3(0.0f, -20.0f, 0.0f));
    // The last point is placed 100 units away, so the spacing cannot be the reason for the
    // refusal. What refuses it is the plane y = -20, which lies behind a camera at y = -10 that
    // looks along +y.
    System().m_vHandDrawnPoints.assign(1, OrlVec3(100.0f, 0.0f, 0.0f));
    System().AddHandDrawnPoint(50, 50);
    EXPECT_EQ(System().m_vHandDrawnPoints.size(), 1u);
}

// A node that may originate strokes and tells whether it takes click places.
class CClickNode : public dvtest::CTestNode
{
public:
    bool CanOriginateHandDrawnObjects() const override { return true; }
    bool CanHandleClickPlace() const override { return m_bClickPlaces; }
    bool GetNearestHandDrawnOriginationPercents(const OrlVec3& /*vecPoint*/, float& fPercent,
                                                float& fAnglePercent, ESeedRequirements& eRequirements,
                                                const OrlVec3& /*vecFirstAxis*/,
                                                const OrlVec3& /*vecSecondAxis*/,
                                                const OrlVec3& /*vecThirdAxis*/) override
    {
        // Fixed answers wherever the click falls, and the search succeeds, so that the outcome of
        // the test depends on m_bClickPlaces and the state of the button.
        fPercent = 0.5f;
        fAnglePercent = 0.25f;
        eRequirements = SEED_REQUIREMENT_NONE;
        return true;
    }
    bool m_bClickPlaces = false;
};

TEST_F(DisplaySystemInput, ClickPlacingOnANodeThatCannotPrintsTheWarningAndRecordsNothing)
{
    FillRecord(*System().GetCurrentCameraDescription());
    CClickNode cNode;
    OrlMouseState cPress = LeftPress(50.0f, 50.0f);
    // The projection has to know of the held button: a click place is handled only while the
    // button is down in the view, as the last part of the test shows.
    System().GetProjection(C3dDisplaySystem::PT_UPPER_RIGHT)->LeftMouseDown(50, 50, cPress, true, true);
    System().m_fPickedDepth = 0.5f;
    System().HandleClickPlace(&cNode);
    EXPECT_EQ(SysApp().Count("<warning>Click-placing not valid for this type of object."), 1);
    EXPECT_TRUE(SysApp().UndoCalls().empty());
    EXPECT_EQ(System().m_pHandDrawOrigin, nullptr);

    // A node that takes them records the step and keeps the click's place.
    cNode.m_bClickPlaces = true;
    // The refused attempt left no undo step, so the one recorded now is the first.
    System().HandleClickPlace(&cNode);
    ASSERT_EQ(SysApp().UndoCalls().size(), 1u);
    EXPECT_EQ(SysApp().UndoCalls()[0].m_strLabel, "Click place");
    EXPECT_EQ(System().m_pHandDrawOrigin, &cNode);

    // Once the button is up in the view, nothing happens.
    System().GetProjection(C3dDisplaySystem::PT_UPPER_RIGHT)->LeftMouseUp(50, 50, cPress, true);
    System().HandleClickPlace(&cNode);
    // The count stays at 1 from the successful click. The origin that this click had set is
    // cleared as well, so a late call leaves no old node behind.
    EXPECT_EQ(SysApp().UndoCalls().size(), 1u);
    EXPECT_EQ(System().m_pHandDrawOrigin, nullptr);
}

TEST_F(DisplaySystemInput, AStartAfterTheButtonWentUpEndsTheStrokeAndStartsNothing)
{
    CClickNode cNode;
    System().m_bHandDrawing = true;
    // The projection has received no press, so for it the button is up. This is the case of a
    // quick click whose release arrives before the pick that should start the stroke.
    System().HandleHandDrawProjectionStart(&cNode);
    EXPECT_FALSE(System().m_bHandDrawing);
    // The started flag is set although no stroke begins: the press was meant for drawing, and its
    // release must not turn into a selection.
    EXPECT_TRUE(System().m_bHandDrawStarted);
    EXPECT_EQ(System().m_pHandDrawOrigin, nullptr);
}
TEST_F(DisplaySystemInput, TheLabelBandIsTheTopFourteenPixelsOfTheActiveViewFromItsLeftEdge)
{
    OrlCameraDescription& cRecord = *System().GetCurrentCameraDescription();
    // The rectangle starts at (10, 20) and is 200 wide and 100 high, so its top is at 20 + 100 =
    // 120. The band of 14 pixels reaches down to 106, both ends included; 105 and 121 miss it.
    const int aiRect[4] = {10, 20, 200, 100};
    std::copy(std::begin(aiRect), std::end(aiRect), cRecord.m_aiViewRect);
    // No label was drawn yet: the band is the left edge's column.
    EXPECT_TRUE(OnLabel(10.0f, 120.0f));
    EXPECT_TRUE(OnLabel(10.0f, 106.0f));
    EXPECT_FALSE(OnLabel(10.0f, 105.0f));
    EXPECT_FALSE(OnLabel(10.0f, 121.0f));
    EXPECT_FALSE(OnLabel(9.0f, 110.0f));
    // Without a pointer the last one counts.
    System().m_cMouse = Mouse(10.0f, 110.0f);
    EXPECT_TRUE(System().ClickedOnViewportLabel());
}

TEST_F(DisplaySystemInput, AScreenSpaceMoveRunsFromThePickOfThePressToTheRelease)
{
    // The move starts from the point under the pointer, which needs a view to unproject through.
    FillRecord(*System().GetCurrentCameraDescription());
    CSelectable cObject(OrlBox3(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(1.0f, 1.0f, 1.0f)));
    System().AddObject(&cObject);
    // A pick that hit nothing passes a null object, and no move may begin from it.
    System().InitScreenSpaceManipulation(nullptr);
    EXPECT_FALSE(System().IsNodeManipulating());
    System().InitScreenSpaceManipulation(&cObject);
    EXPECT_TRUE(System().IsNodeManipulating());
    ASSERT_EQ(System().m_cScreenSpaceManipulator.GetTargets().size(), 1u);
    // A left drag moves it and turns the press into no click.
    System().m_bPickOnRelease = true;
    bool bReset = false;
    EXPECT_TRUE(System().MouseMotion(Mouse(20.0f, 20.0f, true), OrlVec2(2.0f, 0.0f), bReset, 1.0f));
    EXPECT_FALSE(System().m_bPickOnRelease);
    // Its object's deletion ends it; so does the release.
    System().OnObjectDeletion(&cObject);
    EXPECT_FALSE(System().IsNodeManipulating());
    // The move is started a second time because the deletion notice ended the first, and the
    // release needs a running move to end.
    System().InitScreenSpaceManipulation(&cObject);
    System().MouseButtonRelease(LeftRelease(20.0f, 20.0f));
    EXPECT_FALSE(System().IsNodeManipulating());
    EXPECT_FALSE(System().InterceptDelete());
    System().RemoveObject(&cObject);
}

TEST_F(DisplaySystemInput, AScreenSpaceMoveInAViewAwayFromTheWindowsOriginStartsUnderThePointer)
{
    // Four views, the upper right one active: its view starts away from the window's origin.
    System().SetLayout(C3dDisplaySystem::LAYOUT_FOUR_VIEWS);
    System().m_nActiveViewport = C3dDisplaySystem::PT_UPPER_RIGHT;
    int nOriginX = 0;
    int nOriginY = 0;
    // The view's origin is looked up in the layout and not written as a number, so the test still
    // holds if the bars get another width.
    for (const C3dDisplaySystem::SViewRect& sView : System().GetLayoutViews())
    {
        if (sView.m_nSlot == C3dDisplaySystem::PT_UPPER_RIGHT)
        {
            nOriginX = sView.m_nX;
            nOriginY = sView.m_nY;
        }
    }
    // With an origin of 0 the test would pass even if the view's offset were ignored.
    ASSERT_GT(nOriginX, 0);
    ASSERT_GT(nOriginY, 0);
    OrlCameraDescription& cRecord = *System().GetCurrentCameraDescription();
    FillRecord(cRecord);
    // The origin alone changes; the size stays 100 x 100, so the centre of the view is 50 pixels
    // from its own corner on both axes.
    cRecord.m_aiViewport[0] = nOriginX;
    cRecord.m_aiViewport[1] = nOriginY;
    // The pointer at the view's centre (the projection keeps it relative to its view) sees the point
    // (0, y, 1) whatever the depth.
    System().GetProjection(C3dDisplaySystem::PT_UPPER_RIGHT)->UpdateMousePosition(50, 50);
    // With the near plane at 0.1 and the far plane at 100 this depth lies about 0.2 in front of
    // the camera. A pixel covers about 0.0017 there, so the tolerance of 0.001 below is less than
    // one pixel.
    System().m_fPickedDepth = 0.5f;
    CSelectable cObject(OrlBox3(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(1.0f, 1.0f, 1.0f)));
    System().AddObject(&cObject);
    System().InitScreenSpaceManipulation(&cObject);
    ASSERT_TRUE(System().m_cScreenSpaceManipulator.IsActive());
    const OrlVec3 vecStart = System().m_cScreenSpaceManipulator.GetStartPoint();
    // The ray through the centre runs along y, so x and z do not depend on the depth. The y
    // coordinate does, and is not checked.
    EXPECT_NEAR(vecStart.x, 0.0f, 1e-3f);
    EXPECT_NEAR(vecStart.z, 1.0f, 1e-3f);
    System().m_cScreenSpaceManipulator.Clear();
    System().RemoveObject(&cObject);
}

TEST_F(DisplaySystemInput, TheTransformManipulatorsModesShowTheirCursors)
{
    struct SCase
    {
        int m_nMode;
        C3dDisplaySystem::ECursorShape m_eCursor;
    };
    // The rows stand on both sides of each change of the cursor: between 0 and 1, 6 and 7, 10 and
    // 11, and 17 and 18. A limit shifted by one mode would fail a row.
    const SCase asCases[] = {{0, C3dDisplaySystem::CURSOR_ARROW},     {1, C3dDisplaySystem::CURSOR_SIZE_ALL},
                             {6, C3dDisplaySystem::CURSOR_SIZE_ALL},  {7, C3dDisplaySystem::CURSOR_ROTATE},
                             {10, C3dDisplaySystem::CURSOR_ROTATE},   {11, C3dDisplaySystem::CURSOR_SIZE_ALL},
                             {17, C3dDisplaySystem::CURSOR_SIZE_ALL}, {18, C3dDisplaySystem::CURSOR_ARROW}};
    for (const SCase& sCase : asCases)
    {
        System().SetManipulatorCursor(static_cast<CManipulator::EModes>(sCase.m_nMode));
        EXPECT_EQ(System().GetCursorShape(), sCase.m_eCursor) << sCase.m_nMode;
    }
}
TEST_F(DisplaySystemInput, AGroundStartWhoseRayNeverMeetsTheGroundStartsNothing)
{
    CTreeModel cModel;
    ASSERT_NE(cModel.GetStartNode(), nullptr);
    System().SetModel(&cModel);
    FillRecord(*System().GetCurrentCameraDescription());
    CProjection& cProjection = *System().GetProjection(C3dDisplaySystem::PT_UPPER_RIGHT);
    // From a camera 1 above the ground, the pointer at the view's middle row and above looks level or up.
    for (int nY : {50, 80})
    {
        const OrlMouseState cPress = LeftPress(50.0f, static_cast<float>(nY));
        // The press is passed to the projection so that the button counts as down. Otherwise the
        // start would be refused for that reason and the ray would not be tested.
        cProjection.LeftMouseDown(50, nY, cPress, true, true);
        System().HandleHandDrawProjectionStart(cModel.GetStartNode());
        EXPECT_FALSE(System().m_bHandDrawing) << nY;
        EXPECT_EQ(System().m_pHandDrawOrigin, nullptr) << nY;
        // The flag is set even though the stroke was refused, as it is when the button went up too
        // early, and no undo step is recorded for either pointer position.
        EXPECT_TRUE(System().m_bHandDrawStarted);
    }
    EXPECT_TRUE(SysApp().UndoCalls().empty());
    // The model is a local variable, so the system lets go of it before it is destroyed.
    System().SetModel(nullptr);
}
} // namespace
