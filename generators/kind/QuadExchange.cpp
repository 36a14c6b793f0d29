#include "generators/kind/QuadExchange.h"

#include "framework/OrlPrimitives.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <set>

namespace dvkind
{
namespace
{
using SEdge = std::pair<int, int>;

SEdge MakeEdge(int a, int b)
{
    return a < b ? SEdge(a, b) : SEdge(b, a);
}

int OtherEnd(const SEdge& sEdge, int nVertex)
{
    return sEdge.first == nVertex ? sEdge.second : sEdge.first;
}

int Corner(const CQuad& cQuad, int nCorner)
{
    return nCorner >= 0 && nCorner < 4 ? cQuad.m_anVertices[nCorner] : 0;
}

OrlVec3 Normalised(OrlVec3 v)
{
    v.Normalize();
    return v;
}

OrlVec3 ProjectOntoPlane(const OrlVec3& vecPoint, const OrlVec3& vecOrigin, const OrlVec3& vecNormal)
{
    return vecPoint - vecNormal * (vecPoint - vecOrigin).Dot(vecNormal);
}

// One-sided line-triangle test (Moeller-Trumbore) without a range on the line parameter; barycentric
// weights are bounded against the determinant widened by the tolerance. On a hit, vecHit is the point on
// the triangle.
bool LineHitsTriangle(const OrlVec3& vecOrigin, const OrlVec3& vecDirection, const OrlVec3& v0,
                      const OrlVec3& v1, const OrlVec3& v2, OrlVec3& vecHit)
{
    const OrlVec3 e1 = v1 - v0;
    const OrlVec3 e2 = v2 - v0;
    const OrlVec3 p = vecDirection.Cross(e2);
    const float fDet = e1.Dot(p);
    if (!(fDet >= 1e-6f))
    {
        return false;
    }
    const OrlVec3 t = vecOrigin - v0;
    const float u = t.Dot(p);
    if (!(u >= 0.0f) || u > fDet + 1e-6f)
    {
        return false;
    }
    const OrlVec3 q = t.Cross(e1);
    const float v = vecDirection.Dot(q);
    if (!(v >= 0.0f) || u + v > fDet + 1e-6f)
    {
        return false;
    }
    vecHit = v0 + e1 * (u / fDet) + e2 * (v / fDet);
    return true;
}

// The sphere of face f: from the given list when it holds one per face, else from the corners.
OrlVec4 SphereOf(const std::vector<SSubDivFace>& vFaces, const std::vector<OrlVec4>* pSpheres, std::size_t f)
{
    if (pSpheres != nullptr && pSpheres->size() == vFaces.size())
    {
        return (*pSpheres)[f];
    }
    return FaceSphere(vFaces[f]);
}

// Whether every face of a block can be passed over: its sphere (vecBlock) lies further than fReach beyond
// its radius from the line through vecOrigin along the unit vecDirection, by a margin that covers the
// rounding of the faces' own tests (relative to the magnitudes involved, a thousand times their error).
// False for anything not finite.
bool BlockOutsideLine(const OrlVec4& vecBlock, const OrlVec3& vecOrigin, const OrlVec3& vecDirection,
                      float fReach)
{
    const OrlVec3 vecCentre(vecBlock.x, vecBlock.y, vecBlock.z);
    const OrlVec3 vecApart = vecCentre - vecOrigin;
    const float fDistance = std::sqrt(vecApart.Cross(vecDirection).LengthSquared());
    const float fMargin =
        1e-4f * (vecCentre.Length() + vecOrigin.Length() + vecApart.Length() + vecBlock.w + fReach) + 1e-5f;
    return fDistance > vecBlock.w + fReach + fMargin;
}

// One sphere around the spheres of each run of uiRun faces (the last run may be shorter); a run holding a
// sphere that is not finite gets an infinite radius.
void ComputeRunSpheres(const std::vector<OrlVec4>& vSpheres, std::size_t uiRun, std::vector<OrlVec4>& vBlocks)
{
    vBlocks.assign((vSpheres.size() + uiRun - 1) / uiRun, OrlVec4(0.0f, 0.0f, 0.0f, 0.0f));
    for (std::size_t b = 0; b < vBlocks.size(); ++b)
    {
        const std::size_t uiBegin = b * uiRun;
        const std::size_t uiEnd = std::min(vSpheres.size(), uiBegin + uiRun);
        OrlVec3 vecCentre(0.0f, 0.0f, 0.0f);
        bool bFinite = true;
        for (std::size_t f = uiBegin; f < uiEnd; ++f)
        {
            const OrlVec4& s = vSpheres[f];
            bFinite = bFinite && std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z) &&
                      std::isfinite(s.w) && s.w >= 0.0f;
            vecCentre += OrlVec3(s.x, s.y, s.z);
        }
        vecCentre = vecCentre / static_cast<float>(uiEnd - uiBegin);
        float fRadius = 0.0f;
        for (std::size_t f = uiBegin; f < uiEnd; ++f)
        {
            const OrlVec4& s = vSpheres[f];
            fRadius = std::max(fRadius, (OrlVec3(s.x, s.y, s.z) - vecCentre).Length() + s.w);
        }
        bFinite = bFinite && std::isfinite(vecCentre.x) && std::isfinite(vecCentre.y) &&
                  std::isfinite(vecCentre.z) && std::isfinite(fRadius);
        vBlocks[b] = OrlVec4(vecCentre.x, vecCentre.y, vecCentre.z,
                             bFinite ? fRadius * 1.001f + 1e-5f : std::numeric_limits<float>::infinity());
    }
}
} // namespace

void ComputeSphereBlocks(const std::vector<OrlVec4>& vSpheres, std::vector<OrlVec4>& vBlocks)
{
    ComputeRunSpheres(vSpheres, c_uiSphereBlock, vBlocks);
}

void ComputeSphereGroups(const std::vector<OrlVec4>& vSpheres, std::vector<OrlVec4>& vGroups)
{
    ComputeRunSpheres(vSpheres, c_uiSphereGroup, vGroups);
}

void ComputeSphereStrips(const std::vector<OrlVec4>& vSpheres, std::vector<OrlVec4>& vStrips)
{
    ComputeRunSpheres(vSpheres, c_uiSphereStrip, vStrips);
}

OrlVec4 FaceSphere(const SSubDivFace& sFace)
{
    const OrlVec3 c =
        (sFace[0].m_vecPosition + sFace[1].m_vecPosition + sFace[2].m_vecPosition + sFace[3].m_vecPosition) *
        0.25f;
    float fLargest = 0.0f;
    for (std::size_t j = 0; j < 4; ++j)
    {
        fLargest = std::max(fLargest, (sFace[j].m_vecPosition - c).LengthSquared());
    }
    return OrlVec4(c.x, c.y, c.z, std::sqrt(fLargest) * 1.001f + 1e-5f);
}

void ComputeFaceSpheres(const std::vector<SSubDivFace>& vFaces, std::vector<OrlVec4>& vSpheres)
{
    vSpheres.resize(vFaces.size());
    for (std::size_t f = 0; f < vFaces.size(); ++f)
    {
        vSpheres[f] = FaceSphere(vFaces[f]);
    }
}

bool WalkHoleBoundary(std::vector<std::pair<int, int>> vEdges, int nStart, const std::pair<int, int>& sFirst,
                      std::vector<int>& vLoop)
{
    vLoop.clear();
    // Every vertex's edges in the list's order, each used once.
    std::map<int, std::vector<std::size_t>> mapEdgesAt;
    for (std::size_t e = 0; e < vEdges.size(); ++e)
    {
        mapEdgesAt[vEdges[e].first].push_back(e);
        mapEdgesAt[vEdges[e].second].push_back(e);
    }
    std::vector<char> vUsed(vEdges.size(), 0);
    const auto itFirst = std::find(vEdges.begin(), vEdges.end(), sFirst);
    if (itFirst == vEdges.end() || (sFirst.first != nStart && sFirst.second != nStart))
    {
        return false;
    }
    vUsed[static_cast<std::size_t>(itFirst - vEdges.begin())] = 1;
    std::size_t uiUsed = 1;
    std::set<int> setVisited{nStart};
    vLoop.push_back(nStart);
    int nCurrent = OtherEnd(sFirst, nStart);
    while (nCurrent != nStart)
    {
        if (!setVisited.insert(nCurrent).second)
        {
            // The boundary passes this vertex twice: a pinch.
            return false;
        }
        vLoop.push_back(nCurrent);
        std::size_t uiNext = vEdges.size();
        for (std::size_t e : mapEdgesAt[nCurrent])
        {
            if (vUsed[e] == 0)
            {
                uiNext = e;
                break;
            }
        }
        if (uiNext == vEdges.size())
        {
            // An open boundary: nothing continues the walk.
            return false;
        }
        vUsed[uiNext] = 1;
        ++uiUsed;
        nCurrent = OtherEnd(vEdges[uiNext], nCurrent);
    }
    // Edges left over belong to a second island.
    return uiUsed == vEdges.size() && vLoop.size() >= 4;
}

namespace
{
// The face the child's line meets first (uiFaces when none), with the point it meets in vecHit. The line
// is tested against the reverse of the growth direction: the one-sided test then meets the faces that look
// along the growth direction, the ones a child grows out of, and never the far side of the parent, which
// the line also crosses. pBlocks: the spheres of blocks of faces, when they and pSpheres fit the faces;
// pGroups and pStrips: the spheres of groups and strips of faces, when they fit too.
std::size_t FirstFaceOnLine(const std::vector<SSubDivFace>& vFaces, std::size_t uiFaces,
                            const std::vector<OrlVec4>* pSpheres, const std::vector<OrlVec4>* pBlocks,
                            const std::vector<OrlVec4>* pGroups, const std::vector<OrlVec4>* pStrips,
                            const SHoleRequest& sRequest, OrlVec3& vecHit)
{
    const OrlVec3 vecLine = sRequest.m_matFrame.Column(1);
    const OrlVec3 vecUnitLine = Normalised(vecLine);
    const bool bLineHasLength = vecUnitLine.LengthSquared() > 0.5f;
    const bool bBlocks = pBlocks != nullptr;
    const bool bGroups = pGroups != nullptr;
    const bool bStrips = pStrips != nullptr;
    std::size_t uiHit = uiFaces;
    for (std::size_t f = 0; f < uiFaces && uiHit == uiFaces; ++f)
    {
        // A line that passes outside the face's sphere cannot meet it; outside the group's, the block's or
        // the strip's, none of their faces.
        if (bLineHasLength && bGroups && f % c_uiSphereGroup == 0 &&
            BlockOutsideLine((*pGroups)[f / c_uiSphereGroup], sRequest.m_vecPosition, vecUnitLine, 0.0f))
        {
            f += c_uiSphereGroup - 1;
            continue;
        }
        if (bLineHasLength && bBlocks && f % c_uiSphereBlock == 0 &&
            BlockOutsideLine((*pBlocks)[f / c_uiSphereBlock], sRequest.m_vecPosition, vecUnitLine, 0.0f))
        {
            f += c_uiSphereBlock - 1;
            continue;
        }
        if (bLineHasLength && bStrips && f % c_uiSphereStrip == 0 &&
            BlockOutsideLine((*pStrips)[f / c_uiSphereStrip], sRequest.m_vecPosition, vecUnitLine, 0.0f))
        {
            f += c_uiSphereStrip - 1;
            continue;
        }
        if (bLineHasLength)
        {
            const OrlVec4 vecSphere = SphereOf(vFaces, pSpheres, f);
            const OrlVec3 vecCentre(vecSphere.x, vecSphere.y, vecSphere.z);
            if ((vecCentre - sRequest.m_vecPosition).Cross(vecUnitLine).LengthSquared() >
                vecSphere.w * vecSphere.w)
            {
                continue;
            }
        }
        const SSubDivFace& sFace = vFaces[f];
        if (!sFace.m_bActive || !sFace.m_bQuad)
        {
            continue;
        }
        const OrlVec3& c0 = sFace[0].m_vecPosition;
        const OrlVec3& c1 = sFace[1].m_vecPosition;
        const OrlVec3& c2 = sFace[2].m_vecPosition;
        const OrlVec3& c3 = sFace[3].m_vecPosition;
        if (LineHitsTriangle(sRequest.m_vecPosition, -vecLine, c2, c0, c1, vecHit) ||
            LineHitsTriangle(sRequest.m_vecPosition, -vecLine, c2, c3, c0, vecHit))
        {
            uiHit = f;
        }
    }
    return uiHit;
}
} // namespace

EHoleCut CutHole(std::vector<SSubDivFace>& vFaces, std::vector<CQuad>& vQuads,
                 const std::vector<CSubDivVertex>& vVertices, const std::vector<OrlVec4>* pSpheres,
                 const SHoleRequest& sRequest, SHoleCut& sCut, const std::vector<OrlVec4>* pBlocks,
                 const std::vector<OrlVec4>* pGroups, const std::vector<OrlVec4>* pStrips)
{
    sCut.m_vLoop.clear();
    sCut.m_vTaken.clear();
    sCut.m_fTwist = 0.0f;
    const std::size_t uiFaces = std::min(vFaces.size(), vQuads.size());
    const OrlVec3 vecLine = sRequest.m_matFrame.Column(1);
    const bool bBlocks = pSpheres != nullptr && pSpheres->size() == vFaces.size() && pBlocks != nullptr &&
                         pBlocks->size() == (vFaces.size() + c_uiSphereBlock - 1) / c_uiSphereBlock;
    const bool bGroups = bBlocks && pGroups != nullptr &&
                         pGroups->size() == (vFaces.size() + c_uiSphereGroup - 1) / c_uiSphereGroup;
    const bool bStrips = bBlocks && pStrips != nullptr &&
                         pStrips->size() == (vFaces.size() + c_uiSphereStrip - 1) / c_uiSphereStrip;

    OrlVec3 vecHit(0.0f, 0.0f, 0.0f);
    const std::size_t uiHit =
        FirstFaceOnLine(vFaces, uiFaces, pSpheres, bBlocks ? pBlocks : nullptr, bGroups ? pGroups : nullptr,
                        bStrips ? pStrips : nullptr, sRequest, vecHit);
    if (uiHit == uiFaces)
    {
        return EHoleCut::NO_HIT;
    }
    const SSubDivFace& sHit = vFaces[uiHit];
    const OrlVec3 U = Normalised((sHit[1].m_vecPosition - sHit[0].m_vecPosition) +
                                 (sHit[2].m_vecPosition - sHit[3].m_vecPosition));
    const OrlVec3 V = Normalised((sHit[2].m_vecPosition - sHit[1].m_vecPosition) +
                                 (sHit[3].m_vecPosition - sHit[0].m_vecPosition));
    sCut.m_vecHit = vecHit;
    const OrlVec3 D = Normalised(vecLine);

    // The faces under the footprint, widened by the spreads above and below. No edge of a face whose
    // projected sphere lies beyond the widest reach comes within it.
    const float fReach = sRequest.m_fRadius *
                         (1.0f + std::max(0.0f, std::max(sRequest.m_fUpperSpread, sRequest.m_fLowerSpread)));
    std::vector<std::size_t> vSelected;
    for (std::size_t f = 0; f < uiFaces; ++f)
    {
        if (bGroups && f % c_uiSphereGroup == 0 && fReach >= 0.0f &&
            BlockOutsideLine((*pGroups)[f / c_uiSphereGroup], vecHit, D, fReach))
        {
            f += c_uiSphereGroup - 1;
            continue;
        }
        if (bBlocks && f % c_uiSphereBlock == 0 && fReach >= 0.0f &&
            BlockOutsideLine((*pBlocks)[f / c_uiSphereBlock], vecHit, D, fReach))
        {
            f += c_uiSphereBlock - 1;
            continue;
        }
        if (bStrips && f % c_uiSphereStrip == 0 && fReach >= 0.0f &&
            BlockOutsideLine((*pStrips)[f / c_uiSphereStrip], vecHit, D, fReach))
        {
            f += c_uiSphereStrip - 1;
            continue;
        }
        const OrlVec4 vecSphere = SphereOf(vFaces, pSpheres, f);
        const OrlVec3 vecCentre(vecSphere.x, vecSphere.y, vecSphere.z);
        const OrlVec3 vecApart = ProjectOntoPlane(vecCentre, vecHit, D) - vecHit;
        const float fNear = fReach + vecSphere.w;
        if (vecApart.LengthSquared() >= fNear * fNear && fNear >= 0.0f)
        {
            continue;
        }
        const SSubDivFace& sFace = vFaces[f];
        const OrlVec3 vecNormal = CQuad::FaceNormal(sFace[0].m_vecPosition, sFace[1].m_vecPosition,
                                                    sFace[2].m_vecPosition, sFace[3].m_vecPosition);
        if (!(vecNormal.Dot(D) >= 0.25f))
        {
            continue;
        }
        OrlVec3 avecProjected[4];
        for (std::size_t j = 0; j < 4; ++j)
        {
            avecProjected[j] = ProjectOntoPlane(sFace[j].m_vecPosition, vecHit, D);
        }
        bool bUnder = false;
        for (std::size_t j = 0; j < 4 && !bUnder; ++j)
        {
            OrlVec3 Q;
            const float d = DistanceToLineSegment(vecHit, avecProjected[j], avecProjected[(j + 1) % 4], Q);
            const float e = Normalised(vecHit - Q).Dot(V);
            const float k =
                e > 0.0f ? 1.0f + e * sRequest.m_fUpperSpread : 1.0f - e * sRequest.m_fLowerSpread;
            bUnder = d < sRequest.m_fRadius * k;
        }
        if (!bUnder)
        {
            continue;
        }
        if (!sFace.m_bActive || !sFace.m_bQuad)
        {
            return EHoleCut::BLOCKED;
        }
        vSelected.push_back(f);
    }
    if (vSelected.empty())
    {
        vSelected.push_back(uiHit);
    }

    const int nVertices = static_cast<int>(std::min<std::size_t>(vVertices.size(), 0x7FFFFFFF));
    const auto ValidQuad = [&](std::size_t f)
    {
        for (int j = 0; j < 4; ++j)
        {
            const int nIndex = Corner(vQuads[f], j);
            if (nIndex < 0 || nIndex >= nVertices)
            {
                return false;
            }
        }
        return true;
    };
    for (std::size_t f : vSelected)
    {
        if (!ValidQuad(f))
        {
            return EHoleCut::BLOCKED;
        }
    }

    // A rectangular hole takes every face that has three corners on it, until none is left.
    if (sRequest.m_bRectangular)
    {
        std::vector<char> vIsSelected(uiFaces, 0);
        for (std::size_t f : vSelected)
        {
            vIsSelected[f] = 1;
        }
        bool bAdded = true;
        while (bAdded)
        {
            bAdded = false;
            std::set<int> setCorners;
            for (std::size_t f : vSelected)
            {
                for (int j = 0; j < 4; ++j)
                {
                    setCorners.insert(Corner(vQuads[f], j));
                }
            }
            for (std::size_t f = 0; f < uiFaces; ++f)
            {
                if (vIsSelected[f] != 0)
                {
                    continue;
                }
                int nOn = 0;
                for (int j = 0; j < 4; ++j)
                {
                    nOn += setCorners.count(Corner(vQuads[f], j)) != 0 ? 1 : 0;
                }
                if (nOn != 3)
                {
                    continue;
                }
                if (!vQuads[f].m_bAvailable || !ValidQuad(f))
                {
                    return EHoleCut::BLOCKED;
                }
                vIsSelected[f] = 1;
                vSelected.push_back(f);
                bAdded = true;
            }
        }
    }

    // Take the faces; the edges seen once are the hole's boundary.
    std::set<SEdge> setEdges;
    std::map<int, int> mapCornerCounts;
    for (std::size_t f : vSelected)
    {
        vFaces[f].m_bActive = false;
        vQuads[f].m_bAvailable = false;
        sCut.m_vTaken.push_back(static_cast<int>(f));
        for (int j = 0; j < 4; ++j)
        {
            const SEdge sEdge = MakeEdge(Corner(vQuads[f], j), Corner(vQuads[f], (j + 1) % 4));
            if (!setEdges.insert(sEdge).second)
            {
                setEdges.erase(sEdge);
            }
            ++mapCornerCounts[Corner(vQuads[f], j)];
        }
    }

    // The start vertex: of the vertices on at most three taken faces, the one furthest along U (the lower
    // index on a tie), with its angle from U as the twist.
    int nStart = -1;
    float fBest = -10.0f;
    for (const auto& sCount : mapCornerCounts)
    {
        if (sCount.second > 3)
        {
            continue;
        }
        const OrlVec3 vecProjected =
            ProjectOntoPlane(vVertices[static_cast<std::size_t>(sCount.first)].m_vecPosition, vecHit, D);
        const OrlVec3 w = Normalised(vecProjected - vecHit);
        const float a = w.Dot(U);
        if (a > fBest)
        {
            fBest = a;
            nStart = sCount.first;
            sCut.m_fTwist = U.AngleTo(w);
            if (w.Cross(U).Dot(D) > 0.0f)
            {
                sCut.m_fTwist = -sCut.m_fTwist;
            }
        }
    }
    if (nStart < 0)
    {
        return EHoleCut::NO_LOOP;
    }

    // The two boundary edges at the start; the walk leaves along the one that a taken face runs out of
    // the start, so that the loop runs every boundary edge the way its taken face does and the child's
    // joining faces meet the parent's faces edge against edge. Where the winding does not tell them apart
    // (faces wound both ways at the start), along the one that points further along V (the second on a
    // tie). The two agree wherever the boundary runs along V at the start; where it runs along U both
    // ways, as where a hole reaches the parent's open end, V cannot tell the edges apart, and a walk
    // against the winding would join the child with its faces flipped.
    std::vector<SEdge> vStartEdges;
    for (const SEdge& sEdge : setEdges)
    {
        if (sEdge.first == nStart || sEdge.second == nStart)
        {
            vStartEdges.push_back(sEdge);
        }
    }
    if (vStartEdges.size() != 2)
    {
        return EHoleCut::NO_LOOP;
    }
    const auto Direction = [&](const SEdge& sEdge)
    {
        const OrlVec3& a = vVertices[static_cast<std::size_t>(nStart)].m_vecPosition;
        const OrlVec3& b = vVertices[static_cast<std::size_t>(OtherEnd(sEdge, nStart))].m_vecPosition;
        return Normalised(b - a);
    };
    int anLeaving[2] = {0, 0};
    for (std::size_t f : vSelected)
    {
        for (int j = 0; j < 4; ++j)
        {
            if (Corner(vQuads[f], j) == nStart)
            {
                const SEdge sLeaving = MakeEdge(nStart, Corner(vQuads[f], (j + 1) % 4));
                anLeaving[0] += sLeaving == vStartEdges[0] ? 1 : 0;
                anLeaving[1] += sLeaving == vStartEdges[1] ? 1 : 0;
            }
        }
    }
    SEdge sFollow =
        Direction(vStartEdges[0]).Dot(V) > Direction(vStartEdges[1]).Dot(V) ? vStartEdges[0] : vStartEdges[1];
    if (anLeaving[0] == 1 && anLeaving[1] == 0)
    {
        sFollow = vStartEdges[0];
    }
    else if (anLeaving[0] == 0 && anLeaving[1] == 1)
    {
        sFollow = vStartEdges[1];
    }

    std::vector<int> vLoop;
    if (!WalkHoleBoundary(std::vector<SEdge>(setEdges.begin(), setEdges.end()), nStart, sFollow, vLoop))
    {
        return EHoleCut::NO_LOOP;
    }
    sCut.m_vLoop.reserve(vLoop.size());
    for (int nVertex : vLoop)
    {
        sCut.m_vLoop.push_back(vVertices[static_cast<std::size_t>(nVertex)]);
    }
    return EHoleCut::TAKEN;
}

void GiveBackHole(std::vector<SSubDivFace>& vFaces, std::vector<CQuad>& vQuads, std::vector<int>& vTaken)
{
    const std::size_t uiCount = std::min(vFaces.size(), vQuads.size());
    for (int nIndex : vTaken)
    {
        if (nIndex >= 0 && static_cast<std::size_t>(nIndex) < uiCount)
        {
            vQuads[static_cast<std::size_t>(nIndex)].m_bAvailable = true;
            vFaces[static_cast<std::size_t>(nIndex)].m_bActive = true;
        }
    }
    vTaken.clear();
}
} // namespace dvkind
