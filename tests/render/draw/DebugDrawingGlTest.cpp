#include "render/draw/DebugDrawing.h"

#include "framework/OrlTextureText.h"

#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int c_nSize = 64;

class DebugDrawingGl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        OrlTextureText::DestroyFont();
        std::string strReason;
        ASSERT_TRUE(OrlTextureText::InitializeFromFile(
            std::string(DV_DATA_SOURCE_DIR) + "/app_data/DejaVuSans.fnt", strReason))
            << strReason;
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize, true);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
        m_pFramebuffer->Begin();
        CDrawHelp::SetLabelFunction(&DebugDrawing::DrawLabels);
        dvtest::SysApp().SetNormalSize(4.0f);
    }
    void TearDown() override
    {
        CDrawHelp::SetLabelFunction({});
        dvtest::SysApp().SetNormalSize(1.0f);
        OrlTextureText::DestroyFont();
    }
    // The number of pixels of the rectangle (x, y from the lower left) whose red channel is above 128.
    int RedPixels(const std::vector<unsigned char>& vPixels, int nX0, int nY0, int nX1, int nY1) const
    {
        int nCount = 0;
        for (int y = nY0; y < nY1; ++y)
        {
            for (int x = nX0; x < nX1; ++x)
                nCount += vPixels[static_cast<std::size_t>(y * c_nSize + x) * 4] > 128 ? 1 : 0;
        }
        return nCount;
    }

    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
};

TEST_F(DebugDrawingGl, ALabelStandsAboveAndRightOfItsPointAndAnEmptyOneDrawsOnlyThePoint)
{
    for (const char* szLabel : {"", "AB"})
    {
        SCOPED_TRACE(std::string("label \"") + szLabel + "\"");
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        CDrawHelp cHelp;
        cHelp.AddPoint(OrlVec3(10.5f, 10.5f, 0.0f), 3.0f, OrlVec4(1.0f, 0.0f, 0.0f, 1.0f), szLabel);
        // 20 units high labels in the framebuffer's pixel units.
        cHelp.DrawPoints(true, 20.0f);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        const std::vector<unsigned char> vPixels = m_pFramebuffer->ReadPixels();
        // The point itself.
        EXPECT_EQ(RedPixels(vPixels, 9, 9, 12, 12), 9);
        // Its label, with its lower-left corner at the point: nothing below or left of it.
        const int nLabel = RedPixels(vPixels, 12, 12, c_nSize, c_nSize);
        if (szLabel[0] == '\0')
            EXPECT_EQ(nLabel, 0);
        else
            EXPECT_GT(nLabel, 30);
        EXPECT_EQ(RedPixels(vPixels, 0, 0, 9, c_nSize), 0);
        EXPECT_EQ(RedPixels(vPixels, 12, 0, c_nSize, 9), 0);
    }
}

TEST_F(DebugDrawingGl, TheHelpersMarksAreDrawnWithoutDepthTestAndTheStateComesBack)
{
    // A depth buffer cleared to the near plane would hide everything drawn with the test.
    glClearDepth(0.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    CDrawHelp cHelp;
    // Axes of one unit: four pixels with the normal-display length of 4.
    cHelp.AddAxes(OrlVec3(40.5f, 40.5f, 0.0f), OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3(0.0f, 1.0f, 0.0f),
                  OrlVec3(0.0f, 0.0f, 1.0f));
    cHelp.AddSegment(OrlVec3(2.0f, 30.5f, 0.0f), OrlVec3(30.0f, 30.5f, 0.0f),
                     OrlVec4(1.0f, 0.0f, 0.0f, 1.0f));
    cHelp.AddPoint(OrlVec3(5.5f, 5.5f, 0.0f), 3.0f, OrlVec4(1.0f, 0.0f, 0.0f, 1.0f), "");
    glColor4f(0.0f, 0.0f, 1.0f, 1.0f);
    DebugDrawing::DrawHelp(cHelp);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    GLfloat afColour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, afColour);
    EXPECT_EQ(afColour[2], 1.0f);
    GLfloat fWidth = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &fWidth);
    EXPECT_EQ(fWidth, DebugDrawing::c_fLineWidth);
    glLineWidth(1.0f);
    glPointSize(1.0f);

    const std::vector<unsigned char> vPixels = m_pFramebuffer->ReadPixels();
    EXPECT_GT(RedPixels(vPixels, 2, 29, 30, 32), 40); // the segment, two pixels wide
    EXPECT_EQ(RedPixels(vPixels, 4, 4, 7, 7), 9);     // the point
    EXPECT_GE(RedPixels(vPixels, 41, 39, 45, 42), 4); // the red X axis, four pixels long
    EXPECT_EQ(RedPixels(vPixels, 46, 36, 52, 44), 0); // and no longer
}

TEST_F(DebugDrawingGl, LabelsAreSizedInPixelsWhereThePointsLie)
{
    CDrawHelp cHelp;
    EXPECT_EQ(DebugDrawing::LabelSize(cHelp, 12.0f), 1.0f);
    // The framebuffer's projection maps one unit to one pixel.
    cHelp.AddPoint(OrlVec3(10.0f, 10.0f, 0.0f), 1.0f, OrlVec4(1.0f, 1.0f, 1.0f, 1.0f), "a");
    cHelp.AddPoint(OrlVec3(30.0f, 20.0f, 0.0f), 1.0f, OrlVec4(1.0f, 1.0f, 1.0f, 1.0f), "b");
    EXPECT_NEAR(DebugDrawing::LabelSize(cHelp, 12.0f), 12.0f, 1e-3f);
    // Scaled down by 4, the model view's units cover four times the pixels.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glScalef(0.25f, 0.25f, 0.25f);
    EXPECT_NEAR(DebugDrawing::LabelSize(cHelp, 12.0f), 48.0f, 1e-2f);
    // Points beyond the far plane cannot be measured.
    CDrawHelp cBehind;
    cBehind.AddPoint(OrlVec3(10.0f, 10.0f, 100.0f), 1.0f, OrlVec4(1.0f, 1.0f, 1.0f, 1.0f), "c");
    EXPECT_EQ(DebugDrawing::LabelSize(cBehind, 12.0f), 1.0f);
    glPopMatrix();
}
} // namespace
