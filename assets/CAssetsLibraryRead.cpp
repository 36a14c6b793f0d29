// Reading the library's element of a model document: materials, meshes, roughness assets and masks,
// on a document load, an undo or redo step, and an import of another document.
#include "assets/CAssets.h"
#include "assets/CAssetsLoadBlocks.h"
#include "assets/SOldAssets.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlConsole.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"

#include <QOpenGLContext>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace
{
// This default stands for a missing Name attribute, so an element with an empty name still counts
// as named.
const char* const c_szUnknown = "&&Unknown&&";

// A stored file name as the library keeps it: absolute, or empty.
std::string AbsoluteName(const std::string& strName, const std::string& strFolder)
{
    // An empty name means no file, so it is passed through without being joined to the folder.
    return strName.empty() ? strName : OrlSysApp::ConvertPathToAbsolute(strName, strFolder);
}

// The library id an imported id was given; -1 for an id the import did not bring (-1 itself, or an
// asset of a kind left out). The map gains nothing.
int Translate(const std::map<std::uint32_t, std::uint32_t>& mapIds, int nId)
{
    // This test comes before the cast, which would turn -1 into the key 4294967295. With 3 mapped
    // to 12, an id of 3 gives 12 and an unmapped 7 gives -1.
    if (nId < 0)
        return -1;
    const auto it = mapIds.find(static_cast<std::uint32_t>(nId));
    return it == mapIds.end() ? -1 : static_cast<int>(it->second);
}

void SetBit(CAssets::SMaterial::SMap& sMap, unsigned uiBit, bool bOn)
{
    sMap.m_uiLoadState = bOn ? (sMap.m_uiLoadState | uiBit) : (sMap.m_uiLoadState & ~uiBit);
}

bool ContextAvailable()
{
    // The application's context is tried first. Without an application, or when that fails, a
    // context already current on this thread will do.
    if (OrlSysApp::m_pOrlSysApp != nullptr && OrlSysApp::m_pOrlSysApp->MakeOpenGLCurrent())
        return true;
    return QOpenGLContext::currentContext() != nullptr;
}
} // namespace

// What one reading call collects: the ids read or made per kind, the older colour sets met so far and
// whether an older material element came by with materials on.
struct CAssets::SLoadState
{
    // Null for a document load or an undo step, set for an import. This one pointer decides
    // whether ids are kept or given anew and how FinishLoadSpecial ends the call.
    SAssetImportRemap* m_pRemap = nullptr;
    // These sets hold the ids the library uses, not those in the document; the two differ on an
    // import.
    std::set<int> m_setMaterials;
    std::set<int> m_setMeshes;
    std::set<int> m_setRoughness;
    std::set<int> m_setMasks;
    // An older material is converted with the colour sets collected up to that point, so a set
    // counts only for materials that come after it.
    std::vector<SOldColorAsset> m_vOldColors;
    // Decides the normalisation default of the roughness elements read afterwards.
    bool m_bOlderMaterialSeen = false;
};

// Runs in three ways. A load clears the library first. An undo step updates records in place by id
// and drops those the snapshot lacks. An import adds to the library under fresh ids and fills
// pRemap. In each case the elements are read first and the references between them are settled
// afterwards in FinishLoadSpecial.
void CAssets::LoadSpecial(OrlXMLInterface* pXml, SAssetImportRemap* pRemap, const SImportOptions* pOptions,
                          const std::string& strFolder)
{
    if (pXml == nullptr)
        return;
    const bool bUndoing = OrlSysApp::m_pOrlSysApp != nullptr && OrlSysApp::m_pOrlSysApp->IsUndoing();
    // An undo step keeps the records, so an asset whose picture settings did not change need not
    // load its picture again.
    if (pRemap == nullptr && !bUndoing)
        Clear();

    SLoadState sState;
    sState.m_pRemap = pRemap;
    // Null options accept every kind. An element of a kind left out falls through all the tests
    // and is passed over.
    const bool bMaterials = pOptions == nullptr || pOptions->m_bMaterials;
    const bool bMeshes = pOptions == nullptr || pOptions->m_bMeshes;
    const bool bRoughness = pOptions == nullptr || pOptions->m_bDisplacements;
    const bool bMasks = pOptions == nullptr || pOptions->m_bMasks;

    // Makes (or, by id, reuses) the record of an accepted element and enters it in the call's set and,
    // importing, in the remap.
    const auto Accept = [&](auto& vRecords, auto fnMake, std::set<int>& setIds,
                            std::map<std::uint32_t, std::uint32_t>* pMap, const std::string& strName,
                            int nId) -> unsigned int
    {
        // An import passes -1 so that a foreign id can never match a record of this library.
        // Otherwise the stored id is passed on, and a record that already carries it is reused.
        const unsigned int uiIndex = (this->*fnMake)(strName, pRemap != nullptr ? -1 : nId);
        const int nLibraryId = vRecords[uiIndex].m_nId;
        setIds.insert(nLibraryId);
        // The key is the document's id and the value the library's: an asset stored as 3 and added
        // here as 12 gives the entry 3 to 12.
        if (pMap != nullptr)
            (*pMap)[static_cast<std::uint32_t>(nId)] = static_cast<std::uint32_t>(nLibraryId);
        return uiIndex;
    };

    // An element without children skips the reading but still reaches FinishLoadSpecial, so
    // undoing to an empty library removes what is there.
    if (pXml->MoveToFirstChildNode())
    {
        do
        {
            const std::string strElement = pXml->GetNodeName();
            const std::string strName = pXml->ReadStringAttribute("Name", c_szUnknown);
            const int nId = pXml->ReadIntAttribute("ID", -1);
            const bool bNamed = strName != c_szUnknown;
            if (strElement == "Material_v8" && bMaterials)
            {
                // In a do-while loop continue goes to the condition, so the reader still moves on
                // to the next sibling. The skipped element enters no set.
                if (!bNamed || nId < 0)
                    continue;
                const unsigned int uiIndex =
                    Accept(m_vMaterials, &CAssets::MakeNewMaterial, sState.m_setMaterials,
                           pRemap ? &pRemap->m_mapMaterials : nullptr, strName, nId);
                // The record is looked up by index after it was made, since making it may have
                // moved the list's storage.
                LoadMaterialElement(pXml, m_vMaterials[uiIndex], strFolder);
            }
            else if (strElement == "Mesh" && bMeshes)
            {
                if (!bNamed || nId < 0)
                    continue;
                const unsigned int uiIndex = Accept(m_vMeshes, &CAssets::MakeNewMesh, sState.m_setMeshes,
                                                    pRemap ? &pRemap->m_mapMeshes : nullptr, strName, nId);
                LoadMeshElement(pXml, m_vMeshes[uiIndex], strFolder);
            }
            else if (strElement == "Roughness" && bRoughness)
            {
                if (!bNamed || nId < 0)
                    continue;
                const unsigned int uiIndex =
                    Accept(m_vRoughness, &CAssets::MakeNewRoughness, sState.m_setRoughness,
                           pRemap ? &pRemap->m_mapRoughness : nullptr, strName, nId);
                // A roughness element without a Normalize value is normalised unless an older
                // material element came before it in this call. The order of the elements
                // therefore matters.
                LoadRoughnessElement(pXml, m_vRoughness[uiIndex], !sState.m_bOlderMaterialSeen, strFolder);
            }
            else if (strElement == "Mask" && bMasks)
            {
                // Mask 0 is never a stored asset.
                if (!bNamed || nId <= 0)
                    continue;
                const unsigned int uiIndex = Accept(m_vMasks, &CAssets::MakeNewMask, sState.m_setMasks,
                                                    pRemap ? &pRemap->m_mapMasks : nullptr, strName, nId);
                LoadMaskElement(pXml, m_vMasks[uiIndex], strFolder);
            }
            else if (strElement == "Material" && bMaterials)
            {
                // Set before the name and id are tested, so an older element that is itself
                // skipped still changes the default for the roughness assets that follow.
                sState.m_bOlderMaterialSeen = true;
                if (!bNamed || nId < 0)
                    continue;
                // The older element is read whole into its own structure, and ConvertOlderMaterial
                // then fills a current record from it. It shares the set and the remap with the
                // current material elements.
                const SOldMaterialAsset sOld = SOldMaterialAsset::Read(pXml, strFolder);
                const unsigned int uiIndex =
                    Accept(m_vMaterials, &CAssets::MakeNewMaterial, sState.m_setMaterials,
                           pRemap ? &pRemap->m_mapMaterials : nullptr, strName, nId);
                ConvertOlderMaterial(sOld, sState.m_vOldColors, m_vMaterials[uiIndex]);
            }
            else if (strElement == "ColorSet" && bMaterials)
            {
                if (!bNamed || nId <= 0)
                    continue;
                // A colour set becomes no asset of the library; it only waits here for the
                // materials to come.
                sState.m_vOldColors.push_back(SOldColorAsset::Read(pXml));
            }
        } while (pXml->MoveToNextSibling());
        // Undoes the step into the first child, leaving the reader on the element the caller gave.
        pXml->MoveToParent();
    }
    FinishLoadSpecial(sState);
}

// Settles what can be settled only once all elements are read, because a material may name a mesh
// that comes later in the document. Records and references are put right first, then the mapping
// is renewed, then the height textures are built, and the listener hears of it last.
void CAssets::FinishLoadSpecial(SLoadState& sState)
{
    SAssetImportRemap* pRemap = sState.m_pRemap;
    if (pRemap == nullptr)
    {
        const auto DeleteOthers = [](auto& vRecords, const std::set<int>& setIds, auto fnDelete)
        {
            // The position stays put after a deletion, because the next record moves into it. With
            // ids 4, 7 and 9 and the set {4, 9}, deleting 7 at position 1 brings 9 there, which is
            // then tested in turn.
            for (unsigned int ui = 0; ui < vRecords.size();)
            {
                if (setIds.count(vRecords[ui].m_nId) == 0)
                    fnDelete(ui);
                else
                    ++ui;
            }
        };
        // The deletions go through the Delete methods, so textures, queries and cached pictures
        // are released and references to a lost asset are repaired. Erasing from the lists
        // directly would miss all that.
        DeleteOthers(m_vMaterials, sState.m_setMaterials, [this](unsigned int ui) { DeleteMaterial(ui); });
        DeleteOthers(m_vMeshes, sState.m_setMeshes, [this](unsigned int ui) { DeleteMesh(ui); });
        DeleteOthers(m_vRoughness, sState.m_setRoughness, [this](unsigned int ui) { DeleteRoughness(ui); });
        DeleteOthers(m_vMasks, sState.m_setMasks, [this](unsigned int ui) { DeleteMask(ui); });
    }
    else
    {
        // The imported assets still name each other by the other document's ids.
        for (SMaterial& sMaterial : m_vMaterials)
        {
            // Only records brought in by this call are translated. The library's own records
            // already use library ids, which could by chance equal an id of the other document and
            // be changed wrongly.
            if (sState.m_setMaterials.count(sMaterial.m_nId) == 0)
                continue;
            if (sMaterial.m_bGroup)
            {
                // A set refers to other materials through its children alone. A child the import
                // did not bring gets -1 but keeps its place and weight in the list.
                for (SMaterial::SChild& sChild : sMaterial.m_vChildren)
                    sChild.m_nMaterialId = Translate(pRemap->m_mapMaterials, sChild.m_nMaterialId);
                continue;
            }
            // When meshes were left out of the import, their map is empty and these ids all become
            // -1.
            sMaterial.m_nCutoutMeshId = Translate(pRemap->m_mapMeshes, sMaterial.m_nCutoutMeshId);
            for (int& nMeshId : sMaterial.m_vSupplementalCutoutMeshIds)
                nMeshId = Translate(pRemap->m_mapMeshes, nMeshId);
            sMaterial.m_nBackMaterialId = Translate(pRemap->m_mapMaterials, sMaterial.m_nBackMaterialId);
        }
        for (SMesh& sMesh : m_vMeshes)
        {
            if (sState.m_setMeshes.count(sMesh.m_nId) == 0)
                continue;
            sMesh.m_nMoreLodsMeshId = Translate(pRemap->m_mapMeshes, sMesh.m_nMoreLodsMeshId);
            sMesh.m_nCutoutMaterialId = Translate(pRemap->m_mapMaterials, sMesh.m_nCutoutMaterialId);
        }
    }
    // MeshPosition is asked just below, so the mapping must first fit the lists after the
    // deletions and the translation.
    ComputeMapping();

    for (SMaterial& sMaterial : m_vMaterials)
    {
        if (sMaterial.m_bGroup)
            continue;
        // Finds ids that a document names but no mesh of the library carries. Negative ids already
        // mean none and are left alone. The check covers all plain materials, not only those just
        // read.
        const auto NoSuchMesh = [this](int nId) { return nId >= 0 && MeshPosition(nId) < 0; };
        if (NoSuchMesh(sMaterial.m_nCutoutMeshId))
            sMaterial.m_nCutoutMeshId = -1;
        for (int& nMeshId : sMaterial.m_vSupplementalCutoutMeshIds)
            if (NoSuchMesh(nMeshId))
                nMeshId = -1;
    }

    // The height data is read from the Custom2/Height texture, so that pair is built now; the other
    // textures follow through the streamer when the material is next drawn. Without a context the pair
    // stays marked and is built with the others.
    for (SMaterial& sMaterial : m_vMaterials)
    {
        // A set is skipped because its element is read without maps. Materials this call did not
        // touch keep the textures they have.
        if (sMaterial.m_bGroup || sState.m_setMaterials.count(sMaterial.m_nId) == 0)
            continue;
        SMaterial::SMap& sHeight = sMaterial.m_aMaps[MAP_HEIGHT];
        SMaterial::SMap& sCustom2 = sMaterial.m_aMaps[MAP_CUSTOM2];
        if (ContextAvailable())
        {
            // LoadMaterialElement took this bit off all maps, so it is set again here for the
            // height map before its texture is built.
            SetBit(sHeight, SMaterial::SMap::LOAD_AT_ONCE, true);
            GenerateGlTexture(sMaterial, GL_TEXTURES_CUSTOM2_HEIGHT, MAP_CUSTOM2, MAP_HEIGHT);
            // The marks are cleared only after the pair was built, so the same two maps are not
            // built once more at the next draw. The other maps keep theirs.
            SetBit(sHeight, SMaterial::SMap::LOAD_REGENERATE, false);
            SetBit(sCustom2, SMaterial::SMap::LOAD_REGENERATE, false);
        }
        // Set with or without a context; LoadAllMaterialHeights takes up the marked materials.
        sMaterial.m_bHeightDataOutOfDate = true;
    }

    // By now ids, mapping and references agree, so a listener may look at any asset. All four
    // kinds are announced even when the options left some out.
    SetChanged();
    if (m_pListener != nullptr)
    {
        m_pListener->MaterialAssetsChanged(true, true, true);
        m_pListener->MeshAssetsChanged(true, true, true);
        m_pListener->RoughnessAssetsChanged(true, true, true);
        m_pListener->MaskAssetsChanged(true, true, true);
    }
}

// Most values fall back on what the record already holds. For a new record those are its defaults,
// and for one reused by an undo step a value missing in the snapshot stays unchanged. A set is
// finished after its members; the rest applies to a plain material.
void CAssets::LoadMaterialElement(OrlXMLInterface* pXml, SMaterial& sMaterial, const std::string& strFolder)
{
    using SMap = SMaterial::SMap;
    // Each successful move to a child must be matched by one move back to the parent. A missing
    // step back would make all later reads look in the wrong element.
    if (pXml->MoveToChildNode("SeasonCurve"))
    {
        CSplineProperty::LoadSpline(pXml, &sMaterial.m_cSeasonCurve, "material " + sMaterial.m_strName);
        pXml->MoveToParent();
    }
    const bool bGroup = pXml->ReadBool("IsGroup", false);
    // A snapshot of a plain material turns a record that had become a set back into a plain one.
    sMaterial.m_bGroup = bGroup;
    if (bGroup)
    {
        sMaterial.m_bOverrideSeason = pXml->ReadBool("OverrideSeason", sMaterial.m_bOverrideSeason);
        if (pXml->MoveToChildNode("Members"))
        {
            // The children are replaced only when a Members element exists; without one the record
            // keeps those it had.
            sMaterial.m_vChildren.clear();
            if (pXml->MoveToFirstChildNode())
            {
                do
                {
                    // Other elements are skipped, with continue still leading to the next sibling.
                    // A member without an ID becomes -1 and one without a weight counts as 1.
                    if (pXml->GetNodeName() != "Member")
                        continue;
                    SMaterial::SChild sChild;
                    sChild.m_nMaterialId = pXml->ReadInt("ID", -1);
                    sChild.m_fWeight = pXml->ReadFloat("Weight", 1.0f);
                    sMaterial.m_vChildren.push_back(sChild);
                } while (pXml->MoveToNextSibling());
                pXml->MoveToParent();
            }
            pXml->MoveToParent();
        }
        return;
    }

    sMaterial.m_bTwoSided = pXml->ReadBool("TwoSided", sMaterial.m_bTwoSided);
    sMaterial.m_fVariationAmount = pXml->ReadFloat("VariationAmount", sMaterial.m_fVariationAmount);
    if (pXml->MoveToChildNode("Variations"))
    {
        static const char* const c_aszNames[9] = {"R1", "G1", "B1", "R2", "G2", "B2", "R3", "G3", "B3"};
        // Each of the nine numbers is an attribute of its own, and one that is missing keeps its
        // present value.
        for (int i = 0; i < 9; ++i)
            sMaterial.m_afVariations[i] =
                pXml->ReadFloatAttribute(c_aszNames[i], sMaterial.m_afVariations[i]);
        pXml->MoveToParent();
    }
    sMaterial.m_fUnwrapScale = pXml->ReadFloat("UnwrapScale", sMaterial.m_fUnwrapScale);
    sMaterial.m_strUserData = pXml->ReadString("UserData", sMaterial.m_strUserData);
    sMaterial.m_nResolution = pXml->ReadInt("Resolution", sMaterial.m_nResolution);
    sMaterial.m_nUnwrapAction = pXml->ReadInt("UnwrapAction", sMaterial.m_nUnwrapAction);
    sMaterial.m_nAtlas = pXml->ReadInt("Atlas", sMaterial.m_nAtlas);
    // Unlike its neighbours this value falls back on an empty string, so an element without
    // AtlasName clears the old name.
    sMaterial.m_strAtlasName = pXml->ReadString("AtlasName", std::string());
    sMaterial.m_nCutoutMeshId = pXml->ReadInt("CutoutMeshID", sMaterial.m_nCutoutMeshId);
    sMaterial.m_nBackMaterialId = pXml->ReadInt("BackMaterialID", sMaterial.m_nBackMaterialId);
    sMaterial.m_fBackSpacing = pXml->ReadFloat("BackSpacing", sMaterial.m_fBackSpacing);
    sMaterial.m_bHeightDataOutOfDate = true;

    // Cleared before the element is looked for, so undoing to a state without supplemental meshes
    // really empties the list.
    sMaterial.m_vSupplementalCutoutMeshIds.clear();
    if (pXml->MoveToChildNode("SupplementalCutoutMeshIDs"))
    {
        if (pXml->MoveToFirstChildNode())
        {
            do
            {
                // An entry without an ID is kept as -1, so the entries after it stay at their
                // positions.
                if (pXml->GetNodeName() == "CutoutMesh")
                    sMaterial.m_vSupplementalCutoutMeshIds.push_back(pXml->ReadIntAttribute("ID", -1));
            } while (pXml->MoveToNextSibling());
            pXml->MoveToParent();
        }
        pXml->MoveToParent();
    }
    // Handled like the list above: an absent element means no areas.
    sMaterial.m_vUVAreas.clear();
    if (pXml->MoveToChildNode("UVAreas"))
    {
        if (pXml->MoveToFirstChildNode())
        {
            do
            {
                if (pXml->GetNodeName() != "UVArea")
                    continue;
                SUVArea sArea;
                sArea.m_strName = pXml->ReadStringAttribute("Name", std::string());
                for (int c = 0; c < 4; ++c)
                {
                    // The attributes run from Corner0X and Corner0Y to Corner3X and Corner3Y; a
                    // missing one reads as 0.
                    const std::string strCorner = "Corner" + std::to_string(c);
                    sArea.m_avecCorners[c].x = pXml->ReadFloatAttribute(strCorner + "X", 0.0f);
                    sArea.m_avecCorners[c].y = pXml->ReadFloatAttribute(strCorner + "Y", 0.0f);
                }
                sMaterial.m_vUVAreas.push_back(sArea);
            } while (pXml->MoveToNextSibling());
            pXml->MoveToParent();
        }
        pXml->MoveToParent();
    }
    // The size is stored once for the material and kept in its first texture slot.
    sMaterial.m_aTextures[0].m_fWidth = pXml->ReadFloat("Width", sMaterial.m_aTextures[0].m_fWidth);
    sMaterial.m_aTextures[0].m_fHeight = pXml->ReadFloat("Height", sMaterial.m_aTextures[0].m_fHeight);

    // After this the maps are no longer due at once. FinishLoadSpecial sets the bit again for the
    // height map when it builds that texture.
    for (SMap& sMap : sMaterial.m_aMaps)
        SetBit(sMap, SMap::LOAD_AT_ONCE, false);

    const std::string strOwner = "material '" + sMaterial.m_strName + "'";
    if (pXml->MoveToChildNode("Preview"))
    {
        const int nSize = pXml->ReadIntAttribute("Size", 0);
        if (nSize > 0)
        {
            // The buffer is sized only after the block was found to hold nSize bytes, so a wrong
            // size in the document allocates nothing. A refused block leaves the former preview in
            // place and is reported under the material's name.
            if (assetblocks::Holds(pXml, "Data", static_cast<std::uint64_t>(nSize), 1))
            {
                sMaterial.m_vPreview.resize(static_cast<std::size_t>(nSize));
                assetblocks::Read(pXml, "Data", sMaterial.m_vPreview);
            }
            else
                assetblocks::WarnDamaged(pXml, strOwner, "Preview");
        }
        pXml->MoveToParent();
    }
    if (pXml->MoveToChildNode("StreamPlaceholder"))
    {
        const int nSizeX =
            pXml->ReadIntAttribute("SizeX", static_cast<int>(sMaterial.m_vecPlaceholderSize.x));
        const int nSizeY =
            pXml->ReadIntAttribute("SizeY", static_cast<int>(sMaterial.m_vecPlaceholderSize.y));
        // Four bytes per pixel: 64 x 32 needs 8192. The product is formed in 64 bits, where even
        // the two largest int sizes times four still fit. A size of zero or below gives 0, and the
        // block is left out.
        const std::uint64_t uiBytes =
            nSizeX > 0 && nSizeY > 0 ? std::uint64_t(nSizeX) * std::uint64_t(nSizeY) * 4u : 0u;
        if (uiBytes > 0)
        {
            if (assetblocks::Holds(pXml, "Data", uiBytes, 1))
            {
                // The size is stored together with its pixels and only when the block is accepted,
                // so the two keep matching after a damaged one.
                sMaterial.m_vecPlaceholderSize =
                    OrlVec2(static_cast<float>(nSizeX), static_cast<float>(nSizeY));
                sMaterial.m_vPlaceholder.resize(static_cast<std::size_t>(uiBytes));
                assetblocks::Read(pXml, "Data", sMaterial.m_vPlaceholder);
            }
            else
                assetblocks::WarnDamaged(pXml, strOwner, "StreamPlaceholder");
        }
        // These 32-bit values are stored as signed numbers. One with the top bit set appears
        // negative, as 0xFF000000 does with -16777216, and the cast back restores the same bits.
        // They are read even when the pixels were refused.
        sMaterial.m_uiNormalGloss = static_cast<std::uint32_t>(
            pXml->ReadIntAttribute("NormalGloss", static_cast<int>(sMaterial.m_uiNormalGloss)));
        sMaterial.m_uiSpecularMetal = static_cast<std::uint32_t>(
            pXml->ReadIntAttribute("SpecularMetal", static_cast<int>(sMaterial.m_uiSpecularMetal)));
        sMaterial.m_uiSubsurface = static_cast<std::uint32_t>(
            pXml->ReadIntAttribute("Subsurface", static_cast<int>(sMaterial.m_uiSubsurface)));
        pXml->MoveToParent();
    }

    // Without any child the reader has not moved, so returning here must not step back to the
    // parent.
    if (!pXml->MoveToFirstChildNode())
        return;
    do
    {
        // The maps are direct children of the material, side by side with elements such as
        // Preview, so anything else is passed over.
        if (pXml->GetNodeName() != "Map")
            continue;
        const std::string strLayer = pXml->ReadStringAttribute("Name", std::string());
        int nLayer = 0;
        // Maps are matched by name, so their order in the document does not matter. A name no
        // layer has ends at MAP_COUNT and the element is skipped.
        while (nLayer < MAP_COUNT && GetMapName(static_cast<EMapLayer>(nLayer)) != strLayer)
            ++nLayer;
        if (nLayer == MAP_COUNT)
            continue;
        SMap& sMap = sMaterial.m_aMaps[nLayer];
        const std::string strFile =
            AbsoluteName(pXml->ReadString("TexFilename", sMap.m_strTexFilename), strFolder);
        const int nSource = pXml->ReadInt("TexSource", sMap.m_nTexSource);
        // Compared before the record is overwritten, and with the stored name already made
        // absolute, since the record holds absolute names. A relative name would look like a
        // change at each undo step.
        const bool bChanged = strFile != sMap.m_strTexFilename || nSource != sMap.m_nTexSource;
        sMap.m_strTexFilename = strFile;
        sMap.m_nTexSource = nSource;
        sMap.m_vecColor.x = pXml->ReadFloat("ColorX", sMap.m_vecColor.x);
        sMap.m_vecColor.y = pXml->ReadFloat("ColorY", sMap.m_vecColor.y);
        sMap.m_vecColor.z = pXml->ReadFloat("ColorZ", sMap.m_vecColor.z);
        sMap.m_fTexBrightness = pXml->ReadFloat("TexBrightness", sMap.m_fTexBrightness);
        sMap.m_fTexContrast = pXml->ReadFloat("TexContrast", sMap.m_fTexContrast);
        sMap.m_fTexSaturation = pXml->ReadFloat("TexSaturation", sMap.m_fTexSaturation);
        sMap.m_fTexRed = pXml->ReadFloat("TexRed", sMap.m_fTexRed);
        sMap.m_fTexGreen = pXml->ReadFloat("TexGreen", sMap.m_fTexGreen);
        sMap.m_fTexBlue = pXml->ReadFloat("TexBlue", sMap.m_fTexBlue);
        sMap.m_fTexMin = pXml->ReadFloat("TexMin", sMap.m_fTexMin);
        sMap.m_fTexMax = pXml->ReadFloat("TexMax", sMap.m_fTexMax);
        static const std::pair<const char*, SMap::EFlag> c_aFlags[] = {
            {"TexEnabled", SMap::FLAG_ENABLED},
            {"TexToLinear", SMap::FLAG_TO_LINEAR},
            {"TexInvert", SMap::FLAG_INVERT},
            {"TexInvertRed", SMap::FLAG_INVERT_RED},
            {"TexInvertGreen", SMap::FLAG_INVERT_GREEN},
            {"TexInvertBlue", SMap::FLAG_INVERT_BLUE},
            {"Normalize", SMap::FLAG_NORMALIZE}};
        // A flag missing in the document keeps its present state, as the numbers above do.
        for (const auto& sFlag : c_aFlags)
            sMap.SetFlag(sFlag.second, pXml->ReadBool(sFlag.first, sMap.HasFlag(sFlag.second)));
        sMap.m_vecTexSize.x = pXml->ReadFloat("TexSizeX", sMap.m_vecTexSize.x);
        sMap.m_vecTexSize.y = pXml->ReadFloat("TexSizeY", sMap.m_vecTexSize.y);
        sMap.m_sGenerate.Load(pXml, strOwner + ", map " + strLayer);
        // A file map is marked only when its file or source changed, which spares an undo step
        // from rebuilding it. A generated map is marked each time, because its settings were just
        // read without comparing them to the old ones. The bit is never cleared here, so an
        // earlier mark survives.
        if (bChanged || sMap.m_sGenerate.m_nType != SGenerateMap::TYPE_FILE)
            SetBit(sMap, SMap::LOAD_REGENERATE, true);
    } while (pXml->MoveToNextSibling());
    pXml->MoveToParent();
}

// Here missing values fall back on fixed defaults, not on what the record holds, so a reused
// record takes no setting from its former state. The geometry of each level read is replaced as
// well.
void CAssets::LoadMeshElement(OrlXMLInterface* pXml, SMesh& sMesh, const std::string& strFolder)
{
    sMesh.m_fWeight = pXml->ReadFloat("Weight", 1.0f);
    sMesh.m_fCollisionScale = pXml->ReadFloat("CollisionScale", 1.0f);
    sMesh.m_vecWind = OrlVec3(pXml->ReadFloat("WindX", 0.0f), pXml->ReadFloat("WindY", 1.0f),
                              pXml->ReadFloat("WindZ", 0.0f));
    sMesh.m_bRippleDirectionIsNormal = pXml->ReadBool("RippleDirectionIsNormal", true);
    sMesh.m_vecRippleDir = OrlVec3(pXml->ReadFloat("RippleDirX", 0.0f), pXml->ReadFloat("RippleDirY", 0.0f),
                                   pXml->ReadFloat("RippleDirZ", 1.0f));
    sMesh.m_nMoreLodsMeshId = pXml->ReadInt("MoreLodsMeshID", -1);
    sMesh.m_fScale = pXml->ReadFloat("Scale", 1.0f);
    sMesh.m_bFixWinding = pXml->ReadBool("FixWinding", true);
    sMesh.m_bFlipNormals = pXml->ReadBool("FlipNormals", false);
    sMesh.m_bEmbedded = pXml->ReadBool("Embedded", false);
    sMesh.m_nFlip = pXml->ReadInt("Flip", 0);
    sMesh.m_nOrient = pXml->ReadInt("Orient", 6);
    sMesh.m_nSpineStyle = pXml->ReadInt("SpineStyle", 0);
    sMesh.m_nPivotStyle = pXml->ReadInt("PivotStyle", 0);
    sMesh.m_bUnitized = pXml->ReadBool("Unitized", false);
    sMesh.m_bCollection = pXml->ReadBool("Collection", false);
    // The loader below reaches levels 0 to 2 by index, so there must be at least three. Further
    // levels are left as they are.
    if (sMesh.m_vLods.size() < 3)
        sMesh.m_vLods.resize(3);

    // Levels that name one file tell what is wrong with it once.
    std::set<std::string> setTold;
    // Level nLod from the element the reader stands on: the file it names, the geometry embedded in the
    // element (an embedded mesh) or read from that file.
    const auto fnLoadLevel = [&](int nLod)
    {
        SMeshInfo::SLod& sLod = sMesh.m_vLods[static_cast<std::size_t>(nLod)];
        sLod.m_strFilename = AbsoluteName(pXml->ReadString("Filename", std::string()), strFolder);
        // The old geometry goes first, so that what is read does not add to what the record held
        // before an undo step.
        sLod.m_vVertices.clear();
        sLod.m_vTriangles.clear();
        sLod.m_vQuads.clear();
        // This relies on m_bEmbedded having been read above. LoadMesh then follows for embedded
        // meshes and for those read from a file alike.
        if (sMesh.m_bEmbedded)
            LoadEmbeddedLevel(pXml, sMesh, nLod);
        LoadMesh(&sMesh, nLod, &setTold);
    };
    // Level 0 is described by the mesh element itself, so the reader need not move. Levels 1 and 2
    // have child elements named Lod_1 and Lod_2.
    fnLoadLevel(0);
    for (int nLod = 1; nLod < 3; ++nLod)
    {
        if (!pXml->MoveToChildNode("Lod_" + std::to_string(nLod)))
            continue;
        fnLoadLevel(nLod);
        pXml->MoveToParent();
    }
    if (pXml->MoveToChildNode("Cutout"))
    {
        LoadCutout(pXml, sMesh);
        pXml->MoveToParent();
    }
}

void CAssets::LoadRoughnessElement(OrlXMLInterface* pXml, SRoughness& sRoughness, bool bNormalizeDefault,
                                   const std::string& strFolder)
{
    // All six settings are first read into locals, so they can be compared with the record before
    // anything in it changes.
    const int nChannel = pXml->ReadInt("Channel", 0);
    const std::string strFile = AbsoluteName(pXml->ReadString("Filename", std::string()), strFolder);
    const float fSmooth = pXml->ReadFloat("Smooth", 0.0f);
    const float fBrightness = pXml->ReadFloat("Brightness", 0.0f);
    const float fContrast = pXml->ReadFloat("Contrast", 0.0f);
    const bool bNormalize = pXml->ReadBool("Normalize", bNormalizeDefault);
    // Brightness, contrast and normalisation shape the stored image too, so a change of any of them
    // alone (an undo of such an edit) loads the image again.
    if (nChannel == sRoughness.m_nChannel && strFile == sRoughness.m_strFilename &&
        fSmooth == sRoughness.m_fSmooth && fBrightness == sRoughness.m_fBrightness &&
        fContrast == sRoughness.m_fContrast && bNormalize == sRoughness.m_bNormalize)
        return;
    // The record must hold the new settings before the load, because LoadRoughness takes its file,
    // channel and adjustments from there.
    sRoughness.m_nChannel = nChannel;
    sRoughness.m_strFilename = strFile;
    sRoughness.m_bNormalize = bNormalize;
    sRoughness.m_fSmooth = fSmooth;
    sRoughness.m_fBrightness = fBrightness;
    sRoughness.m_fContrast = fContrast;
    LoadRoughness(&sRoughness);
}

void CAssets::LoadMaskElement(OrlXMLInterface* pXml, SMask& sMask, const std::string& strFolder)
{
    // These limits and switches have no part in the stored image, so they are written to the
    // record without a comparison.
    sMask.m_bExclusive = pXml->ReadBool("Exclusive", false);
    sMask.m_fFuzziness = pXml->ReadFloat("Fuzziness", 0.0f);
    sMask.m_nType = pXml->ReadInt("Type", 0);
    sMask.m_fMinElevation = pXml->ReadFloat("MinElevation", 0.0f);
    sMask.m_fMaxElevation = pXml->ReadFloat("MaxElevation", 1.0f);
    sMask.m_fMinSlope = pXml->ReadFloat("MinSlope", 0.0f);
    sMask.m_fMaxSlope = pXml->ReadFloat("MaxSlope", 1.0f);
    sMask.m_fMinU = pXml->ReadFloat("MinU", 0.0f);
    sMask.m_fMaxU = pXml->ReadFloat("MaxU", 1.0f);
    sMask.m_fMinV = pXml->ReadFloat("MinV", 0.0f);
    sMask.m_fMaxV = pXml->ReadFloat("MaxV", 1.0f);
    sMask.m_fAbsMinElevation = pXml->ReadFloat("AbsMinElevation", 0.0f);
    sMask.m_fAbsMaxElevation = pXml->ReadFloat("AbsMaxElevation", 1.0f);
    sMask.m_bUseRelative = pXml->ReadBool("UseRelative", true);
    sMask.m_nLayer = pXml->ReadInt("Layer", 0);
    const int nChannel = pXml->ReadInt("Channel", 0);
    const std::string strFile = AbsoluteName(pXml->ReadString("Filename", std::string()), strFolder);
    // Only the channel and the file shape a mask's image. An undo of a changed slope limit, for
    // example, ends here and keeps the loaded picture.
    if (nChannel == sMask.m_nChannel && strFile == sMask.m_strFilename)
        return;
    sMask.m_nChannel = nChannel;
    sMask.m_strFilename = strFile;
    // Called after channel and file are in the record, which is where LoadMask looks for them. If
    // it fails, the mask is left without an image.
    LoadMask(&sMask);
}
