#include "model/tree/CTreeModel.h"

#include "model/services/CStageDrawServices.h"
#include "model/services/SModelServices.h"

#include "tests/support/DomainAsserts.h"
#include "tests/support/GlContext.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{
struct SBinding
{
    int m_nStage;
    int m_eKind;
    unsigned int m_uiShader;
};
std::vector<SBinding> g_vBindings;
std::vector<float> g_vSolid;
int g_nUnbinds = 0;

class CRecordingStageDraw : public CStageDrawServices
{
public:
    void BindShader(CTreeModel*, int nStage, int eKind, unsigned int uiShader) override
    {
        g_vBindings.push_back(SBinding{nStage, eKind, uiShader});
    }
    void SetSolidColour(const float afColour[4]) override { g_vSolid.assign(afColour, afColour + 4); }
    void UnbindShader() override { ++g_nUnbinds; }
};
CRecordingStageDraw g_cStageDraw;

SModelServices RecordingServices()
{
    g_vBindings.clear();
    g_vSolid.clear();
    g_nUnbinds = 0;
    SModelServices sServices;
    sServices.m_pStageDraw = &g_cStageDraw;
    return sServices;
}

OrlVec4 CurrentColour()
{
    GLfloat af[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glGetFloatv(GL_CURRENT_COLOR, af);
    return OrlVec4(af[0], af[1], af[2], af[3]);
}
} // namespace

TEST(TreeModelShadersGl, StartShaderPicksTheStagesShaderByItsFlags)
{
    dvtest::GlContext cGl;
    ASSERT_TRUE(cGl.IsValid()) << cGl.Error();
    CTreeModel cModel;
    for (int eKind = 0; eKind < CTreeModel::SRenderStage::SHADER_COUNT; ++eKind)
    {
        cModel.SetStageShader(3, eKind, 100u + static_cast<unsigned int>(eKind));
    }
    CModelServicesScope cScope(RecordingServices());
    struct SCase
    {
        int m_nStage;
        bool m_bDepth, m_bSolid, m_bSecond;
        int m_eKind;
        unsigned int m_uiShader;
    };
    const SCase asCases[] = {
        {3, false, false, false, CTreeModel::SRenderStage::SHADER_NORMAL, 100u},
        {3, true, true, true, CTreeModel::SRenderStage::SHADER_DEPTH, 101u},
        {3, false, false, true, CTreeModel::SRenderStage::SHADER_SOLID, 102u},
        {3, false, true, false, CTreeModel::SRenderStage::SHADER_SOLID, 102u},
        {0, false, false, true, CTreeModel::SRenderStage::SHADER_SOLID, 0u},
        {CTreeModel::c_nNumRenderStages, false, false, false, CTreeModel::SRenderStage::SHADER_NORMAL, 0u},
        {-1, true, false, false, CTreeModel::SRenderStage::SHADER_DEPTH, 0u},
    };
    for (const SCase& sCase : asCases)
    {
        g_vBindings.clear();
        cModel.StartShader(sCase.m_nStage, sCase.m_bDepth, sCase.m_bSolid, sCase.m_bSecond);
        ASSERT_EQ(g_vBindings.size(), 1u) << sCase.m_nStage;
        EXPECT_EQ(g_vBindings[0].m_nStage, sCase.m_nStage);
        EXPECT_EQ(g_vBindings[0].m_eKind, sCase.m_eKind) << sCase.m_nStage;
        EXPECT_EQ(g_vBindings[0].m_uiShader, sCase.m_uiShader) << sCase.m_nStage;
    }
    cModel.StopShader(3, true);
    EXPECT_EQ(g_nUnbinds, 1);
}

TEST(TreeModelShadersGl, TheSolidColourIsTheCurrentColourWithOrWithoutStageDrawing)
{
    dvtest::GlContext cGl;
    ASSERT_TRUE(cGl.IsValid()) << cGl.Error();
    CTreeModel cModel;
    {
        CModelServicesScope cScope(RecordingServices());
        cModel.SetSolidColor(OrlVec4(1.0f, 1.0f, 0.0f, 1.0f));
        EXPECT_EQ(g_vSolid, (std::vector<float>{1.0f, 1.0f, 0.0f, 1.0f}));
        EXPECT_VEC4_NEAR(CurrentColour(), OrlVec4(1.0f, 1.0f, 0.0f, 1.0f), 0.0f);
    }
    // Nothing installed: the fixed-function colour alone, and no shader calls.
    CModelServicesScope cNone{SModelServices()};
    g_vSolid.clear();
    g_vBindings.clear();
    cModel.SetSolidColor(OrlVec4(0.0f, 0.5f, 1.0f, 0.25f));
    cModel.StartShader(0, false, false, true);
    cModel.StopShader(0, true);
    EXPECT_TRUE(g_vSolid.empty());
    EXPECT_TRUE(g_vBindings.empty());
    EXPECT_EQ(g_nUnbinds, 0);
    EXPECT_VEC4_NEAR(CurrentColour(), OrlVec4(0.0f, 0.5f, 1.0f, 0.25f), 1e-6f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
