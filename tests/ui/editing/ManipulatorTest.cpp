// The transform manipulator without a context: handles, hover, drags and their edge cases, driven through
// camera records built by hand (an orthographic view of 100 pixels per unit), as the display system hands
// them over.
#include "ui/editing/CManipulator.h"

#include "tests/ui/editing/ManipulatorCamera.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "generators/subdiv/CSubDivNode.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/node/CNodeRecords.h"
#include "model/tree/CControlPoint.h"
#include "model/tree/CTreeModel.h"
#include "scene/OrlLight.h"
#include "tests/support/model/TestNode.h"

#include "framework/OrlDisplayObject.h"
#include "tests/support/TestSysApp.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using dvtest::SysApp;

// A scene object with all three transform groups that refreshes its world transforms.
class CMovable : public dvtest::CManipulatorTarget
{
public:
    // Refreshes the stored world transforms of this object and its children.
    void Refresh()
    {
        SetCompositeTransform(ComputeCompositeTransform());
        for (OrlDisplayObject* pChild : GetChildren())
            static_cast<CMovable*>(pChild)->Refresh();
    }
};

constexpr int c_nSize = 400;
constexpr float c_fPixelsPerUnit = 100.0f;

// An orthographic view of the origin from vecEye, c_nSize pixels square.
OrlCameraDescription Camera(const OrlVec3& vecEye, const OrlVec3& vecUp, float fNear = 0.1f,
                            float fFar = 100.0f)
{
    return dvtest::ManipulatorCamera(vecEye, vecUp, c_nSize, true, c_fPixelsPerUnit, fNear, fFar);
}

// Looking down the z axis, x to the right and y up: world (x, y) is at pixel 200 + 100 (x, y).
OrlCameraDescription TopView()
{
    return Camera(OrlVec3(0.0f, 0.0f, 10.0f), OrlVec3(0.0f, 1.0f, 0.0f));
}

OrlMouseState Mouse(float fX, float fY)
{
    OrlMouseState cMouse;
    cMouse.SetCoords(OrlVec2(fX, fY));
    cMouse.SetButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, true);
    return cMouse;
}

constexpr float c_fCentre = 0.5f * static_cast<float>(c_nSize);

class ManipulatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SysApp().Clear();
        m_cCamera = TopView();
        // As the tree window's default "Manipulator:Size scale" of 1 sets it.
        m_cManipulator.SetSizeScale(1.0f);
    }
    void TearDown() override { SysApp().Clear(); }

    void Target(std::vector<OrlDisplayObject*> vObjects, unsigned int uiMask)
    {
        m_cManipulator.SetPartMask(uiMask);
        m_cManipulator.UpdateManipulatorList(&m_cCamera, vObjects);
    }
    // A press at window pixel (x, y), moves to each further point, then the release.
    bool Drag(float fX, float fY, const std::vector<OrlVec2>& vPath,
              const CManipulator::SSnapSettings* pSnap = nullptr)
    {
        if (!m_cManipulator.InitManipulating(&m_cCamera, Mouse(fX, fY), static_cast<int>(fX),
                                             static_cast<int>(fY)))
            return false;
        OrlVec2 vecLast(fX, fY);
        for (const OrlVec2& vecPoint : vPath)
        {
            OrlVec2 vecMotion(vecPoint.x - vecLast.x, vecPoint.y - vecLast.y);
            m_cManipulator.AdvanceManipulators(&m_cCamera, Mouse(vecPoint.x, vecPoint.y), vecMotion, pSnap);
            vecLast = vecPoint;
        }
        m_cManipulator.EndManipulation();
        return true;
    }

    OrlCameraDescription m_cCamera;
    CManipulator m_cManipulator;
};

void ExpectNear(const OrlVec3& vecExpected, const OrlVec3& vecActual, float fTolerance = 1e-4f)
{
    EXPECT_NEAR(vecExpected.x, vecActual.x, fTolerance);
    EXPECT_NEAR(vecExpected.y, vecActual.y, fTolerance);
    EXPECT_NEAR(vecExpected.z, vecActual.z, fTolerance);
}

TEST(ManipulatorTables, ModesMasksAndRounding)
{
    EXPECT_STREQ("rotate [tumble]", CManipulator::apszModes[10]);
    EXPECT_STREQ("redo", CManipulator::apszModes[19]);
    EXPECT_STREQ("parent", CManipulator::apszCoordinates[1]);
    CManipulator c;
    for (unsigned int uiMask :
         {CManipulator::c_uiTranslationParts, CManipulator::c_uiRotationParts, CManipulator::c_uiScaleParts})
    {
        c.SetPartMask(uiMask);
        EXPECT_TRUE(c.ShowX() && c.ShowY() && c.ShowZ()) << uiMask;
    }
    c.SetPartMask(CManipulator::c_uiScaleParts);
    EXPECT_TRUE(c.Scaling());
    EXPECT_FALSE(c.Translating() || c.Rotating());
    c.SetSizeScale(1.0f);
    EXPECT_FLOAT_EQ(0.75f, c.GetSizeScale());
    // To the nearest, halves away from zero, on both sides of zero.
    const float aafCases[][2] = {{1.7f, 2.0f},   {0.2f, 0.0f},  {0.5f, 1.0f},  {-0.7f, -1.0f},
                                 {-1.7f, -2.0f}, {-0.2f, 0.0f}, {-0.5f, -1.0f}};
    for (const auto& afCase : aafCases)
        EXPECT_EQ(afCase[1], CManipulator::Round(afCase[0])) << afCase[0];
}

TEST_F(ManipulatorTest, TheGizmoSpansAHundredScaledPixelsAndStaysFiniteWhenFarEqualsNear)
{
    CMovable cObject;
    Target({&cObject}, CManipulator::c_uiTranslationParts);
    // Size scale 1 is stored as 0.75: 75 pixels, 0.75 units at 100 pixels per unit.
    EXPECT_NEAR(0.75f, m_cManipulator.GetSize(), 1e-4f);
    m_cCamera.m_fFarPlane = m_cCamera.m_fNearPlane;
    m_cManipulator.PrepareHandles(&m_cCamera);
    EXPECT_FLOAT_EQ(75.0f, m_cManipulator.GetSize());
    EXPECT_FALSE(m_cManipulator.GetHandles().empty());
}

TEST_F(ManipulatorTest, AnAxisBeatsAPlaneMarkerAndARingSegmentBeatsTheDisc)
{
    CMovable cObject;
    Target({&cObject}, CManipulator::c_uiTranslationParts);
    // Seen from above the xz marker lies on the x axis: the axis, listed first, wins.
    EXPECT_EQ(CManipulator::MODE_TRANSLATE_X,
              m_cManipulator.CheckHandles(static_cast<int>(c_fCentre + 70.0f), 200, false));
    EXPECT_EQ(CManipulator::MODE_TRANSLATE_XY, m_cManipulator.CheckHandles(272, 268, false));
    EXPECT_EQ(CManipulator::MODE_NONE, m_cManipulator.CheckHandles(100, 100, false));
    // Scaling turns the same handles into scale modes.
    Target({&cObject}, CManipulator::c_uiScaleParts);
    EXPECT_EQ(CManipulator::MODE_SCALE_X,
              m_cManipulator.CheckHandles(static_cast<int>(c_fCentre + 70.0f), 200, false));

    // A view tilted a little from above: the z ring's near half is the lower half of the screen.
    m_cCamera = Camera(OrlVec3(0.0f, -1.0f, 10.0f), OrlVec3(0.0f, 1.0f, 0.0f));
    Target({&cObject}, CManipulator::c_uiRotationParts);
    const float fRing = 52.5f; // 100 x 0.75 x 0.7 pixels
    const int nRingX = static_cast<int>(std::lround(c_fCentre + fRing * 0.5f));
    const int nRingY = static_cast<int>(std::lround(c_fCentre - fRing * 0.866f * 0.995f));
    EXPECT_EQ(CManipulator::MODE_ROTATE_Z, m_cManipulator.CheckHandles(nRingX, nRingY, false));
    // Up and to the left no ring is near: the tumble disc reaches 100 x 0.75 x 0.7 + 5 = 57.5 pixels.
    const float fDiagonal = 1.0f / std::sqrt(2.0f);
    const auto At = [fDiagonal](float fRadius)
    { return std::lround(static_cast<double>(c_fCentre + fRadius * fDiagonal * 1.0f)); };
    EXPECT_EQ(
        CManipulator::MODE_ROTATE_TUMBLE,
        m_cManipulator.CheckHandles(static_cast<int>(400 - At(57.0f)), static_cast<int>(At(57.0f)), false));
    EXPECT_EQ(CManipulator::MODE_NONE, m_cManipulator.CheckHandles(static_cast<int>(400 - At(58.5f)),
                                                                   static_cast<int>(At(58.5f)), false));
}

TEST_F(ManipulatorTest, OnlyTheViewersHalfOfTheRingsIsPickable)
{
    CMovable cObject;
    m_cCamera = Camera(OrlVec3(0.0f, -1.0f, 10.0f), OrlVec3(0.0f, 1.0f, 0.0f));
    Target({&cObject}, CManipulator::c_uiRotationParts);
    // 30 degrees right of straight down and of straight up, away from the other two rings.
    const int nX = static_cast<int>(std::lround(c_fCentre + 52.5f * 0.5f));
    const int nDown = static_cast<int>(std::lround(c_fCentre - 52.5f * 0.866f * 0.995f));
    const int nUp = static_cast<int>(std::lround(c_fCentre + 52.5f * 0.866f * 0.995f));
    EXPECT_EQ(CManipulator::MODE_ROTATE_Z, m_cManipulator.CheckHandles(nX, nDown, false));
    // The far half of the z ring is clipped away; only the disc answers there.
    EXPECT_EQ(CManipulator::MODE_ROTATE_TUMBLE, m_cManipulator.CheckHandles(nX, nUp, false));
}

TEST_F(ManipulatorTest, ATranslateDragMovesAlongTheAxisWithSnappingAndRecordsOneUndoEach)
{
    CMovable cObject;
    cObject.SetTranslation(OrlVec3(0.2f, 0.0f, 0.0f));
    cObject.Refresh();
    Target({&cObject}, CManipulator::c_uiTranslationParts);
    const float fX = c_fCentre + 20.0f + 60.0f;
    CManipulator::SSnapSettings sSnap;
    sSnap.m_bTransOn = true;
    sSnap.m_fTransUnits = 0.5f;
    // 20 pixels along x and 30 across it: 0.2 along x, snapped to the 0.5 grid.
    ASSERT_TRUE(Drag(fX, c_fCentre,
                     {OrlVec2(fX + 10.0f, c_fCentre + 30.0f), OrlVec2(fX + 20.0f, c_fCentre + 30.0f)},
                     &sSnap));
    ExpectNear(OrlVec3(0.5f, 0.0f, 0.0f), cObject.GetTranslation());
    ASSERT_EQ(1u, SysApp().UndoCalls().size());
    EXPECT_EQ("manipulation", SysApp().UndoCalls()[0].m_strLabel);
    EXPECT_EQ(&cObject, SysApp().UndoCalls()[0].m_pObject);
    EXPECT_EQ("r[0.20, 0.00, 0.00]", m_cManipulator.GetRelativeText());
    EXPECT_EQ("a[0.50, 0.00, 0.00]", m_cManipulator.GetAbsoluteText());

    // A unit that is not above 0 turns snapping off instead of giving NaN.
    cObject.SetTranslation(OrlVec3(0.2f, 0.0f, 0.0f));
    cObject.Refresh();
    Target({&cObject}, CManipulator::c_uiTranslationParts);
    sSnap.m_fTransUnits = 0.0f;
    ASSERT_TRUE(Drag(fX, c_fCentre, {OrlVec2(fX + 20.0f, c_fCentre)}, &sSnap));
    ExpectNear(OrlVec3(0.4f, 0.0f, 0.0f), cObject.GetTranslation());
    // Negative values snap to the nearest grid line.
    cObject.SetTranslation(OrlVec3(0.0f, 0.0f, 0.0f));
    cObject.Refresh();
    Target({&cObject}, CManipulator::c_uiTranslationParts);
    sSnap.m_fTransUnits = 1.0f;
    ASSERT_TRUE(Drag(c_fCentre + 60.0f, c_fCentre, {OrlVec2(c_fCentre - 110.0f, c_fCentre)}, &sSnap));
    ExpectNear(OrlVec3(-2.0f, 0.0f, 0.0f), cObject.GetTranslation());
}

TEST_F(ManipulatorTest, APressOutsideTheHandlesStartsNothing)
{
    CMovable cObject;
    Target({&cObject}, CManipulator::c_uiTranslationParts);
    EXPECT_FALSE(Drag(20.0f, 20.0f, {OrlVec2(40.0f, 20.0f)}));
    EXPECT_EQ(CManipulator::MODE_NONE, m_cManipulator.GetCurrentMode());
    EXPECT_TRUE(SysApp().UndoCalls().empty());
    CManipulator cEmpty;
    EXPECT_FALSE(cEmpty.InitManipulating(&m_cCamera, Mouse(260.0f, 200.0f), 260, 200));
}

TEST_F(ManipulatorTest, AChildOfASelectedParentIsCarriedNotMoved)
{
    CMovable cParent;
    CMovable cChild;
    cParent.AddChild(&cChild, true);
    cChild.SetTranslation(OrlVec3(1.0f, 0.0f, 0.0f));
    cParent.Refresh();
    cParent.Select(true);
    cChild.Select(true);
    Target({&cParent, &cChild}, CManipulator::c_uiTranslationParts);
    // Two targets: world axes at their average, (0.5, 0, 0).
    ExpectNear(OrlVec3(0.5f, 0.0f, 0.0f), m_cManipulator.GetPivot());
    const float fX = c_fCentre + 50.0f + 60.0f;
    ASSERT_TRUE(Drag(fX, c_fCentre, {OrlVec2(fX + 30.0f, c_fCentre)}));
    ExpectNear(OrlVec3(0.3f, 0.0f, 0.0f), cParent.GetTranslation());
    ExpectNear(OrlVec3(1.0f, 0.0f, 0.0f), cChild.GetTranslation());
    cParent.RemoveChild(&cChild, true);
}

TEST_F(ManipulatorTest, AnObjectThatRefusesTranslationHoldsEveryTargetButTheTextShowsTheStep)
{
    CMovable cObject;
    CControlPoint cFirst(nullptr);
    cFirst.SetIndex(0);
    Target({&cObject, &cFirst}, CManipulator::c_uiTranslationParts);
    ASSERT_TRUE(Drag(c_fCentre + 60.0f, c_fCentre, {OrlVec2(c_fCentre + 90.0f, c_fCentre)}));
    ExpectNear(OrlVec3(0.0f, 0.0f, 0.0f), cObject.GetTranslation());
    EXPECT_EQ("r[0.30, 0.00, 0.00]", m_cManipulator.GetRelativeText());
}

TEST_F(ManipulatorTest, ScaleDragsGrowByAQuarterOfTheLargestComponentAndNeverReachZero)
{
    CMovable cObject;
    cObject.SetScale(OrlVec3(2.0f, 1.0f, 1.0f));
    cObject.Refresh();
    Target({&cObject}, CManipulator::c_uiScaleParts);
    // The x axis of the scaled object's frame, orthonormalised: 0.75 units along x.
    const float fX = c_fCentre + 40.0f;
    ASSERT_TRUE(Drag(fX, c_fCentre, {OrlVec2(fX, c_fCentre + 10.0f)}));
    ExpectNear(OrlVec3(2.5f, 1.0f, 1.0f), cObject.GetScale());

    // Dragged far down the scale stops at 1e-4 with its sign.
    cObject.SetScale(OrlVec3(2.0f, 1.0f, 1.0f));
    cObject.Refresh();
    Target({&cObject}, CManipulator::c_uiScaleParts);
    ASSERT_TRUE(Drag(fX, c_fCentre, {OrlVec2(fX, c_fCentre - 150.0f)}));
    const OrlVec3 vecScale = cObject.GetScale();
    EXPECT_GT(vecScale.x, 0.0f);
    EXPECT_NEAR(1e-4f, vecScale.x, 1e-6f);
    OrlMatrix4 matTransform;
    cObject.GetTransform(matTransform);
    EXPECT_TRUE(std::isfinite(matTransform.Determinant()));
    EXPECT_NE(0.0f, matTransform.Determinant());
}

TEST_F(ManipulatorTest, ARingDragTurnsADegreePerPixelAlongTheRing)
{
    CMovable cObject;
    m_cManipulator.SetCoordinateSystem(CManipulator::COORDINATES_PARENT);
    Target({&cObject}, CManipulator::c_uiRotationParts);
    // At the lower right the z ring runs up and to the right (a positive turn about z seen from above).
    const float fX = c_fCentre + 52.5f * 0.7071f;
    const float fY = c_fCentre - 52.5f * 0.7071f;
    ASSERT_TRUE(Drag(fX, fY, {OrlVec2(fX + 21.2f, fY + 21.2f)}));
    const OrlVec4 vecRotation = cObject.GetRotation();
    EXPECT_NEAR(1.0f, vecRotation.z, 1e-4f);
    EXPECT_NEAR(30.0f, vecRotation.w, 1.0f);
}

TEST_F(ManipulatorTest, ControlPointTargetsRecordTheirOwnersUndoAndTurnAboutTheFirstCentre)
{
    dvtest::CTestNode cOwner;
    CControlPoint cCentre(&cOwner);
    CControlPoint cLater(&cOwner);
    cCentre.SetIndex(3);
    cLater.SetIndex(6);
    cCentre.SetPositions(OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3(1.0f, 0.0f, 0.0f));
    cLater.SetPositions(OrlVec3(3.0f, 0.0f, 0.0f), OrlVec3(3.0f, 0.0f, 0.0f), OrlVec3(3.0f, 0.0f, 0.0f));
    Target({&cLater, &cCentre}, CManipulator::c_uiTranslationParts);
    ExpectNear(OrlVec3(1.0f, 0.0f, 0.0f), m_cManipulator.GetPivot());
    const float fX = c_fCentre + 100.0f + 60.0f;
    ASSERT_TRUE(Drag(fX, c_fCentre, {OrlVec2(fX, c_fCentre + 20.0f)}));
    ASSERT_EQ(2u, SysApp().UndoCalls().size());
    EXPECT_EQ("cp manipulation", SysApp().UndoCalls()[0].m_strLabel);
    EXPECT_EQ(&cOwner, SysApp().UndoCalls()[0].m_pObject);
    // A lone handle is not turned.
    CControlPoint cHandle(&cOwner, CControlPoint::PART_OUT_HANDLE);
    cHandle.SetIndex(4);
    Target({&cHandle}, CManipulator::c_uiRotationParts);
    EXPECT_FALSE(m_cManipulator.HasTargets());
}

// A hand-drawn sub-division trunk in its cage: its last curve point, dragged 10 along x by the gizmo,
// records its offset on the trunk with the trunk's undo step, marks the trunk's frame and the cage's nodes
// dirty (its hole cuts and faces depend on the trunk), and the next compute moves the trunk's end as far.
TEST_F(ManipulatorTest, ASubDivisionTrunksCurvePointMovesTheTrunkAndResetsItsCage)
{
    RegisterGenerationModes();
    RegisterGeneratorKinds();
    CTreeDocument cDocument;
    CTreeModel& cModel = cDocument.GetModel();
    CGenerator* pCage = CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate("Cage"));
    CGenerator* pTrunk = CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate("SubDiv"));
    ASSERT_NE(nullptr, pCage);
    ASSERT_NE(nullptr, pTrunk);
    ASSERT_NE(nullptr, CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), pCage));
    ASSERT_NE(nullptr, CObjectManager::NewLink(&cModel, pCage, pTrunk));
    pTrunk->SetName("Trunk");
    ASSERT_TRUE(cModel.EditProperty("Trunk", "Spine:Length", "20"));
    cModel.RandomizeWithSeed(1);
    cModel.Compute();
    ASSERT_EQ(1u, pTrunk->GetNodes().size());
    ASSERT_EQ(1u, pCage->GetNodes().size());
    CNode* pNode = pTrunk->GetNodes()[0];
    CNode* pCageNode = pCage->GetNodes()[0];
    ASSERT_TRUE(pNode->IsSubDivNode());
    ASSERT_TRUE(cModel.ConvertNodeToHandDrawn(pNode, false, false, false));
    cModel.Compute();
    pNode->UpdateControlPoints();
    const std::vector<std::unique_ptr<CControlPoint>>& vPoints = cModel.GetControlPoints();
    ASSERT_GE(vPoints.size(), 4u);
    CControlPoint* pEnd = vPoints.back().get();
    ASSERT_TRUE(pEnd->IsCenter());
    const OrlVec3 vecEnd = pEnd->GetTranslation();
    ASSERT_GT(vecEnd.z, 15.0f);
    CSubDivNode* pSubDiv = dynamic_cast<CSubDivNode*>(pNode);
    ASSERT_NE(nullptr, pSubDiv);
    ASSERT_FALSE(pSubDiv->m_vSamples.empty());
    const OrlVec3 vecSpineEnd = pSubDiv->m_vSamples.back().m_vPosition;
    EXPECT_FALSE(pNode->m_bFrameDirty.load());
    EXPECT_FALSE(pCageNode->m_bFrameDirty.load());
    SysApp().Clear();

    // From the side at 5 pixels a unit: world (x, z) at pixel 200 + 5 (x, z).
    m_cCamera = dvtest::ManipulatorCamera(OrlVec3(0.0f, -50.0f, 0.0f), OrlVec3(0.0f, 0.0f, 1.0f), c_nSize,
                                          true, 5.0f);
    Target({pEnd}, CManipulator::c_uiTranslationParts);
    ExpectNear(vecEnd, m_cManipulator.GetPivot());
    const float fX = c_fCentre + 5.0f * vecEnd.x + 60.0f;
    const float fY = c_fCentre + 5.0f * vecEnd.z;
    ASSERT_TRUE(Drag(fX, fY, {OrlVec2(fX + 10.0f, fY), OrlVec2(fX + 30.0f, fY), OrlVec2(fX + 50.0f, fY)}));
    ExpectNear(vecEnd + OrlVec3(10.0f, 0.0f, 0.0f), pEnd->GetTranslation(), 1e-3f);
    ASSERT_EQ(1u, SysApp().UndoCalls().size());
    EXPECT_EQ("cp manipulation", SysApp().UndoCalls()[0].m_strLabel);
    EXPECT_EQ(pNode, SysApp().UndoCalls()[0].m_pObject);
    ASSERT_NE(nullptr, pNode->m_pHandDrawn);
    const std::vector<OrlVec3>& vOffsets = pNode->m_pHandDrawn->m_vControlPointOffsets;
    ASSERT_LT(static_cast<std::size_t>(pEnd->GetIndex()), vOffsets.size());
    EXPECT_NEAR(10.0f, vOffsets[static_cast<std::size_t>(pEnd->GetIndex())].Length(), 1e-3f);
    EXPECT_TRUE(pNode->m_bFrameDirty.load());
    EXPECT_TRUE(pCageNode->m_bFrameDirty.load());

    cModel.Compute();
    ASSERT_FALSE(pSubDiv->m_vSamples.empty());
    // The curve takes the offset: the point comes back where it was dragged to, and the trunk's end (its
    // samples lie in the trunk's own frame, and its length stays 20) follows it a long way.
    EXPECT_GT((pSubDiv->m_vSamples.back().m_vPosition - vecSpineEnd).Length(), 5.0f);
    pNode->UpdateControlPoints();
    ASSERT_FALSE(cModel.GetControlPoints().empty());
    ExpectNear(vecEnd + OrlVec3(10.0f, 0.0f, 0.0f), cModel.GetControlPoints().back()->GetTranslation(),
               1e-3f);
    cModel.KillControlPoints(nullptr, true);
}

TEST_F(ManipulatorTest, OrientingTurnsAnAxisOntoAVectorEvenWhenTheyAreOpposite)
{
    CMovable cObject;
    Target({&cObject}, CManipulator::c_uiTranslationParts);
    for (const OrlVec3& vecTo : {OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, -1.0f)})
    {
        m_cManipulator.OrientVectorToVector(OrlVec3(0.0f, 0.0f, 1.0f), vecTo);
        OrlMatrix4 matTransform;
        cObject.GetTransform(matTransform);
        ExpectNear(vecTo, matTransform.Column(2));
    }
}

TEST_F(ManipulatorTest, MoveToPointPlacesTheTargetsInTheirParentsSpace)
{
    CMovable cParent;
    CMovable cChild;
    cParent.AddChild(&cChild, true);
    cParent.SetTranslation(OrlVec3(1.0f, 0.0f, 0.0f));
    cParent.Refresh();
    Target({&cChild}, CManipulator::c_uiTranslationParts);
    OrlLine cLine;
    m_cManipulator.MoveToPoint(OrlVec3(3.0f, 2.0f, 0.0f), OrlVec3(0.0f, 0.0f, -1.0f), nullptr, cLine);
    ExpectNear(OrlVec3(2.0f, 2.0f, 0.0f), cChild.GetTranslation());
    cParent.RemoveChild(&cChild, true);
}
// An object that moves by time while the pointer is held away from the press.
class CAnalogMovable : public CMovable
{
public:
    bool AllowAnalogTranslation() override { return true; }
};

TEST_F(ManipulatorTest, AnAnalogTargetKeepsMovingWhileThePointerStaysAway)
{
    CAnalogMovable cObject;
    Target({&cObject}, CManipulator::c_uiTranslationParts);
    ASSERT_TRUE(m_cManipulator.InitManipulating(&m_cCamera, Mouse(260.0f, 200.0f), 260, 200));
    OrlVec2 vecMotion(40.0f, 0.0f);
    m_cManipulator.AdvanceManipulators(&m_cCamera, Mouse(300.0f, 200.0f), vecMotion, nullptr);
    ASSERT_TRUE(m_cManipulator.IsAnalogManipulating());
    // 0.4 units from the press, 1 percent of it per frame.
    for (int i = 1; i <= 3; ++i)
    {
        m_cManipulator.Advance();
        ExpectNear(OrlVec3(0.004f * static_cast<float>(i), 0.0f, 0.0f), cObject.GetTranslation());
    }
    m_cManipulator.EndManipulation();
    EXPECT_FALSE(m_cManipulator.IsAnalogManipulating());
}

TEST_F(ManipulatorTest, TheTumbleTurnsAboutTheViewAxesPerMotion)
{
    CMovable cObject;
    m_cManipulator.SetCoordinateSystem(CManipulator::COORDINATES_PARENT);
    Target({&cObject}, CManipulator::c_uiRotationParts);
    // Inside the disc, away from the rings.
    ASSERT_TRUE(Drag(215.0f, 215.0f, {OrlVec2(315.0f, 215.0f)}));
    EXPECT_EQ("r[free rotate]", m_cManipulator.GetRelativeText());
    // 100 pixels to the right: 30 degrees about the view's up axis (world y here).
    const OrlVec4 vecRotation = cObject.GetRotation();
    EXPECT_NEAR(1.0f, std::fabs(vecRotation.y), 1e-4f);
    EXPECT_NEAR(30.0f, vecRotation.w, 1e-3f);
}

TEST_F(ManipulatorTest, TheLightGetsAHalfSizeGizmoInTheViewsCorner)
{
    OrlLight cLight;
    Target({&cLight}, CManipulator::c_uiRotationParts);
    ASSERT_TRUE(m_cManipulator.IsSpecialObjectSelect());
    // 32 pixels from the right and from the top of the 400-pixel view.
    double adPixel[3];
    const OrlVec3 p = m_cManipulator.GetPivot();
    gluProject(p.x, p.y, p.z, m_cCamera.m_adModelView, m_cCamera.m_adProjection, m_cCamera.m_aiViewport,
               &adPixel[0], &adPixel[1], &adPixel[2]);
    EXPECT_NEAR(368.0, adPixel[0], 0.01);
    EXPECT_NEAR(368.0, adPixel[1], 0.01);
    // Half size, on top of the rotation's 0.7.
    EXPECT_NEAR(0.75f * 0.7f * 0.5f, m_cManipulator.GetSize(), 1e-4f);

    // A view that cannot be unprojected keeps the previous place after its console line.
    OrlCameraDescription cBroken = m_cCamera;
    for (double& d : cBroken.m_adProjection)
        d = 0.0;
    m_cManipulator.UpdateManipulatorList(&cBroken, {&cLight});
    EXPECT_TRUE(SysApp().Contains("<error>Failed to compute overlay manipulator position\n"));
    ExpectNear(p, m_cManipulator.GetPivot());
}
} // namespace
