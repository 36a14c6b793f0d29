/*
 * Turns the sampled spine into cage vertices in two passes, the first writing radius and V into
 * each sample and the second reading them back to place the points. A parent loop fixes the ring
 * size, turns the first ring to match it and receives displacements of its own. Positions and
 * displacements stay apart: later steps add to a vertex's or corner's offset and leave its
 * position alone. The two relax methods work on faces that must already have been built, with the
 * join faces first and the first band after them, and both do nothing without a parent loop.
 */
#include "generators/kind/LengthSegmentRelax.h"
#include "generators/spine/CSpineNode.h"
#include "generators/subdiv/CSubDivNode.h"

#include "model/node/CNodeHost.h"
#include "model/node/COffsetProperty.h"

#include "framework/CRandom.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlConsole.h"
#include "framework/OrlMathConstants.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

// The ring pass of a sub-division node: one ring of cage vertices per sample of the sampled spine, with
// their texture coordinates, outward directions, displacements and relax weights, the flare lobes they
// are pushed out by, and the relaxation of the first ring towards the hole of a sub-division parent.

namespace
{
// floor(x + 0.5) while that is exact in float; larger values (and NaN) stay as they are.
float Near(float x)
{
    // From 2^23 upwards a float has no fraction left, so there is nothing to round. Halves go up:
    // 2.5 gives 3 and -2.5 gives -2. NaN fails the comparison and is returned.
    return std::fabs(x + 0.5f) < 8388608.0f ? std::floor(x + 0.5f) : x;
}

// A tile count around the ring is never 0 and always a number.
float TileCount(float x)
{
    // Callers divide by the count or multiply the ring share by it, so a rounded 0.3, which
    // arrives as 0, becomes 1. Negative counts pass through.
    return x == 0.0f || !std::isfinite(x) ? 1.0f : x;
}

OrlVec3 NormalisedOrAsIs(OrlVec3 v)
{
    // A zero vector has no direction and stays zero, which keeps a ring of radius 0 free of NaN
    // normals.
    if (v.LengthSquared() != 0.0f)
    {
        v.Normalize();
    }
    return v;
}

} // namespace

// Maps a roughness value to a seed from 0 to 9998: 0.5 becomes 50000, and 50000 % 9999 is 5. NaN
// and infinity give 0.
unsigned int CSubDivNode::NoiseTableSeed(float r)
{
    const double x = std::trunc(static_cast<double>(r) * 100000.0);
    if (!std::isfinite(x))
    {
        return 0u;
    }
    // The limit lies below 2^63, so the cast to a signed integer is defined. A negative value then
    // wraps modulo 2^64 before the remainder is taken, which keeps the result non-negative.
    if (std::fabs(x) < 9.0e18)
    {
        const auto ullValue = static_cast<std::uint64_t>(static_cast<std::int64_t>(x));
        return static_cast<unsigned int>(ullValue % 9999u);
    }
    // fmod keeps the sign of its first argument, so a negative remainder is lifted by 9999 before
    // the unsigned cast.
    const double dRest = std::fmod(x, 9999.0);
    return static_cast<unsigned int>(dRest < 0.0 ? dRest + 9999.0 : dRest);
}

// Reads the offset as quarter turns and returns degrees from 0 to 360: 1.5 gives 135, and 5 gives
// 450, which wraps to 90. Negative and NaN offsets give 0.
float CSubDivNode::DetailSectorStart(float fOffset)
{
    // In double, so that an offset near the float limit still names a finite angle.
    double dStart = static_cast<double>(fOffset) * 90.0;
    if (!(dStart >= 0.0) || !std::isfinite(dStart))
    {
        return 0.0f;
    }
    if (dStart > 360.0)
    {
        dStart = std::fmod(dStart, 360.0);
        // Whole turns above 360 end at 360 and not at 0, in line with an offset of exactly 4,
        // which never enters this branch. An offset of 8 gives 720, remainder 0, hence 360.
        if (dStart == 0.0)
        {
            dStart = 360.0;
        }
    }
    return static_cast<float>(dStart);
}

// Returns how many samples can keep a ring. Each ring costs its vertices plus one seam vertex, and
// the parent loop is charged once. With a budget of 1000, rings of 9 and a loop of 50, 95 rings
// fit: (1000 - 50) / 10. When the request is too large and fewer than two rings fit, the result is
// 0, since one ring cannot form a band.
std::uint64_t CSubDivNode::RingsWithinBudget(std::uint64_t ullSamples, int nRing, std::uint64_t ullLoop)
{
    const std::uint64_t ullRing = static_cast<std::uint64_t>(std::max(nRing, 0)) + 1;
    // The division comes first so that the product on the right is evaluated only when it cannot
    // overflow.
    if (ullSamples <= c_ullMaxVertices / ullRing && ullSamples * ullRing + ullLoop <= c_ullMaxVertices)
    {
        return ullSamples;
    }
    const std::uint64_t ullKept = ullLoop < c_ullMaxVertices ? (c_ullMaxVertices - ullLoop) / ullRing : 0;
    return ullKept < 2 ? 0 : std::min(ullKept, ullSamples);
}

int CSubDivNode::RingSize() const
{
    // One ring vertex per loop vertex, odd counts included, because the two are paired by index
    // later on.
    if (!m_vParentVertices.empty())
    {
        return static_cast<int>(m_vParentVertices.size());
    }
    // Held to the record's range before it is made even, so that no count overflows.
    const int nRadial = std::min(std::max(RecordInt(REC_SEGMENTS_RADIAL), 3), 100000);
    // An odd count goes up to the next even one, so the lowest setting of 3 yields 4.
    return nRadial % 2 != 0 ? nRadial + 1 : nRadial;
}

// Finds the turn, in degrees, that lines the first ring up with the parent loop. It builds an
// unturned trial ring, flattens the loop into that ring's plane and averages the signed angles
// between edges of equal index; edge angles of 10, 10, -5 and 5 give 5. It needs a loop of n
// vertices and the first sample's radius, so it can run only after the first pass of ComputeRings.
float CSubDivNode::LoopStartAngle(int n)
{
    const CSpineVertex& cFirst = m_vSamples.front();
    std::vector<OrlVec3> vTrial(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j)
    {
        OrlMatrix3 matTurned = cFirst.m_mFrame;
        matTurned.RotateZ(static_cast<float>(j) / static_cast<float>(n) * 360.0f);
        vTrial[static_cast<std::size_t>(j)] = cFirst.m_vPosition + matTurned.Column(0) * cFirst.m_fRadius;
    }
    // With fewer than three points there is no plane: N stays zero and the projection below leaves
    // the loop vertices where they are.
    OrlVec3 N(0.0f, 0.0f, 0.0f);
    if (n >= 3)
    {
        N = NormalisedOrAsIs((vTrial[1] - vTrial[0]).Cross(vTrial[2] - vTrial[0]));
    }
    std::vector<OrlVec3> vProjected(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j)
    {
        const OrlVec3& v = m_vParentVertices[static_cast<std::size_t>(j)].m_vecPosition;
        // Takes away the part of the vertex that stands off the trial plane, so that a tilted loop
        // adds no tilt to the edge angles.
        vProjected[static_cast<std::size_t>(j)] = v - N * (v - vTrial[0]).Dot(N);
    }
    const OrlVec3 Y = NormalisedOrAsIs(m_matStartOrientation * OrlVec3(0.0f, 1.0f, 0.0f));
    float fSum = 0.0f;
    for (int j = 0; j < n; ++j)
    {
        const std::size_t a0 = static_cast<std::size_t>(j);
        const std::size_t a1 = static_cast<std::size_t>((j + 1) % n);
        const OrlVec3 a = NormalisedOrAsIs(vProjected[a1] - vProjected[a0]);
        const OrlVec3 b = NormalisedOrAsIs(vTrial[a1] - vTrial[a0]);
        const float fAlpha = b.AngleTo(a);
        const OrlVec3 c = NormalisedOrAsIs(b.Cross(a));
        // The sign comes from the cross product, measured against the node's start Y axis, so
        // turns in opposite directions cancel in the mean.
        fSum += c.Dot(Y) >= 0.0f ? fAlpha : -fAlpha;
    }
    float fStartAngle = fSum / static_cast<float>(n);
    if (IsHandDrawn())
    {
        fStartAngle += 90.0f;
    }
    // Runs on this path only, that is, with a parent loop; ComputeRings reads m_fBottomV
    // afterwards, when it displaces that loop.
    ComputeBottomV();
    return fStartAngle;
}

// Rebuilds ring vertices, seam vertices, flares, box and parent loop offsets from m_vSamples. The
// order matters: the sample count is cut to the budget before anything is sized by it, the first
// pass writes the radii LoopStartAngle needs, and the flares exist before the second pass sums
// them.
void CSubDivNode::ComputeRings()
{
    m_vParentVertexOffsets.clear();
    m_vFlares.clear();
    // The node's box is that of this pass's ring points.
    m_cBox.MakeEmpty();
    if (GetCage() == nullptr || m_vSamples.empty())
    {
        m_vVertices.clear();
        m_vSeamVertices.clear();
        return;
    }

    // Ring size, held with the samples to the node's vertex budget.
    const int n = RingSize();
    const std::uint64_t m = m_vParentVertices.size();
    const std::uint64_t ullKept = RingsWithinBudget(m_vSamples.size(), n, m);
    if (ullKept < m_vSamples.size())
    {
        OrlError("Sub-division node '%s' asks for %llu rings of %d vertices; %llu are built.\n",
                 GetName().c_str(), static_cast<unsigned long long>(m_vSamples.size()), n,
                 static_cast<unsigned long long>(ullKept < 2 ? 0 : ullKept));
        // The samples are emptied too, so that they stay in step with the vertex lists.
        if (ullKept < 2)
        {
            m_vSamples.clear();
            m_vVertices.clear();
            m_vSeamVertices.clear();
            return;
        }
        // Trimming drops samples from the end, so the rings nearest the start survive.
        m_vSamples.resize(static_cast<std::size_t>(ullKept));
    }
    const std::size_t k = m_vSamples.size();
    // Every ring and seam vertex is written below: the lists keep their storage from the last pass.
    m_vVertices.resize(static_cast<std::size_t>(n) * k);
    // Vertex j of ring i sits at i * n + j. The point that closes a ring has the place of its
    // vertex 0 but a different U, so it is kept in this separate list.
    m_vSeamVertices.resize(k);

    // Texture set-up.
    FillBaseTexCoordValues(m_sBaseTexCoords);
    FillDetailTexCoordValues(m_sDetailTexCoords);
    const STexCoordValues& sBase = m_sBaseTexCoords;
    const STexCoordValues& sDetail = m_sDetailTexCoords;
    const float s = GetEffectiveSizeScalar();
    const float fInverse = s != 0.0f ? 1.0f / s : 0.0f;
    // Relative tile counts grow with the square root of the unscaled radius: at radius 4 and size
    // scalar 1 a count of 3 becomes 6. A size scalar of 0 makes the factor 0, and TileCount then
    // yields 1.
    const float fRadiusScale = std::sqrt(m_fRadius * fInverse);
    // Rounded to a whole number because the seam point's U lies this many tiles past vertex 0; a
    // fraction would show as a break in a repeating texture.
    m_fUTiles =
        TileCount(sBase.m_bUAbsolute ? Near(sBase.m_fUTileCount) : Near(sBase.m_fUTileCount * fRadiusScale));
    const float fDetailTiles =
        sDetail.m_bUAbsolute ? sDetail.m_fUTileCount : sDetail.m_fUTileCount * fRadiusScale;
    // A clamped detail layer covers one sector and does not wrap, so its count may stay
    // fractional; TileCount still keeps it from being 0 as a divisor.
    m_fDetailUTiles = TileCount(sDetail.m_bClampU ? fDetailTiles : Near(fDetailTiles));

    // First pass: ring indices, radii and the V of every ring.
    const auto Curve = [this](int nRecord) { return dvkind::GeneratorProfileCurve(m_pGenerator, nRecord); };
    const auto Profile = [this](int nRecord, OrlBezierSpline* pCurve, float x)
    { return m_acOffsetProperties[nRecord].EvaluateProfile(x, pCurve, m_vEdits); };
    const int nRadiusRecord = RecordEnumeration(REC_BRANCH_RADIUS_STYLE) == SIZE_RELATIVE
                                  ? REC_BRANCH_RELATIVE_RADIUS
                                  : REC_BRANCH_ABSOLUTE_RADIUS;
    OrlBezierSpline* const pRadius = Curve(nRadiusRecord);
    OrlBezierSpline* const pBaseVTile = Curve(REC_TEX_BASE_V_TILE);
    for (std::size_t i = 0; i < k; ++i)
    {
        CSpineVertex& cSample = m_vSamples[i];
        const float p = cSample.m_fPercent;
        const float d = cSample.m_fLength;
        cSample.m_nBranchVertexStart = static_cast<std::int32_t>(i * static_cast<std::size_t>(n));
        cSample.m_nBranchVertexCount = n;
        // A profile that dips below zero gives radius 0 and not a ring turned inside out.
        const float R = std::max(0.0f, m_fRadius * Profile(nRadiusRecord, pRadius, p));
        cSample.m_fRadius = R;
        cSample.m_fBaseRadius = R;
        // Absolute V follows the position along the spine as a fraction, relative V follows its
        // length. With a length of 10, a scale of 2 and no offset, the relative form gives 10 * 2
        // * 0.075 = 1.5.
        cSample.m_fBaseV =
            sBase.m_bVAbsolute
                ? Profile(REC_TEX_BASE_V_TILE, pBaseVTile, p) * p * sBase.m_fVScale + sBase.m_fVOffset
                : sBase.m_fVScale * d * 0.075f + sBase.m_fVOffset;
        cSample.m_fDetailV = sDetail.m_bVAbsolute ? p * sDetail.m_fVScale + sDetail.m_fVOffset
                                                  : d * sDetail.m_fVScale * 0.075f + sDetail.m_fVOffset;
    }

    // Ring start angle: with a parent loop, the mean turn that lines the first ring up with the loop.
    float fStartAngle = 0.0f;
    if (m > 0)
    {
        fStartAngle = LoopStartAngle(n);
    }

    // The values of the second pass.
    const float A = RecordFloat(REC_DISP_BRANCH_AMOUNT);
    const float o = RecordFloat(REC_DISP_BRANCH_OFFSET);
    const float fDispUOffset = RecordFloat(REC_DISP_BRANCH_U_OFFSET);
    const float fDispVOffset = RecordFloat(REC_DISP_BRANCH_V_OFFSET);
    const float fDispUTile = static_cast<float>(RecordInt(REC_DISP_BRANCH_U_TILE));
    const float fDispVTile = RecordFloat(REC_DISP_BRANCH_V_TILE);
    const float fPinch = RecordFloat(REC_FLARES_PINCH);
    const float fTwist = RecordFloat(REC_FLARES_TWIST);
    const float fRelaxScale = RecordFloat(REC_INTERSECTION_RELAX_SCALE);
    ComputeFlareEntries();
    const bool bInternalFlares = RecordEnumeration(REC_FLARES_STYLE) == 1;
    const float S = RecordFloat(REC_SQUEEZE_AMOUNT);
    const float Dv = RecordFloat(REC_SQUEEZE_VERTICAL_DAMPENING);
    // The seed here is a placeholder; the generator is replaced before its first draw, once the
    // first roughness is known.
    CRandom cNoise(0u);

    const bool bOverride = RecordEnumeration(REC_DISP_BRANCH_MAPPING) == 1;
    const int nSource = m_acOffsetProperties[REC_DISP_BRANCH_SOURCE].GetAsRoughness(m_vEdits);
    CNodeModelHost* pModel = GetModelHost();
    const auto Roughness = [&](float u, float v)
    { return pModel != nullptr ? pModel->GetCompositeRoughness(nSource, m_nMaterialId, u, v) : 0.5f; };
    OrlBezierSpline* const pAmount = Curve(REC_DISP_BRANCH_AMOUNT);
    OrlBezierSpline* const pDirection = Curve(REC_DISP_BRANCH_DIRECTION_OFFSET);
    OrlBezierSpline* const pSqueeze = Curve(REC_SQUEEZE_AMOUNT);
    OrlBezierSpline* const pDampening = Curve(REC_SQUEEZE_VERTICAL_DAMPENING);
    OrlBezierSpline* const pContribution = Curve(REC_FLARES_CONTRIBUTION);
    OrlBezierSpline* const pRelax = Curve(REC_INTERSECTION_RELAX_SCALE);
    OrlBezierSpline* const pFlareLength = Curve(REC_FLARES_LENGTH);
    OrlBezierSpline* const pFlareHeight = Curve(REC_FLARES_HEIGHT);
    const float fDirectionOffset = RecordFloat(REC_DISP_BRANCH_DIRECTION_OFFSET);
    const auto FlareSum = [&](float a, float d, float p)
    {
        float F = 0.0f;
        for (const CFlare& cFlare : m_vFlares)
        {
            F += cFlare.Distance(c_fTwoPi * a, d, &m_acOffsetProperties[REC_FLARES_LENGTH], pFlareLength,
                                 &m_acOffsetProperties[REC_FLARES_HEIGHT], pFlareHeight, this, fPinch,
                                 fTwist * p);
        }
        return F;
    };

    // The turn of every ring point, the same on every ring.
    std::vector<float> vCos(static_cast<std::size_t>(n) + 1);
    std::vector<float> vSin(static_cast<std::size_t>(n) + 1);
    for (int j = 0; j <= n; ++j)
    {
        const float fRadians =
            (fStartAngle + static_cast<float>(j) / static_cast<float>(n) * 360.0f) * kOrlDegreesToRadians;
        vCos[static_cast<std::size_t>(j)] = std::cos(fRadians);
        vSin[static_cast<std::size_t>(j)] = std::sin(fRadians);
    }

    // Second pass: the ring points.
    float fSmallest = std::numeric_limits<float>::max();
    float fLargest = -std::numeric_limits<float>::max();
    bool bNoiseSeeded = false;
    const bool bWithParent = m > 0;
    for (std::size_t i = 0; i < k; ++i)
    {
        const CSpineVertex& cSample = m_vSamples[i];
        const OrlMatrix3& M = cSample.m_mFrame;
        const OrlVec3& P = cSample.m_vPosition;
        const float p = cSample.m_fPercent;
        const float d = cSample.m_fLength;
        const float R = cSample.m_fRadius;
        const float Vb = cSample.m_fBaseV;
        const float fDispAmp = Profile(REC_DISP_BRANCH_AMOUNT, pAmount, p);
        const float Vdc = ClampDetailT(cSample.m_fDetailV);
        const float f = 2.0f * fDirectionOffset * Profile(REC_DISP_BRANCH_DIRECTION_OFFSET, pDirection, p);
        float fSqueeze = 0.0f;
        if (S > 0.0f)
        {
            const float S2 = S * Profile(REC_SQUEEZE_AMOUNT, pSqueeze, p);
            // h is 0 where the spine runs vertically and 1 where it is level. Dampening therefore
            // weakens the squeeze on upright parts only: with S2 = 0.4 and a dampening of 0.5, an
            // upright ring gets 0.2 and a level one the full 0.4.
            const float h = 1.0f - std::fabs((M * OrlVec3::kUnitZ).Dot(OrlVec3::kUnitZ));
            fSqueeze = S2 + Dv * Profile(REC_SQUEEZE_VERTICAL_DAMPENING, pDampening, p) * (h * S2 - S2);
        }
        const float fContribution = Profile(REC_FLARES_CONTRIBUTION, pContribution, p);
        // Without a parent the weight starts at zero at the base and grows with the square root of
        // the position, reaching half the radius at 0.25. With a parent the first ring has to
        // relax too, so the radius counts in full.
        const float fRelax = (bWithParent ? R : std::sqrt(std::max(p, 0.0f)) * R) *
                             Profile(REC_INTERSECTION_RELAX_SCALE, pRelax, p) * fRelaxScale;
        const OrlVec3 X0 = M.Column(0);
        const OrlVec3 Y0 = M.Column(1);
        for (int j = 0; j <= n; ++j)
        {
            CSubDivVertex& sVertex =
                j < n ? m_vVertices[i * static_cast<std::size_t>(n) + static_cast<std::size_t>(j)]
                      : m_vSeamVertices[i];
            const float a = static_cast<float>(j) / static_cast<float>(n);
            const float fPhi = a * 360.0f;
            CSubDivVertex::SetDefaultValues(&sVertex);
            const OrlVec3 vecAround =
                X0 * vCos[static_cast<std::size_t>(j)] + Y0 * vSin[static_cast<std::size_t>(j)];
            OrlVec3 X = P + vecAround * R;
            // Taken before the squeeze, so the normal and the displacement directions stay those
            // of the round ring.
            const OrlVec3 vecOutward = NormalisedOrAsIs(X - P);
            sVertex.m_vecNormal = vecOutward;
            if (S > 0.0f)
            {
                // Only x and y move towards the spine point; z is kept. A squeeze of 1 puts the
                // whole ring straight above or below that point.
                X.x += (P.x - X.x) * fSqueeze;
                X.y += (P.y - X.y) * fSqueeze;
            }
            sVertex.m_vecPosition = X;
            const float fBaseU = a * m_fUTiles + sBase.m_fUOffset + sBase.m_fUTwist * Vb;
            sVertex.m_afSurfaceValues[0] = fBaseU;
            sVertex.m_afSurfaceValues[1] = Vb;
            if (sDetail.m_bClampU)
            {
                const float w = 360.0f / m_fDetailUTiles;
                float fStart = DetailSectorStart(sDetail.m_fUOffset);
                float fEnd = fStart + w;
                // A sector that would pass 360 is shifted back whole and keeps its width. With 4
                // tiles w is 90, so a start of 315 moves to 270.
                if (fEnd > 360.0f)
                {
                    fEnd = 360.0f;
                    fStart = 360.0f - w;
                }
                // Angles outside the sector take the texture of its nearer edge. In a sector from
                // 270 to 360, angle 300 lies a third of the way from the left clamp value to the
                // right one.
                const float fClamped = std::min(std::max(fPhi, fStart), fEnd);
                sVertex.m_afSurfaceValues[2] =
                    sDetail.m_fClampLeft +
                    (sDetail.m_fClampRight - sDetail.m_fClampLeft) * (fClamped - fStart) / w;
            }
            else
            {
                sVertex.m_afSurfaceValues[2] =
                    sDetail.m_fUOffset + a * m_fDetailUTiles + sDetail.m_fUTwist * Vdc;
            }
            sVertex.m_afSurfaceValues[3] = Vdc;
            sVertex.m_fValue = 0.0f;
            OrlVec3 vecDisplacement(0.0f, 0.0f, 0.0f);

            // Bark roughness along the outward direction, turned by the direction noise.
            const float r =
                bOverride ? Roughness(fDispUOffset + fDispUTile * a, fDispVTile * p - fDispVOffset)
                          : Roughness(fDispUOffset + fDispUTile * fBaseU, fDispVTile * Vb - fDispVOffset);
            // Roughness 0.5 is the zero level when the offset is 0; lower values press the surface
            // in. With r = 0.7, an amount of 0.5, a profile of 1 and a radius of 2 the shift is
            // 0.2.
            const float y = (r - 0.5f + o) * A * fDispAmp * R;
            // Seeding from the first point's roughness lets the same input repeat the same noise.
            if (!bNoiseSeeded)
            {
                cNoise = CRandom(NoiseTableSeed(r));
                bNoiseSeeded = true;
            }
            OrlVec3 vecNoisy = vecOutward;
            // Each point takes three numbers, the seam point included. The sequence runs through
            // all rings, so an added or skipped draw would change every point after it.
            vecNoisy.x += 2.0f * f * cNoise.GetNext() - f;
            vecNoisy.y += 2.0f * f * cNoise.GetNext() - f;
            vecNoisy.z += 2.0f * f * cNoise.GetNext() - f;
            vecDisplacement = vecDisplacement + NormalisedOrAsIs(vecNoisy) * y;

            if (!m_vFlares.empty())
            {
                const float c = fContribution * FlareSum(a, d, p);
                if (bInternalFlares)
                {
                    // Internal flares need the range over the whole node, so nothing is moved yet.
                    fSmallest = std::min(fSmallest, c);
                    fLargest = std::max(fLargest, c);
                }
                else
                {
                    vecDisplacement = vecDisplacement + vecOutward * (c * R);
                }
            }
            sVertex.m_vecOffset = vecDisplacement;
            sVertex.m_fLastValue = fRelax;
            // The box takes the squeezed point without its displacement, which is still held in
            // the offset.
            m_cBox.ExpandAround(X);
        }
    }

    // Internal flares: every ring point moves in by its share of the node's range of flare values.
    if (bInternalFlares && !m_vFlares.empty() && fLargest > fSmallest)
    {
        const float fRange = fLargest - fSmallest;
        for (std::size_t i = 0; i < k; ++i)
        {
            const CSpineVertex& cSample = m_vSamples[i];
            const float fScale =
                cSample.m_fRadius * Profile(REC_FLARES_CONTRIBUTION, pContribution, cSample.m_fPercent);
            for (int j = 0; j <= n; ++j)
            {
                CSubDivVertex& sVertex =
                    j < n ? m_vVertices[i * static_cast<std::size_t>(n) + static_cast<std::size_t>(j)]
                          : m_vSeamVertices[i];
                const float a = static_cast<float>(j) / static_cast<float>(n);
                const float F = FlareSum(a, cSample.m_fLength, cSample.m_fPercent);
                // The largest flare value gives 0 and the smallest -1, so points move inwards.
                // With a contribution of 1 and a range from 1 to 3, a value of 2 moves its point
                // in by half the radius.
                sVertex.m_vecOffset =
                    sVertex.m_vecOffset + sVertex.m_vecNormal * (((F - fSmallest) / fRange - 1.0f) * fScale);
            }
        }
    }

    // The displacement of the parent loop, read from the first ring.
    if (bWithParent)
    {
        const float L0 = Profile(REC_DISP_BRANCH_AMOUNT, pAmount, 0.0f);
        const float R0 = m_vSamples.front().m_fRadius;
        const float p1 = k > 1 ? m_vSamples[1].m_fPercent : 0.0f;
        m_vParentVertexOffsets.resize(static_cast<std::size_t>(m));
        for (int j = 0; j < n; ++j)
        {
            const CSubDivVertex& sVertex = m_vVertices[static_cast<std::size_t>(j)];
            // With the override mapping the loop is sampled at minus the second ring's position,
            // as if it lay one ring spacing before the first ring.
            const float r =
                bOverride
                    ? Roughness(fDispUTile * static_cast<float>(j) / static_cast<float>(n) + fDispUOffset,
                                -p1 * fDispVTile - fDispVOffset)
                    : Roughness(fDispUTile * sVertex.m_afSurfaceValues[0] + fDispUOffset,
                                fDispVTile * m_fBottomV - fDispVOffset);
            m_vParentVertexOffsets[static_cast<std::size_t>(j)] =
                sVertex.m_vecNormal * ((r - 0.5f + o) * A * L0 * R0);
        }
    }
}

// Makes the flare lobes from the node's settings, with the length, width and height values and
// variances taken from the generator's properties. A count of zero or less leaves the list empty,
// and so does a missing generator or a property of another type, which is also reported as an
// error.
void CSubDivNode::ComputeFlareEntries()
{
    m_vFlares.clear();
    const int N = RecordInt(REC_FLARES_NUMBER);
    if (N <= 0)
    {
        return;
    }
    const auto CurveProperty = [this](int nRecord)
    {
        return m_pGenerator != nullptr ? dynamic_cast<const CSplineProperty*>(GetHost()->GetDerivedProperty(
                                             static_cast<unsigned int>(nRecord)))
                                       : nullptr;
    };
    const CSplineProperty* pLength = CurveProperty(REC_FLARES_LENGTH);
    const CSplineProperty* pWidth = CurveProperty(REC_FLARES_WIDTH);
    const CSplineProperty* pHeight = CurveProperty(REC_FLARES_HEIGHT);
    if (pLength == nullptr || pWidth == nullptr || pHeight == nullptr)
    {
        OrlPrint(
            "<error>[INTERNAL ERROR - '%s']Failed to retrieve flare dimension properties from generator.\n",
            GetName().c_str());
        return;
    }
    // The node's settings come first, since the six assignments that follow overwrite their
    // dimension fields.
    CFlare::SLobeSettings sSettings = CFlare::NodeLobeSettings(*this, N);
    sSettings.m_fLengthValue = pLength->m_fValue;
    sSettings.m_fLengthVariance = pLength->m_fVariance;
    sSettings.m_fWidthValue = pWidth->m_fValue;
    sSettings.m_fWidthVariance = pWidth->m_fVariance;
    sSettings.m_fHeightValue = pHeight->m_fValue;
    sSettings.m_fHeightVariance = pHeight->m_fVariance;
    CFlare::MakeLobes(sSettings, m_vFlares);
}

// Evens out the joint between the parent loop and the first ring. The targets are points midway
// between the loop and the second ring, relaxed as a closed ring; the corners where join faces and
// first band meet are then sent there through their offsets. It needs at least 2 * m faces and the
// first ring's vertices from ComputeRings.
void CSubDivNode::RelaxLengthSegments()
{
    const std::size_t m = m_vParentVertices.size();
    if (m == 0 || m_vFaces.size() <= 2 * m - 1)
    {
        return;
    }
    // The second ring's vertices, read from the first band's quads.
    std::vector<OrlVec3> vSecond(m);
    for (std::size_t j = 0; j < m; ++j)
    {
        vSecond[j] = j + 1 < m ? m_vFaces[m + j][1].m_vecPosition : m_vFaces[2 * m - 1][0].m_vecPosition;
    }
    std::vector<OrlVec3> C(m);
    OrlVec3 G(0.0f, 0.0f, 0.0f);
    for (std::size_t j = 0; j < m; ++j)
    {
        C[j] = (m_vParentVertices[j].m_vecPosition + vSecond[j]) * 0.5f;
        G = G + C[j];
    }
    G = G * (1.0f / static_cast<float>(m));
    std::vector<float> D(m);
    for (std::size_t j = 0; j < m; ++j)
    {
        D[j] = G.DistanceTo(C[j]);
    }
    const float fMax = *std::max_element(D.begin(), D.end());
    const float fMin = *std::min_element(D.begin(), D.end());
    // Targets equally far from their centre need no relaxing; the negated form also stops on NaN.
    if (!(fMax - fMin > 0.0f))
    {
        return;
    }
    dvkind::RelaxClosedRing(C, D, (fMax + fMin) * 0.5f);
    // Lives outside Pull because the second call for a face may reuse the share found by the
    // first.
    float t = 1.0f;
    const auto Pull = [&](SSubDivCorner& sJoin, SSubDivCorner& sBand, const OrlVec3& vecParent,
                          const OrlVec3& vecRing, const OrlVec3& vecTarget, bool bKeepOnZero)
    {
        const float d1 = vecParent.DistanceTo(vecTarget);
        const float d2 = vecRing.DistanceTo(vecTarget);
        if (d1 + d2 != 0.0f)
        {
            // The share of the way from the parent vertex to the ring vertex. With d1 = 1 and d2 =
            // 3, t is 0.25, and V values of 2 on the join and 6 on the band both become 5.
            t = d1 / (d1 + d2);
        }
        else if (!bKeepOnZero)
        {
            t = 1.0f;
        }
        // Adds the way to the target on top of the offset already there, so earlier displacement
        // is kept.
        sJoin.m_vecOffset = sJoin.m_vecOffset + (vecTarget - sJoin.m_vecPosition);
        sBand.m_vecOffset = sBand.m_vecOffset + (vecTarget - sBand.m_vecPosition);
        const float fV = t * (sJoin.m_fV - sBand.m_fV) + sBand.m_fV;
        sJoin.m_fV = fV;
        sBand.m_fV = fV;
    };
    for (std::size_t j = 0; j < m; ++j)
    {
        const std::size_t j1 = (j + 1) % m;
        SSubDivFace& sJoin = m_vFaces[j];
        SSubDivFace& sBand = m_vFaces[m + j];
        // Target j is used by corner 1 of this face and by corner 0 of the face before it, so
        // neighbouring faces are sent to the same point.
        Pull(sJoin[1], sBand[2], m_vParentVertices[j].m_vecPosition, m_vVertices[j].m_vecPosition, C[j],
             false);
        Pull(sJoin[0], sBand[3], m_vParentVertices[j1].m_vecPosition, m_vVertices[j1].m_vecPosition, C[j1],
             true);
    }
}

// Smooths the parent loop's side of the join faces. Vertices whose distance from the start
// position is far from the middle of the range move most; corners 2 and 3 of the first m faces
// take up the shift.
void CSubDivNode::RelaxStitchLoop()
{
    const std::size_t m = m_vParentVertices.size();
    if (m == 0 || m_vFaces.size() < m)
    {
        return;
    }
    std::vector<float> D(m);
    std::vector<OrlVec3> C(m);
    for (std::size_t j = 0; j < m; ++j)
    {
        C[j] = m_vParentVertices[j].m_vecPosition;
        D[j] = m_vecStartPosition.DistanceTo(C[j]);
    }
    const float fMax = *std::max_element(D.begin(), D.end());
    const float fMin = *std::min_element(D.begin(), D.end());
    if (!(fMax > fMin))
    {
        return;
    }
    const float fMid = (fMax + fMin) * 0.5f;
    std::vector<float> W(m);
    for (std::size_t j = 0; j < m; ++j)
    {
        // The weight lies between 0 and 1, so no vertex overshoots the mean of its neighbours.
        // Distances from 1 to 3 have the middle 2, and a vertex at 3 gets sqrt(0.5), about 0.71.
        // The middle is above zero because the largest distance exceeds the smallest.
        W[j] = std::sqrt(std::fabs(D[j] - fMid) / fMid);
    }
    const std::vector<OrlVec3> vStart = C;
    for (int nPass = 0; nPass < 5; ++nPass)
    {
        // Each pass reads from a copy, so the result does not depend on which vertex comes first.
        const std::vector<OrlVec3> vBefore = C;
        for (std::size_t j = 0; j < m; ++j)
        {
            // Adding m before subtracting 1 keeps the unsigned index from wrapping at j = 0.
            const OrlVec3 vecMean = (vBefore[(j + m - 1) % m] + vBefore[(j + 1) % m]) * 0.5f;
            C[j] = vBefore[j] + (vecMean - vBefore[j]) * W[j];
        }
    }
    for (std::size_t j = 0; j < m; ++j)
    {
        SSubDivFace& sJoin = m_vFaces[j];
        // Only the shift from the unsmoothed loop is added, so displacement already in the offset
        // survives.
        sJoin[2].m_vecOffset = sJoin[2].m_vecOffset + (C[j] - vStart[j]);
        sJoin[3].m_vecOffset = sJoin[3].m_vecOffset + (C[(j + 1) % m] - vStart[(j + 1) % m]);
    }
}

void CSubDivNode::GetSplitCurve(std::vector<OrlVec2>& vCurve)
{
    // Works on the samples as they stand, so after ComputeRings has trimmed them the curve is
    // built from the remaining ones only.
    CSpineNode::SplitCurve(m_vSamples, vCurve);
}
