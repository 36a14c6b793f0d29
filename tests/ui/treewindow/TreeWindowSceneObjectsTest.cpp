// The tree window's forces, collision objects and projectors without a widget: the menus that list, select,
// show, hide and add them, the objects they add, the keys that show and hide them and the wind switch,
// the force kinds' icons, and the hooks through which the generation editor reaches the same commands.

#include "ui/treewindow/CTreeWindow.h"
#include "ui/treewindow/CTreeWindowEditorHooks.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"
#include "scene/CCollisionObject.h"
#include "scene/CFan.h"
#include "scene/CForceObject.h"
#include "scene/CProjector.h"

#include "assets/CAssets.h"
#include "framework/OrlProperty.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/TestTreeBuilder.h"
#include "tests/ui/widgets/MenuEntries.h"

#include <QAction>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QTemporaryDir>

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
// These names are references to the shared helper functions. In the texts they give, as the
// expected lists below show, a separator is "-", a sub-menu ends in ">" and a shortcut follows its
// entry after a tab.
const auto& Entries = dvtest::MenuEntries;
const auto& Find = dvtest::MenuEntry;

// Packs an address the way the menu entries carry it, as an unsigned 64-bit number in the action's
// data. It takes const void*, so that the address of something that is no scene object can be
// passed as well.
QVariant Pointer(const void* pObject)
{
    return QVariant::fromValue(static_cast<qulonglong>(reinterpret_cast<std::uintptr_t>(pObject)));
}

// Each test gets its own window without a widget, whose model holds two generators, Trunk on level
// 1 and Limbs on level 2. Menus that the window would run are answered by the fixture: it notes
// their entries and triggers the one a test picks. Commands are reached through filled menus,
// through slots run as from an entry, or through key presses, and the results are read from the
// model, the window's display objects and the application's records.
class TreeWindowSceneObjects : public testing::Test
{
protected:
    void SetUp() override
    {
        // The window is a member and so was built before this call; clearing here also drops
        // whatever its construction recorded, and a test that compares UndoLabels with a full list
        // starts from none.
        SysApp().Clear();
        m_pTrunk = m_cTree.AddGenerator(m_cTree.GiveTemplate(std::make_unique<dvtest::CTestNode>()),
                                        dvtest::SGeneratorOptions().Level(1));
        m_pTrunk->SetName("Trunk");
        m_pLimbs = m_cTree.AddGenerator(m_cTree.GiveTemplate(std::make_unique<dvtest::CTestNode>()),
                                        dvtest::SGeneratorOptions().Level(2));
        m_pLimbs->SetName("Limbs");
        // Takes the place of running a popup menu, which would wait for a user. The entries are
        // noted before the choice, since the chosen command may change the model they describe.
        // Without a chooser the answer is null, as from a menu closed without a choice.
        m_cWindow.m_fnExecMenu = [this](QMenu& cMenu) -> QAction*
        {
            m_vMenus.push_back(Entries(cMenu));
            QAction* pChosen = m_fnChoose ? m_fnChoose(cMenu) : nullptr;
            // QMenu::exec both triggers the chosen action and returns it, so the replacement does
            // both; returning it alone would leave the command unrun.
            if (pChosen != nullptr)
                pChosen->trigger();
            return pChosen;
        };
    }
    void TearDown() override { SysApp().Clear(); }

    CTreeModel& Model() { return m_cWindow.GetModel(); }
    // The slot run as a menu entry with that data runs it.
    void RunFromEntry(void (CTreeWindow::*pfnSlot)(), const QVariant& cData)
    {
        // The slot takes its data from the action that sends it, so it has to be run through an
        // action. A plain call has no sender, which is the case the force selection test ends
        // with.
        dvtest::RunAsMenuEntry(m_cWindow, pfnSlot, cData);
    }
    // Hands the event straight to the window's handler, without a widget or an event queue, so the
    // effect is there when the call returns.
    void Key(int nKey)
    {
        QKeyEvent cEvent(QEvent::KeyPress, nKey, Qt::NoModifier);
        m_cWindow.KeyPressEvent(&cEvent);
    }
    // Compares addresses with the list the window fills in and calls nothing on the object.
    // Whether an object is hidden is asked separately with IsHidden.
    bool Shown(const OrlDisplayObject* pObject) const
    {
        std::vector<OrlDisplayObject*> vShown;
        m_cWindow.GetDisplayObjects(vShown);
        return std::find(vShown.begin(), vShown.end(), pObject) != vShown.end();
    }
    // Gives the labels in the order the undo calls were made, so comparing with a list of one
    // label also proves that there was just one call.
    std::vector<std::string> UndoLabels() const
    {
        std::vector<std::string> vLabels;
        for (const auto& sCall : SysApp().UndoCalls())
            vLabels.push_back(sCall.m_strLabel);
        return vLabels;
    }

    // Must stay ahead of m_cTree, whose initialiser takes this window's model. Members are built
    // in this order and destroyed in reverse, so the builder goes before the model it refers to.
    CTreeWindow m_cWindow;
    dvtest::CTestTreeBuilder m_cTree{m_cWindow.GetModel()};
    CGenerator* m_pTrunk = nullptr;
    CGenerator* m_pLimbs = nullptr;
    // One list of entry texts for each menu run, oldest first.
    std::vector<std::vector<std::string>> m_vMenus;
    // Picks the entry to trigger in a menu that is run; left empty, the menu closes without a
    // choice.
    std::function<QAction*(QMenu&)> m_fnChoose;
};
} // namespace

// --- Forces ------------------------------------------------------------------------------------------------

TEST_F(TreeWindowSceneObjects, TheForcesMenuListsTogglesAndSelectsOnlyWithForcesAndSelectAllFromTwo)
{
    const std::vector<std::string> vAdd = {"Add force>"};
    // The second force of one kind is listed as "Direction 2", so names are kept apart. The toggle
    // entry needs one force and "Select all" needs two.
    const struct
    {
        int m_nForces;
        std::vector<std::string> m_vEntries;
    } asCases[] = {
        {0, vAdd},
        {1, {"Toggle visibility\t6", "-", "Direction", "-", "Add force>"}},
        {2, {"Toggle visibility\t6", "-", "Select all", "-", "Direction", "Direction 2", "-", "Add force>"}},
    };
    for (const auto& sCase : asCases)
    {
        // Adds only what is lacking, because the forces of the earlier cases stay in the model.
        // The counts in the table must therefore rise from row to row; here each step from 0 to 1
        // to 2 adds one force.
        while (static_cast<int>(Model().GetForceObjects().size()) < sCase.m_nForces)
            m_cWindow.AddForce(CForceObject::FORCE_DIRECTION);
        QMenu cMenu;
        m_cWindow.AddForcesMenu(cMenu);
        EXPECT_EQ(sCase.m_vEntries, Entries(cMenu)) << sCase.m_nForces << " forces";
    }
}

TEST_F(TreeWindowSceneObjects, TheAddForceMenuOffersEveryKindButGeometryWhichHasItsOwnSubMenuOfMeshes)
{
    Model().GetAssets()->MakeNewMesh("Rock", -1);
    Model().GetAssets()->MakeNewMesh("Wall", -1);
    QMenu cMenu;
    m_cWindow.AddForcesMenu(cMenu);
    QMenu* pAdd = SubMenu(cMenu, "Add force");
    ASSERT_NE(nullptr, pAdd);
    std::vector<std::string> vKinds;
    // Kind 6 is left out because it is geometry: it has no plain entry but the sub-menu that
    // closes the list.
    for (int nType : {0, 1, 2, 3, 4, 5, 7, 8, 9, 10})
        vKinds.push_back(CForceObject::GetNameOfType(nType));
    vKinds.push_back("Geometry>");
    EXPECT_EQ(vKinds, Entries(*pAdd));
    // A plain entry carries the number of its kind as data, which is how one slot can serve them
    // all.
    EXPECT_EQ(7, Find(*pAdd, CForceObject::GetNameOfType(7))->data().toInt());

    QMenu* pGeometry = SubMenu(*pAdd, "Geometry");
    ASSERT_NE(nullptr, pGeometry);
    EXPECT_EQ(
        (std::vector<std::string>{"From selected generators", "No specified mesh", "-", "Rock", "Wall"}),
        Entries(*pGeometry));
    EXPECT_FALSE(Find(*pGeometry, "From selected generators")->isEnabled());
    EXPECT_EQ(6, Find(*pGeometry, "No specified mesh")->data().toInt());
    // The kinds end at 10, so a larger number stands for a mesh: Wall, the second one listed,
    // carries 12, while "No specified mesh" carries the bare geometry kind 6.
    EXPECT_EQ(12, Find(*pGeometry, "Wall")->data().toInt());

    // The mesh entry makes a geometry force of that mesh, named after it, shown in the view.
    Find(*pGeometry, "Wall")->trigger();
    // An assertion that stops the test, since front() on an empty list is undefined.
    ASSERT_EQ(1u, Model().GetForceObjects().size());
    CForceObject* pWall = Model().GetForceObjects().front();
    EXPECT_EQ("Wall", pWall->GetName());
    EXPECT_EQ(CForceObject::FORCE_GEOMETRY, pWall->GetForceType());
    EXPECT_TRUE(Shown(pWall));
    EXPECT_EQ(std::vector<std::string>{"new force"}, UndoLabels());

    m_pTrunk->Select(true);
    // A fresh menu is filled after the selection, so that Find cannot meet an entry made while
    // nothing was selected.
    QMenu cAgain;
    m_cWindow.AddForcesMenu(cAgain);
    EXPECT_TRUE(
        Find(*SubMenu(*SubMenu(cAgain, "Add force"), "Geometry"), "From selected generators")->isEnabled());
}

TEST_F(TreeWindowSceneObjects, AGeometryForceFromTheSelectionIsNamedAfterItsOnlyGeneratorOrGenerators)
{
    // The third case repeats the selection of the second on purpose. The force made by the second
    // is still in the model under the name "generators", so the new one becomes "generators 2".
    const struct
    {
        std::vector<CGenerator*> m_vSelected;
        const char* m_pszName;
    } asCases[] = {
        {{m_pLimbs}, "Limbs"}, {{m_pTrunk, m_pLimbs}, "generators"}, {{m_pTrunk, m_pLimbs}, "generators 2"}};
    for (const auto& sCase : asCases)
    {
        // Drops the undo call of the case before; otherwise the second case would read two "new
        // force" labels where one is expected.
        SysApp().Clear();
        // Sets both generators, selected or not, so that nothing of the previous case's selection
        // is left over.
        for (CGenerator* pGenerator : {m_pTrunk, m_pLimbs})
            pGenerator->Select(std::find(sCase.m_vSelected.begin(), sCase.m_vSelected.end(), pGenerator) !=
                               sCase.m_vSelected.end());
        CForceObject* pForce = m_cWindow.AddMeshForceFromSelectedGenerators(false);
        ASSERT_NE(nullptr, pForce);
        EXPECT_EQ(sCase.m_pszName, pForce->GetName());
        EXPECT_EQ(CForceObject::FORCE_GEOMETRY, pForce->GetForceType());
        EXPECT_TRUE(pForce->IsGeneratorSource());
        std::vector<CGenerator*> vSources;
        pForce->GetGenerators(vSources);
        std::vector<CGenerator*> vExpected = sCase.m_vSelected;
        // The order in which a force gives its generators is not part of what is checked, so both
        // lists are sorted by address before they are compared.
        std::sort(vSources.begin(), vSources.end());
        std::sort(vExpected.begin(), vExpected.end());
        EXPECT_EQ(vExpected, vSources) << sCase.m_pszName;
        EXPECT_TRUE(Shown(pForce));
        EXPECT_EQ(std::vector<std::string>{"new force"}, UndoLabels());
        EXPECT_TRUE(pForce->IsSelected());
    }
}

TEST_F(TreeWindowSceneObjects, SelectingAForceFromItsEntryUsesItOnlyWhileTheModelHoldsIt)
{
    CForceObject* pFirst = m_cWindow.AddForce(CForceObject::FORCE_DIRECTION);
    CForceObject* pSecond = m_cWindow.AddForce(CForceObject::FORCE_CURL);
    // Nothing may be selected beforehand, or the checks after the slot could pass on a selection
    // left from adding the forces.
    for (CForceObject* pForce : Model().GetForceObjects())
        pForce->Select(false);

    RunFromEntry(&CTreeWindow::SlotSelectForce, Pointer(pFirst));
    EXPECT_TRUE(pFirst->IsSelected());
    EXPECT_FALSE(pSecond->IsSelected());
    // Zero in place of an address selects every force: pFirst stays selected and pSecond joins it.
    RunFromEntry(&CTreeWindow::SlotSelectForce, 0);
    EXPECT_TRUE(pFirst->IsSelected());
    EXPECT_TRUE(pSecond->IsSelected());

    // An address that is no force of the model (one deleted while the menu ran) changes nothing.
    const int nCalls = SysApp().SelectAllCalls();
    pSecond->Select(false);
    // A valid address, but of an int. The slot has to look it up among the model's forces before
    // it uses it as one, since calling a method through it would be undefined.
    int nStranger = 0;
    RunFromEntry(&CTreeWindow::SlotSelectForce, Pointer(&nStranger));
    EXPECT_EQ(nCalls, SysApp().SelectAllCalls());
    EXPECT_FALSE(pSecond->IsSelected());
    // Without an action sending it the slot does nothing.
    m_cWindow.SlotSelectForce();
    EXPECT_EQ(nCalls, SysApp().SelectAllCalls());
}

TEST_F(TreeWindowSceneObjects, KeySixShowsEveryListedForceWhenOneIsHiddenAndLeavesModelGeometryForcesAlone)
{
    CForceObject* pDirection = m_cWindow.AddForce(CForceObject::FORCE_DIRECTION);
    CForceObject* pMagnet = m_cWindow.AddForce(CForceObject::FORCE_MAGNET);
    CForceObject* pPlainMesh = m_cWindow.AddForce(CForceObject::FORCE_GEOMETRY);
    // The selection has to be made first, as the next call takes its generators from it.
    m_pTrunk->Select(true);
    CForceObject* pFromGenerators = m_cWindow.AddMeshForceFromSelectedGenerators(false);
    CForceObject* pIncluded = m_cWindow.AddForce(CForceObject::FORCE_GEOMETRY);
    // This property alone sets pIncluded apart from pPlainMesh: both are geometry forces without
    // generators, yet the key changes only pPlainMesh.
    pIncluded->GetIncludeInModelProperty()->SetAsBool(true);
    pDirection->Hide(true);
    pFromGenerators->Hide(true);

    // The three listed forces start mixed, with pDirection hidden and the others shown. One hidden
    // force is enough to show all three; at the second press none is hidden, so all three are
    // hidden. Flipping each force by itself would have kept them mixed.
    Key(Qt::Key_6);
    for (CForceObject* pForce : {pDirection, pMagnet, pPlainMesh})
        EXPECT_FALSE(pForce->IsHidden()) << pForce->GetName();
    Key(Qt::Key_6);
    for (CForceObject* pForce : {pDirection, pMagnet, pPlainMesh})
        EXPECT_TRUE(pForce->IsHidden()) << pForce->GetName();
    EXPECT_TRUE(pFromGenerators->IsHidden());
    EXPECT_FALSE(pIncluded->IsHidden());

    // While the tool bar is refreshed the switch does nothing.
    m_cWindow.m_bUpdatingToolBar = true;
    // The second key press left pDirection hidden, so a switch that did run with true would be
    // seen by it showing again.
    m_cWindow.SlotToggleForces(true);
    EXPECT_TRUE(pDirection->IsHidden());
    m_cWindow.m_bUpdatingToolBar = false;
}

// --- Collision objects -------------------------------------------------------------------------------------

TEST_F(TreeWindowSceneObjects, CollisionObjectsAreNumberedFromOneAndMadeAtTheOrigin)
{
    m_cWindow.SlotAddCollisionSphere();
    m_cWindow.SlotAddCollisionSphere();
    m_cWindow.SlotAddCollisionCapsule();
    const std::vector<CCollisionObject*>& vObjects = Model().GetCollisionObjects();
    ASSERT_EQ(3u, vObjects.size());
    // Each shape has its own count: the third object made is the first capsule and is therefore
    // "Capsule 1", not "Capsule 3".
    EXPECT_EQ("Sphere 1", vObjects[0]->GetName());
    EXPECT_EQ("Sphere 2", vObjects[1]->GetName());
    EXPECT_EQ("Capsule 1", vObjects[2]->GetName());
    EXPECT_FALSE(vObjects[0]->IsCapsule());
    EXPECT_TRUE(vObjects[2]->IsCapsule());
    OrlVec3 vecFirst, vecSecond;
    float fRadius = 0.0f;
    bool bCapsule = false;
    std::string strUserData;
    // A new capsule has radius 5 and runs along z from 0 to 5.
    vObjects[2]->GetInfo(vecFirst, fRadius, bCapsule, vecSecond, strUserData);
    EXPECT_EQ(5.0f, fRadius);
    EXPECT_EQ(0.0f, vecFirst.z);
    EXPECT_EQ(5.0f, vecSecond.z);
    for (CCollisionObject* pObject : vObjects)
    {
        EXPECT_TRUE(Shown(pObject));
        // All three are selected at the end, so adding an object here does not take the earlier
        // ones out of the selection.
        EXPECT_TRUE(pObject->IsSelected());
    }
    // No undo record is made.
    EXPECT_TRUE(UndoLabels().empty());
}

TEST_F(TreeWindowSceneObjects, TheCollisionMenuListsSelectsAndAddsThroughItsEntries)
{
    // Three menus are filled as the model grows. With no object there is nothing to toggle or
    // list, with one the toggle and its name appear, and with two "Select all" comes as well.
    QMenu cEmpty;
    m_cWindow.AddCollisionObjectsMenu(cEmpty);
    EXPECT_EQ((std::vector<std::string>{"Add collision object>", "-", "Generate collision objects..."}),
              Entries(cEmpty));

    m_cWindow.SlotAddCollisionSphere();
    QMenu cOne;
    m_cWindow.AddCollisionObjectsMenu(cOne);
    EXPECT_EQ((std::vector<std::string>{"Toggle visibility\t7", "-", "Sphere 1", "-", "Add collision object>",
                                        "-", "Generate collision objects..."}),
              Entries(cOne));
    // The capsule entry of the add sub-menu adds a capsule.
    Find(*SubMenu(cOne, "Add collision object"), "Capsule")->trigger();
    ASSERT_EQ(2u, Model().GetCollisionObjects().size());
    CCollisionObject* pSphere = Model().GetCollisionObjects()[0];
    CCollisionObject* pCapsule = Model().GetCollisionObjects()[1];

    QMenu cTwo;
    m_cWindow.AddCollisionObjectsMenu(cTwo);
    // Index 2, because the toggle entry and a separator come first; "Select all" stands ahead of
    // the objects' names.
    EXPECT_EQ("Select all", Entries(cTwo)[2]);
    // New objects arrive selected, so both are deselected before the entries are tried.
    pSphere->Select(false);
    pCapsule->Select(false);
    Find(cTwo, "Sphere 1")->trigger();
    EXPECT_TRUE(pSphere->IsSelected());
    Find(cTwo, "Select all")->trigger();
    EXPECT_TRUE(pCapsule->IsSelected());

    // Key 7 hides them all while any shows, then shows them all.
    Key(Qt::Key_7);
    EXPECT_TRUE(pSphere->IsHidden() && pCapsule->IsHidden());
    // Leaves the sphere shown and the capsule hidden. In that mixed state the key shows both, as
    // key 6 does with forces; it hid both at the first press because none was hidden.
    pSphere->Hide(false);
    Key(Qt::Key_7);
    EXPECT_TRUE(!pSphere->IsHidden() && !pCapsule->IsHidden());
}

// --- Projectors --------------------------------------------------------------------------------------------

TEST_F(TreeWindowSceneObjects, ProjectorsComeFromTheirShapeEntriesAndTheAddOnlyMenuListsNone)
{
    QMenu cMenu;
    m_cWindow.AddProjectorsMenu(cMenu, false);
    EXPECT_EQ(std::vector<std::string>{"Add projector>"}, Entries(cMenu));
    EXPECT_EQ((std::vector<std::string>{"Disk", "Rectangle", "Sphere", "Cylinder", "Capsule", "Spot"}),
              Entries(*SubMenu(cMenu, "Add projector")));
    Find(*SubMenu(cMenu, "Add projector"), "Cylinder")->trigger();
    ASSERT_EQ(1u, Model().GetProjectors().size());
    CProjector* pCylinder = Model().GetProjectors().front();
    EXPECT_EQ(CProjector::PROJECTOR_CYLINDER, pCylinder->GetShapeTypeProperty()->GetAsInt());
    EXPECT_TRUE(pCylinder->IsSelected());
    EXPECT_TRUE(Shown(pCylinder));

    // A shape outside the six adds nothing.
    RunFromEntry(&CTreeWindow::SlotAddProjector, 6);
    // Text that is no number becomes 0 under a plain QVariant::toInt, and 0 would pass as a shape.
    // The slot therefore has to notice the failed conversion as well as a number past the sixth
    // shape.
    RunFromEntry(&CTreeWindow::SlotAddProjector, QString("Disk"));
    EXPECT_EQ(1u, Model().GetProjectors().size());

    // The model now holds a projector, so the two forms of the menu differ: with true it offers
    // adding alone, with false it lists the cylinder and the toggle too.
    QMenu cAddOnly;
    m_cWindow.AddProjectorsMenu(cAddOnly, true);
    EXPECT_EQ(std::vector<std::string>{"Add projector>"}, Entries(cAddOnly));
    QMenu cAll;
    m_cWindow.AddProjectorsMenu(cAll, false);
    EXPECT_EQ(
        (std::vector<std::string>{"Toggle visibility\t9", "-", pCylinder->GetName(), "-", "Add projector>"}),
        Entries(cAll));

    Key(Qt::Key_9);
    EXPECT_TRUE(pCylinder->IsHidden());
    Key(Qt::Key_9);
    EXPECT_FALSE(pCylinder->IsHidden());
}

// --- The wind switch ---------------------------------------------------------------------------------------

TEST_F(TreeWindowSceneObjects, KeyEightSwitchesTheWindOnAndOffAndRedraws)
{
    CFan* pFan = Model().GetFan();
    ASSERT_NE(nullptr, pFan);
    OrlProperty* pEnabled = pFan->GetProperty("Settings:Enabled");
    ASSERT_NE(nullptr, pEnabled);
    // The state is read rather than assumed, so the test holds whichever way the wind starts. Two
    // presses must bring it back.
    const bool bBefore = pEnabled->GetAsInt() != 0;
    const int nRedraws = SysApp().ActiveDisplayRedraws();
    Key(Qt::Key_8);
    EXPECT_EQ(!bBefore, pEnabled->GetAsInt() != 0);
    // Asks only that the count has grown, since the number of redraws for one switch is not fixed
    // here.
    EXPECT_LT(nRedraws, SysApp().ActiveDisplayRedraws());
    Key(Qt::Key_8);
    EXPECT_EQ(bBefore, pEnabled->GetAsInt() != 0);
}

// --- Icons -------------------------------------------------------------------------------------------------

TEST_F(TreeWindowSceneObjects, AForceIconTakesTheColourOnItsOpaquePixelsOnly)
{
    // Lays out a small installation in which bin and app_data lie side by side, because the
    // pictures are looked up from the directory of the program, which is set to bin below.
    QTemporaryDir cDir;
    ASSERT_TRUE(cDir.isValid());
    ASSERT_TRUE(QDir(cDir.path()).mkpath("bin"));
    ASSERT_TRUE(QDir(cDir.path()).mkpath("app_data/Tree Window ToolBar"));
    // The left half opaque white, the right half clear.
    QImage cPicture(8, 8, QImage::Format_ARGB32);
    // A QImage made by size alone has undefined pixels, so the right half would not be sure to be
    // clear without this fill.
    cPicture.fill(Qt::transparent);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x)
            cPicture.setPixelColor(x, y, Qt::white);
    ASSERT_TRUE(cPicture.save(cDir.path() + "/app_data/Tree Window ToolBar/force-curl.png"));
    SysApp().SetExePath((cDir.path() + "/bin").toStdString());

    // Asks for the picture's own size of 8 by 8, so nothing is scaled: pixel (1, 1) lies in the
    // white half and (6, 1) in the clear one.
    const auto Pixels = [](const QAction& cAction) { return cAction.icon().pixmap(8, 8).toImage(); };
    QAction cPlain;
    // A colour of 0 means no tint, and the picture keeps its white.
    CTreeWindow::AddForceIcon(&cPlain, CForceObject::FORCE_CURL, 0u);
    EXPECT_EQ(QColor(Qt::white), Pixels(cPlain).pixelColor(1, 1));

    QAction cTinted;
    // Packed with red in the lowest byte: opaque pure blue.
    CTreeWindow::AddForceIcon(&cTinted, CForceObject::FORCE_CURL, 0xFFFF0000u);
    const QImage cImage = Pixels(cTinted);
    // From the lowest byte up, the colour holds red 0x00, green 0x00, blue 0xFF and alpha 0xFF.
    // Read in Qt's own QRgb order the same number would be opaque red, so this check catches a
    // swap of the two.
    EXPECT_EQ(QColor(0, 0, 255), cImage.pixelColor(1, 1));
    EXPECT_EQ(0, cImage.pixelColor(6, 1).alpha());

    // A kind outside 0 to 10 and a missing picture give empty icons.
    QAction cNoKind;
    CTreeWindow::AddForceIcon(&cNoKind, 11, 0xFFFF0000u);
    EXPECT_TRUE(cNoKind.icon().isNull());
    QAction cMissing;
    CTreeWindow::AddForceIcon(&cMissing, CForceObject::FORCE_MAGNET, 0xFFFF0000u);
    // The pixmap is asked instead of the icon, since a QIcon made from a file name is not null
    // even where the file does not exist.
    EXPECT_TRUE(cMissing.icon().pixmap(8, 8).isNull());
    // The directory is removed when the test ends, so the path must not stay set in the
    // application that other tests use.
    SysApp().SetExePath(std::string());
}

// --- The generation editor's hooks ------------------------------------------------------------------------

TEST_F(TreeWindowSceneObjects, TheEditorsHooksOpenTheWindowsMenusAndAddItsObjects)
{
    CTreeWindowEditorHooks cHooks;
    cHooks.ForcesMenu(&m_cWindow);
    cHooks.CollisionObjectsMenu(&m_cWindow);
    cHooks.ProjectorsMenu(&m_cWindow);
    // The hooks run their menus through the window's m_fnExecMenu, so each one was noted by the
    // fixture. No chooser is set yet, and nothing is added.
    ASSERT_EQ(3u, m_vMenus.size());
    EXPECT_EQ(std::vector<std::string>{"Add force>"}, m_vMenus[0]);
    EXPECT_EQ("Add collision object>", m_vMenus[1].front());
    EXPECT_EQ(std::vector<std::string>{"Add projector>"}, m_vMenus[2]);

    // A choice in the hooks' menu acts as the window's own menu does.
    m_fnChoose = [](QMenu& cMenu) { return Find(*SubMenu(cMenu, "Add projector"), "Spot"); };
    cHooks.ProjectorsMenu(&m_cWindow);
    ASSERT_EQ(1u, Model().GetProjectors().size());

    cHooks.AddCollisionSphere(&m_cWindow);
    cHooks.AddCollisionCapsule(&m_cWindow);
    ASSERT_EQ(2u, Model().GetCollisionObjects().size());
    EXPECT_TRUE(Model().GetCollisionObjects()[1]->IsCapsule());

    // Only Limbs is selected, so the force takes its name, as in the test of forces made from a
    // selection.
    m_pLimbs->Select(true);
    cHooks.AddMeshForceFromSelectedGenerators(&m_cWindow);
    ASSERT_EQ(1u, Model().GetForceObjects().size());
    EXPECT_EQ("Limbs", Model().GetForceObjects().front()->GetName());

    // A display system that is not a tree window gets nothing.
    cHooks.ForcesMenu(nullptr);
    cHooks.AddCollisionSphere(nullptr);
    // Three menus from the start of the test and one for the spot projector make four; a null
    // window must add no fifth and no third collision object.
    EXPECT_EQ(4u, m_vMenus.size());
    EXPECT_EQ(2u, Model().GetCollisionObjects().size());
}
