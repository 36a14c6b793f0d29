/*
 * Checks the 3x3 and 4x4 matrices, the linear solver beneath the 4x4 inverse and the functions
 * that turn a frame toward a direction. Matrices are built from elements in storage order or by a
 * chain of calls starting at the identity, and are then judged mostly by what they do to a vector.
 * Named or printed cases feed the parameterised tests, which share helpers that demand a proper
 * rotation. Exact comparison is used where an operation must leave a matrix untouched or repeat
 * the same arithmetic; elsewhere a tolerance fits the size of the numbers. The order of the calls
 * matters throughout, because most operations multiply onto the matrix from the right.
 */
#include "framework/OrlMatrix.h"

#include "tests/support/DomainAsserts.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Suits elements of about 1 in single precision. Checks on degrees or on large translations bring
// their own, wider bound.
constexpr float kTolerance = 1e-5f;

// Matrices from their stored elements, column by column.
OrlMatrix3 MakeMatrix3(std::initializer_list<float> afColumnMajor)
{
    // The matrix starts as zeros, and the copy is as long as the list. The list must hold no more
    // than nine numbers, three per column, or the copy would run past the array.
    OrlMatrix3 mat(false);
    std::copy(afColumnMajor.begin(), afColumnMajor.end(), mat.m_afData);
    return mat;
}

OrlMatrix4 MakeMatrix4(std::initializer_list<float> afColumnMajor)
{
    // Sixteen numbers here, four per column, so the translation is the last group: positions 12,
    // 13 and 14.
    OrlMatrix4 mat(false);
    std::copy(afColumnMajor.begin(), afColumnMajor.end(), mat.m_afData);
    return mat;
}

// The triple product of the columns. It is 1 for a rotation, -1 for a mirrored frame and 0 when
// the columns lie in one plane.
float Determinant3(const OrlMatrix3& mat)
{
    return mat.Column(0).Dot(mat.Column(1).Cross(mat.Column(2)));
}

// A proper rotation: orthonormal columns and determinant +1.
void ExpectRotation(const OrlMatrix3& mat)
{
    // The second factor lists the elements with rows and columns exchanged, so it is the
    // transpose. A matrix times its transpose is the identity just when its columns are
    // orthonormal.
    EXPECT_MAT3_NEAR(
        mat * MakeMatrix3({mat[0], mat[3], mat[6], mat[1], mat[4], mat[7], mat[2], mat[5], mat[8]}),
        OrlMatrix3(), 1e-5f);
    // A mirrored frame passes the product check as well, so the sign of the determinant is needed
    // to tell it from a rotation.
    EXPECT_NEAR(Determinant3(mat), 1.0f, 1e-5f) << mat;
}

TEST(MatrixTest, ConstructionAndStorageOrder)
{
    EXPECT_EQ(OrlMatrix3(), MakeMatrix3({1, 0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(OrlMatrix3(false), MakeMatrix3({0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(OrlMatrix4(), MakeMatrix4({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    // The 4x4 zero matrix is checked by a product: zero times the identity must again be zero.
    EXPECT_EQ(OrlMatrix4(false), OrlMatrix4(false) * OrlMatrix4());

    const OrlVec3 a(1, 2, 3), b(4, 5, 6), c(7, 8, 9);
    EXPECT_EQ(OrlMatrix3(a, b, c, true), MakeMatrix3({1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // With false as the last argument the second vector becomes column 2 and the third becomes
    // column 1. The first stays in column 0.
    EXPECT_EQ(OrlMatrix3(a, b, c, false), MakeMatrix3({1, 2, 3, 7, 8, 9, 4, 5, 6}));

    // Row r, column c at 3c + r; the frame's axes are its columns.
    const OrlMatrix3 mat(a, b, c);
    // Row 0, column 1 is position 3 * 1 + 0 = 3, which holds 4. Row 2, column 0 is position 2,
    // which holds 3.
    EXPECT_EQ(mat(0, 1), 4.0f);
    EXPECT_EQ(mat(2, 0), 3.0f);
    EXPECT_EQ(mat * OrlVec3::kUnitX, a);
    EXPECT_EQ(mat * OrlVec3::kUnitY, b);
    EXPECT_EQ(mat * OrlVec3::kUnitZ, c);
    EXPECT_EQ(mat.Column(2), c);
}

TEST(MatrixTest, ProductsActOnColumnVectors)
{
    EXPECT_EQ(OrlMatrix3() * OrlVec3(1, 2, 3), OrlVec3(1, 2, 3));
    const OrlMatrix3 mat = MakeMatrix3({1, 2, 3, 4, 5, 6, 7, 8, 10});
    // The vector mixes the columns: column 0 minus column 2 is (1 - 7, 2 - 8, 3 - 10) = (-6, -6,
    // -7).
    EXPECT_EQ(mat * OrlVec3(1, 0, -1), OrlVec3(-6, -6, -7));

    // A * B applies B first.
    OrlMatrix3 matA;
    matA.RotateZ(90);
    const OrlMatrix3 matB = MakeMatrix3({2, 0, 0, 0, 1, 0, 0, 0, 1});
    EXPECT_VEC3_NEAR((matA * matB) * OrlVec3(1, 0, 0), matA * (matB * OrlVec3(1, 0, 0)), kTolerance);
    // B stretches x to 2 and A then turns it onto y, giving (0, 2, 0). In the other order the
    // turned vector has no x part left to stretch and the result would be (0, 1, 0).
    EXPECT_VEC3_NEAR((matA * matB) * OrlVec3(1, 0, 0), OrlVec3(0, 2, 0), kTolerance);

    // Both calls change the matrix in place, and the name says on which side the argument goes.
    // Starting from copies of matA keeps the two results independent.
    OrlMatrix3 matRight = matA;
    matRight.MultiplyRight(matB);
    EXPECT_EQ(matRight, matA * matB);
    OrlMatrix3 matLeft = matA;
    matLeft.MultiplyLeft(matB);
    EXPECT_EQ(matLeft, matB * matA);

    // The point transform of a 4x4 matrix adds the translation.
    OrlMatrix4 mat4;
    mat4.Translate(1, 2, 3);
    EXPECT_EQ(mat4 * OrlVec3(1, 1, 1), OrlVec3(2, 3, 4));
    EXPECT_EQ(mat4.Column(3), OrlVec3(1, 2, 3));
    EXPECT_EQ(mat4[12], 1.0f);
    EXPECT_EQ(mat4[13], 2.0f);
    EXPECT_EQ(mat4[14], 3.0f);
}

// One call or chain of calls on an identity matrix, with a vector and the place it must end up.
// The name from the base type labels the case in the test output.
struct RotationCase : dvtest::NamedCase
{
    std::function<void(OrlMatrix3&)> rotate;
    OrlVec3 vecInput;
    OrlVec3 vecExpected;
};

using Matrix3RotationTest = testing::TestWithParam<RotationCase>;

TEST_P(Matrix3RotationTest, IsRightHandedInDegrees)
{
    OrlMatrix3 mat;
    // The matrix is still the identity at this point, so the result is the rotation of the case
    // and nothing else.
    GetParam().rotate(mat);
    EXPECT_VEC3_NEAR(mat * GetParam().vecInput, GetParam().vecExpected, kTolerance);
    ExpectRotation(mat);
}

// Right-handed quarter turns follow the cycle x to y to z to x, which is why the Y case starts at
// z and ends at x. The diagonal axis is divided by the root of 3 because Rotate takes the axis as
// it is and does not bring it to unit length.
INSTANTIATE_TEST_SUITE_P(
    Cases, Matrix3RotationTest,
    testing::Values(
        RotationCase{"RotateZ90", [](OrlMatrix3& m) { m.RotateZ(90); }, OrlVec3(1, 0, 0), OrlVec3(0, 1, 0)},
        RotationCase{"RotateX90", [](OrlMatrix3& m) { m.RotateX(90); }, OrlVec3(0, 1, 0), OrlVec3(0, 0, 1)},
        RotationCase{"RotateY90", [](OrlMatrix3& m) { m.RotateY(90); }, OrlVec3(0, 0, 1), OrlVec3(1, 0, 0)},
        RotationCase{"RotateZMinus90", [](OrlMatrix3& m) { m.RotateZ(-90); }, OrlVec3(1, 0, 0),
                     OrlVec3(0, -1, 0)},
        RotationCase{"AxisZ90", [](OrlMatrix3& m) { m.Rotate(OrlVec3::kUnitZ, 90); }, OrlVec3(1, 0, 0),
                     OrlVec3(0, 1, 0)},
        RotationCase{"AxisX90", [](OrlMatrix3& m) { m.Rotate(OrlVec3::kUnitX, 90.0f); }, OrlVec3(0, 1, 0),
                     OrlVec3(0, 0, 1)},
        RotationCase{"AxisAngleVector", [](OrlMatrix3& m) { m.Rotate(OrlVec4(0, 1, 0, 90)); },
                     OrlVec3(0, 0, 1), OrlVec3(1, 0, 0)},
        RotationCase{"DiagonalAxis120CyclesAxes",
                     [](OrlMatrix3& m) { m.Rotate(OrlVec3(1, 1, 1) / std::sqrt(3.0f), 120); },
                     OrlVec3(1, 0, 0), OrlVec3(0, 1, 0)},
        RotationCase{"RotationsPostMultiply",
                     [](OrlMatrix3& m)
                     {
                         // The later call acts on the vector first. RotateX takes (0, 0, 1) to (0,
                         // -1, 0), and RotateZ takes that to (1, 0, 0). With the calls multiplied
                         // on the left, the result would be (0, -1, 0).
                         m.RotateZ(90);
                         m.RotateX(90);
                     },
                     OrlVec3(0, 0, 1), OrlVec3(1, 0, 0)}),
    dvtest::CaseName());

TEST(MatrixTest, PlainRotationsAgreeWithAxisRotations)
{
    // The angles cover negative turns, no turn and one beyond 180 degrees, where a mistaken sign
    // of the sine would show.
    for (float fAngle : {-170.0f, -33.0f, 0.0f, 12.5f, 90.0f, 181.0f})
    {
        OrlMatrix3 matX, matY, matZ, matAxisX, matAxisY, matAxisZ;
        matX.RotateX(fAngle);
        matY.RotateY(fAngle);
        matZ.RotateZ(fAngle);
        matAxisX.Rotate(OrlVec3::kUnitX, fAngle);
        matAxisY.Rotate(OrlVec3::kUnitY, fAngle);
        matAxisZ.Rotate(OrlVec3::kUnitZ, fAngle);
        EXPECT_MAT3_NEAR(matX, matAxisX, 1e-6f) << fAngle;
        EXPECT_MAT3_NEAR(matY, matAxisY, 1e-6f) << fAngle;
        EXPECT_MAT3_NEAR(matZ, matAxisZ, 1e-6f) << fAngle;

        OrlMatrix4 mat4;
        mat4.Rotate(OrlVec3::kUnitZ, fAngle);
        // Block3 is the rotation part of the 4x4 matrix, so both sizes must build the same turn
        // from the same axis and angle.
        EXPECT_MAT3_NEAR(mat4.Block3(), matZ, 1e-6f) << fAngle;
    }
}

TEST(MatrixTest, TranslateThenRotateActsRotationFirst)
{
    OrlMatrix4 mat;
    mat.Translate(1, 2, 3);
    mat.Rotate(OrlVec3(0, 0, 1), 90);
    // The point (1, 0, 0) is turned to (0, 1, 0) and then moved by (1, 2, 3), giving (1, 3, 3).
    // Turning after moving would carry the translation around as well.
    EXPECT_VEC3_NEAR(mat * OrlVec3(1, 0, 0), OrlVec3(1, 3, 3), kTolerance);
}

TEST(MatrixTest, Matrix4RotateAboutExactUnitAxisKeepsExactZerosAndOnes)
{
    for (float fAngle : {0.0f, 30.0f, 90.0f, 137.0f, -200.0f})
    {
        OrlMatrix4 matX;
        matX.Rotate(OrlVec3(1, 0, 0), fAngle);
        EXPECT_EQ(matX[0], 1.0f);
        // A turn about X may change only positions 5, 6, 9 and 10. The others are compared
        // exactly, since a tiny remainder would grow over a long chain of rotations.
        for (int i : {1, 2, 3, 4, 8, 12, 13, 14, 7, 11})
        {
            EXPECT_EQ(matX[i], 0.0f) << "index " << i << " at " << fAngle;
        }
        EXPECT_EQ(matX[15], 1.0f);

        OrlMatrix4 matY;
        matY.Rotate(OrlVec3(0, 1, 0), fAngle);
        EXPECT_EQ(matY[5], 1.0f);
        // About Y the free positions are 0, 2, 8 and 10, so the four listed here couple Y with the
        // other axes and must be 0.
        for (int i : {1, 4, 6, 9})
        {
            EXPECT_EQ(matY[i], 0.0f) << "index " << i << " at " << fAngle;
        }

        OrlMatrix4 matZ;
        matZ.Rotate(OrlVec4(0, 0, 1, fAngle));
        EXPECT_EQ(matZ[10], 1.0f);
        // About Z the free positions are 0, 1, 4 and 5. The vector form with the angle in w is
        // used here, so it is held to the same exactness.
        for (int i : {2, 6, 8, 9})
        {
            EXPECT_EQ(matZ[i], 0.0f) << "index " << i << " at " << fAngle;
        }
    }
}

TEST(MatrixTest, RotationAboutZeroAxisScalesByCosine)
{
    // Axes are not checked: a zero axis leaves the cosine on the diagonal, so 180 degrees negates.
    const OrlMatrix3 mat = MakeMatrix3({1, 2, 3, 4, 5, 6, 7, 8, 10});
    OrlMatrix3 matTurned = mat;
    // The terms of the rotation that contain the axis vanish, and cos 180 = -1 times the identity
    // remains.
    matTurned.Rotate(OrlVec3::kZero, 180);
    EXPECT_MAT3_NEAR(matTurned, MakeMatrix3({-1, -2, -3, -4, -5, -6, -7, -8, -10}), kTolerance);

    OrlMatrix4 mat4;
    mat4.Rotate(OrlVec3::kZero, 60);
    // cos 60 = 0.5 is left on the first three diagonal elements. The last one stays 1 because the
    // rotation concerns the 3x3 block only.
    EXPECT_MAT4_NEAR(mat4, MakeMatrix4({0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1}),
                     kTolerance);
}

TEST(MatrixTest, Matrix3ScaleScalesRowsAndMatrix4ScaleScalesColumns)
{
    OrlMatrix3 mat3;
    mat3.RotateZ(90);
    mat3.Scale(2, 1, 1);
    // The vector is turned to (-1, 0, 0) and the x row is then doubled, giving -2. Scaling columns
    // would have left y, and with it the result, at -1.
    EXPECT_VEC3_NEAR(mat3 * OrlVec3(0, 1, 0), OrlVec3(-2, 0, 0), kTolerance);

    OrlMatrix4 mat4;
    mat4.Rotate(OrlVec3::kUnitZ, 90);
    mat4.Scale(2, 1, 1);
    // Here the scale acts before the turn: (1, 0, 0) becomes (2, 0, 0) and is then turned to (0,
    // 2, 0). Code moved from one matrix size to the other has to mind this difference.
    EXPECT_VEC3_NEAR(mat4 * OrlVec3(1, 0, 0), OrlVec3(0, 2, 0), kTolerance);

    // All four elements of a column are scaled, the translation column not at all.
    OrlMatrix4 matFull = MakeMatrix4({1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4});
    matFull.Scale(10, 100, 1000);
    EXPECT_EQ(matFull, MakeMatrix4({10, 10, 10, 10, 200, 200, 200, 200, 3000, 3000, 3000, 3000, 4, 4, 4, 4}));
}

TEST(MatrixTest, OrthoNormalizeIsGramSchmidtOnColumnsInOrder)
{
    OrlMatrix3 mat(OrlVec3(2, 0, 0), OrlVec3(1, 3, 0), OrlVec3(1, 1, 5));
    mat.OrthoNormalize();
    // The part of (1, 3, 0) along x is removed, which leaves (0, 3, 0), and this is brought to
    // length 1. The third column loses its x and y parts in the same way.
    EXPECT_MAT3_NEAR(mat, OrlMatrix3(), kTolerance);

    // Column 0 keeps its direction; column 1 stays in the plane of the first two.
    OrlMatrix3 matSkewed(OrlVec3(1, 1, 0), OrlVec3(0, 1, 0), OrlVec3(0.2f, 0.1f, 1));
    matSkewed.OrthoNormalize();
    const float fHalfRoot = std::sqrt(0.5f);
    EXPECT_VEC3_NEAR(matSkewed.Column(0), OrlVec3(fHalfRoot, fHalfRoot, 0), kTolerance);
    // Half of (1, 1, 0) is taken away from (0, 1, 0). That leaves (-0.5, 0.5, 0), which has the
    // expected direction.
    EXPECT_VEC3_NEAR(matSkewed.Column(1), OrlVec3(-fHalfRoot, fHalfRoot, 0), kTolerance);
    ExpectRotation(matSkewed);

    // A column that loses all its length becomes zero.
    OrlMatrix3 matDependent(OrlVec3(1, 0, 0), OrlVec3(3, 0, 0), OrlVec3(0, 0, 2));
    // Column 1 is three times column 0, so nothing remains of it. The zero column then takes
    // nothing from column 2, which still becomes a unit vector.
    matDependent.OrthoNormalize();
    EXPECT_EQ(matDependent.Column(1), OrlVec3::kZero);
    EXPECT_VEC3_NEAR(matDependent.Column(2), OrlVec3(0, 0, 1), kTolerance);
}

// The batched form gives each matrix the bits OrthoNormalize gives it, for every count (whole groups of
// four and the rest) and for blends, skewed frames, dependent and zero columns, a zero matrix, tiny
// and huge scales and NaN.
TEST(MatrixTest, OrthoNormalizeAllGivesEachMatrixOrthoNormalizesBits)
{
    const float fNaN = std::nanf("");
    const OrlMatrix3 amatCases[] = {
        MakeMatrix3({0.9f, 0.1f, 0.02f, -0.1f, 0.95f, 0.3f, 0.01f, -0.31f, 0.97f}),
        MakeMatrix3({1, 1, 0, 0, 1, 0, 0.2f, 0.1f, 1}),
        MakeMatrix3({1, 0, 0, 3, 0, 0, 0, 0, 2}),
        MakeMatrix3({0, 0, 0, 0, 1, 0, 0, 0, 1}),
        MakeMatrix3({0, 0, 0, 0, 0, 0, 0, 0, 0}),
        MakeMatrix3({1e-20f, 2e-21f, 0, 0, 1e-19f, 3e-20f, 1e-22f, 0, 1e-20f}),
        MakeMatrix3({3e18f, -1e18f, 2e17f, 1e18f, 4e18f, 0, 0, 2e17f, 5e18f}),
        MakeMatrix3({fNaN, 0, 0, 0, 1, 0, 0, 0, 1}),
        MakeMatrix3({0.3f, -0.7f, 0.64f, 0.5f, 0.5f, -0.7f, 0.81f, 0.2f, 0.55f}),
    };
    const std::size_t uiCases = sizeof(amatCases) / sizeof(amatCases[0]);
    // Nine cases give counts from 0 to 18. That covers an empty call, fewer than four, and full
    // groups followed by one, two or three matrices.
    for (std::size_t uiCount = 0; uiCount <= 2 * uiCases; ++uiCount)
    {
        std::vector<OrlMatrix3> vBatched;
        std::vector<OrlMatrix3> vSingle;
        for (std::size_t i = 0; i < uiCount; ++i)
        {
            // The step of 3 and the shift by the count mix the cases: a count of 5 takes cases 5,
            // 8, 2, 5, 8. A NaN or zero matrix thus shares a group with ordinary ones and must not
            // affect them.
            vBatched.push_back(amatCases[(3 * i + uiCount) % uiCases]);
        }
        // The copy is taken before the batched call, which works in place through the pointers.
        vSingle = vBatched;
        std::vector<OrlMatrix3*> vPointers;
        // Addresses are collected after the vector is complete. Adding elements later could move
        // its storage and leave the pointers dangling.
        for (OrlMatrix3& mat : vBatched)
        {
            vPointers.push_back(&mat);
        }
        OrlMatrix3::OrthoNormalizeAll(vPointers.data(), vPointers.size());
        for (std::size_t i = 0; i < uiCount; ++i)
        {
            vSingle[i].OrthoNormalize();
            // Bytes are compared because NaN is not equal to itself and because == would accept a
            // zero with the wrong sign.
            EXPECT_EQ(std::memcmp(vBatched[i].m_afData, vSingle[i].m_afData, sizeof(vSingle[i].m_afData)), 0)
                << "matrix " << i << " of " << uiCount;
        }
    }
}

TEST(MatrixTest, Matrix4OrthoNormalizeTouchesOnlyTheBlock)
{
    // The numbers 7, 8 and 9 sit in the bottom row and 5, 6, 7 in the translation column. Both
    // must come through unchanged while the block becomes the identity.
    OrlMatrix4 mat = MakeMatrix4({2, 0, 0, 7, 1, 3, 0, 8, 0, 0, 4, 9, 5, 6, 7, 1});
    mat.OrthoNormalize();
    EXPECT_MAT4_NEAR(mat, MakeMatrix4({1, 0, 0, 7, 0, 1, 0, 8, 0, 0, 1, 9, 5, 6, 7, 1}), kTolerance);
}

// The expected vector holds the axis in x, y, z and the angle in degrees in w.
struct AxisAngleCase
{
    OrlVec3 vecAxis;
    float fDegrees;
    OrlVec4 vecExpected;
};

// GoogleTest finds this function through the namespace of the type and uses it to describe a
// failing case, which otherwise would be shown as raw bytes.
void PrintTo(const AxisAngleCase& value, std::ostream* os)
{
    *os << value.vecAxis << " by " << value.fDegrees;
}

using AxisAngleTest = testing::TestWithParam<AxisAngleCase>;

TEST_P(AxisAngleTest, RecoversAxisAndAngle)
{
    OrlMatrix3 mat3;
    mat3.Rotate(GetParam().vecAxis, GetParam().fDegrees);
    // The bound is wider than elsewhere because w is an angle of up to 180 degrees and not a
    // number near 1.
    EXPECT_VEC4_NEAR(mat3.ConvertToAxisAngle(), GetParam().vecExpected, 1e-3f);

    OrlMatrix4 mat4;
    mat4.Rotate(GetParam().vecAxis, GetParam().fDegrees);
    EXPECT_VEC4_NEAR(mat4.ConvertToAxisAngle(), GetParam().vecExpected, 1e-3f);
}

// This is the reciprocal of the root, about 0.577: the length of each component of the unit
// diagonal.
const float kRoot3 = 1.0f / std::sqrt(3.0f);

// Angles come back between 0 and 180. A turn of 270 about Z is therefore reported as 90 about -Z,
// and -45 about Y as 45 about -Y. No turn at all has no axis, and the result is four zeros.
INSTANTIATE_TEST_SUITE_P(
    Cases, AxisAngleTest,
    testing::Values(AxisAngleCase{OrlVec3::kUnitZ, 0, OrlVec4(0, 0, 0, 0)},
                    AxisAngleCase{OrlVec3::kUnitZ, 270, OrlVec4(0, 0, -1, 90)},
                    AxisAngleCase{OrlVec3::kUnitX, 30, OrlVec4(1, 0, 0, 30)},
                    AxisAngleCase{OrlVec3::kUnitY, -45, OrlVec4(0, -1, 0, 45)},
                    AxisAngleCase{OrlVec3(kRoot3, kRoot3, kRoot3), 120, OrlVec4(kRoot3, kRoot3, kRoot3, 120)},
                    AxisAngleCase{OrlVec3(0, 0.6f, 0.8f), 170, OrlVec4(0, 0.6f, 0.8f, 170)}));

TEST(MatrixTest, HalfTurnsTakeTheDiagonalBranches)
{
    // A half turn has a trace of -1, so the quaternion comes from the largest diagonal element.
    for (const OrlVec3& vecAxis : {OrlVec3::kUnitX, OrlVec3::kUnitY, OrlVec3::kUnitZ})
    {
        OrlMatrix3 mat;
        mat.Rotate(vecAxis, 180);
        const OrlVec4 vecAxisAngle = mat.ConvertToAxisAngle();
        EXPECT_NEAR(vecAxisAngle.w, 180.0f, 1e-3f);
        // After a half turn the axis and its opposite describe the same rotation, so either sign
        // is accepted.
        EXPECT_NEAR(std::fabs(OrlVec3(vecAxisAngle.x, vecAxisAngle.y, vecAxisAngle.z).Dot(vecAxis)), 1.0f,
                    1e-5f);
    }
}

TEST(MatrixTest, ConvertToQuaternionIsUnitQuaternion)
{
    OrlMatrix4 mat;
    mat.Rotate(OrlVec3::kUnitZ, 90);
    const float fHalfRoot = std::sqrt(0.5f);
    // The order is x, y, z, w. For 90 degrees about Z the parts are sin 45 in z and cos 45 in w,
    // both the root of one half.
    EXPECT_VEC4_NEAR(mat.ConvertToQuaternion(), OrlVec4(0, 0, fHalfRoot, fHalfRoot), kTolerance);
    // The identity must give exactly (0, 0, 0, 1), hence the tolerance of 0.
    EXPECT_VEC4_NEAR(OrlMatrix4().ConvertToQuaternion(), OrlVec4(0, 0, 0, 1), 0.0f);
}

// Shared by the invertible and the singular cases; which outcome is expected depends on the suite
// that uses it.
struct InvertCase : dvtest::NamedCase
{
    OrlMatrix4 mat;
};

// Builds translation times rotation times scale, so a point is scaled first and moved last. The
// translation is spread as t, -2t, t/2, and a scale component of 0 makes the matrix singular.
OrlMatrix4 Transform(float fTranslation, const OrlVec3& vecAxis, float fDegrees, const OrlVec3& vecScale)
{
    OrlMatrix4 mat;
    mat.Translate(fTranslation, -2 * fTranslation, 0.5f * fTranslation);
    OrlVec3 vecUnitAxis = vecAxis;
    // Needed because Rotate does not check its axis: with a longer one the matrix would be no
    // rotation.
    vecUnitAxis.Normalize();
    mat.Rotate(vecUnitAxis, fDegrees);
    mat.Scale(vecScale.x, vecScale.y, vecScale.z);
    return mat;
}

OrlMatrix4 Camera()
{
    OrlMatrix4 mat;
    mat.LookAt(OrlVec3(300, -1000, 500), OrlVec3(0, 0, 300), OrlVec3(0, 0, 1));
    return mat;
}

using InvertibleTest = testing::TestWithParam<InvertCase>;

TEST_P(InvertibleTest, InverseTimesMatrixIsIdentity)
{
    // Invert works in place, so the parameter keeps the original for the product.
    OrlMatrix4 matInverse = GetParam().mat;
    ASSERT_TRUE(matInverse.Invert());
    // M * M^-1 pairs each column scale of M with its reciprocal, so single-precision rounding stays near
    // 1e-7 of the identity; large translations cancel in the last column (2e-3 is 20 units in the last
    // place of 1e4).
    EXPECT_MAT4_NEAR(GetParam().mat * matInverse, OrlMatrix4(), 2e-3f);

    // The 3x3 block of an affine transform inverts the same way.
    OrlMatrix3 mat3 = GetParam().mat.Block3();
    const OrlMatrix3 mat3Original = mat3;
    // Positions 3, 7 and 11 are the bottom row. When they are not 0, the block says nothing about
    // the whole: in NeedsRowInterchanges the 3x3 block has a zero column although the 4x4 matrix
    // can be inverted.
    if (GetParam().mat[3] == 0 && GetParam().mat[7] == 0 && GetParam().mat[11] == 0)
    {
        ASSERT_TRUE(mat3.Invert());
        EXPECT_MAT3_NEAR(mat3Original * mat3, OrlMatrix3(), 1e-4f);
    }
}

// The cases stretch the test for singularity. TinyAndHugeScales has elements eight powers of ten
// apart and is still invertible, and the 3x3 block of MixedUnits has the determinant 0.001 * (1000
// * 3 - 2000 * 1) = 1. NeedsRowInterchanges has a 0 as its very first pivot.
INSTANTIATE_TEST_SUITE_P(
    Cases, InvertibleTest,
    testing::Values(
        InvertCase{"Identity", OrlMatrix4()},
        InvertCase{"Rotation", Transform(0, OrlVec3(1, 2, 3), 40, OrlVec3(1, 1, 1))},
        InvertCase{"RigidWithLargeTranslation", Transform(1e4f, OrlVec3(-1, 2, 0.5f), 123, OrlVec3(1, 1, 1))},
        InvertCase{"TinyAndHugeScales", Transform(3, OrlVec3(0, 1, 1), 70, OrlVec3(1e-4f, 1, 1e4f))},
        InvertCase{"MixedUnits", MakeMatrix4({1e-3f, 0, 0, 0, 0, 1e3f, 2e3f, 0, 0, 1, 3, 0, 5, 6, 7, 1})},
        InvertCase{"General", MakeMatrix4({2, 1, 0, 1, 1, 3, 1, 0, 0, 1, 4, 1, 1, 0, 1, 5})},
        InvertCase{"Camera", Camera()},
        InvertCase{"NeedsRowInterchanges", MakeMatrix4({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0})}),
    dvtest::CaseName());

using SingularTest = testing::TestWithParam<InvertCase>;

TEST_P(SingularTest, InvertReportsFalseAndLeavesMatrixUnchanged)
{
    OrlMatrix4 mat = GetParam().mat;
    EXPECT_FALSE(mat.Invert());
    // Bitwise unchanged, NaN included.
    for (int i = 0; i < 16; ++i)
    {
        // NaN needs its own condition because it compares unequal to itself; without it the
        // NotANumber case could not pass.
        EXPECT_TRUE(mat[i] == GetParam().mat[i] || (std::isnan(mat[i]) && std::isnan(GetParam().mat[i])))
            << "index " << i;
    }
}

// In ProportionalColumns the second column is 7 times the first, and in ColumnIsSumOfOthers the
// third is the sum of the first two. Such decimals are rounded in a float, so elimination may
// leave a small remainder where 0 is expected, and this must still count as singular. NaN and
// infinity are refused as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, SingularTest,
    testing::Values(
        InvertCase{"Zero", OrlMatrix4(false)},
        InvertCase{"ZeroColumn", MakeMatrix4({1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 9, 1, 0, 2, 1})},
        InvertCase{"ZeroRow", MakeMatrix4({1, 0, 3, 4, 2, 0, 7, 1, 5, 0, 7, 9, 1, 0, 2, 1})},
        InvertCase{"TwoEqualColumns", MakeMatrix4({1, 2, 3, 0, 1, 2, 3, 0, 0, 0, 1, 0, 4, 5, 6, 1})},
        InvertCase{"ProportionalColumns",
                   MakeMatrix4({0.1f, 0.2f, 0.3f, 0, 0.7f, 1.4f, 2.1f, 0, 0, 0, 1, 0, 4, 5, 6, 1})},
        InvertCase{"ColumnIsSumOfOthers",
                   MakeMatrix4({0.1f, 0.7f, 0.3f, 0, 0.2f, 0.9f, 0.6f, 0, 0.3f, 1.6f, 0.9f, 0, 0, 0, 0, 1})},
        InvertCase{"ZeroScale", Transform(5, OrlVec3(1, 1, 0), 30, OrlVec3(1, 0, 1))},
        InvertCase{"LargeSingular",
                   MakeMatrix4({1e6f, 2e6f, 0, 0, 3e6f, 6e6f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
        InvertCase{"NotANumber", MakeMatrix4({1, 0, 0, 0, 0, std::nanf(""), 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
        InvertCase{"Infinite", MakeMatrix4({1, 0, 0, 0, 0, INFINITY, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})}),
    dvtest::CaseName());

TEST(MatrixTest, Matrix3InvertOfSingularFramesFails)
{
    // The third frame is the delicate one: its last column is the sum of the other two, 0.1 + 0.4
    // = 0.5 and so on, in numbers that a float cannot hold exactly.
    const OrlMatrix3 amat[] = {
        OrlMatrix3(OrlVec3(1, 0, 0), OrlVec3::kZero, OrlVec3(0, 0, 1)),
        OrlMatrix3(OrlVec3(1, 2, 3), OrlVec3(1, 2, 3), OrlVec3(0, 0, 1)),
        OrlMatrix3(OrlVec3(0.1f, 0.2f, 0.3f), OrlVec3(0.4f, 0.5f, 0.6f), OrlVec3(0.5f, 0.7f, 0.9f)),
        OrlMatrix3(false),
    };
    for (const OrlMatrix3& matSingular : amat)
    {
        OrlMatrix3 mat = matSingular;
        EXPECT_FALSE(mat.Invert()) << matSingular;
        // A failed inversion leaves the frame as it was, so a caller may go on using it after
        // false.
        EXPECT_EQ(mat, matSingular);
    }

    OrlMatrix3 matRotation;
    matRotation.Rotate(OrlVec3(0, 0.6f, 0.8f), 77);
    OrlMatrix3 matInverse = matRotation;
    ASSERT_TRUE(matInverse.Invert());
    EXPECT_MAT3_NEAR(matInverse * matRotation, OrlMatrix3(), 1e-6f);
}

TEST(MatrixTest, LudcmpAndLubksbSolveLinearSystems)
{
    // 2x + y = 4, x + 3y + z = 10, y + 4z = 14 has the solution (1, 2, 3).
    float a[5][5] = {};
    const float afRows[3][3] = {{2, 1, 0}, {1, 3, 1}, {0, 1, 4}};
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            // ludcmp and lubksb count rows and columns from 1. Row and column 0 of the array stay
            // unused, and the same holds for the vector b below.
            a[i + 1][j + 1] = afRows[i][j];
        }
    }
    int anIndex[5];
    float fParity = 0;
    // The return value 0 means success. The array now holds the factors, and anIndex holds the row
    // exchanges; lubksb needs both from the same call.
    ASSERT_EQ(ludcmp(a, 3, anIndex, &fParity), 0);
    // The sign tells whether the number of row exchanges was even or odd.
    EXPECT_TRUE(fParity == 1.0f || fParity == -1.0f);
    float b[5] = {0, 4, 10, 14, 0};
    // The right-hand side is replaced by the solution, which is then read from positions 1 to 3.
    lubksb(a, 3, anIndex, b);
    EXPECT_VEC3_NEAR(OrlVec3(b[1], b[2], b[3]), OrlVec3(1, 2, 3), kTolerance);

    float aZeroRow[5][5] = {};
    aZeroRow[1][1] = 1;
    aZeroRow[3][3] = 1;
    // Row 2 has no element other than 0, so no pivot can be found for it and the call reports 1.
    EXPECT_EQ(ludcmp(aZeroRow, 3, anIndex, &fParity), 1);
}

TEST(MatrixTest, Determinant)
{
    EXPECT_EQ(OrlMatrix4().Determinant(), 1.0f);
    OrlMatrix4 matScale;
    matScale.Scale(2, 3, 4);
    EXPECT_EQ(matScale.Determinant(), 24.0f);
    // Exchanging the first two columns of the identity turns the sign. The determinant has to keep
    // track of this.
    EXPECT_EQ(MakeMatrix4({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}).Determinant(), -1.0f);
    EXPECT_NEAR(MakeMatrix4({2, 1, 0, 1, 1, 3, 1, 0, 0, 1, 4, 1, 1, 0, 1, 5}).Determinant(), 72.0f, 1e-4f);
    // Neither the rotation nor the translation changes volume, so the result is 1 however far the
    // matrix moves a point.
    EXPECT_NEAR(Transform(100, OrlVec3(1, 2, 3), 33, OrlVec3(1, 1, 1)).Determinant(), 1.0f, 1e-5f);
}

TEST(MatrixTest, LookAtBuildsViewMatrix)
{
    OrlMatrix4 mat;
    mat.LookAt(OrlVec3(0, 0, 5), OrlVec3(0, 0, 0), OrlVec3(0, 1, 0));
    // The eye is 5 in front of the target on Z and already looks along -Z. Only the translation
    // remains, and it moves the world by -5.
    EXPECT_MAT4_NEAR(mat, MakeMatrix4({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1}), kTolerance);

    // The camera looks down its -Z axis; X goes right, Y up.
    OrlMatrix4 matSide;
    matSide.LookAt(OrlVec3(10, 0, 0), OrlVec3(0, 0, 0), OrlVec3(0, 0, 1));
    EXPECT_VEC3_NEAR(matSide * OrlVec3(0, 0, 0), OrlVec3(0, 0, -10), kTolerance);
    // Seen from +X with Z up, world Y points to the right, so one step along Y becomes x = 1. The
    // depth stays at -10.
    EXPECT_VEC3_NEAR(matSide * OrlVec3(0, 1, 0), OrlVec3(1, 0, -10), kTolerance);
    EXPECT_VEC3_NEAR(matSide * OrlVec3(0, 0, 1), OrlVec3(0, 1, -10), kTolerance);

    // An up vector that is not perpendicular to the view direction shortens the side and up rows.
    OrlMatrix4 matSlanted;
    matSlanted.LookAt(OrlVec3(0, 0, 0), OrlVec3(0, 1, 0), OrlVec3(0, 1, 1));
    // The side axis is row 0 and the up axis row 1 of the view matrix, so rows and not columns are
    // measured.
    const float fSide = OrlVec3(matSlanted(0, 0), matSlanted(0, 1), matSlanted(0, 2)).Length();
    const float fUp = OrlVec3(matSlanted(1, 0), matSlanted(1, 1), matSlanted(1, 2)).Length();
    // The view direction and the up vector are 45 degrees apart. Their cross product has the
    // length sin 45 = 0.707, and it is not stretched back to 1.
    EXPECT_NEAR(fSide, std::sqrt(0.5f), kTolerance);
    EXPECT_NEAR(fUp, std::sqrt(0.5f), kTolerance);
}

TEST(MatrixTest, OrthoAndPerspectiveMatchOpenGL)
{
    OrlMatrix4 matOrtho;
    matOrtho.Ortho(-2, 6, -1, 3, 1, 11);
    // The near plane lies at z = -1 and maps to depth -1, the far plane at z = -11 to depth 1. The
    // corners of the box go to the corners of the unit cube.
    EXPECT_VEC3_NEAR(matOrtho * OrlVec3(-2, -1, -1), OrlVec3(-1, -1, -1), kTolerance);
    EXPECT_VEC3_NEAR(matOrtho * OrlVec3(6, 3, -11), OrlVec3(1, 1, 1), kTolerance);

    OrlMatrix4 matPerspective;
    matPerspective.Perspective(90, 2, 1, 3);
    // For 90 degrees the cotangent of the half angle is 1, and the aspect of 2 halves it for x.
    // The depth terms are (3 + 1) / (1 - 3) = -2 and 2 * 3 * 1 / (1 - 3) = -3.
    EXPECT_MAT4_NEAR(matPerspective, MakeMatrix4({0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0}),
                     kTolerance);

    // Both post-multiply.
    OrlMatrix4 matComposed;
    matComposed.Translate(1, 0, 0);
    matComposed.Ortho(-1, 1, -1, 1, -1, 1);
    // This box leaves x as it is, so 0.5 + 1 = 1.5 shows that the earlier translation was kept and
    // not replaced.
    EXPECT_VEC3_NEAR(matComposed * OrlVec3(0.5f, 0, 0), OrlVec3(1.5f, 0, 0), kTolerance);
}

// The reference is given in the frame's own coordinates and the target in those of the world. The
// frame is to be turned until it carries the first onto the second.
struct OrientCase : dvtest::NamedCase
{
    OrlMatrix3 mat;
    OrlVec3 vecReference;
    OrlVec3 vecTarget;
};

OrlMatrix3 Frame(const OrlVec3& vecAxis, float fDegrees)
{
    OrlVec3 vecUnit = vecAxis;
    vecUnit.Normalize();
    OrlMatrix3 mat;
    mat.Rotate(vecUnit, fDegrees);
    return mat;
}

using OrientMatrixToVectorTest = testing::TestWithParam<OrientCase>;

TEST_P(OrientMatrixToVectorTest, TurnsReferenceOntoTargetAndStaysARotation)
{
    OrlMatrix3 mat = GetParam().mat;
    OrientMatrixToVector(GetParam().vecTarget, GetParam().vecReference, mat);
    OrlVec3 vecTarget = GetParam().vecTarget;
    // Only directions are compared. The vectors of the cases have very different lengths, and the
    // turn must not depend on them.
    vecTarget.Normalize();
    OrlVec3 vecTurned = mat * GetParam().vecReference;
    vecTurned.Normalize();
    EXPECT_VEC3_NEAR(vecTurned, vecTarget, 1e-5f);
    ExpectRotation(mat);

    OrlMatrix3 matMultiplied = GetParam().mat;
    // This form expects the reference already carried into the world. Given that same vector it
    // must repeat the first result exactly, so there is no tolerance.
    OrientMatrixToVectorAlreadyMultiplied(GetParam().vecTarget, GetParam().mat * GetParam().vecReference,
                                          matMultiplied);
    EXPECT_EQ(matMultiplied, mat);
}

// Opposite vectors have a zero cross product, so the axis of the turn must be found in another
// way. Tiny vectors are a different problem: with 1e-12 the cross product is 1e-24, and its
// squared length of 1e-48 is below what a float can hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrientMatrixToVectorTest,
    testing::Values(
        OrientCase{"QuarterTurn", OrlMatrix3(), OrlVec3::kUnitZ, OrlVec3(1, 0, 0)},
        OrientCase{"TurnedFrame", Frame(OrlVec3(1, 2, 3), 50), OrlVec3::kUnitZ, OrlVec3(-1, 4, 2)},
        OrientCase{"LongVectors", OrlMatrix3(), OrlVec3(0, 0, 7), OrlVec3(0, 30, 30)},
        OrientCase{"NearlyOpposite", OrlMatrix3(), OrlVec3::kUnitZ, OrlVec3(0.05f, 0, -1)},
        OrientCase{"OppositeFromIdentity", OrlMatrix3(), OrlVec3::kUnitZ, OrlVec3(0, 0, -1)},
        OrientCase{"OppositeAlongX", OrlMatrix3(), OrlVec3::kUnitX, OrlVec3(-3, 0, 0)},
        OrientCase{"OppositeFromTurnedFrame", Frame(OrlVec3(1, -1, 2), 75), OrlVec3::kUnitY,
                   -(Frame(OrlVec3(1, -1, 2), 75) * OrlVec3::kUnitY)},
        OrientCase{"OppositeTinyVectors", OrlMatrix3(), OrlVec3(0, 1e-15f, 0), OrlVec3(0, -1e-15f, 0)},
        OrientCase{"TinyVectors", OrlMatrix3(), OrlVec3(1e-12f, 0, 0), OrlVec3(0, 1e-12f, 0)}),
    dvtest::CaseName());

TEST(MatrixTest, OrientMatrixToVectorOppositeGivesHalfTurnNotMirror)
{
    // Downward growth on an upward frame: a half turn about an axis perpendicular to Z, which keeps
    // the frame right-handed (a negated frame would turn meshes inside out).
    OrlMatrix3 mat;
    OrientMatrixToVector(OrlVec3(0, 0, -1), OrlVec3::kUnitZ, mat);
    EXPECT_VEC3_NEAR(mat * OrlVec3::kUnitZ, OrlVec3(0, 0, -1), kTolerance);
    // The direction check alone would also accept a frame with a flipped sign, whose determinant
    // is -1.
    EXPECT_NEAR(Determinant3(mat), 1.0f, kTolerance);
    EXPECT_NEAR((mat * OrlVec3::kUnitX).Cross(mat * OrlVec3::kUnitY).Dot(mat * OrlVec3::kUnitZ), 1.0f,
                kTolerance);
}

TEST(MatrixTest, OrientMatrixToVectorLeavesFrameWhenNothingToTurn)
{
    const OrlMatrix3 matFrame = Frame(OrlVec3(3, 1, 2), 33);
    const OrlVec3 vecCurrent = matFrame * OrlVec3::kUnitZ;
    // Within 0.001 degrees: a turn of 0.0005 degrees about an axis perpendicular to the current one.
    const OrlVec3 vecAlmost = Frame(vecCurrent.Cross(OrlVec3(1, 0, 0)), 0.0005f) * vecCurrent;
    // The list holds the same direction, the same direction five times as long, one below the
    // angle limit, and a zero target that gives no direction at all.
    const OrlVec3 avecTargets[] = {vecCurrent, vecCurrent * 5.0f, vecAlmost, OrlVec3::kZero};
    for (const OrlVec3& vecTarget : avecTargets)
    {
        OrlMatrix3 mat = matFrame;
        OrientMatrixToVector(vecTarget, OrlVec3::kUnitZ, mat);
        // Exact comparison: the function must return without touching the frame, since even a turn
        // by nothing would add rounding each time it is called.
        EXPECT_EQ(mat, matFrame) << vecTarget;
    }
    OrlMatrix3 mat = matFrame;
    OrientMatrixToVector(OrlVec3(1, 0, 0), OrlVec3::kZero, mat);
    EXPECT_EQ(mat, matFrame);
}

// All three directions are in world coordinates. The expected vector is where the turn takes the
// current one.
struct AroundAxisCase : dvtest::NamedCase
{
    OrlVec3 vecTarget;
    OrlVec3 vecCurrent;
    OrlVec3 vecAxis;
    OrlVec3 vecExpected;
};

using OrientAroundAxisTest = testing::TestWithParam<AroundAxisCase>;

TEST_P(OrientAroundAxisTest, TurnsAboutTheAxisTowardTheTarget)
{
    OrlMatrix3 mat = Frame(OrlVec3(2, -1, 1), 20);
    const OrlMatrix3 matBefore = mat;
    OrientMatrixToVectorAroundAxis(GetParam().vecTarget, GetParam().vecCurrent, GetParam().vecAxis, mat);
    // m = R * m: R is recovered from the change of the frame.
    OrlMatrix3 matInverse = matBefore;
    ASSERT_TRUE(matInverse.Invert());
    // From m = R * m0 follows R = m * m0^-1. The starting frame is deliberately not the identity,
    // so a turn applied on the wrong side would give a different R.
    const OrlMatrix3 matTurn = mat * matInverse;
    EXPECT_VEC3_NEAR(matTurn * GetParam().vecCurrent, GetParam().vecExpected, 1e-5f);
    // A rotation about an axis leaves that axis in place, which rules out a turn that reaches the
    // target by another way.
    EXPECT_VEC3_NEAR(matTurn * GetParam().vecAxis, GetParam().vecAxis, 1e-5f);
    ExpectRotation(mat);
}

// Only the parts at a right angle to the axis count. The target (0, 2, 5) acts like (0, 1, 0)
// about Z, and the current vector (0, 1, 1) turns its y part to -x while its z part of 1 stays.
INSTANTIATE_TEST_SUITE_P(Cases, OrientAroundAxisTest,
                         testing::Values(AroundAxisCase{"PositiveTurn", OrlVec3(0, 1, 0), OrlVec3(1, 0, 0),
                                                        OrlVec3::kUnitZ, OrlVec3(0, 1, 0)},
                                         AroundAxisCase{"NegativeTurn", OrlVec3(0, -1, 0), OrlVec3(1, 0, 0),
                                                        OrlVec3::kUnitZ, OrlVec3(0, -1, 0)},
                                         AroundAxisCase{"TargetIsProjected", OrlVec3(0, 2, 5),
                                                        OrlVec3(1, 0, 0), OrlVec3::kUnitZ, OrlVec3(0, 1, 0)},
                                         AroundAxisCase{"CurrentKeepsItsAxialPart", OrlVec3(-1, 0, 0),
                                                        OrlVec3(0, 1, 1), OrlVec3::kUnitZ, OrlVec3(-1, 0, 1)},
                                         AroundAxisCase{"HalfTurn", OrlVec3(-1, 0, 0), OrlVec3(1, 0, 0),
                                                        OrlVec3::kUnitY, OrlVec3(-1, 0, 0)}),
                         dvtest::CaseName());

TEST(MatrixTest, OrientAroundAxisLeavesFrameForTargetAlongAxisOrZeroAxis)
{
    const OrlMatrix3 matFrame = Frame(OrlVec3(1, 1, 0), 40);
    OrlMatrix3 mat = matFrame;
    // A target along the axis has no part at a right angle to it, so no angle can be derived.
    OrientMatrixToVectorAroundAxis(OrlVec3(0, 0, 3), OrlVec3(1, 0, 0), OrlVec3::kUnitZ, mat);
    EXPECT_EQ(mat, matFrame);
    OrientMatrixToVectorAroundAxis(OrlVec3(0, 1, 0), OrlVec3(1, 0, 0), OrlVec3::kZero, mat);
    EXPECT_EQ(mat, matFrame);
    // Without its z part the target (1, 0, 0.5) points along the current vector, so the angle is
    // 0. The same matrix can be used three times because it must stay unchanged.
    OrientMatrixToVectorAroundAxis(OrlVec3(1, 0, 0.5f), OrlVec3(1, 0, 0), OrlVec3::kUnitZ, mat);
    EXPECT_EQ(mat, matFrame);
}

TEST(MatrixTest, RotateTowardTurnsByFractionOfTheAngle)
{
    const OrlMatrix3 matTarget = Frame(OrlVec3::kUnitX, -90);
    OrlMatrix3 mat;
    mat.RotateToward(matTarget, 0.5f, false);
    // The Z axes are 90 degrees apart and half of that is 45, which puts equal parts of 0.707 on y
    // and z.
    EXPECT_VEC3_NEAR(mat * OrlVec3::kUnitZ, OrlVec3(0, std::sqrt(0.5f), std::sqrt(0.5f)), kTolerance);
    ExpectRotation(mat);

    OrlMatrix3 matFull;
    matFull.RotateToward(matTarget, 1.0f, false);
    EXPECT_MAT3_NEAR(matFull, matTarget, kTolerance);

    // Opposite Z axes: a half turn that keeps the frame a rotation.
    OrlMatrix3 matFlipped;
    matFlipped.RotateToward(Frame(OrlVec3::kUnitY, 180), 1.0f, false);
    EXPECT_VEC3_NEAR(matFlipped * OrlVec3::kUnitZ, OrlVec3(0, 0, -1), kTolerance);
    ExpectRotation(matFlipped);

    // Same Z axis: nothing changes.
    OrlMatrix3 matSame = Frame(OrlVec3::kUnitZ, 30);
    // Without the axes flag the Z directions alone decide. Frames turned 30 and 70 degrees about Z
    // differ only in their twist, and that is left as it is.
    matSame.RotateToward(Frame(OrlVec3::kUnitZ, 70), 0.5f, false);
    EXPECT_EQ(matSame, Frame(OrlVec3::kUnitZ, 30));
}

TEST(MatrixTest, RotateTowardAxesMovesAxesByFraction)
{
    const OrlMatrix3 matTarget = Frame(OrlVec3(1, 2, 2), 60);
    OrlMatrix3 matFull;
    // With the flag set all axes are moved, so a full step reaches the target together with its
    // twist.
    matFull.RotateToward(matTarget, 1.0f, true);
    EXPECT_MAT3_NEAR(matFull, matTarget, kTolerance);

    OrlMatrix3 matNone = Frame(OrlVec3(0, 1, 0), 10);
    matNone.RotateToward(matTarget, 0.0f, true);
    // A fraction of 0 gives back the start, but within a tolerance, because the axes are still
    // recomputed.
    EXPECT_MAT3_NEAR(matNone, Frame(OrlVec3(0, 1, 0), 10), kTolerance);

    OrlMatrix3 matHalf;
    matHalf.RotateToward(Frame(OrlVec3::kUnitX, -90), 0.5f, true);
    // The target has the same X axis as the start, so the halfway frame matches the 45 degree turn
    // of the other mode.
    EXPECT_VEC3_NEAR(matHalf * OrlVec3::kUnitZ, OrlVec3(0, std::sqrt(0.5f), std::sqrt(0.5f)), kTolerance);
    ExpectRotation(matHalf);
}

TEST(MatrixTest, StreamsRows)
{
    std::ostringstream os;
    os << MakeMatrix3({1, 2, 3, 4, 5, 6, 7, 8, 9});
    // The elements were given by columns and are printed by rows, so the first printed row is 1 4
    // 7.
    EXPECT_EQ(os.str(), "[1 4 7; 2 5 8; 3 6 9]");
}

TEST(DomainAssertsTest, MatrixFailureNamesRowColumnAndIndex)
{
    OrlMatrix4 mat;
    mat.Translate(0, 0.5f, 0);
    // The macro catches the failure and demands that its text contains the given part. Only y was
    // moved, and row 1 of column 3 is position 4 * 3 + 1 = 13.
    EXPECT_NONFATAL_FAILURE(EXPECT_MAT4_NEAR(mat, OrlMatrix4(), 0.1f), "at row 1, column 3 (index 13)");
    EXPECT_NONFATAL_FAILURE(EXPECT_MAT3_NEAR(OrlMatrix3(false), OrlMatrix3(), 0.5f), "[0 0 0; 0 0 0; 0 0 0]");
    // The counterpart: a matrix compared with itself passes even at tolerance 0.
    EXPECT_MAT4_NEAR(mat, mat, 0.0f);
}
} // namespace
