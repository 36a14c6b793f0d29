// The tree window's side of assets dropped on its view: the asset record, the UV-tile mark of a material
// dropped on a tiled node with its menu of UV areas, the geometry force offered for a mesh dropped on
// empty space, and the placement of added forces.

#include "ui/treewindow/CTreeWindow.h"
#include "ui/treewindow/CTreeWindowViewNotices.h"

#include "model/generator/CGenerator.h"
#include "model/services/SModelServices.h"
#include "model/tree/CTreeModel.h"
#include "scene/CForceObject.h"

#include "assets/CAssets.h"
#include "framework/OrlProperty.h"

#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/TestTreeBuilder.h"

#include <QByteArray>
#include <QMimeData>

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A node kind with UV tiles that records the marks and drops it gets.
class CTiledNode : public dvtest::CTestNode
{
public:
    bool HasUvTiles() override { return m_bTiles; }
    void MarkUvTileForDrop(OrlRay& cRay, int nArea) override
    {
        m_vMarks.push_back(nArea);
        m_cRay = cRay;
    }
    bool DropMaterialOnUvTile(int nMaterialId) override
    {
        m_vDrops.push_back(nMaterialId);
        return true;
    }

    bool m_bTiles = true;
    std::vector<int> m_vMarks;
    std::vector<int> m_vDrops;
    OrlRay m_cRay;
};

QByteArray Record(int nType, int nIndex, int nId)
{
    CTreeModel::SAssetDragDrop sDrop;
    sDrop.m_eAssetType = nType;
    sDrop.m_nIndex = nIndex;
    sDrop.m_nID = nId;
    return QByteArray(reinterpret_cast<const char*>(&sDrop), static_cast<int>(sizeof(sDrop)));
}

class TreeWindowDrop : public testing::Test
{
protected:
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        CGenerator* pGenerator =
            m_cTree.AddGenerator(m_cTree.GiveTemplate(std::make_unique<dvtest::CTestNode>()),
                                 dvtest::SGeneratorOptions().Level(1));
        m_pNode = m_cTree.AddNode(std::make_unique<CTiledNode>(), pGenerator, Model().GetStartNode());
        CAssets& cAssets = *Model().GetAssets();
        const unsigned int uiPlain = cAssets.MakeNewMaterial("Plain", -1);
        const unsigned int uiAtlas = cAssets.MakeNewMaterial("Atlas", -1);
        m_nPlain = cAssets.Materials()[uiPlain].m_nId;
        m_nAtlas = cAssets.Materials()[uiAtlas].m_nId;
        for (const char* szArea : {"Bark", "Moss"})
        {
            SUVArea sArea;
            sArea.m_strName = szArea;
            cAssets.Materials()[uiAtlas].m_vUVAreas.push_back(sArea);
        }
        m_cWindow.m_fnPopupMenu = [this](const std::vector<std::string>& vEntries)
        {
            m_vMenus.push_back(vEntries);
            return m_nChoice;
        };
        m_cWindow.SlotNodeEdit();
    }
    void TearDown() override { dvtest::SysApp().Clear(); }

    CTreeModel& Model() { return m_cWindow.GetModel(); }
    // The bytes under the asset format of the record's kind, or under the given format.
    bool Drop(const QByteArray& aBytes, OrlDisplayObject* pTarget, const char* pszFormat = nullptr)
    {
        static const char* const c_apszFormats[5] = {"DV_Material", "DV_Material", "DV_Mesh", "DV_Roughness",
                                                     "DV_Mask"};
        if (pszFormat == nullptr)
        {
            std::int32_t nKind = 0;
            if (aBytes.size() >= 4)
                std::memcpy(&nKind, aBytes.constData(), sizeof(nKind));
            pszFormat = c_apszFormats[nKind >= 1 && nKind <= 4 ? nKind : 0];
        }
        QMimeData cData;
        cData.setData(pszFormat, aBytes);
        Model().m_pHoverObject = pTarget;
        const bool bDropped = m_cWindow.DropAsset(cData, pTarget, m_cLine);
        EXPECT_EQ(nullptr, Model().m_pHoverObject);
        return bDropped;
    }

    CTreeWindow m_cWindow;
    dvtest::CTestTreeBuilder m_cTree{m_cWindow.GetModel()};
    CTiledNode* m_pNode = nullptr;
    int m_nPlain = -1;
    int m_nAtlas = -1;
    int m_nChoice = -1;
    std::vector<std::vector<std::string>> m_vMenus;
    OrlLine m_cLine{OrlVec3(1.0f, 2.0f, 3.0f), OrlVec3(1.0f, 2.0f, -1.0f)};
};

TEST_F(TreeWindowDrop, AMaterialOnATiledNodeMarksTheTileWithTheChosenArea)
{
    struct SCase
    {
        const char* m_szName;
        bool m_bAtlas;
        int m_nChoice;
        int m_nArea;
        std::size_t m_uiMenus;
    };
    const SCase asCases[] = {
        {"second area", true, 2, 1, 1},          {"first area", true, 1, 0, 1},
        {"whole map", true, 0, -10, 1},          {"menu closed", true, -1, -10, 1},
        {"no areas, no menu", false, 1, -10, 0},
    };
    for (const SCase& sCase : asCases)
    {
        m_vMenus.clear();
        m_pNode->m_vMarks.clear();
        m_pNode->m_vDrops.clear();
        m_nChoice = sCase.m_nChoice;
        const int nMaterial = sCase.m_bAtlas ? m_nAtlas : m_nPlain;
        EXPECT_TRUE(Drop(Record(1, 0, nMaterial), m_pNode)) << sCase.m_szName;
        ASSERT_EQ(m_vMenus.size(), sCase.m_uiMenus) << sCase.m_szName;
        if (sCase.m_uiMenus > 0)
        {
            EXPECT_EQ(m_vMenus[0], (std::vector<std::string>{"Whole map", "Bark", "Moss"}));
        }
        EXPECT_EQ(m_pNode->m_vMarks, (std::vector<int>{sCase.m_nArea})) << sCase.m_szName;
        // The model then drops the material on the marked tile.
        EXPECT_EQ(m_pNode->m_vDrops, (std::vector<int>{nMaterial})) << sCase.m_szName;
    }
    // The ray starts at the line's start and runs along it with unit length.
    EXPECT_VEC3_NEAR(m_pNode->m_cRay.m_vecOrigin, OrlVec3(1.0f, 2.0f, 3.0f), 0.0f);
    EXPECT_VEC3_NEAR(m_pNode->m_cRay.m_vecDirection, OrlVec3(0.0f, 0.0f, -1.0f), 1e-6f);
    EXPECT_VEC3_NEAR(m_cWindow.m_cLastPickLine.m_vecPoint2, OrlVec3(1.0f, 2.0f, -1.0f), 0.0f);
}

TEST_F(TreeWindowDrop, NoMarkInGeneratorEditingOrWithoutTilesOrForOtherAssets)
{
    m_nChoice = 1;
    m_cWindow.SlotGeneratorEdit();
    EXPECT_TRUE(Drop(Record(1, 0, m_nAtlas), m_pNode));
    m_cWindow.SlotFreehandEdit();
    m_pNode->m_bTiles = false;
    EXPECT_TRUE(Drop(Record(1, 0, m_nAtlas), m_pNode));
    m_pNode->m_bTiles = true;
    // A mask is not a material.
    EXPECT_TRUE(Drop(Record(4, 0, m_nAtlas), m_pNode));
    EXPECT_TRUE(m_pNode->m_vMarks.empty());
    EXPECT_TRUE(m_vMenus.empty());
    // Only the drop in generator editing reached the tiles; the untiled node took it as a whole.
    EXPECT_EQ(m_pNode->m_vDrops, (std::vector<int>{m_nAtlas}));
}

TEST_F(TreeWindowDrop, DataThatIsNotAnAssetRecordDropsNothing)
{
    QByteArray aLong = Record(1, 0, m_nAtlas);
    aLong.append('x');
    EXPECT_FALSE(Drop(aLong, m_pNode));
    EXPECT_FALSE(Drop(QByteArray("abc"), m_pNode));
    // Twelve bytes of another application's data, under its own format or under an asset format whose
    // kind they do not match, are no asset either.
    EXPECT_FALSE(Drop(QByteArray("hello world!"), m_pNode, "text/plain"));
    EXPECT_FALSE(Drop(Record(1, 0, m_nAtlas), m_pNode, "application/x-other"));
    EXPECT_FALSE(Drop(Record(1, 0, m_nAtlas), m_pNode, "DV_Mesh"));
    EXPECT_FALSE(Drop(Record(4, 0, m_nAtlas), m_pNode, "DV_Material"));
    // The first asset format decides, whatever comes before it.
    QMimeData cMixed;
    cMixed.setText("hello world!");
    cMixed.setData("DV_Material", Record(1, 0, m_nAtlas));
    m_nChoice = 0;
    EXPECT_TRUE(m_cWindow.DropAsset(cMixed, m_pNode, m_cLine));
    EXPECT_EQ(m_pNode->m_vDrops, (std::vector<int>{m_nAtlas}));
    m_pNode->m_vMarks.clear();
    m_pNode->m_vDrops.clear();
    QMimeData cEmpty;
    Model().m_pHoverObject = m_pNode;
    EXPECT_FALSE(m_cWindow.DropAsset(cEmpty, m_pNode, m_cLine));
    EXPECT_EQ(nullptr, Model().m_pHoverObject);
    EXPECT_TRUE(m_pNode->m_vMarks.empty());
    EXPECT_TRUE(m_pNode->m_vDrops.empty());
}

TEST_F(TreeWindowDrop, AMeshOnEmptySpaceOffersAGeometryForceOfThatMesh)
{
    CAssets& cAssets = *Model().GetAssets();
    cAssets.MakeNewMesh("Rock", -1);
    const int nMesh = cAssets.Meshes()[cAssets.MakeNewMesh("Wall", -1)].m_nId;
    std::vector<CTreeWindow*> vActive{&m_cWindow};
    CTreeWindowViewNotices cNotices([&vActive]() { return vActive.empty() ? nullptr : vActive.front(); });
    CModelServicesScope cScope(&cNotices);
    const std::size_t uiForces = Model().GetForceObjects().size();

    m_nChoice = 0;
    EXPECT_TRUE(Drop(Record(2, 0, nMesh), nullptr));
    EXPECT_TRUE(Drop(Record(2, 0, nMesh), nullptr));
    ASSERT_EQ(m_vMenus.size(), 2u);
    EXPECT_EQ(m_vMenus[0], (std::vector<std::string>{"Add geometry force to the scene", "Cancel"}));
    ASSERT_EQ(Model().GetForceObjects().size(), uiForces + 2);
    const CForceObject* pFirst = Model().GetForceObjects()[uiForces];
    const CForceObject* pSecond = Model().GetForceObjects()[uiForces + 1];
    EXPECT_EQ("Wall", pFirst->GetName());
    EXPECT_EQ("Wall 2", pSecond->GetName());
    ASSERT_NE(pFirst->GetMeshProperty(), nullptr);
    EXPECT_EQ(nMesh, pFirst->GetMeshProperty()->GetAsInt());
    EXPECT_EQ(CForceObject::FORCE_GEOMETRY, pFirst->GetTypeProperty()->GetAsInt());
    const std::vector<dvtest::TestSysApp::SUndoCall>& vUndo = dvtest::SysApp().UndoCalls();
    ASSERT_FALSE(vUndo.empty());
    EXPECT_EQ("new force", vUndo.back().m_strLabel);
    EXPECT_TRUE(vUndo.back().m_bCreated);

    // Cancelled, or no tree window active: no force.
    m_nChoice = 1;
    EXPECT_TRUE(Drop(Record(2, 0, nMesh), nullptr));
    vActive.clear();
    EXPECT_TRUE(Drop(Record(2, 0, nMesh), nullptr));
    EXPECT_EQ(m_vMenus.size(), 3u);
    EXPECT_EQ(Model().GetForceObjects().size(), uiForces + 2);
}

TEST_F(TreeWindowDrop, AddedForcesArePlacedNearTheModelAndNeverBelowTheGround)
{
    OrlBox3 cEmpty;
    cEmpty.m_vecMin = OrlVec3(FLT_MAX, FLT_MAX, FLT_MAX);
    cEmpty.m_vecMax = OrlVec3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    Model().SetExtents(cEmpty);
    struct SCase
    {
        OrlLine m_cLine;
        OrlVec3 m_vecPoint;
    };
    const SCase asCases[] = {
        // Closest to the origin, above the ground.
        {OrlLine(OrlVec3(0.0f, 0.0f, 10.0f), OrlVec3(10.0f, 0.0f, -10.0f)), OrlVec3(4.0f, 0.0f, 2.0f)},
        // The closest point lies below the ground: where the line crosses it.
        {OrlLine(OrlVec3(0.0f, 0.0f, -2.0f), OrlVec3(4.0f, 0.0f, 2.0f)), OrlVec3(2.0f, 0.0f, 0.0f)},
        // Parallel to the ground below it: the closest point all the same.
        {OrlLine(OrlVec3(-1.0f, 3.0f, -2.0f), OrlVec3(1.0f, 3.0f, -2.0f)), OrlVec3(0.0f, 3.0f, -2.0f)},
        {OrlLine(OrlVec3(5.0f, 5.0f, 5.0f), OrlVec3(5.0f, 5.0f, 5.0f)), OrlVec3(0.0f, 0.0f, 0.0f)},
    };
    for (const SCase& sCase : asCases)
    {
        EXPECT_VEC3_NEAR(m_cWindow.FindClosestPositivePoint(sCase.m_cLine), sCase.m_vecPoint, 1e-5f);
    }
    // Around the centre of the model's extents.
    Model().SetExtents(OrlBox3(OrlVec3(8.0f, -2.0f, 0.0f), OrlVec3(12.0f, 2.0f, 10.0f)));
    m_cWindow.m_cLastPickLine = OrlLine(OrlVec3(0.0f, 0.0f, 5.0f), OrlVec3(1.0f, 0.0f, 5.0f));
    CForceObject* pForce = m_cWindow.AddForce(CForceObject::FORCE_MAGNET);
    ASSERT_NE(pForce, nullptr);
    EXPECT_VEC3_NEAR(pForce->GetTranslation(), OrlVec3(10.0f, 0.0f, 5.0f), 1e-5f);
    EXPECT_EQ(CForceObject::GetNameOfType(CForceObject::FORCE_MAGNET), pForce->GetName());
    // A mesh position outside the list leaves the type's name.
    CForceObject* pGeometry = m_cWindow.AddForce(11 + 40);
    ASSERT_NE(pGeometry, nullptr);
    EXPECT_EQ(CForceObject::GetNameOfType(CForceObject::FORCE_GEOMETRY), pGeometry->GetName());
}
} // namespace
