/*
 * Checks a helper that collects axes, segments and points in separate lists and hands itself to a
 * drawing function installed for the whole class. The tests add records with known numbers and
 * read them back through the list getters, then clear the lists together and one at a time. The
 * drawing function is shared by the helpers, so the last test installs one and takes it out again
 * before it ends.
 */
#include "geometry/CDrawHelp.h"

#include "tests/support/DomainAsserts.h"

#include <gtest/gtest.h>

namespace
{
TEST(DrawHelp, ListsKeepWhatWasAddedInOrder)
{
    CDrawHelp cHelp;
    EXPECT_TRUE(cHelp.IsEmpty());
    // A quarter turn about Z, chosen because it is not symmetric: read by rows instead of columns,
    // the X direction would come out as (0, -0.5, 0), not (0, 0.5, 0).
    const OrlMatrix3 matFrame(OrlVec3(0.0f, 1.0f, 0.0f), OrlVec3(-1.0f, 0.0f, 0.0f),
                              OrlVec3(0.0f, 0.0f, 1.0f));
    cHelp.AddAxis(OrlVec3(1.0f, 2.0f, 3.0f), matFrame, 0.5f);
    cHelp.AddSegment(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(1.0f, 0.0f, 0.0f), OrlVec4(1.0f, 0.0f, 0.0f, 1.0f));
    cHelp.AddSegment(OrlVec3(0.0f, 1.0f, 0.0f), OrlVec3(0.0f, 2.0f, 0.0f), OrlVec4(0.0f, 1.0f, 0.0f, 1.0f));
    cHelp.AddPoint(OrlVec3(4.0f, 5.0f, 6.0f), OrlVec4(0.0f, 0.0f, 1.0f, 0.5f), 3.0f);
    EXPECT_FALSE(cHelp.IsEmpty());

    // This form takes the three directions as they are, without a size. The lengths 2, 3 and 4
    // differ, so a swapped pair would show.
    cHelp.AddAxes(OrlVec3(-1.0f, 0.0f, 0.0f), OrlVec3(2.0f, 0.0f, 0.0f), OrlVec3(0.0f, 3.0f, 0.0f),
                  OrlVec3(0.0f, 0.0f, 4.0f));

    // The frame's columns, times its size, are the directions.
    ASSERT_EQ(cHelp.GetAxes().size(), 2u);
    const CDrawHelp::SAxes& sFrame = cHelp.GetAxes()[0];
    EXPECT_VEC3_NEAR(sFrame.m_vOrigin, OrlVec3(1.0f, 2.0f, 3.0f), 0.0f);
    EXPECT_VEC3_NEAR(sFrame.m_vX, OrlVec3(0.0f, 0.5f, 0.0f), 0.0f);
    EXPECT_VEC3_NEAR(sFrame.m_vY, OrlVec3(-0.5f, 0.0f, 0.0f), 0.0f);
    EXPECT_VEC3_NEAR(sFrame.m_vZ, OrlVec3(0.0f, 0.0f, 0.5f), 0.0f);
    const CDrawHelp::SAxes& sAxes = cHelp.GetAxes()[1];
    EXPECT_VEC3_NEAR(sAxes.m_vOrigin, OrlVec3(-1.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_VEC3_NEAR(sAxes.m_vX, OrlVec3(2.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_VEC3_NEAR(sAxes.m_vY, OrlVec3(0.0f, 3.0f, 0.0f), 0.0f);
    EXPECT_VEC3_NEAR(sAxes.m_vZ, OrlVec3(0.0f, 0.0f, 4.0f), 0.0f);

    // The assertion ends the test on a wrong count, before the lines below index the second
    // record.
    ASSERT_EQ(cHelp.GetSegments().size(), 2u);
    EXPECT_VEC3_NEAR(cHelp.GetSegments()[0].m_vecEnd, OrlVec3(1.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_VEC4_NEAR(cHelp.GetSegments()[1].m_vecColor, OrlVec4(0.0f, 1.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_VEC3_NEAR(cHelp.GetSegments()[1].m_vecStart, OrlVec3(0.0f, 1.0f, 0.0f), 0.0f);

    ASSERT_EQ(cHelp.GetPoints().size(), 1u);
    EXPECT_VEC3_NEAR(cHelp.GetPoints()[0].m_vecPosition, OrlVec3(4.0f, 5.0f, 6.0f), 0.0f);
    EXPECT_VEC4_NEAR(cHelp.GetPoints()[0].m_vecColor, OrlVec4(0.0f, 0.0f, 1.0f, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(cHelp.GetPoints()[0].m_fSize, 3.0f);
}

TEST(DrawHelp, ClearEmptiesEveryList)
{
    CDrawHelp cHelp;
    cHelp.AddAxis(OrlVec3(0.0f, 0.0f, 0.0f), OrlMatrix3(), 1.0f);
    cHelp.AddSegment(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(1.0f, 1.0f, 1.0f), OrlVec4(1.0f, 1.0f, 1.0f, 1.0f));
    cHelp.AddPoint(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec4(1.0f, 1.0f, 1.0f, 1.0f), 1.0f);
    cHelp.Clear();
    EXPECT_TRUE(cHelp.IsEmpty());
    EXPECT_TRUE(cHelp.GetAxes().empty());
    EXPECT_TRUE(cHelp.GetSegments().empty());
    EXPECT_TRUE(cHelp.GetPoints().empty());
    // Clearing lists that are already empty must have no effect.
    cHelp.Clear();
    EXPECT_TRUE(cHelp.IsEmpty());
}

TEST(DrawHelp, EachClearEmptiesItsOwnListOnly)
{
    CDrawHelp cHelp;
    // Captures the helper by reference, so each call adds one record per list to the same object.
    const auto fnFill = [&]
    {
        cHelp.AddAxis(OrlVec3(0.0f, 0.0f, 0.0f), OrlMatrix3(), 1.0f);
        cHelp.AddSegment(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(1.0f, 1.0f, 1.0f),
                         OrlVec4(1.0f, 1.0f, 1.0f, 1.0f));
        // This overload takes the size before the colour and adds a label.
        cHelp.AddPoint(OrlVec3(0.0f, 0.0f, 0.0f), 1.0f, OrlVec4(1.0f, 1.0f, 1.0f, 1.0f), "label");
    };
    fnFill();
    cHelp.ClearAxes();
    EXPECT_EQ(cHelp.GetAxes().size(), 0u);
    EXPECT_EQ(cHelp.GetSegments().size(), 1u);
    EXPECT_EQ(cHelp.GetPoints().size(), 1u);
    cHelp.ClearPoints();
    // The segments are cleared last, so their count of one shows that neither earlier clear
    // touched them.
    EXPECT_EQ(cHelp.GetSegments().size(), 1u);
    EXPECT_EQ(cHelp.GetPoints().size(), 0u);
    cHelp.ClearSegments();
    EXPECT_TRUE(cHelp.IsEmpty());
    // Filled again after the clears, the lists hold just the new records.
    fnFill();
    EXPECT_EQ(cHelp.GetAxes().size(), 1u);
    EXPECT_EQ(cHelp.GetPoints()[0].m_strLabel, "label");
}

TEST(DrawHelp, TheProcessWideHelperStartsEmpty)
{
    // Holds only while no test run earlier in the same process leaves records in the global
    // helper. The other tests here use local ones.
    EXPECT_TRUE(g_cDrawHelp.IsEmpty());
}

TEST(DrawHelp, DrawHandsTheListsToTheInstalledFunctionOnly)
{
    CDrawHelp cHelp;
    cHelp.AddPoint(OrlVec3(1.0f, 1.0f, 1.0f), OrlVec4(1.0f, 1.0f, 1.0f, 1.0f), 2.0f);
    cHelp.Draw(); // nothing installed: no effect

    int nCalls = 0;
    const CDrawHelp* pDrawn = nullptr;
    // The function captures locals by reference and is kept beyond this object, so it must be
    // removed before the test returns.
    CDrawHelp::SetDrawFunction(
        [&](const CDrawHelp& cDrawn)
        {
            ++nCalls;
            pDrawn = &cDrawn;
        });
    cHelp.Draw();
    EXPECT_EQ(nCalls, 1);
    // Comparing addresses shows that the function gets the helper itself and not a copy.
    EXPECT_EQ(pDrawn, &cHelp);

    // An empty function uninstalls the previous one. The next draw must then leave the count at 1.
    CDrawHelp::SetDrawFunction({});
    cHelp.Draw();
    EXPECT_EQ(nCalls, 1);
}
} // namespace
