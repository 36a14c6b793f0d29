#pragma once
// The materials of an export: their collection from the geometry's chunks with colour variations,
// file-safe unique export names ending in "_Mat", the texture file names of their maps, and the Materials
// XML that describes them, written as a material file of its own or inside another exporter's XML.
//
// All of it changes the geometry's own material copies (names, map file names, constant colours), never
// the model's materials. Runs on the GUI thread inside an export.

#include "assets/SGenerateMap.h"

#include <string>

class CExportTransaction;
class CTreeGeometry;
class OrlFastXMLWriter;

// The file-safe form of a material name (UTF-8): letters and digits of any script stay, every run of
// other characters becomes one "_", and "_Mat" is appended. "Oak bark #2" gives "Oak_bark_2_Mat".
std::string SanitizeMaterialName(const std::string& strName);

// Gives every material of the geometry its export name, once per material, and fills the geometry's
// name map. Two materials whose names sanitise alike get distinct names: the later one (higher
// identifier) gets "_2", "_3" ... before "_Mat". Also resets atlas names unless separate atlases are
// allowed, and records each map's file as its source.
void SanitizeMaterialNames(CTreeGeometry& cGeometry);

// The colour variations of texture-variation exports: every material with a variation amount above 0
// gets three copies (identifiers + 1000, + 2000, + 3000, names with "_v2", "_v3", "_v4"), each keeping one
// variation triplet, and each chunk moves to the copy its variation value chooses. Without texture
// variations the variation amounts are set to 0 instead. Then names the materials.
void PrepareMaterialVariations(CTreeGeometry& cGeometry);

// The texture name of map eLayer of a material with the export name strMaterialName ("Leaf_Mat"): the
// name without "_Mat" for the colour map ("Leaf"), with "_" and the map's name for others
// ("Leaf_Opacity"). No folder, no extension.
std::string GetExportTextureName(const std::string& strMaterialName, EMapLayer eLayer);

// The path without the extension of its file name: "/data.old/tree" stays whole, "out/tree.obj" gives
// "out/tree".
std::string CutFileExtension(const std::string& strPath);

// The material side file of an output path: the path without its file name's extension, plus ".dvmat"
// ("/data.old/tree" gives "/data.old/tree.dvmat").
std::string MaterialFilePath(const std::string& strOutputPath);

// Writes the Materials XML and each material's maps as texture files into the exported file's folder.
// With pWriter the element goes into that writer's document, and the texture files are the files of the
// transaction pFiles when one is given (else each is put in place at once); otherwise the material file
// strMaterialPath and the textures are written and committed together. bAllMaterials first replaces the
// materials by every material of the model's library. False when the material file cannot be written.
bool ExportMaterials(CTreeGeometry& cGeometry, const std::string& strMaterialPath,
                     const std::string& strExportPath, OrlFastXMLWriter* pWriter, bool bAllMaterials,
                     CExportTransaction* pFiles = nullptr);
// The same with the material file and the texture files written as the export's files: they take their
// places only when the transaction commits with the export's other files. False when it cannot be
// written.
bool ExportMaterials(CTreeGeometry& cGeometry, CExportTransaction& cFiles, const std::string& strMaterialPath,
                     const std::string& strExportPath, bool bAllMaterials);
