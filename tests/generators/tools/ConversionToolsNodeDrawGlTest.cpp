// A course drawn in the view: the tubes of its sample radii in the course's colour around a stippled black
// line with point markers at the inner samples; a failed course drawn red without tubes. The picture is
// compared with its reference.
#include "generators/tools/CConversionToolsNode.h"

#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"
#include "tests/support/GlReferenceImage.h"

#include <GL/gl.h>
#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using C = CConversionToolsNode;
constexpr int c_nSize = 100;

// The pixel's red, green and blue.
struct SPixel
{
    int r, g, b;
};

SPixel At(const std::vector<unsigned char>& vPixels, int x, int y)
{
    const std::size_t i = static_cast<std::size_t>(y * c_nSize + x) * 4;
    return {vPixels[i], vPixels[i + 1], vPixels[i + 2]};
}

// Three samples along X at the picture's middle, radius 10, their frames' Z along the course.
C::SampleVector Course()
{
    C::SampleVector vSamples(3);
    for (int i = 0; i < 3; ++i)
    {
        vSamples[static_cast<std::size_t>(i)].m_vPos =
            OrlVec3(20.0f + 30.0f * static_cast<float>(i), 50.0f, 0.0f);
        vSamples[static_cast<std::size_t>(i)].m_fRadius = 10.0f;
    }
    C::OrientSamples(vSamples, false);
    return vSamples;
}

class ConversionCourseDrawing : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize, true);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
    }

    std::vector<unsigned char> Draw(bool bFailed, bool bWire, bool bSolid)
    {
        m_pFramebuffer->Begin();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, c_nSize, 0, c_nSize, -50, 50);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClear(GL_DEPTH_BUFFER_BIT);
        C::DrawSamples(Course(), C::c_vecTileColor, bFailed, 1.0f, bWire, bSolid, false, false);
        return m_pFramebuffer->ReadPixels();
    }

    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
};
} // namespace

TEST_F(ConversionCourseDrawing, ACourseDrawsItsTubesLineAndMarkers)
{
    const std::vector<unsigned char> vPixels = Draw(false, true, true);
    EXPECT_TRUE(dvtest::GlReferenceImage("generators/conversion_course")
                    .Matches(dvtest::ImageFromReadBack(vPixels, c_nSize, c_nSize)));
    // Inside the tube, away from the line and the wire: the tile colour.
    const SPixel sTube = At(vPixels, 35, 45);
    EXPECT_NEAR(sTube.r, 255, 2);
    EXPECT_NEAR(sTube.g, 153, 2);
    EXPECT_NEAR(sTube.b, 204, 2);
    // Outside it: nothing.
    const SPixel sOutside = At(vPixels, 35, 70);
    EXPECT_EQ(sOutside.r + sOutside.g + sOutside.b, 0);
}

TEST_F(ConversionCourseDrawing, AFailedCourseDrawsNoTubesAndWireNeedsSolidTubes)
{
    const std::vector<unsigned char> vFailed = Draw(true, true, true);
    const SPixel sTube = At(vFailed, 35, 45);
    EXPECT_EQ(sTube.r + sTube.g + sTube.b, 0);
    // The line is red somewhere along the middle.
    bool bRed = false;
    for (int x = 20; x < 80; ++x)
    {
        const SPixel s = At(vFailed, x, 50);
        bRed = bRed || (s.r > 200 && s.g < 50 && s.b < 50);
    }
    EXPECT_TRUE(bRed);
    // Wire without solid tubes draws no more than no tubes at all.
    EXPECT_EQ(Draw(false, true, false), Draw(false, false, false));
}
