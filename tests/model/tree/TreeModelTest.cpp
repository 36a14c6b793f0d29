#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CStartNode.h"
#include "model/tree/CTreeModel.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlProperty.h"
#include "scene/CAxis.h"
#include "scene/CCollisionObject.h"
#include "scene/CFan.h"
#include "scene/CForceObject.h"
#include "scene/CProjector.h"
#include "scene/CSceneCamera.h"
#include "scene/OrlLight.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/model/TestNode.h"

#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using dvtest::CTestNode;

// A projector that counts how often it was told that the generators changed.
class CCountingProjector : public CProjector
{
public:
    explicit CCountingProjector(int* pRefreshed) : m_pRefreshed(pRefreshed) {}
    void RefreshGeneratorProperties() override { ++*m_pRefreshed; }

private:
    int* m_pRefreshed;
};

std::vector<unsigned char> Bytes(const ORL_GUID& cGuid)
{
    std::vector<unsigned char> vBytes(sizeof(ORL_GUID));
    std::memcpy(vBytes.data(), &cGuid, sizeof(ORL_GUID));
    return vBytes;
}

TEST(TreeModel, NewModelHasTreeGeneratorWhoseOnlyNodeIsTheStartNode)
{
    CTreeModel cModel;

    ASSERT_EQ(cModel.GetGenerators().size(), 1u);
    CGenerator* pTree = cModel.GetGenerators()[0];
    EXPECT_EQ(pTree->GetLevel(), 0);
    EXPECT_TRUE(pTree->IsTreeGenerator());
    EXPECT_EQ(pTree->GetName(), "Tree");
    EXPECT_EQ(pTree->GetModel(), &cModel);
    ASSERT_FALSE(cModel.GetNodeTemplates().empty());
    EXPECT_EQ(pTree->GetTemplateNode(), cModel.GetNodeTemplates()[0]);
    EXPECT_EQ(cModel.GetTreeGenerator(), pTree);

    CNode* pStart = cModel.GetStartNode();
    ASSERT_NE(pStart, nullptr);
    EXPECT_NE(pStart, pTree->GetTemplateNode());
    EXPECT_NE(dynamic_cast<CStartNode*>(pStart), nullptr);
    ASSERT_EQ(pTree->GetNodes().size(), 1u);
    EXPECT_EQ(pTree->GetNodes()[0], pStart);
    EXPECT_EQ(pStart->GetGenerator(), pTree);
    EXPECT_EQ(pStart->GetParent(), &cModel);
    ASSERT_EQ(cModel.GetChildren().size(), 1u);
    EXPECT_EQ(cModel.GetChildren()[0], pStart);

    EXPECT_TRUE(pStart->m_bFrameDirty.load());
    EXPECT_TRUE(cModel.IsComputeNeeded());
    EXPECT_NE(cModel.GetFan(), nullptr);
    EXPECT_EQ(cModel.GetName(), "Tree Model");
    EXPECT_EQ(cModel.GetType(), "TreeModel");
}

TEST(TreeModel, NewModelDefaults)
{
    CTreeModel cModel;

    EXPECT_FALSE(cModel.HasComputedOnce());
    EXPECT_FALSE(cModel.IsComputeOff());
    EXPECT_EQ(cModel.GetComputeStyle(), 0);
    // The tree generator hands the start node's record default (off) to the model.
    EXPECT_FALSE(cModel.ComputeVertexColors());
    EXPECT_FALSE(cModel.Advance());
    EXPECT_FALSE(cModel.HasRules());
    EXPECT_TRUE(cModel.IsOverridingScenegraphTraversal());
    EXPECT_TRUE(cModel.CompressSaveFile());
    cModel.BumpNodeCycle();
    EXPECT_EQ(cModel.GetNodeCycle(), 2u);

    const std::vector<unsigned char> vExpected = {0xE6, 0x89, 0x9E, 0x84, 0x35, 0xEE, 0x14, 0x49,
                                                  0xA5, 0x55, 0x90, 0x2D, 0xE4, 0x48, 0x39, 0x91};
    EXPECT_EQ(Bytes(cModel.GetClassID()), vExpected);

    const STimelineData& sTimeline = cModel.m_sTimelineData;
    ASSERT_EQ(sTimeline.m_asSeasonLabels.size(), 4u);
    const char* const apNames[] = {"Spring", "Summer", "Autumn", "Winter"};
    const float afPositions[] = {0.0f, 0.333f, 0.666f, 1.0f};
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(sTimeline.m_asSeasonLabels[i].m_strName, apNames[i]);
        EXPECT_FLOAT_EQ(sTimeline.m_asSeasonLabels[i].m_fPosition, afPositions[i]);
    }
    EXPECT_EQ(sTimeline.m_uiEndFrame, 300u);
    ASSERT_NE(cModel.GetGrowthCurve(), nullptr);
    ASSERT_NE(cModel.GetWindCurve(), nullptr);
    EXPECT_EQ(sTimeline.m_pGrowthCurve, cModel.GetGrowthCurve());
    EXPECT_EQ(sTimeline.m_pWindCurve, cModel.GetWindCurve());
    EXPECT_EQ(cModel.GetGrowthCurve()->GetName(), "Growth");
    EXPECT_EQ(cModel.GetWindCurve()->GetName(), "Wind Strength");
}

TEST(TreeModel, StartNodeIdentity)
{
    CStartNode cNode;

    EXPECT_EQ(cNode.GetType(), "Tree");
    EXPECT_EQ(cNode.GetGeneratorName(), "Tree");
    EXPECT_TRUE(cNode.IsStartNode());
    const std::vector<unsigned char> vClass = {0x0C, 0xED, 0x80, 0x1D, 0xC0, 0xBD, 0xA7, 0x48,
                                               0x82, 0x8D, 0x1D, 0x6D, 0xF3, 0x25, 0xD6, 0xB2};
    EXPECT_EQ(Bytes(cNode.GetClassID()), vClass);
    const std::vector<unsigned char> vGenerator = {0xC2, 0x68, 0x1B, 0xC6, 0x75, 0x97, 0x96, 0x46,
                                                   0xB7, 0x3B, 0x20, 0x2A, 0xED, 0x75, 0xAB, 0x80};
    EXPECT_EQ(Bytes(cNode.GetGeneratorGuid()), vGenerator);
    EXPECT_EQ(cNode.GetPropertyRecs().size(), static_cast<std::size_t>(CStartNode::NUM_RECORDS));

    std::unique_ptr<CNode> pClone = cNode.Clone();
    EXPECT_NE(dynamic_cast<CStartNode*>(pClone.get()), nullptr);
    std::vector<std::unique_ptr<CNode>> vClones = cNode.CloneMultiple(3);
    ASSERT_EQ(vClones.size(), 3u);
    for (const std::unique_ptr<CNode>& pNode : vClones)
    {
        EXPECT_TRUE(pNode->IsStartNode());
    }

    EXPECT_FALSE(cNode.HasComputedFrame());
    cNode.ComputeFrame();
    EXPECT_TRUE(cNode.HasComputedFrame());
    EXPECT_EQ(cNode.m_nComputeMarker, 0);
}

TEST(TreeModel, NodeTemplatesByTypeAndIndex)
{
    CTreeModel cModel;
    // Without registered kinds (this program registers none) only the tree's own prototype is made; the
    // other positions are kept, empty, and found by neither lookup.
    ASSERT_EQ(cModel.GetNumNodeTemplates(), CTreeModel::c_nNumNodeTemplates);
    ASSERT_NE(cModel.GetNodeTemplate(0u), nullptr);
    EXPECT_EQ(cModel.GetNodeTemplate(0u)->GetType(), "Tree");
    dvtest::SysApp().Clear();
    EXPECT_EQ(cModel.GetNodeTemplate(1u), nullptr);
    EXPECT_EQ(cModel.GetNodeTemplate("Branch"), nullptr);
    EXPECT_TRUE(dvtest::SysApp().Messages().empty()) << "an empty position inside the list is no error";
    EXPECT_EQ(cModel.GetNodeTemplate(22u), nullptr);
    EXPECT_EQ(
        (std::vector<std::string>{"<error>[INTERNAL ERROR - CTreeModel::GetNodeTemplate( )]Node template "
                                  "index out of range (22 not int [0, 22))"}),
        dvtest::SysApp().Messages());

    CNode* pTest = cModel.AddNodeTemplate(std::make_unique<CTestNode>());
    EXPECT_EQ(cModel.GetNodeTemplate("Tree"), cModel.GetNodeTemplates()[0]);
    EXPECT_EQ(cModel.GetNodeTemplate("Test"), pTest);
    EXPECT_EQ(cModel.GetNodeTemplate("Missing"), nullptr);
    EXPECT_EQ(cModel.GetNodeTemplate(22u), pTest);
    dvtest::SysApp().Clear();
    EXPECT_EQ(cModel.GetNodeTemplate(23u), nullptr);
    EXPECT_EQ(
        (std::vector<std::string>{"<error>[INTERNAL ERROR - CTreeModel::GetNodeTemplate( )]Node template "
                                  "index out of range (23 not int [0, 23))"}),
        dvtest::SysApp().Messages());
    dvtest::SysApp().Clear();
    EXPECT_EQ(cModel.AddNodeTemplate(nullptr), nullptr);
    EXPECT_EQ(cModel.GetNodeTemplate(std::string("tree")), nullptr);
    EXPECT_TRUE(dvtest::SysApp().Messages().empty()) << "a kind name that matches nothing prints nothing";
}

TEST(TreeModel, UniqueGeneratorNames)
{
    struct SCase
    {
        std::vector<std::string> vExisting;
        std::string strWanted;
        std::string strExpected;
    };
    const SCase asCases[] = {
        {{}, "Branches", "Branches"},
        {{"Branches"}, "Branches", "Branches 2"},
        {{"Branches", "Branches 2"}, "Branches", "Branches 3"},
        {{"Leaves 7"}, "Leaves 7", "Leaves 8"},
        {{"Big  leaf"}, "Big  leaf", "Big  leaf 2"},
        {{"branches"}, "Branches", "Branches"},
    };
    for (const SCase& sCase : asCases)
    {
        CTreeModel cModel;
        CNode* pTemplate = cModel.AddNodeTemplate(std::make_unique<CTestNode>());
        for (const std::string& strName : sCase.vExisting)
        {
            CObjectManager::NewGenerator(&cModel, pTemplate)->SetName(strName);
        }
        EXPECT_EQ(cModel.UniqueGeneratorName(sCase.strWanted, nullptr), sCase.strExpected) << sCase.strWanted;
    }
}

TEST(TreeModel, UniqueGeneratorNameSkipsTheGeneratorItself)
{
    CTreeModel cModel;
    CGenerator* pTree = cModel.GetTreeGenerator();
    EXPECT_EQ(cModel.UniqueGeneratorName("Tree", pTree), "Tree");
    EXPECT_EQ(cModel.UniqueGeneratorName("Tree", nullptr), "Tree 2");
}

TEST(TreeModel, SceneCamerasNamesAndIndices)
{
    CTreeModel cModel;
    CSceneCamera* pFirst = cModel.AddSceneCamera(std::make_unique<CSceneCamera>(&cModel));
    pFirst->SetName("Camera");
    CSceneCamera* pSecond = cModel.AddSceneCamera(std::make_unique<CSceneCamera>(&cModel));
    pSecond->SetName(cModel.UniqueCameraName("Camera"));

    EXPECT_EQ(pSecond->GetName(), "Camera 2");
    EXPECT_EQ(cModel.UniqueCameraName("camera"), "camera");
    EXPECT_EQ(cModel.GetSceneCameraIndex(pFirst), 0);
    EXPECT_EQ(cModel.GetSceneCameraIndex(pSecond), 1);
    CSceneCamera cStranger(&cModel);
    EXPECT_EQ(cModel.GetSceneCameraIndex(&cStranger), -1);
    EXPECT_EQ(cModel.GetSceneCamera(1), pSecond);
    EXPECT_EQ(cModel.GetSceneCamera(-1), nullptr);
    EXPECT_EQ(cModel.GetSceneCamera(2), nullptr);
}

TEST(TreeModel, GeneratorsChangedReachesEveryProjector)
{
    CTreeModel cModel;
    int nRefreshed = 0;
    cModel.AddProjector(std::make_unique<CCountingProjector>(&nRefreshed));
    cModel.AddProjector(std::make_unique<CCountingProjector>(&nRefreshed));
    cModel.GeneratorsChanged();
    EXPECT_EQ(nRefreshed, 2);
}

TEST(TreeModel, DestructionFreesTemplatesAndGeneratedNodes)
{
    int nDestroyed = 0;
    {
        CTreeModel cModel;
        CNode* pTemplate = cModel.AddNodeTemplate(std::make_unique<CTestNode>(&nDestroyed));
        CGenerator* pChild = CObjectManager::NewGenerator(&cModel, pTemplate);
        ASSERT_NE(CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), pChild), nullptr);
        CGenerator* pGrandChild = CObjectManager::NewGenerator(&cModel, pTemplate);
        ASSERT_NE(CObjectManager::NewLink(&cModel, pChild, pGrandChild), nullptr);

        // Two nodes under the start node, one below the first of them, one left outside the scene graph.
        auto* pFirst = new CTestNode(&nDestroyed);
        auto* pSecond = new CTestNode(&nDestroyed);
        auto* pBelow = new CTestNode(&nDestroyed);
        auto* pLoose = new CTestNode(&nDestroyed);
        for (CTestNode* pNode : {pFirst, pSecond})
        {
            cModel.GetStartNode()->AddChild(pNode, true);
            pNode->SetGenerator(pChild);
            pChild->AddNode(pNode);
        }
        pFirst->AddChild(pBelow, true);
        pBelow->SetGenerator(pGrandChild);
        pGrandChild->AddNode(pBelow);
        pLoose->SetGenerator(pGrandChild);
        pGrandChild->AddNode(pLoose);

        cModel.AddForceObject(std::make_unique<CForceObject>());
        cModel.AddCollisionObject(std::make_unique<CCollisionObject>());
        cModel.AddSceneCamera(std::make_unique<CSceneCamera>(&cModel));
        cModel.AddProjector(std::make_unique<CProjector>());
    }
    EXPECT_EQ(nDestroyed, 5);
}

TEST(TreeModel, ClearLeavesNoStartNode)
{
    CTreeModel cModel;
    CGenerator* pChild =
        CObjectManager::NewGenerator(&cModel, cModel.AddNodeTemplate(std::make_unique<CTestNode>()));
    ASSERT_NE(CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), pChild), nullptr);
    ASSERT_NE(CObjectManager::NewForceObject(&cModel, CForceObject::FORCE_MAGNET), nullptr);
    ASSERT_NE(CObjectManager::NewCollisionObject(&cModel), nullptr);
    ASSERT_NE(CObjectManager::NewCamera(&cModel), nullptr);
    ASSERT_NE(CObjectManager::NewProjector(&cModel, CProjector::EType{}), nullptr);
    const std::vector<CNode*> vTemplates = cModel.GetNodeTemplates();
    cModel.Clear(true, false);

    EXPECT_EQ(cModel.GetStartNode(), nullptr);
    EXPECT_TRUE(cModel.GetGenerators().empty());
    EXPECT_TRUE(cModel.GetLinks().empty());
    EXPECT_TRUE(cModel.GetForceObjects().empty());
    EXPECT_TRUE(cModel.GetCollisionObjects().empty());
    EXPECT_TRUE(cModel.GetChildren().empty());
    EXPECT_EQ(cModel.GetTreeGenerator(), nullptr);
    // Scene cameras, projectors and the prototypes are not the document's objects: they stay.
    EXPECT_EQ(cModel.GetSceneCameras().size(), 1u);
    EXPECT_EQ(cModel.GetProjectors().size(), 1u);
    EXPECT_EQ(cModel.GetNodeTemplates(), vTemplates);
    EXPECT_EQ(cModel.GetNodeTemplates().size(), CTreeModel::c_nNumNodeTemplates + 1u);

    // Without a start node a compute has nothing to walk.
    EXPECT_TRUE(cModel.Compute());
    EXPECT_TRUE(cModel.GetActiveGenerators().empty());
}

TEST(TreeModel, UserDataIsTheStartNodesTextOrEmpty)
{
    CTreeModel cModel;
    EXPECT_EQ(cModel.GetUserData(), "");
    OrlProperty* pUserData = cModel.GetTreeGenerator()->GetProperty("Dravolith SDK:User data");
    ASSERT_NE(pUserData, nullptr);
    pUserData->SetAsString("engine tag 7");
    EXPECT_EQ(cModel.GetUserData(), "engine tag 7");

    cModel.Clear(true, false);
    EXPECT_EQ(cModel.GetUserData(), "");
}

TEST(TreeModel, QuadSwitchesStoreAndAskForACompute)
{
    using Setter = void (CTreeModel::*)(bool);
    using Getter = bool (CTreeModel::*)() const;
    struct SCase
    {
        const char* m_pName;
        Setter m_pSet;
        Getter m_pGet;
    };
    const SCase asCases[] = {
        {"branches and caps", &CTreeModel::SetUseQuadsOnBranchesAndCaps,
         &CTreeModel::UseQuadsOnBranchesAndCaps},
        {"fronds and meshes", &CTreeModel::SetUseQuadsOnFrondsAndMeshes,
         &CTreeModel::UseQuadsOnFrondsAndMeshes},
        {"subdivision", &CTreeModel::SetUseQuadsOnSubdivision, &CTreeModel::UseQuadsOnSubdivision},
    };
    for (const SCase& sCase : asCases)
    {
        CTreeModel cModel;
        cModel.Compute();
        ASSERT_FALSE(cModel.IsComputeNeeded()) << sCase.m_pName;
        EXPECT_FALSE((cModel.*sCase.m_pGet)()) << sCase.m_pName;

        (cModel.*sCase.m_pSet)(true);

        EXPECT_TRUE((cModel.*sCase.m_pGet)()) << sCase.m_pName;
        EXPECT_TRUE(cModel.IsComputeNeeded()) << sCase.m_pName;
        EXPECT_TRUE(cModel.GetStartNode()->m_bFrameDirty.load()) << sCase.m_pName;
        (cModel.*sCase.m_pSet)(false);
        EXPECT_FALSE((cModel.*sCase.m_pGet)()) << sCase.m_pName;
    }
}
TEST(TreeModel, SceneObjectsDrawingStateAndTimelineCurves)
{
    CTreeModel cModel;

    ASSERT_NE(cModel.GetLight(), nullptr);
    ASSERT_NE(cModel.GetAxis(), nullptr);
    EXPECT_EQ(cModel.GetLight()->GetName(), "Light");
    EXPECT_EQ(cModel.GetAxis()->GetModel(), &cModel);
    EXPECT_EQ(cModel.GetFan()->GetModel(), &cModel);
    EXPECT_EQ(cModel.GetDrawFlags(), 7711u);

    const int anStages[] = {4,  4,   4,   4,  4,   4,   8,   1,    2, 1,    2,
                            16, 128, 256, 32, 512, 512, 512, 4096, 2, 1024, 4};
    for (int i = 0; i < CTreeModel::c_nNumRenderStages; ++i)
    {
        EXPECT_EQ(cModel.GetRenderStage(i).m_nDrawFlagMask, anStages[i]) << i;
        EXPECT_EQ(cModel.GetRenderStage(i).m_nPass, (i == 1 || i == 20 || i == 21) ? 1 : 0) << i;
    }

    // Both timeline curves are profile curves with their preset shapes.
    const struct
    {
        CSplineProperty* m_pCurve;
        float m_fAtHalf;
    } asCurves[] = {{cModel.GetGrowthCurve(), 0.5f}, {cModel.GetWindCurve(), 1.0f}};
    for (const auto& sCurve : asCurves)
    {
        EXPECT_FALSE(sCurve.m_pCurve->m_bHasValue);
        EXPECT_TRUE(sCurve.m_pCurve->m_bProfileCurve);
        ASSERT_NE(sCurve.m_pCurve->GetProfileSpline(), nullptr);
        EXPECT_NEAR(sCurve.m_pCurve->GetProfileSpline()->Evaluate(0.5f), sCurve.m_fAtHalf, 1e-3f);
    }
}

TEST(TreeModel, DefaultLeafMeshesHangAndStand)
{
    CTreeModel cModel;
    struct SVertex
    {
        OrlVec3 m_vecPosition;
        OrlVec2 m_vecTexCoords;
    };
    const struct
    {
        const SMeshInfo* m_pMesh;
        float m_fDirection;
        SVertex m_asVertices[4];
        OrlBox3 m_cExtents;
    } asCases[] = {
        {&cModel.GetDefaultLeafMesh(),
         -1.0f,
         {{{0.5f, 0.0f, 0.0f}, {0.0f, 0.0f}},
          {{-0.5f, 0.0f, 0.0f}, {1.0f, 0.0f}},
          {{-0.5f, -1.0f, 0.0f}, {1.0f, 1.0f}},
          {{0.5f, -1.0f, 0.0f}, {0.0f, 1.0f}}},
         OrlBox3({-0.5f, -1.0f, 0.0f}, {0.5f, 0.0f, 0.0f})},
        {&cModel.GetDefaultMesh(),
         1.0f,
         {{{-0.5f, 0.0f, 0.0f}, {1.0f, 0.0f}},
          {{0.5f, 0.0f, 0.0f}, {0.0f, 0.0f}},
          {{0.5f, 1.0f, 0.0f}, {0.0f, 1.0f}},
          {{-0.5f, 1.0f, 0.0f}, {1.0f, 1.0f}}},
         OrlBox3({-0.5f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f})},
    };
    for (const auto& sCase : asCases)
    {
        const SMeshInfo& sMesh = *sCase.m_pMesh;
        SCOPED_TRACE(sCase.m_fDirection);
        EXPECT_EQ(sMesh.m_strName, "Simple leaf");
        EXPECT_VEC3_NEAR(sMesh.m_vecWind, OrlVec3(0.0f, sCase.m_fDirection, 0.0f), 0.0f);
        EXPECT_VEC3_NEAR(sMesh.m_vecRippleDir, OrlVec3(0.0f, 0.0f, 1.0f), 0.0f);
        EXPECT_TRUE(sMesh.m_bRippleDirectionIsNormal);
        EXPECT_EQ(sMesh.m_nOrient, 6);
        EXPECT_EQ(sMesh.m_fWeight, 1.0f);
        EXPECT_EQ(sMesh.m_fCollisionScale, 1.0f);
        EXPECT_FALSE(sMesh.m_bUnitized);
        ASSERT_EQ(sMesh.m_vLods.size(), 1u);
        const SMeshInfo::SLod& sLod = sMesh.m_vLods[0];
        ASSERT_EQ(sLod.m_vVertices.size(), 4u);
        ASSERT_EQ(sLod.m_vDistanceScales.size(), 4u);
        for (int i = 0; i < 4; ++i)
        {
            const SMeshAssetVertex& sVertex = sLod.m_vVertices[i];
            EXPECT_VEC3_NEAR(sVertex.m_vecPosition, sCase.m_asVertices[i].m_vecPosition, 0.0f) << i;
            EXPECT_VEC2_NEAR(sVertex.m_vecTexCoords, sCase.m_asVertices[i].m_vecTexCoords, 0.0f) << i;
            EXPECT_VEC2_NEAR(sVertex.m_vecTexCoords2, sCase.m_asVertices[i].m_vecTexCoords, 0.0f) << i;
            EXPECT_VEC2_NEAR(sVertex.m_vecUnwrappedTexCoords, sCase.m_asVertices[i].m_vecTexCoords, 0.0f)
                << i;
            EXPECT_VEC3_NEAR(sVertex.m_vecNormal, OrlVec3(0.0f, 0.0f, 1.0f), 0.0f) << i;
            EXPECT_VEC3_NEAR(sVertex.m_vecBinormal, OrlVec3(0.0f, sCase.m_fDirection, 0.0f), 0.0f) << i;
            EXPECT_VEC3_NEAR(sVertex.m_vecTangent, OrlVec3(1.0f, 0.0f, 0.0f), 0.0f) << i;
            EXPECT_VEC3_NEAR(sVertex.m_vecColor, OrlVec3(1.0f, 1.0f, 1.0f), 0.0f) << i;
            EXPECT_FLOAT_EQ(sLod.m_vDistanceScales[i], sCase.m_asVertices[i].m_vecPosition.Length()) << i;
        }
        EXPECT_EQ(sLod.m_vTriangles, (std::vector<int>{0, 1, 2, 0, 2, 3}));
        // The tree's default topology (triangles on leaves, fronds and meshes) empties the hanging mesh's
        // quads as the model is built.
        const std::vector<int> vQuads =
            sCase.m_fDirection < 0.0f ? std::vector<int>{} : std::vector<int>{0, 1, 2, 3};
        EXPECT_EQ(sLod.m_vQuads, vQuads);
        EXPECT_VEC3_NEAR(sLod.m_cExtents.m_vecMin, sCase.m_cExtents.m_vecMin, 0.0f);
        EXPECT_VEC3_NEAR(sLod.m_cExtents.m_vecMax, sCase.m_cExtents.m_vecMax, 0.0f);
        EXPECT_EQ(sLod.m_fOrigScale, 1.0f);
        EXPECT_TRUE(sLod.m_bValid);
    }
}

TEST(TreeModel, FrondAndMeshQuadsAdjustOnlyTheHangingLeafMesh)
{
    CTreeModel cModel;
    cModel.SetUseQuadsOnFrondsAndMeshes(false);
    EXPECT_TRUE(cModel.GetDefaultLeafMesh().m_vLods[0].m_vQuads.empty());
    EXPECT_EQ(cModel.GetDefaultMesh().m_vLods[0].m_vQuads, (std::vector<int>{0, 1, 2, 3}));

    cModel.SetUseQuadsOnFrondsAndMeshes(true);
    EXPECT_EQ(cModel.GetDefaultLeafMesh().m_vLods[0].m_vQuads, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(cModel.GetDefaultLeafMesh().m_vLods[0].m_vTriangles, (std::vector<int>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(cModel.GetDefaultMesh().m_vLods[0].m_vQuads, (std::vector<int>{0, 1, 2, 3}));
}

TEST(TreeModel, EditingCollisionAndDrawingStateStartsNeutral)
{
    CTreeModel cModel;

    EXPECT_FALSE(cModel.m_cHelperRayCast.IsStarted());
    EXPECT_EQ(cModel.m_nPickedBufferIndex, -1);
    EXPECT_EQ(cModel.m_nPickedBufferSubIndex, -1);
    EXPECT_EQ(cModel.m_uiAppliedMaterial, 0xFFFFFFFFu);
    const CTreeModel::SCollisionParams& sParams = cModel.m_sCollisionParams;
    EXPECT_TRUE(sParams.m_bClearExisting && sParams.m_bCapsules && sParams.m_bSpheres &&
                sParams.m_bSphereLeaves && sParams.m_bSphereForces && sParams.m_bSphereZones);
    EXPECT_EQ(sParams.m_nBranchCapsules, 3);
    EXPECT_EQ(sParams.m_nLeafSpheres, 3);
    EXPECT_EQ(sParams.m_fEncompassPercentage, 0.75f);
    EXPECT_EQ(sParams.m_fLeafEncompassPercentage, 0.5f);
    EXPECT_TRUE(cModel.m_mapAtlasAdjustments.empty());
    EXPECT_TRUE(cModel.m_setChangedForces.empty());
}

} // namespace
