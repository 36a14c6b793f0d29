// A new user's round with the generation editor in the program's window: the sample opened, a right
// click on the Branches generator and "Randomize selected" from its menu change the branches in the 3D
// view; the ribbon's "Randomize" with nothing selected changes the whole tree; the wheel zooms and a
// middle drag pans the graph; Ctrl+Z twice brings the tree back as it opened; a material made from an
// image file and dragged onto the Trunk icon colours the trunk, and one Ctrl+Z takes it off again, also
// when the drag is the material pane's own, started from its drag button. The pointer is the X server's
// (XTest), so that the buttons held are the ones the program asks about. Every grab is compared with its
// reference (tolerance 2, the pixel counts stated with each).
#include "tests/ui/assets/AssetDropInput.h"
#include "tests/ui/generationeditor/EditorWindowFixture.h"
#include "tests/ui/generationeditor/GenerationEditorFixture.h"

#include "ui/assets/AssetMaterialPaneForm.h"
#include "ui/assets/CAssetMaterialPane.h"
#include "ui/generationeditor/CGenerationEditor.h"
#include "ui/generationeditor/CGenerationEditorDockWidget.h"
#include "ui/shell/MainWindow.h"
#include "ui/treewindow/C3dDisplaySystem.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlCameraDescription.h"
#include "framework/OrlMultiProperty.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/PaintWatcher.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDisplay.h"
#include "tests/support/XTestInput.h"
#include "tests/ui/widgets/PopupMenuChooser.h"

#include <QApplication>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QMimeData>
#include <QPushButton>
#include <QRect>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
class GenerationEditorNewUser : public dvtest::EditorWindowFixture
{
protected:
    // Idle passes until the model has computed what the last action asked for and the view painted it.
    static void WaitForTheTree(MainWindow& cWindow, CTreeWindow& cTree)
    {
        QElapsedTimer cTimer;
        cTimer.start();
        int nQuiet = 0;
        while (cTimer.elapsed() < 20000 && nQuiet < 4)
        {
            Settle(cWindow);
            const bool bBusy = cTree.GetModel().IsComputeNeeded() || !cTree.GetModel().HasComputedOnce() ||
                               cTree.GetViewWidget()->GetWarmUpPaints() > 0;
            nQuiet = bBusy ? 0 : nQuiet + 1;
        }
    }

    static QImage TreeGrab(CTreeWindow& cTree) { return Grab(*cTree.GetViewWidget()); }

    // The sample opened in the window and computed, with its tree window and the generation editor.
    struct SOpened
    {
        std::unique_ptr<MainWindow> m_pWindow;
        CTreeWindow* m_pTree = nullptr;
        CGenerationEditor* m_pEditor = nullptr;
    };
    static void OpenComputedSample(SOpened& sOpened)
    {
        ASSERT_NO_FATAL_FAILURE(OpenSample(sOpened.m_pWindow));
        sOpened.m_pTree = sOpened.m_pWindow->GetActiveTreeWindow(false);
        ASSERT_NE(nullptr, sOpened.m_pTree);
        sOpened.m_pEditor = sOpened.m_pWindow->GetGenerationEditor();
        ASSERT_NE(nullptr, sOpened.m_pEditor);
        WaitForTheTree(*sOpened.m_pWindow, *sOpened.m_pTree);
    }

    // The pixels that differ by more than 8 in some channel (the tree window's status panel, its compute
    // time, left out as in the reference comparisons).
    static int Differing(const QImage& cA, const QImage& cB)
    {
        return dvtest::GlReferenceImage::DifferingPixels(cA, cB, 8);
    }

    static void Click(dvtest::XTestPointer& cPointer, MainWindow& cWindow, const QPoint& cAt,
                      unsigned int uiButton)
    {
        cPointer.MoveTo(cAt.x() + 2, cAt.y());
        Settle(cWindow);
        cPointer.MoveTo(cAt.x(), cAt.y());
        Settle(cWindow);
        cPointer.Press(uiButton);
        Settle(cWindow);
        cPointer.Release(uiButton);
        Settle(cWindow);
    }

    // A material dragged as the material pane drags it, dropped on the generator's icon (the first slot
    // chosen when the menu of slots opens).
    static void DropMaterialOnIcon(CGenerationEditor& cEditor, CGenerator* pTarget, int nMaterial,
                                   const std::vector<CGenerationEditor::SSlot>& vSlots)
    {
        CDisplaySystemWidget& cView = *cEditor.GetViewWidget();
        CTreeModel::SAssetDragDrop sDrop;
        sDrop.m_eAssetType = 1;
        sDrop.m_nIndex = 0;
        sDrop.m_nID = nMaterial;
        QMimeData cData;
        cData.setData(QStringLiteral("DV_Material"),
                      QByteArray(reinterpret_cast<const char*>(&sDrop), sizeof(sDrop)));
        const QPoint cAt = cView.mapFromGlobal(IconOnScreen(cEditor, cView, pTarget));
        dvtest::PopupMenuChooser cChooser(
            CGenerationEditor::SlotLabel(vSlots[0].m_strName, "Replace ", " material"));
        QDragEnterEvent cEnter(cAt, Qt::CopyAction, &cData, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&cView, &cEnter);
        EXPECT_TRUE(cEnter.isAccepted());
        QDragMoveEvent cMove(cAt, Qt::CopyAction, &cData, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&cView, &cMove);
        EXPECT_EQ(pTarget, cEditor.GetHoverGenerator());
        QDropEvent cDrop(cAt, Qt::CopyAction, &cData, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&cView, &cDrop);
        EXPECT_EQ(vSlots.size() > 1, cChooser.Chosen());
    }

    // A material made from a red image file in the folder.
    static int MakeRedMaterial(CTreeModel& cModel, const dvtest::TempDir& cDir)
    {
        const std::string strImage = cDir.File("red_bark.png");
        QImage cRed(16, 16, QImage::Format_RGB32);
        cRed.fill(qRgb(200, 30, 30));
        EXPECT_TRUE(cRed.save(QString::fromStdString(strImage)));
        return cModel.GetAssets()->MakeMaterialFromFilename(strImage, false);
    }
};
} // namespace

namespace
{
// The node counts the editor writes on its links, in link order.
std::vector<std::string> LinkCounts(const CTreeModel& cModel)
{
    std::vector<std::string> vCounts;
    for (const CLink* pLink : cModel.GetLinks())
    {
        const CGenerator* pTarget = pLink->GetTargetGenerator();
        vCounts.push_back(pTarget != nullptr ? pTarget->GetFrequencyMessage() : std::string());
    }
    return vCounts;
}
} // namespace

// The counts on the links follow every edit, undo and redo: the editor's last picture shows the counts the
// model holds once it has computed, not those of the nodes before the compute.
TEST_F(GenerationEditorNewUser, TheLinksCountsFollowAnEditItsUndoAndItsRedo)
{
    SOpened sOpened;
    ASSERT_NO_FATAL_FAILURE(OpenComputedSample(sOpened));
    MainWindow& cWindow = *sOpened.m_pWindow;
    CTreeModel& cModel = sOpened.m_pTree->GetModel();
    std::vector<std::string> vPainted;
    dvtest::CPaintWatcher cWatcher(*sOpened.m_pEditor->GetViewWidget(),
                                   [&]() { vPainted = LinkCounts(cModel); });
    // The window left to its own idle passes, as between a person's actions: the model computes, and
    // the editor's last paint shows the counts the compute left.
    const auto Shown = [&]()
    {
        return QTest::qWaitFor(
            [&]() {
                return cModel.HasComputedOnce() && !cModel.IsComputeNeeded() &&
                       vPainted == LinkCounts(cModel);
            },
            10000);
    };

    // A typed value, as the property bar's curve row applies it: the branches' frequency goes from 8 to
    // 3, with its undo step and the redraw of the view that it asks for (and no other).
    CGenerator* pBranches = cModel.FindGeneratorNamed("Branches");
    ASSERT_NE(nullptr, pBranches);
    const std::vector<std::string> vOpened = LinkCounts(cModel);
    auto* pFrequency = dynamic_cast<CSplineProperty*>(pBranches->GetProperty("Generation:Frequency"));
    ASSERT_NE(nullptr, pFrequency);
    cWindow.AddToUndoBuffer(pBranches, "property change", false);
    pFrequency->m_fValue = 3.0f;
    pFrequency->MarkAsDirty();
    pFrequency->PullData();
    cWindow.BreakQuantumCompute();
    cWindow.RedrawActiveDisplaySystem();
    EXPECT_TRUE(Shown()) << "after the typed value";
    const std::vector<std::string> vTyped = LinkCounts(cModel);
    EXPECT_NE(vOpened, vTyped);
    cWindow.actionUndo->trigger();
    EXPECT_TRUE(Shown()) << "after its undo";
    EXPECT_EQ(vOpened, vPainted);
    cWindow.actionRedo->trigger();
    EXPECT_TRUE(Shown()) << "after its redo";
    EXPECT_EQ(vTyped, vPainted);
    cWindow.actionUndo->trigger();
    EXPECT_TRUE(Shown()) << "after the second undo";

    // An edit that rearranges the graph: the Branches generator goes, and its links with it.
    pBranches = cModel.FindGeneratorNamed("Branches");
    ASSERT_NE(nullptr, pBranches);
    ASSERT_TRUE(cModel.DeleteObjects({pBranches}, true));
    EXPECT_TRUE(Shown()) << "after the edit";
    EXPECT_NE(vOpened, LinkCounts(cModel));
    cWindow.actionUndo->trigger();
    EXPECT_TRUE(Shown()) << "after its undo";
    EXPECT_EQ(vOpened, LinkCounts(cModel));
    EXPECT_EQ(vOpened, vPainted);
    cWindow.actionRedo->trigger();
    EXPECT_TRUE(Shown()) << "after its redo";
}

// The editor draws again when what it shows changes, not with every frame of the tree's view: an orbit
// of the view by a left drag leaves it undrawn, a recorded edit draws it.
TEST_F(GenerationEditorNewUser, AnOrbitOfTheTreesViewLeavesTheEditorUndrawnAndAnEditDrawsIt)
{
    dvtest::XTestPointer cPointer(dvtest::TestDisplay());
    ASSERT_TRUE(cPointer.IsOpen());
    SOpened sOpened;
    ASSERT_NO_FATAL_FAILURE(OpenComputedSample(sOpened));
    MainWindow& cWindow = *sOpened.m_pWindow;
    CDisplaySystemWidget& cTreeView = *sOpened.m_pTree->GetViewWidget();
    int nEditorPaints = 0;
    int nTreePaints = 0;
    dvtest::CPaintWatcher cEditorWatcher(*sOpened.m_pEditor->GetViewWidget(), [&]() { ++nEditorPaints; });
    dvtest::CPaintWatcher cTreeWatcher(cTreeView, [&]() { ++nTreePaints; });
    const QPoint cCentre = cTreeView.mapToGlobal(cTreeView.rect().center());
    ASSERT_TRUE(cPointer.MoveToAndWait(cCentre.x(), cCentre.y()));
    ASSERT_TRUE(cPointer.PressAndWait(1));
    const OrlVec3 vecLook = sOpened.m_pTree->DisplaySystem().GetCurrentCameraDescription()->m_vecLook;
    nEditorPaints = 0;
    for (int nStep = 1; nStep <= 6; ++nStep)
    {
        EXPECT_TRUE(cPointer.MoveToAndWait(cCentre.x() + 12 * nStep, cCentre.y())) << "step " << nStep;
        const int nTreeBefore = nTreePaints;
        static_cast<void>(QTest::qWaitFor([&]() { return nTreePaints > nTreeBefore; }, 2000));
    }
    ASSERT_TRUE(cPointer.ReleaseAndWait(1));
    Settle(cWindow);
    const OrlVec3 vecTurned = sOpened.m_pTree->DisplaySystem().GetCurrentCameraDescription()->m_vecLook;
    EXPECT_TRUE(vecLook.x != vecTurned.x || vecLook.y != vecTurned.y) << "the view did not turn";
    EXPECT_GT(nTreePaints, 0);
    EXPECT_EQ(0, nEditorPaints);

    // An edit recorded for undo and the redraw of the tree's view it asks for, taken by the next idle pass
    // (as after the release that ends a drag of a node).
    CGenerator* pBranches = sOpened.m_pTree->GetModel().FindGeneratorNamed("Branches");
    ASSERT_NE(nullptr, pBranches);
    const std::size_t uiUndoSteps = sOpened.m_pTree->GetUndoBuffer().size();
    cWindow.AddToUndoBuffer(pBranches, "property change", false);
    cWindow.RedrawActiveDisplaySystem();
    cWindow.OnIdle();
    EXPECT_EQ(uiUndoSteps + 1, sOpened.m_pTree->GetUndoBuffer().size());
    EXPECT_TRUE(QTest::qWaitFor([&]() { return nEditorPaints > 0; }, 10000));
}

TEST_F(GenerationEditorNewUser, RandomizesFromTheMenuAndTheRibbonNavigatesUndoesAndDropsAMaterial)
{
    dvtest::XTestPointer cPointer(dvtest::TestDisplay());
    ASSERT_TRUE(cPointer.IsOpen());
    std::unique_ptr<MainWindow> pWindow;
    ASSERT_NO_FATAL_FAILURE(OpenSample(pWindow));
    MainWindow& cWindow = *pWindow;
    CTreeWindow* pTree = cWindow.GetActiveTreeWindow(false);
    ASSERT_NE(nullptr, pTree);
    CTreeModel& cModel = pTree->GetModel();
    CGenerationEditor* pEditor = cWindow.GetGenerationEditor();
    ASSERT_NE(nullptr, pEditor);
    CDisplaySystemWidget& cView = *pEditor->GetViewWidget();
    auto* pDock = cWindow.findChild<CGenerationEditorDockWidget*>(QStringLiteral("dockGenerationEditor"));
    ASSERT_NE(nullptr, pDock);
    WaitForTheTree(cWindow, *pTree);
    const QImage cOpened = TreeGrab(*pTree);
    EXPECT_TRUE(dvtest::GlReferenceImage("generation_editor/new_user_opened", 2, 200).Matches(cOpened));
    EXPECT_TRUE(dvtest::GlReferenceImage("generation_editor/new_user_dock", 2, 50).Matches(Grab(cView)));

    // A right click on Branches selects it and opens the generator menu; "Randomize selected" gives the
    // branches new seeds.
    CGenerator* pBranches = cModel.FindGeneratorNamed("Branches");
    ASSERT_NE(nullptr, pBranches);
    // New seeds are drawn from the seeds the model holds, so the pictures are the same on every run.
    {
        dvtest::PopupMenuChooser cChooser(QStringLiteral("Randomize selected"));
        Click(cPointer, cWindow, IconOnScreen(*pEditor, cView, pBranches), 3);
        EXPECT_TRUE(cChooser.Opened());
        EXPECT_TRUE(cChooser.Chosen());
    }
    EXPECT_TRUE(pBranches->IsSelected());
    WaitForTheTree(cWindow, *pTree);
    const QImage cBranches = TreeGrab(*pTree);
    EXPECT_GT(Differing(cOpened, cBranches), 100);
    EXPECT_TRUE(dvtest::GlReferenceImage("generation_editor/new_user_branches_randomized", 2, 200)
                    .Matches(cBranches));

    // A click on empty space of the graph clears the selection; the ribbon's Randomize changes the tree.
    Click(cPointer, cWindow, cView.mapToGlobal(QPoint(8, 8)), 1);
    EXPECT_FALSE(pBranches->IsSelected());
    ASSERT_TRUE(pDock->GetRandomizeButton()->isEnabled());
    QTest::mouseClick(pDock->GetRandomizeButton(), Qt::LeftButton);
    WaitForTheTree(cWindow, *pTree);
    const QImage cWhole = TreeGrab(*pTree);
    EXPECT_GT(Differing(cBranches, cWhole), 100);
    EXPECT_TRUE(
        dvtest::GlReferenceImage("generation_editor/new_user_tree_randomized", 2, 200).Matches(cWhole));

    // The wheel zooms the graph out; a middle drag pans it.
    const OrlBox2 cFramed = pEditor->GetGrid().GetCurrentView();
    const QPoint cCentre = cView.mapToGlobal(QPoint(cView.width() / 2, cView.height() / 2));
    cPointer.MoveTo(cCentre.x(), cCentre.y());
    Settle(cWindow);
    cPointer.Press(5);
    cPointer.Release(5);
    Settle(cWindow);
    const OrlBox2 cZoomed = pEditor->GetGrid().GetCurrentView();
    EXPECT_NE(cFramed.m_vecMax.y - cFramed.m_vecMin.y, cZoomed.m_vecMax.y - cZoomed.m_vecMin.y);
    cPointer.Press(2);
    Settle(cWindow);
    for (int nStep = 1; nStep <= 6; ++nStep)
    {
        cPointer.MoveTo(cCentre.x() + 10 * nStep, cCentre.y() + 5 * nStep);
        QApplication::processEvents();
        QTest::qWait(20);
    }
    cPointer.Release(2);
    Settle(cWindow);
    const OrlBox2 cPanned = pEditor->GetGrid().GetCurrentView();
    EXPECT_NE(cZoomed.m_vecMin.x, cPanned.m_vecMin.x);
    EXPECT_NEAR(cZoomed.m_vecMax.x - cZoomed.m_vecMin.x, cPanned.m_vecMax.x - cPanned.m_vecMin.x, 1e-3f);

    // Ctrl+Z twice: the tree as it opened.
    cView.setFocus();
    QTest::keyClick(&cView, Qt::Key_Z, Qt::ControlModifier);
    Settle(cWindow);
    QTest::keyClick(&cView, Qt::Key_Z, Qt::ControlModifier);
    WaitForTheTree(cWindow, *pTree);
    const QImage cBack = TreeGrab(*pTree);
    EXPECT_LT(Differing(cOpened, cBack), 50);
    EXPECT_TRUE(dvtest::GlReferenceImage("generation_editor/new_user_opened", 2, 200).Matches(cBack));

    // A material made from an image file, dragged as the material pane drags it onto the Trunk icon.
    dvtest::TempDir cDir;
    const int nMaterial = MakeRedMaterial(cModel, cDir);
    ASSERT_GE(nMaterial, 0);
    Settle(cWindow);
    CGenerator* pTrunk = cModel.FindGeneratorNamed("Trunk");
    ASSERT_NE(nullptr, pTrunk);
    const auto vSlots = CGenerationEditor::DropSlots(pTrunk, 1);
    ASSERT_FALSE(vSlots.empty());
    DropMaterialOnIcon(*pEditor, pTrunk, nMaterial, vSlots);
    EXPECT_TRUE(dvtest::ListHolds(pTrunk, vSlots[0].m_nIndex, nMaterial));
    WaitForTheTree(cWindow, *pTree);
    const QImage cRedTrunk = TreeGrab(*pTree);
    EXPECT_GT(Differing(cOpened, cRedTrunk), 100);
    EXPECT_TRUE(dvtest::GlReferenceImage("generation_editor/new_user_red_trunk", 2, 200).Matches(cRedTrunk));

    // One Ctrl+Z takes it off again.
    cView.setFocus();
    QTest::keyClick(&cView, Qt::Key_Z, Qt::ControlModifier);
    WaitForTheTree(cWindow, *pTree);
    EXPECT_FALSE(dvtest::ListHolds(cModel.FindGeneratorNamed("Trunk"), vSlots[0].m_nIndex, nMaterial));
    EXPECT_LT(Differing(cOpened, TreeGrab(*pTree)), 50);
}

TEST_F(GenerationEditorNewUser, AddsACollisionSphereFromTheDocksButtonAndSeesItInTheTreeView)
{
    std::unique_ptr<MainWindow> pWindow;
    ASSERT_NO_FATAL_FAILURE(OpenSample(pWindow));
    MainWindow& cWindow = *pWindow;
    CTreeWindow* pTree = cWindow.GetActiveTreeWindow(false);
    ASSERT_NE(nullptr, pTree);
    auto* pDock = cWindow.findChild<CGenerationEditorDockWidget*>(QStringLiteral("dockGenerationEditor"));
    ASSERT_NE(nullptr, pDock);
    WaitForTheTree(cWindow, *pTree);
    const QImage cOpened = TreeGrab(*pTree);

    // The dock's collision-objects button opens the tree window's menu; "Add collision object" > "Sphere"
    // puts a sphere at the origin, at the foot of the trunk.
    {
        dvtest::PopupMenuChooser cChooser({QStringLiteral("Add collision object"), QStringLiteral("Sphere")});
        QTest::mouseClick(pDock->GetCollisionObjectsButton(), Qt::LeftButton);
        EXPECT_TRUE(cChooser.Opened());
        EXPECT_TRUE(cChooser.Chosen());
    }
    ASSERT_EQ(1u, pTree->GetModel().GetCollisionObjects().size());
    WaitForTheTree(cWindow, *pTree);
    const QImage cSphere = TreeGrab(*pTree);
    EXPECT_GT(Differing(cOpened, cSphere), 100);
    EXPECT_TRUE(
        dvtest::GlReferenceImage("generation_editor/new_user_collision_sphere", 2, 200).Matches(cSphere));
}

// A material dropped on an icon and the ribbon's Randomize ask the model for a compute: the program's own
// idle passes draw the tree view, which computes, and the compute-needed flag comes down with no grab or
// hand-made pass to help it.
TEST_F(GenerationEditorNewUser, ComputesWhatAMaterialDropAndTheRibbonsRandomizeAskFor)
{
    SOpened sOpened;
    ASSERT_NO_FATAL_FAILURE(OpenComputedSample(sOpened));
    MainWindow& cWindow = *sOpened.m_pWindow;
    CTreeWindow* pTree = sOpened.m_pTree;
    CTreeModel& cModel = pTree->GetModel();
    CGenerationEditor* pEditor = sOpened.m_pEditor;
    auto* pDock = cWindow.findChild<CGenerationEditorDockWidget*>(QStringLiteral("dockGenerationEditor"));
    ASSERT_NE(nullptr, pDock);
    ASSERT_FALSE(cModel.IsComputeNeeded());
    const auto Computed = [&cModel]() { return !cModel.IsComputeNeeded() && !cModel.IsComputing(); };

    dvtest::TempDir cDir;
    const int nMaterial = MakeRedMaterial(cModel, cDir);
    ASSERT_GE(nMaterial, 0);
    ASSERT_TRUE(QTest::qWaitFor(Computed, 5000));
    CGenerator* pTrunk = cModel.FindGeneratorNamed("Trunk");
    ASSERT_NE(nullptr, pTrunk);
    const auto vSlots = CGenerationEditor::DropSlots(pTrunk, 1);
    ASSERT_FALSE(vSlots.empty());
    DropMaterialOnIcon(*pEditor, pTrunk, nMaterial, vSlots);
    EXPECT_TRUE(dvtest::ListHolds(pTrunk, vSlots[0].m_nIndex, nMaterial));
    EXPECT_TRUE(cModel.IsComputeNeeded());
    EXPECT_TRUE(QTest::qWaitFor(Computed, 5000)) << "no compute after the material drop";
    // A paint computes what a failed wait left, so that the next step starts from a computed tree.
    pTree->GetViewWidget()->repaint();
    ASSERT_TRUE(Computed());

    const float fBefore = cModel.GetLastComputeTime();
    ASSERT_TRUE(pDock->GetRandomizeButton()->isEnabled());
    QTest::mouseClick(pDock->GetRandomizeButton(), Qt::LeftButton);
    EXPECT_TRUE(cModel.IsComputeNeeded());
    EXPECT_TRUE(QTest::qWaitFor(Computed, 5000)) << "no compute after the ribbon's Randomize";
    EXPECT_NE(fBefore, cModel.GetLastComputeTime());
}

// The material pane's own drag carried onto the generation editor: a person shows the red material in the
// Materials dock, presses the pane's drag button (XTest), carries the drag over the Trunk icon, which
// lights up as the hover generator, and lets go there; the menu of the trunk's material slots offers
// "Replace ... material" and the first is chosen. The trunk takes the material with one "dropped
// material" step, the tree view shows the red trunk of the editor's own drop round, and Ctrl+Z takes it
// off. The drag's events are sent as the display would send them (the test display has no drag and drop
// driver); the drag itself, its record and its data are the pane's.
TEST_F(GenerationEditorNewUser, DragsAMaterialFromTheMaterialPaneOntoTheTrunkIcon)
{
    dvtest::XTestPointer cPointer(dvtest::TestDisplay());
    ASSERT_TRUE(cPointer.IsOpen());
    SOpened sOpened;
    ASSERT_NO_FATAL_FAILURE(OpenComputedSample(sOpened));
    MainWindow& cWindow = *sOpened.m_pWindow;
    CTreeWindow& cTree = *sOpened.m_pTree;
    CTreeModel& cModel = cTree.GetModel();
    CGenerationEditor& cEditor = *sOpened.m_pEditor;
    CDisplaySystemWidget& cView = *cEditor.GetViewWidget();
    const QImage cOpened = TreeGrab(cTree);

    dvtest::TempDir cDir;
    const int nMaterial = MakeRedMaterial(cModel, cDir);
    ASSERT_GE(nMaterial, 0);
    cWindow.RepopulateAssetBars();
    cWindow.EnsureAssetShowing(MainWindow::ASSET_MATERIAL, nMaterial, false);
    Settle(cWindow);
    CAssetMaterialPane& cPane = *cWindow.GetMaterialPane();
    Ui_AssetMaterialPane& u = *cPane.GetForm();
    ASSERT_EQ("red_bark", u.m_pwNameCombo->currentText().toStdString());
    ASSERT_TRUE(QTest::qWaitFor([&]() { return u.m_pwDrag->isVisible() && u.m_pwDrag->isEnabled(); }, 5000));

    CGenerator* pTrunk = cModel.FindGeneratorNamed("Trunk");
    ASSERT_NE(nullptr, pTrunk);
    const auto vSlots = CGenerationEditor::DropSlots(pTrunk, 1);
    ASSERT_GT(vSlots.size(), 1u) << "the trunk's slots are chosen from a menu";
    const QPoint cIcon = cView.mapFromGlobal(IconOnScreen(cEditor, cView, pTrunk));
    const QPoint cDragButton = u.m_pwDrag->mapToGlobal(u.m_pwDrag->rect().center());
    ASSERT_TRUE(cPointer.MoveToAndWait(cDragButton.x(), cDragButton.y()));

    bool bEntered = false;
    bool bDropped = false;
    bool bMenu = false;
    CGenerator* pHover = nullptr;
    const std::vector<int> vRecord = dvtest::DragFromPaneButton(
        cPointer, cPane, QStringLiteral("DV_Material"),
        [&](const QMimeData& cData)
        {
            QDragEnterEvent cEnter(cIcon, Qt::CopyAction, &cData, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&cView, &cEnter);
            bEntered = cEnter.isAccepted();
            QDragMoveEvent cMove(cIcon, Qt::CopyAction, &cData, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&cView, &cMove);
            pHover = cEditor.GetHoverGenerator();
            dvtest::PopupMenuChooser cChooser(
                CGenerationEditor::SlotLabel(vSlots[0].m_strName, "Replace ", " material"));
            QDropEvent cDrop(cIcon, Qt::CopyAction, &cData, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&cView, &cDrop);
            bDropped = cDrop.isAccepted();
            bMenu = cChooser.Chosen();
        });
    EXPECT_EQ(vRecord, (std::vector<int>{1, cPane.GetCurrentIndex(), nMaterial}));
    EXPECT_TRUE(bEntered);
    EXPECT_EQ(pTrunk, pHover);
    EXPECT_TRUE(bDropped);
    EXPECT_TRUE(bMenu);
    EXPECT_TRUE(dvtest::ListHolds(pTrunk, vSlots[0].m_nIndex, nMaterial));
    Settle(cWindow);
    EXPECT_EQ("Undo dropped material", cWindow.actionUndo->text().toStdString());
    WaitForTheTree(cWindow, cTree);
    const QImage cRedTrunk = TreeGrab(cTree);
    EXPECT_GT(Differing(cOpened, cRedTrunk), 100);
    EXPECT_TRUE(dvtest::GlReferenceImage("generation_editor/new_user_red_trunk", 2, 200).Matches(cRedTrunk));

    // One Ctrl+Z takes it off again.
    cView.setFocus();
    QTest::keyClick(&cView, Qt::Key_Z, Qt::ControlModifier);
    WaitForTheTree(cWindow, cTree);
    EXPECT_FALSE(dvtest::ListHolds(cModel.FindGeneratorNamed("Trunk"), vSlots[0].m_nIndex, nMaterial));
    EXPECT_LT(Differing(cOpened, TreeGrab(cTree)), 50);
}
