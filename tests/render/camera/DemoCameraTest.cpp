/*
 * Predicts the demo camera's flights and checks them: a copy of the camera's random stream is
 * drawn first, then the flight that Advance picks from the model's extents is compared with
 * formulas worked from those draws. The end of a flight is kept in m_fNextPickTime, so the tests
 * pass explicit times and read that field to see whether a new flight was drawn; a mouse press
 * sets it back to 0. The later tests put a camera behind a CCamera view, built on the fixture's
 * grid and record, and check which mouse, zoom and idle calls the view hands on.
 */
#include "render/camera/CCamera.h"
#include "render/camera/CDemoCamera.h"

#include "tests/render/camera/ProjectionFixture.h"
#include "tests/support/DomainAsserts.h"

#include "framework/CRandom.h"
#include "framework/OrlFinite.h"
#include "framework/OrlInputState.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlPrimitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

using dvtest::ProjectionFixture;

namespace
{
// The sides are 4, 2 and 10, all different, so a formula that took the wrong axis would give
// another number.
const OrlBox3 c_cTree(OrlVec3(-2.0f, -1.0f, 0.0f), OrlVec3(2.0f, 1.0f, 10.0f));

// Two demo cameras whose random streams start at the same entry (made within one second of the clock).
void MakeTwins(std::unique_ptr<CDemoCamera>& pFirst, std::unique_ptr<CDemoCamera>& pSecond)
{
    for (int nTry = 0; nTry < 3; ++nTry)
    {
        pFirst = std::make_unique<CDemoCamera>();
        pSecond = std::make_unique<CDemoCamera>();
        // The draws are made on copies, so the comparison takes nothing from the cameras' own
        // streams and both still stand at their first entry.
        CRandom cA = pFirst->m_cRandom;
        CRandom cB = pSecond->m_cRandom;
        if (cA.GetNext() == cB.GetNext())
            return;
    }
    // FAIL returns without a value and so needs a void function; the pair comes back through the
    // two references instead.
    FAIL() << "the clock's second changed three times while two cameras were made";
}

OrlMatrix4 Transform(CDemoCamera& cCamera)
{
    OrlMatrix4 mat;
    cCamera.GetTransform(mat);
    return mat;
}

// A camera that counts what reaches it and answers a fixed state.
class CCountingCamera : public Orl3dCamera
{
public:
    explicit CCountingCamera(int nState) : m_nState(nState) {}
    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "Counting camera"; }
    void SetupCamera(OrlCameraDescription* /*pCamera*/) override {}
    // With 0 the view hands its input on; with 1 or 2 the view test below expects no press,
    // release, wheel, motion or zoom to arrive.
    int GetCameraState() override { return m_nState; }
    bool Advance() override { return m_bAnimates; }
    void MouseButtonPress(const OrlMouseState& /*cMouse*/) override { ++m_nPresses; }
    void MouseButtonRelease(const OrlMouseState& /*cMouse*/) override { ++m_nReleases; }
    void MouseWheelMotion(const OrlMouseState& /*cMouse*/, short /*nDelta*/) override { ++m_nWheels; }
    // Keeps the last motion instead of a count, so a test can tell a scaled motion from a raw one.
    // It stays zero as long as none arrives.
    void MouseMotion(const OrlMouseState& /*cMouse*/, const OrlVec2& vecMotion, bool& /*bMoved*/) override
    {
        m_vecMotion = vecMotion;
    }
    void Zoom(const OrlBox3& /*cBox*/, const OrlVec3&, const OrlVec3&, float) override { ++m_nZooms; }

    int m_nState;
    bool m_bAnimates = false;
    int m_nPresses = 0;
    int m_nReleases = 0;
    int m_nWheels = 0;
    int m_nZooms = 0;
    OrlVec2 m_vecMotion = OrlVec2::kZero;
};

using DemoCameraTest = ProjectionFixture;
} // namespace

TEST(DemoCamera, IsAnInvisibleCameraOfItsOwnNameAndTypeThatAlwaysAnimates)
{
    CDemoCamera cCamera;
    EXPECT_EQ("Demo camera", cCamera.GetName());
    EXPECT_EQ("Demo camera", cCamera.GetType());
    EXPECT_TRUE(cCamera.CanDraw3D());
    EXPECT_FALSE(cCamera.AllowHighPerformancePicking());
    EXPECT_TRUE(cCamera.Advance());
    EXPECT_EQ(0.0f, cCamera.m_fNextPickTime);
    const unsigned char aucExpected[16] = {0xDE, 0x12, 0x6F, 0x17, 0x31, 0x92, 0x7A, 0x40,
                                           0xAE, 0xCD, 0x6B, 0xA4, 0x86, 0xCA, 0x9B, 0x9C};
    const ORL_GUID cId = cCamera.GetClassID();
    // Compares the bytes as they lie in memory, so the order of the bytes inside each field counts
    // too.
    EXPECT_EQ(0, std::memcmp(&cId, aucExpected, sizeof(aucExpected)));
}

TEST(DemoCamera, AFlightIsDrawnFromTheExtentsWithTwentyOneDrawsAndLastsFourSeconds)
{
    CDemoCamera cCamera;
    // The copy has to be taken before Advance, which moves the camera's own stream on; afterwards
    // r[n] is the draw the camera makes as its number n + 1.
    CRandom cDraws = cCamera.m_cRandom;
    float r[22];
    for (float& f : r)
        f = cDraws.GetNext();

    ASSERT_TRUE(cCamera.Advance(1.0f, c_cTree));
    // L is the longest side (10), the centre (0, 0, 5).
    const float L = 10.0f;
    const float fAngle = 6.28318530717958647692f * r[0];
    // A draw of 0.5 puts the centre of the orbit 1.35 * 10 = 13.5 from the z axis, well outside
    // the box.
    const float d = (r[1] + 0.85f) * L;
    EXPECT_NEAR(std::cos(fAngle) * d, cCamera.m_vecViewpointCentre.x, 1e-4f);
    EXPECT_NEAR(std::sin(fAngle) * d, cCamera.m_vecViewpointCentre.y, 1e-4f);
    EXPECT_NEAR(10.0f * r[2], cCamera.m_vecViewpointCentre.z, 1e-4f);
    // The cube keeps the sign and favours slow rates: a draw of 0.5 gives 0, 0.75 gives 0.1 cubed
    // = 0.001, and 1 gives 0.008.
    EXPECT_NEAR(std::pow(0.4f * r[6] - 0.2f, 3.0f), cCamera.m_vecViewpointRates.x, 1e-6f);
    EXPECT_NEAR(std::pow(0.1f * r[8] - 0.05f, 3.0f), cCamera.m_vecViewpointRates.z, 1e-7f);
    EXPECT_NEAR((0.1f + 0.15f * r[9]) * L, cCamera.m_fViewpointRadius, 1e-5f);
    // The target circles a point near the middle, a little below the centre.
    EXPECT_NEAR(0.05f * 4.0f * (2.0f * r[10] - 1.0f), cCamera.m_vecTargetCentre.x, 1e-5f);
    EXPECT_NEAR(0.05f * 2.0f * (2.0f * r[11] - 1.0f), cCamera.m_vecTargetCentre.y, 1e-5f);
    // This runs from 3.5 for a draw of 0 to 4.25 for a draw of 1, against the centre's 5.
    EXPECT_NEAR(5.0f - 1.5f + 0.75f * r[12], cCamera.m_vecTargetCentre.z, 1e-5f);
    EXPECT_NEAR(0.005f * L * r[15] - 0.0025f * L, cCamera.m_vecTargetVelocity.z, 1e-6f);
    EXPECT_NEAR(0.1f * r[18] - 0.05f, cCamera.m_vecTargetRates.z, 1e-6f);
    EXPECT_NEAR(0.05f * L * r[19], cCamera.m_fTargetRadius, 1e-6f);
    // The flight was drawn at time 1 and lasts four seconds.
    EXPECT_EQ(5.0f, cCamera.m_fNextPickTime);
    // The 21st draw is taken too: the camera's stream goes on with the 22nd.
    EXPECT_EQ(r[21], cCamera.m_cRandom.GetNext());

    // The viewpoint and target orbit their centres at the absolute time.
    const OrlVec3 vecCentre = cCamera.m_vecViewpointCentre;
    const float R = cCamera.m_fViewpointRadius;
    const OrlVec3 w = cCamera.m_vecViewpointRates;
    // The step was made at time 1, so rate times time is the rate itself. The height swings by
    // half the radius.
    EXPECT_VEC3_NEAR(OrlVec3(vecCentre.x + R * std::cos(w.x), vecCentre.y + R * std::sin(w.y),
                             vecCentre.z + 0.5f * R * std::sin(w.z)),
                     cCamera.m_vecViewpoint, 1e-5f);

    // The transform looks from the viewpoint at the target with +Z up: the target lies ahead on the
    // camera's -Z axis, and the camera's X axis is level.
    const OrlMatrix4 matPlace = Transform(cCamera);
    // GetTransform gives camera to world, so its inverse is needed to bring the target into camera
    // space.
    OrlMatrix4 matView = matPlace;
    ASSERT_TRUE(matView.Invert());
    const OrlVec3 vecAhead = matView * cCamera.m_vecTarget;
    EXPECT_NEAR(0.0f, vecAhead.x, 1e-3f);
    EXPECT_NEAR(0.0f, vecAhead.y, 1e-3f);
    EXPECT_LT(vecAhead.z, 0.0f);
    // Element (2, 0) is the world z of the camera's X axis; zero means no roll.
    EXPECT_NEAR(0.0f, matPlace(2, 0), 1e-4f);

    // Within the flight the centres drift by their velocities; after four seconds a new flight is drawn.
    const OrlVec3 vecVelocity = cCamera.m_vecViewpointVelocity;
    cCamera.Advance(3.0f, c_cTree);
    // Two seconds have passed since the step at time 1, hence the factor 2.
    EXPECT_VEC3_NEAR(vecCentre + vecVelocity * 2.0f, cCamera.m_vecViewpointCentre, 1e-4f);
    EXPECT_EQ(5.0f, cCamera.m_fNextPickTime);
    cCamera.Advance(5.5f, c_cTree);
    // The new end counts from the step that drew the flight, 5.5 + 4, and not from the old end,
    // which would give 9.
    EXPECT_EQ(9.5f, cCamera.m_fNextPickTime);
}

TEST(DemoCamera, TwinsMadeWithinASecondFlyTheSameFlights)
{
    std::unique_ptr<CDemoCamera> pFirst;
    std::unique_ptr<CDemoCamera> pSecond;
    MakeTwins(pFirst, pSecond);
    ASSERT_TRUE(pFirst && pSecond);
    // The steps cover both paths: 0.5 draws a flight up to 4.5, 2.0 lies inside it, 4.75 draws one
    // up to 8.75, 9.0 draws the next and 9.1 lies inside that.
    for (const float fTime : {0.5f, 2.0f, 4.75f, 9.0f, 9.1f})
    {
        pFirst->Advance(fTime, c_cTree);
        pSecond->Advance(fTime, c_cTree);
        // Exact equality is right here, since equal draws go through the same arithmetic.
        EXPECT_EQ(Transform(*pFirst), Transform(*pSecond)) << "at " << fTime;
        EXPECT_EQ(pFirst->m_fNextPickTime, pSecond->m_fNextPickTime);
    }
}

TEST(DemoCamera, AModelBelowTheGroundIsViewedFromBetweenItsTopAndTheGround)
{
    // The top is at -3 and the ground at 0, so the height of the orbit's centre must fall between
    // those two.
    const OrlBox3 cBelow(OrlVec3(-1.0f, -1.0f, -8.0f), OrlVec3(1.0f, 1.0f, -3.0f));
    CDemoCamera cCamera;
    for (int n = 0; n < 50; ++n)
    {
        // Every press draws a new flight at the next step.
        cCamera.MouseButtonPress(OrlMouseState());
        // The time stays at 1; without the press before it, the second round would still be inside
        // the first flight and test nothing new.
        cCamera.Advance(1.0f, cBelow);
        EXPECT_LE(cCamera.m_vecViewpointCentre.z, 0.0f + 1e-4f);
        EXPECT_GE(cCamera.m_vecViewpointCentre.z, -3.0f - 1e-4f);
    }
}

TEST(DemoCamera, APressMakesTheNextStepDrawANewFlight)
{
    CDemoCamera cCamera;
    cCamera.Advance(1.0f, c_cTree);
    cCamera.Advance(2.0f, c_cTree);
    EXPECT_EQ(5.0f, cCamera.m_fNextPickTime);
    cCamera.MouseButtonPress(OrlMouseState());
    EXPECT_EQ(0.0f, cCamera.m_fNextPickTime);
    cCamera.Advance(2.5f, c_cTree);
    // The step at 2.5 draws although the old flight ran until 5, and the new one ends at 2.5 + 4.
    EXPECT_EQ(6.5f, cCamera.m_fNextPickTime);
}

TEST(DemoCamera, ExtentsOfNothingOrOfOnePointLeaveTheCameraWhereItIs)
{
    CDemoCamera cCamera;
    const OrlMatrix4 matStart = Transform(cCamera);
    // An empty model: no flight, no motion, and the next real extents start one.
    EXPECT_TRUE(cCamera.Advance(1.0f, OrlBox3()));
    EXPECT_EQ(matStart, Transform(cCamera));
    EXPECT_EQ(0.0f, cCamera.m_fNextPickTime);
    const float fNan = std::nanf("");
    // One NaN coordinate is enough for the box to be refused; taken into the formulas it would
    // spread to the whole transform.
    EXPECT_TRUE(cCamera.Advance(1.0f, OrlBox3(OrlVec3(fNan, 0.0f, 0.0f), OrlVec3(1.0f, 1.0f, 1.0f))));
    EXPECT_EQ(matStart, Transform(cCamera));

    // A model of one point: the viewpoint sits on the target, which gives no direction to look along.
    const OrlBox3 cPoint(OrlVec3(1.0f, 2.0f, 3.0f), OrlVec3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(cCamera.Advance(2.0f, cPoint));
    // The box of one point does count as extents: a flight is drawn at 2 and ends at 6.
    EXPECT_EQ(6.0f, cCamera.m_fNextPickTime);
    EXPECT_TRUE(IsFinite(Transform(cCamera)));

    // Time 7 is past that end, so this step draws from the tree and the camera moves off.
    cCamera.Advance(7.0f, c_cTree);
    EXPECT_NE(matStart, Transform(cCamera));
}

TEST(DemoCamera, FillsTheRecordWithItsTransformItsInverseAndFortyFiveDegrees)
{
    CDemoCamera cCamera;
    cCamera.Advance(1.0f, c_cTree);
    OrlCameraDescription cRecord;
    // A value other than 45 is set first, so that the check below shows SetupCamera wrote the
    // field.
    cRecord.m_fFieldOfView = 80.0f;
    cCamera.SetupCamera(&cRecord);
    EXPECT_EQ(cCamera.GetCompositeTransform(), cRecord.m_matView);
    const OrlMatrix4 matProduct = cRecord.m_matView * cRecord.m_matCameraToWorld;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(r == c ? 1.0f : 0.0f, matProduct(r, c), 1e-4f);
    EXPECT_EQ(45.0f, cRecord.m_fFieldOfView);
    // A null record must be accepted; the test passes if the call returns.
    cCamera.SetupCamera(nullptr);
}

TEST_F(DemoCameraTest, AViewThroughACameraHandsItInputAndIdleStepsUnlessItIsFrozenOrLocked)
{
    for (const int nState : {0, 1, 2})
    {
        SCOPED_TRACE(nState);
        CCountingCamera cCamera(nState);
        // The view gets a pointer to a local camera, which is destroyed after the view, so the
        // view must not delete it.
        CCamera cView(&cCamera, &m_cGrid, &m_cRecord);
        const OrlMouseState cMouse;
        bool bMoved = false;
        cView.LeftMouseDown(10, 10, cMouse, true, false);
        cView.MouseMotion(12, 13, 2, 3, cMouse, true, bMoved);
        cView.LeftMouseUp(12, 13, cMouse, true);
        cView.MiddleMouseDown(12, 13, cMouse, true);
        cView.MiddleMouseUp(12, 13, cMouse, true);
        cView.MouseWheelMotion(12, 13, -120, cMouse, true);
        cView.ZoomAll(OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, 1.0f), 1.0f);
        OrlBox3 cBox(OrlVec3::kZero, OrlVec3(1.0f, 1.0f, 1.0f));
        cView.ZoomRegion(cBox, OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, 1.0f), 1.0f);
        // The factor 2 below stands for left and middle button, and for ZoomAll and ZoomRegion;
        // the wheel turns once.
        const int nTaken = nState == 0 ? 1 : 0;
        EXPECT_EQ(2 * nTaken, cCamera.m_nPresses);
        EXPECT_EQ(2 * nTaken, cCamera.m_nReleases);
        EXPECT_EQ(nTaken, cCamera.m_nWheels);
        EXPECT_EQ(2 * nTaken, cCamera.m_nZooms);
        // The motion comes as the pointer moved, not scaled by the view.
        EXPECT_EQ(nState == 0 ? 2.0f : 0.0f, cCamera.m_vecMotion.x);
        EXPECT_EQ(nState == 0 ? 3.0f : 0.0f, cCamera.m_vecMotion.y);

        // The view's idle step is the camera's.
        EXPECT_FALSE(cView.Advance());
        // The idle step does not depend on the state: in all three rounds the view's answer
        // follows m_bAnimates.
        cCamera.m_bAnimates = true;
        EXPECT_TRUE(cView.Advance());
    }
}

TEST_F(DemoCameraTest, AViewThroughACameraLeavesItsMotionUnscaledByTheViewsMotionScale)
{
    CCountingCamera cCamera(0);
    CCamera cView(&cCamera, &m_cGrid, &m_cRecord);
    cView.SetMotionScale(4.0f);
    const OrlMouseState cMouse;
    bool bMoved = false;
    // If the scale of 4 were applied, the camera would see (8, -12).
    EXPECT_TRUE(cView.MouseMotion(12, 13, 2, -3, cMouse, true, bMoved));
    EXPECT_EQ(2.0f, cCamera.m_vecMotion.x);
    EXPECT_EQ(-3.0f, cCamera.m_vecMotion.y);
}

TEST_F(DemoCameraTest, AClickInTheDemoCamerasViewMakesItDrawANewFlight)
{
    CDemoCamera cCamera;
    CCamera cView(&cCamera, &m_cGrid, &m_cRecord);
    EXPECT_TRUE(cView.Advance());
    cCamera.Advance(1.0f, c_cTree);
    // A running flight is asserted first, so the 0 below can only come from the click.
    ASSERT_EQ(5.0f, cCamera.m_fNextPickTime);
    cView.LeftMouseDown(5, 5, OrlMouseState(), true, false);
    EXPECT_EQ(0.0f, cCamera.m_fNextPickTime);
    EXPECT_EQ("Demo camera", cView.GetName());
}
