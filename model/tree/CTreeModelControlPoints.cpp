// The model's control points: registration, selection growth and shrinking along a curve, the requests
// that the points make, and the insertions that wait for the next compute.
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/services/CModelViewNotices.h"
#include "model/tree/CControlPoint.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlDisplaySystem.h"
#include "framework/OrlSysApp.h"

#include <algorithm>
#include <set>

CControlPoint* CTreeModel::AddControlPoint(std::unique_ptr<CControlPoint> pPoint)
{
    if (pPoint == nullptr)
        return nullptr;
    pPoint->SetJustAdded(true);
    m_vControlPoints.push_back(std::move(pPoint));
    CControlPoint* pAdded = m_vControlPoints.back().get();
    // The active window's views draw and pick the point; its removal (CTreeModelControlPointKills.cpp)
    // leaves the same display system.
    OrlDisplaySystem* pDisplay =
        OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetActiveDisplaySystem() : nullptr;
    if (pDisplay != nullptr)
        pDisplay->AddObject(pAdded);
    return pAdded;
}

void CTreeModel::AddControlPointToNode(CNode* pNode, int nIndex)
{
    if (pNode != nullptr)
        m_mapControlPointsToAdd[pNode] = nIndex;
}

bool CTreeModel::AnyControlPointsSelected() const
{
    return std::any_of(m_vControlPoints.begin(), m_vControlPoints.end(),
                       [](const std::unique_ptr<CControlPoint>& pPoint) { return pPoint->IsSelected(); });
}

int CTreeModel::GetNumCenterControlPointsSelected()
{
    m_nNumCenterControlPointsSelected =
        static_cast<int>(std::count_if(m_vControlPoints.begin(), m_vControlPoints.end(),
                                       [](const std::unique_ptr<CControlPoint>& pPoint)
                                       { return pPoint->IsSelected() && pPoint->IsCenter(); }));
    return m_nNumCenterControlPointsSelected;
}

void CTreeModel::HideOrShowControlPoints()
{
    for (const std::unique_ptr<CControlPoint>& pPoint : m_vControlPoints)
        pPoint->Hide(!m_bHighlighting);
}

void CTreeModel::GrowControlPointSelection()
{
    // Gathered first, so that a point selected by this call does not spread the selection further.
    std::set<CControlPoint*> setGrown;
    for (const std::unique_ptr<CControlPoint>& pPoint : m_vControlPoints)
    {
        if (!pPoint->IsSelected())
            continue;
        for (CControlPoint* pNeighbour : {pPoint->GetPrevious(), pPoint->GetNext()})
        {
            if (pNeighbour != nullptr && !pNeighbour->IsSelected())
                setGrown.insert(pNeighbour);
        }
    }
    for (CControlPoint* pPoint : setGrown)
        pPoint->Select(true);
    m_bGrowControlPointSelection = false;
}

void CTreeModel::ShrinkControlPointSelection()
{
    std::set<CControlPoint*> setEnds;
    for (const std::unique_ptr<CControlPoint>& pPoint : m_vControlPoints)
    {
        if (!pPoint->IsSelected())
            continue;
        const CControlPoint* pPrevious = pPoint->GetPrevious();
        const CControlPoint* pNext = pPoint->GetNext();
        if (pPrevious == nullptr || !pPrevious->IsSelected() || pNext == nullptr || !pNext->IsSelected())
            setEnds.insert(pPoint.get());
    }
    for (CControlPoint* pPoint : setEnds)
        pPoint->Select(false);
    m_bShrinkControlPointSelection = false;
}

void CTreeModel::ProcessControlPointSelectionRequests()
{
    if (m_bGrowControlPointSelection)
        GrowControlPointSelection();
    if (m_bShrinkControlPointSelection)
        ShrinkControlPointSelection();
}

void CTreeModel::AddPendingControlPoints()
{
    if (m_mapControlPointsToAdd.empty())
        return;
    ViewNotices().RedrawPropertyBars(true, false);
    for (const auto& [pNode, nIndex] : m_mapControlPointsToAdd)
        pNode->AddControlPointAfter(nIndex);
}

void CTreeModel::SelectNodesOfPendingControlPoints()
{
    for (const auto& sEntry : m_mapControlPointsToAdd)
        sEntry.first->Select(true);
    m_mapControlPointsToAdd.clear();
}

// --- Requests of the points ------------------------------------------------------------------------------

CTreeModel* CControlPoint::Model() const
{
    if (m_pNode == nullptr || m_pNode->GetGenerator() == nullptr)
        return nullptr;
    return m_pNode->GetGenerator()->GetModel();
}

void CControlPoint::GrowSelection()
{
    if (CTreeModel* pModel = Model())
        pModel->m_bGrowControlPointSelection = true;
}

void CControlPoint::ShrinkSelection()
{
    if (CTreeModel* pModel = Model())
        pModel->m_bShrinkControlPointSelection = true;
}

void CControlPoint::AddControlPointAfter()
{
    CTreeModel* pModel = Model();
    if (pModel == nullptr || !IsCenter() || m_nIndex < 0 || pModel->GetNumCenterControlPointsSelected() != 1)
        return;
    pModel->AddControlPointToNode(m_pNode, m_nIndex);
    m_pNode->MarkFrameAsDirty();
}

void CControlPoint::AddControlPointBefore()
{
    // The node inserts after the given curve point: the previous one.
    CTreeModel* pModel = Model();
    if (pModel == nullptr || !IsCenter() || m_nIndex <= 2)
        return;
    pModel->AddControlPointToNode(m_pNode, m_nIndex - 3);
    m_pNode->MarkFrameAsDirty();
}
