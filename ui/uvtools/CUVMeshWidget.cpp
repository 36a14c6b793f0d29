// The UV mesh canvas: view, drawing and the drags of the edited area's corners.
// The blend function of GL 1.4 and the program switch of GL 2.0, which Qt's headers would include without
// their prototypes.
#define GL_GLEXT_PROTOTYPES
#include "ui/uvtools/CUVMeshWidget.h"

#include "ui/uvtools/TexturePreviewDrawing.h"
#include "ui/view/CViewCursors.h"
#include "ui/widgets/GlViewFormat.h"

#include "framework/Orl3dCamera.h"
#include "framework/OrlSysApp.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>

namespace
{
// Length in the x-y plane; z is ignored.
float Length(const OrlVec3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

bool IsFinite(const OrlVec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Whether p lies inside the triangle (a, b, c); a degenerate triangle contains nothing.
bool InTriangle(const OrlVec3& p, const OrlVec3& a, const OrlVec3& b, const OrlVec3& c)
{
    // Twice the signed area. Dividing by it makes the weights come out the same for either
    // winding. The negated comparison also rejects NaN.
    const float fArea = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (!(std::fabs(fArea) > 1e-12f))
        return false;
    // s and t are the weights of a and b, and 1 - s - t is that of c. For p (0.25, 0.25) in (0,
    // 0), (1, 0), (0, 1), s is 0.5 and t 0.25, which add up to 0.75, so p is inside.
    const float s = ((b.x - p.x) * (c.y - p.y) - (c.x - p.x) * (b.y - p.y)) / fArea;
    const float t = ((c.x - p.x) * (a.y - p.y) - (a.x - p.x) * (c.y - p.y)) / fArea;
    return s >= 0.0f && t >= 0.0f && s + t <= 1.0f;
}

float Clamp01(float f)
{
    // With the arguments in this order NaN gives 1, so the result is a number in 0 to 1 for any
    // input.
    return std::max(0.0f, std::min(1.0f, f));
}

// Along x a texture coordinate u lands at fW * ((1 - fTx) / 2 + fTx * fZoom * u + vecPan.x), and y
// works alike. The pan is thus a share of the widget's size and does not depend on the zoom.
OrlMatrix4 TextureToScreen(float fW, float fH, float fTx, float fTy, float fZoom, const OrlVec2& vecPan)
{
    OrlMatrix4 mat;
    mat.Translate((1.0f - fTx) * fW * 0.5f, (1.0f - fTy) * fH * 0.5f, 0.0f);
    mat.Scale(fW * fTx * fZoom, fH * fTy * fZoom, fZoom);
    mat.Translate(vecPan.x / fTx / fZoom, vecPan.y / fTy / fZoom, 0.0f);
    return mat;
}

// The pan's limits along one axis for a texture share t at zoom z.
float ClampPan(float fPan, float fT, float fZoom)
{
    // The factor frees the pan gradually while the texture is still smaller than the widget: 0 at
    // zoom 1, and 1 once the zoomed texture fills the axis. A share of 1 skips the division, which
    // would be by zero.
    float fFactor = 1.0f;
    if (fT < 1.0f - 1e-6f)
        fFactor = std::max(0.0f, std::min(1.0f, (fZoom - 1.0f) / (1.0f / fT - 1.0f)));
    // For a share of 0.5 at zoom 2 the factor is 1 and the limits are -0.75 and 0.25. For a share
    // of 1 at zoom 2 they are -1 and 0, so the texture's edges cannot come inside the widget.
    const float fUpper = fFactor * (1.0f - fT) * 0.5f;
    const float fLower = fFactor * ((1.0f - fZoom) * fT - (1.0f - fT) * 0.5f);
    return std::max(fLower, std::min(fUpper, fPan));
}
} // namespace

// The corners start as the full texture. Their order matters to the box and vertical drags: 1 and
// 3 are the neighbours of corner 0, and 2 is opposite to it.
CUVMeshWidget::CUVMeshWidget(QWidget* pParent)
    : QOpenGLWidget(pParent), m_vCorners{OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(1.0f, 0.0f, 0.0f),
                                         OrlVec3(1.0f, 1.0f, 0.0f), OrlVec3(0.0f, 1.0f, 0.0f)}
{
    setFormat(ViewSurfaceFormat(0));
    setFocusPolicy(Qt::StrongFocus);
    // Moves must arrive with no button held, because hovering is what chooses the handle that a
    // later press drags.
    setMouseTracking(true);
}

void CUVMeshWidget::SetMaterial(CAssets::SMaterial* pMaterial, bool bShowOpacity, int nShownArea)
{
    m_pMaterial = pMaterial;
    m_bShowOpacity = bShowOpacity;
    m_nShownArea = nShownArea;
    update();
}

// The zoom delta that no paint has applied yet is dropped too; otherwise the next paint would zoom
// away from 1 again.
void CUVMeshWidget::ResetPanZoom()
{
    m_fZoom = 1.0f;
    m_fZoomDelta = 0.0f;
    m_vecPan = OrlVec2(0.0f, 0.0f);
    update();
}

// The shown map is not consulted, so switching between colour and opacity leaves the view's
// proportions as they are. The first texture slot's size is preferred, and the colour map's size
// is used if that one is unusable.
void CUVMeshWidget::AspectFactors(float& fAx, float& fAy) const
{
    fAx = 1.0f;
    fAy = 1.0f;
    if (m_pMaterial == nullptr)
        return;
    const CAssets::SMaterial::STextureSlot& sSlot = m_pMaterial->m_aTextures[0];
    float fW = sSlot.m_fWidth;
    float fH = sSlot.m_fHeight;
    if (!(fW > 0.0f && fH > 0.0f))
    {
        fW = m_pMaterial->m_aMaps[MAP_COLOR].m_vecTexSize.x;
        fH = m_pMaterial->m_aMaps[MAP_COLOR].m_vecTexSize.y;
    }
    // Sizes of 0, negative or not finite give a square.
    if (fW > 0.0f && fH > 0.0f && std::isfinite(fW) && std::isfinite(fH))
    {
        fAx = fW;
        fAy = fH;
    }
}

void CUVMeshWidget::TextureFractions(int nWidth, int nHeight, float& fTx, float& fTy) const
{
    float fAx = 1.0f;
    float fAy = 1.0f;
    AspectFactors(fAx, fAy);
    const float fW = static_cast<float>(nWidth);
    const float fH = static_cast<float>(nHeight);
    // The axis with the larger product fills the widget and the other gets its proportional share.
    // A 512 x 256 texture in a 400 x 400 widget gives 204800 and 102400, hence shares of 1 and
    // 0.5.
    const float fM = std::max(fAx * fH, fAy * fW);
    fTx = 1.0f;
    fTy = 1.0f;
    if (fM >= 0.001f && std::isfinite(fM))
    {
        fTx = fAx * fH / fM;
        fTy = fAy * fW / fM;
    }
    // A share of 0 (an aspect beyond float's range) would make the view singular.
    if (!(fTx > 1e-6f) || !(fTy > 1e-6f))
    {
        fTx = 1.0f;
        fTy = 1.0f;
    }
}

void CUVMeshWidget::UpdateView(int nWidth, int nHeight)
{
    // An empty widget keeps the last matrices and leaves a waiting zoom delta for a later call.
    if (nWidth <= 0 || nHeight <= 0)
        return;
    const float fW = static_cast<float>(nWidth);
    const float fH = static_cast<float>(nHeight);
    float fTx = 1.0f;
    float fTy = 1.0f;
    TextureFractions(nWidth, nHeight, fTx, fTy);
    // The mouse handlers only add to the delta. It is applied here, where the widget's size and
    // the previous matrices are at hand.
    if (m_fZoomDelta != 0.0f)
    {
        const float fNewZoom = std::max(1.0f, m_fZoom + m_fZoomDelta);
        m_fZoomDelta = 0.0f;
        // Keep the texture point at the widget's centre where it is.
        const OrlVec3 vecCentre = m_matScreenToTexture * OrlVec3(fW * 0.5f, fH * 0.5f, 0.0f);
        // This is where the old centre point would land at the new zoom with the old pan. At width
        // 400, share 1 and zoom going from 1 to 2, it moves from 200 to 400, so the pan changes by
        // -0.5 to bring it back.
        const OrlVec3 vecNow = TextureToScreen(fW, fH, fTx, fTy, fNewZoom, m_vecPan) * vecCentre;
        if (IsFinite(vecNow))
        {
            m_vecPan.x -= (vecNow.x - fW * 0.5f) / fW;
            m_vecPan.y -= (vecNow.y - fH * 0.5f) / fH;
        }
        m_fZoom = fNewZoom;
    }
    if (!std::isfinite(m_fZoom) || m_fZoom < 1.0f)
        m_fZoom = 1.0f;
    if (!std::isfinite(m_vecPan.x) || !std::isfinite(m_vecPan.y))
        m_vecPan = OrlVec2(0.0f, 0.0f);
    // The limits depend on the zoom, so the pan is clamped after the zoom is final.
    m_vecPan.x = ClampPan(m_vecPan.x, fTx, m_fZoom);
    m_vecPan.y = ClampPan(m_vecPan.y, fTy, m_fZoom);
    const OrlMatrix4 matToScreen = TextureToScreen(fW, fH, fTx, fTy, m_fZoom, m_vecPan);
    OrlMatrix4 matToTexture = matToScreen;
    // Both matrices are replaced together, so that ToScreen and ToTexture stay inverse to each
    // other.
    if (matToTexture.Invert())
    {
        m_matTextureToScreen = matToScreen;
        m_matScreenToTexture = matToTexture;
    }
}

float CUVMeshWidget::DisplayScale() const
{
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const float fScale = pApp != nullptr ? pApp->GetDisplayScaling(true) : 1.0f;
    return fScale > 0.0f && std::isfinite(fScale) ? fScale : 1.0f;
}

void CUVMeshWidget::initializeGL() {}

// Corners are tested in screen pixels, so a handle is as easy to hit at any zoom, and they come
// before the area because part of each handle lies over it. Where handles overlap, the lowest
// index wins. The area itself is tested as two triangles that share the diagonal from corner 0 to
// corner 2.
int CUVMeshWidget::HandleAt(const OrlVec3& vecScreen) const
{
    const float fReach = c_fHandleRadius * DisplayScale();
    for (int i = 0; i < 4; ++i)
    {
        const OrlVec3 v = ToScreen(m_vCorners[static_cast<std::size_t>(i)]);
        if (Length(OrlVec3(v.x - vecScreen.x, v.y - vecScreen.y, 0.0f)) < fReach)
            return i;
    }
    const OrlVec3 p = ToTexture(vecScreen);
    if (InTriangle(p, m_vCorners[0], m_vCorners[1], m_vCorners[2]) ||
        InTriangle(p, m_vCorners[0], m_vCorners[2], m_vCorners[3]))
        return c_nWholeArea;
    return c_nNoHandle;
}

void CUVMeshWidget::mousePressEvent(QMouseEvent* pEvent)
{
    m_nLastX = pEvent->x();
    // Qt counts y downwards while the view counts upwards: in a widget 300 high, y 20 becomes 280.
    m_nLastY = height() - pEvent->y();
    // The press does not look for a handle; the drag takes the one found by the last hovering
    // move. With the middle button held, the left one belongs to zooming.
    if (pEvent->button() == Qt::LeftButton && (pEvent->buttons() & Qt::MiddleButton) == 0)
        m_bDragging = true;
    pEvent->accept();
    update();
}

void CUVMeshWidget::mouseReleaseEvent(QMouseEvent* pEvent)
{
    // The release of any button ends the drag, so letting go of one button after zooming with two
    // does not turn into a corner drag.
    m_bDragging = false;
    pEvent->accept();
    update();
}

void CUVMeshWidget::wheelEvent(QWheelEvent* pEvent)
{
    // A usual wheel notch of 120 changes the zoom by 0.12, and turning the wheel forward zooms
    // out. Several events before a paint add up.
    m_fZoomDelta -= 0.001f * static_cast<float>(pEvent->angleDelta().y());
    pEvent->accept();
    update();
}

void CUVMeshWidget::mouseMoveEvent(QMouseEvent* pEvent)
{
    setCursor(Qt::ArrowCursor);
    bool bTranslate = false;
    bool bRotate = false;
    bool bZoom = false;
    Orl3dCamera::GetReverseStates(bTranslate, bRotate, bZoom);
    const int nX = pEvent->x();
    const int nY = height() - pEvent->y();
    const Qt::MouseButtons eButtons = pEvent->buttons();
    const bool bMiddle = (eButtons & Qt::MiddleButton) != 0;
    // Both buttons together must be tested before the middle one alone, or zooming would be taken
    // for panning. A move of 100 pixels changes the zoom by 1.
    if (bMiddle && (eButtons & Qt::LeftButton) != 0)
    {
        setCursor(Qt::SizeVerCursor);
        const float fStep = 0.01f * static_cast<float>(nY - m_nLastY);
        m_fZoomDelta += bZoom ? fStep : -fStep;
    }
    else if (bMiddle)
    {
        setCursor(CViewCursors::Get().GetSizeAllCursor());
        const float fSign = bTranslate ? -1.0f : 1.0f;
        if (width() > 0 && height() > 0)
        {
            // Dividing by the widget's size gives the pan's unit, so the texture follows the
            // pointer pixel for pixel: 40 pixels in a width of 400 are 0.1.
            m_vecPan.x += fSign * static_cast<float>(nX - m_nLastX) / static_cast<float>(width());
            m_vecPan.y += fSign * static_cast<float>(nY - m_nLastY) / static_cast<float>(height());
        }
    }
    else
    {
        const OrlVec3 vecScreen(static_cast<float>(nX), static_cast<float>(nY), 0.0f);
        // The handle is chosen only while nothing is dragged, so a drag keeps its corner even when
        // the pointer crosses another one.
        if (!m_bDragging)
        {
            m_nHotHandle = HandleAt(vecScreen);
        }
        else
        {
            DragTo(vecScreen);
            emit AreaTransformed();
            pEvent->accept();
            update();
            // Return here because DragTo has set the last position, possibly to a clamped point;
            // the lines below would overwrite it with the raw pointer position.
            return;
        }
    }
    m_nLastX = nX;
    m_nLastY = nY;
    pEvent->accept();
    update();
}

void CUVMeshWidget::DragTo(const OrlVec3& vecScreen)
{
    OrlVec3 vecTexture = ToTexture(vecScreen);
    // The last position becomes the point the drag reached (moved inside the texture when clamped).
    OrlVec3 vecReached = vecScreen;
    // Corner 0 is the pivot the box turns about, so dragging it moves the whole area. The handle
    // stays changed for the rest of the drag.
    if (m_nHotHandle == 0 && m_nMode == MODE_BOX)
        m_nHotHandle = c_nWholeArea;
    if (m_nHotHandle == c_nWholeArea)
    {
        MoveArea(vecTexture);
    }
    else if (m_nHotHandle >= 0 && m_nHotHandle < 4)
    {
        // Box corners are handled in screen pixels and are not clamped, in line with the dialog,
        // which disables its clamp control in this mode.
        if (m_nMode == MODE_BOX)
        {
            DragBox(m_nHotHandle, vecScreen);
        }
        else
        {
            if (m_bClamp)
            {
                vecTexture = OrlVec3(Clamp01(vecTexture.x), Clamp01(vecTexture.y), 0.0f);
                // A pointer at texture x 1.2 puts the corner at 1.0, and the last position is set
                // to that point on the screen.
                vecReached = ToScreen(vecTexture);
            }
            if (m_nMode == MODE_VERTICAL)
                DragVertical(m_nHotHandle, vecTexture);
            else
                m_vCorners[static_cast<std::size_t>(m_nHotHandle)] =
                    OrlVec3(vecTexture.x, vecTexture.y, 0.0f);
        }
    }
    m_nLastX = static_cast<int>(std::lround(vecReached.x));
    m_nLastY = static_cast<int>(std::lround(vecReached.y));
}

// Shifts all corners by the texture distance between the last position and the new one, so the
// shape is kept.
void CUVMeshWidget::MoveArea(const OrlVec3& vecTexture)
{
    const OrlVec3 vecLast =
        ToTexture(OrlVec3(static_cast<float>(m_nLastX), static_cast<float>(m_nLastY), 0.0f));
    float fDx = vecTexture.x - vecLast.x;
    float fDy = vecTexture.y - vecLast.y;
    if (!std::isfinite(fDx) || !std::isfinite(fDy))
        return;
    if (m_bClamp)
    {
        float fMinX = m_vCorners[0].x;
        float fMaxX = fMinX;
        float fMinY = m_vCorners[0].y;
        float fMaxY = fMinY;
        for (const OrlVec3& v : m_vCorners)
        {
            fMinX = std::min(fMinX, v.x);
            fMaxX = std::max(fMaxX, v.x);
            fMinY = std::min(fMinY, v.y);
            fMaxY = std::max(fMaxY, v.y);
        }
        // The shift is limited, not the corners: an area from 0.2 to 0.7 asked to move by 0.5
        // moves by 0.3 and ends at 0.5 to 1.0. If the area is wider than 1, the outer maximum wins
        // and its lower edge goes to 0.
        fDx = std::max(-fMinX, std::min(1.0f - fMaxX, fDx));
        fDy = std::max(-fMinY, std::min(1.0f - fMaxY, fDy));
    }
    for (OrlVec3& v : m_vCorners)
    {
        v.x += fDx;
        v.y += fDy;
    }
}

void CUVMeshWidget::DragVertical(int nCorner, const OrlVec3& vecTexture)
{
    // Per dragged corner: the neighbour that takes its x, the one that takes its y, and the opposite one.
    static const int c_aanFollow[4][3] = {{3, 1, 2}, {2, 0, 3}, {1, 3, 0}, {0, 2, 1}};
    const int* pFollow = c_aanFollow[nCorner];
    std::vector<OrlVec3>& v = m_vCorners;
    v[static_cast<std::size_t>(nCorner)] = OrlVec3(vecTexture.x, vecTexture.y, 0.0f);
    OrlVec3& vecTakesX = v[static_cast<std::size_t>(pFollow[0])];
    OrlVec3& vecTakesY = v[static_cast<std::size_t>(pFollow[1])];
    vecTakesX.x = vecTexture.x;
    vecTakesY.y = vecTexture.y;
    // The opposite corner is built last, from the two neighbours just updated. Dragging corner 0
    // of the unit square to (0.2, 0.1) gives (0.2, 0.1), (1, 0.1), (1, 1), (0.2, 1). A freely
    // shaped area becomes an upright rectangle at the first step.
    v[static_cast<std::size_t>(pFollow[2])] = OrlVec3(vecTakesY.x, vecTakesX.y, 0.0f);
}

void CUVMeshWidget::DragBox(int nCorner, const OrlVec3& vecMouse)
{
    // The work is done in pixels because the view may scale x and y differently, and angles that
    // are right on the screen need not be right in texture space.
    OrlVec3 a[4];
    for (std::size_t i = 0; i < 4; ++i)
        a[i] = ToScreen(m_vCorners[i]);
    const OrlVec3 c0 = a[0];
    const auto Sub = [](const OrlVec3& p, const OrlVec3& q) { return OrlVec3(p.x - q.x, p.y - q.y, 0.0f); };
    const auto Add = [](const OrlVec3& p, const OrlVec3& q, float f)
    { return OrlVec3(p.x + q.x * f, p.y + q.y * f, 0.0f); };
    const OrlVec3 vecToMouse = Sub(vecMouse, c0);
    const float fToMouse = Length(vecToMouse);
    // A corner dragged onto the pivot gives the box no direction: the corners stay.
    if (!(fToMouse > 1e-4f))
        return;
    const OrlVec3 d(vecToMouse.x / fToMouse, vecToMouse.y / fToMouse, 0.0f);
    if (nCorner == 1)
    {
        // Corner 1 sets the direction and length of its edge, and the other side keeps its length.
        // With the pivot at (0, 0), the mouse at (30, 40) and h 10, d is (0.6, 0.8), which puts
        // corner 3 at (-8, 6) and corner 2 at (22, 46).
        const float h = Length(Sub(a[3], c0));
        a[1] = vecMouse;
        a[2] = Add(a[1], OrlVec3(-d.y, d.x, 0.0f), h);
        a[3] = Add(c0, OrlVec3(-d.y, d.x, 0.0f), h);
    }
    else if (nCorner == 3)
    {
        // The mirror case: the edge to corner 3 follows the mouse, and d turned clockwise gives
        // the direction of corner 1.
        const float w = Length(Sub(a[1], c0));
        a[3] = vecMouse;
        a[1] = Add(c0, OrlVec3(d.y, -d.x, 0.0f), w);
        a[2] = Add(a[3], OrlVec3(d.y, -d.x, 0.0f), w);
    }
    else
    {
        const OrlVec3 q = Sub(a[2], c0);
        const OrlVec3 s1 = Sub(a[1], c0);
        const OrlVec3 s3 = Sub(a[3], c0);
        const float fQ = Length(q);
        const float f1 = Length(s1);
        const float f3 = Length(s3);
        // A side of no length has no direction to turn, and dividing by it below would give NaN.
        if (!(fQ > 1e-4f) || !(f1 > 1e-4f) || !(f3 > 1e-4f))
            return;
        // The signed angle from the old diagonal to the new one, from their cross and dot
        // products. The sides turn by it, and their new lengths are the mouse vector's projections
        // on them. A 40 x 30 box whose corner 2 goes from (40, 30) to (-30, 40) turns by 90
        // degrees and keeps its size.
        const float fAngle =
            std::atan2(q.x * vecToMouse.y - q.y * vecToMouse.x, q.x * vecToMouse.x + q.y * vecToMouse.y);
        const float fCos = std::cos(fAngle);
        const float fSin = std::sin(fAngle);
        const auto Turned = [&](const OrlVec3& s, float fLength)
        { return OrlVec3((s.x * fCos - s.y * fSin) / fLength, (s.x * fSin + s.y * fCos) / fLength, 0.0f); };
        const OrlVec3 u1 = Turned(s1, f1);
        const OrlVec3 u3 = Turned(s3, f3);
        a[2] = vecMouse;
        a[1] = Add(c0, u1, vecToMouse.x * u1.x + vecToMouse.y * u1.y);
        a[3] = Add(c0, u3, vecToMouse.x * u3.x + vecToMouse.y * u3.y);
    }
    // Convert and check all four corners before storing any, so a failed conversion leaves the old
    // box whole.
    OrlVec3 avecTexture[4];
    for (std::size_t i = 0; i < 4; ++i)
    {
        avecTexture[i] = ToTexture(a[i]);
        if (!IsFinite(avecTexture[i]))
            return;
    }
    for (std::size_t i = 0; i < 4; ++i)
        m_vCorners[i] = OrlVec3(avecTexture[i].x, avecTexture[i].y, 0.0f);
}
