#pragma once
// What the UV tools' OpenGL canvases share: the material's colour or opacity texture through the
// texture-preview program of a model (the active tree window's, ActiveTreeModel); the flat GL state they
// start from and the checkerboard background are FlatDrawingGl's.
//
// Threading: GUI thread, with the canvas's context current.

#include "ui/widgets/ActiveTreeModel.h"
#include "ui/widgets/FlatDrawingGl.h"

#include "assets/CAssets.h"

class CTreeModel;

// Writes the two map matrices of the shared constant block from the maps (packed as the previews and
// editors pack them when bPreview is set, each with its grey flag).
void WriteTexturePreviewMaps(const CAssets::SMaterial::SMap& sFirst, bool bFirstGrey,
                             const CAssets::SMaterial::SMap& sSecond, bool bSecondGrey, bool bPreview);
// The material's Color and Opacity texture bound, its Color (or Opacity) map written as both map
// matrices, and the quad (0, 0) to (1, 1) drawn on the current matrices through the model's
// texture-preview program, texture coordinates in attribute 4. Texturing is off again afterwards.
void DrawTexturePreviewQuad(CTreeModel& cModel, CAssets::SMaterial& sMaterial, bool bOpacity);
