// The leaf-mesh kind: its records and display order, the members the mesh-based kinds share (alternate
// values, icon colour, lightmap resets, collection reports, the reaction to changed records), the level
// records and the mesh-level choice.
#include "generators/leaf/CLeafMeshNode.h"

#include "model/generator/CGenerator.h"
#include "model/node/COffsetProperty.h"
#include "model/node/SPropertyRec.h"

#include "assets/SMeshInfo.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlProperty.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/generators/KindFixture.h"
#include "tests/support/model/ViewNoticesRecorder.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(cNode.GetSeedNames(),
              (std::vector<std::string>{"Random Seeds:Leaves", "Random Seeds:LOD", "Random Seeds:Vertex colors"}));

    const std::vector<int>& vOrder = cNode.GetPropertyOrder();
    ASSERT_EQ(vOrder.size(), 122u);
    EXPECT_EQ(std::set<int>(vOrder.begin(), vOrder.end()).size(), 122u);
    EXPECT_EQ((std::vector<int>(vOrder.begin(), vOrder.begin() + 6)), (std::vector<int>{90, 89, 91, 92, 93, 1}));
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
    const std::pair<int, int> aCases[] = {{0, 0}, {8, 8}, {9, -1}, {10, -1}, {11, 9},  {23, 21},
                                          {24, -1}, {25, -1}, {26, 22}, {125, 121}};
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
            << (sCase.pMesh != nullptr ? sCase.pMesh->m_vLods.size() : 0) << " levels, x " << sCase.fX << ", offset "
            << sCase.nOffset;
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
