// The tree window's input without a widget: who gets a press, a motion, a release and a wheel step; the
// key table by modifier group; the edit-mode switches and the transform tool; the view commands that read
// their menu entry's data; and the anchors and the deletion of the window's selected objects.

#include "ui/treewindow/CTreeWindow.h"
#include "ui/treewindow/CTreeWindowViewNotices.h"

#include "render/camera/C3dCamera.h"
#include "render/camera/CProjection.h"
#include "render/camera/CSceneCameraProjection.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/services/SModelServices.h"
#include "model/tree/CAnchor.h"
#include "model/tree/CTreeModel.h"
#include "scene/CForceObject.h"
#include "scene/CSceneCamera.h"

#include "model/document/CObjectManager.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlGrid.h"
#include "framework/OrlProperty.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/TestTreeBuilder.h"
#include "tests/ui/widgets/MenuEntries.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using dvtest::SysApp;

class TreeWindowInput : public testing::Test
{
protected:
    void SetUp() override
    {
        SysApp().Clear();
        CGenerator* pGenerator =
            m_cTree.AddGenerator(m_cTree.GiveTemplate(std::make_unique<dvtest::CTestNode>()),
                                 dvtest::SGeneratorOptions().Level(1));
        m_pGenerator = pGenerator;
        // Nodes on the start node support scene anchors.
        for (int i = 0; i < 3; ++i)
            m_vNodes.push_back(
                m_cTree.AddNode(std::make_unique<dvtest::CTestNode>(), pGenerator, Model().GetStartNode()));
        m_cWindow.m_fnExecMenu = [this](QMenu& cMenu) -> QAction*
        {
            ++m_nMenus;
            return m_fnChoose ? m_fnChoose(cMenu) : nullptr;
        };
        m_cWindow.WindowResized(400, 300);
        // The views' rectangle as a paint leaves it.
        OrlCameraDescription* pRecord = View().GetCurrentCameraDescription();
        pRecord->m_aiViewRect[2] = 400;
        pRecord->m_aiViewRect[3] = 300;
    }
    void TearDown() override { SysApp().Clear(); }

    CTreeModel& Model() { return m_cWindow.GetModel(); }
    C3dDisplaySystem& View() { return m_cWindow.DisplaySystem(); }
    static OrlMouseState Mouse(int nX, int nY, OrlMouseState::EMouseButtonType eButton, bool bDown)
    {
        OrlMouseState cMouse;
        cMouse.SetCoords(OrlVec2(static_cast<float>(nX), static_cast<float>(nY)));
        cMouse.SetEventButton(eButton);
        cMouse.SetButtonDown(eButton, bDown);
        return cMouse;
    }
    // One key press (not repeated unless asked) with the modifiers the application reports.
    void Key(int nKey, bool bShift = false, bool bCtrl = false, bool bAlt = false, bool bRepeat = false)
    {
        SysApp().SetModifiers(bShift, bCtrl, bAlt);
        QKeyEvent cEvent(QEvent::KeyPress, nKey, Qt::NoModifier, QString(), bRepeat);
        m_cWindow.KeyPressEvent(&cEvent);
        SysApp().SetModifiers(false, false, false);
    }
    int Redraws() const { return SysApp().ActiveDisplayRedraws(); }
    // The slot run as a menu entry with that data would run it.
    void RunFromEntry(void (CTreeWindow::*pfnSlot)(), const QVariant& cData)
    {
        dvtest::RunAsMenuEntry(m_cWindow, pfnSlot, cData);
    }
    OrlProperty* Setting(int nSlot) { return m_cWindow.GetSetting(nSlot); }

    CTreeWindow m_cWindow;
    dvtest::CTestTreeBuilder m_cTree{m_cWindow.GetModel()};
    CGenerator* m_pGenerator = nullptr;
    std::vector<CNode*> m_vNodes;
    int m_nMenus = 0;
    std::function<QAction*(QMenu&)> m_fnChoose;
};

// The window's anchors while it is the active window.
class TreeWindowAnchors : public TreeWindowInput
{
protected:
    void SetUp() override
    {
        TreeWindowInput::SetUp();
        SysApp().SetEditMode(1);
    }
    std::size_t ShownAnchors() const
    {
        std::vector<OrlDisplayObject*> vShown;
        m_cWindow.GetDisplayObjects(vShown);
        return static_cast<std::size_t>(std::count_if(vShown.begin(), vShown.end(),
                                                      [](const OrlDisplayObject* pObject)
                                                      { return dynamic_cast<const CAnchor*>(pObject); }));
    }

    CTreeWindowViewNotices m_cNotices{[this]() { return &m_cWindow; }};
    CModelServicesScope m_cScope{&m_cNotices};
};
} // namespace

// --- Mouse --------------------------------------------------------------------------------------------------

TEST_F(TreeWindowInput, ALeftClickOnAViewLabelOpensTheMenuInsteadOfPicking)
{
    // The label sits at the view's top left; before its first paint it is no wider than its left edge.
    const int nTop = 300;
    m_cWindow.MouseButtonPress(Mouse(0, nTop - 4, OrlMouseState::MOUSE_BUTTON_LEFT, true));
    EXPECT_EQ(1, m_nMenus);
    EXPECT_EQ(0, View().m_nPickRequest);
    m_cWindow.MouseButtonRelease(Mouse(0, nTop - 4, OrlMouseState::MOUSE_BUTTON_LEFT, false));

    // Elsewhere the press leaves a pick for the next paint and opens nothing.
    m_cWindow.MouseButtonPress(Mouse(200, 150, OrlMouseState::MOUSE_BUTTON_LEFT, true));
    EXPECT_EQ(1, m_nMenus);
    EXPECT_NE(0, View().m_nPickRequest);
}

TEST_F(TreeWindowInput, ARightClickOpensTheMenuUnlessTheRightButtonNavigates)
{
    m_cWindow.MouseButtonPress(Mouse(200, 150, OrlMouseState::MOUSE_BUTTON_RIGHT, true));
    m_cWindow.MouseButtonRelease(Mouse(200, 150, OrlMouseState::MOUSE_BUTTON_RIGHT, false));
    EXPECT_EQ(1, m_nMenus);

    // The second control scheme navigates with Alt and the right button.
    SysApp().SetControlScheme(1);
    SysApp().SetModifiers(false, false, true);
    m_cWindow.MouseButtonPress(Mouse(200, 150, OrlMouseState::MOUSE_BUTTON_RIGHT, true));
    EXPECT_EQ(1, m_nMenus);

    // A press that arrives while the menu runs (inside its own event loop) opens no second menu.
    SysApp().SetModifiers(false, false, false);
    int nInside = 0;
    m_fnChoose = [&](QMenu&) -> QAction*
    {
        ++nInside;
        m_cWindow.MouseButtonPress(Mouse(200, 150, OrlMouseState::MOUSE_BUTTON_RIGHT, true));
        return nullptr;
    };
    m_cWindow.MouseButtonPress(Mouse(200, 150, OrlMouseState::MOUSE_BUTTON_RIGHT, true));
    EXPECT_EQ(1, nInside);
    EXPECT_FALSE(CTreeWindow::IsRightClickMenuRunning());
}

TEST_F(TreeWindowInput, TheWheelWithNHeldScalesTheNormalsAndShowsThem)
{
    struct SCase
    {
        double m_dScale;
        short m_nDelta;
        double m_dExpected;
    };
    const SCase asCases[] = {{0.01, -120, 0.01}, {1.0, 120, 1.12}, {0.1, -240, 0.01}};
    SysApp().SetCharacterDown('N', true);
    for (const SCase& sCase : asCases)
    {
        Setting(CTreeWindow::PROP_NORMALS_SCALE)->SetAsDouble(sCase.m_dScale);
        Model().SetDrawFlags(Model().GetDrawFlags() & ~0x100u);
        const int nBefore = Redraws();
        m_cWindow.MouseWheelMotion(Mouse(200, 150, OrlMouseState::MOUSE_BUTTON_MIDDLE, false),
                                   sCase.m_nDelta);
        EXPECT_NEAR(sCase.m_dExpected, Setting(CTreeWindow::PROP_NORMALS_SCALE)->GetAsDouble(), 1e-5)
            << sCase.m_dScale;
        EXPECT_NE(0u, Model().GetDrawFlags() & 0x100u);
        EXPECT_GT(Redraws(), nBefore);
    }
}

TEST_F(TreeWindowInput, MotionAfterTheHelperNodeWentMidDragIsIgnoredUntilTheNextRelease)
{
    Model().SetHelperNode(m_vNodes[0]);
    m_cWindow.MouseButtonPress(Mouse(200, 150, OrlMouseState::MOUSE_BUTTON_LEFT, true));
    m_cWindow.OnObjectDeletion(m_vNodes[0]);
    ASSERT_TRUE(m_cWindow.WasHelperNodeDeleted());
    bool bReset = false;
    EXPECT_FALSE(m_cWindow.MouseMotion(Mouse(260, 150, OrlMouseState::MOUSE_BUTTON_LEFT, true),
                                       OrlVec2(60.0f, 0.0f), bReset));
    // The views never saw it.
    EXPECT_EQ(200, View().m_cMouse.GetX());
    // The release only clears the mark.
    Model().SetHoverObject(m_vNodes[1]);
    m_cWindow.MouseButtonRelease(Mouse(260, 150, OrlMouseState::MOUSE_BUTTON_LEFT, false));
    EXPECT_FALSE(m_cWindow.WasHelperNodeDeleted());
    EXPECT_EQ(m_vNodes[1], Model().GetHoverObject());
    // The next motion reaches the views again.
    m_cWindow.MouseMotion(Mouse(270, 160, OrlMouseState::MOUSE_BUTTON_NONE, false), OrlVec2(10.0f, 10.0f),
                          bReset);
    EXPECT_EQ(270, View().m_cMouse.GetX());
}

TEST_F(TreeWindowInput, ADragMarksTheModelAndThePanelMarkFollowsThePointer)
{
    m_cWindow.m_boxTextBounds = OrlBox2(OrlVec2(10.0f, 10.0f), OrlVec2(100.0f, 60.0f));
    bool bReset = false;
    OrlMouseState cDrag = Mouse(50, 30, OrlMouseState::MOUSE_BUTTON_LEFT, true);
    m_cWindow.MouseMotion(cDrag, OrlVec2(1.0f, 0.0f), bReset);
    EXPECT_TRUE(Model().m_bViewDragging);
    EXPECT_TRUE(Model().m_bPointerOverPanel);
    m_cWindow.MouseMotion(Mouse(100, 30, OrlMouseState::MOUSE_BUTTON_NONE, false), OrlVec2(1.0f, 0.0f),
                          bReset);
    EXPECT_FALSE(Model().m_bViewDragging);
    // Strictly inside only.
    EXPECT_FALSE(Model().m_bPointerOverPanel);
}

// --- Keys ---------------------------------------------------------------------------------------------------

TEST_F(TreeWindowInput, EachModifierGroupHasItsOwnTableAndUnknownKeysOnlyRepaint)
{
    struct SCase
    {
        const char* m_szName;
        int m_nKey;
        bool m_bShift;
        bool m_bCtrl;
        bool m_bAlt;
        // The repaints the key itself asks for; -1 where the action repaints as it needs.
        int m_nRedraws;
        std::function<bool(CTreeWindow&)> m_fnEffect;
    };
    const unsigned int uiFlags = Model().GetDrawFlags();
    const SCase asCases[] = {
        {"plain B", Qt::Key_B, false, false, false, 1, nullptr},
        {"Alt+K", Qt::Key_K, false, false, true, 1, nullptr},
        // Shift comes first: Ctrl+Shift+C is Shift's C, which has no action, and nothing is copied.
        {"Ctrl+Shift+N", Qt::Key_N, true, true, false, 1,
         [uiFlags](CTreeWindow& cWindow) { return cWindow.GetModel().GetDrawFlags() == uiFlags; }},
        {"N toggles the normals", Qt::Key_N, false, false, false, -1,
         [uiFlags](CTreeWindow& cWindow) { return cWindow.GetModel().GetDrawFlags() == (uiFlags ^ 0x100u); }},
        {"Shift+W turns the style to wireframe", Qt::Key_W, true, false, false, -1,
         [](CTreeWindow&) { return CTreeModel::GetSelectionStyle() == CTreeModel::SELECT_STYLE_WIREFRAME; }},
        {"Tab goes to node editing", Qt::Key_Tab, false, false, false, -1,
         [](CTreeWindow& cWindow) { return cWindow.GetEditMode() == 1; }},
        {"Shift+Tab goes on to free-hand editing", Qt::Key_Backtab, true, false, false, -1,
         [](CTreeWindow& cWindow) { return cWindow.GetEditMode() == 2; }},
        {"Space in free-hand editing stays", Qt::Key_Space, false, false, false, 0,
         [](CTreeWindow& cWindow) { return cWindow.GetEditMode() == 2; }},
        {"Q switches to local coordinates", Qt::Key_Q, false, false, false, -1,
         [](CTreeWindow& cWindow)
         { return cWindow.GetSetting(CTreeWindow::PROP_MANIPULATOR_COORDINATES)->GetAsInt() == 2; }},
    };
    CTreeModel::ESelectStyle eStyle = CTreeModel::GetSelectionStyle();
    Model().SetSelectionStyle(CTreeModel::SELECT_STYLE_OUTLINE);
    for (const SCase& sCase : asCases)
    {
        const int nBefore = Redraws();
        Key(sCase.m_nKey, sCase.m_bShift, sCase.m_bCtrl, sCase.m_bAlt);
        if (sCase.m_nRedraws >= 0)
        {
            EXPECT_EQ(sCase.m_nRedraws, Redraws() - nBefore) << sCase.m_szName;
        }
        if (sCase.m_fnEffect)
        {
            EXPECT_TRUE(sCase.m_fnEffect(m_cWindow)) << sCase.m_szName;
        }
    }
    Model().SetSelectionStyle(eStyle);
}

TEST_F(TreeWindowInput, AHeldKeyActsOnceAndPlainWUnderTheLeftButtonDoesNothing)
{
    const unsigned int uiFlags = Model().GetDrawFlags();
    Key(Qt::Key_N);
    Key(Qt::Key_N, false, false, false, true);
    Key(Qt::Key_N, false, false, false, true);
    EXPECT_EQ(uiFlags ^ 0x100u, Model().GetDrawFlags());

    SysApp().SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, true);
    Setting(CTreeWindow::PROP_MANIPULATOR_MODE)->SetAsInt(0);
    const int nBefore = Redraws();
    Key(Qt::Key_W);
    EXPECT_EQ(nBefore, Redraws());
    EXPECT_EQ(0, Setting(CTreeWindow::PROP_MANIPULATOR_MODE)->GetAsInt());
    SysApp().SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, false);
    Key(Qt::Key_W);
    EXPECT_EQ(1, Setting(CTreeWindow::PROP_MANIPULATOR_MODE)->GetAsInt());
}

TEST_F(TreeWindowInput, PlusAndMinusStepTheSubdivisionLevelNeverBelowZero)
{
    CGenerator* pTree = Model().GetStartGenerator();
    ASSERT_NE(nullptr, pTree);
    OrlProperty* pLevel = pTree->GetProperty("Subdivision:Level");
    ASSERT_NE(nullptr, pLevel);
    pLevel->SetAsInt(0);
    int nBefore = Redraws();
    Key(Qt::Key_Minus);
    EXPECT_EQ(0, pLevel->GetAsInt());
    EXPECT_EQ(nBefore + 1, Redraws());
    Key(Qt::Key_Plus, true);
    Key(Qt::Key_Plus, true);
    Key(Qt::Key_Minus);
    EXPECT_EQ(1, pLevel->GetAsInt());
}

TEST_F(TreeWindowInput, ResettingTheCameraInAPlaneViewDoesNothingAndDoesNotRepaint)
{
    View().SetCurrentProjectionType(CProjection::XY_PLANE, nullptr, nullptr);
    ASSERT_EQ(CProjection::XY_PLANE, View().GetCurrentProjectionType());
    const int nBefore = Redraws();
    Key(Qt::Key_Greater, true);
    EXPECT_EQ(nBefore, Redraws());
}

// --- Edit modes and the transform tool ----------------------------------------------------------------------

TEST_F(TreeWindowInput, TheModeSwitchesRepaintUnlessGeneratorEditingIsAskedForAgain)
{
    ASSERT_EQ(0, m_cWindow.GetEditMode());
    EXPECT_EQ(5, m_cWindow.GetFreeHandMode());
    int nBefore = Redraws();
    m_cWindow.SlotGeneratorEdit();
    EXPECT_EQ(nBefore, Redraws());

    m_cWindow.SlotNodeEdit();
    EXPECT_EQ(1, m_cWindow.GetEditMode());
    // Nothing was selected: no helper node.
    EXPECT_EQ(nullptr, Model().GetHelperNode());
    nBefore = Redraws();
    const int nRefreshes = View().m_cNodeManipulator.GetRefreshCount();
    m_cWindow.SlotNodeEdit();
    EXPECT_GT(Redraws(), nBefore);
    EXPECT_GT(View().m_cNodeManipulator.GetRefreshCount(), nRefreshes);

    // While the tool bar's buttons are brought up to date the switches do nothing.
    m_cWindow.m_bSwitchingModes = true;
    m_cWindow.AdvanceMode();
    EXPECT_EQ(1, m_cWindow.GetEditMode());
    m_cWindow.m_bSwitchingModes = false;
    m_cWindow.AdvanceMode();
    EXPECT_EQ(2, m_cWindow.GetEditMode());
    m_cWindow.AdvanceMode();
    EXPECT_EQ(0, m_cWindow.GetEditMode());
    EXPECT_EQ(5, m_cWindow.GetFreeHandMode());
}

TEST_F(TreeWindowInput, TheCurrentToolAgainReturnsToSelectOnlyWhileTheManipulatorHoldsObjects)
{
    OrlProperty* pMode = Setting(CTreeWindow::PROP_MANIPULATOR_MODE);
    pMode->SetAsInt(1);
    m_cWindow.SwitchManipulator(1, false);
    EXPECT_EQ(1, pMode->GetAsInt());
    // An object the translate gizmo moves.
    CForceObject cForce;
    View().m_cManipulator.UpdateManipulatorList(nullptr, {&cForce});
    ASSERT_TRUE(View().m_cManipulator.HasTargets());
    m_cWindow.SwitchManipulator(1, false);
    EXPECT_EQ(0, pMode->GetAsInt());
    m_cWindow.SwitchManipulator(3, false);
    EXPECT_EQ(3, pMode->GetAsInt());
    m_cWindow.SwitchManipulator(3, true);
    EXPECT_EQ(3, pMode->GetAsInt());

    // With a generator selected in generator editing the tool is set and node editing begins.
    m_pGenerator->Select(true);
    Model().CollectSelectedComponents(*std::make_unique<std::vector<OrlPropertyContainer*>>(), false, true);
    ASSERT_TRUE(Model().AtLeastOneGeneratorSelected());
    m_cWindow.SwitchManipulator(3, false);
    EXPECT_EQ(3, pMode->GetAsInt());
    EXPECT_EQ(1, m_cWindow.GetEditMode());
}

// Y turns the gizmo's objects so that their z axis points back along the view, in one undo step; with no
// object it does nothing.
TEST_F(TreeWindowInput, YTurnsTheGizmosObjectsZAxisAgainstTheViewInOneUndoStep)
{
    Key(Qt::Key_Y);
    EXPECT_TRUE(SysApp().UndoCalls().empty());

    CForceObject cForce;
    View().m_cManipulator.UpdateManipulatorList(nullptr, {&cForce});
    ASSERT_TRUE(View().m_cManipulator.HasTargets());
    const int nRedraws = Redraws();
    Key(Qt::Key_Y);
    ASSERT_EQ(1u, SysApp().UndoCalls().size());
    EXPECT_EQ("manipulation", SysApp().UndoCalls()[0].m_strLabel);
    EXPECT_EQ(&cForce, SysApp().UndoCalls()[0].m_pObject);
    OrlMatrix4 matTransform;
    cForce.GetTransform(matTransform);
    const OrlVec3 vecZ = matTransform.Column(2);
    const OrlVec3 vecLook = SysApp().GetLookVector();
    EXPECT_NEAR(-vecLook.x, vecZ.x, 1e-5f);
    EXPECT_NEAR(-vecLook.y, vecZ.y, 1e-5f);
    EXPECT_NEAR(-vecLook.z, vecZ.z, 1e-5f);
    EXPECT_GT(Redraws(), nRedraws);
    View().m_cManipulator.UpdateManipulatorList(nullptr, {});
}

TEST_F(TreeWindowInput, WithNothingSelectedThePropertyBarGetsNothingUnlessTheWindowIsSelected)
{
    std::vector<OrlPropertyContainer*> vSelected;
    m_cWindow.CollectSelectedComponents(vSelected);
    EXPECT_TRUE(vSelected.empty());
    m_cWindow.Select(true);
    m_cWindow.CollectSelectedComponents(vSelected);
    EXPECT_EQ((std::vector<OrlPropertyContainer*>{&m_cWindow}), vSelected);
}

// --- View commands ------------------------------------------------------------------------------------------

TEST_F(TreeWindowInput, TheViewCommandsReadTheirEntrysData)
{
    // "Center window splitter" recentres the bars and keeps the layout.
    Setting(CTreeWindow::PROP_LAYOUT)->SetAsInt(1);
    View().m_fSplitterX = 0.3f;
    View().m_fSplitterY = 0.7f;
    RunFromEntry(&CTreeWindow::SlotLayout, -1);
    EXPECT_FLOAT_EQ(0.5f, View().m_fSplitterX);
    EXPECT_FLOAT_EQ(0.5f, View().m_fSplitterY);
    EXPECT_EQ(1, Setting(CTreeWindow::PROP_LAYOUT)->GetAsInt());
    RunFromEntry(&CTreeWindow::SlotLayout, 3);
    EXPECT_EQ(3, Setting(CTreeWindow::PROP_LAYOUT)->GetAsInt());
    // Without an entry nothing happens.
    m_cWindow.SlotLayout();
    EXPECT_EQ(3, Setting(CTreeWindow::PROP_LAYOUT)->GetAsInt());

    // The navigation type reaches the perspective view's camera, and no plane view.
    ASSERT_EQ(CProjection::PERSPECTIVE, View().GetCurrentProjectionType());
    OrlProperty* pNavigation = View().GetProjection(View().m_nActiveViewport)->GetCamera()->GetGuiProperty();
    ASSERT_NE(nullptr, pNavigation);
    RunFromEntry(&CTreeWindow::SlotNavigation, 1);
    EXPECT_EQ(1, pNavigation->GetAsInt());
    RunFromEntry(&CTreeWindow::SlotViewport, static_cast<int>(CProjection::XY_PLANE));
    EXPECT_EQ(CProjection::XY_PLANE, View().GetCurrentProjectionType());
    RunFromEntry(&CTreeWindow::SlotNavigation, 2);
    EXPECT_EQ(CProjection::XY_PLANE, View().GetCurrentProjectionType());
    // A scene camera's entry (5) only redraws.
    const int nBefore = Redraws();
    RunFromEntry(&CTreeWindow::SlotViewport, 5);
    EXPECT_EQ(CProjection::XY_PLANE, View().GetCurrentProjectionType());
    EXPECT_EQ(nBefore + 1, Redraws());
    // The demo camera's entry (4) looks through the window's own demo camera, whose flight the window's
    // idle step then moves with the time and the model's extents; the idle loop keeps running.
    RunFromEntry(&CTreeWindow::SlotViewport, static_cast<int>(CProjection::CAMERA_OBJECT));
    EXPECT_EQ(CProjection::CAMERA_OBJECT, View().GetCurrentProjectionType());
    EXPECT_EQ(&m_cWindow.DemoCamera(), View().GetActiveViewportCamera());
    Model().SetExtents(OrlBox3(OrlVec3(-1.0f, -1.0f, 0.0f), OrlVec3(1.0f, 1.0f, 6.0f)));
    SysApp().SetTime(2.0);
    const int nBeforeStep = Redraws();
    EXPECT_TRUE(m_cWindow.Advance());
    EXPECT_EQ(6.0f, m_cWindow.DemoCamera().m_fNextPickTime);
    EXPECT_LT(nBeforeStep, Redraws());
    RunFromEntry(&CTreeWindow::SlotViewport, static_cast<int>(CProjection::PERSPECTIVE));
    SysApp().SetTime(7.0);
    m_cWindow.Advance();
    EXPECT_EQ(6.0f, m_cWindow.DemoCamera().m_fNextPickTime) << "no view looks through it: it rests";

    // Report and focus without a helper node do nothing.
    std::vector<bool> vVisible;
    for (const CNode* pNode : m_vNodes)
        vVisible.push_back(pNode->IsVisible(false));
    m_cWindow.SlotComputeFocus();
    m_cWindow.SlotComputeFocusAncestors();
    m_cWindow.SlotReport();
    for (std::size_t i = 0; i < m_vNodes.size(); ++i)
        EXPECT_EQ(vVisible[i], m_vNodes[i]->IsVisible(false));
}

// The layout setting and the views shown follow each other: the layout menu and the property bar (through
// the window's calculation) change the views, and a middle double click that maximises a view sets the
// setting back to one view and then to the layout before.
TEST_F(TreeWindowInput, TheLayoutSettingAndTheViewsShownFollowEachOther)
{
    ASSERT_EQ(C3dDisplaySystem::LAYOUT_ONE_VIEW, View().GetLayout());
    RunFromEntry(&CTreeWindow::SlotLayout, 1);
    EXPECT_EQ(C3dDisplaySystem::LAYOUT_FOUR_VIEWS, View().GetLayout());
    Setting(CTreeWindow::PROP_LAYOUT)->SetAsInt(3);
    m_cWindow.Calculate();
    EXPECT_EQ(C3dDisplaySystem::LAYOUT_SIDE_BY_SIDE, View().GetLayout());
    EXPECT_EQ(3, Setting(CTreeWindow::PROP_LAYOUT)->GetAsInt());

    OrlMouseState cMiddle = Mouse(100, 100, OrlMouseState::MOUSE_BUTTON_MIDDLE, true);
    m_cWindow.MouseButtonDoublePress(cMiddle);
    EXPECT_EQ(C3dDisplaySystem::LAYOUT_ONE_VIEW, View().GetLayout());
    EXPECT_EQ(0, Setting(CTreeWindow::PROP_LAYOUT)->GetAsInt());
    // A calculation after the maximised view keeps it.
    m_cWindow.Calculate();
    EXPECT_EQ(C3dDisplaySystem::LAYOUT_ONE_VIEW, View().GetLayout());
    m_cWindow.MouseButtonDoublePress(cMiddle);
    EXPECT_EQ(C3dDisplaySystem::LAYOUT_SIDE_BY_SIDE, View().GetLayout());
    EXPECT_EQ(3, Setting(CTreeWindow::PROP_LAYOUT)->GetAsInt());
}

// A changed setting reaches the views, the grid or the model at the window's next calculation (the
// framework runs it when a setting is read while the window is marked changed).
TEST_F(TreeWindowInput, ChangedSettingsReachTheViewsTheGridAndTheModel)
{
    struct SCase
    {
        int m_nSlot;
        double m_dValue;
        std::function<bool()> m_fnReached;
    };
    const OrlGrid& cGrid = *View().GetGrid(View().m_nActiveViewport);
    const auto fnTrans = [&cGrid](bool bWanted)
    {
        bool bOn = !bWanted;
        float fUnits = 0.0f;
        cGrid.GetTransUnits(bOn, fUnits);
        return bOn == bWanted && fUnits == 0.5f;
    };
    const SCase asCases[] = {
        {CTreeWindow::PROP_GRID_SPACING, 4, [&cGrid]() { return cGrid.GetSpacing() == 4; }},
        {CTreeWindow::PROP_TRANSLATION_SNAP_SPACING, 0.5, [&fnTrans]() { return fnTrans(false); }},
        {CTreeWindow::PROP_TRANSLATION_SNAP, 1, [&fnTrans]() { return fnTrans(true); }},
        {CTreeWindow::PROP_GRID_LINES_COLOR, 0xFF0000FFu,
         [&cGrid]() { return cGrid.GetGridColor() == OrlVec4(1.0f, 0.0f, 0.0f, 1.0f); }},
        {CTreeWindow::PROP_RS_WIREFRAME, 1, [this]() { return View().m_bWireframe; }},
        {CTreeWindow::PROP_RS_POINT_SIZE, 5, [this]() { return View().m_fPointSize == 5.0f; }},
        {CTreeWindow::PROP_SHOW_AXIS, 0, [this]() { return !View().m_bShowAxis; }},
        {CTreeWindow::PROP_SHOW_LABELS, 2, [this]() { return View().m_nShowLabels == 2; }},
        {CTreeWindow::PROP_ZOOM_SELECTED_BIAS, 3, [this]() { return View().m_fZoomSelectedBias == 3.0f; }},
        {CTreeWindow::PROP_USER_CONSTANT_1 + 1, 2,
         [this]() { return Model().m_afUserShaderConstants[1] == 2.0f; }},
        {CTreeWindow::PROP_FORCE_DEBUG, 1, [this]() { return Model().m_bForceDebugEnabled; }},
    };
    for (const SCase& sCase : asCases)
    {
        OrlProperty* pSetting = Setting(sCase.m_nSlot);
        ASSERT_NE(nullptr, pSetting) << sCase.m_nSlot;
        if (pSetting->GetDataType() == ORL_COLOR)
            pSetting->SetAsColor(static_cast<unsigned int>(sCase.m_dValue));
        else if (pSetting->GetDataType() == ORL_BOOLEAN)
            pSetting->SetAsBool(sCase.m_dValue != 0.0);
        else if (pSetting->GetDataType() == ORL_INTEGER)
            pSetting->SetAsInt(static_cast<int>(sCase.m_dValue));
        else
            pSetting->SetAsDouble(sCase.m_dValue);
        EXPECT_TRUE(m_cWindow.CalculateIfDirty()) << pSetting->GetFullName();
        EXPECT_TRUE(sCase.m_fnReached()) << pSetting->GetFullName();
    }

    // While a document loads the grid's spacing waits; whether changes go to every view does not.
    SysApp().SetLoading(true);
    Setting(CTreeWindow::PROP_GRID_SPACING)->SetAsInt(7);
    Setting(CTreeWindow::PROP_APPLY_TO_ALL)->SetAsBool(false);
    m_cWindow.CalculateIfDirty();
    SysApp().SetLoading(false);
    EXPECT_EQ(4, cGrid.GetSpacing());
    EXPECT_FALSE(View().m_bApplyToAll);

    // The clipping planes' settings: the manual ones are editable exactly when the automatic ones are off.
    for (const bool bAutomatic : {false, true})
    {
        Setting(CTreeWindow::PROP_AUTOMATIC_CLIPPING)->SetAsBool(bAutomatic);
        m_cWindow.CalculateIfDirty();
        EXPECT_EQ(bAutomatic, View().m_bAutomaticClipping);
        EXPECT_EQ(!bAutomatic, Setting(CTreeWindow::PROP_MANUAL_NEAR)->IsGuiEditable());
        EXPECT_EQ(!bAutomatic, Setting(CTreeWindow::PROP_MANUAL_FAR)->IsGuiEditable());
        EXPECT_EQ(bAutomatic, Setting(CTreeWindow::PROP_NEAR_SCALE)->IsGuiEditable());
        EXPECT_EQ(bAutomatic, Setting(CTreeWindow::PROP_UPDATE_PLANES_NOW)->IsGuiEditable());
    }
}

// "Viewport:Reset to defaults" sets the grid, colour, label and light settings back and leaves the layout
// and the background's style alone; the next calculation hands them to the views.
TEST_F(TreeWindowInput, ResetToDefaultsSetsTheGridAndColoursBackAndKeepsTheLayout)
{
    Setting(CTreeWindow::PROP_GRID_SPACING)->SetAsInt(3);
    Setting(CTreeWindow::PROP_TRANSLATION_SNAP)->SetAsBool(true);
    Setting(CTreeWindow::PROP_LABEL_COLOR)->SetAsColor(0xFF00FF00u);
    Setting(CTreeWindow::PROP_SHOW_LIGHT)->SetAsBool(false);
    Setting(CTreeWindow::PROP_LAYOUT)->SetAsInt(1);
    Setting(CTreeWindow::PROP_BACKGROUND_STYLE)->SetAsInt(1);
    m_cWindow.CalculateIfDirty();
    ASSERT_EQ(3, View().GetGrid(View().m_nActiveViewport)->GetSpacing());

    Setting(CTreeWindow::PROP_RESET_TO_DEFAULTS)->PressButton();
    m_cWindow.CalculateIfDirty();
    EXPECT_EQ(10, Setting(CTreeWindow::PROP_GRID_SPACING)->GetAsInt());
    EXPECT_FALSE(Setting(CTreeWindow::PROP_TRANSLATION_SNAP)->GetAsInt() != 0);
    EXPECT_EQ(0x59FFFFFFu, Setting(CTreeWindow::PROP_LABEL_COLOR)->GetAsColor());
    EXPECT_TRUE(Setting(CTreeWindow::PROP_SHOW_LIGHT)->GetAsInt() != 0);
    EXPECT_EQ(1, Setting(CTreeWindow::PROP_LAYOUT)->GetAsInt());
    EXPECT_EQ(1, Setting(CTreeWindow::PROP_BACKGROUND_STYLE)->GetAsInt());
    EXPECT_EQ(10, View().GetGrid(View().m_nActiveViewport)->GetSpacing());
    EXPECT_TRUE(View().m_bShowLight);
    EXPECT_EQ(C3dDisplaySystem::LAYOUT_FOUR_VIEWS, View().GetLayout());
}

// --- Anchors and deletion -----------------------------------------------------------------------------------

TEST_F(TreeWindowAnchors, SelectingDeselectingAndReselectingANodeMakesDestroysAndMakesOneAnchor)
{
    m_vNodes[0]->Select(true);
    ASSERT_EQ(1u, m_cWindow.GetAnchors().size());
    EXPECT_EQ(m_vNodes[0], m_cWindow.GetAnchors()[0]->GetNode());
    EXPECT_EQ(1u, ShownAnchors());
    // A node that has an anchor keeps it.
    m_cWindow.AddAnchorForNode(m_vNodes[0]);
    EXPECT_EQ(1u, m_cWindow.GetAnchors().size());

    m_vNodes[0]->Select(false);
    EXPECT_TRUE(m_cWindow.GetAnchors().empty());
    EXPECT_EQ(0u, ShownAnchors());
    m_vNodes[0]->Select(true);
    EXPECT_EQ(1u, m_cWindow.GetAnchors().size());
    EXPECT_EQ(1u, ShownAnchors());
    // A node's own calculation keeps the anchors as they are.
    m_cWindow.HandleAnchorForNode(m_vNodes[1], true);
    EXPECT_EQ(1u, m_cWindow.GetAnchors().size());

    // Before an undo every anchor goes.
    m_vNodes[1]->Select(true);
    EXPECT_EQ(2u, m_cWindow.GetAnchors().size());
    m_cWindow.DeleteAnchors();
    EXPECT_TRUE(m_cWindow.GetAnchors().empty());
    EXPECT_EQ(0u, ShownAnchors());
}

TEST_F(TreeWindowAnchors, DeletingTakesOutEveryQualifyingAnchorAdjacentOnesIncluded)
{
    for (CNode* pNode : m_vNodes)
        pNode->Select(true);
    ASSERT_EQ(3u, m_cWindow.GetAnchors().size());
    // The third node is deselected behind the window's back; its anchor stays selected itself.
    m_vNodes[2]->OrlDisplayObject::Select(false);
    m_cWindow.GetAnchors()[2]->Select(true);
    const int nUndoBefore = static_cast<int>(SysApp().UndoCalls().size());
    m_cWindow.DeleteSelectedWindowObjects();
    EXPECT_TRUE(m_cWindow.GetAnchors().empty());
    EXPECT_EQ(0u, ShownAnchors());
    // The model recorded its deletion.
    EXPECT_GT(static_cast<int>(SysApp().UndoCalls().size()), nUndoBefore);
}

TEST_F(TreeWindowAnchors, DeletingASelectedForceTakesItOutMarksTheStartNodeAndAsksForACompute)
{
    CForceObject* pForce = m_cWindow.AddForce(0);
    ASSERT_NE(nullptr, pForce);
    m_cWindow.AddObject(pForce);
    pForce->Select(true);
    Model().ClearNeedsCompute();
    Model().GetStartNode()->m_bFrameDirty = false;
    const std::size_t uiForces = Model().GetForceObjects().size();
    m_cWindow.DeleteSelectedWindowObjects();
    EXPECT_EQ(uiForces - 1, Model().GetForceObjects().size());
    EXPECT_TRUE(Model().IsComputeNeeded());
    EXPECT_TRUE(Model().GetStartNode()->m_bFrameDirty);
    std::vector<OrlDisplayObject*> vShown;
    m_cWindow.GetDisplayObjects(vShown);
    EXPECT_EQ(vShown.end(), std::find(vShown.begin(), vShown.end(), static_cast<OrlDisplayObject*>(pForce)));
    EXPECT_EQ("object deletion", SysApp().UndoCalls().back().m_strLabel);
}

TEST_F(TreeWindowAnchors, TheExportViewShowsTheCameraInOneViewAndGivesBackTheLayoutTheViewAndItsProjection)
{
    CSceneCamera* pFront = CObjectManager::NewCamera(&Model());
    CSceneCamera* pSide = CObjectManager::NewCamera(&Model());
    ASSERT_NE(nullptr, pSide);
    View().SetLayout(C3dDisplaySystem::LAYOUT_FOUR_VIEWS);
    View().m_nActiveViewport = 2;
    CProjection* pBefore = View().GetProjection(2);
    const CProjection::EType eBefore = pBefore->GetType();

    m_cWindow.SetSceneCameraForExporting(pFront);
    EXPECT_EQ(C3dDisplaySystem::LAYOUT_ONE_VIEW, View().GetLayout());
    EXPECT_EQ(2, View().m_nActiveViewport);
    ASSERT_EQ(CProjection::SCENE_CAMERA, View().GetCurrentProjectionType());
    EXPECT_EQ(pFront, View().GetProjection(2)->GetSceneCamera());

    // A second export view without a restore restores first: the first saved view is not lost.
    m_cWindow.SetSceneCameraForExporting(pSide);
    EXPECT_EQ(pSide, View().GetProjection(2)->GetSceneCamera());
    m_cWindow.RestoreViewAfterExporting();
    EXPECT_EQ(C3dDisplaySystem::LAYOUT_FOUR_VIEWS, View().GetLayout());
    EXPECT_EQ(2, View().m_nActiveViewport);
    EXPECT_EQ(pBefore, View().GetProjection(2)) << "the view's own projection comes back";
    EXPECT_EQ(eBefore, View().GetProjection(2)->GetType());

    // A restore without an export view changes nothing.
    m_cWindow.RestoreViewAfterExporting();
    EXPECT_EQ(C3dDisplaySystem::LAYOUT_FOUR_VIEWS, View().GetLayout());
    EXPECT_EQ(pBefore, View().GetProjection(2));

    // From one view the layout stays as it is.
    View().SetLayout(C3dDisplaySystem::LAYOUT_ONE_VIEW);
    m_cWindow.SetSceneCameraForExporting(pFront);
    m_cWindow.RestoreViewAfterExporting();
    EXPECT_EQ(C3dDisplaySystem::LAYOUT_ONE_VIEW, View().GetLayout());
    EXPECT_EQ(pBefore, View().GetProjection(2));
}

TEST_F(TreeWindowAnchors, TheImageCommandsCameraIsTheOneTheViewLooksThroughElseTheOneSelected)
{
    EXPECT_EQ(nullptr, m_cWindow.GetActiveOrSelectedSceneCamera()) << "no camera";
    CSceneCamera* pFront = CObjectManager::NewCamera(&Model());
    CSceneCamera* pSide = CObjectManager::NewCamera(&Model());
    ASSERT_NE(nullptr, pSide);
    EXPECT_EQ(nullptr, m_cWindow.GetActiveOrSelectedSceneCamera()) << "none selected";
    pSide->Select(true);
    EXPECT_EQ(pSide, m_cWindow.GetActiveOrSelectedSceneCamera());
    pFront->Select(true);
    EXPECT_EQ(nullptr, m_cWindow.GetActiveOrSelectedSceneCamera()) << "two selected";
    // The view's own camera comes first, whatever is selected.
    m_cWindow.SetSceneCameraForExporting(pFront);
    pSide->Select(true);
    pFront->Select(false);
    EXPECT_EQ(pFront, m_cWindow.GetActiveOrSelectedSceneCamera());
    m_cWindow.RestoreViewAfterExporting();
    EXPECT_EQ(pSide, m_cWindow.GetActiveOrSelectedSceneCamera());
}

TEST_F(TreeWindowAnchors, DeletingTheSceneCameraAViewLooksThroughSwitchesTheViewFirst)
{
    CSceneCamera* pCamera = CObjectManager::NewCamera(&Model());
    ASSERT_NE(nullptr, pCamera);
    m_cWindow.AddObject(pCamera);
    const int nSlot = View().m_nActiveViewport;
    auto pThrough = std::make_unique<CSceneCameraProjection>(View().GetViewGrid(nSlot),
                                                             View().GetCameraDescription(nSlot));
    pThrough->SetSceneCamera(pCamera);
    View().ReplaceProjection(nSlot, std::move(pThrough));
    ASSERT_EQ(CProjection::SCENE_CAMERA, View().GetCurrentProjectionType());
    pCamera->Select(true);
    m_cWindow.DeleteSelectedWindowObjects();
    EXPECT_TRUE(Model().GetSceneCameras().empty());
    EXPECT_NE(CProjection::SCENE_CAMERA, View().GetCurrentProjectionType());
}

TEST_F(TreeWindowAnchors, DeletingWithNothingSelectedOnlyClearsTheHandles)
{
    const int nClears = View().m_cNodeManipulator.GetClearCount();
    const std::size_t uiGenerators = Model().GetGenerators().size();
    m_cWindow.DeleteSelectedWindowObjects();
    EXPECT_EQ(nClears + 1, View().m_cNodeManipulator.GetClearCount());
    EXPECT_EQ(uiGenerators, Model().GetGenerators().size());
    EXPECT_EQ(3u, m_vNodes.size());
}

TEST_F(TreeWindowInput, AGeneratorPickThatNoForceUsesOpensNoMenuAndIsTakenOnce)
{
    View().m_pPickedGenerator = m_pGenerator;
    m_cWindow.AddForce(0);
    m_cWindow.ResolveGeneratorPick();
    EXPECT_EQ(nullptr, View().m_pPickedGenerator);
    EXPECT_EQ(0, m_nMenus);
    // A generator that goes is forgotten by the views.
    View().m_pPickedGenerator = m_pGenerator;
    View().OnObjectDeletion(m_pGenerator);
    EXPECT_EQ(nullptr, View().m_pPickedGenerator);
}

TEST_F(TreeWindowAnchors, AnAnchorJoinsTheManipulatorsTargetsWhileItsNodeOrTheNodesGeneratorIsSelected)
{
    m_vNodes[0]->Select(true);
    ASSERT_EQ(1u, m_cWindow.GetAnchors().size());
    CAnchor* pAnchor = m_cWindow.GetAnchors()[0];
    auto targeted = [this, pAnchor]()
    {
        View().UpdateManipulatorStatus();
        const std::vector<OrlDisplayObject*> vTargets = View().m_cManipulator.GetTargets();
        return std::count(vTargets.begin(), vTargets.end(), static_cast<OrlDisplayObject*>(pAnchor));
    };
    EXPECT_EQ(1, targeted());
    // The node deselected behind the window's back keeps its anchor, which then follows the generator.
    m_vNodes[0]->OrlDisplayObject::Select(false);
    ASSERT_EQ(1u, m_cWindow.GetAnchors().size());
    EXPECT_EQ(0, targeted());
    m_pGenerator->Select(true);
    EXPECT_EQ(1, targeted());
    // Selected itself as well, the anchor is a target once.
    pAnchor->Select(true);
    EXPECT_EQ(1, targeted());
    pAnchor->Select(false);
    m_pGenerator->Select(false);
    EXPECT_EQ(0, targeted());
}

TEST_F(TreeWindowInput, AnAltDoubleClickOnAPickPointShowsOnlyTheHelperNodeAndItsDescendants)
{
    Model().SetHelperNode(m_vNodes[0]);
    View().m_bPickPointValid = true;
    SysApp().SetModifiers(false, false, true);
    m_cWindow.MouseButtonDoublePress(Mouse(200, 150, OrlMouseState::MOUSE_BUTTON_LEFT, true));
    SysApp().SetModifiers(false, false, false);
    EXPECT_FALSE(m_vNodes[0]->IsHidden());
    EXPECT_TRUE(m_vNodes[1]->IsHidden());
    EXPECT_TRUE(m_vNodes[2]->IsHidden());
}
