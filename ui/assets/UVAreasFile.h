#pragma once
// The UV-areas file of the material pane: a material's named areas as an XML file with the root
// "UVAreas" and one "UVArea" element per area (the name and the four corners X0, Y0 ... X3, Y3, floats
// printed as "%g"), so that areas made for one material can be given to another.
//
// Threading: any thread; the functions touch only the file and their arguments.

#include "assets/CAssets.h"

#include <string>
#include <vector>

namespace dvassets
{
// The most areas a file may give: far above any material's real areas, and low enough that the pane's
// rows for all of them are made at once.
constexpr size_t c_nMaxUVAreasInFile = 4096;

// Writes the areas; the target is replaced only when every byte got written. False, with the old file
// kept and strError saying why, otherwise.
bool WriteUVAreasFile(const std::string& strPath, const std::vector<SUVArea>& vAreas, std::string& strError);

// Reads the "UVArea" children of the root in document order (other children are skipped; a missing
// name reads as "Area", a missing coordinate as 0). An area with a coordinate that is not finite is left
// out and named in vWarnings. False, with vAreas empty and strError saying why, for a file that does not
// load, whose root is not "UVAreas" or that holds more than c_nMaxUVAreasInFile areas.
bool ReadUVAreasFile(const std::string& strPath, std::vector<SUVArea>& vAreas, std::string& strError,
                     std::vector<std::string>& vWarnings);
} // namespace dvassets
