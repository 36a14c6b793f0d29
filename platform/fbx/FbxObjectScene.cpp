// FbxObject's life in its manager and its scene: making and destroying, connecting sources, and joining
// the scene of what it connects to. Kept apart from FbxObject.cpp so that the object's own unit, which
// every kind includes, includes neither the manager nor the scene.
#include "platform/fbx/FbxObject.h"

#include "platform/fbx/FbxManager.h"
#include "platform/fbx/FbxScene.h"

#include <algorithm>
#include <iterator>

namespace fbxsdk
{
namespace
{
// Removes the element, searching from the back: objects are mostly undone in the reverse order of
// their making, which then costs nothing.
template <class T>
bool EraseValue(std::vector<T>& v, const T& value)
{
    auto it = std::find(v.rbegin(), v.rend(), value);
    if (it == v.rend())
        return false;
    v.erase(std::next(it).base());
    return true;
}
} // namespace

FbxObject::FbxObject(FbxManager& rManager, const char* pName)
    : m_pManager(&rManager), m_strName(pName ? pName : ""), m_nUniqueID(rManager.NextUniqueID())
{
}

FbxObject* FbxObject::Create(FbxManager* pManager, const char* pName)
{
    return FbxCreateObject<FbxObject>(pManager, pName);
}

FbxObject* FbxObject::Create(FbxObject* pContainer, const char* pName)
{
    return FbxCreateObject<FbxObject>(pContainer, pName);
}

void FbxObject::Destroy()
{
    ClearConnections();
    m_pManager->DeleteObject(this);
}

void FbxObject::AddToScene(FbxObject* pObject)
{
    if (FbxScene* pScene = m_pScene ? m_pScene : dynamic_cast<FbxScene*>(this); pScene && pObject)
        pObject->JoinScene(pScene);
}

bool FbxObject::ConnectSrcObject(FbxObject* pSource)
{
    if (!pSource || pSource == this || IsConnectedSrcObject(pSource))
        return false;
    m_vSrcObjects.push_back(pSource);
    ++m_nSourceChanges;
    pSource->m_vDstObjects.push_back(this);
    if (FbxScene* pScene = m_pScene ? m_pScene : dynamic_cast<FbxScene*>(this))
        pSource->JoinScene(pScene);
    else if (pSource->m_pScene)
        JoinScene(pSource->m_pScene);
    return true;
}

bool FbxObject::DisconnectSrcObject(FbxObject* pSource)
{
    if (!pSource || !EraseValue(m_vSrcObjects, pSource))
        return false;
    ++m_nSourceChanges;
    EraseValue(pSource->m_vDstObjects, this);
    if (static_cast<FbxObject*>(pSource->m_pScene) == this)
        pSource->m_pScene = nullptr;
    return true;
}

void FbxObject::JoinScene(FbxScene* pScene)
{
    // Walked with a list of its own: what joins may hang on long chains of sources.
    std::vector<FbxObject*> vPending = {this};
    while (!vPending.empty())
    {
        FbxObject* pObject = vPending.back();
        vPending.pop_back();
        if (pObject->m_pScene || pObject == pScene || dynamic_cast<FbxScene*>(pObject))
            continue;
        pObject->m_pScene = pScene;
        if (!pScene->IsConnectedSrcObject(pObject))
        {
            pScene->m_vSrcObjects.push_back(pObject);
            ++pScene->m_nSourceChanges;
            pObject->m_vDstObjects.push_back(pScene);
        }
        for (auto it = pObject->m_dProperties.rbegin(); it != pObject->m_dProperties.rend(); ++it)
            vPending.insert(vPending.end(), it->m_vSrcObjects.rbegin(), it->m_vSrcObjects.rend());
        vPending.insert(vPending.end(), pObject->m_vSrcObjects.rbegin(), pObject->m_vSrcObjects.rend());
    }
}
} // namespace fbxsdk
