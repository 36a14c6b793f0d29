// The unwrap driver: chunks filed into groups, the groups laid out and sized, numbered into UDIM tiles or
// packed into atlases, their maps rendered and the materials pointed at the images; and the names of
// those images.
#include "framework/OrlString.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/SCaptureServices.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cmath>
#include <set>

namespace
{
// The next power of two at or above a whole number of at least 1.
float NextPowerOfTwo(float fValue)
{
    // Doubling starts at 1, so 1 stays 1, 512 stays 512 and 700 becomes 1024; a value below 1 also
    // gives 1.
    float fPower = 1.0f;
    while (fPower < fValue)
        fPower *= 2.0f;
    return fPower;
}

// The export's base name: the path's file name without folder and extension.
std::string ExportBaseName(const std::string& strPath)
{
    // The folder is cut first, so that a dot in a folder name cannot be taken for the start of the
    // extension.
    return OrlNoExtension(OrlNoPath(strPath, "/\\"), '.');
}
} // namespace

// Makes a name usable as one piece of a file name: both kinds of slash become underscores, then
// leading dots do too, up to the first other character. "../Oak.v2" becomes "___Oak.v2"; dots
// further in stay.
std::string CTreeGeometry::FileNamePart(const std::string& strName)
{
    std::string strPart = strName;
    std::replace(strPart.begin(), strPart.end(), '/', '_');
    std::replace(strPart.begin(), strPart.end(), '\\', '_');
    for (char& c : strPart)
    {
        if (c != '.')
            break;
        c = '_';
    }
    return strPart;
}

// Joins stem, layer suffix, tile part and extension. Tile -1 writes the "<UDIM>" placeholder, a
// positive tile its number and 0 nothing: stem "Oak", layer MAP_COLOR, tile 1002 and ".tif" give
// "Oak.1002.tif".
std::string CTreeGeometry::UnwrappedImageName(const std::string& strStem, int nLayer, int nTile,
                                              const std::string& strExtension)
{
    std::string strName = strStem;
    // MAP_COLOR passes neither test and so gets no suffix; the same holds for a layer number
    // outside the range.
    if (nLayer == c_nDisplacementLayer)
        strName += "_VertexDisplacement";
    else if (nLayer > MAP_COLOR && nLayer < MAP_COUNT)
        strName += "_" + GetMapName(static_cast<EMapLayer>(nLayer));
    if (nTile == -1)
        strName += ".<UDIM>";
    else if (nTile > 0)
        strName += "." + std::to_string(nTile);
    return strName + strExtension;
}

// Gives the name by which a material refers to its image, or an empty string while m_strUnwrapBase
// is unset. The result is also the key looked up in m_mapDroppedUnwrapImages, so the spelling here
// and the spelling of those keys must change together.
std::string CTreeGeometry::GetUnwrapTexturePath(const CAssets::SMaterial* pMaterial, EMapLayer eLayer,
                                                int nTile) const
{
    if (m_strUnwrapBase.empty())
        return std::string();
    const std::string strAtlas =
        pMaterial != nullptr ? FileNamePart(pMaterial->m_strAtlasName) : std::string();
    // An atlas is one image per layer, so the caller's tile is ignored there; ShareUnwrapResults
    // can thus pass -1 in both modes.
    const int nTilePart = m_sUnwrapSettings.m_bAtlas ? 0 : (nTile == -1 ? -1 : nTile);
    return UnwrappedImageName(m_strUnwrapBase + strAtlas, eLayer, nTilePart, ".tif");
}

// Uses TemporaryFilePath for the path alone. If that call listed the path as a temporary file, the
// entry is taken off again, because the stem is a prefix of image names and not a file itself.
std::string CTreeGeometry::UnwrapTemporaryStem(const std::string& strName)
{
    const std::size_t uiListed = m_vecTemporaryFiles.size();
    const std::string strStem = TemporaryFilePath(FileNamePart(strName));
    if (m_vecTemporaryFiles.size() > uiListed)
        m_vecTemporaryFiles.pop_back();
    return strStem;
}

// Gives a map either an image or a flat colour, never both. Returns true if the map now names a
// file, false if the layer was dropped and its colour is used instead.
bool CTreeGeometry::PointMapAtUnwrappedImage(CAssets::SMaterial::SMap& sMap, const std::string& strFile) const
{
    const auto itDropped = m_mapDroppedUnwrapImages.find(strFile);
    if (itDropped == m_mapDroppedUnwrapImages.end())
    {
        // The colour is set to white along with the file name, so no earlier flat colour remains
        // on a map that has an image.
        sMap.m_strTexFilename = strFile;
        sMap.m_vecColor = OrlVec3(1.0f, 1.0f, 1.0f);
        return true;
    }
    // A layer of one flat colour is that colour, with no image.
    const std::uint32_t uiColour = itDropped->second;
    // The colour is packed as 0xRRGGBB: 0xFF8000 becomes about (1.0, 0.502, 0.0). The file name is
    // cleared so that the map does not refer to an image that was dropped.
    sMap.m_strTexFilename.clear();
    sMap.m_vecColor = OrlVec3(static_cast<float>((uiColour >> 16) & 0xFFu) / 255.0f,
                              static_cast<float>((uiColour >> 8) & 0xFFu) / 255.0f,
                              static_cast<float>(uiColour & 0xFFu) / 255.0f);
    return false;
}

bool CTreeGeometry::AsksToRenderManyTiles(int /*nGroups*/)
{
    return Capture::AskToContinue("Export Unwrapped",
                                  "Your settings will create >9999 UDIM tiles, which many apps will not "
                                  "support.\n\nDo you wish to continue rendering the tiles?");
}

// Fills the maps that GetUnwrapKey reads, so it has to run before any chunk is filed. The maps are
// keyed by material id; where several geometries hold the same id, the last one's action and atlas
// name count.
void CTreeGeometry::NumberUnwrapAtlases(const std::vector<CTreeGeometry*>& vGeometries, bool bCapture)
{
    for (CTreeGeometry* pGeometry : vGeometries)
    {
        // In a capture nothing is numbered, which leaves the atlas index empty; GetUnwrapKey does
        // not look up atlases then either.
        if (bCapture)
            continue;
        for (const auto& sEntry : pGeometry->m_mapMaterials)
            m_mapUnwrapActions[sEntry.first] = sEntry.second.m_nUnwrapAction;
        if (!m_sOptions.AtlasAllowSeparate)
        {
            // Without separate atlases everything belongs to one nameless atlas with number 0,
            // whatever atlas names the materials carry.
            m_mapAtlasIndex[""] = 0;
            continue;
        }
        for (const auto& sEntry : pGeometry->m_mapMaterials)
        {
            m_mapAtlasNames[sEntry.first] = sEntry.second.m_strAtlasName;
            // The size is read before the insertion, and emplace leaves a known name alone: the
            // names "A", "B", "A" give A number 0 and B number 1.
            m_mapAtlasIndex.emplace(sEntry.second.m_strAtlasName, static_cast<int>(m_mapAtlasIndex.size()));
        }
    }
}

// Files the chunks of all listed geometries into this object's groups, through GetUnwrapKey. The
// groups keep pointers into the chunk vectors, so those vectors must not reallocate from here on
// until the groups are dropped.
bool CTreeGeometry::FileUnwrapChunks(const std::vector<CTreeGeometry*>& vGeometries, bool bGame,
                                     std::string& strError)
{
    for (CTreeGeometry* pGeometry : vGeometries)
    {
        std::vector<STreeGeometryChunk>& vChunks = pGeometry->m_vecChunks;
        const std::size_t uiBlends = static_cast<std::size_t>(
            std::count_if(vChunks.begin(), vChunks.end(),
                          [](const STreeGeometryChunk& s) { return s.m_pBlendSkin != nullptr; }));
        vChunks.reserve(vChunks.size() + uiBlends + 1);
        // The size is read anew on each pass, so blend chunks appended during the walk are visited
        // and filed as well.
        for (std::size_t i = 0; i < vChunks.size(); ++i)
        {
            const SChunkGroupKey sKey = GetUnwrapKey(&vChunks[i], true, bGame, 0);
            STreeGeometryChunk& sChunk = vChunks[i];
            // In an unwrapped group the chunk keeps its blend skin. The lookup finds an existing
            // group, since GetUnwrapKey has just filed the chunk under this key.
            if (sChunk.m_pBlendSkin == nullptr || m_mapChunkGroups[sKey].m_bUnwrapped)
                continue;
            // The copy must be taken before the blend fields are reset below, as it is built from
            // this chunk.
            const STreeGeometryChunk sBlend = BlendChunkOf(sChunk);
            sChunk.m_nBlendMaterial = -1;
            sChunk.m_pBlendSkin = nullptr;
            const std::size_t uiCapacity = vChunks.capacity();
            pGeometry->AddChunk(sBlend);
            if (vChunks.capacity() != uiCapacity)
            {
                // Not reached: the room was made above.
                strError = "the unwrapping ran out of room for its blend chunks.";
                // After a reallocation the stored chunk pointers would dangle, so the groups are
                // dropped with the error.
                m_mapChunkGroups.clear();
                return false;
            }
        }
    }
    return true;
}

// Widens the UV bounds of an atlas's groups so that their content shrinks inside its rectangle and
// leaves a border. It reads m_vecOutSize, so it has to follow the packing, and it must run once
// per layout because a second call would widen the bounds again.
void CTreeGeometry::PadAtlasGroups(int nAtlas, float fMargin)
{
    const float m = fMargin;
    for (auto& sEntry : m_mapChunkGroups)
    {
        SChunkGroup& sGroup = sEntry.second;
        // Besides groups of other atlases this skips those without a placed area, whose size would
        // be a zero divisor below.
        if (sEntry.first.m_nAtlas != nAtlas || sGroup.m_vecOutSize.x <= 0.0f || sGroup.m_vecOutSize.y <= 0.0f)
            continue;
        // The margin is converted from atlas units to the group's UV units: margin 0.01, placed
        // width 0.5 and a UV width of 2 give 0.04 on either side.
        const float dU = m / sGroup.m_vecOutSize.x * (sGroup.m_vecMax.x - sGroup.m_vecMin.x);
        sGroup.m_vecMin.x -= dU;
        sGroup.m_vecMax.x += dU;
        // PlaceTexCoord passes V through unchanged for a full-height group, so widening its V
        // bounds would have no effect.
        if (!sGroup.m_bFullHeight)
        {
            const float dV = m / sGroup.m_vecOutSize.y * (sGroup.m_vecMax.y - sGroup.m_vecMin.y);
            sGroup.m_vecMin.y -= dV;
            sGroup.m_vecMax.y += dV;
        }
    }
}

// Replaces the materials drawn into an atlas by atlas material ids: the remap entry is written and
// the old record erased. The two sets collect the atlas numbers that came up one-sided and
// two-sided; StoreAtlasMaterials then creates the records behind those ids.
void CTreeGeometry::RemapToAtlasMaterials(CTreeGeometry& cGeometry, bool bDrawn, std::set<int>& setOneSided,
                                          std::set<int>& setTwoSided)
{
    std::set<int> setRemapped;
    auto fnRemap = [&](int nMaterial, bool bTwoSided, int a)
    {
        setRemapped.insert(nMaterial);
        // Without AtlasMaterialSeparate all materials of an atlas share the two-sided id, so
        // one-sided ids arise just when the option is on.
        if (!m_sOptions.AtlasMaterialSeparate || bTwoSided)
        {
            cGeometry.m_mapMaterialRemap[nMaterial] = c_nTwoSidedAtlasMaterialId + c_nAtlasMaterialIdStep * a;
            setTwoSided.insert(a);
        }
        else
        {
            cGeometry.m_mapMaterialRemap[nMaterial] = c_nOneSidedAtlasMaterialId + c_nAtlasMaterialIdStep * a;
            setOneSided.insert(a);
        }
    };
    for (auto it = cGeometry.m_mapMaterials.begin(); it != cGeometry.m_mapMaterials.end();)
    {
        // A material that was not drawn into an atlas keeps its record and its id.
        if (m_mapAtlasedMaterials.count(static_cast<std::uint32_t>(it->first)) == 0)
        {
            ++it;
            continue;
        }
        const auto itAtlas = m_mapAtlasIndex.find(it->second.m_strAtlasName);
        // A name missing from the index falls back to atlas 0, as happens to named materials when
        // separate atlases are off. The call must precede the erase, which destroys the record it
        // reads.
        fnRemap(it->first, it->second.m_bTwoSided, itAtlas != m_mapAtlasIndex.end() ? itAtlas->second : 0);
        if (&cGeometry != this)
            cGeometry.m_mapAtlasedMaterials[static_cast<std::uint32_t>(it->first)] =
                m_mapAtlasedMaterials[static_cast<std::uint32_t>(it->first)];
        it = cGeometry.m_mapMaterials.erase(it);
    }
    // A chunk without a material record (none, an unknown one or a variation) is drawn into its group's
    // atlas all the same, and takes that atlas's material.
    for (const auto& sEntry : m_mapChunkGroups)
    {
        // With nothing drawn there is no atlas image that such chunks could refer to.
        if (!bDrawn)
            break;
        // The chunks of a group share the key's material, so that id is needed once; blend
        // materials are not part of the key and are collected chunk by chunk.
        std::vector<int> vMaterials(1, sEntry.first.m_nMaterial);
        for (const STreeGeometryChunk* pChunk : sEntry.second.m_vecChunks)
        {
            if (pChunk->m_pBlendSkin != nullptr)
                vMaterials.push_back(pChunk->m_nBlendMaterial);
        }
        for (int nMaterial : vMaterials)
        {
            // Ids handled above, or by an earlier group, are left alone; a material found in
            // several groups therefore takes the atlas of the first.
            if (setRemapped.count(nMaterial) != 0)
                continue;
            const auto itDrawn = m_mapAtlasedMaterials.find(static_cast<std::uint32_t>(nMaterial));
            fnRemap(nMaterial, itDrawn != m_mapAtlasedMaterials.end() && itDrawn->second,
                    sEntry.first.m_nAtlas);
        }
    }
}

// Creates up to two records per atlas, with the same id formula as RemapToAtlasMaterials, so the
// two must stay in step. It needs the images rendered and m_strUnwrapBase set, because it checks
// which files exist.
void CTreeGeometry::StoreAtlasMaterials(CTreeGeometry& cGeometry,
                                        const std::vector<std::pair<std::string, int>>& vAtlases,
                                        const std::set<int>& setOneSided, const std::set<int>& setTwoSided,
                                        const std::string& strExportBase)
{
    for (const auto& sAtlas : vAtlases)
    {
        const int a = sAtlas.second;
        // With a shared material the two-sided record is made even if no material was remapped to
        // this atlas.
        const bool bTwo = setTwoSided.count(a) != 0 || !m_sOptions.AtlasMaterialSeparate;
        const bool bOne = setOneSided.count(a) != 0;
        if (!bTwo && !bOne)
            continue;
        CAssets::SMaterial sMaterial;
        sMaterial.m_strAtlasName = sAtlas.first;
        for (int nLayer = 0; nLayer < MAP_COUNT; ++nLayer)
        {
            CAssets::SMaterial::SMap& sMap = sMaterial.m_aMaps[nLayer];
            sMap.SetFlag(CAssets::SMaterial::SMap::FLAG_ENABLED, true);
            const std::string strFile = GetUnwrapTexturePath(&sMaterial, static_cast<EMapLayer>(nLayer), 0);
            // A layer with neither a flat colour nor a file on disk keeps its default map, so the
            // record names no missing image.
            if (m_mapDroppedUnwrapImages.count(strFile) != 0 ||
                (!strFile.empty() && QFileInfo::exists(QString::fromStdString(strFile))))
                PointMapAtUnwrappedImage(sMap, strFile);
        }
        auto fnStore = [&](int nId, bool bTwoSided, const char* pszKind)
        {
            CAssets::SMaterial& sStored = cGeometry.m_mapMaterials[nId];
            sStored = sMaterial;
            sStored.m_nId = nId;
            sStored.m_bTwoSided = bTwoSided;
            // The material writers add "_Mat" to every name they write.
            sStored.m_strName = strExportBase + sAtlas.first + pszKind;
        };
        // The suffixes serve to tell two records apart and are left out when there is just one.
        // Base "Oak" and atlas "Leaf" give "OakLeaf_TwoSided" and "OakLeaf_Opaque", or plain
        // "OakLeaf".
        if (bTwo)
            fnStore(c_nTwoSidedAtlasMaterialId + c_nAtlasMaterialIdStep * a, true, bOne ? "_TwoSided" : "");
        if (bOne)
            fnStore(c_nOneSidedAtlasMaterialId + c_nAtlasMaterialIdStep * a, false, bTwo ? "_Opaque" : "");
    }
}

void CTreeGeometry::AddStandInMaterials(const std::vector<CTreeGeometry*>& vGeometries,
                                        const std::vector<std::pair<std::string, int>>& vAtlases,
                                        const std::string& strPath)
{
    for (CTreeGeometry* pGeometry : vGeometries)
    {
        for (const auto& sEntry : m_mapChunkGroups)
        {
            for (const STreeGeometryChunk* pChunk : sEntry.second.m_vecChunks)
            {
                // A second pass is made for a chunk with a blend skin, to cover its blend
                // material.
                for (int nSkin = 0; nSkin < (pChunk->m_pBlendSkin != nullptr ? 2 : 1); ++nSkin)
                {
                    const int nMaterial = nSkin == 0 ? pChunk->m_nMaterial : pChunk->m_nBlendMaterial;
                    if (pGeometry->m_mapMaterials.count(nMaterial) != 0)
                        continue;
                    const int a = sEntry.first.m_nAtlas;
                    const int nStandIn = c_nOneSidedAtlasMaterialId + c_nAtlasMaterialIdStep * a;
                    pGeometry->m_mapMaterialRemap[nMaterial] = nStandIn;
                    CAssets::SMaterial& sStandIn = pGeometry->m_mapMaterials[nStandIn];
                    // The remap above is needed for each missing material, but the record is
                    // filled once; an id that already matches shows that this was done.
                    if (sStandIn.m_nId == nStandIn)
                        continue;
                    sStandIn.m_nId = nStandIn;
                    for (const auto& sAtlas : vAtlases)
                    {
                        if (sAtlas.second == a)
                            sStandIn.m_strAtlasName = sAtlas.first;
                    }
                    sStandIn.m_strName = ExportBaseName(strPath) + sStandIn.m_strAtlasName + "_Default";
                }
            }
        }
    }
}

// Copies the results to the other geometries, points the maps at the images and rebuilds the name
// index. The copied groups still point at chunks in the listed geometries' vectors, so those must
// outlive them unchanged.
void CTreeGeometry::ShareUnwrapResults(const std::vector<CTreeGeometry*>& vGeometries, bool bAtlasMaterials)
{
    // The geometries written: this one, and those of the list, which share its groups and images.
    std::vector<CTreeGeometry*> vWritten(1, this);
    for (CTreeGeometry* pGeometry : vGeometries)
    {
        if (pGeometry != this)
            vWritten.push_back(pGeometry);
    }
    for (CTreeGeometry* pGeometry : vWritten)
    {
        if (pGeometry != this)
        {
            pGeometry->m_mapChunkGroups = m_mapChunkGroups;
            pGeometry->m_strUnwrapBase = m_strUnwrapBase;
            pGeometry->m_nMaxTileCount = m_nMaxTileCount;
            pGeometry->m_sUnwrapSettings = m_sUnwrapSettings;
            // insert leaves entries that are already present as they are.
            pGeometry->m_mapAtlasedMaterials.insert(m_mapAtlasedMaterials.begin(),
                                                    m_mapAtlasedMaterials.end());
            pGeometry->m_bUnwrapPlacesTexCoords = true;
        }
        // When atlas materials are in use, StoreAtlasMaterials has already set their maps.
        if (!bAtlasMaterials)
        {
            for (auto& sEntry : pGeometry->m_mapMaterials)
            {
                for (int nLayer = 0; nLayer < MAP_COUNT; ++nLayer)
                {
                    CAssets::SMaterial::SMap& sMap = sEntry.second.m_aMaps[nLayer];
                    sMap.SetFlag(CAssets::SMaterial::SMap::FLAG_ENABLED, true);
                    PointMapAtUnwrappedImage(
                        sMap, GetUnwrapTexturePath(&sEntry.second, static_cast<EMapLayer>(nLayer), -1));
                }
            }
        }
        // Records were added or erased by the steps before, so the index is built afresh; if two
        // records share a name, the one visited last is found.
        pGeometry->m_mapMaterialsByName.clear();
        for (const auto& sEntry : pGeometry->m_mapMaterials)
            pGeometry->m_mapMaterialsByName[sEntry.second.m_strName] = sEntry.first;
    }
}

// Runs the whole unwrap: number atlases, file chunks, lay out, size, then place and render, and
// last adapt the materials. A null list means this geometry alone. Cancelling and layout-only runs
// also return true, so success does not imply that coordinates are placed;
// m_bUnwrapPlacesTexCoords tells that.
bool CTreeGeometry::Unwrap(const std::string& strPath, const std::vector<CTreeGeometry*>* pGeometries,
                           bool bDisplacement, bool bLayoutOnly,
                           const std::map<std::string, SAtlasTransform>* pAdjustments, std::string& strError)
{
    strError.clear();
    Capture::SetProgress("Unwrapping geometry", 0.0f);
    // Lowered here and raised on the last step, so that an early return leaves it off.
    m_bUnwrapPlacesTexCoords = false;
    m_mapChunkGroups.clear();
    m_mapAtlasIndex.clear();
    m_mapDroppedUnwrapImages.clear();
    m_nMaxTileCount = 0;
    const bool bAtlas = m_sUnwrapSettings.m_bAtlas;
    // A size below 1 is raised to 1, which keeps the image size and the margin's divisor from
    // being zero through the setting.
    const float T = static_cast<float>(std::max(m_sUnwrapSettings.m_nSize, 1));
    const bool bCapture = m_bCaptureMode || m_bBlendCapture;
    const bool bGame = m_sOptions.GameMode;

    std::vector<CTreeGeometry*> vGeometries;
    if (pGeometries != nullptr)
        vGeometries = *pGeometries;
    else
        vGeometries.push_back(this);

    // Atlas numbers in order of first appearance, and each material's action.
    NumberUnwrapAtlases(vGeometries, bCapture);
    // Every chunk filed; a blend skin of a stacked group becomes a chunk of its own, keyed when the walk
    // reaches it. The room for those copies is made first, so that the groups' chunk pointers stay valid.
    if (!FileUnwrapChunks(vGeometries, bGame, strError))
        return false;

    const int nGroups = static_cast<int>(m_mapChunkGroups.size());
    // False when the UDIM question was declined and nothing is drawn.
    bool bRenderTiles = true;
    if (!bAtlas && nGroups > c_nUdimTilesWithoutQuestion && !bLayoutOnly)
        bRenderTiles = AsksToRenderManyTiles(nGroups);

    LayoutGroups();
    if (Capture::WasCancelled())
        return true;
    SizeGroups();
    if (Capture::WasCancelled())
        return true;

    m_nTotalMapsRendered = 0;
    const std::string strStem = OrlNoExtension(strPath, '.');
    const std::string strBase = ExportBaseName(strPath);
    // Atlas names in name order with their numbers.
    std::vector<std::pair<std::string, int>> vAtlases(m_mapAtlasIndex.begin(), m_mapAtlasIndex.end());
    auto fnAtlasPath = [&](const std::string& strAtlas) { return strStem + FileNamePart(strAtlas) + ".tif"; };
    // GetUnwrapTexturePath builds its names from this base, so it has to be set before materials
    // are pointed at images.
    auto fnSetBase = [&] { m_strUnwrapBase = UnwrapTemporaryStem(strBase); };

    if (!bAtlas)
    {
        m_nTotalMapsToRender = MAP_COUNT * static_cast<int>(m_mapChunkGroups.size());
        for (const auto& sAtlas : vAtlases)
        {
            // Numbering restarts for each atlas and follows the key order of the groups. It is
            // done even if rendering was declined, so coordinates still go to separate tiles.
            int nTile = 1001;
            for (auto& sEntry : m_mapChunkGroups)
            {
                if (sEntry.first.m_nAtlas == sAtlas.second)
                    sEntry.second.m_nTile = nTile++;
            }
            // Holds the largest tile count of any atlas: three groups end with nTile at 1004,
            // which gives 3.
            m_nMaxTileCount = std::max(m_nMaxTileCount, nTile - 1001);
            if (!bLayoutOnly && bRenderTiles &&
                !RenderUnwrapped(false, OrlVec2(0.0f, 0.0f), fnAtlasPath(sAtlas.first), sAtlas.second,
                                 bDisplacement, strError))
                return false;
        }
        fnSetBase();
    }
    else if (m_mapChunkGroups.size() == 1)
    {
        m_nTotalMapsToRender = MAP_COUNT;
        SChunkGroup& sGroup = m_mapChunkGroups.begin()->second;
        const int nAtlas = m_mapChunkGroups.begin()->first.m_nAtlas;
        // Scales the longer side to T and keeps the proportions: a 2 by 1 group at T = 1024 gives
        // 1024 by 512.
        OrlVec2 vecImage = sGroup.m_vecSize * (T / std::max(sGroup.m_vecSize.x, sGroup.m_vecSize.y));
        // Both sides are rounded up, so 1024 by 300 becomes 1024 by 512. The lower limit of 1
        // covers a very thin group whose short side truncates to 0.
        if (bGame)
            vecImage = OrlVec2(NextPowerOfTwo(std::max(std::trunc(vecImage.x), 1.0f)),
                               NextPowerOfTwo(std::max(std::trunc(vecImage.y), 1.0f)));
        if (bCapture)
            vecImage = m_vecCaptureSize;
        // A lone group needs no packing and fills the whole image; adjustments come afterwards and
        // act on this rectangle.
        sGroup.m_vecOutPos = OrlVec2(0.0f, 0.0f);
        sGroup.m_vecOutSize = OrlVec2(1.0f, 1.0f);
        if (pAdjustments != nullptr)
            ApplyAtlasAdjustments(*pAdjustments);
        if (bLayoutOnly)
            return true;
        // The one group's atlas, named as the materials name it.
        std::string strAtlas;
        // The name stays empty if no atlas was numbered, as in a capture.
        for (const auto& sAtlas : vAtlases)
        {
            if (sAtlas.second == nAtlas)
                strAtlas = sAtlas.first;
        }
        if (!RenderUnwrapped(true, vecImage, fnAtlasPath(strAtlas), nAtlas, bDisplacement, strError))
            return false;
        fnSetBase();
    }
    else
    {
        m_nTotalMapsToRender = MAP_COUNT * static_cast<int>(vAtlases.size());
        // An adjustment is a group's own record, whatever its atlas.
        if (pAdjustments != nullptr)
            ApplyAtlasAdjustments(*pAdjustments);
        for (const auto& sAtlas : vAtlases)
        {
            OrlVec2 vecSize(1.0f, 1.0f);
            PackRectangles(vecSize, sAtlas.second);
            const float p = T * std::min(vecSize.x, vecSize.y);
            // The border grows slowly with the resolution: p = 1024 gives 10/1024, about ten
            // pixels, and p = 4096 gives about twelve.
            PadAtlasGroups(sAtlas.second, std::log2(p) / p);
            if (!bLayoutOnly && !RenderUnwrapped(true, OrlVec2(T, T), fnAtlasPath(sAtlas.first),
                                                 sAtlas.second, false, strError))
                return false;
        }
        fnSetBase();
        if (bLayoutOnly)
            return true;
    }
    if (Capture::WasCancelled() || bLayoutOnly)
        return true;

    // Atlas images have been rendered by this point; tiles have been only if the question was not
    // declined.
    const bool bDrawn = bAtlas || bRenderTiles;
    if (bGame && m_bUseAtlasMaterials)
    {
        for (CTreeGeometry* pGeometry : vGeometries)
        {
            // The sets are fresh for each geometry, so a geometry gets records for the sides that
            // its own remapping produced.
            std::set<int> setOneSided;
            std::set<int> setTwoSided;
            RemapToAtlasMaterials(*pGeometry, bDrawn, setOneSided, setTwoSided);
            StoreAtlasMaterials(*pGeometry, vAtlases, setOneSided, setTwoSided, ExportBaseName(strPath));
        }
    }
    if (!(bGame && m_bUseAtlasMaterials) && bDrawn)
    {
        // A chunk without a material record (none, or an unknown one) is drawn into its group's images in
        // the default material; it takes a stand-in record of its atlas, whose maps name those images
        // below, rather than the exporters' default material without maps.
        AddStandInMaterials(vGeometries, vAtlases, strPath);
    }
    ShareUnwrapResults(vGeometries, bGame && m_bUseAtlasMaterials);
    m_bUnwrapPlacesTexCoords = true;
    return true;
}
