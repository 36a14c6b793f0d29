// A leaf's frame: the chain of orientation steps from its start frame, the fall of a leaf onto the ground,
// the removal tests against geometry forces, and the orientation services other leaf kinds call.
#include "generators/leaf/CLeafMeshNode.h"

#include "model/node/CNodeRecords.h"

#include "scene/CForceObject.h"

#include "framework/OrlProperty.h"

#include "tests/support/generators/KindFixture.h"
#include "tests/support/model/TestNode.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using L = CLeafMeshNode;
constexpr float c_fTolerance = 1e-5f;

void ExpectNear(const OrlVec3& vecActual, const OrlVec3& vecExpected, float fTolerance = c_fTolerance)
{
    EXPECT_NEAR(vecActual.x, vecExpected.x, fTolerance);
    EXPECT_NEAR(vecActual.y, vecExpected.y, fTolerance);
    EXPECT_NEAR(vecActual.z, vecExpected.z, fTolerance);
}

void ExpectNear(const OrlMatrix3& matActual, const OrlMatrix3& matExpected)
{
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_NEAR(matActual[i], matExpected[i], c_fTolerance) << i;
    }
}

// A parent of a given size.
class CSizedParent : public dvtest::CTestNode
{
public:
    float GetSize() override { return 4.0f; }
};

// A geometry force whose nip tests answer as set: the test from the leaf's base (bFlag false) and the test
// from its tip (bFlag true), with the hit point of the latter.
class CGeometryForce : public CForceObject
{
public:
    CGeometryForce()
    {
        GetTypeProperty()->SetAsInt(FORCE_GEOMETRY);
        GetEnabledProperty()->SetAsBool(true);
    }
    bool NipIt(const OrlVec3& /*vecPosition*/, const OrlVec3& /*vecDirection*/, float /*fLength*/,
               float /*fRadius*/, bool bFlag, OrlVec3* pHit, OrlVec3* /*pNormal*/) override
    {
        ++m_nCalls;
        if (bFlag && pHit != nullptr)
        {
            *pHit = m_vecTipHit;
        }
        return bFlag ? m_bTipHits : m_bBaseNips;
    }
    bool m_bBaseNips = false;
    bool m_bTipHits = false;
    OrlVec3 m_vecTipHit{0.0f, 0.0f, 0.0f};
    int m_nCalls = 0;
};

// A start frame turned about a tilted axis.
OrlMatrix3 TiltedFrame()
{
    OrlMatrix3 matFrame(true);
    OrlVec3 vecAxis(1.0f, 2.0f, 0.5f);
    vecAxis.Normalize();
    matFrame.Rotate(vecAxis, 37.0f);
    return matFrame;
}

// Leaves on a parent of size 4, with unification off and the start data of a placed node.
class LeafMeshFrame : public dvtest::TKindFixture<CLeafMeshNode>
{
protected:
    CLeafMeshNode& AddLeaf()
    {
        CLeafMeshNode& cLeaf = AddNode(m_pParent);
        Set(cLeaf, L::REC_UNIFICATION, 4);
        Set(cLeaf, L::REC_FLIP, false);
        cLeaf.m_vecStartPosition = OrlVec3(1.0f, 2.0f, 5.0f);
        cLeaf.m_matStartOrientation = TiltedFrame();
        cLeaf.m_nLocationMode = 0;
        cLeaf.m_bValidPosition.store(true);
        return cLeaf;
    }

    static void LinkForce(CLeafMeshNode& cLeaf, CForceObject& cForce)
    {
        CNode::SForceOffsetProperty sLink;
        sLink.m_pForce = &cForce;
        sLink.m_fStrength = 1.0f;
        sLink.m_bEnabledOnGenerator = true;
        cLeaf.m_vForceOffsetProperties.push_back(sLink);
    }

    CSizedParent* m_pParent = &AddNodeOfKind(std::make_unique<CSizedParent>());
};
} // namespace

TEST_F(LeafMeshFrame, WithoutOrientationValuesTheLeafIsItsStartFrameTurnedAboutY)
{
    CLeafMeshNode& cLeaf = AddLeaf();
    OrlMatrix3 matFrame(true);
    OrlVec3 vecUp;
    ASSERT_TRUE(cLeaf.ComputeLeafMeshBasics(matFrame, 0.0f, vecUp));
    OrlMatrix3 matExpected = TiltedFrame();
    matExpected.RotateY(90.0f);
    ExpectNear(matFrame, matExpected);
    ExpectNear(cLeaf.m_matSavedLeafFrame, matExpected);
    ExpectNear(cLeaf.m_vecLeafPosition, OrlVec3(1.0f, 2.0f, 5.0f));
    ExpectNear(vecUp, OrlVec3::kUnitZ);
    EXPECT_FLOAT_EQ(cLeaf.m_fLeafSize, 1.0f);
    EXPECT_FALSE(cLeaf.m_bReversedFacing);

    // Side 1 on a leaf off the mesh anchors adds a half turn and mirrors the facing.
    cLeaf.m_nLocationMode = 1;
    ASSERT_TRUE(cLeaf.ComputeLeafMeshBasics(matFrame, 0.0f, vecUp));
    matExpected.RotateY(180.0f);
    ExpectNear(matFrame, matExpected);
    EXPECT_TRUE(cLeaf.m_bReversedFacing);
}

TEST_F(LeafMeshFrame, SizeTakesTheShareOfTheParent)
{
    CLeafMeshNode& cLeaf = AddLeaf();
    Set(cLeaf, L::REC_SIZE, 2.0f);
    Set(cLeaf, L::REC_PERCENT_OF_PARENT, 0.25f);
    OrlMatrix3 matFrame(true);
    OrlVec3 vecUp;
    ASSERT_TRUE(cLeaf.ComputeLeafMeshBasics(matFrame, 0.0f, vecUp));
    EXPECT_FLOAT_EQ(cLeaf.m_fLeafSize, 2.0f + 4.0f * 0.25f);
}

TEST_F(LeafMeshFrame, AFallenLeafLandsOnTheGroundOrIsRemoved)
{
    CLeafMeshNode& cLeaf = AddLeaf();
    Set(cLeaf, L::REC_SEASON_SPREAD, 0.0f);
    Set(cLeaf, L::REC_SEASON_JUMBLE, 0.0f);
    cLeaf.m_bOnTheGround = true;
    OrlMatrix3 matFrame(true);
    OrlVec3 vecUp;
    ASSERT_TRUE(cLeaf.ComputeLeafMeshBasics(matFrame, 0.0f, vecUp));
    EXPECT_EQ(cLeaf.m_vecLeafPosition.z, 0.0f);
    EXPECT_FLOAT_EQ(cLeaf.m_vecLeafPosition.x, 1.0f);
    EXPECT_FLOAT_EQ(cLeaf.m_vecLeafPosition.y, 2.0f);
    // Without jumble the fallen leaf lies flat: its Z axis is the ground's up.
    ExpectNear(matFrame * OrlVec3::kUnitZ, OrlVec3::kUnitZ, 1e-4f);

    // A leaf that starts below the ground finds none.
    cLeaf.m_vecStartPosition.z = -0.5f;
    EXPECT_FALSE(cLeaf.ComputeLeafMeshBasics(matFrame, 0.0f, vecUp));
}

TEST_F(LeafMeshFrame, GeometryForcesNipAndQuickKill)
{
    CLeafMeshNode& cLeaf = AddLeaf();
    CGeometryForce cForce;
    LinkForce(cLeaf, cForce);
    OrlMatrix3 matFrame(true);
    OrlVec3 vecUp;

    // A nip at the base removes the leaf.
    cForce.m_bBaseNips = true;
    EXPECT_FALSE(cLeaf.ComputeLeafMeshBasics(matFrame, 0.0f, vecUp));
    cForce.m_bBaseNips = false;

    // The tip's test finds the mesh a whole leaf length from the base: "Quick" with tolerance 1.0 keeps
    // the leaf, the default tolerance 0.1 removes it.
    Set(cLeaf, L::REC_GEOMETRY_KILL_ACTION, 1);
    cForce.m_bTipHits = true;
    cForce.m_vecTipHit = cLeaf.m_vecStartPosition + OrlVec3(0.0f, 0.0f, 1.0f);
    Set(cLeaf, L::REC_GEOMETRY_TOLERANCE, 1.0f);
    EXPECT_TRUE(cLeaf.ComputeLeafMeshBasics(matFrame, 0.0f, vecUp));
    Set(cLeaf, L::REC_GEOMETRY_TOLERANCE, 0.1f);
    EXPECT_FALSE(cLeaf.ComputeLeafMeshBasics(matFrame, 0.0f, vecUp));
    // A hit near the base stays within the tolerance.
    cForce.m_vecTipHit = cLeaf.m_vecStartPosition + OrlVec3(0.0f, 0.0f, 0.05f);
    EXPECT_TRUE(cLeaf.ComputeLeafMeshBasics(matFrame, 0.0f, vecUp));
    // Without "Quick" only the nip is asked.
    Set(cLeaf, L::REC_GEOMETRY_KILL_ACTION, 0);
    cForce.m_vecTipHit = cLeaf.m_vecStartPosition + OrlVec3(0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(cLeaf.ComputeLeafMeshBasics(matFrame, 0.0f, vecUp));
}

TEST_F(LeafMeshFrame, SinkMovesTheLeafBackAlongItsLength)
{
    CLeafMeshNode& cLeaf = AddLeaf();
    cLeaf.SetSink(0.5f);
    OrlMatrix3 matFrame(true);
    OrlVec3 vecUp;
    ASSERT_TRUE(cLeaf.ComputeLeafMeshBasics(matFrame, 0.0f, vecUp));
    ExpectNear(cLeaf.m_vecLeafPosition, OrlVec3(1.0f, 2.0f, 5.0f) - matFrame * OrlVec3(0.0f, 0.5f, 0.0f));
}

namespace
{
// Start frames of many orientations, each a rotation whose axes are orthonormal to rounding.
OrlMatrix3 TurnedFrame(int n)
{
    const float f = static_cast<float>(n);
    OrlVec3 vecAxis(std::sin(0.7f * f), std::cos(1.3f * f), 0.4f + 0.3f * std::sin(2.9f * f));
    vecAxis.Normalize();
    OrlMatrix3 matFrame(true);
    matFrame.Rotate(vecAxis, 7.3f * f + 11.0f);
    return matFrame;
}
} // namespace

// A leaf at a turn of 0 or a half about its parent has its up direction at right angles to its fold
// reference, whatever its start frame, and faces forward; the sign of their dot product there is the
// frames' rounding, which split such leaves by chance (and differently at another scale of the scene).
// At a quarter turn either way a leaf faces away or forward, every one alike.
TEST_F(LeafMeshFrame, LeavesAtTheSameTurnAllFaceTheSameWay)
{
    CLeafMeshNode& cLeaf = AddLeaf();
    cLeaf.m_nLocationMode = 2;
    const struct
    {
        float m_fTurn;
        bool m_bReversed;
    } aCases[] = {{0.0f, false}, {0.5f, false}, {1.0f, false}, {0.25f, true}, {0.75f, false}};
    for (const auto& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_fTurn);
        cLeaf.m_fAngleStartPercent = sCase.m_fTurn;
        int nReversed = 0;
        for (int n = 0; n < 300; ++n)
        {
            cLeaf.m_matStartOrientation = TurnedFrame(n);
            OrlMatrix3 matFrame(true);
            OrlVec3 vecUp;
            ASSERT_TRUE(cLeaf.ComputeLeafMeshBasics(matFrame, 0.0f, vecUp));
            nReversed += cLeaf.m_bReversedFacing ? 1 : 0;
        }
        EXPECT_EQ(nReversed, sCase.m_bReversed ? 300 : 0);
    }
}

// A leaf across a straight twig from its unification anchor (the parent's start), its out direction at
// right angles to the anchor's direction from it, keeps its side wherever the twig stands and at every
// scale of the scene: the angle there is 90 degrees to rounding, which turned some such leaves over. A leaf
// whose out direction leans towards the anchor turns over.
TEST_F(LeafMeshFrame, ALeafAtRightAnglesToItsUnificationAnchorKeepsItsSide)
{
    CLeafMeshNode& cLeaf = AddLeaf();
    Set(cLeaf, L::REC_UNIFICATION, 3);
    for (const float fLean : {0.0f, -0.01f})
    {
        SCOPED_TRACE(fLean);
        int nOver = 0;
        for (int n = 0; n < 300; ++n)
        {
            const OrlMatrix3 matStart = TurnedFrame(n);
            OrlMatrix3 matExpected = matStart;
            matExpected.RotateY(90.0f);
            const OrlVec3 vecOut = matExpected * OrlVec3::kUnitZ;
            const float fScale = n % 3 == 0 ? 0.3048f : (n % 3 == 1 ? 3.28084f : 1.0f);
            const OrlVec3 vecAnchor = OrlVec3(3.1f, -7.4f, 12.9f) * fScale;
            m_pParent->m_vecStartPosition = vecAnchor;
            const float fAlong = 0.5f + 0.07f * static_cast<float>(n % 40);
            cLeaf.m_vecStartPosition =
                vecAnchor + (matStart * OrlVec3(0.0f, 0.2f, fAlong) + vecOut * fLean) * fScale;
            cLeaf.m_matStartOrientation = matStart;
            OrlMatrix3 matFrame(true);
            OrlVec3 vecUp;
            ASSERT_TRUE(cLeaf.ComputeLeafMeshBasics(matFrame, 0.0f, vecUp));
            nOver += (matFrame * OrlVec3::kUnitZ).Dot(vecOut) < 0.0f ? 1 : 0;
        }
        EXPECT_EQ(nOver, fLean < 0.0f ? 300 : 0);
    }
}

TEST_F(LeafMeshFrame, WithoutAParentThereIsNoLeaf)
{
    CLeafMeshNode& cLeaf = AddNode();
    OrlMatrix3 matFrame(true);
    OrlVec3 vecUp;
    EXPECT_FALSE(cLeaf.ComputeLeafMeshBasics(matFrame, 0.0f, vecUp));
}

// --- Orientation services ------------------------------------------------------------------------------

TEST(LeafMeshOrientation, DroopBringsMinusYOntoTheReference)
{
    OrlMatrix3 matFrame = TiltedFrame();
    CLeafMeshNode::AddFinalAdjustmentOrientation(matFrame, 0.0f, 0.0f, 0.0f, 1.0f, false, false);
    ExpectNear(matFrame * OrlVec3(0.0f, -1.0f, 0.0f), OrlVec3(0.0f, 0.0f, 1.0f), 1e-4f);

    OrlMatrix3 matStill = TiltedFrame();
    CLeafMeshNode::AddFinalAdjustmentOrientation(matStill, 0.0f, 0.0f, 0.0f, 0.0f, false, false);
    ExpectNear(matStill, TiltedFrame());
}

TEST(LeafMeshOrientation, AdjustmentsAndTheirMirrorWhenReversed)
{
    OrlMatrix3 matForward(true);
    OrlMatrix3 matReversed(true);
    CLeafMeshNode::AddFinalAdjustmentOrientation(matForward, 0.0f, 0.25f, 0.0f, 0.0f, false, false);
    CLeafMeshNode::AddFinalAdjustmentOrientation(matReversed, 0.0f, 0.25f, 0.0f, 0.0f, true, false);
    OrlMatrix3 matExpected(true);
    matExpected.RotateY(-45.0f);
    ExpectNear(matForward, matExpected);
    matExpected = OrlMatrix3(true);
    matExpected.RotateY(45.0f);
    ExpectNear(matReversed, matExpected);

    // Align turns about the leaf's own Z, face about its Y.
    OrlMatrix3 matLocal(true);
    CLeafMeshNode::AddLocalOrientation(matLocal, 0.0f, 0.0f, 1.0f, 0.0f, false, OrlVec3::kUnitX);
    ExpectNear(matLocal * OrlVec3::kUnitX, OrlVec3::kUnitY);
}

TEST(LeafMeshOrientation, SkyInfluenceTurnsTheFaceUp)
{
    OrlMatrix3 matFrame(true);
    matFrame.RotateX(60.0f);
    CLeafMeshNode::AddLocalOrientation(matFrame, 1.0f, 0.0f, 0.0f, 0.0f, false, OrlVec3::kUnitX);
    ExpectNear(matFrame * OrlVec3::kUnitZ, OrlVec3::kUnitZ, 1e-4f);

    // Parent sensitivity 1 turns Z onto the direction from the anchor.
    OrlMatrix3 matSensitive(true);
    CLeafMeshNode::AddSensitivityOrientation(matSensitive, 0.0f, 1.0f, OrlVec3(3.0f, 0.0f, 0.0f), 1.0f,
                                             OrlVec3(0.0f, 0.0f, 0.0f), false);
    ExpectNear(matSensitive * OrlVec3::kUnitZ, OrlVec3::kUnitX, 1e-4f);
}

TEST(LeafMeshOrientation, TheFreeProductIsTheFrameTimesTheVector)
{
    const OrlMatrix3 matFrame = TiltedFrame();
    OrlVec3 vecOut;
    MultiplyAndAssignVec3Mat3(vecOut, OrlVec3(1.0f, -2.0f, 3.0f), matFrame);
    ExpectNear(vecOut, OrlVec3(matFrame[0] * 1.0f + matFrame[3] * -2.0f + matFrame[6] * 3.0f,
                               matFrame[1] * 1.0f + matFrame[4] * -2.0f + matFrame[7] * 3.0f,
                               matFrame[2] * 1.0f + matFrame[5] * -2.0f + matFrame[8] * 3.0f));
}
