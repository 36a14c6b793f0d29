// The skin's polygon-structure operations: refining triangles (Tesselate) and pairing them into quads
// (Quadify).

#include "geometry/CSkin.h"
#include "geometry/CSkinTriangle.h"
#include "geometry/SkinParallel.h"
#include "platform/threads/RegionErrors.h"

#include <omp.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{
// --- Tessellation ---

void NormalizeVector(OrlVec3& vec)
{
    vec.Normalize();
}

// The midpoint of two corners or the centre of three, written over a freshly constructed vertex and
// extra record (the fields it does not set keep their defaults). The count is a number or, for the counts
// met, a constant (std::integral_constant), for which the loops are laid out and the divisions made
// without a division instruction.
template <class TCount>
void MakeMeanVertexOf(TCount tCount, const CSkinVertex* const* apCorners,
                      const CSkinVertexExtra* const* apExtras, CSkinVertex& cOut, CSkinVertexExtra& cExtra)
{
    const unsigned int uiCount = tCount;
    const float fScale = uiCount == 2 ? 0.5f : 0.33333334f;
    OrlVec3 vecPosition;
    OrlVec3 vecAnchor;
    OrlVec3 vecNormal;
    OrlVec3 vecBinormal;
    OrlVec3 vecTangent;
    float fU = 0.0f;
    float fV = 0.0f;
    float fLod = 0.0f;
    std::uint32_t uiPick = 0;
    unsigned int auiColor[4] = {0, 0, 0, 0};
    float afSurface[2] = {0.0f, 0.0f};
    for (unsigned int i = 0; i < uiCount; ++i)
    {
        const CSkinVertex& c = *apCorners[i];
        vecPosition += c.m_vecPosition;
        vecAnchor += c.m_vecAnchor;
        vecNormal += c.m_vecNormal;
        vecBinormal += c.m_vecBinormal;
        vecTangent += c.m_vecTangent;
        fU += c.m_fU;
        fV += c.m_fV;
        fLod += c.m_fLodValue;
        uiPick += c.m_uiPickIndex;
        for (int k = 0; k < 4; ++k)
        {
            auiColor[k] += c.m_aucColor[k];
        }
        afSurface[0] += apExtras[i]->m_afSurfaceValues[0];
        afSurface[1] += apExtras[i]->m_afSurfaceValues[1];
    }
    cOut.m_vecPosition = vecPosition * fScale;
    cOut.m_vecAnchor = vecAnchor * fScale;
    cOut.m_vecNormal = vecNormal * fScale;
    cOut.m_vecBinormal = vecBinormal * fScale;
    cOut.m_vecTangent = vecTangent * fScale;
    NormalizeVector(cOut.m_vecNormal);
    NormalizeVector(cOut.m_vecBinormal);
    NormalizeVector(cOut.m_vecTangent);
    cOut.m_fU = fU * fScale;
    cOut.m_fV = fV * fScale;
    cOut.m_fLodValue = uiCount == 2 ? fLod * 0.5f : fLod / 3.0f;
    cOut.m_uiPickIndex = uiPick / uiCount;
    for (int k = 0; k < 4; ++k)
    {
        cOut.m_aucColor[k] = static_cast<std::uint8_t>(auiColor[k] / uiCount);
    }
    cExtra.m_afSurfaceValues[0] = afSurface[0] * fScale;
    cExtra.m_afSurfaceValues[1] = afSurface[1] * fScale;
}

void MakeMeanVertex(const CSkinVertex* const* apCorners, const CSkinVertexExtra* const* apExtras,
                    unsigned int uiCount, CSkinVertex& cOut, CSkinVertexExtra& cExtra)
{
    if (uiCount == 2)
    {
        MakeMeanVertexOf(std::integral_constant<unsigned int, 2>(), apCorners, apExtras, cOut, cExtra);
    }
    else if (uiCount == 3)
    {
        MakeMeanVertexOf(std::integral_constant<unsigned int, 3>(), apCorners, apExtras, cOut, cExtra);
    }
    else
    {
        MakeMeanVertexOf(uiCount, apCorners, apExtras, cOut, cExtra);
    }
}

bool Near(const OrlVec3& a, const OrlVec3& b)
{
    constexpr float c_fLimit = 0.00001f;
    return std::fabs(a.x - b.x) <= c_fLimit && std::fabs(a.y - b.y) <= c_fLimit &&
           std::fabs(a.z - b.z) <= c_fLimit;
}

// Whether a new midpoint can reuse the vertex appended last (the shared midpoint of a split edge).
bool SameMidpoint(const CSkinVertex& a, const CSkinVertex& b)
{
    return Near(a.m_vecPosition, b.m_vecPosition) && Near(a.m_vecAnchor, b.m_vecAnchor) &&
           Near(a.m_vecNormal, b.m_vecNormal) && Near(a.m_vecBinormal, b.m_vecBinormal) &&
           Near(a.m_vecTangent, b.m_vecTangent) && std::fabs(a.m_fU - b.m_fU) <= 0.00001f &&
           std::fabs(a.m_fV - b.m_fV) <= 0.00001f && a.m_uiPickIndex == b.m_uiPickIndex &&
           std::equal(a.m_aucColor, a.m_aucColor + 4, b.m_aucColor);
}

// Whether every value that SameMidpoint compares lies within 1e20 in size (so is finite): the means of
// such vertices, over any depth of splits, stay finite, and a mean then equals the mean of the same two
// corners in the other order bit for bit, so that SameMidpoint holds between them.
bool IsModest(const CSkinVertex& c)
{
    constexpr float c_fLimit = 1.0e20f;
    const float afValues[] = {c.m_vecPosition.x,
                              c.m_vecPosition.y,
                              c.m_vecPosition.z,
                              c.m_vecAnchor.x,
                              c.m_vecAnchor.y,
                              c.m_vecAnchor.z,
                              c.m_vecNormal.x,
                              c.m_vecNormal.y,
                              c.m_vecNormal.z,
                              c.m_vecBinormal.x,
                              c.m_vecBinormal.y,
                              c.m_vecBinormal.z,
                              c.m_vecTangent.x,
                              c.m_vecTangent.y,
                              c.m_vecTangent.z,
                              c.m_fU,
                              c.m_fV};
    for (const float f : afValues)
    {
        if (!(std::fabs(f) < c_fLimit))
        {
            return false;
        }
    }
    return true;
}

// Sorts the entries by key, the smaller first (equal keys in the order they had), a byte of the key at a
// time, the lowest first, through vSpare; a byte that all the keys share is neither counted nor passed
// over.
void SortByKey(std::vector<CTessellationScratch::SHeapEntry>& vEntries,
               std::vector<CTessellationScratch::SHeapEntry>& vSpare)
{
    using SHeapEntry = CTessellationScratch::SHeapEntry;
    if (vEntries.size() < 2)
    {
        return;
    }
    constexpr int c_nBytes = 8;
    // The bytes in which some keys differ, found first: only they are counted and passed over.
    std::uint64_t uiAll = ~std::uint64_t(0);
    std::uint64_t uiAny = 0;
    for (const SHeapEntry& sEntry : vEntries)
    {
        uiAll &= sEntry.m_uiKey;
        uiAny |= sEntry.m_uiKey;
    }
    int anBytes[c_nBytes];
    int nBytes = 0;
    for (int k = 0; k < c_nBytes; ++k)
    {
        if (((uiAll ^ uiAny) >> (8 * k) & 0xFFu) != 0)
        {
            anBytes[nBytes++] = k;
        }
    }
    std::uint32_t auiCounts[c_nBytes][256] = {};
    for (const SHeapEntry& sEntry : vEntries)
    {
        for (int n = 0; n < nBytes; ++n)
        {
            ++auiCounts[n][(sEntry.m_uiKey >> (8 * anBytes[n])) & 0xFFu];
        }
    }
    vSpare.resize(vEntries.size());
    for (int n = 0; n < nBytes; ++n)
    {
        const int k = anBytes[n];
        std::uint32_t* pCounts = auiCounts[n];
        std::uint32_t uiStart = 0;
        for (int d = 0; d < 256; ++d)
        {
            const std::uint32_t uiCount = pCounts[d];
            pCounts[d] = uiStart;
            uiStart += uiCount;
        }
        for (const SHeapEntry& sEntry : vEntries)
        {
            vSpare[pCounts[(sEntry.m_uiKey >> (8 * k)) & 0xFFu]++] = sEntry;
        }
        vEntries.swap(vSpare);
    }
}

// --- Quads ---

struct EdgeComparator
{
    bool operator()(const OrlIVec2& a, const OrlIVec2& b) const { return a.x != b.x ? a.x < b.x : a.y < b.y; }
};

// The triangles that have one edge; triangles past the capacity are not recorded.
template <unsigned int N>
struct CQuadCandidateArray
{
    unsigned int m_uiCount = 0;
    std::uint32_t m_auiTriangles[N] = {};
};

struct SQuadCandidate
{
    // Triangle numbers of the pair, and the edge of the first along which they meet.
    std::uint32_t m_uiFirst;
    std::uint32_t m_uiSecond;
    std::uint32_t m_uiEdge;
    std::uint32_t m_auiCorners[4];
    float m_fScore;
};

// Smaller scores first; a score that is not a number (from non-finite positions) last; ties by the
// triangle numbers and the edge, so that the pairing does not depend on the order threads found them in.
bool BetterCandidate(const SQuadCandidate& a, const SQuadCandidate& b)
{
    const float fA = std::isnan(a.m_fScore) ? FLT_MAX : a.m_fScore;
    const float fB = std::isnan(b.m_fScore) ? FLT_MAX : b.m_fScore;
    return std::tie(fA, a.m_uiFirst, a.m_uiSecond, a.m_uiEdge) <
           std::tie(fB, b.m_uiFirst, b.m_uiSecond, b.m_uiEdge);
}

OrlVec3 UnitOf(const OrlVec3& vec)
{
    OrlVec3 vecUnit = vec;
    vecUnit.Normalize();
    return vecUnit;
}

float QuadScore(const OrlVec3& q0, const OrlVec3& q1, const OrlVec3& q2, const OrlVec3& q3)
{
    const OrlVec3 e01 = UnitOf(q0 - q1);
    const OrlVec3 e12 = UnitOf(q1 - q2);
    const OrlVec3 e23 = UnitOf(q2 - q3);
    const OrlVec3 e30 = UnitOf(q3 - q0);
    return std::fabs(e01.Dot(e30)) + std::fabs(e12.Dot(e01)) + std::fabs(e12.Dot(e23)) +
           std::fabs(e23.Dot(e30));
}
// --- Tessellation passes ---

using SSlot = CTessellationScratch::SSlot;
using SFiling = CTessellationScratch::SFiling;
using SHeapEntry = CTessellationScratch::SHeapEntry;
using SEdgeEntry = CTessellationScratch::SEdgeEntry;
using SEdgeList = CTessellationScratch::SEdgeList;

// What the splits read of the skin's own records, taken in one pass over them: the positions, which
// the splits measure and the keys are made from, whether each vertex is modest (IsModest; a mean is
// so when its corners are) and whether it lets its triangles be refined; and the positions' bounds.
// Gives the base of the position tolerance: a thousandth of the bounds' smallest extent.
float GatherVertexFacts(const CSkinVertex* pVertices, unsigned int uiCount, std::size_t uiRoom,
                        CTessellationScratch& cScratch)
{
    std::vector<OrlVec3>& vPositions = cScratch.m_vPositions;
    vPositions.clear();
    dvskin::ReserveUntouched(vPositions, uiRoom);
    std::vector<std::uint8_t>& vModest = cScratch.m_vModest;
    vModest.clear();
    dvskin::ReserveUntouched(vModest, uiRoom);
    std::vector<std::uint8_t>& vRefines = cScratch.m_vRefines;
    vRefines.clear();
    dvskin::ReserveUntouched(vRefines, uiCount);
    OrlVec3 vecMin(FLT_MAX, FLT_MAX, FLT_MAX);
    OrlVec3 vecMax(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (unsigned int i = 0; i < uiCount; ++i)
    {
        const CSkinVertex& cVertex = pVertices[i];
        const OrlVec3& p = cVertex.m_vecPosition;
        for (int k = 0; k < 3; ++k)
        {
            vecMin[k] = std::min(vecMin[k], p[k]);
            vecMax[k] = std::max(vecMax[k], p[k]);
        }
        vPositions.push_back(p);
        vModest.push_back(IsModest(cVertex) ? 1u : 0u);
        vRefines.push_back(cVertex.m_fLodValue > -0.5f ? 1u : 0u);
    }
    float fBase = 0.0f;
    bool bValid = true;
    for (int k = 0; k < 3; ++k)
    {
        bValid = bValid && vecMin[k] != FLT_MAX && vecMax[k] != -FLT_MAX && vecMin[k] <= vecMax[k];
    }
    if (bValid)
    {
        const OrlVec3 d = vecMax - vecMin;
        fBase = (d.x < d.y && d.x < d.z) ? 0.001f * d.x
                                         : ((d.y < d.x && d.y < d.z) ? 0.001f * d.y : 0.001f * d.z);
    }
    return fBase;
}

// The weight and the first corner as one key that orders as they do: the weight's bits made to order
// as the value (0 and -0 alike), then the first corner turned round, so that the smaller comes later.
std::uint64_t FilingKey(float fWeight, std::uint32_t uiFirst)
{
    const float fValue = fWeight == 0.0f ? 0.0f : fWeight;
    std::uint32_t uiBits = 0;
    std::memcpy(&uiBits, &fValue, sizeof(uiBits));
    uiBits = (uiBits & 0x80000000u) != 0 ? ~uiBits : (uiBits | 0x80000000u);
    return static_cast<std::uint64_t>(uiBits) << 32 | (0xFFFFFFFFu - uiFirst);
}

// Whether filing a is lighter than filing b (see CSkin::Tesselate).
struct SFilingOrder
{
    const std::vector<SFiling>& m_vFilings;
    bool operator()(const SHeapEntry& a, const SHeapEntry& b) const
    {
        if (a.m_uiKey != b.m_uiKey)
        {
            return a.m_uiKey < b.m_uiKey;
        }
        const SFiling& sA = m_vFilings[a.m_uiFiling];
        const SFiling& sB = m_vFilings[b.m_uiFiling];
        if (sA.m_uiSecond != sB.m_uiSecond)
        {
            return sB.m_uiSecond < sA.m_uiSecond;
        }
        if (sA.m_uiThird != sB.m_uiThird)
        {
            return sB.m_uiThird < sA.m_uiThird;
        }
        return a.m_uiSlot > b.m_uiSlot;
    }
};

// A heap of four children a node (half the depth of a binary one): the heaviest entry on top, every
// entry at least as heavy as its children. Entries that compare equal name the same triangle in the
// same slot, so whichever of them comes first, the splits are the same.
void PushFiling(std::vector<SHeapEntry>& vHeap, const SHeapEntry& sEntry, const SFilingOrder& fLighter)
{
    std::size_t i = vHeap.size();
    vHeap.push_back(sEntry);
    while (i > 0)
    {
        const std::size_t uiParent = (i - 1) / 4;
        if (!fLighter(vHeap[uiParent], sEntry))
        {
            break;
        }
        vHeap[i] = vHeap[uiParent];
        i = uiParent;
    }
    vHeap[i] = sEntry;
}

// Takes the heaviest entry off.
SHeapEntry PopFiling(std::vector<SHeapEntry>& vHeap, const SFilingOrder& fLighter)
{
    const SHeapEntry sTop = vHeap.front();
    const SHeapEntry sLast = vHeap.back();
    vHeap.pop_back();
    const std::size_t uiCount = vHeap.size();
    if (uiCount > 0)
    {
        std::size_t i = 0;
        for (;;)
        {
            const std::size_t uiFirst = 4 * i + 1;
            if (uiFirst >= uiCount)
            {
                break;
            }
            // The heaviest child by key without a branch to guess; equal keys, rare, in full.
            std::size_t uiHeaviest = uiFirst;
            const std::size_t uiEnd = std::min(uiFirst + 4, uiCount);
            for (std::size_t c = uiFirst + 1; c < uiEnd; ++c)
            {
                const std::uint64_t uiKey = vHeap[c].m_uiKey;
                const std::uint64_t uiBest = vHeap[uiHeaviest].m_uiKey;
                if (uiKey == uiBest)
                {
                    uiHeaviest = fLighter(vHeap[uiHeaviest], vHeap[c]) ? c : uiHeaviest;
                }
                uiHeaviest = uiKey > uiBest ? c : uiHeaviest;
            }
            if (!fLighter(sLast, vHeap[uiHeaviest]))
            {
                break;
            }
            vHeap[i] = vHeap[uiHeaviest];
            i = uiHeaviest;
        }
        vHeap[i] = sLast;
    }
    return sTop;
}

// Moves the heaviest waiting filings to the block, sorted, once it and the heap are empty (at least
// 8192 of them, more when many wait), dropping those of slots filed again since.
void RefillRun(std::vector<SHeapEntry>& vLight, const std::vector<std::uint32_t>& vLatest,
               std::vector<SHeapEntry>& vRun, std::vector<SHeapEntry>& vRunSpare, std::uint64_t& uiThreshold,
               const SFilingOrder& fLighter)
{
    vLight.erase(std::remove_if(vLight.begin(), vLight.end(),
                                [&](const SHeapEntry& sEntry)
                                { return vLatest[sEntry.m_uiSlot] != sEntry.m_uiFiling; }),
                 vLight.end());
    if (vLight.empty())
    {
        return;
    }
    // Large blocks (a quarter of those waiting, at least 8192): each refill passes over the whole
    // list.
    constexpr std::size_t c_uiBlock = 8192;
    const std::size_t uiTake = std::min(vLight.size(), std::max(c_uiBlock, vLight.size() / 4));
    // The block's lightest key is the threshold: the block goes to the end of the list, after the
    // lighter ones, and the entries before it with the same key join it there, so that those that
    // move are taken off the end.
    const auto fLighterKey = [](const SHeapEntry& a, const SHeapEntry& b) { return a.m_uiKey < b.m_uiKey; };
    const auto itBlock = vLight.end() - static_cast<std::ptrdiff_t>(uiTake);
    std::nth_element(vLight.begin(), itBlock, vLight.end(), fLighterKey);
    uiThreshold = itBlock->m_uiKey;
    const auto itStart = std::partition(
        vLight.begin(), itBlock, [&](const SHeapEntry& sEntry) { return sEntry.m_uiKey < uiThreshold; });
    vRun.assign(itStart, vLight.end());
    vLight.erase(itStart, vLight.end());
    // By key without a branch to guess (a sort by comparisons guesses wrong at every other step),
    // then the rare runs of equal keys in full.
    SortByKey(vRun, vRunSpare);
    for (auto it = vRun.begin(); it != vRun.end();)
    {
        const std::uint64_t uiKey = it->m_uiKey;
        const auto itEnd = std::find_if(
            it + 1, vRun.end(), [uiKey](const SHeapEntry& sEntry) { return sEntry.m_uiKey != uiKey; });
        if (itEnd - it > 1)
        {
            std::sort(it, itEnd, fLighter);
        }
        it = itEnd;
    }
}

// The records of the vertices while a tessellation runs: the skin's own before m_uiOriginal, then those made
// so far.
struct SVertexRecords
{
    const CSkinVertex* m_pVertices;
    const CSkinVertexExtra* m_pExtras;
    unsigned int m_uiOriginal;
    const CTessellationScratch& m_cScratch;
    const CSkinVertex& Vertex(std::uint32_t i) const
    {
        return i < m_uiOriginal ? m_pVertices[i] : m_cScratch.m_vMade[i - m_uiOriginal];
    }
    const CSkinVertexExtra& Extra(std::uint32_t i) const
    {
        return i < m_uiOriginal ? m_pExtras[i] : m_cScratch.m_vMadeExtras[i - m_uiOriginal];
    }
};

// Appends the mean of the corners as a new vertex: its position now, as MakeMeanVertex makes it.
unsigned int AppendMean(CTessellationScratch& cScratch, const unsigned int* pCorners, unsigned int uiCount)
{
    std::vector<OrlVec3>& vPositions = cScratch.m_vPositions;
    std::vector<std::uint8_t>& vModest = cScratch.m_vModest;
    std::vector<CTessellationScratch::SCorners>& vCorners = cScratch.m_vCorners;
    OrlVec3 vecSum;
    std::uint8_t uiModest = 1u;
    CTessellationScratch::SCorners& sCorners = vCorners.emplace_back();
    sCorners.m_uiCount = uiCount;
    for (unsigned int i = 0; i < 3; ++i)
    {
        sCorners.m_auiCorners[i] = i < uiCount ? pCorners[i] : 0u;
    }
    for (unsigned int i = 0; i < uiCount; ++i)
    {
        vecSum += vPositions[pCorners[i]];
        uiModest &= vModest[pCorners[i]];
    }
    vPositions.push_back(vecSum * (uiCount == 2 ? 0.5f : 0.33333334f));
    vModest.push_back(uiModest);
    return static_cast<unsigned int>(vPositions.size() - 1);
}

// Makes the records of the new vertices that have none yet.
void MakePendingRecords(const SVertexRecords& sRecords, CTessellationScratch& cScratch)
{
    const std::vector<OrlVec3>& vPositions = cScratch.m_vPositions;
    const std::vector<CTessellationScratch::SCorners>& vCorners = cScratch.m_vCorners;
    std::vector<CSkinVertex>& vMade = cScratch.m_vMade;
    std::vector<CSkinVertexExtra>& vMadeExtras = cScratch.m_vMadeExtras;
    for (std::size_t i = sRecords.m_uiOriginal + vMade.size(); i < vPositions.size(); ++i)
    {
        const CTessellationScratch::SCorners& sCorners = vCorners[i - sRecords.m_uiOriginal];
        const CSkinVertex* apCorners[3];
        const CSkinVertexExtra* apExtras[3];
        for (unsigned int k = 0; k < sCorners.m_uiCount; ++k)
        {
            apCorners[k] = &sRecords.Vertex(sCorners.m_auiCorners[k]);
            apExtras[k] = &sRecords.Extra(sCorners.m_auiCorners[k]);
        }
        CSkinVertex cMean;
        CSkinVertexExtra cMeanExtra;
        MakeMeanVertex(apCorners, apExtras, sCorners.m_uiCount, cMean, cMeanExtra);
        vMade.push_back(cMean);
        vMadeExtras.push_back(cMeanExtra);
    }
}

// The midpoint of p and q where a neighbour across a split edge is split: the one appended last where it
// serves (SameMidpoint), else a new one.
unsigned int NeighbourMidpoint(const SVertexRecords& sRecords, CTessellationScratch& cScratch, unsigned int p,
                               unsigned int q)
{
    std::vector<OrlVec3>& vPositions = cScratch.m_vPositions;
    std::vector<std::uint8_t>& vModest = cScratch.m_vModest;
    std::vector<CTessellationScratch::SCorners>& vCorners = cScratch.m_vCorners;
    std::vector<CSkinVertex>& vMade = cScratch.m_vMade;
    std::vector<CSkinVertexExtra>& vMadeExtras = cScratch.m_vMadeExtras;
    // The midpoint appended last serves when SameMidpoint holds. A midpoint of the same two
    // vertices, both modest, is the same bit for bit: no record needs to be made for that.
    unsigned int uiMid = static_cast<unsigned int>(vPositions.size() - 1);
    const CTessellationScratch::SCorners& sLast = vCorners[uiMid - sRecords.m_uiOriginal];
    const bool bSameEnds =
        sLast.m_uiCount == 2 && ((sLast.m_auiCorners[0] == p && sLast.m_auiCorners[1] == q) ||
                                 (sLast.m_auiCorners[0] == q && sLast.m_auiCorners[1] == p));
    if (!bSameEnds || vModest[uiMid] == 0u)
    {
        MakePendingRecords(sRecords, cScratch);
        const CSkinVertex* apEnds[2] = {&sRecords.Vertex(p), &sRecords.Vertex(q)};
        const CSkinVertexExtra* apEndExtras[2] = {&sRecords.Extra(p), &sRecords.Extra(q)};
        CSkinVertex cMid;
        CSkinVertexExtra cMidExtra;
        MakeMeanVertex(apEnds, apEndExtras, 2, cMid, cMidExtra);
        if (!SameMidpoint(cMid, vMade.back()))
        {
            vMade.push_back(cMid);
            vMadeExtras.push_back(cMidExtra);
            vPositions.push_back(cMid.m_vecPosition);
            vCorners.push_back(CTessellationScratch::SCorners{{p, q, 0}, 2});
            vModest.push_back(vModest[p] & vModest[q]);
            uiMid = static_cast<unsigned int>(vPositions.size() - 1);
        }
    }
    return uiMid;
}

// What a slot names across an edge that no other slot holds, and across one that two or more others hold.
constexpr std::uint32_t c_uiAlone = 0xFFFFFFFFu;
constexpr std::uint32_t c_uiShared = 0xFFFFFFFEu;

// Names uiAcross across the edge of slot n that has the key (which it holds once).
void Repoint(std::vector<SSlot>& vWork, std::uint32_t n, const OrlIVec2& cKey, std::uint32_t uiAcross)
{
    SSlot& sSlot = vWork[n];
    const OrlIVec2* pKeys = sSlot.m_sTriangle.m_aEdgeKeys;
    sSlot.m_auiAcross[pKeys[0] == cKey ? 0 : (pKeys[1] == cKey ? 1 : 2)] = uiAcross;
}

// Adds the entry of slot uiSlot under the edge's larger id, in the lists of the scratch.
void AddEdge(CTessellationScratch& cScratch, std::size_t& uiArenaUsed, const OrlIVec2& cKey,
             std::uint32_t uiSlot)
{
    std::vector<SEdgeList>& vEdgeLists = cScratch.m_vEdgeLists;
    std::vector<SEdgeEntry>& vEdgeArena = cScratch.m_vEdgeArena;
    std::vector<std::vector<std::uint32_t>>& vFreeBlocks = cScratch.m_vFreeBlocks;
    const std::size_t uiList = static_cast<std::size_t>(cKey.y);
    if (uiList >= vEdgeLists.size())
    {
        // Empty lists for a stretch of ids at once rather than for one at a time.
        vEdgeLists.resize(std::max(uiList + 1, std::min(vEdgeLists.capacity(), vEdgeLists.size() + 4096)));
    }
    SEdgeList& sList = vEdgeLists[uiList];
    if (sList.m_uiCount == sList.m_uiCapacity)
    {
        const bool bBlock = sList.m_uiCapacity != 0;
        const std::uint32_t uiClass = bBlock ? sList.m_uiClass + 1 : 1u;
        std::vector<std::uint32_t>& vFree = vFreeBlocks[uiClass];
        std::uint32_t uiStart = 0;
        if (!vFree.empty())
        {
            uiStart = vFree.back();
            vFree.pop_back();
        }
        else
        {
            uiStart = static_cast<std::uint32_t>(uiArenaUsed);
            uiArenaUsed += 4u << uiClass;
            if (uiArenaUsed > vEdgeArena.size())
            {
                vEdgeArena.resize(
                    std::max(uiArenaUsed, std::min(vEdgeArena.capacity(), vEdgeArena.size() + 65536)));
            }
        }
        if (bBlock)
        {
            std::copy(vEdgeArena.begin() + sList.m_uiStart,
                      vEdgeArena.begin() + sList.m_uiStart + sList.m_uiCount, vEdgeArena.begin() + uiStart);
            vFreeBlocks[sList.m_uiClass].push_back(sList.m_uiStart);
        }
        sList.m_uiStart = uiStart;
        sList.m_uiClass = uiClass;
        sList.m_uiCapacity = 4u << uiClass;
    }
    vEdgeArena[sList.m_uiStart + sList.m_uiCount++] = SEdgeEntry{cKey.x, uiSlot};
}

// Adds the entries of every edge of every slot as it stands.
void AddEveryEdge(CTessellationScratch& cScratch, std::size_t& uiArenaUsed)
{
    const std::vector<SSlot>& vWork = cScratch.m_vWork;
    for (std::size_t n = 0; n < vWork.size(); ++n)
    {
        for (int e = 0; e < 3; ++e)
        {
            AddEdge(cScratch, uiArenaUsed, vWork[n].m_sTriangle.m_aEdgeKeys[e],
                    static_cast<std::uint32_t>(n));
        }
    }
}

// An edge of a slot: its key, its slot and edge, and what it named across it.
struct SHeld
{
    OrlIVec2 m_cKey;
    std::uint32_t m_uiSlot;
    std::uint32_t m_uiEdge;
    std::uint32_t m_uiAcross;
};

// After a split, names across the edges of the slots it changed and made (pNew), from the edges the
// changed ones held before it (pOld, of the slots pOldSlots) and the first id it made (uiFresh); the
// slots outside that named one of the changed slots across an edge name the slot that holds it now.
// False where that cannot be settled: no slot's names are changed then.
bool MendAcross(std::vector<SSlot>& vWork, const std::uint32_t* pOldSlots, unsigned int uiOldSlots,
                const SHeld* pOld, const std::uint32_t* pNew, unsigned int uiNewSlots, std::size_t uiFresh)
{
    const unsigned int uiOld = 3 * uiOldSlots;
    const auto fIsOld = [&](std::uint32_t n)
    {
        for (unsigned int i = 0; i < uiOldSlots; ++i)
        {
            if (pOldSlots[i] == n)
            {
                return true;
            }
        }
        return false;
    };
    for (unsigned int o = 0; o < uiOld; ++o)
    {
        if (pOld[o].m_uiAcross == c_uiShared)
        {
            return false;
        }
    }
    constexpr unsigned int c_uiMost = 24;
    if (uiNewSlots * 3 > c_uiMost)
    {
        return false;
    }
    SHeld asNew[c_uiMost];
    // Whether a new edge's name across is a slot outside the split.
    bool abOutside[c_uiMost];
    unsigned int uiNew = 0;
    for (unsigned int i = 0; i < uiNewSlots; ++i)
    {
        for (std::uint32_t e = 0; e < 3; ++e)
        {
            asNew[uiNew++] = SHeld{vWork[pNew[i]].m_sTriangle.m_aEdgeKeys[e], pNew[i], e, c_uiAlone};
        }
    }
    for (unsigned int i = 0; i < uiNew; ++i)
    {
        const OrlIVec2& cKey = asNew[i].m_cKey;
        unsigned int uiOthers = 0;
        std::uint32_t uiAcross = c_uiAlone;
        for (unsigned int j = 0; j < uiNew; ++j)
        {
            if (j != i && asNew[j].m_cKey == cKey)
            {
                if (asNew[j].m_uiSlot == asNew[i].m_uiSlot)
                {
                    return false;
                }
                ++uiOthers;
                uiAcross = asNew[j].m_uiSlot;
            }
        }
        abOutside[i] = false;
        if (static_cast<std::size_t>(cKey.y) < uiFresh)
        {
            bool bFound = false;
            std::uint32_t uiOutside = c_uiAlone;
            for (unsigned int o = 0; o < uiOld; ++o)
            {
                if (pOld[o].m_cKey == cKey)
                {
                    bFound = true;
                    const std::uint32_t uiTarget = pOld[o].m_uiAcross;
                    if (uiTarget != c_uiAlone && !fIsOld(uiTarget))
                    {
                        if (uiOutside != c_uiAlone && uiOutside != uiTarget)
                        {
                            return false;
                        }
                        uiOutside = uiTarget;
                    }
                }
            }
            if (!bFound)
            {
                return false;
            }
            if (uiOutside != c_uiAlone)
            {
                ++uiOthers;
                uiAcross = uiOutside;
                abOutside[i] = true;
            }
        }
        if (uiOthers > 1)
        {
            return false;
        }
        asNew[i].m_uiAcross = uiAcross;
    }
    // A slot outside that named a changed slot across an edge whose key no changed slot holds now has
    // none across it.
    for (unsigned int o = 0; o < uiOld; ++o)
    {
        const std::uint32_t uiTarget = pOld[o].m_uiAcross;
        if (uiTarget == c_uiAlone || fIsOld(uiTarget))
        {
            continue;
        }
        bool bKept = false;
        for (unsigned int i = 0; i < uiNew && !bKept; ++i)
        {
            bKept = asNew[i].m_cKey == pOld[o].m_cKey;
        }
        if (!bKept)
        {
            Repoint(vWork, uiTarget, pOld[o].m_cKey, c_uiAlone);
        }
    }
    for (unsigned int i = 0; i < uiNew; ++i)
    {
        vWork[asNew[i].m_uiSlot].m_auiAcross[asNew[i].m_uiEdge] = asNew[i].m_uiAcross;
        if (abOutside[i])
        {
            Repoint(vWork, asNew[i].m_uiAcross, asNew[i].m_cKey, asNew[i].m_uiSlot);
        }
    }
    return true;
}

// The slots' names across their edges, from their edges put in order of their smaller id and
// then, keeping that order, of their larger id (each by counting), so that the holders of an edge
// lie together; the edges pass through the spare block list, which is unused until the first
// refill.
void NameAcrossFromEdges(std::vector<SSlot>& vWork, std::size_t uiPositions, CTessellationScratch& cScratch)
{
    std::vector<SEdgeEntry>& vEdgeArena = cScratch.m_vEdgeArena;
    const std::size_t uiSlots = vWork.size();
    const std::size_t uiEdges = 3 * uiSlots;
    std::vector<std::uint32_t>& vStarts = cScratch.m_vEdgeStarts;
    std::vector<SHeapEntry>& vBySmaller = cScratch.m_vRunSpare;
    vBySmaller.resize(uiEdges);
    if (vEdgeArena.size() < uiEdges)
    {
        vEdgeArena.resize(uiEdges);
    }
    // The start of each id's edges, from their count.
    const auto fCount = [&](auto fId)
    {
        vStarts.assign(uiPositions + 1, 0u);
        for (const SSlot& sSlot : vWork)
        {
            for (const OrlIVec2& cKey : sSlot.m_sTriangle.m_aEdgeKeys)
            {
                ++vStarts[static_cast<std::size_t>(fId(cKey)) + 1];
            }
        }
        for (std::size_t i = 1; i < vStarts.size(); ++i)
        {
            vStarts[i] += vStarts[i - 1];
        }
    };
    fCount([](const OrlIVec2& cKey) { return cKey.x; });
    for (std::size_t n = 0; n < uiSlots; ++n)
    {
        for (std::uint32_t e = 0; e < 3; ++e)
        {
            const OrlIVec2& cKey = vWork[n].m_sTriangle.m_aEdgeKeys[e];
            SHeapEntry& sEntry = vBySmaller[vStarts[static_cast<std::size_t>(cKey.x)]++];
            sEntry.m_uiKey = static_cast<std::uint64_t>(static_cast<std::uint32_t>(cKey.y)) << 32 |
                             static_cast<std::uint32_t>(cKey.x);
            sEntry.m_uiSlot = static_cast<std::uint32_t>(n) << 2 | e;
        }
    }
    fCount([](const OrlIVec2& cKey) { return cKey.y; });
    for (const SHeapEntry& sEntry : vBySmaller)
    {
        vEdgeArena[vStarts[static_cast<std::size_t>(sEntry.m_uiKey >> 32)]++] =
            SEdgeEntry{static_cast<int>(sEntry.m_uiKey & 0xFFFFFFFFu), sEntry.m_uiSlot};
    }
    vBySmaller.clear();
    // Each larger id's edges now end where the next id's start, in order of the smaller id: each run
    // of one smaller id is the holders of an edge.
    std::uint32_t uiStart = 0;
    for (std::size_t y = 0; y + 1 < vStarts.size(); ++y)
    {
        const std::uint32_t uiEnd = vStarts[y];
        SEdgeEntry* const pBucket = vEdgeArena.data() + uiStart;
        const std::uint32_t uiCount = uiEnd - uiStart;
        for (std::uint32_t i = 0; i < uiCount;)
        {
            std::uint32_t uiRun = i + 1;
            while (uiRun < uiCount && pBucket[uiRun].m_nOther == pBucket[i].m_nOther)
            {
                ++uiRun;
            }
            const std::uint32_t uiFirst = pBucket[i].m_uiSlot;
            const std::uint32_t uiSecond = pBucket[i + 1 < uiCount ? i + 1 : i].m_uiSlot;
            if (uiRun == i + 1)
            {
                vWork[uiFirst >> 2].m_auiAcross[uiFirst & 3u] = c_uiAlone;
            }
            else if (uiRun == i + 2 && uiFirst >> 2 != uiSecond >> 2)
            {
                vWork[uiFirst >> 2].m_auiAcross[uiFirst & 3u] = uiSecond >> 2;
                vWork[uiSecond >> 2].m_auiAcross[uiSecond & 3u] = uiFirst >> 2;
            }
            else
            {
                // Three or more holders, or one slot that holds the edge twice.
                for (std::uint32_t n = i; n < uiRun; ++n)
                {
                    vWork[pBucket[n].m_uiSlot >> 2].m_auiAcross[pBucket[n].m_uiSlot & 3u] = c_uiShared;
                }
            }
            i = uiRun;
        }
        uiStart = uiEnd;
    }
}

// Gathers as the candidates of the scratch the slots that may hold edge cKey of slot uiSlot, whose edge was
// sOld before (read only while the lists are not kept), and asks for them from memory.
void GatherEdgeHolders(CTessellationScratch& cScratch, bool bLists, std::uint32_t uiSlot, const SHeld& sOld,
                       const OrlIVec2& cKey)
{
    std::vector<std::uint32_t>& vCandidates = cScratch.m_vCandidates;
    const std::vector<SSlot>& vWork = cScratch.m_vWork;
    const std::vector<SEdgeList>& vEdgeLists = cScratch.m_vEdgeLists;
    const std::vector<SEdgeEntry>& vEdgeArena = cScratch.m_vEdgeArena;
    vCandidates.clear();
    if (!bLists)
    {
        // The slot itself, which may hold the edge still, and the one across it.
        vCandidates.push_back(uiSlot);
        if (sOld.m_uiAcross != c_uiAlone)
        {
            vCandidates.push_back(sOld.m_uiAcross);
            __builtin_prefetch(&vWork[sOld.m_uiAcross]);
        }
    }
    else if (static_cast<std::size_t>(cKey.y) < vEdgeLists.size())
    {
        // The list's bounds in locals: the candidates' growth cannot change them.
        const SEdgeList& sList = vEdgeLists[static_cast<std::size_t>(cKey.y)];
        const SEdgeEntry* pEntry = vEdgeArena.data() + sList.m_uiStart;
        const SEdgeEntry* const pEnd = pEntry + sList.m_uiCount;
        const int nOther = cKey.x;
        for (; pEntry != pEnd; ++pEntry)
        {
            if (pEntry->m_nOther == nOther)
            {
                vCandidates.push_back(pEntry->m_uiSlot);
                __builtin_prefetch(&vWork[pEntry->m_uiSlot]);
            }
        }
    }
}

// Starts the lists the splits work in afresh, with room for uiTarget slots and uiRoom positions.
void StartSplitLists(CTessellationScratch& cScratch, unsigned int uiTarget, std::size_t uiRoom)
{
    const std::vector<SSlot>& vWork = cScratch.m_vWork;
    // The heaviest triangle comes from sorted blocks and a heap of the filings of slots, each of which
    // names what the slot held when it was filed, so that a filing of a triangle changed since is
    // skipped; the triangles on an edge come from an index of the slots that held it. Both give what a
    // sort of the whole list and a scan of it gave, without their cost per split. Heavier first; equal
    // weights by the corner indices, the smaller first, then by the slot, the smaller first. The entries
    // are small, with the first corner for most ties; the other two are in the record of the filing.
    // Weights are never NaN.
    std::vector<SFiling>& vFilings = cScratch.m_vFilings;
    vFilings.clear();
    dvskin::ReserveUntouched(
        vFilings, vWork.size() +
                      4 * static_cast<std::size_t>(uiTarget - std::min<std::size_t>(uiTarget, vWork.size())));
    std::vector<SHeapEntry>& vHeap = cScratch.m_vHeap;
    vHeap.clear();
    dvskin::ReserveUntouched(vHeap, vFilings.capacity());
    // The last filing of each slot.
    std::vector<std::uint32_t>& vLatest = cScratch.m_vLatest;
    vLatest.assign(vWork.size(), 0u);
    dvskin::ReserveUntouched(vLatest, uiTarget);
    // Only the heaviest filings are taken from: those whose key is at least the threshold. The lighter
    // ones wait in a plain list, every one of them lighter than any filing taken from, and the heaviest of
    // them move out of it when nothing heavier is left. The many filings that are never taken are so
    // never sorted in.
    std::vector<SHeapEntry>& vLight = cScratch.m_vLight;
    vLight.clear();
    dvskin::ReserveUntouched(vLight, vFilings.capacity());
    // The block of filings moved from the waiting list, sorted once, the heaviest last: it is taken from
    // the end, each time its last entry or the heap's top, whichever is heavier. Only filings made after
    // the block was moved and at least as heavy as its lightest go into the heap, which so stays small.
    std::vector<SHeapEntry>& vRun = cScratch.m_vRun;
    vRun.clear();
    dvskin::ReserveUntouched(vRun, vFilings.capacity());
    std::vector<SHeapEntry>& vRunSpare = cScratch.m_vRunSpare;
    vRunSpare.clear();
    dvskin::ReserveUntouched(vRunSpare, vFilings.capacity());
    // For each edge, under its larger position id, entries with the other id and a slot that holds it.
    // The larger id is the newer position's: its list holds only the edges to positions met before it,
    // so that a split passes over fewer entries than it would under the older one, which every newer
    // neighbour adds to, and the lists in use are those of the recent positions. Every slot holding an
    // edge has an entry there (entries of slots that no longer hold it are dropped when the edge is split;
    // duplicates are possible). Each id's entries lie together in one block of an arena, of 8 at first
    // (a new position has about as many: its list seldom moves), which moves to a block twice as large
    // when it is full; blocks left are used again.
    std::vector<SEdgeList>& vEdgeLists = cScratch.m_vEdgeLists;
    vEdgeLists.clear();
    dvskin::ReserveUntouched(vEdgeLists, uiRoom);
    // The arena keeps the entries of earlier calls (its blocks are taken afresh, from uiArenaUsed on,
    // and an entry is written before it is read), so that its room is not filled again each call.
    std::vector<SEdgeEntry>& vEdgeArena = cScratch.m_vEdgeArena;
    dvskin::ReserveUntouched(vEdgeArena, 16 * uiRoom);
    std::vector<std::vector<std::uint32_t>>& vFreeBlocks = cScratch.m_vFreeBlocks;
    vFreeBlocks.resize(32);
    for (std::vector<std::uint32_t>& vFree : vFreeBlocks)
    {
        vFree.clear();
    }
    std::vector<std::uint32_t>& vCandidates = cScratch.m_vCandidates;
    vCandidates.clear();
}

// Puts the triangles with a corner that lets them be refined in the work list, in order, and the others
// among the kept indices.
void GatherSplitWork(CTessellationScratch& cScratch, const unsigned int* pIndices, unsigned int uiNumIndices)
{
    const std::vector<OrlVec3>& vPositions = cScratch.m_vPositions;
    const std::vector<std::uint8_t>& vRefines = cScratch.m_vRefines;
    TPositionMap& mapPositions = cScratch.m_cPositionIds;
    std::vector<SSlot>& vWork = cScratch.m_vWork;
    vWork.clear();
    dvskin::ReserveUntouched(vWork, uiNumIndices / 3);
    std::vector<unsigned int>& vKept = cScratch.m_vKept;
    vKept.clear();
    for (unsigned int i = 0; i + 2 < uiNumIndices; i += 3)
    {
        const unsigned int* pTri = pIndices + i;
        if ((vRefines[pTri[0]] | vRefines[pTri[1]] | vRefines[pTri[2]]) == 0u)
        {
            vKept.insert(vKept.end(), pTri, pTri + 3);
            continue;
        }
        // Made where it is kept (here and for every triangle below): a record put together aside and
        // then copied is read back before its last writes are through.
        STriangle& sTriangle = vWork.emplace_back().m_sTriangle;
        sTriangle.m_auiIndices[0] = pTri[0];
        sTriangle.m_auiIndices[1] = pTri[1];
        sTriangle.m_auiIndices[2] = pTri[2];
        sTriangle.Compute(vPositions.data(), mapPositions);
    }
}

// Takes the heaviest filing off the heap or the block, whichever is heavier, moving the heaviest waiting
// ones to the block when both are empty; false when none is left.
bool TakeHeaviest(CTessellationScratch& cScratch, std::uint64_t& uiThreshold, const SFilingOrder& fLighter,
                  SHeapEntry& sTop)
{
    const std::vector<SSlot>& vWork = cScratch.m_vWork;
    std::vector<SHeapEntry>& vHeap = cScratch.m_vHeap;
    std::vector<SHeapEntry>& vLight = cScratch.m_vLight;
    std::vector<SHeapEntry>& vRun = cScratch.m_vRun;
    std::vector<SHeapEntry>& vRunSpare = cScratch.m_vRunSpare;
    const std::vector<std::uint32_t>& vLatest = cScratch.m_vLatest;
    if (vHeap.empty() && vRun.empty())
    {
        RefillRun(vLight, vLatest, vRun, vRunSpare, uiThreshold, fLighter);
        if (vRun.empty())
        {
            return false;
        }
    }
    if (!vHeap.empty() && (vRun.empty() || fLighter(vRun.back(), vHeap.front())))
    {
        sTop = PopFiling(vHeap, fLighter);
    }
    else
    {
        sTop = vRun.back();
        vRun.pop_back();
    }
    // The block's next entry is most often the next one taken: its slot is read soon.
    if (!vRun.empty())
    {
        __builtin_prefetch(&vWork[vRun.back().m_uiSlot]);
        __builtin_prefetch(&vLatest[vRun.back().m_uiSlot]);
        if (vRun.size() > 3)
        {
            __builtin_prefetch(&vWork[vRun[vRun.size() - 4].m_uiSlot]);
            __builtin_prefetch(&vLatest[vRun[vRun.size() - 4].m_uiSlot]);
        }
    }
    return true;
}

// Whether slot n holds the edge.
bool Holds(const std::vector<SSlot>& vWork, std::uint32_t n, const OrlIVec2& cKey)
{
    const OrlIVec2* pKeys = vWork[n].m_sTriangle.m_aEdgeKeys;
    return pKeys[0] == cKey || pKeys[1] == cKey || pKeys[2] == cKey;
}

// The edge's entries keep only the slots that still hold it.
void DropFormerHolders(CTessellationScratch& cScratch, const OrlIVec2& cKey)
{
    const std::vector<SSlot>& vWork = cScratch.m_vWork;
    std::vector<SEdgeList>& vEdgeLists = cScratch.m_vEdgeLists;
    if (static_cast<std::size_t>(cKey.y) < vEdgeLists.size())
    {
        SEdgeList& sList = vEdgeLists[static_cast<std::size_t>(cKey.y)];
        SEdgeEntry* pEntries = cScratch.m_vEdgeArena.data() + sList.m_uiStart;
        sList.m_uiCount = static_cast<std::uint32_t>(
            std::remove_if(pEntries, pEntries + sList.m_uiCount,
                           [&](const SEdgeEntry& sEntry)
                           { return sEntry.m_nOther == cKey.x && !Holds(vWork, sEntry.m_uiSlot, cKey); }) -
            pEntries);
    }
}

// Names across the edges of the slots this split changed and made, or the lists from now on. The
// splits met most often are settled at once: one along edge uiEdge of the slot (and edge uiAcross of
// the slot across it, if any), which has a midpoint of a new id, or one at the centre (uiEdge 3),
// which has a centre of a new id, where the corners' ids all differ and no edge was held by two or
// more others; then each new edge under the new id has one other, the one made beside it, and each
// other edge keeps what was across it before.
// False where that is not settled: the lists are needed from then on.
bool MendAcrossAfterSplit(std::vector<SSlot>& vWork, unsigned int uiEdge, unsigned int uiAcross,
                          std::uint32_t uiFirstNew, std::size_t uiFresh, const std::uint32_t* auiOldSlots,
                          unsigned int uiOldSlots, const SHeld* asOld)
{
    const std::uint32_t uiMade = static_cast<std::uint32_t>(vWork.size()) - uiFirstNew;
    const int nFresh = static_cast<int>(uiFresh);
    const std::uint32_t uiS = auiOldSlots[0];
    const OrlIVec2* pS = vWork[uiS].m_sTriangle.m_aEdgeKeys;
    const auto fSet = [&](std::uint32_t n, std::uint32_t ui0, std::uint32_t ui1, std::uint32_t ui2)
    {
        std::uint32_t* pAcross = vWork[n].m_auiAcross;
        pAcross[0] = ui0;
        pAcross[1] = ui1;
        pAcross[2] = ui2;
    };
    // The slot outside across an edge that moved to slot n names n.
    const auto fMoved = [&](const SHeld& sOld, std::uint32_t n)
    {
        if (sOld.m_uiAcross != c_uiAlone)
        {
            Repoint(vWork, sOld.m_uiAcross, sOld.m_cKey, n);
        }
    };
    bool bDone = false;
    if (uiEdge == 3)
    {
        // s0-s1, s1-z, z-s0; s1-s2, s2-z, z-s1; s2-s0, s0-z, z-s2.
        if (uiMade == 2 && uiOldSlots == 1)
        {
            const std::uint32_t uiT1 = uiFirstNew;
            const std::uint32_t uiT2 = uiFirstNew + 1;
            const OrlIVec2* p1 = vWork[uiT1].m_sTriangle.m_aEdgeKeys;
            const OrlIVec2* p2 = vWork[uiT2].m_sTriangle.m_aEdgeKeys;
            const int nZ = pS[1].y;
            const int n0 = pS[2].x;
            const int n1 = pS[1].x;
            const int n2 = p1[1].x;
            if (nZ >= nFresh && pS[2].y == nZ && p1[1].y == nZ && p1[2] == pS[1] && p2[1] == pS[2] &&
                p2[2] == p1[1] && n0 != n1 && n1 != n2 && n0 != n2 && asOld[0].m_uiAcross != c_uiShared &&
                asOld[1].m_uiAcross != c_uiShared && asOld[2].m_uiAcross != c_uiShared)
            {
                fSet(uiS, asOld[0].m_uiAcross, uiT1, uiT2);
                fSet(uiT1, asOld[1].m_uiAcross, uiT2, uiS);
                fSet(uiT2, asOld[2].m_uiAcross, uiS, uiT1);
                fMoved(asOld[1], uiT1);
                fMoved(asOld[2], uiT2);
                bDone = true;
            }
        }
    }
    else if (uiMade == uiOldSlots && uiMade <= 2)
    {
        // a-m, m-c, c-a; m-b, b-c, c-m.
        const std::uint32_t uiT = uiFirstNew;
        const OrlIVec2* pT = vWork[uiT].m_sTriangle.m_aEdgeKeys;
        const SHeld& sCA = asOld[(uiEdge + 2) % 3];
        const SHeld& sBC = asOld[(uiEdge + 1) % 3];
        const int nM = pS[0].y;
        const int nA = pS[0].x;
        const int nC = pS[1].x;
        const int nB = pT[0].x;
        bool bSettled = nM >= nFresh && pS[1].y == nM && pT[0].y == nM && pT[2] == pS[1] &&
                        pS[2] == sCA.m_cKey && pT[1] == sBC.m_cKey && nA != nB && nA != nC && nB != nC &&
                        sCA.m_uiAcross != c_uiShared && sBC.m_uiAcross != c_uiShared;
        if (bSettled && uiOldSlots == 2)
        {
            // p-m, m-r, r-p; m-q, q-r, r-m, where p has b's id and q a's.
            const std::uint32_t uiX = auiOldSlots[1];
            const std::uint32_t uiY = uiFirstNew + 1;
            const OrlIVec2* pX = vWork[uiX].m_sTriangle.m_aEdgeKeys;
            const OrlIVec2* pY = vWork[uiY].m_sTriangle.m_aEdgeKeys;
            const SHeld& sRP = asOld[3 + (uiAcross + 2) % 3];
            const SHeld& sQR = asOld[3 + (uiAcross + 1) % 3];
            const int nR = pX[1].x;
            bSettled = pX[0].y == nM && pX[0].x == nB && pX[1].y == nM && pY[0].y == nM && pY[0].x == nA &&
                       pY[2] == pX[1] && pX[2] == sRP.m_cKey && pY[1] == sQR.m_cKey && nR != nA && nR != nB &&
                       nR != nC && sRP.m_uiAcross != c_uiShared && sQR.m_uiAcross != c_uiShared;
            if (bSettled)
            {
                fSet(uiS, uiY, uiT, sCA.m_uiAcross);
                fSet(uiT, uiX, sBC.m_uiAcross, uiS);
                fSet(uiX, uiT, uiY, sRP.m_uiAcross);
                fSet(uiY, uiS, sQR.m_uiAcross, uiX);
                fMoved(sBC, uiT);
                fMoved(sQR, uiY);
                bDone = true;
            }
        }
        else if (bSettled && asOld[uiEdge].m_uiAcross == c_uiAlone)
        {
            fSet(uiS, c_uiAlone, uiT, sCA.m_uiAcross);
            fSet(uiT, c_uiAlone, sBC.m_uiAcross, uiS);
            fMoved(sBC, uiT);
            bDone = true;
        }
    }
    if (bDone)
    {
        return true;
    }
    std::uint32_t auiNew[8];
    unsigned int uiNewSlots = 0;
    for (unsigned int i = 0; i < uiOldSlots; ++i)
    {
        auiNew[uiNewSlots++] = auiOldSlots[i];
    }
    for (std::size_t n = uiFirstNew; n < vWork.size() && uiNewSlots < 8; ++n)
    {
        auiNew[uiNewSlots++] = static_cast<std::uint32_t>(n);
    }
    return uiNewSlots - uiOldSlots == uiMade &&
           MendAcross(vWork, auiOldSlots, uiOldSlots, asOld, auiNew, uiNewSlots, uiFresh);
}

} // namespace

void CSkin::Tesselate(float fGrowth)
{
    CTessellationScratch cScratch;
    Tesselate(fGrowth, cScratch);
}

void CSkin::Tesselate(float fGrowth, CTessellationScratch& cScratch)
{
    if (m_uiNumIndices == 0 || m_uiNumVertices == 0)
    {
        return;
    }
    // Each split adds a vertex for about every new triangle: room for that many (within reason) at once.
    const double dGrown = static_cast<double>(m_uiNumIndices / 3) * static_cast<double>(fGrowth);
    const std::size_t uiGrown =
        dGrown > 0.0 ? static_cast<std::size_t>(std::min(dGrown, static_cast<double>(1u << 24))) : 0u;
    const std::size_t uiRoom = m_uiNumVertices + uiGrown;
    const float fBase = GatherVertexFacts(m_pVertices, m_uiNumVertices, uiRoom, cScratch);
    std::vector<OrlVec3>& vPositions = cScratch.m_vPositions;
    TPositionMap& mapPositions = cScratch.m_cPositionIds;
    mapPositions.Reset(fBase / fGrowth);
    // About one position for every two new triangles where they share their midpoints (a little more).
    mapPositions.Reserve(m_uiNumVertices + uiGrown / 2 + uiGrown / 8, uiRoom);

    using SSlot = CTessellationScratch::SSlot;
    std::vector<SSlot>& vWork = cScratch.m_vWork;
    GatherSplitWork(cScratch, m_pIndices.get(), m_uiNumIndices);
    const unsigned int uiOriginal = m_uiNumVertices;
    // The vertex records: a new vertex is at first only its position and its corners, and its record is
    // made later (all of those not made yet, in order, when a record is needed, and at the end), so that
    // the splits do not read and write whole records one at a time. vMade holds the records made so far
    // of the new vertices (vertex uiOriginal on); the skin's own stay where they are until the end.
    std::vector<CSkinVertex>& vMade = cScratch.m_vMade;
    std::vector<CSkinVertexExtra>& vMadeExtras = cScratch.m_vMadeExtras;
    vMade.clear();
    vMadeExtras.clear();
    const SVertexRecords sRecords{m_pVertices, m_pExtras, uiOriginal, cScratch};
    using SCorners = CTessellationScratch::SCorners;
    // The corners of each new vertex, from vertex uiOriginal on.
    std::vector<SCorners>& vCorners = cScratch.m_vCorners;
    vCorners.clear();
    dvskin::ReserveUntouched(vCorners, uiRoom - uiOriginal);
    // A factor that is not a number grows nothing; the count is kept within what indices can name.
    const float fWanted = static_cast<float>(vWork.size()) * (fGrowth + 1.0f) + 0.4f;
    const unsigned int uiTarget = std::isnan(fWanted)
                                      ? static_cast<unsigned int>(vWork.size())
                                      : static_cast<unsigned int>(std::min(std::max(fWanted, 0.0f), 1.0e9f));
    dvskin::ReserveUntouched(vWork, uiTarget);

    StartSplitLists(cScratch, uiTarget, uiRoom);
    std::vector<SFiling>& vFilings = cScratch.m_vFilings;
    const SFilingOrder fLighter{vFilings};
    std::vector<SHeapEntry>& vHeap = cScratch.m_vHeap;
    std::vector<std::uint32_t>& vLatest = cScratch.m_vLatest;
    std::vector<SHeapEntry>& vLight = cScratch.m_vLight;
    std::uint64_t uiThreshold = ~std::uint64_t(0);
    std::vector<SEdgeList>& vEdgeLists = cScratch.m_vEdgeLists;
    std::vector<SEdgeEntry>& vEdgeArena = cScratch.m_vEdgeArena;
    std::size_t uiArenaUsed = 0;
    std::vector<std::uint32_t>& vCandidates = cScratch.m_vCandidates;
    // While every edge's holders are known from the slots beside it, the lists are not kept: each edge of a
    // slot names the one other slot that holds its key (once, and the slot itself holds it once), or none,
    // or that more do. A split then finds the slots on its edge there, and works out what the
    // slots it changed and made hold from what they held before and from the ids it made: an edge under an
    // id made in the split is held by no slot but those; any other edge they hold now they held before
    // (or the split cannot tell who else holds it). Where that does not settle every edge, or where two
    // or more others hold an edge a split meets, the lists are made from the slots as they stand and are
    // kept from then on: both ways give the same slots on an edge.
    bool bLists = false;
    // Files slot n as it now stands, with the edges of uiEdges (bit e for edge e) as new to it: the others
    // the slot held before under the same keys. Its corners come from the caller, as the slot's own were
    // just written one at a time (read back two at once, they would wait for those writes to be through).
    const auto fFile = [&](std::size_t n, unsigned int uiEdges, std::uint32_t uiFirst, std::uint32_t uiSecond,
                           std::uint32_t uiThird)
    {
        if (n >= vLatest.size())
        {
            // Room for a stretch of slots at once (slots past the last filed are never read).
            vLatest.resize(std::max(n + 1, std::min(vLatest.capacity(), vLatest.size() + 4096)), 0u);
        }
        const STriangle& sTriangle = vWork[n].m_sTriangle;
        const std::uint32_t uiFiling = static_cast<std::uint32_t>(vFilings.size());
        SFiling& sFiling = vFilings.emplace_back();
        sFiling.m_uiSecond = uiSecond;
        sFiling.m_uiThird = uiThird;
        vLatest[n] = uiFiling;
        const std::uint64_t uiKey = FilingKey(sTriangle.m_fWeight, uiFirst);
        if (uiKey >= uiThreshold)
        {
            PushFiling(vHeap, SHeapEntry{uiKey, static_cast<std::uint32_t>(n), uiFiling}, fLighter);
        }
        else
        {
            SHeapEntry& sEntry = vLight.emplace_back();
            sEntry.m_uiKey = uiKey;
            sEntry.m_uiSlot = static_cast<std::uint32_t>(n);
            sEntry.m_uiFiling = uiFiling;
        }
        if (bLists)
        {
            for (int e = 0; e < 3; ++e)
            {
                if ((uiEdges & (1u << e)) != 0)
                {
                    AddEdge(cScratch, uiArenaUsed, sTriangle.m_aEdgeKeys[e], static_cast<std::uint32_t>(n));
                }
            }
        }
    };
    // Gives up what the slots name across their edges for the lists, made from every slot as it stands.
    const auto fStartLists = [&]()
    {
        bLists = true;
        AddEveryEdge(cScratch, uiArenaUsed);
    };
    // Appends the triangle of corners a, b, c and files it.
    const auto fAppendTriangle = [&](unsigned int a, unsigned int b, unsigned int c)
    {
        STriangle& sNew = vWork.emplace_back().m_sTriangle;
        sNew.m_auiIndices[0] = a;
        sNew.m_auiIndices[1] = b;
        sNew.m_auiIndices[2] = c;
        sNew.Compute(vPositions.data(), mapPositions);
        fFile(vWork.size() - 1, 7u, a, b, c);
    };
    for (std::size_t n = 0; n < vWork.size(); ++n)
    {
        const std::uint32_t* pCorners = vWork[n].m_sTriangle.m_auiIndices;
        fFile(n, 7u, pCorners[0], pCorners[1], pCorners[2]);
    }
    if (!bLists)
    {
        NameAcrossFromEdges(vWork, mapPositions.size(), cScratch);
    }

    while (vWork.size() < uiTarget)
    {
        SHeapEntry sTop;
        if (!TakeHeaviest(cScratch, uiThreshold, fLighter, sTop))
        {
            break;
        }
        const std::uint32_t uiFiling = sTop.m_uiFiling;
        const std::size_t uiSlot = sTop.m_uiSlot;
        if (vLatest[uiSlot] != uiFiling)
        {
            continue;
        }
        const STriangle sSplit = vWork[uiSlot].m_sTriangle;
        // The ids and slots from here on are made by this split.
        const std::size_t uiFresh = mapPositions.size();
        const std::uint32_t uiFirstNew = static_cast<std::uint32_t>(vWork.size());
        // The split slot's edges as they were, and the changed slots that were there before it.
        SHeld asOld[9];
        std::uint32_t auiOldSlots[3] = {static_cast<std::uint32_t>(uiSlot), 0u, 0u};
        unsigned int uiOldSlots = 1;
        if (!bLists)
        {
            for (std::uint32_t e = 0; e < 3; ++e)
            {
                asOld[e] = SHeld{sSplit.m_aEdgeKeys[e], static_cast<std::uint32_t>(uiSlot), e,
                                 vWork[uiSlot].m_auiAcross[e]};
            }
        }
        const auto fMendSplit = [&](unsigned int uiEdge, unsigned int uiAcross)
        {
            if (!bLists && !MendAcrossAfterSplit(vWork, uiEdge, uiAcross, uiFirstNew, uiFresh, auiOldSlots,
                                                 uiOldSlots, asOld))
            {
                fStartLists();
            }
        };
        const unsigned int* s = sSplit.m_auiIndices;
        const float afLengths[3] = {(vPositions[s[0]] - vPositions[s[1]]).Length(),
                                    (vPositions[s[1]] - vPositions[s[2]]).Length(),
                                    (vPositions[s[2]] - vPositions[s[0]]).Length()};
        int k = 0;
        for (int e = 1; e < 3; ++e)
        {
            if (afLengths[e] > afLengths[k])
            {
                k = e;
            }
        }
        const float fShortest = std::min(std::min(afLengths[0], afLengths[1]), afLengths[2]);
        if (afLengths[k] / fShortest > 1.25f)
        {
            const unsigned int a = s[k];
            const unsigned int b = s[(k + 1) % 3];
            const unsigned int c = s[(k + 2) % 3];
            const unsigned int auiEnds[2] = {a, b};
            const unsigned int m = AppendMean(cScratch, auiEnds, 2);
            const OrlIVec2 cKey = sSplit.m_aEdgeKeys[k];
            if (!bLists && asOld[k].m_uiAcross == c_uiShared)
            {
                fStartLists();
            }
            // The edge's entries are read once both halves are filed.
            if (static_cast<std::size_t>(cKey.y) < vEdgeLists.size())
            {
                const SEdgeList& sList = vEdgeLists[static_cast<std::size_t>(cKey.y)];
                __builtin_prefetch(vEdgeArena.data() + sList.m_uiStart);
            }
            STriangle& sFront = vWork[uiSlot].m_sTriangle;
            sFront.m_auiIndices[0] = a;
            sFront.m_auiIndices[1] = m;
            sFront.m_auiIndices[2] = c;
            sFront.Compute(vPositions.data(), mapPositions);
            // The slots that hold the edge, gathered before the halves are filed and asked for from
            // memory while the second half is made. The split slot has its entry already (it held the
            // edge); of the filings to come only the second half's slot can add one.
            GatherEdgeHolders(cScratch, bLists, static_cast<std::uint32_t>(uiSlot), asOld[k], cKey);
            // c-a was the slot's before.
            fFile(uiSlot, 3u, a, m, c);
            fAppendTriangle(m, b, c);
            // Only the triangles present now: a split edge shorter than the position tolerance gives
            // halves that match the edge again, and taking them too need not end. The slots that hold
            // the edge, in slot order.
            const std::size_t uiPresent = vWork.size();
            if (Holds(vWork, static_cast<std::uint32_t>(uiPresent - 1), cKey))
            {
                vCandidates.push_back(static_cast<std::uint32_t>(uiPresent - 1));
            }
            std::sort(vCandidates.begin(), vCandidates.end());
            vCandidates.erase(std::unique(vCandidates.begin(), vCandidates.end()), vCandidates.end());
            // The edge of the slot across that was split.
            unsigned int uiAcrossEdge = 0;
            for (const std::uint32_t n : vCandidates)
            {
                if (n >= uiPresent)
                {
                    continue;
                }
                int j = 0;
                while (j < 3 && vWork[n].m_sTriangle.m_aEdgeKeys[j] != cKey)
                {
                    ++j;
                }
                if (j == 3)
                {
                    continue;
                }
                if (!bLists && n != uiSlot && n < uiFirstNew)
                {
                    // At most the slot across the edge.
                    if (uiOldSlots == 3)
                    {
                        fStartLists();
                    }
                    else
                    {
                        for (std::uint32_t e = 0; e < 3; ++e)
                        {
                            asOld[3 * uiOldSlots + e] =
                                SHeld{vWork[n].m_sTriangle.m_aEdgeKeys[e], n, e, vWork[n].m_auiAcross[e]};
                        }
                        auiOldSlots[uiOldSlots++] = n;
                        uiAcrossEdge = static_cast<unsigned int>(j);
                    }
                }
                const unsigned int p = vWork[n].m_sTriangle.m_auiIndices[j];
                const unsigned int q = vWork[n].m_sTriangle.m_auiIndices[(j + 1) % 3];
                const unsigned int r = vWork[n].m_sTriangle.m_auiIndices[(j + 2) % 3];
                const unsigned int uiMid = NeighbourMidpoint(sRecords, cScratch, p, q);
                STriangle& sNeighbour = vWork[n].m_sTriangle;
                sNeighbour.m_auiIndices[0] = p;
                sNeighbour.m_auiIndices[1] = uiMid;
                sNeighbour.m_auiIndices[2] = r;
                sNeighbour.Compute(vPositions.data(), mapPositions);
                // r-p was the slot's before.
                fFile(n, 3u, p, uiMid, r);
                fAppendTriangle(uiMid, q, r);
            }
            if (!bLists)
            {
                fMendSplit(static_cast<unsigned int>(k), uiAcrossEdge);
            }
            else
            {
                DropFormerHolders(cScratch, cKey);
            }
        }
        else
        {
            const unsigned int z = AppendMean(cScratch, s, 3);
            STriangle& sFirst = vWork[uiSlot].m_sTriangle;
            sFirst.m_auiIndices[0] = s[0];
            sFirst.m_auiIndices[1] = s[1];
            sFirst.m_auiIndices[2] = z;
            sFirst.Compute(vPositions.data(), mapPositions);
            // s0-s1 was the slot's before.
            fFile(uiSlot, 6u, s[0], s[1], z);
            fAppendTriangle(s[1], s[2], z);
            fAppendTriangle(s[2], s[0], z);
            if (!bLists)
            {
                fMendSplit(3u, 0u);
            }
        }
    }

    StoreTessellation(uiOriginal, cScratch);
}

void CSkin::StoreTessellation(unsigned int uiOriginal, const CTessellationScratch& cScratch)
{
    using SCorners = CTessellationScratch::SCorners;
    const std::vector<OrlVec3>& vPositions = cScratch.m_vPositions;
    const std::vector<SSlot>& vWork = cScratch.m_vWork;
    const std::vector<unsigned int>& vKept = cScratch.m_vKept;
    const std::vector<CSkinVertex>& vMade = cScratch.m_vMade;
    const std::vector<CSkinVertexExtra>& vMadeExtras = cScratch.m_vMadeExtras;
    const std::vector<CTessellationScratch::SCorners>& vCorners = cScratch.m_vCorners;
    // The skin's records: its own, those made already, then the rest made in place, from corners that are
    // in the skin by then. A new block is not filled first, as every record in it is written; the old one
    // is kept until its records are copied.
    const unsigned int uiNumVertices = static_cast<unsigned int>(vPositions.size());
    std::unique_ptr<unsigned char[], SBlockRelease> pOldBlock;
    if (uiNumVertices > m_uiVertexCapacity)
    {
        const CSkinVertex* pOldVertices = m_pVertices;
        const CSkinVertexExtra* pOldExtras = m_pExtras;
        pOldBlock = std::move(m_pBlock);
        AllocateVertexBlock(uiNumVertices, false);
        for (unsigned int i = 0; i < uiOriginal; ++i)
        {
            new (m_pVertices + i) CSkinVertex(pOldVertices[i]);
            new (m_pExtras + i) CSkinVertexExtra(pOldExtras[i]);
        }
    }
    m_uiNumVertices = uiNumVertices;
    m_uiAllocatedVertices = uiNumVertices;
    for (std::size_t i = 0; i < vMade.size(); ++i)
    {
        new (m_pVertices + uiOriginal + i) CSkinVertex(vMade[i]);
        new (m_pExtras + uiOriginal + i) CSkinVertexExtra(vMadeExtras[i]);
    }
    // The corners of the record made some places on are asked for from memory ahead.
    constexpr std::size_t c_uiAhead = 8;
    for (std::size_t i = uiOriginal + vMade.size(); i < uiNumVertices; ++i)
    {
        if (i + c_uiAhead < uiNumVertices)
        {
            const SCorners& sAhead = vCorners[i + c_uiAhead - uiOriginal];
            for (unsigned int k = 0; k < sAhead.m_uiCount; ++k)
            {
                const unsigned char* pVertex =
                    reinterpret_cast<const unsigned char*>(m_pVertices + sAhead.m_auiCorners[k]);
                const unsigned char* pExtra =
                    reinterpret_cast<const unsigned char*>(m_pExtras + sAhead.m_auiCorners[k]);
                for (std::size_t uiByte = 0; uiByte < sizeof(CSkinVertex); uiByte += 64)
                {
                    __builtin_prefetch(pVertex + uiByte);
                }
                __builtin_prefetch(pVertex + sizeof(CSkinVertex) - 1);
                __builtin_prefetch(pExtra);
                __builtin_prefetch(pExtra + sizeof(CSkinVertexExtra) - 1);
            }
        }
        const SCorners& sCorners = vCorners[i - uiOriginal];
        const CSkinVertex* apCorners[3];
        const CSkinVertexExtra* apExtras[3];
        for (unsigned int k = 0; k < sCorners.m_uiCount; ++k)
        {
            apCorners[k] = m_pVertices + sCorners.m_auiCorners[k];
            apExtras[k] = m_pExtras + sCorners.m_auiCorners[k];
        }
        // Made where it is kept (its corners come before it).
        CSkinVertex* pMean = new (m_pVertices + i) CSkinVertex();
        CSkinVertexExtra* pMeanExtra = new (m_pExtras + i) CSkinVertexExtra();
        MakeMeanVertex(apCorners, apExtras, sCorners.m_uiCount, *pMean, *pMeanExtra);
    }
    SetNumIndices(static_cast<unsigned int>(vKept.size() + 3 * vWork.size()));
    unsigned int* pIndices = std::copy(vKept.begin(), vKept.end(), m_pIndices.get());
    // Three words at a time, written one by one (a copy of three words is a call of its own).
    for (const SSlot& sSlot : vWork)
    {
        pIndices[0] = sSlot.m_sTriangle.m_auiIndices[0];
        pIndices[1] = sSlot.m_sTriangle.m_auiIndices[1];
        pIndices[2] = sSlot.m_sTriangle.m_auiIndices[2];
        pIndices += 3;
    }
}

void CSkin::Quadify()
{
    ClearQuadIndices(false);
    if (m_uiNumIndices < 3)
    {
        return;
    }
    const std::size_t uiTriangles = m_uiNumIndices / 3;
    std::vector<STriangle> vTriangles(uiTriangles);
    dvskin::ParallelFor(
        uiTriangles,
        [&](std::size_t t)
        {
            STriangle& sTriangle = vTriangles[t];
            std::copy(m_pIndices.get() + 3 * t, m_pIndices.get() + 3 * t + 3, sTriangle.m_auiIndices);
            for (int e = 0; e < 3; ++e)
            {
                const int nStart = static_cast<int>(sTriangle.m_auiIndices[e]);
                const int nEnd = static_cast<int>(sTriangle.m_auiIndices[(e + 1) % 3]);
                sTriangle.m_aEdgeKeys[e] = OrlIVec2(std::min(nStart, nEnd), std::max(nStart, nEnd));
            }
        });

    std::map<OrlIVec2, CQuadCandidateArray<5>, EdgeComparator> mapEdges;
    for (std::size_t t = 0; t < uiTriangles; ++t)
    {
        for (const OrlIVec2& cKey : vTriangles[t].m_aEdgeKeys)
        {
            CQuadCandidateArray<5>& sEntry = mapEdges[cKey];
            if (sEntry.m_uiCount < 5)
            {
                sEntry.m_auiTriangles[sEntry.m_uiCount++] = static_cast<std::uint32_t>(t);
            }
        }
    }

    const CSkinVertex* pVertices = m_pVertices;
    std::vector<SQuadCandidate> vCandidates;
    vCandidates.reserve(uiTriangles * 3 / 2);
    const std::int64_t nTriangles = static_cast<std::int64_t>(uiTriangles);
    const bool bParallel = dvskin::WorthThreads(uiTriangles);
    dvthreads::CRegionErrors cErrors;
#pragma omp parallel if (bParallel)
    {
        std::vector<SQuadCandidate> vLocal;
#pragma omp for schedule(static)
        for (std::int64_t t = 0; t < nTriangles; ++t)
        {
            if (cErrors.HasFailed())
            {
                continue;
            }
            try
            {
                const STriangle& sT = vTriangles[static_cast<std::size_t>(t)];
                for (std::uint32_t e = 0; e < 3; ++e)
                {
                    const auto it = mapEdges.find(sT.m_aEdgeKeys[e]);
                    if (it == mapEdges.end())
                    {
                        continue;
                    }
                    for (unsigned int n = 0; n < it->second.m_uiCount; ++n)
                    {
                        const std::uint32_t u = it->second.m_auiTriangles[n];
                        if (static_cast<std::int64_t>(u) <= t)
                        {
                            continue;
                        }
                        const STriangle& sU = vTriangles[u];
                        const OrlIVec2& cKey = sT.m_aEdgeKeys[e];
                        int o = 0;
                        while (o < 3 && (static_cast<int>(sU.m_auiIndices[o]) == cKey.x ||
                                         static_cast<int>(sU.m_auiIndices[o]) == cKey.y))
                        {
                            ++o;
                        }
                        if (o == 3)
                        {
                            continue;
                        }
                        const std::uint32_t uiOther = sU.m_auiIndices[o];
                        const std::uint32_t* T = sT.m_auiIndices;
                        SQuadCandidate sCandidate{
                            static_cast<std::uint32_t>(t), u, e, {T[0], T[1], T[2], T[2]}, 0.0f};
                        std::uint32_t* q = sCandidate.m_auiCorners;
                        if (e == 0)
                        {
                            q[1] = uiOther;
                            q[2] = T[1];
                            q[3] = T[2];
                        }
                        else if (e == 1)
                        {
                            q[2] = uiOther;
                            q[3] = T[2];
                        }
                        else
                        {
                            q[3] = uiOther;
                        }
                        sCandidate.m_fScore =
                            QuadScore(pVertices[q[0]].m_vecPosition, pVertices[q[1]].m_vecPosition,
                                      pVertices[q[2]].m_vecPosition, pVertices[q[3]].m_vecPosition);
                        vLocal.push_back(sCandidate);
                    }
                }
            }
            catch (...)
            {
                cErrors.KeepCurrent();
            }
        }
        // An exception must not leave the critical section.
        std::exception_ptr pError;
#pragma omp critical(QUADIFY_CANDIDATES)
        pError =
            dvthreads::Caught([&] { vCandidates.insert(vCandidates.end(), vLocal.begin(), vLocal.end()); });
        if (pError)
        {
            cErrors.Run([&] { std::rethrow_exception(pError); });
        }
    }
    cErrors.Rethrow();
    std::sort(vCandidates.begin(), vCandidates.end(), BetterCandidate);

    std::vector<unsigned int> vQuads;
    vQuads.reserve(4 * uiTriangles);
    for (const SQuadCandidate& sCandidate : vCandidates)
    {
        STriangle& sFirst = vTriangles[sCandidate.m_uiFirst];
        STriangle& sSecond = vTriangles[sCandidate.m_uiSecond];
        if (sFirst.m_bPaired || sSecond.m_bPaired)
        {
            continue;
        }
        vQuads.insert(vQuads.end(), sCandidate.m_auiCorners, sCandidate.m_auiCorners + 4);
        sFirst.m_bPaired = true;
        sSecond.m_bPaired = true;
    }
    // Each quad's first diagonal (first and third corner) gives the two halves with the smaller sum of
    // squared areas.
    dvskin::ParallelFor(vQuads.size() / 4,
                        [&](std::size_t n)
                        {
                            unsigned int* q = vQuads.data() + 4 * n;
                            const OrlVec3& A = pVertices[q[0]].m_vecPosition;
                            const OrlVec3& B = pVertices[q[1]].m_vecPosition;
                            const OrlVec3& C = pVertices[q[2]].m_vecPosition;
                            const OrlVec3& D = pVertices[q[3]].m_vecPosition;
                            const float fAC =
                                (B - A).Cross(C - A).LengthSquared() + (C - A).Cross(D - A).LengthSquared();
                            const float fBD =
                                (A - B).Cross(D - B).LengthSquared() + (C - B).Cross(D - B).LengthSquared();
                            if (fAC > fBD)
                            {
                                std::rotate(q, q + 1, q + 4);
                            }
                        });
    for (const STriangle& sTriangle : vTriangles)
    {
        if (!sTriangle.m_bPaired)
        {
            vQuads.insert(vQuads.end(), sTriangle.m_auiIndices, sTriangle.m_auiIndices + 3);
            vQuads.push_back(sTriangle.m_auiIndices[2]);
        }
    }
    SetNumQuadIndices(static_cast<unsigned int>(vQuads.size()));
    std::copy(vQuads.begin(), vQuads.end(), m_pQuadIndices.get());
}
