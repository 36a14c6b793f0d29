#pragma once
// The hierarchy of one USD export (CUsdExporter.cpp builds it, CUsdExporterBatches.cpp reads it): the
// entries in the order they were made, and the entry of every hierarchy key.

#include "export/usd/CUsdExporter.h"
#include "geometry/CTreeGeometry.h"

#include <map>
#include <vector>

struct CTreeGeometryUSDExporter::SHierarchy
{
    std::vector<SHierarchyInfo> m_vEntries;
    std::map<SChunkIdentity, std::int32_t> m_mapIndex;
    // The generator of each node that made a chunk.
    std::map<CNode*, CGenerator*> m_mapGenerators;
    // The entry of faces whose key has none; -1 until one is needed.
    std::int32_t m_nDefault = -1;
};
