#include "scene/WindUtilities.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(WindUtilities, UnpackingOfDirectionsAndVectors)
{
    const OrlVec3 vecZero = VfxUtil_UnpackNormalizedFloat(0.0f);
    EXPECT_NEAR(vecZero.x, -0.57735f, 1e-5f);
    EXPECT_NEAR(vecZero.y, -0.57735f, 1e-5f);
    EXPECT_NEAR(vecZero.z, -0.57735f, 1e-5f);
    // Length 2.5, first angle 0, second angle -pi.
    const OrlVec3 vec = VfxUtil_UnpackVector(25.5f);
    EXPECT_NEAR(vec.x, -2.5f, 1e-4f);
    EXPECT_NEAR(vec.y, 0.0f, 1e-4f);
    EXPECT_NEAR(vec.z, 0.0f, 1e-4f);
    EXPECT_NEAR(VfxUtil_UnpackVector(30.25f).Length(), 3.0f, 1e-4f);
}

TEST(WindUtilities, RotationTurnsRowVectorsRightHanded)
{
    const SFloat3x3 R = WindUtil_RotationMatrix(0.0f, 0.0f, 1.0f, 1.5707963f);
    const OrlVec3 v = dv_float3_x_float3x3(OrlVec3(1, 0, 0), R);
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.y, 1.0f, 1e-6f);
    // Storage order of the elements.
    EXPECT_NEAR(R.m[0][1], -1.0f, 1e-6f);
    EXPECT_NEAR(R.m[1][0], 1.0f, 1e-6f);
    // The left factor of a product acts first.
    const SFloat3x3 X = WindUtil_RotationMatrix(1.0f, 0.0f, 0.0f, 1.5707963f);
    const OrlVec3 a = dv_float3_x_float3x3(OrlVec3(1, 0, 0), WindUtil_Multiply(R, X));
    const OrlVec3 b = dv_float3_x_float3x3(dv_float3_x_float3x3(OrlVec3(1, 0, 0), R), X);
    EXPECT_NEAR(a.x, b.x, 1e-6f);
    EXPECT_NEAR(a.y, b.y, 1e-6f);
    EXPECT_NEAR(a.z, b.z, 1e-6f);
    EXPECT_NEAR(a.z, 1.0f, 1e-6f);
}

TEST(WindUtilities, NoisesStayInRangeAndVarySmoothly)
{
    float fSimplexLow = 1.0f;
    float fSimplexHigh = 0.0f;
    for (int i = 0; i < 2000; ++i)
    {
        // Off the lattice's ties, where the simplex corners switch.
        const OrlVec3 p(0.37f * i + 0.1234f, -0.11f * i + 3.0417f, 0.0005f * i * i + 0.0731f);
        const float fFast = VfxUtil_FastNoise(p);
        const float fSimplex = VfxUtil_SimplexNoise(p);
        ASSERT_GE(fFast, 0.0f);
        ASSERT_LT(fFast, 1.0f);
        ASSERT_GE(fSimplex, -0.05f);
        ASSERT_LE(fSimplex, 1.05f);
        fSimplexLow = std::min(fSimplexLow, fSimplex);
        fSimplexHigh = std::max(fSimplexHigh, fSimplex);
        const OrlVec3 q = p + OrlVec3(1e-3f, 0.0f, 0.0f);
        EXPECT_NEAR(VfxUtil_SimplexNoise(q), fSimplex, 0.02f);
        EXPECT_NEAR(VfxUtil_FastNoise(q), fFast, 0.05f);
    }
    // The noise uses its range.
    EXPECT_LT(fSimplexLow, 0.2f);
    EXPECT_GT(fSimplexHigh, 0.8f);
}
