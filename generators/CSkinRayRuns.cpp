#include "generators/CSkinRayRuns.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"
#include "geometry/SkinRayHit.h"

#include "framework/OrlPrimitives.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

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
    m_uiIndices = cSkin.GetNumIndices();
    m_uiVertices = cSkin.GetNumVertices();
    const unsigned int uiRuns = (m_uiIndices + c_uiRun - 1) / c_uiRun;
    m_vMin.assign(uiRuns, OrlVec3(FLT_MAX, FLT_MAX, FLT_MAX));
    m_vMax.assign(uiRuns, OrlVec3(-FLT_MAX, -FLT_MAX, -FLT_MAX));
    const unsigned int* pIndices = cSkin.GetIndices();
    const CSkinVertex* pVertices = cSkin.GetVertices();
    m_vIndices.assign(pIndices, pIndices + m_uiIndices);
    m_vPositions.resize(m_uiVertices);
    for (unsigned int v = 0; v < m_uiVertices; ++v)
    {
        m_vPositions[v] = pVertices[v].m_vecPosition;
    }
    // The triangles start at every third index position (searches starting elsewhere search the skin
    // whole); one starting in run r may reach two positions into the next run. The triangle test accepts
    // points up to the triangle grown to twice its size about its first corner (its tolerance over the
    // smallest determinant it takes), so each triangle bounds a, 2b - a and 2c - a.
    for (unsigned int i = 0; i + 2 < m_uiIndices; i += 3)
    {
        const unsigned int r = i / c_uiRun;
        const unsigned int a = pIndices[i];
        const unsigned int b = pIndices[i + 1];
        const unsigned int c = pIndices[i + 2];
        if (a >= m_uiVertices || b >= m_uiVertices || c >= m_uiVertices)
        {
            // A corner beyond the vertices: the run is searched whole.
            m_vMin[r] = OrlVec3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
            m_vMax[r] = OrlVec3(FLT_MAX, FLT_MAX, FLT_MAX);
            continue;
        }
        const OrlVec3& A = pVertices[a].m_vecPosition;
        const OrlVec3& B = pVertices[b].m_vecPosition;
        const OrlVec3& C = pVertices[c].m_vecPosition;
        Expand(m_vMin[r], m_vMax[r], A);
        Expand(m_vMin[r], m_vMax[r], B * 2.0f - A);
        Expand(m_vMin[r], m_vMax[r], C * 2.0f - A);
    }
    // Room for the rounding of the triangle test.
    for (unsigned int r = 0; r < uiRuns; ++r)
    {
        if (!(m_vMin[r].x <= m_vMax[r].x))
        {
            continue;
        }
        const float fSize =
            std::max({m_vMax[r].x - m_vMin[r].x, m_vMax[r].y - m_vMin[r].y, m_vMax[r].z - m_vMin[r].z,
                      std::fabs(m_vMin[r].x), std::fabs(m_vMin[r].y), std::fabs(m_vMin[r].z),
                      std::fabs(m_vMax[r].x), std::fabs(m_vMax[r].y), std::fabs(m_vMax[r].z)});
        const float fMargin = 1.0e-3f * fSize + 1.0e-5f;
        m_vMin[r] = m_vMin[r] - OrlVec3(fMargin, fMargin, fMargin);
        m_vMax[r] = m_vMax[r] + OrlVec3(fMargin, fMargin, fMargin);
    }
    // A block bounds its runs with their margins; runs without triangles add nothing.
    const unsigned int uiBlocks = (uiRuns + c_uiBlockRuns - 1) / c_uiBlockRuns;
    m_vBlockMin.assign(uiBlocks, OrlVec3(FLT_MAX, FLT_MAX, FLT_MAX));
    m_vBlockMax.assign(uiBlocks, OrlVec3(-FLT_MAX, -FLT_MAX, -FLT_MAX));
    for (unsigned int r = 0; r < uiRuns; ++r)
    {
        if (m_vMin[r].x <= m_vMax[r].x)
        {
            Expand(m_vBlockMin[r / c_uiBlockRuns], m_vBlockMax[r / c_uiBlockRuns], m_vMin[r]);
            Expand(m_vBlockMin[r / c_uiBlockRuns], m_vBlockMax[r / c_uiBlockRuns], m_vMax[r]);
        }
    }
    m_vKinds = Kinds(m_vMin, m_vMax);
    m_vBlockKinds = Kinds(m_vBlockMin, m_vBlockMax);
}

bool CSkinRayRuns::Matches(const CSkin& cSkin) const
{
    if (&cSkin != m_pSkin || cSkin.GetNumIndices() != m_uiIndices || cSkin.GetNumVertices() != m_uiVertices ||
        !std::equal(m_vIndices.begin(), m_vIndices.end(), cSkin.GetIndices()))
    {
        return false;
    }
    const CSkinVertex* pVertices = cSkin.GetVertices();
    for (unsigned int v = 0; v < m_uiVertices; ++v)
    {
        const OrlVec3& a = m_vPositions[v];
        const OrlVec3& b = pVertices[v].m_vecPosition;
        if (!(a.x == b.x && a.y == b.y && a.z == b.z))
        {
            return false;
        }
    }
    return true;
}

std::vector<CSkinRayRuns::EBox> CSkinRayRuns::Kinds(const std::vector<OrlVec3>& vMin,
                                                    const std::vector<OrlVec3>& vMax)
{
    std::vector<EBox> vKinds(vMin.size(), EBox::Test);
    for (std::size_t r = 0; r < vMin.size(); ++r)
    {
        const OrlVec3& vecMin = vMin[r];
        const OrlVec3& vecMax = vMax[r];
        if (!(vecMin.x <= vecMax.x))
        {
            vKinds[r] = EBox::Empty;
        }
        else if (!std::isfinite(vecMin.x + vecMin.y + vecMin.z + vecMax.x + vecMax.y + vecMax.z))
        {
            vKinds[r] = EBox::Whole;
        }
    }
    return vKinds;
}

bool CSkinRayRuns::Meets(const std::vector<OrlVec3>& vMin, const std::vector<OrlVec3>& vMax,
                         const std::vector<EBox>& vKinds, unsigned int r, const OrlRay& cRay)
{
    if (vKinds[r] != EBox::Test)
    {
        return vKinds[r] == EBox::Whole;
    }
    const OrlVec3& vecMin = vMin[r];
    const OrlVec3& vecMax = vMax[r];
    float fNear = 0.0f;
    float fFar = FLT_MAX;
    const OrlVec3& o = cRay.m_vecOrigin;
    const OrlVec3& d = cRay.m_vecDirection;
    return ClipSlab(o.x, d.x, vecMin.x, vecMax.x, fNear, fFar) &&
           ClipSlab(o.y, d.y, vecMin.y, vecMax.y, fNear, fFar) &&
           ClipSlab(o.z, d.z, vecMin.z, vecMax.z, fNear, fFar);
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
    // The same visit as the whole search, over the triangles of the runs the ray meets.
    const unsigned int* pIndices = cSkin.GetIndices();
    const CSkinVertex* pVertices = cSkin.GetVertices();
    const OrlVec3 vecOffset(0.0f, 0.0f, 0.0f);
    float fBest = FLT_MAX;
    unsigned int uiBest = m_uiIndices;
    unsigned int i = uiStart;
    while (i + 2 < m_uiIndices)
    {
        const unsigned int r = i / c_uiRun;
        const unsigned int uiBlock = r / c_uiBlockRuns;
        if (!Meets(m_vBlockMin, m_vBlockMax, m_vBlockKinds, uiBlock, cRay))
        {
            // On to the first triangle start at or past the block's end.
            const unsigned int uiBlockEnd = std::min((uiBlock + 1) * c_uiBlockRuns * c_uiRun, m_uiIndices);
            i += (uiBlockEnd - i + 2) / 3 * 3;
            continue;
        }
        const unsigned int uiRunEnd = std::min((r + 1) * c_uiRun, m_uiIndices);
        if (!Meets(m_vMin, m_vMax, m_vKinds, r, cRay))
        {
            // On to the first triangle start at or past the run's end.
            i += (uiRunEnd - i + 2) / 3 * 3;
            continue;
        }
        bool bStop = false;
        for (; i + 2 < m_uiIndices && i < uiRunEnd; i += 3)
        {
            const CSkinVertex& a = pVertices[pIndices[i]];
            const CSkinVertex& b = pVertices[pIndices[i + 1]];
            const CSkinVertex& c = pVertices[pIndices[i + 2]];
            float t = 0.0f;
            float u = 0.0f;
            float v = 0.0f;
            if (!RayHitsSkinTriangle(cRay, a, b, c, vecOffset, fBest, fFacingLimit, t, u, v))
            {
                continue;
            }
            fBest = t;
            uiBest = i;
            if (fAccept > t)
            {
                bStop = true;
                break;
            }
        }
        if (bStop)
        {
            break;
        }
    }
    if (uiBest == m_uiIndices)
    {
        return false;
    }
    // The whole search from the chosen triangle stops at once on it and interpolates the hit.
    return cSkin.RayIntersects(cRay, cVertex, cExtra, fDistance, FLT_MAX, uiBest, false, true, fFacingLimit);
}
