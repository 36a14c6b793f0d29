#pragma once
// The state of one USD export that CUsdExporter.cpp and CUsdExporterBatches.cpp share: the hierarchy
// (the entries in the order they were made, and the entry of every hierarchy key) and the prims made for
// the batches, found again on every frame.

#include "export/core/BatchRecordKeys.h"
#include "export/core/ExportHierarchy.h"
#include "export/usd/CUsdExporter.h"
#include "geometry/CTreeGeometry.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace dvusd
{
class CUsdPrim;
} // namespace dvusd

struct CTreeGeometryUSDExporter::SHierarchy : CExportHierarchy
{
    // The entry of faces whose key has none; -1 until one is needed.
    std::int32_t m_nDefault = -1;
};

// The prims of one batch: its mesh or scope, its subsets by material, its spine curves, each with the
// last frame that wrote it.
struct CTreeGeometryUSDExporter::SMeshData
{
    dvusd::CUsdPrim* m_pPrim = nullptr;
    // Whether mesh data was written (a scope becomes a mesh when its batch gains vertices).
    bool m_bMesh = false;
    int m_nLastFrame = -1;
    // The points written at the last frame, for the velocities of the next.
    std::vector<float> m_vPoints;
    dvusd::CUsdPrim* m_pSpine = nullptr;
    // The point instancer of the batch's leaf references.
    dvusd::CUsdPrim* m_pInstancer = nullptr;
    int m_nSpineLastFrame = -1;
    std::map<std::uint32_t, std::pair<dvusd::CUsdPrim*, int>> m_mapSubsets;
};

struct CTreeGeometryUSDExporter::SPrims
{
    // By parent path, batch name and occurrence among the parent's batches of that name.
    std::map<std::string, SMeshData> m_mapMeshes;
    CBatchRecordKeys m_cKeys;
};
