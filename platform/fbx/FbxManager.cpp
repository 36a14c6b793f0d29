/*
 * Makes and destroys managers on the heap, removes poses from the notice list and finds objects by
 * position.
 */
#include "platform/fbx/FbxManager.h"

#include <algorithm>

namespace fbxsdk
{
void FbxManager::UnregisterPose(FbxPose* pPose)
{
    m_vPoses.erase(std::remove(m_vPoses.begin(), m_vPoses.end(), pPose), m_vPoses.end());
}

FbxManager* FbxManager::Create()
{
    return new FbxManager();
}

void FbxManager::Destroy()
{
    // The caller's pointer dangles after this.
    delete this;
}

FbxObject* FbxManager::GetObject(int i) const
{
    if (i < 0 || static_cast<std::size_t>(i) >= m_vObjects.size())
        return nullptr;
    return m_vObjects[static_cast<std::size_t>(i)].get();
}
} // namespace fbxsdk
