/*
 * Turns the vertex rings described by the samples of each part into index lists, shading frames
 * and a joined fork. Each sample names a start and a count in its part's branch skin, and
 * RingsUsable checks these ranges before the strips, quads, normals and fork steps index the
 * vertices. Neighbouring rings may differ in count, so the strips and normals match them by the
 * fraction around the ring. At a fork, FixBase, FixLeft and FixRight move vertices first;
 * FixBifurcation reads those positions and has to follow them, or the rings no longer meet.
 */
#include "generators/spine/CSpineNode.h"

#include "model/node/CNodeHost.h"

#include "framework/OrlConsole.h"
#include "framework/OrlMathConstants.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

// The connectivity and shading frames of a spine node's branch skin: one triangle strip per ring
// segment (plus one to the cap's border ring), the matching quads, the per-vertex normal, binormal and
// tangent with the light-seam and weld blending, the caps, and the web and stitch at a fork.

namespace
{

// The ring layout of one part, checked: every ring lies inside the skin and has at least two vertices.
bool RingsUsable(const CSpineNode::SGeometry& sGeometry, std::uint64_t ullExtra)
{
    if (sGeometry.m_pBranchSkin == nullptr || sGeometry.m_vSamples.size() < 2)
    {
        return false;
    }
    const std::uint64_t ullVertices = sGeometry.m_pBranchSkin->GetNumVertices();
    for (const CSpineVertex& cSample : sGeometry.m_vSamples)
    {
        // Two vertices are the least a ring can have, because the joining loops divide by the
        // larger count minus one. The sum is widened to 64 bits, so a start near the 32-bit limit
        // cannot wrap and pass. A ring with start 40 and count 9 needs at least 49 vertices.
        if (cSample.m_nBranchVertexStart < 0 || cSample.m_nBranchVertexCount < 2 ||
            static_cast<std::uint64_t>(cSample.m_nBranchVertexStart) +
                    static_cast<std::uint64_t>(cSample.m_nBranchVertexCount) >
                ullVertices)
        {
            return false;
        }
    }
    const CSpineVertex& cLast = sGeometry.m_vSamples.back();
    return static_cast<std::uint64_t>(cLast.m_nBranchVertexStart) +
               static_cast<std::uint64_t>(cLast.m_nBranchVertexCount) + ullExtra <=
           ullVertices;
}

// Whether the part builds the strip and quads to its cap's border ring (a NaN border counts as one).
bool HasBorderRing(const CSpineNode::SGeometry& sGeometry)
{
    return sGeometry.m_pCap != nullptr && !(sGeometry.m_pCap->m_fBorder == 0.0f);
}

// The vertices the cap's border ring adds after the last ring: as many as the last ring, none without one.
std::uint64_t BorderRingVertices(const CSpineNode::SGeometry& sGeometry)
{
    if (!HasBorderRing(sGeometry) || sGeometry.m_vSamples.empty())
    {
        return 0;
    }
    // JoinableRings calls this before the counts are checked, so a negative count is raised to 0;
    // cast as it is, it would become a huge unsigned number.
    return static_cast<std::uint64_t>(std::max(sGeometry.m_vSamples.back().m_nBranchVertexCount, 0));
}

// The geometry of part ePart of sLod when its rings (with the cap's border ring) can be joined; null when
// the part has no geometry, or when they cannot, with the branch skin's quad indices (bQuads) or triangle
// indices emptied.
CSpineNode::SGeometry* JoinableRings(CSpineNode::SLod& sLod, CSpineNode::EParts ePart, bool bQuads)
{
    CSpineNode::SGeometry* pGeometry = sLod.m_apGeometry[static_cast<std::size_t>(ePart)].get();
    if (pGeometry == nullptr)
    {
        return nullptr;
    }
    if (!RingsUsable(*pGeometry, BorderRingVertices(*pGeometry)))
    {
        // The list the caller is about to rebuild is emptied, so that indices of an earlier ring
        // layout do not stay in the skin. The other list is left alone.
        if (pGeometry->m_pBranchSkin != nullptr)
        {
            if (bQuads)
            {
                pGeometry->m_pBranchSkin->SetNumQuadIndices(0);
            }
            else
            {
                pGeometry->m_pBranchSkin->SetNumIndices(0);
            }
        }
        return nullptr;
    }
    return pGeometry;
}

// The index of fraction f along a ring of c vertices.
unsigned int RingStep(float f, int c)
{
    // Adding 0.5 before the cast rounds to the nearest vertex. With c = 5, f = 0.25 gives 1.5 and
    // so vertex 1, and f = 1 gives 4.5 and so vertex 4, the last one.
    return static_cast<unsigned int>(f * static_cast<float>(c - 1) + 0.5f);
}

OrlVec3 Normalized(OrlVec3 v)
{
    v.Normalize();
    return v;
}

// Snaps a child vertex to a main vertex: position and texture coordinates, a shared frame.
void Snap(CSkinVertex& cChild, CSkinVertex& cMain)
{
    cChild.m_vecPosition = cMain.m_vecPosition;
    cChild.m_fU = cMain.m_fU;
    cChild.m_fV = cMain.m_fV;
    // AverageNormals writes both vertices, so each snap also changes the main vertex's frame. A
    // main vertex that is snapped to twice leans toward the later child.
    CSpineNode::AverageNormals(cChild, cMain);
    cChild.m_vecLodPosition = cChild.m_vecPosition;
}

void CopyFrame(CSkinVertex& cTo, const CSkinVertex& cFrom)
{
    cTo.m_vecNormal = cFrom.m_vecNormal;
    cTo.m_vecBinormal = cFrom.m_vecBinormal;
    cTo.m_vecTangent = cFrom.m_vecTangent;
}
} // namespace

// Sizes the index list from the ring counts, then fills it strip by strip and notes in each lower
// ring's sample where its strip begins. The strip to the border ring is not noted in any sample.
void CSpineNode::ComputeBranchTriangles(SLod& sLod, EParts ePart)
{
    SGeometry* pGeometry = JoinableRings(sLod, ePart, false);
    if (pGeometry == nullptr)
    {
        return;
    }
    SGeometry& sGeometry = *pGeometry;
    const bool bBorder = HasBorderRing(sGeometry);
    std::vector<CSpineVertex>& vSamples = sGeometry.m_vSamples;
    CSkin& cSkin = *sGeometry.m_pBranchSkin;
    const std::size_t N = vSamples.size();
    std::uint64_t ullIndices = 0;
    for (std::size_t j = 0; j + 1 < N; ++j)
    {
        // A strip between rings of g and h vertices has (g - 1) + (h - 1) triangles with three
        // different corners. For g = 5 and h = 3 that is 6 triangles or 18 indices, although the
        // 10 strip entries form 8 triangles; the other two repeat a corner.
        ullIndices += 3ull * static_cast<std::uint64_t>(vSamples[j].m_nBranchVertexCount +
                                                        vSamples[j + 1].m_nBranchVertexCount - 2);
    }
    const std::int32_t nLast = vSamples.back().m_nBranchVertexCount;
    if (bBorder)
    {
        ullIndices += 6ull * static_cast<std::uint64_t>(nLast - 1);
    }
    // The cast below would cut a larger total down and leave the list too short for the strips, so
    // such a skin gets no triangles at all.
    if (ullIndices > std::numeric_limits<unsigned int>::max())
    {
        OrlError("Spine node '%s' needs %llu triangle indices, more than a skin can hold; its triangles are "
                 "left out.\n",
                 GetName().c_str(), static_cast<unsigned long long>(ullIndices));
        cSkin.SetNumIndices(0);
        return;
    }
    cSkin.SetNumIndices(static_cast<unsigned int>(ullIndices));
    unsigned int uiCursor = 0;
    // One strip per ring pair, upper and lower vertices alternating.
    std::vector<unsigned int> vStrip;
    for (std::size_t j = 0; j + 1 < N; ++j)
    {
        CSpineVertex& cLower = vSamples[j];
        const CSpineVertex& cUpper = vSamples[j + 1];
        cLower.m_nFirstIndex = static_cast<std::int32_t>(uiCursor);
        const int g = cLower.m_nBranchVertexCount;
        const int h = cUpper.m_nBranchVertexCount;
        const int m = std::max(g, h);
        const unsigned int uiUpper = static_cast<unsigned int>(cUpper.m_nBranchVertexStart);
        const unsigned int uiLower = static_cast<unsigned int>(cLower.m_nBranchVertexStart);
        vStrip.resize(2 * static_cast<std::size_t>(m));
        for (int i = 0; i < m; ++i)
        {
            // Both rings are walked by the same fraction, in as many columns as the larger ring
            // has vertices. With 5 lower and 3 upper vertices the lower steps run 0, 1, 2, 3, 4
            // and the upper ones 0, 1, 1, 2, 2.
            const float f = static_cast<float>(i) / static_cast<float>(m - 1);
            vStrip[2 * static_cast<std::size_t>(i)] = uiUpper + RingStep(f, h);
            vStrip[2 * static_cast<std::size_t>(i) + 1] = uiLower + RingStep(f, g);
        }
        cSkin.AddStrip(uiCursor, vStrip.data(), vStrip.size());
    }
    if (bBorder)
    {
        const unsigned int uiLast = static_cast<unsigned int>(vSamples.back().m_nBranchVertexStart);
        const unsigned int uiCount = static_cast<unsigned int>(nLast);
        vStrip.resize(2 * static_cast<std::size_t>(uiCount));
        for (unsigned int k = 0; k < uiCount; ++k)
        {
            // The border ring has no sample of its own. Its vertices follow the last ring's
            // directly and match them one to one, so vertex k pairs with k + uiCount.
            vStrip[2 * static_cast<std::size_t>(k)] = uiLast + uiCount + k;
            vStrip[2 * static_cast<std::size_t>(k) + 1] = uiLast + k;
        }
        cSkin.AddStrip(uiCursor, vStrip.data(), vStrip.size());
    }
    cSkin.FinalizeStrips(uiCursor);
}

// Joins neighbouring rings of equal count with one quad per step. Where the counts differ no quads
// are made, and the triangle list alone covers that stretch.
void CSpineNode::ComputeBranchQuads(SLod& sLod, EParts ePart)
{
    SGeometry* pGeometry = JoinableRings(sLod, ePart, true);
    if (pGeometry == nullptr)
    {
        return;
    }
    SGeometry& sGeometry = *pGeometry;
    const bool bBorder = HasBorderRing(sGeometry);
    const std::vector<CSpineVertex>& vSamples = sGeometry.m_vSamples;
    CSkin& cSkin = *sGeometry.m_pBranchSkin;
    std::uint64_t ullCount = 0;
    for (std::size_t j = 0; j + 1 < vSamples.size(); ++j)
    {
        // This is an upper bound that includes mismatched pairs. Rings of 5, 5 and 3 vertices
        // reserve 16 + 16 = 32 indices, but 16 are written, and the last call cuts the list to
        // that.
        ullCount += 4ull * static_cast<std::uint64_t>(vSamples[j].m_nBranchVertexCount - 1);
    }
    const int nLast = vSamples.back().m_nBranchVertexCount;
    if (bBorder)
    {
        ullCount += 4ull * static_cast<std::uint64_t>(nLast - 1);
    }
    if (ullCount > std::numeric_limits<unsigned int>::max())
    {
        cSkin.SetNumQuadIndices(0);
        return;
    }
    cSkin.SetNumQuadIndices(static_cast<unsigned int>(ullCount));
    unsigned int* pQuads = cSkin.GetQuadIndices();
    unsigned int uiWritten = 0;
    const auto Write = [&pQuads, &uiWritten](unsigned int a, unsigned int b, unsigned int c, unsigned int d)
    {
        pQuads[uiWritten++] = a;
        pQuads[uiWritten++] = b;
        pQuads[uiWritten++] = c;
        pQuads[uiWritten++] = d;
    };
    for (std::size_t j = 0; j + 1 < vSamples.size(); ++j)
    {
        const int c = vSamples[j].m_nBranchVertexCount;
        if (c != vSamples[j + 1].m_nBranchVertexCount)
        {
            continue;
        }
        const unsigned int F0 = static_cast<unsigned int>(vSamples[j].m_nBranchVertexStart);
        const unsigned int F1 = static_cast<unsigned int>(vSamples[j + 1].m_nBranchVertexStart);
        for (unsigned int l = 0; l + 1 < static_cast<unsigned int>(c); ++l)
        {
            Write(F1 + l + 1, F1 + l, F0 + l, F0 + l + 1);
        }
    }
    if (bBorder)
    {
        const unsigned int F = static_cast<unsigned int>(vSamples.back().m_nBranchVertexStart);
        const unsigned int C = static_cast<unsigned int>(nLast);
        for (unsigned int k = 0; k + 1 < C; ++k)
        {
            Write(F + C + k + 1, F + C + k, F + k, F + k + 1);
        }
    }
    cSkin.SetNumQuadIndices(uiWritten);
}

// Derives each frame from positions: the edge r around the ring, the direction s from the previous
// ring to the next, and the spine direction t. Positions have to be final before it runs, and a
// run after FixBifurcation would overwrite the frames shared at the fork.
void CSpineNode::ComputeBranchNormals(SLod& sLod, EParts ePart)
{
    SGeometry* pGeometry = sLod.m_apGeometry[static_cast<std::size_t>(ePart)].get();
    if (pGeometry == nullptr || !RingsUsable(*pGeometry, 0))
    {
        return;
    }
    const std::vector<CSpineVertex>& vSamples = pGeometry->m_vSamples;
    CSkinVertex* pVertices = pGeometry->m_pBranchSkin->GetVertices();
    const std::size_t N = vSamples.size();
    const float v = RecordFloat(REC_BRANCH_LIGHT_SEAM);
    const bool bWeldBlend = m_bWelded && sLod.m_apGeometry[PART_MAIN] != nullptr &&
                            !sLod.m_apGeometry[PART_MAIN]->m_vSamples.empty();

    for (std::size_t j = 0; j < N; ++j)
    {
        const CSpineVertex& cRing = vSamples[j];
        const std::size_t uiNext = j + 1 < N ? j + 1 : j;
        const std::size_t uiPrevious = j == 0 ? 0 : j - 1;
        const CSpineVertex& cNext = vSamples[uiNext];
        const CSpineVertex& cPrevious = vSamples[uiPrevious];
        const OrlVec3 t = Normalized(cNext.m_vPosition - cPrevious.m_vPosition);
        // b is the share of the surface normal; the rest is the spine direction. With v = 0 the
        // profile is used as it is, while v = 0.5 halfway along gives 0.75 times the profile.
        const float b =
            (v * cRing.m_fPercent + 1.0f - v) * RecordProfile(REC_BRANCH_LIGHT_SEAM, cRing.m_fPercent);
        float w = RecordProfile(REC_WELD_NORMAL_BLENDING, j == 0 ? 0.0f : cRing.m_fPercent);
        // The weight stops just short of 1 because a side part's first ring blends its normal
        // toward the zero vector. A full weight would leave nothing there to normalise.
        w = w >= 0.99999f ? 0.99999f : (w <= 0.0f ? 0.0f : w);
        const int C = cRing.m_nBranchVertexCount;
        // A ring smaller than the next one visits some vertices more than once, at different
        // fractions. Each visit rebuilds the frame from positions, so weld blends do not pile up
        // and the last visit stands.
        const int m = j + 1 < N ? std::max(C, vSamples[j + 1].m_nBranchVertexCount) : C;
        CSkinVertex* pRing = pVertices + cRing.m_nBranchVertexStart;

        bool bCollapsed = false;
        if (j + 1 == N)
        {
            // A last ring whose vertices all sit at one point has no edges to take a normal from,
            // so it gets the previous sample's frame.
            bCollapsed = true;
            for (int k = 1; k < C; ++k)
            {
                if (pRing[k].m_vecPosition != pRing[0].m_vecPosition)
                {
                    bCollapsed = false;
                    break;
                }
            }
        }
        const bool bWeldRing = bWeldBlend && ePart == PART_MAIN && j == 0;
        // The weld ring keeps the frames the weld gave it.
        if (bWeldRing)
        {
            continue;
        }
        // Rings of one vertex count share their steps.
        const int nNextCount = cNext.m_nBranchVertexCount;
        const int nPreviousCount = cPrevious.m_nBranchVertexCount;
        const bool bNextAlike = nNextCount == C;
        const bool bPreviousAlike = nPreviousCount == C;
        const CSkinVertex* pNextRing = pVertices + cNext.m_nBranchVertexStart;
        const CSkinVertex* pPreviousRing = pVertices + cPrevious.m_nBranchVertexStart;
        for (int i = 0; i < m; ++i)
        {
            const float f = static_cast<float>(i) / static_cast<float>(m - 1);
            const unsigned int k = RingStep(f, C);
            CSkinVertex& cVertex = pRing[k];
            OrlVec3 r;
            if (k == 0 || k == static_cast<unsigned int>(C - 1))
            {
                // Both ends of the ring take the edge that runs across the seam, from the
                // second-last vertex to the second. With the same r, the two are shaded alike
                // where their positions coincide.
                r = pRing[1].m_vecPosition - pRing[C - 2].m_vecPosition;
            }
            else
            {
                r = pRing[k + 1].m_vecPosition - pRing[k - 1].m_vecPosition;
            }
            const unsigned int uiNextStep = bNextAlike ? k : RingStep(f, nNextCount);
            const unsigned int uiPreviousStep = bPreviousAlike ? k : RingStep(f, nPreviousCount);
            const OrlVec3 s =
                pNextRing[uiNextStep].m_vecPosition - pPreviousRing[uiPreviousStep].m_vecPosition;
            if (bCollapsed || r.LengthSquared() < 1e-20f)
            {
                cVertex.m_vecNormal = cPrevious.m_mFrame.Column(1);
                cVertex.m_vecTangent = cPrevious.m_mFrame.Column(0);
                cVertex.m_vecBinormal = cPrevious.m_mFrame.Column(2);
            }
            else
            {
                OrlVec3 n = Normalized(r.Cross(s));
                if (n == OrlVec3(0.0f, 0.0f, 0.0f))
                {
                    n = Normalized(pRing[0].m_vecPosition - cRing.m_vPosition);
                }
                // b = 1 gives the surface normal and b = 0 the spine direction. The binormal is
                // taken from the mixed normal and so stays at right angles to it.
                const OrlVec3 vecN = Normalized(t + (n - t) * b);
                cVertex.m_vecBinormal = Normalized(vecN.Cross(r));
                cVertex.m_vecTangent = Normalized(r);
                cVertex.m_vecNormal = vecN;
            }
            if (bWeldBlend)
            {
                CSkinVertex cWeld;
                CSkinVertexExtra cExtra;
                FindVertexByPercent(sLod, f, 0, cWeld, cExtra);
                const OrlVec3 vecTarget =
                    j == 0 && ePart != PART_MAIN ? OrlVec3(0.0f, 0.0f, 0.0f) : cWeld.m_vecNormal;
                cVertex.m_vecNormal = Normalized(cVertex.m_vecNormal + (vecTarget - cVertex.m_vecNormal) * w);
                cVertex.m_vecBinormal =
                    Normalized(cVertex.m_vecBinormal + (cWeld.m_vecBinormal - cVertex.m_vecBinormal) * w);
                // Normal and binormal were blended separately and need not be at right angles any
                // more. The tangent is rebuilt from both, then the binormal from normal and
                // tangent, which leaves the blended normal as it is.
                cVertex.m_vecTangent = Normalized(cVertex.m_vecBinormal.Cross(cVertex.m_vecNormal));
                cVertex.m_vecBinormal = Normalized(cVertex.m_vecNormal.Cross(cVertex.m_vecTangent));
            }
        }
    }
}

// The cap is built on the branch skin, so the skin's vertices have to be in place first. Without a
// usable last ring the cap's skin is cleared, so an earlier cap does not remain.
void CSpineNode::ComputeCap(SLod& sLod, float /*fLod*/, EParts ePart)
{
    SGeometry* pGeometry = sLod.m_apGeometry[static_cast<std::size_t>(ePart)].get();
    if (pGeometry == nullptr || pGeometry->m_pCap == nullptr)
    {
        return;
    }
    CCap& cCap = *pGeometry->m_pCap;
    if (pGeometry->m_pBranchSkin == nullptr || pGeometry->m_vSamples.empty() ||
        pGeometry->m_vSamples.back().m_nBranchVertexStart < 0 ||
        pGeometry->m_vSamples.back().m_nBranchVertexCount < 2)
    {
        cCap.m_cSkin.Clear();
        return;
    }
    const CNodeModelHost* pModel = GetModelHost();
    cCap.Compute(*pGeometry->m_pBranchSkin, pModel, cCap.m_nRoughnessId, m_nCapMaterialId, 1.0f);
    cCap.m_cSkin.AddExtents(m_cBox);
    cCap.m_cSkin.SetPositionOffset(m_vecStartPosition, false);
}

// Pulls vertices of the last main ring toward the midpoint between the ring before it and the
// child's second ring. Child vertices snapped earlier would keep the old positions, so this has to
// come before FixBifurcation.
void CSpineNode::FixBase(SLod& sLod)
{
    SGeometry* pMain = sLod.m_apGeometry[PART_MAIN].get();
    if (pMain == nullptr || !RingsUsable(*pMain, 0))
    {
        return;
    }
    const std::vector<CSpineVertex>& vMain = pMain->m_vSamples;
    const CSpineVertex& cLast = vMain.back();
    const CSpineVertex& cBefore = vMain[vMain.size() - 2];
    const int c = cLast.m_nBranchVertexCount;
    if (c < 3)
    {
        return;
    }
    // The pull grows as the fork opens: a fork cosine of 1 gives none, 0 gives the record's value
    // and -1 twice that.
    const float fSpread = RecordFloat(REC_BIFURCATION_WEB_SPREAD) * (1.0f - m_fForkCosine);
    CSkinVertex* pMainVertices = pMain->m_pBranchSkin->GetVertices();
    for (int g = 1; g <= c - 2; ++g)
    {
        if (g == c / 2)
        {
            continue;
        }
        const SGeometry* pChild = sLod.m_apGeometry[g < c / 2 ? PART_RIGHT : PART_LEFT].get();
        if (pChild == nullptr || !RingsUsable(*pChild, 0) ||
            pChild->m_vSamples[1].m_nBranchVertexCount <= g || cBefore.m_nBranchVertexCount <= g)
        {
            continue;
        }
        const OrlVec3& vecA = pMainVertices[cBefore.m_nBranchVertexStart + g].m_vecPosition;
        const OrlVec3& vecB =
            pChild->m_pBranchSkin->GetVertices()[pChild->m_vSamples[1].m_nBranchVertexStart + g]
                .m_vecPosition;
        const OrlVec3 M = (vecA + vecB) * 0.5f;
        // The sine is zero at the ring's ends and middle and largest between them. For c = 9,
        // vertex 1 is moved by 0.71 of fSpread, vertex 2 by all of it and vertex 3 by 0.71 again.
        const float A =
            fSpread * std::fabs(std::sin(2.0f * c_fPi * static_cast<float>(g) / static_cast<float>(c - 1)));
        OrlVec3& vecPosition = pMainVertices[cLast.m_nBranchVertexStart + g].m_vecPosition;
        vecPosition = vecPosition + (M - vecPosition) * A;
    }
}

namespace
{
// Moves vertices of a side part's base ring onto the web between the fork bounds.
void FixWeb(const CSpineNode::SLod& sLod, CSpineNode::EParts ePart, int nFirst, int nSteps, float fWebAngle,
            float fThickness)
{
    const CSpineNode::SGeometry* pMain = sLod.m_apGeometry[CSpineNode::PART_MAIN].get();
    CSpineNode::SGeometry* pSide = sLod.m_apGeometry[static_cast<std::size_t>(ePart)].get();
    const CSpineVertex& cLast = pMain->m_vSamples.back();
    const CSkinVertex* pMainVertices = pMain->m_pBranchSkin->GetVertices();
    const int c = pSide->m_vSamples[0].m_nBranchVertexCount;
    const bool bLeft = ePart == CSpineNode::PART_LEFT;
    const int nMid = c / 2;
    if (nMid >= cLast.m_nBranchVertexCount)
    {
        return;
    }
    const OrlVec3 Q0 = pMainVertices[cLast.m_nBranchVertexStart].m_vecPosition;
    const OrlVec3 Qn = pMainVertices[cLast.m_nBranchVertexStart + nMid].m_vecPosition;
    const float fDivisor = static_cast<float>(nSteps);
    float S = 0.0f;
    for (int o = 1; o < nSteps; ++o)
    {
        // S is the largest sine the steps reach, and dividing by it lets the strongest pull equal
        // fWebAngle. With 3 steps both inner ones have a sine of 0.87, so both get the full value.
        S = std::max(S, std::sin(c_fPi * static_cast<float>(o) / fDivisor));
    }
    const OrlVec3 vecWa = sLod.m_avecForkBounds[0];
    OrlVec3 vecLine = sLod.m_avecForkBounds[1] - vecWa;
    const float fLine = vecLine.LengthSquared();
    CSkinVertex* pVertices = pSide->m_pBranchSkin->GetVertices();
    const int nRing0 = pSide->m_vSamples[0].m_nBranchVertexStart;
    const int nRing1 = pSide->m_vSamples[1].m_nBranchVertexStart;
    for (int i = 1; i < nSteps; ++i)
    {
        const float x = static_cast<float>(i) / fDivisor;
        const float B = 1.0f / (1.0f + std::exp(-(12.0f * x - 6.0f)));
        // B is an S-shaped curve that crowds the steps toward both ends, and the thickness mixes
        // it in. For x = 0.25, B is 0.047, so thickness 0 keeps 0.25, 0.5 gives 0.149 and 1 gives
        // 0.047.
        const float y = B + (1.0f - fThickness) * (x - B);
        const OrlVec3 K = bLeft ? Q0 + (Qn - Q0) * y : Qn + (Q0 - Qn) * y;
        // K is projected at a right angle onto the line through the two fork bounds. Bounds that
        // coincide give no direction, so the first bound is then the target itself.
        const OrlVec3 vecProjection =
            fLine > 0.0f ? vecWa + vecLine * ((K - vecWa).Dot(vecLine) / fLine) : vecWa;
        const float a = S > 0.0f ? fWebAngle * std::sin(c_fPi * x) / S : 0.0f;
        const OrlVec3 Kp = K + (vecProjection - K) * a;
        const int nVertex = nFirst + i;
        if (nVertex >= pSide->m_vSamples[1].m_nBranchVertexCount || nVertex >= c)
        {
            continue;
        }
        CSkinVertex& R1 = pVertices[nRing1 + nVertex];
        CSkinVertex& R0 = pVertices[nRing0 + nVertex];
        const float fSpan = R1.m_vecPosition.DistanceTo(R0.m_vecPosition);
        if (fSpan != 0.0f)
        {
            // The texture coordinates are extended in proportion to the new distance from the
            // second ring. If that distance grows by 1.5 and U runs from 2 at R1 to 1 at R0, the
            // new U is 0.5. With a zero span there is no ratio, and the vertex is not moved
            // either.
            const float fRatio = R1.m_vecPosition.DistanceTo(Kp) / fSpan;
            R0.m_fU = R1.m_fU + fRatio * (R0.m_fU - R1.m_fU);
            R0.m_fV = R1.m_fV + fRatio * (R0.m_fV - R1.m_fV);
            R0.m_vecPosition = Kp;
        }
    }
}
} // namespace

void CSpineNode::FixLeft(SLod& sLod)
{
    const SGeometry* pMain = sLod.m_apGeometry[PART_MAIN].get();
    const SGeometry* pLeft = sLod.m_apGeometry[PART_LEFT].get();
    if (pMain == nullptr || pLeft == nullptr || !RingsUsable(*pMain, 0) || !RingsUsable(*pLeft, 0))
    {
        return;
    }
    const int d = pLeft->m_vSamples[0].m_nBranchVertexCount;
    // With fewer than 4 vertices there is none between the ring's start and its middle to move.
    if (d < 4)
    {
        return;
    }
    FixWeb(sLod, PART_LEFT, 0, d / 2, RecordFloat(REC_BIFURCATION_WEB_ANGLE),
           RecordFloat(REC_BIFURCATION_WEB_THICKNESS));
}

void CSpineNode::FixRight(SLod& sLod)
{
    const SGeometry* pMain = sLod.m_apGeometry[PART_MAIN].get();
    const SGeometry* pRight = sLod.m_apGeometry[PART_RIGHT].get();
    if (pMain == nullptr || pRight == nullptr || !RingsUsable(*pMain, 0) || !RingsUsable(*pRight, 0))
    {
        return;
    }
    const int n = pRight->m_vSamples[0].m_nBranchVertexCount;
    const int c = n / 2;
    const int e = n - c;
    // The right child's web half runs from the middle to the end. For n = 9 vertices 5, 6 and 7
    // move, which FixBifurcation pairs with the left child's 3, 2 and 1.
    if (c + 1 >= n - 1)
    {
        return;
    }
    FixWeb(sLod, PART_RIGHT, c, e - 1, RecordFloat(REC_BIFURCATION_WEB_ANGLE),
           RecordFloat(REC_BIFURCATION_WEB_THICKNESS));
}

// Gives both vertices one frame. The three vectors are averaged one by one, so they need not be
// exactly at right angles afterwards.
void CSpineNode::AverageNormals(CSkinVertex& cA, CSkinVertex& cB)
{
    const OrlVec3 vecNormal = Normalized((cA.m_vecNormal + cB.m_vecNormal) * 0.5f);
    const OrlVec3 vecBinormal = Normalized((cA.m_vecBinormal + cB.m_vecBinormal) * 0.5f);
    const OrlVec3 vecTangent = Normalized((cA.m_vecTangent + cB.m_vecTangent) * 0.5f);
    cA.m_vecNormal = cB.m_vecNormal = vecNormal;
    cA.m_vecBinormal = cB.m_vecBinormal = vecBinormal;
    cA.m_vecTangent = cB.m_vecTangent = vecTangent;
}

// Makes the three rings meet by index. With b = 9 and h = 4, L[4] to L[8] and R[0] to R[4] go to
// the main ring, as do L[0] and R[8], while L[1], L[2] and L[3] meet R[7], R[6] and R[5] halfway.
void CSpineNode::FixBifurcation(SLod& sLod)
{
    SGeometry* pMain = sLod.m_apGeometry[PART_MAIN].get();
    SGeometry* pLeft = sLod.m_apGeometry[PART_LEFT].get();
    SGeometry* pRight = sLod.m_apGeometry[PART_RIGHT].get();
    if (pMain == nullptr || pLeft == nullptr || pRight == nullptr || !RingsUsable(*pMain, 0) ||
        !RingsUsable(*pLeft, 0) || !RingsUsable(*pRight, 0))
    {
        return;
    }
    const int b = pMain->m_vSamples.back().m_nBranchVertexCount;
    if (b != pLeft->m_vSamples[0].m_nBranchVertexCount || b != pRight->m_vSamples[0].m_nBranchVertexCount)
    {
        OrlPrint("<warning> node '%s' failed to complete bifurcation due to mismatched segment counts.\n",
                 GetName().c_str());
        return;
    }
    // b counts vertices, so 9 of them make 8 segments. An even b has no vertex in the exact middle
    // for both children to share, and the rings stay unjoined.
    if (b % 2 == 0)
    {
        OrlPrint("<warning> node '%s' failed to complete bifurcation due to an odd segment count at the "
                 "bifurcation spot.\n",
                 GetName().c_str());
        return;
    }
    const int h = b / 2;
    CSkinVertex* M = pMain->m_pBranchSkin->GetVertices() + pMain->m_vSamples.back().m_nBranchVertexStart;
    CSkinVertex* L = pLeft->m_pBranchSkin->GetVertices() + pLeft->m_vSamples[0].m_nBranchVertexStart;
    CSkinVertex* R = pRight->m_pBranchSkin->GetVertices() + pRight->m_vSamples[0].m_nBranchVertexStart;
    for (int i = h; i < b; ++i)
    {
        Snap(L[i], M[i]);
    }
    Snap(L[0], M[0]);
    Snap(R[b - 1], M[b - 1]);
    Snap(R[0], M[0]);
    for (int i = 1; i <= h; ++i)
    {
        Snap(R[i], M[i]);
    }
    if (b > 3)
    {
        for (int i = 1; i <= h - 1; ++i)
        {
            CSkinVertex& cA = L[i];
            CSkinVertex& cB = R[b - 1 - i];
            const OrlVec3 vecMid = (cA.m_vecPosition + cB.m_vecPosition) * 0.5f;
            cA.m_vecPosition = cB.m_vecPosition = vecMid;
            cA.m_vecLodPosition = cB.m_vecLodPosition = vecMid;
            AverageNormals(cA, cB);
        }
    }
    // Each ring stores its seam as a first and a last vertex, and the snaps leave these six with
    // differing frames. One average is copied to all of them, and the three middle vertices are
    // treated alike. This has to follow the snaps, which change the main frames.
    AverageNormals(L[0], M[0]);
    CopyFrame(R[0], L[0]);
    CopyFrame(L[b - 1], M[0]);
    CopyFrame(R[b - 1], M[0]);
    CopyFrame(M[b - 1], M[0]);
    AverageNormals(L[h], M[h]);
    CopyFrame(R[h], L[h]);
}

void CSpineNode::ClearBark(SLod& sLod)
{
    sLod.m_mapBarkSkins.clear();
}
