/*
 * Checks how a generator turns changes of its properties, seeds, records and forces into dirty
 * marks on its own nodes, on its parent generator's nodes and on the model. The base fixture links
 * a parent generator to the generator under test, gives both some nodes, and uses Settle to work
 * off pending changes and clear the marks. A test then usually makes one change, calls
 * InvokeCalculate and compares the snapshot from Marks with an expected SMarks, while the marking
 * operations are called directly and act at once. Derived fixtures override FillRecords and
 * MakeGenerator, which SetUp calls in that order, to give the kind property records or to put a
 * counting generator in place. The mode answers are static and outlast a test, so they have to be
 * set again before each use.
 */
#include "model/document/CObjectManager.h"
#include "model/generator/CGenerationAlgorithm.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlMultiProperty.h"
#include "scene/CForceObject.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/GraphFixture.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/ViewNoticesRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using dvtest::CTestNode;

// A template kind that answers the kind questions as told.
class CReactionKind : public CTestNode
{
public:
    // The overrides read the fields at the time of the call, so a test can change the nature of a
    // kind after its generator has been built.
    bool IsStartNode() const override { return m_bStart; }
    bool IsMeshNode() const override { return m_bMesh; }
    bool IsStitchNode() const override { return m_bStitch; }
    bool IsBatched() override { return m_bBatched; }
    void UpdateGeneratorGui(const PropertyList& /*vProperties*/) override { ++m_nGuiUpdates; }
    int GetMaterialSyncIndex() override { return m_nSyncIndex; }
    bool IsSubDivCage() const override { return m_bCage; }

    // The defaults describe a plain kind: no special role, not batched, and material groups that
    // follow no record (-1).
    bool m_bStart = false;
    bool m_bCage = false;
    bool m_bMesh = false;
    bool m_bStitch = false;
    bool m_bBatched = false;
    int m_nGuiUpdates = 0;
    int m_nSyncIndex = -1;
};

// A node that counts the mask notices it receives.
class CMaskNode : public CTestNode
{
public:
    void MaskAssetsChanged() override { ++m_nMaskNotices; }
    int m_nMaskNotices = 0;
};

// The current mode's answers to a property change, as the tests set them.
class CAnsweringAlgorithm : public CGenerationAlgorithm
{
public:
    using CGenerationAlgorithm::CGenerationAlgorithm;
    // Counts the calls, so that a test can tell one reaction of the mode from none or several.
    void HandleCalculate() override { ++s_nHandled; }
    bool ShouldMarkNodeChildrenAsDirty() const override { return s_bNodeChildren; }
    bool ShouldMarkParentNodeChildrenAsDirty() const override { return s_bParentChildren; }
    bool ShouldRefreshPropertyBars() const override { return s_bRefreshBars; }
    // Static because the algorithm is created through the factory registered for its mode and the
    // test holds no pointer to it. The values carry over to the next test, which must set them
    // anew.
    static int s_nHandled;
    static bool s_bNodeChildren;
    static bool s_bParentChildren;
    static bool s_bRefreshBars;
};
int CAnsweringAlgorithm::s_nHandled = 0;
bool CAnsweringAlgorithm::s_bNodeChildren = false;
bool CAnsweringAlgorithm::s_bParentChildren = false;
bool CAnsweringAlgorithm::s_bRefreshBars = false;

// The mode number under which the algorithm test registers CAnsweringAlgorithm and which it then
// selects on its generator.
constexpr int c_nAnsweringMode = 7;

// A factory that yields no algorithm. TearDown registers it for the modes so that a factory set by
// one test is not found by the next.
std::unique_ptr<CGenerationAlgorithm> NoAlgorithm(CGenerator*)
{
    return nullptr;
}

// What a change marked: the generator's shown nodes (frame, children), its parent generator's nodes
// (frame, children), and whether the model was invalidated.
struct SMarks
{
    // Expected values are written by position, as in SMarks{false, true, false, false, false} for
    // "children only". Reordering these fields would change the meaning of those lists without a
    // compile error.
    bool m_bFrames = false;
    bool m_bChildren = false;
    bool m_bParentFrames = false;
    bool m_bParentChildren = false;
    bool m_bInvalidated = false;

    bool operator==(const SMarks& o) const
    {
        return m_bFrames == o.m_bFrames && m_bChildren == o.m_bChildren &&
               m_bParentFrames == o.m_bParentFrames && m_bParentChildren == o.m_bParentChildren &&
               m_bInvalidated == o.m_bInvalidated;
    }
};

// Lets GoogleTest print the marks by name when a comparison fails.
std::ostream& operator<<(std::ostream& os, const SMarks& s)
{
    return os << "{frames " << s.m_bFrames << ", children " << s.m_bChildren << ", parent frames "
              << s.m_bParentFrames << ", parent children " << s.m_bParentChildren << ", invalidated "
              << s.m_bInvalidated << "}";
}

// Changes a curve the way the property bar does.
void Edit(CSplineProperty* pCurve)
{
    // The value is written straight into the field, which tells nobody, so the curve has to be
    // marked by hand for the generator to notice.
    pCurve->m_fValue += 0.25f;
    pCurve->MarkAsDirty();
}

const SMarks c_sNothing{};
// A change of where the nodes sit on their parents: the parents place this generator's nodes anew, and
// the nodes recompute with their children.
const SMarks c_sPlacement{true, true, false, true, false};
// The nodes already there keep their marks clear; just the parents are told to redo their
// children.
const SMarks c_sParentChildren{false, false, false, true, false};
// The shown nodes take new values and recompute.
const SMarks c_sNodeValues{true, true, false, false, false};

// Two parent nodes carry one shown node each, and the second also carries a hidden one. With two
// nodes on each level, Marks can check that a mark reaches all shown nodes and not just the first.
class GeneratorReactionTest : public dvtest::GraphFixture
{
protected:
    void SetUp() override
    {
        GraphFixture::SetUp();
        // Parent and child get separate templates, so a flag set on one kind leaves the other as
        // it was.
        m_pParent = Add(std::make_unique<CGenerator>(&m_cModel, Template()), "Parent");
        CReactionKind* pKind = Template();
        // The records must be in the kind before the generator is built on it, because the tests
        // expect the generator to have its derived properties right away.
        FillRecords(*pKind);
        m_pGenerator = Add(MakeGenerator(pKind), "Generator");
        Link(m_pParent, m_pGenerator);

        for (int i = 0; i < 2; ++i)
        {
            m_vParentNodes.push_back(AddNode<CMaskNode>(*m_pParent, &m_cRoot));
        }
        m_vNodes.push_back(AddNode<CTestNode>(*m_pGenerator, m_vParentNodes[0]));
        m_vNodes.push_back(AddNode<CTestNode>(*m_pGenerator, m_vParentNodes[1]));
        m_pHidden = AddNode<CTestNode>(*m_pGenerator, m_vParentNodes[1]);
        m_pHidden->Hide(true);
        // Building, linking and adding nodes may leave marks of their own, so this has to be the
        // last step.
        Settle();
    }

    void TearDown() override
    {
        for (CGenerator* pGenerator : m_cModel.m_vGenerators)
        {
            pGenerator->DeleteGeneratedNodes();
        }
        // The registration is shared by all generators of the process. Each mode gets the empty
        // factory, including those a test did not touch.
        for (int nMode = 0; nMode < CGenerationAlgorithm::c_nNumModes; ++nMode)
        {
            CGenerationAlgorithm::RegisterMode(nMode, &NoAlgorithm);
        }
        GraphFixture::TearDown();
    }

    // The property records of the generator under test's kind; none here.
    virtual void FillRecords(CReactionKind& /*cKind*/) {}
    // The generator under test.
    virtual std::unique_ptr<CGenerator> MakeGenerator(CReactionKind* pKind)
    {
        return std::make_unique<CGenerator>(&m_cModel, pKind);
    }

    // The tree keeps the template alive; callers get a plain pointer for setting flags and must
    // not delete it.
    CReactionKind* Template() { return m_cTree.KeepTemplate(std::make_unique<CReactionKind>()); }

    // The cast holds because the generators in these tests are built on a kind from Template(). A
    // generator with another kind of template node must not be passed in.
    static CReactionKind& KindOf(const CGenerator& cGenerator)
    {
        return *static_cast<CReactionKind*>(cGenerator.GetTemplateNode());
    }

    template <class T>
    T* Add(std::unique_ptr<T> pGenerator, const std::string& strName)
    {
        return m_cTree.AddGenerator(std::move(pGenerator), dvtest::SGeneratorOptions().Named(strName));
    }

    template <class T>
    T* AddNode(CGenerator& cGenerator, CNode* pParent)
    {
        return m_cTree.AddNode(std::make_unique<T>(), &cGenerator, pParent);
    }

    // Calculates whatever is pending and clears every mark, so that a test sees only its own change.
    void Settle()
    {
        // The reactions run first because they set the very flags cleared below. In the opposite
        // order their marks would stay and look like the result of the test's change.
        for (CGenerator* pGenerator : m_cModel.m_vGenerators)
        {
            pGenerator->InvokeCalculate();
        }
        for (CNode* pNode : AllNodes())
        {
            pNode->m_bFrameDirty.store(false);
            pNode->m_bSkinDirty.store(false);
            pNode->m_bChildrenDirty.store(false);
        }
        m_cModel.m_bDisplayListsDirty = false;
        m_cModel.m_bClearDisplayLists = false;
        m_cModel.m_bLodsDirty = false;
        // This flag is the other way round from its neighbours: true is the quiet state, and a
        // change of a seeded record is expected to turn it false.
        m_cModel.m_bLodVisibilityCurrent = true;
        m_pGenerator->m_bNodesChanged.store(false);
        m_pGenerator->m_bRebuildVertexBuffers.store(false);
        // Logged text and recorded notices are dropped as well, so counts of redraws and searches
        // for errors cover just what follows. Counters kept in the nodes and kinds are not reset
        // here.
        dvtest::SysApp().Clear();
        m_cNotices.Clear();
    }

    // Covers the nodes made in SetUp. Nodes that a test adds later are missing, so their flags
    // must be cleared by the test itself.
    std::vector<CNode*> AllNodes() const
    {
        std::vector<CNode*> vNodes(m_vParentNodes.begin(), m_vParentNodes.end());
        vNodes.insert(vNodes.end(), m_vNodes.begin(), m_vNodes.end());
        vNodes.push_back(m_pHidden);
        return vNodes;
    }

    // The property-bar redraws asked for that refill the bars.
    int BarRefills() const
    {
        int nRefills = 0;
        for (const auto& sRedraw : m_cNotices.PropertyBarRedraws())
        {
            nRefills += sRedraw.m_bRefill ? 1 : 0;
        }
        return nRefills;
    }

    // The marks found; every shown node of a generator must agree, and the hidden node is never marked.
    SMarks Marks() const
    {
        // The first node of each generator supplies the result and the second is compared with it.
        // These are EXPECTs, so a disagreement fails the test here while the snapshot is still
        // returned.
        SMarks sMarks;
        sMarks.m_bFrames = m_vNodes[0]->m_bFrameDirty.load();
        sMarks.m_bChildren = m_vNodes[0]->m_bChildrenDirty.load();
        sMarks.m_bParentFrames = m_vParentNodes[0]->m_bFrameDirty.load();
        sMarks.m_bParentChildren = m_vParentNodes[0]->m_bChildrenDirty.load();
        sMarks.m_bInvalidated = m_cModel.m_bDisplayListsDirty;
        EXPECT_EQ(m_vNodes[1]->m_bFrameDirty.load(), sMarks.m_bFrames);
        EXPECT_EQ(m_vNodes[1]->m_bChildrenDirty.load(), sMarks.m_bChildren);
        EXPECT_EQ(m_vParentNodes[1]->m_bFrameDirty.load(), sMarks.m_bParentFrames);
        EXPECT_EQ(m_vParentNodes[1]->m_bChildrenDirty.load(), sMarks.m_bParentChildren);
        EXPECT_FALSE(m_pHidden->m_bFrameDirty.load());
        EXPECT_FALSE(m_pHidden->m_bChildrenDirty.load());
        return sMarks;
    }

    CGenerator* m_pParent = nullptr;
    CGenerator* m_pGenerator = nullptr;
    // Stands above the parent generator's nodes in the node tree and belongs to no generator, so
    // it is not part of any check.
    CTestNode m_cRoot;
    std::vector<CMaskNode*> m_vParentNodes;
    std::vector<CNode*> m_vNodes;
    CNode* m_pHidden = nullptr;
};

// --- Which properties mark what ---------------------------------------------------------------------------

struct SChangeCase
{
    // One change and the marks it must leave. The name doubles as the printed form of the case.
    const char* m_szCase;
    std::function<void(CGenerator&)> m_fnChange;
    SMarks m_sMarks;
};

std::ostream& operator<<(std::ostream& os, const SChangeCase& sCase)
{
    return os << sCase.m_szCase;
}

class GeneratorChangeTest : public GeneratorReactionTest, public ::testing::WithParamInterface<SChangeCase>
{
};

TEST_P(GeneratorChangeTest, ChangeMarksExactlyWhatMustBeRecomputed)
{
    GetParam().m_fnChange(*m_pGenerator);
    m_pGenerator->InvokeCalculate();
    EXPECT_EQ(Marks(), GetParam().m_sMarks);
    // Two shown nodes and a hidden one: a change of this kind marks nodes for new values but must
    // not throw them away, as a new generation seed does.
    EXPECT_EQ(m_pGenerator->GetNumGeneratedNodes(), 3u);
    // Every reaction ends with a request to redraw the view.
    EXPECT_EQ(m_cNotices.ActiveViewRedraws() > 0, true);
}

// Takes a pointer to the member rather than a curve, because the cases are put together before any
// generator exists. The curve is looked up when the test runs the change.
std::function<void(CGenerator&)> EditCurve(CSplineProperty* CGenerator::*pHandle)
{
    return [pHandle](CGenerator& cGenerator) { Edit(cGenerator.*pHandle); };
}

std::function<void(CGenerator&)> SetInt(OrlProperty* CGenerator::*pHandle, int nValue)
{
    return [pHandle, nValue](CGenerator& cGenerator) { (cGenerator.*pHandle)->SetAsInt(nValue); };
}

// Finds the property by its name, for seeds reached here without a handle on the generator. The
// lambda keeps just the pointer, so the name must be a string literal or live as long as the case.
std::function<void(CGenerator&)> SetNamedInt(const char* szName, int nValue)
{
    return [szName, nValue](CGenerator& cGenerator) { cGenerator.GetProperty(szName)->SetAsInt(nValue); };
}

// Like a change of placement, but the model's display lists become dirty too. Expected for the
// pass alone among the properties below.
const SMarks c_sPlacementInvalidating{true, true, false, true, true};

INSTANTIATE_TEST_SUITE_P(
    Properties, GeneratorChangeTest,
    ::testing::Values(
        SChangeCase{"First", EditCurve(&CGenerator::m_pFirst), c_sPlacement},
        SChangeCase{"Last", EditCurve(&CGenerator::m_pLast), c_sPlacement},
        SChangeCase{"Active", EditCurve(&CGenerator::m_pActive), c_sPlacement},
        SChangeCase{"Rotation", EditCurve(&CGenerator::m_pRotation), c_sPlacement},
        SChangeCase{"Position", EditCurve(&CGenerator::m_pPosition), c_sPlacement},
        SChangeCase{"Clip", EditCurve(&CGenerator::m_pClip), c_sPlacement},
        SChangeCase{"SizeScalar", EditCurve(&CGenerator::m_pSizeScalar), c_sPlacement},
        SChangeCase{"Sink", EditCurve(&CGenerator::m_pSink), c_sPlacement},
        SChangeCase{"Pruning", EditCurve(&CGenerator::m_pPruning), c_sPlacement},
        SChangeCase{"Knockout", EditCurve(&CGenerator::m_pKnockout), c_sPlacement},
        SChangeCase{"Resolution", EditCurve(&CGenerator::m_pResolution), c_sPlacement},
        SChangeCase{"ProximityRange", EditCurve(&CGenerator::m_pProximityRange), c_sPlacement},
        SChangeCase{"ProximityWeight", EditCurve(&CGenerator::m_pProximityWeight), c_sPlacement},
        SChangeCase{"ExtendParentCount", EditCurve(&CGenerator::m_pExtendParentCount), c_sPlacement},
        SChangeCase{"ExtendParent", SetInt(&CGenerator::m_pExtendParent, 2), c_sPlacement},
        SChangeCase{"ClickPlace", SetInt(&CGenerator::m_pClickPlace, 4), c_sPlacement},
        SChangeCase{"MeshAlignment", SetInt(&CGenerator::m_pMeshAlignment, 3), c_sPlacement},
        SChangeCase{"ForceInclude", [](CGenerator& c) { c.m_pForceInclude->SetAsString("Box"); },
                    c_sPlacement},
        SChangeCase{"ForceExclude", [](CGenerator& c) { c.m_pForceExclude->SetAsString("Box"); },
                    c_sPlacement},
        SChangeCase{"SeedStyle", SetNamedInt("Random Seeds:Style", 1), c_sPlacement},
        SChangeCase{"Pass", SetInt(&CGenerator::m_pPass, 3), c_sPlacementInvalidating},
        SChangeCase{"Mode", SetInt(&CGenerator::m_pGenerationMode, 6), c_sParentChildren},
        SChangeCase{"Anchors", SetInt(&CGenerator::m_pGenerationAnchors, 2), c_sParentChildren},
        SChangeCase{"Masks", [](CGenerator& c) { c.m_pMasks->AddPropertyGroup(); }, c_sParentChildren},
        SChangeCase{"AllowForces", [](CGenerator& c) { c.m_pAllowForces->SetAsBool(false); }, c_sNodeValues},
        SChangeCase{"SeedForces", SetNamedInt("Random Seeds:Forces", 99), c_sNodeValues},
        SChangeCase{"NothingChanged", [](CGenerator&) {}, c_sNothing}));

// --- Seeds, modes and forces ------------------------------------------------------------------------------

TEST_F(GeneratorReactionTest, NewGenerationSeedRebuildsEveryNodeFromScratch)
{
    m_pGenerator->GetProperty("Random Seeds:Generation")->SetAsInt(4242);
    m_pGenerator->InvokeCalculate();
    // All three nodes are gone, the hidden one included, and the parents are marked to make new
    // ones. Marks() cannot be used here, since it reads the nodes in m_vNodes, which the generator
    // no longer has.
    EXPECT_EQ(m_pGenerator->GetNumGeneratedNodes(), 0u);
    EXPECT_TRUE(m_vParentNodes[0]->m_bChildrenDirty.load());
    EXPECT_TRUE(m_vParentNodes[1]->m_bChildrenDirty.load());
}

TEST_F(GeneratorReactionTest, UndoingASeedKeepsTheNodesAndRedoesTheirChildren)
{
    // The undo state must be on while InvokeCalculate runs, because the reaction decides there
    // whether to drop the nodes. It is switched off before the checks so that it does not leak
    // into other tests.
    dvtest::SysApp().SetUndoing(true);
    m_pGenerator->GetProperty("Random Seeds:Generation")->SetAsInt(4242);
    m_pGenerator->InvokeCalculate();
    dvtest::SysApp().SetUndoing(false);
    EXPECT_EQ(m_pGenerator->GetNumGeneratedNodes(), 3u);
    // The same seed change that removes the nodes in the test above leaves them here, with just
    // their children to redo.
    EXPECT_EQ(Marks(), (SMarks{false, true, false, false, false}));
}

TEST_F(GeneratorReactionTest, TheTreeGeneratorKeepsItsNodeAndTakesItsSizeScalar)
{
    CReactionKind* pStart = Template();
    // Set before the generator is made, so it is a start node from its first reaction on.
    pStart->m_bStart = true;
    CGenerator* pTree = Add(std::make_unique<CGenerator>(&m_cModel, pStart), "Tree");
    CTestNode* pTreeNode = AddNode<CTestNode>(*pTree, &m_cRoot);
    pTree->m_pSizeScalar->m_fValue = 2.5f;
    pTree->m_pSizeScalar->MarkAsDirty();
    // For an ordinary generator this seed change would remove the nodes. The one node must remain
    // here and also pick up the 2.5 from the size curve in the same reaction.
    pTree->GetProperty("Random Seeds:Generation")->SetAsInt(4242);
    pTree->InvokeCalculate();
    EXPECT_EQ(pTree->GetNumGeneratedNodes(), 1u);
    EXPECT_FLOAT_EQ(pTreeNode->GetLocalSizeScalar(), 2.5f);
}

TEST_F(GeneratorReactionTest, NewGeneratorHasNothingToReactTo)
{
    // Its fresh seeds are no edit: nodes added before its first reaction stay.
    CGenerator* pNew = Add(std::make_unique<CGenerator>(&m_cModel, Template()), "New");
    EXPECT_FALSE(pNew->IsDirty());
    AddNode<CTestNode>(*pNew, &m_cRoot);
    pNew->InvokeCalculate();
    EXPECT_EQ(pNew->GetNumGeneratedNodes(), 1u);
    EXPECT_TRUE(m_cNotices.PropertyBarRedraws().empty());
}

TEST_F(GeneratorReactionTest, ModeChangeAppliesTheModeAndRefillsTheBars)
{
    m_pGenerator->m_pGenerationMode->SetAsInt(8);
    // Writing the property does not switch the mode yet. The index stays at 0 until
    // InvokeCalculate applies the change, after which it is 8.
    EXPECT_EQ(m_pGenerator->GetCurrentGenerationAlgorithmIndex(), 0);
    m_pGenerator->InvokeCalculate();
    EXPECT_EQ(m_pGenerator->GetCurrentGenerationAlgorithmIndex(), 8);
    const auto vRedraws = m_cNotices.PropertyBarRedraws();
    ASSERT_EQ(vRedraws.size(), 1u);
    EXPECT_TRUE(vRedraws[0].m_bRefill);
    EXPECT_FALSE(vRedraws[0].m_bImmediate);
}

TEST_F(GeneratorReactionTest, ForceSwitchRedrawsTheBarsWithoutRefillingThem)
{
    m_pGenerator->m_pAllowForces->SetAsBool(false);
    m_pGenerator->InvokeCalculate();
    const auto vRedraws = m_cNotices.PropertyBarRedraws();
    ASSERT_EQ(vRedraws.size(), 1u);
    // A refill would build the bars anew. The force switch needs just a redraw, in contrast to the
    // mode change above, which asks for a refill.
    EXPECT_FALSE(vRedraws[0].m_bRefill);
    EXPECT_FALSE(vRedraws[0].m_bImmediate);
}

TEST_F(GeneratorReactionTest, ForceChangeOfABatchedKindMarksTheBatch)
{
    KindOf(*m_pGenerator).m_bBatched = true;
    m_pGenerator->GetProperty("Random Seeds:Forces")->SetAsInt(5);
    m_pGenerator->InvokeCalculate();
    EXPECT_TRUE(m_pGenerator->m_bNodesChanged.load());
}

TEST_F(GeneratorReactionTest, MaskChangeNotifiesTheParentNodes)
{
    // Adding the row is itself a change of the masks. Settle works it off, and the notice counters
    // are zeroed afterwards because Settle does not touch them.
    m_pGenerator->m_pMasks->AddPropertyGroup();
    Settle();
    for (CMaskNode* pNode : m_vParentNodes)
    {
        pNode->m_nMaskNotices = 0;
    }
    // A change inside a row counts as a change of the masks.
    m_pGenerator->m_pMasks->GetProperty(0, 0)->SetAsInt(12);
    m_pGenerator->InvokeCalculate();
    for (CMaskNode* pNode : m_vParentNodes)
    {
        // One notice per parent node for one changed cell, even though the row itself was neither
        // added nor removed.
        EXPECT_EQ(pNode->m_nMaskNotices, 1);
    }
    EXPECT_EQ(Marks(), c_sParentChildren);
}

// The three answers the mode gives, followed by the marks that these answers alone must cause.
struct SAlgorithmCase
{
    const char* m_szCase;
    bool m_bNodeChildren;
    bool m_bParentChildren;
    bool m_bRefreshBars;
    SMarks m_sMarks;
};

std::ostream& operator<<(std::ostream& os, const SAlgorithmCase& sCase)
{
    return os << sCase.m_szCase;
}

class GeneratorAlgorithmReactionTest : public GeneratorReactionTest,
                                       public ::testing::WithParamInterface<SAlgorithmCase>
{
};

TEST_P(GeneratorAlgorithmReactionTest, ModeInUseAddsItsOwnMarks)
{
    const SAlgorithmCase& sCase = GetParam();
    // The factory has to be registered before the generator takes up the mode, which happens in
    // the InvokeCalculate below.
    CGenerationAlgorithm::RegisterMode(c_nAnsweringMode,
                                       [](CGenerator* pGenerator) -> std::unique_ptr<CGenerationAlgorithm>
                                       { return std::make_unique<CAnsweringAlgorithm>(pGenerator); });
    CGenerator* pGenerator = Add(std::make_unique<CGenerator>(&m_cModel, Template()), "Own");
    Link(m_pParent, pGenerator);
    pGenerator->m_pGenerationMode->SetAsInt(c_nAnsweringMode);
    pGenerator->InvokeCalculate();
    std::vector<CNode*> vOwn = {AddNode<CTestNode>(*pGenerator, m_vParentNodes[0])};
    Settle();
    // This node is not among those that Settle clears, so its flags are reset by hand.
    vOwn[0]->m_bFrameDirty.store(false);
    vOwn[0]->m_bChildrenDirty.store(false);

    // Zeroed this late because the reactions so far, including those inside Settle, may have
    // called the mode already. The check below then expects one call for one change.
    CAnsweringAlgorithm::s_nHandled = 0;
    CAnsweringAlgorithm::s_bNodeChildren = sCase.m_bNodeChildren;
    CAnsweringAlgorithm::s_bParentChildren = sCase.m_bParentChildren;
    CAnsweringAlgorithm::s_bRefreshBars = sCase.m_bRefreshBars;
    // A property no rule knows: only the mode's answers mark anything.
    pGenerator->CreateProperty("Mode:Spacing", ORL_REAL, true)->SetAsDouble(2.0);
    pGenerator->InvokeCalculate();
    EXPECT_EQ(CAnsweringAlgorithm::s_nHandled, 1);
    EXPECT_EQ(vOwn[0]->m_bFrameDirty.load(), sCase.m_sMarks.m_bFrames);
    EXPECT_EQ(vOwn[0]->m_bChildrenDirty.load(), sCase.m_sMarks.m_bChildren);
    EXPECT_EQ(m_vParentNodes[0]->m_bChildrenDirty.load(), sCase.m_sMarks.m_bParentChildren);
    EXPECT_EQ(m_cNotices.PropertyBarRedraws().size(), sCase.m_bRefreshBars ? 1u : 0u);
}

// An answer for the parents' children implies more than its name says: the generator's own nodes
// are marked as well, frames and children. That is why "Both" gives the same marks as
// "ParentChildren".
INSTANTIATE_TEST_SUITE_P(Answers, GeneratorAlgorithmReactionTest,
                         ::testing::Values(SAlgorithmCase{"Nothing", false, false, false, c_sNothing},
                                           SAlgorithmCase{"NodeChildren", true, false, false,
                                                          SMarks{false, true, false, false, false}},
                                           SAlgorithmCase{"ParentChildren", false, true, false, c_sPlacement},
                                           SAlgorithmCase{"Both", true, true, false, c_sPlacement},
                                           SAlgorithmCase{"RefreshBars", false, false, true, c_sNothing}));

// --- Dirty-marking operations -----------------------------------------------------------------------------

struct SMarkCase
{
    const char* m_szCase;
    std::function<void(CGenerator&)> m_fnMark;
    SMarks m_sMarks;
};

std::ostream& operator<<(std::ostream& os, const SMarkCase& sCase)
{
    return os << sCase.m_szCase;
}

class GeneratorMarkTest : public GeneratorReactionTest, public ::testing::WithParamInterface<SMarkCase>
{
};

// There is no InvokeCalculate here: these operations set the flags at once, without a reaction.
TEST_P(GeneratorMarkTest, OperationMarksItsNodesOnly)
{
    GetParam().m_fnMark(*m_pGenerator);
    EXPECT_EQ(Marks(), GetParam().m_sMarks);
}

// Marking nodes sets both the frame and the children flag; marking node children leaves the frames
// alone. The same pair of operations exists for the parent generator's nodes.
INSTANTIATE_TEST_SUITE_P(
    Operations, GeneratorMarkTest,
    ::testing::Values(SMarkCase{"Nodes", [](CGenerator& c) { c.MarkNodesAsDirty(); },
                                SMarks{true, true, false, false, false}},
                      SMarkCase{"NodeChildren", [](CGenerator& c) { c.MarkNodeChildrenAsDirty(); },
                                SMarks{false, true, false, false, false}},
                      SMarkCase{"ParentNodes", [](CGenerator& c) { c.MarkParentGeneratorNodesAsDirty(); },
                                SMarks{false, false, true, true, false}},
                      SMarkCase{"ParentNodeChildren",
                                [](CGenerator& c) { c.MarkParentGeneratorNodeChildrenAsDirty(); },
                                c_sParentChildren}));

TEST_F(GeneratorReactionTest, MarkingNodesAsksForNewBuffers)
{
    m_pGenerator->MarkNodesAsDirty();
    EXPECT_TRUE(m_pGenerator->m_bRebuildVertexBuffers.load());
}

TEST_F(GeneratorReactionTest, BatchedKindMarksItsBatchInsteadOfNodeChildren)
{
    KindOf(*m_pGenerator).m_bBatched = true;
    m_pGenerator->MarkNodeChildrenAsDirty();
    EXPECT_TRUE(m_pGenerator->m_bNodesChanged.load());
    // The batch flag takes the place of the node flags, so the nodes themselves must stay
    // unmarked.
    EXPECT_EQ(Marks(), c_sNothing);
}

TEST_F(GeneratorReactionTest, MeshKindWithAStitchBelowMarksItsNodes)
{
    KindOf(*m_pGenerator).m_bMesh = true;
    m_pGenerator->MarkNodeChildrenAsDirty();
    // Without a stitch generator below it, a mesh kind behaves like a plain one and just the
    // children flag is set.
    EXPECT_EQ(Marks(), (SMarks{false, true, false, false, false}));

    CReactionKind* pStitch = Template();
    pStitch->m_bStitch = true;
    CGenerator* pStitchGenerator = Add(std::make_unique<CGenerator>(&m_cModel, pStitch), "Stitch");
    Link(m_pGenerator, pStitchGenerator);
    // Clears the marks of the first half and those from linking, so that the frame flag found next
    // must come from the second call.
    Settle();
    m_pGenerator->MarkNodeChildrenAsDirty();
    EXPECT_EQ(Marks(), (SMarks{true, true, false, false, false}));
}

TEST_F(GeneratorReactionTest, ParentOutsideTheLinksIsMarkedThroughTheParentPointer)
{
    CGenerator* pLoose = Add(std::make_unique<CGenerator>(&m_cModel, Template()), "Loose");
    // The loose generator is not linked to anything. Its parent pointer leads to the generator
    // under test, so that generator's nodes take the marks that otherwise show up as parent marks.
    pLoose->SetParentGenerator(m_pGenerator);
    pLoose->MarkParentGeneratorNodeChildrenAsDirty();
    EXPECT_EQ(Marks(), (SMarks{false, true, false, false, false}));
    // Takes the temporary parent away again, so that TearDown finds the generator as it was added.
    pLoose->SetParentGenerator(nullptr);
}

TEST_F(GeneratorReactionTest, MaskNoticeReachesShownNodesOnly)
{
    // Gives the parent generator a third node, hidden, next to its two shown ones. The notice is
    // sent from the child generator and must pass over it.
    auto* pHiddenMaskNode = AddNode<CMaskNode>(*m_pParent, &m_cRoot);
    pHiddenMaskNode->Hide(true);
    m_pGenerator->NotifyParentGeneratorNodeChildrenThatMasksChanged();
    for (CMaskNode* pNode : m_vParentNodes)
    {
        EXPECT_EQ(pNode->m_nMaskNotices, 1);
    }
    EXPECT_EQ(pHiddenMaskNode->m_nMaskNotices, 0);
}

// --- Hooks that follow a reaction -------------------------------------------------------------------------

TEST_F(GeneratorReactionTest, GeneratorsShapingSubDivisionResetTheCagesAboveThem)
{
    struct SCase
    {
        const char* m_szCase;
        bool m_bShaper;
        bool m_bParentCage;
        bool m_bCagesReset;
    };
    // The reset needs both a kind that shapes the subdivision and a cage directly above it. The
    // second and third case each take one of the two away.
    for (const SCase& sCase : {SCase{"shaper below a cage", true, true, true},
                               SCase{"shaper below a plain generator", true, false, false},
                               SCase{"plain generator below a cage", false, true, false}})
    {
        KindOf(*m_pGenerator).m_bCage = sCase.m_bShaper;
        KindOf(*m_pParent).m_bCage = sCase.m_bParentCage;
        // The marks of the previous round are still set and the kinds have just changed, so each
        // round starts from a settled state.
        Settle();
        // Any change of the generator, even one that marks nothing else.
        m_pGenerator->InvokeCalculate();
        // The cage generator's nodes recompute whole.
        EXPECT_EQ(Marks(), (SMarks{false, false, sCase.m_bCagesReset, sCase.m_bCagesReset, false}))
            << sCase.m_szCase;
    }
}

TEST_F(GeneratorReactionTest, BatchedGeneratorsAskForAComputeWhileTheyBatch)
{
    struct SCase
    {
        const char* m_szCase;
        bool m_bBatched;
        bool m_bHidden;
        bool m_bAsks;
    };
    for (const SCase& sCase :
         {SCase{"batched and shown", true, false, true}, SCase{"batched and hidden", true, true, false},
          SCase{"not batched", false, false, false}})
    {
        KindOf(*m_pGenerator).m_bBatched = sCase.m_bBatched;
        m_pGenerator->Hide(sCase.m_bHidden);
        Settle();
        // Has to come after Settle, which runs InvokeCalculate and so may ask for a compute
        // itself. Cleared earlier, the request would be there before the change under test.
        m_cModel.ClearNeedsCompute();
        m_pGenerator->InvokeCalculate();
        EXPECT_EQ(m_cModel.IsComputeNeeded(), sCase.m_bAsks) << sCase.m_szCase;
    }
    m_pGenerator->Hide(false);
}

// One change of the force settings, whether it must update the curve's editability, and whether
// the generator allows forces once it is done.
struct SForceCase
{
    const char* m_szCase;
    std::function<void(CGenerator&)> m_fnChange;
    // The force curves' editability is brought in line with the generator's allowance.
    bool m_bGuiUpdated;
    bool m_bAllowedAfter;
    SMarks m_sMarks;
};

std::ostream& operator<<(std::ostream& os, const SForceCase& sCase)
{
    return os << sCase.m_szCase;
}

class GeneratorForceReactionTest : public GeneratorReactionTest,
                                   public ::testing::WithParamInterface<SForceCase>
{
protected:
    void SetUp() override
    {
        GeneratorReactionTest::SetUp();
        // A force in the model gives the generator a curve for it once UpdateForcesOnGenerators
        // has run. The tests need that curve at index 0. The extra Settle removes the marks this
        // causes.
        CObjectManager::NewForceObject(&m_cModel, CForceObject::FORCE_DIRECTION)->SetName("Wind");
        m_cModel.UpdateForcesOnGenerators();
        Settle();
    }
};

TEST_P(GeneratorForceReactionTest, ForceSettingsReachTheNodesAndTheCurvesEditability)
{
    const SForceCase& sCase = GetParam();
    CSplineProperty* pCurve = m_pGenerator->GetForceProperty(0);
    ASSERT_NE(pCurve, nullptr);
    // The opposite of what an update gives, so that an update shows.
    pCurve->SetGuiEditable(!sCase.m_bAllowedAfter);
    sCase.m_fnChange(*m_pGenerator);
    m_pGenerator->InvokeCalculate();
    // Before the change the curve was set to the opposite of m_bAllowedAfter. With an update it
    // ends equal to it, without one it stays opposite, and the comparison covers both: updated and
    // allowed gives true, updated and disallowed gives false, not updated and allowed gives false.
    EXPECT_EQ(pCurve->IsGuiEditable(), sCase.m_bGuiUpdated == sCase.m_bAllowedAfter);
    // A force change gives the shown nodes new force values, which recompute them.
    EXPECT_EQ(Marks(), sCase.m_sMarks);
}

// "SwitchToggledSilently" flips m_bEnabled without marking the curve dirty, and the generator must
// still find the change. "PlacementCurve" shows that a change unrelated to forces leaves the
// editability alone.
INSTANTIATE_TEST_SUITE_P(
    Forces, GeneratorForceReactionTest,
    ::testing::Values(
        SForceCase{"CurveEdited", [](CGenerator& c) { Edit(c.GetForceProperty(0)); }, true, true,
                   c_sNodeValues},
        SForceCase{"SwitchToggledSilently",
                   [](CGenerator& c)
                   { c.GetForceProperty(0)->m_bEnabled = !c.GetForceProperty(0)->m_bEnabled; },
                   true, true, c_sNodeValues},
        SForceCase{"ForcesSeed", SetNamedInt("Random Seeds:Forces", 31), true, true, c_sNodeValues},
        SForceCase{"ForcesDisallowed", [](CGenerator& c) { c.m_pAllowForces->SetAsBool(false); }, true, false,
                   c_sNodeValues},
        SForceCase{"PlacementCurve", EditCurve(&CGenerator::m_pRotation), false, true, c_sPlacement},
        SForceCase{"NothingChanged", [](CGenerator&) {}, false, true, c_sNothing}));

// --- Records of the kind's properties ---------------------------------------------------------------------

struct SRecordCase
{
    // One record setting and all that a change of its value must cause: node marks, the state of
    // the model, redraws of the bars and updates of the kind's user interface.
    const char* m_szCase;
    // Sets the record's flags and seed.
    std::function<void(SPropertyRec&)> m_fnRecord;
    SMarks m_sMarks;
    // The model's level-of-detail visibility stays current (no seed changed, or only level of detail).
    bool m_bLodVisibilityKept;
    // Property-bar redraws that refill the bars.
    int m_nBarRefills;
    bool m_bDisplayListsCleared;
    int m_nGuiUpdates;
};

std::ostream& operator<<(std::ostream& os, const SRecordCase& sCase)
{
    return os << sCase.m_szCase;
}

class GeneratorRecordReactionTest : public GeneratorReactionTest,
                                    public ::testing::WithParamInterface<SRecordCase>
{
protected:
    // One plain Real record, "Kind:Value", and one seed, "Random Seeds:Base".
    void FillRecords(CReactionKind& cKind) override
    {
        SPropertyRec sRecord;
        sRecord.m_strName = "Kind:Value";
        sRecord.m_eDataType = ORL_REAL;
        sRecord.m_fMin = 0.0f;
        sRecord.m_fMax = 10.0f;
        // Runs after the defaults above, so a case can override any of them. SetUp calls this
        // method, and the test parameter is already available then.
        GetParam().m_fnRecord(sRecord);
        cKind.m_vPropertyRecs = {sRecord};
        cKind.m_vPropertyOrder = {0};
        // The kind has one seed, so 0 is the one valid seed index for a record.
        cKind.m_vSeedNames = {"Random Seeds:Base"};
    }
};

TEST_P(GeneratorRecordReactionTest, RecordFlagsSayWhatAChangeRedoes)
{
    const SRecordCase& sCase = GetParam();
    OrlProperty* pValue = m_pGenerator->GetDerivedProperty(0);
    ASSERT_NE(pValue, nullptr);
    pValue->SetAsDouble(2.0);
    m_pGenerator->InvokeCalculate();
    EXPECT_EQ(Marks(), sCase.m_sMarks);
    // Expected in each case, even for a plain record: a change of a kind's property makes the
    // levels of detail dirty whatever the flags say.
    EXPECT_TRUE(m_cModel.m_bLodsDirty);
    EXPECT_EQ(m_cModel.m_bLodVisibilityCurrent, sCase.m_bLodVisibilityKept);
    EXPECT_EQ(BarRefills(), sCase.m_nBarRefills);
    EXPECT_EQ(m_cModel.m_bClearDisplayLists, sCase.m_bDisplayListsCleared);
    // The kind's counter runs from its creation and Settle does not reset it. An expected 0
    // therefore also says that the set-up itself caused no update.
    EXPECT_EQ(KindOf(*m_pGenerator).m_nGuiUpdates, sCase.m_nGuiUpdates);
    // New values on the property bar's page: the application shows the selection again.
    EXPECT_EQ(m_cNotices.SelectionChanges(), sCase.m_nGuiUpdates);
    EXPECT_FALSE(dvtest::SysApp().Contains("<error>"));
    // The change is consumed: nothing is left to react to.
    EXPECT_FALSE(m_pGenerator->IsDirty());
    // The change has to be cleared on the seed too; otherwise the next reaction would treat it as
    // changed once more.
    EXPECT_FALSE(m_pGenerator->GetSeedRecords()[0].m_bChanged);
}

// "InvalidatesModel" and "StopsHighlighting" both clear the display lists, but just the first also
// marks them dirty. A record tied to seed 0 is the one case here that makes the level-of-detail
// visibility out of date.
INSTANTIATE_TEST_SUITE_P(
    Flags, GeneratorRecordReactionTest,
    ::testing::Values(
        SRecordCase{"Plain", [](SPropertyRec&) {}, c_sNothing, true, 0, false, 0},
        SRecordCase{"LodOnly", [](SPropertyRec& r) { r.m_bLodOnly = true; }, c_sNothing, true, 0, false, 0},
        SRecordCase{"Seeded", [](SPropertyRec& r) { r.m_nSeedIndex = 0; }, c_sNothing, false, 0, false, 0},
        SRecordCase{"ParentGeneratorChildren",
                    [](SPropertyRec& r) { r.m_bDirtiesParentGeneratorChildren = true; }, c_sParentChildren,
                    true, 0, false, 0},
        SRecordCase{"ParentNodes", [](SPropertyRec& r) { r.m_bDirtiesParentNodes = true; },
                    SMarks{false, false, true, true, false}, true, 0, false, 0},
        SRecordCase{"InvalidatesModel", [](SPropertyRec& r) { r.m_bInvalidatesModel = true; },
                    SMarks{false, false, false, false, true}, true, 0, true, 0},
        SRecordCase{"StopsHighlighting", [](SPropertyRec& r) { r.m_bStopsHighlighting = true; }, c_sNothing,
                    true, 0, true, 0},
        SRecordCase{"RefreshesBars", [](SPropertyRec& r) { r.m_bRefreshesPropertyBars = true; }, c_sNothing,
                    true, 1, false, 0},
        SRecordCase{"PlainEnumeration", [](SPropertyRec& r) { r.m_bPlainEnumeration = true; }, c_sNothing,
                    true, 1, false, 0},
        SRecordCase{"UpdatesGui", [](SPropertyRec& r) { r.m_bUpdatesGui = true; }, c_sNodeValues, true, 0,
                    false, 1}));

class GeneratorBrokenSeedTest : public GeneratorReactionTest
{
protected:
    // A record that names a seed the kind does not have.
    void FillRecords(CReactionKind& cKind) override
    {
        SPropertyRec sRecord;
        sRecord.m_strName = "Kind:Broken";
        // One past any doubt: the kind has a single seed, so index 3 refers to nothing.
        sRecord.m_nSeedIndex = 3;
        // Asks for a refresh of the bars on purpose. The refresh not happening then shows that the
        // reaction stopped at the bad seed.
        sRecord.m_bRefreshesPropertyBars = true;
        cKind.m_vPropertyRecs = {sRecord};
        cKind.m_vPropertyOrder = {0};
        cKind.m_vSeedNames = {"Random Seeds:Base"};
    }
};

TEST_F(GeneratorBrokenSeedTest, RecordWithAnUnknownSeedEndsTheReactionWithAnError)
{
    m_pGenerator->GetDerivedProperty(0)->SetAsDouble(0.75);
    m_pGenerator->InvokeCalculate();
    EXPECT_TRUE(dvtest::SysApp().Contains(
        "<error>[INTERNAL ERROR] 'Kind:Broken' seed reference greater than the number of reported seeds.\n"));
    // The rest of the reaction is skipped: no bar refresh, no redraw.
    EXPECT_TRUE(m_cNotices.PropertyBarRedraws().empty());
    EXPECT_EQ(m_cNotices.ActiveViewRedraws(), 0);
    EXPECT_EQ(Marks(), c_sNothing);
}

// --- Material groups --------------------------------------------------------------------------------------

// The application's maker of curve columns (the weights of material groups).
OrlProperty* MakeCurveColumn(OrlDataType eType, OrlPropertyContainer* pContainer, const std::string& strName,
                             bool bSaved)
{
    // Returning null turns the request down. This factory makes curves and needs a container to
    // put them in.
    if (eType != ORL_CURVE || pContainer == nullptr)
    {
        return nullptr;
    }
    auto* pCurve = new CSplineProperty(strName, pContainer, ORL_CURVE);
    pCurve->SetSaved(bSaved);
    // If the container refuses the curve, nobody else holds it, so it is deleted here. After a
    // successful add the curve stays with the container and the caller gets a plain pointer.
    if (!pContainer->AddProperty(pCurve))
    {
        delete pCurve;
        return nullptr;
    }
    return pCurve;
}

// What changes (a cell of the group or the plain record), how the group is tied to other records
// and seeds, and the refills, error and hook calls expected from it.
struct SGroupCase
{
    const char* m_szCase;
    // The record the material groups follow; -1 none.
    int m_nSyncIndex;
    // The group's seed.
    int m_nSeedIndex;
    // Changes a cell of the group (else the plain record 0).
    bool m_bChangeCell;
    int m_nBarRefills;
    bool m_bError;
    // Calls of the material-sum hook.
    int m_nSumUpdates;
};

std::ostream& operator<<(std::ostream& os, const SGroupCase& sCase)
{
    return os << sCase.m_szCase;
}

// Counts the groups handed to the material-sum hook.
class CSumCountingGenerator : public CGenerator
{
public:
    using CGenerator::CGenerator;
    // Replaces the real sums and does not call the base method, so the tests see how often the
    // hook runs but not what it computes.
    void UpdateMultiMaterialSums(const SPropertyRec& /*sRec*/, OrlMultiProperty* /*pGroup*/) override
    {
        ++m_nSumUpdates;
    }
    int m_nSumUpdates = 0;
};

class GeneratorGroupReactionTest : public GeneratorReactionTest,
                                   public ::testing::WithParamInterface<SGroupCase>
{
protected:
    // The test later casts the generator back to this type to read the counter, so the two must
    // stay in agreement.
    std::unique_ptr<CGenerator> MakeGenerator(CReactionKind* pKind) override
    {
        return std::make_unique<CSumCountingGenerator>(&m_cModel, pKind);
    }

    // Record 0: a plain Integer; record 1: a material group that refreshes the bars when it changes.
    void FillRecords(CReactionKind& cKind) override
    {
        // Must be in place before the generator is built, because the group's weight column is a
        // curve that comes from this factory. SetUp calls FillRecords ahead of MakeGenerator.
        dvtest::SysApp().SetCustomPropertyFactory(MakeCurveColumn);
        SPropertyRec sPlain;
        sPlain.m_strName = "Kind:Choice";
        sPlain.m_eDataType = ORL_INTEGER;
        sPlain.m_fMax = 100.0f;
        SPropertyRec sGroup;
        sGroup.m_strName = "Kind:Material";
        sGroup.m_eDataType = ORL_INTEGER;
        sGroup.m_bMaterialGroup = true;
        sGroup.m_bMaterialAsset = true;
        // Set on the group but not on the plain record, so a refill after a change of the plain
        // record must come from the group reacting to it.
        sGroup.m_bRefreshesPropertyBars = true;
        sGroup.m_nSeedIndex = GetParam().m_nSeedIndex;
        cKind.m_vPropertyRecs = {sPlain, sGroup};
        cKind.m_vPropertyOrder = {0, 1};
        cKind.m_vSeedNames = {"Random Seeds:Base"};
        cKind.m_nSyncIndex = GetParam().m_nSyncIndex;
    }
};

TEST_P(GeneratorGroupReactionTest, GroupsReactToTheirCellsAndToTheRecordTheyFollow)
{
    const SGroupCase& sCase = GetParam();
    auto* pGroup = dynamic_cast<OrlMultiProperty*>(m_pGenerator->GetDerivedProperty(1));
    ASSERT_NE(pGroup, nullptr);
    // The new group starts with one row, which the cell change below relies on.
    ASSERT_EQ(pGroup->GetNumGroups(), 1u);
    if (sCase.m_bChangeCell)
    {
        pGroup->GetProperty(0, 0)->SetAsInt(3);
    }
    else
    {
        m_pGenerator->GetDerivedProperty(0)->SetAsInt(7);
    }
    m_pGenerator->InvokeCalculate();
    EXPECT_EQ(BarRefills(), sCase.m_nBarRefills);
    EXPECT_EQ(dvtest::SysApp().Contains("seed reference greater than the number of reported seeds"),
              sCase.m_bError);
    // The sums are counted over the whole life of the generator, so the expected number also says
    // that building and settling it did not call the hook.
    EXPECT_EQ(static_cast<CSumCountingGenerator*>(m_pGenerator)->m_nSumUpdates, sCase.m_nSumUpdates);
}

// With sync index 0, a change of record 0 counts as a change of the group: one refill and one sum.
// Index 7 lies beyond the two records and acts like -1. A changed cell updates the sums without a
// refill, and seed index 4, with one seed in the kind, ends in the error before the hook is
// reached.
INSTANTIATE_TEST_SUITE_P(Groups, GeneratorGroupReactionTest,
                         ::testing::Values(SGroupCase{"FollowedRecordChanges", 0, 0, false, 1, false, 1},
                                           SGroupCase{"UnfollowedRecordChanges", -1, 0, false, 0, false, 0},
                                           SGroupCase{"FollowingAnOutOfRangeRecord", 7, 0, false, 0, false,
                                                      0},
                                           SGroupCase{"CellChanges", -1, 0, true, 0, false, 1},
                                           SGroupCase{"CellWithAnUnknownSeed", -1, 4, true, 0, true, 0}));
} // namespace
