#include "generators/branch/CBranchNode.h"
#include "generators/kind/HandDrawnSettings.h"

#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"
#include "model/tree/CControlPoint.h"

#include "framework/OrlMatrix.h"

#include <cstdio>
#include <memory>
#include <vector>

// The control points of a hand-drawn branch: one scene object per point of its Bezier chain (anchors on
// the curve, a handle after and a handle before each), kept in step with the curve. The model owns the
// objects and lists them; the branch keeps them in chain order. GUI thread only.

void CBranchNode::UpdateControlPoints()
{
    if (m_pHandDrawn == nullptr || m_bDeleted.load())
    {
        return;
    }
    SHandDrawnData& sRecord = *m_pHandDrawn;
    if (m_pHandDrawnData == nullptr)
    {
        m_pHandDrawnData = std::make_unique<SControlPointData>();
    }
    std::vector<CControlPoint*>& vPoints = m_pHandDrawnData->m_vControlPoints;
    const std::vector<OrlVec3>& vLocal = sRecord.m_cSpline.GetPoints();
    const std::size_t n = vLocal.size();
    const std::size_t m = vPoints.size();
    CNodeModelHost* pModel = GetModelHost();
    if (n != m)
    {
        // The old chain goes from the model's list too (the model then empties ours through
        // KillControlPoints), so no point of it stays behind pointing at a place this chain lost.
        if (m > 0 && pModel != nullptr)
        {
            pModel->KillControlPointsNow(this, true);
        }
        vPoints.assign(n, nullptr);
        if (sRecord.m_vControlPointOffsets.size() != n)
        {
            sRecord.m_vControlPointOffsets.assign(n, OrlVec3(0.0f, 0.0f, 0.0f));
        }
        sRecord.m_vControlPointStyles.resize(n, CPointSpline::POINT_STYLE_CORNER);
    }
    if (n == 0)
    {
        return;
    }

    const OrlMatrix3 R = m_matStartOrientation * ComputeHandDrawnStartOrientation();
    const float s = dvkind::DrawnSizeRatio(*this);
    OrlVec3 o(0.0f, 0.0f, 0.0f);
    const std::vector<CSpineVertex>& vSamples = m_cLod0.m_cGeometry.m_vSamples;
    if (vSamples.size() >= 2)
    {
        o = vSamples[1].m_mFrame * OrlVec3(0.0f, 0.0f, GetEffectiveSink());
    }
    const OrlVec3 vecBase = !m_vSpine.empty() ? m_vSpine.front().m_vPosition : m_vecStartPosition;
    const OrlMatrix3 matFrame = m_pCurveData != nullptr ? m_pCurveData->m_matHandDrawnFrame : R;
    const bool bCurvePoints = m_pCurveData != nullptr && m_pCurveData->m_vCurvePoints.size() == n;

    bool bNew = false;
    for (std::size_t i = 0; i < n; ++i)
    {
        CControlPoint* pPoint = vPoints[i];
        if (pPoint == nullptr)
        {
            // Without a model there is no list to show the points in.
            if (pModel == nullptr)
            {
                continue;
            }
            pPoint = pModel->AddControlPoint(std::make_unique<CControlPoint>(this));
            vPoints[i] = pPoint;
            bNew = true;
            if (pPoint == nullptr)
            {
                continue;
            }
        }
        const OrlVec3 W = vecBase + (R * vLocal[i]) * s;
        char szName[32];
        std::snprintf(szName, sizeof(szName), "cp.%d", static_cast<int>(i));
        pPoint->SetName(szName);
        pPoint->SetIndex(static_cast<int>(i));
        pPoint->SetStyle(static_cast<int>(sRecord.m_vControlPointStyles[i]));
        pPoint->SetOrientations(sRecord.m_matStart, matFrame);
        pPoint->SetOffset(OrlVec3(0.0f, 0.0f, 0.0f) - o);
        pPoint->SetPositions(vLocal[i], bCurvePoints ? m_pCurveData->m_vCurvePoints[i] : W, W);
    }
    if (!bNew)
    {
        return;
    }
    const auto At = [&vPoints, n](long long j) -> CControlPoint*
    { return j >= 0 && static_cast<std::size_t>(j) < n ? vPoints[static_cast<std::size_t>(j)] : nullptr; };
    for (std::size_t u = 0; u < n; ++u)
    {
        CControlPoint* pPoint = vPoints[u];
        if (pPoint == nullptr)
        {
            continue;
        }
        const long long i = static_cast<long long>(u);
        switch (u % 3)
        {
            case 0:
                pPoint->SetPart(CControlPoint::PART_CENTER);
                pPoint->SetNeighbours(At(i - 1), At(i + 1));
                pPoint->SetCenterLinks(At(i - 3), At(i + 3));
                break;
            case 1:
                pPoint->SetPart(CControlPoint::PART_OUT_HANDLE);
                pPoint->SetNeighbours(At(i - 1), nullptr);
                pPoint->SetCenterLinks(i > 3 ? At(i - 4) : nullptr, At(i + 2));
                break;
            default:
                pPoint->SetPart(CControlPoint::PART_IN_HANDLE);
                pPoint->SetNeighbours(nullptr, At(i + 1));
                pPoint->SetCenterLinks(At(i - 2), At(i + 4));
                break;
        }
    }
}

void CBranchNode::KillControlPoints()
{
    // The model has taken the objects off its list and deleted them; the chain only forgets them.
    if (m_pHandDrawnData != nullptr)
    {
        m_pHandDrawnData->m_vControlPoints.clear();
    }
}
