// The lightmap view's GL objects: the extensions' entry points, its arrays, its multisampled target, the texture drawn into it and the picture composited from it.

#include "ui/treewindow/CTreeWindowLightmapCache.h"
#include "ui/widgets/TextureGl.h"

#include "framework/OrlMaterialGlCaps.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <QOpenGLContext>

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>
#include <unordered_set>

// The extensions' entry points, asked of the context (the GL library exports only the core ones).
struct CTreeWindowLightmapCache::SGlFunctions
{
    PFNGLGENFRAMEBUFFERSEXTPROC m_pfnGenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSEXTPROC m_pfnDeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFEREXTPROC m_pfnBindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DEXTPROC m_pfnFramebufferTexture2D = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC m_pfnFramebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC m_pfnCheckFramebufferStatus = nullptr;
    PFNGLGENRENDERBUFFERSEXTPROC m_pfnGenRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSEXTPROC m_pfnDeleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFEREXTPROC m_pfnBindRenderbuffer = nullptr;
    PFNGLGETRENDERBUFFERPARAMETERIVEXTPROC m_pfnGetRenderbufferParameteriv = nullptr;
    PFNGLRENDERBUFFERSTORAGEMULTISAMPLEEXTPROC m_pfnRenderbufferStorageMultisample = nullptr;
    PFNGLBLITFRAMEBUFFEREXTPROC m_pfnBlitFramebuffer = nullptr;
    PFNGLBLENDFUNCSEPARATEPROC m_pfnBlendFuncSeparate = nullptr;

    // All of them from the current context; false when one is missing.
    bool Resolve(const QOpenGLContext& cContext)
    {
        bool bAll = true;
        auto get = [&](auto& pfn, const char* szName)
        {
            // Every name is looked up even after one has failed, and a single null makes the whole
            // result false.
            pfn = reinterpret_cast<std::remove_reference_t<decltype(pfn)>>(cContext.getProcAddress(szName));
            bAll = bAll && pfn != nullptr;
        };
        get(m_pfnGenFramebuffers, "glGenFramebuffersEXT");
        get(m_pfnDeleteFramebuffers, "glDeleteFramebuffersEXT");
        get(m_pfnBindFramebuffer, "glBindFramebufferEXT");
        get(m_pfnFramebufferTexture2D, "glFramebufferTexture2DEXT");
        get(m_pfnFramebufferRenderbuffer, "glFramebufferRenderbufferEXT");
        get(m_pfnCheckFramebufferStatus, "glCheckFramebufferStatusEXT");
        get(m_pfnGenRenderbuffers, "glGenRenderbuffersEXT");
        get(m_pfnDeleteRenderbuffers, "glDeleteRenderbuffersEXT");
        get(m_pfnBindRenderbuffer, "glBindRenderbufferEXT");
        get(m_pfnGetRenderbufferParameteriv, "glGetRenderbufferParameterivEXT");
        get(m_pfnRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleEXT");
        get(m_pfnBlitFramebuffer, "glBlitFramebufferEXT");
        get(m_pfnBlendFuncSeparate, "glBlendFuncSeparate");
        return bAll;
    }
    bool Complete() const
    {
        return m_pfnCheckFramebufferStatus(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
    }
};

namespace
{
// The draw and read framebuffers bound when made, bound again when it goes.
class CFramebufferBindings
{
public:
    // The two bindings are read separately because they can differ, and binding to
    // GL_FRAMEBUFFER_EXT replaces both. The entry point must be resolved, and the same context
    // must stay current until the destructor has run.
    explicit CFramebufferBindings(PFNGLBINDFRAMEBUFFEREXTPROC pfnBind) : m_pfnBind(pfnBind)
    {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING_EXT, &m_nDraw);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING_EXT, &m_nRead);
    }
    ~CFramebufferBindings()
    {
        m_pfnBind(GL_DRAW_FRAMEBUFFER_EXT, static_cast<GLuint>(m_nDraw));
        m_pfnBind(GL_READ_FRAMEBUFFER_EXT, static_cast<GLuint>(m_nRead));
    }
    CFramebufferBindings(const CFramebufferBindings&) = delete;
    CFramebufferBindings& operator=(const CFramebufferBindings&) = delete;

private:
    PFNGLBINDFRAMEBUFFEREXTPROC m_pfnBind;
    GLint m_nDraw = 0;
    GLint m_nRead = 0;
};
} // namespace

CTreeWindowLightmapCache::CTreeWindowLightmapCache() : m_pFunctions(std::make_unique<SGlFunctions>()) {}

// Defined here, where SGlFunctions is complete, because unique_ptr needs the full type to destroy
// it. It deletes no GL objects: FreeGlObjects has to run first, with the owning context current.
CTreeWindowLightmapCache::~CTreeWindowLightmapCache() = default;

// The arrays hold triangles; they show as lines only because the caller has set the polygon mode
// to GL_LINE.
void CTreeWindowLightmapCache::DrawArrays() const
{
    // Saves the array enables and pointers, so that GL is not left pointing at vectors that
    // UpdateArrays may reallocate.
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, m_vCorners.data());
    glColorPointer(3, GL_UNSIGNED_BYTE, 0, m_vColours.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_vCorners.size() / 2));
    glPopClientAttrib();
}

// Brings the arrays up to date, then chooses between the texture and drawing directly. When
// nothing the texture depends on has changed, the frame costs one textured quad. The answer comes
// from the arrays, so it is the same on both paths. The projection must map window pixels, since
// Composite places its quad in them.
bool CTreeWindowLightmapCache::Draw(const SLayout& sLayout)
{
    m_bDrewFromTexture = false;
    // Objects of another context (the view moved to a new one) are not this one's to use or delete.
    if (m_pContext.data() != QOpenGLContext::currentContext())
        ForgetGlObjects();
    // This has to come before the texture's key is compared, since a rebuild raises
    // m_uiArrayBuilds and so outdates the texture.
    UpdateArrays(sLayout);
    if (m_vCorners.empty())
    {
        sLayout.m_fnShade();
        return m_bLastSelected;
    }

    // The texture holds the lines as "over" would lay them on a clear square: it stands for them only
    // under the usual source-alpha blending.
    GLint nSource = 0;
    GLint nDestination = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &nSource);
    glGetIntegerv(GL_BLEND_DST_RGB, &nDestination);
    bool bTexture = glIsEnabled(GL_BLEND) == GL_TRUE && nSource == GL_SRC_ALPHA &&
                    nDestination == GL_ONE_MINUS_SRC_ALPHA && HasExtensions();
    if (bTexture)
    {
        SRasterState sState;
        glGetIntegerv(GL_SAMPLES, &sState.m_nSamples);
        sState.m_bMultisample = glIsEnabled(GL_MULTISAMPLE) == GL_TRUE;
        sState.m_bLineSmooth = glIsEnabled(GL_LINE_SMOOTH) == GL_TRUE;
        glGetFloatv(GL_LINE_WIDTH, &sState.m_fLineWidth);
        glGetIntegerv(GL_VIEWPORT, sState.m_anViewport);
        // The texture starts at the viewport's corner, so that every corner lands on its pixels exactly as
        // on the window's (a texture moved by whole pixels would round some corners otherwise), and
        // reaches past the square by what the lines on its edges cover (half their width, a smoothed
        // line a pixel more).
        const float fMargin = std::ceil(0.5f * sState.m_fLineWidth) + 2.0f;
        const int nX = sState.m_anViewport[0];
        const int nY = sState.m_anViewport[1];
        // With a line width of 1 the margin is ceil(0.5) + 2 = 3, so a right edge at 400 and a
        // viewport starting at 10 make the texture 403 - 10 = 393 pixels wide.
        const int nWidth = static_cast<int>(std::ceil(sLayout.m_fRight + fMargin)) - nX;
        const int nHeight = static_cast<int>(std::ceil(sLayout.m_fTop + fMargin)) - nY;
        // Any difference in the array build, the raster state or the pixel rectangle means a new
        // rendering. A changed selection, for example, takes the build count from 5 to 6 while the
        // texture still carries 5. The shade function is not compared, so it must draw the same
        // each time.
        if (!m_bTextureValid || m_uiTextureBuild != m_uiArrayBuilds || !(m_sTextureState == sState) ||
            m_nX != nX || m_nY != nY || m_nWidth != nWidth || m_nHeight != nHeight)
        {
            // Cleared before the work and set again only after RenderTexture, so a refused target
            // leaves no old picture marked as valid; the frame is then drawn directly and the next
            // one tries again.
            m_bTextureValid = false;
            bTexture = MakeTarget(nWidth, nHeight, sState.m_nSamples);
            if (bTexture)
            {
                m_nX = nX;
                m_nY = nY;
                m_nWidth = nWidth;
                m_nHeight = nHeight;
                m_sTextureState = sState;
                m_uiTextureBuild = m_uiArrayBuilds;
                RenderTexture(sLayout.m_fnShade);
                m_bTextureValid = true;
                ++m_uiTextureRenders;
            }
        }
    }
    if (bTexture)
    {
        Composite();
    }
    else
    {
        sLayout.m_fnShade();
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        DrawArrays();
    }
    m_bDrewFromTexture = bTexture;
    return m_bLastSelected;
}

// The result is kept until the context changes or the test list is set or cleared, so the
// extension string and entry points are not looked up each frame.
bool CTreeWindowLightmapCache::HasExtensions()
{
    if (m_nExtensions < 0)
    {
        const char* szList = m_bExtensionsForTests
                                 ? m_strExtensionsForTests.c_str()
                                 : reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        QOpenGLContext* pContext = QOpenGLContext::currentContext();
        const bool bAll = pContext != nullptr && GlExtensionListHas(szList, "GL_EXT_framebuffer_object") &&
                          GlExtensionListHas(szList, "GL_EXT_framebuffer_multisample") &&
                          GlExtensionListHas(szList, "GL_EXT_framebuffer_blit") &&
                          m_pFunctions->Resolve(*pContext);
        m_nExtensions = bAll ? 1 : 0;
        // Recorded even when the extensions are missing. Otherwise Draw would take the context for
        // a new one each frame, forget the answer and check again.
        m_pContext = pContext;
    }
    return m_nExtensions == 1;
}

bool CTreeWindowLightmapCache::MakeTarget(int nWidth, int nHeight, int nSamples)
{
    // A target of the same size and sample count is reused, and only its contents are drawn again.
    if (m_uiTexture != 0 && nWidth == m_nTargetWidth && nHeight == m_nTargetHeight &&
        nSamples == m_nTargetSamples)
        return true;
    DeleteGlObjects();
    GLint nMaxTexture = 0;
    GLint nMaxRenderbuffer = 0;
    GLint nMaxSamples = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &nMaxTexture);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE_EXT, &nMaxRenderbuffer);
    glGetIntegerv(GL_MAX_SAMPLES_EXT, &nMaxSamples);
    // The smaller of the two size limits counts: with limits of 8192 and 4096, a width of 5000 is
    // refused. The old target is already deleted by now, so a refusal leaves none.
    if (nWidth <= 0 || nHeight <= 0 || std::max(nWidth, nHeight) > std::min(nMaxTexture, nMaxRenderbuffer) ||
        nSamples > nMaxSamples)
        return false;

    const CFramebufferBindings cBindings(m_pFunctions->m_pfnBindFramebuffer);
    GLint nTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &nTexture);
    dvtexture::MakeBoundTexture2D(m_uiTexture, GL_NEAREST, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, nWidth, nHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The caller's texture binding can go back at once, because the framebuffer takes the texture
    // by name and does not need it bound.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(nTexture));
    m_pFunctions->m_pfnGenFramebuffers(1, &m_uiResolveFramebuffer);
    m_pFunctions->m_pfnBindFramebuffer(GL_FRAMEBUFFER_EXT, m_uiResolveFramebuffer);
    m_pFunctions->m_pfnFramebufferTexture2D(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
                                            m_uiTexture, 0);
    bool bMade = m_pFunctions->Complete();
    if (bMade && nSamples > 0)
    {
        // The renderbuffer must take exactly the target's samples, or its lines would differ.
        GLint nRenderbuffer = 0;
        glGetIntegerv(GL_RENDERBUFFER_BINDING_EXT, &nRenderbuffer);
        m_pFunctions->m_pfnGenRenderbuffers(1, &m_uiMultisampleRenderbuffer);
        m_pFunctions->m_pfnBindRenderbuffer(GL_RENDERBUFFER_EXT, m_uiMultisampleRenderbuffer);
        m_pFunctions->m_pfnRenderbufferStorageMultisample(GL_RENDERBUFFER_EXT, nSamples, GL_RGBA8, nWidth,
                                                          nHeight);
        GLint nMade = 0;
        m_pFunctions->m_pfnGetRenderbufferParameteriv(GL_RENDERBUFFER_EXT, GL_RENDERBUFFER_SAMPLES_EXT,
                                                      &nMade);
        m_pFunctions->m_pfnBindRenderbuffer(GL_RENDERBUFFER_EXT, static_cast<GLuint>(nRenderbuffer));
        m_pFunctions->m_pfnGenFramebuffers(1, &m_uiMultisampleFramebuffer);
        m_pFunctions->m_pfnBindFramebuffer(GL_FRAMEBUFFER_EXT, m_uiMultisampleFramebuffer);
        m_pFunctions->m_pfnFramebufferRenderbuffer(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                                   GL_RENDERBUFFER_EXT, m_uiMultisampleRenderbuffer);
        // GL may allocate more samples than were asked for. If 4 were asked and 8 were made, the
        // target is refused and the lines are drawn directly.
        bMade = nMade == nSamples && m_pFunctions->Complete();
    }
    if (!bMade)
    {
        DeleteGlObjects();
        return false;
    }
    // Recorded only after success, so that the reuse test at the top never matches a half-made
    // target.
    m_nTargetWidth = nWidth;
    m_nTargetHeight = nHeight;
    m_nTargetSamples = nSamples;
    return true;
}

// Relies on MakeTarget having succeeded and on Draw having already stored the pixel rectangle and
// m_sTextureState, which are read here.
void CTreeWindowLightmapCache::RenderTexture(const std::function<void()>& fnShade)
{
    const CFramebufferBindings cBindings(m_pFunctions->m_pfnBindFramebuffer);
    glPushAttrib(GL_VIEWPORT_BIT | GL_COLOR_BUFFER_BIT | GL_POLYGON_BIT);
    m_pFunctions->m_pfnBindFramebuffer(GL_FRAMEBUFFER_EXT, m_nTargetSamples > 0 ? m_uiMultisampleFramebuffer
                                                                                : m_uiResolveFramebuffer);
    glViewport(0, 0, m_nWidth, m_nHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The window's own viewport, its corner on the texture's.
    const int* anViewport = m_sTextureState.m_anViewport;
    // Only the origin moves; the size stays the window's, so the projection scales as before. With
    // a viewport starting at (10, 20), window pixel (110, 70) lands on texel (100, 50).
    glViewport(0, 0, anViewport[2], anViewport[3]);
    // Colour as the direct drawing blends it; the alpha gathers the coverage, so that the texture is
    // premultiplied.
    m_pFunctions->m_pfnBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                         GL_ONE_MINUS_SRC_ALPHA);
    // The shade goes into the texture too, so that a frame lays one texture over the window.
    fnShade();
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    DrawArrays();
    if (m_nTargetSamples > 0)
    {
        m_pFunctions->m_pfnBindFramebuffer(GL_READ_FRAMEBUFFER_EXT, m_uiMultisampleFramebuffer);
        m_pFunctions->m_pfnBindFramebuffer(GL_DRAW_FRAMEBUFFER_EXT, m_uiResolveFramebuffer);
        // A multisampled renderbuffer cannot be read as a texture, so the blit resolves it. The
        // two rectangles are equal because a multisampled source may not be scaled.
        m_pFunctions->m_pfnBlitFramebuffer(0, 0, m_nWidth, m_nHeight, 0, 0, m_nWidth, m_nHeight,
                                           GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glPopAttrib();
}

void CTreeWindowLightmapCache::Composite() const
{
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT | GL_ENABLE_BIT | GL_POLYGON_BIT);
    GLint nSourceAlpha = GL_ONE;
    GLint nDestinationAlpha = GL_ONE;
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &nSourceAlpha);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &nDestinationAlpha);
    // The caller's alpha factors are passed on unchanged and only the colour factors are replaced:
    // the source takes GL_ONE because the texture's colour already carries its alpha.
    m_pFunctions->m_pfnBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, static_cast<GLenum>(nSourceAlpha),
                                         static_cast<GLenum>(nDestinationAlpha));
    // If the mode were still GL_LINE, only the quad's outline would appear.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, m_uiTexture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    const float fX0 = static_cast<float>(m_nX);
    const float fY0 = static_cast<float>(m_nY);
    const float fX1 = static_cast<float>(m_nX + m_nWidth);
    const float fY1 = static_cast<float>(m_nY + m_nHeight);
    // The quad covers m_nWidth by m_nHeight pixels with as many texels, so each texel falls on one
    // pixel and GL_NEAREST takes it unchanged.
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(fX0, fY0);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(fX1, fY0);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(fX1, fY1);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(fX0, fY1);
    glEnd();
    glPopAttrib();
}

// Needs the owning context current. Names of 0 are skipped, so it also clears up a partly made
// target and may run twice; a nonzero name exists only after HasExtensions has filled in the entry
// points.
void CTreeWindowLightmapCache::DeleteGlObjects()
{
    if (m_uiMultisampleFramebuffer != 0)
        m_pFunctions->m_pfnDeleteFramebuffers(1, &m_uiMultisampleFramebuffer);
    if (m_uiMultisampleRenderbuffer != 0)
        m_pFunctions->m_pfnDeleteRenderbuffers(1, &m_uiMultisampleRenderbuffer);
    if (m_uiResolveFramebuffer != 0)
        m_pFunctions->m_pfnDeleteFramebuffers(1, &m_uiResolveFramebuffer);
    if (m_uiTexture != 0)
        glDeleteTextures(1, &m_uiTexture);
    ForgetTarget();
}
