#include "model/node/SPropertyRec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

namespace
{
// One one-bit flag of a record, read and written by name.
struct SFlag
{
    const char* m_pName;
    bool (*m_fnGet)(const SPropertyRec&);
    void (*m_fnSet)(SPropertyRec&, bool);
};

#define DV_RECORD_FLAG(flag)                                                                                 \
    SFlag                                                                                                    \
    {                                                                                                        \
#flag, [](const SPropertyRec& rec) -> bool { return rec.flag; }, [](SPropertyRec & rec, bool b)      \
        { rec.flag = b; }                                                                                    \
    }

// Every flag of the record, in declared order.
const std::vector<SFlag>& Flags()
{
    static const std::vector<SFlag> s_vFlags = {
        DV_RECORD_FLAG(m_bProfileCurve),
        DV_RECORD_FLAG(m_bParentCurve),
        DV_RECORD_FLAG(m_bDistributionCurve),
        DV_RECORD_FLAG(m_bLodCurve),
        DV_RECORD_FLAG(m_bHasVariance),
        DV_RECORD_FLAG(m_bHasValue),
        DV_RECORD_FLAG(m_bDirtiesFrame),
        DV_RECORD_FLAG(m_bDirtiesSkin),
        DV_RECORD_FLAG(m_bMaterialAsset),
        DV_RECORD_FLAG(m_bMaterialGroup),
        DV_RECORD_FLAG(m_bGeometryColumn),
        DV_RECORD_FLAG(m_bCardsOption),
        DV_RECORD_FLAG(m_bSimpleLeafOption),
        DV_RECORD_FLAG(m_bRoughnessAsset),
        DV_RECORD_FLAG(m_bPlainEnumeration),
        DV_RECORD_FLAG(m_bRefreshesPropertyBars),
        DV_RECORD_FLAG(m_bUpdatesGui),
        DV_RECORD_FLAG(m_bParentValueByStart),
        DV_RECORD_FLAG(m_bDirtiesParentGeneratorChildren),
        DV_RECORD_FLAG(m_bStopsHighlighting),
        DV_RECORD_FLAG(m_bCurveWithoutCurves),
        DV_RECORD_FLAG(m_bClampParentCurve),
        DV_RECORD_FLAG(m_bClampProfileCurve),
        DV_RECORD_FLAG(m_bAltGeneratorValue),
        DV_RECORD_FLAG(m_bSaved),
        DV_RECORD_FLAG(m_bResamplesHandDrawn),
        DV_RECORD_FLAG(m_bSpikesOption),
        DV_RECORD_FLAG(m_bButton),
        DV_RECORD_FLAG(m_bInheritOption),
        DV_RECORD_FLAG(m_bTypeProperty),
        DV_RECORD_FLAG(m_bResolutionCurve),
        DV_RECORD_FLAG(m_bInvalidatesModel),
        DV_RECORD_FLAG(m_bLodOnly),
        DV_RECORD_FLAG(m_bRandomSeed),
        DV_RECORD_FLAG(m_bMeshColumn),
        DV_RECORD_FLAG(m_bDirtiesParentNodes),
        DV_RECORD_FLAG(m_bUvPatchColumn),
    };
    return s_vFlags;
}

#undef DV_RECORD_FLAG

// A record with every field away from its default.
SPropertyRec FilledRecord()
{
    SPropertyRec rec;
    rec.m_vExtraValues = {0.5f, 1.5f};
    rec.m_vEnumerationNames = {"Round", "Square"};
    rec.m_vEnumerationValues = {5, 7};
    rec.m_strName = "Orientation:Point:Axis";
    rec.m_strDisplayName = "Axis";
    rec.m_cDefault = 3;
    rec.m_cVariance = 0.25f;
    rec.m_eDataType = ORL_INTEGER;
    rec.m_nSeedIndex = 2;
    rec.m_nDisplacementIndex = 4;
    rec.m_fMin = -FLT_MAX;
    rec.m_fMax = FLT_MAX;
    rec.m_fExtra = 0.75f;
    rec.m_eParentCurvePreset = OrlBezierSpline::PRESET_BELL;
    rec.m_eProfileCurvePreset = OrlBezierSpline::PRESET_S_CURVE;
    rec.m_nPropertyIndex = 11;
    rec.m_nAltValueIndex = 1;
    rec.m_nCompanionIndex = 6;
    return rec;
}

void ExpectSameFields(const SPropertyRec& a, const SPropertyRec& b)
{
    EXPECT_EQ(a.m_vExtraValues, b.m_vExtraValues);
    EXPECT_EQ(a.m_vEnumerationNames, b.m_vEnumerationNames);
    EXPECT_EQ(a.m_vEnumerationValues, b.m_vEnumerationValues);
    EXPECT_EQ(a.m_strName, b.m_strName);
    EXPECT_EQ(a.m_strDisplayName, b.m_strDisplayName);
    EXPECT_EQ(a.m_cDefault, b.m_cDefault);
    EXPECT_EQ(a.m_cVariance, b.m_cVariance);
    EXPECT_EQ(a.m_eDataType, b.m_eDataType);
    EXPECT_EQ(a.m_nSeedIndex, b.m_nSeedIndex);
    EXPECT_EQ(a.m_nDisplacementIndex, b.m_nDisplacementIndex);
    EXPECT_EQ(a.m_fMin, b.m_fMin);
    EXPECT_EQ(a.m_fMax, b.m_fMax);
    EXPECT_EQ(a.m_fExtra, b.m_fExtra);
    EXPECT_EQ(a.m_eParentCurvePreset, b.m_eParentCurvePreset);
    EXPECT_EQ(a.m_eProfileCurvePreset, b.m_eProfileCurvePreset);
    EXPECT_EQ(a.m_nPropertyIndex, b.m_nPropertyIndex);
    EXPECT_EQ(a.m_nAltValueIndex, b.m_nAltValueIndex);
    EXPECT_EQ(a.m_nCompanionIndex, b.m_nCompanionIndex);
    for (const SFlag& flag : Flags())
        EXPECT_EQ(flag.m_fnGet(a), flag.m_fnGet(b)) << flag.m_pName;
}

TEST(PropertyRecTest, DefaultRecordIsAnUnnamedRealWithNoIndices)
{
    const SPropertyRec rec;
    EXPECT_TRUE(rec.m_vExtraValues.empty());
    EXPECT_TRUE(rec.m_vEnumerationNames.empty());
    EXPECT_TRUE(rec.m_vEnumerationValues.empty());
    EXPECT_EQ(rec.m_strName, "");
    EXPECT_EQ(rec.m_strDisplayName, "");
    EXPECT_EQ(rec.m_cDefault, OrlVariant());
    EXPECT_EQ(rec.m_cVariance, OrlVariant());
    EXPECT_EQ(rec.m_eDataType, ORL_REAL);
    EXPECT_EQ(rec.m_nSeedIndex, -1);
    EXPECT_EQ(rec.m_nDisplacementIndex, -1);
    EXPECT_EQ(rec.m_fMin, 0.0f);
    EXPECT_EQ(rec.m_fMax, 1.0f);
    EXPECT_EQ(rec.m_fExtra, 0.0f);
    EXPECT_EQ(rec.m_eParentCurvePreset, OrlBezierSpline::PRESET_MAX);
    EXPECT_EQ(rec.m_eProfileCurvePreset, OrlBezierSpline::PRESET_LINEAR_GROWTH);
    EXPECT_EQ(rec.m_nPropertyIndex, -1);
    EXPECT_EQ(rec.m_nAltValueIndex, -1);
    EXPECT_EQ(rec.m_nCompanionIndex, -1);
}

TEST(PropertyRecTest, DefaultRecordSetsOnlyVarianceValueAndSavedFlags)
{
    const SPropertyRec rec;
    const std::vector<std::string> expectedSet = {"m_bHasVariance", "m_bHasValue", "m_bSaved"};
    ASSERT_EQ(Flags().size(), 37u);
    for (const SFlag& flag : Flags())
    {
        const bool expected =
            std::find(expectedSet.begin(), expectedSet.end(), std::string(flag.m_pName)) != expectedSet.end();
        EXPECT_EQ(flag.m_fnGet(rec), expected) << flag.m_pName;
    }
}

// Each flag is its own bit: setting one changes no other.
TEST(PropertyRecTest, FlagsAreIndependent)
{
    for (const SFlag& flag : Flags())
    {
        SPropertyRec rec;
        const SPropertyRec before = rec;
        flag.m_fnSet(rec, !flag.m_fnGet(rec));
        for (const SFlag& other : Flags())
        {
            if (&other == &flag)
                continue;
            EXPECT_EQ(other.m_fnGet(rec), other.m_fnGet(before))
                << flag.m_pName << " changed " << other.m_pName;
        }
    }
}

TEST(PropertyRecTest, CopyConstructionAndAssignmentCopyEveryField)
{
    const SPropertyRec source = FilledRecord();
    for (const SFlag& flag : Flags())
    {
        SPropertyRec withFlag = source;
        flag.m_fnSet(withFlag, !flag.m_fnGet(withFlag));

        const SPropertyRec copied(withFlag);
        ExpectSameFields(copied, withFlag);

        SPropertyRec assigned;
        assigned.m_vEnumerationNames = {"a", "b", "c", "d"};
        assigned = withFlag;
        ExpectSameFields(assigned, withFlag);
    }
}

TEST(PropertyRecTest, ChangingACopyLeavesTheSourceUnchanged)
{
    const SPropertyRec source = FilledRecord();
    const SPropertyRec pristine = FilledRecord();

    SPropertyRec copy = source;
    copy.m_vExtraValues.push_back(9.0f);
    copy.m_vEnumerationNames[0] = "Changed";
    copy.m_vEnumerationValues.clear();
    copy.m_strName += ":More";
    copy.m_strDisplayName.clear();
    for (const SFlag& flag : Flags())
        flag.m_fnSet(copy, !flag.m_fnGet(copy));

    ExpectSameFields(source, pristine);
}

// A kind's static list and the generator's copy of it: the index written into the kind's records when a
// node creates its properties does not reach the copy, and the copy's edits do not reach the kind.
TEST(PropertyRecTest, GeneratorCopyOfAKindListIsIndependent)
{
    std::vector<SPropertyRec> kindList;
    kindList.resize(3);
    kindList[0].m_strName = "Generation:Count";
    kindList[0].m_eDataType = ORL_INTEGER;
    kindList[1].m_strName = "Shape:Type";
    kindList[1].m_eDataType = ORL_INTEGER;
    kindList[1].m_vEnumerationNames = {"Flat", "Round"};
    kindList[2].m_strName = "Shape:Length";
    kindList[2].m_bProfileCurve = true;

    std::vector<SPropertyRec> generatorList = kindList;
    for (size_t i = 0; i < kindList.size(); ++i)
        kindList[i].m_nPropertyIndex = static_cast<int>(17 + i);
    generatorList[1].m_vEnumerationNames.push_back("Square");

    for (const SPropertyRec& rec : generatorList)
        EXPECT_EQ(rec.m_nPropertyIndex, -1);
    EXPECT_EQ(kindList[1].m_vEnumerationNames, (std::vector<std::string>{"Flat", "Round"}));
    EXPECT_TRUE(generatorList[2].m_bProfileCurve);
}
} // namespace
