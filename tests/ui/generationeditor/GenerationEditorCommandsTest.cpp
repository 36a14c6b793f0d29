// The generation editor's commands without a context: the drop slots of a row and the three kinds of
// drop, the moves between levels and along rows, unique names, adding, deleting and the clipboard on the
// sample with its undo steps, the selection rules, the template menus and template loading (a saved
// template read back by an independent XML reader), and the kind conversion with the growth wizard.
#include "tests/ui/generationeditor/GenerationEditorFixture.h"

#include "ui/dialogs/CGrowthWizardDialog.h"
#include "ui/dialogs/Ui_CGrowthWizardDialog.h"
#include "ui/dialogs/Ui_UpgradeDialog.h"
#include "ui/dialogs/UpgradeDialog.h"
#include "ui/generationeditor/CGenerationEditor.h"
#include "ui/widgets/CMiniColorDialog.h"

#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "scene/CForceObject.h"

#include "framework/OrlXMLInterface.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"

#include "tests/support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTimer>

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using dvtest::CTestNode;
using dvtest::CTestTreeBuilder;
using dvtest::GenerationEditorFixture;
using dvtest::SGeneratorOptions;

namespace
{
// A saved file's text, inflated when the document wrote it compressed.
std::string ReadSaved(const std::string& strPath)
{
    std::string strText;
    // gzopen also reads files that are not compressed, in which case gzread hands the bytes
    // through unchanged. One loop therefore serves both forms a document can be saved in.
    gzFile pFile = gzopen(strPath.c_str(), "rb");
    // An unreadable file gives an empty text, which the caller's XML parse then fails on.
    if (pFile == nullptr)
        return strText;
    char acChunk[4096];
    int nRead = 0;
    // gzread returns 0 at the end and -1 on an error. Both end the loop, and the text read so far
    // is kept.
    while ((nRead = gzread(pFile, acChunk, sizeof(acChunk))) > 0)
        strText.append(acChunk, static_cast<size_t>(nRead));
    gzclose(pFile);
    return strText;
}

std::vector<std::string> Names(const std::vector<CGenerator*>& vGenerators)
{
    std::vector<std::string> vNames;
    for (const CGenerator* pGenerator : vGenerators)
        vNames.push_back(pGenerator->GetName());
    return vNames;
}

std::vector<std::string> LevelNames(const CTreeModel& cModel, int nLevel)
{
    // The names come in the order of the model's generator list. The move and drop tests read that
    // as the order of the row from left to right.
    std::vector<std::string> vNames;
    for (const CGenerator* pGenerator : cModel.GetGenerators())
    {
        if (pGenerator->GetLevel() == nLevel)
            vNames.push_back(pGenerator->GetName());
    }
    return vNames;
}

// "parent>child" for every link, in link-list order.
std::vector<std::string> Links(const CTreeModel& cModel)
{
    std::vector<std::string> vLinks;
    for (const CLink* pLink : cModel.GetLinks())
    {
        const CGenerator* pSource = pLink->GetSourceGenerator();
        const CGenerator* pTarget = pLink->GetTargetGenerator();
        // A link with a missing end shows "-" in its place, so a half-connected link turns up in a
        // comparison instead of being skipped.
        vLinks.push_back((pSource != nullptr ? pSource->GetName() : "-") + ">" +
                         (pTarget != nullptr ? pTarget->GetName() : "-"));
    }
    return vLinks;
}

std::string ParentName(const CTreeModel& cModel, const CGenerator* pGenerator)
{
    std::vector<CGenerator*> vParents;
    cModel.GetAllGeneratorsLinkedTo(pGenerator, vParents);
    // An empty string means that the generator has no parent, and the tests compare with "" to
    // check that. With several parents only the first is reported.
    return vParents.empty() ? std::string() : vParents.front()->GetName();
}

// Answers the next modal dialog that opens: accepted or rejected.
void AnswerNextDialog(bool bAccept, bool* pSeen = nullptr)
{
    // Must be called just before the code that opens the dialog. The timer fires once, inside the
    // dialog's own event loop; if events are processed earlier, it finds no modal dialog and the
    // answer is used up. What pSeen points to must live until then.
    QTimer::singleShot(0,
                       [bAccept, pSeen]()
                       {
                           if (auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                           {
                               if (pSeen != nullptr)
                                   *pSeen = true;
                               bAccept ? pDialog->accept() : pDialog->reject();
                           }
                       });
}
} // namespace

// --- Drop slots and drops on a built tree -------------------------------------------------------------------

class GenerationEditorDrag : public GenerationEditorFixture
{
protected:
    void SetUp() override
    {
        GenerationEditorFixture::SetUp();
        // The tree builder takes ownership of the template, and the member is a plain pointer to
        // it. The base SetUp has to run first.
        m_pChildTemplate = m_cTree.KeepTemplate(std::make_unique<CParentNode>());
    }

    // A generator whose kind takes children.
    CGenerator* AddParent(const std::string& strName, CGenerator* pParent, int nLevel)
    {
        SGeneratorOptions sOptions;
        sOptions.Named(strName).Level(nLevel);
        // Without a parent the generator is added unlinked.
        if (pParent != nullptr)
            sOptions.Below(pParent);
        return m_cTree.AddGenerator(m_pChildTemplate, sOptions);
    }

    // Starts a drag of the generator with the mouse on it; the row under the mouse is the given level.
    void StartDrag(CGenerator* pGenerator, int nHoverLevel)
    {
        m_cEditor.SetPressedGenerator(pGenerator);
        // The hover level is set again after BuildDragSet, so the slots are computed for the
        // requested row whatever BuildDragSet left there. ComputeNewDropTargets comes last because
        // it depends on both the drag set and the hover level.
        m_cEditor.SetHoverLevel(nHoverLevel);
        m_cEditor.BuildDragSet(pGenerator->GetGenIconPosition(1.0f));
        m_cEditor.SetHoverLevel(nHoverLevel);
        m_cEditor.ComputeNewDropTargets();
    }

    // Templates of the plain test node, as Add uses them, take no children. The tests need both
    // sorts to tell an allowed drop target from a refused one.
    class CParentNode : public CTestNode
    {
    public:
        bool CanHaveChildren() const override { return true; }
    };

    // As a member of the derived class the editor is destroyed before the base fixture's tree, so
    // it does not outlive the model it points to.
    CGenerationEditor m_cEditor;
    CNode* m_pChildTemplate = nullptr;
};

TEST_F(GenerationEditorDrag, ARowOfIconsAtZeroFourAndEightOffersFourSlotsWithGapsAroundEachIcon)
{
    CGenerator* pA = AddParent("A", Tree(), 1);
    CGenerator* pB = AddParent("B", Tree(), 1);
    CGenerator* apRow[] = {Add("R0", pA, 2), Add("R1", pA, 2), Add("R2", pA, 2)};
    m_cEditor.SetTreeModel(&Model());
    // Rows lie four units apart, so level 2 is at y 8 and its slots reach two units to either
    // side. The positions are set by hand to make the gaps independent of the layout.
    for (int i = 0; i < 3; ++i)
        apRow[i]->SetGenIconPosition(OrlVec2(4.0f * static_cast<float>(i), 8.0f), true);
    StartDrag(pB, 2);

    const OrlBox2 cView = m_cEditor.GetGrid().GetCurrentView();
    // The two outer slots reach twice the view's width outwards, counted from the first and the
    // last icon: to 0 - fW on the left and to 8 + fW on the right.
    const float fW = 2.0f * (cView.m_vecMax.x - cView.m_vecMin.x);
    const std::vector<CGenerationEditor::SDropTarget>& vTargets = m_cEditor.GetDropTargets();
    // An assertion that ends the test, because the loop below indexes four entries.
    ASSERT_EQ(4u, vTargets.size());
    // kind, index, min x, max x; every slot spans the row from y 6 to 10.
    const struct
    {
        // In this table 2 is the slot before the first icon, 1 a slot between two icons and 0 the
        // slot after the last. The index is the number of icons to the left, and each slot keeps
        // one unit away from an icon: between 0 and 4 it runs from 1 to 3.
        int m_nKind;
        int m_nIndex;
        float m_fMinX;
        float m_fMaxX;
    } asExpected[] = {{2, 0, -fW, -1.0f}, {1, 1, 1.0f, 3.0f}, {1, 2, 5.0f, 7.0f}, {0, 3, 9.0f, 8.0f + fW}};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(asExpected[i].m_nKind, vTargets[i].m_nKind) << i;
        EXPECT_EQ(asExpected[i].m_nIndex, vTargets[i].m_nInsertIndex) << i;
        EXPECT_BOX(vTargets[i].m_cBox, asExpected[i].m_fMinX, 6.0f, asExpected[i].m_fMaxX, 10.0f);
    }

    // The tree's row is no place for a generator whose parent is the tree generator.
    m_cEditor.SetHoverLevel(0);
    m_cEditor.ComputeNewDropTargets();
    EXPECT_TRUE(m_cEditor.GetDropTargets().empty());
}

TEST_F(GenerationEditorDrag, IconsOneAndAHalfApartLeaveAnInvertedSlotThatNoDropHits)
{
    CGenerator* pA = AddParent("A", Tree(), 1);
    CGenerator* pB = AddParent("B", Tree(), 1);
    CGenerator* pLeft = Add("Left", pA, 2);
    CGenerator* pRight = Add("Right", pA, 2);
    m_cEditor.SetTreeModel(&Model());
    pLeft->SetGenIconPosition(OrlVec2(0.0f, 8.0f), true);
    pRight->SetGenIconPosition(OrlVec2(1.5f, 8.0f), true);
    StartDrag(pB, 2);
    ASSERT_EQ(3u, m_cEditor.GetDropTargets().size());
    // The slot runs from 0 + 1 to 1.5 - 1, so its left edge at 1.0 lies beyond its right edge at
    // 0.5. It stays in the list, which keeps the count at three, but no point is inside it.
    EXPECT_BOX(m_cEditor.GetDropTargets()[1].m_cBox, 1.0f, 6.0f, 0.5f, 10.0f);
    // Between the two icons nothing is hit; with no generator under the mouse the icons go home.
    m_cEditor.SetHoverGenerator(nullptr);
    m_cEditor.DropDragSet(OrlVec2(0.75f, 8.0f));
    EXPECT_EQ(1, pB->GetLevel());
    EXPECT_EQ((std::vector<std::string>{"Left", "Right"}), LevelNames(Model(), 2));
}

TEST_F(GenerationEditorDrag, MakeLinksLinksTheHoverGeneratorOnlyBelowASelectedGeneratorOfASmallerLevel)
{
    CGenerator* pA = AddParent("A", Tree(), 1);
    CGenerator* pB = AddParent("B", pA, 2);
    CGenerator* pC = AddParent("C", pB, 3);
    CGenerator* pD = AddParent("D", pB, 3);
    m_cEditor.SetTreeModel(&Model());

    // D at level 3 under a selected C at level 3: nothing.
    pC->Select(true);
    m_cEditor.SetHoverGenerator(pD);
    m_cEditor.MakeLinks(false);
    EXPECT_EQ("B", ParentName(Model(), pD));
    EXPECT_TRUE(m_cApp.UndoCalls().empty());

    // Under a selected A at level 1: D leaves B for A, the old link and the new one recorded.
    pC->Select(false);
    pA->Select(true);
    m_cEditor.MakeLinks(false);
    EXPECT_EQ("A", ParentName(Model(), pD));
    EXPECT_TRUE(pD->m_bEverBeenLinked);
    // front() needs a recorded call. The first one is the old link from B, which existed before
    // the command and is therefore not marked as created.
    ASSERT_FALSE(m_cApp.UndoCalls().empty());
    EXPECT_EQ("link creation", m_cApp.UndoCalls().front().m_strLabel);
    EXPECT_FALSE(m_cApp.UndoCalls().front().m_bCreated);

    // Two selected generators need the force flag; a selected hover generator is never linked.
    pB->Select(true);
    m_cEditor.SetHoverGenerator(pC);
    m_cEditor.MakeLinks(false);
    EXPECT_EQ("B", ParentName(Model(), pC));
    pC->Select(true);
    // C is now selected itself, so even with the force flag it keeps B as its parent.
    m_cEditor.MakeLinks(true);
    EXPECT_EQ("B", ParentName(Model(), pC));
}

TEST_F(GenerationEditorDrag, ADropOnTheCurrentParentOnAChildlessKindOrOnEmptySpaceLinksNothing)
{
    CGenerator* pA = AddParent("A", Tree(), 1);
    CGenerator* pLeaf = Add("Leaf", pA, 2);
    CGenerator* pDragged = Add("Dragged", Tree(), 1);
    m_cEditor.SetTreeModel(&Model());
    // The whole link list is compared, so a link removed and put back at another place would also
    // be noticed.
    const std::vector<std::string> vBefore = Links(Model());
    // The tree generator is the dragged one's parent; the leaf's kind takes no children.
    for (CGenerator* pHover : {Tree(), pLeaf, static_cast<CGenerator*>(nullptr)})
    {
        m_cApp.Clear();
        // Hovering the tree's row gives no slots, which leaves the decision to the hover generator
        // alone.
        StartDrag(pDragged, 0);
        ASSERT_TRUE(m_cEditor.GetDropTargets().empty());
        m_cEditor.SetHoverGenerator(pHover);
        m_cEditor.DropDragSet(OrlVec2(0.0f, 0.0f));
        EXPECT_EQ(vBefore, Links(Model()));
        EXPECT_TRUE(m_cApp.UndoCalls().empty());
        EXPECT_TRUE(m_cEditor.GetDragSet().empty());
        EXPECT_FALSE(pDragged->m_bBeingDragged);
    }
}

TEST_F(GenerationEditorDrag, ADropOnAnotherGeneratorLinksTheSubtreeBelowItAndFoldsItIntoACollapsedOne)
{
    CGenerator* pA = AddParent("A", Tree(), 1);
    CGenerator* pKeep = Add("Keep", pA, 2);
    CGenerator* pB = AddParent("B", Tree(), 1);
    CGenerator* pBChild = Add("BChild", pB, 2);
    m_cEditor.SetTreeModel(&Model());
    // A is collapsed before the drop, so B and its child have to be hidden as they arrive. Keep
    // was hidden by the collapse itself and must stay so.
    pA->ToggleCollapsed(1.0f);
    ASSERT_TRUE(pA->m_bCollapsed);

    StartDrag(pB, 1);
    m_cEditor.SetHoverGenerator(pA);
    // Between the rows, where no slot lies: the drop lands on the hover generator.
    m_cEditor.DropDragSet(OrlVec2(100.0f, 100.0f));

    EXPECT_EQ("A", ParentName(Model(), pB));
    EXPECT_EQ("B", ParentName(Model(), pBChild));
    // A is on level 1, so B moves from 1 to 2 and its child moves along from 2 to 3. The subtree
    // shifts as a whole and keeps its inner link.
    EXPECT_EQ(2, pB->GetLevel());
    EXPECT_EQ(3, pBChild->GetLevel());
    EXPECT_TRUE(pA->m_bCollapsed);
    EXPECT_TRUE(pB->m_bHiddenByCollapse);
    EXPECT_TRUE(pKeep->m_bHiddenByCollapse);
    int nCreated = 0;
    // The new link is the one created object; the old link into B goes with the factory's deletion.
    for (const dvtest::TestSysApp::SUndoCall& sCall : m_cApp.UndoCalls())
    {
        if (sCall.m_bCreated)
        {
            EXPECT_EQ("link creation", sCall.m_strLabel);
            ++nCreated;
        }
    }
    EXPECT_EQ(1, nCreated);
}

TEST_F(GenerationEditorDrag, ADraggedGeneratorIsNeverItsOwnParentAndARefusedLinkSendsTheIconsHome)
{
    CGenerator* pA = AddParent("A", Tree(), 1);
    CGenerator* pB = AddParent("B", pA, 2);
    m_cEditor.SetTreeModel(&Model());
    const std::vector<std::string> vBefore = Links(Model());
    StartDrag(pA, 0);
    // Dragging A takes its descendants along, so B is in the drag set too.
    ASSERT_TRUE(pB->m_bBeingDragged);
    // A generator of the drag set handed in as the hover generator: the link would close a cycle.
    m_cEditor.SetHoverGenerator(pB);
    m_cEditor.DropDragSet(OrlVec2(50.0f, 50.0f));
    EXPECT_EQ(vBefore, Links(Model()));
    EXPECT_TRUE(m_cApp.UndoCalls().empty());
    EXPECT_EQ(1, pA->GetLevel());
    // The refused drop still has to end the drag, otherwise the icon would stay marked as being
    // dragged.
    EXPECT_FALSE(pB->m_bBeingDragged);
}

TEST_F(GenerationEditorDrag, ARowDropReordersTheRowAndAnEmptyAllowedRowTakesTheGeneratorAtTheEnd)
{
    CGenerator* pP = Add("P", Tree(), 1);
    Add("Q", Tree(), 1);
    CGenerator* pR = Add("R", Tree(), 1);
    m_cEditor.SetTreeModel(&Model());
    m_cEditor.LayoutGenerators();
    // Two units left of P's icon is past the one unit kept free around it, so the point lies in
    // the slot before the first icon. The y of 4 in the drop is the height of row 1.
    const float fLeftOfP = pP->GetGenIconTarget().x - 2.0f;
    StartDrag(pR, 1);
    m_cEditor.DropDragSet(OrlVec2(fLeftOfP, 4.0f));
    EXPECT_EQ((std::vector<std::string>{"R", "P", "Q"}), LevelNames(Model(), 1));
    // A drop that only reorders a row records no undo call.
    EXPECT_TRUE(m_cApp.UndoCalls().empty());

    // Row 3 holds nothing: the dragged generator goes two rows up and to the end of the list.
    StartDrag(pP, 3);
    // Row 3 is at y 12. The row is empty, so there is no neighbour to insert beside.
    m_cEditor.DropDragSet(OrlVec2(0.0f, 12.0f));
    EXPECT_EQ(3, pP->GetLevel());
    EXPECT_EQ(pP, Model().GetGenerators().back());
}

// --- Moves, names and colours --------------------------------------------------------------------------------

using GenerationEditorMoves = GenerationEditorDrag;

TEST_F(GenerationEditorMoves, LeftAndRightExchangeNeighboursOfTheLevelInListOrder)
{
    // Selected names, the move, the row afterwards.
    const struct
    {
        std::vector<std::string> m_vSelected;
        bool m_bLeft;
        std::vector<std::string> m_vRow;
    } asCases[] = {{{"Q"}, true, {"Q", "P", "R"}},
                   {{"Q", "R"}, true, {"Q", "R", "P"}},
                   {{"P"}, false, {"Q", "P", "R"}},
                   {{"P", "Q"}, false, {"Q", "P", "R"}}};
    for (const auto& sCase : asCases)
    {
        // Each case gets its own tree and editor, because a move changes the list order the next
        // case would start from.
        CTestTreeBuilder cTree;
        CNode* pTemplate = cTree.KeepTemplate(std::make_unique<CTestNode>());
        cTree.Gen("Tree")->SetLevel(0);
        for (const char* pszName : {"P", "Q", "R"})
            cTree.AddGenerator(pTemplate,
                               SGeneratorOptions().Named(pszName).Level(1).Below(cTree.Gen("Tree")));
        CGenerationEditor cEditor;
        cEditor.SetTreeModel(&cTree.Model());
        // For Q and R moved left the result is the same as passing P one after the other: P Q R
        // becomes Q P R and then Q R P. P and Q moved right do not travel as a block; the row ends
        // as Q P R and not as R P Q.
        for (const std::string& strName : sCase.m_vSelected)
            cTree.Gen(strName)->Select(true);
        sCase.m_bLeft ? cEditor.MoveLeft() : cEditor.MoveRight();
        EXPECT_EQ(sCase.m_vRow, LevelNames(cTree.Model(), 1)) << sCase.m_vSelected.size() << sCase.m_bLeft;
        // The editor lets go of the model before the locals of this pass are destroyed.
        cEditor.SetTreeModel(nullptr);
    }
}

TEST_F(GenerationEditorMoves, UpAndDownKeepEveryChildDeeperThanItsParentAndSayWhatRefused)
{
    CGenerator* pA = AddParent("A", Tree(), 1);
    CGenerator* pB = AddParent("B", pA, 2);
    CGenerator* pC = Add("C", pB, 3);
    m_cEditor.SetTreeModel(&Model());

    pA->Select(true);
    // Down means a smaller level number. A is at 1 and its parent, the tree, at 0, so there is no
    // free level between them.
    m_cEditor.MoveDown();
    EXPECT_EQ(1, pA->GetLevel());
    EXPECT_TRUE(m_cApp.Contains("<warning>'A' can not go below level 1.\n"));
    pA->Select(false);

    pB->Select(true);
    // B sits between A on level 1 and C on level 3. One step either way would put it on the same
    // level as one of them, so both moves are refused, each with the name of the generator in the
    // way.
    m_cEditor.MoveUp();
    EXPECT_EQ(2, pB->GetLevel());
    EXPECT_TRUE(m_cApp.Contains("<warning>'B' cannot move up a level due to its link to 'C'\n"));
    m_cEditor.MoveDown();
    EXPECT_EQ(2, pB->GetLevel());
    EXPECT_TRUE(m_cApp.Contains("<warning>'B' cannot move down a level due to its link from 'A'.\n"));
    pB->Select(false);

    pC->Select(true);
    m_cEditor.MoveUp();
    EXPECT_EQ(4, pC->GetLevel());
    Tree()->Select(true);
    // C and the tree generator are both selected here. The refusal for the tree does not stop the
    // others: C still goes back from 4 to 3.
    m_cEditor.MoveDown();
    EXPECT_EQ(3, pC->GetLevel());
    EXPECT_EQ(0, Tree()->GetLevel());
    EXPECT_TRUE(m_cApp.Contains("<warning>The 'Tree Generator' cannot be moved.\n"));
}

TEST_F(GenerationEditorMoves, UniqueNamesRenameTheEarlierOfGeneratorsThatShareAName)
{
    Add("Leaf", Tree(), 1);
    Add("Leaf", Tree(), 1);
    Add("Leaf", Tree(), 1);
    m_cEditor.SetTreeModel(&Model());
    m_cEditor.SlotUniqueNames();
    // The last of the three keeps the bare name, and the earlier ones are numbered from 2 in list
    // order.
    EXPECT_EQ((std::vector<std::string>{"Leaf 2", "Leaf 3", "Leaf"}), LevelNames(Model(), 1));
}

TEST_F(GenerationEditorMoves, AColourWithNothingUnderTheMousePaintsTheSelectionWhiteAndResetKeepsTheValue)
{
    CGenerator* pA = Add("A", Tree(), 1);
    CGenerator* pB = Add("B", Tree(), 1);
    m_cEditor.SetTreeModel(&Model());
    pA->Select(true);
    m_cEditor.SlotSetForegroundColor();
    // The command opens the small colour dialog, which is hidden again so that it does not stay on
    // the screen for the rest of the run.
    m_cEditor.GetMiniColorDialog()->hide();
    EXPECT_TRUE(pA->m_bSetForegroundIconColor);
    EXPECT_FALSE(pB->m_bSetForegroundIconColor);
    const OrlVec4 vecWhite = pA->GetForegroundIconColor();
    EXPECT_FLOAT_EQ(1.0f, vecWhite.x);
    EXPECT_FLOAT_EQ(1.0f, vecWhite.y);
    EXPECT_FLOAT_EQ(1.0f, vecWhite.z);
    m_cEditor.BackgroundColorChanged(QColor(255, 0, 0, 10));
    // The chosen alpha of 10 out of 255 is not taken over; the stored colour stays opaque.
    EXPECT_FLOAT_EQ(1.0f, pA->m_vecBackgroundIconColor.w);
    m_cEditor.SlotResetBackgroundColor();
    // Reset clears only the flag that says a colour was set. The red component keeps its 1.0.
    EXPECT_FALSE(pA->m_bSetBackgroundIconColor);
    EXPECT_FLOAT_EQ(1.0f, pA->m_vecBackgroundIconColor.x);
}

TEST_F(GenerationEditorMoves, HidingACollapsedGeneratorHidesItsGroupAndShowingItShowsItAgain)
{
    CGenerator* pA = AddParent("A", Tree(), 1);
    CGenerator* pB = Add("B", pA, 2);
    CGenerator* pOther = Add("Other", Tree(), 1);
    m_cEditor.SetTreeModel(&Model());
    // Only A is selected, so B can be reached solely through the collapsed group. Other shows that
    // a sibling outside the group is left alone.
    pA->ToggleCollapsed(1.0f);
    pA->Select(true);
    m_cEditor.ToggleSelectedVisibility(false);
    EXPECT_TRUE(pA->IsHidden());
    EXPECT_TRUE(pB->IsHidden());
    EXPECT_FALSE(pOther->IsHidden());
    m_cEditor.SlotToggleVisibility();
    EXPECT_FALSE(pA->IsHidden());
    EXPECT_FALSE(pB->IsHidden());
}

TEST_F(GenerationEditorMoves, TheOrganiseMenuTicksTheCurrentChoicesAndAnOrientationWritesBothKeys)
{
    m_cEditor.SetTreeModel(&Model());
    QMenu cMenu;
    m_cEditor.AddOrganizeMenu(cMenu);
    std::vector<std::string> vTexts;
    for (const QAction* pAction : cMenu.actions())
        vTexts.push_back(pAction->text().toStdString());
    EXPECT_EQ((std::vector<std::string>{"Zoom all\tA", "Layout generators", "Style", "Orientation",
                                        "Make all generator names unique"}),
              vTexts);
    // Index 3 is "Orientation" in the list just checked. Its own entries are then addressed by
    // position as well, so a new entry in either menu moves these indices.
    QMenu* pOrientation = cMenu.actions()[3]->menu();
    ASSERT_NE(nullptr, pOrientation);
    ASSERT_EQ(3, pOrientation->actions().size());
    // Automatic at first: only that entry is ticked.
    EXPECT_FALSE(pOrientation->actions()[0]->isChecked());
    EXPECT_FALSE(pOrientation->actions()[1]->isChecked());
    EXPECT_TRUE(pOrientation->actions()[2]->isChecked());
    // Choosing an orientation by hand also has to turn the automatic choice off, hence two options
    // and two settings for one click.
    pOrientation->actions()[1]->trigger();
    EXPECT_TRUE(CGenerationEditor::m_bLandScapeMode);
    EXPECT_FALSE(CGenerationEditor::m_bAutoOrientation);
    QSettings cSettings;
    EXPECT_TRUE(cSettings.value(QStringLiteral("preferences/gen_ed_landscape")).toBool());
    // The default passed is true, so a key that was never written reads as true and fails the
    // check. Only a stored false passes.
    EXPECT_FALSE(cSettings.value(QStringLiteral("preferences/gen_ed_auto_orient"), true).toBool());
}

TEST_F(GenerationEditorMoves, ASelectedIconOutsideTheViewIsBroughtIntoIt)
{
    CGenerator* pFar = Add("Far", Tree(), 1);
    m_cEditor.SetTreeModel(&Model());
    // The view size has to be known before zooming, since the zoom fits the icons to it.
    m_cEditor.WindowResized(200, 200);
    m_cEditor.Zoom(OrlDisplaySystem::ZOOM_ALL);
    pFar->SetGenIconPosition(OrlVec2(400.0f, 4.0f), true);
    pFar->Select(true);
    m_cEditor.EnsureSelectedAreVisible();
    const OrlBox2 cView = m_cEditor.GetGrid().GetCurrentView();
    // The icon at x 400 has to be inside with two units to spare, while the left edge stays at 0
    // or below. The view grows to take the icon in instead of moving away from the rest.
    EXPECT_GE(cView.m_vecMax.x, 402.0f);
    EXPECT_LE(cView.m_vecMin.x, 0.0f);
}

// --- Commands on the sample ------------------------------------------------------------------------------

class GenerationEditorCommands : public dvtest::GenerationEditorSampleFixture
{
};

TEST_F(GenerationEditorCommands, TheSampleHoldsTreeTrunkAndBranches)
{
    // The tests below count from these three generators: one addition makes 4, and an undo has to
    // bring back 3.
    EXPECT_EQ((std::vector<std::string>{"Tree", "Trunk", "Branches"}), Names(Doc().GetGenerators()));
    EXPECT_EQ("Trunk", ParentName(Doc(), Named("Branches")));
}

TEST_F(GenerationEditorCommands, ALinkDropIsSavedWithTheNewParentAndLevels)
{
    SelectOnly({"Branches"});
    m_cEditor.Copy();
    m_cEditor.Paste();
    CGenerator* pCopy = Named("Branches 2");
    ASSERT_NE(nullptr, pCopy);
    m_cEditor.SetPressedGenerator(pCopy);
    m_cEditor.SetHoverLevel(1);
    m_cEditor.BuildDragSet(pCopy->GetGenIconPosition(1.0f));
    m_cEditor.SetHoverGenerator(Named("Tree"));
    // The point is far outside the rows, so it hits no slot and the drop goes to the hover
    // generator.
    m_cEditor.DropDragSet(OrlVec2(1000.0f, 1000.0f));
    ASSERT_EQ("Tree", ParentName(Doc(), pCopy));

    OrlMasterXMLInterface cXml;
    // The interface has to be initialised by the document before the contents are saved into it.
    Document().InitializeXML(&cXml);
    Document().SaveDocumentContents(&cXml, std::string());
    pugi::xml_document cDoc;
    ASSERT_TRUE(cDoc.load_string(cXml.SaveDataToString().c_str()));
    // Names and levels by identifier, then the links by the names at their ends.
    std::map<std::string, std::pair<std::string, int>> mapGenerators;
    for (const pugi::xpath_node& cNode : cDoc.select_nodes("//Generators/Generator"))
    {
        const pugi::xml_node cGenerator = cNode.node();
        // The level is looked up at any depth below the generator, so the check does not depend on
        // which element holds it. If it is missing, as_int gives -1, a value no expected entry
        // has.
        const pugi::xml_node cLevel =
            cGenerator.find_node([](pugi::xml_node c) { return std::strcmp(c.name(), "Level") == 0; });
        mapGenerators[cGenerator.child("GUID").text().as_string()] = {
            cGenerator.child("Name").text().as_string(), cLevel.text().as_int(-1)};
    }
    std::vector<std::string> vLinks;
    for (const pugi::xpath_node& cNode : cDoc.select_nodes("//Links/Link"))
        vLinks.push_back(mapGenerators[cNode.node().child("SourceGUID").text().as_string()].first + ">" +
                         mapGenerators[cNode.node().child("TargetGUID").text().as_string()].first);
    // The links come in the order they were saved, with the new one last. A leftover of an old
    // parent would appear as a fourth entry.
    EXPECT_EQ((std::vector<std::string>{"Tree>Trunk", "Trunk>Branches", "Tree>Branches 2"}), vLinks);
    // Keyed by name, which works because the names are unique; two equal names would fall together
    // and leave fewer than four entries. The copy went from level 2 to 1 on moving below the tree.
    std::map<std::string, int> mapLevels;
    for (const auto& sEntry : mapGenerators)
        mapLevels[sEntry.second.first] = sEntry.second.second;
    EXPECT_EQ((std::map<std::string, int>{{"Tree", 0}, {"Trunk", 1}, {"Branches", 2}, {"Branches 2", 1}}),
              mapLevels);
}

TEST_F(GenerationEditorCommands, AGeneratorAddedOnEmptySpaceLandsOnLevelOneSelectedAndUndoTakesItAway)
{
    Doc().SelectAll(false, true);
    // The mouse is over the tree's row, but level 0 belongs to the tree generator, so the new one
    // is raised to 1.
    m_cEditor.SetHoverLevel(0);
    m_cEditor.AddGenerator(KindIndex("Branch"));
    ASSERT_EQ(4u, Doc().GetGenerators().size());
    CGenerator* pAdded = Doc().GetGenerators().back();
    EXPECT_EQ(1, pAdded->GetLevel());
    EXPECT_TRUE(pAdded->IsSelected());
    EXPECT_EQ("", ParentName(Doc(), pAdded));
    // Asked for a unique name with the generator itself left out, the document returns the name
    // unchanged. It therefore clashes with no other generator.
    EXPECT_EQ(pAdded->GetName(), Doc().UniqueGeneratorName(pAdded->GetName(), pAdded));
    Undo();
    EXPECT_EQ((std::vector<std::string>{"Tree", "Trunk", "Branches"}), Names(Doc().GetGenerators()));

    // An index outside the kinds adds nothing.
    m_cEditor.AddGenerator(1000);
    m_cEditor.AddGenerator(-1);
    EXPECT_EQ(3u, Doc().GetGenerators().size());
}

TEST_F(GenerationEditorCommands, AGeneratorAddedToTheSelectionHangsBelowTheFirstThatTakesChildren)
{
    SelectOnly({"Trunk", "Branches"});
    m_cEditor.AddGenerator(KindIndex("Branch"));
    ASSERT_EQ(4u, Doc().GetGenerators().size());
    CGenerator* pAdded = Doc().GetGenerators().back();
    // Both selected generators could be a place to hang it; Trunk comes first in the list. The new
    // level is Trunk's level 1 plus one, and the selection passes from the old generators to the
    // new one.
    EXPECT_EQ("Trunk", ParentName(Doc(), pAdded));
    EXPECT_EQ(2, pAdded->GetLevel());
    EXPECT_TRUE(pAdded->IsSelected());
    EXPECT_FALSE(Named("Trunk")->IsSelected());
    Undo();
    EXPECT_EQ(3u, Doc().GetGenerators().size());
    // Undo has to remove the new link together with the generator.
    EXPECT_EQ((std::vector<std::string>{"Tree>Trunk", "Trunk>Branches"}), Links(Doc()));

    // Below a cap generator, which takes no children, nothing is added.
    m_cEditor.SetHoverLevel(2);
    Doc().SelectAll(false, true);
    m_cEditor.AddGenerator(KindIndex("Cap"));
    ASSERT_EQ(4u, Doc().GetGenerators().size());
    CGenerator* pLeaf = Doc().GetGenerators().back();
    // Makes sure the cap kind really refuses children; otherwise the unchanged count below would
    // prove nothing.
    ASSERT_FALSE(pLeaf->GetTemplateNode()->CanHaveChildren());
    SelectOnly({pLeaf->GetName()});
    m_cEditor.AddGenerator(KindIndex("Branch"));
    EXPECT_EQ(4u, Doc().GetGenerators().size());
}

TEST_F(GenerationEditorCommands, DeletingTheTreeAndBranchesWarnsOnceDeletesBranchesAndUndoBringsItBack)
{
    SelectOnly({"Tree", "Branches"});
    // Delete reports success because Branches went, although the tree generator was refused.
    EXPECT_TRUE(m_cEditor.Delete());
    EXPECT_EQ(1, m_cApp.Count("<warning>The 'Tree Generator' cannot be deleted.\n"));
    EXPECT_EQ((std::vector<std::string>{"Tree", "Trunk"}), Names(Doc().GetGenerators()));
    Undo();
    EXPECT_EQ((std::vector<std::string>{"Tree", "Trunk", "Branches"}), Names(Doc().GetGenerators()));
    // The link has to return with the generator; a matching name list alone would not show that.
    EXPECT_EQ("Trunk", ParentName(Doc(), Named("Branches")));
}

TEST_F(GenerationEditorCommands, CopyEnablesPasteIntoOnlyForOneGeneratorAndPasteMakesAnUnlinkedCopy)
{
    SelectOnly({"Branches"});
    m_cEditor.Copy();
    EXPECT_TRUE(CTreeDocument::m_bCanPasteInto);
    m_cEditor.Paste();
    ASSERT_EQ(4u, Doc().GetGenerators().size());
    CGenerator* pCopy = Named("Branches 2");
    ASSERT_NE(nullptr, pCopy);
    EXPECT_TRUE(pCopy->IsSelected());
    // A pasted generator has no parent, although the one it was copied from hangs below Trunk.
    EXPECT_EQ("", ParentName(Doc(), pCopy));
    Undo();
    EXPECT_EQ(nullptr, Named("Branches 2"));

    SelectOnly({"Trunk", "Branches"});
    m_cEditor.Copy();
    EXPECT_FALSE(CTreeDocument::m_bCanPasteInto);

    // One generator with a force is more than "Paste into" can take.
    CForceObject* pForce = CObjectManager::NewForceObject(&Doc(), CForceObject::FORCE_DIRECTION);
    ASSERT_NE(nullptr, pForce);
    SelectOnly({"Branches"});
    pForce->Select(true);
    // The selection still holds Branches and the force, so the buffer contains one generator but
    // not only that.
    m_cEditor.Copy();
    EXPECT_FALSE(CTreeDocument::m_bCanPasteInto);

    // The buffer with the tree generator pastes the rest and says why the tree stayed out.
    SelectOnly({"Tree", "Trunk"});
    m_cEditor.Copy();
    m_cEditor.Paste();
    EXPECT_TRUE(m_cApp.Contains("cannot be pasted or duplicated"));
    // Counting tree generators proves that no second one came in, whatever name it might have been
    // given.
    EXPECT_EQ(1, static_cast<int>(std::count_if(Doc().GetGenerators().begin(), Doc().GetGenerators().end(),
                                                [](const CGenerator* p) { return p->IsTreeGenerator(); })));
    EXPECT_NE(nullptr, Named("Trunk 2"));
}

TEST_F(GenerationEditorCommands, ACollapsedGeneratorCopiesItsWholeGroupAndDuplicateLeavesTheBufferAlone)
{
    Named("Trunk")->ToggleCollapsed(1.0f);
    SelectOnly({"Trunk"});
    m_cEditor.Copy();
    // Copying extends the selection to the hidden descendants. That makes two generators in the
    // buffer, which rules out "Paste into".
    EXPECT_TRUE(Named("Branches")->IsSelected());
    EXPECT_FALSE(CTreeDocument::m_bCanPasteInto);

    SelectOnly({"Branches"});
    m_cEditor.Duplicate();
    EXPECT_NE(nullptr, Named("Branches 2"));
    // The clipboard still holds the group.
    m_cEditor.Paste();
    // Had Duplicate gone through the clipboard, the buffer would now hold Branches, and the paste
    // would bring no second Trunk.
    EXPECT_NE(nullptr, Named("Trunk 2"));
}

TEST_F(GenerationEditorCommands, WithoutAnActiveDocumentTheClipboardCommandsDoNothing)
{
    // The application no longer names an active document, while Doc() still reaches the fixture's
    // own, so its generators can be counted afterwards.
    m_cApp.SetDocument(nullptr);
    SelectOnly({"Branches"});
    m_cEditor.Duplicate();
    m_cEditor.Paste();
    m_cEditor.Cut();
    EXPECT_EQ(3u, Doc().GetGenerators().size());
}

TEST_F(GenerationEditorCommands, TheLikeAndDescendantCommandsAddToTheSelection)
{
    // "Like" compares selection strings. Trunk and Branches have to share one, or the checks below
    // would test nothing.
    ASSERT_EQ(Named("Trunk")->GetSelectionString(), Named("Branches")->GetSelectionString());
    SelectOnly({"Branches"});
    m_cEditor.SlotSelectAllLike();
    EXPECT_TRUE(Named("Trunk")->IsSelected());
    EXPECT_FALSE(Named("Tree")->IsSelected());

    SelectOnly({"Branches"});
    m_cEditor.SlotSelectAllLikeLevel();
    // Trunk is on level 1 and Branches on level 2, so the level rule keeps it out although the
    // kinds match.
    EXPECT_FALSE(Named("Trunk")->IsSelected());

    // Colours differing only in alpha are not the same colour.
    SelectOnly({"Branches"});
    Named("Trunk")->SetBackgroundIconColor(OrlVec4(0.5f, 0.5f, 0.5f, 1.0f));
    Named("Branches")->SetBackgroundIconColor(OrlVec4(0.5f, 0.5f, 0.5f, 0.5f));
    m_cEditor.SlotSelectAllLikeSameColor();
    EXPECT_FALSE(Named("Trunk")->IsSelected());

    SelectOnly({"Tree"});
    m_cEditor.SlotSelectAllDescendants();
    // The generator the command starts from stays selected along with its descendants.
    EXPECT_TRUE(Named("Tree")->IsSelected());
    EXPECT_TRUE(Named("Trunk")->IsSelected());
    EXPECT_TRUE(Named("Branches")->IsSelected());

    // With nothing selected nothing matches.
    Doc().SelectAll(false, true);
    m_cEditor.SlotSelectAllLike();
    m_cEditor.SlotSelectAllLikeDescendants();
    EXPECT_TRUE(std::none_of(Doc().GetGenerators().begin(), Doc().GetGenerators().end(),
                             [](const CGenerator* p) { return p->IsSelected(); }));
}

// --- Templates ------------------------------------------------------------------------------------------------

namespace
{
void Touch(const std::string& strPath, const std::string& strText = "<x/>")
{
    // Binary mode keeps the text as given on each platform. The default text is no template, which
    // is enough for the menu test, where the files only have to be listed.
    std::ofstream cFile(strPath, std::ios::binary);
    cFile << strText;
}

// The texts of the menu's entries ("-" for a separator, "name/" for a sub-menu).
std::vector<std::string> Entries(const QMenu& cMenu)
{
    std::vector<std::string> vEntries;
    for (const QAction* pAction : cMenu.actions())
    {
        // A separator is tested for first, so it shows as "-" whatever text its action carries.
        if (pAction->isSeparator())
            vEntries.push_back("-");
        else if (pAction->menu() != nullptr)
            vEntries.push_back(pAction->text().toStdString() + "/");
        else
            vEntries.push_back(pAction->text().toStdString());
    }
    return vEntries;
}

const QMenu* SubMenu(const QMenu& cMenu, const QString& strText)
{
    // Looks only at the menu's own entries, not into sub-menus, and returns null when no entry
    // with that text opens one.
    for (const QAction* pAction : cMenu.actions())
    {
        if (pAction->menu() != nullptr && pAction->text() == strText)
            return pAction->menu();
    }
    return nullptr;
}
} // namespace

TEST(GenerationEditorTemplateLabels, LabelsDropUnderscoresAndOnlyTheExtensionAndKeepAmpersands)
{
    // Leading underscores are dropped and inner ones become spaces. The extension goes only at the
    // end and in either case, so "Sandvtree" keeps its inner "dvt" and "a..dvt" keeps one dot. The
    // ampersand is doubled because Qt takes a single one as the mark of a shortcut letter.
    const struct
    {
        const char* m_pszFile;
        const char* m_pszLabel;
    } asFiles[] = {{"_Birch_twig.dvt", "Birch twig"},       {"__Oak_branch.dvt", "Oak branch"},
                   {"Sandvtree.dvt", "Sandvtree"},          {"Oak.DVT", "Oak"},
                   {"Salt & pepper.dvt", "Salt && pepper"}, {"a..dvt", "a."}};
    for (const auto& sFile : asFiles)
        EXPECT_EQ(sFile.m_pszLabel,
                  CGenerationEditor::TemplateLabel(QString::fromUtf8(sFile.m_pszFile)).toStdString());
    EXPECT_EQ("Leaves", CGenerationEditor::FolderLabel(QStringLiteral("_Leaves")).toStdString());
    // Folder labels differ from file labels here: an inner underscore disappears without leaving a
    // space.
    EXPECT_EQ("Leaves", CGenerationEditor::FolderLabel(QStringLiteral("Leav_es")).toStdString());
}

TEST_F(GenerationEditorCommands, TheTemplateMenuListsFoldersTemplatesAndSeparatorsWithDefaultsOnlyAtTheTop)
{
    dvtest::TempDir cDir;
    const std::string strTop = cDir.Path();
    QDir().mkpath(QString::fromStdString(strTop + "/_Trees"));
    Touch(strTop + "/_Trees/Elm.dvt");
    Touch(strTop + "/_Birch_twig.dvt");
    // A file with this extension becomes a separator at its place in the name order, and notes.txt
    // gets no entry at all.
    Touch(strTop + "/A.Sep");
    Touch(strTop + "/notes.txt");
    Touch(strTop + "/Oak.DVT");
    Touch(strTop + "/Sandvtree.dvt");
    // A name that is nothing but the extension would give an empty label; the expected list has no
    // entry for it.
    Touch(strTop + "/.dvt");
    // The long name has to appear in full. With the extension it has 244 characters, below the
    // usual limit of 255 for a file name.
    Touch(strTop + "/" + std::string(240, 'x') + ".dvt");
    m_cEditor.SetTemplateFolder(QString::fromStdString(strTop));

    QMenu cMenu;
    m_cEditor.PopulateTemplateMenu(&cMenu, QString());
    // By name ignoring case: _Birch_twig.dvt, _Trees, A.Sep, notes.txt, Oak.DVT, Sandvtree.dvt, x...x.dvt.
    const std::vector<std::string> vExpected = {
        "Birch twig",         "Trees/",      "-", "Oak", "Sandvtree", std::string(240, 'x'), "-",
        "Default generator/", "From file..."};
    EXPECT_EQ(vExpected, Entries(cMenu));
    const QMenu* pTrees = SubMenu(cMenu, QStringLiteral("Trees"));
    ASSERT_NE(nullptr, pTrees);
    // The sub-menu holds its template and nothing more: the default generators and "From file..."
    // are not repeated inside folders.
    EXPECT_EQ((std::vector<std::string>{"Elm"}), Entries(*pTrees));
    const QMenu* pDefaults = SubMenu(cMenu, QStringLiteral("Default generator"));
    ASSERT_NE(nullptr, pDefaults);
    const std::vector<std::string> vDefaults = Entries(*pDefaults);
    ASSERT_EQ(17u, vDefaults.size());
    EXPECT_EQ("Branch", vDefaults.front());
    EXPECT_EQ("Base", vDefaults.back());
    EXPECT_EQ(1u, pDefaults->actions().front()->data().toUInt());
    // Entry 3 is Oak, after Birch twig, Trees and the separator. The action carries the full path
    // with the file's own spelling, since the label has lost the extension.
    EXPECT_EQ(QString::fromStdString(strTop + "/Oak.DVT"), cMenu.actions()[3]->data().toString());

    // A folder that does not exist still offers the defaults and "From file...".
    m_cEditor.SetTemplateFolder(QString::fromStdString(strTop + "/missing"));
    QMenu cEmpty;
    m_cEditor.PopulateTemplateMenu(&cEmpty, QString());
    EXPECT_EQ((std::vector<std::string>{"-", "Default generator/", "From file..."}), Entries(cEmpty));
}

TEST_F(GenerationEditorCommands, ASavedTemplateReadsBackAndHangsBelowTheTreeWhenNothingIsSelected)
{
    dvtest::TempDir cDir;
    const std::string strPath = cDir.Path() + "/Twigs.dvt";
    SelectOnly({"Branches"});
    // Gives the path that the application's file dialog would have returned, so no dialog has to
    // be operated.
    m_cApp.SetFileAnswer(strPath);
    m_cEditor.SlotSaveAsTemplate();

    pugi::xml_document cXml;
    // The file is read through zlib and parsed by pugixml, independently of the code that wrote
    // it.
    const std::string strText = ReadSaved(strPath);
    ASSERT_TRUE(cXml.load_buffer(strText.data(), strText.size()));
    int nGenerators = 0;
    for (pugi::xpath_node cNode : cXml.select_nodes("//Generator"))
    {
        (void)cNode;
        ++nGenerators;
    }
    // Only the selected generator may be in the template, not its parent or the tree.
    EXPECT_EQ(1, nGenerators);

    Doc().SelectAll(false, true);
    m_cEditor.AddTemplate(strPath);
    ASSERT_EQ(4u, Doc().GetGenerators().size());
    CGenerator* pAdded = Doc().GetGenerators().back();
    EXPECT_EQ("Tree", ParentName(Doc(), pAdded));
    EXPECT_EQ(1, pAdded->GetLevel());
    Undo();
    EXPECT_EQ(3u, Doc().GetGenerators().size());

    // A file that is no template: the document reports it and nothing changes.
    const std::string strBroken = cDir.Path() + "/Broken.dvt";
    Touch(strBroken, "not xml at all");
    m_cApp.Clear();
    m_cEditor.AddTemplate(strBroken);
    EXPECT_EQ(3u, Doc().GetGenerators().size());
    EXPECT_FALSE(m_cApp.Messages().empty());
}

// The shipped generator templates (data/templates/) are listed by the template menu and each, chosen from
// it, hangs its generators below the selected generator of the sample tree, which computes nodes for them
// and tells no error; undo takes them away again.
TEST_F(GenerationEditorCommands, TheShippedTemplatesAddFromTheMenuAndComputeBelowTheSampleTree)
{
    m_cEditor.SetTemplateFolder(QString::fromStdString(std::string(DV_DATA_SOURCE_DIR) + "/templates"));
    QMenu cMenu;
    m_cEditor.PopulateTemplateMenu(&cMenu, QString());
    const std::vector<std::string> vExpected = {"Branch level with twigs", "Cap set",      "Frond crown",
                                                "Hanging twigs",           "Leaf cluster", "Root flare set",
                                                "Whorled branches"};
    std::vector<QAction*> vTemplates;
    for (QAction* pAction : cMenu.actions())
    {
        // Template entries are recognised by their string data, the path. Sub-menus, separators
        // and "From file..." are passed over.
        if (pAction->menu() == nullptr && !pAction->isSeparator() &&
            pAction->data().type() == QVariant::String)
            vTemplates.push_back(pAction);
    }
    std::vector<std::string> vListed;
    for (const QAction* pAction : vTemplates)
        vListed.push_back(pAction->text().toStdString());
    EXPECT_EQ(vExpected, vListed);

    // New generators are appended to the list, so those of the current template begin at this
    // index.
    const std::size_t uiBefore = Doc().GetGenerators().size();
    for (QAction* pAction : vTemplates)
    {
        SCOPED_TRACE(pAction->text().toStdString());
        // The sample's ends taper to nothing, so a cap set added to it makes no caps: only its generator is
        // checked.
        const bool bCaps = pAction->text() == "Cap set";
        // The selection has to be set for each template, because adding one can change it.
        SelectOnly({"Branches"});
        m_cApp.Clear();
        pAction->trigger();
        const std::vector<CGenerator*>& vGenerators = Doc().GetGenerators();
        ASSERT_GT(vGenerators.size(), uiBefore);
        Doc().Compute();
        for (std::size_t i = uiBefore; i < vGenerators.size(); ++i)
        {
            // Branches is on level 2, so whatever hangs below it has to be on 3 or deeper.
            EXPECT_GE(vGenerators[i]->GetLevel(), 3) << vGenerators[i]->GetName();
        }
        if (!bCaps)
        {
            EXPECT_FALSE(vGenerators[uiBefore]->GetNodes().empty()) << vGenerators[uiBefore]->GetName();
        }
        // The shortened word matches both "Error" and "error".
        for (const std::string& strMessage : m_cApp.Messages())
            EXPECT_EQ(strMessage.find("rror"), std::string::npos) << strMessage;
        // Takes the template away before the next one, so each starts from the same sample and
        // uiBefore stays right.
        Undo();
        EXPECT_EQ(uiBefore, Doc().GetGenerators().size());
    }
}

TEST_F(GenerationEditorCommands, AFileOtherThanALowerCaseTemplateGoesToTheImportDialog)
{
    dvtest::TempDir cDir;
    const std::string strPath = cDir.Path() + "/Oak.DVT";
    SelectOnly({"Branches"});
    // The file is a genuine template, so its upper-case extension is the only reason it is not
    // loaded directly.
    ASSERT_TRUE(Document().SaveTemplateFile(strPath));
    m_cApp.SetFileAnswer(strPath);
    bool bSeen = false;
    // Set up before the command, which does not return until the import dialog is closed.
    AnswerNextDialog(false, &bSeen);
    m_cEditor.SlotAddTemplateFromFile();
    EXPECT_TRUE(bSeen);
    EXPECT_EQ(3u, Doc().GetGenerators().size());
}

// --- Conversion and the growth wizard --------------------------------------------------------------------

TEST_F(GenerationEditorCommands, AConversionKeepsNameLevelParentAndChildrenAndDropsTheOldNodes)
{
    CGenerator* pTrunk = Named("Trunk");
    // Nodes have to exist before the conversion, or the check for leftovers further down would
    // have nothing to find.
    Doc().Compute();
    CGenerator* pNew = m_cEditor.ConvertGeneratorToType(pTrunk, "Branch");
    ASSERT_NE(nullptr, pNew);
    EXPECT_EQ("Trunk", pNew->GetName());
    EXPECT_EQ(1, pNew->GetLevel());
    EXPECT_EQ("Tree", ParentName(Doc(), pNew));
    // The new generator takes the old one's place in the tree but not in the list, where it goes
    // to the end.
    EXPECT_EQ(pNew, Doc().GetGenerators().back());
    EXPECT_EQ(pNew->GetName(), ParentName(Doc(), Named("Branches")));
    EXPECT_EQ(3u, Doc().GetGenerators().size());
    // The old generator is gone with its nodes: what hangs on the start node belongs to listed generators.
    EXPECT_EQ(Doc().GetGenerators().end(),
              std::find(Doc().GetGenerators().begin(), Doc().GetGenerators().end(), pTrunk));
    for (const OrlDisplayObject* pChild : Doc().GetStartNode()->GetChildren())
    {
        const auto* pNode = dynamic_cast<const CNode*>(pChild);
        // The start node can have children that are no nodes; the cast gives null for those and
        // they are skipped.
        if (pNode != nullptr)
        {
            EXPECT_NE(
                Doc().GetGenerators().end(),
                std::find(Doc().GetGenerators().begin(), Doc().GetGenerators().end(), pNode->GetGenerator()));
        }
    }
    // One link from Tree and one to Branches, as before. A link kept from the old generator would
    // raise the count.
    EXPECT_EQ(2u, Doc().GetLinks().size());
    Undo();
    EXPECT_EQ(3u, Doc().GetGenerators().size());
    EXPECT_EQ((std::vector<std::string>{"Tree>Trunk", "Trunk>Branches"}), Links(Doc()));
}

TEST_F(GenerationEditorCommands, BatchedNamesGiveWayToTheDefaultAndTheGrowthWizardConvertsEachOnce)
{
    Doc().SelectAll(false, true);
    SelectOnly({"Trunk"});
    for (int i = 0; i < 3; ++i)
    {
        // Trunk is selected again before each addition, so the new generators hang side by side
        // below it and not below one another.
        SelectOnly({"Trunk"});
        m_cEditor.AddGeneratorToSelected(KindIndex("BatchedLeaf"));
    }
    // With nothing selected the fourth one is added without a parent, which the wizard treats
    // differently from the three linked ones.
    Doc().SelectAll(false, true);
    m_cEditor.SetHoverLevel(1);
    m_cEditor.AddGenerator(KindIndex("BatchedLeaf"));
    std::vector<CGenerator*> vBatched;
    for (CGenerator* pGenerator : Doc().GetGenerators())
    {
        if (pGenerator->GetType() == "BatchedLeaf")
            vBatched.push_back(pGenerator);
    }
    ASSERT_EQ(4u, vBatched.size());
    // The list order puts the three linked generators first, so both renamed ones hang below
    // Trunk. One gets a name of the batched pattern, which has to give way to the default, and the
    // other a name that has to survive.
    vBatched[0]->SetName("Batched leaf 1");
    vBatched[1]->SetName("Leaves 2");

    m_cEditor.GrowthWizard();
    int nBatched = 0;
    int nLeafMesh = 0;
    for (const CGenerator* pGenerator : Doc().GetGenerators())
    {
        nBatched += pGenerator->GetType() == "BatchedLeaf" ? 1 : 0;
        nLeafMesh += pGenerator->GetType() == "Leaf Mesh" ? 1 : 0;
    }
    // The unlinked one stays beside its converted copy.
    EXPECT_EQ(1, nBatched);
    // Three linked generators are replaced and the unlinked one gains a copy: 3 + 1 makes four of
    // the new kind, and one old one is left.
    EXPECT_EQ(4, nLeafMesh);
    EXPECT_NE(nullptr, Named("Leaves 2"));
    EXPECT_EQ(nullptr, Named("Batched leaf 1"));
    EXPECT_EQ("Trunk", ParentName(Doc(), Named("Leaves 2")));
}

TEST_F(GenerationEditorCommands, WithoutASelectedLegacyGeneratorTheUpgradeShowsNoDialog)
{
    bool bSpine = false;
    bool bLeaf = false;
    EXPECT_FALSE(m_cEditor.AreOldGeneratorsInUse(bSpine, bLeaf));
    bool bSeen = false;
    AnswerNextDialog(false, &bSeen);
    m_cEditor.SlotUpgradeLegacyGenerators();
    // The timer was not used by any dialog. Running it here, while bSeen still exists, keeps it
    // from writing to a variable that is gone when a later test processes events.
    QApplication::processEvents();
    EXPECT_FALSE(bSeen);
}

TEST_F(GenerationEditorCommands, TheEditorsKeysDuplicateCutPasteAndPasteInto)
{
    const auto Press = [this](int nKey, Qt::KeyboardModifiers eModifiers)
    {
        // The event goes straight to the editor's handler, so the test needs neither a window nor
        // the keyboard focus.
        QKeyEvent cEvent(QEvent::KeyPress, nKey, eModifiers);
        m_cEditor.KeyPressEvent(&cEvent);
        Step();
    };
    SelectOnly({"Branches"});
    Press(Qt::Key_D, Qt::ControlModifier);
    EXPECT_NE(nullptr, Named("Branches 2"));
    SelectOnly({"Branches 2"});
    // Cutting fills the clipboard that the next two pastes draw on, so the order of these key
    // presses matters.
    Press(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(nullptr, Named("Branches 2"));
    Press(Qt::Key_V, Qt::ControlModifier);
    // The cut brought the count back to three and the paste makes it four. Ending the test here
    // also protects the call of back() below.
    ASSERT_EQ(4u, Doc().GetGenerators().size());
    EXPECT_TRUE(Doc().GetGenerators().back()->IsSelected());
    // The clipboard holds one generator: Ctrl+Shift+V loads it onto the selection as one step.
    SelectOnly({"Trunk"});
    Press(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_FALSE(Document().GetUndoBuffer().empty());
    EXPECT_EQ("Paste into", Document().GetUndoBuffer().back()->m_strLabel);
    // A key the editor does not know changes nothing.
    const size_t uiCount = Doc().GetGenerators().size();
    Press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(uiCount, Doc().GetGenerators().size());
}

TEST_F(GenerationEditorCommands, ASelectedLegacyGeneratorOpensTheUpgradeDialogAndCancelChangesNothing)
{
    SelectOnly({"Trunk"});
    m_cEditor.AddGeneratorToSelected(KindIndex("Spine"));
    ASSERT_EQ(4u, Doc().GetGenerators().size());
    Step();
    bool bSpine = false;
    bool bLeaf = false;
    // The two flags tell which old kinds are among the selected generators; with a spine alone
    // only the first is set.
    EXPECT_TRUE(m_cEditor.AreOldGeneratorsInUse(bSpine, bLeaf));
    EXPECT_TRUE(bSpine);
    EXPECT_FALSE(bLeaf);
    const std::vector<std::string> vBefore = Names(Doc().GetGenerators());
    bool bSeen = false;
    AnswerNextDialog(false, &bSeen);
    m_cEditor.SlotUpgradeLegacyGenerators();
    EXPECT_TRUE(bSeen);
    EXPECT_EQ(vBefore, Names(Doc().GetGenerators()));
}

// "Upgrade now" on the untouched dialog answers yes to caps, fronds and extensions: the old spine becomes a
// branch that extends its parent, with a cap and a frond.
TEST_F(GenerationEditorCommands, UpgradeNowOnTheUntouchedDialogExtendsAndMakesCapsAndFronds)
{
    SelectOnly({"Trunk"});
    m_cEditor.AddGeneratorToSelected(KindIndex("Spine"));
    ASSERT_EQ(4u, Doc().GetGenerators().size());
    CGenerator* pSpine = Doc().GetGenerators().back();
    // The switches give the old spine a cap and a frond to hand on. Without them the upgrade would
    // have nothing to make separate generators from.
    for (const char* pszSwitch : {"Geometry Types:Cap", "Geometry Types:Frond"})
    {
        OrlProperty* pProperty = pSpine->GetProperty(pszSwitch);
        ASSERT_NE(nullptr, pProperty) << pszSwitch;
        pProperty->SetAsBool(true);
    }
    // The name is kept as a string because the upgrade replaces the generator. Afterwards it is
    // found by name, and pSpine must not be used any more.
    const std::string strSpine = pSpine->GetName();
    SelectOnly({strSpine});
    Step();
    bool bSeen = false;
    // A timer of its own instead of AnswerNextDialog, because the dialog's button has to be
    // clicked and not just the dialog accepted.
    QTimer::singleShot(0,
                       [&bSeen]()
                       {
                           if (auto* pDialog =
                                   qobject_cast<UpgradeDialog*>(QApplication::activeModalWidget()))
                           {
                               bSeen = true;
                               pDialog->Form().m_pwUpgradeNow->click();
                           }
                       });
    m_cEditor.SlotUpgradeLegacyGenerators();
    ASSERT_TRUE(bSeen);
    std::vector<std::string> vKinds;
    for (const CGenerator* pGenerator : Doc().GetGenerators())
        vKinds.push_back(pGenerator->GetType());
    CGenerator* pBranch = Named(strSpine);
    ASSERT_NE(nullptr, pBranch);
    EXPECT_EQ("Branch", pBranch->GetType());
    EXPECT_EQ(1, pBranch->GetProperty("Generation:Shared:Extend parent")->GetAsInt());
    // Exactly one of each: the switches lead to one cap and one frond generator, not to
    // duplicates.
    EXPECT_EQ(1, std::count(vKinds.begin(), vKinds.end(), "Cap"));
    EXPECT_EQ(1, std::count(vKinds.begin(), vKinds.end(), "Frond"));
}

TEST_F(GenerationEditorCommands, ALowerCaseTemplateChosenInTheFileDialogLoadsBelowTheSelection)
{
    dvtest::TempDir cDir;
    const std::string strPath = cDir.Path() + "/Twig.dvt";
    SelectOnly({"Branches"});
    ASSERT_TRUE(Document().SaveTemplateFile(strPath));
    SelectOnly({"Trunk"});
    m_cApp.SetFileAnswer(strPath);
    // No dialog answer is prepared here, because a lower-case extension is loaded directly. Should
    // the import dialog open after all, nothing would close it.
    m_cEditor.SlotAddTemplateFromFile();
    ASSERT_EQ(4u, Doc().GetGenerators().size());
    EXPECT_EQ("Trunk", ParentName(Doc(), Doc().GetGenerators().back()));
    // An empty answer is a cancelled dialog.
    m_cApp.SetFileAnswer(std::string());
    m_cEditor.SlotAddTemplateFromFile();
    EXPECT_EQ(4u, Doc().GetGenerators().size());
}

TEST_F(GenerationEditorCommands, ATemplateEntryOfTheMenuAddsItsTemplateAndTheRepairSaysWhatItDid)
{
    dvtest::TempDir cDir;
    SelectOnly({"Branches"});
    // The template has to be saved before the menu is filled, since the menu lists what is in the
    // folder at that moment.
    ASSERT_TRUE(Document().SaveTemplateFile(cDir.Path() + "/Twig.dvt"));
    m_cEditor.SetTemplateFolder(QString::fromStdString(cDir.Path()));
    QMenu cMenu;
    m_cEditor.PopulateTemplateMenu(&cMenu, QString());
    ASSERT_EQ(QStringLiteral("Twig"), cMenu.actions().front()->text());
    // The selection counts when the entry is triggered, not when the menu was filled, so the
    // template hangs below Trunk and not below Branches.
    SelectOnly({"Trunk"});
    cMenu.actions().front()->trigger();
    ASSERT_EQ(4u, Doc().GetGenerators().size());
    EXPECT_EQ("Trunk", ParentName(Doc(), Doc().GetGenerators().back()));

    bool bSeen = false;
    // The repair ends with a modal message, which would hold up the test unless an answer is
    // already waiting.
    AnswerNextDialog(true, &bSeen);
    m_cEditor.Fix();
    EXPECT_TRUE(bSeen);
}

TEST(GrowthWizardDialog, AcceptedUntouchedItReportsGrowAndRevealIsInPlace)
{
    CGrowthWizardDialog cDialog(nullptr);
    EXPECT_EQ("Growth Wizard", cDialog.windowTitle().toStdString());
    EXPECT_EQ(QSize(400, 245), cDialog.size());
    EXPECT_EQ("Reveal  ", cDialog.m_pUi->m_pwReveal->text().toStdString());
    // exec runs the event loop in which the timer fires, so the dialog is accepted without any
    // choice being touched and reports its default.
    AnswerNextDialog(true);
    EXPECT_EQ(QDialog::Accepted, cDialog.exec());
    EXPECT_FALSE(cDialog.IsInPlace());
    cDialog.m_pUi->m_pwReveal->setChecked(true);
    // The answer follows the button as it stands; no further exec is needed for it to change.
    EXPECT_TRUE(cDialog.IsInPlace());
    AnswerNextDialog(false);
    EXPECT_EQ(QDialog::Rejected, cDialog.exec());
}
