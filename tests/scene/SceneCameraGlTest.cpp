// Scene cameras drawn as the display system draws them, seen from above (looking down -Z, +Y up the
// picture): the icon of each kind from the data folder, and for a selected camera its yellow frustum or
// view volume; nothing in passes that must not show cameras. The picture-in-picture overlay in the lower
// left with its outline, drawn through a fake view host; the view through an FBX camera loaded into GL.
#define GL_GLEXT_PROTOTYPES
#include "scene/CSceneCamera.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlDisplaySystem.h"
#include "framework/OrlProperty.h"
#include "framework/OrlTexture.h"
#include "scene/CSceneCameraViewHost.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/GlWindowHost.h"
#include "tests/support/PixelCounts.h"
#include "tests/support/TestSysApp.h"

#include <GL/gl.h>
#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
constexpr int c_nWidth = 160;
constexpr int c_nHeight = 160;

// A timeline frame and the dolly's sample it takes (the file's frames 10 to 40).
struct STimelineSample
{
    unsigned int m_uiTimeline;
    std::size_t m_uiSample;
};

// The committed scene's first camera, the dolly, at the timeline frame that uiFrame holds, at the
// scale that brings the file's centimetres to metres, calculated.
void LoadTheDolly(CSceneCamera& cCamera, const unsigned int& uiFrame)
{
    cCamera.SetFrameSource([&uiFrame]() { return uiFrame; });
    cCamera.SetFbxFile(std::string(DV_SCENE_TEST_DATA) + "/scene_cameras.fbx", 0, false);
    cCamera.GetProperty("Settings:FBX scale")->SetAsDouble(0.01);
    cCamera.InvokeCalculate();
}

// An orthographic view from above, 24 units wide, centred 4 units up +Y, lit from the front and above.
void SetUpView()
{
    glViewport(0, 0, c_nWidth, c_nHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-12.0, 12.0, -8.0, 16.0, -50.0, 50.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLfloat afLight[4] = {0.3f, -0.6f, 1.0f, 0.0f};
    const GLfloat afWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, afLight);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, afWhite);
    glEnable(GL_DEPTH_TEST);
}

using dvtest::CountLitAndYellow;

// The pixels that are not white.
int CountMarked(const QImage& cImage)
{
    int nMarked = 0;
    for (int y = 0; y < cImage.height(); ++y)
        for (int x = 0; x < cImage.width(); ++x)
            nMarked += (cImage.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu ? 1 : 0;
    return nMarked;
}

// A window of the scene's size whose overlay scene is a flat green, recording what it was asked.
class CGreenHost : public OrlDisplaySystem, public CSceneCameraViewHost
{
public:
    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "GreenHost"; }
    void GetSceneCameraWindowSize(int& rWidth, int& rHeight) const override
    {
        rWidth = c_nWidth;
        rHeight = c_nHeight;
    }
    void DrawSceneForOverlay(CSceneCamera* pCamera, int nWidth, int nHeight) override
    {
        m_pCamera = pCamera;
        m_nWidth = nWidth;
        m_nHeight = nHeight;
        glClearColor(0.0f, 0.8f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    CSceneCamera* m_pCamera = nullptr;
    int m_nWidth = 0, m_nHeight = 0;
};

class CDrawingApp : public dvtest::CInteractiveSysApp
{
public:
    OrlDisplaySystem* GetActiveDisplaySystem() override { return m_pActive; }
    bool IsTakingScreenShot() override { return m_bScreenShot; }
    std::string GetExePath() const override { return DV_APP_DATA_SOURCE_DIR; }
    OrlDisplaySystem* m_pActive = nullptr;
    bool m_bScreenShot = false;
};

// One window for the whole suite: the icons' lists and pictures are made once, in its context, as the
// program's views share theirs.
class SceneCameraGl : public testing::Test
{
protected:
    static void SetUpTestSuite() { s_pHost = new dvtest::GlWindowHost(c_nWidth, c_nHeight); }
    static void TearDownTestSuite()
    {
        delete s_pHost;
        s_pHost = nullptr;
    }

    QImage Draw(CSceneCamera& cCamera, const OrlCameraDescription& cRecord, bool bSecondPass = false)
    {
        m_cHost.MakeCurrent();
        return m_cHost.Draw(
            [&]
            {
                SetUpView();
                glPushMatrix();
                cCamera.Draw3D(0, false, &cRecord, bSecondPass);
                glPopMatrix();
            });
    }
    QImage DrawOverlay(CSceneCamera& cCamera)
    {
        m_cHost.MakeCurrent();
        // A white window, so that the black outline shows.
        return m_cHost.Draw(
            [&]
            {
                glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT);
                cCamera.DrawOverlay(nullptr);
            });
    }

    CDrawingApp m_cApp;
    static dvtest::GlWindowHost* s_pHost;
    dvtest::GlWindowHost& m_cHost = *s_pHost;
};

dvtest::GlWindowHost* SceneCameraGl::s_pHost = nullptr;

TEST_F(SceneCameraGl, APerspectiveCameraShowsItsIconAndWhenSelectedItsFrustum)
{
    CSceneCamera cCamera(nullptr);
    cCamera.GetProperty("Settings:FOV")->SetAsDouble(60.0);
    cCamera.GetProperty("Settings:Near")->SetAsDouble(2.0);
    cCamera.GetProperty("Settings:Far")->SetAsDouble(14.0);
    cCamera.InvokeCalculate();
    OrlCameraDescription cRecord;
    cRecord.m_f3dIconScale = 4.0f;

    const QImage cIcon = Draw(cCamera, cRecord);
    ASSERT_FALSE(cIcon.isNull()) << m_cHost.Error();
    EXPECT_TRUE(dvtest::GlReferenceImage("scene/scene_camera_persp", 2, 0).Matches(cIcon));
    int nLit = 0, nYellow = 0;
    CountLitAndYellow(cIcon, nLit, nYellow);
    EXPECT_GT(nLit, 60);
    EXPECT_EQ(0, nYellow);
    EXPECT_EQ(4.0f, cCamera.GetExtents().m_vecMax.x);
    EXPECT_FALSE(m_cApp.Contains("Failed to load perspective camera model"));

    cCamera.Select(true);
    const QImage cSelected = Draw(cCamera, cRecord);
    EXPECT_TRUE(dvtest::GlReferenceImage("scene/scene_camera_persp_selected", 2, 0).Matches(cSelected));
    CountLitAndYellow(cSelected, nLit, nYellow);
    // Two sides of the frustum 14 units long (about 90 pixels each) and the far edge across.
    EXPECT_GT(nYellow, 200);
}

// A closing main window flushes every texture, the icon's picture among them: the next draw loads the
// picture again and shows the icon as before, not untextured.
TEST_F(SceneCameraGl, TheIconKeepsItsPictureAfterTheTexturesAreFlushed)
{
    CSceneCamera cCamera(nullptr);
    cCamera.InvokeCalculate();
    OrlCameraDescription cRecord;
    cRecord.m_f3dIconScale = 4.0f;
    const QImage cBefore = Draw(cCamera, cRecord);
    ASSERT_FALSE(cBefore.isNull()) << m_cHost.Error();
    m_cHost.MakeCurrent();
    OrlTexture::FlushCache(true);
    const QImage cAfter = Draw(cCamera, cRecord);
    EXPECT_EQ(0, dvtest::GlReferenceImage::DifferingPixels(cBefore, cAfter, 2));
}

TEST_F(SceneCameraGl, AnOrthographicCameraSitsOnItsVolumeAndShowsItWhenSelected)
{
    CSceneCamera cCamera(nullptr);
    cCamera.SetCameraType(CSceneCamera::CAMERA_ORTHOGRAPHIC);
    cCamera.GetProperty("Settings:Width")->SetAsDouble(12.0);
    cCamera.GetProperty("Settings:Height")->SetAsDouble(10.0);
    cCamera.GetProperty("Settings:Depth")->SetAsDouble(4.0);
    cCamera.Select(true);
    cCamera.InvokeCalculate();
    OrlCameraDescription cRecord;
    cRecord.m_f3dIconScale = 4.0f;
    const QImage cImage = Draw(cCamera, cRecord);
    ASSERT_FALSE(cImage.isNull()) << m_cHost.Error();
    EXPECT_TRUE(dvtest::GlReferenceImage("scene/scene_camera_orthographic_selected", 2, 0).Matches(cImage));
    // The volume grown by 2 % of its longest side.
    EXPECT_FLOAT_EQ(-6.24f, cCamera.GetExtents().m_vecMin.x);
    EXPECT_FLOAT_EQ(10.24f, cCamera.GetExtents().m_vecMax.y);
    EXPECT_FALSE(m_cApp.Contains("Failed to load orthographic camera model"));
}

TEST_F(SceneCameraGl, NothingIsDrawnInPassesThatMustNotShowCameras)
{
    CSceneCamera cCamera(nullptr);
    cCamera.Select(true);
    OrlCameraDescription cRecord;
    cRecord.m_f3dIconScale = 4.0f;
    int nLit = 0, nYellow = 0;
    CountLitAndYellow(Draw(cCamera, cRecord), nLit, nYellow);
    ASSERT_GT(nLit, 0);

    OrlCameraDescription cShadow = cRecord;
    cShadow.m_bShadowPass = true;
    CountLitAndYellow(Draw(cCamera, cShadow), nLit, nYellow);
    EXPECT_EQ(0, nLit) << "shadow pass";
    CountLitAndYellow(Draw(cCamera, cRecord, true), nLit, nYellow);
    EXPECT_EQ(0, nLit) << "second pass";
    OrlCameraDescription cThrough = cRecord;
    cThrough.m_pSceneCamera = &cCamera;
    CountLitAndYellow(Draw(cCamera, cThrough), nLit, nYellow);
    EXPECT_EQ(0, nLit) << "the view through the camera";
    m_cApp.m_bScreenShot = true;
    CountLitAndYellow(Draw(cCamera, cRecord), nLit, nYellow);
    EXPECT_EQ(0, nLit) << "screenshot";
}

TEST(SceneCameraOverlaySize, FollowsTheWindowAndTheSettingAndNeverFallsBelowAPixel)
{
    struct SCase
    {
        int m_nWindowWidth;
        float m_fSize, m_fAspect;
        int m_nWidth, m_nHeight;
    };
    for (const SCase& c : {SCase{1150, 0.2f, 1920.0f / 1080.0f, 250, 140}, SCase{400, 0.0f, 2.0f, 50, 25},
                           SCase{60, 1.0f, 1.0f, 1, 1}, SCase{160, 0.2f, 0.0f, 52, 52},
                           SCase{2000, 1.0f, 1e-30f, 1900, 1000000000}})
    {
        int w = 0, h = 0;
        CSceneCamera::GetOverlaySize(c.m_nWindowWidth, c.m_fSize, c.m_fAspect, w, h);
        EXPECT_EQ(c.m_nWidth, w) << c.m_nWindowWidth << " " << c.m_fSize;
        EXPECT_EQ(c.m_nHeight, h) << c.m_nWindowWidth << " " << c.m_fSize;
    }
}

TEST_F(SceneCameraGl, TheOverlayShowsTheCamerasViewInTheLowerLeftWithItsOutline)
{
    CSceneCamera cCamera(nullptr);
    cCamera.InvokeCalculate();
    CGreenHost cHost;
    m_cApp.m_pActive = &cHost;

    // "When selected": nothing until the camera is.
    EXPECT_EQ(0, CountMarked(DrawOverlay(cCamera)));
    cCamera.Select(true);
    const QImage cImage = DrawOverlay(cCamera);
    ASSERT_FALSE(cImage.isNull()) << m_cHost.Error();
    EXPECT_TRUE(dvtest::GlReferenceImage("scene/scene_camera_overlay", 2, 0).Matches(cImage));
    // (160 - 150) x 0.2 + 50 = 52 wide, 52 / (1920 / 1080) = 29 high, at (50, 50) from the lower left.
    EXPECT_EQ(&cCamera, cHost.m_pCamera);
    EXPECT_EQ(52, cHost.m_nWidth);
    EXPECT_EQ(29, cHost.m_nHeight);
    const auto fnAt = [&cImage](int x, int yFromBottom)
    { return cImage.pixelColor(x, c_nHeight - 1 - yFromBottom); };
    EXPECT_EQ(QColor(0, 204, 0), fnAt(75, 64)) << "inside";
    EXPECT_EQ(QColor(0, 0, 0), fnAt(50, 64)) << "the outline's left side";
    EXPECT_EQ(QColor(0, 0, 0), fnAt(101, 64)) << "the outline's right side";
    EXPECT_EQ(QColor(0, 0, 0), fnAt(75, 78)) << "the outline's top";
    EXPECT_EQ(QColor(255, 255, 255), fnAt(75, 120)) << "outside";
    EXPECT_EQ(QColor(255, 255, 255), fnAt(120, 64)) << "outside";
    EXPECT_EQ(QColor(255, 255, 255), fnAt(75, 30)) << "outside";

    // "Never", a screenshot, or no view host: nothing.
    cCamera.GetProperty("Overlay:Show")->SetAsInt(CSceneCamera::OVERLAY_NEVER);
    EXPECT_EQ(0, CountMarked(DrawOverlay(cCamera)));
    cCamera.GetProperty("Overlay:Show")->SetAsInt(CSceneCamera::OVERLAY_ALWAYS);
    cCamera.Select(false);
    m_cApp.m_bScreenShot = true;
    EXPECT_EQ(0, CountMarked(DrawOverlay(cCamera)));
    m_cApp.m_bScreenShot = false;
    m_cApp.m_pActive = nullptr;
    EXPECT_EQ(0, CountMarked(DrawOverlay(cCamera)));
    m_cApp.m_pActive = &cHost;
    EXPECT_EQ(52 * 29, CountMarked(DrawOverlay(cCamera))) << "always";
}
TEST_F(SceneCameraGl, ASelectedFbxCameraShowsItsPathAndItsFrustumAtTheTimelineFrame)
{
    // The committed scene's dolly runs from (0, -12) to (6, -8) metres at a height of 3 to 5 (the file
    // counts centimetres: "Settings:FBX scale" 0.01 brings it to metres).
    CSceneCamera cCamera(nullptr);
    unsigned int uiFrame = 25;
    LoadTheDolly(cCamera, uiFrame);
    ASSERT_EQ(31u, cCamera.GetFbxFrames().size());
    cCamera.Select(true);
    OrlCameraDescription cRecord;
    cRecord.m_f3dIconScale = 1.0f;
    m_cHost.MakeCurrent();
    const QImage cImage = m_cHost.Draw(
        [&]
        {
            glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            SetUpView();
            glMatrixMode(GL_MODELVIEW);
            glTranslatef(-3.0f, 12.0f, 0.0f);
            cCamera.Draw3D(0, false, &cRecord, false);
        });
    ASSERT_FALSE(cImage.isNull()) << m_cHost.Error();
    EXPECT_TRUE(dvtest::GlReferenceImage("scene/scene_camera_fbx_selected", 2, 0).Matches(cImage));
    // The icon stands at the current sample's place.
    const OrlVec3 p = cCamera.GetCurrentFrameFbx().m_vecPosition * 0.01f;
    EXPECT_NEAR(p.x, 0.5f * (cCamera.GetExtents().m_vecMin.x + cCamera.GetExtents().m_vecMax.x), 1e-5f);
    EXPECT_NEAR(p.y, 0.5f * (cCamera.GetExtents().m_vecMin.y + cCamera.GetExtents().m_vecMax.y), 1e-5f);
    // The path is drawn half-transparent black, the frustum yellow.
    int nDark = 0, nYellow = 0;
    for (int y = 0; y < cImage.height(); ++y)
        for (int x = 0; x < cImage.width(); ++x)
        {
            const QColor c = cImage.pixelColor(x, y);
            nDark += c.red() < 200 && c.green() < 200 && c.blue() < 200 ? 1 : 0;
            nYellow += c.red() > 200 && c.green() > 200 && c.blue() < 100 ? 1 : 0;
        }
    EXPECT_GT(nDark, 30);
    EXPECT_GT(nYellow, 30);
}

// The dolly's lens runs from 35 to 50 mm: the drawn frustum is that of the sample at the timeline frame,
// whichever frame the camera was last calculated at.
TEST_F(SceneCameraGl, AnFbxCamerasDrawnFrustumTakesTheLensOfTheSampleAtTheTimelineFrame)
{
    CSceneCamera cCamera(nullptr);
    unsigned int uiFrame = 5;
    LoadTheDolly(cCamera, uiFrame);
    const std::vector<CSceneCamera::SCameraFrame>& vFrames = cCamera.GetFbxFrames();
    ASSERT_EQ(31u, vFrames.size());
    ASSERT_GT(vFrames.front().m_fFieldOfView - vFrames.back().m_fFieldOfView, 5.0f) << "the lens changes";
    cCamera.Select(true);
    OrlCameraDescription cRecord;
    cRecord.m_f3dIconScale = 1.0f;
    m_cHost.MakeCurrent();
    for (const STimelineSample& c : {STimelineSample{25, 15}, STimelineSample{90, 30}, STimelineSample{5, 0}})
    {
        uiFrame = c.m_uiTimeline;
        const QImage cImage = m_cHost.Draw(
            [&]
            {
                SetUpView();
                cCamera.Draw3D(0, false, &cRecord, false);
            });
        ASSERT_FALSE(cImage.isNull()) << m_cHost.Error();
        const CSceneCamera::SCameraFrame& sSample = vFrames[c.m_uiSample];
        const float t = std::tan(sSample.m_fFieldOfView * 0.5f * 0.017453292f);
        const OrlBox3& cFar = cCamera.GetFarRectangle();
        const std::string strCase = "timeline frame " + std::to_string(c.m_uiTimeline);
        EXPECT_NEAR(sSample.m_fFar * t, cFar.m_vecMax.z, 1e-4f * sSample.m_fFar) << strCase;
        EXPECT_NEAR(sSample.m_fAspectRatio * sSample.m_fFar * t, cFar.m_vecMax.x, 1e-4f * sSample.m_fFar)
            << strCase;
        EXPECT_NEAR(sSample.m_fNear, cCamera.GetNearRectangle().m_vecMin.y, 1e-6f * sSample.m_fFar)
            << strCase;
    }
}

// Looking through an FBX camera loads its lens and its place at the sample of the timeline frame, at the
// scale the camera's icon and path are drawn at: a point on the sample's line of sight lands in the
// middle of the view, points off it to the sample's right and above go right and up.
TEST_F(SceneCameraGl, LookingThroughAnFbxCameraTakesTheSampleOfTheTimelineFrameAtTheDrawnScale)
{
    CSceneCamera cCamera(nullptr);
    unsigned int uiFrame = 0;
    LoadTheDolly(cCamera, uiFrame);
    ASSERT_EQ("Dolly", cCamera.GetFbxCameraName());
    ASSERT_EQ(31u, cCamera.GetFbxFrames().size());
    const float k = 0.01f;
    m_cHost.MakeCurrent();
    for (const STimelineSample& c : {STimelineSample{5, 0}, STimelineSample{25, 15}, STimelineSample{90, 30}})
    {
        uiFrame = c.m_uiTimeline;
        const CSceneCamera::SCameraFrame& sSample = cCamera.GetFbxFrames()[c.m_uiSample];
        float fNear = 0.0f, fFar = 0.0f, fAspect = 0.0f;
        double adProjection[16], adModelView[16];
        m_cHost.Draw(
            [&]
            {
                glMatrixMode(GL_PROJECTION);
                glLoadIdentity();
                glMatrixMode(GL_MODELVIEW);
                glLoadIdentity();
                cCamera.SetCameraFromFbx(fNear, fFar, fAspect);
                glGetDoublev(GL_PROJECTION_MATRIX, adProjection);
                glGetDoublev(GL_MODELVIEW_MATRIX, adModelView);
                glMatrixMode(GL_MODELVIEW);
            });
        const std::string strCase = "timeline frame " + std::to_string(c.m_uiTimeline);
        EXPECT_NEAR(sSample.m_fAspectRatio, fAspect, 1e-4f) << strCase;
        ASSERT_GT(fNear, 0.0f) << strCase;
        EXPECT_NEAR(sSample.m_fFar / sSample.m_fNear, fFar / fNear, 1e-2f) << strCase;
        // Window coordinates of the GL pipeline that was loaded, x and y from -1 to 1.
        const auto Ndc = [&](const OrlVec3& v, double& x, double& y)
        {
            double e[4], q[4];
            for (int r = 0; r < 4; ++r)
                e[r] = adModelView[r] * v.x + adModelView[4 + r] * v.y + adModelView[8 + r] * v.z +
                       adModelView[12 + r];
            for (int r = 0; r < 4; ++r)
                q[r] = adProjection[r] * e[0] + adProjection[4 + r] * e[1] + adProjection[8 + r] * e[2] +
                       adProjection[12 + r] * e[3];
            x = q[0] / q[3];
            y = q[1] / q[3];
            return q[3] > 0.0;
        };
        const OrlVec3 vecEye = sSample.m_vecPosition * k;
        const float d = std::sqrt(fNear * fFar);
        const OrlVec3 vecAhead = vecEye + sSample.m_vecDirection * d;
        double x = 9.0, y = 9.0;
        ASSERT_TRUE(Ndc(vecAhead, x, y)) << strCase;
        EXPECT_NEAR(0.0, x, 1e-3) << strCase << ": the line of sight";
        EXPECT_NEAR(0.0, y, 1e-3) << strCase << ": the line of sight";
        ASSERT_TRUE(Ndc(vecAhead + sSample.m_vecRight * (0.1f * d), x, y)) << strCase;
        EXPECT_GT(x, 0.01) << strCase << ": right";
        EXPECT_NEAR(0.0, y, 1e-3) << strCase << ": right";
        ASSERT_TRUE(Ndc(vecAhead + sSample.m_vecUp * (0.1f * d), x, y)) << strCase;
        EXPECT_NEAR(0.0, x, 1e-3) << strCase << ": up";
        EXPECT_GT(y, 0.01) << strCase << ": up";
    }
}
} // namespace
