#pragma once
// CTreeGeometryCGFExporter: the "cgf" game format. One export writes the chunk file at the output path
// (CCgfChunkFile), its material file (the base name with ".mtl") and the packed textures the material file
// names.
//
// The chunk file holds, by id: the multi-material, proxy and collide material chunks (0, 1, 2); the top
// node "<base>_group"; a mesh and a node "$physics_proxy_<i>" per collision object (a closed 18-vertex
// sphere or capsule); then per level of detail a mesh and its node: the base name for the first level,
// "$lod<i>_<base>" below a node "$lod<i>_<base>_group" for level i. Vertices go through the export
// transform scaled by 100 (a copy: the geometry keeps its own), and the collision proxies, which arrive
// in export axes unscaled, are scaled by the same 100 so that they enclose the meshes.
//
// The chunk file and the material file are the export's transaction: they take their places together
// only after a whole, uncancelled export, so that an older file at either path stays after a failure or
// a cancel. Packed texture files are written by the shared packing step, as for every game format.
//
// Threading: GUI thread, as every export; the per-vertex conversion of a mesh runs on the OpenMP workers,
// each writing only its own vertex's slots, so the file does not depend on their number.

#include "assets/CAssets.h"
#include "export/cgf/CCgfChunkFile.h"
#include "export/core/CTreeGeometryExporter.h"
#include "export/core/TexturePacking.h"
#include "framework/OrlMatrix.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CExportTransaction;
class OrlFastXMLWriter;
struct STreeGeometryCollision;

// One used material of the material file with its packed outputs; no packing leaves it out of the file.
struct SCgfSubMaterial
{
    const CAssets::SMaterial* m_pMaterial = nullptr;
    bool m_bPacked = false;
    std::vector<SPackedTexture> m_vPacked;
};

class CTreeGeometryCGFExporter : public CTreeGeometryExporter
{
public:
    // Keys of the material id map beside the geometry's material ids.
    static constexpr std::uint32_t c_uiMultiMaterialKey = 0xFFFFFFFFu;
    static constexpr std::uint32_t c_uiProxyMaterialKey = 0xFFFFFFFDu;
    static constexpr std::uint32_t c_uiCollideMaterialKey = 0xFFFFFFFBu;
    // The object id of a node whose mesh had no faces.
    static constexpr std::uint32_t c_uiNoMesh = 0xFFFFFFFFu;

    bool IsGameExporter() const override { return true; }
    std::string GetExtension() const override { return "cgf"; }
    std::string GetName() const override { return "   Lumberyard"; }
    int GetWantedWindAlgorithm() const override { return 3; }
    void SetupCombinedDialog(std::set<SExportOptions::EExportProperties>& setShown) override;

    // The output path's file name without its last extension ("tree.old.cgf" gives "tree.old").
    static std::string BaseName(const std::string& strPath);
    // The output folder relative to the nearest folder at or above it that holds "project.json", with a
    // trailing "/"; empty when no folder above holds one.
    static std::string ProjectFolder(const std::string& strPath);
    // A colour channel as a byte: 255 times the value, truncated and kept to 0..255 (NaN gives 0).
    static std::uint8_t ColorByte(float fValue);
    // Writes the material file's elements for the used materials into an open writer.
    static void WriteMaterialFile(OrlFastXMLWriter& cWriter, const std::vector<SCgfSubMaterial>& vMaterials,
                                  const std::string& strProjectFolder, const float afWind[3]);

    // Builds in the chunk file, emptied first, the mesh chunks of the geometry's levels as an export does,
    // without materials or nodes; for benchmarks. False when they would pass the size limit.
    bool BuildMeshes(CTreeGeometry& cGeometry);

    // The chunk file the exports build; tests lower its size limit, which stays from export to export.
    CCgfChunkFile& ChunkFile() { return m_cFile; }

protected:
    bool ExportFile() override;

private:
    // The material chunks, the id map and the material file, with the packed textures as files of cFiles;
    // false when the file failed.
    bool ExportMaterials(CExportTransaction& cFiles, OrlSaveFile& cMaterialFile, const std::string& strBase);
    std::uint32_t AddSimpleNode(const std::string& strName, std::uint32_t uiObject, std::uint32_t uiParent,
                                const std::string& strProperties);
    std::uint32_t AddNode(SCGFNode& sNode, const std::string& strProperties);
    // The mesh chunk of the batch and its sub-batches; c_uiNoMesh without faces. False in bFits when the
    // chunk would pass the file's size limit (nothing is added then).
    std::uint32_t AddMeshObject(const STreeGeometryBatch& sBatch, bool& bFits);
    std::uint32_t AddCollisionObject(const std::string& strName, std::uint32_t uiParent,
                                     const STreeGeometryCollision& sCollision);
    std::uint32_t MaterialChunk(std::uint32_t uiKey);
    void Reset();

    CCgfChunkFile m_cFile;
    // The chunk ids of the multi-material, proxy and collide materials by their keys.
    std::map<std::uint32_t, std::uint32_t> m_mapMaterialIds;
    // The geometry's material ids (as the polygon lists key them) to sub-material indices; kept apart from
    // the chunk keys, which a material id of -1 would otherwise meet.
    std::map<std::uint32_t, std::uint32_t> m_mapSubMaterials;
    std::string m_strProjectFolder;
    // The export transform times 100.
    OrlMatrix3 m_mtxScaled;
};
