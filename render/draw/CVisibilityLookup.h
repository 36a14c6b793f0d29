#pragma once
// CVisibilityLookup: the drawing layer's visibility lookups and ambient occlusion for the model. It draws
// the model depth only from the 64 views of VisibilityGrid into the tiles of one off-screen framebuffer,
// reads the depth back and leaves the grid in the model (its ambient-occlusion or level-of-detail
// lookup); the ambient occlusion then samples the grid at the vertices of every render buffer of the
// model (generators and geometry forces) and uploads them again. ui/shell/InstallServices installs one
// for the program.
//
// Threading: GUI thread. The render makes the main window's context current and gives the context that
// was current (with its framebuffer binding) back at the end; the CPU stages run on the OpenMP workers
// without OpenGL.

#include "render/draw/VisibilityGrid.h"

#include "model/services/CLodDrawServices.h"

#include <vector>

class CForceObject;
class CTreeBuffer;
class OrlMatrix4;

class CVisibilityLookup : public CLodDrawServices
{
public:
    void RenderVisibilityLookup(CTreeModel* pModel, int eType) override;
    // The lookup of the given settings (RenderVisibilityLookup's come from the lookup type). False, with a
    // message and the model's lookups as they were, when GL refuses the framebuffer; false without a
    // message when there is nothing to render or no context.
    static bool RenderLookup(CTreeModel* pModel, const VisibilityGrid::SSettings& sSettings);
    void ComputeVisibilityInfo(CTreeModel* pModel, std::vector<CSkin*>& vSkins, bool bFlag,
                               SVisibilityInfo& sInfo) override;
    void ComputeAmbientOcclusion(CTreeModel* pModel) override;
    void ClearAmbientOcclusion(CTreeModel* pModel) override;

    // The render buffers of the model that carry ambient occlusion: every generator's, then the geometry
    // forces' (one transform per force buffer); whether each is two-sided by its material; returns the
    // number of generator buffers.
    static int CollectBuffers(CTreeModel& cModel, std::vector<CTreeBuffer*>& vBuffers,
                              std::vector<bool>& vTwoSided, std::vector<OrlMatrix4>& vTransforms);
};
