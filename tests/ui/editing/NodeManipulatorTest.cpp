// The node manipulator's handle list and what its drawing records without drawing: which handles a
// refresh gathers for the edited node and the selection in each mode, which handles are valid, their
// colours, the world size of a pixel, and the window outlines of ring sectors, arrows and discs at
// known cameras.
#include "ui/editing/CNodeManipulator.h"

#include "tests/ui/editing/ManipulatorCamera.h"
#include "tests/ui/editing/NodeHandleNodes.h"

#include "framework/OrlMathConstants.h"
#include "framework/OrlProperty.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using dvtest::CHandleNode;
using SHandle = CNodeManipulator::SHandle;

// Side of the square viewport in pixels. At 100 pixels per unit it shows world -1 to 1 in x and y,
// but recorded outlines may reach past it, as the arrow's point at 258 does.
constexpr int c_nSize = 200;

// Looks down -z at the origin, 100 pixels per unit: world (x, y) lands on window (100 + 100 x,
// 100 + 100 y), and the camera's right axis is +x.
OrlCameraDescription TopCamera()
{
    return dvtest::ManipulatorCamera(OrlVec3(0.0f, 0.0f, 10.0f), OrlVec3(0.0f, 1.0f, 0.0f), c_nSize, true);
}

// The kind is a plain int so that a test can pass 3, a value for which no outline is recorded.
// Fields other than name and shape keep the defaults of SHandle, and several tests rely on them,
// for instance for a position at the origin.
SHandle NamedHandle(const char* szName, int nKind = CNodeManipulator::SHAPE_FLAT_RING)
{
    SHandle sHandle;
    sHandle.m_strName = szName;
    sHandle.m_eShape = nKind;
    return sHandle;
}

// x and y may differ by a thousandth of a pixel, as they come from float projections, while z must
// be exactly 0: an outline point carries no depth.
void ExpectWindowPoint(float fX, float fY, const OrlVec3& vecWindow, const std::string& strWhat)
{
    EXPECT_NEAR(fX, vecWindow.x, 1e-3f) << strWhat;
    EXPECT_NEAR(fY, vecWindow.y, 1e-3f) << strWhat;
    EXPECT_EQ(0.0f, vecWindow.z) << strWhat;
}

// Ties a manipulator to the fixture's tree model. The edited node is not handed to the
// manipulator: tests set it as the model's helper node, and Refresh and Hover take it from there.
class NodeManipulatorHandles : public dvtest::CNodeHandleFixture
{
protected:
    void SetUp() override
    {
        CNodeHandleFixture::SetUp();
        m_cManipulator.SetTreeModel(&Model());
    }
    // Gives the names in list order with duplicates kept, so comparing the result checks the order
    // and number of the handles as well as which ones they are.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> vNames;
        for (const SHandle& sHandle : m_cManipulator.GetHandles())
            vNames.push_back(sHandle.m_strName);
        return vNames;
    }

    CNodeManipulator m_cManipulator;
};
} // namespace

TEST_F(NodeManipulatorHandles, NodeEditingGathersTheSelectedCapsSevenRings)
{
    CCapNode& cCap = AddCapOnSpine();
    // The cap has to be the helper node even though it is also passed to Refresh: with no edited
    // node, node editing gathers nothing from the selection.
    Model().SetHelperNode(&cCap);
    m_cManipulator.SetEditMode(CNodeManipulator::EDIT_NODE);
    m_cManipulator.Refresh({&cCap}, 0, 0, nullptr);

    // "Slope" is expected twice, so a name alone does not tell a cap's handles apart.
    const std::vector<std::string> vExpected = {"Angle",  "Slope",         "Slope",     "Displacement",
                                                "Offset", "Lip thickness", "Lip height"};
    EXPECT_EQ(vExpected, Names());
    for (const SHandle& sHandle : m_cManipulator.GetHandles())
    {
        EXPECT_EQ(&cCap, sHandle.m_pNode) << sHandle.m_strName;
        EXPECT_EQ(CNodeManipulator::SHAPE_FLAT_RING, sHandle.m_eShape) << sHandle.m_strName;
        // Each ring edits one of the cap's own properties, so it is shown in node editing.
        EXPECT_NE(nullptr, sHandle.m_pProperty) << sHandle.m_strName;
        EXPECT_TRUE(m_cManipulator.HandleValid(sHandle)) << sHandle.m_strName;
    }
    OrlVec3 vecFirst;
    ASSERT_TRUE(m_cManipulator.GetFirstHandlePos(vecFirst));
    EXPECT_EQ(m_cManipulator.GetHandles().front().m_vPosition, vecFirst);

    // With no objects given, the edited node's own handles.
    m_cManipulator.Refresh({}, 0, 0, nullptr);
    EXPECT_EQ(7u, m_cManipulator.GetHandles().size());
}

TEST_F(NodeManipulatorHandles, WhatARefreshGathersFollowsTheModeTheKindAndTheFirstObject)
{
    // The handles have one-letter names so that each case below can state its expected list as
    // letters. The number after the handles is what the node answers about its kind: 2 counts as
    // supported, 3 as not.
    CHandleNode& cEdited = AddHandleNode({NamedHandle("a"), NamedHandle("b")});
    CHandleNode& cOther = AddHandleNode({NamedHandle("c")});
    CHandleNode& cUnsupported = AddHandleNode({NamedHandle("u")}, 3);
    CHandleNode& cLeafLike = AddHandleNode({NamedHandle("l")}, 2);
    CHandleNode& cInvalid = AddHandleNode({NamedHandle("i")});
    // Still a node of a supported kind, so this flag alone is why its handle "i" is left out.
    cInvalid.m_bValidPosition.store(false);
    // A display object that is no node. Its place in the selection matters: in first place it
    // empties the result, further back it is passed over.
    dvtest::CManipulatorTarget cNotANode;

    // One refresh: the mode, the edited node (null for none), the objects given and the names
    // expected, in order.
    struct SCase
    {
        const char* m_szWhat;
        CNodeManipulator::EEditMode m_eMode;
        CNode* m_pHelper;
        std::vector<OrlDisplayObject*> m_vObjects;
        std::vector<std::string> m_vNames;
    };
    // The cases separate two kinds of check. The edited node and the first object decide whether
    // anything is gathered, so {cNotANode, cEdited} gives nothing. Later objects are judged one by
    // one, so {cEdited, cNotANode, cOther} still gives a, b, c. Generator editing ignores the
    // selection: cOther is given first there, yet "c" is not gathered.
    const std::vector<SCase> vCases = {
        {"node editing, the selection in order",
         CNodeManipulator::EDIT_NODE,
         &cEdited,
         {&cOther, &cEdited},
         {"c", "a", "b"}},
        {"node editing, no objects: the edited node", CNodeManipulator::EDIT_NODE, &cEdited, {}, {"a", "b"}},
        {"node editing, later objects that are no nodes are skipped",
         CNodeManipulator::EDIT_NODE,
         &cEdited,
         {&cEdited, &cNotANode, &cOther},
         {"a", "b", "c"}},
        {"node editing, a first object that is no node",
         CNodeManipulator::EDIT_NODE,
         &cEdited,
         {&cNotANode, &cEdited},
         {}},
        {"node editing, nodes not valid for manipulation are skipped",
         CNodeManipulator::EDIT_NODE,
         &cEdited,
         {&cEdited, &cInvalid},
         {"a", "b"}},
        {"node editing, a kind answering 2 is supported", CNodeManipulator::EDIT_NODE, &cLeafLike, {}, {"l"}},
        {"node editing, a kind without node handles",
         CNodeManipulator::EDIT_NODE,
         &cUnsupported,
         {&cUnsupported, &cEdited},
         {}},
        {"node editing, no edited node", CNodeManipulator::EDIT_NODE, nullptr, {&cEdited}, {}},
        {"generator editing: the edited node only",
         CNodeManipulator::EDIT_GENERATOR,
         &cEdited,
         {&cOther, &cEdited},
         {"a", "b"}},
        {"free-hand editing gathers none", CNodeManipulator::EDIT_FREEHAND, &cEdited, {&cEdited}, {}},
    };
    for (const SCase& sCase : vCases)
    {
        // Empties the list between cases, so that a case expecting no names tests its own refresh
        // and not what the case before left behind.
        m_cManipulator.Clear();
        Model().SetHelperNode(sCase.m_pHelper);
        m_cManipulator.SetEditMode(sCase.m_eMode);
        m_cManipulator.Refresh(sCase.m_vObjects, 0, 0, nullptr);
        EXPECT_EQ(sCase.m_vNames, Names()) << sCase.m_szWhat;
    }

    // A refresh with an unsupported edited node forgets handles gathered before, in any mode.
    Model().SetHelperNode(&cEdited);
    m_cManipulator.SetEditMode(CNodeManipulator::EDIT_NODE);
    m_cManipulator.Refresh({}, 0, 0, nullptr);
    // The list must be filled first, otherwise finding it empty after the next refresh would prove
    // nothing.
    ASSERT_EQ(2u, m_cManipulator.GetHandles().size());
    Model().SetHelperNode(&cUnsupported);
    m_cManipulator.SetEditMode(CNodeManipulator::EDIT_FREEHAND);
    m_cManipulator.Refresh({}, 0, 0, nullptr);
    EXPECT_TRUE(m_cManipulator.GetHandles().empty());
    OrlVec3 vecFirst;
    // With an empty list there is no first position, and the caller learns this from the result,
    // so the vector must not be used without checking it.
    EXPECT_FALSE(m_cManipulator.GetFirstHandlePos(vecFirst));
}

// Handles belong to nodes in the list, but the list as a whole depends on the edited node, so
// removing a node has two different effects.
TEST_F(NodeManipulatorHandles, RemovingANodeDropsItsHandlesAndTheEditedNodesGoingDropsAll)
{
    CHandleNode& cEdited = AddHandleNode({NamedHandle("a")});
    CHandleNode& cOther = AddHandleNode({NamedHandle("b"), NamedHandle("c")});
    // The third node tells the two effects apart: "d" outlives the removal of cOther, then goes
    // with cEdited although cThird itself is never removed.
    CHandleNode& cThird = AddHandleNode({NamedHandle("d")});
    Model().SetHelperNode(&cEdited);
    m_cManipulator.SetEditMode(CNodeManipulator::EDIT_NODE);
    m_cManipulator.Refresh({&cEdited, &cOther, &cThird}, 0, 0, nullptr);
    ASSERT_EQ((std::vector<std::string>{"a", "b", "c", "d"}), Names());

    m_cManipulator.RemoveObject(&cOther);
    EXPECT_EQ((std::vector<std::string>{"a", "d"}), Names());
    m_cManipulator.RemoveObject(&cEdited);
    EXPECT_TRUE(Names().empty());
}

TEST_F(NodeManipulatorHandles, HandlesAreValidByModeAndWhatTheyEdit)
{
    CCapNode& cNode = AddCapOnSpine();
    // A real property of the cap, since in node editing a handle is valid through its non-null
    // property pointer.
    OrlProperty* pProperty = cNode.GetNodeEditProperty(CCapNode::REC_ANGLE);
    ASSERT_NE(nullptr, pProperty);

    // One handle set up in the ways that matter to HandleValid. For the two generator indices -1
    // means none, while 0 is a real index, as the force case shows.
    struct SCase
    {
        const char* m_szWhat;
        bool m_bEnabled;
        bool m_bNodeProperty;
        int m_nGeneratorProperty;
        int m_nGeneratorForce;
        bool m_abValid[3]; // generator, node, free-hand editing
    };
    // Each kind of target is valid in exactly one mode: a node property in node editing, a
    // generator property or force in generator editing. The last row has a target for both modes,
    // so its three false results come from being disabled.
    const SCase aCases[] = {
        {"a node property", true, true, -1, -1, {false, true, false}},
        {"a generator property", true, false, 3, -1, {true, false, false}},
        {"a generator force", true, false, -1, 0, {true, false, false}},
        {"nothing to edit", true, false, -1, -1, {false, false, false}},
        {"everything, but disabled", false, true, 3, 0, {false, false, false}},
    };
    // The order must match the columns of m_abValid, because the loop uses the same index for
    // both.
    const CNodeManipulator::EEditMode aeModes[] = {
        CNodeManipulator::EDIT_GENERATOR, CNodeManipulator::EDIT_NODE, CNodeManipulator::EDIT_FREEHAND};
    for (const SCase& sCase : aCases)
    {
        SHandle sHandle;
        sHandle.m_pNode = &cNode;
        sHandle.m_bEnabled = sCase.m_bEnabled;
        sHandle.m_pProperty = sCase.m_bNodeProperty ? pProperty : nullptr;
        sHandle.m_nDerivedPropertyIndex = sCase.m_nGeneratorProperty;
        sHandle.m_nForcePropertyIndex = sCase.m_nGeneratorForce;
        for (int m = 0; m < 3; ++m)
        {
            m_cManipulator.SetEditMode(aeModes[m]);
            EXPECT_EQ(sCase.m_abValid[m], m_cManipulator.HandleValid(sHandle))
                << sCase.m_szWhat << ", mode " << m;
        }
    }
}

// The handle is neither active nor given a property, so the colour here depends on the mode and
// the dimming alone. The yellow of an active handle is checked with Hover.
TEST_F(NodeManipulatorHandles, ColoursAreOrangeInNodeEditingPaleOtherwiseAndDimmedToTwoFifths)
{
    SHandle sHandle;
    struct SCase
    {
        CNodeManipulator::EEditMode m_eMode;
        bool m_bDimmed;
        OrlVec4 m_vecColour;
    };
    // Dimming multiplies red, green and blue by 0.4 and leaves alpha at 1: the orange's green
    // 0.714 becomes 0.2856 and its blue 0.122 becomes 0.0488.
    const SCase aCases[] = {
        {CNodeManipulator::EDIT_NODE, false, OrlVec4(1.0f, 0.714f, 0.122f, 1.0f)},
        {CNodeManipulator::EDIT_NODE, true, OrlVec4(0.4f, 0.2856f, 0.0488f, 1.0f)},
        {CNodeManipulator::EDIT_GENERATOR, false, OrlVec4(0.831f, 0.867f, 0.827f, 1.0f)},
        {CNodeManipulator::EDIT_FREEHAND, true, OrlVec4(0.3324f, 0.3468f, 0.3308f, 1.0f)},
    };
    for (const SCase& sCase : aCases)
    {
        m_cManipulator.SetEditMode(sCase.m_eMode);
        sHandle.m_bDimmed = sCase.m_bDimmed;
        const OrlVec4 vecColour = m_cManipulator.HandleColour(sHandle);
        EXPECT_NEAR(sCase.m_vecColour.x, vecColour.x, 1e-6f) << sCase.m_eMode << sCase.m_bDimmed;
        EXPECT_NEAR(sCase.m_vecColour.y, vecColour.y, 1e-6f) << sCase.m_eMode << sCase.m_bDimmed;
        EXPECT_NEAR(sCase.m_vecColour.z, vecColour.z, 1e-6f) << sCase.m_eMode << sCase.m_bDimmed;
        EXPECT_EQ(1.0f, vecColour.w);
    }
}

TEST(NodeManipulatorOutlines, APixelsWorldSizeComesFromTheCamerasRightAxis)
{
    const OrlCameraDescription cTop = TopCamera();
    // 100 pixels per unit make a pixel 1 / 100 = 0.01 units. The point is off centre and raised to
    // z = 1 to show that neither changes the size under this camera.
    EXPECT_NEAR(0.01f, CNodeManipulator::GetPixelSizeForPoint(OrlVec3(0.3f, -0.2f, 1.0f), cTop), 1e-6f);
    // Farther from a perspective camera a pixel covers more.
    const OrlCameraDescription cPerspective =
        dvtest::ManipulatorCamera(OrlVec3(0.0f, 0.0f, 10.0f), OrlVec3(0.0f, 1.0f, 0.0f), c_nSize, false);
    // The points lie 20 and 10 units from the camera, so the sizes should stand at 2 to 1. The
    // factor 1.9 leaves room for rounding.
    EXPECT_GT(CNodeManipulator::GetPixelSizeForPoint(OrlVec3(0.0f, 0.0f, -10.0f), cPerspective),
              1.9f * CNodeManipulator::GetPixelSizeForPoint(OrlVec3(0.0f, 0.0f, 0.0f), cPerspective));
    // A camera whose matrices are still empty projects everything to one place.
    EXPECT_EQ(0.0f,
              CNodeManipulator::GetPixelSizeForPoint(OrlVec3(0.0f, 0.0f, 0.0f), OrlCameraDescription()));
}

TEST(NodeManipulatorOutlines, ARingSectorRecordsInnerAndOuterPairsAlongItsArcAndItsMiddleDragLine)
{
    CNodeManipulator cManipulator;
    cManipulator.SetHandleScale(0.4f); // 40 pixels
    SHandle sRing = NamedHandle("ring");
    // Local y and z turn onto world x and y.
    sRing.m_mOrientation =
        OrlMatrix3(OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3(0.0f, 1.0f, 0.0f));
    // The centre lands on window (110, 120), and the expected points are measured from there.
    sRing.m_vPosition = OrlVec3(0.1f, 0.2f, 0.0f);
    // Radii are multiplied by the handle scale: 1 x 0.4 is 0.4 units or 40 pixels, and the outer
    // radius of 2 gives 80.
    sRing.m_fInnerRadius = 1.0f;
    sRing.m_fOuterRadius = 2.0f;
    // The count is of sample angles, both ends included: 3 over a quarter turn give 0, 45 and 90
    // degrees. With an inner and an outer point at each, that makes 6 points.
    sRing.m_nSegments = 3;
    sRing.m_fArcStart = 0.0f;
    sRing.m_fArcEnd = 0.5f * c_fPi;
    ASSERT_TRUE(cManipulator.RecordOutline(sRing, TopCamera()));
    ASSERT_EQ(6u, sRing.m_vScreenOutline.size());
    // At 45 degrees the inner point lies 40 x 0.7071 = 28.28 pixels from the centre along both
    // axes, and the outer one twice as far.
    const float r = 40.0f * std::sqrt(0.5f);
    // Each row is one angle, inner point first. The arc starts along local y, which is window
    // right, and turns towards local z, which is window up.
    const float afExpected[6][2] = {{150.0f, 120.0f},         {190.0f, 120.0f},
                                    {110.0f + r, 120.0f + r}, {110.0f + 2.0f * r, 120.0f + 2.0f * r},
                                    {110.0f, 160.0f},         {110.0f, 200.0f}};
    for (int i = 0; i < 6; ++i)
        ExpectWindowPoint(afExpected[i][0], afExpected[i][1],
                          sRing.m_vScreenOutline[static_cast<std::size_t>(i)], "point " + std::to_string(i));
    EXPECT_FALSE(sRing.m_bClipped);
    // The drag line runs across the middle pair, from the outer point to the inner one.
    EXPECT_NEAR(110.0f + 2.0f * r, sRing.m_vScreenLineStart.x, 1e-3f);
    EXPECT_NEAR(120.0f + 2.0f * r, sRing.m_vScreenLineStart.y, 1e-3f);
    EXPECT_NEAR(110.0f + r, sRing.m_vScreenLineEnd.x, 1e-3f);
    EXPECT_NEAR(120.0f + r, sRing.m_vScreenLineEnd.y, 1e-3f);

    // Rings and discs of fewer than two segments have no arc to span: nothing is recorded, so nothing
    // can be hit.
    for (const int nSegments : {1, 0, -3})
    {
        // On the first pass the ring still holds the six points recorded above, so an empty
        // outline shows that a refused recording also clears the old one. A stale outline could
        // otherwise still be hit.
        sRing.m_nSegments = nSegments;
        EXPECT_FALSE(cManipulator.RecordOutline(sRing, TopCamera())) << nSegments;
        EXPECT_TRUE(sRing.m_vScreenOutline.empty()) << nSegments;
        SHandle sDisc = NamedHandle("disc", CNodeManipulator::SHAPE_DISC);
        sDisc.m_nSegments = nSegments;
        EXPECT_FALSE(cManipulator.RecordOutline(sDisc, TopCamera())) << nSegments;
        EXPECT_TRUE(sDisc.m_vScreenOutline.empty()) << nSegments;
    }
}

TEST(NodeManipulatorOutlines, AnArrowRecordsItsSixStripPointsAcrossTheView)
{
    CNodeManipulator cManipulator;
    cManipulator.SetHandleScale(0.4f);
    SHandle sArrow = NamedHandle("arrow", CNodeManipulator::SHAPE_ARROW);
    sArrow.m_vPosition = OrlVec3(-0.5f, 0.0f, 0.0f);
    // The tip gives the direction and not the end: the arrow is 8 x 26 = 208 pixels long whatever
    // this distance of 3, so it ends at 50 + 208 = 258.
    sArrow.m_vTip = OrlVec3(3.0f, 0.0f, 0.0f);
    sArrow.m_fSize = 1.0f;
    ASSERT_TRUE(cManipulator.RecordOutline(sArrow, TopCamera()));
    ASSERT_EQ(6u, sArrow.m_vScreenOutline.size());
    // s = 0.65 x 0.4 = 0.26 units, 26 pixels: the bar runs 8 s from the base.
    const float afExpected[6][2] = {{50.0f, 100.0f}, {76.0f, 74.0f},   {76.0f, 126.0f},
                                    {232.0f, 74.0f}, {232.0f, 126.0f}, {258.0f, 100.0f}};
    for (int i = 0; i < 6; ++i)
        ExpectWindowPoint(afExpected[i][0], afExpected[i][1],
                          sArrow.m_vScreenOutline[static_cast<std::size_t>(i)], "point " + std::to_string(i));
}

TEST(NodeManipulatorOutlines, ADiscRecordsItsCentreAndAClosedRimFacingTheCamera)
{
    CNodeManipulator cManipulator;
    SHandle sDisc = NamedHandle("disc", CNodeManipulator::SHAPE_DISC);
    sDisc.m_vPosition = OrlVec3(0.2f, -0.3f, 0.5f);
    sDisc.m_fSize = 0.5f; // world units, whatever the handle scale
    // Nine rim points with the last repeating the first leave eight steps of 45 degrees. The
    // centre in front of them makes ten points.
    sDisc.m_nSegments = 9;
    // A scale that would show at once if it were applied: the radius would be 350 pixels instead
    // of 50.
    cManipulator.SetHandleScale(7.0f);
    ASSERT_TRUE(cManipulator.RecordOutline(sDisc, TopCamera()));
    ASSERT_EQ(10u, sDisc.m_vScreenOutline.size());
    ExpectWindowPoint(120.0f, 70.0f, sDisc.m_vScreenOutline[0], "centre");
    for (std::size_t i = 1; i < 10; ++i)
    {
        const OrlVec3 d = sDisc.m_vScreenOutline[i] - sDisc.m_vScreenOutline[0];
        EXPECT_NEAR(50.0f, std::hypot(d.x, d.y), 1e-3f) << i;
    }
    ExpectWindowPoint(sDisc.m_vScreenOutline[1].x, sDisc.m_vScreenOutline[1].y, sDisc.m_vScreenOutline[9],
                      "the rim closes");
    // Neighbouring rim points are an eighth of a turn apart.
    const OrlVec3 a = sDisc.m_vScreenOutline[1] - sDisc.m_vScreenOutline[0];
    const OrlVec3 b = sDisc.m_vScreenOutline[2] - sDisc.m_vScreenOutline[0];
    // Both vectors are 50 pixels long, so dividing their dot product by 50 x 50 = 2500 leaves the
    // cosine of the angle between them.
    EXPECT_NEAR(std::cos(0.25f * c_fPi), (a.x * b.x + a.y * b.y) / 2500.0f, 1e-4f);
}

TEST(NodeManipulatorOutlines, OutlinesKeepTheViewportsOriginAndMarkPointsBehindTheCamera)
{
    CNodeManipulator cManipulator;
    cManipulator.SetHandleScale(0.4f);
    OrlCameraDescription cRight = TopCamera();
    // Moves the viewport's lower left corner to (300, 20). The world origin, at (100, 100) inside
    // the view, must then be recorded at (400, 120).
    cRight.m_aiViewport[0] = 300;
    cRight.m_aiViewport[1] = 20;
    SHandle sArrow = NamedHandle("arrow", CNodeManipulator::SHAPE_ARROW);
    sArrow.m_vTip = OrlVec3(1.0f, 0.0f, 0.0f);
    ASSERT_TRUE(cManipulator.RecordOutline(sArrow, cRight));
    ExpectWindowPoint(400.0f, 120.0f, sArrow.m_vScreenOutline[0], "base in window coordinates");

    // Looking along -z from z = 10 through a perspective: a ring that reaches behind the camera is
    // marked clipped but still recorded whole.
    const OrlCameraDescription cPerspective =
        dvtest::ManipulatorCamera(OrlVec3(0.0f, 0.0f, 10.0f), OrlVec3(0.0f, 1.0f, 0.0f), c_nSize, false);
    SHandle sRing = NamedHandle("ring");
    // One unit in front of the camera. The scaled radii are 1.2 and 2 units and the ring's plane
    // holds the view axis, so one end of the arc reaches z = 10.2 and 11, behind the camera at z =
    // 10.
    sRing.m_vPosition = OrlVec3(0.0f, 0.0f, 9.0f);
    sRing.m_fInnerRadius = 3.0f;
    sRing.m_fOuterRadius = 5.0f;
    sRing.m_nSegments = 5;
    sRing.m_fArcStart = -0.5f * c_fPi;
    sRing.m_fArcEnd = 0.5f * c_fPi;
    ASSERT_TRUE(cManipulator.RecordOutline(sRing, cPerspective));
    EXPECT_TRUE(sRing.m_bClipped);
    EXPECT_EQ(10u, sRing.m_vScreenOutline.size());
    // Now the ring reaches no further than z = 2, well in front of the camera. The same handle is
    // used again to show that each recording sets the clipped flag anew.
    sRing.m_vPosition = OrlVec3(0.0f, 0.0f, 0.0f);
    ASSERT_TRUE(cManipulator.RecordOutline(sRing, cPerspective));
    EXPECT_FALSE(sRing.m_bClipped);

    // Other shapes record nothing.
    SHandle sOther = NamedHandle("other", 3);
    // Filled beforehand, so that the empty outline below shows that the points were cleared and
    // not merely that none were added.
    sOther.m_vScreenOutline.assign(4, OrlVec3(1.0f, 1.0f, 0.0f));
    EXPECT_FALSE(cManipulator.RecordOutline(sOther, cRight));
    EXPECT_TRUE(sOther.m_vScreenOutline.empty());
}

// MouseInsideHandle is static and works from the handle's recorded outline alone, so RecordOutline
// has to run before it. The two vectors receive corners of the triangle that was hit.
TEST(NodeManipulatorHits, StripsAreHitAfterTheirFirstPointAndDiscsNeedThreeSegments)
{
    CNodeManipulator cManipulator;
    cManipulator.SetHandleScale(0.4f);
    SHandle sArrow = NamedHandle("arrow", CNodeManipulator::SHAPE_ARROW);
    sArrow.m_vPosition = OrlVec3(-0.5f, 0.0f, 0.0f);
    sArrow.m_vTip = OrlVec3(3.0f, 0.0f, 0.0f);
    sArrow.m_fSize = 1.0f;
    ASSERT_TRUE(cManipulator.RecordOutline(sArrow, TopCamera()));
    OrlVec3 vecFirst;
    OrlVec3 vecSecond;
    // The base's point (50, 100) to (76, 74..126) is the strip's first triangle, which is not tested.
    EXPECT_FALSE(
        CNodeManipulator::MouseInsideHandle(OrlVec3(60.0f, 100.0f, 0.0f), sArrow, vecFirst, vecSecond));
    // The second triangle (P1, P2, P3) holds the bar's left part; its edge counts as inside.
    ASSERT_TRUE(
        CNodeManipulator::MouseInsideHandle(OrlVec3(90.0f, 90.0f, 0.0f), sArrow, vecFirst, vecSecond));
    ExpectWindowPoint(232.0f, 74.0f, vecFirst, "the hit triangle's last corner");
    ExpectWindowPoint(76.0f, 74.0f, vecSecond, "the hit triangle's first corner");
    EXPECT_TRUE(
        CNodeManipulator::MouseInsideHandle(OrlVec3(76.0f, 100.0f, 0.0f), sArrow, vecFirst, vecSecond));
    // This point is in the last triangle, (232, 74), (232, 126), (258, 100): the strip's far end
    // can be hit, unlike the one at its base.
    EXPECT_TRUE(
        CNodeManipulator::MouseInsideHandle(OrlVec3(240.0f, 100.0f, 0.0f), sArrow, vecFirst, vecSecond));
    // Level with the bar's middle but 4 pixels beyond its edge at y = 126.
    EXPECT_FALSE(
        CNodeManipulator::MouseInsideHandle(OrlVec3(150.0f, 130.0f, 0.0f), sArrow, vecFirst, vecSecond));
    // Too few points hit nothing.
    sArrow.m_vScreenOutline.resize(3);
    EXPECT_FALSE(
        CNodeManipulator::MouseInsideHandle(OrlVec3(76.0f, 100.0f, 0.0f), sArrow, vecFirst, vecSecond));

    SHandle sDisc = NamedHandle("disc", CNodeManipulator::SHAPE_DISC);
    sDisc.m_fSize = 0.5f;
    sDisc.m_nSegments = 9;
    ASSERT_TRUE(cManipulator.RecordOutline(sDisc, TopCamera()));
    EXPECT_TRUE(
        CNodeManipulator::MouseInsideHandle(OrlVec3(100.0f, 100.0f, 0.0f), sDisc, vecFirst, vecSecond));
    // About 32 pixels from the centre. The rim is an eight-sided polygon whose sides come no
    // nearer than 50 x cos 22.5 degrees, about 46 pixels, so this is well inside.
    EXPECT_TRUE(
        CNodeManipulator::MouseInsideHandle(OrlVec3(130.0f, 110.0f, 0.0f), sDisc, vecFirst, vecSecond));
    // Two pixels outside the rim's radius of 50.
    EXPECT_FALSE(
        CNodeManipulator::MouseInsideHandle(OrlVec3(152.0f, 100.0f, 0.0f), sDisc, vecFirst, vecSecond));
    // With two segments the rim's two points coincide and every triangle is degenerate.
    sDisc.m_nSegments = 2;
    // Two is the smallest count that can be recorded, so recording succeeds while hitting does
    // not: a recorded outline is not by itself one that can be hit.
    ASSERT_TRUE(cManipulator.RecordOutline(sDisc, TopCamera()));
    EXPECT_FALSE(
        CNodeManipulator::MouseInsideHandle(OrlVec3(100.0f, 100.0f, 0.0f), sDisc, vecFirst, vecSecond));
    // Not even the rim point itself is a hit, although an edge counts as inside for a triangle
    // that has an area.
    EXPECT_FALSE(CNodeManipulator::MouseInsideHandle(sDisc.m_vScreenOutline[1], sDisc, vecFirst, vecSecond));

    SHandle sOther = NamedHandle("other", 3);
    sOther.m_vScreenOutline = sArrow.m_vScreenOutline;
    EXPECT_FALSE(
        CNodeManipulator::MouseInsideHandle(OrlVec3(76.0f, 100.0f, 0.0f), sOther, vecFirst, vecSecond));
}

TEST_F(NodeManipulatorHandles, HoverMakesTheLastValidHandleUnderThePointerTheActiveOne)
{
    CCapNode& cCap = AddCapOnSpine();
    OrlProperty* pProperty = cCap.GetNodeEditProperty(CCapNode::REC_ANGLE);
    // Three rings over one another and one without a property, all from 20 to 40 pixels about the
    // view's centre over half a turn.
    std::vector<SHandle> vPublished;
    for (const char* szName : {"lower", "upper", "no property", "clipped"})
    {
        SHandle sRing = NamedHandle(szName);
        sRing.m_mOrientation =
            OrlMatrix3(OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3(0.0f, 1.0f, 0.0f));
        sRing.m_fInnerRadius = 0.5f;
        sRing.m_fOuterRadius = 1.0f;
        sRing.m_nSegments = 12;
        // The arc's start keeps its default, and the ring covers the half turn above the centre,
        // where window y is greater than 100.
        sRing.m_fArcEnd = c_fPi;
        sRing.m_pProperty = std::string(szName) == "no property" ? nullptr : pProperty;
        vPublished.push_back(sRing);
    }
    CHandleNode& cNode = AddHandleNode(vPublished);
    Model().SetHelperNode(&cNode);
    m_cManipulator.SetEditMode(CNodeManipulator::EDIT_NODE);
    m_cManipulator.Refresh({}, 0, 0, nullptr);
    const OrlCameraDescription cCamera = TopCamera();
    // A reference to the manipulator's own list, which later refreshes rebuild: handles read
    // through it after a refresh are the new ones, so nothing about an old handle may be expected
    // to survive there.
    std::vector<SHandle>& vHandles = m_cManipulator.GetHandles();
    m_cManipulator.SetHandleScale(0.4f);
    // No frame is drawn in this test, so the outlines that Hover looks at are recorded by hand.
    for (SHandle& sHandle : vHandles)
        ASSERT_TRUE(m_cManipulator.RecordOutline(sHandle, cCamera));
    // Set after recording, because RecordOutline sets this flag itself and would overwrite it.
    vHandles[3].m_bClipped = true;

    // The first hover asks for a drawing even off every handle.
    EXPECT_TRUE(m_cManipulator.Hover(10, 10, &cCamera));
    EXPECT_FALSE(m_cManipulator.HasActiveHandle());
    // Hover answers whether a new drawing is needed. The pointer moved but is still on no handle,
    // so nothing has to change on screen.
    EXPECT_FALSE(m_cManipulator.Hover(12, 10, &cCamera));
    // On the rings: the later of the two valid, unclipped ones, drawn yellow.
    EXPECT_TRUE(m_cManipulator.Hover(100, 130, &cCamera));
    // (100, 130) is 30 pixels above the centre, inside the band of 20 to 40 on the four rings.
    // Searching from the end, index 3 is clipped and 2 has no property, so 1 wins over 0 below it.
    ASSERT_EQ(&vHandles[1], m_cManipulator.GetActiveHandle());
    const OrlVec4 vecColour = m_cManipulator.HandleColour(vHandles[1]);
    EXPECT_EQ(1.0f, vecColour.x);
    EXPECT_EQ(1.0f, vecColour.y);
    EXPECT_EQ(0.0f, vecColour.z);
    EXPECT_EQ(0.714f, m_cManipulator.HandleColour(vHandles[0]).y);
    EXPECT_FALSE(m_cManipulator.Hover(101, 131, &cCamera));
    // Below the half turn nothing is hit.
    EXPECT_TRUE(m_cManipulator.Hover(100, 70, &cCamera));
    EXPECT_FALSE(m_cManipulator.HasActiveHandle());

    // The free-hand tools that read the pointer themselves, and a missing edited node, hover nothing.
    m_cManipulator.SetEditMode(CNodeManipulator::EDIT_FREEHAND);
    for (const CNodeManipulator::EFreeHandMode eTool :
         {CNodeManipulator::TOOL_VERTEX, CNodeManipulator::TOOL_HAND_DRAW,
          CNodeManipulator::TOOL_CLICK_PLACE})
    {
        // The pointer stays where it was on the rings, so the tool alone is the reason that
        // nothing is hovered.
        m_cManipulator.SetFreeHandMode(eTool);
        EXPECT_FALSE(m_cManipulator.Hover(100, 130, &cCamera)) << eTool;
    }
    m_cManipulator.SetEditMode(CNodeManipulator::EDIT_NODE);
    Model().SetHelperNode(nullptr);
    EXPECT_FALSE(m_cManipulator.Hover(100, 130, &cCamera));
    EXPECT_FALSE(m_cManipulator.HasActiveHandle());

    // The views refresh at every frame while the selection has a gizmo: the rebuilt list's handle at the
    // same place stays active while it is the same handle, and is forgotten once the node publishes
    // another there.
    Model().SetHelperNode(&cNode);
    EXPECT_TRUE(m_cManipulator.Hover(100, 130, &cCamera));
    ASSERT_TRUE(m_cManipulator.HasActiveHandle());
    m_cManipulator.Refresh({}, 0, 0, nullptr);
    ASSERT_EQ(4u, m_cManipulator.GetHandles().size());
    EXPECT_EQ(&m_cManipulator.GetHandles()[1], m_cManipulator.GetActiveHandle());
    // Changes what the node will publish. The manipulator's list does not have the new name until
    // the next Refresh, which finds a different handle at the old place.
    cNode.m_vPublished[1].m_strName = "renamed";
    m_cManipulator.Refresh({}, 0, 0, nullptr);
    EXPECT_FALSE(m_cManipulator.HasActiveHandle());
    cNode.m_vPublished[1].m_strName = "upper";
    // Recording again also resets the clipped flag set by hand on the last ring. That ring can now
    // be hit and, being the last, it becomes the active handle at index 3.
    for (SHandle& sHandle : vHandles)
        ASSERT_TRUE(m_cManipulator.RecordOutline(sHandle, cCamera));
    EXPECT_TRUE(m_cManipulator.Hover(100, 130, &cCamera));
    ASSERT_TRUE(m_cManipulator.HasActiveHandle());
    // A handle published earlier goes: the active one is found again by its node and name, one place on.
    const std::size_t uiActive = static_cast<std::size_t>(m_cManipulator.GetActiveHandle() - vHandles.data());
    const std::string strActive = m_cManipulator.GetActiveHandle()->m_strName;
    cNode.m_vPublished.erase(cNode.m_vPublished.begin());
    m_cManipulator.Refresh({}, 0, 0, nullptr);
    ASSERT_TRUE(m_cManipulator.HasActiveHandle());
    // With the first of four handles gone, the active one moves from index 3 to 2, so it cannot
    // have been found by its old place.
    EXPECT_EQ(&m_cManipulator.GetHandles()[uiActive - 1], m_cManipulator.GetActiveHandle());
    EXPECT_EQ(strActive, m_cManipulator.GetActiveHandle()->m_strName);
}
