// Projectors drawn as the display system draws them: the icon model of the data folder, and for a
// selected projector the yellow outline of its shape with the preview of its last cast's rays; nothing in
// a shadow pass.
#define GL_GLEXT_PROTOTYPES
#include "scene/CProjector.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlGuid.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlProperty.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/GlWindowHost.h"
#include "tests/support/PixelCounts.h"
#include "tests/support/TestSysApp.h"

#include <GL/gl.h>
#include <QImage>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr int c_nWidth = 160;
constexpr int c_nHeight = 160;

// The one Base generator the projector feeds (by its name), which no target follows.
ORL_GUID g_cBaseGuid;

void InstallHost()
{
    CProjector::SHost s;
    s.m_pGenerators = [](const CTreeModel*, std::vector<CGenerator*>& v)
    { v.push_back(reinterpret_cast<CGenerator*>(&g_cBaseGuid)); };
    s.m_pName = [](const CGenerator*) { return std::string("Moss"); };
    s.m_pGuid = [](const CGenerator*) -> const ORL_GUID& { return g_cBaseGuid; };
    s.m_pIsBase = [](const CGenerator*) { return true; };
    s.m_pSeed = [](const CGenerator*) { return 5u; };
    CProjector::SetHost(s);
}

// An orthographic view along +Y with +Z up, 24 units wide, as the display system sets it around Draw3D
// (the projector stands at the origin unturned); the camera record of that view.
void SetUpView(OrlCameraDescription& cCamera)
{
    glViewport(0, 0, c_nWidth, c_nHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-12.0, 12.0, -12.0, 12.0, -50.0, 50.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
    float afView[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, afView);
    for (int i = 0; i < 16; ++i)
        cCamera.m_matView[i] = afView[i];
    cCamera.m_vecLook = OrlVec3(0.0f, 1.0f, 0.0f);
    cCamera.m_vecUp = OrlVec3(0.0f, 0.0f, 1.0f);
    cCamera.m_vecRight = OrlVec3(1.0f, 0.0f, 0.0f);
    cCamera.m_f3dIconSize = 6.0f;
    // The scene's light as the view sets it: white, from in front of the view and above.
    const GLfloat afLight[4] = {0.3f, -1.0f, 0.6f, 0.0f};
    const GLfloat afWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, afLight);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, afWhite);
    glEnable(GL_DEPTH_TEST);
}

using dvtest::CountLitAndYellow;

class ProjectorGl : public testing::Test
{
protected:
    void SetUp() override
    {
        dvtest::InstallSysApp();
        // The icon files of the source tree's data folder (GetExePath + "/../app_data").
        dvtest::SysApp().SetExePath(DV_APP_DATA_SOURCE_DIR);
        InstallHost();
    }
    void TearDown() override
    {
        dvtest::SysApp().SetExePath(std::string());
        CProjector::SetHost(CProjector::SHost());
    }

    QImage Draw(CProjector& cProjector, const OrlCameraDescription& cTemplate)
    {
        m_cHost.MakeCurrent();
        return m_cHost.Draw(
            [&]
            {
                OrlCameraDescription cCamera = cTemplate;
                SetUpView(cCamera);
                glPushMatrix();
                cProjector.Draw3D(0, false, &cCamera, false);
                glPopMatrix();
            });
    }

    dvtest::GlWindowHost m_cHost{c_nWidth, c_nHeight};
};
} // namespace

TEST_F(ProjectorGl, TheIconAloneUnselectedAndTheOutlineWithTheLastRaysSelected)
{
    CProjector cProjector;
    cProjector.GetShapeTypeProperty()->SetAsInt(CProjector::PROJECTOR_CYLINDER);
    cProjector.GetProperty("Ray Casting:Attributes:Distance")->SetAsDouble(5.0);
    cProjector.GetProperty("Shape:Length")->SetAsDouble(8.0);
    cProjector.GetProperty("Ray Casting:Base Generators:Style")->SetAsInt(1);
    cProjector.GetProperty("Ray Casting:Base Generators:Filter")->SetAsString("M*");
    cProjector.Calculate();
    const OrlCameraDescription cCamera;

    // Unselected and never cast: the grey icon, no outline.
    const QImage cIcon = Draw(cProjector, cCamera);
    ASSERT_FALSE(cIcon.isNull()) << m_cHost.Error();
    EXPECT_TRUE(dvtest::GlReferenceImage("scene/projector_icon", 2, 0).Matches(cIcon));
    int nLit = 0;
    int nYellow = 0;
    CountLitAndYellow(cIcon, nLit, nYellow);
    EXPECT_GT(nLit, 40);
    EXPECT_EQ(nYellow, 0);
    // The icon's extents follow its size.
    EXPECT_EQ(cProjector.GetExtents().m_vecMax.x, 6.0f);

    // Cast once (no targets: ten zero records), then selected: the yellow icon, the cylinder's outline
    // and the ten rays of the cast from its axis.
    cProjector.PrepareForCompute();
    std::vector<SRayHitLocation> vHits;
    ASSERT_TRUE(cProjector.CastRays(reinterpret_cast<CGenerator*>(&g_cBaseGuid), 2, vHits));
    EXPECT_EQ(vHits.size(), 10u);
    cProjector.Select(true);
    const QImage cSelected = Draw(cProjector, cCamera);
    ASSERT_FALSE(cSelected.isNull()) << m_cHost.Error();
    EXPECT_TRUE(dvtest::GlReferenceImage("scene/projector_cylinder_selected", 2, 0).Matches(cSelected));
    int nSelectedLit = 0;
    CountLitAndYellow(cSelected, nSelectedLit, nYellow);
    // The outline's two sides run 8 units (about 53 pixels) each.
    EXPECT_GT(nYellow, 2 * 45);
    EXPECT_GT(nSelectedLit, nLit + nYellow / 2);

    // A shadow pass draws nothing.
    OrlCameraDescription cShadow;
    cShadow.m_bShadowPass = true;
    const QImage cNothing = Draw(cProjector, cShadow);
    ASSERT_FALSE(cNothing.isNull()) << m_cHost.Error();
    CountLitAndYellow(cNothing, nLit, nYellow);
    EXPECT_EQ(nLit, 0);
}
