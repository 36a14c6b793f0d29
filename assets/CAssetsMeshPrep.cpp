// Completing mesh levels after they are read: binormal and tangent repair, the size conventions of the
// levels, distance scales, the unwrapped-UV overlap test, combined levels of meshes that continue into
// other meshes and the default cutout.

#include "assets/CAssets.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <parallel/algorithm>
#include <set>

namespace
{
void ScaleLod(SMeshInfo::SLod& sLod, float fFirst, float fSecond)
{
    for (SMeshAssetVertex& sVertex : sLod.m_vVertices)
        sVertex.m_vecPosition = (sVertex.m_vecPosition * fFirst) * fSecond;
    sLod.m_cExtents.m_vecMin = (sLod.m_cExtents.m_vecMin * fFirst) * fSecond;
    sLod.m_cExtents.m_vecMax = (sLod.m_cExtents.m_vecMax * fFirst) * fSecond;
}

float FirstScale(const CAssets::SMesh& sMesh)
{
    return sMesh.m_vLods.empty() ? 1.0f : sMesh.m_vLods.front().m_fOrigScale;
}

float Reciprocal(float f)
{
    return f == 0.0f ? 0.0f : 1.0f / f;
}

// One texture coordinate of the overlap test with the vertex it belongs to.
struct STempUV
{
    float m_fU;
    float m_fV;
    std::int32_t m_nIndex;
};

// Orders by u, then by vertex index, so that equal u values come in one defined order on any number of
// threads. NaN sorts after every number.
bool UVLess(const STempUV& a, const STempUV& b)
{
    if (a.m_fU < b.m_fU)
        return true;
    if (b.m_fU < a.m_fU)
        return false;
    const bool bNanA = std::isnan(a.m_fU);
    const bool bNanB = std::isnan(b.m_fU);
    if (bNanA != bNanB)
        return bNanB;
    return a.m_nIndex < b.m_nIndex;
}

float Cross(float ax, float ay, float bx, float by, float cx, float cy)
{
    return (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
}

// The sorted entries bucketed by v: each band of v holds the sorted positions of its finite entries in
// ascending order; entries with an infinite or NaN coordinate are kept apart and always looked at.
struct SVBands
{
    float m_fLow = 0.0f;
    float m_fBandsPerUnit = 0.0f;
    // Band b holds m_vPositions[m_vStarts[b], m_vStarts[b + 1]).
    std::vector<std::uint32_t> m_vStarts;
    std::vector<std::uint32_t> m_vPositions;
    std::vector<std::uint32_t> m_vOthers;
    // By vertex: its position in the sorted list.
    std::vector<std::uint32_t> m_vSortedPosition;
    // By sorted position: the end of the run of entries with the same u (for a finite or infinite u,
    // the upper bound of that u, as NaN entries count as above every number).
    std::vector<std::uint32_t> m_vRunEnds;

    int Bands() const { return static_cast<int>(m_vStarts.size()) - 1; }

    // The band of a finite v, clamped to the bands there are.
    int BandOf(float fV) const
    {
        const float fBand = (fV - m_fLow) * m_fBandsPerUnit;
        if (!(fBand > 0.0f))
            return 0;
        return fBand >= static_cast<float>(Bands() - 1) ? Bands() - 1 : static_cast<int>(fBand);
    }
};

bool Finite(float f)
{
    return std::isfinite(f);
}

SVBands MakeVBands(const std::vector<STempUV>& vSorted)
{
    SVBands sBands;
    float fLow = std::numeric_limits<float>::max();
    float fHigh = std::numeric_limits<float>::lowest();
    size_t uiFinite = 0;
    for (const STempUV& s : vSorted)
    {
        if (!Finite(s.m_fU) || !Finite(s.m_fV))
            continue;
        fLow = std::min(fLow, s.m_fV);
        fHigh = std::max(fHigh, s.m_fV);
        ++uiFinite;
    }
    // About as many bands as a side of a square grid of the points has, times four.
    const int nBands = std::max(1, std::min(1 << 16, static_cast<int>(4.0 * std::sqrt(double(uiFinite)))));
    const double dSpan = uiFinite > 0 ? static_cast<double>(fHigh) - static_cast<double>(fLow) : 0.0;
    sBands.m_fLow = uiFinite > 0 ? fLow : 0.0f;
    sBands.m_fBandsPerUnit = dSpan > 0.0 ? static_cast<float>(nBands / dSpan) : 0.0f;
    sBands.m_vStarts.assign(static_cast<size_t>(nBands) + 1, 0);
    for (const STempUV& s : vSorted)
        if (Finite(s.m_fU) && Finite(s.m_fV))
            ++sBands.m_vStarts[static_cast<size_t>(sBands.BandOf(s.m_fV)) + 1];
    for (size_t b = 1; b < sBands.m_vStarts.size(); ++b)
        sBands.m_vStarts[b] += sBands.m_vStarts[b - 1];
    sBands.m_vPositions.resize(uiFinite);
    std::vector<std::uint32_t> vFill(sBands.m_vStarts.begin(), sBands.m_vStarts.end() - 1);
    for (size_t j = 0; j < vSorted.size(); ++j)
    {
        const STempUV& s = vSorted[j];
        if (Finite(s.m_fU) && Finite(s.m_fV))
            sBands.m_vPositions[vFill[static_cast<size_t>(sBands.BandOf(s.m_fV))]++] =
                static_cast<std::uint32_t>(j);
        else
            sBands.m_vOthers.push_back(static_cast<std::uint32_t>(j));
    }
    sBands.m_vSortedPosition.resize(vSorted.size());
    sBands.m_vRunEnds.resize(vSorted.size());
    for (size_t j = vSorted.size(); j-- > 0;)
    {
        sBands.m_vSortedPosition[static_cast<size_t>(vSorted[j].m_nIndex)] = static_cast<std::uint32_t>(j);
        const bool bSameAsNext = j + 1 < vSorted.size() && vSorted[j].m_fU == vSorted[j + 1].m_fU;
        sBands.m_vRunEnds[j] = bSameAsNext ? sBands.m_vRunEnds[j + 1] : static_cast<std::uint32_t>(j + 1);
    }
    return sBands;
}

// Sorted ranges at most this long are walked whole; longer ones through the v bands.
constexpr size_t c_uiWalkWhole = 64;

// True when some vertex of another index lies inside triangle i in texture space.
bool TriangleCoversAPoint(const SMeshInfo::SLod& sLod, const std::vector<STempUV>& vSorted,
                          const SVBands& sBands, size_t i)
{
    const int* pTri = &sLod.m_vTriangles[3 * i];
    const size_t uiVertices = sLod.m_vVertices.size();
    for (int k = 0; k < 3; ++k)
        if (pTri[k] < 0 || static_cast<size_t>(pTri[k]) >= uiVertices)
            return false;
    const OrlVec2& q1 = sLod.m_vVertices[static_cast<size_t>(pTri[0])].m_vecTexCoords;
    const OrlVec2& q2 = sLod.m_vVertices[static_cast<size_t>(pTri[1])].m_vecTexCoords;
    const OrlVec2& q3 = sLod.m_vVertices[static_cast<size_t>(pTri[2])].m_vecTexCoords;
    for (const OrlVec2* p : {&q1, &q2, &q3})
        if (std::isnan(p->x) || std::isnan(p->y))
            return false;
    const float fD = Cross(q1.x, q1.y, q2.x, q2.y, q3.x, q3.y);
    const float fMinU = std::min({q1.x, q2.x, q3.x});
    const float fMaxU = std::max({q1.x, q2.x, q3.x});
    // The corner that holds a u value: its sorted position's run end is that value's upper bound.
    const auto UpperBoundAt = [&](float fU)
    {
        const int nCorner = q1.x == fU ? pTri[0] : (q2.x == fU ? pTri[1] : pTri[2]);
        return static_cast<size_t>(sBands.m_vRunEnds[sBands.m_vSortedPosition[static_cast<size_t>(nCorner)]]);
    };
    // From the last entry whose u is not above the smallest u to before the last entry whose u is not
    // above the largest.
    const size_t uiBeginBound = UpperBoundAt(fMinU);
    const size_t uiEndBound = UpperBoundAt(fMaxU);
    const size_t uiBegin = uiBeginBound > 0 ? uiBeginBound - 1 : 0;
    const size_t uiEnd = uiEndBound > 0 ? uiEndBound - 1 : 0;
    const auto Covers = [&](const STempUV& p)
    {
        if (p.m_nIndex == pTri[0] || p.m_nIndex == pTri[1] || p.m_nIndex == pTri[2])
            return false;
        const float fW1 = Cross(q1.x, q1.y, p.m_fU, p.m_fV, q3.x, q3.y);
        const float fW2 = Cross(q1.x, q1.y, q2.x, q2.y, p.m_fU, p.m_fV);
        if ((fW1 < 0.0f) != (fW2 < 0.0f))
            return false;
        return fD < 0.0f ? (fW1 < -1e-7f && fD <= fW1 + fW2) : (fW1 > 1e-7f && fW1 + fW2 <= fD);
    };
    if (uiEnd <= uiBegin)
        return false;
    const float fMinV = std::min({q1.y, q2.y, q3.y});
    const float fMaxV = std::max({q1.y, q2.y, q3.y});
    const bool bFinite = Finite(fMinU) && Finite(fMaxU) && Finite(fMinV) && Finite(fMaxV);
    if (!bFinite || uiEnd - uiBegin <= c_uiWalkWhole)
    {
        for (size_t j = uiBegin; j < uiEnd; ++j)
            if (Covers(vSorted[j]))
                return true;
        return false;
    }
    // Only points within the triangle's v range can lie inside it; the margin keeps every point that the
    // rounding of the test could let in.
    const float fAbs = std::max({std::fabs(fMinU), std::fabs(fMaxU), std::fabs(fMinV), std::fabs(fMaxV)});
    const float fMargin = 0.25f * ((fMaxU - fMinU) + (fMaxV - fMinV)) + 1e-4f * (1.0f + fAbs);
    const int nFirstBand = sBands.BandOf(fMinV - fMargin);
    const int nLastBand = sBands.BandOf(fMaxV + fMargin);
    for (int b = nFirstBand; b <= nLastBand; ++b)
    {
        const auto itBegin = sBands.m_vPositions.begin() + sBands.m_vStarts[static_cast<size_t>(b)];
        const auto itEnd = sBands.m_vPositions.begin() + sBands.m_vStarts[static_cast<size_t>(b) + 1];
        for (auto it = std::lower_bound(itBegin, itEnd, static_cast<std::uint32_t>(uiBegin));
             it != itEnd && *it < uiEnd; ++it)
            if (Covers(vSorted[*it]))
                return true;
    }
    for (auto it = std::lower_bound(sBands.m_vOthers.begin(), sBands.m_vOthers.end(),
                                    static_cast<std::uint32_t>(uiBegin));
         it != sBands.m_vOthers.end() && *it < uiEnd; ++it)
        if (Covers(vSorted[*it]))
            return true;
    return false;
}
} // namespace

bool CAssets::CorrectBinormalTangentProblems(SMeshAssetVertex& sVertex)
{
    if (sVertex.m_vecTangent.Length() >= 0.1f && sVertex.m_vecBinormal.Length() >= 0.1f)
        return false;
    const OrlVec3& vecNormal = sVertex.m_vecNormal;
    const OrlVec3 vecReference = (vecNormal.x == 1.0f && vecNormal.y == 0.0f && vecNormal.z == 0.0f)
                                     ? OrlVec3(0.0f, 1.0f, 0.0f)
                                     : OrlVec3(1.0f, 0.0f, 0.0f);
    OrlVec3 vecBinormal = vecNormal.Cross(vecReference);
    if (vecBinormal.Length() != 0.0f)
        vecBinormal.Normalize();
    OrlVec3 vecTangent = vecBinormal.Cross(vecNormal);
    if (vecTangent.Length() != 0.0f)
        vecTangent.Normalize();
    sVertex.m_vecBinormal = vecBinormal;
    sVertex.m_vecTangent = vecTangent;
    return true;
}

void CAssets::UnitizeLodMesh(const SMesh& sMesh, SMeshInfo::SLod& sLod)
{
    ScaleLod(sLod, FirstScale(sMesh), Reciprocal(sLod.m_fOrigScale));
}

void CAssets::ScaleLodMeshLikeTheFirstOne(const SMesh& sMesh, SMeshInfo::SLod& sLod)
{
    ScaleLod(sLod, sLod.m_fOrigScale, Reciprocal(FirstScale(sMesh)));
}

void CAssets::ReturnLodMeshToOriginalSize(const SMesh& sMesh, SMeshInfo::SLod& sLod)
{
    ScaleLod(sLod, FirstScale(sMesh), 1.0f);
}

void CAssets::ScaleLodMeshFromOriginalLikeTheFirstOne(const SMesh& sMesh, SMeshInfo::SLod& sLod)
{
    ScaleLod(sLod, Reciprocal(FirstScale(sMesh)), 1.0f);
}

void CAssets::UnitizeLodMeshes(SMesh& sMesh, bool bUnitized)
{
    if (sMesh.m_bUnitized == bUnitized)
        return;
    sMesh.m_bUnitized = bUnitized;
    for (size_t i = 1; i < sMesh.m_vLods.size() && i < 3; ++i)
    {
        if (bUnitized)
            UnitizeLodMesh(sMesh, sMesh.m_vLods[i]);
        else
            ScaleLodMeshLikeTheFirstOne(sMesh, sMesh.m_vLods[i]);
    }
}

void CAssets::ComputeMeshDistanceScales(SMeshInfo::SLod& sLod)
{
    sLod.m_vDistanceScales.clear();
    if (sLod.m_vVertices.empty())
        return;
    sLod.m_vDistanceScales.resize(sLod.m_vVertices.size());
    sLod.m_nNearestVertex = -1;
    float fNearest = std::numeric_limits<float>::max();
    float fFarthest = 0.0f;
    for (size_t i = 0; i < sLod.m_vVertices.size(); ++i)
    {
        const float fDistance = sLod.m_vVertices[i].m_vecPosition.Length();
        sLod.m_vDistanceScales[i] = fDistance;
        if (sLod.m_nNearestVertex < 0 || fDistance < fNearest)
        {
            fNearest = fDistance;
            sLod.m_nNearestVertex = static_cast<int>(i);
        }
        fFarthest = std::max(fFarthest, fDistance);
    }
    if (fFarthest > 0.0f)
        for (float& fScale : sLod.m_vDistanceScales)
            fScale /= fFarthest;
}

void CAssets::UpdateVertexDistanceScalesIfNecessary(SMeshInfo& sMesh)
{
    for (size_t i = 0; i < sMesh.m_vLods.size() && i < 3; ++i)
    {
        SMeshInfo::SLod& sLod = sMesh.m_vLods[i];
        if (sLod.m_vDistanceScales.size() != sLod.m_vVertices.size())
            ComputeMeshDistanceScales(sLod);
    }
}

void CAssets::CompleteDistanceScales()
{
    for (SMesh& sMesh : m_vMeshes)
    {
        UpdateVertexDistanceScalesIfNecessary(sMesh);
        if (sMesh.m_pCombinedLods)
            UpdateVertexDistanceScalesIfNecessary(*sMesh.m_pCombinedLods);
    }
}

const SMeshInfo* CAssets::GetMesh(unsigned int uiMeshId) const
{
    const int nPosition = MeshPosition(static_cast<int>(uiMeshId));
    if (nPosition < 0 || static_cast<size_t>(nPosition) >= m_vMeshes.size())
        return nullptr;
    const SMesh& sMesh = m_vMeshes[static_cast<size_t>(nPosition)];
    return sMesh.m_pCombinedLods ? sMesh.m_pCombinedLods.get() : &sMesh;
}

void CAssets::HandleUnwrappedUVs(SMesh& sMesh, SMeshInfo::SLod& sLod)
{
    const auto nVertices = static_cast<std::int64_t>(sLod.m_vVertices.size());
    std::vector<STempUV> vSorted(static_cast<size_t>(nVertices));
#pragma omp parallel for schedule(static)
    for (std::int64_t i = 0; i < nVertices; ++i)
    {
        const OrlVec2& vecUV = sLod.m_vVertices[static_cast<size_t>(i)].m_vecTexCoords;
        vSorted[static_cast<size_t>(i)] = STempUV{vecUV.x, vecUV.y, static_cast<std::int32_t>(i)};
    }
    // The keys are unique (the vertex index breaks ties), so every thread count gives the one order.
    __gnu_parallel::sort(vSorted.begin(), vSorted.end(),
                         [](const STempUV& a, const STempUV& b) { return UVLess(a, b); });

    // Workers only ever set the flag; once it is set nobody needs to test further.
    std::atomic<bool> bOverlap{false};
    const SVBands sBands = MakeVBands(vSorted);
    const auto nTriangles = static_cast<std::int64_t>(sLod.m_vTriangles.size() / 3);
#pragma omp parallel for schedule(dynamic, 1024)
    for (std::int64_t i = 0; i < nTriangles; ++i)
    {
        if (bOverlap.load(std::memory_order_relaxed))
            continue;
        if (TriangleCoversAPoint(sLod, vSorted, sBands, static_cast<size_t>(i)))
            bOverlap.store(true, std::memory_order_relaxed);
    }

#pragma omp parallel for schedule(static)
    for (std::int64_t i = 0; i < nVertices; ++i)
    {
        SMeshAssetVertex& sVertex = sLod.m_vVertices[static_cast<size_t>(i)];
        sVertex.m_vecUnwrappedTexCoords = sVertex.m_vecTexCoords;
    }
    if (bOverlap.load())
        sMesh.m_bUnwrappedUVs = false;
}

void CAssets::UpdateMeshCombinedLODs()
{
    for (SMesh& sMesh : m_vMeshes)
    {
        if (sMesh.m_nMoreLodsMeshId == -1)
        {
            sMesh.m_pCombinedLods.reset();
            continue;
        }
        auto pCombined = std::make_shared<SMeshInfo>(static_cast<const SMeshInfo&>(sMesh));
        pCombined->m_vLods.clear();
        // A first level of scale 0 would make every factor undefined: the continuing levels keep their
        // size then.
        const float fOwnScale = FirstScale(sMesh);
        std::set<const SMesh*> setVisited;
        const SMesh* pCurrent = &sMesh;
        while (pCurrent != nullptr && setVisited.insert(pCurrent).second)
        {
            const bool bWasEmpty = pCombined->m_vLods.empty();
            const float fFactor = fOwnScale == 0.0f ? 1.0f : FirstScale(*pCurrent) / fOwnScale;
            for (size_t i = 0; i < pCurrent->m_vLods.size() && i < 3; ++i)
            {
                if (pCurrent->m_vLods[i].m_vTriangles.empty())
                    continue;
                pCombined->m_vLods.push_back(pCurrent->m_vLods[i]);
                if (!bWasEmpty)
                    for (SMeshAssetVertex& sVertex : pCombined->m_vLods.back().m_vVertices)
                        sVertex.m_vecPosition = sVertex.m_vecPosition * fFactor;
            }
            const int nNext = MeshPosition(pCurrent->m_nMoreLodsMeshId);
            pCurrent = nNext >= 0 && static_cast<size_t>(nNext) < m_vMeshes.size()
                           ? &m_vMeshes[static_cast<size_t>(nNext)]
                           : nullptr;
        }
        while (pCombined->m_vLods.size() < 3)
            pCombined->m_vLods.emplace_back();
        UpdateVertexDistanceScalesIfNecessary(*pCombined);
        sMesh.m_pCombinedLods = std::move(pCombined);
    }
}

void CAssets::SMesh::InitializeCutout()
{
    for (size_t i = 0; i < m_vLods.size() && i < 3; ++i)
    {
        SLod& sLod = m_vLods[i];
        if (sLod.m_bCutoutMade)
            continue;
        sLod.m_bCutoutTwoSided = false;
        sLod.m_fTessellation = 0.0f;
        sLod.m_fEdgeTessellation = 0.0f;
        sLod.m_nCutoutStyle = 0;
        sLod.m_vecPivot = OrlVec2(0.5f, 0.25f);
        sLod.m_vCutoutPoints.insert(sLod.m_vCutoutPoints.end(), {OrlVec2(0.1f, 0.1f), OrlVec2(0.9f, 0.1f),
                                                                 OrlVec2(0.9f, 0.9f), OrlVec2(0.1f, 0.9f)});
        sLod.m_vCutoutMask.assign(256 * 256, true);
        sLod.m_vCutoutColors.assign(256 * 256, 0xFFFFFFFFu);
        sLod.m_vCutoutAnchors.clear();
        sLod.m_vCutoutLayers.clear();
        sLod.m_bCutoutMade = true;
    }
}

bool CAssets::IsMeshACollection(int nMeshId) const
{
    const int nPosition = MeshPosition(nMeshId);
    return nPosition >= 0 && static_cast<size_t>(nPosition) < m_vMeshes.size() &&
           m_vMeshes[static_cast<size_t>(nPosition)].m_bCollection;
}

bool CAssets::CollectionsInUse() const
{
    return std::any_of(m_vMeshes.begin(), m_vMeshes.end(), [](const SMesh& s) { return s.m_bCollection; });
}
