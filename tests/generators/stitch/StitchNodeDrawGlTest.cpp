// The Bake stitch's live blend-back drawing: through the stage shader hooks of render stage 21 with the
// enable state saved and restored, and nothing once the parent has its baked material or the skin is
// empty; the pixels against their reference image.
#include "generators/stitch/CStitchNode.h"

#include "model/services/CStageDrawServices.h"
#include "model/services/SModelServices.h"
#include "model/tree/CTreeModel.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include "tests/generators/stitch/StitchNodeFixture.h"
#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"
#include "tests/support/GlReferenceImage.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using S = CStitchNode;
// Draws one stitch's blend-back skin into a square framebuffer of this many pixels a side and
// judges the result twice, by the hook calls a recorder saw and by the pixels read back. The
// fixture builds the parent, the stitch and a known square. Each test installs its recorder
// through a services scope, then draws either by the skin's own method or by the node's
// immediate-mode pass. The tests steer the outcome through flags on the parent, the stitch and its
// generator, so a test that draws more than once has to set them between draws.
constexpr int c_nSize = 100;

// Records the stage shader calls.
class CRecordingStageDraw : public CStageDrawServices
{
public:
    // Stage and kind are packed into one number, so stage 21 with kind k is recorded as 210 + k,
    // which stays unambiguous while kinds are below 10. No shader is really bound here.
    void BindShader(CTreeModel* /*pModel*/, int nStage, int eKind, unsigned int /*uiShader*/) override
    {
        m_vCalls.push_back(nStage * 10 + eKind);
        // What the stage would see of the state the stitch set up.
        m_bBlendWhileBound = glIsEnabled(GL_BLEND) == GL_TRUE;
        m_bAlphaTestWhileBound = glIsEnabled(GL_ALPHA_TEST) == GL_TRUE;
    }
    // The -1 cannot be mistaken for a bind and shows the unbind's place in the order of calls.
    void UnbindShader() override { m_vCalls.push_back(-1); }

    std::vector<int> m_vCalls;
    // Both flags start at the opposite of what the test expects, so a bind that never happens
    // fails the checks.
    bool m_bBlendWhileBound = false;
    bool m_bAlphaTestWhileBound = true;
};

class StitchDraw : public dvtest::CStitchFixture
{
protected:
    void SetUp() override
    {
        CStitchFixture::SetUp();
        // The context must be valid before the framebuffer is made, and a failed assertion leaves
        // SetUp at once.
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
        m_pStitch = &AddStitch();
        // The parent's default is false, which would suppress the drawing in every test.
        m_pParent->m_bDrawsBlends = true;
        // A square from (20, 20) to (70, 70) facing the viewer.
        std::vector<CSkinVertex> vVertices;
        for (const OrlVec3& p :
             {OrlVec3(20, 20, 0), OrlVec3(70, 20, 0), OrlVec3(70, 70, 0), OrlVec3(20, 70, 0)})
        {
            CSkinVertex cVertex;
            CSkinVertex::SetDefaultValues(&cVertex);
            cVertex.m_vecPosition = p;
            cVertex.m_vecNormal = OrlVec3(0, 0, 1);
            vVertices.push_back(cVertex);
        }
        m_pStitch->m_cBlendBackSkin.CopyVertices(vVertices);
        // Two triangles share the diagonal from corner 0 to corner 2, both counter-clockwise seen
        // from +Z, in line with the normals.
        m_pStitch->m_cBlendBackSkin.CopyIndices(std::vector<unsigned int>{0, 1, 2, 0, 2, 3});
    }

    std::vector<unsigned char> Draw()
    {
        m_pFramebuffer->Begin();
        // Alpha test goes on beforehand so that both switching it off for the draw and putting it
        // back can be observed.
        glEnable(GL_ALPHA_TEST);
        glColor4f(1.0f, 0.5f, 0.0f, 1.0f);
        m_pStitch->DrawBlendBackSkin();
        return m_pFramebuffer->ReadPixels();
    }

    // The node's immediate-mode pass, as the view runs it.
    std::vector<unsigned char> DrawExtras()
    {
        // The starting state and colour match those of Draw, so both paths can be held to the same
        // reference image.
        m_pFramebuffer->Begin();
        glEnable(GL_ALPHA_TEST);
        glColor4f(1.0f, 0.5f, 0.0f, 1.0f);
        m_pStitch->DrawImmediateModeExtras(true, 0, static_cast<EHintFlags>(0), nullptr);
        return m_pFramebuffer->ReadPixels();
    }

    // Counts pixels with any red or green; blue and alpha are ignored, so an opaque black
    // background counts as 0. Pixels take four bytes each, so pixel 10 is read at bytes 40 and 41,
    // and the buffer must hold the whole framebuffer.
    static int LitPixels(const std::vector<unsigned char>& vPixels)
    {
        int nLit = 0;
        for (int i = 0; i < c_nSize * c_nSize; ++i)
        {
            nLit += vPixels[static_cast<std::size_t>(i * 4)] > 0 ||
                    vPixels[static_cast<std::size_t>(i * 4 + 1)] > 0;
        }
        return nLit;
    }

    // Declared before the framebuffer because members are destroyed in reverse order, so the
    // context outlives it.
    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
    CStitchNode* m_pStitch = nullptr;
};

TEST_F(StitchDraw, TheBlendBackSkinDrawsThroughStageTwentyOneAndRestoresTheState)
{
    CRecordingStageDraw cStage;
    SModelServices sServices = ModelServices();
    sServices.m_pStageDraw = &cStage;
    // The recorder is declared before the scope and so outlives it; the services hold just a
    // pointer to it.
    const CModelServicesScope cScope(sServices);
    const std::vector<unsigned char> vPixels = Draw();
    EXPECT_EQ(cStage.m_vCalls, std::vector<int>({21 * 10 + CTreeModel::SRenderStage::SHADER_NORMAL, -1}));
    EXPECT_TRUE(cStage.m_bBlendWhileBound);
    EXPECT_FALSE(cStage.m_bAlphaTestWhileBound);
    // The enable state is the caller's again.
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_ALPHA_TEST), GL_TRUE);
    // Starting at -1 makes a query that writes nothing fail the check for program 0.
    GLint iProgram = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &iProgram);
    EXPECT_EQ(iProgram, 0);
    // The square spans 70 - 20 = 50 units each way at one pixel per unit, so 2500 of the 10000
    // pixels are lit.
    EXPECT_EQ(LitPixels(vPixels), 50 * 50);
    EXPECT_TRUE(dvtest::GlReferenceImage("generators/stitch_blend_back", 2, 0)
                    .Matches(dvtest::ImageFromReadBack(vPixels, c_nSize, c_nSize)));
}

TEST_F(StitchDraw, TheNodesImmediateModePassDrawsTheBlendBackSkinOfAShownBakeStitchOnly)
{
    struct SCase
    {
        const char* m_szName;
        int m_nStyle;
        bool m_bActive;
        bool m_bCulled;
        bool m_bDraws;
    };
    // Each later row differs from the first in a single condition, so a failure names the
    // condition that was not honoured.
    const SCase asCases[] = {
        {"Bake", S::STYLE_BAKE, true, false, true},
        {"Wrap", S::STYLE_WRAP, true, false, false},
        {"Band", S::STYLE_BAND, true, false, false},
        {"inactive generator", S::STYLE_BAKE, false, false, false},
        {"culled node", S::STYLE_BAKE, true, true, false},
    };
    for (const SCase& sCase : asCases)
    {
        // A fresh recorder for each case keeps the calls of one from showing up in the next.
        CRecordingStageDraw cStage;
        SModelServices sServices = ModelServices();
        sServices.m_pStageDraw = &cStage;
        const CModelServicesScope cScope(sServices);
        m_pStitch->m_eStyle = sCase.m_nStyle;
        m_pStitch->m_pGenerator->m_bActive = sCase.m_bActive;
        m_pStitch->m_bCulled.store(sCase.m_bCulled);
        const std::vector<unsigned char> vPixels = DrawExtras();
        // Put back straight after the draw, so the last case does not leave the node culled; the
        // style stays, as each case sets its own.
        m_pStitch->m_pGenerator->m_bActive = true;
        m_pStitch->m_bCulled.store(false);
        if (sCase.m_bDraws)
        {
            EXPECT_EQ(cStage.m_vCalls,
                      std::vector<int>({21 * 10 + CTreeModel::SRenderStage::SHADER_NORMAL, -1}))
                << sCase.m_szName;
            EXPECT_EQ(LitPixels(vPixels), 50 * 50) << sCase.m_szName;
            // The same picture as the skin's own drawing.
            EXPECT_TRUE(dvtest::GlReferenceImage("generators/stitch_blend_back", 2, 0)
                            .Matches(dvtest::ImageFromReadBack(vPixels, c_nSize, c_nSize)))
                << sCase.m_szName;
        }
        else
        {
            // Both checks are needed: a bind without triangles would leave no pixel, and a draw
            // without the hooks would leave no call.
            EXPECT_TRUE(cStage.m_vCalls.empty()) << sCase.m_szName;
            EXPECT_EQ(LitPixels(vPixels), 0) << sCase.m_szName;
        }
        EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE) << sCase.m_szName;
    }
}

TEST_F(StitchDraw, NothingIsDrawnOnceTheParentIsBakedOrWithoutTriangles)
{
    CRecordingStageDraw cStage;
    SModelServices sServices = ModelServices();
    sServices.m_pStageDraw = &cStage;
    const CModelServicesScope cScope(sServices);
    // The skin still has its two triangles here, so the parent's answer alone stops the drawing.
    m_pParent->m_bDrawsBlends = false;
    EXPECT_EQ(LitPixels(Draw()), 0);
    // Allowed again so that the empty skin is the one reason left for the second draw to do
    // nothing.
    m_pParent->m_bDrawsBlends = true;
    m_pStitch->m_cBlendBackSkin.Clear();
    EXPECT_EQ(LitPixels(Draw()), 0);
    // The recorder is shared by both draws, so this covers the two cases together.
    EXPECT_TRUE(cStage.m_vCalls.empty());
}
} // namespace
