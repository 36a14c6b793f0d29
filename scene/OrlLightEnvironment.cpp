// The light's environment map without OpenGL: reading and conditioning the image, its reduction to a
// 128 x 128 latitude-longitude base image, the blurred chain and the GGX prefiltering into eight tiles.
#include "scene/OrlLight.h"

#include "framework/ImageBlur.h"
#include "framework/OrlConsole.h"
#include "framework/OrlImageFile.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "platform/threads/RegionErrors.h"

#include <FreeImage.h>
#include <glm/vec3.hpp>
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace
{
constexpr int c_nSize = OrlLight::c_nEnvironmentSize;
constexpr int c_nTiles = OrlLight::c_nEnvironmentTiles;
constexpr int c_nChainRows = c_nSize * c_nTiles;
constexpr unsigned int c_uiSamples = 256;
constexpr float c_fLightPi = 3.14159265358979323846f;

struct SBitmapDeleter
{
    void operator()(FIBITMAP* pBitmap) const
    {
        if (pBitmap != nullptr)
        {
            FreeImage_Unload(pBitmap);
        }
    }
};
using BitmapPtr = std::unique_ptr<FIBITMAP, SBitmapDeleter>;

// A 128-wide RGB float image of nRows rows in a bitmap, rows in memory order.
BitmapPtr ToBitmap(const float* pPixels, int nWidth, int nRows)
{
    BitmapPtr pBitmap(FreeImage_AllocateT(FIT_RGBF, nWidth, nRows));
    if (!pBitmap)
    {
        return pBitmap;
    }
    for (int y = 0; y < nRows; ++y)
    {
        std::memcpy(FreeImage_GetScanLine(pBitmap.get(), y),
                    pPixels + static_cast<std::size_t>(y) * nWidth * 3,
                    static_cast<std::size_t>(nWidth) * 3 * sizeof(float));
    }
    return pBitmap;
}

void FromBitmap(FIBITMAP* pBitmap, float* pPixels, int nWidth, int nRows)
{
    for (int y = 0; y < nRows; ++y)
    {
        std::memcpy(pPixels + static_cast<std::size_t>(y) * nWidth * 3, FreeImage_GetScanLine(pBitmap, y),
                    static_cast<std::size_t>(nWidth) * 3 * sizeof(float));
    }
}

// The direction of texel (column j, row i) of a tile: +Z up, row 0 straight down.
OrlVec3 TexelDirection(int j, int i)
{
    const float fLat = (static_cast<float>(i) / 127.0f - 0.5f) * c_fLightPi;
    const float fLon = (static_cast<float>(j) / 128.0f - 0.5f) * 2.0f * c_fLightPi;
    return OrlVec3(std::cos(fLat) * std::sin(fLon), std::cos(fLat) * std::cos(fLon), std::sin(fLat));
}

float Dot(const OrlVec3& a, const OrlVec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// A row of RGB floats, and a chain row twice over: the prefiltering reads the chain with every row
// doubled, so that a lobe turned along a row reads one run without a wrap.
constexpr int c_nRowFloats = 3 * c_nSize;
constexpr int c_nDoubledRow = 2 * c_nRowFloats;

// One tap of a texel's filter: the place of a chain texel and its weight. The place is the texel's first
// float, the row times the floats of a row (768 in the doubled chain that turned filters read, 384 in
// the chain) plus three times the column, so that places sort as rows, then columns.
struct STap
{
    int m_nOffset;
    float m_fWeight;
};

// The taps of the GGX lobe about N at roughness r over the chain, and their total weight. Columns are
// those of N itself; with bRotating the caller shifts them along the row.
float BuildTaps(const OrlVec3& vecN, float fRoughness, const std::vector<OrlVec2>& vPoints, int nRowFloats,
                std::vector<STap>& vTaps)
{
    vTaps.clear();
    const float fAlpha = fRoughness * fRoughness;
    const float fTexelAngle = c_fLightPi / (6.0f * static_cast<float>(c_nSize * c_nSize));
    float fTotal = 0.0f;
    for (const OrlVec2& vecXi : vPoints)
    {
        const OrlVec3 vecH = ImportanceSampleGGX(vecXi, fRoughness, vecN);
        const float fNdotH = Dot(vecN, vecH);
        const OrlVec3 vecL(2.0f * fNdotH * vecH.x - vecN.x, 2.0f * fNdotH * vecH.y - vecN.y,
                           2.0f * fNdotH * vecH.z - vecN.z);
        const float fNdotL = Dot(vecN, vecL);
        if (fNdotL <= 0.0f)
        {
            continue;
        }
        const float c = std::min(std::max(fNdotH, 0.0f), 1.0f);
        const float fDenominator = c * c * (fAlpha - 1.0f) + 1.0f;
        const float fD = std::max(fAlpha, 0.00001f) / std::max(fDenominator * fDenominator, 1e-10f);
        const float fLod = 0.707f * std::log2((1.0f / (static_cast<float>(c_uiSamples) * fD)) / fTexelAngle);
        float fLevel = 0.0f;
        float fFraction = 0.0f;
        if (fLod >= 0.0f)
        {
            fLevel = std::floor(fLod);
            fFraction = std::min(fLod - fLevel, 1.0f);
        }
        const float u = std::atan2(vecL.x, vecL.y) / (2.0f * c_fLightPi) + 0.5f;
        const float v = std::atan2(vecL.z, std::sqrt(vecL.x * vecL.x + vecL.y * vecL.y)) / c_fLightPi + 0.5f;
        // Reads stay inside the chain: the column at u = 1 and the upper sample above the last tile clamp.
        const int nColumn = std::min(std::max(static_cast<int>(128.0f * u), 0), c_nSize - 1);
        const int nRow0 = std::min(std::max(static_cast<int>(128.0f * (fLevel + v)), 0), c_nChainRows - 1);
        const int nRow1 =
            std::min(std::max(static_cast<int>(128.0f * (fLevel + v + 1.0f)), 0), c_nChainRows - 1);
        vTaps.push_back(STap{nRow0 * nRowFloats + 3 * nColumn, fNdotL * (1.0f - fFraction)});
        if (fFraction > 0.0f)
        {
            vTaps.push_back(STap{nRow1 * nRowFloats + 3 * nColumn, fNdotL * fFraction});
        }
        fTotal += fNdotL;
    }
    // Taps at one place become one.
    std::sort(vTaps.begin(), vTaps.end(),
              [](const STap& a, const STap& b) { return a.m_nOffset < b.m_nOffset; });
    std::size_t nOut = 0;
    for (std::size_t k = 0; k < vTaps.size(); ++k)
    {
        if (nOut > 0 && vTaps[nOut - 1].m_nOffset == vTaps[k].m_nOffset)
        {
            vTaps[nOut - 1].m_fWeight += vTaps[k].m_fWeight;
        }
        else
        {
            vTaps[nOut++] = vTaps[k];
        }
    }
    vTaps.resize(nOut);
    return fTotal;
}

// The taps of one texel and their total weight.
struct SFilter
{
    std::vector<STap> m_vTaps;
    float m_fTotal = 0.0f;
};

// The filters of the prefiltered levels, which depend on the directions alone: per level (1 .. 7) and
// row, one filter for the whole row (turned along it, or the one direction of a pole), or one per column
// for the rows next to the poles.
struct SFilterTables
{
    std::vector<SFilter> m_avRows[c_nTiles][c_nSize];
};

SFilterTables BuildFilterTables()
{
    std::vector<OrlVec2> vPoints(c_uiSamples);
    for (unsigned int s = 0; s < c_uiSamples; ++s)
    {
        vPoints[s] = Hammersley(s, c_uiSamples);
    }
    SFilterTables sTables;
    dvthreads::CRegionErrors cErrors;
#pragma omp parallel for schedule(static)
    for (int n = 0; n < (c_nTiles - 1) * c_nSize; ++n)
    {
        cErrors.Run(
            [&]
            {
                const int k = 1 + n / c_nSize;
                const int i = n % c_nSize;
                const float fRoughness = static_cast<float>(k) / 7.0f;
                std::vector<SFilter>& vRow = sTables.m_avRows[k][i];
                const OrlVec3 vecN0 = TexelDirection(0, i);
                const bool bPole = i == 0 || i == c_nSize - 1;
                const int nFilters = !bPole && std::fabs(vecN0.z) >= 0.999f ? c_nSize : 1;
                vRow.resize(static_cast<std::size_t>(nFilters));
                // Turned filters read the doubled chain, the others the chain itself.
                const int nRowFloats = !bPole && nFilters == 1 ? c_nDoubledRow : c_nRowFloats;
                for (int j = 0; j < nFilters; ++j)
                {
                    SFilter& sFilter = vRow[static_cast<std::size_t>(j)];
                    sFilter.m_fTotal =
                        BuildTaps(TexelDirection(j, i), fRoughness, vPoints, nRowFloats, sFilter.m_vTaps);
                }
            });
    }
    cErrors.Rethrow();
    return sTables;
}

// Built once per process, on first use.
const SFilterTables& FilterTables()
{
    static const SFilterTables s_sTables = BuildFilterTables();
    return s_sTables;
}

// The texel sums of a row whose lobe turns along it: float m of the row is fScale times the sum, over
// the taps in their order, of the tap's weight times float 3c + m of its doubled chain row (c the tap's
// column). Each sum starts at 0 and takes one product and one add a tap, the same operations for every
// float whatever the width of the registers, so every width gives the same bytes. The row is cut into
// blocks whose sums stay in registers across all the taps.
void AddTurnedTapsSse(const std::vector<STap>& vTaps, const float* pDoubled, float fScale, float* pRow)
{
    constexpr int c_nLanes = 4;
    constexpr int c_nRegisters = 12;
    constexpr int c_nBlock = c_nLanes * c_nRegisters;
    static_assert(c_nRowFloats % c_nBlock == 0, "whole blocks a row");
    for (int nBlock = 0; nBlock < c_nRowFloats; nBlock += c_nBlock)
    {
        __m128 avSum[c_nRegisters];
#pragma GCC unroll 12
        for (__m128& vSum : avSum)
        {
            vSum = _mm_setzero_ps();
        }
        for (const STap& sTap : vTaps)
        {
            const float* pSource = pDoubled + sTap.m_nOffset + nBlock;
            const __m128 vWeight = _mm_set1_ps(sTap.m_fWeight);
#pragma GCC unroll 12
            for (int r = 0; r < c_nRegisters; ++r)
            {
                avSum[r] = _mm_add_ps(avSum[r], _mm_mul_ps(vWeight, _mm_loadu_ps(pSource + c_nLanes * r)));
            }
        }
        const __m128 vScale = _mm_set1_ps(fScale);
#pragma GCC unroll 12
        for (int r = 0; r < c_nRegisters; ++r)
        {
            _mm_storeu_ps(pRow + nBlock + c_nLanes * r, _mm_mul_ps(avSum[r], vScale));
        }
    }
}

// The three channel sums of a texel with taps of its own: per channel, in the taps' order, the float
// product of weight and texel added in double precision; one product and two conversions a tap.
void AddOwnTaps(const std::vector<STap>& vTaps, const float* pChain, double adSum[3])
{
    __m128d vRedGreen = _mm_setzero_pd();
    __m128d vBlue = _mm_setzero_pd();
    for (const STap& sTap : vTaps)
    {
        const float* pTexel = pChain + sTap.m_nOffset;
        // Red and green as one unaligned 64-bit load (a texel starts at any float).
        const __m128 vTexel =
            _mm_movelh_ps(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pTexel))),
                          _mm_load_ss(pTexel + 2));
        const __m128 vProduct = _mm_mul_ps(_mm_set1_ps(sTap.m_fWeight), vTexel);
        vRedGreen = _mm_add_pd(vRedGreen, _mm_cvtps_pd(vProduct));
        vBlue = _mm_add_pd(vBlue, _mm_cvtps_pd(_mm_movehl_ps(vProduct, vProduct)));
    }
    _mm_storeu_pd(adSum, vRedGreen);
    adSum[2] = _mm_cvtsd_f64(vBlue);
}

// The same sums eight floats a register.
__attribute__((target("avx2"))) void AddTurnedTapsAvx2(const std::vector<STap>& vTaps, const float* pDoubled,
                                                       float fScale, float* pRow)
{
    constexpr int c_nLanes = 8;
    constexpr int c_nRegisters = 12;
    constexpr int c_nBlock = c_nLanes * c_nRegisters;
    static_assert(c_nRowFloats % c_nBlock == 0, "whole blocks a row");
    for (int nBlock = 0; nBlock < c_nRowFloats; nBlock += c_nBlock)
    {
        __m256 avSum[c_nRegisters];
#pragma GCC unroll 12
        for (__m256& vSum : avSum)
        {
            vSum = _mm256_setzero_ps();
        }
        for (const STap& sTap : vTaps)
        {
            const float* pSource = pDoubled + sTap.m_nOffset + nBlock;
            const __m256 vWeight = _mm256_set1_ps(sTap.m_fWeight);
#pragma GCC unroll 12
            for (int r = 0; r < c_nRegisters; ++r)
            {
                avSum[r] =
                    _mm256_add_ps(avSum[r], _mm256_mul_ps(vWeight, _mm256_loadu_ps(pSource + c_nLanes * r)));
            }
        }
        const __m256 vScale = _mm256_set1_ps(fScale);
#pragma GCC unroll 12
        for (int r = 0; r < c_nRegisters; ++r)
        {
            _mm256_storeu_ps(pRow + nBlock + c_nLanes * r, _mm256_mul_ps(avSum[r], vScale));
        }
    }
}

// The same sums sixteen floats a register: the whole row stays in registers across the taps.
__attribute__((target("avx512f"))) void AddTurnedTapsAvx512(const std::vector<STap>& vTaps,
                                                            const float* pDoubled, float fScale, float* pRow)
{
    constexpr int c_nLanes = 16;
    constexpr int c_nRegisters = 24;
    static_assert(c_nRowFloats == c_nLanes * c_nRegisters, "one block a row");
    __m512 avSum[c_nRegisters];
#pragma GCC unroll 24
    for (__m512& vSum : avSum)
    {
        vSum = _mm512_setzero_ps();
    }
    for (const STap& sTap : vTaps)
    {
        const float* pSource = pDoubled + sTap.m_nOffset;
        const __m512 vWeight = _mm512_set1_ps(sTap.m_fWeight);
#pragma GCC unroll 24
        for (int r = 0; r < c_nRegisters; ++r)
        {
            avSum[r] =
                _mm512_add_ps(avSum[r], _mm512_mul_ps(vWeight, _mm512_loadu_ps(pSource + c_nLanes * r)));
        }
    }
    const __m512 vScale = _mm512_set1_ps(fScale);
#pragma GCC unroll 24
    for (int r = 0; r < c_nRegisters; ++r)
    {
        _mm512_storeu_ps(pRow + c_nLanes * r, _mm512_mul_ps(avSum[r], vScale));
    }
}
} // namespace

OrlVec2 Hammersley(unsigned int i, unsigned int n)
{
    std::uint32_t uiBits = i;
    uiBits = (uiBits << 16u) | (uiBits >> 16u);
    uiBits = ((uiBits & 0x55555555u) << 1u) | ((uiBits & 0xAAAAAAAAu) >> 1u);
    uiBits = ((uiBits & 0x33333333u) << 2u) | ((uiBits & 0xCCCCCCCCu) >> 2u);
    uiBits = ((uiBits & 0x0F0F0F0Fu) << 4u) | ((uiBits & 0xF0F0F0F0u) >> 4u);
    uiBits = ((uiBits & 0x00FF00FFu) << 8u) | ((uiBits & 0xFF00FF00u) >> 8u);
    return OrlVec2(n != 0 ? static_cast<float>(i) / static_cast<float>(n) : 0.0f,
                   static_cast<float>(static_cast<double>(uiBits) * 2.3283064365386963e-10));
}

OrlVec3 ImportanceSampleGGX(const OrlVec2& xi, float fRoughness, const OrlVec3& n)
{
    const float a = fRoughness * fRoughness;
    const float fPhi = 2.0f * c_fLightPi * xi.x;
    const float fCosTheta = std::sqrt((1.0f - xi.y) / (1.0f + (a * a - 1.0f) * xi.y));
    const float fSinTheta = std::sqrt(std::max(0.0f, 1.0f - fCosTheta * fCosTheta));
    const OrlVec3 vecUp = std::fabs(n.z) < 0.999f ? OrlVec3(0.0f, 0.0f, 1.0f) : OrlVec3(1.0f, 0.0f, 0.0f);
    OrlVec3 vecT(vecUp.y * n.z - vecUp.z * n.y, vecUp.z * n.x - vecUp.x * n.z, vecUp.x * n.y - vecUp.y * n.x);
    const float fLength = std::sqrt(Dot(vecT, vecT));
    if (fLength > 0.0f)
    {
        vecT = OrlVec3(vecT.x / fLength, vecT.y / fLength, vecT.z / fLength);
    }
    const OrlVec3 vecB(n.y * vecT.z - n.z * vecT.y, n.z * vecT.x - n.x * vecT.z, n.x * vecT.y - n.y * vecT.x);
    const float fX = fSinTheta * std::cos(fPhi);
    const float fY = fSinTheta * std::sin(fPhi);
    return OrlVec3(vecT.x * fX + vecB.x * fY + n.x * fCosTheta, vecT.y * fX + vecB.y * fY + n.y * fCosTheta,
                   vecT.z * fX + vecB.z * fY + n.z * fCosTheta);
}

bool OrlLight::LoadEnvironmentBase(const std::string& strPath, std::vector<float>& vBase,
                                   std::string& strReason)
{
    vBase.clear();
    bool bDisplayEncoded = true;
    BitmapPtr pImage(OrlImageFile::OpenRgbFloats(strPath, bDisplayEncoded, strReason));
    if (!pImage)
    {
        return false;
    }
    const int nWidth = static_cast<int>(FreeImage_GetWidth(pImage.get()));
    const int nHeight = static_cast<int>(FreeImage_GetHeight(pImage.get()));
    const int nHalf = nWidth / 2;
    // The image with its own wrapped continuation on both sides: columns h .. W - 1, the image, 0 .. h - 1.
    BitmapPtr pPadded(FreeImage_AllocateT(FIT_RGBF, 2 * nWidth, nHeight));
    if (!pPadded)
    {
        strReason = "no memory for the picture's working copy";
        return false;
    }
    FIBITMAP* pSource = pImage.get();
    FIBITMAP* pTarget = pPadded.get();
#pragma omp parallel for schedule(static)
    for (int y = 0; y < nHeight; ++y)
    {
        float* pRow = reinterpret_cast<float*>(FreeImage_GetScanLine(pSource, y));
        for (int k = 0; k < 3 * nWidth; ++k)
        {
            pRow[k] = OrlImageFile::ConditionChannel(pRow[k], bDisplayEncoded);
        }
        float* pOut = reinterpret_cast<float*>(FreeImage_GetScanLine(pTarget, y));
        const std::size_t nPixel = 3 * sizeof(float);
        std::memcpy(pOut, pRow + 3 * nHalf, static_cast<std::size_t>(nWidth - nHalf) * nPixel);
        std::memcpy(pOut + 3 * (nWidth - nHalf), pRow, static_cast<std::size_t>(nWidth) * nPixel);
        std::memcpy(pOut + 3 * (2 * nWidth - nHalf), pRow, static_cast<std::size_t>(nHalf) * nPixel);
    }
    pImage.reset();
    BitmapPtr pReduced(FreeImage_Rescale(pPadded.get(), 2 * c_nSize, c_nSize, FILTER_BILINEAR));
    pPadded.reset();
    if (!pReduced)
    {
        strReason = "the picture cannot be reduced";
        return false;
    }
    vBase.resize(static_cast<std::size_t>(c_nSize) * c_nSize * 3);
    for (int y = 0; y < c_nSize; ++y)
    {
        const float* pRow = reinterpret_cast<const float*>(FreeImage_GetScanLine(pReduced.get(), y));
        std::memcpy(vBase.data() + static_cast<std::size_t>(y) * c_nSize * 3, pRow + 3 * (c_nSize / 2),
                    static_cast<std::size_t>(c_nSize) * 3 * sizeof(float));
    }
    return true;
}

std::vector<float> OrlLight::BuildBlurredChain(const std::vector<float>& vBase)
{
    const std::size_t nTile = static_cast<std::size_t>(c_nSize) * c_nSize * 3;
    std::vector<float> vChain(nTile * c_nTiles, 0.0f);
    if (vBase.size() != nTile)
    {
        return vChain;
    }
    std::copy(vBase.begin(), vBase.end(), vChain.begin());
    // Resampled with its wrapped neighbours on both sides (three copies side by side), so that the coarse
    // levels stay continuous across longitude as the base image is.
    std::vector<float> vTriple(nTile * 3);
    for (int y = 0; y < c_nSize; ++y)
    {
        for (int nCopy = 0; nCopy < 3; ++nCopy)
        {
            std::copy(vBase.begin() + static_cast<std::ptrdiff_t>(y) * c_nSize * 3,
                      vBase.begin() + static_cast<std::ptrdiff_t>(y + 1) * c_nSize * 3,
                      vTriple.begin() + (static_cast<std::ptrdiff_t>(y) * 3 + nCopy) * c_nSize * 3);
        }
    }
    BitmapPtr pBase = ToBitmap(vTriple.data(), 3 * c_nSize, c_nSize);
    if (!pBase)
    {
        return vChain;
    }
    // The levels are resampled and blurred side by side, a level a thread (a blur inside the loop runs on
    // its thread alone and gives the same bytes on any number of threads).
    FIBITMAP* pSource = pBase.get();
    dvthreads::CRegionErrors cErrors;
#pragma omp parallel
    {
        std::vector<float> vBack;
        cErrors.Run([&] { vBack.resize(nTile * 3); });
#pragma omp for schedule(static)
        for (int p = 1; p < c_nTiles; ++p)
        {
            if (cErrors.HasFailed())
            {
                continue;
            }
            try
            {
                const int s = std::max(3, c_nSize >> p);
                BitmapPtr pSmall(FreeImage_Rescale(pSource, 3 * s, s, FILTER_BILINEAR));
                BitmapPtr pBack(pSmall
                                    ? FreeImage_Rescale(pSmall.get(), 3 * c_nSize, c_nSize, FILTER_BILINEAR)
                                    : nullptr);
                float* pTile = vChain.data() + nTile * static_cast<std::size_t>(p);
                if (!pBack)
                {
                    std::copy(vBase.begin(), vBase.end(), pTile);
                    continue;
                }
                FromBitmap(pBack.get(), vBack.data(), 3 * c_nSize, c_nSize);
                for (int y = 0; y < c_nSize; ++y)
                {
                    const float* pMiddle = vBack.data() + (static_cast<std::size_t>(y) * 3 + 1) * c_nSize * 3;
                    std::copy(pMiddle, pMiddle + c_nSize * 3,
                              pTile + static_cast<std::size_t>(y) * c_nSize * 3);
                }
                GaussianBlur<glm::vec3, glm::vec3>(1.25f, reinterpret_cast<char*>(pTile), c_nSize, c_nSize,
                                                   c_nRowFloats * static_cast<int>(sizeof(float)), true,
                                                   false);
            }
            catch (...)
            {
                cErrors.KeepCurrent();
            }
        }
    }
    cErrors.Rethrow();
    return vChain;
}

std::vector<float> OrlLight::PrefilterEnvironment(const std::vector<float>& vBase, EPrefilterWidth eWidth)
{
    const std::vector<float> vChain = BuildBlurredChain(vBase);
    std::vector<float> vFinal = vChain;
    const SFilterTables& sTables = FilterTables();
    const std::size_t nTile = static_cast<std::size_t>(c_nSize) * c_nSize * 3;
    std::vector<float> vDoubled(static_cast<std::size_t>(c_nChainRows) * c_nDoubledRow);
#pragma omp parallel for schedule(static)
    for (int nRow = 0; nRow < c_nChainRows; ++nRow)
    {
        const float* pIn = vChain.data() + static_cast<std::size_t>(nRow) * c_nRowFloats;
        float* pOut = vDoubled.data() + static_cast<std::size_t>(nRow) * c_nDoubledRow;
        std::copy(pIn, pIn + c_nRowFloats, pOut);
        std::copy(pIn, pIn + c_nRowFloats, pOut + c_nRowFloats);
    }
    const bool bAvx512 = (eWidth == EPrefilterWidth::Widest || eWidth == EPrefilterWidth::Avx512) &&
                         __builtin_cpu_supports("avx512f") != 0;
    const bool bAvx2 = eWidth != EPrefilterWidth::Sse && __builtin_cpu_supports("avx2") != 0;
    // The levels' rows are independent of each other: one loop over all of them, then the levels' blurs.
#pragma omp parallel for schedule(static)
    for (int nItem = 0; nItem < (c_nTiles - 1) * c_nSize; ++nItem)
    {
        const int k = 1 + nItem / c_nSize;
        const int i = nItem % c_nSize;
        float* pRow =
            vFinal.data() + nTile * static_cast<std::size_t>(k) + static_cast<std::size_t>(i) * c_nRowFloats;
        const std::vector<SFilter>& vFilters = sTables.m_avRows[k][i];
        if (vFilters.size() > 1)
        {
            // A row next to a pole: each texel has taps of its own.
            for (int j = 0; j < c_nSize; ++j)
            {
                const SFilter& sFilter = vFilters[static_cast<std::size_t>(j)];
                double adSum[3];
                AddOwnTaps(sFilter.m_vTaps, vChain.data(), adSum);
                const double dTotal = sFilter.m_fTotal > 0.0f ? static_cast<double>(sFilter.m_fTotal) : 1.0;
                for (int c = 0; c < 3; ++c)
                {
                    pRow[3 * j + c] = static_cast<float>(adSum[c] / dTotal);
                }
            }
            continue;
        }
        const SFilter& sFilter = vFilters[0];
        const float fScale = sFilter.m_fTotal > 0.0f ? 1.0f / sFilter.m_fTotal : 1.0f;
        if (i == 0 || i == c_nSize - 1)
        {
            // The two pole rows stand for one direction each: every column gets its value.
            float afSum[3] = {0.0f, 0.0f, 0.0f};
            for (const STap& sTap : sFilter.m_vTaps)
            {
                const float* pTexel = vChain.data() + sTap.m_nOffset;
                for (int c = 0; c < 3; ++c)
                {
                    afSum[c] += sTap.m_fWeight * pTexel[c];
                }
            }
            for (int j = 0; j < c_nSize; ++j)
            {
                for (int c = 0; c < 3; ++c)
                {
                    pRow[3 * j + c] = afSum[c] * fScale;
                }
            }
            continue;
        }
        // A lobe turns with its normal about +Z: the taps of column 0, shifted along the row, serve every
        // column, so each tap adds a whole run of a chain row.
        if (bAvx512)
        {
            AddTurnedTapsAvx512(sFilter.m_vTaps, vDoubled.data(), fScale, pRow);
        }
        else if (bAvx2)
        {
            AddTurnedTapsAvx2(sFilter.m_vTaps, vDoubled.data(), fScale, pRow);
        }
        else
        {
            AddTurnedTapsSse(sFilter.m_vTaps, vDoubled.data(), fScale, pRow);
        }
    }
    // A level a thread, each blur on its thread alone.
    dvthreads::CRegionErrors cErrors;
#pragma omp parallel for schedule(static)
    for (int k = 1; k < c_nTiles; ++k)
    {
        cErrors.Run(
            [&]
            {
                GaussianBlur<glm::vec3, glm::vec3>(
                    2.0f, reinterpret_cast<char*>(vFinal.data() + nTile * static_cast<std::size_t>(k)),
                    c_nSize, c_nSize, c_nSize * 3 * static_cast<int>(sizeof(float)), true, false);
            });
    }
    cErrors.Rethrow();
    return vFinal;
}

void OrlLight::LoadHDRI()
{
    if (!OnGuiThread())
    {
        m_uiPendingReactions |= REACT_LOAD_HDRI;
        return;
    }
    if (m_uiEnvironmentTexture != 0)
    {
        m_vStaleTextures.push_back(m_uiEnvironmentTexture);
        m_uiEnvironmentTexture = 0;
    }
    m_vPendingEnvironment.clear();
    OrlProperty* pHdri = GetProperty("Environment:Ambient:HDRI");
    std::string strName = pHdri != nullptr ? pHdri->GetAsString() : std::string();
    if (strName.empty())
    {
        strName = m_strPresetHdri;
    }
    if (strName.empty())
    {
        return;
    }
    std::vector<float> vBase;
    std::string strReason;
    if (!LoadEnvironmentBase(strName, vBase, strReason))
    {
        const std::string strExe =
            OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetExePath() : std::string();
        std::string strSecondReason;
        if (strExe.empty() ||
            !LoadEnvironmentBase(strExe + "/../app_data/light_presets/" + strName, vBase, strSecondReason))
        {
            OrlWarning("OrlLight - The environment image \"%s\" cannot be used: %s\n", strName.c_str(),
                       strReason.c_str());
            return;
        }
    }
    m_vPendingEnvironment = PrefilterEnvironment(vBase);
}
