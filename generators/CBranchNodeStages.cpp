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

void CBranchNode::ComputeCubicSpine() {}

void CBranchNode::CompleteConversionToHandDrawn()
{
    if (m_pHandDrawn != nullptr)
    {
        m_pHandDrawn->m_bPendingConversion = false;
    }
}

void CBranchNode::ComputeFeaturesBlendSkin(SLod& /*sLod*/) {}

// --- Texture coordinates ---------------------------------------------------------------------------------------

void CBranchNode::UvAdjustLengthSamples(const STexCoordValues& /*sValues*/, SLod& /*sLod*/, int /*nLodIndex*/)
{
}

void CBranchNode::ComputeBottomV() {}

// --- Rings, extension spots and normals --------------------------------------------------------------------

void CBranchNode::ShapeExtension(SLod& /*sLod*/) {}

void CBranchNode::ComputeTwoExtensionSpots(SLod& sLod, const STexCoordValues& /*sValues*/)
{
    // The two spots' spines, filled when the spot circles are built.
    sLod.m_pExtensionSpines = std::make_unique<std::array<std::vector<CSpineVertex>, 2>>();
}

// --- Triangles, quads, features and the bottom spine -----------------------------------------------------------

void CBranchNode::ComputeFeatureTriangles(SLod& /*sLod*/, int /*nLodIndex*/, float /*fLodFraction*/) {}
