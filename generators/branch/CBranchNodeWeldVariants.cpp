// The other ways of filling a branch's weld record: a disc of rays along the branch axis onto a mesh
// parent, circles on the ground for branches of the tree's root, the exit of a hand-drawn spine from its
// parent's skin, and the resampled rings that lower levels of detail use. They run on the thread that
// computes the node and loop serially.

#include "generators/branch/CBranchNode.h"
#include "generators/branch/CBranchNodeSpineRecords.h"
#include "generators/branch/CBranchNodeWeldShared.h"

#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"

#include "framework/CNoise.h"
#include "framework/OrlPrimitives.h"
#include "scene/CWindStateMgr.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

using namespace BranchSpineRecords;
using namespace BranchWeld;

namespace
{
// Fills a branch's weld record, m_pWeldData, with four lists of equal length: the weld ring and
// its extras, the inner ring and the texture ring. The mesh welds cast one ray for the centre,
// move the start position off the surface, then cast three rings of parallel rays, and a single
// miss gives up the whole weld. The root weld places its circles by arithmetic on the plane z = 0,
// while the hand-drawn weld first finds where the spine leaves the parent and casts from the
// anchor point. FakeAWeldRing reads the finished record and resamples it, so it has to run after
// one of the others.
constexpr int c_nMessageMeshWeld = 34;

// The flare factor of a mesh weld at ring parameter ti: 1 with flares off.
struct SMeshFlare
{
    // Stays 0 when the flares have no height, which makes Factor answer 1 without asking the
    // noise.
    float m_fRadius = 0.0f;
    float m_fNoiseScale = 0.0f;
    float m_fAngle = 0.0f;
    CNoise m_cNoise{1, 0.8f};

    float Factor(float ti) const
    {
        if (m_fRadius == 0.0f)
        {
            return 1.0f;
        }
        // The noise is sampled on a circle, so ti = 0 and ti = 1 read the same spot and the flared
        // ring closes at its seam.
        const float phi = c_fTwoPi * (ti + m_fAngle);
        // With a noise value of 0.5 and a radius of 0.4 the factor is 1 + 0.5 * 0.9 * 0.4 = 1.18.
        return 1.0f +
               m_cNoise.m_cFastNoise.GetNoise(std::cos(phi) * m_fNoiseScale, std::sin(phi) * m_fNoiseScale) *
                   0.9f * m_fRadius;
    }
};

// Starts the mesh weld sWeld of cNode with base radius r: valid until a cast fails, its flares pinched when
// it reaches out at all, its spread weighted by how far the start angle is from square; the reach L and the
// radii of the weld ring and the inner ring, R0 and R1.
void StartMeshWeld(CBranchNode& cNode, SWeldData& sWeld, float r, float& L, float& R0, float& R1)
{
    // Ten base radii cap both ring radii. With r = 0.5 and a spread of 1, L is 5, R0 is 1.0 and R1
    // is 0.75; the cap on R0 only acts once the spread exceeds 9.
    L = 10.0f * r;
    const float a = std::clamp(cNode.GetRealStartAngle(), 0.0f, 180.0f);
    // 0 for a branch square to its parent and 1 for one lying along it. At 45 degrees t is 0.5, so
    // the squared weight below is 0.25.
    const float t = std::fabs(a - 90.0f) / 90.0f;
    sWeld.m_bPinchFlares = L > 0.0f;
    sWeld.m_fSpreadWeight = t * t;
    // Set before any ray is cast; FailMeshWeld takes it back.
    sWeld.m_bValid = true;
    const float s = cNode.RecordFloat(CBranchNode::REC_WELDING_SPREAD_AMOUNT);
    R0 = std::min(L, r + s * r);
    R1 = std::min(L, r + 0.5f * s * r);
}

// The flare of a mesh weld as the records of cNode give it.
void ReadMeshFlare(const CBranchNode& cNode, SMeshFlare& sFlare)
{
    // A height of 0 switches the flares off by leaving the radius at its default, whatever the
    // radius record holds.
    if (cNode.RecordFloat(CBranchNode::REC_FLARES_HEIGHT) != 0.0f)
    {
        sFlare.m_fRadius = cNode.RecordFloat(CBranchNode::REC_FLARES_RADIUS);
    }
    sFlare.m_fNoiseScale = cNode.RecordFloat(CBranchNode::REC_FLARES_NOISE_SCALE);
    sFlare.m_fAngle = cNode.RecordFloat(CBranchNode::REC_FLARES_ANGLE);
    sFlare.m_cNoise.m_cFastNoise.SetSeed(cNode.RecordInt(CBranchNode::REC_FLARES_SEED));
}

// The hit on the weld parent cParent of the ray from vecOrigin along d within fDistance, with the weld hints
// and the seed of cNode.
bool CastOntoWeldParent(const CBranchNode& cNode, CNode& cParent, const OrlVec3& vecOrigin, const OrlVec3& d,
                        float fDistance, CSkinVertex& cVertex, CSkinVertexExtra& cExtra)
{
    // A local copy goes to the cast, so nothing the parent writes into the hints reaches the
    // node's own; a node without hints casts with default ones.
    CNode::SWeldHints sHints;
    if (cNode.m_pWeldHints != nullptr)
    {
        sHints = *cNode.m_pWeldHints;
    }
    int nIndex = 0;
    return cParent.RayIntersects(OrlRay(vecOrigin, d), 0.0f, cVertex, cExtra, cNode.m_uiSeedId, fDistance,
                                 &sHints, nIndex);
}

// Point i of ring nRing of a mesh weld (vRing; the weld ring, nRing 0, keeps its extras) cast by fnCast from
// vecOrigin within fReach; false when the cast misses or hits farther than fReach from the weld's centre.
template <class TCast>
bool CastRingPoint(SWeldData& sWeld, std::vector<CSkinVertex>& vRing, int nRing, int i,
                   const OrlVec3& vecOrigin, float fReach, CSkinVertexExtra& cScratch, const TCast& fnCast)
{
    const std::size_t k = static_cast<std::size_t>(i);
    // Extras are kept for the weld ring alone. The other two rings write theirs into the shared
    // scratch, which the next point overwrites.
    CSkinVertexExtra& cExtra = nRing == 0 ? sWeld.m_vRingExtras[k] : cScratch;
    // The cast has to come first because the distance test reads the position it writes. The ray
    // length is measured from the ray's origin but this test from the centre, so a hit can be
    // within the ray's reach and still be refused.
    return fnCast(vecOrigin, fReach, vRing[k], cExtra) &&
           !((vRing[k].m_vecPosition - sWeld.m_vecCenter).Length() > fReach);
}

// The upper/lower factor of a mesh weld's weld ring at a phase.
float SpreadFactor(float fPhase, float fLower, float fUpper)
{
    // The shift by a quarter turn makes this the cosine of the phase: phase 0 gives 1 + fUpper,
    // half a turn gives 1 + fLower, and the quarter turns give 1. Cubing keeps the effect near the
    // two poles: at 60 degrees s3 is 0.5, so an fUpper of 0.4 adds only 0.125 * 0.4 = 0.05.
    const float s3 = std::sin(fPhase + c_fPi * 0.5f);
    return s3 < 0.0f ? 1.0f + (-s3) * (-s3) * (-s3) * fLower : 1.0f + s3 * s3 * s3 * fUpper;
}

// Empties the four lists together, since readers index them with one common index; the rest of the
// record is left alone.
void ClearRings(SWeldData& sWeld)
{
    sWeld.m_vRing.clear();
    sWeld.m_vRingExtras.clear();
    sWeld.m_vInnerRing.clear();
    sWeld.m_vTextureRing.clear();
}

// Gives the four lists the same length and replaces old elements with default ones, so no point of
// an earlier computation survives. A negative count yields empty rings instead of wrapping to a
// huge unsigned size.
void SizeRings(SWeldData& sWeld, int n)
{
    const std::size_t uiCount = static_cast<std::size_t>(std::max(n, 0));
    sWeld.m_vRing.assign(uiCount, CSkinVertex());
    sWeld.m_vRingExtras.assign(uiCount, CSkinVertexExtra());
    sWeld.m_vInnerRing.assign(uiCount, CSkinVertex());
    sWeld.m_vTextureRing.assign(uiCount, CSkinVertex());
}

// A failed mesh weld of cNode: no usable rings for a blend skin (the node back at its unwelded start, the
// rings cleared, when bRestore), the failed ray from vecOrigin along d kept and its message reported.
void FailMeshWeld(CBranchNode& cNode, SWeldData& sWeld, const OrlVec3& vecOrigin, const OrlVec3& d,
                  bool bRestore)
{
    sWeld.m_bValid = false;
    // Without bRestore the failure came from the centre ray, before the start position was moved,
    // so there is nothing to put back. The rings then keep what they held, and m_bValid alone
    // marks them unusable.
    if (bRestore)
    {
        // Relies on the caller having saved the unwelded start before moving the node.
        cNode.m_vecStartPosition = sWeld.m_vecUnweldedStart;
        ClearRings(sWeld);
    }
    sWeld.m_vecFailedRayOrigin = vecOrigin;
    sWeld.m_vecFailedRayDirection = d;
    cNode.ReportNewMessage(static_cast<EMessage>(c_nMessageMeshWeld));
}
} // namespace

// --- Mesh parents ---------------------------------------------------------------------------------------------

void CBranchNode::ComputeMeshWeldRing()
{
    // The rays go to the node that the parent names as its weld parent, which need not be the
    // parent itself.
    CNode* pParent = GetNodeParent();
    CNode* W = pParent != nullptr ? pParent->GetWeldParent() : nullptr;
    // Gives up the weld. The branch survives unwelded if ShouldKeepWeld says so; otherwise its
    // position is marked invalid and its data cleared.
    const auto Unweld = [this]()
    {
        m_bWelded = false;
        if (!ShouldKeepWeld())
        {
            m_bValidPosition.store(false);
            ClearBranchData();
        }
    };
    OrlMatrix3 F;
    float fRollOut = 0.0f;
    // The orientation is computed before the test on W, and both F and fRollOut are needed below.
    // The negated comparison also turns away a result that is not a number.
    if (!(ComputeInitialOrientation(F, fRollOut) > 0.0f) || W == nullptr)
    {
        Unweld();
        return;
    }
    // The record is created once and reused by later computations, so fields that are not
    // rewritten here keep their old values.
    if (m_pWeldData == nullptr)
    {
        m_pWeldData = std::make_unique<SWeldData>();
    }
    SWeldData& sWeld = *m_pWeldData;
    const float r = WeldBaseRadius();
    float L = 0.0f;
    float R0 = 0.0f;
    float R1 = 0.0f;
    StartMeshWeld(*this, sWeld, r, L, R0, R1);
    // The texture ring takes a quarter of the spread. With r = 1 and a spread of 0.8 the three
    // radii are 1.8, 1.4 and 1.2, before the texture scale ts is applied.
    const float R2 = std::min(L, r + 0.25f * RecordFloat(REC_WELDING_SPREAD_AMOUNT) * r);
    const float ts = RecordFloat(c_nWeldTextureScale);

    // After this turn the frame's Y axis is the ray direction d, and the rings lie in its X-Z
    // plane.
    F.RotateX(-90.0f);
    // The centre ray starts 5 L, or 50 base radii, behind the start position, so a surface lying
    // behind the start is met too.
    const OrlVec3 vecCentreOrigin = m_vecStartPosition + F * OrlVec3(0.0f, -5.0f * L, 0.0f);
    const OrlVec3 d = F * OrlVec3(0.0f, 1.0f, 0.0f);
    // Has to be saved before the start is moved, because a failed ring ray restores the node from
    // it.
    sWeld.m_vecUnweldedStart = m_vecStartPosition;
    // The start and the rings are put back first; Unweld then decides whether the branch stays.
    const auto Fail = [&](const OrlVec3& vecOrigin, bool bRestore)
    {
        FailMeshWeld(*this, sWeld, vecOrigin, d, bRestore);
        Unweld();
    };
    const auto Cast = [&](const OrlVec3& vecOrigin, float fDistance, CSkinVertex& cVertex,
                          CSkinVertexExtra& cExtra) -> bool
    { return CastOntoWeldParent(*this, *W, vecOrigin, d, fDistance, cVertex, cExtra); };
    CSkinVertex cCentre;
    CSkinVertexExtra cScratch;
    // The only ray here without a distance limit. Its hit becomes the centre that the rings are
    // built around and measured from.
    if (!Cast(vecCentreOrigin, FLT_MAX, cCentre, cScratch))
    {
        Fail(vecCentreOrigin, false);
        return;
    }
    sWeld.m_vecCenter = cCentre.m_vecPosition;
    // Distance kept from the surface. With r = 0.5 and an offset record of 0.1 it is 0.5 * 0.2 =
    // 0.1; the minimum keeps it above zero when the record is 0.
    const float fDo = r * std::max(2.0f * RecordFloat(c_nWeldOffset), c_fMinOffset);
    m_vecStartPosition = sWeld.m_vecCenter - d * fDo;
    // The skin roll record counts half turns, so 0.5 adds 90 degrees to the roll-out before the
    // sum becomes radians. It only shifts the phase of the upper/lower spread, not the angles at
    // which the rays are placed.
    const float fTheta0 = (RecordFloat(REC_SKIN_ROLL) * 180.0f + fRollOut) * c_fPi / 180.0f;

    const int n = WeldRingCount(true, true);
    SizeRings(sWeld, n);

    // Held just under 1 so that a full squash still leaves the ring some width instead of folding
    // it onto a line.
    const float q =
        std::clamp(RecordFloat(REC_SQUASH_AMOUNT) * RecordProfile(REC_SQUASH_AMOUNT, 0.0f), 0.0f, 0.99999f);
    OrlVec3 vecSquashAxis(1.0f, 0.0f, 0.0f);
    if (q > 0.0f)
    {
        OrlMatrix3 Fq = F;
        // Turning about Y, the ray direction, keeps the squash axis in the plane of the rings.
        Fq.RotateY(-(RecordFloat(REC_SQUASH_ROTATE) * RecordProfile(REC_SQUASH_ROTATE, 0.0f) * 180.0f));
        vecSquashAxis = Fq * OrlVec3(1.0f, 0.0f, 0.0f);
        vecSquashAxis.Normalize();
    }

    SMeshFlare sFlare;
    ReadMeshFlare(*this, sFlare);
    const float fLower = RecordFloat(c_nWeldSpreadLower);
    const float fUpper = RecordFloat(c_nWeldSpreadUpper);

    // Ring 0 is the weld ring, 1 the inner ring and 2 the texture ring. They share n and ti, so
    // equal indices lie at the same angle in all three.
    for (int nRing = 0; nRing < 3; ++nRing)
    {
        std::vector<CSkinVertex>& vRing =
            nRing == 0 ? sWeld.m_vRing : (nRing == 1 ? sWeld.m_vInnerRing : sWeld.m_vTextureRing);
        for (int i = 0; i < n; ++i)
        {
            // Runs from 0 to 1 inclusive, so the first and last points share an angle and close
            // the ring: n = 5 gives 0, 0.25, 0.5, 0.75 and 1. The division needs at least two
            // points.
            const float ti = static_cast<float>(i) / static_cast<float>(n - 1);
            const float fPhase = c_fTwoPi * ti + fTheta0;
            OrlMatrix3 Fi = F;
            Fi.RotateY(90.0f - 360.0f * ti);
            float fRadius = sFlare.Factor(ti);
            // The upper and lower spread shape only the weld ring, and the texture scale only the
            // texture ring; the flares act on all three.
            fRadius *= nRing == 0 ? R0 * SpreadFactor(fPhase, fLower, fUpper) : (nRing == 1 ? R1 : R2 * ts);
            OrlVec3 vecPoint = sWeld.m_vecCenter + Fi * OrlVec3(0.0f, 0.0f, fRadius);
            if (q > 0.0f)
            {
                // The nearest point on the squash axis. Moving towards it by q narrows the ring
                // across the axis and leaves points on the axis alone: with q = 0.25 a point 1
                // unit off ends 0.75 off.
                const OrlVec3 vecFoot =
                    sWeld.m_vecCenter + vecSquashAxis * vecSquashAxis.Dot(vecPoint - sWeld.m_vecCenter);
                vecPoint = vecPoint + (vecFoot - vecPoint) * q;
            }
            // Sets the ray origin back by the same distance as the moved start, so the rays leave
            // from the plane through the start position.
            const OrlVec3 vecOrigin = vecPoint - d * fDo;
            if (!CastRingPoint(sWeld, vRing, nRing, i, vecOrigin, fDo + R0, cScratch, Cast))
            {
                Fail(vecOrigin, true);
                return;
            }
        }
    }
}

// --- The tree's root --------------------------------------------------------------------------------------------

void CBranchNode::ComputeStartNodeWeldRing()
{
    // No parent is asked here. Without a usable orientation the branch loses its position and data
    // outright, with no call to ShouldKeepWeld.
    OrlMatrix3 M;
    float fRollOut = 0.0f;
    if (!(ComputeInitialOrientation(M, fRollOut) > 0.0f))
    {
        m_bWelded = false;
        m_bValidPosition.store(false);
        ClearBranchData();
        return;
    }
    if (m_pWeldData == nullptr)
    {
        m_pWeldData = std::make_unique<SWeldData>();
    }
    SWeldData& sWeld = *m_pWeldData;
    sWeld.m_bPinchFlares = false;
    // Stays false throughout this function, although the rings are filled.
    sWeld.m_bValid = false;
    const float r = GetRealRadius();
    const float a = std::clamp(GetRealStartAngle(), 0.0f, 180.0f);
    // Used directly as the spread weight, not squared as for mesh parents: 45 degrees gives 0.5
    // here.
    const float t = std::fabs(a - 90.0f) / 90.0f;
    sWeld.m_fSpreadWeight = t;
    const float s = RecordFloat(REC_WELDING_SPREAD_AMOUNT);
    // Both are taken before the start is lifted, so they keep the original position.
    sWeld.m_vecCenter = m_vecStartPosition;
    sWeld.m_vecUnweldedStart = m_vecStartPosition;

    const float fDo = std::max(RecordFloat(c_nWeldOffset), c_fMinOffset) * r;
    m_vecStartPosition.z += fDo;
    // Extra shift along the start frame's own Z axis, on top of the lift in world Z. It is 0 for a
    // start angle of 90 degrees, half of fDo at 45 or 135, and all of it at 0 or 180.
    const float fSlant = a < 90.0f ? fDo * (1.0f - a / 90.0f) : fDo * (a - 90.0f) / 90.0f;
    m_vecStartPosition = m_vecStartPosition + m_matStartOrientation * OrlVec3(0.0f, 0.0f, fSlant);

    // The roll that brings the ground ring's seam under the start frame's X axis.
    const OrlVec3 Z(0.0f, 0.0f, 1.0f);
    const OrlVec3 X(1.0f, 0.0f, 0.0f);
    // The double cross product removes the vertical part of the frame's X axis, leaving its
    // direction on the ground.
    OrlVec3 v = Z.Cross(M * X).Cross(Z);
    v.Normalize();
    float fRoll = 0.0f;
    // The angle carries no sign, so both turns are tried below and the one that lands closer to v
    // is kept. Under 0.001 degrees the roll stays 0.
    const float g = X.AngleTo(v);
    if (g > 0.001f)
    {
        const OrlVec3 vecPlus = OrlMatrix3::Rotation(Z, g) * X;
        const OrlVec3 vecMinus = OrlMatrix3::Rotation(Z, -g) * X;
        fRoll = ((vecMinus - v).Length() <= (vecPlus - v).Length() ? -g : g) * c_fPi / 180.0f;
    }
    fRoll += RecordFloat(REC_SKIN_ROLL) * 180.0f * c_fPi / 180.0f;

    const int n = WeldRingCount(false, true);
    SizeRings(sWeld, n);

    float fr = RecordFloat(REC_FLARES_RADIUS);
    const float fa = RecordFloat(REC_FLARES_ANGLE);
    const float fs = RecordFloat(REC_FLARES_NOISE_SCALE);
    float fPinch = 0.0f;
    // The pinch depends on the radius record itself, so it is read before a height of 0 clears fr.
    if (fr != 0.0f)
    {
        fPinch = RecordFloat(REC_FLARES_PINCH);
    }
    if (RecordFloat(REC_FLARES_HEIGHT) == 0.0f)
    {
        fr = 0.0f;
    }
    CNoise cNoise(1, 0.8f);
    cNoise.m_cFastNoise.SetSeed(RecordInt(REC_FLARES_SEED));
    // Share of the flare that does not depend on the noise: 0.5 without pinch, falling to 0 when
    // profile and pinch are both 1.
    const float h = RecordProfile(REC_FLARES_PINCH, 0.0f) * fPinch * -0.5f + 0.5f;
    // The flare factor; bHalf gives the inner ring's half strength.
    const auto Flare = [&](float ti, bool bHalf) -> float
    {
        // A zero or negative radius means no flares. Otherwise, with h = 0.5, fr = 0.4 and a noise
        // value of 0, the term is 0.2, so the weld ring grows by 1.2 and the inner ring by 1.1.
        if (!(fr > 0.0f))
        {
            return 1.0f;
        }
        const float phi = c_fTwoPi * (ti + fa);
        const float fTerm =
            (cNoise.m_cFastNoise.GetNoise(std::cos(phi) * fs, std::sin(phi) * fs) * 0.9f * 0.5f * (1.0f - h) +
             h) *
            fr;
        return (bHalf ? fTerm * 0.5f : fTerm) + 1.0f;
    };

    const OrlVec3& S = m_vecStartPosition;
    // S is the lifted start, so its height widens the rings. With a height of 0.2, a spread of
    // 0.5, r = 1 and no flares, fBase is 1.1, the weld ring 1.65, the inner ring 1.5 and the
    // texture ring 1.1.
    const float fBase = S.z * s + r;
    for (int i = 0; i < n; ++i)
    {
        const std::size_t k = static_cast<std::size_t>(i);
        const float ti = static_cast<float>(i) / static_cast<float>(n - 1);
        const float theta = c_fTwoPi * ti + fRoll;
        const float cs = std::cos(theta);
        const float sn = std::sin(theta);
        const auto Place = [&S, cs, sn](CSkinVertex& cVertex, float fRadius)
        {
            // The defaults go in first, and the position is then laid over them.
            CSkinVertex::SetDefaultValues(&cVertex);
            cVertex.m_vecPosition = OrlVec3(S.x + cs * fRadius, S.y + sn * fRadius, 0.0f);
        };
        Place(sWeld.m_vRing[k], Flare(ti, false) * fBase * (s + 1.0f));
        CSkinVertexExtra::SetDefaultValues(&sWeld.m_vRingExtras[k]);
        Place(sWeld.m_vInnerRing[k], Flare(ti, true) * (s + 1.0f) * r);
        Place(sWeld.m_vTextureRing[k], fBase);
    }
}

// --- Hand-drawn spines --------------------------------------------------------------------------------------------

void CBranchNode::ComputeHandDrawnWeldRing()
{
    CNode* pParent = GetNodeParent();
    CNode* W = pParent != nullptr ? pParent->GetWeldParent() : nullptr;
    // This test has to precede the calls on W. Extensions and branches with a radius limit of 0 go
    // unwelded.
    if (W == nullptr || m_fRadiusLimit == 0.0f || m_bExtension.load())
    {
        m_bWelded = false;
        return;
    }
    if (W->IsStartNode())
    {
        ComputeHandDrawnStartNodeWeldRing();
        return;
    }
    // Looks one step further, at what W itself is welded to; a mesh there hands the work to the
    // ray disc, which finds W again by itself.
    CNode* pWeldOfWeld = W->GetWeldParent();
    if (pWeldOfWeld != nullptr && pWeldOfWeld->IsMeshNode())
    {
        ComputeHandDrawnMeshWeldRing();
        return;
    }
    if (m_pWeldData == nullptr)
    {
        m_pWeldData = std::make_unique<SWeldData>();
    }
    SWeldData& sWeld = *m_pWeldData;
    // Stays false until the rings are complete, so an early return leaves a record marked
    // unusable.
    sWeld.m_bValid = false;
    sWeld.m_vecCenter = OrlVec3(0.0f, 0.0f, 0.0f);

    // The exit of the spine from the parent's skin.
    std::size_t j = 1;
    bool bExit = false;
    for (; j < m_vSpine.size(); ++j)
    {
        const OrlVec3& vecFrom = m_vSpine[j - 1].m_vPosition;
        OrlVec3 vecStep = m_vSpine[j].m_vPosition - vecFrom;
        const float fStep = vecStep.Length();
        // Coincident samples have no direction to cast along and would divide by zero.
        if (!(fStep > 0.0f))
        {
            continue;
        }
        vecStep = vecStep / fStep;
        CSkinVertex cVertex;
        CSkinVertexExtra cExtra;
        // The hit counts only if it lies within this segment; one farther along the ray belongs to
        // a later segment or to none. The first segment that qualifies supplies the weld centre.
        if (W->RayIntersectsReverse(OrlRay(vecFrom, vecStep), cVertex, cExtra) &&
            (cVertex.m_vecPosition - vecFrom).Length() <= fStep)
        {
            sWeld.m_vecCenter = cVertex.m_vecPosition;
            bExit = true;
            break;
        }
    }
    if (!bExit)
    {
        ReportNewMessage(static_cast<EMessage>(c_nMessageDeformed));
        m_bWelded = false;
        return;
    }
    if (m_pHandDrawnData == nullptr)
    {
        m_pHandDrawnData = std::make_unique<SControlPointData>();
    }
    const float dw = 2.0f * GetRealRadius() * std::max(RecordFloat(c_nWeldOffset), c_fMinOffset);
    // The weld starts at the first sample at least dw from the exit. If dw is 0.2 and the samples
    // from j on lie 0.05, 0.15 and 0.3 away, j + 2 is taken; if none is far enough, the last
    // sample is.
    std::size_t uiWeldStart = m_vSpine.size() - 1;
    for (std::size_t i = j; i < m_vSpine.size(); ++i)
    {
        if ((m_vSpine[i].m_vPosition - sWeld.m_vecCenter).Length() >= dw)
        {
            uiWeldStart = i;
            break;
        }
    }
    m_pHandDrawnData->m_uiWeldStartIndex = static_cast<unsigned int>(uiWeldStart);

    const float fPercent = GetAdjustedPosition();
    OrlVec3 P;
    OrlMatrix3 A;
    OrlMatrix3 A2;
    float fDistance = 0.0f;
    float fLimit = 0.0f;
    SWeldHints sHints;
    if (m_pWeldHints != nullptr)
    {
        sHints = *m_pWeldHints;
    }
    if (!W->ComputeAnchorPoint(fPercent, 0.0f, -1, P, A, A2, fDistance, fLimit, &sHints, m_uiSeedId,
                               m_pGenerator, false))
    {
        ReportNewMessage(static_cast<EMessage>(c_nMessageDeformed));
        m_bWelded = false;
        return;
    }
    const OrlMatrix3 F = A * m_matForceAlignment;
    // U and D are opposite, so a ring direction can gain from the upper or the lower spread but
    // not from both.
    const OrlVec3 U = F * OrlVec3(0.0f, 0.0f, 1.0f);
    const OrlVec3 D = F * OrlVec3(0.0f, 0.0f, -1.0f);

    sWeld.m_fSpreadWeight = 1.0f;
    const float R = m_fRadiusLimit;
    const float s = RecordFloat(REC_WELDING_SPREAD_AMOUNT);
    // Both radii respect the parent's limit. Dividing by the ring spread keeps the inner ring
    // smaller when both are capped: a limit of 1.18 gives 1.18 and 1.0.
    const float fOuter = std::min(R, (1.0f + s) * m_fRadius);
    const float fInner = std::min(R / c_fRingSpread, m_fRadius);
    const int n = ComputeMasterSegments(0.0f, 0);
    SizeRings(sWeld, n);

    const CSpineVertex& sRingSample = m_vSpine[uiWeldStart];
    // Common direction of the ring rays, from the anchor point towards the sample where the weld
    // starts.
    OrlVec3 e = sRingSample.m_vPosition - P;
    e.Normalize();
    const float fRoll = RecordFloat(REC_SKIN_ROLL) * 180.0f;
    const float fUpper = RecordFloat(c_nWeldSpreadUpper);
    const float fLower = RecordFloat(c_nWeldSpreadLower);
    bool bFailed = false;
    CSkinVertexExtra cScratch;
    for (int k = 0; k < n && !bFailed; ++k)
    {
        const std::size_t uk = static_cast<std::size_t>(k);
        OrlMatrix3 Mk = sRingSample.m_mFrame;
        Mk.RotateZ(static_cast<float>(k) / static_cast<float>(n - 1) * 360.0f + fRoll);
        const OrlVec3 wk = Mk * OrlVec3(1.0f, 0.0f, 0.0f);
        const float fUp = std::clamp(U.Dot(wk), 0.0f, 1.0f);
        const float fDown = std::clamp(wk.Dot(D), 0.0f, 1.0f);
        // Squaring concentrates the spread near the up and down directions. At 60 degrees from U
        // the dot product is 0.5, so with fUpper = 0.4 and fOuter = 1 the origin moves 0.25 * 0.4
        // = 0.1 along U.
        const OrlVec3 vecWeldOrigin =
            P + wk * fOuter + U * (fUp * fUp * fUpper * fOuter) + D * (fDown * fDown * fLower * fOuter);
        // The first miss skips the remaining rays and ends the loop. The texture ring leaves from
        // a quarter of the inner radius.
        bFailed =
            !W->RayIntersectsReverse(OrlRay(vecWeldOrigin, e), sWeld.m_vRing[uk], sWeld.m_vRingExtras[uk]) ||
            !W->RayIntersectsReverse(OrlRay(P + Mk * OrlVec3(fInner, 0.0f, 0.0f), e), sWeld.m_vInnerRing[uk],
                                     cScratch) ||
            !W->RayIntersectsReverse(OrlRay(P + Mk * OrlVec3(fInner * 0.25f, 0.0f, 0.0f), e),
                                     sWeld.m_vTextureRing[uk], cScratch);
    }
    if (bFailed)
    {
        ReportNewMessage(static_cast<EMessage>(WeldFailureMessage(fPercent)));
        // A missed ray drops the whole record and returns the spine's weld start to its first
        // sample. sWeld refers into that record, so it must not be used after the reset.
        m_pHandDrawnData->m_uiWeldStartIndex = 0;
        m_pWeldData.reset();
        m_bWelded = false;
        return;
    }
    // The seam is fixed before the record is declared valid.
    FixWeldSeam(sWeld);
    sWeld.m_bValid = true;
}

// Follows the same steps as ComputeMeshWeldRing, but takes its axis from the Z axis of the first
// spine frame, applies no squash or texture scale, and gives the texture ring a tenth of the
// spread.
void CBranchNode::ComputeHandDrawnMeshWeldRing()
{
    CNode* pParent = GetNodeParent();
    CNode* W = pParent != nullptr ? pParent->GetWeldParent() : nullptr;
    // The spine must have a sample, because its first frame orients the rays.
    if (W == nullptr || m_vSpine.empty())
    {
        m_bWelded = false;
        return;
    }
    if (m_pWeldData == nullptr)
    {
        m_pWeldData = std::make_unique<SWeldData>();
    }
    SWeldData& sWeld = *m_pWeldData;
    const OrlMatrix3 F = m_vSpine.front().m_mFrame;
    const float r = m_fRadius;
    float L = 0.0f;
    float R0 = 0.0f;
    float R1 = 0.0f;
    StartMeshWeld(*this, sWeld, r, L, R0, R1);
    const float R2 = std::min(L, r + 0.1f * RecordFloat(REC_WELDING_SPREAD_AMOUNT) * r);

    const OrlVec3 vecCentreOrigin = m_vecStartPosition + F * OrlVec3(0.0f, 0.0f, 5.0f * L);
    const OrlVec3 d = F * OrlVec3(0.0f, 0.0f, -1.0f);
    sWeld.m_vecUnweldedStart = m_vecStartPosition;
    const auto Fail = [&](const OrlVec3& vecOrigin, bool bRestore)
    {
        // Only the weld is lost; unlike ComputeMeshWeldRing, this leaves the branch's position
        // valid and its data in place.
        m_bWelded = false;
        FailMeshWeld(*this, sWeld, vecOrigin, d, bRestore);
    };
    const auto Cast = [&](const OrlVec3& vecOrigin, float fDistance, CSkinVertex& cVertex,
                          CSkinVertexExtra& cExtra) -> bool
    { return CastOntoWeldParent(*this, *W, vecOrigin, d, fDistance, cVertex, cExtra); };
    CSkinVertex cCentre;
    CSkinVertexExtra cScratch;
    if (!Cast(vecCentreOrigin, 1.5f * L, cCentre, cScratch))
    {
        Fail(vecCentreOrigin, false);
        return;
    }
    sWeld.m_vecCenter = cCentre.m_vecPosition;
    const float fDo = r * std::max(2.0f * RecordFloat(c_nWeldOffset), c_fMinOffset);
    m_vecStartPosition = sWeld.m_vecCenter - d * fDo;

    const int n = WeldRingCount(true, false);
    SizeRings(sWeld, n);

    SMeshFlare sFlare;
    ReadMeshFlare(*this, sFlare);
    const float fLower = RecordFloat(c_nWeldSpreadLower);
    const float fUpper = RecordFloat(c_nWeldSpreadUpper);
    const float fSquashTurn = RecordFloat(REC_SQUASH_ROTATE) * 180.0f;
    const float fRollPhase = RecordFloat(REC_SKIN_ROLL) * c_fPi;

    for (int nRing = 0; nRing < 3; ++nRing)
    {
        std::vector<CSkinVertex>& vRing =
            nRing == 0 ? sWeld.m_vRing : (nRing == 1 ? sWeld.m_vInnerRing : sWeld.m_vTextureRing);
        for (int i = 0; i < n; ++i)
        {
            const float ti = static_cast<float>(i) / static_cast<float>(n - 1);
            OrlMatrix3 Fi = F;
            // The squash rotation only turns the ring about the axis here; no point is pulled
            // towards a squash line.
            Fi.RotateZ(360.0f * ti + fSquashTurn);
            float fRadius = sFlare.Factor(ti);
            fRadius *= nRing == 0 ? R0 * SpreadFactor(c_fTwoPi * ti + fRollPhase, fLower, fUpper)
                                  : (nRing == 1 ? R1 : R2);
            const OrlVec3 vecOrigin = sWeld.m_vecCenter + Fi * OrlVec3(fRadius, 0.0f, 0.0f) - d * fDo;
            if (!CastRingPoint(sWeld, vRing, nRing, i, vecOrigin, fDo + R0, cScratch, Cast))
            {
                Fail(vecOrigin, true);
                return;
            }
        }
    }
}

// Hand-drawn branches on the root stay unwelded, and the weld record is not touched.
void CBranchNode::ComputeHandDrawnStartNodeWeldRing()
{
    m_bWelded = false;
}

// --- Lower levels of detail -----------------------------------------------------------------------------------

void CBranchNode::FakeAWeldRing(SWeldData& sOut, int nLod, float fLodFraction)
{
    if (m_pWeldData == nullptr)
    {
        sOut.m_nWeldSamples = 1;
        return;
    }
    const SWeldData& sIn = *m_pWeldData;
    sOut.m_vecCenter = sIn.m_vecCenter;
    sOut.m_vecUnweldedStart = sIn.m_vecUnweldedStart;
    sOut.m_fSpreadWeight = sIn.m_fSpreadWeight;
    sOut.m_bPinchFlares = sIn.m_bPinchFlares;
    sOut.m_bValid = sIn.m_bValid;
    sOut.m_nWeldSamples = 1;
    // The shortest list bounds the indices, so an incomplete record is not read past its end.
    const std::size_t n = std::min(
        {sIn.m_vRing.size(), sIn.m_vRingExtras.size(), sIn.m_vInnerRing.size(), sIn.m_vTextureRing.size()});
    if (n < 2)
    {
        // No pair of neighbours to resample between.
        ClearRings(sOut);
        return;
    }
    // Running length along the weld ring. The inner and texture rings reuse its pairs and
    // fractions, which keeps points of equal index matched across the rings.
    std::vector<float> vDistances(n, 0.0f);
    for (std::size_t j = 1; j < n; ++j)
    {
        vDistances[j] =
            vDistances[j - 1] + (sIn.m_vRing[j].m_vecPosition - sIn.m_vRing[j - 1].m_vecPosition).Length();
    }
    const float fTotal = vDistances[n - 1];
    const int nCount = ComputeMasterSegments(fLodFraction, nLod);
    SizeRings(sOut, nCount);
    CNodeModelHost* pModel = GetModelHost();
    const Dravolith::EWindMode eMode =
        pModel != nullptr ? pModel->GetWindStateMgr().GetMode() : Dravolith::ENGINE;
    for (int j = 0; j < nCount; ++j)
    {
        // Targets are spaced evenly by length, not by index. With distances 0, 1, 3, 4 and three
        // points they are 0, 2 and 4; target 2 falls between points 1 and 2 at fT = (2 - 1) / 2 =
        // 0.5.
        const float fTarget = static_cast<float>(j) / static_cast<float>(nCount - 1) * fTotal;
        std::size_t m = 1;
        // Stops at the first distance strictly beyond the target, so coincident points are passed
        // over and the division below never has a zero length.
        while (m < n && !(vDistances[m] > fTarget))
        {
            ++m;
        }
        // Used when no distance exceeds the target, as for the last point: the end of the last
        // pair.
        std::size_t uiA = n - 2;
        std::size_t uiB = n - 1;
        float fT = 1.0f;
        if (m < n)
        {
            uiA = m - 1;
            uiB = m;
            fT = (fTarget - vDistances[uiA]) / (vDistances[uiB] - vDistances[uiA]);
        }
        const std::size_t k = static_cast<std::size_t>(j);
        CSkinVertex::Lerp(&sOut.m_vRing[k], &sIn.m_vRing[uiA], &sIn.m_vRing[uiB], fT, eMode);
        CSkinVertex::Lerp(&sOut.m_vInnerRing[k], &sIn.m_vInnerRing[uiA], &sIn.m_vInnerRing[uiB], fT, eMode);
        CSkinVertex::Lerp(&sOut.m_vTextureRing[k], &sIn.m_vTextureRing[uiA], &sIn.m_vTextureRing[uiB], fT,
                          eMode);
        // Extras are not interpolated; the lower neighbour's are taken whole.
        sOut.m_vRingExtras[k] = sIn.m_vRingExtras[uiA];
    }
}
