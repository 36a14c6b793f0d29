// A new user moves and turns an object with the gizmo in the program's own window on the test display:
// the sample opens, a force is added (it comes selected with the translate gizmo on it; the rotate
// gizmo shows on the same spot), a drag on the red arrow slides it along x with the step beside the
// gizmo, a ring turns it, and two undos put it back. The grabs are compared with their references
// (looked at).
#include "ui/shell/MainWindow.h"

#include "ui/editing/CManipulator.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "model/tree/CTreeModel.h"
#include "scene/CForceObject.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/TestSysApp.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include "framework/OrlProperty.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMessageBox>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace
{
class GizmoInTheMainWindow : public dvtest::MainWindowTest
{
protected:
    static void Settle(CDisplaySystemWidget& cView)
    {
        for (int i = 0; i < 5; ++i)
        {
            cView.update();
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }
    // The widget point (y down) of the middle of the first handle of a mode.
    static bool HandlePoint(const CManipulator& cManipulator, CManipulator::EModes eMode, float fAlong,
                            const CDisplaySystemWidget& cView, QPoint& cPoint)
    {
        for (const CManipulator::SHandle& sHandle : cManipulator.GetHandles())
        {
            if (sHandle.m_eMode != eMode)
                continue;
            const float fX = sHandle.m_vecStart.x + (sHandle.m_vecEnd.x - sHandle.m_vecStart.x) * fAlong;
            const float fY = sHandle.m_vecStart.y + (sHandle.m_vecEnd.y - sHandle.m_vecStart.y) * fAlong;
            cPoint = QPoint(static_cast<int>(fX + 0.5f), cView.height() - static_cast<int>(fY + 0.5f));
            return true;
        }
        return false;
    }
    // A left-button drag in small steps, as a hand moves the mouse.
    static void Drag(CTreeWindow& cTree, QWidget* pView, QPoint cFrom, QPoint cTo)
    {
        QTest::mouseMove(pView, cFrom);
        QTest::mousePress(pView, Qt::LeftButton, Qt::NoModifier, cFrom);
        for (int i = 1; i <= 10; ++i)
        {
            const QPoint cAt = cFrom + (cTo - cFrom) * i / 10;
            QMouseEvent cMove(QEvent::MouseMove, cAt, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(pView, &cMove);
            QApplication::processEvents();
        }
        QTest::mouseRelease(pView, Qt::LeftButton, Qt::NoModifier, cTo);
        // A person's pause: the idle pass runs and closes the drag's undo step (at most five seconds).
        QElapsedTimer cTimer;
        cTimer.start();
        do
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        while (cTree.IsUndoRecordOpen() && cTimer.elapsed() < 5000);
    }
};
} // namespace

TEST_F(GizmoInTheMainWindow, ANewUserSlidesAndTurnsAnObjectWithTheGizmoAndUndoesBoth)
{
    auto pWindow = std::make_unique<MainWindow>(true, false);
    MainWindow& cWindow = *pWindow;
    QApplication::setActiveWindow(pWindow.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pWindow.get()));
    const QString strSample = QString::fromStdString(cWindow.GetExePath() + "/../samples/sample_tree.dvm");
    ASSERT_TRUE(cWindow.LoadFile(strSample, false, false));
    CTreeWindow* pTree = cWindow.GetActiveTreeWindow(false);
    ASSERT_NE(nullptr, pTree);
    ASSERT_TRUE(WaitForTheTree(*pTree));
    CDisplaySystemWidget& cView = *pTree->GetViewWidget();
    CManipulator& cManipulator = pTree->DisplaySystem().m_cManipulator;

    // The force comes where the view looks, selected, under the translate gizmo.
    CForceObject* pForce = pTree->AddForce(CForceObject::FORCE_DIRECTION);
    ASSERT_NE(nullptr, pForce);
    // The views list the model's forces once the window's object list follows the model's; until then the
    // test lists it, as the window does for the model itself.
    pTree->AddObject(pForce);
    pForce->Select(true);
    pTree->HandleChangeOfSelection();
    ASSERT_NE(nullptr, pTree->GetProperty("Manipulator:Mode"));
    pTree->GetProperty("Manipulator:Mode")->SetAsInt(1);
    pTree->GetProperty("Manipulator:Show text")->SetAsBool(true);
    Settle(cView);
    // The force's creation is its own undo step, closed by the idle pass.
    QElapsedTimer cTimer;
    cTimer.start();
    while (pTree->IsUndoRecordOpen() && cTimer.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(cManipulator.HasTargets());
    ASSERT_TRUE(cManipulator.Translating());
    EXPECT_TRUE(dvtest::GlReferenceImage("editing/new_user_translate_gizmo", 8, 400)
                    .Matches(cView.grabFramebuffer().convertToFormat(QImage::Format_RGB32)));

    // The rotate gizmo on the same spot (its grab is taken before the drags, whose steps follow the
    // pointer events as they arrive); then back to translating.
    pTree->GetProperty("Manipulator:Mode")->SetAsInt(2);
    Settle(cView);
    ASSERT_TRUE(cManipulator.Rotating());
    EXPECT_TRUE(dvtest::GlReferenceImage("editing/new_user_rotate_gizmo", 8, 400)
                    .Matches(cView.grabFramebuffer().convertToFormat(QImage::Format_RGB32)));
    pTree->GetProperty("Manipulator:Mode")->SetAsInt(1);
    Settle(cView);

    // The red arrow, dragged: the force slides along x only.
    const OrlVec3 vecStart = pForce->GetTranslation();
    QPoint cArrow;
    ASSERT_TRUE(HandlePoint(cManipulator, CManipulator::MODE_TRANSLATE_X, 0.6f, cView, cArrow));
    QPoint cArrowEnd;
    ASSERT_TRUE(HandlePoint(cManipulator, CManipulator::MODE_TRANSLATE_X, 1.0f, cView, cArrowEnd));
    const QPoint cAlong = cArrowEnd - cArrow;
    Drag(*pTree, &cView, cArrow, cArrow + cAlong * 3);
    const OrlVec3 vecMoved = pForce->GetTranslation();
    EXPECT_GT(vecMoved.x - vecStart.x, 0.01f);
    EXPECT_NEAR(vecStart.y, vecMoved.y, 1e-4f);
    EXPECT_NEAR(vecStart.z, vecMoved.z, 1e-4f);
    EXPECT_EQ(0u, cManipulator.GetRelativeText().find("r["));

    // The rotate gizmo: a drag along the z ring turns the force about z.
    pTree->GetProperty("Manipulator:Mode")->SetAsInt(2);
    Settle(cView);
    ASSERT_TRUE(cManipulator.Rotating());
    const OrlVec4 vecRotationBefore = pForce->GetRotation();
    QPoint cRing;
    QPoint cRingNext;
    bool bFound = false;
    cManipulator.PrepareHandles(pTree->DisplaySystem().GetCurrentCameraDescription());
    const std::vector<CManipulator::SHandle> vHandles = cManipulator.GetHandles();
    for (const CManipulator::SHandle& sHandle : vHandles)
    {
        if (sHandle.m_eMode != CManipulator::MODE_ROTATE_Z)
            continue;
        const OrlVec2 d(sHandle.m_vecEnd.x - sHandle.m_vecStart.x, sHandle.m_vecEnd.y - sHandle.m_vecStart.y);
        cRing = QPoint(static_cast<int>(0.5f * (sHandle.m_vecStart.x + sHandle.m_vecEnd.x) + 0.5f),
                       cView.height() -
                           static_cast<int>(0.5f * (sHandle.m_vecStart.y + sHandle.m_vecEnd.y) + 0.5f));
        cRingNext = cRing + QPoint(static_cast<int>(d.x * 3.0f), -static_cast<int>(d.y * 3.0f));
        // A segment that the pointer would grab first: away from the other rings.
        if (cManipulator.CheckHandles(cRing.x(), cView.height() - cRing.y(), false) ==
            CManipulator::MODE_ROTATE_Z)
        {
            bFound = true;
            break;
        }
    }
    ASSERT_TRUE(bFound);
    Drag(*pTree, &cView, cRing, cRingNext);
    const OrlVec4 vecRotationAfter = pForce->GetRotation();
    EXPECT_TRUE(vecRotationAfter.w != vecRotationBefore.w || vecRotationAfter.z != vecRotationBefore.z);

    // Ctrl+Z twice: the turn, then the slide, come undone.
    QTest::keyClick(&cWindow, Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    QTest::keyClick(&cWindow, Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    const std::vector<CForceObject*>& vForces = pTree->GetModel().GetForceObjects();
    ASSERT_FALSE(vForces.empty());
    CForceObject* pRestored = vForces.back();
    EXPECT_NEAR(vecStart.x, pRestored->GetTranslation().x, 1e-4f);
    EXPECT_NEAR(vecRotationBefore.w, pRestored->GetRotation().w, 1e-3f);

    // The document was edited: leaving, the person does not save it.
    dvtest::ModalDialogDriver<QMessageBox> cDontSave(
        [](QMessageBox& cBox)
        {
            if (QAbstractButton* pNo = cBox.button(QMessageBox::No))
                pNo->click();
        });
    EXPECT_TRUE(cWindow.close());
    QApplication::processEvents();
    pWindow.reset();
}
