// The pick pass's outlines of a sub-division branch whose attachment failed, drawn into an offscreen
// framebuffer whose pixels are the model's x and y units.

#include "generators/branch/CBranchNode.h"

#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
constexpr int c_nSize = 32;

class BranchPickGl : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
        // One face, a square from 4.5 to 27.5 on pixel centres.
        m_cBranch.m_bSubDivision = true;
        m_cBranch.m_pSubDData = std::make_unique<CBranchNode::SSubDData>();
        SSubDivFace sFace;
        const OrlVec3 avecCorners[4] = {
            {4.5f, 4.5f, 0.0f}, {27.5f, 4.5f, 0.0f}, {27.5f, 27.5f, 0.0f}, {4.5f, 27.5f, 0.0f}};
        for (std::size_t c = 0; c < 4; ++c)
        {
            sFace[c].m_vecPosition = avecCorners[c];
        }
        m_cBranch.m_pSubDData->m_vFaces.push_back(sFace);
    }

    // Draws the pick extras in white; true where the pixel at (x, y) was lit.
    std::vector<unsigned char> Draw()
    {
        m_pFramebuffer->Begin();
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glColor3f(1.0f, 1.0f, 1.0f);
        m_cBranch.DrawPickExtras();
        return m_pFramebuffer->ReadPixels();
    }

    static bool Lit(const std::vector<unsigned char>& vPixels, int x, int y)
    {
        return vPixels[static_cast<std::size_t>(4 * (y * c_nSize + x))] > 127;
    }

    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
    CBranchNode m_cBranch;
};

TEST_F(BranchPickGl, AFailedAttachmentDrawsItsFacesAsOutlines)
{
    m_cBranch.m_pSubDData->m_bFailed = true;
    const std::vector<unsigned char> vPixels = Draw();
    EXPECT_TRUE(Lit(vPixels, 16, 4));
    EXPECT_TRUE(Lit(vPixels, 4, 16));
    EXPECT_TRUE(Lit(vPixels, 27, 16));
    EXPECT_FALSE(Lit(vPixels, 16, 16));
    // The mode stays as lines for what the pick pass draws next.
    GLint anMode[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, anMode);
    EXPECT_EQ(anMode[0], GL_LINE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

TEST_F(BranchPickGl, AttachedPrunedOrPlainBranchesDrawNothing)
{
    // Attached.
    EXPECT_FALSE(Lit(Draw(), 16, 4));
    // Pruned.
    m_cBranch.m_pSubDData->m_bFailed = true;
    m_cBranch.m_bPruned.store(true);
    EXPECT_FALSE(Lit(Draw(), 16, 4));
    // Not a sub-division branch.
    m_cBranch.m_bPruned.store(false);
    m_cBranch.m_bSubDivision = false;
    EXPECT_FALSE(Lit(Draw(), 16, 4));
}
} // namespace
