/*
 * Checks what a camera does when it overrides only what it must, and which of its settings are
 * shared. The forwarding test calls the operations one after another on a single camera and
 * compares its composite transform before and after. The projection type belongs to one camera,
 * while the reverse flags are static and outlive a test, so the test that writes them holds a
 * guard which restores them.
 */
#include "framework/Orl3dCamera.h"

#include "framework/Orl3dCameraDef.h"
#include "framework/OrlCameraDescription.h"
#include "framework/OrlInputState.h"
#include "framework/OrlPrimitives.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The least concrete camera: everything but SetupCamera is the framework's.
class CBareCamera : public Orl3dCamera
{
public:
    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "Bare"; }
    void SetupCamera(OrlCameraDescription* pCamera) override { pCamera->m_fFieldOfView = 10.0f; }
};

// Puts the program-wide flags back whatever a test did with them.
class ReverseStatesGuard
{
public:
    // Reads the flags through reference parameters into the members, which the destructor later
    // writes back. Construct the guard before the first SetReverseStates call of a test, or it
    // would save the changed values.
    ReverseStatesGuard() { Orl3dCamera::GetReverseStates(m_bTranslate, m_bRotate, m_bZoom); }
    ~ReverseStatesGuard() { Orl3dCamera::SetReverseStates(m_bTranslate, m_bRotate, m_bZoom); }

private:
    bool m_bTranslate = false;
    bool m_bRotate = false;
    bool m_bZoom = false;
};
} // namespace

TEST(Orl3dCameraTest, EveryOperationForwardsToTheNeutralDefaults)
{
    CBareCamera cCamera;
    EXPECT_EQ(cCamera.GetCameraState(), 0);
    EXPECT_FALSE(cCamera.OrientsBasedOnPosition());
    EXPECT_EQ(cCamera.GetGuiProperty(), nullptr);
    EXPECT_EQ(cCamera.GetGridSize(), 10.0f);
    std::vector<OrlProperty*> vProperties;
    cCamera.GetDisplaySystemControlledProperties(vProperties);
    EXPECT_TRUE(vProperties.empty());

    // The input and framing defaults move nothing and leave the moved flag alone.
    const OrlMatrix4 matBefore = cCamera.ComputeCompositeTransform();
    // One default mouse state serves all the mouse calls. The transform is compared only once at
    // the end, so a mismatch there does not tell which call moved the camera.
    const OrlMouseState cMouse;
    cCamera.MouseButtonPress(cMouse);
    cCamera.MouseButtonDoublePress(cMouse);
    cCamera.MouseButtonRelease(cMouse);
    cCamera.MouseWheelMotion(cMouse, 120);
    bool bMoved = false;
    cCamera.MouseMotion(cMouse, OrlVec2(10.0f, 5.0f), bMoved);
    EXPECT_FALSE(bMoved);
    cCamera.Zoom(OrlBox3(OrlVec3(-1.0f, -1.0f, -1.0f), OrlVec3(1.0f, 1.0f, 1.0f)), OrlVec3::kUnitX,
                 OrlVec3::kUnitZ, 1.0f);
    cCamera.SelectFocus();
    cCamera.LookAtFocus();
    CBareCamera cOther;
    cCamera.DuplicateFrom(&cOther);
    cCamera.DrawHud(nullptr);
    EXPECT_EQ(cCamera.ComputeCompositeTransform(), matBefore);

    // SetupCamera is the one operation with a body in CBareCamera, so 10 in the record shows that
    // the call reached the override.
    OrlCameraDescription cRecord;
    cCamera.SetupCamera(&cRecord);
    EXPECT_EQ(cRecord.m_fFieldOfView, 10.0f);
}

TEST(Orl3dCameraTest, TheProjectionTypeStartsPerspectiveAndIsStored)
{
    CBareCamera cCamera;
    EXPECT_EQ(cCamera.GetProjectionType(), Orl3dCamera::PROJECTION_PERSPECTIVE);
    cCamera.SetProjectionType(Orl3dCamera::PROJECTION_ORTHOGRAPHIC);
    EXPECT_EQ(cCamera.GetProjectionType(), Orl3dCamera::PROJECTION_ORTHOGRAPHIC);
    // A camera made after the first was switched to orthographic still starts as perspective, so
    // the setting is held by each object.
    EXPECT_EQ(CBareCamera().GetProjectionType(), Orl3dCamera::PROJECTION_PERSPECTIVE);
}

TEST(Orl3dCameraTest, TheReverseStatesAreSharedByEveryCamera)
{
    ReverseStatesGuard cGuard;
    Orl3dCamera::SetReverseStates(false, false, false);
    // The first three rows set one flag at a time, so two flags swapped between setter and getter
    // would show up. The row with all three set could not reveal that.
    const bool abStates[][3] = {
        {true, false, false}, {false, true, false}, {false, false, true}, {true, true, true}};
    for (const auto& abState : abStates)
    {
        Orl3dCamera::SetReverseStates(abState[0], abState[1], abState[2]);
        // Each variable starts as the opposite of the expected value, so a getter that left one
        // unwritten would fail.
        bool bTranslate = !abState[0];
        bool bRotate = !abState[1];
        bool bZoom = !abState[2];
        Orl3dCamera::GetReverseStates(bTranslate, bRotate, bZoom);
        EXPECT_EQ(bTranslate, abState[0]);
        EXPECT_EQ(bRotate, abState[1]);
        EXPECT_EQ(bZoom, abState[2]);
        Orl3dCameraDef::GetReverseStates(bTranslate, bRotate, bZoom);
        EXPECT_EQ(bZoom, abState[2]);
    }
}

TEST(Orl3dCameraTest, TheIconIsYellowWhenSelectedAndPaleVioletOtherwise)
{
    EXPECT_EQ(Orl3dCameraDef::GetSandboxIconColor(true), OrlVec4(1.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(Orl3dCameraDef::GetSandboxIconColor(false), OrlVec4(0.9f, 0.8f, 1.0f, 1.0f));
}
