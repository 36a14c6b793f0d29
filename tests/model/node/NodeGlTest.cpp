/*
 * Checks against a live GL context that BindGeneratorIconTexture leaves the same 4 by 4,
 * nearest-filtered, fully white texture bound for two different nodes. The context has to exist
 * before the first bind, and the size, filter and texel queries read whatever the second node left
 * bound.
 */
#include "tests/support/model/TestNode.h"

#include "tests/support/GlContext.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <vector>

TEST(NodeGl, BaseIconTextureIsOneOpaqueWhiteTextureMadeOnce)
{
    dvtest::GlContext gl;
    ASSERT_TRUE(gl.IsValid()) << gl.Error();

    dvtest::CTestNode cFirst;
    cFirst.BindGeneratorIconTexture({});
    GLint nFirst = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &nFirst);
    ASSERT_NE(nFirst, 0);

    // Unbinding first means the second id can come from the second node's own call, not from the
    // binding the first one left.
    glBindTexture(GL_TEXTURE_2D, 0);
    dvtest::CTestNode cSecond;
    cSecond.BindGeneratorIconTexture({});
    GLint nSecond = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &nSecond);
    EXPECT_EQ(nSecond, nFirst);

    GLint nWidth = 0, nHeight = 0, nMin = 0, nMag = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &nWidth);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &nHeight);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &nMin);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &nMag);
    EXPECT_EQ(nWidth, 4);
    EXPECT_EQ(nHeight, 4);
    EXPECT_EQ(nMin, GL_NEAREST);
    EXPECT_EQ(nMag, GL_NEAREST);

    std::vector<unsigned char> vTexels(4 * 4 * 4, 0);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, vTexels.data());
    for (unsigned char ucByte : vTexels)
    {
        EXPECT_EQ(ucByte, 255);
    }
}
