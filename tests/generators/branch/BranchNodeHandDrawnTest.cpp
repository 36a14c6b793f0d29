// Hand-drawn form of branches: the point lists handed to the conversion and the manipulators, picking
// lines turned into positions, and fitting points into the parent's mesh.

#include "tests/generators/branch/BranchNodeFixture.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"

#include "tests/support/DomainAsserts.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
using dvtest::BranchFixture;

class BranchHandDrawn : public BranchFixture
{
protected:
    // A branch whose computed spine runs up the Z axis from the origin in nCount samples fStep apart.
    CBranchNode& WithSpine(int nCount, float fStep)
    {
        CBranchNode& cNode = AddBranch(nullptr);
        cNode.m_vSpine.resize(static_cast<std::size_t>(nCount));
        for (int i = 0; i < nCount; ++i)
        {
            cNode.m_vSpine[static_cast<std::size_t>(i)].m_vPosition =
                OrlVec3(0.0f, 0.0f, fStep * static_cast<float>(i));
        }
        return cNode;
    }
};
} // namespace

// The bend brush's lines: pairs of segment ends between the samples the two percents fall on.
TEST_F(BranchHandDrawn, AccurateLinesCoverTheSegmentsBetweenThePercents)
{
    struct SCase
    {
        float m_fFrom;
        float m_fTo;
        std::size_t m_nPoints;
        float m_fFirstZ;
    };
    const SCase aCases[] = {{0.0f, 1.0f, 8, 0.0f},  {0.5f, 0.5f, 0, 0.0f}, {0.25f, 0.75f, 4, 1.0f},
                            {0.0f, 0.3f, 2, 0.0f},  {1.0f, 1.0f, 0, 0.0f}, {0.6f, 0.2f, 0, 0.0f},
                            {-1.0f, 5.0f, 8, 0.0f}, {0.9f, 9.0f, 0, 0.0f}};
    CBranchNode& cNode = WithSpine(5, 1.0f);
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(testing::Message() << sCase.m_fFrom << " to " << sCase.m_fTo);
        std::vector<OrlVec3> vLines;
        cNode.GetAccurateLines(sCase.m_fFrom, sCase.m_fTo, vLines);
        ASSERT_EQ(sCase.m_nPoints, vLines.size());
        for (std::size_t k = 0; k + 1 < vLines.size(); k += 2)
        {
            EXPECT_FLOAT_EQ(1.0f, vLines[k + 1].z - vLines[k].z);
        }
        if (!vLines.empty())
        {
            EXPECT_EQ(sCase.m_fFirstZ, vLines.front().z);
        }
    }
    std::vector<OrlVec3> vNone;
    WithSpine(0, 1.0f).GetAccurateLines(0.0f, 1.0f, vNone);
    EXPECT_TRUE(vNone.empty());
}

// A picking line becomes a percent of the spine's samples where it passes closest.
TEST_F(BranchHandDrawn, LinesBecomePercentsAlongTheSpine)
{
    struct SCase
    {
        std::string m_strName;
        OrlVec3 m_vecA;
        OrlVec3 m_vecB;
        float m_fExpected;
    };
    const SCase aCases[] = {
        {"parallel to the spine", OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3(1.0f, 0.0f, 5.0f), 0.0f},
        {"across the middle of the second segment", OrlVec3(-5.0f, 1.0f, 1.5f), OrlVec3(5.0f, 1.0f, 1.5f),
         0.375f},
        {"across the last segment", OrlVec3(-5.0f, 1.0f, 3.5f), OrlVec3(5.0f, 1.0f, 3.5f), 1.0f},
        {"across the tip's far side", OrlVec3(-5.0f, 1.0f, 9.0f), OrlVec3(5.0f, 1.0f, 9.0f), 1.0f},
        {"below the base", OrlVec3(-5.0f, 1.0f, -3.0f), OrlVec3(5.0f, 1.0f, -3.0f), 0.0f},
    };
    CBranchNode& cNode = WithSpine(5, 1.0f);
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_strName);
        OrlLine cLine(sCase.m_vecA, sCase.m_vecB);
        EXPECT_NEAR(sCase.m_fExpected, cNode.ConvertLineToPosition(cLine), 1e-5f);
    }
    OrlLine cLine(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(0.0f, WithSpine(1, 1.0f).ConvertLineToPosition(cLine));
}

// The points in current space skip samples closer than 0.1 to the last kept one.
TEST_F(BranchHandDrawn, CurrentSpacePointsAreMoreThanATenthApart)
{
    CBranchNode& cNode = WithSpine(21, 0.05f);
    std::vector<OrlVec3> vPoints(1, OrlVec3(9.0f, 9.0f, 9.0f));
    cNode.GetHandDrawnPointsInCurrentSpace(vPoints);
    ASSERT_GE(vPoints.size(), 7u);
    EXPECT_VEC3_NEAR(vPoints[1], OrlVec3(0.0f, 0.0f, 0.0f), 0.0f);
    for (std::size_t k = 2; k < vPoints.size(); ++k)
    {
        EXPECT_GT((vPoints[k] - vPoints[k - 1]).Length(), 0.1f);
        EXPECT_LT((vPoints[k] - vPoints[k - 1]).Length(), 0.2f);
    }

    std::vector<OrlVec3> vAll(1, OrlVec3(9.0f, 9.0f, 9.0f));
    cNode.GetConvertToHandDrawnPoints(vAll);
    EXPECT_EQ(22u, vAll.size()) << "appended after what was there";
}

// Fitting a point into the parent's mesh needs hits in all four quarters around it.
TEST_F(BranchHandDrawn, FitPointMovesToTheMiddleOnlyInsideAClosedMesh)
{
    dvtest::CCylinderParent& cParent = MakeParent<dvtest::CCylinderParent>(true);
    CBranchNode& cNode = AddBranch(&cParent);
    struct SCase
    {
        std::string m_strName;
        OrlVec3 m_vecPoint;
        float m_fRadius;
        bool m_bFits;
    };
    const SCase aCases[] = {
        {"off centre inside", OrlVec3(0.7f, -0.4f, 10.0f), 1.0f, true},
        {"reach too short", OrlVec3(0.7f, -0.4f, 10.0f), 0.1f, false},
        {"outside", OrlVec3(6.0f, 0.0f, 10.0f), 1.0f, false},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_strName);
        OrlVec3 vecPoint = sCase.m_vecPoint;
        EXPECT_EQ(sCase.m_bFits, cNode.FitPointToMesh(vecPoint, OrlMatrix3(true), sCase.m_fRadius));
        if (sCase.m_bFits)
        {
            EXPECT_NEAR(0.0f, vecPoint.x, 0.1f);
            EXPECT_NEAR(0.0f, vecPoint.y, 0.1f);
            EXPECT_NEAR(10.0f, vecPoint.z, 1e-3f);
        }
        else
        {
            EXPECT_VEC3_NEAR(vecPoint, sCase.m_vecPoint, 0.0f);
        }
    }
    OrlVec3 vecAlone(0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(AddBranch(nullptr).FitPointToMesh(vecAlone, OrlMatrix3(true), 1.0f));
}

// Switching hand-drawn form off frees the curve data; resetting keeps the record but empties the curve.
TEST_F(BranchHandDrawn, CurveDataFollowsTheHandDrawnForm)
{
    CBranchNode& cNode = AddBranch(nullptr);
    cNode.m_pCurveData = std::make_unique<CBranchNode::SCurveData>();
    cNode.m_pCurveData->m_vCurvePoints.assign(4, OrlVec3(1.0f, 2.0f, 3.0f));
    cNode.m_pHandDrawn = std::make_unique<CNode::SHandDrawnData>();
    cNode.ResetHandDrawn();
    ASSERT_NE(nullptr, cNode.m_pCurveData);
    EXPECT_TRUE(cNode.m_pCurveData->m_vCurvePoints.empty());
    EXPECT_EQ(-1, cNode.m_anCommonEditIndex[CNode::COMMON_POSITION]);

    cNode.SetHandDrawn(false, OrlVec3(0.0f, 0.0f, 0.0f), OrlMatrix3(true), 1.0f, false);
    EXPECT_EQ(nullptr, cNode.m_pCurveData);
}

// A hand-drawn child drawn from a point straight along the branch's Y axis starts at angle 0; a point a
// quarter round starts a quarter turn away; a point on the wrong side of the drawing plane is refused.
TEST_F(BranchHandDrawn, OriginationPercentsOfAPointBesideTheBranch)
{
    CBranchNode& cParent = MakeParent(false);
    struct SCase
    {
        std::string m_strName;
        OrlVec3 m_vecPoint;
        OrlVec3 m_vecThird;
        bool m_bAnswer;
        float m_fAngle;
    };
    const SCase aCases[] = {
        {"along Y", OrlVec3(0.0f, 3.0f, 10.0f), OrlVec3::kUnitY, true, 0.0f},
        {"along X", OrlVec3(3.0f, 0.0f, 10.0f), OrlVec3::kUnitY, true, 0.25f},
        {"along -X", OrlVec3(-3.0f, 0.0f, 10.0f), OrlVec3::kUnitY, true, -0.25f},
        {"facing away", OrlVec3(0.0f, 3.0f, 10.0f), OrlVec3(0.0f, -1.0f, 0.0f), false, 0.0f},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_strName);
        float fPercent = -1.0f;
        float fAngle = -1.0f;
        CNode::ESeedRequirements eRequirements = CNode::SEED_REQUIREMENT_LEFT;
        const bool bAnswer = cParent.GetNearestHandDrawnOriginationPercents(
            sCase.m_vecPoint, fPercent, fAngle, eRequirements, OrlVec3::kUnitZ, OrlVec3::kUnitX,
            sCase.m_vecThird);
        ASSERT_EQ(sCase.m_bAnswer, bAnswer);
        EXPECT_EQ(CNode::SEED_REQUIREMENT_NONE, eRequirements);
        EXPECT_NEAR(0.25f, fPercent, 1e-5f);
        if (bAnswer)
        {
            EXPECT_NEAR(std::fabs(sCase.m_fAngle), std::fabs(fAngle), 1e-4f);
        }
    }
}

// "Fit to mesh" moves every control point but the first into the middle of the parent's mesh, in the
// record's start space.
TEST_F(BranchHandDrawn, FitToMeshCentresTheControlPointsButTheFirst)
{
    dvtest::CCylinderParent& cParent = MakeParent<dvtest::CCylinderParent>(true);
    CBranchNode& cNode = AddBranch(&cParent);
    cNode.m_pHandDrawn = std::make_unique<CNode::SHandDrawnData>();
    std::vector<OrlVec3> vControl;
    std::vector<OrlVec3> vPlaced;
    for (int i = 0; i < 4; ++i)
    {
        vControl.emplace_back(0.7f, 0.0f, static_cast<float>(i));
        vPlaced.emplace_back(0.7f, 0.0f, 10.0f + static_cast<float>(i));
    }
    cNode.m_pHandDrawn->m_cSpline.SetPoints(vControl);
    cNode.m_pCurveData = std::make_unique<CBranchNode::SCurveData>();
    cNode.m_pCurveData->m_vCurvePoints = vPlaced;
    for (int i = 0; i <= 8; ++i)
    {
        CSpineVertex sSample;
        sSample.m_vPosition = OrlVec3(0.7f, 0.0f, 10.0f + 0.5f * static_cast<float>(i));
        sSample.m_fLength = 0.5f * static_cast<float>(i);
        sSample.m_fRadius = 0.5f;
        cNode.m_cLod0.m_cGeometry.m_vSamples.push_back(sSample);
    }
    cNode.FitHandDrawnToMesh();
    const std::vector<OrlVec3>& vFitted = cNode.m_pHandDrawn->m_cSpline.GetPoints();
    ASSERT_EQ(4u, vFitted.size());
    EXPECT_VEC3_NEAR(vFitted[0], vControl[0], 0.0f);
    for (std::size_t k = 1; k < 4; ++k)
    {
        EXPECT_NEAR(0.0f, vFitted[k].x, 0.1f) << k;
        EXPECT_NEAR(vControl[k].z, vFitted[k].z, 1e-3f) << k;
    }

    // Without a weld parent nothing moves.
    CBranchNode& cLoose = AddBranch(nullptr);
    cLoose.m_pHandDrawn = std::make_unique<CNode::SHandDrawnData>();
    cLoose.m_pHandDrawn->m_cSpline.SetPoints(vControl);
    cLoose.m_pCurveData = std::make_unique<CBranchNode::SCurveData>();
    cLoose.m_pCurveData->m_vCurvePoints = vPlaced;
    cLoose.FitHandDrawnToMesh();
    EXPECT_VEC3_NEAR(cLoose.m_pHandDrawn->m_cSpline.GetPoints()[2], vControl[2], 0.0f);
}

// The generator's absolute length is raised to a drawn branch's size; only the generator's single node may
// also lower it. Unchanged values leave the variance and the curves alone.
TEST_F(BranchHandDrawn, GeneratorLengthAccountsForTheDrawnSize)
{
    struct SCase
    {
        std::string m_strName;
        int m_nNodes;
        float m_fLength;
        float m_fExpected;
        bool m_bChanged;
    };
    const SCase aCases[] = {
        {"three nodes, already longer", 3, 20.0f, 20.0f, false},
        {"three nodes, shorter", 3, 2.0f, 5.0f, true},
        {"one node, longer", 1, 20.0f, 5.0f, true},
        {"one node, equal", 1, 5.0f, 5.0f, false},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_strName);
        CGenerator& cGenerator = *m_cTree.AddGenerator(&m_cTemplate);
        std::vector<CBranchNode*> vNodes;
        for (int i = 0; i < sCase.m_nNodes; ++i)
        {
            vNodes.push_back(m_cTree.AddNode(std::make_unique<CBranchNode>(), &cGenerator, nullptr));
        }
        auto* pLength =
            dynamic_cast<CSplineProperty*>(cGenerator.GetDerivedProperty(CBranchNode::REC_LENGTH_ABSOLUTE));
        ASSERT_NE(nullptr, pLength);
        pLength->m_fValue = sCase.m_fLength;
        pLength->m_fVariance = 0.5f;
        pLength->AllocateProfileSpline()->SelectPreset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
        pLength->AllocateParentSpline();
        pLength->GetParentSpline(0)->SelectPreset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
        vNodes[0]->m_fSize = 5.0f;
        vNodes[0]->AccountForHandDrawnSize();
        EXPECT_FLOAT_EQ(sCase.m_fExpected, pLength->m_fValue);
        EXPECT_EQ(sCase.m_bChanged ? 0.0f : 0.5f, pLength->m_fVariance);
        // Changed: both curves become the flat Max curve; unchanged: they keep their rise.
        const float fCurve = sCase.m_bChanged ? 1.0f : 0.3f;
        EXPECT_NEAR(fCurve, pLength->GetProfileSpline()->Evaluate(0.3f), 0.02f);
        EXPECT_NEAR(fCurve, pLength->GetParentSpline(0)->Evaluate(0.3f), 0.02f);
    }
}

// Turning a branch hand-drawn zeroes its position and rotation edits, which the drawn curve replaces.
TEST_F(BranchHandDrawn, TurningHandDrawnZeroesThePositionAndRotationEdits)
{
    CBranchNode& cParent = MakeParent(false);
    CBranchNode& cNode = AddBranch(&cParent);
    cNode.m_vEdits.resize(3);
    cNode.m_vEdits[1].m_cOffset = 0.3f;
    cNode.m_vEdits[2].m_cOffset = 0.7f;
    cNode.m_anCommonEditIndex[CNode::COMMON_POSITION] = 1;
    cNode.m_anCommonEditIndex[CNode::COMMON_ROTATION] = 2;
    cNode.SetHandDrawn(true, OrlVec3(0.0f, 0.0f, 5.0f), OrlMatrix3(true), 1.0f, true);
    ASSERT_NE(nullptr, cNode.m_pHandDrawn);
    EXPECT_EQ(0.0f, cNode.m_vEdits[1].m_cOffset.GetFloat());
    EXPECT_EQ(0.0f, cNode.m_vEdits[2].m_cOffset.GetFloat());

    // An edit index outside the edits is left alone rather than written past the list.
    CBranchNode& cOther = AddBranch(&cParent);
    cOther.m_anCommonEditIndex[CNode::COMMON_POSITION] = 7;
    cOther.SetHandDrawn(true, OrlVec3(0.0f, 0.0f, 5.0f), OrlMatrix3(true), 1.0f, true);
    EXPECT_TRUE(cOther.m_vEdits.empty());
}
