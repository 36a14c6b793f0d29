#pragma once
// A skin as bytes, for tests that compare computed meshes exactly (across thread counts, or before and
// after a save and reload): the vertex and index counts, then per vertex its position, frame, texture
// coordinates, level-of-detail position, wind values, colour and, where the skin keeps extra records,
// the bone and the surface, interpolated and extra texture values, then the indices.

#include "geometry/CSkin.h"

#include <cstddef>
#include <vector>

namespace dvtest
{
template <typename T>
void AppendBytes(const T* pValues, std::size_t uiCount, std::vector<unsigned char>& vBytes)
{
    const auto* pBytes = reinterpret_cast<const unsigned char*>(pValues);
    vBytes.insert(vBytes.end(), pBytes, pBytes + uiCount * sizeof(T));
}

// A missing skin gives counts of zero.
inline void AppendSkinBytes(const CSkin* pSkin, std::vector<unsigned char>& vBytes)
{
    const unsigned int auiCounts[] = {pSkin != nullptr ? pSkin->GetNumVertices() : 0u,
                                      pSkin != nullptr ? pSkin->GetNumIndices() : 0u};
    AppendBytes(auiCounts, 2, vBytes);
    if (pSkin == nullptr)
    {
        return;
    }
    for (unsigned int i = 0; i < auiCounts[0]; ++i)
    {
        const CSkinVertex& cVertex = pSkin->GetVertices()[i];
        const float afValues[] = {cVertex.m_vecPosition.x,
                                  cVertex.m_vecPosition.y,
                                  cVertex.m_vecPosition.z,
                                  cVertex.m_vecNormal.x,
                                  cVertex.m_vecNormal.y,
                                  cVertex.m_vecNormal.z,
                                  cVertex.m_vecBinormal.x,
                                  cVertex.m_vecBinormal.y,
                                  cVertex.m_vecBinormal.z,
                                  cVertex.m_vecTangent.x,
                                  cVertex.m_vecTangent.y,
                                  cVertex.m_vecTangent.z,
                                  cVertex.m_fU,
                                  cVertex.m_fV,
                                  cVertex.m_fWindExtraX,
                                  cVertex.m_fWindExtraY,
                                  cVertex.m_fWindExtraZ,
                                  cVertex.m_vecLodPosition.x,
                                  cVertex.m_vecLodPosition.y,
                                  cVertex.m_vecLodPosition.z,
                                  cVertex.m_fLodValue};
        AppendBytes(afValues, sizeof(afValues) / sizeof(float), vBytes);
        AppendBytes(cVertex.m_sWindData.m_afData, 12, vBytes);
        AppendBytes(cVertex.m_aucColor, 4, vBytes);
        if (const CSkinVertexExtra* pExtras = pSkin->GetExtras())
        {
            AppendBytes(&pExtras[i].m_uiBoneID, 1, vBytes);
            AppendBytes(pExtras[i].m_afSurfaceValues, 2, vBytes);
            AppendBytes(pExtras[i].m_afInterpolatedValues, 2, vBytes);
            AppendBytes(pExtras[i].m_afExtraTexCoords, 2, vBytes);
        }
    }
    AppendBytes(pSkin->GetIndices(), auiCounts[1], vBytes);
}
} // namespace dvtest
