#include "generators/subdiv/CSubDivNode.h"

#include "model/node/CNodeHost.h"

#include "framework/OrlMathConstants.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// The cap of a sub-division node: Catmull-Clark faces only, over the last band. The last ring is lifted
// along the end's axis by the cap roughness and slope, a skirt of one band (three with a lip) turns the rim
// inwards, inner rings narrow it towards the raised centre and a fan of quads closes it. The cap adds faces
// only; of the vertices it moves only those of the last ring.

namespace
{
// One entry of a skirt ring: its position, its distance from the rim along the skirt and its angle
// around the axis (radians).
struct SCapHelper
{
    OrlVec3 m_vecPosition{0.0f, 0.0f, 0.0f};
    float m_fDistance = 0.0f;
    float m_fAngle = 0.0f;
};

float Clamp01(float f)
{
    return f > 0.0f ? std::min(f, 1.0f) : 0.0f;
}

// The rotation of a texture position by fTurns turns, as its first two axes (x, y) each.
void TextureRotation(float fTurns, float afRotation[2][2])
{
    OrlMatrix3 mat;
    mat.RotateZ(360.0f * fTurns);
    const OrlVec3 X = mat.Column(0);
    const OrlVec3 Y = mat.Column(1);
    afRotation[0][0] = X.x;
    afRotation[0][1] = X.y;
    afRotation[1][0] = Y.x;
    afRotation[1][1] = Y.y;
}
} // namespace

void CSubDivNode::ComputeCapQuads()
{
    m_nCapRingCount = 0;
    const std::size_t k = m_vSamples.size();
    if (k < 2)
    {
        return;
    }
    const CSpineVertex& L = m_vSamples[k - 1];
    const CSpineVertex& P = m_vSamples[k - 2];
    const int nRing = L.m_nBranchVertexCount;
    const std::size_t uiFirst = static_cast<std::size_t>(std::max(m_nFirstCapQuad, 0));
    if (nRing < 2 || uiFirst + static_cast<std::size_t>(nRing) > m_vFaces.size())
    {
        return;
    }
    const std::size_t n = static_cast<std::size_t>(nRing);
    const float fN = static_cast<float>(nRing);
    const float R = L.m_fRadius;

    // Set-up: the axis, the V gradient, the skirt's shape and the texture rotations.
    const OrlVec3 vecStep = L.m_vPosition - P.m_vPosition;
    const float s = vecStep.Length();
    const OrlVec3 A = s > 0.0f ? vecStep * (1.0f / s) : OrlVec3(0.0f, 0.0f, 0.0f);
    const float g = s > 0.0f ? (L.m_fBaseV - P.m_fBaseV) / s : 1.0f;
    const float fBorder = Clamp01(RecordFloat(REC_CAP_BORDER));
    const float fLip = RecordFloat(REC_CAP_LIP) * R * fBorder;
    const float fSharpness = RecordFloat(REC_CAP_LIP_SHARPNESS);
    const float fOffset = RecordFloat(REC_CAP_OFFSET);
    const std::size_t H = fLip != 0.0f ? 4 : 2;
    float afSlope[2][2];
    TextureRotation(RecordFloat(REC_CAP_ANGLE), afSlope);
    const float c0 = afSlope[0][0];
    const float s0 = afSlope[0][1];
    const float fSlope = RecordFloat(REC_CAP_SLOPE);
    float D[2][2];
    TextureRotation(RecordFloat(REC_DISP_CAP_ANGLE), D);
    const float a = RecordFloat(REC_DISP_CAP_AMOUNT) * R * RecordProfile(REC_DISP_CAP_AMOUNT, 0.0f);
    const float fCoverage = Clamp01(RecordFloat(REC_TEX_CAP_COVERAGE));
    const float fTile = RecordFloat(REC_DISP_CAP_UV_TILE);
    const float fUOffset = RecordFloat(REC_DISP_CAP_U_OFFSET);
    const float fVOffset = RecordFloat(REC_DISP_CAP_V_OFFSET);
    const int nSource = m_acOffsetProperties[REC_DISP_CAP_SOURCE].GetAsRoughness(m_vEdits);
    const CNodeModelHost* pModel = GetModelHost();

    // The rim: every last-band corner on the last ring lifted along the axis.
    const auto Lift = [&](std::size_t j)
    {
        const float fPhi = c_fTwoPi * static_cast<float>(j) / fN;
        const float x = std::cos(fPhi) * fCoverage * fTile + fUOffset;
        const float y = std::sin(fPhi) * fCoverage * fTile + fVOffset;
        const float u = x * D[0][0] + y * D[1][0];
        const float v = x * D[0][1] + y * D[1][1];
        const float r =
            pModel != nullptr ? pModel->GetCompositeRoughness(nSource, m_nCapMaterialId, u, v) : 0.5f;
        return (r - 0.5f) * a + fSlope * R * (c0 * std::cos(fPhi) + s0 * std::sin(fPhi) + 1.0f) * 0.5f;
    };
    const std::size_t uiLastRing = (k - 1) * n;
    OrlVec3 vecCentre(0.0f, 0.0f, 0.0f);
    for (std::size_t i = 0; i < n; ++i)
    {
        SSubDivFace& sFace = m_vFaces[uiFirst + i];
        const float F1 = Lift(i);
        sFace[1].m_vecPosition = sFace[1].m_vecPosition + A * F1;
        sFace[1].m_fV += F1 * g;
        if (uiLastRing + i < m_vVertices.size())
        {
            CSubDivVertex& sVertex = m_vVertices[uiLastRing + i];
            sVertex.m_vecPosition = sFace[1].m_vecPosition;
            sVertex.m_afSurfaceValues[0] = sFace[1].m_fU;
            sVertex.m_afSurfaceValues[1] = sFace[1].m_fV;
        }
        // The last column's corner 0 is vertex 0 again: the same lift, so that the ring stays closed.
        const float F0 = Lift(i + 1 < n ? i + 1 : 0);
        sFace[0].m_vecPosition = sFace[0].m_vecPosition + A * F0;
        sFace[0].m_fV += F0 * g;
        vecCentre = vecCentre + sFace[0].m_vecPosition + sFace[0].m_vecDisplacement;
    }
    vecCentre = vecCentre * (1.0f / fN);
    m_vCapVector = vecCentre;

    // Every cap face: owned, in use, not takeable, percent 1 and the end's relax weight on each corner.
    const float fRelax =
        RecordFloat(REC_INTERSECTION_RELAX_SCALE) * R * RecordProfile(REC_INTERSECTION_RELAX_SCALE, 1.0f);
    const auto NewFace = [&](std::int32_t nPart) -> SSubDivFace&
    {
        m_vFaces.emplace_back();
        SSubDivFace& sFace = m_vFaces.back();
        sFace.m_pOwner = this;
        sFace.m_nPart = nPart;
        sFace.m_bActive = true;
        sFace.m_bQuad = false;
        for (SSubDivCorner& sCorner : sFace)
        {
            sCorner.m_fPercent = 1.0f;
            sCorner.m_fRelaxWeight = fRelax;
        }
        return sFace;
    };
    const auto CopyWind = [](SSubDivCorner& sCorner, const SSubDivCorner& sFrom)
    {
        sCorner.m_afWind[0] = sFrom.m_afWind[0];
        sCorner.m_afWind[1] = sFrom.m_afWind[1];
    };

    // The skirt rings, n + 1 entries each (the last a copy of the first at a full turn).
    std::vector<std::vector<SCapHelper>> vRings(H, std::vector<SCapHelper>(n + 1));
    for (std::size_t h = 0; h < H; ++h)
    {
        float f = static_cast<float>(h) / static_cast<float>(H - 1);
        if (H == 4 && h == 1)
        {
            f *= 1.0f - fSharpness;
        }
        else if (H == 4 && h == 2)
        {
            f += (1.0f - f) * fSharpness;
        }
        for (std::size_t j = 0; j <= n; ++j)
        {
            SCapHelper& sEntry = vRings[h][j];
            const OrlVec3& vecRim = m_vFaces[uiFirst + (j < n ? j : 0)][1].m_vecPosition;
            sEntry.m_vecPosition = vecRim + (vecCentre - vecRim) * (fBorder * f) + A * (f * R * fOffset);
            if (H == 4 && (h == 1 || h == 2))
            {
                sEntry.m_vecPosition = sEntry.m_vecPosition + A * fLip;
            }
            sEntry.m_fAngle = c_fTwoPi * static_cast<float>(j) / fN;
            if (h > 0)
            {
                sEntry.m_fDistance = vRings[h - 1][j].m_fDistance +
                                     vRings[h - 1][j].m_vecPosition.DistanceTo(sEntry.m_vecPosition);
            }
        }
    }

    // The skirt faces, band by band; they carry the side's texture coordinates on.
    for (std::size_t b = 0; b + 1 < H; ++b)
    {
        for (std::size_t col = 0; col < n; ++col)
        {
            const SSubDivFace sRim = m_vFaces[uiFirst + col];
            SSubDivFace& sFace = NewFace(0);
            const SCapHelper* apEntry[4] = {&vRings[b + 1][col + 1], &vRings[b + 1][col], &vRings[b][col],
                                            &vRings[b][col + 1]};
            for (std::size_t c = 0; c < 4; ++c)
            {
                const SSubDivCorner& sFrom = sRim[c == 0 || c == 3 ? 0 : 1];
                SSubDivCorner& sCorner = sFace[c];
                sCorner.m_vecPosition = apEntry[c]->m_vecPosition;
                sCorner.m_fU = sFrom.m_fU;
                sCorner.m_fV = sFrom.m_fV + apEntry[c]->m_fDistance * g;
                sCorner.m_vecDisplacement = sFrom.m_vecDisplacement;
                CopyWind(sCorner, sFrom);
            }
        }
    }
    m_nCapRingCount = static_cast<std::int32_t>(m_vFaces.size() - n);

    // The inner rings between the border ring and the raised centre, with the disc's coordinates.
    const OrlVec3 vecRaised = vecCentre + A * (R * fOffset);
    float T[2][2];
    TextureRotation(RecordFloat(REC_TEX_CAP_ANGLE), T);
    const auto DiscUV = [&](SSubDivCorner& sCorner, float fAngle, float fRho)
    {
        const float x = std::cos(fAngle) * fRho;
        const float y = std::sin(fAngle) * fRho;
        sCorner.m_fU = (x * T[0][0] + y * T[1][0] + 1.0f) * 0.5f;
        sCorner.m_fV = (x * T[0][1] + y * T[1][1] + 1.0f) * 0.5f;
    };
    const int c = std::max(RecordInt(REC_SEGMENTS_CAP_RINGS), 1);
    const float fC = static_cast<float>(c);
    const std::size_t uiBorder = static_cast<std::size_t>(m_nCapRingCount);
    const std::vector<SCapHelper>& vBorder = vRings.back();
    for (int t = 0; t + 1 < c; ++t)
    {
        const float t0 = static_cast<float>(t) / fC;
        const float t1 = static_cast<float>(t + 1) / fC;
        for (std::size_t col = 0; col < n; ++col)
        {
            const SSubDivFace sBase = m_vFaces[uiBorder + col];
            const SSubDivFace sRim = m_vFaces[uiFirst + col];
            SSubDivFace& sFace = NewFace(1);
            const float afT[4] = {t1, t1, t0, t0};
            for (std::size_t q = 0; q < 4; ++q)
            {
                const bool bNext = q == 0 || q == 3;
                const SSubDivCorner& sFrom = sBase[bNext ? 0 : 1];
                SSubDivCorner& sCorner = sFace[q];
                sCorner.m_vecPosition = sFrom.m_vecPosition + (vecRaised - sFrom.m_vecPosition) * afT[q];
                sCorner.m_vecDisplacement = sFrom.m_vecDisplacement * (1.0f - afT[q]);
                DiscUV(sCorner, vBorder[bNext ? col + 1 : col].m_fAngle, fCoverage * (1.0f - afT[q]));
                CopyWind(sCorner, sRim[bNext ? 0 : 1]);
            }
        }
    }

    // The centre fan over the innermost band: one quad for every two columns.
    const std::size_t uiInner = m_vFaces.size() - n;
    const float fRho = fCoverage / fC;
    for (std::size_t col = 0; col + 1 < n; col += 2)
    {
        const SSubDivFace sLeft = m_vFaces[uiInner + col];
        const SSubDivFace sRight = m_vFaces[uiInner + col + 1];
        const SSubDivFace sRim = m_vFaces[uiFirst + col];
        SSubDivFace& sFace = NewFace(1);
        const SSubDivCorner* apFrom[4] = {&sRight[0], nullptr, &sLeft[1], &sLeft[0]};
        const float afAngle[4] = {vBorder[col + 2].m_fAngle, 0.0f, vBorder[col].m_fAngle,
                                  vBorder[col + 1].m_fAngle};
        for (std::size_t q = 0; q < 4; ++q)
        {
            SSubDivCorner& sCorner = sFace[q];
            if (apFrom[q] == nullptr)
            {
                sCorner.m_vecPosition = vecRaised;
                sCorner.m_fU = 0.5f;
                sCorner.m_fV = 0.5f;
            }
            else
            {
                sCorner.m_vecPosition = apFrom[q]->m_vecPosition;
                sCorner.m_vecDisplacement = apFrom[q]->m_vecDisplacement;
                DiscUV(sCorner, afAngle[q], fRho);
            }
            CopyWind(sCorner, sRim[q == 0 || q == 3 ? 0 : 1]);
        }
    }
}
