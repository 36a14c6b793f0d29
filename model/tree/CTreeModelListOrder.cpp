// The order of the model's object lists: an object made again by an undo goes back to its old place, so
// that the generator order, the saved document and the child order of nodes stay as they were.

#include "model/tree/CTreeModel.h"

#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/CNode.h"

#include "framework/OrlDisplayObject.h"
#include "scene/CCollisionObject.h"
#include "scene/CForceObject.h"
#include "scene/CProjector.h"
#include "scene/CSceneCamera.h"

#include <algorithm>

namespace
{
// Moves pObject to uiIndex of vList (the end when past it); false when it is not in the list.
template <typename T>
bool MoveWithin(std::vector<T*>& vList, const T* pObject, std::size_t uiIndex)
{
    const auto it = std::find(vList.begin(), vList.end(), pObject);
    if (it == vList.end())
    {
        return false;
    }
    T* pItem = *it;
    vList.erase(it);
    const std::size_t uiAt = std::min(uiIndex, vList.size());
    vList.insert(vList.begin() + static_cast<std::ptrdiff_t>(uiAt), pItem);
    return true;
}
} // namespace

void CTreeModel::MoveToListPosition(OrlPropertyContainer* pObject, std::size_t uiIndex)
{
    if (pObject == nullptr)
    {
        return;
    }
    if (auto* pGenerator = dynamic_cast<CGenerator*>(pObject))
    {
        MoveWithin(m_vGenerators, pGenerator, uiIndex);
    }
    else if (auto* pLink = dynamic_cast<CLink*>(pObject))
    {
        MoveWithin(m_vLinks, pLink, uiIndex);
    }
    else if (auto* pNode = dynamic_cast<CNode*>(pObject))
    {
        OrlDisplayObject* pParent = pNode->GetParent();
        if (pParent == nullptr || pNode == m_pStartNode)
        {
            return;
        }
        const std::vector<OrlDisplayObject*>& vChildren = pParent->GetChildren();
        if (std::find(vChildren.begin(), vChildren.end(), pNode) == vChildren.end())
        {
            return;
        }
        pParent->RemoveChild(pNode, false);
        const auto uiAt = static_cast<unsigned int>(std::min<std::size_t>(uiIndex, pParent->NumChildren()));
        pParent->InsertChild(pNode, uiAt, false);
    }
    else if (auto* pForce = dynamic_cast<CForceObject*>(pObject))
    {
        MoveWithin(m_vForceObjects, pForce, uiIndex);
    }
    else if (auto* pCollision = dynamic_cast<CCollisionObject*>(pObject))
    {
        MoveWithin(m_vCollisionObjects, pCollision, uiIndex);
    }
    else if (auto* pCamera = dynamic_cast<CSceneCamera*>(pObject))
    {
        MoveWithin(m_vSceneCameras, pCamera, uiIndex);
    }
    else if (auto* pProjector = dynamic_cast<CProjector*>(pObject))
    {
        MoveWithin(m_vProjectors, pProjector, uiIndex);
    }
}
