/*
 * Answers every question here from geometry already stored in m_vLods. A level holds a main part
 * and, on a bifurcated node, left and right parts, each with its own samples, skins and bones, and
 * any of them may be null. The bone count and bone list read the level asked for, while the other
 * methods read the front level. Ray queries all go through QuerySkin, which leaves a miss at
 * FLT_MAX so that the parts' distances can be compared at the end. FillTreeBuffers keeps state
 * between calls in m_bBuffersFilled.
 */
#include "generators/spine/CSpineNode.h"

#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

// What a finished spine node answers about its bones, render buffers, collision capsule and surface
// rays: the bone at a percent along it (falling back to the parent's), its skins handed to the
// generator's buffers by render stage, a capsule around its spine, and the nearest ray hit on its branch
// skins searched back from a child's weld hints, with the frond meshes as fall-back.

namespace
{
// Render stages of the generator's buffers.
constexpr int c_nStageBranch = 0;
constexpr int c_nStageCap = 4;
constexpr int c_nStageFrond = 6;
constexpr int c_nStageLeafFrond = 8;
constexpr int c_nStageLeafFrondGrouped = 10;

// Facing limits of the skin ray queries: hinted queries count only triangles facing the ray.
constexpr float c_fHintedFacing = -0.25f;
// Used for unhinted queries, for each frond mesh query, and for an unforked node whose hint names
// a sample past the end.
constexpr float c_fPlainFacing = 1.0f;

// One query's result.
struct SRayHit
{
    bool m_bHit = false;
    // FLT_MAX marks a miss, so a part without a hit loses the strict comparisons at the end of
    // RayIntersects.
    float m_fDistance = FLT_MAX;
    CSkinVertex m_cVertex;
    CSkinVertexExtra m_cExtra;
};

// Counts a missing skin as a miss, so callers can pass the pointer of a part that has no such
// skin. uiStart is the triangle index at which the search begins.
void QuerySkin(const CSkin* pSkin, const OrlRay& cRay, float fAccept, unsigned int uiStart, float fFacing,
               SRayHit& sHit)
{
    if (pSkin == nullptr)
    {
        return;
    }
    // The distance goes through a local so that sHit keeps FLT_MAX on a miss, whatever the skin
    // wrote to it.
    float fDistance = FLT_MAX;
    if (pSkin->RayIntersects(cRay, sHit.m_cVertex, sHit.m_cExtra, fDistance, fAccept, uiStart, false, true,
                             fFacing))
    {
        sHit.m_bHit = true;
        sHit.m_fDistance = fDistance;
    }
}

// The first triangle index of the segment about fAccept before the weld point along the spine, walking
// back from sample nSample with the hint's distance already covered. The sample is checked first: a
// hint from an earlier compute may name one the part no longer has.
unsigned int WalkBack(const std::vector<CSpineVertex>& vSamples, std::size_t uiSample, float fCovered,
                      float fAccept)
{
    if (vSamples.empty())
    {
        return 0;
    }
    std::size_t j = std::min(uiSample, vSamples.size() - 1);
    float fAcc = fCovered;
    // Adds up segment lengths backward until they cover fAccept. With samples at lengths 0, 1, 2
    // and 3, a start at sample 3, 0.4 covered and fAccept 1.5, the sum goes 0.4, 1.4, 2.4 and the
    // walk stops at sample 1.
    while (fAccept > fAcc && j > 0)
    {
        fAcc += vSamples[j].m_fLength - vSamples[j - 1].m_fLength;
        --j;
    }
    // A negative first index would turn into a huge unsigned start, so it is raised to 0.
    return static_cast<unsigned int>(std::max(vSamples[j].m_nFirstIndex, 0));
}

// Whether the walk-back from sample uiSample reaches sample 0.
bool WalkReachesStart(const std::vector<CSpineVertex>& vSamples, std::size_t uiSample, float fCovered,
                      float fAccept)
{
    if (vSamples.empty())
    {
        // With no samples there is nothing to walk along, which counts as having reached the
        // start.
        return true;
    }
    std::size_t j = std::min(uiSample, vSamples.size() - 1);
    float fAcc = fCovered;
    // Must step exactly as WalkBack does: RayIntersects uses this answer to decide whether the
    // search has to spread past the side part's beginning, and WalkBack for where it starts.
    while (fAccept > fAcc && j > 0)
    {
        fAcc += vSamples[j].m_fLength - vSamples[j - 1].m_fLength;
        --j;
    }
    return j == 0;
}
} // namespace

// Sums the stored bones of the level's parts without regard to visibility, which GetNumBones adds
// on top. A level out of range has no bones.
unsigned int CSpineNode::GetSpineBoneCount(int nLod) const
{
    if (nLod < 0 || static_cast<std::size_t>(nLod) >= m_vLods.size())
    {
        return 0;
    }
    unsigned int uiCount = 0;
    for (int nPart = 0; nPart < NumParts(); ++nPart)
    {
        if (const SGeometry* pGeometry =
                m_vLods[static_cast<std::size_t>(nLod)]->m_apGeometry[static_cast<std::size_t>(nPart)].get())
        {
            uiCount += static_cast<unsigned int>(pGeometry->m_vBones.size());
        }
    }
    return uiCount;
}

int CSpineNode::GetNumBones(int nLod)
{
    // GetHost is asked only when a generator is set, the same guard the drawing code uses.
    if (IsPruned() || m_bDeleted.load() || IsHidden() || (m_pGenerator != nullptr && GetHost()->IsHidden()))
    {
        return 0;
    }
    return static_cast<int>(GetSpineBoneCount(nLod));
}

// Appends in part order and never clears vBones, so one vector can gather the bones of several
// nodes. A bad level or a hidden node leaves it as it was.
void CSpineNode::GetBones(int nLod, std::vector<CBone>& vBones) const
{
    if (nLod < 0 || static_cast<std::size_t>(nLod) >= m_vLods.size() || IsHidden())
    {
        return;
    }
    for (int nPart = 0; nPart < NumParts(); ++nPart)
    {
        if (const SGeometry* pGeometry =
                m_vLods[static_cast<std::size_t>(nLod)]->m_apGeometry[static_cast<std::size_t>(nPart)].get())
        {
            vBones.insert(vBones.end(), pGeometry->m_vBones.begin(), pGeometry->m_vBones.end());
        }
    }
}

int CSpineNode::GetBoneIDForPercent(float fPercent, int nSide)
{
    if (!m_vLods.empty())
    {
        EParts ePart = PART_MAIN;
        // Past the fork the parity of nSide picks the part. With the fork at 0.6, percent 0.7 and
        // nSide 3 the right part is searched; at percent 0.6 exactly it is still the main part.
        if (IsBifurcated() && fPercent > m_fBifurcationSpot)
        {
            ePart = nSide % 2 == 0 ? PART_LEFT : PART_RIGHT;
        }
        if (const SGeometry* pGeometry = m_vLods.front()->m_apGeometry[static_cast<std::size_t>(ePart)].get())
        {
            unsigned int uiCandidate = 0;
            // The last bone that starts at or before fPercent wins, which relies on the bones
            // being stored by rising start percent. For starts 0, 0.3 and 0.6 with IDs 4, 5 and 6,
            // percent 0.5 gives 5.
            for (const CBone& cBone : pGeometry->m_vBones)
            {
                if (fPercent >= cBone.m_fStartPercent)
                {
                    uiCandidate = cBone.m_uiID;
                }
            }
            // ID 0 stands for no bone, so a part without a matching bone falls through to the
            // parent.
            if (uiCandidate != 0)
            {
                return static_cast<int>(uiCandidate);
            }
        }
    }
    CNode* pParent = GetNodeParent();
    if (pParent == nullptr)
    {
        return 0;
    }
    // The parent is asked at the spot where this node sits on it. The seed id serves as the side,
    // so a forked parent picks left for an even seed and right for an odd one, the same parity
    // rule CollectHelperHints follows.
    return pParent->GetBoneIDForPercent(m_fAbsoluteStartPercent + GetCommonOffsetValue(COMMON_POSITION),
                                        static_cast<int>(m_uiSeedId));
}

// Takes the first column of the frame at the main part's first sample, or unit Z while there is no
// such sample.
OrlVec3 CSpineNode::GetBoneUpDir() const
{
    if (!m_vLods.empty() && m_vLods.front()->m_apGeometry[PART_MAIN] != nullptr &&
        !m_vLods.front()->m_apGeometry[PART_MAIN]->m_vSamples.empty())
    {
        return m_vLods.front()->m_apGeometry[PART_MAIN]->m_vSamples.front().m_mFrame.Column(0);
    }
    return OrlVec3::kUnitZ;
}

void CSpineNode::FillTreeBuffers(int nIndex, int nLod, int nSlot, int nSlotCount, bool bForce)
{
    // A node not yet filled behaves as if forced; once filled, it contributes again only when the
    // caller forces it.
    bForce = bForce || !m_bBuffersFilled;
    if (!bForce || !ContributesToBuffers(nSlot, nSlotCount) || m_vLods.empty())
    {
        return;
    }
    const bool bLeafFronds = RecordBool(REC_GEOMETRY_LEAF_STYLE_FRONDS);
    // Leaf-style fronds go to a stage of their own, split by whether the wind group is 0.
    const int nFrondStage =
        !bLeafFronds ? c_nStageFrond
                     : (RecordInt(REC_WIND_GROUP) == 0 ? c_nStageLeafFrond : c_nStageLeafFrondGrouped);
    // The geometry comes from the front level whatever nLod says; nLod is only passed on to the
    // host.
    const SLod& sLod = *m_vLods.front();
    for (int nPart = 0; nPart < NumParts(); ++nPart)
    {
        const SGeometry* pGeometry = sLod.m_apGeometry[static_cast<std::size_t>(nPart)].get();
        if (pGeometry == nullptr)
        {
            continue;
        }
        const unsigned int uiBones = static_cast<unsigned int>(pGeometry->m_vBones.size());
        if (pGeometry->m_pBranchSkin != nullptr)
        {
            pGeometry->m_pBranchSkin->SetProcessingValues(GetExtents());
            // The part's bone count travels with the branch skin. For a part with 5 bones the
            // branch passes 5 and the cap and frond pass 0; without a branch skin the frond passes
            // the 5 instead, so they are never passed twice.
            GetHost()->ContributeSkinToBuffer(c_nStageBranch, nIndex, REC_MATERIALS_BRANCH, nLod, nSlot,
                                              static_cast<unsigned int>(m_nBranchMaterialId),
                                              pGeometry->m_pBranchSkin.get(), 0, uiBones, 0);
        }
        if (pGeometry->m_pCap != nullptr)
        {
            pGeometry->m_pCap->m_cSkin.SetProcessingValues(GetExtents());
            GetHost()->ContributeSkinToBuffer(c_nStageCap, nIndex, REC_MATERIALS_CAP, nLod, nSlot,
                                              static_cast<unsigned int>(m_nCapMaterialId),
                                              &pGeometry->m_pCap->m_cSkin, 0, 0, 0);
        }
        // At most one frond skin is contributed per part, and the mesh version takes precedence
        // when it exists.
        CSkin* pFrond = pGeometry->m_pFrondMeshSkin != nullptr ? pGeometry->m_pFrondMeshSkin.get()
                                                               : pGeometry->m_pFrondSkin.get();
        if (pFrond != nullptr)
        {
            pFrond->SetProcessingValues(GetExtents());
            GetHost()->ContributeSkinToBuffer(nFrondStage, nIndex, REC_MATERIALS_FROND, nLod, nSlot,
                                              static_cast<unsigned int>(m_nFrondMaterialId), pFrond, 0,
                                              pGeometry->m_pBranchSkin == nullptr ? uiBones : 0u, 0);
        }
        // Set as soon as one part exists, even if that part has no skins. A node whose parts are
        // all null stays unfilled and tries again on the next call.
        m_bBuffersFilled = true;
    }
}

// Builds the capsule from the front level's samples up to fPercentLimit. The outputs may be partly
// written when it returns false, so they hold a result only on true.
bool CSpineNode::GetCollisionInfo(OrlVec3& vecStart, float& fRadius, bool& bCapsule, OrlVec3& vecEnd,
                                  float fPercentLimit)
{
    bCapsule = true;
    fRadius = 0.0f;
    if (!IsVisible(false) || m_vLods.empty())
    {
        return false;
    }
    const SLod& sLod = *m_vLods.front();
    const SGeometry* pMain = sLod.m_apGeometry[PART_MAIN].get();
    if (pMain == nullptr || pMain->m_vSamples.empty())
    {
        return false;
    }
    // A skin counts only when it has indices and its kind was not left out of this level; with
    // neither branch nor frond there is nothing to collide with.
    const bool bBranch = pMain->m_pBranchSkin != nullptr && pMain->m_pBranchSkin->GetNumIndices() != 0 &&
                         !sLod.m_bBranchLeftOut;
    const bool bFrond =
        pMain->m_pFrondSkin != nullptr && pMain->m_pFrondSkin->GetNumIndices() != 0 && !sLod.m_bFrondsLeftOut;
    if (!bBranch && !bFrond)
    {
        return false;
    }
    vecStart = pMain->m_vSamples.front().m_vPosition;
    bool bWalked = false;
    for (int nPart = 0; nPart < NumParts(); ++nPart)
    {
        const SGeometry* pGeometry = sLod.m_apGeometry[static_cast<std::size_t>(nPart)].get();
        if (pGeometry == nullptr || pGeometry->m_vSamples.empty() ||
            pGeometry->m_vSamples.front().m_fPercent > fPercentLimit)
        {
            continue;
        }
        bWalked = true;
        const SGeometry* pLeft = sLod.m_apGeometry[PART_LEFT].get();
        const SGeometry* pRight = sLod.m_apGeometry[PART_RIGHT].get();
        // Stops at the first sample beyond the limit, so the percents are taken to rise along the
        // part.
        for (std::size_t n = 0;
             n < pGeometry->m_vSamples.size() && pGeometry->m_vSamples[n].m_fPercent <= fPercentLimit; ++n)
        {
            if (nPart == PART_MAIN)
            {
                vecEnd = pGeometry->m_vSamples[n].m_vPosition;
            }
            else if (pLeft != nullptr && pRight != nullptr && n < pLeft->m_vSamples.size() &&
                     n < pRight->m_vSamples.size())
            {
                // Beyond the fork the axis ends midway between the left and right samples of equal
                // index. Where one side has run out of samples, vecEnd keeps its last value.
                vecEnd = (pLeft->m_vSamples[n].m_vPosition + pRight->m_vSamples[n].m_vPosition) * 0.5f;
            }
            OrlVec3 d = vecEnd - vecStart;
            d.Normalize();
            const OrlVec3 v = pGeometry->m_vSamples[n].m_vPosition - vecStart;
            const float l = v.Length();
            const float m = d.Length() * l;
            float s = 0.0f;
            // A sample lying on the start has l of 0, and the guard keeps that from becoming a
            // division by zero.
            if (m != 0.0f)
            {
                const float c = d.Dot(v) / m;
                // Rounding can push the cosine slightly outside -1 to 1, where acos gives NaN, so
                // both limits are handled apart with a sine of practically zero.
                s = c >= 1.0f ? 0.0f : (c <= -1.0f ? -8.742278e-8f : std::sin(std::acos(c)));
            }
            // l * s is the sample's distance from the axis. With the start at the origin and side
            // samples at (1, 0, 10) and (-1, 0, 10), the axis runs to (0, 0, 10) and the distance
            // is 1; a sample radius of 0.2 then asks for 1.4. Main samples lie on their own axis
            // and add only twice their radius.
            fRadius = std::max(fRadius, 2.0f * pGeometry->m_vSamples[n].m_fRadius + l * s);
        }
    }
    if (RecordBool(REC_GEOMETRY_FROND))
    {
        fRadius = std::max(fRadius, sLod.m_fFrondReach);
    }
    // No part began within the limit, so vecEnd was not written by this call.
    if (!bWalked)
    {
        return false;
    }
    // Both ends move by the same offset, against the third axis of the first sample's frame, so
    // the capsule keeps its length and direction. The radius was measured before the move and is
    // not affected.
    const OrlVec3 o = pMain->m_vSamples.front().m_mFrame * OrlVec3(0.0f, 0.0f, -GetEffectiveSink());
    vecStart = vecStart + o;
    vecEnd = vecEnd + o;
    return true;
}

bool CSpineNode::RayIntersects(const OrlRay& cRay, float /*fLodFraction*/, CSkinVertex& cVertex,
                               CSkinVertexExtra& cExtra, unsigned int /*uiSeedId*/, float fAccept,
                               SWeldHints* pHints, int& nPart)
{
    nPart = 0;
    if (m_vLods.empty())
    {
        return false;
    }
    const SLod& sLod = *m_vLods.front();
    const SGeometry* pMain = sLod.m_apGeometry[PART_MAIN].get();
    if (pMain == nullptr)
    {
        return false;
    }
    const std::vector<CSpineVertex>& vMain = pMain->m_vSamples;
    // Copies a hit to the outputs and returns true, so it can end a condition. It runs only on a
    // hit, so a miss leaves cVertex and cExtra untouched.
    const auto Finish = [&](const SRayHit& sHit, int nHitPart)
    {
        cVertex = sHit.m_cVertex;
        cExtra = sHit.m_cExtra;
        nPart = nHitPart;
        return true;
    };

    if (!IsBifurcated())
    {
        SRayHit sHit;
        if (pHints != nullptr && pHints->m_uiSampleIndex < vMain.size())
        {
            // Sample 0 has nothing before it to walk back over, so the search takes the skin from
            // its beginning.
            const unsigned int uiStart =
                pHints->m_uiSampleIndex == 0
                    ? 0u
                    : WalkBack(vMain, pHints->m_uiSampleIndex, pHints->m_fDistancePastSample, fAccept);
            QuerySkin(pMain->m_pBranchSkin.get(), cRay, fAccept, uiStart, c_fHintedFacing, sHit);
        }
        else
        {
            QuerySkin(pMain->m_pBranchSkin.get(), cRay, fAccept, 0, c_fPlainFacing, sHit);
        }
        if (!sHit.m_bHit)
        {
            QuerySkin(pMain->m_pFrondMeshSkin.get(), cRay, fAccept, 0, c_fPlainFacing, sHit);
        }
        return sHit.m_bHit && Finish(sHit, PART_MAIN);
    }

    const SGeometry* pLeft = sLod.m_apGeometry[PART_LEFT].get();
    const SGeometry* pRight = sLod.m_apGeometry[PART_RIGHT].get();
    const CSkin* pLeftSkin = pLeft != nullptr ? pLeft->m_pBranchSkin.get() : nullptr;
    const CSkin* pRightSkin = pRight != nullptr ? pRight->m_pBranchSkin.get() : nullptr;
    SRayHit sMain;
    SRayHit sLeft;
    SRayHit sRight;
    bool bFrondFallBack = false;
    if (pHints == nullptr)
    {
        QuerySkin(pMain->m_pBranchSkin.get(), cRay, fAccept, 0, c_fPlainFacing, sMain);
        QuerySkin(pLeftSkin, cRay, fAccept, 0, c_fPlainFacing, sLeft);
        QuerySkin(pRightSkin, cRay, fAccept, 0, c_fPlainFacing, sRight);
        // A hit on the right alone is final. With no hit at all the fronds are tried, and in the
        // remaining cases the comparison at the end decides.
        if (!sMain.m_bHit && !sLeft.m_bHit)
        {
            if (sRight.m_bHit)
            {
                return Finish(sRight, PART_RIGHT);
            }
            bFrondFallBack = true;
        }
    }
    else if (pHints->m_nPart == PART_MAIN)
    {
        const std::size_t uiIndex = pHints->m_uiSampleIndex;
        unsigned int uiStart = 0;
        // A hint beyond the main part's samples gives no place to walk back from, so the search
        // starts at the first sample's triangles.
        if (uiIndex >= vMain.size())
        {
            uiStart =
                vMain.empty() ? 0u : static_cast<unsigned int>(std::max(vMain.front().m_nFirstIndex, 0));
        }
        else if (uiIndex != 0)
        {
            uiStart = WalkBack(vMain, uiIndex, pHints->m_fDistancePastSample, fAccept);
        }
        QuerySkin(pMain->m_pBranchSkin.get(), cRay, fAccept, uiStart, c_fHintedFacing, sMain);
        if (sMain.m_bHit)
        {
            return Finish(sMain, PART_MAIN);
        }
        // The side parts matter only if the accepted distance runs past the fork. With the main
        // part ending at length 4 and the hinted sample at 3.5, fAccept 1 exceeds the remaining
        // 0.5 and both sides are searched; fAccept 0.3 goes on to the fronds.
        const float fToEnd =
            uiIndex < vMain.size() ? vMain.back().m_fLength - vMain[uiIndex].m_fLength : 0.0f;
        if (uiIndex >= vMain.size() || fAccept > fToEnd)
        {
            QuerySkin(pLeftSkin, cRay, fAccept, 0, c_fHintedFacing, sLeft);
            QuerySkin(pRightSkin, cRay, fAccept, 0, c_fHintedFacing, sRight);
        }
        else
        {
            bFrondFallBack = true;
        }
    }
    else
    {
        const SGeometry* pSide = pHints->m_nPart == PART_LEFT ? pLeft : pRight;
        // Stands in for the samples of a missing part, whose size of 0 then leads to the wide
        // search below. It is a named local because vSide refers to it.
        const std::vector<CSpineVertex> vNone;
        const std::vector<CSpineVertex>& vSide = pSide != nullptr ? pSide->m_vSamples : vNone;
        const std::size_t uiIndex = pHints->m_uiSampleIndex;
        // Near the fork the hit may lie on either side or on the main part's tail, so all three
        // are searched. The main walk starts from its last sample.
        if (uiIndex == 0 || uiIndex >= vSide.size() ||
            WalkReachesStart(vSide, uiIndex, pHints->m_fDistancePastSample, fAccept))
        {
            QuerySkin(pLeftSkin, cRay, fAccept, 0, c_fHintedFacing, sLeft);
            QuerySkin(pRightSkin, cRay, fAccept, 0, c_fHintedFacing, sRight);
            const unsigned int uiStart =
                vMain.empty() ? 0u
                              : WalkBack(vMain, vMain.size() - 1, pHints->m_fDistancePastSample, fAccept);
            QuerySkin(pMain->m_pBranchSkin.get(), cRay, fAccept, uiStart, c_fHintedFacing, sMain);
        }
        else
        {
            // Far enough from the fork, only the hinted side is searched.
            SRayHit& sSide = pHints->m_nPart == PART_LEFT ? sLeft : sRight;
            QuerySkin(pSide != nullptr ? pSide->m_pBranchSkin.get() : nullptr, cRay, fAccept,
                      WalkBack(vSide, uiIndex, pHints->m_fDistancePastSample, fAccept), c_fHintedFacing,
                      sSide);
            bFrondFallBack = !sSide.m_bHit;
        }
    }
    // Every path that sets this flag has left all three results as misses, so they can be reused
    // for the frond meshes.
    if (bFrondFallBack)
    {
        QuerySkin(pMain->m_pFrondMeshSkin.get(), cRay, fAccept, 0, c_fPlainFacing, sMain);
        QuerySkin(pLeft != nullptr ? pLeft->m_pFrondMeshSkin.get() : nullptr, cRay, fAccept, 0,
                  c_fPlainFacing, sLeft);
        QuerySkin(pRight != nullptr ? pRight->m_pFrondMeshSkin.get() : nullptr, cRay, fAccept, 0,
                  c_fPlainFacing, sRight);
    }

    // The nearest part wins; equal distances keep the main part.
    const float b = sMain.m_fDistance;
    const float e = sLeft.m_fDistance;
    const float c = sRight.m_fDistance;
    // Misses take part as FLT_MAX: with left at 3, main at 5 and no hit on the right, left wins.
    if (sLeft.m_bHit && e < b && e < c)
    {
        return Finish(sLeft, PART_LEFT);
    }
    if (sRight.m_bHit && c < b && c < e)
    {
        return Finish(sRight, PART_RIGHT);
    }
    return sMain.m_bHit && Finish(sMain, PART_MAIN);
}
