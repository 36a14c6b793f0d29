/*
 * Splits the parents of a batched generator into chunks, places items on them, and moves finished
 * skins through buffer fill, picking, occlusion and statistics. Workers call PlaceBlock for their
 * own chunk. Once the skins hold geometry, BuildBuffers prepares all draw calls in parallel and
 * then uploads them one after another on the calling thread. The draw call is the shared state:
 * its bounds become the box of its skins in the prepare step, and the statistics read that box
 * later. The value helpers find a generator's curves and evaluate them up the chain of parent
 * nodes.
 */
#include "generators/batched/BatchChunks.h"

#include "model/node/CNode.h"
#include "model/node/CNodeHost.h"
#include "model/node/SLocation.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "platform/threads/RegionErrors.h"

#include <omp.h>

#include <algorithm>
#include <cmath>

namespace dvbatch
{
void ParentBlock(int nChunk, std::size_t uiCount, std::size_t& uiBegin, std::size_t& uiEnd, int nChunks)
{
    // At least one chunk, since the count is a divisor below; nChunk is then clamped into 0 to
    // nChunks - 1.
    nChunks = std::max(1, nChunks);
    const std::size_t uiChunks = static_cast<std::size_t>(nChunks);
    const std::size_t uiChunk = static_cast<std::size_t>(std::max(0, std::min(nChunk, nChunks - 1)));
    const std::size_t uiBase = uiCount / uiChunks;
    const std::size_t uiLonger = uiCount % uiChunks;
    // Each earlier chunk adds the base length, and each earlier longer one adds one more. With 18
    // parents and 16 chunks the base is 1 and two chunks are longer: chunk 0 gets [0, 2), chunk 1
    // [2, 4), chunk 2 [4, 5) and chunk 15 [17, 18). With fewer parents than chunks the last blocks
    // are empty.
    uiBegin = uiChunk * uiBase + std::min(uiChunk, uiLonger);
    uiEnd = uiBegin + uiBase + (uiChunk < uiLonger ? 1 : 0);
}

// Asks ParentBlock for each block in turn, so both always agree on the split. An index at or past
// uiCount falls to the last chunk.
int ChunkOfParent(std::size_t uiIndex, std::size_t uiCount, int nChunks)
{
    nChunks = std::max(1, nChunks);
    for (int nChunk = 0; nChunk < nChunks; ++nChunk)
    {
        std::size_t uiBegin = 0;
        std::size_t uiEnd = 0;
        ParentBlock(nChunk, uiCount, uiBegin, uiEnd, nChunks);
        // The blocks ascend without gaps, so the first end above the index decides. For index 5 of
        // 18 in 16 chunks the ends run 2, 4, 5, 6, which gives chunk 3.
        if (uiIndex < uiEnd)
        {
            return nChunk;
        }
    }
    return nChunks - 1;
}

void PlaceBlock(
    CGenerator& cGenerator, const std::vector<CNode*>& vParents, int nChunk, int nChunks,
    std::vector<SLocation>& vLocations,
    const std::function<void(SLocation& sLocation, std::size_t uiIndex, unsigned int uiSeed)>& fLocation)
{
    std::size_t uiBegin = 0;
    std::size_t uiEnd = 0;
    ParentBlock(nChunk, vParents.size(), uiBegin, uiEnd, nChunks);
    for (std::size_t uiNode = uiBegin; uiNode < uiEnd; ++uiNode)
    {
        CNode* pParent = vParents[uiNode];
        if (pParent == nullptr || !pParent->IsValidAncestor() || pParent->IsHidden())
        {
            continue;
        }
        const unsigned int uiSeed = pParent->GetCumulativeSeedId();
        const float fScalar = pParent->GetEffectiveSizeScalar();
        // A scalar of 0 gives size 0 instead of a division by zero.
        const float fSize = fScalar != 0.0f ? pParent->GetSize() / fScalar : 0.0f;
        // vLocations may already hold the locations of earlier parents; only those from uiFirst on
        // belong to this one.
        const std::size_t uiFirst = vLocations.size();
        CNode::HostOf(&cGenerator)->FillLocationVector(uiSeed, vLocations, fSize, pParent, true);
        for (std::size_t j = uiFirst; j < vLocations.size(); ++j)
        {
            vLocations[j].m_pNode = pParent;
            // fLocation gets a reference into vLocations, so it must not add to the vector: growth
            // could move the element it is working on.
            fLocation(vLocations[j], j, uiSeed);
        }
    }
}

unsigned int PlacementSeed(const SLocation& sLocation, unsigned int uiParentSeed)
{
    // Only whole hundredths count: percent 0.25 and angle 0.106 give 35.6, cut to 35, and with
    // parent seed 7 the seed is 42. Locations of one parent that agree to that step share a seed.
    const int nSeed =
        static_cast<int>((sLocation.m_fAbsoluteStartPercent + sLocation.m_fAngleStartPercent) * 100.0f) +
        static_cast<int>(uiParentSeed);
    return static_cast<unsigned int>(nSeed);
}

float PositiveWeight(float fValue)
{
    // NaN fails the comparison and infinity fails isfinite, so neither can spoil a running sum.
    return fValue > 0.0f && std::isfinite(fValue) ? fValue : 0.0f;
}

// Needs sums that do not fall. For sums 1, 3, 3, 6 a pick of 2 or 3 gives entry 1, a pick of 5
// entry 3. Entry 2 has weight 0, repeats the sum before it and is never reached. A pick past the
// last sum, as rounding can produce, gives the last entry; an empty list gives 0, which the caller
// must not use as an index.
std::size_t PickWeighted(const std::vector<float>& vSums, float fPick)
{
    for (std::size_t m = 0; m < vSums.size(); ++m)
    {
        if (vSums[m] >= fPick)
        {
            return m;
        }
    }
    return vSums.empty() ? 0 : vSums.size() - 1;
}

// Both buffers are cleared before any member is destroyed. Member destruction alone, in reverse
// order, would destroy the back skin before the main buffer.
SBatchDrawCall::~SBatchDrawCall()
{
    m_cBackBuffer.Clear();
    m_cBuffer.Clear();
}

// The pick ids keep their values; PickedBuffer checks for drawable buffers before it compares
// them.
void SBatchDrawCall::Reset()
{
    m_cSkin.Clear();
    m_cBackSkin.Clear();
    m_cBuffer.Clear();
    m_cBackBuffer.Clear();
    m_cBounds.MakeEmpty();
}

bool IsFilled(const CSkin& cSkin)
{
    return cSkin.GetNumVertices() != 0 && cSkin.GetNumIndices() != 0;
}

bool IsDrawable(const CTreeBuffer& cBuffer)
{
    return cBuffer.NumIndices() != 0 && cBuffer.NumVertices() != 0;
}

void PrepareDrawCallBuffers(SBatchDrawCall& sCall)
{
    CSkin* apSkins[2] = {&sCall.m_cSkin, &sCall.m_cBackSkin};
    CTreeBuffer* apBuffers[2] = {&sCall.m_cBuffer, &sCall.m_cBackBuffer};
    for (int i = 0; i < 2; ++i)
    {
        // An unfilled skin leaves its buffer untouched, so old contents go away through Reset, not
        // here.
        if (!IsFilled(*apSkins[i]))
        {
            continue;
        }
        apBuffers[i]->Clear();
        // UpdateBatchStats reads this box back from the main skin to grow the box of the whole
        // model.
        apSkins[i]->SetProcessingValues(sCall.m_cBounds);
        apBuffers[i]->AddAndUseDirectly(apSkins[i], 0u, false);
    }
}

// Repeats the test of PrepareDrawCallBuffers, so the skins must not change between the two calls.
void FinishDrawCallBuffers(SBatchDrawCall& sCall)
{
    if (IsFilled(sCall.m_cSkin))
    {
        sCall.m_cBuffer.Finish();
    }
    if (IsFilled(sCall.m_cBackSkin))
    {
        sCall.m_cBackBuffer.Finish();
    }
}

int PickedBuffer(const SBatchDrawCall& sCall, std::uint32_t uiPickId)
{
    if (!IsDrawable(sCall.m_cBuffer))
    {
        return 0;
    }
    if (uiPickId == sCall.m_uiPickId)
    {
        return 1;
    }
    return IsDrawable(sCall.m_cBackBuffer) && uiPickId == sCall.m_uiBackPickId ? 2 : 0;
}

// The three vectors grow together, so one index serves all of them. The buffer pointers hold only
// as long as the draw call lives.
void CollectForOcclusion(SBatchDrawCall& sCall, int nMaterial, int nBackMaterial,
                         std::vector<CTreeBuffer*>& vBuffers, std::vector<int>& vMaterials,
                         std::vector<bool>& vFlags)
{
    if (sCall.m_cBuffer.NumIndices() != 0)
    {
        vBuffers.push_back(&sCall.m_cBuffer);
        vMaterials.push_back(nMaterial);
        vFlags.push_back(true);
    }
    if (sCall.m_cBackBuffer.NumIndices() != 0)
    {
        vBuffers.push_back(&sCall.m_cBackBuffer);
        vMaterials.push_back(nBackMaterial);
        vFlags.push_back(true);
    }
}

void BuildBuffers(const std::vector<SBatchDrawCall*>& vCalls, int nThreads)
{
    const int nCalls = static_cast<int>(vCalls.size());
    dvthreads::CRegionErrors cErrors;
#pragma omp parallel for schedule(static) num_threads(std::max(1, nThreads))
    for (int i = 0; i < nCalls; ++i)
    {
        // An exception must not leave an OpenMP region, so each call runs inside cErrors.
        cErrors.Run([&] { PrepareDrawCallBuffers(*vCalls[static_cast<std::size_t>(i)]); });
    }
    // Stands before the uploads, so that a failed preparation does not reach OpenGL.
    cErrors.Rethrow();
    for (SBatchDrawCall* pCall : vCalls)
    {
        FinishDrawCallBuffers(*pCall);
    }
}

void RefreshBuffers(const std::vector<SBatchDrawCall*>& vCalls)
{
    for (SBatchDrawCall* pCall : vCalls)
    {
        if (IsDrawable(pCall->m_cBuffer))
        {
            pCall->m_cBuffer.RefreshVB();
        }
    }
}

void UpdateBatchStats(const std::vector<SBatchDrawCall*>& vCalls, bool bQuads, bool bSelected,
                      unsigned int* pAll, unsigned int* pSelected, unsigned int* pAllTypes,
                      unsigned int* pSelectedTypes, OrlBox3& cAllBox, OrlBox3& cSelectedBox)
{
    unsigned int uiPolygons = 0;
    for (const SBatchDrawCall* pCall : vCalls)
    {
        uiPolygons += pCall->m_cBuffer.GetPolygonCount() + pCall->m_cBackBuffer.GetPolygonCount();
        const OrlBox3& cBox = pCall->m_cSkin.GetProcessingValues();
        if (cBox.IsValid())
        {
            cAllBox.ExpandAround(cBox.m_vecMin);
            cAllBox.ExpandAround(cBox.m_vecMax);
        }
        if (bSelected && pCall->m_cBounds.IsValid())
        {
            cSelectedBox.ExpandAround(pCall->m_cBounds.m_vecMin);
            cSelectedBox.ExpandAround(pCall->m_cBounds.m_vecMax);
        }
    }
    const unsigned int uiType = bQuads ? static_cast<unsigned int>(CTreeBuffer::c_nQuads)
                                       : static_cast<unsigned int>(CTreeBuffer::c_nTriangles);
    constexpr int c_nSlot = 8;
    if (pAll != nullptr)
    {
        // Polygon counts add up over the batches, while the type is overwritten: batches of 100
        // and 50 polygons raise the slot by 150. Arrays passed in need at least nine entries.
        pAll[c_nSlot] += uiPolygons;
    }
    if (pAllTypes != nullptr)
    {
        pAllTypes[c_nSlot] = uiType;
    }
    if (bSelected)
    {
        if (pSelected != nullptr)
        {
            pSelected[c_nSlot] += uiPolygons;
        }
        if (pSelectedTypes != nullptr)
        {
            pSelectedTypes[c_nSlot] = uiType;
        }
    }
}

void ComputeBatchNodeValues(CNode& cNode)
{
    if (cNode.m_pGenerator != nullptr)
    {
        cNode.GetHost()->ComputeValuesForNodes({&cNode}, false, true, 1);
    }
}

std::vector<CGenerator*> LinkedGenerators(CNodeModelHost* pModel, const CGenerator* pGenerator)
{
    std::vector<CGenerator*> vParents;
    if (pModel != nullptr && pGenerator != nullptr)
    {
        pModel->GetAllGeneratorsLinkedTo(pGenerator, vParents);
    }
    return vParents;
}

int BufferThreads(const CNode& cNode)
{
    const CNodeModelHost* pModel = cNode.GetModelHost();
    return pModel != nullptr ? pModel->GetComputeThreadCount() : omp_get_max_threads();
}

void UpdateNodeBatchStats(CNode& cNode, const std::vector<SBatchDrawCall*>& vCalls, unsigned int* pAll,
                          unsigned int* pSelected, unsigned int* pAllTypes, unsigned int* pSelectedTypes,
                          OrlBox3& cAllBox, OrlBox3& cSelectedBox)
{
    const CNodeModelHost* pModel = cNode.GetModelHost();
    // The generator test comes first, so the host is asked only for a node that has a generator.
    UpdateBatchStats(vCalls, pModel != nullptr && pModel->UseQuadsOnFrondsAndMeshes(),
                     cNode.m_pGenerator != nullptr && cNode.GetHost()->IsSelected(), pAll, pSelected,
                     pAllTypes, pSelectedTypes, cAllBox, cSelectedBox);
}

// The node's own flags are tested before the walk up the parents. A node without a generator is
// not rejected for that.
bool IsValidBatchNode(CNode& cNode, bool bCheckAncestors)
{
    const CGenerator* pGenerator = cNode.GetGenerator();
    if (!cNode.m_bValidPosition.load() || cNode.m_bPruned.load() || cNode.m_bDeleted.load() ||
        cNode.IsHidden() || (pGenerator != nullptr && CNode::HostOf(pGenerator)->IsHidden()))
    {
        return false;
    }
    if (bCheckAncestors)
    {
        for (CNode* pAncestor = cNode.GetNodeParent(); pAncestor != nullptr;
             pAncestor = pAncestor->GetNodeParent())
        {
            if (!pAncestor->IsValidAncestor())
            {
                return false;
            }
        }
    }
    return true;
}

CSplineProperty* GeneratorCurve(CGenerator* pGenerator, int nRecord)
{
    // A negative record must stop here, because the cast to unsigned below would turn -1 into a
    // huge index.
    if (pGenerator == nullptr || nRecord < 0)
    {
        return nullptr;
    }
    return dynamic_cast<CSplineProperty*>(
        CNode::HostOf(pGenerator)->GetDerivedProperty(static_cast<unsigned int>(nRecord)));
}

float ParentCurveValue(CSplineProperty& cCurve, int nRecord, const CGenerator* pGenerator, CRandom* pRandom,
                       float fPercent, float fAngle, CNode* pParent)
{
    if (!cCurve.m_bParentCurve || pParent == nullptr)
    {
        return cCurve.m_fValue;
    }
    // The levels multiply, starting from 1, so a level without a spline changes nothing.
    float f = 1.0f;
    const int nLevels = cCurve.GetNumParentSplines();
    if (nLevels > 0)
    {
        if (OrlBezierSpline* pFirst = cCurve.GetParentSpline(0))
        {
            f *= pFirst->Evaluate(fPercent);
        }
        CNode* pNode = pParent;
        for (int k = 1; k < nLevels && pNode != nullptr; ++k)
        {
            if (OrlBezierSpline* pLevel = cCurve.GetParentSpline(k))
            {
                // Level 0 is read at the item's own percent, level 1 where pParent starts on its
                // parent, level 2 where that parent starts on its own, and so on until the nodes
                // run out.
                f *= pLevel->Evaluate(pNode->GetRelativeStartPercent());
            }
            pNode = pNode->GetNodeParent();
        }
    }
    const float fSeed =
        pGenerator != nullptr ? static_cast<float>(CNode::HostOf(pGenerator)->GetSeedValue(0)) : 0.0f;
    // Parent seed 2500, record 3 and generator seed 40 give 2.5 + 3 + 0.04 = 5.54.
    const float fOffset = static_cast<float>(pParent->GetCumulativeSeedId()) / 1000.0f +
                          static_cast<float>(nRecord) + fSeed / 1000.0f;
    return cCurve.EvaluateParentValue(f, fPercent, fAngle, fOffset, pRandom, nullptr);
}

std::string GroupedCount(long long nCount)
{
    const bool bNegative = nCount < 0;
    // Negating as unsigned also works for the smallest long long, whose magnitude does not fit the
    // signed type.
    const unsigned long long uiMagnitude =
        bNegative ? 0ull - static_cast<unsigned long long>(nCount) : static_cast<unsigned long long>(nCount);
    const std::string strDigits = std::to_string(uiMagnitude);
    std::string strOut;
    const std::size_t uiLength = strDigits.size();
    for (std::size_t i = 0; i < uiLength; ++i)
    {
        // A comma goes before a digit when a multiple of three digits is left: for 1234567 at i =
        // 1 and i = 4. The sign is added last, so it does not shift the groups.
        if (i > 0 && (uiLength - i) % 3 == 0)
        {
            strOut += ',';
        }
        strOut += strDigits[i];
    }
    return bNegative ? "-" + strOut : strOut;
}
} // namespace dvbatch
