// A new user moves and turns an object with the gizmo in the program's own window on the test display:
// the sample opens, a force is added (it comes selected with the translate gizmo on it; the rotate
// gizmo shows on the same spot), a drag on the red arrow slides it along x with the step beside the
// gizmo, a ring turns it, and two undos put it back. The grabs are compared with their references
// (looked at). A click on a hand-drawn sub-division trunk's curve point chooses it through the views' pick
// pass.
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
#include "tests/support/TestDisplay.h"
#include "tests/support/TestSysApp.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CAnchor.h"
#include "model/tree/CControlPoint.h"

#include "framework/OrlProperty.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMessageBox>
#include <QSettings>
#include <QTest>

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
class GizmoInTheMainWindow : public dvtest::MainWindowTest
{
protected:
    static void Repaint(CDisplaySystemWidget& cView)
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
    // A segment of the ring of the mode that the pointer grabs first (away from the other rings): its
    // middle and a point three segment lengths on, as widget points.
    static bool RingSegment(CTreeWindow& cTree, CManipulator::EModes eMode, QPoint& cRing, QPoint& cNext)
    {
        CManipulator& cManipulator = cTree.DisplaySystem().m_cManipulator;
        const CDisplaySystemWidget& cView = *cTree.GetViewWidget();
        cManipulator.PrepareHandles(cTree.DisplaySystem().GetCurrentCameraDescription());
        const std::vector<CManipulator::SHandle> vHandles = cManipulator.GetHandles();
        for (const CManipulator::SHandle& sHandle : vHandles)
        {
            if (sHandle.m_eMode != eMode)
                continue;
            const OrlVec2 d(sHandle.m_vecEnd.x - sHandle.m_vecStart.x,
                            sHandle.m_vecEnd.y - sHandle.m_vecStart.y);
            cRing = QPoint(static_cast<int>(0.5f * (sHandle.m_vecStart.x + sHandle.m_vecEnd.x) + 0.5f),
                           cView.height() -
                               static_cast<int>(0.5f * (sHandle.m_vecStart.y + sHandle.m_vecEnd.y) + 0.5f));
            cNext = cRing + QPoint(static_cast<int>(d.x * 3.0f), -static_cast<int>(d.y * 3.0f));
            if (cManipulator.CheckHandles(cRing.x(), cView.height() - cRing.y(), false) == eMode)
                return true;
        }
        return false;
    }
    // The node's anchor values: offset x, y, z and angle.
    static std::array<double, 4> AnchorValues(const CNode& cNode)
    {
        std::array<double, 4> adValues{};
        const char* const apszNames[4] = {"Common:Anchor:X", "Common:Anchor:Y", "Common:Anchor:Z",
                                          "Common:Anchor:Angle"};
        for (int i = 0; i < 4; ++i)
        {
            OrlProperty* pProperty = cNode.GetProperty(apszNames[i]);
            adValues[static_cast<std::size_t>(i)] = pProperty != nullptr ? pProperty->GetAsDouble() : -1e30;
        }
        return adValues;
    }
    // A left-button drag in small steps, as a hand moves the mouse.
    // With a mode, the press waits (at most five seconds) until the pointer's hover shows that handle, as a
    // person presses once the handle lights up.
    // The view follows the pointer only while its window is active, so the window is made active first.
    // The drag's steps are events sent to the view; the X pointer is brought to the press point first, and
    // the drag starts once the program has taken that move: a server motion still on its way comes with no
    // button held and, arriving during the drag, would let go of the gizmo part-way.
    static void Drag(dvtest::XTestPointer& cPointer, MainWindow& cWindow, CTreeWindow& cTree, QWidget* pView,
                     QPoint cFrom, QPoint cTo, CManipulator::EModes eMode = CManipulator::MODE_NONE)
    {
        ASSERT_TRUE(Activate(cWindow));
        const QPoint cGlobal = pView->mapToGlobal(cFrom);
        ASSERT_TRUE(cPointer.MoveToAndWait(cGlobal.x(), cGlobal.y()));
        if (eMode != CManipulator::MODE_NONE)
        {
            const CManipulator& cManipulator = cTree.DisplaySystem().m_cManipulator;
            QElapsedTimer cWait;
            cWait.start();
            while (cManipulator.GetHoverMode() != eMode && cWait.elapsed() < 5000)
            {
                QMouseEvent cMove(QEvent::MouseMove, cFrom, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(pView, &cMove);
                QApplication::processEvents(QEventLoop::AllEvents, 20);
            }
            EXPECT_EQ(eMode, cManipulator.GetHoverMode());
        }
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
    dvtest::XTestPointer cPointer(dvtest::TestDisplay());
    ASSERT_TRUE(cPointer.IsOpen());
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleWindow(pWindow, pTree));
    MainWindow& cWindow = *pWindow;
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
    Repaint(cView);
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
    Repaint(cView);
    ASSERT_TRUE(cManipulator.Rotating());
    EXPECT_TRUE(dvtest::GlReferenceImage("editing/new_user_rotate_gizmo", 8, 400)
                    .Matches(cView.grabFramebuffer().convertToFormat(QImage::Format_RGB32)));
    pTree->GetProperty("Manipulator:Mode")->SetAsInt(1);
    Repaint(cView);

    // The red arrow, dragged: the force slides along x only.
    const OrlVec3 vecStart = pForce->GetTranslation();
    QPoint cArrow;
    ASSERT_TRUE(HandlePoint(cManipulator, CManipulator::MODE_TRANSLATE_X, 0.6f, cView, cArrow));
    QPoint cArrowEnd;
    ASSERT_TRUE(HandlePoint(cManipulator, CManipulator::MODE_TRANSLATE_X, 1.0f, cView, cArrowEnd));
    const QPoint cAlong = cArrowEnd - cArrow;
    ASSERT_NO_FATAL_FAILURE(Drag(cPointer, cWindow, *pTree, &cView, cArrow, cArrow + cAlong * 3));
    const OrlVec3 vecMoved = pForce->GetTranslation();
    EXPECT_GT(vecMoved.x - vecStart.x, 0.01f);
    EXPECT_NEAR(vecStart.y, vecMoved.y, 1e-4f);
    EXPECT_NEAR(vecStart.z, vecMoved.z, 1e-4f);
    EXPECT_EQ(0u, cManipulator.GetRelativeText().find("r["));

    // The rotate gizmo: a drag along the z ring turns the force about z.
    pTree->GetProperty("Manipulator:Mode")->SetAsInt(2);
    Repaint(cView);
    ASSERT_TRUE(cManipulator.Rotating());
    const OrlVec4 vecRotationBefore = pForce->GetRotation();
    QPoint cRing;
    QPoint cRingNext;
    ASSERT_TRUE(RingSegment(*pTree, CManipulator::MODE_ROTATE_Z, cRing, cRingNext));
    ASSERT_NO_FATAL_FAILURE(Drag(cPointer, cWindow, *pTree, &cView, cRing, cRingNext));
    const OrlVec4 vecRotationAfter = pForce->GetRotation();
    EXPECT_TRUE(vecRotationAfter.w != vecRotationBefore.w || vecRotationAfter.z != vecRotationBefore.z);

    // Ctrl+Z twice: the turn, then the slide, come undone (the window's shortcut, in the active window).
    ASSERT_TRUE(Activate(cWindow));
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
    CloseWithoutSaving(pWindow);
}

// A new user's round on the trunk, the node of the sample that has an anchor in the view (nodes on the
// tree's start have one): Tab for node editing, a click on the trunk (on the X server), W and the translate
// gizmo at its anchor; the red arrow dragged slides the trunk, with the step shown beside the gizmo; E and
// a ring turn it; Ctrl+Z twice and the trunk is back. The translate gizmo is the window's first tool, so
// the person's W puts it away and a second W brings it back.
TEST_F(GizmoInTheMainWindow, ANewUserSlidesAndTurnsTheTrunkAtItsAnchorAndUndoesBoth)
{
    dvtest::XTestPointer cPointer(dvtest::TestDisplay());
    ASSERT_TRUE(cPointer.IsOpen());
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleWindow(pWindow, pTree));
    MainWindow& cWindow = *pWindow;
    CDisplaySystemWidget* pView = pTree->GetViewWidget();
    ASSERT_TRUE(Settle(*pTree));
    CManipulator& cManipulator = pTree->DisplaySystem().m_cManipulator;
    pTree->GetProperty("Manipulator:Show text")->SetAsBool(true);

    // Tab, and a click on the trunk: its node, with its anchor.
    pView->setFocus();
    QTest::keyClick(pView, Qt::Key_Tab);
    cWindow.OnIdle();
    ASSERT_EQ(1, pTree->GetEditMode());
    const QPoint cTrunk = TrunkPoint(Grab(*pTree));
    ASSERT_GE(cTrunk.x(), 0);
    Click(cPointer, *pView, cTrunk);
    cWindow.OnIdle();
    ASSERT_TRUE(Settle(*pTree));
    ASSERT_EQ(1u, pTree->GetAnchors().size());
    CNode* pNode = pTree->GetAnchors()[0]->GetNode();
    ASSERT_NE(nullptr, pNode);
    EXPECT_NE(pTree->GetModel().GetStartNode(), pNode);
    ASSERT_NE(nullptr, pNode->GetGenerator());
    const std::string strTrunk = pNode->GetGenerator()->GetName();
    const std::array<double, 4> adStart = AnchorValues(*pNode);

    // The translate gizmo is the window's first tool: it stands at the anchor. W, the current tool again,
    // puts it away (select only); W once more brings it back.
    ASSERT_TRUE(cManipulator.HasTargets());
    ASSERT_TRUE(cManipulator.Translating());
    QTest::keyClick(pView, Qt::Key_W);
    cWindow.OnIdle();
    ASSERT_TRUE(Settle(*pTree));
    EXPECT_EQ(0, pTree->GetProperty("Manipulator:Mode")->GetAsInt());
    EXPECT_FALSE(cManipulator.Translating());
    QTest::keyClick(pView, Qt::Key_W);
    cWindow.OnIdle();
    ASSERT_TRUE(Settle(*pTree));
    ASSERT_TRUE(cManipulator.HasTargets());
    ASSERT_TRUE(cManipulator.Translating());
    EXPECT_TRUE(
        dvtest::GlReferenceImage("editing/new_user_trunk_translate_gizmo", 8, 400).Matches(Grab(*pTree)));

    // The red arrow, dragged: the trunk slides, the step beside the gizmo.
    QPoint cArrow;
    QPoint cArrowEnd;
    ASSERT_TRUE(HandlePoint(cManipulator, CManipulator::MODE_TRANSLATE_X, 0.6f, *pView, cArrow));
    ASSERT_TRUE(HandlePoint(cManipulator, CManipulator::MODE_TRANSLATE_X, 1.0f, *pView, cArrowEnd));
    ASSERT_NO_FATAL_FAILURE(Drag(cPointer, cWindow, *pTree, pView, cArrow, cArrow + (cArrowEnd - cArrow) * 3,
                                 CManipulator::MODE_TRANSLATE_X));
    EXPECT_EQ(0u, cManipulator.GetRelativeText().find("r["));
    ASSERT_TRUE(Settle(*pTree));
    const std::array<double, 4> adMoved = AnchorValues(*pNode);
    EXPECT_GT(std::abs(adMoved[0] - adStart[0]) + std::abs(adMoved[1] - adStart[1]) +
                  std::abs(adMoved[2] - adStart[2]),
              1e-3);
    const QImage cSlid = Grab(*pTree);
    EXPECT_TRUE(dvtest::GlReferenceImage("editing/new_user_trunk_slid", 8, 400).Matches(cSlid));

    // E: the rotate gizmo; a drag along the z ring turns the trunk.
    QTest::keyClick(pView, Qt::Key_E);
    cWindow.OnIdle();
    ASSERT_TRUE(Settle(*pTree));
    ASSERT_TRUE(cManipulator.Rotating());
    QPoint cRing;
    QPoint cRingNext;
    ASSERT_TRUE(RingSegment(*pTree, CManipulator::MODE_ROTATE_Z, cRing, cRingNext));
    ASSERT_NO_FATAL_FAILURE(
        Drag(cPointer, cWindow, *pTree, pView, cRing, cRingNext, CManipulator::MODE_ROTATE_Z));
    ASSERT_TRUE(Settle(*pTree));
    EXPECT_GT(std::abs(AnchorValues(*pNode)[3] - adMoved[3]), 1e-3);
    // The turn's size follows the ring's projection at the press, which a loaded machine's frames shift by a
    // little: the view shows the trunk turned, compared with the slid picture rather than a reference.
    const QImage cTurned = Grab(*pTree);
    ASSERT_EQ(cSlid.size(), cTurned.size());
    int nChanged = 0;
    for (int nY = 0; nY < cTurned.height(); ++nY)
    {
        for (int nX = 0; nX < cTurned.width(); ++nX)
            nChanged += cTurned.pixel(nX, nY) != cSlid.pixel(nX, nY) ? 1 : 0;
    }
    EXPECT_GT(nChanged, 2000);

    // Ctrl+Z twice: the turn, then the slide (the window's shortcut, in the active window).
    ASSERT_TRUE(Activate(cWindow));
    QTest::keyClick(pView, Qt::Key_Z, Qt::ControlModifier);
    cWindow.OnIdle();
    QTest::keyClick(pView, Qt::Key_Z, Qt::ControlModifier);
    cWindow.OnIdle();
    ASSERT_TRUE(Settle(*pTree));
    // The undo brings the trunk generator's node back as it was saved (a node of its own).
    CNode* pBack = nullptr;
    for (CGenerator* pGenerator : pTree->GetModel().GetGenerators())
    {
        if (pGenerator->GetName() == strTrunk && pGenerator->GetNodes().size() == 1)
            pBack = pGenerator->GetNodes()[0];
    }
    ASSERT_NE(nullptr, pBack);
    const std::array<double, 4> adBack = AnchorValues(*pBack);
    for (std::size_t i = 0; i < adStart.size(); ++i)
        EXPECT_NEAR(adStart[i], adBack[i], 1e-4) << i;
    EXPECT_TRUE(dvtest::GlReferenceImage("editing/new_user_trunk_back", 8, 400).Matches(Grab(*pTree)));

    CloseWithoutSaving(pWindow);
}

// The curve points of a hand-drawn sub-division trunk are scene objects of the window's views: a click on
// one (on the X server) goes through the views' pick pass and chooses it. The trunk's last in-handle is
// pulled out to the side first, so that the click lands on the sky around the sprite and not on the bark.
TEST_F(GizmoInTheMainWindow, AClickOnACurvePointOfASubDivisionTrunkChoosesIt)
{
    dvtest::XTestPointer cPointer(dvtest::TestDisplay());
    ASSERT_TRUE(cPointer.IsOpen());
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleWindow(pWindow, pTree, "subdiv_tree.dvm"));
    MainWindow& cWindow = *pWindow;
    ASSERT_TRUE(Settle(*pTree));
    CTreeModel& cModel = pTree->GetModel();
    CDisplaySystemWidget* pView = pTree->GetViewWidget();

    // Node editing on the trunk, drawn by hand.
    pView->setFocus();
    QTest::keyClick(pView, Qt::Key_Tab);
    cWindow.OnIdle();
    ASSERT_EQ(1, pTree->GetEditMode());
    CNode* pTrunk = nullptr;
    for (CGenerator* pGenerator : cModel.GetGenerators())
    {
        if (pGenerator->GetName() == "Trunk" && pGenerator->GetNodes().size() == 1)
            pTrunk = pGenerator->GetNodes()[0];
    }
    ASSERT_NE(nullptr, pTrunk);
    ASSERT_TRUE(pTrunk->IsSubDivNode());
    ASSERT_TRUE(cModel.ConvertNodeToHandDrawn(pTrunk, false, false, false));
    ASSERT_TRUE(Settle(*pTree));
    pTrunk->Select(true);
    pTree->HandleChangeOfSelection();
    ASSERT_TRUE(Settle(*pTree));
    const std::vector<std::unique_ptr<CControlPoint>>& vPoints = cModel.GetControlPoints();
    ASSERT_GE(vPoints.size(), 4u);
    CControlPoint* pHandle = vPoints[vPoints.size() - 2].get();
    ASSERT_EQ(CControlPoint::PART_IN_HANDLE, pHandle->GetPart());
    const std::vector<OrlDisplayObject*>& vShown = pTree->DisplaySystem().Objects();
    EXPECT_NE(vShown.end(), std::find(vShown.begin(), vShown.end(), pHandle));

    // The handle five units to the side of the trunk (of radius 2); the view frames the tree again.
    pHandle->SetTranslation(pHandle->GetTranslation() + OrlVec3(5.0f, 0.0f, 0.0f));
    ASSERT_TRUE(Settle(*pTree));
    ASSERT_FALSE(pHandle->IsSelected());

    // Where the sprite shows in the view (y down), and a click there.
    const OrlCameraDescription* pCamera = pTree->GetCurrentCameraDescription();
    ASSERT_NE(nullptr, pCamera);
    const OrlVec3 vecAt = pHandle->GetTranslation();
    GLdouble dX = 0.0;
    GLdouble dY = 0.0;
    GLdouble dZ = 0.0;
    ASSERT_EQ(GL_TRUE, gluProject(vecAt.x, vecAt.y, vecAt.z, pCamera->m_adModelView, pCamera->m_adProjection,
                                  pCamera->m_aiViewport, &dX, &dY, &dZ));
    const QPoint cAt(static_cast<int>(std::lround(dX)), pView->height() - static_cast<int>(std::lround(dY)));
    ASSERT_TRUE(pView->rect().contains(cAt)) << cAt.x() << ", " << cAt.y();
    Click(cPointer, *pView, cAt);
    cWindow.OnIdle();
    ASSERT_TRUE(Settle(*pTree));
    EXPECT_TRUE(pHandle->IsSelected());
    EXPECT_EQ(1, pTree->GetEditMode());

    CloseWithoutSaving(pWindow);
}
