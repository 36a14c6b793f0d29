#include "generators/kind/HandDrawnEdits.h"
#include "generators/kind/HandDrawnSettings.h"
#include "generators/kind/StrokeControlPoints.h"
#include "generators/spine/CSpineNode.h"

#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"
#include "model/tree/CControlPoint.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// The control points through which a hand-drawn spine node's control polygon is edited in the views:
// made, placed, styled and linked along the polygon, refreshed in place while the polygon keeps its
// length, and handed back to the model before the polygon changes length.

void CSpineNode::UpdateControlPoints()
{
    if (m_pHandDrawnCurve == nullptr || m_bDeleted.load())
    {
        return;
    }
    SHandDrawnCurve& sCurve = *m_pHandDrawnCurve;
    // The drawing offset: the sink along the second sample's frame.
    OrlVec3 o(0.0f, 0.0f, 0.0f);
    const SGeometry* pMain = !m_vLods.empty() && m_vLods.front() != nullptr
                                 ? m_vLods.front()->m_apGeometry[PART_MAIN].get()
                                 : nullptr;
    if (pMain != nullptr && pMain->m_vSamples.size() >= 2)
    {
        o = pMain->m_vSamples[1].m_mFrame * OrlVec3(0.0f, 0.0f, GetEffectiveSink());
    }
    const float s = dvkind::DrawnSizeRatio(*this);
    static const std::vector<OrlVec3> s_vNone;
    dvkind::UpdateStrokeControlPoints(
        *this, m_pHandDrawn.get(), m_pHandDrawn != nullptr ? m_pHandDrawn->m_vHandDrawnPoints : s_vNone,
        sCurve.m_vControlPoints, sCurve.m_matStartFrame, sCurve.m_vControlPointObjects,
        m_matStartOrientation * ComputeHandDrawnStartOrientation(), s, m_vecStartPosition, o);
}

void CSpineNode::KillControlPoints()
{
    // The model owns the points and has taken them out of its list; the node only forgets them.
    if (m_pHandDrawnCurve != nullptr)
    {
        m_pHandDrawnCurve->m_vControlPointObjects.clear();
    }
}

// --- Curve-fit settings and the start orientation ------------------------------------------------------------

DV_KIND_HAND_DRAWN_SETTINGS(CSpineNode);

OrlMatrix3 CSpineNode::ComputeHandDrawnStartOrientation()
{
    OrlMatrix3 matStart(true);
    matStart.Rotate(-OrlVec3::kUnitX, RecordFloat(REC_SPINE_START_ANGLE) * 180.0f);
    OrlMatrix3 matRoll(true);
    matRoll.Rotate(-OrlVec3::kUnitY, RecordFloat(REC_SPINE_ROLL) * 180.0f);
    return matStart * matRoll;
}

// --- Conversion ------------------------------------------------------------------------------------------

namespace
{
constexpr float c_fCurrentSpaceSpacing = 0.1f;
constexpr float c_fDegreesPerRadian = 57.295776f;

// The angle whose cosine is c, in degrees, with c at or beyond either end giving 0 or 180.
float AngleOfCosine(float c)
{
    if (c >= 1.0f)
    {
        return 0.0f;
    }
    if (c <= -1.0f)
    {
        return 180.0f;
    }
    return std::acos(c) * c_fDegreesPerRadian;
}
} // namespace

void CSpineNode::GetConvertToHandDrawnPoints(std::vector<OrlVec3>& vPoints)
{
    if (m_apFrameSpines[PART_MAIN] == nullptr)
    {
        return;
    }
    for (const CSpineVertex& cSample : *m_apFrameSpines[PART_MAIN])
    {
        vPoints.push_back(cSample.m_vPosition);
    }
}

void CSpineNode::GetHandDrawnPointsInCurrentSpace(std::vector<OrlVec3>& vPoints)
{
    if (m_apFrameSpines[PART_MAIN] == nullptr || m_apFrameSpines[PART_MAIN]->empty())
    {
        return;
    }
    const std::vector<CSpineVertex>& vSpine = *m_apFrameSpines[PART_MAIN];
    vPoints.push_back(vSpine.front().m_vPosition);
    for (std::size_t i = 1; i < vSpine.size(); ++i)
    {
        if ((vSpine[i].m_vPosition - vPoints.back()).Length() > c_fCurrentSpaceSpacing)
        {
            vPoints.push_back(vSpine[i].m_vPosition);
        }
    }
}

void CSpineNode::ComputeConversionRollCorrection()
{
    if (m_pHandDrawn == nullptr || !m_pHandDrawn->m_bWrapAround || m_pHandDrawnCurve == nullptr)
    {
        return;
    }
    const OrlMatrix3& matFirst = m_pHandDrawnCurve->m_matFirstFrame;
    OrlVec3 X = matFirst.Column(0);
    if (X.Length() != 0.0f)
    {
        X.Normalize();
    }
    const OrlVec3 Z = matFirst.Column(2);
    const OrlVec3& d = m_pHandDrawn->m_vecWrapAroundVector;
    const float fLengths = d.Length() * X.Length();
    float fAngle = fLengths != 0.0f ? AngleOfCosine(d.Dot(X) / fLengths) : 0.0f;

    // The sign: negative when X x d points away from Z.
    OrlVec3 a = X.Cross(d);
    if (a.Length() != 0.0f)
    {
        a.Normalize();
    }
    const float fAxisLengths = a.Length() * Z.Length();
    if (fAxisLengths != 0.0f)
    {
        const float c = Z.Dot(a) / fAxisLengths;
        if (c < 1.0f && AngleOfCosine(c) > 90.0f)
        {
            fAngle = -fAngle;
        }
    }
    m_fRollCorrection = fAngle;
}

void CSpineNode::ApplyRollCorrection(OrlMatrix3& matFrame)
{
    if (m_fRollCorrection != 0.0f)
    {
        matFrame.RotateZ(m_fRollCorrection);
    }
    m_bRollCorrectionUsed = true;
}

void CSpineNode::CompleteConversionToHandDrawn()
{
    if (m_pHandDrawn != nullptr)
    {
        m_pHandDrawn->m_bWrapAround = false;
        m_bRollCorrectionUsed = false;
    }
}

void CSpineNode::CompletePendingConversion(bool bLevelZero)
{
    if (bLevelZero && m_pHandDrawn != nullptr && m_pHandDrawn->m_bWrapAround)
    {
        CompleteConversionToHandDrawn();
    }
}

void CSpineNode::CleanUpFrameMemory()
{
    for (std::unique_ptr<std::vector<CSpineVertex>>& pSpine : m_apFrameSpines)
    {
        if (pSpine != nullptr)
        {
            pSpine->clear();
        }
    }
}

// --- Switching ---------------------------------------------------------------------------------------------

void CSpineNode::SetHandDrawn(bool bOn, const OrlVec3& vecStart, const OrlMatrix3& matFrame, float fCurveFit,
                              bool bKeepForces)
{
    if (bOn)
    {
        // The per-node perturbance choice "False".
        dvkind::ClearEditsForHandDrawing(*this, bKeepForces, REC_SPINE_PERTURBANCE, 2, REC_SPINE_ROLL);
    }
    else
    {
        m_pHandDrawnCurve.reset();
    }
    CNode::SetHandDrawn(bOn, vecStart, matFrame, fCurveFit, bKeepForces);
}

bool CSpineNode::CeaseBeingHandDrawn()
{
    CNode::CeaseBeingHandDrawn();
    m_pHandDrawnCurve.reset();
    m_fRollCorrection = 0.0f;
    m_bRollCorrectionUsed = false;
    // The per-node perturbance choice "Generated".
    dvkind::RestoreEditsAfterHandDrawing(*this, REC_SPINE_PERTURBANCE, 0);
    return !m_bSpineComputed;
}

void CSpineNode::ResetHandDrawn()
{
    CNode::ResetHandDrawn();
    if (m_pHandDrawnCurve != nullptr)
    {
        // The points still shown leave through the model before the record forgets them.
        CNodeModelHost* pModel = GetModelHost();
        if (!m_pHandDrawnCurve->m_vControlPointObjects.empty() && pModel != nullptr)
        {
            pModel->KillControlPoints(this, true);
        }
        SHandDrawnCurve& sCurve = *m_pHandDrawnCurve;
        sCurve.m_vControlPoints.clear();
        sCurve.m_vPoints.clear();
        sCurve.m_vControlPointObjects.clear();
        sCurve.m_matFirstFrame = OrlMatrix3(true);
        sCurve.m_matStartFrame = OrlMatrix3(true);
        m_anCommonEditIndex[COMMON_POSITION] = -1;
        m_anCommonEditIndex[COMMON_ROTATION] = -1;
    }
}
