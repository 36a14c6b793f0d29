/*
 * Maps points between window and world space by handing a camera record's matrices and viewport to
 * GLU, then narrowing the double results to float.
 */
#include "ui/editing/WindowUnproject.h"

#include "framework/OrlCameraDescription.h"

#include <GL/glu.h>

#include <cmath>

bool UnprojectWindowPoint(const OrlCameraDescription& cCamera, double dX, double dY, double dDepth,
                          OrlVec3& vecOut)
{
    GLdouble adOut[3] = {0.0, 0.0, 0.0};
    if (gluUnProject(dX, dY, dDepth, cCamera.m_adModelView, cCamera.m_adProjection, cCamera.m_aiViewport,
                     &adOut[0], &adOut[1], &adOut[2]) != GL_TRUE)
        return false;
    // The inverse transform can overflow even when GLU reports success, so vecOut is written only
    // after this test.
    if (!std::isfinite(adOut[0]) || !std::isfinite(adOut[1]) || !std::isfinite(adOut[2]))
        return false;
    vecOut =
        OrlVec3(static_cast<float>(adOut[0]), static_cast<float>(adOut[1]), static_cast<float>(adOut[2]));
    return true;
}

bool ProjectToWindowPoint(const OrlCameraDescription& cCamera, const OrlVec3& vecPoint, OrlVec3& vecWindow)
{
    // Starting at zero gives vecWindow a defined value when gluProject fails, since it is written
    // either way.
    GLdouble dX = 0.0;
    GLdouble dY = 0.0;
    GLdouble dZ = 0.0;
    const bool bProjected =
        gluProject(vecPoint.x, vecPoint.y, vecPoint.z, cCamera.m_adModelView, cCamera.m_adProjection,
                   cCamera.m_aiViewport, &dX, &dY, &dZ) == GL_TRUE;
    vecWindow = OrlVec3(static_cast<float>(dX), static_cast<float>(dY), 0.0f);
    return bProjected && std::isfinite(dX) && std::isfinite(dY) && dZ >= 0.0 && dZ <= 1.0;
}
