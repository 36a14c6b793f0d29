/*
 * Brings a stroke's control points in line with its current geometry: the number of world
 * positions decides how many points there are, and existing points are updated in place while the
 * count stays the same. On a change of count the old points are removed through the model and new
 * ones are built and handed to it, so vPoints holds plain pointers to points the model owns. A
 * second pass links the points into a chain of centers and handles, and it runs only after the
 * first has filled every entry.
 */
#include "generators/kind/StrokeControlPoints.h"

#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"
#include "model/tree/CControlPoint.h"

#include <cstddef>
#include <memory>
#include <string>

namespace dvkind
{
void UpdateStrokeControlPoints(CNode& cNode, CNode::SHandDrawnData* pData, const std::vector<OrlVec3>& vLocal,
                               const std::vector<OrlVec3>& vWorld, const OrlMatrix3& matDrawingFrame,
                               std::vector<CControlPoint*>& vPoints, const OrlMatrix3& matPlacement,
                               float fScale, const OrlVec3& vecStart, const OrlVec3& vecSinkOffset)
{
    CNodeModelHost* pModel = cNode.GetModelHost();
    const std::size_t n = vWorld.size();
    if (vPoints.size() != n)
    {
        // Points of the old stroke are still registered with the model: they go through the model first,
        // so that none is left in its list without its node knowing.
        if (!vPoints.empty() && pModel != nullptr)
        {
            pModel->KillControlPoints(&cNode, true);
        }
        vPoints.assign(n, nullptr);
        // Offsets that already number n are kept, even when the points themselves are built anew.
        if (pData != nullptr && pData->m_vControlPointOffsets.size() != n)
        {
            pData->m_vControlPointOffsets.assign(n, OrlVec3(0.0f, 0.0f, 0.0f));
        }
    }
    if (pData != nullptr)
    {
        // Done on every call, since the loop below reads a style for each i; styles already there
        // keep their values and added ones get 0.
        pData->m_vControlPointStyles.resize(n, static_cast<CPointSpline::EPointStyle>(0));
    }
    if (n == 0)
    {
        return;
    }
    bool bMade = false;
    for (std::size_t i = 0; i < n; ++i)
    {
        const OrlVec3 p = i < vLocal.size() ? vLocal[i] : OrlVec3(0.0f, 0.0f, 0.0f);
        // Scaled first, then turned by the placement, then moved to the start.
        const OrlVec3 P = vecStart + matPlacement * (p * fScale);
        CControlPoint* pPoint = vPoints[i];
        std::unique_ptr<CControlPoint> pNew;
        if (pPoint == nullptr)
        {
            // Points repeat in threes: 0, 3, 6 are centers, 1 and 4 the out handles after them, 2
            // and 5 the in handles before the next center.
            const int nPart = i % 3 == 0   ? CControlPoint::PART_CENTER
                              : i % 3 == 1 ? CControlPoint::PART_OUT_HANDLE
                                           : CControlPoint::PART_IN_HANDLE;
            pNew = std::make_unique<CControlPoint>(&cNode, nPart);
            pPoint = pNew.get();
        }
        pPoint->SetIndex(static_cast<int>(i));
        pPoint->SetName("cp." + std::to_string(i));
        pPoint->SetPositions(p, vWorld[i], P);
        pPoint->SetStyle(pData != nullptr ? static_cast<int>(pData->m_vControlPointStyles[i]) : 0);
        pPoint->SetOrientations(pData != nullptr ? pData->m_matStart : OrlMatrix3(true), matDrawingFrame);
        pPoint->m_vecDrawOffset = -vecSinkOffset;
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
    // Links are pointers to other points, so they stay valid while no point was replaced.
    if (!bMade)
    {
        return;
    }
    // Links along the chain; a stroke that is not 3s + 1 points long links to no point past its end.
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
                pPoint->SetCenterLinks(At(i - 3), At(i + 3));
                break;
            case 1:
                pPoint->SetNeighbours(At(i - 1), nullptr);
                // A handle takes the center links of the center it belongs to: out handle 4
                // belongs to center 3 and gets 0 and 6, while handle 1 has no earlier center.
                pPoint->SetCenterLinks(i > 3 ? At(i - 4) : nullptr, At(i + 2));
                break;
            default:
                pPoint->SetNeighbours(nullptr, At(i + 1));
                // In handle 5 belongs to center 6, so it gets 3 and 9.
                pPoint->SetCenterLinks(At(i - 2), At(i + 4));
                break;
        }
    }
}
} // namespace dvkind
