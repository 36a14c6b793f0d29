// The node manipulator's vertex editing on a node whose two edit skins are a grid of 10 x 10 cells over
// the unit square, seen from above at 100 pixels per unit: which skin is edited, the falloff distance,
// hover and pick through the pointer offsets, adding with Ctrl, custom vertices with Space, and deletion
// under one undo record.
#include "ui/editing/CNodeManipulator.h"

#include "geometry/CVertexEditor.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/model/TestTreeBuilder.h"
#include "tests/ui/editing/DirectEditingNodes.h"
#include "tests/ui/editing/ManipulatorCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using CEditNode = dvtest::CGridEditNode;

class NodeManipulatorVertex : public testing::Test
{
protected:
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        CNode* pKind = m_cTree.KeepTemplate(std::make_unique<CEditNode>());
        CGenerator* pGenerator = m_cTree.AddGenerator(
            pKind, dvtest::SGeneratorOptions().Named("Edited").Below(m_cTree.Model().GetTreeGenerator()));
        m_pNode = m_cTree.AddNode(std::make_unique<CEditNode>(), pGenerator, nullptr);
        m_cTree.Model().SetHelperNode(m_pNode);
        m_cManipulator.SetTreeModel(&m_cTree.Model());
        m_cManipulator.SetEditMode(CNodeManipulator::EDIT_FREEHAND);
        m_cManipulator.SetFreeHandMode(CNodeManipulator::TOOL_VERTEX);
        m_cManipulator.BeginVertexEdit();
    }
    void TearDown() override
    {
        dvtest::SysApp().SetModifiers(false, false, false);
        dvtest::SysApp().SetCharacterDown(' ', false);
        m_cTree.Model().SetHelperNode(nullptr);
    }
    // The window point over world (x, y).
    static int Window(float f) { return static_cast<int>(std::lround(100.0f + 100.0f * f)); }
    bool Pick(float fX, float fY)
    {
        return m_cManipulator.PickForVertexEditing(Window(fX), Window(fY), &m_cCamera);
    }
    bool Hover(int nX, int nY) { return m_cManipulator.VertexEditHover(nX, nY, &m_cCamera); }

    dvtest::CTestTreeBuilder m_cTree;
    CEditNode* m_pNode = nullptr;
    OrlCameraDescription m_cCamera =
        dvtest::ManipulatorCamera(OrlVec3(0.0f, 0.0f, 10.0f), OrlVec3(0.0f, 1.0f, 0.0f), 200, true);
    CNodeManipulator m_cManipulator;
};

TEST_F(NodeManipulatorVertex, ASkinIndexOutsideTheEditSkinsSelectsTheFirst)
{
    struct SCase
    {
        int m_nIndex;
        int m_nSelected;
        std::string m_strName;
    };
    const SCase asCases[] = {
        {1, 1, "Caps"}, {7, 0, "Error"}, {-1, 0, "Error"}, {2, 0, "Error"}, {0, 0, "Bark"}};
    EXPECT_EQ(m_cManipulator.GetNumSkinsToVertexEdit(), 2);
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_nIndex);
        m_cManipulator.SetVertexSkinIndex(sCase.m_nIndex);
        EXPECT_EQ(m_cManipulator.GetVertexSkinIndex(), sCase.m_nSelected);
        EXPECT_EQ(m_cManipulator.GetVertexEditSkinName(sCase.m_nIndex), sCase.m_strName);
    }
    // Without an edited node: skin 0, no skins, no names.
    m_cTree.Model().SetHelperNode(nullptr);
    m_cManipulator.SetVertexSkinIndex(1);
    EXPECT_EQ(m_cManipulator.GetVertexSkinIndex(), 0);
    EXPECT_EQ(m_cManipulator.GetNumSkinsToVertexEdit(), 0);
    EXPECT_EQ(m_cManipulator.GetVertexEditSkinName(0), "");
    EXPECT_EQ(m_cManipulator.GetVertexEditSelectionString(), "None");
    EXPECT_EQ(m_cManipulator.NumVerticesSelected(), 0);
    EXPECT_FALSE(m_cManipulator.Delete());
}

TEST_F(NodeManipulatorVertex, TheWheelScalesTheFalloffDistanceAndNeverBelowZero)
{
    struct SCase
    {
        float m_fStep;
        float m_fDistance;
    };
    const SCase asCases[] = {{500.0f, 1.5f}, {-500.0f, 0.75f}, {-1200.0f, 0.0f}, {120.0f, 0.0f}};
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_fStep);
        m_cManipulator.AdjustVertexFalloff(sCase.m_fStep, true);
        EXPECT_FLOAT_EQ(m_cManipulator.GetVertexFalloffDistance(), sCase.m_fDistance);
    }
    m_cManipulator.SetVertexFalloffDistance(-2.0f);
    EXPECT_EQ(m_cManipulator.GetVertexFalloffDistance(), -2.0f);
}

TEST_F(NodeManipulatorVertex, APointerJustOffTheMeshEdgeStillFindsAVertexThroughAnOffset)
{
    // x = -0.01: one pixel left of the edge; the offset of 4 pixels reaches the cell whose corner (0,
    // 0.5) lies within 10 pixels (0.1 units).
    EXPECT_TRUE(Hover(99, 150));
    EXPECT_TRUE(Hover(93, 150));
    // 20 pixels off: even 8 pixels do not reach the mesh.
    EXPECT_FALSE(Hover(80, 150));
    // The hover pass asks for a redraw when the pointer comes onto a vertex and when it leaves.
    EXPECT_TRUE(m_cManipulator.Hover(99, 150, &m_cCamera));
    EXPECT_TRUE(m_cManipulator.IsVertexHovered());
    EXPECT_FALSE(m_cManipulator.Hover(98, 150, &m_cCamera));
    EXPECT_TRUE(m_cManipulator.Hover(80, 150, &m_cCamera));
    EXPECT_FALSE(m_cManipulator.IsVertexHovered());

    ASSERT_TRUE(m_cManipulator.PickForVertexEditing(99, 152, &m_cCamera));
    ASSERT_EQ(m_cManipulator.NumVerticesSelected(), 1);
    const std::vector<OrlVec3> vSelected = m_cManipulator.SelectedVertexPositions();
    EXPECT_NEAR(vSelected[0].x, 0.0f, 1e-5f);
    EXPECT_NEAR(vSelected[0].y, 0.5f, 1e-5f);
    // Off the mesh: no hit, the selection stays.
    EXPECT_FALSE(m_cManipulator.PickForVertexEditing(60, 150, &m_cCamera));
    EXPECT_EQ(m_cManipulator.NumVerticesSelected(), 1);
}

TEST_F(NodeManipulatorVertex, CtrlAddsToTheSelectionAndDeleteRemovesItUnderOneUndoRecord)
{
    ASSERT_TRUE(Pick(0.3f, 0.3f));
    ASSERT_TRUE(Pick(0.7f, 0.4f));
    EXPECT_EQ(m_cManipulator.NumVerticesSelected(), 1);
    dvtest::SysApp().SetModifiers(false, true, false);
    ASSERT_TRUE(Pick(0.3f, 0.3f));
    EXPECT_EQ(m_cManipulator.NumVerticesSelected(), 2);

    CVertexEditor* pEditor = m_cManipulator.CurrentVertexEditor(false);
    ASSERT_NE(pEditor, nullptr);
    // Outside the vertex tool Delete is not taken.
    m_cManipulator.SetFreeHandMode(CNodeManipulator::TOOL_BEND);
    EXPECT_FALSE(m_cManipulator.Delete());
    m_cManipulator.SetFreeHandMode(CNodeManipulator::TOOL_VERTEX);
    dvtest::SysApp().Clear();
    ASSERT_TRUE(m_cManipulator.Delete());
    const auto vUndo = dvtest::SysApp().UndoCalls();
    ASSERT_EQ(vUndo.size(), 1u);
    EXPECT_EQ(vUndo[0].m_pObject, m_pNode);
    EXPECT_EQ(vUndo[0].m_strLabel, "delete vertex");
    // (0.3, 0.3) and (0.7, 0.4) are vertices 3 x 11 + 3 and 4 x 11 + 7.
    std::vector<unsigned int> vDeleted;
    for (unsigned int i = 0; i < pEditor->DeletedFlags().size(); ++i)
    {
        if (pEditor->DeletedFlags()[i] != 0)
            vDeleted.push_back(i);
    }
    EXPECT_EQ(vDeleted, (std::vector<unsigned int>{36, 51}));
    EXPECT_TRUE(pEditor->IsEdited());
    EXPECT_EQ(m_cManipulator.NumVerticesSelected(), 0);
}

TEST_F(NodeManipulatorVertex, SpacePlacesACustomVertexWhereTheRayMeetsTheSurface)
{
    dvtest::SysApp().SetCharacterDown(' ', true);
    ASSERT_TRUE(Pick(0.25f, 0.62f));
    CVertexEditor* pEditor = m_cManipulator.CurrentVertexEditor(false);
    ASSERT_NE(pEditor, nullptr);
    ASSERT_EQ(pEditor->CustomVertices().size(), 1u);
    EXPECT_NEAR(pEditor->CustomVertices()[0].x, 0.25f, 1e-4f);
    EXPECT_NEAR(pEditor->CustomVertices()[0].y, 0.62f, 1e-4f);
    EXPECT_EQ(m_cManipulator.NumVerticesSelected(), 0);
    // Off the surface nothing is placed.
    EXPECT_FALSE(m_cManipulator.PickForVertexEditing(20, 20, &m_cCamera));
    EXPECT_EQ(pEditor->CustomVertices().size(), 1u);
}
} // namespace
