/*
 * Shapes the shading frames (normal, binormal, tangent) of a leaf's front skin without moving its
 * vertices. ComputeLightingNormals drives the work: lighting style 1 runs a chain of steps, each
 * building on the frames the one before left, and other styles hand the skin to the global
 * lighting. The two puffiness steps only supply a direction and a fraction per vertex, and a
 * shared routine turns the frames four vertices at a time with SSE2. Unifying, the fixed
 * adjustment and the pull towards world up work one vertex at a time. The puffiness and unify
 * services take a vertex range, so they can also serve a part of a skin.
 */
#include "generators/leaf/CLeafMeshNode.h"

#include "generators/kind/GlobalLighting.h"
#include "generators/kind/KindBoxes.h"
#include "generators/kind/KindVectors.h"

#include "assets/SMeshInfo.h"
#include "geometry/CSkinVertex.h"

#include "framework/OrlPrimitives.h"

#include <emmintrin.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
using dvkind::Normalized;

// Normal, binormal and tangent of a vertex turned about vecAxis by fDegrees.
void TurnVertex(CSkinVertex& sVertex, const OrlVec3& vecAxis, float fDegrees)
{
    // One matrix turns all three vectors, so the angles between them are kept.
    OrlMatrix3 matTurn(true);
    matTurn.Rotate(vecAxis, fDegrees);
    sVertex.m_vecNormal = matTurn * sVertex.m_vecNormal;
    sVertex.m_vecBinormal = matTurn * sVertex.m_vecBinormal;
    sVertex.m_vecTangent = matTurn * sVertex.m_vecTangent;
}

// The vertices [uiFirst, uiFirst + uiCount) of the skin that exist.
unsigned int RangeEnd(const CSkin& cSkin, unsigned int uiFirst, unsigned int uiCount)
{
    // Cuts the range at the skin's end: with 10 vertices, first 8 and count 4 give 10. A first
    // index beyond the end gives an end below it, and loops that test i < end then do nothing.
    return std::min(cSkin.GetNumVertices(), uiFirst + uiCount);
}

// The box of the range's positions; false when it is empty or not a valid box.
bool RangeBox(const CSkin& cSkin, unsigned int uiFirst, unsigned int uiCount, OrlBox3& cBox)
{
    return dvkind::SkinRangeBox(cSkin, uiFirst, RangeEnd(cSkin, uiFirst, uiCount), cBox);
}

// --- Four vertices' turns at once ----------------------------------------------------------------------
// The puffiness turns of four vertices side by side, one vertex to a lane: every lane does the scalar
// operations of OrlVec3, OrlMatrix3::Rotation, the identity's Rotate and TurnVertex in their order, so the
// results are bit for bit those of the one-vertex code; the arc cosine and the sine and cosine are taken
// lane by lane by the same functions.
struct SLanes3
{
    // Each register holds one coordinate of four vertices, and lane j of x, y and z together is
    // the vector of vertex j.
    __m128 x;
    __m128 y;
    __m128 z;
};

// Takes a where the mask is set and b elsewhere. Each mask lane must be all ones or all zeros, as
// the SSE compares produce, because the choice is made bit by bit.
__m128 SelectLanes(__m128 mask, __m128 a, __m128 b)
{
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

// The sum runs as (x + y) + z. Float addition is not associative, so regrouping it could change
// the last bit and break the match with the scalar code.
__m128 DotLanes(const SLanes3& a, const SLanes3& b)
{
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a.x, b.x), _mm_mul_ps(a.y, b.y)), _mm_mul_ps(a.z, b.z));
}

SLanes3 SubtractLanes(const SLanes3& a, const SLanes3& b)
{
    return {_mm_sub_ps(a.x, b.x), _mm_sub_ps(a.y, b.y), _mm_sub_ps(a.z, b.z)};
}

// For parallel vectors the result is zero up to rounding, and NormalizedLanes passes an exact zero
// through unchanged.
SLanes3 CrossLanes(const SLanes3& a, const SLanes3& b)
{
    return {_mm_sub_ps(_mm_mul_ps(a.y, b.z), _mm_mul_ps(a.z, b.y)),
            _mm_sub_ps(_mm_mul_ps(a.z, b.x), _mm_mul_ps(a.x, b.z)),
            _mm_sub_ps(_mm_mul_ps(a.x, b.y), _mm_mul_ps(a.y, b.x))};
}

// OrlVec3::Normalize on every lane: a lane whose squared length is exactly 0 keeps its vector.
SLanes3 NormalizedLanes(const SLanes3& v)
{
    // A zero lane also goes through the division below and yields NaN there. The select discards
    // that value, so no branch is needed.
    const __m128 l2 = DotLanes(v, v);
    const __m128 l = _mm_sqrt_ps(l2);
    const __m128 bZero = _mm_cmpeq_ps(l2, _mm_setzero_ps());
    return {SelectLanes(bZero, v.x, _mm_div_ps(v.x, l)), SelectLanes(bZero, v.y, _mm_div_ps(v.y, l)),
            SelectLanes(bZero, v.z, _mm_div_ps(v.z, l))};
}

// All four pointers are read, so each must point to an existing vertex. The same vertex may appear
// more than once.
SLanes3 GatherLanes(CSkinVertex* const apVertices[4], OrlVec3 CSkinVertex::*pMember)
{
    const OrlVec3& a = apVertices[0]->*pMember;
    const OrlVec3& b = apVertices[1]->*pMember;
    const OrlVec3& c = apVertices[2]->*pMember;
    const OrlVec3& d = apVertices[3]->*pMember;
    return {_mm_setr_ps(a.x, b.x, c.x, d.x), _mm_setr_ps(a.y, b.y, c.y, d.y),
            _mm_setr_ps(a.z, b.z, c.z, d.z)};
}

// M * u for the matrix of nine lanes in column order.
SLanes3 TransformLanes(const __m128 m[9], const SLanes3& u)
{
    // Entry m[3 * column + row]: the x result takes m[0], m[3] and m[6], which is the matrix's
    // first row.
    return {_mm_add_ps(_mm_add_ps(_mm_mul_ps(m[0], u.x), _mm_mul_ps(m[3], u.y)), _mm_mul_ps(m[6], u.z)),
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(m[1], u.x), _mm_mul_ps(m[4], u.y)), _mm_mul_ps(m[7], u.z)),
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(m[2], u.x), _mm_mul_ps(m[5], u.y)), _mm_mul_ps(m[8], u.z))};
}

// The vertices [uiFirst, uiEnd) turned four at a time. fnDirection(P, v, k) gives for the lanes'
// positions P the vectors v whose directions the normals turn toward, the fractions k of the angle and
// the mask of the lanes that turn at all; a vertex turns about its normal crossed with the direction by
// k times the angle between them, as TurnVertex does.
template <class TDirection>
void TurnTowardDirections(CSkinVertex* pVertices, unsigned int uiFirst, unsigned int uiEnd,
                          const TDirection& fnDirection)
{
    const __m128 vecZero = _mm_setzero_ps();
    const __m128 vecOne = _mm_set1_ps(1.0f);
    // Ten vertices from 0 run as blocks at 0, 4 and 8, the last with two real lanes.
    for (unsigned int i = uiFirst; i < uiEnd; i += 4)
    {
        const unsigned int uiLanes = std::min(4u, uiEnd - i);
        CSkinVertex* apVertices[4];
        for (unsigned int j = 0; j < 4; ++j)
        {
            // Lanes past the end repeat the last real vertex, so a block with two left holds 8, 9,
            // 9, 9. The gathers then never read outside the range.
            apVertices[j] = pVertices + i + std::min(j, uiLanes - 1);
        }
        const SLanes3 P = GatherLanes(apVertices, &CSkinVertex::m_vecPosition);
        const SLanes3 n = GatherLanes(apVertices, &CSkinVertex::m_vecNormal);
        SLanes3 v;
        __m128 k;
        const __m128 bTurns = fnDirection(P, v, k);
        // Keeps only the bits of real lanes: with two lanes the mask is 3, so the repeated
        // vertices can neither start a turn nor be written.
        const int nTurns = _mm_movemask_ps(bTurns) & ((1 << uiLanes) - 1);
        if (nTurns == 0)
        {
            continue;
        }
        // The callback's vectors may have any length. A zero one stays zero and makes the divisor
        // below 0, which gives an angle of 0.
        const SLanes3 d = NormalizedLanes(v);
        // OrlVec3::AngleTo: the divisor, the cosine, then lane by lane the arc cosine.
        const __m128 vecDivisor = _mm_mul_ps(_mm_sqrt_ps(DotLanes(n, n)), _mm_sqrt_ps(DotLanes(d, d)));
        const __m128 vecCos = _mm_div_ps(DotLanes(n, d), vecDivisor);
        alignas(16) float afDivisor[4];
        alignas(16) float afCos[4];
        _mm_store_ps(afDivisor, vecDivisor);
        _mm_store_ps(afCos, vecCos);
        alignas(16) float afAlpha[4];
        for (unsigned int j = 0; j < 4; ++j)
        {
            // The angle stays 0 for lanes that do not turn, for a zero divisor and for a cosine of
            // 1 or more. Rounding can push the cosine just outside -1 to 1, where acos gives NaN,
            // so both ends are caught before the call. A cosine of 0 gives 90 degrees.
            float fAlpha = 0.0f;
            if ((nTurns & (1 << j)) != 0 && afDivisor[j] != 0.0f && !(afCos[j] >= 1.0f))
            {
                fAlpha = afCos[j] <= -1.0f ? 180.0f : std::acos(afCos[j]) * kOrlRadiansToDegrees;
            }
            afAlpha[j] = fAlpha;
        }
        // A positive turn about n x d carries n towards d, so the order of the operands sets the
        // direction of the whole effect.
        const SLanes3 a = NormalizedLanes(CrossLanes(n, d));
        // OrlMatrix3::Rotation by the angle times k, lane by lane the sine and the cosine.
        const __m128 vecRadians =
            _mm_mul_ps(_mm_mul_ps(_mm_load_ps(afAlpha), k), _mm_set1_ps(kOrlDegreesToRadians));
        // The fraction is already in the angle: 90 degrees with k = 0.5 gives about 0.785 radians,
        // a turn of 45 degrees.
        alignas(16) float afRadians[4];
        _mm_store_ps(afRadians, vecRadians);
        // Cosine 1 and sine 0 make the identity for lanes that are skipped, so their matrix
        // entries stay harmless.
        alignas(16) float afC[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        alignas(16) float afS[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        for (unsigned int j = 0; j < 4; ++j)
        {
            if ((nTurns & (1 << j)) != 0)
            {
                const float fRadians = afRadians[j];
                afC[j] = std::cos(fRadians);
                afS[j] = std::sin(fRadians);
            }
        }
        const __m128 c = _mm_load_ps(afC);
        const __m128 s = _mm_load_ps(afS);
        // From here the axis-angle matrix is built from t = 1 - cos, the sine and the unit axis a.
        const __m128 t = _mm_sub_ps(vecOne, c);
        const __m128 tx = _mm_mul_ps(t, a.x);
        const __m128 ty = _mm_mul_ps(t, a.y);
        const __m128 tz = _mm_mul_ps(t, a.z);
        const __m128 sx = _mm_mul_ps(s, a.x);
        const __m128 sy = _mm_mul_ps(s, a.y);
        const __m128 sz = _mm_mul_ps(s, a.z);
        const __m128 txy = _mm_mul_ps(tx, a.y);
        const __m128 txz = _mm_mul_ps(tx, a.z);
        const __m128 tyz = _mm_mul_ps(ty, a.z);
        // Stored in column order to suit TransformLanes: the first three entries are the first
        // column. Swapping the signs of the sx, sy and sz terms would turn the frames the other
        // way.
        const __m128 R[9] = {
            _mm_add_ps(_mm_mul_ps(tx, a.x), c), _mm_add_ps(txy, sz), _mm_sub_ps(txz, sy), _mm_sub_ps(txy, sz),
            _mm_add_ps(_mm_mul_ps(ty, a.y), c), _mm_add_ps(tyz, sx), _mm_add_ps(txz, sy), _mm_sub_ps(tyz, sx),
            _mm_add_ps(_mm_mul_ps(tz, a.z), c)};
        // The identity times R, as Rotate makes it: each entry plus the zero products of its column.
        __m128 M[9];
        // The zero products look idle but can affect the bits: -0 plus +0 becomes +0, and a NaN or
        // infinity in one entry spreads through its column. Using R directly could therefore
        // differ from the scalar result.
        for (int nColumn = 0; nColumn < 3; ++nColumn)
        {
            const __m128 r0 = R[3 * nColumn];
            const __m128 r1 = R[3 * nColumn + 1];
            const __m128 r2 = R[3 * nColumn + 2];
            const __m128 z0 = _mm_mul_ps(vecZero, r0);
            const __m128 z1 = _mm_mul_ps(vecZero, r1);
            const __m128 z2 = _mm_mul_ps(vecZero, r2);
            M[3 * nColumn] = _mm_add_ps(_mm_add_ps(r0, z1), z2);
            M[3 * nColumn + 1] = _mm_add_ps(_mm_add_ps(z0, r1), z2);
            M[3 * nColumn + 2] = _mm_add_ps(_mm_add_ps(z0, z1), r2);
        }
        // All three turned vectors are computed before any is stored, from the frame as it was at
        // the start of the block.
        const SLanes3 aTurned[3] = {TransformLanes(M, n),
                                    TransformLanes(M, GatherLanes(apVertices, &CSkinVertex::m_vecBinormal)),
                                    TransformLanes(M, GatherLanes(apVertices, &CSkinVertex::m_vecTangent))};
        OrlVec3 CSkinVertex::*const apMembers[3] = {&CSkinVertex::m_vecNormal, &CSkinVertex::m_vecBinormal,
                                                    &CSkinVertex::m_vecTangent};
        for (int nVector = 0; nVector < 3; ++nVector)
        {
            alignas(16) float afX[4];
            alignas(16) float afY[4];
            alignas(16) float afZ[4];
            _mm_store_ps(afX, aTurned[nVector].x);
            _mm_store_ps(afY, aTurned[nVector].y);
            _mm_store_ps(afZ, aTurned[nVector].z);
            for (unsigned int j = 0; j < uiLanes; ++j)
            {
                // A vertex that does not turn is not written at all, so it keeps its exact old
                // values.
                if ((nTurns & (1 << j)) != 0)
                {
                    apVertices[j]->*apMembers[nVector] = OrlVec3(afX[j], afY[j], afZ[j]);
                }
            }
        }
    }
}
} // namespace

// --- The lighting stage --------------------------------------------------------------------------------

void CLeafMeshNode::ComputeLightingNormals(SLod& sLod, const SMeshInfo& sMesh, int nMeshLod, const SDNA& sDna)
{
    // The back skin is not touched here. Steps run in a fixed order (smoothing, parent puffiness,
    // puffiness, unify, fixed adjustment, world up), and reordering them changes the shading,
    // since each reads the normals left by the last.
    CSkin& cSkin = sLod.m_cFrontSkin;
    const unsigned int uiCount = cSkin.GetNumVertices();
    if (RecordEnumeration(REC_LIGHTING_STYLE) != 1)
    {
        ComputeGlobalLighting(cSkin);
        return;
    }
    if (sDna.m_fSmooth != 0.0f)
    {
        cSkin.SmoothNormals(sDna.m_fSmooth, sDna.m_bMirrored);
    }
    const float fParent = RecordFloat(REC_PUFF_PARENT_AMOUNT);
    // Tested against 0 rather than for being positive, because a negative amount is meaningful: it
    // turns the normals towards the anchor instead of away from it.
    if (fParent != 0.0f)
    {
        OrlVec3 vecAnchor;
        // When no anchor can be computed the step is skipped and the normals pass on unchanged.
        // The fallback choice here is ANCHOR_SURFACE_Z, while the drawing of the anchors falls
        // back to ANCHOR_NONE.
        if (ComputeAnchor(AnchorChoice(REC_PUFF_PARENT_ANCHOR, ANCHOR_SURFACE_Z), vecAnchor,
                          RecordFloat(REC_PUFF_SHIFT_POSITION), RecordFloat(REC_PUFF_SHIFT_AMOUNT), false,
                          false))
        {
            ComputeParentPuffiness(fParent, m_vecLeafPosition, vecAnchor, m_fLeafSize, &cSkin, 0, uiCount);
        }
    }
    const float fPuffiness = RecordFloat(REC_PUFFINESS);
    if (fPuffiness > 0.0f && uiCount > 0)
    {
        ComputePuffiness(fPuffiness, &cSkin, 0, uiCount);
    }
    const float fUnify = RecordFloat(REC_LIGHT_UNIFY);
    if (fUnify > 0.0f && uiCount > 0)
    {
        UnifyNormals(fUnify, &cSkin, 0, uiCount);
    }
    CSkinVertex* pVertices = cSkin.GetVertices();
    const float fUp = RecordFloat(REC_LIGHT_ADJUST_UP);
    const float fOut = RecordFloat(REC_LIGHT_ADJUST_OUT);
    const float fRight = RecordFloat(REC_LIGHT_ADJUST_RIGHT);
    // One rotation serves the whole skin, so the frames turn together by a fixed amount: a record
    // value of 0.5 means 90 degrees. The out and right turns change sign on a reversed leaf, the
    // up turn does not.
    if (fUp != 0.0f || fOut != 0.0f || fRight != 0.0f)
    {
        OrlMatrix3 R(true);
        R.RotateX(fUp * 180.0f);
        if (!m_bReversedFacing)
        {
            R.RotateZ(fOut * 180.0f);
            R.RotateY(fRight * -180.0f);
        }
        else
        {
            R.RotateZ(fOut * -180.0f);
            R.RotateY(fRight * 180.0f);
        }
        for (unsigned int i = 0; i < uiCount; ++i)
        {
            pVertices[i].m_vecNormal = R * pVertices[i].m_vecNormal;
            pVertices[i].m_vecBinormal = R * pVertices[i].m_vecBinormal;
            pVertices[i].m_vecTangent = R * pVertices[i].m_vecTangent;
        }
    }
    const float fWorldUp = RecordFloat(REC_WORLD_UP);
    if (fWorldUp != 0.0f && uiCount > 0)
    {
        // The scales belong to the mesh level the skin was built from. If that level does not
        // exist, the pointer is null and each vertex uses a scale of 1.
        const std::vector<float>* pScales =
            nMeshLod >= 0 && static_cast<std::size_t>(nMeshLod) < sMesh.m_vLods.size()
                ? &sMesh.m_vLods[static_cast<std::size_t>(nMeshLod)].m_vDistanceScales
                : nullptr;
        for (unsigned int i = 0; i < uiCount; ++i)
        {
            // A list shorter than the skin is allowed too: vertices beyond its end get 1.0, which
            // is then the place where the profile is read.
            const float fScale = pScales != nullptr && i < pScales->size() ? (*pScales)[i] : 1.0f;
            const float c = RecordProfile(REC_WORLD_UP, fScale);
            const OrlVec3& n = pVertices[i].m_vecNormal;
            const float a = n.AngleTo(OrlVec3::kUnitZ);
            // Below a thousandth of a degree the cross product with Z is too short to give a
            // reliable axis, and there is nothing worth turning.
            if (a > 0.001f)
            {
                // A normal along X is 90 degrees from Z, so with a profile value of 1 and fWorldUp
                // of 0.5 it rises by 45 degrees. n refers to the normal that TurnVertex
                // overwrites, which works because the axis and angle are worked out before the
                // call.
                TurnVertex(pVertices[i], Normalized(n.Cross(OrlVec3::kUnitZ)), a * c * fWorldUp);
            }
        }
    }
}

// --- Services ------------------------------------------------------------------------------------------

void CLeafMeshNode::ComputePuffiness(float fAmount, CSkin* pSkin, unsigned int uiFirst, unsigned int uiCount)
{
    OrlBox3 cBox;
    // The box covers only the given range, so a part of a larger skin is puffed about its own
    // centre.
    if (pSkin == nullptr || !RangeBox(*pSkin, uiFirst, uiCount, cBox))
    {
        return;
    }
    const OrlVec3 vecCentre = (cBox.m_vecMin + cBox.m_vecMax) * 0.5f;
    const OrlVec3 vecSides = cBox.m_vecMax - cBox.m_vecMin;
    const float fQuarter = std::max(vecSides.x, std::max(vecSides.y, vecSides.z)) * 0.25f;
    // All vertices lie at one point, so there is no outward direction, and the division by the
    // quarter below would fail.
    if (fQuarter == 0.0f)
    {
        return;
    }
    // Each vertex turns by w of its angle, w = min(1, max(0, |out| / quarter * amount)).
    const SLanes3 vecCentres = {_mm_set1_ps(vecCentre.x), _mm_set1_ps(vecCentre.y), _mm_set1_ps(vecCentre.z)};
    const __m128 vecQuarter = _mm_set1_ps(fQuarter);
    const __m128 vecAmount = _mm_set1_ps(fAmount);
    TurnTowardDirections(pSkin->GetVertices(), uiFirst, RangeEnd(*pSkin, uiFirst, uiCount),
                         [&](const SLanes3& P, SLanes3& vecOut, __m128& w)
                         {
                             // Points from the box centre to the vertex, so the normals lean
                             // outwards as on a rounded body.
                             vecOut = SubtractLanes(P, vecCentres);
                             const __m128 l2 = DotLanes(vecOut, vecOut);
                             // With a longest side of 8 the quarter is 2: at amount 1, a vertex 1
                             // away from the centre turns by half its angle, and one 2 or more
                             // away turns all the way.
                             const __m128 r = _mm_mul_ps(_mm_div_ps(_mm_sqrt_ps(l2), vecQuarter), vecAmount);
                             w = _mm_min_ps(_mm_max_ps(r, _mm_setzero_ps()), _mm_set1_ps(1.0f));
                             // A vertex exactly at the centre has no outward direction and keeps
                             // its frame.
                             return _mm_cmpneq_ps(l2, _mm_setzero_ps());
                         });
}

void CLeafMeshNode::ComputeParentPuffiness(float fAmount, const OrlVec3& /*vecUnused*/,
                                           const OrlVec3& vecAnchor, float fSize, CSkin* pSkin,
                                           unsigned int uiFirst, unsigned int uiCount)
{
    if (pSkin == nullptr)
    {
        return;
    }
    // Each vertex turns by |amount| of its angle; one nearer the anchor than the size allows keeps its frame.
    const __m128 s = _mm_set1_ps(std::fabs(fAmount));
    const SLanes3 vecAnchors = {_mm_set1_ps(vecAnchor.x), _mm_set1_ps(vecAnchor.y), _mm_set1_ps(vecAnchor.z)};
    // Compared with the squared distance: a size of 10 gives 0.01, which is a distance of 0.1.
    const __m128 vecNear = _mm_set1_ps(0.001f * fSize);
    const bool bToward = fAmount < 0.0f;
    TurnTowardDirections(pSkin->GetVertices(), uiFirst, RangeEnd(*pSkin, uiFirst, uiCount),
                         [&](const SLanes3& P, SLanes3& v, __m128& k)
                         {
                             v = bToward ? SubtractLanes(vecAnchors, P) : SubtractLanes(P, vecAnchors);
                             k = s;
                             // Not-less-than lets a vertex exactly on the limit turn. With a size
                             // of 0, even a vertex at the anchor passes, but its zero direction
                             // gives an angle of 0.
                             return _mm_cmpnlt_ps(DotLanes(v, v), vecNear);
                         });
}

void CLeafMeshNode::UnifyNormals(float fAmount, CSkin* pSkin, unsigned int uiFirst, unsigned int uiCount)
{
    if (pSkin == nullptr)
    {
        return;
    }
    CSkinVertex* pVertices = pSkin->GetVertices();
    const unsigned int uiEnd = RangeEnd(*pSkin, uiFirst, uiCount);
    // The sums need a full pass before any vertex is changed, or later vertices would be blended
    // towards a direction that already contains blended ones.
    OrlVec3 vecNormals(0.0f, 0.0f, 0.0f);
    OrlVec3 vecTangents(0.0f, 0.0f, 0.0f);
    for (unsigned int i = uiFirst; i < uiEnd; ++i)
    {
        vecNormals = vecNormals + pVertices[i].m_vecNormal;
        vecTangents = vecTangents + pVertices[i].m_vecTangent;
    }
    // Vectors that cancel out exactly have no common direction, so the range is left as it is,
    // even if only one of the two sums is zero.
    if (vecNormals.LengthSquared() == 0.0f || vecTangents.LengthSquared() == 0.0f)
    {
        return;
    }
    const OrlVec3 vecNormal = Normalized(vecNormals);
    const OrlVec3 vecTangent = Normalized(vecTangents);
    for (unsigned int i = uiFirst; i < uiEnd; ++i)
    {
        CSkinVertex& sVertex = pVertices[i];
        // A straight blend, then brought back to unit length: 0 keeps the vertex's own direction,
        // 1 gives the common one.
        sVertex.m_vecNormal = Normalized(sVertex.m_vecNormal + (vecNormal - sVertex.m_vecNormal) * fAmount);
        sVertex.m_vecTangent =
            Normalized(sVertex.m_vecTangent + (vecTangent - sVertex.m_vecTangent) * fAmount);
        // The blended normal and tangent need not be at right angles. The first cross product
        // gives a binormal perpendicular to both, and the second replaces the tangent with one
        // perpendicular to the normal. The old binormal is not used.
        sVertex.m_vecBinormal = sVertex.m_vecNormal.Cross(sVertex.m_vecTangent);
        sVertex.m_vecTangent = sVertex.m_vecBinormal.Cross(sVertex.m_vecNormal);
    }
}

// Does not look at the lighting style itself. ComputeLightingNormals decides when this replaces
// the other steps.
void CLeafMeshNode::ComputeGlobalLighting(CSkin& cSkin)
{
    dvkind::ApplyKindGlobalLighting(*this, cSkin);
}
