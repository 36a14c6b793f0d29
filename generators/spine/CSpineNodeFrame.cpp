/*
 * Grows the centre line of a spine node and stores it as samples with a position and a frame. A
 * run fetches the start data from the parent, then either walks the line step by step or follows a
 * hand-drawn curve; both ways fill the same frame spines, stop percents and lengths on the node.
 * The walk keeps its working values in one object whose steps must run in a fixed order, because
 * they share random streams and read each other's results. Forces act in two ways at each sample,
 * first as a pull on the direction and then as a collision that may turn, stop, prune or remove. A
 * removed node ends the walk at once.
 */
#include "generators/kind/HandDrawnSettings.h"
#include "generators/spine/CSpineNode.h"

#include "generators/kind/ForcePulls.h"
#include "generators/kind/FrameTurn.h"

#include "model/node/AnchorRadiusLimit.h"
#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"
#include "model/node/STimelineData.h"

#include "scene/CForceObject.h"

#include "framework/CPointSpline.h"
#include "framework/CRandom.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlConsole.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The frame pass of a spine node: the spine paths of the trunk and, on a forked node, of the left and
// right branch, grown step by step from the start frame with alignment, roll, forces, disturbance, jink
// and collisions, or laid along a hand-drawn curve. Only positions and frames of the path samples are
// written here; the skin pass samples the paths into levels of detail.

namespace
{
// The jitter seed of repeated force evaluations.
constexpr unsigned int c_uiForceJitterSeed = 444;

// Aligns F's X axis towards vecTarget with weight fAmount: of the two turns about F's Z axis, the one
// that brings X nearer the world Z axis wins.
void AlignFrame(OrlMatrix3& matFrame, float fAmount, float fSign, const OrlVec3& vecTarget)
{
    const OrlVec3 vecX = matFrame.Column(0);
    // With X along the world Z axis there is no better side to turn to, so the frame is left as it
    // is.
    if (!(vecX.AngleTo(OrlVec3::kUnitZ) > 0.001f))
    {
        return;
    }
    const float fBeta = vecX.AngleTo(vecTarget);
    OrlMatrix3 matFirst = matFrame;
    OrlMatrix3 matSecond = matFrame;
    // Tries the turn both ways and keeps the better one. Angles are in degrees: an amount of 0.5
    // with X 40 degrees off the target compares +20 with -20. fSign only swaps the two candidates,
    // so it matters just when both are equally good.
    matFirst.RotateZ(fAmount * fBeta * fSign);
    matSecond.RotateZ(-fAmount * fBeta * fSign);
    matFrame = matFirst.Column(0).AngleTo(OrlVec3::kUnitZ) > matSecond.Column(0).AngleTo(OrlVec3::kUnitZ)
                   ? matSecond
                   : matFirst;
}

// The direction towards which the world-Z alignment turns a frame's X axis.
OrlVec3 AlignmentTarget(const OrlMatrix3& matFrame)
{
    // Takes the part of world Z that is perpendicular to the frame's Z axis, by two cross
    // products. A frame that grows along +X gives a side of (0, -1, 0) and the target (0, 0, 1).
    const OrlVec3 z = matFrame.Column(2);
    OrlVec3 vecSide = z.Cross(OrlVec3::kUnitZ);
    vecSide.Normalize();
    OrlVec3 u = vecSide.Cross(z);
    u.Normalize();
    return u;
}

// The generator's variance of a curve property; 0 without one.
float GeneratorVariance(const CGenerator* pGenerator, int nRecord)
{
    if (pGenerator == nullptr)
    {
        return 0.0f;
    }
    const auto* pCurve = dynamic_cast<const CSplineProperty*>(
        CNode::HostOf(pGenerator)->GetDerivedProperty(static_cast<unsigned int>(nRecord)));
    return pCurve != nullptr ? pCurve->m_fVariance : 0.0f;
}

// The transpose, which is the inverse of an orthonormal frame.
OrlMatrix3 Transposed(const OrlMatrix3& mat)
{
    // The matrix is built from columns, so passing the rows swaps the two. It undoes a rotation
    // only while the frame stays orthonormal.
    return OrlMatrix3(OrlVec3(mat(0, 0), mat(0, 1), mat(0, 2)), OrlVec3(mat(1, 0), mat(1, 1), mat(1, 2)),
                      OrlVec3(mat(2, 0), mat(2, 1), mat(2, 2)));
}

// The cubic Bezier point of four control points at t.
OrlVec3 Bezier(const OrlVec3& a, const OrlVec3& b, const OrlVec3& c, const OrlVec3& d, float t)
{
    const float s = 1.0f - t;
    // The weights always add up to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125. The curve
    // starts at a and ends at d.
    return a * (s * s * s) + b * (3.0f * s * s * t) + c * (3.0f * s * t * t) + d * (t * t * t);
}
} // namespace

void CSpineNode::TurnFrame(OrlMatrix3& matFrame, const OrlVec3& vecFrom, const OrlVec3& vecTo)
{
    dvkind::TurnFrameOnto(matFrame, vecFrom, vecTo);
}

// Runs one force's collision test for a step and applies a changed direction to the frame. The
// other results are handed back untouched, since the two walks deal with stops and prunes in their
// own ways.
int CSpineNode::CollideWithForce(const SForceOffsetProperty& sLink, std::size_t nLink, OrlMatrix3& matFrame,
                                 const OrlVec3& vecBefore, const OrlVec3& P, float fStep, float fTipRadius,
                                 float fDistance, float t)
{
    const int nBehavior = m_pGenerator != nullptr ? GetHost()->GetForceBehaviorIndex(nLink) : 0;
    OrlVec3 vecDirection = matFrame.Column(2);
    // The old direction is kept because Collide works on vecDirection, and the turn below needs
    // both.
    const OrlVec3 vecOld = vecDirection;
    bool bHit = false;
    bool bTookPart = false;
    const float fRadius = std::max(0.0f, m_fBaseRadius * RecordProfile(REC_BRANCH_RADIUS, t));
    const int nResult = sLink.m_pForce->Collide(vecBefore, P, vecDirection, fStep, fRadius, fTipRadius,
                                                fDistance, nBehavior, bHit, bTookPart);
    switch (nResult)
    {
        case CForceObject::COLLISION_NONE:
        case CForceObject::COLLISION_PRUNE:
        case CForceObject::COLLISION_STOP:
        case CForceObject::COLLISION_REMOVE:
            return nResult;
        case CForceObject::COLLISION_DIRECTION_CHANGED:
            TurnFrame(matFrame, vecOld, vecDirection);
            return nResult;
        // An unknown result is logged and then treated as no collision, so the walk goes on with
        // the frame unchanged.
        default:
            OrlPrint("<error>[INTERNAL ERROR - '%s']Invalid collision type.\n", GetName().c_str());
            return CForceObject::COLLISION_NONE;
    }
}

// Entry point of the frame pass. It can be run again on the same node: flags and lengths are reset
// first, and the weld hints, once created, are kept.
void CSpineNode::ComputeFrame()
{
    ReportNewMessage(static_cast<EMessage>(c_nMsgNoLongerSupported));
    // The flags are cleared before anything can fail, so that a node which ends early does not
    // keep marks from its last run.
    m_bValidPosition.store(false);
    m_bHasSkin.store(false);
    if (m_pWeldHints == nullptr && RecordBool(REC_WELD_ENABLED))
    {
        m_pWeldHints = std::make_unique<SWeldHints>();
    }
    // Without start data from the parent there is no place to grow from, and the node destroys
    // itself.
    if (!FetchStartData(m_pWeldHints.get(), nullptr))
    {
        Destroy();
    }
    else
    {
        // Zeroed up front because both spine methods have early exits; a spine that is left out
        // then has length 0 and not that of an earlier run.
        m_fComputedLength = 0.0f;
        m_fBaseLength = 0.0f;
        m_fTotalLength = 0.0f;
        m_vecStartUp = m_matStartOrientation * OrlVec3::kUnitY;
        if (IsHandDrawn())
        {
            ComputeHandDrawnSpine();
        }
        else
        {
            ComputeSpine();
        }
    }
    SetExtents(m_cBox);
}

// The path walk of CSpineNode::ComputeSpine: what it draws and reads once (the fork, the lengths, the start
// frame, the disturbance and the forces) and the walk of each part, in the order the draws come.
struct CSpineNode::SSpineWalk
{
    // Holds a reference to the node, so it must not outlive it. Use a new object for each run: the
    // random streams move on and the break marks stay set.
    explicit SSpineWalk(CSpineNode& cNode) : m_cNode(cNode) {}

    // The sample count, held to c_nMaxPartSamples.
    void ReadSampleCount()
    {
        // Two samples are the least that make a step, and the step length divides by the count
        // minus one. The upper limit is reported, not applied in silence.
        m_nSamples = std::max(2, m_cNode.RecordInt(REC_SEGMENTS_ACCURACY));
        if (m_nSamples > c_nMaxPartSamples)
        {
            OrlError("Spine node '%s' asks for %d spine samples; %d are used.\n", m_cNode.GetName().c_str(),
                     m_nSamples, c_nMaxPartSamples);
            m_nSamples = c_nMaxPartSamples;
        }
    }

    // The fork decision and its draws.
    void DrawFork()
    {
        CSpineNode& cNode = m_cNode;
        m_cFork = CRandom(static_cast<unsigned int>(cNode.RecordSeed(REC_BIFURCATION_SEED)));
        const int nForkEdit =
            cNode.m_acOffsetProperties[REC_BIFURCATION_BIFURCATED].GetRawPropertyValueAsInt(cNode.m_vEdits);
        m_bFork = nForkEdit == 1;
        // An edit value of 1 forces the fork, 0 leaves it to chance and any other value rules it
        // out. A forced fork skips this draw, so the four draws below then start one place earlier
        // in the stream.
        if (nForkEdit == 0)
        {
            m_bFork = m_cFork.GetNext() < cNode.RecordFloat(REC_BIFURCATION_CHANCE);
        }
        // Records the decision as drawn. Complete may later drop the fork through SetBifurcated,
        // but this flag stays.
        cNode.m_bBifurcationDrawn = m_bFork;
        if (m_bFork)
        {
            const float v = GeneratorVariance(cNode.m_pGenerator, REC_BIFURCATION_RADIUS_SCALE);
            const float w = GeneratorVariance(cNode.m_pGenerator, REC_BIFURCATION_ANGLE);
            const float r1 = m_cFork.GetNext();
            const float r2 = m_cFork.GetNext();
            const float r3 = m_cFork.GetNext();
            const float r4 = m_cFork.GetNext();
            // Maps a draw from 0..1 to a symmetric offset: 0.75 with a variance of 0.2 gives (1.5
            // - 1) * 0.2 = 0.1. The draws sit in named variables so that their order in the stream
            // is fixed.
            cNode.m_fLeftForkRadiusOffset = (2.0f * r1 - 1.0f) * v;
            cNode.m_fRightForkRadiusOffset = (2.0f * r2 - 1.0f) * v;
            m_fLeftAngleOffset = (2.0f * r3 - 1.0f) * w;
            m_fRightAngleOffset = (2.0f * r4 - 1.0f) * w;
        }
        cNode.SetBifurcated(m_bFork);
    }

    // The radii and lengths; false (the node cleared) for a spine of no length.
    bool Measure()
    {
        CSpineNode& cNode = m_cNode;
        cNode.m_fBaseRadius = cNode.GetRealRadius();
        m_fTipRadius = std::max(0.0f, cNode.m_fBaseRadius * cNode.RecordProfile(REC_BRANCH_RADIUS, 1.0f));
        const float L = cNode.GetRealLength() * cNode.GetEffectiveSizeScalar();
        cNode.m_fComputedLength = L;
        cNode.m_fSize = L;
        // A zero length stops the walk before any path is written. The branch data of an earlier
        // run is cleared as well, and ComputeSpine returns on the false.
        if (L == 0.0f)
        {
            cNode.m_bValidPosition.store(false);
            cNode.ClearBranchData();
            cNode.SetBifurcated(false);
            return false;
        }
        cNode.m_fBaseLength = L;
        // A radius limit of -1 means none. Otherwise the spine is made longer by the limit divided
        // by the share, while the base length stays L.
        const float e =
            cNode.m_fRadiusLimit == -1.0f ? 0.0f : cNode.m_fRadiusLimit / dvnode::c_fAnchorRadiusLimitShare;
        cNode.m_fComputedLength = L + e;
        cNode.m_fSize = cNode.m_fComputedLength;
        // There is one step fewer than samples. With L = 9, an extra length of 1 and 11 samples,
        // each step is 1 long.
        m_fStep = (L + e) / static_cast<float>(m_nSamples - 1);
        return true;
    }

    // The start frame: the start angle, the unified orientation, the alignment and the roll.
    void StartFrame()
    {
        CSpineNode& cNode = m_cNode;
        OrlMatrix3 F = cNode.m_matStartOrientation;
        F.Rotate(OrlVec3(-1.0f, 0.0f, 0.0f), cNode.GetRealStartAngle());
        cNode.m_bOrientationFlipped = false;
        if (cNode.RecordBool(REC_SPINE_UNIFY_ORIENTATION))
        {
            OrlMatrix3 M = cNode.m_matStartOrientation;
            // Takes the node's placement angle back out of the start orientation, with a full turn
            // counting as 1: a sum of 0.25 turns the reference by -90 degrees. Nodes around a
            // parent are thus compared with a common reference.
            M.RotateZ(-(cNode.m_fAngleStartPercent + cNode.GetCommonOffsetValue(COMMON_ROTATION)) * 360.0f);
            if ((M * OrlVec3::kUnitY).Dot(F * OrlVec3::kUnitZ) < 0.0f)
            {
                cNode.m_bOrientationFlipped = true;
                F.RotateZ(180.0f);
            }
        }
        // This half turn applies to every frame. A flipped frame has then made a full turn about
        // Z, so it ends half a turn away from one that was not flipped.
        F.RotateZ(180.0f);
        // Reverses the starting roll on a flipped frame. AlignFrame tries both directions anyway,
        // so the sign merely settles a tie there.
        const float g = cNode.m_bOrientationFlipped ? -1.0f : 1.0f;
        const float A = cNode.RecordFloat(REC_SPINE_ALIGNMENT);
        if (A != 0.0f)
        {
            AlignFrame(F, A, g, AlignmentTarget(F));
        }
        m_fRoll = cNode.RecordFloat(REC_SPINE_ROLL);
        m_fRollStart = cNode.RecordProfile(REC_SPINE_ROLL, 0.0f);
        if (m_fRoll != 0.0f)
        {
            // The start value of the roll profile goes in here, and the walk later applies just
            // the difference from it. A roll of 1 with a start value of 0.5 turns the frame by 90
            // degrees.
            F.RotateZ(m_fRoll * 180.0f * m_fRollStart * g);
        }
        m_matStart = F;
    }

    // The disturbance and the jinks, and their random streams.
    void ReadPerturbance()
    {
        CSpineNode& cNode = m_cNode;
        m_fDisturbance = cNode.RecordFloat(REC_SPINE_DISTURBANCE);
        m_fJink = cNode.RecordFloat(REC_SPINE_JINK_AMOUNT);
        m_fJinkFrequency = cNode.RecordFloat(REC_SPINE_JINK_FREQUENCY);
        // Switching perturbance off zeroes the amounts but leaves the streams seeded. The walk
        // draws from them all the same.
        if (!cNode.RecordBool(REC_SPINE_PERTURBANCE))
        {
            m_fDisturbance = 0.0f;
            m_fJink = 0.0f;
            m_fJinkFrequency = 0.0f;
        }
        else
        {
            // Turns the record values into degrees: a disturbance of 1 allows up to 45 degrees
            // either way for a step and a jink of 1 up to 90, before their profiles.
            m_fDisturbance *= 45.0f;
            m_fJink *= 90.0f;
        }
        const unsigned int k = static_cast<unsigned int>(cNode.RecordSeed(REC_SPINE_DISTURBANCE_SEED));
        m_cDisturbance = CRandom(k);
        // The jinks get a stream with a seed of their own, derived from the same record. The
        // product is unsigned, so a large seed wraps around in a defined way.
        m_cJink = CRandom(k * 7u);
    }

    // The fork's spot (after the weld, which it keeps clear of), its sample and its angle.
    void PlaceFork()
    {
        CSpineNode& cNode = m_cNode;
        if (!m_bFork)
        {
            return;
        }
        const int n = m_nSamples;
        float Y = cNode.RecordFloat(REC_BIFURCATION_SPOT);
        // Needs SetupWelding to have run. A weld distance of 4 on a length of 10 asks for 5, so a
        // spot of 0.3 (3 along the spine) moves to 0.5.
        if (cNode.m_bWelded && 1.25f * cNode.m_fWeldDistance > cNode.m_fComputedLength * Y)
        {
            Y = 1.25f * cNode.m_fWeldDistance / cNode.m_fComputedLength;
        }
        // Turns the spot into a sample index from 2 to n - 1, or n - 1 if there are fewer than
        // three samples. With 20 samples a spot of 0.5 gives 10, while 0.05 gives 1 and is raised
        // to 2.
        const float f = static_cast<float>(n) * Y;
        int b = -1;
        if (f < 2.0f)
        {
            b = n - 1 < 2 ? n - 1 : 2;
        }
        else if (f <= static_cast<float>(n - 1))
        {
            b = static_cast<int>(f);
        }
        else
        {
            b = n - 1;
        }
        cNode.m_nBifurcationSample = b;
        cNode.m_fBifurcationSpot = Y;
        m_fSpot = Y;
        m_nFork = b;
        m_fForkAngle = cNode.RecordFloat(REC_BIFURCATION_ANGLE);
    }

    // What the forces read.
    void ReadForces()
    {
        CSpineNode& cNode = m_cNode;
        const CNodeModelHost* pModel = cNode.GetModelHost();
        // Without a model host the forces are evaluated once for each sample.
        m_nIterations = pModel != nullptr ? pModel->GetTimelineData().m_nForceIterations : 1;
        // Both directions go to the force pulls: the one the anchor gives, and the one after the
        // start angle has been applied.
        m_vecD0 = cNode.m_matStartOrientation * OrlVec3::kUnitZ;
        m_vecD1 = m_matStart * OrlVec3::kUnitZ;
        m_bForces = !cNode.m_vForceOffsetProperties.empty();
        m_matFork = m_matStart;
    }

    // The walk of part nPart (the trunk, or a fork's side from the trunk's fork sample on); false when a
    // collision removed the node.
    bool WalkPart(int nPart)
    {
        // Every part has n samples, and an index means the same fraction of the spine in each.
        // Sides can therefore copy the trunk's samples and be compared with it index by index, but
        // the trunk has to be walked first.
        CSpineNode& cNode = m_cNode;
        const int n = m_nSamples;
        const int b = m_nFork;
        std::unique_ptr<std::vector<CSpineVertex>>& pSpine =
            cNode.m_apFrameSpines[static_cast<std::size_t>(nPart)];
        if (pSpine == nullptr)
        {
            pSpine = std::make_unique<std::vector<CSpineVertex>>();
        }
        std::vector<CSpineVertex>& vPath = *pSpine;
        vPath.assign(static_cast<std::size_t>(n), CSpineVertex());
        const float sigma = nPart == PART_RIGHT ? -1.0f : 1.0f;
        const float fSideAngle = nPart == PART_LEFT    ? cNode.RecordFloat(REC_BIFURCATION_LEFT_ANGLE)
                                 : nPart == PART_RIGHT ? cNode.RecordFloat(REC_BIFURCATION_RIGHT_ANGLE)
                                                       : 0.0f;
        const float fSideOffset = nPart == PART_LEFT ? m_fLeftAngleOffset : m_fRightAngleOffset;
        OrlVec3 P = cNode.m_vecStartPosition;
        OrlMatrix3 F = m_matStart;
        int i0 = 0;
        if (nPart != PART_MAIN)
        {
            const std::vector<CSpineVertex>& vTrunk = *cNode.m_apFrameSpines[PART_MAIN];
            // Samples before the fork are the trunk's own. The side then starts from the trunk's
            // position and stored frame at sample b, so all three paths pass through one point
            // there.
            std::copy(vTrunk.begin(), vTrunk.begin() + b, vPath.begin());
            P = vTrunk[static_cast<std::size_t>(b)].m_vPosition;
            F = vTrunk[static_cast<std::size_t>(b)].m_mFrame;
            i0 = b;
        }
        bool bStop = false;
        for (int i = i0; i < n; ++i)
        {
            const float t = static_cast<float>(i) / static_cast<float>(n - 1);
            CSpineVertex& cSample = vPath[static_cast<std::size_t>(i)];
            if (nPart != PART_MAIN && i == b)
            {
                cNode.m_fBifurcationRadius =
                    std::max(0.0f, cNode.m_fBaseRadius * cNode.RecordProfile(REC_BRANCH_RADIUS, t));
                // The side leaves the trunk by its own angle plus half the fork angle plus the
                // drawn offset, held to 0..90 degrees. A side angle of 0.1 with a fork angle of
                // 0.5 and no offset gives 0.35 * 180 = 63 degrees; the right side turns the other
                // way.
                const float fAlpha = fSideAngle + m_fForkAngle * 0.5f + fSideOffset;
                const float fAngle = fAlpha <= 0.0f ? 0.0f : std::min(fAlpha, 0.5f) * 180.0f;
                F.RotateX(fAngle * sigma);
            }
            cSample.m_vPosition = P;
            if (nPart == PART_MAIN && i == b)
            {
                // Taken before the forces and the roll of this sample. It can therefore differ
                // from the stored frame of the same sample, from which the sides start.
                m_matFork = F;
            }
            // One draw decides whether this step is jinked. It is made at every sample, even with
            // jinks off, so the stream's position depends on the samples walked and not on the
            // settings.
            const float r = m_cJink.GetNext();
            const float j = r < cNode.RecordProfile(REC_SPINE_JINK_FREQUENCY, t) * m_fJinkFrequency
                                ? cNode.RecordProfile(REC_SPINE_JINK_AMOUNT, t) * m_fJink
                                : 0.0f;
            if (nPart != PART_MAIN && i >= b)
            {
                // The fraction is 0 at the fork and stays just below 1 at the last sample. With 20
                // samples and the fork at 10, sample 15 is halfway, at 0.5.
                EaseFromFork(F, static_cast<float>(i - i0) / static_cast<float>(n - i0));
            }
            // The direction before forces and roll is kept for the collision test, which compares
            // it with what became of the frame.
            const OrlVec3 vecBefore = F.Column(2);
            // After a prune, forces and collisions no longer act, but the walk goes on to the last
            // sample so that the path stays complete. The cut itself comes from the break mark
            // passed to BreakSpine.
            if (m_bForces && !bStop)
            {
                PullTowardForces(F, P, t);
            }
            if (m_fRoll != 0.0f)
            {
                // Takes the roll relative to its start value, which StartFrame has already
                // applied. The turn stays in F, so turns add up from sample to sample.
                F.RotateZ((cNode.RecordProfile(REC_SPINE_ROLL, t) - m_fRollStart) * m_fRoll * 180.0f);
            }
            // The frame is stored before the disturbance and the jink. These only bend the way to
            // the next sample, where they show up because F is carried on.
            cSample.m_mFrame = F;
            const float dc = cNode.RecordProfile(REC_SPINE_DISTURBANCE, t);
            // The two streams are read in turn, one number each for the Y and the X rotation.
            // Changing the order or skipping a draw would reshape existing spines with the same
            // seed.
            const float q1 = m_cDisturbance.GetNext();
            const float q2 = m_cJink.GetNext();
            const float q3 = m_cDisturbance.GetNext();
            const float q4 = m_cJink.GetNext();
            const float D = m_fDisturbance;
            F.RotateY((2.0f * q1 - 1.0f) * D * dc + (2.0f * q2 - 1.0f) * j);
            F.RotateX((2.0f * q3 - 1.0f) * D * dc + (2.0f * q4 - 1.0f) * j);
            OrlVec3 N = P + F.Column(2) * m_fStep;
            // A collision may turn F, and Collide then moves N along the new direction. False
            // means that the node has been destroyed, so nothing more may be written to its paths.
            if (m_bForces && !bStop && !Collide(nPart, i, t, vecBefore, P, F, N, bStop))
            {
                return false;
            }
            P = N;
        }
        return true;
    }

    // Completion: a fork whose trunk stops before it, or whose sides both stop near it, is none; the breaks;
    // and the cosines between the fork's three directions.
    void Complete()
    {
        CSpineNode& cNode = m_cNode;
        const int n = m_nSamples;
        const int b = m_nFork;
        const float Y = m_fSpot;
        const std::array<float, 3>& afStop = cNode.m_afStopPercent;
        if (m_bFork)
        {
            // A stop percent of -1 means that the part was not stopped. A trunk that ends before
            // the spot never reaches the fork.
            const bool bTrunkStopped = afStop[PART_MAIN] > -1.0f && afStop[PART_MAIN] < Y;
            // Measures how far the shorter side gets from the fork, against six base radii. With
            // length 10, radius 0.1, the fork at 0.5 and stops at 0.55 and 0.8, the shorter side
            // gets 0.5, less than 0.6, and the fork is dropped.
            const bool bBothStopped =
                afStop[PART_LEFT] > -1.0f && afStop[PART_RIGHT] > -1.0f &&
                std::fabs(std::min(afStop[PART_LEFT], afStop[PART_RIGHT]) - Y) * cNode.m_fComputedLength <
                    cNode.m_fBaseRadius * 6.0f;
            if (bTrunkStopped || bBothStopped)
            {
                cNode.SetBifurcated(false);
            }
        }
        // Both draws are made whether or not the fork stands, and they go to BreakSpine in reverse
        // order. Keep both, as they fix which number it uses for what.
        const float r5 = m_cFork.GetNext();
        const float r6 = m_cFork.GetNext();
        cNode.BreakSpine(m_anBreak, r6, r5);
        if (!cNode.IsBifurcated())
        {
            return;
        }
        // With a valid fork the trunk's stop no longer counts, because the sides carry the spine
        // on from the spot.
        cNode.m_afStopPercent[PART_MAIN] = -1.0f;
        // A direction needs the sample after the fork. A fork on the last sample has none and is
        // dropped below.
        if (b + 1 < n)
        {
            const auto Direction = [&cNode, b](int nPart)
            {
                const std::vector<CSpineVertex>& vPath =
                    *cNode.m_apFrameSpines[static_cast<std::size_t>(nPart)];
                OrlVec3 d = vPath[static_cast<std::size_t>(b + 1)].m_vPosition -
                            vPath[static_cast<std::size_t>(b)].m_vPosition;
                d.Normalize();
                return d;
            };
            const OrlVec3 vecTrunk = Direction(PART_MAIN);
            const OrlVec3 vecLeft = Direction(PART_LEFT);
            const OrlVec3 vecRight = Direction(PART_RIGHT);
            // The order is right with left, left with trunk, trunk with right. Negative cosines,
            // for directions more than 90 degrees apart, become 0. The first one is also the
            // fork's cosine.
            cNode.m_afBifurcationCosines = {{std::max(0.0f, vecRight.Dot(vecLeft)),
                                             std::max(0.0f, vecLeft.Dot(vecTrunk)),
                                             std::max(0.0f, vecTrunk.Dot(vecRight))}};
            cNode.m_fForkCosine = cNode.m_afBifurcationCosines[0];
        }
        else
        {
            cNode.SetBifurcated(false);
        }
    }

    // Public because it decides how many parts ComputeSpine walks. It keeps the draw even if
    // Complete revokes the node's fork.
    bool m_bFork = false;

private:
    // A side's frame eased from the fork's frame by the fork angle's profile at fraction fAlong of the side.
    void EaseFromFork(OrlMatrix3& F, float fAlong) const
    {
        // A profile value of 1 keeps the side's own frame and 0 gives the trunk's frame at the
        // fork.
        const float fEase = m_cNode.RecordProfile(REC_BIFURCATION_ANGLE, fAlong);
        if (fEase != 1.0f)
        {
            for (int nElement = 0; nElement < 9; ++nElement)
            {
                // Blending two rotations element by element does not give a rotation, so the
                // result is made orthonormal again before the walk goes on with it.
                F[nElement] = m_matFork[nElement] + fEase * (F[nElement] - m_matFork[nElement]);
            }
            F.OrthoNormalize();
        }
    }

    // The forces at P turn the frame toward their sum (jittered and averaged with several iterations).
    void PullTowardForces(OrlMatrix3& F, const OrlVec3& P, float t) const
    {
        CSpineNode& cNode = m_cNode;
        OrlVec3 d = F.Column(2);
        const auto AddForces = [&](const OrlMatrix3& matGrowth, OrlVec3& vecSum)
        { vecSum = dvkind::AddForcePulls(cNode, vecSum, t, m_matStart, P, matGrowth, m_vecD1, m_vecD0); };
        const int m = m_nIterations;
        if (m < 2)
        {
            AddForces(F, d);
        }
        else
        {
            // The generator starts from the same seed on each call, so the tilts are the same at
            // every sample and a repeated run gives the same spine.
            CRandom cJitter(c_uiForceJitterSeed);
            OrlVec3 vecTotal(0.0f, 0.0f, 0.0f);
            for (int nIteration = 0; nIteration < m; ++nIteration)
            {
                OrlMatrix3 M(true);
                const float fRx = cJitter.GetNext();
                const float fRy = cJitter.GetNext();
                // A draw from 0..1 becomes a tilt from -25 to 25 degrees. Each iteration starts
                // again from the untouched direction d, and the sums are averaged after the loop.
                M.RotateX(fRx * 50.0f - 25.0f);
                M.RotateY(fRy * 50.0f - 25.0f);
                OrlVec3 vecSum = d;
                AddForces(F * M, vecSum);
                vecTotal = vecTotal + vecSum;
            }
            d = vecTotal * (1.0f / static_cast<float>(m));
        }
        d.Normalize();
        TurnFrame(F, F.Column(2), d);
    }

    // The collisions of step i of part nPart, which may turn the frame (N, the next position, follows it),
    // prune or stop the part (bStop), or remove the node (false).
    bool Collide(int nPart, int i, float t, const OrlVec3& vecBefore, const OrlVec3& P, OrlMatrix3& F,
                 OrlVec3& N, bool& bStop)
    {
        CSpineNode& cNode = m_cNode;
        const int n = m_nSamples;
        const float s = m_fStep;
        for (std::size_t nLink = 0; nLink < cNode.m_vForceOffsetProperties.size(); ++nLink)
        {
            const SForceOffsetProperty& sLink = cNode.m_vForceOffsetProperties[nLink];
            // Links without a force, or switched off for this node, take no part. The index still
            // counts them, since the behavior of a force is looked up by it.
            if (sLink.m_pForce == nullptr || !sLink.IsEnabledForCompute(&cNode, false))
            {
                continue;
            }
            switch (cNode.CollideWithForce(sLink, nLink, F, vecBefore, P, s, m_fTipRadius,
                                           static_cast<float>(i) * s, t))
            {
                case CForceObject::COLLISION_PRUNE:
                    // The part breaks at the next sample. A prune on the last sample has nothing
                    // left to cut and leaves -1.
                    m_anBreak[nPart] = i + 1 < n ? i + 1 : -1;
                    bStop = true;
                    break;
                case CForceObject::COLLISION_STOP:
                    // Only the first stop of a part counts. A stop at t = 0.6 on a length of 10
                    // shortens the node to 6, but the step length stays and the walk goes on; the
                    // stop percent marks the end.
                    if (cNode.m_afStopPercent[static_cast<std::size_t>(nPart)] < 0.0f)
                    {
                        cNode.m_afStopPercent[static_cast<std::size_t>(nPart)] = t;
                        const float fShortened = cNode.m_fComputedLength * t;
                        if (nPart != PART_RIGHT || fShortened < cNode.m_fComputedLength)
                        {
                            cNode.m_fComputedLength = fShortened;
                            cNode.m_fBaseLength = cNode.m_fComputedLength;
                        }
                    }
                    break;
                case CForceObject::COLLISION_REMOVE:
                    cNode.Destroy();
                    return false;
                default:
                    break;
            }
            // Recomputed after each link, so the next position follows every turn made so far.
            N = P + F.Column(2) * s;
        }
        return true;
    }

    CSpineNode& m_cNode;
    // Used in DrawFork and again in Complete, so a draw added in between would change how the
    // spine breaks.
    CRandom m_cFork;
    int m_nSamples = 2;
    // The drawn offsets of the two sides, in the unit of the angle records, where 0.5 is a right
    // angle.
    float m_fLeftAngleOffset = 0.0f;
    float m_fRightAngleOffset = 0.0f;
    float m_fTipRadius = 0.0f;
    // The distance between samples.
    float m_fStep = 0.0f;
    // The start frame after the alignment and the roll.
    OrlMatrix3 m_matStart{true};
    float m_fRoll = 0.0f;
    float m_fRollStart = 0.0f;
    // In degrees once ReadPerturbance has run, as is the jink amount below; the jink frequency
    // remains a chance.
    float m_fDisturbance = 0.0f;
    float m_fJink = 0.0f;
    float m_fJinkFrequency = 0.0f;
    // This stream and the jink stream run on from the trunk into the left and then the right side.
    // Changing the sample count therefore changes the sides as well as the trunk.
    CRandom m_cDisturbance;
    CRandom m_cJink;
    // The fork's spot, sample and angle.
    float m_fSpot = 0.0f;
    // Without a fork this stays -1, so no sample index matches it in the walk.
    int m_nFork = -1;
    float m_fForkAngle = 0.0f;
    int m_nIterations = 1;
    OrlVec3 m_vecD0{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecD1{0.0f, 0.0f, 0.0f};
    bool m_bForces = false;
    // For each part the sample at which a prune breaks it, or -1 for no break.
    int m_anBreak[3] = {-1, -1, -1};
    // The trunk's frame at the fork sample.
    OrlMatrix3 m_matFork{true};
};

// Clears the results of the last run and then drives the path walk. The steps build on each other:
// the step length needs the sample count, and the fork's place needs the length and the weld.
void CSpineNode::ComputeSpine()
{
    m_nBifurcationSample = -1;
    SetBifurcated(false);
    m_bBifurcationDrawn = false;
    m_bSpineComputed = true;
    for (std::unique_ptr<std::vector<CSpineVertex>>& pSpine : m_apFrameSpines)
    {
        if (pSpine != nullptr)
        {
            // The vectors are emptied but kept for reuse. If the node is pruned or has no length,
            // the paths stay empty, which later readers must expect.
            pSpine->clear();
        }
    }
    m_afStopPercent = {{-1.0f, -1.0f, -1.0f}};
    if (IsPruned())
    {
        return;
    }

    SSpineWalk sWalk(*this);
    sWalk.ReadSampleCount();
    sWalk.DrawFork();
    if (!sWalk.Measure())
    {
        return;
    }
    sWalk.StartFrame();
    sWalk.ReadPerturbance();
    // Has to stand between Measure and PlaceFork, because PlaceFork reads the weld distance and
    // the computed length.
    SetupWelding();
    sWalk.PlaceFork();
    sWalk.ReadForces();
    for (int nPart = 0; nPart < (sWalk.m_bFork ? 3 : 1); ++nPart)
    {
        if (!sWalk.WalkPart(nPart))
        {
            // The node is destroyed at this point, so Complete must not run on it.
            return;
        }
    }
    sWalk.Complete();
}

bool CSpineNode::SampleBezierPath(const std::vector<OrlVec3>& vControl, int nCount,
                                  std::vector<OrlVec3>& vOut)
{
    vOut.clear();
    // Only whole cubic segments: a stray point or two at the end is left out.
    const std::size_t uiSegments = vControl.size() >= 4 ? (vControl.size() - 1) / 3 : 0;
    if (uiSegments == 0 || nCount < 2)
    {
        return false;
    }
    vOut.reserve(static_cast<std::size_t>(nCount));
    for (int j = 0; j < nCount; ++j)
    {
        const double u = static_cast<double>(j) / static_cast<double>(nCount - 1);
        const double dScaled = u * static_cast<double>(uiSegments);
        std::size_t uiSegment = static_cast<std::size_t>(dScaled);
        // The last sample has u = 1 and lands one past the last segment. It takes the final
        // control point directly, which ends the path exactly there and avoids reading beyond the
        // array.
        if (uiSegment >= uiSegments)
        {
            vOut.push_back(vControl[3 * uiSegments]);
            continue;
        }
        // The fraction is the place within the segment. With two segments and five samples, sample
        // 1 has u = 0.25, scaled to 0.5: segment 0 at its middle.
        const float fLocal = static_cast<float>(dScaled - static_cast<double>(uiSegment));
        const std::size_t q = 3 * uiSegment;
        vOut.push_back(Bezier(vControl[q], vControl[q + 1], vControl[q + 2], vControl[q + 3], fLocal));
    }
    return true;
}

// Turns the drawn control points into evenly spaced points, works out a frame for each and passes
// on the turns between neighbouring frames. ComputeSpineFromCurve then grows the spine from those
// turns.
void CSpineNode::ComputeHandDrawnSpine()
{
    const SHandDrawnData* pData = m_pHandDrawn.get();
    if (pData == nullptr || pData->m_vHandDrawnPoints.size() < 2)
    {
        return;
    }
    const OrlMatrix3 F0 = m_matStartOrientation * ComputeHandDrawnStartOrientation();
    OrlMatrix3 matAnchor(true);
    if (CNode* pParent = GetNodeParent())
    {
        OrlVec3 vecPosition;
        OrlMatrix3 matOrientation;
        float fStart = 0.0f;
        float fLimit = 0.0f;
        // Only the anchor's matrix is used; the other outputs just satisfy the call. If it fails,
        // or there is no parent, the identity serves as the first reference.
        if (pParent->ComputeAnchorPoint(m_fAbsoluteStartPercent, m_fAngleStartPercent, m_nAnchorIndex,
                                        vecPosition, matOrientation, matAnchor, fStart, fLimit, nullptr,
                                        m_uiSeedId, m_pGenerator, false) == false)
        {
            matAnchor = OrlMatrix3(true);
        }
    }
    if (m_pHandDrawnCurve == nullptr)
    {
        m_pHandDrawnCurve = std::make_unique<SHandDrawnCurve>();
    }
    SHandDrawnCurve& sCurve = *m_pHandDrawnCurve;
    sCurve.m_matStartFrame = F0;

    const float k = dvkind::DrawnSizeRatio(*this);
    const std::vector<OrlVec3>& vPoints = pData->m_vHandDrawnPoints;
    // The offsets pair up with the points by index, so they are used only when both lists have the
    // same size.
    const bool bOffsets = pData->m_vControlPointOffsets.size() == vPoints.size();
    sCurve.m_vControlPoints.resize(vPoints.size());
    for (std::size_t i = 0; i < vPoints.size(); ++i)
    {
        const OrlVec3 vecPoint = bOffsets ? vPoints[i] + pData->m_vControlPointOffsets[i] : vPoints[i];
        // The points are held relative to the node: scaled first, then turned by the start frame
        // and moved to the start position.
        sCurve.m_vControlPoints[i] = m_vecStartPosition + F0 * (vecPoint * k);
    }

    int n = std::max(2, RecordInt(REC_SEGMENTS_ACCURACY));
    n = std::min(n, c_nMaxPartSamples);
    std::vector<OrlVec3> vSamples;
    if (!SampleBezierPath(sCurve.m_vControlPoints, n, vSamples))
    {
        OrlError(
            "Hand-drawn spine node '%s' holds %zu curve points, too few for one curve segment; its spine "
            "is left out.\n",
            GetName().c_str(), sCurve.m_vControlPoints.size());
        // The lengths are still the zeros set by ComputeFrame, and no path is written.
        return;
    }
    if ((sCurve.m_vControlPoints.size() - 1) % 3 != 0)
    {
        OrlError(
            "Hand-drawn spine node '%s' holds %zu curve points, not a whole number of curve segments; the "
            "last incomplete segment is left out.\n",
            GetName().c_str(), sCurve.m_vControlPoints.size());
    }
    const float fLength = CPointSpline::ComputeEvenlySpacedPoints(vSamples, sCurve.m_vPoints, -1);
    m_fComputedLength = fLength;
    m_fBaseLength = fLength;
    m_fSize = fLength;

    // Frames along the points.
    const std::vector<OrlVec3>& vEven = sCurve.m_vPoints;
    const std::size_t uiCount = vEven.size();
    if (uiCount < 2)
    {
        return;
    }
    const float A = RecordFloat(REC_SPINE_ALIGNMENT);
    const float c0 = RecordProfile(REC_SPINE_ROLL, 0.0f);
    std::vector<OrlMatrix3> vFrames(uiCount);
    OrlMatrix3 matPrevious = matAnchor;
    for (std::size_t j = 0; j + 1 < uiCount; ++j)
    {
        OrlVec3 d = vEven[j + 1] - vEven[j];
        d.Normalize();
        OrlMatrix3 matFrame = matPrevious;
        // When the direction hardly changes, the cross product is too short to give a side axis,
        // so the previous frame is kept.
        if (!(d.AngleTo(matPrevious.Column(2)) < 0.001f))
        {
            OrlVec3 y = d.Cross(matPrevious.Column(2));
            y.Normalize();
            OrlVec3 x = y.Cross(d);
            x.Normalize();
            matFrame = OrlMatrix3(x, y, d);
            // Turns the frame by half a turn when its X axis would swing by more than 90 degrees,
            // which prevents a sudden twist along the curve.
            if (j > 0 && x.AngleTo(matPrevious.Column(0)) > 90.0f)
            {
                matFrame.RotateZ(180.0f);
            }
        }
        if (A != 0.0f)
        {
            if (j == 0)
            {
                // The first frame is aligned by the record's amount. Later ones turn fully toward
                // the X axis of their predecessor and so carry that alignment along.
                AlignFrame(matFrame, A, 1.0f, AlignmentTarget(matFrame));
            }
            else
            {
                AlignFrame(matFrame, 1.0f, 1.0f, matPrevious.Column(0));
            }
        }
        matFrame.RotateZ(
            (RecordProfile(REC_SPINE_ROLL, static_cast<float>(j) / static_cast<float>(n - 1)) - c0) * 5.0f);
        vFrames[j] = matFrame;
        matPrevious = matFrame;
    }
    // The last point has no next one to aim at, so it repeats the frame before it.
    vFrames[uiCount - 1] = vFrames[uiCount - 2];
    sCurve.m_matFirstFrame = vFrames[0];

    std::vector<OrlMatrix3> vRelative(uiCount, OrlMatrix3(true));
    for (std::size_t j = 1; j < uiCount; ++j)
    {
        // The turn from one frame to the next, expressed in the earlier frame. Entry 0 stays the
        // identity because the walk already starts with the first frame.
        vRelative[j] = Transposed(vFrames[j - 1]) * vFrames[j];
        vRelative[j].OrthoNormalize();
    }
    ComputeSpineFromCurve(vRelative);
    m_pHandDrawn->m_bSpineComputed = true;
}

// Walks the hand-drawn curve much like a trunk, but takes its step lengths and turns from the
// curve. It does not fork.
void CSpineNode::ComputeSpineFromCurve(const std::vector<OrlMatrix3>& vRelative)
{
    SetBifurcated(false);
    m_bBifurcationDrawn = false;
    if (m_pHandDrawnCurve == nullptr)
    {
        return;
    }
    const std::vector<OrlVec3>& vPoints = m_pHandDrawnCurve->m_vPoints;
    const int n = static_cast<int>(vPoints.size());
    if (n < 1)
    {
        return;
    }
    std::unique_ptr<std::vector<CSpineVertex>>& pSpine = m_apFrameSpines[PART_MAIN];
    if (pSpine == nullptr)
    {
        pSpine = std::make_unique<std::vector<CSpineVertex>>();
    }
    std::vector<CSpineVertex>& vPath = *pSpine;
    vPath.assign(static_cast<std::size_t>(n), CSpineVertex());
    m_afStopPercent = {{-1.0f, -1.0f, -1.0f}};
    // Has to come before the walk, where ApplyRollCorrection is called on each stored frame.
    ComputeConversionRollCorrection();

    m_fBaseRadius = GetRealRadius();
    const float fTipRadius = std::max(0.0f, m_fBaseRadius * RecordProfile(REC_BRANCH_RADIUS, 1.0f));
    const float R = RecordFloat(REC_SPINE_ROLL);
    const float c0 = RecordProfile(REC_SPINE_ROLL, 0.0f);
    float D = RecordFloat(REC_SPINE_DISTURBANCE);
    float J = RecordFloat(REC_SPINE_JINK_AMOUNT);
    float Jf = RecordFloat(REC_SPINE_JINK_FREQUENCY);
    if (!RecordBool(REC_SPINE_PERTURBANCE))
    {
        D = 0.0f;
        J = 0.0f;
        Jf = 0.0f;
    }
    else
    {
        D *= 45.0f;
        J *= 90.0f;
    }
    const unsigned int k = static_cast<unsigned int>(RecordSeed(REC_SPINE_DISTURBANCE_SEED));
    CRandom cDisturbance(k);
    CRandom cJink(k * 7u);
    // Follows the length, which ComputeHandDrawnSpine has already set, and comes before any sample
    // is placed.
    SetupWelding();

    OrlVec3 P = m_vecStartPosition;
    OrlMatrix3 F = m_pHandDrawnCurve->m_matFirstFrame;
    const OrlMatrix3 matInitial = F;
    const OrlVec3 d0 = m_matStartOrientation * OrlVec3::kUnitZ;
    const OrlVec3 d1 = F * OrlVec3::kUnitZ;
    const bool bForces = !m_vForceOffsetProperties.empty();
    bool bStop = false;
    for (int i = 0; i < n; ++i)
    {
        // A single point gives t = 0 instead of a division by zero.
        const float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
        CSpineVertex& cSample = vPath[static_cast<std::size_t>(i)];
        cSample.m_vPosition = P;
        const float r = cJink.GetNext();
        const float j = r < RecordProfile(REC_SPINE_JINK_FREQUENCY, t) * Jf
                            ? RecordProfile(REC_SPINE_JINK_AMOUNT, t) * J
                            : 0.0f;
        const OrlVec3 vecBefore = F.Column(2);
        if (bForces && !bStop)
        {
            // The pulls are evaluated once here, without the jittered iterations of the path walk.
            OrlVec3 d = dvkind::AddForcePulls(*this, F.Column(2), t, matInitial, P, F, d1, d0);
            d.Normalize();
            TurnFrame(F, F.Column(2), d);
        }
        if (R != 0.0f)
        {
            F.RotateZ((RecordProfile(REC_SPINE_ROLL, t) - c0) * R * 180.0f);
        }
        cSample.m_mFrame = F;
        // The correction goes into the stored copy only. F goes on without it, so the path itself
        // does not bend.
        ApplyRollCorrection(cSample.m_mFrame);
        const float dc = RecordProfile(REC_SPINE_DISTURBANCE, t);
        const float q1 = cDisturbance.GetNext();
        const float q2 = cJink.GetNext();
        const float q3 = cDisturbance.GetNext();
        const float q4 = cJink.GetNext();
        F.RotateY((2.0f * q1 - 1.0f) * D * dc + (2.0f * q2 - 1.0f) * j);
        F.RotateX((2.0f * q3 - 1.0f) * D * dc + (2.0f * q4 - 1.0f) * j);
        if (static_cast<std::size_t>(i) < vRelative.size())
        {
            // Applies the curve's turn after the frame has been stored. With no forces, roll or
            // disturbance, F now equals the curve's frame at this point and the next step leads to
            // the next point.
            F.MultiplyRight(vRelative[static_cast<std::size_t>(i)]);
        }
        // Each step is as long as the gap between the curve's points, so spacing is kept even when
        // forces bend the path. The last sample has no step.
        const float fStep =
            i + 1 < n
                ? vPoints[static_cast<std::size_t>(i + 1)].DistanceTo(vPoints[static_cast<std::size_t>(i)])
                : 0.0f;
        OrlVec3 N = P + F.Column(2) * fStep;
        if (bForces && !bStop)
        {
            for (std::size_t nLink = 0; nLink < m_vForceOffsetProperties.size(); ++nLink)
            {
                const SForceOffsetProperty& sLink = m_vForceOffsetProperties[nLink];
                if (sLink.m_pForce == nullptr || !sLink.IsEnabledForCompute(this, false))
                {
                    continue;
                }
                switch (CollideWithForce(sLink, nLink, F, vecBefore, P, fStep, fTipRadius,
                                         t * m_fComputedLength, t))
                {
                    case CForceObject::COLLISION_PRUNE:
                        // Ends the influence of forces for the remaining samples; the walk still
                        // places them all.
                        bStop = true;
                        break;
                    case CForceObject::COLLISION_STOP:
                        m_afStopPercent[PART_MAIN] = t;
                        break;
                    case CForceObject::COLLISION_REMOVE:
                        Destroy();
                        // The node has been destroyed, so the pass over the frames below is
                        // skipped.
                        return;
                    default:
                        break;
                }
                N = P + F.Column(2) * fStep;
            }
        }
        P = N;
    }

    // The frames follow the positions that came out.
    for (int j = 1; j < n; ++j)
    {
        CSpineVertex& cSample = vPath[static_cast<std::size_t>(j)];
        const OrlMatrix3& matPrevious = vPath[static_cast<std::size_t>(j - 1)].m_mFrame;
        if (j + 1 < n)
        {
            OrlVec3 z = vPath[static_cast<std::size_t>(j + 1)].m_vPosition - cSample.m_vPosition;
            z.Normalize();
            OrlVec3 y = z.Cross(matPrevious.Column(0));
            y.Normalize();
            OrlVec3 x = y.Cross(z);
            x.Normalize();
            // Two samples at one place, or a step along the previous X axis, give no usable axes;
            // the previous frame is then taken over.
            if (z.LengthSquared() > 0.0f && y.LengthSquared() > 0.0f)
            {
                cSample.m_mFrame = OrlMatrix3(x, y, z);
            }
            else
            {
                cSample.m_mFrame = matPrevious;
            }
            if (R != 0.0f)
            {
                // The roll is put on again because the rebuilt frame has lost it. The next frame
                // starts from the rolled X axis, so rolls add up along the spine.
                cSample.m_mFrame.RotateZ(
                    (RecordProfile(REC_SPINE_ROLL, static_cast<float>(j) / static_cast<float>(n - 1)) - c0) *
                    R * 180.0f);
            }
        }
        else
        {
            // The last sample has no direction of its own and ends with its predecessor's frame.
            cSample.m_mFrame = matPrevious;
        }
    }
    // The first frame is the one left from the walk, with its roll correction. It is only made
    // orthonormal here.
    vPath[0].m_mFrame.OrthoNormalize();
}
