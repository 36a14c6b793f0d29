/*
 * Exercises the wind part of a CTreeModel: chain lengths and the weights made from them, the
 * anchor and ripple passed to the wind state manager, the on and off state, the strength, and the
 * recording clock. The weight tests use a small tree in which just two generators contribute;
 * SetAutomaticWindWeights() measures the chains and then writes curve value, profile and style
 * into the generators' derived properties. The anchor tests feed known anchor points in and look
 * at which of the manager's configurations changed. Many tests plant marker values first, so that
 * an untouched field can be told from one that was written.
 */
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlProperty.h"
#include "scene/CFan.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/model/ViewNoticesRecorder.h"
#include "tests/support/model/WindStatsFixture.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace
{
using dvtest::CWindNode;

// The two indices point into a generator's derived properties: the weight curve is at 0 and the
// style at 1, which is where the tests read them back.
CWindNode::SConfig Kind(int nLevel, float fSize)
{
    CWindNode::SConfig sConfig;
    sConfig.m_nWindLevel = nLevel;
    sConfig.m_fSize = fSize;
    sConfig.m_nWeightIndex = 0;
    sConfig.m_nStyleIndex = 1;
    return sConfig;
}

// The weight curve's value as the generator makes it (the record's default).
constexpr float c_fUntouched = 0.0f;

// The cast is unchecked: slot 0 must hold a spline property. It reads slot 0 even when a test
// gives the node kind another weight index.
CSplineProperty* WeightCurve(CGenerator* pGenerator)
{
    return static_cast<CSplineProperty*>(pGenerator->GetDerivedProperties()[0]);
}

// Trunk (level 1, size 4) carries Branches (level 2, size 6) and a hidden-away Twig (invalid, size 50);
// the branch carries a Frond (size 100, adds nothing). Level-1 chain: 4 + 6 = 10; level 2: 6.
class WindWeightsTest : public dvtest::WindStatsFixture
{
protected:
    // The base fixture comes first, and a parent generator or node must exist before its child is
    // added.
    void SetUp() override
    {
        WindStatsFixture::SetUp();
        m_pTrunks = AddGenerator("Trunks", Kind(1, 4.0f));
        m_pBranches = AddGenerator("Branches", Kind(2, 6.0f), m_pTrunks);
        // The large sizes are there to show up. A counted frond would make the chain 4 + 6 + 100 =
        // 110, and a counted twig 4 + 50 = 54, both beyond the right answer of 10.
        CWindNode::SConfig sFrond = Kind(0, 100.0f);
        sFrond.m_bFrond = true;
        m_pFronds = AddGenerator("Fronds", sFrond, m_pBranches);
        CWindNode::SConfig sTwig = Kind(0, 50.0f);
        sTwig.m_bValid = false;
        m_pTwigs = AddGenerator("Twigs", sTwig, m_pTrunks);

        CWindNode* pTrunk = AddNode(m_pTrunks);
        CWindNode* pBranch = AddNode(m_pBranches, pTrunk);
        AddNode(m_pFronds, pBranch);
        AddNode(m_pTwigs, pTrunk);
        // Building the tree may mark curves as changed, so the flags are reset and HasChanged()
        // then reports on the tested call alone.
        ClearChangedFlags();
    }

    void ClearChangedFlags()
    {
        for (CGenerator* pGenerator : {m_pTrunks, m_pBranches, m_pFronds, m_pTwigs})
        {
            WeightCurve(pGenerator)->SetChanged(false);
        }
    }

    dvtest::CViewNoticesRecorder m_cNotices;
    CGenerator* m_pTrunks = nullptr;
    CGenerator* m_pBranches = nullptr;
    CGenerator* m_pFronds = nullptr;
    CGenerator* m_pTwigs = nullptr;
};

TEST_F(WindWeightsTest, LengthsPerLevelFollowTheLongestValidChainWithoutFronds)
{
    // Negative markers show that all four components are written, including the 0 for the two
    // levels that have no nodes.
    OrlVec4 vecLengths(-1.0f, -1.0f, -1.0f, -1.0f);
    m_cModel.ComputeWindLengths(&vecLengths);
    EXPECT_FLOAT_EQ(vecLengths.x, 10.0f);
    EXPECT_FLOAT_EQ(vecLengths.y, 6.0f);
    EXPECT_FLOAT_EQ(vecLengths.z, 0.0f);
    EXPECT_FLOAT_EQ(vecLengths.w, 0.0f);
    // Measuring alone touches no curve.
    EXPECT_FALSE(WeightCurve(m_pTrunks)->HasChanged());
    EXPECT_FLOAT_EQ(WeightCurve(m_pTrunks)->m_fValue, c_fUntouched);
    // The output is optional; a null pointer is accepted and the call simply has to return.
    m_cModel.ComputeWindLengths(nullptr);
}

TEST_F(WindWeightsTest, ChainLengthOfAnInvalidOrMissingNodeIsTheLengthGiven)
{
    // The size is 9 on purpose: were the invalid node counted, the result would be 12 and not the
    // 3 passed in.
    CWindNode::SConfig sInvalid = Kind(1, 9.0f);
    sInvalid.m_bValid = false;
    CWindNode cInvalid(sInvalid);
    EXPECT_FLOAT_EQ(ComputeChainLength(&cInvalid, 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(ComputeChainLength(nullptr, 3.0f), 3.0f);
    CWindNode cLeaf(Kind(1, 9.0f));
    // A valid node without children adds its own size to the given length: 3 + 9 = 12.
    EXPECT_FLOAT_EQ(ComputeChainLength(&cLeaf, 3.0f), 12.0f);
}

TEST_F(WindWeightsTest, AChainOfTenGivesAWeightOfTwoAndEachLevelItsOwnScale)
{
    OrlVec4 vecLengths;
    m_cModel.SetAutomaticWindWeights(0, &vecLengths);
    EXPECT_FLOAT_EQ(vecLengths.x, 10.0f);
    // Both weights equal 1 / (length * 0.05). The trunk chain of 10 gives 1 / 0.5 = 2, and the
    // branch chain of 6 gives 1 / 0.3, about 3.33, so the shorter chain gets the larger weight.
    EXPECT_FLOAT_EQ(WeightCurve(m_pTrunks)->m_fValue, 2.0f);
    EXPECT_FLOAT_EQ(WeightCurve(m_pBranches)->m_fValue, 1.0f / (6.0f * 0.05f));
    // The style property reads 1 although the style argument was 0, so it does not simply repeat
    // the argument.
    EXPECT_EQ(m_pTrunks->GetDerivedProperties()[1]->GetAsInt(), 1);
    EXPECT_EQ(m_pBranches->GetDerivedProperties()[1]->GetAsInt(), 1);
    // Generators whose nodes originate at no level keep their curves and style.
    for (CGenerator* pGenerator : {m_pFronds, m_pTwigs})
    {
        // Both were created with wind level 0, and the twigs are invalid besides, so neither
        // starts a chain.
        EXPECT_FLOAT_EQ(WeightCurve(pGenerator)->m_fValue, c_fUntouched) << pGenerator->GetName();
        EXPECT_EQ(pGenerator->GetDerivedProperties()[1]->GetAsInt(), 0) << pGenerator->GetName();
    }
}

TEST_F(WindWeightsTest, TheStyleShapesTheProfile)
{
    struct SCase
    {
        int nStyle;
        OrlBezierSpline cExpected;
    };
    OrlBezierSpline cLinear;
    cLinear.SelectPreset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    // Style 7 expects the same curve as style 2.
    const SCase asCases[] = {{0, cLinear},
                             {1, OrlBezierSpline::Curve(0.0f, 0.2f, 1.0f, 0.0f)},
                             {2, OrlBezierSpline::Curve(0.0f, 0.3f, 1.0f, 0.0f)},
                             {7, OrlBezierSpline::Curve(0.0f, 0.3f, 1.0f, 0.0f)}};
    for (const SCase& sCase : asCases)
    {
        m_cModel.SetAutomaticWindWeights(sCase.nStyle, nullptr);
        // Fetched again after every call and checked for null, since the comparison below reads
        // through it.
        OrlBezierSpline* pProfile = WeightCurve(m_pTrunks)->GetProfileSpline();
        ASSERT_NE(pProfile, nullptr);
        const auto& vGot = pProfile->GetControlPoints();
        const auto& vWant = sCase.cExpected.GetControlPoints();
        // A different number of control points stops the test at once; the sampling afterwards
        // compares the shapes within a tolerance.
        ASSERT_EQ(vGot.size(), vWant.size()) << "style " << sCase.nStyle;
        for (float fX : {0.1f, 0.25f, 0.5f, 0.9f})
        {
            // The case is const while Evaluate() is called on a non-const spline, so the const is
            // cast away for this reading.
            EXPECT_NEAR(pProfile->Evaluate(fX), const_cast<OrlBezierSpline&>(sCase.cExpected).Evaluate(fX),
                        1e-5f)
                << "style " << sCase.nStyle << " at " << fX;
        }
    }
}

TEST_F(WindWeightsTest, ASecondCallKeepsTheValuesWithoutMarkingThemAgain)
{
    m_cModel.SetAutomaticWindWeights(1, nullptr);
    EXPECT_TRUE(WeightCurve(m_pTrunks)->HasChanged());
    ClearChangedFlags();
    // The profile is replaced by a different preset, which makes it visible whether the second
    // call shapes it again.
    WeightCurve(m_pTrunks)->AllocateProfileSpline()->SelectPreset(OrlBezierSpline::PRESET_MIN);

    m_cModel.SetAutomaticWindWeights(1, nullptr);
    EXPECT_FLOAT_EQ(WeightCurve(m_pTrunks)->m_fValue, 2.0f);
    // The chains have not changed, so the second call arrives at 2 again. A change mark is due
    // only when the value differs, unlike the profile, which is redone each time.
    EXPECT_FALSE(WeightCurve(m_pTrunks)->HasChanged());
    EXPECT_FALSE(WeightCurve(m_pBranches)->HasChanged());
    // The profile is shaped again all the same.
    EXPECT_FALSE(WeightCurve(m_pTrunks)->GetProfileSpline()->IsMinCurve());
}

TEST_F(WindWeightsTest, KindsWithoutAWeightCurveKeepTheirPropertiesButGetTheStyle)
{
    struct SCase
    {
        const char* szName;
        int nWeightIndex;
        int nStyleIndex;
        bool bStyleSet;
    };
    // Index 1 is the Integer record (no curve); the style is set only at an index above 0.
    const SCase asCases[] = {
        {"no weight curve", -1, 1, true},
        {"weight index names a plain property", 1, 1, true},
        {"weight index past the records", 5, 1, true},
        {"style index 0 is not set", -1, 0, false},
        {"style index past the records", -1, 9, false},
    };
    for (const SCase& sCase : asCases)
    {
        CTreeModel& cModel = m_cModel;
        // Level 3 and a size of 5 make the node count as a wind chain, so a weight left at 0 is
        // due to the index and not to the node.
        CWindNode::SConfig sConfig = Kind(3, 5.0f);
        sConfig.m_nWeightIndex = sCase.nWeightIndex;
        sConfig.m_nStyleIndex = sCase.nStyleIndex;
        CGenerator* pGenerator = AddGenerator(sCase.szName, sConfig);
        CWindNode* pNode = AddNode(pGenerator);
        dvtest::SysApp().Clear();
        m_cNotices.Clear();

        cModel.SetAutomaticWindWeights(0, nullptr);
        EXPECT_FLOAT_EQ(WeightCurve(pGenerator)->m_fValue, c_fUntouched) << sCase.szName;
        EXPECT_EQ(pGenerator->GetDerivedProperties()[1]->GetAsInt(), sCase.bStyleSet ? 1 : 0) << sCase.szName;
        // An index outside the records is an accepted input and must not lead to an error message.
        EXPECT_FALSE(dvtest::SysApp().Contains("<error>")) << sCase.szName;

        // Out of the way of the next case.
        pNode->m_s.m_bValid = false;
    }
}

TEST_F(WindWeightsTest, NoActiveGeneratorsGivesZeroLengthsAndTouchesNothing)
{
    // The fixture's generator pointers are not used after this, as the model has been emptied.
    m_cModel.Clear(true, false);
    m_cModel.UpdateActiveGenerators();
    // Markers again: the lengths must be overwritten with 0 even when there is nothing to measure.
    OrlVec4 vecLengths(5.0f, 5.0f, 5.0f, 5.0f);
    m_cModel.SetAutomaticWindWeights(0, &vecLengths);
    EXPECT_VEC4_NEAR(vecLengths, OrlVec4(0.0f, 0.0f, 0.0f, 0.0f), 0.0f);
}

TEST_F(WindWeightsTest, ResetReachesEveryGeneratorAndRedrawsThePropertyBars)
{
    dvtest::SysApp().Clear();
    m_cNotices.Clear();
    m_cModel.ResetWindWeights();
    for (CGenerator* pGenerator : {m_pTrunks, m_pBranches, m_pFronds, m_pTwigs})
    {
        auto* pTemplate = static_cast<CWindNode*>(pGenerator->GetTemplateNode());
        // The fronds and twigs are included, although the automatic weights pass them over.
        EXPECT_EQ(pTemplate->m_nWindResets, 1) << pGenerator->GetName();
        EXPECT_EQ(pTemplate->m_uiResetProperties, pGenerator->GetDerivedProperties().size());
        EXPECT_GT(static_cast<CWindNode*>(pGenerator->GetNodes().front())->m_nFrameMarks, 0);
    }
    // One redraw serves all four generators; it is not sent once for each.
    EXPECT_EQ(m_cNotices.PropertyBarRedraws().size(), 1u);
}

TEST_F(WindWeightsTest, VersionEightRecoveryReachesEveryGeneratorsTemplateOnce)
{
    m_cModel.RecoverWindFromV8();
    for (CGenerator* pGenerator : {m_pTrunks, m_pBranches, m_pFronds, m_pTwigs})
    {
        const auto* pTemplate = static_cast<const CWindNode*>(pGenerator->GetTemplateNode());
        // Comparing with a list of one entry checks two things: the template was called exactly
        // once, and it was given its own generator.
        EXPECT_EQ(pTemplate->m_vRecoveredFor, std::vector<CGenerator*>{pGenerator}) << pGenerator->GetName();
    }
}

// --- Wind anchor ----------------------------------------------------------------------------------------

class WindAnchorTest : public dvtest::WindStatsFixture
{
protected:
    // The two nodes have different anchor points, so that their mean differs from either one. Only
    // the first sets an anchor and a ripple.
    void SetUp() override
    {
        WindStatsFixture::SetUp();
        CWindNode::SConfig sConfig;
        sConfig.m_bAnchor = true;
        CGenerator* pGenerator = AddGenerator("Anchors", sConfig);
        AddNode(pGenerator, nullptr,
                [](CWindNode::SConfig& s)
                {
                    s.m_vecAnchorPoint = OrlVec3(2.0f, 4.0f, 6.0f);
                    s.m_vecAnchor = OrlVec4(3.0f, 0.0f, 5.0f, 0.0f);
                    s.m_fRipple = 0.5f;
                });
        AddNode(pGenerator, nullptr,
                [](CWindNode::SConfig& s) { s.m_vecAnchorPoint = OrlVec3(4.0f, 0.0f, 2.0f); });
        // The six limits are set by hand, since the test for mode 6 expects them back in the
        // configuration.
        m_cModel.m_sStats.m_cExtents = OrlBox3(OrlVec3(-1.0f, -2.0f, 0.0f), OrlVec3(1.0f, 2.0f, 8.0f));
        m_cModel.m_bWindAnchorDirty = true;
    }
};

TEST_F(WindAnchorTest, EachModeGetsWhatItNeeds)
{
    using Mgr = Dravolith::CWindStateMgr;
    // Modes 0 to 5 fill the legacy configuration, 6 the SDK one and 7 the visual-effects one. 8
    // and 9 are run as well and must leave all three alone.
    for (int nMode = 0; nMode <= 9; ++nMode)
    {
        // Configurations start from markers, so that a mode that must change nothing shows it.
        Mgr cFresh(nMode);
        Mgr::SConfigLegacy sLegacy;
        sLegacy.MaxBranchLength = -7.0f;
        Mgr::SConfigSdk sSdk;
        sSdk.m_afBoundingBox[0] = -7.0f;
        Mgr::SConfigVfx sVfx;
        sVfx.MaxBranchLength[0] = -7.0f;
        cFresh.Configure(sLegacy);
        cFresh.Configure(sSdk);
        cFresh.Configure(sVfx);
        // The prepared manager replaces the model's own, markers included, so every mode starts
        // from the same state.
        m_cModel.m_cWindStateMgr = cFresh;
        // The previous round has cleared this flag, so it is raised again before each computation.
        m_cModel.m_bWindAnchorDirty = true;

        m_cModel.ComputeWindAnchor();

        SCOPED_TRACE("mode " + std::to_string(nMode));
        EXPECT_FALSE(m_cModel.m_bWindAnchorDirty);
        // The nodes supply (3, 0, 5, 0). A component that stays at 0 comes out as 1, hence the 1
        // in y and w.
        EXPECT_VEC4_NEAR(m_cModel.m_vWindAnchor, OrlVec4(3.0f, 1.0f, 5.0f, 1.0f), 0.0f);
        EXPECT_FLOAT_EQ(m_cModel.m_fWindRipple, 0.5f);

        const Mgr& cMgr = m_cModel.m_cWindStateMgr;
        const bool bLegacy = nMode <= 5;
        EXPECT_FLOAT_EQ(cMgr.GetConfigLegacy().MaxBranchLength, bLegacy ? 3.0f : -7.0f);
        if (bLegacy)
        {
            // The mean of (2, 4, 6) and (4, 0, 2).
            EXPECT_FLOAT_EQ(cMgr.GetConfigLegacy().FrondStyleBranchAnchorX, 3.0f);
            EXPECT_FLOAT_EQ(cMgr.GetConfigLegacy().FrondStyleBranchAnchorY, 2.0f);
            EXPECT_FLOAT_EQ(cMgr.GetConfigLegacy().FrondStyleBranchAnchorZ, 4.0f);
        }
        if (nMode == 6)
        {
            // The lower corner comes first and the upper corner second, three values each.
            const float afBox[6] = {-1.0f, -2.0f, 0.0f, 1.0f, 2.0f, 8.0f};
            for (int i = 0; i < 6; ++i)
            {
                EXPECT_FLOAT_EQ(cMgr.GetConfigSdk().m_afBoundingBox[i], afBox[i]) << i;
            }
        }
        else
        {
            EXPECT_FLOAT_EQ(cMgr.GetConfigSdk().m_afBoundingBox[0], -7.0f);
        }
        if (nMode == 7)
        {
            const float afAnchor[4] = {3.0f, 1.0f, 5.0f, 1.0f};
            for (int i = 0; i < 4; ++i)
            {
                EXPECT_FLOAT_EQ(cMgr.GetConfigVfx().MaxBranchLength[i], afAnchor[i]) << i;
            }
        }
        else
        {
            EXPECT_FLOAT_EQ(cMgr.GetConfigVfx().MaxBranchLength[0], -7.0f);
        }
    }
}

TEST_F(WindAnchorTest, BatchNodesAddTheirRippleAndAnEmptyTreeAnchorsAtOne)
{
    CWindNode::SConfig sBatched;
    sBatched.m_bBatched = true;
    sBatched.m_strType = "Wind Batch";
    sBatched.m_fRipple = 0.25f;
    CGenerator* pBatched = AddGenerator("Batched", sBatched);
    // A batched generator gets its node through this separate call and not through AddNode().
    GiveBatchNode(pBatched, sBatched);
    m_cModel.ComputeWindAnchor();
    // The first anchor node gives 0.5 and the batch node 0.25; the ripples are summed.
    EXPECT_FLOAT_EQ(m_cModel.m_fWindRipple, 0.75f);

    // Without any secondary anchor every component comes out 1 and the visual-effects mode gets (1, 1, 1, 1).
    m_cModel.Clear(true, false);
    m_cModel.UpdateActiveGenerators();
    m_cModel.m_cWindStateMgr.SetMode(7);
    m_cModel.ComputeWindAnchor();
    EXPECT_VEC4_NEAR(m_cModel.m_vWindAnchor, OrlVec4(1.0f, 1.0f, 1.0f, 1.0f), 0.0f);
    for (float fValue : m_cModel.m_cWindStateMgr.GetConfigVfx().MaxBranchLength)
    {
        EXPECT_FLOAT_EQ(fValue, 1.0f);
    }
    // Back to 0: the ripple is summed afresh in each computation and does not build on the 0.75
    // from before.
    EXPECT_FLOAT_EQ(m_cModel.m_fWindRipple, 0.0f);
}

TEST_F(WindAnchorTest, TheSdkModeGetsAZeroBoxWhenNothingWasCounted)
{
    // Drops the extents that SetUp() stored. The box must then be six exact zeros and not whatever
    // an empty extent holds.
    m_cModel.m_sStats.Clear();
    m_cModel.m_cWindStateMgr.SetMode(6);
    m_cModel.ComputeWindAnchor();
    for (float fValue : m_cModel.m_cWindStateMgr.GetConfigSdk().m_afBoundingBox)
    {
        EXPECT_EQ(fValue, 0.0f);
    }
}

// --- Switch, strength and recording
// -----------------------------------------------------------------------------

TEST_F(WindAnchorTest, WindIsOnOnlyWhenTheWindObjectIsEnabledAndTheTimelineDoesNotDriveIt)
{
    EXPECT_FALSE(m_cModel.IsWindEnabled()) << "a new wind object is off";
    OrlProperty* pEnabled = m_cModel.GetFan()->GetProperty("Settings:Enabled");
    ASSERT_NE(pEnabled, nullptr);
    struct SCase
    {
        bool bEnabled;
        bool bTimeline;
        bool bSuppressed;
        bool bOn;
    };
    // The first row is the only one that gives wind. Each of the others changes a single input, so
    // each condition is shown to be enough to stop it.
    const SCase asCases[] = {{true, false, false, true},
                             {false, false, false, false},
                             {true, true, false, false},
                             {true, false, true, false}};
    for (const SCase& sCase : asCases)
    {
        pEnabled->SetAsBool(sCase.bEnabled);
        m_cModel.m_sTimelineData.m_bWind = sCase.bTimeline;
        m_cModel.m_bWindSuppressed = sCase.bSuppressed;
        EXPECT_EQ(m_cModel.IsWindEnabled(), sCase.bOn)
            << sCase.bEnabled << " " << sCase.bTimeline << " " << sCase.bSuppressed;
    }
}

TEST_F(WindAnchorTest, StrengthComesFromTheTimelineCurveOrTheManager)
{
    Dravolith::CWindStateMgr::SConfigVfx sVfx;
    m_cModel.m_cWindStateMgr.SetMode(7);
    m_cModel.m_cWindStateMgr.Configure(sVfx);
    m_cModel.m_cWindStateMgr.SetStrength(0.4f);
    // A linear curve from 0 to 1 makes the strength equal to the share of the timeline that has
    // passed, which gives expected values that are easy to check.
    m_cModel.GetWindCurve()->AllocateProfileSpline()->SelectPreset(OrlBezierSpline::PRESET_LINEAR_GROWTH);

    struct SCase
    {
        bool bTimeline;
        unsigned int uiFrame;
        unsigned int uiEnd;
        float fStrength;
    };
    const SCase asCases[] = {
        {false, 30, 300, 0.4f}, {true, 75, 300, 0.25f}, {true, 300, 300, 1.0f}, {true, 30, 0, 0.0f}};
    for (const SCase& sCase : asCases)
    {
        m_cModel.m_sTimelineData.m_bWind = sCase.bTimeline;
        m_cModel.m_sTimelineData.m_uiCurrentFrame = sCase.uiFrame;
        m_cModel.m_sTimelineData.m_uiEndFrame = sCase.uiEnd;
        // Starts as the opposite of the expected answer, so the check below fails if the call does
        // not write it.
        bool bFromTimeline = !sCase.bTimeline;
        EXPECT_NEAR(m_cModel.GetWindStrength(bFromTimeline), sCase.fStrength, 1e-4f)
            << sCase.bTimeline << " " << sCase.uiFrame << "/" << sCase.uiEnd;
        EXPECT_EQ(bFromTimeline, sCase.bTimeline);
    }
}

TEST_F(WindAnchorTest, ARecordingStartsAfterThePrerollAndRunsOnItsOwnClock)
{
    // Moves the manager's clock to 12 beforehand. The record time still starts at 4, so it is not
    // taken from that clock.
    m_cModel.m_cWindStateMgr.Tick(12.0f, true);
    m_cModel.RecordBegin();
    EXPECT_TRUE(m_cModel.m_bRecording);
    EXPECT_TRUE(m_cModel.m_bRecordingWind);
    EXPECT_FLOAT_EQ(m_cModel.m_fRecordTime, 4.0f);
    m_cModel.RecordBumpTime(1.0f / 30.0f);
    m_cModel.RecordBumpTime(1.0f / 30.0f);
    // Two steps of 1/30 on top of the 4 seconds, about 4.067: each bump adds exactly the time it
    // is given.
    EXPECT_FLOAT_EQ(m_cModel.m_fRecordTime, 4.0f + 2.0f / 30.0f);
    m_cModel.RecordEnd();
    EXPECT_FALSE(m_cModel.m_bRecording);
    EXPECT_FALSE(m_cModel.m_bRecordingWind);
}
} // namespace

TEST_F(WindAnchorTest, TheWindObjectsSettingsCopyIntoAnotherModelsAsOneUndoStep)
{
    CFan& cSource = *m_cModel.GetFan();
    // Values are set on the source alone, so finding them in the target later means that the paste
    // carried them over.
    cSource.GetProperty("Settings:Strength")->SetAsDouble(0.6);
    cSource.GetProperty("Settings:Mode")->SetAsInt(1);
    cSource.Copy();
    CTreeModel cOther;
    CFan& cTarget = *cOther.GetFan();
    // The target belongs to a different model, so the copy buffer is shared between models and not
    // kept in the one that copied.
    EXPECT_TRUE(cTarget.CanPaste());
    // Clears the record, so the undo calls counted below are those of the paste alone.
    dvtest::SysApp().Clear();
    cTarget.ButtonPressed(cTarget.GetProperty("Wind Commands:Paste"));
    // The property holds a double while the comparison works on floats, so the value is narrowed
    // first.
    EXPECT_FLOAT_EQ(static_cast<float>(cTarget.GetProperty("Settings:Strength")->GetAsDouble()), 0.6f);
    EXPECT_EQ(cTarget.GetWindAlgorithm(), 1);
    // The paste made the other model's wind state manager follow the games mode.
    EXPECT_EQ(cOther.m_cWindStateMgr.GetMode(), Dravolith::SDK);
    const std::vector<dvtest::TestSysApp::SUndoCall> vUndo = dvtest::SysApp().UndoCalls();
    // Two settings were changed in the source, but the paste is a single step that one undo takes
    // back.
    ASSERT_EQ(vUndo.size(), 1u);
    EXPECT_EQ(vUndo[0].m_strLabel, "wind object paste");
    // Another object's copy takes the buffer.
    m_cModel.CopyToBuffer("Generator", *m_cModel.GetTreeGenerator());
    EXPECT_FALSE(cTarget.CanPaste());
}
