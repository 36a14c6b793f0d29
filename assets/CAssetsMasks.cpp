// Sampling mask, roughness and height images with wrap-around bilinear interpolation, the noise tile
// that stands in for a roughness image, and the parallel passes that smooth and adjust the grids while
// they are loaded.

#include "assets/CAssets.h"
#include "assets/CAssetsNoiseTile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
float Wrap(float f)
{
    float fWrapped = f - std::floor(f);
    if (fWrapped < 0.0f)
        fWrapped += 1.0f;
    // Just below a whole number the fraction rounds up to 1 in single precision: that is column 0.
    if (!(fWrapped < 1.0f))
        fWrapped = 0.0f;
    return fWrapped;
}

float Sample(const std::shared_ptr<std::vector<float>>& pImage, int nWidth, int nHeight, float fU, float fV,
             float fWithout)
{
    if (!pImage || nWidth <= 0 || nHeight <= 0 ||
        pImage->size() < static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight))
        return fWithout;
    return BilinearInterpolation(pImage->data(), static_cast<unsigned int>(nWidth),
                                 static_cast<unsigned int>(nHeight), fU, fV);
}

// One row of smoothed values: each the sum of its taps from -radius to +radius in that order, started
// at 0, where fnTapRow(k) gives the row of the values k places along. The values of the row are summed
// side by side, which gives the same bytes as summing them one after another.
template <typename TTapRow>
void SumTaps(float* pOut, std::int64_t nCount, const float* pWeights, std::int64_t nRadius, TTapRow fnTapRow)
{
    std::fill(pOut, pOut + nCount, 0.0f);
    for (std::int64_t k = -nRadius; k <= nRadius; ++k)
    {
        const float fWeight = pWeights[k < 0 ? -k : k];
        const float* pTap = fnTapRow(k);
#pragma omp simd
        for (std::int64_t j = 0; j < nCount; ++j)
            pOut[j] += fWeight * pTap[j];
    }
}

float Clamp01(float f)
{
    return std::min(1.0f, std::max(0.0f, f));
}
} // namespace

float BilinearInterpolation(const float* pGrid, unsigned int nWidth, unsigned int nHeight, float fU, float fV)
{
    const float fX = Wrap(fU) * static_cast<float>(nWidth);
    const float fY = Wrap(fV) * static_cast<float>(nHeight);
    // Guard the products too: a fraction just below 1 times the size may round up to the size.
    const unsigned int x0 = std::min(static_cast<unsigned int>(fX), nWidth - 1);
    const unsigned int y0 = std::min(static_cast<unsigned int>(fY), nHeight - 1);
    const unsigned int x1 = x0 + 1 >= nWidth ? 0 : x0 + 1;
    const unsigned int y1 = y0 + 1 >= nHeight ? 0 : y0 + 1;
    const float fTx = fX - static_cast<float>(x0);
    const float fTy = fY - static_cast<float>(y0);
    const float* pRow0 = pGrid + static_cast<size_t>(y0) * nWidth;
    const float* pRow1 = pGrid + static_cast<size_t>(y1) * nWidth;
    const float fTop = pRow0[x0] + (pRow0[x1] - pRow0[x0]) * fTx;
    const float fBottom = pRow1[x0] + (pRow1[x1] - pRow1[x0]) * fTx;
    return fTop + (fBottom - fTop) * fTy;
}

float CAssets::GetNoise(float fU, float fV)
{
    return 0.5f + 0.5f * BilinearInterpolation(g_afDefaultRoughness, g_uiDefaultRoughnessSize,
                                               g_uiDefaultRoughnessSize, fU, 4.0f * fV);
}

const CAssets::SRoughness* CAssets::GetRoughness(int nId) const
{
    const int nPosition = RoughnessPosition(nId);
    return nPosition >= 0 && static_cast<size_t>(nPosition) < m_vRoughness.size()
               ? &m_vRoughness[static_cast<size_t>(nPosition)]
               : nullptr;
}

float CAssets::GetRoughness(int nId, float fU, float fV) const
{
    const SRoughness* pRoughness = GetRoughness(nId);
    if (pRoughness == nullptr)
        return 0.5f;
    return Sample(pRoughness->m_pImage, pRoughness->m_nImageWidth, pRoughness->m_nImageHeight, fU, fV, 0.5f);
}

float CAssets::GetMaterialRoughness(int nMaterialId, float fU, float fV) const
{
    const int nPosition = MaterialPosition(nMaterialId);
    if (nPosition < 0 || static_cast<size_t>(nPosition) >= m_vMaterials.size())
        return 0.5f;
    const SRoughness& sHeight = m_vMaterials[static_cast<size_t>(nPosition)].m_sHeightData;
    return Sample(sHeight.m_pImage, sHeight.m_nImageWidth, sHeight.m_nImageHeight, fU, fV, 0.5f);
}

float CAssets::GetCompositeRoughness(int nCode, int nMaterialId, float fU, float fV) const
{
    if (nCode == -2)
        return GetNoise(fU, fV);
    if (nCode == -3)
        return GetMaterialRoughness(nMaterialId, fU, fV);
    return GetRoughness(nCode, fU, fV);
}

const CAssets::SMask* CAssets::GetMask(int nId) const
{
    const int nPosition = MaskPosition(nId);
    return nPosition >= 0 && static_cast<size_t>(nPosition) < m_vMasks.size()
               ? &m_vMasks[static_cast<size_t>(nPosition)]
               : nullptr;
}

float CAssets::GetValueFromMaskImage(const SMask& sMask, float fU, float fV)
{
    return Sample(sMask.m_pImage, sMask.m_nImageWidth, sMask.m_nImageHeight, fU, fV, 0.0f);
}

void CAssets::SmoothImage(std::vector<float>& vImage, unsigned int uiWidth, unsigned int uiHeight,
                          float fSmooth)
{
    if (!(fSmooth > 0.0f) || uiWidth == 0 || uiHeight == 0 ||
        vImage.size() != static_cast<size_t>(uiWidth) * uiHeight)
        return;
    // Half of a normalised Gaussian kernel, cut where the exponent falls below -10 or the image ends.
    // The centre's exponent is 0 even where 2 sigma squared is too small to divide by; where the
    // Gaussian's factor overflows it is left out (the normalisation divides it out anyway), so that no
    // amount gives weights of not-a-number.
    std::vector<float> vWeights;
    const unsigned int uiLimit = std::min(uiWidth, uiHeight);
    const float fFactor = fSmooth * 2.5066283f;
    const bool bScale = std::isfinite(fFactor) && std::isfinite(1.0f / fFactor);
    for (unsigned int i = 0; i < uiLimit; ++i)
    {
        const float fExponent = i == 0 ? 0.0f : -static_cast<float>(i * i) / (2.0f * fSmooth * fSmooth);
        if (fExponent < -10.0f)
            break;
        vWeights.push_back(bScale ? std::exp(fExponent) / fFactor : std::exp(fExponent));
    }
    float fSum = vWeights[0];
    for (size_t i = 1; i < vWeights.size(); ++i)
        fSum += 2.0f * vWeights[i];
    for (float& fWeight : vWeights)
        fWeight /= fSum;
    const auto nRadius = static_cast<std::int64_t>(vWeights.size()) - 1;
    const auto nWidth = static_cast<std::int64_t>(uiWidth);
    const auto nHeight = static_cast<std::int64_t>(uiHeight);
    // Wraps an index of at most one size past either end (the kernel is shorter than the image).
    const auto WrapIndex = [](std::int64_t n, std::int64_t nSize)
    { return n < 0 ? n + nSize : (n >= nSize ? n - nSize : n); };
    const float* pWeights = vWeights.data();

    // Both passes sum along rows (SumTaps): the horizontal one from a copy of the row with wrap-around
    // on either side, the vertical one from the rows above and below.
    std::vector<float> vTemp(vImage.size());
#pragma omp parallel
    {
        // The row with radius values of wrap-around on either side.
        std::vector<float> vPadded(static_cast<size_t>(nWidth + 2 * nRadius));
        float* pPadded = vPadded.data();
#pragma omp for schedule(static)
        for (std::int64_t r = 0; r < nHeight; ++r)
        {
            const float* pRow = vImage.data() + r * nWidth;
            for (std::int64_t t = 0; t < nWidth + 2 * nRadius; ++t)
                pPadded[t] = pRow[WrapIndex(t - nRadius, nWidth)];
            SumTaps(vTemp.data() + r * nWidth, nWidth, pWeights, nRadius,
                    [pPadded, nRadius](std::int64_t k) { return pPadded + nRadius + k; });
        }
    }
#pragma omp parallel for schedule(static)
    for (std::int64_t i = 0; i < nHeight; ++i)
        SumTaps(vImage.data() + i * nWidth, nWidth, pWeights, nRadius,
                [&vTemp, &WrapIndex, i, nWidth, nHeight](std::int64_t k)
                { return vTemp.data() + WrapIndex(i + k, nHeight) * nWidth; });
}

void CAssets::AdjustRoughness(std::vector<float>& vImage, unsigned int uiWidth, float fBrightness,
                              float fContrast, bool bNormalize)
{
    if (uiWidth == 0 || vImage.empty())
        return;
    const float fFactor = ContrastFactor(fContrast);
    const auto nWidth = static_cast<std::int64_t>(uiWidth);
    const auto nRows = static_cast<std::int64_t>(vImage.size() / uiWidth);
    float fLowest = std::numeric_limits<float>::max();
    float fHighest = -std::numeric_limits<float>::max();
    // Each thread keeps its own extremes; they are merged once, so no value is read while another
    // thread writes it.
#pragma omp parallel
    {
        float fThreadLowest = std::numeric_limits<float>::max();
        float fThreadHighest = -std::numeric_limits<float>::max();
#pragma omp for schedule(static)
        for (std::int64_t r = 0; r < nRows; ++r)
        {
            float* pRow = vImage.data() + r * nWidth;
            for (std::int64_t j = 0; j < nWidth; ++j)
            {
                const float fValue = Clamp01(((pRow[j] + fBrightness) - 0.5f) * fFactor + 0.5f);
                pRow[j] = fValue;
                fThreadLowest = std::min(fThreadLowest, fValue);
                fThreadHighest = std::max(fThreadHighest, fValue);
            }
        }
#pragma omp critical(roughness_extremes)
        {
            fLowest = std::min(fLowest, fThreadLowest);
            fHighest = std::max(fHighest, fThreadHighest);
        }
    }
    if (!bNormalize || !(fHighest - fLowest > 0.001f))
        return;
    const float fRange = fHighest - fLowest;
#pragma omp parallel for schedule(static)
    for (std::int64_t r = 0; r < nRows; ++r)
    {
        float* pRow = vImage.data() + r * nWidth;
        for (std::int64_t j = 0; j < nWidth; ++j)
            pRow[j] = Clamp01((pRow[j] - fLowest) / fRange);
    }
}

void CAssets::AdjustHeightAlpha(std::vector<std::uint8_t>& vPicture, unsigned int uiWidth,
                                const SMaterial::SMap& sHeightMap)
{
    if (uiWidth == 0 || vPicture.size() < 4)
        return;
    const size_t uiPixels = vPicture.size() / 4;
    float fLowest = 1.0f;
    float fHighest = 0.0f;
    for (size_t i = 0; i < uiPixels; ++i)
    {
        const float fAlpha = static_cast<float>(vPicture[4 * i + 3]) / 255.0f;
        fLowest = std::min(fLowest, fAlpha);
        fHighest = std::max(fHighest, fAlpha);
    }
    const bool bStretch = sHeightMap.HasFlag(SMaterial::SMap::FLAG_NORMALIZE) && fHighest - fLowest > 0.001f;
    const bool bInvert = sHeightMap.HasFlag(SMaterial::SMap::FLAG_INVERT);
    const float fFactor = ContrastFactor(sHeightMap.m_fTexContrast);
    const auto nWidth = static_cast<std::int64_t>(uiWidth);
    const auto nRows = static_cast<std::int64_t>((uiPixels + uiWidth - 1) / uiWidth);
#pragma omp parallel for schedule(static)
    for (std::int64_t r = 0; r < nRows; ++r)
    {
        const size_t uiEnd = std::min(uiPixels, static_cast<size_t>((r + 1) * nWidth));
        for (size_t i = static_cast<size_t>(r * nWidth); i < uiEnd; ++i)
        {
            float a = static_cast<float>(vPicture[4 * i + 3]) / 255.0f;
            if (bStretch)
                a = (a - fLowest) / (fHighest - fLowest);
            if (bInvert)
                a = 1.0f - a;
            a = Clamp01(((a + sHeightMap.m_fTexBrightness) - 0.5f) * fFactor + 0.5f);
            a = Clamp01(sHeightMap.m_fTexMin + a * (sHeightMap.m_fTexMax - sHeightMap.m_fTexMin));
            a *= sHeightMap.m_vecColor.x;
            vPicture[4 * i + 3] = a >= 1.0f ? 255 : (a > 0.0f ? static_cast<std::uint8_t>(a * 255.0f) : 0);
        }
    }
}
