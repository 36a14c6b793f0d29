#include "model/tree/CTreeModel.h"

#include "framework/CShaderConstants.h"

#include "tests/support/GlContext.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <gtest/gtest.h>

namespace
{
GLint BoundOnUnit(unsigned int uiUnit)
{
    glActiveTexture(GL_TEXTURE0 + uiUnit);
    GLint nTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &nTexture);
    glActiveTexture(GL_TEXTURE0);
    return nTexture;
}
} // namespace

TEST(TreeModelMaterialGl, TheModelBindsItsMaterialsThroughItsLibrary)
{
    dvtest::GlContext cGl;
    ASSERT_TRUE(cGl.IsValid()) << cGl.Error();
    CTreeModel cModel;
    EXPECT_FALSE(cModel.IsOpenGLInitialized());
    cModel.InitOpenGL();
    EXPECT_TRUE(cModel.IsOpenGLInitialized());
    CAssets& cAssets = *cModel.GetAssets();
    ASSERT_NE(cAssets.GetBuiltInTexture(CAssets::TEXTURE_WHITE), 0u);
    cAssets.MakeNewMaterial("Bark", 12);

    // The light's values set on the model reach the shader constants.
    const float afAo[4] = {0.25f, 1.0f, 0.0f, 1.0f};
    const float afGround[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    cModel.SetLightDrawValues(afAo, afGround, true);
    EXPECT_TRUE(cModel.ApplyMaterialAsset(12));
    EXPECT_EQ(g_cShaderConstants[CShaderConstants::c_nAoValues], 0.25f);
    EXPECT_EQ(g_cShaderConstants[CShaderConstants::c_nFlipBackside], 1.0f);
    const CAssets::SMaterial& sMaterial = *cAssets.FindMaterial(12);
    EXPECT_NE(sMaterial.m_aTextures[0].m_uiTexture, 0u);
    EXPECT_EQ(BoundOnUnit(0), static_cast<GLint>(sMaterial.m_aTextures[0].m_uiTexture));

    EXPECT_FALSE(cModel.ApplyMaterialAsset(99));
    EXPECT_EQ(BoundOnUnit(1), static_cast<GLint>(cAssets.GetBuiltInTexture(CAssets::TEXTURE_FLAT_NORMAL)));
    cModel.ApplyBranchPassThroughMaterial();
    EXPECT_FLOAT_EQ(g_cShaderConstants[140], 0.21404114f);
}
