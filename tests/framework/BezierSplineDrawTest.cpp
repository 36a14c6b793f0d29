/*
 * Draws OrlBezierSpline presets with fixed-function OpenGL into an offscreen texture and reads the
 * pixels back to see where the curve landed. SetUp creates the framebuffer and leaves it bound,
 * DrawAndFindRows draws one curve and reduces the image to one row per column, and the test
 * compares three of these rows with the expected positions. The context, framebuffer and texture
 * belong to the fixture and live for one test.
 */
#include "framework/OrlBezierSpline.h"

#include "tests/support/GlContext.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int c_nSize = 100;

// Draws a curve into an offscreen framebuffer of 100 x 100 pixels in the rectangle (10..90, 10..90)
// and gives, per pixel column, the lowest lit row (-1 when none).
class BezierSplineDraw : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, but TearDown still runs; m_pF is then null,
        // which is what TearDown looks at.
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pF = m_cGl.Context()->functions();
        m_pF->glGenFramebuffers(1, &m_uiFbo);
        m_pF->glBindFramebuffer(GL_FRAMEBUFFER, m_uiFbo);
        m_pF->glGenTextures(1, &m_uiColour);
        m_pF->glBindTexture(GL_TEXTURE_2D, m_uiColour);
        m_pF->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, c_nSize, c_nSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                           nullptr);
        m_pF->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_uiColour, 0);
        ASSERT_EQ(m_pF->glCheckFramebufferStatus(GL_FRAMEBUFFER),
                  static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    }

    void TearDown() override
    {
        if (!m_pF)
            return;
        // The default framebuffer is bound again first, so the object being deleted is no longer
        // the drawing target.
        m_pF->glBindFramebuffer(GL_FRAMEBUFFER, 0);
        m_pF->glDeleteFramebuffers(1, &m_uiFbo);
        m_pF->glDeleteTextures(1, &m_uiColour);
    }

    std::vector<int> DrawAndFindRows(OrlBezierSpline& cCurve)
    {
        glViewport(0, 0, c_nSize, c_nSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One unit equals one pixel with the origin at the bottom left, so the rectangle given to
        // Draw below is in pixel coordinates.
        glOrtho(0, c_nSize, 0, c_nSize, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor4f(1, 1, 1, 1);
        cCurve.Draw(10, 90, 10, 90);
        glFinish();

        // Four bytes per pixel: column 50 of row 20 starts at byte (20 x 100 + 50) x 4 = 8200. A
        // row of 400 bytes needs no padding under the default pack alignment.
        std::vector<unsigned char> vPixels(c_nSize * c_nSize * 4);
        glReadPixels(0, 0, c_nSize, c_nSize, GL_RGBA, GL_UNSIGNED_BYTE, vPixels.data());
        std::vector<int> vRows(c_nSize, -1);
        // glReadPixels starts with the bottom row, so the first lit pixel going up is the lowest
        // one. The red channel is enough, because white is drawn on black.
        for (int x = 0; x < c_nSize; ++x)
            for (int y = 0; y < c_nSize && vRows[x] < 0; ++y)
                if (vPixels[(y * c_nSize + x) * 4] > 128)
                    vRows[x] = y;
        return vRows;
    }

    dvtest::GlContext m_cGl;
    QOpenGLFunctions* m_pF = nullptr;
    GLuint m_uiFbo = 0;
    GLuint m_uiColour = 0;
};
} // namespace

TEST_F(BezierSplineDraw, MapsTheCurveIntoTheRectangle)
{
    struct SCase
    {
        OrlBezierSpline::EPreset ePreset;
        int nRowAtLeft;   // pixel row at x = 12
        int nRowAtMiddle; // at x = 50
        int nRowAtRight;  // at x = 88
    };
    // The value range 0 to 1 covers rows 10 to 90. Linear growth at column 12 has x = 2/80 = 0.025
    // and so row 10 + 0.025 x 80 = 12; the check allows one pixel for rasterisation.
    for (const SCase& sCase :
         {SCase{OrlBezierSpline::PRESET_MAX, 90, 90, 90}, SCase{OrlBezierSpline::PRESET_MIN, 10, 10, 10},
          SCase{OrlBezierSpline::PRESET_LINEAR_GROWTH, 12, 50, 88}})
    {
        OrlBezierSpline cCurve;
        cCurve.SelectPreset(sCase.ePreset);
        const std::vector<int> vRows = DrawAndFindRows(cCurve);
        SCOPED_TRACE(OrlBezierSpline::PresetName(sCase.ePreset));
        EXPECT_NEAR(vRows[12], sCase.nRowAtLeft, 1);
        EXPECT_NEAR(vRows[50], sCase.nRowAtMiddle, 1);
        EXPECT_NEAR(vRows[88], sCase.nRowAtRight, 1);
        // Nothing is drawn outside the rectangle's columns.
        EXPECT_EQ(vRows[5], -1);
        // Columns 5 and 95 lie outside 10 to 90, so even a flat curve must leave them dark.
        EXPECT_EQ(vRows[95], -1);
    }
}
