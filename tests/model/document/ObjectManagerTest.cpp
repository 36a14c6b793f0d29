/*
 * Builds small generator graphs and checks what CObjectManager's creation and deletion calls leave
 * behind in the model's lists, the generators' own state, the undo records, the messages and the
 * redraw notices. The factory tests fill m_cModel through the fixture's Make and Link, while
 * SysApp() and m_cNotices collect what the calls report. Both collectors add up over a test, so
 * several tests clear them once their setup is done. The DeleteNode tests use nodes that write to
 * a shared log, from which the order of destruction is read.
 */
#include "model/document/CObjectManager.h"

#include "model/generator/CForceGroup.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "framework/OrlProperty.h"
#include "scene/CCollisionObject.h"
#include "scene/CForceObject.h"
#include "scene/CProjector.h"
#include "scene/CSceneCamera.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/DisplayRecorder.h"
#include "tests/support/model/GraphFixture.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/ViewNoticesRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using dvtest::GraphFixture;
using dvtest::SysApp;

namespace
{
class ObjectFactoryTest : public GraphFixture
{
protected:
    // Gives the names in the order of the model's list, so one comparison shows which links
    // survived and where a new one was put. Comparing names also avoids holding pointers to links
    // that a relinking may have removed.
    std::vector<std::string> LinkNames() const
    {
        std::vector<std::string> vNames;
        for (const CLink* pLink : m_cModel.m_vLinks)
        {
            vNames.push_back(pLink->GetName());
        }
        return vNames;
    }
};

TEST_F(ObjectFactoryTest, NewGeneratorIsAppendedToTheModel)
{
    CGenerator* pFirst = Make("Trunk");
    CGenerator* pSecond = Make("Branches");
    EXPECT_EQ((std::vector<CGenerator*>{pFirst, pSecond}), m_cModel.m_vGenerators);
    EXPECT_EQ(&m_cModel, pFirst->GetModel());
    // The template of the latest Make is the last entry of m_vTemplates, so this holds only while
    // pSecond is the newest generator.
    EXPECT_EQ(m_vTemplates.back().get(), pSecond->GetTemplateNode());
}

TEST_F(ObjectFactoryTest, NewLinkIsAppendedNamedAndRedrawsTheBars)
{
    CLink* pLink = Link(Make("Trunk"), Make("Branches"));
    ASSERT_NE(nullptr, pLink);
    EXPECT_EQ((std::vector<CLink*>{pLink}), m_cModel.m_vLinks);
    EXPECT_EQ("Trunk->Branches", pLink->GetName());
    // Branches had no link into it before, so nothing was replaced and nothing is recorded for
    // undo.
    EXPECT_TRUE(SysApp().UndoCalls().empty());
    ASSERT_FALSE(m_cNotices.PropertyBarRedraws().empty());
    EXPECT_TRUE(m_cNotices.PropertyBarRedraws().back().m_bRefill);
    EXPECT_FALSE(m_cNotices.PropertyBarRedraws().back().m_bImmediate);
}

TEST_F(ObjectFactoryTest, RelinkingReplacesTheOldLinkAndRecordsItForUndo)
{
    CGenerator* pTrunk = Make("Trunk");
    CGenerator* pOther = Make("Other");
    CGenerator* pBranches = Make("Branches");
    CLink* pOld = Link(pTrunk, pBranches);
    // A second link out of the same source. It has to survive the relinking below, which shows
    // that the old link is picked by its target and not by its source.
    Link(pTrunk, pOther);
    // Drops what the setup reported, so that the undo records counted below come from the
    // relinking alone.
    SysApp().Clear();
    m_cNotices.Clear();

    CLink* pNew = Link(pOther, pBranches);

    ASSERT_NE(nullptr, pNew);
    // The list began as Trunk->Branches, Trunk->Other. Removing the first entry moves Trunk->Other
    // to the front, and the new link is appended behind it.
    EXPECT_EQ((std::vector<std::string>{"Trunk->Other", "Other->Branches"}), LinkNames());
    // Recorded by the link creation, then by the undoable deletion that removes it, both as the link
    // creation that they are part of.
    const auto vUndo = SysApp().UndoCalls();
    ASSERT_EQ(2u, vUndo.size());
    EXPECT_EQ("link creation", vUndo[0].m_strLabel);
    EXPECT_EQ("link creation", vUndo[1].m_strLabel);
    for (const auto& sCall : vUndo)
    {
        // pOld serves only as an address here; nothing is read through it after the relinking.
        EXPECT_EQ(pOld, sCall.m_pObject);
        EXPECT_FALSE(sCall.m_bCreated);
    }
    // The parent is known twice, through the model's links and in the generator itself, and both
    // have to name the new source.
    EXPECT_EQ(pOther, m_cModel.GetParentOf(pBranches));
    EXPECT_EQ(pOther, pBranches->GetParentGenerator());
}

TEST_F(ObjectFactoryTest, AHandDrawnTargetTakesTheStrokesFromItsSiblings)
{
    CGenerator* pTrunk = Make("Trunk");
    CGenerator* pFirst = Make("Drawn");
    CGenerator* pSecond = Make("Drawn 2");
    CGenerator* pPlain = Make("Plain");
    // The flag is set before any linking, because it is the linking that turns a hand-drawn
    // generator into the target of the strokes. Plain is left out on purpose.
    for (CGenerator* pGenerator : {pFirst, pSecond})
    {
        pGenerator->m_bHandDrawn = true;
    }
    Link(pTrunk, pFirst);
    EXPECT_TRUE(pFirst->m_bHandDrawnTarget);

    Link(pTrunk, pSecond);
    EXPECT_TRUE(pSecond->m_bHandDrawnTarget);
    // Among the children of one parent a single one takes the strokes: linking Drawn 2 below Trunk
    // took the flag from Drawn.
    EXPECT_FALSE(pFirst->m_bHandDrawnTarget);

    Link(pTrunk, pPlain);
    // A generator that is not hand-drawn neither gets the flag nor takes it from the sibling that
    // holds it.
    EXPECT_FALSE(pPlain->m_bHandDrawnTarget);
    EXPECT_TRUE(pSecond->m_bHandDrawnTarget);
}

TEST_F(ObjectFactoryTest, AFailedRemovalLeavesTheHandDrawnFlags)
{
    CGenerator* pDrawn = Make("Drawn");
    pDrawn->m_bHandDrawn = true;
    Link(Make("Trunk"), pDrawn);
    // Linking had set the flag. It is cleared by hand, so that finding it set at the end could
    // only come from the refused link.
    pDrawn->m_bHandDrawnTarget = false;
    // Called once the first link stands, since that link is the one whose removal has to fail when
    // the generator is linked again.
    RefuseLinkRemoval();

    EXPECT_EQ(nullptr, Link(Make("Other"), pDrawn));
    EXPECT_FALSE(pDrawn->m_bHandDrawnTarget);
}

TEST_F(ObjectFactoryTest, ANullTargetRemovesNothing)
{
    CGenerator* pTrunk = Make("Trunk");
    Link(pTrunk, Make("Branches"));
    SysApp().Clear();
    m_cNotices.Clear();
    // A link with an open end is still made. With no target there is no incoming link to look for,
    // so Trunk->Branches stays although it has the same source.
    ASSERT_NE(nullptr, Link(pTrunk, nullptr));
    // The name is built from both ends, and a missing target leaves the part after the arrow
    // empty.
    EXPECT_EQ((std::vector<std::string>{"Trunk->Branches", "Trunk->"}), LinkNames());
    EXPECT_TRUE(SysApp().UndoCalls().empty());
}

TEST_F(ObjectFactoryTest, AFailedRemovalOfTheOldLinkRefusesTheNewOne)
{
    CGenerator* pTrunk = Make("Trunk");
    CGenerator* pOther = Make("Other");
    CGenerator* pBranches = Make("Branches");
    Link(pTrunk, pBranches);
    RefuseLinkRemoval();

    // The old link has to go before the new one may stand. If it cannot, the call gives up and
    // returns null, as otherwise Branches would have two parents.
    EXPECT_EQ(nullptr, Link(pOther, pBranches));

    EXPECT_EQ((std::vector<std::string>{"Trunk->Branches"}), LinkNames());
    // The refusal leaves the generator's own parent as it was, in step with the link that is still
    // listed.
    EXPECT_EQ(pTrunk, pBranches->GetParentGenerator());
    EXPECT_TRUE(SysApp().Contains("<warning>Object Manager : The link into Branches could not be removed"));
}

TEST_F(ObjectFactoryTest, ALinkThatWouldCloseACycleIsRefused)
{
    CGenerator* pTrunk = Make("Trunk");
    CGenerator* pBranches = Make("Branches");
    CGenerator* pTwigs = Make("Twigs");
    Link(pTrunk, pBranches);
    Link(pBranches, pTwigs);
    SysApp().Clear();
    m_cNotices.Clear();

    struct SCase
    {
        CGenerator* m_pSource;
        CGenerator* m_pTarget;
    };
    // The chain is Trunk->Branches->Twigs. The targets are an ancestor two steps up, the direct
    // parent and the source itself, so a check of the direct parent alone would miss the first and
    // a check of ancestors alone the last.
    const SCase aCases[] = {{pTwigs, pTrunk}, {pTwigs, pBranches}, {pTwigs, pTwigs}};
    for (const SCase& sCase : aCases)
    {
        EXPECT_EQ(nullptr, Link(sCase.m_pSource, sCase.m_pTarget));
    }
    EXPECT_EQ((std::vector<std::string>{"Trunk->Branches", "Branches->Twigs"}), LinkNames());
    // The text stops before the target's name, so that one count covers the three refusals, whose
    // messages differ only from there on.
    EXPECT_EQ(3, SysApp().Count("<error>Object Manager : Cannot link Twigs to "));
    EXPECT_TRUE(SysApp().Contains("Trunk would become its own ancestor"));
    // Branches already has a link into it, which an accepted link would replace and record. No
    // record here means that the cycle is found before the old link is touched.
    EXPECT_TRUE(SysApp().UndoCalls().empty());
    EXPECT_FALSE(m_cModel.HasCycle());
}

TEST_F(ObjectFactoryTest, ACycleIsFoundAboveALongChainAndInALoopLeftByAnOlderDocument)
{
    // A chain of 40 generators, deeper than the walk up takes in passes over the links.
    std::vector<CGenerator*> vChain{Make("G0")};
    // Each generator is linked below the one before it, so G0 is the top and G39 the end of the
    // chain.
    for (int i = 1; i < 40; ++i)
    {
        vChain.push_back(Make("G" + std::to_string(i)));
        ASSERT_NE(nullptr, Link(vChain[vChain.size() - 2], vChain.back()));
    }
    CGenerator* pAside = Make("Aside");
    // The indexes pick the top of the chain, its middle and the direct parent of G39.
    for (std::size_t uiAbove : {std::size_t{0}, std::size_t{20}, std::size_t{38}})
    {
        // The source comes first and the target second. A link from G39 up to G20 closes a loop,
        // since G20 is already above G39; a link from G20 down to G39 does not.
        EXPECT_TRUE(m_cModel.WouldMakeCycle(vChain.back(), vChain[uiAbove])) << uiAbove;
        EXPECT_FALSE(m_cModel.WouldMakeCycle(vChain[uiAbove], vChain.back())) << uiAbove;
    }
    // Aside has no links at all, so however far up the chain the walk goes, it never meets it.
    EXPECT_FALSE(m_cModel.WouldMakeCycle(vChain.back(), pAside));
    EXPECT_EQ(nullptr, Link(vChain.back(), vChain.front()));

    // Two generators that are each other's parent: the walk ends, and finds what lies above them.
    CGenerator* pTop = Make("Top");
    CGenerator* pFirst = Make("First");
    CGenerator* pSecond = Make("Second");
    Link(pTop, pFirst);
    // The two links are put together by hand and pushed into the list, because Link would refuse
    // the one that closes the loop.
    auto* pBack = new CLink(&m_cModel);
    pBack->SetSourceGenerator(pSecond);
    pBack->SetTargetGenerator(pFirst);
    m_cModel.m_vLinks.push_back(pBack);
    auto* pForth = new CLink(&m_cModel);
    pForth->SetSourceGenerator(pFirst);
    pForth->SetTargetGenerator(pSecond);
    m_cModel.m_vLinks.push_back(pForth);
    // First now has two incoming links, from Top and from Second. Starting at Second, the walk
    // reaches First and has to follow both: one leads back into the loop, the other to Top.
    EXPECT_TRUE(m_cModel.WouldMakeCycle(pSecond, pTop));
    // Nothing is found here, so the walk ends only if it notices that it has been at First and
    // Second before.
    EXPECT_FALSE(m_cModel.WouldMakeCycle(pSecond, pAside));
}

TEST_F(ObjectFactoryTest, ALinkGivesItsTargetAndWhatHangsBelowItTheLevelsOfTheirDepth)
{
    CGenerator* pDeep = Make("Deep");
    CGenerator* pTop = Make("Top");
    CGenerator* pMiddle = Make("Middle");
    CGenerator* pBottom = Make("Bottom");
    // Deep has no parent; its level is set by hand so that it differs from the 0 of the other
    // generators without a parent.
    pDeep->SetLevel(3);
    // A subtree made first and linked below a parent afterwards takes its levels from the parent.
    Link(pMiddle, pBottom);
    EXPECT_EQ(1, pBottom->GetLevel());
    ASSERT_NE(nullptr, Link(pDeep, pMiddle));
    // Deep stays at 3, so Middle becomes 3 + 1 = 4 and Bottom below it 5. Top takes no part in the
    // link and keeps 0.
    EXPECT_EQ((std::vector<int>{3, 0, 4, 5}), (std::vector<int>{pDeep->GetLevel(), pTop->GetLevel(),
                                                                pMiddle->GetLevel(), pBottom->GetLevel()}));
    // Moved below a shallower parent, the whole subtree moves up.
    ASSERT_NE(nullptr, Link(pTop, pMiddle));
    // Top is at level 0, which gives Middle 1 and Bottom 2. The levels are counted anew from the
    // parent and not added to the old 4 and 5.
    EXPECT_EQ(1, pMiddle->GetLevel());
    EXPECT_EQ(2, pBottom->GetLevel());
    // A link without a source leaves its target's level alone; so does one that is refused.
    pTop->SetLevel(7);
    Link(nullptr, pTop);
    EXPECT_EQ(7, pTop->GetLevel());
    // Bottom hangs below Middle, so this link would close a cycle. Had the levels been set before
    // the check, Middle would now be at 3, one below Bottom's 2.
    EXPECT_EQ(nullptr, Link(pBottom, pMiddle));
    EXPECT_EQ(1, pMiddle->GetLevel());
    // The deepest level a document may carry is not passed.
    pDeep->SetLevel(CGenerator::c_nMaxLevel);
    Link(pDeep, pMiddle);
    // Counting on from the parent would give one more than the maximum for Middle and two more for
    // Bottom; both are held at the maximum.
    EXPECT_EQ(CGenerator::c_nMaxLevel, pMiddle->GetLevel());
    EXPECT_EQ(CGenerator::c_nMaxLevel, pBottom->GetLevel());
}

TEST_F(ObjectFactoryTest, NoModelIsAnError)
{
    EXPECT_EQ(nullptr, CObjectManager::NewLink(nullptr, nullptr, nullptr));
    EXPECT_EQ(nullptr, CObjectManager::NewGenerator(nullptr, nullptr));
    EXPECT_EQ(nullptr, CObjectManager::NewCollisionObject(nullptr));
    EXPECT_EQ(nullptr, CObjectManager::NewCamera(nullptr));
    // The four messages share this beginning, so the count shows that each refused call reported
    // its own error.
    EXPECT_EQ(4, SysApp().Count("<error>Object Manager : A "));
}

TEST_F(ObjectFactoryTest, CollisionObjectsAndCamerasAreAppendedToTheirLists)
{
    CCollisionObject* pObject = CObjectManager::NewCollisionObject(&m_cModel);
    CSceneCamera* pCamera = CObjectManager::NewCamera(&m_cModel);
    // The comparison with a list of one entry also shows that nothing else was put into it.
    EXPECT_EQ((std::vector<CCollisionObject*>{pObject}), m_cModel.GetCollisionObjects());
    EXPECT_EQ((std::vector<CSceneCamera*>{pCamera}), m_cModel.GetSceneCameras());
    EXPECT_EQ(&m_cModel, pCamera->GetModel());
}

TEST_F(ObjectFactoryTest, ReplacingALinkDeletesTheTargetsNodes)
{
    CGenerator* pTrunk = Make("Trunk");
    CGenerator* pBranches = Make("Branches");
    Link(pTrunk, pBranches);
    // Raised by the test node's destruction. It is declared ahead of the node, which keeps only
    // its address.
    int nDestroyed = 0;
    dvtest::CTestNode cParent;
    auto* pNode = new dvtest::CTestNode(&nDestroyed);
    pNode->SetGenerator(pBranches);
    // The node is now reachable from two sides, the generator's list and the children of cParent,
    // and both have to let go of it when it is deleted.
    pBranches->AddNode(pNode);
    cParent.AddChild(pNode, true);

    Link(Make("Other"), pBranches);

    // Exactly one destruction: although the node is listed in two places, it must not be deleted
    // from each of them.
    EXPECT_EQ(1, nDestroyed);
    EXPECT_TRUE(pBranches->GetNodes().empty());
    EXPECT_EQ(0u, cParent.NumChildren());
    // The nodes made under the old parent are gone, so the model has to be computed again to get
    // new ones.
    EXPECT_TRUE(m_cModel.IsComputeNeeded());
}

// --- Forces, projectors and windows ---

TEST_F(ObjectFactoryTest, ForcesAreNamedUniquelyAndBoundToEveryGenerator)
{
    CGenerator* pTrunk = Make("Trunk");
    struct SCase
    {
        CForceObject::EType m_eType;
        int m_nStoredType;
        const char* m_szName;
    };
    // The order of the cases matters, because a name depends on the forces made before it. The
    // last case falls back to the first kind, whose name the first force already bears, and so
    // ends as Direction 2.
    const SCase aCases[] = {
        // The kind set by the factory renames the force after it at its first calculation, the first kind
        // as well as any other.
        {CForceObject::FORCE_DIRECTION, 0, "Direction"},
        {CForceObject::FORCE_KNOCKOUT, 10, "Knockout"},
        // The kind choice pulls an unknown kind back to the first kind.
        {static_cast<CForceObject::EType>(12), 0, "Direction 2"},
    };
    std::vector<CForceObject*> vForces;
    for (const SCase& sCase : aCases)
    {
        CForceObject* pForce = CObjectManager::NewForceObject(&m_cModel, sCase.m_eType);
        ASSERT_NE(nullptr, pForce);
        EXPECT_EQ(sCase.m_nStoredType, pForce->GetTypeProperty()->GetAsInt());
        EXPECT_EQ(sCase.m_szName, pForce->GetName());
        vForces.push_back(pForce);
    }
    // The forces were gathered as they were made, so this checks the order of the model's list as
    // well as its content.
    EXPECT_EQ(vForces, m_cModel.GetForceObjects());

    // Generators made before and after the forces hold one group per force, in the model's order.
    CGenerator* pLater = Make("Later");
    // Trunk was bound as each force was made, while Later had to pick up all of them when it was
    // made itself. The result has to be the same.
    for (const CGenerator* pGenerator : {pTrunk, pLater})
    {
        const auto& vGroups = pGenerator->GetForceGroups();
        // Stops the test on a mismatch, since the loop below uses the index of a force for the
        // groups too.
        ASSERT_EQ(vForces.size(), vGroups.size());
        for (size_t i = 0; i < vForces.size(); ++i)
        {
            EXPECT_EQ(vForces[i], vGroups[i].GetForceObject());
            EXPECT_EQ(pGenerator, vGroups[i].GetOwner());
            EXPECT_EQ(vForces[i]->GetName(), vGroups[i].GetForceName());
        }
    }
}

TEST_F(ObjectFactoryTest, AddingAForceTwiceKeepsItOnceUnderItsName)
{
    CForceObject* pForce = CObjectManager::NewForceObject(&m_cModel, CForceObject::FORCE_DIRECTION);
    // The force is recognised as already listed: the same pointer comes back and the name offered
    // with it is ignored.
    EXPECT_EQ(pForce, m_cModel.AddForce(pForce, "Other"));
    EXPECT_EQ((std::vector<CForceObject*>{pForce}), m_cModel.GetForceObjects());
    EXPECT_EQ("Direction", pForce->GetName());
    EXPECT_EQ(nullptr, m_cModel.AddForce(nullptr, "Force"));
}

TEST_F(ObjectFactoryTest, ForceGroupsFollowTheForceList)
{
    CGenerator* pGenerator = Make("Trunk");
    // Gives the generator a living node, so that the groups change while the generator has nodes
    // and not only while it is empty.
    dvtest::CTestNode cParent;
    auto* pNode = new dvtest::CTestNode;
    pNode->SetGenerator(pGenerator);
    pGenerator->AddNode(pNode);
    cParent.AddChild(pNode, true);
    CForceObject* pF1 = CObjectManager::NewForceObject(&m_cModel, CForceObject::FORCE_DIRECTION);
    CForceObject* pF2 = CObjectManager::NewForceObject(&m_cModel, CForceObject::FORCE_DIRECTION);
    CForceObject* pF3 = CObjectManager::NewForceObject(&m_cModel, CForceObject::FORCE_DIRECTION);
    // Reads the groups anew at each call, because every UpdateForces may drop, add or move them.
    // The result is in the order of the groups.
    const auto Bound = [&]()
    {
        std::vector<CForceObject*> vOut;
        for (const CForceGroup& cGroup : pGenerator->GetForceGroups())
        {
            vOut.push_back(cGroup.GetForceObject());
        }
        return vOut;
    };
    ASSERT_EQ((std::vector<CForceObject*>{pF1, pF2, pF3}), Bound());

    // A removed force drops its own group only.
    pGenerator->UpdateForces({pF1, pF3});
    EXPECT_EQ((std::vector<CForceObject*>{pF1, pF3}), Bound());
    // A reordering keeps the group still at its place and binds the others again at the end.
    pGenerator->UpdateForces({pF3, pF1});
    EXPECT_EQ((std::vector<CForceObject*>{pF3, pF1}), Bound());
    // A renamed force renames its group.
    pF3->SetName("Wind");
    // Same forces in the same order as in the call before, so the bindings stay and only the name
    // is brought up to date.
    pGenerator->UpdateForces({pF3, pF1});
    EXPECT_EQ("Wind", pGenerator->GetForceGroups()[0].GetForceName());
    pGenerator->UpdateForces({});
    EXPECT_TRUE(pGenerator->GetForceGroups().empty());
    // The node also hangs below cParent, a local that goes at the end of this body, before the
    // fixture does. It is removed here while both of its holders still exist.
    pGenerator->DeleteGeneratedNodes();
}

TEST_F(ObjectFactoryTest, ProjectorsTakeTheirShapeAndAUniqueName)
{
    CProjector* pFirst = CObjectManager::NewProjector(&m_cModel, CProjector::PROJECTOR_DISK);
    CProjector* pSecond = CObjectManager::NewProjector(&m_cModel, CProjector::PROJECTOR_SPOT);
    ASSERT_NE(nullptr, pFirst);
    ASSERT_NE(nullptr, pSecond);
    EXPECT_EQ((std::vector<CProjector*>{pFirst, pSecond}), m_cModel.GetProjectors());
    EXPECT_EQ("Projector", pFirst->GetName());
    // The first projector has the plain name, so the second takes the next free number, whatever
    // its shape is.
    EXPECT_EQ("Projector 2", pSecond->GetName());
    // The shape passed to the factory is read back through the property, which holds it as a
    // number.
    EXPECT_EQ(0, pFirst->GetShapeTypeProperty()->GetAsInt());
    EXPECT_EQ(5, pSecond->GetShapeTypeProperty()->GetAsInt());
    EXPECT_EQ(&m_cModel, pSecond->GetModel());
    // Forces and projectors need a model.
    EXPECT_EQ(nullptr, CObjectManager::NewForceObject(nullptr, CForceObject::FORCE_DIRECTION));
    EXPECT_EQ(nullptr, CObjectManager::NewProjector(nullptr, CProjector::PROJECTOR_DISK));
    EXPECT_EQ(2, SysApp().Count("<error>Object Manager : A "));
}

// Counts the calls of MakeNoWindow. It is a global because the creator is handed over as a plain
// function pointer, which cannot carry a counter with it. Each case sets it back to 0.
int g_nWindowsMade = 0;
// Stands in for the window layer. As it returns null, NewWindow gives null on success too, and the
// cases are told apart by this count and by the messages.
CTreeWindow* MakeNoWindow()
{
    ++g_nWindowsMade;
    return nullptr;
}

TEST_F(ObjectFactoryTest, NewWindowChecksTheTypeAndNeedsTheWindowLayer)
{
    struct SCase
    {
        int m_nType;
        bool m_bCreator;
        const char* m_szError;
        int m_nMade;
    };
    // Types 0 and 1 are known, so 2 and -1 lie just outside at either end. Both are tried with a
    // creator present, to show that a wrong type is refused before the creator is called.
    const SCase aCases[] = {
        {2, true, "<error>Object Manager : Unknown new window type\n", 0},
        {-1, true, "<error>Object Manager : Unknown new window type\n", 0},
        {0, false, "<error>Object Manager : No document window can be made", 0},
        {0, true, nullptr, 1},
        {1, true, nullptr, 1},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_nType);
        SysApp().Clear();
        m_cNotices.Clear();
        g_nWindowsMade = 0;
        // Has to be a named object: the services it sets hold until it goes out of scope, at the
        // end of this pass of the loop.
        const CModelServicesScope cCreator(dvtest::ServicesWith(&SModelServices::m_pWindowCreator,
                                                                sCase.m_bCreator ? &MakeNoWindow : nullptr));

        EXPECT_EQ(nullptr,
                  CObjectManager::NewWindow(static_cast<CObjectManager::EInitialTreeType>(sCase.m_nType)));

        EXPECT_EQ(sCase.m_nMade, g_nWindowsMade);
        // A null text stands for a case without an error, in which not a single message may
        // appear.
        if (sCase.m_szError != nullptr)
        {
            EXPECT_TRUE(SysApp().Contains(sCase.m_szError));
        }
        else
        {
            EXPECT_TRUE(SysApp().Messages().empty());
        }
    }
}

// A generator that keeps the names of the asset lists it is handed.
class CListeningGenerator : public CGenerator
{
public:
    using CGenerator::CGenerator;
    void MaterialAssetsChanged(const std::vector<SAssetInfo>& vAssets) override { Keep("material", vAssets); }
    void RoughnessAssetsChanged(const std::vector<SAssetInfo>& vAssets) override
    {
        Keep("roughness", vAssets);
    }
    void MeshAssetsChanged(const std::vector<SAssetInfo>& vAssets) override { Keep("mesh", vAssets); }

    // One entry per asset in the order of the calls, kind first, such as "material Bark".
    std::vector<std::string> m_vHeard;

private:
    // Adds an entry for each asset, not for each call, so a call with an empty list leaves no
    // trace.
    void Keep(const std::string& strKind, const std::vector<SAssetInfo>& vAssets)
    {
        for (const SAssetInfo& sAsset : vAssets)
        {
            m_vHeard.push_back(strKind + " " + sAsset.m_strName);
        }
    }
};

TEST_F(ObjectFactoryTest, AssetListsReachEveryGeneratorAndRedraw)
{
    m_vTemplates.push_back(std::make_unique<dvtest::CTestNode>());
    // Made and listed by hand instead of through Make, because the model has to hold this derived
    // class for the overrides to be called.
    auto* pGenerator = new CListeningGenerator(&m_cModel, m_vTemplates.back().get());
    m_cModel.m_vGenerators.push_back(pGenerator);
    CAssets& cAssets = *m_cModel.GetAssets();
    cAssets.AddMaterialAsset("Bark", 1);
    cAssets.AddRoughnessAsset("Rough", 2);
    cAssets.AddMeshAsset("Twig", 3);

    // The view redraws are compared with this count, so that those from the setup do not matter.
    const int nRedrawsBefore = m_cNotices.ActiveViewRedraws();
    m_cModel.MaterialAssetsChanged(true, false, true);
    m_cModel.RoughnessAssetsChanged(true, false, true);
    m_cModel.MeshAssetsChanged(true, false, true);
    // Without the first flag the generators are left out.
    m_cModel.MeshAssetsChanged(false, false, true);

    // Three entries and no more: adding the assets did not reach the generator by itself, and
    // neither did the last call.
    EXPECT_EQ((std::vector<std::string>{"material Bark", "roughness Rough", "mesh Twig"}),
              pGenerator->m_vHeard);
    // All four calls redraw, also the one that leaves the generators out, since that flag does not
    // govern the redraws.
    EXPECT_EQ(4u, m_cNotices.PropertyBarRedraws().size());
    EXPECT_EQ(4, m_cNotices.ActiveViewRedraws() - nRedrawsBefore);
}

TEST_F(ObjectFactoryTest, ANewGeneratorAloneTakesTheAssetLists)
{
    m_vTemplates.push_back(std::make_unique<dvtest::CTestNode>());
    auto* pOld = new CListeningGenerator(&m_cModel, m_vTemplates.back().get());
    m_cModel.m_vGenerators.push_back(pOld);
    m_cModel.GetAssets()->AddMeshAsset("Twig", 3);
    m_cModel.MeshAssetsChanged(true, false, true);
    // The old generator has heard the mesh list by now. Its log and its change flag are cleared,
    // so that whatever they show later comes from making the new one.
    pOld->m_vHeard.clear();
    pOld->m_bGeneratorChanged.store(false);

    CGenerator* pNew = Make("Branches");
    // The lists reach the new generator: its collection switch for the mesh is there.
    EXPECT_NE(nullptr, pNew->GetProperty("Generation:Collections:Twig"));
    EXPECT_TRUE(pNew->m_bGeneratorChanged.load());
    EXPECT_TRUE(m_cModel.IsComputeNeeded());
    // A generator already in the model neither hears the lists again nor is made to recompute: every
    // new generator would otherwise cost a pass over all of them.
    EXPECT_TRUE(pOld->m_vHeard.empty());
    EXPECT_FALSE(pOld->m_bGeneratorChanged.load());
}

// --- DeleteNode ---

// Records its name in a shared log when destroyed, and its deletion notice.
class CLoggedNode : public dvtest::CTestNode
{
public:
    // Keeps only the address of the log, which has to outlive the node because the destructor
    // still writes to it.
    CLoggedNode(std::string strName, std::vector<std::string>* pLog)
        : m_strLabel(std::move(strName)), m_pLog(pLog)
    {
    }
    ~CLoggedNode() override
    {
        // The label is logged before the search below, so a "still listed" entry directly follows
        // the destruction it belongs to.
        m_pLog->push_back("~" + m_strLabel);
        // Listed no more in its generator when it goes.
        if (CGenerator* pGenerator = GetGenerator())
        {
            for (const CNode* pNode : pGenerator->GetNodes())
            {
                if (pNode == this)
                {
                    m_pLog->push_back("still listed: " + m_strLabel);
                }
            }
        }
    }
    // Logs first and then hands on to the base class, whose own handling of the notice is still
    // needed.
    void OnDelete() override
    {
        m_pLog->push_back("notice " + m_strLabel);
        CTestNode::OnDelete();
    }

private:
    std::string m_strLabel;
    std::vector<std::string>* m_pLog;
};

class DeleteNodeTest : public GraphFixture
{
protected:
    // The fixture's own setup comes first, since Make needs it done.
    void SetUp() override
    {
        GraphFixture::SetUp();
        m_pGenerator = Make("Nodes");
    }

    // Hands the new node over to the tree helper and returns a plain pointer, which is no longer
    // valid once the node is deleted. A null parent makes a node without one.
    CLoggedNode* Add(const std::string& strName, CNode* pParent)
    {
        return m_cTree.AddNode(std::make_unique<CLoggedNode>(strName, &m_vLog), m_pGenerator, pParent);
    }

    // Leaves out the notices and keeps the "still listed" entries, so that a node destroyed while
    // its generator lists it spoils the comparison with the expected order.
    std::vector<std::string> Destructions() const
    {
        std::vector<std::string> vOut;
        for (const std::string& strEntry : m_vLog)
        {
            if (strEntry[0] == '~' || strEntry.rfind("still", 0) == 0)
            {
                vOut.push_back(strEntry);
            }
        }
        return vOut;
    }

    std::vector<std::string> m_vLog;
    CGenerator* m_pGenerator = nullptr;
};

TEST_F(DeleteNodeTest, DescendantsGoDeepestFirstAndLeaveTheirGenerator)
{
    // N with children A (A1 (A1a), A2) and B.
    CLoggedNode* pNode = Add("N", nullptr);
    CLoggedNode* pA = Add("A", pNode);
    CLoggedNode* pA1 = Add("A1", pA);
    Add("A1a", pA1);
    Add("A2", pA);
    Add("B", pNode);

    CObjectManager::DeleteNode(pNode, true, true, false);

    // A node goes only after everything below it: A1a before A1, A1 and A2 before A, and N last.
    // Siblings have no common direction, as A2 goes before A1 but A before B, and the comparison
    // fixes exactly this order.
    EXPECT_EQ((std::vector<std::string>{"~A2", "~A1a", "~A1", "~A", "~B", "~N"}), Destructions());
    EXPECT_TRUE(m_pGenerator->GetNodes().empty());
    // The very first entry is a notice, so a node is told of its deletion before it is destroyed.
    EXPECT_EQ("notice A2", m_vLog.front());
}

TEST_F(DeleteNodeTest, FlagsDecideTheNodesOwnListings)
{
    struct SCase
    {
        bool m_bRemoveFromGenerator;
        bool m_bDetachChildren;
        bool m_bParentKeepsList;
        size_t m_nGeneratorNodesAfter;
        unsigned int m_nParentChildrenAfter;
    };
    // Without the removal flag the node still leaves its generator's lists when it is destroyed: its
    // generator belongs to the model, which drops every pointer to a destroyed node.
    const SCase aCases[] = {
        {true, true, false, 0u, 0u},
        {false, true, false, 0u, 0u},
        {true, false, true, 0u, 1u},
    };
    for (const SCase& sCase : aCases)
    {
        dvtest::CTestNode cParent;
        CLoggedNode* pNode = Add("N", &cParent);
        // The child is listed in the generator as well, so a count of 0 afterwards means that both
        // nodes have left it.
        Add("C", pNode);

        CObjectManager::DeleteNode(pNode, sCase.m_bRemoveFromGenerator, sCase.m_bDetachChildren,
                                   sCase.m_bParentKeepsList);

        EXPECT_EQ(sCase.m_nGeneratorNodesAfter, m_pGenerator->GetNodes().size());
        // In the last case the parent is told to keep its list, so it still counts one child
        // although that node is gone.
        EXPECT_EQ(sCase.m_nParentChildrenAfter, cParent.NumChildren());
        // Drop the stale entries the case left on purpose.
        while (!m_pGenerator->GetNodes().empty())
        {
            m_pGenerator->RemoveNode(m_pGenerator->GetNodes().back());
        }
        // Empties the parent before it is destroyed at the end of this pass, while it may still
        // hold the address of a deleted node.
        while (cParent.NumChildren() > 0)
        {
            cParent.RemoveChild(0u, false);
        }
    }
}

TEST_F(DeleteNodeTest, ASelectedNodeRedrawsThePropertyBars)
{
    CLoggedNode* pNode = Add("N", nullptr);
    // Node editing: the node itself takes the selection.
    SysApp().SetEditMode(1);
    pNode->Select(true);
    // Without a selected node the deletion below would not be the case under test, so the test
    // stops here if selecting fails.
    ASSERT_TRUE(pNode->IsSelected());
    CObjectManager::DeleteNode(pNode, true, true, false);
    EXPECT_FALSE(m_cNotices.PropertyBarRedraws().empty());
}

TEST_F(DeleteNodeTest, NullDoesNothing)
{
    CObjectManager::DeleteNode(nullptr, true, true, false);
    EXPECT_TRUE(m_vLog.empty());
}
TEST_F(DeleteNodeTest, TheActiveDisplaySystemDropsEveryDeletedNode)
{
    // Keeps a recording display system active until the end of the test, so it has to be made
    // before the deletion.
    dvtest::CActiveDisplayScope cScope;
    CLoggedNode* pNode = Add("N", nullptr);
    CLoggedNode* pChild = Add("C", pNode);

    CObjectManager::DeleteNode(pNode, true, true, false);

    // The child is reported before its parent, in the order of deletion. Both nodes are gone by
    // now and are compared by address only.
    EXPECT_EQ((std::vector<const OrlBase*>{pChild, pNode}), cScope.m_cApp.m_cDisplay.m_vDeleted);
}

} // namespace
