// Welding a branch to its parent's skin: the start moved onto the skin, and three rings of parent-skin
// vertices found by placing virtual children on the weld parent and casting rays down at its skin. The
// rays of one ring are independent: each ring is one parallel loop (static blocks, on the calling thread
// alone when already inside a parallel region) whose iterations write only their own ring slot and share
// one atomic failure flag. Also here: the growth cache of the rings and the spot lookup around a ring.

#include "generators/branch/CBranchNode.h"
#include "generators/branch/CBranchNodeSpineRecords.h"
#include "generators/branch/CBranchNodeWeldShared.h"
#include "generators/branch/CSkinRayRuns.h"

#include "model/node/CNodeRecords.h"

#include "scene/CRayCast.h"

#include "framework/CNoise.h"
#include "framework/OrlPrimitives.h"
#include "platform/threads/RegionErrors.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>

using namespace BranchSpineRecords;

using namespace BranchWeld;

// Turns a branch's start position, angle and radii into hit points on the skin it grows from.
// ComputeWeldRing aims and casts the points through WeldHit and leaves them in m_pWeldData, whose
// m_bValid becomes true only after FixWeldSeam has made the texture coordinates continuous; when a
// ring point fails, UndoFailedWeld puts the start back. CacheWeldRing keeps ring positions as
// offsets from the growth start, so it needs m_pGrowth and a filled m_pWeldData.
// ComputeGrowthWeldRingFromCache later turns those offsets into ray directions and writes the new
// hits over the same m_pWeldData.
int CBranchNode::SplitAdjustSegments(int nCount, int nUTiles)
{
    // At least one tile: a count of 0 would make the modulo below divide by zero.
    const int U = std::max(nUTiles, 1);
    int c = nCount;
    // Searches upward for a count whose c - 1 spans divide evenly among the tiles, with at least 3
    // vertices per tile. For 5 vertices and 4 tiles, 12 is the first count that is large enough,
    // but 11 spans do not divide by 4, so the answer is 13.
    while (c < 3 * U || (c - 1) % U != 0)
    {
        ++c;
    }
    return std::max(nCount, c);
}

// The radius the rings are sized from: the real radius shaped by the profile at the branch's foot.
// With the fallback shape the profile is left out.
float CBranchNode::WeldBaseRadius()
{
    const float r = GetRealRadius();
    return m_bShapeFallback ? r : r * RadiusProfile(0.0f);
}

// The order matters: the base values are filled first, the extension spots are computed from them,
// and only then is m_nNumExtensionSpots read. The split rule applies to exactly two spots. The UV
// adjustment comes last and works on the count the split has already raised.
int CBranchNode::WeldRingCount(bool bSplit, bool bUvTiles)
{
    int n = ComputeMasterSegments(0.0f, 0);
    STexCoordValues sValues;
    FillBaseTexCoordValues(sValues);
    ComputeNumExtensionSpots(sValues);
    if (bSplit && m_nNumExtensionSpots == 2)
    {
        // Rounds to the nearest whole tile: 2.4 gives 2 and 2.5 gives 3.
        n = SplitAdjustSegments(n, static_cast<int>(std::floor(sValues.m_fUTileCount + 0.5f)));
    }
    if (bUvTiles)
    {
        n = UvAdjustSegments(n, sValues);
    }
    return n;
}

// Removes the jump in U where a ring crosses the texture's seam, so that neighbouring vertices can
// be interpolated. The first vertex stays as it is and anchors the rest.
void CBranchNode::FixWeldSeam(SWeldData& sWeld)
{
    std::vector<CSkinVertex>& vRing = sWeld.m_vRing;
    if (vRing.empty() || sWeld.m_vRingExtras.empty())
    {
        return;
    }
    // The U width of one texture repeat, taken from the first outer vertex; moving a U by P lands
    // on the same spot of the texture. This is why the extras must be filled before the call.
    const float P =
        sWeld.m_vRingExtras[0].m_afInterpolatedValues[1] - sWeld.m_vRingExtras[0].m_afInterpolatedValues[0];
    float fMin = vRing[0].m_fU;
    float fMax = vRing[0].m_fU;
    for (std::size_t i = 1; i < vRing.size(); ++i)
    {
        float& u = vRing[i].m_fU;
        const float fPrevious = vRing[i - 1].m_fU;
        // A step of more than half a repeat counts as a seam crossing. The predecessor has already
        // been corrected, so a shift carries on along the ring: with P = 1, the values 0.8, 0.95,
        // 0.1, 0.2 become 0.8, 0.95, 1.1, 1.2.
        if (std::fabs(u - fPrevious) > P * 0.5f)
        {
            u = u < fPrevious ? u + P : u - P;
        }
        fMin = std::min(fMin, u);
        fMax = std::max(fMax, u);
    }
    // The texture ring is brought into the outer ring's U range, each vertex moving by one repeat
    // at most. With the range 0.8 to 1.2 from above, a U of 0.1 becomes 1.1.
    for (CSkinVertex& cVertex : sWeld.m_vTextureRing)
    {
        if (cVertex.m_fU < fMin)
        {
            cVertex.m_fU += P;
        }
        else if (cVertex.m_fU > fMax)
        {
            cVertex.m_fU -= P;
        }
    }
}

// Node edits or a target node as parent keep the weld whatever the record says; the record decides
// only for the remaining branches.
bool CBranchNode::ShouldKeepWeld() const
{
    const CNode* pParent = GetNodeParent();
    if (HasNodeEdits() || (pParent != nullptr && pParent->IsTargetNode()))
    {
        return true;
    }
    return RecordBool(c_nWeldKeepFailed);
}

// Moves the start to where a reverse ray along the branch's own direction meets the weld parent.
// When the option is off, there is no weld parent or the ray misses, the start stays where it was.
void CBranchNode::WeldStart()
{
    if (!RecordBool(c_nWeldStart))
    {
        return;
    }
    CNode* pParent = GetNodeParent();
    CNode* pWeldParent = pParent != nullptr ? pParent->GetWeldParent() : nullptr;
    if (pWeldParent == nullptr)
    {
        return;
    }
    OrlVec3 vecDirection = m_matStartOrientation * OrlVec3(0.0f, 1.0f, 0.0f);
    vecDirection.Normalize();
    CSkinVertex cVertex;
    CSkinVertexExtra cExtra;
    if (pWeldParent->RayIntersectsReverse(OrlRay(m_vecStartPosition, vecDirection), cVertex, cExtra))
    {
        m_vecStartPosition = cVertex.m_vecPosition;
    }
}

// Finds one ray's hit on the skin. A given caster has the last word, and its miss is final;
// without one the weld parent's own search runs first, and a branch parent gets a second try
// through a scene. pVertex and pExtra may be null when the caller wants only the position.
bool CBranchNode::WeldHit(const CRayCast* pCaster, const OrlVec3& vecOrigin, const OrlVec3& vecDirection,
                          CSkinVertex* pVertex, CSkinVertexExtra* pExtra, OrlVec3& vecHit,
                          const CSkinRayRuns* pRuns)
{
    CSkinVertex cScratchVertex;
    CSkinVertexExtra cScratchExtra;
    if (pCaster != nullptr)
    {
        // Without a vertex to fill, the distance along the ray is enough to give the position.
        if (pVertex == nullptr)
        {
            CRayCast::SHit sHit;
            if (!pCaster->Cast(vecOrigin, vecDirection, FLT_MAX, sHit))
            {
                return false;
            }
            vecHit = vecOrigin + vecDirection * sHit.m_fDistance;
            return true;
        }
        if (!pCaster->CastForWeld(vecOrigin, vecDirection, FLT_MAX, *pVertex,
                                  pExtra != nullptr ? *pExtra : cScratchExtra))
        {
            return false;
        }
        vecHit = pVertex->m_vecPosition;
        return true;
    }
    CNode* pParent = GetNodeParent();
    CNode* pWeldParent = pParent != nullptr ? pParent->GetWeldParent() : nullptr;
    if (pWeldParent == nullptr)
    {
        return false;
    }
    CSkinVertex& cVertex = pVertex != nullptr ? *pVertex : cScratchVertex;
    // The parent's search writes the hints: every ray searches with its own copy.
    SWeldHints sHints;
    if (m_pWeldHints != nullptr)
    {
        sHints = *m_pWeldHints;
    }
    int nIndex = 0;
    const OrlRay cRay(vecOrigin, vecDirection);
    CSkinVertexExtra& cExtra = pExtra != nullptr ? *pExtra : cScratchExtra;
    // The runs are understood only by the branch's skin search; any other parent takes the general
    // search. Both get the same limit of 1.5 times the radius limit.
    auto* pBranchParent = pRuns != nullptr ? dynamic_cast<CBranchNode*>(pWeldParent) : nullptr;
    if (pBranchParent != nullptr
            ? pBranchParent->RayIntersectsSkin(cRay, cVertex, cExtra, 1.5f * m_fRadiusLimit, &sHints, pRuns)
            : pWeldParent->RayIntersects(cRay, 0.0f, cVertex, cExtra, m_uiSeedId, 1.5f * m_fRadiusLimit,
                                         &sHints, nIndex))
    {
        vecHit = cVertex.m_vecPosition;
        return true;
    }
    // A branch parent whose own search answers nothing (or misses) is asked once more through the scene of
    // its whole edit skin, which the siblings then share. Only branch parents: their casters serve welds
    // alone, so every sibling starts them on the same skin.
    CSkin* pSkin =
        dynamic_cast<CBranchNode*>(pWeldParent) != nullptr ? pWeldParent->GetEditSkin(0, 0) : nullptr;
    // Fewer than three indices cannot form a triangle, so there is nothing to cast at.
    if (pSkin == nullptr || pSkin->GetNumIndices() < 3)
    {
        return false;
    }
    pWeldParent->m_cRayCast.Start(pSkin);
    // The call passes a caster, so it returns from the caster branch above and cannot recurse
    // further.
    return WeldHit(&pWeldParent->m_cRayCast, vecOrigin, vecDirection, pVertex, pExtra, vecHit);
}

// Works in stages: rule out or hand over the cases that need another method, find the centre, size
// the rings, aim every point, cast every ray, then fix the seam. The start position is moved after
// the centre hit, so a failure from there on has to go through UndoFailedWeld, which restores it.
void CBranchNode::ComputeWeldRing(bool bUseCaster)
{
    CNode* pParent = GetNodeParent();
    CNode* W = pParent != nullptr ? pParent->GetWeldParent() : nullptr;
    // Gives the weld up before any ring exists. A branch with node edits loses only its welded
    // flag and keeps its data. bInvalidate separates a weld that failed, which also makes the
    // position invalid, from a branch that is not to be welded at all.
    const auto Unweld = [this](bool bInvalidate)
    {
        m_bWelded = false;
        if (HasNodeEdits())
        {
            return;
        }
        if (bInvalidate)
        {
            m_bValidPosition.store(false);
        }
        ClearBranchData();
    };
    if (W == nullptr || m_fRadiusLimit == 0.0f || m_bExtension.load())
    {
        Unweld(false);
        return;
    }
    if (W->IsStartNode())
    {
        ComputeStartNodeWeldRing();
        return;
    }
    CNode* pWeldOfWeld = W->GetWeldParent();
    if ((pWeldOfWeld != nullptr && pWeldOfWeld->IsMeshNode()) || RecordBool(c_nWeldForceRayCasts))
    {
        ComputeMeshWeldRing();
        return;
    }

    OrlMatrix3 matInitial;
    float fRollOut = 0.0f;
    const float fLength = ComputeInitialOrientation(matInitial, fRollOut);
    // Kept below 1 so that 1 - sf * q stays above zero and a full squash does not flatten the ring
    // into a line.
    const float q =
        std::clamp(RecordFloat(REC_SQUASH_AMOUNT) * RecordProfile(REC_SQUASH_AMOUNT, 0.0f), 0.0f, 0.99999f);
    const float qr = RecordFloat(REC_SQUASH_ROTATE);
    const float qp = RecordProfile(REC_SQUASH_ROTATE, 0.0f);
    // Written as a negated comparison so that a NaN length is turned away along with zero and
    // negative ones.
    if (!(fLength > 0.0f))
    {
        Unweld(true);
        return;
    }

    if (m_pWeldData == nullptr)
    {
        m_pWeldData = std::make_unique<SWeldData>();
    }
    SWeldData& sWeld = *m_pWeldData;
    // Stays false through every early return below; only the last line of a successful weld sets
    // it.
    sWeld.m_bValid = false;
    const float p = std::clamp(GetAdjustedPosition(), 0.0f, 1.0f);
    const float fBaseAngle = GetAdjustedAngle();
    const float R = m_fRadiusLimit;
    sWeld.m_bPinchFlares = R > 0.0f;
    const float r = WeldBaseRadius();
    const float a = std::clamp(GetRealStartAngle(), 0.0f, 180.0f);
    // How far the branch leans from upright, from 0 at 90 degrees to 1 at 0 or 180. At 45 degrees
    // t is 0.5 and the spread weight 0.25.
    const float t = std::fabs(a - 90.0f) / 90.0f;
    sWeld.m_fSpreadWeight = t * t;

    const float s = RecordFloat(REC_WELDING_SPREAD_AMOUNT);
    // Both radii are capped at the radius limit. The outer ring takes the whole spread, the inner
    // one only the share the lean gives it: with r = 1, s = 0.5, R = 3 and a 45 degree start, the
    // outer radius is 1.5 and the inner 1.125. An upright branch has its inner ring at r itself.
    const float fOuter = std::min(R, (1.0f + s) * r);
    const float fInner = std::min(R, (1.0f + s * t * t) * r);
    const float ts = RecordFloat(c_nWeldTextureScale);
    const float fLower = RecordFloat(c_nWeldSpreadLower);
    const float fUpper = RecordFloat(c_nWeldSpreadUpper);
    // Must be saved before the centre hit moves the start: UndoFailedWeld restores from it.
    sWeld.m_vecUnweldedStart = m_vecStartPosition;

    const CRayCast* pCaster = nullptr;
    if (bUseCaster && pWeldOfWeld != nullptr)
    {
        // Siblings share the weld parent's scene; it is built once.
        pWeldOfWeld->m_cRayCast.Start(pWeldOfWeld->GetEditSkin(0, 0));
        pCaster = &pWeldOfWeld->m_cRayCast;
    }
    // Without the shared scene every ray searches the branch parent's skin: the runs of its triangles,
    // bounded once for the parent's skin and shared by the welding siblings, spare the rays the triangles
    // they cannot hit.
    std::shared_ptr<const CSkinRayRuns> pSharedRuns;
    if (auto* pBranchParent = pCaster == nullptr ? dynamic_cast<CBranchNode*>(W) : nullptr)
    {
        if (!pBranchParent->m_bSubDivision)
        {
            pSharedRuns = pBranchParent->WeldRayRuns();
        }
    }
    // The plain pointer is valid because pSharedRuns lives to the end of the method, beyond both
    // ring loops.
    const CSkinRayRuns* pRuns = pSharedRuns.get();

    // --- Centre ray ---
    const OrlMatrix3& M = m_matStartOrientation;
    // The ray starts five radius limits out along the branch's local Y axis and points back down
    // it. With R = 2 it starts 10 units away from the start position.
    const OrlVec3 vecCentreOrigin = m_vecStartPosition + M * OrlVec3(0.0f, 5.0f * R, 0.0f);
    const OrlVec3 d = M * OrlVec3(0.0f, -1.0f, 0.0f);
    CSkinVertex cCentre;
    OrlVec3 vecHit;
    // The start has not been moved yet, so a miss here has nothing to restore. The failed ray is
    // kept in the weld data.
    if (!WeldHit(pCaster, vecCentreOrigin, d, &cCentre, nullptr, vecHit, pRuns))
    {
        m_bWelded = false;
        sWeld.m_vecFailedRayOrigin = vecCentreOrigin;
        sWeld.m_vecFailedRayDirection = d;
        ReportNewMessage(static_cast<EMessage>(WeldFailureMessage(p)));
        Unweld(true);
        return;
    }
    sWeld.m_vecCenter = vecHit;
    float o = RecordFloat(c_nWeldOffset);
    float o2 = 2.0f * o;
    // Also catches NaN. o2 is reset together with o so that it remains twice the offset.
    if (!(o > c_fMinOffset))
    {
        o = c_fMinOffset;
        o2 = 2.0f * c_fMinOffset;
    }
    // d points at the skin, so subtracting it lifts the start off the hit point by r * o.
    m_vecStartPosition = vecHit - d * (r * o);
    // A leaning branch is also moved along its local Z axis, in opposite directions on either side
    // of 90 degrees. With r = 1 and o = 0.1, a start angle of 45 moves it by 0.1 and one of 135 by
    // -0.1; both formulas reach 0 at 90, so there is no jump.
    if (a < 90.0f)
    {
        m_vecStartPosition = m_vecStartPosition + M * OrlVec3(0.0f, 0.0f, r * o2 * (1.0f - a / 90.0f));
    }
    else
    {
        m_vecStartPosition = m_vecStartPosition + M * OrlVec3(0.0f, 0.0f, -r * o2 * (a - 90.0f) / 90.0f);
    }

    // Brings three units to radians: the skin roll counts half turns, the roll-out degrees and the
    // start roll quarter turns. A skin roll of 0.5 and a start roll of 1 add up to 180 degrees,
    // which is pi.
    const float fRoll = (RecordFloat(REC_SKIN_ROLL) * 180.0f + fRollOut) * c_fPi / 180.0f +
                        RecordFloat(REC_START_ROLL) * 90.0f * c_fPi / 180.0f;

    // --- Vertex count ---
    const int n = WeldRingCount(true, true);
    const std::size_t uiCount = static_cast<std::size_t>(n);
    sWeld.m_vRing.assign(uiCount, CSkinVertex());
    sWeld.m_vRingExtras.assign(uiCount, CSkinVertexExtra());
    sWeld.m_vInnerRing.assign(uiCount, CSkinVertex());
    sWeld.m_vTextureRing.assign(uiCount, CSkinVertex());

    // Converts a ring size into a share of the parent's size. R and the spread constant cancel
    // against the divisions below, leaving radius / GetSize(): an outer radius of 1.5 on a parent
    // of size 30 reaches 0.05 to either side.
    const float K = c_fTwoPi * R * c_fRingSpread / W->GetSize();
    const float fRingOuter = fOuter / R / c_fRingSpread / c_fTwoPi;
    const float fRingInner = fInner / R / c_fRingSpread / c_fTwoPi;
    const float fRingTexture = fRingInner * 0.25f;

    // --- Flares ---
    CNoise cNoise(1, 0.8f);
    float fr = RecordFloat(REC_FLARES_RADIUS);
    const float fa = RecordFloat(REC_FLARES_ANGLE);
    float fs = 0.0f;
    if (fr != 0.0f)
    {
        fs = RecordFloat(REC_FLARES_NOISE_SCALE);
        // Flares without height must not widen the ring either, so their radius is dropped.
        if (RecordFloat(REC_FLARES_HEIGHT) == 0.0f)
        {
            fr = 0.0f;
        }
        else
        {
            cNoise.m_cFastNoise.SetSeed(RecordInt(REC_FLARES_SEED));
        }
    }
    const float c = std::cos(qr * qp * c_fPi + fRollOut * c_fPi / 180.0f);
    // The share of the squash that falls on the direction along the parent; the rest falls on the
    // direction around it. A turn of 60 degrees gives c = 0.5 and sf = 0.375, so a squash of 0.8
    // scales V by 0.7 and H by 0.5.
    const float sf = (c * c + std::fabs(c)) * 0.5f;
    const bool bFlipped = m_bFlipped;

    // Everything the ring loops read is fixed above; the loops write only their own slots. Every point is
    // aimed before any ray is cast: a point off the parent (a branch too near its parent's end) fails the
    // weld whatever the rays would hit, and then no ray is cast at all.
    std::atomic<bool> bFailed{false};
    const OrlMatrix3 matAlignment = m_matForceAlignment;
    std::vector<OrlRay> vRays(3 * uiCount);
    const auto AimPoint = [&](int nRing, int i)
    {
        // A relaxed read is enough, since it only saves work: the decisive read comes after the
        // loop's threads have joined.
        if (bFailed.load(std::memory_order_relaxed))
        {
            return;
        }
        // Runs from 0 to 1 inclusive, so the first and last points lie at the same angle and close
        // the ring. It needs n to be at least 2.
        const float ti = static_cast<float>(i) / static_cast<float>(n - 1);
        const float theta = c_fTwoPi * ti + (bFlipped ? c_fPi : 0.0f) + fRoll;
        const float sn = std::sin(theta);
        const float cs = std::cos(theta);
        float fPercent = 0.0f;
        float fAngle = 0.0f;
        const float fRingSize = nRing == 0 ? fRingOuter : (nRing == 1 ? fRingInner : fRingTexture);
        float Ai = fRingSize;
        if (nRing == 0 && fr > 0.0f)
        {
            // The noise is sampled on a circle, so the first and last points read the same value
            // and the flares close without a step.
            const float phi = c_fTwoPi * (ti + fa);
            Ai *= 1.0f + 0.9f * cNoise.m_cFastNoise.GetNoise(std::cos(phi) * fs, std::sin(phi) * fs) * fr;
        }
        // The outer ring is converted by K here, the other two where fPercent is computed;
        // converting in both places would apply K twice.
        float V = nRing == 0 ? K * Ai : Ai;
        float H = Ai;
        if (q > 0.0f)
        {
            V *= 1.0f - sf * q;
            H = Ai * (1.0f - (1.0f - sf) * q);
        }
        // The lower and upper spreads stretch the outer ring along the parent only, and more so on
        // the side the branch leans to. With a = 45, s = 0.5, fLower = 0.2 and sn = -1, f is 0.5
        // and Wt is 0.2 * 2.5 = 0.5, so the reach grows by half.
        if (nRing == 0)
        {
            float Wt = 0.0f;
            if (sn < 0.0f)
            {
                const float f = a < 90.0f ? 1.0f - a / 90.0f : 0.0f;
                Wt = fLower * (1.0f + 2.0f * f * (1.0f + s) * -sn);
            }
            else
            {
                const float f = a > 90.0f ? (a - 90.0f) / 90.0f : 0.0f;
                Wt = fUpper * (1.0f + 2.0f * f * (1.0f + s) * sn);
            }
            fPercent = p + (1.0f + Wt) * V * sn;
        }
        else
        {
            fPercent = p + V * sn * K;
        }
        fAngle = fBaseAngle + H * cs;
        // A weld parent of size 0 gives no percent at all: the point fails.
        if (!std::isfinite(fPercent) || fPercent < 0.0f || fPercent > 1.0f)
        {
            bFailed.store(true);
            return;
        }
        OrlVec3 P;
        OrlMatrix3 F;
        OrlMatrix3 F2;
        float fDistance = 0.0f;
        float fLimit = 0.0f;
        SWeldHints sHints;
        if (m_pWeldHints != nullptr)
        {
            sHints = *m_pWeldHints;
        }
        if (!W->ComputeAnchorPoint(fPercent, fAngle, -1, P, F, F2, fDistance, fLimit, &sHints, m_uiSeedId,
                                   m_pGenerator, false))
        {
            bFailed.store(true);
            return;
        }
        // The ray is aimed in the anchor point's own frame, so each point follows the parent's
        // surface direction there, from the same five radius limits out as the centre ray.
        const OrlMatrix3 matRay = F * matAlignment;
        vRays[static_cast<std::size_t>(nRing * n + i)] =
            OrlRay(P + matRay * OrlVec3(0.0f, 5.0f * R, 0.0f), matRay * OrlVec3(0.0f, -1.0f, 0.0f));
    };
    // A failed weld keeps none of its rays' hits: once a point has failed the rest are neither aimed nor
    // cast.
    const auto CastPoint = [&](int nRing, int i)
    {
        if (bFailed.load(std::memory_order_relaxed))
        {
            return;
        }
        const OrlRay& cRay = vRays[static_cast<std::size_t>(nRing * n + i)];
        const std::size_t k = static_cast<std::size_t>(i);
        std::vector<CSkinVertex>& vRing =
            nRing == 0 ? sWeld.m_vRing : (nRing == 1 ? sWeld.m_vInnerRing : sWeld.m_vTextureRing);
        OrlVec3 vecPoint;
        if (!WeldHit(pCaster, cRay.m_vecOrigin, cRay.m_vecDirection, &vRing[k],
                     nRing == 0 ? &sWeld.m_vRingExtras[k] : nullptr, vecPoint, pRuns))
        {
            bFailed.store(true);
            return;
        }
        // Scales the texture around the centre hit, which stays fixed: with ts = 2, a U of 0.6
        // around a centre of 0.5 becomes 0.7.
        if (nRing == 2 && ts != 1.0f)
        {
            vRing[k].m_fU = (vRing[k].m_fU - cCentre.m_fU) * ts + cCentre.m_fU;
            vRing[k].m_fV = (vRing[k].m_fV - cCentre.m_fV) * ts + cCentre.m_fV;
        }
    };
    // The rays run on the model's compute threads, or on this thread alone inside a parallel region.
    const int nThreads = LoopThreadCount();
    const bool bParallel = nThreads > 1 && n > 1 && omp_in_parallel() == 0;
    // The three rings' points in one loop, ring after ring.
    const auto ForEachPoint = [&](const auto& Point)
    {
        // An exception may not leave an OpenMP loop, so each iteration runs through cErrors and
        // the error is rethrown after the threads have joined.
        dvthreads::CRegionErrors cErrors;
#pragma omp parallel for schedule(static) num_threads(nThreads) if (bParallel)
        for (int j = 0; j < 3 * n; ++j)
        {
            // One index covers all rings: with n = 13, j = 30 is point 4 of ring 2.
            cErrors.Run([&] { Point(j / n, j % n); });
        }
        cErrors.Rethrow();
    };
    ForEachPoint(AimPoint);
    if (!bFailed.load())
    {
        ForEachPoint(CastPoint);
    }

    if (bFailed.load())
    {
        UndoFailedWeld(sWeld, p);
        return;
    }
    FixWeldSeam(sWeld);
    sWeld.m_bValid = true;
}

// Clears the rings because some slots may already hold hits. Node edits or the keep option leave
// the branch standing without a weld; otherwise its position becomes invalid and its data is
// cleared.
void CBranchNode::UndoFailedWeld(SWeldData& sWeld, float fPercent)
{
    m_vecStartPosition = sWeld.m_vecUnweldedStart;
    sWeld.m_vRing.clear();
    sWeld.m_vRingExtras.clear();
    sWeld.m_vInnerRing.clear();
    sWeld.m_vTextureRing.clear();
    m_bWelded = false;
    ReportNewMessage(static_cast<EMessage>(WeldFailureMessage(fPercent)));
    if (HasNodeEdits() || RecordBool(c_nWeldKeepFailed))
    {
        return;
    }
    m_bValidPosition.store(false);
    ClearBranchData();
}

// Stores positions only, without texture coordinates, since the growth rays find those anew. An
// existing cache is overwritten.
void CBranchNode::CacheWeldRing()
{
    if (m_pGrowth == nullptr || m_pWeldData == nullptr)
    {
        return;
    }
    if (m_pGrowth->m_pWeldRingCache == nullptr)
    {
        m_pGrowth->m_pWeldRingCache = std::make_unique<SWeldRingCache>();
    }
    SWeldRingCache& sCache = *m_pGrowth->m_pWeldRingCache;
    const OrlVec3& vecStart = m_pGrowth->m_vecStartPosition;
    sCache.m_vecCenter = m_pWeldData->m_vecCenter - vecStart;
    const auto Store = [&vecStart](const std::vector<CSkinVertex>& vRing, std::vector<OrlVec3>& vOut)
    {
        vOut.resize(vRing.size());
        for (std::size_t i = 0; i < vRing.size(); ++i)
        {
            vOut[i] = vRing[i].m_vecPosition - vecStart;
        }
    };
    Store(m_pWeldData->m_vRing, sCache.m_vRing);
    Store(m_pWeldData->m_vInnerRing, sCache.m_vInnerRing);
    Store(m_pWeldData->m_vTextureRing, sCache.m_vTextureRing);
}

// True also means that there was nothing to do, as with no cache or an empty outer ring. False
// means that the weld parent is missing or a ray missed, and the rings may then be partly
// overwritten.
bool CBranchNode::ComputeGrowthWeldRingFromCache(const OrlMatrix3& matGrowth, CNode* pWeldParent)
{
    if (m_pGrowth == nullptr || m_pGrowth->m_pWeldRingCache == nullptr || m_pWeldData == nullptr)
    {
        return true;
    }
    const SWeldRingCache& sCache = *m_pGrowth->m_pWeldRingCache;
    if (sCache.m_vRing.empty())
    {
        return true;
    }
    if (pWeldParent == nullptr)
    {
        return false;
    }
    CNode* pParent = GetNodeParent();
    const float g = pParent != nullptr ? pParent->GetGrowthProgress().m_fScale : 1.0f;
    const OrlVec3& vecStart = m_vecStartPosition;
    m_pWeldData->m_vecCenter = matGrowth * sCache.m_vecCenter * g + vecStart;
    OrlVec3 vecAxis = matGrowth * m_pGrowth->m_vecWeldAxis;
    vecAxis.Normalize();
    const float fOpen = 1.0f - m_fGrowthScale;
    // Pulls the ray directions together toward the weld axis while the branch is small: at growth
    // scale 0 the weight is 1 and all rays follow the axis, at 0.5 it is 0.0625, and at 1 the
    // cached directions are used unchanged.
    const float w = fOpen * fOpen * fOpen * fOpen;
    const auto Cast = [&](const std::vector<OrlVec3>& vCached, std::vector<CSkinVertex>& vRing,
                          std::vector<CSkinVertexExtra>* pExtras) -> bool
    {
        vRing.resize(vCached.size());
        if (pExtras != nullptr)
        {
            pExtras->resize(vCached.size());
        }
        CSkinVertexExtra cScratch;
        for (std::size_t i = 0; i < vCached.size(); ++i)
        {
            // Only the direction of the cached offset counts; the distance comes from the new hit
            // on the parent.
            OrlVec3 vecDirection = matGrowth * vCached[i];
            vecDirection.Normalize();
            vecDirection = vecDirection + (vecAxis - vecDirection) * w;
            vecDirection.Normalize();
            if (!pWeldParent->RayIntersectsReverse(OrlRay(vecStart, vecDirection), vRing[i],
                                                   pExtras != nullptr ? (*pExtras)[i] : cScratch))
            {
                return false;
            }
        }
        return true;
    };
    // The first ring that misses stops the chain, and the rings after it keep their earlier
    // content.
    return Cast(sCache.m_vRing, m_pWeldData->m_vRing, &m_pWeldData->m_vRingExtras) &&
           Cast(sCache.m_vInnerRing, m_pWeldData->m_vInnerRing, nullptr) &&
           Cast(sCache.m_vTextureRing, m_pWeldData->m_vTextureRing, nullptr);
}

// Treats the ring as a line from its first vertex at 0 to its last at 1. An empty ring leaves cOut
// untouched.
void CBranchNode::FindSpotOnWeldRing(CSkinVertex& cOut, float fX, const std::vector<CSkinVertex>& vRing,
                                     Dravolith::EWindMode eMode)
{
    const std::size_t k = vRing.size();
    if (k == 0)
    {
        return;
    }
    // With 5 vertices and fX = 0.6, fAt is 2.4: the result lies 0.4 of the way from vertex 2 to
    // vertex 3.
    const float fAt = static_cast<float>(k - 1) * std::clamp(fX, 0.0f, 1.0f);
    const std::size_t j = std::min(static_cast<std::size_t>(fAt), k - 1);
    // The last vertex has no successor to interpolate with, so it is copied; a ring of one vertex
    // also ends here.
    if (j == k - 1)
    {
        cOut = vRing[j];
        return;
    }
    CSkinVertex::Lerp(&cOut, &vRing[j], &vRing[j + 1], fAt - static_cast<float>(j), eMode);
}
