#include "model/document/CMessageReporter.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"
#include "model/node/COffsetProperty.h"
#include "model/node/SManipulatorHandle.h"
#include "model/node/SPropertyRec.h"
#include "model/tree/CTreeModel.h"
#include "scene/SSkinChunk.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/VariantValues.h"

#include "framework/CRandom.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlVariant.h"
#include "geometry/CSkinVertex.h"
#include "geometry/SBranchWindData.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/StubNodeHost.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
using dvtest::CTestNode;

// A kind that answers some operations itself and records what reaches it.
class CRecordingNode : public CTestNode
{
public:
    using CTestNode::CTestNode;

    bool RecomputeSkinIfParentSkinChanged() const override { return m_bRecomputesSkin; }
    bool IsSubDivNode() const override { return m_bSubDivNode; }
    bool IsSubDivCage() const override { return m_pReturnCage != nullptr; }
    CNode* GetReturnCageNode() override { return m_pReturnCage; }
    CNode* ConfirmParent() override { return m_pConfirmedParent != nullptr ? m_pConfirmedParent : this; }

    int GetBoneIDForPercent(float fPercent, int nIndex) override
    {
        if (!m_bHasBones)
        {
            return CNode::GetBoneIDForPercent(fPercent, nIndex);
        }
        m_fBonePercent = fPercent;
        m_nBoneIndex = nIndex;
        return 42;
    }

    SBranchWindData GetBranchWindData(float fPercent, int nAnchorIndex, unsigned int uiLevel, int& nCount,
                                      bool bFlag) override
    {
        if (!m_bHasWind)
        {
            return CNode::GetBranchWindData(fPercent, nAnchorIndex, uiLevel, nCount, bFlag);
        }
        m_fWindPercent = fPercent;
        m_nWindAnchor = nAnchorIndex;
        nCount = 5;
        SBranchWindData sData;
        sData.m_afData[0] = 3.0f;
        return sData;
    }

    void ComputeFrame() override { m_pLog->push_back(m_strName + ".frame"); }
    void ComputeSkin() override { m_pLog->push_back(m_strName + ".skin"); }
    void ComputeExtra(CBone* pParent, float fTopZ, bool bGrassWind) override
    {
        m_pLog->push_back(m_strName + ".extra");
        CNode::ComputeExtra(pParent, fTopZ, bGrassWind);
    }
    void DrawImmediateModeExtras(bool bFlag, int nValue, EHintFlags eHints,
                                 const OrlCameraDescription* pCamera) override
    {
        m_pLog->push_back(m_strName + ".extras");
        CNode::DrawImmediateModeExtras(bFlag, nValue, eHints, pCamera);
    }

    bool m_bRecomputesSkin = false;
    bool m_bSubDivNode = false;
    bool m_bHasBones = false;
    bool m_bHasWind = false;
    CNode* m_pReturnCage = nullptr;
    CNode* m_pConfirmedParent = nullptr;
    float m_fBonePercent = -1.0f;
    int m_nBoneIndex = -1;
    float m_fWindPercent = -1.0f;
    int m_nWindAnchor = -99;
    std::string m_strName;
    std::vector<std::string>* m_pLog = nullptr;
};

static_assert(!std::is_copy_constructible<CNode>::value, "nodes are cloned, never copied");
static_assert(!std::is_copy_assignable<CNode>::value, "nodes are cloned, never copied");

// A model with one generator whose template is a test node.
class NodeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        m_cRoot.m_pLog = &m_vLog;
    }

    // A node of the generator, attached below pParent (when given) in the scene graph. The test owns
    // the root; children are owned through the graph and freed by the root's DestroyChildren.
    CRecordingNode* MakeChild(CNode* pParent, unsigned int uiSeedId, CGenerator* pGenerator = nullptr)
    {
        CRecordingNode* pNode = new CRecordingNode();
        pNode->m_uiSeedId = uiSeedId;
        pNode->m_pLog = &m_vLog;
        pNode->SetGenerator(pGenerator != nullptr ? pGenerator : &m_cGenerator);
        pNode->GetGenerator()->AddNode(pNode);
        if (pParent != nullptr)
        {
            pParent->AddChild(pNode, true);
        }
        return pNode;
    }

    // Destroys everything below the root at the end of each test.
    void TearDown() override { m_cRoot.DestroyChildren(); }

    CTreeModel m_cModel;
    CTestNode m_cTemplate;
    CGenerator m_cGenerator{&m_cModel, &m_cTemplate};
    CRecordingNode m_cRoot;
    std::vector<std::string> m_vLog;
};

// --- Construction -----------------------------------------------------------------------------------------

TEST_F(NodeTest, NewNodeHasDirtyFrameAndSkinAndNoValidPosition)
{
    const CTestNode cNode;
    EXPECT_TRUE(cNode.m_bFrameDirty.load());
    EXPECT_TRUE(cNode.m_bSkinDirty.load());
    EXPECT_FALSE(cNode.m_bChildrenDirty.load());
    EXPECT_FALSE(cNode.m_bValidPosition.load());
    EXPECT_FALSE(cNode.IsValidAncestor());
    EXPECT_TRUE(cNode.m_bHierarchyValid.load());
    EXPECT_TRUE(cNode.m_bAllowForces.load());
    EXPECT_FALSE(cNode.m_bGeometryReported.load());
    EXPECT_FALSE(cNode.m_bDeleted.load());
    EXPECT_FALSE(cNode.m_bPruned.load());
}

TEST_F(NodeTest, NewNodeHasStartDataAtInitialValues)
{
    const CTestNode cNode;
    EXPECT_EQ(cNode.m_uiSeedId, 0u);
    EXPECT_EQ(cNode.m_fAbsoluteStartPercent, 0.0f);
    EXPECT_EQ(cNode.m_fRelativeStartPercent, -1.0f);
    EXPECT_EQ(cNode.m_fRelativeStartPercentForParentCurve, -1.0f);
    EXPECT_EQ(cNode.m_fAngleStartPercent, 0.0f);
    EXPECT_EQ(cNode.m_fLocalSizeScalar, 1.0f);
    EXPECT_EQ(cNode.m_fInheritedSizeScalar, 1.0f);
    EXPECT_EQ(cNode.m_fRadiusLimit, -1.0f);
    EXPECT_EQ(cNode.m_fSecondRadiusLimit, -1.0f);
    EXPECT_EQ(cNode.m_nAnchorIndex, -1);
    EXPECT_EQ(cNode.m_nRayPlacementIndex, -1);
    EXPECT_EQ(cNode.m_nManipulatorHandleStart, -1);
    EXPECT_EQ(cNode.m_nComputeMarker, 5000000);
    EXPECT_EQ(cNode.m_nLocationMode, 2);
    EXPECT_EQ(cNode.m_nLocationCode, 0);
    for (std::int16_t nIndex : cNode.m_anCommonEditIndex)
    {
        EXPECT_EQ(nIndex, -1);
    }
    EXPECT_VEC3_NEAR(cNode.m_vecStartPosition, OrlVec3::kZero, 0.0f);
    EXPECT_MAT3_NEAR(cNode.m_matStartOrientation, OrlMatrix3(true), 0.0f);
    EXPECT_MAT3_NEAR(cNode.m_matAttachmentFrame, OrlMatrix3(true), 0.0f);
    EXPECT_MAT3_NEAR(cNode.m_matForceAlignment, OrlMatrix3(true), 0.0f);
    EXPECT_EQ(cNode.m_pGenerator, nullptr);
    EXPECT_EQ(cNode.m_pCommonProperties, nullptr);
    EXPECT_EQ(cNode.m_pOffsetProperties, nullptr);
    EXPECT_EQ(cNode.m_pHandDrawn, nullptr);
    EXPECT_EQ(cNode.m_pFreeHandData, nullptr);
    EXPECT_TRUE(cNode.m_vEdits.empty());
    EXPECT_TRUE(cNode.m_vForceOffsetProperties.empty());
    EXPECT_FALSE(cNode.m_cRayCast.IsStarted());
}

TEST_F(NodeTest, RandomStreamsStartAtSeedZero)
{
    CTestNode cNode;
    CRandom cSeedZero(0);
    const float fExpected = cSeedZero.GetNext();
    EXPECT_EQ(cNode.m_cRandomA.GetNext(), fExpected);
    EXPECT_EQ(cNode.m_cRandomB.GetNext(), fExpected);
}

// Each construction moves the shared stream on by one draw, so consecutive nodes take consecutive
// table entries.
TEST_F(NodeTest, BufferBucketsOfConsecutiveNodesFollowTheRandomTable)
{
    std::vector<int> vBuckets;
    for (int i = 0; i < 4; ++i)
    {
        const CTestNode cNode;
        ASSERT_GE(cNode.m_nBufferBucket, 0);
        ASSERT_LE(cNode.m_nBufferBucket, 1023);
        vBuckets.push_back(cNode.m_nBufferBucket);
    }
    bool bFound = false;
    for (unsigned int k = 0; k < c_uiRandomTableSize && !bFound; ++k)
    {
        bFound = true;
        for (size_t i = 0; i < vBuckets.size() && bFound; ++i)
        {
            const float fEntry = g_afRandomTable[(k + i) % c_uiRandomTableSize];
            bFound = vBuckets[i] == static_cast<int>(1024.0f * fEntry);
        }
    }
    EXPECT_TRUE(bFound);
}

TEST_F(NodeTest, NodesConstructedOnManyThreadsEachTakeTheirOwnDraw)
{
    const int nNodes = 2000;
    std::vector<std::unique_ptr<CTestNode>> vNodes(static_cast<size_t>(nNodes));
#pragma omp parallel for
    for (int i = 0; i < nNodes; ++i)
    {
        vNodes[static_cast<size_t>(i)] = std::make_unique<CTestNode>();
    }
    for (const std::unique_ptr<CTestNode>& pNode : vNodes)
    {
        EXPECT_GE(pNode->m_nBufferBucket, 0);
        EXPECT_LE(pNode->m_nBufferBucket, 1023);
    }
}

// --- Cloning and ownership --------------------------------------------------------------------------------

TEST_F(NodeTest, CloneMakesADefaultNodeOfTheKindAndCopiesNothing)
{
    CTestNode cSource;
    cSource.SetGenerator(&m_cGenerator);
    cSource.m_uiSeedId = 9;
    cSource.m_vecStartPosition = OrlVec3(1.0f, 2.0f, 3.0f);
    cSource.m_pHandDrawn = std::make_unique<CNode::SHandDrawnData>();
    cSource.m_bFrameDirty.store(false);

    const std::unique_ptr<CNode> pClone = cSource.Clone();
    ASSERT_NE(pClone, nullptr);
    EXPECT_EQ(pClone->GetType(), "Test");
    EXPECT_EQ(pClone->m_uiSeedId, 0u);
    EXPECT_EQ(pClone->GetGenerator(), nullptr);
    EXPECT_EQ(pClone->m_pHandDrawn, nullptr);
    EXPECT_TRUE(pClone->m_bFrameDirty.load());
    EXPECT_VEC3_NEAR(pClone->m_vecStartPosition, OrlVec3::kZero, 0.0f);
    EXPECT_NE(pClone->GetGuid(), cSource.GetGuid());
}

TEST_F(NodeTest, GeneratorCreatesNodesFromItsTemplate)
{
    const std::unique_ptr<CNode> pNode = m_cGenerator.CreateNodeFromTemplate();
    ASSERT_NE(pNode, nullptr);
    EXPECT_EQ(pNode->GetType(), "Test");
    EXPECT_EQ(m_cGenerator.GetType(), "Test");
    EXPECT_EQ(m_cGenerator.GetClassID(), m_cTemplate.GetGeneratorGuid());
}

TEST_F(NodeTest, GeneratorWithoutTemplateCreatesNothingAndSaysSo)
{
    CGenerator cBroken(&m_cModel, nullptr);
    cBroken.SetName("Broken");
    EXPECT_EQ(cBroken.CreateNodeFromTemplate(), nullptr);
    EXPECT_TRUE(
        dvtest::SysApp().Contains("<error>Attempting to create nodes from an invalid generator Broken\n"));
}

// The node frees what it owns; the kind's offset-property array stays the kind's. Run under the
// sanitizers, a leak or a double free fails here.
TEST_F(NodeTest, DestructionFreesOwnedRecordsButNotTheKindsOffsetProperties)
{
    COffsetProperty acKindArray[2];
    {
        CTestNode cNode;
        cNode.m_pOffsetProperties = acKindArray;
        cNode.m_pCommonProperties = std::make_unique<CNode::SCommonProperties>();
        cNode.m_pHandDrawn = std::make_unique<CNode::SHandDrawnData>();
        cNode.m_pHandDrawn->m_vHandDrawnPoints.assign(5, OrlVec3::kOne);
        cNode.m_pFreeHandData = std::make_unique<CNode::SFreeHandData>();
        cNode.m_pFreeHandData->m_sPaintRed.Allocate(8);
        cNode.m_pFreeHandData->m_vBends.resize(2);
        cNode.m_vEdits.resize(3);
        cNode.m_vEdits[1].m_pProfile = std::make_unique<OrlBezierSpline>();
        cNode.m_vForceOffsetProperties.resize(2);
        cNode.m_cRayCast.Start(nullptr);
    }
    acKindArray[1].SetNodeEditIndex(4);
    EXPECT_EQ(acKindArray[1].GetNodeEditIndex(), 4);
}

TEST_F(NodeTest, PaintLayerAllocatesZeroedSquareGridOnce)
{
    CNode::SFreeHandData::SPaint sPaint;
    sPaint.Allocate(4);
    ASSERT_NE(sPaint.m_pData, nullptr);
    EXPECT_EQ(sPaint.m_nWidth, 4);
    EXPECT_EQ(sPaint.m_nHeight, 4);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(sPaint.m_pData[static_cast<size_t>(i)], 0.0f);
    }
    sPaint.m_pData[5] = 2.0f;
    sPaint.Allocate(4);
    EXPECT_EQ(sPaint.m_pData[5], 2.0f) << "a layer of the asked size is kept";
    sPaint.Allocate(0);
    EXPECT_EQ(sPaint.m_pData, nullptr);
    EXPECT_EQ(sPaint.m_nWidth, 0);
}

TEST_F(NodeTest, DestroyChildrenDestroysTheWholeSubtreeAndForgetsItsNodes)
{
    int nDestroyed = 0;
    CTestNode cParent;
    auto MakeCounted = [&](CNode* pParent)
    {
        CTestNode* pNode = new CTestNode(&nDestroyed);
        pNode->SetGenerator(&m_cGenerator);
        m_cGenerator.AddNode(pNode);
        pParent->AddChild(pNode, true);
        return pNode;
    };
    CTestNode* pChild = MakeCounted(&cParent);
    MakeCounted(pChild);
    MakeCounted(pChild);
    MakeCounted(&cParent);
    ASSERT_EQ(m_cGenerator.GetNodes().size(), 4u);

    cParent.DestroyChildren();
    EXPECT_EQ(nDestroyed, 4);
    EXPECT_EQ(cParent.NumChildren(), 0u);
    EXPECT_TRUE(m_cGenerator.GetNodes().empty());
}

// --- Base answers
// ---------------------------------------------------------------------------------------------

// One virtual query of the base class and its answer, as a number (false 0, true 1).
struct SAnswerCase : dvtest::NamedCase
{
    std::function<double(CNode&)> query;
    double fExpected;
};

class NodeBaseAnswerTest : public ::testing::TestWithParam<SAnswerCase>
{
};

TEST_P(NodeBaseAnswerTest, BaseClassAnswersNeutrally)
{
    CTestNode cNode;
    EXPECT_EQ(GetParam().query(cNode), GetParam().fExpected);
}

const CNode::PropertyList c_vNoProperties;

const SAnswerCase c_asAnswerCases[] = {
    {{"IsBeta"}, [](CNode& n) { return n.IsBeta(); }, 0},
    {{"IsUnsupported"}, [](CNode& n) { return n.IsUnsupported(); }, 0},
    {{"IsBaseGenerator"}, [](CNode& n) { return n.IsBaseGenerator(); }, 0},
    {{"RestrictToOneChild"}, [](CNode& n) { return n.RestrictToOneChild(); }, 0},
    {{"IsStartNode"}, [](CNode& n) { return n.IsStartNode(); }, 0},
    {{"IsZoneNode"}, [](CNode& n) { return n.IsZoneNode(); }, 0},
    {{"IsMeshNode"}, [](CNode& n) { return n.IsMeshNode(); }, 0},
    {{"IsStitchNode"}, [](CNode& n) { return n.IsStitchNode(); }, 0},
    {{"IsTargetNode"}, [](CNode& n) { return n.IsTargetNode(); }, 0},
    {{"IsBranchNode"}, [](CNode& n) { return n.IsBranchNode(); }, 0},
    {{"IsNodeThatGetsAnAnchor"}, [](CNode& n) { return n.IsNodeThatGetsAnAnchor(); }, 0},
    {{"AreGenerationPropertiesUseless"}, [](CNode& n) { return n.AreGenerationPropertiesUseless(); }, 0},
    {{"IsAnchorSelected"}, [](CNode& n) { return n.IsAnchorSelected(); }, 0},
    {{"GetNumBones"}, [](CNode& n) { return n.GetNumBones(0); }, 0},
    {{"GetNumProxies"}, [](CNode& n) { return n.GetNumProxies(0); }, 0},
    {{"GetVersion"}, [](CNode& n) { return n.GetVersion(); }, 7},
    {{"DoesGeneratorMakeGeometry"}, [](CNode& n) { return n.DoesGeneratorMakeGeometry(c_vNoProperties); }, 1},
    {{"GetSeedIndex"}, [](CNode& n) { return n.GetSeedIndex(); }, 0},
    {{"GetSeedDisplayNameIsEmpty"}, [](CNode& n) { return n.GetSeedDisplayName(0).empty(); }, 1},
    {{"GetRandomIsNone"}, [](CNode& n) { return n.GetRandom(0) == nullptr; }, 1},
    {{"IsAltValueGenerated"}, [](CNode& n) { return n.IsAltValueGenerated(0); }, 1},
    {{"GetAltGeneratorValue"}, [](CNode& n) { return n.GetAltGeneratorValue(0); }, 0},
    {{"GetAltOffsetValue"}, [](CNode& n) { return n.GetAltOffsetValue(0); }, 0},
    {{"AllowDropsOnHiddenProperties"}, [](CNode& n) { return n.AllowDropsOnHiddenProperties(); }, 0},
    {{"GetSeasonOffset"}, [](CNode& n) { return n.GetSeasonOffset(); }, 0},
    {{"GetRayParentIsNone"}, [](CNode& n) { return n.GetRayParent() == nullptr; }, 1},
    {{"ConfirmParentIsSelf"}, [](CNode& n) { return n.ConfirmParent() == &n; }, 1},
    {{"GetWeldParentIsSelf"}, [](CNode& n) { return n.GetWeldParent() == &n; }, 1},
    {{"UsesGenerationAnchors"}, [](CNode& n) { return n.UsesGenerationAnchors(); }, 0},
    {{"HandlesExtensionsInternally"}, [](CNode& n) { return n.HandlesExtensionsInternally(); }, 0},
    {{"ExtensionsRequireShapingAndHandling"},
     [](CNode& n) { return n.ExtensionsRequireShapingAndHandling(); },
     0},
    {{"EvaluateShapingProfile"}, [](CNode& n) { return n.EvaluateShapingProfile(0.625f); }, 0.625},
    {{"CanBeStitched"}, [](CNode& n) { return n.CanBeStitched(); }, 0},
    {{"ForceChildToOverrideExtensionUVs"}, [](CNode& n) { return n.ForceChildToOverrideExtensionUVs(); }, 0},
    {{"GetSize"}, [](CNode& n) { return n.GetSize(); }, 0},
    {{"GetRadialSize"}, [](CNode& n) { return n.GetRadialSize(); }, 0},
    {{"GetAccurateSize"}, [](CNode& n) { return n.GetAccurateSize(); }, 0},
    {{"GetMeasuredSize"}, [](CNode& n) { return n.GetMeasuredSize(); }, 0},
    {{"GetSizeHint"}, [](CNode& n) { return n.GetSizeHint(); }, 0},
    {{"GetArea"}, [](CNode& n) { return n.GetArea(); }, 0},
    {{"GetAverageSize"}, [](CNode& n) { return n.GetAverageSize(nullptr, c_vNoProperties); }, 1},
    {{"GetRelativeSizeFactor"}, [](CNode& n) { return n.GetRelativeSizeFactor(c_vNoProperties); }, 1},
    {{"IsSnapped"}, [](CNode& n) { return n.IsSnapped(); }, 0},
    {{"SnapGetAngle"}, [](CNode& n) { return n.SnapGetAngle(0, 0, 1.0f, 0); }, 0},
    {{"SnapGetCasterIsNone"}, [](CNode& n) { return n.SnapGetCaster() == nullptr; }, 1},
    {{"SnapGetFalloff"}, [](CNode& n) { return n.SnapGetFalloff(1.0f); }, 0},
    {{"SnapRenderChildBlends"}, [](CNode& n) { return n.SnapRenderChildBlends(); }, 1},
    {{"HasBlendSkin"}, [](CNode& n) { return n.HasBlendSkin(); }, 0},
    {{"ComputeParentCurvePercent"},
     [](CNode& n) { return n.ComputeParentCurvePercent(0.375f, 2.0f, 1, nullptr); },
     0.375},
    {{"UnifyChildOrientations"}, [](CNode& n) { return n.UnifyChildOrientations(); }, 0},
    {{"GetStartFrameFromPosition"}, [](CNode& n) { return n.GetStartFrameFromPosition(0.5f); }, 0},
    {{"GetNumExtensionSpots"}, [](CNode& n) { return n.GetNumExtensionSpots(); }, 1},
    {{"RecomputeSkinIfParentSkinChanged"}, [](CNode& n) { return n.RecomputeSkinIfParentSkinChanged(); }, 0},
    {{"InheritMeshId"}, [](CNode& n) { return n.InheritMeshId(0); }, 0},
    {{"GetBranchMaterialIndex"}, [](CNode& n) { return n.GetBranchMaterialIndex(); }, 0},
    {{"GetFrondMaterialIndex"}, [](CNode& n) { return n.GetFrondMaterialIndex(); }, 0},
    {{"GetCapMaterialIndex"}, [](CNode& n) { return n.GetCapMaterialIndex(); }, 0},
    {{"CanContributeToCollections"}, [](CNode& n) { return n.CanContributeToCollections(); }, 1},
    {{"ShouldForceSingleThreadedCompute"}, [](CNode& n) { return n.ShouldForceSingleThreadedCompute(); }, 0},
    {{"ShouldCauseSingleThreadedComputeOfChildren"},
     [](CNode& n) { return n.ShouldCauseSingleThreadedComputeOfChildren(); },
     0},
    {{"CausesAutoComputes"}, [](CNode& n) { return n.CausesAutoComputes(); }, 0},
    {{"GetAutoGeneratedPositionPercent"}, [](CNode& n) { return n.GetAutoGeneratedPositionPercent(); }, 1},
    {{"HasReversedWinding"}, [](CNode& n) { return n.HasReversedWinding(); }, 0},
    {{"GetUVAspectRatio"}, [](CNode& n) { return n.GetUVAspectRatio(); }, 1},
    {{"ExtensionsRequireSeams"}, [](CNode& n) { return n.ExtensionsRequireSeams(); }, 0},
    {{"GetLastUvSectionLength"}, [](CNode& n) { return n.GetLastUvSectionLength(); }, 1},
    {{"HasUvTiles"}, [](CNode& n) { return n.HasUvTiles(); }, 0},
    {{"DropMaterialOnUvTile"}, [](CNode& n) { return n.DropMaterialOnUvTile(3); }, 0},
    {{"GetSupportNodeIsNone"}, [](CNode& n) { return n.GetSupportNode() == nullptr; }, 1},
    {{"MaSelfCollides"}, [](CNode& n) { return n.MaSelfCollides(); }, 0},
    {{"AffectsSeason"}, [](CNode& n) { return n.AffectsSeason(); }, 1},
    {{"SupportsGlobalLighting"}, [](CNode& n) { return n.SupportsGlobalLighting(); }, 0},
    {{"GetNumRelativeSegments"}, [](CNode& n) { return n.GetNumRelativeSegments(0, 1.0f); }, 0},
    {{"GetLodWeight"}, [](CNode& n) { return n.GetLodWeight(); }, 1},
    {{"GetLodGroup"}, [](CNode& n) { return n.GetLodGroup(); }, 4},
    {{"IsLodDead"}, [](CNode& n) { return n.IsLodDead(1); }, 0},
    {{"ValidToRender"}, [](CNode& n) { return n.ValidToRender(); }, 0},
    {{"IsGeneratorPropertyVisible"},
     [](CNode& n) { return n.IsGeneratorPropertyVisible(nullptr, c_vNoProperties); },
     1},
    {{"IsSeedPropertyVisible"}, [](CNode& n) { return n.IsSeedPropertyVisible(0, c_vNoProperties); }, 1},
    {{"SkipPropertyForTemplate"},
     [](CNode& n) { return n.SkipPropertyForTemplate(nullptr, c_vNoProperties); },
     0},
    {{"ShouldGeneratorSyncMaterials"},
     [](CNode& n) { return n.ShouldGeneratorSyncMaterials(c_vNoProperties); },
     0},
    {{"GetMaterialSyncIndex"}, [](CNode& n) { return n.GetMaterialSyncIndex(); }, -1},
    {{"IsGeneratorPropertyButton"},
     [](CNode& n) { return n.IsGeneratorPropertyButton(nullptr, c_vNoProperties); },
     0},
    {{"ForceNodeSaves"}, [](CNode& n) { return n.ForceNodeSaves(); }, 0},
    {{"IsValidForNodeManipulation"}, [](CNode& n) { return n.IsValidForNodeManipulation(); }, 0},
    {{"GetMeshId"}, [](CNode& n) { return n.GetMeshId(); }, -1},
    {{"GetMeshPropertyIndex"}, [](CNode& n) { return n.GetMeshPropertyIndex(); }, -1},
    {{"GetAlignStyle"}, [](CNode& n) { return n.GetAlignStyle(); }, 1},
    {{"GetForceAlignValue"}, [](CNode& n) { return n.GetForceAlignValue(); }, 1},
    {{"ShouldMatchAlignToBranchParent"}, [](CNode& n) { return n.ShouldMatchAlignToBranchParent(); }, 1},
    {{"GetVolume"}, [](CNode& n) { return n.GetVolume(); }, 0},
    {{"GetCullScalar"}, [](CNode& n) { return n.GetCullScalar(); }, 1},
    {{"GetSpreadScalar"}, [](CNode& n) { return n.GetSpreadScalar(); }, 1},
    {{"SupportsCollision"}, [](CNode& n) { return n.SupportsCollision(); }, 0},
    {{"CanBeKnockedOutByCollision"}, [](CNode& n) { return n.CanBeKnockedOutByCollision(); }, 0},
    {{"GetLodValuesIsNone"}, [](CNode& n) { return n.GetLodValues(nullptr) == nullptr; }, 1},
    {{"GetBranchWindLevel"}, [](CNode& n) { return n.GetBranchWindLevel(); }, -1},
    {{"AdjustWindWeight"}, [](CNode& n) { return n.AdjustWindWeight(0.25f); }, 0.25},
    {{"GetWindOriginationLevel"}, [](CNode& n) { return n.GetWindOriginationLevel(); }, 0},
    {{"GetAutoWindWeightPropertyIndex"}, [](CNode& n) { return n.GetAutoWindWeightPropertyIndex(); }, -1},
    {{"GetWindWeightStyleIndex"}, [](CNode& n) { return n.GetWindWeightStyleIndex(); }, -1},
    {{"IsLeaf"}, [](CNode& n) { return n.IsLeaf(); }, 0},
    {{"IsFrond"}, [](CNode& n) { return n.IsFrond(); }, 0},
    {{"CanHaveChildren"}, [](CNode& n) { return n.CanHaveChildren(); }, 0},
    {{"CanHaveInheritedMaterial"}, [](CNode& n) { return n.CanHaveInheritedMaterial(); }, 0},
    {{"IsCulled"}, [](CNode& n) { return n.IsCulled(); }, 0},
    {{"IsPruned"}, [](CNode& n) { return n.IsPruned(); }, 0},
    {{"DoesGeneratorRepresentLeaves"},
     [](CNode& n) { return n.DoesGeneratorRepresentLeaves(c_vNoProperties); },
     0},
    {{"IsAutoGenerated"}, [](CNode& n) { return n.IsAutoGenerated(); }, 0},
    {{"IsAutoGeneratedAsExtension"}, [](CNode& n) { return n.IsAutoGeneratedAsExtension(); }, 0},
    {{"GetAnchorPercentFromPosition"},
     [](CNode& n) { return n.GetAnchorPercentFromPosition(OrlVec3::kOne); },
     0},
    {{"ReactsToSelection"}, [](CNode& n) { return n.ReactsToSelection(); }, 0},
    {{"CanConvertToHandDrawn"}, [](CNode& n) { return n.CanConvertToHandDrawn(); }, 0},
    {{"CanOriginateHandDrawnObjects"}, [](CNode& n) { return n.CanOriginateHandDrawnObjects(); }, 0},
    {{"CanHandleClickPlace"}, [](CNode& n) { return n.CanHandleClickPlace(); }, 0},
    {{"ClickPlaceUsesAnchors"}, [](CNode& n) { return n.ClickPlaceUsesAnchors(); }, 0},
    {{"GetCurveFitForNewHandDrawnObjects"},
     [](CNode& n) { return n.GetCurveFitForNewHandDrawnObjects(); },
     1},
    {{"GetPointStyleForNewHandDrawnObjects"},
     [](CNode& n) { return n.GetPointStyleForNewHandDrawnObjects(); },
     1},
    {{"GetResampleCurveFitScalar"}, [](CNode& n) { return n.GetResampleCurveFitScalar(); }, 1},
    {{"GetResamplePointStyle"}, [](CNode& n) { return n.GetResamplePointStyle(); }, 1},
    {{"SupportsSpecialPicking"}, [](CNode& n) { return n.SupportsSpecialPicking(); }, 0},
    {{"IsProxy"}, [](CNode& n) { return n.IsProxy(); }, 0},
    {{"GetBroadCullRadius"}, [](CNode& n) { return n.GetBroadCullRadius(); }, 0},
    {{"HasValidPosition"}, [](CNode& n) { return n.HasValidPosition(); }, 0},
    {{"AccurateCollide"}, [](CNode& n) { return n.AccurateCollide(nullptr, 1.0f); }, 1},
    {{"GetWorldBuildingCollisionWeight"}, [](CNode& n) { return n.GetWorldBuildingCollisionWeight(); }, 0},
    {{"CapableOfBranchWind"}, [](CNode& n) { return n.CapableOfBranchWind(c_vNoProperties); }, 0},
    {{"BranchWindEnabledOnGenerator"},
     [](CNode& n) { return n.BranchWindEnabledOnGenerator(c_vNoProperties); },
     0},
    {{"GetWindWeightPropertyIndex"}, [](CNode& n) { return n.GetWindWeightPropertyIndex(); }, -1},
    {{"GetFrameForLength"}, [](CNode& n) { return n.GetFrameForLength(2.0f); }, -1},
    {{"IsSubDivNode"}, [](CNode& n) { return n.IsSubDivNode(); }, 0},
    {{"CanBeSubDivNode"}, [](CNode& n) { return n.CanBeSubDivNode(); }, 0},
    {{"IsAffectingSubDiv"}, [](CNode& n) { return n.IsAffectingSubDiv(c_vNoProperties); }, 0},
    {{"IsSubDivCage"}, [](CNode& n) { return n.IsSubDivCage(); }, 0},
    {{"GetReturnCageNodeIsNone"}, [](CNode& n) { return n.GetReturnCageNode() == nullptr; }, 1},
    {{"IsSubDivLoser"}, [](CNode& n) { return n.IsSubDivLoser(); }, 0},
    {{"SupportsPolygonSubdivPlacement"}, [](CNode& n) { return n.SupportsPolygonSubdivPlacement(); }, 0},
    {{"GetNumCageQuads"}, [](CNode& n) { return n.GetNumCageQuads(); }, 0},
    {{"IsTroubleMaker"}, [](CNode& n) { return n.IsTroubleMaker(); }, 0},
    {{"GetFacesIsNone"}, [](CNode& n) { return n.GetFaces() == nullptr; }, 1},
    {{"TakeQuads"},
     [](CNode& n)
     {
         std::vector<int> vQuads;
         std::vector<CSubDivVertex> vRing;
         OrlVec3 vecPosition(0.0f, 0.0f, 0.0f);
         float fAngle = 0.0f;
         float fUTiles = 0.0f;
         return n.TakeQuads(vecPosition, fAngle, fUTiles, OrlMatrix3(true), 1.0f, 0.0f, 0.0f, 1.0f, vRing,
                            vQuads, false);
     },
     2},
    {{"GetSubDivSkinIsNone"}, [](CNode& n) { return n.GetSubDivSkin(0) == nullptr; }, 1},
    {{"IsBatched"}, [](CNode& n) { return n.IsBatched(); }, 0},
    {{"GetBatchCountMessageIsEmpty"}, [](CNode& n) { return n.GetBatchCountMessage().empty(); }, 1},
    {{"GetBatchCount"}, [](CNode& n) { return n.GetBatchCount(); }, 0},
    {{"ArtDirectorSupport"}, [](CNode& n) { return n.ArtDirectorSupport(); }, 3},
    {{"CanBeShaped"}, [](CNode& n) { return n.CanBeShaped(); }, 0},
    {{"IsUnderShapeInfluence"}, [](CNode& n) { return n.IsUnderShapeInfluence(); }, 0},
    {{"GetShapedLength"},
     [](CNode& n) { return n.GetShapedLength(OrlVec3::kOne, OrlVec3::kOne, OrlVec3::kOne, 1.0f, 0); },
     0},
    {{"ShapingUsedAllDescendants"}, [](CNode& n) { return n.ShapingUsedAllDescendants(c_vNoProperties); }, 0},
    {{"IsShell"}, [](CNode& n) { return n.IsShell(c_vNoProperties); }, 0},
    {{"SupportsSceneAnchorsNoMatterWhat"}, [](CNode& n) { return n.SupportsSceneAnchorsNoMatterWhat(); }, 0},
    {{"CanBeBent"}, [](CNode& n) { return n.CanBeBent(); }, 0},
    {{"ComputeAccurateAnchorPoint"},
     [](CNode& n)
     {
         OrlVec3 vecPosition;
         return n.ComputeAccurateAnchorPoint(0.5f, vecPosition, 0);
     },
     0},
    {{"ConvertLineToPosition"},
     [](CNode& n)
     {
         OrlLine cLine;
         return n.ConvertLineToPosition(cLine);
     },
     -1},
    {{"SupportsBends"}, [](CNode& n) { return n.SupportsBends(); }, 0},
    {{"GetNumBendsWithoutFreeHandData"}, [](CNode& n) { return n.GetNumBends(); }, 0},
    {{"CanBePainted"}, [](CNode& n) { return n.CanBePainted(); }, 0},
    {{"GetPaintSkinIsNone"}, [](CNode& n) { return n.GetPaintSkin(0) == nullptr; }, 1},
    {{"CanBeVertexEdited"}, [](CNode& n) { return n.CanBeVertexEdited(); }, 0},
    {{"GetNumEditSkins"}, [](CNode& n) { return n.GetNumEditSkins(); }, 0},
    {{"GetEditSkinNameIsEmpty"}, [](CNode& n) { return n.GetEditSkinName(0).empty(); }, 1},
    {{"GetEditSkinIsNone"}, [](CNode& n) { return n.GetEditSkin(0, 0) == nullptr; }, 1},
    {{"ValidToDraw"}, [](CNode& n) { return n.ValidToDraw(0); }, 0},
    {{"GetIndexForDebug"}, [](CNode& n) { return n.GetIndexForDebug(OrlVec3::kOne); }, 0},
    {{"RecoverCorruptedNodeEditIndex"}, [](CNode& n) { return n.RecoverCorruptedNodeEditIndex(12); }, 12},
    {{"UsesTransforms"}, [](CNode& n) { return n.UsesTransforms(); }, 0},
    {{"IsTreeNode"}, [](CNode& n) { return n.IsTreeNode(); }, 1},
    {{"AreChildrenHiddenWithParent"}, [](CNode& n) { return n.AreChildrenHiddenWithParent(); }, 0},
    {{"SetNameAnswersTrue"}, [](CNode& n) { return n.SetName("Other"); }, 1},
    {{"GetSelectionStringIsType"},
     [](CNode& n) { return n.GetSelectionString(c_vNoProperties) == "Test"; },
     1},
    {{"GetDegradationWithoutGenerator"}, [](CNode& n) { return n.GetDegradation() == nullptr; }, 1},
    {{"GetNodeParentOfRoot"}, [](CNode& n) { return n.GetNodeParent() == nullptr; }, 1},
    {{"GetBoneIDForPercentWithoutParent"}, [](CNode& n) { return n.GetBoneIDForPercent(0.5f, 3); }, 0},
};

INSTANTIATE_TEST_SUITE_P(Queries, NodeBaseAnswerTest, ::testing::ValuesIn(c_asAnswerCases),
                         dvtest::CaseName());

TEST_F(NodeTest, BaseAnswersThroughOutputsFollowTheirContracts)
{
    CTestNode cNode;

    float fSecond = 5.0f;
    EXPECT_EQ(cNode.GetRadiusLimitFromPosition(0.5f, 3, fSecond), -1.0f);
    EXPECT_EQ(fSecond, -1.0f);

    int nCount = 0;
    float fScale = 0.0f;
    cNode.GetSplitAdjustments(nCount, fScale);
    EXPECT_EQ(nCount, 1);
    EXPECT_EQ(fScale, 1.0f);

    OrlVec3 vecAxis, vecUp;
    int nMode = 0;
    cNode.GetAlignVectors(vecAxis, vecUp, nMode);
    EXPECT_VEC3_NEAR(vecAxis, OrlVec3::kUnitZ, 0.0f);
    EXPECT_VEC3_NEAR(vecUp, OrlVec3::kUnitY, 0.0f);
    EXPECT_EQ(nMode, 2);

    bool bU = true, bV = true;
    cNode.AllowPaintWrapping(bU, bV);
    EXPECT_FALSE(bU);
    EXPECT_FALSE(bV);

    bool bFlag = true, bBlown = false;
    EXPECT_EQ(cNode.GetSeasonPercent(bFlag, bBlown), 0.0f);
    EXPECT_TRUE(bFlag);
    EXPECT_FALSE(bBlown);

    float fAbsolute = 0.1f, fRelative = 0.2f, fAngle = 0.3f;
    cNode.AdjustStartValues(fAbsolute, fRelative, fAngle);
    EXPECT_EQ(fAbsolute, 0.1f);
    EXPECT_EQ(fRelative, 0.2f);
    EXPECT_EQ(fAngle, 0.3f);

    std::vector<SManipulatorHandle> vHandles(3);
    cNode.AppendManipulatorHandles(vHandles, nullptr);
    EXPECT_EQ(vHandles.size(), 3u);
    EXPECT_EQ(cNode.m_nManipulatorHandleStart, 3);
}

TEST_F(NodeTest, BaseRecordsAndValuesAreTheNeutralOnes)
{
    CTestNode cNode;
    EXPECT_VEC4_NEAR(cNode.GetDefaultForegroundIconColor(c_vNoProperties), OrlVec4::kOne, 0.0f);
    EXPECT_VEC4_NEAR(cNode.GetDefaultBackgroundIconColor(c_vNoProperties), OrlVec4::kZero, 0.0f);
    EXPECT_VEC3_NEAR(cNode.GetVertexColorFromPosition(0.5f, 0, false, OrlVec3::kOne), OrlVec3::kZero, 0.0f);
    EXPECT_VEC3_NEAR(cNode.GetGizmoOffset(), OrlVec3::kZero, 0.0f);
    EXPECT_VEC4_NEAR(cNode.GetPositionAndSize(true, true), OrlVec4::kZero, 0.0f);
    EXPECT_MAT3_NEAR(cNode.ComputeHandDrawnStartOrientation(), OrlMatrix3(true), 0.0f);

    const OrlPlane cPlane = cNode.GetHandDrawnStartPlane();
    EXPECT_VEC3_NEAR(cPlane.Normal(), OrlVec3::kUnitZ, 0.0f);
    EXPECT_EQ(cPlane.d, 0.0f);

    const CNode::SUvAwareMaterial sTile = cNode.GetUvTileMaterial(OrlIVec2::kZero);
    EXPECT_EQ(sTile.m_nMaterialId, 0);
    EXPECT_EQ(sTile.m_fWeight, 1.0f);
    EXPECT_EQ(sTile.m_nUvAreaIndex, -10);

    const CNode::SGrowthProgress sProgress = cNode.GetGrowthProgress();
    EXPECT_FALSE(sProgress.m_bHasData);
    const float afExpected[] = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f};
    const float afActual[] = {sProgress.m_fScale,       sProgress.m_fStart,       sProgress.m_fEnd,
                              sProgress.m_fLengthScale, sProgress.m_fRadiusStart, sProgress.m_fRadiusScale};
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(afActual[i], afExpected[i]) << "field " << i;
    }
    EXPECT_FALSE(sProgress.m_bFinished);
    EXPECT_EQ(sProgress.m_fProgress, 0.0f);

    const CNode::SGrowthWind sWind = cNode.GetGrowthWind();
    for (float fValue : sWind.m_afValues)
    {
        EXPECT_EQ(fValue, 0.0f);
    }
    const CNode::SWindPropagationData sPropagation = cNode.GetWindPropagationData(1);
    EXPECT_EQ(sPropagation.m_pOrigin, nullptr);
    EXPECT_EQ(sPropagation.m_fRate, 0.0f);
    const SBranchWindData sConstruction = cNode.GetWindConstructionData();
    for (float fValue : sConstruction.m_afData)
    {
        EXPECT_EQ(fValue, 0.0f);
    }
}

// The ends-here answer is left alone; forced is always cleared; stops is set only when the flag is false.
TEST_F(NodeTest, AnalyzeShapeControlsTouchesOnlyWhatItAnswers)
{
    CTestNode cNode;
    bool bEndsHere = true, bStops = false, bForced = true;
    cNode.AnalyzeShapeControls(bEndsHere, bStops, bForced, c_vNoProperties, false);
    EXPECT_TRUE(bEndsHere);
    EXPECT_TRUE(bStops);
    EXPECT_FALSE(bForced);

    bEndsHere = false;
    bStops = false;
    bForced = true;
    cNode.AnalyzeShapeControls(bEndsHere, bStops, bForced, c_vNoProperties, true);
    EXPECT_FALSE(bEndsHere);
    EXPECT_FALSE(bStops);
    EXPECT_FALSE(bForced);
}

TEST_F(NodeTest, ErrorHintsAndVertexBaseFollowTheStartFrame)
{
    CTestNode cNode;
    cNode.m_vecStartPosition = OrlVec3(1.0f, 2.0f, 3.0f);
    // Axes X -> Y, Y -> Z, Z -> X.
    cNode.m_matStartOrientation = OrlMatrix3(OrlVec3::kUnitY, OrlVec3::kUnitZ, OrlVec3::kUnitX, true);

    OrlVec3 vecPosition, vecDirection;
    cNode.GetErrorHints(vecPosition, vecDirection);
    EXPECT_VEC3_NEAR(vecPosition, OrlVec3(1.0f, 2.0f, 3.0f), 0.0f);
    EXPECT_VEC3_NEAR(vecDirection, OrlVec3::kUnitX, 0.0f);
    EXPECT_MAT3_NEAR(cNode.GetBaseTransformForVertex(0), cNode.m_matStartOrientation, 0.0f);
    EXPECT_VEC3_NEAR(cNode.GetStartPosition(), OrlVec3(1.0f, 2.0f, 3.0f), 0.0f);
}

// --- Flags and start values
// -----------------------------------------------------------------------------------------------

// The node's marks and what the questions built on them answer.
struct SMarkCase : dvtest::NamedCase
{
    bool bValidPosition;
    bool bHierarchyValid;
    bool bCulled;
    bool bPruned;
    bool bDeleted;
    bool bHidesChildren;
    bool bValidForManipulation;
    bool bValidAncestor;
};

class NodeMarkTest : public ::testing::TestWithParam<SMarkCase>
{
};

TEST_P(NodeMarkTest, QuestionsCombineTheMarks)
{
    const SMarkCase& sCase = GetParam();
    CTestNode cNode;
    cNode.m_bValidPosition.store(sCase.bValidPosition);
    cNode.m_bHierarchyValid.store(sCase.bHierarchyValid);
    cNode.m_bCulled.store(sCase.bCulled);
    cNode.m_bPruned.store(sCase.bPruned);
    cNode.m_bDeleted.store(sCase.bDeleted);
    EXPECT_EQ(cNode.AreChildrenHiddenWithParent(), sCase.bHidesChildren);
    EXPECT_EQ(cNode.IsValidForNodeManipulation(), sCase.bValidForManipulation);
    EXPECT_EQ(cNode.IsValidAncestor(), sCase.bValidAncestor);
    EXPECT_EQ(cNode.HasValidPosition(), sCase.bValidPosition);
    EXPECT_EQ(cNode.ValidToRender(), sCase.bValidPosition);
    EXPECT_EQ(cNode.IsCulled(), sCase.bCulled);
}

INSTANTIATE_TEST_SUITE_P(
    States, NodeMarkTest,
    ::testing::Values(SMarkCase{{"New"}, false, true, false, false, false, false, false, false},
                      SMarkCase{{"Valid"}, true, true, false, false, false, false, true, true},
                      SMarkCase{{"HierarchyInvalid"}, true, false, false, false, false, false, true, false},
                      SMarkCase{{"Culled"}, true, true, true, false, false, true, true, true},
                      SMarkCase{{"Pruned"}, true, true, false, true, false, true, false, false},
                      SMarkCase{{"Deleted"}, true, true, false, false, true, true, false, false}),
    dvtest::CaseName());

TEST_F(NodeTest, MarksSetByTheirOperations)
{
    CTestNode cNode;
    EXPECT_TRUE(cNode.Prune(true));
    EXPECT_TRUE(cNode.IsPruned());
    EXPECT_FALSE(cNode.Prune(false));
    EXPECT_FALSE(cNode.IsPruned());

    cNode.EliminatedDuringCollision();
    EXPECT_TRUE(cNode.m_bEliminatedDuringCollision.load());

    cNode.m_bCulled.store(true);
    EXPECT_TRUE(cNode.IsCulled());
}

TEST_F(NodeTest, StartValueSettersStoreWhatGettersRead)
{
    CTestNode cNode;
    cNode.SetRelativeStartPercent(0.4f);
    EXPECT_EQ(cNode.GetRelativeStartPercent(), 0.4f);
    EXPECT_EQ(cNode.GetRelativeStartPercentForParentCurve(), 0.4f);
    cNode.SetAbsoluteStartPercent(0.7f);
    EXPECT_EQ(cNode.GetAbsoluteStartPercent(), 0.7f);
    cNode.SetAngleStartPercent(0.2f);
    EXPECT_EQ(cNode.GetAngleStartPercent(), 0.2f);
    cNode.SetSink(0.3f);
    EXPECT_EQ(cNode.GetSink(), 0.3f);
    cNode.m_fEffectiveSeasonOffset = 0.6f;
    EXPECT_EQ(cNode.GetEffectiveSeasonOffset(), 0.6f);
    EXPECT_EQ(cNode.GetLocalSizeScalar(), 1.0f);
}

// --- Edits of the common offsets
// ------------------------------------------------------------------------------------------

// A node with one edit per given common offset.
void AddCommonEdit(CNode& cNode, CNode::ECommonOffsets eOffset, float fValue)
{
    SEdit sEdit;
    sEdit.m_cOffset = dvtest::FloatValue(fValue);
    cNode.m_vEdits.push_back(std::move(sEdit));
    cNode.m_anCommonEditIndex[eOffset] = static_cast<std::int16_t>(cNode.m_vEdits.size() - 1);
}

TEST_F(NodeTest, AdjustedPositionAddsThePositionEditAndClamps)
{
    CTestNode cNode;
    cNode.m_fAbsoluteStartPercent = 0.8f;
    AddCommonEdit(cNode, CNode::COMMON_POSITION, 0.5f);
    EXPECT_EQ(cNode.GetAdjustedPosition(), 1.0f);

    CTestNode cBelow;
    cBelow.m_fAbsoluteStartPercent = -0.3f;
    EXPECT_EQ(cBelow.GetAdjustedPosition(), 0.0f);
}

TEST_F(NodeTest, AdjustedAngleAddsTheRotationEditWithoutClamping)
{
    CTestNode cNode;
    cNode.m_fAngleStartPercent = 0.8f;
    AddCommonEdit(cNode, CNode::COMMON_ROTATION, 0.5f);
    EXPECT_NEAR(cNode.GetAdjustedAngle(), 1.3f, 1e-6f);
}

TEST_F(NodeTest, EffectiveSinkAndSizeScalarIncludeTheirEdits)
{
    CTestNode cNode;
    cNode.m_fSink = 0.2f;
    cNode.m_fLocalSizeScalar = 2.0f;
    cNode.m_fInheritedSizeScalar = 3.0f;
    EXPECT_NEAR(cNode.GetEffectiveSizeScalar(), 6.0f, 1e-6f);
    EXPECT_NEAR(cNode.GetEffectiveSink(), 1.2f, 1e-6f);

    AddCommonEdit(cNode, CNode::COMMON_SIZE_SCALAR, 0.5f);
    AddCommonEdit(cNode, CNode::COMMON_SINK, 0.1f);
    EXPECT_NEAR(cNode.GetEffectiveSizeScalar(), 7.5f, 1e-6f);
    EXPECT_NEAR(cNode.GetEffectiveSink(), 0.3f * 7.5f, 1e-5f);
}

// An edit index that does not lie in the edit list (a damaged document) reads as no edit.
TEST_F(NodeTest, EditIndexOutsideTheEditListReadsAsNoEdit)
{
    CTestNode cNode;
    cNode.m_fAbsoluteStartPercent = 0.25f;
    cNode.m_anCommonEditIndex[CNode::COMMON_POSITION] = 7;
    EXPECT_EQ(cNode.GetCommonOffsetValue(CNode::COMMON_POSITION), 0.0f);
    EXPECT_EQ(cNode.GetAdjustedPosition(), 0.25f);
    EXPECT_EQ(cNode.GetCommonOffsetValue(CNode::COMMON_OFFSET_COUNT), 0.0f);
}

// --- Offset-property values
// --------------------------------------------------------------------------------------------

TEST_F(NodeTest, OffsetPropertyValuesReachTheKindsArrayWithinItsRecords)
{
    CTestNode cNode;
    COffsetProperty acProperties[2];
    cNode.m_pOffsetProperties = acProperties;
    cNode.m_vPropertyRecs.resize(2);

    const OrlVariant cValue = dvtest::IntValue(17);
    cNode.SetOffsetPropertyValue(1, cValue);
    EXPECT_EQ(acProperties[1].GetBaseValueAsInt(), 17);

    cNode.SetOffsetPropertyValueAsFloat(0, 2.5f);
    EXPECT_EQ(acProperties[0].GetBaseValueAsFloat(), 2.5f);

    // Past the records: nothing is written.
    cNode.SetOffsetPropertyValue(2, cValue);
    cNode.SetOffsetPropertyValueAsFloat(5, 1.0f);
    EXPECT_EQ(acProperties[1].GetBaseValueAsInt(), 17);
    EXPECT_EQ(acProperties[0].GetBaseValueAsFloat(), 2.5f);
}

TEST_F(NodeTest, OffsetPropertyValuesWithoutAnArrayChangeNothing)
{
    CTestNode cNode;
    cNode.m_vPropertyRecs.resize(2);
    cNode.SetOffsetPropertyValue(0, dvtest::IntValue(3));
    cNode.SetOffsetPropertyValueAsFloat(1, 1.0f);
    EXPECT_EQ(cNode.m_pOffsetProperties, nullptr);
}

// --- Names and drawing
// ---------------------------------------------------------------------------------------------------------

TEST_F(NodeTest, NameDerivesFromGeneratorAndStartPosition)
{
    m_cGenerator.SetName("Branch 1");
    CTestNode cNode;
    EXPECT_EQ(cNode.GetName(), "Test");

    cNode.SetGenerator(&m_cGenerator);
    cNode.m_vecStartPosition = OrlVec3(1.5f, 0.0f, -2.0f);
    EXPECT_EQ(cNode.GetName(), "Branch 1_node_(X:1.5, Y:0, Z:-2)");

    cNode.m_vecStartPosition = OrlVec3(1234567.0f, 0.125f, 1e-7f);
    EXPECT_EQ(cNode.GetName(), "Branch 1_node_(X:1.23457e+06, Y:0.125, Z:1e-07)");

    EXPECT_TRUE(cNode.SetName("Renamed"));
    EXPECT_EQ(cNode.GetName(), "Branch 1_node_(X:1.23457e+06, Y:0.125, Z:1e-07)");
}

TEST_F(NodeTest, DrawingANodeDirectlyIsReportedAndDrawsNothing)
{
    CTestNode cNode;
    cNode.SetGenerator(&m_cGenerator);
    m_cGenerator.SetName("Leaf");
    cNode.Draw3D(10000000, false, nullptr, false);
    EXPECT_TRUE(dvtest::SysApp().Contains(
        "<error> INTERNAL ERROR: Node 'Leaf_node_(X:0, Y:0, Z:0)' rendered directly\n"));
    dvtest::SysApp().Clear();
    cNode.Draw3DSelected(10000000, false, nullptr);
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}

// --- Tree navigation
// ---------------------------------------------------------------------------------------------------------------

TEST_F(NodeTest, CumulativeSeedIdWeighsEachLevelAThirdOfTheOneBelow)
{
    CRecordingNode* pParent = MakeChild(&m_cRoot, 0);
    CRecordingNode* pNode = MakeChild(pParent, 2);
    EXPECT_EQ(pNode->GetCumulativeSeedId(), 100000u * 3u + 33333u * 1u + 11111u * 1u);
}

TEST_F(NodeTest, CumulativeSeedIdWrapsAndKeepsAWeightOfOne)
{
    // Twelve levels: the weight reaches 1 and stays there.
    CNode* pNode = &m_cRoot;
    for (int i = 0; i < 12; ++i)
    {
        pNode = MakeChild(pNode, 0);
    }
    unsigned int uiExpected = 0;
    for (unsigned int uiWeight = 100000, i = 0; i < 13; ++i, uiWeight = std::max(uiWeight / 3u, 1u))
    {
        uiExpected += uiWeight;
    }
    EXPECT_EQ(pNode->GetCumulativeSeedId(), uiExpected);

    CRecordingNode* pLarge = MakeChild(&m_cRoot, 0xFFFFFFF0u);
    EXPECT_EQ(pLarge->GetCumulativeSeedId(), 100000u * 0xFFFFFFF1u + 33333u);
}

TEST_F(NodeTest, NodeParentIsTheTreeNodeParentAsItConfirms)
{
    CRecordingNode* pParent = MakeChild(&m_cRoot, 0);
    CRecordingNode* pNode = MakeChild(pParent, 0);
    EXPECT_EQ(pNode->GetNodeParent(), pParent);

    pParent->m_pConfirmedParent = &m_cRoot;
    EXPECT_EQ(pNode->GetNodeParent(), &m_cRoot);

    // A display object that is not a tree node is no node parent.
    class CPlainObject : public OrlDisplayObject
    {
    public:
        ORL_GUID GetClassID() const override { return ORL_GUID{}; }
        std::string GetType() const override { return "Plain"; }
    } cPlain;
    CTestNode cOrphan;
    cPlain.AddChild(&cOrphan, true);
    EXPECT_EQ(cOrphan.GetNodeParent(), nullptr);
    cPlain.RemoveChild(&cOrphan, true);
}

TEST_F(NodeTest, FindNodeByGuidSearchesDepthFirstInChildOrder)
{
    CRecordingNode* pFirst = MakeChild(&m_cRoot, 0);
    CRecordingNode* pDeep = MakeChild(pFirst, 0);
    CRecordingNode* pSecond = MakeChild(&m_cRoot, 1);
    EXPECT_EQ(m_cRoot.FindNodeByGuid(m_cRoot.GetGuid()), &m_cRoot);
    EXPECT_EQ(m_cRoot.FindNodeByGuid(pDeep->GetGuid()), pDeep);
    EXPECT_EQ(m_cRoot.FindNodeByGuid(pSecond->GetGuid()), pSecond);
    EXPECT_EQ(pFirst->FindNodeByGuid(pSecond->GetGuid()), nullptr);
    CTestNode cElsewhere;
    EXPECT_EQ(m_cRoot.FindNodeByGuid(cElsewhere.GetGuid()), nullptr);
}

TEST_F(NodeTest, CountAddsTheNodeAndEveryDescendant)
{
    CRecordingNode* pChild = MakeChild(&m_cRoot, 0);
    MakeChild(pChild, 0);
    MakeChild(pChild, 1);
    MakeChild(&m_cRoot, 1);
    unsigned int uiCount = 10;
    m_cRoot.Count(uiCount);
    EXPECT_EQ(uiCount, 15u);
}

TEST_F(NodeTest, DegradationIsTheModelsRecord)
{
    CTestNode cNode;
    cNode.SetGenerator(&m_cGenerator);
    EXPECT_EQ(cNode.GetDegradation(), &m_cModel.m_sDegradation);
    CGenerator cWithoutModel(nullptr, &m_cTemplate);
    cNode.SetGenerator(&cWithoutModel);
    EXPECT_EQ(cNode.GetDegradation(), nullptr);
}

// A kind reaches its generator and its model only through the node host: the same objects, null while
// missing, and answering their live state.
TEST_F(NodeTest, TheHostsAreTheGeneratorAndItsModel)
{
    CTestNode cNode;
    EXPECT_EQ(cNode.GetHost(), nullptr);
    EXPECT_EQ(cNode.GetModelHost(), nullptr);
    EXPECT_EQ(CNode::HostOf(static_cast<CGenerator*>(nullptr)), nullptr);

    cNode.SetGenerator(&m_cGenerator);
    CNodeHost* pHost = cNode.GetHost();
    ASSERT_EQ(pHost, static_cast<CNodeHost*>(&m_cGenerator));
    EXPECT_EQ(CNode::HostOf(&m_cGenerator), pHost);
    EXPECT_EQ(cNode.GetModelHost(), static_cast<CNodeModelHost*>(&m_cModel));
    EXPECT_EQ(pHost->GetModelHost(), cNode.GetModelHost());

    m_cGenerator.SetName("Twigs");
    m_cGenerator.Hide(true);
    m_cModel.SetDrawFlags(m_cModel.GetDrawFlags() ^ CNodeModelHost::c_uiDrawFrames);
    EXPECT_EQ(pHost->GetName(), "Twigs");
    EXPECT_TRUE(pHost->IsHidden());
    EXPECT_EQ(pHost->GetLevel(), m_cGenerator.GetLevel());
    EXPECT_EQ(cNode.GetModelHost()->GetDrawFlags(), m_cModel.GetDrawFlags());
    EXPECT_EQ(cNode.GetModelHost()->GetAssets(), m_cModel.GetAssets());
    m_cGenerator.Hide(false);
    EXPECT_FALSE(pHost->IsHidden());

    CGenerator cWithoutModel(nullptr, &m_cTemplate);
    cNode.SetGenerator(&cWithoutModel);
    EXPECT_EQ(cNode.GetHost(), static_cast<CNodeHost*>(&cWithoutModel));
    EXPECT_EQ(cNode.GetModelHost(), nullptr);
    EXPECT_EQ(cNode.GetHost()->GetModelHost(), nullptr);

    // A host of the test's own answers, the generator staying as it is, until the next SetGenerator.
    dvtest::CStubModelHost cStubModel;
    dvtest::CStubNodeHost cStub(&cStubModel);
    cNode.SetHost(&cStub);
    EXPECT_EQ(cNode.GetHost(), &cStub);
    EXPECT_EQ(cNode.GetModelHost(), &cStubModel);
    EXPECT_EQ(cNode.GetGenerator(), &cWithoutModel);
    cNode.SetHost(nullptr);
    EXPECT_EQ(cNode.GetHost(), static_cast<CNodeHost*>(&cWithoutModel));
    EXPECT_EQ(cNode.GetModelHost(), nullptr);
    cNode.SetHost(&cStub);
    cNode.SetGenerator(&m_cGenerator);
    EXPECT_EQ(cNode.GetHost(), static_cast<CNodeHost*>(&m_cGenerator));
    EXPECT_EQ(cNode.GetModelHost(), static_cast<CNodeModelHost*>(&m_cModel));
}

// The base's own questions go to the node's generator whatever host a test handed over, and the host
// follows every change of generator, to none included.
TEST_F(NodeTest, TheGeneratorHostFollowsTheGeneratorWhateverHostWasHandedOver)
{
    CTestNode cNode;
    EXPECT_EQ(cNode.GeneratorHost(), nullptr);
    dvtest::CStubModelHost cStubModel;
    dvtest::CStubNodeHost cStub(&cStubModel);
    cNode.SetHost(&cStub);
    EXPECT_EQ(cNode.GetHost(), &cStub);
    EXPECT_EQ(cNode.GeneratorHost(), nullptr);

    CGenerator cOther(nullptr, &m_cTemplate);
    cNode.SetGenerator(&m_cGenerator);
    cNode.SetHost(&cStub);
    EXPECT_EQ(cNode.GeneratorHost(), static_cast<CNodeHost*>(&m_cGenerator));
    EXPECT_EQ(cNode.GetHost(), &cStub);

    cNode.SetGenerator(&cOther);
    EXPECT_EQ(cNode.GetHost(), static_cast<CNodeHost*>(&cOther));
    EXPECT_EQ(cNode.GeneratorHost(), static_cast<CNodeHost*>(&cOther));
    cNode.SetGenerator(&m_cGenerator);
    EXPECT_EQ(cNode.GetHost(), static_cast<CNodeHost*>(&m_cGenerator));
    EXPECT_EQ(cNode.GeneratorHost(), static_cast<CNodeHost*>(&m_cGenerator));
    EXPECT_EQ(cNode.GeneratorModelHost(), static_cast<CNodeModelHost*>(&m_cModel));
    cNode.SetGenerator(nullptr);
    EXPECT_EQ(cNode.GetHost(), nullptr);
    EXPECT_EQ(cNode.GeneratorHost(), nullptr);
    EXPECT_EQ(cNode.GetModelHost(), nullptr);
}

TEST_F(NodeTest, CageIsTheReturnCageOfTheNearestCageAncestor)
{
    CTestNode cFarCage;
    CTestNode cNearCage;
    CRecordingNode* pFar = MakeChild(&m_cRoot, 0);
    pFar->m_pReturnCage = &cFarCage;
    CRecordingNode* pNear = MakeChild(pFar, 0);
    pNear->m_pReturnCage = &cNearCage;
    CRecordingNode* pNode = MakeChild(MakeChild(pNear, 0), 0);
    EXPECT_EQ(pNode->GetCage(), &cNearCage);
    EXPECT_EQ(pFar->GetCage(), nullptr);
}

// --- Bones and wind from the ancestors
// -------------------------------------------------------------------------------------------------

TEST_F(NodeTest, BoneComesFromTheNearestAncestorWithBonesAtTheChainsPosition)
{
    CRecordingNode* pBones = MakeChild(&m_cRoot, 0);
    pBones->m_bHasBones = true;
    CRecordingNode* pBelow = MakeChild(pBones, 4);
    pBelow->m_fAbsoluteStartPercent = 0.6f;
    AddCommonEdit(*pBelow, CNode::COMMON_POSITION, 0.7f);
    CRecordingNode* pNode = MakeChild(pBelow, 1);

    EXPECT_EQ(pNode->GetBoneIDForPercent(0.1f, 9), 42);
    // The position is not clamped here.
    EXPECT_NEAR(pBones->m_fBonePercent, 1.3f, 1e-6f);
    EXPECT_EQ(pBones->m_nBoneIndex, 4);
}

TEST_F(NodeTest, BoneIsZeroWhenNoAncestorHasBones)
{
    CRecordingNode* pNode = MakeChild(MakeChild(&m_cRoot, 0), 1);
    EXPECT_EQ(pNode->GetBoneIDForPercent(0.5f, 0), 0);
}

TEST_F(NodeTest, BranchWindDataIsTheParentsAtWhereTheNodeSits)
{
    CRecordingNode* pParent = MakeChild(&m_cRoot, 0);
    pParent->m_bHasWind = true;
    CRecordingNode* pNode = MakeChild(pParent, 0);
    pNode->m_fAbsoluteStartPercent = 0.9f;
    AddCommonEdit(*pNode, CNode::COMMON_POSITION, 0.4f);
    pNode->m_nAnchorIndex = 3;

    int nCount = 0;
    const SBranchWindData sData = pNode->GetBranchWindData(0.1f, 0, 2, nCount, false);
    EXPECT_EQ(sData.m_afData[0], 3.0f);
    EXPECT_EQ(nCount, 5);
    EXPECT_EQ(pParent->m_fWindPercent, 1.0f) << "the adjusted position, clamped";
    EXPECT_EQ(pParent->m_nWindAnchor, 3);

    CTestNode cAlone;
    nCount = 8;
    const SBranchWindData sDefault = cAlone.GetBranchWindData(0.5f, 0, 2, nCount, false);
    EXPECT_EQ(nCount, 0);
    EXPECT_EQ(sDefault.m_afData[0], 0.0f);
}

// --- Messages
// ----------------------------------------------------------------------------------------------------------------------------------

TEST_F(NodeTest, MessagesGoToTheGeneratorsReporterAsTheNodesModelObject)
{
    CTestNode cNode;
    cNode.ReportNewMessage(static_cast<EMessage>(101));

    cNode.SetGenerator(&m_cGenerator);
    cNode.ReportNewMessage(static_cast<EMessage>(102));
    cNode.ReportNewMessage(static_cast<EMessage>(-1));

    const std::vector<CMessageReporter::SNewReport> vReports = m_cGenerator.GetReporter()->GetNewReports();
    ASSERT_EQ(vReports.size(), 2u);
    EXPECT_EQ(static_cast<int>(vReports[0].m_eMessage), 102);
    EXPECT_EQ(static_cast<int>(vReports[1].m_eMessage), -1);
    EXPECT_EQ(vReports[0].m_pObject, static_cast<CDravolithBaseObject*>(&cNode));
}

TEST_F(NodeTest, MessagesFromManyThreadsAreAllKept)
{
    std::vector<std::unique_ptr<CTestNode>> vNodes(64);
    for (std::unique_ptr<CTestNode>& pNode : vNodes)
    {
        pNode = std::make_unique<CTestNode>();
        pNode->SetGenerator(&m_cGenerator);
    }
#pragma omp parallel for num_threads(4)
    for (int i = 0; i < 64; ++i)
    {
        vNodes[static_cast<size_t>(i)]->ReportNewMessage(static_cast<EMessage>(101));
    }
    EXPECT_EQ(m_cGenerator.GetReporter()->GetNewReports().size(), 64u);
    m_cGenerator.GetReporter()->Clear();
    EXPECT_TRUE(m_cGenerator.GetReporter()->GetNewReports().empty());
}

// --- Deletion
// --------------------------------------------------------------------------------------------------------------------------------

TEST_F(NodeTest, DeleteMarksTheNodeDeselectsItAndDirtiesTheParentGeneratorsChildren)
{
    CGenerator cChildGenerator(&m_cModel, &m_cTemplate);
    cChildGenerator.SetParentGenerator(&m_cGenerator);
    CRecordingNode* pParent = MakeChild(&m_cRoot, 0);
    CRecordingNode* pNode = MakeChild(pParent, 0, &cChildGenerator);
    pParent->m_bChildrenDirty.store(false);
    pNode->Select(true);
    cChildGenerator.GetReporter()->ReportNew(static_cast<EMessage>(101), nullptr);

    pNode->Delete();
    EXPECT_TRUE(pNode->m_bDeleted.load());
    EXPECT_FALSE(pNode->IsSelected());
    EXPECT_TRUE(pParent->m_bChildrenDirty.load());
    EXPECT_TRUE(cChildGenerator.GetReporter()->GetNewReports().empty());
    EXPECT_TRUE(pNode->AreChildrenHiddenWithParent());

    pNode->Undelete();
    EXPECT_FALSE(pNode->m_bDeleted.load());
    m_cRoot.DestroyChildren();
}

// --- Dirty marks
// ------------------------------------------------------------------------------------------------------------------------------

TEST_F(NodeTest, FrameDirtyMarksEverythingDirtyAndAsksForACompute)
{
    CRecordingNode* pNode = MakeChild(&m_cRoot, 0);
    pNode->m_bFrameDirty.store(false);
    pNode->m_bSkinDirty.store(false);
    pNode->m_bChildrenDirty.store(false);
    pNode->m_bGeometryReported.store(true);
    m_cGenerator.m_bGeneratorChanged.store(false);
    m_cModel.ClearNeedsCompute();

    pNode->MarkFrameAsDirty();
    EXPECT_TRUE(pNode->m_bFrameDirty.load());
    EXPECT_TRUE(pNode->m_bSkinDirty.load());
    EXPECT_TRUE(pNode->m_bChildrenDirty.load());
    EXPECT_FALSE(pNode->m_bGeometryReported.load());
    EXPECT_TRUE(m_cGenerator.m_bGeneratorChanged.load());
    EXPECT_TRUE(m_cModel.IsComputeNeeded());
}

// A dirty skin reaches the children whose kind rebuilds its skin with its parent's, and stops at the
// first that does not.
TEST_F(NodeTest, SkinDirtySpreadsOnlyThroughKindsThatFollowTheirParentsSkin)
{
    CRecordingNode* pNode = MakeChild(&m_cRoot, 0);
    CRecordingNode* pFollower = MakeChild(pNode, 0);
    pFollower->m_bRecomputesSkin = true;
    CRecordingNode* pFollowersChild = MakeChild(pFollower, 0);
    pFollowersChild->m_bRecomputesSkin = true;
    CRecordingNode* pStopper = MakeChild(pNode, 1);
    CRecordingNode* pBelowStopper = MakeChild(pStopper, 0);
    pBelowStopper->m_bRecomputesSkin = true;
    for (CNode* p : std::vector<CNode*>{pNode, pFollower, pFollowersChild, pStopper, pBelowStopper})
    {
        p->m_bSkinDirty.store(false);
        p->m_bFrameDirty.store(false);
    }
    m_cGenerator.m_bGeneratorChanged.store(false);
    m_cModel.ClearNeedsCompute();

    pNode->MarkSkinAsDirty();
    EXPECT_TRUE(pNode->m_bSkinDirty.load());
    EXPECT_TRUE(pFollower->m_bSkinDirty.load());
    EXPECT_TRUE(pFollowersChild->m_bSkinDirty.load());
    EXPECT_FALSE(pStopper->m_bSkinDirty.load());
    EXPECT_FALSE(pBelowStopper->m_bSkinDirty.load());
    EXPECT_FALSE(pNode->m_bFrameDirty.load());
    EXPECT_TRUE(m_cModel.IsComputeNeeded());
    EXPECT_FALSE(m_cGenerator.m_bGeneratorChanged.load()) << "a skin mark leaves the generator alone";

    // Already dirty: nothing is passed on.
    pFollower->m_bSkinDirty.store(false);
    pNode->MarkSkinAsDirty();
    EXPECT_FALSE(pFollower->m_bSkinDirty.load());
}

TEST_F(NodeTest, ChildrenDirtyOfASubDivNodeAlsoDirtiesItsCage)
{
    CRecordingNode* pCage = MakeChild(&m_cRoot, 0);
    CRecordingNode* pCageOwner = MakeChild(&m_cRoot, 1);
    pCageOwner->m_pReturnCage = pCage;
    CRecordingNode* pSubDiv = MakeChild(pCageOwner, 0);
    pSubDiv->m_bSubDivNode = true;
    CRecordingNode* pPlain = MakeChild(pCageOwner, 1);
    pCage->m_bFrameDirty.store(false);
    m_cModel.ClearNeedsCompute();

    pPlain->MarkChildrenAsDirty();
    EXPECT_TRUE(pPlain->m_bChildrenDirty.load());
    EXPECT_FALSE(pCage->m_bFrameDirty.load());
    EXPECT_TRUE(m_cModel.IsComputeNeeded());

    pSubDiv->MarkChildrenAsDirty();
    EXPECT_TRUE(pSubDiv->m_bChildrenDirty.load());
    EXPECT_TRUE(pCage->m_bFrameDirty.load());
}

TEST_F(NodeTest, LocalSizeScalarFlowsDownAsInheritedSizeScalar)
{
    CRecordingNode* pNode = MakeChild(&m_cRoot, 0);
    CRecordingNode* pChild = MakeChild(pNode, 0);
    pChild->m_fLocalSizeScalar = 0.25f;
    CRecordingNode* pGrandchild = MakeChild(pChild, 0);
    for (CNode* p : std::vector<CNode*>{pNode, pChild, pGrandchild})
    {
        p->m_bFrameDirty.store(false);
    }

    pNode->SetLocalSizeScalar(2.0f);
    EXPECT_EQ(pChild->m_fInheritedSizeScalar, 2.0f);
    EXPECT_EQ(pGrandchild->m_fInheritedSizeScalar, 0.5f);
    EXPECT_TRUE(pNode->m_bFrameDirty.load());
    EXPECT_TRUE(pChild->m_bFrameDirty.load());
    EXPECT_TRUE(pGrandchild->m_bFrameDirty.load());

    // An unchanged inherited value does not visit the subtree.
    for (CNode* p : std::vector<CNode*>{pChild, pGrandchild})
    {
        p->m_bFrameDirty.store(false);
    }
    pChild->SetInheritedSizeScalar(2.0f);
    EXPECT_FALSE(pChild->m_bFrameDirty.load());
    EXPECT_FALSE(pGrandchild->m_bFrameDirty.load());

    // The local value is passed on even when it did not change.
    pNode->m_bFrameDirty.store(false);
    pNode->SetLocalSizeScalar(2.0f);
    EXPECT_TRUE(pNode->m_bFrameDirty.load());
}

TEST_F(NodeTest, CleanChildrenComputesEachChildThenItsChildren)
{
    CRecordingNode* pA = MakeChild(&m_cRoot, 0);
    pA->m_strName = "a";
    CRecordingNode* pA1 = MakeChild(pA, 0);
    pA1->m_strName = "a1";
    CRecordingNode* pB = MakeChild(&m_cRoot, 1);
    pB->m_strName = "b";
    m_cRoot.m_bChildrenDirty.store(true);
    pA->m_bChildrenDirty.store(true);

    m_cRoot.CleanChildren();
    EXPECT_EQ(m_vLog,
              (std::vector<std::string>{"a.frame", "a.skin", "a1.frame", "a1.skin", "b.frame", "b.skin"}));
    EXPECT_FALSE(m_cRoot.m_bChildrenDirty.load());
    EXPECT_FALSE(pA->m_bChildrenDirty.load());
}

TEST_F(NodeTest, HidingMarksTheFrameDirtyAndTheBuffersForRebuild)
{
    CRecordingNode* pNode = MakeChild(&m_cRoot, 0);
    pNode->m_bFrameDirty.store(false);
    m_cGenerator.m_bRebuildVertexBuffers.store(false);
    pNode->Hide(true);
    EXPECT_TRUE(pNode->IsHidden());
    EXPECT_TRUE(pNode->m_bFrameDirty.load());
    EXPECT_TRUE(m_cGenerator.m_bRebuildVertexBuffers.load());

    pNode->m_bFrameDirty.store(false);
    pNode->ToggleHidden();
    EXPECT_FALSE(pNode->IsHidden());
    EXPECT_TRUE(pNode->m_bFrameDirty.load());
}

TEST_F(NodeTest, DirtyMarksFromManyThreadsAreAllSeen)
{
    std::vector<CRecordingNode*> vChildren;
    for (unsigned int i = 0; i < 64; ++i)
    {
        vChildren.push_back(MakeChild(&m_cRoot, i));
        vChildren.back()->m_bChildrenDirty.store(false);
    }
    // Each thread marks one flag of its own node while others mark theirs.
#pragma omp parallel for num_threads(4)
    for (int i = 0; i < 64; ++i)
    {
        CNode* pNode = vChildren[static_cast<size_t>(i)];
        if (i % 2 == 0)
        {
            pNode->m_bChildrenDirty.store(true);
        }
        else
        {
            pNode->m_bHandlesStale.store(true);
        }
    }
    for (size_t i = 0; i < vChildren.size(); ++i)
    {
        EXPECT_EQ(vChildren[i]->m_bChildrenDirty.load(), i % 2 == 0);
        EXPECT_EQ(vChildren[i]->m_bHandlesStale.load(), i % 2 == 1);
    }
}

// --- Walks over the children
// --------------------------------------------------------------------------------------------------------------------

TEST_F(NodeTest, ExtraComputationSkipsGeneratorsHeldOutOfComputation)
{
    CGenerator cHeldOut(&m_cModel, &m_cTemplate);
    cHeldOut.m_bExcludedFromCompute.store(true);
    CRecordingNode* pRun = MakeChild(&m_cRoot, 0);
    pRun->m_strName = "run";
    CRecordingNode* pSkipped = MakeChild(&m_cRoot, 1, &cHeldOut);
    pSkipped->m_strName = "skipped";
    MakeChild(pRun, 0)->m_strName = "below";

    m_cRoot.SetGenerator(&m_cGenerator);
    m_cRoot.CNode::ComputeExtra(nullptr, 0.0f, false);
    EXPECT_EQ(m_vLog, (std::vector<std::string>{"run.extra", "below.extra"}));

    m_vLog.clear();
    pSkipped->ComputeExtra(nullptr, 0.0f, false);
    EXPECT_EQ(m_vLog, (std::vector<std::string>{"skipped.extra"}))
        << "a held-out node does its own part only";
    m_cRoot.SetGenerator(nullptr);
    m_cRoot.DestroyChildren();
}

struct SExtrasCase : dvtest::NamedCase
{
    int nGeneratorLevel;
    int nLevelLimit;
    bool bHidden;
    bool bPruned;
    bool bNotGrown;
    bool bChildrenDrawn;
};

class NodeExtrasTest : public NodeTest, public ::testing::WithParamInterface<SExtrasCase>
{
};

TEST_P(NodeExtrasTest, ExtrasReachTheChildrenOnlyBelowTheDegradationLevel)
{
    const SExtrasCase& sCase = GetParam();
    m_cGenerator.SetLevel(sCase.nGeneratorLevel);
    m_cModel.m_sDegradation.m_nLevelLimit = sCase.nLevelLimit;
    CRecordingNode* pNode = MakeChild(&m_cRoot, 0);
    pNode->Hide(sCase.bHidden);
    pNode->m_bPruned.store(sCase.bPruned);
    pNode->m_bNotGrown.store(sCase.bNotGrown);
    MakeChild(pNode, 0)->m_strName = "child";

    pNode->CNode::DrawImmediateModeExtras(false, 0, static_cast<EHintFlags>(0), nullptr);
    EXPECT_EQ(m_vLog.size(), sCase.bChildrenDrawn ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(States, NodeExtrasTest,
                         ::testing::Values(SExtrasCase{{"BelowLimit"}, 1, 3, false, false, false, true},
                                           SExtrasCase{{"AtLimit"}, 3, 3, false, false, false, false},
                                           SExtrasCase{{"Hidden"}, 1, 3, true, false, false, false},
                                           SExtrasCase{{"Pruned"}, 1, 3, false, true, false, false},
                                           SExtrasCase{{"NotGrown"}, 1, 3, false, false, true, false}),
                         dvtest::CaseName());

TEST_F(NodeTest, ExactExtentsGrowByValidBoxesOfTheNodeAndItsDescendants)
{
    CRecordingNode* pChild = MakeChild(&m_cRoot, 0);
    CRecordingNode* pGrandchild = MakeChild(pChild, 0);
    m_cRoot.SetExtents(OrlBox3(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(1.0f, 1.0f, 1.0f)));
    pGrandchild->SetExtents(OrlBox3(OrlVec3(-2.0f, 0.5f, 0.5f), OrlVec3(0.5f, 3.0f, 0.5f)));
    // pChild keeps its empty box, which adds nothing.

    OrlBox3 cBox;
    m_cRoot.AddExactExtents(cBox);
    EXPECT_VEC3_NEAR(cBox.m_vecMin, OrlVec3(-2.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_VEC3_NEAR(cBox.m_vecMax, OrlVec3(1.0f, 3.0f, 1.0f), 0.0f);
}

// Every recursive visitor of the base passes the call on to the children in child order.
class CVisitLogNode : public CTestNode
{
public:
    explicit CVisitLogNode(std::vector<std::string>* pLog) : m_pLog(pLog) {}
    void ReportJunctions(std::vector<OrlVec3>&) override { m_pLog->push_back("ReportJunctions"); }
    void RespondToJunctions(const std::vector<OrlVec3>&) override { m_pLog->push_back("RespondToJunctions"); }
    void CollectWorldBuildingData(std::map<std::string, std::vector<SWorldBuildingData>>&, EDVFNameSource,
                                  OrlBox3&, const std::string&) override
    {
        m_pLog->push_back("CollectWorldBuildingData");
    }
    void Embarquerate() override { m_pLog->push_back("Embarquerate"); }
    void ComputeSecondaryWindAnchor(OrlVec3&, int&, OrlVec4&, float&) override
    {
        m_pLog->push_back("ComputeSecondaryWindAnchor");
    }
    void ResetWindWeightOffsetsForNode() override { m_pLog->push_back("ResetWindWeightOffsetsForNode"); }
    void ReportCollectionsContributedTo(std::set<int>&) override
    {
        m_pLog->push_back("ReportCollectionsContributedTo");
    }
    void ResetLightmapScalars() override { m_pLog->push_back("ResetLightmapScalars"); }
    void BuildCollisionChunks(std::vector<SSkinChunk>& /*vChunks*/) override
    {
        m_pLog->push_back("BuildCollisionChunks");
    }
    void CollisionKill() override { m_pLog->push_back("CollisionKill"); }
    void MaskAssetsChanged() override { m_pLog->push_back("MaskAssetsChanged"); }

private:
    std::vector<std::string>* m_pLog;
};

struct SVisitorCase : dvtest::NamedCase
{
    std::function<void(CNode&)> visit;
};

class NodeVisitorTest : public ::testing::TestWithParam<SVisitorCase>
{
};

TEST_P(NodeVisitorTest, BaseVisitorReachesEveryChildInOrder)
{
    std::vector<std::string> vLog;
    CTestNode cRoot;
    CTestNode* pMiddle = new CTestNode();
    cRoot.AddChild(pMiddle, true);
    CVisitLogNode* pFirst = new CVisitLogNode(&vLog);
    pMiddle->AddChild(pFirst, true);
    CVisitLogNode* pSecond = new CVisitLogNode(&vLog);
    pMiddle->AddChild(pSecond, true);

    GetParam().visit(cRoot);
    EXPECT_EQ(vLog, (std::vector<std::string>{GetParam().szName, GetParam().szName}));
    cRoot.DestroyChildren();
}

INSTANTIATE_TEST_SUITE_P(
    Visitors, NodeVisitorTest,
    ::testing::Values(SVisitorCase{{"ReportJunctions"},
                                   [](CNode& n)
                                   {
                                       std::vector<OrlVec3> v;
                                       n.ReportJunctions(v);
                                   }},
                      SVisitorCase{{"RespondToJunctions"}, [](CNode& n) { n.RespondToJunctions({}); }},
                      SVisitorCase{{"CollectWorldBuildingData"},
                                   [](CNode& n)
                                   {
                                       std::map<std::string, std::vector<CNode::SWorldBuildingData>> m;
                                       OrlBox3 b;
                                       n.CollectWorldBuildingData(m, CNode::DVF_NAME_MESH_PATH, b, "");
                                   }},
                      SVisitorCase{{"Embarquerate"}, [](CNode& n) { n.Embarquerate(); }},
                      SVisitorCase{{"ComputeSecondaryWindAnchor"},
                                   [](CNode& n)
                                   {
                                       OrlVec3 s;
                                       int c = 0;
                                       OrlVec4 a;
                                       float r = 0.0f;
                                       n.ComputeSecondaryWindAnchor(s, c, a, r);
                                   }},
                      SVisitorCase{{"ResetWindWeightOffsetsForNode"},
                                   [](CNode& n) { n.ResetWindWeightOffsetsForNode(); }},
                      SVisitorCase{{"ReportCollectionsContributedTo"},
                                   [](CNode& n)
                                   {
                                       std::set<int> s;
                                       n.ReportCollectionsContributedTo(s);
                                   }},
                      SVisitorCase{{"ResetLightmapScalars"}, [](CNode& n) { n.ResetLightmapScalars(); }},
                      SVisitorCase{{"BuildCollisionChunks"},
                                   [](CNode& n)
                                   {
                                       std::vector<SSkinChunk> vChunks;
                                       n.BuildCollisionChunks(vChunks);
                                   }},
                      SVisitorCase{{"CollisionKill"}, [](CNode& n) { n.CollisionKill(); }},
                      SVisitorCase{{"MaskAssetsChanged"}, [](CNode& n) { n.MaskAssetsChanged(); }}),
    dvtest::CaseName());

// --- Generators
// ------------------------------------------------------------------------------------------------------------------------------------

TEST_F(NodeTest, GeneratorAncestryFollowsTheParentLinks)
{
    CGenerator cChild(&m_cModel, &m_cTemplate);
    CGenerator cGrandchild(&m_cModel, &m_cTemplate);
    cChild.SetParentGenerator(&m_cGenerator);
    cGrandchild.SetParentGenerator(&cChild);
    EXPECT_TRUE(m_cGenerator.IsAncestorOf(&cGrandchild));
    EXPECT_TRUE(cChild.IsAncestorOf(&cGrandchild));
    EXPECT_FALSE(cGrandchild.IsAncestorOf(&m_cGenerator));
    EXPECT_FALSE(m_cGenerator.IsAncestorOf(&m_cGenerator));
    EXPECT_FALSE(m_cGenerator.IsAncestorOf(nullptr));

    // A link that would make a cycle is refused.
    m_cGenerator.SetParentGenerator(&cGrandchild);
    EXPECT_EQ(m_cGenerator.GetParentGenerator(), nullptr);
}

TEST_F(NodeTest, GeneratorDestructionLeavesNoDanglingParentLinks)
{
    auto pParent = std::make_unique<CGenerator>(&m_cModel, &m_cTemplate);
    CGenerator cChild(&m_cModel, &m_cTemplate);
    cChild.SetParentGenerator(pParent.get());
    pParent.reset();
    EXPECT_EQ(cChild.GetParentGenerator(), nullptr);
}
} // namespace
