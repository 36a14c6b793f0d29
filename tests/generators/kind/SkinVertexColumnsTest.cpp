#include "generators/kind/SkinVertexColumns.h"

#include "geometry/SBranchWindData.h"

#include "framework/OrlVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
constexpr float c_fInf = std::numeric_limits<float>::infinity();
const float c_fNaN = std::numeric_limits<float>::quiet_NaN();

// The four lanes of v as vectors.
void Lanes(const dvcolumns::SVec4x3& v, OrlVec3 avec[4])
{
    float afX[4];
    float afY[4];
    float afZ[4];
    _mm_storeu_ps(afX, v.x);
    _mm_storeu_ps(afY, v.y);
    _mm_storeu_ps(afZ, v.z);
    for (int n = 0; n < 4; ++n)
    {
        avec[n] = OrlVec3(afX[n], afY[n], afZ[n]);
    }
}

// The knot's one-vector Unit: normalised where the squared length is above 0.
OrlVec3 UnitWherePositive(OrlVec3 v)
{
    if (v.LengthSquared() > 0.0f)
    {
        v.Normalize();
    }
    return v;
}

bool SameBits(const OrlVec3& a, const OrlVec3& b)
{
    return std::memcmp(&a, &b, sizeof(OrlVec3)) == 0;
}
} // namespace

// Each lane of the column arithmetic gives the bits of the one-vector code: sums, differences, products by
// a lane's factor and the unit where the squared length is above 0, on plain vectors, zeros of either
// sign, vectors too small or too large to square, infinities and values that are no numbers.
TEST(SkinVertexColumns, EveryLaneGivesTheBitsOfTheOneVectorCode)
{
    const OrlVec3 avecValues[] = {
        {1.0f, 2.0f, -3.0f},    {0.0f, 0.0f, 0.0f},      {-0.0f, 0.0f, -0.0f},  {1e-30f, -2e-30f, 0.0f},
        {3e20f, 1e20f, -2e20f}, {c_fInf, 1.0f, 0.0f},    {c_fNaN, 0.0f, 0.0f},  {0.3f, -0.7f, 0.1f},
        {-5.5f, 1e-3f, 7.25f},  {0.0f, -c_fInf, c_fInf}, {2.0f, c_fNaN, -1.0f}, {1e-45f, 0.0f, 0.0f},
    };
    const float afFactors[] = {0.5f, -0.0f, 3.0f, c_fInf};
    constexpr int c_nValues = static_cast<int>(sizeof(avecValues) / sizeof(avecValues[0]));
    for (int nFirst = 0; nFirst + 4 <= c_nValues; ++nFirst)
    {
        SCOPED_TRACE(nFirst);
        const OrlVec3* a = avecValues + nFirst;
        const OrlVec3* b = avecValues + (nFirst + 5) % (c_nValues - 3);
        const dvcolumns::SVec4x3 vA = dvcolumns::Columns(a[0], a[1], a[2], a[3]);
        const dvcolumns::SVec4x3 vB = dvcolumns::Columns(b[0], b[1], b[2], b[3]);
        OrlVec3 avecSum[4];
        OrlVec3 avecDifference[4];
        OrlVec3 avecScaled[4];
        OrlVec3 avecUnit[4];
        OrlVec3 avecSplat[4];
        Lanes(dvcolumns::Add(vA, vB), avecSum);
        Lanes(dvcolumns::Sub(vA, vB), avecDifference);
        Lanes(dvcolumns::Scale(vA, _mm_loadu_ps(afFactors)), avecScaled);
        Lanes(dvcolumns::UnitWherePositive(vA), avecUnit);
        Lanes(dvcolumns::Splat(b[0]), avecSplat);
        for (int n = 0; n < 4; ++n)
        {
            SCOPED_TRACE(n);
            EXPECT_TRUE(SameBits(a[n] + b[n], avecSum[n]));
            EXPECT_TRUE(SameBits(a[n] - b[n], avecDifference[n]));
            EXPECT_TRUE(SameBits(a[n] * afFactors[n], avecScaled[n]));
            EXPECT_TRUE(SameBits(UnitWherePositive(a[n]), avecUnit[n]));
            EXPECT_TRUE(SameBits(b[0], avecSplat[n]));
        }
    }
}

// The floor and the packing of unit directions give in each lane the bits of std::floor and
// PackNormalizedFloat: on values beside the packing's steps and whole numbers, both zeros, values past
// 2^23 and past the integers, infinities and values that are no numbers, in every lane of a group.
TEST(SkinVertexColumns, FloorAndPackingGiveTheBitsOfTheOneValueCode)
{
    const float afValues[] = {
        0.0f,       -0.0f,       0.5f,   -0.5f,   1.0f,       -1.0f,       0.99f,      -0.99f,
        0.0100001f, -0.0099999f, 1e-30f, -1e-30f, 8388607.5f, -8388607.5f, 8388608.0f, -8388609.0f,
        3e9f,       -3e9f,       c_fInf, -c_fInf, c_fNaN,     0.70710677f, -0.3f,      2.5f,
    };
    constexpr int c_nValues = static_cast<int>(sizeof(afValues) / sizeof(afValues[0]));
    const auto Bits = [](float f)
    {
        std::uint32_t ui = 0;
        std::memcpy(&ui, &f, sizeof(float));
        return ui;
    };
    for (int nFirst = 0; nFirst < c_nValues; ++nFirst)
    {
        SCOPED_TRACE(nFirst);
        float afX[4];
        float afY[4];
        float afZ[4];
        for (int n = 0; n < 4; ++n)
        {
            afX[n] = afValues[(nFirst + n) % c_nValues];
            afY[n] = afValues[(nFirst + 3 * n + 1) % c_nValues];
            afZ[n] = afValues[(nFirst + 5 * n + 2) % c_nValues];
        }
        float afFloor[4];
        float afPacked[4];
        _mm_storeu_ps(afFloor, dvcolumns::Floor(_mm_loadu_ps(afX)));
        _mm_storeu_ps(afPacked, dvcolumns::PackNormalized(dvcolumns::SVec4x3{
                                    _mm_loadu_ps(afX), _mm_loadu_ps(afY), _mm_loadu_ps(afZ)}));
        for (int n = 0; n < 4; ++n)
        {
            SCOPED_TRACE(n);
            EXPECT_EQ(Bits(std::floor(afX[n])), Bits(afFloor[n])) << afX[n];
            EXPECT_EQ(Bits(PackNormalizedFloat(OrlVec3(afX[n], afY[n], afZ[n]))), Bits(afPacked[n]))
                << afX[n] << " " << afY[n] << " " << afZ[n];
        }
    }
}
