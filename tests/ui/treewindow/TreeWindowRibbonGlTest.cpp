// The tree window's ribbon and right-click menu in the program's own window on the test display: the
// ribbon's groups and buttons, resolution and mode buttons clicked with the mouse, the draw-flag actions'
// checks, the ribbon compressed and found compressed after a restart; and a new user's round through the
// menus by real input: the sample at low resolution, bones shown, a direction force and a collision sphere
// added, four views, and a viewport label's own menu; and a scene camera added from the right-click menu,
// its frustum and picture-in-picture while selected and the letterboxed view through it, each grab
// compared with its reference and checked at the pixels the drawing puts there.
#include "ui/shell/MainWindow.h"

#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemGroupWidget.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"
#include "scene/CCollisionObject.h"
#include "scene/CForceObject.h"
#include "scene/CSceneCamera.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlProperty.h"
#include "render/camera/CProjection.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/ViewGrabPoints.h"
#include "tests/support/XTestInput.h"
#include "tests/ui/shell/MainWindowTestFixture.h"
#include "tests/ui/widgets/PopupMenuChooser.h"

#include <QApplication>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QRect>
#include <QSettings>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A group's title, then each of its buttons as "text/object name" (hidden ones marked "(hidden)").
std::vector<std::string> Describe(const QWidget& cRibbon)
{
    std::vector<std::string> vRows;
    for (const QGroupBox* pGroup : cRibbon.findChildren<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly))
    {
        vRows.push_back("[" + pGroup->title().toStdString() + "]");
        for (const QPushButton* pButton :
             pGroup->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
            vRows.push_back(pButton->text().toStdString() + "/" + pButton->objectName().toStdString() +
                            (pButton->isHidden() ? " (hidden)" : ""));
    }
    return vRows;
}

QImage IconImage(const QIcon& cIcon)
{
    return cIcon.pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
}

class RibbonInTheMainWindow : public dvtest::MainWindowTest
{
protected:
    // The sample in the program's window, computed and drawn: m_pWindow, m_pTree (the test fails when
    // either is missing or the view does not settle).
    void OpenSettledSample()
    {
        OpenSampleWindow(m_pWindow, m_pTree);
        ASSERT_NE(nullptr, m_pTree);
        ASSERT_TRUE(Settle(*m_pTree));
    }
    std::unique_ptr<MainWindow> m_pWindow;
    CTreeWindow* m_pTree = nullptr;

    static QPushButton& Button(CTreeWindow& cTree, int nButton) { return *cTree.GetRibbonButton(nButton); }
    static QWidget& Ribbon(CTreeWindow& cTree)
    {
        return *static_cast<CDisplaySystemGroupWidget*>(cTree.GetViewWidget()->parentWidget()->parentWidget())
                    ->GetRibbon();
    }
    static std::vector<bool> ResolutionChecks(CTreeWindow& cTree)
    {
        std::vector<bool> vChecks;
        for (int nButton = CTreeWindow::RIBBON_HIGH; nButton <= CTreeWindow::RIBBON_DRAFT; ++nButton)
            vChecks.push_back(Button(cTree, nButton).isChecked());
        return vChecks;
    }
    static std::vector<bool> ModeChecks(CTreeWindow& cTree)
    {
        std::vector<bool> vChecks;
        for (int nButton = CTreeWindow::RIBBON_GENERATOR; nButton <= CTreeWindow::RIBBON_FREEHAND; ++nButton)
            vChecks.push_back(Button(cTree, nButton).isChecked());
        return vChecks;
    }
};
} // namespace

TEST_F(RibbonInTheMainWindow, ItsButtonsRunTheResolutionsAndModesAndItStaysCompressedAfterARestart)
{
    ASSERT_NO_FATAL_FAILURE(OpenSettledSample());
    std::unique_ptr<MainWindow>& pWindow = m_pWindow;
    CTreeWindow*& pTree = m_pTree;
    CTreeModel& cModel = pTree->GetModel();

    const std::vector<std::string> vExpanded = {"[View]",
                                                "Render/RibbonButton",
                                                "Show/RibbonButton",
                                                "Zoom/RibbonButton",
                                                "[Scene]",
                                                "Scene Objects/RibbonButton",
                                                "Wind/RibbonButton",
                                                "Light/RibbonButton",
                                                "[Resolution]",
                                                "High/LeftRibbon",
                                                "Medium/MiddleRibbon",
                                                "Low/MiddleRibbon",
                                                "Draft/RightRibbon",
                                                "[Mode]",
                                                "Generator/LeftRibbon",
                                                "Node/MiddleRibbon",
                                                "Freehand/RightRibbon",
                                                "[Edit]",
                                                "Add/RibbonButton",
                                                "Visibility/RibbonButton",
                                                "Gizmo/RibbonButton",
                                                "Season/RibbonButton",
                                                "[Post]",
                                                "AO/RibbonButton",
                                                "Collision/RibbonButton",
                                                "/RibbonButton",
                                                "Export/RibbonButton (hidden)"};
    EXPECT_EQ(vExpanded, Describe(Ribbon(*pTree)));
    EXPECT_EQ("Zoom the camera view to show the selection.  If nothing is selected, zoom out far enough to "
              "show the whole model.\n\nHot key: Z",
              Button(*pTree, CTreeWindow::RIBBON_ZOOM).toolTip().toStdString());
    EXPECT_EQ("Collapse or expand the toolbar.",
              Button(*pTree, CTreeWindow::RIBBON_COLLAPSE).toolTip().toStdString());
    EXPECT_FALSE(Button(*pTree, CTreeWindow::RIBBON_COLLAPSE).isFlat());
    // The draw-flag actions sit on the group's tool bar, which is hidden.
    const auto& cGroup = *static_cast<CDisplaySystemGroupWidget*>(Ribbon(*pTree).parentWidget());
    EXPECT_TRUE(cGroup.GetToolBar()->isHidden());
    EXPECT_EQ(6, cGroup.GetToolBar()->actions().size());

    // The sample opens at full resolution; "Low" clicked, the model takes the low level alone.
    EXPECT_EQ((std::vector<bool>{true, false, false, false}), ResolutionChecks(*pTree));
    QTest::mouseClick(&Button(*pTree, CTreeWindow::RIBBON_LOW), Qt::LeftButton);
    EXPECT_EQ(0.667f, cModel.GetResolution());
    EXPECT_EQ((std::vector<bool>{false, false, true, false}), ResolutionChecks(*pTree));
    // A resolution that is none of the four levels checks no button.
    cModel.SetResolutionFromGUI(0.5f);
    pTree->UpdateResolutionButton();
    EXPECT_EQ((std::vector<bool>{false, false, false, false}), ResolutionChecks(*pTree));
    QTest::mouseClick(&Button(*pTree, CTreeWindow::RIBBON_LOW), Qt::LeftButton);

    // The mode buttons switch the edit mode; a click on the checked one keeps it checked.
    EXPECT_EQ((std::vector<bool>{true, false, false}), ModeChecks(*pTree));
    QTest::mouseClick(&Button(*pTree, CTreeWindow::RIBBON_NODE), Qt::LeftButton);
    EXPECT_EQ(1, pTree->GetEditMode());
    EXPECT_EQ((std::vector<bool>{false, true, false}), ModeChecks(*pTree));
    QTest::mouseClick(&Button(*pTree, CTreeWindow::RIBBON_GENERATOR), Qt::LeftButton);
    QTest::mouseClick(&Button(*pTree, CTreeWindow::RIBBON_GENERATOR), Qt::LeftButton);
    EXPECT_EQ(0, pTree->GetEditMode());
    EXPECT_EQ((std::vector<bool>{true, false, false}), ModeChecks(*pTree));

    // "Leaves" is checked with either leaf bit.
    const std::vector<QAction*>& vFlags = pTree->DrawFlagActions();
    const unsigned int uiFlags = cModel.GetDrawFlags();
    cModel.SetDrawFlags((uiFlags & ~0x3u) | 0x1u);
    pTree->UpdateToolBar();
    EXPECT_TRUE(vFlags[0]->isChecked());
    cModel.SetDrawFlags(uiFlags & ~0x3u);
    pTree->UpdateToolBar();
    EXPECT_FALSE(vFlags[0]->isChecked());
    cModel.SetDrawFlags(uiFlags);
    pTree->UpdateToolBar();

    ASSERT_TRUE(Settle(*pTree));
    EXPECT_TRUE(dvtest::GlReferenceImage("treewindow/ribbon_expanded", 2, 40)
                    .Matches(Ribbon(*pTree).grab().toImage()));
    EXPECT_TRUE(dvtest::GlReferenceImage("treewindow/ribbon_low_resolution", 2, 60).Matches(Grab(*pTree)));

    // Compressed: icons alone but for the resolution buttons, the arrow pointing right, the choice stored.
    QTest::mouseClick(&Button(*pTree, CTreeWindow::RIBBON_COLLAPSE), Qt::LeftButton);
    EXPECT_TRUE(QSettings().value("preferences/m_bCompressedToolbar").toBool());
    EXPECT_EQ("", Button(*pTree, CTreeWindow::RIBBON_RENDER).text().toStdString());
    EXPECT_EQ("Low", Button(*pTree, CTreeWindow::RIBBON_LOW).text().toStdString());
    QApplication::processEvents();
    EXPECT_TRUE(dvtest::GlReferenceImage("treewindow/ribbon_compressed", 2, 40)
                    .Matches(Ribbon(*pTree).grab().toImage()));

    // The program started again opens its window compressed.
    pWindow.reset();
    OpenSampleWindow(pWindow, pTree);
    ASSERT_NE(nullptr, pTree);
    EXPECT_TRUE(pTree->m_bCompressedToolBar);
    EXPECT_EQ("", Button(*pTree, CTreeWindow::RIBBON_SCENE_OBJECTS).text().toStdString());
    EXPECT_EQ("Draft", Button(*pTree, CTreeWindow::RIBBON_DRAFT).text().toStdString());
    const QImage cArrow = IconImage(Button(*pTree, CTreeWindow::RIBBON_COLLAPSE).icon());
    EXPECT_FALSE(cArrow.isNull());
    EXPECT_EQ(IconImage(QIcon(CTreeWindow::AppDataPath("Tree Window ToolBar/arrow_right.png"))), cArrow);
}

TEST_F(RibbonInTheMainWindow, ANewUserShowsBonesAddsAForceAndASphereAndOpensFourViewsFromTheMenus)
{
    dvtest::XTestPointer cPointer(DisplayName());
    ASSERT_TRUE(cPointer.IsOpen());
    ASSERT_NO_FATAL_FAILURE(OpenSettledSample());
    CTreeWindow* pTree = m_pTree;
    CTreeModel& cModel = pTree->GetModel();

    ASSERT_TRUE(ChooseFromRightClickMenu(cPointer, *pTree, {"Show", "Bones"}));
    EXPECT_NE(0u, cModel.GetDrawFlags() & 0x20u);

    ASSERT_TRUE(ChooseFromRightClickMenu(cPointer, *pTree, {"Add force", "Direction"}));
    ASSERT_EQ(1u, cModel.GetForceObjects().size());
    EXPECT_EQ("Direction", cModel.GetForceObjects().front()->GetName());
    EXPECT_EQ(CForceObject::FORCE_DIRECTION, cModel.GetForceObjects().front()->GetForceType());

    // The scene-objects button's menu, walked with the keys.
    {
        dvtest::PopupMenuChooser cChooser({"Collision objects", "Add collision object", "Sphere"});
        QTest::mouseClick(&Button(*pTree, CTreeWindow::RIBBON_SCENE_OBJECTS), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&]() { return !cChooser.Walking(); }, 8000));
        EXPECT_TRUE(cChooser.Chosen());
    }
    ASSERT_EQ(1u, cModel.GetCollisionObjects().size());
    EXPECT_EQ("Sphere 1", cModel.GetCollisionObjects().front()->GetName());

    ASSERT_TRUE(ChooseFromRightClickMenu(cPointer, *pTree, {"Window", "Layout", "Four"}));
    EXPECT_EQ(1, pTree->GetSetting(CTreeWindow::PROP_LAYOUT)->GetAsInt());
    ASSERT_TRUE(Settle(*pTree));

    // A left click on the active viewport's label offers that viewport's entries alone.
    const OrlCameraDescription& cRecord = *pTree->DisplaySystem().GetCurrentCameraDescription();
    CDisplaySystemWidget& cView = *pTree->GetViewWidget();
    const QPoint cLabel(cRecord.m_aiViewRect[0] + 6,
                        cView.height() - (cRecord.m_aiViewRect[1] + cRecord.m_aiViewRect[3]) + 4);
    std::vector<QString> vOffered;
    ASSERT_TRUE(ChooseFromViewMenu(cPointer, *pTree, {"Perspective"}, cLabel, 1, &vOffered));
    EXPECT_EQ((std::vector<QString>{"Perspective", "XY Plane", "XZ Plane", "YZ Plane", "Demo camera",
                                    "Drop new perspective camera here", "Lock camera", "Save camera",
                                    "Restore camera", "Disable background image"}),
              vOffered);
    EXPECT_EQ(CProjection::PERSPECTIVE, pTree->DisplaySystem().GetCurrentProjectionType());

    // The four views with the bones, the force and the sphere. The direction force's marks and the
    // light's arrow move with the application's time and the status line's timings change from run to
    // run (in four views it is not the panel the comparer leaves out): up to 1,500 of the 510,300 pixels
    // may differ, about three times what one run showed.
    ASSERT_TRUE(Settle(*pTree));
    EXPECT_TRUE(
        dvtest::GlReferenceImage("treewindow/ribbon_new_user_four_views", 2, 1500).Matches(Grab(*pTree)));
}

TEST_F(RibbonInTheMainWindow, ToolsMakesAGeometryForceOfTheClickedGeneratorAndTheViewSwitchesReachTheWindow)
{
    dvtest::XTestPointer cPointer(DisplayName());
    ASSERT_TRUE(cPointer.IsOpen());
    ASSERT_NO_FATAL_FAILURE(OpenSettledSample());
    MainWindow* pWindow = m_pWindow.get();
    CTreeWindow* pTree = m_pTree;
    CTreeModel& cModel = pTree->GetModel();

    // The window's menus reach the generation editor's templates.
    ASSERT_TRUE(pTree->m_sShellHooks.m_fnFillTemplateMenu);
    QMenu cTemplates;
    EXPECT_TRUE(pTree->m_sShellHooks.m_fnFillTemplateMenu(cTemplates));
    EXPECT_FALSE(cTemplates.isEmpty());

    // A click on the trunk selects its generator; Tools makes a geometry force of it, named after it.
    const QPoint cTrunk = TrunkPoint(Grab(*pTree));
    ASSERT_GE(cTrunk.x(), 0);
    Click(cPointer, *pTree->GetViewWidget(), cTrunk);
    pWindow->OnIdle();
    ASSERT_TRUE(Settle(*pTree));
    std::vector<CGenerator*> vSelected;
    cModel.GetSelectedGenerators(vSelected);
    ASSERT_EQ(1u, vSelected.size());
    const std::string strGenerator = vSelected.front()->GetName();
    dvtest::ChooseFromMenu(*pWindow, pWindow->menuTools,
                           pWindow->actionCreate_Geometry_Force_from_selected_generators);
    ASSERT_EQ(1u, cModel.GetForceObjects().size());
    CForceObject* pForce = cModel.GetForceObjects().front();
    EXPECT_EQ(CForceObject::FORCE_GEOMETRY, pForce->GetForceType());
    EXPECT_EQ(strGenerator, pForce->GetName());
    EXPECT_TRUE(pForce->IsGeneratorSource());

    // The main window's view switches act on the active window.
    const struct
    {
        void (MainWindow::*m_pfnSwitch)();
        bool (CTreeWindow::*m_pfnIsOn)() const;
    } asSwitches[] = {{&MainWindow::SlotToggleOverlay, &CTreeWindow::IsOverlayOn},
                      {&MainWindow::SlotToggleLight, &CTreeWindow::IsLightOn},
                      {&MainWindow::SlotToggleHeightIndicator, &CTreeWindow::IsHeightIndicatorOn},
                      {&MainWindow::SlotToggleAxisIndicator, &CTreeWindow::IsAxisIndicatorOn},
                      {&MainWindow::SlotToggleGrid, &CTreeWindow::IsGridOn},
                      {&MainWindow::SlotToggleGroundShadow, &CTreeWindow::IsGroundShadowOn}};
    for (const auto& sSwitch : asSwitches)
    {
        const bool bBefore = (pTree->*sSwitch.m_pfnIsOn)();
        ((*pWindow).*sSwitch.m_pfnSwitch)();
        EXPECT_NE(bBefore, (pTree->*sSwitch.m_pfnIsOn)());
    }
    const unsigned int uiExtras = cModel.GetDrawFlags() & CTreeWindow::c_uiExtrasMask;
    pWindow->SlotToggleExtras();
    EXPECT_NE(uiExtras, cModel.GetDrawFlags() & CTreeWindow::c_uiExtrasMask);
}

TEST_F(RibbonInTheMainWindow, ANewUserAddsAPerspectiveCameraLooksThroughItAndUndoesIt)
{
    dvtest::XTestPointer cPointer(DisplayName());
    ASSERT_TRUE(cPointer.IsOpen());
    ASSERT_NO_FATAL_FAILURE(OpenSettledSample());
    MainWindow* pWindow = m_pWindow.get();
    CTreeWindow* pTree = m_pTree;
    CTreeModel& cModel = pTree->GetModel();
    C3dDisplaySystem& cView = pTree->DisplaySystem();

    ASSERT_TRUE(ChooseFromRightClickMenu(cPointer, *pTree, {"Add scene camera", "Perspective"}));
    ASSERT_EQ(1u, cModel.GetSceneCameras().size());
    CSceneCamera* pCamera = cModel.GetSceneCameras().front();
    EXPECT_EQ("Perspective camera", pCamera->GetName());
    EXPECT_EQ(CSceneCamera::CAMERA_PERSPECTIVE, pCamera->GetCameraType());
    EXPECT_TRUE(pCamera->IsSelected());
    EXPECT_EQ("Undo new camera", pWindow->actionUndo->text().toStdString());
    ASSERT_TRUE(Settle(*pTree));

    // The selected camera in the view: its frustum in the selection's yellow from the camera out to the
    // corners of its far rectangle, and its picture-in-picture in the window's lower left, 50 pixels in
    // from both edges, (window width - 150) x "Overlay:Size" + 50 pixels wide at the camera's aspect,
    // cleared to grey (0.3) and outlined in black.
    const QImage cSelected = Grab(*pTree);
    int nWindowWidth = 0, nWindowHeight = 0;
    pTree->GetSceneCameraWindowSize(nWindowWidth, nWindowHeight);
    ASSERT_EQ(QSize(nWindowWidth, nWindowHeight), cSelected.size());
    int nExportWidth = 0, nExportHeight = 0;
    pCamera->GetExportDimensions(nExportWidth, nExportHeight);
    const float fAspect = static_cast<float>(nExportWidth) / static_cast<float>(nExportHeight);
    const float fOverlaySize = static_cast<float>(pCamera->GetProperty("Overlay:Size")->GetAsDouble());
    const int nPipWidth = static_cast<int>(static_cast<float>(nWindowWidth - 150) * fOverlaySize + 50.0f);
    const int nPipHeight = static_cast<int>(static_cast<float>(nPipWidth) / fAspect);
    const QRect cPip(50, nWindowHeight - 50 - nPipHeight, nPipWidth, nPipHeight);
    const QPoint cPipMiddle = cPip.center();
    const QRgb uiBlack = qRgb(0, 0, 0);
    for (const QPoint& cEdge : {QPoint(cPip.left(), cPipMiddle.y()), QPoint(cPip.right(), cPipMiddle.y()),
                                QPoint(cPipMiddle.x(), cPip.top()), QPoint(cPipMiddle.x(), cPip.bottom())})
        EXPECT_EQ(uiBlack, cSelected.pixel(cEdge))
            << "the overlay's outline at " << cEdge.x() << ", " << cEdge.y();
    EXPECT_EQ(qRgb(76, 76, 76), cSelected.pixel(cPip.left() + 1, cPipMiddle.y()))
        << "the overlay's clear grey where its camera sees nothing";
    EXPECT_NE(uiBlack, cSelected.pixel(cPip.left() - 1, cPipMiddle.y())) << "the outline is one pixel wide";

    const dvtest::SGrabProjection sView(*cView.GetCurrentCameraDescription(), cSelected.height());
    const OrlMatrix4 matCamera = pCamera->GetCompositeTransform();
    const OrlVec3 vecApex = matCamera * OrlVec3(0.0f, 0.0f, 0.0f);
    QPoint cApex;
    ASSERT_TRUE(sView.Project(vecApex, cApex)) << "the camera is in the view";
    const OrlBox3& cFar = pCamera->GetFarRectangle();
    int nFrustumPoints = 0;
    for (const OrlVec2& vecCorner :
         {OrlVec2(cFar.m_vecMax.x, cFar.m_vecMax.z), OrlVec2(cFar.m_vecMin.x, cFar.m_vecMax.z),
          OrlVec2(cFar.m_vecMin.x, cFar.m_vecMin.z), OrlVec2(cFar.m_vecMax.x, cFar.m_vecMin.z)})
    {
        const OrlVec3 vecEnd = matCamera * OrlVec3(vecCorner.x, cFar.m_vecMin.y, vecCorner.y);
        QPoint cLast(-1000, -1000);
        int nOnEdge = 0;
        for (int n = 1; n <= 400 && nOnEdge < 4; ++n)
        {
            // From the camera out to the far corner, evenly in the logarithm of the distance, away from the
            // camera's icon and the overlay.
            const float t = std::pow(10.0f, -4.0f + 4.0f * static_cast<float>(n) / 400.0f);
            QPoint cAt;
            if (sView.Project(vecApex + (vecEnd - vecApex) * t, cAt) &&
                (cAt - cApex).manhattanLength() > 40 && !cPip.adjusted(-4, -4, 4, 4).contains(cAt) &&
                (cAt - cLast).manhattanLength() > 20)
            {
                EXPECT_TRUE(dvtest::NearPixelOfKind(cSelected, cAt, 2, dvtest::IsSelectionYellow))
                    << "the frustum's edge at " << cAt.x() << ", " << cAt.y();
                cLast = cAt;
                ++nOnEdge;
            }
        }
        nFrustumPoints += nOnEdge;
    }
    EXPECT_GE(nFrustumPoints, 8) << "the frustum's edges cross the view";
    EXPECT_TRUE(dvtest::GlReferenceImage("treewindow/new_user_camera_selected", 2, 0).Matches(cSelected));

    // The active viewport's label menu looks through the camera.
    const OrlCameraDescription& cRecord = *cView.GetCurrentCameraDescription();
    CDisplaySystemWidget& cWidget = *pTree->GetViewWidget();
    const QPoint cLabel(cRecord.m_aiViewRect[0] + 6,
                        cWidget.height() - (cRecord.m_aiViewRect[1] + cRecord.m_aiViewRect[3]) + 4);
    ASSERT_TRUE(ChooseFromViewMenu(cPointer, *pTree, {"Perspective camera"}, cLabel, 1));
    EXPECT_EQ(pCamera, cView.GetProjection(cView.m_nActiveViewport)->GetSceneCamera());
    EXPECT_EQ(pCamera, pTree->GetActiveOrSelectedSceneCamera());
    ASSERT_TRUE(Settle(*pTree));

    // Through the camera the view keeps the camera's aspect: the view is narrower than the camera's
    // picture, so grey (0.5) bars fill the rows above and below the picture, (view height - view width /
    // aspect) / 2 rows each.
    const QImage cThrough = Grab(*pTree);
    const int nViewWidth = cThrough.width();
    const int nViewHeight = cThrough.height();
    ASSERT_GT(fAspect, static_cast<float>(nViewWidth) / static_cast<float>(nViewHeight));
    const int nBar = (nViewHeight - static_cast<int>(static_cast<float>(nViewWidth) / fAspect)) / 2;
    const QRgb uiBar = qRgb(128, 128, 128);
    for (const int nRow : {nBar - 1, nViewHeight - nBar})
        for (int x = 0; x < nViewWidth; ++x)
            ASSERT_EQ(uiBar, cThrough.pixel(x, nRow)) << "the bar at " << x << ", " << nRow;
    for (const int nRow : {nBar, nViewHeight - nBar - 1})
        EXPECT_NE(uiBar, cThrough.pixel(nViewWidth / 2, nRow)) << "the picture begins in row " << nRow;
    EXPECT_EQ(uiBar, cThrough.pixel(nViewWidth / 2, 0));
    EXPECT_EQ(uiBar, cThrough.pixel(nViewWidth / 4, nViewHeight - 1));
    EXPECT_TRUE(
        dvtest::GlReferenceImage("treewindow/new_user_camera_looking_through", 2, 0).Matches(cThrough));

    // Ctrl+Z takes the camera away again, and the view no longer looks through it.
    ASSERT_TRUE(Activate(*pWindow));
    cWidget.setFocus();
    QTest::keyClick(&cWidget, Qt::Key_Z, Qt::ControlModifier);
    pWindow->OnIdle();
    ASSERT_TRUE(Settle(*pTree));
    EXPECT_TRUE(cModel.GetSceneCameras().empty());
    EXPECT_EQ(nullptr, cView.GetProjection(cView.m_nActiveViewport)->GetSceneCamera());
    EXPECT_EQ(nullptr, pTree->GetActiveOrSelectedSceneCamera());
}
