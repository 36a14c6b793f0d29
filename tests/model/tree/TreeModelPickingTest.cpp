#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/services/CPickServices.h"
#include "model/services/SModelServices.h"
#include "model/tree/CControlPoint.h"
#include "model/tree/CTreeModel.h"

#include "scene/CForceObject.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/TestTreeBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

using dvtest::SysApp;

namespace
{
int g_nServiceCalls = 0;

// A node kind that asks for special picking (its nodes are picked as scene objects) or not.
class CSpecialPickNode : public dvtest::CTestNode
{
public:
    explicit CSpecialPickNode(bool bSpecial) : m_bSpecial(bSpecial) {}
    bool SupportsSpecialPicking() override { return m_bSpecial; }
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CSpecialPickNode>(m_bSpecial); }

private:
    bool m_bSpecial;
};

// A model whose tree generator has the children A (special picking, nodes a0 a1), B (no special
// picking, node b0) and C (special picking, node c0), and a generator D with node d0 that no link
// reaches, so it is not active. The model owns generators and nodes; the templates outlive it.
class PickingModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SysApp().Clear();
        MakeGenerator("A", true, true);
        MakeGenerator("B", false, true);
        MakeGenerator("C", true, true);
        MakeGenerator("D", true, false);
        MakeNode("a0", "A");
        MakeNode("a1", "A");
        MakeNode("b0", "B");
        MakeNode("c0", "C");
        MakeNode("d0", "D");
        m_pModel->UpdateActiveGenerators();
    }

    void TearDown() override
    {
        m_pModel.reset();
        SysApp().Clear();
    }

    void MakeGenerator(const std::string& strName, bool bSpecial, bool bLinked)
    {
        m_mapGenerators[strName] =
            m_cTree.AddGenerator(m_cTree.KeepTemplate(std::make_unique<CSpecialPickNode>(bSpecial)),
                                 dvtest::SGeneratorOptions().Named(strName).Below(
                                     bLinked ? m_pModel->GetTreeGenerator() : nullptr));
    }

    void MakeNode(const std::string& strName, const std::string& strGenerator)
    {
        m_mapNodes[strName] = m_cTree.AddNode(std::make_unique<CSpecialPickNode>(false), Gen(strGenerator),
                                              m_pModel->GetStartNode());
    }

    CGenerator* Gen(const std::string& strName) { return m_mapGenerators.at(strName); }

    // The names of the nodes and generators in vObjects (others as "?").
    std::vector<std::string> Names(const std::vector<OrlDisplayObject*>& vObjects) const
    {
        std::vector<std::string> vNames;
        for (const OrlDisplayObject* pObject : vObjects)
        {
            std::string strName = "?";
            for (const auto& cEntry : m_mapNodes)
            {
                if (cEntry.second == pObject)
                {
                    strName = cEntry.first;
                }
            }
            vNames.push_back(strName);
        }
        return vNames;
    }

    std::unique_ptr<CTreeModel> m_pModel = std::make_unique<CTreeModel>();
    // Builds in m_pModel, which TearDown destroys while the builder still keeps the templates.
    dvtest::CTestTreeBuilder m_cTree{*m_pModel};
    // The test's own naming: generators and nodes only as the tests name them.
    std::map<std::string, CGenerator*> m_mapGenerators;
    std::map<std::string, CNode*> m_mapNodes;
};
} // namespace

TEST_F(PickingModel, RememberedSelectionFollowsEverySelectedBitActiveOrNot)
{
    struct SCase
    {
        const char* m_pName;
        std::vector<std::string> m_vSelected;
    };
    // Run in order: each case starts from what the one before remembered.
    const SCase aCases[] = {
        {"nothing selected", {}},
        {"two generators, one of them inactive", {"A", "D"}},
        {"a remembered generator that is no longer selected forgets", {"B"}},
        {"the tree generator", {"Tree"}},
    };
    m_mapGenerators["Tree"] = m_pModel->GetTreeGenerator();
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        for (const auto& cEntry : m_mapGenerators)
        {
            cEntry.second->Select(false);
        }
        for (const std::string& strName : sCase.m_vSelected)
        {
            Gen(strName)->Select(true);
        }
        m_pModel->RememberSelectedGenerators();
        // Selection changes after remembering do not reach the remembered flags.
        for (const auto& cEntry : m_mapGenerators)
        {
            cEntry.second->Select(!cEntry.second->IsSelected());
        }
        for (const auto& cEntry : m_mapGenerators)
        {
            const bool bExpected = std::find(sCase.m_vSelected.begin(), sCase.m_vSelected.end(),
                                             cEntry.first) != sCase.m_vSelected.end();
            EXPECT_EQ(cEntry.second->m_bRememberedSelection, bExpected) << cEntry.first;
        }
    }
}

TEST_F(PickingModel, NodesForSpecialPickingComeFromPickableActiveGeneratorsInOrder)
{
    struct SCase
    {
        const char* m_pName;
        void (*m_pChange)(CGenerator& cA);
        std::vector<std::string> m_vExpected;
    };
    const SCase aCases[] = {
        {"every pickable generator", [](CGenerator&) {}, {"a0", "a1", "c0"}},
        {"hidden", [](CGenerator& cA) { cA.Hide(true); }, {"c0"}},
        {"ghosted", [](CGenerator& cA) { cA.m_bGhosted = true; }, {"c0"}},
        {"inactive", [](CGenerator& cA) { cA.m_bActive = false; }, {"c0"}},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        CGenerator& cA = *Gen("A");
        cA.Hide(false);
        cA.m_bGhosted = false;
        cA.m_bActive = true;
        sCase.m_pChange(cA);
        // The list is appended to, not replaced.
        std::vector<OrlDisplayObject*> vObjects{m_mapNodes.at("b0")};
        m_pModel->AssembleNodesForPicking(vObjects);
        std::vector<std::string> vExpected{"b0"};
        vExpected.insert(vExpected.end(), sCase.m_vExpected.begin(), sCase.m_vExpected.end());
        EXPECT_EQ(Names(vObjects), vExpected);
    }
}

TEST_F(PickingModel, ScreenSpaceCandidatesAreTheSelectedForcesThenControlPointsButTheDraggedOne)
{
    CForceObject* pF0 = m_pModel->AddForceObject(std::make_unique<CForceObject>());
    CForceObject* pF1 = m_pModel->AddForceObject(std::make_unique<CForceObject>());
    CForceObject* pF2 = m_pModel->AddForceObject(std::make_unique<CForceObject>());
    CControlPoint* pP0 = m_pModel->AddControlPoint(std::make_unique<CControlPoint>(m_mapNodes.at("a0"), 0));
    CControlPoint* pP1 = m_pModel->AddControlPoint(std::make_unique<CControlPoint>(m_mapNodes.at("a0"), 0));
    pP1->Select(true);
    pF2->Select(true);
    pF0->Select(true);
    pP0->Select(false);
    pF1->Select(false);

    struct SCase
    {
        const char* m_pName;
        OrlDisplayObject* m_pExclude;
        std::vector<OrlDisplayObject*> m_vExpected;
    };
    const SCase aCases[] = {
        {"nothing excluded", nullptr, {pF0, pF2, pP1}},
        {"the dragged force", pF0, {pF2, pP1}},
        {"the dragged control point", pP1, {pF0, pF2}},
        {"an unselected object", pF1, {pF0, pF2, pP1}},
        {"an object of no list", m_mapNodes.at("a0"), {pF0, pF2, pP1}},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        std::vector<OrlDisplayObject*> vObjects{pP0};
        m_pModel->AddSelectedScreenSpaceCandidates(vObjects, sCase.m_pExclude);
        std::vector<OrlDisplayObject*> vExpected{pP0};
        vExpected.insert(vExpected.end(), sCase.m_vExpected.begin(), sCase.m_vExpected.end());
        EXPECT_EQ(vObjects, vExpected);
    }
}

TEST_F(PickingModel, PickingWithoutAContextPicksNothingAndDrawsNothing)
{
    g_nServiceCalls = 0;
    class CCountingPick : public CPickServices
    {
    public:
        void SetNodePicking(bool) override { ++g_nServiceCalls; }
    };
    CCountingPick cPick;
    SModelServices sServices;
    sServices.m_pPick = &cPick;

    m_pModel->m_nPickedBufferIndex = 4;
    m_pModel->m_nPickedBufferSubIndex = 2;
    CGenerator* pGenerator = Gen("A");
    CNode* pNode = m_mapNodes.at("a0");
    float fDepth = 0.25f;
    {
        const CModelServicesScope cServices(sServices);
        m_pModel->Pick(pGenerator, pNode, fDepth, nullptr, 3, 3, true);
    }

    EXPECT_EQ(pGenerator, nullptr);
    EXPECT_EQ(pNode, nullptr);
    EXPECT_EQ(fDepth, 1.0f);
    EXPECT_EQ(m_pModel->m_nPickedBufferIndex, -1);
    EXPECT_EQ(m_pModel->m_nPickedBufferSubIndex, -1);
    EXPECT_EQ(g_nServiceCalls, 0);
}

TEST_F(PickingModel, TheModelRefusesFastPickingWhereverItIsAskedFrom)
{
    // The views ask through the display object; the model's own answer must be the one they get.
    OrlDisplayObject* pObject = m_pModel.get();
    EXPECT_FALSE(pObject->AllowHighPerformancePicking());
    EXPECT_FALSE(m_pModel->AllowHighPerformancePicking());
}
