// The shadow map's frame buffer made, drawn and released.

#include "ui/treewindow/CTreeWindow.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "scene/OrlLight.h"

#include "framework/CShaderConstants.h"
#include "framework/OrlDisplayObject.h"
#include "framework/OrlGlErrors.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlProperty.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cfloat>
#include <string>
#include <utility>

namespace
{
// Writes to the application's console when there is an application object; without one the message
// is dropped, so callers need no check of their own.
void Print(const std::string& strLine)
{
    if (const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->PrintToConsole(strLine);
}

// Asks GL which framebuffer is bound, so that a caller can bind it again after its own work.
// Simply going back to 0 would turn later drawing away from a nonzero target.
GLuint BoundFramebuffer()
{
    GLint nBound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &nBound);
    return static_cast<GLuint>(nBound);
}
} // namespace

// Returns the smallest positive value among GL's texture limit, its renderbuffer limit and the
// test limit. A value of 0 or less counts as unknown and is passed over, so 0 comes back only when
// no limit is known. With 16384, 8192 and no test limit the result is 8192; a test limit of 1024
// makes it 1024.
int CTreeWindow::ShadowSizeLimit() const
{
    // Both start at 0 because a query that GL rejects leaves its output untouched, and 0 then
    // reads as "no limit known".
    GLint nTexture = 0;
    GLint nRenderbuffer = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &nTexture);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &nRenderbuffer);
    int nLimit = nTexture;
    if (nRenderbuffer > 0)
        nLimit =
            nLimit > 0 ? std::min(nLimit, static_cast<int>(nRenderbuffer)) : static_cast<int>(nRenderbuffer);
    if (m_nShadowSizeLimitForTests > 0)
        nLimit = nLimit > 0 ? std::min(nLimit, m_nShadowSizeLimitForTests) : m_nShadowSizeLimitForTests;
    return nLimit;
}

// Makes the depth texture and the framebuffer that draws into it; a GL context must be current.
// The old pair is released first, so it can be called again for another resolution. Each failure
// prints a message and leaves m_bShadowBufferValid false, which makes RenderShadow return before
// it draws.
void CTreeWindow::InitShadowBuffer()
{
    const GLuint uiPrevious = BoundFramebuffer();
    DestroyShadowBuffer();

    OrlLight* pLight = GetModel().GetLight();
    // Without a light the side is 32 texels, so RenderShadow still has a nonzero size to divide
    // by.
    m_nShadowResolution = pLight != nullptr ? pLight->GetShadowResolution() : 32;
    // Ultra quality asks a gigabyte of depth texels: the side is held to what this context allows.
    const int nLimit = ShadowSizeLimit();
    // A request of 32768 under a limit of 16384 is cut to 16384 with a warning; a limit of 0
    // leaves the request as it is.
    if (nLimit > 0 && m_nShadowResolution > nLimit)
    {
        Print("<warning> The shadow map of " + std::to_string(m_nShadowResolution) + " x " +
              std::to_string(m_nShadowResolution) + " texels is larger than this graphics card allows; " +
              std::to_string(nLimit) + " x " + std::to_string(nLimit) + " is used.\n");
        m_nShadowResolution = nLimit;
    }
    m_nShadowSizeLimit = nLimit;

    glGenTextures(1, &m_uiShadowDepthTexture);
    if (m_uiShadowDepthTexture == 0)
    {
        Print("<warning> Failed to create shadow buffer texture (depth shadows disabled)\n.");
        m_bShadowBufferValid = false;
        return;
    }
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, m_uiShadowDepthTexture);
    // GL holds an error until it is read, so older ones have to go first; otherwise the check
    // after glTexImage2D could take one of them for a failed allocation.
    OrlDiscardGlErrors();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, m_nShadowResolution, m_nShadowResolution, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Read before the parameter calls below, so that only the allocation decides the result.
    const bool bAllocated = glGetError() == GL_NO_ERROR;
    // Only level 0 exists. GL's default minifying filter expects mipmaps and would leave the
    // texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // A lookup returns the result of a comparison instead of the depth: with 0.5 stored, a
    // reference of 0.4 passes and 0.6 fails.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    // Lookups beyond the map's edge read the border depth of 1.0, which no reference up to 1.0
    // exceeds, so places outside the map count as lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_DEPTH_TEXTURE_MODE, GL_INTENSITY);
    const GLfloat afBorder[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, afBorder);

    if (!bAllocated)
    {
        Print("<warning> Failed to create shadow buffer texture (depth shadows disabled)\n.");
        m_bShadowBufferValid = false;
    }
    else
    {
        glGenFramebuffers(1, &m_uiShadowFramebuffer);
        if (m_uiShadowFramebuffer == 0)
        {
            Print("<error>Failed to create depth shadow framebuffer -- depth shadows disabled.\n");
            m_bShadowBufferValid = false;
        }
        else
        {
            glBindFramebuffer(GL_FRAMEBUFFER, m_uiShadowFramebuffer);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_uiShadowDepthTexture,
                                   0);
            // The framebuffer has no colour attachment. Both buffers are set to none before the
            // status check, which could otherwise report it as incomplete.
            glDrawBuffer(GL_NONE);
            glReadBuffer(GL_NONE);
            const GLenum eStatus = glCheckFramebufferStatus(GL_FRAMEBUFFER);
            m_bShadowBufferValid = eStatus == GL_FRAMEBUFFER_COMPLETE;
            if (eStatus == GL_FRAMEBUFFER_UNSUPPORTED)
                Print("<warning>OpenGL framebuffer configuration not supported -- depth shadows disabled.\n");
            else if (!m_bShadowBufferValid)
                Print("<error>Failed to create depth shadow framebuffer and attach it to texture -- depth "
                      "shadows disabled.\n");
            // GL_BACK is valid only for the default framebuffer, so 0 has to be bound before the
            // two calls that follow.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDrawBuffer(GL_BACK);
            glReadBuffer(GL_BACK);
        }
    }

    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    if (uiPrevious != 0)
        glBindFramebuffer(GL_FRAMEBUFFER, uiPrevious);
    m_bRebuildShadowBuffer = false;
    // A new texture holds no map yet (and may reuse the old one's name).
    m_bShadowMapKept = false;
}

// Builds the light's orthographic view around the model, hands its matrices to the model and
// redraws the depth map only if its inputs changed. The texture is bound for the later passes
// whether the map was redrawn or kept.
void CTreeWindow::RenderShadow()
{
    CTreeModel& cModel = GetModel();
    OrlLight* pLight = cModel.GetLight();
    OrlProperty* pBias = pLight != nullptr ? pLight->GetProperty("Shadows:Bias") : nullptr;
    // These four constants are set before the validity test, so they are up to date even when
    // there is no map to draw.
    g_cShaderConstants[374] = pBias != nullptr ? static_cast<float>(pBias->GetAsDouble()) : 0.0f;
    // The width of one texel in texture coordinates: 1/2048 for a side of 2048.
    g_cShaderConstants[375] = 1.0f / static_cast<float>(m_nShadowResolution);
    g_cShaderConstants[376] = 0.0f;
    g_cShaderConstants[377] = (cModel.GetDrawFlags() & 0x800u) != 0 ? 1.0f : 0.0f;
    if (!m_bShadowBufferValid)
        return;

    cModel.m_bShadowPass = true;
    cModel.m_bInShadowPass = true;
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_VIEWPORT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    // Both enables came with GL 1.3; an older context would raise an error for them.
    if (AtLeastGl13())
    {
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        glDisable(GL_MULTISAMPLE);
    }

    OrlVec3 vecCentre;
    float fHalf = 0.0f;
    ComputeShadowFrustum(cModel.GetExtents(), vecCentre, fHalf);
    const OrlVec3 vecLight(g_cShaderConstants[106], g_cShaderConstants[107], g_cShaderConstants[108]);
    // If constants 106 to 108 hold a unit vector, the viewer stands fHalf + 1 before the box's
    // centre. With fHalf 10 that is 11 units, so depths of 1 to 21 span the box, inside the near
    // and far planes of 1 and 40 set below.
    const OrlVec3 vecOrigin = vecCentre - vecLight * (fHalf + 1.0f);
    OrlMatrix4 matView;
    matView.Translate(vecOrigin.x, vecOrigin.y, vecOrigin.z);
    OrlMatrix4 matRotation;
    if (pLight != nullptr)
        pLight->GetTransform(matRotation);
    // Only the light's turn: its place is the box's.
    matRotation[12] = matRotation[13] = matRotation[14] = 0.0f;
    if (g_cShaderConstants[420] > 0.0f)
    {
        matRotation.Rotate(OrlVec3(1.0f, 0.0f, 0.0f), g_cShaderConstants[423] * g_cShaderConstants[425]);
        matRotation.Rotate(OrlVec3(0.0f, 1.0f, 0.0f), g_cShaderConstants[424] * g_cShaderConstants[425]);
    }
    matView = matView * matRotation;

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-fHalf, fHalf, -fHalf, fHalf, 1.0, 4.0 * fHalf);
    OrlMatrix4 matProjection;
    glGetFloatv(GL_PROJECTION_MATRIX, matProjection.m_afData);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // matView places the viewer in the world, while GL needs the way from world to viewer, hence
    // the inverse.
    OrlMatrix4 matInverse = matView;
    matInverse.Invert();
    glLoadMatrixf(matInverse.m_afData);
    OrlMatrix4 matModelView;
    glGetFloatv(GL_MODELVIEW_MATRIX, matModelView.m_afData);
    matModelView.OrthoNormalize();
    cModel.m_matShadowProjection = matProjection;
    cModel.m_matLightViewProjection = matProjection * matModelView;

    // The map is drawn again only when what it shows may differ from the kept one. The objects' world
    // transforms are among its inputs: they are brought up to date first, as the map's own drawing does,
    // or the first paint would keep transforms that its drawing changes and the next paint draw the map
    // again for nothing.
    m_c3dDisplaySystem.ComputeAllTransforms();
    SShadowInputs sInputs;
    CollectShadowInputs(sInputs);
    // One reason is enough to redraw. Wind can move the geometry between paints, so while it is on
    // the map is drawn in each call.
    if (!m_bShadowMapKept || m_bShadowContentChanged || cModel.IsWindEnabled() || sInputs != m_sShadowInputs)
    {
        const GLuint uiPrevious = BoundFramebuffer();
        glBindFramebuffer(GL_FRAMEBUFFER, m_uiShadowFramebuffer);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        glViewport(0, 0, m_nShadowResolution, m_nShadowResolution);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_DEPTH_BUFFER_BIT);
        // Constant 376 is 1 only while the map itself is drawn, and goes back to 0 before the
        // normal passes.
        g_cShaderConstants[376] = 1.0f;
        m_c3dDisplaySystem.DrawForShadow(static_cast<unsigned int>(m_nShadowResolution));
        g_cShaderConstants[376] = 0.0f;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDrawBuffer(GL_BACK);
        glReadBuffer(GL_BACK);
        if (uiPrevious != 0)
            glBindFramebuffer(GL_FRAMEBUFFER, uiPrevious);
        // The inputs are recorded only once the map has been drawn from them, so the next
        // comparison is against what the texture holds.
        m_sShadowInputs = std::move(sInputs);
        m_bShadowMapKept = true;
        ++m_uiShadowMapDraws;
    }

    // Each matrix stack is popped in its own mode, and modelview is left as the current one.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();

    const GLfloat afBorder[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glBindTexture(GL_TEXTURE_2D, m_uiShadowDepthTexture);
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, afBorder);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    CShaderConstants::BindTexture(m_uiShadowDepthTexture, 6, false, false);
    cModel.m_bShadowPass = false;
    cModel.m_bInShadowPass = false;
    cModel.m_uiShadowTexture = m_uiShadowDepthTexture;
    // Sets the whole window's size, whatever viewport glPopAttrib brought back.
    glViewport(0, 0, static_cast<GLsizei>(m_uiWidth), static_cast<GLsizei>(m_uiHeight));
}

// Zeroing the names makes a second call harmless and lets InitShadowBuffer call this before
// anything was made. The context that owns the objects must be current.
void CTreeWindow::DestroyShadowBuffer()
{
    if (m_uiShadowDepthTexture != 0)
        glDeleteTextures(1, &m_uiShadowDepthTexture);
    if (m_uiShadowFramebuffer != 0)
        glDeleteFramebuffers(1, &m_uiShadowFramebuffer);
    m_uiShadowDepthTexture = 0;
    m_uiShadowFramebuffer = 0;
}
