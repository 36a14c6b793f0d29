/*
 * Checks the matrix transform, the bounding region and the timer against small hand-worked cases.
 * Matrices are 16 floats stored column by column, so the x translation sits in element 12, and a
 * later Translate, Rotate or Scale acts on a point before the earlier ones. Regions start empty
 * and grow by points; the tests build them that way and then join, move, scale or transform them.
 * Comparisons are exact where a call must change nothing or the arithmetic has no rounding, and
 * within a small tolerance elsewhere.
 */
#include "framework/EktUtilities.h"

#include <gtest/gtest.h>

#include <cfloat>

using ekt::Region;
using ekt::Transform;
using ekt::Vec3;

namespace
{
void ExpectVecNear(const Vec3& vExpected, const Vec3& vActual, float fTolerance = 1e-5f)
{
    EXPECT_NEAR(vExpected.x, vActual.x, fTolerance);
    EXPECT_NEAR(vExpected.y, vActual.y, fTolerance);
    EXPECT_NEAR(vExpected.z, vActual.z, fTolerance);
}

// A tolerance of 0 demands equal elements, for calls that must leave the matrix as it was.
void ExpectTransformNear(const Transform& cExpected, const Transform& cActual, float fTolerance = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(cExpected.m_afMatrix[i], cActual.m_afMatrix[i], fTolerance) << "m" << i;
}

// The empty region takes on the first corner whole and the second only widens it, so no starting
// box is needed.
Region Box(const Vec3& vMin, const Vec3& vMax)
{
    return Region() ^ vMin ^ vMax;
}
} // namespace

TEST(EktTimer, SecondsSinceInitNeverRunBackwards)
{
    CEktTimer cTimer;
    cTimer.Init();
    // Starting from 0 also requires the first reading to be non-negative. Equal readings pass, as
    // two calls can fall within one clock tick.
    double dPrevious = 0.0;
    for (int i = 0; i < 1000; ++i)
    {
        const double d = cTimer.GetSec();
        ASSERT_GE(d, dPrevious);
        dPrevious = d;
    }
}

TEST(EktTransform, IdentityAndSet)
{
    Transform cTransform;
    EXPECT_TRUE(cTransform.IsIdentity());
    float afFlat[16];
    for (int i = 0; i < 16; ++i)
        afFlat[i] = static_cast<float>(i + 1);
    cTransform.Set(afFlat);
    EXPECT_FALSE(cTransform.IsIdentity());
    EXPECT_EQ(16.0f, cTransform.m_afMatrix[15]);

    float afSquare[4][4] = {};
    // Entry [1][2] must land in element 4 * 1 + 2 = 6: the square array is taken in memory order,
    // without transposing.
    afSquare[1][2] = 7.0f;
    cTransform.Set(afSquare);
    EXPECT_EQ(7.0f, cTransform.m_afMatrix[6]);
    cTransform.LoadIdentity();
    EXPECT_TRUE(cTransform.IsIdentity());
}

TEST(EktTransform, RotateByLetter)
{
    // The elements that hold the two cosines, the sine and the negated sine for each axis. A
    // quarter turn makes them 0, 0, 1 and -1, so a transposed matrix or a flipped sign shows:
    // about Z, element 1 must be 1 and element 4 must be -1.
    const struct
    {
        char chAxis;
        int iCos1, iCos2, iSin, iMinusSin;
    } aCases[] = {{'X', 5, 10, 6, 9}, {'x', 5, 10, 6, 9}, {'Y', 0, 10, 8, 2},
                  {'y', 0, 10, 8, 2}, {'Z', 0, 5, 1, 4},  {'z', 0, 5, 1, 4}};
    for (const auto& c : aCases)
    {
        Transform cTransform;
        cTransform.Rotate(90.0f, c.chAxis);
        EXPECT_NEAR(0.0f, cTransform.m_afMatrix[c.iCos1], 1e-6f) << c.chAxis;
        EXPECT_NEAR(0.0f, cTransform.m_afMatrix[c.iCos2], 1e-6f) << c.chAxis;
        EXPECT_FLOAT_EQ(1.0f, cTransform.m_afMatrix[c.iSin]) << c.chAxis;
        EXPECT_FLOAT_EQ(-1.0f, cTransform.m_afMatrix[c.iMinusSin]) << c.chAxis;
    }
    // A letter that names no axis changes nothing. The translation beforehand makes a reset to
    // identity show up as well.
    Transform cUnchanged;
    cUnchanged.Translate(1.0f, 2.0f, 3.0f);
    const Transform cBefore = cUnchanged;
    cUnchanged.Rotate(90.0f, 'q');
    ExpectTransformNear(cBefore, cUnchanged, 0.0f);
}

TEST(EktTransform, PointsTurnRightHandedAndMove)
{
    Transform cTransform;
    cTransform.Rotate(90.0f, 'Z');
    ExpectVecNear({0.0f, 1.0f, 0.0f}, cTransform * Vec3(1.0f, 0.0f, 0.0f));

    // Translate applies after the rotation to points, as in a fixed-function pipeline.
    Transform cMoved;
    cMoved.Translate(10.0f, 0.0f, 0.0f);
    EXPECT_EQ(10.0f, cMoved.m_afMatrix[12]);
    cMoved.Rotate(90.0f, 'Z');
    // The rotation takes (1, 0, 0) to (0, 1, 0) and the move then gives (10, 1, 0). The other
    // order would give (0, 11, 0).
    ExpectVecNear({10.0f, 1.0f, 0.0f}, cMoved * Vec3(1.0f, 0.0f, 0.0f));

    Transform cScaled;
    cScaled.Scale(2.0f, 3.0f, 4.0f);
    // The uniform factor multiplies those already there: (2, 3, 4) * 0.5 = (1, 1.5, 2).
    cScaled.Scale(0.5f);
    ExpectVecNear({1.0f, 1.5f, 2.0f}, cScaled * Vec3(1.0f, 1.0f, 1.0f));
}

// With this storage the formula makes a * b the transform that applies a first and b second.
// Element 0 here is 0 * 8 + 1 * 6 + 2 * 4 + 3 * 2 = 20.
TEST(EktTransform, ProductFollowsTheStorageFormula)
{
    Transform a, b;
    for (int i = 0; i < 16; ++i)
    {
        a.m_afMatrix[i] = static_cast<float>(i);
        // Small multiples of a half, and their sums and products, are exact in float, which is
        // what allows the comparisons without tolerance below.
        b.m_afMatrix[i] = static_cast<float>(16 - i) * 0.5f;
    }
    const Transform p = a * b;
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            float fSum = 0.0f;
            for (int k = 0; k < 4; ++k)
                fSum += a.m_afMatrix[4 * i + k] * b.m_afMatrix[4 * k + j];
            EXPECT_EQ(fSum, p.m_afMatrix[4 * i + j]);
        }
    }
    const Transform cSum = a + b;
    const Transform cDifference = cSum - b;
    ExpectTransformNear(a, cDifference, 0.0f);
}

TEST(EktTransform, RotateAxisMatchesTheLetterAxes)
{
    // The axes have lengths 3, 0.5 and 2, so the results match only if RotateAxis normalises the
    // axis; otherwise the length would leak into the matrix.
    const struct
    {
        char chAxis;
        Vec3 vAxis;
    } aCases[] = {{'X', {3.0f, 0.0f, 0.0f}}, {'Y', {0.0f, 0.5f, 0.0f}}, {'Z', {0.0f, 0.0f, 2.0f}}};
    for (const auto& c : aCases)
    {
        Transform cByLetter, cByAxis;
        cByLetter.Rotate(37.0f, c.chAxis);
        cByAxis.RotateAxis(37.0f, c.vAxis);
        ExpectTransformNear(cByLetter, cByAxis);
    }
}

TEST(EktTransform, DegenerateAxisOrViewLeavesTheMatrixUnchanged)
{
    Transform cTransform;
    cTransform.Translate(1.0f, 2.0f, 3.0f);
    const Transform cBefore = cTransform;
    cTransform.RotateAxis(45.0f, {0.0f, 0.0f, 0.0f});
    // An axis that is merely very short counts as no axis too.
    cTransform.RotateAxis(45.0f, {1e-4f, 0.0f, 0.0f});
    // Three views without a usable frame: the target at the eye, an up direction of zero, and an
    // up direction along the line of sight, whose cross product with it is zero.
    cTransform.LookAt({1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 0.0f});
    cTransform.LookAt({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 0.0f});
    cTransform.LookAt({0.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    ExpectTransformNear(cBefore, cTransform, 0.0f);
}

TEST(EktTransform, LookAtPutsTheTargetAheadOnMinusZ)
{
    const Vec3 vPosition(3.0f, 2.0f, 5.0f);
    const Vec3 vTarget(-1.0f, 0.0f, 1.0f);
    Transform cView;
    // An up direction not square to the view still gives an orthonormal frame.
    cView.LookAt(vPosition, vTarget, {0.3f, 1.0f, 0.2f});
    ExpectVecNear({0.0f, 0.0f, 0.0f}, cView * vPosition);
    // The target is (-4, -2, -4) away from the eye, a distance of sqrt(16 + 4 + 16) = 6, and a
    // view looks down the negative z axis.
    ExpectVecNear({0.0f, 0.0f, -6.0f}, cView * vTarget, 1e-4f);
    for (int i = 0; i < 3; ++i)
    {
        const float* m = cView.m_afMatrix;
        // Elements i, 4 + i and 8 + i form row i of the rotation part; each row must have length
        // 1.
        EXPECT_NEAR(1.0f, m[i] * m[i] + m[4 + i] * m[4 + i] + m[8 + i] * m[8 + i], 1e-5f) << "row " << i;
    }
}

TEST(EktRegion, NewRegionIsEmpty)
{
    const Region cRegion;
    EXPECT_FALSE(cRegion.IsSet());
    // An empty region holds the limits reversed, so that the first point added replaces both
    // through plain minimum and maximum.
    EXPECT_EQ(FLT_MAX, cRegion.m_vMin.x);
    EXPECT_EQ(-FLT_MAX, cRegion.m_vMax.z);
    EXPECT_EQ(0.0f, cRegion.AverageExtent());
    // Moving, scaling or transforming an empty region leaves it empty.
    Transform cTransform;
    cTransform.Rotate(30.0f, 'y');
    // The offset is large enough to shift the limits themselves: -FLT_MAX + 1e38 is about -2.4e38,
    // while a small offset would vanish in rounding.
    EXPECT_FALSE((cRegion + Vec3(1.0e38f, 0.0f, 0.0f)).IsSet());
    EXPECT_FALSE((cRegion * 3.0f).IsSet());
    EXPECT_FALSE((cRegion * cTransform).IsSet());
    Region cScaled = cRegion;
    // A negative factor applied to the reversed limits would turn them the right way round and
    // make the region look set and endless, so emptiness has to survive it.
    cScaled.Scale(-2.0f);
    EXPECT_FALSE(cScaled.IsSet());
}

TEST(EktRegion, OnePointIsSetWithZeroExtents)
{
    const Region cPoint = Region() ^ Vec3(1.0f, 2.0f, 3.0f);
    EXPECT_TRUE(cPoint.IsSet());
    EXPECT_EQ(0.0f, cPoint.AverageExtent());
    EXPECT_FALSE(cPoint < cPoint);
}

TEST(EktRegion, UnionMoveAndScale)
{
    const Region a = Box({0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    const Region b = Box({1.0f, -1.0f, 1.0f}, {4.0f, 1.0f, 1.0f});
    const Region cUnion = a + b;
    ExpectVecNear({0.0f, -1.0f, 0.0f}, cUnion.m_vMin);
    ExpectVecNear({4.0f, 2.0f, 2.0f}, cUnion.m_vMax);
    // An empty region is neutral in a union.
    EXPECT_EQ(a.m_vMin.x, (a + Region()).m_vMin.x);

    const Region cMoved = a + Vec3(1.0f, 2.0f, 3.0f);
    ExpectVecNear({1.0f, 2.0f, 3.0f}, cMoved.m_vMin);
    EXPECT_FLOAT_EQ(2.0f, cMoved.AverageExtent());

    // The * operator scales about the centre: centre 1 and half extent 1 become 1 - 2 = -1 and 1 +
    // 2 = 3. A negative factor gives the same box as its absolute value.
    const Region cAboutCentre = a * 2.0f;
    ExpectVecNear({-1.0f, -1.0f, -1.0f}, cAboutCentre.m_vMin);
    ExpectVecNear({3.0f, 3.0f, 3.0f}, cAboutCentre.m_vMax);
    const Region cMirrored = a * -0.5f;
    ExpectVecNear({0.5f, 0.5f, 0.5f}, cMirrored.m_vMin);
    ExpectVecNear({1.5f, 1.5f, 1.5f}, cMirrored.m_vMax);

    Region cAboutOrigin = a;
    // Scale works about the origin instead. Here 0 and 2 become 0 and -6, and the limits must be
    // swapped to keep the minimum below the maximum.
    cAboutOrigin.Scale(-3.0f);
    ExpectVecNear({-6.0f, -6.0f, -6.0f}, cAboutOrigin.m_vMin);
    ExpectVecNear({0.0f, 0.0f, 0.0f}, cAboutOrigin.m_vMax);
}

TEST(EktRegion, StrictlyInside)
{
    const Region cOuter = Box({0.0f, 0.0f, 0.0f}, {4.0f, 4.0f, 4.0f});
    EXPECT_TRUE(Box({1.0f, 1.0f, 1.0f}, {3.0f, 3.0f, 3.0f}) < cOuter);
    // Sharing a single face, here x = 0, is enough not to be inside.
    EXPECT_FALSE(Box({0.0f, 1.0f, 1.0f}, {3.0f, 3.0f, 3.0f}) < cOuter);
    EXPECT_FALSE(Box({1.0f, 1.0f, 1.0f}, {3.0f, 5.0f, 3.0f}) < cOuter);
    EXPECT_FALSE(cOuter < cOuter);
}

TEST(EktRegion, TransformedRegionBoundsAllCorners)
{
    const Region cRegion = Box({0.0f, 0.0f, 0.0f}, {2.0f, 1.0f, 1.0f});
    Transform cTransform;
    cTransform.Translate(0.0f, 0.0f, 5.0f);
    cTransform.Rotate(90.0f, 'Z');
    // Turned a quarter about Z, then moved up: x spans [-1, 0], y [0, 2], z [5, 6].
    for (const Region& cResult : {cRegion * cTransform, cTransform * cRegion})
    {
        // The turn sends (x, y) to (-y, x), so the region's maximum corner supplies the new
        // minimum x of -1. The limits must therefore be taken afresh from the turned corners, and
        // both operand orders must agree.
        ExpectVecNear({-1.0f, 0.0f, 5.0f}, cResult.m_vMin);
        ExpectVecNear({0.0f, 2.0f, 6.0f}, cResult.m_vMax);
    }
}
