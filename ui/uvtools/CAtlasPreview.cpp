// The atlas preview: view, the textured, outline and pick passes, picking, tools and keys.
// The blend function of GL 1.4 and the program switch of GL 2.0, which Qt's headers would include without
// their prototypes.
#define GL_GLEXT_PROTOTYPES
#include "ui/uvtools/CAtlasPreview.h"

#include "ui/uvtools/TexturePreviewDrawing.h"
#include "ui/view/CViewCursors.h"

#include "framework/CShaderConstants.h"
#include "framework/Orl3dCamera.h"
#include "framework/OrlSysApp.h"
#include "geometry/CSkin.h"
#include "geometry/CTreeGeometry.h"
#include "model/tree/CTreeModel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace
{
// Scales are measured from 1, the rest from 0. The test is written as "not below the threshold" so
// that a NaN, which fails every comparison, counts as adjusted. The selection flag plays no part.
bool IsAdjusted(const SAtlasTransform& s)
{
    const float afFromIdentity[] = {s.m_fTranslateX, s.m_fTranslateY, s.m_fScaleX - 1.0f, s.m_fScaleY - 1.0f,
                                    s.m_fRotate};
    return std::any_of(std::begin(afFromIdentity), std::end(afFromIdentity),
                       [](float f) { return !(std::fabs(f) < CAtlasPreview::c_fAdjusted); });
}
} // namespace

// The pointer goes into m_mapLayouts and dies when TakeLayoutsFromChunks clears that map, so it
// must not be kept across that call.
const CAtlasPreview::SGroupLayout* CAtlasPreview::LayoutOf(const SChunkGroupKey& sKey) const
{
    const auto it = m_mapLayouts.find(sKey);
    return it != m_mapLayouts.end() ? &it->second : nullptr;
}

void CAtlasPreview::TakeLayoutsFromChunks()
{
    m_mapLayouts.clear();
    if (m_pGeometry == nullptr)
        return;
    for (const auto& sEntry : m_mapGroups)
    {
        SGroupLayout sLayout;
        for (const STreeGeometryChunk* pChunk : sEntry.second.m_vecChunks)
        {
            const CSkin* pSkin = pChunk != nullptr ? pChunk->m_pSkin : nullptr;
            if (pSkin == nullptr || pSkin->GetIndices() == nullptr)
                continue;
            const unsigned int uiIndices = 3 * pSkin->GetNumTriangles();
            // A negative first index means the chunk covers its whole mesh, and the end index is
            // then ignored as well.
            const unsigned int uiFirst = pChunk->m_nFirstTriangleIndex < 0
                                             ? 0
                                             : static_cast<unsigned int>(pChunk->m_nFirstTriangleIndex);
            // The end is cut to the mesh and a negative end becomes 0, which leaves the chunk
            // empty. With 10 triangles (30 indices), first 6 and end 40, the loop runs from 6 to
            // 30 and takes 8 triangles.
            const unsigned int uiEnd =
                pChunk->m_nFirstTriangleIndex < 0
                    ? uiIndices
                    : std::min(uiIndices,
                               static_cast<unsigned int>(std::max(pChunk->m_nEndTriangleIndex, 0)));
            const unsigned int* pIndices = pSkin->GetIndices();
            for (unsigned int i = uiFirst; i + 3 <= uiEnd; i += 3)
            {
                // A triangle that names no vertex of the mesh is left out.
                if (!pSkin->TriangleInRange(i))
                    continue;
                for (unsigned int k = 0; k < 3; ++k)
                {
                    const OrlVec2 vecUv =
                        m_pGeometry->ChunkTexCoord(*pChunk, pIndices[i + k], sEntry.second.m_bUnwrapped);
                    // Both lists grow together, so entry n of one always belongs to entry n of the
                    // other.
                    sLayout.m_vPoints.push_back(vecUv);
                    sLayout.m_vTexCoords.push_back(vecUv);
                }
            }
        }
        // A group without usable triangles gets no entry, so that LayoutOf returns null for it
        // instead of an empty layout.
        if (!sLayout.m_vPoints.empty())
            m_mapLayouts.emplace(sEntry.first, std::move(sLayout));
    }
    update();
}

void CAtlasPreview::SetAtlas(std::string strName)
{
    m_strAtlas = std::move(strName);
    for (auto& sEntry : m_mapGroups)
        sEntry.second.m_sAdjustment.m_bFlag = false;
    update();
}

void CAtlasPreview::SetCurrentTool(ETool eTool)
{
    m_eCurrentTool = eTool;
    update();
}

// Kept adjustments go in first and the groups' own state then overrides them by name. The erase
// matters: if a kept entry scales a group by 2 and the user has since brought that group back to
// 1, the old entry must not be handed out again.
void CAtlasPreview::GetAtlasAdjustments(std::map<std::string, SAtlasTransform>& mapAdjustments) const
{
    mapAdjustments.clear();
    for (const auto& sEntry : m_mapAdjustments)
        if (IsAdjusted(sEntry.second))
            mapAdjustments.insert(sEntry);
    for (const auto& sEntry : m_mapGroups)
    {
        const std::string strName = sEntry.first.GetName();
        if (IsAdjusted(sEntry.second.m_sAdjustment))
            mapAdjustments[strName] = sEntry.second.m_sAdjustment;
        else
            mapAdjustments.erase(strName);
    }
}

void CAtlasPreview::SetAtlasAdjustments(const std::map<std::string, SAtlasTransform>& mapAdjustments)
{
    m_mapAdjustments = mapAdjustments;
    ApplyAdjustments(m_mapGroups, mapAdjustments);
    update();
}

// The kept map is emptied too, otherwise GetAtlasAdjustments would still return entries for names
// that no group bears. The selection shares the struct with the adjustment, so it is saved and put
// back around the reset.
void CAtlasPreview::ResetAtlasAdjustments()
{
    m_mapAdjustments.clear();
    for (auto& sEntry : m_mapGroups)
    {
        SAtlasTransform& s = sEntry.second.m_sAdjustment;
        const bool bSelected = s.m_bFlag;
        s = SAtlasTransform();
        s.m_bFlag = bSelected;
    }
    update();
}

const CAssets::SMaterial* CAtlasPreview::MaterialOf(const SChunkGroupKey& sKey) const
{
    if (sKey.m_nMaterial > 0)
    {
        if (m_pGeometry == nullptr)
            return nullptr;
        const CTreeGeometry::MaterialMap& mapMaterials = m_pGeometry->GetMaterials();
        const auto it = mapMaterials.find(sKey.m_nMaterial);
        return it != mapMaterials.end() ? &it->second : nullptr;
    }
    return m_pModel != nullptr ? &m_pModel->GetAssets()->GetDefaultMaterial() : nullptr;
}

// A group whose material is not found is treated as having an empty atlas name.
bool CAtlasPreview::BelongsToCurrentAtlas(const SChunkGroupKey& sKey) const
{
    const CAssets::SMaterial* pMaterial = MaterialOf(sKey);
    const std::string strAtlas = pMaterial != nullptr ? pMaterial->m_strAtlasName : std::string();
    return strAtlas == m_strAtlas;
}

bool CAtlasPreview::IsShown(const SChunkGroupKey& sKey) const
{
    return (m_pGeometry != nullptr && !m_pGeometry->m_sOptions.AtlasAllowSeparate) ||
           BelongsToCurrentAtlas(sKey);
}

// Half extents of the view, with the shorter side at 1: a widget of 800 by 400 gives 2 and 1. The
// sizes are raised to at least 1 to avoid dividing by zero.
void CAtlasPreview::ViewExtents(float& fEx, float& fEy) const
{
    const float fW = static_cast<float>(std::max(1, width()));
    const float fH = static_cast<float>(std::max(1, height()));
    fEx = fH > fW ? 1.0f : fW / fH;
    fEy = fH > fW ? fH / fW : 1.0f;
}

void CAtlasPreview::ClampPan()
{
    float fEx = 1.0f;
    float fEy = 1.0f;
    ViewExtents(fEx, fEy);
    if (!std::isfinite(m_fZoom) || m_fZoom < 1.0f)
        m_fZoom = 1.0f;
    // The pan may go only as far as the zoomed atlas reaches beyond the view. For a square widget
    // the limit is 0 at zoom 1 and (2 - 1) / 1 / 2 = 0.5 at zoom 2.
    const float fLimitX = std::max(m_fZoom - fEx, 0.0f) / fEx / m_fZoom;
    const float fLimitY = std::max(m_fZoom - fEy, 0.0f) / fEy / m_fZoom;
    // A NaN would come out of the min and max as the limit itself, so a pan that is not finite is
    // set to 0 first.
    m_vecPan.x = std::isfinite(m_vecPan.x) ? std::max(-fLimitX, std::min(fLimitX, m_vecPan.x)) : 0.0f;
    m_vecPan.y = std::isfinite(m_vecPan.y) ? std::max(-fLimitY, std::min(fLimitY, m_vecPan.y)) : 0.0f;
}

// For 800 by 600 the quarter is 150 and the result 256. The loop goes on at equality, so a quarter
// of exactly 128 also gives 256.
int CAtlasPreview::PickSide(int nWidth, int nHeight)
{
    const int m = std::min(nWidth, nHeight) / 4;
    if (m <= 0)
        return 1;
    int n = 1;
    while (n <= m)
        n *= 2;
    return n;
}

void CAtlasPreview::Pick(const QPoint& cPoint, bool bAdd)
{
    m_nLastX = cPoint.x();
    m_nLastY = cPoint.y();
    if (m_cPickImage.width() <= 0)
    {
        update();
        return;
    }
    const int nW = width();
    const int nH = height();
    // The pick image covers only the central square of the widget, so the point is first moved by
    // the margin on the longer side. In a widget of 1000 by 600 with an image 256 wide, x = 500
    // becomes 256 * (500 - 200) / 600 = 128.
    const int e = std::min(nW, nH);
    int nOffsetX = 0;
    int nOffsetY = 0;
    if (nW >= nH + 2)
        nOffsetX = (nW - nH) / 2;
    else if (nH >= nW + 2)
        nOffsetY = (nH - nW) / 2;
    int nPicked = -1;
    if (e > 0)
    {
        // Integer division rounds towards zero, so a point one pixel left of the square would also
        // give column 0. That is why the test below compares the point with the offsets as well.
        const int nPx =
            static_cast<int>(static_cast<long long>(m_cPickImage.width()) * (cPoint.x() - nOffsetX) / e);
        const int nPy =
            static_cast<int>(static_cast<long long>(m_cPickImage.height()) * (cPoint.y() - nOffsetY) / e);
        // Outside the central square nothing is picked.
        if (cPoint.x() >= nOffsetX && cPoint.y() >= nOffsetY && nPx >= 0 && nPy >= 0 &&
            nPx < m_cPickImage.width() && nPy < m_cPickImage.height())
        {
            const QRgb uiPixel = m_cPickImage.pixel(nPx, nPy);
            // Red is the low byte of the group number, offset by the first pick colour: red 20
            // with green 1 is 20 + 256 - 16 = 260. A black pixel gives -16, which matches no
            // group.
            nPicked = qRed(uiPixel) + 256 * qGreen(uiPixel) + 65536 * qBlue(uiPixel) - c_nFirstPickColour;
        }
    }
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const bool bCtrl = pApp != nullptr && pApp->IsCtrlDown();
    // Counts only groups of the current atlas, in map order, so the pick colours must be numbered
    // in that same order. Groups of other atlases are skipped before the count and keep their
    // selection.
    int i = 0;
    for (auto& sEntry : m_mapGroups)
    {
        if (!BelongsToCurrentAtlas(sEntry.first))
            continue;
        const bool bHit = i++ == nPicked;
        bool& bSelected = sEntry.second.m_sAdjustment.m_bFlag;
        // Without Ctrl, a click that hits nothing clears the selection of this atlas.
        if (!bCtrl)
            bSelected = bHit;
        else if (bHit)
            bSelected = bAdd ? true : !bSelected;
    }
    update();
}

void CAtlasPreview::EditSelection(float fDx, float fDy)
{
    for (auto& sEntry : m_mapGroups)
    {
        SChunkGroup& sGroup = sEntry.second;
        // A selected group that is not drawn stays as it is.
        if (!sGroup.m_sAdjustment.m_bFlag || !IsShown(sEntry.first))
            continue;
        SAtlasTransform& a = sGroup.m_sAdjustment;
        // Full-height groups ignore vertical movement, so they can be moved and scaled only
        // horizontally and cannot be turned.
        const float fGroupDy = sGroup.m_bFullHeight ? 0.0f : fDy;
        switch (m_eCurrentTool)
        {
            case TOOL_TRANSLATE:
                a.m_fTranslateX += fDx;
                a.m_fTranslateY += fGroupDy;
                break;
            case TOOL_ROTATE:
                a.m_fRotate += fGroupDy;
                break;
            case TOOL_SCALE_UNIFORM:
                if (!sGroup.m_bFullHeight)
                {
                    // The larger movement decides, with its sign: 0.1 across and -0.4 up changes
                    // both scales by 0.25 * -0.4 = -0.1.
                    const float d = std::fabs(fDx) < std::fabs(fDy) ? fDy : fDx;
                    a.m_fScaleX += 0.25f * d;
                    a.m_fScaleY += 0.25f * d;
                }
                break;
            case TOOL_SCALE:
                a.m_fScaleX += 0.25f * fDx;
                a.m_fScaleY += 0.25f * fGroupDy;
                break;
        }
    }
}

void CAtlasPreview::mousePressEvent(QMouseEvent* pEvent)
{
    m_nLastX = pEvent->x();
    m_nLastY = pEvent->y();
    // The pick waits for the next move or release, because only then is it known whether this is a
    // drag or a click.
    if (pEvent->button() == Qt::LeftButton)
        m_bPickPending = true;
    pEvent->accept();
}

void CAtlasPreview::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (m_bPickPending)
    {
        // A drag adds the group instead of toggling it, so a Ctrl drag that starts on a selected
        // group does not deselect it. Pick also stores this position as the last one, so the first
        // move edits by zero.
        Pick(pEvent->pos(), true);
        m_bPickPending = false;
    }
    // Movement is measured in fractions of the shorter side, with up as positive: 60 pixels up in
    // a 600 pixel square is 0.1.
    const float e = static_cast<float>(std::max(1, std::min(width(), height())));
    float fDx = static_cast<float>(pEvent->x() - m_nLastX) / e;
    float fDy = -static_cast<float>(pEvent->y() - m_nLastY) / e;
    m_nLastX = pEvent->x();
    m_nLastY = pEvent->y();
    bool bTranslate = false;
    bool bRotate = false;
    bool bZoom = false;
    Orl3dCamera::GetReverseStates(bTranslate, bRotate, bZoom);
    const Qt::MouseButtons eButtons = pEvent->buttons();
    const bool bMiddle = (eButtons & Qt::MiddleButton) != 0;
    // Both buttons must be tested before the middle button alone, which would otherwise take this
    // case.
    if (bMiddle && (eButtons & Qt::LeftButton) != 0)
    {
        setCursor(Qt::SizeVerCursor);
        m_fZoom = std::max(1.0f, m_fZoom + (bZoom ? -0.01f : 0.01f) * fDy);
    }
    else if (bMiddle)
    {
        setCursor(CViewCursors::Get().GetSizeAllCursor());
        // The shorter side spans 2 units at zoom 1, hence the factor. At zoom 4 a drag of 0.1 pans
        // by 2 * 0.1 / 4 = 0.05.
        const float k = (bTranslate ? -2.0f : 2.0f) / m_fZoom;
        m_vecPan.x += k * fDx;
        m_vecPan.y += k * fDy;
    }
    else if ((eButtons & (Qt::LeftButton | Qt::RightButton)) != 0)
    {
        EditSelection(fDx / m_fZoom, fDy / m_fZoom);
    }
    pEvent->accept();
    update();
}

void CAtlasPreview::mouseReleaseEvent(QMouseEvent* pEvent)
{
    // A pick still pending here means the mouse did not move since the press, so a Ctrl click
    // toggles.
    if (m_bPickPending)
        Pick(pEvent->pos(), false);
    if (pEvent->button() == Qt::LeftButton)
        m_bPickPending = false;
    setCursor(Qt::ArrowCursor);
    pEvent->accept();
    update();
}

// Qt sends this in place of the second press, so no pick becomes pending and the release that
// follows leaves the selection alone.
void CAtlasPreview::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    if ((pEvent->buttons() & Qt::LeftButton) != 0)
    {
        m_vecPan = OrlVec2(0.0f, 0.0f);
        m_fZoom = 1.0f;
    }
    pEvent->accept();
    update();
}

void CAtlasPreview::wheelEvent(QWheelEvent* pEvent)
{
    bool bTranslate = false;
    bool bRotate = false;
    bool bZoom = false;
    Orl3dCamera::GetReverseStates(bTranslate, bRotate, bZoom);
    // A usual wheel notch is 120, so it changes the zoom by 0.12. The zoom does not go below 1.
    const float fStep = 0.001f * static_cast<float>(pEvent->angleDelta().y());
    m_fZoom = std::max(1.0f, m_fZoom + (bZoom ? fStep : -fStep));
    pEvent->accept();
    update();
}

void CAtlasPreview::keyReleaseEvent(QKeyEvent* pEvent)
{
    // Without this, holding R could flip between the two scale tools again and again.
    if (pEvent->isAutoRepeat())
        return;
    switch (pEvent->key())
    {
        case Qt::Key_W:
            m_eCurrentTool = TOOL_TRANSLATE;
            break;
        case Qt::Key_E:
            m_eCurrentTool = TOOL_ROTATE;
            break;
        case Qt::Key_R:
            // R starts with uniform scaling when coming from another tool, and further presses
            // alternate between the two.
            m_eCurrentTool = m_eCurrentTool == TOOL_SCALE_UNIFORM ? TOOL_SCALE : TOOL_SCALE_UNIFORM;
            break;
        default:
            // Other keys go to the base class and return early, so that ToolChanged is not
            // reported for them.
            QOpenGLWidget::keyReleaseEvent(pEvent);
            return;
    }
    emit ToolChanged();
    update();
}
