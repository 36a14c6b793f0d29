#include "framework/OrlBezierSpline.h"

#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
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
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
    }

    std::vector<int> DrawAndFindRows(OrlBezierSpline& cCurve)
    {
        m_pFramebuffer->Begin();
        glColor4f(1, 1, 1, 1);
        cCurve.Draw(10, 90, 10, 90);
        const std::vector<unsigned char> vPixels = m_pFramebuffer->ReadPixels();
        std::vector<int> vRows(c_nSize, -1);
        for (int x = 0; x < c_nSize; ++x)
            for (int y = 0; y < c_nSize && vRows[x] < 0; ++y)
                if (vPixels[(y * c_nSize + x) * 4] > 128)
                    vRows[x] = y;
        return vRows;
    }

    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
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
        EXPECT_EQ(vRows[95], -1);
    }
}
