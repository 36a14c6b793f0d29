// CVisibilityLookup's render of the lookups: the model drawn depth only into the tiles of one off-screen
// framebuffer, the depth read back and turned into the model's lookup grid.
#include "render/draw/CVisibilityLookup.h"

#include "render/draw/VisibilityGrid.h"

#include "model/tree/CTreeModel.h"
#include "scene/CForceObject.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlGlPixelStore.h"
#include "framework/OrlSysApp.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFramebufferObjectFormat>

#include <cstddef>
#include <memory>

namespace
{
// Puts back the context (and its draw framebuffer) that was current when it was made.
class CContextKeeper
{
public:
    // With no context current the members stay null and 0, and the destructor then does nothing.
    CContextKeeper() : m_pContext(QOpenGLContext::currentContext())
    {
        if (m_pContext != nullptr)
        {
            m_pSurface = m_pContext->surface();
            glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_nFramebuffer);
        }
    }
    ~CContextKeeper()
    {
        if (m_pContext != nullptr && m_pSurface != nullptr && m_pContext != QOpenGLContext::currentContext())
            m_pContext->makeCurrent(m_pSurface);
        // Framebuffer names belong to a context, so the binding goes back only once the recorded
        // context is really current; otherwise the number would be bound in the wrong one.
        if (m_pContext != nullptr && QOpenGLContext::currentContext() == m_pContext)
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_nFramebuffer));
    }
    CContextKeeper(const CContextKeeper&) = delete;
    CContextKeeper& operator=(const CContextKeeper&) = delete;

private:
    QOpenGLContext* m_pContext;
    QSurface* m_pSurface = nullptr;
    GLint m_nFramebuffer = 0;
};

bool MakeMainContextCurrent(OrlSysApp* pApp)
{
    // Without an application object nothing is switched: whatever context is current is used, and
    // the answer is only whether there is one.
    return pApp != nullptr ? pApp->MakeOpenGLCurrent() : QOpenGLContext::currentContext() != nullptr;
}

// Draws the model and its occluding forces depth only into the tiles and reads the depth back; an empty
// image, with a message, when GL refuses the framebuffer.
std::vector<float> RenderDepth(CTreeModel& cModel, const std::vector<VisibilityGrid::SVisibilityView>& vViews,
                               const VisibilityGrid::SSettings& sSettings, OrlSysApp* pApp)
{
    const int S = sSettings.m_nSide;
    const int T = sSettings.m_nTile;
    QOpenGLFramebufferObjectFormat cFormat;
    cFormat.setMipmap(false);
    cFormat.setSamples(0);
    cFormat.setAttachment(QOpenGLFramebufferObject::Depth);
    cFormat.setTextureTarget(GL_TEXTURE_2D);
    cFormat.setInternalTextureFormat(GL_RGBA);
    std::unique_ptr<QOpenGLFramebufferObject> pFramebuffer(new QOpenGLFramebufferObject(S, S, cFormat));
    MakeMainContextCurrent(pApp);
    // Without its framebuffer the read-back would take whatever is bound for the lookups' depth.
    if (!pFramebuffer->isValid() || !pFramebuffer->bind())
    {
        if (pApp != nullptr)
            pApp->PrintToConsole(
                "<error> The visibility lookup cannot be rendered: no frame buffer of %d x %d "
                "pixels; the lookups stay as they were.\n",
                S, S);
        return std::vector<float>();
    }

    // The pixel store is the context's own (the generation editor reads its frames through it).
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    OrlSetReadBackPixelStore(S);
    glViewport(0, 0, S, S);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_VIEWPORT_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glDisable(GL_BLEND);
    // A view also has to see faces turned away from it; with culling on they would leave no depth.
    glDisable(GL_CULL_FACE);

    // The draw flags and m_nDrawLod are saved below and put back after the read; m_bForceLod0 and
    // the visibility flags stay set until RenderLookup resets them, and it also restores the wind.
    cModel.m_bWindSuppressed = true;
    cModel.SetupAnimationShaderVariables(true);
    const unsigned int uiDrawFlags = cModel.GetDrawFlags();
    // Leaves, branches, fronds, render stage 11, zones and meshes.
    cModel.StoreDrawFlags(0x21F);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    const int nDrawLod = cModel.m_nDrawLod;
    if (sSettings.m_bLodRings)
        cModel.m_bForceLod0 = true;
    cModel.m_bVisibilityRender = true;
    cModel.SetRenderingVisibilityLookup(true);

    for (int i = 0; i < VisibilityGrid::c_nViews; ++i)
    {
        const VisibilityGrid::SVisibilityView& sView = vViews[static_cast<std::size_t>(i)];
        // Context and framebuffer are bound anew for each view, so that a switch made while
        // drawing the one before cannot send this tile elsewhere.
        MakeMainContextCurrent(pApp);
        pFramebuffer->bind();
        // Views fill the tiles row by row from the lower left; with eight tiles a row, for
        // example, view 10 goes to column 2 of row 1, at (2T, T).
        glViewport(T * (i % VisibilityGrid::c_nTilesPerRow), T * (i / VisibilityGrid::c_nTilesPerRow), T, T);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(sView.m_matProjection.Data());
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(sView.m_matView.Data());
        glDepthFunc(GL_LESS);
        // Texels that fail the alpha test write no depth, so the cut-out parts of a leaf do not
        // occlude.
        glEnable(GL_ALPHA_TEST);
        cModel.m_nDrawLod = 0;

        OrlCameraDescription sCamera;
        sCamera.m_vecLook = sView.m_vecDirection;
        sCamera.m_vecPosition = sView.m_vecViewpoint;
        sCamera.SetMatrices(sView.m_matView, sView.m_matProjection);
        // The camera reports one tile as its whole window, because each view is a complete image
        // of T x T pixels and not a part of one of S x S.
        sCamera.m_aiViewport[2] = T;
        sCamera.m_aiViewport[3] = T;
        sCamera.m_nWindowWidth = T;
        sCamera.m_nWindowHeight = T;
        sCamera.m_bOrthographic = true;

        cModel.PrepareToDraw(&sCamera);
        cModel.Draw3D(0xFFFFFFFFu, false, &sCamera, false);
        CForceObject::DrawThoseWithModel(cModel.GetForceObjects(), &sCamera);
        glFlush();
    }

    MakeMainContextCurrent(pApp);
    pFramebuffer->bind();
    glFinish();
    // Set again so that nothing the drawing did to the pixel store affects the read: vDepth has
    // exactly S x S floats, without row padding.
    OrlSetReadBackPixelStore(S);
    glViewport(0, 0, S, S);
    // Starts at 1, the far end of the depth range, so that pixels the read did not fill would
    // count as empty.
    std::vector<float> vDepth(static_cast<std::size_t>(S) * static_cast<std::size_t>(S), 1.0f);
    glReadPixels(0, 0, S, S, GL_DEPTH_COMPONENT, GL_FLOAT, vDepth.data());
    glFinish();

    pFramebuffer->release();
    // The framebuffer is deleted while the main context is still current; the caller's
    // CContextKeeper switches away only afterwards.
    pFramebuffer.reset();
    cModel.StoreDrawFlags(uiDrawFlags);
    cModel.m_nDrawLod = nDrawLod;
    glDepthFunc(GL_LESS);
    glPopAttrib();
    glPopClientAttrib();
    return vDepth;
}
} // namespace

void CVisibilityLookup::RenderVisibilityLookup(CTreeModel* pModel, int eType)
{
    RenderLookup(pModel, VisibilityGrid::SettingsOf(eType));
}

bool CVisibilityLookup::RenderLookup(CTreeModel* pModel, const VisibilityGrid::SSettings& sSettings)
{
    if (pModel == nullptr || pModel->GetStartNode() == nullptr)
        return false;
    const VisibilityGrid::SBox sBox =
        VisibilityGrid::MakeBox(pModel->m_sStats.m_cExtents, sSettings.m_nResolution);
    if (sBox.IsDegenerate())
        return false;
    const std::vector<VisibilityGrid::SVisibilityView> vViews =
        VisibilityGrid::MakeViews(sBox, sSettings.m_bLodRings);

    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    // A wind that was suppressed before (an export's pass) stays suppressed afterwards.
    const bool bWindSuppressed = pModel->m_bWindSuppressed;
    std::vector<float> vDepth;
    {
        // Made before the switch, since it records what is current now; the block ends its life on
        // the early return as well as before the CPU stages, which need no context.
        CContextKeeper cKeeper;
        if (!MakeMainContextCurrent(pApp))
            return false;
        vDepth = RenderDepth(*pModel, vViews, sSettings, pApp);
    }
    // RenderDepth refuses before it changes the model, so no flags need to be reset here.
    if (vDepth.empty())
        return false;

    VisibilityGrid::Linearise(vDepth, vViews, sSettings.m_nTile);
    for (int nPass = 0; nPass < 2; ++nPass)
        VisibilityGrid::CloseGaps(vDepth, sSettings.m_nSide);
    // m_bLodRings picks the grid and its resolution together; both are written only after a
    // successful read, so a refused framebuffer leaves the old pair matching.
    std::vector<OrlVec4>& vLookup = sSettings.m_bLodRings ? pModel->m_vLodLookup : pModel->m_vAoLookup;
    int& nResolution = sSettings.m_bLodRings ? pModel->m_nLodLookupResolution : pModel->m_nAoLookupResolution;
    VisibilityGrid::EvaluateCells(vDepth, vViews, sBox, sSettings.m_nResolution, sSettings.m_nTile, vLookup);
    nResolution = sSettings.m_nResolution;
    for (int nPass = 0; nPass < sSettings.m_nSmoothing; ++nPass)
        VisibilityGrid::Smooth(vLookup, nResolution);

    if (pApp != nullptr)
        pApp->RedrawActiveDisplaySystem();
    pModel->m_bForceLod0 = false;
    pModel->m_bVisibilityRender = false;
    pModel->SetRenderingVisibilityLookup(false);
    pModel->m_bWindSuppressed = bWindSuppressed;
    return true;
}
