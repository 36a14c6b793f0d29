// The leaf-mesh kind: its records and display order, the members the mesh-based kinds share (alternate
// values, icon colour, lightmap resets, collection reports, the reaction to changed records), the level
// records and the mesh-level choice.
#include "generators/GeneratorKinds.h"
#include "generators/leaf/CLeafMeshNode.h"

#include "generation/GenerationModes.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/tree/CTreeModel.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNodeRecords.h"
#include "model/node/COffsetProperty.h"
#include "model/node/SLocation.h"
#include "model/node/SPropertyRec.h"

#include "scene/CForceObject.h"
#include "scene/OrlLight.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"
#include "geometry/CSkinVertex.h"
#include "geometry/CTreeGeometry.h"
#include "model/document/CMessageReporter.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlXMLInterface.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/generators/DefaultCard.h"
#include "tests/support/generators/KindFixture.h"
#include "tests/support/geometry/SkinBytes.h"
#include "tests/support/model/ApplicationProperties.h"
#include "tests/support/model/TreeNodes.h"
#include "tests/support/model/ViewNoticesRecorder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <omp.h>
#include <pugixml.hpp>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
using L = CLeafMeshNode;

// A mesh whose levels hold the given numbers of vertices.
SMeshInfo MeshWithLevels(const std::vector<int>& vVertices)
{
    SMeshInfo sMesh;
    for (int nCount : vVertices)
    {
        SMeshInfo::SLod sLevel;
        sLevel.m_vVertices.resize(static_cast<std::size_t>(nCount));
        sMesh.m_vLods.push_back(sLevel);
    }
    return sMesh;
}

const std::string c_strSample = std::string(DV_DATA_SOURCE_DIR) + "/samples/leaf_mesh_tree.dvm";

// What a computed leaf tree gives: the leaves with a skin, their vertex counts, and the skins' bytes by
// the leaves' places in the tree.
struct SLeafTree
{
    std::size_t m_uiLeaves = 0;
    std::size_t m_uiSkinned = 0;
    std::size_t m_uiBuds = 0;
    std::size_t m_uiSkinnedBuds = 0;
    std::set<unsigned int> m_setVertexCounts;
    std::map<std::vector<std::size_t>, std::vector<unsigned char>> m_mapSkins;
};

// The leaf-mesh nodes of the sample's generator of that name ("Leaves" on the branches, "Buds" on the
// leaves' anchors), in tree order.
std::vector<CLeafMeshNode*> SampleNodes(CTreeModel& cModel, const std::string& strGenerator = "Leaves")
{
    std::vector<CLeafMeshNode*> vNodes;
    for (CLeafMeshNode* pNode : dvtest::TreeNodesOfKind<CLeafMeshNode>(cModel))
    {
        if (pNode->GetGenerator() != nullptr && pNode->GetGenerator()->GetName() == strGenerator)
        {
            vNodes.push_back(pNode);
        }
    }
    return vNodes;
}

// The leaves and buds of a computed sample: the counts are the leaves', the vertex counts and skins both's.
SLeafTree Leaves(CTreeModel& cModel)
{
    SLeafTree sTree;
    for (CLeafMeshNode* pLeaf : dvtest::TreeNodesOfKind<CLeafMeshNode>(cModel))
    {
        const bool bBud = pLeaf->GetGenerator() == nullptr || pLeaf->GetGenerator()->GetName() != "Leaves";
        sTree.m_uiBuds += bBud ? 1 : 0;
        sTree.m_uiLeaves += bBud ? 0 : 1;
        const CSkin& cFront = pLeaf->m_sLod0.m_cFrontSkin;
        if (cFront.GetNumVertices() > 0)
        {
            sTree.m_uiSkinned += bBud ? 0 : 1;
            sTree.m_uiSkinnedBuds += bBud ? 1 : 0;
            sTree.m_setVertexCounts.insert(cFront.GetNumVertices());
        }
        std::vector<unsigned char>& vBytes = sTree.m_mapSkins[dvtest::PlaceInTree(pLeaf)];
        dvtest::AppendSkinBytes(&cFront, vBytes);
        dvtest::AppendSkinBytes(&pLeaf->m_sLod0.m_cBackSkin, vBytes);
    }
    return sTree;
}

class LeafMeshTree : public testing::Test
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
        dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
    }
    void TearDown() override { omp_set_num_threads(m_nThreads); }

    // The document loaded and computed on nThreads threads.
    SLeafTree Compute(CTreeDocument& cDocument, const std::string& strPath, int nThreads)
    {
        omp_set_num_threads(nThreads);
        EXPECT_TRUE(cDocument.LoadFile(strPath, false, nullptr, false));
        CTreeModel& cModel = cDocument.GetModel();
        cModel.SetUseQuantumComputing(false);
        cModel.SetComputeThreadCount(nThreads);
        bool bChanged = false;
        cModel.ComputeNormal(bChanged);
        return Leaves(cModel);
    }

    QTemporaryDir m_cDir;
    const int m_nThreads = omp_get_max_threads();
};

class LeafMeshNode : public dvtest::TKindFixture<CLeafMeshNode>
{
protected:
    void SetUp() override
    {
        TKindFixture::SetUp();
        m_cNotices.Clear();
    }

    dvtest::CViewNoticesRecorder m_cNotices;
};
} // namespace

// --- Records -------------------------------------------------------------------------------------------

TEST(LeafMeshRecords, EveryGroupTakesItsIndicesInDisplayOrder)
{
    CLeafMeshNode cNode;
    const std::vector<SPropertyRec>& vRecs = cNode.GetPropertyRecs();
    ASSERT_EQ(vRecs.size(), 122u);
    const struct
    {
        int nIndex;
        const char* szName;
    } asCases[] = {
        {0, "Leaves:Size"},
        {4, "Leaves:Type"},
        {14, "Deformation:Fold"},
        {15, "Deformation:Curl"},
        {16, "Deformation:Scale:X"},
        {19, "Deformation:Vertex:Amount"},
        {21, "Deformation:Vertex:Seed"},
        {24, "Wind:Scalar"},
        {46, "Lightmap:Weight"},
        {48, "Leaves:Resolution:Mesh LOD offset"},
        {57, "Dynamic LOD:Mesh index"},
        {66, "Deformation:Twist"},
        {76, "Vertex Color:Mesh Asset:Contribution"},
        {82, "Growth:Transitions:Orientation style"},
        {85, "Collision:Weight"},
        {88, "Wind:Group"},
        {109, "Wind:Lumberyard:Cross"},
        {112, "Lighting:Style"},
        {120, "Lighting:Global Adjustments:Edit global settings..."},
        {121, "Deformation:Height"},
    };
    for (const auto& sCase : asCases)
    {
        EXPECT_EQ(vRecs[static_cast<std::size_t>(sCase.nIndex)].m_strName, sCase.szName) << sCase.nIndex;
        EXPECT_EQ(cNode.GetPropertyRecIndexMap().at(sCase.szName), sCase.nIndex);
    }
    EXPECT_EQ(cNode.GetSeedNames(), (std::vector<std::string>{"Random Seeds:Leaves", "Random Seeds:LOD",
                                                              "Random Seeds:Vertex colors"}));

    const std::vector<int>& vOrder = cNode.GetPropertyOrder();
    ASSERT_EQ(vOrder.size(), 122u);
    EXPECT_EQ(std::set<int>(vOrder.begin(), vOrder.end()).size(), 122u);
    EXPECT_EQ((std::vector<int>(vOrder.begin(), vOrder.begin() + 6)),
              (std::vector<int>{90, 89, 91, 92, 93, 1}));
    EXPECT_EQ(vOrder.back(), 46);

    // A second build changes nothing.
    const std::vector<SPropertyRec> vBefore = vRecs;
    cNode.BuildPropertyRecs();
    ASSERT_EQ(cNode.GetPropertyRecs().size(), vBefore.size());
    EXPECT_EQ(cNode.GetPropertyRecs()[14].m_strName, vBefore[14].m_strName);
}

TEST(LeafMeshRecords, FlagsRangesAndTheMeshTable)
{
    CLeafMeshNode cNode;
    const std::vector<SPropertyRec>& vRecs = cNode.GetPropertyRecs();
    const SPropertyRec& sType = vRecs[L::REC_TYPE];
    EXPECT_TRUE(sType.m_bMaterialGroup);
    EXPECT_FALSE(sType.m_bGeometryColumn);
    EXPECT_TRUE(sType.m_bMeshColumn);
    EXPECT_EQ(sType.m_nAltValueIndex, 0);

    const SPropertyRec& sOffset = vRecs[L::REC_MESH_LOD_OFFSET];
    EXPECT_EQ(sOffset.m_eDataType, ORL_INTEGER);
    EXPECT_FLOAT_EQ(sOffset.m_fMin, -2.4f);
    EXPECT_FLOAT_EQ(sOffset.m_fMax, 2.4f);

    EXPECT_TRUE(vRecs[L::REC_FLIP].m_bDirtiesFrame);
    EXPECT_TRUE(vRecs[L::REC_FLIP].m_bUpdatesGui);
    EXPECT_TRUE(vRecs[L::REC_WELD].m_bRefreshesPropertyBars);
    EXPECT_TRUE(vRecs[L::REC_EDIT_GLOBAL_SETTINGS].m_bButton);
    EXPECT_TRUE(vRecs[L::REC_SEASON_CURL].m_bDirtiesSkin);
    EXPECT_FALSE(vRecs[L::REC_SEASON_CURL].m_bDirtiesFrame);
    EXPECT_FALSE(vRecs[L::REC_LOD_MESH_INDEX].m_bDirtiesFrame || vRecs[L::REC_LOD_MESH_INDEX].m_bDirtiesSkin);
    EXPECT_EQ(vRecs[L::REC_UNIFICATION].m_vEnumerationNames,
              (std::vector<std::string>{"Global", "Deep", "Intermediate", "Local", "None"}));
}

TEST(LeafMeshRecords, AnOrderOfAnotherLengthIsReportedAndTheProgramGoesOn)
{
    std::vector<int> vOrder;
    dvtest::SysApp().Clear();
    EXPECT_FALSE(CLeafMeshNode::BuildPropertyOrder(vOrder, 121, "Leaf Mesh"));
    EXPECT_EQ(vOrder.size(), 121u);
    EXPECT_TRUE(CLeafMeshNode::BuildPropertyOrder(vOrder, 122, "Leaf Mesh"));
    EXPECT_EQ(vOrder.front(), 90);
}

TEST(LeafMeshRecords, SavedIndicesOfLostNamesMapOntoTodaysRecords)
{
    CLeafMeshNode cNode;
    const std::pair<int, int> aCases[] = {{0, 0},   {8, 8},   {9, -1},  {10, -1}, {11, 9},
                                          {23, 21}, {24, -1}, {25, -1}, {26, 22}, {125, 121}};
    for (const auto& sCase : aCases)
    {
        EXPECT_EQ(cNode.RecoverCorruptedNodeEditIndex(sCase.first), sCase.second) << sCase.first;
    }
}

// --- Shared members ------------------------------------------------------------------------------------

TEST(LeafMeshShared, AlternateValuesOfTheMeshRecordAndNoOthers)
{
    CLeafMeshNode cNode;
    EXPECT_TRUE(cNode.IsAltValueGenerated(0));
    OrlVariant cValue(ORL_INTEGER);
    cValue = 7;
    cNode.SetAltOffsetValue(0, cValue);
    cNode.SetAltGeneratorValue(0, cValue);
    EXPECT_FALSE(cNode.IsAltValueGenerated(0));
    EXPECT_EQ(cNode.GetAltOffsetValue(0), 7);
    EXPECT_EQ(cNode.GetAltGeneratorValue(0), 7);
    cValue = 0;
    cNode.SetAltOffsetValue(0, cValue);
    EXPECT_TRUE(cNode.IsAltValueGenerated(0));

    // Outside the table: generated, 0, and writes are ignored.
    cValue = 5;
    for (int nIndex : {-1, 1, 2, 1000})
    {
        cNode.SetAltOffsetValue(nIndex, cValue);
        cNode.SetAltGeneratorValue(nIndex, cValue);
        EXPECT_TRUE(cNode.IsAltValueGenerated(nIndex)) << nIndex;
        EXPECT_EQ(cNode.GetAltOffsetValue(nIndex), 0) << nIndex;
        EXPECT_EQ(cNode.GetAltGeneratorValue(nIndex), 0) << nIndex;
    }
    EXPECT_EQ(cNode.GetAltGeneratorValue(0), 7);
}

TEST(LeafMeshShared, IconColourSizeAndConstantAnswers)
{
    CLeafMeshNode cNode;
    const OrlVec4 vecColour = cNode.GetDefaultBackgroundIconColor({});
    EXPECT_FLOAT_EQ(vecColour.x, 140.0f / 255.0f);
    EXPECT_FLOAT_EQ(vecColour.y, 170.0f / 255.0f);
    EXPECT_FLOAT_EQ(vecColour.z, 107.0f / 255.0f);
    EXPECT_FLOAT_EQ(vecColour.w, 1.0f);
    EXPECT_EQ(cNode.GetRelativeSizeFactor({}), 1.0f);
    EXPECT_TRUE(cNode.CanContributeToCollections());
    EXPECT_EQ(cNode.GetMeshPropertyIndex(), 4);
    EXPECT_EQ(cNode.GetMeshId(), -1);
    EXPECT_TRUE(cNode.IsLeaf());
    EXPECT_EQ(cNode.ArtDirectorSupport(), 0);
    cNode.m_fLeafSize = 2.0f;
    EXPECT_EQ(cNode.GetArea(), 3.1415927f);
    const OrlVec4 vecPlace = cNode.GetPositionAndSize(false, false);
    EXPECT_FLOAT_EQ(vecPlace.w, 2.0f / 3.0f);
    OrlVec3 vecFirst;
    OrlVec3 vecSecond;
    int nCount = 0;
    cNode.GetAlignVectors(vecFirst, vecSecond, nCount);
    EXPECT_EQ(vecFirst, OrlVec3::kUnitY);
    EXPECT_EQ(vecSecond, OrlVec3::kUnitZ);
    EXPECT_EQ(nCount, 1);
}

TEST_F(LeafMeshNode, LightmapResetsTheGeneratorsWeightAndTheNodesEditWithOneUndoEntry)
{
    CLeafMeshNode& cNode = AddNode();
    // The generator's weight comes back to 0 with its parent curve at Max.
    auto* pWeight = dynamic_cast<CSplineProperty*>(m_cGenerator.GetDerivedProperty(L::REC_LIGHTMAP_WEIGHT));
    ASSERT_NE(pWeight, nullptr);
    pWeight->m_fValue = 0.75f;
    cNode.ResetGeneratorLightmapScalars(m_cGenerator.GetDerivedProperties());
    EXPECT_EQ(pWeight->m_fValue, 0.0f);
    ASSERT_GT(pWeight->GetNumParentSplines(), 0);

    // A node without an edit records no undo entry; one with an edit records one and loses it.
    dvtest::SysApp().Clear();
    cNode.ResetLightmapScalars();
    EXPECT_TRUE(dvtest::SysApp().UndoCalls().empty());
    cNode.AddPropertiesIfNecessary();
    const SPropertyRec& sRec = cNode.GetPropertyRecs()[L::REC_LIGHTMAP_WEIGHT];
    OrlProperty* pProperty = cNode.GetProperty(static_cast<unsigned int>(sRec.m_nPropertyIndex));
    ASSERT_NE(pProperty, nullptr);
    pProperty->SetAsDouble(0.5);
    cNode.InvokeCalculate();
    ASSERT_TRUE(cNode.IsPropertyNodeEdited(L::REC_LIGHTMAP_WEIGHT));
    cNode.ResetLightmapScalars();
    EXPECT_EQ(dvtest::SysApp().UndoCalls().size(), 1u);
    EXPECT_FALSE(cNode.IsPropertyNodeEdited(L::REC_LIGHTMAP_WEIGHT));
}

// The global-settings button keeps the node's edits; the node's reset button clears them.
TEST_F(LeafMeshNode, OnlyTheResetButtonClearsTheNodesEdits)
{
    CLeafMeshNode& cNode = AddNode();
    cNode.AddPropertiesIfNecessary();
    const SPropertyRec& sRec = cNode.GetPropertyRecs()[L::REC_LIGHTMAP_WEIGHT];
    cNode.GetProperty(static_cast<unsigned int>(sRec.m_nPropertyIndex))->SetAsDouble(0.5);
    cNode.InvokeCalculate();
    ASSERT_TRUE(cNode.IsPropertyNodeEdited(L::REC_LIGHTMAP_WEIGHT));
    cNode.ButtonPressed(cNode.GetNodeEditProperty(L::REC_EDIT_GLOBAL_SETTINGS));
    EXPECT_TRUE(cNode.IsPropertyNodeEdited(L::REC_LIGHTMAP_WEIGHT));
    cNode.ButtonPressed(cNode.GetProperty("Common:Clear node edits"));
    EXPECT_FALSE(cNode.IsPropertyNodeEdited(L::REC_LIGHTMAP_WEIGHT));
}

TEST_F(LeafMeshNode, ChangedRecordsMarkTheFrameAndAskForTheirRedraws)
{
    CLeafMeshNode& cNode = AddNode();
    cNode.AddPropertiesIfNecessary();
    ASSERT_TRUE(cNode.m_bPropertiesAdded.load());
    const auto Property = [&](int nRecord)
    {
        const SPropertyRec& sRec = cNode.GetPropertyRecs()[static_cast<std::size_t>(nRecord)];
        return cNode.GetProperty(static_cast<unsigned int>(sRec.m_nPropertyIndex));
    };
    for (bool bSelected : {false, true})
    {
        SCOPED_TRACE(bSelected);
        cNode.OrlDisplayObject::Select(bSelected);
        cNode.m_bFrameDirty.store(false);
        m_cNotices.Clear();
        OrlProperty* pWeld = Property(L::REC_WELD);
        ASSERT_NE(pWeld, nullptr);
        pWeld->SetAsInt(bSelected ? 1 : 2);
        cNode.InvokeCalculate();
        EXPECT_TRUE(cNode.m_bFrameDirty.load());
        EXPECT_EQ(m_cNotices.PropertyBarRedraws().size(), bSelected ? 1u : 0u);
    }
    // A season record marks the skin; nothing asks for the bars.
    cNode.m_bSkinDirty.store(false);
    m_cNotices.Clear();
    Property(L::REC_SEASON_CURL)->SetAsDouble(0.5);
    cNode.InvokeCalculate();
    EXPECT_TRUE(cNode.m_bSkinDirty.load());
    EXPECT_TRUE(m_cNotices.PropertyBarRedraws().empty());
}

TEST_F(LeafMeshNode, TheMaterialTableIsCopiedOnlyIntoAnEmptyTable)
{
    dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
    // Materials 7 and 10 to 12 for the cells to name.
    CAssets& cAssets = *m_cTree.Model().GetAssets();
    for (int nId : {7, 10, 11, 12})
    {
        cAssets.MakeNewMaterial("Material " + std::to_string(nId), nId);
    }
    CGenerator* pSource = m_cTree.AddGenerator(&m_cTemplate);
    CGenerator* pTarget = m_cTree.AddGenerator(&m_cTemplate);
    const auto Table = [](CGenerator* pGenerator)
    { return dynamic_cast<OrlMultiProperty*>(pGenerator->GetProperty(std::string("Leaves:Type"))); };
    OrlMultiProperty* pFrom = Table(pSource);
    OrlMultiProperty* pTo = Table(pTarget);
    ASSERT_NE(pFrom, nullptr);
    ASSERT_NE(pTo, nullptr);
    ASSERT_EQ(pFrom->GetNumGroups(), 1u);
    pFrom->AddPropertyGroup();
    pFrom->AddPropertyGroup();
    for (unsigned int uiRow = 0; uiRow < 3; ++uiRow)
    {
        pFrom->GetProperty(uiRow, 0)->SetAsInt(static_cast<int>(10 + uiRow));
        // The weight column is a curve: its value is the curve's own.
        auto* pWeight = dynamic_cast<CSplineProperty*>(pFrom->GetProperty(uiRow, 2));
        ASSERT_NE(pWeight, nullptr);
        pWeight->m_fValue = 0.25f * static_cast<float>(uiRow + 1);
    }
    // A table with a row stays as it is.
    pTo->GetProperty(0, 0)->SetAsInt(7);
    m_cTemplate.CopyGeneratorMaterials(pSource, pTarget);
    ASSERT_EQ(pTo->GetNumGroups(), 1u);
    EXPECT_EQ(pTo->GetProperty(0, 0)->GetAsInt(), 7);

    pTo->RemovePropertyGroup(-1);
    ASSERT_EQ(pTo->GetNumGroups(), 0u);
    m_cTemplate.CopyGeneratorMaterials(pSource, pTarget);
    ASSERT_EQ(pTo->GetNumGroups(), 3u);
    for (unsigned int uiRow = 0; uiRow < 3; ++uiRow)
    {
        EXPECT_EQ(pTo->GetProperty(uiRow, 0)->GetAsInt(), static_cast<int>(10 + uiRow));
        EXPECT_EQ(pTo->GetProperty(uiRow, 1)->GetAsInt(), pFrom->GetProperty(uiRow, 1)->GetAsInt());
        auto* pWeight = dynamic_cast<CSplineProperty*>(pTo->GetProperty(uiRow, 2));
        ASSERT_NE(pWeight, nullptr);
        EXPECT_EQ(pWeight->m_fValue, 0.25f * static_cast<float>(uiRow + 1));
    }
    // Without the table on either side nothing happens.
    m_cTemplate.CopyGeneratorMaterials(nullptr, pTarget);
    EXPECT_EQ(pTo->GetNumGroups(), 3u);
}

// The built-in card stands on the leaf's pivot and rises along the frame's Y axis, each corner with the
// card's own texture coordinates: the hanging card would put the tip below the pivot.
TEST_F(LeafMeshNode, TheBuiltInCardStandsAboveThePivotWithItsOwnTextureCoordinates)
{
    CLeafMeshNode& cLeaf = AddNode();
    cLeaf.m_fLeafSize = 2.0f;
    cLeaf.ComputeLeafMesh(-3, cLeaf.m_sLod0, 0.0f, OrlMatrix3(true), 0.0f, OrlVec3(0.0f, 0.0f, 1.0f),
                          OrlVec3(0.0f, 0.0f, 0.0f));
    const CSkin& cSkin = cLeaf.m_sLod0.m_cFrontSkin;
    ASSERT_EQ(4u, cSkin.GetNumVertices());
    dvtest::ExpectStandingCard(cSkin, m_cTree.Model());
    const CSkinVertex* pVertices = cSkin.GetVertices();
    const OrlVec3 vecPivot = (pVertices[0].m_vecPosition + pVertices[1].m_vecPosition) * 0.5f;
    for (unsigned int i = 0; i < 4; ++i)
    {
        const OrlVec3 vecFromPivot = pVertices[i].m_vecPosition - vecPivot;
        EXPECT_NEAR(pVertices[i].m_fV * cLeaf.m_fLeafSize, vecFromPivot.y, 1e-4f) << i;
        // U falls from 1 at -X to 0 at +X.
        EXPECT_NEAR((0.5f - pVertices[i].m_fU) * cLeaf.m_fLeafSize, vecFromPivot.x, 1e-4f) << i;
    }
}

TEST_F(LeafMeshNode, FlippingFollowsTheNodesChoiceElseADrawWhenTheGeneratorSaysTrue)
{
    CLeafMeshNode& cLeaf = AddNode();
    Set(cLeaf, L::REC_FLIP, false);
    for (unsigned int uiSeed = 0; uiSeed < 20; ++uiSeed)
    {
        cLeaf.m_uiSeedId = uiSeed;
        EXPECT_FALSE(cLeaf.IsFlipped()) << uiSeed;
    }
    // Generated true: some leaves flipped, some not, each the same every time.
    Set(cLeaf, L::REC_FLIP, true);
    std::set<bool> setSeen;
    for (unsigned int uiSeed = 0; uiSeed < 20; ++uiSeed)
    {
        cLeaf.m_uiSeedId = uiSeed;
        const bool bFlipped = cLeaf.IsFlipped();
        EXPECT_EQ(cLeaf.IsFlipped(), bFlipped);
        setSeen.insert(bFlipped);
    }
    EXPECT_EQ(setSeen.size(), 2u);
}

TEST_F(LeafMeshNode, TheResolutionCurvesAreMadeOnTheTemplateBeforeTheLeavesCompute)
{
    auto* pIncrease = dynamic_cast<CSplineProperty*>(m_cGenerator.GetDerivedProperty(L::REC_SIZE_INCREASE));
    auto* pLevel = dynamic_cast<CSplineProperty*>(m_cGenerator.GetDerivedProperty(L::REC_MESH_LOD));
    ASSERT_NE(pIncrease, nullptr);
    ASSERT_NE(pLevel, nullptr);
    m_cTemplate.ComputeLodValues(&m_cGenerator, m_cGenerator.GetDerivedProperties());
    EXPECT_NE(pIncrease->GetProfileSpline(), nullptr);
    EXPECT_NE(pLevel->GetProfileSpline(), nullptr);
    // Without a generator nothing is asked.
    m_cTemplate.ComputeLodValues(nullptr, {});
}

// --- Levels ----------------------------------------------------------------------------------------------

TEST(LeafMeshLevels, TheMeshLevelChoice)
{
    const SMeshInfo sThree = MeshWithLevels({4, 4, 4});
    const SMeshInfo sFive = MeshWithLevels({4, 4, 4, 0, 4});
    const SMeshInfo sNone = MeshWithLevels({});
    const SMeshInfo sHoles = MeshWithLevels({4, 0, 0});
    struct SCase
    {
        const SMeshInfo* pMesh;
        float fResolution;
        int nOffset;
        float fX;
        int nExpected;
    } asCases[] = {
        // Three levels add 0.75 before truncation: 2 × 0.5 + 0.75 = 1.75 gives level 1.
        {&sThree, 1.0f, 0, 0.5f, 1},
        {&sThree, 1.0f, 0, 1.0f, 0},
        {&sThree, 1.0f, 0, 0.0f, 2},
        {&sThree, 1.0f, 1, 0.5f, 2},
        {&sThree, 1.0f, -1, 0.5f, 0},
        {&sThree, 1.0f, 5, 0.5f, 2},
        // Five levels add 0.5 and keep within the last; an empty level gives way to the one below it.
        {&sFive, 1.0f, 0, 0.5f, 2},
        {&sFive, 1.0f, 0, 0.2f, 2},
        {&sFive, 1.0f, 0, 0.0f, 4},
        {&sFive, 1.0f, 3, 0.5f, 4},
        // Without a mesh (and a mesh without levels counts as none) the three-level rule without checks.
        {nullptr, 1.0f, 0, 0.0f, 2},
        {&sNone, 1.0f, 0, 0.0f, 2},
        // Empty levels fall back to level 0.
        {&sHoles, 1.0f, 0, 0.0f, 0},
    };
    for (const SCase& sCase : asCases)
    {
        EXPECT_EQ(CLeafMeshNode::ChooseMeshIndex(sCase.pMesh, false, false, sCase.fResolution, sCase.nOffset,
                                                 sCase.fX),
                  sCase.nExpected)
            << (sCase.pMesh != nullptr ? sCase.pMesh->m_vLods.size() : 0) << " levels, x " << sCase.fX
            << ", offset " << sCase.nOffset;
    }
    // A resolution of 0 gives the built-in card only for a simple-card asset of a leaf generator.
    EXPECT_EQ(CLeafMeshNode::ChooseMeshIndex(&sThree, true, true, 0.0f, 0, 1.0f), -2);
    EXPECT_EQ(CLeafMeshNode::ChooseMeshIndex(&sThree, true, false, 0.0f, 0, 1.0f), 2);
    EXPECT_EQ(CLeafMeshNode::ChooseMeshIndex(&sThree, false, true, 0.0f, 0, 1.0f), 2);
}

TEST(LeafMeshLevels, LevelRecordsAndTheirClear)
{
    CLeafMeshNode cNode;
    EXPECT_EQ(cNode.GetLod(0), &cNode.m_sLod0);
    EXPECT_EQ(cNode.GetLod(1), nullptr);
    EXPECT_EQ(cNode.GetLod(-1), nullptr);
    cNode.m_sLod0.m_nMeshLod = 2;
    cNode.m_sLod0.m_bDead = true;
    cNode.m_sLod0.m_cFrontSkin.SetNumVertices(3);
    CLeafMeshNode::Clear(cNode.m_sLod0);
    EXPECT_EQ(cNode.m_sLod0.m_nMeshLod, 0);
    EXPECT_FALSE(cNode.m_sLod0.m_bDead);
    EXPECT_EQ(cNode.m_sLod0.m_cFrontSkin.GetNumVertices(), 0u);
    EXPECT_EQ(cNode.GetEditSkin(0, 0), &cNode.m_sLod0.m_cFrontSkin);
    EXPECT_EQ(cNode.GetEditSkin(1, 0), &cNode.m_sLod0.m_cBackSkin);
    EXPECT_EQ(cNode.GetEditSkin(2, 0), nullptr);
    EXPECT_EQ(cNode.GetEditSkinName(0), "Front");
    EXPECT_EQ(cNode.GetEditSkinName(1), "Back");
}

// --- Whole trees ------------------------------------------------------------------------------------------

TEST_F(LeafMeshTree, TheSampleComputesTheSameLeavesOnAnyThreadCountAndAfterASaveAndReload)
{
    CTreeDocument cSingle;
    const SLeafTree sSingle = Compute(cSingle, c_strSample, 1);
    // Twelve leaves on each of the eight branches and a bud on each of a leaf's two anchors, every one of
    // them built from the sample leaf: at the model's finest resolution (0) from its first level of 9
    // vertices.
    EXPECT_EQ(sSingle.m_uiLeaves, 96u);
    EXPECT_EQ(sSingle.m_uiSkinned, 96u);
    EXPECT_EQ(sSingle.m_uiBuds, 192u);
    EXPECT_EQ(sSingle.m_uiSkinnedBuds, 192u);
    EXPECT_EQ(sSingle.m_setVertexCounts, std::set<unsigned int>{9u});

    CTreeDocument cMany;
    const SLeafTree sMany = Compute(cMany, c_strSample, 16);
    EXPECT_TRUE(sSingle.m_mapSkins == sMany.m_mapSkins);

    const std::string strSaved = m_cDir.filePath("leaves.dvm").toStdString();
    ASSERT_TRUE(cMany.SaveFile(strSaved, false, false));
    CTreeDocument cLoaded;
    const SLeafTree sLoaded = Compute(cLoaded, strSaved, 4);
    EXPECT_EQ(sLoaded.m_uiLeaves, sSingle.m_uiLeaves);
    EXPECT_TRUE(sSingle.m_mapSkins == sLoaded.m_mapSkins);

    // At the coarsest resolution every leaf takes the last level, of 4 vertices; the resolution is the
    // document's own, so it comes back with it.
    CTreeDocument cCoarse;
    ASSERT_TRUE(cCoarse.LoadFile(c_strSample, false, nullptr, false));
    cCoarse.GetModel().SetResolutionFromGUI(1.0f);
    const std::string strCoarse = m_cDir.filePath("coarse.dvm").toStdString();
    ASSERT_TRUE(cCoarse.SaveFile(strCoarse, false, false));
    CTreeDocument cDraft;
    EXPECT_EQ(Compute(cDraft, strCoarse, 4).m_setVertexCounts, std::set<unsigned int>{4u});
}

// A leaf's own mesh choice goes into its element of a saved document, and only there: one leaf choosing a
// material the library does not hold writes the one "AltOffset" of the document, in its node's element,
// and after a reload that leaf is again without a skin and every leaf is built as before the save.
TEST_F(LeafMeshTree, ALeafsOwnMeshChoiceIsItsElementInASavedDocument)
{
    CTreeDocument cDocument;
    Compute(cDocument, c_strSample, 4);
    CTreeModel& cModel = cDocument.GetModel();
    std::vector<CLeafMeshNode*> vLeaves = SampleNodes(cModel);
    ASSERT_EQ(vLeaves.size(), 96u);
    CLeafMeshNode& cChosen = *vLeaves[17];
    const std::vector<std::size_t> vPlace = dvtest::PlaceInTree(&cChosen);
    OrlVariant cChoice(ORL_INTEGER);
    cChoice = 123456;
    cChosen.SetAltOffsetValue(0, cChoice);
    cChosen.MarkFrameAsDirty();
    bool bChanged = false;
    cModel.ComputeNormal(bChanged);
    const SLeafTree sChosen = Leaves(cModel);
    EXPECT_EQ(sChosen.m_uiSkinned, 95u);
    EXPECT_EQ(cChosen.m_sLod0.m_cFrontSkin.GetNumVertices(), 0u);
    const std::string strSaved = m_cDir.filePath("chosen.dvm").toStdString();
    ASSERT_TRUE(cDocument.SaveFile(strSaved, false, false));

    // The file is stored compressed: its text through the document reader, parsed on its own.
    OrlMasterXMLInterface cFile;
    ASSERT_TRUE(cFile.LoadDataFromFile(strSaved));
    pugi::xml_document cXml;
    ASSERT_TRUE(cXml.load_string(cFile.SaveDataToString().c_str()));
    const pugi::xpath_node_set cAltOffsets = cXml.select_nodes("//AltOffset");
    ASSERT_EQ(cAltOffsets.size(), 1u);
    const pugi::xml_node cElement = cAltOffsets.first().node();
    EXPECT_STREQ(cElement.text().get(), "123456");
    std::string strPath;
    for (pugi::xml_node cAt = cElement; cAt.parent(); cAt = cAt.parent())
    {
        strPath = std::string("/") + cAt.name() + strPath;
    }
    EXPECT_EQ(strPath, "/Dravolith/Nodes/Node/Extra/AltOffset");

    CTreeDocument cLoaded;
    const SLeafTree sLoaded = Compute(cLoaded, strSaved, 4);
    EXPECT_TRUE(sLoaded.m_mapSkins == sChosen.m_mapSkins);
    for (CLeafMeshNode* pLeaf : SampleNodes(cLoaded.GetModel()))
    {
        EXPECT_EQ(pLeaf->GetAltOffsetValue(0), dvtest::PlaceInTree(pLeaf) == vPlace ? 123456 : 0);
    }
}

// The skin pass applies the accurate kill after it builds the leaf: a leaf that a geometry force cuts
// beyond the tolerance loses its level-0 skin and its valid position; a cut within the tolerance, or no
// kill action, keeps the leaf as built.
TEST_F(LeafMeshTree, TheSkinPassRemovesALeafTheAccurateKillCuts)
{
    // A geometry force that every cast asking for any hit meets at a set point; the leaf's own nip test
    // (which asks for the nearest face) never meets it.
    class CWallForce : public CForceObject
    {
    public:
        CWallForce()
        {
            GetTypeProperty()->SetAsInt(FORCE_GEOMETRY);
            GetEnabledProperty()->SetAsBool(true);
        }
        bool NipIt(const OrlVec3& /*vecPosition*/, const OrlVec3& /*vecDirection*/, float /*fLength*/,
                   float /*fRadius*/, bool bAnyHit, OrlVec3* pHit, OrlVec3* /*pNormal*/) override
        {
            m_nCasts += bAnyHit ? 1 : 0;
            if (bAnyHit && pHit != nullptr)
            {
                *pHit = m_vecHit;
            }
            return bAnyHit;
        }
        OrlVec3 m_vecHit{0.0f, 0.0f, 0.0f};
        int m_nCasts = 0;
    };

    CTreeDocument cDocument;
    Compute(cDocument, c_strSample, 4);
    std::vector<CLeafMeshNode*> vLeaves = SampleNodes(cDocument.GetModel());
    ASSERT_EQ(vLeaves.size(), 96u);
    CLeafMeshNode& cLeaf = *vLeaves[30];
    const unsigned int uiVertices = cLeaf.m_sLod0.m_cFrontSkin.GetNumVertices();
    ASSERT_GT(uiVertices, 0u);
    const struct
    {
        int m_nKillAction;
        float m_fHitDistance;
        bool m_bKept;
    } aCases[] = {{2, 5.0f, false}, {2, 0.0f, true}, {0, 5.0f, true}};
    for (const auto& sCase : aCases)
    {
        SCOPED_TRACE(testing::Message()
                     << "kill action " << sCase.m_nKillAction << ", hit at " << sCase.m_fHitDistance);
        CWallForce cForce;
        cForce.m_vecHit = cLeaf.m_vecLeafPosition + OrlVec3(sCase.m_fHitDistance, 0.0f, 0.0f);
        cLeaf.m_vForceOffsetProperties.clear();
        CNode::SForceOffsetProperty sLink;
        sLink.m_pForce = &cForce;
        sLink.m_fStrength = 1.0f;
        sLink.m_bEnabledOnGenerator = true;
        cLeaf.m_vForceOffsetProperties.push_back(sLink);
        dvtest::Set(cLeaf, L::REC_GEOMETRY_KILL_ACTION, sCase.m_nKillAction);
        cLeaf.m_bValidPosition.store(true);
        cLeaf.ComputeSkin();
        EXPECT_EQ(cForce.m_nCasts > 0, sCase.m_nKillAction == 2);
        EXPECT_EQ(cLeaf.m_bValidPosition.load(), sCase.m_bKept);
        EXPECT_EQ(cLeaf.m_sLod0.m_cFrontSkin.GetNumVertices(), sCase.m_bKept ? uiVertices : 0u);
        EXPECT_TRUE(cLeaf.m_bHasSkin.load());
        cLeaf.m_vForceOffsetProperties.clear();
    }
}

TEST_F(LeafMeshTree, LeavesSitOnTheirBranchesAndFaceAlongTheirFrames)
{
    CTreeDocument cDocument;
    Compute(cDocument, c_strSample, 4);
    std::size_t uiChecked = 0;
    for (CLeafMeshNode* pLeaf : SampleNodes(cDocument.GetModel()))
    {
        ASSERT_NE(pLeaf->GetNodeParent(), nullptr);
        EXPECT_TRUE(pLeaf->m_bValidPosition.load());
        // The leaf is three units long: its tip lies that far along the leaf frame's Y axis.
        EXPECT_FLOAT_EQ(pLeaf->m_fLeafSize, 3.0f);
        const OrlBox3& cBox = pLeaf->GetExtents();
        EXPECT_LE(cBox.m_vecMin.x, pLeaf->m_vecLeafPosition.x);
        EXPECT_GE(cBox.m_vecMax.x, pLeaf->m_vecLeafPosition.x);
        ++uiChecked;
    }
    EXPECT_EQ(uiChecked, 96u);
}

TEST_F(LeafMeshTree, DamagedValuesAndAMeshWithoutLevelsComputeWithoutLeaves)
{
    CTreeDocument cDocument;
    Compute(cDocument, c_strSample, 4);
    CTreeModel& cModel = cDocument.GetModel();
    // Choices past their names, as a damaged document holds them.
    for (const char* szChoice :
         {"Local Orientation:Unification", "Sensitivity:Parent:Anchor", "Lighting:Parent Puffiness:Anchor"})
    {
        cModel.EditProperty("Leaves", szChoice, "57");
    }
    cModel.EditProperty("Leaves", "Sensitivity:Parent:Amount", "0.5");
    cModel.EditProperty("Leaves", "Lighting:Parent Puffiness:Amount", "0.5");
    // One leaf names a mesh the library does not hold.
    std::vector<CLeafMeshNode*> vLeaves = SampleNodes(cModel);
    ASSERT_FALSE(vLeaves.empty());
    OrlVariant cMesh(ORL_INTEGER);
    cMesh = 123456;
    vLeaves.front()->SetAltOffsetValue(0, cMesh);
    for (CLeafMeshNode* pLeaf : vLeaves)
    {
        pLeaf->MarkFrameAsDirty();
    }
    bool bChanged = false;
    cModel.ComputeNormal(bChanged);
    SLeafTree sTree = Leaves(cModel);
    EXPECT_EQ(sTree.m_uiLeaves, 96u);
    EXPECT_EQ(sTree.m_uiSkinned, 95u);
    EXPECT_EQ(vLeaves.front()->m_sLod0.m_cFrontSkin.GetNumVertices(), 0u);
    EXPECT_EQ(sTree.m_setVertexCounts, std::set<unsigned int>{9u});

    // The mesh loses its levels: it counts as no mesh, and no leaf is built.
    for (CAssets::SMesh& sMesh : cModel.GetAssets()->Meshes())
    {
        sMesh.m_vLods.clear();
    }
    for (CLeafMeshNode* pLeaf : SampleNodes(cModel))
    {
        pLeaf->MarkFrameAsDirty();
    }
    cModel.ComputeNormal(bChanged);
    sTree = Leaves(cModel);
    EXPECT_EQ(sTree.m_uiLeaves, 96u);
    EXPECT_EQ(sTree.m_uiSkinned, 0u);
}

TEST_F(LeafMeshTree, EveryLeafHandsItsFrontSkinToItsGeneratorsBuffersUnlessHidden)
{
    CTreeDocument cDocument;
    Compute(cDocument, c_strSample, 4);
    CTreeModel& cModel = cDocument.GetModel();
    std::vector<CLeafMeshNode*> vLeaves = SampleNodes(cModel);
    ASSERT_EQ(vLeaves.size(), 96u);
    CGenerator& cGenerator = *vLeaves.front()->GetGenerator();
    const auto Fill = [&cGenerator]()
    {
        cGenerator.m_bRebuildVertexBuffers.store(true);
        cGenerator.CreateVertexBuffers(0, 1, false);
    };
    Fill();
    // One record of the leaves' stage and material holds every leaf's front skin, each its own range: the
    // stage of the first wind group, which every leaf is in outside the effects mode.
    ASSERT_EQ(cGenerator.GetRenderPasses().size(), 1u);
    ASSERT_EQ(cGenerator.GetRenderPasses()[0].size(), 1u);
    const auto& mapPass = cGenerator.GetRenderPasses()[0][0];
    ASSERT_EQ(mapPass.size(), 1u);
    EXPECT_EQ(mapPass.begin()->first.m_eRenderStage, 8);
    EXPECT_EQ(static_cast<int>(mapPass.begin()->first.m_uiMaterialId), vLeaves.front()->m_nMaterialId);
    EXPECT_EQ(mapPass.begin()->second->m_nPartCode, 4);
    for (CLeafMeshNode* pLeaf : vLeaves)
    {
        unsigned int uiFirst = 0;
        unsigned int uiEnd = 0;
        ASSERT_NE(cGenerator.FindSkinBuffer(&pLeaf->m_sLod0.m_cFrontSkin, 0, uiFirst, uiEnd), nullptr);
        EXPECT_EQ(uiEnd - uiFirst, pLeaf->m_sLod0.m_cFrontSkin.GetNumIndices());
        EXPECT_TRUE(pLeaf->m_bBuffersFilled);
    }

    // A hidden leaf adds nothing to the next fill; a slot count below one counts as one.
    vLeaves[3]->Hide(true);
    Fill();
    unsigned int uiFirst = 0;
    unsigned int uiEnd = 0;
    EXPECT_EQ(cGenerator.FindSkinBuffer(&vLeaves[3]->m_sLod0.m_cFrontSkin, 0, uiFirst, uiEnd), nullptr);
    EXPECT_NE(cGenerator.FindSkinBuffer(&vLeaves[4]->m_sLod0.m_cFrontSkin, 0, uiFirst, uiEnd), nullptr);
    EXPECT_TRUE(vLeaves[4]->IsInBufferSlot(0, 0));
    EXPECT_TRUE(vLeaves[4]->IsInBufferSlot(0, -3));
    EXPECT_FALSE(vLeaves[4]->IsInBufferSlot(1, 0));
}

namespace
{
// The chunks a gathering hands over, as copies.
class CChunkList : public CTreeGeometry
{
public:
    void AddChunk(const STreeGeometryChunk& sChunk) override { m_vChunks.push_back(sChunk); }
    std::vector<STreeGeometryChunk> m_vChunks;
};

// An edit of the leaves' generator, and the compute that brings it to the leaves.
void EditLeaves(CTreeModel& cModel, const char* szProperty, const char* szValue)
{
    cModel.EditProperty("Leaves", szProperty, szValue);
    for (CLeafMeshNode* pLeaf : SampleNodes(cModel))
    {
        pLeaf->MarkFrameAsDirty();
    }
    bool bChanged = false;
    cModel.ComputeNormal(bChanged);
}

int Reported(CGenerator& cGenerator, int nMessage)
{
    int nCount = 0;
    for (const CMessageReporter::SNewReport& sReport : cGenerator.GetReporter()->GetNewReports())
    {
        nCount += static_cast<int>(sReport.m_eMessage) == nMessage ? 1 : 0;
    }
    return nCount;
}
} // namespace

TEST_F(LeafMeshTree, LowerLevelsShrinkAboutTheCentreAndADeadLevelCollapsesTheOneAbove)
{
    CTreeDocument cDocument;
    Compute(cDocument, c_strSample, 4);
    std::vector<CLeafMeshNode*> vLeaves = SampleNodes(cDocument.GetModel());
    ASSERT_FALSE(vLeaves.empty());
    CLeafMeshNode& cLeaf = *vLeaves[5];
    const OrlVec3 vecCentre(1.0f, 2.0f, 30.0f);
    cLeaf.PrepareForLods(3);
    ASSERT_NE(cLeaf.GetLod(2), nullptr);
    EXPECT_EQ(cLeaf.GetLod(3), nullptr);
    // A level the node does not have counts as dead and draws nothing.
    EXPECT_TRUE(cLeaf.IsLodDead(3));
    EXPECT_TRUE(cLeaf.IsLodDead(-1));
    std::vector<CSkin*> vSkins;
    cLeaf.GetRenderedSkins(7, vSkins, false);
    EXPECT_TRUE(vSkins.empty());

    // Level 1 at half size, its LOD positions at a quarter: around the centre.
    cLeaf.ComputeLodSkin(1, 0.5f, false, vecCentre, 0.5f, 0.25f, false);
    const CLeafMeshNode::SLod& sHalf = *cLeaf.GetLod(1);
    ASSERT_FALSE(sHalf.m_bDead);
    ASSERT_GT(sHalf.m_cFrontSkin.GetNumVertices(), 0u);
    CLeafMeshNode::SLod sPlain;
    cLeaf.ComputeLeafMesh(cLeaf.m_nMeshId, sPlain, 0.5f, cLeaf.m_matLeafFrame, cLeaf.m_fSeasonPercent,
                          cLeaf.m_vecUp, OrlVec3(0.0f, 0.0f, 0.0f));
    ASSERT_EQ(sPlain.m_cFrontSkin.GetNumVertices(), sHalf.m_cFrontSkin.GetNumVertices());
    for (unsigned int i = 0; i < sPlain.m_cFrontSkin.GetNumVertices(); ++i)
    {
        const OrlVec3 p = sPlain.m_cFrontSkin.GetVertices()[i].m_vecPosition;
        const CSkinVertex& sVertex = sHalf.m_cFrontSkin.GetVertices()[i];
        EXPECT_NEAR((sVertex.m_vecPosition - (vecCentre + (p - vecCentre) * 0.5f)).Length(), 0.0f, 1e-4f);
        EXPECT_NEAR((sVertex.m_vecLodPosition - (vecCentre + (p - vecCentre) * 0.25f)).Length(), 0.0f, 1e-4f);
    }

    // A scale factor of 0 keeps the level's positions.
    EditLeaves(cDocument.GetModel(), "Dynamic LOD:Scale factor", "0");
    cLeaf.PrepareForLods(3);
    ASSERT_EQ(cLeaf.RecordFloat(CLeafMeshNode::REC_LOD_SCALE_FACTOR), 0.0f);
    cLeaf.ComputeLodSkin(1, 0.5f, false, vecCentre, 0.5f, 0.25f, false);
    CLeafMeshNode::SLod& sKept = *cLeaf.GetLod(1);
    EXPECT_NEAR((sKept.m_cFrontSkin.GetVertices()[2].m_vecPosition -
                 sPlain.m_cFrontSkin.GetVertices()[2].m_vecPosition)
                    .Length(),
                0.0f, 1e-5f);

    EditLeaves(cDocument.GetModel(), "Dynamic LOD:Scale factor", "1");
    cLeaf.PrepareForLods(3);
    cLeaf.ComputeLodSkin(1, 0.5f, false, vecCentre, 0.5f, 0.25f, false);
    CLeafMeshNode::SLod& sLevel1 = *cLeaf.GetLod(1);

    // Level 2 dead: level 1 keeps its positions, its LOD positions go three quarters of the way from each
    // vertex's anchor to the centre.
    const std::vector<CSkinVertex> vBefore(sLevel1.m_cFrontSkin.GetVertices(),
                                           sLevel1.m_cFrontSkin.GetVertices() +
                                               sLevel1.m_cFrontSkin.GetNumVertices());
    cLeaf.ComputeLodSkin(2, 1.0f, true, vecCentre, 0.5f, 0.25f, false);
    EXPECT_TRUE(cLeaf.GetLod(2)->m_bDead);
    EXPECT_TRUE(cLeaf.IsLodDead(2));
    for (unsigned int i = 0; i < sLevel1.m_cFrontSkin.GetNumVertices(); ++i)
    {
        const CSkinVertex& sVertex = sLevel1.m_cFrontSkin.GetVertices()[i];
        EXPECT_EQ(sVertex.m_vecPosition.x, vBefore[i].m_vecPosition.x);
        const OrlVec3 vecExpected = sVertex.m_vecAnchor + (vecCentre - sVertex.m_vecAnchor) * 0.75f;
        EXPECT_NEAR((sVertex.m_vecLodPosition - vecExpected).Length(), 0.0f, 1e-4f);
    }

    // What each level draws: nothing dead; a hidden leaf only its front skin, and only when asked for that.
    vSkins.clear();
    cLeaf.GetRenderedSkins(2, vSkins, false);
    EXPECT_TRUE(vSkins.empty());
    // The sample leaf's material is its own back material: a shown level draws both its skins.
    cLeaf.GetRenderedSkins(1, vSkins, false);
    EXPECT_EQ(vSkins, (std::vector<CSkin*>{&sLevel1.m_cFrontSkin, &sLevel1.m_cBackSkin}));
    ASSERT_TRUE(cLeaf.m_bHasBackMaterial);
    cLeaf.Hide(true);
    vSkins.clear();
    cLeaf.GetRenderedSkins(1, vSkins, false);
    EXPECT_TRUE(vSkins.empty());
    cLeaf.GetRenderedSkins(1, vSkins, true);
    EXPECT_EQ(vSkins, std::vector<CSkin*>{&sLevel1.m_cFrontSkin});
    vSkins.clear();
    cLeaf.GetLodSkins(vSkins);
    EXPECT_EQ(vSkins, std::vector<CSkin*>{&cLeaf.m_sLod0.m_cFrontSkin});

    // A leaf without a level-0 skin is dead at every level; a new preparation revives the levels.
    CLeafMeshNode::Clear(cLeaf.m_sLod0);
    cLeaf.ComputeLodSkin(1, 0.5f, false, vecCentre, 0.5f, 0.25f, false);
    EXPECT_TRUE(cLeaf.GetLod(1)->m_bDead);
    cLeaf.PrepareForLods(2);
    EXPECT_FALSE(cLeaf.IsLodDead(1));
    EXPECT_TRUE(cLeaf.IsLodDead(2));
    EXPECT_FLOAT_EQ(cLeaf.GetLodWeight(), 1.0f);
    EXPECT_EQ(cLeaf.GetLodGroup(), 2);
}

TEST_F(LeafMeshTree, TheSecondWindGroupOfTheEffectsModeDrawsAndExportsApart)
{
    CTreeDocument cDocument;
    Compute(cDocument, c_strSample, 4);
    CTreeModel& cModel = cDocument.GetModel();
    EditLeaves(cModel, "Wind:VFX:Group", "1");
    std::vector<CLeafMeshNode*> vLeaves = SampleNodes(cModel);
    ASSERT_FALSE(vLeaves.empty());
    for (Dravolith::EWindMode eMode :
         {Dravolith::LEGACY_BEST, Dravolith::SDK, Dravolith::ENGINE, Dravolith::OFF})
    {
        EXPECT_EQ(vLeaves[0]->GetWindGroup(eMode), 1) << eMode;
    }
    EXPECT_EQ(vLeaves[0]->GetWindGroup(Dravolith::VFX), 2);

    cModel.m_cWindStateMgr.SetMode(Dravolith::VFX);
    CGenerator& cGenerator = *vLeaves[0]->GetGenerator();
    cGenerator.m_bRebuildVertexBuffers.store(true);
    cGenerator.CreateVertexBuffers(0, 1, false);
    ASSERT_EQ(cGenerator.GetRenderPasses().size(), 1u);
    ASSERT_FALSE(cGenerator.GetRenderPasses()[0].empty());
    EXPECT_EQ(cGenerator.GetRenderPasses()[0][0].begin()->first.m_eRenderStage, 10);

    // The front and the back skin, both in the second group.
    CChunkList cChunks;
    vLeaves[0]->GatherExportData(cChunks);
    ASSERT_EQ(cChunks.m_vChunks.size(), 2u);
    EXPECT_TRUE(cChunks.m_vChunks[0].m_bWindLeaf2);
    EXPECT_TRUE(cChunks.m_vChunks[1].m_bWindLeaf2);

    // The secondary wind anchor learns the largest side of a valid leaf's box, and nothing of an invalid one.
    OrlVec3 vecSum(0.0f, 0.0f, 0.0f);
    int nCount = 0;
    OrlVec4 vecAnchor(0.0f, 0.0f, 0.0f, 0.0f);
    float fLargest = 0.0f;
    vLeaves[0]->ComputeSecondaryWindAnchor(vecSum, nCount, vecAnchor, fLargest);
    const OrlBox3& cBox = vLeaves[0]->GetExtents();
    EXPECT_FLOAT_EQ(fLargest, std::max({cBox.m_vecMax.x - cBox.m_vecMin.x, cBox.m_vecMax.y - cBox.m_vecMin.y,
                                        cBox.m_vecMax.z - cBox.m_vecMin.z}));
    vLeaves[1]->m_bValidPosition.store(false);
    float fUntouched = 0.0f;
    vLeaves[1]->ComputeSecondaryWindAnchor(vecSum, nCount, vecAnchor, fUntouched);
    EXPECT_EQ(fUntouched, 0.0f);
}

TEST_F(LeafMeshTree, EachLeafExportsItsFrontSkinAndItsBackSkinWithTheBackMaterial)
{
    CTreeDocument cDocument;
    Compute(cDocument, c_strSample, 4);
    CTreeModel& cModel = cDocument.GetModel();
    std::vector<CLeafMeshNode*> vLeaves = SampleNodes(cModel);
    ASSERT_EQ(vLeaves.size(), 96u);
    CLeafMeshNode& cLeaf = *vLeaves[7];

    // The sample leaf's material is its own back material: the back skin is exported second.
    CChunkList cChunks;
    cLeaf.GatherExportData(cChunks);
    ASSERT_EQ(cChunks.m_vChunks.size(), 2u);
    EXPECT_EQ(cChunks.m_vChunks[1].m_pSkin, &cLeaf.m_sLod0.m_cBackSkin);
    EXPECT_EQ(cChunks.m_vChunks[1].m_nMaterial, cLeaf.m_nMaterialId);
    const STreeGeometryChunk& sChunk = cChunks.m_vChunks[0];
    EXPECT_EQ(sChunk.m_eGeometryType, 4);
    EXPECT_EQ(sChunk.m_pNode, &cLeaf);
    EXPECT_EQ(sChunk.m_pSkin, &cLeaf.m_sLod0.m_cFrontSkin);
    EXPECT_EQ(sChunk.m_nMaterial, cLeaf.m_nMaterialId);
    EXPECT_EQ(sChunk.m_nMeshId, cLeaf.m_nMeshId);
    EXPECT_FALSE(sChunk.m_bWindLeaf2);
    EXPECT_EQ(sChunk.m_vecLeafPosition.x, cLeaf.m_vecLeafPosition.x);
    EXPECT_FLOAT_EQ(sChunk.m_fLeafScale, cLeaf.m_fLeafSize);

    const auto LeafChunks = [&cModel]()
    {
        CChunkList cAll;
        cModel.GatherExportData(cAll);
        return std::count_if(cAll.m_vChunks.begin(), cAll.m_vChunks.end(),
                             [](const STreeGeometryChunk& sChunk) { return sChunk.m_eGeometryType == 4; });
    };
    // Two of each of the 96 leaves and 192 buds.
    EXPECT_EQ(LeafChunks(), 576);

    // The material loses its back material: the next skin pass builds no back skin, and one chunk is left.
    bool bFound = false;
    for (CAssets::SMaterial& sMaterial : cModel.GetAssets()->Materials())
    {
        if (sMaterial.m_nId == cLeaf.m_nMaterialId)
        {
            sMaterial.m_nBackMaterialId = -1;
            bFound = true;
        }
    }
    ASSERT_TRUE(bFound);
    for (CLeafMeshNode* pLeaf : vLeaves)
    {
        pLeaf->MarkFrameAsDirty();
    }
    bool bChanged = false;
    cModel.ComputeNormal(bChanged);
    cChunks.m_vChunks.clear();
    cLeaf.GatherExportData(cChunks);
    ASSERT_EQ(cChunks.m_vChunks.size(), 1u);
    EXPECT_EQ(cChunks.m_vChunks[0].m_pSkin, &cLeaf.m_sLod0.m_cFrontSkin);
    EXPECT_EQ(LeafChunks(), 288);

    // Hidden, dead or zeroed by collision: no chunks; only the selection when asked for.
    const auto ChunksOf = [&cLeaf](CChunkList& cList)
    {
        cList.m_vChunks.clear();
        cLeaf.GatherExportData(cList);
        return cList.m_vChunks.size();
    };
    cChunks.m_sOptions.GroupingOnlySelected = true;
    EXPECT_EQ(ChunksOf(cChunks), 0u);
    cChunks.m_sOptions.GroupingOnlySelected = false;
    cChunks.m_sOptions.GatherLod = 4;
    EXPECT_EQ(ChunksOf(cChunks), 0u);
    cChunks.m_sOptions.GatherLod = 0;
    CSkinVertex* pFirst = cLeaf.m_sLod0.m_cFrontSkin.GetVertices();
    const OrlVec3 vecNormal = pFirst->m_vecNormal;
    pFirst->m_vecNormal = OrlVec3(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(ChunksOf(cChunks), 0u);
    pFirst->m_vecNormal = vecNormal;
    cLeaf.Hide(true);
    EXPECT_EQ(ChunksOf(cChunks), 0u);

    // An instance of every leaf, hidden or not, under the material's name.
    std::map<std::string, std::vector<CNode::SWorldBuildingData>> mapInstances;
    for (CLeafMeshNode* pLeaf : vLeaves)
    {
        pLeaf->GetInstanceInfo(mapInstances);
    }
    ASSERT_EQ(mapInstances.size(), 1u);
    EXPECT_EQ(mapInstances.begin()->second.size(), 96u);
    EXPECT_FLOAT_EQ(mapInstances.begin()->second[7].m_fScale, cLeaf.m_fLeafSize / 3.0f);
}

TEST_F(LeafMeshTree, AnAnchorTheMeshDoesNotHaveIsReportedAndAnsweredNeutrally)
{
    CTreeDocument cDocument;
    Compute(cDocument, c_strSample, 4);
    CTreeModel& cModel = cDocument.GetModel();
    std::vector<CLeafMeshNode*> vLeaves = SampleNodes(cModel);
    ASSERT_FALSE(vLeaves.empty());
    CLeafMeshNode& cLeaf = *vLeaves[0];
    CGenerator& cGenerator = *cLeaf.GetGenerator();
    cGenerator.GetReporter()->Clear();

    const OrlVec3 vecColor = cLeaf.GetVertexColorFromPosition(0.0f, 1000, false, OrlVec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(vecColor.x + vecColor.y + vecColor.z, 0.0f);
    EXPECT_EQ(Reported(cGenerator, 62), 1);
    // Outside the games mode the wind data are the skin's own; in it the anchor is looked up.
    int nLevel = -5;
    const SBranchWindData sOwn = cLeaf.GetBranchWindData(0.0f, 1000, 0, nLevel, false);
    EXPECT_EQ(sOwn.m_afData[0], cLeaf.m_sLod0.m_cFrontSkin.GetVertices()[0].m_sWindData.m_afData[0]);
    cModel.m_cWindStateMgr.SetMode(Dravolith::SDK);
    cLeaf.GetBranchWindData(0.0f, 1000, 0, nLevel, false);
    EXPECT_EQ(nLevel, -5);
    EXPECT_EQ(Reported(cGenerator, 62), 2);

    // The mesh's anchor names a triangle past the skin's indices: reported, never read.
    const SMeshInfo* pMesh = CLeafMeshNode::MeshOf(cLeaf.m_nMeshId, cModel);
    ASSERT_NE(pMesh, nullptr);
    for (SMeshInfo::SLod& sLevel : const_cast<SMeshInfo*>(pMesh)->m_vLods)
    {
        SMeshInfo::SAnchor sAnchor;
        sAnchor.m_nTriangle = 1 << 30;
        sLevel.m_vAnchors.assign(1, sAnchor);
    }
    cLeaf.GetVertexColorFromPosition(0.0f, 0, false, OrlVec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Reported(cGenerator, 62), 3);
    // A locked child's weight stays where the parent cannot answer.
    OrlVec3 vecAnchor(0.0f, 0.0f, 0.0f);
    float fWeight = 0.75f;
    float fDirection = 0.0f;
    float fRandom = 0.5f;
    cLeaf.ProcessMeshWind(0, true, vecAnchor, fWeight, fDirection, fRandom);
    EXPECT_EQ(fWeight, 0.75f);
    EXPECT_EQ(fRandom, 0.5f);
    EXPECT_EQ(vecAnchor.x, cLeaf.m_vecLeafPosition.x);
    EXPECT_EQ(fDirection, cLeaf.m_sLod0.m_cFrontSkin.GetVertices()[0].m_fWindExtraY);

    // A sound anchor: the colour is the triangle's, weighted.
    for (SMeshInfo::SLod& sLevel : const_cast<SMeshInfo*>(pMesh)->m_vLods)
    {
        sLevel.m_vAnchors[0].m_nTriangle = 0;
        sLevel.m_vAnchors[0].m_vecWeights1 = OrlVec3(1.0f, 0.0f, 0.0f);
    }
    CSkin& cFront = cLeaf.m_sLod0.m_cFrontSkin;
    CSkinVertex& sCorner = cFront.GetVertices()[cFront.GetIndices()[0]];
    sCorner.m_aucColor[0] = 51;
    sCorner.m_aucColor[1] = 0;
    sCorner.m_aucColor[2] = 255;
    const OrlVec3 vecCorner = cLeaf.GetVertexColorFromPosition(0.0f, 0, false, OrlVec3(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(vecCorner.x, 0.2f, 1e-6f);
    EXPECT_EQ(vecCorner.y, 0.0f);
    EXPECT_EQ(vecCorner.z, 1.0f);
    EXPECT_EQ(Reported(cGenerator, 62), 3);
}

namespace
{
// The application in a chosen wind mode, published for the length of a test.
class CWindModeApp : public dvtest::TestSysApp
{
public:
    explicit CWindModeApp(Dravolith::EWindMode eMode) : m_eMode(eMode), m_pPrevious(OrlSysApp::m_pOrlSysApp)
    {
        OrlSysApp::m_pOrlSysApp = this;
    }
    ~CWindModeApp() override { OrlSysApp::m_pOrlSysApp = m_pPrevious; }
    Dravolith::EWindMode GetWindMode() const override { return m_eMode; }

private:
    Dravolith::EWindMode m_eMode;
    OrlSysApp* m_pPrevious;
};

CSplineProperty* Curve(CGenerator& cGenerator, int nRecord)
{
    return dynamic_cast<CSplineProperty*>(cGenerator.GetDerivedProperty(static_cast<unsigned int>(nRecord)));
}
} // namespace

TEST_F(LeafMeshNode, WindResetsTheWizardsGroupsAndTheRecoveryOfOlderSettings)
{
    CLeafMeshNode& cNode = AddNode();
    const CGenerator::PropertyList& vProperties = m_cGenerator.GetDerivedProperties();
    {
        // The games mode resets its own weight and cross, and no other mode's.
        CWindModeApp cApp(Dravolith::SDK);
        Curve(m_cGenerator, L::REC_WIND_GAMES_WEIGHT)->m_fValue = 4.0f;
        Curve(m_cGenerator, L::REC_WIND_VFX_WEIGHT)->m_fValue = 4.0f;
        cNode.ResetWindWeightsForGenerator(vProperties);
        CSplineProperty* pWeight = Curve(m_cGenerator, L::REC_WIND_GAMES_WEIGHT);
        EXPECT_EQ(pWeight->m_fValue, 1.0f);
        ASSERT_NE(pWeight->GetProfileSpline(), nullptr);
        EXPECT_EQ(pWeight->GetProfileSpline()->GetControlPoints().size(), 2u);
        EXPECT_NEAR(pWeight->GetProfileSpline()->Evaluate(0.0f), 0.0f, 1e-4f);
        EXPECT_NEAR(pWeight->GetProfileSpline()->Evaluate(1.0f), 1.0f, 1e-4f);
        EXPECT_EQ(Curve(m_cGenerator, L::REC_WIND_GAMES_CROSS)->GetProfileSpline()->Evaluate(0.7f), 0.0f);
        EXPECT_EQ(Curve(m_cGenerator, L::REC_WIND_VFX_WEIGHT)->m_fValue, 4.0f);
        // The wizard's groups belong to the effects mode only.
        cNode.HandleWindWizardLeafWindGroup(vProperties, 1, false);
        EXPECT_EQ(m_cGenerator.GetDerivedProperty(L::REC_WIND_VFX_GROUP)->GetAsInt(), 0);
    }
    {
        CWindModeApp cApp(Dravolith::VFX);
        cNode.HandleWindWizardLeafWindGroup(vProperties, 1, false);
        EXPECT_EQ(m_cGenerator.GetDerivedProperty(L::REC_WIND_VFX_GROUP)->GetAsInt(), 1);
        EXPECT_NEAR(Curve(m_cGenerator, L::REC_WIND_VFX_WEIGHT)->GetProfileSpline()->Evaluate(0.3f), 1.0f,
                    1e-4f);
        cNode.HandleWindWizardLeafWindGroup(vProperties, 0, false);
        EXPECT_EQ(m_cGenerator.GetDerivedProperty(L::REC_WIND_VFX_GROUP)->GetAsInt(), 0);
        EXPECT_NEAR(Curve(m_cGenerator, L::REC_WIND_VFX_WEIGHT)->GetProfileSpline()->Evaluate(0.3f), 0.3f,
                    1e-4f);
        // A third group stills the leaves.
        cNode.HandleWindWizardLeafWindGroup(vProperties, 2, false);
        EXPECT_EQ(Curve(m_cGenerator, L::REC_WIND_VFX_WEIGHT)->m_fValue, 0.0f);
        EXPECT_EQ(m_cGenerator.GetDerivedProperty(L::REC_WIND_VFX_GROUP)->GetAsInt(), 0);
    }

    // A version-8 document's settings go into every mode's records.
    Curve(m_cGenerator, L::REC_WIND_SCALAR)->m_fValue = 0.3f;
    Curve(m_cGenerator, L::REC_WIND_CROSS)->m_fValue = 0.6f;
    m_cGenerator.GetDerivedProperty(L::REC_WIND_GROUP)->SetAsInt(1);
    m_cGenerator.GetDerivedProperty(L::REC_WIND_LOCK)->SetAsBool(false);
    EXPECT_TRUE(cNode.RecoverWindFromV8(&m_cGenerator));
    for (int nRecord : {L::REC_WIND_VFX_WEIGHT, L::REC_WIND_GAMES_WEIGHT, L::REC_WIND_LEGACY_WEIGHT,
                        L::REC_WIND_LUMBERYARD_WEIGHT})
    {
        EXPECT_FLOAT_EQ(Curve(m_cGenerator, nRecord)->m_fValue, 0.3f) << nRecord;
    }
    for (int nRecord : {L::REC_WIND_VFX_CROSS, L::REC_WIND_GAMES_CROSS, L::REC_WIND_LEGACY_CROSS,
                        L::REC_WIND_LUMBERYARD_CROSS})
    {
        EXPECT_FLOAT_EQ(Curve(m_cGenerator, nRecord)->m_fValue, 0.6f) << nRecord;
    }
    EXPECT_EQ(m_cGenerator.GetDerivedProperty(L::REC_WIND_VFX_GROUP)->GetAsInt(), 1);
    for (int nRecord : {L::REC_WIND_VFX_LOCK, L::REC_WIND_GAMES_LOCK, L::REC_WIND_LEGACY_LOCK})
    {
        EXPECT_FALSE(static_cast<bool>(*m_cGenerator.GetDerivedProperty(static_cast<unsigned int>(nRecord))))
            << nRecord;
    }
    EXPECT_FALSE(cNode.RecoverWindFromV8(nullptr));
    EXPECT_EQ(cNode.GetWindWeightPropertyIndex(), L::REC_WIND_SCALAR);
}

namespace
{
// Three anchors on every level of the sample leaf: types 1, 3 and 1 at 0, 0.5 and 1 along it, on its first,
// second and fourth triangles, pointing from the first corner's side to the third's.
SMeshInfo* AnchoredLeaf(CTreeModel& cModel, int nMeshId)
{
    SMeshInfo* pMesh = const_cast<SMeshInfo*>(CLeafMeshNode::MeshOf(nMeshId, cModel));
    if (pMesh == nullptr)
    {
        return nullptr;
    }
    for (SMeshInfo::SLod& sLevel : pMesh->m_vLods)
    {
        sLevel.m_vAnchors.clear();
        const int aTypes[3] = {1, 3, 1};
        const float aPercents[3] = {0.0f, 0.5f, 1.0f};
        const int aTriangles[3] = {0, 3, 9};
        for (int i = 0; i < 3; ++i)
        {
            SMeshInfo::SAnchor sAnchor;
            sAnchor.m_nTriangle = std::min(aTriangles[i], static_cast<int>(sLevel.m_vTriangles.size()) - 3);
            sAnchor.m_fDistance = aPercents[i];
            sAnchor.m_vecWeights1 = OrlVec3(0.5f, 0.25f, 0.25f);
            sAnchor.m_vecWeights2 = OrlVec3(0.0f, 0.0f, 1.0f);
            sAnchor.m_nId = aTypes[i];
            sLevel.m_vAnchors.push_back(sAnchor);
        }
    }
    return pMesh;
}

std::vector<int> AnchorsOf(const std::vector<SLocation>& vLocations)
{
    std::vector<int> vAnchors;
    for (const SLocation& sLocation : vLocations)
    {
        vAnchors.push_back(sLocation.m_nAnchorIndex);
    }
    return vAnchors;
}
} // namespace

TEST_F(LeafMeshTree, ChildGeneratorsFindTheLeafsAnchorsByTypeAndRange)
{
    CTreeDocument cDocument;
    Compute(cDocument, c_strSample, 4);
    CTreeModel& cModel = cDocument.GetModel();
    std::vector<CLeafMeshNode*> vLeaves = SampleNodes(cModel);
    ASSERT_FALSE(vLeaves.empty());
    CLeafMeshNode& cLeaf = *vLeaves[2];
    CGenerator* pChild = cLeaf.GetGenerator();
    // The sample leaf's two anchors; without anchors, nothing.
    std::vector<SLocation> vLocations;
    cLeaf.FillLocationVector(vLocations, pChild, 7, 0.0f, 1.0f, 0);
    EXPECT_EQ(AnchorsOf(vLocations), (std::vector<int>{0, 1}));
    SMeshInfo* pMesh = const_cast<SMeshInfo*>(CLeafMeshNode::MeshOf(cLeaf.m_nMeshId, cModel));
    ASSERT_NE(pMesh, nullptr);
    for (SMeshInfo::SLod& sLevel : pMesh->m_vLods)
    {
        sLevel.m_vAnchors.clear();
    }
    vLocations.clear();
    cLeaf.FillLocationVector(vLocations, pChild, 7, 0.0f, 1.0f, 0);
    EXPECT_TRUE(vLocations.empty());

    ASSERT_EQ(AnchoredLeaf(cModel, cLeaf.m_nMeshId), pMesh);
    const struct
    {
        float m_fFirst;
        float m_fLast;
        int m_nType;
        std::vector<int> m_vAnchors;
    } aCases[] = {
        {0.0f, 1.0f, 0, {0, 1, 2}}, {0.0f, 1.0f, 3, {1}}, {0.0f, 1.0f, 1, {0, 2}},
        {0.5f, 1.0f, 0, {1, 2}},    {0.5f, 0.5f, 0, {1}}, {0.6f, 0.9f, 0, {}},
    };
    for (const auto& sCase : aCases)
    {
        vLocations.clear();
        cLeaf.FillLocationVector(vLocations, pChild, 7, sCase.m_fFirst, sCase.m_fLast, sCase.m_nType);
        EXPECT_EQ(AnchorsOf(vLocations), sCase.m_vAnchors)
            << sCase.m_fFirst << ".." << sCase.m_fLast << " type " << sCase.m_nType;
    }
    // The relative position runs over the range; an empty range keeps the percent itself.
    vLocations.clear();
    cLeaf.FillLocationVector(vLocations, pChild, 7, 0.5f, 0.5f, 0);
    ASSERT_EQ(vLocations.size(), 1u);
    EXPECT_EQ(vLocations[0].m_fRelativeStartPercent, 0.5f);
    EXPECT_EQ(vLocations[0].m_nSide, 0);
    EXPECT_EQ(vLocations[0].m_pGenerator, pChild);
    vLocations.clear();
    cLeaf.FillLocationVector(vLocations, pChild, 7, 0.0f, 0.5f, 0);
    ASSERT_EQ(vLocations.size(), 2u);
    EXPECT_EQ(vLocations[1].m_fRelativeStartPercent, 1.0f);

    // The anchor's point in its triangle, a frame of unit axes, the distance from the leaf's start.
    OrlVec3 vecPosition;
    OrlMatrix3 matFrame(true);
    OrlMatrix3 matBase(true);
    float fDistance = -1.0f;
    float fScale = -1.0f;
    ASSERT_TRUE(cLeaf.ComputeAnchorPoint(0.5f, 0.0f, 1, vecPosition, matFrame, matBase, fDistance, fScale,
                                         nullptr, 0, pChild, false));
    const CSkin& cFront = cLeaf.m_sLod0.m_cFrontSkin;
    const unsigned int* pIndices = cFront.GetIndices();
    const bool bSwap = cLeaf.m_bFlipped != cLeaf.m_bWindingFlipped;
    const OrlVec3& A = cFront.GetVertices()[pIndices[3]].m_vecPosition;
    const OrlVec3& B = cFront.GetVertices()[pIndices[bSwap ? 5 : 4]].m_vecPosition;
    const OrlVec3& C = cFront.GetVertices()[pIndices[bSwap ? 4 : 5]].m_vecPosition;
    EXPECT_NEAR((vecPosition - (A * 0.5f + B * 0.25f + C * 0.25f)).Length(), 0.0f, 1e-5f);
    for (int nAxis = 0; nAxis < 3; ++nAxis)
    {
        OrlVec3 vecUnit(0.0f, 0.0f, 0.0f);
        (&vecUnit.x)[nAxis] = 1.0f;
        EXPECT_NEAR((matFrame * vecUnit).Length(), 1.0f, 1e-4f);
    }
    EXPECT_NEAR(fDistance, cLeaf.m_fStartDistance + (vecPosition - cLeaf.m_vecStartPosition).Length(), 1e-5f);
    EXPECT_EQ(fScale, 1.0f);

    // An anchor the level lacks, or whose triangle lies past the skin: message 62 and no point.
    CGenerator& cGenerator = *cLeaf.GetGenerator();
    cGenerator.GetReporter()->Clear();
    EXPECT_FALSE(cLeaf.ComputeAnchorPoint(0.5f, 0.0f, 3, vecPosition, matFrame, matBase, fDistance, fScale,
                                          nullptr, 0, pChild, false));
    pMesh->m_vLods[cLeaf.m_sLod0.m_nMeshLod].m_vAnchors[1].m_nTriangle = 1000;
    EXPECT_FALSE(cLeaf.ComputeAnchorPoint(0.5f, 0.0f, 1, vecPosition, matFrame, matBase, fDistance, fScale,
                                          nullptr, 0, pChild, false));
    EXPECT_EQ(Reported(cGenerator, 62), 2);
    // Index -1 asks the leaf's own parent.
    OrlVec3 vecParent;
    EXPECT_EQ(cLeaf.ComputeAnchorPoint(0.5f, 0.0f, -1, vecPosition, matFrame, matBase, fDistance, fScale,
                                       nullptr, 0, pChild, false),
              cLeaf.GetNodeParent()->ComputeAnchorPoint(0.5f, 0.0f, -1, vecParent, matFrame, matBase,
                                                        fDistance, fScale, nullptr, 0, pChild, false));
    EXPECT_EQ(vecPosition.x, vecParent.x);

    // Oriented anchors, when a level has them, are the only ones.
    for (SMeshInfo::SLod& sLevel : pMesh->m_vLods)
    {
        SMeshInfo::SOrientedAnchor sAnchor;
        sAnchor.m_nTriangle = 0;
        sAnchor.m_fPercent = 0.25f;
        sAnchor.m_vecWeights = OrlVec3(1.0f, 0.0f, 0.0f);
        sLevel.m_vOrientedAnchors.assign(1, sAnchor);
    }
    vLocations.clear();
    cLeaf.FillLocationVector(vLocations, pChild, 7, 0.0f, 1.0f, 0);
    EXPECT_EQ(AnchorsOf(vLocations), std::vector<int>{0});
    EXPECT_EQ(vLocations[0].m_nSide, 2);
    ASSERT_TRUE(cLeaf.ComputeAnchorPoint(0.25f, 0.0f, 0, vecPosition, matFrame, matBase, fDistance, fScale,
                                         nullptr, 0, pChild, false));
    EXPECT_NEAR((vecPosition - cFront.GetVertices()[pIndices[0]].m_vecPosition).Length(), 0.0f, 1e-6f);
    EXPECT_NEAR((matFrame * OrlVec3::kUnitX).Length(), 1.0f, 1e-4f);
    EXPECT_FALSE(cLeaf.ComputeAnchorPoint(0.25f, 0.0f, 1, vecPosition, matFrame, matBase, fDistance, fScale,
                                          nullptr, 0, pChild, false));

    // A leaf without its skin, or shown as the built-in card, offers nothing.
    cLeaf.m_nMeshId = -3;
    vLocations.clear();
    cLeaf.FillLocationVector(vLocations, pChild, 7, 0.0f, 1.0f, 0);
    EXPECT_TRUE(vLocations.empty());
    EXPECT_FALSE(cLeaf.ComputeAnchorPoint(0.25f, 0.0f, 0, vecPosition, matFrame, matBase, fDistance, fScale,
                                          nullptr, 0, pChild, false));
}

TEST_F(LeafMeshTree, LeavesOnLeavesSitOnTheAnchorsAndTakeTheirWindFromTheChain)
{
    CTreeDocument cDocument;
    Compute(cDocument, c_strSample, 4);
    CTreeModel& cModel = cDocument.GetModel();
    std::vector<CLeafMeshNode*> vLeaves = SampleNodes(cModel);
    ASSERT_EQ(vLeaves.size(), 96u);
    // The sample's buds, on three anchors of every leaf.
    ASSERT_NE(AnchoredLeaf(cModel, vLeaves[0]->m_nMeshId), nullptr);
    CGenerator* pBuds = cModel.FindGeneratorNamed("Buds");
    ASSERT_NE(pBuds, nullptr);
    // A wind mode whose leaves lock to their parents (the engine mode's never do).
    cModel.m_cWindStateMgr.SetMode(Dravolith::LEGACY_BEST);
    for (CLeafMeshNode* pLeaf : vLeaves)
    {
        pLeaf->MarkFrameAsDirty();
    }
    bool bChanged = false;
    cModel.ComputeNormal(bChanged);

    // Three buds on every leaf, each where its anchor puts it.
    std::size_t uiBuds = 0;
    for (CLeafMeshNode* pNode : SampleNodes(cModel, "Buds"))
    {
        ++uiBuds;
        auto* pLeaf = dynamic_cast<CLeafMeshNode*>(pNode->GetNodeParent());
        ASSERT_NE(pLeaf, nullptr);
        ASSERT_GE(pNode->m_nAnchorIndex, 0);
        OrlVec3 vecPosition;
        OrlMatrix3 matFrame(true);
        OrlMatrix3 matBase(true);
        float fDistance = 0.0f;
        float fScale = 0.0f;
        ASSERT_TRUE(pLeaf->ComputeAnchorPoint(0.0f, 0.0f, pNode->m_nAnchorIndex, vecPosition, matFrame,
                                              matBase, fDistance, fScale, nullptr, 0, pBuds, false));
        EXPECT_NEAR((pNode->m_vecStartPosition - vecPosition).Length(), 0.0f, 1e-4f);
        // Locked to the leaf: the weight at the anchor of the leaf's skin, the sway about the leaf.
        ASSERT_GT(pNode->m_sLod0.m_cFrontSkin.GetNumVertices(), 0u);
        const CSkinVertex& sVertex = pNode->m_sLod0.m_cFrontSkin.GetVertices()[0];
        EXPECT_EQ(sVertex.m_vecAnchor.x, pLeaf->m_vecLeafPosition.x);
        OrlVec3 vecAnchor(0.0f, 0.0f, 0.0f);
        float fWeight = -1.0f;
        float fDirection = 0.0f;
        float fRandom = 0.0f;
        pLeaf->ProcessMeshWind(pNode->m_nAnchorIndex, true, vecAnchor, fWeight, fDirection, fRandom);
        EXPECT_FLOAT_EQ(sVertex.m_fWindExtraX, std::min(10.0f, std::max(-10.0f, fWeight)));
        EXPECT_EQ(sVertex.m_fBinormalW, fRandom);
    }
    EXPECT_EQ(uiBuds, 3u * 96u);
}

namespace
{
// The leaf's start frame with the oriented anchor's orientation, turned back about Y as a child's frame
// step turns it forward.
OrlMatrix3 AnchorOrientedFrame(const CLeafMeshNode& cLeaf, const OrlMatrix3& matOrientation)
{
    OrlMatrix3 matFrame = cLeaf.m_matStartOrientation * matOrientation;
    matFrame.RotateY(-90.0f);
    matFrame.OrthoNormalize();
    return matFrame;
}

void ExpectSameFrame(const OrlMatrix3& matActual, const OrlMatrix3& matExpected, float fTolerance)
{
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_NEAR(matActual[i], matExpected[i], fTolerance) << i;
    }
}
} // namespace

// A child on a leaf's oriented anchor in the legacy 3D anchor style takes the anchor's orientation within
// the leaf's start frame; an anchor past the level's oriented anchors is reported and changes nothing, as
// do a level without them and a leaf shown as the card. Buds placed on the anchors come out in that frame.
TEST_F(LeafMeshTree, ALegacyChildOnAnOrientedAnchorTakesTheAnchorsOrientation)
{
    CTreeDocument cDocument;
    Compute(cDocument, c_strSample, 4);
    CTreeModel& cModel = cDocument.GetModel();
    std::vector<CLeafMeshNode*> vLeaves = SampleNodes(cModel);
    ASSERT_EQ(vLeaves.size(), 96u);
    CLeafMeshNode& cLeaf = *vLeaves[5];
    CGenerator& cGenerator = *cLeaf.GetGenerator();
    SMeshInfo* pMesh = const_cast<SMeshInfo*>(CLeafMeshNode::MeshOf(cLeaf.m_nMeshId, cModel));
    ASSERT_NE(pMesh, nullptr);

    OrlMatrix3 matChild(true);
    matChild.Rotate(OrlVec3(0.0f, 0.0f, 1.0f), 20.0f);
    const OrlMatrix3 matKept = matChild;
    cGenerator.GetReporter()->Clear();
    // No oriented anchors: nothing to correct, nothing reported.
    cLeaf.CorrectLeafOrientationBug(matChild, 0);
    ExpectSameFrame(matChild, matKept, 0.0f);

    OrlMatrix3 amatOrientations[2] = {OrlMatrix3(true), OrlMatrix3(true)};
    amatOrientations[0].Rotate(OrlVec3(1.0f, 0.0f, 0.0f), 40.0f);
    amatOrientations[1].Rotate(OrlVec3(0.0f, 0.6f, 0.8f), -75.0f);
    for (SMeshInfo::SLod& sLevel : pMesh->m_vLods)
    {
        sLevel.m_vOrientedAnchors.clear();
        for (int i = 0; i < 2; ++i)
        {
            SMeshInfo::SOrientedAnchor sAnchor;
            sAnchor.m_nTriangle = 3 * i;
            sAnchor.m_fPercent = 0.5f * static_cast<float>(i + 1);
            sAnchor.m_vecWeights = OrlVec3(0.5f, 0.25f, 0.25f);
            sAnchor.m_matOrientation = amatOrientations[i];
            sLevel.m_vOrientedAnchors.push_back(sAnchor);
        }
    }
    for (int i = 0; i < 2; ++i)
    {
        matChild = matKept;
        cLeaf.CorrectLeafOrientationBug(matChild, i);
        ExpectSameFrame(matChild, AnchorOrientedFrame(cLeaf, amatOrientations[i]), 1e-6f);
    }
    EXPECT_EQ(Reported(cGenerator, 62), 0);
    for (int nIndex : {2, -1})
    {
        matChild = matKept;
        cLeaf.CorrectLeafOrientationBug(matChild, nIndex);
        ExpectSameFrame(matChild, matKept, 0.0f);
    }
    EXPECT_EQ(Reported(cGenerator, 62), 2);
    const int nMesh = cLeaf.m_nMeshId;
    cLeaf.m_nMeshId = -3;
    cLeaf.CorrectLeafOrientationBug(matChild, 0);
    ExpectSameFrame(matChild, matKept, 0.0f);
    cLeaf.m_nMeshId = nMesh;

    // The sample's buds on every leaf's two oriented anchors, with every orientation step but the anchor's
    // left out: their leaf frame is the corrected one turned forward about Y; matching the parent instead
    // keeps the bud's own.
    ASSERT_TRUE(cModel.EditProperty("Buds", "Local Orientation:Unification", "4"));
    for (const char* szStyle : {"0", "1"})
    {
        SCOPED_TRACE(szStyle);
        ASSERT_TRUE(cModel.EditProperty("Buds", "Local Orientation:3D anchor style", szStyle));
        for (CLeafMeshNode* pLeaf : vLeaves)
        {
            pLeaf->MarkFrameAsDirty();
        }
        bool bChanged = false;
        cModel.ComputeNormal(bChanged);
        std::size_t uiBuds = 0;
        for (CLeafMeshNode* pBud : SampleNodes(cModel, "Buds"))
        {
            if (!pBud->IsValid(false))
            {
                continue;
            }
            ++uiBuds;
            const auto* pLeaf = dynamic_cast<const CLeafMeshNode*>(pBud->GetNodeParent());
            ASSERT_NE(pLeaf, nullptr);
            ASSERT_GE(pBud->m_nAnchorIndex, 0);
            ASSERT_LT(pBud->m_nAnchorIndex, 2);
            OrlMatrix3 matExpected = pBud->m_matStartOrientation;
            if (szStyle[0] == '0')
            {
                matExpected = AnchorOrientedFrame(*pLeaf, amatOrientations[pBud->m_nAnchorIndex]);
            }
            matExpected.RotateY(90.0f);
            ExpectSameFrame(pBud->m_matSavedLeafFrame, matExpected, 1e-4f);
        }
        EXPECT_EQ(uiBuds, 2u * 96u);
    }
}

TEST(LeafMeshUi, RowsShowByWindModeLightingStyleAndVertexColours)
{
    using Dravolith::EWindMode;
    const struct
    {
        int m_nRecord;
        EWindMode m_eMode;
        int m_nLighting;
        bool m_bColors;
        bool m_bShown;
    } aCases[] = {
        {L::REC_WIND_LEGACY_WEIGHT, Dravolith::OFF, 1, true, true},
        {L::REC_WIND_LEGACY_LOCK, Dravolith::LEGACY_BEST, 1, true, true},
        {L::REC_WIND_LEGACY_WEIGHT, Dravolith::SDK, 1, true, false},
        {L::REC_WIND_GAMES_CROSS, Dravolith::SDK, 1, true, true},
        {L::REC_WIND_VFX_GROUP, Dravolith::VFX, 1, true, true},
        {L::REC_WIND_VFX_GROUP, Dravolith::SDK, 1, true, false},
        {L::REC_WIND_LUMBERYARD_WEIGHT, Dravolith::ENGINE, 1, true, true},
        {L::REC_WIND_LUMBERYARD_WEIGHT, Dravolith::OFF, 1, true, false},
        {L::REC_WIND_SCALAR, Dravolith::OFF, 1, true, false},
        {L::REC_WIND_GROUP, Dravolith::VFX, 1, true, false},
        {L::REC_GROWTH_ORIENTATION_STYLE, Dravolith::OFF, 1, true, false},
        {L::REC_GLOBAL_TINY, Dravolith::OFF, 1, true, false},
        {L::REC_GLOBAL_TINY, Dravolith::OFF, 0, true, true},
        {L::REC_EDIT_GLOBAL_SETTINGS, Dravolith::OFF, 0, true, true},
        {L::REC_LIGHT_SMOOTH, Dravolith::OFF, 0, true, false},
        {L::REC_PUFFINESS, Dravolith::OFF, 1, true, true},
        {L::REC_COLOR_RED_VALUE, Dravolith::OFF, 1, false, false},
        {L::REC_COLOR_RED_VALUE, Dravolith::OFF, 1, true, true},
        {L::REC_SIZE, Dravolith::VFX, 0, false, true},
    };
    CLeafMeshNode cNode;
    const std::vector<SPropertyRec>& vRecs = cNode.GetPropertyRecs();
    for (const auto& sCase : aCases)
    {
        const std::string& strName = vRecs[static_cast<std::size_t>(sCase.m_nRecord)].m_strName;
        EXPECT_EQ(
            L::IsRecordShown(sCase.m_nRecord, strName, sCase.m_bColors, sCase.m_eMode, sCase.m_nLighting),
            sCase.m_bShown)
            << strName << " mode " << sCase.m_eMode << " lighting " << sCase.m_nLighting;
    }
}

TEST_F(LeafMeshNode, FilterTabsTheGlobalSettingsButtonAndTheEditSkins)
{
    CLeafMeshNode& cNode = AddNode();
    std::vector<CDravolithBaseObject::SFilterGroup> vGroups(1);
    cNode.GetFilterGroups(vGroups, nullptr);
    std::vector<std::string> vLabels;
    for (const auto& sGroup : vGroups)
    {
        vLabels.push_back(sGroup.m_strLabel);
    }
    EXPECT_EQ(vLabels, (std::vector<std::string>{"Gen", "Skin", "Forces", "Orientation", "Lighting",
                                                 "Material", "LOD", "Animation", "Collision"}));
    EXPECT_EQ(vGroups[5].m_strFilter, "Season|Leaves:Type|Vertex Color:");
    dvtest::SysApp().SetEditMode(1);
    cNode.GetFilterGroups(vGroups, nullptr);
    EXPECT_EQ(vGroups.front().m_strLabel, "Skin");
    dvtest::SysApp().SetEditMode(0);

    // The button selects the model's light, except while a document loads or an undo runs.
    const CGenerator::PropertyList& vProperties = m_cGenerator.GetDerivedProperties();
    OrlProperty* pButton = m_cGenerator.GetDerivedProperty(L::REC_EDIT_GLOBAL_SETTINGS);
    ASSERT_TRUE(cNode.IsGeneratorPropertyButton(pButton, vProperties));
    EXPECT_FALSE(cNode.IsGeneratorPropertyButton(m_cGenerator.GetDerivedProperty(L::REC_SIZE), vProperties));
    OrlLight* pLight = cNode.GetModel()->GetLight();
    ASSERT_NE(pLight, nullptr);
    pLight->Select(false);
    for (bool bLoading : {true, false})
    {
        dvtest::SysApp().SetLoading(bLoading);
        dvtest::SysApp().SetUndoing(bLoading);
        cNode.GeneratorButtonPressed(pButton, vProperties);
        EXPECT_EQ(pLight->IsSelected(), !bLoading);
    }
    pLight->Select(false);

    // Rows editable by their switches; the initial orientation goes with a leaf on an anchor.
    OrlProperty* pKeep = m_cGenerator.GetDerivedProperty(L::REC_KEEP_FAILED_WELDS);
    m_cGenerator.GetDerivedProperty(L::REC_WELD)->SetAsBool(false);
    EXPECT_TRUE(cNode.IsGeneratorPropertyVisible(pKeep, vProperties));
    EXPECT_FALSE(pKeep->IsGuiEditable());
    m_cGenerator.GetDerivedProperty(L::REC_WELD)->SetAsBool(true);
    cNode.IsGeneratorPropertyVisible(pKeep, vProperties);
    EXPECT_TRUE(pKeep->IsGuiEditable());
    OrlProperty* pInitial = m_cGenerator.GetDerivedProperty(L::REC_INITIAL_ORIENTATION);
    EXPECT_TRUE(cNode.IsGeneratorPropertyVisible(pInitial, vProperties));
    cNode.m_nAnchorIndex = 2;
    EXPECT_FALSE(cNode.IsGeneratorPropertyVisible(pInitial, vProperties));

    EXPECT_EQ(cNode.GetEditSkinName(0), "Front");
    EXPECT_EQ(cNode.GetEditSkinName(1), "Back");
    EXPECT_EQ(cNode.GetEditSkinName(2), "Error");
    EXPECT_EQ(cNode.GetEditSkin(0, 5), nullptr);
    EXPECT_EQ(cNode.GetEditSkin(1, 0), &cNode.m_sLod0.m_cBackSkin);
}

TEST_F(LeafMeshNode, AnAltOffsetOfZeroIsNotWrittenAndAMissingOneReadsAsZero)
{
    CLeafMeshNode& cNode = AddNode();
    const auto Saved = [](CLeafMeshNode& cFrom)
    {
        OrlMasterXMLInterface cXml;
        cXml.NewData("Node", "");
        cFrom.Save(&cXml);
        return cXml.SaveDataToString();
    };
    const std::string strPlain = Saved(cNode);
    EXPECT_EQ(strPlain.find("AltOffset"), std::string::npos);
    EXPECT_FALSE(cNode.ForceNodeSaves());

    OrlVariant cMesh(ORL_INTEGER);
    cMesh = 77;
    cNode.SetAltOffsetValue(0, cMesh);
    // A leaf with its own mesh choice is saved even where nothing else below its parent is.
    EXPECT_TRUE(cNode.ForceNodeSaves());
    const std::string strAlt = Saved(cNode);
    EXPECT_NE(strAlt.find("AltOffset"), std::string::npos);

    CLeafMeshNode& cLoaded = AddNode();
    for (const std::string* pDocument : {&strAlt, &strPlain})
    {
        OrlMasterXMLInterface cXml;
        ASSERT_TRUE(cXml.LoadDataFromString(*pDocument));
        cLoaded.m_bFrameDirty.store(false);
        cLoaded.Load(&cXml);
        EXPECT_EQ(cLoaded.GetAltOffsetValue(0), pDocument == &strAlt ? 77 : 0);
        EXPECT_TRUE(cLoaded.m_bFrameDirty.load());
    }
}

namespace
{
// The sample grown to frame uiFrame of 300 on nThreads threads.
SLeafTree Grown(CTreeDocument& cDocument, unsigned int uiFrame, int nThreads)
{
    omp_set_num_threads(nThreads);
    EXPECT_TRUE(cDocument.LoadFile(c_strSample, false, nullptr, false));
    CTreeModel& cModel = cDocument.GetModel();
    cModel.SetUseQuantumComputing(false);
    cModel.SetComputeThreadCount(nThreads);
    STimelineData sTimeline = cModel.GetTimelineData();
    sTimeline.m_bGrowth = true;
    sTimeline.m_uiEndFrame = 300;
    sTimeline.m_uiCurrentFrame = uiFrame;
    cModel.SetTimelineData(sTimeline);
    cModel.SetupGrowth();
    bool bChanged = false;
    cModel.ComputeNormal(bChanged);
    EXPECT_TRUE(cModel.ComputeGrowth());
    return Leaves(cModel);
}
} // namespace

// While the timeline's growth is on, the frame and skin passes keep each leaf's growth record: its place
// on the parent, the start position its noise is sampled from, and the fully grown frame, size and slide
// from the start position that a growth frame turns and moves the leaf to; with growth off there is none.
TEST_F(LeafMeshTree, TheLeafPassesKeepTheGrowthRecordWhileGrowthIsOn)
{
    CTreeDocument cDocument;
    ASSERT_TRUE(cDocument.LoadFile(c_strSample, false, nullptr, false));
    CTreeModel& cModel = cDocument.GetModel();
    cModel.SetUseQuantumComputing(false);
    STimelineData sTimeline = cModel.GetTimelineData();
    sTimeline.m_bGrowth = true;
    sTimeline.m_uiEndFrame = 300;
    cModel.SetTimelineData(sTimeline);
    bool bChanged = false;
    cModel.ComputeNormal(bChanged);
    const auto ExpectNearFrame = [](const OrlMatrix3& matActual, const OrlMatrix3& matExpected)
    {
        for (int i = 0; i < 9; ++i)
        {
            EXPECT_NEAR(matActual[i], matExpected[i], 1e-4f) << i;
        }
    };
    std::size_t uiChecked = 0;
    for (CLeafMeshNode* pLeaf : dvtest::TreeNodesOfKind<CLeafMeshNode>(cModel))
    {
        ASSERT_NE(pLeaf->m_pGrowth, nullptr);
        if (!pLeaf->IsValid(false))
        {
            continue;
        }
        ++uiChecked;
        const CLeafMeshNode::SGrowthRecord& sGrowth = *pLeaf->m_pGrowth;
        EXPECT_TRUE(sGrowth.m_bActive);
        EXPECT_EQ(sGrowth.m_fPercent, pLeaf->m_fAbsoluteStartPercent);
        EXPECT_EQ(sGrowth.m_fAngle, pLeaf->m_fAngleStartPercent);
        EXPECT_EQ(sGrowth.m_vecNoiseOffset, pLeaf->m_vecStartPosition);
        EXPECT_EQ(sGrowth.m_fFullSize, pLeaf->m_fLeafSize);
        ExpectNearFrame(sGrowth.m_matFull, pLeaf->m_matSavedLeafFrame);
        ExpectNearFrame(sGrowth.m_matNoise, pLeaf->m_matStartOrientation);
        ExpectNearFrame(pLeaf->m_matStartOrientation * sGrowth.m_matRelative, pLeaf->m_matSavedLeafFrame);
        ExpectNearFrame(sGrowth.m_matInverseLeaf * pLeaf->m_matSavedLeafFrame, OrlMatrix3(true));
        const OrlVec3 vecSlid =
            pLeaf->m_vecStartPosition + sGrowth.m_vecSlideDirection * sGrowth.m_fSlideLength;
        EXPECT_NEAR((vecSlid - pLeaf->m_vecLeafPosition).Length(), 0.0f, 1e-4f);
    }
    EXPECT_EQ(uiChecked, 96u + 192u);

    sTimeline.m_bGrowth = false;
    cModel.SetTimelineData(sTimeline);
    for (CLeafMeshNode* pLeaf : dvtest::TreeNodesOfKind<CLeafMeshNode>(cModel))
    {
        pLeaf->MarkFrameAsDirty();
    }
    cModel.ComputeNormal(bChanged);
    for (CLeafMeshNode* pLeaf : dvtest::TreeNodesOfKind<CLeafMeshNode>(cModel))
    {
        EXPECT_EQ(pLeaf->m_pGrowth, nullptr);
    }
}

namespace
{
// The sample computed on nThreads threads at a season value, with or without the dropped leaves shown.
SLeafTree InSeason(CTreeDocument& cDocument, float fSeason, bool bShowDropped, int nThreads)
{
    omp_set_num_threads(nThreads);
    EXPECT_TRUE(cDocument.LoadFile(c_strSample, false, nullptr, false));
    CTreeModel& cModel = cDocument.GetModel();
    cModel.SetUseQuantumComputing(false);
    cModel.SetComputeThreadCount(nThreads);
    STimelineData sTimeline = cModel.GetTimelineData();
    sTimeline.m_fSeason = fSeason;
    sTimeline.m_bSeasonShowDroppedLeaves = bShowDropped;
    cModel.SetTimelineData(sTimeline);
    bool bChanged = false;
    cModel.ComputeNormal(bChanged);
    return Leaves(cModel);
}
} // namespace

// The seasons of the sample: early in the year every leaf hangs on its branch; once a leaf's own season
// passes its drop time it lies on the ground (z = 0) while the dropped leaves are shown, and is gone when
// they are not or when its time on the ground is over; a season's leaves are the same on 1 and 16 threads.
TEST_F(LeafMeshTree, TheSamplesLeavesDropWithTheSeason)
{
    CTreeDocument cSummer;
    const SLeafTree sSummer = InSeason(cSummer, 0.3f, true, 4);
    EXPECT_EQ(sSummer.m_uiSkinned, 96u);
    for (const CLeafMeshNode* pLeaf : SampleNodes(cSummer.GetModel()))
    {
        EXPECT_FALSE(pLeaf->m_bOnTheGround);
    }

    for (bool bShowDropped : {true, false})
    {
        SCOPED_TRACE(bShowDropped);
        CTreeDocument cAutumn;
        const SLeafTree sAutumn = InSeason(cAutumn, 0.85f, bShowDropped, 4);
        std::size_t uiHanging = 0;
        std::size_t uiLying = 0;
        for (CLeafMeshNode* pLeaf : SampleNodes(cAutumn.GetModel()))
        {
            bool bDropped = false;
            bool bGone = false;
            const float fPercent = pLeaf->GetSeasonPercent(bDropped, bGone);
            EXPECT_EQ(pLeaf->m_fSeasonPercent, fPercent);
            EXPECT_EQ(pLeaf->m_bOnTheGround, bDropped);
            const bool bSkinned = pLeaf->m_sLod0.m_cFrontSkin.GetNumVertices() > 0;
            if (bGone)
            {
                EXPECT_FALSE(bSkinned);
            }
            else if (bDropped)
            {
                // Fallen without geometry forces: on the plane, or removed when it would land nowhere.
                if (bSkinned)
                {
                    EXPECT_EQ(pLeaf->m_vecLeafPosition.z, 0.0f);
                    ++uiLying;
                }
            }
            else
            {
                EXPECT_TRUE(bSkinned);
                EXPECT_GT(pLeaf->m_vecLeafPosition.z, 0.0f);
                ++uiHanging;
            }
        }
        EXPECT_GT(uiHanging, 0u);
        EXPECT_EQ(uiLying > 0, bShowDropped);
        EXPECT_EQ(sAutumn.m_uiSkinned, uiHanging + uiLying);
    }

    CTreeDocument cOne;
    CTreeDocument cSixteen;
    EXPECT_TRUE(InSeason(cOne, 0.85f, true, 1).m_mapSkins == InSeason(cSixteen, 0.85f, true, 16).m_mapSkins);
}

// The sample grows frame by frame: no leaf shows before the timeline runs and more show as it runs (those
// high on the branches wait for their branch to reach them), each bud only once its leaf shows; and a
// frame's grown skins are the same on 1 and 16 threads.
TEST_F(LeafMeshTree, TheSampleGrowsFrameByFrameAlikeOnAnyThreadCount)
{
    std::vector<std::size_t> vShown;
    std::vector<std::size_t> vBuds;
    for (unsigned int uiFrame : {0u, 150u, 300u})
    {
        CTreeDocument cDocument;
        const SLeafTree sTree = Grown(cDocument, uiFrame, 4);
        EXPECT_EQ(sTree.m_uiLeaves, 96u);
        vShown.push_back(sTree.m_uiSkinned);
        vBuds.push_back(sTree.m_uiSkinnedBuds);
        EXPECT_LE(vBuds.back(), 2 * vShown.back()) << uiFrame;
    }
    EXPECT_EQ(vShown[0], 0u);
    EXPECT_LE(vShown[1], vShown[2]);
    EXPECT_GT(vShown[2], 0u);
    EXPECT_LE(vBuds[1], vBuds[2]);
    EXPECT_GT(vBuds[2], 0u);
    CTreeDocument cOne;
    CTreeDocument cSixteen;
    EXPECT_TRUE(Grown(cOne, 150, 1).m_mapSkins == Grown(cSixteen, 150, 16).m_mapSkins);
}
