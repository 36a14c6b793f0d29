#include "geometry/CSkinTriangle.h"

#include "geometry/CSkinVertex.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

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

namespace
{
int PositionId(TPositionMap& mapPositions, const OrlVec3& vecPosition)
{
    const unsigned int uiNext = static_cast<unsigned int>(mapPositions.size());
    return static_cast<int>(mapPositions.emplace(vecPosition, uiNext).first->second);
}
} // namespace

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
        const int nStart = PositionId(mapPositions, pVertices[m_auiIndices[e]].m_vecPosition);
        const int nEnd = PositionId(mapPositions, pVertices[m_auiIndices[(e + 1) % 3]].m_vecPosition);
        m_aEdgeKeys[e] = OrlIVec2(std::min(nStart, nEnd), std::max(nStart, nEnd));
    }
}
