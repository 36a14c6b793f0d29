// A cap's immediate-mode extras: the orange point of a selected node, drawn only while the node and its
// generator are shown, and the children's extras asked for whether or not the node draws.
#include "generators/mesh/CCapNode.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"
#include "tests/support/model/TestTreeBuilder.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace
{
constexpr int c_nSize = 100;

// Draws a cap's extras into an offscreen framebuffer of 100 x 100 pixels whose pixels are the model's x
// and y units.
class CapNodeExtras : public testing::Test
{
protected:
    CapNodeExtras() { m_cNode.m_vecStartPosition = OrlVec3(30.0f, 40.0f, 0.0f); }

    void SetUp() override
    {
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
    }

    std::vector<unsigned char> Draw()
    {
        m_pFramebuffer->Begin();
        m_cNode.DrawImmediateModeExtras(true, 0, static_cast<EHintFlags>(0), nullptr);
        return m_pFramebuffer->ReadPixels();
    }

    static std::array<int, 3> Pixel(const std::vector<unsigned char>& vPixels, int x, int y)
    {
        const unsigned char* p = &vPixels[(y * c_nSize + x) * 4];
        return {p[0], p[1], p[2]};
    }

    static int LitPixels(const std::vector<unsigned char>& vPixels)
    {
        int nLit = 0;
        for (int i = 0; i < c_nSize * c_nSize; ++i)
            nLit += vPixels[i * 4] > 0 || vPixels[i * 4 + 1] > 0 || vPixels[i * 4 + 2] > 0;
        return nLit;
    }

    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
    dvtest::CTestTreeBuilder m_cTree;
    CGenerator& m_cGenerator = *m_cTree.AddGenerator(m_cTree.KeepTemplate(std::make_unique<CCapNode>()),
                                                     dvtest::SGeneratorOptions().Free());
    CCapNode& m_cNode = *m_cTree.AddNode(std::make_unique<CCapNode>(), &m_cGenerator, nullptr,
                                         dvtest::SNodeOptions().Unlisted());
};
} // namespace

TEST_F(CapNodeExtras, ASelectedCapDrawsAnOrangePointOfSizeEightAtItsStart)
{
    m_cNode.OrlDisplayObject::Select(true);
    const std::vector<unsigned char> vPixels = Draw();
    const std::array<int, 3> aCentre = Pixel(vPixels, 30, 40);
    EXPECT_EQ(aCentre[0], 255);
    EXPECT_NEAR(aCentre[1], 128, 1);
    EXPECT_EQ(aCentre[2], 0);
    EXPECT_EQ(LitPixels(vPixels), 64);
}

TEST_F(CapNodeExtras, NoPointWithoutTheNodeSelectedOrWhileItIsHiddenOrCulled)
{
    // Only the generator selected: the frames would be drawn on request, never the point.
    m_cGenerator.Select(true);
    EXPECT_EQ(LitPixels(Draw()), 0);
    m_cGenerator.Select(false);

    m_cNode.OrlDisplayObject::Select(true);
    m_cGenerator.Hide(true);
    EXPECT_EQ(LitPixels(Draw()), 0);
    m_cGenerator.Hide(false);
    m_cNode.m_bCulled.store(true);
    EXPECT_EQ(LitPixels(Draw()), 0);
}
