// The branch's side of hand-drawn form: switching it on and off, handing a procedural spine over for
// conversion, keeping the generator's length at least the drawn length, turning picking lines and points
// into positions along the branch, and fitting drawn curves into the middle of the parent's mesh.

#include "generators/branch/CBranchNode.h"
#include "generators/kind/HandDrawnEdits.h"
#include "generators/kind/KindVectors.h"

#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"
#include "model/node/COffsetProperty.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include "framework/CPointSpline.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlSysApp.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

using dvkind::Normalized;

namespace
{
// Rays cast around a point when fitting it into a mesh, and how far (in radii) a hit may lie.
constexpr int c_nFitRays = 100;
constexpr float c_fFitReach = 7.0f;
// Points handed over in current space lie further apart than this.
constexpr float c_fCurrentSpaceSpacing = 0.1f;

// Casts the fitting rays around vecPoint on pWeldParent; true with the centre of the hits in vecCentre
// when all four quarters of the circle were hit within fReach.
bool FitRays(CNode& cWeldParent, const OrlVec3& vecPoint, const OrlMatrix3& matFrame, float fReach,
             OrlVec3& vecCentre)
{
    // Tracks which quarters of the fan found the mesh. A point with a wall on one side only would
    // otherwise be pulled toward that wall, so one empty quarter rejects the whole fit.
    bool abQuarter[4] = {false, false, false, false};
    // The box starts inverted so that the first accepted hit sets both corners. The result is the
    // middle of the hits' axis-aligned box, not their average, so a side that collects more hits
    // does not drag the centre toward itself.
    OrlVec3 vecMin(FLT_MAX, FLT_MAX, FLT_MAX);
    OrlVec3 vecMax(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (int q = 0; q < c_nFitRays; ++q)
    {
        const float fFraction = static_cast<float>(q) / static_cast<float>(c_nFitRays);
        OrlMatrix3 matRay = matFrame;
        // The fan starts at the frame's X axis and turns about its Z axis in steps of 3.6 degrees.
        matRay.RotateZ(360.0f * fFraction);
        const OrlVec3 vecDirection = matRay * OrlVec3::kUnitX;
        CSkinVertex cVertex;
        CSkinVertexExtra cExtra;
        if (!cWeldParent.RayIntersectsReverse(OrlRay(vecPoint, vecDirection), cVertex, cExtra))
        {
            continue;
        }
        const OrlVec3& vecHit = cVertex.m_vecPosition;
        // The negated comparison also drops the hit when the distance or the reach is NaN, and a
        // reach of zero accepts nothing.
        if (!((vecHit - vecPoint).Length() < fReach))
        {
            continue;
        }
        vecMin =
            OrlVec3(std::min(vecMin.x, vecHit.x), std::min(vecMin.y, vecHit.y), std::min(vecMin.z, vecHit.z));
        vecMax =
            OrlVec3(std::max(vecMax.x, vecHit.x), std::max(vecMax.y, vecHit.y), std::max(vecMax.z, vecHit.z));
        // Rays 0 to 24 fall in quarter 0, 25 to 49 in quarter 1, and so on; ray 99 gives 3.96 and
        // lands in quarter 3. The min keeps the index inside the array whatever the rounding does.
        abQuarter[std::min(3, static_cast<int>(fFraction * 4.0f))] = true;
    }
    if (!(abQuarter[0] && abQuarter[1] && abQuarter[2] && abQuarter[3]))
    {
        return false;
    }
    vecCentre = (vecMin + vecMax) * 0.5f;
    return true;
}

// Goes two steps up: to the node's parent, then to the node that parent is welded to. Null when
// either step has no node, which both fitting methods take as nothing to fit into.
CNode* WeldParentOfParent(CNode& cNode)
{
    CNode* pParent = cNode.GetNodeParent();
    return pParent != nullptr ? pParent->GetWeldParent() : nullptr;
}
} // namespace

// Switching on clears the edits before the base class takes over the start point and frame;
// switching off drops the curve data instead. Either way the base class runs last.
void CBranchNode::SetHandDrawn(bool bOn, const OrlVec3& vecStart, const OrlMatrix3& matFrame, float fCurveFit,
                               bool bKeepForces)
{
    if (bOn)
    {
        dvkind::ClearEditsForHandDrawing(*this, bKeepForces, -1, 0, REC_ROLL);
    }
    else
    {
        m_pCurveData.reset();
    }
    CNode::SetHandDrawn(bOn, vecStart, matFrame, fCurveFit, bKeepForces);
}

// The base class leaves hand-drawn form first, then the curve data goes and the edits set aside
// for drawing come back. The result is true when the spine is not flagged as procedural.
bool CBranchNode::CeaseBeingHandDrawn()
{
    CNode::CeaseBeingHandDrawn();
    m_pCurveData.reset();
    dvkind::RestoreEditsAfterHandDrawing(*this, -1, 0);
    return !m_bProceduralSpine;
}

// Empties the curve data in place rather than releasing it, so a branch that had the object keeps
// it. The position and rotation edit indices go back to -1, the value for no edit.
void CBranchNode::ResetHandDrawn()
{
    CNode::ResetHandDrawn();
    if (m_pCurveData != nullptr)
    {
        *m_pCurveData = SCurveData();
    }
    m_anCommonEditIndex[COMMON_POSITION] = -1;
    m_anCommonEditIndex[COMMON_ROTATION] = -1;
}

// Changes the generator's absolute length, which its other nodes share, so it normally only grows.
// With a drawn size of 5, a length of 3 becomes 5 and a length of 8 stays, unless this is the
// generator's single node, when 8 drops to 5 as well.
void CBranchNode::AccountForHandDrawnSize()
{
    if (m_pGenerator == nullptr)
    {
        return;
    }
    auto* pLength = dynamic_cast<CSplineProperty*>(GetHost()->GetDerivedProperty(REC_LENGTH_ABSOLUTE));
    if (pLength == nullptr)
    {
        return;
    }
    const float s = GetSize();
    if (pLength->m_fValue < s || (GetHost()->GetNumGeneratedNodes() == 1 && pLength->m_fValue != s))
    {
        pLength->m_fValue = s;
        pLength->MarkAsDirty();
    }
    else
    {
        // A length that already suffices leaves the variance and both curves as they are; they are
        // flattened only along with a change of the value.
        return;
    }
    // Variance could move the length away from the value just set, so it is zeroed.
    if (pLength->m_fVariance != 0.0f)
    {
        pLength->m_fVariance = 0.0f;
        pLength->MarkAsDirty();
    }
    // The parent curve and the profile curve also scale the value, so both are set to their
    // maximum preset. A property without a parent curve gets one first, so that there is a curve 0
    // to set.
    if (pLength->GetNumParentSplines() == 0)
    {
        pLength->AllocateParentSpline();
    }
    if (OrlBezierSpline* pParentCurve = pLength->GetParentSpline(0))
    {
        pParentCurve->SelectPreset(OrlBezierSpline::PRESET_MAX);
    }
    if (OrlBezierSpline* pProfile = pLength->AllocateProfileSpline())
    {
        pProfile->SelectPreset(OrlBezierSpline::PRESET_MAX);
    }
}

// Takes the position and U of the first skin vertex and the X axis of the first spine sample's
// frame. Without computed geometry the three outputs keep what the caller put in them.
void CBranchNode::GetAnchorDataForConversion(OrlVec3& vecPoint, float& fValue, OrlVec3& vecVector)
{
    const CSkin& cSkin = m_cLod0.m_cGeometry.m_cSkin;
    const std::vector<CSpineVertex>& vSamples = m_cLod0.m_cGeometry.m_vSamples;
    if (cSkin.GetNumVertices() == 0 || vSamples.empty())
    {
        return;
    }
    const CSkinVertex& cFirst = cSkin.GetVertices()[0];
    vecPoint = cFirst.m_vecPosition;
    fValue = cFirst.m_fU;
    vecVector = vSamples[0].m_mFrame * OrlVec3::kUnitX;
}

void CBranchNode::GetConvertToHandDrawnPoints(std::vector<OrlVec3>& vPoints)
{
    for (const CSpineVertex& sSample : m_vSpine)
    {
        vPoints.push_back(sSample.m_vPosition);
    }
}

void CBranchNode::GetHandDrawnPointsInCurrentSpace(std::vector<OrlVec3>& vPoints)
{
    if (m_vSpine.empty())
    {
        return;
    }
    OrlVec3 vecLast = m_vSpine[0].m_vPosition;
    vPoints.push_back(vecLast);
    for (std::size_t k = 1; k < m_vSpine.size(); ++k)
    {
        // The distance runs from the last point kept, not from the previous sample. Samples 0.04
        // apart therefore yield the points at 0 and 0.12, where comparing neighbours would drop
        // everything after the first.
        if ((m_vSpine[k].m_vPosition - vecLast).Length() > c_fCurrentSpaceSpacing)
        {
            vecLast = m_vSpine[k].m_vPosition;
            vPoints.push_back(vecLast);
        }
    }
}

// Appends separate segments as pairs of end points, so inner samples appear twice. If the two
// fractions map to samples 2 and 5, the segments 2-3, 3-4 and 4-5 are added, six points in all.
// Nothing is added for an empty spine, a fraction that is not finite or a range that holds no
// segment.
void CBranchNode::GetAccurateLines(float fFrom, float fTo, std::vector<OrlVec3>& vLines)
{
    const int n = static_cast<int>(m_vSpine.size());
    if (n == 0 || !std::isfinite(fFrom) || !std::isfinite(fTo))
    {
        return;
    }
    const int d = n - 1;
    const int i = BendSample(fFrom, static_cast<std::size_t>(n));
    // The segment that ends at the sample for fTo starts one sample earlier, hence the minus one.
    const int nLast = BendSample(fTo, static_cast<std::size_t>(n)) - 1;
    if (nLast < i || i >= d)
    {
        return;
    }
    for (int k = std::max(i, 0); k <= nLast && k < d; ++k)
    {
        vLines.push_back(m_vSpine[static_cast<std::size_t>(k)].m_vPosition);
        vLines.push_back(m_vSpine[static_cast<std::size_t>(k + 1)].m_vPosition);
    }
}

// The radius and frame lists run in two parts: first one entry per computed sample, matching
// vPositions, then one per index returned by the fit. A reader of the second part has to start at
// vPositions.size().
void CBranchNode::GetSpineData(std::vector<OrlVec3>& vFitted, std::vector<OrlVec3>& vPositions,
                               std::vector<float>& vRadii, std::vector<OrlMatrix3>& vFrames)
{
    vFitted.clear();
    vPositions.clear();
    vRadii.clear();
    vFrames.clear();
    for (const CSpineVertex& sSample : m_cLod0.m_cGeometry.m_vSamples)
    {
        vPositions.push_back(sSample.m_vPosition);
        vRadii.push_back(sSample.m_fRadius);
        vFrames.push_back(sSample.m_mFrame);
    }
    if (m_vSpine.empty())
    {
        return;
    }
    std::vector<OrlVec3> vSpine;
    vSpine.reserve(m_vSpine.size());
    for (const CSpineVertex& sSample : m_vSpine)
    {
        vSpine.push_back(sSample.m_vPosition);
    }
    CPointSpline cFit;
    const std::vector<uint32_t> vIndices = cFit.Fit(vSpine, 0.0f, CPointSpline::POINT_STYLE_CORNER, true);
    vFitted = cFit.GetPoints();
    for (const uint32_t uiIndex : vIndices)
    {
        vRadii.push_back(5.0f);
        // Fitted points have no frame of their own and borrow that of the spine sample they came
        // from. The index is clamped to the last sample.
        vFrames.push_back(m_vSpine[std::min<std::size_t>(uiIndex, m_vSpine.size() - 1)].m_mFrame);
    }
}

// Finds the signed roll, in degrees, from the X axis of the curve's start frame to the wrap-around
// vector stored for the conversion. It has to run while the conversion is still pending, so before
// CompleteConversionToHandDrawn clears that flag.
void CBranchNode::ComputeConversionRollCorrection()
{
    if (m_pHandDrawn == nullptr || !m_pHandDrawn->m_bPendingConversion || m_pCurveData == nullptr)
    {
        return;
    }
    const OrlMatrix3& matStart = m_pCurveData->m_matCurveStart;
    const OrlVec3 u = Normalized(matStart * OrlVec3::kUnitX);
    const OrlVec3 v = m_pHandDrawn->m_vecWrapAroundVector;
    const float fAngle = v.AngleTo(u);
    m_fConversionRollCorrection = fAngle;
    // AngleTo gives no sign, so the cross product supplies it. With the start frame along the
    // world axes, a stored vector along +Y gives an axis along +Z and a roll of +90; one along -Y
    // gives an axis along -Z, 180 degrees from Z, and the roll becomes -90.
    const OrlVec3 nAxis = Normalized(u.Cross(v));
    const OrlVec3 z = matStart * OrlVec3::kUnitZ;
    if (nAxis.AngleTo(z) > 90.0f)
    {
        m_fConversionRollCorrection = -fAngle;
    }
}

void CBranchNode::CompleteConversionToHandDrawn()
{
    if (m_pHandDrawn != nullptr)
    {
        m_pHandDrawn->m_bPendingConversion = false;
    }
    // The converted curve already carries the bends: they go, and the frame is computed once more without
    // them.
    if (m_pFreeHandData != nullptr && !m_pFreeHandData->m_vBends.empty())
    {
        ClearBends();
    }
}

// Finds the spine segment nearest to the line and returns the place on it as a fraction from 0 to
// 1. The fraction counts samples, not length: with 5 samples each segment covers 0.25, so the
// middle of segment 1 gives 0.25 + 0.125 = 0.375. A spine of fewer than two samples gives 0.
float CBranchNode::ConvertLineToPosition(OrlLine& cLine)
{
    const std::size_t n = m_vSpine.size();
    if (n <= 1)
    {
        return 0.0f;
    }
    const OrlVec3 L = Normalized(cLine.m_vecPoint2 - cLine.m_vecPoint1);
    float fBest = FLT_MAX;
    std::size_t nBest = 0;
    OrlVec3 vecBest = m_vSpine[0].m_vPosition;
    for (std::size_t i = 0; i + 1 < n; ++i)
    {
        const OrlVec3& A = m_vSpine[i].m_vPosition;
        const OrlVec3& B = m_vSpine[i + 1].m_vPosition;
        const float fSegment = (B - A).Length();
        const OrlVec3 S = Normalized(B - A);
        OrlVec3 vecLinePoint = cLine.m_vecPoint1;
        OrlVec3 X = A;
        if (!(S == L) && !(S == L * -1.0f))
        {
            // Closest points of the two infinite lines.
            const OrlVec3 w = cLine.m_vecPoint1 - A;
            // L and S are unit vectors, so b is the cosine of the angle between them and 1 - b * b
            // is the determinant of the two perpendicularity equations. It shrinks to zero as the
            // directions become parallel, hence the test before dividing.
            const float b = L.Dot(S);
            const float dL = L.Dot(w);
            const float dS = S.Dot(w);
            const float fDenominator = 1.0f - b * b;
            if (fDenominator > 0.0f)
            {
                const float fAlongLine = (b * dS - dL) / fDenominator;
                const float fAlongSegment = (dS - b * dL) / fDenominator;
                vecLinePoint = cLine.m_vecPoint1 + L * fAlongLine;
                X = A + S * fAlongSegment;
            }
            // X may lie on the infinite line beyond the segment. A point farther from either end
            // than the segment is long must be outside it: on a segment of length 2, X at 3 is 3
            // from A and 1 from B, so it snaps to B.
            const float fToA = (X - A).Length();
            const float fToB = (X - B).Length();
            if (fToA > fSegment || fToB > fSegment)
            {
                X = fToA < fToB ? A : B;
            }
        }
        const float fDistance = (vecLinePoint - X).LengthSquared();
        if (fDistance < fBest)
        {
            fBest = fDistance;
            nBest = i;
            vecBest = X;
        }
    }
    // When the last segment is the nearest, the answer is the tip itself, wherever along that
    // segment the line passes.
    if (nBest == n - 2)
    {
        return 1.0f;
    }
    const OrlVec3& A = m_vSpine[nBest].m_vPosition;
    const float fSegment = (m_vSpine[nBest + 1].m_vPosition - A).Length();
    if (!(fSegment > 0.0f))
    {
        return 0.0f;
    }
    const float fStep = 1.0f / static_cast<float>(n - 1);
    return static_cast<float>(nBest) * fStep + ((vecBest - A).Length() / fSegment) * fStep;
}

// Turns a point near the branch into the position along the spine and the angle around it at which
// a child would start there. The angle is a signed fraction of a full turn, so a quarter turn
// gives 0.25 or -0.25. False means the point cannot be used, though fPercent may already have been
// written.
bool CBranchNode::GetNearestHandDrawnOriginationPercents(
    const OrlVec3& vecPoint, float& fPercent, float& fAnglePercent, ESeedRequirements& eRequirements,
    const OrlVec3& vecFirstAxis, const OrlVec3& vecSecondAxis, const OrlVec3& vecThirdAxis)
{
    const std::vector<CSpineVertex>& vSamples = m_cLod0.m_cGeometry.m_vSamples;
    if (vSamples.empty())
    {
        return false;
    }
    eRequirements = SEED_REQUIREMENT_NONE;
    OrlVec3 Q(0.0f, 0.0f, 0.0f);
    float fPct = 0.0f;
    FindClosestPointOnSpine(vecPoint, vSamples, Q, fPct);
    OrlVec3 vecAnchor(0.0f, 0.0f, 0.0f);
    OrlMatrix3 matAnchor(true);
    OrlMatrix3 matAttachment(true);
    float fStartDistance = 0.0f;
    float fRadiusLimit = 0.0f;
    // Of the outputs only the anchor frame is used further on; combined with the force alignment
    // it gives the axes that the angle is measured in.
    if (!ComputeAnchorPoint(fPct, 0.0f, -1, vecAnchor, matAnchor, matAttachment, fStartDistance, fRadiusLimit,
                            nullptr, 0, m_pGenerator, false))
    {
        return false;
    }
    const OrlMatrix3 F = matAnchor * m_matForceAlignment;
    fPercent = fPct;
    // The first two axes span a plane, and the third must point against its normal. A third axis
    // lying in the plane is refused as well.
    const OrlVec3 N = Normalized(vecSecondAxis.Cross(vecFirstAxis));
    if (vecThirdAxis.Dot(N) >= 0.0f)
    {
        return false;
    }
    const OrlVec3 d = Normalized(vecPoint - Q);
    const OrlVec3 y = F * OrlVec3::kUnitY;
    const float e = y.AngleTo(d);
    // Next to the frame's Y axis the cross product below is almost zero and has no usable
    // direction, so the angle is reported as 0 straight away.
    if (e <= 0.001f)
    {
        fAnglePercent = 0.0f;
        return true;
    }
    const OrlVec3 s = Normalized(y.Cross(d));
    fAnglePercent = e / 360.0f;
    // The angle is unsigned; the side on which the point lies follows from whether the turn from Y
    // to the point runs with or against the frame's Z axis.
    if (s.Dot(F * OrlVec3::kUnitZ) < 0.0f)
    {
        fAnglePercent = -fAnglePercent;
    }
    return true;
}

void CBranchNode::FitHandDrawnToMesh()
{
    if (m_pHandDrawn == nullptr || m_pCurveData == nullptr || m_pCurveData->m_vCurvePoints.empty())
    {
        return;
    }
    CNode* pWeldParent = WeldParentOfParent(*this);
    if (pWeldParent == nullptr)
    {
        return;
    }
    // The undo entry has to be taken before the control points change, or it would hold the fitted
    // curve.
    if (OrlSysApp::m_pOrlSysApp != nullptr)
    {
        OrlSysApp::m_pOrlSysApp->AddToUndoBuffer(this, "Fit to mesh", false);
    }
    const std::vector<OrlVec3>& vCurve = m_pCurveData->m_vCurvePoints;
    // Fitted positions go into a copy, because the untouched curve is needed at the end to work
    // out how far each point moved. Point 0 is never fitted, so the branch stays attached where it
    // was drawn.
    std::vector<OrlVec3> W = vCurve;
    const std::vector<CSpineVertex>& vSamples = m_cLod0.m_cGeometry.m_vSamples;
    const std::size_t L = vSamples.size();
    float D = 0.0f;
    for (std::size_t k = 0; k + 1 < W.size(); ++k)
    {
        // Runs along points already fitted, so moving one point also shifts the distance at which
        // later points look up their frame and radius.
        D += (W[k + 1] - W[k]).Length();
        if (L <= 1)
        {
            continue;
        }
        std::size_t j = 1;
        // Finds the first sample beyond D whose interval has a positive length, which keeps the
        // division below from dividing by zero. With samples at 0, 2 and 4 and D at 3, j is 2 and
        // t is 0.5. Past the last sample there is no frame to cast with, and the point stays where
        // it is.
        while (j < L &&
               !(D < vSamples[j].m_fLength && vSamples[j].m_fLength - vSamples[j - 1].m_fLength > 0.0f))
        {
            ++j;
        }
        if (j >= L)
        {
            continue;
        }
        const float fStep = vSamples[j].m_fLength - vSamples[j - 1].m_fLength;
        const float t = (D - vSamples[j - 1].m_fLength) / fStep;
        OrlMatrix3 G(false);
        for (int e = 0; e < 9; ++e)
        {
            G[e] = vSamples[j - 1].m_mFrame[e] + (vSamples[j].m_mFrame[e] - vSamples[j - 1].m_mFrame[e]) * t;
        }
        const float r = vSamples[j - 1].m_fRadius + (vSamples[j].m_fRadius - vSamples[j - 1].m_fRadius) * t;
        OrlVec3 vecCentre(0.0f, 0.0f, 0.0f);
        if (FitRays(*pWeldParent, W[k + 1], G, c_fFitReach * r, vecCentre))
        {
            W[k + 1] = vecCentre;
        }
    }
    std::vector<OrlVec3> vControl = m_pHandDrawn->m_cSpline.GetPoints();
    for (std::size_t k = 1; k < W.size() && k < vControl.size(); ++k)
    {
        // The curve and the spline's control points are in different spaces, so only the
        // displacement is carried over, turned by the inverse start matrix. A point that was not
        // fitted has a zero displacement and does not move.
        vControl[k] = vControl[k] + m_pHandDrawn->m_matStartInverse * (W[k] - vCurve[k]);
    }
    m_pHandDrawn->m_cSpline.SetPoints(vControl);
    MarkFrameAsDirty();
    if (OrlSysApp::m_pOrlSysApp != nullptr)
    {
        OrlSysApp::m_pOrlSysApp->RedrawActiveDisplaySystem();
    }
}

// Single-point form of the fit: a negative radius stands for the node's own. vecPoint is
// overwritten only on success.
bool CBranchNode::FitPointToMesh(OrlVec3& vecPoint, const OrlMatrix3& matFrame, float fRadius)
{
    CNode* pWeldParent = WeldParentOfParent(*this);
    if (pWeldParent == nullptr)
    {
        return false;
    }
    const float r = fRadius < 0.0f ? m_fRadius : fRadius;
    OrlVec3 vecCentre(0.0f, 0.0f, 0.0f);
    if (!FitRays(*pWeldParent, vecPoint, matFrame, c_fFitReach * r, vecCentre))
    {
        return false;
    }
    vecPoint = vecCentre;
    return true;
}
