// Geometry forces and collisions on a branch's spine path: the obstruction record, the collision step
// of each path step, the keep, ground and escapee rules after the walk, and the deflection of force
// alignment by obstructing forces.

#include "generators/branch/CBranchNode.h"
#include "generators/branch/CBranchNodeWalk.h"

#include "model/document/CMessageCatalogue.h"
#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"

#include "framework/OrlConsole.h"

#include <algorithm>
#include <cfloat>

namespace
{
// Compared with a strict greater-than, so a strength of exactly 3 does not set m_bStrong on the
// walk.
constexpr float c_fStrongForce = 3.0f;

// The values are cast straight to EMessage in ReportMessage, so they must stay equal to the ids
// used there. Removal, stop and prune each have a too-bent and a no-solution variant.
enum EMessages
{
    MSG_REMOVED_TOO_BENT = 37,
    MSG_REMOVED_NO_SOLUTION = 38,
    MSG_NIPPED = 40,
    MSG_STOPPED_NO_SOLUTION = 42,
    MSG_STOPPED_TOO_BENT = 43,
    MSG_PRUNED_NO_SOLUTION = 44,
    MSG_PRUNED_TOO_BENT = 45,
    MSG_NO_BEHAVIORS = 100,
    MSG_FORCE_NOT_READY = 101
};

// "Forces:Obstruction:Keep action".
enum EKeepAction
{
    KEEP_ALL = 0,
    KEEP_HITS = 1,
    KEEP_MISSES = 2,
    KEEP_REJECT_ESCAPEES = 3
};

// The behaviour action that makes a geometry force obstruct.
constexpr int c_nObstructAction = 1;

void ReportMessage(CNode& cNode, int nMessage)
{
    cNode.ReportNewMessage(static_cast<EMessage>(nMessage));
}

// The force's behaviour for the generator obstructs.
bool Obstructs(const CForceObject& cForce, int nBehavior)
{
    // The range test has to come before the lookup: a negative index, or one past the end of the
    // table, counts as not obstructing.
    const std::vector<CForceObject::SBehavior>& vBehaviors = cForce.GetBehaviorTable();
    return nBehavior >= 0 && static_cast<std::size_t>(nBehavior) < vBehaviors.size() &&
           vBehaviors[static_cast<std::size_t>(nBehavior)].m_nCollideAction == c_nObstructAction;
}
} // namespace

// Loads the obstruction settings, collects the enabled geometry forces that obstruct, and returns
// the first of them, or null when there are none. bRemove is only ever set to true here, so the
// caller must initialise it to false. With bForAlign set, neither the pass warning nor the
// missing-behaviour message is raised.
CForceObject* CBranchNode::FillObstruct(SWalk& sWalk, bool bForAlign, bool& bRemove)
{
    CForceObject::SObstruct& sRecord = sWalk.m_sObstruct;
    sRecord.m_nMaxIterations = RecordInt(REC_OBSTRUCTION_MAX_ITERATIONS);
    sRecord.m_bSkipBackFaces = !RecordBool(REC_OBSTRUCTION_HIT_BACKFACES);
    // A tolerance of 0.25 gives a factor of 0.75, which CollideStep multiplies into the radius it
    // hands to NipTest.
    sRecord.m_fToleranceFactor = 1.0f - RecordFloat(REC_OBSTRUCTION_TOLERANCE);
    // The stored value is a fraction of 180, so 0.5 becomes 90. The follow angle and noise amount
    // below are scaled the same way.
    sRecord.m_fDeflectionLimit = RecordFloat(REC_OBSTRUCTION_DEFLECTION_LIMIT) * 180.0f;
    sRecord.m_nLookAhead = RecordInt(REC_OBSTRUCTION_LOOK_AHEAD);
    sRecord.m_nGiveUpAction = RecordInt(REC_OBSTRUCTION_GIVE_UP_ACTION);
    sRecord.m_fFollowStrength = RecordFloat(REC_OBSTRUCTION_FOLLOW_STRENGTH);
    sRecord.m_fFollowAngle = RecordFloat(REC_OBSTRUCTION_FOLLOW_ANGLE) * 180.0f;
    sRecord.m_fFollowNoiseAmount = RecordFloat(REC_OBSTRUCTION_NOISE_AMOUNT) * 180.0f;
    sRecord.m_fFollowNoiseTurbulence = RecordFloat(REC_OBSTRUCTION_NOISE_TURBULENCE);
    sRecord.m_fBounceChance = RecordFloat(REC_OBSTRUCTION_BOUNCE_CHANCE);
    sRecord.m_fBounceStrength = RecordFloat(REC_OBSTRUCTION_BOUNCE_STRENGTH);
    sRecord.m_fBounceRecovery = RecordFloat(REC_OBSTRUCTION_BOUNCE_RECOVERY);
    sRecord.m_fBounceVariation = RecordFloat(REC_OBSTRUCTION_BOUNCE_VARIATION);
    sRecord.m_bEnabled = true;
    sRecord.m_bDebug = false;
    sRecord.m_vObstructingForces.clear();

    bool bWarn = false;
    bool bNoBehaviors = false;
    // The index matters as well as the link: the host's behaviour index is looked up by the same
    // position j.
    for (std::size_t j = 0; j < m_vForceOffsetProperties.size(); ++j)
    {
        const SForceOffsetProperty& sLink = m_vForceOffsetProperties[j];
        CForceObject* pForce = sLink.m_pForce;
        if (pForce == nullptr)
        {
            continue;
        }
        float fAlign = 0.0f;
        if (bForAlign ? !sLink.IsEnabledForAlign(this, false, fAlign)
                      : !sLink.IsEnabledForCompute(this, false))
        {
            continue;
        }
        // A warning does not end the loop, so however many forces raise it, one message is
        // reported afterwards.
        if (!bForAlign && pForce->MaShouldWarnAboutPasses(m_pGenerator))
        {
            bWarn = true;
        }
        if (pForce->GetForceType() == CForceObject::FORCE_GEOMETRY)
        {
            // An empty table leads to a message but not to removal, and such a force can never
            // pass Obstructs.
            if (!bForAlign && pForce->GetBehaviorTable().empty())
            {
                bNoBehaviors = true;
            }
            // Without a generator the first behaviour in the table is used.
            const int nBehavior = m_pGenerator != nullptr ? GetHost()->GetForceBehaviorIndex(j) : 0;
            if (Obstructs(*pForce, nBehavior))
            {
                sRecord.m_vObstructingForces.push_back(pForce);
            }
        }
    }
    if (bWarn)
    {
        ReportMessage(*this, MSG_FORCE_NOT_READY);
        bRemove = true;
    }
    if (bNoBehaviors)
    {
        ReportMessage(*this, MSG_NO_BEHAVIORS);
    }
    // Leaving here means the super scene was not built, so a null result needs no matching
    // EndSuperScene.
    if (sRecord.m_vObstructingForces.empty())
    {
        return nullptr;
    }
    // Must follow the loop, because the record's list of obstructing forces has to be complete by
    // now.
    sRecord.BuildSuperScene();
    const auto uiSeed = static_cast<unsigned int>(RecordInt(REC_OBSTRUCTION_NOISE_SEED));
    // One user seed yields two: a seed of 10 passes 10 and 54.
    sRecord.Init(uiSeed, uiSeed + 44u);
    // This force is only the object the collision is called on; the record passed along carries
    // the whole list.
    return sRecord.m_vObstructingForces.front();
}

// Must succeed before CollideStep is called, since it sets the obstructing force and sizes the
// contact table. A false result means the node has already been destroyed.
bool CBranchNode::StartWalk(SWalk& sWalk)
{
    bool bRemove = false;
    sWalk.m_pObstructing = FillObstruct(sWalk, false, bRemove);
    if (bRemove)
    {
        Destroy();
        return false;
    }
    // One flag per force link, indexed by the same slot number that CollideStep uses.
    sWalk.m_vContact.assign(m_vForceOffsetProperties.size(), 0);
    return true;
}

// Runs every force link for one path step, then the combined obstruction, and updates direction
// and frame in place. False means the node was destroyed and the walk must end; stopping and
// pruning still return true and are signalled through sWalk. nCount must be at least 2, because t
// divides by nCount - 1.
bool CBranchNode::CollideStep(SWalk& sWalk, int nStep, int nCount, float fStepLength,
                              const OrlVec3& vecPosition, const OrlVec3& vecReference, OrlVec3& vecDirection,
                              OrlMatrix3& matOrientation)
{
    CForceObject::SObstruct& sRecord = sWalk.m_sObstruct;
    // Kept because each force may overwrite vecDirection, while the frame is turned relative to
    // the direction the step began with.
    const OrlVec3 vecEntry = vecDirection;
    const float t = static_cast<float>(nStep) / static_cast<float>(nCount - 1);
    sWalk.m_bPruned = false;

    // Keeps the look-ahead within the remaining steps. With 20 steps at step 10, a value of 6 or
    // more is cut to 5. The reduced value stays in the record for later steps.
    if (sRecord.m_nLookAhead >= nCount - nStep - 4)
    {
        sRecord.m_nLookAhead = std::max(0, nCount - nStep - 5);
    }
    // The radius profile of the rings is flat along the computed spine.
    const float fRadiusHere = std::max(0.0f, m_fRadius);
    const float fRadiusNext = std::max(0.0f, m_fRadius);

    const std::size_t nForces = m_vForceOffsetProperties.size();
    // The extra slot comes last, so the obstruction works on the direction already changed by the
    // other forces.
    const std::size_t nSlots = nForces + (sWalk.m_pObstructing != nullptr ? 1u : 0u);
    bool bTurned = false;
    for (std::size_t nSlot = 0; nSlot < nSlots; ++nSlot)
    {
        const bool bObstruction = nSlot == nForces;
        bool bHit = false;
        bool bTooBent = false;
        int nResult = CForceObject::COLLISION_NONE;
        if (bObstruction)
        {
            // Lets KeepAfterWalk apply the keep action, which it skips while this flag is false.
            sWalk.m_bKeep = true;
            sRecord.m_bDebugStep = false;
            // Profiles are read along the whole path until first contact, then along the part
            // after it. With contact at step 4 of 20, step 12 gives 8 / 16 = 0.5. A contact on the
            // last step uses t instead.
            const float x = (!sWalk.m_bFirstContact || sWalk.m_nFirstContactStep == nCount - 1)
                                ? t
                                : static_cast<float>(nStep - sWalk.m_nFirstContactStep) /
                                      static_cast<float>(nCount - sWalk.m_nFirstContactStep);
            sRecord.m_fCurrentFollowNoiseAmount = EvaluatePropertyProfile(x, REC_OBSTRUCTION_NOISE_AMOUNT);
            sRecord.m_fCurrentFollowNoiseTurbulence =
                EvaluatePropertyProfile(x, REC_OBSTRUCTION_NOISE_TURBULENCE);
            sRecord.m_fCurrentBounceChance = EvaluatePropertyProfile(x, REC_OBSTRUCTION_BOUNCE_CHANCE);
            sRecord.m_fCurrentBounceStrength = EvaluatePropertyProfile(x, REC_OBSTRUCTION_BOUNCE_STRENGTH);
            sRecord.m_fCurrentBounceRecovery = EvaluatePropertyProfile(x, REC_OBSTRUCTION_BOUNCE_RECOVERY);
            sRecord.m_fCurrentFraction = t;
            ++sWalk.m_nEvaluations;
            sWalk.m_bStrong = sWalk.m_bStrong || sRecord.m_fFollowStrength > c_fStrongForce;
            OrlVec3 vecContact(0.0f, 0.0f, 0.0f);
            nResult = sWalk.m_pObstructing->MaCollideObstruct(
                vecReference, vecPosition, vecDirection, fStepLength, fRadiusHere, fRadiusNext,
                static_cast<float>(nStep) * fStepLength, &sRecord, bHit, bTooBent, &vecContact);
            // The flag survives only while the position is inside every enabled force; one force
            // that does not contain it clears the flag, and KeepAfterWalk then destroys the node.
            if (RecordInt(REC_OBSTRUCTION_KEEP_ACTION) == KEEP_REJECT_ESCAPEES && sWalk.m_bEscapee)
            {
                for (const SForceOffsetProperty& sLink : m_vForceOffsetProperties)
                {
                    if (sLink.m_pForce != nullptr && sLink.IsEnabledForCompute(this, false) &&
                        !sLink.m_pForce->MaPointInside(vecPosition, fStepLength))
                    {
                        sWalk.m_bEscapee = false;
                        break;
                    }
                }
            }
            sWalk.m_bCollisionRan = true;
        }
        else
        {
            const SForceOffsetProperty& sLink = m_vForceOffsetProperties[nSlot];
            const int nBehavior = m_pGenerator != nullptr ? GetHost()->GetForceBehaviorIndex(nSlot) : 0;
            // Skipping here also skips the nip test, which dereferences the force without checking
            // it.
            if (sLink.m_pForce == nullptr || !sLink.IsEnabledForCompute(this, false))
            {
                continue;
            }
            // An obstructing geometry force acts through the obstruction slot; here only its nip test runs.
            if (sLink.m_pForce->GetForceType() == CForceObject::FORCE_GEOMETRY &&
                Obstructs(*sLink.m_pForce, nBehavior))
            {
                if (!NipTest(nStep, nSlot, vecPosition, fRadiusNext * sRecord.m_fToleranceFactor))
                {
                    return false;
                }
                continue;
            }
            ++sWalk.m_nEvaluations;
            sWalk.m_bStrong = sWalk.m_bStrong || sLink.ComputeStrength(t, this, -1.0f) > c_fStrongForce;
            nResult = sLink.m_pForce->Collide(
                vecReference, vecPosition, vecDirection, fStepLength, fRadiusHere, fRadiusNext,
                static_cast<float>(nStep) * fStepLength, nBehavior, bHit, sWalk.m_bKeep);
        }

        // Only the obstruction call can set bTooBent, so other forces report the no-solution
        // variants. Removal returns at once, whereas prune and stop let the remaining slots run.
        switch (nResult)
        {
            case CForceObject::COLLISION_PRUNE:
                ReportMessage(*this, bTooBent ? MSG_PRUNED_TOO_BENT : MSG_PRUNED_NO_SOLUTION);
                m_bCrawlIntact = false;
                sWalk.m_bPruned = true;
                break;
            case CForceObject::COLLISION_STOP:
                ReportMessage(*this, bTooBent ? MSG_STOPPED_TOO_BENT : MSG_STOPPED_NO_SOLUTION);
                m_bCrawlIntact = false;
                sWalk.m_bStopped = true;
                break;
            case CForceObject::COLLISION_REMOVE:
                ReportMessage(*this, bTooBent ? MSG_REMOVED_TOO_BENT : MSG_REMOVED_NO_SOLUTION);
                Destroy();
                return false;
            case CForceObject::COLLISION_NONE:
            case CForceObject::COLLISION_DIRECTION_CHANGED:
                break;
            // An unknown result is logged and otherwise ignored; a hit reported with it is still
            // recorded below.
            default:
                OrlPrint("<error>[INTERNAL ERROR - '%s']Invalid collision type [%d].\n", GetName().c_str(),
                         nResult);
                break;
        }
        if (bHit)
        {
            if (!sWalk.m_bFirstContact)
            {
                sWalk.m_bFirstContact = true;
                sWalk.m_nFirstContactStep = nStep;
            }
            m_vSpine[static_cast<std::size_t>(nStep)].m_bCollided = true;
            m_bMeshCrawl = true;
            // The contact table has no entry for the obstruction slot, whose index equals the
            // table's size.
            if (!bObstruction)
            {
                sWalk.m_vContact[nSlot] = 1;
            }
            sWalk.m_bContact = true;
        }
        // The turn call stands on the left of the || so that it still runs when an earlier force
        // has already turned the frame.
        if (nResult == CForceObject::COLLISION_DIRECTION_CHANGED)
        {
            // The frame follows the changed direction, always turned from the step's entry direction.
            bTurned = BranchTurnFrameToward(matOrientation, vecEntry, vecDirection, 1.0f) || bTurned;
        }
        // The break index is the step after the pruned one: pruning at step 7 of 20 gives 8. On
        // the last step nothing follows, so it is -1.
        if (sWalk.m_bPruned)
        {
            sWalk.m_nBreakIndex = nStep + 1 < nCount ? nStep + 1 : -1;
        }
        // The obstruction slot is left out because it has no link for NipTest to index.
        if (!bObstruction && !NipTest(nStep, nSlot, vecPosition, fRadiusNext * sRecord.m_fToleranceFactor))
        {
            return false;
        }
    }
    // Taking the direction back from the frame's third column keeps the two in agreement.
    if (bTurned)
    {
        vecDirection = matOrientation.Column(2);
    }
    // A negative stop percent means no stop has been applied yet, so the length is scaled only
    // once. A length of 40 stopped at t = 0.25 becomes 10.
    if (sWalk.m_bStopped && m_fStopPercent < 0.0f)
    {
        m_fStopPercent = t;
        m_fSpineLength *= t;
        m_fSize = m_fSpineLength;
    }
    return true;
}

// Returns true when the branch survives or the test does not apply; false means it has been
// destroyed. The slot's force must not be null.
bool CBranchNode::NipTest(int nStep, std::size_t nSlot, const OrlVec3& vecPosition, float fRadius)
{
    // Only the first step of a welded branch can be cut off between its weld and its unwelded start.
    if (nStep != 1 || !m_bWelded || m_pWeldData == nullptr)
    {
        return true;
    }
    OrlVec3 vecToStart = m_pWeldData->m_vecUnweldedStart - vecPosition;
    // The length has to be read before Normalize, which reduces the vector to unit length.
    const float fLength = vecToStart.Length();
    vecToStart.Normalize();
    if (m_vForceOffsetProperties[nSlot].m_pForce->NipIt(vecPosition, vecToStart, fLength, fRadius, false,
                                                        nullptr, nullptr))
    {
        ReportMessage(*this, MSG_NIPPED);
        Destroy();
        return false;
    }
    return true;
}

// Applies the keep action and the ground rule once the walk's flags are final. False means the
// node was destroyed.
bool CBranchNode::KeepAfterWalk(SWalk& sWalk)
{
    const bool bExtension = m_bExtension.load();
    // Extensions are exempt from both ground checks below.
    const bool bBelowGround = sWalk.m_bBelowGround && !bExtension;
    bool bRemove = false;
    if (sWalk.m_bKeep)
    {
        const int nKeep = RecordInt(REC_OBSTRUCTION_KEEP_ACTION);
        if (nKeep == KEEP_HITS || nKeep == KEEP_MISSES)
        {
            // True here means the branch fails the rule: KEEP_HITS rejects a walk without contact,
            // KEEP_MISSES one with contact. Under either action, being below ground also removes
            // it, even with ground pruning off.
            const bool bContact = nKeep == KEEP_HITS ? !sWalk.m_bContact : sWalk.m_bContact;
            bRemove = bBelowGround || bContact;
        }
        else if (nKeep == KEEP_REJECT_ESCAPEES && !sWalk.m_bEscapee)
        {
            bRemove = true;
        }
    }
    // Independent of the keep action, so it also applies when no obstruction slot ran.
    if (bBelowGround && RecordBool(REC_PRUNE_GROUND))
    {
        bRemove = true;
    }
    if (bRemove)
    {
        Destroy();
        return false;
    }
    return true;
}

// Deflects vecDirection in place with a single obstruction query; without an obstructing force it
// is left unchanged.
void CBranchNode::CollideForAlign(const OrlVec3& vecPosition, const OrlVec3& /*vecOther*/,
                                  OrlVec3& vecDirection)
{
    SWalk sWalk;
    // Required by the signature only: in align mode FillObstruct never sets it.
    bool bRemove = false;
    CForceObject* pForce = FillObstruct(sWalk, true, bRemove);
    CForceObject::SObstruct& sRecord = sWalk.m_sObstruct;
    // These overrides must come after FillObstruct, which would otherwise write the user's
    // settings over them. They lift the deflection limit and switch off follow and bounce.
    sRecord.m_fDeflectionLimit = FLT_MAX;
    sRecord.m_fFollowStrength = 0.0f;
    sRecord.m_fFollowAngle = 0.0f;
    sRecord.m_fFollowNoiseAmount = 0.0f;
    sRecord.m_fBounceChance = 0.0f;
    sRecord.m_fBounceStrength = 0.0f;
    if (pForce == nullptr)
    {
        return;
    }
    const float fRadius = m_fRadiusLimit;
    const float fStep = fRadius * 1.1864705f;
    const OrlVec3 vecEnd = vecPosition + vecDirection * fStep;
    bool bHit = false;
    bool bTooBent = false;
    // A copy is needed because the call below changes vecDirection while still taking the original
    // as its reference.
    const OrlVec3 vecReference = vecDirection;
    pForce->MaCollideObstruct(vecReference, vecEnd, vecDirection, 2.0f * fRadius, fStep, fStep, 0.0f,
                              &sRecord, bHit, bTooBent, nullptr);
    // Pairs with the BuildSuperScene call in FillObstruct, which has run whenever this point is
    // reached.
    sRecord.EndSuperScene();
}
