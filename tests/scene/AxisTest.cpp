/*
 * Checks what a newly built CAxis reports without any GL context: its type, name and class id, its
 * inverted bounding box, and its flags for framing, picking and drawing.
 */
#include "scene/CAxis.h"

#include "framework/OrlPrimitives.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Axis, IsNamedIdentifiedAndLeftOutOfFramingAndFastPicking)
{
    CAxis cAxis(nullptr);
    EXPECT_EQ(cAxis.GetType(), "Axis");
    EXPECT_EQ(cAxis.GetName(), "Axis");
    // The two 64-bit words 0x47269a458f4a48d1 and 0xc32210143cedd6af, low byte first.
    const unsigned char aucExpected[16] = {0xd1, 0x48, 0x4a, 0x8f, 0x45, 0x9a, 0x26, 0x47,
                                           0xaf, 0xd6, 0xed, 0x3c, 0x14, 0x10, 0x22, 0xc3};
    const ORL_GUID cId = cAxis.GetClassID();
    // Compares the id as it lies in memory, so a swapped byte order fails just as a changed id
    // does.
    EXPECT_EQ(std::memcmp(&cId, aucExpected, 16), 0);

    // The box runs from (1, 1, 1) down to (-1, -1, -1): it holds nothing.
    const OrlBox3 cExtents = cAxis.GetExtents();
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(cExtents.m_vecMin[i], 1.0f);
        EXPECT_EQ(cExtents.m_vecMax[i], -1.0f);
    }
    EXPECT_FALSE(cExtents.IsValid());
    EXPECT_FALSE(cAxis.ContributesToSceneExtents());
    EXPECT_FALSE(cAxis.AllowHighPerformancePicking());
    EXPECT_TRUE(cAxis.AddToFront());
    EXPECT_TRUE(cAxis.CanDraw3D());
    EXPECT_TRUE(cAxis.IsPropertyVisible(nullptr));
}
