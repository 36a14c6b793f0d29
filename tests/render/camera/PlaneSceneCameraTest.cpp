// What the plane views and the camera-object view hand on: the scene camera a plane view drops (named,
// sized, placed and turned to reproduce the view), a plane view's depth and clipping planes from the
// extents, the camera-object view's orthographic box, and its stored camera index.

#include "render/camera/CCamera.h"
#include "render/camera/CPlaneProjection.h"

#include "framework/OrlGrid.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlProperty.h"
#include "framework/OrlXMLInterface.h"
#include "scene/CSceneCamera.h"

#include "tests/render/camera/ProjectionFixture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <string>

namespace
{
class PlaneSceneCameraTest : public dvtest::ProjectionFixture
{
protected:
    void SetUp() override
    {
        ProjectionFixture::SetUp();
        // The grid shows u from -4 to 6 and v from 1 to 6 of its plane.
        m_cFrameworkGrid.SetCurrentView(OrlBox2(OrlVec2(-4.0f, 1.0f), OrlVec2(6.0f, 6.0f)));
    }

    std::unique_ptr<CPlaneProjection> Make(CProjection::EType eType)
    {
        if (eType == CProjection::XY_PLANE)
            return std::make_unique<CXYPlane>(&m_cViewGrid, &m_cRecord);
        if (eType == CProjection::XZ_PLANE)
            return std::make_unique<CXZPlane>(&m_cViewGrid, &m_cRecord);
        return std::make_unique<CYZPlane>(&m_cViewGrid, &m_cRecord);
    }

    OrlGrid m_cFrameworkGrid;
    CViewGrid m_cViewGrid{&m_cFrameworkGrid};
};

void ExpectVecNear(const OrlVec3& vecExpected, const OrlVec3& vecActual, const std::string& strWhat)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(vecExpected[i], vecActual[i], 1e-5f) << strWhat << " axis " << i;
}

TEST_F(PlaneSceneCameraTest, ADroppedCameraReproducesEachPlaneView)
{
    const OrlBox3 cExtents(OrlVec3(-1.0f, -2.0f, -3.0f), OrlVec3(3.0f, 6.0f, 5.0f));
    struct SCase
    {
        CProjection::EType m_eType;
        // The view's own name, which its label shows, and the dropped camera's.
        const char* m_szViewName;
        const char* m_szName;
        float m_fDepth;
        OrlVec3 m_vecPosition;
        // Where the camera looks and which way is its up, in the world.
        OrlVec3 m_vecLook, m_vecUp;
    };
    const SCase aCases[] = {
        {CProjection::XY_PLANE, "xy plane", "Dropped XY plane camera", 8.0f, OrlVec3(1, 1, 1),
         OrlVec3(0, 0, -1), OrlVec3(0, 1, 0)},
        {CProjection::XZ_PLANE, "xz plane", "Dropped XZ plane camera", 8.0f, OrlVec3(1, 2, 1),
         OrlVec3(0, 1, 0), OrlVec3(0, 0, 1)},
        {CProjection::YZ_PLANE, "yz plane", "Dropped YZ plane camera", 4.0f, OrlVec3(1, 1, 1),
         OrlVec3(-1, 0, 0), OrlVec3(0, 0, 1)},
    };
    for (const SCase& c : aCases)
    {
        std::unique_ptr<CPlaneProjection> pPlane = Make(c.m_eType);
        EXPECT_EQ(c.m_szViewName, pPlane->GetName());
        EXPECT_EQ(c.m_eType, pPlane->GetType());
        CSceneCamera cCamera(nullptr);
        pPlane->FillOutSceneCamera(&cCamera, cExtents);
        cCamera.InvokeCalculate();
        EXPECT_EQ(c.m_szName, cCamera.GetName());
        EXPECT_EQ(CSceneCamera::CAMERA_ORTHOGRAPHIC, cCamera.GetCameraType());
        EXPECT_FLOAT_EQ(10.0f, cCamera.GetOrthoWidth()) << c.m_szName;
        EXPECT_FLOAT_EQ(5.0f, cCamera.GetOrthoHeight()) << c.m_szName;
        EXPECT_FLOAT_EQ(c.m_fDepth, cCamera.GetOrthoDepth()) << c.m_szName;
        OrlMatrix4 matTransform;
        cCamera.GetTransform(matTransform);
        ExpectVecNear(c.m_vecPosition, matTransform.Column(3), std::string(c.m_szName) + " position");
        // An orthographic camera looks down its own -Z with +Y up.
        ExpectVecNear(c.m_vecLook, matTransform.Column(2) * -1.0f, std::string(c.m_szName) + " look");
        ExpectVecNear(c.m_vecUp, matTransform.Column(1), std::string(c.m_szName) + " up");
        EXPECT_FALSE(cCamera.IsSelected()) << "a plane view does not select the camera";
    }

    // Extents that are not valid: the camera sits on the view's plane with no depth.
    std::unique_ptr<CPlaneProjection> pXZ = Make(CProjection::XZ_PLANE);
    CSceneCamera cCamera(nullptr);
    pXZ->FillOutSceneCamera(&cCamera, OrlBox3());
    cCamera.InvokeCalculate();
    OrlMatrix4 matTransform;
    cCamera.GetTransform(matTransform);
    EXPECT_EQ(0.0f, matTransform.Column(3).y);
    EXPECT_EQ(0.0f, cCamera.GetOrthoDepth());
}

TEST_F(PlaneSceneCameraTest, TheDepthIsFourTimesTheFartherFaceOfTheExtentsAlongTheViewAxis)
{
    struct SCase
    {
        CProjection::EType m_eType;
        OrlBox3 m_cExtents;
        float m_fDepth;
    };
    const SCase aCases[] = {
        {CProjection::XY_PLANE, OrlBox3(OrlVec3(-100, -100, -2), OrlVec3(100, 100, 5)), 20.0f},
        {CProjection::XZ_PLANE, OrlBox3(OrlVec3(-100, -7, -100), OrlVec3(100, 1, 100)), 28.0f},
        {CProjection::YZ_PLANE, OrlBox3(OrlVec3(3, -100, -100), OrlVec3(4, 100, 100)), 16.0f},
        // Extents that are not valid, or flat on the view's plane, keep the default depth.
        {CProjection::XY_PLANE, OrlBox3(), 1000.0f},
        {CProjection::XY_PLANE, OrlBox3(OrlVec3(-1, -1, 0), OrlVec3(1, 1, 0)), 1000.0f},
    };
    for (const SCase& c : aCases)
    {
        std::unique_ptr<CPlaneProjection> pPlane = Make(c.m_eType);
        pPlane->SetExtents(c.m_cExtents);
        EXPECT_FLOAT_EQ(c.m_fDepth, pPlane->GetDepth()) << pPlane->GetName();
        float fNear = 0.0f, fFar = 0.0f;
        m_cFrameworkGrid.GetClippingPlanes(fNear, fFar);
        EXPECT_FLOAT_EQ(-c.m_fDepth, fNear) << pPlane->GetName();
        EXPECT_FLOAT_EQ(c.m_fDepth, fFar) << pPlane->GetName();
    }
}

TEST(CameraObjectView, AnOrthographicCameraGetsABoxThatItsFieldOfViewSizes)
{
    float afBox[4];
    CCamera::OrthographicBox(45.0f, 2.0f, afBox);
    EXPECT_FLOAT_EQ(-1.8f, afBox[0]);
    EXPECT_FLOAT_EQ(1.8f, afBox[1]);
    EXPECT_FLOAT_EQ(-0.9f, afBox[2]);
    EXPECT_FLOAT_EQ(0.9f, afBox[3]);
}

TEST(CameraObjectView, ACameraScaledToNothingGivesNoViewMatrixAndARigidOneItsInverse)
{
    OrlMatrix4 matCamera;
    matCamera.Rotate(OrlVec3::kUnitZ, 30.0f);
    matCamera.Translate(1.0f, 2.0f, 3.0f);
    OrlMatrix4 matView;
    ASSERT_TRUE(CCamera::ViewMatrix(matCamera, matView));
    const OrlMatrix4 matIdentity = matCamera * matView;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(i % 5 == 0 ? 1.0f : 0.0f, matIdentity[i], 1e-5f) << i;

    // Scaled to nothing: no view, and the one given stays as it was.
    OrlMatrix4 matFlat = matCamera;
    matFlat.Scale(0.0f, 0.0f, 0.0f);
    const OrlMatrix4 matKept = matView;
    EXPECT_FALSE(CCamera::ViewMatrix(matFlat, matView));
    EXPECT_TRUE(matKept == matView);
}

TEST_F(PlaneSceneCameraTest, AStoredCameraViewComesBackAsAPerspectiveViewWithoutTheApplicationsCameras)
{
    // The application lists no cameras: a view of one stores -1, and its load answers false, so that
    // the display system makes the viewport a perspective view.
    CCamera cView(nullptr, &m_cGrid, &m_cRecord);
    OrlMasterXMLInterface cOut;
    cOut.NewData("Projection_Upper_Left", "");
    cView.Save(&cOut);
    EXPECT_EQ(std::string::npos, cOut.SaveDataToString().find("Camera_Index")) << "nothing without a camera";

    OrlMasterXMLInterface cStored;
    ASSERT_TRUE(cStored.LoadDataFromString(
        "<Projection_Upper_Left><Camera_Index>-1</Camera_Index></Projection_Upper_Left>"));
    CCamera cLoaded(nullptr, &m_cGrid, &m_cRecord);
    EXPECT_FALSE(cLoaded.Load(&cStored));
    OrlMasterXMLInterface cMissing;
    ASSERT_TRUE(cMissing.LoadDataFromString("<Projection_Upper_Left></Projection_Upper_Left>"));
    EXPECT_FALSE(cLoaded.Load(&cMissing));
    OrlMasterXMLInterface cIndexed;
    ASSERT_TRUE(cIndexed.LoadDataFromString(
        "<Projection_Upper_Left><Camera_Index>2</Camera_Index></Projection_Upper_Left>"));
    EXPECT_TRUE(cLoaded.Load(&cIndexed));
    EXPECT_EQ(2, cLoaded.GetLoadedCameraIndex());
}
} // namespace
