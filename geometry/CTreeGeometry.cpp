#include "geometry/CTreeGeometry.h"

#include <algorithm>

CTreeGeometry::CTreeGeometry(CTreeModel* pModel, const CAssets* pAssets)
    : m_pModel(pModel), m_pAssets(pAssets)
{
}

CTreeGeometry::~CTreeGeometry() = default;

void CTreeGeometry::AddChunk(const STreeGeometryChunk& sChunk)
{
    m_vChunks.push_back(sChunk);
    m_vChunks.back().m_nLod = m_nCurrentLod;
}

void CTreeGeometry::AddCollisionObject(const STreeGeometryCollision& sCollision)
{
    m_vCollisionObjects.push_back(sCollision);
}

void CTreeGeometry::PreProcessMaterials(const MaterialMap* pMaterials)
{
    m_mapMaterials.clear();
    for (const STreeGeometryChunk& sChunk : m_vChunks)
    {
        const int nId = sChunk.m_nMaterial;
        if (nId < 0 || m_mapMaterials.count(nId) != 0)
        {
            continue;
        }
        CAssets::SMaterial sMaterial;
        sMaterial.m_nId = nId;
        if (pMaterials != nullptr)
        {
            const auto it = pMaterials->find(nId);
            if (it != pMaterials->end())
            {
                sMaterial = it->second;
            }
        }
        else if (m_pAssets != nullptr)
        {
            if (const CAssets::SMaterial* pFound = m_pAssets->FindMaterial(nId))
            {
                sMaterial = *pFound;
            }
        }
        m_mapMaterials.emplace(nId, sMaterial);
    }
}

void CTreeGeometry::ComputeLightmapUVs(int& nResolution)
{
    nResolution = std::max(nResolution, 1);
    m_nLightmapSize = nResolution;
}
