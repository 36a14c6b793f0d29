// The batch node of batched generator kinds (when it is made, who owns it, and which generator
// operations reach it in which state of the generator), and the other requests a generator passes on to
// its node kind.

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/node/SCollisionBucket.h"
#include "model/tree/CTreeModel.h"
#include "model/tree/SModelStats.h"

#include "assets/CAssets.h"
#include "framework/OrlProperty.h"

#include "geometry/CTreeBuffer.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/RowGenerator.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/TestTreeBuilder.h"
#include "tests/support/model/ViewNoticesRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A node kind that logs the batch operations it receives. Its clones share the log and the destruction
// counter, so that the batch node cloned from a template reports into the test.
class CBatchLogNode : public dvtest::CTestNode
{
public:
    // The block is held by shared_ptr, so the log stays valid for as long as one node or the
    // fixture refers to it.
    struct SShared
    {
        std::vector<std::string> m_vCalls;
        int m_nDestroyed = 0;
    };

    // The base is initialised before the members, so pShared is still filled when the counter's
    // address is taken and is moved from only afterwards. That address is a raw pointer into the
    // block, and the base is also destroyed after m_pShared is released, so some other owner of
    // the block has to outlive the node. The fixture's m_pShared is that owner.
    CBatchLogNode(bool bBatched, std::shared_ptr<SShared> pShared)
        : dvtest::CTestNode(&pShared->m_nDestroyed), m_bBatched(bBatched), m_pShared(std::move(pShared))
    {
    }
    // Only the kind and the shared block are passed on. A clone's m_nBatchCount starts at 0 again,
    // whatever the source node held.
    std::unique_ptr<CNode> Clone() const override
    {
        return std::make_unique<CBatchLogNode>(m_bBatched, m_pShared);
    }
    std::string GetType() const override { return m_bBatched ? "Batched test" : "Test"; }

    bool IsBatched() override { return m_bBatched; }
    bool IsLeaf() const override { return true; }
    int GetBatchCount() override { return m_nBatchCount; }
    void ComputeBatch() override { Log("ComputeBatch"); }
    void ComputeForGrowth() override { Log("ComputeForGrowth"); }
    void BuildBatchVertexBuffers() override { Log("BuildBatchVertexBuffers"); }
    // Adds to the first counter only and leaves the boxes alone. The 12 is what a later test
    // expects to find in the statistics of the whole model.
    void UpdateStats(unsigned int* pFirst, unsigned int* /*pSecond*/, unsigned int* /*pThird*/,
                     unsigned int* /*pFourth*/, OrlBox3& /*cFirstBox*/, OrlBox3& /*cSecondBox*/) override
    {
        pFirst[0] += 12;
        Log("UpdateStats");
    }
    void DropMaterialOnBatch(int nMaterialId) override
    {
        Log("DropMaterialOnBatch " + std::to_string(nMaterialId));
    }
    void DropMeshOnBatch(int nMeshId) override { Log("DropMeshOnBatch " + std::to_string(nMeshId)); }
    // Files the node itself as a single drop at the origin, so the generator's collision pass gets
    // back a bucket map that is not empty.
    void PrepareForCollisions(CollisionBuckets& mapBuckets, bool /*bRestore*/) override
    {
        SDrop sDrop;
        sDrop.m_pNode = this;
        FileDrop(mapBuckets, OrlVec3(0.0f, 0.0f, 0.0f), sDrop);
        Log("PrepareForCollisions");
    }
    void GetInstanceInfo(std::map<std::string, std::vector<SWorldBuildingData>>& mapInstances) override
    {
        mapInstances["batch"].emplace_back();
        Log("GetInstanceInfo");
    }
    // One entry goes into each list, so the three stay parallel. The buffer is null because the
    // tests look only at the material and the flag.
    void CollectRenderBuffersForAOBatch(std::vector<CTreeBuffer*>& vBuffers, std::vector<int>& vMaterials,
                                        std::vector<bool>& vFlags) override
    {
        vBuffers.push_back(nullptr);
        vMaterials.push_back(5);
        vFlags.push_back(true);
        Log("CollectRenderBuffersForAOBatch");
    }
    // The answer is derived from the argument, not fixed, so a test can tell that the index was
    // passed through: index 4 comes back as 104.
    bool UsedBufferIndex(int /*nBuffer*/, unsigned int uiIndex, unsigned int& uiOut, int& nOut) override
    {
        uiOut = uiIndex + 100;
        nOut = 2;
        Log("UsedBufferIndex");
        return true;
    }

    // Public, so that a test can set it on the batch node after ComputeBatch has made that node.
    // Setting it on the template would have no effect, because Clone does not copy it.
    int m_nBatchCount = 0;

private:
    void Log(const std::string& strCall) { m_pShared->m_vCalls.push_back(strCall); }

    bool m_bBatched;
    std::shared_ptr<SShared> m_pShared;
};

class GeneratorBatchTest : public ::testing::Test
{
protected:
    // The member initialisers have run by the time this body starts, so the shared block and the
    // tree builder are ready. Both templates report into the same block, which is why the tests
    // clear the log before the call they check.
    GeneratorBatchTest()
    {
        m_pPlainTemplate = m_cTree.GiveTemplate(std::make_unique<CBatchLogNode>(false, m_pShared));
        m_pBatchedTemplate = m_cTree.GiveTemplate(std::make_unique<CBatchLogNode>(true, m_pShared));
    }

    void SetUp() override { dvtest::SysApp().Clear(); }

    // A batched generator below the tree generator.
    CGenerator* AddLinkedBatchedGenerator()
    {
        return m_cTree.AddRowGenerator(m_pBatchedTemplate, m_cModel.GetTreeGenerator(), 0);
    }
    // A batched generator that no link reaches, owned by the model.
    CGenerator* AddUnlinkedBatchedGenerator()
    {
        // With no parent link to take a level from, the generator is given level 1 explicitly,
        // which sets it apart from the tree generator at level 0.
        return m_cTree.AddGenerator(std::make_unique<CGenerator>(&m_cModel, m_pBatchedTemplate),
                                    dvtest::SGeneratorOptions().Level(1));
    }
    std::vector<std::string>& Calls() { return m_pShared->m_vCalls; }

    // The order of these members matters. The block comes first and so is destroyed last, after
    // the nodes that the tree builder owns. The model is a reference into the tree builder and has
    // to follow it.
    std::shared_ptr<CBatchLogNode::SShared> m_pShared = std::make_shared<CBatchLogNode::SShared>();
    dvtest::CTestTreeBuilder m_cTree;
    CTreeModel& m_cModel = m_cTree.Model();
    CNode* m_pPlainTemplate = nullptr;
    CNode* m_pBatchedTemplate = nullptr;
};

// A refused ComputeBatch must leave no trace: no batch node, no call in the log and the old
// compute time. A successful one makes a node of its own that belongs to the generator, and a
// second call keeps that same node.
TEST_F(GeneratorBatchTest, ComputeBatchMakesOneBatchNodeOfTheTemplatesKindOnlyForBatchedKinds)
{
    struct SCase
    {
        const char* m_pName;
        bool m_bBatched;
        bool m_bHidden;
        bool m_bComputed;
    };
    const SCase aCases[] = {
        {"batched kind", true, false, true},
        {"other kind", false, false, false},
        {"hidden batched kind", true, true, false},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        CGenerator* pGenerator = m_cTree.AddRowGenerator(
            sCase.m_bBatched ? m_pBatchedTemplate : m_pPlainTemplate, m_cModel.GetTreeGenerator(), 0);
        pGenerator->Hide(sCase.m_bHidden);
        // Read before the call, so that the refused rows can show that the time was not
        // overwritten.
        const float fTimeBefore = pGenerator->GetLastComputeTime();
        Calls().clear();

        EXPECT_EQ(pGenerator->ComputeBatch(), sCase.m_bComputed);
        CNode* pBatchNode = pGenerator->GetBatchNode();
        if (!sCase.m_bComputed)
        {
            EXPECT_EQ(pBatchNode, nullptr);
            EXPECT_TRUE(Calls().empty());
            EXPECT_EQ(pGenerator->GetLastComputeTime(), fTimeBefore);
            continue;
        }
        ASSERT_NE(pBatchNode, nullptr);
        // The batch node is a clone, so the template, which other generators may share, is never
        // used for batching itself.
        EXPECT_NE(pBatchNode, m_pBatchedTemplate);
        EXPECT_EQ(pBatchNode->GetType(), m_pBatchedTemplate->GetType());
        EXPECT_EQ(pBatchNode->GetGenerator(), pGenerator);
        EXPECT_EQ(Calls(), std::vector<std::string>{"ComputeBatch"});

        // A later batch reuses the node.
        EXPECT_TRUE(pGenerator->ComputeBatch());
        // The same pointer after a second call means that code holding the batch node does not
        // lose it when the batch is computed again.
        EXPECT_EQ(pGenerator->GetBatchNode(), pBatchNode);
    }
}

TEST_F(GeneratorBatchTest, TheBatchNodeIsDestroyedWithItsGenerator)
{
    // The test owns this generator instead of the model, so it can choose the moment of
    // destruction.
    auto pGenerator = std::make_unique<CGenerator>(&m_cModel, m_pBatchedTemplate);
    ASSERT_TRUE(pGenerator->ComputeBatch());
    ASSERT_NE(pGenerator->GetBatchNode(), nullptr);
    // Zero here shows that ComputeBatch did not make and drop a temporary clone. After the reset
    // the count is exactly 1: the batch node is gone, while the template, which the generator does
    // not own, lives on.
    EXPECT_EQ(m_pShared->m_nDestroyed, 0);

    pGenerator.reset();
    EXPECT_EQ(m_pShared->m_nDestroyed, 1);
}

TEST_F(GeneratorBatchTest, HooksReachTheBatchNodeByTheGeneratorsState)
{
    // Each hook, with whether it reaches the batch node of a generator that no link reaches (not active
    // for batching) and of a hidden one.
    struct SHook
    {
        // Serves both as the trace name and as the expected log entry, so it has to match what
        // CBatchLogNode logs, argument included, as in "DropMaterialOnBatch 7".
        const char* m_pCall;
        std::function<void(CGenerator&)> m_fnCall;
        bool m_bUnlinked;
        bool m_bHidden;
    };
    // The two flags of a row are independent. Vertex buffers and the buffers for AO reach the
    // batch node in both states, growth, instances and buffer lookups only without a link, and
    // statistics, drops and collisions in neither. A hook added to this table needs both answers.
    const std::vector<SHook> vHooks = {
        {"BuildBatchVertexBuffers", [](CGenerator& c) { c.BuildBatchVertexBuffers(); }, true, true},
        {"ComputeForGrowth", [](CGenerator& c) { c.ComputeBatchGrowth(); }, true, false},
        {"UpdateStats",
         [](CGenerator& c)
         {
             SModelStats sAll;
             SModelStats sSelected;
             OrlBox3 cAll;
             OrlBox3 cSelected;
             c.UpdateBatchedStats(sAll, sSelected, cAll, cSelected);
         },
         false, false},
        {"DropMaterialOnBatch 7", [](CGenerator& c) { c.DropMaterialOnBatch(7); }, false, false},
        {"DropMeshOnBatch 9", [](CGenerator& c) { c.DropMeshOnBatch(9); }, false, false},
        {"PrepareForCollisions",
         [](CGenerator& c)
         {
             CollisionBuckets mapBuckets;
             c.PrepareForCollisions(mapBuckets, true);
         },
         false, false},
        {"GetInstanceInfo",
         [](CGenerator& c)
         {
             std::map<std::string, std::vector<CNode::SWorldBuildingData>> mapInstances;
             c.GetLeafInstances(mapInstances);
         },
         true, false},
        {"CollectRenderBuffersForAOBatch",
         [](CGenerator& c)
         {
             std::vector<CTreeBuffer*> vBuffers;
             std::vector<int> vMaterials;
             std::vector<bool> vLeaves;
             c.CollectRenderBuffersForAO(vBuffers, vMaterials, vLeaves);
         },
         true, true},
        {"UsedBufferIndex",
         [](CGenerator& c)
         {
             unsigned int uiMaterial = 0;
             int nPartCode = 0;
             c.UsedBufferIndex(0, 1, uiMaterial, nPartCode);
         },
         true, false},
    };
    struct SState
    {
        const char* m_pName;
        CGenerator* m_pGenerator;
        // Selects the SHook column that holds the expectation for this state. Null stands for the
        // linked and shown generator, which each hook reaches.
        bool SHook::*m_pReaches;
    };
    CGenerator* pLinked = AddLinkedBatchedGenerator();
    CGenerator* pUnlinked = AddUnlinkedBatchedGenerator();
    CGenerator* pHidden = AddLinkedBatchedGenerator();
    // The batches are computed while all three generators are shown, because a hidden generator
    // refuses ComputeBatch. Hiding one earlier would leave it without a batch node, and its empty
    // log would then prove nothing.
    for (CGenerator* pGenerator : {pLinked, pUnlinked, pHidden})
    {
        ASSERT_TRUE(pGenerator->ComputeBatch());
    }
    pHidden->Hide(true);
    // These checks pin down the states that the table relies on: only the linked and shown
    // generator is active for batching, and the other two are inactive for different reasons.
    ASSERT_TRUE(pLinked->IsActiveForBatching());
    ASSERT_FALSE(pUnlinked->IsActiveForBatching());
    ASSERT_FALSE(pHidden->IsActiveForBatching());

    const SState aStates[] = {
        {"linked and shown", pLinked, nullptr},
        {"no link reaches it", pUnlinked, &SHook::m_bUnlinked},
        {"hidden", pHidden, &SHook::m_bHidden},
    };
    for (const SState& sState : aStates)
    {
        for (const SHook& sHook : vHooks)
        {
            SCOPED_TRACE(std::string(sState.m_pName) + ": " + sHook.m_pCall);
            Calls().clear();
            sHook.m_fnCall(*sState.m_pGenerator);
            // For ComputeForGrowth on the hidden generator, m_pReaches picks m_bHidden, which is
            // false, so an empty log is expected. For the unlinked generator it picks m_bUnlinked,
            // which is true, so exactly one entry is expected. Comparing the whole log also
            // catches a hook that calls the batch node twice or calls another method too.
            const bool bReaches = sState.m_pReaches == nullptr || sHook.*sState.m_pReaches;
            EXPECT_EQ(Calls(),
                      bReaches ? std::vector<std::string>{sHook.m_pCall} : std::vector<std::string>{});
        }
    }
}

// The previous test shows that the calls arrive. This one shows that the results survive the way
// back through the generator's own parameters.
TEST_F(GeneratorBatchTest, TheBatchNodesAnswersComeBackThroughTheGenerator)
{
    CGenerator* pGenerator = AddLinkedBatchedGenerator();
    ASSERT_TRUE(pGenerator->ComputeBatch());

    SModelStats sAll;
    SModelStats sSelected;
    OrlBox3 cAll;
    OrlBox3 cSelected;
    pGenerator->UpdateBatchedStats(sAll, sSelected, cAll, cSelected);
    // The batch node added 12 to the first counter it was given, and that counter is the first
    // polygon count of the statistics for the whole model.
    EXPECT_EQ(sAll.m_auiPolygons[0], 12u);

    std::vector<CTreeBuffer*> vBuffers;
    std::vector<int> vMaterials;
    std::vector<bool> vLeaves;
    pGenerator->CollectRenderBuffersForAO(vBuffers, vMaterials, vLeaves);
    EXPECT_EQ(vMaterials, std::vector<int>{5});
    EXPECT_EQ(vLeaves, std::vector<bool>{true});

    unsigned int uiMaterial = 0;
    int nPartCode = 0;
    EXPECT_TRUE(pGenerator->UsedBufferIndex(0, 4, uiMaterial, nPartCode));
    // Index 4 went in and the batch node added 100. The same call hands back its part code of 2.
    EXPECT_EQ(uiMaterial, 104u);
    EXPECT_EQ(nPartCode, 2);

    std::map<std::string, std::vector<CNode::SWorldBuildingData>> mapInstances;
    pGenerator->GetLeafInstances(mapInstances);
    // A missing "batch" key would be inserted by the lookup as an empty list, so the size would be
    // 0 and the check would still fail.
    EXPECT_EQ(mapInstances["batch"].size(), 1u);
}

TEST_F(GeneratorBatchTest, RefillingTheRenderBuffersRebuildsTheBatchsVertexBuffers)
{
    CGenerator* pGenerator = AddLinkedBatchedGenerator();
    ASSERT_TRUE(pGenerator->ComputeBatch());
    // Drops the ComputeBatch entry, so the log holds only what CreateVertexBuffers causes.
    Calls().clear();
    pGenerator->CreateVertexBuffers(0, 1, false);
    EXPECT_EQ(Calls(), std::vector<std::string>{"BuildBatchVertexBuffers"});
}

TEST_F(GeneratorBatchTest, AverageComputeTimeOfABatchedKindIsPerBatchedItem)
{
    struct SCase
    {
        const char* m_pName;
        bool m_bBatchNode;
        int m_nBatchCount;
        float m_fExpected;
    };
    // The factor is one over the number of batched items: four items give a quarter of the
    // generator's last compute time. Without a batch node, or with an empty batch, there is
    // nothing to divide by and the average is 0.
    const SCase aCases[] = {
        {"no batch node yet", false, 0, 0.0f},
        {"an empty batch", true, 0, 0.0f},
        {"four items", true, 4, 0.25f},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        // Each row takes a new generator, because a batch node stays with its generator once made
        // and would spoil the row that needs none.
        CGenerator* pGenerator = AddLinkedBatchedGenerator();
        if (sCase.m_bBatchNode)
        {
            ASSERT_TRUE(pGenerator->ComputeBatch());
            // The cast is valid because the batch node is a clone of the batched template, which
            // is a CBatchLogNode.
            static_cast<CBatchLogNode*>(pGenerator->GetBatchNode())->m_nBatchCount = sCase.m_nBatchCount;
        }
        const float fTime = pGenerator->GetLastComputeTime();
        EXPECT_FLOAT_EQ(pGenerator->GetAverageComputeTime(), sCase.m_fExpected * fTime);
    }
}

// --- Requests passed on to the node kind ------------------------------------------------------------------

// A node kind that logs what a generator asks of its template and of its generated nodes. A template
// logs whether it was handed its generator's derived properties.
class CKindLogNode : public dvtest::CTestNode
{
public:
    // Rows fill this aggregate by position: leaf, collides, has wind levels. An empty initialiser
    // means a kind that is no leaf, does not collide and has wind levels.
    struct SKind
    {
        bool m_bLeaf = false;
        bool m_bCollides = false;
        bool m_bHasWindLevels = true;
    };

    CKindLogNode(const SKind& sKind, std::vector<std::string>* pCalls) : m_sKind(sKind), m_pCalls(pCalls) {}
    std::unique_ptr<CNode> Clone() const override
    {
        return std::make_unique<CKindLogNode>(m_sKind, m_pCalls);
    }

    bool IsLeaf() const override { return m_sKind.m_bLeaf; }
    bool SupportsCollision() override { return m_sKind.m_bCollides; }
    bool IsValid(bool /*bCheckAncestors*/) override { return m_bValid; }
    int GetBranchWindLevel() override
    {
        // A kind without wind levels gives the answer of the CNode base, which the wind test
        // expects to be -1.
        return m_sKind.m_bHasWindLevels ? m_nWindLevel : CNode::GetBranchWindLevel();
    }

    void HandleGeneratorHandDrawEnable(const PropertyList& vProperties) override
    {
        Log("HandleGeneratorHandDrawEnable", vProperties);
    }
    void ResetGeneratorLightmapScalars(const PropertyList& vProperties) override
    {
        Log("ResetGeneratorLightmapScalars", vProperties);
    }
    void HandleWindWizardLeafWindGroup(const PropertyList& vProperties, int nGroup, bool bFlag) override
    {
        Log("HandleWindWizardLeafWindGroup " + std::to_string(nGroup) + (bFlag ? " on" : " off"),
            vProperties);
    }
    // The node's name leads the entry, so the log shows which node was asked as well as the order
    // of the calls.
    void ClearFreehand() override { m_pCalls->push_back(m_strName + " ClearFreehand"); }
    bool CeaseBeingHandDrawn() override
    {
        m_pCalls->push_back(m_strName + " CeaseBeingHandDrawn");
        return true;
    }
    void PrepareForCollisions(CollisionBuckets& /*mapBuckets*/, bool /*bRestore*/) override
    {
        m_pCalls->push_back(m_strName + " PrepareForCollisions");
    }
    void GetInstanceInfo(std::map<std::string, std::vector<SWorldBuildingData>>& /*mapInstances*/) override
    {
        m_pCalls->push_back(m_strName + " GetInstanceInfo");
    }

    // Set by the fixture on the template once its generator exists, and compared by address only.
    const PropertyList* m_pExpectedProperties = nullptr;
    std::string m_strName = "template";
    bool m_bValid = true;
    int m_nWindLevel = 0;

private:
    void Log(const std::string& strCall, const PropertyList& vProperties)
    {
        // Compares the addresses of the lists, not their contents. An equal copy of the derived
        // properties would therefore be logged as "(other properties)" and fail the test.
        m_pCalls->push_back(strCall + (&vProperties == m_pExpectedProperties ? "" : " (other properties)"));
    }

    SKind m_sKind;
    std::vector<std::string>* m_pCalls;
};

class GeneratorKindHooksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        m_cNotices.Clear();
    }

    // A generator (level 1, outside the model's links) of a kind with two generated nodes, n0 and n1.
    void Make(const CKindLogNode::SKind& sKind)
    {
        // Tears down in the order of dependence: nodes first, then the generator they point to,
        // and only then is the template replaced that the generator points to. Make can therefore
        // run once per row of a table.
        m_vNodes.clear();
        m_pGenerator.reset();
        m_pTemplate = std::make_unique<CKindLogNode>(sKind, &m_vCalls);
        m_pGenerator = std::make_unique<CGenerator>(&m_cModel, m_pTemplate.get());
        m_pGenerator->SetLevel(1);
        // The address can be taken only after the generator has been made, and it has to be set
        // again for each new generator.
        m_pTemplate->m_pExpectedProperties = &m_pGenerator->GetDerivedProperties();
        for (int i = 0; i < 2; ++i)
        {
            m_vNodes.push_back(std::make_unique<CKindLogNode>(sKind, &m_vCalls));
            m_vNodes.back()->m_strName = "n" + std::to_string(i);
            m_vNodes.back()->m_bValidPosition.store(true);
            m_vNodes.back()->SetGenerator(m_pGenerator.get());
            m_pGenerator->AddNode(m_vNodes.back().get());
        }
        // Whatever the setup itself logged is dropped, so a test sees only the calls it causes.
        m_vCalls.clear();
    }
    bool AllowForces() const { return static_cast<bool>(*m_pGenerator->GetProperty("Forces:Allow forces")); }

    dvtest::CViewNoticesRecorder m_cNotices;
    std::vector<std::string> m_vCalls;
    CTreeModel m_cModel;
    std::unique_ptr<CKindLogNode> m_pTemplate;
    std::unique_ptr<CGenerator> m_pGenerator;
    // The nodes go before their generator.
    std::vector<std::unique_ptr<CKindLogNode>> m_vNodes;
};

// Only switching hand drawing on calls the template's hook, and it also turns the forces switch
// off. Switching it off on a generator that was not hand-drawn logs nothing and leaves forces
// allowed.
TEST_F(GeneratorKindHooksTest, TemplateHooksGetTheDerivedProperties)
{
    struct SCase
    {
        const char* m_pName;
        std::function<void(CGenerator&)> m_fnCall;
        std::vector<std::string> m_vCalls;
        bool m_bHandDrawn;
        bool m_bAllowForces;
    };
    const SCase aCases[] = {
        {"hand drawing on",
         [](CGenerator& c) { c.SetHandDrawn(true); },
         {"HandleGeneratorHandDrawEnable"},
         true,
         false},
        {"hand drawing off", [](CGenerator& c) { c.SetHandDrawn(false); }, {}, false, true},
        {"lightmap scalars",
         [](CGenerator& c) { c.ResetLightmapScalars(); },
         {"ResetGeneratorLightmapScalars"},
         false,
         true},
        {"leaf wind group",
         [](CGenerator& c) { c.HandleWindWizardLeafWindGroup(3, true); },
         {"HandleWindWizardLeafWindGroup 3 on"},
         false,
         true},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        Make({});
        sCase.m_fnCall(*m_pGenerator);
        EXPECT_EQ(m_vCalls, sCase.m_vCalls);
        EXPECT_EQ(m_pGenerator->m_bHandDrawn, sCase.m_bHandDrawn);
        EXPECT_EQ(AllowForces(), sCase.m_bAllowForces);
    }
}

// Switching hand drawing on turns forces off, but switching it off again does not turn them back
// on: the switch stays as it was left.
TEST_F(GeneratorKindHooksTest, SwitchingHandDrawingOffKeepsTheForcesSwitch)
{
    Make({});
    m_pGenerator->SetHandDrawn(true);
    ASSERT_FALSE(AllowForces());
    m_pGenerator->SetHandDrawn(false);
    EXPECT_FALSE(m_pGenerator->m_bHandDrawn);
    EXPECT_FALSE(AllowForces());
}

TEST_F(GeneratorKindHooksTest, WindLevelIsThatOfTheFirstValidNode)
{
    struct SCase
    {
        const char* m_pName;
        bool m_bHasWindLevels;
        std::vector<bool> m_vValid;
        int m_nExpected;
    };
    // Node i gets wind level i + 3, so n0 has 3 and n1 has 4. With n0 invalid the answer is 4. If
    // no node is valid the result is 0, even for a kind whose nodes would answer -1, because no
    // node is asked.
    const SCase aCases[] = {
        {"the first valid node", true, {false, true}, 4},
        {"no valid node", true, {false, false}, 0},
        {"a kind without wind levels", false, {true, true}, -1},
        {"no valid node of a kind without wind levels", false, {false, false}, 0},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        CKindLogNode::SKind sKind;
        sKind.m_bHasWindLevels = sCase.m_bHasWindLevels;
        Make(sKind);
        for (std::size_t i = 0; i < m_vNodes.size(); ++i)
        {
            m_vNodes[i]->m_bValid = sCase.m_vValid[i];
            m_vNodes[i]->m_nWindLevel = static_cast<int>(i) + 3;
        }
        EXPECT_EQ(m_pGenerator->GetWindLevel(), sCase.m_nExpected);
    }
}

TEST_F(GeneratorKindHooksTest, ClearFreehandReachesEveryNodeBelowTheTreeGenerator)
{
    struct SCase
    {
        const char* m_pName;
        int m_nLevel;
        std::vector<std::string> m_vCalls;
    };
    // At level 0 no node is touched. Below that, each node is cleared and then released from hand
    // drawing before the next node has its turn.
    const SCase aCases[] = {
        {"the tree generator", 0, {}},
        {"a generator below it",
         1,
         {"n0 ClearFreehand", "n0 CeaseBeingHandDrawn", "n1 ClearFreehand", "n1 CeaseBeingHandDrawn"}},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        Make({});
        m_pGenerator->SetLevel(sCase.m_nLevel);
        m_pGenerator->ClearFreehand();
        EXPECT_EQ(m_vCalls, sCase.m_vCalls);
    }
}

TEST_F(GeneratorKindHooksTest, CollisionsAndInstancesOfUnbatchedKindsComeFromTheNodes)
{
    struct SCase
    {
        const char* m_pName;
        CKindLogNode::SKind m_sKind;
        bool m_bHidden;
        std::vector<std::string> m_vCollisions;
        std::vector<std::string> m_vInstances;
    };
    // The two requests treat a pruned node differently. Collisions go to n0 and n1, whereas
    // instances come from the visible n0 only. Hiding the generator stops both.
    const SCase aCases[] = {
        {"a colliding leaf kind",
         {true, true, true},
         false,
         {"n0 PrepareForCollisions", "n1 PrepareForCollisions"},
         {"n0 GetInstanceInfo"}},
        {"a kind that neither collides nor is a leaf", {false, false, true}, false, {}, {}},
        {"hidden", {true, true, true}, true, {}, {}},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        Make(sCase.m_sKind);
        // n1 is pruned, so not visible.
        m_vNodes[1]->m_bPruned.store(true);
        m_pGenerator->Hide(sCase.m_bHidden);
        m_vCalls.clear();

        CollisionBuckets mapBuckets;
        m_pGenerator->PrepareForCollisions(mapBuckets, true);
        EXPECT_EQ(m_vCalls, sCase.m_vCollisions);

        m_vCalls.clear();
        std::map<std::string, std::vector<CNode::SWorldBuildingData>> mapInstances;
        m_pGenerator->GetLeafInstances(mapInstances);
        EXPECT_EQ(m_vCalls, sCase.m_vInstances);
    }
}

// Id 77 is enabled but is not among the announced mesh assets, so it is not reported. The other
// two come back as 4 and 11, although 11 was enabled first.
TEST_F(GeneratorKindHooksTest, EnabledCollectionsAreReportedAndCountForTheNodes)
{
    Make({});
    m_pGenerator->MeshAssetsChanged({{"Bark", 4}, {"Leaves", 9}, {"Twigs", 11}});
    std::vector<int> vIds;
    m_pGenerator->GetCollectionIds(vIds);
    EXPECT_TRUE(vIds.empty());
    EXPECT_FALSE(m_pGenerator->ContributesToAnyCollections());

    m_pGenerator->EnableCollection(11);
    m_pGenerator->EnableCollection(4);
    m_pGenerator->EnableCollection(77);
    m_pGenerator->GetCollectionIds(vIds);
    EXPECT_EQ(vIds, (std::vector<int>{4, 11}));
    EXPECT_TRUE(m_pGenerator->ContributesToAnyCollections());
}

TEST_F(GeneratorKindHooksTest, FewerAndMoreRefreshTheManipulatorsTheViewAndThePropertyBars)
{
    Make({});
    // Both methods have the same signature, so one loop over member pointers puts them through the
    // same checks.
    for (void (CGenerator::*pfnChange)() : {&CGenerator::Fewer, &CGenerator::More})
    {
        // The recorder counts up, so it is cleared before each method. Otherwise the notices from
        // Fewer would be added to those from More.
        dvtest::SysApp().Clear();
        m_cNotices.Clear();
        (m_pGenerator.get()->*pfnChange)();
        EXPECT_EQ(m_cNotices.NodeManipulatorUpdates(), 1);
        EXPECT_EQ(m_cNotices.ActiveViewRedraws(), 1);
        ASSERT_EQ(m_cNotices.PropertyBarRedraws().size(), 1u);
    }
}
} // namespace
