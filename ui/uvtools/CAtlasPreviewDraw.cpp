// The atlas preview's drawing: the widget's making and end with its drawing resources, the groups in their
// atlas places, the view, the frame and the pick pass.

#define GL_GLEXT_PROTOTYPES
#include "ui/uvtools/CAtlasPreview.h"

#include "ui/uvtools/TexturePreviewDrawing.h"
#include "ui/view/CViewCursors.h"
#include "ui/widgets/FlatDrawingGl.h"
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

// Places points of a group's layout frame (already in its packing rotation) in the atlas: the group's
// extent scaled onto its packed cell, then its adjustment turned and scaled about the cell's centre and
// moved. The turn's sine and cosine are taken once for all the group's points.
class CAtlasPlacement
{
public:
    explicit CAtlasPlacement(const SChunkGroup& sGroup)
        : m_sGroup(sGroup), m_fCos(std::cos(sGroup.m_sAdjustment.m_fRotate)),
          m_fSin(std::sin(sGroup.m_sAdjustment.m_fRotate))
    {
        const float fExtentX = sGroup.m_vecMax.x - sGroup.m_vecMin.x;
        const float fExtentY = sGroup.m_vecMax.y - sGroup.m_vecMin.y;
        // A group of no extent sits at its packed position.
        m_bSpreadX = fExtentX > 0.0f && std::isfinite(fExtentX);
        m_bSpreadY = fExtentY > 0.0f && std::isfinite(fExtentY);
        m_fFactorX = m_bSpreadX ? sGroup.m_vecOutSize.x / fExtentX : 0.0f;
        m_fFactorY = m_bSpreadY ? sGroup.m_vecOutSize.y / fExtentY : 0.0f;
    }

    OrlVec2 operator()(const OrlVec2& q) const
    {
        const SChunkGroup& sGroup = m_sGroup;
        const OrlVec2& vecSize = sGroup.m_vecOutSize;
        const SAtlasTransform& a = sGroup.m_sAdjustment;
        const float fX = m_bSpreadX ? (q.x - sGroup.m_vecMin.x) * m_fFactorX : 0.0f;
        const float fY = m_bSpreadY ? (q.y - sGroup.m_vecMin.y) * m_fFactorY : 0.0f;
        const OrlVec2 r((fX - vecSize.x * 0.5f) * a.m_fScaleX, (fY - vecSize.y * 0.5f) * a.m_fScaleY);
        const OrlVec2 s(r.x * m_fCos - r.y * m_fSin, r.x * m_fSin + r.y * m_fCos);
        return OrlVec2(s.x + vecSize.x * 0.5f + sGroup.m_vecOutPos.x + a.m_fTranslateX,
                       s.y + vecSize.y * 0.5f + sGroup.m_vecOutPos.y + a.m_fTranslateY);
    }

private:
    const SChunkGroup& m_sGroup;
    float m_fCos;
    float m_fSin;
    bool m_bSpreadX = false;
    bool m_bSpreadY = false;
    float m_fFactorX = 0.0f;
    float m_fFactorY = 0.0f;
};

void Vertex(const OrlVec2& vecAtlas, const OrlVec2& vecTexCoord, bool bTextured)
{
    if (bTextured)
    {
        glVertexAttrib4f(4, vecTexCoord.x, vecTexCoord.y, 0.0f, 1.0f);
        glVertexAttrib4f(5, 0.0f, 0.0f, 0.0f, 1.0f);
    }
    glVertex2f(2.0f * vecAtlas.x - 1.0f, 2.0f * vecAtlas.y - 1.0f);
}

// How a group is drawn: not at all (bounds that hold nothing), as its layout's triangles, or as its
// rectangle.
enum class EGroupShape
{
    NOTHING,
    TRIANGLES,
    RECTANGLE
};

// The group's shape, and for triangles the number of layout points drawn (whole triangles).
EGroupShape ShapeOf(const SChunkGroup& sGroup, const CAtlasPreview::SGroupLayout* pLayout,
                    std::size_t& uiPoints)
{
    uiPoints = 0;
    if (!(sGroup.m_vecMin.x <= sGroup.m_vecMax.x) || !(sGroup.m_vecMin.y <= sGroup.m_vecMax.y))
        return EGroupShape::NOTHING;
    const std::size_t uiWhole =
        pLayout != nullptr ? std::min(pLayout->m_vPoints.size(), pLayout->m_vTexCoords.size()) / 3 * 3 : 0;
    if (uiWhole > 0 && !sGroup.m_bFullHeight && !sGroup.m_bFillRect)
    {
        uiPoints = uiWhole;
        return EGroupShape::TRIANGLES;
    }
    return EGroupShape::RECTANGLE;
}

// The view positions ([-1, 1] across the atlas) of the layout's first uiPoints points, two floats each.
void WriteLayoutPositions(const SChunkGroup& sGroup, const CAtlasPreview::SGroupLayout& sLayout,
                          std::size_t uiPoints, float* pOut)
{
    const CAtlasPlacement cPlace(sGroup);
    const float c = std::cos(sGroup.m_fAngle);
    const float s = std::sin(sGroup.m_fAngle);
    for (std::size_t i = 0; i < uiPoints; ++i)
    {
        const OrlVec2& p = sLayout.m_vPoints[i];
        const OrlVec2 vecAtlas = cPlace(OrlVec2(p.x * c - p.y * s, p.x * s + p.y * c));
        pOut[2 * i] = 2.0f * vecAtlas.x - 1.0f;
        pOut[2 * i + 1] = 2.0f * vecAtlas.y - 1.0f;
    }
}

// Draws the triangles of view positions (two floats a point), with texture coordinates in attribute 4
// when given, and per-point colours when given.
void DrawTriangleArrays(const float* pPositions, const OrlVec2* pTexCoords, const GLubyte* pColours,
                        GLint nFirst, GLsizei nCount)
{
    static_assert(sizeof(OrlVec2) == 2 * sizeof(float), "texture coordinates are read as float pairs");
    if (nCount <= 0)
        return;
    if (pTexCoords != nullptr)
    {
        glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, 0, pTexCoords);
        glEnableVertexAttribArray(4);
        glVertexAttrib4f(5, 0.0f, 0.0f, 0.0f, 1.0f);
    }
    if (pColours != nullptr)
    {
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, pColours);
        glEnableClientState(GL_COLOR_ARRAY);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, pPositions);
    glDrawArrays(GL_TRIANGLES, nFirst, nCount);
    glDisableClientState(GL_VERTEX_ARRAY);
    if (pColours != nullptr)
        glDisableClientState(GL_COLOR_ARRAY);
    if (pTexCoords != nullptr)
        glDisableVertexAttribArray(4);
}
} // namespace

// One paint's groups in map order, each with what every pass needs of it, and the triangles of all of
// them in shared arrays, so that each pass draws consecutive groups of equal state with one call.
struct CAtlasPreview::SPaintGroups
{
    struct SGroup
    {
        const SChunkGroup* m_pGroup = nullptr;
        const SGroupLayout* m_pLayout = nullptr;
        const CAssets::SMaterial* m_pMaterial = nullptr;
        bool m_bInAtlas = false;
        EGroupShape m_eShape = EGroupShape::NOTHING;
        // The group's points in the arrays.
        GLint m_nFirst = 0;
        GLsizei m_nCount = 0;
    };
    std::vector<SGroup> m_vGroups;
    // Two floats a point.
    std::vector<float> m_vPositions;
    std::vector<OrlVec2> m_vTexCoords;
    // The pick colour of each point, four bytes.
    std::vector<GLubyte> m_vPickColours;
};

CAtlasPreview::CAtlasPreview(QWidget* parent) : QOpenGLWidget(parent)
{
    setFormat(ViewSurfaceFormat(0));
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(64, 64);
}

CAtlasPreview::~CAtlasPreview()
{
    if (m_pPickBuffer != nullptr && context() != nullptr)
    {
        makeCurrent();
        delete m_pPickBuffer;
        m_pPickBuffer = nullptr;
        doneCurrent();
    }
    delete m_pPickBuffer;
}

void DrawGroup(const SChunkGroup* pGroup, bool bTextured, const CAtlasPreview::SGroupLayout* pLayout)
{
    if (pGroup == nullptr)
        return;
    const SChunkGroup& sGroup = *pGroup;
    std::size_t uiPoints = 0;
    const EGroupShape eShape = ShapeOf(sGroup, pLayout, uiPoints);
    if (eShape == EGroupShape::NOTHING)
        return;
    if (eShape == EGroupShape::TRIANGLES)
    {
        // One array draw: a vertex call per point is far slower for groups of many triangles.
        std::vector<float> vPositions(2 * uiPoints);
        WriteLayoutPositions(sGroup, *pLayout, uiPoints, vPositions.data());
        DrawTriangleArrays(vPositions.data(), bTextured ? pLayout->m_vTexCoords.data() : nullptr, nullptr, 0,
                           static_cast<GLsizei>(uiPoints));
        return;
    }
    const OrlVec2 vecMin = sGroup.m_vecMin;
    const OrlVec2 vecMax = sGroup.m_vecMax;
    const SAtlasTransform& a = sGroup.m_sAdjustment;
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
        const CAtlasPlacement cPlace(sGroup);
        const OrlVec2 avecCorners[4] = {vecMin, OrlVec2(vecMax.x, vecMin.y), vecMax,
                                        OrlVec2(vecMin.x, vecMax.y)};
        for (const OrlVec2& vecCorner : avecCorners)
        {
            // The bounds are in the packing rotation; the texture coordinates are the unrotated point.
            Vertex(cPlace(vecCorner), Rotated(vecCorner, -sGroup.m_fAngle), bTextured);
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
    DrawFlatRect(GL_QUADS, -1.0f, -1.0f, 1.0f, 1.0f);

    CollectPaintGroups();
    const SPaintGroups& sPaint = *m_pPaint;
    const std::vector<SPaintGroups::SGroup>& vGroups = sPaint.m_vGroups;
    // Draws the run of groups from i on that have the shape of group i and pass the test (at most one
    // group for rectangles, which are drawn one by one); returns the index after the run.
    const auto DrawRun = [&](std::size_t i, bool bTextured, const auto& fnSameRun)
    {
        const SPaintGroups::SGroup& sFirst = vGroups[i];
        if (sFirst.m_eShape != EGroupShape::TRIANGLES)
        {
            DrawGroup(sFirst.m_pGroup, bTextured, sFirst.m_pLayout);
            return i + 1;
        }
        std::size_t j = i + 1;
        GLsizei nCount = sFirst.m_nCount;
        while (j < vGroups.size() && vGroups[j].m_eShape == EGroupShape::TRIANGLES &&
               vGroups[j].m_nFirst == sFirst.m_nFirst + nCount && fnSameRun(vGroups[j]))
            nCount += vGroups[j++].m_nCount;
        DrawTriangleArrays(sPaint.m_vPositions.data(), bTextured ? sPaint.m_vTexCoords.data() : nullptr,
                           nullptr, sFirst.m_nFirst, nCount);
        return j;
    };

    // Textured pass: a selected group writes 1 into the stencil where it is filled. Consecutive groups
    // of one material and selection state are drawn together.
    glEnable(GL_TEXTURE_2D);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    for (std::size_t i = 0; i < vGroups.size();)
    {
        const SPaintGroups::SGroup& sGroup = vGroups[i];
        if (sGroup.m_eShape == EGroupShape::NOTHING)
        {
            ++i;
            continue;
        }
        static const CAssets::SMaterial c_sEmpty;
        const CAssets::SMaterial& sMaterial = sGroup.m_pMaterial != nullptr ? *sGroup.m_pMaterial : c_sEmpty;
        const unsigned int uiTexture = sMaterial.m_aTextures[0].m_uiTexture;
        CShaderConstants::BindTexture(uiTexture, 0, false, false);
        glBindTexture(GL_TEXTURE_2D, uiTexture);
        WriteTexturePreviewMaps(sMaterial.m_aMaps[MAP_COLOR], false, sMaterial.m_aMaps[MAP_OPACITY], false,
                                false);
        const OrlVec3& vecTint = sMaterial.m_aMaps[MAP_COLOR].m_vecColor;
        glColor4f(vecTint.x, vecTint.y, vecTint.z, 1.0f);
        glVertexAttrib4f(11, vecTint.x, vecTint.y, vecTint.z, 1.0f);
        const bool bSelected = sGroup.m_pGroup->m_sAdjustment.m_bFlag;
        if (bSelected)
            glEnable(GL_STENCIL_TEST);
        if (m_pModel != nullptr)
            m_pModel->StartTexturePreviewShader();
        i = DrawRun(i, true,
                    [&](const SPaintGroups::SGroup& sNext) {
                        return sNext.m_pMaterial == sGroup.m_pMaterial &&
                               sNext.m_pGroup->m_sAdjustment.m_bFlag == bSelected;
                    });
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
    const auto IsSelected = [](const SPaintGroups::SGroup& sGroup)
    { return sGroup.m_pGroup->m_sAdjustment.m_bFlag; };
    for (std::size_t i = 0; i < vGroups.size();)
    {
        if (vGroups[i].m_eShape == EGroupShape::NOTHING || !IsSelected(vGroups[i]))
            ++i;
        else
            i = DrawRun(i, false, IsSelected);
    }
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
    // Every group of the current atlas in its own colour; consecutive groups of triangles are drawn
    // together with their colours per point.
    const SPaintGroups& sPaint = *m_pPaint;
    const std::vector<SPaintGroups::SGroup>& vGroups = sPaint.m_vGroups;
    unsigned int uiColour = c_nFirstPickColour;
    for (std::size_t i = 0; i < vGroups.size();)
    {
        const SPaintGroups::SGroup& sGroup = vGroups[i];
        if (!sGroup.m_bInAtlas || sGroup.m_eShape == EGroupShape::NOTHING)
        {
            uiColour += sGroup.m_bInAtlas ? 1u : 0u;
            ++i;
            continue;
        }
        if (sGroup.m_eShape == EGroupShape::RECTANGLE)
        {
            glColor4ub(static_cast<GLubyte>(uiColour & 0xFF), static_cast<GLubyte>((uiColour >> 8) & 0xFF),
                       static_cast<GLubyte>((uiColour >> 16) & 0xFF), 255);
            DrawGroup(sGroup.m_pGroup, false, sGroup.m_pLayout);
            ++uiColour;
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        GLsizei nCount = sGroup.m_nCount;
        while (j < vGroups.size() && vGroups[j].m_bInAtlas && vGroups[j].m_eShape == EGroupShape::TRIANGLES &&
               vGroups[j].m_nFirst == sGroup.m_nFirst + nCount)
            nCount += vGroups[j++].m_nCount;
        uiColour += static_cast<unsigned int>(j - i);
        DrawTriangleArrays(sPaint.m_vPositions.data(), nullptr, sPaint.m_vPickColours.data(), sGroup.m_nFirst,
                           nCount);
        i = j;
    }
    m_pPickBuffer->release();
    m_cPickImage = m_pPickBuffer->toImage();
}

void CAtlasPreview::CollectPaintGroups()
{
    if (m_pPaint == nullptr)
        m_pPaint = std::make_unique<SPaintGroups>();
    SPaintGroups& sPaint = *m_pPaint;
    sPaint.m_vGroups.clear();
    std::size_t uiPoints = 0;
    for (const auto& sEntry : m_mapGroups)
    {
        if (!IsShown(sEntry.first))
            continue;
        SPaintGroups::SGroup sGroup;
        sGroup.m_pGroup = &sEntry.second;
        sGroup.m_pLayout = LayoutOf(sEntry.first);
        sGroup.m_pMaterial = MaterialOf(sEntry.first);
        sGroup.m_bInAtlas = BelongsToCurrentAtlas(sEntry.first);
        std::size_t uiCount = 0;
        sGroup.m_eShape = ShapeOf(sEntry.second, sGroup.m_pLayout, uiCount);
        sGroup.m_nFirst = static_cast<GLint>(uiPoints);
        sGroup.m_nCount = static_cast<GLsizei>(uiCount);
        uiPoints += uiCount;
        sPaint.m_vGroups.push_back(sGroup);
    }
    sPaint.m_vPositions.resize(2 * uiPoints);
    sPaint.m_vTexCoords.resize(uiPoints);
    sPaint.m_vPickColours.resize(4 * uiPoints);
    unsigned int uiColour = c_nFirstPickColour;
    for (const SPaintGroups::SGroup& sGroup : sPaint.m_vGroups)
    {
        const std::size_t uiFirst = static_cast<std::size_t>(sGroup.m_nFirst);
        const std::size_t uiCount = static_cast<std::size_t>(sGroup.m_nCount);
        if (uiCount > 0)
        {
            WriteLayoutPositions(*sGroup.m_pGroup, *sGroup.m_pLayout, uiCount,
                                 &sPaint.m_vPositions[2 * uiFirst]);
            std::copy_n(sGroup.m_pLayout->m_vTexCoords.begin(), uiCount,
                        sPaint.m_vTexCoords.begin() + uiFirst);
            const GLubyte aColour[4] = {static_cast<GLubyte>(uiColour & 0xFF),
                                        static_cast<GLubyte>((uiColour >> 8) & 0xFF),
                                        static_cast<GLubyte>((uiColour >> 16) & 0xFF), 255};
            for (std::size_t k = uiFirst; k < uiFirst + uiCount; ++k)
                std::copy(std::begin(aColour), std::end(aColour), &sPaint.m_vPickColours[4 * k]);
        }
        if (sGroup.m_bInAtlas)
            ++uiColour;
    }
}
