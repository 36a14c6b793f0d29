// What the model tells the wind wizard about its generators and what it does for it: the graph as
// indices, node sizes against their parent nodes (a node without a parent node is never thick), boxes
// below the ground, the leaf size sums, and the switches it passes on to the generators' kinds.
#include "model/tree/CTreeModel.h"

#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/CNode.h"

#include "framework/OrlPrimitives.h"
#include "scene/CFan.h"
#include "scene/SWindWizard.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/TestNode.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A node kind that bends with branch wind, of a set size, recording its generator's switch.
class CWindPart : public dvtest::CTestNode
{
public:
    std::string GetType() const override { return "WindPart"; }
    std::string GetGeneratorName() const override { return "WindPart"; }
    bool CanHaveChildren() const override { return true; }
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CWindPart>(); }
    float GetSize() override { return m_fSize; }
    bool CapableOfBranchWind(const PropertyList& /*vProperties*/) const override { return true; }
    // By the generator's property list.
    void SetBranchWindEnabledOnGenerator(const PropertyList& vProperties, bool bEnabled) override
    {
        s_mapSwitches[&vProperties] = bEnabled;
    }

    float m_fSize = 1.0f;
    static std::map<const PropertyList*, bool> s_mapSwitches;
};
std::map<const CNode::PropertyList*, bool> CWindPart::s_mapSwitches;

class TreeModelWindWizard : public testing::Test
{
protected:
    TreeModelWindWizard()
    {
        dvtest::SysApp().Clear();
        CWindPart::s_mapSwitches.clear();
        Model().AddNodeTemplate(std::make_unique<CWindPart>());
    }

    CTreeModel& Model() { return m_cDocument.GetModel(); }

    CGenerator* MakeGenerator(const std::string& strName, CGenerator* pParent)
    {
        CGenerator* pGenerator = CObjectManager::NewGenerator(&Model(), Model().GetNodeTemplate("WindPart"));
        pGenerator->SetName(strName);
        if (pParent != nullptr)
            CObjectManager::NewLink(&Model(), pParent, pGenerator);
        return pGenerator;
    }

    // A node of the size; below pParent when it is not null.
    CWindPart* MakeNode(CGenerator* pGenerator, CNode* pParent, float fSize, const OrlBox3& cBox)
    {
        auto* pNode = new CWindPart();
        pNode->m_fSize = fSize;
        if (pParent != nullptr)
            pParent->AddChild(pNode, true);
        pNode->SetGenerator(pGenerator);
        pGenerator->AddNode(pNode);
        pNode->SetExtents(cBox);
        m_vLoose.push_back(pParent == nullptr ? pNode : nullptr);
        return pNode;
    }

    std::vector<SWindWizardGenerator> View()
    {
        std::vector<SWindWizardGenerator> vView;
        CFan::GetHost().m_pWizardGenerators(&Model(), vView);
        return vView;
    }

    ~TreeModelWindWizard() override
    {
        for (CNode* pNode : m_vLoose)
        {
            if (pNode != nullptr)
                pNode->GetGenerator()->RemoveNode(pNode);
            delete pNode;
        }
    }

    CTreeDocument m_cDocument;
    std::vector<CNode*> m_vLoose;
};

TEST_F(TreeModelWindWizard, TheViewHoldsTheGraphSizesAndBoxes)
{
    CGenerator* pTree = Model().GetStartGenerator();
    CGenerator* pTrunk = MakeGenerator("Trunk", pTree);
    CGenerator* pBranches = MakeGenerator("Branches", pTrunk);
    CGenerator* pLoose = MakeGenerator("Loose", pTrunk);
    const OrlBox3 cAbove(OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(2.0f, 1.0f, 3.0f));
    const OrlBox3 cBelow(OrlVec3(0.0f, 0.0f, -1.0f), OrlVec3(1.0f, 1.0f, 1.0f));
    CWindPart* pT1 = MakeNode(pTrunk, Model().GetStartNode(), 10.0f, cAbove);
    MakeNode(pBranches, pT1, 1.0f, cAbove);
    MakeNode(pBranches, pT1, 2.0f, cBelow);
    // A node without a parent node: its size is measured against nothing.
    MakeNode(pLoose, nullptr, 100.0f, cAbove);

    const std::vector<SWindWizardGenerator> vView = View();
    ASSERT_EQ(vView.size(), Model().GetGenerators().size());
    std::map<std::string, SWindWizardGenerator> mapView;
    std::map<const CGenerator*, int> mapIndex;
    for (size_t i = 0; i < vView.size(); ++i)
    {
        mapView[vView[i].m_strName] = vView[i];
        mapIndex[Model().GetGenerators()[i]] = static_cast<int>(i);
    }
    const SWindWizardGenerator& sBranches = mapView.at("Branches");
    EXPECT_TRUE(sBranches.m_bCapableOfBranchWind);
    EXPECT_EQ(sBranches.m_vAncestors, (std::vector<int>{mapIndex[pTrunk], mapIndex[pTree]}));
    EXPECT_EQ(sBranches.m_vLinkedTo, std::vector<int>{mapIndex[pTrunk]});
    EXPECT_EQ(mapView.at("Trunk").m_vLinkedFrom, (std::vector<int>{mapIndex[pBranches], mapIndex[pLoose]}));
    // 2 > 0.15 * 10: thick; one box reaches below the ground.
    EXPECT_TRUE(sBranches.m_bThick);
    EXPECT_TRUE(sBranches.m_bBelowGround);
    EXPECT_FALSE(mapView.at("Trunk").m_bBelowGround);
    EXPECT_FALSE(mapView.at("Loose").m_bThick);
    EXPECT_TRUE(mapView.at("Loose").m_bHasNodes);
}

TEST_F(TreeModelWindWizard, TheLegacyStepSwitchesTheGeneratorsKinds)
{
    CGenerator* pTrunk = MakeGenerator("Trunk", Model().GetStartGenerator());
    MakeNode(pTrunk, Model().GetStartNode(), 10.0f,
             OrlBox3(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(1.0f, 1.0f, 5.0f)));
    ASSERT_NE(Model().GetFan(), nullptr);
    // The tree generator and one branch-wind generator: its wind is switched on.
    Model().GetFan()->SetWindWeights(SWindWizardAnswers());
    EXPECT_TRUE(CWindPart::s_mapSwitches.at(&pTrunk->GetDerivedProperties()));
    // The tree generator's own kind is the start node, which takes no branch wind.
    EXPECT_EQ(CWindPart::s_mapSwitches.size(), 1u);
}

TEST_F(TreeModelWindWizard, AComputeToTheEndLeavesNothingToCompute)
{
    MakeGenerator("Trunk", Model().GetStartGenerator());
    Model().SetUseQuantumComputing(true);
    Model().Compute();
    CFan::GetHost().m_pComputeToEnd(&Model());
    EXPECT_FALSE(Model().IsComputeNeeded());
}
} // namespace
