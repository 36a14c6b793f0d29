// The atlas preview's drawing: the groups in their atlas places, the view, the frame and the pick pass.

#define GL_GLEXT_PROTOTYPES
#include "ui/uvtools/CAtlasPreview.h"

#include "ui/uvtools/TexturePreviewDrawing.h"
#include "ui/view/CViewCursors.h"
#include "ui/widgets/GlViewFormat.h"

#include "framework/CShaderConstants.h"
#include "framework/Orl3dCamera.h"
#include "framework/OrlSysApp.h"
#include "geometry/CSkin.h"
#include "geometry/CTreeGeometry.h"
#include "model/tree/CTreeModel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLFramebufferObject>
#include <QWheelEvent>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace
{
OrlVec2 Rotated(const OrlVec2& v, float fAngle)
{
    const float c = std::cos(fAngle);
    const float s = std::sin(fAngle);
    return OrlVec2(v.x * c - v.y * s, v.x * s + v.y * c);
}

// The atlas position of a point of the group's layout frame (already in its packing rotation).
OrlVec2 AtlasPosition(const SChunkGroup& sGroup, const OrlVec2& q)
{
    const OrlVec2& vecSize = sGroup.m_vecOutSize;
    const SAtlasTransform& a = sGroup.m_sAdjustment;
    const float fExtentX = sGroup.m_vecMax.x - sGroup.m_vecMin.x;
    const float fExtentY = sGroup.m_vecMax.y - sGroup.m_vecMin.y;
    // A group of no extent sits at its packed position.
    const float fX = fExtentX > 0.0f && std::isfinite(fExtentX)
                         ? (q.x - sGroup.m_vecMin.x) * (vecSize.x / fExtentX)
                         : 0.0f;
    const float fY = fExtentY > 0.0f && std::isfinite(fExtentY)
                         ? (q.y - sGroup.m_vecMin.y) * (vecSize.y / fExtentY)
                         : 0.0f;
    const OrlVec2 r((fX - vecSize.x * 0.5f) * a.m_fScaleX, (fY - vecSize.y * 0.5f) * a.m_fScaleY);
    const OrlVec2 s = Rotated(r, a.m_fRotate);
    return OrlVec2(s.x + vecSize.x * 0.5f + sGroup.m_vecOutPos.x + a.m_fTranslateX,
                   s.y + vecSize.y * 0.5f + sGroup.m_vecOutPos.y + a.m_fTranslateY);
}

void Vertex(const OrlVec2& vecAtlas, const OrlVec2& vecTexCoord, bool bTextured)
{
    if (bTextured)
    {
        glVertexAttrib4f(4, vecTexCoord.x, vecTexCoord.y, 0.0f, 1.0f);
        glVertexAttrib4f(5, 0.0f, 0.0f, 0.0f, 1.0f);
    }
    glVertex2f(2.0f * vecAtlas.x - 1.0f, 2.0f * vecAtlas.y - 1.0f);
}
} // namespace

void DrawGroup(const SChunkGroup* pGroup, bool bTextured, const CAtlasPreview::SGroupLayout* pLayout)
{
    if (pGroup == nullptr)
        return;
    const SChunkGroup& sGroup = *pGroup;
    const OrlVec2 vecMin = sGroup.m_vecMin;
    const OrlVec2 vecMax = sGroup.m_vecMax;
    if (!(vecMin.x <= vecMax.x) || !(vecMin.y <= vecMax.y))
        return;
    const SAtlasTransform& a = sGroup.m_sAdjustment;
    const std::size_t uiPoints =
        pLayout != nullptr ? std::min(pLayout->m_vPoints.size(), pLayout->m_vTexCoords.size()) / 3 * 3 : 0;
    if (uiPoints > 0 && !sGroup.m_bFullHeight && !sGroup.m_bFillRect)
    {
        const float c = std::cos(sGroup.m_fAngle);
        const float s = std::sin(sGroup.m_fAngle);
        // One array draw: a vertex call per point is far slower for groups of many triangles.
        std::vector<float> vPositions(2 * uiPoints);
        for (std::size_t i = 0; i < uiPoints; ++i)
        {
            const OrlVec2& p = pLayout->m_vPoints[i];
            const OrlVec2 vecAtlas = AtlasPosition(sGroup, OrlVec2(p.x * c - p.y * s, p.x * s + p.y * c));
            vPositions[2 * i] = 2.0f * vecAtlas.x - 1.0f;
            vPositions[2 * i + 1] = 2.0f * vecAtlas.y - 1.0f;
        }
        static_assert(sizeof(OrlVec2) == 2 * sizeof(float), "texture coordinates are read as float pairs");
        if (bTextured)
        {
            glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, 0, pLayout->m_vTexCoords.data());
            glEnableVertexAttribArray(4);
            glVertexAttrib4f(5, 0.0f, 0.0f, 0.0f, 1.0f);
        }
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, vPositions.data());
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(uiPoints));
        glDisableClientState(GL_VERTEX_ARRAY);
        if (bTextured)
            glDisableVertexAttribArray(4);
        return;
    }
    glBegin(GL_QUADS);
    if (sGroup.m_bFullHeight)
    {
        // A group that wraps in V spans the atlas height and moves and scales only across.
        const float x0 = sGroup.m_vecOutPos.x + a.m_fTranslateX;
        const float x1 = x0 + sGroup.m_vecOutSize.x * a.m_fScaleX;
        Vertex(OrlVec2(x0, 0.0f), OrlVec2(vecMin.x, 0.0f), bTextured);
        Vertex(OrlVec2(x1, 0.0f), OrlVec2(vecMax.x, 0.0f), bTextured);
        Vertex(OrlVec2(x1, 1.0f), OrlVec2(vecMax.x, 1.0f), bTextured);
        Vertex(OrlVec2(x0, 1.0f), OrlVec2(vecMin.x, 1.0f), bTextured);
    }
    else
    {
        const OrlVec2 avecCorners[4] = {vecMin, OrlVec2(vecMax.x, vecMin.y), vecMax,
                                        OrlVec2(vecMin.x, vecMax.y)};
        for (const OrlVec2& vecCorner : avecCorners)
        {
            // The bounds are in the packing rotation; the texture coordinates are the unrotated point.
            Vertex(AtlasPosition(sGroup, vecCorner), Rotated(vecCorner, -sGroup.m_fAngle), bTextured);
        }
    }
    glEnd();
}

void CAtlasPreview::SetUpView(float fEx, float fEy) const
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-fEx, fEx, -fEy, fEy, -2.0, 2.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glScalef(m_fZoom, m_fZoom, 1.0f);
    glTranslatef(fEx * m_vecPan.x, fEy * m_vecPan.y, 0.0f);
}

void CAtlasPreview::paintGL()
{
    if (!isVisible())
        return;
    const float fRatio = static_cast<float>(devicePixelRatioF());
    const int nW = static_cast<int>(static_cast<float>(width()) * fRatio);
    const int nH = static_cast<int>(static_cast<float>(height()) * fRatio);
    glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT |
                 GL_POLYGON_BIT | GL_LINE_BIT | GL_CURRENT_BIT | GL_VIEWPORT_BIT | GL_TRANSFORM_BIT);
    PrepareFlatDrawing();
    glViewport(0, 0, nW, nH);
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    ClampPan();
    float fEx = 1.0f;
    float fEy = 1.0f;
    ViewExtents(fEx, fEy);
    SetUpView(fEx, fEy);
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    glBegin(GL_QUADS);
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(1.0f, -1.0f);
    glVertex2f(1.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();

    // Textured pass: a selected group writes 1 into the stencil where it is filled.
    glEnable(GL_TEXTURE_2D);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    for (const auto& sEntry : m_mapGroups)
    {
        if (!IsShown(sEntry.first))
            continue;
        const CAssets::SMaterial* pMaterial = MaterialOf(sEntry.first);
        static const CAssets::SMaterial c_sEmpty;
        const CAssets::SMaterial& sMaterial = pMaterial != nullptr ? *pMaterial : c_sEmpty;
        const unsigned int uiTexture = sMaterial.m_aTextures[0].m_uiTexture;
        CShaderConstants::BindTexture(uiTexture, 0, false, false);
        glBindTexture(GL_TEXTURE_2D, uiTexture);
        WriteTexturePreviewMaps(sMaterial.m_aMaps[MAP_COLOR], false, sMaterial.m_aMaps[MAP_OPACITY], false,
                                false);
        const OrlVec3& vecTint = sMaterial.m_aMaps[MAP_COLOR].m_vecColor;
        glColor4f(vecTint.x, vecTint.y, vecTint.z, 1.0f);
        glVertexAttrib4f(11, vecTint.x, vecTint.y, vecTint.z, 1.0f);
        if (sEntry.second.m_sAdjustment.m_bFlag)
            glEnable(GL_STENCIL_TEST);
        if (m_pModel != nullptr)
            m_pModel->StartTexturePreviewShader();
        DrawGroup(&sEntry.second, true, LayoutOf(sEntry.first));
        glDisable(GL_STENCIL_TEST);
    }
    if (m_pModel != nullptr)
        m_pModel->StopTexturePreviewShader();
    glUseProgram(0);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_BLEND);

    // Outline pass: wide yellow lines only outside the selected groups' own fill.
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glLineWidth(5.0f);
    glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
    for (const auto& sEntry : m_mapGroups)
        if (IsShown(sEntry.first) && sEntry.second.m_sAdjustment.m_bFlag)
            DrawGroup(&sEntry.second, false, LayoutOf(sEntry.first));
    glDisable(GL_STENCIL_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

    DrawPickPass(fEx, fEy);
    glPopAttrib();
}

void CAtlasPreview::DrawPickPass(float fEx, float fEy)
{
    const int n = PickSide(width(), height());
    if (m_pPickBuffer != nullptr && m_pPickBuffer->width() != n)
    {
        delete m_pPickBuffer;
        m_pPickBuffer = nullptr;
    }
    if (m_pPickBuffer == nullptr)
    {
        QOpenGLFramebufferObjectFormat cFormat;
        cFormat.setMipmap(false);
        cFormat.setSamples(0);
        cFormat.setTextureTarget(GL_TEXTURE_2D);
        cFormat.setInternalTextureFormat(GL_RGBA);
        m_pPickBuffer = new QOpenGLFramebufferObject(n, n, cFormat);
    }
    if (!m_pPickBuffer->isValid() || !m_pPickBuffer->bind())
        return;
    glUseProgram(0);
    glViewport(0, 0, n, n);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.0, 1.0, -1.0, 1.0, -2.0, 2.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glScalef(m_fZoom, m_fZoom, 1.0f);
    glTranslatef(fEx * m_vecPan.x, fEy * m_vecPan.y, 0.0f);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LINE_SMOOTH);
    unsigned int uiColour = c_nFirstPickColour;
    for (const auto& sEntry : m_mapGroups)
    {
        if (!BelongsToCurrentAtlas(sEntry.first))
            continue;
        glColor4ub(static_cast<GLubyte>(uiColour & 0xFF), static_cast<GLubyte>((uiColour >> 8) & 0xFF),
                   static_cast<GLubyte>((uiColour >> 16) & 0xFF), 255);
        DrawGroup(&sEntry.second, false, LayoutOf(sEntry.first));
        ++uiColour;
    }
    m_pPickBuffer->release();
    m_cPickImage = m_pPickBuffer->toImage();
}
