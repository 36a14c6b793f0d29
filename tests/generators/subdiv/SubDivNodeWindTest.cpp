// The sub-division node's wind data: the legacy encoding of its samples (weight and rotation fraction,
// direction code of the rotated axes), inheritance of the parent's record, the modes that compute nothing,
// the query of children, the visual-effects encoding, the tree's wind anchor and the wind-weight resets.
#include "tests/generators/subdiv/SubDivNodeFixture.h"

#include "model/generator/CGenerator.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using dvsubdivtest::CQuadParent;
using dvsubdivtest::S;

// A parent that hands every child the record m_sData at level m_nLevel.
class CWindParent : public dvsubdivtest::CTestCage
{
public:
    SBranchWindData GetBranchWindData(float fPercent, int, unsigned int, int& nLevel, bool) override
    {
        m_fAsked = fPercent;
        nLevel = m_nLevel;
        return m_sData;
    }
    SBranchWindData m_sData;
    int m_nLevel = 0;
    float m_fAsked = -1.0f;
};

class SubDivWind : public dvsubdivtest::SubDivFixture
{
protected:
    void TearDown() override { SBranchWindData::SetDefaultMode(Dravolith::OFF); }

    CWindParent& AddWindParent(int nLevel)
    {
        CWindParent& cParent = AddNodeOfKind(std::make_unique<CWindParent>());
        cParent.m_nLevel = nLevel;
        for (int i = 0; i < 12; ++i)
        {
            cParent.m_sData.m_afData[i] = 0.5f + static_cast<float>(i);
        }
        return cParent;
    }
    // A sampled node on pParent with straight samples along +Z and wind applied.
    CSubDivNode& AddSampled(CNode* pParent)
    {
        CSubDivNode& cNode = AddPlain(pParent);
        Set(cNode, S::REC_WIND_APPLY, true);
        cNode.m_vSamples = dvsubdivtest::StraightSamples(4, 6.0f, 1.0f);
        return cNode;
    }
};

TEST_F(SubDivWind, DirectionCodesCapTheirXPart)
{
    EXPECT_FLOAT_EQ(PackNormalizedFloat(OrlVec3(-1.0f, 0.0f, 0.0f)), 0.505f);
    EXPECT_FLOAT_EQ(PackNormalizedFloat(OrlVec3(1.0f, 0.0f, 0.0f)), 99.505f);
}

// Level 1, weight 1 on a flat curve, rotation 0.25: word 0 is 1000 + the rotation's fraction, word 1 the
// direction code of the samples' X axes turned a quarter about Z, words 2 and 3 zero.
TEST_F(SubDivWind, ALevelOneNodeWritesItsWeightAndDirectionIntoEverySample)
{
    SBranchWindData::SetDefaultMode(Dravolith::LEGACY_BEST);
    CWindParent& cParent = AddWindParent(0);
    CSubDivNode& cNode = AddSampled(&cParent);
    cNode.m_fAbsoluteStartPercent = 0.375f;
    Set(cNode, S::REC_WIND_WEIGHT, 1.0f);
    Set(cNode, S::REC_WIND_ROTATION, 0.25f);
    m_cGenerator.GetProfileCurveForDerivedProperty(S::REC_WIND_WEIGHT)
        ->SelectPreset(OrlBezierSpline::PRESET_MAX);
    cNode.ComputeSecondaryWindData();
    EXPECT_EQ(cParent.m_fAsked, 0.375f);
    EXPECT_EQ(cNode.m_nWindLevel, 1);
    // The X axis turned a quarter about Z: +Y, as near as the turn computes it.
    OrlMatrix3 R(true);
    R.RotateZ(90.0f);
    EXPECT_NEAR(R.Column(0).y, 1.0f, 1e-6f);
    const float fCode = PackNormalizedFloat(R.Column(0));
    for (const CSpineVertex& cSample : cNode.m_vSamples)
    {
        EXPECT_FLOAT_EQ(cSample.m_sWindData.m_afData[0], 1000.25f);
        EXPECT_FLOAT_EQ(cSample.m_sWindData.m_afData[1], fCode);
        EXPECT_EQ(cSample.m_sWindData.m_afData[2], 0.0f);
        EXPECT_EQ(cSample.m_sWindData.m_afData[3], 0.0f);
    }
    // A growing curve weighs the samples along the spine, in whole thousandths.
    m_cGenerator.GetProfileCurveForDerivedProperty(S::REC_WIND_WEIGHT)
        ->SelectPreset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    Set(cNode, S::REC_WIND_WEIGHT, 2.0f);
    cNode.ComputeSecondaryWindData();
    EXPECT_FLOAT_EQ(cNode.m_vSamples[0].m_sWindData.m_afData[0], 0.25f);
    EXPECT_FLOAT_EQ(cNode.m_vSamples[3].m_sWindData.m_afData[0], 2000.25f);
}

TEST_F(SubDivWind, ALevelTwoNodeKeepsItsParentsWordsAndAddsItsOwn)
{
    SBranchWindData::SetDefaultMode(Dravolith::LEGACY_BEST);
    CWindParent& cParent = AddWindParent(1);
    CSubDivNode& cNode = AddSampled(&cParent);
    Set(cNode, S::REC_WIND_WEIGHT, 0.5f);
    cNode.ComputeSecondaryWindData();
    EXPECT_EQ(cNode.m_nWindLevel, 2);
    const float* pWords = cNode.m_vSamples[2].m_sWindData.m_afData;
    EXPECT_EQ(pWords[0], 0.5f);
    EXPECT_EQ(pWords[1], 1.5f);
    EXPECT_FLOAT_EQ(pWords[3], PackNormalizedFloat(OrlVec3(1.0f, 0.0f, 0.0f)));
    EXPECT_EQ(pWords[4], 0.0f) << "a fresh sample's word";
}

// Without "Wind:Apply", or below a level-2 parent, the samples carry the parent's record and children see
// the parent's level.
TEST_F(SubDivWind, ANodeWithoutItsOwnLevelInheritsItsParentsRecord)
{
    SBranchWindData::SetDefaultMode(Dravolith::LEGACY_FAST);
    for (const auto& pairCase : {std::pair<int, bool>{0, false}, std::pair<int, bool>{2, true}})
    {
        CWindParent& cParent = AddWindParent(pairCase.first);
        CSubDivNode& cNode = AddSampled(&cParent);
        Set(cNode, S::REC_WIND_APPLY, pairCase.second);
        cNode.ComputeSecondaryWindData();
        EXPECT_EQ(cNode.m_nWindLevel, pairCase.first);
        for (const CSpineVertex& cSample : cNode.m_vSamples)
        {
            for (int i = 0; i < 12; ++i)
            {
                EXPECT_EQ(cSample.m_sWindData.m_afData[i], cParent.m_sData.m_afData[i]);
            }
        }
        int nLevel = -1;
        cNode.GetBranchWindData(0.5f, -1, 0, nLevel, false);
        EXPECT_EQ(nLevel, pairCase.first);
    }
}

TEST_F(SubDivWind, TheOtherModesKeepTheSampledRecords)
{
    for (Dravolith::EWindMode eMode : {Dravolith::SDK, Dravolith::VFX, Dravolith::ENGINE, Dravolith::OFF})
    {
        SBranchWindData::SetDefaultMode(eMode);
        CWindParent& cParent = AddWindParent(0);
        CSubDivNode& cNode = AddSampled(&cParent);
        const std::vector<unsigned char> vBefore = dvsubdivtest::SpineBytes(cNode.m_vSamples);
        cNode.ComputeSecondaryWindData();
        EXPECT_EQ(dvsubdivtest::SpineBytes(cNode.m_vSamples), vBefore) << eMode;
        EXPECT_EQ(cParent.m_fAsked, -1.0f) << "nothing is asked of the parent";
    }
}

// Children read the legacy words blended: weights in whole thousandths with the lower sample's fraction,
// directions as plain blends; beyond the spine, zeros. The SDK and visual-effects modes blend whole records
// and answer the end records beyond the spine.
TEST_F(SubDivWind, ChildrenReadTheRecordsBlendedAtTheirPlace)
{
    SBranchWindData::SetDefaultMode(Dravolith::LEGACY_BEST);
    CSubDivNode& cNode = AddPlain();
    cNode.m_vSamples = dvsubdivtest::StraightSamples(2, 1.0f, 1.0f);
    cNode.m_nWindLevel = 1;
    float* pLow = cNode.m_vSamples[0].m_sWindData.m_afData;
    float* pHigh = cNode.m_vSamples[1].m_sWindData.m_afData;
    pLow[0] = 1000.25f;
    pHigh[0] = 2000.75f;
    pLow[1] = 10.0f;
    pHigh[1] = 20.0f;
    int nLevel = 0;
    SBranchWindData sData = cNode.GetBranchWindData(0.5f, -1, 0, nLevel, false);
    EXPECT_EQ(nLevel, 1);
    EXPECT_FLOAT_EQ(sData.m_afData[0], 1500.25f);
    EXPECT_FLOAT_EQ(sData.m_afData[1], 15.0f);
    sData = cNode.GetBranchWindData(1.5f, -1, 0, nLevel, false);
    EXPECT_EQ(sData.m_afData[0], 0.0f);
    EXPECT_EQ(sData.m_afData[1], 0.0f);

    SBranchWindData::SetDefaultMode(Dravolith::VFX);
    pHigh[5] = 7.0f;
    EXPECT_EQ(cNode.GetBranchWindData(1.5f, -1, 0, nLevel, false).m_afData[5], 7.0f);
    EXPECT_EQ(cNode.GetBranchWindData(-0.5f, -1, 0, nLevel, false).m_afData[5], pLow[5]);
}

// The visual-effects encoding (no compute calls it): the node's own triple at its level, the position code
// of its start, the direction from first to last sample and half its weighted length; the parent's length
// word stretched by the node's share of their lengths.
TEST_F(SubDivWind, TheVisualEffectsEncodingWritesTheNodesTripleAndStretchesItsParents)
{
    SBranchWindData::SetDefaultMode(Dravolith::VFX);
    CQuadParent& cParent = AddQuadParent();
    CSubDivNode& cNode = AddSampled(&cParent);
    // The parent hands over level 1 with a length word of 4.
    cParent.m_nWindLevel = 1;
    for (CSpineVertex& cSample : cParent.m_vSamples)
    {
        cSample.m_sWindData.m_afData[2] = 4.0f;
    }
    cNode.m_fAbsoluteStartPercent = 0.5f;
    cNode.m_fLength = 6.0f;
    cNode.m_fSampledLength = 6.0f;
    cNode.m_fStartDistance = 6.0f;
    cNode.m_vecStartPosition = OrlVec3(0.0f, 0.0f, 0.0f);
    Set(cNode, S::REC_WIND_WEIGHT, 1.0f);
    m_cGenerator.GetProfileCurveForDerivedProperty(S::REC_WIND_WEIGHT)
        ->SelectPreset(OrlBezierSpline::PRESET_MAX);
    cNode.ComputeSecondaryWindDataVfx();
    EXPECT_EQ(cNode.m_nWindLevel, 2);
    const float* pLast = cNode.m_vSamples.back().m_sWindData.m_afData;
    EXPECT_FLOAT_EQ(pLast[3], 0.505f) << "a start at the origin";
    EXPECT_FLOAT_EQ(pLast[4], PackNormalizedFloat(OrlVec3(0.0f, 0.0f, 1.0f)));
    EXPECT_FLOAT_EQ(pLast[5], 3.0f);
    // f = 1 x 6 / (6 + 6) at the last sample: the parent's word grows by 1 + 0.5 x 6 / 10.
    EXPECT_FLOAT_EQ(pLast[2], 4.0f * 1.3f);
    EXPECT_FLOAT_EQ(cNode.m_vSamples.front().m_sWindData.m_afData[2], 4.0f);
}

TEST_F(SubDivWind, APlacedLevelOneNodeAddsItsStartToTheWindAnchor)
{
    CSubDivNode& cNode = AddPlain();
    cNode.m_vecStartPosition = OrlVec3(1.0f, 2.0f, 3.0f);
    cNode.m_fLength = 7.0f;
    cNode.m_nWindLevel = 1;
    OrlVec3 vecSum(0.0f, 0.0f, 0.0f);
    int nCount = 0;
    OrlVec4 vecAnchor(2.0f, 0.0f, 0.0f, 0.0f);
    float fRipple = 0.0f;
    cNode.ComputeSecondaryWindAnchor(vecSum, nCount, vecAnchor, fRipple);
    EXPECT_EQ(nCount, 0) << "not placed";
    cNode.m_bValidPosition.store(true);
    cNode.ComputeSecondaryWindAnchor(vecSum, nCount, vecAnchor, fRipple);
    EXPECT_EQ(nCount, 1);
    EXPECT_EQ(vecSum.y, 2.0f);
    EXPECT_EQ(vecAnchor.x, 7.0f);
    cNode.m_nWindLevel = 2;
    cNode.ComputeSecondaryWindAnchor(vecSum, nCount, vecAnchor, fRipple);
    EXPECT_EQ(nCount, 1);
}

TEST_F(SubDivWind, ResetsPutTheWeightCurvesBackAndDropTheNodesEdits)
{
    const CNode::PropertyList& vList = m_cGenerator.GetDerivedProperties();
    auto* pWeight = dynamic_cast<CSplineProperty*>(vList[S::REC_WIND_WEIGHT]);
    auto* pRotation = dynamic_cast<CSplineProperty*>(vList[S::REC_WIND_ROTATION]);
    ASSERT_NE(pWeight, nullptr);
    ASSERT_NE(pRotation, nullptr);
    pWeight->m_fValue = 3.0f;
    pWeight->m_fVariance = 0.5f;
    pRotation->m_fValue = 0.7f;
    pRotation->m_fVariance = 0.0f;
    m_cTemplate.ResetWindWeightsForGenerator(vList);
    EXPECT_EQ(pWeight->m_fValue, 1.0f);
    EXPECT_EQ(pWeight->m_fVariance, 0.0f);
    ASSERT_NE(pWeight->GetProfileSpline(), nullptr);
    const std::vector<OrlBezierSpline::SControlPoint>& vPoints =
        pWeight->GetProfileSpline()->GetControlPoints();
    ASSERT_EQ(vPoints.size(), 2u);
    EXPECT_NEAR(pWeight->GetProfileSpline()->Evaluate(0.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(pWeight->GetProfileSpline()->Evaluate(1.0f), 1.0f, 1e-3f);
    EXPECT_EQ(pRotation->m_fValue, 0.0f);
    EXPECT_EQ(pRotation->m_fVariance, 1.0f);

    CSubDivNode& cNode = AddNode();
    cNode.AddPropertiesIfNecessary();
    cNode.GetNodeEditProperty(S::REC_WIND_ROTATION)->SetAsDouble(0.4);
    cNode.InvokeCalculate();
    ASSERT_TRUE(cNode.IsPropertyNodeEdited(S::REC_WIND_ROTATION));
    cNode.ResetWindWeightOffsetsForNode();
    EXPECT_FALSE(cNode.IsPropertyNodeEdited(S::REC_WIND_ROTATION));
}
} // namespace
