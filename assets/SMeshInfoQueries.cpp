// A mesh level's prepared queries (skin copy and ray caster), made, asked and released through the
// installed mesh query service.

#include "assets/SMeshInfo.h"

#include "assets/CMeshQueryService.h"

// Nulling both members makes a second call return at the first test and lets PrepareForOctree
// build them again.
void SMeshInfo::SLod::ReleaseQueries()
{
    if (m_pSkinCopy == nullptr && m_pRayCast == nullptr)
        return;
    if (CMeshQueryService* pService = MeshQueryService())
        pService->Release(m_pSkinCopy, m_pRayCast);
    m_pSkinCopy = nullptr;
    m_pRayCast = nullptr;
}

// Fills in whichever query is still null, so repeating the call for a prepared level changes
// nothing.
void SMeshInfo::PrepareForOctree(int nLod)
{
    CMeshQueryService* pService = MeshQueryService();
    if (pService == nullptr || nLod < 0 || nLod >= static_cast<int>(m_vLods.size()))
        return;
    SLod& sLod = m_vLods[static_cast<size_t>(nLod)];
#pragma omp critical(PrepareForOctree)
    {
        // The null test sits inside the critical section, so two threads preparing the same level
        // cannot both make a copy. The section's name is shared program-wide, so other levels and
        // meshes wait here too.
        if (sLod.m_pSkinCopy == nullptr)
            sLod.m_pSkinCopy = pService->MakeSkinCopy(sLod);
        // The ray caster is started from the skin copy, so the copy must come first.
        if (sLod.m_pRayCast == nullptr)
            sLod.m_pRayCast = pService->StartRayCast(sLod.m_pSkinCopy);
    }
}

// Asks level 0 only, and needs both of its queries.
bool SMeshInfo::RayIntersectsOctree(const OrlRay& cRay, CSkinVertex& cVertex, CSkinVertexExtra& cExtra,
                                    bool /*bUnused*/) const
{
    const CMeshQueryService* pService = MeshQueryService();
    if (pService == nullptr || m_vLods.empty() || m_vLods[0].m_pSkinCopy == nullptr ||
        m_vLods[0].m_pRayCast == nullptr)
        return false;
    return pService->CastRay(m_vLods[0].m_pRayCast, cRay, cVertex, cExtra);
}

int SMeshInfo::FindClosestTriangleOctree(const OrlVec3& vecPoint, OrlVec3& vecClosest, float& fDistance,
                                         bool bBothSides, int nLod) const
{
    const CMeshQueryService* pService = MeshQueryService();
    if (pService == nullptr || nLod < 0 || nLod >= static_cast<int>(m_vLods.size()))
        return -1;
    const SLod& sLod = m_vLods[static_cast<size_t>(nLod)];
    // Only the skin copy is required here; the ray caster is passed on even when null.
    if (sLod.m_pSkinCopy == nullptr)
        return -1;
    return pService->FindClosestTriangle(sLod.m_pSkinCopy, sLod.m_pRayCast, vecPoint, vecClosest, fDistance,
                                         bBothSides);
}
