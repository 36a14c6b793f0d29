#include "generators/kind/KindPropertyOrder.h"
#include "generators/kind/SKindRecordRow.h"

#include "model/node/SPropertyRec.h"
#include "model/node/TNodeKind.h"

#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace
{
const int c_anOrder[] = {2, 0, 1};

// The older form keeps the order when the counts agree; any other count gives that many zeros and one
// alert naming the class and the kind, and the caller is told so.
TEST(KindPropertyOrder, TheZeroedFormGivesZerosAndOneAlertForAnyOtherCount)
{
    struct SCase
    {
        std::size_t m_uiRecords;
        bool m_bBuilt;
        std::vector<int> m_vOrder;
    };
    const SCase aCases[] = {
        {3, true, {2, 0, 1}},
        {2, false, {0, 0}},
        {4, false, {0, 0, 0, 0}},
        {0, false, {}},
    };
    for (const SCase& sCase : aCases)
    {
        dvtest::SysApp().Clear();
        std::vector<int> vOrder = {7, 7, 7, 7, 7, 7};
        EXPECT_EQ(sCase.m_bBuilt, dvkind::BuildZeroedPropertyOrder(vOrder, sCase.m_uiRecords, c_anOrder, 3,
                                                                   "CTestNode", "TestNode"))
            << sCase.m_uiRecords;
        EXPECT_EQ(sCase.m_vOrder, vOrder) << sCase.m_uiRecords;
        const std::vector<std::string> vMessages = dvtest::SysApp().Messages();
        if (sCase.m_bBuilt)
        {
            EXPECT_TRUE(vMessages.empty());
            continue;
        }
        ASSERT_EQ(1u, vMessages.size()) << sCase.m_uiRecords;
        EXPECT_EQ("<alert>[INTERNAL ERROR - CTestNode Template]TestNode template does not have matching "
                  "property order and property record vectors.\n",
                  vMessages[0]);
    }
}

// The kit's usual form falls back to record order, and its internal error names the node.
TEST(KindPropertyOrder, TheUsualFormFallsBackToRecordOrderUnderTheNodesName)
{
    dvtest::SysApp().Clear();
    std::vector<int> vOrder;
    EXPECT_TRUE(dvkind::BuildPropertyOrder(vOrder, 3, c_anOrder, 3, "TestNode", "Test 1"));
    EXPECT_EQ((std::vector<int>{2, 0, 1}), vOrder);
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());

    EXPECT_FALSE(dvkind::BuildPropertyOrder(vOrder, 4, c_anOrder, 3, "TestNode", "Test 1"));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), vOrder);
    EXPECT_TRUE(dvtest::SysApp().Contains("[INTERNAL ERROR - Test 1]TestNode template does not have matching "
                                          "property order and property record vectors."));
}

// Every record is found under its name; entries already in the map stay, and a later record of a name
// takes that name's entry.
TEST(KindPropertyOrder, RecordNamesMapToTheirIndices)
{
    SNodeKindTables sTables;
    sTables.m_mapPropertyRecIndices["Kept:Entry"] = 9;
    for (const char* szName : {"A:First", "B:Second", "A:First", "C:Third"})
    {
        SPropertyRec sRec;
        sRec.m_strName = szName;
        sTables.m_vPropertyRecs.push_back(sRec);
    }
    dvkind::MapRecordNames(sTables);
    EXPECT_EQ(
        (std::map<std::string, int>{{"A:First", 2}, {"B:Second", 1}, {"C:Third", 3}, {"Kept:Entry", 9}}),
        sTables.m_mapPropertyRecIndices);
}
} // namespace
