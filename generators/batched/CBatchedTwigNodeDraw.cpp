// The twigs' own buffers: filled on the workers after every batch, uploaded and drawn on the context's
// thread, picked back to their materials, handed to ambient occlusion and counted in the statistics.
#include "generators/batched/CBatchedTwigNode.h"

#include "model/node/CNodeHost.h"
#include "model/node/EDrawType.h"

namespace
{
// The render stage the twigs draw in.
constexpr int c_nTwigStage = 0;
} // namespace

// Gathers the buffers in material order, draws them, and adds the editing aids only for a selected
// batch in the shaded pass. A null answer from StartDrawBatch ends the call before uiCount is
// handed on.
void CBatchedTwigNode::DrawBatch(EDrawType eType, unsigned int& uiCount)
{
    bool bSelected = false;
    CNodeModelHost* pModel = StartDrawBatch(eType, bSelected);
    if (pModel == nullptr)
    {
        return;
    }
    std::vector<dvbatch::SBatchBuffer> vBuffers;
    // The callback answers false so that the walk goes on to the next draw call; UsedBufferIndex
    // answers true to end it at a hit.
    ForEachMaterialDrawCall(
        [&](SDrawCall& sCall, const SMaterial& sMaterial)
        {
            // The entry points into the draw call itself, buffer and pick id alike, so m_vChunks
            // must not be rebuilt before DrawBatchBuffers returns.
            vBuffers.push_back({&sCall.m_cBuffer, &sCall.m_uiPickId, sMaterial.m_nMaterialId});
            return false;
        });
    dvbatch::DrawBatchBuffers(*pModel, vBuffers, c_nTwigStage, eType, 1.0f, uiCount);
    // Other passes, and batches that are not selected, end here, so frames and marks never get
    // into them.
    if (eType != DRAW_SHADED || !bSelected)
    {
        return;
    }
    const unsigned int uiFlags = pModel->GetDrawFlags();
    if ((uiFlags & dvbatch::c_uiFramesShown) != 0)
    {
        std::vector<const CSkin*> vSkins;
        for (const SChunk& sChunk : m_vChunks)
        {
            for (const auto& pCall : sChunk.m_vDrawCalls)
            {
                vSkins.push_back(&pCall->m_cSkin);
            }
        }
        dvbatch::DrawSkinFrames(vSkins, 1.0f, 1.0f);
    }
    if ((uiFlags & dvbatch::c_uiAnchorsShown) != 0)
    {
        // Each draw call adds one entry to both lists, whether or not it built a twig.
        std::vector<OrlVec3> vMarks;
        std::vector<OrlVec3> vSecondMarks;
        for (const SChunk& sChunk : m_vChunks)
        {
            for (const auto& pCall : sChunk.m_vDrawCalls)
            {
                vMarks.push_back(pCall->m_vAnchorMark);
                vSecondMarks.push_back(pCall->m_vAnchorMark2);
            }
        }
        const float afMark[4] = {1.0f, 0.25f, 1.0f, 1.0f};
        const float afSecondMark[4] = {1.0f, 0.5f, 0.0f, 1.0f};
        dvbatch::DrawCrosses(vMarks, 1.0f, afMark, 2.0f);
        dvbatch::DrawCrosses(vSecondMarks, 1.0f, afSecondMark, 1.0f);
    }
}

// Asks the draw calls one after the other whether uiIndex is theirs and stops at the first that
// says so. uiMaterial and nKind are written only on a hit; without one they keep the caller's
// values and the answer is false.
bool CBatchedTwigNode::UsedBufferIndex(int /*nBuffer*/, unsigned int uiIndex, unsigned int& uiMaterial,
                                       int& nKind)
{
    return ForEachMaterialDrawCall(
        [&](SDrawCall& sCall, const SMaterial& sMaterial)
        {
            if (dvbatch::PickedBuffer(sCall, uiIndex) != 1)
            {
                return false;
            }
            uiMaterial = static_cast<unsigned int>(sMaterial.m_nMaterialId);
            // The kind of a hit is the index of the materials record, not a count or a buffer
            // number.
            nKind = REC_MATERIALS;
            return true;
        });
}

void CBatchedTwigNode::CollectRenderBuffersForAOBatch(std::vector<CTreeBuffer*>& vBuffers,
                                                      std::vector<int>& vMaterials, std::vector<bool>& vFlags)
{
    // The generator is tested first, so the host is not asked anything for a node without one. An
    // inactive host leaves the three lists as they came.
    if (m_pGenerator == nullptr || !GetHost()->IsActiveForBatching())
    {
        return;
    }
    ForEachMaterialDrawCall(
        [&](SDrawCall& sCall, const SMaterial& sMaterial)
        {
            dvbatch::CollectForOcclusion(sCall, sMaterial.m_nMaterialId, -1, vBuffers, vMaterials, vFlags);
            return false;
        });
}
