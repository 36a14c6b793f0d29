#include "scene/WindUtilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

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

namespace
{
// One line of the reference file: the function, its arguments and its results.
struct SReference
{
    std::string m_strFunction;
    std::vector<float> m_vArguments;
    std::vector<float> m_vResults;
};

std::vector<SReference> ReadReferences()
{
    std::ifstream cFile(std::string(DV_SCENE_TEST_DATA) + "/wind_utilities_reference.txt");
    std::vector<SReference> vReferences;
    std::string strLine;
    while (std::getline(cFile, strLine))
    {
        std::istringstream cLine(strLine);
        SReference sReference;
        cLine >> sReference.m_strFunction;
        std::vector<float>* pTarget = &sReference.m_vArguments;
        for (std::string strWord; cLine >> strWord;)
        {
            if (strWord == ":")
                pTarget = &sReference.m_vResults;
            else
                pTarget->push_back(std::strtof(strWord.c_str(), nullptr));
        }
        vReferences.push_back(sReference);
    }
    return vReferences;
}

// Within a few units in the last place of the reference.
testing::AssertionResult Near(float fActual, float fExpected, float fUlps)
{
    const float fTolerance = fUlps * std::max(std::fabs(fExpected), 1e-3f) * 1.2e-7f;
    if (std::fabs(fActual - fExpected) <= fTolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << fActual << " differs from " << fExpected << " by more than " << fTolerance;
}
} // namespace

TEST(WindUtilities, MatchTheSinglePrecisionReference)
{
    const std::vector<SReference> vReferences = ReadReferences();
    ASSERT_GE(vReferences.size(), 40u);
    std::map<std::string, int> mapCounts;
    for (const SReference& s : vReferences)
    {
        SCOPED_TRACE(s.m_strFunction + " " + std::to_string(s.m_vArguments[0]));
        ++mapCounts[s.m_strFunction];
        const std::vector<float>& a = s.m_vArguments;
        std::vector<float> vActual;
        float fUlps = 4.0f;
        if (s.m_strFunction == "permute")
        {
            const OrlVec4 v = VfxUtil_Permute(OrlVec4(a[0], a[1], a[2], a[3]));
            vActual = {v.x, v.y, v.z, v.w};
            fUlps = 0.0f;
        }
        else if (s.m_strFunction == "simplex")
        {
            vActual = {VfxUtil_SimplexNoise(OrlVec3(a[0], a[1], a[2]))};
            fUlps = 64.0f;
        }
        else if (s.m_strFunction == "fast")
        {
            // The sine hash multiplies the sine's last bit by 43758.
            vActual = {VfxUtil_FastNoise(OrlVec3(a[0], a[1], a[2]))};
            fUlps = 5e4f;
        }
        else if (s.m_strFunction == "unpacknormalized")
        {
            const OrlVec3 v = VfxUtil_UnpackNormalizedFloat(a[0]);
            vActual = {v.x, v.y, v.z};
        }
        else if (s.m_strFunction == "unpackvector")
        {
            const OrlVec3 v = VfxUtil_UnpackVector(a[0]);
            vActual = {v.x, v.y, v.z};
        }
        else if (s.m_strFunction == "rotation")
        {
            const SFloat3x3 M = WindUtil_RotationMatrix(a[0], a[1], a[2], a[3]);
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 3; ++r)
                    vActual.push_back(M.m[c][r]);
        }
        ASSERT_EQ(vActual.size(), s.m_vResults.size());
        for (std::size_t i = 0; i < vActual.size(); ++i)
            EXPECT_TRUE(Near(vActual[i], s.m_vResults[i], fUlps)) << i;
    }
    EXPECT_EQ(mapCounts.size(), 6u);
}

// The simplex noise permutes a reduced cell coordinate plus a permuted value plus a corner offset: the
// integers below 2 x 289. On them the single-precision permutation must be the exact one, an integer below
// 289, or the noise's lookup tables would not stand for it.
TEST(WindUtilities, PermutationOfTheNoisesArgumentsIsExact)
{
    for (int n = 0; n < 2 * 289; n += 4)
    {
        const OrlVec4 v = VfxUtil_Permute(OrlVec4(static_cast<float>(n), static_cast<float>(n + 1),
                                                  static_cast<float>(n + 2), static_cast<float>(n + 3)));
        const float afActual[4] = {v.x, v.y, v.z, v.w};
        for (int k = 0; k < 4; ++k)
        {
            const int m = n + k;
            EXPECT_EQ(afActual[k], static_cast<float>((34 * m + 1) * m % 289)) << m;
        }
    }
}

// The noise's lattice repeats every 289 cells along each axis: a point moved by (144.5, 144.5, 144.5) k
// (whose skewed cell moves by 289 k along each axis) keeps its noise up to the rounding of its offsets in
// the cell. Over cells near the origin and out to where the lookups reduce the cells modulo 289 first,
// so that both ways to the tables' rows are held to one lattice.
TEST(WindUtilities, SimplexNoiseRepeatsEvery289Cells)
{
    std::uint32_t u = 5u;
    const auto fnNext = [&u]
    {
        u = u * 1664525u + 1013904223u;
        return 4.0f * static_cast<float>(u >> 8) / 16777216.0f - 2.0f;
    };
    for (int n = 0; n < 400; ++n)
    {
        const OrlVec3 p(fnNext(), fnNext(), fnNext());
        const float fNoise = VfxUtil_SimplexNoise(p);
        for (int k = -7; k <= 7; ++k)
        {
            const float fShift = 144.5f * static_cast<float>(k);
            const OrlVec3 q = p + OrlVec3(fShift, fShift, fShift);
            EXPECT_NEAR(VfxUtil_SimplexNoise(q), fNoise, 5e-3f) << n << " " << k;
        }
    }
}

TEST(WindUtilities, KnownValues)
{
    const OrlVec3 vecUp = VfxUtil_UnpackNormalizedFloat(50.5099f);
    EXPECT_NEAR(vecUp.x, 0.0104f, 1e-4f);
    EXPECT_NEAR(vecUp.y, 0.0202f, 1e-4f);
    EXPECT_NEAR(vecUp.z, 0.9997f, 1e-4f);
    // The x field of the packed +X wraps.
    EXPECT_LT(VfxUtil_UnpackNormalizedFloat(100.505f).x, -0.99f);
    const OrlVec3 vecAnchor = VfxUtil_UnpackVector(0.0001f);
    EXPECT_EQ(vecAnchor.Length(), 0.0f);
    // A lattice point is its cell's first hash.
    const float fLattice = VfxUtil_FastNoise(OrlVec3(2.5f, 0.0f, 5.0f));
    const float fHash = std::sin(6.0f + 113.0f * 12.0f) * 43758.547f;
    EXPECT_EQ(fLattice, fHash - std::floor(fHash));
    // Angle 0 is the identity for any axis.
    const SFloat3x3 I = WindUtil_RotationMatrix(3.0f, -2.0f, 0.5f, 0.0f);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(I.m[c][r], c == r ? 1.0f : 0.0f);
}

// The four-lane simplex noise must give each lane the bits of the one-point noise: over points of every
// size and sign, cell corners, points whose cells leave the lookup tables' range (and take the one-point
// form lane by lane, next to lanes that do not), infinities and not-a-numbers.
TEST(WindUtilities, FourLaneSimplexNoiseHasTheOnePointBits)
{
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const float fInf = std::numeric_limits<float>::infinity();
    const float afSpecial[] = {0.0f,    -0.0f,    1.0f,       -1.0f,       0.5f,       288.0f,
                               289.0f,  -289.0f,  8388607.0f, -8388608.0f, 8388608.0f, 1.0e9f,
                               -3.0e7f, 1.0e-30f, fInf,       -fInf,       fNaN};
    std::uint32_t u = 11u;
    const auto fnNext = [&u]
    {
        u = u * 1664525u + 1013904223u;
        return u;
    };
    const auto fnValue = [&](std::uint32_t nKind)
    {
        const float f = static_cast<float>(fnNext() >> 8) / 16777216.0f;
        switch (nKind % 6)
        {
            case 0:
                return 20.0f * f - 10.0f;
            case 1:
                return 2000.0f * f - 1000.0f;
            case 2:
                return 2.0e7f * f - 1.0e7f;
            case 3:
                return afSpecial[fnNext() % (sizeof(afSpecial) / sizeof(afSpecial[0]))];
            case 4:
                return std::floor(40.0f * f - 20.0f) / 3.0f;
            default:
                return 2.0f * f - 1.0f;
        }
    };
    for (int n = 0; n < 200000; ++n)
    {
        alignas(16) float aafPoint[3][4];
        for (int l = 0; l < 4; ++l)
        {
            // Mostly ordinary points; now and then one lane of odd ones.
            const std::uint32_t nKind = (n % 7 == 0 && l == n % 4) ? 3u : fnNext() % 6;
            for (int k = 0; k < 3; ++k)
                aafPoint[k][l] = fnValue(nKind == 3 && k != static_cast<int>(fnNext() % 3) ? 0u : nKind);
        }
        alignas(16) float afLanes[4];
        _mm_store_ps(afLanes, VfxUtil_SimplexNoise4(_mm_load_ps(aafPoint[0]), _mm_load_ps(aafPoint[1]),
                                                    _mm_load_ps(aafPoint[2])));
        for (int l = 0; l < 4; ++l)
        {
            const OrlVec3 p(aafPoint[0][l], aafPoint[1][l], aafPoint[2][l]);
            const float fOne = VfxUtil_SimplexNoise(p);
            ASSERT_EQ(0, std::memcmp(&fOne, &afLanes[l], sizeof(float))) << p.x << " " << p.y << " " << p.z;
        }
    }
}
