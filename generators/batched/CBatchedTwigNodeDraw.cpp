// The twigs' own buffers: filled on the workers after every batch, uploaded and drawn on the context's
// thread, picked back to their materials, handed to ambient occlusion and counted in the statistics.
#include "generators/batched/CBatchedTwigNode.h"

#include "model/node/CNodeHost.h"
#include "model/node/EDrawType.h"

#include <omp.h>

namespace
{
// The render stage the twigs draw in.
constexpr int c_nTwigStage = 0;
} // namespace

void CBatchedTwigNode::BuildBatchVertexBuffers()
{
    const CNodeModelHost* pModel = GetModelHost();
    dvbatch::BuildBuffers(dvbatch::DrawCallsOf(m_vChunks),
                          pModel != nullptr ? pModel->GetComputeThreadCount() : omp_get_max_threads());
    m_bBuffersDirty = false;
}

void CBatchedTwigNode::RefreshVBs()
{
    dvbatch::RefreshBuffers(dvbatch::DrawCallsOf(m_vChunks));
}

void CBatchedTwigNode::DrawBatch(EDrawType eType, unsigned int& uiCount)
{
    CNodeModelHost* pModel = GetModelHost();
    const bool bSelected = m_pGenerator != nullptr && GetHost()->IsSelected();
    if (pModel == nullptr || !dvbatch::DrawsBatch(*pModel, eType, bSelected))
    {
        return;
    }
    if (m_bBuffersDirty)
    {
        BuildBatchVertexBuffers();
    }
    std::vector<dvbatch::SBatchBuffer> vBuffers;
    for (SChunk& sChunk : m_vChunks)
    {
        for (std::size_t i = 0; i < sChunk.m_vDrawCalls.size() && i < m_vMaterials.size(); ++i)
        {
            SDrawCall& sCall = *sChunk.m_vDrawCalls[i];
            vBuffers.push_back({&sCall.m_cBuffer, &sCall.m_uiPickId, m_vMaterials[i].m_nMaterialId});
        }
    }
    dvbatch::DrawBatchBuffers(*pModel, vBuffers, c_nTwigStage, eType, 1.0f, uiCount);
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

bool CBatchedTwigNode::UsedBufferIndex(int /*nBuffer*/, unsigned int uiIndex, unsigned int& uiMaterial,
                                       int& nKind)
{
    for (const SChunk& sChunk : m_vChunks)
    {
        for (std::size_t i = 0; i < sChunk.m_vDrawCalls.size() && i < m_vMaterials.size(); ++i)
        {
            if (dvbatch::PickedBuffer(*sChunk.m_vDrawCalls[i], uiIndex) == 1)
            {
                uiMaterial = static_cast<unsigned int>(m_vMaterials[i].m_nMaterialId);
                nKind = REC_MATERIALS;
                return true;
            }
        }
    }
    return false;
}

void CBatchedTwigNode::CollectRenderBuffersForAOBatch(std::vector<CTreeBuffer*>& vBuffers,
                                                      std::vector<int>& vMaterials, std::vector<bool>& vFlags)
{
    if (m_pGenerator == nullptr || !GetHost()->IsActiveForBatching())
    {
        return;
    }
    for (SChunk& sChunk : m_vChunks)
    {
        for (std::size_t i = 0; i < sChunk.m_vDrawCalls.size() && i < m_vMaterials.size(); ++i)
        {
            dvbatch::CollectForOcclusion(*sChunk.m_vDrawCalls[i], m_vMaterials[i].m_nMaterialId, -1, vBuffers,
                                         vMaterials, vFlags);
        }
    }
}

void CBatchedTwigNode::UpdateStats(unsigned int* pAll, unsigned int* pSelected, unsigned int* pAllTypes,
                                   unsigned int* pSelectedTypes, OrlBox3& cAllBox, OrlBox3& cSelectedBox)
{
    const CNodeModelHost* pModel = GetModelHost();
    dvbatch::UpdateBatchStats(dvbatch::DrawCallsOf(m_vChunks),
                              pModel != nullptr && pModel->UseQuadsOnFrondsAndMeshes(),
                              m_pGenerator != nullptr && GetHost()->IsSelected(), pAll, pSelected, pAllTypes,
                              pSelectedTypes, cAllBox, cSelectedBox);
}

std::string CBatchedTwigNode::GetBatchCountMessage()
{
    return dvbatch::GroupedCount(GetBatchCount());
}
