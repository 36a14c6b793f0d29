#pragma once
// The material pane's form, Ui_AssetMaterialPane, compiled by uic from AssetMaterialPane.ui (the
// material list row with its drag, add/remove, browse and copy/paste buttons, the material preview, the
// "Settings", "Cutouts/Meshes" and "UV Areas" tabs and the scrolled area of the map buttons). setupUi
// builds it on a dock widget; the pane fills the lists and rows and makes its own connections.
//
// Threading: GUI thread only.

#include "ui_AssetMaterialPane.h"
