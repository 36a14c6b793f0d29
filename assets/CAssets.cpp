/*
 * Adds assets to the four lists, finds them by id, works out what a material stands for and
 * empties the library. An add tests for the id in the list itself, appends the record and then
 * rebuilds the id maps, while the position queries read those maps alone. The two therefore agree
 * only after ComputeMapping has run on the current lists. Records are held by value in vectors, so
 * a pointer handed out here lasts only until its list next grows or is cleared.
 */
#include "assets/CAssets.h"

#include "framework/OrlGuidBytes.h"
#include "framework/OrlSysApp.h"

#include <algorithm>

namespace
{
// Scans the list, not the id map, so the answer holds even when the map lags behind the list.
template <typename TRecord>
bool HasId(const std::vector<TRecord>& vList, int nId)
{
    return std::any_of(vList.begin(), vList.end(),
                       [nId](const TRecord& sRecord) { return sRecord.m_nId == nId; });
}

template <typename TRecord>
void List(const std::vector<TRecord>& vList, std::vector<SAssetInfo>& vAssets)
{
    vAssets.clear();
    for (const TRecord& sRecord : vList)
        vAssets.push_back(SAssetInfo{sRecord.m_strName, sRecord.m_nId});
}

template <typename TRecord>
void Map(const std::vector<TRecord>& vList, std::map<int, int>& mapIds)
{
    mapIds.clear();
    // Ids 7, 4, 7 give 7 -> 2 and 4 -> 1, because the later position overwrites the earlier one;
    // the Find methods would return the first 7, at position 0.
    for (size_t i = 0; i < vList.size(); ++i)
        mapIds[vList[i].m_nId] = static_cast<int>(i);
}

int Lookup(const std::map<int, int>& mapIds, int nId)
{
    const auto it = mapIds.find(nId);
    // Positions start at 0, so -1 cannot be mistaken for one.
    return it != mapIds.end() ? it->second : -1;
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
    // May move the whole list to new storage, which ends pointers from FindMaterial and the season
    // curve pointers that ExpandGroup gave out.
    m_vMaterials.push_back(sMaterial);
    ComputeMapping();
    return true;
}

bool CAssets::AddMeshAsset(const std::string& strName, int nId)
{
    if (HasId(m_vMeshes, nId))
        return false;
    m_vMeshes.emplace_back();
    m_vMeshes.back().m_strName = strName;
    m_vMeshes.back().m_nId = nId;
    ComputeMapping();
    return true;
}

bool CAssets::AddRoughnessAsset(const std::string& strName, int nId)
{
    if (HasId(m_vRoughness, nId))
        return false;
    m_vRoughness.emplace_back();
    m_vRoughness.back().m_strName = strName;
    m_vRoughness.back().m_nId = nId;
    ComputeMapping();
    return true;
}

bool CAssets::AddMaskAsset(const std::string& strName, int nId)
{
    if (HasId(m_vMasks, nId))
        return false;
    m_vMasks.emplace_back();
    m_vMasks.back().m_strName = strName;
    m_vMasks.back().m_nId = nId;
    ComputeMapping();
    return true;
}

void CAssets::GetMaterialAssets(std::vector<SAssetInfo>& vAssets) const
{
    List(m_vMaterials, vAssets);
}

void CAssets::GetMeshAssets(std::vector<SAssetInfo>& vAssets) const
{
    List(m_vMeshes, vAssets);
}

void CAssets::GetRoughnessAssets(std::vector<SAssetInfo>& vAssets) const
{
    List(m_vRoughness, vAssets);
}

void CAssets::GetMaskAssets(std::vector<SAssetInfo>& vAssets) const
{
    List(m_vMasks, vAssets);
}

CAssets::SMesh* CAssets::FindMesh(int nId)
{
    const auto it = std::find_if(m_vMeshes.begin(), m_vMeshes.end(),
                                 [nId](const SMesh& sMesh) { return sMesh.m_nId == nId; });
    return it != m_vMeshes.end() ? &*it : nullptr;
}

// Rebuilds all four maps whichever list changed, so the cost of one add grows with the whole
// library. Code that adds, removes or reorders records through the list accessors has to call this
// before asking for positions.
void CAssets::ComputeMapping()
{
    Map(m_vMaterials, m_mapMaterials);
    Map(m_vMeshes, m_mapMeshes);
    Map(m_vRoughness, m_mapRoughness);
    Map(m_vMasks, m_mapMasks);
}

int CAssets::MaterialPosition(int nId) const
{
    return Lookup(m_mapMaterials, nId);
}

int CAssets::MeshPosition(int nId) const
{
    return Lookup(m_mapMeshes, nId);
}

int CAssets::RoughnessPosition(int nId) const
{
    return Lookup(m_mapRoughness, nId);
}

int CAssets::MaskPosition(int nId) const
{
    return Lookup(m_mapMasks, nId);
}

ORL_GUID CAssets::GetClassID() const
{
    static const std::uint8_t c_aucId[16] = {0xbd, 0x16, 0xcc, 0x34, 0x4f, 0xa5, 0x39, 0x49,
                                             0xa3, 0xf5, 0x26, 0x57, 0x0d, 0xe5, 0x8f, 0xf1};
    return GuidFromBytes(c_aucId);
}

std::string CAssets::GetType() const
{
    static const std::string c_strType = "Assets";
    return c_strType;
}

void CAssets::Clear()
{
    // Drops only this record's hold on the buffer; a copy of the record that shares it keeps it
    // alive.
    for (SRoughness& sRoughness : m_vRoughness)
        sRoughness.m_pImage.reset();
    for (SMask& sMask : m_vMasks)
        sMask.m_pImage.reset();
    for (SMesh& sMesh : m_vMeshes)
        for (SMeshInfo::SLod& sLod : sMesh.m_vLods)
            sLod.ReleaseQueries();
    // The texture names live in the records, so the textures must be deleted before the lists are
    // emptied below.
    for (SMaterial& sMaterial : m_vMaterials)
    {
        for (SMaterial::STextureSlot& sSlot : sMaterial.m_aTextures)
        {
            if (sSlot.m_uiTexture == 0)
                continue;
            // Without an application object the deletion runs in whatever context is current.
            if (OrlSysApp::m_pOrlSysApp != nullptr)
                OrlSysApp::m_pOrlSysApp->MakeOpenGLCurrent();
            DeleteSlotTexture(sSlot, true);
        }
    }
    m_vMaterials.clear();
    m_vMeshes.clear();
    m_vRoughness.clear();
    m_vMasks.clear();
    // Comes after the lists are emptied: pictures are kept while a roughness or mask record names
    // their file, and now none does.
    ForgetUnusedPictures();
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

// Expands one level only: a member that is itself a set is entered under its own id, so sets that
// name each other cannot cause endless recursion. A set without children appends nothing.
void CAssets::ExpandGroup(int nMaterialId, std::vector<SGroupEntry>& vEntries)
{
    SMaterial* pMaterial = FindMaterial(nMaterialId);
    if (pMaterial == nullptr)
    {
        vEntries.push_back(SGroupEntry{0, 1.0f, nullptr});
        return;
    }
    if (!pMaterial->m_bGroup)
    {
        vEntries.push_back(SGroupEntry{pMaterial->m_nId, 1.0f, &pMaterial->m_cSeasonCurve});
        return;
    }
    for (const SMaterial::SChild& sChild : pMaterial->m_vChildren)
    {
        SMaterial* pMember = FindMaterial(sChild.m_nMaterialId);
        OrlBezierSpline* pCurve = nullptr;
        // The set's own curve is tested first, so with the override on even a member missing from
        // the library gets a curve.
        if (pMaterial->m_bOverrideSeason)
            pCurve = &pMaterial->m_cSeasonCurve;
        else if (pMember != nullptr)
            pCurve = &pMember->m_cSeasonCurve;
        vEntries.push_back(SGroupEntry{sChild.m_nMaterialId, sChild.m_fWeight, pCurve});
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
            // The added 1 counts the primary and keeps the divisor above zero. With primary 5 and
            // supplementals 8 and 9, index 3 gives k = 0 and mesh 5, index 4 gives k = 1 and mesh
            // 8.
            const unsigned int k = uiIndex % (uiMore + 1u);
            return k == 0 ? pMaterial->m_nCutoutMeshId : vMore[k - 1];
        }
        case c_nPrimaryCutout:
            return pMaterial->m_nCutoutMeshId;
        case c_nSupplementalCutout:
            // The test for an empty list prevents a modulo by zero. With supplementals 8 and 9,
            // index 3 gives 3 % 2 = 1, mesh 9.
            return uiMore == 0 ? 0 : vMore[uiIndex % uiMore];
        default:
            // An ordinary mesh id passes through unchanged, so callers need not tell ids from
            // codes first.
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
        // Skips cutout ids that no mesh carries, such as an unset primary. A mesh named twice is
        // listed twice, and both vectors grow together, so their new entries match pairwise.
        if (const SMesh* pMesh = const_cast<CAssets*>(this)->FindMesh(nMesh))
        {
            vNames.push_back(pMesh->m_strName);
            vIds.push_back(pMesh->m_nId);
        }
    }
}
