// The batch: every leaf of the generator placed on the parent generator's nodes, one chunk per block of
// parents (BatchChunks.h), with its season state and leaf type.
#include "generators/batched/CBatchedLeafNode.h"

#include "generators/batched/BatchPasses.h"
#include "generators/kind/SeasonLight.h"

#include "framework/CRandom.h"
#include "framework/CSplineProperty.h"
#include "model/node/CNodeHost.h"
#include "model/node/STimelineData.h"

#include <omp.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr EMessage c_eLodsUnsupported = static_cast<EMessage>(86);
} // namespace

void CBatchedLeafNode::ClearBatch()
{
    m_vChunks.clear();
}

// Counts the leaves that were built, so those that found no anchor or no ground are not included.
int CBatchedLeafNode::GetBatchCount()
{
    return dvbatch::SumOverDrawCalls(m_vChunks, &SDrawCall::m_nBuiltLeaves);
}

// Raises the caller's value to the largest leaf size of the last build and never lowers it, so
// several nodes can pass the same variable in turn.
void CBatchedLeafNode::BatchUpdateRipple(float& fRipple)
{
    fRipple = std::max(fRipple, m_fMaxRipple);
}

// Turns the timeline into this leaf's own season, 0 to 1, and decides whether it has dropped or is
// gone. bDropped is set here but never cleared, so the caller must pass it as false. The records
// share pRandom, so their order here decides which draw each one gets.
float CBatchedLeafNode::ComputeSeasonPercentForNode(SLocation& sLocation, CRandom* pRandom, bool& bDropped,
                                                    bool& bRemoved)
{
    CNode* pParent = sLocation.m_pNode;
    const float fPercent = sLocation.m_fRelativeStartPercent;
    const float fAngle = sLocation.m_fAngleStartPercent;
    const auto Value = [&](int nRecord)
    { return EvaluateParentProperty(nRecord, pRandom, fPercent, fAngle, pParent); };

    float e = Value(REC_SEASON_START_OFFSET);
    if (pParent != nullptr)
    {
        e += pParent->GetEffectiveSeasonOffset();
        const OrlVec3 vecStart = pParent->m_vecStartPosition;
        const int nLevel = m_pGenerator != nullptr ? GetHost()->GetLevel() : 0;
        // The direction is passed as a function, so the anchor behind it is computed only if
        // SeasonLightOffset calls for it.
        e += dvkind::SeasonLightOffset(m_pGenerator, vecStart,
                                       [&]()
                                       {
                                           // The anchor's level is half the host's level in whole
                                           // numbers: level 3 asks for 1.
                                           OrlVec3 d = vecStart -
                                                       ComputeAnatomicalAnchor(nLevel / 2, 0.0f, pParent, 0);
                                           d.Normalize();
                                           return d;
                                       });
    }
    const float fScale = Value(REC_SEASON_TIME_SCALE);
    const CNodeModelHost* pModel = GetModelHost();
    const float fTimeline = pModel != nullptr ? pModel->GetTimelineData().m_fSeason : 0.0f;
    float fSeason = fScale * fTimeline + e;
    // For example a scale of 1, a timeline of 0.5 and offsets of 0.1 give 0.6. A value that is not
    // finite becomes 0, the start of the season.
    fSeason = std::isfinite(fSeason) ? std::min(1.0f, std::max(0.0f, fSeason)) : 0.0f;
    const float fDrop = std::fabs(Value(REC_SEASON_DROP_TIME));
    const float fGround = std::fabs(Value(REC_SEASON_GROUND_DURATION));
    if (fSeason > fDrop)
    {
        bDropped = true;
    }
    // With a drop time of 0.6 and a ground duration of 0.3, a season of 0.8 is dropped but still
    // shown, and one of 0.95 is removed.
    bRemoved = fSeason > fDrop + fGround;
    // When the model hides dropped leaves, a dropped leaf is removed at once and its ground
    // duration no longer counts.
    if (bDropped && pModel != nullptr && !pModel->GetTimelineData().m_bSeasonShowDroppedLeaves)
    {
        bRemoved = true;
    }
    return fSeason;
}

// Places the leaves in steps that depend on each other: the parents, the leaf-type table, the
// emptied chunks, the locations with their leaf types, and last the skins.
void CBatchedLeafNode::ComputeBatch()
{
    ReportNewMessage(static_cast<EMessage>(-1));
    CNodeModelHost* pModel = GetModelHost();
    if (pModel != nullptr && pModel->HasSeveralLevelsOfDetail())
    {
        ReportNewMessage(c_eLodsUnsupported);
    }
    const std::vector<CGenerator*> vParents = StartBatch(pModel);
    // A batch needs exactly one parent generator with at least one node. Otherwise the old batch
    // is emptied, so that no stale leaves stay on show.
    if (vParents.size() != 1 || vParents[0] == nullptr ||
        CNode::HostOf(vParents[0])->GetNumGeneratedNodes() < 1)
    {
        ClearBatch();
        return;
    }
    const std::vector<CNode*>& vNodes = CNode::HostOf(vParents[0])->GetNodes();
    const std::size_t uiParents = vNodes.size();

    // This must come before the draw calls are reset, because draw call k of a chunk belongs to
    // row k of this table.
    SetupMaterials();
    const std::size_t uiMaterials = m_vMaterials.size();

    // resize keeps chunks from an earlier compute, so their locations and draw calls are reset one
    // by one below.
    m_vChunks.resize(dvbatch::c_nBatchChunks);
    for (SChunk& sChunk : m_vChunks)
    {
        sChunk.m_vLocations.clear();
        // The room is a guess of ten leaves per parent, capped at 1048576 locations; it limits no
        // count, since the vector can still grow.
        sChunk.m_vLocations.reserve(
            std::min<std::size_t>(10u * uiParents / dvbatch::c_nBatchChunks, 1u << 20));
        dvbatch::ResetDrawCalls(sChunk.m_vDrawCalls, uiMaterials,
                                [](SDrawCall& sCall)
                                {
                                    sCall.m_nAssignedLeaves = 0;
                                    sCall.m_nBuiltLeaves = 0;
                                    sCall.m_nFailedAnchors = 0;
                                    sCall.m_vSensitivityAnchor = OrlVec3(0.0f, 0.0f, 0.0f);
                                    sCall.m_vPuffinessAnchor = OrlVec3(0.0f, 0.0f, 0.0f);
                                });
    }
    const int nStride = pModel != nullptr && pModel->IsDegradedCompute() ? 10 : 1;
    CGenerator* pGenerator = m_pGenerator;
    const int nThreads = pModel != nullptr ? pModel->GetComputeThreadCount() : omp_get_max_threads();

    const bool bNoMaterial = dvbatch::PlaceChunkMaterials(
        *pGenerator, vNodes, m_vChunks, nThreads, uiMaterials,
        [&](SLocation& sLocation, std::size_t j, unsigned int uiSeed, std::vector<float>& vSums)
        {
            CNode* pParent = sLocation.m_pNode;
            // Each location seeds its own random source, so its values do not depend on which
            // thread handles it or on the leaves before it.
            CRandom cRandom(dvbatch::PlacementSeed(sLocation, uiSeed));
            bool bDropped = false;
            bool bRemoved = false;
            // The season takes its draws before the material choice uses the same source; swapping
            // the two would change the leaf types.
            const float fSeason = ComputeSeasonPercentForNode(sLocation, &cRandom, bDropped, bRemoved);
            if (!dvbatch::KeepSeasonedLocation(sLocation, fSeason, bDropped, bRemoved, j, nStride))
            {
                return dvbatch::c_uiLocationLeftOut;
            }
            return dvbatch::ChooseMaterial(
                sLocation, vSums, uiMaterials,
                [&](std::size_t m)
                {
                    SMaterial& sMaterial = m_vMaterials[m];
                    float w = dvbatch::PositiveWeight(
                        EvaluateParentProperty(REC_TYPE, nullptr, sLocation.m_fRelativeStartPercent,
                                               sLocation.m_fAngleStartPercent, pParent, sMaterial.m_pWeight));
                    // The factors multiply, so one factor of 0 rules the type out: 0.5 from the
                    // record, an entry weight of 0.8 and curves at 1 and 0.5 give 0.2.
                    w *= sMaterial.m_fWeight * sMaterial.m_cSeasonCurve.Evaluate(sLocation.m_fSeasonPercent) *
                         sMaterial.m_cSeasonCurve2.Evaluate(sLocation.m_fSeasonPercent);
                    return w;
                },
                [&] { return cRandom.GetNext(); });
        },
        [](SDrawCall& sCall) { ++sCall.m_nAssignedLeaves; });
    // Locations that found no leaf type.
    if (bNoMaterial)
    {
        ReportNewMessage(dvbatch::c_eNoMaterial);
    }
    // The null list asks for a plain build, without export records.
    BuildSkins(nullptr);
}
