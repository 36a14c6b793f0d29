// The evaluation of a force: the per-compute preparation and snapshot, attenuation, animation,
// containers and the model of each kind.
#include "scene/CForceObject.h"
#include "scene/CForceObjectGeometry.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlConsole.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlProperty.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// The vector is taken by value, so normalising works on a copy and the caller's vector keeps its
// length.
OrlVec3 Normalized(OrlVec3 vec)
{
    vec.Normalize();
    return vec;
}

// The angle between two vectors in degrees: 0 for a cosine of 1 or more, 180 for -1 or less.
float AngleDegrees(const OrlVec3& vecA, const OrlVec3& vecB)
{
    const float fDivisor = vecA.Length() * vecB.Length();
    // A zero-length vector has no direction; returning 0 here avoids dividing by zero.
    if (fDivisor == 0.0f)
        return 0.0f;
    const float fCos = vecA.Dot(vecB) / fDivisor;
    // Rounding can push the quotient slightly past 1 or -1, where acos would give NaN, so both
    // ends are answered before the call.
    if (fCos >= 1.0f)
        return 0.0f;
    if (fCos <= -1.0f)
        return 180.0f;
    return std::acos(fCos) * 57.295776f;
}

// A curve's profile at x clamped to 0..1 (NaN reads as 0); 1 without a profile.
float Profile(const CSplineProperty* pCurve, float x)
{
    OrlBezierSpline* pProfile = pCurve != nullptr ? pCurve->GetProfileSpline() : nullptr;
    if (pProfile == nullptr)
        return 1.0f;
    return pProfile->Evaluate(std::isnan(x) ? 0.0f : std::fmin(std::fmax(x, 0.0f), 1.0f));
}

// The snapshot's guard against hostile values: a value that is not finite counts as 0.
float Finite(float f)
{
    return std::isfinite(f) ? f : 0.0f;
}
} // namespace

// Fills the position, axes, container lists, m_sCompute and behaviours that Compute and its
// helpers read, so it has to run before them and again after a property changes. The result is
// true only for a geometry force whose source is a generator.
bool CForceObject::InitForCompute()
{
    // The shared obstruction scene follows the snapshot taken here (rebuilt by MaPrepareForCompute).
    ReleaseSoloSuperScene(*m_pGeometry);
    OrlMatrix4 matTransform;
    GetTransform(matTransform);
    m_vecPosition = matTransform * OrlVec3(0.0f, 0.0f, 0.0f);
    // Transforming a point and subtracting the transformed origin cancels the translation, and
    // normalising removes the scale, so only a direction remains.
    m_vecAxis = Normalized(matTransform * OrlVec3(0.0f, 0.0f, -1.0f) - m_vecPosition);
    m_vecSecondAxis = Normalized(matTransform * OrlVec3(-1.0f, 0.0f, 0.0f) - m_vecPosition);
    // A transform that is not finite (a damaged document) would make every vector it touches not a
    // number: the force acts from the origin along -Z instead, and says so once.
    bool bFinite = true;
    for (const OrlVec3* pVec : {&m_vecPosition, &m_vecAxis, &m_vecSecondAxis})
        bFinite = bFinite && std::isfinite(pVec->x) && std::isfinite(pVec->y) && std::isfinite(pVec->z);
    if (!bFinite)
    {
        if (!m_bWarnedTransform)
            OrlWarning(
                "Force '%s' has a transform that is not a finite number; it acts from the origin along -Z.\n",
                GetName().c_str());
        m_bWarnedTransform = true;
        m_vecPosition = OrlVec3(0.0f, 0.0f, 0.0f);
        m_vecAxis = OrlVec3(0.0f, 0.0f, -1.0f);
        m_vecSecondAxis = OrlVec3(-1.0f, 0.0f, 0.0f);
    }
    else
    {
        // A good transform rearms the warning, so a later bad one is reported again.
        m_bWarnedTransform = false;
    }

    // Both lists are rebuilt from names on each call. Without a model or a force list they stay
    // empty, and ContainerFactor then returns 1.
    m_vIncludeContainers.clear();
    m_vExcludeContainers.clear();
    const std::vector<CForceObject*>* pForces =
        m_pModel != nullptr && Host().m_pForces != nullptr ? Host().m_pForces(m_pModel) : nullptr;
    if (pForces != nullptr)
    {
        if (m_pIncludeContainers != nullptr)
            GatherContainers(*pForces, m_pIncludeContainers->GetAsString(), m_vIncludeContainers, this);
        if (m_pExcludeContainers != nullptr)
            GatherContainers(*pForces, m_pExcludeContainers->GetAsString(), m_vExcludeContainers, this);
    }

    // The values Compute reads, read here once on the computing thread.
    SComputeState& s = m_sCompute;
    s.m_bEnabled = IsForceEnabled();
    s.m_nType = GetForceType();
    s.m_bNormalsProjection = IsNormalsProjectionEnabled();
    s.m_fStrength = Finite(ReadFloat(m_pStrength, 0.0f));
    s.m_nAttenuation = ReadInt(m_pAttenuationType, 0);
    s.m_nAlignAttenuation = ReadInt(m_pAlignAttenuationType, 0);
    s.m_fAlignStrength = 0.0f;
    if (m_pAlignStrength != nullptr)
    {
        float fMin = 0.0f;
        float fMax = 0.0f;
        m_pAlignStrength->GetClamp(fMin, fMax);
        s.m_fAlignStrength =
            std::min(std::max(static_cast<float>(m_pAlignStrength->GetAsDouble()), fMin), fMax);
    }
    // The bands are updated before the four copies below, so the snapshot takes the current
    // values.
    UpdateBands();
    s.m_fInner = m_fInner;
    s.m_fOuter = m_fOuter;
    s.m_fAlignInner = m_fAlignInner;
    s.m_fAlignOuter = m_fAlignOuter;
    unsigned int uiFrame = 0;
    const bool bAnimate =
        m_pModel != nullptr && Host().m_pTimeline != nullptr && Host().m_pTimeline(m_pModel, uiFrame);
    // A zero duration, or a timeline callback that is absent or returns false, leaves the strength
    // unscaled.
    s.m_fAnimation = bAnimate && m_nDuration != 0 ? AnimationFactor(uiFrame) : 1.0f;
    // The growth profile is read by the workers: its table is built here.
    EvaluateLocalGrowthProfile(0.0f);

    m_vBehaviors.clear();
    if (s.m_nType == FORCE_GEOMETRY)
    {
        // IDs are enforced before the list is copied, because Compute indexes this copy. For other
        // kinds the list stays empty.
        EnforceBehaviorIDs();
        GetBehaviors(m_vBehaviors);
    }
    // Scenes, sources and the behaviour message's once-per-compute mark.
    if (s.m_nType == FORCE_GEOMETRY)
        MaPrepareForCompute();
    else
    {
        m_bToldBehaviorIndex.store(false);
        MaFetchGenerators();
    }
    return s.m_nType == FORCE_GEOMETRY && IsGeneratorSource();
}

// Turns a frame into progress from 0 to 1 and looks that up in the animation profile. With start
// 10 and duration 20, frame 20 gives 0.5, frame 10 or earlier gives 0, and frame 30 or later gives
// 1. Without a profile the factor is 1 at each frame.
float CForceObject::AnimationFactor(unsigned int uiFrame) const
{
    // Frames, start and duration compared as signed whole numbers: a start before frame 0 animates.
    const long long nFrame = static_cast<long long>(uiFrame);
    const long long nStart = m_nStartFrame;
    const long long nDuration = m_nDuration;
    float t = 0.0f;
    // Testing the end first means the division is reached only for frames strictly between start
    // and end, where the duration must be positive.
    if (nFrame >= nStart + nDuration)
        t = 1.0f;
    else if (nFrame > nStart)
        t = std::min(
            1.0f, static_cast<float>(static_cast<double>(nFrame - nStart) / static_cast<double>(nDuration)));
    return Profile(m_pAnimationProfile, t);
}

// Maps a distance to a factor from 0 to 1, using the align or the ordinary settings. With inner 2,
// outer 6 and distance 3, t is 0.25: type 1 gives 0.75 and type 2 gives 0.5625.
float CForceObject::ComputeFalloff(bool bAlign, float fDistance, bool bContainerMode) const
{
    const SComputeState& s = m_sCompute;
    const int nType = bAlign ? s.m_nAlignAttenuation : s.m_nAttenuation;
    const float fInner = bAlign ? s.m_fAlignInner : s.m_fInner;
    const float fOuter = bAlign ? s.m_fAlignOuter : s.m_fOuter;
    switch (nType)
    {
        case 0:
            // In container mode, no attenuation means a hard boundary: a point outside an include
            // container gets nothing, and one outside an exclude container keeps the full force.
            return bContainerMode ? 0.0f : 1.0f;
        case 1:
        case 2:
        {
            // An empty or reversed band becomes a step at the outer distance, which also avoids
            // dividing by zero.
            if (fOuter <= fInner)
                return fDistance <= fOuter ? 1.0f : 0.0f;
            const float t = (fDistance - fInner) / (fOuter - fInner);
            if (t < 0.0f)
                return 1.0f;
            if (t > 1.0f)
                return 0.0f;
            return nType == 1 ? 1.0f - t : (1.0f - t) * (1.0f - t);
        }
        case 3:
            // This type ignores the inner distance and cuts off just beyond the outer one.
            return fDistance > fOuter ? 0.0f : 1.0f;
        default:
            return 1.0f;
    }
}

// Multiplies an include part by an exclude part. Being inside one include container is enough for
// full effect, otherwise the largest falloff counts; being inside one exclude container gives 0 at
// once.
float CForceObject::ContainerFactor(bool bAlign, const OrlVec3& vecPosition) const
{
    float fFactor = 1.0f;
    if (!m_vIncludeContainers.empty())
    {
        float g = 0.0f;
        bool bInside = false;
        for (const CForceObject* pContainer : m_vIncludeContainers)
        {
            float fDistance = 0.0f;
            if (pContainer->IsPointInContainer(vecPosition, fDistance))
            {
                bInside = true;
                break;
            }
            g = std::max(g, std::fmin(std::fmax(ComputeFalloff(bAlign, fDistance, true), 0.0f), 1.0f));
            if (g >= 1.0f)
                break;
        }
        if (!bInside)
            fFactor *= g;
    }
    if (!m_vExcludeContainers.empty())
    {
        float h = 1.0f;
        for (const CForceObject* pContainer : m_vExcludeContainers)
        {
            float fDistance = 0.0f;
            if (pContainer->IsPointInContainer(vecPosition, fDistance))
                return 0.0f;
            const float e = ComputeFalloff(bAlign, fDistance, true);
            // Exclusion inverts the falloff: 0.25 leaves 0.75 of the force. The smallest remainder
            // among the containers wins.
            const float k = e <= 0.0f ? 1.0f : (e < 1.0f ? 1.0f - e : 0.0f);
            h = std::min(h, k);
            if (h <= 0.0f)
                break;
        }
        fFactor *= h;
    }
    return fFactor;
}

void CForceObject::Compute(bool bAlign, int nAxis, float fStrength, const OrlVec3& vecOrigin,
                           const OrlMatrix3& matFrame, const OrlVec3& vecPosition,
                           const OrlMatrix3& matGrowth, const OrlVec3& vecReference,
                           const OrlVec3& /*vecPrevious*/, OrlVec3& vecOut, int nBehavior) const
{
    const SComputeState& s = m_sCompute;
    vecOut = OrlVec3(0.0f, 0.0f, 0.0f);
    float fWorking = fStrength * s.m_fAnimation;
    fWorking *= ContainerFactor(bAlign, vecPosition);
    // An align request carries on even at zero strength, so a geometry force still reaches its
    // avoid or attract call.
    if (!s.m_bEnabled || (fWorking == 0.0f && !bAlign))
        return;
    if (s.m_nType == FORCE_GEOMETRY)
    {
        if (nBehavior < 0 || static_cast<std::size_t>(nBehavior) >= m_vBehaviors.size())
        {
            // Asked per segment: told once per compute.
            if (!m_bToldBehaviorIndex.exchange(true))
                OrlError("[INTERNAL] behavior index out of bounds.\n");
            return;
        }
        // Action 0 avoids and 1 attracts; another value leaves vecOut at zero. Align requests
        // leave out the force's own strength.
        const int nAction = m_vBehaviors[static_cast<std::size_t>(nBehavior)].m_nForceAction;
        if (nAction == 0)
            ComputeAvoidForce(bAlign, nAxis, bAlign ? fWorking : fWorking * s.m_fStrength, vecPosition,
                              matGrowth, vecReference, vecOut);
        else if (nAction == 1)
            ComputeAttractForce(bAlign, nAxis, bAlign ? fWorking : fWorking * s.m_fStrength, vecPosition,
                                matGrowth, vecReference, vecOut);
        return;
    }
    // With containers present, ContainerFactor has already applied the attenuation, so the
    // distance to the force's position counts only when both lists are empty.
    if (m_vIncludeContainers.empty() && m_vExcludeContainers.empty())
        fWorking *= ComputeFalloff(bAlign, (m_vecPosition - vecPosition).Length(), false);
    const float k = bAlign ? fWorking : fWorking * s.m_fStrength;
    // The axis is clamped to 0..2 so that it is a valid matrix column.
    const int nColumn = std::min(std::max(nAxis, 0), 2);
    const OrlVec3 vecGrowth = matGrowth.Column(nColumn);
    switch (s.m_nType)
    {
        case FORCE_DIRECTION:
        case FORCE_SEASON_WIND:
            vecOut = m_vecAxis * k;
            break;
        case FORCE_MAGNET:
            vecOut = Normalized(m_vecPosition - vecPosition) * k;
            break;
        case FORCE_GNARL:
            vecOut = Normalized(vecGrowth.Cross(m_vecAxis)) * k;
            break;
        case FORCE_TWIST:
        {
            const OrlVec3 vecL = matFrame * m_vecAxis;
            // For unit vectors the pull is full when growth is at right angles to the axis, half
            // at 60 degrees, and zero when parallel.
            vecOut = Normalized(vecGrowth.Cross(vecL)) * ((1.0f - std::fabs(vecGrowth.Dot(vecL))) * k);
            break;
        }
        case FORCE_CURL:
            vecOut = Normalized(vecGrowth.Cross(matGrowth * m_vecSecondAxis)) * k;
            break;
        case FORCE_PLANAR:
        {
            if (!bAlign)
            {
                const OrlVec3 vecNormal = -m_vecAxis;
                // The double cross product keeps the part of the growth that lies in the plane.
                // With normal (0,0,1) and growth (0.6,0,0.8) it gives (0.6,0,0), normalised to
                // (1,0,0).
                vecOut = Normalized(vecNormal.Cross(vecGrowth).Cross(vecNormal)) * k;
                break;
            }
            OrlVec3 vecQ = matFrame.Column(nColumn).Cross(m_vecAxis);
            // A frame column parallel to the axis singles out no direction in the plane, so the
            // growth direction is kept.
            if (vecQ.Length() == 0.0f)
            {
                vecOut = vecGrowth * k;
                break;
            }
            vecQ.Normalize();
            // Of the two opposite directions, the one nearer the growth is taken; a tie or a zero
            // growth vector falls to -vecQ.
            const bool bToQ =
                vecGrowth.Length() != 0.0f && AngleDegrees(vecGrowth, vecQ) < AngleDegrees(vecGrowth, -vecQ);
            vecOut = (bToQ ? vecQ : -vecQ) * k;
            break;
        }
        case FORCE_RETURN:
            vecOut = Normalized(vecReference) * k;
            break;
        case FORCE_SEASON_LIGHT:
            // The direction is measured from vecOrigin, while the falloff above used vecPosition.
            vecOut = Normalized(m_vecPosition - vecOrigin) * k;
            break;
        case FORCE_KNOCKOUT:
        {
            // Here vecOut is a yes/no mark, not a direction. The cosine is mapped from -1..1 to
            // 0..1 and compared with 1 - k: at k = 0.25 the threshold is 0.75, so a unit reference
            // within 60 degrees of the axis is marked.
            const float fThreshold = k >= 1.0f ? 0.0f : (k <= 0.0f ? 1.0f : 1.0f - k);
            if (fThreshold < (m_vecAxis.Dot(vecReference) + 1.0f) * 0.5f)
                vecOut = OrlVec3(1.0f, 0.0f, 0.0f);
            break;
        }
        default:
            OrlInternalError("'" + GetName() + "'", "Invalid force type.\n");
            break;
    }
}

bool CForceObject::IsNormalsProjectionEnabled() const
{
    return ReadInt(m_pNormalsProjection, 0) == 1;
}

bool CForceObject::ProjectNormal(const OrlVec3& vecPoint, OrlVec3& vecClosest) const
{
    // The type comes from the snapshot, so the answer follows the last InitForCompute, whereas
    // GetMeshId asks for the current type.
    return m_sCompute.m_nType == FORCE_GEOMETRY && MaClosestPoint(vecPoint, vecClosest, nullptr, FLT_MAX);
}

int CForceObject::GetMeshId() const
{
    return GetForceType() == FORCE_GEOMETRY ? ReadInt(m_pMesh, 0) : -1;
}

float CForceObject::EvaluateLocalGrowthProfile(float fGrowth) const
{
    return Profile(m_pGrowthProfile, fGrowth);
}

// --- Containers ---

bool CForceObject::IsPointInContainer(const OrlVec3& vecPoint, float& /*fAmount*/) const
{
    const OrlBox3 cBox = GetExtents();
    float fTolerance = 0.0f;
    if (cBox.IsValid())
    {
        const OrlVec3 vecSize = cBox.m_vecMax - cBox.m_vecMin;
        // The tolerance is one percent of the shortest side: a 2 by 5 by 10 box gives 0.02. An
        // invalid box keeps 0.
        fTolerance = 0.01f * std::min(vecSize.x, std::min(vecSize.y, vecSize.z));
    }
    // The inside test only reads the force's geometry.
    return const_cast<CForceObject*>(this)->MaPointInside(vecPoint, fTolerance);
}

// Appends each geometry force whose name contains at least one space-separated piece of strNames.
// Matching is by case-sensitive substring, so "Wall" finds both "Wall_1" and "OuterWall". The
// result keeps the order of vForces, and an empty string selects nothing.
void CForceObject::GatherContainers(const std::vector<CForceObject*>& vForces, const std::string& strNames,
                                    std::vector<CForceObject*>& vOut, const CForceObject* pLeaveOut)
{
    std::vector<std::string> vPieces;
    size_t nStart = 0;
    while (nStart <= strNames.size())
    {
        const size_t nEnd = std::min(strNames.find(' ', nStart), strNames.size());
        // Leading or doubled spaces produce empty pieces, which must be dropped because an empty
        // string is found in every name and would select all geometry forces.
        if (nEnd > nStart)
        {
            vPieces.push_back(strNames.substr(nStart, nEnd - nStart));
        }
        nStart = nEnd + 1;
    }
    for (CForceObject* pForce : vForces)
    {
        if (pForce == nullptr || pForce == pLeaveOut || pForce->GetForceType() != FORCE_GEOMETRY)
        {
            continue;
        }
        const std::string& strName = pForce->GetName();
        // any_of stops at the first matching piece, so a force that matches several pieces is
        // still added once.
        if (std::any_of(vPieces.begin(), vPieces.end(),
                        [&](const std::string& strPiece)
                        { return strName.find(strPiece) != std::string::npos; }))
        {
            vOut.push_back(pForce);
        }
    }
}
