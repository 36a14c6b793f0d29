// Picking and hover in the generation editor, offscreen: icons placed at known positions, a view of
// 0.01 units per pixel, and the mouse put where a test wants it, in both orientations.
#include "tests/ui/generationeditor/GenerationEditorFixture.h"

#include "ui/generationeditor/CGenerationEditor.h"

#include "model/generator/CLink.h"

#include "scene/CForceObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Deselects the model when the editor asks for everything to be deselected, as the main window does.
class CSelectingSysApp : public dvtest::CEditorSysApp
{
public:
    // The override adds the model's own deselection to the base class's handling, so a test can
    // see on the generators and links themselves what the editor asked the application to do.
    void SelectAll(bool bSelect, bool bDeselectModel) override
    {
        // The base call has to stay: SelectAllCalls, which the band test reads, belongs to that
        // class.
        dvtest::CEditorSysApp::SelectAll(bSelect, bDeselectModel);
        if (m_pModel != nullptr)
            m_pModel->SelectAll(bSelect, bDeselectModel);
    }
    CTreeModel* m_pModel = nullptr;
};

// The bool parameter is the orientation, true for landscape, so each test body below runs once per
// orientation with the same editor coordinates.
class GenerationEditorPick : public dvtest::GenerationEditorFixture,
                             public ::testing::WithParamInterface<bool>
{
protected:
    // The two orientation flags are static, and constructing an editor loads them from the stored
    // settings. m_cEditor already exists when SetUp runs, so the values set here are the ones in
    // force when the test body starts.
    void SetUp() override
    {
        GenerationEditorFixture::SetUp();
        m_cSelecting.m_pModel = &Model();
        // Automatic orientation is turned off so that the window and layout shapes cannot replace
        // the orientation under test.
        CGenerationEditor::m_bAutoOrientation = false;
        CGenerationEditor::m_bLandScapeMode = GetParam();
    }

    // The editor showing the model in a 1000 x 1000 pixel view of 0.01 units per pixel around the origin.
    void Show(float fUnitsPerPixel = 0.01f)
    {
        // The square window gives both axes the same scale. With the default argument fHalf is 5,
        // so the view spans -5 to 5 across and -2 to 8 upward in view coordinates.
        m_cEditor.WindowResized(1000, 1000);
        m_cEditor.SetTreeModel(&Model());
        const float fHalf = 500.0f * fUnitsPerPixel;
        // The view is set last, after the resize and the new model, so that the pixel positions
        // worked out by MouseAt rest on exactly this box.
        m_cEditor.GetGrid().SetCurrentView(
            OrlBox2(OrlVec2(-fHalf, -fHalf + 3.0f), OrlVec2(fHalf, fHalf + 3.0f)));
    }

    // Call it after Show: SetTreeModel lays the model out and would move icons placed earlier. A
    // generator that is not placed keeps its layout position, which is the origin for the tree
    // generator in most of these tests.
    static void Place(CGenerator* pGenerator, const OrlVec2& vecAt)
    {
        pGenerator->SetGenIconPosition(vecAt, true);
    }

    // The pixel where an editor point is seen.
    OrlMouseState MouseAt(const OrlVec2& vecEditor) const
    {
        // Editor point (2, 4) is view point (2, 4) in portrait and (4, -2) in landscape. With the
        // default view that is pixel (700, 600) or (900, 0).
        const OrlVec2 vecView = CGenerationEditor::ToView(vecEditor);
        const OrlBox2 cView = m_cEditor.GetGrid().GetCurrentView();
        const float fPixel = m_cEditor.GetGrid().GetSinglePixelScale();
        OrlMouseState cMouse;
        // Rounding to whole pixels keeps a quotient such as 699.9999 from falling to the pixel
        // before, and leaves an error of at most half a pixel, 0.005 units in the default view.
        // Nothing is clamped, so a point outside the view gives a pixel below 0 or above 1000.
        cMouse.SetCoords(OrlVec2(std::round((vecView.x - cView.m_vecMin.x) / fPixel),
                                 std::round((vecView.y - cView.m_vecMin.y) / fPixel)));
        return cMouse;
    }

    // Only the grid's mouse position changes here. The hover or pick call that follows is what
    // reads it, so each new position needs its own call.
    void PointAt(const OrlVec2& vecEditor)
    {
        const OrlMouseState cMouse = MouseAt(vecEditor);
        m_cEditor.GetGrid().SetMouseCoordinates(cMouse.GetX(), cMouse.GetY());
    }

    // Declared before the editor, so it is constructed first and destroyed after it. The modifier,
    // button and key states in the tests are set on this object.
    CSelectingSysApp m_cSelecting;
    CGenerationEditor m_cEditor;
};

// googletest appends this text to the test name, so the two results must differ and hold only
// letters, digits or underscores.
std::string Orientation(const ::testing::TestParamInfo<bool>& sInfo)
{
    return sInfo.param ? "Landscape" : "Portrait";
}
} // namespace

INSTANTIATE_TEST_SUITE_P(BothOrientations, GenerationEditorPick, ::testing::Bool(), Orientation);

TEST_P(GenerationEditorPick, APickTakesTheEarlierOfTwoIconsAndTheHoverTheLater)
{
    CGenerator* pFirst = Add("First", Tree(), 1);
    CGenerator* pSecond = Add("Second", Tree(), 1);
    Show();
    Place(pFirst, OrlVec2(2.0f, 4.0f));
    // The icons are 1.5 apart, so a point midway is 0.75 from each along x. The height added
    // below, sqrt(0.81 - 0.5625) or about 0.497, brings both distances to 0.9.
    Place(pSecond, OrlVec2(3.5f, 4.0f));
    // 0.9 from both centres.
    PointAt(OrlVec2(2.75f, 4.0f + std::sqrt(0.81f - 0.5625f)));

    // The return value tells whether the hover changed: true when Second becomes the hovered
    // generator, false on the repeated call with the mouse unmoved.
    EXPECT_TRUE(m_cEditor.UpdateHoverGenerator());
    EXPECT_EQ(pSecond, m_cEditor.GetHoverGenerator());
    EXPECT_FALSE(m_cEditor.UpdateHoverGenerator());
    EXPECT_EQ(pFirst, m_cEditor.PickGenerator());
    EXPECT_TRUE(pFirst->IsSelected());
    EXPECT_FALSE(pSecond->IsSelected());

    // With Ctrl held the pick toggles; with the right button down it only selects.
    m_cSelecting.SetModifiers(false, true, false);
    EXPECT_EQ(pFirst, m_cEditor.PickGenerator());
    EXPECT_FALSE(pFirst->IsSelected());
    m_cSelecting.SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_RIGHT, true);
    // Ctrl is still held. Two picks in a row tell selecting from toggling: First starts
    // deselected, and two toggles would leave it deselected again.
    EXPECT_EQ(pFirst, m_cEditor.PickGenerator());
    EXPECT_EQ(pFirst, m_cEditor.PickGenerator());
    EXPECT_TRUE(pFirst->IsSelected());

    // Away from both: nothing hovers and nothing is picked.
    PointAt(OrlVec2(2.75f, 6.0f));
    // Going from a hovered generator to none counts as a change too.
    EXPECT_TRUE(m_cEditor.UpdateHoverGenerator());
    EXPECT_EQ(nullptr, m_cEditor.GetHoverGenerator());
    EXPECT_EQ(nullptr, m_cEditor.PickGenerator());
}

TEST_P(GenerationEditorPick, APressCloserThanThreeQuartersMayDragAnyGeneratorButTheTree)
{
    CGenerator* pChild = Add("Child", Tree(), 1);
    Show();
    Place(pChild, OrlVec2(0.0f, 4.0f));
    struct SCase
    {
        OrlVec2 m_vecAt;
        bool m_bCandidate;
    };
    // The distances to Child are 0.8, 0.7 and 0.7, on both sides of the 0.75 limit. The last point
    // is only 0.3 from the tree generator at the origin, which still must not become a candidate.
    for (const SCase& sCase : {SCase{OrlVec2(0.8f, 4.0f), false}, SCase{OrlVec2(0.0f, 4.7f), true},
                               SCase{OrlVec2(0.7f, 4.0f), true}, SCase{OrlVec2(0.0f, 0.3f), false}})
    {
        // A new editor for each case keeps the pressed generator of one case from reaching the
        // next.
        CGenerationEditor cEditor;
        cEditor.WindowResized(1000, 1000);
        // This lays the model out again, and an only child of the tree generator lands at (0, 4),
        // the place given above, so the distances in the table still hold.
        cEditor.SetTreeModel(&Model());
        // MouseAt converts through the grid of m_cEditor. The same view in a window of the same
        // size makes its pixels valid for this editor.
        cEditor.GetGrid().SetCurrentView(m_cEditor.GetGrid().GetCurrentView());
        const OrlMouseState cMouse = MouseAt(sCase.m_vecAt);
        cEditor.GetGrid().SetMouseCoordinates(cMouse.GetX(), cMouse.GetY());
        // The result is false in all four cases, since the mouse has not moved yet. What the call
        // leaves behind is the candidate flag and the pressed generator.
        EXPECT_FALSE(cEditor.CheckForDrag());
        EXPECT_EQ(sCase.m_bCandidate, cEditor.IsDragCandidate())
            << sCase.m_vecAt.x << ", " << sCase.m_vecAt.y;
        EXPECT_EQ(sCase.m_bCandidate ? pChild : nullptr, cEditor.GetPressedGenerator());
    }
}

TEST_P(GenerationEditorPick, MoreThanThreePixelsAlongEitherAxisIsADrag)
{
    OrlMouseState cPress;
    cPress.SetCoords(OrlVec2(100.0f, 200.0f));
    m_cEditor.SetPressMouseState(cPress);
    struct SCase
    {
        float m_fDx;
        float m_fDy;
        bool m_bDrag;
    };
    // The axes are judged separately and the limit itself does not count: (3, 3) is about 4.2
    // pixels away in a straight line and is still no drag, while 4 along one axis is.
    for (const SCase& sCase : {SCase{3, 0, false}, SCase{0, -3, false}, SCase{3, 3, false}, SCase{4, 0, true},
                               SCase{0, 4, true}, SCase{-4, 0, true}, SCase{0, -4, true}})
    {
        OrlMouseState cMouse;
        cMouse.SetCoords(OrlVec2(100.0f + sCase.m_fDx, 200.0f + sCase.m_fDy));
        EXPECT_EQ(sCase.m_bDrag, m_cEditor.MovedEnough(cMouse)) << sCase.m_fDx << ", " << sCase.m_fDy;
    }
}

TEST_P(GenerationEditorPick, ABoxTakesGeneratorsFirstAndLinksOnlyWhenItHoldsNone)
{
    CGenerator* pA = Add("A", Tree(), 1);
    CGenerator* pB = Add("B", Tree(), 1);
    Show();
    Place(pA, OrlVec2(-4.0f, 4.0f));
    Place(pB, OrlVec2(4.0f, 4.0f));
    CLink* pToA = m_cTree.LinkTo("A");
    CLink* pToB = m_cTree.LinkTo("B");

    // Around A and the midpoint of its link (-2, 2): only A.
    m_cEditor.SurroundBoxSelection(OrlBox2(OrlVec2(-5.0f, 1.5f), OrlVec2(-1.5f, 4.5f)));
    EXPECT_TRUE(pA->IsSelected());
    EXPECT_FALSE(pToA->IsSelected());
    // Clears A, so that the checks after the second box see only what that box selected.
    Model().SelectAll(false, false);

    // Around both midpoints (-2, 2) and (2, 2) only, corners given in reverse: the two links.
    m_cEditor.SurroundBoxSelection(OrlBox2(OrlVec2(3.0f, 2.5f), OrlVec2(-3.0f, 1.5f)));
    // The box spans x -3 to 3 and y 1.5 to 2.5, which leaves out the tree generator at (0, 0) and
    // the icons at (-4, 4) and (4, 4). Only because no generator is inside do the links get their
    // turn.
    EXPECT_TRUE(pToA->IsSelected());
    EXPECT_TRUE(pToB->IsSelected());
    for (CGenerator* pGenerator : {Tree(), pA, pB})
        EXPECT_FALSE(pGenerator->IsSelected()) << pGenerator->GetName();
}

TEST_P(GenerationEditorPick, ABandSelectsTheIconsWhoseCentresItHoldsOnScreenGrownByTheMargin)
{
    CGenerator* pIn = Add("In", Tree(), 1);
    CGenerator* pEdge = Add("Edge", Tree(), 1);
    CGenerator* pOut = Add("Out", Tree(), 1);
    Show();
    Place(pIn, OrlVec2(-1.5f, 4.0f));
    Place(pEdge, OrlVec2(1.6f, 4.0f));
    Place(pOut, OrlVec2(1.8f, 4.0f));
    // A band over editor x -2 to 1 and y 3.5 to 4.5 (so 0.6 short of Edge and 0.8 short of Out, drawn in
    // whatever direction the view shows them), dragged from its upper corner down to its lower one.
    const OrlMouseState cStart = MouseAt(OrlVec2(1.0f, 4.5f));
    // In portrait the drag runs from pixel (600, 650) to (300, 550), in landscape from (950, 100)
    // to (850, 400). One axis reverses between the two, so the selection cannot rely on which
    // corner comes first.
    OrlMouseState cEnd = MouseAt(OrlVec2(-2.0f, 3.5f));
    // The zoom start and the updated position define the band on the grid, so both must be set
    // before BoxSelect.
    m_cEditor.GetGrid().SetZoomStart(cStart.GetX(), cStart.GetY(), OrlGrid::DRAG_SELECT);
    m_cEditor.GetGrid().UpdateZoomPosition(cEnd.GetX(), cEnd.GetY());
    m_cEditor.BoxSelect(cEnd);
    EXPECT_TRUE(pIn->IsSelected());
    // Edge is 0.6 outside the band and taken, Out is 0.8 outside and not, which puts the margin
    // between those two values.
    EXPECT_TRUE(pEdge->IsSelected());
    EXPECT_FALSE(pOut->IsSelected());
    EXPECT_FALSE(Tree()->IsSelected());
    // The old selection is cleared through the application once for the whole band, not once per
    // icon.
    EXPECT_EQ(1, m_cSelecting.SelectAllCalls());
}

TEST_P(GenerationEditorPick, ALinkIsPickedWithinFivePixelsOrNearItsMidpoint)
{
    // A gets no parent, so the link from A to B is the only one near the mouse.
    CGenerator* pA = Add("A", nullptr, 1);
    CGenerator* pB = Add("B", pA, 2);
    // A coarse view: one unit per pixel, so that five pixels reach beyond the midpoint's 0.2.
    Show(1.0f);
    Place(pA, OrlVec2(20.0f, 40.0f));
    Place(pB, OrlVec2(20.0f, 40.0f));
    Place(Tree(), OrlVec2(-300.0f, -300.0f));
    CLink* pLink = m_cTree.LinkTo("B");
    // The two generators share one position: the distance is the distance to it.
    PointAt(OrlVec2(26.0f, 40.0f));
    // 26 is 6 pixels from the shared position at x 20 and misses; 24 is 4 pixels away and hits,
    // although it is far outside the midpoint's 0.2.
    EXPECT_FALSE(m_cEditor.PickLink());
    PointAt(OrlVec2(24.0f, 40.0f));
    EXPECT_TRUE(m_cEditor.PickLink());
    EXPECT_TRUE(pLink->IsSelected());
}

TEST_P(GenerationEditorPick, ALinkMissingAnEndIsNeitherPickedNorBoxed)
{
    CGenerator* pA = Add("A", Tree(), 1);
    Show();
    Place(pA, OrlVec2(0.0f, 4.0f));
    // The second end is null, so code that reads both ends of a link without checking would fail
    // on this one.
    CLink* pLoose = m_cTree.RawLink(pA, nullptr);
    ASSERT_NE(nullptr, pLoose);
    PointAt(OrlVec2(0.0f, 4.0f));
    for (CLink* pLink : Model().GetLinks())
        pLink->Select(false);
    // The box stops at y 3.9, just below A's centre at 4. It holds no generator, so the selection
    // goes on to examine the links, the loose one included.
    m_cEditor.SurroundBoxSelection(OrlBox2(OrlVec2(-0.5f, 3.5f), OrlVec2(0.5f, 3.9f)));
    EXPECT_FALSE(pLoose->IsSelected());
    PointAt(OrlVec2(0.0f, 4.05f));
    // The result is left unchecked because the complete link from the tree generator also ends at
    // A and may be picked here.
    m_cEditor.PickLink();
    EXPECT_FALSE(pLoose->IsSelected());
}

TEST_P(GenerationEditorPick, WithSpaceHeldAClickMakesAHandDrawnGeneratorTheTarget)
{
    CGenerator* pTrunk = Add("Trunk", Tree(), 1);
    CGenerator* pFirst = Add("First", pTrunk, 2);
    CGenerator* pSecond = Add("Second", pTrunk, 2);
    pFirst->SetHandDrawn(true);
    pSecond->SetHandDrawn(true);
    // First starts as the target, so the test also shows that the flag moves: choosing Second has
    // to clear it.
    pFirst->m_bHandDrawnTarget = true;
    Show();
    Place(pFirst, OrlVec2(-2.0f, 8.0f));
    Place(pSecond, OrlVec2(2.0f, 8.0f));
    PointAt(OrlVec2(2.0f, 8.2f));
    m_cSelecting.SetCharacterDown(' ', true);
    EXPECT_TRUE(m_cEditor.Pick(true));
    EXPECT_TRUE(pSecond->m_bHandDrawnTarget);
    EXPECT_FALSE(pFirst->m_bHandDrawnTarget);
    EXPECT_TRUE(pSecond->IsSelected());

    // A click on empty space clears the selection and picks nothing.
    m_cSelecting.SetCharacterDown(' ', false);
    PointAt(OrlVec2(0.0f, 6.0f));
    EXPECT_FALSE(m_cEditor.Pick(true));
    EXPECT_FALSE(pSecond->IsSelected());
}

// Show is not called, so the window never gets a size and no usable scale exists between pixels
// and editor units. Each query must then report nothing found and leave the selection alone.
TEST_P(GenerationEditorPick, AZeroSizedViewPicksNothing)
{
    CGenerator* pA = Add("A", Tree(), 1);
    m_cEditor.SetTreeModel(&Model());
    m_cEditor.GetGrid().SetMouseCoordinates(0, 0);
    EXPECT_FALSE(m_cEditor.Pick(true));
    EXPECT_EQ(nullptr, m_cEditor.PickGenerator());
    EXPECT_FALSE(m_cEditor.PickLink());
    EXPECT_FALSE(m_cEditor.CheckForDrag());
    EXPECT_FALSE(m_cEditor.IsDragCandidate());
    m_cEditor.UpdateHoverGenerator();
    EXPECT_EQ(nullptr, m_cEditor.GetHoverGenerator());
    EXPECT_FALSE(m_cEditor.UpdateHoverLevel());
    EXPECT_FALSE(pA->IsSelected());
    EXPECT_FALSE(Tree()->IsSelected());
}

TEST_P(GenerationEditorPick, AGeneratorDeletedBetweenTwoMotionsIsNeverReached)
{
    CGenerator* pA = Add("A", Tree(), 1);
    Show();
    Place(pA, OrlVec2(0.0f, 4.0f));
    PointAt(OrlVec2(0.0f, 4.1f));
    m_cEditor.UpdateHoverGenerator();
    m_cEditor.SetPressedGenerator(pA);
    m_cEditor.SetMessageHoverGenerator(pA);
    // Without a hovered A the deletion below would prove nothing, so the test stops here if the
    // setup failed.
    ASSERT_EQ(pA, m_cEditor.GetHoverGenerator());
    ASSERT_TRUE(Model().DeleteObjects({pA}, false));
    // The kept pointers are compared only with the model's current list.
    EXPECT_TRUE(m_cEditor.UpdateHoverGenerator());
    EXPECT_EQ(nullptr, m_cEditor.GetHoverGenerator());
    EXPECT_EQ(nullptr, m_cEditor.GetMessageHoverGenerator());
    // The mouse is still 0.1 from where A's icon stood, so a leftover pointer or link would show
    // up as a successful pick.
    EXPECT_FALSE(m_cEditor.Pick(true));
}

TEST_P(GenerationEditorPick, TheHoverRowIsTheLevelUnderTheMouse)
{
    Show();
    struct SCase
    {
        float m_fY;
        int m_nLevel;
    };
    // Rows are 4 units apart and the mouse belongs to the nearest one: 5.9 / 4 is 1.475 and gives
    // level 1, 6.1 / 4 is 1.525 and gives level 2. Level 0 also covers the part below the origin,
    // down to -2.
    for (const SCase& sCase :
         {SCase{5.9f, 1}, SCase{6.1f, 2}, SCase{-1.9f, 0}, SCase{1.9f, 0}, SCase{2.1f, 1}})
    {
        PointAt(OrlVec2(0.0f, sCase.m_fY));
        m_cEditor.UpdateHoverLevel();
        EXPECT_EQ(sCase.m_nLevel, m_cEditor.GetHoverLevel()) << sCase.m_fY;
    }
    PointAt(OrlVec2(0.0f, 2.5f));
    // The loop ended on level 1, and 2.5 lies in that same row, so nothing changes. At 6.5 the row
    // becomes 2 and the call returns true.
    EXPECT_FALSE(m_cEditor.UpdateHoverLevel());
    PointAt(OrlVec2(0.0f, 6.5f));
    EXPECT_TRUE(m_cEditor.UpdateHoverLevel());
}

TEST_P(GenerationEditorPick, SwapTurnsAViewPointIntoTheEditorAndBack)
{
    OrlVec2 vecPoint(3.0f, -2.0f);
    // Swap takes (x, y) to (-y, x) and SwapOtherWay takes (x, y) to (y, -x). They are opposite
    // quarter turns and give the same result in both orientations.
    CGenerationEditor::Swap(vecPoint);
    EXPECT_FLOAT_EQ(2.0f, vecPoint.x);
    EXPECT_FLOAT_EQ(3.0f, vecPoint.y);
    CGenerationEditor::SwapOtherWay(vecPoint);
    EXPECT_FLOAT_EQ(3.0f, vecPoint.x);
    EXPECT_FLOAT_EQ(-2.0f, vecPoint.y);
}

TEST_P(GenerationEditorPick, ACurveSeenCloseUpHasNoMorePointsThanTheScreenShows)
{
    Show();
    // Far from the view: only the minimum.
    EXPECT_EQ(20, m_cEditor.CurvePointCount(OrlVec2(1000.0f, 1000.0f), OrlVec2(2000.0f, 5000.0f), 2.1f, 20));
    // Thousands of units long across a 1000-pixel view: at most about the pixels across and up.
    const int nLong =
        m_cEditor.CurvePointCount(OrlVec2(-4000.0f, -4000.0f), OrlVec2(4000.0f, 4000.0f), 2.1f, 20);
    // 2002 is 1000 pixels across plus 1000 up plus 2. Without that limit the 8000 units along each
    // axis would ask for well over a million points.
    EXPECT_LE(nLong, 2002);
    EXPECT_GE(nLong, 20);
    // A short curve keeps its density: 4 units at 0.01 per pixel and 0.1 per pixel is 40 + 2.
    EXPECT_EQ(42, m_cEditor.CurvePointCount(OrlVec2(0.0f, 0.0f), OrlVec2(0.0f, 4.0f), 0.1f, 20));
    // An enormous quotient stays defined.
    m_cEditor.GetGrid().SetCurrentView(OrlBox2(OrlVec2(-1e-3f, -1e-3f), OrlVec2(1e-3f, 1e-3f)));
    // At 0.000002 units per pixel this curve is about 1e36 pixels long, far beyond the range of an
    // int. Converting such a float to int is undefined in C++, so the count has to be limited
    // before the conversion.
    const int nHuge = m_cEditor.CurvePointCount(OrlVec2(-1e30f, 0.0f), OrlVec2(1e30f, 0.0f), 2.1f, 20);
    EXPECT_GE(nHuge, 20);
    EXPECT_LE(nHuge, 2002);
}

TEST_P(GenerationEditorPick, TheStatisticsCountWithThousandsSeparators)
{
    CGenerator* pA = Add("A", Tree(), 1);
    // The total is 1200 here, 33 below and the start node, 1234 in all, which is just enough to
    // need a separator.
    for (int n = 0; n < 1200; ++n)
        m_cTree.AddNode(std::make_unique<dvtest::CTestNode>(), pA, nullptr);
    // The tree generator holds the start node already.
    for (int n = 0; n < 33; ++n)
        m_cTree.AddNode(std::make_unique<dvtest::CTestNode>(), Tree(), nullptr);
    Show();
    CForceObject* pForce = Model().AddForceObject(std::make_unique<CForceObject>());
    ASSERT_NE(nullptr, pForce);
    const std::vector<std::string> vLines = m_cEditor.GetStatisticsLines();
    // An ASSERT, because the lines below index the vector and must not run on a shorter one.
    ASSERT_EQ(4u, vLines.size());
    EXPECT_EQ("Nodes: 1,234", vLines[0]);
    EXPECT_EQ("Forces: 1", vLines[1]);
    EXPECT_EQ("Collision objects: 0", vLines[2]);
    EXPECT_EQ("Projectors: 0", vLines[3]);
}

// The mouse as the view hands it over: a press on an icon, motions with the left button recorded down and
// a release over another generator that takes children.
TEST_P(GenerationEditorPick, APressOnAnIconAndAMotionWithTheButtonHeldDragItOntoAnotherGenerator)
{
    // The generator dropped on must accept children, so Host is built from a node kind that says
    // it can have them.
    class CParentNode : public dvtest::CTestNode
    {
    public:
        bool CanHaveChildren() const override { return true; }
    };
    CNode* pParentKind = m_cTree.KeepTemplate(std::make_unique<CParentNode>());
    CGenerator* pHost =
        m_cTree.AddGenerator(pParentKind, dvtest::SGeneratorOptions().Named("Host").Level(1).Below(Tree()));
    CGenerator* pMoved = Add("Moved", Tree(), 1);
    Show();
    Place(pHost, OrlVec2(-2.0f, 4.0f));
    Place(pMoved, OrlVec2(2.0f, 4.0f));

    OrlMouseState cPress = MouseAt(OrlVec2(2.0f, 4.0f));
    cPress.SetEventButton(OrlMouseState::MOUSE_BUTTON_LEFT);
    m_cEditor.MouseButtonPress(cPress);
    ASSERT_TRUE(m_cEditor.IsDragCandidate());
    bool bRedraw = false;
    // The first motion is already 100 pixels from the press, well over the three-pixel limit, so
    // it can start the drag. The last one puts the mouse on Host's centre.
    for (const OrlVec2& vecAt : {OrlVec2(1.0f, 4.0f), OrlVec2(-1.0f, 4.0f), OrlVec2(-2.0f, 4.0f)})
    {
        OrlMouseState cMotion = MouseAt(vecAt);
        // Each motion has a new mouse state, so the held button must be recorded in it again. The
        // press and the release name their button through SetEventButton instead.
        cMotion.SetButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, true);
        m_cEditor.MouseMotion(cMotion, OrlVec2(0.0f, 0.0f), bRedraw);
    }
    EXPECT_TRUE(m_cEditor.IsDragging());
    EXPECT_EQ(pHost, m_cEditor.GetHoverGenerator());
    OrlMouseState cRelease = MouseAt(OrlVec2(-2.0f, 4.0f));
    cRelease.SetEventButton(OrlMouseState::MOUSE_BUTTON_LEFT);
    m_cEditor.MouseButtonRelease(cRelease);

    std::vector<CGenerator*> vParents;
    Model().GetAllGeneratorsLinkedTo(pMoved, vParents);
    // Exactly one parent means that the drop replaced the link from the tree generator and did not
    // add a second one.
    ASSERT_EQ(1u, vParents.size());
    EXPECT_EQ(pHost, vParents.front());
    // Moved takes its new parent's level plus one: Host is at 1, so it goes from 1 to 2.
    EXPECT_EQ(2, pMoved->GetLevel());
    EXPECT_TRUE(m_cEditor.GetDragSet().empty());
}
