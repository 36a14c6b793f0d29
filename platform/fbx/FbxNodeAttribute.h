#pragma once
// What a node is: the attribute connected to it. The geometry attributes (meshes) are in
// FbxGeometry.h and cameras in FbxCamera.h; here are the base and the plain kinds (null, skeleton,
// camera switcher). Several nodes may share one attribute.

#include "platform/fbx/FbxCreatable.h"
#include "platform/fbx/FbxObject.h"

namespace fbxsdk
{
class FbxNode;

class FbxNodeAttribute : public FbxObject
{
public:
    // The numbers are fixed: callers compare with them.
    enum EType
    {
        eUnknown = 0,
        eNull = 1,
        eMarker = 2,
        eSkeleton = 3,
        eMesh = 4,
        eNurbs = 5,
        ePatch = 6,
        eCamera = 7,
        eCameraStereo = 8,
        eCameraSwitcher = 9,
        eLight = 10,
        eOpticalReference = 11,
        eOpticalMarker = 12,
        eNurbsCurve = 13,
        eTrimNurbsSurface = 14,
        eBoundary = 15,
        eNurbsSurface = 16,
        eShape = 17,
        eLODGroup = 18,
        eSubDiv = 19,
        eCachedEffect = 20,
        eLine = 21
    };

    using FbxObject::FbxObject;

    virtual EType GetAttributeType() const { return eUnknown; }
    // The nodes that carry the attribute.
    int GetNodeCount() const;
    FbxNode* GetNode(int i = 0) const;

    const char* GetRecordName() const override { return "NodeAttribute"; }
    std::string GetRecordType() const override { return m_strFileType; }
    // The type value of the file's record, kept for kinds this layer does not model.
    void SetFileType(std::string strType) { m_strFileType = std::move(strType); }

private:
    std::string m_strFileType;
};

class FbxNull : public FbxCreatable<FbxNull, FbxNodeAttribute>
{
public:
    FbxNull(FbxManager& rManager, const char* pName);

    EType GetAttributeType() const override { return eNull; }
    std::string GetRecordType() const override { return "Null"; }
    const char* GetTemplateName() const override { return "FbxNull"; }
    void WriteContent(CFbxRecord& rRecord, CFbxSceneWriter& rWriter) const override;

    FbxPropertyT<FbxDouble3> Color;
    FbxPropertyT<double> Size;
    FbxPropertyT<int> Look;
};

class FbxSkeleton : public FbxCreatable<FbxSkeleton, FbxNodeAttribute>
{
public:
    // The type values of the file: "Root", "Limb", "LimbNode", "Effector".
    enum EType
    {
        eRoot,
        eLimb,
        eLimbNode,
        eEffector
    };

    FbxSkeleton(FbxManager& rManager, const char* pName);

    FbxNodeAttribute::EType GetAttributeType() const override { return FbxNodeAttribute::eSkeleton; }
    void SetSkeletonType(EType eType) { m_eSkeletonType = eType; }
    EType GetSkeletonType() const { return m_eSkeletonType; }
    // The type value of a skeleton type, and the type of a value (false for unknown values).
    static const char* TypeName(EType eType);
    static bool TypeFromName(const std::string& strName, EType& rType);

    std::string GetRecordType() const override { return TypeName(m_eSkeletonType); }
    const char* GetTemplateName() const override { return "FbxSkeleton"; }
    void WriteContent(CFbxRecord& rRecord, CFbxSceneWriter& rWriter) const override;

    FbxPropertyT<FbxDouble3> Color;
    FbxPropertyT<double> Size;
    FbxPropertyT<double> LimbLength;

private:
    EType m_eSkeletonType = eRoot;
};

// Chooses one of the scene's cameras by its animated index (1 for the first camera).
class FbxCameraSwitcher : public FbxCreatable<FbxCameraSwitcher, FbxNodeAttribute>
{
public:
    FbxCameraSwitcher(FbxManager& rManager, const char* pName);

    EType GetAttributeType() const override { return eCameraSwitcher; }
    std::string GetRecordType() const override { return "CameraSwitcher"; }
    const char* GetTemplateName() const override { return "FbxCameraSwitcher"; }

    FbxPropertyT<int> CameraIndex;
};
} // namespace fbxsdk
