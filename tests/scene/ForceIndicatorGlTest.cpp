// The force indicator's circles and the box outline, drawn with the fixed-function pipeline in an
// orthographic view.
#include "scene/ForceIndicator.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/GlWindowHost.h"
#include "tests/support/TestSysApp.h"

#include <GL/gl.h>
#include <QImage>
#include <gtest/gtest.h>

namespace
{
constexpr int c_nSize = 128;

// The view: x and y from -8 to 8, looking down -Z.
void SetUpView()
{
    glViewport(0, 0, c_nSize, c_nSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-8.0, 8.0, -8.0, 8.0, -50.0, 50.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

bool Lit(const QImage& cImage, int x, int y)
{
    return (cImage.pixel(x, y) & 0xFFFFFFu) != 0u;
}

class ForceIndicatorGl : public testing::Test
{
protected:
    void SetUp() override { dvtest::InstallSysApp(); }
    dvtest::GlWindowHost m_cHost{c_nSize, c_nSize};
};

TEST_F(ForceIndicatorGl, TwoCirclesAndABox)
{
    m_cHost.MakeCurrent();
    const QImage cImage = m_cHost.Draw(
        [&]
        {
            SetUpView();
            DrawIndicatorCircle(6.0f);
            DrawIndicatorCircle(0.5f);
            glColor4f(1.0f, 0.5f, 0.0f, 1.0f);
            DrawBox(OrlVec3(-3.0f, -2.0f, -1.0f), OrlVec3(3.0f, 2.0f, 1.0f));
        });
    ASSERT_FALSE(cImage.isNull()) << m_cHost.Error();
    EXPECT_TRUE(dvtest::GlReferenceImage("scene/force_indicator", 2, 0).Matches(cImage));
    // The big circle passes through (6, 0): pixel column 8 units per 64 pixels from the centre.
    EXPECT_TRUE(Lit(cImage, 64 + 48, 64) || Lit(cImage, 64 + 47, 64));
    // Between the circles and outside the box: dark.
    EXPECT_FALSE(Lit(cImage, 64, 64 - 40));
    // The box's top edge at y = 2 runs through x = 0.
    EXPECT_TRUE(Lit(cImage, 64, 64 - 16) || Lit(cImage, 64, 64 - 17));
}
} // namespace
