// Quads and triangles of a mesh level: pairing neighbouring triangles into well-shaped quads, and
// splitting quads back into triangles.
//
// A quad (a, b, c, d) splits into (a, b, d) and (b, c, d), each only when its three indices differ, so a
// quad whose last two indices are equal stands for one triangle. Pairing is the same on any number of
// threads: candidates are gathered per triangle in triangle order and sorted by score with ties broken
// by the two triangle numbers.
#include "assets/CAssets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <parallel/algorithm>

namespace
{
// An edge shared by more triangles than this pairs only its first ones.
constexpr int c_nTrianglesPerEdge = 5;

struct SQuadCandidate
{
    float m_fScore;
    int m_nFirst;
    int m_nSecond;
    int m_nEdge;
    int m_anCorners[4];
};

// A NaN score (from NaN positions) sorts after every number, so that the order stays strict and weak and
// the pairing the same on any number of threads.
bool BetterCandidate(const SQuadCandidate& a, const SQuadCandidate& b)
{
    if (a.m_fScore < b.m_fScore)
        return true;
    if (b.m_fScore < a.m_fScore)
        return false;
    const bool bNanA = std::isnan(a.m_fScore);
    if (bNanA != std::isnan(b.m_fScore))
        return !bNanA;
    if (a.m_nFirst != b.m_nFirst)
        return a.m_nFirst < b.m_nFirst;
    if (a.m_nSecond != b.m_nSecond)
        return a.m_nSecond < b.m_nSecond;
    return a.m_nEdge < b.m_nEdge;
}

std::uint64_t EdgeKey(int a, int b)
{
    const auto uiLow = static_cast<std::uint32_t>(std::min(a, b));
    const auto uiHigh = static_cast<std::uint32_t>(std::max(a, b));
    // Ordered by the smaller index, then the larger; signed order is kept by flipping the sign bit.
    return (static_cast<std::uint64_t>(uiLow ^ 0x80000000u) << 32) | (uiHigh ^ 0x80000000u);
}

OrlVec3 Position(const SMeshInfo::SLod& sLod, int nIndex)
{
    return nIndex >= 0 && static_cast<size_t>(nIndex) < sLod.m_vVertices.size()
               ? sLod.m_vVertices[static_cast<size_t>(nIndex)].m_vecPosition
               : OrlVec3(0.0f, 0.0f, 0.0f);
}

OrlVec3 Unit(const OrlVec3& vec)
{
    const float fLength = vec.Length();
    return fLength != 0.0f ? vec * (1.0f / fLength) : vec;
}

float QuadScore(const SMeshInfo::SLod& sLod, const int anCorners[4])
{
    const OrlVec3 p0 = Position(sLod, anCorners[0]);
    const OrlVec3 p1 = Position(sLod, anCorners[1]);
    const OrlVec3 p2 = Position(sLod, anCorners[2]);
    const OrlVec3 p3 = Position(sLod, anCorners[3]);
    const OrlVec3 e1 = Unit(p0 - p1);
    const OrlVec3 e2 = Unit(p1 - p2);
    const OrlVec3 e3 = Unit(p2 - p3);
    const OrlVec3 e4 = Unit(p3 - p0);
    return std::fabs(e1.Dot(e2)) + std::fabs(e2.Dot(e3)) + std::fabs(e3.Dot(e4)) + std::fabs(e4.Dot(e1));
}

void AppendTrianglesFromQuads(const std::vector<int>& vQuads, std::vector<int>& vTriangles)
{
    vTriangles.reserve(vTriangles.size() + vQuads.size() * 3 / 4 + 1);
    for (size_t q = 0; q + 3 < vQuads.size(); q += 4)
    {
        const int a = vQuads[q];
        const int b = vQuads[q + 1];
        const int c = vQuads[q + 2];
        const int d = vQuads[q + 3];
        if (a != b && b != d && a != d)
            vTriangles.insert(vTriangles.end(), {a, b, d});
        if (b != c && c != d && b != d)
            vTriangles.insert(vTriangles.end(), {b, c, d});
    }
}
} // namespace

void CAssets::EnsureBothKindsOfIndices(SMeshInfo::SLod& sLod, bool bKeep)
{
    if (sLod.m_vTriangles.empty())
    {
        AppendTrianglesFromQuads(sLod.m_vQuads, sLod.m_vTriangles);
        return;
    }
    if (sLod.m_vQuads.empty())
    {
        QuadifyMesh(&sLod);
        return;
    }
    if (bKeep)
        return;
    const std::vector<int> vKept = std::move(sLod.m_vQuads);
    QuadifyMesh(&sLod);
    sLod.m_vQuads.insert(sLod.m_vQuads.end(), vKept.begin(), vKept.end());
    sLod.m_vTriangles.clear();
    AppendTrianglesFromQuads(sLod.m_vQuads, sLod.m_vTriangles);
}

void CAssets::QuadifyMesh(SMeshInfo::SLod* pLod)
{
    if (pLod == nullptr)
        return;
    SMeshInfo::SLod& sLod = *pLod;
    sLod.m_vQuads.clear();
    const std::vector<int>& vTriangles = sLod.m_vTriangles;
    const int nTriangles = static_cast<int>(vTriangles.size() / 3);
    if (nTriangles == 0)
        return;

    // Edge map: every (edge, triangle edge) sorted by edge and then by triangle edge; each triangle edge
    // then knows the start of its edge's run, of which the first five triangles count.
    struct SEdgeEntry
    {
        std::uint64_t m_uiKey;
        // Triangle number * 3 + edge slot.
        int m_nTriangleEdge;
    };
    std::vector<SEdgeEntry> vEdges(static_cast<size_t>(nTriangles) * 3);
#pragma omp parallel for schedule(static)
    for (int t = 0; t < nTriangles; ++t)
    {
        const int* pCorners = &vTriangles[static_cast<size_t>(t) * 3];
        for (int e = 0; e < 3; ++e)
            vEdges[static_cast<size_t>(t) * 3 + static_cast<size_t>(e)] =
                SEdgeEntry{EdgeKey(pCorners[e], pCorners[(e + 1) % 3]), t * 3 + e};
    }
    // Both sort keys are unique, so every way of sorting gives the one order on any number of threads.
    const auto EdgeLess = [](const SEdgeEntry& sA, const SEdgeEntry& sB)
    { return sA.m_uiKey != sB.m_uiKey ? sA.m_uiKey < sB.m_uiKey : sA.m_nTriangleEdge < sB.m_nTriangleEdge; };
    // The smaller index of an edge (its key's upper half) spans a range about as long as the list for
    // any ordinary mesh: the entries are then bucketed by it in one pass, in triangle edge order, and
    // only each bucket is sorted.
    std::uint32_t uiLowest = 0xffffffffu;
    std::uint32_t uiHighest = 0;
    for (const SEdgeEntry& sEntry : vEdges)
    {
        const auto uiLow = static_cast<std::uint32_t>(sEntry.m_uiKey >> 32);
        uiLowest = std::min(uiLowest, uiLow);
        uiHighest = std::max(uiHighest, uiLow);
    }
    const std::uint64_t uiBuckets = static_cast<std::uint64_t>(uiHighest) - uiLowest + 1;
    if (uiBuckets <= 4 * static_cast<std::uint64_t>(vEdges.size()) + 1024)
    {
        std::vector<std::uint32_t> vStarts(static_cast<size_t>(uiBuckets) + 1, 0);
        for (const SEdgeEntry& sEntry : vEdges)
            ++vStarts[static_cast<size_t>((sEntry.m_uiKey >> 32) - uiLowest) + 1];
        for (size_t b = 1; b < vStarts.size(); ++b)
            vStarts[b] += vStarts[b - 1];
        std::vector<SEdgeEntry> vBucketed(vEdges.size());
        {
            std::vector<std::uint32_t> vFill(vStarts.begin(), vStarts.end() - 1);
            for (const SEdgeEntry& sEntry : vEdges)
                vBucketed[vFill[static_cast<size_t>((sEntry.m_uiKey >> 32) - uiLowest)]++] = sEntry;
        }
        const auto nBuckets = static_cast<std::int64_t>(uiBuckets);
#pragma omp parallel for schedule(dynamic, 4096)
        for (std::int64_t b = 0; b < nBuckets; ++b)
        {
            const auto itBegin = vBucketed.begin() + vStarts[static_cast<size_t>(b)];
            const auto itEnd = vBucketed.begin() + vStarts[static_cast<size_t>(b) + 1];
            if (itEnd - itBegin > 1)
                std::sort(itBegin, itEnd, EdgeLess);
        }
        vEdges.swap(vBucketed);
    }
    else
        __gnu_parallel::sort(vEdges.begin(), vEdges.end(), EdgeLess);
    // Per triangle edge: the sorted position where its edge's run starts.
    std::vector<int> vRunOf(vEdges.size());
    int nRunStart = 0;
    for (size_t i = 0; i < vEdges.size(); ++i)
    {
        if (i > 0 && vEdges[i].m_uiKey != vEdges[i - 1].m_uiKey)
            nRunStart = static_cast<int>(i);
        vRunOf[static_cast<size_t>(vEdges[i].m_nTriangleEdge)] = nRunStart;
    }

    // Visits triangle i's candidates in a fixed order; bScore says whether their scores are wanted.
    const auto ForEachCandidate = [&](int i, bool bScore, auto&& fnVisit)
    {
        const int* pTriangle = &vTriangles[static_cast<size_t>(i) * 3];
        for (int e = 0; e < 3; ++e)
        {
            const int nA = pTriangle[e];
            const int nB = pTriangle[(e + 1) % 3];
            const size_t nRun =
                static_cast<size_t>(vRunOf[static_cast<size_t>(i) * 3 + static_cast<size_t>(e)]);
            const std::uint64_t uiKey = vEdges[nRun].m_uiKey;
            for (size_t k = nRun;
                 k < vEdges.size() && k < nRun + c_nTrianglesPerEdge && vEdges[k].m_uiKey == uiKey; ++k)
            {
                const int j = vEdges[k].m_nTriangleEdge / 3;
                if (j <= i)
                    continue;
                const int* pOther = &vTriangles[static_cast<size_t>(j) * 3];
                int nFar = -1;
                bool bFound = false;
                for (int c = 0; c < 3 && !bFound; ++c)
                {
                    if (pOther[c] != nA && pOther[c] != nB)
                    {
                        nFar = pOther[c];
                        bFound = true;
                    }
                }
                if (!bFound || nFar < 0)
                    continue;
                SQuadCandidate sCandidate{0.0f, i, j, e, {0, 0, 0, 0}};
                int* q = sCandidate.m_anCorners;
                if (e == 0)
                    q[0] = pTriangle[0], q[1] = nFar, q[2] = pTriangle[1], q[3] = pTriangle[2];
                else if (e == 1)
                    q[0] = pTriangle[0], q[1] = pTriangle[1], q[2] = nFar, q[3] = pTriangle[2];
                else
                    q[0] = pTriangle[0], q[1] = pTriangle[1], q[2] = pTriangle[2], q[3] = nFar;
                if (bScore)
                    sCandidate.m_fScore = QuadScore(sLod, q);
                fnVisit(sCandidate);
            }
        }
    };

    // Candidates in two passes (count, then fill), so that their list order never depends on threads.
    std::vector<int> vCount(static_cast<size_t>(nTriangles) + 1, 0);
#pragma omp parallel for schedule(dynamic, 1024)
    for (int i = 0; i < nTriangles; ++i)
    {
        int nCount = 0;
        ForEachCandidate(i, false, [&nCount](const SQuadCandidate&) { ++nCount; });
        vCount[static_cast<size_t>(i) + 1] = nCount;
    }
    for (size_t i = 1; i < vCount.size(); ++i)
        vCount[i] += vCount[i - 1];
    std::vector<SQuadCandidate> vCandidates(static_cast<size_t>(vCount.back()));
#pragma omp parallel for schedule(dynamic, 1024)
    for (int i = 0; i < nTriangles; ++i)
    {
        size_t nAt = static_cast<size_t>(vCount[static_cast<size_t>(i)]);
        ForEachCandidate(i, true, [&](const SQuadCandidate& sCandidate) { vCandidates[nAt++] = sCandidate; });
    }
    __gnu_parallel::sort(vCandidates.begin(), vCandidates.end(),
                         [](const SQuadCandidate& a, const SQuadCandidate& b)
                         { return BetterCandidate(a, b); });

    std::vector<char> vUsed(static_cast<size_t>(nTriangles), 0);
    sLod.m_vQuads.reserve(vTriangles.size() * 2 / 3);
    for (const SQuadCandidate& sCandidate : vCandidates)
    {
        char& cFirst = vUsed[static_cast<size_t>(sCandidate.m_nFirst)];
        char& cSecond = vUsed[static_cast<size_t>(sCandidate.m_nSecond)];
        if (cFirst != 0 || cSecond != 0)
            continue;
        sLod.m_vQuads.insert(sLod.m_vQuads.end(), std::begin(sCandidate.m_anCorners),
                             std::end(sCandidate.m_anCorners));
        cFirst = 1;
        cSecond = 1;
    }

    // Each quad splits on the diagonal whose two triangles have the smaller sum of squared areas.
    const int nQuads = static_cast<int>(sLod.m_vQuads.size() / 4);
#pragma omp parallel for schedule(static)
    for (int n = 0; n < nQuads; ++n)
    {
        int* q = &sLod.m_vQuads[static_cast<size_t>(n) * 4];
        const OrlVec3 p0 = Position(sLod, q[0]);
        const OrlVec3 p1 = Position(sLod, q[1]);
        const OrlVec3 p2 = Position(sLod, q[2]);
        const OrlVec3 p3 = Position(sLod, q[3]);
        const float fFirst =
            (p1 - p0).Cross(p2 - p0).LengthSquared() + (p2 - p0).Cross(p3 - p0).LengthSquared();
        const float fSecond =
            (p0 - p1).Cross(p3 - p1).LengthSquared() + (p2 - p1).Cross(p3 - p1).LengthSquared();
        if (fFirst < fSecond)
        {
            const int nFirst = q[0];
            q[0] = q[1];
            q[1] = q[2];
            q[2] = q[3];
            q[3] = nFirst;
        }
    }

    for (int t = 0; t < nTriangles; ++t)
    {
        if (vUsed[static_cast<size_t>(t)] != 0)
            continue;
        const int* pCorners = &vTriangles[static_cast<size_t>(t) * 3];
        sLod.m_vQuads.insert(sLod.m_vQuads.end(), {pCorners[0], pCorners[1], pCorners[2], pCorners[2]});
    }
}
