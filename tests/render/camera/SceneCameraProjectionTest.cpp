// The view through a scene camera without GL: how each kind of camera fits the view and where the
// letterbox bars go, the label, and the camera named by a document's index.

#include "render/camera/CSceneCameraProjection.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlDisplaySystem.h"
#include "framework/OrlXMLInterface.h"
#include "render/camera/CViewGrid.h"
#include "scene/CSceneCamera.h"
#include "scene/CSceneCameraViewHost.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace
{
using SFit = CSceneCameraProjection::SFit;

std::string Text(const OrlBox2& c)
{
    return std::to_string(static_cast<int>(c.m_vecMin.x)) + "," +
           std::to_string(static_cast<int>(c.m_vecMin.y)) + "-" +
           std::to_string(static_cast<int>(c.m_vecMax.x)) + "," +
           std::to_string(static_cast<int>(c.m_vecMax.y));
}

TEST(SceneCameraProjectionFit, APerspectiveFrameNarrowsTheViewportAndBarsTheRest)
{
    struct SCase
    {
        float m_fAspect;
        unsigned int m_uiWidth, m_uiHeight;
        int m_aiViewport[4];
        const char* m_szBarA;
        const char* m_szBarB;
    };
    const SCase aCases[] = {
        // Wider than the view: bars below and above.
        {2.0f, 400, 400, {0, 100, 400, 200}, "0,0-400,100", "0,300-400,400"},
        // Narrower: bars at the sides.
        {2.0f, 800, 200, {200, 0, 400, 200}, "600,0-800,200", "0,0-200,200"},
        // As wide as the view: bars of no size, the whole viewport.
        {2.0f, 400, 200, {0, 0, 400, 200}, "400,0-400,200", "0,0-0,200"},
        // A ratio that is no number counts as 1.
        {0.0f, 300, 100, {100, 0, 100, 100}, "200,0-300,100", "0,0-100,100"},
        {1920.0f / 1080.0f, 160, 120, {0, 15, 160, 90}, "0,0-160,15", "0,105-160,120"},
    };
    for (const SCase& c : aCases)
    {
        for (int nType : {CSceneCamera::CAMERA_PERSPECTIVE, CSceneCamera::CAMERA_FBX})
        {
            const SFit s = CSceneCameraProjection::Fit(nType, c.m_fAspect,
                                                       static_cast<float>(c.m_uiWidth) / c.m_uiHeight,
                                                       c.m_uiWidth, c.m_uiHeight, 5, 5, 2);
            const std::string strCase = std::to_string(c.m_uiWidth) + "x" + std::to_string(c.m_uiHeight) +
                                        " kind " + std::to_string(nType);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(c.m_aiViewport[i], s.m_aiViewport[i]) << strCase << " viewport " << i;
            EXPECT_EQ(c.m_szBarA, Text(s.m_cBarA)) << strCase;
            EXPECT_EQ(c.m_szBarB, Text(s.m_cBarB)) << strCase;
        }
    }
}

TEST(SceneCameraProjectionFit, AnOrthographicVolumeWidensToTheViewAroundTheCamerasFrame)
{
    // 10 wide, 5 high in a square view: y from -2.5 to 7.5 around the frame's 0 to 5, bars of a quarter
    // of the height at top and bottom.
    SFit s = CSceneCameraProjection::Fit(CSceneCamera::CAMERA_ORTHOGRAPHIC, 2.0f, 1.0f, 400, 400, 10, 5, 4);
    const float afWide[6] = {-5, 5, -2.5f, 7.5f, -2, 2};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(afWide[i], s.m_afOrtho[i]) << i;
    EXPECT_EQ("0,300-400,400", Text(s.m_cBarA));
    EXPECT_EQ("0,0-400,100", Text(s.m_cBarB));
    const int aiWhole[4] = {0, 0, 400, 400};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(aiWhole[i], s.m_aiViewport[i]) << "the viewport stays whole";

    // 5 wide, 10 high: x widened to the view, bars at the sides.
    s = CSceneCameraProjection::Fit(CSceneCamera::CAMERA_ORTHOGRAPHIC, 0.5f, 1.0f, 400, 400, 5, 10, 4);
    const float afTall[6] = {-5, 5, 0, 10, -2, 2};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(afTall[i], s.m_afOrtho[i]) << i;
    EXPECT_EQ("0,0-100,400", Text(s.m_cBarA));
    EXPECT_EQ("300,0-400,400", Text(s.m_cBarB));

    // A volume of no size keeps a regular matrix: every side is at least the least size.
    s = CSceneCameraProjection::Fit(CSceneCamera::CAMERA_ORTHOGRAPHIC, 1.0f, 1.0f, 100, 100, 0, 0, 0);
    EXPECT_GT(s.m_afOrtho[1] - s.m_afOrtho[0], 0.0f);
    EXPECT_GT(s.m_afOrtho[3] - s.m_afOrtho[2], 0.0f);
    EXPECT_GT(s.m_afOrtho[5] - s.m_afOrtho[4], 0.0f);
}

// A window whose model holds two cameras.
class CTwoCameraWindow : public OrlDisplaySystem, public CSceneCameraViewHost
{
public:
    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "TwoCameraWindow"; }
    CSceneCamera* GetHostSceneCamera(int nIndex) override
    {
        return nIndex >= 0 && nIndex < 2 ? m_apCameras[nIndex] : nullptr;
    }
    int GetHostSceneCameraIndex(const CSceneCamera* pCamera) override
    {
        return pCamera == m_apCameras[0] ? 0 : pCamera == m_apCameras[1] ? 1 : -1;
    }
    CSceneCamera* m_apCameras[2] = {nullptr, nullptr};
};

class CWindowApp : public dvtest::CInteractiveSysApp
{
public:
    OrlDisplaySystem* GetActiveDisplaySystem() override { return m_pActive; }
    OrlDisplaySystem* m_pActive = nullptr;
};

TEST(SceneCameraProjectionLabel, NamesItsCameraAndFindsADocumentsCameraThroughTheActiveWindow)
{
    CViewGrid cGrid;
    OrlCameraDescription cRecord;
    CSceneCameraProjection cProjection(&cGrid, &cRecord);
    EXPECT_EQ(CProjection::SCENE_CAMERA, cProjection.GetType());
    EXPECT_TRUE(cProjection.IsSceneCamera());
    EXPECT_EQ("Camera Projection (ERROR: no camera)", cProjection.GetName());

    CSceneCamera cFront(nullptr), cSide(nullptr);
    cFront.SetName("Front");
    cSide.SetName("Side");
    cProjection.SetSceneCamera(&cSide);
    EXPECT_EQ("Side", cProjection.GetName());
    EXPECT_EQ(&cSide, cRecord.m_pSceneCamera);

    // A saved view names its camera by its place in the active window's model; a loaded one finds it
    // there, at once or, while no window has it, on a later label or draw.
    CWindowApp cApp;
    CTwoCameraWindow cWindow;
    cWindow.m_apCameras[0] = &cFront;
    cWindow.m_apCameras[1] = &cSide;
    cApp.m_pActive = &cWindow;
    OrlMasterXMLInterface cOut;
    cOut.NewData("Projection_Upper_Left", "");
    cProjection.Save(&cOut);
    const std::string strSaved = cOut.SaveDataToString();
    EXPECT_NE(std::string::npos, strSaved.find("<index>1</index>")) << strSaved;

    cApp.m_pActive = nullptr;
    CSceneCameraProjection cLoaded(&cGrid, &cRecord);
    OrlMasterXMLInterface cIn;
    ASSERT_TRUE(cIn.LoadDataFromString(strSaved));
    EXPECT_TRUE(cLoaded.Load(&cIn));
    EXPECT_EQ(1, cLoaded.GetSceneCameraIndex());
    EXPECT_EQ("Camera Projection (ERROR: no camera)", cLoaded.GetName());
    cApp.m_pActive = &cWindow;
    EXPECT_EQ("Side", cLoaded.GetName());
    EXPECT_EQ(-1, cLoaded.GetSceneCameraIndex());

    // An index the model does not have stays unresolved.
    CSceneCameraProjection cMissing(&cGrid, &cRecord);
    OrlMasterXMLInterface cBad;
    ASSERT_TRUE(cBad.LoadDataFromString("<Projection_Upper_Left><index>7</index></Projection_Upper_Left>"));
    cMissing.Load(&cBad);
    EXPECT_EQ("Camera Projection (ERROR: no camera)", cMissing.GetName());
    EXPECT_EQ(7, cMissing.GetSceneCameraIndex());
}
} // namespace
