#pragma once
// The game material file (".dvgmat"): the XML list of a game export's materials with the packed
// textures, or constant colours, that texture packing made for each. The calling exporter owns the
// streaming writer and the save file under it (one of its export's files), chooses the materials and
// their order, and ends the file by closing the writer.
//
// <Materials Count Packer> holds one <Material ID Name TwoSided UserData VertexOpacity
// FlipNormalsOnBackside [Billboard]> per material, and in it one <Map Index (File | ColorR ColorG ColorB
// ColorA)> per packed output in use.
//
// Threading: GUI thread only, as every export.

#include "assets/CAssets.h"
#include "export/core/SPackedTexture.h"

#include <functional>
#include <string>
#include <vector>

class CTreeGeometry;
class OrlFastXMLWriter;
class OrlSaveFile;
struct SExportOptions;

// The kinds of material by which exports treat them apart; the rules live here alone.
// A billboard material: its name holds "_Billboard_Mat" (the billboard level's material, whatever its
// identifier).
bool IsBillboardMaterial(const CAssets::SMaterial& sMaterial);
// An atlas material of unwrapping: an identifier of the one-sided or two-sided series of any atlas
// (CTreeGeometry::c_nOneSidedAtlasMaterialId, c_nTwoSidedAtlasMaterialId), whatever its name.
bool IsAtlasMaterial(const CAssets::SMaterial& sMaterial);
// A material whose maps are images rendered by the export (billboard or atlas material): taken at their
// own size, never reduced to the texture limit.
bool IsBakedMaterial(const CAssets::SMaterial& sMaterial);
// Whether the export's levels of detail (GroupingLod) list the material: billboard materials only with
// the billboard level, the others unless only the billboard is exported.
bool IsGameExportMaterial(const CAssets::SMaterial& sMaterial, int nGroupingLod);
// The number of the geometry's materials that the levels of detail list.
int CountGameExportMaterials(const CTreeGeometry& cGeometry);
// Calls fnMaterial with the identifier and material of each material the levels of detail at nGroupingLod
// list, in the geometry's order; before each of the geometry's materials, listed or not, the export's
// "Packing textures" progress is the share of them seen so far. Stops with false as soon as fnMaterial
// returns false.
bool ForEachGameExportMaterial(
    const CTreeGeometry& cGeometry, int nGroupingLod,
    const std::function<bool(int nId, const CAssets::SMaterial& sMaterial)>& fnMaterial);

// Opens the writer on the save file with its declaration and comment and starts the root with its Count
// (the materials the file will hold) and the export's packer name.
void BeginGameDvmat(const CTreeGeometry& cGeometry, OrlFastXMLWriter& cWriter, OrlSaveFile& cFile,
                    int nCount);
// One Material element with the used outputs of vPacked; bBillboard adds "Billboard" 1.
void WriteGamePack(const CTreeGeometry& cGeometry, OrlFastXMLWriter& cWriter,
                   const CAssets::SMaterial& sMaterial, const std::vector<SPackedTexture>& vPacked,
                   bool bBillboard);
// One Map element (Index, then File or ColorR..ColorA) per used output, in index order: the packed maps
// of a material, here and in the other game files that list them.
void WritePackedMaps(OrlFastXMLWriter& cWriter, const std::vector<SPackedTexture>& vPacked);
// The scene light's "Rendering:Flip backside normals" of the geometry's model, brought up to date; true
// (its default) without a model or light.
bool FlipBacksideNormals(const CTreeGeometry& cGeometry);

// Whether a game export with these options adds the billboard level, whose images draw the model
// after it was gathered ("LODs + billboard" and "Billboard only").
bool AsksForBillboardLevel(const SExportOptions& sOptions, bool bGame);
// The layers of a game export's billboard images: every map layer.
const std::vector<EMapLayer>& GameBillboardLayers();
// The levels of detail of a game export by GroupingLod: "Highest only" keeps the first level alone (the
// others are deleted from the geometry), "All LODs" keeps them all; "LODs + billboard" and "Billboard
// only" add the billboard level (CTreeGeometry::GenerateBillboardLOD, its images rendered for
// vBillboardLayers) as the root batch's last child; "Billboard only" then deletes the other levels. False,
// with a console error naming strOutputPath and the reason, when the billboard images could not be made
// (without a display, for one).
bool ChooseGameLevels(CTreeGeometry& cGeometry, const std::string& strOutputPath,
                      const std::vector<EMapLayer>& vBillboardLayers = GameBillboardLayers());
// Whether the root batch's last level is the billboard level that ChooseGameLevels added: a billboard or
// atlas export whose geometry gave no card (or was cancelled) has none, and its last level is a mesh.
bool LastLevelIsBillboard(const CTreeGeometry& cGeometry);
