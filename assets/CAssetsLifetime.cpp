// The library's housekeeping: what a new library holds, pruning assets that nothing uses any more and
// removing legacy collection meshes.

#include "assets/CAssets.h"

namespace
{
// Deletes, by list position, every record whose id the set lacks; the same position is examined again
// after a deletion so that no neighbour is skipped.
template <typename TRecord, typename FDelete>
void KeepOnly(std::vector<TRecord>& vRecords, const std::set<unsigned int>& setKeep, FDelete fnDelete)
{
    unsigned int uiIndex = 0;
    while (uiIndex < vRecords.size())
    {
        if (setKeep.count(static_cast<unsigned int>(vRecords[uiIndex].m_nId)) != 0)
            ++uiIndex;
        else
            fnDelete(uiIndex);
    }
}
} // namespace

void CAssets::MakeDefaultAssets()
{
    MakeNewMask("Terrain", -1);
}

void CAssets::KeepOnlyTheseAssets(std::set<unsigned int>& setMaterials, std::set<unsigned int>& setMeshes,
                                  std::set<unsigned int>& setRoughness, std::set<unsigned int>& setMasks)
{
    KeepOnly(m_vMaterials, setMaterials, [this](unsigned int ui) { DeleteMaterial(ui); });
    KeepOnly(m_vMeshes, setMeshes, [this](unsigned int ui) { DeleteMesh(ui); });
    KeepOnly(m_vRoughness, setRoughness, [this](unsigned int ui) { DeleteRoughness(ui); });
    KeepOnly(m_vMasks, setMasks, [this](unsigned int ui) { DeleteMask(ui); });
    ComputeMapping();
    if (m_pListener == nullptr)
        return;
    m_pListener->MaterialAssetsChanged(true, true, true);
    m_pListener->MeshAssetsChanged(true, true, true);
    m_pListener->RoughnessAssetsChanged(true, true, true);
    m_pListener->MaskAssetsChanged(true, true, true);
}

bool CAssets::DeleteCollections()
{
    bool bDeleted = false;
    for (;;)
    {
        unsigned int uiIndex = 0;
        while (uiIndex < m_vMeshes.size() && !m_vMeshes[uiIndex].m_bCollection)
            ++uiIndex;
        if (uiIndex == m_vMeshes.size())
            break;
        DeleteMesh(uiIndex);
        bDeleted = true;
    }
    if (m_pListener != nullptr)
        m_pListener->MeshAssetsChanged(true, true, true);
    return bDeleted;
}
