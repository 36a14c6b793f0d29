#include "scene/WindSinCos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

namespace
{
float FromBits(std::uint32_t u)
{
    float f = 0.0f;
    std::memcpy(&f, &u, sizeof(f));
    return f;
}

std::uint32_t Bits(float f)
{
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof(u));
    return u;
}

// The first angle of afAngle whose four-lane sine or cosine differs in its bits from the library's, or -1.
// A sine and a cosine of one angle side by side may be compiled into one call of the library's joint form;
// the library's sine and cosine called on their own (through pointers the compiler cannot see through)
// must give the same bits.
int FirstMismatch(const float* afAngle, int nCount)
{
    float (*volatile pfnSin)(float) = &sinf;
    float (*volatile pfnCos)(float) = &cosf;
    for (int i = 0; i < nCount; i += 4)
    {
        alignas(16) float afIn[4];
        for (int l = 0; l < 4; ++l)
            afIn[l] = afAngle[std::min(i + l, nCount - 1)];
        __m128 vecSin;
        __m128 vecCos;
        WindSinCos4(_mm_load_ps(afIn), vecSin, vecCos);
        alignas(16) float afSin[4];
        alignas(16) float afCos[4];
        _mm_store_ps(afSin, vecSin);
        _mm_store_ps(afCos, vecCos);
        for (int l = 0; l < 4 && i + l < nCount; ++l)
            if (Bits(afSin[l]) != Bits(std::sin(afIn[l])) || Bits(afCos[l]) != Bits(std::cos(afIn[l])) ||
                Bits(afSin[l]) != Bits(pfnSin(afIn[l])) || Bits(afCos[l]) != Bits(pfnCos(afIn[l])))
                return i + l;
    }
    return -1;
}
} // namespace

// Every float below 128 in magnitude (the wind's angles, past the point where the library changes its
// reduction), both signs, four at a time against the library's sine and cosine of each.
TEST(WindSinCos, EveryAngleBelow128HasTheLibraryBits)
{
    const std::uint32_t uEnd = Bits(128.0f);
    const unsigned uThreads = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
    std::atomic<std::uint32_t> uBad{0};
    std::atomic<bool> bBad{false};
    std::vector<std::thread> vThreads;
    for (unsigned t = 0; t < uThreads; ++t)
    {
        vThreads.emplace_back(
            [&, t]
            {
                constexpr int c_nBlock = 4096;
                float afAngle[c_nBlock];
                const std::uint32_t uPerThread = uEnd / uThreads + 1;
                const std::uint32_t uBegin = t * uPerThread;
                const std::uint32_t uStop = std::min(uEnd, uBegin + uPerThread);
                for (std::uint32_t u = uBegin; u < uStop && !bBad; u += c_nBlock / 2)
                {
                    int n = 0;
                    for (std::uint32_t v = u; v < std::min(uStop, u + c_nBlock / 2); ++v)
                    {
                        afAngle[n++] = FromBits(v);
                        afAngle[n++] = FromBits(v | 0x80000000u);
                    }
                    const int nBad = FirstMismatch(afAngle, n);
                    if (nBad >= 0 && !bBad.exchange(true))
                        uBad = Bits(afAngle[nBad]);
                }
            });
    }
    for (std::thread& cThread : vThreads)
        cThread.join();
    EXPECT_FALSE(bBad) << "first angle with other bits: " << FromBits(uBad) << " (0x" << std::hex << uBad
                       << ")";
}

// Lanes from 120 on, infinities, not-a-numbers and the smallest angles, alone and mixed with ordinary
// ones in one call.
TEST(WindSinCos, LargeSpecialAndTinyLanesHaveTheLibraryBits)
{
    const float fInf = std::numeric_limits<float>::infinity();
    const float afAngle[] = {120.0f,    -120.0f, 119.99999f, 1.0e5f,        -3.0e38f,    fInf,
                             -fInf,     0.0f,    -0.0f,      1.0e-40f,      -2.4e-4f,    2.45e-4f,
                             0.5f,      150.0f,  -0.25f,     std::nanf(""), 1.0f,        -200.0f,
                             0.785398f, 2.0f,    1.0e30f,    -0.0001f,      3.14159265f, -1.5707964f};
    const int nCount = static_cast<int>(sizeof(afAngle) / sizeof(afAngle[0]));
    for (int nShift = 0; nShift < 4; ++nShift)
    {
        std::vector<float> v(afAngle + nShift, afAngle + nCount);
        const int nBad = FirstMismatch(v.data(), static_cast<int>(v.size()));
        EXPECT_EQ(nBad, -1) << "angle " << (nBad >= 0 ? v[static_cast<std::size_t>(nBad)] : 0.0f);
    }
}
