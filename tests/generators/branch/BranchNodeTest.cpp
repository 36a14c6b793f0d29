#include "generators/GeneratorKinds.h"
#include "generators/branch/CBranchNode.h"

#include "assets/CAssets.h"
#include "generation/GenerationModes.h"
#include "model/document/CMessageReporter.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNodeRecords.h"
#include "model/node/SPropertyRec.h"
#include "model/tree/CControlPoint.h"
#include "model/tree/CTreeModel.h"

#include "geometry/CBone.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/CVertexEditor.h"
#include "scene/CForceObject.h"

#include "framework/CRandom.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlXMLInterface.h"

#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/generators/KindFixture.h"
#include "tests/support/geometry/BoneBytes.h"
#include "tests/support/geometry/SkinBytes.h"
#include "tests/support/model/ApplicationProperties.h"
#include "tests/support/model/RowGenerator.h"
#include "tests/support/model/TestTreeBuilder.h"
#include "tests/support/model/TreeNodes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr float c_fTolerance = 1e-5f;

// A spine sample at height fZ along +Z with a ring of nRing vertices from nFirst on.
CSpineVertex Sample(float fZ, float fPercent, int nFirst, int nRing)
{
    CSpineVertex sSample;
    sSample.m_vPosition = OrlVec3(0.0f, 0.0f, fZ);
    sSample.m_fLength = fZ;
    sSample.m_fPercent = fPercent;
    sSample.m_fRadius = 1.0f;
    sSample.m_nBranchVertexStart = nFirst;
    sSample.m_nBranchVertexCount = nRing;
    return sSample;
}

// A straight spine of nCount samples one unit apart, each with a ring of nRing vertices.
std::vector<CSpineVertex> Spine(int nCount, int nRing)
{
    std::vector<CSpineVertex> vSpine;
    for (int i = 0; i < nCount; ++i)
    {
        vSpine.push_back(Sample(static_cast<float>(i),
                                nCount > 1 ? static_cast<float>(i) / (nCount - 1) : 0.0f, i * nRing, nRing));
    }
    return vSpine;
}

// A skin of nCount vertices at (i, 0, 0), each with the given normal, binormal and tangent.
void FillSkin(CSkin& cSkin, unsigned int uiCount, const OrlVec3& vecNormal)
{
    cSkin.SetNumVertices(uiCount);
    for (unsigned int i = 0; i < uiCount; ++i)
    {
        CSkinVertex& cVertex = cSkin.GetVertices()[i];
        cVertex.m_vecPosition = OrlVec3(static_cast<float>(i), 0.0f, 0.0f);
        cVertex.m_vecLodPosition = cVertex.m_vecPosition;
        cVertex.m_vecNormal = vecNormal;
        cVertex.m_vecBinormal = vecNormal;
        cVertex.m_vecTangent = vecNormal;
    }
}

// Branch nodes of one branch generator in a model, with the generator's defaults as their values.
class BranchSkin : public dvtest::TKindFixture<CBranchNode>
{
protected:
    // A node of the generator below pParent (none: a trunk), valid, with the record defaults.
    CBranchNode& AddBranch(CNode* pParent)
    {
        CBranchNode& cNode = AddNode(pParent);
        // Sampling takes every sample of the three-sample spines below.
        SampleEvery(cNode, 3);
        cNode.m_bValidPosition.store(true);
        return cNode;
    }

    // Length segments that take each of nCount computed samples, one unit apart, as they are.
    void SampleEvery(CBranchNode& cNode, int nCount)
    {
        m_cGenerator.m_bResolutionLocked = true;
        Set(cNode, 1, nCount - 1);
        Set(cNode, 2, 0.0f);
    }

    CBranchNode& m_cTrunk = AddBranch(nullptr);
};

// A node's document: its content saved at the root of a new document, as text.
std::string Saved(CBranchNode& cNode)
{
    OrlMasterXMLInterface cXml;
    cXml.NewData("Node", "");
    cNode.Save(&cXml);
    return cXml.SaveDataToString();
}

void LoadInto(CBranchNode& cNode, const std::string& strDocument)
{
    OrlMasterXMLInterface cXml;
    ASSERT_TRUE(cXml.LoadDataFromString(strDocument));
    cNode.Load(&cXml);
}
} // namespace

// --- Identity, construction, cloning -------------------------------------------------------------------------

TEST(BranchNode, TheObjectFactoryMakesBranchNodesByClassIdAndType)
{
    RegisterGeneratorKinds();
    std::unique_ptr<CNode> pById = CObjectManager::CreateNode(CBranchNode::ClassId());
    ASSERT_NE(dynamic_cast<CBranchNode*>(pById.get()), nullptr);
    std::unique_ptr<CNode> pByType = CObjectManager::CreateNode(std::string("Branch"));
    ASSERT_NE(dynamic_cast<CBranchNode*>(pByType.get()), nullptr);
    EXPECT_EQ(pById->GetType(), "Branch");
    EXPECT_EQ(pById->GetGeneratorName(), "Branch");
    EXPECT_TRUE(pById->IsBranchNode());
    EXPECT_EQ(pById->GetVersion(), 8);
    EXPECT_EQ(pById->GetSeedIndex(), 2);
    // The class identifier's two 64-bit halves, low half first.
    const ORL_GUID cId = CBranchNode::ClassId();
    unsigned long long aullHalves[2] = {0, 0};
    static_assert(sizeof(aullHalves) == sizeof(ORL_GUID), "two halves");
    std::memcpy(aullHalves, &cId, sizeof(cId));
    EXPECT_EQ(aullHalves[0], 0x4205CAE7496FB9F8ull);
    EXPECT_EQ(aullHalves[1], 0x3217904BECEAB0BAull);
    const ORL_GUID cGenerator = CBranchNode::GeneratorGuid();
    std::memcpy(aullHalves, &cGenerator, sizeof(cGenerator));
    EXPECT_EQ(aullHalves[0], 0x4472931D96FBD971ull);
    EXPECT_EQ(aullHalves[1], 0x93312E0BEA556C94ull);
}

TEST_F(BranchSkin, ACloneOfAComputedNodeIsEmpty)
{
    m_cTrunk.m_vSpine = Spine(3, 4);
    m_cTrunk.m_uiMaterialId = 5;
    m_cTrunk.m_pUvCutData = std::make_unique<CBranchNode::SUvCutData>();
    m_cTrunk.m_nNumExtensionSpots = 2;
    m_cTrunk.ComputeSkin();
    m_cTrunk.PrepareForLods(3);

    std::unique_ptr<CNode> pClone = m_cTrunk.Clone();
    auto* pBranch = dynamic_cast<CBranchNode*>(pClone.get());
    ASSERT_NE(pBranch, nullptr);
    EXPECT_TRUE(pBranch->m_vSpine.empty());
    EXPECT_TRUE(pBranch->m_cLod0.m_cGeometry.m_vSamples.empty());
    EXPECT_EQ(pBranch->GetNumLodRecords(), 1);
    EXPECT_EQ(pBranch->m_pUvCutData, nullptr);
    EXPECT_EQ(pBranch->m_uiMaterialId, 0u);
    EXPECT_EQ(pBranch->m_nNumExtensionSpots, 1);
    EXPECT_EQ(pBranch->m_nInheritedMaterialSlot, -10);
    EXPECT_FLOAT_EQ(pBranch->m_fBreakPercent, -1.0f);
    EXPECT_EQ(pBranch->m_pOffsetProperties, pBranch->m_acOffsetProperties);
    EXPECT_EQ(pBranch->GetGenerator(), nullptr);

    std::vector<std::unique_ptr<CNode>> vMany = m_cTrunk.CloneMultiple(3);
    ASSERT_EQ(vMany.size(), 3u);
    for (const std::unique_ptr<CNode>& pNode : vMany)
    {
        EXPECT_NE(dynamic_cast<CBranchNode*>(pNode.get()), nullptr);
    }
}

TEST_F(BranchSkin, DestroyingAHandDrawnNodeTakesItsControlPointsOutOfTheModel)
{
    CTreeModel& cModel = m_cTree.Model();
    auto pNode = std::make_unique<CBranchNode>();
    pNode->SetGenerator(&m_cGenerator);
    pNode->m_pHandDrawnData = std::make_unique<CBranchNode::SControlPointData>();
    cModel.AddControlPoint(std::make_unique<CControlPoint>(pNode.get(), 0));
    CControlPoint* pOther = cModel.AddControlPoint(std::make_unique<CControlPoint>(&m_cTrunk, 0));
    ASSERT_EQ(cModel.GetControlPoints().size(), 2u);
    pNode.reset();
    ASSERT_EQ(cModel.GetControlPoints().size(), 1u);
    EXPECT_EQ(cModel.GetControlPoints().front().get(), pOther);
}

// --- Material drops on UV tiles in the document ----------------------------------------------------------------

TEST(BranchNodeDocument, TwoDropsComeBackInOrderWithWeightOne)
{
    CBranchNode cSource;
    cSource.m_pUvCutData = std::make_unique<CBranchNode::SUvCutData>();
    CNode::SUvAwareMaterial sFirst;
    sFirst.m_nMaterialId = 12;
    sFirst.m_fWeight = 0.25f;
    sFirst.m_nUvAreaIndex = 3;
    CNode::SUvAwareMaterial sSecond;
    sSecond.m_nMaterialId = 7;
    sSecond.m_nUvAreaIndex = -10;
    cSource.m_pUvCutData->m_vDropMaterials = {sFirst, sSecond};
    cSource.m_pUvCutData->m_vDropTiles = {4, 0};

    const std::string strDocument = Saved(cSource);
    EXPECT_NE(strDocument.find("UvDrops"), std::string::npos);

    CBranchNode cTarget;
    cTarget.m_bFrameDirty.store(false);
    LoadInto(cTarget, strDocument);
    ASSERT_NE(cTarget.m_pUvCutData, nullptr);
    const CBranchNode::SUvCutData& sData = *cTarget.m_pUvCutData;
    EXPECT_EQ(sData.m_vDropTiles, (std::vector<int>{4, 0}));
    ASSERT_EQ(sData.m_vDropMaterials.size(), 2u);
    EXPECT_EQ(sData.m_vDropMaterials[0].m_nMaterialId, 12);
    EXPECT_EQ(sData.m_vDropMaterials[0].m_nUvAreaIndex, 3);
    EXPECT_EQ(sData.m_vDropMaterials[0].m_fWeight, 1.0f);
    EXPECT_EQ(sData.m_vDropMaterials[1].m_nMaterialId, 7);
    EXPECT_EQ(sData.m_vDropMaterials[1].m_nUvAreaIndex, -10);
    EXPECT_EQ(sData.m_vDropMaterials[1].m_fWeight, 1.0f);
    EXPECT_TRUE(cTarget.m_bFrameDirty.load());
}

TEST(BranchNodeDocument, ClearingNodeEditsForgetsTheDrops)
{
    CBranchNode cNode;
    cNode.m_pUvCutData = std::make_unique<CBranchNode::SUvCutData>();
    cNode.m_pUvCutData->m_vDropMaterials.resize(2);
    cNode.m_pUvCutData->m_vDropTiles = {1, 2};
    cNode.ClearNodeEditsExtra();
    ASSERT_NE(cNode.m_pUvCutData, nullptr);
    EXPECT_TRUE(cNode.m_pUvCutData->m_vDropMaterials.empty());
    EXPECT_TRUE(cNode.m_pUvCutData->m_vDropTiles.empty());
    EXPECT_EQ(Saved(cNode).find("UvDrops"), std::string::npos);
}

TEST(BranchNodeDocument, NoDropsWriteNoElement)
{
    CBranchNode cPlain;
    EXPECT_EQ(Saved(cPlain).find("UvDrops"), std::string::npos);
    CBranchNode cTiled;
    cTiled.m_pUvCutData = std::make_unique<CBranchNode::SUvCutData>();
    EXPECT_EQ(Saved(cTiled).find("UvDrops"), std::string::npos);

    // A document without drops leaves the node's tile data as it was.
    CBranchNode cTarget;
    LoadInto(cTarget, Saved(cPlain));
    EXPECT_EQ(cTarget.m_pUvCutData, nullptr);
}

TEST(BranchNodeDocument, DropsWithoutAValidIndexAreSkipped)
{
    CBranchNode cTarget;
    cTarget.m_pUvCutData = std::make_unique<CBranchNode::SUvCutData>();
    cTarget.m_pUvCutData->m_vDropTiles = {9};
    cTarget.m_pUvCutData->m_vDropMaterials.resize(1);
    LoadInto(cTarget, "<Node><UvDrops>"
                      "<Drop Material=\"3\" UvArea=\"1\"/>"
                      "<Drop Material=\"4\" UvArea=\"2\" Index=\"-1\"/>"
                      "<Other Material=\"5\" Index=\"1\"/>"
                      "<Drop Index=\"6\"/>"
                      "</UvDrops></Node>");
    ASSERT_NE(cTarget.m_pUvCutData, nullptr);
    EXPECT_EQ(cTarget.m_pUvCutData->m_vDropTiles, (std::vector<int>{6}));
    ASSERT_EQ(cTarget.m_pUvCutData->m_vDropMaterials.size(), 1u);
    EXPECT_EQ(cTarget.m_pUvCutData->m_vDropMaterials[0].m_nMaterialId, 0);
    EXPECT_EQ(cTarget.m_pUvCutData->m_vDropMaterials[0].m_nUvAreaIndex, 0);

    // An empty element still makes the tile data, with no drops.
    CBranchNode cEmpty;
    LoadInto(cEmpty, "<Node><UvDrops/></Node>");
    ASSERT_NE(cEmpty.m_pUvCutData, nullptr);
    EXPECT_TRUE(cEmpty.m_pUvCutData->m_vDropTiles.empty());
}

TEST(BranchNodeDocument, ContentWithoutDropsTakesEveryDropAway)
{
    // The snapshot of an undo step taken before the first drop holds no drop element.
    CBranchNode cPlain;
    const std::string strBefore = Saved(cPlain);
    CBranchNode cTiled;
    cTiled.m_pUvCutData = std::make_unique<CBranchNode::SUvCutData>();
    cTiled.m_pUvCutData->m_vDropTiles = {2};
    cTiled.m_pUvCutData->m_vDropMaterials.resize(1);
    LoadInto(cTiled, strBefore);
    ASSERT_NE(cTiled.m_pUvCutData, nullptr);
    EXPECT_TRUE(cTiled.m_pUvCutData->m_vDropTiles.empty());
    EXPECT_TRUE(cTiled.m_pUvCutData->m_vDropMaterials.empty());
    EXPECT_EQ(Saved(cTiled).find("UvDrops"), std::string::npos);
}

// --- LOD records and queries ---------------------------------------------------------------------------------

TEST_F(BranchSkin, PrepareForLodsMakesLiveLowerRecords)
{
    m_cTrunk.m_cLod0.m_bDead = true;
    m_cTrunk.PrepareForLods(4);
    EXPECT_EQ(m_cTrunk.GetNumLodRecords(), 4);
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_NE(m_cTrunk.GetLod(i), nullptr) << i;
        EXPECT_FALSE(m_cTrunk.IsLodDead(i)) << i;
        EXPECT_EQ(m_cTrunk.GetLod(i)->m_pExtensionSpines, nullptr) << i;
    }
    EXPECT_EQ(m_cTrunk.GetLod(0), &m_cTrunk.m_cLod0);

    m_cTrunk.GetLod(2)->m_bDead = true;
    m_cTrunk.PrepareForLods(1);
    EXPECT_EQ(m_cTrunk.GetNumLodRecords(), 1);
    EXPECT_EQ(m_cTrunk.GetLod(1), nullptr);
}

TEST_F(BranchSkin, AMissingLodAnswersAsDeadAndEmpty)
{
    m_cTrunk.m_vSpine = Spine(3, 4);
    m_cTrunk.PrepareForLods(3);
    m_cTrunk.ComputeSkin();
    FillSkin(m_cTrunk.m_cLod0.m_cGeometry.m_cSkin, 12, OrlVec3(0.0f, 0.0f, 1.0f));
    m_cTrunk.ClearBranchData();
    EXPECT_EQ(m_cTrunk.GetNumLodRecords(), 1);
    EXPECT_TRUE(m_cTrunk.m_cLod0.m_cGeometry.m_vSamples.empty());
    EXPECT_EQ(m_cTrunk.m_cLod0.m_cGeometry.m_cSkin.GetNumVertices(), 0u);

    for (int nLod : {2, -1, 7})
    {
        SCOPED_TRACE(nLod);
        EXPECT_EQ(m_cTrunk.GetLod(nLod), nullptr);
        EXPECT_TRUE(m_cTrunk.IsLodDead(nLod));
        std::vector<CSkin*> vSkins;
        m_cTrunk.GetRenderedSkins(nLod, vSkins, true);
        EXPECT_TRUE(vSkins.empty());
        std::vector<CSpineVertex>* pSpine = nullptr;
        CSkin* pSkin = nullptr;
        CSkin* pBlend = nullptr;
        bool bSide = false;
        bool bBreak = false;
        m_cTrunk.GetSpineInfo(-1, nLod, pSpine, pSkin, pBlend, bSide, bBreak, false);
        EXPECT_EQ(pSpine, nullptr);
        EXPECT_EQ(pSkin, nullptr);
        EXPECT_EQ(m_cTrunk.GetEditSkin(0, nLod), nullptr);
        EXPECT_EQ(m_cTrunk.GetEditSkin(1, nLod), nullptr);
        CSkin* pBackup = nullptr;
        m_cTrunk.GetStitchSkin(nLod, pBackup, pSkin);
        EXPECT_EQ(pSkin, nullptr);
        EXPECT_EQ(pBackup, &m_cTrunk.m_cPreStitchSkin);
        // Building a LOD the node has no record for changes nothing.
        m_cTrunk.m_bValidPosition.store(true);
        m_cTrunk.ComputeLodSkin(nLod, 0.5f, false, OrlVec3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f, true);
        EXPECT_TRUE(m_cTrunk.m_bValidPosition.load());
        EXPECT_EQ(m_cTrunk.GetNumLodRecords(), 1);
    }
}

TEST_F(BranchSkin, EditSkinsAreTheBranchAndBlendSkinsOfALod)
{
    m_cTrunk.PrepareForLods(2);
    EXPECT_EQ(m_cTrunk.GetNumEditSkins(), 2);
    EXPECT_EQ(m_cTrunk.GetEditSkinName(0), "Branch");
    EXPECT_EQ(m_cTrunk.GetEditSkinName(1), "Blend");
    EXPECT_EQ(m_cTrunk.GetEditSkinName(2), "Error");
    EXPECT_EQ(m_cTrunk.GetEditSkin(0, 1), &m_cTrunk.GetLod(1)->m_cGeometry.m_cSkin);
    EXPECT_EQ(m_cTrunk.GetEditSkin(1, 0), &m_cTrunk.m_cLod0.m_cGeometry.m_cBlendSkin);
    EXPECT_EQ(m_cTrunk.GetEditSkin(2, 0), nullptr);
    EXPECT_EQ(m_cTrunk.GetPaintSkin(0), &m_cTrunk.m_cLod0.m_cGeometry.m_cSkin);
    EXPECT_EQ(m_cTrunk.GetPaintSkin(1), nullptr);
    EXPECT_TRUE(m_cTrunk.CanBeVertexEdited());
    Set(m_cTrunk, CBranchNode::REC_DECORATOR_ENABLED, true);
    EXPECT_FALSE(m_cTrunk.CanBeVertexEdited());
}

TEST_F(BranchSkin, AFailedStitchGetsLodZerosSkinBack)
{
    CSkin& cSkin = m_cTrunk.m_cLod0.m_cGeometry.m_cSkin;
    FillSkin(cSkin, 4, OrlVec3(0.0f, 0.0f, 1.0f));
    m_cTrunk.PrepareToBeStitched();
    FillSkin(cSkin, 9, OrlVec3(0.0f, 1.0f, 0.0f));
    m_cTrunk.RecoverFromBadStitch();
    EXPECT_EQ(cSkin.GetNumVertices(), 4u);
    EXPECT_VEC3_NEAR(cSkin.GetVertices()[3].m_vecNormal, OrlVec3(0.0f, 0.0f, 1.0f), 0.0f);
    CSkin* pBackup = nullptr;
    CSkin* pSkin = nullptr;
    m_cTrunk.GetStitchSkin(0, pBackup, pSkin);
    EXPECT_EQ(pBackup, &m_cTrunk.m_cPreStitchSkin);
    EXPECT_EQ(pSkin, &cSkin);
}

TEST_F(BranchSkin, RenderedSkinsFollowTheNodeState)
{
    m_cTrunk.m_vSpine = Spine(3, 4);
    m_cTrunk.PrepareForLods(2);
    CSkin& cSkin = m_cTrunk.m_cLod0.m_cGeometry.m_cSkin;
    FillSkin(cSkin, 12, OrlVec3(0.0f, 0.0f, 1.0f));

    std::vector<CSkin*> vSkins;
    m_cTrunk.GetRenderedSkins(0, vSkins, false);
    EXPECT_EQ(vSkins, (std::vector<CSkin*>{&cSkin}));
    vSkins.clear();
    // A LOD whose skin has no vertices draws nothing.
    m_cTrunk.GetRenderedSkins(1, vSkins, false);
    EXPECT_TRUE(vSkins.empty());

    m_cTrunk.Hide(true);
    m_cTrunk.GetRenderedSkins(0, vSkins, false);
    EXPECT_TRUE(vSkins.empty());
    m_cTrunk.GetRenderedSkins(0, vSkins, true);
    EXPECT_EQ(vSkins.size(), 1u);
    m_cTrunk.Hide(false);

    vSkins.clear();
    m_cTrunk.m_bPruned.store(true);
    m_cTrunk.GetRenderedSkins(0, vSkins, true);
    EXPECT_TRUE(vSkins.empty());
    m_cTrunk.m_bPruned.store(false);

    // A tiled branch draws its non-empty tile skins of that LOD only.
    m_cTrunk.m_pUvCutData = std::make_unique<CBranchNode::SUvCutData>();
    m_cTrunk.m_pUvCutData->m_vCuts.resize(2);
    std::vector<CSkin>& vTileSkins = m_cTrunk.m_pUvCutData->m_vCuts[0].m_vSkins;
    vTileSkins.resize(3);
    for (CSkin* pTileSkin : {&vTileSkins[0], &vTileSkins[2]})
    {
        FillSkin(*pTileSkin, 3, OrlVec3(0.0f, 0.0f, 1.0f));
        pTileSkin->CopyIndices(std::vector<unsigned int>{0, 1, 2});
    }
    m_cTrunk.m_pUvCutData->m_vCuts[0].m_vBlendSkins.resize(1);
    FillSkin(m_cTrunk.m_pUvCutData->m_vCuts[0].m_vBlendSkins[0], 3, OrlVec3(0.0f, 0.0f, 1.0f));
    m_cTrunk.GetRenderedSkins(0, vSkins, false);
    EXPECT_EQ(vSkins, (std::vector<CSkin*>{&vTileSkins[0], &vTileSkins[2]}));

    std::vector<CSkin*> vLodSkins;
    m_cTrunk.GetLodSkins(vLodSkins);
    EXPECT_EQ(vLodSkins, (std::vector<CSkin*>{&cSkin}));
}

// --- LOD 0 -----------------------------------------------------------------------------------------------------

TEST_F(BranchSkin, ASampledSpineBuildsLodZero)
{
    m_cTrunk.m_vSpine = Spine(4, 5);
    SampleEvery(m_cTrunk, 4);
    m_cTrunk.ComputeSkin();
    EXPECT_EQ(m_cTrunk.m_cLod0.m_cGeometry.m_vSamples.size(), 4u);
    EXPECT_FLOAT_EQ(m_cTrunk.m_fLength, 3.0f);
    EXPECT_FALSE(m_cTrunk.m_cLod0.m_bDead);
    EXPECT_TRUE(m_cTrunk.m_bHasSkin.load());
    EXPECT_EQ(m_cTrunk.GetNumExtensionSpots(), 1);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(BranchSkin, AnEmptySpineClearsEverythingBeforeMaterialsAndTilesAreTouched)
{
    m_cTrunk.m_uiMaterialId = 9;
    CBranchNode& cChild = AddBranch(&m_cTrunk);
    cChild.m_vSpine = Spine(3, 4);
    cChild.ComputeSkin();
    cChild.PrepareForLods(3);
    cChild.m_pUvCutData = std::make_unique<CBranchNode::SUvCutData>();

    cChild.m_vSpine.clear();
    cChild.ComputeSkin();
    EXPECT_EQ(cChild.GetNumLodRecords(), 1);
    EXPECT_TRUE(cChild.m_cLod0.m_cGeometry.m_vSamples.empty());
    EXPECT_FALSE(cChild.m_bHasSkin.load());
    // The tile data stays although the tiling style asks for none.
    EXPECT_NE(cChild.m_pUvCutData, nullptr);

    // Inheritance happened once, on the first build, and is not repeated.
    EXPECT_EQ(cChild.m_uiMaterialId, 9u);
    cChild.m_uiMaterialId = 0;
    cChild.ComputeSkin();
    EXPECT_EQ(cChild.m_uiMaterialId, 0u);
}

TEST_F(BranchSkin, InvisibleLodZeroIsDeadButItsOcclusionIsStillCleared)
{
    m_cTrunk.m_vSpine = Spine(3, 4);
    Set(m_cTrunk, CBranchNode::REC_SKIN_VISIBILITY, 0.4f);
    // Occlusion read with a document, waiting to be put back into the skin.
    CSkin cStored;
    FillSkin(cStored, 12, OrlVec3(0.0f, 0.0f, 1.0f));
    OrlMasterXMLInterface cXml;
    cXml.NewData("Node", "");
    cStored.SaveCompressedAO(&cXml, "Branch");
    CSkin& cSkin = m_cTrunk.m_cLod0.m_cGeometry.m_cSkin;
    FillSkin(cSkin, 12, OrlVec3(0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(cSkin.Load(&cXml, "Branch", "", false));
    ASSERT_EQ(cSkin.GetKeptAmbientOcclusion().size(), 12u);

    m_cTrunk.ComputeSkin();
    EXPECT_TRUE(m_cTrunk.m_cLod0.m_bDead);
    EXPECT_TRUE(m_cTrunk.IsLodDead(0));
    EXPECT_EQ(cSkin.GetNumVertices(), 0u);
    EXPECT_EQ(m_cTrunk.m_cLod0.m_cGeometry.m_cBlendSkin.GetNumVertices(), 0u);
    EXPECT_FALSE(m_cTrunk.m_bHasSkin.load());
    EXPECT_TRUE(cSkin.GetKeptAmbientOcclusion().empty());

    // Half visible is alive; preparing the LODs revives a dead LOD 0.
    Set(m_cTrunk, CBranchNode::REC_SKIN_VISIBILITY, 0.5f);
    m_cTrunk.ComputeSkin();
    EXPECT_FALSE(m_cTrunk.m_cLod0.m_bDead);
    m_cTrunk.m_cLod0.m_bDead = true;
    m_cTrunk.PrepareForLods(2);
    EXPECT_FALSE(m_cTrunk.IsLodDead(0));
}

TEST_F(BranchSkin, ABranchInheritsItsWeldParentsMaterial)
{
    m_cTrunk.m_uiMaterialId = 21;
    CBranchNode& cChild = AddBranch(&m_cTrunk);
    cChild.m_vSpine = Spine(3, 4);
    cChild.ComputeSkin();
    EXPECT_EQ(cChild.m_uiMaterialId, 21u);
    EXPECT_EQ(cChild.m_nInheritedMaterialSlot, -10);
    // Inherited anew at every pass: a changed parent material reaches the child.
    m_cTrunk.m_uiMaterialId = 22;
    cChild.ComputeSkin();
    EXPECT_EQ(cChild.m_uiMaterialId, 22u);

    // From a tiled parent: the last tile's material with its UV area.
    m_cTrunk.m_pUvCutData = std::make_unique<CBranchNode::SUvCutData>();
    CNode::SUvAwareMaterial sTile;
    sTile.m_nMaterialId = 33;
    sTile.m_nUvAreaIndex = 2;
    m_cTrunk.m_pUvCutData->m_vTileMaterials = {CNode::SUvAwareMaterial(), sTile};
    CBranchNode& cSecond = AddBranch(&m_cTrunk);
    cSecond.m_vSpine = Spine(3, 4);
    cSecond.ComputeSkin();
    EXPECT_EQ(cSecond.m_uiMaterialId, 33u);
    EXPECT_EQ(cSecond.m_nInheritedMaterialSlot, 2);

    // A branch with its own (season) material keeps it; a "Spine only" parent hands the question on.
    CBranchNode& cOwn = AddBranch(&m_cTrunk);
    cOwn.m_nMaterial = 4;
    cOwn.m_vSpine = Spine(3, 4);
    cOwn.ComputeSkin();
    EXPECT_EQ(cOwn.m_uiMaterialId, 4u);

    CBranchNode& cSpineOnly = AddBranch(&m_cTrunk);
    Set(cSpineOnly, CBranchNode::REC_SKIN_TYPE, static_cast<int>(CBranchNode::SKIN_SPINE_ONLY));
    EXPECT_EQ(cSpineOnly.GetWeldParent(), &m_cTrunk);
    CBranchNode& cBelow = AddBranch(&cSpineOnly);
    cBelow.m_vSpine = Spine(3, 4);
    cBelow.ComputeSkin();
    EXPECT_EQ(cBelow.m_uiMaterialId, 33u);
}

TEST(BranchNodeMaterials, WhatAChildInheritsByRecord)
{
    CBranchNode cNode;
    cNode.m_uiMaterialId = 14;
    int nArea = 0;
    EXPECT_EQ(cNode.InheritBranchMaterial(CBranchNode::REC_MATERIALS_BRANCH, nArea), 14u);
    EXPECT_EQ(nArea, -10);
    EXPECT_EQ(cNode.InheritBranchMaterial(CBranchNode::REC_MATERIALS_EXTENSION, nArea), 14u);
    EXPECT_EQ(cNode.InheritBranchMaterial(CBranchNode::REC_SKIN_TYPE, nArea), 0u);
    int nMaterial = -1;
    EXPECT_FALSE(cNode.InheritMaterialId(CBranchNode::REC_SKIN_TYPE, nMaterial));
    EXPECT_EQ(nMaterial, 0);

    // Tile data without tiles gives no material; the extension material stays the node's own.
    cNode.m_pUvCutData = std::make_unique<CBranchNode::SUvCutData>();
    EXPECT_EQ(cNode.InheritBranchMaterial(CBranchNode::REC_MATERIALS_BRANCH, nArea), 0u);
    EXPECT_EQ(nArea, -10);
    CNode::SUvAwareMaterial sTile;
    sTile.m_nMaterialId = 6;
    sTile.m_nUvAreaIndex = 1;
    cNode.m_pUvCutData->m_vTileMaterials = {sTile};
    EXPECT_TRUE(cNode.InheritMaterialId(CBranchNode::REC_MATERIALS_BRANCH, nMaterial));
    EXPECT_EQ(nMaterial, 6);
    EXPECT_EQ(cNode.InheritBranchMaterial(CBranchNode::REC_MATERIALS_EXTENSION, nArea), 14u);
    EXPECT_EQ(nArea, -10);
}

TEST(BranchNodeSpines, SpineInformationByIdentifier)
{
    CBranchNode cNode;
    CBranchNode::SLod& sLod = cNode.m_cLod0;
    sLod.m_cGeometry.m_vSamples = Spine(3, 4);
    std::vector<CSpineVertex>* pSpine = nullptr;
    CSkin* pSkin = nullptr;
    CSkin* pBlend = nullptr;
    bool bSide = false;
    bool bBreak = false;
    // Without extension spots every spot is the LOD's own spine.
    cNode.GetSpineInfo(1, 0, pSpine, pSkin, pBlend, bSide, bBreak, false);
    EXPECT_EQ(pSpine, &sLod.m_cGeometry.m_vSamples);
    EXPECT_TRUE(bSide);
    EXPECT_EQ(pSkin, &sLod.m_cGeometry.m_cSkin);
    EXPECT_EQ(pBlend, &sLod.m_cGeometry.m_cBlendSkin);

    sLod.m_pExtensionSpines = std::make_unique<std::array<std::vector<CSpineVertex>, 2>>();
    sLod.m_pBottomSpine = std::make_unique<std::vector<CSpineVertex>>();
    cNode.m_bFirstSpotSmaller = true;
    cNode.GetSpineInfo(0, 0, pSpine, pSkin, pBlend, bSide, bBreak, false);
    EXPECT_EQ(pSpine, &(*sLod.m_pExtensionSpines)[0]);
    EXPECT_TRUE(bSide);
    cNode.GetSpineInfo(1, 0, pSpine, pSkin, pBlend, bSide, bBreak, false);
    EXPECT_EQ(pSpine, &(*sLod.m_pExtensionSpines)[1]);
    EXPECT_FALSE(bSide);
    cNode.GetSpineInfo(-1, 0, pSpine, pSkin, pBlend, bSide, bBreak, false);
    EXPECT_EQ(pSpine, &sLod.m_cGeometry.m_vSamples);
    cNode.GetSpineInfo(-5, 0, pSpine, pSkin, pBlend, bSide, bBreak, false);
    EXPECT_EQ(pSpine, sLod.m_pBottomSpine.get());
}

TEST(BranchNodeSpines, ChildrenAnchorAlongLodZerosSamples)
{
    CBranchNode cNode;
    OrlVec3 vecPosition;
    OrlMatrix3 matFrame;
    OrlMatrix3 matAttachment;
    float fDistance = -1.0f;
    float fLimit = 0.0f;
    const auto Anchor = [&](float fPercent, float fTurn)
    {
        return cNode.ComputeAnchorPoint(fPercent, fTurn, 0, vecPosition, matFrame, matAttachment, fDistance,
                                        fLimit, nullptr, 0, nullptr, false);
    };
    cNode.m_bValidPosition.store(true);
    EXPECT_FALSE(Anchor(0.5f, 0.0f));

    cNode.m_cLod0.m_cGeometry.m_vSamples = Spine(3, 4);
    ASSERT_TRUE(Anchor(0.25f, 0.0f));
    EXPECT_VEC3_NEAR(vecPosition, OrlVec3(0.0f, 0.0f, 0.5f), c_fTolerance);
    EXPECT_NEAR(fDistance, 0.5f, c_fTolerance);
    // A quarter turn about the spine.
    ASSERT_TRUE(Anchor(1.0f, 0.25f));
    EXPECT_VEC3_NEAR(vecPosition, OrlVec3(0.0f, 0.0f, 2.0f), c_fTolerance);
    EXPECT_VEC3_NEAR(matFrame * OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(0.0f, 0.0f, 1.0f), c_fTolerance);
    EXPECT_NEAR(std::fabs((matFrame * OrlVec3(1.0f, 0.0f, 0.0f)).Dot(OrlVec3(1.0f, 0.0f, 0.0f))), 0.0f,
                c_fTolerance);
    // Past the end there is no anchor.
    EXPECT_FALSE(Anchor(1.5f, 0.0f));

    cNode.m_bValidPosition.store(false);
    EXPECT_FALSE(Anchor(0.5f, 0.0f));
}

TEST_F(BranchSkin, TheTilingStyleKeepsOrDropsTheTileData)
{
    m_cTree.Model().SetNumLods(3);
    m_cTrunk.m_vSpine = Spine(3, 4);
    Set(m_cTrunk, CBranchNode::REC_UV_TILING_STYLE, 2);
    m_cTrunk.ComputeSkin();
    ASSERT_NE(m_cTrunk.m_pUvCutData, nullptr);
    EXPECT_TRUE(m_cTrunk.m_pUvCutData->m_bPatchwork);
    EXPECT_EQ(m_cTrunk.m_pUvCutData->m_vCuts.size(), 3u);
    EXPECT_TRUE(m_cTrunk.HasUvTiles());
    EXPECT_TRUE(m_cTrunk.ExtensionsRequireSeams());

    // An extension without tiles of its own follows its parent's seams, without patchwork.
    CBranchNode& cExtension = AddBranch(&m_cTrunk);
    cExtension.m_bExtension.store(true);
    cExtension.m_vSpine = Spine(3, 4);
    cExtension.ComputeSkin();
    ASSERT_NE(cExtension.m_pUvCutData, nullptr);
    EXPECT_FALSE(cExtension.m_pUvCutData->m_bPatchwork);
    EXPECT_EQ(cExtension.GetBranchMaterialIndex(), CBranchNode::REC_MATERIALS_EXTENSION);

    // One that overrides the extension V coordinates does not.
    Set(cExtension, CBranchNode::REC_UV_OVERRIDE_V_FOR_EXTENSIONS, 1);
    cExtension.ComputeSkin();
    EXPECT_EQ(cExtension.m_pUvCutData, nullptr);

    Set(m_cTrunk, CBranchNode::REC_UV_TILING_STYLE, 0);
    m_cTrunk.ComputeSkin();
    EXPECT_EQ(m_cTrunk.m_pUvCutData, nullptr);
    EXPECT_EQ(m_cTrunk.GetBranchMaterialIndex(), CBranchNode::REC_MATERIALS_BRANCH);
}

TEST_F(BranchSkin, DecoratorsBuildOnlyThroughTheDecoratorStep)
{
    m_cTrunk.m_vSpine = Spine(3, 4);
    Set(m_cTrunk, CBranchNode::REC_DECORATOR_ENABLED, true);
    m_cTrunk.ComputeSkin();
    EXPECT_TRUE(m_cTrunk.m_cLod0.m_cGeometry.m_vSamples.empty());
    EXPECT_FALSE(m_cTrunk.m_bHasSkin.load());
    m_cTrunk.m_bValidPosition.store(false);
    m_cTrunk.ComputeLodSkin(0, 0.0f, false, OrlVec3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f, true);
    EXPECT_FALSE(m_cTrunk.m_bValidPosition.load());
}

// --- The split and feature decisions ---------------------------------------------------------------------------

TEST_F(BranchSkin, SplitEndsNeedTwoUTilesAndAPolygonSkin)
{
    struct SCase
    {
        const char* szName;
        float fChance;
        int nUTiles;
        bool bBroken;
        bool bSubDivision;
        int nSpots;
        std::vector<int> vMessages;
    };
    const SCase asCases[] = {
        {"no chance", 0.0f, 1, false, false, 1, {}},
        {"certain, one U tile", 1.0f, 1, false, false, 1, {26}},
        {"certain, two U tiles", 1.0f, 2, false, false, 2, {}},
        {"broken spine", 1.0f, 1, true, false, 1, {}},
        {"sub-division branch", 1.0f, 2, false, true, 1, {27}},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.szName);
        m_cGenerator.GetReporter()->Clear();
        CBranchNode& cNode = AddBranch(nullptr);
        cNode.m_vSpine = Spine(3, 4);
        cNode.m_bBroken = sCase.bBroken;
        cNode.m_bSubDivision = sCase.bSubDivision;
        Set(cNode, CBranchNode::REC_SPLITS_CHANCE, sCase.fChance);
        Set(cNode, CBranchNode::REC_UV_U_ABSOLUTE, sCase.nUTiles);
        cNode.ComputeSkin();
        EXPECT_EQ(cNode.m_nNumExtensionSpots, sCase.nSpots);
        EXPECT_EQ(cNode.GetNumExtensionSpots(), sCase.nSpots);
        EXPECT_EQ(cNode.m_cLod0.m_pExtensionSpines != nullptr, sCase.nSpots == 2);
        EXPECT_EQ(Reports(), sCase.vMessages);
    }
}

TEST_F(BranchSkin, TheSplitDrawIsSeeded)
{
    // The chance is compared with the first draw of a stream seeded with the split seed.
    const float fDraw = CRandom(1234u).GetNext();
    for (const float fChance : {fDraw * 0.5f, fDraw * 1.5f})
    {
        CBranchNode& cNode = AddBranch(nullptr);
        Set(cNode, CBranchNode::REC_SPLITS_SEED, 1234);
        Set(cNode, CBranchNode::REC_SPLITS_CHANCE, fChance);
        STexCoordValues sValues;
        sValues.m_fUTileCount = 4.0f;
        cNode.ComputeNumExtensionSpots(sValues);
        EXPECT_EQ(cNode.m_nNumExtensionSpots, fChance > fDraw ? 2 : 1) << fChance;
    }
}

TEST_F(BranchSkin, ASplitEndRefusesFeatures)
{
    m_cTree.Model().SetNumLods(1);
    CBranchNode& cNode = AddBranch(nullptr);
    cNode.m_vSpine = Spine(3, 4);
    // A girth to cut the feature into (the frame pass is not run here).
    cNode.m_fRadius = 0.5f;
    cNode.PrepareToBeVertexEdited();
    CVertexEditor* pEditor = cNode.GetVertexEditor(0, 0, true);
    ASSERT_NE(pEditor, nullptr);
    pEditor->CustomVertices().push_back(OrlVec2(0.5f, 0.5f));

    cNode.ComputeSkin();
    EXPECT_TRUE(cNode.m_cLod0.m_bHasFeatures);
    EXPECT_TRUE(Reports().empty());

    Set(cNode, CBranchNode::REC_SPLITS_CHANCE, 1.0f);
    Set(cNode, CBranchNode::REC_UV_U_ABSOLUTE, 2);
    cNode.ComputeSkin();
    EXPECT_FALSE(cNode.m_cLod0.m_bHasFeatures);
    EXPECT_EQ(cNode.GetNumExtensionSpots(), 2);
    // The split end's rings hold other vertex counts, so the vertex editor starts afresh as well.
    EXPECT_EQ(Reports(), (std::vector<int>{82, 103}));

    // Only polygon skins carry features.
    m_cGenerator.GetReporter()->Clear();
    Set(cNode, CBranchNode::REC_SPLITS_CHANCE, 0.0f);
    Set(cNode, CBranchNode::REC_SKIN_TYPE, static_cast<int>(CBranchNode::SKIN_SPINE_ONLY));
    cNode.ComputeSkin();
    EXPECT_FALSE(cNode.m_cLod0.m_bHasFeatures);
    const std::vector<int> vReports = Reports();
    EXPECT_EQ(std::count(vReports.begin(), vReports.end(), 82), 0);
}

TEST_F(BranchSkin, PaintMakesFeatures)
{
    m_cTrunk.m_vSpine = Spine(3, 4);
    m_cTrunk.ComputeSkin();
    EXPECT_FALSE(m_cTrunk.m_cLod0.m_bHasFeatures);
    m_cTrunk.m_pFreeHandData = std::make_unique<CNode::SFreeHandData>();
    m_cTrunk.m_pFreeHandData->m_sPaintRed.Allocate(4);
    m_cTrunk.ComputeSkin();
    EXPECT_TRUE(m_cTrunk.m_cLod0.m_bHasFeatures);
}

TEST_F(BranchSkin, AVertexEditorThatMustResetIsReported)
{
    m_cTree.Model().SetNumLods(1);
    m_cTrunk.m_vSpine = Spine(3, 4);
    // An editor bound to a skin of five vertices; the branch skin now has six.
    CSkin cOld;
    FillSkin(cOld, 5, OrlVec3(0.0f, 0.0f, 1.0f));
    cOld.CopyIndices(std::vector<unsigned int>{0, 1, 2});
    m_cTrunk.PrepareToBeVertexEdited();
    CVertexEditor* pEditor = m_cTrunk.GetVertexEditor(0, 0, true);
    ASSERT_NE(pEditor, nullptr);
    pEditor->InitFromSkin(&m_cTrunk, &cOld, 0, 0);
    CSkin& cSkin = m_cTrunk.m_cLod0.m_cGeometry.m_cSkin;
    FillSkin(cSkin, 6, OrlVec3(0.0f, 0.0f, 1.0f));
    cSkin.CopyIndices(std::vector<unsigned int>{0, 1, 2, 3, 4, 5});

    m_cTrunk.ComputeSkin();
    EXPECT_EQ(Reports(), (std::vector<int>{103}));
    EXPECT_EQ(pEditor->GetSkin(), &cSkin);

    // The same count again: the edits carry on without a word.
    m_cGenerator.GetReporter()->Clear();
    m_cTrunk.ComputeSkin();
    EXPECT_TRUE(Reports().empty());
}

// --- The sink ---------------------------------------------------------------------------------------------------

TEST_F(BranchSkin, TheSinkFollowsTheSecondSamplesFrame)
{
    CBranchNode::SLod sLod;
    sLod.m_cGeometry.m_vSamples = Spine(3, 4);
    // The second sample leans: its Z axis is +X.
    sLod.m_cGeometry.m_vSamples[1].m_mFrame = OrlMatrix3::Rotation(OrlVec3(0.0f, 1.0f, 0.0f), 90.0f);
    const OrlVec3 vecAxis = sLod.m_cGeometry.m_vSamples[1].m_mFrame * OrlVec3(0.0f, 0.0f, 1.0f);
    FillSkin(sLod.m_cGeometry.m_cSkin, 12, OrlVec3(0.0f, 0.0f, 1.0f));
    FillSkin(sLod.m_cGeometry.m_cBlendSkin, 4, OrlVec3(0.0f, 0.0f, 1.0f));
    sLod.m_pExtensionSpines = std::make_unique<std::array<std::vector<CSpineVertex>, 2>>();
    (*sLod.m_pExtensionSpines)[1] = Spine(2, 4);
    m_cTrunk.SetSink(0.5f);
    m_cTrunk.m_bHitObstruction = true;

    m_cTrunk.ApplySink(sLod, 0.0f);
    const OrlVec3 vecOffset = vecAxis * 0.5f;
    EXPECT_VEC3_NEAR(sLod.m_cGeometry.m_vSamples[0].m_vPosition, OrlVec3(0.0f, 0.0f, 0.0f) - vecOffset,
                     c_fTolerance);
    EXPECT_VEC3_NEAR(sLod.m_cGeometry.m_vSamples[2].m_vPosition, OrlVec3(0.0f, 0.0f, 2.0f) - vecOffset,
                     c_fTolerance);
    EXPECT_VEC3_NEAR(sLod.m_cGeometry.m_cSkin.GetVertices()[3].m_vecPosition,
                     OrlVec3(3.0f, 0.0f, 0.0f) - vecOffset, c_fTolerance);
    EXPECT_VEC3_NEAR(sLod.m_cGeometry.m_cBlendSkin.GetVertices()[1].m_vecPosition,
                     OrlVec3(1.0f, 0.0f, 0.0f) - vecOffset, c_fTolerance);
    EXPECT_VEC3_NEAR((*sLod.m_pExtensionSpines)[1][1].m_vPosition, OrlVec3(0.0f, 0.0f, 1.0f) - vecOffset,
                     c_fTolerance);
    EXPECT_EQ(Reports(), (std::vector<int>{22}));

    // Welded: the weld warning; a single sample: nothing moves and nothing is said.
    m_cGenerator.GetReporter()->Clear();
    m_cTrunk.m_bHitObstruction = false;
    m_cTrunk.m_bWelded = true;
    m_cTrunk.m_pWeldData = std::make_unique<CBranchNode::SWeldData>();
    m_cTrunk.ApplySink(sLod, 0.5f);
    EXPECT_EQ(Reports(), (std::vector<int>{52}));

    m_cGenerator.GetReporter()->Clear();
    CBranchNode::SLod sShort;
    sShort.m_cGeometry.m_vSamples = Spine(1, 4);
    FillSkin(sShort.m_cGeometry.m_cSkin, 4, OrlVec3(0.0f, 0.0f, 1.0f));
    m_cTrunk.ApplySink(sShort, 0.0f);
    EXPECT_VEC3_NEAR(sShort.m_cGeometry.m_vSamples[0].m_vPosition, OrlVec3(0.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_VEC3_NEAR(sShort.m_cGeometry.m_cSkin.GetVertices()[2].m_vecPosition, OrlVec3(2.0f, 0.0f, 0.0f),
                     0.0f);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(BranchSkin, ASunkBranchMovesItsSamplesWhenItsSkinIsBuilt)
{
    m_cTrunk.m_vSpine = Spine(3, 4);
    m_cTrunk.SetSink(2.0f);
    m_cTrunk.ComputeSkin();
    EXPECT_VEC3_NEAR(m_cTrunk.m_cLod0.m_cGeometry.m_vSamples[1].m_vPosition, OrlVec3(0.0f, 0.0f, -1.0f),
                     c_fTolerance);
    EXPECT_TRUE(Reports().empty());

    // Extensions continue their parent and are not sunk.
    CBranchNode& cExtension = AddBranch(&m_cTrunk);
    cExtension.m_bExtension.store(true);
    cExtension.m_vSpine = Spine(3, 4);
    cExtension.SetSink(2.0f);
    cExtension.ComputeSkin();
    EXPECT_VEC3_NEAR(cExtension.m_cLod0.m_cGeometry.m_vSamples[1].m_vPosition, OrlVec3(0.0f, 0.0f, 1.0f),
                     c_fTolerance);
}

// --- The join of an extension to its parent --------------------------------------------------------------------

TEST_F(BranchSkin, AnExtensionTakesItsParentsLastRing)
{
    // Parent: three rings of four vertices, normals +X; extension: two rings of four, normals +Y.
    m_cTrunk.m_cLod0.m_cGeometry.m_vSamples = Spine(3, 4);
    FillSkin(m_cTrunk.m_cLod0.m_cGeometry.m_cSkin, 12, OrlVec3(1.0f, 0.0f, 0.0f));
    CBranchNode& cExtension = AddBranch(&m_cTrunk);
    cExtension.m_bExtension.store(true);
    CBranchNode::SLod& sLod = cExtension.m_cLod0;
    sLod.m_cGeometry.m_vSamples = Spine(2, 4);
    FillSkin(sLod.m_cGeometry.m_cSkin, 8, OrlVec3(0.0f, 1.0f, 0.0f));
    for (unsigned int i = 0; i < 8; ++i)
    {
        sLod.m_cGeometry.m_cSkin.GetVertices()[i].m_vecPosition = OrlVec3(0.0f, 50.0f, static_cast<float>(i));
    }

    cExtension.JoinExtensionToParent(sLod, 0);
    const float fHalf = std::sqrt(0.5f);
    const CSkinVertex* pParent = m_cTrunk.m_cLod0.m_cGeometry.m_cSkin.GetVertices();
    const CSkinVertex* pOwn = sLod.m_cGeometry.m_cSkin.GetVertices();
    for (int k = 0; k < 4; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_VEC3_NEAR(pOwn[k].m_vecPosition, OrlVec3(8.0f + k, 0.0f, 0.0f), 0.0f);
        EXPECT_VEC3_NEAR(pOwn[k].m_vecNormal, OrlVec3(fHalf, fHalf, 0.0f), c_fTolerance);
        EXPECT_VEC3_NEAR(pParent[8 + k].m_vecNormal, OrlVec3(fHalf, fHalf, 0.0f), c_fTolerance);
        EXPECT_VEC3_NEAR(pParent[8 + k].m_vecTangent, OrlVec3(fHalf, fHalf, 0.0f), c_fTolerance);
        // The rest of the parent's skin is not touched.
        EXPECT_VEC3_NEAR(pParent[4 + k].m_vecNormal, OrlVec3(1.0f, 0.0f, 0.0f), 0.0f);
    }
    // The second ring keeps its place.
    EXPECT_VEC3_NEAR(pOwn[5].m_vecPosition, OrlVec3(0.0f, 50.0f, 5.0f), 0.0f);

    // A first ring of another size is not joined.
    CBranchNode& cOther = AddBranch(&m_cTrunk);
    cOther.m_bExtension.store(true);
    cOther.m_cLod0.m_cGeometry.m_vSamples = Spine(2, 5);
    FillSkin(cOther.m_cLod0.m_cGeometry.m_cSkin, 10, OrlVec3(0.0f, 1.0f, 0.0f));
    cOther.JoinExtensionToParent(cOther.m_cLod0, 0);
    EXPECT_VEC3_NEAR(cOther.m_cLod0.m_cGeometry.m_cSkin.GetVertices()[0].m_vecPosition,
                     OrlVec3(0.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_VEC3_NEAR(cOther.m_cLod0.m_cGeometry.m_cSkin.GetVertices()[0].m_vecNormal,
                     OrlVec3(0.0f, 1.0f, 0.0f), 0.0f);
}

TEST_F(BranchSkin, TheChildrenOfASplitEndJoinTheirOwnSpotsOnly)
{
    // The parent's end splits: spot 0's last ring is vertices 0..3, spot 1's is 3..6 (they share vertex 3).
    m_cTrunk.m_nNumExtensionSpots = 2;
    CBranchNode::SLod& sParent = m_cTrunk.m_cLod0;
    sParent.m_cGeometry.m_vSamples = Spine(2, 4);
    sParent.m_pExtensionSpines = std::make_unique<std::array<std::vector<CSpineVertex>, 2>>();
    (*sParent.m_pExtensionSpines)[0] = {Sample(2.0f, 1.0f, 0, 4)};
    (*sParent.m_pExtensionSpines)[1] = {Sample(2.0f, 1.0f, 3, 4)};
    FillSkin(sParent.m_cGeometry.m_cSkin, 7, OrlVec3(1.0f, 0.0f, 0.0f));
    ASSERT_EQ(m_cTrunk.GetNumExtensionSpots(), 2);

    CBranchNode& cSecond = AddBranch(&m_cTrunk);
    cSecond.m_bExtension.store(true);
    cSecond.m_nExtensionSpotIndex = 1;
    cSecond.m_cLod0.m_cGeometry.m_vSamples = Spine(2, 4);
    FillSkin(cSecond.m_cLod0.m_cGeometry.m_cSkin, 8, OrlVec3(0.0f, 1.0f, 0.0f));
    cSecond.JoinExtensionToParent(cSecond.m_cLod0, 0);

    const float fHalf = std::sqrt(0.5f);
    const CSkinVertex* pParent = sParent.m_cGeometry.m_cSkin.GetVertices();
    const CSkinVertex* pOwn = cSecond.m_cLod0.m_cGeometry.m_cSkin.GetVertices();
    // Spot 0's range is left alone, the shared vertex included.
    for (int i = 0; i <= 3; ++i)
    {
        EXPECT_VEC3_NEAR(pParent[i].m_vecNormal, OrlVec3(1.0f, 0.0f, 0.0f), 0.0f) << i;
    }
    // Inside the range both sides average; at its two ends the child only copies.
    EXPECT_VEC3_NEAR(pParent[4].m_vecNormal, OrlVec3(fHalf, fHalf, 0.0f), c_fTolerance);
    EXPECT_VEC3_NEAR(pParent[5].m_vecNormal, OrlVec3(fHalf, fHalf, 0.0f), c_fTolerance);
    EXPECT_VEC3_NEAR(pParent[6].m_vecNormal, OrlVec3(1.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_VEC3_NEAR(pOwn[0].m_vecNormal, OrlVec3(1.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_VEC3_NEAR(pOwn[3].m_vecNormal, OrlVec3(1.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_VEC3_NEAR(pOwn[0].m_vecPosition, OrlVec3(3.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_VEC3_NEAR(pOwn[3].m_vecPosition, OrlVec3(6.0f, 0.0f, 0.0f), 0.0f);
}

// --- Lower LODs -------------------------------------------------------------------------------------------------

TEST_F(BranchSkin, LowerLodsKeepTheNodeValidAndCarryNoBlendSkin)
{
    m_cTrunk.m_vSpine = Spine(3, 4);
    m_cTrunk.PrepareForLods(3);
    FillSkin(m_cTrunk.GetLod(1)->m_cGeometry.m_cBlendSkin, 4, OrlVec3(0.0f, 0.0f, 1.0f));
    m_cTrunk.GetLod(1)->m_bDead = true;
    m_cTrunk.ComputeLodSkin(1, 0.5f, false, OrlVec3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f, true);
    EXPECT_FALSE(m_cTrunk.IsLodDead(1));
    EXPECT_EQ(m_cTrunk.GetLod(1)->m_cGeometry.m_vSamples.size(), 3u);
    EXPECT_EQ(m_cTrunk.GetLod(1)->m_cGeometry.m_cBlendSkin.GetNumVertices(), 0u);
    // LOD 0's state is the skin pass's: only ComputeSkin sets it.
    EXPECT_FALSE(m_cTrunk.m_bHasSkin.load());

    // No samples: the LOD dies, the node stays as it was.
    m_cTrunk.m_vSpine.clear();
    m_cTrunk.m_bValidPosition.store(true);
    m_cTrunk.ComputeLodSkin(2, 1.0f, false, OrlVec3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f, true);
    EXPECT_TRUE(m_cTrunk.IsLodDead(2));
    EXPECT_TRUE(m_cTrunk.m_bValidPosition.load());
}

TEST_F(BranchSkin, ALodBelowANodeThatIsNotAStitchIsDeadWhenAsked)
{
    CBranchNode& cChild = AddBranch(&m_cTrunk);
    cChild.m_vSpine = Spine(3, 4);
    cChild.PrepareForLods(2);
    cChild.GetLod(1)->m_cGeometry.m_vSamples = Spine(2, 4);
    FillSkin(cChild.m_cLod0.m_cGeometry.m_cSkin, 12, OrlVec3(0.0f, 0.0f, 1.0f));
    cChild.m_cLod0.m_cGeometry.m_cSkin.GetExtras()[5].m_vecSpinePosition = OrlVec3(0.0f, 0.0f, 1.0f);
    cChild.ComputeLodSkin(1, 1.0f, true, OrlVec3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f, true);
    EXPECT_TRUE(cChild.IsLodDead(1));
    EXPECT_TRUE(cChild.GetLod(1)->m_cGeometry.m_vSamples.empty());
    // LOD 0's vertices now fall to their spine samples at the lower LOD.
    EXPECT_VEC3_NEAR(cChild.m_cLod0.m_cGeometry.m_cSkin.GetVertices()[5].m_vecLodPosition,
                     OrlVec3(0.0f, 0.0f, 1.0f), 0.0f);
}

TEST_F(BranchSkin, TheWeldDataIsTheNodesOwnAfterEveryBuild)
{
    m_cTrunk.m_vSpine = Spine(4, 4);
    SampleEvery(m_cTrunk, 4);
    m_cTrunk.m_bWelded = true;
    m_cTrunk.m_pWeldData = std::make_unique<CBranchNode::SWeldData>();
    CBranchNode::SWeldData* pOwn = m_cTrunk.m_pWeldData.get();
    m_cTrunk.PrepareForLods(3);
    m_cTrunk.ComputeSkin();
    // LOD 0's sampling sets the weld sample count; the lower LODs' substitutes (1) do not replace it.
    const int nWeldSamples = m_cTrunk.m_pWeldData->m_nWeldSamples;
    EXPECT_GT(nWeldSamples, 1);
    m_cTrunk.ComputeLodSkin(1, 0.5f, false, OrlVec3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f, true);
    m_cTrunk.ComputeLodSkin(2, 1.0f, false, OrlVec3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f, false);
    EXPECT_EQ(m_cTrunk.m_pWeldData.get(), pOwn);
    EXPECT_EQ(m_cTrunk.m_pWeldData->m_nWeldSamples, nWeldSamples);

    // A substitute handed in is the caller's: the node's record comes back, the substitute survives.
    CBranchNode::SWeldData sSubstitute;
    sSubstitute.m_nWeldSamples = 1;
    m_cTrunk.ComputeBranch(*m_cTrunk.GetLod(1), 0.5f, 1, &sSubstitute);
    EXPECT_EQ(m_cTrunk.m_pWeldData.get(), pOwn);
    EXPECT_EQ(sSubstitute.m_nWeldSamples, 1);
}

// --- In a model ----------------------------------------------------------------------------------------------

TEST(BranchNodeModel, AModelMakesBranchNodesWithTheirGeneratorsValues)
{
    dvtest::SysApp().Clear();
    dvtest::CTestTreeBuilder cTree;
    CTreeModel& cModel = cTree.Model();
    CBranchNode* pTemplate = cTree.KeepTemplate(std::make_unique<CBranchNode>());
    dvtest::CRowGenerator* pTrunks = cTree.AddRowGenerator(pTemplate, cModel.GetTreeGenerator(), 2);
    dvtest::CRowGenerator* pBranches = cTree.AddRowGenerator(pTemplate, pTrunks, 3);
    EXPECT_TRUE(cTree.Compute());
    ASSERT_EQ(pTrunks->GetNodes().size(), 2u);
    ASSERT_EQ(pBranches->GetNodes().size(), 6u);
    for (CNode* pNode : pBranches->GetNodes())
    {
        auto* pBranch = dynamic_cast<CBranchNode*>(pNode);
        ASSERT_NE(pBranch, nullptr);
        // The generator gave the node its values: the record defaults.
        EXPECT_FLOAT_EQ(pBranch->RecordFloat(CBranchNode::REC_SKIN_VISIBILITY), 1.0f);
        EXPECT_EQ(pBranch->RecordInt(CBranchNode::REC_UV_U_ABSOLUTE), 1);
        // The frame pass gives the node its spine; the model's one level of detail draws the node's own
        // skin and the levels the model does not have draw nothing.
        ASSERT_FALSE(pBranch->m_vSpine.empty());
        ASSERT_EQ(cModel.GetNumLods(), 1);
        for (int nLod = 0; nLod < 4; ++nLod)
        {
            std::vector<CSkin*> vSkins;
            pBranch->GetRenderedSkins(nLod, vSkins, true);
            if (nLod == 0)
            {
                ASSERT_EQ(vSkins.size(), 1u);
                EXPECT_EQ(vSkins[0], &pBranch->m_cLod0.m_cGeometry.m_cSkin);
                EXPECT_GT(vSkins[0]->GetNumIndices(), 0u);
            }
            else
            {
                EXPECT_TRUE(vSkins.empty()) << nLod;
            }
        }
    }
}

// A whole branch tree through the model and its document: a trunk on the start node and two levels of
// welded branches, all with a textured bark material and wind, three levels of detail; computed on one
// and on sixteen threads, saved, loaded back and computed again, with the branch and blend meshes of every
// node and every level compared byte for byte.
namespace
{
constexpr int c_nBarkMaterial = 40;
constexpr int c_nLods = 3;

struct STreeResult
{
    std::map<std::vector<std::size_t>, std::vector<unsigned char>> m_mapMeshes;
    std::size_t m_uiNodes = 0;
    std::size_t m_uiWelded = 0;
    std::size_t m_uiTextured = 0;
    std::size_t m_uiWindy = 0;
    // Export chunks of the branch nodes, and those in bark.
    std::size_t m_uiChunks = 0;
    std::size_t m_uiBarkChunks = 0;
    // Vertices of every level's branch skins, summed over the nodes.
    std::vector<std::size_t> m_vLodVertices = std::vector<std::size_t>(c_nLods, 0);
};

// The meshes of every branch node of the model by its place in the tree.
STreeResult Meshes(CTreeModel& cModel)
{
    STreeResult sResult;
    for (CBranchNode* pNode : dvtest::TreeNodesOfKind<CBranchNode>(cModel))
    {
        if (pNode->m_cLod0.m_cGeometry.m_cSkin.GetNumVertices() == 0)
        {
            continue;
        }
        ++sResult.m_uiNodes;
        std::vector<unsigned char>& vBytes = sResult.m_mapMeshes[dvtest::PlaceInTree(pNode)];
        const int nRecords = pNode->GetNumLodRecords();
        dvtest::AppendBytes(&nRecords, 1, vBytes);
        for (int nLod = 0; nLod < nRecords; ++nLod)
        {
            const CBranchNode::SLod* pLod = pNode->GetLod(nLod);
            const unsigned char ucDead = pLod->m_bDead ? 1u : 0u;
            dvtest::AppendBytes(&ucDead, 1, vBytes);
            dvtest::AppendSkinBytes(&pLod->m_cGeometry.m_cSkin, vBytes);
            dvtest::AppendSkinBytes(&pLod->m_cGeometry.m_cBlendSkin, vBytes);
            if (nLod < c_nLods)
            {
                sResult.m_vLodVertices[static_cast<std::size_t>(nLod)] +=
                    pLod->m_bDead ? 0u : pLod->m_cGeometry.m_cSkin.GetNumVertices();
            }
        }
        const CSkin& cSkin = pNode->m_cLod0.m_cGeometry.m_cSkin;
        sResult.m_uiWelded +=
            pNode->m_bWelded && pNode->m_cLod0.m_cGeometry.m_cBlendSkin.GetNumVertices() > 0;
        int nUvArea = 0;
        sResult.m_uiTextured += pNode->InheritBranchMaterial(CBranchNode::REC_MATERIALS_BRANCH, nUvArea) ==
                                static_cast<std::uint32_t>(c_nBarkMaterial);
        const CSkinVertex* pLast = cSkin.GetVertices() + cSkin.GetNumVertices() - 1;
        sResult.m_uiWindy += std::any_of(pLast->m_sWindData.m_afData, pLast->m_sWindData.m_afData + 12,
                                         [](float f) { return f != 0.0f; });
    }
    CTreeGeometry cGeometry(&cModel);
    cModel.GatherExportData(cGeometry);
    for (const STreeGeometryChunk& sChunk : cGeometry.GetChunks())
    {
        if (dynamic_cast<const CBranchNode*>(sChunk.m_pNode) == nullptr || sChunk.m_pSkin == nullptr)
        {
            continue;
        }
        ++sResult.m_uiChunks;
        sResult.m_uiBarkChunks += sChunk.m_nMaterial == c_nBarkMaterial;
    }
    return sResult;
}

// A branch tree: an upright trunk, branches welded to it, twigs welded to the branches; a bark texture
// taller than wide on every level, wind on every level, three dynamic levels of detail.
void Build(CTreeDocument& cDocument, const std::vector<std::vector<std::string>>& vMoreEdits = {})
{
    CTreeModel& cModel = cDocument.GetModel();
    cModel.SetUseQuantumComputing(false);
    CAssets& cAssets = *cModel.GetAssets();
    CAssets::SMaterial& sBark = cAssets.Materials()[cAssets.MakeNewMaterial("bark", c_nBarkMaterial)];
    sBark.m_aMaps[MAP_COLOR].m_strTexFilename = "bark_color.png";
    sBark.m_aMaps[MAP_COLOR].m_vecTexSize = OrlVec2(256.0f, 1024.0f);

    CNode* pTemplate = cModel.GetNodeTemplate("Branch");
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
    // Levels as the document gives generators it links below a parent; the LOD build walks them.
    pTrunk->SetLevel(1);
    pBranches->SetLevel(2);
    pTwigs->SetLevel(3);
    const std::string strTree = cModel.GetTreeGenerator()->GetName();
    const std::vector<std::vector<std::string>> vEdits = {
        {"Trunk", "Spine:Orientation:Start angle", "0.5"},
        {"Branches", "Spine:Orientation:Start angle", "0.3"},
        {"Branches", "Generation:Frequency", "8"},
        {"Twigs", "Generation:Frequency", "20"},
        {"Branches", "Skin:Welding:Enabled", "true"},
        {"Twigs", "Skin:Welding:Enabled", "true"},
        {strTree, "Dynamic LOD:Enabled", "true"},
        {strTree, "Dynamic LOD:Number", std::to_string(c_nLods)},
    };
    for (const std::vector<std::vector<std::string>>* pEdits : {&vEdits, &vMoreEdits})
    {
        for (const std::vector<std::string>& vEdit : *pEdits)
        {
            EXPECT_TRUE(cModel.EditProperty(vEdit[0], vEdit[1], vEdit[2])) << vEdit[0] << " " << vEdit[1];
        }
    }
    for (CGenerator* pGenerator : {pTrunk, pBranches, pTwigs})
    {
        // As when the bark is dropped onto the generator.
        pGenerator->ReplaceMaterialId(0, c_nBarkMaterial, CBranchNode::REC_MATERIALS_BRANCH, true, false);
        EXPECT_TRUE(cModel.EditProperty(pGenerator->GetName(), "Wind:Lumberyard:Apply", "true"));
    }
    cModel.RandomizeWithSeed(3);
}

void Compute(CTreeModel& cModel)
{
    bool bChanged = false;
    cModel.ComputeNormal(bChanged);
    cModel.ComputeLods(false);
}

class BranchTree : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterGenerationModes();
        RegisterGeneratorKinds();
    }
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        // The material rows' weight curves and UV patches are the application's custom properties.
        dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
    }
    void TearDown() override { omp_set_num_threads(m_nThreads); }

    std::string Path(const std::string& strName) const
    {
        return m_cDir.filePath(QString::fromStdString(strName)).toStdString();
    }

    QTemporaryDir m_cDir;
    const int m_nThreads = omp_get_max_threads();
};

TEST_F(BranchTree, ComputesTheSameMeshesOnAnyThreadCountAndAfterASaveAndReload)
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
            ASSERT_TRUE(cDocument.SaveFile(Path("branches.dvm"), false, false));
        }
    }
    const STreeResult& sFirst = vRuns[0];
    // A trunk with branches and twigs (those too near an end of their parent to weld are dropped); every
    // branch and twig welded, every node in bark and wind.
    ASSERT_GE(sFirst.m_uiNodes, 20u);
    EXPECT_EQ(sFirst.m_uiWelded, sFirst.m_uiNodes - 1u);
    EXPECT_EQ(sFirst.m_uiTextured, sFirst.m_uiNodes);
    EXPECT_EQ(sFirst.m_uiWindy, sFirst.m_uiNodes);
    // The export takes every branch mesh and every band welding one to its parent, all in bark.
    EXPECT_EQ(sFirst.m_uiChunks, sFirst.m_uiNodes + sFirst.m_uiWelded);
    EXPECT_EQ(sFirst.m_uiBarkChunks, sFirst.m_uiChunks);
    // Every lower level is coarser than the one above it.
    for (std::size_t nLod = 1; nLod < sFirst.m_vLodVertices.size(); ++nLod)
    {
        EXPECT_GT(sFirst.m_vLodVertices[nLod], 0u) << nLod;
        EXPECT_LT(sFirst.m_vLodVertices[nLod], sFirst.m_vLodVertices[nLod - 1]) << nLod;
    }
    EXPECT_TRUE(sFirst.m_mapMeshes == vRuns[1].m_mapMeshes);

    // The saved document loads into a model that computes the same tree.
    omp_set_num_threads(4);
    CTreeDocument cLoaded;
    ASSERT_TRUE(cLoaded.LoadFile(Path("branches.dvm"), false, nullptr, false));
    cLoaded.GetModel().SetUseQuantumComputing(false);
    cLoaded.GetModel().SetComputeThreadCount(4);
    Compute(cLoaded.GetModel());
    const STreeResult sReloaded = Meshes(cLoaded.GetModel());
    EXPECT_EQ(sFirst.m_uiNodes, sReloaded.m_uiNodes);
    EXPECT_EQ(sFirst.m_vLodVertices, sReloaded.m_vLodVertices);
    EXPECT_TRUE(sFirst.m_mapMeshes == sReloaded.m_mapMeshes);
}
// A Direction force and a Curl force bend the branches and twigs: the bent tree is the same on 1 and 16
// threads and after a save and reload, and differs from the unbent one.
TEST_F(BranchTree, ATreeBentByForcesComputesTheSameMeshesOnAnyThreadCountAndAfterASaveAndReload)
{
    const auto fnAddForces = [](CTreeModel& cModel)
    {
        for (CForceObject::EType eType : {CForceObject::FORCE_DIRECTION, CForceObject::FORCE_CURL})
        {
            CForceObject* pForce = CObjectManager::NewForceObject(&cModel, eType);
            pForce->SetRotation(OrlVec4(1.0f, 0.0f, 0.0f, eType == CForceObject::FORCE_CURL ? 60.0f : 90.0f));
            pForce->GetStrengthProperty()->SetAsDouble(eType == CForceObject::FORCE_CURL ? 0.4 : 0.8);
        }
        cModel.UpdateForcesOnGenerators();
        for (CGenerator* pGenerator : cModel.GetGenerators())
        {
            if (pGenerator->GetName() != "Branches" && pGenerator->GetName() != "Twigs")
                continue;
            for (int i = 0; i < 2; ++i)
            {
                CSplineProperty* pCurve = pGenerator->GetForceProperty(i);
                ASSERT_NE(nullptr, pCurve);
                pCurve->m_bEnabled = true;
                pCurve->m_fValue = 1.0f;
                pCurve->MarkAsDirty();
            }
        }
    };
    std::vector<STreeResult> vRuns;
    for (int nThreads : {1, 16})
    {
        omp_set_num_threads(nThreads);
        CTreeDocument cDocument;
        cDocument.GetModel().SetComputeThreadCount(nThreads);
        Build(cDocument);
        fnAddForces(cDocument.GetModel());
        Compute(cDocument.GetModel());
        vRuns.push_back(Meshes(cDocument.GetModel()));
        if (nThreads == 16)
        {
            ASSERT_TRUE(cDocument.SaveFile(Path("bent.dvm"), false, false));
        }
    }
    ASSERT_GE(vRuns[0].m_uiNodes, 20u);
    EXPECT_TRUE(vRuns[0].m_mapMeshes == vRuns[1].m_mapMeshes);

    CTreeDocument cUnbent;
    Build(cUnbent);
    Compute(cUnbent.GetModel());
    EXPECT_FALSE(Meshes(cUnbent.GetModel()).m_mapMeshes == vRuns[0].m_mapMeshes);

    omp_set_num_threads(4);
    CTreeDocument cLoaded;
    ASSERT_TRUE(cLoaded.LoadFile(Path("bent.dvm"), false, nullptr, false));
    ASSERT_EQ(cLoaded.GetModel().GetForceObjects().size(), 2u);
    cLoaded.GetModel().SetUseQuantumComputing(false);
    cLoaded.GetModel().SetComputeThreadCount(4);
    Compute(cLoaded.GetModel());
    EXPECT_TRUE(Meshes(cLoaded.GetModel()).m_mapMeshes == vRuns[0].m_mapMeshes);
}

// Several bones on every branch and twigs on the branches: the bone pass below the trunk runs on the
// compute team, its children hanging on different bones of the trunk and the twigs on different bones of
// their branches. The skeleton (IDs, links, masses) and the bone IDs export stamps into the meshes are
// the same on any thread count, whole or sliced: after a compute of an unchanged tree, and after one that
// changes how many bones each branch builds, so that every part of the pass but the first numbers its
// bones from elsewhere than at the walk before.
TEST_F(BranchTree, BuildsTheSameSkeletonOnAnyThreadCountWholeOrSliced)
{
    const std::vector<std::vector<std::string>> vEdits = {
        {"Trunk", "Physics:Bones", "6"},
        {"Branches", "Physics:Bones", "4"},
        {"Twigs", "Physics:Bones", "2"},
    };
    struct SCase
    {
        int m_nThreads;
        bool m_bSliced;
    };
    std::vector<unsigned char> vReference;
    for (const SCase& sCase : {SCase{1, false}, SCase{1, true}, SCase{4, false}, SCase{4, true},
                               SCase{16, false}, SCase{16, true}})
    {
        omp_set_num_threads(sCase.m_nThreads);
        CTreeDocument cDocument;
        CTreeModel& cModel = cDocument.GetModel();
        cModel.SetComputeThreadCount(sCase.m_nThreads);
        Build(cDocument, vEdits);
        Compute(cModel);
        // Two more computes as edits give, sliced with a clock that stands still where asked.
        cModel.SetUseQuantumComputing(sCase.m_bSliced);
        cModel.SetComputeClock([]() { return 0.0; });
        const std::vector<CBranchNode*> vNodes = dvtest::TreeNodesOfKind<CBranchNode>(cModel);
        // The trunk holds more than the 64 children and grandchildren that split the pass.
        ASSERT_GE(vNodes.size(), 1u + 64u);
        std::vector<unsigned char> vResult;
        std::vector<std::size_t> vBoneCounts;
        for (const char* szBranchBones : {"4", "7"})
        {
            ASSERT_TRUE(cModel.EditProperty("Branches", "Physics:Bones", szBranchBones));
            for (CBranchNode* pNode : vNodes)
            {
                pNode->MarkFrameAsDirty();
            }
            Compute(cModel);
            ASSERT_EQ(cModel.m_vBones.size(), 1u);
            std::size_t nBones = 0;
            dvtest::AppendBoneBytes(cModel.m_vBones[0], vResult, nBones);
            vBoneCounts.push_back(nBones);
            // The branches build several bones each.
            EXPECT_GT(nBones, vNodes.size() + 32u) << sCase.m_nThreads;
            EXPECT_EQ(cModel.m_vBones[0].m_uiNumChildren + 1u, nBones) << sCase.m_nThreads;
            // The meshes as export stamps them with their bones.
            CTreeGeometry cGeometry(&cModel);
            cModel.GatherExportData(cGeometry);
            for (const auto& pairMesh : Meshes(cModel).m_mapMeshes)
            {
                vResult.insert(vResult.end(), pairMesh.second.begin(), pairMesh.second.end());
            }
        }
        EXPECT_LT(vBoneCounts[0], vBoneCounts[1]) << sCase.m_nThreads;
        if (vReference.empty())
        {
            vReference = vResult;
        }
        EXPECT_TRUE(vResult == vReference) << sCase.m_nThreads << " threads, sliced " << sCase.m_bSliced;
    }
}

// The places in the tree of every generator's nodes, list by list: the order the levels of detail, the
// export and the selection walk them in.
std::vector<std::vector<std::size_t>> NodeLists(CTreeModel& cModel)
{
    std::vector<std::vector<std::size_t>> vLists;
    for (const CGenerator* pGenerator : cModel.GetGenerators())
    {
        vLists.push_back({pGenerator->GetNodes().size()});
        for (const CNode* pNode : pGenerator->GetNodes())
        {
            vLists.push_back(dvtest::PlaceInTree(pNode));
        }
    }
    return vLists;
}

// Branches and twigs placed in the classic mode, whose parents place their children on every thread at
// once: the generators' node lists, and with them the levels of detail (twigs of equal scores, the leaf
// jitter drawn in list order), are the same on any thread count, whole or sliced, run after run, and after
// a save and reload. A second compute adds children to parents that have some, as a larger frequency does.
TEST_F(BranchTree, ClassicPlacementGivesTheSameNodeOrderAndLevelsOfDetailOnAnyThreadCount)
{
    const std::vector<std::vector<std::string>> vClassic = {
        {"Branches", "Generation:Mode", "0"},
        {"Twigs", "Generation:Mode", "0"},
    };
    struct SCase
    {
        int m_nThreads;
        bool m_bSliced;
        int m_nRepeats;
    };
    using SResult = std::pair<std::vector<std::vector<std::size_t>>, STreeResult>;
    std::vector<SResult> vReference;
    for (const SCase& sCase : {SCase{1, false, 1}, SCase{1, true, 1}, SCase{4, false, 4}, SCase{4, true, 2},
                               SCase{16, false, 20}, SCase{16, true, 4}})
    {
        for (int nRepeat = 0; nRepeat < sCase.m_nRepeats; ++nRepeat)
        {
            omp_set_num_threads(sCase.m_nThreads);
            CTreeDocument cDocument;
            CTreeModel& cModel = cDocument.GetModel();
            cModel.SetComputeThreadCount(sCase.m_nThreads);
            Build(cDocument, vClassic);
            Compute(cModel);
            std::vector<SResult> vResults{{NodeLists(cModel), Meshes(cModel)}};
            if (vReference.empty())
            {
                ASSERT_TRUE(cDocument.SaveFile(Path("classic.dvm"), false, false));
            }
            cModel.SetUseQuantumComputing(sCase.m_bSliced);
            cModel.SetComputeClock([]() { return 0.0; });
            ASSERT_TRUE(cModel.EditProperty("Branches", "Generation:Frequency", "10"));
            ASSERT_TRUE(cModel.EditProperty("Twigs", "Generation:Frequency", "24"));
            Compute(cModel);
            vResults.emplace_back(NodeLists(cModel), Meshes(cModel));
            ASSERT_GT(vResults[1].second.m_uiNodes, vResults[0].second.m_uiNodes);
            if (vReference.empty())
            {
                vReference = vResults;
                continue;
            }
            for (std::size_t i = 0; i < vResults.size(); ++i)
            {
                EXPECT_TRUE(vResults[i].first == vReference[i].first)
                    << "node lists of compute " << i << ", " << sCase.m_nThreads << " threads, sliced "
                    << sCase.m_bSliced << ", run " << nRepeat;
                EXPECT_TRUE(vResults[i].second.m_mapMeshes == vReference[i].second.m_mapMeshes)
                    << "meshes of compute " << i << ", " << sCase.m_nThreads << " threads, sliced "
                    << sCase.m_bSliced << ", run " << nRepeat;
            }
        }
    }

    omp_set_num_threads(16);
    CTreeDocument cLoaded;
    ASSERT_TRUE(cLoaded.LoadFile(Path("classic.dvm"), false, nullptr, false));
    cLoaded.GetModel().SetUseQuantumComputing(false);
    cLoaded.GetModel().SetComputeThreadCount(16);
    Compute(cLoaded.GetModel());
    EXPECT_TRUE(NodeLists(cLoaded.GetModel()) == vReference.front().first);
    EXPECT_TRUE(Meshes(cLoaded.GetModel()).m_mapMeshes == vReference.front().second.m_mapMeshes);
}
} // namespace

// The frames of a vertex follow from its neighbours around its ring and along the branch alone: a vertex
// whose neighbours are the same gets the same frames bit for bit in a ring of any vertex count, whichever
// group of vertices its ring's pass takes it in (rings of fewer than eight, eight at a time, and an
// overlapping last group).
TEST_F(BranchSkin, AVertexWithTheSameNeighboursGetsTheSameFramesInARingOfAnyCount)
{
    // Vertex i of ring j off a straight spine, the same whatever the ring's count; each ring ends in its
    // seam vertex, on its first.
    const auto Position = [](int i, int j)
    {
        const float a = 0.37f * static_cast<float>(i);
        const float r = 1.0f + 0.1f * std::sin(1.3f * static_cast<float>(i) + static_cast<float>(j));
        return OrlVec3(std::cos(a) * r, std::sin(a) * r,
                       static_cast<float>(j) + 0.05f * std::cos(2.1f * static_cast<float>(i)));
    };
    const auto Frames = [&](int nRing)
    {
        CBranchNode& cNode = AddBranch(&m_cTrunk);
        CBranchNode::SLod& sLod = cNode.m_cLod0;
        sLod.m_cGeometry.m_vSamples = Spine(3, nRing);
        CSkin& cSkin = sLod.m_cGeometry.m_cSkin;
        cSkin.SetNumVertices(static_cast<unsigned int>(3 * nRing));
        for (int j = 0; j < 3; ++j)
        {
            for (int i = 0; i < nRing; ++i)
            {
                cSkin.GetVertices()[j * nRing + i].m_vecPosition = Position(i < nRing - 1 ? i : 0, j);
            }
        }
        cNode.ComputeBranchNormals(sLod);
        // The middle ring's vertices.
        return std::vector<CSkinVertex>(cSkin.GetVertices() + nRing, cSkin.GetVertices() + 2 * nRing);
    };
    const std::vector<CSkinVertex> vWide = Frames(24);
    for (const int nRing : {5, 6, 7, 8, 9, 12, 13, 15, 16, 17, 21})
    {
        const std::vector<CSkinVertex> vRing = Frames(nRing);
        // Vertices 1 to nRing - 3 have the neighbours of the wide ring's vertices of their index.
        for (int k = 1; k <= nRing - 3; ++k)
        {
            SCOPED_TRACE("ring of " + std::to_string(nRing) + ", vertex " + std::to_string(k));
            const CSkinVertex& cHere = vRing[static_cast<std::size_t>(k)];
            const CSkinVertex& cWide = vWide[static_cast<std::size_t>(k)];
            EXPECT_EQ(std::memcmp(&cHere.m_vecNormal, &cWide.m_vecNormal, sizeof(OrlVec3)), 0);
            EXPECT_EQ(std::memcmp(&cHere.m_vecBinormal, &cWide.m_vecBinormal, sizeof(OrlVec3)), 0);
            EXPECT_EQ(std::memcmp(&cHere.m_vecTangent, &cWide.m_vecTangent, sizeof(OrlVec3)), 0);
        }
    }
}
