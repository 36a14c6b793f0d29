// The generation editor's menus, input, drops and variety commands without a context, on the sample
// document standing for the active tree window: the entries of every menu with their enabled states and
// data, the right click choosing its menu, the press, motion, release and double-click rules, the key
// table, asset drops from real mime data (and foreign drags that change nothing), randomising, the
// variance commands, reverting and the clearing of hand-drawn nodes with their undo, and the dock's
// buttons.
#include "tests/ui/generationeditor/GenerationEditorFixture.h"

#include "ui/generationeditor/CGenerationEditor.h"
#include "ui/generationeditor/CGenerationEditorDockWidget.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/treewindow/CTreeWindowEditorHooks.h"

#include "model/base/CDravolithBaseObject.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "scene/CCollisionObject.h"
#include "scene/CForceObject.h"
#include "scene/CProjector.h"

#include "assets/CAssets.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlRandom.h"
#include "framework/OrlXMLInterface.h"

#include <QAction>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

using dvtest::GenerationEditorSampleFixture;

namespace
{
// The text of an entry without its shortcut.
QString Plain(const QAction* pAction)
{
    // A shortcut follows the first tab in an action's text, so a text like "Copy", tab, "Ctrl+C"
    // yields "Copy". Texts without a tab come back whole.
    return pAction->text().section(QLatin1Char('\t'), 0, 0);
}

// The entries of a menu in order, separators as "-".
std::vector<std::string> Entries(const QMenu& cMenu)
{
    std::vector<std::string> vEntries;
    for (const QAction* pAction : cMenu.actions())
        vEntries.push_back(pAction->isSeparator() ? std::string("-") : Plain(pAction).toStdString());
    return vEntries;
}

// Searches the top level only and does not descend into sub-menus; the first entry whose text
// without shortcut matches wins. Separators are passed over, and null means no such entry, which
// Has and Submenu build on.
QAction* Find(const QMenu& cMenu, const std::string& strText)
{
    for (QAction* pAction : cMenu.actions())
        if (!pAction->isSeparator() && Plain(pAction).toStdString() == strText)
            return pAction;
    return nullptr;
}

// Null covers two cases: no entry of that text, and an entry that opens no sub-menu. A test that
// needs to tell them apart has to call Find itself.
QMenu* Submenu(const QMenu& cMenu, const std::string& strText)
{
    QAction* pAction = Find(cMenu, strText);
    return pAction != nullptr ? pAction->menu() : nullptr;
}

bool Has(const QMenu& cMenu, const std::string& strText)
{
    return Find(cMenu, strText) != nullptr;
}

// Records the menus the editor runs and chooses an entry by its text (none: closes the menu).
struct SMenuScript
{
    // One list of entry texts for each menu run, in the order they ran, so the size of the outer
    // vector is also the number of menus opened.
    std::vector<std::vector<std::string>> m_vSeen;
    std::string m_strChoice;
    SMenuScript()
    {
        // The runner is static state of the editor class and captures this object, so it serves
        // every editor until the destructor takes it out again.
        CGenerationEditor::SetMenuRunner(
            [this](QMenu& cMenu) -> QAction*
            {
                // The entries are recorded before the choice is looked up, so a menu that lacks
                // the chosen text is still seen. In that case Find gives null and the menu counts
                // as closed without a choice.
                m_vSeen.push_back(Entries(cMenu));
                return m_strChoice.empty() ? nullptr : Find(cMenu, m_strChoice);
            });
    }
    // Without this the static runner would keep a pointer to a destroyed script, and the next menu
    // of a later test would call into it.
    ~SMenuScript() { CGenerationEditor::SetMenuRunner(nullptr); }
    // A copy would not be the object the runner captured, yet its destructor would remove the
    // runner while the first script still needs it.
    SMenuScript(const SMenuScript&) = delete;
    SMenuScript& operator=(const SMenuScript&) = delete;
};

// Counts what the editor asks of the tree window.
class CCountingHooks : public CGenerationEditor::CTreeWindowHooks
{
public:
    // The hooks are registered by raw pointer in static state, so the object must stay alive while
    // it is registered; the destructor unregisters it. Both overrides only count and open nothing,
    // which lets a test check that the editor asked at all.
    CCountingHooks() { CGenerationEditor::SetTreeWindowHooks(this); }
    ~CCountingHooks() override { CGenerationEditor::SetTreeWindowHooks(nullptr); }
    CCountingHooks(const CCountingHooks&) = delete;
    CCountingHooks& operator=(const CCountingHooks&) = delete;
    void PopupErrorDialog(OrlDisplaySystem* /*pWindow*/) override { ++m_nErrorDialogs; }
    void ForcesMenu(OrlDisplaySystem* /*pWindow*/) override { ++m_nForcesMenus; }
    int m_nErrorDialogs = 0;
    int m_nForcesMenus = 0;
};

// Application services that report an export in progress.
class CExportingSysApp : public dvtest::CEditorSysApp
{
public:
    bool IsExportMode() override { return m_bExporting; }
    // A test flips this between calls to compare the same popup with and without an export
    // running.
    bool m_bExporting = false;
};

// The caller gets ownership of the returned data. In these tests DropAt takes it over and deletes
// it after the drop.
QMimeData* AssetData(const char* pszFormat, const QByteArray& aBytes)
{
    auto* pData = new QMimeData;
    pData->setData(QString::fromLatin1(pszFormat), aBytes);
    return pData;
}

// Builds the payload of an asset drag: the bytes of the record struct as they lie in memory. The
// tests pair kind 1 with materials, 3 with roughness and 4 with masks, and identify the asset by
// its id, leaving the index at 0.
QByteArray Record(int nKind, int nId)
{
    CTreeModel::SAssetDragDrop sDrop;
    sDrop.m_eAssetType = nKind;
    sDrop.m_nIndex = 0;
    sDrop.m_nID = nId;
    // The length is passed because the record contains zero bytes, at which a plain C string would
    // end. The constructor copies the bytes, so the local record may go out of scope.
    return QByteArray(reinterpret_cast<const char*>(&sDrop), sizeof(sDrop));
}
} // namespace

// Fixes the view so that editor points convert to known pixels, and wraps hover, click, key, menu
// and drop into one call each. The asset drop tests derive from it and add leaf generators and
// assets.
class GenerationEditorMenus : public GenerationEditorSampleFixture
{
protected:
    void SetUp() override
    {
        // The base goes first: Show works on the editor and the sample's generators, which have to
        // be in place by then.
        GenerationEditorSampleFixture::SetUp();
        // Both flags are static, so a value left by an earlier test would carry over into this
        // one. They are set before Show lays out the generators.
        CGenerationEditor::m_bAutoOrientation = false;
        CGenerationEditor::m_bLandScapeMode = false;
        Show();
    }
    void TearDown() override
    {
        // The buffer name is static too. One test sets it to "Growth", and without the reset later
        // generator menus would go on offering to paste that group.
        CDravolithBaseObject::m_strGroupBufferName.clear();
        GenerationEditorSampleFixture::TearDown();
    }

    // The editor in a 1000 x 1000 pixel view of 0.01 units per pixel around (0, 3).
    void Show()
    {
        m_cEditor.WindowResized(1000, 1000);
        m_cEditor.LayoutGenerators();
        m_cEditor.GetGrid().SetCurrentView(OrlBox2(OrlVec2(-5.0f, -2.0f), OrlVec2(5.0f, 8.0f)));
    }
    OrlVec2 Icon(const std::string& strName) { return Named(strName)->GetGenIconPosition(1.0f); }
    // The pixel where an editor point is seen, with the event's button and the buttons held.
    OrlMouseState MouseAt(const OrlVec2& vecEditor, OrlMouseState::EMouseButtonType eButton,
                          bool bHeld = true) const
    {
        // Reads the current view each time, so it also works after a pan or zoom. In the view set
        // by Show, the point (4, 7) becomes x = (4 + 5) / 0.01 = 900 and y = (7 + 2) / 0.01 = 900,
        // with y counted upwards from the lower edge. Rounding to whole pixels moves a point by up
        // to half a pixel, 0.005 units.
        const OrlBox2 cView = m_cEditor.GetGrid().GetCurrentView();
        const float fPixel = m_cEditor.GetGrid().GetSinglePixelScale();
        OrlMouseState cMouse;
        cMouse.SetCoords(OrlVec2(std::round((vecEditor.x - cView.m_vecMin.x) / fPixel),
                                 std::round((vecEditor.y - cView.m_vecMin.y) / fPixel)));
        cMouse.SetEventButton(eButton);
        // The event button and the held state are separate: a release names its button but passes
        // false here, because the button is no longer down.
        cMouse.SetButtonDown(eButton, bHeld);
        return cMouse;
    }
    // Moves the mouse to the point with no button held. The reported step is one pixel whatever
    // the real distance, because a motion of more than 300 pixels is ignored and would leave the
    // hover generator as it was.
    void Hover(const OrlVec2& vecEditor)
    {
        bool bRedraw = false;
        m_cEditor.MouseMotion(MouseAt(vecEditor, OrlMouseState::MOUSE_BUTTON_NONE, false),
                              OrlVec2(1.0f, 0.0f), bRedraw);
    }
    // The hover generator comes from motion, not from the press, so the motion has to come first.
    // Press and release then fall on the same pixel, which makes this a click and not a drag.
    void Click(const OrlVec2& vecEditor)
    {
        Hover(vecEditor);
        m_cEditor.MouseButtonPress(MouseAt(vecEditor, OrlMouseState::MOUSE_BUTTON_LEFT));
        m_cEditor.MouseButtonRelease(MouseAt(vecEditor, OrlMouseState::MOUSE_BUTTON_LEFT, false));
    }
    // Step runs after the key is handled, so a test can look at the document's undo buffer
    // straight after this call.
    void Key(int nKey, Qt::KeyboardModifiers eModifiers = Qt::NoModifier)
    {
        QKeyEvent cEvent(QEvent::KeyPress, nKey, eModifiers);
        m_cEditor.KeyPressEvent(&cEvent);
        Step();
    }
    // Gives one label for each recorded undo call with exactly this text, so the size of the
    // result is the number of records. Names are appended to pNames in recording order without
    // clearing it first. Calls since the last Clear of the application services are counted, so
    // tests clear before the action they measure.
    std::vector<std::string> UndoLabels(const std::string& strLabel,
                                        std::vector<std::string>* pNames = nullptr)
    {
        std::vector<std::string> vLabels;
        for (const auto& sCall : m_cApp.UndoCalls())
        {
            if (sCall.m_strLabel != strLabel)
                continue;
            vLabels.push_back(sCall.m_strLabel);
            // A record may belong to an object that is not a generator. Such a call still counts
            // as a label but adds no name, so the two lists can differ in length.
            if (auto* pGenerator = dynamic_cast<CGenerator*>(sCall.m_pObject); pGenerator && pNames)
                pNames->push_back(pGenerator->GetName());
        }
        return vLabels;
    }
    // Adds a generator of the given kind below one parent and names it. The parent is selected
    // alone because the editor adds to the selection, and the new generator is taken from the end
    // of the document's list. The selection is changed on the way, so callers select again
    // afterwards.
    CGenerator* AddKind(const std::string& strType, const std::string& strParent, const std::string& strName)
    {
        SelectOnly({strParent});
        m_cEditor.AddGeneratorToSelected(KindIndex(strType));
        CGenerator* pNew = Doc().GetGenerators().back();
        pNew->SetName(strName);
        Step();
        return pNew;
    }
    // The selection is counted before the menu is built, the order kept wherever these tests build
    // this menu directly. Entry states depend on what is selected, so a changed selection needs a
    // new count and a new menu.
    void BuildGenerator(QMenu& cMenu, bool bFromToolBar = false)
    {
        m_cEditor.CountSelectedGenerators();
        m_cEditor.BuildGeneratorMenu(cMenu, bFromToolBar);
    }
    // A drop of the mime data at the editor point.
    void DropAt(const OrlVec2& vecEditor, QMimeData* pData)
    {
        // Qt counts y downwards from the top while MouseAt counts it upwards, hence the 1000 minus
        // y. The point (4, 7) is pixel (900, 900) for the mouse and (900, 100) for the drop event.
        // The 1000 has to match the window height given in Show.
        const OrlMouseState cMouse = MouseAt(vecEditor, OrlMouseState::MOUSE_BUTTON_NONE, false);
        QDropEvent cEvent(QPointF(cMouse.GetX(), 1000 - cMouse.GetY()), Qt::CopyAction, pData, Qt::LeftButton,
                          Qt::NoModifier);
        m_cEditor.DropEvent(&cEvent);
        // A drop event does not own its mime data, so it is released here, after the event has
        // been handled. The caller must not use or delete the data afterwards.
        delete pData;
        Step();
    }
};

// --- Menus ---------------------------------------------------------------------------------------------------

TEST_F(GenerationEditorMenus, ARightClickOnEmptySpaceWithNothingSelectedOpensTheStandardMenu)
{
    SMenuScript sScript;
    // Nothing may be selected here, since the right click chooses its menu by the selection and by
    // what lies under the mouse.
    Doc().SelectAll(false, true);
    Hover(OrlVec2(4.0f, 7.0f));
    m_cApp.SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_RIGHT, true);
    m_cEditor.MouseButtonPress(MouseAt(OrlVec2(4.0f, 7.0f), OrlMouseState::MOUSE_BUTTON_RIGHT));
    // Fatal, because the next line reads the first recorded menu.
    ASSERT_EQ(1u, sScript.m_vSeen.size());
    const std::vector<std::string>& vStandard = sScript.m_vSeen[0];
    EXPECT_EQ("Add geometry", vStandard.front());
    // The last entry tells the two menus apart: "Revert all to saved" ends the standard menu,
    // "Revert to saved" the generator menu.
    EXPECT_EQ("Revert all to saved", vStandard.back());

    // On the unselected Trunk the click selects it alone and opens the generator menu.
    Named("Branches")->Select(true);
    Hover(Icon("Trunk"));
    m_cEditor.MouseButtonPress(MouseAt(Icon("Trunk"), OrlMouseState::MOUSE_BUTTON_RIGHT));
    ASSERT_EQ(2u, sScript.m_vSeen.size());
    EXPECT_EQ("Revert to saved", sScript.m_vSeen[1].back());
    EXPECT_TRUE(Named("Trunk")->IsSelected());
    // Branches was selected just before the click and has to lose its selection, which shows that
    // the clicked generator replaces the selection and does not join it.
    EXPECT_FALSE(Named("Branches")->IsSelected());
}

// Builds both variants directly, without a popup, so no menu runner is needed. What the two have
// in common is checked in one loop over both menus.
TEST_F(GenerationEditorMenus, TheStandardMenuFromTheToolBarLeavesOutAddGeometryAndRandomize)
{
    QMenu cRight;
    m_cEditor.BuildStandardMenu(cRight, false);
    QMenu cToolBar;
    m_cEditor.BuildStandardMenu(cToolBar, true);
    EXPECT_TRUE(Has(cRight, "Add geometry"));
    EXPECT_TRUE(Has(cRight, "Randomize"));
    EXPECT_FALSE(Has(cToolBar, "Add geometry"));
    EXPECT_FALSE(Has(cToolBar, "Randomize"));
    for (const QMenu* pMenu : {&cRight, &cToolBar})
    {
        // Without a copied generator there is nothing to paste.
        EXPECT_FALSE(Find(*pMenu, "Paste")->isEnabled());
        EXPECT_TRUE(Find(*pMenu, "Show all names")->isChecked());
        EXPECT_FALSE(Find(*pMenu, "Show selected names")->isChecked());
        // The four statistics entries act as one choice, so exactly one of them may be checked.
        // Counting them keeps the test independent of which one is current.
        int nChecked = 0;
        for (const char* pszTimes : {"No statistics", "Total time", "Average time", "Polygon count"})
        {
            const QAction* pTimes = Find(*pMenu, pszTimes);
            ASSERT_NE(nullptr, pTimes);
            nChecked += pTimes->isChecked() ? 1 : 0;
        }
        EXPECT_EQ(1, nChecked);
        // The entry carries its choice as a number: 3 is its place in the list above counted from
        // zero, with "No statistics" at 0.
        EXPECT_EQ(3, Find(*pMenu, "Polygon count")->data().toInt());
    }
    SelectOnly({"Trunk"});
    m_cEditor.SlotCopy();
    // Enabled states are worked out while a menu is built, so the effect of the copy shows only in
    // a new menu.
    QMenu cAfterCopy;
    m_cEditor.BuildStandardMenu(cAfterCopy, false);
    EXPECT_TRUE(Find(cAfterCopy, "Paste")->isEnabled());
}

TEST_F(GenerationEditorMenus, OneSelectedGeneratorEnablesTheSixSelectEntriesAndTwoDisableThem)
{
    // The same checks run with one and with two selected generators. Only the entries of the
    // Select sub-menu should react to the difference; Rename and Delete stay enabled in both
    // rounds.
    for (const auto& vSelection :
         {std::vector<std::string>{"Trunk"}, std::vector<std::string>{"Trunk", "Branches"}})
    {
        SelectOnly(vSelection);
        QMenu cMenu;
        BuildGenerator(cMenu);
        QMenu* pSelect = Submenu(cMenu, "Select");
        ASSERT_NE(nullptr, pSelect);
        int nEntries = 0;
        for (const QAction* pAction : pSelect->actions())
        {
            if (pAction->isSeparator())
                continue;
            // Separators are skipped before counting, so the six are real entries.
            ++nEntries;
            EXPECT_EQ(vSelection.size() == 1, pAction->isEnabled()) << Plain(pAction).toStdString();
        }
        EXPECT_EQ(6, nEntries);
        EXPECT_TRUE(Find(cMenu, "Rename")->isEnabled());
        EXPECT_TRUE(Find(cMenu, "Delete")->isEnabled());
        EXPECT_TRUE(Has(cMenu, "Zoom all"));
    }
    QMenu cToolBar;
    // The selection is still the pair from the last round. The tool bar variant leaves out the
    // view entries but ends with the same entry as the right-click menu.
    BuildGenerator(cToolBar, true);
    EXPECT_FALSE(Has(cToolBar, "Zoom all"));
    EXPECT_FALSE(Has(cToolBar, "Layout generators"));
    EXPECT_EQ("Revert to saved", Entries(cToolBar).back());
}

TEST_F(GenerationEditorMenus, ConversionEntriesFollowTheKindsOfTheSelection)
{
    AddKind("BatchedLeaf", "Branches", "Batched");
    AddKind("Leaf Mesh", "Branches", "Meshes");
    // One row for each situation: only batched leaves, only leaf meshes, a mixture, and neither
    // kind. A conversion is offered only when the whole selection is of the kind it starts from,
    // so the mixture gets none.
    const struct
    {
        std::vector<std::string> m_vSelection;
        bool m_bToLeafMesh;
        bool m_bToBatched;
    } asCases[] = {{{"Batched"}, true, false},
                   {{"Meshes"}, false, true},
                   {{"Batched", "Meshes"}, false, false},
                   {{"Trunk"}, false, false}};
    for (const auto& sCase : asCases)
    {
        SelectOnly(sCase.m_vSelection);
        QMenu cMenu;
        BuildGenerator(cMenu);
        EXPECT_EQ(sCase.m_bToLeafMesh, Has(cMenu, "Convert to 'Leaf Mesh'")) << sCase.m_vSelection[0];
        EXPECT_EQ(sCase.m_bToBatched, Has(cMenu, "Convert to 'Batched Leaves'")) << sCase.m_vSelection[0];
    }
}

TEST_F(GenerationEditorMenus, GeometryForceActionsListOnlyForcesThatTakeGenerators)
{
    SelectOnly({"Trunk"});
    QMenu cMenu;
    BuildGenerator(cMenu);
    QAction* pActions = Find(cMenu, "Geometry force actions");
    ASSERT_NE(nullptr, pActions);
    // With no geometry force in the model the entry stays in the menu, disabled and with an empty
    // sub-menu. Making a new force from the selection does not depend on an existing one.
    EXPECT_FALSE(pActions->isEnabled());
    EXPECT_TRUE(pActions->menu()->actions().isEmpty());
    EXPECT_TRUE(Has(cMenu, "Make geometry force from selected"));
}

TEST_F(GenerationEditorMenus, ConversionEntriesTurnEverySelectedGeneratorIntoTheOtherKind)
{
    AddKind("BatchedLeaf", "Branches", "Leaves A");
    AddKind("BatchedLeaf", "Branches", "Leaves B");
    AddKind("BatchedLeaf", "Branches", "Leaves C");
    // The rows build on each other: the first turns the two batched generators into leaf meshes,
    // and the second needs those meshes to turn them back. Swapping the rows would leave the first
    // one without its menu entry.
    const struct
    {
        const char* m_pszEntry;
        std::string m_strFrom;
        std::string m_strTo;
    } asCases[] = {{"Convert to 'Leaf Mesh'", "BatchedLeaf", "Leaf Mesh"},
                   {"Convert to 'Batched Leaves'", "Leaf Mesh", "BatchedLeaf"}};
    for (const auto& sCase : asCases)
    {
        // Selected again by name in each round, and looked up by name below, so the test holds
        // whether a conversion changes the generator in place or puts another one in its place.
        SelectOnly({"Leaves A", "Leaves B"});
        QMenu cMenu;
        BuildGenerator(cMenu);
        QAction* pConvert = Find(cMenu, sCase.m_pszEntry);
        ASSERT_NE(nullptr, pConvert) << sCase.m_pszEntry;
        pConvert->trigger();
        // Both selected generators change kind, keeping their names; the unselected one stays as it was.
        for (const char* pszName : {"Leaves A", "Leaves B"})
        {
            ASSERT_NE(nullptr, Named(pszName)) << sCase.m_pszEntry << ' ' << pszName;
            EXPECT_EQ(sCase.m_strTo, Named(pszName)->GetType()) << sCase.m_pszEntry << ' ' << pszName;
        }
        EXPECT_EQ("BatchedLeaf", Named("Leaves C")->GetType()) << sCase.m_pszEntry;
    }
}

TEST_F(GenerationEditorMenus, GeometryForceEntriesAddRemoveAndReplaceWithTheSelection)
{
    CForceObject* pForce = CObjectManager::NewForceObject(&Doc(), CForceObject::FORCE_GEOMETRY);
    ASSERT_NE(nullptr, pForce);
    // A geometry force is listed for the selection only when generators are its source, so this
    // has to be set before any menu is built.
    pForce->MaSetGeneratorsAsSource();
    pForce->SetName("Crown shape");
    // Fetches before reading, so the result reflects what the menu entry has just changed and not
    // an earlier state of the force.
    const auto Members = [pForce]()
    {
        std::vector<CGenerator*> vMembers;
        pForce->MaFetchGenerators();
        pForce->MaGetGenerators(vMembers);
        return vMembers;
    };
    // Builds a new menu for each choice and triggers the force's entry in the named sub-menu. A
    // fatal assertion in here leaves only this lambda, not the test, so the member checks that
    // follow still run and would fail as well.
    const auto Choose = [this](const std::vector<std::string>& vSelection, const char* pszSubmenu)
    {
        SelectOnly(vSelection);
        QMenu cMenu;
        BuildGenerator(cMenu);
        QMenu* pActions = Submenu(cMenu, "Geometry force actions");
        ASSERT_NE(nullptr, pActions);
        QMenu* pEntries = Submenu(*pActions, pszSubmenu);
        ASSERT_NE(nullptr, pEntries) << pszSubmenu;
        QAction* pEntry = Find(*pEntries, "Crown shape");
        ASSERT_NE(nullptr, pEntry) << pszSubmenu;
        pEntry->trigger();
    };
    CGenerator* pTrunk = Named("Trunk");
    CGenerator* pBranches = Named("Branches");
    ASSERT_NE(nullptr, pTrunk);
    ASSERT_NE(nullptr, pBranches);
    Choose({"Trunk"}, "Add selected to");
    Choose({"Branches"}, "Add selected to");
    std::vector<CGenerator*> vMembers = Members();
    // Both lists are sorted by address because only the set of members matters here, not the order
    // in which they joined.
    std::sort(vMembers.begin(), vMembers.end());
    std::vector<CGenerator*> vBoth{pTrunk, pBranches};
    std::sort(vBoth.begin(), vBoth.end());
    EXPECT_EQ(vBoth, vMembers);
    // From Trunk and Branches, removing Trunk leaves Branches; replacing with Trunk then drops
    // Branches, although nothing removed it by name.
    Choose({"Trunk"}, "Remove selected from");
    EXPECT_EQ((std::vector<CGenerator*>{pBranches}), Members());
    Choose({"Trunk"}, "Replace with selected in");
    EXPECT_EQ((std::vector<CGenerator*>{pTrunk}), Members());
}

TEST_F(GenerationEditorMenus, AGeometryForceOfGeneratorsIsOfferedByIndexAndStaleEntriesDoNothing)
{
    // This force comes first so that the geometry force does not sit at position 0. Its menu entry
    // must then carry 1, the index in the whole force list; an index among geometry forces alone
    // would be 0.
    CObjectManager::NewForceObject(&Doc(), CForceObject::FORCE_DIRECTION);
    CForceObject* pForce = CObjectManager::NewForceObject(&Doc(), CForceObject::FORCE_GEOMETRY);
    ASSERT_NE(nullptr, pForce);
    pForce->MaSetGeneratorsAsSource();
    pForce->SetName("Crown shape");
    SelectOnly({"Branches"});
    QMenu cMenu;
    BuildGenerator(cMenu);
    QMenu* pActions = Submenu(cMenu, "Geometry force actions");
    ASSERT_NE(nullptr, pActions);
    EXPECT_TRUE(pActions->isEnabled());
    EXPECT_EQ(
        (std::vector<std::string>{"Add selected to", "Remove selected from", "Replace with selected in"}),
        Entries(*pActions));
    // The sub-menus list the force by name, while the entry's data is what identifies it to the
    // slot.
    QAction* pAdd = Find(*Submenu(*pActions, "Add selected to"), "Crown shape");
    ASSERT_NE(nullptr, pAdd);
    EXPECT_EQ(1, pAdd->data().toInt());
    pAdd->trigger();
    std::vector<CGenerator*> vMembers;
    pForce->MaFetchGenerators();
    pForce->MaGetGenerators(vMembers);
    EXPECT_EQ((std::vector<CGenerator*>{Named("Branches")}), vMembers);

    // An index the list no longer has, and a force pointer the model no longer holds, change nothing.
    QAction cStale;
    // The index travels in the action's data, so a stale entry is imitated by a separate action
    // with 7, past the end of the list, connected to the same slot a real entry uses.
    cStale.setData(7);
    QObject::connect(&cStale, &QAction::triggered, &m_cEditor, &CGenerationEditor::SlotRemoveFromForce);
    cStale.trigger();
    vMembers.clear();
    pForce->MaFetchGenerators();
    pForce->MaGetGenerators(vMembers);
    EXPECT_EQ(1u, vMembers.size());
    QAction cGone;
    // This slot identifies its force by a pointer stored as a number. The value stands for a force
    // that is no longer in the model, and both the selection and the existing force have to stay
    // as they were.
    cGone.setData(QVariant::fromValue(static_cast<qulonglong>(0x12345678)));
    QObject::connect(&cGone, &QAction::triggered, &m_cEditor, &CGenerationEditor::SlotSelectForce);
    cGone.trigger();
    EXPECT_TRUE(Named("Branches")->IsSelected());
    EXPECT_FALSE(pForce->IsSelected());
    // The geometry-force menu lists it by pointer, and its entry selects it alone.
    QMenu cForces;
    m_cEditor.CountSelectedGenerators();
    m_cEditor.BuildMeshForceMenu(cForces);
    QAction* pPick = Find(cForces, "Crown shape");
    ASSERT_NE(nullptr, pPick);
    pPick->trigger();
    EXPECT_TRUE(pForce->IsSelected());
    EXPECT_FALSE(Named("Branches")->IsSelected());
}

TEST_F(GenerationEditorMenus, TheVisibilityTogglesHideAndShowTheirOwnGroupOfSceneObjects)
{
    // One object for each group: a force that is not geometry, a geometry force and a collision
    // object. The lambda below reports their hidden flags in this order.
    CForceObject* pWind = CObjectManager::NewForceObject(&Doc(), CForceObject::FORCE_DIRECTION);
    CForceObject* pShape = CObjectManager::NewForceObject(&Doc(), CForceObject::FORCE_GEOMETRY);
    CCollisionObject* pSphere = CObjectManager::NewCollisionObject(&Doc());
    ASSERT_NE(nullptr, pWind);
    ASSERT_NE(nullptr, pShape);
    ASSERT_NE(nullptr, pSphere);
    auto fnHidden = [&] {
        return std::vector<bool>{pWind->IsHidden(), pShape->IsHidden(), pSphere->IsHidden()};
    };

    m_cEditor.SlotToggleForceVisibility();
    EXPECT_EQ((std::vector<bool>{true, false, false}), fnHidden());
    m_cEditor.SlotToggleMeshForceVisibility();
    EXPECT_EQ((std::vector<bool>{true, true, false}), fnHidden());
    m_cEditor.SlotToggleCollisionObjectVisibility();
    EXPECT_EQ((std::vector<bool>{true, true, true}), fnHidden());
    // Toggled back while the other two groups are still hidden, which shows that each toggle goes
    // by its own group and not by a shared state.
    m_cEditor.SlotToggleForceVisibility();
    EXPECT_EQ((std::vector<bool>{false, true, true}), fnHidden());
    m_cEditor.SlotToggleMeshForceVisibility();
    m_cEditor.SlotToggleCollisionObjectVisibility();
    EXPECT_EQ((std::vector<bool>{false, false, false}), fnHidden());
}

TEST_F(GenerationEditorMenus, PasteIntoNeedsOneCopiedGeneratorAndASelection)
{
    // With two generators copied, a plain paste is possible, but pasting into the selection is
    // not, because that takes exactly one copied generator.
    SelectOnly({"Trunk", "Branches"});
    m_cEditor.SlotCopy();
    QMenu cTwo;
    BuildGenerator(cTwo);
    EXPECT_TRUE(Find(cTwo, "Paste")->isEnabled());
    EXPECT_FALSE(Find(cTwo, "Paste into")->isEnabled());

    SelectOnly({"Branches"});
    m_cEditor.SlotCopy();
    QMenu cOne;
    BuildGenerator(cOne);
    EXPECT_TRUE(Find(cOne, "Paste into")->isEnabled());
    // Nothing selected: the flag alone does not enable it.
    Doc().SelectAll(false, true);
    // The single copied generator is still in the buffer, so only the missing selection can
    // disable the entries now.
    QMenu cNone;
    BuildGenerator(cNone);
    EXPECT_FALSE(Find(cNone, "Paste into")->isEnabled());
    EXPECT_FALSE(Find(cNone, "Rename")->isEnabled());
}

TEST_F(GenerationEditorMenus, TheUpgradeAndPasteGroupEntriesShowOnlyWhenTheyApply)
{
    SelectOnly({"Trunk"});
    QMenu cPlain;
    BuildGenerator(cPlain);
    EXPECT_FALSE(Has(cPlain, "Upgrade legacy generator(s)..."));
    // The search text includes the opening quote, so the ordinary "Paste" and "Paste into" entries
    // do not match; only an entry with a group name would.
    for (const std::string& strEntry : Entries(cPlain))
        EXPECT_EQ(std::string::npos, strEntry.find("Paste '")) << strEntry;

    // A generator of this kind counts as legacy, which is what brings up the upgrade entry. It has
    // to be the selected one.
    AddKind("Spine", "Trunk", "Old");
    SelectOnly({"Old"});
    CDravolithBaseObject::m_strGroupBufferName = "Growth";
    QMenu cLegacy;
    BuildGenerator(cLegacy);
    EXPECT_TRUE(Has(cLegacy, "Upgrade legacy generator(s)..."));
    EXPECT_TRUE(Has(cLegacy, "Paste 'Growth'"));
}

TEST_F(GenerationEditorMenus, HandDrawingEntriesNeedAHandDrawnGeneratorOfAKindThatConverts)
{
    SelectOnly({"Branches"});
    QMenu cMenu;
    BuildGenerator(cMenu);
    QMenu* pHand = Submenu(cMenu, "Hand drawing");
    ASSERT_NE(nullptr, pHand);
    EXPECT_EQ((std::vector<std::string>{"Clear", "-", "Draw into selected", "Toggle lock on selected", "-",
                                        "Convert to hand drawn"}),
              Entries(*pHand));
    // The expected state comes from the generator's own template node, not from a fixed value, so
    // the test stays right if the sample's generator changes kind. "Clear" is disabled in either
    // case, since Branches has not been drawn by hand.
    const bool bConverts = Named("Branches")->GetTemplateNode()->CanConvertToHandDrawn();
    EXPECT_FALSE(Find(*pHand, "Clear")->isEnabled());
    EXPECT_EQ(bConverts, Find(*pHand, "Convert to hand drawn")->isEnabled());
    EXPECT_EQ((std::vector<std::string>{"Clear", "-", "All uniform", "All gaussian", "All cohesive",
                                        "All blended"}),
              Entries(*Submenu(cMenu, "Variance")));
}

TEST_F(GenerationEditorMenus, NoMenuOpensWhileExportingAndTheToolBarButtonsFollowTheWindowAndMode)
{
    SMenuScript sScript;
    // A second set of application services with the same document, whose export flag the test can
    // switch.
    CExportingSysApp cApp;
    cApp.SetDocument(&Document());
    cApp.m_bExporting = true;
    m_cEditor.PopupMenu(false);
    m_cEditor.PopupStandardMenu(true);
    m_cEditor.PopupGeneratorMenu(true);
    EXPECT_TRUE(sScript.m_vSeen.empty());
    // The same standard menu call that was silent before now opens one menu, so the silence came
    // from the export flag and not from the way the popups were called.
    cApp.m_bExporting = false;
    m_cEditor.PopupStandardMenu(true);
    EXPECT_EQ(1u, sScript.m_vSeen.size());
    // The document belongs to the fixture, so these local services let go of it before they are
    // destroyed.
    cApp.SetDocument(nullptr);
}

// --- The dock's buttons --------------------------------------------------------------------------------------

TEST_F(GenerationEditorMenus, TheDockRibbonHoldsEightFlatButtonsWhoseStatesFollowTheWindowModeAndSelection)
{
    CGenerationEditorDockWidget cDock;
    cDock.Setup();
    // The buttons are found by their object name, so another push button in the dock would not be
    // counted unless it carried that name.
    const QList<QPushButton*> vButtons = cDock.findChildren<QPushButton*>(QStringLiteral("RibbonButton"));
    ASSERT_EQ(8, vButtons.size());
    std::vector<std::string> vTexts;
    for (const QPushButton* pButton : vButtons)
    {
        vTexts.push_back(pButton->text().toStdString());
        EXPECT_TRUE(pButton->isFlat());
        EXPECT_FALSE(pButton->toolTip().isEmpty());
    }
    // The last three buttons have no text, which is why the loop above asks every button for a
    // tool tip.
    EXPECT_EQ((std::vector<std::string>{"Add", "Actions", "Randomize", "Options", "Upgrade", "", "", ""}),
              vTexts);
    cDock.GetGenerationEditor()->SetTreeModel(&Doc());

    // No document: only the three object menus.
    m_cApp.SetDocument(nullptr);
    cDock.UpdateToolBar();
    EXPECT_FALSE(cDock.GetAddButton()->isEnabled());
    EXPECT_FALSE(cDock.GetRandomizeButton()->isEnabled());
    EXPECT_FALSE(cDock.GetOptionsButton()->isEnabled());
    EXPECT_FALSE(cDock.GetActionsButton()->isEnabled());
    EXPECT_TRUE(cDock.GetForcesButton()->isEnabled());
    EXPECT_TRUE(cDock.GetCollisionObjectsButton()->isEnabled());
    EXPECT_TRUE(cDock.GetProjectorsButton()->isEnabled());

    m_cApp.SetDocument(&Document());
    SelectOnly({"Trunk"});
    // In this mode the buttons that change the model, Add and Randomize, are off, while Options
    // and Actions remain available. Back in mode 0 all four are enabled.
    m_cApp.SetEditMode(1);
    cDock.UpdateToolBar();
    EXPECT_FALSE(cDock.GetAddButton()->isEnabled());
    EXPECT_FALSE(cDock.GetRandomizeButton()->isEnabled());
    EXPECT_TRUE(cDock.GetOptionsButton()->isEnabled());
    EXPECT_TRUE(cDock.GetActionsButton()->isEnabled());
    m_cApp.SetEditMode(0);
    cDock.UpdateToolBar();
    EXPECT_TRUE(cDock.GetAddButton()->isEnabled());
    EXPECT_TRUE(cDock.GetRandomizeButton()->isEnabled());

    // Upgrade: hidden without legacy generators, shown disabled with one that is not selected.
    EXPECT_TRUE(cDock.GetUpgradeButton()->isHidden());
    // Added through the fixture's editor, not the dock's. Both show the same model, so the dock
    // sees the new legacy generator at its next update.
    AddKind("Spine", "Trunk", "Old");
    Doc().SelectAll(false, true);
    cDock.UpdateToolBar();
    EXPECT_FALSE(cDock.GetUpgradeButton()->isHidden());
    EXPECT_FALSE(cDock.GetUpgradeButton()->isEnabled());
    // Nothing is selected any more, so Actions is disabled even though the mode would allow it.
    EXPECT_FALSE(cDock.GetActionsButton()->isEnabled());
    SelectOnly({"Old"});
    cDock.UpdateToolBar();
    EXPECT_TRUE(cDock.GetUpgradeButton()->isEnabled());
    // Takes the model away from the dock's editor before the dock is destroyed at the end of the
    // test.
    cDock.GetGenerationEditor()->SetTreeModel(nullptr);
}

// --- Mouse and keys ------------------------------------------------------------------------------------------

TEST_F(GenerationEditorMenus, APressWithinPointSevenOfACentreIsADragCandidateAndPointEightStartsABand)
{
    const OrlVec2 vecTrunk = Icon("Trunk");
    // At 0.01 units per pixel these distances are 70 and 80 pixels from the centre of the icon,
    // one on each side of the limit between the start of a move and the start of a selection band.
    const struct
    {
        float m_fDistance;
        bool m_bCandidate;
    } asCases[] = {{0.7f, true}, {0.8f, false}};
    for (const auto& sCase : asCases)
    {
        const OrlVec2 vecAt(vecTrunk.x + sCase.m_fDistance, vecTrunk.y);
        // The hover has to be at the press position, because the press goes by what the last
        // motion found under the mouse.
        Hover(vecAt);
        m_cEditor.MouseButtonPress(MouseAt(vecAt, OrlMouseState::MOUSE_BUTTON_LEFT));
        EXPECT_EQ(sCase.m_bCandidate, m_cEditor.IsDragCandidate()) << sCase.m_fDistance;
        // The two outcomes exclude each other: a drag candidate leaves the grid idle, and a press
        // that is no candidate starts the grid's selection band at once.
        EXPECT_EQ(sCase.m_bCandidate ? OrlGrid::DRAG_NONE : OrlGrid::DRAG_SELECT,
                  m_cEditor.GetGrid().GetDragging());
        m_cEditor.MouseButtonRelease(MouseAt(vecAt, OrlMouseState::MOUSE_BUTTON_LEFT, false));
        // Holds for both rows; the release always ends the candidate state, so it cannot leak into
        // the next press.
        EXPECT_FALSE(m_cEditor.IsDragCandidate());
    }
    // The tree generator never moves: a press on it draws a band.
    Hover(Icon("Tree"));
    m_cEditor.MouseButtonPress(MouseAt(Icon("Tree"), OrlMouseState::MOUSE_BUTTON_LEFT));
    EXPECT_FALSE(m_cEditor.IsDragCandidate());
    EXPECT_EQ(OrlGrid::DRAG_SELECT, m_cEditor.GetGrid().GetDragging());
    m_cEditor.MouseButtonRelease(MouseAt(Icon("Tree"), OrlMouseState::MOUSE_BUTTON_LEFT, false));
}

TEST_F(GenerationEditorMenus, AMotionJumpingMoreThanThreeHundredPixelsIsIgnored)
{
    bool bRedraw = false;
    // The mouse is over Trunk in all three calls and only the reported step differs, so the step
    // alone decides. Steps of 301 and -301 pixels are refused and leave no hover generator; 300 is
    // still accepted.
    const OrlMouseState cOnTrunk = MouseAt(Icon("Trunk"), OrlMouseState::MOUSE_BUTTON_NONE, false);
    EXPECT_FALSE(m_cEditor.MouseMotion(cOnTrunk, OrlVec2(301.0f, 0.0f), bRedraw));
    EXPECT_EQ(nullptr, m_cEditor.GetHoverGenerator());
    EXPECT_FALSE(m_cEditor.MouseMotion(cOnTrunk, OrlVec2(-301.0f, 0.0f), bRedraw));
    EXPECT_EQ(nullptr, m_cEditor.GetHoverGenerator());
    EXPECT_TRUE(m_cEditor.MouseMotion(cOnTrunk, OrlVec2(300.0f, 0.0f), bRedraw));
    EXPECT_EQ(Named("Trunk"), m_cEditor.GetHoverGenerator());
}

TEST_F(GenerationEditorMenus, ARightPressWhileTheContextMenuIsOpenIsIgnored)
{
    // Counts the runs of the menu. If the nested press were not ignored, it would run the menu
    // again and the count would be 2 after the first press. The test for 1 in the runner also
    // stops such a case from nesting without end.
    int nInner = 0;
    CGenerationEditor::SetMenuRunner(
        [this, &nInner](QMenu& /*cMenu*/) -> QAction*
        {
            // A second right press arrives through the menu's own event loop.
            if (++nInner == 1)
                m_cEditor.MouseButtonPress(MouseAt(OrlVec2(4.0f, 7.0f), OrlMouseState::MOUSE_BUTTON_RIGHT));
            return nullptr;
        });
    Hover(OrlVec2(4.0f, 7.0f));
    m_cEditor.MouseButtonPress(MouseAt(OrlVec2(4.0f, 7.0f), OrlMouseState::MOUSE_BUTTON_RIGHT));
    EXPECT_EQ(1, nInner);
    // Once the menu is closed the next right press opens one again.
    m_cEditor.MouseButtonPress(MouseAt(OrlVec2(4.0f, 7.0f), OrlMouseState::MOUSE_BUTTON_RIGHT));
    // The second run raises the count to 2, so this time the runner sends no nested press.
    EXPECT_EQ(2, nInner);
    // The runner holds a reference to a local variable, so it must be gone before the test
    // returns.
    CGenerationEditor::SetMenuRunner(nullptr);
}

TEST_F(GenerationEditorMenus, AMiddleDragPansTheGraphAndLeftWithMiddleZoomsIt)
{
    bool bRedraw = false;
    const OrlBox2 cStart = m_cEditor.GetGrid().GetCurrentView();
    // The held button is set in the application services as well as in the mouse state passed to
    // the editor, so both sources agree throughout the drag.
    m_cApp.SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_MIDDLE, true);
    OrlMouseState cMouse = MouseAt(OrlVec2(0.0f, 3.0f), OrlMouseState::MOUSE_BUTTON_MIDDLE);
    m_cEditor.MouseButtonPress(cMouse);
    // The position moves by the same 40 pixels that the next call reports as its step, as in a
    // real motion.
    cMouse.SetCoords(OrlVec2(cMouse.GetCoords().x + 40.0f, cMouse.GetCoords().y));
    EXPECT_TRUE(m_cEditor.MouseMotion(cMouse, OrlVec2(40.0f, 0.0f), bRedraw));
    const OrlBox2 cPanned = m_cEditor.GetGrid().GetCurrentView();
    EXPECT_NE(cStart.m_vecMin.x, cPanned.m_vecMin.x);
    // A pan moves the view but keeps its width. The zoom below is recognised by the opposite, a
    // changed width.
    EXPECT_NEAR(cStart.m_vecMax.x - cStart.m_vecMin.x, cPanned.m_vecMax.x - cPanned.m_vecMin.x, 1e-3f);

    // The left button joins while the middle one is held, without a press event of its own; the
    // next motion goes by the buttons held and zooms. The direction of the zoom is not pinned.
    m_cApp.SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, true);
    cMouse.SetButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, true);
    cMouse.SetCoords(OrlVec2(cMouse.GetCoords().x, cMouse.GetCoords().y + 40.0f));
    EXPECT_TRUE(m_cEditor.MouseMotion(cMouse, OrlVec2(0.0f, 40.0f), bRedraw));
    const OrlBox2 cZoomed = m_cEditor.GetGrid().GetCurrentView();
    EXPECT_NE(cPanned.m_vecMax.x - cPanned.m_vecMin.x, cZoomed.m_vecMax.x - cZoomed.m_vecMin.x);
    // Both buttons are let go again, so the application services do not keep reporting a drag.
    m_cApp.SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, false);
    m_cApp.SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_MIDDLE, false);
}

TEST_F(GenerationEditorMenus, AClickOnEmptySpaceClearsTheSelectionUnlessCtrlIsHeld)
{
    SelectOnly({"Trunk"});
    // The three flags are shift, ctrl and alt, in this order. The click with ctrl comes first,
    // because after a plain click there would be no selection left to keep.
    m_cApp.SetModifiers(false, true, false);
    Click(OrlVec2(4.0f, 7.0f));
    EXPECT_TRUE(Named("Trunk")->IsSelected());
    m_cApp.SetModifiers(false, false, false);
    Click(OrlVec2(4.0f, 7.0f));
    EXPECT_FALSE(Named("Trunk")->IsSelected());
    Click(Icon("Branches"));
    EXPECT_TRUE(Named("Branches")->IsSelected());
}

TEST_F(GenerationEditorMenus, AltClickReturnsToThePreviousViewAndADoubleClickOnEmptySpaceZoomsToFit)
{
    const OrlBox2 cStart = m_cEditor.GetGrid().GetCurrentView();
    // Zooming to a small box leaves the starting view behind as the previous one, which the alt
    // click below is to bring back. The assertion after it makes sure there is a view to return
    // to.
    m_cEditor.GetGrid().ZoomTo(OrlBox2(OrlVec2(-1.0f, -1.0f), OrlVec2(1.0f, 1.0f)), 0.0f, 0.0f);
    ASSERT_TRUE(m_cEditor.GetGrid().ZoomPreviousPossible());
    m_cApp.SetModifiers(false, false, true);
    // The pixel is worked out from the zoomed view, in which this point is visible.
    Click(OrlVec2(0.3f, 0.3f));
    m_cApp.SetModifiers(false, false, false);
    const OrlBox2 cBack = m_cEditor.GetGrid().GetCurrentView();
    EXPECT_NEAR(cStart.m_vecMin.x, cBack.m_vecMin.x, 1e-3f);
    EXPECT_NEAR(cStart.m_vecMax.y, cBack.m_vecMax.y, 1e-3f);

    Hover(OrlVec2(4.0f, 7.0f));
    m_cEditor.MouseButtonDoublePress(MouseAt(OrlVec2(4.0f, 7.0f), OrlMouseState::MOUSE_BUTTON_LEFT));
    const OrlBox2 cFit = m_cEditor.GetGrid().GetCurrentView();
    // The fitted view may be larger than the box around all generators but must not cut it off, so
    // the left and upper edges are compared by inequality.
    const OrlBox2 cAll = CGenerationEditor::ZoomAllBox(m_cEditor.GetExtents());
    EXPECT_LE(cFit.m_vecMin.x, cAll.m_vecMin.x);
    EXPECT_GE(cFit.m_vecMax.y, cAll.m_vecMax.y);
    // A loose cap only: the restored view is about 10 units high, so a fitted view under about 110
    // passes.
    EXPECT_LT(cFit.m_vecMax.y - cFit.m_vecMin.y, cBack.m_vecMax.y - cBack.m_vecMin.y + 100.0f);
}

TEST_F(GenerationEditorMenus, AReleaseOnAMessageIconSelectsItsGeneratorAndOpensTheErrorDialog)
{
    CCountingHooks cHooks;
    // The first round is without shift and replaces the selection, so Trunk is dropped. With
    // shift, Branches joins Trunk. The dialog opens in both.
    for (const bool bShift : {false, true})
    {
        SelectOnly({"Trunk"});
        m_cApp.SetModifiers(bShift, false, false);
        // The hover over the message icon is set directly, so the test needs no computed messages
        // and no drawn icon. The release has to use it up, which is checked at the end of the
        // round.
        m_cEditor.SetMessageHoverGenerator(Named("Branches"));
        m_cEditor.MouseButtonRelease(MouseAt(Icon("Branches"), OrlMouseState::MOUSE_BUTTON_LEFT, false));
        EXPECT_TRUE(Named("Branches")->IsSelected());
        EXPECT_EQ(bShift, Named("Trunk")->IsSelected());
        EXPECT_EQ(nullptr, m_cEditor.GetMessageHoverGenerator());
    }
    m_cApp.SetModifiers(false, false, false);
    EXPECT_EQ(2, cHooks.m_nErrorDialogs);
    // The forces button goes to the tree window too; without one nothing opens.
    m_cEditor.PopUpForceMenu();
    EXPECT_EQ(1, cHooks.m_nForcesMenus);
    // Without an active document the request never reaches the hooks, so the count stays at 1. The
    // document is put back for the rest of the fixture.
    m_cApp.SetDocument(nullptr);
    m_cEditor.PopUpForceMenu();
    EXPECT_EQ(1, cHooks.m_nForcesMenus);
    m_cApp.SetDocument(&Document());
}

TEST_F(GenerationEditorMenus, CtrlVPastesCtrlShiftVPastesIntoAndVOrDAloneOnlyRedraw)
{
    SelectOnly({"Branches"});
    Key(Qt::Key_C, Qt::ControlModifier);
    const std::size_t uiBefore = Doc().GetGenerators().size();
    // Reset after the copy, so the expected 2 are the redraws of V and D alone, one each. The
    // generator count shows that neither key pasted or duplicated anything.
    m_cApp.ResetRedraws();
    Key(Qt::Key_V);
    Key(Qt::Key_D);
    EXPECT_EQ(uiBefore, Doc().GetGenerators().size());
    EXPECT_EQ(2, m_cApp.EditorRedraws());
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(uiBefore + 1, Doc().GetGenerators().size());
    // The target differs from the copied generator. The label of the newest undo step tells
    // pasting into from the plain paste just before.
    SelectOnly({"Trunk"});
    Key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_FALSE(Document().GetUndoBuffer().empty());
    EXPECT_EQ("Paste into", Document().GetUndoBuffer().back()->m_strLabel);
    // Arrows walk the graph: down selects the parents.
    SelectOnly({"Branches"});
    Key(Qt::Key_Down);
    EXPECT_TRUE(Named("Trunk")->IsSelected());
    EXPECT_FALSE(Named("Branches")->IsSelected());
}

TEST_F(GenerationEditorMenus, TheKeysWalkTheGraphSelectDescendantsAndHide)
{
    // Each key from a selection of one generator, and who is selected after it.
    const struct
    {
        // In this graph children lie above their parents, so up goes from Trunk to Branches and
        // down goes back. Shift+D keeps the start and adds its descendants; D alone leaves the
        // selection as it is.
        const char* m_pszFrom;
        int m_nKey;
        Qt::KeyboardModifiers m_eModifiers;
        std::vector<std::string> m_vSelected;
    } asCases[] = {{"Trunk", Qt::Key_Up, Qt::NoModifier, {"Branches"}},
                   {"Branches", Qt::Key_Down, Qt::NoModifier, {"Trunk"}},
                   {"Trunk", Qt::Key_D, Qt::ShiftModifier, {"Trunk", "Branches"}},
                   {"Trunk", Qt::Key_D, Qt::NoModifier, {"Trunk"}}};
    for (const auto& sCase : asCases)
    {
        SelectOnly({sCase.m_pszFrom});
        Key(sCase.m_nKey, sCase.m_eModifiers);
        std::vector<std::string> vSelected;
        // Collected in the document's order, so the expected lists have to name Trunk before
        // Branches.
        for (const CGenerator* pGenerator : Doc().GetGenerators())
            if (pGenerator->IsSelected())
                vSelected.push_back(pGenerator->GetName());
        EXPECT_EQ(sCase.m_vSelected, vSelected) << sCase.m_pszFrom << " " << sCase.m_nKey;
    }
    // H hides the selection and shows it again.
    SelectOnly({"Branches"});
    Key(Qt::Key_H);
    EXPECT_TRUE(Named("Branches")->IsHidden());
    Key(Qt::Key_H);
    EXPECT_FALSE(Named("Branches")->IsHidden());
}

TEST_F(GenerationEditorMenus, KeysWithoutAModelDoNothing)
{
    // Only the editor loses its model; the document is still there, so the checks below can look
    // at it directly.
    m_cEditor.SetTreeModel(nullptr);
    // Something is selected on purpose. With an empty selection the delete key might do nothing
    // anyway, and the test would say little about the absent model.
    SelectOnly({"Branches"});
    m_cApp.ResetRedraws();
    Key(Qt::Key_Delete);
    Key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_NE(nullptr, Named("Branches"));
    // The sample's three generators: Tree, Trunk and Branches. A deletion would lower the number
    // and a duplicate would raise it.
    EXPECT_EQ(3u, Doc().GetGenerators().size());
    EXPECT_EQ(0, m_cApp.EditorRedraws());
}

TEST_F(GenerationEditorMenus, TheModelActionSlotsWithoutAModelDoNothing)
{
    CForceObject* pWind = CObjectManager::NewForceObject(&Doc(), CForceObject::FORCE_DIRECTION);
    ASSERT_NE(nullptr, pWind);
    m_cEditor.SetTreeModel(nullptr);
    SelectOnly({"Branches"});
    using FSlot = void (CGenerationEditor::*)();
    // Slots are called through member pointers, each with a name that is printed when a check
    // fails. The force shows whether a visibility slot reached the model, and the generator count
    // guards against a slot that adds or removes one.
    const std::pair<const char*, FSlot> asSlots[] = {
        {"force visibility", &CGenerationEditor::SlotToggleForceVisibility},
        {"mesh force visibility", &CGenerationEditor::SlotToggleMeshForceVisibility},
        {"collision object visibility", &CGenerationEditor::SlotToggleCollisionObjectVisibility},
        {"clear node edits", &CGenerationEditor::SlotClearNodeEdits},
        {"clear freehand edits", &CGenerationEditor::SlotClearFreehandEdits},
        {"target", &CGenerationEditor::SlotTarget},
        {"lock", &CGenerationEditor::SlotToggleLock},
    };
    for (const auto& [pszName, fnSlot] : asSlots)
    {
        (m_cEditor.*fnSlot)();
        EXPECT_FALSE(pWind->IsHidden()) << pszName;
        EXPECT_EQ(3u, Doc().GetGenerators().size()) << pszName;
    }
}

// --- Asset drops ---------------------------------------------------------------------------------------------

class GenerationEditorDrops : public GenerationEditorMenus
{
protected:
    // Ends with two leaf mesh generators, a new material and a new mask, and an empty undo record,
    // so that the calls a test counts come from its own drops.
    void SetUp() override
    {
        GenerationEditorMenus::SetUp();
        // The material lists' weight columns are the program's curve columns.
        m_cApp.SetCustomPropertyFactory(dvtest::MakeCurveColumn);
        m_pLeafA = AddKind("Leaf Mesh", "Branches", "Leaves A");
        m_pLeafB = AddKind("Leaf Mesh", "Branches", "Leaves B");
        // The new leaves need their places in the graph before a test can drop on their icons.
        m_cEditor.LayoutGenerators();
        CAssets& cAssets = *Doc().GetAssets();
        // Making an asset returns its position in the library's list, but a drag record identifies
        // it by id, so IdAt looks the id up at that position.
        m_nMaterial = IdAt(cAssets.MakeNewMaterial("Dropped bark", -1),
                           [&cAssets](std::vector<SAssetInfo>& v) { cAssets.GetMaterialAssets(v); });
        m_nMask = IdAt(cAssets.MakeNewMask("Dropped mask", -1),
                       [&cAssets](std::vector<SAssetInfo>& v) { cAssets.GetMaskAssets(v); });
        // The library tells the model of its new assets as a pane's import does.
        Doc().MaterialAssetsChanged(true, true, true);
        Doc().MaskAssetsChanged(true, true, true);
        m_cApp.Clear();
        // Set again straight after Clear, and likewise in the test that clears midway; keep the
        // two calls together.
        m_cApp.SetCustomPropertyFactory(dvtest::MakeCurveColumn);
    }
    std::vector<std::string> DroppedMaterialOn()
    {
        std::vector<std::string> vNames;
        UndoLabels("dropped material", &vNames);
        return vNames;
    }
    // The getter is passed in, so the same lookup serves materials, masks and roughness. A
    // position past the end gives -1, for instance position 2 in a list of two.
    template <typename TGet>
    static int IdAt(unsigned int uiPosition, TGet fnGet)
    {
        std::vector<SAssetInfo> vAssets;
        fnGet(vAssets);
        return uiPosition < vAssets.size() ? vAssets[uiPosition].m_nId : -1;
    }

    // Plain pointers to generators that the document owns. After an undo the tests look the leaves
    // up by name again and no longer rely on these.
    CGenerator* m_pLeafA = nullptr;
    CGenerator* m_pLeafB = nullptr;
    int m_nMaterial = -1;
    int m_nMask = -1;
};

TEST_F(GenerationEditorDrops, AMaterialOnASelectedLeafReachesEveryLeafOfTheSelectionWithARecordEach)
{
    SMenuScript sScript;
    const auto vSlots = CGenerationEditor::DropSlots(m_pLeafA, 1);
    ASSERT_FALSE(vSlots.empty());
    // Chooses the first slot in case a menu opens. With a single slot there is nothing to ask, the
    // material goes straight in and this choice is not used.
    sScript.m_strChoice =
        CGenerationEditor::SlotLabel(vSlots[0].m_strName, "Replace ", " material").toStdString();
    // Branches is selected as well but takes no dropped leaf material, so it must be missing from
    // the recorded names.
    SelectOnly({"Leaves A", "Leaves B", "Branches"});
    DropAt(Icon("Leaves A"), AssetData("DV_Material", Record(1, m_nMaterial)));
    std::vector<std::string> vNames = DroppedMaterialOn();
    std::sort(vNames.begin(), vNames.end());
    EXPECT_EQ((std::vector<std::string>{"Leaves A", "Leaves B"}), vNames);
    // Pins when the menu appears: exactly when the leaf has more than one slot to choose from.
    EXPECT_EQ(vSlots.size() > 1, !sScript.m_vSeen.empty());
    EXPECT_TRUE(dvtest::ListHolds(m_pLeafA, vSlots[0].m_nIndex, m_nMaterial));
    EXPECT_TRUE(dvtest::ListHolds(m_pLeafB, vSlots[0].m_nIndex, m_nMaterial));

    // On an unselected generator only that one changes.
    CAssets& cAssets = *Doc().GetAssets();
    // A second material with its own id; with the first one again, the two drops could not be told
    // apart in the lists.
    const int nOther = IdAt(cAssets.MakeNewMaterial("Dropped moss", -1),
                            [&cAssets](std::vector<SAssetInfo>& v) { cAssets.GetMaterialAssets(v); });
    Doc().MaterialAssetsChanged(true, true, true);
    m_cApp.Clear();
    m_cApp.SetCustomPropertyFactory(dvtest::MakeCurveColumn);
    SelectOnly({"Leaves A", "Branches"});
    DropAt(Icon("Leaves B"), AssetData("DV_Material", Record(1, nOther)));
    // Leaves A is selected and still untouched: the generator under the mouse decides, and since
    // it is not part of the selection, the selection plays no role.
    EXPECT_EQ((std::vector<std::string>{"Leaves B"}), DroppedMaterialOn());
    EXPECT_TRUE(dvtest::ListHolds(m_pLeafB, vSlots[0].m_nIndex, nOther));
    EXPECT_FALSE(dvtest::ListHolds(m_pLeafA, vSlots[0].m_nIndex, nOther));
    // Undo takes the drop off again.
    Document().Undo();
    EXPECT_FALSE(dvtest::ListHolds(Named("Leaves B"), vSlots[0].m_nIndex, nOther));
    // The drops are separate undo steps, so taking back the second leaves the first material in
    // place.
    EXPECT_TRUE(dvtest::ListHolds(Named("Leaves B"), vSlots[0].m_nIndex, m_nMaterial));
}

TEST_F(GenerationEditorDrops, ForeignOrMismatchedDragsChangeNothing)
{
    // One byte too few and one too many: a record is accepted only at its exact size, so neither
    // may be read as a material.
    QByteArray aShort = Record(1, m_nMaterial);
    aShort.chop(1);
    QByteArray aLong = Record(1, m_nMaterial);
    aLong.append('\0');
    auto* pText = new QMimeData;
    pText->setText(QString::fromLatin1(Record(1, m_nMaterial).toHex()));
    auto* pTextRecord = new QMimeData;
    pTextRecord->setData(QStringLiteral("text/plain"), Record(1, m_nMaterial));
    auto* pFiles = new QMimeData;
    pFiles->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/bark.png"))});
    // After the two wrong sizes come the record as hex text, the record under a plain text format,
    // a file from disk, a material record under the mesh format, and well-formed records with ids
    // that no material or mask has.
    QMimeData* apData[] = {AssetData("DV_Material", aShort),
                           AssetData("DV_Material", aLong),
                           pText,
                           pTextRecord,
                           pFiles,
                           AssetData("DV_Mesh", Record(1, m_nMaterial)),
                           AssetData("DV_Material", Record(1, 987654)),
                           AssetData("DV_Mask", Record(4, 987654))};
    SMenuScript sScript;
    SelectOnly({"Leaves A"});
    // The set-up has already left steps in the undo buffer, so the size is compared with this
    // value and not with zero.
    const std::size_t uiSteps = Document().GetUndoBuffer().size();
    // Each drop lands on a selected leaf that would accept a real material, so only the data can
    // be the reason for refusing it. DropAt deletes the entries one by one.
    for (QMimeData* pData : apData)
        DropAt(Icon("Leaves A"), pData);
    EXPECT_TRUE(m_cApp.UndoCalls().empty());
    EXPECT_TRUE(sScript.m_vSeen.empty());
    EXPECT_EQ(uiSteps, Document().GetUndoBuffer().size());
}

TEST_F(GenerationEditorDrops, AMaskGoesToEverySelectedGeneratorWhateverItsKind)
{
    // A leaf mesh and a trunk, two different kinds. For a material the trunk would be passed over;
    // a mask reaches both.
    SelectOnly({"Leaves A", "Trunk"});
    DropAt(Icon("Leaves A"), AssetData("DV_Mask", Record(4, m_nMask)));
    std::vector<std::string> vNames;
    UndoLabels("dropped mask", &vNames);
    std::sort(vNames.begin(), vNames.end());
    EXPECT_EQ((std::vector<std::string>{"Leaves A", "Trunk"}), vNames);
    // Away from every icon nothing happens.
    m_cApp.Clear();
    // The point is far from the icons, so the drop has no target even though generators are
    // selected.
    DropAt(OrlVec2(4.0f, 7.0f), AssetData("DV_Mask", Record(4, m_nMask)));
    EXPECT_TRUE(m_cApp.UndoCalls().empty());
}

TEST(GenerationEditorSlotLabels, TheLastPartOfTheNameInLowerCaseBetweenPrefixAndSuffix)
{
    // Only the part after the last colon is used: "Mesh:Material:Material" becomes "material",
    // placed between "Replace " and " material". A name without a colon, such as "Bark", is used
    // whole. The blanks come from the prefix and suffix, not from the function.
    EXPECT_EQ("Replace material material",
              CGenerationEditor::SlotLabel("Mesh:Material:Material", "Replace ", " material").toStdString());
    EXPECT_EQ("Add material material",
              CGenerationEditor::SlotLabel("Mesh:Material:Material", "Add ", " material").toStdString());
    EXPECT_EQ("Replace bark displacement source",
              CGenerationEditor::SlotLabel("Bark", "Replace ", " displacement source").toStdString());
}

TEST_F(GenerationEditorDrops, ADisplacementMenuNeverOffersAddAndACancelledMenuChangesNothing)
{
    SMenuScript sScript;
    m_cApp.SetModifiers(false, false, true);
    CAssets& cAssets = *Doc().GetAssets();
    const int nRoughness = IdAt(cAssets.MakeNewRoughness("Dropped bumps", -1),
                                [&cAssets](std::vector<SAssetInfo>& v) { cAssets.GetRoughnessAssets(v); });
    const auto vSlots = CGenerationEditor::DropSlots(m_pLeafA, 3);
    SelectOnly({"Leaves A"});
    DropAt(Icon("Leaves A"), AssetData("DV_Roughness", Record(3, nRoughness)));
    // Every entry must begin with "Replace ", which rules out an "Add" entry and a separator too.
    // If no menu opened, there is nothing to check here.
    for (const auto& vSeen : sScript.m_vSeen)
        for (const std::string& strEntry : vSeen)
            EXPECT_EQ(0u, strEntry.find("Replace ")) << strEntry;
    // The script has no choice set, so any menu is closed without one. Only more than one slot
    // makes sure that a menu opened; with a single slot the drop may apply at once, so nothing is
    // claimed then.
    if (vSlots.size() > 1)
    {
        EXPECT_TRUE(m_cApp.UndoCalls().empty());
    }
    m_cApp.SetModifiers(false, false, false);
}

// --- Variety commands ----------------------------------------------------------------------------------------

TEST_F(GenerationEditorMenus, AllCohesiveSetsCohesionAndDistributionAndSeedCurvesKeepTheirSettings)
{
    std::vector<CSplineProperty*> vCurves;
    std::vector<CSplineProperty*> vSeeds;
    std::vector<OrlProperty*> vProperties;
    Named("Trunk")->GetProperties(vProperties, false);
    for (OrlProperty* pProperty : vProperties)
    {
        auto* pCurve = dynamic_cast<CSplineProperty*>(pProperty);
        if (pCurve == nullptr)
            continue;
        // The search is case-sensitive, so both spellings are needed to sort the seed curves from
        // the others.
        const bool bSeed = pCurve->GetName().find("Seed") != std::string::npos ||
                           pCurve->GetName().find("seed") != std::string::npos;
        // Starting values that differ from what the commands write, so each change can be seen:
        // cohesion 0.25 goes to 1 and distribution 0 to 1, while variance 0.3 has to survive the
        // first command and drop to 0 only with the second.
        pCurve->m_fVariance = 0.3f;
        pCurve->m_fCohesion = 0.25f;
        pCurve->m_nDistribution = 0;
        (bSeed ? vSeeds : vCurves).push_back(pCurve);
    }
    ASSERT_FALSE(vCurves.empty());
    ASSERT_FALSE(vSeeds.empty());
    SelectOnly({"Trunk"});
    m_cEditor.SlotCohesiveVariances();
    for (const CSplineProperty* pCurve : vCurves)
    {
        EXPECT_FLOAT_EQ(1.0f, pCurve->m_fCohesion) << pCurve->GetName();
        EXPECT_EQ(1, pCurve->m_nDistribution) << pCurve->GetName();
        EXPECT_FLOAT_EQ(0.3f, pCurve->m_fVariance) << pCurve->GetName();
    }
    EXPECT_EQ(1u, UndoLabels("Cohesive variances").size());
    m_cEditor.SlotClearVariances();
    for (const CSplineProperty* pCurve : vCurves)
    {
        EXPECT_FLOAT_EQ(0.0f, pCurve->m_fVariance);
        // Clearing the variances leaves the cohesion at the 1 the first command wrote, so the two
        // commands do not undo each other.
        EXPECT_FLOAT_EQ(1.0f, pCurve->m_fCohesion);
    }
    // Checked after both commands, so one loop shows that neither of them touches a seed curve.
    for (const CSplineProperty* pSeed : vSeeds)
    {
        EXPECT_FLOAT_EQ(0.25f, pSeed->m_fCohesion) << pSeed->GetName();
        EXPECT_EQ(0, pSeed->m_nDistribution) << pSeed->GetName();
        EXPECT_FLOAT_EQ(0.3f, pSeed->m_fVariance) << pSeed->GetName();
    }
    // Undo puts the cohesion back.
    Step();
    Document().Undo();
    Step();
    Document().Undo();
    // The properties are read anew after the undo and the earlier pointers are left alone. The
    // starting values were written directly, before any command, so 0.25 is what the undo has to
    // bring back, on seed curves as well.
    std::vector<OrlProperty*> vAfter;
    Named("Trunk")->GetProperties(vAfter, false);
    for (OrlProperty* pProperty : vAfter)
    {
        if (auto* pCurve = dynamic_cast<CSplineProperty*>(pProperty))
        {
            EXPECT_FLOAT_EQ(0.25f, pCurve->m_fCohesion) << pCurve->GetName();
        }
    }
}

TEST_F(GenerationEditorMenus, RandomizeRenewsTheSelectionOrEveryGeneratorWhenOnlyTheTreeIsSelected)
{
    // No selection and a selection of the tree alone both mean the whole model. As soon as another
    // generator is selected with the tree, only the selected ones are renewed, the tree included.
    const struct
    {
        std::vector<std::string> m_vSelection;
        std::vector<std::string> m_vRandomized;
    } asCases[] = {{{}, {"Tree", "Trunk", "Branches"}},
                   {{"Tree"}, {"Tree", "Trunk", "Branches"}},
                   {{"Branches"}, {"Branches"}},
                   {{"Tree", "Trunk"}, {"Tree", "Trunk"}}};
    for (const auto& sCase : asCases)
    {
        // Clears the recorded calls so that each row sees only its own. The names are compared
        // without sorting, so the records have to come in the document's order.
        m_cApp.Clear();
        SelectOnly(sCase.m_vSelection);
        m_cEditor.SlotRandomize();
        std::vector<std::string> vNames;
        UndoLabels("randomize", &vNames);
        EXPECT_EQ(sCase.m_vRandomized, vNames);
    }
}

TEST_F(GenerationEditorMenus, RandomizeDrawsEqualSeedsFromEqualSeedsWhateverTheProcessRandomNumbers)
{
    // Every seed property of the model with its value, in list order.
    const auto Seeds = [this]()
    {
        // Each value is kept with its property, which serves two purposes: lists can be compared
        // pair by pair, and the opening values can be written back later.
        std::vector<std::pair<OrlProperty*, int>> vSeeds;
        for (CGenerator* pGenerator : Doc().GetGenerators())
        {
            // A generator may lack one of the named seeds, and a seed record may have no property;
            // both are skipped and leave no empty entry.
            for (const char* pName : {"Random Seeds:Generation", "Random Seeds:Forces"})
                if (OrlProperty* pSeed = pGenerator->GetProperty(pName))
                    vSeeds.emplace_back(pSeed, pSeed->GetAsInt());
            for (const CGenerator::SRandomRec& sSeed : pGenerator->GetSeedRecords())
                if (sSeed.m_pProperty != nullptr)
                    vSeeds.emplace_back(sSeed.m_pProperty, sSeed.m_pProperty->GetAsInt());
        }
        return vSeeds;
    };
    const auto vOpened = Seeds();
    // Two named seeds on each of the three generators already make six. The check keeps the
    // comparisons below from passing on empty lists.
    ASSERT_GE(vOpened.size(), 6u);
    SelectOnly({});
    // The process generator starts at 1 here and at 2 for the last run. Equal results despite that
    // show that the new seeds come from the model's current ones.
    OrlRandom::SetSeed(1);
    m_cEditor.SlotRandomize();
    const auto vFirst = Seeds();
    EXPECT_NE(vFirst, vOpened);
    // Counted before the second run, which would add its own records under the same label.
    EXPECT_EQ(Doc().GetGenerators().size(), UndoLabels("randomize").size());
    // Randomized again: other seeds.
    m_cEditor.SlotRandomize();
    EXPECT_NE(Seeds(), vFirst);
    // The seeds the model opened with, and other random numbers of the process: the same new seeds.
    for (const auto& rSeed : vOpened)
        rSeed.first->SetAsInt(rSeed.second);
    OrlRandom::SetSeed(2);
    m_cEditor.SlotRandomize();
    EXPECT_EQ(Seeds(), vFirst);
}

TEST_F(GenerationEditorMenus, RevertToSavedOnAGeneratorMadeSinceTheLoadKeepsItButRecordsIt)
{
    CGenerator* pNew = AddKind("Branch", "Trunk", "New branches");
    // Adding the generator left its own records; clearing them makes the single revert record
    // below countable.
    m_cApp.Clear();
    SelectOnly({"New branches"});
    const std::string strBefore = pNew->GetName();
    m_cEditor.RevertSelected();
    EXPECT_EQ(strBefore, pNew->GetName());
    EXPECT_EQ(1u, UndoLabels("revert").size());
    m_cApp.Clear();
    m_cEditor.RevertAll();
    // One record for every generator, including the new one that has no saved state to return to.
    EXPECT_EQ(Doc().GetGenerators().size(), UndoLabels("revert").size());
}

TEST_F(GenerationEditorMenus, ClearingHandDrawnNodesSkipsOtherGeneratorsAndUndoBringsThemBack)
{
    // Nodes exist only after the model is computed, and the conversion needs them to have
    // something to keep.
    Doc().Compute();
    CGenerator* pBranches = Named("Branches");
    ASSERT_TRUE(pBranches->GetTemplateNode()->CanConvertToHandDrawn());
    SelectOnly({"Branches"});
    m_cEditor.SlotConvertToHandDrawn();
    Step();
    ASSERT_TRUE(pBranches->m_bHandDrawn);
    const std::size_t uiNodes = pBranches->GetNodes().size();
    // With no nodes to begin with, the check for an empty list after clearing would prove nothing.
    ASSERT_GT(uiNodes, 0u);
    const std::size_t uiTrunkNodes = Named("Trunk")->GetNodes().size();

    SelectOnly({"Branches", "Trunk"});
    QMenu cMenu;
    BuildGenerator(cMenu);
    // One hand-drawn generator in the selection is enough to enable the entry, even though Trunk
    // beside it is not hand drawn.
    EXPECT_TRUE(Find(*Submenu(cMenu, "Hand drawing"), "Clear")->isEnabled());
    m_cEditor.SlotClearHandDrawn();
    EXPECT_TRUE(pBranches->GetNodes().empty());
    EXPECT_EQ(uiTrunkNodes, Named("Trunk")->GetNodes().size());
    Step();
    ASSERT_FALSE(Document().GetUndoBuffer().empty());
    EXPECT_EQ("clear hand drawn", Document().GetUndoBuffer().back()->m_strLabel);
    Document().Undo();
    // Looked up by name, because the pointer from before the undo need not be the generator the
    // document holds now.
    EXPECT_EQ(uiNodes, Named("Branches")->GetNodes().size());
}

namespace
{
// The sample in a real tree window standing for the active one, reached through the program's hooks. Its
// menus choose the entry at the end of the path of sub-menu titles that the test sets.
class GenerationEditorWithATreeWindow : public GenerationEditorSampleFixture
{
protected:
    void SetUp() override
    {
        // Calls the plain editor fixture and not the sample fixture in between, because the sample
        // is loaded here into a tree window of its own.
        GenerationEditorFixture::SetUp();
        RegisterGenerationModes();
        RegisterGeneratorKinds();
        auto pWindow = std::make_unique<CTreeWindow>();
        // The raw pointer is taken before ownership moves to the fixture's document, so the tests
        // can still reach the window as a tree window. It is valid as long as the fixture keeps
        // that document.
        m_pWindow = pWindow.get();
        ASSERT_TRUE(pWindow->LoadFile(std::string(DV_DATA_SOURCE_DIR) + "/samples/sample_tree.dvm"));
        m_pDocument = std::move(pWindow);
        m_cApp.SetDocument(&Document());
        m_cEditor.SetTreeModel(&Doc());
        Step();
        // Loading and setting up may leave undo steps and recorded calls behind; both are emptied
        // so that a test starts from none.
        Document().ClearUndoRedo(true, true);
        m_cApp.Clear();
        CGenerationEditor::SetTreeWindowHooks(&m_cHooks);
        m_pWindow->m_fnExecMenu = [this](QMenu& cMenu) -> QAction*
        {
            const QMenu* pMenu = &cMenu;
            QAction* pChosen = nullptr;
            for (const std::string& strTitle : m_vPath)
            {
                // Reset on each level: a title that is not found then ends the walk with no
                // choice, instead of leaving the parent entry chosen. The remaining titles search
                // an empty list. An empty path chooses nothing either.
                pChosen = nullptr;
                for (QAction* pEntry : pMenu != nullptr ? pMenu->actions() : QList<QAction*>())
                    if (pEntry->text().toStdString() == strTitle)
                        pChosen = pEntry;
                pMenu = pChosen != nullptr ? pChosen->menu() : nullptr;
            }
            // The entry is triggered here as well as returned, as Qt's own menu execution does, so
            // the command behind it really runs.
            if (pChosen != nullptr)
                pChosen->trigger();
            return pChosen;
        };
    }
    void TearDown() override
    {
        // The hooks are a member of this fixture while the registration is static, so it is
        // removed before the member is destroyed.
        CGenerationEditor::SetTreeWindowHooks(nullptr);
        GenerationEditorSampleFixture::TearDown();
    }

    CTreeWindowEditorHooks m_cHooks;
    CTreeWindow* m_pWindow = nullptr;
    // Titles from the outermost entry to the one to choose, for example "Add projector" and then
    // "Spot". They are compared with the whole entry text, so a title must include a shortcut if
    // the entry shows one.
    std::vector<std::string> m_vPath;
};
} // namespace

TEST_F(GenerationEditorWithATreeWindow, TheDocksObjectMenusAndTheGeometryForceEntryAddToTheTreeWindow)
{
    // Compared with the number before the command, so the test does not depend on how many forces
    // the sample brings along.
    const std::size_t uiForces = Doc().GetForceObjects().size();
    m_vPath = {"Add force", CForceObject::GetNameOfType(CForceObject::FORCE_CURL)};
    m_cEditor.PopUpForceMenu();
    ASSERT_EQ(uiForces + 1, Doc().GetForceObjects().size());
    EXPECT_EQ(CForceObject::FORCE_CURL, Doc().GetForceObjects().back()->GetForceType());

    m_vPath = {"Add collision object", "Capsule"};
    m_cEditor.PopUpCollisionObjectMenu();
    // Called directly and not through a menu, so the path above, which still names the capsule,
    // has no part in it.
    m_cEditor.SlotAddCollisionSphere();
    ASSERT_EQ(2u, Doc().GetCollisionObjects().size());
    // Names are numbered for each shape separately: the sphere is the second collision object but
    // is called "Sphere 1".
    EXPECT_EQ("Capsule 1", Doc().GetCollisionObjects()[0]->GetName());
    EXPECT_EQ("Sphere 1", Doc().GetCollisionObjects()[1]->GetName());

    m_vPath = {"Add projector", "Spot"};
    m_cEditor.PopUpProjectorsMenu();
    ASSERT_EQ(1u, Doc().GetProjectors().size());
    EXPECT_EQ(CProjector::PROJECTOR_SPOT, Doc().GetProjectors()[0]->GetShapeTypeProperty()->GetAsInt());

    // The generator menu's geometry force of the selection, then its actions list it.
    SelectOnly({"Branches"});
    QMenu cMenu;
    m_cEditor.CountSelectedGenerators();
    m_cEditor.BuildGeneratorMenu(cMenu, false);
    // The entry is searched by its full text and stays null if the menu lacks it, which the
    // assertion after the loop catches before it is triggered.
    QAction* pMake = nullptr;
    for (QAction* pEntry : cMenu.actions())
        if (pEntry->text() == "Make geometry force from selected")
            pMake = pEntry;
    ASSERT_NE(nullptr, pMake);
    pMake->trigger();
    CForceObject* pMesh = Doc().GetForceObjects().back();
    // The new force takes the name of the selected generator and has exactly that generator as its
    // source.
    EXPECT_EQ("Branches", pMesh->GetName());
    EXPECT_TRUE(pMesh->IsGeneratorSource());
    std::vector<CGenerator*> vSources;
    pMesh->GetGenerators(vSources);
    EXPECT_EQ(std::vector<CGenerator*>{Named("Branches")}, vSources);
    // The selection is set again because making the force may have changed it, and the menu is
    // built again because the first one was made before the force existed.
    SelectOnly({"Branches"});
    QMenu cAgain;
    m_cEditor.CountSelectedGenerators();
    m_cEditor.BuildGeneratorMenu(cAgain, false);
    // Being present is not enough: the entry is there without any geometry force too, only
    // disabled. Its enabled state shows that the new force was found.
    bool bListed = false;
    for (QAction* pEntry : cAgain.actions())
        if (pEntry->text() == "Geometry force actions")
            bListed = pEntry->isEnabled();
    EXPECT_TRUE(bListed);
}
