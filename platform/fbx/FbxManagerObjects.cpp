// FbxManager's making and dropping of what it owns: the reader registry, the objects, and the poses'
// notices when an object goes. Kept apart from FbxManager.cpp so that the manager's own unit, which
// every object kind includes, includes no kind.
#include "platform/fbx/FbxManager.h"

#include "platform/fbx/FbxIO.h"
#include "platform/fbx/FbxPose.h"

#include <algorithm>
#include <iterator>

namespace fbxsdk
{
FbxManager::FbxManager() : m_pRegistry(std::make_unique<FbxIOPluginRegistry>()) {}

FbxManager::~FbxManager()
{
    // Objects point at each other: cut every link before any is deleted.
    for (auto& pObject : m_vObjects)
    {
        pObject->m_vSrcObjects.clear();
        ++pObject->m_nSourceChanges;
        pObject->m_vDstObjects.clear();
        pObject->m_vDstProperties.clear();
        for (SFbxPropertyData& rData : pObject->m_dProperties)
            rData.m_vSrcObjects.clear();
    }
    m_vPoses.clear();
    m_vObjects.clear();
}

void FbxManager::DeleteObject(FbxObject* pObject)
{
    if (pObject == m_pIOSettings)
        m_pIOSettings = nullptr;
    for (FbxPose* pPose : m_vPoses)
        pPose->ForgetNode(pObject);
    // From the back: objects usually go in the reverse order of their making.
    auto it = std::find_if(m_vObjects.rbegin(), m_vObjects.rend(),
                           [pObject](const auto& p) { return p.get() == pObject; });
    if (it != m_vObjects.rend())
        m_vObjects.erase(std::next(it).base());
}
} // namespace fbxsdk
