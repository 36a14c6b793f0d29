#include "framework/CShaderConstants.h"

#include "tests/support/GlContext.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <gtest/gtest.h>

TEST(ShaderConstantsTest, DefaultsHoldTheIdentityTransformsAndTheDiscKernel)
{
    const CShaderConstants cBlock;
    EXPECT_EQ(sizeof(CShaderConstants), 2712u);
    // The 3 x 3 transforms at bytes 320 and 356.
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ(cBlock[80 + i], i % 4 == 0 ? 1.0f : 0.0f) << i;
        EXPECT_EQ(cBlock[89 + i], i % 4 == 0 ? 1.0f : 0.0f) << i;
    }
    // The kernel at byte 1912: first and last points, z and w zero; inside the unit disc.
    EXPECT_FLOAT_EQ(cBlock[478], 0.220582902f);
    EXPECT_FLOAT_EQ(cBlock[479], 0.507134676f);
    EXPECT_EQ(cBlock[480], 0.0f);
    EXPECT_FLOAT_EQ(cBlock[478 + 96], -0.634170175f);
    EXPECT_FLOAT_EQ(cBlock[478 + 97], -0.747004211f);
    for (int i = 0; i < 25; ++i)
    {
        const float x = cBlock[478 + 4 * i];
        const float y = cBlock[479 + 4 * i];
        EXPECT_LT(x * x + y * y, 1.0f) << i;
    }
    // Material values and map matrices start at zero.
    EXPECT_EQ(cBlock[CShaderConstants::c_nMaterialValues], 0.0f);
    EXPECT_EQ(cBlock[CShaderConstants::c_nMapMatrices], 0.0f);
    EXPECT_EQ(cBlock[CShaderConstants::c_nFloats - 1], 0.0f);
}

class ShaderConstantsGl : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error(); }

    static GLint Bound(GLenum eUnit)
    {
        glActiveTexture(eUnit);
        GLint nTexture = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &nTexture);
        glActiveTexture(GL_TEXTURE0);
        return nTexture;
    }

    dvtest::GlContext m_cGl;
};

TEST_F(ShaderConstantsGl, BindTextureBindsToTheUnitAndRestoresUnitZero)
{
    GLuint auiTextures[2] = {0, 0};
    glGenTextures(2, auiTextures);
    // Filters untouched without the flag; linear or linear between mipmaps with it.
    const struct
    {
        bool bSetFilters;
        bool bNoMipmaps;
        GLint nMinFilter;
    } aCases[] = {{false, false, GL_NEAREST_MIPMAP_LINEAR},
                  {true, true, GL_LINEAR},
                  {true, false, GL_LINEAR_MIPMAP_LINEAR}};
    for (const auto& c : aCases)
    {
        glBindTexture(GL_TEXTURE_2D, auiTextures[1]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, auiTextures[0]);
        CShaderConstants::BindTexture(auiTextures[1], 3, c.bSetFilters, c.bNoMipmaps);
        GLint nActive = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &nActive);
        EXPECT_EQ(nActive, GL_TEXTURE0);
        EXPECT_EQ(Bound(GL_TEXTURE3), static_cast<GLint>(auiTextures[1]));
        EXPECT_EQ(Bound(GL_TEXTURE0), static_cast<GLint>(auiTextures[0]));
        glActiveTexture(GL_TEXTURE3);
        GLint nMin = 0;
        GLint nMag = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &nMin);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &nMag);
        glActiveTexture(GL_TEXTURE0);
        EXPECT_EQ(nMin, c.nMinFilter);
        EXPECT_EQ(nMag, c.bSetFilters ? GL_LINEAR : GL_NEAREST);
    }
    glDeleteTextures(2, auiTextures);
}
