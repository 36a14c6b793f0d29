/*
 * Works out a corner widget's size, far distance and view rotation as plain numbers, without
 * calling OpenGL; the drawing functions take the last two from here.
 */
#include "scene/CornerWidget.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlVector.h"

#include <cmath>

namespace
{
OrlVec3 Normalised(const OrlVec3& v)
{
    const float fLength = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector comes back unchanged, which the test for parallel axes below relies on.
    return fLength > 0.0f ? OrlVec3(v.x / fLength, v.y / fLength, v.z / fLength) : v;
}

OrlVec3 Cross(const OrlVec3& a, const OrlVec3& b)
{
    return OrlVec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
} // namespace

int CornerWidgetSize()
{
    const float fScaling =
        OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetDisplayScaling(true) : 1.0f;
    return static_cast<int>(65.0f * fScaling);
}

float CornerWidgetFarPlane(const OrlCameraDescription& cCamera)
{
    const float fFar = 2.0f * cCamera.m_fFarPlane / cCamera.m_fNearPlane;
    // The negated comparisons also catch NaN, as from 0 / 0 above; near 1 and far 2 give exactly
    // 4, hence 1000.
    if (!(cCamera.m_fNearPlane > 0.0f) || !std::isfinite(fFar) || !(fFar > 4.0f))
        return 1000.0f;
    return fFar;
}

void CornerWidgetViewRotation(const OrlCameraDescription& cCamera, float afMatrix[16])
{
    const OrlVec3 vecBack =
        Normalised(OrlVec3(-cCamera.m_vecLook.x, -cCamera.m_vecLook.y, -cCamera.m_vecLook.z));
    OrlVec3 vecRight = Normalised(Cross(cCamera.m_vecUp, vecBack));
    if (!(vecRight.x * vecRight.x + vecRight.y * vecRight.y + vecRight.z * vecRight.z > 0.0f))
        vecRight = Normalised(cCamera.m_vecRight);
    // Both inputs are unit length and, outside the fallback, perpendicular, so the product needs
    // no normalising.
    const OrlVec3 vecUp = Cross(vecBack, vecRight);
    const OrlVec3 aRows[3] = {vecRight, vecUp, vecBack};
    for (int c = 0; c < 16; ++c)
        afMatrix[c] = 0.0f;
    for (int r = 0; r < 3; ++r)
    {
        // Each axis fills one row, so the y of vecUp lands at index 5.
        afMatrix[0 * 4 + r] = aRows[r].x;
        afMatrix[1 * 4 + r] = aRows[r].y;
        afMatrix[2 * 4 + r] = aRows[r].z;
    }
    afMatrix[15] = 1.0f;
}
