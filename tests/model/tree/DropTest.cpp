// Assets dropped on the view: which objects a drop reaches, undo steps, the finish, the geometry-force
// offer, and drops of assets that this model's library does not hold.

#include "model/tree/CTreeModel.h"

#include "framework/OrlProperty.h"
#include "model/generator/CGenerator.h"
#include "scene/CForceObject.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/model/NamedTree.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/ViewNoticesRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using dvtest::SysApp;

namespace
{
// Application services with the Alt key held, published in place of the shared ones for a scope.
class CAltHeld : public dvtest::TestSysApp
{
public:
    CAltHeld() : m_pPrevious(OrlSysApp::m_pOrlSysApp) { OrlSysApp::m_pOrlSysApp = this; }
    ~CAltHeld() override { OrlSysApp::m_pOrlSysApp = m_pPrevious; }
    bool IsAltDown() override { return true; }

private:
    OrlSysApp* m_pPrevious;
};

class CBatchNode : public dvtest::CTestNode
{
public:
    bool IsBatched() override { return true; }
};

// A tree window's side of the offer: records the menu and the forces added.
class CDropViews : public dvtest::CViewNoticesRecorder
{
public:
    bool CanAddGeometryForce() override { return m_bTreeWindow; }
    int ShowPopupMenu(const std::vector<std::string>& vEntries) override
    {
        m_vMenus.push_back(vEntries);
        return m_nChoice;
    }
    void AddGeometryForce(int nMeshPosition) override { m_vForces.push_back(nMeshPosition); }

    bool m_bTreeWindow = true;
    int m_nChoice = 0;
    std::vector<std::vector<std::string>> m_vMenus;
    std::vector<int> m_vForces;
};

class DropTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SysApp().Clear();
        m_cTree.MakeGenerator("Leaves", "Tree");
        m_cTree.Gen("Leaves")->SetLevel(1);
        m_cTree.MakeNode("a", "Leaves", "S");
        m_cTree.MakeNode("b", "Leaves", "S");
        m_cTree.MakeNode("c", "Leaves", "S");
        CAssets& cAssets = *Model().GetAssets();
        cAssets.Clear();
        cAssets.MakeNewMesh("First", -1);
        m_nMesh = cAssets.Meshes()[cAssets.MakeNewMesh("Second", -1)].m_nId;
        m_nMaterial = cAssets.Materials()[cAssets.MakeNewMaterial("Bark", -1)].m_nId;
        Settle();
    }
    void TearDown() override
    {
        SysApp().SetEditMode(0);
        SysApp().Clear();
    }
    void Settle()
    {
        Model().ClearNeedsCompute();
        SysApp().Clear();
        m_cViews.Clear();
    }
    CTreeModel& Model() { return m_cTree.Model(); }
    static CTreeModel::SAssetDragDrop Drag(int nType, int nIndex, int nId)
    {
        CTreeModel::SAssetDragDrop s;
        s.m_eAssetType = nType;
        s.m_nIndex = nIndex;
        s.m_nID = nId;
        return s;
    }
    // Each undo call as the object's name in the tree (or its own name) and the label.
    std::vector<std::string> UndoObjects()
    {
        std::vector<std::string> v;
        for (const auto& s : SysApp().UndoCalls())
        {
            std::string strName = static_cast<OrlBase*>(s.m_pObject)->GetName();
            for (const char* szNode : {"a", "b", "c"})
                if (s.m_pObject == m_cTree.Node(szNode))
                    strName = szNode;
            v.push_back(strName + ":" + s.m_strLabel);
        }
        return v;
    }

    CDropViews m_cViews;
    dvtest::CNamedTree<dvtest::CTestNode> m_cTree;
    int m_nMesh = -1;
    int m_nMaterial = -1;
};
} // namespace

TEST_F(DropTest, AMaterialOnAnUnselectedNodeReachesOnlyThatNode)
{
    SysApp().SetEditMode(1);
    m_cTree.Node("b")->Select(true);
    m_cTree.Node("c")->Select(true);
    Model().DroppedOnObject(Drag(1, 0, m_nMaterial), m_cTree.Node("a"));
    EXPECT_EQ((std::vector<std::string>{"a:dropped material"}), UndoObjects());
    EXPECT_TRUE(Model().IsComputeNeeded());
    EXPECT_TRUE(Model().m_bClearDisplayLists);

    Settle();
    SysApp().SetEditMode(1);
    Model().DroppedOnObject(Drag(1, 0, m_nMaterial), m_cTree.Node("b"));
    EXPECT_EQ((std::vector<std::string>{"b:dropped material", "c:dropped material"}), UndoObjects());
}

TEST_F(DropTest, AMaterialOnABatchedGeneratorRecordsNoUndoStep)
{
    auto* pBatched =
        m_cTree.AddGenerator(m_cTree.KeepTemplate(std::make_unique<CBatchNode>()),
                             dvtest::SGeneratorOptions().Named("Batch").Below(m_cTree.Gen("Tree")));
    pBatched->SetLevel(1);
    m_cTree.Gen("Leaves")->Select(true);
    pBatched->Select(true);
    Model().DroppedOnObject(Drag(1, 0, m_nMaterial), pBatched);
    EXPECT_TRUE(SysApp().UndoCalls().empty());
    EXPECT_TRUE(Model().IsComputeNeeded());
}

TEST_F(DropTest, AMeshOnEmptySpaceOffersAGeometryForce)
{
    struct SCase
    {
        bool bTreeWindow;
        bool bAlt;
        int nChoice;
        std::size_t uiMenus;
        std::vector<int> vForces;
    };
    const SCase aCases[] = {
        {true, true, -1, 0, {1}}, // Alt adds the force without the menu
        {true, false, 0, 1, {1}}, // the menu's first entry
        {true, false, 1, 1, {}},  // Cancel
        {true, false, -1, 1, {}}, // closed
        {false, false, 0, 0, {}}, // no tree window
    };
    for (const SCase& s : aCases)
    {
        SCOPED_TRACE(std::to_string(s.bAlt) + " " + std::to_string(s.nChoice));
        Settle();
        m_cViews.m_vMenus.clear();
        m_cViews.m_vForces.clear();
        m_cViews.m_bTreeWindow = s.bTreeWindow;
        m_cViews.m_nChoice = s.nChoice;
        std::unique_ptr<CAltHeld> pAlt = s.bAlt ? std::make_unique<CAltHeld>() : nullptr;
        // The pane's row is not trusted: the force gets the mesh's own position in this library.
        Model().DroppedOnObject(Drag(2, 7, m_nMesh), nullptr);
        pAlt.reset();
        EXPECT_EQ(s.uiMenus, m_cViews.m_vMenus.size());
        if (!m_cViews.m_vMenus.empty())
        {
            EXPECT_EQ((std::vector<std::string>{"Add geometry force to the scene", "Cancel"}),
                      m_cViews.m_vMenus[0]);
        }
        EXPECT_EQ(s.vForces, m_cViews.m_vForces);
        // Declining the offer changes nothing and asks for no computation.
        if (s.vForces.empty())
        {
            EXPECT_FALSE(Model().IsComputeNeeded());
        }
    }
}

TEST_F(DropTest, AnAssetThisLibraryLacksIsIgnored)
{
    {
        CAltHeld cAlt;
        Model().DroppedOnObject(Drag(2, 0, 9999), nullptr);
    }
    Model().DroppedOnObject(Drag(1, 0, 9999), m_cTree.Node("a"));
    Model().DroppedOnObject(Drag(5, 0, m_nMaterial), m_cTree.Node("a"));
    EXPECT_TRUE(m_cViews.m_vForces.empty());
    EXPECT_TRUE(SysApp().UndoCalls().empty());
    EXPECT_FALSE(Model().IsComputeNeeded());
}

TEST_F(DropTest, OnlyGeometryForcesTakeDroppedAssets)
{
    CForceObject* pGeometry = Model().AddForceObject(std::make_unique<CForceObject>());
    pGeometry->GetProperty("Force:Type")->SetAsInt(CForceObject::FORCE_GEOMETRY);
    pGeometry->SetName("Geometry");
    CForceObject* pMagnet = Model().AddForceObject(std::make_unique<CForceObject>());
    pMagnet->GetProperty("Force:Type")->SetAsInt(CForceObject::FORCE_MAGNET);
    pMagnet->SetName("Magnet");
    pGeometry->Select(true);
    pMagnet->Select(true);
    Model().DroppedOnObject(Drag(1, 0, m_nMaterial), pMagnet);
    Model().DroppedOnObject(Drag(2, 1, m_nMesh), pMagnet);
    EXPECT_EQ(m_nMaterial, pGeometry->GetMaterialProperty()->GetAsInt());
    EXPECT_EQ(m_nMesh, pGeometry->GetMeshProperty()->GetAsInt());
    EXPECT_NE(m_nMaterial, pMagnet->GetMaterialProperty()->GetAsInt());
    EXPECT_EQ((std::vector<std::string>{"Geometry:dropped material", "Geometry:dropped mesh"}),
              UndoObjects());
}
