// Curve spines of hand-drawn branches and the cubic spine of sub-division branches.

#include "tests/generators/branch/BranchNodeFixture.h"

#include "scene/CForceObject.h"

#include "framework/OrlMatrix.h"

#include "tests/support/DomainAsserts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using dvtest::BranchFixture;

class BranchCurve : public BranchFixture
{
protected:
    // A hand-drawn branch with the given control points (in start space) and nDrawn stroke points.
    CBranchNode& HandDrawn(const std::vector<OrlVec3>& vControl, int nDrawn, int nAccuracy)
    {
        CBranchNode& cNode = AddBranch(nullptr);
        Set(cNode, CBranchNode::REC_SEGMENTS_ACCURACY, nAccuracy);
        cNode.m_pHandDrawn = std::make_unique<CNode::SHandDrawnData>();
        cNode.m_pHandDrawn->m_cSpline.SetPoints(vControl);
        cNode.m_pHandDrawn->m_vHandDrawnPoints.assign(static_cast<std::size_t>(nDrawn),
                                                      OrlVec3(0.0f, 0.0f, 0.0f));
        cNode.m_bValidPosition.store(true);
        return cNode;
    }

    static std::vector<OrlVec3> UpZ(int nCount, float fStep)
    {
        std::vector<OrlVec3> vPoints;
        for (int i = 0; i < nCount; ++i)
        {
            vPoints.emplace_back(0.0f, 0.0f, fStep * static_cast<float>(i));
        }
        return vPoints;
    }
};

OrlMatrix3 Turned(const OrlVec3& vecAxis, float fDegrees)
{
    OrlMatrix3 mat(true);
    mat.Rotate(vecAxis, fDegrees);
    return mat;
}
} // namespace

// A curve straight up its start frame's Z axis keeps the start frame turned half round Z everywhere, and
// its length is the drawn length times the size ratio.
TEST_F(BranchCurve, StraightCurveKeepsTheHalfTurnedStartFrameAndScalesItsLength)
{
    struct SCase
    {
        std::string m_strName;
        OrlMatrix3 m_matStart;
        OrlVec3 m_vecStart;
        float m_fStartSizeScalar;
    };
    const SCase aCases[] = {
        {"identity", OrlMatrix3(true), OrlVec3(0.0f, 0.0f, 0.0f), 1.0f},
        {"tilted and moved", Turned(OrlVec3::kUnitX, 30.0f), OrlVec3(1.0f, 2.0f, 3.0f), 0.5f},
        {"turned about Y, unscaled record", Turned(OrlVec3::kUnitY, 75.0f), OrlVec3(-4.0f, 0.0f, 1.0f), 0.0f},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_strName);
        CBranchNode& cNode = HandDrawn(UpZ(7, 0.5f), 4, 11);
        cNode.m_pHandDrawn->m_fStartSizeScalar = sCase.m_fStartSizeScalar;
        cNode.m_matStartOrientation = sCase.m_matStart;
        cNode.m_vecStartPosition = sCase.m_vecStart;
        cNode.ComputeHandDrawnSpine();

        const float s = sCase.m_fStartSizeScalar != 0.0f
                            ? cNode.GetEffectiveSizeScalar() / sCase.m_fStartSizeScalar
                            : cNode.GetEffectiveSizeScalar();
        OrlMatrix3 matExpected = sCase.m_matStart;
        matExpected.RotateZ(180.0f);
        ASSERT_NE(nullptr, cNode.m_pCurveData);
        EXPECT_MAT3_NEAR(cNode.m_pCurveData->m_matCurveStart, matExpected, 1e-5f);
        EXPECT_NEAR(3.0f * s, cNode.m_fSpineLength, 1e-4f);
        EXPECT_NEAR(3.0f * s, cNode.m_fSize, 1e-4f);
        ASSERT_EQ(static_cast<std::size_t>(11 + 3 * 4), cNode.m_vSpine.size());
        EXPECT_VEC3_NEAR(cNode.m_vSpine.front().m_vPosition, sCase.m_vecStart, 1e-5f);
        EXPECT_VEC3_NEAR(cNode.m_vSpine.back().m_vPosition,
                         sCase.m_vecStart + sCase.m_matStart * OrlVec3(0.0f, 0.0f, 3.0f * s), 1e-4f);
        for (const CSpineVertex& sSample : cNode.m_vSpine)
        {
            EXPECT_MAT3_NEAR(sSample.m_mFrame, matExpected, 1e-4f);
        }
        EXPECT_TRUE(cNode.m_pHandDrawn->m_bSpineComputed);
    }
}

// The evaluation count is "Segments:Accuracy" plus three per drawn point.
TEST_F(BranchCurve, AccuracyAndDrawnPointsSetTheEvaluationCount)
{
    struct SCase
    {
        int m_nAccuracy;
        int m_nDrawn;
        std::size_t m_nExpected;
    };
    const SCase aCases[] = {{0, 3, 9}, {5, 0, 5}, {2, 1, 5}, {11, 4, 23}};
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(testing::Message() << sCase.m_nAccuracy << " + 3 x " << sCase.m_nDrawn);
        CBranchNode& cNode = HandDrawn(UpZ(4, 1.0f), sCase.m_nDrawn, sCase.m_nAccuracy);
        cNode.ComputeHandDrawnSpine();
        ASSERT_NE(nullptr, cNode.m_pCurveData);
        EXPECT_EQ(sCase.m_nExpected, cNode.m_pCurveData->m_vEvenPoints.size());
        EXPECT_EQ(sCase.m_nExpected, cNode.m_vSpine.size());
    }
}

// Curves that cannot be walked leave the branch without a spine instead of reading past their lists.
TEST_F(BranchCurve, CurvesWithoutAWholeSegmentOrTwoPointsLeaveNoSpine)
{
    struct SCase
    {
        std::string m_strName;
        int m_nControl;
        int m_nDrawn;
        int m_nAccuracy;
    };
    const SCase aCases[] = {
        {"two control points", 2, 3, 10},
        {"three control points", 3, 3, 10},
        {"nothing to evaluate", 4, 0, 0},
        {"one evaluation", 4, 0, 1},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_strName);
        CBranchNode& cNode = HandDrawn(UpZ(sCase.m_nControl, 1.0f), sCase.m_nDrawn, sCase.m_nAccuracy);
        cNode.m_vSpine.assign(3, CSpineVertex());
        cNode.ComputeHandDrawnSpine();
        EXPECT_TRUE(cNode.m_vSpine.empty());
        EXPECT_EQ(0.0f, cNode.m_fSpineLength);
    }
}

// A chain whose length is not 3k + 1 evaluates its whole segments only and ends on the last one's end.
TEST_F(BranchCurve, LooseControlPointsPastTheLastSegmentAreNotRead)
{
    struct SCase
    {
        int m_nControl;
        int m_nLastUsed;
    };
    const SCase aCases[] = {{4, 3}, {5, 3}, {6, 3}, {7, 6}, {8, 6}, {9, 6}, {10, 9}};
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(testing::Message() << sCase.m_nControl << " control points");
        std::vector<OrlVec3> vControl;
        for (int i = 0; i < sCase.m_nControl; ++i)
        {
            // A zigzag, so that a point read from the wrong place shows.
            vControl.emplace_back(static_cast<float>(i % 2), 0.0f, static_cast<float>(i));
        }
        std::vector<OrlVec3> vOut;
        CBranchNode::EvaluateCurveChain(vControl, 31, vOut);
        ASSERT_EQ(31u, vOut.size());
        EXPECT_VEC3_NEAR(vOut.front(), vControl.front(), 1e-6f);
        EXPECT_VEC3_NEAR(vOut.back(), vControl[static_cast<std::size_t>(sCase.m_nLastUsed)], 1e-5f);
        for (const OrlVec3& vecPoint : vOut)
        {
            EXPECT_LE(vecPoint.z, static_cast<float>(sCase.m_nLastUsed) + 1e-4f);
        }
    }
}

// Offsets move the control points only when there is exactly one per point.
TEST_F(BranchCurve, OffsetsApplyOnlyWhenTheirCountMatches)
{
    const OrlVec3 vecShift(2.0f, 0.0f, 0.0f);
    for (const std::size_t nOffsets : {std::size_t(3), std::size_t(4), std::size_t(5)})
    {
        SCOPED_TRACE(testing::Message() << nOffsets << " offsets");
        CBranchNode& cNode = HandDrawn(UpZ(4, 1.0f), 0, 6);
        cNode.m_pHandDrawn->m_vControlPointOffsets.assign(nOffsets, vecShift);
        cNode.ComputeHandDrawnSpine();
        ASSERT_NE(nullptr, cNode.m_pCurveData);
        const float fExpectedX = nOffsets == 4 ? 2.0f : 0.0f;
        for (const OrlVec3& vecPoint : cNode.m_pCurveData->m_vCurvePoints)
        {
            EXPECT_NEAR(fExpectedX, vecPoint.x, 1e-6f);
        }
    }
}

// The cubic spine over m samples has at most (m + 1) spans of 5 points plus the last sample, runs from the
// first to the last position with no repeated neighbours, and measures its own length.
TEST_F(BranchCurve, CubicSpineSpansTheSamplesWithoutRepeats)
{
    for (const int m : {1, 2, 3, 6})
    {
        SCOPED_TRACE(testing::Message() << m << " samples");
        std::vector<CSpineVertex> vSamples(static_cast<std::size_t>(m));
        for (int i = 0; i < m; ++i)
        {
            vSamples[static_cast<std::size_t>(i)].m_vPosition =
                OrlVec3(0.3f * static_cast<float>(i * i), 1.0f, 2.0f * static_cast<float>(i) + 1.0f);
            vSamples[static_cast<std::size_t>(i)].m_fRadius = 1.0f;
        }
        std::vector<CSpineVertex> vCubic;
        CBranchNode::BuildCubicSpine(vSamples, 5, vCubic);
        ASSERT_FALSE(vCubic.empty());
        EXPECT_LE(vCubic.size(), static_cast<std::size_t>((m + 1) * 5 + 1));
        EXPECT_VEC3_NEAR(vCubic.front().m_vPosition, vSamples.front().m_vPosition, 1e-6f);
        EXPECT_VEC3_NEAR(vCubic.back().m_vPosition, vSamples.back().m_vPosition, 1e-6f);
        for (std::size_t k = 1; k < vCubic.size(); ++k)
        {
            EXPECT_FALSE(vCubic[k].m_vPosition == vCubic[k - 1].m_vPosition) << "repeat at " << k;
            EXPECT_GT(vCubic[k].m_fLength, vCubic[k - 1].m_fLength);
            EXPECT_NEAR(1.0f, vCubic[k].m_fRadius, 1e-5f);
        }
        EXPECT_FLOAT_EQ(m > 1 ? 1.0f : 0.0f, vCubic.back().m_fPercent);
        EXPECT_EQ(0.0f, vCubic.front().m_fPercent);
    }
}

TEST_F(BranchCurve, CubicSpineOfTwoSamplesHasAtMostSixteen)
{
    std::vector<CSpineVertex> vSamples(2);
    vSamples[1].m_vPosition = OrlVec3(0.0f, 0.0f, 4.0f);
    std::vector<CSpineVertex> vCubic;
    CBranchNode::BuildCubicSpine(vSamples, 5, vCubic);
    EXPECT_LE(vCubic.size(), 16u);
    EXPECT_GE(vCubic.size(), 10u);
    EXPECT_FLOAT_EQ(4.0f, vCubic.back().m_fLength);
}

// Without spans per point nothing but the last sample is laid down.
TEST_F(BranchCurve, CubicSpineWithNoPointsPerSpanKeepsTheLastSample)
{
    std::vector<CSpineVertex> vSamples(3);
    vSamples[2].m_vPosition = OrlVec3(1.0f, 2.0f, 3.0f);
    std::vector<CSpineVertex> vCubic;
    CBranchNode::BuildCubicSpine(vSamples, 0, vCubic);
    ASSERT_EQ(1u, vCubic.size());
    EXPECT_VEC3_NEAR(vCubic[0].m_vPosition, OrlVec3(1.0f, 2.0f, 3.0f), 0.0f);
}

// The start orientation of a drawn branch is the roll about Y.
TEST_F(BranchCurve, StartOrientationTurnsAboutYByTheRoll)
{
    for (const float fRoll : {0.0f, 0.25f, -0.5f})
    {
        CBranchNode& cNode = AddBranch(nullptr);
        Set(cNode, CBranchNode::REC_ROLL, fRoll);
        EXPECT_MAT3_NEAR(cNode.ComputeHandDrawnStartOrientation(), Turned(OrlVec3::kUnitY, fRoll * 180.0f),
                         1e-6f);
    }
}

// While a conversion completes, the roll between the converted frame's reference axis and the curve's start
// frame turns every sample; its sign follows the side the reference lies on.
TEST_F(BranchCurve, ConversionRollCorrectionTurnsTheWholeSpine)
{
    struct SCase
    {
        std::string m_strName;
        OrlVec3 m_vecReference;
        bool m_bPending;
        float m_fExpected;
    };
    // The start frame is the identity; the curve starts half turned, so its X axis is -X.
    const SCase aCases[] = {
        {"quarter one way", OrlVec3(0.0f, 1.0f, 0.0f), true, -90.0f},
        {"quarter the other way", OrlVec3(0.0f, -1.0f, 0.0f), true, 90.0f},
        {"aligned", OrlVec3(-1.0f, 0.0f, 0.0f), true, 0.0f},
        {"no conversion pending", OrlVec3(0.0f, 1.0f, 0.0f), false, 0.0f},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_strName);
        CBranchNode& cNode = HandDrawn(UpZ(4, 1.0f), 0, 6);
        cNode.m_pHandDrawn->m_bPendingConversion = sCase.m_bPending;
        cNode.m_pHandDrawn->m_vecWrapAroundVector = sCase.m_vecReference;
        cNode.ComputeHandDrawnSpine();
        EXPECT_NEAR(sCase.m_fExpected, cNode.m_fConversionRollCorrection, 1e-3f);
        OrlMatrix3 matExpected = Turned(OrlVec3::kUnitZ, 180.0f);
        matExpected.RotateZ(sCase.m_fExpected);
        ASSERT_EQ(6u, cNode.m_vSpine.size());
        for (const CSpineVertex& sSample : cNode.m_vSpine)
        {
            EXPECT_MAT3_NEAR(sSample.m_mFrame, matExpected, 1e-4f);
        }
    }
}

// A roll curve that stays flat adds no roll along the spine; a rising one turns the tip further than the
// base.
TEST_F(BranchCurve, RollTurnsTheFramesOnlyWhereItsCurveChanges)
{
    CBranchNode& cNode = HandDrawn(UpZ(4, 1.0f), 0, 11);
    Set(cNode, CBranchNode::REC_ROLL, 0.5f);
    cNode.ComputeHandDrawnSpine();
    ASSERT_EQ(11u, cNode.m_vSpine.size());
    const float fRise = cNode.EvaluatePropertyProfile(1.0f, CBranchNode::REC_ROLL) -
                        cNode.EvaluatePropertyProfile(0.0f, CBranchNode::REC_ROLL);
    const OrlVec3 vecBaseX = cNode.m_vSpine.front().m_mFrame.Column(0);
    const OrlVec3 vecTipX = cNode.m_vSpine.back().m_mFrame.Column(0);
    if (fRise == 0.0f)
    {
        EXPECT_VEC3_NEAR(vecTipX, vecBaseX, 1e-4f);
    }
    else
    {
        EXPECT_GT(vecTipX.AngleTo(vecBaseX), 1.0f);
    }
    // The roll also tilts the start about Y; the frames still point along the spine.
    OrlVec3 vecAlong = cNode.m_vSpine.back().m_vPosition - cNode.m_vSpine.front().m_vPosition;
    vecAlong.Normalize();
    EXPECT_VEC3_NEAR(vecAlong, Turned(OrlVec3::kUnitY, 90.0f) * OrlVec3::kUnitZ, 1e-4f);
    for (const CSpineVertex& sSample : cNode.m_vSpine)
    {
        EXPECT_VEC3_NEAR(sSample.m_mFrame.Column(2), vecAlong, 1e-4f)
            << "the roll turns about the spine only";
    }
}

// The frame pass of a drawn branch on a parent replays its curve from the anchor; a bend recorded on it is
// replayed by the next frame pass.
TEST_F(BranchCurve, FramePassReplaysTheCurveAndThenTheBends)
{
    CBranchNode& cParent = MakeParent(false);
    CBranchNode& cNode = AddBranch(&cParent, dvtest::SNodeOptions().Along(0.5f));
    Set(cNode, CBranchNode::REC_WELDING_ENABLED, false);
    cNode.m_pHandDrawn = std::make_unique<CNode::SHandDrawnData>();
    cNode.m_pHandDrawn->m_cSpline.SetPoints(UpZ(4, 2.0f));
    cNode.m_pHandDrawn->m_vHandDrawnPoints.assign(2, OrlVec3(0.0f, 0.0f, 0.0f));
    cNode.ComputeFrame();
    ASSERT_TRUE(cNode.m_bValidPosition.load());
    ASSERT_EQ(11u + 6u, cNode.m_vSpine.size());
    EXPECT_NEAR(6.0f * cNode.GetEffectiveSizeScalar(), cNode.m_fSpineLength, 1e-3f);
    EXPECT_VEC3_NEAR(cNode.m_vSpine.front().m_vPosition, cNode.m_vecStartPosition, 1e-5f);
    const std::vector<CSpineVertex> vUnbent = cNode.m_vSpine;

    cNode.FreeHandBend(0.3f, 0.9f, vUnbent[15].m_vPosition,
                       vUnbent[15].m_vPosition + OrlVec3(0.0f, 2.0f, 0.0f), true, 0.0f, false);
    cNode.ComputeFrame();
    ASSERT_EQ(vUnbent.size(), cNode.m_vSpine.size());
    EXPECT_VEC3_NEAR(cNode.m_vSpine[2].m_vPosition, vUnbent[2].m_vPosition, 1e-5f);
    EXPECT_GT((cNode.m_vSpine.back().m_vPosition - vUnbent.back().m_vPosition).Length(), 0.5f);
    EXPECT_FALSE(cNode.m_vUnbentSpine.empty());
}

namespace
{
// A force whose contact test answers nResult at step nResultStep and reports a touch on the listed steps.
class CContactForce : public CForceObject
{
public:
    int Collide(const OrlVec3& /*vecReference*/, const OrlVec3& /*vecPosition*/, OrlVec3& /*vecDirection*/,
                float fStep, float /*fRadiusHere*/, float /*fRadiusNext*/, float fDistance, int /*nBehavior*/,
                bool& bHit, bool& bTookPart) override
    {
        bTookPart = true;
        const int nStep = fStep > 0.0f ? static_cast<int>(std::lround(fDistance / fStep)) : 0;
        ++m_nCalls;
        bHit = std::find(m_vHitSteps.begin(), m_vHitSteps.end(), nStep) != m_vHitSteps.end();
        return nStep == m_nResultStep ? m_nResult : COLLISION_NONE;
    }

    int m_nResultStep = -1;
    int m_nResult = COLLISION_NONE;
    std::vector<int> m_vHitSteps;
    int m_nCalls = 0;
};

void LinkForce(CBranchNode& cNode, CForceObject& cForce)
{
    CNode::SForceOffsetProperty sLink;
    sLink.m_pForce = &cForce;
    sLink.m_bEnabledOnGenerator = true;
    cNode.m_vForceOffsetProperties.push_back(sLink);
}
} // namespace

// The keep rule decides by contact, as on a procedural spine.
TEST_F(BranchCurve, KeepActionsDecideByContact)
{
    struct SCase
    {
        int m_nKeep;
        bool m_bHit;
        bool m_bKept;
    };
    const SCase aCases[] = {{0, false, true}, {0, true, true},  {1, false, false},
                            {1, true, true},  {2, false, true}, {2, true, false}};
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(testing::Message() << "keep " << sCase.m_nKeep << (sCase.m_bHit ? " hit" : " missed"));
        CBranchNode& cNode = HandDrawn(UpZ(4, 1.0f), 0, 10);
        CContactForce cForce;
        cForce.InitForCompute();
        if (sCase.m_bHit)
        {
            cForce.m_vHitSteps = {3};
        }
        LinkForce(cNode, cForce);
        Set(cNode, CBranchNode::REC_OBSTRUCTION_KEEP_ACTION, sCase.m_nKeep);
        cNode.ComputeHandDrawnSpine();
        EXPECT_EQ(sCase.m_bKept, cNode.m_bValidPosition.load());
        EXPECT_EQ(sCase.m_bKept, !cNode.m_vSpine.empty());
        EXPECT_EQ(sCase.m_bHit, cNode.m_bMeshCrawl);
        cNode.m_vForceOffsetProperties.clear();
    }
}

// A stop keeps the whole curve with the stop percent and the curve's lengths; a prune ends the forces for
// the rest of the curve; a removal destroys the branch.
TEST_F(BranchCurve, StopsPrunesAndRemovals)
{
    struct SCase
    {
        std::string m_strName;
        int m_nResult;
        int m_nMessage;
        bool m_bKept;
        int m_nCalls;
    };
    const SCase aCases[] = {
        {"stop", CForceObject::COLLISION_STOP, 42, true, 10},
        {"prune", CForceObject::COLLISION_PRUNE, 44, true, 5},
        {"removal", CForceObject::COLLISION_REMOVE, 38, false, 5},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_strName);
        ClearReports();
        CBranchNode& cNode = HandDrawn(UpZ(4, 1.0f), 0, 10);
        CContactForce cForce;
        cForce.InitForCompute();
        cForce.m_nResultStep = 4;
        cForce.m_nResult = sCase.m_nResult;
        LinkForce(cNode, cForce);
        cNode.ComputeHandDrawnSpine();
        EXPECT_EQ(1, Count(sCase.m_nMessage));
        EXPECT_EQ(sCase.m_nCalls, cForce.m_nCalls);
        EXPECT_EQ(sCase.m_bKept, cNode.m_bValidPosition.load());
        if (sCase.m_bKept)
        {
            EXPECT_EQ(10u, cNode.m_vSpine.size());
            EXPECT_NEAR(3.0f, cNode.m_fSpineLength, 1e-5f);
            EXPECT_FALSE(cNode.m_bCrawlIntact);
        }
        if (sCase.m_nResult == CForceObject::COLLISION_STOP)
        {
            EXPECT_NEAR(4.0f / 9.0f, cNode.m_fStopPercent, 1e-6f);
        }
        cNode.m_vForceOffsetProperties.clear();
    }
}

// A record whose start size cannot scale the curve draws it at the node's own size.
TEST_F(BranchCurve, ADamagedStartSizeDrawsAtTheNodesSize)
{
    CBranchNode& cNode = HandDrawn(UpZ(4, 1.0f), 0, 8);
    cNode.m_pHandDrawn->m_fStartSizeScalar = std::numeric_limits<float>::quiet_NaN();
    cNode.ComputeHandDrawnSpine();
    EXPECT_NEAR(3.0f * cNode.GetEffectiveSizeScalar(), cNode.m_fSpineLength, 1e-4f);
    for (const CSpineVertex& sSample : cNode.m_vSpine)
    {
        EXPECT_TRUE(std::isfinite(sSample.m_vPosition.z));
    }
}
