// Curve spines of hand-drawn branches and the smooth cubic spine of sub-division branches.
//
// A hand-drawn branch replays its fitted Bezier chain: the chain is placed at the node's start, evaluated
// into evenly spaced points with running frames, and walked again step by step from the start frame so
// that forces bend it and geometry forces obstruct, stop, prune or remove it as they do procedural
// spines. Its length is the placed curve's length.

#include "generators/branch/CBranchNode.h"
#include "generators/branch/CBranchNodeWalk.h"
#include "generators/kind/DirectionRounding.h"
#include "generators/kind/ForcePulls.h"
#include "generators/kind/HandDrawnSettings.h"
#include "generators/kind/KindVectors.h"
#include "generators/kind/SpineFrames.h"
#include "generators/stitch/CCageNode.h"

#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"

#include "framework/CPointSpline.h"
#include "framework/OrlMatrix.h"

#include <algorithm>
#include <cmath>

using dvkind::Normalized;

namespace
{
// Turns below this many degrees are not taken.
constexpr float c_fSmallestCurveTurn = 0.001f;
constexpr float c_fSmallestForceTurn = 0.0001f;
// "Segments:Accuracy" is held to the top of its range, and the drawn points add three evaluations each up
// to this many in all, so that no document can size the curve without bound.
constexpr int c_nMaxAccuracy = 100000;
constexpr int c_nMaxCurveEvaluations = 400000;
// Points per span of the cubic spine without a cage.
constexpr int c_nCubicPointsPerSpan = 5;

// A frame whose columns are the three axes.
OrlMatrix3 FrameOfAxes(const OrlVec3& vecX, const OrlVec3& vecY, const OrlVec3& vecZ)
{
    return OrlMatrix3(vecX, vecY, vecZ);
}

// The angle between two unit directions in degrees, exact for nearly parallel directions.
float TurnAngle(const OrlVec3& a, const OrlVec3& b)
{
    return dvkind::TurnAngleRadians(a, b) * kOrlRadiansToDegrees;
}
} // namespace

OrlMatrix3 CBranchNode::ComputeHandDrawnStartOrientation()
{
    OrlMatrix3 mat(true);
    mat.Rotate(OrlVec3::kUnitY, RecordFloat(REC_ROLL) * 180.0f);
    return mat;
}

void CBranchNode::EvaluateCurveChain(const std::vector<OrlVec3>& vControl, int nCount,
                                     std::vector<OrlVec3>& vOut)
{
    vOut.clear();
    const int P = static_cast<int>(vControl.size());
    // Whole segments only: a list that is not 3k + 1 long has loose points at its end, which no segment
    // reaches.
    const int nSegments = (P - 1) / 3;
    if (P < 2 || nSegments < 1 || nCount < 2)
    {
        return;
    }
    const int nLastStart = 3 * (nSegments - 1);
    const float fSpan = static_cast<float>(P - 1);
    vOut.reserve(static_cast<std::size_t>(nCount));
    for (int i = 0; i < nCount; ++i)
    {
        const float u = static_cast<float>(i) / static_cast<float>(nCount - 1);
        int c = 3 * static_cast<int>(u * static_cast<float>(P / 3));
        if (c == P - 1)
        {
            vOut.push_back(vControl[static_cast<std::size_t>(P - 1)]);
            continue;
        }
        c = std::min(c, nLastStart);
        const float fA = static_cast<float>(c) / fSpan;
        const float fB = static_cast<float>(c + 3) / fSpan;
        const float v = std::clamp((u - fA) / (fB - fA), 0.0f, 1.0f);
        const float w = 1.0f - v;
        const std::size_t k = static_cast<std::size_t>(c);
        vOut.push_back(vControl[k] * (w * w * w) + vControl[k + 1] * (3.0f * v * w * w) +
                       vControl[k + 2] * (3.0f * v * v * w) + vControl[k + 3] * (v * v * v));
    }
}

void CBranchNode::ComputeHandDrawnSpine()
{
    if (m_pHandDrawn == nullptr)
    {
        return;
    }
    SHandDrawnData& sRecord = *m_pHandDrawn;
    const std::vector<OrlVec3>& vControl = sRecord.m_cSpline.GetPoints();
    const std::size_t P = vControl.size();
    if (P < 2)
    {
        return;
    }

    const OrlMatrix3 M = m_matStartOrientation * ComputeHandDrawnStartOrientation();
    const OrlVec3 p0 = m_vecStartPosition;
    if (m_pCurveData == nullptr)
    {
        m_pCurveData = std::make_unique<SCurveData>();
    }
    if (m_pHandDrawnData == nullptr)
    {
        m_pHandDrawnData = std::make_unique<SControlPointData>();
    }
    SCurveData& sCurve = *m_pCurveData;
    sCurve.m_matHandDrawnFrame = M;

    float s = dvkind::DrawnSizeRatio(*this);
    // A size ratio that is not a number (a damaged record) draws the curve at the node's own size.
    if (!std::isfinite(s))
    {
        s = GetEffectiveSizeScalar();
    }
    const bool bOffsets = sRecord.m_vControlPointOffsets.size() == P;
    sCurve.m_vCurvePoints.resize(P);
    for (std::size_t i = 0; i < P; ++i)
    {
        const OrlVec3 q = bOffsets ? vControl[i] + sRecord.m_vControlPointOffsets[i] : vControl[i];
        sCurve.m_vCurvePoints[i] = p0 + (M * q) * s;
    }

    const int nAccuracy = std::clamp(RecordInt(REC_SEGMENTS_ACCURACY), 0, c_nMaxAccuracy);
    const long long llCount =
        static_cast<long long>(nAccuracy) + 3LL * static_cast<long long>(sRecord.m_vHandDrawnPoints.size());
    const int N = static_cast<int>(std::min<long long>(llCount, c_nMaxCurveEvaluations));

    if (m_pGrowth != nullptr)
    {
        m_pGrowth->m_matInitialOrientation = M;
        m_pGrowth->m_matStart = m_matStartOrientation;
        const OrlVec3 a = m_matStartOrientation.Column(2);
        const OrlVec3 b = M.Column(2);
        OrlMatrix3 matCorrection(true);
        const float fAngle = a.AngleTo(b);
        if (fAngle > c_fSmallestCurveTurn)
        {
            const OrlVec3 vecAxis = fAngle >= 180.0f ? BranchPerpendicularAxis(a) : Normalized(a.Cross(b));
            matCorrection.Rotate(vecAxis, fAngle);
        }
        m_pGrowth->m_matStartCorrection = matCorrection;
    }

    // A curve that evaluates to fewer than two points has nothing to walk: the branch keeps no spine.
    std::vector<OrlVec3> vEvaluated;
    EvaluateCurveChain(sCurve.m_vCurvePoints, N, vEvaluated);
    const float fLength = CPointSpline::ComputeEvenlySpacedPoints(vEvaluated, sCurve.m_vEvenPoints, -1);
    const std::vector<OrlVec3>& E = sCurve.m_vEvenPoints;
    if (E.size() < 2)
    {
        sCurve.m_vEvenPoints.clear();
        m_vSpine.clear();
        m_fSpineLength = 0.0f;
        m_fSize = 0.0f;
        sRecord.m_bSpineComputed = true;
        return;
    }
    m_fSpineLength = fLength;
    m_fSize = fLength;

    // Running frames along the even points: each follows the curve's direction with the least turn.
    const std::size_t n = E.size();
    const float fRoll0 = EvaluatePropertyProfile(0.0f, REC_ROLL);
    std::vector<OrlMatrix3> F(n, OrlMatrix3(true));
    OrlMatrix3 R = M;
    R.RotateZ(180.0f);
    for (std::size_t k = 0; k + 1 < n; ++k)
    {
        const OrlVec3 d = Normalized(E[k + 1] - E[k]);
        const OrlVec3 z = R.Column(2);
        const float fAngle = TurnAngle(d, z);
        const bool bZero = !(d.LengthSquared() > 0.0f) || !(z.LengthSquared() > 0.0f);
        if (bZero || fAngle < c_fSmallestCurveTurn)
        {
            F[k] = R;
            continue;
        }
        // Opposite directions have no cross product; any perpendicular axis serves.
        OrlVec3 Y = d.Cross(z);
        Y = Y.LengthSquared() > 0.0f ? Normalized(Y) : BranchPerpendicularAxis(d);
        const OrlVec3 X = Normalized(Y.Cross(d));
        F[k] = FrameOfAxes(X, Y, d);
        if (k > 0 && F[k - 1].Column(0).AngleTo(X) > 90.0f)
        {
            F[k].RotateZ(180.0f);
        }
        const float fT = static_cast<float>(k) / static_cast<float>(n - 1);
        F[k].RotateZ(5.0f * (EvaluatePropertyProfile(fT, REC_ROLL) - fRoll0));
        R = F[k];
    }
    F[n - 1] = F[n - 2];
    sCurve.m_matCurveStart = F[0];

    ComputeSpineFromCurve(dvkind::FrameSteps(F));
    // The control points shown for editing follow the curve while the node is selected.
    // This may run on a worker thread, where the model's control points may not be touched: the model
    // refreshes them on the GUI thread.
    if (IsSelected())
    {
        CNodeModelHost* pModel = GetModelHost();
        if (pModel != nullptr)
        {
            pModel->QueueControlPointUpdate(this);
        }
    }
    sRecord.m_bSpineComputed = true;
}

void CBranchNode::ComputeSpineFromCurve(const std::vector<OrlMatrix3>& vRelative)
{
    m_vSpine.clear();
    m_fStopPercent = -1.0f;
    m_fRadius = GetRealRadius();
    if (m_pCurveData == nullptr)
    {
        return;
    }
    const std::vector<OrlVec3>& E = m_pCurveData->m_vEvenPoints;
    const std::size_t n = E.size();
    if (n < 2 || vRelative.size() < n)
    {
        return;
    }

    OrlVec3 p =
        (m_bSubDivision && m_pSubDData != nullptr) ? m_pSubDData->m_vecStartPosition : m_vecStartPosition;
    OrlMatrix3 G = m_pCurveData->m_matCurveStart;

    SWalk sWalk;
    if (!StartWalk(sWalk))
    {
        return;
    }
    const float fRollValue = RecordFloat(REC_ROLL);
    const float fRoll0 = EvaluatePropertyProfile(0.0f, REC_ROLL);

    ComputeConversionRollCorrection();

    // The curve's lengths hold whatever the collisions do.
    const float fSpineLength = m_fSpineLength;
    const float fSize = m_fSize;
    const std::vector<SForceOffsetProperty>& vForces = m_vForceOffsetProperties;
    m_vSpine.resize(n);
    const int nCount = static_cast<int>(n);
    for (std::size_t k = 0; k < n; ++k)
    {
        const float t = static_cast<float>(k) / static_cast<float>(n - 1);
        m_vSpine[k].m_vPosition = p;
        const bool bForces = !vForces.empty() && !sWalk.m_bPruned;
        if (bForces)
        {
            const OrlVec3 vecZ = G.Column(2);
            OrlVec3 S = dvkind::AddForcePulls(*this, vecZ, t, m_matStartOrientation, p, G, vecZ, vecZ);
            S.Normalize();
            const float fAngle = vecZ.AngleTo(S);
            if (fAngle > c_fSmallestForceTurn)
            {
                const OrlVec3 vecAxis =
                    fAngle >= 180.0f ? BranchPerpendicularAxis(vecZ) : Normalized(vecZ.Cross(S));
                G.MultiplyLeft(OrlMatrix3::Rotation(vecAxis, fAngle));
                G.OrthoNormalize();
            }
        }
        OrlMatrix3 matSample = G;
        matSample.RotateZ(m_fConversionRollCorrection);
        m_vSpine[k].m_mFrame = matSample;

        G = G * vRelative[k];
        OrlVec3 D = G.Column(2);
        const float h = k + 1 < n ? (E[k + 1] - E[k]).Length() : 0.0f;
        if (bForces)
        {
            const OrlVec3 vecReference = D;
            // A drawn branch welds after its spine is walked: a weld record here is an earlier pass's, and
            // no nip test may read it.
            const bool bWelded = m_bWelded;
            m_bWelded = false;
            const bool bKept = CollideStep(sWalk, static_cast<int>(k), nCount, h, p, vecReference, D, G);
            if (!bKept)
            {
                if (sWalk.m_pObstructing != nullptr)
                {
                    sWalk.m_sObstruct.EndSuperScene();
                }
                return;
            }
            m_bWelded = bWelded;
            m_fSpineLength = fSpineLength;
            m_fSize = fSize;
        }
        p = p + G.Column(2) * h;
    }
    if (sWalk.m_pObstructing != nullptr)
    {
        sWalk.m_sObstruct.EndSuperScene();
    }
    // Only the hit and miss rules apply to a drawn curve: it never escapes a mesh, and its ground is the
    // user's stroke.
    sWalk.m_bEscapee = true;
    sWalk.m_bBelowGround = false;
    if (!KeepAfterWalk(sWalk))
    {
        return;
    }

    // Final frames follow the walked polyline, carrying the roll along.
    const auto Roll = [&](std::size_t k, OrlMatrix3& matFrame)
    {
        if (fRollValue != 0.0f)
        {
            const float t = static_cast<float>(k) / static_cast<float>(n - 1);
            matFrame.RotateZ((EvaluatePropertyProfile(t, REC_ROLL) - fRoll0) * fRollValue * 180.0f);
        }
    };
    OrlMatrix3& mat0 = m_vSpine[0].m_mFrame;
    mat0 = FrameOfAxes(Normalized(mat0.Column(0)), Normalized(mat0.Column(1)), Normalized(mat0.Column(2)));
    Roll(0, mat0);
    OrlVec3 vecPreviousX = Normalized(mat0.Column(0));
    for (std::size_t k = 1; k + 1 < n; ++k)
    {
        const OrlVec3 Z = Normalized(m_vSpine[k + 1].m_vPosition - m_vSpine[k].m_vPosition);
        const OrlVec3 Y = Normalized(Z.Cross(vecPreviousX));
        const OrlVec3 X = Normalized(Y.Cross(Z));
        OrlMatrix3 matFrame = FrameOfAxes(X, Y, Z);
        Roll(k, matFrame);
        m_vSpine[k].m_mFrame = matFrame;
        vecPreviousX = Normalized(matFrame.Column(0));
    }
    m_vSpine[n - 1].m_mFrame = m_vSpine[n - 2].m_mFrame;

    const float fLate = RecordFloat(REC_LATE_NOISE_AMOUNT) * 0.1f * m_fSpineLength;
    if (fLate > 0.0f)
    {
        if (m_bMeshCrawl)
        {
            LateNoiseOnMesh(fLate, sWalk.m_sObstruct.m_nLookAhead);
        }
        else
        {
            LateNoise(fLate);
        }
    }
}

void CBranchNode::BuildCubicSpine(const std::vector<CSpineVertex>& vSamples, int nPerSpan,
                                  std::vector<CSpineVertex>& vOut)
{
    vOut.clear();
    const int m = static_cast<int>(vSamples.size());
    if (m == 0)
    {
        return;
    }
    const auto At = [&](int i) -> const CSpineVertex&
    { return vSamples[static_cast<std::size_t>(std::clamp(i, 0, m - 1))]; };
    const auto Append = [&](const OrlVec3& vecPosition, float fRadius, const OrlMatrix3& matFrame)
    {
        if (!vOut.empty() && vOut.back().m_vPosition == vecPosition)
        {
            return;
        }
        CSpineVertex sSample;
        sSample.m_vPosition = vecPosition;
        sSample.m_fRadius = fRadius;
        sSample.m_mFrame = matFrame;
        vOut.push_back(sSample);
    };
    for (int i = -3; i <= m - 3 && nPerSpan > 0; ++i)
    {
        const CSpineVertex& a = At(i);
        const CSpineVertex& b = At(i + 1);
        const CSpineVertex& c = At(i + 2);
        const CSpineVertex& d = At(i + 3);
        for (int j = 0; j < nPerSpan; ++j)
        {
            const float u = static_cast<float>(j) / static_cast<float>(nPerSpan);
            const float w1 = (3.0f * u * u * u - 6.0f * u * u + 4.0f) / 6.0f;
            const float w2 = (-3.0f * u * u * u + 3.0f * u * u + 3.0f * u + 1.0f) / 6.0f;
            const float w3 = u * u * u / 6.0f;
            // Weighted as offsets from the first point, so that four equal points give that point exactly
            // and repeats are recognised.
            const OrlVec3 vecPosition = a.m_vPosition + (b.m_vPosition - a.m_vPosition) * w1 +
                                        (c.m_vPosition - a.m_vPosition) * w2 +
                                        (d.m_vPosition - a.m_vPosition) * w3;
            const float fRadius = a.m_fRadius + (b.m_fRadius - a.m_fRadius) * w1 +
                                  (c.m_fRadius - a.m_fRadius) * w2 + (d.m_fRadius - a.m_fRadius) * w3;
            OrlMatrix3 matFrame(false);
            for (int e = 0; e < 9; ++e)
            {
                matFrame[e] = a.m_mFrame[e] + (b.m_mFrame[e] - a.m_mFrame[e]) * w1 +
                              (c.m_mFrame[e] - a.m_mFrame[e]) * w2 + (d.m_mFrame[e] - a.m_mFrame[e]) * w3;
            }
            matFrame.OrthoNormalize();
            Append(vecPosition, fRadius, matFrame);
        }
    }
    const CSpineVertex& sLast = vSamples.back();
    Append(sLast.m_vPosition, sLast.m_fRadius, sLast.m_mFrame);

    float fLength = 0.0f;
    vOut[0].m_fLength = 0.0f;
    for (std::size_t k = 1; k < vOut.size(); ++k)
    {
        fLength += (vOut[k].m_vPosition - vOut[k - 1].m_vPosition).Length();
        vOut[k].m_fLength = fLength;
    }
    // A spine of one point has no length to measure percents by: they stay 0.
    for (CSpineVertex& sSample : vOut)
    {
        sSample.m_fPercent = fLength > 0.0f ? sSample.m_fLength / fLength : 0.0f;
    }
}

void CBranchNode::ComputeCubicSpine()
{
    if (m_pSubDData == nullptr)
    {
        return;
    }
    int nPerSpan = c_nCubicPointsPerSpan;
    if (CNode* pCage = GetCage())
    {
        const CCageNode* pCageNode = dynamic_cast<const CCageNode*>(pCage);
        nPerSpan = (pCageNode != nullptr ? pCageNode->GetCageLevel() : 0) + 2;
    }
    BuildCubicSpine(m_cLod0.m_cGeometry.m_vSamples, nPerSpan, m_pSubDData->m_vCubicSpine);
}
