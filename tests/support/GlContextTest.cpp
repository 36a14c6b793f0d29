#include "tests/support/GlContext.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <gtest/gtest.h>

#include <string>

TEST(GlContext, SoftwareRendererAtOpenGL21)
{
    dvtest::GlContext gl;
    ASSERT_TRUE(gl.IsValid()) << gl.Error();
    QOpenGLFunctions* f = gl.Context()->functions();
    const std::string version = reinterpret_cast<const char*>(f->glGetString(GL_VERSION));
    EXPECT_EQ(version.rfind("2.1", 0), 0u) << version;

    // Clear an offscreen framebuffer and read a pixel back.
    GLuint fbo = 0, colour = 0;
    f->glGenFramebuffers(1, &fbo);
    f->glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    f->glGenTextures(1, &colour);
    f->glBindTexture(GL_TEXTURE_2D, colour);
    f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    f->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    ASSERT_EQ(f->glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    f->glViewport(0, 0, 4, 4);
    f->glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    f->glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    f->glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_NEAR(pixel[1], 128, 1);
    EXPECT_EQ(pixel[2], 0);
    f->glDeleteFramebuffers(1, &fbo);
    f->glDeleteTextures(1, &colour);
}
