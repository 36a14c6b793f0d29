// A target's immediate-mode drawing: while it is selected and the model shows target hints, a translucent
// red sphere at its start and a red line to its point (or to where a laser that missed ended); nothing
// without the hint or the selection. The picture is compared with its reference.
#include "generators/tools/CTargetNode.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/generators/KindFixture.h"

#include <GL/gl.h>
#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
constexpr int c_nSize = 100;
// The model's hint entry of targets.
constexpr int c_nTargetHint = 1024;

int LitPixels(const std::vector<unsigned char>& vPixels)
{
    int nLit = 0;
    for (int i = 0; i < c_nSize * c_nSize; ++i)
        nLit += vPixels[i * 4] > 0 || vPixels[i * 4 + 1] > 0 || vPixels[i * 4 + 2] > 0;
    return nLit;
}

// A target at (30, 40) with its point found at (70, 60), in a picture of 100 x 100 pixels whose pixels are
// the model's x and y units (and z from -50 to 50).
class TargetNodeExtras : public dvtest::TKindFixture<CTargetNode>
{
protected:
    void SetUp() override
    {
        dvtest::TKindFixture<CTargetNode>::SetUp();
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
    }

    CTargetNode& Placed()
    {
        CTargetNode& cTarget = AddNode();
        Set(cTarget, CTargetNode::REC_SIZE, 40.0f);
        cTarget.m_vecStartPosition = OrlVec3(30.0f, 40.0f, 0.0f);
        cTarget.m_vTarget = OrlVec3(70.0f, 60.0f, 0.0f);
        cTarget.m_bTargetFound = true;
        cTarget.m_eStyle = CTargetNode::STYLE_LASER;
        return cTarget;
    }

    std::vector<unsigned char> Draw(CTargetNode& cTarget)
    {
        m_pFramebuffer->Begin();
        // Deep enough for the whole sphere.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, c_nSize, 0, c_nSize, -50, 50);
        glMatrixMode(GL_MODELVIEW);
        cTarget.DrawImmediateModeExtras(true, 0, static_cast<EHintFlags>(0), nullptr);
        return m_pFramebuffer->ReadPixels();
    }

    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
};
} // namespace

TEST_F(TargetNodeExtras, ASelectedTargetDrawsItsSphereAndTheLineToItsPoint)
{
    CTargetNode& cTarget = Placed();
    cTarget.OrlDisplayObject::Select(true);
    m_cTree.Model().m_nHintFlags = c_nTargetHint;
    const std::vector<unsigned char> vPixels = Draw(cTarget);
    EXPECT_GT(LitPixels(vPixels), 0);
    EXPECT_TRUE(dvtest::GlReferenceImage("generators/target_sphere_and_line")
                    .Matches(dvtest::ImageFromReadBack(vPixels, c_nSize, c_nSize)));

    // Without the hint, or unselected, nothing; a manual target draws its sphere without the line.
    m_cTree.Model().m_nHintFlags = 0;
    EXPECT_EQ(LitPixels(Draw(cTarget)), 0);
    m_cTree.Model().m_nHintFlags = c_nTargetHint;
    cTarget.OrlDisplayObject::Select(false);
    EXPECT_EQ(LitPixels(Draw(cTarget)), 0);
    cTarget.OrlDisplayObject::Select(true);
    const int nWithLine = LitPixels(Draw(cTarget));
    cTarget.m_eStyle = CTargetNode::STYLE_MANUAL;
    const int nSphereOnly = LitPixels(Draw(cTarget));
    EXPECT_GT(nSphereOnly, 0);
    EXPECT_LT(nSphereOnly, nWithLine);
}
