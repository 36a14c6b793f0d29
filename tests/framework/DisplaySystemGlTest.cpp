/*
 * Runs the viewport, scissor, light and clipping-plane calls in an OpenGL context and reads the
 * results back from GL itself. GL's own enable flags record which lights and planes are taken, so
 * the tests occupy a slot with glEnable. The viewport record is static and outlives a test, which
 * is why TearDown zeroes it.
 */
#include "framework/OrlClippingPlaneObject.h"
#include "framework/OrlDisplaySystem.h"
#include "framework/OrlLightObject.h"

#include "tests/support/GlContext.h"
#include "tests/support/TestSysApp.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

namespace
{
class DisplaySystemGl : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so its GL calls are never made
        // without a context.
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        dvtest::SysApp().Clear();
    }
    void TearDown() override
    {
        OrlDisplaySystem::SetCurrentViewportInfo(0, 0, 0, 0, 0, 0);
        dvtest::SysApp().Clear();
    }

    static std::array<GLint, 4> Query(GLenum eWhat)
    {
        // Both boxes queried have four integers. Starting at -1 makes a query that wrote nothing
        // stand out.
        std::array<GLint, 4> anBox = {-1, -1, -1, -1};
        glGetIntegerv(eWhat, anBox.data());
        return anBox;
    }

    static int Count(const std::string& strText)
    {
        int nCount = 0;
        for (const std::string& strMessage : dvtest::SysApp().Messages())
        {
            // The comparison adds 1 for each message that matches the whole text.
            nCount += strMessage == strText;
        }
        return nCount;
    }

    dvtest::GlContext m_cGl;
};

using Box = std::array<GLint, 4>;
} // namespace

TEST_F(DisplaySystemGl, ViewportAndScissorArePlacedThroughTheViewportRecord)
{
    OrlDisplaySystem::SetCurrentViewportInfo(5, 6, 200, 100, 400, 300);
    OrlDisplaySystem::SetViewport(10, 20, 100, 50);
    // The record's origin is added to the position: 5 + 10 = 15 and 6 + 20 = 26. The size passes
    // through, and the scissor box follows the viewport.
    EXPECT_EQ((Box{15, 26, 100, 50}), Query(GL_VIEWPORT));
    EXPECT_EQ((Box{15, 26, 100, 50}), Query(GL_SCISSOR_BOX));

    OrlDisplaySystem::SetScissor(1, 2, 3, 4);
    // SetScissor adds the same origin, 5 + 1 and 6 + 2, but leaves the viewport alone.
    EXPECT_EQ((Box{6, 8, 3, 4}), Query(GL_SCISSOR_BOX));
    EXPECT_EQ((Box{15, 26, 100, 50}), Query(GL_VIEWPORT));

    // Without a window size in either direction nothing changes.
    for (const auto& auiWindow : {std::array<unsigned int, 2>{0, 300}, std::array<unsigned int, 2>{400, 0}})
    {
        OrlDisplaySystem::SetCurrentViewportInfo(0, 0, 0, 0, auiWindow[0], auiWindow[1]);
        OrlDisplaySystem::SetViewport(1, 1, 7, 7);
        OrlDisplaySystem::SetScissor(2, 2, 9, 9);
        EXPECT_EQ((Box{15, 26, 100, 50}), Query(GL_VIEWPORT));
        EXPECT_EQ((Box{6, 8, 3, 4}), Query(GL_SCISSOR_BOX));
    }
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(DisplaySystemGl, TheFirstDisabledLightIsHandedOutAndAllEightTakenAnswerNone)
{
    OrlLightObject::ResetIndexCounter();
    EXPECT_EQ(unsigned(GL_LIGHT0), OrlLightObject::GetLightIndex());
    // Asking does not take it.
    EXPECT_EQ(unsigned(GL_LIGHT0), OrlLightObject::GetLightIndex());

    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT2);
    // Lights 0 and 2 are on, so the first gap is 1. It stays disabled, because enabling it is left
    // to the caller.
    EXPECT_EQ(unsigned(GL_LIGHT1), OrlLightObject::GetLightIndex());
    EXPECT_FALSE(glIsEnabled(GL_LIGHT1));

    for (GLenum eLight = GL_LIGHT0; eLight <= GL_LIGHT7; ++eLight)
    {
        glEnable(eLight);
    }
    const std::string strWarning = "<warning>More than 8 lights active at once is not supported.\n";
    // ~0u means that no light is free. Each failed request warns again, so the count goes from 1
    // to 2.
    EXPECT_EQ(~0u, OrlLightObject::GetLightIndex());
    EXPECT_EQ(1, Count(strWarning));
    EXPECT_EQ(~0u, OrlLightObject::GetLightIndex());
    EXPECT_EQ(2, Count(strWarning));

    OrlLightObject::ResetIndexCounter();
    for (GLenum eLight = GL_LIGHT0; eLight <= GL_LIGHT7; ++eLight)
    {
        EXPECT_FALSE(glIsEnabled(eLight));
    }
    EXPECT_EQ(unsigned(GL_LIGHT0), OrlLightObject::GetLightIndex());
    EXPECT_EQ(2, Count(strWarning));
}

TEST_F(DisplaySystemGl, SixClippingPlanesAreHandedOutWhateverTheDriverHasMore)
{
    GLint nPlanes = 0;
    glGetIntegerv(GL_MAX_CLIP_PLANES, &nPlanes);
    ASSERT_GE(nPlanes, 6);

    OrlClippingPlaneObject::ResetIndexCounter();
    glEnable(GL_CLIP_PLANE0);
    glEnable(GL_CLIP_PLANE1);
    glEnable(GL_CLIP_PLANE3);
    EXPECT_EQ(unsigned(GL_CLIP_PLANE2), OrlClippingPlaneObject::GetClippingPlaneIndex());

    for (GLenum ePlane = GL_CLIP_PLANE0; ePlane <= GL_CLIP_PLANE5; ++ePlane)
    {
        glEnable(ePlane);
    }
    EXPECT_EQ(~0u, OrlClippingPlaneObject::GetClippingPlaneIndex());
    EXPECT_EQ(1, Count("<warning>More than six clipping planes active at once is not supported.\n"));

    // The planes past the sixth are not the slots' to free.
    if (nPlanes > 6)
    {
        glEnable(GL_CLIP_PLANE0 + 6);
    }
    OrlClippingPlaneObject::ResetIndexCounter();
    for (GLenum ePlane = GL_CLIP_PLANE0; ePlane <= GL_CLIP_PLANE5; ++ePlane)
    {
        EXPECT_FALSE(glIsEnabled(ePlane));
    }
    if (nPlanes > 6)
    {
        // ResetIndexCounter must leave this plane on; the test then turns it off itself.
        EXPECT_TRUE(glIsEnabled(GL_CLIP_PLANE0 + 6));
        glDisable(GL_CLIP_PLANE0 + 6);
    }
    EXPECT_EQ(unsigned(GL_CLIP_PLANE0), OrlClippingPlaneObject::GetClippingPlaneIndex());
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}
