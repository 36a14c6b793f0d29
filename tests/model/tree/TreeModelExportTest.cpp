#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/services/CExportServices.h"
#include "model/services/CLodDrawServices.h"
#include "model/services/SModelServices.h"
#include "model/tree/CStartNode.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "assets/CTextureStreamer.h"
#include "framework/OrlProperty.h"
#include "framework/OrlVariant.h"
#include "geometry/CSkin.h"
#include "geometry/CTreeGeometry.h"
#include "scene/CCollisionObject.h"
#include "scene/CForceObject.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/model/BatchedTreeFixture.h"
#include "tests/support/model/ComputeFixture.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/scene/ExportPassFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int c_nMaxLods = 3;
// The occlusion quality of a new model's light, the visibility-lookup type the export asks for.
constexpr int c_nAoQuality = 2;

// A node kind with one skin per level of detail that hands the skin of the level being gathered, the
// way mesh kinds do; a batched variant stands for a whole generator.
class CMeshNode : public dvtest::CTestNode
{
public:
    // Each skin holds one triangle's indices: the compiled geometry drops empty chunks.
    explicit CMeshNode(bool bBatched = false) : m_bBatched(bBatched)
    {
        for (CSkin& cSkin : m_acSkins)
        {
            cSkin.SetNumIndices(3);
        }
    }
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CMeshNode>(m_bBatched); }
    bool IsBatched() override { return m_bBatched; }
    void GatherExportData(CTreeGeometry& cGeometry) override
    {
        STreeGeometryChunk sChunk;
        sChunk.m_pNode = this;
        sChunk.m_pGenerator = GetGenerator();
        sChunk.m_pSkin = &m_acSkins[cGeometry.m_sOptions.GatherLod];
        cGeometry.AddChunk(sChunk);
    }
    // One bone of mass 1 under the parent's, the way kinds with bones add theirs: held by the node in an
    // array that reserved its room first, the parent pointing at it.
    void ComputeExtra(CBone* pParent, float fTopZ, bool bGrassWind) override
    {
        m_vBones.clear();
        m_vBones.reserve(1);
        CBone cBone;
        cBone.m_uiID = CBone::m_uiNextID++;
        cBone.m_fMass = 1.0f;
        m_vBones.push_back(cBone);
        pParent->m_vChildren.push_back(&m_vBones.back());
        CNode::ComputeExtra(&m_vBones.back(), fTopZ, bGrassWind);
    }

    CSkin m_acSkins[c_nMaxLods];
    std::vector<CBone> m_vBones;

private:
    bool m_bBatched;
};

// What the drawing layer and the window hooks were asked, in order.
std::vector<std::string> g_vDrawLog;

// Drawing, window and animation services that log each call to g_vDrawLog.
class CRecordingLodDraw : public CLodDrawServices
{
public:
    void RenderVisibilityLookup(CTreeModel*, int eType) override
    {
        g_vDrawLog.push_back("lookup " + std::to_string(eType));
    }
    void ComputeAmbientOcclusion(CTreeModel*) override { g_vDrawLog.push_back("ao"); }
};

class CRecordingExport : public CExportServices
{
public:
    int GetTransparencyStyle(CTreeWindow*, int) override { return 2; }
    void LoadShaders(CTreeModel*) override { g_vDrawLog.push_back("shaders"); }
    void SetMaterialMapFlags(CTreeModel*, unsigned int uiFlags) override
    {
        g_vDrawLog.push_back("maps " + std::to_string(uiFlags));
    }
};

CRecordingLodDraw g_cLodDraw;
CRecordingExport g_cExport;

// Services that log each call to g_vDrawLog, which starts empty.
SModelServices RecordingServices()
{
    g_vDrawLog.clear();
    SModelServices sServices;
    sServices.m_pLodDraw = &g_cLodDraw;
    sServices.m_pExport = &g_cExport;
    return sServices;
}

// A Geometry force included in the model, with a one-triangle mesh per level.
CForceObject* AddMeshForce(CTreeModel& cModel, bool bIncluded)
{
    // The force's material is one of the model's: the model hands its material list to a force it takes.
    std::vector<SAssetInfo> vMaterials;
    cModel.GetAssets()->GetMaterialAssets(vMaterials);
    if (std::none_of(vMaterials.begin(), vMaterials.end(), [](const SAssetInfo& s) { return s.m_nId == 2; }))
        cModel.GetAssets()->MakeNewMaterial("bark", 2);
    auto* pForce = new CForceObject;
    pForce->GetTypeProperty()->SetAsInt(CForceObject::FORCE_GEOMETRY);
    pForce->GetIncludeInModelProperty()->SetAsBool(bIncluded);
    pForce->GetMaterialProperty()->SetAsInt(2);
    for (int i = 0; i < c_nMaxLods; ++i)
    {
        pForce->GetMeshLevels().push_back(std::make_unique<CSkin>());
        pForce->GetMeshLevels().back()->SetNumIndices(3);
    }
    CForceObject* pAdded = cModel.AddForce(pForce, "Force");
    // The levels are set by hand: no build from a mesh asset replaces them.
    pForce->InvokeCalculate();
    pForce->SetMeshDisplayListStale(false);
    return pAdded;
}

class ExportGathering : public ::testing::Test
{
protected:
    ExportGathering()
        : m_sTree(m_cModel, std::make_unique<CMeshNode>(), std::make_unique<CMeshNode>(true)),
          m_pA(m_sTree.m_pA), m_pB(m_sTree.m_pB), m_pL(m_sTree.m_pL)
    {
        m_cModel.Compute();
        g_vDrawLog.clear();
    }

    CMeshNode* Node(CGenerator* pGenerator, std::size_t nIndex) const
    {
        return dynamic_cast<CMeshNode*>(pGenerator == m_pL ? m_pL->GetBatchNode()
                                                           : pGenerator->GetNodes().at(nIndex));
    }

    // One level's expected hand-over: the nodes breadth first, then the batch node.
    std::vector<std::pair<CMeshNode*, CGenerator*>> LevelOrder() const
    {
        return {{Node(m_pA, 0), m_pA},
                {Node(m_pA, 1), m_pA},
                {Node(m_pB, 0), m_pB},
                {Node(m_pB, 1), m_pB},
                {Node(m_pL, 0), m_pL}};
    }

    CTreeModel m_cModel;
    dvtest::SBatchedTree m_sTree;
    CGenerator* m_pA;
    CGenerator* m_pB;
    CGenerator* m_pL;
    // Installed after the tree is built, removed before it goes.
    CModelServicesScope m_cServices{RecordingServices()};
};

TEST_F(ExportGathering, EveryGeneratorHandsItsSkinsForEachLevelGathered)
{
    struct SCase
    {
        const char* m_pName;
        bool m_bGameExport;
        int m_nGroupingLod;
        int m_nModelLods;
        int m_nGathered;
        // The visibility lookup and ambient occlusion run for grouped levels only.
        bool m_bAmbientOcclusion;
    };
    const SCase aCases[] = {
        {"not a game export", false, 1, 3, 1, false},
        {"game export without level grouping", true, 0, 3, 1, false},
        {"game export of all levels", true, 1, 3, 3, true},
        {"game export of levels and billboard", true, 2, 2, 2, true},
        {"game export of a model with one level", true, 1, 1, 1, true},
        {"game export of a model without levels", true, 1, 0, 0, true},
    };
    ASSERT_NE(m_pL->GetBatchNode(), nullptr);
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        g_vDrawLog.clear();
        m_cModel.SetNumLods(sCase.m_nModelLods);
        SExportOptions sOptions;
        sOptions.GameMode = sCase.m_bGameExport;
        sOptions.GroupingLod = sCase.m_nGroupingLod;
        CTreeGeometry cGeometry(nullptr, sOptions);
        m_cModel.GatherExportData(cGeometry);

        const auto vOrder = LevelOrder();
        const auto& vChunks = cGeometry.GetChunks();
        ASSERT_EQ(vChunks.size(), vOrder.size() * static_cast<std::size_t>(sCase.m_nGathered));
        std::size_t nChunk = 0;
        for (int nLod = 0; nLod < sCase.m_nGathered; ++nLod)
        {
            for (const auto& sExpected : vOrder)
            {
                const STreeGeometryChunk& sChunk = vChunks[nChunk++];
                EXPECT_EQ(sChunk.m_nLod, nLod);
                EXPECT_EQ(sChunk.m_pNode, sExpected.first);
                EXPECT_EQ(sChunk.m_pGenerator, sExpected.second);
                EXPECT_EQ(sChunk.m_pSkin, &sExpected.first->m_acSkins[nLod]);
            }
        }
        if (sCase.m_bAmbientOcclusion)
        {
            EXPECT_EQ(g_vDrawLog, (std::vector<std::string>{"lookup " + std::to_string(c_nAoQuality), "ao"}));
        }
        else
        {
            EXPECT_TRUE(g_vDrawLog.empty());
        }
    }
}

// A caller that reads only where the geometry lies keeps the model's occlusion: nothing is rendered, and
// the same chunks are handed over on every level.
TEST_F(ExportGathering, AGatherThatKeepsTheOcclusionRendersNoneAndHandsTheSameChunks)
{
    m_cModel.SetNumLods(3);
    SExportOptions sOptions;
    sOptions.GameMode = true;
    sOptions.GroupingLod = 1;
    CTreeGeometry cRendered(nullptr, sOptions);
    m_cModel.GatherExportData(cRendered);
    EXPECT_EQ(g_vDrawLog, (std::vector<std::string>{"lookup " + std::to_string(c_nAoQuality), "ao"}));

    g_vDrawLog.clear();
    CTreeGeometry cKept(nullptr, sOptions);
    m_cModel.GatherExportData(cKept, CTreeModel::EGatherOcclusion::KEPT);
    EXPECT_TRUE(g_vDrawLog.empty());
    const auto& vRendered = cRendered.GetChunks();
    const auto& vKept = cKept.GetChunks();
    ASSERT_EQ(vKept.size(), vRendered.size());
    ASSERT_EQ(vKept.size(), 3 * LevelOrder().size());
    for (std::size_t i = 0; i < vKept.size(); ++i)
    {
        EXPECT_EQ(vKept[i].m_nLod, vRendered[i].m_nLod) << i;
        EXPECT_EQ(vKept[i].m_pNode, vRendered[i].m_pNode) << i;
        EXPECT_EQ(vKept[i].m_pSkin, vRendered[i].m_pSkin) << i;
    }
}

TEST_F(ExportGathering, GroupedLevelsAreBuiltBeforeTheyAreGathered)
{
    m_cModel.m_sLodData.m_bEnabled = true;
    m_cModel.m_sLodData.m_nNumLods = 3;
    m_cModel.SetNumLods(3);
    m_cModel.m_bLodsDirty = true;
    SExportOptions sOptions;
    sOptions.GameMode = true;
    CTreeGeometry cGeometry(nullptr, sOptions);
    m_cModel.GatherExportData(cGeometry);

    EXPECT_FALSE(m_cModel.m_bLodsDirty);
    EXPECT_EQ(g_vDrawLog.front(), "lookup " + std::to_string(c_nAoQuality));
    // Every level's buffers were filled: a generator is done once its last level is.
    for (CGenerator* pGenerator : m_cModel.GetActiveGenerators())
    {
        if (!pGenerator->IsHidden())
        {
            EXPECT_FALSE(pGenerator->m_bRebuildVertexBuffers.load()) << pGenerator->GetName();
        }
    }

    // A single level needs no build.
    m_cModel.SetNumLods(1);
    m_cModel.m_sLodData.m_nNumLods = 1;
    m_cModel.m_bLodsDirty = true;
    for (CGenerator* pGenerator : m_cModel.GetActiveGenerators())
    {
        pGenerator->m_bRebuildVertexBuffers.store(true);
    }
    g_vDrawLog.clear();
    CTreeGeometry cSingle(nullptr, sOptions);
    m_cModel.GatherExportData(cSingle);
    EXPECT_TRUE(m_cModel.m_bLodsDirty);
    for (CGenerator* pGenerator : m_cModel.GetActiveGenerators())
    {
        EXPECT_TRUE(pGenerator->m_bRebuildVertexBuffers.load()) << pGenerator->GetName();
    }
}

TEST_F(ExportGathering, HiddenNodesAreVisitedAndHiddenBatchesAreNot)
{
    Node(m_pA, 0)->Hide(true);
    m_pL->Hide(true);
    CTreeGeometry cGeometry;
    m_cModel.GatherExportData(cGeometry);
    std::vector<CNode*> vNodes;
    for (const STreeGeometryChunk& sChunk : cGeometry.GetChunks())
    {
        vNodes.push_back(sChunk.m_pNode);
    }
    // The hidden node decides for itself (this kind always hands its skin); its children are still
    // walked.
    EXPECT_EQ(vNodes, (std::vector<CNode*>{Node(m_pA, 0), Node(m_pA, 1), Node(m_pB, 0), Node(m_pB, 1)}));
}

TEST_F(ExportGathering, ForceMeshesFollowTheGeneratorsOnEveryLevel)
{
    CForceObject* pIncluded = AddMeshForce(m_cModel, true);
    AddMeshForce(m_cModel, false);
    m_cModel.SetNumLods(2);
    // The new level count would rebuild the hand-made levels from the (absent) mesh asset.
    pIncluded->SetMeshDisplayListStale(false);
    SExportOptions sOptions;
    sOptions.GameMode = true;
    CTreeGeometry cGeometry(nullptr, sOptions);
    m_cModel.GatherExportData(cGeometry);

    const auto& vChunks = cGeometry.GetChunks();
    const std::size_t nPerLevel = LevelOrder().size() + 1;
    ASSERT_EQ(vChunks.size(), 2 * nPerLevel);
    for (int nLod = 0; nLod < 2; ++nLod)
    {
        const STreeGeometryChunk& sChunk = vChunks[(nLod + 1) * nPerLevel - 1];
        EXPECT_EQ(sChunk.m_pObject, pIncluded);
        EXPECT_EQ(sChunk.m_eGeometryType, 6);
        EXPECT_EQ(sChunk.m_nLod, nLod);
        EXPECT_EQ(sChunk.m_pSkin, pIncluded->GetMeshLevels()[static_cast<std::size_t>(nLod)].get());
    }
}

TEST_F(ExportGathering, CollisionObjectsBecomeRecordsInModelOrder)
{
    struct SCase
    {
        const char* m_pName;
        bool m_bCapsule;
        OrlVec3 m_vecPosition;
        // Axis-angle in degrees.
        OrlVec4 m_vecRotation;
        float m_fRadius;
        float m_fHeight;
        const char* m_pUserData;
        OrlVec3 m_vecExpectedSecond;
    };
    const SCase aCases[] = {
        {"sphere",
         false,
         {1.0f, 2.0f, 3.0f},
         {0.0f, 0.0f, 1.0f, 0.0f},
         4.0f,
         6.0f,
         "head",
         {1.0f, 2.0f, 3.0f}},
        {"upright capsule",
         true,
         {0.0f, 0.0f, 1.0f},
         {0.0f, 0.0f, 1.0f, 0.0f},
         0.5f,
         3.0f,
         "",
         {0.0f, 0.0f, 4.0f}},
        {"capsule turned onto X",
         true,
         {1.0f, 2.0f, 3.0f},
         {0.0f, 1.0f, 0.0f, 90.0f},
         2.0f,
         6.0f,
         "trunk",
         {7.0f, 2.0f, 3.0f}},
    };
    for (const SCase& sCase : aCases)
    {
        CCollisionObject* pObject = CObjectManager::NewCollisionObject(&m_cModel);
        pObject->GetTypeProperty()->SetAsInt(sCase.m_bCapsule ? 1 : 0);
        pObject->GetRadiusProperty()->SetAsDouble(sCase.m_fRadius);
        pObject->GetHeightProperty()->SetAsDouble(sCase.m_fHeight);
        pObject->GetUserDataProperty()->SetAsString(sCase.m_pUserData);
        pObject->SetTranslation(sCase.m_vecPosition);
        pObject->SetRotation(sCase.m_vecRotation);
    }
    SExportOptions sOptions;
    sOptions.GameMode = true;
    sOptions.GroupingLod = 1;
    CTreeGeometry cGeometry(nullptr, sOptions);
    m_cModel.SetNumLods(3);
    m_cModel.GatherExportData(cGeometry);

    // Once, after the levels.
    const auto& vRecords = cGeometry.GetCollisionObjects();
    ASSERT_EQ(vRecords.size(), std::size(aCases));
    for (std::size_t i = 0; i < vRecords.size(); ++i)
    {
        SCOPED_TRACE(aCases[i].m_pName);
        EXPECT_VEC3_NEAR(vRecords[i].m_vecPosition, aCases[i].m_vecPosition, 1e-5f);
        EXPECT_VEC3_NEAR(vRecords[i].m_vecPosition2, aCases[i].m_vecExpectedSecond, 1e-5f);
        EXPECT_FLOAT_EQ(vRecords[i].m_fRadius, aCases[i].m_fRadius);
        EXPECT_EQ(vRecords[i].m_strUserData, aCases[i].m_pUserData);
    }
}

TEST_F(ExportGathering, WaitsForTheCollisionPassAndRefreshesTheWindAnchor)
{
    dvtest::SFinitePass sPass;
    ASSERT_TRUE(m_cModel.m_cCollisionThread.Start([&] { sPass(); }));
    sPass.WaitUntilStarted();
    m_cModel.m_bWindAnchorDirty = true;

    CTreeGeometry cGeometry;
    m_cModel.GatherExportData(cGeometry);
    EXPECT_TRUE(sPass.m_bFinished.load());
    EXPECT_FALSE(m_cModel.m_cCollisionThread.IsRunning());
    // The pass ran to its end: it was not asked to stop.
    EXPECT_FALSE(m_cModel.m_bCollisionAbort.load());
    EXPECT_FALSE(m_cModel.m_bWindAnchorDirty);
}

TEST_F(ExportGathering, BonesAreRebuiltFromTheRootUnlessDegraded)
{
    // Twice: the second rebuild starts again from an empty root and the first id.
    for (int nRound = 0; nRound < 2; ++nRound)
    {
        SCOPED_TRACE(nRound);
        m_cModel.ComputeExtra();
        ASSERT_EQ(m_cModel.m_vBones.size(), 1u);
        const CBone& cRoot = m_cModel.m_vBones[0];
        EXPECT_EQ(cRoot.m_uiID, 0u);
        // Two bones of A's nodes, each with the bone of its B node.
        ASSERT_EQ(cRoot.m_vChildren.size(), 2u);
        EXPECT_EQ(cRoot.m_vChildren[0]->m_uiID, 1u);
        ASSERT_EQ(cRoot.m_vChildren[0]->m_vChildren.size(), 1u);
        EXPECT_EQ(cRoot.m_vChildren[0]->m_vChildren[0]->m_uiID, 2u);
        EXPECT_EQ(cRoot.m_vChildren[1]->m_uiID, 3u);
        EXPECT_EQ(cRoot.m_uiNumChildren, 4u);
        EXPECT_FLOAT_EQ(cRoot.m_fMassWithChildren, 4.0f);
        EXPECT_EQ(cRoot.m_vChildren[1]->m_vChildren.at(0)->m_nDepth, 2);
    }

    m_cModel.m_vBones.resize(3);
    m_cModel.m_sDegradation.m_bActive = true;
    m_cModel.ComputeExtra();
    EXPECT_EQ(m_cModel.m_vBones.size(), 3u);
}

// A finished compute rebuilds the bones; clearing the display lists needs a context that runs programs
// (the drawing tests clear them with one), so here it leaves the forces' meshes and the buffers alone.
TEST_F(ExportGathering, ComputesRebuildBonesAndClearingDisplayListsMarksForceMeshes)
{
    m_cModel.m_vBones.clear();
    m_cModel.SetUseQuantumComputing(false);
    m_cModel.Invalidate();
    m_cModel.Compute();
    ASSERT_EQ(m_cModel.m_vBones.size(), 1u);
    EXPECT_EQ(m_cModel.m_vBones[0].m_uiNumChildren, 4u);

    CForceObject* pForce = AddMeshForce(m_cModel, true);
    pForce->SetMeshDisplayListStale(false);
    m_pA->m_bRebuildVertexBuffers.store(false);
    m_cModel.ClearDisplayListsNow();
    EXPECT_FALSE(pForce->IsMeshDisplayListStale());
    EXPECT_FALSE(m_pA->m_bRebuildVertexBuffers.load());
}

TEST_F(ExportGathering, UnwrappedCoordinatesKeepTheLightmapSizes)
{
    struct SCase
    {
        int m_nResolutionChoice;
        int m_nMultiplierChoice;
        int m_nResolution;
        int m_nDisplaySize;
    };
    const SCase aCases[] = {{3, 0, 128, 128}, {0, 1, 16, 32}, {5, 2, 512, 2048}, {8, 3, 4096, 32768}};
    CForceObject* pForce = AddMeshForce(m_cModel, true);
    CNode* pStart = m_cModel.GetStartNode();
    const auto fnChoose = [pStart](unsigned int uiRecord, int nChoice)
    {
        OrlVariant cValue;
        cValue = nChoice;
        pStart->SetOffsetPropertyValue(uiRecord, cValue);
    };
    const std::size_t nNodesA = m_pA->GetNodes().size();
    const std::size_t nNodesB = m_pB->GetNodes().size();
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_nResolution);
        fnChoose(CStartNode::LIGHTMAP_TARGET_RESOLUTION, sCase.m_nResolutionChoice);
        fnChoose(CStartNode::LIGHTMAP_DISPLAY_MULTIPLIER, sCase.m_nMultiplierChoice);
        m_cModel.m_bUnwrapStale = true;
        m_cModel.m_bClearDisplayLists = false;
        pForce->SetMeshDisplayListStale(false);
        m_cModel.SetNumLods(3);
        g_vDrawLog.clear();
        const bool bComputeNeeded = m_cModel.IsComputeNeeded();
        const std::uint64_t uiGeneration = m_cModel.m_uiLightmapLayoutGeneration;

        EXPECT_TRUE(m_cModel.GenerateUnwrappedUVs(false));
        // Every new layout is a new generation, so that views drawing the last one draw it again.
        EXPECT_EQ(uiGeneration + 1, m_cModel.m_uiLightmapLayoutGeneration);
        EXPECT_EQ(m_cModel.m_nLightmapResolution, sCase.m_nResolution);
        EXPECT_EQ(m_cModel.m_nLightmapResolutionUsed, sCase.m_nResolution);
        EXPECT_EQ(m_cModel.m_nLightmapDisplaySize, sCase.m_nDisplaySize);
        // One coordinate per triangle corner, one owner per triangle.
        EXPECT_EQ(m_cModel.m_vecLightmapTexCoords.size(), 3 * m_cModel.m_vecLightmapOwners.size());
        for (const OrlVec2& v : m_cModel.m_vecLightmapTexCoords)
        {
            EXPECT_TRUE(v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f) << v.x << " " << v.y;
        }
        EXPECT_FALSE(m_cModel.m_bUnwrapStale);
        EXPECT_TRUE(m_cModel.m_bClearDisplayLists);
        EXPECT_TRUE(pForce->IsMeshDisplayListStale());
        // One level, no ambient occlusion, and the nodes stay as they are.
        EXPECT_TRUE(g_vDrawLog.empty());
        EXPECT_EQ(m_cModel.IsComputeNeeded(), bComputeNeeded);
        EXPECT_EQ(m_pA->GetNodes().size(), nNodesA);
        EXPECT_EQ(m_pB->GetNodes().size(), nNodesB);
    }
}

// Frame computes cost model time, so that a sliced compute stops after a few nodes.
class ExportCompute : public ::testing::Test
{
protected:
    ExportCompute()
    {
        m_pA = m_cTimed.AddGenerator(m_cTimed.m_cModel.GetTreeGenerator(), 4);
        m_pB = m_cTimed.AddGenerator(m_pA, 2);
        m_cTimed.m_cModel.SetComputeThreadCount(1);
        m_cTimed.m_sShared.m_bSingleThreaded = true;
    }

    CTreeModel& Model() { return m_cTimed.m_cModel; }
    // The hooks only pass the window on: any address stands for one.
    CTreeWindow* Window() { return reinterpret_cast<CTreeWindow*>(&m_nWindow); }
    // Every node of A and B computed its frame once more than before.
    void ExpectAllRecomputed(const std::vector<int>& vBefore)
    {
        const std::vector<int> vAfter = m_cTimed.FrameCounts();
        ASSERT_EQ(vAfter.size(), 12u);
        for (std::size_t i = 0; i < vAfter.size(); ++i)
        {
            EXPECT_EQ(vAfter[i], (i < vBefore.size() ? vBefore[i] : 0) + 1) << "node " << i;
        }
        EXPECT_FALSE(Model().IsQuantizing());
        EXPECT_FALSE(Model().IsComputeNeeded());
    }

    dvtest::CTimedModel m_cTimed;
    CGenerator* m_pA = nullptr;
    CGenerator* m_pB = nullptr;
    int m_nWindow = 0;
    // Installed after the model is built, removed before it goes.
    CModelServicesScope m_cServices{RecordingServices()};
};

TEST_F(ExportCompute, ComputesAFreshModelCompletely)
{
    m_cTimed.m_sShared.m_nCostMs = 200;
    Model().ExportCompute(Window());
    ExpectAllRecomputed({});
    EXPECT_EQ(Model().m_nTransparencyStyle, 2);
}

TEST_F(ExportCompute, FinishesInOneCallWhatASlicedComputeLeftAndKeepsSlicing)
{
    Model().Compute();
    const std::vector<int> vBefore = m_cTimed.FrameCounts();
    m_cTimed.m_sShared.m_nCostMs = 200;
    Model().ToggleComputeStyle();
    Model().m_anPolysRemovedByCollision[1] = 5;
    Model().m_bCollisionAbort.store(true);
    Model().Compute();
    ASSERT_TRUE(Model().IsQuantizing()) << "the set-up must leave a sliced compute running";

    Model().ExportCompute(Window());
    ExpectAllRecomputed(vBefore);
    EXPECT_FALSE(Model().m_bCollisionAbort.load());
    EXPECT_EQ(Model().m_anPolysRemovedByCollision[1], 0);

    // The slicing preference is the user's: the next interactive compute slices again.
    Model().Invalidate();
    Model().Compute();
    EXPECT_TRUE(Model().IsQuantizing());
}

TEST_F(ExportCompute, PreparesTheDrawingRunsTheCollisionPassAndCountsTheResult)
{
    Model().m_nTransparencyStyle = 0;
    Model().m_bStatsStale = true;
    Model().m_bUnwrapStale = false;
    Model().m_bClearDisplayLists = false;
    Model().m_bLodsDirty = false;
    Model().m_bCollisionPending = true;

    Model().ExportCompute(Window());

    const std::string strLookup = "lookup " + std::to_string(c_nAoQuality);
    EXPECT_EQ(g_vDrawLog, (std::vector<std::string>{"shaders", "maps 5", strLookup, "ao"}));
    // The level-0 buffers were filled after the display lists were cleared.
    EXPECT_FALSE(Model().m_bRebuildVertexBuffers);
    EXPECT_EQ(Model().m_nTransparencyStyle, 2);
    // The bones were rebuilt: the root alone for this kind.
    ASSERT_EQ(Model().m_vBones.size(), 1u);
    EXPECT_EQ(Model().m_vBones[0].m_uiID, 0u);
    // The collision pass finished on this thread.
    EXPECT_FALSE(Model().m_cCollisionThread.IsRunning());
    EXPECT_FALSE(Model().m_bCollisionPending);
    EXPECT_TRUE(Model().m_bUnwrapStale);
    EXPECT_TRUE(Model().m_bClearDisplayLists);
    EXPECT_TRUE(Model().m_bDisplayListsDirty);
    EXPECT_TRUE(Model().m_bLodsDirty);
    EXPECT_FALSE(Model().m_bStatsStale);
}

TEST_F(ExportCompute, WithoutAWindowOrHooksTheStyleStaysAndNothingIsDrawn)
{
    Model().m_nTransparencyStyle = 1;
    Model().ExportCompute(nullptr);
    EXPECT_EQ(Model().m_nTransparencyStyle, 1);

    const CModelServicesScope cWithout{SModelServices()};
    g_vDrawLog.clear();
    Model().ExportCompute(Window());
    EXPECT_EQ(Model().m_nTransparencyStyle, 1);
    EXPECT_TRUE(g_vDrawLog.empty());
    EXPECT_FALSE(Model().IsComputeNeeded());
}

// The render buffers hold the vertices while the model may be drawn again, and for a model that is not
// only while the leaf collision tests the branches or the levels of detail draw their lookup.
TEST_F(ExportCompute, BuffersLeaveTheVerticesOutOnlyWhenNothingButDrawingReadsThem)
{
    using EDrawn = CTreeModel::EDrawnAfterExport;
    struct SCase
    {
        const char* m_pName;
        EDrawn m_eDrawn;
        int m_nCollisionQuality;
        bool m_bLods;
        bool m_bHold;
    };
    const SCase asCases[] = {
        {"drawn", EDrawn::DRAWN, 0, false, true},
        {"not drawn", EDrawn::NOT_DRAWN, 0, false, false},
        {"not drawn, leaves collide with leaves", EDrawn::NOT_DRAWN, 1, false, false},
        {"not drawn, leaves collide with branches", EDrawn::NOT_DRAWN, 2, false, true},
        {"not drawn, levels of detail", EDrawn::NOT_DRAWN, 0, true, true},
        {"drawn again", EDrawn::DRAWN, 0, false, true},
    };
    EXPECT_TRUE(Model().RenderBuffersHoldVertices());
    for (const SCase& sCase : asCases)
    {
        Model().SetCollisionQuality(sCase.m_nCollisionQuality);
        Model().m_sLodData.m_bEnabled = sCase.m_bLods;
        Model().m_sLodData.m_nNumLods = sCase.m_bLods ? 3 : 1;
        Model().ExportCompute(Window(), sCase.m_eDrawn);
        EXPECT_EQ(Model().RenderBuffersHoldVertices(), sCase.m_bHold) << sCase.m_pName;
    }
}

// Textures stream for a model that is drawn again, and not for one that is not: nothing then reads
// pictures for a view that never shows them.
TEST_F(ExportCompute, TexturesStreamOnlyForAModelDrawnAgain)
{
    using EDrawn = CTreeModel::EDrawnAfterExport;
    CTextureStreamer& cStreamer = Model().GetAssets()->GetStreamer();
    EXPECT_TRUE(cStreamer.IsStreaming());
    for (const auto& [eDrawn, bStreaming] :
         {std::pair{EDrawn::DRAWN, true}, {EDrawn::NOT_DRAWN, false}, {EDrawn::DRAWN, true}})
    {
        Model().ExportCompute(Window(), eDrawn);
        EXPECT_EQ(cStreamer.IsStreaming(), bStreaming);
    }
}

TEST_F(ExportCompute, StopsAPassStillRunningFromAnEarlierCompute)
{
    std::atomic<bool> bStarted{false};
    std::atomic<bool> bSawAbort{false};
    CTreeModel& cModel = Model();
    ASSERT_TRUE(cModel.m_cCollisionThread.Start(
        [&]
        {
            bStarted.store(true);
            while (!cModel.m_bCollisionAbort.load())
                std::this_thread::yield();
            bSawAbort.store(true);
        }));
    while (!bStarted.load())
        std::this_thread::yield();

    cModel.ExportCompute(Window());
    EXPECT_TRUE(bSawAbort.load());
    // The export's own pass starts with the flag cleared.
    EXPECT_FALSE(cModel.m_bCollisionAbort.load());
    ExpectAllRecomputed({});
}
} // namespace
