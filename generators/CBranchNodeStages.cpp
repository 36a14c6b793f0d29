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

void CBranchNode::SampleSpine(SLod& sLod, float /*fLodFraction*/)
{
    SGeometry& sGeometry = sLod.m_cGeometry;
    sGeometry.m_vSamples = m_vSpine;
    sGeometry.m_fLength = sGeometry.m_vSamples.empty() ? 0.0f : sGeometry.m_vSamples.back().m_fLength;
    m_cSkinBox.MakeEmpty();
    for (const CSpineVertex& sSample : sGeometry.m_vSamples)
    {
        m_cSkinBox.ExpandAround(sSample.m_vPosition);
    }
    ComputeRadiusForSpine(sLod);
}

int CBranchNode::ComputeMasterSegments(float fLodFraction, int nLod)
{
    // An extension continues its parent's last ring.
    CNode* pParent = GetNodeParent();
    if (m_bExtension.load() && pParent != nullptr)
    {
        std::vector<CSpineVertex>* pSamples = nullptr;
        CSkin* pSkin = nullptr;
        CSkin* pBlend = nullptr;
        bool bSide = false;
        bool bBreak = false;
        pParent->GetSpineInfo(m_nExtensionSpotIndex, nLod, pSamples, pSkin, pBlend, bSide, bBreak, false);
        if (pSamples != nullptr && !pSamples->empty() && pSamples->back().m_nBranchVertexCount > 0)
        {
            return std::min<int>(pSamples->back().m_nBranchVertexCount, c_nMaxRingVertices);
        }
    }
    double dRelative = 0.0;
    const double dRelativeValue = RecordFloat(REC_SEGMENTS_RADIAL_RELATIVE);
    if (RecordBool(REC_SEGMENTS_RADIAL_RELATIVE_BASIS) && pParent != nullptr)
    {
        dRelative = std::trunc(dRelativeValue * pParent->GetNumRelativeSegments(1, m_fRadius) + 0.5);
    }
    else
    {
        const float fScalar = GetEffectiveSizeScalar();
        const double dRatio = fScalar != 0.0f ? static_cast<double>(m_fRadius) / fScalar : 0.0;
        dRelative = dRelativeValue * 6.2831855 * (dRatio > 0.0 ? std::sqrt(dRatio) : 0.0);
    }
    // In double, capped: the scalar and the counts are unbounded settings.
    const double dLength =
        (dRelative + RecordInt(REC_SEGMENTS_RADIAL_ABSOLUTE) + 1.0) * RecordFloat(REC_SEGMENTS_SCALAR);
    const double dCap = static_cast<double>(c_nMaxRingVertices);
    double dCount = RecordProfile(REC_DYNAMIC_LOD_RADIAL_SEGMENTS, fLodFraction) *
                    std::trunc(std::clamp(dLength, -dCap, dCap));
    dCount = std::max(dCount, 4.0);
    if (!m_bExtension.load())
    {
        const CTreeModel* pModel = m_pGenerator != nullptr ? m_pGenerator->GetModel() : nullptr;
        const float fResolution = pModel != nullptr ? pModel->GetResolution() : 0.0f;
        dCount =
            std::max(4.0, std::trunc(dCount * RecordProfile(REC_SEGMENTS_RESOLUTION_RADIAL, fResolution)));
    }
    if (!(dCount <= dCap))
    {
        OrlPrint("<warning>Branch radial segment count capped at %d.\n", c_nMaxRingVertices);
        dCount = dCap;
    }
    return static_cast<int>(dCount);
}

void CBranchNode::ComputeCubicSpine() {}

void CBranchNode::FakeAWeldRing(SWeldData& sOut, int /*nLod*/, float /*fLodFraction*/)
{
    // Lower LODs weld with one lead-in sample on the node's own ring data.
    if (m_pWeldData != nullptr)
    {
        sOut = *m_pWeldData;
    }
    sOut.m_nWeldSamples = 1;
}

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

// --- Decorators and sub-division surfaces ----------------------------------------------------------------------

void CBranchNode::ComputeAsDecorator(SLod& /*sLod*/, int /*nLodIndex*/) {}

void CBranchNode::BuildSubDFaces() {}
