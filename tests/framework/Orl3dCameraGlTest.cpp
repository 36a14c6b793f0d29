/*
 * Draws a camera's sandbox icon in a live OpenGL context, once unselected and once selected, and
 * compares the current colour left behind with the one expected for that state.
 */
#include "framework/Orl3dCamera.h"

#include "framework/OrlCameraDescription.h"

#include "tests/support/GlContext.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace
{
class CIconCamera : public Orl3dCamera
{
public:
    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "Icon"; }
    void SetupCamera(OrlCameraDescription* /*pCamera*/) override {}
};
} // namespace

TEST(Orl3dCameraGlTest, TheIconSetsTheCurrentColourBySelection)
{
    // The gl calls below need a current context, so the test stops here if none could be made.
    dvtest::GlContext cContext;
    ASSERT_TRUE(cContext.IsValid()) << cContext.Error();
    CIconCamera cCamera;
    struct SCase
    {
        bool m_bSelected;
        float m_afColor[4];
    };
    const SCase asCases[] = {{false, {0.9f, 0.8f, 1.0f, 1.0f}}, {true, {1.0f, 1.0f, 0.0f, 1.0f}}};
    for (const SCase& sCase : asCases)
    {
        cCamera.Select(sCase.m_bSelected);
        // Transparent black equals neither expected colour, so an icon that set no colour would
        // fail both rows.
        glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
        cCamera.DrawSandboxIcon();
        float afColor[4] = {};
        glGetFloatv(GL_CURRENT_COLOR, afColor);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(afColor[i], sCase.m_afColor[i]) << sCase.m_bSelected << i;
        }
    }
}
