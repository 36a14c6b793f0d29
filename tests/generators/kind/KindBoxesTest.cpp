// The kit's boxes: which boxes count as finite, the box of a range of skin vertices, and the cube a
// scaled mesh box gives about a position.
#include "generators/kind/KindBoxes.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include "framework/OrlPrimitives.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <vector>

namespace
{
constexpr float c_fInf = std::numeric_limits<float>::infinity();

CSkin SkinAt(const std::vector<OrlVec3>& vPositions)
{
    std::vector<CSkinVertex> vVertices(vPositions.size());
    for (std::size_t i = 0; i < vPositions.size(); ++i)
    {
        vVertices[i].m_vecPosition = vPositions[i];
    }
    CSkin cSkin;
    cSkin.CopyVertices(vVertices);
    return cSkin;
}
} // namespace

// A box is finite only when no corner holds an infinity, a value that is no number or the empty box's
// sentinels, and no axis is turned inside out; a flat box is finite.
TEST(KindBoxes, FiniteBoxesAreThoseWithFiniteOrderedCorners)
{
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        OrlVec3 vecMin;
        OrlVec3 vecMax;
        bool bFinite;
    } aCases[] = {
        {{-1.0f, -2.0f, -3.0f}, {1.0f, 2.0f, 3.0f}, true},
        {{1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, true},
        {{0.0f, 0.0f, 2.0f}, {1.0f, 1.0f, 1.0f}, false},
        {{0.0f, 0.0f, 0.0f}, {1.0f, c_fInf, 1.0f}, false},
        {{-c_fInf, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, false},
        {{0.0f, fNaN, 0.0f}, {1.0f, 1.0f, 1.0f}, false},
        {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, fNaN}, false},
        {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, FLT_MAX}, false},
    };
    for (const auto& c : aCases)
    {
        EXPECT_EQ(dvkind::IsFiniteBox(OrlBox3(c.vecMin, c.vecMax)), c.bFinite)
            << c.vecMin.x << " " << c.vecMin.y << " " << c.vecMin.z << " .. " << c.vecMax.x << " "
            << c.vecMax.y << " " << c.vecMax.z;
    }
    EXPECT_FALSE(dvkind::IsFiniteBox(OrlBox3()));
}

// The range's box holds only the vertices of the range; an empty range leaves the box alone, and a
// range with a vertex out of bounds of the floats answers false.
TEST(KindBoxes, SkinRangeBoxTakesOnlyTheRange)
{
    const CSkin cSkin =
        SkinAt({{100.0f, 100.0f, 100.0f}, {1.0f, -2.0f, 3.0f}, {-1.0f, 2.0f, 0.5f}, {0.0f, c_fInf, 0.0f}});
    OrlBox3 cBox;
    ASSERT_TRUE(dvkind::SkinRangeBox(cSkin, 1, 3, cBox));
    EXPECT_EQ(cBox.m_vecMin.x, -1.0f);
    EXPECT_EQ(cBox.m_vecMin.y, -2.0f);
    EXPECT_EQ(cBox.m_vecMin.z, 0.5f);
    EXPECT_EQ(cBox.m_vecMax.x, 1.0f);
    EXPECT_EQ(cBox.m_vecMax.y, 2.0f);
    EXPECT_EQ(cBox.m_vecMax.z, 3.0f);

    const OrlBox3 cKept({7.0f, 7.0f, 7.0f}, {8.0f, 8.0f, 8.0f});
    OrlBox3 cEmpty = cKept;
    EXPECT_FALSE(dvkind::SkinRangeBox(cSkin, 2, 2, cEmpty));
    EXPECT_EQ(cEmpty.m_vecMin.x, cKept.m_vecMin.x);
    EXPECT_EQ(cEmpty.m_vecMax.z, cKept.m_vecMax.z);

    OrlBox3 cInfinite;
    EXPECT_FALSE(dvkind::SkinRangeBox(cSkin, 2, 4, cInfinite));
}

// The cube's half side is the scaled distance of the farther corner; a box that is not finite gives
// -1, and a half side below 0 the position alone.
TEST(KindBoxes, CubeAboutHoldsTheScaledMeshTurnedAnyWay)
{
    const OrlBox3 cMesh({-1.0f, -2.0f, -2.0f}, {0.0f, 0.0f, 4.0f});
    const float fHalf = dvkind::ScaledCornerReach(cMesh, 2.0f);
    EXPECT_EQ(fHalf, 8.0f);
    EXPECT_EQ(dvkind::ScaledCornerReach(OrlBox3(), 2.0f), -1.0f);

    const OrlVec3 vecCentre(1.0f, 2.0f, 3.0f);
    const OrlBox3 cCube = dvkind::CubeAbout(vecCentre, fHalf);
    EXPECT_EQ(cCube.m_vecMin.x, -7.0f);
    EXPECT_EQ(cCube.m_vecMin.z, -5.0f);
    EXPECT_EQ(cCube.m_vecMax.y, 10.0f);
    EXPECT_EQ(cCube.m_vecMax.z, 11.0f);

    const OrlBox3 cPoint = dvkind::CubeAbout(vecCentre, -1.0f);
    EXPECT_EQ(cPoint.m_vecMin.x, 1.0f);
    EXPECT_EQ(cPoint.m_vecMin.y, 2.0f);
    EXPECT_EQ(cPoint.m_vecMax.z, 3.0f);
}
