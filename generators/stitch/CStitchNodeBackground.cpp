/*
 * Copies the child's stitch region, trims it to the blend's height and gives each vertex an angle
 * and a height about the axis, stored in the extra records. The turn ends where the angle jumps
 * from 1 back to 0, so triangles across that seam are replaced by two shifted copies. The region
 * selected on the way can be handed back, which lets the caller reuse it when stealing from the
 * child. Radii, points and planes must come from a valid ComputeAnchor pass.
 */
#include "generators/kind/KindVectors.h"
#include "generators/kind/StitchMeshTools.h"
#include "generators/stitch/CStitchNode.h"

#include "model/document/CMessageCatalogue.h"

#include <algorithm>
#include <cfloat>
#include <vector>

// The background skin: the child's surface that reaches into the stitch from the top of its axis, cut
// exactly at the base and top planes, each vertex given cylindrical coordinates about the axis. The band
// rings cast at it and the blend-texture preview draws it flat in those coordinates.

namespace
{
constexpr int c_nCannotBeStitched = 79;
} // namespace

void CStitchNode::ComputeBackgroundSkin(CNode* pChild, int nLod)
{
    ComputeBackgroundSkin(pChild, nLod, nullptr);
}

void CStitchNode::ComputeBackgroundSkin(CNode* pChild, int nLod, SChildRegion* pRegion)
{
    // Cleared before any early return, because the caller takes a null skin as a sign that there
    // is no region to reuse.
    if (pRegion != nullptr)
    {
        pRegion->m_pSkin = nullptr;
    }
    if (!m_bValidPosition || pChild == nullptr)
    {
        return;
    }
    if (!pChild->CanBeStitched())
    {
        m_bValidPosition = false;
        ReportNewMessage(static_cast<EMessage>(c_nCannotBeStitched));
        return;
    }
    CSkin* pFirst = nullptr;
    CSkin* pSecond = nullptr;
    pChild->GetStitchSkin(nLod, pFirst, pSecond);
    // A negative height would put the top plane below the base plane and leave nothing between the
    // cuts.
    if (pFirst == nullptr || pSecond == nullptr || RecordFloat(REC_BLEND_HEIGHT) * m_fContactRadius < 0.0f)
    {
        m_bValidPosition = false;
        return;
    }
    const CSkin& cSource = *pSecond;
    SChildRegion sOwn;
    SChildRegion& sRegion = pRegion != nullptr ? *pRegion : sOwn;
    SelectChildRegion(cSource, sRegion);
    const CSkinVertex* pVertices = cSource.GetVertices();
    const std::vector<unsigned int>& vSources = sRegion.m_vSources;
    // Copied because the cuts rewrite the index list, while the region has to stay intact for a
    // caller that reuses it.
    std::vector<unsigned int> vIndices = sRegion.m_vIndices;
    std::vector<CSkinVertex> vVertices;
    vVertices.reserve(RoomForCuts(vSources.size()));
    for (std::size_t i = 0; i < vSources.size(); ++i)
    {
        CSkinVertex& cVertex = vVertices.emplace_back(pVertices[vSources[i]]);
        cVertex.m_fPositionW = 1.0f;
        cVertex.m_fLodValue = 1.0f;
    }
    const Dravolith::EWindMode eMode = WindMode();
    SplitPass(m_cBasePlane, vVertices, vIndices, eMode, false, true, nullptr, nullptr);
    SplitPass(m_cTopPlane, vVertices, vIndices, eMode, false, true, nullptr, nullptr);

    float* B = m_afBackgroundUvBounds;
    // Slots 0 to 2 are the minimum, maximum and extent of the child's own u, slots 3 to 5 the same
    // for v. A u range of 0.2 to 0.7 ends as 0.2, 0.7 and 0.5.
    B[0] = FLT_MAX;
    B[1] = -FLT_MAX;
    B[2] = 1.0f;
    B[3] = FLT_MAX;
    B[4] = -FLT_MAX;
    B[5] = 1.0f;
    CSkinVertexExtra cDefault;
    CSkinVertexExtra::SetDefaultValues(&cDefault);
    // The extra records get the room the vertices have for their seam copies.
    std::vector<CSkinVertexExtra> vExtras;
    vExtras.reserve(vVertices.capacity());
    vExtras.assign(vVertices.size(), cDefault);
    const OrlVec3 S = m_vBasePoint;
    const OrlVec3 D = m_vTopPoint - S;
    const float fLengthSquared = D.LengthSquared();
    const float d = D.Length();
    // Fixed before seam copies are appended, so the loops below deal with the original vertices
    // alone.
    const unsigned int uiCorners = static_cast<unsigned int>(vVertices.size());
    for (const CSkinVertex& p : vVertices)
    {
        B[0] = std::min(B[0], p.m_fU);
        B[1] = std::max(B[1], p.m_fU);
        B[3] = std::min(B[3], p.m_fV);
        B[4] = std::max(B[4], p.m_fV);
    }
    for (unsigned int i = 0; i < uiCorners; ++i)
    {
        const OrlVec3& p = vVertices[i].m_vecPosition;
        // Projects the vertex onto the axis: Q is the foot point, and the offset from Q gives the
        // angle. On an axis of length 2, a vertex 0.5 above the base gets t = 0.25 and a height
        // value of 0.25.
        const float t = fLengthSquared > 0.0f ? (p - S).Dot(D) / fLengthSquared : 0.0f;
        const OrlVec3 Q = S + D * t;
        vExtras[i].m_afSurfaceValues[1] = d > 0.0f ? (S - Q).Length() / d : 0.0f;
        vExtras[i].m_afSurfaceValues[0] = AngularCoordinate(dvkind::NormalizedCopy(p - Q));
    }
    // Triangles across the seam of the turn: degenerate, with a copy on either side of it.
    const std::size_t uiTriangles = vIndices.size() / 3 * 3;
    // The bound was taken before the loop, so appended copies are not examined again. Corners at
    // 0.05, 0.95 and 0.9 become 1.05, 0.95, 0.9 on one side and 0.05, -0.05, -0.1 on the other.
    // Left alone, the triangle would sweep backwards through nearly the whole turn.
    for (std::size_t t = 0; t < uiTriangles; t += 3)
    {
        const unsigned int auiTri[3] = {vIndices[t], vIndices[t + 1], vIndices[t + 2]};
        if (auiTri[0] >= uiCorners || auiTri[1] >= uiCorners || auiTri[2] >= uiCorners)
        {
            continue;
        }
        bool bLow = false;
        bool bHigh = false;
        for (unsigned int uiCorner : auiTri)
        {
            const float u = vExtras[uiCorner].m_afSurfaceValues[0];
            bLow = bLow || u < 0.33f;
            bHigh = bHigh || u > 0.667f;
        }
        if (!bLow || !bHigh)
        {
            continue;
        }
        for (int nSide = 0; nSide < 2; ++nSide)
        {
            for (unsigned int uiCorner : auiTri)
            {
                // Vertex and extra are copied out first, since the lists being read are the ones
                // that grow.
                CSkinVertex cVertex = vVertices[uiCorner];
                CSkinVertexExtra cExtra = vExtras[uiCorner];
                float& u = cExtra.m_afSurfaceValues[0];
                u = nSide == 0 ? RaiseByTurns(u, 0.667f) : LowerByTurns(u, 0.333f);
                vIndices.push_back(static_cast<unsigned int>(vVertices.size()));
                vVertices.push_back(cVertex);
                vExtras.push_back(cExtra);
            }
        }
        // Collapsing the triangle instead of erasing it keeps the positions of the remaining
        // triangles in the list.
        vIndices[t] = vIndices[t + 1] = vIndices[t + 2] = 0;
    }
    B[2] = B[1] - B[0];
    B[5] = B[4] - B[3];
    StitchMeshTools::GenerateSkinFromVectors(m_cBackgroundSkin, vVertices, vIndices, eMode, &vExtras);
}
