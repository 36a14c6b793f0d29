#include "generators/GeneratorKinds.h"
#include "generators/spine/CSpineNode.h"

#include "generation/GenerationModes.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "framework/OrlMultiProperty.h"
#include "geometry/CBone.h"
#include "geometry/CTreeGeometry.h"

#include "tests/generators/spine/SpineNodeTestSupport.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/geometry/BoneBytes.h"
#include "tests/support/geometry/SkinBytes.h"
#include "tests/support/model/TreeNodes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using spinetest::SpineFixture;
using spinetest::Straight;

class SpineNodeValues : public SpineFixture
{
};

TEST_F(SpineNodeValues, ANewNodeHasNoLevelsAndLeavesTheCameraAlone)
{
    CSpineNode& cNode = AddSpine();
    EXPECT_TRUE(cNode.m_vLods.empty());
    EXPECT_FLOAT_EQ(0.0f, cNode.GetVolume());
    EXPECT_FLOAT_EQ(0.0f, cNode.GetSizeHint());
    OrlVec3 vecPosition(7.0f, 8.0f, 9.0f);
    OrlMatrix3 matFrame(false);
    cNode.GetCameraFocusInfo(vecPosition, matFrame);
    EXPECT_EQ(OrlVec3(7.0f, 8.0f, 9.0f), vecPosition);
    EXPECT_EQ(OrlMatrix3(false), matFrame);
}

TEST_F(SpineNodeValues, TheCameraLooksAtTheSecondSampleOrTheOnlyOne)
{
    CSpineNode& cNode = AddSpine();
    OrlVec3 vecPosition;
    OrlMatrix3 matFrame;
    Fill(cNode, Straight(1, 1.0f, 3.0f));
    cNode.GetCameraFocusInfo(vecPosition, matFrame);
    EXPECT_FLOAT_EQ(3.0f, vecPosition.z);
    Fill(cNode, Straight(3, 1.0f, 3.0f));
    cNode.GetCameraFocusInfo(vecPosition, matFrame);
    EXPECT_FLOAT_EQ(4.0f, vecPosition.z);
}

TEST_F(SpineNodeValues, ARelativeLengthFollowsTheParentsSizeAndScalar)
{
    CSpineNode& cParent = AddSpine();
    cParent.m_fSize = 10.0f;
    cParent.SetLocalSizeScalar(2.0f);
    CSpineNode& cNode = AddSpine(&cParent);
    Set(cNode, CSpineNode::REC_SPINE_LENGTH_STYLE, 1);
    Set(cNode, CSpineNode::REC_SPINE_LENGTH_PERCENT, 0.5f);
    EXPECT_FLOAT_EQ(2.5f, cNode.GetRealLength());
    Set(cNode, CSpineNode::REC_SPINE_LIMIT_LENGTH, true);
    Set(cNode, CSpineNode::REC_SPINE_LENGTH, -2.0f);
    EXPECT_FLOAT_EQ(2.0f, cNode.GetRealLength());

    // A parent whose scalar is 0 gives 0.
    cParent.SetLocalSizeScalar(0.0f);
    EXPECT_FLOAT_EQ(0.0f, cNode.GetRealLength());
    // Absolute lengths ignore the parent.
    Set(cNode, CSpineNode::REC_SPINE_LENGTH_STYLE, 0);
    EXPECT_FLOAT_EQ(2.0f, cNode.GetRealLength());
}

TEST_F(SpineNodeValues, TheRadiusFollowsTheParentAndItsLimits)
{
    struct SCase
    {
        const char* m_szName;
        float m_fParentRadius;
        float m_fSecondLimit;
        bool m_bClamp;
        float m_fRadius;
        float m_fClamped;
    };
    // Branch radius 0.5, relative style, scalars 1.
    const SCase asCases[] = {
        {"a parent radius of exactly 0 falls back to the absolute radius", 0.0f, -1.0f, false, 0.5f, 0.5f},
        {"which the clamp then takes to the parent's 0", 0.0f, -1.0f, true, 0.0f, 0.5f},
        {"no parent radius falls back too", -1.0f, 4.0f, true, 0.5f, 0.5f},
        {"relative to the parent, limited by the second limit", 4.0f, 1.0f, true, 2.0f, 0.5f},
        {"the second limit clamps the clamped radius", 4.0f, 0.2f, true, 2.0f, 0.1f},
        {"the clamp keeps the radius below the parent's", 0.8f, 3.0f, true, 0.4f, 1.5f},
        {"without a second limit the plain radius stands", 4.0f, -1.0f, true, 2.0f, 2.0f},
        {"without clamping the radius may exceed the parent's", 0.8f, -1.0f, false, 0.4f, 0.4f},
    };
    CSpineNode& cNode = AddSpine();
    Set(cNode, CSpineNode::REC_BRANCH_RADIUS, 0.5f);
    Set(cNode, CSpineNode::REC_BRANCH_RADIUS_STYLE, 1);
    for (const SCase& sCase : asCases)
    {
        cNode.m_fRadiusLimit = sCase.m_fParentRadius;
        cNode.m_fSecondRadiusLimit = sCase.m_fSecondLimit;
        Set(cNode, CSpineNode::REC_BRANCH_CLAMP_RADIUS, sCase.m_bClamp);
        EXPECT_FLOAT_EQ(sCase.m_fRadius, cNode.GetRealRadius()) << sCase.m_szName;
        EXPECT_FLOAT_EQ(sCase.m_fClamped, cNode.m_fClampedRadius) << sCase.m_szName;
        EXPECT_GE(cNode.m_fClampedRadius, 0.0f) << sCase.m_szName;
    }
}

TEST_F(SpineNodeValues, TheBaseTwistFlipsOnEvenSeedsOnly)
{
    CSpineNode& cNode = AddSpine();
    Set(cNode, CSpineNode::REC_TEX_BASE_TWIST, 0.5f);
    Set(cNode, CSpineNode::REC_TEX_BASE_FLIP_TWIST, true);
    Set(cNode, CSpineNode::REC_TEX_DETAIL_TWIST, 0.25f);
    for (const unsigned int uiSeed : {4u, 5u})
    {
        cNode.m_uiSeedId = uiSeed;
        STexCoordValues sBase;
        cNode.FillBaseTexCoordValues(sBase);
        EXPECT_FLOAT_EQ(uiSeed == 4 ? -0.5f : 0.5f, sBase.m_fUTwist) << uiSeed;
        STexCoordValues sDetail;
        cNode.FillDetailTexCoordValues(sDetail);
        EXPECT_FLOAT_EQ(0.25f, sDetail.m_fUTwist) << uiSeed;
    }
}

TEST_F(SpineNodeValues, RelativeVTilesAreDividedByTheSizeScalar)
{
    CSpineNode& cNode = AddSpine();
    cNode.SetLocalSizeScalar(2.0f);
    Set(cNode, CSpineNode::REC_TEX_BASE_V_TILE, 3.0f);
    Set(cNode, CSpineNode::REC_TEX_BASE_V_OFFSET, 0.25f);
    struct SCase
    {
        int m_nStyle;
        bool m_bUAbsolute;
        bool m_bVAbsolute;
        float m_fVTile;
    };
    for (const SCase& sCase : {SCase{0, false, false, 1.5f}, SCase{1, false, true, 3.0f},
                               SCase{2, true, false, 1.5f}, SCase{3, true, true, 3.0f}})
    {
        Set(cNode, CSpineNode::REC_TEX_BASE_STYLE, sCase.m_nStyle);
        STexCoordValues sValues;
        cNode.FillBaseTexCoordValues(sValues);
        EXPECT_EQ(sCase.m_bUAbsolute, sValues.m_bUAbsolute) << sCase.m_nStyle;
        EXPECT_EQ(sCase.m_bVAbsolute, sValues.m_bVAbsolute) << sCase.m_nStyle;
        EXPECT_FLOAT_EQ(sCase.m_fVTile, sValues.m_fVScale) << sCase.m_nStyle;
        EXPECT_FLOAT_EQ(-0.25f, sValues.m_fVOffset) << sCase.m_nStyle;
    }
    cNode.SetLocalSizeScalar(0.0f);
    Set(cNode, CSpineNode::REC_TEX_BASE_STYLE, 0);
    STexCoordValues sValues;
    cNode.FillBaseTexCoordValues(sValues);
    EXPECT_FLOAT_EQ(0.0f, sValues.m_fVScale);
}

TEST_F(SpineNodeValues, ChildrenInheritTheMaterialOfTheRecordTheyAskFor)
{
    CSpineNode& cNode = AddSpine();
    cNode.m_nBranchMaterialId = 3;
    cNode.m_nCapMaterialId = 4;
    cNode.m_nFrondMaterialId = 5;
    struct SCase
    {
        int m_nRecord;
        int m_nMaterial;
        bool m_bKnown;
    };
    for (const SCase& sCase :
         {SCase{16, 3, true}, SCase{50, 4, true}, SCase{79, 5, true}, SCase{17, 0, false}})
    {
        int nSlot = 99;
        EXPECT_EQ(sCase.m_nMaterial, cNode.InheritMaterial(sCase.m_nRecord, nSlot)) << sCase.m_nRecord;
        EXPECT_EQ(-10, nSlot) << sCase.m_nRecord;
        int nMaterial = 99;
        EXPECT_EQ(sCase.m_bKnown, cNode.InheritMaterialId(sCase.m_nRecord, nMaterial)) << sCase.m_nRecord;
        EXPECT_EQ(sCase.m_nMaterial, nMaterial) << sCase.m_nRecord;
    }

    // A child without its own materials takes its parent's.
    CSpineNode& cChild = AddSpine(&cNode);
    cChild.UpdateMaterialIds();
    EXPECT_EQ(3, cChild.GetBranchMaterialID());
    EXPECT_EQ(4, cChild.m_nCapMaterialId);
    EXPECT_EQ(5, cChild.m_nFrondMaterialId);
}

TEST_F(SpineNodeValues, LevelOfDetailBasesAreKeptPerGenerator)
{
    CSpineNode& cNode = AddSpine();
    dvtest::SysApp().Clear();
    EXPECT_EQ(nullptr, cNode.GetLodValues(&m_cGenerator));
    ASSERT_EQ(1u, dvtest::SysApp().Messages().size());
    EXPECT_NE(std::string::npos,
              dvtest::SysApp().Messages()[0].find("Failed to find LOD basis data for generator"));

    cNode.ComputeLodValues(&m_cGenerator, m_cGenerator.GetDerivedProperties());
    const OrlVec4* pBasis = cNode.GetLodValues(&m_cGenerator);
    ASSERT_NE(nullptr, pBasis);
    // The largest length and radius: value plus variance, 20 + 5 and 0.75 + 0.05.
    EXPECT_FLOAT_EQ(0.8f * 25.0f * 0.8f, pBasis->x);
    EXPECT_FLOAT_EQ(0.8f, pBasis->y);
    EXPECT_FLOAT_EQ(25.0f, pBasis->w);
    // Frond area: length x width (1) x 0.5.
    EXPECT_FLOAT_EQ(12.5f, pBasis->z);
}

TEST_F(SpineNodeValues, ABasisGoesWithItsGeneratorAndNeverReachesALaterOne)
{
    CSpineNode& cNode = AddSpine();
    auto pFirst = std::make_unique<CGenerator>(nullptr, &m_cTemplate);
    cNode.ComputeLodValues(pFirst.get(), m_cGenerator.GetDerivedProperties());
    ASSERT_NE(nullptr, cNode.GetLodValues(pFirst.get()));
    // A generator made after the first one's end (often at its very address) has no basis of its own.
    const CGenerator* pOld = pFirst.get();
    pFirst.reset();
    auto pSecond = std::make_unique<CGenerator>(nullptr, &m_cTemplate);
    dvtest::SysApp().Clear();
    EXPECT_EQ(nullptr, cNode.GetLodValues(pSecond.get()))
        << (pSecond.get() == pOld ? "at the same address" : "");
}

TEST_F(SpineNodeValues, TheConversionAnchorIsTheFirstBranchVertex)
{
    CSpineNode& cNode = AddSpine();
    OrlVec3 vecPosition(1.0f, 1.0f, 1.0f);
    float fU = 7.0f;
    OrlVec3 vecDirection(1.0f, 1.0f, 1.0f);
    cNode.GetAnchorDataForConversion(vecPosition, fU, vecDirection);
    EXPECT_FLOAT_EQ(7.0f, fU);

    CSpineNode::SLod& sLod = Fill(cNode, Straight(2));
    sLod.m_apGeometry[0]->m_pBranchSkin = std::make_unique<CSkin>();
    sLod.m_apGeometry[0]->m_pBranchSkin->SetNumVertices(1);
    sLod.m_apGeometry[0]->m_pBranchSkin->GetVertices()[0].m_vecPosition = OrlVec3(2.0f, 3.0f, 4.0f);
    sLod.m_apGeometry[0]->m_pBranchSkin->GetVertices()[0].m_fU = 0.5f;
    cNode.GetAnchorDataForConversion(vecPosition, fU, vecDirection);
    EXPECT_EQ(OrlVec3(2.0f, 3.0f, 4.0f), vecPosition);
    EXPECT_FLOAT_EQ(0.5f, fU);
    EXPECT_EQ(OrlVec3(1.0f, 0.0f, 0.0f), vecDirection);
}
} // namespace

// A whole spine tree through the model and its document: a trunk, two levels of branches placed by the
// placement modes, fronds on the outer level; computed on one and on sixteen threads, saved, loaded back
// and computed again, with the meshes of every node compared byte for byte.
namespace
{
struct STreeResult
{
    std::map<std::vector<std::size_t>, std::vector<unsigned char>> m_mapMeshes;
    std::size_t m_uiNodes = 0;
    std::size_t m_uiFrondNodes = 0;
    std::size_t m_uiVertices = 0;
    std::size_t m_uiChunks = 0;
};

// The meshes of every spine node of the model by its place in the tree.
STreeResult Meshes(CTreeModel& cModel)
{
    STreeResult sResult;
    for (const CSpineNode* pNode : dvtest::TreeNodesOfKind<CSpineNode>(cModel))
    {
        if (pNode->m_vLods.empty())
        {
            continue;
        }
        ++sResult.m_uiNodes;
        std::vector<unsigned char>& vBytes = sResult.m_mapMeshes[dvtest::PlaceInTree(pNode)];
        for (const std::unique_ptr<CSpineNode::SGeometry>& pGeometry : pNode->m_vLods.front()->m_apGeometry)
        {
            if (pGeometry == nullptr)
            {
                continue;
            }
            dvtest::AppendSkinBytes(pGeometry->m_pBranchSkin.get(), vBytes);
            dvtest::AppendSkinBytes(pGeometry->m_pFrondSkin.get(), vBytes);
            dvtest::AppendSkinBytes(pGeometry->m_pCap != nullptr ? &pGeometry->m_pCap->m_cSkin : nullptr,
                                    vBytes);
            for (const CSkin* pSkin : {pGeometry->m_pBranchSkin.get(), pGeometry->m_pFrondSkin.get()})
            {
                sResult.m_uiVertices += pSkin != nullptr ? pSkin->GetNumVertices() : 0u;
            }
            if (pGeometry->m_pFrondSkin != nullptr && pGeometry->m_pFrondSkin->GetNumIndices() > 0)
            {
                ++sResult.m_uiFrondNodes;
            }
        }
    }
    CTreeGeometry cGeometry(&cModel);
    cModel.GatherExportData(cGeometry);
    sResult.m_uiChunks = cGeometry.GetChunks().size();
    return sResult;
}

// A spine tree: an upright trunk, branches placed along it in the classic mode, twigs with fronds placed
// on the branches by count.
void Build(CTreeDocument& cDocument, const std::vector<std::vector<std::string>>& vMoreEdits = {})
{
    CTreeModel& cModel = cDocument.GetModel();
    cModel.SetUseQuantumComputing(false);
    CNode* pTemplate = cModel.GetNodeTemplate("Spine");
    ASSERT_NE(nullptr, pTemplate);
    CGenerator* pTrunk = CObjectManager::NewGenerator(&cModel, pTemplate);
    CGenerator* pBranches = CObjectManager::NewGenerator(&cModel, pTemplate);
    CGenerator* pTwigs = CObjectManager::NewGenerator(&cModel, pTemplate);
    ASSERT_NE(nullptr, CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), pTrunk));
    ASSERT_NE(nullptr, CObjectManager::NewLink(&cModel, pTrunk, pBranches));
    ASSERT_NE(nullptr, CObjectManager::NewLink(&cModel, pBranches, pTwigs));
    pTrunk->SetName("Trunk");
    pBranches->SetName("Branches");
    pTwigs->SetName("Twigs");
    const std::vector<std::vector<std::string>> vEdits = {
        {"Trunk", "Spine:Start angle", "0.5"},
        {"Trunk", "Spine:Break chance", "0"},
        {"Branches", "Spine:Break chance", "0"},
        {"Twigs", "Spine:Break chance", "0"},
        {"Trunk", "Geometry Types:Frond", "false"},
        {"Branches", "Generation:Mode", "0"},
        {"Branches", "Generation:Frequency", "6"},
        {"Branches", "Spine:Start angle", "0.3"},
        {"Branches", "Geometry Types:Frond", "false"},
        {"Twigs", "Generation:Mode", "3"},
        {"Twigs", "Generation:Frequency", "4"},
        {"Twigs", "Geometry Types:Frond", "true"},
        {"Twigs", "Frond:Count", "2"},
    };
    for (const std::vector<std::vector<std::string>>* pEdits : {&vEdits, &vMoreEdits})
    {
        for (const std::vector<std::string>& vEdit : *pEdits)
        {
            // A property a mode does not have is left alone.
            cModel.EditProperty(vEdit[0], vEdit[1], vEdit[2]);
        }
    }
    cModel.RandomizeWithSeed(7);
}

void Compute(CTreeModel& cModel)
{
    bool bChanged = false;
    cModel.ComputeNormal(bChanged);
}

class SpineTree : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterGenerationModes();
        RegisterGeneratorKinds();
    }
    void SetUp() override { dvtest::SysApp().Clear(); }
    void TearDown() override { omp_set_num_threads(m_nThreads); }

    std::string Path(const std::string& strName) const
    {
        return m_cDir.filePath(QString::fromStdString(strName)).toStdString();
    }

    QTemporaryDir m_cDir;
    const int m_nThreads = omp_get_max_threads();
};

TEST_F(SpineTree, ComputesTheSameMeshesOnAnyThreadCountAndAfterASaveAndReload)
{
    std::vector<STreeResult> vRuns;
    for (int nThreads : {1, 16})
    {
        omp_set_num_threads(nThreads);
        CTreeDocument cDocument;
        cDocument.GetModel().SetComputeThreadCount(nThreads);
        Build(cDocument);
        Compute(cDocument.GetModel());
        vRuns.push_back(Meshes(cDocument.GetModel()));
        if (nThreads == 16)
        {
            ASSERT_TRUE(cDocument.SaveFile(Path("spine.dvm"), false, false));
        }
    }
    const STreeResult& sFirst = vRuns[0];
    // Trunk, branches on it and twigs on them, every one meshed, the twigs with fronds.
    ASSERT_GE(sFirst.m_uiNodes, 1u + 2u + 2u);
    EXPECT_GT(sFirst.m_uiFrondNodes, 0u);
    EXPECT_GT(sFirst.m_uiVertices, 0u);
    EXPECT_GT(sFirst.m_uiChunks, sFirst.m_uiNodes);
    EXPECT_TRUE(sFirst.m_mapMeshes == vRuns[1].m_mapMeshes);

    // The saved document carries the meshes and loads into a model that computes the same tree.
    std::ifstream cIn(Path("spine.dvm"), std::ios::binary);
    ASSERT_TRUE(cIn.good());
    omp_set_num_threads(4);
    CTreeDocument cLoaded;
    ASSERT_TRUE(cLoaded.LoadFile(Path("spine.dvm"), false, nullptr, false));
    cLoaded.GetModel().SetUseQuantumComputing(false);
    Compute(cLoaded.GetModel());
    const STreeResult sReloaded = Meshes(cLoaded.GetModel());
    EXPECT_EQ(sFirst.m_uiNodes, sReloaded.m_uiNodes);
    EXPECT_TRUE(sFirst.m_mapMeshes == sReloaded.m_mapMeshes);
}
constexpr int c_nLeafMesh = 31;

// A leaf mesh asset of one level, as a record filled by hand leaves it: a quad 2 wide and 2 high with its
// centre vertex, and no distance scales yet.
void AddLeafMesh(CTreeModel& cModel)
{
    CAssets& cAssets = *cModel.GetAssets();
    ASSERT_TRUE(cAssets.AddMeshAsset("Leaf", c_nLeafMesh));
    SMeshInfo* pMesh = cAssets.FindMesh(c_nLeafMesh);
    ASSERT_NE(nullptr, pMesh);
    pMesh->m_vLods.resize(1);
    SMeshInfo::SLod& sLevel = pMesh->m_vLods[0];
    for (const OrlVec2& v : {OrlVec2(-1.0f, 0.0f), OrlVec2(1.0f, 0.0f), OrlVec2(1.0f, 2.0f),
                             OrlVec2(-1.0f, 2.0f), OrlVec2(0.0f, 1.0f)})
    {
        SMeshAssetVertex sVertex;
        sVertex.m_vecPosition = OrlVec3(v.x, v.y, 0.0f);
        sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
        sVertex.m_vecTexCoords = OrlVec2((v.x + 1.0f) * 0.5f, v.y * 0.5f);
        sLevel.m_vVertices.push_back(sVertex);
    }
    sLevel.m_vTriangles = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
    sLevel.m_cExtents = OrlBox3(OrlVec3(-1.0f, 0.0f, 0.0f), OrlVec3(1.0f, 2.0f, 0.0f));
    sLevel.m_cOrigExtents = sLevel.m_cExtents;
    sLevel.m_fOrigScale = 1.0f;
    sLevel.m_bValid = true;
}

// The leaf generator's frond rows take the mesh as their geometry.
void UseLeafMeshForFronds(CTreeModel& cModel, const std::string& strGenerator)
{
    CGenerator* pGenerator = nullptr;
    for (CGenerator* p : cModel.GetGenerators())
    {
        if (p->GetName() == strGenerator)
            pGenerator = p;
    }
    ASSERT_NE(nullptr, pGenerator);
    auto* pRows = dynamic_cast<OrlMultiProperty*>(pGenerator->GetProperty("Materials:Frond"));
    ASSERT_NE(nullptr, pRows);
    ASSERT_GE(pRows->GetNumGroups(), 1u);
    bool bSet = false;
    for (unsigned int c = 0; OrlProperty* pCell = pRows->GetProperty(0, c); ++c)
    {
        const std::string strName = pCell->GetName();
        if (strName.size() >= 9 && strName.compare(strName.size() - 9, 9, ":Geometry") == 0)
        {
            pCell->SetAsInt(c_nLeafMesh);
            bSet = true;
        }
    }
    ASSERT_TRUE(bSet);
}

// The frond meshes of every spine node by its place in the tree, with the wind weights of their vertices.
std::map<std::vector<std::size_t>, std::vector<unsigned char>> FrondMeshes(CTreeModel& cModel,
                                                                           std::vector<float>& rWindWeights)
{
    std::map<std::vector<std::size_t>, std::vector<unsigned char>> mapMeshes;
    for (const CSpineNode* pNode : dvtest::TreeNodesOfKind<CSpineNode>(cModel))
    {
        if (pNode->m_vLods.empty())
            continue;
        for (const std::unique_ptr<CSpineNode::SGeometry>& pGeometry : pNode->m_vLods.front()->m_apGeometry)
        {
            const CSkin* pSkin = pGeometry != nullptr ? pGeometry->m_pFrondMeshSkin.get() : nullptr;
            if (pSkin == nullptr || pSkin->GetNumVertices() == 0)
                continue;
            dvtest::AppendSkinBytes(pSkin, mapMeshes[dvtest::PlaceInTree(pNode)]);
            for (unsigned int i = 0; i < pSkin->GetNumVertices(); ++i)
                rWindWeights.push_back(pSkin->GetVertices()[i].m_fWindExtraX);
        }
    }
    return mapMeshes;
}

// Twigs whose leaf-style fronds are a mesh asset read the mesh's distance scales on the compute's workers
// (they weigh the wind). A mesh record filled by hand has none: the compute completes them on its own
// thread before the workers start, so one and sixteen threads give the same meshes, weighted by distance.
TEST_F(SpineTree, LeafMeshFrondsComputeTheSameOnAnyThreadCountFromDistanceScalesMadeBeforeTheWorkers)
{
    const std::vector<std::vector<std::string>> vEdits = {
        {"Twigs", "Geometry Types:Leaf style fronds", "true"},
        {"Twigs", "Frond:Count", "1"},
    };
    // Material rows weigh their rows by curves, which the application makes.
    struct SCurveColumns
    {
        SCurveColumns() { dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeCurveColumn); }
        ~SCurveColumns() { dvtest::SysApp().SetCustomPropertyFactory(nullptr); }
    } sCurveColumns;
    std::vector<std::map<std::vector<std::size_t>, std::vector<unsigned char>>> vRuns;
    for (int nThreads : {1, 16})
    {
        omp_set_num_threads(nThreads);
        CTreeDocument cDocument;
        CTreeModel& cModel = cDocument.GetModel();
        cModel.SetComputeThreadCount(nThreads);
        AddLeafMesh(cModel);
        Build(cDocument, vEdits);
        UseLeafMeshForFronds(cModel, "Twigs");
        const CAssets& cAssets = *cModel.GetAssets();
        ASSERT_TRUE(cAssets.GetMesh(c_nLeafMesh)->m_vLods[0].m_vDistanceScales.empty());
        Compute(cModel);

        // The scales the compute made are those of the mesh's vertices.
        SMeshInfo::SLod sExpected = cAssets.GetMesh(c_nLeafMesh)->m_vLods[0];
        CAssets::ComputeMeshDistanceScales(sExpected);
        EXPECT_EQ(cAssets.GetMesh(c_nLeafMesh)->m_vLods[0].m_vDistanceScales, sExpected.m_vDistanceScales);
        std::vector<float> vWeights;
        vRuns.push_back(FrondMeshes(cModel, vWeights));
        ASSERT_FALSE(vRuns.back().empty()) << nThreads;
        // Every frond is the mesh: its centre vertex, nearer the origin, weighs unlike its corners.
        ASSERT_EQ(vWeights.size() % 5, 0u);
        for (std::size_t v = 0; v < vWeights.size(); v += 5)
            EXPECT_NE(vWeights[v + 4], vWeights[v + 2]) << v / 5;
    }
    EXPECT_TRUE(vRuns[0] == vRuns[1]);
}

// Branches with several bones each and twigs on them: enough that the bone pass below the trunk runs on
// the compute team, its twigs hanging on different bones of their branches. The skeleton and the bone
// IDs stamped into the meshes for export are the same on any thread count, whole or sliced.
TEST_F(SpineTree, BuildsTheSameSkeletonOnAnyThreadCount)
{
    const std::vector<std::vector<std::string>> vEdits = {
        {"Branches", "Generation:Frequency", "16"}, {"Twigs", "Generation:Mode", "0"},
        {"Twigs", "Generation:Frequency", "5"},     {"Trunk", "Physics:Bones", "6"},
        {"Branches", "Physics:Bones", "4"},         {"Twigs", "Physics:Bones", "2"},
    };
    struct SCase
    {
        int m_nThreads;
        bool m_bSliced;
    };
    std::vector<unsigned char> vReference;
    for (const SCase& sCase : {SCase{1, false}, SCase{4, false}, SCase{16, false}, SCase{16, true}})
    {
        omp_set_num_threads(sCase.m_nThreads);
        CTreeDocument cDocument;
        CTreeModel& cModel = cDocument.GetModel();
        cModel.SetComputeThreadCount(sCase.m_nThreads);
        Build(cDocument, vEdits);
        Compute(cModel);
        // A second compute as an edit gives, sliced with a clock that stands still where asked.
        cModel.SetUseQuantumComputing(sCase.m_bSliced);
        cModel.SetComputeClock([]() { return 0.0; });
        for (CSpineNode* pNode : dvtest::TreeNodesOfKind<CSpineNode>(cModel))
        {
            pNode->MarkFrameAsDirty();
        }
        Compute(cModel);
        ASSERT_EQ(cModel.m_vBones.size(), 1u);
        std::vector<unsigned char> vResult;
        std::size_t nBones = 0;
        dvtest::AppendBoneBytes(cModel.m_vBones[0], vResult, nBones);
        const std::size_t nNodes = dvtest::TreeNodesOfKind<CSpineNode>(cModel).size();
        ASSERT_EQ(nNodes, 1u + 16u + 16u * 5u);
        // The trunk and the branches build several bones each.
        EXPECT_GT(nBones, nNodes) << sCase.m_nThreads;
        EXPECT_EQ(cModel.m_vBones[0].m_uiNumChildren + 1u, nBones) << sCase.m_nThreads;
        const STreeResult sMeshes = Meshes(cModel);
        for (const auto& pairMesh : sMeshes.m_mapMeshes)
        {
            vResult.insert(vResult.end(), pairMesh.second.begin(), pairMesh.second.end());
        }
        // The meshes as export stamps them with their bones.
        CTreeGeometry cGeometry(&cModel);
        cModel.GatherExportData(cGeometry);
        for (const auto& pairMesh : Meshes(cModel).m_mapMeshes)
        {
            vResult.insert(vResult.end(), pairMesh.second.begin(), pairMesh.second.end());
        }
        if (vReference.empty())
        {
            vReference = vResult;
        }
        EXPECT_TRUE(vResult == vReference) << sCase.m_nThreads << " threads, sliced " << sCase.m_bSliced;
    }
}

// In the relative styles the radial and bone values are real numbers: a trunk whose relative radial
// value is 7 gets the rings of 7, not of the bits of 7.0 read as a whole number (a thousand million, capped
// to ten thousand vertices a ring).
TEST_F(SpineTree, RelativeStylesReadTheirCountsAsRealNumbers)
{
    CTreeDocument cDocument;
    CTreeModel& cModel = cDocument.GetModel();
    cModel.SetUseQuantumComputing(false);
    CGenerator* pTrunk = CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate("Spine"));
    ASSERT_NE(nullptr, pTrunk);
    ASSERT_NE(nullptr, CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), pTrunk));
    pTrunk->SetName("Trunk");
    const std::vector<std::vector<std::string>> vEdits = {
        {"Spine:Break chance", "0"}, {"Geometry Types:Frond", "false"}, {"Segments:Style", "0"},
        {"Segments:Radial", "7"},    {"Physics:Bone style", "1"},       {"Physics:Bones", "2"},
    };
    for (const std::vector<std::string>& vEdit : vEdits)
    {
        ASSERT_TRUE(cModel.EditProperty("Trunk", vEdit[0], vEdit[1])) << vEdit[0];
    }
    cModel.RandomizeWithSeed(7);
    Compute(cModel);
    const std::vector<CSpineNode*> vNodes = dvtest::TreeNodesOfKind<CSpineNode>(cModel);
    ASSERT_EQ(1u, vNodes.size());
    CSpineNode& cTrunk = *vNodes[0];
    ASSERT_FALSE(cTrunk.m_vLods.empty());
    const CSpineNode::SGeometry* pMain = cTrunk.m_vLods.front()->m_apGeometry[CSpineNode::PART_MAIN].get();
    ASSERT_NE(nullptr, pMain);
    ASSERT_NE(nullptr, pMain->m_pBranchSkin);

    // The ring: R = truncate(7 x sqrt(clamped radius / size scalar) x 2), then the level-of-detail and
    // multiplier factors, at least 4.
    const float fScalar = cTrunk.GetEffectiveSizeScalar();
    ASSERT_GT(fScalar, 0.0f);
    const double dRadial =
        std::trunc(7.0 * std::sqrt(static_cast<double>(cTrunk.m_fClampedRadius) / fScalar) * 2.0);
    double dCount = std::trunc(cTrunk.RecordProfile(CSpineNode::REC_LOD_RADIAL_SEGMENTS, 0.0f) * dRadial);
    dCount = std::trunc(dCount * cTrunk.RecordFloat(CSpineNode::REC_SEGMENTS_MULTIPLIER) *
                        cTrunk.RecordProfile(CSpineNode::REC_LOD_SEGMENT_MULTIPLIER, 0.0f));
    const int nExpected = std::max(4, static_cast<int>(dCount));
    int nCount = 0;
    int nQuads = 0;
    cTrunk.ComputeRadialCounts(0.0f, nCount, nQuads);
    EXPECT_EQ(nExpected, nCount);
    EXPECT_LT(nCount, 100);
    // No ring of the skin has more than the count and its seam vertex.
    const std::size_t uiSamples = pMain->m_vSamples.size();
    ASSERT_GT(uiSamples, 1u);
    EXPECT_LE(pMain->m_pBranchSkin->GetNumVertices(), uiSamples * static_cast<std::size_t>(nCount + 1));
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());

    // Relative bones: truncate(2 x length / size scalar x 0.04 x the bones' profile + 0.5).
    CTreeGeometry cGeometry(&cModel);
    cModel.GatherExportData(cGeometry);
    const double dBones = 2.0 * (static_cast<double>(cTrunk.m_fComputedLength) / fScalar) * 0.04 *
                              cTrunk.RecordProfile(CSpineNode::REC_LOD_BONES, 0.0f) +
                          0.5;
    EXPECT_EQ(static_cast<std::size_t>(dBones), pMain->m_vBones.size());
}
} // namespace
