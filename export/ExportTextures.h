#pragma once
// Writing the texture file of one material map for an export. Texture loading and saving are not
// available in this version: SaveExportTexture reports failure with its reason, and callers write such a
// map as its constant value instead of naming a file that was never written.

#include "assets/SGenerateMap.h"

#include <string>

class CTreeGeometry;

// Writes map eLayer of material nMaterialId of the geometry as the image file strPath. False, with the
// reason in strError, when the texture could not be loaded or saved.
bool SaveExportTexture(const CTreeGeometry& cGeometry, int nMaterialId, EMapLayer eLayer,
                       const std::string& strPath, std::string& strError);
