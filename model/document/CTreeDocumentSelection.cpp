// Selection undo of the tree document: a history of what was selected, apart from the edit history.
// Selections are kept as object identifiers, so that a step back never reaches an object that has been
// deleted since: such objects are passed over.

#include "model/document/CTreeDocument.h"

#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/CNode.h"
#include "model/node/CNodeChildren.h"
#include "model/services/CModelViewNotices.h"

#include "framework/OrlSysApp.h"
#include "scene/CCollisionObject.h"
#include "scene/CForceObject.h"
#include "scene/CProjector.h"
#include "scene/CSceneCamera.h"

#include <map>

void CTreeDocument::TestForSelectionChanges()
{
    std::vector<OrlPropertyContainer*> vSelectedComponents;
    m_cModel.CollectSelectedComponents(vSelectedComponents, false, false);
    std::set<ORL_GUID> setSelected;
    for (const OrlPropertyContainer* pObject : vSelectedComponents)
    {
        setSelected.insert(pObject->GetGuid());
    }
    if (setSelected == m_setSelection)
    {
        return;
    }
    m_vSelectionUndo.push_back(std::move(m_setSelection));
    m_vSelectionRedo.clear();
    m_setSelection = std::move(setSelected);
}

namespace
{
using SelectionHistory = std::vector<std::set<ORL_GUID>>;

// One step through the selection history: the newest of vFrom becomes the selection, and the selection
// goes onto vTo. False when vFrom is empty.
bool StepSelection(SelectionHistory& vFrom, SelectionHistory& vTo, std::set<ORL_GUID>& setSelection)
{
    if (vFrom.empty())
    {
        return false;
    }
    vTo.push_back(std::move(setSelection));
    setSelection = std::move(vFrom.back());
    vFrom.pop_back();
    return true;
}
} // namespace

void CTreeDocument::UndoSelection()
{
    if (StepSelection(m_vSelectionUndo, m_vSelectionRedo, m_setSelection))
    {
        ApplySelection();
    }
}

void CTreeDocument::RedoSelection()
{
    if (StepSelection(m_vSelectionRedo, m_vSelectionUndo, m_setSelection))
    {
        ApplySelection();
    }
}

void CTreeDocument::ClearSelectionUndoRedo()
{
    m_setSelection.clear();
    m_vSelectionUndo.clear();
    m_vSelectionRedo.clear();
}

void CTreeDocument::ApplySelection()
{
    m_cModel.SelectAll(false, true);
    if (!m_setSelection.empty())
    {
        // Every selectable object of the model by identifier, gathered once.
        std::map<ORL_GUID, OrlSandboxIcon*> mapObjects;
        const auto Gather = [&](const auto& vObjects)
        {
            for (const auto& pObject : vObjects)
            {
                mapObjects.emplace(pObject->GetGuid(), &*pObject);
            }
        };
        Gather(m_cModel.GetForceObjects());
        Gather(m_cModel.GetLinks());
        Gather(m_cModel.GetCollisionObjects());
        Gather(m_cModel.GetSceneCameras());
        Gather(m_cModel.GetProjectors());
        Gather(m_cModel.GetControlPoints());
        Gather(m_cModel.GetGenerators());
        mapObjects.emplace(m_cModel.GetGuid(), &m_cModel);
        if (CNode* pRoot = m_cModel.GetStartNode())
        {
            dvnode::ForEachNodeBelow(*pRoot,
                                     [&](CNode& cNode) { mapObjects.emplace(cNode.GetGuid(), &cNode); });
        }
        for (const ORL_GUID& cGuid : m_setSelection)
        {
            const auto it = mapObjects.find(cGuid);
            if (it != mapObjects.end())
            {
                it->second->Select(true);
            }
        }
    }
    ViewNotices().RedrawActiveView();
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
    {
        pApp->RedrawAllDisplaySystems();
        pApp->RedrawPropertyBars(true, false);
    }
}
