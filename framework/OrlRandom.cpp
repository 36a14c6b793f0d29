/*
 * Draws random numbers, colours and strings from one generator shared by the whole process. Next
 * takes each value under a lock, Core scales it to a fraction, and the other draws build on Int or
 * Core. SetSeed replaces the generator under the same lock, so a run can be repeated as long as no
 * other thread draws in between.
 */
#include "framework/OrlRandom.h"

#include "framework/CSeedSequence.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>

namespace
{
struct SProcessSequence
{
    std::mutex m_cMutex;
    CSeedSequence m_cSequence{1u};
};

SProcessSequence& ProcessSequence()
{
    // Created on first use, which the language makes thread-safe, so static initialisers elsewhere
    // may draw too.
    static SProcessSequence s_sSequence;
    return s_sSequence;
}

// A value between a and b at fraction t, without overflow when b - a exceeds the type's range.
template <class Real>
Real Between(Real a, Real b, Real t)
{
    const Real width = b - a;
    if (std::isfinite(width))
        return width * t + a;
    // Weights each bound separately. For floats -3e38 and 3e38 the width overflows, but t = 0.25
    // gives -2.25e38 + 0.75e38 = -1.5e38.
    return a * (Real(1) - t) + b * t;
}
} // namespace

int OrlRandom::Next()
{
    SProcessSequence& sSequence = ProcessSequence();
    // The lock covers a single draw, so the draws behind one Color or String can interleave with
    // those of other threads.
    std::lock_guard<std::mutex> cLock(sSequence.m_cMutex);
    return sSequence.m_cSequence.GetNext();
}

double OrlRandom::Core()
{
    // The divisor is the largest value Next returns, so exactly 1.0 can occur.
    return static_cast<double>(Next()) / 2147483647.0;
}

int OrlRandom::Int(int a, int b)
{
    if (a > b)
        std::swap(a, b);
    const int64_t nCount = static_cast<int64_t>(b) - a + 1;
    // The remainder keeps the offset below nCount even when Core returns 1.0. For Int(0, 5) and a
    // fraction of 0.56, 10 * 6 * 0.56 = 33.6 becomes 33, and 33 % 6 = 3. The 64-bit count holds
    // the full int range of 2^32 values.
    const int64_t nOffset = static_cast<int64_t>(10.0 * static_cast<double>(nCount) * Core()) % nCount;
    return static_cast<int>(a + nOffset);
}

char OrlRandom::CharPrintable(bool bSpace)
{
    return static_cast<char>(Int(bSpace ? 32 : 33, 126));
}

uint32_t OrlRandom::Color(bool bOpaque)
{
    // One draw has only 31 bits, so the colour is joined from two halves. 0x1234 and 0xABCD give
    // 0x1234ABCD, or 0xFF34ABCD when opaque.
    const uint32_t uiHigh = static_cast<uint32_t>(Int(0, 65535));
    const uint32_t uiLow = static_cast<uint32_t>(Int(0, 65535));
    if (bOpaque)
        return 0xFF000000u | ((uiHigh & 0xFFu) << 16) | uiLow;
    return (uiHigh << 16) | uiLow;
}

std::string OrlRandom::String(int a, int b, bool bSpace)
{
    const int nLength = Int(a, b);
    std::string strResult;
    for (int i = 0; i < nLength; ++i)
        strResult += CharPrintable(bSpace);
    return strResult;
}

float OrlRandom::Float(float a, float b)
{
    const float fValue = Between(a, b, static_cast<float>(Core()));
    // Rounding may step past the far bound.
    return std::clamp(fValue, std::min(a, b), std::max(a, b));
}

double OrlRandom::Double(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::numeric_limits<double>::quiet_NaN();
    if (a > b)
        std::swap(a, b);
    // Equal bounds return without a draw and ahead of the finiteness test, so two equal infinities
    // give that infinity.
    if (a == b)
        return a;
    if (!std::isfinite(a) || !std::isfinite(b))
        return std::numeric_limits<double>::quiet_NaN();
    // A draw that rounding moves out of the bounds is drawn again; the last one is clamped.
    double dValue = a;
    for (int nTry = 0; nTry < 64; ++nTry)
    {
        dValue = Between(a, b, Core());
        if (a <= dValue && dValue <= b)
            return dValue;
    }
    return std::clamp(dValue, a, b);
}

bool OrlRandom::VerifyRanges(int n)
{
    for (int i = 0; i < n; ++i)
    {
        const float x1 = Float(-100000.0f, 100000.0f);
        const float w1 = Float(0.0f, 50000.0f);
        const double d1 = Double(-100000.0, 100000.0);
        const double e1 = Double(0.0, 50000.0);
        const int i1 = Int(-10000, 10000);
        const int j1 = Int(0, 20000);

        bool bPassed = true;
        const float fHigh = x1 + w1;
        const float f = Float(x1, fHigh);
        if (f < x1 || f > fHigh)
        {
            std::fputs("Float test failed\n", stderr);
            bPassed = false;
        }
        const double dHigh = d1 + e1;
        const double d = Double(d1, dHigh);
        if (d < d1 || d > dHigh)
        {
            std::fputs("Double test failed\n", stderr);
            bPassed = false;
        }
        const int nHigh = i1 + j1;
        const int k = Int(i1, nHigh);
        if (k < i1 || k > nHigh)
        {
            std::fputs("Int test failed\n", stderr);
            bPassed = false;
        }
        // The three checks run before this exit, so one set can report several failures, but no
        // further sets are drawn.
        if (!bPassed)
            return false;
    }
    return true;
}

bool OrlRandom::TestSuite()
{
    return VerifyRanges(10000000);
}

void OrlRandom::SetSeed(unsigned int uiSeed)
{
    SProcessSequence& sSequence = ProcessSequence();
    std::lock_guard<std::mutex> cLock(sSequence.m_cMutex);
    sSequence.m_cSequence = CSeedSequence(uiSeed);
}
