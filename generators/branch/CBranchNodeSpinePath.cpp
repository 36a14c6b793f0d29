// The procedural spine of a branch: its initial orientation and length, the step-by-step walk that turns
// a running frame by the branch's shaping influences, and the break decision.

#include "generators/branch/CBranchNode.h"
#include "generators/branch/CBranchNodeWalk.h"
#include "generators/kind/DirectionRounding.h"
#include "generators/kind/SpineInfo.h"

#include "model/document/CMessageCatalogue.h"
#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"
#include "model/node/STimelineData.h"

#include "framework/CNoise.h"
#include "framework/CRandom.h"
#include "framework/OrlMatrix.h"

#include "geometry/CSkin.h"

#include <algorithm>
#include <cmath>

namespace
{
// The largest "Segments:Accuracy" (the top of its range).
constexpr int c_nMaxSpineSamples = 100000;
constexpr float c_fRadiansToDegrees = 57.2957795f;
// Turns below this many degrees are not taken.
constexpr float c_fSmallestTurn = 0.0001f;
// Force strengths above this count as strong.
constexpr float c_fStrongForce = 3.0f;
// The jitter of repeated force evaluations restarts from this seed at every step.
constexpr unsigned int c_uiForceJitterSeed = 444;

// The values are cast straight to EMessage in ReportMessage, so each must equal the number of its
// message there; renumbering one here makes the branch report a different message.
enum EMessages
{
    MSG_PARENT_TOO_SHORT = 17,
    MSG_EXTENSION_ZERO_LENGTH = 18,
    MSG_KILL_RATIO = 19,
    MSG_GROUND_ON_EXTENSION = 20,
    MSG_LATE_NOISE_DISABLED = 21,
    MSG_CRAWL_KEPT = 39,
    MSG_STRONG_FORCES = 47
};

void ReportMessage(CNode& cNode, int nMessage)
{
    cNode.ReportNewMessage(static_cast<EMessage>(nMessage));
}

// The angle between two vectors in degrees, exact also for the small turns of a branch's walk: 0 when
// either has no length, 180 for opposite vectors.
float AngleBetween(const OrlVec3& a, const OrlVec3& b)
{
    // Written as a negated comparison so that a NaN length also ends here with 0, which callers
    // take as nothing to turn.
    if (!(a.Length() * b.Length() > 0.0f))
    {
        return 0.0f;
    }
    // The cap matters because BranchTurnFrameToward tests for exactly 180, and rounding in the
    // conversion from radians could otherwise land just above it.
    return std::min(dvkind::TurnAngleRadians(a, b) * c_fRadiansToDegrees, 180.0f);
}
} // namespace

// A unit axis perpendicular to vecDirection, for turns between opposite directions, where the cross
// product gives no axis.
OrlVec3 BranchPerpendicularAxis(const OrlVec3& vecDirection)
{
    const OrlVec3 vecAbs(std::fabs(vecDirection.x), std::fabs(vecDirection.y), std::fabs(vecDirection.z));
    // Crossing with the world axis along which the direction is smallest keeps the two vectors
    // well apart, so the product has a usable length. For (0, 0, 1) the X axis is chosen and the
    // result is (0, 1, 0).
    const OrlVec3 vecOther = (vecAbs.x <= vecAbs.y && vecAbs.x <= vecAbs.z) ? OrlVec3(1.0f, 0.0f, 0.0f)
                             : (vecAbs.y <= vecAbs.z)                       ? OrlVec3(0.0f, 1.0f, 0.0f)
                                                                            : OrlVec3(0.0f, 0.0f, 1.0f);
    OrlVec3 vecAxis = vecDirection.Cross(vecOther);
    vecAxis.Normalize();
    return vecAxis;
}

// Turns the whole frame (each axis about the world axis) so that vecFrom moves toward vecTo by fFraction
// of the angle between them. Opposite vectors turn about an axis perpendicular to vecFrom. Answers
// whether the frame turned.
bool BranchTurnFrameToward(OrlMatrix3& matFrame, const OrlVec3& vecFrom, const OrlVec3& vecTo,
                           float fFraction)
{
    const float fAngle = AngleBetween(vecFrom, vecTo);
    if (!(fAngle > c_fSmallestTurn) && fAngle != 180.0f)
    {
        return false;
    }
    // The cross product's length shrinks toward zero as the vectors near opposite directions, so
    // its axis is used only when it has length; the perpendicular axis covers the rest.
    OrlVec3 vecAxis = vecFrom.Cross(vecTo);
    if (fAngle == 180.0f || !(vecAxis.Length() > 0.0f))
    {
        vecAxis = BranchPerpendicularAxis(vecFrom);
    }
    else
    {
        vecAxis.Normalize();
    }
    // Multiplying from the left carries all three axes by the same world rotation, so the frame's
    // roll travels with it. An angle of 90 degrees with a fraction of 0.5 turns the frame by 45.
    matFrame.MultiplyLeft(OrlMatrix3::Rotation(vecAxis, fAngle * fFraction));
    return true;
}

// Builds the starting frame in matOrientation and answers the spine length, which is zero or
// negative when no branch can be made; PrepareSpine rejects such a length. fRoll gathers the
// degrees turned by alignment and roll, but not the half turns of unify or of an unsnapped parent.
// The steps each work on the frame left by the one before, so their order is part of the result.
float CBranchNode::ComputeInitialOrientation(OrlMatrix3& matOrientation, float& fRoll)
{
    CNode* pParent = GetNodeParent();
    const bool bExtension = m_bExtension.load();
    const OrlVec3 vecUp = OrlVec3::kUnitZ;
    fRoll = 0.0f;
    if (RecordBool(REC_LENGTH_STOP_SHAPE_CONTROL))
    {
        // Clearing the flag here makes the shape control step near the end be skipped, so the
        // length computed below stands.
        m_bShapeControlled = false;
    }

    // Length: one texture tile along the branch, or the real length under the size scalar.
    float fLength = 0.0f;
    if (RecordBool(REC_MATCH_ONE_V_TILE))
    {
        STexCoordValues sValues;
        FillBaseTexCoordValues(sValues);
        // The material library keeps no aspect ratios: a tile is square.
        float fAspect = 1.0f * sValues.m_fUTileCount;
        if (fAspect == 0.0f)
        {
            fAspect = 1.0f;
        }
        // The circumference divided by the tiles around it gives the length of one square tile.
        // With radius 0.5 and 2 tiles around, that is 3.1416 / 2 = 1.5708.
        fLength = 6.2831855f * m_fRadius / fAspect;
        if (bExtension && pParent != nullptr && pParent->IsStitchNode())
        {
            // The stitch parent has already used part of the tile, so the extension gets the
            // remainder. If the parent used all of it the length is 0, and PrepareSpine reports a
            // zero length extension.
            fLength = std::max(0.0f, fLength - pParent->GetAccurateSize());
        }
    }
    else
    {
        fLength = GetEffectiveSizeScalar() * GetRealLength();
    }

    matOrientation = m_matStartOrientation;
    const bool bSurfaceParent = pParent != nullptr &&
                                (pParent->IsTargetNode() || pParent->IsZoneNode() ||
                                 (pParent->IsMeshNode() && m_nAnchorIndex < 0) || pParent->IsStitchNode()) &&
                                !IsHandDrawn();
    if (bSurfaceParent)
    {
        matOrientation.RotateX(90.0f);
    }
    matOrientation.Rotate(OrlVec3(-1.0f, 0.0f, 0.0f), GetRealStartAngle());

    // Unify: branches on the far side of their parent turn half a turn so that all face one way.
    m_bFlipped = false;
    if (!bExtension && RecordBool(REC_UNIFY))
    {
        OrlMatrix3 matBack = m_matStartOrientation;
        // Undoes the turn around the parent that the start percent and common rotation stand for,
        // giving a reference shared by the siblings. A percent of 0.25 with no offset is turned
        // back by 90 degrees. The branch counts as flipped when its growth direction points
        // against the Y axis of that reference.
        matBack.Rotate(OrlVec3(0.0f, 0.0f, 1.0f),
                       -(m_fAngleStartPercent + GetCommonOffsetValue(COMMON_ROTATION)) * 360.0f);
        m_bFlipped = matBack.Column(1).Dot(matOrientation.Column(2)) < 0.0f;
        if (m_bFlipped)
        {
            matOrientation.RotateZ(180.0f);
        }
    }
    if (pParent == nullptr || !pParent->IsSnapped())
    {
        matOrientation.Rotate(OrlVec3(0.0f, 0.0f, 1.0f), 180.0f);
    }
    // A flipped branch has already rolled half a turn, so the roll setting is applied in the
    // opposite sense to it. Extensions are never flipped and keep the sign at 1.
    const float fSign = m_bFlipped ? -1.0f : 1.0f;

    // Alignment: roll the branch so that its X axis leans toward up.
    if (!bExtension)
    {
        const OrlVec3 vecX = matOrientation.Column(0);
        const float fTheta = vecX.AngleTo(vecUp);
        const float fAlignment = RecordFloat(REC_ALIGNMENT);
        if (fAlignment != 0.0f && fTheta > 0.001f)
        {
            const OrlVec3 vecZ = matOrientation.Column(2);
            // vecW is the part of up that lies across the growth direction, the closest to up that
            // rolling alone can bring X. For growth along world X, vecN is -Y and vecW is up
            // itself.
            OrlVec3 vecN = vecZ.Cross(vecUp);
            vecN.Normalize();
            OrlVec3 vecW = vecN.Cross(vecZ);
            vecW.Normalize();
            const float fPhi = vecX.AngleTo(vecW);
            const float fTurn = fPhi * fAlignment * fSign;
            // AngleTo gives no sign, so the turn is tried both ways and the one that leaves X
            // nearer to up is kept; matA wins a tie.
            OrlMatrix3 matA = matOrientation;
            matA.Rotate(OrlVec3(0.0f, 0.0f, 1.0f), fTurn);
            OrlMatrix3 matB = matOrientation;
            matB.Rotate(OrlVec3(0.0f, 0.0f, 1.0f), -fTurn);
            if (matA.Column(0).AngleTo(vecUp) <= matB.Column(0).AngleTo(vecUp))
            {
                matOrientation = matA;
                fRoll += fTurn;
            }
            else
            {
                matOrientation = matB;
                fRoll -= fTurn;
            }
        }
    }

    float fRollValue = RecordFloat(REC_ROLL);
    if (bExtension && pParent != nullptr && !pParent->ExtensionsRequireShapingAndHandling())
    {
        // An extension rolls to line up with its parent's last ring.
        fRollValue = 0.0f;
        const dvkind::SSpineInfo sParent = dvkind::SpineInfoOf(pParent, m_nExtensionSpotIndex, 0);
        const CSpineVertex* pLast = dvkind::LastSample(sParent);
        CSkin* pSkin = sParent.m_pSkin;
        if (pLast != nullptr && pSkin != nullptr && pSkin->GetNumVertices() > 0)
        {
            const CSpineVertex& sLast = *pLast;
            // The parent's last frame replaces everything built so far, start angle included, so
            // the extension leaves in the direction in which its parent ended.
            matOrientation = sLast.m_mFrame;
            const int nVertex = sLast.m_nBranchVertexStart;
            // The vertex index comes from the parent's spine and is checked against the skin's
            // vertex count before it is used; when it falls outside, the roll stays 0.
            if (nVertex >= 0 && static_cast<unsigned int>(nVertex) < pSkin->GetNumVertices())
            {
                OrlVec3 vecV = pSkin->GetVertices()[nVertex].m_vecPosition - sLast.m_vPosition;
                vecV.Normalize();
                OrlVec3 vecX = matOrientation.Column(0);
                vecX.Normalize();
                float fPhi = vecX.AngleTo(vecV);
                OrlVec3 vecN = vecX.Cross(vecV);
                vecN.Normalize();
                // The cross product supplies the sign that AngleTo lacks. The roll is kept in half
                // turns, as the setting is: a ring vertex 90 degrees from X gives 0.5 when vecN
                // points along the growth direction, and -0.5 when it points against it.
                if (vecN.Dot(matOrientation.Column(2)) > 0.0f)
                {
                    fPhi = -fPhi;
                }
                fRollValue = -(fPhi / 180.0f);
            }
            if (m_pGrowth != nullptr)
            {
                m_pGrowth->m_fExtensionRoll = fRollValue;
            }
        }
    }
    if (fRollValue != 0.0f)
    {
        const float fTurn = fRollValue * 180.0f * fSign;
        fRoll += fTurn;
        matOrientation.Rotate(OrlVec3(0.0f, 0.0f, 1.0f), fTurn);
    }

    if (m_bShapeControlled)
    {
        const float fShaped = ComputeShapeOrientation(matOrientation.Column(2));
        // Shape control replaces the length computed above. A result that is not positive becomes
        // -1, which PrepareSpine turns into a rejected branch.
        fLength = fShaped > 0.0f ? fShaped : -1.0f;
    }
    if (bExtension)
    {
        fLength *= RecordFloat(REC_EXTENSION_LENGTH_SCALE);
    }
    return fLength;
}

// What the path walk of CBranchNode::ComputeSpine reads once (the properties, the noise, the path curve's
// scale and the spread axis) and what its turns carry from step to step (the early noise gathered and the
// zigzags made).
struct CBranchNode::SSpinePath
{
    // m_matInitial has to be set before ReadProperties runs, because the initial growth direction
    // is taken from it. fL must be above zero, as several settings are divided by it; PrepareSpine
    // makes sure of that. The object carries noise and zigzag state, so each walk needs a new one.
    SSpinePath(CBranchNode& cNode, float fL, bool bExtension, const OrlMatrix3& matInitial)
        : m_cNode(cNode), m_matInitial(matInitial)
    {
        ReadProperties(fL, bExtension);
    }

    // Forces pull the growth direction vecD of step t at vecP toward their summed vectors.
    void PullTowardForces(SWalk& sWalk, float t, const OrlVec3& vecP, OrlMatrix3& matO,
                          const OrlVec3& vecD) const
    {
        CBranchNode& cNode = m_cNode;
        const std::vector<SForceOffsetProperty>& vForces = cNode.m_vForceOffsetProperties;
        // The sum starts from the growth direction, so forces compete with a vector of length 1.
        // For growth along Z, a force vector (1, 0, 0) gives (1, 0, 1) and turns the branch by 45
        // degrees.
        OrlVec3 vecSum = vecD;
        const auto Evaluate =
            [&](std::size_t j, const OrlMatrix3& matGrowth, bool bBounce, bool bCount, OrlVec3& vecAdd)
        {
            const SForceOffsetProperty& sForce = vForces[j];
            float fStrength = sForce.ComputeStrength(t, &cNode, -1.0f);
            // Evaluations are tallied for FinishSpine, which decides from them whether to warn
            // about strong forces. Strength is tested before influence and bounce change it, and
            // repeated iterations count only once.
            if (bCount)
            {
                ++sWalk.m_nEvaluations;
                sWalk.m_bStrong = sWalk.m_bStrong || fStrength > c_fStrongForce;
            }
            fStrength *= m_fInfluence;
            if (bBounce && sForce.m_pForce->GetForceType() == CForceObject::FORCE_GEOMETRY)
            {
                // Bounce weakens geometry forces and can take the strength below zero: strength 1
                // with bounce 1.5 gives -0.5. It applies only in the single evaluation, not in the
                // jittered ones.
                fStrength -= sWalk.m_sObstruct.m_fBounce;
            }
            const int nBehavior =
                cNode.m_pGenerator != nullptr ? cNode.GetHost()->GetForceBehaviorIndex(j) : 0;
            OrlVec3 vecOut(0.0f, 0.0f, 0.0f);
            sForce.m_pForce->Compute(false, 2, fStrength, cNode.m_vecStartPosition, m_matInitial, vecP,
                                     matGrowth, m_vecD0, m_vecStartZ, vecOut, nBehavior);
            vecAdd = vecAdd + vecOut;
        };
        if (m_nIterations < 2)
        {
            for (std::size_t j = 0; j < vForces.size(); ++j)
            {
                if (vForces[j].m_pForce != nullptr && vForces[j].IsEnabledForCompute(&cNode, false))
                {
                    Evaluate(j, matO, true, true, vecSum);
                }
            }
        }
        else
        {
            // Repeated evaluations in jittered frames; the jitter restarts every step.
            CRandom cJitter(c_uiForceJitterSeed);
            OrlVec3 vecTotal(0.0f, 0.0f, 0.0f);
            for (int n = 0; n < m_nIterations; ++n)
            {
                OrlMatrix3 matJitter = matO;
                const float fRx = cJitter.GetNext();
                const float fRy = cJitter.GetNext();
                // A draw of 0 tilts the frame by -25 degrees, 0.5 leaves it as it is and 1 tilts
                // it by 25. Only the frame handed to the force is tilted; each sample still starts
                // from the true growth direction.
                matJitter.RotateX(50.0f * fRx - 25.0f);
                matJitter.RotateY(50.0f * fRy - 25.0f);
                OrlVec3 vecSample = vecD;
                for (std::size_t j = 0; j < vForces.size(); ++j)
                {
                    if (vForces[j].m_pForce != nullptr && vForces[j].IsEnabledForCompute(&cNode, false))
                    {
                        Evaluate(j, matJitter, false, n == 0, vecSample);
                    }
                }
                vecTotal = vecTotal + vecSample;
            }
            // Every sample holds the growth direction once, so averaging keeps the balance between
            // growth and forces the same as in a single evaluation.
            vecSum = vecTotal * (1.0f / static_cast<float>(m_nIterations));
        }
        vecSum.Normalize();
        if (BranchTurnFrameToward(matO, vecD, vecSum, 1.0f))
        {
            // Many small rotations let rounding build up in the axes, so the frame is squared up
            // after each turn made here.
            matO.OrthoNormalize();
        }
        if (sWalk.m_sObstruct.m_fBounce > 0.0f)
        {
            // Bounce fades a little on each step and stops at zero, so that it never adds to a
            // force's strength. From 0.3 with a recovery step of 0.1 it is gone after about three
            // steps.
            sWalk.m_sObstruct.m_fBounce =
                std::max(0.0f, sWalk.m_sObstruct.m_fBounce - sWalk.m_sObstruct.m_fBounceRecoveryStep);
        }
    }

    // The turns of step i (at t) after its frame is kept: spread, path curve, early noise, ancestor pull,
    // zigzag, curl and gravity. Gives the growth direction they leave.
    OrlVec3 Turn(int i, int nCount, float t, OrlMatrix3& matO)
    {
        CBranchNode& cNode = m_cNode;
        if (m_bSpreadAxis)
        {
            // The spread fades along the branch through the last factor: three quarters of it is
            // left at t = 0.25 and none at the tip.
            matO.Rotate(m_vecSpreadAxis,
                        cNode.EvaluatePropertyProfile(t, REC_EXTENSION_SPREAD) * m_fSpread * (1.0f - t));
        }
        // The path curve needs the two steps before this one, so the first two samples do not
        // follow it.
        if (m_fPathAmount != 0.0f && i > 1)
        {
            FollowPath(i, nCount, t, matO);
        }
        EarlyNoise(t, matO);
        OrlVec3 vecD = matO.Column(2);
        if (m_fAncestor != 0.0f)
        {
            const float fAngle = AngleBetween(vecD, m_vecStartZ);
            if (fAngle > c_fSmallestTurn)
            {
                // The setting is a share of the angle still left, so the pull weakens as the
                // branch comes round. With a share of 0.5 and nothing else turning, 40 degrees
                // becomes 20 and then 10.
                BranchTurnFrameToward(matO, vecD, m_vecStartZ,
                                      m_fAncestor * cNode.EvaluatePropertyProfile(t, REC_ANCESTOR));
                vecD = matO.Column(2);
            }
        }
        if (m_fZigzagSpacing > 0.0f && m_fZigzagAngle > 0.0f && t > m_fNextZigzag)
        {
            m_fNextZigzag = t + cNode.EvaluatePropertyProfile(t, REC_ZIGZAG_ABSOLUTE) * m_fZigzagSpacing;
            const float fZ = cNode.EvaluatePropertyProfile(t, REC_ZIGZAG_INTENSITY) * m_fZigzagAngle;
            // The first zigzag is half size so that the later full ones swing evenly about the
            // original direction. At 30 degrees the turns are 15, -30 and 30, leaving the branch
            // at 15, -15 and 15.
            matO.RotateY(m_nZigzags == 0 ? fZ * 0.5f : ((m_nZigzags % 2) != 0 ? -fZ : fZ));
            ++m_nZigzags;
            vecD = matO.Column(2);
        }
        // Curl turns about the fixed axes of the start orientation, not those of the running
        // frame. The order here must match both anCurlRecords and the order in which
        // ReadProperties fills m_afCurl.
        const OrlVec3 avecCurlAxes[3] = {m_vecStartZ, m_vecStartX, m_vecStartY};
        const int anCurlRecords[3] = {REC_CURL_UP, REC_CURL_RIGHT, REC_CURL_OUT};
        for (int c = 0; c < 3; ++c)
        {
            if (m_afCurl[c] != 0.0f)
            {
                matO.MultiplyLeft(OrlMatrix3::Rotation(
                    avecCurlAxes[c], cNode.EvaluatePropertyProfile(t, anCurlRecords[c]) * m_afCurl[c]));
                vecD = matO.Column(2);
            }
        }
        if (m_fGravity != 0.0f)
        {
            // Positive gravity bends the branch down and negative gravity bends it up. A level
            // branch (1, 0, 0) under a gravity of 1 aims at (1, 0, -1), a turn of 45 degrees.
            OrlVec3 vecG =
                vecD - OrlVec3::kUnitZ * (m_fGravity * cNode.EvaluatePropertyProfile(t, REC_GRAVITY));
            vecG.Normalize();
            if (AngleBetween(vecD, vecG) > c_fSmallestTurn)
            {
                BranchTurnFrameToward(matO, vecD, vecG, 1.0f);
                vecD = matO.Column(2);
            }
        }
        return vecD;
    }

    CBranchNode& m_cNode;
    const OrlMatrix3 m_matInitial;
    OrlVec3 m_vecStartX;
    OrlVec3 m_vecStartY;
    OrlVec3 m_vecStartZ;
    // The initial growth direction.
    OrlVec3 m_vecD0;
    int m_nCount = 2;
    float m_fInfluence = 0.0f;
    float m_fEarlyAngle = 0.0f;
    float m_fTurbulence = 0.0f;
    float m_fTurnThreshold = 0.0f;
    float m_fPathAmount = 0.0f;
    float m_fPathLength = 0.0f;
    float m_fPathOffset = 0.0f;
    float m_fPathTwist = 0.0f;
    float m_fAncestor = 0.0f;
    float m_fGravity = 0.0f;
    float m_fSpread = 0.0f;
    float m_fTwist = 0.0f;
    float m_afCurl[3] = {0.0f, 0.0f, 0.0f};
    float m_fZigzagSpacing = 0.0f;
    float m_fZigzagAngle = 0.0f;
    bool m_bPruneGround = false;
    // Below 2 the forces are evaluated once in the real frame; from 2 up they are averaged over
    // that many jittered frames.
    int m_nIterations = 1;
    bool m_bSpreadAxis = false;
    OrlVec3 m_vecSpreadAxis{0.0f, 0.0f, 0.0f};

private:
    // Properties, read once.
    void ReadProperties(float fL, bool bExtension)
    {
        CBranchNode& cNode = m_cNode;
        m_vecStartX = cNode.m_matStartOrientation.Column(0);
        m_vecStartY = cNode.m_matStartOrientation.Column(1);
        m_vecStartZ = cNode.m_matStartOrientation.Column(2);
        m_vecD0 = m_matInitial.Column(2);
        // Held to the setting's own range: a document's value never sizes the spine beyond it.
        m_nCount = std::clamp(cNode.RecordInt(REC_SEGMENTS_ACCURACY), 2, c_nMaxSpineSamples);
        const float fInfluence = cNode.RecordFloat(REC_SEGMENTS_INFLUENCE);
        m_fInfluence = fInfluence;
        m_fEarlyAngle = cNode.RecordFloat(REC_EARLY_NOISE_AMOUNT) * 10.0f * fInfluence;
        m_fTurbulence = cNode.RecordFloat(REC_EARLY_NOISE_TURBULENCE);
        m_fTurnThreshold = cNode.RecordFloat(REC_EARLY_NOISE_THRESHOLD) * 45.0f;
        m_fPathAmount = cNode.RecordFloat(REC_PATH_AMOUNT) * 180.0f * fInfluence;
        m_fPathLength = cNode.RecordFloat(REC_PATH_LENGTH);
        m_fPathOffset = cNode.RecordFloat(REC_PATH_OFFSET);
        m_fPathTwist = cNode.RecordFloat(REC_PATH_TWIST) * 180.0f;
        m_fAncestor = cNode.RecordFloat(REC_ANCESTOR) * fInfluence;
        m_fGravity = cNode.RecordFloat(REC_GRAVITY) * fInfluence;
        m_fSpread = bExtension ? cNode.RecordFloat(REC_EXTENSION_SPREAD) * fInfluence : 0.0f;
        m_fTwist = cNode.RecordFloat(REC_TWIST) * 0.1f * fInfluence;
        m_afCurl[0] = cNode.RecordFloat(REC_CURL_UP) * 10.0f;
        m_afCurl[1] = cNode.RecordFloat(REC_CURL_RIGHT) * 10.0f;
        m_afCurl[2] = cNode.RecordFloat(REC_CURL_OUT) * 10.0f;
        // Spacing is divided by the length because Turn compares it with t, which runs from 0 to
        // 1. An absolute 0.5, a relative 0.25 and a radius of 0.5 make 1.0, which on a length of
        // 10 is 0.1 of the branch.
        m_fZigzagSpacing = (cNode.RecordFloat(REC_ZIGZAG_ABSOLUTE) +
                            cNode.RecordFloat(REC_ZIGZAG_RELATIVE) * 4.0f * cNode.m_fRadius) /
                           fL;
        m_fZigzagAngle = cNode.RecordFloat(REC_ZIGZAG_INTENSITY) * 45.0f;
        m_bPruneGround = cNode.RecordBool(REC_PRUNE_GROUND);

        // Both noises draw from one generator in turn, so a seed gives the same pair each time;
        // swapping the two Init calls would change the shape of every branch that uses early
        // noise.
        CRandom cNoiseRandom(static_cast<unsigned int>(cNode.RecordInt(REC_NOISE_SEED)));
        m_cNoiseA.Init(&cNoiseRandom);
        m_cNoiseB.Init(&cNoiseRandom);

        if (m_fPathAmount != 0.0f)
        {
            // FollowPath divides by the path length, so a length that is not positive switches the
            // path off. The twist goes with it, since FollowPath runs only while the path amount
            // is not zero.
            if (!(m_fPathLength > 0.0f))
            {
                m_fPathAmount = 0.0f;
            }
            else
            {
                m_fPathAmount = m_fPathAmount * m_fPathLength / fL;
                m_fPathTwist = m_fPathTwist * m_fPathLength / fL;
            }
        }
        if (m_fPathAmount == 0.0f)
        {
            m_fPathTwist = 0.0f;
            m_fPathLength = 0.0f;
            m_fPathOffset = 0.0f;
        }

        if (bExtension && m_fSpread > 0.0f)
        {
            OrlMatrix3 matSpread = cNode.m_matStartOrientation;
            matSpread.RotateZ(360.0f * cNode.m_fAngleStartPercent);
            m_vecSpreadAxis = matSpread.Column(0);
            m_bSpreadAxis = true;
        }
        CNodeModelHost* pModel = cNode.GetModelHost();
        m_nIterations = pModel != nullptr ? pModel->GetTimelineData().m_nForceIterations : 1;
    }

    // The path curve's second difference over the last three steps turns the frame (and twists it).
    void FollowPath(int i, int nCount, float t, OrlMatrix3& matO) const
    {
        CBranchNode& cNode = m_cNode;
        const float fLength = cNode.m_fSpineLength;
        const float fDenominator = static_cast<float>(nCount - 1);
        // Positions are in repeats of the curve and may pass 1, hence the tiled evaluation.
        // Halfway along a length of 10, with a path length of 4 and no offset, u is 1.25.
        const float fUa = (t * fLength + m_fPathOffset) / m_fPathLength;
        const float fUb =
            (static_cast<float>(i - 2) / fDenominator * fLength + m_fPathOffset) / m_fPathLength;
        const float fUc =
            (static_cast<float>(i - 1) / fDenominator * fLength + m_fPathOffset) / m_fPathLength;
        const auto Tiled = [&](int nRecord, float u)
        {
            OrlBezierSpline* pCurve =
                cNode.m_pGenerator != nullptr
                    ? cNode.GetHost()->GetProfileCurveForDerivedProperty(static_cast<unsigned int>(nRecord))
                    : nullptr;
            return cNode.m_acOffsetProperties[nRecord].EvaluateProfileTiled(u, pCurve, cNode.m_vEdits);
        };
        // A second difference measures bending, so a straight stretch of curve turns nothing: 0.2,
        // 0.3, 0.4 gives 0.2 - 0.6 + 0.4 = 0. Values 0, 0, 0.1 turn the frame by a tenth of the
        // path amount.
        matO.RotateY(
            (Tiled(REC_PATH_AMOUNT, fUb) - 2.0f * Tiled(REC_PATH_AMOUNT, fUc) + Tiled(REC_PATH_AMOUNT, fUa)) *
            m_fPathAmount);
        if (m_fPathTwist != 0.0f)
        {
            matO.RotateX((Tiled(REC_PATH_TWIST, fUb) - 2.0f * Tiled(REC_PATH_TWIST, fUc) +
                          Tiled(REC_PATH_TWIST, fUa)) *
                         m_fPathTwist);
        }
    }

    // Early noise gathers until it is large enough to turn.
    void EarlyNoise(float t, OrlMatrix3& matO)
    {
        const float fEarly = m_cNode.EvaluatePropertyProfile(t, REC_EARLY_NOISE_AMOUNT);
        const float fX = m_fTurbulence * t;
        m_fNoiseY += m_fEarlyAngle * m_cNoiseA.Noise(fX) * fEarly;
        m_fNoiseX += m_fEarlyAngle * m_cNoiseB.Noise(fX) * fEarly;
        // With a threshold of 4.5 degrees and 2 degrees gathered per step, nothing happens at 2
        // and 4, and the third step turns by 6. What is still below the threshold at the tip is
        // never applied.
        if (std::fabs(m_fNoiseY) + std::fabs(m_fNoiseX) > m_fTurnThreshold)
        {
            matO.RotateY(m_fNoiseY);
            matO.RotateX(m_fNoiseX);
            m_fNoiseY = 0.0f;
            m_fNoiseX = 0.0f;
        }
    }

    CQuickNoise m_cNoiseA;
    CQuickNoise m_cNoiseB;
    float m_fNoiseY = 0.0f;
    float m_fNoiseX = 0.0f;
    // Starting below zero lets the first zigzag happen at t = 0.
    float m_fNextZigzag = -1.0f;
    int m_nZigzags = 0;
};

// Decides whether the branch gets a spine at all, and on true leaves the initial frame in matO and
// a length above zero in fL. It also resets the old spine and sets m_fSpineLength, which the path
// curve and the late noise read later, so it must run before the walk.
bool CBranchNode::PrepareSpine(OrlMatrix3& matO, float& fL)
{
    CNode* pParent = GetNodeParent();
    const bool bExtension = m_bExtension.load();
    const OrlVec3 vecUp = OrlVec3::kUnitZ;

    m_bProceduralSpine = true;
    m_vSpine.clear();
    m_fStopPercent = -1.0f;
    if (m_bPruned.load())
    {
        return false;
    }
    // The parent must be at least three radii long: a branch of radius 0.5 needs a parent of size
    // 1.5 or more. Zones, meshes, subdivision cages and extensions are exempt.
    if (!bExtension && pParent != nullptr && !pParent->IsZoneNode() && !pParent->IsMeshNode() &&
        !pParent->IsSubDivCage() && pParent->GetSize() < 3.0f * m_fRadius)
    {
        ReportMessage(*this, MSG_PARENT_TOO_SHORT);
        m_bValidPosition.store(false);
        ClearBranchData();
        return false;
    }

    matO = m_matStartOrientation;
    float fRoll = 0.0f;
    fL = ComputeInitialOrientation(matO, fRoll);
    m_fSpineLength = fL;
    m_fSize = fL;
    // Catches the -1 of a failed shape control and a NaN as well as zero, so everything after this
    // point may divide by fL.
    if (!(fL > 0.0f))
    {
        if (bExtension)
        {
            ReportMessage(*this, MSG_EXTENSION_ZERO_LENGTH);
        }
        m_bValidPosition.store(false);
        ClearBranchData();
        return false;
    }

    const float fKillRatio = RecordFloat(REC_LENGTH_KILL_RATIO);
    // The limit is on length over radius: with a ratio of 20, a branch of length 3 and radius 0.1
    // is removed at 30. A radius of zero counts as over the limit, which also avoids the division.
    if (fKillRatio > 0.0f && RecordEnumeration(REC_SKIN_TYPE) != SKIN_SPINE_ONLY &&
        (!(m_fRadius > 0.0f) || fKillRatio < fL / m_fRadius))
    {
        ReportMessage(*this, MSG_KILL_RATIO);
        m_bValidPosition.store(false);
        ClearBranchData();
        m_vSpine.clear();
        return false;
    }

    const float fCompensation = RecordFloat(REC_LENGTH_COMPENSATION) * 2.0f * m_fRadius;
    m_fLengthCompensation = 0.0f;
    if (fCompensation > 0.0f)
    {
        const float z = (fL - fCompensation) / (5.0f * fCompensation);
        // The compensation is full up to fCompensation and falls evenly to none at six times that
        // length. With fCompensation at 1, a length of 3.5 gives z = 0.5 and a compensation of
        // 0.5.
        m_fLengthCompensation = z <= 0.0f ? 1.0f : (z < 1.0f ? 1.0f - z : 0.0f);
    }

    const OrlVec3 vecD0 = matO.Column(2);
    if (!bExtension)
    {
        const float fInterior = RecordFloat(REC_PRUNE_INTERIOR);
        const float fUp = RecordFloat(REC_PRUNE_UP);
        const float fDown = RecordFloat(REC_PRUNE_DOWN);
        if ((fInterior > 0.0f && !ComputePruneInterior(fInterior, vecD0)) ||
            (fUp > 0.0f && (1.0f - vecD0.Dot(vecUp)) * 0.5f < fUp) ||
            (fDown > 0.0f && (1.0f + vecD0.Dot(vecUp)) * 0.5f < fDown) ||
            RecordFloat(REC_PRUNE_GENERAL) > 0.5f)
        {
            m_bValidPosition.store(false);
            return false;
        }
    }
    return true;
}

void CBranchNode::ComputeSpine()
{
    CNode* pParent = GetNodeParent();
    const bool bExtension = m_bExtension.load();
    OrlMatrix3 matO = m_matStartOrientation;
    float fL = 0.0f;
    if (!PrepareSpine(matO, fL))
    {
        return;
    }
    OrlVec3 vecP = m_vecStartPosition;
    if (m_bSubDivision && m_pSubDData != nullptr)
    {
        vecP = m_pSubDData->m_vecStartPosition;
    }
    const OrlMatrix3 matInitial = matO;
    SSpinePath sPath(*this, fL, bExtension, matInitial);
    const int nCount = sPath.m_nCount;

    SWalk sWalk;
    if (!StartWalk(sWalk))
    {
        return;
    }

    float fAncestorLength = 0.0f;
    if (bExtension && pParent != nullptr && !pParent->ExtensionsRequireShapingAndHandling() &&
        !pParent->IsStitchNode())
    {
        // An extension continues the twist of the chain it grows from, so the sizes of its
        // ancestors up to the start node are added as distance already covered.
        for (CNode* pNode = pParent; pNode != nullptr && !pNode->IsStartNode();
             pNode = pNode->GetNodeParent())
        {
            fAncestorLength += pNode->GetSize();
        }
    }

    if (m_pGrowth != nullptr)
    {
        m_pGrowth->m_matInitialOrientation = matInitial;
        m_pGrowth->m_matStart = m_matStartOrientation;
        OrlMatrix3 matCorrection(true);
        if (AngleBetween(sPath.m_vecStartZ, sPath.m_vecD0) > 0.001f)
        {
            BranchTurnFrameToward(matCorrection, sPath.m_vecStartZ, sPath.m_vecD0, 1.0f);
        }
        m_pGrowth->m_matStartCorrection = matCorrection;
    }

    m_vSpine.resize(static_cast<std::size_t>(nCount));
    // The sample count is clamped to at least 2, so this division is never by zero. A length of 10
    // with 11 samples makes steps of 1.
    const float fStep = fL / static_cast<float>(nCount - 1);
    const std::vector<SForceOffsetProperty>& vForces = m_vForceOffsetProperties;
    bool bGroundReported = false;

    for (int i = 0; i < nCount; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(nCount - 1);
        CSpineVertex& sSample = m_vSpine[static_cast<std::size_t>(i)];
        sSample.m_vPosition = vecP;

        if (sPath.m_bPruneGround && vecP.z <= 0.0f)
        {
            // Going below ground only raises a flag here; the walk goes on to the end, and the
            // flag is handed on in sWalk.
            sWalk.m_bBelowGround = true;
            if (bExtension && !bGroundReported)
            {
                ReportMessage(*this, MSG_GROUND_ON_EXTENSION);
                bGroundReported = true;
            }
        }

        // The turn of each step grows with the distance from the start of the chain. With 4 units
        // of ancestors, a step of 1 and a twist of 0.5, the first sample turns by 2 degrees and
        // the next by 2.5.
        matO.RotateZ((fAncestorLength + static_cast<float>(i) * fStep) * sPath.m_fTwist);
        const OrlVec3 vecReference = matO.Column(2);
        if (!vForces.empty() && !sWalk.m_bPruned)
        {
            sPath.PullTowardForces(sWalk, t, vecP, matO, vecReference);
        }
        // The frame is stored after twist and forces but before the turns of Turn, so those show
        // only from the next sample on.
        sSample.m_mFrame = matO;
        OrlVec3 vecD = sPath.Turn(i, nCount, t, matO);

        if (!vForces.empty() && !sWalk.m_bPruned)
        {
            // A false answer ends the whole computation at once: FinishSpine does not run, so
            // there is no break, late noise or jink.
            if (!CollideStep(sWalk, i, nCount, fStep, vecP, vecReference, vecD, matO))
            {
                return;
            }
        }
        // The position moves along the frame as it stands after all turns and any collision, so
        // each sample lies one step along the direction left by the one before.
        vecP = vecP + matO.Column(2) * fStep;
    }
    FinishSpine(sWalk);
}

void CBranchNode::FinishSpine(SWalk& sWalk)
{
    if (sWalk.m_sObstruct.m_bKeptFailure)
    {
        ReportMessage(*this, MSG_CRAWL_KEPT);
    }
    // These messages come before KeepAfterWalk, so they are reported even for a branch that it
    // then drops.
    if (sWalk.m_bStrong && sWalk.m_nEvaluations > 1)
    {
        ReportMessage(*this, MSG_STRONG_FORCES);
    }
    if (!KeepAfterWalk(sWalk))
    {
        return;
    }
    BreakSpine(sWalk.m_nBreakIndex);
    const float fLateAmount = RecordFloat(REC_LATE_NOISE_AMOUNT) * 0.1f * m_fSpineLength;
    if (fLateAmount > 0.0f)
    {
        if (m_bMeshCrawl || sWalk.m_bCollisionRan)
        {
            ReportMessage(*this, MSG_LATE_NOISE_DISABLED);
        }
        else
        {
            LateNoise(fLateAmount);
        }
    }
    if (sWalk.m_pObstructing != nullptr)
    {
        sWalk.m_sObstruct.EndSuperScene();
    }
    Linearity();
    Jink();
}

// Only records whether and where the branch breaks; the samples of m_vSpine stay untouched. An
// index other than -1 is a break made during the walk and overrides the settings: sample 5 of 11
// gives 0.5.
void CBranchNode::BreakSpine(int nIndex)
{
    m_bBroken = false;
    m_fBreakPercent = -1.0f;
    if (nIndex != -1)
    {
        m_bBroken = true;
        m_fBreakPercent =
            m_vSpine.size() > 1 ? static_cast<float>(nIndex) / static_cast<float>(m_vSpine.size() - 1) : 0.0f;
        return;
    }
    const COffsetProperty& cSeed = m_acOffsetProperties[REC_BREAK_SEED];
    CRandom cRandom(
        static_cast<unsigned int>(cSeed.GetBaseValueAsInt() + cSeed.GetRawPropertyValueAsInt(m_vEdits)));
    // The raw value chooses the rule: 0 leaves the break to chance, 1 forces it, and any other
    // value means the branch does not break.
    const int nBroken = m_acOffsetProperties[REC_BREAK_BROKEN].GetRawPropertyValueAsInt(m_vEdits);
    if (nBroken == 0)
    {
        const float r = cRandom.GetNext();
        // A chance of 0 never breaks, since no draw lies below it, while 0.3 breaks for draws
        // under 0.3. The same seed always gives the same decision.
        if (RecordFloat(REC_BREAK_CHANCE) <= r)
        {
            return;
        }
    }
    else if (nBroken != 1)
    {
        return;
    }
    float fSpot = RecordFloat(REC_BREAK_SPOT);
    if (m_fRadiusLimit > 0.0f && m_fSpineLength > 0.0f)
    {
        // The break is kept at or beyond the radius limit: a limit of 2 on a length of 10 moves a
        // spot of 0.1 up to 0.2.
        fSpot = std::max(fSpot, m_fRadiusLimit / m_fSpineLength);
    }
    // A spot of 0 leaves the branch whole, even when the break is forced.
    if (fSpot > 0.0f)
    {
        m_bBroken = true;
        m_fBreakPercent = fSpot;
    }
}
