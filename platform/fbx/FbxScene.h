#pragma once
// An FBX scene: the document that holds a root node with the node tree below it, the global
// settings, the scene information of the file header, takes (named time spans of the animation
// stacks) and poses. Every object made in the scene or connected to one of its objects is one of its
// source objects, so GetSrcObject<FbxNode>, GetSrcObject<FbxAnimStack> and the like list the scene's
// objects of a class in the order they joined it.

#include "platform/fbx/FbxCreatable.h"
#include "platform/fbx/FbxGlobalSettings.h"
#include "platform/fbx/FbxObject.h"

#include <memory>
#include <vector>

namespace fbxsdk
{
class FbxAnimStack;
class FbxNode;
class FbxPose;
class FbxSurfaceMaterial;

// The scene information of the file header: metadata texts and the "Original" and "LastSaved"
// application properties.
class FbxDocumentInfo : public FbxCreatable<FbxDocumentInfo, FbxObject>
{
public:
    FbxDocumentInfo(FbxManager& rManager, const char* pName);

    FbxString mTitle, mSubject, mAuthor, mKeywords, mRevision, mComment;

    FbxPropertyT<FbxString> Original_ApplicationVendor, Original_ApplicationName, Original_ApplicationVersion;
    FbxPropertyT<FbxString> Original_FileName, Original_DateTime_GMT;
    FbxPropertyT<FbxString> LastSaved_ApplicationVendor, LastSaved_ApplicationName,
        LastSaved_ApplicationVersion;
    FbxPropertyT<FbxString> LastSaved_DateTime_GMT;
};

// A take: the time spans of the animation stack of the same name.
struct FbxTakeInfo
{
    FbxString mName;
    FbxString mDescription;
    FbxString mFileName;
    FbxTimeSpan mLocalTimeSpan;
    FbxTimeSpan mReferenceTimeSpan;
};

class FbxDocument : public FbxObject
{
public:
    using FbxObject::FbxObject;

    FbxDocumentInfo* GetDocumentInfo() const { return m_pInfo; }
    void SetDocumentInfo(FbxDocumentInfo* pInfo);

    // Appends new texts with the names of the document's animation stacks, in order; the caller
    // deletes them.
    void FillAnimStackNameArray(FbxArray<FbxString*>& rNames) const;

    // The take of that name, or null.
    FbxTakeInfo* GetTakeInfo(const char* pName) const;
    // Adds the take, or replaces the one of the same name.
    void SetTakeInfo(const FbxTakeInfo& cTake);
    int GetTakeCount() const { return static_cast<int>(m_vTakes.size()); }
    FbxTakeInfo* GetTakeAt(int i) const;
    void ClearTakes() { m_vTakes.clear(); }
    const FbxString& GetCurrentTakeName() const { return m_strCurrentTake; }
    void SetCurrentTakeName(const char* pName) { m_strCurrentTake = pName; }

private:
    FbxDocumentInfo* m_pInfo = nullptr;
    std::vector<std::unique_ptr<FbxTakeInfo>> m_vTakes;
    FbxString m_strCurrentTake;
};

class FbxScene : public FbxDocument
{
public:
    FbxScene(FbxManager& rManager, const char* pName);
    ~FbxScene() override;
    // A scene with its root node, global settings and scene information.
    static FbxScene* Create(FbxManager* pManager, const char* pName);
    static FbxScene* Create(FbxObject* pContainer, const char* pName);

    FbxNode* GetRootNode() const { return m_pRootNode; }
    FbxGlobalSettings& GetGlobalSettings() const { return *m_pGlobalSettings; }
    FbxGlobalCameraSettings& GetGlobalCameraSettings() const { return *m_pCameraSettings; }

    // Destroys every object of the scene but the root node, the global settings and the scene
    // information, which return to their defaults.
    void Clear();

    // Nodes of the scene, the root included.
    int GetNodeCount() const;
    FbxNode* GetNode(int i) const;
    // The first node of the scene with that name, or null.
    FbxNode* FindNodeByName(const char* pName) const;
    int GetMaterialCount() const;
    FbxSurfaceMaterial* GetMaterial(int i) const;

    int GetPoseCount() const;
    FbxPose* GetPose(int i) const;
    // Poses are scene members; AddPose connects one (false for null).
    bool AddPose(FbxPose* pPose);
    bool RemovePose(int i);

    FbxAnimStack* GetCurrentAnimationStack() const { return m_pCurrentStack; }
    void SetCurrentAnimationStack(FbxAnimStack* pStack) { m_pCurrentStack = pStack; }

private:
    void MakeDefaults();

    FbxNode* m_pRootNode = nullptr;
    FbxGlobalSettings* m_pGlobalSettings = nullptr;
    std::unique_ptr<FbxGlobalCameraSettings> m_pCameraSettings;
    FbxAnimStack* m_pCurrentStack = nullptr;
};
} // namespace fbxsdk
