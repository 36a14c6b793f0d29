// A branch mesh welded onto its parent: the band of the mesh near its base is taken out of the mesh skin,
// cut at the start and end planes and sliced, and its vertices are projected along the node's down axis
// onto the weld target, blended by the spread curve from the mesh's own shape at the top of the band to
// lying on the parent at its bottom. The band becomes the level's blend skin.
#include "generators/kind/StitchMeshTools.h"
#include "generators/mesh/CBranchMeshNode.h"

#include "model/node/CNodeHost.h"

#include "geometry/CSkinVertex.h"
#include "scene/CWindStateMgr.h"

#include "framework/OrlBezierSpline.h"

#include <algorithm>
#include <cfloat>
#include <map>

// Places the band along the down axis. The start plane lies fStart * fSize / 10 before the base,
// and the end plane fDistance * fSize / 10 further on, but at most nine tenths of the way to the
// base. With size 2, start 5 and distance 8 the start is 1.0 before the base; the wanted length of
// 1.6 exceeds 0.9, so the end stops 0.1 short of the base.
CBranchMeshNode::SWeldBand CBranchMeshNode::WeldBand(const OrlVec3& vecPosition,
                                                     const OrlMatrix3& matOrientation, float fSize,
                                                     float fStart, float fDistance)
{
    SWeldBand sBand;
    sBand.m_vecDown = matOrientation * OrlVec3(0.0f, -1.0f, 0.0f);
    const OrlVec3& D = sBand.m_vecDown;
    sBand.m_vecStart = vecPosition - D * (fStart * fSize * 0.1f);
    sBand.m_vecEnd = sBand.m_vecStart + D * (fDistance * fSize * 0.1f);
    const OrlVec3 vecLimit = sBand.m_vecStart + (vecPosition - sBand.m_vecStart) * 0.9f;
    if ((sBand.m_vecStart - sBand.m_vecEnd).Length() > (sBand.m_vecStart - vecLimit).Length())
    {
        sBand.m_vecEnd = vecLimit;
    }
    return sBand;
}

namespace
{
// Positive on the side the normal points to. Both weld planes take the normalised down axis, so
// here positive means past the plane towards the base, and the result is a length.
float SignedDistance(const OrlPlane& cPlane, const OrlVec3& vecPoint)
{
    return cPlane.Normal().Dot(vecPoint) + cPlane.d;
}

// The centre of the points' bounding box; vecFallback without points.
OrlVec3 RingCentre(const std::vector<OrlVec3>& vPoints, const OrlVec3& vecFallback)
{
    if (vPoints.empty())
    {
        return vecFallback;
    }
    OrlVec3 vecMin = vPoints[0];
    OrlVec3 vecMax = vPoints[0];
    for (const OrlVec3& vecPoint : vPoints)
    {
        for (int i = 0; i < 3; ++i)
        {
            vecMin[i] = std::min(vecMin[i], vecPoint[i]);
            vecMax[i] = std::max(vecMax[i], vecPoint[i]);
        }
    }
    return (vecMin + vecMax) * 0.5f;
}

// The point of the segment from C1 to C2 nearest to p.
OrlVec3 ClosestOnSegment(const OrlVec3& p, const OrlVec3& C1, const OrlVec3& C2)
{
    const OrlVec3 vecSpan = C2 - C1;
    const float fLength2 = vecSpan.Dot(vecSpan);
    if (!(fLength2 > 0.0f))
    {
        return C1;
    }
    const float t = (p - C1).Dot(vecSpan) / fLength2;
    if (!(t > 0.0f))
    {
        return C1;
    }
    return t >= 1.0f ? C2 : C1 + vecSpan * t;
}

// Every band triangle cut by the plane (over the list as it stands), then the removed entries dropped.
void CutBand(const OrlPlane& cPlane, std::vector<CSkinVertex>& vBand, std::vector<unsigned int>& vIndices,
             Dravolith::EWindMode eMode, bool bRemove, std::vector<OrlVec3>* pCutPoints)
{
    // The count is taken before the loop so that triangles a split appends are not visited in the
    // same pass. Dropping removed entries any earlier would shift the positions that k steps
    // through.
    const std::size_t uiCount = vIndices.size();
    for (std::size_t k = 0; k + 2 < uiCount; k += 3)
    {
        StitchMeshTools::SplitTriangleWithPlane(cPlane, vBand, vIndices, static_cast<int>(k),
                                                static_cast<int>(k + 1), static_cast<int>(k + 2), eMode,
                                                bRemove, false, pCutPoints, nullptr);
    }
    StitchMeshTools::DropRemovedIndices(vIndices);
}
} // namespace

void CBranchMeshNode::Weld(SLod& sLod)
{
    m_bWeldAttempted = true;
    const OrlVec3& P = m_vecStartPosition;
    const float s = m_fNodeSize;
    const float fStart = RecordFloat(REC_WELD_START);
    const SWeldBand sBand = WeldBand(P, m_matMeshOrientation, s, fStart, RecordFloat(REC_WELD_DISTANCE));
    const OrlVec3& D = sBand.m_vecDown;
    OrlVec3 N = D;
    N.Normalize();
    m_vecWeldStart = sBand.m_vecStart;
    m_vecWeldEnd = sBand.m_vecEnd;
    const OrlVec3& A = m_vecWeldStart;
    const OrlVec3& B = m_vecWeldEnd;
    m_cStartPlane.Set(N, A);
    m_cEndPlane.Set(N, B);

    // The band: stolen triangles of the mesh skin, those not wholly beyond the end plane copied.
    const float c = RecordFloat(REC_WELD_CLEARANCE) * s;
    m_fClearance = c;
    CSkin& cMesh = sLod.m_cMeshSkin;
    unsigned int* pIndices = cMesh.GetIndices();
    const CSkinVertex* pVertices = cMesh.GetVertices();
    const CSkinVertexExtra* pExtras = cMesh.GetExtras();
    const unsigned int uiVertexCount = cMesh.GetNumVertices();
    std::vector<unsigned int> vBandIndices;
    vBandIndices.reserve(1000);
    std::map<unsigned int, unsigned int> mapBand;
    unsigned int uiStolen = 0;
    for (unsigned int i = 0; i + 2 < cMesh.GetNumIndices(); i += 3)
    {
        const unsigned int auiCorner[3] = {pIndices[i], pIndices[i + 1], pIndices[i + 2]};
        // Three equal corners are how a stolen triangle is left behind below, so such triangles
        // are passed over and not counted again.
        if (auiCorner[0] >= uiVertexCount || auiCorner[1] >= uiVertexCount || auiCorner[2] >= uiVertexCount ||
            (auiCorner[0] == auiCorner[1] && auiCorner[1] == auiCorner[2]))
        {
            continue;
        }
        // One corner past the start plane makes a triangle a candidate. If all three are past the
        // end plane it can still be stolen but is not copied, which opens the mesh below the band.
        bool bAnyAbove = false;
        bool bAllBeyondEnd = true;
        for (unsigned int uiCorner : auiCorner)
        {
            const OrlVec3& p = pVertices[uiCorner].m_vecPosition;
            bAnyAbove = bAnyAbove || SignedDistance(m_cStartPlane, p) > 0.0f;
            bAllBeyondEnd = bAllBeyondEnd && SignedDistance(m_cEndPlane, p) > 0.0f;
        }
        if (!bAnyAbove)
        {
            continue;
        }
        // All three corners must pass, so a triangle straddling the edge of the clearance stays
        // whole in the mesh skin. A c of 4 admits corners up to 2 away from A, measured within the
        // start plane.
        bool bInside = true;
        for (unsigned int uiCorner : auiCorner)
        {
            OrlVec3 vecFoot;
            float fDistance = 0.0f;
            m_cStartPlane.ProjectPointToPlaneWithDistance(pVertices[uiCorner].m_vecPosition, vecFoot,
                                                          fDistance);
            const OrlVec3 vecOff = vecFoot - A;
            // The squared distance against the clearance itself, as the weld has always compared them.
            bInside = bInside && vecOff.Dot(vecOff) <= c;
        }
        if (!bInside)
        {
            continue;
        }
        // Zeroing the corners collapses the triangle without shifting the indices behind it, so
        // the loop can go on over the same array.
        pIndices[i] = pIndices[i + 1] = pIndices[i + 2] = 0;
        ++uiStolen;
        if (bAllBeyondEnd)
        {
            continue;
        }
        for (unsigned int uiCorner : auiCorner)
        {
            // Mesh vertices are renumbered in order of first use, and shared corners stay shared:
            // triangles 7, 9, 12 and 9, 12, 15 become 0, 1, 2 and 1, 2, 3.
            auto it = mapBand.find(uiCorner);
            if (it == mapBand.end())
            {
                it = mapBand.emplace(uiCorner, static_cast<unsigned int>(mapBand.size())).first;
            }
            vBandIndices.push_back(it->second);
        }
    }
    m_uiStolenPolygons = uiStolen;

    std::vector<CSkinVertex> vBand(mapBand.size());
    for (const auto& pairEntry : mapBand)
    {
        CSkinVertex& cVertex = vBand[pairEntry.second];
        cVertex = pVertices[pairEntry.first];
        cVertex.m_fPositionW = 1.0f;
        cVertex.m_fLodValue = 1.0f;
        // The anchor only carries the spine position through the cuts. Once the blend skin is
        // built, the loop near the end copies it into the extras and, under a deform parent, puts
        // the base position in its place.
        cVertex.m_vecAnchor = m_pDeformParent != nullptr ? pExtras[pairEntry.first].m_vecSpinePosition
                                                         : OrlVec3(0.0f, 0.0f, 0.0f);
    }

    CNodeModelHost* pModel = GetModelHost();
    const Dravolith::EWindMode eMode =
        pModel != nullptr ? pModel->GetWindStateMgr().GetMode() : Dravolith::ENGINE;
    std::vector<OrlVec3> vStartRing;
    std::vector<OrlVec3> vEndRing;
    // Only these two cuts gather ring points; the slices pass no list, so they cannot move the
    // ring centres. Vertices before the start plane keep the mesh's own shape, as the projection
    // skips them.
    CutBand(m_cStartPlane, vBand, vBandIndices, eMode, false, &vStartRing);
    CutBand(m_cEndPlane, vBand, vBandIndices, eMode, true, &vEndRing);
    const int nSegments = RecordInt(REC_WELD_SEGMENTS);
    if (nSegments > 1)
    {
        std::vector<float> vDistribution;
        m_acOffsetProperties[REC_WELD_SEGMENTS].ComputeCustomDistribution(
            static_cast<unsigned int>(nSegments), vDistribution,
            dvkind::GeneratorProfileCurve(m_pGenerator, REC_WELD_SEGMENTS), m_vEdits, false);
        for (int j = 1; j < nSegments && static_cast<std::size_t>(j) < vDistribution.size(); ++j)
        {
            // Entry 0 is skipped, and the values count from the end plane back to the start: 0.25
            // puts the slice three quarters of the way from A to B. Four segments give at most
            // three slices.
            const OrlPlane cSlice(N, A + (B - A) * (1.0f - vDistribution[static_cast<std::size_t>(j)]));
            CutBand(cSlice, vBand, vBandIndices, eMode, false, nullptr);
        }
    }
    // A ring without cut points is centred on its band point, never on the world origin.
    m_vecStartRingCentre = RingCentre(vStartRing, A);
    m_vecEndRingCentre = RingCentre(vEndRing, B);

    const float L = (A - B).Length();
    const float g = RecordFloat(REC_WELD_SPREAD);
    CNode* pParent = GetNodeParent();
    CNode* T = pParent != nullptr ? pParent->GetWeldParent() : nullptr;
    std::vector<float> vFloats(vBand.size(), fStart * 0.1f);
    if (T != nullptr)
    {
        T->RayStartEdit();
    }
    OrlBezierSpline* pGeneratorSpread = dvkind::GeneratorProfileCurve(m_pGenerator, REC_WELD_SPREAD);
    OrlBezierSpline* pNodeSpread = m_acOffsetProperties[REC_WELD_SPREAD].GetNodeCurve(m_vEdits);
    bool bFailed = false;
    // Guards the division by L. A band of no length skips the projection without counting as
    // failed, so it can still become the blend skin in the mesh's own shape.
    if (L > 0.0f && !vBand.empty())
    {
        const OrlVec3& C1 = m_vecStartRingCentre;
        const OrlVec3& C2 = m_vecEndRingCentre;
        for (std::size_t i = 0; i < vBand.size() && !bFailed; ++i)
        {
            CSkinVertex& cVertex = vBand[i];
            cVertex.m_fLodValue = 1.0f;
            const float d1 = SignedDistance(m_cStartPlane, cVertex.m_vecPosition);
            if (!(d1 > 0.0f))
            {
                continue;
            }
            const float t = std::min(1.0f, std::max(0.0f, d1 / L));
            const OrlVec3 r = cVertex.m_vecPosition - ClosestOnSegment(cVertex.m_vecPosition, C1, C2);
            bool bHit = false;
            // Up to ten rays start around the start ring's centre, for a positive g the widest
            // first: with g = 0.5 the offset r is scaled by 1.5 on the first try and by 1.0 on the
            // tenth. The first hit ends the search. Without a weld target each try is a miss.
            for (int j = 0; j < 10 && !bHit; ++j)
            {
                const OrlVec3 vecOrigin = C1 + r * (g * (1.0f - static_cast<float>(j) / 9.0f) + 1.0f);
                CRayCast::SHit sHit;
                OrlRay cRay(vecOrigin, D);
                if (T != nullptr && T->RayCast(cRay, sHit))
                {
                    // The curve is read at 1 by the start plane and at 0 by the end plane. At t =
                    // 0.75 x is 0.25; if the curve gives 0.8 there, the vertex moves 80% of the
                    // way to the hit. With neither curve the weight is 0 and the vertex stays put.
                    const float x = std::min(1.0f, std::max(0.0f, 1.0f - t));
                    const float w =
                        pNodeSpread != nullptr
                            ? pNodeSpread->Evaluate(x, pGeneratorSpread)
                            : (pGeneratorSpread != nullptr ? pGeneratorSpread->Evaluate(x) : 0.0f);
                    OrlVec3 vecNormal = sHit.m_vecNormal;
                    vecNormal.Normalize();
                    cVertex.m_vecPosition =
                        cVertex.m_vecPosition + (sHit.m_vecPoint - cVertex.m_vecPosition) * w;
                    cVertex.m_vecNormal = cVertex.m_vecNormal + (vecNormal - cVertex.m_vecNormal) * w;
                    bHit = true;
                }
                else
                {
                    // Stored as pairs of origin and end point. Misses before a later hit are
                    // recorded too, so entries here do not mean that the weld failed.
                    m_vFailedWeldRays.push_back(vecOrigin);
                    m_vFailedWeldRays.push_back(vecOrigin + D);
                }
            }
            vFloats[i] = t * fStart * 0.1f;
            // One vertex without a hit ends the loop and keeps the whole blend skin from being
            // built.
            bFailed = !bHit;
        }
    }

    const bool bKeep = RecordBool(REC_WELD_KEEP);
    int nMessage = 0;
    // Tested before bFailed, which an empty band leaves false. The end cut can also drop the
    // remaining triangles while vertices are left, hence both tests.
    if (vBand.empty() || vBandIndices.empty())
    {
        m_bWeldFailed = true;
        nMessage = bKeep ? MESSAGE_WELD_EMPTY_KEPT : MESSAGE_WELD_EMPTY_REMOVED;
    }
    else if (!bFailed)
    {
        GenerateSkinFromVectors(sLod.m_cBlendSkin, vBand, vBandIndices, nullptr, &vFloats);
        CSkinVertex* pBlend = sLod.m_cBlendSkin.GetVertices();
        CSkinVertexExtra* pBlendExtras = sLod.m_cBlendSkin.GetExtras();
        for (unsigned int i = 0; i < sLod.m_cBlendSkin.GetNumVertices(); ++i)
        {
            pBlendExtras[i].m_vecSpinePosition = pBlend[i].m_vecAnchor;
            if (m_pDeformParent != nullptr)
            {
                pBlend[i].m_vecAnchor = P;
            }
        }
        sLod.m_cBlendSkin.SetOwnAnchors(true);
    }
    else
    {
        m_bWeldFailed = true;
        nMessage = bKeep ? MESSAGE_WELD_MISSED_KEPT : MESSAGE_WELD_MISSED_REMOVED;
    }
    if (nMessage != 0)
    {
        ReportNewMessage(static_cast<EMessage>(nMessage));
    }
    // Only the two removing messages invalidate the node and clear the level. With the keep record
    // set, the failure is flagged and reported but the node stays valid.
    if (nMessage == MESSAGE_WELD_EMPTY_REMOVED || nMessage == MESSAGE_WELD_MISSED_REMOVED)
    {
        m_bValidPosition.store(false);
        Clear(sLod);
    }
}
