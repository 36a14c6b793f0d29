// A new user's hands on the sample in the program's own window: a click on a branch selects its generator
// (outlined), Delete takes the generator out of the view with one undo step "object deletion", Ctrl+Z
// brings it back; after Tab a click on the trunk selects its node with its anchor, and a wheel notch brings
// the tree closer. The
// pointer moves and clicks on the X server (XTest), as a person's mouse would; each view is compared with
// its reference.
#include "ui/shell/MainWindow.h"

#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CAnchor.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/TestDisplay.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/XTestInput.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMdiArea>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
class TreeInputInTheMainWindow : public dvtest::MainWindowTest
{
protected:
    static CGenerator* FindGenerator(CTreeModel& cModel, const std::string& strName)
    {
        for (CGenerator* pGenerator : cModel.GetGenerators())
        {
            if (pGenerator->GetName() == strName)
                return pGenerator;
        }
        return nullptr;
    }
};
} // namespace

TEST_F(TreeInputInTheMainWindow, ClickABranchDeleteItsGeneratorBringItBackAndZoomIn)
{
    dvtest::XTestPointer cPointer(dvtest::TestDisplay());
    ASSERT_TRUE(cPointer.IsOpen());
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleWindow(pWindow, pTree));
    MainWindow& cWindow = *pWindow;
    CDisplaySystemWidget* pView = pTree->GetViewWidget();
    ASSERT_NE(nullptr, pView);
    CTreeModel& cModel = pTree->GetModel();
    ASSERT_TRUE(Settle(*pTree));
    const QImage cStart = Grab(*pTree);
    ASSERT_EQ(0, pTree->GetEditMode());

    // A click on a branch selects its generator, drawn outlined.
    const QPoint cBranch = BranchPoint(cStart);
    ASSERT_GE(cBranch.x(), 0);
    Click(cPointer, *pView, cBranch);
    ASSERT_TRUE(Settle(*pTree));
    std::vector<CGenerator*> vSelected;
    cModel.GetSelectedGenerators(vSelected);
    ASSERT_EQ(1u, vSelected.size()) << cBranch.x() << " " << cBranch.y() << " of " << cStart.width() << " x "
                                    << cStart.height();
    const std::string strBranch = vSelected[0]->GetName();
    EXPECT_NE(cModel.GetTreeGenerator(), vSelected[0]);
    const std::size_t uiGenerators = cModel.GetGenerators().size();
    EXPECT_TRUE(
        dvtest::GlReferenceImage("treewindow/main_window_branch_selected", 2, 80).Matches(Grab(*pTree)));

    // Delete: the generator leaves the model and the view; the Edit menu offers to undo the deletion.
    pView->setFocus();
    QTest::keyClick(pView, Qt::Key_Delete);
    cWindow.OnIdle();
    ASSERT_TRUE(Settle(*pTree));
    EXPECT_EQ(uiGenerators - 1, cModel.GetGenerators().size());
    EXPECT_EQ(nullptr, FindGenerator(cModel, strBranch));
    EXPECT_EQ("Undo object deletion", cWindow.actionUndo->text());
    EXPECT_TRUE(
        dvtest::GlReferenceImage("treewindow/main_window_branch_deleted", 2, 80).Matches(Grab(*pTree)));

    // Ctrl+Z (the window's shortcut, in the active window): the generator and its branches come back.
    ASSERT_TRUE(Activate(cWindow));
    QTest::keyClick(pView, Qt::Key_Z, Qt::ControlModifier);
    cWindow.OnIdle();
    ASSERT_TRUE(Settle(*pTree));
    EXPECT_EQ(uiGenerators, cModel.GetGenerators().size());
    EXPECT_NE(nullptr, FindGenerator(cModel, strBranch));
    EXPECT_EQ("Redo object deletion", cWindow.actionRedo->text());
    cModel.SelectAll(false, true);
    cWindow.SelectionChanged(true);
    ASSERT_TRUE(Settle(*pTree));
    EXPECT_TRUE(
        dvtest::GlReferenceImage("treewindow/main_window_branch_restored", 2, 120).Matches(Grab(*pTree)));

    // Tab: node editing. A click on the trunk selects its node, which shows its anchor.
    QTest::keyClick(pView, Qt::Key_Tab);
    cWindow.OnIdle();
    EXPECT_EQ(1, pTree->GetEditMode());
    const QPoint cTrunk = TrunkPoint(Grab(*pTree));
    ASSERT_GE(cTrunk.x(), 0);
    Click(cPointer, *pView, cTrunk);
    cWindow.OnIdle();
    ASSERT_TRUE(Settle(*pTree));
    ASSERT_EQ(1u, pTree->GetAnchors().size());
    CNode* pTrunk = pTree->GetAnchors()[0]->GetNode();
    ASSERT_NE(nullptr, pTrunk);
    EXPECT_TRUE(pTrunk->IsSelected());
    EXPECT_TRUE(
        dvtest::GlReferenceImage("treewindow/main_window_trunk_node_selected", 2, 120).Matches(Grab(*pTree)));
    // Back to generator editing with nothing selected: the anchor goes with the node's selection.
    QTest::keyClick(pView, Qt::Key_Tab);
    QTest::keyClick(pView, Qt::Key_Tab);
    cWindow.SelectAll(false, false);
    cWindow.OnIdle();
    ASSERT_TRUE(Settle(*pTree));
    EXPECT_EQ(0, pTree->GetEditMode());
    EXPECT_FALSE(pTrunk->IsSelected());
    EXPECT_TRUE(pTree->GetAnchors().empty());

    // One wheel notch brings the tree closer.
    const QImage cBefore = Grab(*pTree);
    QWheelEvent cWheel(QPointF(pView->width() / 2, pView->height() / 2),
                       pView->mapToGlobal(pView->rect().center()), QPoint(0, 0), QPoint(0, -120),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pView, &cWheel);
    ASSERT_TRUE(Settle(*pTree));
    const QImage cCloser = Grab(*pTree);
    EXPECT_NE(cBefore, cCloser);
    EXPECT_TRUE(dvtest::GlReferenceImage("treewindow/main_window_wheel_closer", 2, 120).Matches(cCloser));

    EXPECT_TRUE(cWindow.close());
    QApplication::processEvents();
    pWindow.reset();
}

// Ctrl+1 and Ctrl+2 whose Ctrl is up again by the time the keys are handled (QTest's events carry the
// modifier; the X server holds nothing) still choose the first and the second shipped render mode: the
// window reads the modifiers from the events, not from the keyboard's state at handling time.
TEST_F(TreeInputInTheMainWindow, AQuickCtrlDigitChoosesARenderModeAsTheEventSays)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleWindow(pWindow, pTree));
    ASSERT_TRUE(Settle(*pTree));
    CDisplaySystemWidget* pView = pTree->GetViewWidget();
    CTreeModel& cModel = pTree->GetModel();
    ASSERT_TRUE(Activate(*pWindow));
    pView->setFocus();

    QTest::keyClick(pView, Qt::Key_1, Qt::ControlModifier);
    const std::string strFirst = cModel.m_strRenderModeName;
    QTest::keyClick(pView, Qt::Key_2, Qt::ControlModifier);
    const std::string strSecond = cModel.m_strRenderModeName;
    EXPECT_NE(strFirst, strSecond);
    QTest::keyClick(pView, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(strFirst, cModel.m_strRenderModeName);
    // A plain digit after them chooses no mode: the Ctrl of the last event is not kept.
    QTest::keyClick(pView, Qt::Key_2);
    EXPECT_EQ(strFirst, cModel.m_strRenderModeName);
    EXPECT_FALSE(pWindow->IsCtrlDown());
}
