// The kit's vector answers against the framework's own reckoning.
#include "generators/kind/KindVectors.h"

#include "framework/OrlVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
bool SameBytes(const OrlVec3& a, const OrlVec3& b)
{
    return std::memcmp(&a, &b, sizeof(OrlVec3)) == 0;
}
} // namespace

// The kinds' skins are the same bytes whichever of the two normalises them: zero and tiny vectors, huge
// ones whose squared length overflows, infinities and values that are no numbers, and vectors of every
// scale and direction.
TEST(KindVectors, NormalizedIsOrlVec3NormalizeBitForBit)
{
    constexpr float c_fInf = std::numeric_limits<float>::infinity();
    const float c_fNaN = std::numeric_limits<float>::quiet_NaN();
    const float c_fTiny = std::numeric_limits<float>::denorm_min();
    std::vector<OrlVec3> vCases = {
        {0.0f, 0.0f, 0.0f},     {-0.0f, 0.0f, -0.0f},   {1.0f, 0.0f, 0.0f},   {0.0f, -3.0f, 4.0f},
        {c_fTiny, 0.0f, 0.0f},  {1e-20f, 1e-20f, 0.0f}, {3e38f, 3e38f, 1.0f}, {c_fInf, 0.0f, 0.0f},
        {c_fInf, c_fInf, 1.0f}, {c_fNaN, 1.0f, 0.0f},   {1.0f, 2.0f, c_fNaN}, {1e19f, -1e19f, 1e-19f},
    };
    std::mt19937 cRandom(2024u);
    std::uniform_real_distribution<float> cSpread(-1.0f, 1.0f);
    const auto Next = [&]() { return cSpread(cRandom); };
    for (int n = 0; n < 5000; ++n)
    {
        const float fScale = std::pow(2.0f, static_cast<float>(n % 121) - 60.0f);
        vCases.emplace_back(Next() * fScale, Next() * fScale, Next() * fScale);
    }
    for (std::size_t i = 0; i < vCases.size(); ++i)
    {
        OrlVec3 vecWant = vCases[i];
        vecWant.Normalize();
        EXPECT_TRUE(SameBytes(vecWant, dvkind::Normalized(vCases[i])))
            << "case " << i << ": " << vCases[i].x << " " << vCases[i].y << " " << vCases[i].z;
    }
}
