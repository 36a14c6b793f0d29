/*
 * Pins down the spine node's table of property records: its size, names, order, flag bytes and
 * defaults. Other code refers to records by index and name, so a record that is added, moved or
 * renamed shows up here as a failure. The plain tests read the table from a node that stands
 * alone, while the SpineGenerator tests work on a generator and its nodes and check that the
 * records lead to real properties.
 */
#include "generators/GeneratorKinds.h"
#include "generators/spine/CSpineNode.h"

#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/node/SPropertyRec.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlProperty.h"

#include "tests/generators/spine/SpineNodeTestSupport.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{
using spinetest::SpineFixture;

const std::vector<SPropertyRec>& Records()
{
    // The node is made on first use and lives until the program ends, so the returned reference
    // stays good across tests.
    static CSpineNode s_cNode;
    return s_cNode.GetPropertyRecs();
}

int IndexOf(const std::string& strName)
{
    const std::vector<SPropertyRec>& vRecs = Records();
    for (std::size_t i = 0; i < vRecs.size(); ++i)
    {
        if (vRecs[i].m_strName == strName)
        {
            return static_cast<int>(i);
        }
    }
    // Callers have to check for -1 before indexing; turned into a size_t it would be a huge index.
    return -1;
}

TEST(SpineNodeIdentity, TheClassIdHasItsBytesInMemoryOrderAndTheFactoryMakesTheKind)
{
    const ORL_GUID cId = CSpineNode::ClassId();
    const unsigned char aucExpected[16] = {0xb6, 0xf5, 0xe5, 0xf9, 0x56, 0x37, 0x2f, 0x4d,
                                           0x8a, 0x46, 0x83, 0x59, 0x0b, 0xa7, 0x10, 0x4b};
    unsigned char aucBytes[16];
    // The bytes are compared as they lie in memory, because that layout is what the test fixes,
    // not the printed form of the id.
    std::memcpy(aucBytes, &cId, sizeof(aucBytes));
    EXPECT_EQ(0, std::memcmp(aucBytes, aucExpected, sizeof(aucBytes)));

    // The kinds have to be registered before the manager can make a node from its name.
    RegisterGeneratorKinds();
    std::unique_ptr<CNode> pNode = CObjectManager::CreateNode("Spine");
    ASSERT_NE(nullptr, pNode);
    EXPECT_NE(nullptr, dynamic_cast<CSpineNode*>(pNode.get()));
    EXPECT_EQ("Spine", pNode->GetType());
}

TEST(SpineNodeRecords, TheTableHasEveryRecordOnceWithFourSeeds)
{
    CSpineNode cNode;
    cNode.BuildPropertyRecs();
    // The second call shows that building again does not add the records twice.
    cNode.BuildPropertyRecs();
    ASSERT_EQ(196u, cNode.GetPropertyRecs().size());
    // The position in this list is the seed index a record uses, so with four names an index has
    // to stay below 4.
    EXPECT_EQ((std::vector<std::string>{"Random Seeds:Spine", "Random Seeds:Branch", "Random Seeds:Frond",
                                        "Random Seeds:LOD"}),
              cNode.GetSeedNames());
    std::set<std::string> setNames;
    for (const SPropertyRec& sRec : cNode.GetPropertyRecs())
    {
        EXPECT_FALSE(sRec.m_strName.empty());
        // insert reports false for a name already in the set, which catches duplicates.
        EXPECT_TRUE(setNames.insert(sRec.m_strName).second) << sRec.m_strName;
        EXPECT_LT(sRec.m_nSeedIndex, 4) << sRec.m_strName;
        // No curve record carries enumeration names.
        if (sRec.m_bProfileCurve || sRec.m_bParentCurve)
        {
            EXPECT_TRUE(sRec.m_vEnumerationNames.empty()) << sRec.m_strName;
        }
    }
    EXPECT_EQ(2, cNode.GetSeedIndex());
}

TEST(SpineNodeRecords, TheDisplayOrderIsAPermutationFromTheGeometrySwitchesToTheLightmap)
{
    CSpineNode cNode;
    const std::vector<int>& vOrder = cNode.GetPropertyOrder();
    ASSERT_EQ(196u, vOrder.size());
    // Once sorted, a permutation of 0 to 195 holds each number at its own position; a missing or
    // repeated index breaks the match.
    std::vector<int> vSorted = vOrder;
    std::sort(vSorted.begin(), vSorted.end());
    for (int i = 0; i < 196; ++i)
    {
        EXPECT_EQ(i, vSorted[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ((std::vector<int>{71, 162, 12, 151, 167}),
              std::vector<int>(vOrder.begin(), vOrder.begin() + 5));
    EXPECT_EQ(138, vOrder[194]);
    EXPECT_EQ(194, vOrder[195]);
    const std::vector<SPropertyRec>& vRecs = cNode.GetPropertyRecs();
    EXPECT_EQ("Geometry Types:Frond", vRecs[71].m_strName);
    EXPECT_EQ("Lightmap:Weight", vRecs[194].m_strName);
}

TEST(SpineNodeRecords, AWrongRecordCountIsReportedAndTheSessionGoesOn)
{
    dvtest::SysApp().Clear();
    std::vector<int> vOrder;
    // One less than the real count of 196 makes the check fail. The order is still filled to the
    // size asked for, so the caller has a list to go on with.
    EXPECT_FALSE(CSpineNode::BuildPropertyOrder(vOrder, 195));
    EXPECT_EQ(195u, vOrder.size());
    const std::vector<std::string> vMessages = dvtest::SysApp().Messages();
    ASSERT_EQ(1u, vMessages.size());
    EXPECT_NE(std::string::npos, vMessages[0].find("<alert>"));
    EXPECT_NE(
        std::string::npos,
        vMessages[0].find("SpineNode template does not have matching property order and property record"));

    // Without this the message from the failed call would still be in the log and spoil the check
    // for silence.
    dvtest::SysApp().Clear();
    EXPECT_TRUE(CSpineNode::BuildPropertyOrder(vOrder, 196));
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}

TEST(SpineNodeRecords, FlagBytesComeBackAsTheyWereGiven)
{
    // The record is taken by its fixed index, and the name check proves that nothing has moved in
    // front of it.
    const SPropertyRec& sSeed = Records()[44];
    EXPECT_EQ("Branch:Flares:Seed", sSeed.m_strName);
    EXPECT_EQ(ORL_INTEGER, sSeed.m_eDataType);
    EXPECT_EQ(15000, sSeed.m_cDefault.GetInt());
    EXPECT_EQ((std::array<std::uint8_t, 5>{0xB2, 0x00, 0x00, 0x01, 0x00}), CSpineNode::PackFlagBytes(sSeed));

    struct SCase
    {
        const char* m_szName;
        std::array<std::uint8_t, 5> m_aucBytes;
    };
    const SCase asCases[] = {
        {"Materials:Frond", {0xE0, 0x07, 0x00, 0x11, 0x00}},
        {"Texture Coordinates:Layer", {0x20, 0x40, 0x00, 0x00, 0x00}},
        {"Geometry Types:Leaf style fronds", {0x60, 0x80, 0x08, 0x01, 0x00}},
        {"Hand Drawn:Toggle hand drawn", {0xE0, 0x00, 0x01, 0x09, 0x00}},
        {"Growth:Timing:Sync with", {0xE0, 0x80, 0x40, 0x01, 0x00}},
        {"Bifurcation:Angle", {0xF3, 0x00, 0x80, 0x01, 0x00}},
        {"Level of Detail:Optimization", {0xFB, 0x00, 0x00, 0x01, 0x00}},
        {"Physics:Cap override", {0xA0, 0x01, 0x00, 0x01, 0x00}},
    };
    for (const SCase& sCase : asCases)
    {
        const int nIndex = IndexOf(sCase.m_szName);
        // Stops the test at a name that is not found, before the index is used.
        ASSERT_GE(nIndex, 0) << sCase.m_szName;
        EXPECT_EQ(sCase.m_aucBytes, CSpineNode::PackFlagBytes(Records()[static_cast<std::size_t>(nIndex)]))
            << sCase.m_szName;
    }
    // The default record is 30 00 00 01 00.
    EXPECT_EQ((std::array<std::uint8_t, 5>{0x30, 0x00, 0x00, 0x01, 0x00}),
              CSpineNode::PackFlagBytes(SPropertyRec()));
}

TEST(SpineNodeRecords, TheOnlyDroopParentCurveIsTheBreakChance)
{
    for (const SPropertyRec& sRec : Records())
    {
        if (!sRec.m_bParentCurve)
        {
            continue;
        }
        // The expected preset is chosen by name: DROOP for the one record and PRESET_MAX for the
        // other parent curves.
        EXPECT_EQ(sRec.m_strName == "Spine:Break chance" ? OrlBezierSpline::PRESET_DROOP
                                                         : OrlBezierSpline::PRESET_MAX,
                  sRec.m_eParentCurvePreset)
            << sRec.m_strName;
    }
    const SPropertyRec& sCap = Records()[CSpineNode::REC_MATERIALS_CAP];
    EXPECT_TRUE(sCap.m_bMaterialGroup);
    EXPECT_EQ(56, sCap.m_nDisplacementIndex);
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class SpineGenerator : public SpineFixture
{
};

TEST_F(SpineGenerator, ANewGeneratorHasTheRecordsDefaults)
{
    const auto Curve = [this](const char* szName)
    { return dynamic_cast<CSplineProperty*>(m_cGenerator.GetProperty(szName)); };
    ASSERT_NE(nullptr, Curve("Spine:Length"));
    EXPECT_FLOAT_EQ(20.0f, Curve("Spine:Length")->m_fValue);
    EXPECT_FLOAT_EQ(5.0f, Curve("Spine:Length")->m_fVariance);
    ASSERT_NE(nullptr, Curve("Branch:Radius"));
    EXPECT_FLOAT_EQ(0.75f, Curve("Branch:Radius")->m_fValue);
    EXPECT_FLOAT_EQ(0.05f, Curve("Branch:Radius")->m_fVariance);
    ASSERT_NE(nullptr, Curve("Segments:Radial"));
    EXPECT_FLOAT_EQ(10.0f, Curve("Segments:Radial")->m_fValue);
    const SPropertyRec& sLayer = Records()[17];
    // The layer is neither saved nor a cause for rebuilding the frame or the skin.
    EXPECT_FALSE(sLayer.m_bSaved);
    EXPECT_FALSE(sLayer.m_bDirtiesFrame);
    EXPECT_FALSE(sLayer.m_bDirtiesSkin);
}

TEST_F(SpineGenerator, EveryNodeFindsTheSamePropertyIndexInTheSharedRecords)
{
    CSpineNode& cFirst = AddSpine();
    cFirst.AddPropertiesIfNecessary();
    // This has to be a copy: the nodes share their records, so a reference would compare the table
    // with itself.
    const std::vector<SPropertyRec> vBefore = cFirst.GetPropertyRecs();
    CSpineNode& cSecond = AddSpine();
    cSecond.AddPropertiesIfNecessary();
    const std::vector<SPropertyRec>& vAfter = cSecond.GetPropertyRecs();
    for (std::size_t i = 0; i < vAfter.size(); ++i)
    {
        ASSERT_GE(vBefore[i].m_nPropertyIndex, 0);
        EXPECT_EQ(vBefore[i].m_nPropertyIndex, vAfter[i].m_nPropertyIndex);
        // Both ways to the property must agree: by the record's number and by the property index
        // stored in the record.
        EXPECT_EQ(cSecond.GetNodeEditProperty(static_cast<int>(i)),
                  cSecond.GetProperty(static_cast<unsigned int>(vAfter[i].m_nPropertyIndex)));
    }
}
} // namespace
