#pragma once
// Values that the data-buffer game files take alike from a compiled geometry: the tree information
// (swap flag, metres per unit, the model's information items) and the base name of an output path.

#include "export/databuffer/SdkWriters.h"

#include <string>

class CTreeGeometry;

namespace DravolithDataBuffer
{
// The swap flag of TransformSwapYZ; the metres per unit of TransformConvertUnit (1 to 7 name a unit,
// 0 takes the scene's unit from the application's man height, any other value 1); the start node's information in
// ascending key order (none without a model).
void FillTreeInfo(DravolithSDK::CTreeInfoWriter& cInfo, const CTreeGeometry& cGeometry);

// The path's last component (after its last slash or backslash) without its last extension: "oak" for
// "C:\\trees.v2\\oak.dv", "tree.lod" for "tree.lod.dv9"; a dot in a folder name does not count.
std::string OutputBaseName(const std::string& strPath);
} // namespace DravolithDataBuffer
