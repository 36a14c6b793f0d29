// The view through a scene camera drawn in a shown view of the box scene: the frame letterboxed in grey,
// the record filled from what was drawn, and an orthographic camera's volume widened to the view.

#include "render/camera/CSceneCameraProjection.h"

#include "scene/CSceneCamera.h"
#include "tests/render/camera/ProjectionDriver.h"
#include "tests/support/GlReferenceImage.h"

#include "framework/OrlProperty.h"

#include <QImage>

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace
{
class SceneCameraViewGlTest : public dvtest::PerspectiveViewFixture
{
protected:
    void SetUp() override
    {
        dvtest::PerspectiveViewFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_pPerspective = nullptr;
        m_pThrough = m_cDriver.Make<CSceneCameraProjection>();
        m_pThrough->SetSceneCamera(&m_cCamera);
    }

    // Places the camera and stores its world transform, as the display system's traversal does.
    void Place(const OrlVec3& vecPosition)
    {
        m_cCamera.SetTranslation(vecPosition);
        OrlMatrix4 mat;
        m_cCamera.GetTransform(mat);
        m_cCamera.SetCompositeTransform(mat);
    }

    // The grey of the letterbox bars, as drawn.
    static bool IsBarGrey(const QColor& c)
    {
        return std::abs(c.red() - c.green()) <= 3 && std::abs(c.green() - c.blue()) <= 3 && c.red() > 60 &&
               c.red() < 200;
    }

    CSceneCamera m_cCamera{nullptr};
    CSceneCameraProjection* m_pThrough = nullptr;
};

TEST_F(SceneCameraViewGlTest, APerspectiveCameraOfAWiderFrameIsLetterboxedAboveAndBelow)
{
    // 1080p looks along +Y from in front of the boxes: its 16:9 frame in the 4:3 view leaves 15 rows
    // above and below.
    Place(OrlVec3(1.0f, -9.0f, 1.0f));
    m_cCamera.GetProperty("Settings:FOV")->SetAsDouble(30.0);
    m_cCamera.InvokeCalculate();
    const QImage cImage = m_pView->Grab();
    EXPECT_TRUE(dvtest::GlReferenceImage("camera/scene_camera_persp", 2, 20).Matches(cImage));
    const OrlCameraDescription& sRecord = m_cDriver.Record();
    EXPECT_EQ(0, sRecord.m_aiViewport[0]);
    EXPECT_EQ(15, sRecord.m_aiViewport[1]);
    EXPECT_EQ(c_nWidth, sRecord.m_aiViewport[2]);
    EXPECT_EQ(90, sRecord.m_aiViewport[3]);
    EXPECT_FALSE(sRecord.m_bOrthographic);
    EXPECT_EQ(&m_cCamera, sRecord.m_pSceneCamera);
    EXPECT_NEAR(0.01f, sRecord.m_fNearPlane, 1e-7f);
    // The bars cover the rows outside the frame (image rows count from the top; the label covers the
    // upper bar's left part).
    for (int y : {2, 12, 107, 117})
        EXPECT_TRUE(IsBarGrey(cImage.pixelColor(150, y))) << "row " << y;
    EXPECT_FALSE(IsBarGrey(cImage.pixelColor(150, 20)));
    // The red box at the origin shows in the middle of the frame.
    EXPECT_GT(CountNear(cImage, QRect(60, 40, 40, 40), QColor(204, 26, 26)) +
                  CountNear(cImage, QRect(60, 40, 40, 40), QColor(153, 20, 20)),
              0);
}

TEST_F(SceneCameraViewGlTest, AnOrthographicCameraLooksDownItsAxisWithItsVolumeWidenedToTheView)
{
    m_cCamera.GetProperty("Settings:Type")->SetAsInt(CSceneCamera::CAMERA_ORTHOGRAPHIC);
    m_cCamera.GetProperty("Settings:Width")->SetAsDouble(10.0);
    m_cCamera.GetProperty("Settings:Height")->SetAsDouble(5.0);
    m_cCamera.GetProperty("Settings:Depth")->SetAsDouble(40.0);
    Place(OrlVec3(1.0f, -2.5f, 10.0f));
    m_cCamera.InvokeCalculate();
    const QImage cImage = m_pView->Grab();
    EXPECT_TRUE(dvtest::GlReferenceImage("camera/scene_camera_orthographic", 2, 20).Matches(cImage));
    const OrlCameraDescription& sRecord = m_cDriver.Record();
    EXPECT_TRUE(sRecord.m_bOrthographic);
    EXPECT_EQ(c_nHeight, sRecord.m_aiViewport[3]) << "the viewport stays whole";
    // 10 x 5 in a 4:3 view: bars of (1 - 5 / 7.5) / 2 of the height, 20 rows each.
    for (int y : {3, 17, 103, 116})
        EXPECT_TRUE(IsBarGrey(cImage.pixelColor(80, y))) << "row " << y;
    EXPECT_FALSE(IsBarGrey(cImage.pixelColor(80, 23)));
}
} // namespace
