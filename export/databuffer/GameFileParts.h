#pragma once
// Values that the data-buffer game files take alike from a compiled geometry: the tree information
// (swap flag, metres per unit, the model's information items), the base name of an output path, the
// counts of a batch tree, room for more records, and the game materials with their packed maps.

#include "export/databuffer/SdkWriters.h"

#include "assets/CAssets.h"
#include "framework/OrlVector.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class CExportTransaction;
class CTreeGeometry;
struct STreeGeometryBatch;

namespace DravolithDataBuffer
{
// The swap flag of TransformSwapYZ; the metres per unit of TransformConvertUnit (1 to 7 name a unit,
// 0 takes the scene's unit from the application's man height, any other value 1); the start node's information in
// ascending key order (none without a model).
void FillTreeInfo(DravolithSDK::CTreeInfoWriter& cInfo, const CTreeGeometry& cGeometry);

// The path's last component (after its last slash or backslash) without its last extension: "oak" for
// "C:\\trees.v2\\oak.dv", "tree.lod" for "tree.lod.dv9"; a dot in a folder name does not count.
std::string OutputBaseName(const std::string& strPath);

// Adds the vertices and polygons of the batch and of all its descendants to the counts.
void CountBatchTree(const STreeGeometryBatch& sBatch, std::size_t& uiVertices, std::size_t& uiPolygons);

// Room for uiMore records after the vector's own, grown at least twofold so that many small additions
// stay linear.
template <class TVector>
void ReserveMore(TVector& vecRecords, std::size_t uiMore)
{
    const std::size_t uiNeeded = vecRecords.size() + uiMore;
    if (uiNeeded > vecRecords.capacity())
        vecRecords.reserve(std::max(uiNeeded, 2 * vecRecords.size()));
}

// The vector's three floats at pOut, as they are.
inline void Store(float* pOut, const OrlVec3& vec)
{
    pOut[0] = vec.x;
    pOut[1] = vec.y;
    pOut[2] = vec.z;
}
// Scaled to unit length; a zero-length vector stays as it is.
inline OrlVec3 Normalised(const OrlVec3& vec)
{
    const float fLength = std::sqrt(vec.x * vec.x + vec.y * vec.y + vec.z * vec.z);
    return fLength > 0.0f ? OrlVec3(vec.x / fLength, vec.y / fLength, vec.z / fLength) : vec;
}

// The geometry's game materials (those of its GroupingLod) in material-map order, each with the maps its
// textures pack into beside strOutputPath (none when the packer does not load or packing fails; colours
// not finite written as 0), handed to fnMaterial with the material's identifier; "Packing textures"
// reported as it goes. After each material fnCancelled is asked; true ends the walk and answers false.
// The packed texture files are the files of the export's transaction pFiles (each put in place at once
// without one).
bool ForEachPackedGameMaterial(
    CTreeGeometry& cGeometry, const std::string& strOutputPath,
    const std::function<void(int nMaterial, const CAssets::SMaterial& sMaterial,
                             std::vector<DravolithSDK::CMaterialMapWriter>& vMaps)>& fnMaterial,
    const std::function<bool()>& fnCancelled, CExportTransaction* pFiles);

// Calls fnLevel with each level from 0 to nLevels - 1, each after asking fnCancelled and reporting the
// share of levels done as "Exporting geometry". False as soon as a cancel comes or fnLevel answers false.
bool ForEachExportLevel(std::size_t nLevels, const std::function<bool()>& fnCancelled,
                        const std::function<bool(std::size_t nLevel)>& fnLevel);
} // namespace DravolithDataBuffer
