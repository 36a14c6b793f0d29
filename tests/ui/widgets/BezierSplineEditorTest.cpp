// The curve editor's view arithmetic, input and curve operations, on a curve property of a test
// container, with the events Qt delivers to the widget.
#include "tests/ui/widgets/BezierSplineEditorFixture.h"

#include "framework/Orl3dCamera.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

#include <cmath>
#include <map>

using dvtest::BezierSplineEditorTest;
using dvtest::SysApp;

namespace
{
// The menu's entries by action, with their texts and states (submenus included).
std::map<int, QAction*> Entries(QMenu& cMenu)
{
    // The data number of an action is the key, so tests look entries up by their MENU_ value. An
    // action without data yields 0 from toInt(), so such actions share key 0 and the last one
    // stays. The pointers belong to the menu: they stay usable after a temporary map is gone, but
    // not after the QMenu is.
    std::map<int, QAction*> mapEntries;
    for (QAction* pAction : cMenu.actions())
    {
        // An action that opens a submenu is replaced by the entries inside it; the heading itself
        // gets no key. The search goes one level down, so entries of a submenu within a submenu
        // would not be found.
        if (pAction->menu() != nullptr)
            for (QAction* pSub : pAction->menu()->actions())
                if (!pSub->isSeparator())
                    mapEntries[pSub->data().toInt()] = pSub;
        if (!pAction->isSeparator() && pAction->menu() == nullptr)
            mapEntries[pAction->data().toInt()] = pAction;
    }
    return mapEntries;
}

// Closes any popup that opens, so that a menu that should not have opened cannot hang a test.
class CPopupGuard
{
public:
    CPopupGuard()
    {
        // The lambda keeps a pointer to this guard. The QTimer member makes the class
        // non-copyable, so that pointer cannot end up describing a copy.
        QObject::connect(&m_cTimer, &QTimer::timeout,
                         [this]()
                         {
                             // A menu run with its own event loop blocks the test, but that loop
                             // still delivers timer events, so this code runs while the test
                             // waits. With no popup open the pointer is null and the tick does
                             // nothing.
                             if (QWidget* pPopup = QApplication::activePopupWidget())
                             {
                                 // The flag is set before the close and is not cleared again, so
                                 // the test can ask about the popup after it has gone.
                                 m_bSeen = true;
                                 pPopup->close();
                             }
                         });
        m_cTimer.start(20);
    }
    // Members are destroyed in reverse order, so the timer declared below goes first and no tick
    // can reach a flag that no longer exists.
    bool m_bSeen = false;
    QTimer m_cTimer;
};
} // namespace

// --- View ------------------------------------------------------------------------------------------------

TEST_F(BezierSplineEditorTest, FittingEverythingAlwaysShowsTheUnitRangeWithMargins)
{
    // The x limits come from the points 0 and 1, widened by 0.01 to a width of 1.02 and then by a
    // tenth of that on each side: -0.01 - 0.102 = -0.112 and 1.01 + 0.102 = 1.112.
    Open({{0.0f, 0.2f, 0.0f}, {0.5f, 0.4f, 0.0f}, {1.0f, 0.3f, 0.0f}});
    m_cEditor.Zoom(false);
    EXPECT_FLOAT_EQ(m_cEditor.m_fViewLeft, -0.112f);
    EXPECT_FLOAT_EQ(m_cEditor.m_fViewRight, 1.112f);
    // 0 and 1 stay in, pushed apart by a tenth.
    EXPECT_NEAR(m_cEditor.m_fViewBottom, -0.1f, 1e-6f);
    EXPECT_NEAR(m_cEditor.m_fViewTop, 1.1f, 1e-6f);

    // A point above 1 widens the top.
    Open({{0.0f, 0.0f, 0.0f}, {0.5f, 2.0f, 0.0f}, {1.0f, 0.0f, 0.0f}});
    m_cEditor.Zoom(false);
    // The point at 2.0 is padded to 2.01 and the lowest ones to -0.01. That height is 2.02, and a
    // tenth of it, 0.202, is added at both ends.
    EXPECT_NEAR(m_cEditor.m_fViewTop, 2.01f + 0.202f, 1e-5f);
    EXPECT_NEAR(m_cEditor.m_fViewBottom, -0.01f - 0.202f, 1e-5f);
}

// The widget's points lie in one list, three to a control point: 3 * i is the point itself, 3 * i
// + 1 its in-handle and 3 * i + 2 its out-handle. Index 3 is thus the middle point here, and other
// tests rely on the same layout.
TEST_F(BezierSplineEditorTest, FittingTheSelectionNeedsOneAndIgnoresHandlesOutsideTheUnitRange)
{
    Open({{0.0f, 0.0f, 0.2f}, {0.5f, 0.5f, 0.0f}, {1.0f, 1.0f, 0.2f}});
    SetView(-1.0f, 2.0f, -1.0f, 2.0f);
    // Nothing is selected yet, so the fit has no extent to work from and must leave the view set
    // above as it was.
    m_cEditor.Zoom(true);
    EXPECT_EQ(m_cEditor.m_fViewLeft, -1.0f);
    EXPECT_EQ(m_cEditor.m_fViewTop, 2.0f);

    m_cEditor.m_vPoints[3]->m_bSelected = true;
    m_cEditor.Zoom(true);
    // A single point has no extent of its own. The padding of 0.01 on each side gives 0.02, and a
    // tenth of that on each side makes 0.024, centred on the point, so the view does not shrink to
    // nothing.
    EXPECT_NEAR(m_cEditor.m_fViewRight - m_cEditor.m_fViewLeft, 0.024f, 1e-6f);
    EXPECT_NEAR(0.5f * (m_cEditor.m_fViewLeft + m_cEditor.m_fViewRight), 0.5f, 1e-6f);

    // The first point's in-handle lies at x -0.2 and the last one's out-handle at 1.2: neither counts.
    for (CBezierSplineEditor::SPoint* pPoint : m_cEditor.m_vPoints)
        pPoint->m_bSelected = true;
    m_cEditor.Zoom(true);
    EXPECT_NEAR(m_cEditor.m_fViewLeft, -0.01f - 0.102f, 1e-6f);
    EXPECT_NEAR(m_cEditor.m_fViewRight, 1.01f + 0.102f, 1e-6f);
}

// UpdateXY passes the selection to the host as two numbers and two enabled flags. Each case clears
// the selection first, since the result depends on how many points are selected and on which comes
// first.
TEST_F(BezierSplineEditorTest, TheReadOutFollowsTheSelection)
{
    Open({{0.0f, 0.25f, 0.0f}, {0.5f, 0.5f, 0.0f}, {1.0f, 0.75f, 0.0f}});
    // The factor differs from 1 so that a missing multiplication shows: the stored height 0.25 has
    // to be reported as 0.5, and 0.75 as 1.5. The x values are not multiplied.
    m_pProperty->m_fValue = 2.0f;
    struct SCase
    {
        std::vector<int> vSelected;
        bool bX, bY;
        float fX, fY;
    };
    const SCase aCases[] = {
        {{0}, false, true, 0.0f, 0.5f},    // the first point: x fixed at 0
        {{6}, false, true, 1.0f, 1.5f},    // the last point: x fixed at 1
        {{3}, true, true, 0.5f, 1.0f},     // an interior point, y times Value
        {{3, 6}, false, true, 0.5f, 1.0f}, // two: the first of them, x disabled
    };
    for (const SCase& sCase : aCases)
    {
        m_cEditor.UnselectAll();
        for (int n : sCase.vSelected)
            m_cEditor.m_vPoints[n]->m_bSelected = true;
        m_cEditor.UpdateXY();
        EXPECT_EQ(m_cHost.m_bXEnabled, sCase.bX) << sCase.vSelected.front();
        EXPECT_EQ(m_cHost.m_bYEnabled, sCase.bY);
        EXPECT_FLOAT_EQ(m_cHost.m_fX, sCase.fX);
        EXPECT_FLOAT_EQ(m_cHost.m_fY, sCase.fY);
    }
    // With an empty selection both fields are disabled; their numbers are not checked, as they
    // describe no point.
    m_cEditor.UnselectAll();
    m_cEditor.UpdateXY();
    EXPECT_FALSE(m_cHost.m_bXEnabled);
    EXPECT_FALSE(m_cHost.m_bYEnabled);
}

// The label is chosen by comparing the resolution with the value of the band, not with a range.
// 0.333 marks band 1 and 1.0 marks band 3, while 0.3 lies between the values and marks none of the
// four.
TEST_F(BezierSplineEditorTest, OnlyTheExactResolutionOfABandMakesItActive)
{
    EXPECT_EQ(CBezierSplineEditor::ResolutionLabel(1, 0.333f), "Medium (active)");
    EXPECT_EQ(CBezierSplineEditor::ResolutionLabel(0, 0.333f), "High");
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(CBezierSplineEditor::ResolutionLabel(n, 0.3f).find("(active)"), std::string::npos);
    EXPECT_EQ(CBezierSplineEditor::ResolutionLabel(3, 1.0f), "Draft (active)");
}

TEST_F(BezierSplineEditorTest, ZoomingKeepsAViewOfPositiveSizeWhateverTheStep)
{
    // The scale factor is 1 plus a thousandth of the wheel delta: 120 gives 1.12, -120 gives 0.88
    // and -1000 gives 0. Applied as it is, the last one would make the left and right edges equal.
    Open({{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}});
    // A wheel delta of -1000 would scale by 0.
    Wheel(QPoint(100, 100), -1000);
    EXPECT_GT(m_cEditor.m_fViewRight - m_cEditor.m_fViewLeft, 0.0f);
    EXPECT_GT(m_cEditor.m_fViewTop - m_cEditor.m_fViewBottom, 0.0f);
    EXPECT_TRUE(std::isfinite(m_cEditor.m_fViewLeft));

    // Both buttons held, the mouse jumps 100 pixels down: a factor of 0.
    SetView(0.0f, 1.0f, 0.0f, 1.0f);
    // The move comes before the presses so that the editor knows the cursor position from which
    // the jump is measured.
    Move(QPoint(100, 50));
    Press(QPoint(100, 50), Qt::LeftButton);
    Press(QPoint(100, 50), Qt::MiddleButton);
    Move(QPoint(100, 150));
    Release(QPoint(100, 150), Qt::MiddleButton);
    Release(QPoint(100, 150), Qt::LeftButton);
    EXPECT_GT(m_cEditor.m_fViewRight - m_cEditor.m_fViewLeft, 0.0f);
    EXPECT_GT(m_cEditor.m_fViewTop - m_cEditor.m_fViewBottom, 0.0f);
    // The curve did not change.
    EXPECT_EQ(Positions(), Positions(dvtest::MakeCurve({{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}})));

    // A paint of a collapsed view would loop for ever in the grid: the editor never gets one.
    SetView(0.5f, 0.5f, 0.5f, 0.5f);
    // A factor of 1 would keep the size of the view, so the width seen afterwards can come only
    // from the lower limit that ScaleView applies to its result.
    m_cEditor.ScaleView(1.0f);
    EXPECT_GE(m_cEditor.m_fViewRight - m_cEditor.m_fViewLeft, CBezierSplineEditor::c_fMinViewSize);
}

// The limit is tested before a step is applied, not after, so the last step may go below a tenth.
// From a width of 1, eighteen steps of 0.88 give about 0.1002, which still allows one more; the
// nineteenth gives about 0.0881, and there it stops.
TEST_F(BezierSplineEditorTest, WheelZoomInStopsAtATenthAndZoomOutHasNoSuchLimit)
{
    Open({{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}});
    for (int i = 0; i < 100; ++i)
        Wheel(QPoint(100, 100), -120);
    const float fWidth = m_cEditor.m_fViewRight - m_cEditor.m_fViewLeft;
    EXPECT_LE(fWidth, 0.1f);
    // The smallest reachable width is one step below the limit, 0.1 * 0.88 = 0.088. The 1e-6
    // leaves room for the rounding of the repeated multiplication.
    EXPECT_GT(fWidth, 0.1f * 0.88f - 1e-6f);
    Wheel(QPoint(100, 100), -120);
    EXPECT_FLOAT_EQ(m_cEditor.m_fViewRight - m_cEditor.m_fViewLeft, fWidth);
    // Zooming out has to work from below the limit too, or the view would be stuck once it had got
    // there.
    Wheel(QPoint(100, 100), 120);
    EXPECT_NEAR(m_cEditor.m_fViewRight - m_cEditor.m_fViewLeft, fWidth * 1.12f, 1e-6f);
}

// --- Dragging --------------------------------------------------------------------------------------------

TEST_F(BezierSplineEditorTest, DraggingAPointCommitsEveryStepWithOneUndoRecord)
{
    Open({{0.0f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {1.0f, 0.5f, 0.0f}});
    Drag(At(0.5f, 0.5f), At(0.5f, 0.8f));
    // One undo record stands against five applications: the host follows the point during the
    // drag, but a single undo takes the whole drag back.
    EXPECT_EQ(m_cHost.m_nUndoRecords, 1);
    EXPECT_EQ(m_cHost.m_vApplied.size(), 5u);
    // One unit is 200 pixels here, so a pixel is 0.005. A height that comes from a mouse position
    // can be off by that much, hence the tolerance of 0.006 in this and other tests.
    EXPECT_NEAR(Curve().GetControlPoints()[1].m_vecPos.y, 0.8f, 0.006f);
    EXPECT_FLOAT_EQ(Curve().GetControlPoints()[1].m_vecPos.x, 0.5f);
    EXPECT_FALSE(m_cEditor.m_bReferenceTaken);
}

// A dragged point is held in three ways: the x of an end point is ignored, a step that would break
// the order of the points is refused as a whole, and a locked point takes no movement at all.
TEST_F(BezierSplineEditorTest, TheEndPointsKeepTheirXAndAPointCannotPassItsNeighbour)
{
    Open({{0.0f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {1.0f, 0.5f, 0.0f}});
    Drag(At(0.0f, 0.5f), At(0.3f, 0.7f));
    EXPECT_EQ(Curve().GetControlPoints()[0].m_vecPos.x, 0.0f);
    EXPECT_NEAR(Curve().GetControlPoints()[0].m_vecPos.y, 0.7f, 0.006f);

    // Past the last point: the steps that would pass it are refused, and at the release the point goes
    // back to where the curve has it.
    Drag(At(0.5f, 0.5f), At(1.2f, 0.5f));
    // 0.85 is half way between 0.5 and 1.2, a position the drag really passed through. The point
    // is not pushed up against its neighbour at 1; it stays at the last step that was accepted.
    EXPECT_NEAR(Curve().GetControlPoints()[1].m_vecPos.x, 0.85f, 1e-5f);
    // The widget's own copy of the point followed the mouse through the refused steps, so it has
    // to be compared separately from the curve.
    EXPECT_NEAR(m_cEditor.m_vCurvePoints[1].m_cPoint.m_fX, 0.85f, 1e-5f);
    EXPECT_TRUE(CBezierSplineEditor::IsValidCurve(Curve()));

    // A fixed first profile point does not move at all.
    Open({{0.0f, 0.5f, 0.0f}, {1.0f, 0.5f, 0.0f}}, true);
    // The lock is set after Open, so the drag has to read it from the property at that time
    // instead of relying on a value taken when the curve was opened.
    m_pProperty->m_bLockFirstProfilePoint = true;
    Drag(At(0.0f, 0.5f), At(0.0f, 0.9f));
    EXPECT_FLOAT_EQ(Curve().GetControlPoints()[0].m_vecPos.y, 0.5f);
}

// Both handles share one length, so pulling one outwards moves the other just as far the opposite
// way. Steps that would make the curve invalid are refused, and the handle remains where the last
// valid step put it.
TEST_F(BezierSplineEditorTest, AHandleDraggedUntilTheCurveWouldFoldStopsAtItsLastValidPlace)
{
    Open({{0.0f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.1f}, {1.0f, 0.5f, 0.0f}});
    // Drag the out-handle (0.6, 0.5) far to the right: the in-handle goes left by as much.
    const QPoint ptHandle = At(0.6f, 0.5f);
    Move(ptHandle);
    // Index 5 is 3 * 1 + 2, the out-handle of the middle point. Without this check a missed handle
    // would turn the drag into a rubber band, and the later failures would be hard to read.
    ASSERT_EQ(m_cEditor.m_nHighlightPoint, 5);
    Press(ptHandle);
    for (int i = 1; i <= 40; ++i)
        Move(ptHandle + QPoint(5 * i, 0));
    // The forty moves are 5 pixels, or 0.025, each. Small steps matter, because the handle stops
    // at the last accepted one: with a few large steps it could stop close to its start.
    // Unhindered it would reach a length of 0.1 + 1.0 = 1.1.
    Release(ptHandle + QPoint(200, 0));
    EXPECT_TRUE(CBezierSplineEditor::IsValidCurve(Curve()));
    const OrlBezierSpline::SControlPoint& sMiddle = Curve().GetControlPoints()[1];
    // Stopped before the handles reach far enough to fold the curve, but moved well beyond the start.
    EXPECT_GT(sMiddle.m_fLength, 0.2f);
    // The two bounds leave the exact stopping place open. They rule out a handle that hardly moved
    // from 0.1 and one that went all the way.
    EXPECT_LT(sMiddle.m_fLength, 1.0f);
    // The widget's handles sit where the committed curve has them.
    EXPECT_NEAR(m_cEditor.m_vCurvePoints[1].m_cOutHandle.m_fX, 0.5f + sMiddle.m_fLength, 1e-5f);
    EXPECT_NEAR(m_cEditor.m_vCurvePoints[1].m_cInHandle.m_fX, 0.5f - sMiddle.m_fLength, 1e-5f);
}

// The lock applies to the drag in progress and follows the key. While Shift is down the y of the
// press is used instead of the cursor's; once it is up, the next move uses the real position
// again.
TEST_F(BezierSplineEditorTest, ShiftLocksAMostlyHorizontalDragToThePressHeightUntilItIsLetGo)
{
    Open({{0.0f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {1.0f, 0.5f, 0.0f}});
    const QPoint ptPress = At(0.5f, 0.5f);
    Move(ptPress);
    Press(ptPress);
    // The three flags are Shift, Ctrl and Alt in that order. They are set on the test application
    // and not in the mouse events.
    SysApp().SetModifiers(true, false, false);
    Move(ptPress + QPoint(20, -6));
    Move(ptPress + QPoint(30, -10));
    EXPECT_FLOAT_EQ(Curve().GetControlPoints()[1].m_vecPos.y, 0.5f);
    // 30 pixels to the right are 0.15, so x becomes 0.65. The 10 pixels upwards, worth 0.05, are
    // held back until Shift is released and then give 0.55.
    EXPECT_NEAR(Curve().GetControlPoints()[1].m_vecPos.x, 0.65f, 1e-5f);
    // Shift let go: the point catches up with the cursor.
    SysApp().SetModifiers(false, false, false);
    // The cursor stands where it was, but the move is still needed: the editor takes the changed
    // key into account when a mouse event arrives.
    Move(ptPress + QPoint(30, -10));
    EXPECT_NEAR(Curve().GetControlPoints()[1].m_vecPos.y, 0.55f, 1e-5f);
    Release(ptPress + QPoint(30, -10));
}

// A press away from any point starts a band, and the modifier decides what happens at the release:
// none replaces the selection, Ctrl inverts the points inside, and Alt makes the band the new
// view.
TEST_F(BezierSplineEditorTest, RubberBandsSelectToggleWithCtrlAndZoomWithAlt)
{
    Open({{0.0f, 0.5f, 0.0f}, {0.3f, 0.5f, 0.0f}, {0.6f, 0.5f, 0.0f}, {1.0f, 0.5f, 0.0f}});
    const auto Selected = [&]()
    {
        // One flag per control point, in curve order; the handles are left out.
        std::vector<bool> v;
        for (const auto& c : m_cEditor.m_vCurvePoints)
            v.push_back(c.m_cPoint.m_bSelected);
        return v;
    };
    // The band starts where the first move after the press is.
    Drag(At(0.2f, 0.8f), At(0.5f, 0.2f), 30);
    EXPECT_EQ(Selected(), std::vector<bool>({false, true, false, false}));
    SysApp().SetModifiers(false, true, false);
    // The band covers 0.3 and 0.6. The first was selected and is dropped, the second was not and
    // is added, so this is a true toggle and not an addition.
    Drag(At(0.2f, 0.8f), At(0.7f, 0.2f), 30);
    EXPECT_EQ(Selected(), std::vector<bool>({false, false, true, false}));
    // Alt: a band too narrow does nothing, a wide one becomes the view; the selection stays.
    SysApp().SetModifiers(false, false, true);
    Drag(At(0.2f, 0.8f), At(0.2f, 0.2f), 30);
    EXPECT_EQ(m_cEditor.m_fViewLeft, 0.0f);
    EXPECT_EQ(m_cEditor.m_fViewRight, 1.0f);
    Drag(At(0.2f, 0.8f), At(0.6f, 0.3f), 40);
    // With 40 steps over 0.4 the first move lands at 0.21, where the band begins. A coarser drag
    // would begin it visibly further from the press.
    EXPECT_NEAR(m_cEditor.m_fViewLeft, 0.21f, 0.006f);
    EXPECT_NEAR(m_cEditor.m_fViewRight, 0.6f, 0.006f);
    EXPECT_NEAR(m_cEditor.m_fViewBottom, 0.3f, 0.006f);
    EXPECT_EQ(Selected(), std::vector<bool>({false, false, true, false}));
    SysApp().SetModifiers(false, false, false);
}

// Scaling runs without a held button: StartScaling sets the mode, plain moves change the factor,
// and a press ends it. Each of the curve's heights is scaled about the origin given at the start,
// here 0.
TEST_F(BezierSplineEditorTest, ScalingFollowsTheMouseAndStaysAboveZeroWithoutNegativeScaling)
{
    Open({{0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}});
    Move(QPoint(100, 100));
    m_cEditor.StartScaling(0.0f);
    // The first move arms the scaling; every move after a processed one is skipped.
    Move(QPoint(100, 100));
    Move(QPoint(100, 100));
    Move(QPoint(100, 90)); // 10 pixels up
    // Ten pixels change the factor by 0.2, so a pixel counts 0.02. The middle point at height 1
    // goes to 1.2, and the ends at the origin stay where they are.
    EXPECT_NEAR(m_cEditor.m_fScale, 1.2f, 1e-6f);
    EXPECT_NEAR(Curve().GetControlPoints()[1].m_vecPos.y, 1.2f, 1e-6f);
    Move(QPoint(100, 90));

    // This is a static member, shared by all editors in the process. The menu test further down
    // expects the setting to be on when it begins.
    CBezierSplineEditor::m_bAllowScaleFlip = false;
    Move(QPoint(100, 190)); // 100 pixels down: -2
    // The factor would be 1.2 - 2 = -0.8. With flipping switched off it is held at 0, which
    // flattens the curve onto the origin instead of turning it over.
    EXPECT_EQ(m_cEditor.m_fScale, 0.0f);
    EXPECT_NEAR(Curve().GetControlPoints()[1].m_vecPos.y, 0.0f, 1e-6f);
    // A press ends the scaling and keeps the result.
    Press(QPoint(100, 190));
    Release(QPoint(100, 190));
    EXPECT_FALSE(m_cEditor.m_bScaling);
    EXPECT_NEAR(Curve().GetControlPoints()[1].m_vecPos.y, 0.0f, 1e-6f);
}

TEST_F(BezierSplineEditorTest, AHighlightedIndexDoesNotOutliveAShorterCurve)
{
    Open({{0.0f, 0.5f, 0.0f}, {0.3f, 0.5f, 0.0f}, {0.6f, 0.5f, 0.0f}, {1.0f, 0.5f, 0.0f}});
    Move(At(1.0f, 0.5f));
    // Index 9 is 3 * 3, the fourth control point. The shorter curve set next has two points and so
    // the indices 0 to 5, which leaves 9 outside the list.
    ASSERT_EQ(m_cEditor.m_nHighlightPoint, 9);
    Curve() = dvtest::MakeCurve({{0.0f, 0.5f, 0.0f}, {1.0f, 0.5f, 0.0f}});
    // The curve was exchanged behind the editor's back, so its own points are out of date until
    // this call rebuilds them. The highlight has to be dropped in the same step.
    m_cEditor.UpdateParameters();
    EXPECT_EQ(m_cEditor.m_nHighlightPoint, -1);
    // A click and a menu after it touch no point that is gone.
    Press(At(0.5f, 0.9f));
    Release(At(0.5f, 0.9f));
    QMenu cMenu;
    m_cEditor.BuildMenu(cMenu);
    EXPECT_EQ(m_cEditor.m_vPoints.size(), 6u);
}

// --- Clicks and keys -------------------------------------------------------------------------------------

TEST_F(BezierSplineEditorTest, ADoubleClickOnTheCurveInsertsAPointAndOnAPointTogglesItsHandles)
{
    Open({{0.0f, 0.2f, 0.0f}, {1.0f, 0.2f, 0.0f}});
    // The click is 0.01, or two pixels, above the curve and still counts as on it. The new point
    // takes its height from the curve, 0.2, and not from the click.
    DoubleClick(At(0.4f, 0.21f));
    ASSERT_EQ(Curve().GetControlPoints().size(), 3u);
    EXPECT_NEAR(Curve().GetControlPoints()[1].m_vecPos.x, 0.4f, 0.006f);
    EXPECT_NEAR(Curve().GetControlPoints()[1].m_vecPos.y, 0.2f, 1e-5f);
    EXPECT_EQ(m_cHost.m_nUndoRecords, 1);

    // On the new point: its handles open.
    const QPoint ptPoint = At(Curve().GetControlPoints()[1].m_vecPos.x, 0.2f);
    DoubleClick(ptPoint);
    // The inserted point starts with closed handles. Opening them gives the length 0.05, and a
    // second toggle would close them again.
    EXPECT_NEAR(Curve().GetControlPoints()[1].m_fLength, 0.05f, 1e-6f);
    EXPECT_TRUE(m_cEditor.m_vCurvePoints[1].m_bExpanded);

    // Far from the curve: the view fits everything, the curve stays.
    DoubleClick(At(0.7f, 0.9f));
    EXPECT_EQ(Curve().GetControlPoints().size(), 3u);
    // -0.112 is the left edge of a fit to everything, as in the first test, so this double click
    // ended in the fit and not in an insertion.
    EXPECT_FLOAT_EQ(m_cEditor.m_fViewLeft, -0.112f);
}

TEST_F(BezierSplineEditorTest, KeysSelectFitDeleteAndLeaveCtrlZToTheApplication)
{
    Open({{0.0f, 0.2f, 0.0f}, {0.5f, 0.8f, 0.0f}, {1.0f, 0.2f, 0.0f}});
    // Key reports whether the editor took the key. Ctrl-Z must stay untaken, or the application's
    // undo would not get it while the editor has the focus.
    EXPECT_FALSE(Key(Qt::Key_Z, Qt::ControlModifier));
    EXPECT_FALSE(Key(Qt::Key_Q));
    EXPECT_TRUE(Key(Qt::Key_C));

    // Delete with only the end points selected removes nothing and commits again.
    m_cEditor.m_vPoints[0]->m_bSelected = true;
    m_cEditor.m_vPoints[6]->m_bSelected = true;
    EXPECT_TRUE(Key(Qt::Key_Delete));
    EXPECT_EQ(Curve().GetControlPoints().size(), 3u);
    EXPECT_EQ(m_cHost.m_nUndoRecords, 0);
    // The count covers the keys above as well: none of them applied anything to the host, so the
    // one entry belongs to the delete.
    EXPECT_EQ(m_cHost.m_vApplied.size(), 1u);

    EXPECT_TRUE(Key(Qt::Key_A, Qt::ControlModifier));
    EXPECT_TRUE(m_cEditor.m_vPoints[3]->m_bSelected);
    // Everything is selected, yet the two end points survive, since a curve needs a start and an
    // end. The three points become two.
    EXPECT_TRUE(Key(Qt::Key_Backspace));
    EXPECT_EQ(Curve().GetControlPoints().size(), 2u);
    EXPECT_EQ(m_cHost.m_nUndoRecords, 1);
}

TEST_F(BezierSplineEditorTest, WithoutAPropertyOrWhileSuspendedInputDoesNothing)
{
    Open({{0.0f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {1.0f, 0.5f, 0.0f}});
    for (int nCase = 0; nCase < 2; ++nCase)
    {
        if (nCase == 0)
            m_cEditor.m_bSuspended = true;
        else
            m_cEditor.SetSpline(CEditSpline{nullptr}, false, false);
        Drag(At(0.5f, 0.5f), At(0.5f, 0.9f));
        DoubleClick(At(0.3f, 0.5f));
        Wheel(QPoint(100, 100), 120);
        EXPECT_FALSE(Key(Qt::Key_A));
        EXPECT_EQ(m_cHost.m_nUndoRecords, 0);
        EXPECT_TRUE(m_cHost.m_vApplied.empty());
        // An unchanged right edge shows that the wheel did not scale the view, and that the double
        // click, which fits the view when it misses the curve, did not act either.
        EXPECT_EQ(m_cEditor.m_fViewRight, 1.0f);
        EXPECT_EQ(Curve().GetControlPoints().size(), 3u);
        EXPECT_FLOAT_EQ(Curve().GetControlPoints()[1].m_vecPos.y, 0.5f);
    }
}

// This is the way back from the read-out: the host's y is divided by the property's value before
// it is stored, so 1.2 with a value of 2 becomes 0.6. The x is stored as given, and the handle
// length is kept.
TEST_F(BezierSplineEditorTest, AnEditedFieldMovesTheSelectedPoints)
{
    Open({{0.0f, 0.2f, 0.0f}, {0.5f, 0.2f, 0.1f}, {1.0f, 0.2f, 0.0f}});
    m_pProperty->m_fValue = 2.0f;
    m_cEditor.m_vPoints[3]->m_bSelected = true;
    m_cEditor.MoveSelectedPoints(0.4f, 1.2f);
    EXPECT_NEAR(Curve().GetControlPoints()[1].m_vecPos.x, 0.4f, 1e-6f);
    EXPECT_NEAR(Curve().GetControlPoints()[1].m_vecPos.y, 0.6f, 1e-6f);
    EXPECT_NEAR(Curve().GetControlPoints()[1].m_fLength, 0.1f, 1e-6f);
    // x beyond the last point gives no valid curve: nothing changes.
    m_cEditor.MoveSelectedPoints(1.5f, 1.2f);
    EXPECT_NEAR(Curve().GetControlPoints()[1].m_vecPos.x, 0.4f, 1e-6f);
    // There are two records for two calls: the refused move is recorded as well, although the
    // curve stays the same.
    EXPECT_EQ(m_cHost.m_nUndoRecords, 2);
}

// --- Free-hand drawing -----------------------------------------------------------------------------------

TEST_F(BezierSplineEditorTest, AStrokeWritesTheSameEntriesEitherWayAndTellsTheHostOnlyAtTheRelease)
{
    // Each call opens a fresh curve, so both directions start from the same flat line at 0.5. The
    // drag is a single move, so the entries between its two ends have to be interpolated, not just
    // written under the cursor.
    const auto Stroke = [&](bool bRightToLeft)
    {
        Open({{0.0f, 0.5f, 0.0f}, {1.0f, 0.5f, 0.0f}});
        Curve().SetDrawingMode(true);
        const QPoint a = At(0.2f, 0.2f), b = At(0.6f, 0.8f);
        Drag(bRightToLeft ? b : a, bRightToLeft ? a : b, 1);
        return Curve().GetEvenlySpacedPoints();
    };
    const std::vector<OrlVec2> vForward = Stroke(false);
    EXPECT_EQ(m_cHost.m_nUndoRecords, 1);
    ASSERT_EQ(m_cHost.m_vApplied.size(), 1u);
    // The host learns that the curve no longer has the Max shape and that the change came from
    // drawing, not from a paste.
    EXPECT_TRUE(m_cHost.m_vApplied[0].m_bNotMax);
    EXPECT_FALSE(m_cHost.m_vApplied[0].m_bPasted);
    // The untouched part of the line stays at 0.5, between the ends of the stroke, so the extremes
    // of the curve are the heights of the two ends.
    EXPECT_NEAR(Curve().GetMaxValue(), 0.8f, 0.01f);
    EXPECT_NEAR(Curve().GetMinValue(), 0.2f, 0.01f);
    const std::vector<OrlVec2> vBackward = Stroke(true);
    ASSERT_EQ(vForward.size(), vBackward.size());
    for (size_t i = 0; i < vForward.size(); ++i)
    {
        EXPECT_FLOAT_EQ(vForward[i].x, vBackward[i].x) << i;
        EXPECT_FLOAT_EQ(vForward[i].y, vBackward[i].y) << i;
    }

    // A click without movement writes under the cursor but records nothing.
    Open({{0.0f, 0.5f, 0.0f}, {1.0f, 0.5f, 0.0f}});
    Curve().SetDrawingMode(true);
    Move(At(0.5f, 0.9f));
    Press(At(0.5f, 0.9f));
    Release(At(0.5f, 0.9f));
    // The two strokes above did record and apply, so a count of zero also relies on Open clearing
    // what the host has collected.
    EXPECT_EQ(m_cHost.m_nUndoRecords, 0);
    EXPECT_TRUE(m_cHost.m_vApplied.empty());
    // Entry 500 belongs to x 0.5: the drawn entries lie 0.001 apart.
    EXPECT_NEAR(Curve().GetEvenlySpacedPoints()[500].y, 0.9f, 0.006f);
}

// Double clicks on an ordinary curve insert points or toggle handles, both of which work on
// control points. On a drawn curve that would throw the drawing away, so the mode must survive the
// click.
TEST_F(BezierSplineEditorTest, ADrawnCurveIsNeverTurnedIntoControlPointsByADoubleClick)
{
    Open({{0.0f, 0.5f, 0.0f}, {1.0f, 0.5f, 0.0f}});
    Curve().SetDrawingMode(true);
    DoubleClick(At(0.5f, 0.5f));
    EXPECT_TRUE(Curve().IsDrawingMode());
}

// --- Menu and operations ---------------------------------------------------------------------------------

TEST_F(BezierSplineEditorTest, InsertionsAreOfferedOnlyWhereTheyGiveAValidCurve)
{
    Open({{0.0f, 0.2f, 0.0f}, {0.6f, 0.8f, 0.0f}, {1.0f, 0.5f, 0.0f}});
    struct SCase
    {
        float u;
        bool bOffered;
    };
    for (const SCase& sCase :
         {SCase{0.0f, false}, SCase{1.0f, false}, SCase{-0.05f, false}, SCase{0.3f, true}})
    {
        // The position is set directly in curve units, so a case can lie exactly on 0 or outside
        // the widget's curve range, which a mouse move in whole pixels does not guarantee.
        m_cEditor.m_vMouse = OrlVec2(sCase.u, 0.5f);
        QMenu cMenu;
        m_cEditor.BuildMenu(cMenu);
        std::map<int, QAction*> mapEntries = Entries(cMenu);
        // The loop relies on the insert entries having consecutive numbers. A value added between
        // the first and the last is tested along with them.
        for (int n = CBezierSplineEditor::MENU_INSERT_PULSE;
             n <= CBezierSplineEditor::MENU_INSERT_COLLAPSED_POINT; ++n)
        {
            // This check must come first: operator[] on a missing key would add a null pointer,
            // and the next line would use it.
            ASSERT_TRUE(mapEntries.count(n));
            EXPECT_EQ(mapEntries[n]->isEnabled(), sCase.bOffered) << sCase.u << " " << n;
            EXPECT_EQ(mapEntries[n]->text().startsWith("Cannot"), !sCase.bOffered);
        }
    }
    QMenu cMenu;
    m_cEditor.m_vMouse = OrlVec2(0.0f, 0.5f);
    m_cEditor.BuildMenu(cMenu);
    std::map<int, QAction*> mapEntries = Entries(cMenu);
    EXPECT_EQ(mapEntries[CBezierSplineEditor::MENU_INSERT_STEP]->text(), "Cannot insert step point here");
    EXPECT_EQ(mapEntries[CBezierSplineEditor::MENU_INSERT_PULSE]->text(), "Cannot insert pulse to here");
}

// The two insertions treat the clicked height differently. A step uses only the x of the mouse and
// joins the neighbours' heights; a pulse takes its top from the mouse and its feet from the curve.
TEST_F(BezierSplineEditorTest, AStepJoinsTheHeightsOfTheNeighboursAndAPulseReturnsToTheCurve)
{
    Open({{0.0f, 0.2f, 0.0f}, {1.0f, 0.8f, 0.0f}});
    m_cEditor.m_vMouse = OrlVec2(0.5f, 0.6f);
    {
        QMenu cMenu;
        m_cEditor.BuildMenu(cMenu);
        // BuildMenu comes before the insertion here, whereas the flips and the scalings below are
        // run without a menu.
        ASSERT_TRUE(Entries(cMenu)[CBezierSplineEditor::MENU_INSERT_STEP]->isEnabled());
        m_cEditor.RunMenuAction(CBezierSplineEditor::MENU_INSERT_STEP);
    }
    std::vector<OrlVec2> v = Positions();
    ASSERT_EQ(v.size(), 4u);
    // The step is centred on the mouse and 0.005 wide: 0.5 - 0.0025 and 0.5 + 0.0025. The two
    // points may not share one x. The clicked height of 0.6 appears nowhere in the result.
    EXPECT_NEAR(v[1].x, 0.4975f, 1e-6f);
    EXPECT_FLOAT_EQ(v[1].y, 0.2f);
    EXPECT_NEAR(v[2].x, 0.5025f, 1e-6f);
    EXPECT_FLOAT_EQ(v[2].y, 0.8f);
    EXPECT_EQ(m_cHost.m_nUndoRecords, 1);

    Open({{0.0f, 0.2f, 0.0f}, {1.0f, 0.2f, 0.0f}});
    m_cEditor.m_vMouse = OrlVec2(0.5f, 0.9f);
    QMenu cMenu;
    m_cEditor.BuildMenu(cMenu);
    m_cEditor.RunMenuAction(CBezierSplineEditor::MENU_INSERT_PULSE);
    v = Positions();
    // Four points join the two ends: a foot at 0.49, two at the top 0.015 apart, and a foot on the
    // far side.
    ASSERT_EQ(v.size(), 6u);
    EXPECT_NEAR(v[1].x, 0.49f, 1e-6f);
    EXPECT_NEAR(v[1].y, 0.2f, 1e-4f);
    EXPECT_NEAR(v[3].x - v[2].x, 0.015f, 1e-6f);
    EXPECT_FLOAT_EQ(v[2].y, 0.9f);
    EXPECT_FLOAT_EQ(v[3].y, 0.9f);
    EXPECT_NEAR(v[4].y, 0.2f, 1e-4f);
}

TEST_F(BezierSplineEditorTest, FlipsMirrorThePointsAndTwoHorizontalFlipsGiveThemBack)
{
    const std::vector<dvtest::SCurvePointSpec> vStart = {
        {0.0f, 0.1f, 0.1f}, {0.2f, 0.9f, 0.05f}, {0.5f, 0.3f, 0.0f}, {0.7f, 0.6f, 0.08f}, {1.0f, 0.4f, 0.1f}};
    Open(vStart);
    const std::vector<OrlVec2> vOriginal = Positions();
    m_cEditor.RunMenuAction(CBezierSplineEditor::MENU_FLIP_HORIZONTAL);
    std::vector<OrlVec2> v = Positions();
    ASSERT_EQ(v.size(), 5u);
    // The order is reversed along with the positions: the old last point (1, 0.4) is now the first
    // at (0, 0.4), and the old (0.7, 0.6) becomes the second at 1 - 0.7 = 0.3.
    EXPECT_EQ(v[0], OrlVec2(0.0f, 0.4f));
    EXPECT_EQ(v[4], OrlVec2(1.0f, 0.1f));
    EXPECT_NEAR(v[1].x, 0.3f, 1e-6f);
    EXPECT_FLOAT_EQ(v[1].y, 0.6f);
    EXPECT_NEAR(v[2].x, 0.5f, 1e-6f);
    // The curve is mirrored: its value at x is the old one at 1 - x.
    OrlBezierSpline cOld = dvtest::MakeCurve(vStart);
    for (float x : {0.1f, 0.25f, 0.5f, 0.8f})
        EXPECT_NEAR(Curve().Evaluate(x), cOld.Evaluate(1.0f - x), 2e-3f) << x;
    // The second flip must give back the handle lengths too, not just the positions. It also makes
    // the untouched copy of the old curve usable for the vertical check below.
    m_cEditor.RunMenuAction(CBezierSplineEditor::MENU_FLIP_HORIZONTAL);
    v = Positions();
    for (size_t i = 0; i < v.size(); ++i)
    {
        EXPECT_NEAR(v[i].x, vOriginal[i].x, 1e-6f);
        EXPECT_NEAR(v[i].y, vOriginal[i].y, 1e-6f);
        EXPECT_NEAR(Curve().GetControlPoints()[i].m_fLength, vStart[i].m_fLength, 1e-6f);
    }
    EXPECT_EQ(m_cHost.m_nUndoRecords, 2);

    m_cEditor.RunMenuAction(CBezierSplineEditor::MENU_FLIP_VERTICAL);
    for (int i = 0; i <= 100; ++i)
    {
        const float x = static_cast<float>(i) / 100.0f;
        // The vertical flip mirrors about 0.5, so a height y becomes 1 - y: the start at 0.1 goes
        // to 0.9.
        EXPECT_NEAR(Curve().Evaluate(x), 1.0f - cOld.Evaluate(x), 2e-3f) << x;
    }
    EXPECT_EQ(m_cHost.m_nUndoRecords, 3) << "the vertical flip records its own undo step";
}

// The average is taken over the control points and not along the curve: (0 + 0.5 + 1 + 1) / 4 =
// 0.625. The fourth point makes it differ from the middle of the range, 0.5.
TEST_F(BezierSplineEditorTest, ScalingOriginsComeFromTheControlPoints)
{
    Open({{0.0f, 0.0f, 0.0f}, {0.3f, 0.5f, 0.0f}, {0.6f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}});
    struct SCase
    {
        int nAction;
        float fOrigin;
    };
    const SCase aCases[] = {{CBezierSplineEditor::MENU_SCALE_FROM_MIN, 0.0f},
                            {CBezierSplineEditor::MENU_SCALE_FROM_MIDDLE, 0.5f},
                            {CBezierSplineEditor::MENU_SCALE_FROM_CURVE_MIN, 0.0f},
                            {CBezierSplineEditor::MENU_SCALE_FROM_CURVE_MIDDLE, 0.5f},
                            {CBezierSplineEditor::MENU_SCALE_FROM_CURVE_AVERAGE, 0.625f},
                            {CBezierSplineEditor::MENU_SCALE_FROM_CURVE_MAX, 1.0f}};
    for (const SCase& sCase : aCases)
    {
        m_cEditor.RunMenuAction(sCase.nAction);
        EXPECT_TRUE(m_cEditor.m_bScaling);
        EXPECT_FLOAT_EQ(m_cEditor.m_fScaleOrigin, sCase.fOrigin) << sCase.nAction;
        // The call returns true because a scaling was in progress. It also ends the mode, so the
        // next case starts a scaling of its own.
        EXPECT_TRUE(m_cEditor.StopScalingCurve());
    }
    // The curve average of 0, 0.5 and 1.
    Open({{0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.0f}, {1.0f, 1.0f, 0.0f}});
    m_cEditor.RunMenuAction(CBezierSplineEditor::MENU_SCALE_FROM_CURVE_AVERAGE);
    EXPECT_FLOAT_EQ(m_cEditor.m_fScaleOrigin, 0.5f);
    EXPECT_EQ(m_cHost.m_nUndoRecords, 1);
}

TEST_F(BezierSplineEditorTest, PasteAndDeleteAreOfferedOnlyWhenTheyCanDoSomething)
{
    Open({{0.0f, 0.2f, 0.0f}, {0.5f, 0.7f, 0.0f}, {1.0f, 0.2f, 0.0f}});
    m_cEditor.m_vMouse = OrlVec2(0.3f, 0.3f);
    m_cEditor.m_vPoints[0]->m_bSelected = true;
    {
        QMenu cMenu;
        m_cEditor.BuildMenu(cMenu);
        std::map<int, QAction*> mapEntries = Entries(cMenu);
        EXPECT_EQ(mapEntries[CBezierSplineEditor::MENU_PASTE]->text(), "Paste curve\tCtrl-V");
        EXPECT_FALSE(mapEntries[CBezierSplineEditor::MENU_PASTE]->isEnabled());
        // A point is selected, but it is the first one, which cannot be deleted. The entry
        // therefore depends on what the delete could remove, not on whether anything is selected.
        EXPECT_FALSE(mapEntries[CBezierSplineEditor::MENU_DELETE]->isEnabled());
    }
    // A paste from the empty buffer does nothing.
    m_cEditor.Paste();
    EXPECT_EQ(m_cHost.m_nUndoRecords, 0);
    // The whole curve is copied, whatever is selected: a single point is selected here, and the
    // paste below still brings back three. The delete in between must not reach into the buffer.
    m_cEditor.Copy();
    m_cEditor.m_vPoints[3]->m_bSelected = true;
    QMenu cMenu;
    m_cEditor.BuildMenu(cMenu);
    std::map<int, QAction*> mapEntries = Entries(cMenu);
    EXPECT_TRUE(mapEntries[CBezierSplineEditor::MENU_PASTE]->isEnabled());
    EXPECT_TRUE(mapEntries[CBezierSplineEditor::MENU_DELETE]->isEnabled());
    m_cEditor.RunMenuAction(CBezierSplineEditor::MENU_DELETE);
    EXPECT_EQ(Curve().GetControlPoints().size(), 2u);

    // The copy comes back with the paste, as pasted and not Max.
    m_cEditor.Paste();
    EXPECT_EQ(Curve().GetControlPoints().size(), 3u);
    // The paste replaces the curve, so the widget's points have to be rebuilt with it; a count of
    // 2 here would mean they still show the curve after the delete.
    EXPECT_EQ(m_cEditor.m_vCurvePoints.size(), 3u);
    ASSERT_FALSE(m_cHost.m_vApplied.empty());
    EXPECT_TRUE(m_cHost.m_vApplied.back().m_bPasted);
    EXPECT_TRUE(m_cHost.m_vApplied.back().m_bNotMax);
}

TEST_F(BezierSplineEditorTest, ARightClickWhileScalingEndsTheScalingWithoutAMenu)
{
    Open({{0.0f, 0.2f, 0.0f}, {1.0f, 0.2f, 0.0f}});
    m_cEditor.StartScaling(0.0f);
    // The guard has to exist before the press, since a menu that opened would hold the test inside
    // one of the next two calls.
    CPopupGuard cGuard;
    Press(QPoint(100, 100), Qt::RightButton);
    Release(QPoint(100, 100), Qt::RightButton);
    EXPECT_FALSE(m_cEditor.m_bScaling);
    EXPECT_FALSE(cGuard.m_bSeen);
    EXPECT_FALSE(m_cEditor.m_bMenuShown);
}

// Each selected point is toggled by its own state, not set to a common one: the closed first point
// opens to 0.05 while the open middle one closes to 0. Both changes share one undo record.
TEST_F(BezierSplineEditorTest, CollapsingAndExpandingTogglesTheSelectedPoints)
{
    Open({{0.0f, 0.2f, 0.0f}, {0.5f, 0.6f, 0.1f}, {1.0f, 0.2f, 0.0f}});
    m_cEditor.m_vPoints[0]->m_bSelected = true;
    m_cEditor.m_vPoints[3]->m_bSelected = true;
    EXPECT_TRUE(Key(Qt::Key_H));
    EXPECT_NEAR(Curve().GetControlPoints()[0].m_fLength, 0.05f, 1e-6f);
    EXPECT_EQ(Curve().GetControlPoints()[1].m_fLength, 0.0f);
    // Index 4 is the in-handle of the collapsed middle point and index 2 the out-handle of the
    // opened first one, so visibility follows the length.
    EXPECT_FALSE(m_cEditor.m_vPoints[4]->m_bVisible);
    EXPECT_TRUE(m_cEditor.m_vPoints[2]->m_bVisible);
    EXPECT_EQ(m_cHost.m_nUndoRecords, 1);
}

// --- Bad input -------------------------------------------------------------------------------------------

TEST_F(BezierSplineEditorTest, DamagedCurvesAreShownAsFarAsValidAndNothingNonFiniteIsCommitted)
{
    // A curve without points (a damaged document) is shown as the Max shape.
    Open({});
    // The curve itself is replaced, not just its display. The Max shape has two points, enough for
    // the editor to work with; a single point, as in the next case, is handled in the same way.
    EXPECT_TRUE(Curve().IsMaxCurve());
    EXPECT_EQ(m_cEditor.m_vCurvePoints.size(), 2u);
    Open({{0.3f, 0.5f, 0.0f}});
    EXPECT_TRUE(Curve().IsMaxCurve());

    // Points far outside [0, 1] in y can be fitted and dragged.
    Open({{0.0f, -3.0f, 0.0f}, {0.5f, 40.0f, 0.0f}, {1.0f, 0.5f, 0.0f}});
    m_cEditor.Zoom(false);
    EXPECT_GT(m_cEditor.m_fViewTop, 40.0f);
    EXPECT_LT(m_cEditor.m_fViewBottom, -3.0f);

    // A field that is not a number changes nothing.
    Open({{0.0f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {1.0f, 0.5f, 0.0f}});
    m_cEditor.m_vPoints[3]->m_bSelected = true;
    // Comparisons with a NaN are false, so a test of the form "below the minimum or above the
    // maximum" lets it through. It has to be refused explicitly.
    m_cEditor.MoveSelectedPoints(0.5f, std::nanf(""));
    EXPECT_FLOAT_EQ(Curve().GetControlPoints()[1].m_vecPos.y, 0.5f);
    // Here the NaN is put straight into the widget's point, past the check for edited fields, so
    // the commit has to catch it by itself.
    m_cEditor.m_vCurvePoints[1].m_cPoint.m_fY = std::nanf("");
    EXPECT_FALSE(m_cEditor.ApplyNewSpline());
    EXPECT_FLOAT_EQ(Curve().GetControlPoints()[1].m_vecPos.y, 0.5f);

    // A zero-sized widget turns positions into curve units without dividing by zero.
    m_cEditor.resize(0, 0);
    const OrlVec2 v = m_cEditor.ToCurve({5, 5});
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
}

// The view moves against the mouse so that the curve stays under the cursor: dragging 0.1 to the
// right lowers the left edge by 0.1. With the reversed camera setting the sign turns round. The
// size of the view must not change.
TEST_F(BezierSplineEditorTest, TheMiddleButtonAndAltWithTheLeftOnePanTheView)
{
    Open({{0.0f, 0.5f, 0.0f}, {1.0f, 0.5f, 0.0f}});
    struct SCase
    {
        Qt::MouseButton eButton;
        Qt::KeyboardModifiers eModifiers;
        bool bReverse;
        float fSign;
    };
    const SCase aCases[] = {{Qt::MiddleButton, Qt::NoModifier, false, -1.0f},
                            {Qt::LeftButton, Qt::AltModifier, false, -1.0f},
                            {Qt::MiddleButton, Qt::NoModifier, true, 1.0f}};
    for (const SCase& sCase : aCases)
    {
        SetView(0.0f, 1.0f, 0.0f, 1.0f);
        Orl3dCamera::SetReverseStates(sCase.bReverse, false, false);
        Move(QPoint(100, 100));
        // The modifiers travel with the event here, while the rubber band test sets Alt on the
        // test application, where it leads to a zoom band instead of panning.
        Send(QEvent::MouseButtonPress, QPoint(100, 100), sCase.eButton, sCase.eModifiers);
        Move(QPoint(120, 90)); // 0.1 right and 0.05 up
        Send(QEvent::MouseButtonRelease, QPoint(120, 90), sCase.eButton, sCase.eModifiers);
        EXPECT_NEAR(m_cEditor.m_fViewLeft, sCase.fSign * 0.1f, 1e-6f);
        EXPECT_NEAR(m_cEditor.m_fViewBottom, sCase.fSign * 0.05f, 1e-6f);
        EXPECT_NEAR(m_cEditor.m_fViewRight - m_cEditor.m_fViewLeft, 1.0f, 1e-6f);
        // This holds for the left button with Alt as well: the release has to end the panning
        // whichever button began it.
        EXPECT_FALSE(m_cEditor.m_bMiddleDown);
    }
    // The camera setting is static and outlives the editor, so it is put back for whatever runs
    // next.
    Orl3dCamera::SetReverseStates(false, false, false);
    EXPECT_EQ(m_cHost.m_nUndoRecords, 0);
}

TEST_F(BezierSplineEditorTest, ADrawnCurveOffersOnlyCopyPasteAndTheFits)
{
    Open({{0.0f, 0.5f, 0.0f}, {1.0f, 0.5f, 0.0f}});
    Curve().SetDrawingMode(true);
    QMenu cMenu;
    m_cEditor.BuildMenu(cMenu);
    QStringList vTexts;
    // The entries are compared as one ordered list, so an extra, missing or moved entry fails the
    // test. Qt shows the text after the tab as the shortcut.
    for (QAction* pAction : cMenu.actions())
        vTexts << (pAction->isSeparator() ? QStringLiteral("-") : pAction->text());
    EXPECT_EQ(vTexts, QStringList({"Copy curve\tCtrl-C", "Paste curve\tCtrl-V", "-", "Zoom all\tA",
                                   "Zoom selected\tZ"}));
}

TEST_F(BezierSplineEditorTest, TheMenuSelectsThePointUnderTheCursorAndOffersItsOperations)
{
    Open({{0.0f, 0.2f, 0.0f}, {0.5f, 0.7f, 0.1f}, {1.0f, 0.5f, 0.0f}});
    // Nothing selected: collapse/expand is not offered.
    {
        m_cEditor.m_vMouse = OrlVec2(0.3f, 0.3f);
        QMenu cMenu;
        m_cEditor.BuildMenu(cMenu);
        QAction* pCollapse = Entries(cMenu)[CBezierSplineEditor::MENU_COLLAPSE_EXPAND];
        EXPECT_EQ(pCollapse->text(), "Cannot collapse/expand handles\tH");
        EXPECT_FALSE(pCollapse->isEnabled());
    }
    // A selected handle and the point under the cursor: the point joins the selection, the handle leaves it.
    m_cEditor.m_vPoints[5]->m_bSelected = true;
    // The menu works with the highlighted point, and a mouse move is what sets the highlight. The
    // exact position is then assigned so that pixel rounding does not enter the origin checked at
    // the end.
    Move(At(0.5f, 0.7f));
    ASSERT_EQ(m_cEditor.m_nHighlightPoint, 3);
    m_cEditor.m_vMouse = OrlVec2(0.5f, 0.7f);
    QMenu cMenu;
    m_cEditor.BuildMenu(cMenu);
    EXPECT_TRUE(m_cEditor.m_vPoints[3]->m_bSelected);
    EXPECT_FALSE(m_cEditor.m_vPoints[5]->m_bSelected);
    std::map<int, QAction*> mapEntries = Entries(cMenu);
    EXPECT_EQ(mapEntries[CBezierSplineEditor::MENU_COLLAPSE_EXPAND]->text(), "Collapse/expand handles\tH");
    EXPECT_TRUE(mapEntries[CBezierSplineEditor::MENU_SCALE_HANDLES]->isChecked());
    EXPECT_TRUE(mapEntries[CBezierSplineEditor::MENU_ALLOW_SCALE_FLIP]->isChecked());
    m_cEditor.RunMenuAction(CBezierSplineEditor::MENU_COLLAPSE_EXPAND);
    EXPECT_EQ(Curve().GetControlPoints()[1].m_fLength, 0.0f);
    // The entry is a switch: it was checked above, so running it turns the shared setting off.
    m_cEditor.RunMenuAction(CBezierSplineEditor::MENU_ALLOW_SCALE_FLIP);
    EXPECT_FALSE(CBezierSplineEditor::m_bAllowScaleFlip);

    // "From here" scales about the height of the click.
    m_cEditor.RunMenuAction(CBezierSplineEditor::MENU_SCALE_FROM_HERE);
    EXPECT_FLOAT_EQ(m_cEditor.m_fScaleOrigin, 0.7f);
    EXPECT_TRUE(m_cEditor.StopScalingCurve());
}

TEST_F(BezierSplineEditorTest, MakingACurveCyclicalEndsItAtTheHeightItStarts)
{
    Open({{0.0f, 0.2f, 0.0f}, {0.5f, 0.7f, 0.0f}, {1.0f, 0.9f, 0.0f}});
    m_cEditor.RunMenuAction(CBezierSplineEditor::MENU_MAKE_CYCLICAL);
    ASSERT_EQ(m_cEditor.m_vCurvePoints.size(), Curve().GetControlPoints().size());
    EXPECT_FLOAT_EQ(Curve().GetControlPoints().back().m_vecPos.y,
                    Curve().GetControlPoints().front().m_vecPos.y);
    EXPECT_FLOAT_EQ(m_cEditor.m_vCurvePoints.back().m_cPoint.m_fY, 0.2f);
    EXPECT_EQ(m_cHost.m_nUndoRecords, 1);
    EXPECT_FALSE(m_cHost.m_vApplied.empty());
}

TEST_F(BezierSplineEditorTest, ADrawingWithEntriesThatAreNotNumbersKeepsAFiniteRange)
{
    Open({{0.0f, 0.5f, 0.0f}, {1.0f, 0.5f, 0.0f}});
    Curve().SetDrawingMode(true);
    // The curve accepts the NaN as an entry, so the range computed after a stroke has to pass over
    // it. Otherwise the result could depend on where in the list it stands.
    ASSERT_TRUE(Curve().SetDrawnPoint(10, OrlVec2(0.01f, std::nanf(""))));
    m_cEditor.Draw(OrlVec2(0.5f, 0.25f), OrlVec2(0.6f, 0.75f));
    EXPECT_FLOAT_EQ(Curve().GetMinValue(), 0.25f);
    EXPECT_TRUE(std::isfinite(Curve().GetMaxValue()));
    // A stroke from a position that is not a number writes nothing.
    m_cEditor.Draw(OrlVec2(std::nanf(""), 0.5f), OrlVec2(0.6f, 0.75f));
    // Entry 550 lies half way along the first stroke, at 0.25 + 0.5 * 0.5 = 0.5, and must still
    // hold that value after the refused one.
    EXPECT_NEAR(Curve().GetEvenlySpacedPoints()[550].y, 0.5f, 0.01f);
}
