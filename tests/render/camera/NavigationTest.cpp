#include "render/camera/CNavigation.h"
#include "render/camera/CStandardNavigation.h"
#include "render/camera/CTrackballNavigation.h"
#include "render/camera/CTravelerNavigation.h"

#include "tests/render/camera/CameraFixture.h"

#include "framework/OrlProperty.h"

#include <cfloat>
#include <cmath>
#include <memory>

using dvtest::CameraFixture;
using dvtest::SysApp;

namespace
{
// The state a navigation carries over, set to values no default has.
void GiveState(CNavigation& cNavigation)
{
    cNavigation.SetPivot(OrlVec3(1.0f, 2.0f, 3.0f));
    cNavigation.SetUserScale(2.0f, 3.0f);
    OrlMatrix4 matParent;
    matParent.Translate(5.0f, 0.0f, 0.0f);
    cNavigation.SetParentTransform(matParent);
    cNavigation.SetTargeted(true);
}
} // namespace

using NavigationTest = CameraFixture;

TEST_F(NavigationTest, AFreshNavigationHoldsTheInitialState)
{
    C3dCamera cCamera;
    const CNavigation& cNavigation = *cCamera.GetNavigation();
    EXPECT_EQ(cNavigation.GetType(), CNavigation::NAVIGATION_STANDARD);
    EXPECT_EQ(cNavigation.GetPivot(), OrlVec3(0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(cNavigation.GetExtents().IsValid());
    EXPECT_EQ(cNavigation.GetExtents().m_vecMin.x, FLT_MAX);
    EXPECT_EQ(cNavigation.GetTranslationScale(), 1.0f);
    EXPECT_EQ(cNavigation.GetRotationScale(), 0.5f);
    EXPECT_EQ(cNavigation.GetLongestExtent(), 1.0f);
    EXPECT_EQ(cNavigation.GetKeyboardScale(), 1.0f);
    float fTranslation = 0.0f;
    float fRotation = 0.0f;
    cNavigation.GetUserScales(fTranslation, fRotation);
    EXPECT_EQ(fTranslation, 1.0f);
    EXPECT_EQ(fRotation, 1.0f);
    EXPECT_EQ(cNavigation.GetCameraToPivot(), OrlVec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(cNavigation.GetParentTransform(), OrlMatrix4());
    EXPECT_FALSE(cNavigation.IsTargeted());
    EXPECT_FALSE(cCamera.GetNavigation()->Advance());
}

TEST_F(NavigationTest, CloneTypeMakesTheSameModeWithTheStateForAnotherCamera)
{
    C3dCamera cOther;
    const std::unique_ptr<CNavigation> apNavigations[] = {std::make_unique<CStandardNavigation>(&m_cCamera),
                                                          std::make_unique<CTrackballNavigation>(&m_cCamera),
                                                          std::make_unique<CTravelerNavigation>(&m_cCamera)};
    for (int nType = 0; nType < 3; ++nType)
    {
        CNavigation& cSource = *apNavigations[nType];
        EXPECT_EQ(cSource.GetType(), nType);
        GiveState(cSource);
        const std::unique_ptr<CNavigation> pClone = cSource.CloneType(&cOther);
        EXPECT_EQ(pClone->GetType(), nType);
        EXPECT_EQ(pClone->GetCamera(), &cOther);
        EXPECT_EQ(pClone->GetPivot(), OrlVec3(1.0f, 2.0f, 3.0f)) << nType;
        float fTranslation = 0.0f;
        float fRotation = 0.0f;
        pClone->GetUserScales(fTranslation, fRotation);
        EXPECT_EQ(fTranslation, 2.0f);
        EXPECT_EQ(fRotation, 3.0f);
        EXPECT_EQ(pClone->GetParentTransform()[12], 5.0f);
        EXPECT_TRUE(pClone->IsTargeted());
        // Assignment copies the state and keeps the camera.
        CTravelerNavigation cTarget(&cOther);
        static_cast<CNavigation&>(cTarget) = cSource;
        EXPECT_EQ(cTarget.GetCamera(), &cOther);
        EXPECT_EQ(cTarget.GetPivot(), cSource.GetPivot());
    }
}

TEST_F(NavigationTest, TheKeyboardScaleIsOneWhateverKeysAreHeld)
{
    SysApp().SetModifiers(true, true, true);
    Navigation().SetKeyboardScale(m_cMouse);
    EXPECT_EQ(Navigation().GetKeyboardScale(), 1.0f);
}

TEST_F(NavigationTest, AGlobalScaleDoublesThePivotAndThePosition)
{
    Navigation().SetPivot(OrlVec3(1.0f, 0.5f, 0.0f));
    Navigation().ReOrient();
    const OrlVec3 vecPosition = Position();
    const OrlVec3 vecLook = Look();
    m_cCamera.GlobalScale(2.0f);
    EXPECT_VEC3_NEAR(Navigation().GetPivot(), OrlVec3(2.0f, 1.0f, 0.0f), 1e-6f);
    EXPECT_VEC3_NEAR(Position(), vecPosition * 2.0f, 1e-5f);
    EXPECT_VEC3_NEAR(Look(), vecLook, 1e-5f);
    // Factors that are not finite or not above 0 change nothing.
    for (float fFactor : {0.0f, -1.0f, NAN})
    {
        m_cCamera.GlobalScale(fFactor);
        EXPECT_VEC3_NEAR(Position(), vecPosition * 2.0f, 1e-5f) << fFactor;
    }
}

TEST_F(NavigationTest, TheStandardModeOrbitsAboutWorldUpAndTheCameraRight)
{
    // Scheme 0, left drag of 100 pixels: 50 degrees about +Z at rotation scale 0.5 (clockwise from
    // above for a drag to the right); the reverse flag turns the other way.
    struct SCase
    {
        bool m_bReverse;
        float m_fTurn;
    };
    for (const SCase& sCase : {SCase{false, -50.0f}, SCase{true, 50.0f}})
    {
        m_cCamera.Zoom(UnitCube(), OrlVec3::kUnitX, OrlVec3::kUnitZ, 1.0f);
        Orl3dCamera::SetReverseStates(false, sCase.m_bReverse, false);
        const float fHeading = Heading(Look());
        const float fDistance = Distance();
        Hold(true, false, false);
        EXPECT_TRUE(Drag(100.0f, 0.0f));
        EXPECT_NEAR(Heading(Look()) - fHeading, sCase.m_fTurn, 1e-3f) << sCase.m_bReverse;
        EXPECT_NEAR(Look().z, 0.0f, 1e-5f);
        EXPECT_NEAR(Distance(), fDistance, 1e-4f);
        EXPECT_VEC3_NEAR(Navigation().GetPivot(), OrlVec3(0.0f, 0.0f, 0.0f), 1e-6f);
        // The camera still looks at the pivot, and the stored offset follows it.
        EXPECT_VEC3_NEAR(Position() + Look() * fDistance, Navigation().GetPivot(), 1e-4f);
        EXPECT_VEC3_NEAR(Navigation().GetCameraToPivot(), Position() - Navigation().GetPivot(), 1e-6f);
    }
    // A vertical drag pitches about the camera's right axis: up 20 pixels looks 10 degrees higher.
    Orl3dCamera::SetReverseStates(false, false, false);
    Drag(0.0f, 20.0f);
    EXPECT_NEAR(std::asin(Look().z) * 57.295776f, 10.0f, 1e-3f);
    EXPECT_NEAR(Transform().Column(0).z, 0.0f, 1e-5f);
}

TEST_F(NavigationTest, TheStandardModeDolliesAndNeverReachesThePivot)
{
    Hold(true, true, false);
    EXPECT_NEAR(Distance(), 4.0f, 1e-5f);
    EXPECT_TRUE(Drag(0.0f, 10.0f));
    EXPECT_NEAR(Distance(), 4.4f, 1e-4f);
    // A reverse zoom flag dollies the other way.
    Orl3dCamera::SetReverseStates(false, false, true);
    Drag(0.0f, 10.0f);
    EXPECT_NEAR(Distance(), 4.4f * 0.9f, 1e-4f);
    Orl3dCamera::SetReverseStates(false, false, false);
    // However far the drag goes, the camera stops at 0.001 of the longest extent.
    Drag(0.0f, -1000.0f);
    EXPECT_NEAR(Distance(), 0.002f, 1e-6f);
    Drag(0.0f, -1000.0f);
    EXPECT_NEAR(Distance(), 0.002f, 1e-6f);
    // And it can always be moved back out.
    Drag(0.0f, 100.0f);
    EXPECT_NEAR(Distance(), 0.004f, 1e-6f);
}

TEST_F(NavigationTest, ZoomDragsFollowTheControlScheme)
{
    // Scheme 1 dollies by dy - dx with Alt: a diagonal drag with equal dx and dy does not dolly; scheme
    // 2 zooms with Alt and Ctrl and the middle button, reversed.
    struct SCase
    {
        int m_nScheme;
        bool m_abButtons[3];
        bool m_bCtrl;
        float m_fDx;
        float m_fDy;
        float m_fDistance;
    };
    const SCase asCases[] = {
        {0, {true, true, false}, false, 10.0f, 10.0f, 4.4f},
        {1, {true, true, false}, false, 10.0f, 10.0f, 4.0f},
        {1, {false, false, true}, false, 0.0f, 10.0f, 4.4f},
        {1, {false, false, true}, false, -10.0f, 0.0f, 4.4f},
        {2, {false, true, false}, true, 0.0f, 10.0f, 3.6f},
    };
    for (const SCase& sCase : asCases)
    {
        m_cCamera.Zoom(UnitCube(), OrlVec3::kUnitX, OrlVec3::kUnitZ, 1.0f);
        SysApp().SetControlScheme(sCase.m_nScheme);
        SysApp().SetModifiers(false, sCase.m_bCtrl, sCase.m_nScheme != 0);
        Hold(sCase.m_abButtons[0], sCase.m_abButtons[1], sCase.m_abButtons[2]);
        EXPECT_TRUE(Drag(sCase.m_fDx, sCase.m_fDy)) << sCase.m_nScheme;
        EXPECT_NEAR(Distance(), sCase.m_fDistance, 1e-4f) << sCase.m_nScheme << " " << sCase.m_fDx;
    }
}

TEST_F(NavigationTest, ShiftWithAZoomDragCarriesThePivotInTheStandardSchemeZero)
{
    Hold(true, true, false);
    SysApp().SetModifiers(true, false, false);
    const OrlVec3 vecLook = Look();
    EXPECT_TRUE(Drag(0.0f, -10.0f));
    // 10 x translation scale 0.02 x (distance 4 / extent 2 + 0.1) x 0.25 along the view.
    EXPECT_VEC3_NEAR(Navigation().GetPivot(), vecLook * (10.0f * 0.02f * 2.1f * 0.25f), 1e-5f);
    EXPECT_NEAR(Distance(), 4.0f, 1e-4f);
    // Shift with Alt dollies instead.
    SysApp().SetModifiers(true, false, true);
    Drag(0.0f, 10.0f);
    EXPECT_NEAR(Distance(), 4.4f, 1e-4f);
}

TEST_F(NavigationTest, PanningMovesPivotAndCameraTogetherInTheViewPlane)
{
    struct SCase
    {
        bool m_bReverse;
        float m_fSign;
    };
    for (const SCase& sCase : {SCase{false, 1.0f}, SCase{true, -1.0f}})
    {
        m_cCamera.Zoom(UnitCube(), OrlVec3::kUnitX, OrlVec3::kUnitZ, 1.0f);
        Orl3dCamera::SetReverseStates(sCase.m_bReverse, false, false);
        const OrlMatrix4 matBefore = Transform();
        Hold(false, true, false);
        EXPECT_TRUE(Drag(10.0f, 0.0f));
        const OrlVec3 vecStep = matBefore.Column(0) * (-10.0f * 0.02f * 2.1f * 0.25f * sCase.m_fSign);
        EXPECT_VEC3_NEAR(Navigation().GetPivot(), vecStep, 1e-5f) << sCase.m_bReverse;
        EXPECT_VEC3_NEAR(Position(), OrlVec3(matBefore[12], matBefore[13], matBefore[14]) + vecStep, 1e-4f);
        EXPECT_VEC3_NEAR(Look(), CNavigation::LookOf(matBefore), 1e-5f);
    }
}

TEST_F(NavigationTest, WithoutALongestExtentPanningAndPivotTravelMoveNothing)
{
    // A document that stored a longest extent of 0 cannot load it (it is out of range); a navigation
    // framed on the cube and then assigned one that never framed keeps 1, so the extent comes from a
    // navigation built by hand.
    class CZeroExtent : public CStandardNavigation
    {
    public:
        using CStandardNavigation::CStandardNavigation;
        void ClearExtent() { m_fLongestExtent = 0.0f; }
    };
    C3dCamera cCamera;
    CZeroExtent cNavigation(&cCamera);
    cNavigation.SetPivot(OrlVec3::kZero);
    cNavigation.Zoom(UnitCube(), OrlVec3::kUnitX, OrlVec3::kUnitZ);
    cNavigation.ClearExtent();
    OrlMatrix4 matBefore;
    cCamera.GetTransform(matBefore);
    SysApp().SetModifiers(true, false, false);
    for (const bool bPan : {true, false})
    {
        Hold(!bPan, true, false);
        bool bMoved = false;
        cNavigation.MouseMotion(m_cMouse, OrlVec2(10.0f, 10.0f), bMoved);
        EXPECT_TRUE(bMoved);
        EXPECT_EQ(cNavigation.GetPivot(), OrlVec3::kZero);
        OrlMatrix4 matAfter;
        cCamera.GetTransform(matAfter);
        EXPECT_MAT4_NEAR(matAfter, matBefore, 1e-5f);
    }
}

TEST_F(NavigationTest, AWheelNotchMultipliesTheDistanceByOnePointOneTwo)
{
    struct SCase
    {
        int m_nScheme;
        bool m_bReverseZoom;
        float m_fFactor;
    };
    const SCase asCases[] = {{0, false, 1.12f}, {0, true, 0.88f}, {1, false, 0.88f}, {2, true, 1.12f}};
    for (const SCase& sCase : asCases)
    {
        m_cCamera.Zoom(UnitCube(), OrlVec3::kUnitX, OrlVec3::kUnitZ, 1.0f);
        SysApp().SetControlScheme(sCase.m_nScheme);
        Orl3dCamera::SetReverseStates(false, false, sCase.m_bReverseZoom);
        const OrlVec3 vecLook = Look();
        m_cCamera.MouseWheelMotion(m_cMouse, 120);
        EXPECT_NEAR(Distance(), 4.0f * sCase.m_fFactor, 1e-4f) << sCase.m_nScheme << sCase.m_bReverseZoom;
        EXPECT_VEC3_NEAR(Look(), vecLook, 1e-5f);
    }
    // Many notches towards the pivot stop at 0.001 of the longest extent.
    SysApp().SetControlScheme(0);
    Orl3dCamera::SetReverseStates(false, false, false);
    for (int i = 0; i < 40; ++i)
    {
        m_cCamera.MouseWheelMotion(m_cMouse, -1200);
    }
    EXPECT_NEAR(Distance(), 0.002f, 1e-6f);
}

TEST_F(NavigationTest, FramingAnUnrotatedCameraGivesTheDefaultViewAndAnInvalidBoxPutsItOnThePivot)
{
    C3dCamera cCamera;
    cCamera.Zoom(OrlBox3(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(4.0f, 2.0f, 2.0f)), OrlVec3::kUnitX,
                 OrlVec3::kUnitZ, 1.0f);
    const CNavigation& cNavigation = *cCamera.GetNavigation();
    EXPECT_EQ(cNavigation.GetLongestExtent(), 4.0f);
    EXPECT_FLOAT_EQ(cNavigation.GetTranslationScale(), 0.04f);
    EXPECT_EQ(cNavigation.GetRotationScale(), 0.5f);
    EXPECT_VEC3_NEAR(cNavigation.GetPivot(), OrlVec3(2.0f, 1.0f, 1.0f), 1e-6f);
    OrlMatrix4 matTransform;
    cCamera.GetTransform(matTransform);
    // Rot(X, 90) x Rot(Y, -45): looking level across the diagonal, up along +Z, 8 units from the pivot.
    const float fHalf = std::sqrt(0.5f);
    EXPECT_VEC3_NEAR(CNavigation::LookOf(matTransform), OrlVec3(fHalf, fHalf, 0.0f), 1e-5f);
    EXPECT_VEC3_NEAR(matTransform.Column(1), OrlVec3(0.0f, 0.0f, 1.0f), 1e-5f);
    EXPECT_VEC3_NEAR(matTransform.Column(3), OrlVec3(2.0f, 1.0f, 1.0f) - OrlVec3(fHalf, fHalf, 0.0f) * 8.0f,
                     1e-4f);

    // An invalid box: the pivot at the origin, the camera on it, scales of a unit box.
    C3dCamera cEmpty;
    cEmpty.Zoom(OrlBox3(), OrlVec3::kUnitX, OrlVec3::kUnitZ, 1.0f);
    EXPECT_EQ(cEmpty.GetNavigation()->GetPivot(), OrlVec3::kZero);
    EXPECT_EQ(cEmpty.GetNavigation()->GetLongestExtent(), 1.0f);
    EXPECT_FLOAT_EQ(cEmpty.GetNavigation()->GetTranslationScale(), 0.01f);
    cEmpty.GetTransform(matTransform);
    EXPECT_VEC3_NEAR(matTransform.Column(3), OrlVec3::kZero, 1e-6f);
    // The view can be moved out again.
    cEmpty.MouseWheelMotion(m_cMouse, 120);
    EXPECT_GT((cEmpty.GetTranslation() - OrlVec3::kZero).Length(), 0.0f);

    // A box whose sides overflow a float frames like an empty one instead of sending the camera to
    // infinity.
    C3dCamera cHuge;
    cHuge.Zoom(OrlBox3(OrlVec3(-FLT_MAX, -1.0f, -1.0f), OrlVec3(FLT_MAX, 1.0f, 1.0f)), OrlVec3::kUnitX,
               OrlVec3::kUnitZ, 1.0f);
    EXPECT_EQ(cHuge.GetNavigation()->GetLongestExtent(), 1.0f);
    EXPECT_EQ(cHuge.GetNavigation()->GetPivot(), OrlVec3::kZero);
    cHuge.GetTransform(matTransform);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_TRUE(std::isfinite(matTransform[i])) << i;
    }
}

TEST_F(NavigationTest, ReOrientTurnsTheStandardCameraToThePivotWithoutRoll)
{
    m_cCamera.SetTransform(OrlVec3(3.0f, 4.0f, 5.0f), OrlVec4(1.0f, 2.0f, 3.0f, 70.0f),
                           OrlVec3(1.0f, 1.0f, 1.0f));
    Navigation().SetTargetPivot(OrlVec3(0.0f, 0.0f, 0.0f));
    EXPECT_VEC3_NEAR(Position(), OrlVec3(3.0f, 4.0f, 5.0f), 1e-5f);
    OrlVec3 vecToPivot = OrlVec3(-3.0f, -4.0f, -5.0f);
    vecToPivot.Normalize();
    EXPECT_VEC3_NEAR(Look(), vecToPivot, 1e-5f);
    EXPECT_NEAR(Transform().Column(0).z, 0.0f, 1e-5f);
    EXPECT_VEC3_NEAR(Navigation().GetCameraToPivot(), OrlVec3(3.0f, 4.0f, 5.0f), 1e-5f);
    // Straight above the pivot the pitch is 0: the camera looks level along -X.
    m_cCamera.SetTransform(OrlVec3(0.0f, 0.0f, 5.0f), OrlVec4(1.0f, 0.0f, 0.0f, 0.0f),
                           OrlVec3(1.0f, 1.0f, 1.0f));
    Navigation().ReOrient();
    EXPECT_VEC3_NEAR(Look(), OrlVec3(-1.0f, 0.0f, 0.0f), 1e-5f);
}

TEST_F(NavigationTest, ATargetedStandardCameraOrbitsTheOrigin)
{
    Navigation().SetPivot(OrlVec3(1.0f, 1.0f, 0.0f));
    Navigation().SetTargeted(true);
    const float fDistance = Position().Length();
    Hold(true, false, false);
    Drag(30.0f, 0.0f);
    EXPECT_EQ(Navigation().GetPivot(), OrlVec3::kZero);
    EXPECT_NEAR(Position().Length(), fDistance, 1e-4f);
    EXPECT_VEC3_NEAR(Position() + Look() * fDistance, OrlVec3::kZero, 1e-4f);
}

// The trackball shares the standard drags but not the pinning of a targeted pivot: a targeted trackball
// orbits the pivot it has.
TEST_F(NavigationTest, ATargetedTrackballOrbitsItsOwnPivot)
{
    SetInteger("Navigation type", 1);
    ASSERT_EQ(Navigation().GetType(), CNavigation::NAVIGATION_TRACKBALL);
    m_cCamera.Zoom(UnitCube(), OrlVec3::kUnitX, OrlVec3::kUnitZ, 1.0f);
    const OrlVec3 vecPivot(1.0f, 1.0f, 0.0f);
    Navigation().SetPivot(vecPivot);
    Navigation().SetTargeted(true);
    const float fDistance = (Position() - vecPivot).Length();
    Hold(true, false, false);
    Drag(30.0f, 0.0f);
    EXPECT_EQ(Navigation().GetPivot(), vecPivot);
    EXPECT_NEAR((Position() - vecPivot).Length(), fDistance, 1e-4f);
}

TEST_F(NavigationTest, TheTrackballTurnsInTheCameraFrame)
{
    SetInteger("Navigation type", 1);
    ASSERT_EQ(Navigation().GetType(), CNavigation::NAVIGATION_TRACKBALL);
    m_cCamera.Zoom(UnitCube(), OrlVec3::kUnitX, OrlVec3::kUnitZ, 1.0f);
    Hold(true, false, false);
    // Pitched past the vertical (200 pixels up: 100 degrees), a horizontal drag turns about the camera's
    // own, now tilted, up axis.
    Drag(0.0f, 200.0f);
    const OrlVec3 vecUp = Transform().Column(1);
    EXPECT_LT(vecUp.z, 0.0f);
    const OrlVec3 vecLookBefore = Look();
    Drag(40.0f, 0.0f);
    EXPECT_VEC3_NEAR(Transform().Column(1), vecUp, 1e-4f);
    EXPECT_NEAR(Look().Dot(vecLookBefore), std::cos(20.0f / 57.295776f), 1e-4f);
    EXPECT_NEAR(Distance(), 4.0f, 1e-4f);
}

TEST_F(NavigationTest, TheTrackballFramesFromTheGivenDirectionsAndKeepsItsOffsetForANewPivot)
{
    SetInteger("Navigation type", 1);
    m_cCamera.Zoom(UnitCube(), OrlVec3(2.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, 3.0f), 1.0f);
    EXPECT_VEC3_NEAR(Position(), OrlVec3(0.0f, -4.0f, 0.0f), 1e-5f);
    EXPECT_VEC3_NEAR(Look(), OrlVec3(0.0f, 1.0f, 0.0f), 1e-5f);
    EXPECT_VEC3_NEAR(Transform().Column(1), OrlVec3(0.0f, 0.0f, 1.0f), 1e-5f);
    Navigation().SetTargetPivot(OrlVec3(1.0f, 2.0f, 3.0f));
    EXPECT_VEC3_NEAR(Position(), OrlVec3(1.0f, -2.0f, 3.0f), 1e-5f);
    EXPECT_VEC3_NEAR(Look(), OrlVec3(0.0f, 1.0f, 0.0f), 1e-5f);
    // Shift with Alt and a zoom drag carries the pivot (the standard mode would dolly).
    Hold(true, true, false);
    SysApp().SetModifiers(true, false, true);
    Drag(0.0f, -10.0f);
    EXPECT_GT(Navigation().GetPivot().y, 2.0f);
    EXPECT_NEAR(Distance(), 4.0f, 1e-4f);
}

TEST_F(NavigationTest, TheTravelerIgnoresTheReverseFlagsAndKeepsThePivotAhead)
{
    SetInteger("Navigation type", 2);
    ASSERT_EQ(Navigation().GetType(), CNavigation::NAVIGATION_TRAVELER);
    m_cCamera.Zoom(UnitCube(), OrlVec3::kUnitX, OrlVec3::kUnitZ, 1.0f);
    EXPECT_FLOAT_EQ(Navigation().GetTranslationScale(), 0.015f);
    EXPECT_EQ(Navigation().GetRotationScale(), 0.25f);
    struct SDrag
    {
        bool m_abButtons[2];
        bool m_bShift;
        float m_fDx;
        float m_fDy;
    };
    const SDrag asDrags[] = {{{true, false}, false, 10.0f, 20.0f},
                             {{true, false}, true, 0.0f, 20.0f},
                             {{true, true}, false, 10.0f, 20.0f},
                             {{false, true}, false, 10.0f, 20.0f},
                             {{false, true}, true, 10.0f, 20.0f}};
    for (const SDrag& sDrag : asDrags)
    {
        OrlMatrix4 amatResults[2];
        for (int nReverse = 0; nReverse < 2; ++nReverse)
        {
            m_cCamera.Zoom(UnitCube(), OrlVec3::kUnitX, OrlVec3::kUnitZ, 1.0f);
            const float fAhead = Navigation().GetCameraToPivot().Length();
            Orl3dCamera::SetReverseStates(nReverse == 1, nReverse == 1, nReverse == 1);
            Hold(sDrag.m_abButtons[0], sDrag.m_abButtons[1], false);
            SysApp().SetModifiers(sDrag.m_bShift, false, false);
            EXPECT_TRUE(Drag(sDrag.m_fDx, sDrag.m_fDy));
            amatResults[nReverse] = Transform();
            EXPECT_VEC3_NEAR(Navigation().GetPivot(), Position() + Look() * fAhead, 1e-4f);
        }
        EXPECT_MAT4_NEAR(amatResults[0], amatResults[1], 0.0f);
    }
}

TEST_F(NavigationTest, TheTravelerWalksLevelOrAlongTheViewAndSlidesOnTheGround)
{
    SetInteger("Navigation type", 2);
    m_cCamera.Zoom(UnitCube(), OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.2f, 1.0f), 1.0f);
    // Framed from slightly above: the camera looks a little down.
    ASSERT_LT(Look().z, -0.05f);
    const OrlVec3 vecStart = Position();
    const OrlVec3 vecLook = Look();
    struct SCase
    {
        bool m_abButtons[2];
        bool m_bShift;
        float m_fDx;
        float m_fDy;
        // What must stay: the height, the heading.
        bool m_bLevel;
        bool m_bStill;
    };
    // Left straight up walks level; with Shift along the view (the height changes); left and middle only
    // turn; middle sideways keeps the height.
    const SCase asCases[] = {{{true, false}, false, 0.0f, 40.0f, true, false},
                             {{true, false}, true, 0.0f, 40.0f, false, false},
                             {{true, true}, false, 10.0f, 40.0f, true, true},
                             {{false, true}, false, 40.0f, 0.0f, true, false}};
    for (const SCase& sCase : asCases)
    {
        m_cCamera.Zoom(UnitCube(), OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.2f, 1.0f), 1.0f);
        Hold(sCase.m_abButtons[0], sCase.m_abButtons[1], false);
        SysApp().SetModifiers(sCase.m_bShift, false, false);
        Drag(sCase.m_fDx, sCase.m_fDy);
        const OrlVec3 vecMoved = Position() - vecStart;
        EXPECT_EQ(std::fabs(vecMoved.z) < 1e-5f, sCase.m_bLevel) << sCase.m_abButtons[1] << sCase.m_bShift;
        EXPECT_EQ(vecMoved.Length() < 1e-5f, sCase.m_bStill) << sCase.m_abButtons[1] << sCase.m_bShift;
    }
    // The walk goes where the camera looks: forward for a drag up, with Shift exactly along the view.
    m_cCamera.Zoom(UnitCube(), OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.2f, 1.0f), 1.0f);
    Hold(true, false, false);
    SysApp().SetModifiers(true, false, false);
    Drag(0.0f, 40.0f);
    EXPECT_VEC3_NEAR(Position() - vecStart, vecLook * (40.0f * 0.015f), 1e-5f);
    // A middle drag straight up raises the camera straight up whatever its pitch.
    m_cCamera.Zoom(UnitCube(), OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.2f, 1.0f), 1.0f);
    Hold(false, true, false);
    SysApp().SetModifiers(false, false, false);
    Drag(0.0f, 40.0f);
    EXPECT_VEC3_NEAR(Position() - vecStart, OrlVec3(0.0f, 0.0f, 40.0f * 0.5f * 0.015f), 1e-5f);
    // The wheel tilts the view without moving the camera.
    const OrlVec3 vecBefore = Position();
    m_cCamera.MouseWheelMotion(m_cMouse, 120);
    EXPECT_VEC3_NEAR(Position(), vecBefore, 1e-6f);
    EXPECT_NEAR(std::acos(std::max(-1.0f, std::min(1.0f, Look().Dot(vecLook)))) * 57.295776f, 3.0f, 1e-2f);
}

TEST_F(NavigationTest, TheTravelerLevelsACameraThatLooksStraightDownWithPitchNinety)
{
    SetInteger("Navigation type", 2);
    // Looking straight down from above the pivot, with some roll about the view.
    m_cCamera.SetTransform(OrlVec3(0.0f, 0.0f, 5.0f), OrlVec4(0.0f, 0.0f, 1.0f, 30.0f),
                           OrlVec3(1.0f, 1.0f, 1.0f));
    Navigation().ReOrient();
    EXPECT_VEC3_NEAR(Look(), OrlVec3(0.0f, 0.0f, -1.0f), 1e-5f);
    EXPECT_VEC3_NEAR(Position(), OrlVec3(0.0f, 0.0f, 5.0f), 1e-6f);
    // And one that looks straight up keeps looking up.
    m_cCamera.SetTransform(OrlVec3(0.0f, 0.0f, 5.0f), OrlVec4(1.0f, 0.0f, 0.0f, 180.0f),
                           OrlVec3(1.0f, 1.0f, 1.0f));
    Navigation().ReOrient();
    EXPECT_VEC3_NEAR(Look(), OrlVec3(0.0f, 0.0f, 1.0f), 1e-5f);
    // A tilted, rolled camera keeps its heading and pitch and loses the roll.
    OrlMatrix4 matTilted = CNavigation::LevelRotation(OrlVec3(1.0f, 1.0f, 1.0f), 0.0f);
    matTilted = matTilted * CNavigation::Rotation(OrlVec3::kUnitZ, 25.0f);
    matTilted[12] = 1.0f;
    m_cCamera.SetTransform(matTilted);
    const OrlVec3 vecLook = Look();
    Navigation().ReOrient();
    EXPECT_VEC3_NEAR(Look(), vecLook, 1e-5f);
    EXPECT_NEAR(Transform().Column(0).z, 0.0f, 1e-5f);
}

TEST_F(NavigationTest, FramingFromStraightDownTiltsTheTravelerUpDirection)
{
    SetInteger("Navigation type", 2);
    m_cCamera.Zoom(UnitCube(), OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3(0.0f, 1.0f, 0.0f), 1.0f);
    // right x up is +Z: the up direction is tilted by 0.1 first, so the camera stands above the pivot a
    // little to the -Y side and looks down at it, level.
    OrlVec3 vecUp(0.0f, 1.0f, 0.1f);
    vecUp.Normalize();
    OrlVec3 vecZ = OrlVec3::kUnitX.Cross(vecUp);
    vecZ.Normalize();
    EXPECT_VEC3_NEAR(Position(), vecZ * 4.0f, 1e-4f);
    OrlVec3 vecToPivot = -vecZ;
    EXPECT_VEC3_NEAR(Look(), vecToPivot, 1e-4f);
    EXPECT_NEAR(Transform().Column(0).z, 0.0f, 1e-5f);
}

TEST_F(NavigationTest, SequenceDragsTurnOnTheLeftMarkAndMoveOnTheMiddleMarkWhateverIsHeld)
{
    for (int nType = 0; nType < CNavigation::NAVIGATION_TYPE_COUNT; ++nType)
    {
        SetInteger("Navigation type", nType);
        m_cCamera.Zoom(UnitCube(), OrlVec3::kUnitX, OrlVec3::kUnitZ, 1.0f);
        // The held middle button would pan a plain drag.
        Hold(false, true, false);
        OrlMouseState cLeft;
        cLeft.m_bLeftDragSequence = true;
        const OrlVec3 vecLook = Look();
        bool bMoved = false;
        m_cCamera.MouseMotion(cLeft, OrlVec2(20.0f, 0.0f), bMoved);
        EXPECT_TRUE(bMoved) << nType;
        EXPECT_LT(Look().Dot(vecLook), 0.999f) << nType;

        OrlMouseState cMiddle = cLeft;
        cMiddle.m_bLeftDragSequence = false;
        cMiddle.m_bMiddleDragSequence = true;
        const OrlVec3 vecTurned = Look();
        const OrlVec3 vecBefore = Position();
        Hold(true, false, false);
        m_cCamera.MouseMotion(cMiddle, OrlVec2(20.0f, 0.0f), bMoved);
        EXPECT_VEC3_NEAR(Look(), vecTurned, 1e-5f) << nType;
        EXPECT_GT((Position() - vecBefore).Length(), 1e-3f) << nType;
        Hold(false, false, false);
    }
}
