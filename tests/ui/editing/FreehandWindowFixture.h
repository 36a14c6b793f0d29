#pragma once
// The program's own window on the test display in free-hand editing: where the sample's branches show in
// the tree window's view, the view's frames drawn until a condition holds, drags with the real pointer,
// Tab into free-hand editing and a click that makes a branch the edited node.

#include "ui/editing/CNodeManipulator.h"
#include "ui/shell/MainWindow.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "generators/branch/CBranchNode.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/ViewGrabPoints.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XTestInput.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace dvtest
{
class FreehandWindowTest : public MainWindowTest
{
protected:
    void TearDown() override
    {
        if (m_pWindow != nullptr)
            CloseWithoutSaving(m_pWindow);
        MainWindowTest::TearDown();
    }
    // The real pointer on the test display and the program's window with the sample open, its tree
    // window settled (the test fails when one is missing).
    void OpenTheSample()
    {
        m_pPointer = std::make_unique<XTestPointer>(DisplayName());
        ASSERT_TRUE(m_pPointer->IsOpen());
        ASSERT_NO_FATAL_FAILURE(OpenSampleWindow(m_pWindow, m_pTree));
        ASSERT_TRUE(Settle(*m_pTree));
    }

    // The window point (y up) of a world point in the tree window's active view; false when it does not
    // project well inside the view.
    static bool WindowPoint(CTreeWindow& cTree, const OrlVec3& vecWorld, OrlVec3& vecWindow)
    {
        const OrlCameraDescription* pCamera = cTree.DisplaySystem().GetCurrentCameraDescription();
        const CDisplaySystemWidget& cView = *cTree.GetViewWidget();
        QPoint cAt;
        if (pCamera == nullptr || !SGrabProjection(*pCamera, cView.height()).Project(vecWorld, cAt))
            return false;
        vecWindow =
            OrlVec3(static_cast<float>(cAt.x()), static_cast<float>(cView.height() - 1 - cAt.y()), 0.0f);
        return cAt.x() > 60 && cAt.x() < cView.width() - 60 && cAt.y() > 60 && cAt.y() < cView.height() - 60;
    }
    // The window point halfway along the longest branch node (not a trunk) that shows well inside the
    // view, away from the view's middle column.
    static bool BranchPoint(CTreeWindow& cTree, OrlVec3& vecAt)
    {
        CTreeModel& cModel = cTree.GetModel();
        const float fMiddle = static_cast<float>(cTree.GetViewWidget()->width()) * 0.5f;
        bool bFound = false;
        float fBest = 0.0f;
        for (CGenerator* pGenerator : cModel.GetGenerators())
        {
            if (cModel.GetParentOf(pGenerator) == cModel.GetTreeGenerator())
                continue;
            for (CNode* pNode : pGenerator->GetNodes())
            {
                auto* pBranch = dynamic_cast<CBranchNode*>(pNode);
                OrlVec3 vecMiddle;
                OrlVec3 vecWindow;
                if (pBranch == nullptr || !pBranch->CanBeBent() ||
                    !pBranch->ComputeAccurateAnchorPoint(0.5f, vecMiddle, 0) ||
                    !WindowPoint(cTree, vecMiddle, vecWindow))
                    continue;
                const float fScore = pBranch->m_fSpineLength * 100.0f + std::fabs(vecWindow.x - fMiddle);
                if (!bFound || fScore > fBest)
                {
                    vecAt = vecWindow;
                    fBest = fScore;
                    bFound = true;
                }
            }
        }
        return bFound;
    }
    // A part of the grab around a window point (y up), without the overlay's panels and status lines.
    static QImage Around(const QImage& cFrame, const OrlVec3& vecAt)
    {
        const QPoint cCentre(static_cast<int>(std::lround(vecAt.x)),
                             cFrame.height() - static_cast<int>(std::lround(vecAt.y)));
        return cFrame.copy(QRect(cCentre - QPoint(120, 120), QSize(240, 240)).intersected(cFrame.rect()));
    }
    // Frames until the condition holds (twenty seconds at most).
    static bool FramesUntil(CTreeWindow& cTree, const std::function<bool()>& fnCondition)
    {
        return WaitUntil(
            [&]()
            {
                cTree.GetViewWidget()->update();
                QApplication::processEvents(QEventLoop::AllEvents, 20);
                return fnCondition();
            },
            20000);
    }
    // A press at the window point, moves in nSteps steps by (fDx, fDy) in all, each taken by the program,
    // with fnDuring run before the release.
    static void DragFrom(XTestPointer& cPointer, CTreeWindow& cTree, const OrlVec3& vecFrom, float fDx,
                         float fDy, int nSteps, const std::function<void()>& fnDuring)
    {
        MoveToWindowPixel(cPointer, cTree, vecFrom.x, vecFrom.y);
        ASSERT_TRUE(cPointer.PressAndWait(1));
        for (int i = 1; i <= nSteps; ++i)
        {
            const float t = static_cast<float>(i) / static_cast<float>(nSteps);
            MoveToWindowPixel(cPointer, cTree, vecFrom.x + fDx * t, vecFrom.y + fDy * t);
        }
        fnDuring();
        ASSERT_TRUE(cPointer.ReleaseAndWait(1));
    }
    static CNodeManipulator& Nodes(CTreeWindow& cTree) { return cTree.DisplaySystem().m_cNodeManipulator; }
    // The pointer to the top middle of the view, where no handle and no overlay panel is (the view hovers
    // there), and frames until nothing is hovered and no tool tip shows (so that a grab holds none).
    static bool PointerAside(XTestPointer& cPointer, CTreeWindow& cTree, float fNudge = 0.0f)
    {
        const CDisplaySystemWidget& cView = *cTree.GetViewWidget();
        MoveToWindowPixel(cPointer, cTree, static_cast<float>(cView.width()) * 0.5f + fNudge,
                          static_cast<float>(cView.height()) - 60.0f);
        return FramesUntil(
            cTree, [&]()
            { return Nodes(cTree).GetActiveHandle() == nullptr && !cTree.m_boxHoverTooltip.IsValid(); });
    }
    // Tab twice in the view: free-hand editing.
    static void TabToFreehand(MainWindow& cWindow, CTreeWindow& cTree)
    {
        CDisplaySystemWidget& cView = *cTree.GetViewWidget();
        cView.setFocus();
        QTest::keyClick(&cView, Qt::Key_Tab);
        cWindow.OnIdle();
        QTest::keyClick(&cView, Qt::Key_Tab);
        cWindow.OnIdle();
        ASSERT_EQ(CNodeManipulator::EDIT_FREEHAND, cTree.GetEditMode());
    }
    // A click on the branch that BranchPoint finds, which becomes the edited node.
    static void ClickABranch(XTestPointer& cPointer, MainWindow& cWindow, CTreeWindow& cTree)
    {
        OrlVec3 vecBranch;
        ASSERT_TRUE(BranchPoint(cTree, vecBranch));
        CDisplaySystemWidget& cView = *cTree.GetViewWidget();
        Click(cPointer, cView,
              QPoint(static_cast<int>(std::lround(vecBranch.x)),
                     cView.height() - static_cast<int>(std::lround(vecBranch.y))));
        cWindow.OnIdle();
        ASSERT_TRUE(Settle(cTree));
        ASSERT_NE(nullptr, dynamic_cast<CBranchNode*>(cTree.GetModel().GetHelperNode()));
    }

    std::unique_ptr<XTestPointer> m_pPointer;
    std::unique_ptr<MainWindow> m_pWindow;
    CTreeWindow* m_pTree = nullptr;
};
} // namespace dvtest
