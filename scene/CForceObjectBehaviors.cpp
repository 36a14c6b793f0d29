// What a Geometry force does to growth: the avoid and attract force actions, the collide actions of a
// spine segment (prune, stop, remove), obstruction (look-ahead, crawl over the surface, follow with noise
// and bounce, settle, give-up and final check) with its per-spine record and combined scene, and the
// cut tests of leaves and welded branches. Everything here runs on the workers of the node loops and
// only reads the committed scenes; each spine owns its obstruction record and its combined scene, so the
// noise and bounce draws never depend on other threads.

#include "scene/CForceObjectGeometry.h"

#include "framework/OrlConsole.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{
// The inner loop of one crawl iteration casts at most this many times, and the crawl and settle loops
// run at most this many iterations.
constexpr int c_nMaxInnerCasts = 9;
// The crawl counts from 1, so at this cap it makes at most 29 passes, while the settle loop,
// counting from 0, makes up to 30.
constexpr int c_nMaxIterationCap = 30;
// The crawl's cast origin moves on by this share of the segment length per cast.
constexpr float c_fCrawlAdvance = 0.01f;

// A zero-length or NaN input gives 0 degrees, which passes a deflection limit of zero or more. The
// cosine is clamped because rounding can carry it just past 1, where acos returns NaN.
float AngleDegrees(const OrlVec3& a, const OrlVec3& b)
{
    const float fDivisor = a.Length() * b.Length();
    if (!(fDivisor > 0.0f))
        return 0.0f;
    const float fCos = std::max(-1.0f, std::min(1.0f, a.Dot(b) / fDivisor));
    return std::acos(fCos) * 57.29578f;
}

// v made unit; a zero (or not finite) sum keeps the fallback direction.
OrlVec3 UnitOr(const OrlVec3& v, const OrlVec3& vecFallback)
{
    const float fLength = v.Length();
    if (!(fLength > 0.0f) || !std::isfinite(fLength))
        return vecFallback;
    return v * (1.0f / fLength);
}

// The direction from S to the point of the plane through Q with normal n that lies L from S, towards Q.
OrlVec3 PlaneStep(const OrlVec3& S, const OrlVec3& Q, const OrlVec3& n, float L, const OrlVec3& vecFallback)
{
    // S2 is the foot of the perpendicular from S onto the plane, which requires n to be of unit
    // length. The remaining leg h follows from Pythagoras: with L = 5 and the plane 3 away, h is 4
    // along the plane towards Q.
    const OrlVec3 S2 = S + n * n.Dot(Q - S);
    const OrlVec3 u = UnitOr(Q - S2, OrlVec3(0.0f, 0.0f, 0.0f));
    // fabs keeps the root real when the plane lies farther away than L. With L = 3 and a distance
    // of 5, h is again 4, and the result is then a direction through a point farther off than L.
    const float h = std::sqrt(std::fabs(L * L - (S - S2).LengthSquared()));
    return UnitOr(S2 + u * h - S, vecFallback);
}
} // namespace

// --- Force actions -----------------------------------------------------------------------------------------

void CForceObject::ComputeAvoidForce(bool bAlign, int nAxis, float fStrength, const OrlVec3& vecPosition,
                                     const OrlMatrix3& matFrame, const OrlVec3& /*vecReference*/,
                                     OrlVec3& vecOut) const
{
    // A negative strength is cut to no force here, which ComputeAttractForce does not do.
    if (fStrength < 0.0f)
    {
        vecOut = OrlVec3(0.0f, 0.0f, 0.0f);
        return;
    }
    if (!HasForceScene())
        return;
    OrlVec3 K;
    if (!MaClosestPoint(vecPosition, K, nullptr, FLT_MAX))
    {
        vecOut = OrlVec3(0.0f, 0.0f, 0.0f);
        return;
    }
    const float m = fStrength * ComputeFalloff(bAlign, (vecPosition - K).Length(), false);
    // A points from the surface to the position and is zero when the position lies on the surface,
    // so both modes then yield no force.
    const OrlVec3 A = UnitOr(vecPosition - K, OrlVec3(0.0f, 0.0f, 0.0f));
    if (bAlign)
    {
        vecOut = A * m;
        return;
    }
    // Without alignment the force steers the chosen frame axis instead of pushing the position.
    // The clamp keeps the column index within 0 to 2.
    const OrlVec3 G = matFrame.Column(std::min(std::max(nAxis, 0), 2));
    const float fToward = A.Dot(G);
    // An axis already pointing away from the closest point needs no steering.
    if (fToward > 0.0f)
    {
        vecOut = OrlVec3(0.0f, 0.0f, 0.0f);
        return;
    }
    // What is left of G after removing its part along A runs along the surface, and the force
    // grows as the axis turns to face the surface. An axis 60 degrees off the line to the closest
    // point has fToward = -0.5 and gets half of m. Exactly head-on nothing is left of G, so the
    // force is zero.
    vecOut = UnitOr(G - A * fToward, OrlVec3(0.0f, 0.0f, 0.0f)) * (m * -fToward);
}

void CForceObject::ComputeAttractForce(bool bAlign, int nAxis, float fStrength, const OrlVec3& vecPosition,
                                       const OrlMatrix3& matFrame, const OrlVec3& vecReference,
                                       OrlVec3& vecOut) const
{
    // Zeroed first, so that a missing scene or closest point leaves no force.
    vecOut = OrlVec3(0.0f, 0.0f, 0.0f);
    OrlVec3 K;
    if (!HasForceScene() || !MaClosestPoint(vecPosition, K, nullptr, FLT_MAX))
        return;
    const float m = fStrength * ComputeFalloff(bAlign, (vecPosition - K).Length(), false);
    const OrlVec3 T = UnitOr(K - vecPosition, OrlVec3(0.0f, 0.0f, 0.0f));
    if (!bAlign)
    {
        vecOut = T * m;
        return;
    }
    // The aligned force is perpendicular to both the reference and the direction to the geometry.
    // Its sign is arbitrary after the cross product, so it is flipped to agree with the chosen
    // frame axis. A reference parallel to T gives a zero cross product and no force.
    OrlVec3 B = UnitOr(vecReference.Cross(T), OrlVec3(0.0f, 0.0f, 0.0f));
    if (B.Dot(matFrame.Column(std::min(std::max(nAxis, 0), 2))) < 0.0f)
        B = -B;
    vecOut = B * m;
}

// --- Segment tests -----------------------------------------------------------------------------------------

int CForceObject::Collide(const OrlVec3& vecReference, const OrlVec3& vecPosition, OrlVec3& vecDirection,
                          float fStep, float fRadiusHere, float fRadiusNext, float /*fDistance*/,
                          int nBehavior, bool& bHit, bool& bTookPart)
{
    bHit = false;
    if (m_sCompute.m_nType != FORCE_GEOMETRY)
        return COLLISION_NONE;
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one. exchange returns the previous value, so the message is printed for the first bad index
    // and then stays quiet.
    if (nBehavior < 0 || static_cast<std::size_t>(nBehavior) >= m_vBehaviors.size())
    {
        if (!m_bToldBehaviorIndex.exchange(true))
            OrlError("[INTERNAL] behavior index out of bounds.\n");
        return COLLISION_NONE;
    }
    int r = 0;
    switch (m_vBehaviors[static_cast<std::size_t>(nBehavior)].m_nCollideAction)
    {
        case 0:
            return COLLISION_NONE;
        case 1:
            // Action 1 reports that the force took part but tests nothing here. bTookPart is never
            // cleared in this method, so the caller has to initialise it.
            bTookPart = true;
            return COLLISION_NONE;
        case 2:
            bTookPart = true;
            r = MaCollidePrune(vecReference, vecPosition, vecDirection, fStep, fRadiusHere, fRadiusNext);
            bHit = r != 0;
            return r;
        case 3:
            bTookPart = true;
            r = MaCollideStop(vecReference, vecPosition, vecDirection, fStep, fRadiusHere, fRadiusNext);
            bHit = r != 0;
            return r;
        case 4:
            // Removal uses the same geometric test as stop and differs in the answer it returns.
            if (MaCollideStop(vecReference, vecPosition, vecDirection, fStep, fRadiusHere, fRadiusNext) ==
                COLLISION_STOP)
            {
                bHit = true;
                return COLLISION_REMOVE;
            }
            return COLLISION_NONE;
        default:
            OrlError("[INTERNAL ERROR - '%s']Invalid collision type.\n", GetName().c_str());
            return COLLISION_NONE;
    }
}

namespace
{
// The distance to the first hit of the ray (S, d) in the force's own scene, FLT_MAX without one.
float FirstHit(const CForceObject& cForce, const OrlVec3& S, const OrlVec3& d)
{
    OrlVec3 H;
    if (!cForce.MaCastRay(nullptr, S, d, &H, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false))
        return FLT_MAX;
    // The result is counted in lengths of d, not in world units: a hit 6 away along a d of length
    // 2 gives 3. That matches the callers, which place the segment end at position + direction *
    // fStep. A zero direction counts as no hit.
    const float fLength = d.Length();
    return fLength > 0.0f ? (H - S).Length() / fLength : FLT_MAX;
}

// The distance of the point to the force's geometry, FLT_MAX when none is found.
float Clearance(const CForceObject& cForce, const OrlVec3& P)
{
    OrlVec3 K;
    return cForce.MaClosestPoint(P, K, nullptr, FLT_MAX) ? (K - P).Length() : FLT_MAX;
}
} // namespace

// Turns the yes or no of MaSegmentHits into the prune answer; the radii have no influence on it.
int CForceObject::MaCollidePrune(const OrlVec3& vecReference, const OrlVec3& vecPosition,
                                 const OrlVec3& vecDirection, float fStep, float fRadiusHere,
                                 float fRadiusNext) const
{
    return MaSegmentHits(vecReference, vecPosition, vecDirection, fStep, fRadiusHere, fRadiusNext) != 0
               ? COLLISION_PRUNE
               : COLLISION_NONE;
}

int CForceObject::MaSegmentHits(const OrlVec3& /*vecReference*/, const OrlVec3& vecPosition,
                                const OrlVec3& vecDirection, float fStep, float /*fRadiusHere*/,
                                float /*fRadiusNext*/) const
{
    if (!HasForceScene())
        return 0;
    // A miss comes back as FLT_MAX and so fails this comparison without a separate flag.
    if (FirstHit(*this, vecPosition, vecDirection) < fStep)
        return 1;
    // The end must also keep a full step of clearance. With fStep = 2 and the surface 1.5 from the
    // end, the segment counts as hit although its ray met nothing.
    return Clearance(*this, vecPosition + vecDirection * fStep) < fStep ? 1 : 0;
}

// Unlike the prune test, the end needs just fRadiusNext of clearance rather than a whole step, so
// a thin spine may come close to the surface.
int CForceObject::MaCollideStop(const OrlVec3& /*vecReference*/, const OrlVec3& vecPosition,
                                const OrlVec3& vecDirection, float fStep, float /*fRadiusHere*/,
                                float fRadiusNext) const
{
    if (!HasForceScene())
        return COLLISION_NONE;
    const float t = FirstHit(*this, vecPosition, vecDirection);
    // The ray must be free for the larger of the two lengths: with fStep = 1 and fRadiusNext =
    // 1.5, a hit at 1.2 stops the segment although it lies beyond its end.
    if (t < fRadiusNext || t < fStep)
        return COLLISION_STOP;
    return Clearance(*this, vecPosition + vecDirection * fStep) < fRadiusNext ? COLLISION_STOP
                                                                              : COLLISION_NONE;
}

// --- Obstruction -------------------------------------------------------------------------------------------

int CForceObject::MaCollideObstruct(const OrlVec3& a, const OrlVec3& S, OrlVec3& d, float L, float r0,
                                    float r1, float fGrown, SObstruct* pRecord, bool& bDeflected,
                                    bool& bTooBent, OrlVec3* pContact)
{
    // The direction d is reworked in place through the steps below, while a stays fixed as the
    // reference that the deflection limit is measured from. The answer is no collision, a changed
    // direction, or the record's give-up action passed on as it is.
    int nAnswer = COLLISION_NONE;
    bDeflected = false;
    bTooBent = false;
    if (pRecord == nullptr)
        return nAnswer;
    const SGeometry& g = *m_pGeometry;
    if (!g.m_bGeneratorSource && g.m_nMeshGeomID == -1)
        return nAnswer;
    // A force whose scene is not ready obstructs nothing (its node is told "Geometry Force not ready").
    if (!HasForceScene())
        return nAnswer;
    // BuildSuperScene must have run on the record beforehand; when it could not create a scene the
    // pointer is still null and the call ends here.
    if (pRecord->m_pSuperScene == nullptr)
    {
        OrlError("[INTERNAL] Superscene not initialized for obstruction.\n");
        return nAnswer;
    }
    SObstruct& r = *pRecord;
    RTCSceneTy* pSuper = r.m_pSuperScene;
    const int nGiveUp = r.m_nGiveUpAction;
    // Give-up actions 2 to 4 end the call as soon as they are chosen. Other values go on to the
    // final check, which can still replace the answer.
    const auto fnGiveUpReturns = [nGiveUp]() { return nGiveUp >= 2 && nGiveUp <= 4; };

    // 2. Look-ahead: the probes look M + 1 down to 2 lengths ahead; the nearest, applied last, weighs most.
    if (r.m_bEnabled && r.m_nLookAhead > 0)
    {
        const int M = r.m_nLookAhead;
        for (int k = M; k >= 1; --k)
        {
            // A probe runs on the record itself, disabled, and leaves it as it was: it changes only the
            // bounce, the bounce draws and the kept-failure mark, which are put back (instead of a copy of
            // the whole record, which holds the scene once more and copies its force lists).
            const float fBounce = r.m_fBounce;
            const float fBounceRecoveryStep = r.m_fBounceRecoveryStep;
            const CRandom cBounceRandom = r.m_cBounceRandom;
            const bool bKeptFailure = r.m_bKeptFailure;
            // Disabling the record keeps the recursion one level deep, because the probe then
            // skips its own look-ahead. It also skips the settle loop and reports trouble as a
            // changed direction instead of giving up.
            r.m_bEnabled = false;
            OrlVec3 d2 = d;
            bool bPrivate = false;
            const int nProbe = MaCollideObstruct(a, S, d2, static_cast<float>(k + 1) * L, r0, r1, fGrown, &r,
                                                 bDeflected, bPrivate, nullptr);
            r.m_bEnabled = true;
            r.m_fBounce = fBounce;
            r.m_fBounceRecoveryStep = fBounceRecoveryStep;
            r.m_cBounceRandom = cBounceRandom;
            r.m_bKeptFailure = bKeptFailure;
            if (nProbe != 0)
                nAnswer = COLLISION_DIRECTION_CHANGED;
            // With M = 3 the probes reach 4, 3 and 2 lengths ahead and pull d towards their result
            // by 0.25, 0.5 and 0.75. Each probe starts from the d left by the one before it.
            d = UnitOr(d + (d2 - d) * (1.0f - static_cast<float>(k) / static_cast<float>(M + 1)), d);
        }
    }

    // 3. Crawl.
    const int N = std::min(r.m_nMaxIterations, c_nMaxIterationCap);
    // O is the moving cast origin. It is not reset between crawl passes, whereas distances and
    // plane steps are still taken from S.
    OrlVec3 O = S;
    // The crawl's first cast, from S along d as it was then: the final check casts that same ray again
    // when the direction has not changed since, and takes this answer instead.
    bool bFirstCast = false;
    bool bFirstHit = false;
    OrlVec3 vecFirstDirection;
    OrlVec3 vecFirstHit;
    bool bFrontHit = false;
    bool bSkippedBackFace = false;
    bool bObstructed = false;
    bool bReported = false;
    int nTotalHits = 0;
    // Keeps the first contact point of the call and ignores later ones. Probes pass no pContact,
    // so they report none.
    const auto fnReport = [&](const OrlVec3& H)
    {
        if (!bReported && pContact != nullptr && r.m_bEnabled && r.m_bDebug)
        {
            *pContact = H;
            bReported = true;
        }
    };
    if (r.m_nMaxIterations >= 2)
    {
        // Each pass gathers the surfaces met along d, averages the directions that would clear
        // them, and casts again along the new d. The counter advances after a pass with hits; a
        // pass without any ends the crawl.
        for (int i = 1; i < N;)
        {
            OrlVec3 vecCandidates(0.0f, 0.0f, 0.0f);
            OrlVec3 vecNormals(0.0f, 0.0f, 0.0f);
            int nCount = 0;
            unsigned int uiLastGeometry = ~0u;
            unsigned int uiLastTriangle = ~0u;
            for (int j = 1;; ++j)
            {
                OrlVec3 H;
                OrlVec3 n;
                unsigned int uiGeometry = 0;
                unsigned int uiTriangle = 0;
                const bool bHit = MaCastRay(pSuper, O, d, &H, &n, nullptr, nullptr, nullptr, &uiGeometry,
                                            &uiTriangle, r.m_bSkipBackFaces);
                if (!bFirstCast)
                {
                    bFirstCast = true;
                    bFirstHit = bHit;
                    vecFirstDirection = d;
                    vecFirstHit = H;
                }
                if (!bHit)
                    break;
                // The small advance lets a later cast get past a surface close to the origin and
                // find the one behind it.
                O = O + d * (c_fCrawlAdvance * L);
                // Meeting the same triangle twice in a row means the advance uncovered nothing
                // new, so the pass ends. Once a back face has been skipped this test is off for
                // the rest of the call, and the cast count limits the pass instead.
                if (uiGeometry == uiLastGeometry && uiTriangle == uiLastTriangle && !bSkippedBackFace)
                    break;
                // Hits beyond the segment's reach do not matter yet. With L = 1, r1 = 0.2 and a
                // tolerance factor of 1.5, anything 1.3 or more from S ends the pass.
                if ((H - S).Length() >= r1 * r.m_fToleranceFactor + L)
                {
                    uiLastGeometry = uiGeometry;
                    uiLastTriangle = uiTriangle;
                    break;
                }
                fnReport(H);
                // A normal pointing along d means the surface was met from behind.
                if (d.Dot(n) >= 0.0f)
                {
                    if (r.m_bSkipBackFaces)
                    {
                        uiLastGeometry = uiGeometry;
                        uiLastTriangle = uiTriangle;
                        bSkippedBackFace = true;
                        if (j <= c_nMaxInnerCasts)
                            continue;
                        break;
                    }
                    // Turned to face the incoming ray, so that the offset by r0 below lands on the
                    // side the ray came from.
                    n = -n;
                }
                else
                {
                    bFrontHit = true;
                }
                // The plane is lifted off the surface by the spine's radius, so that its skin
                // rather than its centre line runs along the surface.
                const OrlVec3 Q = H + n * r0;
                vecCandidates = vecCandidates + PlaneStep(S, Q, n, L, d);
                vecNormals = vecNormals + n;
                ++nCount;
                uiLastGeometry = uiGeometry;
                uiLastTriangle = uiTriangle;
                // The test follows the cast, so the tenth hit of a pass is still counted before
                // the loop ends.
                if (j > c_nMaxInnerCasts)
                    break;
            }
            if (nCount == 0)
                break;
            // In a corner several planes contribute, and their average steers between them. If
            // they cancel out, UnitOr keeps the old d.
            const float fInverse = 1.0f / static_cast<float>(nCount);
            const OrlVec3 vecAverage = UnitOr(vecCandidates * fInverse, d);
            const OrlVec3 vecNormal = UnitOr(vecNormals * fInverse, vecAverage);
            // The first pass follows the surface alone; later ones lean more and more towards the
            // normal to get clear of it. With N = 10 the sixth pass goes halfway.
            d = UnitOr(vecAverage +
                           (vecNormal - vecAverage) * (static_cast<float>(i - 1) / static_cast<float>(N)),
                       d);
            // Sliding can send the spine back the way it came, and the reverse then runs along the
            // surface the other way: 150 degrees from a becomes 30. The limit is checked again at
            // the end, as a reversal need not satisfy it.
            if (AngleDegrees(a, d) > r.m_fDeflectionLimit)
                d = -d;
            nTotalHits += nCount;
            bObstructed = true;
            ++i;
        }
        // When skipped back faces are all the crawl met, nothing blocks the segment, and
        // following, settling and the final check are left out. Changes made to d by the
        // look-ahead remain.
        if (!bFrontHit && bSkippedBackFace)
        {
            bDeflected = false;
            return nAnswer;
        }
    }

    // 4. Follow the surface, turned by the follow angle and its noise; perhaps start a bounce.
    OrlVec3 E = S + d * L;
    OrlVec3 K;
    // r0 must be positive because the distance is divided by half of it below.
    if (r.m_fFollowStrength > 0.0f && r0 > 0.0f && MaClosestPoint(E, K, &r, FLT_MAX))
    {
        // The pull fades from full at a distance of r0 to none at 1.5 * r0. With r0 = 2 and the
        // end 2.5 from the surface, x is 0.5 and w is 0.25.
        const float x = ((E - K).Length() - r0) / (0.5f * r0);
        const float w = x >= 1.0f ? 0.0f : (x > 0.0f ? (1.0f - x) * (1.0f - x) : 1.0f);
        OrlVec3 n;
        OrlVec3 b(0.0f, 0.0f, 0.0f);
        // The closest-point query gives a position but no orientation, so a ray towards K fetches
        // the normal n and the direction b to follow.
        if (MaCastRay(pSuper, E, UnitOr(K - E, d), nullptr, &n, nullptr, &b, nullptr, nullptr, nullptr,
                      false))
        {
            const float fPhi = r.ComputeFollowAngle();
            if (fPhi != 0.0f)
            {
                OrlMatrix3 matTurn(true);
                matTurn.Rotate(n, fPhi);
                b = matTurn * b;
            }
            d = UnitOr(d + b * (r.m_fFollowStrength * w), d);
            // E has to follow d, since the settle loop starts from it.
            E = S + d * L;
        }
        // A bounce starts when none is running and the end practically touches: w above 0.9 means
        // a distance under about 1.026 * r0.
        if (r.m_fBounceChance > 0.0f && r.m_fBounce <= 0.0f && w > 0.9f)
        {
            const float v = r.ComputeBounce();
            // Replaces the height that ComputeBounce stored with the one it returned, which
            // includes the current strength factor. A failed draw stores 0, leaving the next
            // segment free to try again.
            r.m_fBounce = v;
            // With both recovery factors at 1 the step is a twentieth of the bounce.
            r.m_fBounceRecoveryStep = v * r.m_fBounceRecovery * r.m_fCurrentBounceRecovery * 0.05f;
        }
    }

    // 5. Settle: push the end out of the geometry.
    const bool bOk = nTotalHits > 0 ? (0.1f * L > r0) : true;
    bool bUnresolved = false;
    // bG decides in step 6 whether a small deflection may still pass as a plain change of
    // direction. After crawl hits bOk requires a thin spine: with L = 1 a radius of 0.05 qualifies
    // and 0.2 does not.
    bool bG = bOk;
    if (r.m_bEnabled && r.m_nMaxIterations > 0)
    {
        bool bDone = false;
        for (int k = 0; k < N && !bDone; ++k)
        {
            if (!MaClosestPoint(E, K, &r, FLT_MAX))
            {
                bUnresolved = !bOk || bObstructed;
                bG = bOk;
                bDone = true;
            }
            else if ((E - K).Length() >= r1 * r.m_fToleranceFactor)
            {
                // Even with the end clear, an earlier contact leaves bUnresolved set, so that step
                // 6 compares the new direction with the limit and reports the change.
                bUnresolved = bObstructed;
                bG = true;
                bDone = true;
            }
            else
            {
                fnReport(K);
                const OrlVec3 n = UnitOr(E - K, d);
                const OrlVec3 Q = K + n * r0;
                // The end is moved to the plane that lies r0 outside the closest point, keeping
                // the segment length where that plane is within reach. Another surface may now be
                // nearer, hence the repeat.
                d = PlaneStep(S, Q, n, L, d);
                E = S + d * L;
                bObstructed = true;
            }
        }
        // All passes were used up with the end still too close after the last test.
        if (!bDone)
        {
            bUnresolved = true;
            bG = bOk;
        }
    }
    else
    {
        // Probes and records without iterations do not settle, so the crawl result alone decides.
        bUnresolved = bObstructed || !bOk;
        bG = bOk;
    }

    // 6. Give up.
    if (bUnresolved)
    {
        if (!r.m_bEnabled)
        {
            nAnswer = COLLISION_DIRECTION_CHANGED;
        }
        else if (bG)
        {
            if (AngleDegrees(a, d) > r.m_fDeflectionLimit)
            {
                bTooBent = true;
                // Action 0 has no answer of its own to show that the obstruction failed, so the
                // record carries the mark until Init clears it.
                if (nGiveUp == 0)
                    r.m_bKeptFailure = true;
                nAnswer = nGiveUp;
                if (fnGiveUpReturns())
                    return nAnswer;
            }
            else
            {
                nAnswer = COLLISION_DIRECTION_CHANGED;
            }
        }
        else
        {
            // A spine too thick for its step gives up whatever its angle is.
            nAnswer = nGiveUp;
            if (fnGiveUpReturns())
                return nAnswer;
            if (nGiveUp == 0)
                r.m_bKeptFailure = true;
        }
    }

    // 7. Final check along the chosen direction.
    OrlVec3 H = vecFirstHit;
    // Reusing the first answer is valid because that cast also started at S, in the same scene and
    // with the same back-face setting. The bitwise comparison accepts no nearly equal direction;
    // at worst it costs one more cast.
    const bool bFinalHit = bFirstCast && std::memcmp(&d, &vecFirstDirection, sizeof(OrlVec3)) == 0
                               ? bFirstHit
                               : MaCastRay(pSuper, S, d, &H, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           nullptr, r.m_bSkipBackFaces);
    // A surface still crossing the segment overrides whatever the earlier steps answered, a
    // changed direction included.
    if (bFinalHit && (H - S).Length() < L)
    {
        nAnswer = nGiveUp;
        if (nGiveUp == 0)
            r.m_bKeptFailure = true;
    }
    if (AngleDegrees(a, d) <= r.m_fDeflectionLimit)
    {
        if (nAnswer == COLLISION_DIRECTION_CHANGED)
            bDeflected = true;
        return nAnswer;
    }
    // 8. Too bent.
    if (nGiveUp == 0)
        r.m_bKeptFailure = true;
    // Being over the limit replaces the answer even when nothing was hit, so a look-ahead turn can
    // lead to giving up as well.
    bTooBent = true;
    nAnswer = nGiveUp;
    if (nAnswer == COLLISION_DIRECTION_CHANGED)
        bDeflected = true;
    return nAnswer;
}

// Tells whether a leaf or branch is cut, either by a surface crossing its length or by one within
// fRadius of its start. Unless bAnyHit is set, a crossing counts only where the normal points
// along the direction, as when leaving a closed mesh.
bool CForceObject::NipIt(const OrlVec3& vecPosition, const OrlVec3& vecDirection, float fLength,
                         float fRadius, bool bAnyHit, OrlVec3* pHit, OrlVec3* pNormal)
{
    const SGeometry& g = *m_pGeometry;
    if (m_sCompute.m_nType != FORCE_GEOMETRY || (!g.m_bGeneratorSource && g.m_nMeshGeomID == -1) ||
        !HasForceScene())
        return false;
    OrlVec3 H;
    OrlVec3 n;
    if (MaCastRay(nullptr, vecPosition, vecDirection, &H, &n, nullptr, nullptr, nullptr, nullptr, nullptr,
                  false))
    {
        // Both outputs are filled for a hit at any distance, even when the answer is false, and
        // stay untouched when the ray misses. A true answer from the radius test therefore does
        // not promise a hit point.
        if (pHit != nullptr)
            *pHit = H;
        if (pNormal != nullptr)
            *pNormal = n;
        if ((H - vecPosition).Length() < fLength && (bAnyHit || n.Dot(vecDirection) >= 0.0f))
            return true;
    }
    OrlVec3 K;
    if (!MaClosestPoint(vecPosition, K, nullptr, FLT_MAX))
        return false;
    return (vecPosition - K).Length() < fRadius;
}

bool CForceObject::MaNewPositionConflicts(const OrlVec3& vecOld, const OrlVec3& vecNew, float fRadius,
                                          SObstruct* pRecord) const
{
    const SGeometry& g = *m_pGeometry;
    if (pRecord == nullptr || (!g.m_bGeneratorSource && g.m_nMeshGeomID == -1) ||
        pRecord->m_pSuperScene == nullptr)
        return false;
    const OrlVec3 vecWay = UnitOr(vecNew - vecOld, OrlVec3(0.0f, 0.0f, 0.0f));
    if (MaCastRay(pRecord->m_pSuperScene, vecOld, vecWay, nullptr, nullptr, nullptr, nullptr, nullptr,
                  nullptr, nullptr, pRecord->m_bSkipBackFaces))
        return true;
    OrlVec3 K;
    // Finding no closest point counts as a conflict here, while NipIt answers false in that case.
    // A distance exactly equal to fRadius is a conflict too.
    if (!MaClosestPoint(vecNew, K, pRecord, FLT_MAX))
        return true;
    return (K - vecNew).Length() <= fRadius;
}

// --- The obstruction record --------------------------------------------------------------------------------

void CForceObject::SObstruct::Init(unsigned int uiSeed, unsigned int uiSecondSeed)
{
    m_uiSeed = uiSeed;
    m_uiSecondSeed = uiSecondSeed;
    m_fBounce = 0.0f;
    m_bKeptFailure = false;
    // Noise and bounce have separate generators, so the number of bounce draws cannot shift the
    // noise. The generator must be seeded before the noise is initialised from it.
    m_cNoiseRandom = CRandom(uiSeed);
    m_cNoise.Init(&m_cNoiseRandom);
    m_cBounceRandom = CRandom(uiSecondSeed);
}

// Turbulence scales the position in the noise, so a higher value makes the angle vary faster along
// m_fCurrentFraction. The method changes nothing in the record, which is why the look-ahead has no
// noise state to put back.
float CForceObject::SObstruct::ComputeFollowAngle() const
{
    return m_fFollowAngle + m_fFollowNoiseAmount * m_fCurrentFollowNoiseAmount *
                                m_cNoise.Noise(m_fCurrentFraction * m_fFollowNoiseTurbulence *
                                               m_fCurrentFollowNoiseTurbulence);
}

// A failed chance uses one random number and a successful one two, so adding or reordering draws
// changes all later bounces of the spine.
float CForceObject::SObstruct::ComputeBounce()
{
    const float r1 = m_cBounceRandom.GetNext();
    if (!(m_fBounceChance * m_fCurrentBounceChance > r1))
        return 0.0f;
    const float r2 = m_cBounceRandom.GetNext();
    // Variation lowers the strength by a random share: strength 2, variation 0.25 and r2 = 0.5
    // give 1.5 + 0.25 = 1.75. A variation above 1 can make the sum negative, hence the cut to
    // zero.
    float h = m_fBounceStrength * (1.0f - m_fBounceVariation) + r2 * m_fBounceVariation * m_fBounceStrength;
    if (h < 0.0f)
        h = 0.0f;
    m_fBounce = h;
    return h * m_fCurrentBounceStrength;
}

void CForceObject::SObstruct::BuildSuperScene()
{
    // Drops the previous scene first, so the record can be rebuilt without leaking a reference.
    EndSuperScene();
    // One obstructing force: the scene it keeps for that (the same scene), shared with the other spines.
    if (m_vObstructingForces.size() == 1 && m_vObstructingForces[0] != nullptr &&
        m_vObstructingForces[0]->m_pGeometry->m_hSoloSuperScene != nullptr)
    {
        const SGeometry& g = *m_vObstructingForces[0]->m_pGeometry;
        // EndSuperScene releases one reference per record, so sharing the scene has to take one
        // here.
        rtcRetainScene(g.m_hSoloSuperScene);
        m_pSuperScene = reinterpret_cast<RTCSceneTy*>(g.m_hSoloSuperScene);
        m_pSceneEntryBlock = g.m_pSoloEntryBlock;
        m_vSceneEntries = *m_pSceneEntryBlock;
        m_bSceneBuilt = true;
        return;
    }
    // One entry per force in list order; a force that is skipped below keeps its default entry.
    m_vSceneEntries.assign(m_vObstructingForces.size(), SInstanceUserData());
    // The device of a force whose scene exists (made on the computing thread, never here).
    RTCDevice hDevice = nullptr;
    for (const CForceObject* pForce : m_vObstructingForces)
        if (pForce != nullptr && pForce->m_pGeometry->m_pForceScene != nullptr)
        {
            hDevice = pForce->m_pGeometry->m_hDevice;
            break;
        }
    RTCScene hSuper = NewForceScene(hDevice);
    if (hSuper == nullptr)
        return;
    // The block gets its full size now because the instances store the addresses of its elements;
    // growing it later would leave those pointers dangling.
    m_pSceneEntryBlock = std::make_shared<std::vector<SInstanceUserData>>(m_vObstructingForces.size());
    for (std::size_t i = 0; i < m_vObstructingForces.size(); ++i)
    {
        const CForceObject* pForce = m_vObstructingForces[i];
        RTCSceneTy* pScene = pForce != nullptr ? pForce->MaGetSceneForSuper() : nullptr;
        if (pScene == nullptr)
            continue;
        RTCGeometry hInstance = rtcNewGeometry(hDevice, RTC_GEOMETRY_TYPE_INSTANCE);
        if (hInstance == nullptr)
            continue;
        rtcSetGeometryInstancedScene(hInstance, reinterpret_cast<RTCScene>(pScene));
        rtcSetGeometryTimeStepCount(hInstance, 1);
        // Skins are in world space already: their instance keeps the identity.
        const OrlMatrix4 matIdentity(true);
        rtcSetGeometryTransform(hInstance, 0, RTC_FORMAT_FLOAT4X4_COLUMN_MAJOR,
                                pForce->m_pGeometry->m_bGeneratorSource
                                    ? matIdentity.Data()
                                    : pForce->MaGetTransformForSuper().Data());
        m_vSceneEntries[i] = pForce->MaGetUserDataForSuper();
        (*m_pSceneEntryBlock)[i] = m_vSceneEntries[i];
        rtcSetGeometryUserData(hInstance, &(*m_pSceneEntryBlock)[i]);
        rtcCommitGeometry(hInstance);
        // Embree hands out the geometry id itself, so after a skipped force it no longer equals i.
        // The attached scene holds its own reference, which allows the release that follows.
        rtcAttachGeometry(hSuper, hInstance);
        rtcReleaseGeometry(hInstance);
    }
    // Embree needs the commit before the scene can be queried, so the pointer is published
    // afterwards.
    rtcCommitScene(hSuper);
    m_pSuperScene = reinterpret_cast<RTCSceneTy*>(hSuper);
    m_bSceneBuilt = true;
}

// May be called repeatedly, as the pointer is cleared after the release. The scene goes before the
// entry block its instances point into; records sharing both keep them alive through their own
// references.
void CForceObject::SObstruct::EndSuperScene()
{
    if (m_pSuperScene != nullptr)
        rtcReleaseScene(reinterpret_cast<RTCScene>(m_pSuperScene));
    m_pSuperScene = nullptr;
    m_pSceneEntryBlock.reset();
    m_bSceneBuilt = false;
}

// The assignment releases whatever scene the target holds, so m_pSuperScene must already be null
// when this body runs.
CForceObject::SObstruct::SObstruct(const SObstruct& sOther)
{
    *this = sOther;
}

// Copies share the combined scene by reference count instead of rebuilding it. The members are
// listed by hand, so a new field has to be added here or copies will silently lose it.
CForceObject::SObstruct& CForceObject::SObstruct::operator=(const SObstruct& sOther)
{
    if (this == &sOther)
        return *this;
    if (sOther.m_pSuperScene != nullptr)
        rtcRetainScene(reinterpret_cast<RTCScene>(sOther.m_pSuperScene));
    EndSuperScene();
    m_nMaxIterations = sOther.m_nMaxIterations;
    m_fToleranceFactor = sOther.m_fToleranceFactor;
    m_fDeflectionLimit = sOther.m_fDeflectionLimit;
    m_fFollowStrength = sOther.m_fFollowStrength;
    m_fFollowAngle = sOther.m_fFollowAngle;
    m_nGiveUpAction = sOther.m_nGiveUpAction;
    m_nLookAhead = sOther.m_nLookAhead;
    m_vObstructingForces = sOther.m_vObstructingForces;
    m_bSkipBackFaces = sOther.m_bSkipBackFaces;
    m_fFollowNoiseAmount = sOther.m_fFollowNoiseAmount;
    m_fFollowNoiseTurbulence = sOther.m_fFollowNoiseTurbulence;
    m_fBounceChance = sOther.m_fBounceChance;
    m_fBounceStrength = sOther.m_fBounceStrength;
    m_fBounceRecovery = sOther.m_fBounceRecovery;
    m_fBounceVariation = sOther.m_fBounceVariation;
    m_fCurrentFollowNoiseAmount = sOther.m_fCurrentFollowNoiseAmount;
    m_fCurrentFollowNoiseTurbulence = sOther.m_fCurrentFollowNoiseTurbulence;
    m_fCurrentBounceChance = sOther.m_fCurrentBounceChance;
    m_fCurrentBounceStrength = sOther.m_fCurrentBounceStrength;
    m_fCurrentBounceRecovery = sOther.m_fCurrentBounceRecovery;
    m_fCurrentFraction = sOther.m_fCurrentFraction;
    m_fBounce = sOther.m_fBounce;
    m_fBounceRecoveryStep = sOther.m_fBounceRecoveryStep;
    m_bKeptFailure = sOther.m_bKeptFailure;
    m_bEnabled = sOther.m_bEnabled;
    m_bDebug = sOther.m_bDebug;
    m_bDebugStep = sOther.m_bDebugStep;
    m_uiSeed = sOther.m_uiSeed;
    m_uiSecondSeed = sOther.m_uiSecondSeed;
    m_bSceneBuilt = sOther.m_bSceneBuilt;
    m_pSuperScene = sOther.m_pSuperScene;
    m_vSceneEntries = sOther.m_vSceneEntries;
    // Shared rather than duplicated, because the scene's instances point into this very block.
    m_pSceneEntryBlock = sOther.m_pSceneEntryBlock;
    m_cNoiseRandom = sOther.m_cNoiseRandom;
    m_cNoise = sOther.m_cNoise;
    m_cBounceRandom = sOther.m_cBounceRandom;
    return *this;
}

CForceObject::SObstruct::~SObstruct()
{
    EndSuperScene();
}
