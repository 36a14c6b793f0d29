// The tree window's anchors (one per selected node that supports scene anchors, through which the node's
// start is moved and turned in the view) and the deletion of the window's selected objects.

#include "ui/treewindow/CTreeWindow.h"
#include "ui/widgets/ActiveViewRedraw.h"

#include "model/node/CNode.h"
#include "model/services/CModelViewNotices.h"
#include "model/tree/CAnchor.h"
#include "model/tree/CTreeModel.h"
#include "scene/CCollisionObject.h"
#include "scene/CForceObject.h"
#include "scene/CProjector.h"
#include "scene/CSceneCamera.h"

#include "framework/OrlMatrix.h"
#include "framework/OrlSysApp.h"
#include "model/services/AppServices.h"

#include <algorithm>

using dvmodel::App;

namespace
{
// Empties the list, then deletes each object it held once the display system has let it go.
template <class TObject>
void DeleteAllShown(std::vector<TObject*>& vObjects, C3dDisplaySystem& cDisplaySystem)
{
    std::vector<TObject*> vTaken;
    vTaken.swap(vObjects);
    for (TObject* pObject : vTaken)
    {
        cDisplaySystem.HandleDisplayObjectDeletion(pObject);
        delete pObject;
    }
}
} // namespace

// --- Anchors ----------------------------------------------------------------------------------------------

void CTreeWindow::HandleAnchorForNode(CNode* pNode, bool bSkip)
{
    if (bSkip || pNode == nullptr)
        return;
    if (pNode->IsSelected())
        AddAnchorForNode(pNode);
    else
        RemoveAnchorForNode(pNode);
}

void CTreeWindow::DropOrphanedAnchors()
{
    // An anchor whose node went on a compute thread has let go of it.
    for (auto it = m_vAnchors.begin(); it != m_vAnchors.end();)
    {
        if ((*it)->GetNode() != nullptr)
        {
            ++it;
            continue;
        }
        CAnchor* pAnchor = *it;
        it = m_vAnchors.erase(it);
        m_c3dDisplaySystem.HandleDisplayObjectDeletion(pAnchor);
        delete pAnchor;
    }
}

void CTreeWindow::AddAnchorForNode(CNode* pNode)
{
    DropOrphanedAnchors();
    if (pNode == nullptr || pNode->IsUnsupported())
        return;
    // One anchor per node: a node that has one keeps it.
    if (std::any_of(m_vAnchors.begin(), m_vAnchors.end(),
                    [pNode](const CAnchor* pAnchor) { return pAnchor->GetNode() == pNode; }))
        return;
    auto* pAnchor = new CAnchor(&GetModel());
    pAnchor->SetNode(pNode);
    m_c3dDisplaySystem.ComputeTransforms(pAnchor, OrlMatrix4());
    m_vAnchors.push_back(pAnchor);
    m_c3dDisplaySystem.AddObject(pAnchor);
}

void CTreeWindow::RemoveAnchorForNode(CNode* pNode)
{
    const auto it = std::find_if(m_vAnchors.begin(), m_vAnchors.end(),
                                 [pNode](const CAnchor* pAnchor) { return pAnchor->GetNode() == pNode; });
    if (pNode == nullptr || it == m_vAnchors.end())
        return;
    CAnchor* pAnchor = *it;
    m_vAnchors.erase(it);
    m_c3dDisplaySystem.HandleDisplayObjectDeletion(pAnchor);
    delete pAnchor;
}

void CTreeWindow::DeleteAnchors()
{
    DeleteAllShown(m_vAnchors, m_c3dDisplaySystem);
}

void CTreeWindow::HostDisplayObject(OrlDisplayObject* pObject)
{
    if (pObject == nullptr ||
        std::find(m_vHostedObjects.begin(), m_vHostedObjects.end(), pObject) != m_vHostedObjects.end())
        return;
    m_vHostedObjects.push_back(pObject);
    m_c3dDisplaySystem.AddObject(pObject);
}

bool CTreeWindow::ReleaseHostedObject(OrlDisplayObject* pObject)
{
    const auto it = std::find(m_vHostedObjects.begin(), m_vHostedObjects.end(), pObject);
    if (pObject == nullptr || it == m_vHostedObjects.end())
        return false;
    m_vHostedObjects.erase(it);
    m_c3dDisplaySystem.HandleDisplayObjectDeletion(pObject);
    delete pObject;
    return true;
}

void CTreeWindow::DeleteHostedObjects()
{
    DeleteAllShown(m_vHostedObjects, m_c3dDisplaySystem);
}

void CTreeWindow::UpdateAnchors()
{
    DropOrphanedAnchors();
    for (CAnchor* pAnchor : m_vAnchors)
        pAnchor->UpdateToCurrentTransform();
    m_c3dDisplaySystem.UpdateManipulatorStatus();
    m_bAnchorsDirty = false;
    RedrawActiveView();
}

// --- Deletion of the selected objects ---------------------------------------------------------------------

void CTreeWindow::DeleteSelectedWindowObjects()
{
    C3dDisplaySystem& cView = m_c3dDisplaySystem;
    // Selected vertices or control points go first, and alone.
    if (cView.InterceptDelete())
        return;
    CTreeModel& cModel = GetModel();
    // No collision worker reads a scene object while it leaves the views.
    cModel.StopCollisionThread();
    // The property bar may show the objects: it lets go of them first (the model's deletion has it show
    // what stays selected).
    ViewNotices().ClearPropertyBar();

    bool bForceRemoved = false;
    for (CForceObject* pForce : cModel.GetForceObjects())
    {
        if (pForce != nullptr && pForce->IsSelected())
        {
            RemoveObject(pForce);
            bForceRemoved = true;
        }
    }
    if (bForceRemoved)
    {
        if (CNode* pStart = cModel.GetStartNode())
            pStart->MarkFrameAsDirty();
        cModel.NeedsCompute();
    }
    for (CCollisionObject* pObject : cModel.GetCollisionObjects())
    {
        if (pObject != nullptr && pObject->IsSelected())
            RemoveObject(pObject);
    }
    // An anchor goes with its node; the walk looks again at the place an erased anchor left.
    for (auto it = m_vAnchors.begin(); it != m_vAnchors.end();)
    {
        CAnchor* pAnchor = *it;
        const CNode* pNode = pAnchor->GetNode();
        if (pAnchor->IsSelected() || (pNode != nullptr && pNode->IsSelected()))
        {
            it = m_vAnchors.erase(it);
            cView.HandleDisplayObjectDeletion(pAnchor);
            delete pAnchor;
        }
        else
        {
            ++it;
        }
    }
    for (CSceneCamera* pCamera : cModel.GetSceneCameras())
    {
        if (pCamera != nullptr && pCamera->IsSelected())
        {
            RemoveObject(pCamera);
            cView.ResetProjectionsForDeletedCamera(pCamera);
        }
    }
    for (CProjector* pProjector : cModel.GetProjectors())
    {
        if (pProjector != nullptr && pProjector->IsSelected())
            RemoveObject(pProjector);
    }

    cModel.DeleteSelectedWindowObjects();
    cView.m_cNodeManipulator.Clear();
    UpdateToolBar();
}
