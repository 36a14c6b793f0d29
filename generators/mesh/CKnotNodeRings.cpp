// Ring lists into skins: the knot's builders hand over R rings of P points taken from the parent's
// surface; the points get frames from the ring geometry, texture u continuous with the parent, and the
// rings are joined by strips of triangles (and quads where the model keeps them).
#include "generators/mesh/CKnotNode.h"

#include "generators/kind/KindVectors.h"
#include "generators/kind/SkinVertexColumns.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace
{
// Below this length a ring's around or across step is taken as no step: the ring has collapsed.
constexpr float c_fLeastStep = 0.01f;

OrlVec3 Unit(const OrlVec3& v)
{
    return v.LengthSquared() > 0.0f ? dvkind::Normalized(v) : v;
}

// Unit on four vectors side by side.
dvcolumns::SVec4x3 UnitColumns(const dvcolumns::SVec4x3& v)
{
    return dvcolumns::UnitWherePositive(v);
}

// The triangles of every strip but the last of a grid of m_nRings rings of m_nPoints points (none yet: 0
// rings).
struct SStripCache
{
    int m_nRings = 0;
    int m_nPoints = 0;
    std::vector<unsigned int> m_vIndices;
};

// The strip caches of the last few grids of different counts: a knot's three parts mostly have two or
// three grids between them (the rim's rings and its lip ring, the wall's and the core's), which one cache
// would give up at every part. A grid of other counts takes the cache written longest ago.
struct SStripCaches
{
    static constexpr std::size_t c_uiCaches = 4;
    SStripCache m_asCaches[c_uiCaches];
    std::size_t m_uiNext = 0;

    // The cache of the grid's counts when one holds them, else the one it may be written into (empty).
    SStripCache& Find(int nRings, int nPoints, bool& bKept)
    {
        for (SStripCache& sCache : m_asCaches)
        {
            if (sCache.m_nRings == nRings && sCache.m_nPoints == nPoints)
            {
                bKept = true;
                return sCache;
            }
        }
        bKept = false;
        SStripCache& sCache = m_asCaches[m_uiNext];
        m_uiNext = (m_uiNext + 1) % c_uiCaches;
        sCache.m_nRings = 0;
        sCache.m_nPoints = 0;
        return sCache;
    }
};

struct SFrame
{
    OrlVec3 m_vecNormal{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecBinormal{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecTangent{0.0f, 0.0f, 0.0f};
};

// The sums of the frames of a ring's nPoints points.
SFrame SumOf(const CSkinVertex* pRing, int nPoints)
{
    SFrame sSum;
    for (int j = 0; j < nPoints; ++j)
    {
        const CSkinVertex& cVertex = pRing[j];
        sSum.m_vecNormal = sSum.m_vecNormal + cVertex.m_vecNormal;
        sSum.m_vecBinormal = sSum.m_vecBinormal + cVertex.m_vecBinormal;
        sSum.m_vecTangent = sSum.m_vecTangent + cVertex.m_vecTangent;
    }
    return sSum;
}

void SetFrame(CSkinVertex* pRing, int nPoints, const SFrame& sFrame)
{
    for (int j = 0; j < nPoints; ++j)
    {
        CSkinVertex& cVertex = pRing[j];
        cVertex.m_vecNormal = sFrame.m_vecNormal;
        cVertex.m_vecBinormal = sFrame.m_vecBinormal;
        cVertex.m_vecTangent = sFrame.m_vecTangent;
    }
}
} // namespace

void CKnotNode::ComputeSkinsFromRing(CSkin& cSkin, RingList& vRings, bool bKeepFirstRing, bool bWrapU,
                                     bool bRingFrames, bool bFlatLastRing, const OrlVec2& vecURange,
                                     bool bQuads)
{
    const int R = static_cast<int>(vRings.size());
    const int P = R > 0 ? static_cast<int>(vRings[0].m_vVertices.size()) : 0;
    if (R < 2 || P < 2)
    {
        cSkin.Clear();
        return;
    }
    cSkin.SetNumVertices(static_cast<unsigned int>(P) * static_cast<unsigned int>(R));
    CSkinVertex* pVertices = cSkin.GetVertices();
    CSkinVertexExtra* pExtras = cSkin.GetExtras();
    for (const SRing& sRing : vRings)
    {
        pVertices = std::copy(sRing.m_vVertices.begin(), sRing.m_vVertices.end(), pVertices);
        pExtras = std::copy(sRing.m_vExtras.begin(), sRing.m_vExtras.end(), pExtras);
    }
    ComputeSkinFromRings(cSkin, R, P, bKeepFirstRing, bWrapU, bRingFrames, bFlatLastRing, vecURange, bQuads);
}

namespace
{
// The triangles of a grid of R rings of P points (as strips of two rings) and, with bQuads, its quads.
void WriteGridIndices(CSkin& cSkin, int R, int P, bool bQuads)
{
    const unsigned int uiCells = static_cast<unsigned int>(P - 1) * static_cast<unsigned int>(R - 1);
    cSkin.SetNumIndices(uiCells * 6);
    unsigned int uiCursor = 0;
    // The strip of two rings: the thread's own, kept from call to call.
    thread_local std::vector<unsigned int> t_vStrip;
    std::vector<unsigned int>& vStrip = t_vStrip;
    vStrip.resize(2 * static_cast<std::size_t>(P));
    const auto Index = [P](int i, int j) { return static_cast<unsigned int>(i * P + j); };
    // The strips' triangles depend on the counts alone: those of every strip but the last are the thread's
    // own from an earlier grid of as many rings and points, and the last strip is added as before, which
    // leaves the skin's strip state as the whole run of strips leaves it.
    thread_local SStripCaches t_sStrips;
    bool bKept = false;
    SStripCache& sStrips = t_sStrips.Find(R, P, bKept);
    if (bKept)
    {
        std::copy(sStrips.m_vIndices.begin(), sStrips.m_vIndices.end(), cSkin.GetIndices());
        uiCursor = static_cast<unsigned int>(sStrips.m_vIndices.size());
    }
    for (int r = bKept ? R - 2 : 0; r + 1 < R; ++r)
    {
        if (r + 2 == R && !bKept)
        {
            sStrips.m_vIndices.assign(cSkin.GetIndices(), cSkin.GetIndices() + uiCursor);
            sStrips.m_nRings = R;
            sStrips.m_nPoints = P;
        }
        for (int j = 0; j < P; ++j)
        {
            vStrip[2 * static_cast<std::size_t>(j)] = Index(r + 1, j);
            vStrip[2 * static_cast<std::size_t>(j) + 1] = Index(r, j);
        }
        cSkin.StartNewStrip();
        cSkin.AddStrip(uiCursor, vStrip.data(), vStrip.size());
    }
    cSkin.FinalizeStrips(uiCursor);

    if (!bQuads)
    {
        cSkin.SetNumQuadIndices(0);
        return;
    }
    cSkin.SetNumQuadIndices(uiCells * 4);
    unsigned int* pQuads = cSkin.GetQuadIndices();
    for (int r = 0; r + 1 < R; ++r)
    {
        for (int j = 0; j + 1 < P; ++j)
        {
            *pQuads++ = Index(r + 1, j + 1);
            *pQuads++ = Index(r + 1, j);
            *pQuads++ = Index(r, j);
            *pQuads++ = Index(r, j + 1);
        }
    }
}
} // namespace

void CKnotNode::ComputeSkinFromRings(CSkin& cSkin, int R, int P, bool bKeepFirstRing, bool bWrapU,
                                     bool bRingFrames, bool bFlatLastRing, const OrlVec2& vecURange,
                                     bool bQuads)
{
    if (R < 2 || P < 2)
    {
        cSkin.Clear();
        return;
    }
    CSkinVertex* const pVertices = cSkin.GetVertices();
    const CSkinVertexExtra* const pExtras = cSkin.GetExtras();
    const float fPeriod = pExtras[0].m_afInterpolatedValues[1] - pExtras[0].m_afInterpolatedValues[0];
    const auto Point = [pVertices, P](int i, int j) -> CSkinVertex& { return pVertices[i * P + j]; };

    // The rings whose frames collapsed: the thread's own, kept from call to call.
    thread_local std::vector<char> t_vDegenerate;
    std::vector<char>& vDegenerate = t_vDegenerate;
    vDegenerate.assign(static_cast<std::size_t>(R), 0);
    // One point's frame from its neighbours' steps around and across the ring (a and b, their unit
    // vectors; the steps' lengths short), as the point's turn in the ring comes: its normal always; its
    // tangent and binormal unless the ring has collapsed so far, and the seam's two points one frame.
    const auto Commit = [&](int i, int j, const OrlVec3& vecNormal, const OrlVec3& vecTangent,
                            const OrlVec3& vecBinormal, bool bShort)
    {
        CSkinVertex& cPoint = Point(i, j);
        cPoint.m_vecNormal = vecNormal;
        if (bShort)
        {
            vDegenerate[static_cast<std::size_t>(i)] = 1;
        }
        if (vDegenerate[static_cast<std::size_t>(i)])
        {
            return;
        }
        cPoint.m_vecTangent = vecTangent;
        cPoint.m_vecBinormal = vecBinormal;
        if (j == P - 1)
        {
            // The seam's two points share one frame.
            CSkinVertex& cFirst = Point(i, 0);
            const OrlVec3 n = Unit(cFirst.m_vecNormal + cPoint.m_vecNormal);
            const OrlVec3 bn = Unit(cFirst.m_vecBinormal + cPoint.m_vecBinormal);
            const OrlVec3 tg = Unit(cFirst.m_vecTangent + cPoint.m_vecTangent);
            cFirst.m_vecNormal = cPoint.m_vecNormal = n;
            cFirst.m_vecBinormal = cPoint.m_vecBinormal = bn;
            cFirst.m_vecTangent = cPoint.m_vecTangent = tg;
        }
    };
    // The groups of four points of a ring: their steps' units, normals, tangents and binormals and whether
    // a step is short, each found for every group of the ring before the next (the groups' chains of
    // square roots and divisions are independent, so that they overlap), then committed group by group in
    // the ring's order. A ring's frames read the positions of its own and the next rings and its own old
    // binormals, which no commit of the ring writes before it reads them (the seam's commit, at its last
    // point, comes after every read).
    struct SGroup
    {
        dvcolumns::SVec4x3 m_vA;
        dvcolumns::SVec4x3 m_vB;
        dvcolumns::SVec4x3 m_vNormal;
        dvcolumns::SVec4x3 m_vOldBinormal;
        int m_nShort;
    };
    thread_local std::vector<SGroup> t_vGroups;
    std::vector<SGroup>& vGroups = t_vGroups;
    const int nGroups = P / 4;
    vGroups.resize(static_cast<std::size_t>(nGroups));
    for (int i = bKeepFirstRing ? 1 : 0; i < R; ++i)
    {
        const int iPrevious = std::max(i - 1, 0);
        const int iNext = std::min(i + 1, R - 1);
        if (bFlatLastRing && i == R - 1)
        {
            // The flat last ring takes a frame of the ring before below, which replaces every frame its
            // points would find here: only whether the ring has collapsed (a step too short) is wanted.
            for (int j = 0; j < P; ++j)
            {
                const OrlVec3 vecAround = Point(i, std::min(j + 1, P - 1)).m_vecPosition -
                                          Point(i, std::max(j - 1, 0)).m_vecPosition;
                const OrlVec3 vecAcross = Point(iNext, j).m_vecPosition - Point(iPrevious, j).m_vecPosition;
                if (vecAround.Length() < c_fLeastStep || vecAcross.Length() < c_fLeastStep)
                {
                    vDegenerate[static_cast<std::size_t>(i)] = 1;
                    break;
                }
            }
            continue;
        }
        // Four points side by side with the arithmetic of the one-point code below (the same operations in
        // the same order in each lane).
        for (int g = 0; g < nGroups; ++g)
        {
            const int j = 4 * g;
            SGroup& sGroup = vGroups[static_cast<std::size_t>(g)];
            // Away from the ring's ends the four points' neighbours are four records in a row each, read
            // as columns; at the ends they are gathered one by one (the ends repeat their own point).
            const bool bInside = j >= 1 && j + 4 <= P - 1;
            dvcolumns::SVec4x3 vNext;
            dvcolumns::SVec4x3 vPrevious;
            dvcolumns::SVec4x3 vAbove;
            dvcolumns::SVec4x3 vBelow;
            __m128 vWord;
            if (bInside)
            {
                constexpr std::size_t c_uiPosition = offsetof(CSkinVertex, m_vecPosition);
                dvcolumns::Load(&Point(i, j + 1), c_uiPosition, vNext, vWord);
                dvcolumns::Load(&Point(i, j - 1), c_uiPosition, vPrevious, vWord);
                dvcolumns::Load(&Point(iNext, j), c_uiPosition, vAbove, vWord);
                dvcolumns::Load(&Point(iPrevious, j), c_uiPosition, vBelow, vWord);
                dvcolumns::Load(&Point(i, j), offsetof(CSkinVertex, m_vecBinormal), sGroup.m_vOldBinormal,
                                vWord);
            }
            else
            {
                OrlVec3 avecNext[4];
                OrlVec3 avecPrevious[4];
                OrlVec3 avecAbove[4];
                OrlVec3 avecBelow[4];
                OrlVec3 avecOldBinormal[4];
                for (int n = 0; n < 4; ++n)
                {
                    avecNext[n] = Point(i, std::min(j + n + 1, P - 1)).m_vecPosition;
                    avecPrevious[n] = Point(i, std::max(j + n - 1, 0)).m_vecPosition;
                    avecAbove[n] = Point(iNext, j + n).m_vecPosition;
                    avecBelow[n] = Point(iPrevious, j + n).m_vecPosition;
                    avecOldBinormal[n] = Point(i, j + n).m_vecBinormal;
                }
                using dvcolumns::Columns;
                const auto Four = [](const OrlVec3* p) { return Columns(p[0], p[1], p[2], p[3]); };
                vNext = Four(avecNext);
                vPrevious = Four(avecPrevious);
                vAbove = Four(avecAbove);
                vBelow = Four(avecBelow);
                sGroup.m_vOldBinormal = Four(avecOldBinormal);
            }
            const dvcolumns::SVec4x3 vAround = dvcolumns::Sub(vNext, vPrevious);
            const dvcolumns::SVec4x3 vAcross = dvcolumns::Sub(vAbove, vBelow);
            sGroup.m_vA = UnitColumns(vAround);
            sGroup.m_vB = UnitColumns(vAcross);
            const __m128 vLeast = _mm_set1_ps(c_fLeastStep);
            sGroup.m_nShort = _mm_movemask_ps(
                _mm_or_ps(_mm_cmplt_ps(_mm_sqrt_ps(dvcolumns::LengthSquared(vAround)), vLeast),
                          _mm_cmplt_ps(_mm_sqrt_ps(dvcolumns::LengthSquared(vAcross)), vLeast)));
        }
        for (SGroup& sGroup : vGroups)
        {
            sGroup.m_vNormal = UnitColumns(dvcolumns::Cross(sGroup.m_vA, sGroup.m_vB));
        }
        if (!bRingFrames)
        {
            // The tangent in m_vB and the binormal in m_vA, as the ring frames keep them.
            for (SGroup& sGroup : vGroups)
            {
                sGroup.m_vB = UnitColumns(dvcolumns::Cross(sGroup.m_vOldBinormal, sGroup.m_vNormal));
            }
            for (SGroup& sGroup : vGroups)
            {
                sGroup.m_vA = UnitColumns(dvcolumns::Cross(sGroup.m_vNormal, sGroup.m_vB));
            }
        }
        for (int g = 0; g < nGroups; ++g)
        {
            const int j = 4 * g;
            const SGroup& sGroup = vGroups[static_cast<std::size_t>(g)];
            const bool bInside = j >= 1 && j + 4 <= P - 1;
            const dvcolumns::SVec4x3& vNormal = sGroup.m_vNormal;
            const dvcolumns::SVec4x3& vTangent = sGroup.m_vB;
            const dvcolumns::SVec4x3& vBinormal = sGroup.m_vA;
            if (bInside && sGroup.m_nShort == 0 && vDegenerate[static_cast<std::size_t>(i)] == 0)
            {
                // Four whole frames and no seam point among them: the columns go back as they are, each
                // vector with the word after it as it was.
                dvcolumns::StoreFrames(&Point(i, j), vNormal, vBinormal, vTangent);
                continue;
            }
            OrlVec3 avecNormal[4];
            OrlVec3 avecTangent[4];
            OrlVec3 avecBinormal[4];
            dvcolumns::Rows(vNormal, avecNormal);
            dvcolumns::Rows(vTangent, avecTangent);
            dvcolumns::Rows(vBinormal, avecBinormal);
            for (int n = 0; n < 4; ++n)
            {
                Commit(i, j + n, avecNormal[n], avecTangent[n], avecBinormal[n],
                       ((sGroup.m_nShort >> n) & 1) != 0);
            }
        }
        int j = 4 * nGroups;
        for (; j < P; ++j)
        {
            const int jPrevious = std::max(j - 1, 0);
            const int jNext = std::min(j + 1, P - 1);
            const OrlVec3 vecAround = Point(i, jNext).m_vecPosition - Point(i, jPrevious).m_vecPosition;
            const OrlVec3 vecAcross = Point(iNext, j).m_vecPosition - Point(iPrevious, j).m_vecPosition;
            const OrlVec3 a = Unit(vecAround);
            const OrlVec3 b = Unit(vecAcross);
            const OrlVec3 vecNormal = Unit(a.Cross(b));
            OrlVec3 vecTangent = b;
            OrlVec3 vecBinormal = a;
            if (!bRingFrames)
            {
                vecTangent = Unit(Point(i, j).m_vecBinormal.Cross(vecNormal));
                vecBinormal = Unit(vecNormal.Cross(vecTangent));
            }
            Commit(i, j, vecNormal, vecTangent, vecBinormal,
                   vecAround.Length() < c_fLeastStep || vecAcross.Length() < c_fLeastStep);
        }
    }

    if (bFlatLastRing)
    {
        const SFrame sSum = SumOf(&Point(R - 2, 0), P);
        SFrame sMean;
        sMean.m_vecNormal = Unit(sSum.m_vecNormal);
        sMean.m_vecBinormal = Unit(sSum.m_vecBinormal);
        sMean.m_vecTangent = Unit(sSum.m_vecTangent);
        SetFrame(&Point(R - 1, 0), P, sMean);
    }
    for (int i = 1; i < R; ++i)
    {
        if (vDegenerate[static_cast<std::size_t>(i)] == 0)
        {
            continue;
        }
        const SFrame sSum = SumOf(&Point(i - 1, 0), P);
        const float fInverse = 1.0f / static_cast<float>(P);
        SFrame sMean;
        sMean.m_vecNormal = sSum.m_vecNormal * fInverse;
        sMean.m_vecBinormal = sSum.m_vecBinormal * fInverse;
        sMean.m_vecTangent = sSum.m_vecTangent * fInverse;
        SetFrame(&Point(i, 0), P, sMean);
    }

    // u wrapped into the range, and the LOD value, in one pass over the records.
    const unsigned int uiVertices = static_cast<unsigned int>(P) * static_cast<unsigned int>(R);
    for (unsigned int k = 0; k < uiVertices; ++k)
    {
        CSkinVertex& cPoint = pVertices[k];
        if (bWrapU)
        {
            if (cPoint.m_fU < vecURange.x)
            {
                cPoint.m_fU += fPeriod;
            }
            else if (cPoint.m_fU > vecURange.y)
            {
                cPoint.m_fU -= fPeriod;
            }
        }
        cPoint.m_fLodValue = 1.0f;
    }

    WriteGridIndices(cSkin, R, P, bQuads);
}
