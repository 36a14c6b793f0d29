// A new user drags a force by its icon in the program's own window on the test display: a force added to
// the sample comes selected under the translate gizmo, W puts the gizmo away, and a drag with the real
// pointer that starts on the force's icon moves the force in the plane of the screen so that it stays
// under the pointer; Ctrl+Z puts it back. The grab is compared with its reference (looked at).
#include "ui/editing/CScreenSpaceManipulator.h"

#include "scene/CForceObject.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/ui/editing/FreehandWindowFixture.h"

#include <memory>

namespace
{
class ForceDragInTheMainWindow : public dvtest::FreehandWindowTest
{
};
} // namespace

TEST_F(ForceDragInTheMainWindow, ANewUserDragsAForceByItsIconAndItFollowsThePointer)
{
    ASSERT_NO_FATAL_FAILURE(OpenTheSample());
    dvtest::XTestPointer& cPointer = *m_pPointer;
    MainWindow& cWindow = *m_pWindow;
    CTreeWindow* pTree = m_pTree;
    CDisplaySystemWidget& cView = *pTree->GetViewWidget();

    // The force comes where the view looks, selected, under the translate gizmo, which W puts away.
    CForceObject* pForce = pTree->AddForce(CForceObject::FORCE_DIRECTION);
    ASSERT_NE(nullptr, pForce);
    pTree->AddObject(pForce);
    pForce->Select(true);
    pTree->HandleChangeOfSelection();
    ASSERT_TRUE(FramesUntil(*pTree, [&]() { return !pTree->IsUndoRecordOpen(); }));
    ASSERT_TRUE(pTree->DisplaySystem().m_cManipulator.HasTargets());
    cView.setFocus();
    for (int i = 0; i < 2 && pTree->DisplaySystem().m_cManipulator.Translating(); ++i)
    {
        QTest::keyClick(&cView, Qt::Key_W);
        cWindow.OnIdle();
    }
    ASSERT_FALSE(pTree->DisplaySystem().m_cManipulator.Translating());
    ASSERT_TRUE(Settle(*pTree));

    // A press on the icon starts the move once the view has picked the force; the force then follows the
    // pointer, 60 pixels to the right and 30 up.
    const OrlVec3 vecStart = pForce->GetTranslation();
    OrlVec3 vecIcon;
    ASSERT_TRUE(WindowPoint(*pTree, vecStart, vecIcon));
    const CScreenSpaceManipulator& cMove = pTree->DisplaySystem().m_cScreenSpaceManipulator;
    MoveToWindowPixel(cPointer, *pTree, vecIcon.x, vecIcon.y);
    ASSERT_TRUE(cPointer.PressAndWait(1));
    ASSERT_TRUE(FramesUntil(*pTree, [&]() { return cMove.IsActive(); }))
        << "the press did not pick the force";
    ASSERT_EQ(1u, cMove.GetTargets().size());
    EXPECT_EQ(static_cast<OrlDisplayObject*>(pForce), cMove.GetTargets().front());
    const OrlVec3 vecEnd = vecIcon + OrlVec3(60.0f, 30.0f, 0.0f);
    for (int i = 1; i <= 10; ++i)
    {
        const float t = static_cast<float>(i) / 10.0f;
        MoveToWindowPixel(cPointer, *pTree, vecIcon.x + 60.0f * t, vecIcon.y + 30.0f * t);
    }
    OrlVec3 vecNow;
    ASSERT_TRUE(FramesUntil(*pTree,
                            [&]() {
                                return WindowPoint(*pTree, pForce->GetTranslation(), vecNow) &&
                                       (vecNow - vecEnd).Length() < 2.0f;
                            }))
        << "the force is at " << vecNow.x << ", " << vecNow.y << ", the pointer at " << vecEnd.x << ", "
        << vecEnd.y;
    ASSERT_TRUE(cPointer.ReleaseAndWait(1));
    cWindow.OnIdle();
    ASSERT_TRUE(Settle(*pTree));
    EXPECT_FALSE(cMove.IsActive());
    EXPECT_GT((pForce->GetTranslation() - vecStart).Length(), 0.0f);
    MoveToWindowPixel(cPointer, *pTree, vecEnd.x + 80.0f, vecEnd.y + 80.0f);
    ASSERT_TRUE(Settle(*pTree));
    EXPECT_TRUE(dvtest::GlReferenceImage("editing/new_user_force_dragged", 2, 60)
                    .Matches(Around(Grab(*pTree), vecEnd)));

    // Ctrl+Z: the force is back where it came.
    ASSERT_TRUE(FramesUntil(*pTree, [&]() { return !pTree->IsUndoRecordOpen(); }));
    ASSERT_TRUE(Activate(cWindow));
    QTest::keyClick(&cView, Qt::Key_Z, Qt::ControlModifier);
    cWindow.OnIdle();
    ASSERT_TRUE(Settle(*pTree));
    const std::vector<CForceObject*>& vForces = pTree->GetModel().GetForceObjects();
    ASSERT_FALSE(vForces.empty());
    EXPECT_NEAR(0.0f, (vForces.back()->GetTranslation() - vecStart).Length(), 1e-4f);

    CloseWithoutSaving(m_pWindow);
}
