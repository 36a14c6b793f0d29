#pragma once
// Companion maps of a material: image files beside a material's colour image whose names end in a known
// suffix ("bark_Normal.png" beside "bark_Color.png"), found by name and put into the material's layers.
//
// Threading: GUI thread (the files are probed on the disk).

#include "assets/CAssets.h"

#include <string>

namespace dvassets
{
// The path without its file name's last "_Color", then without its last "_Albedo" (each at most once,
// case sensitive); the folders stay as they are.
std::string StripColorSuffixes(std::string strPath);

// Whether the companion of path with the suffix exists (the suffix goes before the file name's
// extension, or after the name when it has none, which then ends in a dot); when it
// does and bSet is on, it becomes the layer's image, with a white colour and a rebuild mark (HDR images
// are not made linear).
bool FindMap(const std::string& strPath, const std::string& strSuffix, CAssets::SMaterial* pMaterial,
             EMapLayer eLayer, bool bSet);

// The rows of the companion table, 1 to 15 in the order they apply (a later file of the same layer
// wins): 1-3 the colour image itself and its "_Color" and "_Albedo" forms, 4-13 the other layers, 14
// "_Roughness" and 15 "_Gloss" into the gloss layer. Rows from nFirst to nLast are probed and, with bSet,
// applied; true when any file of them exists.
bool ApplyCompanionRows(const std::string& strPath, CAssets::SMaterial* pMaterial, int nFirst, int nLast,
                        bool bSet);

// After the rows: a gloss or subsurface-amount layer with an image gets the colour (1, 0, 0).
void ApplyCompanionColours(CAssets::SMaterial& sMaterial);
} // namespace dvassets
