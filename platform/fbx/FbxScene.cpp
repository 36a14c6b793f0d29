/*
 * A scene is built in two steps: Create makes the object, then MakeDefaults gives it a root node,
 * global settings and document information. Clear tears all of that down and runs MakeDefaults
 * again, so a cleared scene has the same shape as a new one. Nodes, materials and poses have no
 * lists of their own: their counts and lookups filter the scene's source objects by class. Takes
 * are the exception, held by the document itself and found by name.
 */
#include "platform/fbx/FbxScene.h"

#include "platform/fbx/FbxAnimation.h"
#include "platform/fbx/FbxManager.h"
#include "platform/fbx/FbxMaterial.h"
#include "platform/fbx/FbxNode.h"
#include "platform/fbx/FbxPose.h"

namespace fbxsdk
{
FbxDocumentInfo::FbxDocumentInfo(FbxManager& rManager, const char* pName) : FbxCreatable(rManager, pName)
{
    const FbxString strEmpty;
    // CFbxSceneReader::ReadProperties looks properties up by these full names, so they must match
    // the file's spelling; otherwise the value lands in a new dynamic property and this member
    // stays empty.
    Original_ApplicationVendor = AddProperty("Original|ApplicationVendor", "KString", "", "", strEmpty);
    Original_ApplicationName = AddProperty("Original|ApplicationName", "KString", "", "", strEmpty);
    Original_ApplicationVersion = AddProperty("Original|ApplicationVersion", "KString", "", "", strEmpty);
    Original_FileName = AddProperty("Original|FileName", "KString", "", "", strEmpty);
    Original_DateTime_GMT = AddProperty("Original|DateTime_GMT", "DateTime", "", "", strEmpty);
    LastSaved_ApplicationVendor = AddProperty("LastSaved|ApplicationVendor", "KString", "", "", strEmpty);
    LastSaved_ApplicationName = AddProperty("LastSaved|ApplicationName", "KString", "", "", strEmpty);
    LastSaved_ApplicationVersion = AddProperty("LastSaved|ApplicationVersion", "KString", "", "", strEmpty);
    LastSaved_DateTime_GMT = AddProperty("LastSaved|DateTime_GMT", "DateTime", "", "", strEmpty);
}

void FbxDocument::SetDocumentInfo(FbxDocumentInfo* pInfo)
{
    m_pInfo = pInfo;
}

void FbxDocument::FillAnimStackNameArray(FbxArray<FbxString*>& rNames) const
{
    for (int i = 0; i < GetSrcObjectCount<FbxAnimStack>(); ++i)
        rNames.Add(new FbxString(GetSrcObject<FbxAnimStack>(i)->GetName()));
}

FbxTakeInfo* FbxDocument::GetTakeInfo(const char* pName) const
{
    for (const auto& pTake : m_vTakes)
    {
        if (pTake->mName == pName)
            return pTake.get();
    }
    return nullptr;
}

void FbxDocument::SetTakeInfo(const FbxTakeInfo& cTake)
{
    // An existing take is overwritten in place, so it keeps its position and pointers from
    // GetTakeInfo or GetTakeAt stay valid.
    if (FbxTakeInfo* pExisting = GetTakeInfo(cTake.mName))
        *pExisting = cTake;
    else
        m_vTakes.push_back(std::make_unique<FbxTakeInfo>(cTake));
}

FbxTakeInfo* FbxDocument::GetTakeAt(int i) const
{
    if (i < 0 || static_cast<std::size_t>(i) >= m_vTakes.size())
        return nullptr;
    return m_vTakes[static_cast<std::size_t>(i)].get();
}

FbxScene::FbxScene(FbxManager& rManager, const char* pName)
    : FbxDocument(rManager, pName), m_pCameraSettings(std::make_unique<FbxGlobalCameraSettings>(*this))
{
}

FbxScene::~FbxScene() = default;

FbxScene* FbxScene::Create(FbxManager* pManager, const char* pName)
{
    FbxScene* pScene = FbxCreateObject<FbxScene>(pManager, pName);
    if (pScene)
        pScene->MakeDefaults();
    return pScene;
}

FbxScene* FbxScene::Create(FbxObject* pContainer, const char* pName)
{
    // The container only supplies the manager; the new scene is not connected to it.
    return pContainer ? Create(pContainer->GetFbxManager(), pName) : nullptr;
}

void FbxScene::MakeDefaults()
{
    FbxManager* pManager = GetFbxManager();
    m_pRootNode = FbxNode::Create(pManager, "RootNode");
    ConnectSrcObject(m_pRootNode);
    m_pGlobalSettings = FbxGlobalSettings::Create(pManager, "GlobalSettings");
    SetDocumentInfo(FbxDocumentInfo::Create(pManager, "SceneInfo"));
}

void FbxScene::Clear()
{
    // References to objects that are about to be destroyed are dropped first, so neither the
    // camera settings nor the current stack is left dangling.
    m_pCameraSettings->DestroyProducerCameras();
    m_pCameraSettings->SetCameraSwitcher(nullptr);
    m_pCurrentStack = nullptr;
    // The members are copied before any is destroyed, because destroying them while walking the
    // live list by index could shift it and skip some.
    std::vector<FbxObject*> vMembers;
    for (int i = 0; i < GetSrcObjectCount(); ++i)
    {
        if (GetSrcObject(i) != m_pRootNode)
            vMembers.push_back(GetSrcObject(i));
    }
    for (auto it = vMembers.rbegin(); it != vMembers.rend(); ++it)
        (*it)->Destroy();
    // MakeDefaults connects only the root node to the scene, so the settings and the document
    // information are destroyed here by their own pointers.
    m_pGlobalSettings->Destroy();
    GetDocumentInfo()->Destroy();
    m_pRootNode->Destroy();
    ClearTakes();
    SetCurrentTakeName("");
    // New objects replace the root node, settings and information, so pointers to the old ones
    // must not be used after Clear.
    MakeDefaults();
}

int FbxScene::GetNodeCount() const
{
    return GetSrcObjectCount<FbxNode>();
}

FbxNode* FbxScene::GetNode(int i) const
{
    return GetSrcObject<FbxNode>(i);
}

FbxNode* FbxScene::FindNodeByName(const char* pName) const
{
    return FindSrcObject<FbxNode>(pName);
}

int FbxScene::GetMaterialCount() const
{
    return GetSrcObjectCount<FbxSurfaceMaterial>();
}

FbxSurfaceMaterial* FbxScene::GetMaterial(int i) const
{
    return GetSrcObject<FbxSurfaceMaterial>(i);
}

int FbxScene::GetPoseCount() const
{
    return GetSrcObjectCount<FbxPose>();
}

FbxPose* FbxScene::GetPose(int i) const
{
    return GetSrcObject<FbxPose>(i);
}

bool FbxScene::AddPose(FbxPose* pPose)
{
    // A pose that is already a member counts as success and is not connected a second time.
    return pPose && (IsConnectedSrcObject(pPose) || ConnectSrcObject(pPose));
}

bool FbxScene::RemovePose(int i)
{
    FbxPose* pPose = GetPose(i);
    // The pose is only disconnected here, not destroyed; an index without a pose gives false.
    return pPose && DisconnectSrcObject(pPose);
}
} // namespace fbxsdk
