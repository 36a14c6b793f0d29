#pragma once
// A skin vertex started from a vertex of a mesh asset's level, as the scene's skins of a mesh level take
// it: the position scaled, the level-of-detail position the same at full weight, the surface frame with
// a zero binormal sign, the texture coordinates, no extra wind motion. The wind data, the colour and the
// side record are the caller's.

#include "assets/SMeshInfo.h"
#include "geometry/CSkinVertex.h"

inline void StartSkinVertexFromMesh(const SMeshAssetVertex& sSource, float fScale, CSkinVertex& cVertex)
{
    cVertex.m_vecPosition = sSource.m_vecPosition * fScale;
    cVertex.m_vecLodPosition = cVertex.m_vecPosition;
    cVertex.m_fLodValue = 1.0f;
    cVertex.m_vecNormal = sSource.m_vecNormal;
    cVertex.m_vecBinormal = sSource.m_vecBinormal;
    cVertex.m_fBinormalW = 0.0f;
    cVertex.m_vecTangent = sSource.m_vecTangent;
    cVertex.m_fU = sSource.m_vecTexCoords.x;
    cVertex.m_fV = sSource.m_vecTexCoords.y;
    cVertex.m_fWindExtraX = 0.0f;
    cVertex.m_fWindExtraY = 0.0f;
}
