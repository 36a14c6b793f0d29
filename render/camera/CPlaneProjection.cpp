#include "render/camera/CPlaneProjection.h"

#include "render/camera/CViewGrid.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlGrid.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace
{
// The depth either side of the plane through the origin that a plane view shows at the least.
constexpr double c_dLeastDepth = 1000.0;
} // namespace

CPlaneProjection::CPlaneProjection(CViewGrid* pGrid, OrlCameraDescription* pCameraDescription)
    : CProjection(pGrid, pCameraDescription)
{
}

CPlaneProjection::~CPlaneProjection()
{
    if (m_pGrid != nullptr)
        m_pGrid->ResetPlaneFrame();
}

OrlVec3 CPlaneProjection::Backward() const
{
    return Right().Cross(Up());
}

void CPlaneProjection::PrepareToRender(bool bPicking)
{
    OrlCameraDescription* pRecord = m_pCameraDescription;
    if (pRecord == nullptr || m_pGrid == nullptr)
    {
        return;
    }
    const OrlBox2 cView = m_pGrid->GetCurrentView();
    double dDepth = c_dLeastDepth;
    if (m_boxExtents.IsValid())
    {
        const double dSize = (m_boxExtents.m_vecMax - m_boxExtents.m_vecMin).Length();
        const double dCentre = m_boxExtents.Center().Length();
        if (std::isfinite(dSize) && std::isfinite(dCentre))
            dDepth = std::max(dDepth, 2.0 * (dSize + dCentre));
    }
    glMatrixMode(GL_PROJECTION);
    if (bPicking)
    {
        glGetIntegerv(GL_VIEWPORT, pRecord->m_aiViewport);
        glLoadIdentity();
        gluPickMatrix(static_cast<double>(m_nMouseX + pRecord->m_aiViewport[0]),
                      static_cast<double>(m_nMouseY + pRecord->m_aiViewport[1]), 6.0, 6.0,
                      pRecord->m_aiViewport);
        glOrtho(cView.m_vecMin.x, cView.m_vecMax.x, cView.m_vecMin.y, cView.m_vecMax.y, -dDepth, dDepth);
        glGetDoublev(GL_PROJECTION_MATRIX, pRecord->m_adPickProjection);
    }
    glLoadIdentity();
    glOrtho(cView.m_vecMin.x, cView.m_vecMax.x, cView.m_vecMin.y, cView.m_vecMax.y, -dDepth, dDepth);
    glMatrixMode(GL_MODELVIEW);
    const OrlVec3 vecRight = Right();
    const OrlVec3 vecUp = Up();
    const OrlVec3 vecBack = Backward();
    // Column-major: the rows of the rotation are the view's axes in world space.
    const GLfloat afView[16] = {vecRight.x, vecUp.x, vecBack.x, 0.0f, vecRight.y, vecUp.y, vecBack.y, 0.0f,
                                vecRight.z, vecUp.z, vecBack.z, 0.0f, 0.0f,       0.0f,    0.0f,      1.0f};
    glLoadMatrixf(afView);
    // The grid's z = 0 plane turned into the plane the view faces.
    OrlMatrix4 matPlane;
    for (int i = 0; i < 3; ++i)
    {
        matPlane(i, 0) = vecRight[i];
        matPlane(i, 1) = vecUp[i];
        matPlane(i, 2) = vecBack[i];
    }
    m_pGrid->SetPlaneFrame(matPlane);
    pRecord->m_bOrthographic = false;
    CollectProjectionInfo(bPicking);
}

OrlBox2 CPlaneProjection::FrameBox(const OrlBox3& cBox, float fScale) const
{
    if (!cBox.IsValid())
    {
        return OrlBox2(OrlVec2(-10.0f, -10.0f), OrlVec2(10.0f, 10.0f));
    }
    const OrlVec3 vecRight = Right();
    const OrlVec3 vecUp = Up();
    OrlVec2 vecMin(vecRight.Dot(cBox.m_vecMin), vecUp.Dot(cBox.m_vecMin));
    OrlVec2 vecMax(vecRight.Dot(cBox.m_vecMax), vecUp.Dot(cBox.m_vecMax));
    if (vecMin.x > vecMax.x)
        std::swap(vecMin.x, vecMax.x);
    if (vecMin.y > vecMax.y)
        std::swap(vecMin.y, vecMax.y);
    const float fScaleUsed = std::isfinite(fScale) && fScale > 0.0f ? fScale : 1.0f;
    const OrlVec2 vecCentre = (vecMin + vecMax) * 0.5f;
    OrlVec2 vecHalf = (vecMax - vecMin) * (0.5f * 1.1f * fScaleUsed);
    // A flat box still shows an area around it.
    const float fLeast = std::max({vecHalf.x, vecHalf.y, 0.5f});
    vecHalf.x = std::max(vecHalf.x, 0.05f * fLeast);
    vecHalf.y = std::max(vecHalf.y, 0.05f * fLeast);
    OrlVec2 vecFramedMin = vecCentre - vecHalf;
    OrlVec2 vecFramedMax = vecCentre + vecHalf;
    OrlVec2 vecAspectMin;
    OrlVec2 vecAspectMax;
    AdjustAspect(static_cast<int>(m_uiWidth), static_cast<int>(m_uiHeight), vecFramedMin, vecFramedMax,
                 vecAspectMin, vecAspectMax);
    OrlBox2 cFramed(vecAspectMin, vecAspectMax);
    if (!cFramed.IsValid())
    {
        return OrlBox2(OrlVec2(-10.0f, -10.0f), OrlVec2(10.0f, 10.0f));
    }
    return cFramed;
}

void CPlaneProjection::ZoomAll(const OrlVec3& /*vecLookA*/, const OrlVec3& /*vecLookB*/, float fScale)
{
    if (m_pGrid != nullptr)
        m_pGrid->SetCurrentView(FrameBox(m_boxExtents, fScale));
}

void CPlaneProjection::ZoomRegion(OrlBox3& cBox, const OrlVec3& /*vecLookA*/, const OrlVec3& /*vecLookB*/,
                                  float fScale)
{
    if (m_pGrid != nullptr)
        m_pGrid->SetCurrentView(FrameBox(cBox, fScale));
}

void CPlaneProjection::ZoomPrevious() {}
