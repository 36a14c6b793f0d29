// A new user bends a branch of the sample with the bend tool in the program's own window on the test
// display: Tab twice for free-hand editing (the bend tool is its first tool), a click on a branch shows
// the light-blue pivot at the brush end and the brush along the branch, a drag of the pivot to the side
// bends the branch ("Bend: 1 of 1"), Ctrl held slides the pivot further along it, a drag of a bend ring
// (the rings switched on as the free-hand panel does) makes a second bend while only that ring, the pivot
// and the brush are drawn, Q for local coordinates turns the rings along the branch, Ctrl+Z takes the last
// bend back, and the saved document holds the bend, read
// back as its "Bends" and by opening it again. The grabs are compared with their references (looked at).
#include "ui/editing/CFreehandWidget.h"
#include "ui/editing/CNodeManipulator.h"
#include "ui/editing/Ui_CFreehandWidget.h"
#include "ui/properties/CPropertyBar.h"
#include "ui/shell/MainWindow.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "generators/branch/CBranchNode.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/GzipText.h"
#include "tests/support/TempDir.h"
#include "tests/support/ViewGrabPoints.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XTestInput.h"
#include "tests/ui/editing/FreehandWindowFixture.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QString>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using SHandle = CNodeManipulator::SHandle;

class BendToolInTheMainWindow : public dvtest::FreehandWindowTest
{
protected:
    void TearDown() override
    {
        CNodeManipulator::m_bShowBendGizmo = false;
        dvtest::FreehandWindowTest::TearDown();
    }
    // The window centre of the bend pivot as last drawn.
    static OrlVec3 PivotCentre(CTreeWindow& cTree)
    {
        const SHandle& sPivot = *Nodes(cTree).GetToolHandle(CNodeManipulator::BIT_BEND_PIVOT);
        return sPivot.m_vScreenOutline.empty() ? OrlVec3(0.0f, 0.0f, 0.0f) : sPivot.m_vScreenOutline.front();
    }
    static bool PivotDrawn(CTreeWindow& cTree)
    {
        const SHandle& sPivot = *Nodes(cTree).GetToolHandle(CNodeManipulator::BIT_BEND_PIVOT);
        return sPivot.m_bVisible && Nodes(cTree).IsBendToolVisible() && !sPivot.m_vScreenOutline.empty();
    }
    // The pivot, drawn at the window point vecPivot, dragged 40 pixels across the edited branch, and
    // the branch computed again; vecBaseWindow is the window point of the brush start.
    static void DragPivotAcross(dvtest::XTestPointer& cPointer, MainWindow& cWindow, CTreeWindow& cTree,
                                const OrlVec3& vecPivot, OrlVec3& vecBaseWindow)
    {
        CNodeManipulator& cNodes = Nodes(cTree);
        OrlVec3 vecBase;
        ASSERT_TRUE(
            cTree.GetModel().GetHelperNode()->ComputeAccurateAnchorPoint(cNodes.GetBendStart(), vecBase, 0));
        WindowPoint(cTree, vecBase, vecBaseWindow);
        OrlVec3 vecAcross = vecPivot - vecBaseWindow;
        vecAcross = OrlVec3(-vecAcross.y, vecAcross.x, 0.0f);
        vecAcross.Normalize();
        MoveToWindowPixel(cPointer, cTree, vecPivot.x, vecPivot.y);
        ASSERT_TRUE(FramesUntil(cTree,
                                [&]()
                                {
                                    const SHandle* pActive = cNodes.GetActiveHandle();
                                    return pActive != nullptr &&
                                           pActive->m_nToolBit == CNodeManipulator::BIT_BEND_PIVOT;
                                }));
        ASSERT_NO_FATAL_FAILURE(
            DragFrom(cPointer, cTree, vecPivot, vecAcross.x * 40.0f, vecAcross.y * 40.0f, 8, []() {}));
        cWindow.OnIdle();
        ASSERT_TRUE(Settle(cTree));
    }
};

// A point of a ring's near half at least 30 pixels from the pivot and from the brush path, with the
// direction along the ring there; false when the ring has none.
bool RingGrip(const SHandle& sRing, const OrlVec3& vecPivot, const std::vector<OrlVec3>& vPath,
              const OrlVec3& vecLook, OrlVec3& vecGrip, OrlVec3& vecAlong)
{
    const std::vector<OrlVec3>& vWindow = sRing.m_vScreenOutline;
    for (std::size_t i = 0; i + 1 < vWindow.size() && i < sRing.m_vWorldOutline.size(); ++i)
    {
        if ((sRing.m_vWorldOutline[i] - sRing.m_vPosition).Dot(vecLook) > 0.0f)
            continue;
        const OrlVec3 vecPoint = (vWindow[i] + vWindow[i + 1]) * 0.5f;
        OrlVec3 vecStep = vWindow[i + 1] - vWindow[i];
        if ((vecPoint - vecPivot).Length() < 30.0f || vecStep.Length() < 1.0f)
            continue;
        bool bClear = true;
        for (const OrlVec3& vecOnPath : vPath)
            bClear = bClear && (vecPoint - vecOnPath).Length() >= 30.0f;
        if (!bClear)
            continue;
        vecStep.Normalize();
        vecGrip = vecPoint;
        vecAlong = vecStep;
        return true;
    }
    return false;
}

int BendsOfGenerator(const CGenerator& cGenerator)
{
    int nBends = 0;
    for (CNode* pNode : cGenerator.GetNodes())
        nBends += pNode->GetNumBends();
    return nBends;
}
} // namespace

TEST_F(BendToolInTheMainWindow, ANewUserBendsABranchMovesThePivotAddsARingBendUndoesItAndSaves)
{
    dvtest::XTestPointer cPointer(DisplayName());
    ASSERT_TRUE(cPointer.IsOpen());
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleWindow(pWindow, pTree));
    MainWindow& cWindow = *pWindow;
    ASSERT_TRUE(Settle(*pTree));
    CDisplaySystemWidget& cView = *pTree->GetViewWidget();
    CNodeManipulator& cNodes = Nodes(*pTree);

    // Tab twice: free-hand editing, with the bend tool.
    ASSERT_NO_FATAL_FAILURE(TabToFreehand(cWindow, *pTree));
    ASSERT_EQ(CNodeManipulator::TOOL_BEND, pTree->GetFreeHandMode());

    // A click on a branch: the pivot at the brush end, the brush along the branch.
    ASSERT_NO_FATAL_FAILURE(ClickABranch(cPointer, cWindow, *pTree));
    CNode* pEdited = pTree->GetModel().GetHelperNode();
    ASSERT_NE(nullptr, dynamic_cast<CBranchNode*>(pEdited));
    ASSERT_TRUE(pEdited->CanBeBent());
    CGenerator* pGenerator = pEdited->GetGenerator();
    ASSERT_NE(nullptr, pGenerator);
    ASSERT_TRUE(FramesUntil(*pTree, [&]() { return PivotDrawn(*pTree); }));
    EXPECT_EQ("No bends", cNodes.GetBendIndexString());
    const OrlVec3 vecPivot = PivotCentre(*pTree);
    ASSERT_TRUE(PointerAside(cPointer, *pTree));
    EXPECT_TRUE(dvtest::GlReferenceImage("editing/new_user_bend_pivot", 2, 60)
                    .Matches(Around(Grab(*pTree), vecPivot)));

    // The pivot dragged to the side of the branch: the branch bends.
    const OrlVec3 vecTip = cNodes.GetToolHandle(CNodeManipulator::BIT_BEND_PIVOT)->m_vPosition;
    OrlVec3 vecBaseWindow;
    ASSERT_NO_FATAL_FAILURE(DragPivotAcross(cPointer, cWindow, *pTree, vecPivot, vecBaseWindow));
    pEdited = pTree->GetModel().GetHelperNode();
    ASSERT_NE(nullptr, pEdited);
    EXPECT_EQ(1, pEdited->GetNumBends());
    EXPECT_EQ("Bend: 1 of 1", cNodes.GetBendIndexString());
    ASSERT_TRUE(PointerAside(cPointer, *pTree));
    ASSERT_TRUE(FramesUntil(*pTree, [&]() { return PivotDrawn(*pTree); }));
    EXPECT_TRUE(dvtest::GlReferenceImage("editing/new_user_branch_bent", 2, 60)
                    .Matches(Around(Grab(*pTree), vecPivot)));

    // Ctrl held: the pivot follows the pointer along the branch, towards its base; released, it stays.
    const float fEndBefore = cNodes.GetBendEnd();
    {
        dvtest::HeldModifiers cCtrl(Qt::ControlModifier, DisplayName());
        ASSERT_TRUE(cCtrl.IsHeld());
        const OrlVec3 vecNow = PivotCentre(*pTree);
        const OrlVec3 vecDown = vecNow + (vecBaseWindow - vecNow) * 0.5f;
        MoveToWindowPixel(cPointer, *pTree, vecDown.x + 2.0f, vecDown.y);
        MoveToWindowPixel(cPointer, *pTree, vecDown.x, vecDown.y);
        ASSERT_TRUE(FramesUntil(
            *pTree, [&]() { return !cNodes.IsBendLocked() && cNodes.GetBendEnd() < fEndBefore - 0.05f; }));
    }
    const float fEndSlid = cNodes.GetBendEnd();
    MoveToWindowPixel(cPointer, *pTree, vecPivot.x + 90.0f, vecPivot.y + 90.0f);
    ASSERT_TRUE(FramesUntil(*pTree, [&]() { return cNodes.IsBendLocked() && PivotDrawn(*pTree); }));
    EXPECT_FLOAT_EQ(fEndSlid, cNodes.GetBendEnd());
    (void)vecTip;

    // The rings on, as the free-hand panel's switch does, shown as the pointer comes back to the view; a
    // drag along one makes a second bend while only that ring, the pivot and the brush are drawn.
    CNodeManipulator::SetShowBendGizmo(true);
    ASSERT_TRUE(PointerAside(cPointer, *pTree));
    ASSERT_TRUE(FramesUntil(
        *pTree, [&]()
        { return cNodes.GetToolHandle(CNodeManipulator::BIT_BEND_RING_Z)->m_vScreenOutline.size() > 1; }));
    ASSERT_TRUE(PointerAside(cPointer, *pTree));
    EXPECT_TRUE(dvtest::GlReferenceImage("editing/new_user_bend_rings", 2, 60)
                    .Matches(Around(Grab(*pTree), PivotCentre(*pTree))));
    const OrlCameraDescription* pCamera = pTree->DisplaySystem().GetCurrentCameraDescription();
    ASSERT_NE(nullptr, pCamera);
    OrlVec3 vecGrip;
    OrlVec3 vecAlong;
    const SHandle* pRing = nullptr;
    for (int nBit : {CNodeManipulator::BIT_BEND_RING_Z, CNodeManipulator::BIT_BEND_RING_X,
                     CNodeManipulator::BIT_BEND_RING_Y})
    {
        pRing = cNodes.GetToolHandle(nBit);
        if (RingGrip(*pRing, PivotCentre(*pTree), cNodes.GetBrushPath(), pCamera->m_vecLook, vecGrip,
                     vecAlong))
            break;
        pRing = nullptr;
    }
    ASSERT_NE(nullptr, pRing);
    const int nRingBit = pRing->m_nToolBit;
    MoveToWindowPixel(cPointer, *pTree, vecGrip.x, vecGrip.y);
    ASSERT_TRUE(FramesUntil(*pTree,
                            [&]()
                            {
                                const SHandle* pActive = cNodes.GetActiveHandle();
                                return pActive != nullptr && pActive->m_nToolBit == nRingBit;
                            }));
    ASSERT_NO_FATAL_FAILURE(DragFrom(
        cPointer, *pTree, vecGrip, vecAlong.x * 40.0f, vecAlong.y * 40.0f, 8,
        [&]()
        {
            // The branch computed with the bend so far, the button held.
            EXPECT_TRUE(Settle(*pTree));
            EXPECT_EQ(nRingBit | CNodeManipulator::BIT_BEND_PIVOT | CNodeManipulator::BIT_SLIDE_BRUSH,
                      cNodes.GetActiveToolBits());
            EXPECT_TRUE(dvtest::GlReferenceImage("editing/new_user_ring_drag", 2, 60)
                            .Matches(Around(Grab(*pTree), vecPivot)));
        }));
    cWindow.OnIdle();
    ASSERT_TRUE(Settle(*pTree));
    EXPECT_EQ(CNodeManipulator::BITS_ALL, cNodes.GetActiveToolBits());
    EXPECT_EQ(2, BendsOfGenerator(*pGenerator));

    // Q until the window edits in local coordinates: the rings turn with the branch, Z along its spine.
    ASSERT_FALSE(cWindow.IsUsingLocalCoordinates());
    for (int i = 0; i < 3 && !cWindow.IsUsingLocalCoordinates(); ++i)
    {
        QTest::keyClick(&cView, Qt::Key_Q);
        cWindow.OnIdle();
    }
    ASSERT_TRUE(cWindow.IsUsingLocalCoordinates());
    // The model computed, then the pointer moved, so that the hover places the rings on the computed spine.
    ASSERT_TRUE(Settle(*pTree));
    pEdited = pTree->GetModel().GetHelperNode();
    ASSERT_NE(nullptr, pEdited);
    OrlVec3 vecStart;
    OrlVec3 vecNext;
    ASSERT_TRUE(pEdited->ComputeAccurateAnchorPoint(cNodes.GetBendStart(), vecStart, 0));
    ASSERT_TRUE(pEdited->ComputeAccurateAnchorPoint(cNodes.GetBendStart(), vecNext, 1));
    OrlVec3 vecSpine = vecNext - vecStart;
    vecSpine.Normalize();
    // In world coordinates the rings' Z axis is the world's, which the spine does not follow here.
    const OrlMatrix3& matRing = cNodes.GetToolHandle(CNodeManipulator::BIT_BEND_RING_Z)->m_mOrientation;
    ASSERT_LT(vecSpine.z, 0.99f);
    ASSERT_TRUE(PointerAside(cPointer, *pTree, 6.0f));
    EXPECT_TRUE(
        FramesUntil(*pTree, [&]() { return std::fabs(matRing.Column(2).Dot(vecSpine) - 1.0f) < 1e-3f; }))
        << matRing.Column(2).x << " " << matRing.Column(2).y << " " << matRing.Column(2).z << " / "
        << vecSpine.x << " " << vecSpine.y << " " << vecSpine.z;

    // Ctrl+Z: the ring's bend goes, the first stays.
    ASSERT_TRUE(FramesUntil(*pTree, [&]() { return !pTree->IsUndoRecordOpen(); }));
    ASSERT_TRUE(Activate(cWindow));
    QTest::keyClick(&cView, Qt::Key_Z, Qt::ControlModifier);
    cWindow.OnIdle();
    ASSERT_TRUE(Settle(*pTree));
    EXPECT_EQ(1, BendsOfGenerator(*pGenerator));

    // Saved, the document holds one bend on one node; opened again, so does the node.
    const dvtest::TempDir cFolder;
    const std::string strSaved = cFolder.File("bent.dvm");
    ASSERT_TRUE(pTree->SaveCopy(strSaved, false));
    pugi::xml_document cXml;
    ASSERT_TRUE(cXml.load_string(dvtest::Inflate(strSaved).c_str()));
    int nSaved = 0;
    for (const pugi::xpath_node& cBends : cXml.select_nodes("//Bends"))
    {
        for (const pugi::xml_node cBend : cBends.node().children("Bend"))
        {
            ++nSaved;
            const float fPivot = cBend.child("m_fPivot").text().as_float(-1.0f);
            const float fGrab = cBend.child("m_fGrab").text().as_float(-1.0f);
            EXPECT_GE(fPivot, 0.0f);
            EXPECT_GT(fGrab, fPivot);
            EXPECT_LE(fGrab, 1.0f);
        }
    }
    EXPECT_EQ(1, nSaved);

    ASSERT_TRUE(cWindow.LoadFile(QString::fromStdString(strSaved), false, false));
    CTreeWindow* pReopened = cWindow.GetActiveTreeWindow(false);
    ASSERT_NE(nullptr, pReopened);
    ASSERT_NE(pTree, pReopened);
    ASSERT_TRUE(Settle(*pReopened));
    int nLoaded = 0;
    for (CGenerator* pLoaded : pReopened->GetModel().GetGenerators())
        nLoaded += BendsOfGenerator(*pLoaded);
    EXPECT_EQ(1, nLoaded);

    CloseWithoutSaving(pWindow);
}

// A new user's round with the free-hand panel: Tab twice shows the panel in the property bar, a click on
// its Bend button picks the bend tool (after another tool), a drag of the pivot bends a branch and the
// panel reads "Bend: 1 of 1", and its Clear button takes the bend away again.
TEST_F(BendToolInTheMainWindow, ANewUserPicksTheBendToolOnThePanelBendsABranchAndClearsTheBend)
{
    dvtest::XTestPointer cPointer(DisplayName());
    ASSERT_TRUE(cPointer.IsOpen());
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleWindow(pWindow, pTree));
    MainWindow& cWindow = *pWindow;
    ASSERT_TRUE(Settle(*pTree));

    ASSERT_NO_FATAL_FAILURE(TabToFreehand(cWindow, *pTree));
    auto* pPanel = cWindow.GetPropertyBar()->findChild<CFreehandWidget*>();
    ASSERT_NE(nullptr, pPanel);
    ASSERT_TRUE(FramesUntil(*pTree, [&]() { return pPanel->isVisible(); }));
    Ui_CFreehandWidget& ui = pPanel->Form();
    EXPECT_TRUE(ui.m_pBend->isChecked());

    // Another tool first, then the bend tool, each by a click on the panel.
    QTest::mouseClick(ui.m_pHandDraw, Qt::LeftButton);
    EXPECT_EQ(CNodeManipulator::TOOL_HAND_DRAW, pTree->GetFreeHandMode());
    EXPECT_EQ(ui.m_pStack->currentIndex(), 4);
    QTest::mouseClick(ui.m_pBend, Qt::LeftButton);
    ASSERT_EQ(CNodeManipulator::TOOL_BEND, pTree->GetFreeHandMode());
    EXPECT_EQ(ui.m_pStack->currentIndex(), 3);
    EXPECT_EQ(ui.m_pwBendMessage->text(), QStringLiteral("Pleaes select a node"));

    // A click on a branch; the panel offers the bend controls for it.
    ASSERT_NO_FATAL_FAILURE(ClickABranch(cPointer, cWindow, *pTree));
    ASSERT_TRUE(FramesUntil(*pTree, [&]() { return PivotDrawn(*pTree) && ui.m_pwBendClear->isEnabled(); }));
    EXPECT_EQ(ui.m_pwBendIndexLabel->text(), QStringLiteral("No bends"));

    // The pivot dragged across the branch: one bend, shown on the panel.
    OrlVec3 vecBaseWindow;
    ASSERT_NO_FATAL_FAILURE(DragPivotAcross(cPointer, cWindow, *pTree, PivotCentre(*pTree), vecBaseWindow));
    ASSERT_EQ(1, pTree->GetModel().GetHelperNode()->GetNumBends());
    ASSERT_TRUE(FramesUntil(*pTree, [&]() { return ui.m_pwBendIndexLabel->text() == "Bend: 1 of 1"; }));

    // Clear on the panel: the bend goes.
    QTest::mouseClick(ui.m_pwBendClear, Qt::LeftButton);
    cWindow.OnIdle();
    ASSERT_TRUE(Settle(*pTree));
    EXPECT_EQ(0, pTree->GetModel().GetHelperNode()->GetNumBends());
    EXPECT_EQ(ui.m_pwBendIndexLabel->text(), QStringLiteral("No bends"));
}
