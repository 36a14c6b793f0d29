// Where a node starts: its start frame from a parent with a known frame, by every start rule (anchor
// on the parent, extension, parent generation, surface spot, anchor object, ray hit, sub-division
// parent), the offsets that move and turn it, hierarchy validity and the collision pre-pass.
#include "model/node/CNode.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNodeRecords.h"
#include "model/node/COffsetProperty.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlBezierSpline.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlProperty.h"
#include "geometry/CSkin.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/NodeFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using dvtest::CFrameParent;
using dvtest::CPropsNode;

// Absolute slack for frame and position comparisons. The expected values are small numbers rotated
// by sines and cosines, so exact equality would fail on rounding such as cos 90 degrees not being
// exactly zero.
constexpr float c_fTolerance = 1e-5f;

// A child kind whose alignment, anchor object and knock-out answers the tests choose.
class CStartChild : public CPropsNode
{
public:
    // Each override returns a public field, so a test can switch one answer after the child has
    // been built and added to its parent.
    int GetAlignStyle() override { return m_nAlignStyle; }
    bool IsNodeThatGetsAnAnchor() const override { return m_bGetsAnchor; }
    OrlVec3 GetGizmoOffset() override { return m_vecGizmo; }
    bool HandlesExtensionsInternally() override { return m_bHandlesExtensions; }
    bool CanBeKnockedOutByCollision() override { return m_bKnockOut; }

    // With style 1 a start needs a single anchor from the parent; style 2 makes FetchStartData ask
    // for a second one.
    int m_nAlignStyle = 1;
    bool m_bGetsAnchor = false;
    OrlVec3 m_vecGizmo{0.0f, 0.0f, 0.0f};
    bool m_bHandlesExtensions = false;
    bool m_bKnockOut = false;
};

// A parent that reports extents.
class CExtentsParent : public CFrameParent
{
public:
    // Extents are set in the constructor so that they are in place before a child derives its
    // radius limit from them.
    explicit CExtentsParent(const OrlBox3& cBox) { SetExtents(cBox); }
};

// RotateZ turns the default matrix, which is the identity. At 90 degrees local X points along
// world Y and local Y along world -X; the expected positions below rest on that.
OrlMatrix3 TurnedAboutZ(float fDegrees)
{
    OrlMatrix3 mat;
    mat.RotateZ(fDegrees);
    return mat;
}

// Checks unit length and mutual perpendicularity of the three columns rather than fixed values, so
// it also suits frames built from skewed or scaled vertex vectors.
void ExpectRotation(const OrlMatrix3& mat)
{
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_NEAR(mat.Column(c).Length(), 1.0f, c_fTolerance) << "column " << c;
    }
    EXPECT_NEAR(mat.Column(0).Dot(mat.Column(1)), 0.0f, c_fTolerance);
    EXPECT_NEAR(mat.Column(1).Dot(mat.Column(2)), 0.0f, c_fTolerance);
    EXPECT_NEAR(mat.Column(0).Dot(mat.Column(2)), 0.0f, c_fTolerance);
}

// Holds one parent with one child, both on the same generator. The parent's anchor sits at (1, 2,
// 3) and is turned by 90 degrees about Z, so an offset applied in world axes instead of the
// anchor's axes gives a visibly different position.
class NodeStartDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The application object is shared between tests and keeps its messages. Without clearing
        // it, a message logged by an earlier test could satisfy or break a Contains check here.
        dvtest::SysApp().Clear();
        m_cParent.SetGenerator(&m_cGenerator);
        m_cParent.m_matAnchor = TurnedAboutZ(90.0f);
        m_pChild = new CStartChild();
        m_pChild->SetGenerator(&m_cGenerator);
        // The growth-mode test shows that a large marker makes FetchStartData refuse. Zero keeps
        // the marker from deciding the other tests.
        m_pChild->m_nComputeMarker = 0;
        // From here on the parent holds the raw pointer, and TearDown releases the child through
        // DestroyChildren; m_pChild is just a shortcut to it.
        m_cParent.AddChild(m_pChild, true);
    }
    void TearDown() override { m_cParent.DestroyChildren(); }

    CTreeModel m_cModel;
    dvtest::CTestNode m_cTemplate;
    // The generator takes the addresses of the model and the template, so both are declared before
    // it and outlive it. The parent comes after it and is destroyed first.
    CGenerator m_cGenerator{&m_cModel, &m_cTemplate};
    CFrameParent m_cParent;
    CStartChild* m_pChild = nullptr;
};

// --- Anchor on the parent ----------------------------------------------------------------------------------

TEST_F(NodeStartDataTest, AnchorFrameIsMovedByTheSpatialOffsetInItsOwnAxes)
{
    // A start percent of 0.4 plus the position offset of 0.2 gives the 0.6 the parent is asked
    // for. The angle of 0.1 has no rotation offset and passes unchanged.
    m_pChild->m_fAbsoluteStartPercent = 0.4f;
    m_pChild->m_fAngleStartPercent = 0.1f;
    m_pChild->EditCommon(CNode::COMMON_X, 1.0f);
    m_pChild->EditCommon(CNode::COMMON_POSITION, 0.2f);
    m_cParent.m_fSeason = 0.7f;

    ASSERT_TRUE(m_pChild->FetchStartData(nullptr, nullptr));

    EXPECT_TRUE(m_pChild->m_bValidPosition.load());
    // The offset (1, 0, 0) becomes (0, 1, 0) in the turned anchor frame, so (1, 2, 3) moves to (1,
    // 3, 3). Moving along world X would have given (2, 2, 3).
    EXPECT_VEC3_NEAR(m_pChild->m_vecStartPosition, OrlVec3(1.0f, 3.0f, 3.0f), c_fTolerance);
    EXPECT_MAT3_NEAR(m_pChild->m_matStartOrientation, TurnedAboutZ(90.0f), c_fTolerance);
    EXPECT_MAT3_NEAR(m_pChild->m_matAttachmentFrame, TurnedAboutZ(90.0f), c_fTolerance);
    // Distance and second radius limit are values the parent's anchor answer supplies; the child
    // stores them without applying its offsets to them.
    EXPECT_FLOAT_EQ(m_pChild->m_fStartDistance, 0.5f);
    EXPECT_FLOAT_EQ(m_pChild->m_fSecondRadiusLimit, 0.25f);
    EXPECT_FLOAT_EQ(m_pChild->m_fEffectiveSeasonOffset, 0.7f);
    // The parent is asked at the adjusted percent and angle.
    ASSERT_EQ(m_cParent.m_vAnchorCalls.size(), 1u);
    EXPECT_FLOAT_EQ(m_cParent.m_vAnchorCalls[0].first, 0.6f);
    EXPECT_FLOAT_EQ(m_cParent.m_vAnchorCalls[0].second, 0.1f);
}

TEST_F(NodeStartDataTest, AnchorOffsetMovesAndTheAnchorAngleTurnsAboutTheNormalisedAxis)
{
    m_pChild->EditCommon(CNode::COMMON_ANCHOR_X, 0.5f);
    // A length of 2 is deliberate: used without normalising, the axis would scale the rotation and
    // the matrix comparison below would fail.
    m_pChild->EditCommon(CNode::COMMON_ANCHOR_AXIS_Z, 2.0f);
    m_pChild->EditCommon(CNode::COMMON_ANCHOR_ANGLE, 90.0f);

    ASSERT_TRUE(m_pChild->FetchStartData(nullptr, nullptr));

    // The anchor offset of 0.5 along local X runs along world Y, taking 2 to 2.5. The 90 degree
    // anchor turn adds to the anchor's own 90 degrees, giving 180.
    EXPECT_VEC3_NEAR(m_pChild->m_vecStartPosition, OrlVec3(1.0f, 2.5f, 3.0f), c_fTolerance);
    EXPECT_MAT3_NEAR(m_pChild->m_matStartOrientation, TurnedAboutZ(180.0f), c_fTolerance);
}

// An anchor angle without an axis leaves the frame a rotation (a zero axis would scale it by cos).
TEST_F(NodeStartDataTest, AnchorAngleWithoutAnAxisLeavesTheFrameAsItWas)
{
    m_pChild->EditCommon(CNode::COMMON_ANCHOR_ANGLE, 60.0f);
    OrlVec3 vecPosition(0.0f, 0.0f, 0.0f);
    OrlMatrix3 matOrientation;
    // The answer is true because an anchor value has been edited, even though the matrix stays the
    // identity. The result therefore tells that anchor values are present, not that the frame
    // changed.
    EXPECT_TRUE(m_pChild->ApplyPositionAndRotationOffsets(vecPosition, matOrientation));
    EXPECT_MAT3_NEAR(matOrientation, OrlMatrix3(), c_fTolerance);
}

TEST_F(NodeStartDataTest, OffsetsWithoutAnchorValuesAnswerFalseButStillMove)
{
    m_pChild->EditCommon(CNode::COMMON_Z, 2.0f);
    OrlVec3 vecPosition(1.0f, 0.0f, 0.0f);
    OrlMatrix3 matOrientation = TurnedAboutZ(90.0f);
    // False is no failure here: with no anchor value edited, the plain Z offset is still applied
    // to the position passed by reference. Callers must not discard the position on a false
    // answer.
    EXPECT_FALSE(m_pChild->ApplyPositionAndRotationOffsets(vecPosition, matOrientation));
    EXPECT_VEC3_NEAR(vecPosition, OrlVec3(1.0f, 0.0f, 2.0f), c_fTolerance);
}

TEST_F(NodeStartDataTest, ExtraRotationTurnsTheStartAndAttachmentFrames)
{
    // The extra turn of -90 degrees cancels the anchor's 90, so both frames must end as the
    // identity. A turn applied to just one of them would leave the other at 90 degrees.
    OrlMatrix3 matExtra = TurnedAboutZ(-90.0f);
    ASSERT_TRUE(m_pChild->FetchStartData(nullptr, &matExtra));
    EXPECT_MAT3_NEAR(m_pChild->m_matStartOrientation, OrlMatrix3(), c_fTolerance);
    EXPECT_MAT3_NEAR(m_pChild->m_matAttachmentFrame, OrlMatrix3(), c_fTolerance);
}

TEST_F(NodeStartDataTest, ParentThatUnifiesGivesItsOwnStartOrientation)
{
    m_cParent.m_bUnify = true;
    // The 30 degrees differ from the anchor's 90, so the comparison shows which of the two
    // orientations the child took.
    m_cParent.m_matStartOrientation = TurnedAboutZ(30.0f);
    ASSERT_TRUE(m_pChild->FetchStartData(nullptr, nullptr));
    EXPECT_MAT3_NEAR(m_pChild->m_matStartOrientation, TurnedAboutZ(30.0f), c_fTolerance);
}

// Align style 2 needs a second anchor at angle 0 as its reference.
TEST_F(NodeStartDataTest, AlignmentWithoutAReferenceAnchorGivesNoStart)
{
    m_pChild->m_nAlignStyle = 2;
    // The answers are used in call order: the child's own anchor succeeds, then the reference
    // anchor fails. One good anchor is thus not enough for this style.
    m_cParent.m_vbAnchorAnswers = {true, false};
    EXPECT_FALSE(m_pChild->FetchStartData(nullptr, nullptr));
    ASSERT_EQ(m_cParent.m_vAnchorCalls.size(), 2u);
    EXPECT_FLOAT_EQ(m_cParent.m_vAnchorCalls[1].second, 0.0f);
}

// --- Failures and extensions -------------------------------------------------------------------------------

struct SAnchorCase : dvtest::NamedCase
{
    bool bExtension;
    bool bAnchorAnswers;
    bool bExpected;
};

class NodeAnchorOutcomeTest : public NodeStartDataTest, public ::testing::WithParamInterface<SAnchorCase>
{
};

TEST_P(NodeAnchorOutcomeTest, ExtensionsStartEvenWhenTheParentGivesNoAnchor)
{
    const SAnchorCase& sCase = GetParam();
    m_pChild->m_bExtension = sCase.bExtension;
    m_pChild->m_fAbsoluteStartPercent = 0.3f;
    // A single scripted answer suffices because the child keeps align style 1, which asks for one
    // anchor.
    m_cParent.m_vbAnchorAnswers = {sCase.bAnchorAnswers};
    EXPECT_EQ(m_pChild->FetchStartData(nullptr, nullptr), sCase.bExpected);
    // The valid flag must agree with the returned value on success and on failure, since code that
    // reads the flag later does not see the return value.
    EXPECT_EQ(m_pChild->m_bValidPosition.load(), sCase.bExpected);
    // An extension is moved to the parent's end: 0.3 becomes 1.0 whether or not the parent
    // answers. An ordinary child keeps its 0.3 even when the fetch fails.
    EXPECT_FLOAT_EQ(m_pChild->m_fAbsoluteStartPercent, sCase.bExtension ? 1.0f : 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, NodeAnchorOutcomeTest,
                         ::testing::Values(SAnchorCase{{"Anchored"}, false, true, true},
                                           SAnchorCase{{"NoAnchor"}, false, false, false},
                                           SAnchorCase{{"ExtensionAnchored"}, true, true, true},
                                           SAnchorCase{{"ExtensionWithoutAnchor"}, true, false, true}),
                         dvtest::CaseName());

TEST_F(NodeStartDataTest, ExtensionThatTheKindPlacesItselfAsksNoAnchor)
{
    m_pChild->m_bExtension = true;
    // With this answer the parent is not asked at all, and the start still counts as valid. The
    // empty call list tells this case apart from an extension whose anchor request failed.
    m_pChild->m_bHandlesExtensions = true;
    EXPECT_TRUE(m_pChild->FetchStartData(nullptr, nullptr));
    EXPECT_TRUE(m_cParent.m_vAnchorCalls.empty());
}

TEST_F(NodeStartDataTest, ParentOfNoSizeGivesNoStartAndLeavesTheSeasonAlone)
{
    m_cParent.m_fSize = 0.0f;
    // The parent's season differs from the child's default of 0, so the last check would notice a
    // season copied before the size was tested.
    m_cParent.m_fSeason = 0.7f;
    EXPECT_FALSE(m_pChild->FetchStartData(nullptr, nullptr));
    EXPECT_FALSE(m_pChild->m_bValidPosition.load());
    EXPECT_FLOAT_EQ(m_pChild->m_fEffectiveSeasonOffset, 0.0f);
}

TEST_F(NodeStartDataTest, NodeWithoutAParentReportsIt)
{
    CStartChild cOrphan;
    // Set to true beforehand so that the later false proves the failed fetch cleared the flag, not
    // that it was false from the start.
    cOrphan.m_bValidPosition = true;
    EXPECT_FALSE(cOrphan.FetchStartData(nullptr, nullptr));
    EXPECT_FALSE(cOrphan.m_bValidPosition.load());
    EXPECT_TRUE(dvtest::SysApp().Contains("<error>Attempting to compute node with no parent\n"));
}

TEST_F(NodeStartDataTest, InGrowthModeANodeNeverComputedGetsNoStart)
{
    m_cModel.m_sTimelineData.m_bGrowth = true;
    // Growth mode stays on for both calls and just the marker changes, from 5000000 to 0, so the
    // marker alone turns the refusal into a start.
    m_pChild->m_nComputeMarker = 5000000;
    EXPECT_FALSE(m_pChild->FetchStartData(nullptr, nullptr));
    m_pChild->m_nComputeMarker = 0;
    EXPECT_TRUE(m_pChild->FetchStartData(nullptr, nullptr));
}

// --- Parent generation, anchor objects, ray hits, sub-division parents ------------------------------------

TEST_F(NodeStartDataTest, ParentGenerationStartsAtTheParentsStartMovedInItsFrame)
{
    m_pChild->m_bParentGeneration = true;
    m_cParent.m_vecStartPosition = OrlVec3(5.0f, 0.0f, 0.0f);
    m_cParent.m_matStartOrientation = TurnedAboutZ(90.0f);
    m_cParent.m_fSeason = 0.7f;
    m_pChild->EditCommon(CNode::COMMON_Y, 2.0f);

    ASSERT_TRUE(m_pChild->FetchStartData(nullptr, nullptr));

    // The offset of 2 along local Y points along world -X in the parent's turned frame, so 5
    // becomes 3.
    EXPECT_VEC3_NEAR(m_pChild->m_vecStartPosition, OrlVec3(3.0f, 0.0f, 0.0f), c_fTolerance);
    EXPECT_MAT3_NEAR(m_pChild->m_matStartOrientation, TurnedAboutZ(90.0f), c_fTolerance);
    // The parent's season of 0.7 is not taken over on this path, unlike a start by anchor, and no
    // anchor is requested.
    EXPECT_FLOAT_EQ(m_pChild->m_fEffectiveSeasonOffset, 0.0f);
    EXPECT_TRUE(m_cParent.m_vAnchorCalls.empty());
}

TEST_F(NodeStartDataTest, NodeThatGetsAnAnchorSitsAtTheParentsStartWithARadiusFromItsExtents)
{
    // The longest side of the box is 4, and the expected radius limit of 0.8 is a fifth of it. The
    // sides differ, so taking another side would give another number.
    CExtentsParent cParent(OrlBox3(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(1.0f, 4.0f, 2.0f)));
    cParent.m_vecStartPosition = OrlVec3(1.0f, 1.0f, 1.0f);
    cParent.m_matStartOrientation = TurnedAboutZ(90.0f);
    CStartChild* pChild = new CStartChild();
    pChild->m_bGetsAnchor = true;
    pChild->m_vecGizmo = OrlVec3(1.0f, 0.0f, 0.0f);
    cParent.AddChild(pChild, true);

    ASSERT_TRUE(pChild->FetchStartData(nullptr, nullptr));
    // The gizmo offset (1, 0, 0) is turned by the parent's start orientation into (0, 1, 0) and
    // added to (1, 1, 1). Both radius limits get the same value on this path.
    EXPECT_VEC3_NEAR(pChild->m_vecStartPosition, OrlVec3(1.0f, 2.0f, 1.0f), c_fTolerance);
    EXPECT_FLOAT_EQ(pChild->m_fRadiusLimit, 0.8f);
    EXPECT_FLOAT_EQ(pChild->m_fSecondRadiusLimit, 0.8f);

    // An empty box gives no radius.
    CExtentsParent cEmpty{OrlBox3()};
    CStartChild* pOther = new CStartChild();
    pOther->m_bGetsAnchor = true;
    cEmpty.AddChild(pOther, true);
    ASSERT_TRUE(pOther->FetchStartData(nullptr, nullptr));
    EXPECT_FLOAT_EQ(pOther->m_fRadiusLimit, 0.0f);
    // These two parents are locals that TearDown doesn't know, so their children are released
    // here.
    cParent.DestroyChildren();
    cEmpty.DestroyChildren();
}

TEST_F(NodeStartDataTest, RayHitStartsAtTheHitPointWithFullPercentsFromAKindThatDoesNotAnswer)
{
    SRayHitLocation sHit;
    sHit.m_vecHitPoint = OrlVec3(4.0f, 5.0f, 6.0f);
    sHit.m_pHitNode = &m_cParent;
    sHit.m_bHit = true;
    // The real hit sits at index 1 behind an empty record, so reading the first record regardless
    // of the index would fail.
    m_cGenerator.m_vRayPlacedHits = {SRayHitLocation(), sHit};
    m_pChild->m_nRayPlacementIndex = 1;
    // A leftover turn from before the fetch. The identity expected below shows that the ray path
    // overwrites the orientation instead of keeping or extending it.
    m_pChild->m_matStartOrientation = TurnedAboutZ(30.0f);

    ASSERT_TRUE(m_pChild->FetchStartData(nullptr, nullptr));
    EXPECT_VEC3_NEAR(m_pChild->m_vecStartPosition, OrlVec3(4.0f, 5.0f, 6.0f), c_fTolerance);
    EXPECT_MAT3_NEAR(m_pChild->m_matStartOrientation, OrlMatrix3(), c_fTolerance);
    // The hit node gives no percents of its own, so the fallback values stay: 1 for both start
    // percents, -1 for the angle and 0 for the radius limit.
    EXPECT_FLOAT_EQ(m_pChild->m_fAbsoluteStartPercent, 1.0f);
    EXPECT_FLOAT_EQ(m_pChild->m_fRelativeStartPercent, 1.0f);
    EXPECT_FLOAT_EQ(m_pChild->m_fAngleStartPercent, -1.0f);
    EXPECT_FLOAT_EQ(m_pChild->m_fRadiusLimit, 0.0f);

    // A record without a hit, and an index past the records, give no start.
    for (int nIndex : {0, 2, -5})
    {
        m_pChild->m_nRayPlacementIndex = nIndex;
        EXPECT_FALSE(m_pChild->FetchStartData(nullptr, nullptr)) << nIndex;
    }
}

TEST_F(NodeStartDataTest, SubDivisionParentPlacesByItsApproximateAnchor)
{
    m_cParent.m_bSubDiv = true;
    m_pChild->EditCommon(CNode::COMMON_X, 1.0f);
    ASSERT_TRUE(m_pChild->FetchStartData(nullptr, nullptr));
    // The same (1, 3, 3) as with an ordinary anchor: the spatial offset applies in the turned
    // frame here too. The ordinary anchor call is not made, and both radius limits become -1.
    EXPECT_VEC3_NEAR(m_pChild->m_vecStartPosition, OrlVec3(1.0f, 3.0f, 3.0f), c_fTolerance);
    EXPECT_FLOAT_EQ(m_pChild->m_fRadiusLimit, -1.0f);
    EXPECT_FLOAT_EQ(m_pChild->m_fSecondRadiusLimit, -1.0f);
    EXPECT_TRUE(m_cParent.m_vAnchorCalls.empty());
}

// --- Surface spots -----------------------------------------------------------------------------------------

// A skin of two triangles (indices 0 1 2 and 1 3 2) whose vertex frames are the identity frame at
// twice unit length.
void MakeSkin(CSkin& cSkin)
{
    cSkin.SetNumVertices(4);
    const OrlVec3 avecPositions[4] = {OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(4.0f, 0.0f, 0.0f),
                                      OrlVec3(0.0f, 4.0f, 0.0f), OrlVec3(4.0f, 4.0f, 0.0f)};
    for (unsigned int i = 0; i < 4; ++i)
    {
        CSkinVertex& sVertex = cSkin.GetVertices()[i];
        sVertex.m_vecPosition = avecPositions[i];
        sVertex.m_vecBinormal = OrlVec3(2.0f, 0.0f, 0.0f);
        // The 0.2 tilts the normal towards the tangent, so the frame is skewed as well as twice
        // too long. Scaling the columns alone would not make it a rotation; they must be made
        // perpendicular too.
        sVertex.m_vecNormal = OrlVec3(0.0f, 2.0f, 0.2f);
        sVertex.m_vecTangent = OrlVec3(0.0f, 0.0f, 2.0f);
    }
    const unsigned int auiIndices[6] = {0, 1, 2, 1, 3, 2};
    cSkin.SetNumIndices(6);
    for (unsigned int i = 0; i < 6; ++i)
    {
        cSkin.GetIndices()[i] = auiIndices[i];
    }
}

// One spot request with its expected outcome. The position matters just for rows that expect a
// start.
struct SSpotCase : dvtest::NamedCase
{
    // Counts entries of the index list, not triangles: 3 selects the triangle 1 3 2, and an index
    // needs two more entries after it.
    int nAnchorIndex;
    // Index count of the skin: 6 keeps both triangles, fewer cuts the list short.
    unsigned int uiIndexCount;
    bool bBadVertex;
    bool bExpected;
    OrlVec3 vecPosition;
};

class NodeSurfaceSpotTest : public NodeStartDataTest, public ::testing::WithParamInterface<SSpotCase>
{
};

TEST_P(NodeSurfaceSpotTest, SpotOnTheParentsEditSkin)
{
    const SSpotCase& sCase = GetParam();
    MakeSkin(m_cParent.m_cSkin);
    // The list is shortened after MakeSkin has filled it, so the cut cases keep valid vertices and
    // fail on the index count alone.
    m_cParent.m_cSkin.SetNumIndices(sCase.uiIndexCount);
    if (sCase.bBadVertex)
    {
        // The skin has four vertices, so 99 points outside them while the index list itself keeps
        // its full length.
        m_cParent.m_cSkin.GetIndices()[1] = 99;
    }
    m_cParent.m_bHasSkin = true;
    m_cParent.m_fSize = 3.0f;
    m_pChild->m_bSurfaceSpot = true;
    m_pChild->m_nAnchorIndex = sCase.nAnchorIndex;
    // Both percents are 0.25, which leaves 0.5 for the triangle's first corner. First triangle:
    // 0.25 * (4, 0) + 0.25 * (0, 4) = (1, 1). Second: 0.5 * (4, 0) + 0.25 * (4, 4) + 0.25 * (0, 4)
    // = (3, 2).
    m_pChild->m_fAbsoluteStartPercent = 0.25f;
    m_pChild->m_fRelativeStartPercent = 0.25f;

    EXPECT_EQ(m_pChild->FetchStartData(nullptr, nullptr), sCase.bExpected);
    // The warning is tied to a corner outside the skin. An anchor index outside the list, or a
    // list cut short, refuses the start without logging it.
    EXPECT_EQ(dvtest::SysApp().Contains("<warning> Surface spot"), sCase.bBadVertex);
    if (sCase.bExpected)
    {
        EXPECT_VEC3_NEAR(m_pChild->m_vecStartPosition, sCase.vecPosition, c_fTolerance);
        ExpectRotation(m_pChild->m_matStartOrientation);
        // The binormal gives the first column and keeps its direction, being scaled from length 2
        // to 1.
        EXPECT_VEC3_NEAR(m_pChild->m_matStartOrientation.Column(0), OrlVec3(1.0f, 0.0f, 0.0f), c_fTolerance);
        EXPECT_MAT3_NEAR(m_pChild->m_matAttachmentFrame, m_pChild->m_matStartOrientation, c_fTolerance);
        // The radius limit is the parent's size, set to 3 above.
        EXPECT_FLOAT_EQ(m_pChild->m_fRadiusLimit, 3.0f);
    }
    EXPECT_TRUE(m_cParent.m_vAnchorCalls.empty());
}

// Index 4 would need entries 4 to 6 while the list ends at 5. The cut lists have 1 and 0 entries,
// where subtracting 2 from an unsigned count would wrap to a huge number, so these rows guard that
// edge.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeSurfaceSpotTest,
    ::testing::Values(SSpotCase{{"FirstTriangle"}, 0, 6, false, true, OrlVec3(1.0f, 1.0f, 0.0f)},
                      SSpotCase{{"SecondTriangle"}, 3, 6, false, true, OrlVec3(3.0f, 2.0f, 0.0f)},
                      SSpotCase{{"PastTheLastTriangle"}, 4, 6, false, false, OrlVec3()},
                      SSpotCase{{"NegativeIndex"}, -1, 6, false, false, OrlVec3()},
                      SSpotCase{{"ShortIndexList"}, 0, 1, false, false, OrlVec3()},
                      SSpotCase{{"EmptyIndexList"}, 0, 0, false, false, OrlVec3()},
                      SSpotCase{{"VertexOutsideTheSkin"}, 0, 6, true, false, OrlVec3()}),
    dvtest::CaseName());

TEST_F(NodeStartDataTest, SurfaceSpotWithoutAnEditSkinGivesNoStart)
{
    // The parent's skin flag is left unset here, so even a valid anchor index has no triangle to
    // refer to.
    m_pChild->m_bSurfaceSpot = true;
    m_pChild->m_nAnchorIndex = 0;
    EXPECT_FALSE(m_pChild->FetchStartData(nullptr, nullptr));
}

// With a mesh alignment along the model's X axis the frame turns about its Y axis until Z points
// along X.
TEST_F(NodeStartDataTest, SurfaceSpotTurnsToTheGeneratorsMeshAlignment)
{
    MakeSkin(m_cParent.m_cSkin);
    m_cParent.m_bHasSkin = true;
    // Stops the test before the pointer is used; a null property would otherwise crash the whole
    // run.
    ASSERT_NE(m_cGenerator.m_pMeshAlignment, nullptr);
    m_cGenerator.m_pMeshAlignment->SetAsInt(7);
    m_pChild->m_bSurfaceSpot = true;
    m_pChild->m_nAnchorIndex = 0;

    ASSERT_TRUE(m_pChild->FetchStartData(nullptr, nullptr));
    const OrlMatrix3& mat = m_pChild->m_matStartOrientation;
    ExpectRotation(mat);
    // The looser 1e-4 leaves room for the extra rounding of the alignment turn on top of the
    // orthonormalising.
    EXPECT_VEC3_NEAR(mat.Column(2), OrlVec3(1.0f, 0.0f, 0.0f), 1e-4f);
    // The turn keeps the orthonormalised normal.
    const float fLength = std::sqrt(1.0f + 0.01f);
    EXPECT_VEC3_NEAR(mat.Column(1), OrlVec3(0.0f, 1.0f / fLength, 0.1f / fLength), 1e-4f);
}

// --- Adjusted position -------------------------------------------------------------------------------------

TEST_F(NodeStartDataTest, AdjustedPositionIsClampedAndTheAngleIsNot)
{
    struct SCase
    {
        float fPercent;
        float fOffset;
        float fExpected;
    };
    // The sums are 1.2, cut to 1; -0.1, raised to 0; and 0.75, which lies in range and passes
    // unchanged.
    for (const SCase& sCase : {SCase{0.9f, 0.3f, 1.0f}, SCase{-0.2f, 0.1f, 0.0f}, SCase{0.5f, 0.25f, 0.75f}})
    {
        CStartChild cNode;
        cNode.m_fAbsoluteStartPercent = sCase.fPercent;
        cNode.EditCommon(CNode::COMMON_POSITION, sCase.fOffset);
        EXPECT_FLOAT_EQ(cNode.GetAdjustedPosition(), sCase.fExpected);
    }
    CStartChild cNode;
    cNode.m_fAngleStartPercent = 0.9f;
    cNode.EditCommon(CNode::COMMON_ROTATION, 0.4f);
    // 0.9 + 0.4 stays 1.3: the angle is neither clamped nor wrapped back to 0.3, so callers have
    // to accept values above 1.
    EXPECT_FLOAT_EQ(cNode.GetAdjustedAngle(), 1.3f);
}

// --- Profiles ----------------------------------------------------------------------------------------------

TEST_F(NodeStartDataTest, PropertyProfileAddsTheNodesCurveToTheGeneratorsAtAClampedPosition)
{
    *m_cGenerator.GetProfileCurveForDerivedProperty(0) = OrlBezierSpline::Curve(0.5f, 0.3f, 0.5f, 0.3f);
    // The node has no curve yet, so the result is the generator's flat 0.5 alone.
    EXPECT_NEAR(m_pChild->EvaluatePropertyProfile(0.3f, 0), 0.5f, 1e-4f);

    // The record has to exist before the next line, which hangs the profile on the last entry of
    // m_vEdits.
    m_pChild->EditRecord(0, 0.0f);
    m_pChild->m_vEdits.back().m_pProfile =
        std::make_unique<OrlBezierSpline>(OrlBezierSpline::Curve(0.0f, 0.3f, 0.5f, 0.3f));
    // Position 2 is clamped to 1, where the node's curve ends at 0.5: 0.5 + 0.5 = 1. Position -1
    // is clamped to 0, where it starts at 0, leaving the generator's 0.5.
    EXPECT_NEAR(m_pChild->EvaluatePropertyProfile(2.0f, 0), 1.0f, 1e-4f);
    EXPECT_NEAR(m_pChild->EvaluatePropertyProfile(-1.0f, 0), 0.5f, 1e-4f);
    // For property index 7 the answer is 0, not an error.
    EXPECT_FLOAT_EQ(m_pChild->EvaluatePropertyProfile(0.5f, 7), 0.0f);
}

// --- Hierarchy validity and the pre-pass -------------------------------------------------------------------

class NodeHierarchyTest : public NodeStartDataTest, public ::testing::WithParamInterface<int>
{
};

// PropagateHierachyValid answers whether a mark changed, and a change also requests new vertex
// buffers. The test walks through a first change, a repeat without change, and the loss of the
// parent.
TEST_P(NodeHierarchyTest, ValidityFollowsTheParentAndEachChildsOwnState)
{
    const int nChildren = GetParam();
    std::vector<CStartChild*> vChildren = {m_pChild};
    for (int i = 1; i < nChildren; ++i)
    {
        vChildren.push_back(new CStartChild());
        vChildren.back()->SetGenerator(&m_cGenerator);
        m_cParent.AddChild(vChildren.back(), true);
    }
    for (CStartChild* pChild : vChildren)
    {
        pChild->m_bValidPosition = true;
    }
    // Three separate reasons for a child to be invalid, one per child: pruned, not grown, and no
    // valid position. This needs at least six children, which is the smallest count instantiated.
    vChildren[3]->m_bPruned = true;
    vChildren[4]->m_bNotGrown = true;
    vChildren[5]->m_bValidPosition = false;
    m_cParent.m_bValidPosition = true;
    m_cGenerator.m_bRebuildVertexBuffers = false;

    EXPECT_TRUE(m_cParent.PropagateHierachyValid(true, false));
    EXPECT_TRUE(m_cParent.m_bHierarchyValid.load());
    for (int i = 0; i < nChildren; ++i)
    {
        // Children 3, 4 and 5 stay unmarked, and their siblings on both sides are marked, so one
        // bad child doesn't affect the next.
        EXPECT_EQ(vChildren[static_cast<size_t>(i)]->m_bHierarchyValid.load(), i < 3 || i > 5) << i;
    }
    EXPECT_TRUE(m_cGenerator.m_bRebuildVertexBuffers.load());

    // Again with nothing moved: no validity changes, on one thread or several.
    for (int nThreads : {1, 4, 16})
    {
        m_cGenerator.m_bRebuildVertexBuffers = false;
        EXPECT_FALSE(m_cParent.PropagateHierachyValid(true, false, nThreads)) << nThreads;
        EXPECT_FALSE(m_cGenerator.m_bRebuildVertexBuffers.load()) << nThreads;
    }

    // The children's own states are left as they were, so the cleared marks can come just from the
    // parent.
    m_cParent.m_bValidPosition = false;
    EXPECT_TRUE(m_cParent.PropagateHierachyValid(true, false, 4));
    for (CStartChild* pChild : vChildren)
    {
        EXPECT_FALSE(pChild->m_bHierarchyValid.load());
    }
}

INSTANTIATE_TEST_SUITE_P(ChildCounts, NodeHierarchyTest, ::testing::Values(6, 20, 21, 40));

// Levels wide enough for a parallel walk, whose children the threads share out across their parents: a
// branch that is not valid takes its leaves (and theirs) with it, the leaves of a generator held out of
// the compute keep their marks, branches without leaves or with most of the level's leaves are met in
// any share, and one thread or several give the same marks and the same answer.
TEST_F(NodeStartDataTest, ValidityOfWideLevelsIsTheSameOnAnyThreadCount)
{
    dvtest::CTestNode cHeldOutTemplate;
    CGenerator cHeldOut{&m_cModel, &cHeldOutTemplate};
    // The flag sits on the generator, so leaves assigned to it are skipped while their siblings in
    // the same branch are still updated.
    cHeldOut.m_bExcludedFromCompute = true;
    // Leaves per branch; every 40th leaf of a branch carries two twigs.
    const std::vector<int> vLeafCounts = {300, 300, 300, 0, 1500, 0, 0, 1, 300, 7};
    const int nBranches = static_cast<int>(vLeafCounts.size());
    std::vector<CStartChild*> vBranches = {m_pChild};
    for (int i = 1; i < nBranches; ++i)
    {
        vBranches.push_back(new CStartChild());
        vBranches.back()->SetGenerator(&m_cGenerator);
        m_cParent.AddChild(vBranches.back(), true);
    }
    // Each branch's leaves and twigs, with the mark each should end with.
    std::vector<CStartChild*> vMarked;
    std::vector<bool> vStart;
    std::vector<bool> vExpected;
    for (int b = 0; b < nBranches; ++b)
    {
        // Branch 1 alone has no valid position, which must invalidate its 300 leaves whatever
        // their own state.
        vBranches[static_cast<size_t>(b)]->m_bValidPosition = b != 1;
        for (int i = 0; i < vLeafCounts[static_cast<size_t>(b)]; ++i)
        {
            CStartChild* pLeaf = new CStartChild();
            // The leaves of branch 2 from i = 100 on belong to the held-out generator.
            const bool bHeldOut = b == 2 && i >= 100;
            pLeaf->SetGenerator(bHeldOut ? &cHeldOut : &m_cGenerator);
            pLeaf->m_bValidPosition = i % 7 != 3;
            vBranches[static_cast<size_t>(b)]->AddChild(pLeaf, true);
            // A held-out leaf should end with its starting mark. Leaf 103 of branch 2 has a valid
            // position, yet its mark starts false and must stay false. Other leaves need a valid
            // branch and a valid position.
            const bool bLeafValid = bHeldOut ? i % 2 == 0 : b != 1 && i % 7 != 3;
            vMarked.push_back(pLeaf);
            // Starting marks alternate by index while validity follows the remainder by 7, so the
            // walk has to both set and clear marks.
            vStart.push_back(i % 2 == 0);
            vExpected.push_back(bLeafValid);
            if (i % 40 != 0)
            {
                continue;
            }
            for (int t = 0; t < 2; ++t)
            {
                CStartChild* pTwig = new CStartChild();
                // The twigs belong to the ordinary generator even below a held-out leaf. Their
                // unchanged marks therefore show that the walk stops at the leaf and does not go
                // on to its children.
                pTwig->SetGenerator(&m_cGenerator);
                pTwig->m_bValidPosition = t == 0;
                pLeaf->AddChild(pTwig, true);
                vMarked.push_back(pTwig);
                // Each twig starts with the opposite of its own validity. Leaf 80 is invalid
                // because 80 % 7 is 3, so both its twigs must end false, although the first has a
                // valid position.
                vStart.push_back(t == 1);
                // Below a held-out leaf the marks stay as they were.
                vExpected.push_back(bHeldOut ? t == 1 : bLeafValid && t == 0);
            }
        }
    }
    m_cParent.m_bValidPosition = true;
    // Reads the marks in the order in which vExpected was filled, so the two lists can be compared
    // directly.
    const auto Marks = [&]()
    {
        std::vector<bool> vMarks;
        for (const CStartChild* pNode : vMarked)
        {
            vMarks.push_back(pNode->m_bHierarchyValid.load());
        }
        return vMarks;
    };
    for (int nThreads : {1, 4, 16})
    {
        SCOPED_TRACE(testing::Message() << nThreads << " threads");
        for (size_t i = 0; i < vMarked.size(); ++i)
        {
            // Restores the starting marks for each thread count; otherwise the second round would
            // begin with finished marks and the first call would have nothing to change.
            vMarked[i]->m_bHierarchyValid = vStart[i];
        }
        EXPECT_TRUE(m_cParent.PropagateHierachyValid(true, false, nThreads));
        EXPECT_EQ(vExpected, Marks());
        EXPECT_FALSE(vBranches[1]->m_bHierarchyValid.load());
        // A second walk over settled marks must report no change, which also shows that the
        // held-out leaves don't count as changed.
        EXPECT_FALSE(m_cParent.PropagateHierachyValid(true, false, nThreads));
    }
    // The held-out generator goes before the fixture's children would.
    m_cParent.DestroyChildren();
    // The child was destroyed with the others, so the pointer is cleared. TearDown calls
    // DestroyChildren again, on a parent that has no children left.
    m_pChild = nullptr;
}

TEST_F(NodeStartDataTest, GeneratorHeldOutOfComputationKeepsTheHierarchyMarks)
{
    m_cGenerator.m_bExcludedFromCompute = true;
    m_cParent.m_bHierarchyValid = true;
    // Pruning would normally take the mark away, so a mark that survives shows that the
    // generator's exclusion is considered first.
    m_cParent.m_bPruned = true;
    m_cParent.PropagateHierachyValid(true, false);
    EXPECT_TRUE(m_cParent.m_bHierarchyValid.load());
}

TEST_F(NodeStartDataTest, PrepassFindsAKnockOutCandidateBelowADirtyNodeAndFinishMarksIt)
{
    CStartChild* pGrandChild = new CStartChild();
    pGrandChild->SetGenerator(&m_cGenerator);
    pGrandChild->m_bKnockOut = true;
    m_pChild->AddChild(pGrandChild, true);
    // The flags are cleared on all three nodes so that the first Preprocess has no dirty node to
    // start from. The grandchild can be knocked out, but that alone must not report a candidate.
    m_cParent.m_bFrameDirty = false;
    m_cParent.m_bSkinDirty = false;
    m_pChild->m_bFrameDirty = false;
    m_pChild->m_bSkinDirty = false;
    pGrandChild->m_bFrameDirty = false;
    pGrandChild->m_bSkinDirty = false;

    bool bFound = false;
    m_cParent.Preprocess(false, bFound);
    EXPECT_FALSE(bFound);

    for (CNode* pNode : {static_cast<CNode*>(&m_cParent), static_cast<CNode*>(m_pChild)})
    {
        pNode->m_bValidPosition = true;
        pNode->m_bHasSkin = true;
    }
    // The dirty node is the middle one, and the grandchild itself stays clean. The search must
    // therefore carry the dirty state downwards to reach the candidate.
    m_pChild->m_bSkinDirty = true;
    m_cParent.Preprocess(false, bFound);
    EXPECT_TRUE(bFound);

    // Preprocess has found the candidate, but its frame is marked dirty just when the finish call
    // is given true. The parent cannot be knocked out and keeps its clean frame.
    m_cParent.FinishPreprocess(false);
    EXPECT_FALSE(pGrandChild->m_bFrameDirty.load());
    m_cParent.FinishPreprocess(true);
    EXPECT_TRUE(pGrandChild->m_bFrameDirty.load());
    EXPECT_FALSE(m_cParent.m_bFrameDirty.load());
}

TEST_F(NodeStartDataTest, FrameOnlyRecomputesADirtyFrameAndSkinOnlyADirtySkin)
{
    // Counts the calls instead of computing geometry, so the test sees just the decisions made by
    // ComputeFrameOnly and ComputeSkinOnly.
    struct CCountingNode : CStartChild
    {
        void ComputeFrame() override { ++m_nFrames; }
        void ComputeSkin() override { ++m_nSkins; }
        int m_nFrames = 0;
        int m_nSkins = 0;
    } cNode;
    cNode.m_bFrameDirty = false;
    cNode.ComputeFrameOnly();
    EXPECT_EQ(cNode.m_nFrames, 0);

    cNode.m_bFrameDirty = true;
    // The skin starts clean and present, so the checks below show that a new frame drops the old
    // skin and requests a new one, and passes the dirty state on to the children.
    cNode.m_bSkinDirty = false;
    cNode.m_bHasSkin = true;
    cNode.ComputeFrameOnly();
    EXPECT_EQ(cNode.m_nFrames, 1);
    EXPECT_FALSE(cNode.m_bFrameDirty.load());
    EXPECT_FALSE(cNode.m_bHasSkin.load());
    EXPECT_TRUE(cNode.m_bSkinDirty.load());
    EXPECT_TRUE(cNode.m_bChildrenDirty.load());

    cNode.ComputeSkinOnly();
    // The second call finds the skin no longer dirty and does nothing, so the count stays at 1.
    cNode.ComputeSkinOnly();
    EXPECT_EQ(cNode.m_nSkins, 1);

    cNode.m_bFrameDirty = true;
    // Pruning outweighs the dirty frame: the count stays at 1 although the frame is marked for
    // recomputing.
    cNode.m_bPruned = true;
    cNode.ComputeFrameOnly();
    EXPECT_EQ(cNode.m_nFrames, 1);
}
} // namespace
