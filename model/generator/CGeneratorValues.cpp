// The values that a generator writes onto its generated nodes: curves evaluated along the node's
// ancestry, variance drawn from the node's seeded random sources, plain values copied, and the dirty
// marks that a new value implies; with the curve evaluations that placement makes before a node exists,
// and the generator's seed operations.
#include "model/generator/CGenerationAlgorithm.h"
#include "model/generator/CGenerator.h"

#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "framework/CRandom.h"
#include "framework/CSeedSequence.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlConsole.h"
#include "framework/OrlNumeric.h"
#include "framework/OrlSysApp.h"
#include "platform/threads/LoopSchedule.h"

#include <omp.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <unordered_set>

// Where the property values come from during an evaluation.
struct CGenerator::SValueInputs
{
    // Per seed record and per record (plain records only) values read before a parallel pass; null:
    // read the properties themselves.
    const int* m_pSeedValues = nullptr;
    // Indexed by record, like m_vDerivedProperties. Slots of curve records and material groups are
    // not filled, because those are worked out for each node.
    const OrlVariant* m_pPlainValues = nullptr;
    // "Random Seeds:Generation" / 1000, the shift of every cohesion-noise place.
    float m_fGenerationSeed = 0.0f;
    // The force groups and "Random Seeds:Forces" read before a parallel pass; null: read the groups.
    const SPassForce* m_pForces = nullptr;
    // Used only together with m_pForces; without it the seed is read from its property.
    int m_nForcesSeed = 0;
};

// What a node contributes to its curve values; gathered once per node evaluation.
struct CGenerator::SNodePlace
{
    // Parent-curve start percents of the node and its ancestors in turn, up to (not including) a node
    // of the tree generator.
    float m_afChain[CSplineProperty::c_nMaxParentLevels];
    // Number of valid entries in m_afChain. Entries beyond it are never set and must not be read.
    int m_nChain = 0;
    // Where the node samples the cohesion noise before the record's offset.
    float m_fX = 0.0f;
    // Together with m_fX this is a point on a disc for a generator of level 1, and the plain pair
    // of relative and angle percent for other levels.
    float m_fY = 0.0f;
    // The parent's cumulative seed id / 1000.
    float m_fParentSeed = 0.0f;
    // Already divided by 1000, like m_fParentSeed, so the two can be added to a record's offset.
    float m_fGenerationSeed = 0.0f;
    // Kept apart from m_fX because records valued by their start need the plain percents even
    // where the noise place is turned into disc coordinates.
    float m_fRelative = 0.0f;
    float m_fAngle = 0.0f;
};

namespace
{
// A start percent at or below this contributes no factor for its level.
constexpr float c_fNoParentPercent = -100.0f;

// Resampling hand-drawn nodes reaches the model's control points: one node at a time.
std::mutex& ResampleMutex()
{
    // A function-local static is built on first use, and the language guarantees that this happens
    // once even when several workers arrive together.
    static std::mutex s_cMutex;
    return s_cMutex;
}

float ScaledSeed(int nSeed, float fScale)
{
    // The cast comes before the division, so the fraction survives: seed 2500 with scale 1000
    // gives 2.5.
    return static_cast<float>(nSeed) / fScale;
}

// Parent-level curve 0 of the curve at fX; 1 without a curve or parent levels.
float FirstParentLevelAt(CSplineProperty* pCurve, float fX)
{
    OrlBezierSpline* pLevel = pCurve != nullptr ? pCurve->GetParentSpline(0) : nullptr;
    return pLevel != nullptr ? pLevel->Evaluate(fX) : 1.0f;
}

// The cumulative seed id of a node / 1000, the node-dependent shift of cohesion-noise places; 0 for none.
float SeedIdOffset(const CNode* pNode)
{
    return pNode != nullptr ? static_cast<float>(pNode->GetCumulativeSeedId()) / 1000.0f : 0.0f;
}
} // namespace

// Tells the caller to stop when the index has no record. The values are cast to int only for the
// message; the comparison itself is unsigned.
bool CGenerator::CheckRecordIndex(unsigned int uiRecord) const
{
    if (uiRecord < m_vPropertyRecs.size())
    {
        return true;
    }
    const std::string& strName = GetName();
    OrlInternalError("'" + strName + "'",
                     " property index out of range (%d not int [0, %d)) in generator '%s'\n",
                     static_cast<int>(uiRecord), static_cast<int>(m_vPropertyRecs.size()), strName.c_str());
    return false;
}

// Gathers everything about the node that is the same for all its curves, so that one call serves
// every record and force of an evaluation. GetLevel() here is the level of this generator, so the
// node is expected to be one of its own.
void CGenerator::MakeNodePlace(CNode* pNode, float fGenerationSeed, SNodePlace& sPlace) const
{
    sPlace.m_fGenerationSeed = fGenerationSeed;
    sPlace.m_nChain = 0;
    // A chain length of 0 makes the parent product 1, so the array itself needs no clearing.
    if (pNode == nullptr)
    {
        sPlace.m_fX = sPlace.m_fY = sPlace.m_fParentSeed = sPlace.m_fRelative = sPlace.m_fAngle = 0.0f;
        return;
    }
    // Entry 0 belongs to the node itself, entry 1 to its parent and so on, matching
    // GetParentSpline(0), GetParentSpline(1) and onwards. The walk ends at the array's capacity,
    // at the last ancestor or at a node of a level 0 generator, whichever comes first.
    for (CNode* pLevel = pNode; pLevel != nullptr && sPlace.m_nChain < CSplineProperty::c_nMaxParentLevels;
         pLevel = pLevel->GetNodeParent())
    {
        const CGenerator* pGenerator = pLevel->GetGenerator();
        if (pGenerator != nullptr && pGenerator->GetLevel() == 0)
        {
            break;
        }
        sPlace.m_afChain[sPlace.m_nChain++] = pLevel->GetRelativeStartPercentForParentCurve();
    }
    sPlace.m_fParentSeed = SeedIdOffset(pNode->GetNodeParent());
    sPlace.m_fRelative = pNode->GetRelativeStartPercent();
    sPlace.m_fAngle = pNode->GetAngleStartPercent();
    if (GetLevel() == 1)
    {
        // The angle percent becomes a full turn in radians, so angles 0 and 1 meet at the same
        // noise place. Used directly, they would lie a whole unit apart and neighbouring nodes
        // could differ sharply. Percent 0.5 at angle 0.25 lands at about (0, 0.5).
        const float fTurn = 6.2831855f * sPlace.m_fAngle;
        sPlace.m_fX = sPlace.m_fRelative * std::cos(fTurn);
        sPlace.m_fY = sPlace.m_fRelative * std::sin(fTurn);
    }
    else
    {
        sPlace.m_fX = sPlace.m_fRelative;
        sPlace.m_fY = sPlace.m_fAngle;
    }
}

// The evaluation shared by values, sizes, forces and material weights. It reads the gathered place
// instead of the node, so a caller can evaluate many curves without walking the ancestry again.
float CGenerator::EvaluateCurveAt(const SNodePlace& sPlace, CSplineProperty& cCurve, CRandom* pRandom,
                                  float fOffset)
{
    // A property without a parent curve is a constant, and no number is drawn for it. Turning the
    // curve on or off can therefore shift the draws of later curves that share the source.
    if (!cCurve.m_bParentCurve)
    {
        return cCurve.m_fValue;
    }
    float fProduct = 1.0f;
    // Levels without a matching ancestor, and ancestors without a matching level, take no part:
    // three levels with a chain of two give two factors.
    const int nLevels = std::min(cCurve.GetNumParentSplines(), sPlace.m_nChain);
    for (int i = 0; i < nLevels; ++i)
    {
        const float fPercent = sPlace.m_afChain[i];
        // A skipped level counts as factor 1, so the remaining levels still apply at full
        // strength.
        if (fPercent > c_fNoParentPercent)
        {
            fProduct *= cCurve.GetParentSpline(i)->Evaluate(fPercent);
        }
    }
    // The last seed term is the sum of parent, record and generation shifts. Record values pass
    // their index as fOffset, which moves two curves of the same node to different noise.
    return cCurve.EvaluateParentValue(fProduct, sPlace.m_fX, sPlace.m_fY,
                                      sPlace.m_fParentSeed + fOffset + sPlace.m_fGenerationSeed, pRandom,
                                      &m_cNoise);
}

// Reads the current generation seed and hands over to the next overload. The seed is not read for
// a null curve.
float CGenerator::EvaluateParentCurve(CNode* pNode, CSplineProperty* pCurve, CRandom* pRandom, float fOffset)
{
    return pCurve != nullptr ? EvaluateParentCurve(pNode, pCurve, pRandom, fOffset, GetGenerationSeed())
                             : 0.0f;
}

// Takes the unscaled seed, for a caller that has already read it, and divides it by 1000 here. The
// caller must not scale it beforehand.
float CGenerator::EvaluateParentCurve(CNode* pNode, CSplineProperty* pCurve, CRandom* pRandom, float fOffset,
                                      int nGenerationSeed)
{
    return pCurve != nullptr
               ? EvaluateCurveForNode(pNode, pCurve, pRandom, fOffset, ScaledSeed(nGenerationSeed, 1000.0f))
               : 0.0f;
}

// The innermost step: the seed is already scaled and pCurve must not be null, which both overloads
// above make sure of. It gathers the node's place anew on every call, so loops over many curves
// are better served by one MakeNodePlace and EvaluateCurveAt.
float CGenerator::EvaluateCurveForNode(CNode* pNode, CSplineProperty* pCurve, CRandom* pRandom, float fOffset,
                                       float fGenerationSeed)
{
    SNodePlace sPlace;
    MakeNodePlace(pNode, fGenerationSeed, sPlace);
    return EvaluateCurveAt(sPlace, *pCurve, pRandom, fOffset);
}

// Needs at least one parent level and a non-null pParent; the callers check both. Level 0 is read
// at fX, the place of the node that does not exist yet. Level 1 is then read at pParent's own
// percent, level 2 at that of its parent, and so on until levels or ancestors run out.
float CGenerator::ParentChainProduct(CNode* pParent, CSplineProperty& cCurve, float fX)
{
    float fProduct = cCurve.GetParentSpline(0)->Evaluate(fX);
    const int nLevels = cCurve.GetNumParentSplines();
    CNode* pLevel = pParent;
    for (int i = 1; i < nLevels && pLevel != nullptr; ++i, pLevel = pLevel->GetNodeParent())
    {
        fProduct *= cCurve.GetParentSpline(i)->Evaluate(pLevel->GetRelativeStartPercent());
    }
    return fProduct;
}

// Reads the generation seed for the caller. The null test comes first so that the property is not
// read without need.
float CGenerator::EvaluateGenerationGreenCurve(CNode* pParent, CSplineProperty* pCurve, CRandom* pRandom,
                                               float fX, float fY, float fOffset)
{
    if (pCurve == nullptr)
    {
        return 0.0f;
    }
    return EvaluateGenerationGreenCurve(pParent, pCurve, pRandom, fX, fY, fOffset, GetGenerationSeed());
}

// Counterpart of EvaluateParentCurve for a node that is only being placed: fX and fY come from the
// caller and serve directly as the noise place, without the disc conversion of level 1.
float CGenerator::EvaluateGenerationGreenCurve(CNode* pParent, CSplineProperty* pCurve, CRandom* pRandom,
                                               float fX, float fY, float fOffset, int nGenerationSeed)
{
    if (pCurve == nullptr)
    {
        return 0.0f;
    }
    if (!pCurve->m_bParentCurve)
    {
        return pCurve->m_fValue;
    }
    // Without parent levels or a parent the product is 1, the neutral factor, and
    // EvaluateParentValue still runs with noise and random source.
    const float fProduct = pCurve->GetNumParentSplines() >= 1 && pParent != nullptr
                               ? ParentChainProduct(pParent, *pCurve, fX)
                               : 1.0f;
    return pCurve->EvaluateParentValue(fProduct, fX, fY,
                                       SeedIdOffset(pParent) + fOffset + ScaledSeed(nGenerationSeed, 1000.0f),
                                       pRandom, &m_cNoise);
}

// Gives the bare parent product, without noise or a draw, so the same place has the same result
// each time as long as curve and ancestry stay the same. A null curve counts as 1 here, where the
// generation curve gives 0.
float CGenerator::EvaluatePruneCurve(CNode* pParent, CSplineProperty* pCurve, float fX)
{
    if (pCurve == nullptr)
    {
        return 1.0f;
    }
    if (!pCurve->m_bParentCurve)
    {
        return pCurve->m_fValue;
    }
    if (pCurve->GetNumParentSplines() < 1 || pParent == nullptr)
    {
        return 1.0f;
    }
    return ParentChainProduct(pParent, *pCurve, fX);
}

// An index out of range, an empty slot and a property that is not a curve all lead to the neutral
// 1.
float CGenerator::EvaluateFirstLevelParentCurve(int nRecord, float fX)
{
    OrlProperty* pProperty = nRecord >= 0 && static_cast<size_t>(nRecord) < m_vDerivedProperties.size()
                                 ? m_vDerivedProperties[static_cast<size_t>(nRecord)]
                                 : nullptr;
    return FirstParentLevelAt(pProperty != nullptr && pProperty->IsSplineProperty()
                                  ? static_cast<CSplineProperty*>(pProperty)
                                  : nullptr,
                              fX);
}

// --- Writing node values ----------------------------------------------------------------------------------

std::vector<const CNode*> CGenerator::SettleBeforeValues(const std::vector<CNode*>& vNodes)
{
    // Calculating a dirty generator can replace its nodes, so pointers the caller holds may no
    // longer be valid. The result names those that belonged to this generator before and do not
    // afterwards. If it held A, B and C and now holds B and D, a request for A and B returns A.
    std::vector<const CNode*> vGone;
    if (!IsDirty())
    {
        return vGone;
    }
    // This snapshot must be taken before CalculateIfDirty. From then on the nodes are compared by
    // address only and never dereferenced. A node that was not in this generator beforehand is not
    // reported as gone.
    const std::unordered_set<const CNode*> setBefore(m_vNodes.begin(), m_vNodes.end());
    CalculateIfDirty();
    const std::unordered_set<const CNode*> setAfter(m_vNodes.begin(), m_vNodes.end());
    for (const CNode* pNode : vNodes)
    {
        if (setBefore.count(pNode) != 0 && setAfter.count(pNode) == 0)
        {
            vGone.push_back(pNode);
        }
    }
    return vGone;
}

void CGenerator::ComputeNodeValues(CNode* pNode, bool bForcesChanged, bool bAllValues)
{
    SValueInputs sInputs;
    // Both conditions count: the values must have been read for a compute, and the call must come
    // from inside a parallel region. A call from serial code reads the properties itself, even
    // while the flag is still set.
    if (m_bComputeInputsRead.load() && omp_in_parallel() != 0)
    {
        // A worker of a compute: the values read when the compute started, so that no property (and no
        // property reaction) is touched here.
        sInputs.m_pSeedValues = m_vPassSeedValues.data();
        sInputs.m_pPlainValues = m_vPassPlainValues.data();
        sInputs.m_fGenerationSeed = m_fComputeGenerationSeed;
        sInputs.m_pForces = m_vPassForces.data();
        sInputs.m_nForcesSeed = m_nComputeForcesSeed;
        EvaluateNodeValues(pNode, sInputs, bForcesChanged, bAllValues);
        return;
    }
    // If the calculation removed the node, the pointer must not be used any more, so nothing is
    // written.
    if (IsDirty() && !SettleBeforeValues({pNode}).empty())
    {
        return;
    }
    sInputs.m_fGenerationSeed = ScaledSeed(GetGenerationSeed(), 1000.0f);
    EvaluateNodeValues(pNode, sInputs, bForcesChanged, bAllValues);
}

// Copies the seeds, plain values, material rows and, on request, forces into member vectors and
// points sInputs at them. The pointers hold only until those vectors are resized, so no second
// read may run while workers still use the first.
void CGenerator::ReadValueInputs(SValueInputs& sInputs, bool bForces)
{
    m_vPassSeedValues.resize(m_vSeedRecords.size());
    for (size_t i = 0; i < m_vSeedRecords.size(); ++i)
    {
        m_vPassSeedValues[i] = GetSeedValue(static_cast<unsigned int>(i));
    }
    m_vPassPlainValues.resize(m_vDerivedProperties.size());
    for (size_t k = 0; k < m_vDerivedProperties.size() && k < m_vPropertyRecs.size(); ++k)
    {
        OrlProperty* pProperty = m_vDerivedProperties[k];
        // Curves and material groups differ from node to node and cannot be copied as one value.
        if (pProperty != nullptr && !IsCurveRecord(m_vPropertyRecs[k]) &&
            !m_vPropertyRecs[k].m_bMaterialGroup)
        {
            m_vPassPlainValues[k] = static_cast<OrlVariant>(*pProperty);
        }
    }
    ReadMaterialGroupsForPass();
    sInputs.m_pSeedValues = m_vPassSeedValues.data();
    sInputs.m_pPlainValues = m_vPassPlainValues.data();
    sInputs.m_fGenerationSeed = ScaledSeed(GetGenerationSeed(), 1000.0f);
    // Without this, m_pForces stays null and WriteForceValues would read the groups itself.
    // Whoever starts workers that write forces has to pass true.
    if (bForces)
    {
        ReadForcesForPass(sInputs);
    }
}

void CGenerator::ReadValueInputsForCompute()
{
    // The flag goes down before the copies are rewritten and comes up only after all of them are
    // stored, so a worker that sees it set finds complete values.
    m_bComputeInputsRead.store(false);
    // Settles the generator first, so that the properties copied below, and the nodes the compute
    // works on, match its current state.
    CalculateIfDirty();
    SValueInputs sInputs;
    ReadValueInputs(sInputs, true);
    m_fComputeGenerationSeed = sInputs.m_fGenerationSeed;
    m_nComputeForcesSeed = sInputs.m_nForcesSeed;
    m_bComputeInputsRead.store(true);
    // The current mode's placement inputs, which its workers read until the compute finishes.
    if (CGenerationAlgorithm* pAlgorithm = GetGenerationAlgorithm(m_nCurrentAlgorithm))
    {
        pAlgorithm->ReadInputs();
    }
}

// Evaluates a list of nodes on several threads in three steps: settle the generator, copy its
// properties, then run the loop on the copies. The list must not hold a node twice, since two
// workers could then write to it at the same time.
void CGenerator::ComputeValuesForNodes(const std::vector<CNode*>& vNodes, bool bForcesChanged,
                                       bool bAllValues, int nThreads)
{
    const std::vector<const CNode*> vGone = SettleBeforeValues(vNodes);
    // Removed nodes are filtered out and the call starts again with the rest. The original vector
    // belongs to the caller and is left alone.
    if (!vGone.empty())
    {
        std::vector<CNode*> vKept;
        std::copy_if(vNodes.begin(), vNodes.end(), std::back_inserter(vKept),
                     [&vGone](const CNode* pNode)
                     { return std::find(vGone.begin(), vGone.end(), pNode) == vGone.end(); });
        ComputeValuesForNodes(vKept, bForcesChanged, bAllValues, nThreads);
        return;
    }
    // Read once here: the workers then never touch the properties, which may be calculating. The values
    // a compute read at its start are replaced, so its workers read their properties again.
    m_bComputeInputsRead.store(false);
    SValueInputs sInputs;
    // The condition is the same one EvaluateNodeValues uses before it writes forces, so the forces
    // are read in advance exactly when the workers need them.
    ReadValueInputs(sInputs, bForcesChanged || bAllValues);

    const int nCount = static_cast<int>(vNodes.size());
    // A count of zero or less leaves the choice to OpenMP.
    const int nTeam = nThreads > 0 ? nThreads : omp_get_max_threads();
    // The loop takes its schedule at run time, so it must be set before the loop starts. Dynamic
    // blocks of 64 balance nodes of uneven cost: 200 nodes are handed out as 64, 64, 64 and 8.
    dvthreads::UseLoopSchedule(dvthreads::ELoopSchedule::DYNAMIC, 64);
#pragma omp parallel for schedule(runtime) num_threads(nTeam)
    for (int i = 0; i < nCount; ++i)
    {
        EvaluateNodeValues(vNodes[static_cast<size_t>(i)], sInputs, bForcesChanged, bAllValues);
    }
}

// Works through one node in a fixed order: restart the random streams, gather the place, then
// write the size, the records and finally the forces. With bAllValues off, only streams and
// records of changed seeds are handled, so the remaining values stay as they are.
void CGenerator::EvaluateNodeValues(CNode* pNode, const SValueInputs& sInputs, bool bForcesChanged,
                                    bool bAllValues)
{
    // Hidden nodes keep their old values, so they need an evaluation of their own once they are
    // shown.
    if (pNode == nullptr || pNode->IsHidden() || (m_pModel != nullptr && m_pModel->IsComputeOff()))
    {
        return;
    }
    const unsigned int uiSeedId = pNode->GetCumulativeSeedId();
    for (size_t i = 0; i < m_vSeedRecords.size(); ++i)
    {
        // An unchanged seed's stream is left where it stands. That does no harm to this pass,
        // because the records that draw from it are skipped below as well.
        if (!bAllValues && !m_vSeedRecords[i].m_bChanged)
        {
            continue;
        }
        // Restarting from node id times seed makes the values repeatable: the same node with the
        // same seed draws the same numbers again. The product is unsigned, so an overflow wraps in
        // a defined way.
        CRandom* pRandom = pNode->GetRandom(static_cast<int>(i));
        if (pRandom != nullptr)
        {
            const int nSeed = sInputs.m_pSeedValues != nullptr ? sInputs.m_pSeedValues[i]
                                                               : GetSeedValue(static_cast<unsigned int>(i));
            *pRandom = CRandom(uiSeedId * static_cast<unsigned int>(nSeed));
        }
    }
    SNodePlace sPlace;
    MakeNodePlace(pNode, sInputs.m_fGenerationSeed, sPlace);
    // Evaluated without a random source, so the size takes no draw from the streams just
    // restarted.
    if (m_pSizeScalar != nullptr && pNode->IsStartNode())
    {
        pNode->SetLocalSizeScalar(EvaluateCurveAt(sPlace, *m_pSizeScalar, nullptr, 0.0f));
    }
    // Records that share a seed draw from one stream in turn, so their order decides which draw
    // each one gets. Inserting a record in between can change the values of those after it.
    for (unsigned int k = 0; k < m_vPropertyRecs.size(); ++k)
    {
        if (!bAllValues)
        {
            const int nSeed = m_vPropertyRecs[k].m_nSeedIndex;
            // A record without a seed has index -1 and is left out of a partial pass, since no
            // changed seed can affect it.
            if (nSeed < 0 || static_cast<size_t>(nSeed) >= m_vSeedRecords.size() ||
                !m_vSeedRecords[static_cast<size_t>(nSeed)].m_bChanged)
            {
                continue;
            }
        }
        EvaluateRecord(pNode, sPlace, sInputs, k);
    }
    // Forces have their own source and do not depend on the streams above, so they can be
    // rewritten even when no record was.
    if (bForcesChanged || bAllValues)
    {
        WriteForceValues(pNode, sPlace, sInputs, 0);
        pNode->MarkFrameAsDirty();
    }
}

// --- Force values ------------------------------------------------------------------------------------------

CGenerator::SPassForce CGenerator::ReadForce(size_t uiGroup, bool bAllowed)
{
    SPassForce sForce;
    // A group without a property gives a null curve, which WriteForceValues takes as the sign to
    // skip it.
    sForce.m_pCurve = m_vForceGroups[uiGroup].GetProperty();
    sForce.m_pProfile = sForce.m_pCurve != nullptr ? sForce.m_pCurve->AllocateProfileSpline() : nullptr;
    // A force that is off is still read and evaluated; only this state passed to the node differs.
    // Its draws therefore stay in the sequence, and switching it does not change the values of the
    // other forces.
    sForce.m_bOn = bAllowed && m_vForceGroups[uiGroup].IsSwitchedOn();
    return sForce;
}

int CGenerator::ForcesSeed() const
{
    // With seed 0 the product with the node id is 0 as well, so all nodes start their force draws
    // from the same source.
    return m_pForcesSeed != nullptr ? m_pForcesSeed->GetAsInt() : 0;
}

void CGenerator::ReadForcesForPass(SValueInputs& sInputs)
{
    // The profile curves are made here, once, rather than under their curve's lock on a worker.
    const bool bAllowed = AreForcesAllowed();
    // One slot for each group, skipped ones included, so that the index stays the same as in
    // m_vForceGroups and on the node.
    m_vPassForces.resize(m_vForceGroups.size());
    for (size_t j = 0; j < m_vForceGroups.size(); ++j)
    {
        m_vPassForces[j] = ReadForce(j, bAllowed);
    }
    sInputs.m_pForces = m_vPassForces.data();
    sInputs.m_nForcesSeed = ForcesSeed();
}

// Writes the groups from uiFirst on. sInputs decides where they come from: the copies made before
// a parallel pass, or the groups themselves when m_pForces is null.
void CGenerator::WriteForceValues(CNode* pNode, const SNodePlace& sPlace, const SValueInputs& sInputs,
                                  size_t uiFirst)
{
    if (m_vForceGroups.empty())
    {
        return;
    }
    const bool bRead = sInputs.m_pForces != nullptr;
    // With copied forces the permission is already part of m_bOn and is not asked again on a
    // worker.
    const bool bAllowed = !bRead && AreForcesAllowed();
    const int nSeed = bRead ? sInputs.m_nForcesSeed : ForcesSeed();
    // One source serves all groups in turn. It is built anew on each call, so the node's own
    // streams stay untouched and a repeated call gives the same values.
    CRandom cSource(pNode->GetCumulativeSeedId() * static_cast<unsigned int>(nSeed));
    for (size_t j = 0; j < m_vForceGroups.size(); ++j)
    {
        const SPassForce sForce = bRead ? sInputs.m_pForces[j] : ReadForce(j, bAllowed);
        if (sForce.m_pCurve == nullptr)
        {
            continue;
        }
        // Evaluated for groups before uiFirst too, because their draws move the shared source on.
        // Skipping them would give the later groups other values than a full pass does. With
        // uiFirst 2 and four groups, all four are evaluated and groups 2 and 3 are written.
        const float fValue = EvaluateCurveAt(sPlace, *sForce.m_pCurve, &cSource, 0.0f);
        if (j >= uiFirst)
        {
            pNode->SetForcePropertyValue(static_cast<unsigned int>(j), sForce.m_bOn, fValue,
                                         sForce.m_pProfile);
        }
    }
}

void CGenerator::SetNodeForceValues(CNode* pNode)
{
    SetNodeForceValuesFrom(pNode, 0);
}

// Reads the properties directly and does not settle a dirty generator first, so the node passed in
// stays valid throughout. It does not mark the frame dirty either; that is left to the caller.
void CGenerator::SetNodeForceValuesFrom(CNode* pNode, size_t uiFirst)
{
    if (pNode == nullptr)
    {
        return;
    }
    SValueInputs sInputs;
    sInputs.m_fGenerationSeed = ScaledSeed(GetGenerationSeed(), 1000.0f);
    SNodePlace sPlace;
    MakeNodePlace(pNode, sInputs.m_fGenerationSeed, sPlace);
    WriteForceValues(pNode, sPlace, sInputs, uiFirst);
}

// An unknown group counts as having no curve and gives the neutral 1.
float CGenerator::EvaluateFirstLevelForceParentCurve(unsigned int uiGroup, float fX)
{
    CSplineProperty* pCurve =
        uiGroup < m_vForceGroups.size() ? m_vForceGroups[uiGroup].GetProperty() : nullptr;
    return FirstParentLevelAt(pCurve, fX);
}

// Writes one record without restarting its stream, so a record with a seed continues from wherever
// the node's stream stands. For a repeatable value of such a record use a pass through
// EvaluateNodeValues.
void CGenerator::ComputeNewValuesForGeneratedNode(CNode* pNode, unsigned int uiRecord)
{
    if (!CheckRecordIndex(uiRecord) || pNode == nullptr)
    {
        return;
    }
    SNodePlace sPlace;
    SValueInputs sInputs;
    sInputs.m_fGenerationSeed = ScaledSeed(GetGenerationSeed(), 1000.0f);
    MakeNodePlace(pNode, sInputs.m_fGenerationSeed, sPlace);
    EvaluateRecord(pNode, sPlace, sInputs, uiRecord);
}

void CGenerator::ComputeNewValuesForSeedlessProperty(unsigned int uiRecord)
{
    if (!CheckRecordIndex(uiRecord))
    {
        return;
    }
    // Only the visible nodes are updated. The index is tested once above so that a bad one is
    // reported once, not for every node.
    for (CNode* pNode : m_vVisibleNodes)
    {
        ComputeNewValuesForGeneratedNode(pNode, uiRecord);
    }
}

// Finds the record's random stream and sends it down one of two ways: material groups to the row
// evaluation, everything else to WriteRecordValue.
void CGenerator::EvaluateRecord(CNode* pNode, const SNodePlace& sPlace, const SValueInputs& sInputs,
                                unsigned int uiRecord)
{
    if (!CheckRecordIndex(uiRecord) || uiRecord >= m_vDerivedProperties.size())
    {
        return;
    }
    const SPropertyRec& sRec = m_vPropertyRecs[uiRecord];
    OrlProperty* pProperty = m_vDerivedProperties[uiRecord];
    CRandom* pRandom = nullptr;
    // An index of -1 means the record has no seed, and pRandom stays null. Any other index outside
    // the seed list is an error, and the record is not written.
    if (sRec.m_nSeedIndex != -1)
    {
        if (sRec.m_nSeedIndex < 0 || static_cast<size_t>(sRec.m_nSeedIndex) >= m_vSeedRecords.size())
        {
            OrlInternalError("", " '%s' seed reference greater than the number of reported seeds.\n",
                             pProperty != nullptr ? pProperty->GetName().c_str() : sRec.m_strName.c_str());
            return;
        }
        pRandom = pNode->GetRandom(sRec.m_nSeedIndex);
    }
    if (pProperty == nullptr)
    {
        return;
    }
    if (sRec.m_bMaterialGroup && !IsCurveRecord(sRec))
    {
        // A value pass reads the groups before its threads start; a single evaluation reads them here.
        if (sInputs.m_pPlainValues != nullptr && uiRecord < m_vPassMaterialRows.size())
        {
            // A property that is not a group passes null rows instead of the copied slot.
            const MaterialRows* pRows =
                pProperty->IsMultiProperty() ? &m_vPassMaterialRows[uiRecord] : nullptr;
            ApplyMaterialRows(pNode, uiRecord, sRec, pRows, sInputs.m_fGenerationSeed, pRandom);
        }
        else
        {
            ApplyMultiMaterial(pNode, uiRecord, sRec, pProperty, pRandom);
        }
        return;
    }
    CSplineProperty* pCurve = IsCurveRecord(sRec) && pProperty->IsSplineProperty()
                                  ? static_cast<CSplineProperty*>(pProperty)
                                  : nullptr;
    WriteRecordValue(pNode, sPlace,
                     sInputs.m_pPlainValues != nullptr ? &sInputs.m_pPlainValues[uiRecord] : nullptr,
                     uiRecord, sRec, pProperty, pCurve, pRandom);
}

// Entry for a single value outside a pass: it gathers the place itself and passes no copied value,
// so a plain property is read directly. A null pCurve selects that plain copy.
void CGenerator::ApplyPropertyValue(CNode* pNode, unsigned int uiRecord, const SPropertyRec& sRec,
                                    OrlProperty* pProperty, CSplineProperty* pCurve, CRandom* pRandom)
{
    if (pNode == nullptr || pProperty == nullptr)
    {
        return;
    }
    SNodePlace sPlace;
    MakeNodePlace(pNode, ScaledSeed(GetGenerationSeed(), 1000.0f), sPlace);
    WriteRecordValue(pNode, sPlace, nullptr, uiRecord, sRec, pProperty, pCurve, pRandom);
}

// Writes the value in one of three forms: a plain copy without a curve, a start-based value, or
// the full evaluation along the ancestry. The dirty marks and the resampling after it apply to all
// three.
void CGenerator::WriteRecordValue(CNode* pNode, const SNodePlace& sPlace, const OrlVariant* pPlainValue,
                                  unsigned int uiRecord, const SPropertyRec& sRec, OrlProperty* pProperty,
                                  CSplineProperty* pCurve, CRandom* pRandom)
{
    if (pCurve == nullptr)
    {
        pNode->SetOffsetPropertyValue(uiRecord, pPlainValue != nullptr ? *pPlainValue
                                                                       : static_cast<OrlVariant>(*pProperty));
    }
    else
    {
        if (sRec.m_bParentValueByStart)
        {
            // The curve's value at full strength, scaled by one draw.
            float fValue = pCurve->EvaluateParentValue(1.0f, sPlace.m_fRelative, sPlace.m_fAngle, 0.0f,
                                                       nullptr, nullptr);
            // The draw scales the whole value and is not a variance around it: a curve value of 8
            // with a draw of 0.25 gives 2. Without a stream the full value stays.
            if (pRandom != nullptr)
            {
                fValue *= pRandom->GetNext();
            }
            pNode->SetOffsetPropertyValueAsFloat(uiRecord, fValue);
        }
        else
        {
            // The record index serves as noise offset, so curves with the same settings on one
            // node do not all follow the same noise.
            const float fValue = EvaluateCurveAt(sPlace, *pCurve, pRandom, static_cast<float>(uiRecord));
            if (pCurve->m_bInteger)
            {
                // The variant is created as an integer so that the node receives a whole number
                // and not a real.
                OrlVariant cValue(ORL_INTEGER);
                cValue = OrlTruncateToInt(fValue);
                pNode->SetOffsetPropertyValue(uiRecord, cValue);
            }
            else
            {
                pNode->SetOffsetPropertyValueAsFloat(uiRecord, fValue);
            }
        }
        // Reached only for curves, because a plain property has no variance to pass on.
        if (sRec.m_bAltGeneratorValue)
        {
            OrlVariant cVariance(ORL_REAL);
            cVariance = pCurve->m_fVariance;
            pNode->SetAltGeneratorValue(sRec.m_nAltValueIndex, cVariance);
        }
    }
    // A cheap change writes the values but leaves frame and skin unmarked. It does not hold back
    // the resampling below.
    if (!m_bCheapChange)
    {
        if (sRec.m_bDirtiesFrame)
        {
            pNode->MarkFrameAsDirty();
        }
        if (sRec.m_bDirtiesSkin)
        {
            pNode->MarkSkinAsDirty();
        }
    }
    const OrlSysApp* pSysApp = OrlSysApp::m_pOrlSysApp;
    if (sRec.m_bResamplesHandDrawn && (pSysApp == nullptr || !pSysApp->IsLoading()) &&
        pProperty->HasChanged())
    {
        // Workers of a parallel pass can get here together, and the control points belong to the
        // shared model, so the lock covers both the removal and the resampling. The old points are
        // removed first.
        std::lock_guard<std::mutex> cLock(ResampleMutex());
        if (m_pModel != nullptr)
        {
            m_pModel->KillControlPoints(pNode, true);
        }
        pNode->ResampleHandDrawn();
    }
}

// --- Node percents -----------------------------------------------------------------------------------------

void CGenerator::SetNodePercents(int nLod, int nLevels)
{
    std::vector<CSkin*> vSkins;
    for (CNode* pNode : m_vNodes)
    {
        vSkins.clear();
        pNode->GetRenderedSkins(nLod, vSkins, false);
        CNode* pAncestor = pNode;
        for (int i = 0; i < nLevels && pAncestor != nullptr; ++i)
        {
            pAncestor = pAncestor->GetNodeParent();
        }
        if (pAncestor != nullptr && pAncestor != pNode)
        {
            vSkins.clear();
            pAncestor->GetRenderedSkins(nLod, vSkins, false);
        }
    }
    // A level outside the list has no render passes, so there is no buffer to finish.
    if (nLod < 0 || static_cast<size_t>(nLod) >= m_vRenderPasses.size())
    {
        return;
    }
    for (SRenderPass& cPass : m_vRenderPasses[static_cast<size_t>(nLod)])
    {
        for (auto& cRecord : cPass)
        {
            cRecord.second->m_cBuffer.Finish();
        }
    }
}

// --- Seeds ------------------------------------------------------------------------------------------------

CRandom& CGenerator::NewSeedSource(CRandom& cOwn)
{
    // The model's source is shared, so generators randomized one after another continue one
    // sequence. Without a model the source is built in cOwn and a reference to it is returned, so
    // the caller's object must outlive its use.
    if (m_pModel != nullptr)
    {
        return m_pModel->GetSeedSource();
    }
    cOwn = CTreeModel::SeedSourceOf({this});
    return cOwn;
}

void CGenerator::Randomize(CRandom* pRandom, bool bWithoutUndo)
{
    CRandom cOwn;
    CRandom& cSource = pRandom != nullptr ? *pRandom : NewSeedSource(cOwn);
    // The factor is 2 to the power of 30, so a draw of 0.5 gives 536870912, and draws from 0 to 1
    // stay within the range of an int.
    GiveNewSeeds([&cSource]() { return static_cast<int>(1073741824.0f * cSource.GetNext()); }, bWithoutUndo);
}

void CGenerator::Randomize(CSeedSequence& cSeeds, bool bWithoutUndo)
{
    GiveNewSeeds([&cSeeds]() { return cSeeds.GetNext(); }, bWithoutUndo);
}

// NewSeed is called once for each seed that is replaced, in a fixed order: generation, forces,
// then the seed records. A kept or missing seed makes no call, so with the same source the seeds
// after it receive earlier numbers.
template <typename FNewSeed>
void CGenerator::GiveNewSeeds(FNewSeed NewSeed, bool bWithoutUndo)
{
    OrlSysApp* pSysApp = OrlSysApp::m_pOrlSysApp;
    if (!bWithoutUndo && pSysApp != nullptr)
    {
        // Recorded before the first seed changes, so that the undo step holds the old seeds.
        pSysApp->AddToUndoBuffer(this, "randomize", false);
    }
    // In these cases the generation seed stays as it is, while the forces and the record seeds
    // still change.
    const bool bKeepGeneration = m_bHandDrawn ||
                                 (m_pTemplateNode != nullptr && m_pTemplateNode->IsStitchNode()) ||
                                 (m_pModel != nullptr && m_pModel->IsGeneratorAttachedToStitch(this));
    if (!bKeepGeneration && m_pGenerationSeed != nullptr)
    {
        m_pGenerationSeed->SetAsInt(NewSeed());
    }
    if (m_pForcesSeed != nullptr)
    {
        m_pForcesSeed->SetAsInt(NewSeed());
    }
    for (SRandomRec& sSeed : m_vSeedRecords)
    {
        if (sSeed.m_pProperty != nullptr)
        {
            sSeed.m_pProperty->SetAsInt(NewSeed());
        }
    }
}
