#include "generators/CSpineNode.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNodeRecords.h"
#include "model/tree/CControlPoint.h"
#include "model/tree/CTreeModel.h"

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
    CTreeModel* pModel = m_pGenerator != nullptr ? m_pGenerator->GetModel() : nullptr;
    const std::size_t n = sCurve.m_vControlPoints.size();
    std::vector<CControlPoint*>& vPoints = sCurve.m_vControlPointObjects;
    const bool bReuse = vPoints.size() == n;
    if (!bReuse)
    {
        // Points of the old polygon are still registered with the model: they go through the model first,
        // so that none is left in its list without its node knowing.
        if (!vPoints.empty() && pModel != nullptr)
        {
            pModel->KillControlPoints(this, true);
        }
        vPoints.assign(n, nullptr);
        if (m_pHandDrawn != nullptr && m_pHandDrawn->m_vControlPointOffsets.size() != n)
        {
            m_pHandDrawn->m_vControlPointOffsets.assign(n, OrlVec3(0.0f, 0.0f, 0.0f));
        }
    }
    if (m_pHandDrawn != nullptr)
    {
        m_pHandDrawn->m_vControlPointStyles.resize(n, static_cast<CPointSpline::EPointStyle>(0));
    }

    // The drawing offset: the sink along the second sample's frame.
    OrlVec3 o(0.0f, 0.0f, 0.0f);
    const SGeometry* pMain = !m_vLods.empty() && m_vLods.front() != nullptr
                                 ? m_vLods.front()->m_apGeometry[PART_MAIN].get()
                                 : nullptr;
    if (pMain != nullptr && pMain->m_vSamples.size() >= 2)
    {
        o = pMain->m_vSamples[1].m_mFrame * OrlVec3(0.0f, 0.0f, GetEffectiveSink());
    }
    if (n == 0)
    {
        return;
    }
    const OrlMatrix3 M = m_matStartOrientation * ComputeHandDrawnStartOrientation();
    float s = GetEffectiveSizeScalar();
    if (m_pHandDrawn != nullptr && m_pHandDrawn->m_fStartSizeScalar != 0.0f)
    {
        s /= m_pHandDrawn->m_fStartSizeScalar;
    }
    const std::vector<OrlVec3>* pLocal =
        m_pHandDrawn != nullptr ? &m_pHandDrawn->m_vHandDrawnPoints : nullptr;
    bool bMade = false;
    for (std::size_t i = 0; i < n; ++i)
    {
        const OrlVec3 p = pLocal != nullptr && i < pLocal->size() ? (*pLocal)[i] : OrlVec3(0.0f, 0.0f, 0.0f);
        const OrlVec3 P = m_vecStartPosition + M * (p * s);
        CControlPoint* pPoint = vPoints[i];
        std::unique_ptr<CControlPoint> pNew;
        if (pPoint == nullptr)
        {
            const int nKind = i % 3 == 0 ? 1 : (i % 3 == 1 ? 2 : 0);
            pNew = std::make_unique<CControlPoint>(this, nKind);
            pPoint = pNew.get();
        }
        pPoint->SetIndex(static_cast<int>(i));
        pPoint->SetName("cp." + std::to_string(i));
        pPoint->SetPositions(p, sCurve.m_vControlPoints[i], P);
        pPoint->SetStyle(m_pHandDrawn != nullptr ? static_cast<int>(m_pHandDrawn->m_vControlPointStyles[i])
                                                 : 0);
        pPoint->SetOrientations(m_pHandDrawn != nullptr ? m_pHandDrawn->m_matStart : OrlMatrix3(true),
                                sCurve.m_matStartFrame);
        pPoint->m_vecDrawOffset = -o;
        if (pNew != nullptr)
        {
            bMade = true;
            vPoints[i] = pModel != nullptr ? pModel->AddControlPoint(std::move(pNew)) : nullptr;
            if (vPoints[i] == nullptr)
            {
                // Without a model to own it the point cannot live on.
                vPoints.assign(n, nullptr);
                return;
            }
        }
    }
    if (!bMade)
    {
        return;
    }
    // Links along the polygon; a polygon that is not 3k + 1 points long links to no point past its end.
    const auto At = [&vPoints, n](std::ptrdiff_t j) -> CControlPoint*
    { return j >= 0 && static_cast<std::size_t>(j) < n ? vPoints[static_cast<std::size_t>(j)] : nullptr; };
    for (std::size_t u = 0; u < n; ++u)
    {
        const std::ptrdiff_t i = static_cast<std::ptrdiff_t>(u);
        CControlPoint* pPoint = vPoints[u];
        switch (u % 3)
        {
            case 0:
                pPoint->SetNeighbours(At(i - 1), At(i + 1));
                pPoint->SetOnCurveNeighbours(At(i - 3), At(i + 3));
                break;
            case 1:
                pPoint->SetNeighbours(At(i - 1), nullptr);
                pPoint->SetOnCurveNeighbours(i > 3 ? At(i - 4) : nullptr, At(i + 2));
                break;
            default:
                pPoint->SetNeighbours(nullptr, At(i + 1));
                pPoint->SetOnCurveNeighbours(At(i - 2), At(i + 4));
                break;
        }
    }
}

void CSpineNode::KillControlPoints()
{
    // The model owns the points and has taken them out of its list; the node only forgets them.
    if (m_pHandDrawnCurve != nullptr)
    {
        m_pHandDrawnCurve->m_vControlPointObjects.clear();
    }
}
