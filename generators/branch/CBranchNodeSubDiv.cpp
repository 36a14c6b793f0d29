// Sub-division branches: the cage faces a branch builds from its LOD-0 quads (BuildSubDFaces), and the
// exchange of quads with sub-division children (TakeQuads, GiveBackQuads).
//
// Determinism: the model computes the frames of sub-division siblings one after another in their
// generator's node order, so the quads go to them in that order whatever the thread count. Before a child
// takes, the quads of every sibling that is still to recompute in this pass go back, so a recompute hands
// the quads out as a fresh build does, whatever the parent's flags held from earlier passes. The flags are
// guarded by the parent's quad lock for callers on several threads (growth waves, other kinds).

#include "generators/branch/CBranchNode.h"
#include "generators/kind/QuadExchange.h"
#include "generators/spine/CSpineNode.h"
#include "generators/stitch/CCageNode.h"

#include "model/node/CNodeChildren.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

namespace
{
// Record index that ComputeBlendedUVs reads as the share of the way each ring coordinate moves
// toward the ring's mean: 0 leaves it in place, 1 puts it on the mean.
constexpr int c_nTextureBlendPull = 47;
} // namespace

// Empties the stored results without locking m_cQuadLock, so no other thread may be taking or
// returning quads meanwhile. The taken-quad list is dropped, not handed back: the parent's flags
// stay as they are unless the quads were released first.
void CBranchNode::SSubDData::Reset()
{
    m_cSubDivSkin.Clear();
    m_vFaces.clear();
    m_vQuads.clear();
    m_vTakenVertices.clear();
    m_vTakenQuads.clear();
    m_vVertices.clear();
    m_vVertexTexValues.clear();
    m_vRingTexValues.clear();
    m_vBottomV.clear();
    m_vQuadIndices.clear();
    m_vCubicSpine.clear();
    m_sWindData = SBranchWindData();
    m_vecStartPosition = OrlVec3(0.0f, 0.0f, 0.0f);
    m_fUTiles = 0.0f;
    m_fParentUTiles = 0.0f;
    // A set flag makes TakeQuads refuse children and keeps BuildSubDFaces from adding joining
    // faces or registering with the cage, so it has to be lowered for a fresh attempt.
    m_bFailed = false;
}

// Drops the fraction toward zero before scaling, so 2500.75 becomes 2500 and then 2.5. Dividing
// first would keep digits that the truncation is there to remove.
float CBranchNode::LegacyCageWind(float fValue)
{
    return std::trunc(fValue) / 1000.0f;
}

// A corner outside 0 to 3 yields 0, which is also a valid vertex index, so the result alone does
// not reveal a bad corner.
int CBranchNode::PickQuad(const CQuad& cQuad, int nCorner)
{
    return nCorner >= 0 && nCorner < 4 ? cQuad.m_anVertices[nCorner] : 0;
}

// Clamps the index to the ends of the spine: with 5 samples, -1 gives sample 0 and 7 gives sample
// 4. The vector must not be empty, and the returned reference lasts only until the vector is
// reallocated or changed around that element.
const CSpineVertex& CBranchNode::GetSpinePoint(int nIndex, const std::vector<CSpineVertex>& vSamples)
{
    if (nIndex < 0)
    {
        return vSamples.front();
    }
    if (static_cast<std::size_t>(nIndex) >= vSamples.size())
    {
        return vSamples.back();
    }
    return vSamples[static_cast<std::size_t>(nIndex)];
}

// Hands out the live face list, or null for a branch without sub-division data. The quad lock is
// not taken here, and BuildSubDFaces replaces the elements, so pointers to single faces do not
// outlive a rebuild.
std::vector<SSubDivFace>* CBranchNode::GetFaces()
{
    return m_pSubDData != nullptr ? &m_pSubDData->m_vFaces : nullptr;
}

// --- Split curve -----------------------------------------------------------------------------------------------

void CBranchNode::GetSplitCurve(std::vector<OrlVec2>& vCurve)
{
    CSpineNode::SplitCurve(m_cLod0.m_cGeometry.m_vSamples, vCurve);
}

// --- Blended texture coordinates of the taken ring -----------------------------------------------------------------

int CBranchNode::ComputeBlendedUVs(std::vector<OrlVec2>& vUnwrapped, std::vector<OrlVec2>& vBlended,
                                   float fPeriod)
{
    vUnwrapped.clear();
    vBlended.clear();
    if (m_pSubDData == nullptr || m_pSubDData->m_vTakenVertices.empty())
    {
        // The return value is the same 0 as after a full run; empty output vectors are the only
        // sign that there was no ring.
        return 0;
    }
    const std::vector<CSubDivVertex>& vRing = m_pSubDData->m_vTakenVertices;
    const std::size_t n = vRing.size();
    // Running shift that undoes the wraps of U met so far. It carries over to all later vertices,
    // because the comparison below uses the raw U values, not the shifted ones.
    float d = 0.0f;
    for (std::size_t i = 0; i < n; ++i)
    {
        const float u = vRing[i].m_afSurfaceValues[0];
        if (i > 0)
        {
            const float uPrevious = vRing[i - 1].m_afSurfaceValues[0];
            // A jump of more than half a period is read as a wrap, not as real distance. With
            // period 1, going from 0.9 to 0.1 adds 1 to the shift, so the second vertex becomes
            // 1.1 and the mean is 1.0 instead of 0.5. A jump of exactly half a period is left
            // alone.
            if (std::fabs(u - uPrevious) > fPeriod * 0.5f)
            {
                d += uPrevious > u ? fPeriod : -fPeriod;
            }
        }
        vUnwrapped.emplace_back(u + d, vRing[i].m_afSurfaceValues[1]);
    }
    OrlVec2 vecMean(0.0f, 0.0f);
    for (const OrlVec2& v : vUnwrapped)
    {
        vecMean = vecMean + v;
    }
    vecMean = vecMean * (1.0f / static_cast<float>(n));
    const float fPull = RecordFloat(c_nTextureBlendPull);
    for (const OrlVec2& v : vUnwrapped)
    {
        vBlended.push_back(v + (vecMean - v) * fPull);
    }
    // The smoothing overwrites vBlended in place, so this copy keeps the pulled positions as fixed
    // anchors. Without it, repeated passes would have nothing but the mean to hold the ring's
    // shape.
    const std::vector<OrlVec2> vKept = vBlended;
    for (int nPass = 0; nPass < 5; ++nPass)
    {
        for (std::size_t i = 0; i < n; ++i)
        {
            const OrlVec2& vecNext = vBlended[(i + 1) % n];
            const OrlVec2& vecPrevious = vBlended[(i + n - 1) % n];
            // Four equal shares: both neighbours, the anchor and the mean. With U values 1.2, 0.8,
            // 1.4 and 1.0 the result is 1.1. The previous neighbour already has this pass's value
            // for i above 0, so the ring's starting vertex influences the outcome.
            vBlended[i] = (vecNext + vecPrevious + vKept[i] + vecMean) * 0.25f;
        }
    }
    return 0;
}

// --- Cage faces ------------------------------------------------------------------------------------------------------

void CBranchNode::BuildSubDFaces()
{
    if (m_pSubDData == nullptr)
    {
        return;
    }
    SSubDData& sData = *m_pSubDData;
    CNode* pCageNode = GetCage();
    if (pCageNode == nullptr)
    {
        // Without a cage there is nothing to contribute to, so faces and quads are emptied;
        // TakeQuads turns children away by the same cage test.
        sData.m_vVertices.clear();
        ClearBranchData();
        sData.m_vFaces.clear();
        sData.m_vQuads.clear();
        return;
    }
    const Dravolith::EWindMode eMode = ModelWindMode();
    const bool bLegacy = Dravolith::IsLegacyWindMode(eMode);
    const CSkin& cSkin = m_cLod0.m_cGeometry.m_cSkin;
    const std::vector<CSpineVertex>& vSamples = m_cLod0.m_cGeometry.m_vSamples;
    const unsigned int uiVertices = cSkin.GetNumVertices();

    // One sub-division vertex per branch-skin vertex.
    sData.m_vVertices.assign(uiVertices, CSubDivVertex());
    for (unsigned int i = 0; i < uiVertices; ++i)
    {
        const CSkinVertex& cVertex = cSkin.GetVertices()[i];
        CSubDivVertex& sVertex = sData.m_vVertices[i];
        sVertex.m_vecPosition = cVertex.m_vecPosition;
        sVertex.m_afSurfaceValues[0] = cVertex.m_fU;
        sVertex.m_afSurfaceValues[1] = cVertex.m_fV;
        sVertex.m_vecDirection = cVertex.m_vecTangent;
        sVertex.m_vecNormal = cVertex.m_vecNormal;
        for (int w = 0; w < 4; ++w)
        {
            // Picks the third float of each wind triple: elements 2, 5, 8 and 11 for w from 0 to
            // 3.
            sVertex.m_afValues[w] = cVertex.m_sWindData.m_afData[3 * w + 2];
        }
        // The offset list may be shorter than the skin; vertices past its end keep the default
        // offset.
        if (i < sData.m_vVertexTexValues.size())
        {
            sVertex.m_vecOffset = sData.m_vVertexTexValues[i];
        }
    }
    if (sData.m_vVertices.empty())
    {
        return;
    }

    // Relax weights, ring by ring; without a taken ring they fade in from the base.
    const bool bTakenEmpty = sData.m_vTakenVertices.empty();
    const float fRelaxScale = RecordFloat(REC_SUBD_RELAX_SCALE);
    for (const CSpineVertex& sSample : vSamples)
    {
        float e = sSample.m_fRadius;
        if (bTakenEmpty)
        {
            // The clamp keeps a negative percent from turning into NaN. With radius 2 and percent
            // 0.25 the factor is 2 * 0.5 = 1; at the very base it is 0, so the weight vanishes
            // there.
            e *= std::sqrt(std::max(sSample.m_fPercent, 0.0f));
        }
        const float c = RecordProfile(REC_SUBD_RELAX_SCALE, sSample.m_fPercent);
        const float fWeight = c * fRelaxScale * e;
        // Start and end are clamped to the skin's vertices, so a sample with no ring, or one
        // reaching past the skin, writes no weight out of bounds.
        const int nFirst = std::max(sSample.m_nBranchVertexStart, 0);
        const int nEnd =
            std::min(nFirst + std::max(sSample.m_nBranchVertexCount, 0), static_cast<int>(uiVertices));
        for (int k = nFirst; k < nEnd; ++k)
        {
            sData.m_vVertices[static_cast<std::size_t>(k)].m_fLastValue = fWeight;
        }
    }

    const bool bExtension = m_bExtension.load();
    // Number of joining faces, one for each taken vertex; a failed branch reserves none.
    const std::size_t m = !bTakenEmpty && !sData.m_bFailed ? sData.m_vTakenVertices.size() : 0;
    const std::size_t q = sData.m_vQuadIndices.size() / 4;
    // Faces and quads share one numbering: the m joining slots come first, then the branch's own q
    // quads. With 6 taken vertices and 40 quads there are 46 slots, and own quad k sits at 6 + k.
    // Both arrays must keep the same size and order, since taken quads are remembered by slot. An
    // extension leaves its joining slots at their defaults.
    sData.m_vFaces.assign(q + m, SSubDivFace());
    sData.m_vQuads.assign(q + m, CQuad());

    if (!sData.m_vFaces.empty())
    {
        if (!vSamples.empty())
        {
            sData.m_sWindData = vSamples.front().m_sWindData;
        }
        const unsigned int* pSkinQuads = cSkin.GetQuadIndices();
        const std::size_t uiSkinQuads = pSkinQuads != nullptr ? cSkin.GetNumQuadIndices() / 4 : 0;
        // Expects an index below uiVertices, which the loop checks for the whole quad first. The
        // relax weight comes from m_vVertices, so the weights must have been set before any corner
        // is filled.
        auto fnFillCorner = [&](SSubDivCorner& sCorner, unsigned int uiIndex)
        {
            const CSkinVertex& cVertex = cSkin.GetVertices()[uiIndex];
            const CSubDivVertex& sVertex = sData.m_vVertices[uiIndex];
            sCorner.m_vecPosition = cVertex.m_vecPosition;
            sCorner.m_fU = cVertex.m_fU;
            sCorner.m_fV = cVertex.m_fV;
            sCorner.m_fRelaxWeight = sVertex.m_fLastValue;
            for (int w = 0; w < 4; ++w)
            {
                const float fWind = cVertex.m_sWindData.m_afData[3 * w + 2];
                sCorner.m_afWind[w] = bLegacy ? LegacyCageWind(fWind) : fWind;
            }
            sCorner.m_fPercent = cSkin.GetExtras()[uiIndex].m_afSurfaceValues[1];
        };
        for (std::size_t k = 0; k < q; ++k)
        {
            const std::uint32_t* pIndices = &sData.m_vQuadIndices[4 * k];
            // A quad naming a vertex the skin does not have is left out (a zero face, never taken).
            if (std::any_of(pIndices, pIndices + 4, [&](std::uint32_t i) { return i >= uiVertices; }))
            {
                continue;
            }
            SSubDivFace& sFace = sData.m_vFaces[m + k];
            sFace.m_pOwner = this;
            sFace.m_nPart = 0;
            sFace.m_bActive = true;
            sFace.m_bQuad = true;
            for (int j = 0; j < 4; ++j)
            {
                fnFillCorner(sFace[static_cast<std::size_t>(j)], pIndices[j]);
            }
            if (k < uiSkinQuads)
            {
                const unsigned int* pSkinQuad = pSkinQuads + 4 * k;
                // Corner 0 normally has the higher index of the two. In the quad that closes a
                // ring it wraps to the ring's first vertex: in a ring of 8 from vertex 100, corner
                // 0 is 100 and corner 1 is 107. The texture coordinates then come from the
                // matching skin quad, which has its own seam vertex; otherwise U would run back
                // across the whole texture inside this one face. This relies on cage quad k and
                // skin quad k being the same quad.
                if (pIndices[0] < pIndices[1] && pSkinQuad[0] < uiVertices)
                {
                    sFace[0].m_fU = cSkin.GetVertices()[pSkinQuad[0]].m_fU;
                    sFace[0].m_fV = cSkin.GetVertices()[pSkinQuad[0]].m_fV;
                }
                // The same seam test for the other edge of the quad, where corner 3 is the
                // wrapping one.
                if (pIndices[3] < pIndices[2] && pSkinQuad[3] < uiVertices)
                {
                    sFace[3].m_fU = cSkin.GetVertices()[pSkinQuad[3]].m_fU;
                    sFace[3].m_fV = cSkin.GetVertices()[pSkinQuad[3]].m_fV;
                }
            }
            CQuad& cQuad = sData.m_vQuads[m + k];
            for (int j = 0; j < 4; ++j)
            {
                cQuad.m_anVertices[j] = static_cast<std::int32_t>(pIndices[j]);
            }
            cQuad.m_bAvailable = true;
        }

        // Joining faces between the taken ring and the branch's first ring.
        if (m > 0 && !sData.m_bFailed && !bExtension && !vSamples.empty())
        {
            // Taken vertices are appended behind the skin's own, so taken vertex t has index n +
            // t: with 200 skin vertices, number 5 is 205. The count must be read before the
            // insertion.
            const std::size_t n = sData.m_vVertices.size();
            const int b = std::max(vSamples.front().m_nBranchVertexStart, 0);
            sData.m_vVertices.insert(sData.m_vVertices.end(), sData.m_vTakenVertices.begin(),
                                     sData.m_vTakenVertices.end());
            for (std::size_t t = 0; t < m; ++t)
            {
                // The last face closes the ring. With 6 taken vertices, t = 5 gives t1 = 0 and the
                // corners b, b + 5, n + 5, n. The first ring must therefore match the taken ring
                // vertex for vertex.
                const std::size_t t1 = (t + 1) % m;
                CQuad& cQuad = sData.m_vQuads[t];
                cQuad.m_anVertices[0] = b + static_cast<int>(t1);
                cQuad.m_anVertices[1] = b + static_cast<int>(t);
                cQuad.m_anVertices[2] = static_cast<int>(n + t);
                cQuad.m_anVertices[3] = static_cast<int>(n + t1);
                cQuad.m_bAvailable = true;
                SSubDivFace& sFace = sData.m_vFaces[t];
                sFace.m_pOwner = this;
                sFace.m_nPart = 0;
                sFace.m_bActive = true;
                sFace.m_bQuad = false;
                // The shared corners come from own quad t, so the first m own quads have to be the
                // row at the base. A joining face with no such quad keeps default corners.
                if (t >= q)
                {
                    continue;
                }
                const SSubDivFace& sQuadFace = sData.m_vFaces[m + t];
                // Copying whole corners makes the joining face meet the quad above it exactly,
                // seam-corrected texture coordinates included.
                sFace[0] = sQuadFace[3];
                sFace[1] = sQuadFace[2];
                const std::size_t anTaken[2] = {t, t1};
                for (int j = 0; j < 2; ++j)
                {
                    const std::size_t r = anTaken[j];
                    const CSubDivVertex& sTaken = sData.m_vTakenVertices[r];
                    // Each lower corner inherits U and relax weight from the corner directly above
                    // it, so columns run straight down in the texture; only V differs, taken from
                    // the bottom ring.
                    const SSubDivCorner& sFrom = sQuadFace[j == 0 ? 2 : 3];
                    SSubDivCorner& sCorner = sFace[static_cast<std::size_t>(2 + j)];
                    sCorner = SSubDivCorner();
                    sCorner.m_vecPosition = sTaken.m_vecPosition;
                    sCorner.m_fRelaxWeight = sFrom.m_fRelaxWeight;
                    sCorner.m_fU = sFrom.m_fU;
                    sCorner.m_fV = r < sData.m_vBottomV.size() ? sData.m_vBottomV[r] : 0.0f;
                    for (int w = 0; w < 4; ++w)
                    {
                        const float fWind = sTaken.m_afValues[w];
                        sCorner.m_afWind[w] = bLegacy && w < 2 ? LegacyCageWind(fWind) : fWind;
                    }
                    sCorner.m_fPercent = 0.0f;
                }
            }
            // Runs only once the joining faces are filled; branches without a taken ring, and
            // extensions, do not get here.
            RelaxLengthSegments();
        }
    }

    sData.m_cSubDivSkin.Clear();
    if (!sData.m_vFaces.empty() && !sData.m_bFailed)
    {
        if (auto* pCage = dynamic_cast<CCageNode*>(pCageNode))
        {
            pCage->AppendContributingNode(this);
        }
    }
}

// --- Quad exchange -------------------------------------------------------------------------------------------------

void CBranchNode::ReleaseQuadsBeforeTake(CNode* pParent)
{
    if (pParent == nullptr || m_pSubDData == nullptr)
    {
        return;
    }
    // A parent branch locks its own quad mutex inside this call. That mutex is not recursive, so
    // the caller must not hold it here.
    pParent->GiveBackQuads(m_pSubDData->m_vTakenQuads);
    m_pSubDData->m_vTakenQuads.clear();
    dvnode::ForEachChildNode(
        *pParent,
        [&](CNode& cSibling)
        {
            // A sibling whose frame is not dirty keeps its quads, as it will not take again in
            // this pass. The branch test also has to precede the static_cast below.
            if (&cSibling == this || !cSibling.IsBranchNode() || !cSibling.m_bFrameDirty.load())
            {
                return;
            }
            auto& cBranch = static_cast<CBranchNode&>(cSibling);
            if (cBranch.m_pSubDData != nullptr && !cBranch.m_pSubDData->m_vTakenQuads.empty())
            {
                pParent->GiveBackQuads(cBranch.m_pSubDData->m_vTakenQuads);
            }
        });
}

// The numbers in vQuads are slots in the face and quad arrays, not vertex indices, so they are
// meaningful only for the array layout they were taken from.
void CBranchNode::GiveBackQuads(std::vector<int>& vQuads)
{
    if (m_pSubDData == nullptr)
    {
        return;
    }
    SSubDData& sData = *m_pSubDData;
    const std::lock_guard<std::mutex> cGuard(sData.m_cQuadLock);
    dvkind::GiveBackHole(sData.m_vFaces, sData.m_vQuads, vQuads);
}

// Returns 0 when a hole was cut, 1 when the surface was hit but no hole taken, 3 for no hit and 4
// when this branch cannot give quads. vecPosition is the requested position going in and the hit
// point coming out on 0 and 1; on 3 and 4 it is unchanged. Only 0 fills vRing.
int CBranchNode::TakeQuads(OrlVec3& vecPosition, float& fStartAngle, float& fParentUTiles,
                           const OrlMatrix3& matFrame, float fRadius, float fUpperSpread, float fLowerSpread,
                           float /*fRelaxScale*/, std::vector<CSubDivVertex>& vRing, std::vector<int>& vQuads,
                           bool bRectangular)
{
    vRing.clear();
    vQuads.clear();
    if (m_pSubDData == nullptr || GetCage() == nullptr || m_pSubDData->m_bFailed)
    {
        return 4;
    }
    SSubDData& sData = *m_pSubDData;
    // Held until return, so finding the quads and marking them is one step and two children cannot
    // cut the same ones.
    const std::lock_guard<std::mutex> cGuard(sData.m_cQuadLock);
    // Set before the cut, so the caller receives it even when nothing is hit.
    fParentUTiles = sData.m_fUTiles;
    const dvkind::SHoleRequest sRequest{vecPosition,  matFrame,     fRadius,
                                        fUpperSpread, fLowerSpread, bRectangular};
    dvkind::SHoleCut sCut;
    const dvkind::EHoleCut eCut =
        dvkind::CutHole(sData.m_vFaces, sData.m_vQuads, sData.m_vVertices, nullptr, sRequest, sCut);
    if (eCut == dvkind::EHoleCut::NO_HIT)
    {
        return 3;
    }
    vecPosition = sCut.m_vecHit;
    vQuads = std::move(sCut.m_vTaken);
    fStartAngle = sCut.m_fTwist;
    if (eCut != dvkind::EHoleCut::TAKEN)
    {
        return 1;
    }
    vRing = std::move(sCut.m_vLoop);
    return 0;
}
