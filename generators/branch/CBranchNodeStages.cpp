// Stages of the branch skin pass, in the order in which ComputeBranch calls them: the whole-tile samples
// of a tiled branch (V laid out first, a sample at every whole V, then the V tolerance), the V of a
// sub-division branch's bottom ring, and the entry points of the decorator and sub-division work.

#include "generators/branch/CBranchNode.h"

#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"

#include "framework/OrlConsole.h"
#include "scene/CWindStateMgr.h"

#include <algorithm>
#include <cmath>

int CBranchNode::LoopThreadCount() const
{
    CNodeModelHost* pModel = GetModelHost();
    return pModel != nullptr ? std::max(1, pModel->GetComputeThreadCount()) : 1;
}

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
    ComputeBranchVCoords(sLod, sValues);
    if (RecordBool(REC_UV_TILING_OPTIMIZE_SEGMENTS))
    {
        InsertWholeVSamples(sLod.m_cGeometry.m_vSamples);
    }
    UvApplyVTolerance(sLod);
    if (nLodIndex == 0)
    {
        UvAppendMaterialRing(0, 1);
    }
}

void CBranchNode::InsertWholeVSamples(std::vector<CSpineVertex>& vSamples) const
{
    CNodeModelHost* pModel = GetModelHost();
    const Dravolith::EWindMode eMode =
        pModel != nullptr ? pModel->GetWindStateMgr().GetMode() : Dravolith::ENGINE;
    int nInserted = 0;
    for (std::size_t i = 0; i + 1 < vSamples.size(); ++i)
    {
        const CSpineVertex sA = vSamples[i];
        const CSpineVertex sB = vSamples[i + 1];
        const float a = sA.m_fBaseV;
        const float b = sB.m_fBaseV;
        if (!(a != b) || !std::isfinite(a) || !std::isfinite(b))
        {
            continue;
        }
        // Every whole V strictly between the two, in the order the spine meets them, whichever way V runs.
        const bool bRising = a < b;
        float w = bRising ? std::floor(a) + 1.0f : std::ceil(a) - 1.0f;
        while ((bRising ? w < b : w > b) && nInserted < c_nMaxPatchworkRings)
        {
            CSpineVertex sInserted = CSpineVertex::Lerp(sA, sB, (w - a) / (b - a), eMode);
            sInserted.m_fBaseV = w;
            sInserted.m_fBaseVUnadjusted = w;
            ++i;
            vSamples.insert(vSamples.begin() + static_cast<std::ptrdiff_t>(i), sInserted);
            ++nInserted;
            w += bRising ? 1.0f : -1.0f;
        }
    }
    if (nInserted >= c_nMaxPatchworkRings)
    {
        OrlPrint("<warning>Branch whole-tile samples capped at %d.\n", c_nMaxPatchworkRings);
    }
}

void CBranchNode::ComputeBottomV()
{
    if (m_pSubDData == nullptr)
    {
        return;
    }
    std::vector<float>& vBottomV = m_pSubDData->m_vBottomV;
    const std::vector<CSubDivVertex>& vTaken = m_pSubDData->m_vTakenVertices;
    vBottomV.assign(vTaken.size(), 0.0f);
    const std::vector<CSpineVertex>& vSamples = m_cLod0.m_cGeometry.m_vSamples;
    const CSkin& cSkin = m_cLod0.m_cGeometry.m_cSkin;
    if (vSamples.size() < 2)
    {
        return;
    }
    const CSpineVertex& s0 = vSamples[0];
    const CSpineVertex& s1 = vSamples[1];
    const float fStep = s1.m_fLength - s0.m_fLength;
    // Two samples at one distance give no gradient: the bottom keeps the base V.
    const float fGradient = fStep != 0.0f ? (s1.m_fBaseV - s0.m_fBaseV) / fStep : 0.0f;
    const float D = RecordFloat(REC_SUBD_TEXTURE_DENSITY);
    const int c = s0.m_nBranchVertexCount;
    if (c <= 1 || s0.m_nBranchVertexStart < 0 ||
        static_cast<long long>(s0.m_nBranchVertexStart) + c > static_cast<long long>(cSkin.GetNumVertices()))
    {
        return;
    }
    const std::size_t uiCount = std::min(static_cast<std::size_t>(c - 1), vTaken.size());
    float fSum = 0.0f;
    for (std::size_t k = 0; k < uiCount; ++k)
    {
        const OrlVec3& vecRing =
            cSkin.GetVertices()[static_cast<std::size_t>(s0.m_nBranchVertexStart) + k].m_vecPosition;
        const float v = s0.m_fBaseV - vTaken[k].m_vecPosition.DistanceTo(vecRing) * fGradient * D;
        vBottomV[k] = v;
        fSum += v;
    }
    // Every bottom vertex takes the mean over the whole ring, seam vertex counted.
    const float fMean = fSum / static_cast<float>(c);
    std::fill(vBottomV.begin(), vBottomV.begin() + static_cast<std::ptrdiff_t>(uiCount), fMean);
}
