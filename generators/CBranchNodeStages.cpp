// The stages of the branch skin pass that the spine, ring, texture-coordinate and mesh work fill, in the
// order in which ComputeBranch calls them. Each does the least that keeps the pass whole: sampling copies
// the frame pass's spine, the texture settings give the tile count around, and the mesh stages leave
// the LOD's geometry as it is.

#include "generators/CBranchNode.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNodeRecords.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlConsole.h"

#include <algorithm>
#include <cmath>

// --- Spine sampling, welding and hand drawing --------------------------------------------------------------

void CBranchNode::ComputeFeaturesBlendSkin(SLod& /*sLod*/) {}

// --- Texture coordinates ---------------------------------------------------------------------------------------

void CBranchNode::UvAdjustLengthSamples(const STexCoordValues& sValues, SLod& sLod, int nLodIndex)
{
    if (m_pUvCutData == nullptr || sLod.m_cGeometry.m_vSamples.size() < 2)
    {
        return;
    }
    if (nLodIndex == 0)
    {
        UvPrepareMaterials();
    }
    if (m_pUvCutData->m_bPatchwork)
    {
        ComputeBranchVCoordsForPatchwork(sLod, nLodIndex, sValues);
        UvApplyVTolerance(sLod);
        return;
    }
    // The whole-tile samples of a branch of one material follow its V, which the texture pass lays out
    // later: here only its material is chosen.
    if (nLodIndex == 0)
    {
        UvAppendMaterialRing(0, 1);
    }
}

void CBranchNode::ComputeBottomV() {}

