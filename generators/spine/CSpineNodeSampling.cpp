#include "generators/spine/CSpineNode.h"

#include "model/node/CNodeHost.h"

#include "framework/CPointSpline.h"
#include "framework/OrlConsole.h"
#include "framework/OrlMathConstants.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

// Sampling a spine node's computed paths into the samples of a level of detail: how many samples a
// part gets, where they fall (weld zone, fork and gap point, break, collision stop, frond start and end),
// how they are interpolated, measured and turned along the sampled path; and the queries that read the
// samples: the rendered skins, the split curve and the spine data.

namespace
{
constexpr std::uint32_t c_uiUnset = 0xFFFFFFFFu;

// The index of the first entry greater than f; the size when there is none.
std::size_t FirstAbove(const std::vector<float>& vList, float f)
{
    return static_cast<std::size_t>(std::upper_bound(vList.begin(), vList.end(), f) - vList.begin());
}

// Places f in the list: an equal entry gives its index, otherwise f is inserted before the first greater
// entry; -1 (and no insertion) when f lies beyond the last entry.
int PlaceInList(std::vector<float>& vList, float f)
{
    for (std::size_t i = 0; i < vList.size(); ++i)
    {
        if (vList[i] == f)
        {
            return static_cast<int>(i);
        }
        if (vList[i] > f)
        {
            vList.insert(vList.begin() + static_cast<std::ptrdiff_t>(i), f);
            return static_cast<int>(i);
        }
    }
    return -1;
}
} // namespace

void CSpineNode::PlaceFrondInPercents(std::vector<float>& vList, bool bForked, float fSpine, int& nFork,
                                      int& nFrondStart, int& nFrondEnd)
{
    float fStart = RecordFloat(REC_FROND_START);
    float fEnd = RecordFloat(REC_FROND_END);
    bool bAdjust = false;
    bool bDropped = false;
    if (bForked && RecordBool(REC_BIFURCATION_ADJUST_FROND_START))
    {
        bAdjust = true;
        bDropped = !(fEnd > fStart);
    }
    else if (GetMeshId() != 0 && m_fBifurcationSpot >= fStart)
    {
        bAdjust = true;
        fStart = 0.0f;
        bDropped = !(fEnd > 0.0f);
    }
    else
    {
        bDropped = !(fEnd > fStart);
    }
    if (bDropped || !RecordBool(REC_GEOMETRY_FROND))
    {
        return;
    }
    if (RecordBool(REC_GEOMETRY_BRANCH) && RecordBool(REC_WELD_ENABLED) && fSpine > 0.0f)
    {
        fStart = std::max(fStart, m_fWeldDistance / fSpine);
    }
    const int nGap = nFork >= 0 ? nFork + 1 : -1;
    if (nFork >= 0 && bAdjust)
    {
        const float f = vList[static_cast<std::size_t>(nFork)];
        fEnd = (1.0f - f) * fEnd + f;
        if (fStart == 0.0f)
        {
            nFrondStart = nGap;
        }
        else
        {
            fStart = fStart * (1.0f - f) + f;
        }
    }
    const auto RemoveAt = [&vList, &nFork, &nFrondStart](int nIndex)
    {
        vList.erase(vList.begin() + nIndex);
        if (nFork > nIndex)
        {
            --nFork;
        }
        if (nFrondStart > nIndex)
        {
            --nFrondStart;
        }
    };
    if (nFrondStart < 0)
    {
        nFrondStart = PlaceInList(vList, fStart);
        if (nFrondStart < 0)
        {
            return;
        }
        if (nFork >= nFrondStart &&
            vList[static_cast<std::size_t>(nFrondStart)] != vList[static_cast<std::size_t>(nFork)])
        {
            ++nFork;
        }
    }
    const int nGapNow = nFork >= 0 ? nFork + 1 : -1;
    const float fHalf = 0.5f / static_cast<float>(vList.size());
    if (nFrondStart - 1 > 0 && nFrondStart - 1 != nFork && nFrondStart - 1 != nGapNow &&
        vList[static_cast<std::size_t>(nFrondStart)] - vList[static_cast<std::size_t>(nFrondStart - 1)] <
            fHalf)
    {
        RemoveAt(nFrondStart - 1);
    }
    if (nFrondStart + 1 < static_cast<int>(vList.size()) - 1 && nFrondStart + 1 != nFork &&
        nFrondStart != nFork &&
        vList[static_cast<std::size_t>(nFrondStart + 1)] - vList[static_cast<std::size_t>(nFrondStart)] <
            fHalf)
    {
        RemoveAt(nFrondStart + 1);
    }
    const int nForkBefore = nFork;
    nFrondEnd = PlaceInList(vList, fEnd);
    if (nFrondEnd < 0)
    {
        return;
    }
    if (nForkBefore >= nFrondEnd &&
        vList[static_cast<std::size_t>(nFrondEnd)] != vList[static_cast<std::size_t>(nForkBefore)])
    {
        ++nFork;
    }
    const int nGapEnd = nFork >= 0 ? nFork + 1 : -1;
    if (nFrondEnd > 0 && nFrondEnd - 1 != nFork && nFrondEnd - 1 != nGapEnd &&
        vList[static_cast<std::size_t>(nFrondEnd)] - vList[static_cast<std::size_t>(nFrondEnd - 1)] < fHalf)
    {
        RemoveAt(nFrondEnd - 1);
        --nFrondEnd;
    }
    if (nFrondEnd + 1 < static_cast<int>(vList.size()) - 1 && nFrondEnd + 1 != nFork && nFrondEnd != nFork &&
        vList[static_cast<std::size_t>(nFrondEnd + 1)] - vList[static_cast<std::size_t>(nFrondEnd)] < fHalf)
    {
        RemoveAt(nFrondEnd + 1);
    }
}

void CSpineNode::BuildSamplePercents(SLod& sLod, float fLod, EParts ePart, std::vector<float>& vList,
                                     int& nFork, int& nFrondStart, int& nFrondEnd)
{
    vList.clear();
    nFork = -1;
    nFrondStart = -1;
    nFrondEnd = -1;
    const bool bForked = IsBifurcated();

    // Segment count, in double so that a large document value cannot overflow before the cap.
    const double dLodLength = RecordProfile(REC_LOD_LENGTH_SEGMENTS, fLod);
    const double dMultiplier = static_cast<double>(RecordFloat(REC_SEGMENTS_MULTIPLIER)) *
                               static_cast<double>(RecordProfile(REC_LOD_SEGMENT_MULTIPLIER, fLod));
    const int nMinimum = bForked ? 2 : 1;
    const int nStyle = RecordEnumeration(REC_SEGMENTS_STYLE);
    double dRaw = 0.0;
    // The radial-relative and absolute styles keep the length value whole, the others real.
    const bool bWhole = nStyle == SEGMENTS_RADIAL_RELATIVE || nStyle == SEGMENTS_ABSOLUTE;
    if (bWhole)
    {
        dRaw = RecordNumber(REC_SEGMENTS_LENGTH, true) * dLodLength * dMultiplier;
    }
    else
    {
        const float fScalar = GetEffectiveSizeScalar();
        const double dScale =
            fScalar != 0.0f ? static_cast<double>(m_fComputedLength) / static_cast<double>(fScalar) : 0.0;
        dRaw = RecordNumber(REC_SEGMENTS_LENGTH, false) * dScale * 0.04 * dLodLength * dMultiplier;
    }
    int nCount = nMinimum;
    if (dRaw >= static_cast<double>(nMinimum))
    {
        if (dRaw > static_cast<double>(c_nMaxPartSamples))
        {
            OrlError("Spine node '%s' asks for %.0f length segments; %d are used.\n", GetName().c_str(), dRaw,
                     c_nMaxPartSamples);
            dRaw = static_cast<double>(c_nMaxPartSamples);
        }
        nCount = static_cast<int>(dRaw);
    }

    // Distribution.
    OrlBezierSpline* pCurve =
        m_pGenerator != nullptr ? GetHost()->GetProfileCurveForDerivedProperty(REC_SEGMENTS_LENGTH) : nullptr;
    m_acOffsetProperties[REC_SEGMENTS_LENGTH].ComputeCustomDistribution(static_cast<unsigned int>(nCount),
                                                                        vList, pCurve, m_vEdits, false);
    if (vList.size() < 2)
    {
        vList = {0.0f, 1.0f};
    }

    // Weld zone.
    const float fSpine = m_fComputedLength;
    const int nWeldSegments = std::min(RecordInt(REC_SEGMENTS_WELD), c_nMaxPartSamples);
    if (m_bWelded && nWeldSegments > 0 && m_fWeldDistance > 0.0f && fSpine > 0.0f)
    {
        const float t = std::min(m_fWeldDistance / fSpine, 1.0f);
        const float fMargin = 0.15f * m_fWeldDistance / fSpine;
        if (RecordEnumeration(REC_WELD_STYLE) == WELD_CLASSIC)
        {
            int i = -1;
            for (std::size_t q = 0; q + 1 < vList.size(); ++q)
            {
                if (vList[q] == t)
                {
                    i = static_cast<int>(q);
                    break;
                }
                if (vList[q] < t && t < vList[q + 1])
                {
                    vList.insert(vList.begin() + static_cast<std::ptrdiff_t>(q + 1), t);
                    i = static_cast<int>(q + 1);
                    break;
                }
            }
            if (i >= 0)
            {
                if (nWeldSegments > i)
                {
                    vList.insert(vList.begin(), static_cast<std::size_t>(nWeldSegments - i), 0.0f);
                    i = nWeldSegments;
                }
                for (int q = 0; q < i; ++q)
                {
                    vList[static_cast<std::size_t>(q)] = static_cast<float>(q) / static_cast<float>(i) * t;
                }
                sLod.m_nWeldSampleCount = i;
                const std::size_t uiI = static_cast<std::size_t>(i);
                if (uiI + 2 < vList.size() && vList[uiI + 1] - vList[uiI] < fMargin)
                {
                    vList.erase(vList.begin() + static_cast<std::ptrdiff_t>(uiI + 1));
                }
            }
        }
        else
        {
            // The first entry, the weld zone's even steps up to t, then the kept entries beyond it.
            std::vector<float> vKept;
            vKept.reserve(vList.size() + static_cast<std::size_t>(nWeldSegments));
            vKept.push_back(vList.front());
            for (int q = 1; q <= nWeldSegments; ++q)
            {
                vKept.push_back(static_cast<float>(q) / static_cast<float>(nWeldSegments) * t);
            }
            for (std::size_t q = 1; q < vList.size(); ++q)
            {
                if (q + 1 == vList.size() || vList[q] > t + fMargin)
                {
                    vKept.push_back(vList[q]);
                }
            }
            vList.swap(vKept);
            sLod.m_nWeldSampleCount = nWeldSegments;
        }
    }

    // Fork and gap point.
    const std::vector<CSpineVertex>* pMainSpine = m_apFrameSpines[PART_MAIN].get();
    if (bForked && pMainSpine != nullptr && !pMainSpine->empty() && fSpine > 0.0f)
    {
        const float fForkPercent =
            static_cast<float>(m_nBifurcationSample) / static_cast<float>(pMainSpine->size());
        sLod.m_fForkLengthScalar =
            std::max(0.0f, m_fBaseRadius * RecordProfile(REC_BRANCH_RADIUS, fForkPercent));
        std::size_t j = FirstAbove(vList, fForkPercent);
        vList.insert(vList.begin() + static_cast<std::ptrdiff_t>(j), fForkPercent);
        const float fGap = std::fabs(
            (RecordFloat(REC_BIFURCATION_DISTANCE) + 1.0f -
             std::fabs(std::sin(c_fPi * std::min(m_afBifurcationCosines[1], m_afBifurcationCosines[2])))) *
            2.0f * sLod.m_fForkLengthScalar / fSpine);
        while (j + 1 < vList.size() && vList[j + 1] - vList[j] < fGap)
        {
            vList.erase(vList.begin() + static_cast<std::ptrdiff_t>(j + 1));
        }
        vList.insert(vList.begin() + static_cast<std::ptrdiff_t>(j + 1), std::min(vList[j] + fGap, 1.0f));
        const float fHalf = 0.5f / static_cast<float>(vList.size());
        const int nWeld = m_bWelded ? nWeldSegments : 1;
        if (nWeld < static_cast<int>(j) && vList[j] - vList[j - 1] < fHalf)
        {
            vList.erase(vList.begin() + static_cast<std::ptrdiff_t>(j - 1));
            --j;
        }
        if (j + 2 < vList.size() && j + 1 < vList.size() - 1 && vList[j + 2] - vList[j + 1] < fHalf)
        {
            vList.erase(vList.begin() + static_cast<std::ptrdiff_t>(j + 2));
        }
        nFork = static_cast<int>(j);
    }

    // Break.
    SBreak& sBreak = m_asBreaks[static_cast<std::size_t>(ePart)];
    const float fSpot = sBreak.m_fPercent;
    if (sBreak.m_bBroken)
    {
        if (ePart != PART_MAIN && nFork >= 0 && static_cast<std::size_t>(nFork) + 1 < vList.size() &&
            vList[static_cast<std::size_t>(nFork) + 1] > fSpot)
        {
            vList.resize(static_cast<std::size_t>(nFork) + 2);
        }
        else
        {
            const std::size_t k = FirstAbove(vList, fSpot);
            if (k < vList.size())
            {
                const float fHalf = 0.5f / static_cast<float>(vList.size());
                vList.insert(vList.begin() + static_cast<std::ptrdiff_t>(k), fSpot);
                vList.resize(k + 1);
                if (k > 2 && vList[k] - vList[k - 1] < fHalf)
                {
                    vList.erase(vList.begin() + static_cast<std::ptrdiff_t>(k - 1));
                }
            }
        }
    }

    // Collision stop.
    const float fStop = m_afStopPercent[static_cast<std::size_t>(ePart)];
    if (fStop != -1.0f && !vList.empty() && fStop < vList.back())
    {
        if (sBreak.m_bBroken && fStop < fSpot)
        {
            sBreak.m_bBroken = false;
        }
        const std::size_t k = FirstAbove(vList, fStop);
        const float fHalf = 0.5f / static_cast<float>(vList.size());
        vList.insert(vList.begin() + static_cast<std::ptrdiff_t>(k), fStop);
        if (k == 0)
        {
            if (vList.size() >= 3)
            {
                vList.resize(2);
            }
        }
        else
        {
            vList.resize(k + 1);
            if (k > 2 && vList[k] - vList[k - 1] < fHalf)
            {
                vList.erase(vList.begin() + static_cast<std::ptrdiff_t>(k - 1));
            }
        }
    }
    if (nFork >= static_cast<int>(vList.size()))
    {
        nFork = -1;
    }

    // Frond start and end.
    PlaceFrondInPercents(vList, bForked, fSpine, nFork, nFrondStart, nFrondEnd);
}

void CSpineNode::SampleSpine(SLod& sLod, float fLod)
{
    const bool bFirst = !m_vLods.empty() && m_vLods.front().get() == &sLod;
    if (bFirst)
    {
        m_cBox = OrlBox3();
    }
    for (int nPart = 0; nPart < 3; ++nPart)
    {
        if (SGeometry* pGeometry = sLod.m_apGeometry[static_cast<std::size_t>(nPart)].get())
        {
            if (nPart == PART_MAIN || IsBifurcated())
            {
                pGeometry->m_vSamples.clear();
            }
        }
    }

    std::vector<float> vList;
    for (int nPart = 0; nPart < NumParts(); ++nPart)
    {
        const EParts ePart = static_cast<EParts>(nPart);
        SGeometry* pGeometry = sLod.m_apGeometry[static_cast<std::size_t>(nPart)].get();
        if (pGeometry == nullptr)
        {
            if (ePart != PART_MAIN)
            {
                SetBifurcated(false);
            }
            continue;
        }
        SGeometry& sGeometry = *pGeometry;
        int nFork = -1;
        int nFrondStart = -1;
        int nFrondEnd = -1;
        BuildSamplePercents(sLod, fLod, ePart, vList, nFork, nFrondStart, nFrondEnd);

        const std::vector<CSpineVertex>* pSpine = m_apFrameSpines[static_cast<std::size_t>(nPart)].get();
        std::vector<CSpineVertex>& vSamples = sGeometry.m_vSamples;
        sGeometry.m_uiFirstFrondSample = c_uiUnset;
        sGeometry.m_uiLastFrondSample = c_uiUnset;
        sGeometry.m_fLength = 0.0f;
        if (pSpine == nullptr || pSpine->empty())
        {
            vSamples.clear();
            if (ePart != PART_MAIN)
            {
                SetBifurcated(false);
            }
            continue;
        }
        const std::vector<CSpineVertex>& vSpine = *pSpine;
        const std::size_t n = vSpine.size();
        vSamples.resize(vList.size());
        vSamples[0] = vSpine.front();
        vSamples[0].m_fLength = 0.0f;
        for (std::size_t q = 1; q < vList.size(); ++q)
        {
            const float p = vList[q];
            const float fScaled = static_cast<float>(n - 1) * p;
            const std::size_t a =
                fScaled >= 0.0f ? std::min(static_cast<std::size_t>(std::min(fScaled, 1.0e9f)), n - 1) : 0;
            const std::size_t b = std::min(a + 1, n - 1);
            const float w = fScaled - static_cast<float>(a);
            CSpineVertex cSample;
            cSample.m_vPosition = vSpine[a].m_vPosition + (vSpine[b].m_vPosition - vSpine[a].m_vPosition) * w;
            for (int e = 0; e < 9; ++e)
            {
                cSample.m_mFrame[e] =
                    vSpine[a].m_mFrame[e] + (vSpine[b].m_mFrame[e] - vSpine[a].m_mFrame[e]) * w;
            }
            cSample.m_mFrame.OrthoNormalize();
            sGeometry.m_fLength += cSample.m_vPosition.DistanceTo(vSamples[q - 1].m_vPosition);
            cSample.m_fLength = sGeometry.m_fLength;
            vSamples[q] = cSample;
        }
        if (bFirst)
        {
            for (const CSpineVertex& cSample : vSamples)
            {
                m_cBox.ExpandAround(cSample.m_vPosition);
            }
        }
        if (vSamples.size() < 2)
        {
            vSamples.clear();
            if (ePart != PART_MAIN)
            {
                SetBifurcated(false);
            }
            continue;
        }

        // Percents.
        const SBreak& sBreak = m_asBreaks[static_cast<std::size_t>(nPart)];
        const float fDivisor = sBreak.m_bBroken ? m_fComputedLength : sGeometry.m_fLength;
        for (CSpineVertex& cSample : vSamples)
        {
            cSample.m_fPercent = fDivisor != 0.0f ? cSample.m_fLength / fDivisor : 0.0f;
        }

        // The frames turn to follow the sampled path.
        const std::size_t uiCount = vSamples.size();
        std::vector<OrlVec3> vTangents(uiCount);
        for (std::size_t q = 0; q < uiCount; ++q)
        {
            const std::size_t uiFrom = q == 0 ? 0 : q - 1;
            const std::size_t uiTo = q + 1 < uiCount ? q + 1 : q;
            OrlVec3 vecTangent = vSamples[uiTo].m_vPosition - vSamples[uiFrom].m_vPosition;
            vecTangent.Normalize();
            vTangents[q] = vecTangent;
        }
        for (std::size_t q = 0; q < uiCount; ++q)
        {
            CSpineVertex& cSample = vSamples[q];
            const OrlVec3 z = cSample.m_mFrame * OrlVec3::kUnitZ;
            OrlVec3 vecAxis = z.Cross(vTangents[q]);
            if (vecAxis.LengthSquared() == 0.0f)
            {
                continue;
            }
            vecAxis.Normalize();
            const float fAngle = z.AngleTo(vTangents[q]);
            cSample.m_mFrame.MultiplyLeft(OrlMatrix3::Rotation(vecAxis, fAngle));
        }

        // Frond range and the fork.
        const auto SetFrond = [&sGeometry, &vSamples](int nStart, int nEnd, int nShift)
        {
            const int nSize = static_cast<int>(vSamples.size());
            const int s = nStart - nShift;
            const int e = nEnd - nShift;
            if (nStart >= 0 && nEnd >= 0 && s >= 0 && e >= s && e < nSize)
            {
                sGeometry.m_uiFirstFrondSample = static_cast<std::uint32_t>(s);
                sGeometry.m_uiLastFrondSample = static_cast<std::uint32_t>(e);
                sGeometry.m_fFrondStartDistance = vSamples[static_cast<std::size_t>(s)].m_fLength;
                sGeometry.m_fFrondLength =
                    vSamples[static_cast<std::size_t>(e)].m_fLength - sGeometry.m_fFrondStartDistance;
                sGeometry.m_fFrondRangeLength = sGeometry.m_fFrondLength;
            }
        };
        if (!IsBifurcated() || nFork < 0)
        {
            SetFrond(nFrondStart, nFrondEnd, 0);
        }
        else if (ePart == PART_MAIN)
        {
            SetFrond(nFrondStart, std::min(nFrondEnd, nFork), 0);
            vSamples.resize(std::min(vSamples.size(), static_cast<std::size_t>(nFork) + 1));
            sGeometry.m_fLength = vSamples.back().m_fLength;
        }
        else if (static_cast<int>(vSamples.size()) < nFork)
        {
            SetBifurcated(false);
            vSamples.clear();
            continue;
        }
        else
        {
            vSamples.erase(vSamples.begin(), vSamples.begin() + nFork);
            if (vSamples.size() >= 2)
            {
                SetFrond(std::max(nFrondStart, nFork), nFrondEnd, nFork);
                sGeometry.m_fLength -= vSamples.front().m_fLength;
                vSamples.front().m_mFrame = vSamples[1].m_mFrame;
            }
            else
            {
                SetBifurcated(false);
                vSamples.clear();
                continue;
            }
        }

        const float fStop = m_afStopPercent[static_cast<std::size_t>(nPart)];
        if (fStop >= 0.0f && fStop < sBreak.m_fPercent)
        {
            const float fLast = vSamples.back().m_fLength;
            for (CSpineVertex& cSample : vSamples)
            {
                cSample.m_fPercent = fLast != 0.0f ? cSample.m_fLength / fLast : 0.0f;
            }
        }
    }

    if (IsBifurcated())
    {
        const SGeometry* pLeft = sLod.m_apGeometry[PART_LEFT].get();
        const SGeometry* pRight = sLod.m_apGeometry[PART_RIGHT].get();
        if (pLeft == nullptr || pRight == nullptr || pLeft->m_vSamples.size() < 2 ||
            pRight->m_vSamples.size() < 2)
        {
            SetBifurcated(false);
        }
        else
        {
            OrlVec3 vecAxis = (pLeft->m_vSamples[1].m_vPosition - pLeft->m_vSamples[0].m_vPosition) +
                              (pRight->m_vSamples[1].m_vPosition - pRight->m_vSamples[0].m_vPosition);
            vecAxis.Normalize();
            sLod.m_vecForkDirection = vecAxis;
        }
    }
    ComputeSecondaryWindData(sLod);
}

void CSpineNode::GetRenderedSkins(int nLod, std::vector<CSkin*>& vSkins, bool bIncludeHidden)
{
    if (IsCulled() || IsPruned() || m_bDeleted.load())
    {
        return;
    }
    if (!bIncludeHidden && (IsHidden() || (m_pGenerator != nullptr && GetHost()->IsHidden())))
    {
        return;
    }
    if (nLod < 0 || static_cast<std::size_t>(nLod) >= m_vLods.size())
    {
        return;
    }
    const SLod& sLod = *m_vLods[static_cast<std::size_t>(nLod)];
    for (int nPart = 0; nPart < NumParts(); ++nPart)
    {
        SGeometry* pGeometry = sLod.m_apGeometry[static_cast<std::size_t>(nPart)].get();
        if (pGeometry == nullptr)
        {
            continue;
        }
        if (pGeometry->m_pBranchSkin != nullptr)
        {
            vSkins.push_back(pGeometry->m_pBranchSkin.get());
        }
        if (pGeometry->m_pCap != nullptr)
        {
            vSkins.push_back(&pGeometry->m_pCap->m_cSkin);
        }
        if (pGeometry->m_pFrondMeshSkin != nullptr)
        {
            vSkins.push_back(pGeometry->m_pFrondMeshSkin.get());
        }
        else if (pGeometry->m_pFrondSkin != nullptr)
        {
            vSkins.push_back(pGeometry->m_pFrondSkin.get());
        }
    }
}

void CSpineNode::GetSplitCurve(std::vector<OrlVec2>& vCurve)
{
    if (m_vLods.empty() || IsBifurcated() || m_vLods.front()->m_apGeometry[PART_MAIN] == nullptr)
    {
        return;
    }
    SplitCurve(m_vLods.front()->m_apGeometry[PART_MAIN]->m_vSamples, vCurve);
}

void CSpineNode::SplitCurve(const std::vector<CSpineVertex>& vSamples, std::vector<OrlVec2>& vCurve)
{
    if (vSamples.size() <= 2)
    {
        return;
    }
    vCurve.clear();
    vCurve.emplace_back(0.0f, 0.0f);
    for (std::size_t i = 1; i + 1 < vSamples.size(); ++i)
    {
        const OrlVec3 vecIn = vSamples[i].m_vPosition - vSamples[i - 1].m_vPosition;
        const OrlVec3 vecOut = vSamples[i + 1].m_vPosition - vSamples[i].m_vPosition;
        const float fProduct = vecIn.Length() * vecOut.Length();
        float fAngle = 0.0f;
        if (fProduct != 0.0f)
        {
            const float c = vecIn.Dot(vecOut) / fProduct;
            fAngle = c >= 1.0f ? 0.0f : c <= -1.0f ? 180.0f : std::acos(c) * 57.295776f;
        }
        vCurve.emplace_back(vSamples[i].m_fPercent, fAngle);
    }
    vCurve.emplace_back(1.0f, 0.0f);
}

void CSpineNode::GetSpineData(EParts ePart, std::vector<OrlVec3>& vCurvePoints,
                              std::vector<OrlVec3>& vPositions, std::vector<float>& vRadii,
                              std::vector<OrlMatrix3>& vFrames) const
{
    vCurvePoints.clear();
    vPositions.clear();
    vRadii.clear();
    vFrames.clear();
    if (ePart != PART_MAIN && !IsBifurcated())
    {
        return;
    }
    if (!m_vLods.empty())
    {
        if (const SGeometry* pGeometry = m_vLods.front()->m_apGeometry[static_cast<std::size_t>(ePart)].get())
        {
            for (const CSpineVertex& cSample : pGeometry->m_vSamples)
            {
                vPositions.push_back(cSample.m_vPosition);
                vRadii.push_back(cSample.m_fRadius);
                vFrames.push_back(cSample.m_mFrame);
            }
        }
    }
    const std::vector<CSpineVertex>* pSpine = m_apFrameSpines[static_cast<std::size_t>(ePart)].get();
    if (pSpine == nullptr || pSpine->empty())
    {
        return;
    }
    std::vector<OrlVec3> vPoints;
    vPoints.reserve(pSpine->size());
    for (const CSpineVertex& cSample : *pSpine)
    {
        vPoints.push_back(cSample.m_vPosition);
    }
    CPointSpline cSpline;
    const std::vector<std::uint32_t> vKept = cSpline.Fit(vPoints, 1.0f, CPointSpline::EPointStyle(0), false);
    vCurvePoints = cSpline.GetPoints();
    for (std::uint32_t uiIndex : vKept)
    {
        if (uiIndex < pSpine->size())
        {
            vRadii.push_back(5.0f);
            vFrames.push_back((*pSpine)[uiIndex].m_mFrame);
        }
    }
}
