#include "framework/CRandom.h"

#include <cmath>

namespace
{
// Read-ahead offsets of the polar method's two coordinates.
constexpr unsigned int c_uiOffsetU = 133;
constexpr unsigned int c_uiOffsetV = 527;
// Read-ahead indices wrap by 9999, so 10000 becomes 1 and entry 0 is never read ahead.
constexpr unsigned int c_uiWrap = c_uiRandomTableSize - 1;

unsigned int Wrap(unsigned int uiIndex)
{
    while (uiIndex > c_uiWrap)
        uiIndex -= c_uiWrap;
    return uiIndex;
}
} // namespace

CRandom::CRandom(unsigned int uiSeed) : m_uiIndex(uiSeed % c_uiWrap) {}

float CRandom::GetGaussian()
{
    GetNext();
    const unsigned int i = m_uiIndex;
    float u = 2.0f * m_pTable[i] - 1.0f;
    // With this table every start index finds a point inside the unit circle within a few tries; the
    // bound only keeps the loop finite.
    for (unsigned int k = 0; k < c_uiRandomTableSize; ++k)
    {
        if (k > 0)
            u = 2.0f * m_pTable[Wrap(i + c_uiOffsetU + k)] - 1.0f;
        const float v = 2.0f * m_pTable[Wrap(i + c_uiOffsetV + k)] - 1.0f;
        // No entry is 0.5, so s is never 0.
        const float s = u * u + v * v;
        if (s < 1.0f)
            return u * std::sqrt(-2.0f * std::log(s) / s) / 3.5f;
    }
    return 0.0f;
}
