#pragma once
// The fixture of the projection tests: test services with a clock and the screenshot and beauty-render
// states that the tests set, published for the test and the shared services put back afterwards; the
// program-wide inversion flags cleared and restored; a viewport's grid and camera record.

#include "framework/Orl3dCamera.h"
#include "framework/OrlCameraDescription.h"

#include "render/camera/CViewGrid.h"

#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

namespace dvtest
{
class ClockSysApp : public TestSysApp
{
public:
    double GetTime() const override { return m_dNow; }
    bool IsTakingScreenShot() override { return m_bScreenShot; }
    bool IsBeautyRender() override { return m_bBeautyRender; }

    double m_dNow = 0.0;
    bool m_bScreenShot = false;
    bool m_bBeautyRender = false;
};

class ProjectionFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        m_pShared = OrlSysApp::m_pOrlSysApp;
        OrlSysApp::m_pOrlSysApp = &m_cApp;
        Orl3dCamera::GetReverseStates(m_abReverse[0], m_abReverse[1], m_abReverse[2]);
        Orl3dCamera::SetReverseStates(false, false, false);
    }

    void TearDown() override
    {
        Orl3dCamera::SetReverseStates(m_abReverse[0], m_abReverse[1], m_abReverse[2]);
        OrlSysApp::m_pOrlSysApp = m_pShared;
    }

    // Scripts the buttons held now (left, middle).
    void Hold(bool bLeft, bool bMiddle)
    {
        m_cApp.SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, bLeft);
        m_cApp.SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_MIDDLE, bMiddle);
    }

    ClockSysApp m_cApp;
    CViewGrid m_cGrid;
    OrlCameraDescription m_cRecord;

private:
    OrlSysApp* m_pShared = nullptr;
    bool m_abReverse[3] = {false, false, false};
};
} // namespace dvtest
