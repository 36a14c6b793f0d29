#include "ui/shell/MainWindow.h"

#include "ui/treewindow/CTreeWindow.h"

#include "tests/support/GlFramebuffer.h"
#include "tests/support/TestSysApp.h"

#include <QOpenGLContext>

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace
{
class CommandLineGl : public testing::Test
{
protected:
    void TearDown() override { OrlSysApp::m_pOrlSysApp = &dvtest::SysApp(); }
};
} // namespace

TEST_F(CommandLineGl, MakesAnOffscreenContextCurrentAndDrawsIntoAFramebuffer)
{
    MainWindow cWindow(false, true);
    cWindow.NewCommandLineTreeWindow();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(cWindow.MakeOpenGLCurrent());
    QOpenGLContext* pContext = QOpenGLContext::currentContext();
    ASSERT_NE(nullptr, pContext);
    // The context is made once and made current again on every call.
    pContext->doneCurrent();
    EXPECT_EQ(nullptr, QOpenGLContext::currentContext());
    ASSERT_TRUE(cWindow.MakeOpenGLCurrent());
    EXPECT_EQ(pContext, QOpenGLContext::currentContext());
    cWindow.MakeActiveWindowGlContextCurrent();
    EXPECT_EQ(pContext, QOpenGLContext::currentContext());
    EXPECT_EQ("", testing::internal::GetCapturedStdout());

    dvtest::GlFramebuffer cTarget(8);
    ASSERT_TRUE(cTarget.IsComplete());
    cTarget.Begin();
    glColor3f(0.0f, 1.0f, 0.0f);
    glBegin(GL_QUADS);
    glVertex2f(0.0f, 0.0f);
    glVertex2f(4.0f, 0.0f);
    glVertex2f(4.0f, 8.0f);
    glVertex2f(0.0f, 8.0f);
    glEnd();
    const std::vector<unsigned char> vPixels = cTarget.ReadPixels();
    ASSERT_EQ(8u * 8u * 4u, vPixels.size());
    const auto Pixel = [&](int x, int y) { return &vPixels[static_cast<size_t>((y * 8 + x) * 4)]; };
    EXPECT_EQ(255, Pixel(1, 4)[1]);
    EXPECT_EQ(0, Pixel(1, 4)[0]);
    EXPECT_EQ(0, Pixel(6, 4)[1]);
}
