#include "render/camera/CTrackballNavigation.h"

#include "framework/OrlSysApp.h"

CTrackballNavigation::CTrackballNavigation(OrlDisplayObject* pCamera) : CStandardNavigation(pCamera) {}

std::unique_ptr<CNavigation> CTrackballNavigation::CloneType(OrlDisplayObject* pCamera) const
{
    return CloneOf(*this, pCamera);
}

int CTrackballNavigation::GetType() const
{
    return NAVIGATION_TRACKBALL;
}

void CTrackballNavigation::MouseMotion(const OrlMouseState& cMouse, const OrlVec2& vecMotion, bool& bMoved)
{
    float fTranslateSign = 1.0f;
    float fRotateSign = 1.0f;
    float fZoomSign = 1.0f;
    ReverseSigns(fTranslateSign, fRotateSign, fZoomSign);
    SetKeyboardScale(cMouse);
    const OrlMatrix4 matTransform = ReadTransform();
    OrlMatrix4 matRotation = RotationOf(matTransform);
    const OrlVec3 vecPosition(matTransform[12], matTransform[13], matTransform[14]);
    float fDistance = (m_vecPivot - vecPosition).Length();
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const EDrag eDrag = DragOf(cMouse);
    if (eDrag == DRAG_ROTATE)
    {
        bMoved = true;
        const float fDegreesPerPixel = fRotateSign * m_fRotationScale * m_fUserRotationScale;
        OrlMatrix4 matTurn = Rotation(OrlVec3::kUnitY, -vecMotion.x * fDegreesPerPixel);
        matTurn.Rotate(OrlVec3::kUnitX, vecMotion.y * fDegreesPerPixel);
        matRotation = matRotation * matTurn;
    }
    else if (eDrag == DRAG_ZOOM)
    {
        bMoved = true;
        ZoomDrag(vecMotion, matRotation, pApp->IsShiftDown(), fDistance);
    }
    else if (eDrag == DRAG_PAN)
    {
        bMoved = true;
        PanDrag(vecMotion, matRotation, fDistance);
    }
    PlaceBehindPivot(matRotation, fDistance);
}

void CTrackballNavigation::Zoom(const OrlBox3& cBox, const OrlVec3& vecRight, const OrlVec3& vecUp)
{
    const float fFraming = SetFramingScales(cBox, 0.01f, 0.5f);
    OrlVec3 vecX = vecRight;
    OrlVec3 vecY = vecUp;
    vecX.Normalize();
    vecY.Normalize();
    const OrlVec3 vecZ = vecX.Cross(vecY);
    OrlMatrix4 matRotation;
    for (int i = 0; i < 3; ++i)
    {
        matRotation[i] = vecX[i];
        matRotation[4 + i] = vecY[i];
        matRotation[8 + i] = vecZ[i];
    }
    WriteTransform(m_vecPivot + vecZ * fFraming, matRotation);
    UpdateCameraToPivot();
}

void CTrackballNavigation::ReOrient()
{
    WriteTransform(m_vecPivot + m_vecCameraToPivot, RotationOf(ReadTransform()));
    UpdateCameraToPivot();
}
