// Distributions under a curve, random points under it and crossings: the members of OrlBezierSpline
// that read its lookup table, its area and its distribution cache.
#include "framework/OrlBezierSpline.h"

#include "framework/CRandom.h"

#include <algorithm>
#include <cmath>

namespace
{
// One table cell read as 1/999 of [0, 1].
constexpr float c_fCellWidth = 0.001001001f;
// Each cell of ComputeDistribution counts at least this much, so flat stretches still get positions.
constexpr float c_fMinimumWeight = 0.01f;
// A cache larger than this is emptied before the next insertion: entries for second curves that have
// since changed are never asked for again.
constexpr size_t c_nMaxCachedDistributions = 1024;

// Room for a distribution of uiCount positions without trusting a huge count.
size_t ReserveFor(unsigned int uiCount)
{
    return std::min<size_t>(uiCount, 4096) + 2;
}

// The walk of ComputeDistribution: a position at each cell where the running weight passes another
// step, each cell weighing at least c_fMinimumWeight; positions strictly increase.
template <typename FnWeight>
void WalkCells(size_t nCells, float fTotal, unsigned int uiCount, const std::vector<OrlVec2>& vTable,
               FnWeight fnWeight, std::vector<float>& vOut)
{
    const float fStep = fTotal / static_cast<float>(uiCount);
    float fRemainder = fStep;
    for (size_t i = 0; i < nCells; ++i)
    {
        fRemainder -= std::max(fnWeight(i), c_fMinimumWeight);
        if (fRemainder < 0.0f)
        {
            if (vTable[i].x > vOut.back())
                vOut.push_back(vTable[i].x);
            fRemainder += fStep;
        }
    }
}

void AppendOne(std::vector<float>& vOut)
{
    if (vOut.back() < 1.0f)
        vOut.push_back(1.0f);
}
} // namespace

void OrlBezierSpline::RefreshArea()
{
    if (!m_bAreaStale.load(std::memory_order_acquire) && !m_bTableStale.load(std::memory_order_acquire) &&
        m_eShortCut.load(std::memory_order_acquire) == 0)
        return;
#pragma omp critical(BezierSpline)
    {
        RebuildTableLocked(false);
        if (m_bAreaStale.load(std::memory_order_relaxed))
        {
            m_mapDistributionCache.clear();
            float fArea = 0.0f;
            for (const OrlVec2& vecEntry : m_vEvenlySpacedPoints)
                fArea += std::max(0.0f, vecEntry.y);
            m_fArea = fArea;
            m_bAreaStale.store(false, std::memory_order_release);
        }
    }
}

bool OrlBezierSpline::LookUpDistribution(const SDistributionCache& key, OrlBezierSpline* pOther,
                                         std::vector<float>& vOut)
{
    if (IsAreaStale() || (pOther != nullptr && pOther->IsAreaStale()))
        return false;
    bool bFound = false;
#pragma omp critical(BezierSpline)
    {
        const auto it = m_mapDistributionCache.find(key);
        if (it != m_mapDistributionCache.end())
        {
            vOut = it->second;
            bFound = true;
        }
    }
    return bFound;
}

void OrlBezierSpline::StoreDistribution(const SDistributionCache& key, const std::vector<float>& vValues)
{
#pragma omp critical(BezierSpline)
    {
        if (m_mapDistributionCache.size() >= c_nMaxCachedDistributions)
            m_mapDistributionCache.clear();
        m_mapDistributionCache[key] = vValues;
    }
}

void OrlBezierSpline::ComputeDistribution(unsigned int uiCount, std::vector<float>& vOut,
                                          OrlBezierSpline* pOther, bool bInvert)
{
    const SDistributionCache key{uiCount, pOther != nullptr ? pOther->m_uiRevision : 0, bInvert, false};
    if (LookUpDistribution(key, pOther, vOut))
        return;
    RefreshArea();
    if (pOther != nullptr)
        pOther->RefreshArea();
    vOut.clear();
    vOut.reserve(ReserveFor(uiCount));
    vOut.push_back(0.0f);

    const std::vector<OrlVec2>& vTable = m_vEvenlySpacedPoints;
    if (pOther != nullptr)
    {
        // The second curve's values are added; inversion does not apply.
        const std::vector<OrlVec2>& vOther = pOther->m_vEvenlySpacedPoints;
        const float fTotal = m_fArea + pOther->m_fArea;
        if (fTotal > 0.0f && uiCount > 1)
            WalkCells(
                std::min(vTable.size(), vOther.size()), fTotal, uiCount, vTable,
                [&](size_t i) { return vTable[i].y + vOther[i].y; }, vOut);
    }
    else if (bInvert)
    {
        const float fTotal = static_cast<float>(c_nTableSize) - m_fArea;
        if (fTotal > 0.0f && uiCount > 1)
            WalkCells(
                vTable.size(), fTotal, uiCount, vTable, [&](size_t i) { return 1.0f - vTable[i].y; }, vOut);
    }
    else if (m_fArea > 0.0f && uiCount > 1)
    {
        WalkCells(
            vTable.size(), m_fArea, uiCount, vTable, [&](size_t i) { return vTable[i].y; }, vOut);
    }
    AppendOne(vOut);
    StoreDistribution(key, vOut);
}

void OrlBezierSpline::ComputeDistributionHighQuality(unsigned int uiCount, std::vector<float>& vOut,
                                                     OrlBezierSpline* pOther, bool bInvert)
{
    const SDistributionCache key{uiCount, pOther != nullptr ? pOther->m_uiRevision : 0, bInvert, true};
    if (LookUpDistribution(key, pOther, vOut))
        return;
    RefreshArea();
    if (pOther != nullptr)
        pOther->RefreshArea();
    vOut.clear();
    vOut.reserve(ReserveFor(uiCount));

    const std::vector<OrlVec2>& vTable = m_vEvenlySpacedPoints;
    const std::vector<OrlVec2>* pOtherTable = pOther != nullptr ? &pOther->m_vEvenlySpacedPoints : nullptr;
    const float fFull = static_cast<float>(c_nTableSize);
    float fTotal = bInvert ? fFull - m_fArea : m_fArea;
    if (pOther != nullptr)
        fTotal += bInvert ? fFull - pOther->m_fArea : pOther->m_fArea;
    const size_t nCells =
        pOtherTable != nullptr ? std::min(vTable.size(), pOtherTable->size()) : vTable.size();

    if (uiCount > 1 && fTotal > 0.0f)
    {
        const float fStep = fTotal / static_cast<float>(uiCount);
        float fThreshold = 0.0f;
        float fCumulative = 0.0f;
        bool bStepTooSmall = false;
        for (size_t i = 0; i < nCells && !bStepTooSmall; ++i)
        {
            float fWeight = bInvert ? 1.0f - vTable[i].y : vTable[i].y;
            if (pOtherTable != nullptr)
                fWeight += bInvert ? 1.0f - (*pOtherTable)[i].y : (*pOtherTable)[i].y;
            const float fEnd = fCumulative + std::max(fWeight, 0.0f);
            while (fEnd > fThreshold)
            {
                vOut.push_back(((fThreshold - fCumulative) / (fEnd - fCumulative) + static_cast<float>(i)) *
                               c_fCellWidth);
                const float fNext = fThreshold + fStep;
                // A step lost in the threshold's rounding would never end the loop.
                if (!(fNext > fThreshold))
                {
                    bStepTooSmall = true;
                    break;
                }
                fThreshold = fNext;
            }
            fCumulative = fEnd;
        }
    }

    while (!vOut.empty() && vOut.back() > 1.0f)
        vOut.pop_back();
    if (vOut.size() < 2)
        vOut.resize(2, 0.0f);
    else
        AppendOne(vOut);
    StoreDistribution(key, vOut);
}

float OrlBezierSpline::ComputeDistributionImmediate(float x, OrlBezierSpline* pOther)
{
    if (x <= 0.0f)
        return 0.0f;
    if (x >= 1.0f)
        return 1.0f;
    RefreshArea();
    if (pOther != nullptr)
        pOther->RefreshArea();
    const std::vector<OrlVec2>& vTable = m_vEvenlySpacedPoints;
    const std::vector<OrlVec2>* pOtherTable = pOther != nullptr ? &pOther->m_vEvenlySpacedPoints : nullptr;
    const float fTotal = m_fArea + (pOther != nullptr ? pOther->m_fArea : 0.0f);
    if (!(fTotal > 0.0f))
        return 0.0f;
    const size_t nCells =
        pOtherTable != nullptr ? std::min(vTable.size(), pOtherTable->size()) : vTable.size();
    float fTarget = x * fTotal;
    for (size_t i = 0; i < nCells; ++i)
    {
        const float fWeight = vTable[i].y + (pOtherTable != nullptr ? (*pOtherTable)[i].y : 0.0f);
        fTarget -= std::max(fWeight, c_fMinimumWeight);
        if (fTarget < 0.0f)
            return vTable[i].x;
    }
    return 0.0f;
}

void OrlBezierSpline::ComputeCustomDistributionWithPow(unsigned int uiCount, std::vector<float>& vOut,
                                                       float fPower)
{
    CreateEvenlySpacedPoints(false);
    float fArea = 0.0f;
    for (OrlVec2& vecEntry : m_vEvenlySpacedPoints)
    {
        vecEntry.y = std::pow(vecEntry.y, fPower);
        fArea += std::max(0.0f, vecEntry.y);
    }
    m_fArea = fArea;
    // The table changed: distributions cached from the old one, here or elsewhere under this curve's
    // revision, no longer hold. The next refresh empties the cache and finds the same area.
    MarkChanged(false);

    vOut.clear();
    vOut.reserve(ReserveFor(uiCount));
    vOut.push_back(0.0f);
    const std::vector<OrlVec2>& vTable = m_vEvenlySpacedPoints;
    if (uiCount > 1 && m_fArea > 0.0f)
        WalkCells(
            vTable.size(), m_fArea, uiCount, vTable, [&](size_t i) { return vTable[i].y; }, vOut);
    AppendOne(vOut);
}

bool OrlBezierSpline::ComputeRandomPointBelowCurve(CRandom& cRandom, OrlVec2& vecOut, OrlBezierSpline* pOther)
{
    RefreshArea();
    if (pOther != nullptr)
        pOther->RefreshArea();
    const float fTotal = m_fArea + (pOther != nullptr ? pOther->m_fArea : 0.0f);
    if (!(fTotal > 0.0f))
        return false;
    float a = fTotal * cRandom.GetNext();
    const std::vector<OrlVec2>& vTable = m_vEvenlySpacedPoints;
    const std::vector<OrlVec2>* pOtherTable = pOther != nullptr ? &pOther->m_vEvenlySpacedPoints : nullptr;
    const size_t nCells =
        pOtherTable != nullptr ? std::min(vTable.size(), pOtherTable->size()) : vTable.size();
    for (size_t i = 0; i < nCells; ++i)
    {
        const float fWeight = vTable[i].y + (pOtherTable != nullptr ? (*pOtherTable)[i].y : 0.0f);
        if (a - fWeight <= 0.0f)
        {
            vecOut = OrlVec2(vTable[i].x, a);
            return true;
        }
        a -= fWeight;
    }
    return false;
}

float OrlBezierSpline::FindCrossing(float fY, OrlBezierSpline* pOther)
{
    float fPreviousX = 0.0f;
    float fPreviousValue = 0.0f;
    for (int k = 0; k < c_nTableSize; ++k)
    {
        const float x = static_cast<float>(k) * c_fCellWidth;
        const float fValue = Evaluate(x, pOther);
        if (fValue > fY)
        {
            if (k == 0)
                return 0.0f;
            return fPreviousX + (x - fPreviousX) * (fY - fPreviousValue) / (fValue - fPreviousValue);
        }
        fPreviousX = x;
        fPreviousValue = fValue;
    }
    return fY;
}
