// The frond's lighting passes over a built skin: the parent's puffiness, the fixed local adjustment and
// the global blend. Each turns a vertex's normal, binormal and tangent together and leaves positions
// alone.
#include "generators/card/CFrondNode.h"
#include "generators/kind/GlobalLighting.h"
#include "generators/kind/KindVectors.h"

#include "geometry/CSkinVertex.h"

#include <cmath>

namespace
{
using dvkind::Normalized;

// Normal, binormal and tangent of every vertex of the skin times matTurn.
void TurnSkin(CSkin& cSkin, const OrlMatrix3& matTurn)
{
    CSkinVertex* pVertices = cSkin.GetVertices();
    for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
    {
        CSkinVertex& cVertex = pVertices[i];
        cVertex.m_vecNormal = matTurn * cVertex.m_vecNormal;
        cVertex.m_vecBinormal = matTurn * cVertex.m_vecBinormal;
        cVertex.m_vecTangent = matTurn * cVertex.m_vecTangent;
    }
}
} // namespace

// Turns each front-skin normal toward, or for a negative amount away from, the direction leading
// from the anchor to the vertex. The back skin is not touched here.
void CFrondNode::ComputeParentPuffiness(SLod& sLod)
{
    float A = RecordFloat(REC_PUFFINESS_AMOUNT);
    if (A == 0.0f || m_vSuperVertices.empty())
    {
        return;
    }
    // The sign only picks the direction; the size scales the turn, so -0.5 turns as far as 0.5 but
    // toward the opposite direction.
    const bool bInward = A < 0.0f;
    A = std::fabs(A);
    OrlVec3 P;
    const int nAnchor = RecordEnumeration(REC_PUFFINESS_ANCHOR);
    // The record's number is range-checked before the cast, and a failed anchor leaves the skin as
    // it was.
    if (nAnchor < ANCHOR_GLOBAL || nAnchor > ANCHOR_SURFACE_Z ||
        !ComputeAnchor(static_cast<EAnchorType>(nAnchor), P, 0.0f, 0.0f, false, false))
    {
        return;
    }
    const OrlVec3 F = m_vSuperVertices.front().m_mFrame * OrlVec3::kUnitZ;
    CSkin& cSkin = sLod.m_cSkin;
    CSkinVertex* pVertices = cSkin.GetVertices();
    const CSkinVertexExtra* pExtras = cSkin.GetExtras();
    for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
    {
        CSkinVertex& cVertex = pVertices[i];
        OrlVec3 d = cVertex.m_vecPosition - P;
        if (bInward)
        {
            d = d * -1.0f;
        }
        // A vertex almost on the anchor has no usable direction, so it takes the first row's Z
        // axis, whichever sign the amount has.
        d = d.LengthSquared() < 0.001f * m_fMaxRibExtent ? F : Normalized(d);
        const OrlVec3 vecAxis = Normalized(cVertex.m_vecNormal.Cross(d));
        // The turn is a share of the angle still open: 60 degrees with amount 0.5 and profile 1
        // gives 30.
        const float fAngle = cVertex.m_vecNormal.AngleTo(d) * A *
                             RecordProfile(REC_PUFFINESS_AMOUNT, pExtras[i].m_afInterpolatedValues[0]);
        // A normal parallel or opposite to the direction gives a zero cross product, hence no axis
        // to turn about.
        if (vecAxis.LengthSquared() == 0.0f || fAngle == 0.0f)
        {
            continue;
        }
        OrlMatrix3 matTurn(true);
        matTurn.Rotate(vecAxis, fAngle);
        cVertex.m_vecNormal = matTurn * cVertex.m_vecNormal;
        cVertex.m_vecBinormal = matTurn * cVertex.m_vecBinormal;
        cVertex.m_vecTangent = matTurn * cVertex.m_vecTangent;
    }
}

void CFrondNode::ApplyLightingAdjustments(SLod& sLod)
{
    const float U = RecordFloat(REC_ADJUST_UP);
    const float R = RecordFloat(REC_ADJUST_RIGHT);
    const float O = RecordFloat(REC_ADJUST_OUT);
    if (U == 0.0f && R == 0.0f && O == 0.0f)
    {
        return;
    }
    OrlMatrix3 M(true);
    // The records count in half turns, so 0.5 is 90 degrees. Rotations do not commute: changing
    // the X, Z, Y order changes the result when several are set.
    M.RotateX(U * 180.0f);
    M.RotateZ(O * -180.0f);
    M.RotateY(R * 180.0f);
    TurnSkin(sLod.m_cSkin, M);
    if (sLod.m_cBackSkin.GetNumVertices() > 0)
    {
        TurnSkin(sLod.m_cBackSkin, M);
    }
}

// Takes a single skin instead of a level, so the caller chooses which one is blended.
void CFrondNode::ComputeGlobalLighting(CSkin& cSkin)
{
    dvkind::ApplyKindGlobalLighting(*this, cSkin);
}
