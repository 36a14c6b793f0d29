#include "export/core/TextureHelpers.h"

#include "framework/OrlBezierSpline.h"

#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace dvtexture
{
namespace
{
float FloatOfBits(std::uint32_t uiBits)
{
    float f = 0.0f;
    std::memcpy(&f, &uiBits, sizeof(f));
    return f;
}
} // namespace

namespace srgb
{
float ExactToLinear(float c)
{
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

STables::STables()
{
    // The curve at even steps: interpolated between them it is within 1e-6 of the exact value (the curve
    // bends little over a step), at a fraction of a power's cost. One value more at the end, so that 1
    // itself interpolates within the table.
    for (int i = 0; i <= c_nLinearSteps; ++i)
        m_afToLinear[i] = ExactToLinear(static_cast<float>(i) / static_cast<float>(c_nLinearSteps));
    m_afToLinear[c_nLinearSteps + 1] = m_afToLinear[c_nLinearSteps];

    // The smallest input in [0, 2] whose converted byte is at least k, for k = 1 ... 255 (index k - 1):
    // the conversion grows with its input, so each threshold is found by halving the range of float bit
    // patterns, whose order is the order of the non-negative floats they stand for.
    for (int k = 1; k <= 255; ++k)
    {
        std::uint32_t uiLow = 0;
        std::uint32_t uiHigh = c_uiTwo;
        while (uiLow < uiHigh)
        {
            const std::uint32_t uiMiddle = uiLow + (uiHigh - uiLow) / 2;
            if (ToByte(LinearToSrgb(FloatOfBits(uiMiddle))) >= k)
                uiHigh = uiMiddle;
            else
                uiLow = uiMiddle + 1;
        }
        m_afFrom[k - 1] = FloatOfBits(uiLow);
    }
    m_afFrom[255] = std::numeric_limits<float>::infinity();
    for (int n = 0; n < c_nBuckets; ++n)
    {
        const float fStart = FloatOfBits(c_uiBucketsFrom + (static_cast<std::uint32_t>(n) << c_nBucketShift));
        m_auiBucket[n] =
            static_cast<std::uint8_t>(std::upper_bound(m_afFrom, m_afFrom + 255, fStart) - m_afFrom);
    }
}

const STables c_sTables;
} // namespace srgb

float LinearToSrgb(float c)
{
    if (c <= 0.0031308f)
        return c * 12.92f;
    // 1.055 p - 0.055, written so that full intensity stays exactly 1 in float arithmetic.
    const float p = std::pow(c, 0.41666666f);
    return p + 0.055f * (p - 1.0f);
}

CCurveTable::CCurveTable(const OrlBezierSpline& cSpline)
{
    OrlBezierSpline cCopy(cSpline);
    cCopy.CreateEvenlySpacedPoints(true);
    m_nShortCut = cCopy.GetShortCut();
    if (m_nShortCut == 0)
    {
        for (const OrlVec2& vecPoint : cCopy.GetEvenlySpacedPoints())
        {
            m_vValues.push_back(vecPoint.y);
        }
    }
}

float CCurveTable::Value(float x) const
{
    x = x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;
    float fValue = 0.0f;
    switch (m_nShortCut)
    {
        case OrlBezierSpline::PRESET_MAX:
            fValue = 1.0f;
            break;
        case OrlBezierSpline::PRESET_MIN:
            fValue = 0.0f;
            break;
        case OrlBezierSpline::PRESET_LINEAR_GROWTH:
            fValue = x;
            break;
        case OrlBezierSpline::PRESET_LINEAR_DECAY:
            fValue = 1.0f - x;
            break;
        default:
        {
            constexpr int c_nLast = OrlBezierSpline::c_nTableSize - 1;
            if (static_cast<int>(m_vValues.size()) != OrlBezierSpline::c_nTableSize)
            {
                return 0.0f;
            }
            const int i = static_cast<int>(static_cast<float>(c_nLast) * x);
            if (i >= c_nLast)
            {
                fValue = m_vValues[c_nLast];
            }
            else
            {
                constexpr float c_fStep = 1.0f / static_cast<float>(c_nLast);
                const float t = (x - static_cast<float>(i) * c_fStep) / c_fStep;
                fValue = m_vValues[i] + t * (m_vValues[i + 1] - m_vValues[i]);
            }
            break;
        }
    }
    return fValue > 0.0f ? (fValue < 1.0f ? fValue : 1.0f) : 0.0f;
}

void SBitmapRelease::operator()(FIBITMAP* pBitmap) const
{
    if (pBitmap != nullptr)
    {
        FreeImage_Unload(pBitmap);
    }
}
} // namespace dvtexture
