/*
 * Builds the cage faces and quad records that children of a sub-division node later take quads
 * from. ReportQuads is the centre: it empties the old faces, turns the rings in m_vVertices into
 * faces and registers the node with its cage, after which AddFaces feeds the active faces to the
 * subdivider. It reads the samples, ring, seam and parent loop vertices and the bottom V that
 * ComputeBottomV stores, so those have to be ready first. m_vFaces and m_vQuads are filled in
 * step, one quad record per face at the same index.
 */
#include "generators/kind/QuadExchange.h"
#include "generators/kind/TexCoordRecords.h"
#include "generators/stitch/CCageNode.h"
#include "generators/subdiv/CSubDivNode.h"

#include "model/node/CNodeHost.h"

#include "framework/EWindMode.h"
#include "framework/OrlMathConstants.h"
#include "scene/CWindStateMgr.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

// The faces of a sub-division node: the joining faces between a parent's hole and the first ring, the band
// quads between the rings and the cap, each with the corner values its cage builds the surface from;
// and the node's texture-coordinate settings.

namespace
{
// A corner's values from a ring vertex: position, displacement, relax weight and base UV.
void FillCorner(SSubDivCorner& sCorner, const CSubDivVertex& sVertex)
{
    sCorner.m_vecPosition = sVertex.m_vecPosition;
    sCorner.m_vecDisplacement = sVertex.m_vecOffset;
    sCorner.m_fRelaxWeight = sVertex.m_fLastValue;
    sCorner.m_fU = sVertex.m_afSurfaceValues[0];
    sCorner.m_fV = sVertex.m_afSurfaceValues[1];
}

void SetWind(SSubDivCorner& sCorner, const std::array<float, 2>& afPair, float fPercent)
{
    sCorner.m_afWind[0] = afPair[0];
    sCorner.m_afWind[1] = afPair[1];
    sCorner.m_fPercent = fPercent;
}
} // namespace

// --- Texture coordinates -------------------------------------------------------------------------------

void CSubDivNode::FillBaseTexCoordValues(STexCoordValues& sValues)
{
    dvkind::FillBaseTexCoordRecords(*this, sValues);
}

void CSubDivNode::FillDetailTexCoordValues(STexCoordValues& sValues)
{
    dvkind::FillDetailTexCoordRecords(*this, sValues);
}

// Despite its name this remaps as well as clamps: fV is limited to 0..1 and then spread over the
// clamp range. With bottom 0.2 and top 0.8, 0.25 gives 0.35 and 1.7 gives 0.8. Without the V clamp
// the value passes unchanged.
float CSubDivNode::ClampDetailT(float fV) const
{
    if (!m_sDetailTexCoords.m_bClampV)
    {
        return fV;
    }
    const float fBottom = m_sDetailTexCoords.m_fClampBottom;
    return fBottom + (m_sDetailTexCoords.m_fClampTop - fBottom) * std::min(std::max(fV, 0.0f), 1.0f);
}

// Extends the V of the first two samples backwards to the parent's hole, over the distance from
// the first sample to the loop's centroid. With V 0 and 0.5 over a run of 2, a loop twice the
// first ring's circumference, density 1 and a distance of 1, the slope is 0.25 * 2 = 0.5 and the
// bottom V is -0.5.
void CSubDivNode::ComputeBottomV()
{
    const std::size_t m = m_vParentVertices.size();
    float fPerimeter = 0.0f;
    OrlVec3 vecCentroid(0.0f, 0.0f, 0.0f);
    for (std::size_t j = 0; j < m; ++j)
    {
        fPerimeter +=
            m_vParentVertices[j].m_vecPosition.DistanceTo(m_vParentVertices[(j + 1) % m].m_vecPosition);
        vecCentroid = vecCentroid + m_vParentVertices[j].m_vecPosition;
    }
    if (m > 0)
    {
        vecCentroid = vecCentroid * (1.0f / static_cast<float>(m));
    }
    float fBottomDetail = 0.0f;
    m_fBottomV = 0.0f;
    // The run divides the slope, so two samples of increasing length are needed; otherwise both
    // bottom values start from 0.
    if (m_vSamples.size() >= 2 && m_vSamples[1].m_fLength > m_vSamples[0].m_fLength)
    {
        const CSpineVertex& s0 = m_vSamples[0];
        const CSpineVertex& s1 = m_vSamples[1];
        const float fRun = s1.m_fLength - s0.m_fLength;
        const float c = c_fTwoPi * s0.m_fRadius;
        const float fDensity = RecordFloat(REC_INTERSECTION_TEXTURE_DENSITY);
        const auto Slope = [&](float fFirst, float fSecond)
        {
            float g = (fSecond - fFirst) / fRun;
            // A first sample of zero radius has no circumference to compare with, so the slope
            // stays unscaled instead of being divided by zero.
            if (c > 0.0f)
            {
                g *= fPerimeter / c;
            }
            return g * fDensity;
        };
        const float F = vecCentroid.DistanceTo(s0.m_vPosition);
        m_fBottomV = s0.m_fBaseV - Slope(s0.m_fBaseV, s1.m_fBaseV) * F;
        fBottomDetail = s0.m_fDetailV - Slope(s0.m_fDetailV, s1.m_fDetailV) * F;
    }
    m_fBottomVB = ClampDetailT(fBottomDetail);
}

// Unwraps the loop's U values before averaging them, since a loop may cross the parent's texture
// seam. With one tile, U values 0.8, 0.95, 0.1 become 0.8, 0.95, 1.1 and average 0.95, where the
// raw values would average about 0.62. The UVs are appended to vUVs without clearing it, and the
// vertex count is returned as a float; an empty loop gives 0 and a zero average.
float CSubDivNode::ComputeBlendedUVs(std::vector<OrlVec2>& vUVs, float fUTiles, OrlVec2& vecAverage) const
{
    float fOffset = 0.0f;
    OrlVec2 vecSum(0.0f, 0.0f);
    for (std::size_t j = 0; j < m_vParentVertices.size(); ++j)
    {
        const float u = m_vParentVertices[j].m_afSurfaceValues[0];
        if (j > 0)
        {
            const float fPrevious = m_vParentVertices[j - 1].m_afSurfaceValues[0];
            // The raw neighbours are compared, not the shifted ones, so the offset accumulates one
            // tile per seam crossing and goes back when the loop crosses the other way.
            if (u - fPrevious > 0.5f * fUTiles)
            {
                fOffset -= fUTiles;
            }
            else if (fPrevious - u > 0.5f * fUTiles)
            {
                fOffset += fUTiles;
            }
        }
        const OrlVec2 vecUV(u + fOffset, m_vParentVertices[j].m_afSurfaceValues[1]);
        vUVs.push_back(vecUV);
        vecSum = vecSum + vecUV;
    }
    const std::size_t uiCount = m_vParentVertices.size();
    vecAverage = uiCount > 0 ? vecSum * (1.0f / static_cast<float>(uiCount)) : OrlVec2(0.0f, 0.0f);
    return static_cast<float>(uiCount);
}

void CSubDivNode::ComputeDetailTexCoordsFromTop()
{
    // The detail V of a sub-division node counts from the bottom whatever its start says: measured from
    // the top, the bands' side lengths would change no coordinate, so nothing is measured.
}

// --- Faces and quads -----------------------------------------------------------------------------------

int CSubDivNode::PickQuad(const CQuad& cQuad, int nCorner)
{
    return nCorner >= 0 && nCorner < 4 ? cQuad.m_anVertices[nCorner] : 0;
}

void CSubDivNode::WindPair(const CSpineVertex& cSample, float afPair[2]) const
{
    CNodeModelHost* pModel = GetModelHost();
    const int nMode = pModel != nullptr ? static_cast<int>(pModel->GetWindStateMgr().GetMode())
                                        : static_cast<int>(SBranchWindData::GetDefaultMode());
    const float x = cSample.m_sWindData.m_afData[0];
    const float z = cSample.m_sWindData.m_afData[2];
    // Modes below SDK drop the fraction and scale down by a thousand, so 1234.7 becomes 1.234; the
    // other modes pass the values as they are.
    if (nMode < static_cast<int>(Dravolith::SDK))
    {
        afPair[0] = std::trunc(x) / 1000.0f;
        afPair[1] = std::trunc(z) / 1000.0f;
    }
    else
    {
        afPair[0] = x;
        afPair[1] = z;
    }
}

// The sphere lists go with the faces because TakeQuads detects stale ones by size alone: a rebuild
// with the same face count would otherwise cut against the old positions.
void CSubDivNode::ClearFaces()
{
    m_vFaces.clear();
    m_vQuads.clear();
    m_vFaceSpheres.clear();
    m_vFaceSphereBlocks.clear();
    m_vFaceSphereGroups.clear();
    m_vFaceSphereStrips.clear();
}

void CSubDivNode::ReportQuads()
{
    ClearFaces();
    m_nFirstCapQuad = 0;
    // Raised before the early returns, so that lists taken from the previous faces count as old
    // even when no new face is built.
    ++m_uiFaceStamp;
    CNode* pCage = GetCage();
    const std::size_t k = m_vSamples.size();
    if (pCage == nullptr || k == 0 || m_vVertices.empty())
    {
        return;
    }
    // The first sample's count stands for every ring. A negative count is raised to 0 before the
    // cast, which would otherwise make it huge.
    const std::size_t n = static_cast<std::size_t>(std::max(m_vSamples.front().m_nBranchVertexCount, 0));
    if (n == 0 || m_vVertices.size() < n * k || m_vSeamVertices.size() < k)
    {
        return;
    }
    // The loop is joined one to one with the first ring, so it needs exactly n vertices; two
    // samples are needed because the joining faces borrow corners from the first band.
    const std::size_t m = k >= 2 && m_vParentVertices.size() == n ? n : 0;
    // Each face is made whole in place and appended in order, so that its record is written once.
    m_vFaces.reserve(n * (k - 1) + m);
    m_vQuads.reserve(n * (k - 1) + m);

    std::vector<std::array<float, 2>> vWind(k);
    for (std::size_t i = 0; i < k; ++i)
    {
        WindPair(m_vSamples[i], vWind[i].data());
    }

    // Band quad of column L between ring j below and ring j + 1 above; the last column closes on the seam
    // vertices' U.
    const auto BandFace = [&](std::size_t j, std::size_t L, SSubDivFace& sFace, CQuad& cQuad)
    {
        const std::size_t a = j * n;
        const std::size_t b = (j + 1) * n;
        const std::size_t L1 = L + 1 < n ? L + 1 : 0;
        // Corners run upper next, upper, lower, lower next. With n = 4, j = 1 and L = 3 the
        // vertices are 8, 11, 7, 4.
        const std::size_t anVertex[4] = {b + L1, b + L, a + L, a + L1};
        sFace.m_pOwner = this;
        sFace.m_nPart = 0;
        sFace.m_bActive = true;
        sFace.m_bQuad = true;
        for (std::size_t c = 0; c < 4; ++c)
        {
            cQuad.m_anVertices[c] = static_cast<std::int32_t>(anVertex[c]);
            FillCorner(sFace[c], m_vVertices[anVertex[c]]);
            const std::size_t uiRing = c < 2 ? j + 1 : j;
            SetWind(sFace[c], vWind[uiRing], m_vSamples[uiRing].m_fPercent);
        }
        cQuad.m_bAvailable = true;
        // The last column wraps to vertex 0, whose U is the start of the ring; the seam U keeps
        // the texture from running backwards across this column.
        if (L + 1 == n)
        {
            sFace[0].m_fU = m_vSeamVertices[j + 1].m_afSurfaceValues[0];
            sFace[3].m_fU = m_vSeamVertices[j].m_afSurfaceValues[0];
        }
    };

    // Joining faces between the parent's hole loop and the first ring, before the bands.
    const std::size_t q = n * k;
    if (m > 0)
    {
        const std::array<float, 2> afZero{{0.0f, 0.0f}};
        for (std::size_t i = 0; i < m; ++i)
        {
            const std::size_t i1 = i + 1 < m ? i + 1 : 0;
            SSubDivFace sBand;
            CQuad cBandQuad;
            BandFace(0, i, sBand, cBandQuad);
            m_vQuads.emplace_back();
            CQuad& cQuad = m_vQuads.back();
            cQuad.m_anVertices[0] = static_cast<std::int32_t>(i1);
            cQuad.m_anVertices[1] = static_cast<std::int32_t>(i);
            cQuad.m_anVertices[2] = static_cast<std::int32_t>(q + i);
            cQuad.m_anVertices[3] = static_cast<std::int32_t>(q + i1);
            m_vFaces.emplace_back();
            SSubDivFace& sFace = m_vFaces.back();
            sFace.m_pOwner = this;
            sFace.m_nPart = 0;
            sFace.m_bActive = true;
            sFace.m_bQuad = false;
            sFace[0] = sBand[3];
            sFace[1] = sBand[2];
            const std::size_t anParent[2] = {i, i1};
            for (std::size_t c = 0; c < 2; ++c)
            {
                // Each parent corner copies U and relax weight from the ring vertex it joins.
                const SSubDivCorner& sFrom = sBand[c == 0 ? 2 : 3];
                SSubDivCorner& sCorner = sFace[2 + c];
                sCorner.m_vecPosition = m_vParentVertices[anParent[c]].m_vecPosition;
                if (anParent[c] < m_vParentVertexOffsets.size())
                {
                    sCorner.m_vecDisplacement = m_vParentVertexOffsets[anParent[c]];
                }
                sCorner.m_fRelaxWeight = sFrom.m_fRelaxWeight;
                sCorner.m_fU = sFrom.m_fU;
                sCorner.m_fV = m_fBottomV;
                SetWind(sCorner, afZero, 0.0f);
            }
            // Replaces the first sample's percent with 0, so the whole joining face carries
            // percent 0 while its ring side keeps the ring's wind.
            SetWind(sFace[0], vWind[0], 0.0f);
            SetWind(sFace[1], vWind[0], 0.0f);
        }
    }

    for (std::size_t j = 0; j + 1 < k; ++j)
    {
        for (std::size_t L = 0; L < n; ++L)
        {
            m_vFaces.emplace_back();
            m_vQuads.emplace_back();
            BandFace(j, L, m_vFaces.back(), m_vQuads.back());
        }
    }
    // Index of the last band's first quad: with m = 8, n = 8 and k = 4 it is 8 + 2 * 8 = 24.
    m_nFirstCapQuad = static_cast<std::int32_t>(m + (k >= 2 ? (k - 2) * n : 0));

    if (m > 0)
    {
        m_vVertices.insert(m_vVertices.end(), m_vParentVertices.begin(), m_vParentVertices.end());
        RelaxLengthSegments();
        // U along the loop by arc length, from the first ring's U to its seam U.
        std::vector<float> vArc(m, 0.0f);
        float fPerimeter = 0.0f;
        for (std::size_t e = 0; e < m; ++e)
        {
            vArc[e] = fPerimeter;
            fPerimeter +=
                m_vParentVertices[e].m_vecPosition.DistanceTo(m_vParentVertices[(e + 1) % m].m_vecPosition);
        }
        const float fMinU = m_vFaces[0][2].m_fU;
        const float fMaxU = m_vFaces[m - 1][3].m_fU;
        // Vertex 0 is skipped because it keeps two values, the minimum on face 0 and the maximum
        // on the last face. Every other vertex gets one U in both faces that share it. Edges of 2,
        // 1, 1, 4 over U 0..1 give 0.25, 0.375 and 0.5. This indexing relies on the joining faces
        // being first in m_vFaces.
        for (std::size_t e = 1; e < m; ++e)
        {
            const float u = fPerimeter > 0.0f ? fMinU + (vArc[e] / fPerimeter) * (fMaxU - fMinU) : fMinU;
            m_vFaces[e - 1][3].m_fU = u;
            m_vFaces[e][2].m_fU = u;
        }
    }

    ComputeCapQuads();
    if (RecordEnumeration(REC_TEX_DETAIL_START) == 1)
    {
        ComputeDetailTexCoordsFromTop();
    }
    if (!m_vFaces.empty())
    {
        if (auto* pCageNode = dynamic_cast<CCageNode*>(pCage))
        {
            pCageNode->AppendContributingNode(this);
        }
    }
}

// Inactive faces are skipped but not erased, so indices into m_vFaces and m_vQuads keep matching.
void CSubDivNode::AddFaces(CCatmullClark<CSubDivNode>& cFaces) const
{
    for (const SSubDivFace& sFace : m_vFaces)
    {
        if (sFace.m_bActive)
        {
            cFaces.AddFace(sFace);
        }
    }
}
