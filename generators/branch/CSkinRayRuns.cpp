#include "generators/branch/CSkinRayRuns.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"
#include "geometry/SkinRayHit.h"

#include "framework/OrlPrimitives.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include <xmmintrin.h>

namespace
{
void Expand(OrlVec3& vecMin, OrlVec3& vecMax, const OrlVec3& p)
{
    vecMin.x = std::min(vecMin.x, p.x);
    vecMin.y = std::min(vecMin.y, p.y);
    vecMin.z = std::min(vecMin.z, p.z);
    vecMax.x = std::max(vecMax.x, p.x);
    vecMax.y = std::max(vecMax.y, p.y);
    vecMax.z = std::max(vecMax.z, p.z);
}

// The slab of one axis cuts the ray's parameter range [fNear, fFar]; false once it is empty.
[[gnu::always_inline]] inline bool ClipSlab(float fOrigin, float fDirection, float fLow, float fHigh,
                                            float& fNear, float& fFar)
{
    if (fDirection == 0.0f)
    {
        return fOrigin >= fLow && fOrigin <= fHigh;
    }
    float t0 = (fLow - fOrigin) / fDirection;
    float t1 = (fHigh - fOrigin) / fDirection;
    if (t0 > t1)
    {
        std::swap(t0, t1);
    }
    fNear = std::max(fNear, t0);
    fFar = std::min(fFar, t1);
    return fNear <= fFar;
}
} // namespace

void CSkinRayRuns::Build(const CSkin& cSkin)
{
    m_pSkin = &cSkin;
    m_uiChangeMark = cSkin.TakeChangeMark();
    m_uiIndices = cSkin.GetNumIndices();
    m_uiVertices = cSkin.GetNumVertices();
    const unsigned int uiRuns = (m_uiIndices + c_uiRun - 1) / c_uiRun;
    const SBox sEmpty{OrlVec3(FLT_MAX, FLT_MAX, FLT_MAX), OrlVec3(-FLT_MAX, -FLT_MAX, -FLT_MAX), EBox::Test};
    m_vRuns.assign(uiRuns, sEmpty);
    const unsigned int* pIndices = cSkin.GetIndices();
    const CSkinVertex* pVertices = cSkin.GetVertices();
    m_vIndices.assign(pIndices, pIndices + m_uiIndices);
    m_vPositions.resize(m_uiVertices);
    for (unsigned int v = 0; v < m_uiVertices; ++v)
    {
        m_vPositions[v] = pVertices[v].m_vecPosition;
    }
    static_assert(c_uiRun % (3 * c_uiLanes) == 0, "a run holds whole quads");
    // Lanes past the last triangle stay zero: they have no determinant, and no search visits them.
    m_vQuads.assign((m_uiIndices / 3 + c_uiLanes - 1) / c_uiLanes, SQuad{});
    // The triangles start at every third index position (searches starting elsewhere search the skin
    // whole); one starting in run r may reach two positions into the next run. The triangle test accepts
    // points up to the triangle grown to twice its size about its first corner (its tolerance over the
    // smallest determinant it takes), so each triangle bounds a, 2b - a and 2c - a.
    const OrlVec3 vecOffset(0.0f, 0.0f, 0.0f);
    for (unsigned int i = 0; i + 2 < m_uiIndices; i += 3)
    {
        SBox& sRun = m_vRuns[i / c_uiRun];
        const unsigned int a = pIndices[i];
        const unsigned int b = pIndices[i + 1];
        const unsigned int c = pIndices[i + 2];
        if (a >= m_uiVertices || b >= m_uiVertices || c >= m_uiVertices)
        {
            // A corner beyond the vertices: the run is searched whole.
            sRun.m_vecMin = OrlVec3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
            sRun.m_vecMax = OrlVec3(FLT_MAX, FLT_MAX, FLT_MAX);
            continue;
        }
        const OrlVec3& A = pVertices[a].m_vecPosition;
        const OrlVec3& B = pVertices[b].m_vecPosition;
        const OrlVec3& C = pVertices[c].m_vecPosition;
        Expand(sRun.m_vecMin, sRun.m_vecMax, A);
        Expand(sRun.m_vecMin, sRun.m_vecMax, B * 2.0f - A);
        Expand(sRun.m_vecMin, sRun.m_vecMax, C * 2.0f - A);
        // The corners moved by a zero offset, as the skin's own search moves them.
        const OrlVec3 vecCorner = A + vecOffset;
        const OrlVec3 vecEdge1 = (B + vecOffset) - vecCorner;
        const OrlVec3 vecEdge2 = (C + vecOffset) - vecCorner;
        SQuad& sQuad = m_vQuads[i / 3 / c_uiLanes];
        const unsigned int uiLane = i / 3 % c_uiLanes;
        for (int k = 0; k < 3; ++k)
        {
            sQuad.m_afCorner[k][uiLane] = (&vecCorner.x)[k];
            sQuad.m_afEdge1[k][uiLane] = (&vecEdge1.x)[k];
            sQuad.m_afEdge2[k][uiLane] = (&vecEdge2.x)[k];
        }
    }
    // Room for the rounding of the triangle test.
    for (SBox& sRun : m_vRuns)
    {
        OrlVec3& vecMin = sRun.m_vecMin;
        OrlVec3& vecMax = sRun.m_vecMax;
        if (!(vecMin.x <= vecMax.x))
        {
            continue;
        }
        const float fSize = std::max({vecMax.x - vecMin.x, vecMax.y - vecMin.y, vecMax.z - vecMin.z,
                                      std::fabs(vecMin.x), std::fabs(vecMin.y), std::fabs(vecMin.z),
                                      std::fabs(vecMax.x), std::fabs(vecMax.y), std::fabs(vecMax.z)});
        const float fMargin = 1.0e-3f * fSize + 1.0e-5f;
        vecMin = vecMin - OrlVec3(fMargin, fMargin, fMargin);
        vecMax = vecMax + OrlVec3(fMargin, fMargin, fMargin);
    }
    // A block bounds its runs with their margins; runs without triangles add nothing.
    const unsigned int uiBlocks = (uiRuns + c_uiBlockRuns - 1) / c_uiBlockRuns;
    m_vBlocks.assign(uiBlocks, sEmpty);
    for (unsigned int r = 0; r < uiRuns; ++r)
    {
        const SBox& sRun = m_vRuns[r];
        if (sRun.m_vecMin.x <= sRun.m_vecMax.x)
        {
            SBox& sBlock = m_vBlocks[r / c_uiBlockRuns];
            Expand(sBlock.m_vecMin, sBlock.m_vecMax, sRun.m_vecMin);
            Expand(sBlock.m_vecMin, sBlock.m_vecMax, sRun.m_vecMax);
        }
    }
    SetKinds(m_vRuns);
    SetKinds(m_vBlocks);
    Group(m_vRuns, m_vRunGroups);
    Group(m_vBlocks, m_vBlockGroups);
}

void CSkinRayRuns::Group(const std::vector<SBox>& vBoxes, std::vector<SBoxes>& vGroups)
{
    // Boxes past the last are empty.
    vGroups.assign((vBoxes.size() + c_uiLanes - 1) / c_uiLanes, SBoxes{});
    for (std::size_t b = 0; b < vBoxes.size(); ++b)
    {
        const SBox& sBox = vBoxes[b];
        SBoxes& sGroup = vGroups[b / c_uiLanes];
        const unsigned int uiLane = b % c_uiLanes;
        for (int k = 0; k < 3; ++k)
        {
            sGroup.m_afMin[k][uiLane] = (&sBox.m_vecMin.x)[k];
            sGroup.m_afMax[k][uiLane] = (&sBox.m_vecMax.x)[k];
        }
        sGroup.m_nTest |= sBox.m_eKind == EBox::Test ? 1 << uiLane : 0;
        sGroup.m_nWhole |= sBox.m_eKind == EBox::Whole ? 1 << uiLane : 0;
    }
}

bool CSkinRayRuns::Matches(const CSkin& cSkin) const
{
    if (&cSkin != m_pSkin || cSkin.GetNumIndices() != m_uiIndices || cSkin.GetNumVertices() != m_uiVertices)
    {
        return false;
    }
    // No writer of a position, an index or a count has run since the skin was last found the same.
    if (cSkin.StillHasChangeMark(__atomic_load_n(&m_uiChangeMark, __ATOMIC_RELAXED)))
    {
        return true;
    }
    // Taken before the comparison, so that a writer after it is seen by the next caller.
    const std::uint64_t uiMark = cSkin.TakeChangeMark();
    if (!std::equal(m_vIndices.begin(), m_vIndices.end(), cSkin.GetIndices()))
    {
        return false;
    }
    // Compared bit for bit: a position that only changed the sign of a zero rebuilds the runs, and one
    // that keeps its NaN keeps them, either way as a fresh build would answer.
    static_assert(sizeof(OrlVec3) == 3 * sizeof(float), "positions are three packed floats");
    const CSkinVertex* pVertices = cSkin.GetVertices();
    for (unsigned int v = 0; v < m_uiVertices; ++v)
    {
        if (std::memcmp(&m_vPositions[v], &pVertices[v].m_vecPosition, sizeof(OrlVec3)) != 0)
        {
            return false;
        }
    }
    __atomic_store_n(&m_uiChangeMark, uiMark, __ATOMIC_RELAXED);
    return true;
}

void CSkinRayRuns::SetKinds(std::vector<SBox>& vBoxes)
{
    for (SBox& sBox : vBoxes)
    {
        const OrlVec3& vecMin = sBox.m_vecMin;
        const OrlVec3& vecMax = sBox.m_vecMax;
        if (!(vecMin.x <= vecMax.x))
        {
            sBox.m_eKind = EBox::Empty;
        }
        else if (!std::isfinite(vecMin.x + vecMin.y + vecMin.z + vecMax.x + vecMax.y + vecMax.z))
        {
            sBox.m_eKind = EBox::Whole;
        }
        else
        {
            sBox.m_eKind = EBox::Test;
        }
    }
}

// The origin and the reciprocal direction, and which bound of each axis the ray meets first. A ray along
// a coordinate plane (or with a component too small to invert) takes the slabs one by one.
struct CSkinRayRuns::SRay
{
    explicit SRay(const OrlRay& cRay) : m_cRay(cRay)
    {
        const float* pDirection = &cRay.m_vecDirection.x;
        for (int k = 0; k < 3; ++k)
        {
            m_afInverse[k] = pDirection[k] != 0.0f ? 1.0f / pDirection[k] : 0.0f;
            m_bAlongPlane = m_bAlongPlane || pDirection[k] == 0.0f || !std::isfinite(m_afInverse[k]);
            m_abNegative[k] = pDirection[k] < 0.0f;
            m_apFirst[k] = pDirection[k] < 0.0f ? &SBox::m_vecMax : &SBox::m_vecMin;
            m_apLast[k] = pDirection[k] < 0.0f ? &SBox::m_vecMin : &SBox::m_vecMax;
        }
    }

    const OrlRay& m_cRay;
    float m_afInverse[3];
    // The bound of each axis that the ray meets first, and the one it leaves by.
    OrlVec3 SBox::*m_apFirst[3];
    OrlVec3 SBox::*m_apLast[3];
    bool m_abNegative[3];
    bool m_bAlongPlane = false;
};

[[gnu::always_inline]] inline bool CSkinRayRuns::Meets(const SBox& sBox, const SRay& sRay)
{
    if (sBox.m_eKind != EBox::Test)
    {
        return sBox.m_eKind == EBox::Whole;
    }
    const OrlVec3& o = sRay.m_cRay.m_vecOrigin;
    if (sRay.m_bAlongPlane)
    {
        const OrlVec3& d = sRay.m_cRay.m_vecDirection;
        float fNear = 0.0f;
        float fFar = FLT_MAX;
        return ClipSlab(o.x, d.x, sBox.m_vecMin.x, sBox.m_vecMax.x, fNear, fFar) &&
               ClipSlab(o.y, d.y, sBox.m_vecMin.y, sBox.m_vecMax.y, fNear, fFar) &&
               ClipSlab(o.z, d.z, sBox.m_vecMin.z, sBox.m_vecMax.z, fNear, fFar);
    }
    // The bounds hold a margin far above the rounding of the reciprocal.
    const float* pInverse = sRay.m_afInverse;
    const float fNearX = ((sBox.*sRay.m_apFirst[0]).x - o.x) * pInverse[0];
    const float fNearY = ((sBox.*sRay.m_apFirst[1]).y - o.y) * pInverse[1];
    const float fNearZ = ((sBox.*sRay.m_apFirst[2]).z - o.z) * pInverse[2];
    const float fFarX = ((sBox.*sRay.m_apLast[0]).x - o.x) * pInverse[0];
    const float fFarY = ((sBox.*sRay.m_apLast[1]).y - o.y) * pInverse[1];
    const float fFarZ = ((sBox.*sRay.m_apLast[2]).z - o.z) * pInverse[2];
    return std::max(std::max(std::max(0.0f, fNearX), fNearY), fNearZ) <=
           std::min(std::min(std::min(FLT_MAX, fFarX), fFarY), fFarZ);
}

int CSkinRayRuns::MeetsFour(const std::vector<SBox>& vBoxes, const std::vector<SBoxes>& vGroups,
                            unsigned int g, const SRay& sRay)
{
    const SBoxes& sGroup = vGroups[g];
    if (sRay.m_bAlongPlane)
    {
        int nMeets = 0;
        for (unsigned int b = g * c_uiLanes; b < std::min<std::size_t>((g + 1) * c_uiLanes, vBoxes.size());
             ++b)
        {
            nMeets |= Meets(vBoxes[b], sRay) ? 1 << (b - g * c_uiLanes) : 0;
        }
        return nMeets;
    }
    // Meets for the four boxes at once, each lane with the same operations in the same order (the
    // operands of max and min swapped, so that they answer as std::max and std::min would).
    const float* o = &sRay.m_cRay.m_vecOrigin.x;
    __m128 fNear = _mm_setzero_ps();
    __m128 fFar = _mm_set1_ps(FLT_MAX);
    for (int k = 0; k < 3; ++k)
    {
        const __m128 fOrigin = _mm_set1_ps(o[k]);
        const __m128 fInverse = _mm_set1_ps(sRay.m_afInverse[k]);
        const float* pFirst = sRay.m_abNegative[k] ? sGroup.m_afMax[k] : sGroup.m_afMin[k];
        const float* pLast = sRay.m_abNegative[k] ? sGroup.m_afMin[k] : sGroup.m_afMax[k];
        fNear = _mm_max_ps(_mm_mul_ps(_mm_sub_ps(_mm_load_ps(pFirst), fOrigin), fInverse), fNear);
        fFar = _mm_min_ps(_mm_mul_ps(_mm_sub_ps(_mm_load_ps(pLast), fOrigin), fInverse), fFar);
    }
    return (_mm_movemask_ps(_mm_cmple_ps(fNear, fFar)) & sGroup.m_nTest) | sGroup.m_nWhole;
}

bool CSkinRayRuns::RayIntersects(const CSkin& cSkin, const OrlRay& cRay, CSkinVertex& cVertex,
                                 CSkinVertexExtra& cExtra, float& fDistance, float fAccept,
                                 unsigned int uiStart, float fFacingLimit) const
{
    const bool bCurrent =
        &cSkin == m_pSkin && cSkin.GetNumIndices() == m_uiIndices && cSkin.GetNumVertices() == m_uiVertices;
    const bool bFiniteRay =
        std::isfinite(cRay.m_vecOrigin.x + cRay.m_vecOrigin.y + cRay.m_vecOrigin.z + cRay.m_vecDirection.x +
                      cRay.m_vecDirection.y + cRay.m_vecDirection.z);
    if (!bCurrent || !bFiniteRay || uiStart >= m_uiIndices || uiStart % 3 != 0)
    {
        return cSkin.RayIntersects(cRay, cVertex, cExtra, fDistance, fAccept, uiStart, false, true,
                                   fFacingLimit);
    }
    // The same visit as the whole search, over the triangles of the runs the ray meets: the first hit
    // nearer than fAccept in index order, else the nearest.
    const unsigned int* pIndices = cSkin.GetIndices();
    const CSkinVertex* pVertices = cSkin.GetVertices();
    const OrlVec3 vecOffset(0.0f, 0.0f, 0.0f);
    const unsigned int uiRuns = static_cast<unsigned int>(m_vRuns.size());
    float fBest = FLT_MAX;
    unsigned int uiBest = m_uiIndices;
    // The whole search from the chosen triangle stops at once on it and interpolates the hit.
    const auto Answer = [&]() {
        return cSkin.RayIntersects(cRay, cVertex, cExtra, fDistance, FLT_MAX, uiBest, false, true,
                                   fFacingLimit);
    };
    const auto Faces = [&](unsigned int i)
    {
        return !(fFacingLimit < 1.0f) ||
               SkinTriangleFaces(cRay.m_vecDirection, pVertices[pIndices[i]], pVertices[pIndices[i + 1]],
                                 pVertices[pIndices[i + 2]], fFacingLimit);
    };
    // Triangles start below uiStop.
    const unsigned int uiStop = m_uiIndices >= 2 ? m_uiIndices - 2 : 0;
    const SRay sRay(cRay);
    const unsigned int uiFirstRun = uiStart / c_uiRun;
    // The run's triangles in index order; true once one is accepted.
    const auto SearchRun = [&](unsigned int r)
    {
        const SBox& sRun = m_vRuns[r];
        const unsigned int uiBegin = std::max(r * c_uiRun, uiStart);
        const unsigned int uiEnd = std::min((r + 1) * c_uiRun, uiStop);
        if (sRun.m_eKind == EBox::Test)
        {
            // The run's own triangles, kept with their edges, tested four at a time; the hits are then
            // taken in index order, each against the best before it.
            const unsigned int uiFirst = uiBegin / 3;
            const unsigned int uiLast = (uiEnd + 2) / 3;
            for (unsigned int q = uiFirst / c_uiLanes; q * c_uiLanes < uiLast; ++q)
            {
                const SQuad& sQuad = m_vQuads[q];
                float afT[c_uiLanes];
                int nHits = RayHitsTriangleEdges4(cRay.m_vecOrigin, cRay.m_vecDirection, sQuad.m_afCorner,
                                                  sQuad.m_afEdge1, sQuad.m_afEdge2, afT);
                while (nHits != 0)
                {
                    const unsigned int uiLane = static_cast<unsigned int>(__builtin_ctz(nHits));
                    nHits &= nHits - 1;
                    const unsigned int uiTriangle = q * c_uiLanes + uiLane;
                    if (uiTriangle < uiFirst || uiTriangle >= uiLast)
                    {
                        continue;
                    }
                    const float fT = afT[uiLane];
                    const unsigned int i = uiTriangle * 3;
                    if (fT < fBest && fT >= 0.0f && Faces(i))
                    {
                        fBest = fT;
                        uiBest = i;
                        if (fAccept > fBest)
                        {
                            return true;
                        }
                    }
                }
            }
            return false;
        }
        for (unsigned int i = uiBegin; i < uiEnd; i += 3)
        {
            float t = 0.0f;
            float u = 0.0f;
            float v = 0.0f;
            if (RayHitsSkinTriangle(cRay, pVertices[pIndices[i]], pVertices[pIndices[i + 1]],
                                    pVertices[pIndices[i + 2]], vecOffset, fBest, fFacingLimit, t, u, v))
            {
                fBest = t;
                uiBest = i;
                if (fAccept > fBest)
                {
                    return true;
                }
            }
        }
        return false;
    };
    // The boxes of [uiBegin, uiEnd) that the ray meets, tested four at a time and visited in index order;
    // true once Each answers true.
    static_assert(c_uiBlockRuns % c_uiLanes == 0, "a block holds whole groups of runs");
    const auto Visit = [&](const std::vector<SBox>& vBoxes, const std::vector<SBoxes>& vGroups,
                           unsigned int uiBegin, unsigned int uiEnd, const auto& Each)
    {
        for (unsigned int g = uiBegin / c_uiLanes; g * c_uiLanes < uiEnd; ++g)
        {
            int nMeets = MeetsFour(vBoxes, vGroups, g, sRay);
            while (nMeets != 0)
            {
                const unsigned int b = g * c_uiLanes + static_cast<unsigned int>(__builtin_ctz(nMeets));
                nMeets &= nMeets - 1;
                if (b >= uiBegin && b < uiEnd && Each(b))
                {
                    return true;
                }
            }
        }
        return false;
    };
    const bool bAccepted = Visit(
        m_vBlocks, m_vBlockGroups, uiFirstRun / c_uiBlockRuns, static_cast<unsigned int>(m_vBlocks.size()),
        [&](unsigned int uiBlock)
        {
            const unsigned int uiRunEnd = std::min((uiBlock + 1) * c_uiBlockRuns, uiRuns);
            return Visit(m_vRuns, m_vRunGroups, std::max(uiBlock * c_uiBlockRuns, uiFirstRun), uiRunEnd,
                         SearchRun);
        });
    return (bAccepted || uiBest != m_uiIndices) && Answer();
}
