#pragma once
// CTreeGeometryOBJExporter: writes compiled geometry as a Wavefront OBJ file, with a Wavefront material
// library (".mtl"), the material file (".dvmat") and the material textures beside it. Numbers are
// printed with six significant digits and a point as the decimal separator whatever the locale.
//
// Batch texts are cut into blocks of lines, formatted on the worker pool into one buffer that the exporter
// keeps, and written in batch-tree order, so the file does not depend on the number of threads. The OBJ file, the material library and the material
// file are the export's transaction (CExportTransaction): they take their places together, only after an
// export that succeeded and was not cancelled.

#include "export/core/CRosterExporter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CExportTransaction;
class OrlSaveFile;
struct STreeGeometryBatch;

// The OBJ writing shared by the plain and game OBJ formats.
class COBJExporterInner
{
public:
    // Writes the batch tree below pRoot (depth first, a batch before its sub-batches) to the file; the
    // indices of each batch continue after those of the batches before it. False when the export was
    // cancelled or a write failed.
    bool ExportBatches(const STreeGeometryBatch* pRoot, const CTreeGeometry& cGeometry, OrlSaveFile& cFile);
    // The text of one batch whose first point has OBJ index uiPointBase and whose first texture
    // coordinate and normal have uiVertexBase; empty for a batch without vertices.
    static void FormatBatch(const STreeGeometryBatch& sBatch, const CTreeGeometry& cGeometry,
                            std::uint32_t uiPointBase, std::uint32_t uiVertexBase, std::string& strOut);
    // Appends the number as "%g" prints it in the C locale, whatever the process's locale.
    static void AppendNumber(std::string& strOut, float fValue);
    // Appends a material's normal map as its "map_bump" and "bump" lines; the bump multiplier, an option,
    // goes before the file name, where readers look for options.
    static void AppendBumpMap(std::string& strOut, const std::string& strFile);

private:
    // Text buffer uiSlot (0 or 1), at least uiBytes long; kept for later rounds and exports, so that its
    // pages are not taken and faulted in again.
    char* TextBuffer(std::size_t uiSlot, std::size_t uiBytes);

    std::unique_ptr<char[]> m_apText[2];
    std::size_t m_auiTextCapacity[2] = {0, 0};
};

class CTreeGeometryOBJExporter : public CRosterExporter
{
public:
    CTreeGeometryOBJExporter();
    // The file is written from the batches and materials alone.
    bool ReadsBatchesOnly() const override { return true; }

    // The Wavefront specular exponent of a gloss value: 1 to 128.
    static float SpecularExponent(float fGloss);
    // The text of the material library of the geometry's named materials.
    static std::string FormatMaterialLibrary(const CTreeGeometry& cGeometry);

protected:
    bool ExportFile() override;

private:
    // Writes the material file with the textures, then the material library, into the export's files;
    // false on failure.
    bool ExportMaterialFile(CExportTransaction& cFiles);

    COBJExporterInner m_cInner;
};

// The game variant (CTreeGeometryOBJGameExporter.cpp): one OBJ file per level of detail that GroupingLod
// chooses (the export's path for the first, "<base>_LOD<i>.obj" for level i, each numbering its points
// from 1), one material library whose maps are the packed textures, and the game material file
// (".dvgmat"); no ".dvmat" and no per-map textures. All of them are the export's transaction; the first
// level's file is written also when the root has no level.
class CTreeGeometryOBJGameExporter : public CRosterExporter
{
public:
    CTreeGeometryOBJGameExporter();
    // The files are written from the batches and materials alone.
    bool ReadsBatchesOnly() const override { return true; }

    // The OBJ file of level nLevel of the export at strPath.
    static std::string LevelFileName(const std::string& strPath, std::size_t uiLevel);

protected:
    bool ExportFile() override;

private:
    COBJExporterInner m_cInner;
};
