#pragma once
// The material-set pane's forms, compiled by uic: Ui_AssetMaterialSetPane from AssetMaterialSetPane.ui (the
// set list row with its drag, add/remove and copy/paste buttons, the "Settings" group with the override
// switch and the set's curve button, the "Members" group with "Add" and the scrolled member list) and
// Ui_MaterialGroupChild from MaterialGroupChild.ui (one member row). setupUi builds them; the pane fills
// them and makes its own connections.
//
// Threading: GUI thread only.

#include "ui_AssetMaterialSetPane.h"
#include "ui_MaterialGroupChild.h"
