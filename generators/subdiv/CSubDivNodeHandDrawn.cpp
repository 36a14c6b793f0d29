// What a sub-division node gives the hand-drawing tools: the generator's drawing settings, entering and
// leaving hand-drawn mode, the data of a conversion, where a new stroke starts on the spine, and the control
// points that mirror the drawn curve (made and linked by the shared stroke unit, on the GUI thread). The
// drawn spine itself is walked in CSubDivNodeSpine.cpp.

#include "generators/kind/HandDrawnEdits.h"
#include "generators/kind/HandDrawnSettings.h"
#include "generators/kind/StrokeControlPoints.h"
#include "generators/spine/CSpineNode.h"
#include "generators/subdiv/CSubDivNode.h"

#include "model/node/CNodeRecords.h"
#include "model/tree/CControlPoint.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <cmath>
#include <vector>

namespace
{
// The per-node choices of "Spine:Perturbance:Enabled".
constexpr int c_nPerturbanceGenerated = 0;
constexpr int c_nPerturbanceFalse = 2;
} // namespace

DV_KIND_HAND_DRAWN_SETTINGS(CSubDivNode);

OrlMatrix3 CSubDivNode::ComputeHandDrawnStartOrientation()
{
    OrlMatrix3 matStart(true);
    matStart.Rotate(-OrlVec3::kUnitX, GetRealStartAngle());
    return matStart;
}

void CSubDivNode::ComputeConversionRollCorrection()
{
    // A sub-division node never turns its drawn frames about their own axes: there is nothing to correct.
}

// --- Switching ---------------------------------------------------------------------------------------------

void CSubDivNode::SetHandDrawn(bool bOn, const OrlVec3& vecStart, const OrlMatrix3& matFrame, float fCurveFit,
                               bool bKeepForces)
{
    if (bOn)
    {
        dvkind::ClearEditsForHandDrawing(*this, bKeepForces, REC_SPINE_PERTURBANCE_ENABLED,
                                         c_nPerturbanceFalse, REC_SPINE_ROLL);
    }
    else
    {
        m_pControlPoints.reset();
    }
    CNode::SetHandDrawn(bOn, vecStart, matFrame, fCurveFit, bKeepForces);
}

bool CSubDivNode::CeaseBeingHandDrawn()
{
    CNode::CeaseBeingHandDrawn();
    m_pControlPoints.reset();
    dvkind::RestoreEditsAfterHandDrawing(*this, REC_SPINE_PERTURBANCE_ENABLED, c_nPerturbanceGenerated);
    return true;
}

// --- Conversion and new strokes ------------------------------------------------------------------------------

void CSubDivNode::GetConvertToHandDrawnPoints(std::vector<OrlVec3>& vPoints)
{
    for (const CSpineVertex& cPoint : m_vSpine)
    {
        vPoints.push_back(cPoint.m_vPosition);
    }
}

void CSubDivNode::GetAnchorDataForConversion(OrlVec3& vecPoint, float& fValue, OrlVec3& vecVector)
{
    if (m_cSkin.GetNumVertices() == 0 || m_vSamples.empty())
    {
        return;
    }
    const CSkinVertex& sVertex = m_cSkin.GetVertices()[0];
    vecPoint = sVertex.m_vecPosition;
    fValue = sVertex.m_fU;
    vecVector = m_vSamples.front().m_mFrame * OrlVec3::kUnitX;
}

bool CSubDivNode::GetNearestHandDrawnOriginationPercents(
    const OrlVec3& vecPoint, float& fPercent, float& fAnglePercent, ESeedRequirements& eRequirements,
    const OrlVec3& vecFirstAxis, const OrlVec3& vecSecondAxis, const OrlVec3& vecRayDirection)
{
    eRequirements = SEED_REQUIREMENT_NONE;
    if (m_vSamples.empty())
    {
        return false;
    }
    OrlVec3 vecClosest(0.0f, 0.0f, 0.0f);
    float p = 0.0f;
    CSpineNode::FindClosestPointOnSpine(vecPoint, m_vSamples, vecClosest, p);
    OrlVec3 a(0.0f, 0.0f, 0.0f);
    OrlMatrix3 F(true);
    OrlMatrix3 matAttachment(true);
    float fStart = 0.0f;
    float fLimit = 0.0f;
    if (!ComputeAnchorPoint(p, 0.0f, -1, a, F, matAttachment, fStart, fLimit, nullptr, 0, m_pGenerator,
                            false))
    {
        return false;
    }
    fPercent = p;
    OrlVec3 N = vecSecondAxis.Cross(vecFirstAxis);
    if (N.LengthSquared() == 0.0f)
    {
        return false;
    }
    N.Normalize();
    const float fFacing = vecRayDirection.Dot(N);
    if (!(fFacing < 0.0f))
    {
        return false;
    }
    // The pick ray, started well before the stroke point, against the plane through the anchor.
    const OrlVec3 vecOrigin = vecPoint - vecRayDirection * 100.0f;
    const float fDistance = (a - vecOrigin).Dot(N) / fFacing;
    if (!(fDistance >= 0.0f))
    {
        return false;
    }
    const OrlVec3 h = vecOrigin + vecRayDirection * fDistance;
    OrlMatrix3 matInverse = F;
    matInverse.Invert();
    const OrlVec3 l = matInverse * (h - a);
    const float fTheta = std::atan2(l.x, l.y);
    fAnglePercent = -fTheta / 6.2831855f;
    return true;
}

// --- Control points ------------------------------------------------------------------------------------------

void CSubDivNode::UpdateControlPoints()
{
    if (m_pControlPoints == nullptr || m_bDeleted.load())
    {
        return;
    }
    SDrawnCurve& sCurve = *m_pControlPoints;
    sCurve.m_bSelected = false;
    const float fScale = dvkind::DrawnSizeRatio(*this);
    OrlVec3 v(0.0f, 0.0f, 0.0f);
    if (m_vSamples.size() >= 2)
    {
        v = m_vSamples[1].m_mFrame * OrlVec3(0.0f, 0.0f, GetEffectiveSink());
    }
    static const std::vector<OrlVec3> s_vNone;
    dvkind::UpdateStrokeControlPoints(
        *this, m_pHandDrawn.get(), m_pHandDrawn != nullptr ? m_pHandDrawn->m_cSpline.GetPoints() : s_vNone,
        sCurve.m_vWorldPoints, sCurve.m_matDrawingFrame, sCurve.m_vControlPoints,
        m_matStartOrientation * ComputeHandDrawnStartOrientation(), fScale, m_vecStartPosition, v);
}

void CSubDivNode::KillControlPoints()
{
    // The model owns the points and has taken them out of its list; the node only forgets them.
    if (m_pControlPoints != nullptr)
    {
        const bool bHadPoints = !m_pControlPoints->m_vControlPoints.empty();
        m_pControlPoints->m_vControlPoints.clear();
        m_pControlPoints->m_bSelected = bHadPoints;
    }
}
