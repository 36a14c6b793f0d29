// The tree window's menus and switches without a widget: the show switches, the draw-flag and extras
// toggles with the remembered extras in documents, the transform coordinates, the right-click menu's
// entries and states, the gizmo, leaf-collision and scene-objects menus, and entries whose objects went
// away while the menu ran. Menus are answered through the window's menu runner.

#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemGroupWidget.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"
#include "scene/CCollisionObject.h"
#include "scene/CForceObject.h"
#include "scene/CSceneCamera.h"

#include "render/camera/CProjection.h"

#include "framework/OrlProperty.h"
#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/TestTreeBuilder.h"
#include "tests/ui/widgets/MenuEntries.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using dvtest::SysApp;

using dvtest::SubMenu;
// In the lists Entries gives, "-" stands for a separator and a trailing ">" marks a sub-menu.
// SubMenu is given the title without that mark, so "Add force>" in a list is reached as "Add
// force".
const auto& Entries = dvtest::MenuEntries;
// Find is given the entry's whole text: the tab and shortcut belong to it ("Cut\tCtrl+X"), and so
// does a doubled ampersand ("A&&B").
const auto& Find = dvtest::MenuEntry;

// The entry at the path of sub-menu titles and an entry's text; null when any step is missing.
QAction* At(const QMenu& cMenu, const std::vector<std::string>& vPath)
{
    // The path must hold at least one text, since back() on an empty vector is undefined. The menu
    // runner checks for an empty choice before it calls.
    const QMenu* pMenu = &cMenu;
    // The last text names an entry and not a sub-menu, so the loop stops one short of it:
    // {"Window", "Viewport", "Lock camera"} steps through two sub-menus and leaves "Lock camera"
    // to Find.
    for (std::size_t i = 0; i + 1 < vPath.size() && pMenu != nullptr; ++i)
        pMenu = SubMenu(*pMenu, vPath[i]);
    return pMenu != nullptr ? Find(*pMenu, vPath.back()) : nullptr;
}

// The fixture answers the menus of m_cWindow in place of a user. A test sets m_vChoice and the two
// callbacks, then calls the slot that builds the menu. These answers stay in force for later menus
// of the same test until they are set anew, which is why the tests clear them between steps.
class TreeWindowMenus : public testing::Test
{
protected:
    void SetUp() override
    {
        // The fixture's members are built before SetUp runs, so clearing here also drops what the
        // window's construction left in the shared SysApp. TearDown clears it again before those
        // members are destroyed.
        SysApp().Clear();
        m_pTrunk = m_cTree.AddGenerator(m_cTree.GiveTemplate(std::make_unique<dvtest::CTestNode>()),
                                        dvtest::SGeneratorOptions().Level(1));
        m_pTrunk->SetName("Trunk");
        // With the pointer this far off, PopupRightClickMenu builds its full menu. At (0, 0) it
        // would build the viewport entries alone.
        PointerAt(10000.0f, 10000.0f);
        // Each menu run hands the menu to the test, which looks at it and may choose an entry (the path
        // of sub-menu titles and the entry's text); a chosen entry is triggered as the menu's loop does.
        m_cWindow.m_fnExecMenu = [this](QMenu& cMenu) -> QAction*
        {
            ++m_nMenus;
            // Taken before any callback or choice, as plain texts, so a test can still read the
            // root entries when the menu itself is gone.
            m_vRoot = Entries(cMenu);
            if (m_fnLook)
                m_fnLook(cMenu);
            // The entry is looked up before m_fnBeforeChoice runs. The callback can therefore
            // remove the object behind an entry that is already picked, as happens when the model
            // changes under an open menu.
            QAction* pChosen = m_vChoice.empty() ? nullptr : At(cMenu, m_vChoice);
            if (m_fnBeforeChoice)
                m_fnBeforeChoice();
            // A disabled entry is not triggered, just as a user could not choose it. Tests rely on
            // this when they choose "Save camera" in a locked view and expect nothing to be saved.
            if (pChosen != nullptr && pChosen->isEnabled())
                pChosen->trigger();
            // A path that leads nowhere returns null, the same as no choice at all. A mistyped
            // choice therefore shows only through the test's later expectations, not through a
            // failure here.
            return pChosen;
        };
    }
    void TearDown() override { SysApp().Clear(); }

    // The pointer away from the active viewport's label (whose corner lies at the origin while the window
    // has no view), or on it.
    void PointerAt(float fX, float fY)
    {
        // The state is copied, changed and written back whole, so that everything in it but the
        // coordinates stays as it was.
        OrlMouseState cMouse = m_cWindow.DisplaySystem().m_cMouse;
        cMouse.SetCoords(OrlVec2(fX, fY));
        m_cWindow.DisplaySystem().m_cMouse = cMouse;
    }

    CTreeModel& Model() { return m_cWindow.GetModel(); }
    // The pointer is dereferenced unchecked, so nSlot must be one of the window's PROP_ values.
    OrlProperty& Setting(int nSlot) { return *m_cWindow.GetSetting(nSlot); }
    // The slot run as a menu entry with that data runs it.
    void RunFromEntry(void (CTreeWindow::*pfnSlot)(), const QVariant& cData)
    {
        // Such slots take no parameter, so their value has to come with the entry that runs them.
        // The type of the data depends on the slot: an unsigned mask for a draw flag, an int for a
        // camera's index, a qulonglong for a camera's address.
        dvtest::RunAsMenuEntry(m_cWindow, pfnSlot, cData);
    }

    // Must stay declared before m_cTree, whose initializer asks this window for its model. Members
    // are built in the order of declaration.
    CTreeWindow m_cWindow;
    dvtest::CTestTreeBuilder m_cTree{m_cWindow.GetModel()};
    CGenerator* m_pTrunk = nullptr;
    // Counts the runs of this fixture's own window only; a test that makes another window has to
    // give it a runner and a count of its own.
    int m_nMenus = 0;
    std::vector<std::string> m_vRoot;
    // Empty means that the menu is closed without a choice.
    std::vector<std::string> m_vChoice;
    // Called with the open menu before the choice is looked up, so entries can be checked in the
    // state the user would see.
    std::function<void(QMenu&)> m_fnLook;
    std::function<void()> m_fnBeforeChoice;
};
} // namespace

// --- Show switches, draw flags and extras -------------------------------------------------------------------

TEST_F(TreeWindowMenus, EachShowSwitchFlipsItsOwnSettingAndAsksForARedraw)
{
    // Each row ties a setting's slot to the query and the toggle that should belong to it. A
    // toggle wired to a neighbour's setting fails twice: its own setting stays on and another one
    // goes off.
    const struct
    {
        int m_nSlot;
        bool (CTreeWindow::*m_pfnIsOn)() const;
        void (CTreeWindow::*m_pfnToggle)();
    } asSwitches[] = {
        {CTreeWindow::PROP_SHOW_OVERLAY, &CTreeWindow::IsOverlayOn, &CTreeWindow::ToggleOverlay},
        {CTreeWindow::PROP_SHOW_LIGHT, &CTreeWindow::IsLightOn, &CTreeWindow::ToggleLight},
        {CTreeWindow::PROP_SHOW_HEIGHT, &CTreeWindow::IsHeightIndicatorOn,
         &CTreeWindow::ToggleHeightIndicator},
        {CTreeWindow::PROP_SHOW_AXIS, &CTreeWindow::IsAxisIndicatorOn, &CTreeWindow::ToggleAxisIndicator},
        {CTreeWindow::PROP_SHOW_GRID, &CTreeWindow::IsGridOn, &CTreeWindow::ToggleGrid},
        {CTreeWindow::PROP_SHOW_GROUND, &CTreeWindow::IsGroundShadowOn, &CTreeWindow::ToggleGroundShadow},
    };
    // Each turn begins and ends with all six switches on. The second toggle at the end restores
    // this, and without it the next turn would find an earlier switch still off.
    for (const auto& sSwitch : asSwitches)
    {
        const std::string strName = Setting(sSwitch.m_nSlot).GetFullName();
        ASSERT_TRUE((m_cWindow.*sSwitch.m_pfnIsOn)()) << strName << " is on in a new window";
        // The count is read just before the toggle, so the later comparison asks for exactly one
        // redraw from this toggle, whatever happened before it.
        const int nRedraws = SysApp().ActiveDisplayRedraws();
        (m_cWindow.*sSwitch.m_pfnToggle)();
        EXPECT_FALSE(static_cast<bool>(Setting(sSwitch.m_nSlot))) << strName;
        EXPECT_FALSE((m_cWindow.*sSwitch.m_pfnIsOn)()) << strName;
        EXPECT_EQ(nRedraws + 1, SysApp().ActiveDisplayRedraws()) << strName;
        // The other switches are left as they were.
        for (const auto& sOther : asSwitches)
        {
            if (sOther.m_nSlot != sSwitch.m_nSlot)
            {
                EXPECT_TRUE((m_cWindow.*sOther.m_pfnIsOn)())
                    << strName << " changed " << Setting(sOther.m_nSlot).GetFullName();
            }
        }
        (m_cWindow.*sSwitch.m_pfnToggle)();
        EXPECT_TRUE((m_cWindow.*sSwitch.m_pfnIsOn)()) << strName;
    }
}

TEST_F(TreeWindowMenus, TheExtrasSwitchRemembersWhatItSwitchesOffAndADrawFlagEntryForgetsIt)
{
    // The flags without any extras bit. The expectations below are built on this value, so they
    // hold whatever other flags a new model starts with.
    const unsigned int uiBase = Model().GetDrawFlags() & ~CTreeWindow::c_uiExtrasMask;
    Model().SetDrawFlags(uiBase);
    // Nothing on and bones remembered after construction: bones come on.
    m_cWindow.SlotToggleExtras(true);
    EXPECT_EQ(uiBase | 0x20u, Model().GetDrawFlags());

    // Bones and normals on: both remembered and switched off, and the next call brings both back.
    Model().SetDrawFlags(uiBase | 0x120u);
    // The argument is true in each call, whether the extras go on or off: the outcome follows from
    // the flags in the model and the remembered value. Here 0x120 is on, so it is stored and
    // cleared; the next call finds no extras and puts 0x120 back.
    m_cWindow.SlotToggleExtras(true);
    EXPECT_EQ(uiBase, Model().GetDrawFlags());
    EXPECT_EQ(0x120u, m_cWindow.m_uiRestoreExtras);
    m_cWindow.SlotToggleExtras(true);
    EXPECT_EQ(uiBase | 0x120u, Model().GetDrawFlags());

    // A draw-flag entry (normals) forgets them: the next switch with no extras on gives bones alone.
    RunFromEntry(&CTreeWindow::SlotToggleDrawFlag, 0x100u);
    // The flags were base | 0x120, and flipping 0x100 leaves base | 0x20. The entry also sets the
    // remembered value to 0.
    EXPECT_EQ(uiBase | 0x20u, Model().GetDrawFlags());
    EXPECT_EQ(0u, m_cWindow.m_uiRestoreExtras);
    // Flipping 0x20 as well leaves no extras on and none remembered, the one state in which the
    // switch has to fall back on bones. Had 0x120 still been remembered, the next call would bring
    // normals back too.
    RunFromEntry(&CTreeWindow::SlotToggleDrawFlag, 0x20u);
    m_cWindow.SlotToggleExtras(true);
    EXPECT_EQ(uiBase | 0x20u, Model().GetDrawFlags());

    // While the tool bar is refreshed the switch does nothing.
    m_cWindow.m_bUpdatingToolBar = true;
    // Bones are on at this point, so a switch that ignored the guard would turn them off and leave
    // the base flags alone.
    m_cWindow.SlotToggleExtras(true);
    EXPECT_EQ(uiBase | 0x20u, Model().GetDrawFlags());
    m_cWindow.m_bUpdatingToolBar = false;
}

TEST_F(TreeWindowMenus, ADocumentsRememberedExtrasKeepOnlyTheExtrasBits)
{
    RegisterGenerationModes();
    RegisterGeneratorKinds();
    QTemporaryDir cDir;
    ASSERT_TRUE(cDir.isValid());
    const std::string strPath = cDir.filePath("extras.dvm").toStdString();
    // A document whose value holds bits outside the extras, as a damaged or foreign file may.
    m_cWindow.m_uiRestoreExtras = 0xFFFFFFFFu;
    // The value goes through a real file: one window writes it and a second one reads it, so the
    // result does not depend on anything the first window still holds.
    ASSERT_TRUE(m_cWindow.SaveFile(strPath, false, false));
    CTreeWindow cOpened;
    ASSERT_TRUE(cOpened.LoadFile(strPath));
    // All 32 bits were set, so what remains after the round trip is exactly the mask.
    EXPECT_EQ(CTreeWindow::c_uiExtrasMask, cOpened.m_uiRestoreExtras);
    const unsigned int uiBase = cOpened.GetModel().GetDrawFlags() & ~CTreeWindow::c_uiExtrasMask;
    cOpened.GetModel().SetDrawFlags(uiBase);
    // Shows why stray bits matter: with no extras on, the switch puts the whole remembered value
    // into the draw flags. Bits outside the mask would turn on flags that are not extras and that
    // the switch would not turn off again.
    cOpened.SlotToggleExtras(true);
    EXPECT_EQ(uiBase | CTreeWindow::c_uiExtrasMask, cOpened.GetModel().GetDrawFlags());
}

TEST_F(TreeWindowMenus, TheCoordinateSwitchGoesFromGlobalToLocalAndFromAnyOtherToGlobal)
{
    // 0 is global and 2 is local. 1 is a third value that the switch leaves but does not produce,
    // so from 1 the first switch gives 0 and the second gives 2.
    const struct
    {
        int m_nFrom;
        int m_nTo;
    } asCases[] = {{0, 2}, {1, 0}, {2, 0}};
    for (const auto& sCase : asCases)
    {
        Setting(CTreeWindow::PROP_MANIPULATOR_COORDINATES).SetAsInt(sCase.m_nFrom);
        m_cWindow.SwitchManipulatorCoordinates();
        EXPECT_EQ(sCase.m_nTo, Setting(CTreeWindow::PROP_MANIPULATOR_COORDINATES).GetAsInt())
            << sCase.m_nFrom;
    }
}

TEST_F(TreeWindowMenus, TheDrawFlagActionsCarryTheirMasksAndLeavesCountsEitherLeafBit)
{
    const std::vector<QAction*>& vActions = m_cWindow.DrawFlagActions();
    ASSERT_EQ(6u, vActions.size());
    // The order is that of the actions, not of the bits or of the shortcut keys. Other tests rely
    // on it by index: 0 is Leaves, 1 is Fronds and 2 is Branches. Leaves has mask 3 because it
    // stands for two bits, 0x1 and 0x2; the other masks are single bits.
    const std::vector<std::pair<std::string, unsigned int>> vExpected = {
        {"Leaves\t1", 3u},     {"Fronds\t2", 8u},
        {"Branches\t3", 4u},   {"Zones / Meshes (no wind)\t4", 512u},
        {"Proxies\t9", 4096u}, {"Targets\t5", 1024u}};
    for (std::size_t i = 0; i < vActions.size(); ++i)
    {
        EXPECT_EQ(vExpected[i].first, vActions[i]->text().toStdString());
        EXPECT_EQ(vExpected[i].second, vActions[i]->data().toUInt());
        EXPECT_TRUE(vActions[i]->isCheckable());
    }
    // The number keys trigger the actions: 3 flips the branch bit, 4 the zones' and 5 the targets'; the
    // Show menu shows the checks from the flags.
    const struct
    {
        int m_nKey;
        unsigned int m_uiBit;
    } asKeys[] = {{Qt::Key_3, 0x4u}, {Qt::Key_4, 0x200u}, {Qt::Key_5, 0x400u}, {Qt::Key_2, 0x8u}};
    // The four keys tried here each stand for a single bit, so one press must give exactly flags ^
    // bit. The flags are read anew each turn, because the flips add up from key to key.
    for (const auto& sKey : asKeys)
    {
        const unsigned int uiFlags = Model().GetDrawFlags();
        QKeyEvent cEvent(QEvent::KeyPress, sKey.m_nKey, Qt::NoModifier);
        // The event is handed straight to the window's handler, so no widget or keyboard focus is
        // needed.
        m_cWindow.KeyPressEvent(&cEvent);
        EXPECT_EQ(uiFlags ^ sKey.m_uiBit, Model().GetDrawFlags()) << sKey.m_nKey;
    }
    // Only one of the two leaf bits is set. Leaves must still be checked, as 3 & 2 is not zero; a
    // comparison with the whole mask would miss it. Branches stays unchecked, as 4 & 2 is zero.
    Model().SetDrawFlags(0x2u);
    // Building the menu is what brings the checks up to date. No choice is set, so the menu itself
    // changes no flag.
    m_cWindow.SlotNewShowMenu();
    EXPECT_TRUE(vActions[0]->isChecked());
    EXPECT_FALSE(vActions[2]->isChecked());
}

// --- The right-click menu -----------------------------------------------------------------------------------

TEST_F(TreeWindowMenus, TheRightClickMenuHoldsItsSectionsInOrderAndAddForceListsTenKinds)
{
    m_cWindow.PopupRightClickMenu();
    ASSERT_EQ(1, m_nMenus);
    // Without a generation editor there is no add-geometry entry.
    const std::vector<std::string> vRoot = {"Add force>",
                                            "Add collision object>",
                                            "Add scene camera>",
                                            "Add projector>",
                                            "-",
                                            "Select>",
                                            "-",
                                            "Cut\tCtrl+X",
                                            "Copy\tCtrl+C",
                                            "Paste\tCtrl+V",
                                            "Duplicate\tCtrl+D",
                                            "-",
                                            "Show>",
                                            "Render mode>",
                                            "-",
                                            "Zoom>",
                                            "Visibility>",
                                            "Manipulator>",
                                            "-",
                                            "Window>"};
    EXPECT_EQ(vRoot, m_vRoot);

    // An ASSERT inside such a callback ends the callback alone. The runner then goes on to the
    // choice, and the test carries on after the failure is recorded.
    m_fnLook = [](QMenu& cMenu)
    {
        QMenu* pAdd = SubMenu(cMenu, "Add force");
        ASSERT_NE(nullptr, pAdd);
        // Type 6 is missing from the list of types because the menu does not offer it: 0 to 5 and
        // 7 to 10 make the ten kinds. The geometry kind follows them as a sub-menu.
        std::vector<std::string> vKinds;
        for (int nType : {0, 1, 2, 3, 4, 5, 7, 8, 9, 10})
            vKinds.push_back(CForceObject::GetNameOfType(nType));
        vKinds.push_back("Geometry>");
        EXPECT_EQ(vKinds, Entries(*pAdd));
        // The right-click form has no entry for the selected generators.
        EXPECT_EQ(std::vector<std::string>{"No specified mesh"}, Entries(*SubMenu(*pAdd, "Geometry")));

        QMenu* pSelect = SubMenu(cMenu, "Select");
        ASSERT_NE(nullptr, pSelect);
        EXPECT_EQ((std::vector<std::string>{"Parent\tDown", "Next sibling\tRight", "Previous sibling\tLeft",
                                            "All siblings", "Child\tUp", "All children", "Descendants", "-",
                                            "Forces>", "Collision Objects>"}),
                  Entries(*pSelect));
        // Present and empty without forces and collision objects.
        EXPECT_TRUE(SubMenu(*pSelect, "Forces")->isEmpty());
        EXPECT_TRUE(SubMenu(*pSelect, "Collision Objects")->isEmpty());
        EXPECT_EQ((std::vector<std::string>{"Leaves\t1", "Fronds\t2", "Branches\t3",
                                            "Zones / Meshes (no wind)\t4", "Proxies\t9", "Targets\t5", "-",
                                            "Bones", "Normals", "Disable two sided rendering"}),
                  Entries(*SubMenu(cMenu, "Show")));
        EXPECT_EQ((std::vector<std::string>{"Layout>", "Viewport>", "Navigation>", "-", "Properties..."}),
                  Entries(*SubMenu(cMenu, "Window")));
        EXPECT_EQ(
            (std::vector<std::string>{"Perspective", "XY Plane", "XZ Plane", "YZ Plane", "Demo camera", "-",
                                      "Drop new perspective camera here", "-", "Lock camera", "Save camera",
                                      "Restore camera", "-", "Disable background image"}),
            Entries(*SubMenu(*SubMenu(cMenu, "Window"), "Viewport")));
    };
    // The callback above is still set, so this one run of the menu both checks the sub-menus and
    // adds the force.
    m_vChoice = {"Add force", CForceObject::GetNameOfType(CForceObject::FORCE_DIRECTION)};
    m_cWindow.PopupRightClickMenu();
    ASSERT_EQ(1u, Model().GetForceObjects().size());
    EXPECT_EQ(CForceObject::FORCE_DIRECTION, Model().GetForceObjects().front()->GetForceType());

    // On the label: the viewport entries alone, straight in the root menu.
    m_fnLook = nullptr;
    // The path has a single step here, because on the label the viewport entries are not nested
    // under "Window" and "Viewport". The callback had to go for the same reason: the sub-menus it
    // asks for are not in this menu.
    m_vChoice = {"XZ Plane"};
    PointerAt(0.0f, 0.0f);
    m_cWindow.PopupRightClickMenu();
    EXPECT_EQ((std::vector<std::string>{"Perspective", "XY Plane", "XZ Plane", "YZ Plane", "Demo camera", "-",
                                        "Drop new perspective camera here", "-", "Lock camera", "Save camera",
                                        "Restore camera", "-", "Disable background image"}),
              m_vRoot);
    EXPECT_EQ(CProjection::XZ_PLANE, m_cWindow.DisplaySystem().GetCurrentProjectionType());
}

TEST_F(TreeWindowMenus, InGeneratorEditingWithNothingSelectedTheMenuSelectsTheRootAndOffersAddGeometry)
{
    // The addresses are kept only to be counted. A menu may be gone once its run ends, so they
    // must not be dereferenced.
    std::vector<QMenu*> vFilled;
    // With this hook set, the menu gains its add-geometry entry; the tests that leave it unset
    // expect the root menu to begin with "Add force".
    m_cWindow.m_sShellHooks.m_fnFillTemplateMenu = [&vFilled](QMenu& cMenu)
    {
        vFilled.push_back(&cMenu);
        cMenu.addAction("Template");
        return true;
    };
    ASSERT_EQ(0, m_cWindow.GetEditMode());
    CGenerator* pRoot = Model().GetStartGenerator();
    ASSERT_NE(nullptr, pRoot);
    m_cWindow.PopupRightClickMenu();
    ASSERT_FALSE(m_vRoot.empty());
    EXPECT_EQ("Add geometry>", m_vRoot[0]);
    EXPECT_EQ("-", m_vRoot[1]);
    // Nothing was selected before the menu, so the menu picks the start generator itself and the
    // geometry to add has a parent.
    EXPECT_TRUE(pRoot->IsSelected());
    EXPECT_EQ(1u, vFilled.size());

    // Only generators selected: the entry for the selection, and no clipboard command but Paste.
    Model().m_nNumGeneratorsSelected = 1;
    m_fnLook = [](QMenu& cMenu)
    {
        for (const char* pszEntry : {"Cut\tCtrl+X", "Copy\tCtrl+C", "Duplicate\tCtrl+D"})
            EXPECT_FALSE(Find(cMenu, pszEntry)->isEnabled()) << pszEntry;
    };
    // The menu judges the selection by the model's counts. The tests write the counts directly,
    // and they need not match any object: the next step counts a selected force although the model
    // holds none.
    m_cWindow.PopupRightClickMenu();
    EXPECT_EQ("Add geometry to selected>", m_vRoot[0]);

    // A force in the selection: no add-geometry entry, and the clipboard commands are offered.
    Model().m_nNumForcesSelected = 1;
    m_fnLook = [](QMenu& cMenu)
    {
        for (const char* pszEntry : {"Cut\tCtrl+X", "Copy\tCtrl+C", "Duplicate\tCtrl+D"})
            EXPECT_TRUE(Find(cMenu, pszEntry)->isEnabled()) << pszEntry;
    };
    m_cWindow.PopupRightClickMenu();
    // A mixed selection, one generator and one force by the counts, drops the add-geometry entry
    // together with the separator that followed it.
    EXPECT_EQ("Add force>", m_vRoot[0]);
}

TEST_F(TreeWindowMenus, ObjectNamesShowTheirAmpersandsAndAnEntryOfAnObjectThatWentDoesNothing)
{
    CForceObject* pForce = m_cWindow.AddForce(CForceObject::FORCE_DIRECTION);
    ASSERT_NE(nullptr, pForce);
    pForce->SetName("A&B");
    m_cWindow.SlotAddCollisionSphere();
    m_fnLook = [](QMenu& cMenu)
    {
        QMenu* pForces = SubMenu(*SubMenu(cMenu, "Select"), "Forces");
        ASSERT_NE(nullptr, pForces);
        // "&&" is how a menu shows one "&" rather than underlining the next letter.
        EXPECT_EQ((std::vector<std::string>{"All", "-", "A&&B"}), Entries(*pForces));
        EXPECT_EQ((std::vector<std::string>{"All", "-", "Sphere 1"}),
                  Entries(*SubMenu(*SubMenu(cMenu, "Select"), "Collision Objects")));
        // The check mark shows the selected state, and a new sphere is selected as soon as it is
        // added. The deletion below has to deselect it first for that reason.
        EXPECT_TRUE(Find(*SubMenu(*SubMenu(cMenu, "Select"), "Collision Objects"), "Sphere 1")->isChecked());
    };
    m_cWindow.PopupRightClickMenu();

    // The force goes while the menu runs (an undo in an idle pass): choosing its entry selects nothing.
    m_fnLook = nullptr;
    m_vChoice = {"Select", "Forces", "A&&B"};
    // Runs after the entry has been found and before it is triggered. The sphere is deselected
    // first so that the deletion takes the force alone.
    m_fnBeforeChoice = [this, pForce]()
    {
        Model().GetCollisionObjects().front()->Select(false);
        pForce->Select(true);
        m_cWindow.DeleteSelectedWindowObjects();
    };
    const int nCalls = SysApp().SelectAllCalls();
    m_cWindow.PopupRightClickMenu();
    EXPECT_TRUE(Model().GetForceObjects().empty());
    // The entry outlives its force, so its slot has to find the force in the model again before
    // acting. As it is no longer there, the slot must stop before it even touches the current
    // selection.
    EXPECT_EQ(nCalls, SysApp().SelectAllCalls());
}

// --- Gizmo, leaf-collision and scene-objects menus ------------------------------------------------------------

TEST_F(TreeWindowMenus, TheGizmosToolEntryOfTheToolInUseTurnsTheToolOff)
{
    Setting(CTreeWindow::PROP_MANIPULATOR_MODE).SetAsInt(1);
    // The setting reaches the manipulator only through a calculation. The menu's tool entry turns
    // the tool off when the manipulator is already in that mode, so the setting alone would not
    // prepare this case.
    m_cWindow.Calculate();
    ASSERT_TRUE(m_cWindow.DisplaySystem().m_cManipulator.Translating());
    m_vChoice = {"Translate\tW"};
    m_cWindow.SlotGizmo();
    EXPECT_EQ(0, Setting(CTreeWindow::PROP_MANIPULATOR_MODE).GetAsInt());
    // Brings the manipulator in line with the mode just set to 0, so that Rotate is chosen with no
    // tool in use and turns on as mode 2.
    m_cWindow.Calculate();
    m_vChoice = {"Rotate\tE"};
    m_cWindow.SlotGizmo();
    EXPECT_EQ(2, Setting(CTreeWindow::PROP_MANIPULATOR_MODE).GetAsInt());
    // The trailing tab belongs to the entry's text although no shortcut follows it; without it the
    // entry would not be found.
    m_vChoice = {"Local space\t"};
    m_cWindow.SlotGizmo();
    EXPECT_EQ(2, Setting(CTreeWindow::PROP_MANIPULATOR_COORDINATES).GetAsInt());
    // Without attached objects the orientation entries are offered disabled, the hint always.
    m_fnLook = [](QMenu& cMenu)
    {
        EXPECT_FALSE(Find(cMenu, "Orient Z to look vector\tY")->isEnabled());
        EXPECT_FALSE(Find(cMenu, "Hold 'T' to move object to next spot clicked")->isEnabled());
        EXPECT_TRUE(Find(cMenu, "Local space\t")->isChecked());
    };
    m_vChoice.clear();
    const int nRedraws = SysApp().ActiveDisplayRedraws();
    m_cWindow.SlotGizmo();
    // This menu asks for a redraw even when nothing is chosen, unlike the leaf-collision menu,
    // which asks for none in that case.
    EXPECT_EQ(nRedraws + 1, SysApp().ActiveDisplayRedraws());
}

TEST_F(TreeWindowMenus, TheLeafCollisionMenuSetsQualityOverlapAndSphericalTestsAndInvalidates)
{
    Model().SetCollisionQuality(0);
    m_fnLook = [](QMenu& cMenu)
    {
        EXPECT_EQ(
            (std::vector<std::string>{"None", "Low quality", "Medium quality", "High quality", "-",
                                      "Cluster plane overlap prevention>", "Use spherical test for leaves"}),
            Entries(cMenu));
        EXPECT_TRUE(Find(cMenu, "None")->isChecked());
        // With quality None the overlap and the spherical tests are offered disabled.
        EXPECT_FALSE(SubMenu(cMenu, "Cluster plane overlap prevention")->isEnabled());
        EXPECT_FALSE(Find(cMenu, "Use spherical test for leaves")->isEnabled());
    };
    m_vChoice = {"Medium quality"};
    m_cWindow.SlotCollision();
    // The entries stand in the order of the quality values, None being 0, so the third one gives
    // 2.
    EXPECT_EQ(2, Model().GetCollisionQuality());

    m_fnLook = nullptr;
    m_vChoice = {"Cluster plane overlap prevention", "Low"};
    m_cWindow.SlotCollision();
    EXPECT_FLOAT_EQ(0.15f, Model().m_fClusterPlaneScale);

    // A scale read from a document that is none of the four checks no entry.
    Model().m_fClusterPlaneScale = 0.2f;
    m_fnLook = [](QMenu& cMenu)
    {
        for (const QAction* pEntry : SubMenu(cMenu, "Cluster plane overlap prevention")->actions())
            EXPECT_FALSE(pEntry->isChecked()) << pEntry->text().toStdString();
    };
    const bool bSpherical = Model().m_bSphericalTests;
    // This works only because an earlier step set the quality to 2. With quality None the entry is
    // disabled and the runner would not trigger it.
    m_vChoice = {"Use spherical test for leaves"};
    m_cWindow.SlotCollision();
    EXPECT_EQ(!bSpherical, Model().m_bSphericalTests);

    // Nothing chosen changes nothing.
    m_fnLook = nullptr;
    m_vChoice.clear();
    const int nRedraws = SysApp().ActiveDisplayRedraws();
    m_cWindow.SlotCollision();
    EXPECT_EQ(nRedraws, SysApp().ActiveDisplayRedraws());
    // An odd scale survives a menu that is closed without a choice; opening the menu does not
    // round it to one of the entries.
    EXPECT_FLOAT_EQ(0.2f, Model().m_fClusterPlaneScale);
}

TEST_F(TreeWindowMenus, TheSceneObjectsMenuGathersTheKindsMenusAndAddsACollisionSphere)
{
    m_fnLook = [](QMenu& cMenu)
    {
        EXPECT_EQ(
            (std::vector<std::string>{"Forces>", "Collision objects>", "Scene cameras>", "Projectors>"}),
            Entries(cMenu));
        // The title here is "Collision objects", while the right-click menu's Select sub-menu has
        // "Collision Objects". The expected lists and the paths have to keep that difference in
        // case.
        EXPECT_EQ((std::vector<std::string>{"Add collision object>", "-", "Generate collision objects..."}),
                  Entries(*SubMenu(cMenu, "Collision objects")));
    };
    m_vChoice = {"Collision objects", "Add collision object", "Sphere"};
    m_cWindow.SlotSceneObjectsMenu();
    ASSERT_EQ(1u, Model().GetCollisionObjects().size());
    EXPECT_EQ("Sphere 1", Model().GetCollisionObjects().front()->GetName());
}

TEST_F(TreeWindowMenus, TheVisibilityMenuRunsTheModelsActionsAndTheShowMenuItsSwitches)
{
    m_vChoice = {"Ground"};
    m_cWindow.SlotNewShowMenu();
    EXPECT_FALSE(m_cWindow.IsGroundShadowOn());
    m_vChoice = {"Overlay", "Axis indicator"};
    m_cWindow.SlotNewShowMenu();
    EXPECT_FALSE(m_cWindow.IsAxisIndicatorOn());
    const unsigned int uiFlags = Model().GetDrawFlags();
    m_vChoice = {"Cages"};
    m_cWindow.SlotNewShowMenu();
    // The entry flips a single bit of the draw flags and must leave the others as they are, which
    // the exclusive or checks in one comparison.
    EXPECT_EQ(uiFlags ^ 0x100000u, Model().GetDrawFlags());
    // Beauty render switches the view switches off in the menu.
    m_cWindow.m_bBeautyRender = true;
    m_vChoice.clear();
    m_fnLook = [](QMenu& cMenu)
    {
        EXPECT_FALSE(Find(cMenu, "Grid")->isEnabled());
        EXPECT_FALSE(SubMenu(cMenu, "Overlay")->isEnabled());
        EXPECT_TRUE(Find(cMenu, "Beauty render")->isChecked());
    };
    m_cWindow.SlotNewShowMenu();

    m_fnLook = [](QMenu& cMenu)
    {
        // The list holds the raw texts. The single "&" in "E&xpose" marks the letter to underline
        // and is not shown, unlike the doubled one in an object's name.
        EXPECT_EQ((std::vector<std::string>{"Hide/unhide selected\tH", "Show all", "-", "Focus\tF",
                                            "Focus siblings\tShift+F", "Focus ancestors",
                                            "Clear focus\tCtrl+F", "-", "Conceal\tC", "E&xpose\tX"}),
                  Entries(cMenu));
    };
    m_cWindow.SlotVisibilityMenu();
    // The Show menu ran four times above, so a total of five means that SlotVisibilityMenu opened
    // exactly one menu.
    EXPECT_EQ(1, m_nMenus - 4);
}

TEST_F(TreeWindowMenus, WithoutAViewTheToolBarsRefreshChangesNothing)
{
    Model().SetDrawFlags(0x2u);
    const std::vector<QAction*>& vActions = m_cWindow.DrawFlagActions();
    // Fronds is checked by hand although its bit, 0x8, is not among the flags. A refresh that
    // followed the flags would clear the check, so a check that stays proves that the refresh did
    // nothing.
    vActions[1]->setChecked(true);
    m_cWindow.UpdateToolBar();
    EXPECT_TRUE(vActions[1]->isChecked());
    EXPECT_EQ(nullptr, m_cWindow.GetRibbonButton(CTreeWindow::RIBBON_HIGH));
}

TEST_F(TreeWindowMenus, InExportModeTheRibbonDisablesWindLightCollisionAndTheModesAndTheMenuStaysShut)
{
    // The group's view widget owns the window it hosts.
    auto* pWindow = new CTreeWindow;
    // Declared before the group, which is given its address, so that it is also destroyed after
    // it.
    const QSurfaceFormat cFormat;
    CDisplaySystemGroupWidget cGroup(pWindow, nullptr, &cFormat);
    // The ribbon's buttons exist only once the GUI is set up; in a window without a view
    // GetRibbonButton gives null.
    pWindow->InitializeGui(&cGroup);
    int nMenus = 0;
    // The fixture's runner belongs to m_cWindow. This second window needs its own, or its menus
    // would not be answered and counted here.
    pWindow->m_fnExecMenu = [&nMenus](QMenu&) -> QAction*
    {
        ++nMenus;
        return nullptr;
    };
    const std::vector<int> vDisabled = {CTreeWindow::RIBBON_WIND,      CTreeWindow::RIBBON_LIGHT,
                                        CTreeWindow::RIBBON_COLLISION, CTreeWindow::RIBBON_GENERATOR,
                                        CTreeWindow::RIBBON_NODE,      CTreeWindow::RIBBON_FREEHAND};
    SysApp().SetExportMode(true);
    // The export mode reaches the buttons through a refresh of the tool bar, both when it is set
    // and when it is lifted.
    pWindow->UpdateToolBar();
    // Goes through the whole ribbon and not just the listed buttons, so it also fails when export
    // mode disables a button it should leave alone. A new ribbon button that export mode disables
    // has to be added to the list.
    for (int nButton = 0; nButton < CTreeWindow::RIBBON_BUTTON_COUNT; ++nButton)
    {
        const bool bDisabled = std::find(vDisabled.begin(), vDisabled.end(), nButton) != vDisabled.end();
        EXPECT_EQ(!bDisabled, pWindow->GetRibbonButton(nButton)->isEnabled()) << nButton;
    }
    pWindow->PopupRightClickMenu();
    EXPECT_EQ(0, nMenus);
    SysApp().SetExportMode(false);
    pWindow->UpdateToolBar();
    for (int nButton : vDisabled)
        EXPECT_TRUE(pWindow->GetRibbonButton(nButton)->isEnabled()) << nButton;
    // Out of export mode the Wind and Light buttons each run their menu.
    for (const int nButton : {CTreeWindow::RIBBON_WIND, CTreeWindow::RIBBON_LIGHT})
    {
        const int nBefore = nMenus;
        // A click on a disabled button has no effect in Qt, so this has to come after export mode
        // is lifted and the tool bar refreshed.
        pWindow->GetRibbonButton(nButton)->click();
        EXPECT_EQ(nBefore + 1, nMenus) << nButton;
    }

    // The collapse toggle empties the texts but the resolution buttons' and stores the choice.
    QSettings().remove("preferences/m_bCompressedToolbar");
    // The stored choice outlives the process, so a value left from an earlier run could turn the
    // first click into an expansion. It is removed before the clicks for that reason, and again
    // afterwards to leave nothing for other tests.
    pWindow->GetRibbonButton(CTreeWindow::RIBBON_COLLAPSE)->click();
    EXPECT_TRUE(QSettings().value("preferences/m_bCompressedToolbar").toBool());
    EXPECT_TRUE(pWindow->GetRibbonButton(CTreeWindow::RIBBON_AO)->text().isEmpty());
    EXPECT_EQ("Medium", pWindow->GetRibbonButton(CTreeWindow::RIBBON_MEDIUM)->text().toStdString());
    pWindow->GetRibbonButton(CTreeWindow::RIBBON_COLLAPSE)->click();
    EXPECT_EQ("AO", pWindow->GetRibbonButton(CTreeWindow::RIBBON_AO)->text().toStdString());
    EXPECT_FALSE(QSettings().value("preferences/m_bCompressedToolbar").toBool());
    QSettings().remove("preferences/m_bCompressedToolbar");

    // The hidden Export button runs the main window's export command.
    int nExports = 0;
    pWindow->m_sShellHooks.m_fnExport = [&nExports]() { ++nExports; };
    // isHidden tells whether the button itself was hidden. isVisible would also be false for any
    // button in a parent that is not shown, so it would prove nothing here.
    EXPECT_TRUE(pWindow->GetRibbonButton(CTreeWindow::RIBBON_EXPORT)->isHidden());
    // click() asks only whether a button is enabled, not whether it is visible, so a hidden button
    // can still carry the command.
    pWindow->GetRibbonButton(CTreeWindow::RIBBON_EXPORT)->click();
    EXPECT_EQ(1, nExports);
}

TEST_F(TreeWindowMenus, AddOpensTheTemplatesMenuOrWithShiftOnTheButtonThePopupBelowIt)
{
    std::vector<QPoint> vPopups;
    m_cWindow.m_sShellHooks.m_fnAddGeometryDialog = [&vPopups](const QPoint& ptGlobal)
    { vPopups.push_back(ptGlobal); };
    m_cWindow.m_sShellHooks.m_fnFillTemplateMenu = [](QMenu& cMenu)
    {
        cMenu.addAction("Template");
        return true;
    };
    QPushButton cButton;
    cButton.setGeometry(10, 20, 80, 30);
    // Connected as a signal and not called directly, because the slot behaves differently when a
    // button sent it: that button's place decides where the popup opens.
    QObject::connect(&cButton, &QPushButton::clicked, &m_cWindow, &CTreeWindow::SlotAddGeometry);

    cButton.click();
    // Without Shift the slot runs a menu through the fixture's runner, filled by the template
    // hook, and leaves the dialog hook alone.
    EXPECT_EQ(std::vector<std::string>{"Template"}, m_vRoot);
    EXPECT_TRUE(vPopups.empty());

    // With Shift the popup opens at the button's lower-left corner; from a menu entry nothing opens.
    SysApp().SetModifiers(true, false, false);
    const int nMenus = m_nMenus;
    cButton.click();
    ASSERT_EQ(1u, vPopups.size());
    // The button is 30 pixels high, so its last row is 29 and not 30. The corner is the last pixel
    // inside the button, turned into screen coordinates.
    EXPECT_EQ(cButton.mapToGlobal(QPoint(0, 29)), vPopups.front());
    RunFromEntry(&CTreeWindow::SlotAddGeometry, QVariant());
    EXPECT_EQ(1u, vPopups.size());
    // With Shift held, neither the button nor the menu entry may fall back on the templates menu.
    EXPECT_EQ(nMenus, m_nMenus);
    // The modifiers live in the shared SysApp, so Shift is released again before the test ends.
    SysApp().SetModifiers(false, false, false);
}

TEST_F(TreeWindowMenus, ThePointersListMenuShowsAnAmpersandOfANameAndAnswersThePosition)
{
    std::vector<std::string> vShown;
    // The menu is answered from inside its own loop: the second entry chosen.
    QTimer::singleShot(0,
                       [&vShown]()
                       {
                           auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                           if (pMenu == nullptr)
                               return;
                           // Read while the menu is still open, since the Return key below closes
                           // it.
                           vShown = dvtest::MenuEntries(*pMenu);
                           // The second action becomes the active one, and Return then triggers it
                           // as a user's key press would. Positions count from 0, so the call that
                           // is waiting must answer 1.
                           pMenu->setActiveAction(pMenu->actions().at(1));
                           QKeyEvent cReturn(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                           QApplication::sendEvent(pMenu, &cReturn);
                       });
    // This function runs a menu loop of its own and does not pass through m_fnExecMenu. The timer
    // has to be set beforehand, because the call returns only once the menu is closed.
    EXPECT_EQ(1, PopupMenuAtCursor({"Trunk", "Rock & Roll"}));
    EXPECT_EQ((std::vector<std::string>{"Trunk", "Rock && Roll"}), vShown);
}

// --- Scene cameras ---------------------------------------------------------------------------------------------

namespace
{
// The names come in the model's order, which is the order of adding, so an index into this list is
// also an index into the model's cameras.
std::vector<std::string> CameraNames(const CTreeModel& cModel)
{
    std::vector<std::string> vNames;
    for (const CSceneCamera* pCamera : cModel.GetSceneCameras())
        vNames.push_back(pCamera->GetName());
    return vNames;
}
} // namespace

TEST_F(TreeWindowMenus, TheCamerasMenuGrowsWithTheCamerasAndAddsThemUniquelyNamedAsNewObjects)
{
    const std::vector<std::string> vAdd = {"Drop a camera here", "-", "Perspective", "Orthographic",
                                           "From FBX file"};
    // One list is stored per menu run, before that run's choice takes effect. Entry i therefore
    // shows the cameras added by the runs before it: none in the first list, one in the second and
    // three in the last.
    std::vector<std::vector<std::string>> vSeen;
    m_fnLook = [&vSeen](QMenu& cMenu)
    {
        QMenu* pCameras = SubMenu(cMenu, "Scene cameras");
        ASSERT_NE(nullptr, pCameras);
        EXPECT_TRUE(pCameras->isEnabled());
        vSeen.push_back(Entries(*pCameras));
    };
    m_vChoice = {"Scene cameras", "Add camera", "Perspective"};
    for (int i = 0; i < 2; ++i)
        m_cWindow.SlotSceneObjectsMenu();
    m_vChoice = {"Scene cameras", "Add camera", "Orthographic"};
    m_cWindow.SlotSceneObjectsMenu();
    m_vChoice.clear();
    m_cWindow.SlotSceneObjectsMenu();

    ASSERT_EQ(4u, vSeen.size());
    EXPECT_EQ(std::vector<std::string>{"Add camera>"}, vSeen[0]);
    // One camera: no "Select all".
    EXPECT_EQ((std::vector<std::string>{"Toggle visibility", "-", "Perspective camera", "-", "Add camera>"}),
              vSeen[1]);
    const std::vector<std::string> vNames = CameraNames(Model());
    ASSERT_EQ(3u, vNames.size());
    // Both were added by the same entry and would otherwise share one name. The menus list cameras
    // by name and the tests choose them by it, so two equal names could not be told apart.
    EXPECT_NE(vNames[0], vNames[1]);
    EXPECT_EQ((std::vector<std::string>{"Toggle visibility", "-", "Select all", "-", vNames[0], vNames[1],
                                        vNames[2], "-", "Add camera>"}),
              vSeen[3]);
    EXPECT_EQ(CSceneCamera::CAMERA_PERSPECTIVE, Model().GetSceneCameras()[1]->GetCameraType());
    EXPECT_EQ(CSceneCamera::CAMERA_ORTHOGRAPHIC, Model().GetSceneCameras()[2]->GetCameraType());
    // Each new camera is the selected new object of an undo record.
    const std::vector<dvtest::TestSysApp::SUndoCall> vUndo = SysApp().UndoCalls();
    ASSERT_EQ(3u, vUndo.size());
    for (std::size_t i = 0; i < 3; ++i)
    {
        // The undo record holds a pointer to the base class. The cast makes both sides the same
        // type before they are compared, as a base part need not lie at the object's own address.
        EXPECT_EQ(static_cast<OrlSandboxIcon*>(Model().GetSceneCameras()[i]), vUndo[i].m_pObject);
        EXPECT_EQ("new camera", vUndo[i].m_strLabel);
        EXPECT_TRUE(vUndo[i].m_bCreated);
    }
    EXPECT_TRUE(Model().GetSceneCameras()[2]->IsSelected());

    // The right-click menu's "Add scene camera" holds the same entries.
    m_fnLook = [&vAdd](QMenu& cMenu)
    {
        ASSERT_NE(nullptr, SubMenu(cMenu, "Add scene camera"));
        const QMenu& cAdd = *SubMenu(cMenu, "Add scene camera");
        EXPECT_EQ(vAdd, Entries(cAdd));
        // The kinds show the program's camera pictures: the lens widens for perspective.
        const QImage cPerspective = Find(cAdd, "Perspective")->icon().pixmap(16, 16).toImage();
        const QImage cOrthographic = Find(cAdd, "Orthographic")->icon().pixmap(16, 16).toImage();
        EXPECT_FALSE(cPerspective.isNull());
        EXPECT_FALSE(cOrthographic.isNull());
        EXPECT_NE(cPerspective, cOrthographic);
        // The entry for cameras from a file shares the orthographic picture, while the perspective
        // entry must differ from both.
        EXPECT_EQ(cOrthographic, Find(cAdd, "From FBX file")->icon().pixmap(16, 16).toImage());
    };
    m_cWindow.PopupRightClickMenu();
    EXPECT_EQ(1u, vSeen[0].size());
}

TEST_F(TreeWindowMenus, ToggleVisibilityShowsAllCamerasWhenOneIsHiddenAndSelectionTakesOnlyHeldCameras)
{
    m_vChoice = {"Scene cameras", "Add camera", "Perspective"};
    for (int i = 0; i < 3; ++i)
        m_cWindow.SlotSceneObjectsMenu();
    // A copy of the pointers, so the loops below do not depend on the model's own list staying put
    // while menus run.
    const std::vector<CSceneCamera*> vCameras = Model().GetSceneCameras();
    ASSERT_EQ(3u, vCameras.size());
    // One of three hidden is the mixed state. The first toggle shows all three instead of flipping
    // each one, which would hide the two visible ones; the second finds none hidden and hides them
    // all.
    vCameras[1]->Hide(true);
    m_vChoice = {"Scene cameras", "Toggle visibility"};
    m_cWindow.SlotSceneObjectsMenu();
    for (const CSceneCamera* pCamera : vCameras)
        EXPECT_FALSE(pCamera->IsHidden());
    m_cWindow.SlotSceneObjectsMenu();
    for (const CSceneCamera* pCamera : vCameras)
        EXPECT_TRUE(pCamera->IsHidden());

    // A new camera arrives selected, so the selection is cleared before the menu picks one by
    // name.
    for (CSceneCamera* pCamera : vCameras)
        pCamera->Select(false);
    m_vChoice = {"Scene cameras", vCameras[1]->GetName()};
    m_cWindow.SlotSceneObjectsMenu();
    EXPECT_TRUE(vCameras[1]->IsSelected());
    EXPECT_EQ(vCameras[1], m_cWindow.GetActiveOrSelectedSceneCamera());
    // Two selected and no view through a camera: none is the one to export from.
    m_vChoice = {"Scene cameras", "Select all"};
    m_cWindow.SlotSceneObjectsMenu();
    for (const CSceneCamera* pCamera : vCameras)
        EXPECT_TRUE(pCamera->IsSelected());
    // The camera to export from must be unambiguous. One selected camera was the answer above;
    // with all of them selected there is none, as no view looks through a camera that could decide
    // it.
    EXPECT_EQ(nullptr, m_cWindow.GetActiveOrSelectedSceneCamera());

    // An address the model no longer holds selects nothing.
    for (CSceneCamera* pCamera : vCameras)
        pCamera->Select(false);
    // The address of a local int cannot be that of a camera. The slot may only compare it with the
    // cameras the model holds, since reading through it as a camera would be undefined.
    int nBogus = 0;
    RunFromEntry(&CTreeWindow::SlotSelectCamera,
                 QVariant::fromValue(static_cast<qulonglong>(reinterpret_cast<std::uintptr_t>(&nBogus))));
    for (const CSceneCamera* pCamera : vCameras)
        EXPECT_FALSE(pCamera->IsSelected());
}

TEST_F(TreeWindowMenus, TheViewportEntriesLookThroughACameraDropOneAndKeepLockSaveAndRestoreTheView)
{
    m_vChoice = {"Scene cameras", "Add camera", "Orthographic"};
    m_cWindow.SlotSceneObjectsMenu();
    m_vChoice = {"Window", "Viewport", "Drop new perspective camera here"};
    m_cWindow.PopupRightClickMenu();
    ASSERT_EQ(2u, Model().GetSceneCameras().size());
    // The orthographic camera was added first and holds index 0, so the dropped one is at index 1.
    CSceneCamera* pDropped = Model().GetSceneCameras()[1];
    EXPECT_EQ("Dropped perspective camera", pDropped->GetName());
    EXPECT_EQ(CSceneCamera::CAMERA_PERSPECTIVE, pDropped->GetCameraType());

    // Lock, then save and restore stay disabled until unlocked.
    C3dDisplaySystem& cView = m_cWindow.DisplaySystem();
    m_fnLook = nullptr;
    m_vChoice = {"Window", "Viewport", "Lock camera"};
    m_cWindow.PopupRightClickMenu();
    ASSERT_TRUE(cView.GetProjection(cView.m_nActiveViewport)->IsLocked());
    m_fnLook = [](QMenu& cMenu)
    {
        const QMenu& cViewport = *SubMenu(*SubMenu(cMenu, "Window"), "Viewport");
        EXPECT_TRUE(Find(cViewport, "Lock camera")->isChecked());
        EXPECT_FALSE(Find(cViewport, "Save camera")->isEnabled());
    };
    // The entry is disabled, so the runner does not trigger it. This stands for a user who finds
    // it greyed out, and the view must end up without a saved camera.
    m_vChoice = {"Window", "Viewport", "Save camera"};
    m_cWindow.PopupRightClickMenu();
    EXPECT_FALSE(cView.GetProjection(cView.m_nActiveViewport)->HasSavedCamera());
    m_fnLook = nullptr;
    // "Lock camera" is a toggle: the same entry that locked the view unlocks it.
    m_vChoice = {"Window", "Viewport", "Lock camera"};
    m_cWindow.PopupRightClickMenu();
    EXPECT_FALSE(cView.GetProjection(cView.m_nActiveViewport)->IsLocked());
    m_vChoice = {"Window", "Viewport", "Save camera"};
    m_cWindow.PopupRightClickMenu();
    EXPECT_TRUE(cView.GetProjection(cView.m_nActiveViewport)->HasSavedCamera());

    // The second camera's entry: the view looks through it, checked in the next menu.
    m_vChoice = {"Window", "Viewport", "Dropped perspective camera"};
    m_cWindow.PopupRightClickMenu();
    EXPECT_EQ(pDropped, cView.GetProjection(cView.m_nActiveViewport)->GetSceneCamera());
    // Once the view looks through a camera, that camera is the answer here.
    EXPECT_EQ(pDropped, m_cWindow.GetActiveOrSelectedSceneCamera());
    m_fnLook = [](QMenu& cMenu)
    {
        const QMenu& cViewport = *SubMenu(*SubMenu(cMenu, "Window"), "Viewport");
        ASSERT_NE(nullptr, Find(cViewport, "Dropped perspective camera"));
        ASSERT_NE(nullptr, Find(cViewport, "Orthographic camera"));
        EXPECT_TRUE(Find(cViewport, "Dropped perspective camera")->isChecked());
        EXPECT_FALSE(Find(cViewport, "Orthographic camera")->isChecked());
    };
    m_vChoice.clear();
    m_cWindow.PopupRightClickMenu();
    // An index outside the list changes nothing.
    for (int nIndex : {-1, 2})
    {
        // Two cameras make 0 and 1 the valid indexes, so -1 and 2 are the nearest values outside
        // on each side. Both must leave the present view as it is.
        RunFromEntry(&CTreeWindow::SlotCameraProjection, nIndex);
        EXPECT_EQ(pDropped, cView.GetProjection(cView.m_nActiveViewport)->GetSceneCamera());
    }
    // The camera reported gone (as an undone add reports it): the view no longer looks through it.
    m_cWindow.OnObjectDeletion(pDropped);
    EXPECT_EQ(nullptr, cView.GetProjection(cView.m_nActiveViewport)->GetSceneCamera());
    EXPECT_EQ(CProjection::PERSPECTIVE, cView.GetCurrentProjectionType());
}

TEST_F(TreeWindowMenus, TheWindowsCameraFileOffersItsCamerasAndAMissingOneAlertsOnceWithAPerspectiveView)
{
    C3dDisplaySystem& cView = m_cWindow.DisplaySystem();
    // The view starts away from perspective, so finding perspective after the calculation proves
    // that reading the file changed it.
    cView.SetCurrentProjectionType(CProjection::XY_PLANE, nullptr, nullptr);
    const std::string strFile = std::string(DV_SCENE_TEST_DATA) + "/scene_cameras.fbx";
    Setting(CTreeWindow::PROP_CAMERA_FBX_FILE).SetAsString(strFile);
    // A changed setting is acted on at the next calculation, so the reader can only be asked for
    // after this call.
    m_cWindow.CalculateIfDirty();
    ASSERT_NE(nullptr, m_cWindow.GetCameraFbxFile());
    EXPECT_EQ(CProjection::PERSPECTIVE, cView.GetCurrentProjectionType());
    EXPECT_EQ(1, SysApp().Count("<alert>Deprecated FBX camera detected (Dolly)"));
    m_fnLook = [](QMenu& cMenu)
    {
        const std::vector<std::string> vEntries = Entries(*SubMenu(*SubMenu(cMenu, "Window"), "Viewport"));
        // Guards the range below, whose end at begin() + 8 would lie past the list if it were
        // shorter.
        ASSERT_GE(vEntries.size(), 8u);
        // The five fixed views, "Perspective" to "Demo camera", take positions 0 to 4. The file's
        // cameras follow as a section of their own: a separator at 5, then the names at 6 and 7.
        EXPECT_EQ((std::vector<std::string>{"-", "Dolly", "Plan"}),
                  std::vector<std::string>(vEntries.begin() + 5, vEntries.begin() + 8));
    };
    m_vChoice = {"Window", "Viewport", "Plan"};
    m_cWindow.PopupRightClickMenu();
    EXPECT_EQ(1, SysApp().Count("<alert>Deprecated FBX camera detected (Plan)"));

    // A file that is gone: the alert once, no reader and a perspective view; the next runs stay quiet.
    cView.SetCurrentProjectionType(CProjection::XZ_PLANE, nullptr, nullptr);
    const std::string strGone = std::string(DV_SCENE_TEST_DATA) + "/no_such_cameras.fbx";
    Setting(CTreeWindow::PROP_CAMERA_FBX_FILE).SetAsString(strGone);
    m_cWindow.CalculateIfDirty();
    // The second run is the point of the test: the file is still missing, but the alert counted
    // below must not be raised again.
    m_cWindow.CalculateIfDirty();
    // The earlier file had a reader, so null here also shows that it is dropped and not kept when
    // the new file cannot be read.
    EXPECT_EQ(nullptr, m_cWindow.GetCameraFbxFile());
    EXPECT_EQ(1, SysApp().Count("<alert>No cameras were found in '" + strGone + "'"));
}
