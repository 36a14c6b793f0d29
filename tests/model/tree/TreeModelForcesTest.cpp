// The model's force registry and its collision objects: unique names, the most recent force, the
// rename of a force that changes its kind, the selection of a new force, and the collision objects'
// names and visibility toggle.
#include "framework/OrlProperty.h"
#include "model/document/CObjectManager.h"
#include "model/tree/CTreeModel.h"
#include "scene/CCollisionObject.h"
#include "scene/CForceObject.h"
#include "tests/support/model/GraphFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using dvtest::InstallSysApp;
using dvtest::SysApp;

class TreeModelForcesTest : public dvtest::GraphFixture
{
protected:
    void TearDown() override
    {
        SysApp().SetLoading(false);
        dvtest::GraphFixture::TearDown();
    }

    CForceObject* NewForce(CForceObject::EType eType = CForceObject::FORCE_DIRECTION)
    {
        return CObjectManager::NewForceObject(&m_cModel, eType);
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> vNames;
        for (const CForceObject* pForce : m_cModel.GetForceObjects())
            vNames.push_back(pForce->GetName());
        return vNames;
    }
};

TEST_F(TreeModelForcesTest, ForcesAreNamedUniquelyCountingUpTheirLastNumber)
{
    EXPECT_EQ(m_cModel.GetRecentlyAddedForceObject(), nullptr);
    NewForce();
    NewForce();
    CForceObject* pThird = NewForce();
    // The factory names each after its kind, the first kind too.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Direction", "Direction 2", "Direction 3"}));
    EXPECT_EQ(m_cModel.GetRecentlyAddedForceObject(), pThird);

    // A name taken by another force counts up; the force itself does not count.
    m_cModel.GetForceObjects()[1]->SetName("Wind 7");
    EXPECT_EQ(m_cModel.UniqueForceName("Wind 7", nullptr), "Wind 8");
    pThird->SetName("Wind 8");
    EXPECT_EQ(m_cModel.UniqueForceName("Wind 7", nullptr), "Wind 9");
    EXPECT_EQ(m_cModel.UniqueForceName("Wind 8", pThird), "Wind 8");
    // Renaming a force leaves it out of the clash: Wind 8 is its own.
    pThird->SetName("Wind 7");
    EXPECT_EQ(pThird->GetName(), "Wind 8");
    EXPECT_EQ(m_cModel.UniqueForceName("Direction 2", nullptr), "Direction 2");
    EXPECT_EQ(m_cModel.UniqueForceName("Direction", nullptr), "Direction 2");
}

TEST_F(TreeModelForcesTest, AChangeOfKindRenamesTheForceAfterItsKindUnlessADocumentLoads)
{
    CForceObject* pMagnet = NewForce();
    pMagnet->GetTypeProperty()->SetAsInt(CForceObject::FORCE_MAGNET);
    pMagnet->GetForceType();
    EXPECT_EQ(pMagnet->GetName(), "Magnet");
    CForceObject* pSecond = NewForce(CForceObject::FORCE_MAGNET);
    EXPECT_EQ(pSecond->GetName(), "Magnet 2");
    // The generators rebind to the new name before the next draw.
    EXPECT_TRUE(m_cModel.m_bNeedsForceUpdate);

    SysApp().SetLoading(true);
    pSecond->GetTypeProperty()->SetAsInt(CForceObject::FORCE_CURL);
    pSecond->GetForceType();
    EXPECT_EQ(pSecond->GetName(), "Magnet 2");
}

TEST_F(TreeModelForcesTest, ANewForceBecomesTheSelectionUnlessADocumentLoads)
{
    CForceObject* pFirst = NewForce();
    EXPECT_TRUE(pFirst->IsSelected());
    SysApp().SetLoading(true);
    CForceObject* pLoaded = NewForce();
    EXPECT_FALSE(pLoaded->IsSelected());
    // Adding a force twice keeps it once under its name.
    SysApp().SetLoading(false);
    EXPECT_EQ(m_cModel.AddForce(pFirst, "Other"), pFirst);
    EXPECT_EQ(pFirst->GetName(), "Direction");
    // Made while a document loads, a force keeps the factory's name for the document to replace.
    EXPECT_EQ(pLoaded->GetName(), "Force");
    EXPECT_EQ(m_cModel.GetForceObjects().size(), 2u);
}

TEST_F(TreeModelForcesTest, AForcesPropertyChangeReachesTheModelsChangedForces)
{
    CGenerator* pGenerator = Make("Trunk");
    CForceObject* pForce = NewForce();
    m_cModel.UpdateChangedForces();
    EXPECT_TRUE(m_cModel.m_setChangedForces.empty());
    pForce->GetStrengthProperty()->SetAsDouble(0.9);
    pForce->GetForceType();
    EXPECT_EQ(m_cModel.m_setChangedForces.count(pForce), 1u);
    m_cModel.UpdateChangedForces();
    EXPECT_TRUE(m_cModel.m_setChangedForces.empty());
    // A display-only change does not reach the generators.
    pForce->GetProperty("Force:Color")->SetAsColor(0.1f, 0.2f, 0.3f, 1.0f);
    pForce->GetForceType();
    EXPECT_TRUE(m_cModel.m_setChangedForces.empty());
    EXPECT_EQ(pGenerator->GetForceGroups().size(), 1u);
}

TEST_F(TreeModelForcesTest, NoHelperNodeMeansNoHitAtTheHelper)
{
    CRayCast::SHit sHit;
    EXPECT_FALSE(m_cModel.CastAtHelper(OrlRay(OrlVec3(0, 0, 1), OrlVec3(0, 0, -1)), sHit));
}

TEST_F(TreeModelForcesTest, CollisionObjectNamesTakeTheFirstFreeNumber)
{
    EXPECT_EQ(m_cModel.GetUniqueCollisionObjectName("Capsule"), "Capsule 1");
    CObjectManager::NewCollisionObject(&m_cModel)->SetName("Capsule 1");
    CObjectManager::NewCollisionObject(&m_cModel)->SetName("Capsule 3");
    // Other objects' names do not count.
    NewForce()->SetName("Capsule 2");
    EXPECT_EQ(m_cModel.GetUniqueCollisionObjectName("Capsule"), "Capsule 2");
    EXPECT_EQ(m_cModel.GetUniqueCollisionObjectName("Sphere"), "Sphere 1");
}

TEST_F(TreeModelForcesTest, OneToggleHidesEveryCollisionObjectWhileAnyShowsAndShowsThemAllOtherwise)
{
    std::vector<CCollisionObject*> vObjects;
    for (int i = 0; i < 3; ++i)
    {
        vObjects.push_back(CObjectManager::NewCollisionObject(&m_cModel));
        vObjects.back()->Hide(i != 1);
    }
    EXPECT_TRUE(m_cModel.AnyCollisionObjectsVisible());
    m_cModel.ToggleCollsionObjectVisiblity();
    for (const CCollisionObject* pObject : vObjects)
        EXPECT_TRUE(pObject->IsHidden());
    EXPECT_FALSE(m_cModel.AnyCollisionObjectsVisible());
    m_cModel.ToggleCollsionObjectVisiblity();
    for (const CCollisionObject* pObject : vObjects)
        EXPECT_FALSE(pObject->IsHidden());
}
// The two force toggles act on their own group only: geometry forces, respectively every other kind.
TEST_F(TreeModelForcesTest, TheForceTogglesHideAndShowTheirOwnGroupOnly)
{
    CForceObject* pMagnet = NewForce(CForceObject::FORCE_MAGNET);
    CForceObject* pKnockout = NewForce(CForceObject::FORCE_KNOCKOUT);
    CForceObject* pMesh = NewForce(CForceObject::FORCE_GEOMETRY);
    pKnockout->Hide(true);
    EXPECT_TRUE(m_cModel.AnyNonMeshForcesVisible());
    EXPECT_TRUE(m_cModel.AnyMeshForcesVisible());

    m_cModel.ToggleNonMeshForcesVisiblity();
    EXPECT_TRUE(pMagnet->IsHidden());
    EXPECT_TRUE(pKnockout->IsHidden());
    EXPECT_FALSE(pMesh->IsHidden());
    EXPECT_FALSE(m_cModel.AnyNonMeshForcesVisible());
    EXPECT_TRUE(m_cModel.AnyMeshForcesVisible());

    m_cModel.ToggleMeshForcesVisiblity();
    EXPECT_TRUE(pMesh->IsHidden());
    EXPECT_FALSE(m_cModel.AnyMeshForcesVisible());

    m_cModel.ToggleNonMeshForcesVisiblity();
    EXPECT_FALSE(pMagnet->IsHidden());
    EXPECT_FALSE(pKnockout->IsHidden());
    EXPECT_TRUE(pMesh->IsHidden());
}

} // namespace
