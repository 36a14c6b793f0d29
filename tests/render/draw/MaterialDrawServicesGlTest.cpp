/*
 * Checks that FillMaterialDrawServices enters the material functions into a table of function
 * pointers, and that calls through the table reach a model's textures and the shared shader
 * constants.
 */
#include "render/draw/MaterialDrawServices.h"

#include "model/services/SModelServices.h"
#include "model/tree/CTreeModel.h"

#include "framework/CShaderConstants.h"

#include "tests/support/GlContext.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <gtest/gtest.h>

TEST(MaterialDrawServicesGl, TheStageDrawingReachesTheModelsMaterials)
{
    dvtest::GlContext cGl;
    ASSERT_TRUE(cGl.IsValid()) << cGl.Error();
    SStageDrawServices sServices;
    FillMaterialDrawServices(sServices);
    ASSERT_NE(sServices.m_pApplyMaterialAsset, nullptr);
    ASSERT_NE(sServices.m_pApplyBranchPassThroughMaterial, nullptr);
    // Filling in the material entries leaves the shader entry as it was, null.
    EXPECT_EQ(sServices.m_pBindShader, nullptr);

    CTreeModel cModel;
    cModel.InitOpenGL();
    cModel.GetAssets()->MakeNewMaterial("Leaf", 3);
    sServices.m_pApplyMaterialAsset(&cModel, 3, false, false, false, false);
    // GL_TEXTURE_BINDING_2D answers for the active unit, so unit 0 is selected before the query.
    glActiveTexture(GL_TEXTURE0);
    GLint nBound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &nBound);
    EXPECT_EQ(nBound, static_cast<GLint>(cModel.GetAssets()->FindMaterial(3)->m_aTextures[0].m_uiTexture));
    sServices.m_pApplyBranchPassThroughMaterial(&cModel);
    EXPECT_FLOAT_EQ(g_cShaderConstants[140], 0.21404114f);
    // Without a model nothing happens.
    sServices.m_pApplyMaterialAsset(nullptr, 3, false, false, false, false);
    // Both calls must return without touching the null model.
    sServices.m_pApplyBranchPassThroughMaterial(nullptr);
}
