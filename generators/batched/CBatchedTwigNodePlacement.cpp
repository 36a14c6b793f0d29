// The batch: every twig of the generator placed on the parent generator's nodes, one chunk per block of
// parents (BatchChunks.h), with its material.
#include "generators/batched/CBatchedTwigNode.h"

#include "generators/batched/BatchPasses.h"

#include "framework/CRandom.h"
#include "framework/CSplineProperty.h"
#include "model/document/CMessageCatalogue.h"
#include "model/node/CNodeHost.h"

#include <algorithm>

namespace
{
// Shown when the parent generator is batched but of another kind than this one, so that there are
// no parent nodes to place twigs on.
constexpr EMessage c_eInvalidParent = static_cast<EMessage>(87);
} // namespace

// Drops the chunks with their locations, draw calls and skins, after which GetBatchCount answers
// 0. The materials stay until SetupMaterials or ComputeBatchOnBatch empties them; ResetChunks is
// the call that keeps the chunk layout.
void CBatchedTwigNode::ClearBatch()
{
    m_vChunks.clear();
    m_vBranches.clear();
}

// Counts twigs that reached a skin, not those that were assigned a material, so the number is
// right only after BuildSkins has run.
int CBatchedTwigNode::GetBatchCount()
{
    return dvbatch::SumOverDrawCalls(m_vChunks, &SDrawCall::m_nBuiltTwigs);
}

// Needs m_vMaterials to be final, because its size sets the number of draw calls per chunk: with 3
// materials the 24 chunks hold 72. The position of a draw call in its chunk is the index of its
// material.
void CBatchedTwigNode::ResetChunks()
{
    m_vChunks.resize(c_nChunks);
    for (SChunk& sChunk : m_vChunks)
    {
        sChunk.m_vLocations.clear();
        sChunk.m_uiFirstBranch = 0;
        dvbatch::ResetDrawCalls(sChunk.m_vDrawCalls, m_vMaterials.size(),
                                [](SDrawCall& sCall)
                                {
                                    sCall.m_nAssignedTwigs = 0;
                                    sCall.m_nBuiltTwigs = 0;
                                    sCall.m_nFailedAnchors = 0;
                                    sCall.m_vAnchorMark = OrlVec3(0.0f, 0.0f, 0.0f);
                                });
    }
    m_vBranches.clear();
}

void CBatchedTwigNode::ComputeBatchOnBatch(CBatchedTwigNode* /*pParentBatch*/)
{
    // Twigs on twigs are not placed: the batch keeps its layout and stays empty.
    m_vMaterials.clear();
    // With the material list emptied first, this leaves 24 chunks without locations or draw calls.
    ResetChunks();
}

void CBatchedTwigNode::ComputeBatch()
{
    // Takes back what an earlier run reported, so a message stands only while its cause is found
    // again below.
    ReportNewMessage(MESSAGE_WITHDRAW);
    CNodeModelHost* pModel = GetModelHost();
    const std::vector<CGenerator*> vParents = StartBatch(pModel);
    // Twigs are placed on exactly one parent generator; with none, several or a null one the old
    // batch is dropped instead of being left to draw.
    if (vParents.size() != 1 || vParents[0] == nullptr)
    {
        ClearBatch();
        return;
    }
    CNode* pParentTemplate = CNode::HostOf(vParents[0])->GetTemplateNode();
    if (pParentTemplate != nullptr && pParentTemplate->IsBatched())
    {
        // A batched parent has no node per item, so it cannot go through the placement below.
        // Another batched twig gives an empty layout, any other batched kind the message.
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

    // Must come before ResetChunks, which lays out one draw call for each material found here.
    SetupMaterials();
    const std::size_t uiMaterials = m_vMaterials.size();
    ResetChunks();

    const int nStride = pModel->IsDegradedCompute() ? 10 : 1;
    CGenerator* pGenerator = m_pGenerator;
    const int nThreads = pModel->GetComputeThreadCount();

    const bool bNoMaterial = dvbatch::PlaceChunkMaterials(
        *pGenerator, vNodes, m_vChunks, nThreads, uiMaterials,
        [&](SLocation& sLocation, std::size_t j, unsigned int uiSeed, std::vector<float>& vSums)
        {
            // Twigs have no season.
            if (!dvbatch::KeepSeasonedLocation(sLocation, 1.0f, false, false, j, nStride))
            {
                return dvbatch::c_uiLocationLeftOut;
            }
            return dvbatch::ChooseMaterial(
                sLocation, vSums, uiMaterials,
                [&](std::size_t m)
                {
                    // Runs on the workers, so the material is only read here.
                    SMaterial& sMaterial = m_vMaterials[m];
                    float w = dvbatch::PositiveWeight(EvaluateParentProperty(
                        REC_MATERIALS, nullptr, sLocation.m_fRelativeStartPercent,
                        sLocation.m_fAngleStartPercent, sLocation.m_pNode, sMaterial.m_pWeightProperty));
                    // The curves are taken at the fixed position 1 as twigs have no season. A
                    // weight of 0.5 in a group entry of weight 0.4, with both curves at 1, gives
                    // 0.5 * 0.4 = 0.2.
                    w *= sMaterial.m_fGroupWeight * sMaterial.m_cTypeSeasonCurve.Evaluate(1.0f) *
                         sMaterial.m_cMaterialSeasonCurve.Evaluate(1.0f);
                    return w;
                },
                [&]
                {
                    // Seeded from the location and uiSeed alone, so the choice does not depend on
                    // the worker or on the locations handled before it.
                    CRandom cRandom(dvbatch::PlacementSeed(sLocation, uiSeed));
                    return cRandom.GetNext();
                });
        },
        [](SDrawCall& sCall) { ++sCall.m_nAssignedTwigs; });
    // Locations that found no material.
    if (bNoMaterial)
    {
        // Only a report: the twigs that did find a material are still built below.
        ReportNewMessage(dvbatch::c_eNoMaterial);
    }
    // Comes last because it sizes the skins from the assigned counts that the placement has just
    // made.
    BuildSkins();
}
