/*
 * Keeps one borrowed service pointer in an atomic; installing replaces it and deletes nothing.
 */
#include "assets/CMeshQueryService.h"

#include <atomic>

namespace
{
std::atomic<CMeshQueryService*> g_pMeshQueryService{nullptr};
} // namespace

void InstallMeshQueryService(CMeshQueryService* pService)
{
    g_pMeshQueryService.store(pService);
}

CMeshQueryService* MeshQueryService()
{
    return g_pMeshQueryService.load();
}
