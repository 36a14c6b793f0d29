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

const SAssetInfo* FindAsset(const std::vector<SAssetInfo>& vList, int nId)
{
    const auto it = std::find_if(vList.begin(), vList.end(),
                                 [nId](const SAssetInfo& cAsset) { return cAsset.m_nId == nId; });
    return it != vList.end() ? &*it : nullptr;
}
} // namespace

bool CAssets::AddMaterialAsset(const std::string& strName, int nId)
{
    SMaterial sMaterial;
    sMaterial.m_nId = nId;
    sMaterial.m_strName = strName;
    return AddMaterial(sMaterial);
}

bool CAssets::AddMaterial(const SMaterial& sMaterial)
{
    if (FindMaterial(sMaterial.m_nId) != nullptr)
        return false;
    m_vMaterials.push_back(sMaterial);
    return true;
}

bool CAssets::AddMeshAsset(const std::string& strName, int nId)
{
    return AddAsset(m_vMeshes, strName, nId);
}

bool CAssets::AddRoughnessAsset(const std::string& strName, int nId)
{
    return AddAsset(m_vRoughness, strName, nId);
}

bool CAssets::AddMaskAsset(const std::string& strName, int nId)
{
    return AddAsset(m_vMasks, strName, nId);
}

void CAssets::GetMaterialAssets(std::vector<SAssetInfo>& vAssets) const
{
    vAssets.clear();
    for (const SMaterial& sMaterial : m_vMaterials)
        vAssets.push_back(SAssetInfo{sMaterial.m_strName, sMaterial.m_nId});
}

void CAssets::GetMeshAssets(std::vector<SAssetInfo>& vAssets) const
{
    vAssets = m_vMeshes;
}

void CAssets::GetRoughnessAssets(std::vector<SAssetInfo>& vAssets) const
{
    vAssets = m_vRoughness;
}

void CAssets::GetMaskAssets(std::vector<SAssetInfo>& vAssets) const
{
    vAssets = m_vMasks;
}

CAssets::SMaterial* CAssets::FindMaterial(int nId)
{
    const auto it = std::find_if(m_vMaterials.begin(), m_vMaterials.end(),
                                 [nId](const SMaterial& sMaterial) { return sMaterial.m_nId == nId; });
    return it != m_vMaterials.end() ? &*it : nullptr;
}

const CAssets::SMaterial* CAssets::FindMaterial(int nId) const
{
    return const_cast<CAssets*>(this)->FindMaterial(nId);
}

void CAssets::ExpandGroup(int nMaterialId, std::vector<SGroupEntry>& vEntries)
{
    SMaterial* pMaterial = FindMaterial(nMaterialId);
    if (pMaterial == nullptr)
        return;
    if (!pMaterial->m_bGroup)
    {
        vEntries.push_back(SGroupEntry{pMaterial->m_nId, 1.0f, &pMaterial->m_cSeasonCurve});
        return;
    }
    for (const SMaterial::SChild& sChild : pMaterial->m_vChildren)
    {
        SMaterial* pMember = FindMaterial(sChild.m_nMaterialId);
        if (pMember == nullptr)
            continue;
        OrlBezierSpline* pCurve =
            pMaterial->m_bOverrideSeason ? &pMaterial->m_cSeasonCurve : &pMember->m_cSeasonCurve;
        vEntries.push_back(SGroupEntry{pMember->m_nId, 1.0f, pCurve});
    }
}

int CAssets::GetMaterialAssignedCutout(int nMaterialId, int nCode, unsigned int uiIndex) const
{
    const SMaterial* pMaterial = FindMaterial(nMaterialId);
    if (pMaterial == nullptr)
        return nCode;
    const std::vector<int>& vMore = pMaterial->m_vSupplementalCutoutMeshIds;
    const auto uiMore = static_cast<unsigned int>(vMore.size());
    switch (nCode)
    {
        case c_nAnyCutout:
        {
            const unsigned int k = uiIndex % (uiMore + 1u);
            return k == 0 ? pMaterial->m_nCutoutMeshId : vMore[k - 1];
        }
        case c_nPrimaryCutout:
            return pMaterial->m_nCutoutMeshId;
        case c_nSupplementalCutout:
            return uiMore == 0 ? 0 : vMore[uiIndex % uiMore];
        default:
            return nCode;
    }
}

void CAssets::GetAllMaterialAssignedUVAreas(int nMaterialId, int /*nArea*/,
                                            std::vector<SUVArea>& vAreas) const
{
    if (const SMaterial* pMaterial = FindMaterial(nMaterialId))
        vAreas.insert(vAreas.end(), pMaterial->m_vUVAreas.begin(), pMaterial->m_vUVAreas.end());
}

void CAssets::GetAllMeshesForMaterial(int nMaterialId, std::vector<std::string>& vNames,
                                      std::vector<int>& vIds) const
{
    const SMaterial* pMaterial = FindMaterial(nMaterialId);
    if (pMaterial == nullptr)
        return;
    std::vector<int> vCutouts{pMaterial->m_nCutoutMeshId};
    vCutouts.insert(vCutouts.end(), pMaterial->m_vSupplementalCutoutMeshIds.begin(),
                    pMaterial->m_vSupplementalCutoutMeshIds.end());
    for (int nMesh : vCutouts)
    {
        if (const SAssetInfo* pMesh = FindAsset(m_vMeshes, nMesh))
        {
            vNames.push_back(pMesh->m_strName);
            vIds.push_back(pMesh->m_nId);
        }
    }
}
