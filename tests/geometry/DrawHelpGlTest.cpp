/*
 * Draws points, axes and segments through CDrawHelp into a framebuffer of 32 × 32 pixels, then
 * reads back pixels and OpenGL state. Positions are given in pixels, so an expected pixel can be
 * worked out from the coordinates of a mark. The fixture supplies the context and framebuffer for
 * each test and afterwards resets the settings that outlive a CDrawHelp object. Several tests are
 * about what drawing leaves behind: colour and depth test come back, while the line width stays
 * changed unless a CKeptLineState guards it.
 */
#include "geometry/CDrawHelp.h"

#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Side length of the framebuffer and also the row length that At uses to find a pixel.
constexpr int c_nSize = 32;
using Rgb = std::array<unsigned char, 3>;

class DrawHelpGl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test draws without a
        // valid context and a complete framebuffer.
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize, true);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
        m_pFramebuffer->Begin();
    }
    void TearDown() override
    {
        // The label function is static and shared by all CDrawHelp objects. The one installed by
        // the label test captures local variables by reference, so it must be gone before another
        // test draws labels.
        CDrawHelp::SetLabelFunction({});
        glDisable(GL_DEPTH_TEST);
        glPointSize(1.0f);
        glLineWidth(1.0f);
        dvtest::SysApp().SetNormalSize(1.0f);
    }
    Rgb At(const std::vector<unsigned char>& vPixels, int nX, int nY) const
    {
        // Four bytes per pixel, row by row: pixel (8, 8) starts at (8 · 32 + 8) · 4 = 1056. Alpha
        // is dropped, and the coordinates must lie in 0 … 31.
        const unsigned char* p = &vPixels[static_cast<std::size_t>(nY * c_nSize + nX) * 4];
        return {p[0], p[1], p[2]};
    }

    // Members are destroyed in reverse order, so the framebuffer goes while the context it belongs
    // to still exists. Keep this order.
    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
};

TEST_F(DrawHelpGl, PointsAreDrawnInTheirOwnSizesAndColoursAndTheStateComesBack)
{
    CDrawHelp cHelp;
    cHelp.AddPoint(OrlVec3(8.0f, 8.0f, 0.0f), 5.0f, OrlVec4(1.0f, 0.0f, 0.0f, 1.0f), "");
    cHelp.AddPoint(OrlVec3(24.0f, 24.0f, 0.0f), 1.0f, OrlVec4(0.0f, 1.0f, 0.0f, 1.0f), "");
    // Blue occurs in neither point, so finding it again after DrawPoints shows that the current
    // colour was put back and not left at that of the last point.
    glColor4f(0.0f, 0.0f, 1.0f, 1.0f);
    cHelp.DrawPoints(false, 10.0f);
    const std::vector<unsigned char> vPixels = m_pFramebuffer->ReadPixels();
    EXPECT_EQ(At(vPixels, 8, 8), (Rgb{255, 0, 0}));
    // The first point is five pixels wide, the second one pixel.
    EXPECT_EQ(At(vPixels, 9, 9), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(vPixels, 24, 24), (Rgb{0, 255, 0}));
    EXPECT_EQ(At(vPixels, 25, 25), (Rgb{0, 0, 0}));
    GLfloat afColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glGetFloatv(GL_CURRENT_COLOR, afColour);
    EXPECT_EQ(afColour[2], 1.0f);
    EXPECT_EQ(afColour[0], 0.0f);
}

TEST_F(DrawHelpGl, TheDepthTestIsOffOnlyWhenAskedAndComesBack)
{
    CDrawHelp cHelp;
    cHelp.AddPoint(OrlVec3(16.0f, 16.0f, 0.5f), 3.0f, OrlVec4(1.0f, 1.0f, 1.0f, 1.0f), "");
    for (const bool bNoDepth : {false, true})
    {
        // A cleared depth of 0 with GL_LESS lets no fragment pass, since depths do not go below 0.
        // Both rounds clear again, so that the second does not see pixels of the first.
        glClearDepth(0.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        cHelp.DrawPoints(bNoDepth, 10.0f);
        // Holds in both rounds: when DrawPoints switches the test off, it must switch it on again.
        EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_TRUE);
        const std::vector<unsigned char> vPixels = m_pFramebuffer->ReadPixels();
        // A depth buffer cleared to the near plane hides the point unless the test is off.
        EXPECT_EQ(At(vPixels, 16, 16)[0], bNoDepth ? 255 : 0) << bNoDepth;
    }
    // Back to the default of OpenGL; TearDown does not reset this value.
    glClearDepth(1.0);
}

TEST_F(DrawHelpGl, OnlyLabelsThatAreNotEmptyReachTheLabelFunction)
{
    CDrawHelp cHelp;
    cHelp.AddPoint(OrlVec3(1.0f, 2.0f, 3.0f), 4.0f, OrlVec4(1.0f, 0.0f, 0.0f, 1.0f), "first");
    cHelp.AddPoint(OrlVec3(0.0f, 0.0f, 0.0f), 4.0f, OrlVec4(0.0f, 1.0f, 0.0f, 1.0f), "");
    cHelp.AddPoint(OrlVec3(5.0f, 6.0f, 7.0f), 2.0f, OrlVec4(0.0f, 0.0f, 1.0f, 1.0f), "third");
    cHelp.DrawPoints(true, 12.0f); // no function installed: points only
    std::vector<std::string> vLabels;
    std::vector<float> vSizes;
    int nCalls = 0;
    CDrawHelp::SetLabelFunction(
        [&](const std::vector<const CDrawHelp::SPoint*>& vPoints, float fTextSize)
        {
            ++nCalls;
            for (const CDrawHelp::SPoint* pPoint : vPoints)
            {
                // The text is copied out, so the checks further down do not depend on how long the
                // passed pointers stay valid.
                vLabels.push_back(pPoint->m_strLabel);
                vSizes.push_back(fTextSize);
            }
        });
    cHelp.DrawPoints(true, 12.0f);
    EXPECT_EQ(nCalls, 1) << "the labels are drawn together";
    EXPECT_EQ(vLabels, (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(vSizes, (std::vector<float>{12.0f, 12.0f}));
    // Points without any label do not call the function.
    CDrawHelp cUnlabelled;
    cUnlabelled.AddPoint(OrlVec3(0.0f, 0.0f, 0.0f), 4.0f, OrlVec4(0.0f, 1.0f, 0.0f, 1.0f), "");
    cUnlabelled.DrawPoints(true, 12.0f);
    EXPECT_EQ(nCalls, 1);
    // The point keeps its own size of 2 although the labels were drawn with a text size of 12.
    EXPECT_EQ(cHelp.GetPoints()[2].m_fSize, 2.0f);
}

TEST_F(DrawHelpGl, AxesAreDirectionsTimesTheNormalDisplayLength)
{
    // Directions of length 2 with a normal-display length of 5: lines of 10 pixels from (4, 4).
    dvtest::SysApp().SetNormalSize(5.0f);
    CDrawHelp cHelp;
    // The origin lies on a pixel centre, which puts the X line in row 4 and the Y line in column
    // 4. Each is 2 · 5 = 10 long and ends at 14.5, so pixel 13 is lit and pixel 15 is not.
    cHelp.AddAxes(OrlVec3(4.5f, 4.5f, 0.0f), OrlVec3(2.0f, 0.0f, 0.0f), OrlVec3(0.0f, 2.0f, 0.0f),
                  OrlVec3(0.0f, 0.0f, 2.0f));
    glColor4f(0.5f, 0.5f, 0.5f, 1.0f);
    cHelp.DrawAxes(1.0f, false);
    const std::vector<unsigned char> vPixels = m_pFramebuffer->ReadPixels();
    EXPECT_EQ(At(vPixels, 6, 4), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(vPixels, 13, 4), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(vPixels, 15, 4), (Rgb{0, 0, 0}));
    EXPECT_EQ(At(vPixels, 4, 6), (Rgb{0, 255, 0}));
    EXPECT_EQ(At(vPixels, 4, 13), (Rgb{0, 255, 0}));
    EXPECT_EQ(At(vPixels, 4, 15), (Rgb{0, 0, 0}));
    // The Z line runs along the view: nothing of it shows beside the origin.
    EXPECT_EQ(At(vPixels, 20, 20), (Rgb{0, 0, 0}));
    GLfloat afColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glGetFloatv(GL_CURRENT_COLOR, afColour);
    EXPECT_EQ(afColour[0], 0.5f);
}

TEST_F(DrawHelpGl, AxesAndSegmentsLeaveTheirLineWidthAlsoWhenEmpty)
{
    CDrawHelp cEmpty;
    CDrawHelp cFull;
    cFull.AddAxes(OrlVec3(2.0f, 2.0f, 0.0f), OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3(0.0f, 1.0f, 0.0f),
                  OrlVec3(0.0f, 0.0f, 1.0f));
    cFull.AddSegment(OrlVec3(2.0f, 20.0f, 0.0f), OrlVec3(20.0f, 20.0f, 0.0f),
                     OrlVec4(1.0f, 1.0f, 1.0f, 1.0f));
    // The width passed to DrawAxes or DrawSegments stays set after the call, even if there was
    // nothing to draw, so code that draws lines afterwards may find it. The empty object goes
    // first; the pixels checked below come from the filled one.
    for (const CDrawHelp* pHelp : {&cEmpty, &cFull})
    {
        SCOPED_TRACE(pHelp == &cEmpty ? "empty" : "filled");
        GLfloat fWidth = 0.0f;
        glLineWidth(1.0f);
        pHelp->DrawAxes(3.0f, true);
        glGetFloatv(GL_LINE_WIDTH, &fWidth);
        EXPECT_EQ(fWidth, 3.0f);
        pHelp->DrawSegments(2.0f, true);
        glGetFloatv(GL_LINE_WIDTH, &fWidth);
        EXPECT_EQ(fWidth, 2.0f);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // Two pixels wide: the segment covers the row below its line too.
    const std::vector<unsigned char> vPixels = m_pFramebuffer->ReadPixels();
    EXPECT_EQ(At(vPixels, 10, 20), (Rgb{255, 255, 255}));
    EXPECT_EQ(At(vPixels, 10, 19), (Rgb{255, 255, 255}));
}

// A caller's later lines keep its own width and point size around the segments and points, also when
// the marks are drawn inside a pushed line state.
TEST_F(DrawHelpGl, AKeptLineStateBringsBackTheWidthAndPointSize)
{
    CDrawHelp cHelp;
    cHelp.AddSegment(OrlVec3(2.0f, 20.0f, 0.0f), OrlVec3(20.0f, 20.0f, 0.0f),
                     OrlVec4(1.0f, 1.0f, 1.0f, 1.0f));
    cHelp.AddPoint(OrlVec3(5.0f, 5.0f, 0.0f), OrlVec4(1.0f, 0.0f, 0.0f, 1.0f), 7.0f);
    glLineWidth(1.5f);
    glPointSize(2.5f);
    {
        // Takes the width 1.5 and point size 2.5 when constructed and puts them back at the end of
        // the block, so it must be a named object that lives until then.
        const CDrawHelp::CKeptLineState cKept;
        glPushAttrib(GL_LINE_BIT | GL_POINT_BIT);
        cHelp.DrawSegments(4.0f, true);
        cHelp.DrawPoints(true, 1.0f);
        glPopAttrib();
        // The first two draws are undone by glPopAttrib, but these two come after it. Without
        // cKept the width would remain 3 and the point size would not be 2.5.
        cHelp.DrawSegments(3.0f, true);
        cHelp.DrawPoints(true, 1.0f);
    }
    GLfloat fWidth = 0.0f;
    GLfloat fSize = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &fWidth);
    glGetFloatv(GL_POINT_SIZE, &fSize);
    EXPECT_EQ(fWidth, 1.5f);
    EXPECT_EQ(fSize, 2.5f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
} // namespace
