/*
 * Converts colour values and samples curves for texture work. A CCurveTable does its spline work
 * in the constructor, keeping a shortcut code or a list of y values, and Value afterwards only
 * reads those members. SBitmapRelease gives a bitmap back to FreeImage.
 */
#include "export/TextureHelpers.h"

#include "framework/OrlBezierSpline.h"

#include <FreeImage.h>

#include <cmath>

namespace dvtexture
{
float SrgbToLinear(float c)
{
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float LinearToSrgb(float c)
{
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 0.41666666f) - 0.055f;
}

CCurveTable::CCurveTable(const OrlBezierSpline& cSpline)
{
    // Points are made on a copy, so the caller's spline keeps its state.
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
    // NaN fails the first comparison and becomes 0, so the index below stays in range.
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
            // With 1000 values, x = 0.5 gives 499.5, so i = 499 and t is about 0.5, halfway to
            // value 500.
            const int i = static_cast<int>(static_cast<float>(c_nLast) * x);
            // x = 1 lands on the last value, which has no neighbour to interpolate towards.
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
