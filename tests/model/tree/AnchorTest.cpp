/*
 * Checks how an anchor hangs on a tree node: it reads the node's start position and orientation
 * when attached, and afterwards writes moves and turns back into the node's "Common:Anchor"
 * properties, expressed in the node's attachment frame. A recording node counts the changed
 * properties and the frame marks, while a notices recorder counts the requests sent to the views.
 * Tests built on the fixture attach first, act on the anchor, then compare the node's stored
 * offset and axis-angle rotation. The later tests cover lifetime, where anchor and node may go in
 * either order, then the saved identifier and the handover of view notices.
 */
#include "model/document/CObjectManager.h"
#include "model/node/CNode.h"
#include "model/node/CNodeRecords.h"
#include "model/services/CModelViewNotices.h"
#include "model/tree/CAnchor.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/ViewNoticesRecorder.h"

#include "framework/OrlMatrix.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlProperty.h"
#include "framework/OrlVariant.h"
#include "framework/OrlXMLInterface.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The order is a contract for the index-based helpers below: 0 to 2 are the offset, 3 to 5 the
// rotation axis and 6 the angle in degrees. Offset(), Rotation() and AddAnchorProperties({1, 6})
// hard-code these positions, so reordering the names changes what they read.
const char* const c_aszAnchorNames[7] = {
    "Common:Anchor:X",      "Common:Anchor:Y",      "Common:Anchor:Z",    "Common:Anchor:Axis X",
    "Common:Anchor:Axis Y", "Common:Anchor:Axis Z", "Common:Anchor:Angle"};
constexpr float c_fTolerance = 1e-5f;

// A node kind that can pose as a stitch or zone node, records what the anchor asks of it, and checks
// that the anchor's writes were taken in before the frame is marked dirty.
class CAnchoredNode : public dvtest::CTestNode
{
public:
    bool IsStitchNode() const override { return m_bStitch; }
    bool IsZoneNode() const override { return m_bZone; }
    void AutoPosition(const OrlVec3& vecPoint, const OrlVec3& vecLookVector) override
    {
        m_vAutoPositions.push_back({vecPoint, vecLookVector});
    }
    void MarkFrameAsDirty() override
    {
        ++m_nFrameDirtyCount;
        // The dirty state is sampled before the base class runs, so it is the state on entry. The
        // flag is sticky: one mark made while the node was still dirty keeps it true for the rest
        // of the test.
        m_bDirtyWhenMarked = m_bDirtyWhenMarked || IsDirty();
        CNode::MarkFrameAsDirty();
    }
    void GetTransformForSceneHelpers(OrlMatrix4& matTransform) override { matTransform = m_matSceneHelpers; }
    // A kind's calculation records its changed properties as edits; here it counts them.
    void Calculate() override
    {
        for (const char* szName : c_aszAnchorNames)
        {
            OrlProperty* pProperty = GetProperty(szName);
            // Counts add up over successive calculations until a helper resets them. A property
            // that a sparse node lacks counts as unchanged.
            m_nChangesSeen += pProperty != nullptr && pProperty->HasChanged() ? 1 : 0;
        }
    }

    // The seven anchor properties (all, or those named), with the changed marks cleared.
    void AddAnchorProperties(const std::vector<int>& vWhich = {0, 1, 2, 3, 4, 5, 6})
    {
        for (int i : vWhich)
        {
            CreateProperty(c_aszAnchorNames[i], ORL_REAL, false);
        }
        // Creating the properties may itself count as a change, so one calculation takes them in
        // and the counter is then reset. What a test counts afterwards comes from the anchor.
        InvokeCalculate();
        m_nChangesSeen = 0;
    }
    double Value(int i) const { return GetProperty(c_aszAnchorNames[i])->GetAsDouble(); }
    void SetValue(int i, double d)
    {
        // The same settling as in AddAnchorProperties: without the calculation, a value set while
        // preparing a test would still be marked as changed and be mistaken for a write by the
        // anchor.
        GetProperty(c_aszAnchorNames[i])->SetAsDouble(d);
        InvokeCalculate();
        m_nChangesSeen = 0;
    }
    OrlVec3 Offset() const { return OrlVec3(float(Value(0)), float(Value(1)), float(Value(2))); }
    OrlVec4 Rotation() const
    {
        return OrlVec4(float(Value(3)), float(Value(4)), float(Value(5)), float(Value(6)));
    }

    // These two flags choose the node kind at run time. Both start false, so a test gets an
    // ordinary node unless it sets one, which it does before attaching.
    bool m_bStitch = false;
    bool m_bZone = false;
    OrlMatrix4 m_matSceneHelpers;
    std::vector<std::pair<OrlVec3, OrlVec3>> m_vAutoPositions;
    int m_nFrameDirtyCount = 0;
    bool m_bDirtyWhenMarked = false;
    int m_nChangesSeen = 0;
};

OrlMatrix3 RotationZ(float fDegrees)
{
    OrlMatrix3 mat;
    mat.RotateZ(fDegrees);
    return mat;
}

// The frame that a rotation property (axis, angle) turns the identity into.
OrlMatrix3 FrameOf(const OrlVec4& vecAxisAngle)
{
    OrlMatrix3 mat;
    mat.Rotate(vecAxisAngle);
    return mat;
}

// Members are destroyed in reverse order of declaration: the anchor goes first, then the node,
// then its parent, and the notices recorder last. The fixture's anchor therefore never outlives
// the fixture's nodes, and tests that need the opposite order make their own node.
class AnchorTest : public ::testing::Test
{
protected:
    AnchorTest()
    {
        dvtest::SysApp().Clear();
        m_cNotices.Clear();
        m_cParent.AddChild(&m_cNode, true);
        m_cNode.AddAnchorProperties();
    }

    // Places the node's start and attaches the anchor to it.
    void Attach(const OrlVec3& vecStart, const OrlMatrix3& matAttachment, const OrlMatrix3& matStart)
    {
        // The start values have to be in place before SetNode, because the anchor copies its
        // translation and rotation from them at that point. Setting them afterwards would leave
        // the anchor at the earlier start.
        m_cNode.m_vecStartPosition = vecStart;
        m_cNode.m_matAttachmentFrame = matAttachment;
        m_cNode.m_matStartOrientation = matStart;
        m_cAnchor.SetNode(&m_cNode);
        // Only the node's own count is cleared. A test that looks at the parent's count has to
        // reset it itself.
        m_cNode.m_nFrameDirtyCount = 0;
    }

    dvtest::CViewNoticesRecorder m_cNotices;
    CAnchoredNode m_cParent;
    CAnchoredNode m_cNode;
    CAnchor m_cAnchor{nullptr};
};

TEST_F(AnchorTest, IsANamedTransformWithAnAlignButtonAndNoExtents)
{
    EXPECT_EQ("Anchor", m_cAnchor.GetName());
    EXPECT_EQ("Anchor", m_cAnchor.GetType());
    const ORL_GUID cClass = m_cAnchor.GetClassID();
    EXPECT_EQ(0xD2B39AF1u, cClass.m_uData1);
    EXPECT_EQ(0xB2C9u, cClass.m_uData2);
    EXPECT_EQ(0x4BA9u, cClass.m_uData3);
    EXPECT_EQ(0xF2u, cClass.m_aData4[7]);

    OrlProperty* pButton = m_cAnchor.GetProperty("Tools:Align with look vector");
    ASSERT_NE(nullptr, pButton);
    EXPECT_EQ(ORL_BOOLEAN, pButton->GetDataType());
    EXPECT_TRUE(pButton->IsButton());
    EXPECT_TRUE(m_cAnchor.GetProperty("Transform:Translation:Reset translation")->IsButton());
    EXPECT_NE(nullptr, m_cAnchor.GetTransformProperty(OrlTransform::TRANSFORM_ROTATION_ANGLE));
    EXPECT_EQ(nullptr, m_cAnchor.GetTransformProperty(OrlTransform::TRANSFORM_SCALE_X));

    // The minimum lies above the maximum on each axis, which is an inverted box holding no points,
    // so it can't widen another box it is compared with.
    EXPECT_VEC3_NEAR(OrlVec3(1.0f, 1.0f, 1.0f), m_cAnchor.GetExtents().m_vecMin, 0.0f);
    EXPECT_VEC3_NEAR(OrlVec3(-1.0f, -1.0f, -1.0f), m_cAnchor.GetExtents().m_vecMax, 0.0f);
    EXPECT_FALSE(m_cAnchor.ContributesToSceneExtents());
    EXPECT_EQ(nullptr, m_cAnchor.GetNode());
    // A second anchor built in the same way must get an identifier of its own.
    EXPECT_NE(m_cAnchor.GetAnchorGuid(), CAnchor(nullptr).GetAnchorGuid());
}

// The three sources of rotation carry different angles so that the result shows which one was
// used: 45 degrees for the attachment frame, 90 for the start orientation and 10 in the node's
// property. The anchor ends at 90, and at the bare start position, without the 0.5 offset added.
TEST_F(AnchorTest, SetNodeTakesTheNodesStartWithoutChangingItsProperties)
{
    m_cNode.SetValue(0, 0.5);
    m_cNode.SetValue(6, 10.0);
    Attach(OrlVec3(1.0f, 2.0f, 3.0f), RotationZ(45.0f), RotationZ(90.0f));

    EXPECT_EQ(&m_cNode, m_cAnchor.GetNode());
    EXPECT_VEC3_NEAR(OrlVec3(1.0f, 2.0f, 3.0f), m_cAnchor.GetTranslation(), c_fTolerance);
    EXPECT_VEC4_NEAR(OrlVec4(0.0f, 0.0f, 1.0f, 90.0f), m_cAnchor.GetRotation(), c_fTolerance);
    EXPECT_EQ(0, m_cNode.m_nFrameDirtyCount);
    EXPECT_VEC3_NEAR(OrlVec3(0.5f, 0.0f, 0.0f), m_cNode.Offset(), 0.0f);
    EXPECT_VEC4_NEAR(OrlVec4(0.0f, 0.0f, 0.0f, 10.0f), m_cNode.Rotation(), 0.0f);
    for (const char* szName : c_aszAnchorNames)
    {
        EXPECT_FALSE(m_cNode.GetProperty(szName)->HasChanged()) << szName;
    }
}

// The move is added to the anchor's translation, but the turn is the anchor's whole new rotation,
// not an increment. Both are in model space, whereas the expected values are in the attachment
// frame. Rotations are given as axis x, y, z and angle in degrees.
struct SDragCase : dvtest::NamedCase
{
    bool bZone;
    float fFrameDegrees;
    OrlVec3 vecMove;
    OrlVec4 vecTurn;
    OrlVec3 vecExpectedOffset;
    OrlVec4 vecExpectedRotation;
};

class AnchorDragTest : public AnchorTest, public ::testing::WithParamInterface<SDragCase>
{
};

// The node starts at its attachment frame with the anchor offset (0.5, 0, 0); the anchor is moved and
// turned in model space, the properties hold the offset and rotation in the attachment frame.
TEST_P(AnchorDragTest, MovingAndTurningTheAnchorWritesItInTheAttachmentFrame)
{
    const SDragCase& sCase = GetParam();
    m_cNode.m_bZone = sCase.bZone;
    m_cNode.SetValue(0, 0.5);
    Attach(OrlVec3(1.0f, 2.0f, 3.0f), RotationZ(sCase.fFrameDegrees), RotationZ(sCase.fFrameDegrees));

    m_cAnchor.SetTranslation(m_cAnchor.GetTranslation() + sCase.vecMove);
    m_cAnchor.SetRotation(sCase.vecTurn);

    EXPECT_VEC3_NEAR(sCase.vecExpectedOffset, m_cNode.Offset(), c_fTolerance);
    // The angle is held in degrees and passes through matrices on the way, so it gets a looser
    // tolerance than the offset.
    EXPECT_VEC4_NEAR(sCase.vecExpectedRotation, m_cNode.Rotation(), 1e-4f);
    EXPECT_GE(m_cNode.m_nFrameDirtyCount, 1);
}

// In the frame turned by 90 degrees, the model move (1, 0, 0) becomes (0, -1, 0), and with the
// earlier 0.5 the offset is (0.5, -1, 0). A turn to 90 degrees equals that frame, so nothing is
// left and the rotation is stored as four zeros. In the frame turned by -90 degrees, a turn to 0
// is stored as +90. A zone node adds a quarter turn about Z, so 30 becomes 120.
INSTANTIATE_TEST_SUITE_P(Frames, AnchorDragTest,
                         ::testing::Values(SDragCase{{"IdentityFrame"},
                                                     false,
                                                     0.0f,
                                                     {1.0f, 0.0f, 0.0f},
                                                     {0.0f, 0.0f, 1.0f, 30.0f},
                                                     {1.5f, 0.0f, 0.0f},
                                                     {0.0f, 0.0f, 1.0f, 30.0f}},
                                           SDragCase{{"FrameTurnedAboutZ"},
                                                     false,
                                                     90.0f,
                                                     {1.0f, 0.0f, 0.0f},
                                                     {0.0f, 0.0f, 1.0f, 90.0f},
                                                     {0.5f, -1.0f, 0.0f},
                                                     {0.0f, 0.0f, 0.0f, 0.0f}},
                                           SDragCase{{"FrameTurnedBack"},
                                                     false,
                                                     -90.0f,
                                                     {0.0f, 2.0f, 3.0f},
                                                     {0.0f, 0.0f, 1.0f, 0.0f},
                                                     {-1.5f, 0.0f, 3.0f},
                                                     {0.0f, 0.0f, 1.0f, 90.0f}},
                                           SDragCase{{"TurnAboutX"},
                                                     false,
                                                     0.0f,
                                                     {0.0f, 0.0f, 0.0f},
                                                     {1.0f, 0.0f, 0.0f, 45.0f},
                                                     {0.5f, 0.0f, 0.0f},
                                                     {1.0f, 0.0f, 0.0f, 45.0f}},
                                           SDragCase{{"ZoneNodeTurnsAQuarterMore"},
                                                     true,
                                                     0.0f,
                                                     {0.0f, 0.0f, 0.0f},
                                                     {0.0f, 0.0f, 1.0f, 30.0f},
                                                     {0.5f, 0.0f, 0.0f},
                                                     {0.0f, 0.0f, 1.0f, 120.0f}},
                                           SDragCase{{"TurnRelativeToTurnedFrame"},
                                                     false,
                                                     90.0f,
                                                     {0.0f, 0.0f, 0.0f},
                                                     {0.0f, 0.0f, 1.0f, 120.0f},
                                                     {0.5f, 0.0f, 0.0f},
                                                     {0.0f, 0.0f, 1.0f, 30.0f}}),
                         dvtest::CaseName());

// A manipulator hands the anchor a whole local matrix.
TEST_F(AnchorTest, AManipulatorsMatrixIsWrittenBackWhole)
{
    Attach(OrlVec3(1.0f, 0.0f, 0.0f), OrlMatrix3(), OrlMatrix3());
    OrlMatrix4 matDragged;
    matDragged.Translate(1.0f, 2.0f, 0.0f);
    // The turn comes after the translation and so does not swing it: the matrix still places the
    // anchor at (1, 2, 0). Less the start at (1, 0, 0), this leaves the offset (0, 2, 0).
    matDragged.Rotate(OrlVec3::kUnitX, 60.0f);

    m_cAnchor.SetTransform(matDragged);

    EXPECT_VEC3_NEAR(OrlVec3(0.0f, 2.0f, 0.0f), m_cNode.Offset(), c_fTolerance);
    EXPECT_VEC4_NEAR(OrlVec4(1.0f, 0.0f, 0.0f, 60.0f), m_cNode.Rotation(), 1e-4f);
}

// The second translation is absolute, so it adds only the step from (1, 0, 0) to (2, 1, 0). X ends
// at 2; adding the whole second position to the first result would give 3. Y keeps its earlier
// 0.25 and becomes 1.25.
TEST_F(AnchorTest, SuccessiveMovesWriteTheWholeMoveOnceWithoutResynchronising)
{
    m_cNode.SetValue(1, 0.25);
    Attach(OrlVec3(0.0f, 0.0f, 0.0f), OrlMatrix3(), OrlMatrix3());

    m_cAnchor.SetTranslation(OrlVec3(1.0f, 0.0f, 0.0f));
    m_cAnchor.SetTranslation(OrlVec3(2.0f, 1.0f, 0.0f));

    EXPECT_VEC3_NEAR(OrlVec3(2.0f, 1.25f, 0.0f), m_cNode.Offset(), c_fTolerance);
}

TEST_F(AnchorTest, WriteBackIsTakenInByTheNodeBeforeItsFrameIsMarkedDirty)
{
    m_cParent.m_bStitch = false;
    // A stitch node beneath a parent that is not a stitch is the arrangement in which the parent's
    // frame has to be marked as well as the node's own.
    m_cNode.m_bStitch = true;
    Attach(OrlVec3(0.0f, 0.0f, 0.0f), OrlMatrix3(), OrlMatrix3());
    m_cParent.m_nFrameDirtyCount = 0;

    // No component of this axis is zero and neither is the angle, so each of the four rotation
    // properties moves away from its initial zero. An axis such as Z would leave two of them
    // unchanged and the count below would fall short.
    m_cAnchor.SetRotation(OrlVec4(1.0f, 2.0f, 2.0f, 30.0f));

    // All four rotation values changed in one calculation, before any recompute was asked for.
    EXPECT_EQ(4, m_cNode.m_nChangesSeen);
    EXPECT_FALSE(m_cNode.m_bDirtyWhenMarked);
    EXPECT_GE(m_cNode.m_nFrameDirtyCount, 1);
    EXPECT_GE(m_cParent.m_nFrameDirtyCount, 1);
}

// Uses a plain test node whose properties come from its property records, rather than the
// hand-made ones of the fixture. The values are read through the node's cached pointers, which
// shows that the anchor's writes land in the very properties the node itself works with.
TEST_F(AnchorTest, WritesReachTheCommonPropertiesThatTheNodeMakes)
{
    dvtest::CTestNode cNode;
    cNode.AddPropertiesFromRecs(cNode.m_vPropertyRecs);
    ASSERT_NE(nullptr, cNode.m_pCommonProperties);
    m_cAnchor.SetNode(&cNode);

    m_cAnchor.SetTranslation(OrlVec3(1.0f, 2.0f, 3.0f));
    m_cAnchor.SetRotation(OrlVec4(0.0f, 1.0f, 0.0f, 30.0f));

    const CNode::SCommonProperties& sCommon = *cNode.m_pCommonProperties;
    EXPECT_VEC3_NEAR(OrlVec3(1.0f, 2.0f, 3.0f),
                     OrlVec3(float(sCommon.m_pAnchorX->GetAsDouble()),
                             float(sCommon.m_pAnchorY->GetAsDouble()),
                             float(sCommon.m_pAnchorZ->GetAsDouble())),
                     c_fTolerance);
    EXPECT_NEAR(1.0, sCommon.m_pAnchorAxisY->GetAsDouble(), 1e-6);
    EXPECT_NEAR(30.0, sCommon.m_pAnchorAngle->GetAsDouble(), 1e-4);
}

// The node has only Y and the angle. From the move (1, 2, 3) just the 2 is kept, and from the turn
// just the 40 degrees. X must still be absent afterwards: the anchor writes to what exists and
// does not create the rest.
TEST_F(AnchorTest, MissingNodePropertiesAreSkippedOneByOne)
{
    CAnchoredNode cSparse;
    cSparse.AddAnchorProperties({1, 6});
    m_cAnchor.SetNode(&cSparse);

    m_cAnchor.SetTranslation(OrlVec3(1.0f, 2.0f, 3.0f));
    m_cAnchor.SetRotation(OrlVec4(0.0f, 0.0f, 1.0f, 40.0f));

    EXPECT_DOUBLE_EQ(2.0, cSparse.Value(1));
    EXPECT_NEAR(40.0, cSparse.Value(6), 1e-4);
    EXPECT_EQ(nullptr, cSparse.GetProperty("Common:Anchor:X"));
}

TEST_F(AnchorTest, PropertyEditsOfTheAnchorAreWrittenBackAndMarkTheFrame)
{
    Attach(OrlVec3(0.0f, 0.0f, 0.0f), OrlMatrix3(), OrlMatrix3());

    // The edit goes straight to the property, past the anchor's own setters. Fetching the
    // transform afterwards gives the anchor the occasion to bring itself up to date; the matrix it
    // returns is not examined.
    m_cAnchor.GetProperty("Transform:Translation:Z")->SetAsDouble(2.0);
    OrlMatrix4 matLocal;
    m_cAnchor.GetTransform(matLocal);

    EXPECT_VEC3_NEAR(OrlVec3(0.0f, 0.0f, 2.0f), m_cNode.Offset(), c_fTolerance);
    EXPECT_GE(m_cNode.m_nFrameDirtyCount, 1);
}

// The point minus the start is (1, 0, 3). Seen from the frame turned by 90 degrees this is (0, -1,
// 3), and the 0.25 already stored in X is added, giving (0.25, -1, 3). The anchor's own
// translation stays exactly as it was; instead the views are asked once to update the anchor.
TEST_F(AnchorTest, TranslateToPointMovesTheStartAndAsksForAnUpdate)
{
    m_cNode.SetValue(0, 0.25);
    Attach(OrlVec3(1.0f, 1.0f, 1.0f), RotationZ(90.0f), RotationZ(90.0f));
    const OrlVec3 vecAnchorBefore = m_cAnchor.GetTranslation();

    m_cAnchor.TranslateToPoint(OrlVec3(2.0f, 1.0f, 4.0f));

    EXPECT_VEC3_NEAR(OrlVec3(0.25f, -1.0f, 3.0f), m_cNode.Offset(), c_fTolerance);
    EXPECT_VEC3_NEAR(vecAnchorBefore, m_cAnchor.GetTranslation(), 0.0f);
    EXPECT_FALSE(m_cNode.m_bDirtyWhenMarked);
    EXPECT_EQ(1, m_cNode.m_nFrameDirtyCount);
    EXPECT_EQ(1, m_cNotices.AnchorUpdateRequests());
}

// The direction must have unit length, because it is compared with a rotated unit Z axis: (0, 0.6,
// -0.8) qualifies since 0.36 + 0.64 = 1.
struct SPointCase : dvtest::NamedCase
{
    float fFrameDegrees;
    OrlVec3 vecDirection;
};

class AnchorRotateToPointTest : public AnchorTest, public ::testing::WithParamInterface<SPointCase>
{
};

TEST_P(AnchorRotateToPointTest, TurnsTheStartsZAxisTowardThePoint)
{
    const SPointCase& sCase = GetParam();
    const OrlMatrix3 matFrame = RotationZ(sCase.fFrameDegrees);
    Attach(OrlVec3(1.0f, 2.0f, 3.0f), matFrame, matFrame);

    // The target lies five units from the start along the direction. The distance should not
    // matter, only where the point lies as seen from the start.
    m_cAnchor.RotateToPoint(OrlVec3(1.0f, 2.0f, 3.0f) + sCase.vecDirection * 5.0f);

    // The node turns its start by the written rotation after the attachment frame.
    EXPECT_VEC3_NEAR(sCase.vecDirection, matFrame * FrameOf(m_cNode.Rotation()) * OrlVec3::kUnitZ, 1e-5f);
    EXPECT_EQ(1, m_cNotices.AnchorUpdateRequests());
    EXPECT_FALSE(m_cNode.m_bDirtyWhenMarked);
}

// "Backward" is the special case: the target is opposite to Z, so the cross product of the two is
// zero and gives no axis for the half turn. Any axis perpendicular to Z would do, which is why the
// test compares the resulting Z direction and not the stored axis.
INSTANTIATE_TEST_SUITE_P(Directions, AnchorRotateToPointTest,
                         ::testing::Values(SPointCase{{"AlongX"}, 0.0f, {1.0f, 0.0f, 0.0f}},
                                           SPointCase{{"AlongXInTurnedFrame"}, 90.0f, {1.0f, 0.0f, 0.0f}},
                                           SPointCase{{"Slanted"}, 30.0f, {0.0f, 0.6f, -0.8f}},
                                           SPointCase{{"Backward"}, 0.0f, {0.0f, 0.0f, -1.0f}}),
                         dvtest::CaseName());

// The point lies along +Z from the start, so no turn is needed. The earlier 25 degrees must be
// replaced by zeros, not kept, which tells this case apart from the next one.
TEST_F(AnchorTest, RotateToPointStraightAlongZWritesNoRotation)
{
    m_cNode.SetValue(6, 25.0);
    Attach(OrlVec3(0.0f, 0.0f, 1.0f), OrlMatrix3(), OrlMatrix3());

    m_cAnchor.RotateToPoint(OrlVec3(0.0f, 0.0f, 7.0f));

    EXPECT_VEC4_NEAR(OrlVec4(0.0f, 0.0f, 0.0f, 0.0f), m_cNode.Rotation(), 0.0f);
}

// With the point on the start there is no direction to turn to. The stored rotation of 25 degrees
// about Z stays untouched and the frame is not marked, unlike the case of a point along Z, which
// does write.
TEST_F(AnchorTest, RotateToThePointAtTheStartChangesNothing)
{
    m_cNode.SetValue(5, 1.0);
    m_cNode.SetValue(6, 25.0);
    Attach(OrlVec3(1.0f, 2.0f, 3.0f), RotationZ(30.0f), RotationZ(30.0f));

    m_cAnchor.RotateToPoint(OrlVec3(1.0f, 2.0f, 3.0f));

    EXPECT_VEC4_NEAR(OrlVec4(0.0f, 0.0f, 1.0f, 25.0f), m_cNode.Rotation(), 0.0f);
    EXPECT_EQ(0, m_cNode.m_nFrameDirtyCount);
}

TEST_F(AnchorTest, AlignButtonTurnsTheZAxisBackAlongTheLookVector)
{
    Attach(OrlVec3(0.0f, 0.0f, 0.0f), OrlMatrix3(), OrlMatrix3());
    OrlProperty* pButton = m_cAnchor.GetProperty("Tools:Align with look vector");

    // The test application looks along (0, 1, 0).
    m_cAnchor.PropagateButtonPress(pButton);
    // A quarter turn about X carries Z from (0, 0, 1) to (0, -1, 0), the reverse of the look
    // vector.
    EXPECT_VEC4_NEAR(OrlVec4(1.0f, 0.0f, 0.0f, 90.0f), m_cAnchor.GetRotation(), 1e-4f);
    EXPECT_VEC3_NEAR(OrlVec3(0.0f, -1.0f, 0.0f), FrameOf(m_cAnchor.GetRotation()) * OrlVec3::kUnitZ, 1e-5f);
    EXPECT_VEC4_NEAR(OrlVec4(1.0f, 0.0f, 0.0f, 90.0f), m_cNode.Rotation(), 1e-4f);
    EXPECT_EQ(1, m_cNotices.ActiveViewRedraws());

    // A second press must end at the same 90 degrees. The orientation follows from the look vector
    // alone; if it were added to the current one, the angle would grow.
    m_cAnchor.PropagateButtonPress(pButton);
    EXPECT_VEC4_NEAR(OrlVec4(1.0f, 0.0f, 0.0f, 90.0f), m_cAnchor.GetRotation(), 1e-4f);
}

TEST_F(AnchorTest, ClickMovesRouteByKindAndRotateFlag)
{
    Attach(OrlVec3(0.0f, 0.0f, 0.0f), OrlMatrix3(), OrlMatrix3());
    OrlLine cLine;

    m_cAnchor.ReactToClickMove(OrlVec3(0.0f, 3.0f, 0.0f), OrlVec3::kZero, false, nullptr, cLine);
    EXPECT_VEC3_NEAR(OrlVec3(0.0f, 3.0f, 0.0f), m_cNode.Offset(), c_fTolerance);

    // The turn is measured from the start at the origin, not from the offset (0, 3, 0) written
    // just before. Toward (3, 0, 0) that is straight along X, a quarter turn about Y, and the
    // offset must survive it.
    m_cAnchor.ReactToClickMove(OrlVec3(3.0f, 0.0f, 0.0f), OrlVec3::kZero, true, nullptr, cLine);
    EXPECT_VEC4_NEAR(OrlVec4(0.0f, 1.0f, 0.0f, 90.0f), m_cNode.Rotation(), 1e-4f);
    EXPECT_VEC3_NEAR(OrlVec3(0.0f, 3.0f, 0.0f), m_cNode.Offset(), c_fTolerance);
    EXPECT_TRUE(m_cNode.m_vAutoPositions.empty());
}

TEST_F(AnchorTest, ClickMoveOnAStitchNodeLetsTheStitchPlaceItself)
{
    m_cNode.m_bStitch = true;
    Attach(OrlVec3(0.0f, 0.0f, 0.0f), OrlMatrix3(), OrlMatrix3());
    OrlLine cLine;

    // The rotate flag makes no difference for a stitch node: both clicks reach AutoPosition with
    // the clicked point and the application's look vector (0, 1, 0), and the anchor properties
    // keep their zeros.
    for (bool bRotate : {false, true})
    {
        m_cAnchor.ReactToClickMove(OrlVec3(1.0f, 2.0f, 3.0f), OrlVec3::kZero, bRotate, nullptr, cLine);
    }

    ASSERT_EQ(2u, m_cNode.m_vAutoPositions.size());
    EXPECT_VEC3_NEAR(OrlVec3(1.0f, 2.0f, 3.0f), m_cNode.m_vAutoPositions[1].first, 0.0f);
    EXPECT_VEC3_NEAR(OrlVec3(0.0f, 1.0f, 0.0f), m_cNode.m_vAutoPositions[1].second, 0.0f);
    for (const char* szName : c_aszAnchorNames)
    {
        EXPECT_FALSE(m_cNode.GetProperty(szName)->HasChanged()) << szName;
        EXPECT_EQ(0.0, m_cNode.GetProperty(szName)->GetAsDouble()) << szName;
    }
}

TEST_F(AnchorTest, ParentSceneHelperTransformIsTheAnchorsSpace)
{
    EXPECT_MAT4_NEAR(OrlMatrix4(), m_cAnchor.GetParentTransform(), 0.0f);
    m_cParent.m_matSceneHelpers.Translate(10.0f, 0.0f, 0.0f);
    m_cParent.m_matSceneHelpers.Rotate(OrlVec3::kUnitZ, 90.0f);
    Attach(OrlVec3(0.0f, 0.0f, 0.0f), OrlMatrix3(), OrlMatrix3());
    EXPECT_MAT4_NEAR(m_cParent.m_matSceneHelpers, m_cAnchor.GetParentTransform(), 0.0f);

    // Taking the parent's translation off (10, 2, 0) leaves (0, 2, 0), and undoing its 90 degree
    // turn about Z gives (2, 0, 0) in the anchor's space.
    m_cAnchor.SetGlobalPos(OrlVec3(10.0f, 2.0f, 0.0f));
    EXPECT_VEC3_NEAR(OrlVec3(2.0f, 0.0f, 0.0f), m_cAnchor.GetTranslation(), c_fTolerance);

    m_cAnchor.SetGlobalOrientation(OrlVec3(0.0f, 1.0f, 0.0f));
    // Model +Y is the parent's +X.
    EXPECT_VEC3_NEAR(OrlVec3(1.0f, 0.0f, 0.0f), FrameOf(m_cAnchor.GetRotation()) * OrlVec3::kUnitZ, 1e-5f);
}

// The node here has no parent, so there is no space to convert the global values into. Both calls
// must leave the anchor at its start and the node's frame unmarked.
TEST_F(AnchorTest, GlobalPlacementNeedsANodeWithAParent)
{
    CAnchoredNode cRoot;
    cRoot.AddAnchorProperties();
    m_cAnchor.SetNode(&cRoot);

    m_cAnchor.SetGlobalPos(OrlVec3(5.0f, 0.0f, 0.0f));
    m_cAnchor.SetGlobalOrientation(OrlVec3(1.0f, 0.0f, 0.0f));

    EXPECT_EQ(0, cRoot.m_nFrameDirtyCount);
    EXPECT_VEC3_NEAR(OrlVec3(0.0f, 0.0f, 0.0f), m_cAnchor.GetTranslation(), 0.0f);
    EXPECT_EQ(0, cRoot.m_nFrameDirtyCount);
}

TEST_F(AnchorTest, SetNodeWithoutANodeWarnsAndDetaches)
{
    Attach(OrlVec3(0.0f, 0.0f, 0.0f), OrlMatrix3(), OrlMatrix3());
    m_cAnchor.SetNode(nullptr);

    EXPECT_EQ(nullptr, m_cAnchor.GetNode());
    EXPECT_TRUE(dvtest::SysApp().Contains("<warning>"));
    // The anchor can still be moved after detaching, but the move must no longer reach the node it
    // was attached to.
    m_cAnchor.SetTranslation(OrlVec3(1.0f, 0.0f, 0.0f));
    EXPECT_VEC3_NEAR(OrlVec3(0.0f, 0.0f, 0.0f), m_cNode.Offset(), 0.0f);
}

// Everything the views may still call on an anchor whose node is gone.
void UseDetachedAnchor(CAnchor& cAnchor)
{
    OrlLine cLine;
    cAnchor.ReactToClickMove(OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3::kZero, false, nullptr, cLine);
    cAnchor.ReactToClickMove(OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3::kZero, true, nullptr, cLine);
    cAnchor.UpdateToCurrentTransform();
    cAnchor.TranslateToPoint(OrlVec3(1.0f, 0.0f, 0.0f));
    cAnchor.RotateToPoint(OrlVec3(1.0f, 0.0f, 0.0f));
    cAnchor.TranslateStitchToPoint(OrlVec3(1.0f, 0.0f, 0.0f));
    cAnchor.SetGlobalPos(OrlVec3(1.0f, 0.0f, 0.0f));
    cAnchor.SetGlobalOrientation(OrlVec3(1.0f, 0.0f, 0.0f));
    // This still changes the anchor's own transform, so the write-back is tried with no node
    // present. The calls carry no checks of their own; returning from them is what is tested.
    cAnchor.SetTranslation(OrlVec3(4.0f, 0.0f, 0.0f));
    cAnchor.PropagateButtonPress(cAnchor.GetProperty("Tools:Align with look vector"));
    OrlMatrix4 matLocal;
    cAnchor.GetTransform(matLocal);
    EXPECT_MAT4_NEAR(OrlMatrix4(), cAnchor.GetParentTransform(), 0.0f);
}

TEST_F(AnchorTest, DestroyingTheNodeLeavesTheAnchorSafe)
{
    auto pNode = std::make_unique<CAnchoredNode>();
    pNode->AddAnchorProperties();
    m_cParent.AddChild(pNode.get(), true);
    m_cAnchor.SetNode(pNode.get());

    // Nothing detaches the anchor beforehand, so the node's destruction itself has to clear the
    // anchor's pointer.
    pNode.reset();

    EXPECT_EQ(nullptr, m_cAnchor.GetNode());
    UseDetachedAnchor(m_cAnchor);
}

TEST_F(AnchorTest, DeletingTheNodesParentThroughTheFactoryLeavesTheAnchorSafe)
{
    auto* pParent = new CAnchoredNode();
    auto* pNode = new CAnchoredNode();
    pNode->AddAnchorProperties();
    pParent->AddChild(pNode, true);
    // Two anchors share one node, so the deletion has to reach each anchor in the node's list and
    // not stop after the first. The node goes along with its parent, which is why neither is
    // deleted here by hand.
    CAnchor cOther(nullptr);
    m_cAnchor.SetNode(pNode);
    cOther.SetNode(pNode);

    CObjectManager::DeleteNode(pParent, false, true, true);

    EXPECT_EQ(nullptr, m_cAnchor.GetNode());
    EXPECT_EQ(nullptr, cOther.GetNode());
    UseDetachedAnchor(m_cAnchor);
}

TEST_F(AnchorTest, AnAnchorGoneFirstIsNotToldOfTheNodesDeletion)
{
    auto pNode = std::make_unique<CAnchoredNode>();
    auto pAnchor = std::make_unique<CAnchor>(nullptr);
    pAnchor->SetNode(pNode.get());
    ASSERT_EQ(1u, pNode->m_cAnchors.GetAnchors().size());

    // The anchor's destructor has to take it out of the node's list. If the entry stayed,
    // destroying the node below would notify an anchor that no longer exists.
    pAnchor.reset();

    EXPECT_TRUE(pNode->m_cAnchors.GetAnchors().empty());
    pNode.reset();
}

TEST_F(AnchorTest, ReattachingLeavesTheFirstNodeAndOtherDeletionsAreIgnored)
{
    CAnchoredNode cOther;
    Attach(OrlVec3(0.0f, 0.0f, 0.0f), OrlMatrix3(), OrlMatrix3());
    m_cAnchor.SetNode(&cOther);

    EXPECT_TRUE(m_cNode.m_cAnchors.GetAnchors().empty());
    EXPECT_EQ(std::vector<CAnchor*>{&m_cAnchor}, cOther.m_cAnchors.GetAnchors());

    // The notice names a node the anchor has already left, so it must be ignored. Only a notice
    // for the current node clears the pointer, and it also removes the anchor from that node's
    // list.
    m_cAnchor.OnObjectDeletion(&m_cNode);
    EXPECT_EQ(&cOther, m_cAnchor.GetNode());
    m_cAnchor.OnObjectDeletion(&cOther);
    EXPECT_EQ(nullptr, m_cAnchor.GetNode());
    EXPECT_TRUE(cOther.m_cAnchors.GetAnchors().empty());
}

TEST_F(AnchorTest, IdentifierRoundTripsAndDamagedTextKeepsIt)
{
    OrlMasterXMLInterface cXml;
    cXml.NewData("Anchor", "");
    m_cAnchor.Save(&cXml);
    CAnchor cLoaded(nullptr);
    cLoaded.Load(&cXml);
    EXPECT_EQ(m_cAnchor.GetAnchorGuid(), cLoaded.GetAnchorGuid());

    const ORL_GUID cBefore = cLoaded.GetAnchorGuid();
    for (const char* szDocument :
         {"<Anchor><guidID>AAAA*AAAAAAAAAAAAAAAAAA==</guidID></Anchor>",
          "<Anchor><guidID>AAAA</guidID></Anchor>", "<Anchor/>", "<Anchor><guidID></guidID></Anchor>"})
    {
        OrlMasterXMLInterface cDamaged;
        ASSERT_TRUE(cDamaged.LoadDataFromString(szDocument));
        cLoaded.Load(&cDamaged);
        EXPECT_EQ(cBefore, cLoaded.GetAnchorGuid()) << szDocument;
    }
    // All four documents leave the identifier as it was, yet only two warnings are expected, so a
    // load that finds no usable identifier is not always reported. The count also covers the good
    // load above, which must not warn.
    EXPECT_EQ(2, dvtest::SysApp().Count("<warning>"));
}

TEST_F(AnchorTest, NoticesReturnToTheEarlierViewsWhenAShortLivedOneEnds)
{
    Attach(OrlVec3(0.0f, 0.0f, 0.0f), OrlMatrix3(), OrlMatrix3());
    {
        // The newest recorder takes over the notices, and leaving the scope gives them back to the
        // fixture's. The fixture's count is 1 at the end, so the request made inside the scope was
        // not passed on to it.
        dvtest::CViewNoticesRecorder cShortLived;
        EXPECT_EQ(&cShortLived, &ViewNotices());
        m_cAnchor.TranslateToPoint(OrlVec3(1.0f, 0.0f, 0.0f));
        EXPECT_EQ(1, cShortLived.AnchorUpdateRequests());
    }
    EXPECT_EQ(&m_cNotices, &ViewNotices());
    m_cAnchor.TranslateToPoint(OrlVec3(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(1, m_cNotices.AnchorUpdateRequests());
}

} // namespace
