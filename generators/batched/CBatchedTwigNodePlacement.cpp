// The batch: every twig of the generator placed on the parent generator's nodes, one chunk per block of
// parents (BatchChunks.h), with its material.
#include "generators/batched/CBatchedTwigNode.h"

#include "framework/CRandom.h"
#include "framework/CSplineProperty.h"
#include "model/document/CMessageCatalogue.h"
#include "model/node/CNodeHost.h"
#include "platform/threads/RegionErrors.h"

#include <omp.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr EMessage c_eNoMaterial = static_cast<EMessage>(85);
constexpr EMessage c_eInvalidParent = static_cast<EMessage>(87);

} // namespace

void CBatchedTwigNode::ClearBatch()
{
    m_vChunks.clear();
    m_vBranches.clear();
}

int CBatchedTwigNode::GetBatchCount()
{
    long long nCount = 0;
    for (const SChunk& sChunk : m_vChunks)
    {
        for (const auto& pCall : sChunk.m_vDrawCalls)
        {
            nCount += pCall->m_nBuiltTwigs;
        }
    }
    return static_cast<int>(std::min<long long>(nCount, 2147483647));
}

void CBatchedTwigNode::ResetChunks()
{
    m_vChunks.resize(c_nChunks);
    for (SChunk& sChunk : m_vChunks)
    {
        sChunk.m_vLocations.clear();
        sChunk.m_uiFirstBranch = 0;
        sChunk.m_vDrawCalls.resize(m_vMaterials.size());
        for (auto& pCall : sChunk.m_vDrawCalls)
        {
            if (pCall == nullptr)
            {
                pCall = std::make_unique<SDrawCall>();
            }
            pCall->Reset();
            pCall->m_nAssignedTwigs = 0;
            pCall->m_nBuiltTwigs = 0;
            pCall->m_nFailedAnchors = 0;
            pCall->m_vAnchorMark = OrlVec3(0.0f, 0.0f, 0.0f);
        }
    }
    m_vBranches.clear();
}

void CBatchedTwigNode::ComputeBatchOnBatch(CBatchedTwigNode* /*pParentBatch*/)
{
    // Twigs on twigs are not placed: the batch keeps its layout and stays empty.
    m_vMaterials.clear();
    ResetChunks();
}

void CBatchedTwigNode::ComputeBatch()
{
    ReportNewMessage(MESSAGE_WITHDRAW);
    m_bBuffersDirty = true;
    // The generator's values onto this node, whose records the passes below read.
    if (m_pGenerator != nullptr)
    {
        GetHost()->ComputeValuesForNodes({this}, false, true, 1);
    }
    TakeCurves();

    CNodeModelHost* pModel = GetModelHost();
    std::vector<CGenerator*> vParents;
    if (pModel != nullptr && m_pGenerator != nullptr)
    {
        pModel->GetAllGeneratorsLinkedTo(m_pGenerator, vParents);
    }
    if (vParents.size() != 1 || vParents[0] == nullptr)
    {
        ClearBatch();
        return;
    }
    CNode* pParentTemplate = CNode::HostOf(vParents[0])->GetTemplateNode();
    if (pParentTemplate != nullptr && pParentTemplate->IsBatched())
    {
        if (auto* pParentBatch = dynamic_cast<CBatchedTwigNode*>(CNode::HostOf(vParents[0])->GetBatchNode()))
        {
            ComputeBatchOnBatch(pParentBatch);
            return;
        }
        ReportNewMessage(c_eInvalidParent);
        ClearBatch();
        return;
    }
    if (CNode::HostOf(vParents[0])->GetNumGeneratedNodes() < 1)
    {
        ClearBatch();
        return;
    }
    const std::vector<CNode*>& vNodes = CNode::HostOf(vParents[0])->GetNodes();

    SetupMaterials();
    const std::size_t uiMaterials = m_vMaterials.size();
    ResetChunks();

    const int nStride = pModel->IsDegradedCompute() ? 10 : 1;
    CGenerator* pGenerator = m_pGenerator;
    const int nThreads = pModel->GetComputeThreadCount();

    // Chunks whose locations found no material, reported after the region.
    std::vector<char> vNoMaterial(c_nChunks, 0);
    dvthreads::CRegionErrors cErrors;
#pragma omp parallel for schedule(static) num_threads(nThreads)
    for (int nChunk = 0; nChunk < c_nChunks; ++nChunk)
    {
        cErrors.Run(
            [&]
            {
                SChunk& sChunk = m_vChunks[static_cast<std::size_t>(nChunk)];
                std::vector<float> vSums(uiMaterials, 0.0f);
                dvbatch::PlaceBlock(*pGenerator, vNodes, nChunk, c_nChunks, sChunk.m_vLocations,
                                    [&](SLocation& sLocation, std::size_t j, unsigned int uiSeed)
                                    {
                                        // Twigs have no season.
                                        sLocation.m_fSeasonPercent = 1.0f;
                                        sLocation.SetFlag(SLocation::LOCATION_SEASON_A, false);
                                        sLocation.SetFlag(SLocation::LOCATION_SEASON_B, false);
                                        if (nStride != 1 && j % static_cast<std::size_t>(nStride) != 0)
                                        {
                                            sLocation.SetFlag(SLocation::LOCATION_PRUNED, true);
                                        }
                                        if (sLocation.HasFlag(SLocation::LOCATION_PRUNED))
                                        {
                                            return;
                                        }
                                        float fTotal = 0.0f;
                                        for (std::size_t m = 0; m < uiMaterials; ++m)
                                        {
                                            SMaterial& sMaterial = m_vMaterials[m];
                                            float w = dvbatch::PositiveWeight(EvaluateParentProperty(
                                                REC_MATERIALS, nullptr, sLocation.m_fRelativeStartPercent,
                                                sLocation.m_fAngleStartPercent, sLocation.m_pNode,
                                                sMaterial.m_pWeightProperty));
                                            w *= sMaterial.m_fGroupWeight *
                                                 sMaterial.m_cTypeSeasonCurve.Evaluate(1.0f) *
                                                 sMaterial.m_cMaterialSeasonCurve.Evaluate(1.0f);
                                            fTotal += dvbatch::PositiveWeight(w);
                                            vSums[m] = fTotal;
                                        }
                                        if (!(fTotal > 0.0f) || !std::isfinite(fTotal))
                                        {
                                            sLocation.SetFlag(SLocation::LOCATION_PRUNED, true);
                                            vNoMaterial[static_cast<std::size_t>(nChunk)] = 1;
                                            return;
                                        }
                                        CRandom cRandom(dvbatch::PlacementSeed(sLocation, uiSeed));
                                        const std::size_t uiChosen =
                                            dvbatch::PickWeighted(vSums, fTotal * cRandom.GetNext());
                                        sLocation.m_nBatchIndex = static_cast<int>(uiChosen);
                                        ++sChunk.m_vDrawCalls[uiChosen]->m_nAssignedTwigs;
                                    });
            });
    }
    cErrors.Rethrow();
    if (std::find(vNoMaterial.begin(), vNoMaterial.end(), 1) != vNoMaterial.end())
    {
        ReportNewMessage(c_eNoMaterial);
    }
    BuildSkins();
}
