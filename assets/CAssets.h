#pragma once
// CAssets: the model's asset library, held by value by the model. It lists the model's materials, meshes,
// roughness assets and masks, each under a name and an identifier; generators and nodes ask it for these
// lists when they build their asset choices and their collection memberships, and for what a material
// stands for when they pick materials: the members of a material set with the season curves that govern
// them, its cutout meshes and its UV areas.
//
// Assets are listed in library order (the order in which they were added). A material is either a plain
// material or a set whose members name other materials of the library.
//
// Threading: the lists belong to the user-interface thread; reading them from several threads at once is
// safe while nobody adds assets. ExpandGroup hands out the season curves, whose lookup tables build
// under the curves' own critical section, so entries may be evaluated from worker threads.

#include "framework/OrlBezierSpline.h"
#include "framework/OrlVector.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class OrlProperty;
class OrlXMLInterface;

// The translations of one import of another document: stored asset identifier to the identifier of the
// asset added for it, stored force name to the name the imported force received (and the same with
// "Forces:" before both), and the text properties naming forces that the importer rewrites afterwards.
struct SAssetImportRemap
{
    std::map<std::uint32_t, std::uint32_t> m_mapMaterials;
    std::map<std::uint32_t, std::uint32_t> m_mapMeshes;
    std::map<std::uint32_t, std::uint32_t> m_mapRoughness;
    std::map<std::uint32_t, std::uint32_t> m_mapMasks;
    std::map<std::string, std::string> m_mapForceNames;
    std::map<std::string, std::string> m_mapForcePropertyNames;
    std::vector<std::pair<OrlProperty*, std::string>> m_vForceContainerProps;
};

// One asset of the library as the listings give it out.
struct SAssetInfo
{
    std::string m_strName;
    // The asset's identifier: unique within its list, kept when the asset is renamed. -1 while unset.
    int m_nId = -1;
};

// A named area of a material's texture: four corners in texture space.
struct SUVArea
{
    std::string m_strName;
    OrlVec2 m_avecCorners[4];
};

class CAssets
{
public:
    // One weighted entry of an expanded material: the material, its weight and the season curve that
    // governs it (not owned; it lives as long as the material that holds it), or none.
    struct SGroupEntry
    {
        int m_nMaterialId = 0;
        float m_fWeight = 1.0f;
        OrlBezierSpline* m_pSeasonCurve = nullptr;
    };

    // A material asset: a plain material, or a set (m_bGroup) of members that name other materials.
    struct SMaterial
    {
        struct SChild
        {
            int m_nMaterialId = 0;
            float m_fWeight = 1.0f;
        };

        int m_nId = -1;
        std::string m_strName;
        // Weight of the material across the seasons; Max (always 1) unless changed.
        OrlBezierSpline m_cSeasonCurve;
        bool m_bGroup = false;
        // A set whose own season curve governs every member instead of the members' curves.
        bool m_bOverrideSeason = false;
        std::vector<SChild> m_vChildren;
        // The primary cutout mesh; -1 for none.
        int m_nCutoutMeshId = -1;
        std::vector<int> m_vSupplementalCutoutMeshIds;
        std::vector<SUVArea> m_vUVAreas;
    };

    // Cutout codes that a material resolves to one of its cutout meshes.
    static constexpr int c_nAnyCutout = -10;
    static constexpr int c_nPrimaryCutout = -9;
    static constexpr int c_nSupplementalCutout = -8;

    // Appends an asset to its list; false, and nothing added, when the list already holds an asset with
    // this identifier. AddMaterialAsset adds a plain material without cutouts or UV areas.
    bool AddMaterialAsset(const std::string& strName, int nId);
    bool AddMaterial(const SMaterial& sMaterial);
    bool AddMeshAsset(const std::string& strName, int nId);
    bool AddRoughnessAsset(const std::string& strName, int nId);
    bool AddMaskAsset(const std::string& strName, int nId);

    // Each replaces the vector's contents with the list in library order.
    void GetMaterialAssets(std::vector<SAssetInfo>& vAssets) const;
    void GetMeshAssets(std::vector<SAssetInfo>& vAssets) const;
    void GetRoughnessAssets(std::vector<SAssetInfo>& vAssets) const;
    void GetMaskAssets(std::vector<SAssetInfo>& vAssets) const;

    // The material of that identifier; null when the library has none.
    SMaterial* FindMaterial(int nId);
    const SMaterial* FindMaterial(int nId) const;

    // Appends what a material stands for: a set its members (those the library holds, in member order),
    // a plain material itself, an identifier that names no material (0 included) nothing. Every entry
    // has weight 1 and the member's season curve, or the set's when the set overrides the seasons.
    void ExpandGroup(int nMaterialId, std::vector<SGroupEntry>& vEntries);
    // The mesh that a cutout code gives for the material: code -10 with index n the n-th of the
    // primary and the supplemental cutouts (counting modulo their number + 1; the primary may be -1),
    // -9 the primary, -8 a supplemental one (index modulo their number; 0 without any). Any other
    // code, or a material the library does not hold, gives the code itself.
    int GetMaterialAssignedCutout(int nMaterialId, int nCode, unsigned int uiIndex) const;
    // Appends copies of every UV area of the material in list order (the area code is not used);
    // nothing for a material the library does not hold.
    void GetAllMaterialAssignedUVAreas(int nMaterialId, int nArea, std::vector<SUVArea>& vAreas) const;
    // Appends the name and identifier of every cutout mesh of the material that the mesh list holds:
    // the primary first, then the supplemental ones in order.
    void GetAllMeshesForMaterial(int nMaterialId, std::vector<std::string>& vNames,
                                 std::vector<int>& vIds) const;
    // The library keeps no lightmap scalars: nothing to reset.
    void ResetLightmapScalars() {}
    // Writes the library's own children of a model document's "Assets" element at the cursor; with
    // bWithAssets its files go beside the document, with bExportData its mesh data is embedded. The
    // library keeps nothing in documents yet: nothing is written.
    void SaveSpecial(OrlXMLInterface* /*pXml*/, bool /*bWithAssets*/, bool /*bExportData*/) const {}
    // Reads the library's own children of an "Assets" element (the cursor on it, locked as the root);
    // with a remap the stored assets are added under fresh identifiers entered in it. The library keeps
    // nothing in documents yet: nothing is read.
    void LoadSpecial(OrlXMLInterface* /*pXml*/, SAssetImportRemap* /*pRemap*/) {}
    // One text per level of detail of a mesh whose geometry is neither embedded nor found in its file:
    // the mesh's name, ": " and the file name. The library reads no mesh files yet: none.
    std::vector<std::string> GetUnreconciledMeshes() const { return {}; }
    // Deletes every mesh marked as a legacy collection; true when any was deleted. The library keeps no
    // such marks yet: false.
    bool DeleteCollections() { return false; }

private:
    std::vector<SMaterial> m_vMaterials;
    std::vector<SAssetInfo> m_vMeshes;
    std::vector<SAssetInfo> m_vRoughness;
    std::vector<SAssetInfo> m_vMasks;
};
