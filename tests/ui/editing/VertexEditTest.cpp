// The node manipulator's vertex editing on a node whose two edit skins are a grid of 10 x 10 cells over
// the unit square, seen from above at 100 pixels per unit: which skin is edited, the falloff distance,
// hover and pick through the pointer offsets, adding with Ctrl, custom vertices with Space, and deletion
// under one undo record.
#include "ui/editing/CEditHelper.h"
#include "ui/editing/CNodeManipulator.h"

#include "geometry/CVertexEditor.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/TestTreeBuilder.h"
#include "tests/ui/editing/DirectEditingNodes.h"
#include "tests/ui/editing/ManipulatorCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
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
        m_cManipulator.SetVertexManipulator(&m_cHelper);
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
    CEditHelper m_cHelper;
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

// Clearing the selected edits takes back only the selected vertices' moves; clearing all takes back every
// move. Each marks the edited node's frame for rebuilding.
TEST_F(NodeManipulatorVertex, ClearingSelectedEditsKeepsTheOthersAndClearingAllKeepsNone)
{
    // (0.3, 0.3) and (0.7, 0.4) are vertices 36 and 51; each is moved up through the helper.
    const OrlVec3 vecUp(0.0f, 0.0f, 0.25f);
    for (const OrlVec2& vecAt : {OrlVec2(0.3f, 0.3f), OrlVec2(0.7f, 0.4f)})
    {
        ASSERT_TRUE(Pick(vecAt.x, vecAt.y));
        m_cHelper.StartManipulating();
        m_cHelper.SetTranslation(OrlVec3(vecAt.x, vecAt.y, 0.0f) + vecUp);
        m_cManipulator.EndVertexEdit();
    }
    CVertexEditor* pEditor = m_cManipulator.CurrentVertexEditor(false);
    ASSERT_NE(pEditor, nullptr);
    ASSERT_VEC3_NEAR(pEditor->Moves()[36], vecUp, 1e-6f);
    ASSERT_VEC3_NEAR(pEditor->Moves()[51], vecUp, 1e-6f);

    ASSERT_TRUE(Pick(0.3f, 0.3f));
    m_pNode->m_bFrameDirty = false;
    m_cManipulator.VertexClearSelected();
    EXPECT_VEC3_NEAR(pEditor->Moves()[36], OrlVec3(0.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_VEC3_NEAR(pEditor->Moves()[51], vecUp, 1e-6f);
    EXPECT_TRUE(m_pNode->m_bFrameDirty);

    m_pNode->m_bFrameDirty = false;
    m_cManipulator.VertexClearAll();
    EXPECT_VEC3_NEAR(pEditor->Moves()[51], OrlVec3(0.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_TRUE(m_pNode->m_bFrameDirty);
}

TEST(EditHelper, IsAnInvisibleHelperWithTranslationAndRotationOnly)
{
    CEditHelper cHelper;
    const ORL_GUID sId = cHelper.GetClassID();
    const unsigned char aucExpected[16] = {0x5f, 0xb3, 0x07, 0xe8, 0xcb, 0xcf, 0x7c, 0x4f,
                                           0xa0, 0x82, 0xd3, 0xed, 0xab, 0x5c, 0xdc, 0xa9};
    EXPECT_EQ(std::memcmp(&sId, aucExpected, sizeof(aucExpected)), 0);
    EXPECT_EQ(cHelper.GetType(), "Edit Helper");
    EXPECT_EQ(cHelper.GetName(), "Edit Helper");
    EXPECT_NE(cHelper.GetTransformProperty(OrlTransform::TRANSFORM_TRANSLATION_X), nullptr);
    EXPECT_NE(cHelper.GetTransformProperty(OrlTransform::TRANSFORM_ROTATION_ANGLE), nullptr);
    EXPECT_EQ(cHelper.GetTransformProperty(OrlTransform::TRANSFORM_SCALE_X), nullptr);
    EXPECT_FALSE(cHelper.AllowTransformUndo());
    EXPECT_FALSE(cHelper.ContributesToSceneExtents());
    EXPECT_FALSE(cHelper.AllowHighPerformancePicking());
    EXPECT_EQ(cHelper.GetExtents().m_vecMin.x, 1.0f);
    EXPECT_EQ(cHelper.GetExtents().m_vecMax.x, -1.0f);
    // Without an editor a move changes nothing and records nothing.
    dvtest::SysApp().Clear();
    cHelper.StartManipulating();
    cHelper.SetTranslation(OrlVec3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(dvtest::SysApp().UndoCalls().empty());
    EXPECT_TRUE(dvtest::SysApp().PropertyBarRedraws().empty());
}

// A click places the helper on the picked vertex under one "Vertex move" record; a gizmo drag moves the
// helper, whose movement since the start becomes the editor's live move; the release captures it.
TEST_F(NodeManipulatorVertex, TheHelperCarriesAGizmoDragIntoTheEditorAndTheReleaseCapturesIt)
{
    dvtest::SysApp().Clear();
    ASSERT_TRUE(Pick(0.3f, 0.3f));
    CVertexEditor* pEditor = m_cManipulator.CurrentVertexEditor(false);
    ASSERT_NE(pEditor, nullptr);
    EXPECT_EQ(m_cHelper.GetVertexEditor(), pEditor);
    EXPECT_VEC3_NEAR(m_cHelper.GetTranslation(), OrlVec3(0.3f, 0.3f, 0.0f), 1e-5f);
    EXPECT_EQ(pEditor->GetTitle(), "Vertex 36");
    EXPECT_EQ(m_cManipulator.GetVertexEditSelectionString(), "Vertex 36");
    EXPECT_EQ(m_cManipulator.GetVertexEditVertexString().rfind("position: 0.3, 0.3, 0\n", 0), 0u);
    auto vUndo = dvtest::SysApp().UndoCalls();
    ASSERT_EQ(vUndo.size(), 1u);
    EXPECT_EQ(vUndo[0].m_strLabel, "Vertex move");
    EXPECT_EQ(vUndo[0].m_pObject, m_pNode);
    // Placing the helper did not reach the editor as a drag.
    EXPECT_VEC3_NEAR(pEditor->GetLiveMove(), OrlVec3(0.0f, 0.0f, 0.0f), 0.0f);

    // The gizmo's drag: a start, then poses measured from the start pose.
    dvtest::SysApp().Clear();
    m_cHelper.StartManipulating();
    m_cHelper.SetTranslation(OrlVec3(0.3f, 0.3f, 0.5f));
    m_cHelper.SetTranslation(OrlVec3(0.3f, 0.3f, 0.25f));
    EXPECT_VEC3_NEAR(pEditor->GetLiveMove(), OrlVec3(0.0f, 0.0f, 0.25f), 1e-6f);
    EXPECT_EQ(dvtest::SysApp().UndoCalls().size(), 1u);
    ASSERT_FALSE(dvtest::SysApp().PropertyBarRedraws().empty());
    EXPECT_TRUE(dvtest::SysApp().PropertyBarRedraws().back().m_bRefill);
    EXPECT_FALSE(dvtest::SysApp().PropertyBarRedraws().back().m_bImmediate);
    // A turn and back: the rotation handed on follows the helper, and the start pose gives none.
    const OrlVec4 vecStart = m_cHelper.GetRotation();
    m_cHelper.SetRotation(OrlVec4(0.0f, 0.0f, 1.0f, 30.0f));
    EXPECT_NEAR(pEditor->GetLiveRotation().w, 30.0f, 1e-3f);
    m_cHelper.SetRotation(vecStart);
    EXPECT_EQ(pEditor->GetLiveRotation().w, 0.0f);

    m_cManipulator.EndVertexEdit();
    EXPECT_VEC3_NEAR(pEditor->GetLiveMove(), OrlVec3(0.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_VEC3_NEAR(pEditor->Moves()[36], OrlVec3(0.0f, 0.0f, 0.25f), 1e-6f);
    // A later notice of the same pose (a rebuilt transform) is no second move.
    m_cHelper.SetTranslation(OrlVec3(0.3f, 0.3f, 0.25f));
    EXPECT_VEC3_NEAR(pEditor->GetLiveMove(), OrlVec3(0.0f, 0.0f, 0.0f), 0.0f);
    // Back at the start pose: a zero move.
    m_cHelper.StartManipulating();
    m_cHelper.SetTranslation(OrlVec3(0.3f, 0.3f, 0.25f));
    EXPECT_VEC3_NEAR(pEditor->GetLiveMove(), OrlVec3(0.0f, 0.0f, 0.0f), 0.0f);
}

TEST_F(NodeManipulatorVertex, SoftSelectionFollowsThePanelsSwitchAndFalloff)
{
    m_cManipulator.SetVertexFalloffDistance(2.0f);
    m_cManipulator.SetVertexEditFalloff(CNodeManipulator::FALLOFF_CONSTANT);
    ASSERT_TRUE(Pick(0.5f, 0.5f));
    CVertexEditor* pEditor = m_cManipulator.CurrentVertexEditor(false);
    ASSERT_NE(pEditor, nullptr);
    // The radius is the distance times the mesh scale (the grid's cells are 0.1 across: about 0.07).
    const float fRadius = 2.0f * pEditor->GetMeshScale();
    EXPECT_NEAR(fRadius, 2.0f * std::sqrt(0.005f), 1e-5f);
    EXPECT_EQ(pEditor->Vertices()[61].m_fWeight, 1.0f); // (0.6, 0.5) lies 0.1 away
    EXPECT_EQ(pEditor->Vertices()[62].m_fWeight, 0.0f); // (0.7, 0.5) lies 0.2 away
    EXPECT_TRUE(m_cManipulator.GetVertexSoftSelection());
    m_cManipulator.SetVertexSoftSelection(false);
    EXPECT_FALSE(pEditor->IsSoftSelection());
    EXPECT_EQ(pEditor->Vertices()[61].m_fWeight, 0.0f);
    EXPECT_EQ(pEditor->Vertices()[60].m_fWeight, 1.0f);
}
} // namespace
