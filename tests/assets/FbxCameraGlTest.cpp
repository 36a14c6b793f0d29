// The FBX camera's OpenGL matrices, computed in plain code, against the ones GLU makes, and a camera of
// an FBX scene loaded through the scene context.

#include "assets/CFbxCamera.h"
#include "assets/SceneContext.h"

#include "tests/support/TestSysApp.h"

#include "platform/fbx/Fbx.h"

#include "tests/support/GlContext.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <cmath>
#include <string>

using namespace fbxsdk;

namespace
{
// A snapshot of both OpenGL matrices, sixteen values each in OpenGL's column-major order, so
// elements 12 to 14 of the model view hold its translation.
struct SMatrices
{
    double m_adProjection[16];
    double m_adModelView[16];
};

// Takes whatever is current, so it has to run before the next camera call replaces the matrices.
// The check on the matrix mode holds the camera functions to leaving GL_MODELVIEW selected.
SMatrices Read()
{
    SMatrices s;
    glGetDoublev(GL_PROJECTION_MATRIX, s.m_adProjection);
    glGetDoublev(GL_MODELVIEW_MATRIX, s.m_adModelView);
    GLint nMode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &nMode);
    EXPECT_EQ(nMode, GL_MODELVIEW);
    return s;
}

// OpenGL keeps its matrices in single precision, and GLU computes in it.
void ExpectSame(const SMatrices& a, const SMatrices& b)
{
    // The tolerance is absolute near zero and relative for large values: an expected 0 allows
    // 1e-5, an expected -99 allows 1e-3. It is taken from the second argument, so the reference
    // goes there.
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_NEAR(a.m_adProjection[i], b.m_adProjection[i], 1e-5 * (1 + std::fabs(b.m_adProjection[i])))
            << i;
        EXPECT_NEAR(a.m_adModelView[i], b.m_adModelView[i], 1e-5 * (1 + std::fabs(b.m_adModelView[i]))) << i;
    }
}

class FbxCameraGl : public testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no matrix is read without a
    // valid context.
    void SetUp() override { ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error(); }
    dvtest::GlContext m_cGl;
};
} // namespace

TEST_F(FbxCameraGl, MatricesAgreeWithGlu)
{
    struct SCase
    {
        double m_dFov, m_dAspect, m_dNear, m_dFar, m_dOffsetX, m_dOffsetY;
        FbxVector4 m_vEye, m_vCentre, m_vUp;
    };
    // The second case adds an aspect below 1, a shifted projection and an up vector that is not of
    // unit length, so a missed normalisation would show.
    const SCase asCases[] = {
        {45, 720.0 / 486, 10, 4000, 0, 0, {0, -10, 2}, {0, 0, 1}, {0, 0, 1}},
        {70, 0.5, 0.1, 50, 0.3, -0.2, {3, 4, 5}, {-1, 2, 0.5}, {0.2, 1, 0.1}},
    };
    for (const SCase& s : asCases)
    {
        GlSetCameraPerspective(s.m_dFov, s.m_dAspect, s.m_dNear, s.m_dFar, s.m_vEye, s.m_vCentre, s.m_vUp,
                               s.m_dOffsetX, s.m_dOffsetY);
        // Saved now because the GLU reference is built in the same two matrix stacks.
        const SMatrices sOurs = Read();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Multiplied in before the perspective, the translation acts after it: x gains offset
        // times w, which the division by w turns into a constant shift, 0.3 right and 0.2 down in
        // the second case.
        glTranslated(s.m_dOffsetX, s.m_dOffsetY, 0);
        gluPerspective(s.m_dFov, s.m_dAspect, s.m_dNear, s.m_dFar);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(s.m_vEye[0], s.m_vEye[1], s.m_vEye[2], s.m_vCentre[0], s.m_vCentre[1], s.m_vCentre[2],
                  s.m_vUp[0], s.m_vUp[1], s.m_vUp[2]);
        ExpectSame(sOurs, Read());

        // The bounds are off centre on purpose, so the translation terms count too: for x it is
        // -(5 - 3) / (5 + 3) = -0.25. The call must replace the GLU matrices still loaded, not
        // multiply onto them.
        GlSetCameraOrthogonal(-3, 5, -2, 7, s.m_dNear, s.m_dFar, s.m_vEye, s.m_vCentre, s.m_vUp);
        const SMatrices sOrtho = Read();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-3, 5, -2, 7, s.m_dNear, s.m_dFar);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(s.m_vEye[0], s.m_vEye[1], s.m_vEye[2], s.m_vCentre[0], s.m_vCentre[1], s.m_vCentre[2],
                  s.m_vUp[0], s.m_vUp[1], s.m_vUp[2]);
        ExpectSame(sOrtho, Read());
    }
}

TEST_F(FbxCameraGl, ASceneCameraLoadsItsView)
{
    SceneContext cContext((std::string(DV_FBX_TEST_DATA) + "/blender_cameras.fbx").c_str(), 720, 486, false);
    // The last two start at -7 so that a write to width or height by a perspective camera is
    // noticed.
    float afOut[6] = {0, 0, 0, 0, -7, -7};
    EXPECT_FALSE(cContext.SetupCamera(1.0f, afOut[0], afOut[1], afOut[2], afOut[3], afOut[4], afOut[5]))
        << "nothing imported yet";
    ASSERT_TRUE(cContext.LoadFile());
    ASSERT_TRUE(cContext.SetCurrentAnimStack(0));
    ASSERT_TRUE(cContext.SetCurrentCamera("Shot"));
    ASSERT_TRUE(cContext.SetupCamera(1.0f, afOut[0], afOut[1], afOut[2], afOut[3], afOut[4], afOut[5]));
    FbxArray<FbxNode*> vCameras = cContext.GetCameraNodes();
    FbxTime cTime = cContext.GetCurrentTime();
    SFbxCameraView sView;
    // The same window, time, layer and scale as SetupCamera used, so the plain computation must
    // give what that call left in OpenGL.
    ASSERT_TRUE(ComputeCameraView(cContext.GetScene(), cTime, cContext.GetCurrentAnimLayer(), vCameras, 720,
                                  486, 1.0f, sView));
    SMatrices sExpected;
    std::copy(sView.m_adProjection, sView.m_adProjection + 16, sExpected.m_adProjection);
    std::copy(sView.m_adModelView, sView.m_adModelView + 16, sExpected.m_adModelView);
    ExpectSame(Read(), sExpected);
    EXPECT_FLOAT_EQ(afOut[0], static_cast<float>(sView.m_dFieldOfView));
    EXPECT_FLOAT_EQ(afOut[1], static_cast<float>(sView.m_dAspectRatio));
    EXPECT_FLOAT_EQ(afOut[2], static_cast<float>(sView.m_dNearPlane));
    EXPECT_FLOAT_EQ(afOut[3], static_cast<float>(sView.m_dFarPlane));
    EXPECT_EQ(afOut[4], -7.0f) << "a perspective camera reports no width";
    EXPECT_EQ(afOut[5], -7.0f);
    EXPECT_FLOAT_EQ(cContext.GetAspectRatio(), afOut[1]);
}

// A scene whose camera the damage made not finite is not looked through, and the view is told once.
TEST_F(FbxCameraGl, ASceneCameraThatIsNotFiniteIsToldOnceAndNotLoaded)
{
    SceneContext cContext((std::string(DV_FBX_TEST_DATA) + "/blender_cameras.fbx").c_str(), 720, 486, false);
    ASSERT_TRUE(cContext.LoadFile());
    ASSERT_TRUE(cContext.SetCurrentAnimStack(0));
    ASSERT_TRUE(cContext.SetCurrentCamera("Shot"));
    // The array holds pointers to the scene's own nodes, so the NaN set through it reaches the
    // camera that the context looks through.
    FbxArray<FbxNode*> vCameras = cContext.GetCameraNodes();
    for (int i = 0; i < vCameras.GetCount(); ++i)
        if (FbxCamera* pCamera = vCameras[i]->GetCamera())
            pCamera->SetNearPlane(std::numeric_limits<double>::quiet_NaN());
    // Drops what loading may have reported; only messages from the two calls below are counted.
    dvtest::SysApp().Clear();
    float afOut[6] = {-7, -7, -7, -7, -7, -7};
    EXPECT_FALSE(cContext.SetupCamera(1.0f, afOut[0], afOut[1], afOut[2], afOut[3], afOut[4], afOut[5]));
    EXPECT_FALSE(cContext.SetupCamera(1.0f, afOut[0], afOut[1], afOut[2], afOut[3], afOut[4], afOut[5]));
    EXPECT_EQ(afOut[0], -7.0f) << "nothing is written";
    // Two refusals, one message. The assertion is fatal because the next check indexes the first
    // entry.
    ASSERT_EQ(dvtest::SysApp().Messages().size(), 1u);
    EXPECT_EQ(dvtest::SysApp().Messages()[0],
              "<warning>The camera of scene [" + std::string(DV_FBX_TEST_DATA) +
                  "/blender_cameras.fbx] gives values that are not finite numbers; it is not used.\n");
}
