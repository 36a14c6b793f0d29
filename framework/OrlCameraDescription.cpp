/*
 * Finds the world length one screen pixel covers at a point by projecting two points and inverting
 * their pixel distance, from matrices, viewport and axes already in the record.
 */
#include "framework/OrlCameraDescription.h"
#include "framework/OrlCameraPixels.h"

#include <GL/glu.h>

#include <cmath>

void OrlCameraDescription::UpdateUnitsPerPixel()
{
    // The call falls back on this field's old value, so a failed projection leaves it unchanged.
    m_fUnitsPerPixel = UnitsPerPixelAt(*this, m_vecPosition + m_vecLook * (m_fFarPlane * 0.1f));
}

float UnitsPerPixelAt(const OrlCameraDescription& cCamera, const OrlVec3& vecPoint)
{
    // The result is in world units only while m_vecRight has length one.
    const OrlVec3 vecAside = vecPoint + cCamera.m_vecRight;
    GLdouble adFirst[3] = {0.0, 0.0, 0.0};
    GLdouble adSecond[3] = {0.0, 0.0, 0.0};
    if (gluProject(vecPoint.x, vecPoint.y, vecPoint.z, cCamera.m_adModelView, cCamera.m_adProjection,
                   cCamera.m_aiViewport, &adFirst[0], &adFirst[1], &adFirst[2]) != GL_TRUE ||
        gluProject(vecAside.x, vecAside.y, vecAside.z, cCamera.m_adModelView, cCamera.m_adProjection,
                   cCamera.m_aiViewport, &adSecond[0], &adSecond[1], &adSecond[2]) != GL_TRUE)
    {
        return cCamera.m_fUnitsPerPixel;
    }
    const double dX = adSecond[0] - adFirst[0];
    const double dY = adSecond[1] - adFirst[1];
    const double dDistance = std::sqrt(dX * dX + dY * dY);
    // Points 50 pixels apart give 0.02; a zero distance would divide by zero.
    if (dDistance != 0.0 && std::isfinite(dDistance))
    {
        return static_cast<float>(1.0 / dDistance);
    }
    return cCamera.m_fUnitsPerPixel;
}
