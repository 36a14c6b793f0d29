#pragma once
// Small skins for tests, made from corners that carry a position and texture coordinates; every other
// vertex word keeps the skin's default.

#include "geometry/CSkin.h"

#include <cstddef>
#include <vector>

namespace dvtest
{
struct SCorner
{
    OrlVec3 m_vecPosition;
    float u;
    float v;
};

inline CSkin MakeSkin(const std::vector<SCorner>& vCorners, const std::vector<unsigned int>& vIndices)
{
    CSkin cSkin;
    cSkin.SetNumVertices(static_cast<unsigned int>(vCorners.size()));
    for (std::size_t i = 0; i < vCorners.size(); ++i)
    {
        CSkinVertex& cVertex = cSkin.GetVertices()[i];
        cVertex.m_vecPosition = vCorners[i].m_vecPosition;
        cVertex.m_fU = vCorners[i].u;
        cVertex.m_fV = vCorners[i].v;
    }
    cSkin.CopyIndices(vIndices);
    return cSkin;
}
} // namespace dvtest
