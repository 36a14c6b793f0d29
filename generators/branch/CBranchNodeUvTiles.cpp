// Materials of a branch laid out in whole UV tiles: the candidate lists, the weighted choice of one
// material per ring of tiles (patchwork) or one for the whole branch, the V layout of patchwork branches
// whose tile length follows each ring's material aspect ratio, the lookup of a tile's material for the
// children's blend parts, and the user's drop of a material onto one tile.
//
// Everything here runs on the thread that computes the node; marking and dropping run on the GUI thread
// between computes. The choices depend only on the node's properties, its tiling seed and its drops.

#include "generators/branch/CBranchNode.h"

#include "framework/OrlMathConstants.h"
#include "model/node/CNodeHost.h"
#include "scene/CWindStateMgr.h"

#include "assets/CAssets.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <deque>
#include <vector>

namespace
{
// Area index that stands for "no UV area". UvAppendMaterialRing compares against it to decide
// whether the whole texture's size gives the aspect ratio.
constexpr int c_nNoArea = -10;

// A material record with its weight and area.
CNode::SUvAwareMaterial UvMaterial(int nMaterial, float fWeight, int nArea)
{
    CNode::SUvAwareMaterial sMaterial;
    sMaterial.m_nMaterialId = nMaterial;
    sMaterial.m_fWeight = fWeight;
    sMaterial.m_nUvAreaIndex = nArea;
    return sMaterial;
}

// Null when there is no generator or its host has no model; the callers then fall back to an
// aspect ratio of 1.
CAssets* AssetsOf(CGenerator* pGenerator)
{
    CNodeModelHost* pModel = pGenerator != nullptr ? CNode::HostOf(pGenerator)->GetModelHost() : nullptr;
    return pModel != nullptr ? pModel->GetAssets() : nullptr;
}

// The aspect ratio of a material's area; 1 where it cannot be computed.
float AspectOf(const CAssets* pAssets, const CNode::SUvAwareMaterial& sMaterial)
{
    const float a = pAssets != nullptr
                        ? pAssets->GetMaterialAspectRatio(sMaterial.m_nMaterialId, sMaterial.m_nUvAreaIndex)
                        : 1.0f;
    // PatchworkBorders divides the tile width by this ratio, so zero, negative or non-finite
    // values must not get through.
    return std::isfinite(a) && a > 0.0f ? a : 1.0f;
}

// The total is the range of the random draw in ChooseUvMaterial and has to be taken again whenever
// weights or entries of a list change.
float SumOfWeights(const std::vector<CNode::SUvAwareMaterial>& vMaterials)
{
    float fSum = 0.0f;
    for (const CNode::SUvAwareMaterial& sMaterial : vMaterials)
    {
        fSum += sMaterial.m_fWeight;
    }
    return fSum;
}

// What the weld parent of pNode's parent gives as its branch material, with its UV area.
CNode::SUvAwareMaterial ParentMaterial(CNode* pNode)
{
    CNode* pParent = pNode->GetNodeParent();
    CNode* pWeldParent = pParent != nullptr ? pParent->GetWeldParent() : nullptr;
    if (pWeldParent == nullptr)
    {
        return UvMaterial(0, 1.0f, c_nNoArea);
    }
    // Only a branch can also hand over a UV area. Any other weld parent yields just a material id,
    // so the area stays c_nNoArea.
    if (pWeldParent->IsBranchNode())
    {
        auto* pBranch = static_cast<CBranchNode*>(pWeldParent);
        int nArea = c_nNoArea;
        const std::uint32_t uiMaterial =
            pBranch->InheritBranchMaterial(pBranch->GetBranchMaterialIndex(), nArea);
        return UvMaterial(static_cast<int>(uiMaterial), 1.0f, nArea);
    }
    int nMaterial = 0;
    pWeldParent->InheritMaterialId(pWeldParent->GetBranchMaterialIndex(), nMaterial);
    return UvMaterial(nMaterial, 1.0f, c_nNoArea);
}
} // namespace

// Weighted choice by running sum: the draw is scaled to the total weight and the first candidate
// whose sum reaches it wins. With weights 1 and 3 (fWeight 4), a draw of 0.5 gives x = 2; the sums
// are 1 and 4, so the second candidate is taken. fWeight must be the sum of this same list.
CNode::SUvAwareMaterial CBranchNode::ChooseUvMaterial(const std::vector<SUvAwareMaterial>& vCandidates,
                                                      float fWeight, CRandom& cRandom)
{
    // The number is drawn before the list is looked at, so even an empty list advances the random
    // sequence by one.
    const float x = fWeight * cRandom.GetNext();
    float fSum = 0.0f;
    for (const SUvAwareMaterial& sCandidate : vCandidates)
    {
        fSum += sCandidate.m_fWeight;
        if (fSum >= x)
        {
            return sCandidate;
        }
    }
    // Reached with an empty list, or when the weights add up to less than x.
    return UvMaterial(0, 1.0f, c_nNoArea);
}

// Resets the state that UvAppendMaterialRing builds up, so it has to run before the rings of a
// compute are laid out. The user's drops are left alone and get applied again ring by ring.
void CBranchNode::UvPrepareMaterials()
{
    if (m_pUvCutData == nullptr)
    {
        return;
    }
    SUvCutData& sData = *m_pUvCutData;
    sData.m_vTileMaterials.clear();
    sData.m_vRingAspects.clear();
    // Reseeding on each call makes the same seed repeat the same choices. The remainder folds
    // seeds together: 5 and -5 give the same sequence, and 10000 gives that of 1.
    sData.m_cRandom = CRandom(static_cast<unsigned int>(std::abs(RecordInt(REC_UV_TILING_SEED)) % 9999));
    const bool bExtension = m_bExtension.load();
    const int nRecord = bExtension ? REC_MATERIALS_EXTENSION : REC_MATERIALS_BRANCH;
    const SUvAwareMaterial sParent = ParentMaterial(this);
    // An extension that does not override V has its parent's material as sole candidate. The list
    // for the first ring stays empty, so that ring draws from the general list too.
    if (bExtension && RecordEnumeration(REC_UV_OVERRIDE_V_FOR_EXTENSIONS) <= 0)
    {
        sData.m_vFirstMaterials.clear();
        sData.m_vMaterials.assign(1, sParent);
        sData.m_fMaterialsWeight = 1.0f;
        sData.m_fFirstMaterialsWeight = 0.0f;
    }
    else
    {
        sData.m_vMaterials.clear();
        sData.m_vFirstMaterials.clear();
        // Without a generator both lists stay empty and ChooseUvMaterial answers with material 0.
        if (m_pGenerator != nullptr)
        {
            GetHost()->GetAllMaterialsForProperty(nRecord, this, sData.m_vMaterials, false);
            GetHost()->GetAllMaterialsForProperty(nRecord, this, sData.m_vFirstMaterials, true);
        }
        sData.m_fMaterialsWeight = SumOfWeights(sData.m_vMaterials);
        sData.m_fFirstMaterialsWeight = SumOfWeights(sData.m_vFirstMaterials);
    }
    for (std::vector<SUvAwareMaterial>* pList : {&sData.m_vMaterials, &sData.m_vFirstMaterials})
    {
        for (SUvAwareMaterial& sCandidate : *pList)
        {
            // Id 0 means "inherit": the entry takes the parent's material and area but keeps its
            // own weight, so the sums taken above remain valid.
            if (sCandidate.m_nMaterialId == 0)
            {
                sCandidate.m_nMaterialId = sParent.m_nMaterialId;
                sCandidate.m_nUvAreaIndex = sParent.m_nUvAreaIndex;
            }
        }
    }
    // Makes the first ring of a branch without patchwork draw its material anew.
    sData.m_bMaterialChosen = false;
    if (m_pWeldData != nullptr && m_bWelded && sData.m_bPatchwork && !sData.m_vFirstMaterials.empty())
    {
        const bool bFirstLevel = m_pGenerator != nullptr && GetHost()->GetLevel() == 1;
        ReportNewMessage(static_cast<EMessage>(bFirstLevel ? MSG_FIRST_MATERIALS_SHIFTED_FLARES
                                                           : MSG_FIRST_MATERIALS_SHIFTED));
    }
}

// Chooses the material of the next ring and returns its aspect ratio, from which PatchworkBorders
// derives the ring's length. LOD 0 draws and records, while the other LODs only read the record,
// so LOD 0 has to be computed first for all LODs to share one layout.
float CBranchNode::UvAppendMaterialRing(int nLod, int nTilesPerRing)
{
    if (m_pUvCutData == nullptr)
    {
        return 1.0f;
    }
    SUvCutData& sData = *m_pUvCutData;
    if (nLod != 0)
    {
        // Lower LODs replay LOD 0's rings; one with more rings than LOD 0 (or a dead LOD 0) reads 1.
        const int nRing = sData.m_nRingReplay++;
        return nRing >= 0 && static_cast<std::size_t>(nRing) < sData.m_vRingAspects.size()
                   ? sData.m_vRingAspects[static_cast<std::size_t>(nRing)]
                   : 1.0f;
    }
    const CAssets* pAssets = AssetsOf(m_pGenerator);
    // Index of this ring's first tile; the drop loop below needs it to tell this ring's tiles from
    // earlier ones.
    const std::size_t uiBefore = sData.m_vTileMaterials.size();
    float a = 1.0f;
    if (sData.m_bPatchwork)
    {
        const int nTiles = std::max(1, nTilesPerRing);
        // GetUvTileMaterial wraps U around the branch between these two columns.
        sData.m_nFirstTileU = 0;
        sData.m_nLastTileU = nTiles - 1;
        // An empty tile list marks the very first ring, the only one that may draw from the list
        // of first materials.
        const bool bFirst = sData.m_vTileMaterials.empty() && !sData.m_vFirstMaterials.empty();
        const SUvAwareMaterial sChoice =
            bFirst ? ChooseUvMaterial(sData.m_vFirstMaterials, sData.m_fFirstMaterialsWeight, sData.m_cRandom)
                   : ChooseUvMaterial(sData.m_vMaterials, sData.m_fMaterialsWeight, sData.m_cRandom);
        a = AspectOf(pAssets, sChoice);
        // One entry per tile, all with the same choice, so that a drop can replace a single tile.
        // With 4 tiles per ring, the third ring fills entries 8 to 11.
        sData.m_vTileMaterials.insert(sData.m_vTileMaterials.end(), static_cast<std::size_t>(nTiles),
                                      sChoice);
    }
    else
    {
        sData.m_nFirstTileU = 0;
        sData.m_nLastTileU = 0;
        // One draw serves the whole branch; later rings reuse the stored aspect ratio and leave
        // the random sequence untouched.
        if (sData.m_bMaterialChosen)
        {
            a = sData.m_fMaterialAspect;
        }
        else
        {
            const SUvAwareMaterial sChoice =
                ChooseUvMaterial(sData.m_vMaterials, sData.m_fMaterialsWeight, sData.m_cRandom);
            // Width over height of the whole texture: 1024 by 2048 gives 0.5, so a ring becomes
            // twice as long as its tile is wide. A texture without height keeps 1.
            if (sChoice.m_nUvAreaIndex == c_nNoArea && pAssets != nullptr)
            {
                const OrlVec2 vecSize = pAssets->MaterialTextureSize(sChoice.m_nMaterialId);
                if (vecSize.y > 0.0f)
                {
                    a = vecSize.x / vecSize.y;
                }
            }
            sData.m_sMaterial = sChoice;
            sData.m_fMaterialAspect = a;
            if (!sData.m_vDropMaterials.empty())
            {
                sData.m_sMaterial = sData.m_vDropMaterials.back();
            }
            sData.m_bMaterialChosen = true;
        }
    }
    // The two drop lists run in parallel, hence the check against both sizes. Drops for tiles not
    // appended yet are skipped and get their turn when a later call has added the tile.
    for (std::size_t i = 0; i < sData.m_vDropMaterials.size() && i < sData.m_vDropTiles.size(); ++i)
    {
        const int t = sData.m_vDropTiles[i];
        if (t < 0 || static_cast<std::size_t>(t) >= sData.m_vTileMaterials.size())
        {
            continue;
        }
        sData.m_vTileMaterials[static_cast<std::size_t>(t)] = sData.m_vDropMaterials[i];
        // Only a drop inside the current ring may change its length, since earlier rings are
        // already laid out. With 4 tiles per ring and uiBefore = 4, a drop on tile 6 sets the
        // ratio and one on tile 2 does not. Among several drops in the ring, the last one decides.
        if (static_cast<std::size_t>(t) >= uiBefore)
        {
            a = AspectOf(pAssets, sData.m_vDropMaterials[i]);
        }
    }
    // The record that lower LODs replay, one entry for each LOD-0 call.
    sData.m_vRingAspects.push_back(a);
    return a;
}

// Fills vBorders with pairs of distance along the branch and V, where V grows by 1 per ring. For
// length 5 and rings of length 2, starting at the base gives (0, 0), (2, 1), (4, 2), (6, 3);
// starting at the tip gives (-1, -2), (1, -1), (3, 0), (5, 1). The last ring laid may overshoot,
// so whole tiles are kept and the end shows only part of one.
void CBranchNode::PatchworkBorders(float fLength, float fTileWidth, int nLod, int nTilesPerRing,
                                   bool bTipFirst, std::vector<std::pair<float, float>>& vBorders)
{
    vBorders.clear();
    // The length of the next ring of tiles; not positive (a branch without girth) or not finite ends the
    // layout.
    const auto NextLength = [&]() { return fTileWidth / UvAppendMaterialRing(nLod, nTilesPerRing); };
    float fTile = NextLength();
    const bool bUsable = std::isfinite(fTile) && fTile > 0.0f && std::isfinite(fLength);
    // The rings, and the tiles they hold, stay within their limits whatever the tile size.
    const int nMaxRings =
        std::clamp(c_nMaxPatchworkTiles / std::max(1, nTilesPerRing), 1, c_nMaxPatchworkRings);
    // A deque because the tip-first layout grows at its front.
    std::deque<std::pair<float, float>> dBorders;
    if (bTipFirst)
    {
        // V is 1 at the tip, so a tile ends exactly there and any cut-off tile falls at the base.
        dBorders.emplace_back(fLength, 1.0f);
        float fRemaining = fLength;
        int nRings = 0;
        while (fRemaining > 0.0f)
        {
            // The limit counts the closing tile as well: with nMaxRings = 3, two regular rings are
            // followed by one that spans the rest. An unusable first length gives a single tile
            // over the whole branch.
            if (!bUsable || ++nRings >= nMaxRings)
            {
                // One last tile reaches the base.
                dBorders.emplace_front(dBorders.front().first - fRemaining, dBorders.front().second - 1.0f);
                UvAppendMaterialRing(nLod, nTilesPerRing);
                break;
            }
            dBorders.emplace_front(dBorders.front().first - fTile, dBorders.front().second - 1.0f);
            fRemaining -= fTile;
            // The next length is fetched before the loop tests whether it is needed, so three laid
            // rings have appended four to the materials.
            fTile = NextLength();
            if (!(std::isfinite(fTile) && fTile > 0.0f))
            {
                // A bad later length is replaced by what is left, so the next pass closes the
                // layout instead of looping on.
                fTile = fRemaining;
            }
        }
    }
    else
    {
        dBorders.emplace_back(0.0f, 0.0f);
        float fCovered = 0.0f;
        int nRings = 0;
        while (fCovered < fLength)
        {
            if (!bUsable || ++nRings >= nMaxRings)
            {
                dBorders.emplace_back(fLength, dBorders.back().second + 1.0f);
                UvAppendMaterialRing(nLod, nTilesPerRing);
                break;
            }
            dBorders.emplace_back(dBorders.back().first + fTile, dBorders.back().second + 1.0f);
            fCovered += fTile;
            fTile = NextLength();
            if (!(std::isfinite(fTile) && fTile > 0.0f))
            {
                fTile = std::max(0.0f, fLength - fCovered);
            }
        }
    }
    // Distances ascend in both layouts, which the interval search of the caller relies on.
    vBorders.assign(dBorders.begin(), dBorders.end());
}

// Assigns V to the spine samples and inserts a sample at each inner border, so that tiles begin
// and end on a spine vertex. It needs the candidates from UvPrepareMaterials, and LOD 0 before the
// other LODs.
void CBranchNode::ComputeBranchVCoordsForPatchwork(SLod& sLod, int nLod, const STexCoordValues& sValues)
{
    if (m_pUvCutData == nullptr)
    {
        return;
    }
    SUvCutData& sData = *m_pUvCutData;
    // Each LOD replays the recorded rings from the first one.
    sData.m_nRingReplay = 0;
    std::vector<CSpineVertex>& vSamples = sLod.m_cGeometry.m_vSamples;
    if (vSamples.empty())
    {
        return;
    }
    const float L = vSamples.back().m_fLength;
    // Width of one tile: the circumference shared among the tiles around it. Radius 1 with 4 tiles
    // gives about 1.57. No tiles gives 0, which PatchworkBorders treats as unusable and answers
    // with one tile over the full length.
    const float K = sValues.m_fUTileCount > 0.0f ? m_fRadius * c_fTwoPi / sValues.m_fUTileCount : 0.0f;
    int N = static_cast<int>(std::trunc(sValues.m_fUTileCount + 0.5f));
    // With a fractional offset or a twist the tile edges no longer meet the seam, so a ring
    // touches one tile more: 3 tiles shifted by 0.5 need 4 columns. A whole offset such as 2.0
    // changes nothing.
    if (std::fmod(sValues.m_fUOffset, 1.0f) != 0.0f || sValues.m_fUTwist != 0.0f)
    {
        ++N;
    }
    N = std::clamp(N, 1, c_nMaxRingVertices);
    const bool bTipFirst = !m_bExtension.load() && !sValues.m_bVAnchorStart;
    if (bTipFirst)
    {
        sData.m_bTipFirst = true;
    }
    std::vector<std::pair<float, float>> vBorders;
    PatchworkBorders(L, K, nLod, N, bTipFirst, vBorders);

    for (CSpineVertex& sSample : vSamples)
    {
        const float d = sSample.m_fLength;
        for (std::size_t b = 0; b + 1 < vBorders.size(); ++b)
        {
            const std::pair<float, float>& b0 = vBorders[b];
            const std::pair<float, float>& b1 = vBorders[b + 1];
            // A sample exactly on a border matches both neighbouring rings; they share the
            // border's V, so the second match writes the same value.
            if (b0.first <= d && d <= b1.first)
            {
                // A ring of zero length takes the V of its start to avoid dividing by zero.
                // Otherwise V is linear: distance 4 between (3, 0) and (5, 1) gives 0.5.
                sSample.m_fBaseV = b1.first <= b0.first ? b0.second
                                                        : b0.second + (d - b0.first) / (b1.first - b0.first) *
                                                                          (b1.second - b0.second);
            }
        }
    }

    const Dravolith::EWindMode eMode = [this]()
    {
        CNodeModelHost* pModel = GetModelHost();
        return pModel != nullptr ? pModel->GetWindStateMgr().GetMode() : Dravolith::ENGINE;
    }();
    for (const std::pair<float, float>& sBorder : vBorders)
    {
        for (std::size_t i = 0; i + 1 < vSamples.size(); ++i)
        {
            const float d0 = vSamples[i].m_fLength;
            const float d1 = vSamples[i + 1].m_fLength;
            // The strict comparisons leave out borders that already have a sample, as well as
            // those overshooting either end of the branch.
            if (d0 < sBorder.first && sBorder.first < d1 && d0 != d1)
            {
                CSpineVertex sInserted =
                    CSpineVertex::Lerp(vSamples[i], vSamples[i + 1], (sBorder.first - d0) / (d1 - d0), eMode);
                // The interpolated V would mix values from two rings, whose slopes may differ; the
                // border's own V is exact.
                sInserted.m_fBaseV = sBorder.second;
                vSamples.insert(vSamples.begin() + static_cast<std::ptrdiff_t>(i + 1), sInserted);
                // The insertion shifts the samples behind it, and this border is done, so the
                // search restarts for the next one.
                break;
            }
        }
    }

    // The tile list belongs to LOD 0; another LOD going on from here would reverse it a second
    // time.
    if (nLod != 0)
    {
        return;
    }
    // Weld data takes one more ring of materials. It is appended before the reversal, so with a
    // tip-first layout it ends up at the front of the list.
    if (m_pWeldData != nullptr)
    {
        UvAppendMaterialRing(0, N);
    }
    if (bTipFirst)
    {
        // A tip-first layout appended the tip's ring first; afterwards the list runs from base to
        // tip like the other layout.
        std::reverse(sData.m_vTileMaterials.begin(), sData.m_vTileMaterials.end());
    }
}

// Finds the LOD-0 part that covers the tile and returns the material stored under the same index.
// Without cuts, the branch's own material id is the answer.
CNode::SUvAwareMaterial CBranchNode::GetUvTileMaterial(const OrlIVec2& vecTile)
{
    if (m_pUvCutData == nullptr || m_pUvCutData->m_vCuts.empty())
    {
        return UvMaterial(static_cast<int>(m_uiMaterialId), 1.0f, c_nNoArea);
    }
    const SUvCutData& sData = *m_pUvCutData;
    OrlIVec2 vecWrapped = vecTile;
    // A column beyond either edge goes to the opposite edge: with columns 0 to 3, both 4 and 5
    // become 0, and -1 becomes 3. V is not wrapped.
    if (vecWrapped.x < sData.m_nFirstTileU)
    {
        vecWrapped.x = sData.m_nLastTileU;
    }
    else if (vecWrapped.x > sData.m_nLastTileU)
    {
        vecWrapped.x = sData.m_nFirstTileU;
    }
    const std::vector<CSkin>& vParts = sData.m_vCuts.front().m_vSkins;
    for (std::size_t k = 0; k < vParts.size(); ++k)
    {
        const OrlIVec2 vecPart = vParts[k].GetUVTile();
        if (vecPart.x == vecWrapped.x && vecPart.y == vecWrapped.y)
        {
            return k < sData.m_vTileMaterials.size() ? sData.m_vTileMaterials[k]
                                                     : UvMaterial(0, 1.0f, c_nNoArea);
        }
    }
    return UvMaterial(0, 1.0f, c_nNoArea);
}

// Remembers which tile the ray hits, for the DropMaterialOnUvTile call that follows. The test runs
// on the LOD being drawn, because that is the geometry the user points at.
void CBranchNode::MarkUvTileForDrop(OrlRay& cRay, int nUvArea)
{
    if (m_pUvCutData == nullptr)
    {
        return;
    }
    SUvCutData& sData = *m_pUvCutData;
    // A mark of an earlier drop never carries over to this one.
    sData.m_nMarkedTile = -1;
    sData.m_nMarkedArea = c_nNoArea;
    CNodeModelHost* pModel = GetModelHost();
    const int nLod = pModel != nullptr ? pModel->GetDrawLod() : 0;
    if (nLod < 0 || static_cast<std::size_t>(nLod) >= sData.m_vCuts.size())
    {
        return;
    }
    const std::vector<CSkin>& vParts = sData.m_vCuts[static_cast<std::size_t>(nLod)].m_vSkins;
    float fNearest = FLT_MAX;
    const CSkin* pHit = nullptr;
    for (const CSkin& cPart : vParts)
    {
        CSkinVertex cVertex;
        CSkinVertexExtra cExtra;
        float fDistance = 0.0f;
        // A ray can pass through several parts, front and back, so all are tested and the nearest
        // hit wins.
        if (cPart.RayIntersects(cRay, cVertex, cExtra, fDistance, FLT_MAX, 0, false, true, 1.0f) &&
            fDistance < fNearest)
        {
            fNearest = fDistance;
            pHit = &cPart;
        }
    }
    if (pHit == nullptr)
    {
        return;
    }
    // Drops address LOD 0's parts: the hit part stands for the LOD-0 part of the same tile.
    const OrlIVec2 vecTile = pHit->GetUVTile();
    const std::vector<CSkin>& vLod0 = sData.m_vCuts.front().m_vSkins;
    for (std::size_t k = 0; k < vLod0.size(); ++k)
    {
        const OrlIVec2 vecPart = vLod0[k].GetUVTile();
        if (vecPart.x == vecTile.x && vecPart.y == vecTile.y)
        {
            sData.m_nMarkedTile = static_cast<int>(k);
            sData.m_nMarkedArea = nUvArea;
            return;
        }
    }
}

// Stores the material as a drop and returns whether it was stored. The tile itself changes when
// UvAppendMaterialRing next builds the rings.
bool CBranchNode::DropMaterialOnUvTile(int nMaterialId)
{
    if (m_pUvCutData == nullptr)
    {
        return false;
    }
    SUvCutData& sData = *m_pUvCutData;
    // A mark serves one drop only: a later drop without its own mark never lands on this tile.
    const int nTile = sData.m_nMarkedTile;
    const int nArea = sData.m_nMarkedArea;
    sData.m_nMarkedTile = -1;
    sData.m_nMarkedArea = c_nNoArea;
    // No mark is needed here: the drop is accepted even if the ray missed, then with c_nNoArea as
    // its area.
    if (!sData.m_bPatchwork)
    {
        // The whole branch takes the material; the drop is stored on tile 0 so that the document keeps it.
        sData.m_vDropMaterials.assign(1, UvMaterial(nMaterialId, 1.0f, nArea));
        sData.m_vDropTiles.assign(1, 0);
        MarkFrameAsDirty();
        return true;
    }
    if (nTile < 0)
    {
        return false;
    }
    // Removes older drops on this tile so that it has at most one. Going backwards keeps the
    // indexes still to be visited valid after an erase, and both lists lose the same index to stay
    // in step.
    for (std::size_t i = sData.m_vDropTiles.size(); i-- > 0;)
    {
        if (sData.m_vDropTiles[i] == nTile)
        {
            sData.m_vDropTiles.erase(sData.m_vDropTiles.begin() + static_cast<std::ptrdiff_t>(i));
            if (i < sData.m_vDropMaterials.size())
            {
                sData.m_vDropMaterials.erase(sData.m_vDropMaterials.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
    sData.m_vDropTiles.push_back(nTile);
    sData.m_vDropMaterials.push_back(UvMaterial(nMaterialId, 1.0f, nArea));
    MarkFrameAsDirty();
    return true;
}

// Releases the tile data but sets the user's drops aside until NewUvTileData picks them up. They
// must be moved out before the reset, which destroys their owner.
void CBranchNode::DetachUvTileData()
{
    if (m_pUvCutData == nullptr)
    {
        return;
    }
    auto pKept = std::make_unique<SUvCutData>();
    pKept->m_vDropMaterials = std::move(m_pUvCutData->m_vDropMaterials);
    pKept->m_vDropTiles = std::move(m_pUvCutData->m_vDropTiles);
    m_pUvCutData.reset();
    // With nothing to keep, drops set aside by an earlier call stay in place.
    if (!pKept->m_vDropTiles.empty() || !pKept->m_vDropMaterials.empty())
    {
        m_pDetachedUvDrops = std::move(pKept);
    }
}

// Creates tile data that takes over any drops set aside by DetachUvTileData. These are handed out
// once: the next call without another detach starts with no drops. The caller owns the result and
// has to store it.
std::unique_ptr<CBranchNode::SUvCutData> CBranchNode::NewUvTileData()
{
    auto pData = std::make_unique<SUvCutData>();
    if (m_pDetachedUvDrops != nullptr)
    {
        pData->m_vDropMaterials = std::move(m_pDetachedUvDrops->m_vDropMaterials);
        pData->m_vDropTiles = std::move(m_pDetachedUvDrops->m_vDropTiles);
        m_pDetachedUvDrops.reset();
    }
    return pData;
}
