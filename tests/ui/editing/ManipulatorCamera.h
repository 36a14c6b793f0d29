#pragma once
// What the manipulator's tests and benchmarks drive it with: camera records built by hand, as a view's
// info pass fills them, loaded into the current context as a view loads them (looking at the origin from an eye point, square views of nSize pixels,
// orthographic at a number of pixels per unit or perspective with a 45 degree field of view), and a
// scene object with all three transform groups.

#include "ui/editing/CManipulator.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlDisplayObject.h"

#include <GL/gl.h>

#include <string>

namespace dvtest
{
class CManipulatorTarget : public OrlDisplayObject
{
public:
    CManipulatorTarget() { AddTransformProperties(true, true, true); }
    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "Movable"; }
};

inline OrlCameraDescription ManipulatorCamera(const OrlVec3& vecEye, const OrlVec3& vecUp, int nSize,
                                              bool bOrthographic, float fPixelsPerUnit = 100.0f,
                                              float fNear = 0.1f, float fFar = 100.0f)
{
    OrlCameraDescription c;
    OrlMatrix4 matView;
    matView.LookAt(vecEye, OrlVec3(0.0f, 0.0f, 0.0f), vecUp);
    OrlMatrix4 matProjection;
    if (bOrthographic)
    {
        const float h = 0.5f * static_cast<float>(nSize) / fPixelsPerUnit;
        matProjection.Ortho(-h, h, -h, h, fNear, fFar);
    }
    else
    {
        matProjection.Perspective(45.0f, 1.0f, fNear, fFar);
    }
    CManipulator::MakeArray(matView, c.m_adModelView);
    CManipulator::MakeArray(matProjection, c.m_adProjection);
    CManipulator::MakeArray(matProjection, c.m_adPickProjection);
    c.m_matView = matView;
    c.m_matProjection = matProjection;
    c.m_aiViewport[2] = nSize;
    c.m_aiViewport[3] = nSize;
    c.m_aiViewRect[2] = nSize;
    c.m_aiViewRect[3] = nSize;
    c.m_nWindowWidth = nSize;
    c.m_nWindowHeight = nSize;
    c.m_fNearPlane = fNear;
    c.m_fFarPlane = fFar;
    c.m_fFieldOfView = 45.0f;
    c.m_vecPosition = vecEye;
    OrlVec3 vecLook = OrlVec3(0.0f, 0.0f, 0.0f) - vecEye;
    vecLook.Normalize();
    OrlVec3 vecRight = vecLook.Cross(vecUp);
    vecRight.Normalize();
    c.m_vecLook = vecLook;
    c.m_vecRight = vecRight;
    c.m_vecUp = vecRight.Cross(vecLook);
    c.m_bOrthographic = bOrthographic;
    return c;
}
// The camera's viewport and matrices loaded into the current context as a view loads them, and the bound
// framebuffer cleared.
inline void LoadCamera(const OrlCameraDescription& cCamera)
{
    glViewport(cCamera.m_aiViewport[0], cCamera.m_aiViewport[1], cCamera.m_aiViewport[2],
               cCamera.m_aiViewport[3]);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(cCamera.m_adProjection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(cCamera.m_adModelView);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
} // namespace dvtest
