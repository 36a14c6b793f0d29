// The screen-space manipulator's move through hand-built cameras: the start point under the pointer and
// its plane facing the view, targets following the pointer from their starting translations, control
// points with their handle points and undo records, and the steps that must move nothing.
#include "ui/editing/CScreenSpaceManipulator.h"

#include "model/tree/CControlPoint.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/UndoLabels.h"
#include "tests/support/model/TestNode.h"
#include "tests/ui/editing/ManipulatorCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using dvtest::CManipulatorTarget;

// The view is square, so at 100 pixels per unit it spans world -1 to 1 on both axes, with the
// origin at pixel (100, 100).
constexpr int c_nSize = 200;

// Looks down -z at the origin from z = 10, 100 pixels per unit: window (100 + 100 x, 100 + 100 y) shows
// world (x, y), and window depth 0 lies on the near plane at z = 9.9.
OrlCameraDescription TopCamera(const OrlVec3& vecEye = OrlVec3(0.0f, 0.0f, 10.0f))
{
    // The last argument picks a parallel projection: one pixel is 0.01 units at any depth, which
    // lets the tests state exact results. The perspective case below passes false.
    return dvtest::ManipulatorCamera(vecEye, OrlVec3(0.0f, 1.0f, 0.0f), c_nSize, true);
}

// Compares per component, with room for float rounding in unprojection; the label tells which step
// of a test failed.
void ExpectNear(const OrlVec3& vecExpected, const OrlVec3& vecActual, const std::string& strWhat)
{
    EXPECT_NEAR(vecExpected.x, vecActual.x, 1e-4f) << strWhat;
    EXPECT_NEAR(vecExpected.y, vecActual.y, 1e-4f) << strWhat;
    EXPECT_NEAR(vecExpected.z, vecActual.z, 1e-4f) << strWhat;
}

std::vector<std::string> UndoLabels()
{
    return dvtest::RecordedUndoLabels();
}

// GoogleTest builds a new fixture for each test, so the targets and the manipulator start fresh.
// The undo records do not: they sit in the shared SysApp.
class ScreenSpaceManipulator : public testing::Test
{
protected:
    void SetUp() override
    {
        // Several tests count the undo records exactly or read them by index, so records left by
        // an earlier test would break them.
        dvtest::SysApp().Clear();
        // Both targets start off the drag plane and at different depths, so a target that snapped
        // to the plane or to the pointer would show up in its z.
        m_cFirst.SetTranslation(OrlVec3(1.0f, 2.0f, 3.0f));
        m_cSecond.SetTranslation(OrlVec3(-1.0f, 0.0f, 0.5f));
    }

    OrlCameraDescription m_cCamera = TopCamera();
    CManipulatorTarget m_cFirst;
    CManipulatorTarget m_cSecond;
    CScreenSpaceManipulator m_cMove;
};

TEST_F(ScreenSpaceManipulator, InitLaysThePlaneThroughThePointUnderThePointerFacingTheCamera)
{
    // Pixel (150, 80) gives x = (150 - 100) / 100 = 0.5 and y = (80 - 100) / 100 = -0.2; depth 0
    // gives z = 9.9.
    m_cMove.Init(&m_cCamera, OrlIVec2(150, 80), 0.0f, {&m_cFirst, &m_cSecond});
    ASSERT_TRUE(m_cMove.IsActive());
    ExpectNear(OrlVec3(0.5f, -0.2f, 9.9f), m_cMove.GetStartPoint(), "start point");
    ExpectNear(OrlVec3(0.0f, 0.0f, 1.0f), m_cMove.GetPlane().Normal(), "normal");
    // The plane satisfies normal · point + d = 0, so with normal +z through z = 9.9, d is -9.9.
    EXPECT_NEAR(m_cMove.GetPlane().d, -9.9f, 1e-4f);
    ASSERT_EQ(m_cMove.GetTargets(), (std::vector<OrlDisplayObject*>{&m_cFirst, &m_cSecond}));
    // Init itself records the undo state, once per target and in target order, before any step has
    // moved them.
    EXPECT_EQ(UndoLabels(),
              (std::vector<std::string>{"screen space translation", "screen space translation"}));
    EXPECT_EQ(dvtest::SysApp().UndoCalls()[0].m_pObject, &m_cFirst);
}

TEST_F(ScreenSpaceManipulator, TargetsFollowThePointerFromWhereTheyStartedEachStep)
{
    m_cMove.Init(&m_cCamera, OrlIVec2(100, 100), 0.0f, {&m_cFirst, &m_cSecond});
    m_cMove.Manipulate(&m_cCamera, OrlIVec2(150, 100));
    ExpectNear(OrlVec3(1.5f, 2.0f, 3.0f), m_cFirst.GetTranslation(), "first step");
    ExpectNear(OrlVec3(-0.5f, 0.0f, 0.5f), m_cSecond.GetTranslation(), "first step");
    // Each step is measured from the start, not from the previous step.
    m_cMove.Manipulate(&m_cCamera, OrlIVec2(120, 70));
    // The pointer is 20 pixels right of the start and 30 below it in y: (1 + 0.2, 2 - 0.3). Adding
    // to the first step would have given x = 1.7.
    ExpectNear(OrlVec3(1.2f, 1.7f, 3.0f), m_cFirst.GetTranslation(), "second step");
    ExpectNear(OrlVec3(-0.8f, -0.3f, 0.5f), m_cSecond.GetTranslation(), "second step");
    // Landing on the start point exactly moves nothing: the targets stay where the last step put them.
    m_cMove.Manipulate(&m_cCamera, OrlIVec2(100, 100));
    ExpectNear(OrlVec3(1.2f, 1.7f, 3.0f), m_cFirst.GetTranslation(), "back at the start");
    // A perspective view moves the start point within its plane too.
    const OrlCameraDescription cPerspective =
        dvtest::ManipulatorCamera(OrlVec3(0.0f, 0.0f, 10.0f), OrlVec3(0.0f, 1.0f, 0.0f), c_nSize, false);
    CManipulatorTarget cThird;
    CScreenSpaceManipulator cMove;
    cMove.Init(&cPerspective, OrlIVec2(100, 100), 0.5f, {&cThird});
    // Depth 0.5 puts the plane beyond the near plane. Its z is kept only to scale the tolerance
    // below, because the rounding error of a difference grows with the size of the coordinates.
    const float fPlaneZ = cMove.GetStartPoint().z;
    cMove.Manipulate(&cPerspective, OrlIVec2(160, 100));
    // Only the direction is checked, as the distance per pixel depends on the perspective and the
    // depth.
    EXPECT_GT(cThird.GetTranslation().x, 0.0f);
    EXPECT_NEAR(cThird.GetTranslation().y, 0.0f, 1e-5f);
    EXPECT_NEAR(cThird.GetTranslation().z, 0.0f, 1e-4f * std::max(1.0f, std::fabs(fPlaneZ)));
}

TEST_F(ScreenSpaceManipulator, RaysAlongThePlaneOrMeetingItBehindTheCameraMoveNothing)
{
    struct SCase
    {
        const char* m_pszWhat;
        // Used for the step only; Init takes the top camera, so the plane is the same in each
        // case.
        OrlCameraDescription m_cStepCamera;
    };
    // The plane is z = 9.9 facing +z.
    const SCase asCases[] = {
        {"a side view: rays run along the plane",
         dvtest::ManipulatorCamera(OrlVec3(10.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, 1.0f), c_nSize, true)},
        {"a view from below: rays leave the plane's back",
         dvtest::ManipulatorCamera(OrlVec3(0.0f, 0.0f, -10.0f), OrlVec3(0.0f, 1.0f, 0.0f), c_nSize, true)},
        {"a view down from below the plane: it lies behind the camera", TopCamera(OrlVec3(0.0f, 0.0f, 5.0f))},
        {"a view whose pointer cannot be unprojected", OrlCameraDescription()},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_pszWhat);
        // The target is shared by all cases, so it goes back to its start before each Init reads
        // it.
        m_cFirst.SetTranslation(OrlVec3(1.0f, 2.0f, 3.0f));
        m_cMove.Init(&m_cCamera, OrlIVec2(100, 100), 0.0f, {&m_cFirst});
        // Under the top camera this pointer would shift the target by (0.3, -0.4), so an unchanged
        // translation means the step was rejected, not that it was zero.
        m_cMove.Manipulate(&sCase.m_cStepCamera, OrlIVec2(130, 60));
        EXPECT_EQ(m_cFirst.GetTranslation(), OrlVec3(1.0f, 2.0f, 3.0f));
        // A rejected step leaves the move active.
        EXPECT_TRUE(m_cMove.IsActive());
    }
}

TEST_F(ScreenSpaceManipulator, AnUnprojectablePointerEndsInitAndADeletedTargetEndsTheMove)
{
    // A valid move comes first, so that the failing Init has a running move and a target to drop.
    m_cMove.Init(&m_cCamera, OrlIVec2(100, 100), 0.0f, {&m_cFirst});
    const OrlCameraDescription cBroken;
    m_cMove.Init(&cBroken, OrlIVec2(100, 100), 0.5f, {&m_cFirst});
    EXPECT_FALSE(m_cMove.IsActive());
    EXPECT_TRUE(m_cMove.GetTargets().empty());
    m_cMove.Init(nullptr, OrlIVec2(100, 100), 0.5f, {&m_cFirst});
    EXPECT_FALSE(m_cMove.IsActive());

    m_cMove.Init(&m_cCamera, OrlIVec2(100, 100), 0.0f, {&m_cFirst, &m_cSecond});
    // Removing one held target ends the whole move, for the remaining target too.
    m_cMove.RemoveTarget(&m_cSecond);
    EXPECT_FALSE(m_cMove.IsActive());
    EXPECT_TRUE(m_cMove.GetTargets().empty());
    // With no active move, a step does nothing.
    m_cMove.Manipulate(&m_cCamera, OrlIVec2(150, 100));
    EXPECT_EQ(m_cFirst.GetTranslation(), OrlVec3(1.0f, 2.0f, 3.0f));
    // An object the move does not hold leaves it running.
    m_cMove.Init(&m_cCamera, OrlIVec2(100, 100), 0.0f, {&m_cFirst});
    m_cMove.RemoveTarget(&m_cSecond);
    EXPECT_TRUE(m_cMove.IsActive());
    m_cMove.Clear();
    EXPECT_FALSE(m_cMove.IsActive());
}

TEST_F(ScreenSpaceManipulator, TheSameObjectListedTwiceMovesOnce)
{
    m_cMove.Init(&m_cCamera, OrlIVec2(100, 100), 0.0f, {&m_cFirst, &m_cFirst});
    EXPECT_EQ(m_cMove.GetTargets().size(), 2u);
    // 50 pixels are 0.5 units, so y goes from 2 to 2.5; applying the shift once per list entry
    // would give 3.
    m_cMove.Manipulate(&m_cCamera, OrlIVec2(100, 150));
    ExpectNear(OrlVec3(1.0f, 2.5f, 3.0f), m_cFirst.GetTranslation(), "listed twice");
}

TEST_F(ScreenSpaceManipulator, ACentreControlPointBringsItsHandlesAndAHandleMovesAlone)
{
    // Declared before the control points, which are given its address, so it is destroyed after
    // them.
    dvtest::CTestNode cNode;
    CControlPoint cCentre(&cNode, CControlPoint::PART_CENTER);
    CControlPoint cIn(&cNode, CControlPoint::PART_IN_HANDLE);
    CControlPoint cOut(&cNode, CControlPoint::PART_OUT_HANDLE);
    cCentre.SetNeighbours(&cIn, &cOut);
    cCentre.SetTranslation(OrlVec3(0.0f, 0.0f, 0.0f));
    cIn.SetTranslation(OrlVec3(-1.0f, 0.0f, 0.0f));
    cOut.SetTranslation(OrlVec3(1.0f, 0.0f, 0.0f));

    m_cMove.Init(&m_cCamera, OrlIVec2(100, 100), 0.0f, {&cCentre});
    // Only the centre was passed in; Init adds its two neighbours, placed ahead of it.
    EXPECT_EQ(m_cMove.GetTargets(), (std::vector<OrlDisplayObject*>{&cIn, &cOut, &cCentre}));
    // One record, on the node.
    ASSERT_EQ(dvtest::SysApp().UndoCalls().size(), 1u);
    EXPECT_EQ(dvtest::SysApp().UndoCalls()[0].m_pObject, &cNode);
    EXPECT_EQ(dvtest::SysApp().UndoCalls()[0].m_strLabel, "screen space translation");
    m_cMove.Manipulate(&m_cCamera, OrlIVec2(100, 130));
    ExpectNear(OrlVec3(0.0f, 0.3f, 0.0f), cCentre.GetTranslation(), "centre");
    ExpectNear(OrlVec3(-1.0f, 0.3f, 0.0f), cIn.GetTranslation(), "in-handle");
    ExpectNear(OrlVec3(1.0f, 0.3f, 0.0f), cOut.GetTranslation(), "out-handle");

    // A handle alone: records for its node and for itself, and nothing else moves.
    dvtest::SysApp().Clear();
    // The handle's start is read anew at this Init, so it sets out from (1, 0.3, 0), where the
    // centre's drag left it.
    m_cMove.Init(&m_cCamera, OrlIVec2(100, 100), 0.0f, {&cOut});
    ASSERT_EQ(dvtest::SysApp().UndoCalls().size(), 2u);
    EXPECT_EQ(dvtest::SysApp().UndoCalls()[0].m_pObject, &cNode);
    EXPECT_EQ(dvtest::SysApp().UndoCalls()[1].m_pObject, &cOut);
    m_cMove.Manipulate(&m_cCamera, OrlIVec2(110, 100));
    ExpectNear(OrlVec3(1.1f, 0.3f, 0.0f), cOut.GetTranslation(), "handle alone");
    // The link works one way: a centre takes its handles along, but a handle does not pull its
    // centre.
    ExpectNear(OrlVec3(0.0f, 0.3f, 0.0f), cCentre.GetTranslation(), "centre stays");
    // Locals are destroyed in reverse order, so the handles go before the centre; unlinking keeps
    // it from holding pointers to destroyed objects.
    cCentre.SetNeighbours(nullptr, nullptr);
}
} // namespace
