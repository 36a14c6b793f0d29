/*
 * Checks how the Absolute mode turns its settings into child locations: the count from Number, the
 * angles from Sweep, Roll and Align, and the places from First, Last and Favor splits. A test sets
 * curves on the fixture's generator, calls Fill and examines the returned locations together with
 * the result and range the fixture keeps. Settings and the fixture's parent last for the whole
 * test, so a later Fill sees all that was set before it. The final test looks at the properties of
 * the other aligning modes as well.
 */
#include "generation/CGenAlgAbsoluteNumber.h"

#include "tests/generation/PlacementFixture.h"

#include "model/node/CNode.h"

#include "framework/CSplineProperty.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <limits>
#include <string>
#include <vector>

namespace
{
using dvtest::SysApp;

constexpr int c_nAbsolute = 3;

class AbsoluteTest : public dvtest::PlacementTest
{
public:
    void SetUp() override
    {
        // The base fixture is set up before the mode is chosen. Align is switched off so that the
        // angles show the bare spread and roll; the alignment test turns it on itself.
        PlacementTest::SetUp();
        UseMode(c_nAbsolute);
        Bool("Generation:Absolute:Align", false);
    }
    // The start angles in the order of the children, as fractions of a full turn: 0.25 is a
    // quarter turn. They are not wrapped into 0 to 1, so negative values and values above 1 occur.
    std::vector<float> Angles(const std::vector<SLocation>& vLocations) const
    {
        return Field(vLocations, &SLocation::m_fAngleStartPercent);
    }
};

TEST_F(AbsoluteTest, PropertiesHaveTheirDefaultsAndOnlyTheCurrentModeShowsThem)
{
    CSplineProperty* pNumber = Curve("Generation:Absolute:Number");
    EXPECT_EQ(pNumber->m_fValue, 1.0f);
    EXPECT_TRUE(pNumber->m_bInteger);
    EXPECT_TRUE(pNumber->m_bDistributionCurve);
    EXPECT_EQ(pNumber->m_fValueMax, FLT_MAX);
    CSplineProperty* pJumble = Curve("Generation:Absolute:Jumble");
    EXPECT_FALSE(pJumble->m_bHasVariance);
    EXPECT_EQ(pJumble->GetProfileSpline(), nullptr);
    EXPECT_TRUE(Curve("Generation:Absolute:Roll")->GetProfileSpline()->IsMinCurve());
    EXPECT_EQ(Curve("Generation:Absolute:Favor splits")->m_fValueMax, 1.0f);
    EXPECT_EQ(m_cGenerator.GetProperty("Generation:Absolute:Align style")->GetAsInt(),
              CGenAlgAbsoluteNumber::ALIGN_GROUP);
    // The steps form defaults to aligning each step on its own.
    EXPECT_EQ(m_cGenerator.GetProperty("Generation:Absolute Steps:Align style")->GetAsInt(),
              CGenAlgAbsoluteNumber::ALIGN_INDIVIDUAL);

    // The mode's own property is visible for the flags false and true; changing either one hides
    // it. For a property outside its group the mode answers false whatever the flags tried here.
    CGenerationAlgorithm& cMode = Mode(c_nAbsolute);
    EXPECT_FALSE(cMode.ShouldHideProperty(pNumber, false, true));
    EXPECT_TRUE(cMode.ShouldHideProperty(pNumber, false, false));
    EXPECT_TRUE(cMode.ShouldHideProperty(pNumber, true, true));
    // Another mode's property and a shared one are not its business.
    EXPECT_FALSE(cMode.ShouldHideProperty(Curve("Generation:Proportional:Number"), false, false));
    EXPECT_FALSE(cMode.ShouldHideProperty(Curve("Generation:First"), true, false));
}

TEST_F(AbsoluteTest, ChildrenSpreadOverTheSweepCentredOnTheRoll)
{
    struct SCase
    {
        float fNumber;
        float fSweep;
        float fRoll;
        std::vector<float> vAngles;
    };
    // Child i of n sits at roll + sweep x ((i + 0.5) / n - 0.5). With 4 children, sweep 0.5 and
    // roll 0.25 the first is at 0.25 + 0.5 x (0.125 - 0.5) = 0.0625. For n = 1 the bracket is
    // zero, which leaves the roll alone.
    const SCase asCases[] = {
        {4.0f, 1.0f, 0.0f, {-0.375f, -0.125f, 0.125f, 0.375f}},
        {4.0f, 0.5f, 0.25f, {0.0625f, 0.1875f, 0.3125f, 0.4375f}},
        // One child sits at the roll whatever the sweep.
        {1.0f, 3.0f, 0.2f, {0.2f}},
        {0.0f, 1.0f, 0.0f, {}},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(testing::Message() << sCase.fNumber << " sweep " << sCase.fSweep);
        SetCurve("Generation:Absolute:Number", sCase.fNumber);
        SetCurve("Generation:Absolute:Sweep", sCase.fSweep);
        SetCurve("Generation:Absolute:Roll", sCase.fRoll);
        const std::vector<SLocation> vLocations = Fill(10.0f);
        // False even for the case with no children; a Number of zero is not the same as a parent
        // without size, which gives true in the next test.
        EXPECT_FALSE(m_bResult);
        const std::vector<float> vAngles = Angles(vLocations);
        ASSERT_EQ(vAngles.size(), sCase.vAngles.size());
        for (size_t i = 0; i < vAngles.size(); ++i)
        {
            EXPECT_FLOAT_EQ(vAngles[i], sCase.vAngles[i]) << i;
        }
    }
}

TEST_F(AbsoluteTest, PositionsFollowTheRangeAndNoSizeMeansNoChildren)
{
    SetCurve("Generation:Absolute:Number", 50.0f);
    SetCurve("Generation:First", 0.2f);
    SetCurve("Generation:Last", 0.6f);
    const std::vector<SLocation> vLocations = Fill(10.0f);
    ASSERT_EQ(vLocations.size(), 50u);
    EXPECT_EQ(m_fFirst, 0.2f);
    EXPECT_EQ(m_fLast, 0.6f);
    // Both start at the opposite end, so the first child replaces them. The bounds checked below
    // are loose: 50 uniform draws would all miss the lowest 0.15 with a chance of about 0.0003.
    float fLow = 1.0f;
    float fHigh = 0.0f;
    for (const SLocation& sLocation : vLocations)
    {
        // The relative place runs over First to Last: 0.5 becomes 0.2 + 0.4 x 0.5 = 0.4 on the
        // parent.
        EXPECT_FLOAT_EQ(sLocation.m_fAbsoluteStartPercent, 0.2f + 0.4f * sLocation.m_fRelativeStartPercent);
        EXPECT_EQ(sLocation.m_nSide, 2);
        EXPECT_EQ(sLocation.m_pGenerator, &m_cGenerator);
        fLow = std::min(fLow, sLocation.m_fRelativeStartPercent);
        fHigh = std::max(fHigh, sLocation.m_fRelativeStartPercent);
    }
    // A uniform draw under the Max profile.
    EXPECT_LT(fLow, 0.15f);
    EXPECT_GT(fHigh, 0.85f);

    // A marker value no range would give. It must still be there afterwards, which shows that a
    // parent of size zero ends the call before the range is written.
    m_fFirst = -1.0f;
    EXPECT_TRUE(Fill(0.0f).empty());
    EXPECT_TRUE(m_bResult);
    EXPECT_EQ(m_fFirst, -1.0f);
}

TEST_F(AbsoluteTest, DividedParentsAndChildCountEditsChangeTheCount)
{
    struct SCase
    {
        float fNumber;
        int nPieces;
        float fDivision;
        int nEdit;
        size_t nChildren;
    };
    // An undivided parent takes Number as it is; the formula for divided ones would give 0 for the
    // first case. The edit is added afterwards and the count stops at zero: 4 - 2 = 2, 1 - 2 gives
    // 0, and 0 + 3 = 3.
    const SCase asCases[] = {
        {4.0f, 1, 1.0f, 0, 4u},
        // trunc((2 - 0.5) x 4 + 0.5) = 6.
        {4.0f, 2, 0.5f, 0, 6u},
        {4.0f, 1, 1.0f, -2, 2u},
        {1.0f, 1, 1.0f, -2, 0u},
        {0.0f, 1, 1.0f, 3, 3u},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(testing::Message()
                     << sCase.fNumber << " pieces " << sCase.nPieces << " edit " << sCase.nEdit);
        // Pieces, division and edits are kept on the parent, so each case gets a new one and no
        // edit carries over.
        dvtest::CPlacementParent cParent;
        cParent.m_nSplitCount = sCase.nPieces;
        cParent.m_fSplitPosition = sCase.fDivision;
        if (sCase.nEdit != 0)
        {
            cParent.EditCommon(CNode::COMMON_NUMBER_OF_CHILDREN, sCase.nEdit);
        }
        SetCurve("Generation:Absolute:Number", sCase.fNumber);
        Settle();
        std::vector<SLocation> vLocations;
        // Called directly because Fill works with the fixture's own parent, not with the one made
        // for this case.
        Mode(c_nAbsolute).FillLocationVector(c_uiParentSeed, vLocations, 10.0f, &cParent, nullptr, nullptr);
        EXPECT_EQ(vLocations.size(), sCase.nChildren);
    }
    // A divided parent keeps the spacing of the undivided count: six children a quarter turn apart.
    m_cParent.m_nSplitCount = 2;
    m_cParent.m_fSplitPosition = 0.5f;
    SetCurve("Generation:Absolute:Number", 4.0f);
    const std::vector<float> vAngles = Angles(Fill(10.0f));
    ASSERT_EQ(vAngles.size(), 6u);
    // Five gaps of 1/4 make 1.25 turns. Had the six children been fitted into one turn, the gaps
    // would be 1/6 and the difference about 0.83.
    EXPECT_FLOAT_EQ(vAngles[5] - vAngles[0], 1.25f);
}

TEST_F(AbsoluteTest, GroupAlignmentTurnsAllChildrenByTheRollAtTheBaseAndIndividualByTheirOwn)
{
    SetCurve("Generation:Absolute:Number", 3.0f);
    // The reference angles have to be taken before the parent is turned and Align is switched on.
    const std::vector<float> vPlain = Angles(Fill(10.0f));
    // A parent lying along world x, its second axis along world y.
    m_cParent.m_matAnchor =
        OrlMatrix3(OrlVec3(0.0f, 0.0f, -1.0f), OrlVec3(0.0f, 1.0f, 0.0f), OrlVec3(1.0f, 0.0f, 0.0f));
    const float fAlignRoll = Mode(c_nAbsolute).ComputeAlignRoll(0.0f, &m_cParent);
    // With a roll of zero the comparisons below would pass even if alignment did nothing.
    ASSERT_NE(fAlignRoll, 0.0f);
    Bool("Generation:Absolute:Align", true);
    for (int nStyle : {CGenAlgAbsoluteNumber::ALIGN_GROUP, CGenAlgAbsoluteNumber::ALIGN_INDIVIDUAL})
    {
        Int("Generation:Absolute:Align style", nStyle);
        // Drops the frame requests recorded so far, so that the count below covers this Fill
        // alone.
        m_cParent.m_vAnchorCalls.clear();
        const std::vector<SLocation> vAligned = Fill(10.0f);
        ASSERT_EQ(vAligned.size(), vPlain.size());
        for (size_t i = 0; i < vPlain.size(); ++i)
        {
            // The parent has the same frame along its whole length, so both styles must arrive at
            // the same angles. Only the recorded requests tell them apart.
            EXPECT_FLOAT_EQ(vAligned[i].m_fAngleStartPercent, vPlain[i] + fAlignRoll) << nStyle;
        }
        if (nStyle == CGenAlgAbsoluteNumber::ALIGN_INDIVIDUAL)
        {
            // Each child asked the parent for its frame at its own place.
            ASSERT_EQ(m_cParent.m_vAnchorCalls.size(), vAligned.size());
            for (size_t i = 0; i < vAligned.size(); ++i)
            {
                EXPECT_EQ(m_cParent.m_vAnchorCalls[i].first, vAligned[i].m_fAbsoluteStartPercent);
            }
        }
    }
}

TEST_F(AbsoluteTest, FavouredSplitSpotsServeTheFirstChildren)
{
    // Splits are likely only between 0.5 and 0.9, with the peak at 0.7.
    m_cParent.m_vSplitCurve = {OrlVec2(0.0f, 0.0f), OrlVec2(0.5f, 0.0f), OrlVec2(0.7f, 1.0f),
                               OrlVec2(0.9f, 0.0f), OrlVec2(1.0f, 0.0f)};
    SetCurve("Generation:Absolute:Number", 5.0f);
    SetCurve("Generation:Absolute:Favor splits", 1.0f);
    std::vector<float> vSpots;
    Mode(c_nAbsolute)
        .GenerateSplitSpots(vSpots, 1.0f, &m_cParent, Curve("Generation:Absolute:Number"), 5, nullptr);
    // Guards the begin() + 5 below. The places must then equal the first five spots exactly and in
    // the same order, not just lie near the peak.
    ASSERT_GE(vSpots.size(), 5u);
    const std::vector<float> vPlaces = Field(Fill(10.0f), &SLocation::m_fRelativeStartPercent);
    EXPECT_EQ(vPlaces, std::vector<float>(vSpots.begin(), vSpots.begin() + 5));
    // Without favour the children scatter under Number's profile instead.
    SetCurve("Generation:Absolute:Favor splits", 0.0f);
    EXPECT_NE(Field(Fill(10.0f), &SLocation::m_fRelativeStartPercent), vPlaces);
}

// 3.0e9 is beyond the largest int, 2147483647, so it and infinity have to saturate before the
// count is cut to the limit per call, with a single warning. NaN counts as no children and gives
// no warning.
TEST_F(AbsoluteTest, HugeAndNonFiniteNumbersSaturateAndAreCutWithOneWarning)
{
    CSplineProperty* pNumber = Curve("Generation:Absolute:Number");
    for (float fNumber :
         {3.0e9f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
    {
        SCOPED_TRACE(fNumber);
        SysApp().Clear();
        // The value is written straight into the field, so the property must be marked dirty by
        // hand before Fill.
        pNumber->m_fValue = fNumber;
        pNumber->MarkAsDirty();
        const std::vector<SLocation> vLocations = Fill(10.0f);
        const bool bNumber = !std::isnan(fNumber);
        EXPECT_EQ(vLocations.size(),
                  bNumber ? static_cast<size_t>(CGenerationAlgorithm::c_nMaxLocationsPerCall) : 0u);
        EXPECT_EQ(SysApp().Count("only the first"), bNumber ? 1 : 0);
    }
}
} // namespace

// The modes that align their children make the same two align settings under their own group, and the
// Absolute modes their own jumble, sweep and roll curves; no two modes share one.
TEST_F(AbsoluteTest, EachAligningModeMakesItsAlignSettingsUnderItsOwnGroup)
{
    // Each mode's group, and whether it has jumble, sweep and roll curves.
    const std::pair<const char*, bool> c_aModes[] = {{"Generation:Absolute:", true},
                                                     {"Generation:Absolute Steps:", true},
                                                     {"Generation:Interval:", false},
                                                     {"Generation:Phyllotaxy:Arrangement:", false}};
    // Collects the properties of all groups, 14 in the end. Comparing pointers rather than names
    // reveals two modes that were handed one and the same property.
    std::vector<OrlProperty*> vSeen;
    for (const auto& [szGroup, bJumbleSweepRoll] : c_aModes)
    {
        SCOPED_TRACE(szGroup);
        const std::string strGroup = szGroup;
        OrlProperty* pStyle = m_cGenerator.GetProperty(strGroup + "Align style");
        OrlProperty* pAlign = m_cGenerator.GetProperty(strGroup + "Align");
        // The style and align pointers are used right below, so a missing property has to end the
        // test here.
        ASSERT_NE(pStyle, nullptr);
        ASSERT_NE(pAlign, nullptr);
        EXPECT_EQ(pStyle->GetDataType(), ORL_INTEGER);
        EXPECT_EQ(pAlign->GetDataType(), ORL_BOOLEAN);
        std::vector<OrlProperty*> vOwn = {pStyle, pAlign};
        if (bJumbleSweepRoll)
        {
            for (const char* szCurve : {"Jumble", "Sweep", "Roll"})
                vOwn.push_back(Curve(strGroup + szCurve));
        }
        for (OrlProperty* pProperty : vOwn)
        {
            EXPECT_EQ(std::find(vSeen.begin(), vSeen.end(), pProperty), vSeen.end()) << pProperty->GetName();
            vSeen.push_back(pProperty);
        }
    }
}
