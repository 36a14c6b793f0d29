#pragma once
// The fixture of the camera and navigation tests: a program camera framing the cube from -1 to 1 (pivot
// at the origin, longest extent 2, four units away in the default view), the test services cleared of
// scripted buttons, modifiers and scheme, and the program-wide inversion flags put back afterwards.

#include "render/camera/C3dCamera.h"
#include "render/camera/CNavigation.h"

#include "framework/OrlInputState.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlProperty.h"

#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dvtest
{
class CameraFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        SysApp().Clear();
        Orl3dCamera::GetReverseStates(m_bTranslate, m_bRotate, m_bZoom);
        Orl3dCamera::SetReverseStates(false, false, false);
        m_cCamera.Zoom(UnitCube(), OrlVec3::kUnitX, OrlVec3::kUnitZ, 1.0f);
    }

    void TearDown() override
    {
        Orl3dCamera::SetReverseStates(m_bTranslate, m_bRotate, m_bZoom);
        SysApp().Clear();
    }

    static OrlBox3 UnitCube() { return OrlBox3(OrlVec3(-1.0f, -1.0f, -1.0f), OrlVec3(1.0f, 1.0f, 1.0f)); }

    // Scripts the buttons held now (left, middle, right).
    static void Hold(bool bLeft, bool bMiddle, bool bRight)
    {
        SysApp().SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, bLeft);
        SysApp().SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_MIDDLE, bMiddle);
        SysApp().SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_RIGHT, bRight);
    }

    OrlMatrix4 Transform()
    {
        OrlMatrix4 mat;
        m_cCamera.GetTransform(mat);
        return mat;
    }
    OrlVec3 Position()
    {
        const OrlMatrix4 mat = Transform();
        return OrlVec3(mat[12], mat[13], mat[14]);
    }
    OrlVec3 Look() { return CNavigation::LookOf(Transform()); }
    CNavigation& Navigation() { return *m_cCamera.GetNavigation(); }
    float Distance() { return (Navigation().GetPivot() - Position()).Length(); }

    // Sets a setting of the camera and lets the camera calculate at once.
    void SetInteger(const char* pszName, int nValue)
    {
        m_cCamera.GetProperty(pszName)->SetAsInt(nValue);
        m_cCamera.InvokeCalculate();
    }
    void SetReal(const char* pszName, double dValue)
    {
        m_cCamera.GetProperty(pszName)->SetAsDouble(dValue);
        m_cCamera.InvokeCalculate();
    }
    float Real(const char* pszName)
    {
        return static_cast<float>(m_cCamera.GetProperty(pszName)->GetAsDouble());
    }

    // One drag of the camera by (dx, dy) pixels; answers the moved flag.
    bool Drag(float fDx, float fDy)
    {
        bool bMoved = false;
        m_cCamera.MouseMotion(m_cMouse, OrlVec2(fDx, fDy), bMoved);
        return bMoved;
    }

    // The heading of a direction in the ground plane, in degrees.
    static float Heading(const OrlVec3& vec) { return std::atan2(vec.y, vec.x) * 57.295776f; }

    C3dCamera m_cCamera;
    OrlMouseState m_cMouse;

private:
    bool m_bTranslate = false;
    bool m_bRotate = false;
    bool m_bZoom = false;
};

} // namespace dvtest
