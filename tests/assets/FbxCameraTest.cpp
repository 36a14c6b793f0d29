// Camera evaluation of FBX scenes: the choice of camera (producer cameras, switcher, names), animated
// lens values, centre and up vector, near and far, aspect modes, gate fits, aperture modes, film offset
// and orthographic bounds, computed without a display.

#include "assets/CFbxCamera.h"
#include "assets/SceneContext.h"

#include "platform/fbx/Fbx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

using namespace fbxsdk;

namespace
{
std::string FixturePath(const std::string& strName)
{
    return std::string(DV_FBX_TEST_DATA) + "/" + strName;
}

// Compares x, y and z only; the fourth component is ignored, so points and directions can both be
// passed.
void ExpectPoint(const FbxVector4& a, const FbxVector4& b, double dTolerance = 1e-9)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a[i], b[i], dTolerance) << "component " << i;
}

// The unit vector from viewpoint to centre, which leaves the distance to the centre out of a
// comparison.
FbxVector4 Forward(const SFbxCameraView& s)
{
    FbxVector4 v = s.m_vCentre - s.m_vViewpoint;
    v.Normalize();
    return v;
}

// Builds a bare scene with one animation stack and layer for each test. A test adds nodes with
// Camera, names one with Choose, and evaluates through Current or View, which pass the fixture's
// scene, time, layer and camera list along.
class FbxCameraView : public testing::Test
{
protected:
    void SetUp() override
    {
        m_pManager = FbxManager::Create();
        m_pScene = FbxScene::Create(m_pManager, "scene");
        // As imported scenes are.
        m_pScene->GetGlobalSettings().SetAxisSystem(FbxAxisSystem::MayaZUp);
        m_pLayer = FbxAnimLayer::Create(m_pScene, "layer");
        FbxAnimStack::Create(m_pScene, "stack")->AddMember(m_pLayer);
    }
    // Destroying the manager also destroys the scene and the objects made in it, so nothing else
    // is freed and the node pointers are dead afterwards.
    void TearDown() override { m_pManager->Destroy(); }

    // A camera node at the position, listed among the scene's cameras; it looks along its x axis.
    FbxNode* Camera(const char* pName, const FbxVector4& vAt = FbxVector4(0, 0, 0))
    {
        FbxNode* pNode = FbxNode::Create(m_pScene, pName);
        pNode->SetNodeAttribute(FbxCamera::Create(m_pScene, pName));
        pNode->LclTranslation.Set(FbxDouble3(vAt[0], vAt[1], vAt[2]));
        m_pScene->GetRootNode()->AddChild(pNode);
        // The position in this list matters: the switcher's index counts along it, and the first
        // of two equal names wins.
        m_vCameras.Add(pNode);
        return pNode;
    }

    // Stores the name only; whether it means a producer camera, the switcher or a node is settled
    // at evaluation.
    void Choose(const char* pName) { m_pScene->GetGlobalSettings().SetDefaultCamera(pName); }

    // This is the form of the lookup that may add producer cameras to the scene, unlike the one
    // that takes the scene alone.
    FbxCamera* Current() { return GetCurrentCamera(m_pScene, m_cTime, m_pLayer, m_vCameras); }

    bool View(SFbxCameraView& rView, float fScale = 1.0f, int w = 720, int h = 486)
    {
        return ComputeCameraView(m_pScene, m_cTime, m_pLayer, m_vCameras, w, h, fScale, rView);
    }

    // Puts a single key at time 0, the time the fixture evaluates at, so the animated value there
    // is exactly the key's. The curve is created if the property has none.
    void Key(FbxProperty cProperty, float fValue)
    {
        FbxAnimCurve* pCurve = cProperty.GetCurve(m_pLayer, cProperty.GetName(), nullptr, true);
        ASSERT_NE(pCurve, nullptr);
        pCurve->KeyAdd(FbxTime(0), FbxAnimCurveKey(FbxTime(0), fValue));
    }

    FbxManager* m_pManager = nullptr;
    FbxScene* m_pScene = nullptr;
    FbxAnimLayer* m_pLayer = nullptr;
    FbxArray<FbxNode*> m_vCameras;
    FbxTime m_cTime{0};
};
} // namespace

TEST_F(FbxCameraView, ProducerNamesChooseProducerCamerasMadeWhenMissing)
{
    // A scene node bears the producer's name as well, to show that the producer camera is
    // preferred to it.
    Camera("Producer Top");
    Choose("Producer Top");
    EXPECT_EQ(GetCurrentCamera(m_pScene), nullptr) << "the one-argument form makes nothing";
    EXPECT_FALSE(m_pScene->GetGlobalCameraSettings().HasProducerCameras());
    // Evaluated in a statement of its own, since the producer cameras exist only after this call.
    FbxCamera* pTop = Current();
    ASSERT_TRUE(m_pScene->GetGlobalCameraSettings().HasProducerCameras());
    EXPECT_EQ(pTop, m_pScene->GetGlobalCameraSettings().GetCameraProducerTop());
    EXPECT_TRUE(IsProducerCamera(m_pScene, pTop));
    EXPECT_FALSE(IsProducerCamera(m_pScene, m_vCameras[0]->GetCamera()));
    // Once the producer cameras exist, the one-argument form finds them too.
    EXPECT_EQ(GetCurrentCamera(m_pScene), pTop);
    // The top camera looks down from above at the interest point, up stays (0, 0, 1) but is not used
    // along the view.
    SFbxCameraView s;
    // The view runs along -z, parallel to the up vector (0, 0, 1). Their cross product is zero,
    // and normalising it would fill the matrix with NaN, hence the check of every element.
    ASSERT_TRUE(View(s));
    ExpectPoint(Forward(s), FbxVector4(0, 0, -1));
    for (double d : s.m_adModelView)
        EXPECT_TRUE(std::isfinite(d));
}

TEST_F(FbxCameraView, TheSwitcherChoosesByItsAnimatedIndex)
{
    FbxNode* pFirst = Camera("First");
    FbxNode* pSecond = Camera("Second");
    Choose("Camera Switcher");
    FbxCamera* pPerspective = Current();
    EXPECT_EQ(pPerspective, m_pScene->GetGlobalCameraSettings().GetCameraProducerPerspective())
        << "no switcher";
    FbxNode* pSwitcherNode = FbxNode::Create(m_pScene, "switcher");
    FbxCameraSwitcher* pSwitcher = FbxCameraSwitcher::Create(m_pScene, "switcher");
    pSwitcherNode->SetNodeAttribute(pSwitcher);
    m_pScene->GetGlobalCameraSettings().SetCameraSwitcher(pSwitcher);
    EXPECT_EQ(Current(), pFirst->GetCamera()) << "no animation: the first camera";
    // The index is counted from 1 and its fraction is dropped: 2.7 picks the second camera. With
    // two cameras in the list, 0 and 3 fall outside it and give the perspective producer.
    struct SCase
    {
        float m_fIndex;
        FbxCamera* m_pExpected;
    };
    for (const SCase& s :
         {SCase{2.0f, pSecond->GetCamera()}, SCase{2.7f, pSecond->GetCamera()},
          SCase{1.0f, pFirst->GetCamera()}, SCase{0.0f, pPerspective}, SCase{3.0f, pPerspective}})
    {
        FbxAnimCurve* pCurve = pSwitcher->CameraIndex.GetCurve(m_pLayer, "Camera Index", nullptr, true);
        // The same curve comes back on each pass, so the earlier key is cleared to leave one
        // value.
        pCurve->KeyClear();
        pCurve->KeyAdd(FbxTime(0), FbxAnimCurveKey(FbxTime(0), s.m_fIndex));
        EXPECT_EQ(Current(), s.m_pExpected) << s.m_fIndex;
    }
    m_vCameras.Clear();
    EXPECT_EQ(Current(), pPerspective) << "no camera nodes";
}

TEST_F(FbxCameraView, NamesChooseTheFirstCameraNodeElseThePerspectiveProducer)
{
    // Two nodes share a name; the one added first is expected from both forms of the lookup.
    FbxNode* pFirst = Camera("Twin");
    Camera("Twin");
    Choose("Twin");
    EXPECT_EQ(Current(), pFirst->GetCamera());
    EXPECT_EQ(GetCurrentCamera(m_pScene), pFirst->GetCamera());
    Choose("Nobody");
    EXPECT_EQ(Current(), m_pScene->GetGlobalCameraSettings().GetCameraProducerPerspective());
    // For an unknown name the two forms differ: the full one falls back to the perspective
    // producer, this one returns null.
    EXPECT_EQ(GetCurrentCamera(m_pScene), nullptr);
}

TEST_F(FbxCameraView, ANodeCameraLooksAlongItsXAxisOrAtItsTarget)
{
    FbxNode* pNode = Camera("Shot", FbxVector4(1, 2, 3));
    pNode->LclRotation.Set(FbxDouble3(0, 0, 90));
    // The interest point is 5 above the camera, not on its view axis. Only its distance is used
    // while there is no target: 5 along +y from (1, 2, 3) gives the centre (1, 7, 3).
    pNode->GetCamera()->InterestPosition.Set(FbxDouble3(1, 2, 8));
    Choose("Shot");
    SFbxCameraView s;
    ASSERT_TRUE(View(s));
    // Turned 90 degrees about z: x points along +y; the centre is as far as the interest point.
    ExpectPoint(s.m_vViewpoint, FbxVector4(1, 2, 3));
    ExpectPoint(s.m_vCentre, FbxVector4(1, 7, 3));
    ExpectPoint(s.m_vUp, FbxVector4(-1, 0, 0));
    // The evaluation also stores the node's position in the camera's own property, so View changes
    // the scene it reads.
    ExpectPoint(FbxVector4(pNode->GetCamera()->Position.Get()), FbxVector4(1, 2, 3));

    FbxNode* pTarget = FbxNode::Create(m_pScene, "target");
    m_pScene->GetRootNode()->AddChild(pTarget);
    pTarget->LclTranslation.Set(FbxDouble3(1, 2, -7));
    // With a target the centre is the target's own position, 10 below the camera, and neither the
    // node's x axis nor the interest distance decides it.
    pNode->SetTarget(pTarget);
    ASSERT_TRUE(View(s, 2.0f));
    // Scale 2 doubles the viewpoint and the centre, not the up vector or the planes.
    ExpectPoint(s.m_vViewpoint, FbxVector4(2, 4, 6));
    ExpectPoint(s.m_vCentre, FbxVector4(2, 4, -14));
    EXPECT_DOUBLE_EQ(s.m_dNearPlane, pNode->GetCamera()->GetNearPlane());
}

TEST_F(FbxCameraView, RollTurnsTheUpVectorAboutTheView)
{
    FbxNode* pNode = Camera("Shot");
    pNode->GetCamera()->InterestPosition.Set(FbxDouble3(5, 0, 0));
    Key(pNode->GetCamera()->Roll, 90.0f);
    Choose("Shot");
    SFbxCameraView s;
    ASSERT_TRUE(View(s));
    // The keyed roll is written back to the property, so its plain value now matches the
    // animation.
    EXPECT_DOUBLE_EQ(pNode->GetCamera()->Roll.Get(), 90.0);
    // Looking along +x with up +y, rolled a quarter turn: up becomes forward × up = +z.
    ExpectPoint(s.m_vUp, FbxVector4(0, 0, 1), 1e-12);
}

TEST_F(FbxCameraView, NearAndFarFollowTheNodesZScaling)
{
    FbxNode* pNode = Camera("Shot");
    pNode->GetCamera()->InterestPosition.Set(FbxDouble3(5, 0, 0));
    pNode->GetCamera()->SetNearPlane(3);
    pNode->GetCamera()->SetFarPlane(300);
    // Only z is scaled, although the camera looks along x. The factor 2 turns the planes 3 and 300
    // into 6 and 600.
    pNode->LclScaling.Set(FbxDouble3(1, 1, 2));
    Choose("Shot");
    SFbxCameraView s;
    ASSERT_TRUE(View(s));
    EXPECT_DOUBLE_EQ(s.m_dNearPlane, 6.0);
    EXPECT_DOUBLE_EQ(s.m_dFarPlane, 600.0);
}

TEST_F(FbxCameraView, OrthographicBoundsComeFromTheWindow)
{
    FbxNode* pNode = Camera("Top", FbxVector4(0, 0, 20));
    FbxCamera* pCamera = pNode->GetCamera();
    pCamera->ProjectionType.Set(FbxCamera::eOrthogonal);
    pCamera->InterestPosition.Set(FbxDouble3(0, 0, 0));
    // A quarter turn about y carries the x axis, along which the camera looks, to -z, so it looks
    // straight down.
    pNode->LclRotation.Set(FbxDouble3(0, 90, 0));
    Choose("Top");
    struct SCase
    {
        double m_dPixelRatio;
        int w, h;
        double m_dHalfWidth, m_dHalfHeight;
    };
    const double S = 178.0;
    // The shorter side of the window spans 178 each way and the longer one grows with the window's
    // shape: 720 by 486 gives a half width of 178 * 720 / 486, about 263.7. The pixel ratio scales
    // the width in only two of these rows: 2.0 in the wide window doubles it, and 0.5 in the tall
    // one halves it, while 1.5 and 0.5 in the wide window leave it alone.
    const SCase asCases[] = {
        {1.0, 720, 486, S * 720 / 486, S},  {1.5, 720, 486, S * 720 / 486, S},
        {2.0, 720, 486, S * 1440 / 486, S}, {0.5, 720, 486, S * 720 / 486, S},
        {1.0, 486, 720, S, S * 720 / 486},  {0.5, 486, 720, S * 0.5, S * 720 / 486},
    };
    for (const SCase& c : asCases)
    {
        SCOPED_TRACE(std::to_string(c.m_dPixelRatio) + " " + std::to_string(c.w));
        pCamera->PixelAspectRatio.Set(c.m_dPixelRatio);
        SFbxCameraView s;
        ASSERT_TRUE(View(s, 1.0f, c.w, c.h));
        EXPECT_TRUE(s.m_bOrthographic);
        EXPECT_NEAR(s.m_dWidth, 2 * c.m_dHalfWidth, 1e-9);
        EXPECT_NEAR(s.m_dHeight, 2 * c.m_dHalfHeight, 1e-9);
        EXPECT_NEAR(s.m_dAspectRatio, c.m_dHalfWidth / c.m_dHalfHeight, 1e-12);
        // Elements 0 and 5 are the x and y scales of a column-major matrix. An orthographic scale
        // is 2 / width, which is 1 / half width.
        EXPECT_NEAR(s.m_adProjection[0], 1.0 / c.m_dHalfWidth, 1e-12);
        EXPECT_NEAR(s.m_adProjection[5], 1.0 / c.m_dHalfHeight, 1e-12);
    }
    // An orthographic camera has no ratio to report here and gives -1, although its view does hold
    // an aspect.
    EXPECT_FLOAT_EQ(ComputeAspectRatio(m_pScene, m_cTime, m_pLayer, m_vCameras, 720, 486), -1.0f);
}

TEST_F(FbxCameraView, AspectModesGiveTheRatio)
{
    FbxNode* pNode = Camera("Shot");
    FbxCamera* pCamera = pNode->GetCamera();
    pCamera->InterestPosition.Set(FbxDouble3(5, 0, 0));
    // A pixel ratio other than 1 shows which modes multiply by it.
    pCamera->PixelAspectRatio.Set(2.0);
    Choose("Shot");
    struct SCase
    {
        int m_nMode;
        double m_dWidth, m_dHeight, m_dAspect;
    };
    // With a pixel ratio of 2, mode 0 is width / height, mode 1 takes the width as the ratio
    // itself, mode 2 is 2 * 640 / 480, mode 3 is 2 / 0.5 = 4 and mode 4 is 0.25 * 2 = 0.5. Modes
    // outside the range, and a zero width or height that would spoil the quotient, fall back to
    // 1.333333.
    const SCase asCases[] = {
        {0, 640, 480, 640.0 / 480}, {1, 1.5, 480, 1.5},    {2, 640, 480, 2 * 640.0 / 480},
        {3, 640, 0.5, 4.0},         {4, 0.25, 480, 0.5},   {7, 640, 480, 1.333333},
        {-1, 640, 480, 1.333333},   {0, 640, 0, 1.333333}, {2, 0, 480, 1.333333},
    };
    for (const SCase& s : asCases)
    {
        SCOPED_TRACE(s.m_nMode);
        pCamera->AspectRatioMode.Set(s.m_nMode);
        pCamera->AspectWidth.Set(s.m_dWidth);
        pCamera->AspectHeight.Set(s.m_dHeight);
        SFbxCameraView v;
        ASSERT_TRUE(View(v));
        // Tight enough to tell the fallback 1.333333 from 640 / 480, which lie about 3e-7 apart.
        // The next check goes through a float and allows more.
        EXPECT_NEAR(v.m_dAspectRatio, s.m_dAspect, 1e-12);
        EXPECT_NEAR(ComputeAspectRatio(m_pScene, m_cTime, m_pLayer, m_vCameras, 720, 486), s.m_dAspect, 1e-6);
    }
}

TEST_F(FbxCameraView, GateFitsShapeTheApertureAndTheAspect)
{
    FbxNode* pNode = Camera("Shot");
    FbxCamera* pCamera = pNode->GetCamera();
    pCamera->InterestPosition.Set(FbxDouble3(5, 0, 0));
    pCamera->SetAspect(FbxCamera::eFixedRatio, 2.0, 1.0);
    pCamera->SetApertureMode(FbxCamera::eVertical);
    Choose("Shot");
    // Aspect 2 (q = 0.5) against an aperture of 1 × 1 (r = 1).
    struct SCase
    {
        int m_nFit;
        double m_dApertureWidth, m_dApertureHeight, m_dAspect;
    };
    // The vertical fit keeps the height and widens the aperture to 1 * 2 = 2; horizontal and fill
    // keep the width and cut the height to 1 / 2 = 0.5. Overscan leaves the aperture as it is.
    // Stretch does too, but gives the view the aperture's own ratio, 1.
    const SCase asCases[] = {
        {FbxCamera::eFitNone, 1, 1, 2},         {FbxCamera::eFitVertical, 2, 1, 2},
        {FbxCamera::eFitHorizontal, 1, 0.5, 2}, {FbxCamera::eFitFill, 1, 0.5, 2},
        {FbxCamera::eFitOverscan, 1, 1, 2},     {FbxCamera::eFitStretch, 1, 1, 1},
    };
    for (const SCase& s : asCases)
    {
        SCOPED_TRACE(s.m_nFit);
        // The fit is written back into the camera, so each case has to start from the square
        // aperture again.
        pCamera->SetApertureWidth(1);
        pCamera->SetApertureHeight(1);
        pCamera->GateFit.Set(s.m_nFit);
        SFbxCameraView v;
        ASSERT_TRUE(View(v));
        EXPECT_DOUBLE_EQ(pCamera->GetApertureWidth(), s.m_dApertureWidth);
        EXPECT_DOUBLE_EQ(pCamera->GetApertureHeight(), s.m_dApertureHeight);
        EXPECT_DOUBLE_EQ(v.m_dAspectRatio, s.m_dAspect);
    }
    // Fill with an aperture already of the aspect's shape changes nothing.
    pCamera->SetApertureWidth(1);
    pCamera->SetApertureHeight(0.5);
    pCamera->GateFit.Set(FbxCamera::eFitFill);
    SFbxCameraView v;
    ASSERT_TRUE(View(v));
    EXPECT_DOUBLE_EQ(pCamera->GetApertureWidth(), 1.0);
    EXPECT_DOUBLE_EQ(pCamera->GetApertureHeight(), 0.5);
    // A zero aperture has no gate to fit; the view stays finite.
    pCamera->SetApertureWidth(0);
    // The height is still 0.5 here, yet a vertical fit must leave the zero width alone and not
    // make it 0.5 * 2 = 1.
    pCamera->GateFit.Set(FbxCamera::eFitVertical);
    ASSERT_TRUE(View(v));
    EXPECT_DOUBLE_EQ(pCamera->GetApertureWidth(), 0.0);
    for (double d : v.m_adProjection)
        EXPECT_TRUE(std::isfinite(d));
}

TEST_F(FbxCameraView, ApertureModesGiveTheVerticalFieldOfView)
{
    FbxNode* pNode = Camera("Shot");
    FbxCamera* pCamera = pNode->GetCamera();
    pCamera->InterestPosition.Set(FbxDouble3(5, 0, 0));
    pCamera->SetApertureWidth(2);
    pCamera->SetApertureHeight(1);
    pCamera->SetAspect(FbxCamera::eFixedRatio, 2.0, 1.0);
    Choose("Shot");
    const double r = 0.5;
    // Turns a horizontal angle into the vertical one through the aperture's height / width, here 1
    // / 2. For 60 degrees: tan 30 is 0.577, half of it 0.289, and twice its arc tangent is about
    // 32.2 degrees.
    auto vertical = [&](double dHorizontal)
    { return 2.0 * std::atan(std::tan(dHorizontal * 0.5 * M_PI / 180.0) * r) * 180.0 / M_PI; };
    struct SCase
    {
        FbxCamera::EApertureMode m_eMode;
        double m_dExpected;
    };
    pCamera->FieldOfView.Set(60);
    // Chosen unlike the 32.2 degrees derived from 60, so that the two-angle mode is seen to read
    // this property.
    pCamera->FieldOfViewY.Set(33);
    pCamera->FocalLength.Set(50);
    for (const SCase& s : {SCase{FbxCamera::eVertical, 60}, SCase{FbxCamera::eHorizontal, vertical(60)},
                           SCase{FbxCamera::eHorizAndVert, 33}})
    {
        SCOPED_TRACE(static_cast<int>(s.m_eMode));
        pCamera->SetApertureMode(s.m_eMode);
        SFbxCameraView v;
        ASSERT_TRUE(View(v));
        EXPECT_NEAR(v.m_dFieldOfView, s.m_dExpected, 1e-9);
    }
    // Focal-length mode: the angle of the (animated) focal length across the width.
    pCamera->SetApertureMode(FbxCamera::eFocalLength);
    // The key of 25 overrides the stored 50, and the check below finds it written back.
    Key(pCamera->FocalLength, 25.0f);
    SFbxCameraView v;
    ASSERT_TRUE(View(v));
    EXPECT_DOUBLE_EQ(pCamera->FocalLength.Get(), 25.0);
    // The aperture is in inches and the focal length in millimetres, hence 25.4. A width of 2
    // inches is 50.8 mm, so the angle is 2 * atan(50.8 / 50), about 90.9 degrees.
    const double dAngle = 2.0 * std::atan(2.0 * 25.4 / (2.0 * 25.0)) * 180.0 / M_PI;
    EXPECT_NEAR(pCamera->FieldOfView.Get(), dAngle, 1e-9);
    EXPECT_NEAR(v.m_dFieldOfView, vertical(dAngle), 1e-9);
    // Horizontal mode: an animated angle sets the focal length.
    pCamera->SetApertureMode(FbxCamera::eHorizontal);
    Key(pCamera->FieldOfView, 90.0f);
    ASSERT_TRUE(View(v));
    // Half of 90 degrees has a tangent of 1, so the focal length is half the width, 50.8 / 2 =
    // 25.4. The focal length's own key of 25 is still in place and must not win in this mode.
    EXPECT_NEAR(pCamera->FocalLength.Get(), 25.4, 1e-9);
}

TEST_F(FbxCameraView, FilmOffsetShiftsTheProjection)
{
    FbxNode* pNode = Camera("Shot");
    FbxCamera* pCamera = pNode->GetCamera();
    pCamera->InterestPosition.Set(FbxDouble3(5, 0, 0));
    pCamera->SetApertureWidth(2);
    pCamera->SetApertureHeight(1);
    // The offsets are in the same unit as the aperture, so they count as a share of its width 2
    // and height 1.
    pCamera->FilmOffsetX.Set(0.5);
    pCamera->FilmOffsetY.Set(-0.25);
    Choose("Shot");
    SFbxCameraView v;
    ASSERT_TRUE(View(v));
    // A point on the axis lands at (-2 · 0.5 / 2, -2 · -0.25 / 1) in normalised device coordinates.
    EXPECT_NEAR(v.m_adProjection[8], 0.5, 1e-12);
    // These elements multiply the eye's z, and w is -z, so the shift on screen has the opposite
    // sign: 0.5 and -0.5 here move the axis to (-0.5, 0.5).
    EXPECT_NEAR(v.m_adProjection[9], -0.5, 1e-12);
}

TEST_F(FbxCameraView, DegenerateViewsAreRefusedOrRepaired)
{
    FbxNode* pNode = Camera("Shot");
    Choose("Shot");
    // The interest point on the camera: no direction. Nothing is computed, nothing written.
    pNode->GetCamera()->InterestPosition.Set(FbxDouble3(0, 0, 0));
    SFbxCameraView v;
    EXPECT_FALSE(View(v));
    // Six different values, so that a write to any output, or a swap between them, is seen in the
    // loop below.
    float afOut[6] = {-1, -2, -3, -4, -5, -6};
    EXPECT_FALSE(SetCamera(m_pScene, m_cTime, m_pLayer, m_vCameras, 720, 486, 1.0f, afOut[0], afOut[1],
                           afOut[2], afOut[3], afOut[4], afOut[5]));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(afOut[i], -1.0f - i);
    // A camera looking straight down its up vector still has a finite view.
    FbxNode* pTarget = FbxNode::Create(m_pScene, "below");
    m_pScene->GetRootNode()->AddChild(pTarget);
    pTarget->LclTranslation.Set(FbxDouble3(0, 0, -5));
    // The interest point still lies on the camera, but the target now supplies the direction, so
    // the view can be computed again.
    pNode->SetTarget(pTarget);
    pNode->LclRotation.Set(FbxDouble3(0, 90, 0));
    ASSERT_TRUE(View(v));
    for (double d : v.m_adModelView)
        EXPECT_TRUE(std::isfinite(d));
    EXPECT_FALSE(View(v, 1.0f, 0, 486)) << "no window";
    // Without a scene the ratio is -1, the same answer as for an orthographic camera.
    EXPECT_EQ(ComputeAspectRatio(nullptr, m_cTime, m_pLayer, m_vCameras, 720, 486), -1.0f);
}

TEST(FbxCameraSuite, TheSuitesShotLooksWhereItWasPointed)
{
    SceneContext cContext(FixturePath("blender_cameras.fbx").c_str(), 720, 486, false);
    ASSERT_TRUE(cContext.LoadFile());
    ASSERT_TRUE(cContext.SetCurrentAnimStack(0));
    ASSERT_TRUE(cContext.SetCurrentCamera("Shot"));
    FbxArray<FbxNode*> vCameras = cContext.GetCameraNodes();
    FbxTime cTime = cContext.GetStartTime();
    SFbxCameraView sStart, sStop;
    ASSERT_TRUE(ComputeCameraView(cContext.GetScene(), cTime, cContext.GetCurrentAnimLayer(), vCameras, 720,
                                  486, 1.0f, sStart));
    // Turned 80 degrees about x from looking down: forward (0, sin 80, -cos 80), up (0, cos 80, sin 80).
    const double a = 80.0 * M_PI / 180.0;
    ExpectPoint(Forward(sStart), FbxVector4(0, std::sin(a), -std::cos(a)), 1e-5);
    FbxVector4 vUp = sStart.m_vUp;
    vUp.Normalize();
    ExpectPoint(vUp, FbxVector4(0, std::cos(a), std::sin(a)), 1e-5);
    // The camera's y is -10 in the scene's own units, so this quotient gives the unit the file was
    // loaded in. Positions and their tolerances are scaled by it, which keeps the test independent
    // of that unit.
    const double dUnit = sStart.m_vViewpoint[1] / -10.0;
    ExpectPoint(sStart.m_vViewpoint, FbxVector4(0, -10, 2) * dUnit, 1e-3 * dUnit);
    // The lens doubles its focal length over the take: the view narrows.
    cTime = cContext.GetStopTime();
    ASSERT_TRUE(ComputeCameraView(cContext.GetScene(), cTime, cContext.GetCurrentAnimLayer(), vCameras, 720,
                                  486, 1.0f, sStop));
    ExpectPoint(sStop.m_vViewpoint, FbxVector4(2, -8, 2) * dUnit, 1e-3 * dUnit);
    // Twice the focal length halves the tangent of the half angle, not the angle. The ratio is
    // near 0.5 for a narrow lens and about 0.59 for one of 90 degrees, so the limits are 0.4 and
    // 0.6.
    EXPECT_LT(sStop.m_dFieldOfView, sStart.m_dFieldOfView * 0.6);
    EXPECT_GT(sStop.m_dFieldOfView, sStart.m_dFieldOfView * 0.4);
    EXPECT_GT(cContext.GetAspectRatio(), 0.0f);
}

// A damaged scene's camera whose values give a view that is not finite is not used, and says why.
TEST_F(FbxCameraView, AViewThatIsNotFiniteIsRefusedAndMarked)
{
    // Each case names a value and the function that spoils it, on the node or on its camera.
    struct SCase
    {
        const char* m_szWhat;
        std::function<void(FbxNode*, FbxCamera*)> m_fnDamage;
    };
    const double dNaN = std::numeric_limits<double>::quiet_NaN();
    const double dInf = std::numeric_limits<double>::infinity();
    const SCase aCases[] = {
        {"field of view",
         [&](FbxNode*, FbxCamera* p)
         {
             // The aperture mode is set along with the value because it decides which lens value
             // the view is computed from; in another mode the damage might go unread.
             p->SetApertureMode(FbxCamera::eVertical);
             p->FieldOfView.Set(dNaN);
         }},
        {"focal length",
         [&](FbxNode*, FbxCamera* p)
         {
             p->SetApertureMode(FbxCamera::eFocalLength);
             // An infinite focal length gives an angle of 0, so the lens value itself turns finite
             // again while the projection made from it does not.
             p->FocalLength.Set(dInf);
         }},
        {"position", [&](FbxNode* n, FbxCamera*) { n->LclTranslation.Set(FbxDouble3(0, dInf, 0)); }},
        {"roll", [&](FbxNode*, FbxCamera* p) { p->Roll.Set(dNaN); }},
        {"far plane", [&](FbxNode*, FbxCamera* p) { p->FarPlane.Set(dInf); }},
    };
    int n = 0;
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szWhat);
        // Earlier damaged cameras stay in the list, and a name picks the first match, so each case
        // needs a name of its own.
        const std::string strName = "Damaged" + std::to_string(n++);
        // Set off the origin to keep the camera apart from its interest point, which no case sets;
        // with both on one spot the view would be refused before any damage.
        FbxNode* pNode = Camera(strName.c_str(), FbxVector4(-10, 0, 0));
        Choose(strName.c_str());
        SFbxCameraView sView;
        ASSERT_TRUE(View(sView)) << "the camera is sound before the damage";
        EXPECT_FALSE(sView.m_bNotFinite);
        sCase.m_fnDamage(pNode, pNode->GetCamera());
        EXPECT_FALSE(View(sView));
        // The flag tells this refusal from one for a missing direction or window. It was false
        // after the sound view, so the second call has set it.
        EXPECT_TRUE(sView.m_bNotFinite);
    }
}
