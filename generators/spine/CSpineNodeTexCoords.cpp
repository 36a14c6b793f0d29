/*
 * Gives the ring vertices of a part their U and V, and moves them by the roughness of the
 * material. ComputeBranchTexCoords first walks the samples to store a V in each, then visits the
 * rings to write U and V, displace the vertices and close the seam. The relative V adds up from
 * sample to sample and the forks go on from the trunk's last value, so the trunk has to be done
 * first. CorrectU respaces the U of a ring either before or after the displacement, depending on
 * the correction mode.
 */
#include "generators/spine/CSpineNode.h"

#include "model/node/CNodeHost.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// Texture coordinates of a spine node's rings: V along the spine (chained from the main part into the
// forks), U around each ring with its lock and corrections, the roughness displacement and jaggedness
// of the ring vertices, and the per-vertex copies of the sample's wind data and ring U range.

namespace
{
// The floor of v + 0.5 while v is small enough to hold a fraction; larger values are whole already.
float RoundHalfUp(float v)
{
    // 2.5 becomes 3 and -2.5 becomes -2. NaN fails the comparison and is returned as it is.
    return std::fabs(v) < 8388608.0f ? std::floor(v + 0.5f) : v;
}

// Spreads U over vertices 1 .. n - 2 of a ring in proportion to the arc length from its first vertex;
// vSteps keeps the step lengths between the two walks.
void CorrectU(CSkinVertex* pRing, int n, std::vector<float>& vSteps)
{
    // The first and last vertex keep their U, so a ring of two has nothing to spread.
    if (n <= 2)
    {
        return;
    }
    vSteps.resize(static_cast<std::size_t>(n));
    double dTotal = 0.0;
    for (int m = 1; m < n; ++m)
    {
        const float fStep = pRing[m].m_vecPosition.DistanceTo(pRing[m - 1].m_vecPosition);
        vSteps[static_cast<std::size_t>(m)] = fStep;
        dTotal += static_cast<double>(fStep);
    }
    // If the vertices share one place there is no arc to divide by, and U stays as it was.
    if (!(dTotal > 0.0))
    {
        return;
    }
    const float fFirst = pRing[0].m_fU;
    const float fSpan = pRing[n - 1].m_fU - fFirst;
    double dArc = 0.0;
    for (int m = 1; m + 1 < n; ++m)
    {
        dArc += static_cast<double>(vSteps[static_cast<std::size_t>(m)]);
        // For U from 0 to 3 and steps of 1, 1 and 2, the inner vertices lie at 1/4 and 2/4 of the
        // arc and get 0.75 and 1.5.
        pRing[m].m_fU = fFirst + fSpan * static_cast<float>(dArc / dTotal);
    }
}
} // namespace

void CSpineNode::ComputeBranchTexCoords(SLod& sLod, float /*fLod*/, EParts ePart)
{
    SGeometry* pGeometry = sLod.m_apGeometry[static_cast<std::size_t>(ePart)].get();
    if (pGeometry == nullptr || pGeometry->m_pBranchSkin == nullptr || pGeometry->m_vSamples.empty())
    {
        return;
    }
    SGeometry& sGeometry = *pGeometry;
    std::vector<CSpineVertex>& vSamples = sGeometry.m_vSamples;
    CSkin& cSkin = *sGeometry.m_pBranchSkin;
    CSkinVertex* pVertices = cSkin.GetVertices();
    CSkinVertexExtra* pExtras = cSkin.GetExtras();
    const std::uint64_t ullSkinVertices = cSkin.GetNumVertices();

    STexCoordValues sBase;
    STexCoordValues sDetail;
    FillBaseTexCoordValues(sBase);
    FillDetailTexCoordValues(sDetail);

    // The factor of the side parts' V: their rings are thinner, so their V runs faster.
    float g = 1.0f;
    if (ePart != PART_MAIN)
    {
        const float fScale = RecordFloat(REC_BIFURCATION_RADIUS_SCALE) *
                             RecordFloat(ePart == PART_LEFT ? REC_BIFURCATION_LEFT_RADIUS_SCALE
                                                            : REC_BIFURCATION_RIGHT_RADIUS_SCALE);
        // Radius scales of 0.5 and 0.8 give 1 / 0.4 = 2.5; a zero scale leaves the factor at 1.
        g = fScale != 0.0f ? 1.0f / fScale : 1.0f;
    }

    // A. V along the spine.
    float fPreviousBase = sBase.m_fVOffset;
    float fPreviousDetail = sDetail.m_fVOffset;
    if (ePart != PART_MAIN)
    {
        const SGeometry* pMain = sLod.m_apGeometry[PART_MAIN].get();
        if (pMain != nullptr && !pMain->m_vSamples.empty())
        {
            // A fork starts at the V where the trunk ended, so the texture runs on without a jump.
            fPreviousBase = pMain->m_vSamples.back().m_fBaseV;
            fPreviousDetail = pMain->m_vSamples.back().m_fDetailV;
        }
    }
    float s = 1.0f;
    const bool bRelative = !sBase.m_bVAbsolute || !sDetail.m_bVAbsolute;
    for (std::size_t i = 0; i < vSamples.size(); ++i)
    {
        CSpineVertex& cSample = vSamples[i];
        float fSegment = 0.0f;
        if (i == 0)
        {
            // The first trunk sample counts the length before it. A fork's first sample adds
            // nothing, so it takes over the trunk's V unchanged in relative mode.
            fSegment = ePart == PART_MAIN ? cSample.m_fLength : 0.0f;
        }
        else
        {
            fSegment = cSample.m_fLength - vSamples[i - 1].m_fLength;
        }
        const float fTileProfile = RecordProfile(REC_TEX_BASE_V_TILE, cSample.m_fPercent);
        if (bRelative && m_fComputedLength != 0.0f)
        {
            // Together with the division below, k is base radius * segment / (computed length *
            // sample radius). For 0.5, 1, 10 and 0.25 that is 0.2, and a tile profile of 0.5 then
            // gives s = 1 + 0.2 * 0.5 = 1.1.
            float k = m_fBaseRadius / m_fComputedLength;
            bool bKeep = false;
            if (fSegment != 0.0f)
            {
                const float fQuotient = cSample.m_fRadius / fSegment;
                if (fQuotient == 0.0f)
                {
                    // A radius of zero would divide by zero, so the s of the sample before is used
                    // again; that is why s is declared outside the loop.
                    bKeep = true;
                }
                else
                {
                    k /= fQuotient;
                }
            }
            if (!bKeep)
            {
                s = 1.0f + k * (1.0f - fTileProfile);
            }
        }
        float fBaseV = 0.0f;
        if (sBase.m_bVAbsolute)
        {
            // Absolute V depends on the position along the spine alone: percent 0.5, profile 2,
            // scale 3 and offset 0.1 give 3.1.
            fBaseV = fTileProfile * cSample.m_fPercent * sBase.m_fVScale + sBase.m_fVOffset;
        }
        else
        {
            // Relative V grows with length from the sample before: from 1, a segment of 2 with s =
            // 1.1, scale 1 and g = 1 gives 1 + 2.2 * 0.075 = 1.165.
            fBaseV = fPreviousBase + s * fSegment * sBase.m_fVScale * 0.075f * g;
        }
        float fDetailV = 0.0f;
        if (sDetail.m_bVAbsolute)
        {
            fDetailV = sDetail.m_fVOffset + sDetail.m_fVScale * cSample.m_fPercent;
        }
        else
        {
            fDetailV = fPreviousDetail + fSegment * s * sDetail.m_fVScale * 0.075f;
        }
        cSample.m_fBaseVUnadjusted = fBaseV;
        cSample.m_fBaseV = fBaseV;
        cSample.m_fDetailV = fDetailV;
        fPreviousBase = fBaseV;
        fPreviousDetail = fDetailV;
    }

    // B. U around each ring.
    float t = sBase.m_fUTileCount;
    const float fScalar = GetEffectiveSizeScalar();
    const float fRoot =
        fScalar != 0.0f && m_fClampedRadius / fScalar > 0.0f ? std::sqrt(m_fClampedRadius / fScalar) : 0.0f;
    if (RecordBool(REC_TEX_BASE_U_LOCK))
    {
        // A whole number of tiles makes the texture meet itself at the seam. In relative mode, 3
        // tiles with a root of 0.5 give 1.5, which rounds to 2.
        t = sBase.m_bUAbsolute ? RoundHalfUp(t) : RoundHalfUp(t * fRoot);
    }
    else if (!sBase.m_bUAbsolute)
    {
        t *= fRoot;
    }
    const int nCorrection = RecordEnumeration(REC_TEX_BASE_U_CORRECTION);

    // C. Displacement settings.
    const float fAmount = RecordFloat(REC_DISPLACEMENT_AMOUNT);
    const float fJagged = RecordFloat(REC_DISPLACEMENT_JAGGEDNESS);
    const int nSource = m_acOffsetProperties[REC_DISPLACEMENT_SOURCE].GetAsRoughness(m_vEdits);
    const bool bOverride = RecordEnumeration(REC_DISPLACEMENT_MAPPING) == 1;
    const float fUTile = static_cast<float>(RecordInt(REC_DISPLACEMENT_U_TILE));
    const float fVTile = RecordFloat(REC_DISPLACEMENT_V_TILE);
    const float fUOffset = RecordFloat(REC_DISPLACEMENT_U_OFFSET);
    const float fVOffset = RecordFloat(REC_DISPLACEMENT_V_OFFSET);
    const float fOffset = RecordFloat(REC_DISPLACEMENT_OFFSET);
    const float fJaggedTile = RecordFloat(REC_DISPLACEMENT_JAGGEDNESS_TILE);
    CNodeModelHost* pModel = GetModelHost();
    const auto Roughness = [&](float u, float v)
    { return pModel != nullptr ? pModel->GetCompositeRoughness(nSource, m_nBranchMaterialId, u, v) : 0.5f; };

    // The fractions around a ring, kept while the rings have the same vertex count.
    std::vector<float> vFractions;
    std::vector<float> vSteps;
    for (std::size_t i = 0; i < vSamples.size(); ++i)
    {
        const CSpineVertex& cSample = vSamples[i];
        const int n = cSample.m_nBranchVertexCount;
        // Skips samples without a ring and rings that would reach past the skin. The sum is made
        // in 64 bits so that it cannot overflow.
        if (cSample.m_nBranchVertexStart < 0 || n < 1 ||
            static_cast<std::uint64_t>(cSample.m_nBranchVertexStart) + static_cast<std::uint64_t>(n) >
                ullSkinVertices)
        {
            continue;
        }
        if (vFractions.size() != static_cast<std::size_t>(n))
        {
            vFractions.resize(static_cast<std::size_t>(n));
            for (int k = 0; k < n; ++k)
            {
                // The fractions run from 0 at the first vertex to 1 at the seam vertex: five
                // vertices give 0, 0.25, 0.5, 0.75 and 1.
                vFractions[static_cast<std::size_t>(k)] =
                    n > 1 ? static_cast<float>(k) / static_cast<float>(n - 1) : 0.0f;
            }
        }
        const float* pFractions = vFractions.data();
        CSkinVertex* pRing = pVertices + cSample.m_nBranchVertexStart;
        CSkinVertexExtra* pRingExtras = pExtras + cSample.m_nBranchVertexStart;
        for (int k = 0; k < n; ++k)
        {
            const float f = pFractions[k];
            // A tile count of 0, which rounding can produce, is treated as one tile. The twist
            // adds the same amount around the ring, so it turns the texture without stretching it.
            pRing[k].m_fU = (t != 0.0f ? t * f : f) + sBase.m_fUOffset + cSample.m_fBaseV * sBase.m_fUTwist;
            pRing[k].m_fV = cSample.m_fBaseV;
        }
        if (nCorrection == 1)
        {
            // Mode 1 measures the ring before displacement, so the roughness lookups below already
            // use the corrected U.
            CorrectU(pRing, n, vSteps);
        }

        // The welded first ring has been placed by Weld; displacing it would pull it away from
        // that position.
        const bool bWeldRing = ePart == PART_MAIN && i == 0 && m_bWelded;
        if (!bWeldRing)
        {
            const float fAmountHere = fAmount * RecordProfile(REC_DISPLACEMENT_AMOUNT, cSample.m_fPercent) *
                                      cSample.m_fDisplacementScale;
            const float j = fJagged * RecordProfile(REC_BRANCH_RADIUS, cSample.m_fPercent);
            float fHalf = 0.0f;
            if (i >= 2)
            {
                const float fBefore = cSample.m_fLength - vSamples[i - 1].m_fLength;
                // Half the smaller gap to the neighbouring rings limits the shift along the axis,
                // so that two rings moving towards each other do not cross: gaps of 1 and 0.6 give
                // 0.3. The first two rings keep a limit of 0 and get no jaggedness.
                fHalf = 0.5f * (i + 1 < vSamples.size()
                                    ? std::min(fBefore, vSamples[i + 1].m_fLength - cSample.m_fLength)
                                    : fBefore);
            }
            const OrlVec3 vecAxis = cSample.m_mFrame * OrlVec3::kUnitZ;
            const float fJaggedProfile =
                j != 0.0f ? RecordProfile(REC_DISPLACEMENT_JAGGEDNESS, cSample.m_fPercent) : 0.0f;
            // The seam vertex takes the first vertex's position and V below: it is not displaced.
            const int nDisplaced = n > 1 ? n - 1 : n;
            for (int k = 0; k < nDisplaced; ++k)
            {
                CSkinVertex& cVertex = pRing[k];
                const float f = pFractions[k];
                const float mu = bOverride ? f : cVertex.m_fU;
                const float mv = bOverride ? cSample.m_fPercent : cVertex.m_fV;
                if (fAmount != 0.0f)
                {
                    const float r = Roughness(fUTile * mu + fUOffset, fVTile * mv - fVOffset);
                    // Scales the vertex's distance from the ring centre: roughness 0.8, offset 0
                    // and amount 0.5 give 1.15, so the vertex moves outwards by 15 percent.
                    const float fFactor = 1.0f + (r - 0.5f + fOffset) * fAmountHere;
                    cVertex.m_vecPosition =
                        cSample.m_vPosition + (cVertex.m_vecPosition - cSample.m_vPosition) * fFactor;
                }
                if (j != 0.0f)
                {
                    const float r2 = Roughness((fUTile * mu + fUOffset) * fJaggedTile,
                                               (fVTile * mv - fVOffset) * fJaggedTile);
                    float h = std::min(std::max(j * (r2 - 0.5f), -fHalf), fHalf);
                    h *= fJaggedProfile;
                    cVertex.m_vecPosition = cVertex.m_vecPosition + vecAxis * h;
                    if (sBase.m_bVAbsolute)
                    {
                        const float d = cSample.m_fLength;
                        if (d != 0.0f)
                        {
                            // V is stretched in step with the length: V = 1 at length 2 moved by
                            // 0.1 becomes 1.05. A length of 0 is left out to avoid dividing by it.
                            cVertex.m_fV = cVertex.m_fV * (h + d) / d;
                        }
                    }
                    else
                    {
                        cVertex.m_fV += h * sBase.m_fVScale * 0.075f;
                    }
                }
            }
        }
        if (n > 1)
        {
            // Closes the ring after displacement. U is not copied, because the seam vertex needs
            // the far end of the texture range while sharing the place of the first.
            pRing[n - 1].m_vecPosition = pRing[0].m_vecPosition;
            pRing[n - 1].m_fV = pRing[0].m_fV;
        }
        for (int k = 0; k < n; ++k)
        {
            // When the level collapses, the vertices of a ring share its centre as their target;
            // otherwise the target is the final displaced position.
            pRing[k].m_vecLodPosition = m_bCollapseLod ? cSample.m_vPosition : pRing[k].m_vecPosition;
            pRing[k].m_sWindData = cSample.m_sWindData;
        }
        if (nCorrection == 2)
        {
            // Mode 2 measures the ring after displacement and seam closing, so U follows the final
            // shape.
            CorrectU(pRing, n, vSteps);
        }
        for (int k = 0; k < n; ++k)
        {
            // Stored after both corrections; every vertex of the ring carries the same pair, the U
            // of its first and last vertex.
            pRingExtras[k].m_afInterpolatedValues[0] = pRing[0].m_fU;
            pRingExtras[k].m_afInterpolatedValues[1] = pRing[n - 1].m_fU;
        }
    }
}
