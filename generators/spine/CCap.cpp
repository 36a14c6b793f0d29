/*
 * Builds the disc that closes a branch tube, lifts it by a slope and a roughness texture, and
 * carries the moved rim back into the tube's skin. Compute drives the work: it validates the last
 * sample's ring, fixes the ring counts, lists the strips, then passes over the rings twice,
 * because a lift needs the roughness range of the whole cap. Frames are computed once the
 * positions are final, which with a border means after the rings have been pulled in. The built
 * ring counts and slope direction are kept as members, so the later steps depend on a preceding
 * Compute, while the static disc functions work only from their arguments.
 */
#include "generators/spine/CCap.h"

#include "generators/kind/SkinVertexColumns.h"

#include "generators/spine/SpineCapRecords.h"

#include "model/node/CNodeHost.h"
#include "model/node/STimelineData.h"

#include "geometry/CSkinVertex.h"

#include "framework/OrlConsole.h"
#include "framework/OrlMathConstants.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlXMLInterface.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
// Turns the radians of std::acos into the degrees in which ComputeOuterBarkRing keeps its angle.
constexpr float c_fDegreesPerRadian = 57.295776f;

// Works on a copy, so vertex normals and matrix columns passed in keep their own length.
OrlVec3 Unit(OrlVec3 v)
{
    v.Normalize();
    return v;
}
} // namespace

// The cosine and sine are taken once here, so that the lookup per cap vertex needs no
// trigonometry.
void CCap::SNoiseMapping::Set(float fUOffset, float fVOffset, float fTile, float fAngle)
{
    m_fCos = std::cos(fAngle);
    m_fSin = std::sin(fAngle);
    m_fTile = fTile;
    m_fU = fUOffset;
    m_fV = fVOffset;
}

// Subtracting 0.5 makes the turn and the tile act about the texture's middle, and adding it back
// undoes the shift. With no turn, a tile of 2 and no offsets, (0.75, 0.5) becomes (1.0, 0.5). The
// result is not wrapped here and may leave the range 0 to 1.
float CCap::SNoiseMapping::LookUp(const CNodeModelHost* pModel, int nRoughnessId, int nMaterialId, float fU,
                                  float fV) const
{
    if (pModel == nullptr)
    {
        return 0.5f;
    }
    const float x = fU - 0.5f;
    const float y = fV - 0.5f;
    const float u = m_fTile * (x * m_fCos - y * m_fSin) + m_fU + 0.5f;
    const float v = m_fTile * (x * m_fSin + y * m_fCos) + m_fV + 0.5f;
    return pModel->GetCompositeRoughness(nRoughnessId, nMaterialId, u, v);
}

void CCap::SetRoughnessMapping(float fUOffset, float fVOffset, float fTile, float fAngle)
{
    m_sMapping.Set(fUOffset, fVOffset, fTile, fAngle);
}

float CCap::LookUpNoise(const CNodeModelHost* pModel, int nRoughnessId, int nMaterialId, float fU,
                        float fV) const
{
    return m_sMapping.LookUp(pModel, nRoughnessId, nMaterialId, fU, fV);
}

// For the last ring k is ignored, so callers can treat the centre as a ring whose vertices
// coincide. With 3 rings of 8, ring 1 at k = 2 is vertex 10, and ring 2 at any k is vertex 16.
unsigned int CCap::RingVertex(int nRings, unsigned int uiRingSize, int nRing, unsigned int k)
{
    return nRing + 1 >= nRings ? static_cast<unsigned int>(nRings - 1) * uiRingSize
                               : static_cast<unsigned int>(nRing) * uiRingSize + k;
}

unsigned int CCap::Vertex(int nRing, unsigned int k) const
{
    return RingVertex(m_nBuiltRings, m_uiRingSize, nRing, k);
}

// Sets no index count itself: the caller sizes the skin's index list first. A strip alternates
// between the inner and the outer ring and repeats its first pair to close the circle, so a ring
// of 8 gives 18 indices. In the innermost strip the inner index is the centre each time, which
// makes every second triangle degenerate and leaves N real ones.
void CCap::BuildDiscStrips(CSkin& cSkin, int R, unsigned int N)
{
    unsigned int uiCursor = 0;
    // Each strip's indices are listed first and handed over whole.
    std::vector<unsigned int> vStrip(2 * static_cast<std::size_t>(N) + 2);
    for (int j = 0; j + 1 < R; ++j)
    {
        for (unsigned int i = 0; i < N; ++i)
        {
            vStrip[2 * i] = RingVertex(R, N, j + 1, i);
            vStrip[2 * i + 1] = RingVertex(R, N, j, i);
        }
        vStrip[2 * N] = RingVertex(R, N, j + 1, 0);
        vStrip[2 * N + 1] = RingVertex(R, N, j, 0);
        cSkin.AddStrip(uiCursor, vStrip.data(), vStrip.size());
    }
    cSkin.FinalizeStrips(uiCursor);
}

// The absolute form scales V by the growth in length: V = 3 at length 6 with a lift of 2 becomes 8
// * 3 / 6 = 4. The relative form adds an amount that does not depend on V: the same lift at a
// scale of 1 and a rate of 0.075 adds 0.15.
float CCap::AdvancedV(float fV, float fLift) const
{
    // An absolute V grows at the rate it has along the branch; without a length to take that rate from
    // it grows like a relative one.
    if (m_sBaseTexCoords.m_bVAbsolute && m_fVStart != 0.0f)
    {
        return (fLift + m_fVStart) * fV / m_fVStart;
    }
    return fV + fLift * m_sBaseTexCoords.m_fVScale * m_fVRate;
}

void CCap::Compute(CSkin& cBranchSkin, const CNodeModelHost* pModel, int nRoughnessId, int nMaterialId,
                   float fGrowth)
{
    // Cleared before the checks, so that after an early return ComputeNormals does nothing and
    // ComputeQuadIndices empties the quads instead of using the counts of an earlier build.
    m_nBuiltRings = 0;
    m_uiRingSize = 0;
    const CSpineVertex& S = m_cLastSample;
    const bool bBorder = m_fBorder != 0.0f;
    // Signed 64-bit values keep a negative start visible and the sums below from overflowing.
    const std::int64_t f = S.m_nBranchVertexStart;
    const std::int64_t l = S.m_nBranchVertexCount;
    // With a border the reserved ring must exist too: a start of 40 and a count of 9 need 49
    // vertices, or 58 with a border.
    const std::int64_t nNeeded = f + (bBorder ? 2 : 1) * l;
    if (m_nRings < 2 || f < 0 || l < 3 || nNeeded > static_cast<std::int64_t>(cBranchSkin.GetNumVertices()))
    {
        m_cSkin.SetNumVertices(0);
        m_cSkin.SetNumIndices(0);
        m_cSkin.SetNumQuadIndices(0);
        return;
    }
    // The branch ring repeats its first vertex at the seam, while the cap's rings do not: 9 branch
    // vertices give rings of 8.
    const unsigned int N = static_cast<unsigned int>(l - 1);
    int R = m_nRings;
    // The product is formed in 64 bits so that it cannot wrap before the comparison. For rings of
    // 1000 vertices, 1048575 / 1000 + 1 keeps 1049 rings, which is 1048001 vertices with the
    // centre.
    if (static_cast<std::uint64_t>(R - 1) * N + 1 > c_uiMaxVertices)
    {
        R = static_cast<int>((c_uiMaxVertices - 1) / N) + 1;
        OrlError("A cap of %d rings of %u vertices is too large; it keeps %d rings.\n", m_nRings, N, R);
    }
    m_nBuiltRings = R;
    m_uiRingSize = N;
    const unsigned int C = static_cast<unsigned int>(R - 1) * N;
    const OrlVec3& P = S.m_vPosition;
    const OrlMatrix3& F = S.m_mFrame;
    const float r = S.m_fRadius;
    // The tip is the sample's position before any lift or offset, so it generally differs from
    // where the centre vertex ends up.
    m_vecTip = P;

    // Topology: a strip from each ring to the next one in, the innermost to the centre.
    m_cSkin.SetNumVertices(C + 1);
    m_cSkin.SetNumIndices(3 * N * static_cast<unsigned int>(2 * R - 1));
    BuildDiscStrips(m_cSkin, R, N);

    // First pass: the rings shrink toward the tip; the roughness under each vertex.
    CSkinVertex* pBranch = cBranchSkin.GetVertices();
    const CSkinVertexExtra* pBranchExtras = cBranchSkin.GetExtras();
    CSkinVertex* pCap = m_cSkin.GetVertices();
    CSkinVertexExtra* pCapExtras = m_cSkin.GetExtras();
    std::vector<float> vNoise(C + 1, 0.0f);
    // The range starts from these fixed bounds, not from the first sample. Without a model each
    // lookup gives 0.5, both ends meet at 0.5 and the cap gets no roughness; a cap whose noise is
    // 0.8 throughout has the range 0.5 to 0.8.
    float fSmallest = 0.5f;
    float fLargest = -0.5f;
    for (int j = 0; j < R; ++j)
    {
        // t is 0 on the rim and 1 at the centre: five rings give 0, 0.25, 0.5, 0.75 and 1.
        const float t = static_cast<float>(j) / static_cast<float>(R - 1);
        const bool bCentre = j + 1 == R;
        const unsigned int n = bCentre ? 1u : N;
        for (unsigned int k = 0; k < n; ++k)
        {
            const unsigned int a = Vertex(j, k);
            // The rim is read here, before the second pass moves it, so the inner rings are spaced
            // from the unlifted ring. The centre has only k = 0 and takes its colour from the
            // ring's first vertex.
            const CSkinVertex& cRim = pBranch[f + k];
            CSkinVertex::SetDefaultValues(&pCap[a]);
            pCap[a].m_vecPosition = bCentre ? P : cRim.m_vecPosition + (P - cRim.m_vecPosition) * t;
            for (int b = 0; b < 4; ++b)
            {
                pCap[a].m_aucColor[b] = cRim.m_aucColor[b];
            }
            float fNoise = 0.0f;
            if (bCentre)
            {
                fNoise = LookUpNoise(pModel, nRoughnessId, nMaterialId, 0.5f, 0.5f);
            }
            else
            {
                const float fTurn = c_fTwoPi * static_cast<float>(k) / static_cast<float>(n - 1);
                // The roughness is sampled on the circle that fits the unit square, drawn in
                // toward its middle by t: c = 1 halfway in is read at 0.75.
                const float c = (std::cos(fTurn) + 1.0f) * 0.5f;
                const float s = (std::sin(fTurn) + 1.0f) * 0.5f;
                fNoise =
                    LookUpNoise(pModel, nRoughnessId, nMaterialId, c + (0.5f - c) * t, s + (0.5f - s) * t);
            }
            vNoise[a] = fNoise;
            fSmallest = std::min(fSmallest, fNoise);
            fLargest = std::max(fLargest, fNoise);
        }
    }

    // The slope runs across the spine at the cap's angle.
    const float theta = m_fAngle;
    // The minus sign matches the "+ theta" in the lift's cosine below: that cosine peaks at the
    // ring angle -theta, whose direction in the frame is (cos(theta), -sin(theta)).
    m_vecSlopeDirection = Unit(F.Column(0) * std::cos(theta) - F.Column(1) * std::sin(theta));
    const OrlVec3 A = F.Column(2);

    // Second pass: the lifts, the texture and the branch's last ring.
    const float fAmount = m_pNode != nullptr ? dvspine::CapRecordFloat(*m_pNode, m_nAmountRecord) : 0.0f;
    const bool bGrowth = pModel != nullptr && pModel->GetTimelineData().m_bGrowth;
    // Ring 0 fills these with its texture coordinates and the inner rings interpolate from them,
    // so the rim must be handled first.
    std::vector<float> vRingU(N, 0.5f);
    std::vector<float> vRingV(N, 0.5f);
    for (int j = 0; j < R; ++j)
    {
        const float t = static_cast<float>(j) / static_cast<float>(R - 1);
        const bool bCentre = j + 1 == R;
        const unsigned int n = bCentre ? 1u : N;
        // The profile is read from 1 at the rim down to 0 at the centre, once per ring because it
        // does not depend on k.
        const float fProfile =
            m_pNode != nullptr ? dvspine::CapRecordProfile(*m_pNode, m_nAmountRecord, 1.0f - t) : 0.0f;
        for (unsigned int k = 0; k < n; ++k)
        {
            const unsigned int a = Vertex(j, k);
            CSkinVertex& cVertex = pCap[a];
            // A flat range would divide by zero, so it counts as no roughness.
            const float g = fLargest == fSmallest ? 0.0f : (vNoise[a] - fSmallest) / (fLargest - fSmallest);
            const float fRough = g * fAmount * m_fSizeScalar * fProfile;
            // The share of the slope's height, from 0 on the low side to 1 on the high side, with
            // the centre halfway so that the cap tilts as a plane.
            float fSigma =
                bCentre ? 0.5f
                        : 0.5f * (1.0f +
                                  std::cos(c_fTwoPi * static_cast<float>(k) / static_cast<float>(n) + theta));
            // A negative slope swaps the high and low sides while the height stays positive. With
            // a slope of -0.5, a radius of 2 and a share of 0.25, the slope's part of the lift is
            // 1 * 0.75.
            if (m_fSlope < 0.0f)
            {
                fSigma = 1.0f - fSigma;
            }
            float h = std::fabs(m_fSlope * r) * fSigma + fRough;
            if (bGrowth)
            {
                h *= fGrowth;
            }
            cVertex.m_vecPosition = cVertex.m_vecPosition + A * h;
            cVertex.m_vecLodPosition = cVertex.m_vecPosition;
            cVertex.m_fLodValue = 1.0f;
            cVertex.m_fWindExtraX = 0.0f;
            cVertex.m_fWindExtraY = 0.0f;
            // The whole cap shares the wind data of the ring's first vertex.
            cVertex.m_sWindData = pBranch[f].m_sWindData;
            if (pCapExtras != nullptr)
            {
                CSkinVertexExtra& cExtra = pCapExtras[a];
                cExtra.m_afInterpolatedValues[0] = 0.0f;
                cExtra.m_afInterpolatedValues[1] = 0.0f;
                cExtra.m_vecVelocity =
                    pBranchExtras != nullptr ? pBranchExtras[f].m_vecVelocity : OrlVec3(0.0f, 0.0f, 0.0f);
                cExtra.m_afExtraTexCoords[0] = 0.0f;
                cExtra.m_afExtraTexCoords[1] = 0.0f;
            }
            if (j == 0)
            {
                // The turn by theta rotates the texture together with the slope. The scale acts
                // about the middle, so a scale of 2 takes a coordinate of 1 to 1.5, and 0.5 stays
                // where it is.
                const float phi = c_fTwoPi * static_cast<float>(k) / static_cast<float>(N) + theta;
                vRingU[k] = ((std::cos(phi) + 1.0f) * 0.5f - 0.5f) * m_fScale + 0.5f;
                vRingV[k] = ((std::sin(phi) + 1.0f) * 0.5f - 0.5f) * m_fScale + 0.5f;
                cVertex.m_fU = vRingU[k];
                cVertex.m_fV = vRingV[k];
                // The tube's last ring follows the cap's rim.
                CSkinVertex& cRim = pBranch[f + k];
                // The ring is rewritten in place from its own earlier values, so Compute needs a
                // freshly built branch ring; a second run over the same one would add the lift
                // again.
                cRim.m_vecPosition = cVertex.m_vecPosition;
                cRim.m_vecLodPosition = cVertex.m_vecPosition;
                cRim.m_fV = AdvancedV(cRim.m_fV, h);
                if (k == 0)
                {
                    // The seam vertex must coincide with the first one or the tube would open
                    // there. Its U is left alone, since that is where the two differ.
                    CSkinVertex& cSeam = pBranch[f + l - 1];
                    cSeam.m_vecPosition = cVertex.m_vecPosition;
                    cSeam.m_vecLodPosition = cVertex.m_vecPosition;
                    cSeam.m_fV = cRim.m_fV;
                }
            }
            else
            {
                SetInnerDiscUv(cVertex, vRingU[k], vRingV[k], t, bCentre);
            }
        }
    }

    // The border step moves the rings and then computes the normals itself, so exactly one of the
    // two calls is needed.
    if (bBorder)
    {
        ComputeOuterBarkRing(A, cBranchSkin);
    }
    else
    {
        ComputeNormals();
    }
    if (pModel != nullptr && pModel->UseQuadsOnBranchesAndCaps())
    {
        ComputeQuadIndices();
    }
    else
    {
        m_cSkin.ClearQuadIndices(true);
    }
    m_cSkin.ClearAmbientOcclusion(true, false);
}

void CCap::ComputeNormals()
{
    ComputeDiscNormals(m_cSkin, m_nBuiltRings, m_uiRingSize, m_vecSlopeDirection);
}

void CCap::ComputeDiscNormals(CSkin& cSkin, int R, unsigned int N, const OrlVec3& D)
{
    // The last term makes sure the centre vertex exists, as it is both read and written below.
    if (R < 2 || N < 2 || cSkin.GetNumVertices() < static_cast<unsigned int>(R - 1) * N + 1)
    {
        return;
    }
    CSkinVertex* pCap = cSkin.GetVertices();
    const auto At = [&](int nRing, unsigned int k) -> CSkinVertex&
    { return pCap[RingVertex(R, N, nRing, k)]; };
    // The frame comes from central differences: d runs inward from the ring outside to the ring
    // inside, e along the ring between the two neighbours. At (1, 0, 0) on a counterclockwise
    // ring, e is +y and d is -x, so the normal e x d is +z. On the rim there is no ring outside
    // and d starts at the vertex itself.
    const auto Frame = [&](int i, unsigned int j)
    {
        CSkinVertex& cVertex = At(i, j);
        const unsigned int uiNext = j + 1 == N ? 0 : j + 1;
        const unsigned int uiPrevious = j == 0 ? N - 1 : j - 1;
        const OrlVec3& vecFrom = At(i == 0 ? 0 : i - 1, j).m_vecPosition;
        const OrlVec3 d = Unit(At(i + 1, j).m_vecPosition - vecFrom);
        const OrlVec3 e = Unit(At(i, uiNext).m_vecPosition - At(i, uiPrevious).m_vecPosition);
        cVertex.m_vecNormal = Unit(e.Cross(d));
        cVertex.m_vecBinormal = Unit(cVertex.m_vecNormal.Cross(D));
        cVertex.m_vecTangent = Unit(cVertex.m_vecBinormal.Cross(cVertex.m_vecNormal));
    };
    // Four vertices of a ring at once, in each lane the arithmetic of Frame.
    const dvcolumns::SVec4x3 vecD = {_mm_set1_ps(D.x), _mm_set1_ps(D.y), _mm_set1_ps(D.z)};
    // Needs j + 4 <= N, because the four vertices are loaded as consecutive ones of a ring. Only
    // positions are read and only frames written, so the order in which vertices are handled does
    // not affect the result.
    const auto FourFrames = [&](int i, unsigned int j)
    {
        using namespace dvcolumns;
        CSkinVertex* pRing = &At(i, j);
        SVec4x3 vecFrom;
        SVec4x3 vecTo;
        __m128 w;
        dvcolumns::Load(&At(i == 0 ? 0 : i - 1, j), offsetof(CSkinVertex, m_vecPosition), vecFrom, w);
        // Inside the innermost ring lies a single vertex, so its position is repeated in the four
        // lanes; loading four from there would run past the disc.
        if (i + 2 == R)
        {
            const OrlVec3& c = At(R - 1, 0).m_vecPosition;
            vecTo = {_mm_set1_ps(c.x), _mm_set1_ps(c.y), _mm_set1_ps(c.z)};
        }
        else
        {
            dvcolumns::Load(&At(i + 1, j), offsetof(CSkinVertex, m_vecPosition), vecTo, w);
        }
        const auto Position = [&](unsigned int k) -> const OrlVec3& { return At(i, k).m_vecPosition; };
        // Only the last lane can wrap forward and only the first one backward. For N = 8 and j = 4
        // the next vertices are 5, 6, 7, 0 and the previous ones 3, 4, 5, 6.
        const SVec4x3 vecNext =
            Columns(Position(j + 1), Position(j + 2), Position(j + 3), Position(j + 4 == N ? 0 : j + 4));
        const SVec4x3 vecPrevious =
            Columns(Position(j == 0 ? N - 1 : j - 1), Position(j), Position(j + 1), Position(j + 2));
        const SVec4x3 d = Unit(Sub(vecTo, vecFrom));
        const SVec4x3 e = Unit(Sub(vecNext, vecPrevious));
        const SVec4x3 n = Unit(Cross(e, d));
        const SVec4x3 b = Unit(Cross(n, vecD));
        const SVec4x3 t = Unit(Cross(b, n));
        dvcolumns::StoreFrames(pRing, n, b, t);
    };
    for (int i = 0; i + 1 < R; ++i)
    {
        unsigned int j = 0;
        // A ring of 10 takes vertices 0 to 7 in two groups and leaves 8 and 9 to Frame.
        for (; j + 4 <= N; j += 4)
        {
            FourFrames(i, j);
        }
        for (; j < N; ++j)
        {
            Frame(i, j);
        }
    }
    // The centre's normal is the sum of the innermost ring's but its first, in their order.
    OrlVec3 vecSum(0.0f, 0.0f, 0.0f);
    // Reads normals that the loop above has just written, so the centre has to come last.
    for (unsigned int j = 1; j < N; ++j)
    {
        vecSum = vecSum + At(R - 2, j).m_vecNormal;
    }
    CSkinVertex& cCentre = At(R - 1, 0);
    cCentre.m_vecNormal = Unit(vecSum);
    cCentre.m_vecBinormal = Unit(cCentre.m_vecNormal.Cross(D));
    cCentre.m_vecTangent = Unit(cCentre.m_vecBinormal.Cross(cCentre.m_vecNormal));
}

void CCap::ComputeOuterBarkRing(const OrlVec3& vecAxis, CSkin& cBranchSkin)
{
    const int R = m_nBuiltRings;
    const unsigned int N = m_uiRingSize;
    const std::int64_t f = m_cLastSample.m_nBranchVertexStart;
    const std::int64_t l = m_cLastSample.m_nBranchVertexCount;
    // The sample must still describe the ring the cap was built from, with the reserved ring
    // behind it. Otherwise the cap keeps its shape and only gets its normals.
    if (R < 2 || N < 2 || f < 0 || l != static_cast<std::int64_t>(N) + 1 ||
        f + 2 * l > static_cast<std::int64_t>(cBranchSkin.GetNumVertices()))
    {
        ComputeNormals();
        return;
    }
    CSkinVertex* pCap = m_cSkin.GetVertices();
    const unsigned int C = Vertex(R - 1, 0);
    // Copied before the loop, so that the rings are pulled toward the centre as it was before the
    // push.
    const OrlVec3 vecCentre = pCap[C].m_vecPosition;
    const OrlVec3 vecPush = vecAxis * m_fOffset;
    for (unsigned int a = 0; a < C; ++a)
    {
        OrlVec3& p = pCap[a].m_vecPosition;
        // A border of 0.25 brings a vertex 4 units from the centre to 3 units; inner rings shrink
        // by the same fraction. The push along the axis is equal for rings and centre.
        p = p + (vecCentre - p) * m_fBorder + vecPush;
        pCap[a].m_vecLodPosition = p;
    }
    pCap[C].m_vecPosition = vecCentre + vecPush;
    pCap[C].m_vecLodPosition = pCap[C].m_vecPosition;
    // Must follow the move and precede the loop below, which copies these normals into the border
    // ring.
    ComputeNormals();

    // The reserved ring after the tube's last one joins it to the pulled-in cap.
    CSkinVertex* pBranch = cBranchSkin.GetVertices();
    CSkinVertexExtra* pExtras = cBranchSkin.GetExtras();
    for (unsigned int k = 0; k <= N; ++k)
    {
        // The border ring has N + 1 vertices like the tube's, so its last one takes the cap's
        // vertex 0 again and closes the seam.
        const CSkinVertex& q = pCap[k < N ? k : 0];
        const std::int64_t e = f + k;
        const std::int64_t b = f + l + k;
        const CSkinVertex& E = pBranch[e];
        CSkinVertex& B = pBranch[b];
        // Copying the whole tube vertex keeps what is not overwritten below, such as its U and
        // colour. The source ring ends before the reserved one starts, so no vertex is read after
        // being replaced.
        B = E;
        B.m_vecPosition = q.m_vecPosition;
        B.m_vecLodPosition = q.m_vecPosition;
        B.m_vecNormal = q.m_vecNormal;
        B.m_vecBinormal = q.m_vecBinormal;
        B.m_vecTangent = q.m_vecTangent;
        B.m_sWindData = q.m_sWindData;
        B.m_fLodValue = 1.0f;
        B.m_fBinormalW = 0.0f;
        B.m_fWindExtraX = 0.0f;
        B.m_fWindExtraY = 0.0f;
        if (pExtras != nullptr)
        {
            pExtras[b].m_afInterpolatedValues[0] = pExtras[e].m_afInterpolatedValues[0];
            pExtras[b].m_afInterpolatedValues[1] = pExtras[e].m_afInterpolatedValues[1];
            pExtras[b].m_vecVelocity = pExtras[e].m_vecVelocity;
        }
        // V grows by the distance from the tube's ring to the border, so the texture runs on
        // across the joining band.
        B.m_fV = AdvancedV(E.m_fV, (B.m_vecPosition - E.m_vecPosition).Length());

        // The border's frame leans back toward the tube's.
        const OrlVec3 nE = Unit(E.m_vecNormal);
        const OrlVec3 nB = Unit(B.m_vecNormal);
        float fAngle = 0.0f;
        if (nE.LengthSquared() != 0.0f && nB.LengthSquared() != 0.0f)
        {
            const float c = nE.Dot(nB);
            // Rounding can push the cosine of two unit vectors slightly past 1 or -1, where
            // std::acos gives NaN, so the ends are handled apart.
            fAngle = c >= 1.0f ? 0.0f : (c <= -1.0f ? 180.0f : std::acos(c) * c_fDegreesPerRadian);
        }
        // An offset of 0 leaves the cap's frame, 0.25 turns an 80 degree difference by 20, and
        // from 1 on the normal turns fully onto the tube's.
        if (m_fOffset < 1.0f)
        {
            fAngle *= m_fOffset;
        }
        const OrlVec3 vecTurn = Unit(B.m_vecNormal.Cross(E.m_vecNormal));
        // Parallel or opposite normals have a null cross product and so no axis to turn about; the
        // frame then stays the cap's.
        if (fAngle != 0.0f && vecTurn.LengthSquared() != 0.0f)
        {
            const OrlMatrix3 matTurn = OrlMatrix3::Rotation(vecTurn, fAngle);
            B.m_vecNormal = matTurn * B.m_vecNormal;
            B.m_vecBinormal = matTurn * B.m_vecBinormal;
            B.m_vecTangent = matTurn * B.m_vecTangent;
        }
    }
}

void CCap::ComputeQuadIndices()
{
    ComputeDiscQuads(m_cSkin, m_nBuiltRings, m_uiRingSize);
}

void CCap::ComputeDiscQuads(CSkin& cSkin, int n, unsigned int N)
{
    if (n < 2 || N < 2)
    {
        cSkin.SetNumQuadIndices(0);
        return;
    }
    const unsigned int uiRings = static_cast<unsigned int>(n);
    // There are n - 2 bands between full rings, and the innermost band holds N / 2 quads. For n =
    // 4 and N = 7 that is 14 + 3 = 17 quads, or 68 indices, exactly what the loops below write.
    cSkin.SetNumQuadIndices(4 * (N * (uiRings - 2) + N / 2));
    unsigned int* pQuad = cSkin.GetQuadIndices();
    unsigned int q = 0;
    for (unsigned int i = 0; i + 2 < uiRings; ++i)
    {
        for (unsigned int k = 0; k < N; ++k)
        {
            // The modulo joins the ring's last vertex to its first.
            const unsigned int k1 = (k + 1) % N;
            pQuad[q++] = (i + 1) * N + k1;
            pQuad[q++] = (i + 1) * N + k;
            pQuad[q++] = i * N + k;
            pQuad[q++] = i * N + k1;
        }
    }
    const unsigned int c = (uiRings - 1) * N;
    const unsigned int e = (uiRings - 2) * N;
    // A quad here spans two wedges: three neighbouring ring vertices and the centre. With N = 7, m
    // takes 0, 2 and 4, and the wedge from vertex 6 back to 0 gets no quad; with an even N the
    // last quad wraps to the ring's first vertex.
    for (unsigned int m = 0; m + 1 < N; m += 2)
    {
        pQuad[q++] = e + m;
        pQuad[q++] = e + m + 1;
        pQuad[q++] = m + 2 == N ? e : e + m + 2;
        pQuad[q++] = c;
    }
}

void CCap::CorrectForLod(CSkin& cBranchSkin, bool bCollapseCap, bool bCollapseEnd)
{
    CSkinVertex* pVertices = m_cSkin.GetVertices();
    const bool bCapToTip = bCollapseCap || bCollapseEnd;
    // The cap is handled before the range check below, so its LOD positions are set even when the
    // branch ring is out of range.
    for (unsigned int i = 0; i < m_cSkin.GetNumVertices(); ++i)
    {
        pVertices[i].m_vecLodPosition = bCapToTip ? m_vecTip : pVertices[i].m_vecPosition;
    }
    // The tube from its last ring on; a ring outside the skin touches nothing.
    const std::int64_t f = m_cLastSample.m_nBranchVertexStart;
    const std::int64_t n = static_cast<std::int64_t>(cBranchSkin.GetNumVertices());
    if (f < 0 || f >= n)
    {
        return;
    }
    CSkinVertex* pBranch = cBranchSkin.GetVertices();
    // Runs to the end of the skin, not just of the ring, so a border ring follows the same rule as
    // the tube's last one.
    for (std::int64_t i = f; i < n; ++i)
    {
        pBranch[i].m_vecLodPosition = bCollapseEnd ? m_vecTip : pBranch[i].m_vecPosition;
    }
}

// Without a writer nothing happens.
void CCap::Save(bool bFull, OrlXMLInterface* pXml, int nMaterialId) const
{
    if (pXml != nullptr)
    {
        m_cSkin.Save(bFull, pXml, "Cap", nMaterialId, false, false);
    }
}

bool CCap::Load(OrlXMLInterface* pXml)
{
    // The saved position lets the test below step into the child; PopPosition runs whether or not
    // the child was found, so the skin is loaded from the cursor the caller set.
    if (pXml == nullptr || !pXml->PushPosition())
    {
        return false;
    }
    // A document that embeds its geometry gets it back; otherwise only the occlusion is read.
    bool bFull = false;
    if (pXml->MoveToChildNode("CapSkin"))
    {
        bFull = pXml->HasData("Positions");
    }
    pXml->PopPosition();
    return m_cSkin.Load(pXml, "Cap", "", bFull);
}
