#include "framework/OrlCameraDescription.h"

#include <GL/glu.h>

#include <cmath>

void OrlCameraDescription::UpdateUnitsPerPixel()
{
    const OrlVec3 vecAhead = m_vecPosition + m_vecLook * (m_fFarPlane * 0.1f);
    const OrlVec3 vecAside = vecAhead + m_vecRight;
    GLdouble adFirst[3] = {0.0, 0.0, 0.0};
    GLdouble adSecond[3] = {0.0, 0.0, 0.0};
    if (gluProject(vecAhead.x, vecAhead.y, vecAhead.z, m_adModelView, m_adProjection, m_aiViewport,
                   &adFirst[0], &adFirst[1], &adFirst[2]) != GL_TRUE ||
        gluProject(vecAside.x, vecAside.y, vecAside.z, m_adModelView, m_adProjection, m_aiViewport,
                   &adSecond[0], &adSecond[1], &adSecond[2]) != GL_TRUE)
    {
        return;
    }
    const double dX = adSecond[0] - adFirst[0];
    const double dY = adSecond[1] - adFirst[1];
    const double dDistance = std::sqrt(dX * dX + dY * dY);
    if (dDistance != 0.0 && std::isfinite(dDistance))
    {
        m_fUnitsPerPixel = static_cast<float>(1.0 / dDistance);
    }
}
