// The geometry of one level of a cap: the cap skin closing the parent's last ring (ComputeCap), the lip
// that joins the ring to the cap (ComputeBranch) and the spread that widens both (ComputeSpread), always in
// this order. Everything is placed from the end of the parent's spine, in the parent's space.
#include "generators/kind/KindVectors.h"
#include "generators/kind/MaterialUvAreas.h"
#include "generators/kind/SpineInfo.h"
#include "generators/mesh/CCapNode.h"
#include "generators/mesh/CapFrameTurn.h"

#include "generators/spine/CCap.h"

#include "model/document/CMessageCatalogue.h"
#include "model/node/CNodeHost.h"
#include "model/node/CSpineVertex.h"
#include "scene/CWindStateMgr.h"

#include "assets/CAssets.h"
#include "geometry/CSkinVertex.h"

#include "framework/OrlConsole.h"
#include "framework/OrlMathConstants.h"
#include "framework/OrlMatrix.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
// Stands for "no UV area": when an area field holds it, neither the cap nor the lip's pieces have
// their texture coordinates mapped into an area.
constexpr int c_nNoUvArea = -10;
constexpr float c_fSeamTolerance = 0.00005f;
// Reported by ComputeBranch when the lip height curve is not zero at the first ring (start) or the
// last ring (end) and the lift itself is not zero.
constexpr EMessage c_eLipCurveStart = static_cast<EMessage>(94);
constexpr EMessage c_eLipCurveEnd = static_cast<EMessage>(95);

// A count from a value and its two factors, each step rounded to the nearest whole number, within
// 0 .. 2^31 - 1 (a value that is not a number counts 0).
std::int64_t ScaledCount(double dValue, float fFirst, float fSecond)
{
    // Rounding after each factor can give another count than rounding once: 5 with factors 0.5 and
    // 0.5 goes 2.5 to 3, then 1.5 to 2, where 1.25 rounded once would be 1. The upper bound keeps
    // the result within an int for the callers that narrow it.
    const auto Round = [](double d)
    {
        if (!(d > 0.0))
        {
            return 0.0;
        }
        return std::min(std::trunc(d + 0.5), 2147483647.0);
    };
    return static_cast<std::int64_t>(Round(Round(dValue * fFirst) * fSecond));
}

} // namespace

// Hands out the parent's own spine for writing although the method is const; ComputeBranch makes
// use of that. The spine and the skin can each come back null, and ppSkin may be null when the
// skin is not wanted.
std::vector<CSpineVertex>* CCapNode::ClosedSpine(int nLod, bool bFollowExtensions, CSkin** ppSkin) const
{
    const dvkind::SSpineInfo sInfo =
        dvkind::SpineInfoOf(GetNodeParent(), ExtensionIndex(), nLod, bFollowExtensions);
    if (ppSkin != nullptr)
    {
        *ppSkin = sInfo.m_pSkin;
    }
    return sInfo.m_pSpine;
}

// Returns whether there is a spine with a last sample and a skin; whether that sample's ring can
// be used is told apart in m_bRingValid. On false the skin may still be set, and ComputeCap uses
// this to tell a missing skin from a missing spine. ComputeSpread needs only the end's position
// and frame, so it does not ask for a valid ring.
bool CCapNode::SpineEnd(int nLod, SSpineEnd& sEnd) const
{
    sEnd = SSpineEnd();
    sEnd.m_pSpine = ClosedSpine(nLod, true, &sEnd.m_pSkin);
    if (sEnd.m_pSpine == nullptr || sEnd.m_pSpine->empty() || sEnd.m_pSkin == nullptr)
    {
        return false;
    }
    // The last ring must have three distinct vertices and its seam duplicate, all inside the skin.
    const CSpineVertex& S = sEnd.m_pSpine->back();
    // Held in 64 bits so that the sum of start and count cannot overflow before it is compared
    // with the skin's size.
    const std::int64_t f = S.m_nBranchVertexStart;
    const std::int64_t l = S.m_nBranchVertexCount;
    sEnd.m_bRingValid =
        f >= 0 && l >= 4 && f + l <= static_cast<std::int64_t>(sEnd.m_pSkin->GetNumVertices());
    return true;
}

// The record counts the bands between rings, so one is added for the centre, which counts as a
// ring. A record of 3 gives 4 rings; with factors 1 and 0.25 that becomes 1, so the cap is flat,
// yet 2 is returned. The callers divide by R - 1 and need an outer ring and a centre in either
// case.
int CCapNode::RingCount(float fLodAmount, bool& bFlat) const
{
    const CNodeModelHost* pModel = GetModelHost();
    const float fResolution = pModel != nullptr ? pModel->GetResolution() : 1.0f;
    const double dRings = static_cast<double>(RecordInt(REC_RINGS)) + 1.0;
    std::int64_t R = ScaledCount(dRings, RecordProfile(REC_RINGS_RESOLUTION, fResolution),
                                 RecordProfile(REC_LOD_RING_SEGMENTS, fLodAmount));
    bFlat = R <= 1;
    return static_cast<int>(std::max<std::int64_t>(R, 2));
}

// At least one segment is kept, because the lip's blend divides by this count and a band needs two
// rings.
int CCapNode::LipSegments(float fLodAmount) const
{
    const CNodeModelHost* pModel = GetModelHost();
    const float fResolution = pModel != nullptr ? pModel->GetResolution() : 1.0f;
    const std::int64_t L = ScaledCount(static_cast<double>(RecordInt(REC_LIP_SEGMENTS)),
                                       RecordProfile(REC_LIP_RESOLUTION, fResolution),
                                       RecordProfile(REC_LOD_LIP_SEGMENTS, fLodAmount));
    return static_cast<int>(std::max<std::int64_t>(L, 1));
}

// Works in two passes over the rings: the first places the vertices and gathers the range of the
// noise, the second needs that complete range to lift them. The outer ring it leaves in the cap
// skin is the edge that ComputeBranch leads the lip to.
void CCapNode::ComputeCap(SLod& sLod, int nLod, float fLodAmount)
{
    m_nCapMaterialId = 0;
    if (GetNodeParent() == nullptr)
    {
        return;
    }
    m_nCapMaterialId = m_acOffsetProperties[REC_MATERIAL].GetAsMaterial(m_vEdits);
    m_nCapUvArea = GetAltGeneratorValue(0);
    // The area comes from the generator's alternative value, and from the offset's value when the
    // generator has not produced one.
    if (!IsAltValueGenerated(0))
    {
        m_nCapUvArea = GetAltOffsetValue(0);
    }

    SSpineEnd sEnd;
    const bool bSpine = SpineEnd(nLod, sEnd);
    if (sEnd.m_pSkin == nullptr)
    {
        // Without a parent skin the node's position is invalid as well; an unusable ring, tested
        // further down, only marks this level dead.
        sLod.m_bDead = true;
        m_bValidPosition.store(false);
        return;
    }
    bool bFlat = false;
    int R = RingCount(fLodAmount, bFlat);
    sLod.m_bFlat = bFlat;
    CSkin& cCap = sLod.m_cCapSkin;
    // Emptied before the next test, so a level that dies there keeps no geometry of an earlier
    // build. ComputeBranch then finds too few cap vertices and clears the lip too.
    cCap.SetNumVertices(0);
    cCap.SetNumIndices(0);
    cCap.SetNumQuadIndices(0);
    if (!bSpine || !sEnd.m_bRingValid || sEnd.m_pSkin->GetNumVertices() == 0 ||
        (IsSubDivNode() && IsSubDivLoser()))
    {
        sLod.m_bDead = true;
        return;
    }

    const CSpineVertex& S = sEnd.m_pSpine->back();
    const unsigned int f = static_cast<unsigned int>(S.m_nBranchVertexStart);
    // The seam duplicate is left out: the cap's rings close by index. A valid ring has a count of
    // at least 4, so N is at least 3, which the fan's N - 2 and the noise angles' N - 1 rely on.
    const unsigned int N = static_cast<unsigned int>(S.m_nBranchVertexCount - 1);
    // Every ring but the centre has N vertices: 4 rings of 8 make 3 * 8 + 1 = 25. The product is
    // taken in 64 bits so that a huge ring count cannot wrap past the limit. The reduced count is
    // the largest whose vertices still fit.
    if (static_cast<std::uint64_t>(R - 1) * N + 1 > CCap::c_uiMaxVertices)
    {
        const int nKept = static_cast<int>((CCap::c_uiMaxVertices - 1) / N) + 1;
        OrlError("A cap of %d rings of %u vertices is too large; it keeps %d rings.\n", R, N, nKept);
        R = nKept;
    }
    const OrlVec3& P = S.m_vPosition;
    const OrlMatrix3& F = S.m_mFrame;
    const float r = S.m_fRadius;
    // The frame's third column is the direction in which the cap is lifted off the spine's end.
    const OrlVec3 A = F.Column(2);
    m_fHandleSize = 0.25f * r;

    // Topology.
    const unsigned int C = static_cast<unsigned int>(R - 1) * N;
    cCap.SetNumVertices(C + 1);
    CSkinVertex* pCap = cCap.GetVertices();
    CSkinVertexExtra* pCapExtras = cCap.GetExtras();
    // Ring j (0 outermost) at j N .. j N + N - 1, the centre at C (CCap::RingVertex).
    const auto Vertex = [C, N](int j, bool bCentre, unsigned int k)
    { return bCentre ? C : static_cast<unsigned int>(j) * N + k; };
    if (bFlat)
    {
        // A flat polygon: a fan over the outer ring; the centre is kept but used by no triangle.
        cCap.SetNumIndices(3 * (N - 2));
        unsigned int* pIndices = cCap.GetIndices();
        // For N = 5 this writes (2, 0, 1), (3, 0, 2) and (4, 0, 3), the 3 * (5 - 2) = 9 indices
        // reserved above.
        for (unsigned int m = 2; m < N; ++m)
        {
            *pIndices++ = m;
            *pIndices++ = 0;
            *pIndices++ = m - 1;
        }
    }
    else
    {
        cCap.SetNumIndices(3 * N * static_cast<unsigned int>(2 * R - 1));
        CCap::BuildDiscStrips(cCap, R, N);
    }

    // First pass: the rings shrink toward P; the roughness under each vertex.
    CNodeModelHost* pModel = GetModelHost();
    const int nRoughness = m_acOffsetProperties[REC_DISPLACEMENT_SOURCE].GetAsRoughness(m_vEdits);
    CCap::SNoiseMapping sMapping;
    sMapping.Set(RecordFloat(REC_DISPLACEMENT_U_OFFSET), RecordFloat(REC_DISPLACEMENT_V_OFFSET),
                 RecordFloat(REC_DISPLACEMENT_UV_TILE), RecordFloat(REC_DISPLACEMENT_ANGLE));
    const CSkinVertex* pParent = sEnd.m_pSkin->GetVertices();
    const CSkinVertexExtra* pParentExtras = sEnd.m_pSkin->GetExtras();
    // The rings' angles, the same on every ring: the noise lookup's at 2 pi k / (N - 1), the slope's and
    // the texture's at 2 pi k / N plus the cap's angle.
    const float theta = c_fTwoPi * RecordFloat(REC_ANGLE);
    // One block for the build's tables: the rings' angles (four tables of N), the outer ring's texture
    // coordinates (two, written with that ring) and each vertex's noise.
    std::vector<float> vTables(6 * static_cast<std::size_t>(N) + C + 1);
    // The tables lie back to back, so their order here must agree with the block's size: six of N,
    // then the noise with C + 1 entries, indexed like the cap's vertices.
    float* const pNoiseU = vTables.data();
    float* const pNoiseV = pNoiseU + N;
    float* const pTurnCos = pNoiseV + N;
    float* const pTurnSin = pTurnCos + N;
    float* const pRingU = pTurnSin + N;
    float* const pRingV = pRingU + N;
    float* const pNoise = pRingV + N;
    for (unsigned int k = 0; k < N; ++k)
    {
        // Dividing by N - 1 puts the first and the last vertex of a ring at the same place in the
        // noise: for N = 5 the turns are 0, 90, 180, 270 and 360 degrees. The angles phi below
        // divide by N and are spread evenly, 72 degrees apart.
        const float fTurn = c_fTwoPi * static_cast<float>(k) / static_cast<float>(N - 1);
        pNoiseU[k] = (std::cos(fTurn) + 1.0f) * 0.5f;
        pNoiseV[k] = (std::sin(fTurn) + 1.0f) * 0.5f;
        const float phi = c_fTwoPi * static_cast<float>(k) / static_cast<float>(N) + theta;
        pTurnCos[k] = std::cos(phi);
        pTurnSin[k] = std::sin(phi);
    }
    // These starting values remain in the range unless some noise passes them. Noise of 0
    // everywhere gives 0 to 0, noise from 0.6 to 0.8 gives 0.5 to 0.8.
    float fSmallest = 0.5f;
    float fLargest = -0.5f;
    for (int j = 0; j < R; ++j)
    {
        // Runs from 0 on the outer ring to 1 at the centre; R is at least 2 here unless the vertex
        // limit reduced it.
        const float t = static_cast<float>(j) / static_cast<float>(R - 1);
        const bool bCentre = j + 1 == R;
        const unsigned int n = bCentre ? 1u : N;
        for (unsigned int k = 0; k < n; ++k)
        {
            const unsigned int a = Vertex(j, bCentre, k);
            // At the centre k is 0, so the centre takes its colour from the first vertex of the
            // parent's ring.
            const CSkinVertex& cRim = pParent[f + k];
            CSkinVertex& cVertex = pCap[a];
            CSkinVertex::SetDefaultValues(&cVertex);
            // On the outer ring t is 0, so it starts exactly on the parent's ring; thickness and
            // lift are applied in the second pass.
            cVertex.m_vecPosition = bCentre ? P : cRim.m_vecPosition + (P - cRim.m_vecPosition) * t;
            std::copy(cRim.m_aucColor, cRim.m_aucColor + 4, cVertex.m_aucColor);
            float fNoise = 0.0f;
            if (bCentre)
            {
                fNoise = sMapping.LookUp(pModel, nRoughness, m_nCapMaterialId, 0.5f, 0.5f);
            }
            else
            {
                // The lookup point moves toward (0.5, 0.5) as the rings shrink, in step with their
                // positions: a coordinate of 1 becomes 0.75 at t = 0.5.
                const float c = pNoiseU[k];
                const float s = pNoiseV[k];
                fNoise = sMapping.LookUp(pModel, nRoughness, m_nCapMaterialId, c + (0.5f - c) * t,
                                         s + (0.5f - s) * t);
            }
            pNoise[a] = fNoise;
            fSmallest = std::min(fSmallest, fNoise);
            fLargest = std::max(fLargest, fNoise);
        }
    }

    // The slope runs across the spine at the cap's angle.
    const OrlVec3 D = dvkind::NormalizedCopy(F.Column(0) * std::cos(theta) - F.Column(1) * std::sin(theta));

    // Second pass: lifts, shrink, wind, extras and texture.
    const float fSlope = RecordFloat(REC_SLOPE);
    const float fAmount = RecordFloat(REC_DISPLACEMENT_AMOUNT);
    const float fOffset = RecordFloat(REC_OFFSET) * r;
    const float fThickness = RecordFloat(REC_LIP_THICKNESS);
    const float fScale = RecordFloat(REC_SCALE);
    for (int j = 0; j < R; ++j)
    {
        const float t = static_cast<float>(j) / static_cast<float>(R - 1);
        const bool bCentre = j + 1 == R;
        const unsigned int n = bCentre ? 1u : N;
        // The profile is read from the centre outward: its argument is 0 at the centre and 1 on
        // the outer ring.
        const float a = RecordProfile(REC_DISPLACEMENT_AMOUNT, 1.0f - t);
        for (unsigned int k = 0; k < n; ++k)
        {
            const unsigned int uiVertex = Vertex(j, bCentre, k);
            CSkinVertex& cVertex = pCap[uiVertex];
            // Brings the noise to 0 .. 1 over the whole cap. An empty range counts as 0, which
            // avoids a division by zero.
            const float g =
                fLargest == fSmallest ? 0.0f : (pNoise[uiVertex] - fSmallest) / (fLargest - fSmallest);
            // The share of the slope's rise, fading to one half at the centre. With slope 0.5 and
            // radius 2 the full rise is 1: the outer ring gets 1 at turn 0 and 0 opposite, the
            // centre 0.5. A negative slope swaps the two sides instead of lowering the cap, since
            // the rise uses the absolute value.
            float fSigma = bCentre ? 0.5f : 0.5f * (1.0f + pTurnCos[k]);
            fSigma = fSigma + (0.5f - fSigma) * t;
            if (fSlope < 0.0f)
            {
                fSigma = 1.0f - fSigma;
            }
            const float h = std::fabs(fSlope * r) * fSigma + a * g * fAmount + fOffset;
            // The thickness draws each vertex toward P: 0.25 leaves the outer ring at three
            // quarters of its distance, which is the gap the lip spans. The centre is already at P
            // and is only lifted.
            cVertex.m_vecPosition = cVertex.m_vecPosition + (P - cVertex.m_vecPosition) * fThickness + A * h;
            cVertex.m_fLodValue = 1.0f;
            cVertex.m_fWindExtraX = 0.0f;
            cVertex.m_fWindExtraY = 0.0f;
            // Wind data and velocity come from the ring's first vertex for the whole cap, so they
            // do not differ from one cap vertex to another.
            cVertex.m_sWindData = pParent[f].m_sWindData;
            if (pCapExtras != nullptr)
            {
                CSkinVertexExtra* pExtra = &pCapExtras[uiVertex];
                pExtra->m_afInterpolatedValues[0] = 0.0f;
                pExtra->m_afInterpolatedValues[1] = 0.0f;
                pExtra->m_vecVelocity =
                    pParentExtras != nullptr ? pParentExtras[f].m_vecVelocity : OrlVec3(0.0f, 0.0f, 0.0f);
                pExtra->m_afExtraTexCoords[0] = 0.0f;
                pExtra->m_afExtraTexCoords[1] = 0.0f;
            }
            // The inner rings derive their coordinates from the outer ring's tables, so ring 0 has
            // to be handled first. The scale works about the middle of the texture: with 0.5, a
            // coordinate of 1 becomes 0.75.
            if (j == 0)
            {
                pRingU[k] = ((pTurnCos[k] + 1.0f) * 0.5f - 0.5f) * fScale + 0.5f;
                pRingV[k] = ((pTurnSin[k] + 1.0f) * 0.5f - 0.5f) * fScale + 0.5f;
                cVertex.m_fU = pRingU[k];
                cVertex.m_fV = pRingV[k];
            }
            else
            {
                CCap::SetInnerDiscUv(cVertex, pRingU[k], pRingV[k], t, bCentre);
            }
        }
    }

    // Needs the final lifted positions, so it cannot move before the second pass.
    CCap::ComputeDiscNormals(cCap, R, N, D);
    // A subdivision node gets its disc quads whatever the model's quad setting says.
    if (IsSubDivNode())
    {
        CCap::ComputeDiscQuads(cCap, R, N);
    }
    else if (pModel != nullptr && pModel->UseQuadsOnBranchesAndCaps())
    {
        cCap.Quadify();
    }
    else
    {
        cCap.ClearQuadIndices(true);
    }
    cCap.ClearAmbientOcclusion(true, false);

    OrlVec2 avecCorners[4];
    // Done last, because the inner rings' coordinates were derived from the outer ring's before
    // any mapping.
    if (m_nCapUvArea != c_nNoUvArea &&
        dvkind::MaterialUvAreaCorners(pModel, m_nCapMaterialId, m_nCapUvArea, avecCorners))
    {
        cCap.ApplyUVArea(avecCorners);
    }
}

// Blends from the parent's last ring to the cap's outer ring, so it must find the cap already
// shrunk and lifted but not yet spread. ComputeSpread afterwards moves both skins by one rule that
// depends on position alone, so vertices that coincide here stay together.
void CCapNode::ComputeBranch(SLod& sLod, int nLod, float fLodAmount)
{
    m_nBranchMaterialId = 0;
    // Cleared before any early return, so no pieces of an earlier build remain; ComputeSpread
    // fills the list only when seams are required.
    sLod.m_vSeamPieces.clear();
    CSkin& cLip = sLod.m_cBranchSkin;
    CNode* pParentNode = GetNodeParent();
    if (pParentNode == nullptr)
    {
        cLip.Clear();
        return;
    }
    const int L = LipSegments(fLodAmount);
    m_nBranchUvArea = c_nNoUvArea;
    // The lip continues the parent's surface: its material and UV area are resolved through the
    // parent's branch material record, not through the cap's own.
    const int nBranchRecord = pParentNode->GetBranchMaterialIndex();
    int nMaterial = 0;
    pParentNode->InheritMaterialId(nBranchRecord, nMaterial);
    m_nBranchMaterialId = nMaterial;
    m_nBranchUvArea = pParentNode->InheritUvArea(nBranchRecord);

    SSpineEnd sEnd;
    if (!SpineEnd(nLod, sEnd) || !sEnd.m_bRingValid)
    {
        cLip.Clear();
        return;
    }
    std::vector<CSpineVertex>& vSpine = *sEnd.m_pSpine;
    const CSpineVertex& S = vSpine.back();
    const unsigned int f = static_cast<unsigned int>(S.m_nBranchVertexStart);
    // Unlike N in ComputeCap, this count includes the seam duplicate, because the lip needs both
    // ends of the seam for its texture.
    const unsigned int l = static_cast<unsigned int>(S.m_nBranchVertexCount);
    int nSegments = L;
    // A lip of 4 segments over 9 vertices needs 9 * 5 = 45 vertices. When the limit is passed, the
    // count of whole rings that fit, less one, gives the segments; if not even one is left, there
    // is no lip.
    if (static_cast<std::uint64_t>(l) * (static_cast<std::uint64_t>(nSegments) + 1) > CCap::c_uiMaxVertices)
    {
        const int nKept = static_cast<int>(CCap::c_uiMaxVertices / l) - 1;
        OrlError("A cap lip of %d segments of %u vertices is too large; it keeps %d segments.\n", nSegments,
                 l, std::max(nKept, 0));
        if (nKept < 1)
        {
            cLip.Clear();
            return;
        }
        nSegments = nKept;
    }
    const CSkin& cCap = sLod.m_cCapSkin;
    // The cap's first l - 1 vertices are read below as the lip's upper edge. A cap that was left
    // empty, such as that of a losing subdivision node, ends the lip here.
    if (cCap.GetNumVertices() < l - 1)
    {
        cLip.Clear();
        return;
    }

    // Strips from each ring to the next; the seam duplicate closes the band.
    const unsigned int uiRings = static_cast<unsigned int>(nSegments) + 1;
    // For l = 5 and two segments this is 15 vertices and 24 * 2 = 48 indices: four quads around,
    // two triangles each, for each segment.
    cLip.SetNumVertices(l * uiRings);
    cLip.SetNumIndices((6 * l - 6) * static_cast<unsigned int>(nSegments));
    unsigned int uiCursor = 0;
    std::vector<unsigned int> vStrip(2 * static_cast<std::size_t>(l));
    for (unsigned int s = 0; s < static_cast<unsigned int>(nSegments); ++s)
    {
        for (unsigned int i = 0; i < l; ++i)
        {
            // Upper and lower ring alternate; for l = 5 the first strip begins 5, 0, 6, 1.
            vStrip[2 * i] = (s + 1) * l + i;
            vStrip[2 * i + 1] = s * l + i;
        }
        cLip.AddStrip(uiCursor, vStrip.data(), vStrip.size());
    }
    cLip.FinalizeStrips(uiCursor);
    const CNodeModelHost* pModel = GetModelHost();
    if ((pModel != nullptr && pModel->UseQuadsOnBranchesAndCaps()) || IsSubDivNode())
    {
        // Each run of six indices is one quad of the strip, so 48 triangle indices give 32 quad
        // indices. This rests on the order in which the strips were just written, so both must
        // change together.
        const unsigned int uiTriangleIndices = cLip.GetNumIndices();
        cLip.SetNumQuadIndices(uiTriangleIndices / 6 * 4);
        const unsigned int* pIndices = cLip.GetIndices();
        unsigned int* pQuads = cLip.GetQuadIndices();
        for (unsigned int i = 0; i + 5 < uiTriangleIndices; i += 6)
        {
            *pQuads++ = pIndices[i];
            *pQuads++ = pIndices[i + 1];
            *pQuads++ = pIndices[i + 3];
            *pQuads++ = pIndices[i + 2];
        }
    }
    else
    {
        cLip.ClearQuadIndices(false);
    }

    const float r = S.m_fRadius;
    const float fThickness = RecordFloat(REC_LIP_THICKNESS);
    const float fHeight = RecordFloat(REC_LIP_HEIGHT);
    // The height is a multiple of the lip's width: height 1, thickness 0.2 and radius 2 lift by
    // 0.4 where the curve is 1.
    const float fLift = fHeight * fThickness * r;

    // The spine's end: the last sample that advances stands for the end, and gives the texture's rate.
    float fVRate = 1.0f;
    // Walks back over samples at the same length. With lengths 0, 1, 2, 2 the last pair does not
    // advance, the pair before it does, and its upper sample replaces the end. A spine of one
    // sample skips the loop and keeps the rate of 1.
    for (std::size_t s = vSpine.size() - 1; s-- > 0;)
    {
        const float fDistance = vSpine[s + 1].m_fLength - vSpine[s].m_fLength;
        if (fDistance > 0.0f)
        {
            fVRate = (vSpine[s + 1].m_fBaseV - vSpine[s].m_fBaseV) / fDistance;
            if (s + 1 != vSpine.size() - 1)
            {
                // This writes into the parent's spine itself. The ring's start and count and the
                // radius were copied before it; the direction A below, and ComputeSpread later,
                // read the replaced end.
                vSpine.back() = vSpine[s + 1];
            }
            break;
        }
    }
    const OrlVec3 A = vSpine.back().m_mFrame.Column(2);

    // Positions.
    const CSkinVertex* pParent = sEnd.m_pSkin->GetVertices();
    const CSkinVertexExtra* pParentExtras = sEnd.m_pSkin->GetExtras();
    CSkinVertex* pLip = cLip.GetVertices();
    CSkinVertexExtra* pLipExtras = cLip.GetExtras();
    const CSkinVertex* pCapRing = cCap.GetVertices();
    // At height 0 the blend is linear; from height 1 on, only a third of the linear part remains
    // and the S-shaped curve dominates.
    const float fBlendBend = 1.0f - 0.67f * std::min(1.0f, fHeight);
    for (unsigned int i = 0; i < uiRings; ++i)
    {
        const float x = static_cast<float>(i) / static_cast<float>(nSegments);
        // The first and last rings are set to exactly 0 and 1, because the S-curve gives about
        // 0.0025 at x = 0 and would leave a gap at the parent. In between, x = 0.25 at height 1
        // gives s = 0.047 and w = 0.114.
        float w = 0.0f;
        if (i == uiRings - 1)
        {
            w = 1.0f;
        }
        else if (i > 0)
        {
            const float s = 1.0f / (1.0f + std::exp(6.0f - 12.0f * x));
            w = s + (x - s) * fBlendBend;
        }
        const float c = RecordProfile(REC_LIP_HEIGHT, w);
        // A curve that is not zero at an end lifts that ring off the edge it should meet. This is
        // reported, and the lip is still built.
        if (c != 0.0f && fLift != 0.0f)
        {
            if (i == 0)
            {
                ReportNewMessage(c_eLipCurveStart);
            }
            if (i == uiRings - 1)
            {
                ReportNewMessage(c_eLipCurveEnd);
            }
        }
        for (unsigned int j = 0; j < l; ++j)
        {
            CSkinVertex& cVertex = pLip[i * l + j];
            // Takes over all the parent vertex's attributes; the position is replaced right below,
            // the texture v and the frames of the upper rings further down.
            cVertex = pParent[f + j];
            if (pLipExtras != nullptr && pParentExtras != nullptr)
            {
                pLipExtras[i * l + j] = pParentExtras[f + j];
            }
            // The seam duplicate has no counterpart in the cap and goes to vertex 0: for l = 5, j
            // = 4 reads cap vertex 0.
            const OrlVec3& q = pCapRing[j + 1 < l ? j : 0].m_vecPosition;
            const OrlVec3& p = pParent[f + j].m_vecPosition;
            cVertex.m_vecPosition = p + (q - p) * w + A * (c * fLift);
        }
    }

    // Texture v up each column, and the frames turned toward the lip's rounding. The turns of a pass are
    // independent of each other: they are made in a run over the rings above the first.
    const float fHalfThickness = fThickness * r * 0.5f;
    const unsigned int uiTurned = l * (uiRings - 1);
    CSkinVertex* pTurned = pLip + l;
    std::vector<OrlVec3> vTargets(uiTurned);
    for (unsigned int j = 0; j < l; ++j)
    {
        const OrlVec3& q = pCapRing[j + 1 < l ? j : 0].m_vecPosition;
        const CSkinVertex& cFirst = pLip[j];
        // The point the column rounds about: midway between its foot and the cap's edge, lowered
        // by half the lip's width. The first turn aims the frames away from it.
        const OrlVec3 K = (cFirst.m_vecPosition + q) * 0.5f - A * fHalfThickness;
        float fLength = 0.0f;
        for (unsigned int i = 1; i < uiRings; ++i)
        {
            CSkinVertex& cVertex = pLip[i * l + j];
            // The length is summed along the column, so v goes on from the parent's value at the
            // spine's own rate: from 2 at rate 0.5, a length of 0.4 gives 2.2.
            fLength += (cVertex.m_vecPosition - pLip[(i - 1) * l + j].m_vecPosition).Length();
            cVertex.m_fV = cFirst.m_fV + fVRate * fLength;
            vTargets[(i - 1) * l + j] = cVertex.m_vecPosition - K;
        }
    }
    // The second turn below starts from the frames this one leaves and reuses the same target
    // table, so the two cannot be swapped or merged.
    dvcap::TurnFramesOnto(pTurned, vTargets.data(), uiTurned);

    // Mesh normals; the first ring's frames are replaced below.
    const bool bFlipped = m_bMirrored.load();
    for (unsigned int i = 1; i < uiRings; ++i)
    {
        const unsigned int uiFromRing = i - 1;
        // The last ring has no ring above it and uses the difference to the one below; the others
        // span both neighbours.
        const unsigned int uiTo = i + 1 < uiRings ? i + 1 : i;
        for (unsigned int j = 0; j < l; ++j)
        {
            const OrlVec3 vecAlong =
                pLip[uiTo * l + j].m_vecPosition - pLip[uiFromRing * l + j].m_vecPosition;
            // The neighbours step over the seam duplicate: for l = 5, j = 0 and j = 4 both use 3
            // and 1. The coinciding vertices thus get the same target and no crease shows at the
            // seam.
            const unsigned int uiPrevious = j == 0 ? l - 2 : j - 1;
            const unsigned int uiNext = j + 1 == l ? 1 : j + 1;
            const OrlVec3 vecAround =
                pLip[i * l + uiNext].m_vecPosition - pLip[i * l + uiPrevious].m_vecPosition;
            OrlVec3 vecTarget = dvkind::NormalizedCopy(vecAround.Cross(vecAlong));
            if (bFlipped)
            {
                vecTarget = -vecTarget;
            }
            vTargets[(i - 1) * l + j] = vecTarget;
        }
    }
    dvcap::TurnFramesOnto(pTurned, vTargets.data(), uiTurned);
    // In a mirrored node the reversal of the target before the turn and that of normal and
    // binormal after it belong together; the tangent is left as turned. The first ring, which is
    // not turned, gets only the second reversal.
    for (unsigned int v = 0; bFlipped && v < uiTurned; ++v)
    {
        pTurned[v].m_vecNormal = -pTurned[v].m_vecNormal;
        pTurned[v].m_vecBinormal = -pTurned[v].m_vecBinormal;
    }
    // The first ring keeps the parent's frames.
    for (unsigned int j = 0; j < l; ++j)
    {
        CSkinVertex& cVertex = pLip[j];
        cVertex.m_vecNormal = pParent[f + j].m_vecNormal;
        cVertex.m_vecBinormal = pParent[f + j].m_vecBinormal;
        cVertex.m_vecTangent = pParent[f + j].m_vecTangent;
        if (bFlipped)
        {
            cVertex.m_vecNormal = -cVertex.m_vecNormal;
            cVertex.m_vecBinormal = -cVertex.m_vecBinormal;
        }
    }
    cLip.ClearAmbientOcclusion(true, false);
}

// Pushes the vertices of both skins away from the spine's axis by a share of their distance from
// it, then cuts the lip at its texture seams if the parent asks for that. Height 1, offset 0 and
// spread 0.4 give a factor of 0.2, before the profile.
void CCapNode::ComputeSpread(SLod& sLod, int nLod)
{
    CNode* pParentNode = GetNodeParent();
    SSpineEnd sEnd;
    if (pParentNode == nullptr || !SpineEnd(nLod, sEnd))
    {
        return;
    }
    // No spread moves nothing, and without seams to cut the end's height is not needed either.
    const float fSpread =
        (RecordFloat(REC_LIP_HEIGHT) + RecordFloat(REC_OFFSET)) * RecordFloat(REC_SPREAD) * 0.5f;
    const bool bSeams = pParentNode->ExtensionsRequireSeams();
    if (fSpread == 0.0f && !bSeams)
    {
        return;
    }
    const CSpineVertex& S = sEnd.m_pSpine->back();
    const OrlVec3& P = S.m_vPosition;
    // Must have unit length, or the part along the axis would not be removed fully from the offset
    // below.
    const OrlVec3 An = dvkind::NormalizedCopy(S.m_mFrame.Column(2));
    CSkin* apSkins[2] = {&sLod.m_cBranchSkin, &sLod.m_cCapSkin};
    float fHighest = 0.0f;
    bool bAny = false;
    for (CSkin* pSkin : apSkins)
    {
        const CSkinVertex* pVertices = pSkin->GetVertices();
        for (unsigned int i = 0; i < pSkin->GetNumVertices(); ++i)
        {
            // One height for both skins, so that a lip vertex and a cap vertex at the same place
            // read the profile at the same point and do not part.
            fHighest = std::max(fHighest, (pVertices[i].m_vecPosition - P).Dot(An));
            bAny = true;
        }
    }
    // Guards the division by the height below. When nothing rises above the spine's end, the seams
    // are not cut either.
    if (!bAny || !(fHighest > 0.0f))
    {
        return;
    }
    OrlBezierSpline* pSpreadCurve =
        fSpread != 0.0f ? dvkind::GeneratorProfileCurve(m_pGenerator, REC_SPREAD) : nullptr;
    const COffsetProperty& cSpread = m_acOffsetProperties[REC_SPREAD];
    for (CSkin* pSkin : apSkins)
    {
        CSkinVertex* pVertices = pSkin->GetVertices();
        for (unsigned int i = 0; fSpread != 0.0f && i < pSkin->GetNumVertices(); ++i)
        {
            OrlVec3& q = pVertices[i].m_vecPosition;
            const float fAlong = (q - P).Dot(An);
            // The part across the axis. At the highest point the profile is read at 1; if it gives
            // 1, a factor of 0.2 moves a vertex at distance 1 out to 1.2. A vertex on the axis
            // stays put.
            const OrlVec3 d = (q - P) - An * fAlong;
            q = q + d * (cSpread.EvaluateProfile(fAlong / fHighest, pSpreadCurve, m_vEdits) * fSpread);
        }
    }

    if (bSeams)
    {
        CNodeModelHost* pModel = GetModelHost();
        const Dravolith::EWindMode eMode =
            pModel != nullptr ? pModel->GetWindStateMgr().GetMode() : Dravolith::OFF;
        std::vector<CSkin*> vCut;
        // Cut after the spread, so the pieces carry the final positions.
        sLod.m_cBranchSkin.CutUVSeams(c_fSeamTolerance, eMode, vCut);
        sLod.m_vSeamPieces.resize(vCut.size());
        for (std::size_t k = 0; k < vCut.size(); ++k)
        {
            sLod.m_vSeamPieces[k] = *vCut[k];
            sLod.m_vSeamPieces[k].SetUVTile(vCut[k]->GetUVTile());
            // The cut pieces belong to this method, which copies each into the level and then
            // frees it.
            delete vCut[k];
        }
        OrlVec2 avecCorners[4];
        // The area is applied to the pieces only; the lip skin keeps its unmapped coordinates.
        if (m_nBranchUvArea != c_nNoUvArea &&
            dvkind::MaterialUvAreaCorners(pModel, m_nBranchMaterialId, m_nBranchUvArea, avecCorners))
        {
            for (CSkin& cPiece : sLod.m_vSeamPieces)
            {
                cPiece.ApplyUVArea(avecCorners);
            }
        }
    }
}
