// The skin's geometric queries: ray hits with interpolated vertex records, closest points, areas and the
// bounding sphere. Every query is a linear scan over the triangles and only reads the skin.

#include "geometry/SSkinComputationData.h"

#include "geometry/CSkin.h"
#include "geometry/ClosestPointOnTriangle.h"
#include "geometry/ColorHelpers.h"
#include "geometry/SkinRayHit.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlConsole.h"

#include <GL/glu.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// Answers ray, closest-point, area and bounding-sphere questions about a skin's indexed triangles.
// The ray queries find the nearest triangle first, keeping its position in the index list and two
// weights, and only then blend the three corners into a result. The closest-point search uses
// per-triangle normals, planes and edges when PrecomputeComputationData has filled them for the
// current triangle count, and otherwise works them out as it goes. Triangles are named by the
// position of their first index (0, 3, 6 and so on), so 0 is a real triangle and this constant
// marks "none".
constexpr unsigned int c_uiNone = 0xFFFFFFFFu;
constexpr unsigned int c_auiInterpolatedWind[4] = {2, 5, 8, 11};

OrlVec3 Weighted(const OrlVec3& a, const OrlVec3& b, const OrlVec3& c, float w0, float w1, float w2)
{
    return a * w0 + b * w1 + c * w2;
}

float Weighted(float a, float b, float c, float w0, float w1, float w2)
{
    return a * w0 + b * w1 + c * w2;
}

// Fills the interpolated fields of a hit's vertex (corners p, q, r with weights w0, w1, w2); bFull also
// interpolates the position's w, as the reverse query does.
void InterpolateHitVertex(const CSkinVertex& p, const CSkinVertex& q, const CSkinVertex& r, float w0,
                          float w1, float w2, bool bFull, CSkinVertex& cOut)
{
    // The weights are used as given and not brought to a sum of one. Normal, binormal and tangent
    // are blended linearly and not normalized again, so between corners that point different ways
    // they come out shorter than the corners' own.
    cOut.m_vecPosition = Weighted(p.m_vecPosition, q.m_vecPosition, r.m_vecPosition, w0, w1, w2);
    // Without bFull the output keeps whatever position w the caller had in it.
    if (bFull)
    {
        cOut.m_fPositionW = Weighted(p.m_fPositionW, q.m_fPositionW, r.m_fPositionW, w0, w1, w2);
    }
    cOut.m_vecNormal = Weighted(p.m_vecNormal, q.m_vecNormal, r.m_vecNormal, w0, w1, w2);
    cOut.m_vecBinormal = Weighted(p.m_vecBinormal, q.m_vecBinormal, r.m_vecBinormal, w0, w1, w2);
    cOut.m_vecTangent = Weighted(p.m_vecTangent, q.m_vecTangent, r.m_vecTangent, w0, w1, w2);
    cOut.m_fU = Weighted(p.m_fU, q.m_fU, r.m_fU, w0, w1, w2);
    cOut.m_fV = Weighted(p.m_fV, q.m_fV, r.m_fV, w0, w1, w2);
    for (int i = 0; i < 4; ++i)
    {
        // Adding 0.5 before the cast, which cuts off the fraction, rounds to the nearest byte: a
        // blend of 124.6 becomes 125.1 and is stored as 125. A full 255 becomes 255.5, which the
        // clamp below brings back to 255.
        const float fValue = (ByteToUnit(p.m_aucColor[i]) * w0 + ByteToUnit(q.m_aucColor[i]) * w1 +
                              ByteToUnit(r.m_aucColor[i]) * w2) *
                                 255.0f +
                             0.5f;
        // Weights may lie a tolerance outside [0, 1], and a NaN weight gives no byte at all.
        const float fClamped = std::isnan(fValue) ? 0.0f : std::min(std::max(fValue, 0.0f), 255.0f);
        cOut.m_aucColor[i] = static_cast<std::uint8_t>(fClamped);
    }
    // The whole wind record comes from corner p first, then the listed words are overwritten with
    // blends. The copy must stay ahead of the loop or it would undo them. The words not listed
    // keep p's values, so the corner order passed in decides whose they are.
    cOut.m_sWindData = p.m_sWindData;
    for (unsigned int uiWord : c_auiInterpolatedWind)
    {
        cOut.m_sWindData.m_afData[uiWord] =
            Weighted(p.m_sWindData.m_afData[uiWord], q.m_sWindData.m_afData[uiWord],
                     r.m_sWindData.m_afData[uiWord], w0, w1, w2);
    }
}

// InterpolateHitVertex and the hit's extra; bFull also interpolates the extra's surface values.
void InterpolateHit(const CSkinVertex& p, const CSkinVertex& q, const CSkinVertex& r,
                    const CSkinVertexExtra& ep, const CSkinVertexExtra& eq, const CSkinVertexExtra& er,
                    float w0, float w1, float w2, bool bFull, CSkinVertex& cOut, CSkinVertexExtra& cExtra)
{
    InterpolateHitVertex(p, q, r, w0, w1, w2, bFull, cOut);
    for (int i = 0; i < 2; ++i)
    {
        // Only these fields of the extra are written; without bFull the surface values stay as the
        // caller left them.
        cExtra.m_afInterpolatedValues[i] =
            Weighted(ep.m_afInterpolatedValues[i], eq.m_afInterpolatedValues[i], er.m_afInterpolatedValues[i],
                     w0, w1, w2);
        if (bFull)
        {
            cExtra.m_afSurfaceValues[i] = Weighted(ep.m_afSurfaceValues[i], eq.m_afSurfaceValues[i],
                                                   er.m_afSurfaceValues[i], w0, w1, w2);
        }
    }
}

bool RayHitsCorners(const OrlRay& cRay, const OrlVec3& a, const OrlVec3& b, const OrlVec3& c, float& t,
                    float& u, float& v)
{
    // Passing the address of x as a pointer to three floats relies on x, y and z lying next to
    // each other in OrlVec3.
    return IntersectsTriangle(&cRay.m_vecOrigin.x, &cRay.m_vecDirection.x, &a.x, &b.x, &c.x, &t, &u, &v) == 1;
}

// The nearest hit of a walk over the skin's triangles: the index position of its triangle (c_uiNone for
// no hit), its distance along the ray and its weights.
struct SNearestHit
{
    // The defaults describe a miss. The weights belong to the second and third corner in the order
    // the test used; the first corner's weight is 1 - u - v.
    unsigned int m_uiIndex = c_uiNone;
    float m_fDistance = FLT_MAX;
    float m_fU = 0.0f;
    float m_fV = 0.0f;
};

// Walks the triangles, skipping those that name no vertex of the skin. fnHits(i, fBest, t, u, v) answers
// whether the triangle at index position i is hit nearer than fBest (at t, weights u and v); the last
// such hit is the nearest.
template <class THits>
SNearestHit FindNearestHit(const CSkin& cSkin, THits fnHits)
{
    float fBest = FLT_MAX;
    float fBestU = 0.0f;
    float fBestV = 0.0f;
    unsigned int uiBest = c_uiNone;
    const unsigned int uiNumIndices = cSkin.GetNumIndices();
    // Writing the bound as i + 2 < count leaves out an incomplete triangle at the end and works
    // for an empty skin, where count - 2 would wrap around. With 7 indices the walk visits 0 and 3
    // and stops at 6, because 8 is not below 7.
    for (unsigned int i = 0; i + 2 < uiNumIndices; i += 3)
    {
        if (!cSkin.TriangleInRange(i))
        {
            continue;
        }
        float t = 0.0f;
        float u = 0.0f;
        float v = 0.0f;
        if (fnHits(i, fBest, t, u, v))
        {
            fBest = t;
            fBestU = u;
            fBestV = v;
            uiBest = i;
        }
    }
    return SNearestHit{uiBest, fBest, fBestU, fBestV};
}

} // namespace

// Plain-float entry to the shared edge test: it builds the two edges that leave corner 0 and turns
// the answer into 1 or 0. The callers here check for t >= 0 themselves. The value in pU weighs
// corner 1 and the one in pV corner 2.
int IntersectsTriangle(const float* pOrigin, const float* pDirection, const float* pCorner0,
                       const float* pCorner1, const float* pCorner2, float* pT, float* pU, float* pV)
{
    const OrlVec3 vecCorner0(pCorner0[0], pCorner0[1], pCorner0[2]);
    const OrlVec3 e1 = OrlVec3(pCorner1[0], pCorner1[1], pCorner1[2]) - vecCorner0;
    const OrlVec3 e2 = OrlVec3(pCorner2[0], pCorner2[1], pCorner2[2]) - vecCorner0;
    return RayHitsTriangleEdges(OrlVec3(pOrigin[0], pOrigin[1], pOrigin[2]),
                                OrlVec3(pDirection[0], pDirection[1], pDirection[2]), vecCorner0, e1, e2, *pT,
                                *pU, *pV)
               ? 1
               : 0;
}

// Finds the triangle first and interpolates once at the end, so the outputs are untouched on a
// miss. uiStart is a position in the index list and should be a multiple of three, since the walk
// groups corners from there: starting at 1 would join corners 1, 2 and 3 into a triangle. The
// position's w and the extra's surface values are not written.
bool CSkin::RayIntersects(const OrlRay& cRay, CSkinVertex& cVertex, CSkinVertexExtra& cExtra,
                          float& fDistance, float fAccept, unsigned int uiStart, bool bAddAnchor, bool bStop,
                          float fFacingLimit) const
{
    if (uiStart >= m_uiNumIndices)
    {
        return false;
    }
    const OrlVec3 vecOffset = bAddAnchor ? m_vecAnchor : OrlVec3(0.0f, 0.0f, 0.0f);
    float fBest = FLT_MAX;
    float fBestU = 0.0f;
    float fBestV = 0.0f;
    unsigned int uiBest = c_uiNone;
    for (unsigned int i = uiStart; i + 2 < m_uiNumIndices; i += 3)
    {
        // This check must come before the vertex reads below, which use the indices unchecked.
        if (!TriangleInRange(i))
        {
            continue;
        }
        const CSkinVertex& a = m_pVertices[m_pIndices[i]];
        const CSkinVertex& b = m_pVertices[m_pIndices[i + 1]];
        const CSkinVertex& c = m_pVertices[m_pIndices[i + 2]];
        float t = 0.0f;
        float u = 0.0f;
        float v = 0.0f;
        // Each accepted hit replaces the best one without a further comparison, so this test has
        // to use fBest to turn down hits that are not nearer.
        if (!RayHitsSkinTriangle(cRay, a, b, c, vecOffset, fBest, fFacingLimit, t, u, v))
        {
            continue;
        }
        fBest = t;
        fBestU = u;
        fBestV = v;
        uiBest = i;
        // With bStop the walk ends at the first hit nearer than fAccept, which need not be the
        // nearest of all. With fAccept 10, hits met at 12, 8 and 3 in that order give 8: 12 is
        // kept but does not stop the walk, 8 does, and 3 is never tested.
        if (bStop && fAccept > t)
        {
            break;
        }
    }
    if (uiBest == c_uiNone)
    {
        return false;
    }
    fDistance = fBest;
    const unsigned int* pTri = m_pIndices.get() + uiBest;
    InterpolateHit(m_pVertices[pTri[0]], m_pVertices[pTri[1]], m_pVertices[pTri[2]], m_pExtras[pTri[0]],
                   m_pExtras[pTri[1]], m_pExtras[pTri[2]], 1.0f - fBestU - fBestV, fBestU, fBestV, false,
                   cVertex, cExtra);
    // The corners were blended without the anchor while the hit test included it. The weights sum
    // to one, so adding the offset once afterwards gives the same point as moving all three
    // corners.
    cVertex.m_vecPosition += vecOffset;
    return true;
}

// Searches and interpolates in two steps that callers can also run separately: FindReverseHit for
// the triangle and weights, then one of the InterpolateReverseHit methods for as much of the
// vertex as is needed. Unlike RayIntersects, it also fills the position's w and the surface
// values, but gives no distance.
bool CSkin::RayIntersectsReverse(const OrlRay& cRay, CSkinVertex& cVertex, CSkinVertexExtra& cExtra,
                                 bool bAddAnchor) const
{
    unsigned int uiIndex = 0;
    float fU = 0.0f;
    float fV = 0.0f;
    if (!FindReverseHit(cRay, bAddAnchor, uiIndex, fU, fV))
    {
        return false;
    }
    InterpolateReverseHit(uiIndex, fU, fV, bAddAnchor, cVertex, cExtra);
    return true;
}

// Tests each triangle with its corners in the order 2, 1, 0, which reverses its winding. fU
// therefore weighs the middle corner and fV the first one in the index list. The outputs are
// written only on a hit.
bool CSkin::FindReverseHit(const OrlRay& cRay, bool bAddAnchor, unsigned int& uiIndex, float& fU,
                           float& fV) const
{
    const OrlVec3 vecOffset = bAddAnchor ? m_vecAnchor : OrlVec3(0.0f, 0.0f, 0.0f);
    // The tolerance follows the skin's size, so that a small skin answers as the same skin at full size.
    const float fEpsilon = SkinRayEpsilon(*this);
    const SNearestHit sHit =
        FindNearestHit(*this,
                       [&](unsigned int i, float fBest, float& t, float& u, float& v)
                       {
                           const OrlVec3 A = m_pVertices[m_pIndices[i + 2]].m_vecPosition + vecOffset;
                           const OrlVec3 B = m_pVertices[m_pIndices[i + 1]].m_vecPosition + vecOffset;
                           const OrlVec3 C = m_pVertices[m_pIndices[i]].m_vecPosition + vecOffset;
                           // Hits behind the ray's origin have a negative t and are dropped here,
                           // as are those no nearer than the best so far; on equal distances the
                           // earlier triangle stays.
                           return RayHitsTriangleEdges(cRay.m_vecOrigin, cRay.m_vecDirection, A, B - A, C - A,
                                                       t, u, v, fEpsilon) &&
                                  t < fBest && t >= 0.0f;
                       });
    if (sHit.m_uiIndex == c_uiNone)
    {
        return false;
    }
    uiIndex = sHit.m_uiIndex;
    fU = sHit.m_fU;
    fV = sHit.m_fV;
    return true;
}

// Expects the index position and weights from FindReverseHit on the same, unchanged triangles, and
// the same bAddAnchor if the point is to lie on the ray that was tested. Nothing is checked here,
// so the values of a failed search must not be passed in.
void CSkin::InterpolateReverseHit(unsigned int uiIndex, float fU, float fV, bool bAddAnchor,
                                  CSkinVertex& cVertex, CSkinVertexExtra& cExtra) const
{
    const OrlVec3 vecOffset = bAddAnchor ? m_vecAnchor : OrlVec3(0.0f, 0.0f, 0.0f);
    const unsigned int* pTri = m_pIndices.get() + uiIndex;
    // The corners go in as 2, 1, 0 to match the order in FindReverseHit. In list order the weights
    // of the outer corners would be exchanged and the point would land elsewhere in the triangle.
    InterpolateHit(m_pVertices[pTri[2]], m_pVertices[pTri[1]], m_pVertices[pTri[0]], m_pExtras[pTri[2]],
                   m_pExtras[pTri[1]], m_pExtras[pTri[0]], 1.0f - fU - fV, fU, fV, true, cVertex, cExtra);
    cVertex.m_vecPosition += vecOffset;
}

// The same blend as InterpolateReverseHit for callers that have no use for the extra; the corner
// order and the preconditions are the same.
void CSkin::InterpolateReverseHitVertex(unsigned int uiIndex, float fU, float fV, bool bAddAnchor,
                                        CSkinVertex& cVertex) const
{
    const OrlVec3 vecOffset = bAddAnchor ? m_vecAnchor : OrlVec3(0.0f, 0.0f, 0.0f);
    const unsigned int* pTri = m_pIndices.get() + uiIndex;
    InterpolateHitVertex(m_pVertices[pTri[2]], m_pVertices[pTri[1]], m_pVertices[pTri[0]], 1.0f - fU - fV, fU,
                         fV, true, cVertex);
    cVertex.m_vecPosition += vecOffset;
}

// The smallest of the reverse interpolations: position and texture coordinates only, skipping the
// colour, wind and tangent work. The corner order must stay in step with the other two.
void CSkin::InterpolateReverseHitPoint(unsigned int uiIndex, float fU, float fV, bool bAddAnchor,
                                       OrlVec3& vecPosition, float& fTexU, float& fTexV) const
{
    const OrlVec3 vecOffset = bAddAnchor ? m_vecAnchor : OrlVec3(0.0f, 0.0f, 0.0f);
    const unsigned int* pTri = m_pIndices.get() + uiIndex;
    const CSkinVertex& p = m_pVertices[pTri[2]];
    const CSkinVertex& q = m_pVertices[pTri[1]];
    const CSkinVertex& r = m_pVertices[pTri[0]];
    const float w0 = 1.0f - fU - fV;
    vecPosition = Weighted(p.m_vecPosition, q.m_vecPosition, r.m_vecPosition, w0, fU, fV);
    vecPosition += vecOffset;
    fTexU = Weighted(p.m_fU, q.m_fU, r.m_fU, w0, fU, fV);
    fTexV = Weighted(p.m_fV, q.m_fV, r.m_fV, w0, fU, fV);
}

// Takes a position in the index list, not a triangle number; dividing by three turns position 6
// into entry 2 of the precomputed normals. Both branches take the cross product of AB and AC, so
// the normal points to the same side whichever one runs.
OrlVec3 CSkin::TriangleNormal(unsigned int uiIndex) const
{
    if (HasComputationData())
    {
        return m_pComputationData->m_vNormals[uiIndex / 3];
    }
    const OrlVec3& a = m_pVertices[m_pIndices[uiIndex]].m_vecPosition;
    OrlVec3 vecNormal = (m_pVertices[m_pIndices[uiIndex + 1]].m_vecPosition - a)
                            .Cross(m_pVertices[m_pIndices[uiIndex + 2]].m_vecPosition - a);
    vecNormal.Normalize();
    return vecNormal;
}

// Gives the flat normal of the triangle that was hit, not a blend of vertex normals. The anchor
// plays no part, so the ray must be in the same space as the stored positions, and the returned
// point is too.
bool CSkin::RayIntersects(const OrlRay& cRay, OrlVec3& vecPoint, OrlVec3& vecNormal, float& fDistance) const
{
    const SNearestHit sHit =
        FindNearestHit(*this,
                       [&](unsigned int i, float fBest, float& t, float& u, float& v)
                       {
                           return RayHitsCorners(cRay, m_pVertices[m_pIndices[i]].m_vecPosition,
                                                 m_pVertices[m_pIndices[i + 1]].m_vecPosition,
                                                 m_pVertices[m_pIndices[i + 2]].m_vecPosition, t, u, v) &&
                                  t < fBest && t >= 0.0f;
                       });
    if (sHit.m_uiIndex == c_uiNone)
    {
        return false;
    }
    fDistance = sHit.m_fDistance;
    const unsigned int* pTri = m_pIndices.get() + sHit.m_uiIndex;
    vecPoint =
        Weighted(m_pVertices[pTri[0]].m_vecPosition, m_pVertices[pTri[1]].m_vecPosition,
                 m_pVertices[pTri[2]].m_vecPosition, 1.0f - sHit.m_fU - sHit.m_fV, sHit.m_fU, sHit.m_fV);
    vecNormal = TriangleNormal(sHit.m_uiIndex);
    return true;
}

bool CSkin::IntersectsSingleTriangle(unsigned int uiIndex, const OrlRay& cRay, OrlVec3& vecPoint,
                                     OrlVec3& vecNormal, float& fDistance) const
{
    // The first comparison keeps the unsigned subtraction in the second from wrapping. With 9
    // indices, position 6 leaves 3 and passes, 7 leaves 2 and fails, and 10 is turned away before
    // 9 - 10 is computed.
    if (uiIndex > m_uiNumIndices || m_uiNumIndices - uiIndex < 3)
    {
        return false;
    }
    const OrlVec3 vecPlaneNormal = TriangleNormal(uiIndex);
    // A positive product means the ray travels the way the face points and would meet it from
    // behind. A product of zero goes on to the hit test.
    if (vecPlaneNormal.Dot(cRay.m_vecDirection) > 0.0f)
    {
        return false;
    }
    const OrlVec3& a = m_pVertices[m_pIndices[uiIndex]].m_vecPosition;
    const OrlVec3& b = m_pVertices[m_pIndices[uiIndex + 1]].m_vecPosition;
    const OrlVec3& c = m_pVertices[m_pIndices[uiIndex + 2]].m_vecPosition;
    float t = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    // Written as !(t >= 0) so that a NaN distance is refused along with negative ones.
    if (!RayHitsCorners(cRay, a, b, c, t, u, v) || !(t >= 0.0f))
    {
        return false;
    }
    fDistance = t;
    vecPoint = Weighted(a, b, c, 1.0f - u - v, u, v);
    vecNormal = vecPlaneNormal;
    return true;
}

bool CSkin::RayIntersectsOctree(const OrlRay& /*cRay*/, CSkinVertex& /*cVertex*/,
                                CSkinVertexExtra& /*cExtra*/, float& /*fDistance*/, bool /*bAddAnchor*/) const
{
    // No octree search happens: the call is reported as an error and answered as a miss, with the
    // outputs left alone.
    OrlError("INTERNAL: CSkin::RayIntersectsOctree() called unexpectedly.\n");
    return false;
}

unsigned int CSkin::FindClosestTriangleOctree(const OrlVec3& /*vecPoint*/, OrlVec3& /*vecClosest*/,
                                              float& /*fDistance*/, bool /*bBothSides*/) const
{
    // Reports the call and writes neither output; the returned 0 is not the result of a search.
    OrlError("INTERNAL: CSkin::FindClosestTriangleOctree() called unexpectedly.\n");
    return 0;
}

unsigned int CSkin::FindClosestTriangleTest(const OrlVec3& /*vecPoint*/, OrlVec3& /*vecClosest*/,
                                            float& /*fDistance*/) const
{
    return c_uiNone;
}

// Compares only the number of triangles, so it notices a changed count but not moved vertices or
// rewritten indices. After such a change PrecomputeComputationData has to run again before the
// stored normals, planes and edges match the skin.
bool CSkin::HasComputationData() const
{
    return m_pComputationData && m_pComputationData->m_vPlanes.size() == m_uiNumIndices / 3;
}

// Fills four arrays that share one numbering: entry t belongs to the triangle at index position 3
// * t. An existing data block is reused and resized.
void CSkin::PrecomputeComputationData()
{
    if (!m_pComputationData)
    {
        m_pComputationData = std::make_unique<SSkinComputationData>();
    }
    SSkinComputationData& sData = *m_pComputationData;
    const std::size_t uiCount = m_uiNumIndices / 3;
    sData.m_vPlanes.resize(uiCount);
    sData.m_vNormals.resize(uiCount);
    sData.m_vEdgesAB.resize(uiCount);
    sData.m_vEdgesAC.resize(uiCount);
    for (std::size_t t = 0; t < uiCount; ++t)
    {
        // A triangle naming a vertex the skin lacks gets empty data; the queries skip it.
        if (!TriangleInRange(static_cast<unsigned int>(3 * t)))
        {
            // The entry is filled rather than left out, because the readers find their data by
            // index position / 3 and a gap would shift every later triangle.
            sData.m_vPlanes[t] = OrlPlane();
            sData.m_vNormals[t] = OrlVec3(0.0f, 0.0f, 0.0f);
            sData.m_vEdgesAB[t] = OrlVec3(0.0f, 0.0f, 0.0f);
            sData.m_vEdgesAC[t] = OrlVec3(0.0f, 0.0f, 0.0f);
            continue;
        }
        const OrlVec3& a = m_pVertices[m_pIndices[3 * t]].m_vecPosition;
        const OrlVec3 ab = m_pVertices[m_pIndices[3 * t + 1]].m_vecPosition - a;
        const OrlVec3 ac = m_pVertices[m_pIndices[3 * t + 2]].m_vecPosition - a;
        OrlVec3 n = ab.Cross(ac);
        n.Normalize();
        OrlPlane& cPlane = sData.m_vPlanes[t];
        cPlane.a = n.x;
        cPlane.b = n.y;
        cPlane.c = n.z;
        // With this d, the normal's product with a point plus d is the point's signed distance
        // from the plane. For n = (0, 0, 1) and a corner at z = 5, d is -5, and a point at z = 8
        // gives 3.
        cPlane.d = -n.Dot(a);
        sData.m_vNormals[t] = n;
        sData.m_vEdgesAB[t] = ab;
        sData.m_vEdgesAC[t] = ac;
    }
}

// Returns the position of the triangle's first index. If no triangle qualifies, the result is
// c_uiNone, vecClosest is untouched and fDistance is the square root of FLT_MAX, so callers should
// test the result before using the other two.
unsigned int CSkin::FindClosestTriangle(const OrlVec3& vecPoint, OrlVec3& vecClosest, float& fDistance,
                                        bool bBothSides) const
{
    // Data left from another set of triangles (or none) is never read: the same scan runs without it.
    if (!HasComputationData())
    {
        return FindClosestTriangleBruteForce(vecPoint, vecClosest, fDistance, bBothSides);
    }
    const SSkinComputationData& sData = *m_pComputationData;
    float fBest = FLT_MAX;
    unsigned int uiResult = c_uiNone;
    for (unsigned int i = 0; i + 2 < m_uiNumIndices; i += 3)
    {
        if (!TriangleInRange(i))
        {
            continue;
        }
        const unsigned int t = i / 3;
        const OrlVec3& a = m_pVertices[m_pIndices[i]].m_vecPosition;
        const OrlVec3& n = sData.m_vNormals[t];
        // Skips triangles whose back is turned to the point, unless both sides count. With a
        // corner at z = 5 and the normal pointing up, a point at z = 3 gives 2 and is skipped; a
        // point in the plane gives 0 and stays.
        if (!bBothSides && (a - vecPoint).Dot(n) > 0.0f)
        {
            continue;
        }
        const OrlPlane& cPlane = sData.m_vPlanes[t];
        const float fPlane = cPlane.Normal().Dot(vecPoint) + cPlane.d;
        // No point of a triangle is nearer than its plane, so a plane farther away than the best
        // hit rules the triangle out before the costlier search. Both sides are squared distances:
        // at a plane distance of 3 and a best distance of 2, 9 > 4 skips it.
        if (fPlane * fPlane > fBest)
        {
            continue;
        }
        const OrlVec3 q = ClosestPointOnTriangle(a, m_pVertices[m_pIndices[i + 1]].m_vecPosition,
                                                 m_pVertices[m_pIndices[i + 2]].m_vecPosition, vecPoint,
                                                 sData.m_vEdgesAB[t], sData.m_vEdgesAC[t]);
        const float fSquared = (q - vecPoint).LengthSquared();
        // The strict comparison lets the earliest triangle win a tie, which is common when the
        // closest point lies on a shared edge or corner.
        if (fSquared < fBest)
        {
            vecClosest = q;
            uiResult = i;
            fBest = fSquared;
        }
    }
    fDistance = std::sqrt(fBest);
    return uiResult;
}

// Works from positions and indices alone, so it needs no preparation and suits a skin whose
// vertices have just moved. The side test, tie rule and no-result values are those of
// FindClosestTriangle; only the early plane test is absent.
unsigned int CSkin::FindClosestTriangleBruteForce(const OrlVec3& vecPoint, OrlVec3& vecClosest,
                                                  float& fDistance, bool bBothSides) const
{
    float fBest = FLT_MAX;
    unsigned int uiResult = c_uiNone;
    for (unsigned int i = 0; i + 2 < m_uiNumIndices; i += 3)
    {
        if (!TriangleInRange(i))
        {
            continue;
        }
        const OrlVec3& a = m_pVertices[m_pIndices[i]].m_vecPosition;
        const OrlVec3& b = m_pVertices[m_pIndices[i + 1]].m_vecPosition;
        const OrlVec3& c = m_pVertices[m_pIndices[i + 2]].m_vecPosition;
        const OrlVec3 ab = b - a;
        const OrlVec3 ac = c - a;
        if (!bBothSides)
        {
            // Scaling AB to unit length changes the length of the cross product but not its
            // direction, so the side test decides as it would with the full edge.
            OrlVec3 vecUnitAB = ab;
            vecUnitAB.Normalize();
            OrlVec3 n = vecUnitAB.Cross(ac);
            n.Normalize();
            if ((a - vecPoint).Dot(n) > 0.0f)
            {
                continue;
            }
        }
        const OrlVec3 q = ClosestPointOnTriangle(a, b, c, vecPoint, ab, ac);
        const float fSquared = (q - vecPoint).LengthSquared();
        if (fSquared < fBest)
        {
            vecClosest = q;
            uiResult = i;
            fBest = fSquared;
        }
    }
    fDistance = std::sqrt(fBest);
    return uiResult;
}

float CSkin::ComputeSurfaceArea() const
{
    float fArea = 0.0f;
    for (unsigned int i = 0; i + 2 < m_uiNumIndices; i += 3)
    {
        if (!TriangleInRange(i))
        {
            continue;
        }
        const OrlVec3& a = m_pVertices[m_pIndices[i]].m_vecPosition;
        const OrlVec3& b = m_pVertices[m_pIndices[i + 1]].m_vecPosition;
        const OrlVec3& c = m_pVertices[m_pIndices[i + 2]].m_vecPosition;
        // Half the length of the cross product of two edges is the triangle's area: edges of
        // length 3 and 4 at a right angle give 12 and so 6. Only differences of positions enter,
        // so the anchor does not matter.
        fArea += 0.5f * (a - b).Cross(c - b).Length();
    }
    return fArea;
}

// Sums the projected areas of the triangles in square window units. Each triangle counts in full
// even where others cover it or it reaches past the sides of the viewport, so the sum can exceed
// the area visible on screen.
float CSkin::ComputeScreenArea(const OrlCameraDescription* pCamera, unsigned int uiCullMode) const
{
    if (pCamera == nullptr || m_uiNumIndices == 0)
    {
        return 0.0f;
    }
    // These are the values of OpenGL's GL_BACK and GL_FRONT, so uiCullMode can be a GL cull face
    // setting. With any other value no triangle is culled.
    constexpr unsigned int c_uiCullBack = 0x405;
    constexpr unsigned int c_uiCullFront = 0x404;
    float fArea = 0.0f;
    for (unsigned int i = 0; i + 2 < m_uiNumIndices; i += 3)
    {
        if (!TriangleInRange(i))
        {
            continue;
        }
        const OrlVec3* apCorners[3] = {&m_pVertices[m_pIndices[i]].m_vecPosition,
                                       &m_pVertices[m_pIndices[i + 1]].m_vecPosition,
                                       &m_pVertices[m_pIndices[i + 2]].m_vecPosition};
        OrlVec3 vecFace = (*apCorners[1] - *apCorners[0]).Cross(*apCorners[2] - *apCorners[0]);
        vecFace.Normalize();
        const float fFacing = pCamera->m_vecLook.Dot(vecFace);
        // A face normal pointing along the view direction belongs to a triangle seen from behind.
        // Faces exactly edge-on give 0 and pass either mode.
        if ((uiCullMode == c_uiCullBack && fFacing > 0.0f) || (uiCullMode == c_uiCullFront && fFacing < 0.0f))
        {
            continue;
        }
        float afX[3];
        float afY[3];
        bool bProjected = true;
        // Stops at the first corner that cannot be projected or falls outside the depth range 0 to
        // 1. The whole triangle is then left out rather than clipped, and the area step below must
        // not run, as later entries of afX and afY are still unset.
        for (int k = 0; k < 3 && bProjected; ++k)
        {
            GLdouble dX = 0.0;
            GLdouble dY = 0.0;
            GLdouble dZ = 0.0;
            bProjected =
                gluProject(apCorners[k]->x, apCorners[k]->y, apCorners[k]->z, pCamera->m_adModelView,
                           pCamera->m_adProjection, pCamera->m_aiViewport, &dX, &dY, &dZ) == GL_TRUE &&
                dZ >= 0.0 && dZ <= 1.0;
            afX[k] = static_cast<float>(dX);
            afY[k] = static_cast<float>(dY);
        }
        if (bProjected)
        {
            // Half the absolute cross product of the two screen edges at corner 1; the absolute
            // value makes the winding irrelevant. Corners (0, 0), (10, 0) and (10, 20) give -10 *
            // 20 - 0 * 0 = -200, so an area of 100.
            fArea += 0.5f *
                     std::fabs((afX[0] - afX[1]) * (afY[2] - afY[1]) - (afY[0] - afY[1]) * (afX[2] - afX[1]));
        }
    }
    return fArea;
}

// Returns the centre in x, y, z and the radius in w. The centre is the mean of all vertices,
// whether or not a triangle uses them, so the sphere encloses them without being the smallest one:
// vertices at 0, 0 and 3 on one axis give centre 1 and radius 2, where 1.5 would do.
void CSkin::ComputeCollisionInfo(OrlVec4& vecSphere) const
{
    // Without vertices the mean below would divide by zero, so an empty skin gets a zero sphere at
    // the origin.
    if (m_uiNumVertices == 0)
    {
        vecSphere = OrlVec4(0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    // Positions stored relative to the anchor are moved by it, so that the centre comes out in the
    // anchor's space. Both loops must use the same offset or the radius would be measured from the
    // wrong place.
    const OrlVec3 vecOffset = HasRelativePositions() ? m_vecAnchor : OrlVec3(0.0f, 0.0f, 0.0f);
    OrlVec3 vecSum(0.0f, 0.0f, 0.0f);
    for (unsigned int i = 0; i < m_uiNumVertices; ++i)
    {
        vecSum += m_pVertices[i].m_vecPosition + vecOffset;
    }
    const OrlVec3 vecCentre = vecSum * (1.0f / static_cast<float>(m_uiNumVertices));
    float fRadius = 0.0f;
    for (unsigned int i = 0; i < m_uiNumVertices; ++i)
    {
        fRadius = std::max(fRadius, (m_pVertices[i].m_vecPosition + vecOffset - vecCentre).Length());
    }
    vecSphere = OrlVec4(vecCentre.x, vecCentre.y, vecCentre.z, fRadius);
}
