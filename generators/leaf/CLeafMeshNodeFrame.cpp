/*
 * Computes where a leaf mesh stands, how it is turned and how large it is, before any skin exists.
 * ComputeFrame resets the node's state and fetches its start data; ComputeLeafMeshBasics turns the
 * start orientation into the leaf's frame through a fixed chain of rotations: facing, unification,
 * local orientation, sensitivity or ground tilt, final adjustment and forces. Each step reads its
 * axes from the frame the previous one left, so the steps cannot be reordered without changing the
 * result. Along the way the leaf may be moved to the ground or welded to its parent, and a false
 * result rejects it. The finished frame, position, size, flip and colour stay in members that the
 * anchor, collision and export code reads later.
 */
#include "generators/leaf/CLeafMeshNode.h"

#include "generators/kind/DirectionRounding.h"
#include "generators/kind/KindBoxes.h"
#include "generators/kind/SeasonFall.h"

#include "model/document/CMessageCatalogue.h"
#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"
#include "model/node/STimelineData.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"
#include "geometry/CSkinVertex.h"
#include "scene/CForceObject.h"
#include "scene/CWindStateMgr.h"

#include "framework/CRandom.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlPrimitives.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace
{
constexpr EMessage c_eAnchorOutOfBounds = static_cast<EMessage>(62);

OrlVec3 Normalized(OrlVec3 vec)
{
    vec.Normalize();
    return vec;
}

// The frame turned about the world axis vecAxis by fDegrees: each of its axes turns.
void RotateAboutWorldAxis(OrlMatrix3& matFrame, const OrlVec3& vecAxis, float fDegrees)
{
    // The turn is multiplied on the left, which makes vecAxis a world direction.
    // RotateAboutOwnAxis passes an axis of the frame itself, so the two helpers cannot be
    // exchanged.
    OrlMatrix3 matTurn(true);
    matTurn.Rotate(vecAxis, fDegrees);
    matFrame = matTurn * matFrame;
}

// The frame turned about its own axis vecAxis by fDegrees.
void RotateAboutOwnAxis(OrlMatrix3& matFrame, const OrlVec3& vecAxis, float fDegrees)
{
    matFrame.Rotate(vecAxis, fDegrees);
}

// Whether a leaf whose up direction is vecUp faces away from its fold reference. The two are at right
// angles for a leaf at a turn of 0 or a half about its parent, where the sign of their dot product is the
// frames' rounding alone (it split the leaves at one turn of a whole tree by chance, and again differently
// at another scale of the scene): within that rounding the leaf faces forward, as at the exact right angle.
bool FacesBackwards(const OrlVec3& vecUp, const OrlVec3& vecFoldReference)
{
    const float fDot = vecUp.Dot(vecFoldReference);
    // Written as a negated comparison so that a dot product that is not a number also counts as
    // facing forward.
    if (!(fDot < 0.0f))
    {
        return false;
    }
    const float fTie = dvkind::c_fFrameRoundingBound;
    // Compares squares to avoid two square roots: it holds when the cosine between the vectors is
    // further below zero than the rounding bound, whatever their lengths.
    return fDot * fDot > fTie * fTie * vecUp.LengthSquared() * vecFoldReference.LengthSquared();
}

// A geometry force of a link that acts on the node.
bool IsActiveOfType(const CNode& cNode, const CNode::SForceOffsetProperty& sLink, int nType)
{
    // The null test comes first because the type is read through the force pointer. ForceVector
    // makes no such test and relies on its callers having done it.
    return sLink.m_pForce != nullptr && sLink.IsEnabled(&cNode, false) &&
           sLink.m_pForce->GetForceType() == nType;
}

// The vector of a link's force at a point, for the frame.
OrlVec3 ForceVector(const CNode& cNode, const CNode::SForceOffsetProperty& sLink, const OrlVec3& vecPoint,
                    const OrlMatrix3& matFrame)
{
    OrlVec3 vecOut(0.0f, 0.0f, 0.0f);
    const float fStrength = sLink.ComputeStrength(cNode.GetAbsoluteStartPercent(), &cNode, 1.0f);
    sLink.m_pForce->Compute(false, 1, fStrength, vecPoint, matFrame, vecPoint, matFrame, OrlVec3::kUnitY,
                            vecPoint, vecOut, 0);
    return vecOut;
}
} // namespace

// --- Frame pass ----------------------------------------------------------------------------------------

void CLeafMeshNode::ComputeFrame()
{
    // The growth record exists only while the timeline is growing, and the code below and in
    // ComputeLeafMeshBasics takes a non-null m_pGrowth as the sign to fill it.
    const CNodeModelHost* pModel = GetModelHost();
    if (pModel != nullptr && pModel->GetTimelineData().m_bGrowth)
    {
        if (m_pGrowth == nullptr)
        {
            m_pGrowth = std::make_unique<SGrowthRecord>();
        }
    }
    else
    {
        m_pGrowth.reset();
    }
    // The marks are cleared before anything is recomputed, so that AnchorMesh and the colour
    // lookup refuse this leaf while its old skin no longer fits its frame.
    m_bValidPosition.store(false);
    m_bHasSkin.store(false);
    m_bNotGrown.store(false);
    ClearLeafFlags();
    // Drops the further levels; until they are built again only m_sLod0 counts.
    m_pLods.reset();
    m_nLodCount = 1;

    // Read afresh on each pass, because ComputeLeafMeshBasics clears m_bWelded when the weld ray
    // misses.
    m_bWelded = RecordBool(REC_WELD);
    if (m_bWelded && m_pWeldHints == nullptr)
    {
        m_pWeldHints = std::make_unique<CNode::SWeldHints>();
    }
    if (!FetchStartData(m_pWeldHints.get(), nullptr))
    {
        // Without start data the old level-0 skin would describe a leaf that is not there.
        Clear(m_sLod0);
    }
    else if (m_pGrowth != nullptr)
    {
        m_pGrowth->m_fPercent = m_fAbsoluteStartPercent + GetCommonOffsetValue(COMMON_POSITION);
        m_pGrowth->m_fAngle = m_fAngleStartPercent;
        m_pGrowth->m_vecNoiseOffset = m_vecStartPosition;
    }
    // Runs on success and on failure alike, so the extents are refreshed in both cases.
    SetActualExtents();
}

bool CLeafMeshNode::IsFlipped()
{
    // ComputeLeafMeshBasics stores the answer in m_bFlipped, and the anchor code takes its corner
    // order and the sign of its normals from there.
    return dvkind::FlipChoice(m_acOffsetProperties[REC_FLIP], m_vEdits, RecordBool(REC_FLIP), m_uiSeedId);
}

// Moves m_vecLeafPosition along a fall direction to a geometry force or, when none was tested, to
// the plane z = 0. vecUp receives the surface normal on a hit and otherwise keeps the caller's
// value. False means that the leaf found no place to lie; the position may have been changed by
// then.
bool CLeafMeshNode::FallToTheGround(OrlVec3& vecUp)
{
    CRandom cRandom(GetCumulativeSeedId() * 44u);
    // The fall starts straight down, and the season winds add their vectors before the random
    // spread is applied.
    OrlVec3 vecFall(0.0f, 0.0f, -1.0f);
    for (const SForceOffsetProperty& sLink : m_vForceOffsetProperties)
    {
        if (IsActiveOfType(*this, sLink, CForceObject::FORCE_SEASON_WIND))
        {
            vecFall = vecFall + ForceVector(*this, sLink, m_vecStartPosition, m_matStartOrientation);
        }
    }
    // Drawn into locals because the order in which function arguments are evaluated is not fixed,
    // and swapped draws would change where leaves land.
    const float r1 = cRandom.GetNext();
    const float r2 = cRandom.GetNext();
    dvkind::SpreadFall(vecFall, RecordFloat(REC_SEASON_SPREAD), r1, r2);

    dvkind::SFallHit sHit;
    for (const SForceOffsetProperty& sLink : m_vForceOffsetProperties)
    {
        if (IsActiveOfType(*this, sLink, CForceObject::FORCE_GEOMETRY) &&
            sLink.m_pForce->IsForceEnabledForCompute())
        {
            sHit.Offer(*sLink.m_pForce, m_vecLeafPosition, vecFall);
        }
    }
    // Once a geometry force has been tested, a miss rejects the leaf: the ground plane is no
    // fallback for a leaf that falls past the geometry.
    if (sHit.m_bTested)
    {
        if (!sHit.m_bHit)
        {
            return false;
        }
        m_vecLeafPosition = sHit.m_vecPoint;
        vecUp = sHit.m_vecNormal;
        // The normal's z is 1 on level ground and 0 on a wall, so a limit of 0.7 rejects surfaces
        // steeper than about 45 degrees.
        if (RecordFloat(REC_SEASON_SLOPE_LIMIT) > sHit.m_vecNormal.z)
        {
            return false;
        }
    }
    else
    {
        // A fall that is too flat would carry the leaf far away, and a leaf already below the
        // plane has nothing to fall to.
        if (vecFall.z > -0.5f || m_vecLeafPosition.z < 0.0f)
        {
            return false;
        }
        // From z = 10 with a fall of (0.6, 0, -0.8), t is 12.5 and the leaf lands 7.5 further
        // along x. Setting z to 0 afterwards removes the rounding.
        const float t = -m_vecLeafPosition.z / vecFall.z;
        m_vecLeafPosition = m_vecLeafPosition + vecFall * t;
        m_vecLeafPosition.z = 0.0f;
    }
    return true;
}

// Builds the leaf's frame, position, size and colour. The two early exits, no parent and no
// landing place, leave matFrame untouched. A leaf rejected later by a weld or a geometry force
// still runs to the end, so its frame, sink and growth record are written although the result is
// false.
bool CLeafMeshNode::ComputeLeafMeshBasics(OrlMatrix3& matFrame, float fSeasonPercent, OrlVec3& vecUp)
{
    CNode* pParent = GetNodeParent();
    if (pParent == nullptr)
    {
        return false;
    }
    CNodeModelHost* pModel = GetModelHost();
    m_vecLeafPosition = m_vecStartPosition;

    // Size: the record, the resolution's increase and the share of the parent's size.
    float fSize = RecordFloat(REC_SIZE) * GetEffectiveSizeScalar();
    if (m_pGenerator != nullptr && pModel != nullptr)
    {
        auto* pIncrease = dynamic_cast<CSplineProperty*>(GetHost()->GetDerivedProperty(REC_SIZE_INCREASE));
        // The curve is made on the template node before the leaves compute (ComputeLodValues); the
        // workers only read it.
        if (OrlBezierSpline* pCurve = pIncrease != nullptr ? pIncrease->GetProfileSpline() : nullptr)
        {
            fSize *= 1.0f + pCurve->Evaluate(pModel->GetResolution(), nullptr);
        }
    }
    // The parent's share is added after scaling and so is not scaled itself. A size of 2 with a
    // curve value of 0.5 gives 3, and a parent of size 10 at a share of 0.1 makes it 4.
    fSize += pParent->GetSize() * RecordFloat(REC_PERCENT_OF_PARENT);
    m_fLeafSize = fSize;

    m_bFlipped = IsFlipped();
    vecUp = OrlVec3(0.0f, 0.0f, 1.0f);

    const float fPosition = m_fAbsoluteStartPercent + GetCommonOffsetValue(COMMON_POSITION);
    const float fAngle = m_fAngleStartPercent + GetCommonOffsetValue(COMMON_ROTATION);

    if (m_bOnTheGround && !FallToTheGround(vecUp))
    {
        return false;
    }

    OrlMatrix3 M = m_matStartOrientation;
    // The parent replaces the start frame only in this anchor style and only for a child on a mesh
    // anchor. This has to precede the quarter turn about Y below, which undoes the opposite turn
    // that the leaf parent's version ends with.
    if (RecordEnumeration(REC_ANCHOR_STYLE_3D) == 0 && m_nAnchorIndex >= 0)
    {
        pParent->CorrectLeafOrientationBug(M, m_nAnchorIndex);
    }

    // Undoes the leaf's own turn about its start axis, so the reference does not depend on where
    // round the parent the leaf sits. An angle of 0.25 is turned back by 90 degrees.
    OrlMatrix3 matFold = m_matStartOrientation;
    RotateAboutOwnAxis(matFold, OrlVec3::kUnitZ, -fAngle * 360.0f);
    const OrlVec3 vecFoldReference = matFold * OrlVec3::kUnitX;

    M.RotateY(90.0f);

    bool bReversed = false;
    // Mode 1 forces the reversed side and mode 0 the forward one; other modes decide by comparing
    // the frame with the fold reference.
    if (m_nLocationMode == 1)
    {
        bReversed = true;
    }
    else if (m_nLocationMode != 0)
    {
        bReversed = FacesBackwards(M * OrlVec3::kUnitY, vecFoldReference);
    }
    // Records the side chosen here. The unification step below may still change the local
    // bReversed, which is the value the later rotations use.
    m_bReversedFacing = bReversed;
    // On a mesh anchor the frame is not turned round, but bReversed still mirrors the later
    // rotations.
    if (bReversed && m_nAnchorIndex == -1)
    {
        M.RotateY(180.0f);
    }

    const float fParentAmount = RecordFloat(REC_SENSITIVITY_PARENT);
    OrlVec3 vecSensitivityAnchor(0.0f, 0.0f, 0.0f);
    // The anchor is used only when multiplied by this amount, so it is not computed at zero.
    if (fParentAmount != 0.0f)
    {
        ComputeAnchor(AnchorChoice(REC_SENSITIVITY_ANCHOR, ANCHOR_NONE), vecSensitivityAnchor, 0.0f, 0.0f,
                      false, false);
    }

    const float fSkyInfluence = RecordFloat(REC_SKY_INFLUENCE);
    const float fFold = RecordFloat(REC_LOCAL_FOLD);
    // An extension is fully aligned whatever the record says.
    const float fAlign = m_bExtension.load() ? 1.0f : RecordFloat(REC_LOCAL_ALIGN);
    const float fFace = RecordFloat(REC_LOCAL_FACE);
    const float fSensitivitySky = RecordFloat(REC_SENSITIVITY_SKY);
    float fUp = RecordFloat(REC_ADJUST_UP);
    float fRight = RecordFloat(REC_ADJUST_RIGHT);
    float fOut = RecordFloat(REC_ADJUST_OUT);
    float fDroop = RecordFloat(REC_SEASON_DROOP);
    if (fDroop != 0.0f)
    {
        fDroop *= RecordProfile(REC_SEASON_DROOP, fSeasonPercent);
    }

    // Unification turns the leaf so that its Z axis points away from a common anchor, within 90
    // degrees.
    OrlVec3 vecUnification;
    if (ComputeAnchor(AnchorChoice(REC_UNIFICATION, ANCHOR_NONE), vecUnification, 0.0f, 0.0f, false, false))
    {
        OrlVec3 v = m_vecStartPosition - vecUnification;
        // A leaf exactly on the anchor keeps a zero vector. Its dot product is then 0 and the test
        // below does not turn it.
        if (v.LengthSquared() > 0.0f)
        {
            v.Normalize();
        }
        const OrlVec3 vecOut = M * OrlVec3::kUnitZ;
        // At right angles to within the rounding of the two points and of the frame, the leaf keeps its
        // side: a leaf across a straight twig from the anchor is exactly there.
        const float fTie = dvkind::DirectionRoundingBound(vecUnification, m_vecStartPosition) +
                           dvkind::c_fFrameRoundingBound;
        if (std::fabs(v.Dot(vecOut)) > fTie * vecOut.Length() && v.AngleTo(vecOut) > 90.0f)
        {
            bReversed = !bReversed;
            M.RotateY(180.0f);
        }
    }

    // bReversed has to be final by now, since it sets the signs of the rotations here and in the
    // final adjustment.
    AddLocalOrientation(M, fSkyInfluence, fFold, fAlign, fFace, bReversed, vecFoldReference);
    if (!m_bOnTheGround)
    {
        AddSensitivityOrientation(M, fSensitivitySky, fParentAmount, m_vecStartPosition, fSize,
                                  vecSensitivityAnchor, false);
    }
    else
    {
        // On the ground, random jumble takes the place of the recorded adjustments. With a jumble
        // of 0.5 a draw of 0.75 gives 0.25, which the final adjustment turns into 45 degrees. The
        // draws go to up, out and right in that order, and another order would lay existing leaves
        // differently.
        const float fJumble = RecordFloat(REC_SEASON_JUMBLE);
        CRandom cRandom(GetCumulativeSeedId() * 444u);
        const float r1 = cRandom.GetNext();
        const float r2 = cRandom.GetNext();
        const float r3 = cRandom.GetNext();
        fUp = (2.0f * r1 - 1.0f) * fJumble;
        fOut = (2.0f * r2 - 1.0f) * fJumble;
        fRight = (2.0f * r3 - 1.0f) * fJumble;
        M.RotateY(-90.0f);
        const OrlVec3 vecZ = M * OrlVec3::kUnitZ;
        // Lays the leaf on the surface by turning its Z axis onto the normal that FallToTheGround
        // found, or onto world Z for the plain ground.
        const float fTilt = vecZ.AngleTo(vecUp);
        if (fTilt > 0.001f)
        {
            RotateAboutWorldAxis(M, Normalized(vecZ.Cross(vecUp)), fTilt);
        }
        // A leaf on the ground must not droop, or it would turn out of the surface it was just
        // laid on.
        fDroop = 0.0f;
    }
    AddFinalAdjustmentOrientation(M, fUp, fRight, fOut, fDroop, bReversed, false);

    // Force alignment.
    if (!m_vForceOffsetProperties.empty())
    {
        const OrlVec3 y = M * OrlVec3::kUnitY;
        // The leaf's own Y axis takes part with length 1, so a force's strength decides how far it
        // turns: a force of length 1 at right angles to the leaf turns it by 45 degrees.
        OrlVec3 vecSum = y;
        for (const SForceOffsetProperty& sLink : m_vForceOffsetProperties)
        {
            if (sLink.m_pForce == nullptr || !sLink.IsEnabled(this, false))
            {
                continue;
            }
            const int nType = sLink.m_pForce->GetForceType();
            // The season forces are left out here; the season wind acts through FallToTheGround
            // instead.
            if (nType != CForceObject::FORCE_SEASON_LIGHT && nType != CForceObject::FORCE_SEASON_WIND)
            {
                vecSum = vecSum + ForceVector(*this, sLink, m_vecStartPosition, M);
            }
        }
        vecSum.Normalize();
        const float fTurn = y.AngleTo(vecSum);
        if (fTurn > 1e-7f)
        {
            RotateAboutWorldAxis(M, Normalized(y.Cross(vecSum)), fTurn);
            // The product of several turns drifts from a true rotation, and the probes and the
            // inverses below start from this frame.
            M.OrthoNormalize();
        }
    }

    bool bResult = true;
    bool bRemoved = false;
    bool bWeldedByHit = false;
    // Leaves on the ground and extensions are not welded. For the others a ray along the leaf's Y
    // axis looks for the parent's surface, and a hit replaces both position and colour.
    if (m_bWelded && !m_bOnTheGround && !m_bExtension.load())
    {
        CSkinVertex cVertex;
        CSkinVertexExtra cExtra;
        const OrlRay cRay(m_vecLeafPosition, Normalized(M * OrlVec3(0.0f, fSize, 0.0f)));
        if (pParent->RayIntersectsReverse(cRay, cVertex, cExtra))
        {
            bWeldedByHit = true;
            m_vecLeafPosition = cVertex.m_vecPosition;
            for (int i = 0; i < 3; ++i)
            {
                m_afVertexColor[i] = static_cast<float>(cVertex.m_aucColor[i]) / 255.0f;
            }
        }
        else
        {
            // The leaf goes on as an unwelded one only if failed welds are kept; otherwise it is
            // rejected and the geometry probes are skipped.
            m_bWelded = false;
            if (!RecordBool(REC_KEEP_FAILED_WELDS))
            {
                bRemoved = true;
                bResult = false;
            }
        }
    }

    if (!bRemoved && !m_vForceOffsetProperties.empty())
    {
        const OrlVec3 y = M * OrlVec3::kUnitY;
        for (const SForceOffsetProperty& sLink : m_vForceOffsetProperties)
        {
            // A short probe backwards from the base, a tenth of the leaf's size long, rejects a
            // leaf that starts just in front of a geometry force.
            if (IsActiveOfType(*this, sLink, CForceObject::FORCE_GEOMETRY) &&
                sLink.m_pForce->NipIt(m_vecLeafPosition, -y, 0.1f * fSize, 0.0f, false, nullptr, nullptr))
            {
                bResult = false;
                break;
            }
        }
        // The second probe runs from the tip back to the base and ignores hits close to the base.
        // With size 10 and tolerance 0.2 the limit is 2.02, so a hit 5 from the base rejects the
        // leaf and one 1 away does not. AccurateKill uses the same form of limit on the skin's
        // triangle edges.
        if (bResult && RecordEnumeration(REC_GEOMETRY_KILL_ACTION) == 1)
        {
            const OrlVec3 vecTip = m_vecLeafPosition + y * fSize;
            const float fTolerance = fSize * 1.01f * RecordFloat(REC_GEOMETRY_TOLERANCE);
            for (const SForceOffsetProperty& sLink : m_vForceOffsetProperties)
            {
                OrlVec3 vecHit;
                if (IsActiveOfType(*this, sLink, CForceObject::FORCE_GEOMETRY) &&
                    sLink.m_pForce->NipIt(vecTip, -y, fSize, 0.0f, true, &vecHit, nullptr) &&
                    (vecHit - m_vecLeafPosition).Length() > fTolerance)
                {
                    bResult = false;
                    break;
                }
            }
        }
    }

    // The colour of the parent under the leaf.
    const bool bEngineWind = pModel != nullptr && pModel->GetWindStateMgr().GetMode() == Dravolith::ENGINE;
    // A welded leaf keeps the colour of the point it hit, except in the engine wind mode, where
    // the parent's answer replaces it.
    if ((!bWeldedByHit && pModel != nullptr && pModel->ComputeVertexColors()) || bEngineWind)
    {
        const OrlVec3 vecColor = pParent->GetVertexColorFromPosition(fPosition, m_nAnchorIndex,
                                                                     m_bExtension.load(), m_vecStartPosition);
        m_afVertexColor[0] = vecColor.x;
        m_afVertexColor[1] = vecColor.y;
        m_afVertexColor[2] = vecColor.z;
    }

    // The sink comes after the weld and the probes, which therefore work from the unsunk base. It
    // comes before the growth record, whose slide includes it.
    m_vecLeafPosition = m_vecLeafPosition - M * OrlVec3(0.0f, GetEffectiveSink(), 0.0f);
    if (m_pGrowth != nullptr)
    {
        SGrowthRecord& sGrowth = *m_pGrowth;
        sGrowth.m_matFull = M;
        sGrowth.m_fFullSize = fSize;
        sGrowth.m_matNoise = m_matStartOrientation;
        OrlMatrix3 matInverseStart = m_matStartOrientation;
        matInverseStart.Invert();
        // Relative to the start frame, so that multiplying a start orientation by it gives back
        // the full leaf frame.
        sGrowth.m_matRelative = matInverseStart * M;
        const OrlVec3 vecSlide = m_vecLeafPosition - m_vecStartPosition;
        sGrowth.m_fSlideLength = vecSlide.Length();
        sGrowth.m_vecSlideDirection = Normalized(vecSlide);
        sGrowth.m_matInverseLeaf = M;
        sGrowth.m_matInverseLeaf.Invert();
    }
    matFrame = M;
    m_matSavedLeafFrame = M;
    return bResult;
}

// --- Orientation services ------------------------------------------------------------------------------

void CLeafMeshNode::AddLocalOrientation(OrlMatrix3& M, float fSkyInfluence, float fFold, float fAlign,
                                        float fFace, bool bReversed, const OrlVec3& vecFoldReference)
{
    if (fSkyInfluence != 0.0f)
    {
        // Turns the leaf's Z axis part of the way to world Z: an influence of 0.5 at 60 degrees
        // turns it by 30.
        const OrlVec3 z = M * OrlVec3::kUnitZ;
        const float fAlpha = z.AngleTo(OrlVec3::kUnitZ);
        if (fAlpha > 0.001f)
        {
            RotateAboutWorldAxis(M, Normalized(z.Cross(OrlVec3::kUnitZ)), fSkyInfluence * fAlpha);
        }
    }
    if (fFold != 0.0f)
    {
        const OrlVec3 y = M * OrlVec3::kUnitY;
        const float fBeta = y.AngleTo(vecFoldReference);
        if (fBeta > 0.001f)
        {
            M.RotateX(fBeta * fFold);
        }
    }
    // The reversed side gets the same amounts with opposite signs. An align of 1 is a quarter turn
    // and a face of 1 a half turn.
    if (!bReversed)
    {
        M.RotateZ(fAlign * 90.0f);
        M.RotateY(fFace * -180.0f);
    }
    else
    {
        M.RotateZ(fAlign * -90.0f);
        M.RotateY(fFace * 180.0f);
    }
}

void CLeafMeshNode::AddSensitivityOrientation(OrlMatrix3& M, float fSky, float fParentAmount,
                                              const OrlVec3& vecStart, float /*fSize*/,
                                              const OrlVec3& vecAnchor, bool bFirstOnly)
{
    // Turns the Z axis towards the direction from vecAnchor to vecStart by the given share of the
    // angle between them. It runs before the sky step, which measures from the turned frame.
    if (fParentAmount != 0.0f)
    {
        const OrlVec3 z = M * OrlVec3::kUnitZ;
        const OrlVec3 u = Normalized(vecStart - vecAnchor);
        const float fGamma = z.AngleTo(u);
        RotateAboutWorldAxis(M, Normalized(z.Cross(u)), fParentAmount * fGamma);
    }
    if (fSky != 0.0f)
    {
        const OrlVec3 z = M * OrlVec3::kUnitZ;
        if (z.AngleTo(OrlVec3::kUnitZ) > 0.001f)
        {
            const OrlVec3 n = M * OrlVec3(0.0f, -1.0f, 0.0f);
            const OrlVec3 c1 = Normalized(n.Cross(OrlVec3::kUnitZ));
            // c2 is the part of world Z at right angles to n, the nearest to it that the Z axis
            // can come by turning about n alone.
            const OrlVec3 c2 = Normalized(c1.Cross(n));
            const float fDelta = z.AngleTo(c2);
            // AngleTo gives a size without a sign, so both directions are tried and the one whose
            // Z axis ends nearer to world Z is kept. With bFirstOnly the first direction stands
            // untested.
            OrlMatrix3 matCopy = M;
            RotateAboutOwnAxis(M, OrlVec3(0.0f, -1.0f, 0.0f), fSky * fDelta);
            if (!bFirstOnly)
            {
                RotateAboutOwnAxis(matCopy, OrlVec3(0.0f, -1.0f, 0.0f), -fSky * fDelta);
                if ((matCopy * OrlVec3::kUnitZ).AngleTo(OrlVec3::kUnitZ) <
                    (M * OrlVec3::kUnitZ).AngleTo(OrlVec3::kUnitZ))
                {
                    M = matCopy;
                }
            }
        }
    }
}

// Up, right and out are shares of a half turn, so 0.25 means 45 degrees. Only out and right change
// sign on the reversed side. The droop comes last and works on the adjusted frame.
void CLeafMeshNode::AddFinalAdjustmentOrientation(OrlMatrix3& M, float fUp, float fRight, float fOut,
                                                  float fDroop, bool bReversed, bool bFirstOnly)
{
    M.RotateX(fUp * 180.0f);
    if (!bReversed)
    {
        M.RotateZ(fOut * 180.0f);
        M.RotateY(fRight * -180.0f);
    }
    else
    {
        M.RotateZ(fOut * -180.0f);
        M.RotateY(fRight * 180.0f);
    }
    if (fDroop == 0.0f)
    {
        return;
    }
    static const OrlVec3 c_vecDown(0.0f, 0.0f, 1.0f);
    // Bringing the negative Y axis to world +Z makes the leaf's Y axis, which runs from base to
    // tip, point straight down. A level leaf is 90 degrees away from that, and a droop of 0.5
    // turns it by 45.
    const OrlVec3 w = -(M * OrlVec3::kUnitY);
    const float fLengths = w.Length() * c_vecDown.Length();
    if (fLengths == 0.0f)
    {
        return;
    }
    const float fCos = w.Dot(c_vecDown) / fLengths;
    // Hanging straight down already. Returning here also keeps a cosine rounded above 1 out of
    // acos, which would give no number; the test against -1 below does the same at the other end.
    if (fCos >= 1.0f)
    {
        return;
    }
    float fAngle = 180.0f;
    if (fCos > -1.0f)
    {
        fAngle = std::acos(fCos) * 57.295776f;
        if (fAngle <= 0.001f)
        {
            return;
        }
    }
    const OrlVec3 vecAxis = Normalized(w.Cross(c_vecDown));
    OrlMatrix3 matCopy = M;
    RotateAboutWorldAxis(M, vecAxis, fDroop * fAngle);
    if (!bFirstOnly)
    {
        // Both directions are tried and the one that ends nearer to hanging is kept, as in the sky
        // step.
        RotateAboutWorldAxis(matCopy, vecAxis, -(fDroop * fAngle));
        const OrlVec3 vecDown(0.0f, -1.0f, 0.0f);
        if ((matCopy * vecDown).AngleTo(c_vecDown) < (M * vecDown).AngleTo(c_vecDown))
        {
            M = matCopy;
        }
    }
}

// Called by a child on its parent while the child builds its own frame.
void CLeafMeshNode::CorrectLeafOrientationBug(OrlMatrix3& matFrame, int nAnchorIndex)
{
    // A child on one of this leaf's oriented mesh anchors takes the anchor's own orientation within the
    // leaf's start frame; a leaf without its skin, shown as the card, or whose level has no oriented
    // anchors leaves the child's frame as it is.
    const SMeshInfo* pMesh = IsValid(false) ? AnchorMesh() : nullptr;
    const int nMeshLod = m_sLod0.m_nMeshLod;
    if (pMesh == nullptr || nMeshLod < 0 || static_cast<std::size_t>(nMeshLod) >= pMesh->m_vLods.size())
    {
        return;
    }
    const std::vector<SMeshInfo::SOrientedAnchor>& vAnchors =
        pMesh->m_vLods[static_cast<std::size_t>(nMeshLod)].m_vOrientedAnchors;
    if (vAnchors.empty())
    {
        return;
    }
    // A bad index is reported and the child keeps the frame it came with.
    if (nAnchorIndex < 0 || static_cast<std::size_t>(nAnchorIndex) >= vAnchors.size())
    {
        ReportNewMessage(c_eAnchorOutOfBounds);
        return;
    }
    OrlMatrix3 M = m_matStartOrientation * vAnchors[static_cast<std::size_t>(nAnchorIndex)].m_matOrientation;
    M.RotateY(-90.0f);
    M.OrthoNormalize();
    matFrame = M;
}

// Sets a cube about the leaf's position instead of a fitted box, so it does not depend on how the
// leaf is turned.
void CLeafMeshNode::SetActualExtents()
{
    const SMeshInfo* pMesh = nullptr;
    if (CNodeModelHost* pModel = GetModelHost())
    {
        pMesh = MeshOf(m_nMeshId, *pModel);
    }
    float fHalf = -1.0f;
    // Mesh level 0 gives the reach whatever level the leaf shows. Without a mesh, or with an empty
    // first level, the half size stays at -1.
    if (pMesh != nullptr && !pMesh->m_vLods.empty() && !pMesh->m_vLods[0].m_vVertices.empty())
    {
        fHalf = dvkind::ScaledCornerReach(pMesh->m_vLods[0].m_cExtents, m_fLeafSize);
    }
    SetExtents(dvkind::CubeAbout(m_vecLeafPosition, fHalf));
}
