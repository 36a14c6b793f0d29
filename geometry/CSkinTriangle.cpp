#include "geometry/CSkinTriangle.h"

#include "geometry/CSkinVertex.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

bool COrlVec3SortFunctor::operator()(const OrlVec3& p, const OrlVec3& q) const
{
    if (std::fabs(p.x - q.x) > m_fTolerance)
    {
        return p.x < q.x;
    }
    if (std::fabs(p.y - q.y) > m_fTolerance)
    {
        return p.y < q.y;
    }
    return std::fabs(p.z - q.z) > m_fTolerance && p.z < q.z;
}

CPositionIds::CPositionIds(float fTolerance) : m_fTolerance(fTolerance) {}

std::size_t CPositionIds::SKeyHash::operator()(const SKey& sKey) const
{
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (std::int64_t i : sKey.m_aiValues)
    {
        h ^= static_cast<std::uint64_t>(i) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xBF58476D1CE4E5B9ull;
    }
    return static_cast<std::size_t>(h ^ (h >> 31));
}

bool CPositionIds::CellOf(const OrlVec3& vecPosition, SKey& sCell) const
{
    if (!(m_fTolerance > 0.0f) || !std::isfinite(m_fTolerance))
    {
        return false;
    }
    // Cells twice the tolerance wide: the positions within the tolerance lie in at most two per axis.
    const double dWidth = 2.0 * static_cast<double>(m_fTolerance);
    for (int k = 0; k < 3; ++k)
    {
        const double dCell = std::floor(static_cast<double>(vecPosition[k]) / dWidth);
        if (!(std::fabs(dCell) < 1.0e15))
        {
            return false;
        }
        sCell.m_aiValues[k] = static_cast<std::int64_t>(dCell);
    }
    return true;
}

unsigned int CPositionIds::Id(const OrlVec3& vecPosition)
{
    SKey sExact;
    for (int k = 0; k < 3; ++k)
    {
        const float f = vecPosition[k] == 0.0f ? 0.0f : vecPosition[k];
        std::uint32_t uiBits = 0;
        std::memcpy(&uiBits, &f, sizeof(uiBits));
        sExact.m_aiValues[k] = static_cast<std::int64_t>(uiBits);
    }
    const auto itExact = m_mapExact.find(sExact);
    if (itExact != m_mapExact.end())
    {
        return itExact->second;
    }
    unsigned int uiId = static_cast<unsigned int>(m_vPositions.size());
    SKey sCell;
    const bool bCell = CellOf(vecPosition, sCell);
    if (bCell)
    {
        // The cells that the box of the tolerance around the position touches.
        const double dWidth = 2.0 * static_cast<double>(m_fTolerance);
        std::int64_t aiLow[3];
        std::int64_t aiHigh[3];
        for (int k = 0; k < 3; ++k)
        {
            const double p = static_cast<double>(vecPosition[k]);
            aiLow[k] = static_cast<std::int64_t>(std::floor((p - m_fTolerance) / dWidth));
            aiHigh[k] = static_cast<std::int64_t>(std::floor((p + m_fTolerance) / dWidth));
        }
        SKey sNear;
        for (sNear.m_aiValues[0] = aiLow[0]; sNear.m_aiValues[0] <= aiHigh[0]; ++sNear.m_aiValues[0])
        {
            for (sNear.m_aiValues[1] = aiLow[1]; sNear.m_aiValues[1] <= aiHigh[1]; ++sNear.m_aiValues[1])
            {
                for (sNear.m_aiValues[2] = aiLow[2]; sNear.m_aiValues[2] <= aiHigh[2]; ++sNear.m_aiValues[2])
                {
                    const auto it = m_mapCells.find(sNear);
                    if (it == m_mapCells.end())
                    {
                        continue;
                    }
                    for (unsigned int uiOther : it->second)
                    {
                        const OrlVec3& q = m_vPositions[uiOther];
                        if (uiOther < uiId && std::fabs(q.x - vecPosition.x) <= m_fTolerance &&
                            std::fabs(q.y - vecPosition.y) <= m_fTolerance &&
                            std::fabs(q.z - vecPosition.z) <= m_fTolerance)
                        {
                            uiId = uiOther;
                        }
                    }
                }
            }
        }
    }
    if (uiId == m_vPositions.size())
    {
        m_vPositions.push_back(vecPosition);
        if (bCell)
        {
            m_mapCells[sCell].push_back(uiId);
        }
    }
    m_mapExact.emplace(sExact, uiId);
    return uiId;
}

unsigned int CPositionIds::IdOfVertex(unsigned int uiVertex, const OrlVec3& vecPosition)
{
    if (uiVertex >= m_vVertexIds.size())
    {
        m_vVertexIds.resize(std::max<std::size_t>(uiVertex + 1u, 2u * m_vVertexIds.size()), -1);
    }
    std::int64_t& iId = m_vVertexIds[uiVertex];
    if (iId < 0)
    {
        iId = Id(vecPosition);
    }
    return static_cast<unsigned int>(iId);
}

void STriangle::Compute(const CSkinVertex* pVertices, TPositionMap& mapPositions)
{
    const OrlVec3& p0 = pVertices[m_auiIndices[0]].m_vecPosition;
    const OrlVec3& p1 = pVertices[m_auiIndices[1]].m_vecPosition;
    const OrlVec3& p2 = pVertices[m_auiIndices[2]].m_vecPosition;
    const float fArea = (p1 - p0).Cross(p2 - p0).LengthSquared();
    const float fL01 = (p0 - p1).LengthSquared();
    const float fL12 = (p1 - p2).LengthSquared();
    const float fL20 = (p2 - p0).LengthSquared();
    const float fShortest = std::min(std::min(std::min(fL01, FLT_MAX), fL12), fL20);
    const float fLongest = std::max(std::max(std::max(fL01, 0.0f), fL12), fL20);
    // Coinciding corners would give 0/0; such a triangle has no area to refine.
    m_fWeight = fLongest > 0.0f ? (1.0f - std::pow(fShortest / fLongest, 0.1f)) * fArea : 0.0f;
    if (std::isnan(m_fWeight))
    {
        m_fWeight = 0.0f;
    }
    for (int e = 0; e < 3; ++e)
    {
        const unsigned int a = m_auiIndices[e];
        const unsigned int b = m_auiIndices[(e + 1) % 3];
        const int nStart = static_cast<int>(mapPositions.IdOfVertex(a, pVertices[a].m_vecPosition));
        const int nEnd = static_cast<int>(mapPositions.IdOfVertex(b, pVertices[b].m_vecPosition));
        m_aEdgeKeys[e] = OrlIVec2(std::min(nStart, nEnd), std::max(nStart, nEnd));
    }
}
