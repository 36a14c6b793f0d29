#include "geometry/BillboardOutline.h"

#include "geometry/DigitalLine.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr int c_nMask = 100;
constexpr float c_fStep = 0.01f;

// Each mask row owns its storage, so rows can be filled on any number of threads.
using MaskRow = std::array<std::uint8_t, c_nMask>;
using Mask = std::array<MaskRow, c_nMask>;

float CatmullRom(float x)
{
    x = std::fabs(x);
    if (x < 1.0f)
        return (1.5f * x - 2.5f) * x * x + 1.0f;
    if (x < 2.0f)
        return ((-0.5f * x + 2.5f) * x - 4.0f) * x + 2.0f;
    return 0.0f;
}

// The weights of one output sample of a resampling from nSource to c_nMask samples: the filter widened
// by the reduction factor, taps clamped to the source.
struct SContribution
{
    int m_nFirst = 0;
    std::vector<float> m_vWeights;
};

std::vector<SContribution> Contributions(int nSource)
{
    const float fScale = static_cast<float>(nSource) / static_cast<float>(c_nMask);
    const float fWidth = std::max(fScale, 1.0f);
    const float fSupport = 2.0f * fWidth;
    std::vector<SContribution> v(c_nMask);
    for (int i = 0; i < c_nMask; ++i)
    {
        const float fCentre = (static_cast<float>(i) + 0.5f) * fScale;
        const int nFirst = std::max(0, static_cast<int>(std::floor(fCentre - fSupport)));
        const int nLast = std::min(nSource - 1, static_cast<int>(std::ceil(fCentre + fSupport)));
        SContribution& c = v[i];
        c.m_nFirst = nFirst;
        float fTotal = 0.0f;
        for (int j = nFirst; j <= nLast; ++j)
        {
            const float w = CatmullRom((static_cast<float>(j) + 0.5f - fCentre) / fWidth);
            c.m_vWeights.push_back(w);
            fTotal += w;
        }
        if (fTotal != 0.0f)
        {
            for (float& w : c.m_vWeights)
                w /= fTotal;
        }
    }
    return v;
}

int Grid(float t)
{
    return static_cast<int>(static_cast<float>(c_nMask) * t + 0.5f);
}

bool Opaque(const Mask& m, int x, int y)
{
    return x >= 0 && x < c_nMask && y >= 0 && y < c_nMask && m[y][x] != 0;
}

bool RowHasOpaque(const Mask& m, int y)
{
    return y >= 0 && y < c_nMask &&
           std::any_of(m[y].begin(), m[y].end(), [](std::uint8_t b) { return b != 0; });
}

bool ColumnHasOpaque(const Mask& m, int x)
{
    if (x < 0 || x >= c_nMask)
        return false;
    for (int y = 0; y < c_nMask; ++y)
    {
        if (m[y][x] != 0)
            return true;
    }
    return false;
}

// True when the segment crosses an opaque cell: Bresenham along the longer axis from the lower end, the
// higher end itself not tested.
bool SegmentBlocked(const Mask& m, const OrlVec2& a, const OrlVec2& b)
{
    return DigitalLineMeetsOpaque(Grid(a.x), Grid(a.y), Grid(b.x), Grid(b.y),
                                  [&m](int x, int y) { return Opaque(m, x, y); });
}

// Moves the side's three points toward the other side while no segment to a neighbour crosses an
// opaque cell. fLimit is the other side's starting x: a point never passes it, nor the cell's edge.
void ShrinkSide(const Mask& m, OrlVec2* pSide, float fDirection, float fLimit)
{
    bool bMoved = true;
    while (bMoved)
    {
        bMoved = false;
        for (int i = 0; i < 3; ++i)
        {
            const OrlVec2 vecCandidate(pSide[i].x + fDirection * c_fStep, pSide[i].y);
            const bool bPastLimit = fDirection > 0.0f ? vecCandidate.x > fLimit || vecCandidate.x > 1.0f
                                                      : vecCandidate.x < fLimit || vecCandidate.x < 0.0f;
            if (bPastLimit)
                continue;
            bool bBlocked = false;
            if (i > 0)
                bBlocked = SegmentBlocked(m, vecCandidate, pSide[i - 1]);
            if (!bBlocked && i < 2)
                bBlocked = SegmentBlocked(m, vecCandidate, pSide[i + 1]);
            if (!bBlocked)
            {
                pSide[i] = vecCandidate;
                bMoved = true;
            }
        }
    }
}
} // namespace

void ComputeBillboardOutline(const std::uint8_t* pBitmap, int nRes, const OrlVec2& vecCellPos,
                             const OrlVec2& vecCellSize, std::vector<OrlVec2>& aOutline,
                             std::vector<std::uint32_t>& aTriangles)
{
    aOutline.clear();
    aTriangles.clear();
    if (pBitmap == nullptr || nRes <= 0)
        return;
    auto fnBound = [nRes](float t)
    {
        const float fClamped = std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
        return std::min(nRes, static_cast<int>(static_cast<float>(nRes) * fClamped));
    };
    const int x0 = fnBound(vecCellPos.x);
    const int x1 = fnBound(vecCellPos.x + vecCellSize.x);
    const int y0 = fnBound(vecCellPos.y);
    const int y1 = fnBound(vecCellPos.y + vecCellSize.y);
    const int nWidth = x1 - x0;
    const int nHeight = y1 - y0;
    if (nWidth <= 10 || nHeight <= 10)
        return;

    // Catmull-Rom resampling of the blue channel to 100 x 100: columns first (over whole rows, which
    // the compiler vectorises), then rows.
    const std::vector<SContribution> vColumns = Contributions(nWidth);
    const std::vector<SContribution> vRows = Contributions(nHeight);
    const std::size_t uiStride = static_cast<std::size_t>(nRes) * 3u;
    const std::size_t uiWidth = static_cast<std::size_t>(nWidth);
    std::vector<float> vBlue(uiWidth * static_cast<std::size_t>(nHeight));
    for (int y = 0; y < nHeight; ++y)
    {
        const std::uint8_t* pRow =
            pBitmap + static_cast<std::size_t>(y0 + y) * uiStride + static_cast<std::size_t>(x0) * 3u;
        float* pOut = &vBlue[static_cast<std::size_t>(y) * uiWidth];
        for (std::size_t x = 0; x < uiWidth; ++x)
            pOut[x] = static_cast<float>(pRow[3u * x]);
    }
    std::vector<float> vVertical(uiWidth * c_nMask);
    for (int j = 0; j < c_nMask; ++j)
    {
        const SContribution& c = vRows[j];
        float* pOut = &vVertical[static_cast<std::size_t>(j) * uiWidth];
        const float* pFirst = &vBlue[static_cast<std::size_t>(c.m_nFirst) * uiWidth];
        const std::size_t uiTaps = c.m_vWeights.size();
        // Blocks of 16 columns summed in registers over the taps; the rest one by one, in the same order.
        constexpr std::size_t c_uiBlock = 16;
        std::size_t x = 0;
        for (; x + c_uiBlock <= uiWidth; x += c_uiBlock)
        {
            float afSum[c_uiBlock] = {};
            for (std::size_t k = 0; k < uiTaps; ++k)
            {
                const float w = c.m_vWeights[k];
                const float* pIn = pFirst + k * uiWidth + x;
                for (std::size_t l = 0; l < c_uiBlock; ++l)
                    afSum[l] += w * pIn[l];
            }
            for (std::size_t l = 0; l < c_uiBlock; ++l)
                pOut[x + l] = afSum[l];
        }
        for (; x < uiWidth; ++x)
        {
            float fSum = 0.0f;
            for (std::size_t k = 0; k < uiTaps; ++k)
                fSum += c.m_vWeights[k] * pFirst[k * uiWidth + x];
            pOut[x] = fSum;
        }
    }
    Mask sMask{};
    for (int j = 0; j < c_nMask; ++j)
    {
        const float* pIn = &vVertical[static_cast<std::size_t>(j) * uiWidth];
        for (int i = 0; i < c_nMask; ++i)
        {
            const SContribution& c = vColumns[i];
            float fSum = 0.0f;
            for (std::size_t k = 0; k < c.m_vWeights.size(); ++k)
                fSum += c.m_vWeights[k] * pIn[static_cast<std::size_t>(c.m_nFirst) + k];
            // The pixel value as an 8-bit image holds it, opaque above 3.
            const float fPixel = std::clamp(std::round(fSum), 0.0f, 255.0f);
            sMask[j][i] = fPixel > 3.0f ? 1 : 0;
        }
    }

    // Content bounds in steps of 0.01; a search that finds nothing ends 0.01 beyond its far end.
    auto fnSearch = [&](bool bDown, bool bRows)
    {
        for (int k = 0; k <= c_nMask; ++k)
        {
            const float t = static_cast<float>(bDown ? c_nMask - k : k) / static_cast<float>(c_nMask);
            const int g = Grid(t);
            if (bRows ? RowHasOpaque(sMask, g) : ColumnHasOpaque(sMask, g))
                return t;
        }
        return bDown ? -c_fStep : 1.0f + c_fStep;
    };
    const float fTop = fnSearch(true, true);
    const float fBottom = fnSearch(false, true);
    const float fRight = fnSearch(true, false);
    const float fLeft = fnSearch(false, false);
    if (fBottom > fTop || fLeft > fRight)
        return;
    const float fMiddle = fBottom + (fTop - fBottom) * 0.5f;
    OrlVec2 aPoints[6] = {{fLeft, fBottom},  {fLeft, fMiddle},  {fLeft, fTop},
                          {fRight, fBottom}, {fRight, fMiddle}, {fRight, fTop}};
    ShrinkSide(sMask, aPoints, 1.0f, fRight);
    ShrinkSide(sMask, aPoints + 3, -1.0f, fLeft);
    aOutline.assign(aPoints, aPoints + 6);
    aTriangles = {0, 3, 1, 1, 3, 4, 1, 4, 2, 2, 4, 5};
}
