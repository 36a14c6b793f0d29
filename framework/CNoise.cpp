#include "framework/CNoise.h"

#include "framework/CRandom.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
struct SBand
{
    int nCells;
    int nOffset;
    float fScale;
};

constexpr SBand c_aBands[] = {{5, 0, 1.0f}, {10, 5, 0.5f}, {20, 15, 0.25f}, {40, 35, 0.125f}};
} // namespace

CNoise::CNoise(int iOctaves, float fScale)
{
    if (iOctaves == 1)
    {
        m_cFastNoise.SetFractal(CValueNoise::EFractal::None);
        m_cFastNoise.SetFrequency(fScale * 1.75f);
        m_fAmplitude = 0.9f;
    }
    else
    {
        m_cFastNoise.SetFractal(CValueNoise::EFractal::FBm);
        m_cFastNoise.SetOctaves(iOctaves);
        m_cFastNoise.SetFrequency(fScale * 1.63f);
        m_fAmplitude = 1.4f;
    }
}

void CQuickNoise::Init(CRandom* pRandom)
{
    if (pRandom == nullptr)
    {
        std::fill(std::begin(m_afValues), std::end(m_afValues), 0.0f);
        return;
    }
    // Interleaved: cell c of every band that has one, then cell c + 1.
    for (int c = 0; c < c_aBands[3].nCells; ++c)
    {
        for (const SBand& sBand : c_aBands)
        {
            if (c < sBand.nCells)
                m_afValues[sBand.nOffset + c] = (2.0f * pRandom->GetNext() - 1.0f) * sBand.fScale;
        }
    }
}

float CQuickNoise::Noise(float x) const
{
    if (!std::isfinite(x))
        return 0.0f;
    // The fractional part; a tiny negative x would round it up to 1, which is 0 again.
    float f = x - std::floor(x);
    if (f >= 1.0f)
        f = 0.0f;
    float fSum = 0.0f;
    for (const SBand& sBand : c_aBands)
    {
        const float fCell = static_cast<float>(sBand.nCells) * f;
        const int a = std::min(static_cast<int>(fCell), sBand.nCells - 1);
        const float t = fCell - static_cast<float>(a);
        const float fLow = m_afValues[sBand.nOffset + a];
        // The last cell runs back to the first, closing the band over the period.
        const float fHigh = m_afValues[sBand.nOffset + (a + 1) % sBand.nCells];
        fSum += fLow + (fHigh - fLow) * t;
    }
    return fSum;
}
