/*
 * Supplies the steps in which the trackball differs from the standard navigation: the turn of a
 * drag, the pivot-carrying test, framing and re-orienting. Zoom and ReOrient write the transform
 * first and then refresh the stored offset.
 */
#include "render/camera/CTrackballNavigation.h"

#include "framework/OrlSysApp.h"

CTrackballNavigation::CTrackballNavigation(OrlDisplayObject* pCamera) : CNavigationKind(pCamera) {}

void CTrackballNavigation::TurnDrag(OrlMatrix4& matRotation, const OrlVec2& vecMotion,
                                    float fDegreesPerPixel) const
{
    OrlMatrix4 matTurn = Rotation(OrlVec3::kUnitY, -vecMotion.x * fDegreesPerPixel);
    matTurn.Rotate(OrlVec3::kUnitX, vecMotion.y * fDegreesPerPixel);
    // Multiplying on the right applies the turn in the camera's own axes; on the left it would
    // turn about the parent's.
    matRotation = matRotation * matTurn;
}

bool CTrackballNavigation::CarriesPivot(OrlSysApp& cApp) const
{
    return cApp.IsShiftDown();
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
    // Uses the offset stored before the pivot changed: offset (0, 0, 10) and new pivot (5, 0, 0)
    // give (5, 0, 10).
    WriteTransform(m_vecPivot + m_vecCameraToPivot, RotationOf(ReadTransform()));
    UpdateCameraToPivot();
}
