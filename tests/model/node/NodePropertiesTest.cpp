// A node's per-node properties: their creation from the kind's records, the defaults that show the
// node's edits, the common properties and the reset button, selection for editing, size scalars and
// the asset choices that follow the model's library.
#include "model/node/CNode.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNodeRecords.h"
#include "model/node/COffsetProperty.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlProperty.h"
#include "scene/CForceObject.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/NodeFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using dvtest::CPropsNode;

std::vector<std::string> PropertyNames(const CNode& cNode)
{
    std::vector<std::string> vNames;
    for (unsigned int i = 0; i < cNode.GetNumProperties(); ++i)
    {
        vNames.push_back(cNode.GetProperty(i)->GetName());
    }
    return vNames;
}

std::vector<std::string> ChoiceNames(OrlProperty* pProperty)
{
    std::vector<std::string> vNames;
    std::vector<int> vValues;
    pProperty->GetEnumerationNames(vNames, vValues);
    return vNames;
}

class NodePropertiesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        m_cNode.SetGenerator(&m_cGenerator);
    }

    CTreeModel m_cModel;
    dvtest::CTestNode m_cTemplate;
    CGenerator m_cGenerator{&m_cModel, &m_cTemplate};
    CPropsNode m_cNode;
};

const std::vector<std::string> c_vCommonNames = {"Common:Clear node edits",
                                                 "Common:Position",
                                                 "Common:Rotation",
                                                 "Common:Size scalar",
                                                 "Common:Number of children",
                                                 "Common:X",
                                                 "Common:Y",
                                                 "Common:Z",
                                                 "Common:Sink",
                                                 "Common:Anchor:X",
                                                 "Common:Anchor:Y",
                                                 "Common:Anchor:Z",
                                                 "Common:Anchor:Axis X",
                                                 "Common:Anchor:Axis Y",
                                                 "Common:Anchor:Axis Z",
                                                 "Common:Anchor:Angle",
                                                 "Forces:Allow forces"};

TEST_F(NodePropertiesTest, PropertiesAppearCommonFirstThenForcesThenRecordsInPropertyOrder)
{
    CForceObject cForce;
    cForce.SetName("Wind");
    m_cNode.AddForceProperty(&cForce, true);
    m_cNode.AddPropertiesFromRecs(m_cNode.m_vPropertyRecs);

    std::vector<std::string> vExpected = c_vCommonNames;
    vExpected.insert(vExpected.end(), {"Forces:Wind", "Bool", "Real", "Int"});
    EXPECT_EQ(PropertyNames(m_cNode), vExpected);
    EXPECT_TRUE(m_cNode.m_bPropertiesAdded.load());
    EXPECT_NE(m_cNode.m_vForceOffsetProperties[0].m_pProperty, nullptr);
    // Each record knows where its property sits.
    EXPECT_EQ(m_cNode.m_vPropertyRecs[2].m_nPropertyIndex, 18);
    EXPECT_EQ(m_cNode.m_vPropertyRecs[0].m_nPropertyIndex, 19);
    EXPECT_EQ(m_cNode.m_vPropertyRecs[1].m_nPropertyIndex, 20);
    EXPECT_EQ(m_cNode.GetNodeEditProperty(1)->GetName(), "Int");
    EXPECT_EQ(m_cNode.GetProperty("Forces:Allow forces")->GetDisplayName(), "Forces:Forces:Allow");
    for (unsigned int i = 0; i < m_cNode.GetNumProperties(); ++i)
    {
        EXPECT_FALSE(m_cNode.GetProperty(i)->IsSaved()) << m_cNode.GetProperty(i)->GetName();
    }
}

// An order that does not fit the records leaves the node with its common properties only, and a
// second call does nothing.
TEST_F(NodePropertiesTest, UnusablePropertyOrderAddsNoRecordProperties)
{
    for (const std::vector<int>& vOrder : {std::vector<int>{0, 1}, std::vector<int>{0, 1, 7}})
    {
        dvtest::SysApp().Clear();
        CPropsNode cNode;
        cNode.m_vPropertyOrder = vOrder;
        cNode.AddPropertiesFromRecs(cNode.m_vPropertyRecs);

        EXPECT_TRUE(dvtest::SysApp().Contains(
            "<error>[INTERNAL ERROR - Test]Property order vector does not match property record vector"));
        EXPECT_EQ(PropertyNames(cNode), c_vCommonNames);
        EXPECT_FALSE(cNode.m_bPropertiesAdded.load());

        cNode.m_vPropertyOrder = {2, 0, 1};
        cNode.AddPropertiesFromRecs(cNode.m_vPropertyRecs);
        EXPECT_EQ(cNode.GetNumProperties(), c_vCommonNames.size());
    }
}

TEST_F(NodePropertiesTest, NodeWithoutOffsetPropertiesMakesItsOwn)
{
    dvtest::CTestNode cNode;
    cNode.m_vPropertyRecs = {dvtest::MakeRecord("Real", ORL_REAL)};
    cNode.m_vPropertyOrder = {0};
    cNode.AddPropertiesFromRecs(cNode.m_vPropertyRecs);

    ASSERT_NE(cNode.m_pOffsetProperties, nullptr);
    EXPECT_TRUE(cNode.m_pOffsetProperties[0].IsGenerated());
    EXPECT_NE(cNode.GetNodeEditProperty(0), nullptr);
}

TEST_F(NodePropertiesTest, DefaultsShowTheNodesEditsAndClearTheChangedMarks)
{
    m_cNode.EditCommon(CNode::COMMON_POSITION, 0.25f);
    m_cNode.EditCommon(CNode::COMMON_NUMBER_OF_CHILDREN, 3);
    m_cNode.EditCommon(CNode::COMMON_ANCHOR_ANGLE, 45.0f);
    m_cNode.EditRecord(0, 1.5f);
    m_cNode.m_bAllowForces = false;

    OrlProperty* pPosition = m_cNode.GetCommonProperty(CNode::COMMON_POSITION);
    ASSERT_NE(pPosition, nullptr);
    EXPECT_FLOAT_EQ(static_cast<float>(pPosition->GetAsDouble()), 0.25f);
    EXPECT_EQ(m_cNode.GetCommonProperty(CNode::COMMON_NUMBER_OF_CHILDREN)->GetAsInt(), 3);
    EXPECT_FLOAT_EQ(static_cast<float>(m_cNode.GetCommonProperty(CNode::COMMON_ANCHOR_ANGLE)->GetAsDouble()),
                    45.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(m_cNode.GetCommonProperty(CNode::COMMON_X)->GetAsDouble()), 0.0f);
    EXPECT_FALSE(static_cast<bool>(*m_cNode.GetProperty("Forces:Allow forces")));
    EXPECT_FLOAT_EQ(static_cast<float>(m_cNode.GetNodeEditProperty(0)->GetAsDouble()), 1.5f);
    for (unsigned int i = 1; i < m_cNode.GetNumProperties(); ++i)
    {
        EXPECT_FALSE(m_cNode.GetProperty(i)->HasChanged()) << m_cNode.GetProperty(i)->GetName();
    }
    EXPECT_FALSE(m_cNode.m_bSuppressCalculate.load());
}

TEST_F(NodePropertiesTest, CommonPropertyOutsideTheTableIsNullAfterCreatingTheProperties)
{
    EXPECT_EQ(m_cNode.GetCommonProperty(CNode::COMMON_OFFSET_COUNT), nullptr);
    EXPECT_TRUE(m_cNode.m_bPropertiesAdded.load());
    EXPECT_EQ(m_cNode.GetCommonProperty(CNode::COMMON_SINK)->GetName(), "Common:Sink");
}

TEST_F(NodePropertiesTest, OnlyTheClearButtonIsAButtonAndOnlyWhileTheCommonPropertiesExist)
{
    dvtest::CTestNode cBare;
    OrlProperty* pOther = cBare.CreateProperty("Common:Clear node edits", ORL_BOOLEAN, false);
    EXPECT_FALSE(cBare.IsPropertyButton(pOther));

    OrlProperty* pClear = m_cNode.GetProperty("Common:Clear node edits");
    EXPECT_EQ(pClear, nullptr);
    m_cNode.AddPropertiesIfNecessary();
    pClear = m_cNode.GetProperty("Common:Clear node edits");
    EXPECT_TRUE(m_cNode.IsPropertyButton(pClear));
    EXPECT_FALSE(m_cNode.IsPropertyButton(m_cNode.GetCommonProperty(CNode::COMMON_X)));
    EXPECT_FALSE(m_cNode.IsPropertyButton(nullptr));
}

TEST_F(NodePropertiesTest, ClearButtonRecordsAnUndoStepAndClearsEveryEdit)
{
    m_cNode.EditCommon(CNode::COMMON_X, 2.0f);
    m_cNode.EditRecord(0, 1.5f);
    m_cNode.m_bDeleted = true;
    dvtest::SysApp().SetEditMode(1);
    m_cNode.Select(true);
    ASSERT_TRUE(m_cNode.IsSelected());
    dvtest::SysApp().Clear();

    OrlProperty* pClear = m_cNode.GetProperty("Common:Clear node edits");
    m_cNode.ButtonPressed(pClear);

    ASSERT_EQ(dvtest::SysApp().UndoCalls().size(), 1u);
    EXPECT_EQ(dvtest::SysApp().UndoCalls()[0].m_strLabel, "node reset");
    EXPECT_TRUE(m_cNode.m_vEdits.empty());
    EXPECT_EQ(m_cNode.m_anCommonEditIndex[CNode::COMMON_X], -1);
    EXPECT_TRUE(m_cNode.m_vOffsets[0].IsGenerated());
    EXPECT_FALSE(m_cNode.m_bDeleted.load());
    // The selected node keeps its properties, now showing the cleared state.
    EXPECT_TRUE(m_cNode.m_bPropertiesAdded.load());
    EXPECT_FLOAT_EQ(static_cast<float>(m_cNode.GetCommonProperty(CNode::COMMON_X)->GetAsDouble()), 0.0f);
    EXPECT_TRUE(m_cNode.m_bFrameDirty.load());
}

TEST_F(NodePropertiesTest, OtherButtonsDoNothing)
{
    m_cNode.EditCommon(CNode::COMMON_X, 2.0f);
    m_cNode.AddPropertiesIfNecessary();
    dvtest::SysApp().Clear();
    m_cNode.ButtonPressed(m_cNode.GetCommonProperty(CNode::COMMON_X));
    EXPECT_TRUE(dvtest::SysApp().UndoCalls().empty());
    EXPECT_EQ(m_cNode.m_vEdits.size(), 1u);
}

// A kind that names a button of its own and passes it on to the base keeps the node's edits.
TEST_F(NodePropertiesTest, AKindsOwnButtonPassedOnKeepsTheEdits)
{
    class CButtonNode : public CPropsNode
    {
    public:
        bool IsPropertyButton(OrlProperty* pProperty) const override
        {
            return pProperty != nullptr && pProperty == m_pButton;
        }
        OrlProperty* m_pButton = nullptr;
    };
    CButtonNode cNode;
    cNode.SetGenerator(&m_cGenerator);
    cNode.EditCommon(CNode::COMMON_X, 2.0f);
    cNode.AddPropertiesIfNecessary();
    cNode.m_pButton = cNode.GetCommonProperty(CNode::COMMON_Y);
    dvtest::SysApp().Clear();
    cNode.ButtonPressed(cNode.m_pButton);
    EXPECT_TRUE(dvtest::SysApp().UndoCalls().empty());
    EXPECT_EQ(cNode.m_vEdits.size(), 1u);
}

// Selecting in node editing creates the properties; deselecting stores the edits, deletes the
// properties and drops edits that change nothing. In generator editing the generator is selected.
TEST_F(NodePropertiesTest, SelectionFollowsTheEditMode)
{
    dvtest::SysApp().SetEditMode(1);
    m_cNode.EditCommon(CNode::COMMON_Y, 0.0f);
    m_cNode.Select(true);
    EXPECT_TRUE(m_cNode.IsSelected());
    EXPECT_TRUE(m_cNode.m_bPropertiesAdded.load());

    m_cNode.Select(false);
    EXPECT_FALSE(m_cNode.IsSelected());
    EXPECT_EQ(m_cNode.GetNumProperties(), 0u);
    EXPECT_EQ(m_cNode.m_pCommonProperties, nullptr);
    EXPECT_TRUE(m_cNode.m_vEdits.empty());
    EXPECT_EQ(m_cNode.m_anCommonEditIndex[CNode::COMMON_Y], -1);

    dvtest::SysApp().SetEditMode(0);
    m_cNode.Select(true);
    EXPECT_FALSE(m_cNode.IsSelected());
    EXPECT_TRUE(m_cGenerator.IsSelected());
    EXPECT_EQ(m_cNode.GetNumProperties(), 0u);
}

// --- Size scalars ------------------------------------------------------------------------------------------

TEST_F(NodePropertiesTest, SizeScalarOffsetAddsToTheLocalScalarAndEveryChildInheritsTheResult)
{
    CPropsNode* pChild = new CPropsNode();
    CPropsNode* pGrandChild = new CPropsNode();
    m_cNode.AddChild(pChild, true);
    pChild->AddChild(pGrandChild, true);
    m_cNode.EditCommon(CNode::COMMON_SIZE_SCALAR, 0.5f);

    m_cNode.SetInheritedSizeScalar(2.0f);

    EXPECT_FLOAT_EQ(m_cNode.GetEffectiveSizeScalar(), 3.0f);
    EXPECT_FLOAT_EQ(pChild->m_fInheritedSizeScalar, 3.0f);
    EXPECT_FLOAT_EQ(pGrandChild->m_fInheritedSizeScalar, 3.0f);
    m_cNode.DestroyChildren();
}

TEST_F(NodePropertiesTest, UnchangedInheritedScalarVisitsNothingWhileTheLocalSetterAlwaysDoes)
{
    CPropsNode* pChild = new CPropsNode();
    m_cNode.AddChild(pChild, true);
    m_cNode.SetInheritedSizeScalar(2.0f);
    m_cNode.m_bFrameDirty = false;
    pChild->m_bFrameDirty = false;

    m_cNode.SetInheritedSizeScalar(2.0f);
    EXPECT_FALSE(m_cNode.m_bFrameDirty.load());
    EXPECT_FALSE(pChild->m_bFrameDirty.load());

    m_cNode.SetLocalSizeScalar(1.0f);
    EXPECT_TRUE(m_cNode.m_bFrameDirty.load());
    // The child's inherited value did not change, so it is not marked.
    EXPECT_FALSE(pChild->m_bFrameDirty.load());
    m_cNode.DestroyChildren();
}

// --- Assets ------------------------------------------------------------------------------------------------

class NodeAssetsTest : public NodePropertiesTest
{
protected:
    void SetUp() override
    {
        NodePropertiesTest::SetUp();
        SPropertyRec sMaterial = dvtest::MakeRecord("Material", ORL_INTEGER);
        sMaterial.m_bMaterialAsset = true;
        sMaterial.m_bMaterialGroup = true;
        sMaterial.m_bGeometryColumn = true;
        SPropertyRec sRoughness = dvtest::MakeRecord("Roughness", ORL_INTEGER);
        sRoughness.m_bRoughnessAsset = true;
        m_cNode.m_vPropertyRecs = {sMaterial, sRoughness};
        m_cNode.m_vPropertyOrder = {0, 1};
        m_cNode.UseRecords();
        m_cModel.GetAssets()->AddMaterialAsset("Bark", 11);
        m_cModel.GetAssets()->AddMeshAsset("Leaf", 21);
        m_cModel.GetAssets()->AddRoughnessAsset("Rough", 31);
    }
};

TEST_F(NodeAssetsTest, PropertiesTakeTheLibrarysChoicesWhenCreated)
{
    m_cNode.AddPropertiesIfNecessary();

    OrlProperty* pRoughness = m_cNode.GetNodeEditProperty(1);
    EXPECT_EQ(ChoiceNames(pRoughness),
              (std::vector<std::string>{"Generated", "Noise", "Use material", "Rough"}));
    auto* pGroup = dynamic_cast<OrlMultiProperty*>(m_cNode.GetNodeEditProperty(0));
    ASSERT_NE(pGroup, nullptr);
    bool bSawBark = false;
    bool bSawLeaf = false;
    for (OrlProperty* pCell : pGroup->GetAllProperties())
    {
        for (const std::string& strName : ChoiceNames(pCell))
        {
            bSawBark = bSawBark || strName == "Bark";
            bSawLeaf = bSawLeaf || strName == "Leaf";
        }
    }
    EXPECT_TRUE(bSawBark);
    EXPECT_TRUE(bSawLeaf);
}

// An alternate value that the kind holds as edited is what the Geometry cell of a material group shows.
TEST_F(NodeAssetsTest, EditedAlternateValueShowsInTheGeometryCell)
{
    m_cNode.m_vPropertyRecs[0].m_nAltValueIndex = 4;
    m_cNode.m_nEditedAlt = 4;
    m_cNode.m_nAltValue = 21;
    m_cNode.AddPropertiesIfNecessary();

    auto* pGroup = dynamic_cast<OrlMultiProperty*>(m_cNode.GetNodeEditProperty(0));
    ASSERT_NE(pGroup, nullptr);
    ASSERT_NE(pGroup->GetProperty(0, 0), nullptr);
    EXPECT_EQ(pGroup->GetProperty(0, 0)->GetAsInt(), 21);
}

TEST_F(NodeAssetsTest, AssetChangesReachTheNodeAndWithRecursionItsChildren)
{
    CPropsNode* pChild = new CPropsNode();
    pChild->m_vPropertyRecs = m_cNode.m_vPropertyRecs;
    pChild->m_vPropertyOrder = {0, 1};
    pChild->UseRecords();
    pChild->SetGenerator(&m_cGenerator);
    m_cNode.AddChild(pChild, true);
    m_cNode.AddPropertiesIfNecessary();
    pChild->AddPropertiesIfNecessary();

    const std::vector<SAssetInfo> vRoughness = {{"Smooth", 32}};
    m_cNode.RoughnessAssetsChanged(vRoughness, false);
    EXPECT_EQ(ChoiceNames(m_cNode.GetNodeEditProperty(1)).back(), "Smooth");
    EXPECT_EQ(ChoiceNames(pChild->GetNodeEditProperty(1)).back(), "Rough");

    m_cNode.RoughnessAssetsChanged(vRoughness, true);
    EXPECT_EQ(ChoiceNames(pChild->GetNodeEditProperty(1)).back(), "Smooth");
    m_cNode.DestroyChildren();
}

TEST_F(NodeAssetsTest, NodeWithoutAModelReportsThatItFailedToGetAssets)
{
    CPropsNode cOrphan;
    cOrphan.UpdateAssetProperties(true);
    EXPECT_TRUE(dvtest::SysApp().Contains("<error>[INTERNAL ERROR - Test]Failed to get assets.\n"));
}
// --- Dropped assets
// ------------------------------------------------------------------------------------------

class NodeAssetDropTest : public NodeAssetsTest
{
protected:
    void SetUp() override
    {
        NodeAssetsTest::SetUp();
        m_cNode.m_vPropertyRecs[0].m_nAltValueIndex = 4;
        m_cNode.UseRecords();
        m_cNode.m_bFrameDirty.store(false);
    }
};

// A drop makes the node's properties, puts the identifier in and records it as the node's edit.
TEST_F(NodeAssetDropTest, DroppedIdentifiersBecomeTheNodesEdits)
{
    m_cNode.ReplaceMaterialId(5, 11, 0);
    EXPECT_TRUE(m_cNode.m_bPropertiesAdded.load());
    EXPECT_EQ(m_cNode.m_vOffsets[0].GetAsMaterial(m_cNode.m_vEdits), 11);
    EXPECT_TRUE(m_cNode.m_bFrameDirty.load());

    // The mesh goes into the Geometry column, the kind's alternate value.
    m_cNode.ReplaceMeshId(0, 21, 0);
    EXPECT_EQ(m_cNode.m_vAltSets, (std::vector<std::pair<int, int>>{{4, 21}}));

    m_cNode.ReplaceRoughnessId(31, 1);
    EXPECT_EQ(m_cNode.m_vOffsets[1].GetAsRoughness(m_cNode.m_vEdits), 31);
    EXPECT_EQ(m_cNode.m_vEdits.size(), 2u);
}

struct SDropCase : dvtest::NamedCase
{
    // 0 material, 1 mesh, 2 roughness.
    int nKind;
    int nRecord;
};

class NodeRefusedDropTest : public NodeAssetDropTest, public ::testing::WithParamInterface<SDropCase>
{
};

TEST_P(NodeRefusedDropTest, DropOnARecordThatCannotTakeItChangesNothing)
{
    const SDropCase& sCase = GetParam();
    if (sCase.nKind == 0)
    {
        m_cNode.ReplaceMaterialId(0, 11, sCase.nRecord);
    }
    else if (sCase.nKind == 1)
    {
        m_cNode.ReplaceMeshId(0, 21, sCase.nRecord);
    }
    else
    {
        m_cNode.ReplaceRoughnessId(31, sCase.nRecord);
    }
    EXPECT_TRUE(m_cNode.m_vEdits.empty());
    EXPECT_TRUE(m_cNode.m_vAltSets.empty());
    EXPECT_FALSE(m_cNode.m_bFrameDirty.load());
}

INSTANTIATE_TEST_SUITE_P(Cases, NodeRefusedDropTest,
                         ::testing::Values(SDropCase{{"MaterialOnANegativeRecord"}, 0, -1},
                                           SDropCase{{"MaterialPastTheRecords"}, 0, 2},
                                           SDropCase{{"MaterialOnAPlainProperty"}, 0, 1},
                                           SDropCase{{"MeshOnAPlainProperty"}, 1, 1},
                                           SDropCase{{"RoughnessOnANegativeRecord"}, 2, -1},
                                           SDropCase{{"RoughnessPastTheRecords"}, 2, 2}),
                         dvtest::CaseName());
} // namespace
