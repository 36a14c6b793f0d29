/*
 * Follows an asset notice from the model down to the nodes and the views. The fixture builds a
 * named tree whose nodes log a notice before passing it to their base class, while a recorder
 * collects the redraws. The tests read the node logs, the flag for clearing display lists and
 * whether a compute is needed; Settle resets the flags and the recorder between steps that must be
 * judged apart. The last tests cover the preparation for drawing and the values handed to material
 * drawing.
 */
#include "model/tree/CTreeModel.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"

#include "assets/CTextureStreamer.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/model/CommandTree.h"
#include "tests/support/model/NamedTree.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/ViewNoticesRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using dvtest::SysApp;

namespace
{
// A node kind that logs which asset notices reach it, and for mesh notices whether the library's mesh
// 1 already has its combined levels.
class CAssetNode : public dvtest::CTestNode
{
public:
    void MaterialAssetsChanged(const std::vector<SAssetInfo>& vAssets, bool bRecurse) override
    {
        m_vLog.push_back("material");
        dvtest::CTestNode::MaterialAssetsChanged(vAssets, bRecurse);
    }
    void MeshAssetsChanged(const std::vector<SAssetInfo>& vAssets, bool bRecurse) override
    {
        // Looked up at the moment the notice arrives, so the log entry records the order of two
        // steps: "mesh combined" needs mesh 1 to have its combined levels by then. With no assets
        // set, or no mesh 1, the entry is plain "mesh".
        const CAssets::SMesh* pMesh = s_pAssets != nullptr ? s_pAssets->FindMesh(1) : nullptr;
        m_vLog.push_back(pMesh != nullptr && pMesh->m_pCombinedLods ? "mesh combined" : "mesh");
        dvtest::CTestNode::MeshAssetsChanged(vAssets, bRecurse);
    }
    void RoughnessAssetsChanged(const std::vector<SAssetInfo>& vAssets, bool bRecurse) override
    {
        m_vLog.push_back("roughness");
        dvtest::CTestNode::RoughnessAssetsChanged(vAssets, bRecurse);
    }
    void MaskAssetsChanged() override
    {
        m_vLog.push_back("mask");
        dvtest::CTestNode::MaskAssetsChanged();
    }

    std::vector<std::string> m_vLog;
    // One pointer for all nodes, not owned. SetUp points it to the model's assets and TearDown
    // resets it before the tree is destroyed.
    static CAssets* s_pAssets;
};
CAssets* CAssetNode::s_pAssets = nullptr;

class TreeModelAssetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SysApp().Clear();
        dvtest::BuildThreeLevels(m_cTree);
        CAssetNode::s_pAssets = Model().GetAssets();
        Settle();
    }
    void TearDown() override
    {
        CAssetNode::s_pAssets = nullptr;
        SysApp().Clear();
    }
    // Clears what earlier steps left behind, so that a flag or redraw seen afterwards comes from
    // the next call. The node logs are not touched and have to be cleared separately.
    void Settle()
    {
        Model().ClearNeedsCompute();
        Model().m_bClearDisplayLists = false;
        m_cNotices.Clear();
    }

    CTreeModel& Model() { return m_cTree.Model(); }
    std::vector<std::string>& Log(const std::string& strNode)
    {
        return static_cast<CAssetNode*>(m_cTree.Node(strNode))->m_vLog;
    }

    // Declared before the tree, so it is constructed first and destroyed last, and covers the
    // tree's whole lifetime.
    dvtest::CViewNoticesRecorder m_cNotices;
    dvtest::CNamedTree<CAssetNode> m_cTree;
};
} // namespace

TEST_F(TreeModelAssetsTest, AMaterialNoticeRedrawsWithoutInvalidating)
{
    Model().MaterialAssetsChanged(false, false, true);
    EXPECT_TRUE(Model().m_bClearDisplayLists);
    EXPECT_FALSE(Model().IsComputeNeeded());
    EXPECT_TRUE(Log("w").empty());
    EXPECT_EQ(m_cNotices.ActiveViewRedraws(), 1);
    ASSERT_EQ(m_cNotices.PropertyBarRedraws().size(), 1u);
    EXPECT_FALSE(m_cNotices.PropertyBarRedraws().back().m_bRefill);

    // The second flag asks for the start node's tree. The log of "w" was empty until now, so one
    // entry means one notice, and still no compute is needed.
    Model().MaterialAssetsChanged(false, true, true);
    EXPECT_EQ(Log("w"), (std::vector<std::string>{"material"}));
    EXPECT_FALSE(Model().IsComputeNeeded());
}

// Each list notice reaches the start node's tree with its own kind, and only when its start-node flag
// asks for it.
TEST_F(TreeModelAssetsTest, EachListNoticeReachesTheTreeOnlyWhenAskedAndAsItsOwnKind)
{
    struct SCase
    {
        void (CTreeModel::*m_pfnNotice)(bool, bool, bool);
        bool m_bStartNode;
        std::vector<std::string> m_vExpected;
    };
    const SCase aCases[] = {
        {&CTreeModel::MaterialAssetsChanged, false, {}},
        {&CTreeModel::MaterialAssetsChanged, true, {"material"}},
        {&CTreeModel::MeshAssetsChanged, false, {}},
        {&CTreeModel::MeshAssetsChanged, true, {"mesh"}},
        {&CTreeModel::RoughnessAssetsChanged, false, {}},
        {&CTreeModel::RoughnessAssetsChanged, true, {"roughness"}},
    };
    for (const SCase& sCase : aCases)
    {
        // All cases use the same tree, so the logs start empty each time; otherwise a case
        // expecting nothing would see the entry of the case before.
        Log("t").clear();
        Log("w").clear();
        (Model().*sCase.m_pfnNotice)(true, sCase.m_bStartNode, true);
        EXPECT_EQ(Log("t"), sCase.m_vExpected);
        EXPECT_EQ(Log("w"), sCase.m_vExpected);
        EXPECT_TRUE(Model().m_bClearDisplayLists);
        Settle();
    }
}

TEST_F(TreeModelAssetsTest, MasksReachTheWholeTreeAndInvalidate)
{
    Model().MaskAssetsChanged(false, false, true);
    EXPECT_EQ(Log("t"), (std::vector<std::string>{"mask"}));
    EXPECT_EQ(Log("w"), (std::vector<std::string>{"mask"}));
    EXPECT_TRUE(Model().IsComputeNeeded());
    EXPECT_TRUE(Model().m_bClearDisplayLists);

    Settle();
    // The start-node flag is off, so the log keeps its single mask entry, yet a compute is needed.
    // Without the Settle above, that could still be the result of the masks.
    Model().RoughnessAssetsChanged(false, false, true);
    EXPECT_TRUE(Model().IsComputeNeeded());
    EXPECT_EQ(Log("w"), (std::vector<std::string>{"mask"}));
}

TEST_F(TreeModelAssetsTest, MeshNoticesComeAfterTheCombinedLevels)
{
    CAssets& cAssets = *Model().GetAssets();
    cAssets.AddMeshAsset("chained", 1);
    cAssets.AddMeshAsset("more", 2);
    // Chains mesh 2 to mesh 1 as its further levels, which gives the model something to combine
    // before it tells the nodes.
    cAssets.FindMesh(1)->m_nMoreLodsMeshId = 2;
    Model().MeshAssetsChanged(true, true, true);
    EXPECT_EQ(Log("b"), (std::vector<std::string>{"mesh combined"}));
    EXPECT_TRUE(Model().IsComputeNeeded());
}

TEST_F(TreeModelAssetsTest, TheLibraryTellsItsModel)
{
    // Deleting a material that another uses as its back material is a mesh notice of the model.
    CAssets& cAssets = *Model().GetAssets();
    cAssets.MakeNewMaterial("front", 1);
    cAssets.MakeNewMaterial("back", 2);
    cAssets.FindMaterial(1)->m_nBackMaterialId = 2;
    // The test sends no notice itself: the log entry and the needed compute come from the
    // library's call into its model.
    cAssets.DeleteMaterial(1);
    EXPECT_EQ(Log("w"), (std::vector<std::string>{"mesh"}));
    EXPECT_TRUE(Model().IsComputeNeeded());
}

TEST(TreeModelAssetsBareTest, AModelWithoutGeneratorsOrTreeTakesEveryNotice)
{
    dvtest::CViewNoticesRecorder cNotices;
    CTreeModel cModel;
    cNotices.Clear();
    cModel.MaterialAssetsChanged(true, true, true);
    cModel.MeshAssetsChanged(true, true, true);
    cModel.MaskAssetsChanged(true, true, true);
    cModel.RoughnessAssetsChanged(true, true, true);
    EXPECT_TRUE(cModel.m_bClearDisplayLists);
    // One redraw for each of the four notices; the Clear above keeps construction out of the
    // count.
    EXPECT_EQ(cNotices.ActiveViewRedraws(), 4);
}

TEST_F(TreeModelAssetsTest, DrawPreparationCarriesOutTheResetAndCollectsTextureLoads)
{
    CAssets& cAssets = *Model().GetAssets();
    // A queued load that names something: preparing to draw collects it (the material is gone, so the
    // result is dropped).
    STextureLoad sLoad;
    sLoad.m_uiMaterialId = 77;
    sLoad.m_eLayer = MAP_COLOR;
    sLoad.m_eLayer2 = MAP_OPACITY;
    sLoad.m_sGenerate.m_nType = SGenerateMap::TYPE_NOISE;
    cAssets.GetStreamer().Load(sLoad, false);
    // The streamer's worker prepares it meanwhile.
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The limit of 60 seconds keeps a stalled worker from hanging the test; the assertion after
    // the loop then fails it.
    while (cAssets.IsLoadingTextures() && std::chrono::steady_clock::now() < tEnd)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(cAssets.IsLoadingTextures());
    Model().m_bRebuildVertexBuffers = false;
    Model().m_bHighlightBuffersDirty = false;
    Model().MaterialAssetsChanged(true, true, true);

    // The reset asks for the drawn buffers to be cleared; without a context to clear them in the request
    // waits for a frame that has one (the drawing tests clear them there).
    Model().PrepareToDraw(nullptr);
    EXPECT_TRUE(Model().m_bClearDisplayLists);
    EXPECT_FALSE(Model().m_bRebuildVertexBuffers);
    EXPECT_EQ(cAssets.GetStreamer().PendingCount(), 0u);
    STextureLoad sLeft;
    // Nothing is left to fetch, so the load was collected during PrepareToDraw and not merely
    // finished by the worker.
    EXPECT_FALSE(cAssets.GetStreamer().CheckLoad(sLeft));

    Model().m_bRebuildVertexBuffers = false;
    Model().PrepareToDraw(nullptr);
    EXPECT_FALSE(Model().m_bRebuildVertexBuffers);
}

TEST_F(TreeModelAssetsTest, TheModelSetsWhatMaterialDrawingReads)
{
    const float afAo[4] = {0.5f, 2.0f, 0.1f, 0.9f};
    const float afGround[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    Model().SetLightDrawValues(afAo, afGround, false);
    Model().SetDrawHints(0x21Fu);
    Model().SetRenderingVisibilityLookup(true);
    const SMaterialDrawState& sState = Model().GetAssets()->DrawState();
    // The 2.0 arrives unchanged, so values above 1 are not clamped on the way.
    EXPECT_EQ(sState.m_afAoValues[1], 2.0f);
    EXPECT_EQ(sState.m_afGroundValues[3], 4.0f);
    EXPECT_FALSE(sState.m_bFlipBacksideNormals);
    EXPECT_TRUE(sState.m_bVisibilityLookup);
    EXPECT_EQ(Model().GetDrawHints(), 0x21Fu);
    EXPECT_FALSE(Model().MaterialAssetHasDetailTextures(1));
}
