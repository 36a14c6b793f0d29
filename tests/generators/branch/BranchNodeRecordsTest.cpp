/*
 * Checks the table of property records that CBranchNode carries, and what generators and nodes
 * make of it. The plain TESTs read the table through Records and Find and compare columns with
 * literal expectations, so an intended change to a record has to be made here too. The
 * BranchGenerator tests go one step further: Derived turns a record's index into the generator's
 * property, which is then set, clamped and recalculated. The last test does the same for the
 * properties of a single node. The table is one object shared by the nodes, so these tests read it
 * and leave its columns as they are.
 */
#include "generators/branch/CBranchNode.h"

#include "model/generator/CGenerator.h"
#include "model/node/SPropertyRec.h"
#include "model/tree/CTreeModel.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlProperty.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/generators/KindFixture.h"
#include "tests/support/model/TestTreeBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// Returns a reference into the table reached through a node that lives as long as the program, so
// the pointers that Find hands out stay good after the call.
const std::vector<SPropertyRec>& Records()
{
    static CBranchNode s_cNode;
    return s_cNode.GetPropertyRecs();
}

// The record of that name; fails the test when there is none.
const SPropertyRec* Find(const std::string& strName)
{
    // A linear search over the internal name, not the display name: "Displacement:Amount" is found
    // under that name although it is shown as "Displacement:Radial amount".
    for (const SPropertyRec& sRec : Records())
    {
        if (sRec.m_strName == strName)
        {
            return &sRec;
        }
    }
    // ADD_FAILURE records the failure but lets the test run on, so callers that go on to read
    // several columns assert on the pointer first.
    ADD_FAILURE() << "no record " << strName;
    return nullptr;
}

// A branch generator of a model with its generator-level properties made from the records.
class BranchGenerator : public dvtest::TKindFixture<CBranchNode>
{
protected:
    // The generator's property of the record of that name.
    OrlProperty* Derived(const std::string& strName)
    {
        // A record and its generator property share one index: the position found in the table is
        // passed straight to GetDerivedProperty. A name without a record gives null and, unlike in
        // Find, no failure of its own.
        const std::vector<SPropertyRec>& vRecs = Records();
        for (unsigned int i = 0; i < vRecs.size(); ++i)
        {
            if (vRecs[i].m_strName == strName)
            {
                return m_cGenerator.GetDerivedProperty(i);
            }
        }
        return nullptr;
    }

    // Returns the derived property as a curve. The ASSERT_ macros need a function returning void,
    // so the checks here are EXPECT_ ones. The cast relies on IsSplineProperty; plain properties
    // such as "Segments:Accuracy" are read through Derived instead.
    CSplineProperty& Curve(const std::string& strName)
    {
        OrlProperty* pProperty = Derived(strName);
        EXPECT_NE(pProperty, nullptr) << strName;
        EXPECT_TRUE(pProperty != nullptr && pProperty->IsSplineProperty()) << strName;
        return *static_cast<CSplineProperty*>(pProperty);
    }
};
} // namespace

// --- The table as a whole ---------------------------------------------------------------------------------

TEST(BranchNodeRecords, TheTableHasEveryRecordOnceAndTheOrderIsAPermutation)
{
    CBranchNode cNode;
    const std::vector<SPropertyRec>& vRecs = cNode.GetPropertyRecs();
    ASSERT_EQ(vRecs.size(), 259u);

    // A copy, because the sort below would otherwise destroy the order that front() and back() are
    // checked against.
    std::vector<int> vOrder = cNode.GetPropertyOrder();
    ASSERT_EQ(vOrder.size(), 259u);
    // Once sorted, a permutation of 0 to 258 has value i at place i. A duplicate or a gap shifts a
    // value: 0, 1, 1, 3 fails at place 2.
    std::sort(vOrder.begin(), vOrder.end());
    for (int i = 0; i < 259; ++i)
    {
        ASSERT_EQ(vOrder[static_cast<std::size_t>(i)], i);
    }
    // Hand-drawn records lead, the forces close the list.
    EXPECT_EQ(cNode.GetPropertyOrder().front(), 71);
    // 207 comes last in the order although the table itself runs to 258: the place in the order
    // and the index in the table are independent.
    EXPECT_EQ(cNode.GetPropertyOrder().back(), 207);

    // Every index holds a named record of its own, and the name map leads back to it.
    std::set<std::string> setNames;
    for (std::size_t i = 0; i < vRecs.size(); ++i)
    {
        EXPECT_FALSE(vRecs[i].m_strName.empty()) << i;
        // insert() reports false in second when the name is already in the set, which is how two
        // records of one name are caught.
        EXPECT_TRUE(setNames.insert(vRecs[i].m_strName).second) << vRecs[i].m_strName;
        // at() throws for a name the map does not hold, so a missing entry fails the test just as
        // a wrong index does.
        EXPECT_EQ(cNode.GetPropertyRecIndexMap().at(vRecs[i].m_strName), static_cast<int>(i));
        EXPECT_TRUE(vRecs[i].m_bSaved) << i;
    }

    // Pins names to indices at both ends of the table and at places between. Inserting a record at
    // 50, say, would move "Lightmap:Weight" from 91 to 92 and fail here, while the size and
    // uniqueness checks alone would not tell which records had moved.
    const std::pair<int, const char*> aFixed[] = {{0, "Segments:Accuracy"},
                                                  {12, "Skin:Type"},
                                                  {91, "Lightmap:Weight"},
                                                  {110, "Skin:Splits:Chance"},
                                                  {137, "Skin:Visibility"},
                                                  {138, "Wind:Level offset"},
                                                  {218, "Segments:Features:Mesh:LOD offset"},
                                                  {258, "Segments:Scalar"}};
    for (const auto& sFixed : aFixed)
    {
        EXPECT_EQ(vRecs[static_cast<std::size_t>(sFixed.first)].m_strName, sFixed.second);
    }
    // The order counts, not just the names. The seed numbers in ColumnsOfTellingRows line up with
    // these places: 4 for the welding blend, 3 for the vertex colour, 2 for the LOD weight.
    EXPECT_EQ(cNode.GetSeedNames(),
              (std::vector<std::string>{"Random Seeds:Spine", "Random Seeds:Branch", "Random Seeds:LOD",
                                        "Random Seeds:Vertex colors", "Random Seeds:Welding"}));
}

// Building again must neither append a second set of records nor move the table, since pointers
// and indices into it are held across nodes.
TEST(BranchNodeRecords, TheTableIsBuiltOnceAndSharedByEveryNode)
{
    CBranchNode cFirst;
    const std::vector<SPropertyRec>* pRecs = &cFirst.GetPropertyRecs();
    // The name is copied rather than referenced, so that a rebuild that rewrote the record in
    // place would still show up in the comparison below.
    const std::string strName = (*pRecs)[138].m_strName;
    cFirst.BuildPropertyRecs();
    CBranchNode cSecond;
    cSecond.BuildPropertyRecs();
    // Compares addresses, not contents: two equal but separate tables would fail.
    EXPECT_EQ(&cSecond.GetPropertyRecs(), pRecs);
    EXPECT_EQ(cSecond.GetPropertyRecs().size(), 259u);
    EXPECT_EQ(cSecond.GetPropertyRecs()[138].m_strName, strName);
    // Each node reads its own value of a record by index, through its own offset properties.
    EXPECT_EQ(cFirst.m_pOffsetProperties, cFirst.m_acOffsetProperties);
    // The records are shared but the offset properties are not. If both nodes pointed at the same
    // array, a value set on one would show up on the other.
    EXPECT_NE(cFirst.m_pOffsetProperties, cSecond.m_pOffsetProperties);
}

// Compares the whole set of flagged indices, so a seed record that lost its flag and an ordinary
// record that gained it both fail.
TEST(BranchNodeRecords, ExactlyTheElevenSeedRecordsCarryTheSeedShape)
{
    const std::set<int> setExpected = {8, 35, 39, 45, 100, 115, 147, 178, 184, 189, 201};
    std::set<int> setSeeds;
    const std::vector<SPropertyRec>& vRecs = Records();
    for (std::size_t i = 0; i < vRecs.size(); ++i)
    {
        if (vRecs[i].m_bRandomSeed)
        {
            setSeeds.insert(static_cast<int>(i));
        }
    }
    EXPECT_EQ(setSeeds, setExpected);
    for (int nIndex : setExpected)
    {
        const SPropertyRec& sRec = vRecs[static_cast<std::size_t>(nIndex)];
        SCOPED_TRACE(sRec.m_strName);
        EXPECT_EQ(sRec.m_eDataType, ORL_INTEGER);
        // The default and the variance together span the range exactly: 15000 - 15000 = 0 and
        // 15000 + 15000 = 30000, the minimum and maximum checked next.
        EXPECT_EQ(sRec.m_cDefault.GetInt(), 15000);
        EXPECT_EQ(sRec.m_cVariance.GetInt(), 15000);
        EXPECT_EQ(sRec.m_fMin, 0.0f);
        EXPECT_EQ(sRec.m_fMax, 30000.0f);
        EXPECT_TRUE(sRec.m_bParentCurve);
        EXPECT_TRUE(sRec.m_bHasVariance);
        // A seed record itself names a seed, so -1, the mark of a record without one, is not
        // allowed here.
        EXPECT_GE(sRec.m_nSeedIndex, 0);
    }
}

// Samples rows that differ in type, range, seed and dirty flags, so that a column shifted or
// swapped while editing the table shows up in at least some of them.
TEST(BranchNodeRecords, ColumnsOfTellingRows)
{
    struct SCase
    {
        const char* szName;
        OrlDataType eType;
        // Defaults of all three types are held as floats to keep one table of cases; a Boolean is
        // written as 1 or 0.
        float fDefault;
        float fMin;
        float fMax;
        // The record's seed index; -1 stands for a record that draws from no seed.
        int nSeed;
        bool bFrame;
        bool bSkin;
    };
    const SCase asCases[] = {
        {"Segments:Accuracy", ORL_INTEGER, 50.0f, 0.0f, 100000.0f, -1, true, true},
        {"Segments:Length:Style", ORL_INTEGER, 1.0f, 0.0f, 1.0f, 0, true, true},
        {"Spine:Orientation:Roll", ORL_REAL, 0.0f, -1.0f, 1.0f, 0, true, true},
        {"Skin:Radius:Length kill ratio", ORL_REAL, 500.0f, 0.0f, FLT_MAX, 1, true, true},
        {"Skin:Welding:Blend:Texture", ORL_REAL, 0.75f, 0.0f, 5.0f, 4, true, true},
        {"Skin:Intersection:Texture Blend:Offset", ORL_REAL, 0.0f, -2.0f, 0.5f, -1, true, true},
        {"Skin:Intersection:Texture Blend:Enabled", ORL_BOOLEAN, 1.0f, 0.0f, 1.0f, -1, false, true},
        {"Displacement:U scale", ORL_REAL, 1.0f, 0.0f, FLT_MAX, 1, false, true},
        {"Dynamic LOD:Weight", ORL_REAL, 1.0f, 0.0f, FLT_MAX, 2, true, false},
        {"Season:Start offset", ORL_REAL, 0.0f, -0.25f, 0.25f, 1, false, true},
        {"Growth:Timing:Offset", ORL_INTEGER, 0.0f, 0.0f, 100000.0f, 1, true, true},
        {"Vertex Color:Hidden Green:Value", ORL_REAL, 0.5f, 0.0f, 1.0f, 3, true, true},
        {"Hand Drawn:New:Curve fit", ORL_REAL, 0.75f, 0.0f, FLT_MAX, -1, false, false},
        {"UV Mapping:Tiling:Seed", ORL_INTEGER, 15000.0f, 0.0f, 30000.0f, 1, false, true},
        {"Wind:Level offset", ORL_INTEGER, 0.0f, 0.0f, 4.0f, 0, true, true},
        {"Physics:Radius scalar", ORL_REAL, 1.0f, 0.001f, FLT_MAX, -1, false, true},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.szName);
        const SPropertyRec* pRec = Find(sCase.szName);
        ASSERT_NE(pRec, nullptr);
        EXPECT_EQ(pRec->m_eDataType, sCase.eType);
        // Reads the default with the getter of its own type and converts afterwards. The last
        // branch serves the Boolean rows.
        const float fDefault = sCase.eType == ORL_REAL      ? pRec->m_cDefault.GetFloat()
                               : sCase.eType == ORL_INTEGER ? static_cast<float>(pRec->m_cDefault.GetInt())
                                                            : (pRec->m_cDefault.GetBool() ? 1.0f : 0.0f);
        EXPECT_EQ(fDefault, sCase.fDefault);
        // Booleans and enumerations are left out of the range check, so the 0 and 1 in the
        // "Segments:Length:Style" row are not compared. Its default, seed and flags still are.
        if (sCase.eType != ORL_BOOLEAN && pRec->m_vEnumerationNames.empty())
        {
            // A comparison with a small tolerance, as bounds such as 0.001 have no exact float
            // form.
            EXPECT_FLOAT_EQ(pRec->m_fMin, sCase.fMin);
            EXPECT_FLOAT_EQ(pRec->m_fMax, sCase.fMax);
        }
        EXPECT_EQ(pRec->m_nSeedIndex, sCase.nSeed);
        // The two flags are independent. "Dynamic LOD:Weight" dirties the frame but not the skin,
        // "Displacement:U scale" the skin but not the frame, and "Hand Drawn:New:Curve fit"
        // neither.
        EXPECT_EQ(pRec->m_bDirtiesFrame, sCase.bFrame);
        EXPECT_EQ(pRec->m_bDirtiesSkin, sCase.bSkin);
    }
}

// Covers the columns that few records set: curve kinds and presets, buttons, display names,
// companions and the material flags.
TEST(BranchNodeRecords, CurvesFlagsAndDisplayNames)
{
    const SPropertyRec* pLength = Find("Segments:Length:Absolute");
    ASSERT_NE(pLength, nullptr);
    EXPECT_TRUE(pLength->m_bProfileCurve);
    EXPECT_TRUE(pLength->m_bDistributionCurve);
    EXPECT_TRUE(pLength->m_bParentCurve);
    EXPECT_EQ(pLength->m_eProfileCurvePreset, OrlBezierSpline::PRESET_MAX);

    // Pure level-of-detail curves: no value, no seed, and they keep the levels of detail.
    for (const char* szName :
         {"Dynamic LOD:Length segments", "Dynamic LOD:Radial segments", "Dynamic LOD:Features"})
    {
        const SPropertyRec* pRec = Find(szName);
        ASSERT_NE(pRec, nullptr);
        EXPECT_TRUE(pRec->m_bLodCurve) << szName;
        EXPECT_FALSE(pRec->m_bHasValue) << szName;
        EXPECT_TRUE(pRec->m_bLodOnly) << szName;
        EXPECT_EQ(pRec->m_nSeedIndex, -1) << szName;
        EXPECT_FALSE(pRec->m_bParentCurve) << szName;
    }
    const SPropertyRec* pResolution = Find("Segments:Resolution:Length");
    ASSERT_NE(pResolution, nullptr);
    EXPECT_TRUE(pResolution->m_bResolutionCurve);
    EXPECT_EQ(pResolution->m_eProfileCurvePreset, OrlBezierSpline::PRESET_RESOLUTION_STANDARD);
    EXPECT_EQ(Find("Segments:Resolution:Radial")->m_eProfileCurvePreset,
              OrlBezierSpline::PRESET_RESOLUTION_AGGRESSIVE);
    EXPECT_EQ(Find("Spine:Break:Chance")->m_eParentCurvePreset, OrlBezierSpline::PRESET_DROOP);
    EXPECT_FLOAT_EQ(Find("Spine:Break:Spot")->m_cVariance.GetFloat(), 0.25f);
    EXPECT_TRUE(Find("Growth:Speed scale")->m_bClampProfileCurve);
    // Checked as a pair with the next line: two growth records, one of which invalidates the model
    // and one of which does not, so the flag belongs to the record and not to the group.
    EXPECT_TRUE(Find("Growth:Speed scale")->m_bInvalidatesModel);
    EXPECT_FALSE(Find("Growth:Allow extension control")->m_bInvalidatesModel);

    // Plain Booleans: the two hand-drawn buttons and the wind-editing button, nothing else.
    std::set<std::string> setPlain;
    for (const SPropertyRec& sRec : Records())
    {
        if (sRec.m_bButton)
        {
            setPlain.insert(sRec.m_strName);
        }
    }
    // Comparing the collected set as a whole also fails when some further record becomes a button.
    EXPECT_EQ(setPlain, (std::set<std::string>{"Wind:Edit global wind", "Hand Drawn:Convert to hand drawn",
                                               "Hand Drawn:Fit to mesh"}));

    // The display name may differ from the internal one even in its group:
    // "Forces:Obstruction:Keep action" is shown under "Geometry Force Crawling". Lookups in this
    // code go on using the internal name.
    EXPECT_EQ(Find("Segments:Features:Mesh:Scale")->m_strDisplayName, "Segments:Features:Mesh:Vertex %");
    EXPECT_EQ(Find("Displacement:Amount")->m_strDisplayName, "Displacement:Radial amount");
    EXPECT_EQ(Find("Forces:Obstruction:Keep action")->m_strDisplayName,
              "Geometry Force Crawling:Results:Succeeded");
    EXPECT_EQ(Find("UV Mapping:V:Override V coords for extensions")->m_strDisplayName,
              "UV Mapping:Extension style");
    EXPECT_EQ(Find("Skin:Radius:+ % of parent")->m_nCompanionIndex, 15);
    EXPECT_EQ(Find("Segments:Radial: + Relative")->m_nCompanionIndex, 13);

    for (const char* szName : {"Materials:Branch", "Materials:Extension"})
    {
        const SPropertyRec* pRec = Find(szName);
        ASSERT_NE(pRec, nullptr);
        EXPECT_TRUE(pRec->m_bMaterialGroup) << szName;
        EXPECT_TRUE(pRec->m_bUvPatchColumn) << szName;
        EXPECT_EQ(pRec->m_nDisplacementIndex, 29) << szName;
    }
    EXPECT_TRUE(Find("Displacement:Source")->m_bRoughnessAsset);
}

TEST(BranchNodeRecords, ChoicesAndTheirValues)
{
    const SPropertyRec* pGiveUp = Find("Forces:Obstruction:Give up action");
    ASSERT_NE(pGiveUp, nullptr);
    EXPECT_EQ(pGiveUp->m_vEnumerationNames,
              (std::vector<std::string>{"Keep it", "Prune it", "Stop it", "Destroy it"}));
    // The values skip 1, so a choice's place in the list is not its value: "Destroy it" stands at
    // place 3 but has value 4. The default below is such a value, not a place.
    EXPECT_EQ(pGiveUp->m_vEnumerationValues, (std::vector<int>{0, 2, 3, 4}));
    EXPECT_EQ(pGiveUp->m_cDefault.GetInt(), 4);

    // Every other enumeration numbers its names 0, 1, 2, ...
    int nWithValues = 0;
    for (const SPropertyRec& sRec : Records())
    {
        if (!sRec.m_vEnumerationNames.empty())
        {
            EXPECT_EQ(sRec.m_eDataType, ORL_INTEGER) << sRec.m_strName;
            // A choice has no meaningful in-between, so no record with enumeration names may carry
            // a profile or parent curve.
            EXPECT_FALSE(sRec.m_bProfileCurve || sRec.m_bParentCurve) << sRec.m_strName;
        }
        nWithValues += sRec.m_vEnumerationValues.empty() ? 0 : 1;
    }
    // The give-up record was shown above to have explicit values, so a count of one means that no
    // other record has them.
    EXPECT_EQ(nWithValues, 1);

    EXPECT_EQ(Find("Skin:Type")->m_vEnumerationNames,
              (std::vector<std::string>{"Polygons", "SubD surface (rectangular attachments)",
                                        "SubD surface (arbitrary attachments)", "Spine only"}));
    EXPECT_EQ(Find("Segments:Length:Style")->m_vEnumerationNames,
              (std::vector<std::string>{"Default", "Legacy"}));
    EXPECT_EQ(Find("Decorator:Extension style")->m_vEnumerationNames,
              (std::vector<std::string>{"Automatic", "Manual", "None"}));
    EXPECT_EQ(Find("UV Mapping:Tiling:Style")->m_vEnumerationNames.size(), 3u);
}

// --- What the generator and the nodes make of the records ---------------------------------------------------

TEST_F(BranchGenerator, CurveValuesAreBoundedByTheRecordRange)
{
    struct SCase
    {
        const char* szName;
        float fSet;
        float fKept;
    };
    // Each case sets a value outside the range and names the bound it must come back to: 0.5 is
    // cut to the maximum 0.25, and -2 is raised to the minimum -1.
    const SCase asCases[] = {{"Season:Start offset", 0.5f, 0.25f},
                             {"Spine:Orientation:Roll", -2.0f, -1.0f},
                             {"Skin:Welding:Blend:Texture", 6.0f, 5.0f},
                             {"Skin:Intersection:Texture Blend:Offset", 1.0f, 0.5f}};
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.szName);
        CSplineProperty& cCurve = Curve(sCase.szName);
        // Writing the field directly does no clamping; MarkAsDirty brings the value into range, so
        // it has to follow the write before the value is read.
        cCurve.m_fValue = sCase.fSet;
        cCurve.MarkAsDirty();
        EXPECT_FLOAT_EQ(cCurve.m_fValue, sCase.fKept);
    }

    // The integer LOD offset is bounded by +-2.4, so that 3 rounds to 2 where nodes take their values.
    CSplineProperty& cOffset = Curve("Segments:Features:Mesh:LOD offset");
    EXPECT_TRUE(cOffset.m_bInteger);
    cOffset.m_fValue = 3.0f;
    cOffset.MarkAsDirty();
    // The set value 3 is cut to 2.4, which gives 2. Without the bound the result would be 3.
    EXPECT_EQ(static_cast<int>(cOffset.EvaluateParentValue(1.0f, 0.0f, 0.0f, 0.0f, nullptr, nullptr)), 2);
    cOffset.m_fValue = -3.0f;
    cOffset.MarkAsDirty();
    // The floor makes this stricter than a plain cast. The bounded value -2.4 would be truncated
    // to -2 by the cast but floored to -3, so the expected -2 shows that EvaluateParentValue has
    // already rounded.
    EXPECT_EQ(
        static_cast<int>(std::floor(cOffset.EvaluateParentValue(1.0f, 0.0f, 0.0f, 0.0f, nullptr, nullptr))),
        -2);
}

// Properties that are not curves clamp inside SetAsInt, with no MarkAsDirty in between.
TEST_F(BranchGenerator, PlainPropertiesStartAtTheirDefaultsAndClamp)
{
    OrlProperty* pAccuracy = Derived("Segments:Accuracy");
    ASSERT_NE(pAccuracy, nullptr);
    EXPECT_EQ(pAccuracy->GetAsInt(), 50);
    pAccuracy->SetAsInt(200000);
    EXPECT_EQ(pAccuracy->GetAsInt(), 100000);

    OrlProperty* pLevel = Derived("Wind:Level offset");
    ASSERT_NE(pLevel, nullptr);
    pLevel->SetAsInt(9);
    EXPECT_EQ(pLevel->GetAsInt(), 4);

    OrlProperty* pGiveUp = Derived("Forces:Obstruction:Give up action");
    ASSERT_NE(pGiveUp, nullptr);
    std::vector<std::string> vNames;
    std::vector<int> vValues;
    ASSERT_TRUE(pGiveUp->GetEnumerationNames(vNames, vValues));
    // On the generator the list holds just the record's own choices. The node's version of the
    // same property, tested further down, has an extra "Generated" with value -1 in front.
    EXPECT_EQ(vValues, (std::vector<int>{0, 2, 3, 4}));
    EXPECT_EQ(pGiveUp->GetAsInt(), 4);

    EXPECT_EQ(Derived("UV Mapping:V:Style")->GetAsInt(), 1);
    EXPECT_EQ(Derived("Skin:Type")->GetAsInt(), 0);

    // The generator offers the kind's five seeds.
    for (const std::string& strSeed : m_cTemplate.GetSeedNames())
    {
        // Seeds are looked up on the generator by name, not through Derived and a record index.
        EXPECT_NE(m_cGenerator.GetProperty(strSeed), nullptr) << strSeed;
    }
}

// Changes one curve at a time and checks which dirty flags the recalculation raises on a node of
// the generator and on its model. The expected flags follow the record: "Physics:Radius scalar"
// has the frame column false and the skin column true.
TEST_F(BranchGenerator, AGeneratorChangeRedoesWhatItsRecordSays)
{
    // The tree takes over the node, and the reference stays for checking its flags. The node has
    // to exist before the change, since the flags are raised on it.
    CBranchNode& cNode = *m_cTree.AddNode(std::make_unique<CBranchNode>(), &m_cGenerator, nullptr);
    CTreeModel& cModel = m_cTree.Model();
    struct SCase
    {
        const char* szName;
        bool bFrame;
        bool bLods;
    };
    // Seedless records, so that no other record's values are drawn again.
    const SCase asCases[] = {
        {"Skin:Visibility", true, true},
        {"Physics:Radius scalar", false, true},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.szName);
        // Settles whatever is still pending, such as the setup or the previous case's change.
        // Without it the second calculation could raise flags that have nothing to do with this
        // case.
        m_cGenerator.InvokeCalculate();
        // The flags are lowered after the settling calculation and before the change, so any flag
        // found raised below comes from this one curve.
        cNode.m_bFrameDirty.store(false);
        cNode.m_bSkinDirty.store(false);
        cModel.m_bLodsDirty = false;

        CSplineProperty& cCurve = Curve(sCase.szName);
        // 0.25 is inside the range of the radius scalar, 0.001 upward, and differs from its
        // default of 1, so it survives the clamp as a real change.
        cCurve.m_fValue = 0.25f;
        cCurve.MarkAsDirty();
        m_cGenerator.InvokeCalculate();
        EXPECT_EQ(cNode.m_bFrameDirty.load(), sCase.bFrame);
        EXPECT_TRUE(cNode.m_bSkinDirty.load());
        // The levels of detail are expected to be dirty in both cases, even where the frame stays
        // clean.
        EXPECT_EQ(cModel.m_bLodsDirty, sCase.bLods);
    }
}

// A node's own property can hand the choice back to the generator, which takes one more entry,
// "Generated". A Boolean therefore becomes a choice of three, while the button records stay real
// Booleans.
TEST(BranchNodeProperties, NodePropertiesOfferGeneratedChoicesExceptForPlainBooleans)
{
    // The application object is shared between tests. Clearing it first means that the check for
    // no messages at the end concerns this test alone.
    dvtest::SysApp().Clear();
    CBranchNode cNode;
    cNode.AddPropertiesFromRecs(cNode.GetPropertyRecs());

    struct SCase
    {
        const char* szName;
        std::vector<std::string> vNames;
        // Left empty where the values are not checked; the comparison below is then skipped.
        std::vector<int> vValues;
    };
    // The give-up record shows how explicit values are extended: "Generated" gets -1 and the
    // record's 0, 2, 3, 4 follow unchanged, so stored values keep their meaning.
    const SCase asCases[] = {
        {"Segments:Length:Style", {"Generated", "Default", "Legacy"}, {}},
        {"Spine:Break:Broken", {"Generated", "True", "False"}, {}},
        {"Skin:Intersection:Texture Blend:Enabled", {"Generated", "True", "False"}, {}},
        {"Growth:Timing:Style", {"Generated", "In place", "Parent", "Parent's start and end"}, {}},
        {"Forces:Obstruction:Give up action",
         {"Generated", "Keep it", "Prune it", "Stop it", "Destroy it"},
         {-1, 0, 2, 3, 4}},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.szName);
        OrlProperty* pProperty = cNode.GetProperty(sCase.szName);
        ASSERT_NE(pProperty, nullptr);
        std::vector<std::string> vNames;
        std::vector<int> vValues;
        ASSERT_TRUE(pProperty->GetEnumerationNames(vNames, vValues));
        EXPECT_EQ(vNames, sCase.vNames);
        if (!sCase.vValues.empty())
        {
            EXPECT_EQ(vValues, sCase.vValues);
        }
    }
    for (const char* szName :
         {"Hand Drawn:Fit to mesh", "Hand Drawn:Convert to hand drawn", "Wind:Edit global wind"})
    {
        OrlProperty* pProperty = cNode.GetProperty(szName);
        ASSERT_NE(pProperty, nullptr) << szName;
        EXPECT_EQ(pProperty->GetDataType(), ORL_BOOLEAN) << szName;
    }
    // Properties are made in the fixed order; each record learns its property's place.
    const std::vector<SPropertyRec>& vRecs = cNode.GetPropertyRecs();
    // Starts below the first possible index, so that a first property at place 0 passes the strict
    // comparison.
    int nPrevious = -1;
    for (int nRecord : cNode.GetPropertyOrder())
    {
        const int nIndex = vRecs[static_cast<std::size_t>(nRecord)].m_nPropertyIndex;
        // Indices must rise along the order but need not be consecutive, which leaves room for
        // properties that come from no record.
        EXPECT_GT(nIndex, nPrevious) << vRecs[static_cast<std::size_t>(nRecord)].m_strName;
        // The index stored in the record and the lookup by name must reach the same property
        // object, so either way of access can be used.
        EXPECT_EQ(cNode.GetProperty(static_cast<unsigned int>(nIndex)),
                  cNode.GetProperty(vRecs[static_cast<std::size_t>(nRecord)].m_strName));
        nPrevious = nIndex;
    }
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}
