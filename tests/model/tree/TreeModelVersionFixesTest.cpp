#include "model/tree/CTreeModel.h"

#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"

#include "assets/CAssets.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlProperty.h"
#include "scene/CFan.h"
#include "scene/CForceObject.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/TestNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using dvtest::SysApp;

namespace
{
// The test kind under the type name of fronds.
class CFrondKind : public dvtest::CTestNode
{
public:
    std::string GetType() const override { return "Frond"; }
};

class VersionFixesTest : public ::testing::Test
{
protected:
    VersionFixesTest()
    {
        SysApp().Clear();
        m_pTemplate = m_cModel.AddNodeTemplate(std::make_unique<dvtest::CTestNode>());
    }
    ~VersionFixesTest() override { SysApp().Clear(); }

    CGenerator* Make(const std::string& strName, CGenerator* pParent, CNode* pTemplate = nullptr)
    {
        CGenerator* pGenerator =
            CObjectManager::NewGenerator(&m_cModel, pTemplate != nullptr ? pTemplate : m_pTemplate);
        pGenerator->SetName(strName);
        if (pParent != nullptr)
        {
            CObjectManager::NewLink(&m_cModel, pParent, pGenerator);
            pParent->m_bHasDescendants = true;
            pGenerator->m_bEverBeenLinked = true;
        }
        return pGenerator;
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> vNames;
        for (const CGenerator* pGenerator : m_cModel.GetGenerators())
        {
            vNames.push_back(pGenerator->GetName());
        }
        return vNames;
    }

    CTreeDocument m_cDocument;
    CTreeModel& m_cModel = m_cDocument.GetModel();
    CNode* m_pTemplate = nullptr;
};

TEST_F(VersionFixesTest, StrayGeneratorsAreDestroyedWithTheirLinksAndCollapseMarksAreRepaired)
{
    CGenerator* pTree = m_cModel.GetStartGenerator();
    pTree->SetName("Tree");
    CGenerator* pCollapsed = Make("Collapsed", pTree);
    pCollapsed->m_bCollapsed = true;
    CGenerator* pHidden = Make("Hidden", pCollapsed);
    pHidden->m_bHiddenByCollapse = true;
    CGenerator* pGrandchild = Make("Grandchild", pHidden);
    pGrandchild->m_bHiddenByCollapse = true;
    CGenerator* pUnmarked = Make("Unmarked", pCollapsed);
    CGenerator* pOpen = Make("Open", pTree);
    CGenerator* pWronglyHidden = Make("WronglyHidden", pOpen);
    pWronglyHidden->m_bHiddenByCollapse = true;
    Make("BelowWronglyHidden", pWronglyHidden);
    CGenerator* pFaded = Make("Faded", nullptr);
    pFaded->m_eFadePolicy = 2;
    CGenerator* pFadedButLinkedOnce = Make("FadedButLinkedOnce", nullptr);
    pFadedButLinkedOnce->m_eFadePolicy = 2;
    pFadedButLinkedOnce->m_bEverBeenLinked = true;
    CGenerator* pEmptyCollapsed = Make("EmptyCollapsed", pOpen);
    pEmptyCollapsed->m_bCollapsed = true;
    pEmptyCollapsed->m_bHasDescendants = true;

    m_cModel.HandleGeneratorCollapsedDeleteBug();

    EXPECT_EQ((std::vector<std::string>{"Tree", "Collapsed", "Hidden", "Grandchild", "Unmarked", "Open",
                                        "BelowWronglyHidden", "FadedButLinkedOnce", "EmptyCollapsed"}),
              Names());
    EXPECT_TRUE(pGrandchild->m_bHiddenByCollapse) << "its grandparent is collapsed";
    EXPECT_TRUE(pUnmarked->m_bHiddenByCollapse);
    EXPECT_FALSE(pEmptyCollapsed->m_bCollapsed);
    EXPECT_FALSE(pEmptyCollapsed->m_bHasDescendants);
    EXPECT_TRUE(pCollapsed->m_bCollapsed);
    // No link names a removed generator; the one below the removed generator lost its parent.
    EXPECT_EQ(6u, m_cModel.GetLinks().size());
    for (const CLink* pLink : m_cModel.GetLinks())
    {
        EXPECT_NE("WronglyHidden", pLink->GetTargetGenerator()->GetName());
        EXPECT_NE("WronglyHidden", pLink->GetSourceGenerator()->GetName());
    }
}

TEST_F(VersionFixesTest, OnlyFrondGeneratorsGetTheCollisionStyleNothing)
{
    CNode* pFrondTemplate = m_cModel.AddNodeTemplate(std::make_unique<CFrondKind>());
    CGenerator* pFrond = Make("Frond", nullptr, pFrondTemplate);
    pFrond->CreateProperty("Collision:Style", ORL_INTEGER, true)->SetAsInt(0);
    CGenerator* pOther = Make("Other", nullptr);
    pOther->CreateProperty("Collision:Style", ORL_INTEGER, true)->SetAsInt(0);
    Make("FrondWithoutStyle", nullptr, pFrondTemplate);

    m_cModel.HandleFrondCollisionPriorTo820();

    EXPECT_EQ(3, pFrond->GetProperty("Collision:Style")->GetAsInt());
    EXPECT_EQ(0, pOther->GetProperty("Collision:Style")->GetAsInt());
}

TEST_F(VersionFixesTest, TheWindObjectTakesItsModeFromTheOldAlgorithm)
{
    CFan* pFan = m_cModel.GetFan();
    ASSERT_NE(nullptr, pFan);
    OrlProperty* pAlgorithm = pFan->GetProperty("Settings:Algorithm");
    OrlProperty* pMode = pFan->GetProperty("Settings:Mode");
    ASSERT_NE(nullptr, pAlgorithm);
    ASSERT_NE(nullptr, pMode);
    // An algorithm that names no value reads as the first one, "UE4".
    const std::pair<int, int> asCases[] = {{0, 2}, {1, 2}, {2, 0}, {3, 3}, {4, 1}, {5, 2}, {-1, 2}};
    for (const auto& sCase : asCases)
    {
        pAlgorithm->SetAsInt(sCase.first);
        pMode->SetAsInt(sCase.second == 1 ? 3 : 1);
        m_cModel.RecoverWindFromV8();
        EXPECT_EQ(sCase.second, pMode->GetAsInt()) << "algorithm " << sCase.first;
    }
}

TEST_F(VersionFixesTest, AModelWithoutLegacyCollectionsConvertsNothingSilently)
{
    EXPECT_FALSE(m_cModel.ConvertCollections());
    EXPECT_TRUE(SysApp().Messages().empty());
}

// A geometry force bound to a legacy collection acts on the collection's members afterwards; the
// generators that used the force take its obstruction settings and compute in the second pass.
TEST_F(VersionFixesTest, ACollectionForceActsOnTheCollectionsMembersAndItsUsersTakeItsSettings)
{
    CGenerator* pMember = Make("Member", m_cModel.GetTreeGenerator());
    CGenerator* pUser = Make("User", m_cModel.GetTreeGenerator());
    CAssets& cAssets = *m_cModel.GetAssets();
    CAssets::SMesh& sCollection = cAssets.Meshes()[cAssets.MakeNewMesh("Hedge", -1)];
    sCollection.m_bCollection = true;
    const int nCollection = sCollection.m_nId;
    m_cModel.MeshAssetsChanged(true, false, true);
    pMember->EnableCollection(nCollection);
    // The obstruction settings of a branch generator, on the user.
    pUser->CreateProperty("Forces:Obstruction:Max iterations", ORL_INTEGER, true)->SetAsInt(30);
    pUser->CreateProperty("Forces:Obstruction:Deflection limit", ORL_REAL, true)->SetAsDouble(0.5);
    pUser->CreateProperty("Forces:Obstruction:Keep action", ORL_INTEGER, true)->SetAsInt(0);

    auto* pForce = new CForceObject;
    ASSERT_NE(m_cModel.AddForce(pForce, "Hedge force"), nullptr);
    pForce->GetTypeProperty()->SetAsInt(CForceObject::FORCE_GEOMETRY);
    pForce->GetMeshProperty()->SetAsInt(nCollection);
    ASSERT_EQ(pForce->GetMeshProperty()->GetAsInt(), nCollection);
    pForce->GetProperty("Mesh:Max iterations")->SetAsInt(12);
    pForce->GetProperty("Mesh:Max angle")->SetAsDouble(0.25);
    pForce->GetProperty("Mesh:Keep action")->SetAsInt(2);
    ASSERT_NE(pUser->GetForceProperty(0), nullptr);
    pUser->GetForceProperty(0)->m_bEnabled = true;

    EXPECT_TRUE(m_cModel.ConvertCollections());
    EXPECT_EQ(pForce->GetProperty("Mesh:Source")->GetAsInt(), 1);
    std::vector<CGenerator*> vSources;
    pForce->GetGenerators(vSources);
    EXPECT_EQ(vSources, std::vector<CGenerator*>{pMember});
    EXPECT_EQ(pUser->GetProperty("Forces:Obstruction:Max iterations")->GetAsInt(), 12);
    EXPECT_FLOAT_EQ(
        static_cast<float>(pUser->GetProperty("Forces:Obstruction:Deflection limit")->GetAsDouble()), 0.25f);
    EXPECT_EQ(pUser->GetProperty("Forces:Obstruction:Keep action")->GetAsInt(), 2);
    EXPECT_EQ(pUser->GetProperty("Generation:Shared:Pass")->GetAsInt(), 2);
    // The member does not use the force: its pass stays.
    EXPECT_EQ(pMember->GetProperty("Generation:Shared:Pass")->GetAsInt(), 1);
    EXPECT_TRUE(SysApp().Contains("Legacy Collections have been automatically converted"));
}
} // namespace
