/*
 * Turns the paths and record values of a spine node into branch, cap and frond meshes, and reacts
 * to edited records. Calculate handles the edits; ComputeSkin drives the build, keeping or
 * recreating a single level, sampling it, passing it to ComputeBranch and ComputeFrond, and
 * shifting the finished meshes by the sink vector at the end. The parts of a level are the state
 * these steps share: their samples store where a ring starts in the part's branch skin and how
 * many vertices it has, and later steps find vertices through those two numbers. InitCap fixes a
 * cap's settings before normals and triangles are made, and ComputeCap runs after them.
 * ClearBranchData and ClearFrondData drop meshes but keep the samples.
 */
#include "generators/kind/KindCalculate.h"
#include "generators/spine/CSpineNode.h"

#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"
#include "model/node/SPropertyRec.h"
#include "model/services/CModelViewNotices.h"

#include "framework/CRandom.h"
#include "framework/OrlConsole.h"
#include "framework/OrlMathConstants.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

// The skin pass of a spine node: level 0 is (re)built from the frame pass's paths in a fixed order
// (sampling, rings, weld, thinning, texture coordinates, caps, normals, triangles and quads, the fork
// stitch), the caps are configured per part, and the node's meshes are sunk and measured; plus the
// node's teardown: Destroy and ClearBranchData.

namespace
{

// The vertex count of a part's last ring; 0 without samples or with a negative count.
unsigned int LastRingCount(const CSpineNode::SGeometry& sGeometry)
{
    // The sign is tested before the cast, since a negative count would turn into a huge unsigned
    // number.
    if (sGeometry.m_vSamples.empty() || sGeometry.m_vSamples.back().m_nBranchVertexCount < 0)
    {
        return 0;
    }
    return static_cast<unsigned int>(sGeometry.m_vSamples.back().m_nBranchVertexCount);
}

// A count from document values as an integer in [nMin, nMax]; a value that is not a number gives nMin.
int ClampedCount(double dValue, int nMin, int nMax)
{
    // The negated comparison is also true for NaN, so the cast below sees only values inside the
    // range; casting a double that does not fit an int is undefined.
    if (!(dValue >= static_cast<double>(nMin)))
    {
        return nMin;
    }
    return dValue >= static_cast<double>(nMax) ? nMax : static_cast<int>(dValue);
}

// Gives the reserved border ring back to the branch skin.
void GiveBackBorderRing(CSpineNode::SGeometry& sGeometry)
{
    // The amount is the vertex count of the last ring, so this may run once per build and part.
    // InitCap keeps to that: it returns right after a call or makes the call as its last step.
    if (sGeometry.m_pBranchSkin != nullptr)
    {
        sGeometry.m_pBranchSkin->DecrementVertices(LastRingCount(sGeometry));
    }
}
} // namespace

// Runs the base class first, even when this node's own reaction is suppressed or its properties
// are not added yet. The lambda then handles a changed record on its own, while GUI and property
// bar updates are gathered in sChanges and done once afterwards.
void CSpineNode::Calculate()
{
    CNode::Calculate();
    if (m_bSuppressCalculate.load() || !m_bPropertiesAdded.load())
    {
        return;
    }
    CNodeModelHost* pModel = GetModelHost();
    const bool bLoading = OrlSysApp::m_pOrlSysApp != nullptr && OrlSysApp::m_pOrlSysApp->IsLoading();
    const dvkind::SRecordChanges sChanges = ReactToChangedRecords(
        [&](int, const SPropertyRec& sRec)
        {
            dvkind::MarkForChangedRecord(*this, sRec, true);
            // Skipped while the application is loading. The control points are killed before the
            // resampling, so it does not run beside the old ones.
            if (sRec.m_bResamplesHandDrawn && !bLoading)
            {
                if (pModel != nullptr)
                {
                    pModel->KillControlPoints(this, true);
                }
                ResampleHandDrawn();
            }
            if (sRec.m_bStopsHighlighting && pModel != nullptr)
            {
                pModel->RequestClearDisplayLists();
            }
        });
    if (sChanges.m_bUpdateGui)
    {
        UpdateGui();
    }
    if (sChanges.m_bRefreshBars && IsSelected())
    {
        ViewNotices().RedrawPropertyBars(true, false);
    }
}

void CSpineNode::ComputeSkin()
{
    // Cleared first, so an early return leaves the node marked as having no skin. ComputeBranch
    // sets the flag again as its last step when it builds the first level.
    m_bHasSkin.store(false);
    const std::vector<CSpineVertex>* pTrunk = m_apFrameSpines[PART_MAIN].get();
    if (pTrunk == nullptr || pTrunk->empty() || IsPruned())
    {
        return;
    }
    UpdateMaterialIds();

    // One level whose parts match the fork state.
    const bool bKeep = m_vLods.size() == 1 && m_vLods.front() != nullptr &&
                       (!IsBifurcated() || m_vLods.front()->m_apGeometry[PART_LEFT] != nullptr);
    if (!bKeep)
    {
        // Both clear calls walk m_vLods, so they must run before the levels are dropped.
        ClearBranchData();
        ClearFrondData();
        m_vLods.clear();
        m_vLods.push_back(std::make_unique<SLod>());
        for (int nPart = 0; nPart < NumParts(); ++nPart)
        {
            m_vLods.front()->m_apGeometry[static_cast<std::size_t>(nPart)] = std::make_unique<SGeometry>();
        }
    }
    SLod& sLod = *m_vLods.front();
    m_bCollapseLod = false;

    // Runs before sampling and again below, once m_fTotalLength holds the length of the new
    // samples.
    SetupWelding();
    SampleSpine(sLod, 0.0f);
    ClearBark(sLod);

    // The length runs along the trunk and the longer fork: a trunk of 4 with forks of 2 and 3
    // gives 7.
    m_fTotalLength = sLod.m_apGeometry[PART_MAIN]->m_fLength;
    if (IsBifurcated())
    {
        m_fTotalLength +=
            std::max(sLod.m_apGeometry[PART_LEFT]->m_fLength, sLod.m_apGeometry[PART_RIGHT]->m_fLength);
    }
    SetupWelding();

    // A hand-drawn spine is measured by its samples. Otherwise the real length counts, cut down by
    // a break in the trunk: 10 broken at 0.6 gives 6.
    float fLength = m_fTotalLength;
    if (!IsHandDrawn())
    {
        fLength = GetRealLength();
        if (m_asBreaks[PART_MAIN].m_bBroken)
        {
            fLength *= m_asBreaks[PART_MAIN].m_fPercent;
        }
    }
    const float fRadius = RecordFloat(REC_BRANCH_RADIUS);
    // With radius 0.5 and length 6 the volume value is 0.25 * 6 = 1.5; a frond width of 2 over the
    // same length gives an area value of 2 * 0.25 * 6 = 3.
    m_fBranchVolume = fRadius * fRadius * fLength;
    m_fFrondArea = RecordFloat(REC_FROND_WIDTH) * 0.25f * fLength;

    const bool bBranch = RecordBool(REC_GEOMETRY_BRANCH);
    const bool bFronds = RecordBool(REC_GEOMETRY_FROND);
    if (!bBranch)
    {
        ClearBranchData();
    }
    if (!bFronds)
    {
        ClearFrondData();
    }
    sLod.m_bBranchLeftOut = false;
    sLod.m_bFrondsLeftOut = false;

    // The product is cut to a whole number and held between 1 and c_nMaxPartSamples: 5 * 0.5 = 2.5
    // gives 2, and 3 * 0.2 = 0.6 gives 1. NaN fails the comparison and gives 1 too. The result is
    // stored after ClearFrondData, which would set it back to 0.
    const double dFronds = std::trunc(static_cast<double>(RecordInt(REC_FROND_COUNT)) *
                                      static_cast<double>(RecordProfile(REC_LOD_FROND_COUNT, 0.0f)));
    const std::uint32_t uiFronds =
        dFronds >= 1.0 ? static_cast<std::uint32_t>(std::min(dFronds, static_cast<double>(c_nMaxPartSamples)))
                       : 1u;
    for (int nPart = 0; nPart < NumParts(); ++nPart)
    {
        if (SGeometry* pGeometry = sLod.m_apGeometry[static_cast<std::size_t>(nPart)].get())
        {
            pGeometry->m_uiFrondCount = uiFronds;
        }
    }

    // A reused level may still hold skins and caps from an earlier build, so they are released
    // when branch geometry is switched off.
    if (!bBranch || sLod.m_bBranchLeftOut)
    {
        for (std::unique_ptr<SGeometry>& pGeometry : sLod.m_apGeometry)
        {
            if (pGeometry != nullptr)
            {
                pGeometry->m_pBranchSkin.reset();
                pGeometry->m_pCap.reset();
            }
        }
    }
    else
    {
        ComputeBranch(sLod, 0.0f);
    }
    if (bFronds && !sLod.m_bFrondsLeftOut)
    {
        for (int nPart = 0; nPart < 3; ++nPart)
        {
            ComputeFrond(sLod, 0.0f, 0.0f, static_cast<EParts>(nPart));
        }
    }
    else
    {
        for (std::unique_ptr<SGeometry>& pGeometry : sLod.m_apGeometry)
        {
            if (pGeometry != nullptr)
            {
                pGeometry->m_pFrondSkin.reset();
                pGeometry->m_pFrondMeshSkin.reset();
            }
        }
    }

    for (int nPart = 0; nPart < NumParts(); ++nPart)
    {
        SGeometry* pGeometry = sLod.m_apGeometry[static_cast<std::size_t>(nPart)].get();
        if (pGeometry == nullptr)
        {
            continue;
        }
        if (pGeometry->m_pCap != nullptr)
        {
            // CorrectForLod takes a skin by reference, so a default-built one is passed when the
            // part has no branch skin.
            CSkin cNoBranch;
            pGeometry->m_pCap->CorrectForLod(
                pGeometry->m_pBranchSkin != nullptr ? *pGeometry->m_pBranchSkin : cNoBranch, false, false);
        }
        if (pGeometry->m_pBranchSkin != nullptr)
        {
            pGeometry->m_pBranchSkin->ClearAmbientOcclusion(true, false);
        }
        if (pGeometry->m_pFrondSkin != nullptr)
        {
            pGeometry->m_pFrondSkin->ClearAmbientOcclusion(true, false);
        }
        if (pGeometry->m_pFrondMeshSkin != nullptr)
        {
            pGeometry->m_pFrondMeshSkin->ClearAmbientOcclusion(true, false);
        }
    }

    // Sink along the frame of the trunk's second sample.
    const std::vector<CSpineVertex>& vMain = sLod.m_apGeometry[PART_MAIN]->m_vSamples;
    // A trunk with fewer than two samples has no second frame to give a direction, so nothing is
    // sunk.
    if (vMain.size() > 1)
    {
        // Multiplying (0, 0, sink) by the frame gives a vector along the frame's Z axis with the
        // sink as its length. The same vector goes to the skins and caps of the parts, so they
        // keep their places relative to one another.
        const OrlVec3 o = vMain[1].m_mFrame * OrlVec3(0.0f, 0.0f, GetEffectiveSink());
        if (o != OrlVec3(0.0f, 0.0f, 0.0f))
        {
            for (int nPart = 0; nPart < NumParts(); ++nPart)
            {
                SGeometry* pGeometry = sLod.m_apGeometry[static_cast<std::size_t>(nPart)].get();
                if (pGeometry == nullptr)
                {
                    continue;
                }
                if (pGeometry->m_pCap != nullptr)
                {
                    pGeometry->m_pCap->m_cSkin.Sink(o);
                }
                for (CSkin* pSkin : {pGeometry->m_pBranchSkin.get(), pGeometry->m_pFrondSkin.get(),
                                     pGeometry->m_pFrondMeshSkin.get()})
                {
                    if (pSkin != nullptr)
                    {
                        pSkin->Sink(o);
                    }
                }
            }
            // A box whose minimum lies above its maximum is empty and must not be shifted.
            // Otherwise the box moves by -o, so that SetExtents below gets the bounds after
            // sinking.
            if (m_cBox.m_vecMin.x <= m_cBox.m_vecMax.x)
            {
                m_cBox.m_vecMin = m_cBox.m_vecMin - o;
                m_cBox.m_vecMax = m_cBox.m_vecMax - o;
            }
        }
    }
    SetExtents(m_cBox);
}

// Finds two points around the fork. For a side part, the vertices of its second ring are projected
// onto the line through the fork point along the fork direction, and the projection of the vertex
// nearest to that line is kept. The middle of the two kept points is then moved both ways by a
// vector taken across the trunk's last ring. It needs the rings of the trunk and both sides to be
// built.
void CSpineNode::ComputeForkBounds(SLod& sLod)
{
    const SGeometry* pMain = sLod.m_apGeometry[PART_MAIN].get();
    if (pMain == nullptr || pMain->m_pBranchSkin == nullptr || pMain->m_vSamples.empty())
    {
        return;
    }
    OrlVec3 vecAxis = sLod.m_vecForkDirection;
    const OrlVec3& vecPoint = sLod.m_vecForkPoint;
    OrlVec3 avecKept[2] = {OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, 0.0f)};
    for (int nSide = 0; nSide < 2; ++nSide)
    {
        const SGeometry* pSide = sLod.m_apGeometry[static_cast<std::size_t>(PART_LEFT + nSide)].get();
        if (pSide == nullptr || pSide->m_pBranchSkin == nullptr || pSide->m_vSamples.size() < 2)
        {
            continue;
        }
        const CSpineVertex& cRing = pSide->m_vSamples[1];
        const CSkinVertex* pVertices = pSide->m_pBranchSkin->GetVertices();
        float fBest = FLT_MAX;
        for (int k = 0; k < cRing.m_nBranchVertexCount; ++k)
        {
            const std::uint64_t ullIndex =
                static_cast<std::uint64_t>(cRing.m_nBranchVertexStart) + static_cast<std::uint64_t>(k);
            // A negative start wraps to a huge index in the cast above, so the sign is tested on
            // its own before any vertex is read.
            if (cRing.m_nBranchVertexStart < 0 || ullIndex >= pSide->m_pBranchSkin->GetNumVertices())
            {
                break;
            }
            const OrlVec3& vecVertex = pVertices[ullIndex].m_vecPosition;
            // The dot product gives the distance along the line, which holds for an axis of unit
            // length. With the point at the origin and the axis (0, 1, 0), vertex (1, 2, 0)
            // projects to (0, 2, 0) at distance 1.
            const OrlVec3 vecProjection = vecPoint + vecAxis * (vecVertex - vecPoint).Dot(vecAxis);
            const float fDistance = vecProjection.DistanceTo(vecVertex);
            if (fDistance < fBest)
            {
                fBest = fDistance;
                avecKept[nSide] = vecProjection;
            }
        }
    }
    const OrlVec3 m = (avecKept[0] + avecKept[1]) * 0.5f;
    const CSpineVertex& cLast = pMain->m_vSamples.back();
    const CSkinVertex* pMainVertices = pMain->m_pBranchSkin->GetVertices();
    const std::uint64_t ullFirst = static_cast<std::uint64_t>(std::max(cLast.m_nBranchVertexStart, 0));
    // The last vertex of a ring repeats the first, so half the count lands opposite the start: a
    // ring of 9 has 8 distinct places, and vertex 4 faces vertex 0. An index past the skin leaves
    // w at zero, and both bounds fall on m.
    const std::uint64_t ullHalf =
        ullFirst + static_cast<std::uint64_t>(std::max(cLast.m_nBranchVertexCount, 0) / 2);
    OrlVec3 w(0.0f, 0.0f, 0.0f);
    if (ullHalf < pMain->m_pBranchSkin->GetNumVertices())
    {
        w = pMainVertices[ullHalf].m_vecPosition - pMainVertices[ullFirst].m_vecPosition;
    }
    sLod.m_avecForkBounds[0] = m - w;
    sLod.m_avecForkBounds[1] = m + w;
}

// Builds the branch skins and caps of one level. The steps feed one another through the samples
// and skins, so their order is part of the result: positions first, then texture coordinates, cap
// settings, normals and faces, with the caps and the fork stitch last.
void CSpineNode::ComputeBranch(SLod& sLod, float fLod)
{
    // The first level is recognised by its address. This decides what CompletePendingConversion is
    // told and whether m_bHasSkin is set at the end.
    const bool bFirst = !m_vLods.empty() && m_vLods.front().get() == &sLod;
    ComputeBranchRings(sLod, fLod, PART_MAIN);
    if (IsBifurcated())
    {
        ComputeBranchRings(sLod, fLod, PART_LEFT);
        ComputeBranchRings(sLod, fLod, PART_RIGHT);
        // Runs after the rings of the three parts exist, and before ComputeForkBounds measures the
        // side rings.
        FixBase(sLod);
        ComputeForkBounds(sLod);
    }
    if (m_bWelded)
    {
        Weld(sLod, fLod);
    }
    ApplyAdaptiveAngleToSpines(sLod, fLod);
    CompletePendingConversion(bFirst);
    // The trunk must come before the forks, because their V starts from the V of the trunk's last
    // sample.
    ComputeBranchTexCoords(sLod, fLod, PART_MAIN);
    if (IsBifurcated())
    {
        ComputeBranchTexCoords(sLod, fLod, PART_LEFT);
        ComputeBranchTexCoords(sLod, fLod, PART_RIGHT);
        FixLeft(sLod);
        FixRight(sLod);
    }
    for (int nPart = 0; nPart < NumParts(); ++nPart)
    {
        // Cap settings come before normals and triangles because InitCap may take the reserved
        // border ring off the skin, which changes its vertex count.
        InitCap(sLod, fLod, static_cast<EParts>(nPart));
    }
    ComputeBranchNormals(sLod, PART_MAIN);
    const CNodeModelHost* pModel = GetModelHost();
    const bool bQuads = pModel != nullptr && pModel->UseQuadsOnBranchesAndCaps();
    const auto ClearQuads = [&sLod](EParts ePart)
    {
        SGeometry* pGeometry = sLod.m_apGeometry[static_cast<std::size_t>(ePart)].get();
        if (pGeometry != nullptr && pGeometry->m_pBranchSkin != nullptr)
        {
            pGeometry->m_pBranchSkin->ClearQuadIndices(true);
        }
    };
    if (!bQuads)
    {
        // A reused skin could still hold quads from a build in which the model asked for them.
        ClearQuads(PART_MAIN);
        ComputeBranchTriangles(sLod, PART_MAIN);
        if (IsBifurcated())
        {
            ComputeBranchNormals(sLod, PART_LEFT);
            ClearQuads(PART_LEFT);
            ClearQuads(PART_RIGHT);
            ComputeBranchTriangles(sLod, PART_LEFT);
            ComputeBranchNormals(sLod, PART_RIGHT);
            ComputeBranchTriangles(sLod, PART_RIGHT);
        }
    }
    else
    {
        ComputeBranchTriangles(sLod, PART_MAIN);
        ComputeBranchQuads(sLod, PART_MAIN);
        if (IsBifurcated())
        {
            for (EParts ePart : {PART_LEFT, PART_RIGHT})
            {
                ComputeBranchNormals(sLod, ePart);
                ComputeBranchTriangles(sLod, ePart);
                ComputeBranchQuads(sLod, ePart);
            }
        }
    }
    for (int nPart = 0; nPart < NumParts(); ++nPart)
    {
        ComputeCap(sLod, fLod, static_cast<EParts>(nPart));
    }
    if (IsBifurcated())
    {
        // Comes after the faces and caps of the parts are built, as it joins finished meshes.
        FixBifurcation(sLod);
    }
    if (bFirst)
    {
        m_bHasSkin.store(true);
    }
}

// Decides whether a part gets a cap and fills in its settings; ComputeCap runs later. A forked
// trunk gets none, since its end goes on into the forks, and a cap that is too small for the
// current level of detail is dropped. It reads the last ring's vertices, so the rings must be in
// place.
void CSpineNode::InitCap(SLod& sLod, float fLod, EParts ePart)
{
    SGeometry* pGeometry = sLod.m_apGeometry[static_cast<std::size_t>(ePart)].get();
    if (pGeometry == nullptr)
    {
        return;
    }
    SGeometry& G = *pGeometry;
    if (!RecordBool(REC_GEOMETRY_CAP))
    {
        G.m_pCap.reset();
        return;
    }
    if (IsBifurcated() && ePart == PART_MAIN)
    {
        G.m_pCap.reset();
        GiveBackBorderRing(G);
        return;
    }
    if (!IsBifurcated() && ePart != PART_MAIN)
    {
        G.m_pCap.reset();
        return;
    }
    if (G.m_vSamples.empty())
    {
        G.m_pCap.reset();
        return;
    }

    // The cap's size from the last ring's nearest vertex.
    const CSpineVertex& cLast = G.m_vSamples.back();
    // Squared lengths are compared and one root is taken below. Without a readable ring q stays at
    // FLT_MAX, which makes the cap count as very large.
    float q = FLT_MAX;
    if (G.m_pBranchSkin != nullptr && cLast.m_nBranchVertexStart >= 0)
    {
        const CSkinVertex* pVertices = G.m_pBranchSkin->GetVertices();
        for (int k = 0; k < cLast.m_nBranchVertexCount; ++k)
        {
            const std::uint64_t ullIndex =
                static_cast<std::uint64_t>(cLast.m_nBranchVertexStart) + static_cast<std::uint64_t>(k);
            if (ullIndex >= G.m_pBranchSkin->GetNumVertices())
            {
                break;
            }
            const OrlVec3 d = pVertices[ullIndex].m_vecPosition - cLast.m_vPosition;
            q = std::min(q, d.LengthSquared());
        }
    }
    // Rescales the ring from the node's base radius to the radius in the record: a nearest vertex
    // at 0.2 with base radius 0.4 and record radius 0.5 gives 0.25.
    const float c = m_fBaseRadius != 0.0f ? std::sqrt(q) / m_fBaseRadius * RecordFloat(REC_BRANCH_RADIUS) : q;

    // The level-of-detail test; without a basis for the generator the cap stays.
    const float s = std::max(0.0f, RecordProfile(REC_LOD_CAP_THRESHOLD, fLod));
    const float v = RecordFloat(REC_LOD_CAP_THRESHOLD);
    if (const OrlVec4* pBasis = GetLodValues(m_pGenerator))
    {
        // A higher threshold v keeps smaller caps. With v = 0.9 and a basis of 2 the limit is 0.2,
        // so a size of 0.25 stays at s = 1 and is dropped at s = 0.5.
        if (c * s <= (1.0f - v) * pBasis->y)
        {
            G.m_pCap.reset();
            GiveBackBorderRing(G);
            return;
        }
    }

    if (G.m_pCap == nullptr)
    {
        G.m_pCap = std::make_unique<CCap>();
    }
    CCap& cCap = *G.m_pCap;
    const float fScalar = GetEffectiveSizeScalar();
    int nRings = 0;
    const int nStyle = RecordEnumeration(REC_SEGMENTS_STYLE);
    // The relative ring styles keep the cap value real, the others whole.
    const bool bWhole = !(nStyle == SEGMENTS_RELATIVE || nStyle == SEGMENTS_RADIAL_RELATIVE);
    if (!bWhole)
    {
        const double dRatio =
            fScalar != 0.0f ? static_cast<double>(m_fBaseRadius) / static_cast<double>(fScalar) : 0.0;
        // The ring number follows the thickness: a record value of 8 with a radius ratio of 0.5
        // gives 8 * 0.5 * 0.5 = 2 rings.
        nRings = ClampedCount(std::trunc(RecordNumber(REC_SEGMENTS_CAP, false) * dRatio * 0.5), 0,
                              c_nMaxPartSamples);
    }
    else
    {
        nRings = static_cast<int>(RecordNumber(REC_SEGMENTS_CAP, true));
    }
    // The count is cut to a whole number twice. For 5 rings, a cap profile of 0.5 gives 2; a
    // segment profile of 1 and a multiplier of 1.5 make that 3, and the cap stores 4. The clamp
    // and the added ring mean it stores at least 2.
    const double dRings =
        std::trunc(static_cast<double>(RecordProfile(REC_LOD_SEGMENT_MULTIPLIER, fLod)) *
                   std::trunc(static_cast<double>(nRings) * RecordProfile(REC_LOD_CAP_RINGS, fLod)) *
                   static_cast<double>(RecordFloat(REC_SEGMENTS_MULTIPLIER)));
    cCap.m_nRings = ClampedCount(dRings, 1, c_nMaxPartSamples) + 1;
    cCap.m_fScale = RecordFloat(REC_CAP_SCALE);
    cCap.m_fBorder = RecordFloat(REC_CAP_BORDER);
    cCap.m_fOffset = RecordFloat(REC_CAP_OFFSET) * fScalar;
    if (ePart == PART_RIGHT)
    {
        // The right fork varies its cap from a seeded generator, so a rebuild with the same seed
        // gives the same cap. The angle takes the first number and the slope the second; swapping
        // the draws would change existing models.
        CRandom cRandom(static_cast<unsigned int>(RecordSeed(REC_BIFURCATION_SEED)));
        const float w = RecordFloat(REC_BIFURCATION_CAP_VARIANCE);
        const float r1 = cRandom.GetNext();
        const float r2 = cRandom.GetNext();
        // A draw of 0.5 leaves the angle unchanged. A draw of 0.75 with a variance of 0.2 adds 0.1
        // of a full turn.
        cCap.m_fAngle = ((2.0f * r1 - 1.0f) * w + RecordFloat(REC_CAP_ANGLE)) * c_fTwoPi;
        const float fSlope = RecordFloat(REC_CAP_SLOPE);
        cCap.m_fSlope = fSlope + (2.0f * fSlope * r2 - 2.0f * fSlope) * w;
    }
    else
    {
        cCap.m_fAngle = RecordFloat(REC_CAP_ANGLE) * c_fTwoPi;
        cCap.m_fSlope = RecordFloat(REC_CAP_SLOPE);
    }
    InitCapSettings(sLod, ePart, cCap);
    if (cCap.m_fBorder == 0.0f)
    {
        // Without a border the reserved ring has no use, so its vertices go back to the skin.
        GiveBackBorderRing(G);
    }
}

void CSpineNode::Destroy()
{
    // The vectors are emptied but stay allocated, so the pointers in m_apFrameSpines remain
    // usable.
    for (std::unique_ptr<std::vector<CSpineVertex>>& pSpine : m_apFrameSpines)
    {
        if (pSpine != nullptr)
        {
            pSpine->clear();
        }
    }
    m_vLods.clear();
    m_bValidPosition.store(false);
    m_cBox = OrlBox3();
    m_fComputedLength = 0.0f;
}

// Walks the levels and releases their bark, branch skins and caps. The samples survive, because
// ComputeSkin calls this after sampling when branch geometry is off.
void CSpineNode::ClearBranchData()
{
    for (std::unique_ptr<SLod>& pLod : m_vLods)
    {
        if (pLod == nullptr)
        {
            continue;
        }
        ClearBark(*pLod);
        if (SGeometry* pMain = pLod->m_apGeometry[PART_MAIN].get())
        {
            for (CSpineVertex& cSample : pMain->m_vSamples)
            {
                // A start of -1 marks a sample without a ring; ComputeBranchTexCoords skips such
                // samples, so an old index cannot point into a new skin.
                cSample.m_nBranchVertexStart = -1;
                cSample.m_nBranchVertexCount = 0;
            }
            pMain->m_pBranchSkin.reset();
            pMain->m_pCap.reset();
        }
        if (IsBifurcated())
        {
            for (EParts ePart : {PART_LEFT, PART_RIGHT})
            {
                // A level made before the fork was switched on has no side parts, hence the null
                // test.
                if (SGeometry* pSide = pLod->m_apGeometry[static_cast<std::size_t>(ePart)].get())
                {
                    pSide->m_pBranchSkin.reset();
                    pSide->m_pCap.reset();
                }
            }
        }
    }
}

// Releases the frond meshes and sets the frond bookkeeping back to empty in the parts of a level,
// whatever the fork state. Branch ranges in the samples are left alone, so the branch skin stays
// usable.
void CSpineNode::ClearFrondData()
{
    for (std::unique_ptr<SLod>& pLod : m_vLods)
    {
        if (pLod == nullptr)
        {
            continue;
        }
        for (std::unique_ptr<SGeometry>& pGeometry : pLod->m_apGeometry)
        {
            if (pGeometry == nullptr)
            {
                continue;
            }
            pGeometry->m_pFrondSkin.reset();
            pGeometry->m_pFrondMeshSkin.reset();
            pGeometry->m_vMeshPercents.clear();
            for (CSpineVertex& cSample : pGeometry->m_vSamples)
            {
                cSample.m_nFrondVertexStart = -1;
                cSample.m_nFrondVertexCount = 0;
            }
            pGeometry->m_uiFirstFrondSample = 0;
            pGeometry->m_uiLastFrondSample = 0;
            pGeometry->m_uiFrondCount = 0;
            pGeometry->m_uiFrondIndexCount = 0;
            pGeometry->m_fFrondLength = 0.0f;
        }
    }
}
