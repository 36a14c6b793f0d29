// The owner of an FBX scene for camera import: what it answers for an open scene and without one.

#include "scene/CFbxWrapper.h"

#include "assets/SceneContext.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The result is a temporary, so the pointer callers take with c_str() stays valid only until the
// declaration that constructs the wrapper is complete.
std::string FixturePath(const std::string& strName)
{
    return std::string(DV_FBX_TEST_DATA) + "/" + strName;
}
} // namespace

TEST(FbxWrapper, WithoutAContextEveryCallGivesItsFallback)
{
    CFbxWrapper cWrapper(nullptr, false);
    EXPECT_EQ(cWrapper.GetScene(), nullptr);
    EXPECT_EQ(cWrapper.GetStatus(), 0u);
    EXPECT_FALSE(cWrapper.LoadFile());
    EXPECT_EQ(cWrapper.GetCameraCount(), 0);
    EXPECT_STREQ(cWrapper.GetCameraName(0), "");
    EXPECT_EQ(cWrapper.GetAnimStackCount(), 0);
    EXPECT_FALSE(cWrapper.SetCurrentCamera("Shot"));
    EXPECT_FALSE(cWrapper.SetCurrentAnimStack(0));
    EXPECT_EQ(cWrapper.GetStartFrame(), 0);
    EXPECT_EQ(cWrapper.GetStopFrame(), 0);
    // There is no result to check here; the call only has to return without a scene to move.
    cWrapper.GoToTimelineFrame(5);
    // Six different values, so that a write to one of the outputs by the failing SetupCamera shows
    // up in the loop below.
    float afOut[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(cWrapper.SetupCamera(1.0f, afOut[0], afOut[1], afOut[2], afOut[3], afOut[4], afOut[5]));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(afOut[i], 1.0f + i);
    EXPECT_EQ(cWrapper.GetAspectRatio(), -1.0f);
    EXPECT_FALSE(cWrapper.IsCurrentCameraOrthographic());
}

TEST(FbxWrapper, AnOpenSceneListsItsCamerasAndTimeline)
{
    // A path that cannot be opened still yields a scene object, so a non-null GetScene does not
    // prove that the file was opened; GetStatus separates the two, with 0 here and 1 for the good
    // file.
    CFbxWrapper cMissing(FixturePath("none.fbx").c_str(), false);
    ASSERT_NE(cMissing.GetScene(), nullptr);
    EXPECT_EQ(cMissing.GetStatus(), 0u);
    EXPECT_EQ(cMissing.GetScene()->GetWindowWidth(), 720);

    CFbxWrapper cWrapper(FixturePath("blender_cameras.fbx").c_str(), false);
    ASSERT_NE(cWrapper.GetScene(), nullptr);
    EXPECT_EQ(cWrapper.GetScene()->GetWindowWidth(), 720);
    EXPECT_EQ(cWrapper.GetScene()->GetWindowHeight(), 486);
    EXPECT_EQ(cWrapper.GetStatus(), 1u);
    ASSERT_TRUE(cWrapper.LoadFile());
    // A second load is refused, yet the cameras and stacks of the first one stay available to the
    // checks that follow.
    EXPECT_FALSE(cWrapper.LoadFile());
    ASSERT_EQ(cWrapper.GetCameraCount(), 2);
    const std::string strFirst = cWrapper.GetCameraName(0);
    // The order of the two cameras is left open; either may come first.
    EXPECT_TRUE(strFirst == "Shot" || strFirst == "Top") << strFirst;
    // With two cameras the valid indices are 0 and 1, so 2 and -1 test both sides of the range.
    EXPECT_STREQ(cWrapper.GetCameraName(2), "");
    EXPECT_STREQ(cWrapper.GetCameraName(-1), "");
    ASSERT_GE(cWrapper.GetAnimStackCount(), 1);
    EXPECT_TRUE(cWrapper.SetCurrentCamera("Shot"));
    ASSERT_TRUE(cWrapper.SetCurrentAnimStack(0));
    // The suite's ten frames at 24 a second from time 0 (9 / 24 s), counted in the default 30 a second.
    EXPECT_EQ(cWrapper.GetStartFrame(), 0);
    // 9 / 24 s is 0.375 s, which at 30 a second is 11.25 frames, reported as the whole frame 11.
    EXPECT_EQ(cWrapper.GetStopFrame(), 11);
    // Frame 1000 lies far behind the last frame, 11, and the time is held at the scene's stop
    // time.
    cWrapper.GoToTimelineFrame(1000);
    EXPECT_EQ(cWrapper.GetScene()->GetCurrentTime(), cWrapper.GetScene()->GetStopTime());

    // The suite's shot is a perspective camera, its top view an orthographic one.
    EXPECT_FALSE(cWrapper.IsCurrentCameraOrthographic());
    EXPECT_GT(cWrapper.GetAspectRatio(), 0.0f);
    EXPECT_TRUE(cWrapper.SetCurrentCamera("Top"));
    EXPECT_TRUE(cWrapper.IsCurrentCameraOrthographic());
    // An orthographic camera has no aspect ratio to report and gives the same -1 as a wrapper
    // without a scene.
    EXPECT_EQ(cWrapper.GetAspectRatio(), -1.0f);
}
