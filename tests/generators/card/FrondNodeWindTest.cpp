// The frond's wind settings: the wind wizard's preset per wind mode, the branch wind switch of the ribs,
// the conversion of version-8 wind settings, and the frond's other small answers of its settings (the
// lightmap reset, the edit skins, the knock-out answer, the buttons it reports, the growth start).
#include "generators/card/CFrondNode.h"

#include "model/node/CNodeRecords.h"
#include "model/node/SPropertyRec.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlProperty.h"

#include "tests/generators/card/FrondNodeFixture.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using dvtest::CFrondFixture;
using F = CFrondNode;

// Fixture for the wind records at generator level. Most tests here set generator records to
// telltale values, call one function of the frond and read the same records back.
class FrondWind : public CFrondFixture
{
protected:
    // Gives null when the record is not a curve. The tests use the result without a check, so pass
    // curve records only.
    CSplineProperty* GeneratorCurve(int nRecord)
    {
        return dynamic_cast<CSplineProperty*>(
            m_cGenerator.GetDerivedProperty(static_cast<unsigned int>(nRecord)));
    }
    // The same lookup without the cast, for records that are switches and not curves.
    OrlProperty* GeneratorProperty(int nRecord)
    {
        return m_cGenerator.GetDerivedProperty(static_cast<unsigned int>(nRecord));
    }
    // A curve without a profile answers -1, which is far from the 0, 0.5 and 1 that the
    // near-comparisons expect, so a profile that was never allocated fails them without a crash.
    static float ProfileAt(CSplineProperty* pCurve, float fX)
    {
        return pCurve->GetProfileSpline() != nullptr ? pCurve->GetProfileSpline()->Evaluate(fX) : -1.0f;
    }
};
} // namespace

TEST_F(FrondWind, TheWizardShapesTheFamilyOfTheMode)
{
    // One row for each wind mode, naming the records the wizard must write in that mode. The
    // families are not all complete: mode 3 takes its ribs from the mode-free records, mode 8 its
    // boost and ribs, and mode 9 uses the mode-free records throughout.
    struct SCase
    {
        int m_nMode;
        int m_nWeight;
        int m_nCross;
        int m_nBoost;
        int m_nRibsWeight;
        int m_nRibsApply;
        // The rib weight expected after the wizard: 0.5 in mode 7 and 1 in the other modes.
        float m_fRibsWeight;
    };
    const SCase aCases[] = {
        {6, F::REC_GAMES_WEIGHT, F::REC_GAMES_CROSS, F::REC_GAMES_BOOST, F::REC_GAMES_RIBS_WEIGHT,
         F::REC_GAMES_RIBS_APPLY_WIND, 1.0f},
        {7, F::REC_VFX_WEIGHT, F::REC_VFX_CROSS, F::REC_VFX_BOOST, F::REC_VFX_RIBS_WEIGHT,
         F::REC_VFX_RIBS_APPLY_WIND, 0.5f},
        {3, F::REC_LEGACY_WEIGHT, F::REC_LEGACY_CROSS, F::REC_LEGACY_BOOST, F::REC_RIBS_AMOUNT,
         F::REC_RIBS_APPLY_WIND, 1.0f},
        {8, F::REC_ENGINE_WEIGHT, F::REC_ENGINE_CROSS, F::REC_WIND_BOOST, F::REC_RIBS_AMOUNT,
         F::REC_RIBS_APPLY_WIND, 1.0f},
        {9, F::REC_WIND_AMOUNT, F::REC_WIND_CROSS, F::REC_WIND_BOOST, F::REC_RIBS_AMOUNT,
         F::REC_RIBS_APPLY_WIND, 1.0f},
    };
    for (const SCase& s : aCases)
    {
        SCOPED_TRACE(s.m_nMode);
        // The starting values differ from every expected result, so a record that the wizard
        // skipped is noticed: 0.25 must become 1, 0.75 must become 0.5 or 1, and the switch must
        // turn on.
        GeneratorCurve(s.m_nWeight)->m_fValue = 0.25f;
        GeneratorCurve(s.m_nRibsWeight)->m_fValue = 0.75f;
        GeneratorProperty(s.m_nRibsApply)->SetAsBool(false);
        // Both passes work on the same records with no reset in between. The pass with children
        // comes first and flattens the boost, so the second pass must also be able to raise it
        // again.
        for (const bool bChildren : {true, false})
        {
            F::ApplyWizardPreset(m_cGenerator.GetDerivedProperties(), s.m_nMode, bChildren, true);
            EXPECT_EQ(1.0f, GeneratorCurve(s.m_nWeight)->m_fValue);
            // Linear growth on the weight, exponential growth on the cross.
            EXPECT_NEAR(0.5f, ProfileAt(GeneratorCurve(s.m_nWeight), 0.5f), 1e-3f);
            // At the middle a straight line gives 0.5. An upper limit of 0.45 separates the
            // exponential curve from the linear one.
            EXPECT_LT(ProfileAt(GeneratorCurve(s.m_nCross), 0.5f), 0.45f);
            // The boost falls to its minimum when the children make geometry.
            if (bChildren)
            {
                EXPECT_NEAR(0.0f, ProfileAt(GeneratorCurve(s.m_nBoost), 0.9f), 1e-3f);
            }
            else
            {
                EXPECT_GT(ProfileAt(GeneratorCurve(s.m_nBoost), 0.9f), 0.5f);
            }
            EXPECT_EQ(s.m_fRibsWeight, GeneratorCurve(s.m_nRibsWeight)->m_fValue);
            EXPECT_TRUE(GeneratorProperty(s.m_nRibsApply)->GetAsInt() != 0);
        }
    }
}

TEST_F(FrondWind, WithoutTheRibsSwitchTheWizardLeavesBothRibsRecords)
{
    // The list is copied, so clearing an entry does not touch the generator. The copied entries
    // still point to the generator's properties, which is why the results can be read there.
    CNode::PropertyList vProperties = m_cGenerator.GetDerivedProperties();
    vProperties[F::REC_GAMES_RIBS_APPLY_WIND] = nullptr;
    GeneratorCurve(F::REC_GAMES_RIBS_WEIGHT)->m_fValue = 0.75f;
    F::ApplyWizardPreset(vProperties, 6, false, true);
    // The rib weight and its switch are written as a pair: without the switch the weight keeps its
    // 0.75, while the rest of the family is still shaped.
    EXPECT_EQ(0.75f, GeneratorCurve(F::REC_GAMES_RIBS_WEIGHT)->m_fValue);
    EXPECT_EQ(1.0f, GeneratorCurve(F::REC_GAMES_WEIGHT)->m_fValue);
}

TEST_F(FrondWind, TheRibSwitchUsesTheModeFreeRecordsAndSetsTheWeightOnlyWhenOn)
{
    CFrondNode& cFrond = AddFrond(3);
    const CNode::PropertyList& vProperties = m_cGenerator.GetDerivedProperties();
    // The test starts with the switch on and a weight of 0.25, so that turning it off must change
    // the switch and leave the weight.
    GeneratorCurve(F::REC_RIBS_AMOUNT)->m_fValue = 0.25f;
    GeneratorProperty(F::REC_RIBS_APPLY_WIND)->SetAsBool(true);
    cFrond.SetBranchWindEnabledOnFrondRibs(vProperties, false);
    EXPECT_EQ(0, GeneratorProperty(F::REC_RIBS_APPLY_WIND)->GetAsInt());
    EXPECT_EQ(0.25f, GeneratorCurve(F::REC_RIBS_AMOUNT)->m_fValue);
    // Turning it on writes three things: the switch, a weight of 1 and a linear profile, which
    // reads 0.5 at the middle.
    cFrond.SetBranchWindEnabledOnFrondRibs(vProperties, true);
    EXPECT_NE(0, GeneratorProperty(F::REC_RIBS_APPLY_WIND)->GetAsInt());
    EXPECT_EQ(1.0f, GeneratorCurve(F::REC_RIBS_AMOUNT)->m_fValue);
    EXPECT_NEAR(0.5f, ProfileAt(GeneratorCurve(F::REC_RIBS_AMOUNT), 0.5f), 1e-3f);
    // The games family's own records are not touched.
    EXPECT_EQ(0, GeneratorProperty(F::REC_GAMES_RIBS_APPLY_WIND)->GetAsInt());
}

TEST_F(FrondWind, VersionEightWindSettingsReachEveryFamily)
{
    CFrondNode& cFrond = AddFrond(3);
    // The three mode-free records are the source of the conversion. Their profiles are flat, so
    // any position gives the same reading: 0.5 for the half preset and 0 for the minimum.
    GeneratorCurve(F::REC_WIND_AMOUNT)->m_fValue = 0.3f;
    GeneratorCurve(F::REC_WIND_AMOUNT)->AllocateProfileSpline()->SelectPreset(OrlBezierSpline::PRESET_HALF);
    GeneratorCurve(F::REC_WIND_CROSS)->AllocateProfileSpline()->SelectPreset(OrlBezierSpline::PRESET_MIN);
    // The boost gets the half preset so that a conversion of it would show: the VFX boost would
    // then read 0.5 below instead of 0.
    GeneratorCurve(F::REC_WIND_BOOST)->AllocateProfileSpline()->SelectPreset(OrlBezierSpline::PRESET_HALF);
    cFrond.RecoverWindDataFromV8(&m_cGenerator);
    for (const int nRecord :
         {F::REC_VFX_WEIGHT, F::REC_GAMES_WEIGHT, F::REC_LEGACY_WEIGHT, F::REC_ENGINE_WEIGHT})
    {
        // The weight must arrive as a whole, both its value and its profile. For the cross only
        // the profile is checked.
        EXPECT_FLOAT_EQ(0.3f, GeneratorCurve(nRecord)->m_fValue) << nRecord;
        EXPECT_NEAR(0.5f, ProfileAt(GeneratorCurve(nRecord), 0.9f), 1e-3f) << nRecord;
    }
    for (const int nRecord : {F::REC_VFX_CROSS, F::REC_GAMES_CROSS, F::REC_LEGACY_CROSS, F::REC_ENGINE_CROSS})
    {
        EXPECT_NEAR(0.0f, ProfileAt(GeneratorCurve(nRecord), 0.9f), 1e-3f) << nRecord;
    }
    // The boosts are not converted (the family's keeps its flat minimum), and the records keep their names.
    EXPECT_NEAR(0.0f, ProfileAt(GeneratorCurve(F::REC_VFX_BOOST), 0.9f), 1e-3f);
    EXPECT_EQ("Wind:VFX:Weight", GeneratorCurve(F::REC_VFX_WEIGHT)->GetName());
    // A null generator must be accepted. The test passes when the call returns.
    cFrond.RecoverWindDataFromV8(nullptr);
}

TEST_F(FrondWind, TheLightmapResetGivesWeightOneWithAFlatParentCurveAndKeepsTheProfile)
{
    CFrondNode& cFrond = AddFrond(3);
    CSplineProperty* pLightmap = GeneratorCurve(F::REC_LIGHTMAP_WEIGHT);
    // The value and the profile are both moved away from 1, so the reset value can be told from
    // the kept profile, which must still read 0.5.
    pLightmap->m_fValue = 4.0f;
    pLightmap->AllocateProfileSpline()->SelectPreset(OrlBezierSpline::PRESET_HALF);
    cFrond.ResetGeneratorLightmapScalars(m_cGenerator.GetDerivedProperties());
    EXPECT_EQ(1.0f, pLightmap->m_fValue);
    // The first parent curve is used on the next line, so the test stops here if the reset made
    // none.
    ASSERT_GT(pLightmap->GetNumParentSplines(), 0);
    EXPECT_NEAR(1.0f, pLightmap->GetParentSpline(0)->Evaluate(0.3f), 1e-3f);
    EXPECT_NEAR(0.5f, ProfileAt(pLightmap, 0.3f), 1e-3f);
}

TEST_F(FrondWind, TheFrondReportsTheNodesClearButtonBesideItsOwnAndKnockOutFollowsTheStyle)
{
    CFrondNode& cFrond = AddFrond(3);
    cFrond.AddPropertiesIfNecessary();
    ASSERT_NE(nullptr, cFrond.m_pCommonProperties);
    EXPECT_TRUE(cFrond.IsPropertyButton(cFrond.m_pCommonProperties->m_pClearNodeEdits));
    // The records are indexed by record number, and the record then gives the index under which
    // the node holds the property.
    const SPropertyRec& sRec = cFrond.GetPropertyRecs()[F::REC_EDIT_GLOBAL_SETTINGS];
    EXPECT_TRUE(
        cFrond.IsPropertyButton(cFrond.GetProperty(static_cast<unsigned int>(sRec.m_nPropertyIndex))));
    for (const int nStyle : {0, 1, 2, 3})
    {
        Set(cFrond, F::REC_COLLISION_STYLE, nStyle);
        // Styles 0 and 1 leave the frond open to being knocked out, styles 2 and 3 do not.
        EXPECT_EQ(nStyle < 2, cFrond.CanBeKnockedOutByCollision()) << nStyle;
    }
    EXPECT_EQ("Error", cFrond.GetEditSkinName(2));
    EXPECT_EQ(nullptr, cFrond.GetEditSkin(2, 0));
    // Without a growth start of its own the frond passes its parent's answer on.
    OrlVec3 vecPosition;
    OrlMatrix3 matFrame;
    OrlVec3 vecGrowth;
    // Both calls write to the same three variables, so only the returned answers are compared.
    EXPECT_EQ(m_pParent->FetchGrowthStartData(0.5f, 0.0f, -1, vecPosition, matFrame, vecGrowth),
              cFrond.FetchGrowthStartData(0.5f, 0.0f, -1, vecPosition, matFrame, vecGrowth));
}
