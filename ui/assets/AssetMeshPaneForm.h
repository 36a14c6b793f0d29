#pragma once
// The mesh pane's form, Ui_AssetMeshPane, compiled by uic from AssetMeshPane.ui (the mesh list row with
// its drag, add/remove, browse and copy/paste buttons, the Geometry group with a file row per level of
// detail, the preview with its level and counts row, and the Transform, Collection, Wind direction,
// Scale and Proxy collision groups). setupUi builds it on a dock widget; the pane fills the lists and
// makes its own connections.
//
// Threading: GUI thread only.

#include "ui_AssetMeshPane.h"
