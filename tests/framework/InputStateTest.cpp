/*
 * Checks the value records behind keyboard and mouse events, then the scene objects that own
 * input. The key and mouse records are plain copyable values, so their tests set fields, copy or
 * assign, change one side and read the other. The mouse tests also pin how float coordinates
 * become whole pixels, how view size turns them into fractions, and how a recorded button differs
 * from a live one. That live state belongs to the application object shared by the tests, so the
 * test using it clears it before and after.
 */
#include "framework/OrlInputState.h"

#include "framework/OrlInput.h"

#include "tests/framework/SceneTestObjects.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

namespace
{
using CTestInput = dvtest::TSceneObject<OrlInput>;
using CTestManipulator = dvtest::TSceneObject<OrlManipulator>;

// Sets coordinates only, so buttons, event button and view size keep the defaults of a new record.
OrlMouseState At(float fX, float fY)
{
    OrlMouseState cState;
    cState.SetCoords(OrlVec2(fX, fY));
    return cState;
}
} // namespace

TEST(OrlKeyState, NewRecordIsZeroAndCopiesAreIndependent)
{
    OrlKeyState cKey;
    EXPECT_EQ(0, cKey.GetKeyAsChar());
    EXPECT_EQ(0u, cKey.GetKeyAsCode());
    EXPECT_EQ(0u, cKey.GetRepeatCount());

    cKey.SetKeyAsChar('x');
    // The code needs more than 16 bits, so a copy through a narrower type would fail the check
    // below.
    cKey.SetKeyAsCode(0x01000004u);
    cKey.SetRepeatCount(3);
    OrlKeyState cCopy(cKey);
    EXPECT_EQ('x', cCopy.GetKeyAsChar());
    EXPECT_EQ(0x01000004u, cCopy.GetKeyAsCode());
    EXPECT_EQ(3u, cCopy.GetRepeatCount());

    cCopy.SetKeyAsChar('y');
    cCopy.SetRepeatCount(0);
    EXPECT_EQ('x', cKey.GetKeyAsChar());
    EXPECT_EQ(3u, cKey.GetRepeatCount());

    OrlKeyState cAssigned;
    cAssigned = cCopy;
    // Changed after the assignment: cAssigned must still hold the code it took over, not 7.
    cCopy.SetKeyAsCode(7);
    EXPECT_EQ('y', cAssigned.GetKeyAsChar());
    EXPECT_EQ(0x01000004u, cAssigned.GetKeyAsCode());
}

TEST(OrlMouseState, NewRecordHasNoEventButton)
{
    const OrlMouseState cState;
    EXPECT_EQ(OrlMouseState::MOUSE_BUTTON_NONE, cState.GetEventButton());
    // Pins the number itself, so reordering the enumeration fails here even though the named
    // comparison above would still pass.
    EXPECT_EQ(4, cState.GetEventButton());
    EXPECT_VEC2_NEAR(cState.GetCoords(), OrlVec2(0, 0), 0.0f);
    EXPECT_EQ(0.0f, cState.GetPercentWidth());
    EXPECT_EQ(0.0f, cState.GetPercentHeight());
    EXPECT_FALSE(cState.IsRecordedButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT));
}

TEST(OrlMouseState, WholePixelsTruncateTowardZeroWithinTheIntRange)
{
    struct SCase
    {
        float fCoordinate;
        int nPixel;
    };
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const float fInfinity = std::numeric_limits<float>::infinity();
    // Fractions are cut off, not rounded: 10.9 gives 10 and -3.7 gives -3. Values beyond int stop
    // at its limits, and NaN gives 0.
    const SCase asCases[] = {
        {10.9f, 10},
        {-3.7f, -3},
        {-0.5f, 0},
        {3e9f, std::numeric_limits<int>::max()},
        {-3e9f, std::numeric_limits<int>::min()},
        {fInfinity, std::numeric_limits<int>::max()},
        {fNaN, 0},
    };
    for (const SCase& sCase : asCases)
    {
        // Y gets the negated coordinate, so each row tests both signs: 10.9 must give X 10 and Y
        // -10.
        const OrlMouseState cState = At(sCase.fCoordinate, -sCase.fCoordinate);
        EXPECT_EQ(sCase.nPixel, cState.GetX()) << sCase.fCoordinate;
        // The limits are not mirror images: negating the int minimum overflows, and the negated
        // maximum is one above the minimum. Y is therefore compared for the other rows only.
        if (sCase.nPixel != std::numeric_limits<int>::min() &&
            sCase.nPixel != std::numeric_limits<int>::max())
        {
            EXPECT_EQ(-sCase.nPixel, cState.GetY()) << sCase.fCoordinate;
        }
    }
}

TEST(OrlMouseState, RecordsWithinTwoPixelsAreEqual)
{
    struct SCase
    {
        OrlVec2 vecA;
        OrlVec2 vecB;
        bool bEqual;
    };
    const float fLarge = 3e9f;
    // The tolerance holds per axis and includes 2: (10, 10) equals (12, 8), but a step of 3 on
    // either axis is enough to differ.
    const SCase asCases[] = {
        {{10, 10}, {12, 8}, true},
        {{10, 10}, {13, 10}, false},
        {{10, 10}, {10, 7}, false},
        {{10.9f, 0}, {12.1f, 0}, true},
        // Far-apart extremes compare without overflowing.
        {{-fLarge, 0}, {fLarge, 0}, false},
    };
    for (const SCase& sCase : asCases)
    {
        OrlMouseState cA = At(sCase.vecA.x, sCase.vecA.y);
        // Only one side gets a button, so the equal rows also prove that comparison ignores
        // buttons.
        cA.SetEventButton(OrlMouseState::MOUSE_BUTTON_RIGHT);
        cA.SetButtonDown(OrlMouseState::MOUSE_BUTTON_RIGHT, true);
        const OrlMouseState cB = At(sCase.vecB.x, sCase.vecB.y);
        EXPECT_EQ(sCase.bEqual, cA == cB) << sCase.vecA.x << "," << sCase.vecA.y;
        EXPECT_EQ(sCase.bEqual, cB == cA);
        EXPECT_NE(sCase.bEqual, cA != cB);
    }
}

TEST(OrlMouseState, ButtonsAndViewSize)
{
    OrlMouseState cState = At(50, 25);
    cState.SetButtonDown(OrlMouseState::MOUSE_BUTTON_MIDDLE, true);
    // Marking NONE as down must have no effect: it still reads as up, and no other button may
    // change.
    cState.SetButtonDown(OrlMouseState::MOUSE_BUTTON_NONE, true);
    cState.SetEventButton(OrlMouseState::MOUSE_BUTTON_MIDDLE);
    EXPECT_TRUE(cState.IsRecordedButtonDown(OrlMouseState::MOUSE_BUTTON_MIDDLE));
    EXPECT_FALSE(cState.IsRecordedButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT));
    EXPECT_FALSE(cState.IsRecordedButtonDown(OrlMouseState::MOUSE_BUTTON_NONE));

    struct SCase
    {
        int nWidth;
        int nHeight;
        float fPercentWidth;
        float fPercentHeight;
    };
    // From (50, 25), a 100 by 50 view gives 0.5 and 0.5. A zero or negative size gives 0 instead
    // of a division. The last row leaves the width at 200, which the copy below relies on for 50 /
    // 200 = 0.25.
    for (const SCase& sCase :
         {SCase{100, 50, 0.5f, 0.5f}, SCase{0, -10, 0.0f, 0.0f}, SCase{200, 0, 0.25f, 0.0f}})
    {
        cState.SetViewSize(sCase.nWidth, sCase.nHeight);
        EXPECT_FLOAT_EQ(sCase.fPercentWidth, cState.GetPercentWidth());
        EXPECT_FLOAT_EQ(sCase.fPercentHeight, cState.GetPercentHeight());
    }

    // A copy carries everything and is independent.
    OrlMouseState cCopy(cState);
    cState.SetButtonDown(OrlMouseState::MOUSE_BUTTON_MIDDLE, false);
    cState.SetCoords(OrlVec2(0, 0));
    EXPECT_TRUE(cCopy.IsRecordedButtonDown(OrlMouseState::MOUSE_BUTTON_MIDDLE));
    EXPECT_EQ(OrlMouseState::MOUSE_BUTTON_MIDDLE, cCopy.GetEventButton());
    EXPECT_FLOAT_EQ(0.25f, cCopy.GetPercentWidth());
    // The coordinates were zeroed above, so reading 50 again shows that assignment restores them
    // from the copy.
    cState = cCopy;
    EXPECT_EQ(50, cState.GetX());
}

TEST(OrlInput, InputsAndManipulatorsHaveTheirCategoryAndColour)
{
    CTestInput cInput;
    CTestManipulator cManipulator;
    EXPECT_EQ(2, cInput.GetCategory());
    EXPECT_EQ(3, cManipulator.GetCategory());
    EXPECT_VEC4_NEAR(cInput.GetIconColor(), OrlVec4(1, 0.5f, 0.5f, 1), 0.0f);
    EXPECT_VEC4_NEAR(cManipulator.GetIconColor(), OrlVec4(0.5f, 1, 0.5f, 1), 0.0f);
    EXPECT_FALSE(cInput.ContributesToSceneExtents());
    EXPECT_FALSE(cManipulator.ContributesToSceneExtents());

    // Hidden inputs keep their colour; copies have their own record.
    cInput.Hide(true);
    EXPECT_VEC4_NEAR(cInput.GetIconColor(), OrlVec4(1, 0.5f, 0.5f, 1), 0.0f);
    auto pCopy = std::make_unique<CTestInput>(cInput);
    CTestManipulator cManipulatorCopy(cManipulator);
    // Destroying the copy first shows that the original's colour does not depend on anything the
    // copy released.
    pCopy.reset();
    EXPECT_VEC4_NEAR(cInput.GetIconColor(), OrlVec4(1, 0.5f, 0.5f, 1), 0.0f);
    EXPECT_EQ(3, cManipulatorCopy.GetCategory());
}

TEST(OrlMouseState, ButtonDownIsTheLiveStateNotTheRecordedOne)
{
    dvtest::SysApp().Clear();
    OrlMouseState cState;
    cState.SetButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, true);
    // The record says left is down, yet the answer is false because the application reports no
    // button held.
    EXPECT_FALSE(cState.IsButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT));

    dvtest::SysApp().SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_RIGHT, true);
    EXPECT_TRUE(cState.IsButtonDown(OrlMouseState::MOUSE_BUTTON_RIGHT));
    EXPECT_FALSE(cState.IsButtonDown(OrlMouseState::MOUSE_BUTTON_NONE));
    dvtest::SysApp().Clear();
    // The same record now answers differently, so the state is looked up at each call and not
    // stored.
    EXPECT_FALSE(cState.IsButtonDown(OrlMouseState::MOUSE_BUTTON_RIGHT));
}
