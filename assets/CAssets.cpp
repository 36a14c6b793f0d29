#include "assets/CAssets.h"

#include <algorithm>

namespace
{
bool AddAsset(std::vector<SAssetInfo>& vList, const std::string& strName, int nId)
{
    const bool bTaken = std::any_of(vList.begin(), vList.end(),
                                    [nId](const SAssetInfo& cAsset) { return cAsset.m_nId == nId; });
    if (bTaken)
        return false;
    vList.push_back(SAssetInfo{strName, nId});
    return true;
}
} // namespace

bool CAssets::AddMaterialAsset(const std::string& strName, int nId)
{
    return AddAsset(m_vMaterials, strName, nId);
}

bool CAssets::AddMeshAsset(const std::string& strName, int nId)
{
    return AddAsset(m_vMeshes, strName, nId);
}

bool CAssets::AddRoughnessAsset(const std::string& strName, int nId)
{
    return AddAsset(m_vRoughness, strName, nId);
}

void CAssets::GetMaterialAssets(std::vector<SAssetInfo>& vAssets) const
{
    vAssets = m_vMaterials;
}

void CAssets::GetMeshAssets(std::vector<SAssetInfo>& vAssets) const
{
    vAssets = m_vMeshes;
}

void CAssets::GetRoughnessAssets(std::vector<SAssetInfo>& vAssets) const
{
    vAssets = m_vRoughness;
}
