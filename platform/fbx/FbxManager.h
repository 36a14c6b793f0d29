#pragma once
// The owner of FBX scene objects: every object is made in a manager and destroyed with it. Also
// holds the input-output settings and the registry of the file formats that the importer and the
// exporter know.

#include "platform/fbx/FbxObject.h"

#include <memory>
#include <vector>

namespace fbxsdk
{
class FbxIOPluginRegistry;
class FbxIOSettings;
class FbxPose;
class FbxScene;

class FbxManager
{
public:
    static FbxManager* Create();
    // Destroys every object made in the manager, then the manager.
    void Destroy();
    FbxManager(const FbxManager&) = delete;
    FbxManager& operator=(const FbxManager&) = delete;

    void SetIOSettings(FbxIOSettings* pSettings) { m_pIOSettings = pSettings; }
    FbxIOSettings* GetIOSettings() const { return m_pIOSettings; }
    FbxIOPluginRegistry* GetIOPluginRegistry() const { return m_pRegistry.get(); }

    // Gives every skinned geometry's node that no bind pose of the scene holds a place in one new bind
    // pose, with its global matrix, together with the link nodes of its clusters at their link
    // matrices.
    void CreateMissingBindPoses(FbxScene* pScene);

    // The objects the manager holds, in the order they were made.
    int GetObjectCount() const { return static_cast<int>(m_vObjects.size()); }
    FbxObject* GetObject(int i) const;

    // For the Create functions of the object classes.
    FbxUInt64 NextUniqueID() { return ++m_nLastID; }
    void Adopt(std::unique_ptr<FbxObject> pObject) { m_vObjects.push_back(std::move(pObject)); }
    void DeleteObject(FbxObject* pObject);
    // Poses name nodes without connections: they hear when an object goes.
    void RegisterPose(FbxPose* pPose) { m_vPoses.push_back(pPose); }
    void UnregisterPose(FbxPose* pPose);

private:
    FbxManager();
    ~FbxManager();

    std::vector<std::unique_ptr<FbxObject>> m_vObjects;
    std::vector<FbxPose*> m_vPoses;
    std::unique_ptr<FbxIOPluginRegistry> m_pRegistry;
    FbxIOSettings* m_pIOSettings = nullptr;
    // Ids start high so that no object of the manager carries the root node's file id 0, and
    // stay readable in written files.
    FbxUInt64 m_nLastID = 1000000;
};

// Makes an object of class T owned by the manager.
template <class T>
T* FbxCreateObject(FbxManager* pManager, const char* pName)
{
    if (!pManager)
        return nullptr;
    auto pObject = std::make_unique<T>(*pManager, pName);
    T* pRaw = pObject.get();
    pManager->Adopt(std::move(pObject));
    return pRaw;
}

// Makes an object of class T in the container's manager; it belongs to the container's scene (or to
// the container, when that is a scene).
template <class T>
T* FbxCreateObject(FbxObject* pContainer, const char* pName)
{
    if (!pContainer)
        return nullptr;
    T* pObject = FbxCreateObject<T>(pContainer->GetFbxManager(), pName);
    pContainer->AddToScene(pObject);
    return pObject;
}
} // namespace fbxsdk
