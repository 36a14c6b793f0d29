// Collision objects: identity, placement of spheres and capsules, extents, heights and the capsule's
// tessellation.
#include "scene/CCollisionObject.h"

#include "framework/OrlMatrix.h"
#include "framework/OrlProperty.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace
{
using dvtest::InstallSysApp;
using dvtest::SysApp;

OrlMatrix4 Transform(CCollisionObject& cObject)
{
    OrlMatrix4 matTransform;
    cObject.GetTransform(matTransform);
    return matTransform;
}

TEST(CollisionObject, IsACollisionOfItsOwnClass)
{
    InstallSysApp();
    CCollisionObject cObject;
    EXPECT_EQ(cObject.GetType(), "Collision");
    const ORL_GUID cId = cObject.GetClassID();
    const std::uint8_t auiExpected[16] = {0xd5, 0x4e, 0xfd, 0x46, 0x2f, 0x64, 0xb3, 0x4f,
                                          0x84, 0x44, 0x39, 0x0f, 0x96, 0xbe, 0xd4, 0x66};
    EXPECT_EQ(0, std::memcmp(&cId, auiExpected, sizeof(auiExpected)));
    // A new object: a sphere of radius 5 at the origin, height 10 kept for a capsule, no user data.
    OrlVec3 vecPosition(9, 9, 9);
    // The variables start with values that differ from the expected ones, which shows what
    // GetInfo() writes. For a sphere it leaves the second centre alone, so (7, 7, 7) must survive.
    OrlVec3 vecPosition2(7, 7, 7);
    float fRadius = 0.0f;
    bool bCapsule = true;
    std::string strUserData = "x";
    cObject.GetInfo(vecPosition, fRadius, bCapsule, vecPosition2, strUserData);
    EXPECT_VEC3_NEAR(vecPosition, OrlVec3(0, 0, 0), 0.0f);
    EXPECT_VEC3_NEAR(vecPosition2, OrlVec3(7, 7, 7), 0.0f);
    EXPECT_FLOAT_EQ(fRadius, 5.0f);
    EXPECT_FALSE(bCapsule);
    EXPECT_TRUE(strUserData.empty());
    EXPECT_FLOAT_EQ(cObject.GetHeight(), 10.0f);
}

// Any turn about the axis would describe the same capsule; this test pins the one in use, X = (0,
// 1, 0) and Y = (-1, 0, 0), whose cross product is (0, 0, 1).
TEST(CollisionObject, ACapsuleAlongZGetsARightHandedFrameWithItsAxisAsZ)
{
    InstallSysApp();
    CCollisionObject cObject;
    cObject.SetInfo(OrlVec3(0, 0, 0), 5.0f, true, OrlVec3(0, 0, 5));
    const OrlMatrix4 matFrame = Transform(cObject);
    EXPECT_VEC3_NEAR(matFrame.Column(0), OrlVec3(0, 1, 0), 1e-6f);
    EXPECT_VEC3_NEAR(matFrame.Column(1), OrlVec3(-1, 0, 0), 1e-6f);
    EXPECT_VEC3_NEAR(matFrame.Column(2), OrlVec3(0, 0, 1), 1e-6f);
    EXPECT_TRUE(cObject.IsCapsule());
    // The height is the distance between the two centres, without the radius added at either end.
    EXPECT_FLOAT_EQ(cObject.GetHeight(), 5.0f);
    OrlVec3 vecPosition;
    OrlVec3 vecPosition2;
    float fRadius = 0.0f;
    bool bCapsule = false;
    std::string strUserData;
    cObject.GetInfo(vecPosition, fRadius, bCapsule, vecPosition2, strUserData);
    EXPECT_VEC3_NEAR(vecPosition2, OrlVec3(0, 0, 5), 1e-6f);
    EXPECT_TRUE(bCapsule);
}

// Checks the static CapsuleFrame() first, then the round trip of the same centres through
// SetInfo() and GetInfo(). The slanted case has length sqrt(1 + 4 + 4) = 3, hence the axis (1/3,
// 2/3, 2/3); with equal centres there is no direction and +Z stands in.
TEST(CollisionObject, EveryCapsuleAxisKeepsBothCentresAndARightHandedFrame)
{
    InstallSysApp();
    struct SCase
    {
        const char* m_pName;
        OrlVec3 m_vecFrom;
        OrlVec3 m_vecTo;
        OrlVec3 m_vecAxis;
    };
    const SCase aCases[] = {
        {"along +X", {1, 2, 3}, {4, 2, 3}, {1, 0, 0}},
        {"along -X", {1, 2, 3}, {-1, 2, 3}, {-1, 0, 0}},
        {"slanted", {0, 0, 0}, {1, 2, 2}, {1.0f / 3, 2.0f / 3, 2.0f / 3}},
        {"zero length", {1, 1, 1}, {1, 1, 1}, {0, 0, 1}},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        const OrlMatrix4 matFrame = CCollisionObject::CapsuleFrame(sCase.m_vecFrom, sCase.m_vecTo);
        const OrlVec3 vecX = matFrame.Column(0);
        const OrlVec3 vecY = matFrame.Column(1);
        const OrlVec3 vecZ = matFrame.Column(2);
        EXPECT_VEC3_NEAR(vecZ, sCase.m_vecAxis, 1e-6f);
        EXPECT_NEAR(vecX.Length(), 1.0f, 1e-6f);
        EXPECT_NEAR(vecY.Length(), 1.0f, 1e-6f);
        EXPECT_NEAR(vecX.Dot(vecY), 0.0f, 1e-6f);
        // X x Y = Z is what makes the frame right-handed; a mirrored one would give -Z.
        EXPECT_VEC3_NEAR(vecX.Cross(vecY), vecZ, 1e-5f);
        EXPECT_VEC3_NEAR(matFrame.Column(3), sCase.m_vecFrom, 0.0f);

        CCollisionObject cObject;
        cObject.SetInfo(sCase.m_vecFrom, 2.0f, true, sCase.m_vecTo);
        OrlVec3 vecPosition;
        OrlVec3 vecPosition2;
        float fRadius = 0.0f;
        bool bCapsule = false;
        std::string strUserData;
        cObject.GetInfo(vecPosition, fRadius, bCapsule, vecPosition2, strUserData);
        EXPECT_VEC3_NEAR(vecPosition, sCase.m_vecFrom, 1e-5f);
        // Slanted: (0, 0, 0) + axis * 3 gives (1, 2, 2) back. Zero length: (1, 1, 1) becomes (1,
        // 1, 1.1), so this case does not return the centre that was passed in.
        const float fLength = (sCase.m_vecTo - sCase.m_vecFrom).Length();
        // Reads clamp the height to 0.1: two equal centres give a second centre 0.1 along +Z.
        EXPECT_VEC3_NEAR(vecPosition2, sCase.m_vecFrom + sCase.m_vecAxis * std::max(fLength, 0.1f), 1e-5f);
    }
}

TEST(CollisionObject, HeightsClampAndTheExtentsFollowTheType)
{
    InstallSysApp();
    CCollisionObject cObject;
    // Set through the property, past SetInfo(): 0.05 is accepted and reads as 0.1.
    cObject.GetHeightProperty()->SetAsDouble(0.05);
    EXPECT_FLOAT_EQ(cObject.GetHeight(), 0.1f);
    cObject.SetInfo(OrlVec3(0, 0, 0), 2.0f, true, OrlVec3(0, 0, 6));
    // The value is dropped on purpose. The height is read once after each change before the
    // editable flag is looked at, so the flag is pinned only for a height that has been read.
    cObject.GetHeight();
    EXPECT_TRUE(cObject.GetHeightProperty()->IsGuiEditable());
    EXPECT_VEC3_NEAR(cObject.GetExtents().m_vecMin, OrlVec3(-2, -2, -2), 0.0f);
    // The box reaches one radius beyond each centre: along Z that is 6 + 2 = 8, across it 2.
    EXPECT_VEC3_NEAR(cObject.GetExtents().m_vecMax, OrlVec3(2, 2, 8), 0.0f);
    // Back to a sphere: the height stays, read-only, and the box shrinks to the cube of half-size R.
    cObject.GetTypeProperty()->SetAsInt(CCollisionObject::TYPE_SPHERE);
    cObject.GetHeight();
    EXPECT_FALSE(cObject.GetHeightProperty()->IsGuiEditable());
    EXPECT_FLOAT_EQ(cObject.GetHeight(), 6.0f);
    EXPECT_VEC3_NEAR(cObject.GetExtents().m_vecMax, OrlVec3(2, 2, 2), 0.0f);
    // A sphere placed with SetInfo: a pure translation.
    cObject.SetInfo(OrlVec3(1, 2, 3), 4.0f, false, OrlVec3(9, 9, 9));
    // The object was a capsule along +Z before, with X turned to (0, 1, 0). X back at (1, 0, 0)
    // shows that the turn is gone and that the second centre (9, 9, 9) has no effect on a sphere.
    const OrlMatrix4 matFrame = Transform(cObject);
    EXPECT_VEC3_NEAR(matFrame.Column(0), OrlVec3(1, 0, 0), 1e-6f);
    EXPECT_VEC3_NEAR(matFrame.Column(3), OrlVec3(1, 2, 3), 1e-6f);
}

// A radius of zero or below and a height that is not a number give 1 stack. The quotients 10 /
// 1e-30 and FLT_MAX / 1 lie far beyond int, where the conversion is undefined in C++, so the limit
// of 256 must apply before the value becomes an int.
TEST(CollisionObject, CapsuleStacksStayWithinOneAndTwoHundredFiftySix)
{
    struct SCase
    {
        float m_fHeight;
        float m_fRadius;
        int m_nStacks;
    };
    const SCase aCases[] = {
        {10.0f, 5.0f, 6},  {1.0f, 5.0f, 1},      {10.0f, 0.0f, 1},         {10.0f, 1e-30f, 256},
        {10.0f, -2.0f, 1}, {FLT_MAX, 1.0f, 256}, {std::nanf(""), 1.0f, 1},
    };
    for (const SCase& sCase : aCases)
    {
        // std::to_string prints six decimals, so the radii 0 and 1e-30 both read 0.000000 in a
        // failure; the expected count, 1 or 256, tells them apart.
        SCOPED_TRACE(std::to_string(sCase.m_fHeight) + " / " + std::to_string(sCase.m_fRadius));
        EXPECT_EQ(CCollisionObject::CapsuleStacks(sCase.m_fHeight, sCase.m_fRadius), sCase.m_nStacks);
    }
}

// Selecting wins over hiding: Select(true) clears the hidden state, and the object still ends up
// selected.
TEST(CollisionObject, SelectingAHiddenObjectShowsIt)
{
    InstallSysApp();
    CCollisionObject cObject;
    cObject.Hide(true);
    cObject.Select(true);
    EXPECT_FALSE(cObject.IsHidden());
    EXPECT_TRUE(cObject.IsSelected());
}
} // namespace
