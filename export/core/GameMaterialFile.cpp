/*
 * Sorts a geometry's materials into billboard, atlas and mesh kinds, picks those a game export
 * lists, and writes them as XML elements with their packed maps. The same GroupingLod setting
 * drives both the material choice and the trimming or extending of the root batch's levels, so the
 * two have to be given the same value. In the XML the root is opened first and stays open while
 * one element per material is written into it. The level functions change the geometry itself,
 * deleting batches the root owns, while the material functions only read it.
 */
#include "export/core/GameMaterialFile.h"

#include "export/core/ExportProgress.h"
#include "framework/OrlConsole.h"
#include "framework/OrlFastXMLWriter.h"
#include "framework/OrlProperty.h"
#include "geometry/CTreeGeometry.h"
#include "model/tree/CTreeModel.h"
#include "scene/OrlLight.h"

#include <algorithm>

bool IsBillboardMaterial(const CAssets::SMaterial& sMaterial)
{
    return sMaterial.m_strName.find("_Billboard_Mat") != std::string::npos;
}

bool IsAtlasMaterial(const CAssets::SMaterial& sMaterial)
{
    // The one-sided series runs up to the two-sided one's start; the two-sided one is open.
    const int nId = sMaterial.m_nId;
    const int nOneSided = CTreeGeometry::c_nOneSidedAtlasMaterialId;
    const int nTwoSided = CTreeGeometry::c_nTwoSidedAtlasMaterialId;
    const int nStep = CTreeGeometry::c_nAtlasMaterialIdStep;
    // Two-sided identifiers are tested first, since they also lie above the one-sided start. An
    // identifier exactly two steps past the series start leaves remainder 0 and matches.
    if (nId >= nTwoSided)
        return (nId - nTwoSided) % nStep == 0;
    // The lower bound is needed because a negative difference can also leave remainder 0: an
    // identifier one step below the start would otherwise match.
    return nId >= nOneSided && (nId - nOneSided) % nStep == 0;
}

bool IsBakedMaterial(const CAssets::SMaterial& sMaterial)
{
    return IsBillboardMaterial(sMaterial) || IsAtlasMaterial(sMaterial);
}

bool IsGameExportMaterial(const CAssets::SMaterial& sMaterial, int nGroupingLod)
{
    const bool bBillboardLevel = nGroupingLod == SExportOptions::GROUPING_LOD_WITH_BILLBOARD ||
                                 nGroupingLod == SExportOptions::GROUPING_LOD_BILLBOARD_ONLY;
    // The two kinds follow opposite rules: at "billboard only" the billboard materials pass and
    // the rest fail, at "LODs + billboard" both pass, and at the other settings only the rest
    // pass.
    return IsBillboardMaterial(sMaterial) ? bBillboardLevel
                                          : nGroupingLod != SExportOptions::GROUPING_LOD_BILLBOARD_ONLY;
}

// Reads the level setting from the geometry's options, whereas ForEachGameExportMaterial takes it
// as an argument. The count matches the materials visited only when both use the same setting.
int CountGameExportMaterials(const CTreeGeometry& cGeometry)
{
    int nCount = 0;
    for (const auto& entry : cGeometry.m_mapMaterials)
        nCount += IsGameExportMaterial(entry.second, cGeometry.m_sOptions.GroupingLod) ? 1 : 0;
    return nCount;
}

bool ForEachGameExportMaterial(
    const CTreeGeometry& cGeometry, int nGroupingLod,
    const std::function<bool(int nId, const CAssets::SMaterial& sMaterial)>& fnMaterial)
{
    // The divisor is the size of the whole map, not of the listed part, and is held at 1 or more.
    const float fMaterials = static_cast<float>(std::max<std::size_t>(cGeometry.m_mapMaterials.size(), 1));
    int nSeen = 0;
    for (const auto& [nId, sMaterial] : cGeometry.m_mapMaterials)
    {
        // The counter rises after its use, so four materials report 0, 0.25, 0.5 and 0.75; the
        // value 1 is not reported here.
        ReportExportProgress("Packing textures", static_cast<float>(nSeen++) / fMaterials);
        if (IsGameExportMaterial(sMaterial, nGroupingLod) && !fnMaterial(nId, sMaterial))
            return false;
    }
    return true;
}

bool FlipBacksideNormals(const CTreeGeometry& cGeometry)
{
    // Each lookup runs only if the one before it gave something, so a missing model, light or
    // property ends in a null property, which the return turns into true.
    CTreeModel* pModel = cGeometry.GetModel();
    OrlLight* pLight = pModel != nullptr ? pModel->GetLight() : nullptr;
    OrlProperty* pProperty =
        pLight != nullptr ? pLight->GetProperty("Rendering:Flip backside normals") : nullptr;
    // The getter pulls the light's data first.
    return pProperty == nullptr || static_cast<bool>(*pProperty);
}

// Leaves the Materials element open so that the WriteGamePack elements nest inside it. The count
// is written before any material, so the caller has to know it beforehand.
void BeginGameDvmat(const CTreeGeometry& cGeometry, OrlFastXMLWriter& cWriter, OrlSaveFile& cFile, int nCount)
{
    cWriter.Open(cFile, "Generated using Dravolith tools", false);
    cWriter.StartTag("Materials");
    cWriter.WriteAttribute("Count", nCount);
    cWriter.WriteAttribute("Packer", cGeometry.m_sOptions.TexturePacking);
}

void WriteGamePack(const CTreeGeometry& cGeometry, OrlFastXMLWriter& cWriter,
                   const CAssets::SMaterial& sMaterial, const std::vector<SPackedTexture>& vPacked,
                   bool bBillboard)
{
    cWriter.StartTag("Material");
    // Negative identifiers are written as 0, so -1 and 0 look the same in the file.
    cWriter.WriteAttribute("ID", sMaterial.m_nId < 0 ? 0 : sMaterial.m_nId);
    cWriter.WriteAttribute("Name", sMaterial.m_strName);
    cWriter.WriteAttribute("TwoSided", sMaterial.m_bTwoSided ? 1 : 0);
    cWriter.WriteAttribute("UserData", sMaterial.m_strUserData);
    cWriter.WriteAttribute("VertexOpacity", cGeometry.m_sOptions.IncludeVertexBlends != 0 ? 1 : 0);
    cWriter.WriteAttribute("FlipNormalsOnBackside", FlipBacksideNormals(cGeometry) ? 1 : 0);
    if (bBillboard)
        cWriter.WriteAttribute("Billboard", 1);
    // Attributes belong to the start tag, so all of them are written before the first nested Map
    // element.
    WritePackedMaps(cWriter, vPacked);
    cWriter.EndTag();
}

void WritePackedMaps(OrlFastXMLWriter& cWriter, const std::vector<SPackedTexture>& vPacked)
{
    for (std::size_t i = 0; i < vPacked.size(); ++i)
    {
        const SPackedTexture& sPacked = vPacked[i];
        if (!sPacked.m_bUsed)
            continue;
        cWriter.StartTag("Map");
        // The index is the output's place in the vector, not a running count: with outputs 0 and 2
        // in use, the file holds Index 0 and Index 2.
        cWriter.WriteAttribute("Index", static_cast<int>(i));
        // An empty file name marks an output that is one constant colour, so its four components
        // are written instead of a file.
        if (!sPacked.m_strFilename.empty())
        {
            cWriter.WriteAttribute("File", sPacked.m_strFilename);
        }
        else
        {
            cWriter.WriteAttribute("ColorR", sPacked.m_vColor.x);
            cWriter.WriteAttribute("ColorG", sPacked.m_vColor.y);
            cWriter.WriteAttribute("ColorB", sPacked.m_vColor.z);
            cWriter.WriteAttribute("ColorA", sPacked.m_vColor.w);
        }
        cWriter.EndTag();
    }
}

bool AsksForBillboardLevel(const SExportOptions& sOptions, bool bGame)
{
    return bGame && (sOptions.GroupingLod == SExportOptions::GROUPING_LOD_WITH_BILLBOARD ||
                     sOptions.GroupingLod == SExportOptions::GROUPING_LOD_BILLBOARD_ONLY);
}

const std::vector<EMapLayer>& GameBillboardLayers()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid for callers and as a default argument. The loop stops before MAP_COUNT, which is
    // a bound and not a layer.
    static const std::vector<EMapLayer> s_vLayers = []
    {
        std::vector<EMapLayer> vLayers;
        for (int i = MAP_COLOR; i < MAP_COUNT; ++i)
            vLayers.push_back(static_cast<EMapLayer>(i));
        return vLayers;
    }();
    return s_vLayers;
}

bool ChooseGameLevels(CTreeGeometry& cGeometry, const std::string& strOutputPath,
                      const std::vector<EMapLayer>& vBillboardLayers)
{
    const int nGroupingLod = cGeometry.m_sOptions.GroupingLod;
    // A reference to the root's own list, so a level added by GenerateBillboardLOD shows up in it
    // below.
    std::vector<STreeGeometryBatch*>& vLevels = cGeometry.m_sRootBatch.m_vecChildren;
    // Deletes from the back until one level is left; an empty list stays empty.
    while (nGroupingLod == SExportOptions::GROUPING_LOD_HIGHEST_ONLY && vLevels.size() > 1)
    {
        delete vLevels.back();
        vLevels.pop_back();
    }
    // Taken before the billboard level is made, so that it marks the border between the mesh
    // levels and whatever is appended after them.
    const std::size_t uiMeshLevels = vLevels.size();
    if (AsksForBillboardLevel(cGeometry.m_sOptions, true) &&
        !cGeometry.GenerateBillboardLOD(cGeometry.m_sRootBatch.m_strName, vBillboardLayers))
    {
        OrlError("The billboard level of detail of [%s] could not be made: %s. Nothing was written.\n",
                 strOutputPath.c_str(), cGeometry.m_strCaptureFailure.c_str());
        // The mesh levels are still in place here, because "Billboard only" deletes them only
        // after the images succeeded.
        return false;
    }
    // "Billboard only" keeps the billboard level alone, once it was made.
    if (nGroupingLod == SExportOptions::GROUPING_LOD_BILLBOARD_ONLY && vLevels.size() > uiMeshLevels)
    {
        for (std::size_t i = 0; i < uiMeshLevels; ++i)
            delete vLevels[i];
        vLevels.erase(vLevels.begin(), vLevels.begin() + static_cast<std::ptrdiff_t>(uiMeshLevels));
    }
    // Runs after all deletions and additions, since the earlier count no longer fits the changed
    // list.
    cGeometry.RecomputeBatchCount();
    return true;
}

bool LastLevelIsBillboard(const CTreeGeometry& cGeometry)
{
    const std::vector<STreeGeometryBatch*>& vLevels = cGeometry.m_sRootBatch.m_vecChildren;
    // Judges by the wind geometry type of the last batch, not by the options, so an export that
    // asked for a billboard but got none answers false.
    return !vLevels.empty() && vLevels.back() != nullptr &&
           vLevels.back()->m_eWindGeometryType == WIND_GEOMETRY_BILLBOARDS;
}
