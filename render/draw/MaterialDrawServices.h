#pragma once
// The material entries of the generators' stage drawing: a buffer's material, and the neutral material
// of branches without one, are made current by the model's own asset library (CTreeModel::
// ApplyMaterialAsset, ApplyBranchPassThroughMaterial). The drawing layer fills them into the services
// record it installs for the model.

struct SStageDrawServices;

// Sets the two material entries; the other entries are left as they are.
void FillMaterialDrawServices(SStageDrawServices& sServices);
