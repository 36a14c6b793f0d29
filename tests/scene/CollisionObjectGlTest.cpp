// Collision objects drawn with the fixed-function pipeline: a capsule's wireframe and its lit,
// translucent solid, and a capsule of radius 0, which draws its cylinder with one stack.
#define GL_GLEXT_PROTOTYPES
#include "scene/CCollisionObject.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlMatrix.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/GlWindowHost.h"
#include "tests/support/TestSysApp.h"

#include <GL/gl.h>
#include <QImage>
#include <gtest/gtest.h>

namespace
{
constexpr int c_nWidth = 160;
constexpr int c_nHeight = 160;

// An orthographic view along +Y with +Z up, 24 units wide, and the object's transform on the
// model-view matrix, as the display system sets them around Draw3D.
void SetUpView(CCollisionObject& cObject)
{
    glViewport(0, 0, c_nWidth, c_nHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-12.0, 12.0, -6.0, 18.0, -50.0, 50.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
    OrlMatrix4 matTransform;
    cObject.GetTransform(matTransform);
    glMultMatrixf(matTransform.Data());
    const GLfloat afLight[4] = {0.0f, -1.0f, 0.5f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, afLight);
}

// The share of pixels of the rectangle (x, y from the top left) that differ from the black background.
int LitPixels(const QImage& cImage, int nX0, int nY0, int nX1, int nY1)
{
    int nLit = 0;
    for (int y = nY0; y < nY1; ++y)
        for (int x = nX0; x < nX1; ++x)
            nLit += (cImage.pixel(x, y) & 0xFFFFFFu) != 0u ? 1 : 0;
    return nLit;
}

class CollisionObjectGl : public testing::Test
{
protected:
    void SetUp() override { dvtest::InstallSysApp(); }
    dvtest::GlWindowHost m_cHost{c_nWidth, c_nHeight};
};
} // namespace

TEST_F(CollisionObjectGl, ACapsuleDrawsItsWireframeAndItsTranslucentSolid)
{
    CCollisionObject cObject;
    cObject.SetInfo(OrlVec3(0.0f, 0.0f, 0.0f), 4.0f, true, OrlVec3(0.0f, 0.0f, 8.0f));
    const OrlCameraDescription cCamera;
    m_cHost.MakeCurrent();
    const QImage cImage = m_cHost.Draw(
        [&]
        {
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            SetUpView(cObject);
            glPushMatrix();
            cObject.Draw3D(0, false, &cCamera, false);
            glPopMatrix();
            glPushMatrix();
            cObject.Draw3D(0, false, &cCamera, true);
            glPopMatrix();
        });
    ASSERT_FALSE(cImage.isNull()) << m_cHost.Error();
    EXPECT_TRUE(dvtest::GlReferenceImage("scene/collision_capsule", 2, 0).Matches(cImage));
    // The capsule spans z from -4 to 12 and x from -4 to 4: nothing drawn beside it.
    EXPECT_EQ(LitPixels(cImage, 0, 0, 45, c_nHeight), 0);
    EXPECT_EQ(LitPixels(cImage, 115, 0, c_nWidth, c_nHeight), 0);
    EXPECT_GT(LitPixels(cImage, 60, 40, 100, 120), 1000);
    cObject.DestroyOpenGL();
}

TEST_F(CollisionObjectGl, ACapsuleOfRadiusZeroOrAHiddenOneDrawsNothingToSeeWithoutFailing)
{
    CCollisionObject cObject;
    cObject.SetInfo(OrlVec3(0.0f, 0.0f, 0.0f), 0.0f, true, OrlVec3(0.0f, 0.0f, 8.0f));
    EXPECT_EQ(CCollisionObject::CapsuleStacks(cObject.GetHeight(), 0.0f), 1);
    CCollisionObject cHidden;
    cHidden.SetInfo(OrlVec3(0.0f, 0.0f, 0.0f), 4.0f, false, OrlVec3(0.0f, 0.0f, 0.0f));
    cHidden.Hide(true);
    const OrlCameraDescription cCamera;
    m_cHost.MakeCurrent();
    const QImage cImage = m_cHost.Draw(
        [&]
        {
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            SetUpView(cObject);
            cObject.Draw3D(0, false, &cCamera, false);
            cHidden.Draw3D(0, false, &cCamera, false);
            cHidden.Draw3D(0, false, &cCamera, true);
        });
    ASSERT_FALSE(cImage.isNull()) << m_cHost.Error();
    // At most the line of the axis.
    EXPECT_LT(LitPixels(cImage, 0, 0, c_nWidth, c_nHeight), 200);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    cObject.DestroyOpenGL();
    cHidden.DestroyOpenGL();
}
