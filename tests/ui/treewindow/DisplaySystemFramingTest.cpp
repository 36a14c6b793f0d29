/*
 * Tests which region the views of the display system are framed on, and what becomes of a view
 * when its projection type or the camera it looks through changes. The fixture supplies a fresh
 * C3dDisplaySystem whose errors go to a recording owner. A test puts boxes or cameras on the
 * stack, registers them with AddObject or hands them to a view, gives a command, and reads back
 * extents, clip planes, projection types and messages. Tests that look at slot 2 without setting
 * m_nActiveViewport rely on it being the active perspective view after construction.
 */
#include "tests/ui/treewindow/DisplaySystemFixture.h"

#include "render/camera/CCamera.h"
#include "render/camera/CPlaneProjection.h"
#include "render/camera/CSceneCameraProjection.h"

#include "scene/CAxis.h"
#include "scene/CSceneCamera.h"

#include "framework/OrlGrid.h"

#include "tests/support/DomainAsserts.h"

#include <gtest/gtest.h>

using dvtest::CBoxObject;
using dvtest::CStateCamera;
using dvtest::DisplaySystemTest;
using dvtest::SysApp;

namespace
{
void ExpectBox(const OrlBox3& cBox, const OrlVec3& vecMin, const OrlVec3& vecMax)
{
    // The tolerance is there because the expected corners come out of float arithmetic, such as
    // 3.0 less 0.1 against 2.9.
    EXPECT_VEC3_NEAR(cBox.m_vecMin, vecMin, 1e-5f);
    EXPECT_VEC3_NEAR(cBox.m_vecMax, vecMax, 1e-5f);
}
} // namespace

TEST_F(DisplaySystemTest, AnEmptySceneFramesTheDefaultBoxAndWithoutDescendantsFiveTimesIt)
{
    // ComputeExtents gives the plain default box, while m_cExtents holds the grown one. In z the
    // default box has its centre at 22.5 and a half height of 27.5; five times that is 137.5,
    // hence -115 to 160.
    ExpectBox(System().ComputeExtents(), OrlVec3(-20.0f, -20.0f, -5.0f), OrlVec3(20.0f, 20.0f, 50.0f));
    // The constructor framed all four views on it, grown five times about its centre.
    ExpectBox(System().m_cExtents, OrlVec3(-100.0f, -100.0f, -115.0f), OrlVec3(100.0f, 100.0f, 160.0f));
    for (int nSlot = 0; nSlot < 4; ++nSlot)
        ExpectBox(System().GetProjection(nSlot)->GetExtents(), OrlVec3(-100.0f, -100.0f, -115.0f),
                  OrlVec3(100.0f, 100.0f, 160.0f));
    // Nothing in the object list: the clip planes are not measured.
    EXPECT_FLOAT_EQ(0.1f, System().m_fNearClip);
    EXPECT_FLOAT_EQ(100.0f, System().m_fFarClip);
}

// A box with no height in z is widened by 0.1 both ways, so 3.0 becomes 2.9 to 3.1. The clip
// planes are then taken from the diagonal of the widened box: its length is about 4.48, which
// gives a near plane near 0.0045 and a far plane near 53.7.
TEST_F(DisplaySystemTest, ASceneFlatInZGetsExtentsTwoTenthsThickAndPlanesFromItsDiagonal)
{
    CBoxObject cFlat(OrlBox3(OrlVec3(-1.0f, -2.0f, 3.0f), OrlVec3(1.0f, 2.0f, 3.0f)));
    System().AddObject(&cFlat);
    ExpectBox(System().ComputeExtents(), OrlVec3(-1.0f, -2.0f, 2.9f), OrlVec3(1.0f, 2.0f, 3.1f));

    System().ZoomAll(true);
    const float fDiagonal = OrlVec3(2.0f, 4.0f, 0.2f).Length();
    EXPECT_NEAR(0.001f * fDiagonal, System().m_fNearClip, 1e-6f);
    EXPECT_NEAR(12.0f * fDiagonal, System().m_fFarClip, 1e-4f);
    EXPECT_TRUE(System().m_bViewChanged);
    EXPECT_GE(SysApp().ActiveDisplayRedraws(), 1);
    // The top view shows the box from above with room around it.
    const OrlBox2 cView = System().GetGrid(0)->GetCurrentView();
    // Strict comparisons: a view fitted exactly to the box, with its edge at -1 or 2, would fail.
    EXPECT_LT(cView.m_vecMin.x, -1.0f);
    EXPECT_GT(cView.m_vecMax.y, 2.0f);

    // While a document loads the planes are left as the document has them.
    System().m_fNearClip = 0.5f;
    // The loading flag has to be set around ZoomAll alone. Without it the call would measure the
    // planes again and replace 0.5 by about 0.0045.
    SysApp().SetLoading(true);
    System().ZoomAll(false);
    SysApp().SetLoading(false);
    EXPECT_FLOAT_EQ(0.5f, System().m_fNearClip);
}

TEST_F(DisplaySystemTest, FramingEverythingLeavesTheAxisTripodOut)
{
    CBoxObject cBox(OrlBox3(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(1.0f, 1.0f, 1.0f)));
    CAxis cAxis(nullptr);
    // Placed far from the box, the tripod would stretch the framed region if it took part.
    cAxis.SetTranslation(OrlVec3(500.0f, 500.0f, 500.0f));
    System().AddObject(&cBox);
    System().AddObject(&cAxis);
    ExpectBox(System().ComputeExtents(), OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(1.0f, 1.0f, 1.0f));
    System().ZoomAll(true);
    // A loose bound is enough here: the framed region may be larger than the unit box, but with
    // the tripod at 500 it would have to reach far past 100.
    EXPECT_LT(System().m_cExtents.m_vecMax.x, 100.0f);
    System().RemoveObject(&cAxis);
}

TEST_F(DisplaySystemTest, ALockedViewIsNeverReframed)
{
    CBoxObject cBox(OrlBox3(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(1.0f, 1.0f, 1.0f)));
    System().AddObject(&cBox);
    // ZoomSelected frames nothing when nothing is selected, so without this selection its half of
    // the test would pass even if the lock were ignored.
    cBox.Select(true);
    System().GetProjection(2)->SetLocked(true);
    const OrlBox3 cBefore = System().m_cExtents;
    // Cleared first, so that a true value at the end could only come from the two calls below.
    System().m_bViewChanged = false;
    System().ZoomAll(true);
    System().ZoomSelected(true);
    ExpectBox(System().m_cExtents, cBefore.m_vecMin, cBefore.m_vecMax);
    EXPECT_FALSE(System().m_bViewChanged);
}

TEST_F(DisplaySystemTest, FramingTheSelectionFitsTheSelectedBoxInTheViews)
{
    CBoxObject cBig(OrlBox3(OrlVec3(-50.0f, -50.0f, 0.0f), OrlVec3(50.0f, 50.0f, 10.0f)));
    CBoxObject cSmall(OrlBox3(OrlVec3(2.0f, 3.0f, 0.0f), OrlVec3(4.0f, 5.0f, 1.0f)));
    System().AddObject(&cBig);
    System().AddObject(&cSmall);
    System().m_bViewChanged = false;
    System().ZoomSelected(true);
    // Nothing selected: nothing framed.
    EXPECT_FALSE(System().m_bViewChanged);

    // From here the selection decides the views and the whole scene decides the planes. The top
    // view must be under 20 wide although the big box spans 100. The far plane is 12 times the
    // scene's diagonal of about 141.8, some 1701; the small box alone, with a diagonal of 3, would
    // give 36.
    cSmall.Select(true);
    System().ZoomSelected(true);
    EXPECT_TRUE(System().m_bViewChanged);
    const OrlBox2 cTop = System().GetGrid(0)->GetCurrentView();
    EXPECT_LT(cTop.m_vecMin.x, 2.0f);
    EXPECT_GT(cTop.m_vecMax.x, 4.0f);
    EXPECT_LT(cTop.m_vecMax.x - cTop.m_vecMin.x, 20.0f);
    // The planes come from the whole scene.
    EXPECT_NEAR(12.0f * OrlVec3(100.0f, 100.0f, 10.0f).Length(), System().m_fFarClip, 1e-2f);
}

TEST_F(DisplaySystemTest, ChangeProjectionReplacesOneSlotKeepingItsBackgroundAndRefusesUnknownTypes)
{
    System().GetProjection(1)->SetShowBackground(false);
    // The deprecated type is accepted but yields a perspective view. The new projection starts on
    // the default box itself, not on the five times larger one that the constructor framed.
    System().ChangeProjection(C3dDisplaySystem::PT_LOWER_LEFT, CProjection::DEPRECATED_FBX_CAMERA);
    EXPECT_EQ(CProjection::PERSPECTIVE, System().GetProjection(1)->GetType());
    EXPECT_FALSE(System().GetProjection(1)->GetShowBackground());
    ExpectBox(System().GetProjection(1)->GetExtents(), OrlVec3(-20.0f, -20.0f, -5.0f),
              OrlVec3(20.0f, 20.0f, 50.0f));

    // Comparing the pointer shows that the refused call kept the very same projection object, not
    // just one of an equal type.
    const CProjection* pKept = System().GetProjection(0);
    System().ChangeProjection(C3dDisplaySystem::PT_UPPER_LEFT, static_cast<CProjection::EType>(12));
    EXPECT_EQ(pKept, System().GetProjection(0));
    EXPECT_EQ(1, m_cOwner.Count("Invalid projection type (projection unchanged)."));

    System().ChangeProjection(C3dDisplaySystem::PT_UPPER_LEFT, CProjection::SCENE_CAMERA);
    EXPECT_EQ(CProjection::SCENE_CAMERA, System().GetProjection(0)->GetType());
}

TEST_F(DisplaySystemTest,
       ACommandForTheCurrentTypeChangesNothingAndACameraViewWithoutCamerasIsAFramedPerspective)
{
    // Slot 0 is the top view and already of type XY_PLANE, so the command below asks for the type
    // it has.
    System().m_nActiveViewport = 0;
    const CProjection* pTop = System().GetProjection(0);
    System().SetCurrentProjectionType(CProjection::XY_PLANE, nullptr, nullptr);
    EXPECT_EQ(pTop, System().GetProjection(0));

    System().m_bViewChanged = false;
    System().SetCurrentProjectionType(CProjection::CAMERA_OBJECT, nullptr, nullptr);
    EXPECT_EQ(CProjection::PERSPECTIVE, System().GetCurrentProjectionType());
    EXPECT_TRUE(System().m_bViewChanged);

    // Unlike ChangeProjection, which takes this type, the command for the active view reports an
    // error when it is given no scene camera, and the view stays the perspective it was.
    System().SetCurrentProjectionType(CProjection::SCENE_CAMERA, nullptr, nullptr);
    EXPECT_EQ(CProjection::PERSPECTIVE, System().GetCurrentProjectionType());
    EXPECT_EQ(1, m_cOwner.Count("[INTERNAL ERROR] Invalid projection type [5]"));

    System().SetCurrentProjectionType(CProjection::DEPRECATED_FBX_CAMERA, nullptr, "cam1");
    // This message is looked up in the application record, not among the owner's errors.
    EXPECT_TRUE(
        SysApp().Contains("Deprecated FBX camera detected (cam1). Re-import cam1 as a scene camera."));
    EXPECT_EQ(CProjection::PERSPECTIVE, System().GetCurrentProjectionType());
}

TEST_F(DisplaySystemTest, CameraViewsLookThroughTheFirstCameraAndStayWhileCamerasExist)
{
    CBoxObject cRoot(OrlBox3(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(1.0f, 1.0f, 1.0f)));
    CStateCamera cFirst(0);
    CStateCamera cSecond(0);
    cRoot.AddChild(&cFirst, true);
    System().AddObject(&cRoot);
    System().AddObject(&cSecond);
    // Fills the list that GetCameras returns. It takes in children of registered objects too:
    // cFirst is known only through cRoot and still comes before cSecond, because cRoot was added
    // first.
    System().FindAllCameras();
    ASSERT_EQ(2u, System().GetCameras().size());
    EXPECT_EQ(&cFirst, System().GetCameras()[0]);

    System().SetCurrentProjectionType(CProjection::CAMERA_OBJECT, nullptr, nullptr);
    EXPECT_EQ(&cFirst, System().GetActiveViewportCamera());
    EXPECT_EQ(nullptr, System().GetActiveViewportCameraIfPerspective());
    const CProjection* pCameraView = System().GetProjection(2);
    // The view already looks through a camera, so repeating the command must neither rebuild the
    // projection nor move on to another camera.
    System().SetCurrentProjectionType(CProjection::CAMERA_OBJECT, nullptr, nullptr);
    EXPECT_EQ(pCameraView, System().GetProjection(2));

    System().SetCameraByPointer(reinterpret_cast<std::uintptr_t>(&cSecond));
    EXPECT_EQ(&cSecond, System().GetActiveViewportCamera());
    // A value that matches no known camera is answered with an error, and the view keeps looking
    // through cSecond.
    System().SetCameraByPointer(12345);
    EXPECT_EQ(1, m_cOwner.Count("Camera not found (projection unchanged)"));
    EXPECT_EQ(&cSecond, System().GetActiveViewportCamera());

    // A camera about to be deleted is forgotten by the view that looks through it.
    System().HandleDisplayObjectDeletion(&cSecond);
    EXPECT_NE(static_cast<Orl3dCamera*>(&cSecond), System().GetActiveViewportCamera());
    // Locals end in reverse order, so cFirst would go before its parent cRoot; it is detached
    // while both still exist.
    cRoot.RemoveChild(&cFirst, true);
}

// The return value says whether navigation may go on. State 2 refuses and keeps the camera view,
// state 0 allows it and keeps the camera view, and state 1 allows it after the view has been
// turned into a perspective that starts at the camera's translation.
TEST_F(DisplaySystemTest, AFrozenCameraNavigatedBecomesAPerspectiveAtItsPlaceALockedOneRefuses)
{
    CStateCamera cLocked(2);
    System().AddObject(&cLocked);
    System().SetCurrentProjectionType(CProjection::CAMERA_OBJECT, &cLocked, nullptr);
    EXPECT_FALSE(System().HandleFrozenCamera());
    EXPECT_EQ(CProjection::CAMERA_OBJECT, System().GetCurrentProjectionType());

    CStateCamera cFree(0);
    System().SetCurrentProjectionType(CProjection::CAMERA_OBJECT, &cFree, nullptr);
    EXPECT_TRUE(System().HandleFrozenCamera());
    EXPECT_EQ(CProjection::CAMERA_OBJECT, System().GetCurrentProjectionType());

    CStateCamera cFrozen(1);
    cFrozen.SetTranslation(OrlVec3(3.0f, -4.0f, 5.0f));
    System().SetCurrentProjectionType(CProjection::CAMERA_OBJECT, &cFrozen, nullptr);
    EXPECT_TRUE(System().HandleFrozenCamera());
    EXPECT_EQ(CProjection::PERSPECTIVE, System().GetCurrentProjectionType());
    Orl3dCamera* pNew = System().GetActiveViewportCamera();
    ASSERT_NE(nullptr, pNew);
    EXPECT_VEC3_NEAR(OrlVec3(3.0f, -4.0f, 5.0f), pNew->GetTranslation(), 1e-4f);

    // A plain perspective view navigates freely.
    EXPECT_TRUE(System().HandleFrozenCamera());
}

TEST_F(DisplaySystemTest, DeletingASceneCameraThatTwoViewsLookThroughResetsBoth)
{
    CSceneCamera cPerspectiveCamera(nullptr);
    CSceneCamera cOrthoCamera(nullptr);
    cOrthoCamera.SetCameraType(CSceneCamera::CAMERA_ORTHOGRAPHIC);
    for (int nSlot : {0, 3})
    {
        System().ChangeProjection(static_cast<C3dDisplaySystem::EProjectionType>(nSlot),
                                  CProjection::SCENE_CAMERA);
        // The cast is valid only because ChangeProjection has just put a scene camera projection
        // into this slot.
        static_cast<CSceneCameraProjection*>(System().GetProjection(nSlot))
            ->SetSceneCamera(&cPerspectiveCamera);
    }
    System().ChangeProjection(C3dDisplaySystem::PT_LOWER_LEFT, CProjection::SCENE_CAMERA);
    static_cast<CSceneCameraProjection*>(System().GetProjection(1))->SetSceneCamera(&cOrthoCamera);

    System().ResetProjectionsForDeletedCamera(&cPerspectiveCamera);
    EXPECT_EQ(CProjection::PERSPECTIVE, System().GetProjection(0)->GetType());
    EXPECT_EQ(CProjection::PERSPECTIVE, System().GetProjection(3)->GetType());
    // The slot's camera description must drop its pointer as well, or it would outlive the camera
    // it points to.
    EXPECT_EQ(nullptr, System().GetCameraDescription(0)->m_pSceneCamera);
    EXPECT_EQ(CProjection::SCENE_CAMERA, System().GetProjection(1)->GetType());

    // The replacement follows the kind of camera: views of a perspective camera become
    // perspectives, the view of an orthographic one becomes the XY plane. Slot 1 was left alone by
    // the first call because it looked through the other camera.
    System().ResetProjectionsForDeletedCamera(&cOrthoCamera);
    EXPECT_EQ(CProjection::XY_PLANE, System().GetProjection(1)->GetType());
}

TEST_F(DisplaySystemTest, CameraCommandsReachTheActiveViewAndAskForARedraw)
{
    CBoxObject cBox(OrlBox3(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(10.0f, 10.0f, 10.0f)));
    System().AddObject(&cBox);
    ASSERT_TRUE(System().GetProjection(2)->CanCopyCamera());
    const int nRedraws = SysApp().ActiveDisplayRedraws();
    System().CameraAction(C3dDisplaySystem::CAMERA_COPY);
    EXPECT_EQ(nRedraws + 1, SysApp().ActiveDisplayRedraws());
    EXPECT_TRUE(System().GetProjection(2)->CanPasteCamera());

    // Scaling the scene measures the planes again.
    System().GlobalScale(2.0f);
    // The expected far plane is that of the cube of side 10: its diagonal is about 17.32, times 12
    // about 207.8. The next check makes sure that the value also reached the camera description of
    // a view.
    EXPECT_NEAR(12.0f * OrlVec3(10.0f, 10.0f, 10.0f).Length(), System().m_fFarClip, 1e-3f);
    EXPECT_NEAR(System().m_fFarClip, System().GetCameraDescription(0)->m_fFarPlane, 1e-3f);

    // Capture data reaches all four views, sequences and the navigation point the drawn one.
    System().SetCaptureCameraData(true, 1.0f, 0.0f, 0.0f, 0.0f);
    // HandleNewNavPoint goes by the viewport being drawn, not by the active one, so it has to be
    // set before the call.
    System().m_nDrawViewport = 2;
    System().HandleNewNavPoint(OrlVec3(1.0f, 2.0f, 3.0f));
    const auto* pPerspective = static_cast<const CPerspective*>(System().GetProjection(2));
    EXPECT_TRUE(pPerspective->IsGliding());
    EXPECT_VEC3_NEAR(OrlVec3(1.0f, 2.0f, 3.0f), pPerspective->GetGlideTarget(), 0.0f);
}

TEST_F(DisplaySystemTest, ViewsHiddenBehindOneViewAreFramedForTheSizeTheyComeBackAt)
{
    CBoxObject cTall(OrlBox3(OrlVec3(-1.0f, -1.0f, 0.0f), OrlVec3(1.0f, 1.0f, 8.0f)));
    System().AddObject(&cTall);
    // A window of 900 by 300 makes the system switch to one view and remember the four views as
    // the previous layout; the two assertions make sure of that before anything is framed.
    System().WindowResized(900, 300);
    ASSERT_EQ(C3dDisplaySystem::LAYOUT_ONE_VIEW, System().GetLayout());
    ASSERT_EQ(C3dDisplaySystem::LAYOUT_FOUR_VIEWS, System().GetPreviousLayout());
    System().ZoomAll(true);

    // The front view (XZ), hidden now, is framed for its place in the four views, which it shows the
    // whole box in once they come back.
    for (const C3dDisplaySystem::SViewRect& sView :
         System().GetLayoutViews(C3dDisplaySystem::LAYOUT_FOUR_VIEWS))
    {
        if (sView.m_nSlot != C3dDisplaySystem::PT_LOWER_LEFT)
            continue;
        const OrlBox2 cView = System().GetGrid(sView.m_nSlot)->GetCurrentView();
        const float fWidth = cView.m_vecMax.x - cView.m_vecMin.x;
        const float fHeight = cView.m_vecMax.y - cView.m_vecMin.y;
        // The framed region must have the proportions of the view's place in the four views, not
        // those of the 900 by 300 window, or the box would be fitted to the wrong shape.
        EXPECT_NEAR(static_cast<float>(sView.m_nWidth) / static_cast<float>(sView.m_nHeight),
                    fWidth / fHeight, 0.02f);
        // In this view y stands for the scene's z, so the box has to fit from 0 to 8 upwards and
        // from -1 to 1 across.
        EXPECT_LE(cView.m_vecMin.y, 0.0f);
        EXPECT_GE(cView.m_vecMax.y, 8.0f);
        EXPECT_LE(cView.m_vecMin.x, -1.0f);
        EXPECT_GE(cView.m_vecMax.x, 1.0f);
    }
    System().RemoveObject(&cTall);
}
