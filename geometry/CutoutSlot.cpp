/*
 * StoreGeometry drives everything here: it places the front vertices and reads their colours and
 * weights, keeps the valid triangles, appends the back copies, then calls TangentFrames and
 * AnchorRecords before measuring and scaling the result. TangentFrames works on the placed
 * vertices of the level, whereas AnchorRecords goes back to the input's outline mesh and pivot, so
 * anchors are located before any turning or scaling. The scaling comes last because the box and
 * radius have to be taken from unscaled positions.
 */
#include "geometry/CutoutSlot.h"

#include <algorithm>
#include <cmath>

namespace
{
OrlVec3 Abs(const OrlVec3& v)
{
    return OrlVec3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
}

// A zero vector comes back unchanged, which avoids a division by zero.
OrlVec3 Normalized(const OrlVec3& v)
{
    const float f = v.Length();
    return f > 0.0f ? v / f : v;
}

// t is the offset of the triangle's first index, not a triangle number; the caller makes sure that
// t + 2 is inside the list.
bool ValidTriangle(const std::vector<int>& vIndices, std::size_t t, std::size_t uiVertices)
{
    for (std::size_t k = t; k < t + 3; ++k)
        if (vIndices[k] < 0 || std::size_t(vIndices[k]) >= uiVertices)
            return false;
    return true;
}

// Sums each triangle's texture-space frame into its corners, then makes each vertex's frame from its
// normal and the sums' signs.
void TangentFrames(SMeshInfo::SLod& sLod)
{
    std::vector<SMeshAssetVertex>& vVertices = sLod.m_vVertices;
    const std::vector<int>& vIndices = sLod.m_vTriangles;
    // Testing t + 2 against the size skips one or two leftover indices and, unlike size − 2,
    // cannot wrap around on an empty list.
    for (std::size_t t = 0; t + 2 < vIndices.size(); t += 3)
    {
        if (!ValidTriangle(vIndices, t, vVertices.size()))
            continue;
        SMeshAssetVertex* aCorners[3] = {&vVertices[std::size_t(vIndices[t])],
                                         &vVertices[std::size_t(vIndices[t + 1])],
                                         &vVertices[std::size_t(vIndices[t + 2])]};
        const OrlVec3 e1 = aCorners[1]->m_vecPosition - aCorners[0]->m_vecPosition;
        const OrlVec3 e2 = aCorners[2]->m_vecPosition - aCorners[0]->m_vecPosition;
        const OrlVec2 uv0 = aCorners[0]->m_vecTexCoords;
        const float du1 = aCorners[1]->m_vecTexCoords.x - uv0.x, dv1 = aCorners[1]->m_vecTexCoords.y - uv0.y;
        const float du2 = aCorners[2]->m_vecTexCoords.x - uv0.x, dv2 = aCorners[2]->m_vecTexCoords.y - uv0.y;
        // Twice the signed area in texture space. With edges (1,0,0) and (0,1,0) mapped to (1,0)
        // and (0,1), r is 1, b is (0,1,0) and tg is (−1,0,0): tg points against growing u. When r
        // is 0 the undivided vectors are summed.
        const float r = du1 * dv2 - du2 * dv1;
        OrlVec3 b = e2 * du1 - e1 * du2;
        OrlVec3 tg = e2 * dv1 - e1 * dv2;
        if (r != 0.0f)
        {
            b /= r;
            tg /= r;
        }
        for (SMeshAssetVertex* p : aCorners)
        {
            p->m_vecBinormal += b;
            p->m_vecTangent += tg;
        }
    }
    for (SMeshAssetVertex& v : vVertices)
    {
        // Taking absolute values leaves only magnitudes; the signs come back from the sums below.
        // Normal (0,0,1) and binormal sum (0,1,0) give W = (1,0,0) and U = (0,1,0).
        const OrlVec3 W = Abs(v.m_vecNormal.Cross(v.m_vecBinormal));
        const OrlVec3 U = Abs(v.m_vecNormal.Cross(W));
        OrlVec3 vecBinormal = Normalized(U), vecTangent = Normalized(W);
        for (int i = 0; i < 3; ++i)
        {
            if (v.m_vecBinormal[i] < 0.0f)
                vecBinormal[i] = -vecBinormal[i];
            // The test is the reverse of the binormal's because tg runs against u: a sum of −1 in
            // x leaves the tangent at +1.
            if (v.m_vecTangent[i] > 0.0f)
                vecTangent[i] = -vecTangent[i];
        }
        v.m_vecBinormal = vecBinormal;
        v.m_vecTangent = vecTangent;
    }
}

void AnchorRecords(const CutoutSlot::SSlotInput& s, SMeshInfo::SLod& sLod)
{
    sLod.m_vAnchors.clear();
    float fRadius = 0.0f;
    for (const OrlVec3& p : s.m_vOutline)
        fRadius = std::max(fRadius, OrlVec3(p.x - s.m_vecPivot.x, p.y - s.m_vecPivot.y, 0.0f).Length());
    const std::vector<OrlVec3>& V = s.m_vVertices;
    const std::vector<int>& T = s.m_vIndices;
    // The shortest list decides, so a point without its handle, an ID or a side makes no record.
    const std::size_t uiPairs =
        std::min({s.m_vAnchors.size() / 2, s.m_vAnchorIds.size(), s.m_vAnchorSides.size()});
    for (std::size_t k = 0; k < uiPairs; ++k)
    {
        const OrlVec3& P = s.m_vAnchors[2 * k];
        const OrlVec3& Q = s.m_vAnchors[2 * k + 1];
        for (std::size_t t = 0; t + 2 < T.size(); t += 3)
        {
            if (!ValidTriangle(T, t, V.size()))
                continue;
            const OrlVec3& a = V[std::size_t(T[t])];
            const OrlVec3& b = V[std::size_t(T[t + 1])];
            const OrlVec3& c = V[std::size_t(T[t + 2])];
            SMeshInfo::SAnchor sAnchor;
            // Only the anchor point has to lie inside; the handle is expressed on the same
            // triangle and may get negative weights. InTriangle alone would accept a triangle
            // whose corners coincide, since all its edge functions are 0, so Barycentric has to
            // succeed too.
            if (!CutoutSlot::InTriangle(P, a, b, c) ||
                !CutoutSlot::Barycentric(P, a, b, c, sAnchor.m_vecWeights1) ||
                !CutoutSlot::Barycentric(Q, a, b, c, sAnchor.m_vecWeights2))
                continue;
            // This is the offset of the first index, a multiple of three.
            sAnchor.m_nTriangle = std::int32_t(t);
            const float fDistance = OrlVec3(P.x - s.m_vecPivot.x, P.y - s.m_vecPivot.y, 0.0f).Length();
            sAnchor.m_fDistance = fRadius > 0.0f ? fDistance / fRadius : 0.0f;
            sAnchor.m_nId = s.m_vAnchorIds[k];
            const int nSide = s.m_vAnchorSides[k];
            sAnchor.m_bSide =
                nSide == CutoutSlot::c_nSideAutomatic ? P.x > 0.5f : nSide == CutoutSlot::c_nSideRight;
            sLod.m_vAnchors.push_back(sAnchor);
            // The first matching triangle wins, so an anchor on a shared edge gets one record; one
            // that matches none gets no record.
            break;
        }
    }
}
} // namespace

namespace CutoutSlot
{
int RasterCell(float fValue, int nSide)
{
    if (nSide <= 0 || !std::isfinite(fValue))
        return 0;
    // With side 4, 0.3 gives 1.7 and cell 1, 0.4 gives 2.1 and cell 2, and 1.0 gives 4.5, held at
    // cell 3. The limits are tested as floats because converting an out-of-range float to int is
    // undefined.
    const float f = fValue * float(nSide) + 0.5f;
    if (!(f > 0.0f))
        return 0;
    return f >= float(nSide) ? nSide - 1 : std::min(static_cast<int>(f), nSide - 1);
}

bool Barycentric(const OrlVec3& p, const OrlVec3& a, const OrlVec3& b, const OrlVec3& c, OrlVec3& vecWeights)
{
    const OrlVec2 u0(b.x - a.x, b.y - a.y), u1(c.x - a.x, c.y - a.y), w(p.x - a.x, p.y - a.y);
    const float f00 = u0.Dot(u0), f11 = u1.Dot(u1), f01 = u0.Dot(u1);
    // D equals f00 · f11 times the squared sine of the angle at a, so the test below does not
    // depend on the triangle's size.
    const float D = f00 * f11 - f01 * f01;
    // Corners on one line (or nearly: the angle's squared sine below 1e-6) give no frame.
    if (!(std::fabs(D) > 1e-6f * f00 * f11) || !std::isfinite(D))
        return false;
    // For a = (0,0), b = (1,0), c = (0,1) and p = (0.25,0.5), fB is 0.25 and fC is 0.5, leaving
    // 0.25 for a.
    const float fB = (f11 * w.Dot(u0) - f01 * w.Dot(u1)) / D;
    const float fC = (f00 * w.Dot(u1) - w.Dot(u0) * f01) / D;
    vecWeights = OrlVec3(1.0f - fB - fC, fB, fC);
    return true;
}

bool InTriangle(const OrlVec3& p, const OrlVec3& a, const OrlVec3& b, const OrlVec3& c)
{
    const float d1 = (p.x - c.x) * (b.y - c.y) - (b.x - c.x) * (p.y - c.y);
    const float d2 = (p.x - b.x) * (a.y - b.y) - (a.x - b.x) * (p.y - b.y);
    const float d3 = (p.x - a.x) * (c.y - a.y) - (c.x - a.x) * (p.y - a.y);
    const bool bAll = d1 < 0.0f && d2 < 0.0f && d3 < 0.0f;
    // Either winding is accepted, but a zero counts as not negative: border points belong to a
    // counter-clockwise triangle and not to a clockwise one.
    const bool bNone = !(d1 < 0.0f) && !(d2 < 0.0f) && !(d3 < 0.0f);
    return bAll || bNone;
}

void StoreGeometry(const SSlotInput& s, SMeshInfo::SLod& sLod)
{
    const int sc = static_cast<int>(std::sqrt(double(s.m_vColors.size())));
    const int sl = s.m_vLayers.empty() ? 0 : static_cast<int>(std::sqrt(double(s.m_vLayers[0].size())));
    const std::size_t L = s.m_vLayers.size();
    const std::size_t N = s.m_vVertices.size();
    const float fCos = std::cos(s.m_fAngle), fSin = std::sin(s.m_fAngle);

    sLod.m_vVertices.clear();
    sLod.m_vVertices.reserve(s.m_bTwoSided ? 2 * N : N);
    sLod.m_vLayers.assign(L, std::vector<float>(N, 0.0f));
    for (std::size_t i = 0; i < N; ++i)
    {
        const OrlVec3& v = s.m_vVertices[i];
        // The aspect stretches x before the turn; applied afterwards it would shear the shape.
        const float x = (v.x - s.m_vecPivot.x) * s.m_fStraightenAspect, y = v.y - s.m_vecPivot.y;
        SMeshAssetVertex sVertex;
        // A quarter turn takes (1,0) to (0,−1).
        sVertex.m_vecPosition = OrlVec3(x * fCos + y * fSin, -x * fSin + y * fCos, 0.0f - s.m_vecPivot.z);
        sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
        // The mapping gets the outline position, not the placed one.
        const OrlVec3 uv = s.m_fnToTexture ? s.m_fnToTexture(v) : v;
        sVertex.m_vecTexCoords = OrlVec2(uv.x, uv.y);
        const int cx = RasterCell(v.x, sc), cy = RasterCell(v.y, sc);
        const std::size_t uiCell = std::size_t(cy) * std::size_t(sc) + std::size_t(cx);
        sVertex.m_vecColor = OrlVec3(1.0f, 1.0f, 1.0f);
        if (sc > 0 && uiCell < s.m_vColors.size())
        {
            const std::uint32_t c = s.m_vColors[uiCell];
            // 0x000080FF becomes red 1, green about 0.502 and blue 0; the top byte is ignored.
            sVertex.m_vecColor = OrlVec3(float(c & 0xFFu) / 255.0f, float((c >> 8) & 0xFFu) / 255.0f,
                                         float((c >> 16) & 0xFFu) / 255.0f);
        }
        // The cell is found with the colour side; the layers have the colour raster's size.
        const std::size_t uiLayerCell = std::size_t(cy) * std::size_t(sl) + std::size_t(cx);
        for (std::size_t k = 0; k < L; ++k)
            if (uiLayerCell < s.m_vLayers[k].size())
                sLod.m_vLayers[k][i] = float(s.m_vLayers[k][uiLayerCell]) / 255.0f;
        sLod.m_vVertices.push_back(sVertex);
    }

    sLod.m_vTriangles.clear();
    for (std::size_t t = 0; t + 2 < s.m_vIndices.size(); t += 3)
        if (ValidTriangle(s.m_vIndices, t, N))
            sLod.m_vTriangles.insert(sLod.m_vTriangles.end(), s.m_vIndices.begin() + std::ptrdiff_t(t),
                                     s.m_vIndices.begin() + std::ptrdiff_t(t + 3));
    if (s.m_bTwoSided)
    {
        // Back copies follow all the fronts, so vertex i has its back at N + i.
        for (std::size_t i = 0; i < N; ++i)
        {
            SMeshAssetVertex sBack = sLod.m_vVertices[i];
            sBack.m_vecTexCoords.x += 1.0f;
            sBack.m_vecPosition.z -= c_fBackOffset;
            sBack.m_vecNormal = -sBack.m_vecNormal;
            sLod.m_vVertices.push_back(sBack);
        }
        // The count is fixed here because the loop appends to the list it reads.
        const std::size_t uiFront = sLod.m_vTriangles.size();
        const int n = int(N);
        for (std::size_t t = 0; t + 2 < uiFront; t += 3)
        {
            const int a = sLod.m_vTriangles[t], b = sLod.m_vTriangles[t + 1], c = sLod.m_vTriangles[t + 2];
            // Swapping the last two corners reverses the winding to suit the flipped normal: with
            // N = 4, (0,1,2) gives (4,6,5).
            sLod.m_vTriangles.insert(sLod.m_vTriangles.end(), {a + n, c + n, b + n});
        }
        for (std::vector<float>& vWeights : sLod.m_vLayers)
            vWeights.insert(vWeights.end(), vWeights.begin(), vWeights.begin() + std::ptrdiff_t(N));
    }

    TangentFrames(sLod);
    AnchorRecords(s, sLod);
    sLod.m_vQuads.clear();

    // Starting from a zero box keeps the origin, where the pivot's x and y land, inside the
    // extents.
    OrlBox3 cBox(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, 0.0f));
    float fRadius = 0.0f;
    for (const SMeshAssetVertex& v : sLod.m_vVertices)
    {
        for (int i = 0; i < 3; ++i)
        {
            cBox.m_vecMin[i] = std::min(cBox.m_vecMin[i], v.m_vecPosition[i]);
            cBox.m_vecMax[i] = std::max(cBox.m_vecMax[i], v.m_vecPosition[i]);
        }
        fRadius = std::max(fRadius, v.m_vecPosition.Length());
    }
    // Every level shares the High level's scale; a High level of no scale would put this one's every
    // vertex at the origin, so it keeps its own then.
    if (!s.m_bHigh && std::isfinite(s.m_fHighScale) && s.m_fHighScale > 0.0f)
        fRadius = s.m_fHighScale;
    sLod.m_fOrigScale = fRadius;
    sLod.m_cOrigExtents = cBox;
    // A zero radius gives factor 0 instead of a division by zero. With a shared High scale of 2, a
    // vertex at distance 1.8 ends at 0.9; one farther out than 2 ends beyond 1.
    const float f = fRadius > 0.0f ? 1.0f / fRadius : 0.0f;
    sLod.m_cExtents = OrlBox3(cBox.m_vecMin * f, cBox.m_vecMax * f);
    for (SMeshAssetVertex& v : sLod.m_vVertices)
        v.m_vecPosition *= f;
}
} // namespace CutoutSlot
