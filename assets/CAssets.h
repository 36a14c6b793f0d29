#pragma once
// CAssets: the model's asset library, held by value by the model. It lists the model's materials, meshes
// and roughness assets, each under a name and an identifier; generators and nodes ask it for these lists
// when they build their asset choices and their collection memberships.
//
// Only the listing is here so far: assets are added by name and identifier, and the lists are answered
// in library order (the order in which the assets were added).
//
// Threading: the lists belong to the user-interface thread; reading them from several threads at once is
// safe while nobody adds assets.

#include <string>
#include <vector>

// One asset of the library as the listings give it out.
struct SAssetInfo
{
    std::string m_strName;
    // The asset's identifier: unique within its list, kept when the asset is renamed. -1 while unset.
    int m_nId = -1;
};

class CAssets
{
public:
    // Appends an asset to its list; false, and nothing added, when the list already holds an asset with
    // this identifier.
    bool AddMaterialAsset(const std::string& strName, int nId);
    bool AddMeshAsset(const std::string& strName, int nId);
    bool AddRoughnessAsset(const std::string& strName, int nId);

    // Each replaces the vector's contents with the list in library order.
    void GetMaterialAssets(std::vector<SAssetInfo>& vAssets) const;
    void GetMeshAssets(std::vector<SAssetInfo>& vAssets) const;
    void GetRoughnessAssets(std::vector<SAssetInfo>& vAssets) const;

private:
    std::vector<SAssetInfo> m_vMaterials;
    std::vector<SAssetInfo> m_vMeshes;
    std::vector<SAssetInfo> m_vRoughness;
};
