#include "model/tree/CStartNode.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <functional>
#include <vector>

namespace
{
constexpr int c_nSize = 64;
constexpr int c_nCentre = 32;

// The RGBA bytes of pixel (x, y), rows bottom up.
const unsigned char* Pixel(const std::vector<unsigned char>& vPixels, int nX, int nY)
{
    return &vPixels[static_cast<std::size_t>((nY * c_nSize + nX) * 4)];
}

// Draws the start node's hint band with the disc centred in the framebuffer and reads the pixels.
std::vector<unsigned char> DrawBand(CStartNode& cNode, bool bDraw, bool bSkip, float fCentre, float fReach)
{
    dvtest::GlFramebuffer cFramebuffer(c_nSize);
    EXPECT_TRUE(cFramebuffer.IsComplete());
    cFramebuffer.Begin();
    glTranslatef(static_cast<float>(c_nCentre), static_cast<float>(c_nCentre), 0.0f);
    cNode.DrawHelperHints(0, bDraw, 0.0f, 1.0f, fCentre, fReach, 1.0f, nullptr, 0, bSkip);
    return cFramebuffer.ReadPixels();
}

// A drawing context and a model whose start node has computed its disc.
class StartNodeGl : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pStart = dynamic_cast<CStartNode*>(m_cModel.GetStartNode());
        ASSERT_NE(m_pStart, nullptr);
        m_pStart->ComputeFrame();
    }

    dvtest::GlContext m_cGl;
    CTreeModel m_cModel;
    CStartNode* m_pStart = nullptr;
};

TEST_F(StartNodeGl, HintBandCoversTheDiscInItsColourWithItsAlpha)
{

    // Softness 1: full alpha within reach of the centre, none beyond.
    const std::vector<unsigned char> vWide = DrawBand(*m_pStart, true, false, 0.5f, 1.0f);
    const unsigned char* pInside = Pixel(vWide, c_nCentre + 5, c_nCentre);
    EXPECT_NEAR(pInside[0], 157, 2);
    EXPECT_NEAR(pInside[1], 192, 2);
    EXPECT_NEAR(pInside[2], 114, 2);
    EXPECT_NEAR(pInside[3], 255, 2);
    // The band ends one nineteenth beyond the rim.
    const unsigned char* pOutside = Pixel(vWide, c_nCentre + 13, c_nCentre);
    EXPECT_EQ(pOutside[0], 0);
    EXPECT_EQ(pOutside[1], 0);

    const std::vector<unsigned char> vNarrow = DrawBand(*m_pStart, true, false, 0.0f, 0.2f);
    EXPECT_NEAR(Pixel(vNarrow, c_nCentre, c_nCentre + 1)[3], 255, 40);
    EXPECT_EQ(Pixel(vNarrow, c_nCentre, c_nCentre + 6)[3], 0);
    EXPECT_NEAR(Pixel(vNarrow, c_nCentre, c_nCentre + 6)[1], 192, 2);
}

TEST_F(StartNodeGl, NothingIsDrawnUnlessAskedOrWhileHidden)
{

    struct SCase
    {
        const char* m_pWhat;
        bool m_bDraw;
        bool m_bSkip;
        std::function<void(bool)> m_fnHide;
    };
    const SCase aCases[] = {
        {"not asked", false, false, [](bool) {}},
        {"skipped", true, true, [](bool) {}},
        {"node hidden", true, false, [&](bool bHide) { m_pStart->OrlNode::Hide(bHide); }},
        {"generator hidden", true, false,
         [&](bool bHide) { m_cModel.GetTreeGenerator()->OrlNode::Hide(bHide); }},
    };
    for (const SCase& sCase : aCases)
    {
        sCase.m_fnHide(true);
        const std::vector<unsigned char> vPixels =
            DrawBand(*m_pStart, sCase.m_bDraw, sCase.m_bSkip, 0.5f, 1.0f);
        sCase.m_fnHide(false);
        EXPECT_EQ(Pixel(vPixels, c_nCentre + 5, c_nCentre)[1], 0) << sCase.m_pWhat;
    }
    // The attributes the band changes are restored.
    glDisable(GL_DEPTH_TEST);
    DrawBand(*m_pStart, true, false, 0.5f, 1.0f);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
}
} // namespace
