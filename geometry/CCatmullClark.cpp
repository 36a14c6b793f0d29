#include "geometry/CCatmullClark.h"
#include "geometry/CQuad.h"

CQuad::CQuad()
    : m_anVertices{-1, -1, -1, -1}, m_bAvailable(true),
      m_vecNormal(0.0f, 0.0f, 0.0f), m_afCornerValues{1.0f, 1.0f, 1.0f, 1.0f}
{
}

OrlVec3 CQuad::FaceNormal(const OrlVec3& p0, const OrlVec3& p1, const OrlVec3& p2, const OrlVec3& p3)
{
    OrlVec3 vecFirst = (p0 - p2).Cross(p1 - p2);
    vecFirst.Normalize();
    OrlVec3 vecNormal = vecFirst + (p3 - p2).Cross(p0 - p2);
    vecNormal.Normalize();
    return vecNormal;
}

OrlVec3 CQuad::ComputeNormal(const std::vector<CSubDivVertex>& vVertices) const
{
    for (std::int32_t nIndex : m_anVertices)
    {
        if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= vVertices.size())
        {
            return OrlVec3(0.0f, 0.0f, 0.0f);
        }
    }
    return FaceNormal(vVertices[static_cast<std::size_t>(m_anVertices[0])].m_vecPosition,
                      vVertices[static_cast<std::size_t>(m_anVertices[1])].m_vecPosition,
                      vVertices[static_cast<std::size_t>(m_anVertices[2])].m_vecPosition,
                      vVertices[static_cast<std::size_t>(m_anVertices[3])].m_vecPosition);
}
