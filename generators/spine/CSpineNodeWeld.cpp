/*
 * Setup turns the weld records into two members, m_bWelded and m_fWeldDistance, and welding then
 * edits one level of detail of the main part in place. The search for a weld ring only reads the
 * mesh, so a failed search clears the flags and leaves the geometry alone. Once a ring is found
 * the steps depend on their order: the first ring takes the parent's surface data, the collar is
 * built from that moved ring, the texture blend measures the collar's new positions, and samples
 * are dropped last because that shifts their indices. The coverage lookup at the end stands apart
 * and only reads two rings.
 */
#include "generators/spine/CSpineNode.h"

#include "model/document/CMessageCatalogue.h"
#include "model/node/AnchorRadiusLimit.h"
#include "model/node/CNodeRecords.h"

#include "framework/OrlPrimitives.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// Welding a spine node's main part onto its parent: the first ring moves onto the parent's surface
// where rays from a later ring meet it, the rings between form a collar, the vertices near the joint
// blend toward the parent's texture, and samples buried in the parent are dropped.

namespace
{
// What one ray of a cast ring found on the parent.
struct SHit
{
    CSkinVertex m_cVertex;
    CSkinVertexExtra m_cExtra;
};

// The weld reach from the parent's radius limit: negative limits (none) count as 0, and so does a
// negative result.
float ClampedReach(float fReach)
{
    // Written as a greater-than test, so a NaN reach also comes out as 0.
    return fReach > 0.0f ? fReach : 0.0f;
}
} // namespace

// Sets the weld flag and reach for style 0 and hands higher styles to SetupWeldingNew. When either
// enabling record is off, it returns with m_fWeldDistance untouched, so the reach means something
// only while m_bWelded is true.
void CSpineNode::SetupWelding()
{
    if (RecordEnumeration(REC_WELD_STYLE) > 0)
    {
        SetupWeldingNew();
        return;
    }
    m_bWelded = RecordBool(REC_WELD_ENABLED) && RecordBool(REC_GEOMETRY_BRANCH);
    if (!m_bWelded)
    {
        return;
    }
    const float fLimit =
        m_fSecondRadiusLimit >= 0.0f ? m_fSecondRadiusLimit / dvnode::c_fAnchorRadiusLimitShare : 0.0f;
    // The record's distance scales with the node's size, while the parent's share is added
    // unscaled. The sum is clamped, so a negative record can cancel the parent's share but not go
    // below 0.
    m_fWeldDistance = ClampedReach(RecordFloat(REC_WELD_DISTANCE) * GetEffectiveSizeScalar() + fLimit);
    // A reach longer than the spine leaves no ring to weld from, so the weld is given up; a reach
    // equal to the length still passes.
    if (m_fWeldDistance > m_fComputedLength)
    {
        m_bWelded = false;
    }
}

void CSpineNode::SetupWeldingNew()
{
    m_bWelded = RecordBool(REC_WELD_ENABLED) && RecordBool(REC_GEOMETRY_BRANCH);
    if (!m_bWelded)
    {
        return;
    }
    // Maps the start angle from 0..1 to -1..1, with 0 at the middle value 0.5. It is squared
    // below, so leaning either way lengthens the reach equally.
    const float fLean = 2.0f * (RecordFloat(REC_SPINE_START_ANGLE) - 0.5f);
    const float fLimit = m_fSecondRadiusLimit >= 0.0f ? m_fSecondRadiusLimit : 0.0f;
    // The reach is a share of twice the limit, stretched by 1 to 2.5 times with the lean. With
    // ratio 0.5, limit 2 and start angle 1, the lean is 1 and the reach 0.5 * 2 * 2 * 2.5 = 5.
    // Without a limit it is 0.
    m_fWeldDistance =
        ClampedReach(RecordFloat(REC_WELD_RATIO) * fLimit * 2.0f * (1.0f + 1.5f * fLean * fLean));
}

namespace
{
// Casts the rays of ring nSample of the main part at the first ring's vertices onto the parent; false
// at the first ray that misses or lands beyond twice its length.
bool CastRing(const CSpineNode& cNode, const CSpineNode::SLod& sLod, int nSample, CNode& cParent, float fLod,
              CNode::SWeldHints* pHints, std::vector<SHit>& vHits, bool& bLeft, bool& bRight)
{
    // The caller must pass a level that has a main part with at least one sample, since neither is
    // checked here. Weld ensures it by keeping the sample index below the sample count, which is 0
    // without a main part.
    const CSpineNode::SGeometry& sMain = *sLod.m_apGeometry[CSpineNode::PART_MAIN];
    const CSpineVertex& cFirst = sMain.m_vSamples.front();
    const int nCount = cFirst.m_nBranchVertexCount;
    vHits.assign(static_cast<std::size_t>(std::max(nCount, 0)), SHit());
    bLeft = false;
    bRight = false;
    if (nCount <= 0 || sMain.m_pBranchSkin == nullptr)
    {
        return false;
    }
    const CSkinVertex* pVertices = sMain.m_pBranchSkin->GetVertices();
    for (int k = 0; k < nCount; ++k)
    {
        // Vertices are matched by their fraction around the ring, not by index, so the two rings
        // may have different vertex counts. The last vertex gets fraction 1.
        const float f = nCount > 1 ? static_cast<float>(k) / static_cast<float>(nCount - 1) : 0.0f;
        CSkinVertex cFrom;
        CSkinVertexExtra cFromExtra;
        cNode.FindVertexByPercent(sLod, f, nSample, cFrom, cFromExtra);
        const OrlVec3 vecOrigin = cFrom.m_vecPosition;
        const OrlVec3 vecTarget = pVertices[cFirst.m_nBranchVertexStart + k].m_vecPosition;
        OrlVec3 vecDirection = vecTarget - vecOrigin;
        const float d = vecDirection.Length();
        // Coincident points keep a zero direction instead of being divided by zero.
        if (d != 0.0f)
        {
            vecDirection = vecDirection / d;
        }
        SHit& sHit = vHits[static_cast<std::size_t>(k)];
        int nKind = 0;
        if (!cParent.RayIntersects(OrlRay(vecOrigin, vecDirection), fLod, sHit.m_cVertex, sHit.m_cExtra,
                                   cNode.m_uiSeedId, d, pHints, nKind) ||
            (sHit.m_cVertex.m_vecPosition - vecOrigin).Length() > 2.0f * d)
        {
            return false;
        }
        // The kind is reset for each ray, and the flags gather over the whole ring. Both being set
        // means the ring straddles two sides of the parent, which Weld treats as a fork.
        bLeft = bLeft || nKind == 1;
        bRight = bRight || nKind == 2;
    }
    return true;
}
} // namespace

// Returns true only if the mesh was welded. Style 0 searches outward for a usable ring; higher
// styles accept only the ring given by m_nWeldSampleCount.
bool CSpineNode::Weld(SLod& sLod, float fLod)
{
    CNode* pParent = GetNodeParent();
    if (pParent == nullptr)
    {
        return false;
    }
    const bool bGrowthFriendly = RecordEnumeration(REC_WELD_STYLE) > 0;
    SGeometry* pMain = sLod.m_apGeometry[PART_MAIN].get();
    const int nSamples = pMain != nullptr ? static_cast<int>(pMain->m_vSamples.size()) : 0;
    std::vector<SHit> vHits;
    bool bLeft = false;
    bool bRight = false;
    int nWeld = -1;
    int s = sLod.m_nWeldSampleCount;
    if (bGrowthFriendly)
    {
        // Ring 0 is excluded because it is the target of the rays and cannot also be their origin.
        if (s > 0 && s < nSamples &&
            CastRing(*this, sLod, s, *pParent, fLod, m_pWeldHints.get(), vHits, bLeft, bRight))
        {
            nWeld = s;
        }
    }
    else
    {
        while (s >= 0 && s < nSamples)
        {
            if (CastRing(*this, sLod, s, *pParent, fLod, m_pWeldHints.get(), vHits, bLeft, bRight))
            {
                nWeld = s;
                break;
            }
            // The length is tested after the cast, so the first ring past twice the reach still
            // gets its try. With a reach of 1.5 and rings at 2, 3 and 4, the ring at 4 is cast
            // before the search stops.
            if (pMain->m_vSamples[static_cast<std::size_t>(s)].m_fLength > 2.0f * m_fWeldDistance ||
                s == nSamples - 1)
            {
                break;
            }
            ++s;
        }
    }
    if (nWeld < 1)
    {
        // Both styles tell the user; the rings stay as they were built.
        m_bWelded = false;
        sLod.m_bWelded = false;
        ReportNewMessage(static_cast<EMessage>(MSG_FAILED_WELD));
        return false;
    }

    std::vector<CSpineVertex>& vSamples = pMain->m_vSamples;
    // A successful cast has already proved that the skin exists and that vHits holds one hit for
    // each vertex of the first ring, so neither is checked again.
    CSkin& cSkin = *pMain->m_pBranchSkin;
    CSkinVertex* pVertices = cSkin.GetVertices();
    CSkinVertexExtra* pExtras = cSkin.GetExtras();

    // Blending across a fork of the parent, or onto a spine parent of another material, is blocked.
    bool bBlocked = bLeft && bRight;
    const auto* pSpineParent = dynamic_cast<const CSpineNode*>(pParent);
    if (pSpineParent != nullptr && pSpineParent->GetBranchMaterialID() != GetBranchMaterialID())
    {
        bBlocked = true;
    }

    // The first ring sits on the parent.
    const std::int32_t nFirst = vSamples.front().m_nBranchVertexStart;
    const int nRing = vSamples.front().m_nBranchVertexCount;
    for (int k = 0; k < nRing; ++k)
    {
        const SHit& sHit = vHits[static_cast<std::size_t>(k)];
        CSkinVertex& cVertex = pVertices[nFirst + k];
        CSkinVertexExtra& cExtra = pExtras[nFirst + k];
        cVertex.m_vecPosition = sHit.m_cVertex.m_vecPosition;
        cVertex.m_vecLodPosition = sHit.m_cVertex.m_vecPosition;
        cVertex.m_vecNormal = sHit.m_cVertex.m_vecNormal;
        cVertex.m_vecBinormal = sHit.m_cVertex.m_vecBinormal;
        cVertex.m_fBinormalW = 0.0f;
        cVertex.m_vecTangent = sHit.m_cVertex.m_vecTangent;
        cVertex.m_fWindExtraX = sHit.m_cVertex.m_fWindExtraX;
        cVertex.m_fWindExtraY = sHit.m_cVertex.m_fWindExtraY;
        cVertex.m_fWindExtraZ = sHit.m_cVertex.m_fWindExtraZ;
        // A blend value of 0 marks the joint itself; the fade below grows from here, and 1 is the
        // value written where blending is off.
        cVertex.m_fLodValue = 0.0f;
        cExtra.m_afSurfaceValues[0] = sHit.m_cVertex.m_fU;
        cExtra.m_afSurfaceValues[1] = sHit.m_cVertex.m_fV;
        cExtra.m_vecAmbientOcclusion = sHit.m_cExtra.m_vecAmbientOcclusion;
        cExtra.m_afInterpolatedValues[0] = sHit.m_cExtra.m_afInterpolatedValues[0];
        cExtra.m_afInterpolatedValues[1] = sHit.m_cExtra.m_afInterpolatedValues[1];
        m_cBox.ExpandAround(cVertex.m_vecPosition);
    }

    // A texture seam of the parent under the ring: the low side moves up by the parent's u range.
    if (nRing > 0)
    {
        // The hit's two interpolated values serve as the low and high end of the parent's u range,
        // read from the first vertex for the whole ring.
        const float fLow = pExtras[nFirst].m_afInterpolatedValues[0];
        const float fRange = pExtras[nFirst].m_afInterpolatedValues[1] - fLow;
        bool bHigh = false;
        bool bLowSide = false;
        for (int k = 0; k < nRing; ++k)
        {
            const float u = pExtras[nFirst + k].m_afSurfaceValues[0];
            bHigh = bHigh || u > fLow + 0.85f * fRange;
            bLowSide = bLowSide || u < fLow + 0.15f * fRange;
        }
        // With a range of 0 to 1, u values of 0.95 and 0.05 trigger this, and 0.05 becomes 1.05.
        // The ring then spans 0.1 across the seam instead of 0.9 back over the whole texture,
        // which also keeps the middle computed next on the ring.
        if (bHigh && bLowSide)
        {
            for (int k = 0; k < nRing; ++k)
            {
                float& u = pExtras[nFirst + k].m_afSurfaceValues[0];
                if (u < fLow + 0.5f * fRange)
                {
                    u += fRange;
                }
            }
        }
    }

    // The middle of the ring's blend coordinates and of its positions.
    float afMin[2] = {0.0f, 0.0f};
    float afMax[2] = {0.0f, 0.0f};
    OrlBox3 cRingBox;
    for (int k = 0; k < nRing; ++k)
    {
        for (int n = 0; n < 2; ++n)
        {
            const float fValue = pExtras[nFirst + k].m_afSurfaceValues[n];
            // The first vertex replaces the initial zeros, which would otherwise widen the range
            // to include 0.
            afMin[n] = k == 0 ? fValue : std::min(afMin[n], fValue);
            afMax[n] = k == 0 ? fValue : std::max(afMax[n], fValue);
        }
        cRingBox.ExpandAround(pVertices[nFirst + k].m_vecPosition);
    }
    const float fMidU = 0.5f * (afMin[0] + afMax[0]);
    const float fMidV = 0.5f * (afMin[1] + afMax[1]);
    const OrlVec3 vecCentre = cRingBox.Center();

    // The collar: the rings between the first and the weld ring follow the straight path between them,
    // drawn toward the weld ring's axis by the profile.
    const int nProfileRecord = bGrowthFriendly ? REC_WELD_RATIO : REC_WELD_DISTANCE;
    const CSpineVertex& cWeldSample = vSamples[static_cast<std::size_t>(nWeld)];
    const OrlVec3 vecAxis = cWeldSample.m_mFrame * OrlVec3(0.0f, 0.0f, -1.0f);
    const float fAxisSquared = vecAxis.LengthSquared();
    // Only rings strictly between the two ends are written, and both ends are the only sources, so
    // no collar ring depends on another.
    for (int j = 1; j < nWeld; ++j)
    {
        const CSpineVertex& cSample = vSamples[static_cast<std::size_t>(j)];
        const float fStep = static_cast<float>(j) / static_cast<float>(nWeld);
        const float fPull = RecordProfile(nProfileRecord, fStep);
        const int nCount = cSample.m_nBranchVertexCount;
        for (int k = 0; k < nCount; ++k)
        {
            const float f = nCount > 1 ? static_cast<float>(k) / static_cast<float>(nCount - 1) : 0.0f;
            CSkinVertex cA;
            CSkinVertex cB;
            CSkinVertexExtra cExtraA;
            CSkinVertexExtra cExtraB;
            FindVertexByPercent(sLod, f, 0, cA, cExtraA);
            FindVertexByPercent(sLod, f, nWeld, cB, cExtraB);
            const OrlVec3 p = cA.m_vecPosition + (cB.m_vecPosition - cA.m_vecPosition) * fStep;
            // Projects the point onto a line through this vertex's counterpart on the weld ring,
            // parallel to the ring's axis. With the counterpart at (1,0,4), axis (0,0,-1) and p at
            // (1.5,0,2), fAlong is 2 and the projection (1,0,2). A pull of 0.5 gives (1.25,0,2); a
            // pull of 1 keeps the straight path.
            const float fAlong =
                fAxisSquared > 0.0f ? (p - cB.m_vecPosition).Dot(vecAxis) / fAxisSquared : 0.0f;
            const OrlVec3 vecOnAxis = cB.m_vecPosition + vecAxis * fAlong;
            CSkinVertex& cVertex = pVertices[cSample.m_nBranchVertexStart + k];
            cVertex.m_vecPosition = vecOnAxis + (p - vecOnAxis) * fPull;
            cVertex.m_vecLodPosition = cVertex.m_vecPosition;
        }
    }

    // Texture blend toward the parent's texture, fading with the distance from the joint.
    if (vSamples.size() > 1 && !bBlocked)
    {
        const float fKeep = 1.0f - RecordFloat(REC_WELD_TEXTURE_PULL);
        const float fWeight = 2.5f * (1.0f - RecordFloat(REC_WELD_BLEND_OFFSET));
        for (std::size_t i = 1; i < vSamples.size(); ++i)
        {
            const CSpineVertex& cSample = vSamples[i];
            const int nCount = cSample.m_nBranchVertexCount;
            for (int k = 0; k < nCount; ++k)
            {
                const float f = nCount > 1 ? static_cast<float>(k) / static_cast<float>(nCount - 1) : 0.0f;
                CSkinVertex cA;
                CSkinVertexExtra cExtraA;
                FindVertexByPercent(sLod, f, 0, cA, cExtraA);
                CSkinVertex& cVertex = pVertices[cSample.m_nBranchVertexStart + k];
                CSkinVertexExtra& cExtra = pExtras[cSample.m_nBranchVertexStart + k];
                const float fSpan = (cA.m_vecPosition - vecCentre).Length();
                // The distance from the joint is measured in units of the first ring's own radius
                // at this fraction. With distance 2, radius 2 and a texture pull of 0.5, o is 0.5,
                // so a u of 0.2 with a ring middle of 0.6 becomes 0.4. Nothing caps o, so it
                // passes 1 farther along the spine.
                const float o = fSpan != 0.0f
                                    ? (cVertex.m_vecPosition - cA.m_vecPosition).Length() * fKeep / fSpan
                                    : 0.0f;
                cExtra.m_afSurfaceValues[0] =
                    cExtraA.m_afSurfaceValues[0] + (fMidU - cExtraA.m_afSurfaceValues[0]) * o;
                cExtra.m_afSurfaceValues[1] =
                    cExtraA.m_afSurfaceValues[1] + (fMidV - cExtraA.m_afSurfaceValues[1]) * o;
                cVertex.m_fLodValue = fWeight * o;
            }
        }
    }

    const int nBlendStyle = RecordEnumeration(REC_WELD_BLEND_STYLE);
    // The standard style blends only onto a spine parent of the same material with no fork under
    // the ring. Other styles, apart from disabled, keep the values as they now stand.
    if (nBlendStyle == BLEND_DISABLED ||
        (nBlendStyle == BLEND_STANDARD && (pSpineParent == nullptr || bBlocked)))
    {
        for (const CSpineVertex& cSample : vSamples)
        {
            for (int k = 0; k < cSample.m_nBranchVertexCount; ++k)
            {
                pVertices[cSample.m_nBranchVertexStart + k].m_fLodValue = 1.0f;
            }
        }
    }

    // Samples inside the parent go; the others move to the middle of their rings.
    const float fLimit = m_fSecondRadiusLimit;
    const int nKeep = RecordInt(REC_SEGMENTS_WELD);
    int i = 0;
    // The weld ring and the last sample stay outside the loop, so at least one sample beyond the
    // first always survives.
    while (i < nWeld && static_cast<std::size_t>(i + 1) < vSamples.size())
    {
        CSpineVertex& cSample = vSamples[static_cast<std::size_t>(i)];
        // The first sample and those below index nKeep stay even when they lie within the limit.
        // The length compared is still the one from before the weld, since it is rewritten only
        // for samples that are kept.
        if (i > 0 && fLimit >= 0.0f && cSample.m_fLength < fLimit && i >= nKeep)
        {
            for (int k = 0; k < cSample.m_nBranchVertexCount; ++k)
            {
                // The vertices are reset, not removed, so the start indices held by the other
                // samples stay valid.
                CSkinVertex::SetDefaultValues(&pVertices[cSample.m_nBranchVertexStart + k]);
            }
            for (std::uint32_t* pFrond : {&pMain->m_uiFirstFrondSample, &pMain->m_uiLastFrondSample})
            {
                // Frond indices at or past the erased sample move down with the list: when sample
                // 2 goes, 5 becomes 4 and 2 becomes 1, while 1 stays. The value 0xFFFFFFFF is
                // passed over.
                if (*pFrond != 0xFFFFFFFFu && *pFrond >= static_cast<std::uint32_t>(i) && *pFrond > 0)
                {
                    --*pFrond;
                }
            }
            vSamples.erase(vSamples.begin() + i);
            // The weld ring's sample moved down with the rest; it stays out of the loop.
            --nWeld;
            // The next sample now sits at index i, so i must not advance. cSample must not be used
            // after the erase either.
            continue;
        }
        OrlVec3 vecMean(0.0f, 0.0f, 0.0f);
        const int nCount = cSample.m_nBranchVertexCount;
        if (nCount >= 2)
        {
            // The last vertex, at ring fraction 1, closes the ring and is left out so that the
            // closing point does not count twice.
            for (int k = 0; k < nCount - 1; ++k)
            {
                vecMean = vecMean + pVertices[cSample.m_nBranchVertexStart + k].m_vecPosition;
            }
            vecMean = vecMean / static_cast<float>(nCount - 1);
        }
        cSample.m_vPosition = vecMean;
        // The length becomes the straight distance from the spine's start to the new ring middle,
        // and the percentage follows from it.
        cSample.m_fLength = (m_vecStartPosition - vecMean).Length();
        cSample.m_fPercent = m_fComputedLength != 0.0f ? cSample.m_fLength / m_fComputedLength : 0.0f;
        ++i;
    }

    sLod.m_bWelded = m_bWelded;
    return true;
}

// Takes the same path as Weld, which reads the style record itself, so calling this does not
// select a style.
bool CSpineNode::WeldNew(SLod& sLod, float fLod)
{
    return Weld(sLod, fLod);
}

// Finds a point fAround of the way round both rings and fBetween of the way from pA to pB. If a
// pointer or the skin is missing, both outputs keep the caller's values, so they should be
// initialised beforehand.
void CSpineNode::FindSpotOnRingForCoverage(float fAround, float fBetween, const CSpineVertex* pA,
                                           const CSpineVertex* pB, const SGeometry* pGeometry,
                                           OrlVec3& vecPoint, float& fGap) const
{
    if (pA == nullptr || pB == nullptr || pGeometry == nullptr || pGeometry->m_pBranchSkin == nullptr)
    {
        return;
    }
    const CSkin& cSkin = *pGeometry->m_pBranchSkin;
    const auto OnRing = [&cSkin, fAround](const CSpineVertex& cRing)
    {
        const int nCount = cRing.m_nBranchVertexCount;
        if (nCount <= 0)
        {
            // A ring without vertices is represented by its sample's position.
            return cRing.m_vPosition;
        }
        // With 9 vertices and fAround 0.3, x is 2.4, giving a point 0.4 of the way from vertex 2
        // to vertex 3. At fAround 1 both indices are 8 and the last vertex is returned.
        const float x = static_cast<float>(nCount - 1) * fAround;
        const int i = std::min(std::max(static_cast<int>(x), 0), nCount - 1);
        const int j = std::min(i + 1, nCount - 1);
        const OrlVec3& a = cSkin.GetVertices()[cRing.m_nBranchVertexStart + i].m_vecPosition;
        const OrlVec3& b = cSkin.GetVertices()[cRing.m_nBranchVertexStart + j].m_vecPosition;
        return a + (b - a) * (x - static_cast<float>(i));
    };
    const OrlVec3 vecA = OnRing(*pA);
    const OrlVec3 vecB = OnRing(*pB);
    vecPoint = vecA + (vecB - vecA) * fBetween;
    // The gap is the full distance between the two ring points, whatever fBetween is.
    fGap = (vecA - vecB).Length();
}
