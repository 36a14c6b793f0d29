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

void AppendOne(std::vector<float>& vOut)
{
    if (vOut.back() < 1.0f)
        vOut.push_back(1.0f);
}
} // namespace

// The cells of one request: this curve's table entries, with a second curve's values added when there
// is one, each curve read as y or, inverted, as 1 - y. Tables are read up to the shorter one's end.
class OrlBezierSpline::CCells
{
public:
    CCells(const OrlBezierSpline& cCurve, const OrlBezierSpline* pOther, bool bInvertThis, bool bInvertOther)
        : m_vTable(cCurve.m_vEvenlySpacedPoints),
          m_pOtherTable(pOther != nullptr ? &pOther->m_vEvenlySpacedPoints : nullptr),
          m_nSize(pOther != nullptr ? std::min(m_vTable.size(), m_pOtherTable->size()) : m_vTable.size()),
          m_fTotal(Area(cCurve, bInvertThis) + (pOther != nullptr ? Area(*pOther, bInvertOther) : 0.0f)),
          m_bInvertThis(bInvertThis), m_bInvertOther(bInvertOther)
    {
    }

    size_t Size() const { return m_nSize; }
    float Total() const { return m_fTotal; }
    float X(size_t i) const { return m_vTable[i].x; }
    float Weight(size_t i) const
    {
        const float fWeight = Value(m_vTable[i].y, m_bInvertThis);
        return m_pOtherTable != nullptr ? fWeight + Value((*m_pOtherTable)[i].y, m_bInvertOther) : fWeight;
    }

    // The walk of ComputeDistribution: a position at each cell where the running weight passes another
    // step, each cell weighing at least c_fMinimumWeight; positions strictly increase after vOut's last.
    void Walk(unsigned int uiCount, std::vector<float>& vOut) const
    {
        if (uiCount < 2 || !(m_fTotal > 0.0f))
            return;
        const float fStep = m_fTotal / static_cast<float>(uiCount);
        float fRemainder = fStep;
        for (size_t i = 0; i < m_nSize; ++i)
        {
            fRemainder -= std::max(Weight(i), c_fMinimumWeight);
            if (fRemainder < 0.0f)
            {
                if (X(i) > vOut.back())
                    vOut.push_back(X(i));
                fRemainder += fStep;
            }
        }
    }

private:
    static float Value(float y, bool bInvert) { return bInvert ? 1.0f - y : y; }
    static float Area(const OrlBezierSpline& cCurve, bool bInvert)
    {
        return bInvert ? static_cast<float>(c_nTableSize) - cCurve.m_fArea : cCurve.m_fArea;
    }

    const std::vector<OrlVec2>& m_vTable;
    const std::vector<OrlVec2>* m_pOtherTable;
    size_t m_nSize;
    float m_fTotal;
    bool m_bInvertThis;
    bool m_bInvertOther;
};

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

void OrlBezierSpline::RefreshAreas(OrlBezierSpline* pOther)
{
    RefreshArea();
    if (pOther != nullptr)
        pOther->RefreshArea();
}

bool OrlBezierSpline::BeginDistribution(const SDistributionCache& key, OrlBezierSpline* pOther,
                                        std::vector<float>& vOut)
{
    if (LookUpDistribution(key, pOther, vOut))
        return true;
    RefreshAreas(pOther);
    vOut.clear();
    // Room for the positions without trusting a huge count.
    vOut.reserve(std::min<size_t>(key.m_uiCount, 4096) + 2);
    return false;
}

void OrlBezierSpline::ComputeDistribution(unsigned int uiCount, std::vector<float>& vOut,
                                          OrlBezierSpline* pOther, bool bInvert)
{
    const SDistributionCache key{uiCount, pOther != nullptr ? pOther->m_uiRevision : 0, bInvert, false};
    if (BeginDistribution(key, pOther, vOut))
        return;
    vOut.push_back(0.0f);
    // With a second curve the values are added and inversion does not apply.
    CCells(*this, pOther, bInvert && pOther == nullptr, false).Walk(uiCount, vOut);
    AppendOne(vOut);
    StoreDistribution(key, vOut);
}

void OrlBezierSpline::ComputeDistributionHighQuality(unsigned int uiCount, std::vector<float>& vOut,
                                                     OrlBezierSpline* pOther, bool bInvert)
{
    const SDistributionCache key{uiCount, pOther != nullptr ? pOther->m_uiRevision : 0, bInvert, true};
    if (BeginDistribution(key, pOther, vOut))
        return;
    const CCells cells(*this, pOther, bInvert, bInvert);
    const float fTotal = cells.Total();
    if (uiCount > 1 && fTotal > 0.0f)
    {
        const float fStep = fTotal / static_cast<float>(uiCount);
        float fThreshold = 0.0f;
        float fCumulative = 0.0f;
        bool bStepTooSmall = false;
        for (size_t i = 0; i < cells.Size() && !bStepTooSmall; ++i)
        {
            const float fEnd = fCumulative + std::max(cells.Weight(i), 0.0f);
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
    RefreshAreas(pOther);
    const CCells cells(*this, pOther, false, false);
    if (!(cells.Total() > 0.0f))
        return 0.0f;
    float fTarget = x * cells.Total();
    for (size_t i = 0; i < cells.Size(); ++i)
    {
        fTarget -= std::max(cells.Weight(i), c_fMinimumWeight);
        if (fTarget < 0.0f)
            return cells.X(i);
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
    if (uiCount == 0)
        return;
    vOut.reserve(std::min<size_t>(uiCount, 4096));
    vOut.push_back(0.0f);
    // The step is a share of the weight the walk actually passes (every cell counts at least the
    // minimum, a value that is not a number counts as the minimum), so the crossings number the count,
    // give or take the last one's rounding; several crossings in one cell repeat its position.
    float fWalked = 0.0f;
    for (const OrlVec2& vecEntry : m_vEvenlySpacedPoints)
        fWalked += vecEntry.y >= c_fMinimumWeight ? vecEntry.y : c_fMinimumWeight;
    if (uiCount > 1 && m_fArea > 0.0f && fWalked > 0.0f)
    {
        const float fStep = fWalked / static_cast<float>(uiCount);
        float fRemainder = fStep;
        for (const OrlVec2& vecEntry : m_vEvenlySpacedPoints)
        {
            fRemainder -= vecEntry.y >= c_fMinimumWeight ? vecEntry.y : c_fMinimumWeight;
            while (fRemainder < 0.0f && vOut.size() < uiCount)
            {
                vOut.push_back(vecEntry.x);
                fRemainder += fStep;
            }
            if (vOut.size() == uiCount)
                break;
        }
    }
    vOut.resize(uiCount, 1.0f);
}

bool OrlBezierSpline::ComputeRandomPointBelowCurve(CRandom& cRandom, OrlVec2& vecOut, OrlBezierSpline* pOther)
{
    RefreshAreas(pOther);
    const CCells cells(*this, pOther, false, false);
    if (!(cells.Total() > 0.0f))
        return false;
    float a = cells.Total() * cRandom.GetNext();
    for (size_t i = 0; i < cells.Size(); ++i)
    {
        const float fWeight = cells.Weight(i);
        if (a - fWeight <= 0.0f)
        {
            vecOut = OrlVec2(cells.X(i), a);
            return true;
        }
        a -= fWeight;
    }
    return false;
}

float OrlBezierSpline::FindCrossing(float fY, OrlBezierSpline* pOther)
{
    float fPreviousValue = 0.0f;
    for (int k = 0; k < c_nTableSize; ++k)
    {
        const float fValue = CrossingSample(k, pOther);
        if (fValue > fY)
        {
            if (k == 0)
                return 0.0f;
            return InterpolateCrossing(k, fPreviousValue, fValue, fY);
        }
        fPreviousValue = fValue;
    }
    return fY;
}

float OrlBezierSpline::CrossingSample(int k, OrlBezierSpline* pOther)
{
    return Evaluate(static_cast<float>(k) * c_fCellWidth, pOther);
}

float OrlBezierSpline::InterpolateCrossing(int k, float fBefore, float fAt, float fY)
{
    const float x = static_cast<float>(k) * c_fCellWidth;
    const float fPreviousX = static_cast<float>(k - 1) * c_fCellWidth;
    return fPreviousX + (x - fPreviousX) * (fY - fBefore) / (fAt - fBefore);
}
