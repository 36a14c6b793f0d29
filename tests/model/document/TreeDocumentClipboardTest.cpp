/*
 * Takes selected objects through copy, paste, paste into, duplicate and cut, and checks the names,
 * identifiers, links, selection and undo steps that come out. Copy writes the selection as XML
 * into a buffer that all documents share, and sets a flag telling whether it can be pasted into
 * existing generators. Paste reads that buffer, makes new objects and selects them, which is how
 * the tests find the copies. Where an undo step is checked, the open record is closed with
 * EndUndoBufferRecord first.
 */
#include "model/document/CTreeDocument.h"

#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlProperty.h"
#include "framework/OrlXMLInterface.h"
#include "scene/CCollisionObject.h"
#include "scene/CForceObject.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/EditDocument.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using dvtest::SysApp;

namespace
{
// The buffer and its flag are static members of CTreeDocument and outlive each document, so they
// are cleared before and after every test.
class ClipboardTest : public dvtest::EditDocumentTest
{
protected:
    ClipboardTest()
    {
        // Every test starts with an empty clipboard.
        CTreeDocument::m_cCopyBuffer.CloseData();
        // The flag is kept apart from the data, and closing the buffer alone is not relied on to
        // reset it.
        CTreeDocument::m_bCanPasteInto = false;
    }
    ~ClipboardTest() override
    {
        CTreeDocument::m_cCopyBuffer.CloseData();
        CTreeDocument::m_bCanPasteInto = false;
    }

    // Returns the selection in the order the model gives it, on which the comparisons below
    // depend.
    std::vector<CGenerator*> Selected()
    {
        std::vector<CGenerator*> vSelected;
        Model().GetSelectedGenerators(vSelected);
        return vSelected;
    }
};

TEST_F(ClipboardTest, PastedGeneratorsGetTheNextFreeNamesAndTheirOwnLink)
{
    SelectOnly({m_pTrunk, m_pBranches});
    m_cDocument.Copy(nullptr, false);
    ASSERT_TRUE(m_cDocument.Paste(nullptr));

    CGenerator* pTrunk2 = Named("Trunk 2");
    CGenerator* pBranches2 = Named("Branches 2");
    ASSERT_NE(nullptr, pTrunk2);
    ASSERT_NE(nullptr, pBranches2);
    EXPECT_FALSE(pTrunk2->GetGuid() == m_pTrunk->GetGuid());
    // The tree generator above Trunk was not selected, so the link into Trunk had an end outside
    // the copy and did not come along.
    EXPECT_EQ(nullptr, Model().GetParentOf(pTrunk2)) << "the pasted trunk has no parent";
    EXPECT_EQ(pTrunk2, Model().GetParentOf(pBranches2));
    // The selection has moved from the originals to their copies.
    EXPECT_EQ((std::vector<CGenerator*>{pTrunk2, pBranches2}), Selected());
    EXPECT_DOUBLE_EQ(1.0, Length(m_pTrunk));

    // A second paste counts on.
    m_cDocument.Paste(nullptr);
    EXPECT_NE(nullptr, Named("Trunk 3"));
    EXPECT_NE(nullptr, Named("Branches 3"));
    m_cDocument.EndUndoBufferRecord();
    EXPECT_EQ("Undo paste", m_cDocument.GetUndoText());
}

// A pasted generator's name changes only when another generator bears it: a cut generator (copied, then
// deleted, as the window's cut does) pasted back, or pasted into a document without it, keeps its name; a
// copy beside its original takes the next.
TEST_F(ClipboardTest, APastedGeneratorKeepsItsNameWhereNoOtherBearsIt)
{
    struct SCase
    {
        const char* szName;
        bool bCut;
        const char* szPasted;
    };
    // The pasted generator is called "Branches 2" in both cases. After the cut that name is free
    // and is kept. Beside its original it is taken, and the number is counted on to 3 instead of a
    // second number being added.
    const SCase aCases[] = {{"cut", true, "Branches 2"}, {"copied", false, "Branches 3"}};
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.szName);
        CGenerator* pBranches = MakeGenerator(m_cDocument, "Branches 2", m_pTrunk, 2);
        SelectOnly({pBranches});
        m_cDocument.Copy(nullptr, false);
        if (sCase.bCut)
        {
            // Deleted only after the copy, so the paste has nothing but the buffer to read from.
            ASSERT_TRUE(Model().DeleteObjects({pBranches}, false));
        }
        ASSERT_TRUE(m_cDocument.Paste(nullptr));
        const std::vector<CGenerator*> vPasted = Selected();
        ASSERT_EQ(1u, vPasted.size());
        EXPECT_EQ(sCase.szPasted, vPasted[0]->GetName());
        // The next case starts again without a "Branches 2".
        Model().DeleteObjects({vPasted[0]}, false);
        // In the cut case pBranches was deleted further up and its pointer must not be used again.
        if (!sCase.bCut)
        {
            Model().DeleteObjects({pBranches}, false);
        }
        ASSERT_EQ(nullptr, Named("Branches 2"));
    }
}

TEST_F(ClipboardTest, GeneratorsPastedTogetherUnderOneNameEachTakeTheirOwn)
{
    // Three generators share two names; the paste names each copy while the next is read.
    m_pBranches->SetName("Trunk");
    // Shares the template node of Branches, as only the names matter here.
    CGenerator* pThird = CObjectManager::NewGenerator(&Model(), m_pBranches->GetTemplateNode());
    pThird->SetName("Trunk 2");
    SelectOnly({m_pTrunk, m_pBranches, pThird});
    m_cDocument.Copy(nullptr, false);
    ASSERT_TRUE(m_cDocument.Paste(nullptr));

    std::vector<std::string> vNames;
    for (const CGenerator* pGenerator : Selected())
    {
        vNames.push_back(pGenerator->GetName());
    }
    // Copied are Trunk, Trunk and Trunk 2, and both names are taken by the originals. The first
    // copy gets 3, and the others must already see the copies named before them to get 4 and 5.
    EXPECT_EQ((std::vector<std::string>{"Trunk 3", "Trunk 4", "Trunk 5"}), vNames);
    // After the read the lookup by name is the model's again: the first of a repeated name wins.
    EXPECT_EQ(m_pTrunk, m_cDocument.FindGeneratorNamed("Trunk"));
    EXPECT_EQ(Named("Trunk 4"), m_cDocument.FindGeneratorNamed("Trunk 4"));
    EXPECT_EQ(nullptr, m_cDocument.FindGeneratorNamed("Trunk 6"));
}

TEST_F(ClipboardTest, PasteIntoNeedsExactlyOneCopiedGenerator)
{
    CForceObject* pForce = CObjectManager::NewForceObject(&Model(), CForceObject::FORCE_MAGNET);
    struct SCase
    {
        const char* m_szWhat;
        std::vector<OrlSandboxIcon*> m_vSelection;
        bool m_bCanPasteInto;
        bool m_bWritten;
    };
    // The last column tells whether Copy replaces the buffer. With nothing selected it keeps the
    // old data, yet the flag still goes to false.
    const SCase aCases[] = {
        {"one generator", {m_pTrunk}, true, true},
        {"two generators", {m_pTrunk, m_pBranches}, false, true},
        {"a generator and a force", {m_pBranches, pForce}, false, true},
        {"a force", {pForce}, false, true},
        {"nothing", {}, false, false},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szWhat);
        // Fills the buffer with a known marker and sets the flag against most of the expected
        // results, so that each case shows what Copy itself did.
        CTreeDocument::m_cCopyBuffer.LoadDataFromString("<Dravolith><Marker/></Dravolith>");
        CTreeDocument::m_bCanPasteInto = true;
        SelectOnly(sCase.m_vSelection);
        m_cDocument.Copy(nullptr, false);
        EXPECT_EQ(sCase.m_bCanPasteInto, CTreeDocument::m_bCanPasteInto);
        // The buffer keeps a current position, and the search for a child starts from there, so it
        // is put back to the root first.
        CTreeDocument::m_cCopyBuffer.MoveToRootNode();
        EXPECT_EQ(!sCase.m_bWritten, CTreeDocument::m_cCopyBuffer.MoveToChildNode("Marker"))
            << "nothing selected leaves the clipboard as it was";
    }
}

TEST_F(ClipboardTest, PasteIntoThreeGeneratorsIsOneStepThatKeepsTheirSeeds)
{
    CGenerator* pThird = MakeGenerator(m_cDocument, "Third", m_pTree, 1);
    const std::vector<CGenerator*> vTargets = {m_pTrunk, m_pBranches, pThird};
    int nSeed = 100;
    // The targets get the seeds 101, 102 and 103, and all of them differ from the 7 of the source,
    // so a seed that was carried over would be noticed.
    for (CGenerator* pTarget : vTargets)
    {
        pTarget->GetProperty("Random Seeds:Generation")->SetAsInt(++nSeed);
        pTarget->GetProperty("Generation:Anchors")->SetAsInt(0);
    }
    CGenerator* pSource = MakeGenerator(m_cDocument, "Source", m_pTree, 1);
    pSource->GetProperty("Shape:Length")->SetAsDouble(5.0);
    pSource->GetProperty("Random Seeds:Generation")->SetAsInt(7);
    pSource->GetProperty("Generation:Anchors")->SetAsInt(1);
    SelectOnly({pSource});
    m_cDocument.Copy(nullptr, false);
    // Forgets the steps of the setup, so that the single step counted below is the paste.
    ResetHistory();

    SelectOnly({m_pTrunk, m_pBranches, pThird});
    ASSERT_TRUE(m_cDocument.PasteInto());
    m_cDocument.EndUndoBufferRecord();

    // Starts the count again to expect the same 101, 102 and 103 in the same order.
    nSeed = 100;
    for (CGenerator* pTarget : vTargets)
    {
        SCOPED_TRACE(pTarget->GetName());
        EXPECT_DOUBLE_EQ(5.0, Length(pTarget));
        EXPECT_EQ(++nSeed, pTarget->GetProperty("Random Seeds:Generation")->GetAsInt());
        // The source has 1 here, so this setting is kept from the target like the seed, while the
        // length is taken over.
        EXPECT_EQ(0, pTarget->GetProperty("Generation:Anchors")->GetAsInt());
    }
    EXPECT_EQ("Trunk", m_pTrunk->GetName());
    // Only settings are pasted: the names and the links of the targets stay.
    EXPECT_EQ(m_pTrunk, Model().GetParentOf(m_pBranches));
    // The changes to three generators share one step, so the single Undo below brings all the
    // lengths back to 1.0.
    ASSERT_EQ(1u, m_cDocument.GetUndoBuffer().size());
    EXPECT_EQ("Undo Paste into", m_cDocument.GetUndoText());
    m_cDocument.Undo();
    for (CGenerator* pTarget : vTargets)
    {
        EXPECT_DOUBLE_EQ(1.0, Length(pTarget));
    }
}

TEST_F(ClipboardTest, PasteIntoAnEmptyClipboardIsRefused)
{
    SelectOnly({m_pTrunk});
    // The fixture has emptied the buffer, so both kinds of paste have nothing to read and return
    // false.
    EXPECT_FALSE(m_cDocument.PasteInto());
    EXPECT_FALSE(m_cDocument.Paste(nullptr));
    EXPECT_DOUBLE_EQ(1.0, Length(m_pTrunk));
}

TEST_F(ClipboardTest, TheTreeGeneratorIsNotPastedButTheRestIs)
{
    SelectOnly({m_pTree, m_pTrunk});
    m_cDocument.Copy(nullptr, false);
    // Counted before the paste. Of the two copied generators only Trunk may add to it.
    const std::size_t uiGenerators = Model().GetGenerators().size();
    m_cDocument.Paste(nullptr);
    EXPECT_EQ(
        1, SysApp().Count("<warning> The 'Tree' generator cannot be pasted or duplicated - use 'Paste into' "
                          "instead.\n"));
    EXPECT_EQ(uiGenerators + 1, Model().GetGenerators().size());
    EXPECT_NE(nullptr, Named("Trunk 2"));
    // The refused generator has not replaced the model's own start generator either.
    EXPECT_EQ(m_pTree, Model().GetStartGenerator());
}

TEST_F(ClipboardTest, CopyingACollapsedGeneratorTakesItsSubtree)
{
    m_pTrunk->m_bCollapsed = true;
    SelectOnly({m_pTrunk});
    m_cDocument.Copy(nullptr, false);
    // Copy widens the selection itself: Trunk is collapsed, so Branches below it is selected and
    // copied too.
    EXPECT_TRUE(m_pBranches->IsSelected());
    // Two generators were copied in the end, although only one had been selected.
    EXPECT_FALSE(CTreeDocument::m_bCanPasteInto);
    m_cDocument.Paste(nullptr);
    ASSERT_NE(nullptr, Named("Branches 2"));
    // Both ends were in the copy, so the link between them was made again between the new
    // generators.
    EXPECT_EQ(Named("Trunk 2"), Model().GetParentOf(Named("Branches 2")));
}

TEST_F(ClipboardTest, ObjectsMoveBetweenDocuments)
{
    CForceObject* pForce = CObjectManager::NewForceObject(&Model(), CForceObject::FORCE_MAGNET);
    SelectOnly({m_pTrunk, m_pBranches, pForce});
    m_cDocument.Copy(nullptr, false);

    // A second document reads what the first one copied, since they share the buffer.
    CTreeDocument cOther;
    Prepare(cOther);
    ASSERT_TRUE(cOther.Paste(nullptr));
    std::vector<std::string> vNames;
    for (const CGenerator* pGenerator : cOther.GetModel().GetGenerators())
    {
        vNames.push_back(pGenerator->GetName());
    }
    // Their names are free there.
    EXPECT_EQ(
        (std::vector<std::string>{cOther.GetModel().GetStartGenerator()->GetName(), "Trunk", "Branches"}),
        vNames);
    // Only Trunk->Branches came along. The link from the first document's tree generator had one
    // end outside the selection.
    ASSERT_EQ(1u, cOther.GetModel().GetLinks().size());
    ASSERT_EQ(1u, cOther.GetModel().GetForceObjects().size());
    EXPECT_FALSE(cOther.GetModel().GetForceObjects()[0]->GetGuid() == pForce->GetGuid())
        << "a pasted force is a new object";
    // The source document is untouched.
    EXPECT_EQ(nullptr, Named("Trunk 2"));
}

TEST_F(ClipboardTest, PastedSceneObjectsGetIdentifiersOfTheirOwn)
{
    CForceObject* pForce = CObjectManager::NewForceObject(&Model(), CForceObject::FORCE_MAGNET);
    CCollisionObject* pCollision = CObjectManager::NewCollisionObject(&Model());
    SelectOnly({pForce, pCollision});
    m_cDocument.Copy(nullptr, false);
    m_cDocument.Paste(nullptr);
    ASSERT_EQ(2u, Model().GetForceObjects().size());
    ASSERT_EQ(2u, Model().GetCollisionObjects().size());
    EXPECT_FALSE(Model().GetForceObjects()[0]->GetGuid() == Model().GetForceObjects()[1]->GetGuid());
    EXPECT_FALSE(Model().GetCollisionObjects()[0]->GetGuid() == Model().GetCollisionObjects()[1]->GetGuid());
    // The new force stands behind the original in the list, and the selection has passed to it.
    EXPECT_TRUE(Model().GetForceObjects()[1]->IsSelected());
    EXPECT_FALSE(pForce->IsSelected());
    EXPECT_NE(pForce->GetName(), Model().GetForceObjects()[1]->GetName())
        << "generators keep their settings for each force under its name";
    // The generator was there before the paste, and it has to receive the settings for the new
    // force under the force's new name.
    EXPECT_NE(nullptr, m_pTrunk->GetProperty("Forces:" + Model().GetForceObjects()[1]->GetName()));
}

TEST_F(ClipboardTest, DuplicateLeavesTheClipboardAlone)
{
    SelectOnly({m_pTrunk});
    m_cDocument.Copy(nullptr, false);
    const std::string strClipboard = CTreeDocument::m_cCopyBuffer.SaveDataToString();
    // Another selection than the copied one, so a duplicate that went through the shared buffer
    // would leave a different text in it.
    SelectOnly({m_pBranches, m_pTrunk});
    m_cDocument.Duplicate();
    EXPECT_EQ(strClipboard, CTreeDocument::m_cCopyBuffer.SaveDataToString());
    EXPECT_FALSE(CTreeDocument::m_bCanPasteInto);
    EXPECT_NE(nullptr, Named("Branches 2"));
    EXPECT_NE(nullptr, Named("Trunk 2"));
}

TEST_F(ClipboardTest, DuplicateWithLinkKeepsTheNameAndTheParent)
{
    CGenerator* pCopy = m_cDocument.DuplicateGeneratorWithLink(m_pBranches);
    ASSERT_NE(nullptr, pCopy);
    EXPECT_NE(m_pBranches, pCopy);
    // Unlike a paste, this gives no new number, so two generators are called Branches now and have
    // to be told apart by pointer.
    EXPECT_EQ("Branches", pCopy->GetName());
    EXPECT_EQ(m_pTrunk, Model().GetParentOf(pCopy));
    EXPECT_TRUE(pCopy->IsSelected());
    EXPECT_FALSE(m_pBranches->IsSelected());
    EXPECT_TRUE(pCopy->m_bEverBeenLinked);
    m_cDocument.EndUndoBufferRecord();

    // The undo takes the copy and its link: no link is left with an open end.
    const std::size_t uiLinks = Model().GetLinks().size();
    m_cDocument.Undo();
    // The duplicate had brought exactly one link, from Trunk to the copy, and it goes together
    // with the copy.
    EXPECT_EQ(uiLinks - 1, Model().GetLinks().size());
    for (const CLink* pLink : Model().GetLinks())
    {
        EXPECT_NE(nullptr, pLink->GetSourceGenerator());
        EXPECT_NE(nullptr, pLink->GetTargetGenerator());
    }

    // Below the tree generator, and for a generator without a parent.
    CGenerator* pTrunkCopy = m_cDocument.DuplicateGeneratorWithLink(m_pTrunk);
    ASSERT_NE(nullptr, pTrunkCopy);
    EXPECT_EQ(m_pTree, Model().GetParentOf(pTrunkCopy));
    // Made with a null parent, so there is no link to repeat and the copy stays without a parent
    // as well.
    CGenerator* pLoose = MakeGenerator(m_cDocument, "Loose", nullptr, 1);
    CGenerator* pLooseCopy = m_cDocument.DuplicateGeneratorWithLink(pLoose);
    ASSERT_NE(nullptr, pLooseCopy);
    EXPECT_EQ(nullptr, Model().GetParentOf(pLooseCopy));
    EXPECT_EQ(nullptr, m_cDocument.DuplicateGeneratorWithLink(nullptr));
}

TEST_F(ClipboardTest, CutWithoutAWindowCopies)
{
    SelectOnly({m_pTrunk});
    // The second argument asks for a cut. With a null first argument there is no window to do the
    // deleting, so only the copying half takes place.
    m_cDocument.Copy(nullptr, true);
    EXPECT_TRUE(CTreeDocument::m_bCanPasteInto);
    EXPECT_EQ(m_pTrunk, Named("Trunk")) << "the document itself has no window objects to delete";
}
} // namespace
