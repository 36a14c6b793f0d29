// The blend skin of a welded branch: the band over the branch's base that carries the parent's texture
// coordinates where the branch leaves the parent and a blend value that falls from 1 at the weld ring to 0
// at the blend height, roughened by noise. Its rows are copies of the branch's first rings; its last row
// lies at the blend height, with midpoints on the branch triangles' diagonals so that it follows the
// branch surface exactly. The branch skin under it is pulled in a little so that the blend skin stays on
// top.

#include "generators/branch/CBranchNode.h"

#include "framework/OrlMathConstants.h"
#include "scene/CWindStateMgr.h"

#include "model/node/CNodeHost.h"

#include "geometry/SkinParallel.h"

#include <omp.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace
{

OrlVec3 Normalized(OrlVec3 vec)
{
    vec.Normalize();
    return vec;
}

// The noise scale of a blend skin: the weld centre's distance from the weld sample over 0.8 radii, 1 when
// that is 0.
float BlendNoiseScale(const OrlVec3& vecCentre, const OrlVec3& vecWeldSample, float fRadius)
{
    // A distance of 0.8 radii gives 1. The radius must not be 0, which both callers check; the
    // result divides the noise coordinate, hence the 1 in place of 0.
    const float s = vecCentre.DistanceTo(vecWeldSample) * 1.25f / fRadius;
    return s != 0.0f ? s : 1.0f;
}

// The contrast of the weld blend of cNode, with cNoise seeded by the node's seed when there is one.
float BlendContrast(const CBranchNode& cNode, CNoise& cNoise)
{
    const float q = cNode.RecordFloat(CBranchNode::REC_WELDING_BLEND_CONTRAST);
    if (q != 0.0f)
    {
        cNoise.m_cFastNoise.SetSeed(static_cast<int>(cNode.m_uiSeedId));
    }
    return q;
}

// Vertex indices ordered by their vertices' positions, x first, then y, then z.
struct SVertexComparator
{
    const CSkinVertex* m_pVertices = nullptr;
    bool operator()(unsigned int a, unsigned int b) const
    {
        const OrlVec3& p = m_pVertices[a].m_vecPosition;
        const OrlVec3& q = m_pVertices[b].m_vecPosition;
        // Indices whose positions match exactly compare as equal, which is how a map with this
        // order merges duplicate vertices. m_pVertices must stay valid, and the positions must not
        // change, while entries are looked up or added.
        if (p.x != q.x)
        {
            return p.x < q.x;
        }
        if (p.y != q.y)
        {
            return p.y < q.y;
        }
        return p.z < q.z;
    }
};

// Position and frame of a between b (t = 1) and a (t = 0), the vectors renormalised.
void LerpSurface(CSkinVertex& cOut, const CSkinVertex& a, const CSkinVertex& b, float t)
{
    // Texture coordinates and the blend value of cOut are left alone; callers set them separately.
    cOut.m_vecPosition = a.m_vecPosition + (b.m_vecPosition - a.m_vecPosition) * t;
    cOut.m_vecNormal = Normalized(a.m_vecNormal + (b.m_vecNormal - a.m_vecNormal) * t);
    cOut.m_vecBinormal = Normalized(a.m_vecBinormal + (b.m_vecBinormal - a.m_vecBinormal) * t);
    cOut.m_vecTangent = Normalized(a.m_vecTangent + (b.m_vecTangent - a.m_vecTangent) * t);
}
} // namespace

// Heights are shares of the lead-in, ring u lying at u / nWeldSamples. The last row belongs to the
// first ring at or above fHeight, and fLastB says how far up from the ring below it sits. With 4
// weld samples and a height of 0.6, the rings are 0, 0.25, 0.5 and 0.75, so nRows is 4 and fLastB
// is (0.6 - 0.5) / 0.25 = 0.4.
bool CBranchNode::PlanBlendRows(int nWeldSamples, float fHeight, int& nRows, float& fLastB)
{
    nRows = 0;
    fLastB = 1.0f;
    if (nWeldSamples < 1 || !(fHeight > 0.0f))
    {
        return false;
    }
    const float k = static_cast<float>(nWeldSamples);
    // Stands when the height lies above the last weld ring: rings 0 to nWeldSamples are then used
    // and fLastB remains 1.
    nRows = nWeldSamples + 1;
    for (int u = 0; u <= nWeldSamples; ++u)
    {
        if (static_cast<float>(u) / k >= fHeight)
        {
            nRows = u + 1;
            break;
        }
    }
    if (nRows <= 1)
    {
        return false;
    }
    const float rf = static_cast<float>(nRows - 1) / k;
    if (rf > fHeight)
    {
        const float rp = static_cast<float>(nRows - 2) / k;
        fLastB = (fHeight - rp) / (rf - rp);
    }
    return true;
}

// Works in a fixed order: check the ring layout, size the band, copy and blend the rows, build the
// indices, then pull in the branch skin. The pull comes last because the rows are read from the
// branch positions. Each early exit clears the blend skin, so no band from an earlier run remains.
void CBranchNode::ComputeBlendSkin(SLod& sLod)
{
    SGeometry& sGeometry = sLod.m_cGeometry;
    CSkin& cBlend = sGeometry.m_cBlendSkin;
    CSkin& cSkin = sGeometry.m_cSkin;
    const std::vector<CSpineVertex>& vSamples = sGeometry.m_vSamples;

    float c = RecordFloat(REC_WELDING_BLEND_TEXTURE);
    if (!(c > 0.0f) || RecordEnumeration(REC_SKIN_TYPE) != SKIN_POLYGONS)
    {
        cBlend.Clear();
        return;
    }
    c = std::min(c, 5.0f);
    const SWeldData* pWeld = m_pWeldData.get();
    if (m_bExtension.load() || pWeld == nullptr || !pWeld->m_bValid || !(m_fRadius > 0.0f))
    {
        cBlend.Clear();
        return;
    }
    cBlend.ClearQuadIndices(true);

    const int n = static_cast<int>(pWeld->m_vRing.size());
    const int k = pWeld->m_nWeldSamples;
    // The rows are the branch's first rings: each must exist with the weld ring's count, laid out one
    // after the other from vertex 0, and the texture ring must match the weld ring.
    bool bUsable = n >= 2 && k >= 1 && static_cast<std::size_t>(k) < vSamples.size() &&
                   pWeld->m_vTextureRing.size() >= static_cast<std::size_t>(n);
    for (int i = 0; bUsable && i <= k; ++i)
    {
        const CSpineVertex& sSample = vSamples[static_cast<std::size_t>(i)];
        // The Ring lookup below indexes i * n + j directly, which holds just for this layout. The
        // vertex count needed is formed in 64 bits so that a large product cannot overflow before
        // the comparison.
        bUsable = sSample.m_nBranchVertexCount == n && sSample.m_nBranchVertexStart == i * n &&
                  static_cast<long long>(i + 1) * n <= static_cast<long long>(cSkin.GetNumVertices());
    }
    if (!bUsable)
    {
        cBlend.Clear();
        return;
    }
    const CSkinVertex* pBranch = cSkin.GetVertices();
    const CSkinVertexExtra* pBranchExtras = cSkin.GetExtras();
    const auto Ring = [pBranch, n](int i, int j) -> const CSkinVertex& { return pBranch[i * n + j]; };

    std::vector<float> vG(static_cast<std::size_t>(n));
    float A = 0.0f;
    float G = FLT_MAX;
    for (int j = 0; j < n; ++j)
    {
        // A is the longest column of the lead-in, from ring 0 to ring k; G is the smallest gap
        // between the weld ring and the texture ring. One narrow gap therefore lowers the band for
        // the whole ring.
        A = std::max(A, Ring(k, j).m_vecPosition.DistanceTo(Ring(0, j).m_vecPosition));
        vG[static_cast<std::size_t>(j)] =
            pWeld->m_vRing[static_cast<std::size_t>(j)].m_vecPosition.DistanceTo(
                pWeld->m_vTextureRing[static_cast<std::size_t>(j)].m_vecPosition);
        G = std::min(G, vG[static_cast<std::size_t>(j)]);
    }
    // A lead-in of no length has no height to blend over.
    if (!(A > 0.0f))
    {
        cBlend.Clear();
        return;
    }
    // The height as a share of the lead-in: a gap of 0.3, a lead-in of 1.5 and a record value of 2
    // give 0.4. A gap of 0 gives height 0, which PlanBlendRows refuses.
    const float h = (G / A) * c;
    int nRows = 0;
    float fLastB = 1.0f;
    if (!PlanBlendRows(k, h, nRows, fLastB))
    {
        cBlend.Clear();
        return;
    }

    // The rows before the last hold n vertices, the last one 2n - 1 with its midpoints: n = 9 and
    // 4 rows make 27 + 17 = 44. The pointers are fetched after the sizing.
    const unsigned int uiVertices = static_cast<unsigned int>(n * (nRows + 1) - 1);
    cBlend.SetNumVertices(uiVertices);
    CSkinVertex* pOut = cBlend.GetVertices();
    CSkinVertexExtra* pOutExtras = cBlend.GetExtras();

    CNoise cNoise(1, RecordFloat(REC_WELDING_BLEND_NOISE));
    const float q = BlendContrast(*this, cNoise);
    const float s =
        BlendNoiseScale(pWeld->m_vecCenter, vSamples[static_cast<std::size_t>(k)].m_vPosition, m_fRadius);
    const auto Noise = [&cNoise](float x, float y)
    { return cNoise.m_cFastNoise.GetNoise(x, y) * cNoise.m_fAmplitude; };

    // The diagonal that the branch triangles take across each column pair of the last row's band: true
    // when an edge joins (ring i, column j - 1) and (ring i - 1, column j).
    const int nLastRing = nRows - 1;
    std::vector<int> vDiagonal(static_cast<std::size_t>(n), -1);
    {
        std::set<std::pair<unsigned int, unsigned int>> setEdges;
        const unsigned int* pIndices = cSkin.GetIndices();
        // PlanBlendRows returned at least 2 rows, so nLastRing - 1 is not negative. The limits
        // enclose the two rings of the last band, and triangles with a corner elsewhere are passed
        // over.
        const unsigned int uiLow = static_cast<unsigned int>((nLastRing - 1) * n);
        const unsigned int uiHigh = static_cast<unsigned int>((nLastRing + 1) * n);
        for (unsigned int t = 0; t + 2 < cSkin.GetNumIndices(); t += 3)
        {
            const unsigned int a[3] = {pIndices[t], pIndices[t + 1], pIndices[t + 2]};
            if (std::any_of(std::begin(a), std::end(a),
                            [&](unsigned int v) { return v < uiLow || v >= uiHigh; }))
            {
                continue;
            }
            for (int e = 0; e < 3; ++e)
            {
                const unsigned int v0 = a[e];
                const unsigned int v1 = a[(e + 1) % 3];
                // Stored with the smaller index first, so an edge is found whichever way its
                // triangle runs.
                setEdges.insert({std::min(v0, v1), std::max(v0, v1)});
            }
        }
        for (int j = 1; j < n; ++j)
        {
            const auto Has = [&setEdges](unsigned int a, unsigned int b) {
                return setEdges.count({std::min(a, b), std::max(a, b)}) != 0;
            };
            const unsigned int uiUpperLeft = static_cast<unsigned int>(nLastRing * n + j - 1);
            const unsigned int uiLowerRight = static_cast<unsigned int>((nLastRing - 1) * n + j);
            const unsigned int uiUpperRight = static_cast<unsigned int>(nLastRing * n + j);
            const unsigned int uiLowerLeft = static_cast<unsigned int>((nLastRing - 1) * n + j - 1);
            if (Has(uiUpperLeft, uiLowerRight))
            {
                vDiagonal[static_cast<std::size_t>(j)] = 0;
            }
            else if (Has(uiUpperRight, uiLowerLeft))
            {
                vDiagonal[static_cast<std::size_t>(j)] = 1;
            }
        }
    }

    const float fK = static_cast<float>(k);
    const int nThreads = LoopThreadCount();
    // Rows can run side by side because each writes its own slots and reads the branch skin, which
    // does not change until after the loop. Small skins and calls from inside a parallel region
    // stay on one thread.
    const bool bParallel =
        nThreads > 1 && nRows > 1 && uiVertices >= dvskin::c_uiParallelThreshold && omp_in_parallel() == 0;
#pragma omp parallel for schedule(static) num_threads(nThreads) if (bParallel)
    for (int i = 0; i < nRows; ++i)
    {
        const bool bLast = i == nLastRing;
        const float rf = static_cast<float>(i) / fK;
        float X = rf;
        float b = 1.0f;
        // Can be true for the last row alone, when its ring lies above the height. With k = 4 and
        // h = 0.6 the ring at 0.75 is brought down with b = 0.4, and the base values of the four
        // rows are 1, 0.58, 0.17 and 0.
        if (rf > h)
        {
            const float rp = static_cast<float>(i - 1) / fK;
            b = (h - rp) / (rf - rp);
            X = h;
        }
        const float fBase = 1.0f - X / h;
        for (int j = 0; j < n; ++j)
        {
            // Even offsets in the last row take the columns; the odd ones between them are left
            // for the midpoints.
            const int nSlot = bLast ? i * n + 2 * j : i * n + j;
            CSkinVertex& cVertex = pOut[nSlot];
            cVertex = Ring(i, j);
            pOutExtras[nSlot] = pBranchExtras[i * n + j];
            if (rf > h)
            {
                LerpSurface(cVertex, Ring(i - 1, j), Ring(i, j), b);
            }
            const CSkinVertex& cWeld = pWeld->m_vRing[static_cast<std::size_t>(j)];
            const CSkinVertex& cTexture = pWeld->m_vTextureRing[static_cast<std::size_t>(j)];
            const float g = vG[static_cast<std::size_t>(j)];
            // The share of the gap covered from the weld ring: at 0 the weld ring's texture
            // coordinates apply, from the full gap on the texture ring's. A column with no gap
            // stays at the weld ring.
            const float w =
                g > 0.0f ? std::min(cVertex.m_vecPosition.DistanceTo(cWeld.m_vecPosition) / g, 1.0f) : 0.0f;
            // m_fU and m_fV are about to take the parent's coordinates, so the branch ring's own
            // are kept in the surface values.
            pOutExtras[nSlot].m_afSurfaceValues[0] = Ring(i, j).m_fU;
            pOutExtras[nSlot].m_afSurfaceValues[1] = Ring(i, j).m_fV;
            cVertex.m_fU = cWeld.m_fU + (cTexture.m_fU - cWeld.m_fU) * w;
            cVertex.m_fV = cWeld.m_fV + (cTexture.m_fV - cWeld.m_fV) * w;
            float fBlend = fBase;
            if (q > 0.0f)
            {
                // The cosine makes the first and last columns, where the ring closes, draw the
                // same noise: j = 0 and j = n - 1 both give 1. n is at least 2, so the divisor is
                // not 0.
                const float e =
                    Noise(rf / s, std::cos(c_fTwoPi * static_cast<float>(j) / static_cast<float>(n - 1)));
                // The factor in brackets is 1 at a blend of 0.5 and 0 at blends of 0 and 1, so the
                // weld ring stays at 1 and a row at 0 stays at 0. With q = 1 and e = 0.2, a blend
                // of 0.5 becomes 0.68.
                fBlend = std::clamp(fBlend + e * 0.9f * q * (1.0f - 2.0f * std::fabs(0.5f - fBlend)) * q,
                                    0.0f, 1.0f);
            }
            cVertex.m_fLodValue = fBlend;
            if (!bLast || j < 1)
            {
                continue;
            }
            // The midpoint on the branch diagonal of this column pair.
            const int nMid = i * n + 2 * j - 1;
            CSkinVertex& cMid = pOut[nMid];
            cMid = cVertex;
            pOutExtras[nMid] = pOutExtras[nSlot];
            const int nDiagonal = vDiagonal[static_cast<std::size_t>(j)];
            if (nDiagonal == 0)
            {
                // Moving b along the diagonal reaches the height of the row, so the midpoint lies
                // on the edge shared by the two branch triangles, not on a chord beside it.
                LerpSurface(cMid, Ring(i - 1, j), Ring(i, j - 1), b);
            }
            else if (nDiagonal == 1)
            {
                LerpSurface(cMid, Ring(i - 1, j - 1), Ring(i, j), b);
            }
            else
            {
                // No branch triangle crosses this quad: the midpoint lies between its row neighbours.
                CSkinVertex cLeft = Ring(i, j - 1);
                if (rf > h)
                {
                    LerpSurface(cLeft, Ring(i - 1, j - 1), Ring(i, j - 1), b);
                }
                LerpSurface(cMid, cLeft, cVertex, 0.5f);
            }
            float fMidBlend = fBase;
            if (q > 0.0f)
            {
                fMidBlend += Noise(rf / s, std::cos(c_fTwoPi * (static_cast<float>(j) - 0.5f) /
                                                    static_cast<float>(n - 1))) *
                             0.9f * q * (1.0f - 2.0f * std::fabs(0.5f - fBase));
            }
            // Noise can push the midpoint's blend past either end: keep it a blend.
            cMid.m_fLodValue = std::clamp(fMidBlend, 0.0f, 1.0f);
        }
        if (bLast)
        {
            for (int j = 1; j < n; ++j)
            {
                const int nMid = i * n + 2 * j - 1;
                const CSkinVertex& cLeft = pOut[nMid - 1];
                const CSkinVertex& cRight = pOut[nMid + 1];
                pOut[nMid].m_fU = cLeft.m_fU + (cRight.m_fU - cLeft.m_fU) * b;
                pOut[nMid].m_fV = cLeft.m_fV + (cRight.m_fV - cLeft.m_fV) * b;
                for (int f = 0; f < 2; ++f)
                {
                    const float fl = pOutExtras[nMid - 1].m_afSurfaceValues[f];
                    const float fr = pOutExtras[nMid + 1].m_afSurfaceValues[f];
                    pOutExtras[nMid].m_afSurfaceValues[f] = fl + (fr - fl) * b;
                }
            }
        }
    }

    // Indices: the branch triangles of the full rows, then one strip to the last row.
    const unsigned int uiCopied = static_cast<unsigned int>((n - 1) * (nRows - 2) * 6);
    // Three triangles per column pair fill the last band, nine indices in place of six: n = 9 and
    // 4 rows need 96 copied and 72 new, 168 in total.
    cBlend.SetNumIndices(static_cast<unsigned int>((n - 1) * (6 * nRows - 3)));
    unsigned int uiCursor = 0;
    if (uiCopied <= cSkin.GetNumIndices())
    {
        // Copied unchanged, since the rows before the last have the same vertex numbers here as in
        // the branch skin.
        std::copy(cSkin.GetIndices(), cSkin.GetIndices() + uiCopied, cBlend.GetIndices());
        uiCursor = uiCopied;
    }
    cBlend.StartNewStrip();
    const auto R = [n, nRows](int j) { return static_cast<unsigned int>((nRows - 2) * n + j); };
    const auto T = [n, nRows](int m) { return static_cast<unsigned int>((nRows - 1) * n + m); };
    for (int j = 0; j < n; ++j)
    {
        // The strip alternates between the last row and the row below it. R(j + 1) comes again two
        // places later, so one triangle per column pair has two equal corners and three real ones
        // remain.
        cBlend.ReportNextStripIndex(uiCursor, T(2 * j));
        cBlend.ReportNextStripIndex(uiCursor, R(j));
        if (j < n - 1)
        {
            cBlend.ReportNextStripIndex(uiCursor, T(2 * j + 1));
            cBlend.ReportNextStripIndex(uiCursor, R(j + 1));
        }
    }
    cBlend.FinalizeStrips(uiCursor);

    // The branch skin under the blend skin moves in a little.
    CSkinVertex* pPulled = cSkin.GetVertices();
    for (int i = 0; i < nRows; ++i)
    {
        const float fRow = static_cast<float>(i) / static_cast<float>(nRows);
        // The pull is 1% of the radius at the weld and fades upward: with 4 rows the factors are
        // 1, 0.94, 0.75 and 0.44.
        const float fDistance = 0.01f * m_fRadius * (1.0f - fRow * fRow);
        const OrlVec3& vecCentre = vSamples[static_cast<std::size_t>(i)].m_vPosition;
        for (int j = 0; j < n; ++j)
        {
            CSkinVertex& cVertex = pPulled[i * n + j];
            cVertex.m_vecPosition =
                cVertex.m_vecPosition + Normalized(vecCentre - cVertex.m_vecPosition) * fDistance;
        }
    }
}

// Relies on no ring layout: vertices are gathered from the branch triangles and placed by their
// surface values, value 0 running around the branch and value 1 along it as a percent. Blend
// vertices keep the branch positions, while texture coordinates, surface vectors and blend value
// are replaced. The pull must follow the copying here too.
void CBranchNode::ComputeFeaturesBlendSkin(SLod& sLod)
{
    SGeometry& sGeometry = sLod.m_cGeometry;
    CSkin& cBlend = sGeometry.m_cBlendSkin;
    CSkin& cSkin = sGeometry.m_cSkin;
    const std::vector<CSpineVertex>& vSamples = sGeometry.m_vSamples;
    const SWeldData* pWeld = m_pWeldData.get();
    const int k = pWeld != nullptr ? pWeld->m_nWeldSamples : 0;
    const float c = std::clamp(RecordFloat(REC_WELDING_BLEND_TEXTURE), 0.0f, 1.0f);
    if (pWeld == nullptr || !pWeld->m_bValid || m_bExtension.load() || !(m_fRadius > 0.0f) ||
        RecordEnumeration(REC_SKIN_TYPE) != SKIN_POLYGONS || k < 1 ||
        static_cast<std::size_t>(k) >= vSamples.size() || pWeld->m_vRing.empty() ||
        pWeld->m_vTextureRing.empty())
    {
        cBlend.Clear();
        return;
    }
    // c is at most 1, so the height f does not exceed P0. Once f > 0 has passed, P0 is above 0 as
    // well, which the divisions by P0 below depend on.
    const float P0 = vSamples[static_cast<std::size_t>(k - 1)].m_fPercent;
    const float f = c * P0;
    if (!(f > 0.0f))
    {
        cBlend.Clear();
        return;
    }

    // The branch triangles that reach below the blend height, their corners merged by position.
    const CSkinVertex* pBranch = cSkin.GetVertices();
    CSkinVertexExtra* pBranchExtras = cSkin.GetExtras();
    const unsigned int uiBranchVertices = cSkin.GetNumVertices();
    const unsigned int* pIndices = cSkin.GetIndices();
    // Maps a branch vertex to its number in the blend skin. The first vertex seen at a position
    // becomes the key, and later ones at the same position share its number.
    std::map<unsigned int, unsigned int, SVertexComparator> mapBlend(SVertexComparator{pBranch});
    std::vector<unsigned int> vIndices;
    for (unsigned int t = 0; t + 2 < cSkin.GetNumIndices(); t += 3)
    {
        const unsigned int a[3] = {pIndices[t], pIndices[t + 1], pIndices[t + 2]};
        // Must precede the lookups, since the comparator reads the position of each index it gets.
        if (std::any_of(std::begin(a), std::end(a),
                        [uiBranchVertices](unsigned int v) { return v >= uiBranchVertices; }))
        {
            continue;
        }
        // One corner at or below f is enough to keep a triangle whole, so the band's edge can
        // reach past f; the blend value is 0 there.
        if (std::none_of(std::begin(a), std::end(a),
                         [pBranchExtras, f](unsigned int v)
                         { return pBranchExtras[v].m_afSurfaceValues[1] <= f; }))
        {
            continue;
        }
        for (unsigned int v : a)
        {
            // The map's size before the insertion is the next free number; for a known position
            // emplace returns the existing entry. The numbers run without gaps, so the loop over
            // the map fills each blend vertex once.
            const auto it = mapBlend.emplace(v, static_cast<unsigned int>(mapBlend.size())).first;
            vIndices.push_back(it->second);
        }
    }
    cBlend.Clear();
    cBlend.ClearQuadIndices(true);
    cBlend.SetNumVertices(static_cast<unsigned int>(mapBlend.size()));
    cBlend.SetNumIndices(static_cast<unsigned int>(vIndices.size()));
    std::copy(vIndices.begin(), vIndices.end(), cBlend.GetIndices());
    if (mapBlend.empty())
    {
        return;
    }

    CNoise cNoise(1, RecordFloat(REC_WELDING_BLEND_NOISE));
    const float q = BlendContrast(*this, cNoise);
    const float s =
        BlendNoiseScale(pWeld->m_vecCenter, vSamples[static_cast<std::size_t>(k)].m_vPosition, m_fRadius);
    CNodeModelHost* pModel = GetModelHost();
    const Dravolith::EWindMode eMode =
        pModel != nullptr ? pModel->GetWindStateMgr().GetMode() : Dravolith::ENGINE;

    CSkinVertex* pOut = cBlend.GetVertices();
    CSkinVertexExtra* pOutExtras = cBlend.GetExtras();
    for (const auto& sEntry : mapBlend)
    {
        const unsigned int uiBranch = sEntry.first;
        CSkinVertex& cVertex = pOut[sEntry.second];
        CSkinVertexExtra& cExtra = pOutExtras[sEntry.second];
        cVertex = pBranch[uiBranch];
        cExtra = pBranchExtras[uiBranch];
        const float a = cExtra.m_afSurfaceValues[0];
        const float p = cExtra.m_afSurfaceValues[1];
        CSkinVertex T;
        CSkinVertex W;
        FindSpotOnWeldRing(T, a, pWeld->m_vTextureRing, eMode);
        FindSpotOnWeldRing(W, a, pWeld->m_vRing, eMode);
        // Where ring k has no vertices of its own the vertex is its own reference.
        CSkinVertex R = cVertex;
        CSkinVertexExtra cRExtra = cExtra;
        FindVertexByPercent(sLod, a, k, R, cRExtra, nullptr);
        const float fSpan = T.m_vecPosition.DistanceTo(R.m_vecPosition);
        // 0 at ring k and 1 from the texture ring's distance on. With a span of 0.8, a vertex 0.2
        // away from R gets 0.25 and moves a quarter of the way to the weld ring's coordinates and
        // vectors.
        const float b =
            fSpan > 0.0f ? std::min(cVertex.m_vecPosition.DistanceTo(R.m_vecPosition) / fSpan, 1.0f) : 0.0f;
        cVertex.m_fU = R.m_fU + (W.m_fU - R.m_fU) * b;
        cVertex.m_fV = R.m_fV + (W.m_fV - R.m_fV) * b;
        cVertex.m_vecNormal = Normalized(R.m_vecNormal + (W.m_vecNormal - R.m_vecNormal) * b);
        cVertex.m_vecBinormal = Normalized(R.m_vecBinormal + (W.m_vecBinormal - R.m_vecBinormal) * b);
        cVertex.m_vecTangent = Normalized(R.m_vecTangent + (W.m_vecTangent - R.m_vecTangent) * b);
        // With P0 = 0.4 and c = 0.5, f is 0.2, and a vertex at 0.05 gets 0.75; above f the clamp
        // gives 0.
        float fBlend = std::clamp(1.0f - p / f, 0.0f, 1.0f);
        if (q > 0.0f)
        {
            const float e =
                cNoise.m_cFastNoise.GetNoise(p / P0 / s, std::cos(c_fTwoPi * a)) * cNoise.m_fAmplitude;
            fBlend =
                std::clamp(fBlend + e * 0.9f * q * (1.0f - 2.0f * std::fabs(0.5f - fBlend)) * q, 0.0f, 1.0f);
        }
        cVertex.m_fLodValue = fBlend;
    }

    // The branch skin under it moves in a little toward the spine, once per merged position.
    CSkinVertex* pPulled = cSkin.GetVertices();
    // The positions changed here are the map's sort keys. Walking the entries does not compare
    // them, but no lookup or insertion may follow.
    for (const auto& sEntry : mapBlend)
    {
        const unsigned int uiBranch = sEntry.first;
        const float r = pBranchExtras[uiBranch].m_afSurfaceValues[1] / P0;
        if (r > 1.0f)
        {
            continue;
        }
        CSkinVertex& cVertex = pPulled[uiBranch];
        const OrlVec3& vecSpine = pBranchExtras[uiBranch].m_vecSpinePosition;
        // The move is a share of the way to the spine, not of the radius: 0.01 at percent 0,
        // 0.0075 half-way to P0 and 0 at P0.
        cVertex.m_vecPosition =
            cVertex.m_vecPosition + (vecSpine - cVertex.m_vecPosition) * (0.01f * (1.0f - r * r));
    }
}
