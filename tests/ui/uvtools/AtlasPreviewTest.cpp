// The atlas preview hands back only the adjustments that move, scale or turn their group.
#include "ui/uvtools/CAtlasPreview.h"

#include <gtest/gtest.h>

TEST(AtlasPreview, ReportsOnlyAdjustmentsAwayFromIdentity)
{
    CAtlasPreview cPreview;
    SAtlasTransform sTurned;
    sTurned.m_fRotate = 0.5f;
    sTurned.m_bFlag = true;
    SAtlasTransform sAlmost;
    sAlmost.m_fScaleX = 1.0f + 5e-6f;
    SAtlasTransform sMoved;
    sMoved.m_fTranslateY = -1e-5f;
    cPreview.SetAtlasAdjustments({{"3_0_0_0_0", sTurned}, {"4_0_0_0_0", sAlmost}, {"5_0_0_0_0", sMoved}});
    std::map<std::string, SAtlasTransform> mapOut;
    cPreview.GetAtlasAdjustments(mapOut);
    ASSERT_EQ(mapOut.size(), 2u);
    EXPECT_TRUE(mapOut.at("3_0_0_0_0").m_bFlag) << "the record comes back whole";
    EXPECT_EQ(mapOut.count("4_0_0_0_0"), 0u);
    EXPECT_EQ(mapOut.count("5_0_0_0_0"), 1u);
    cPreview.ResetAtlasAdjustments();
    cPreview.GetAtlasAdjustments(mapOut);
    EXPECT_TRUE(mapOut.empty());
}
