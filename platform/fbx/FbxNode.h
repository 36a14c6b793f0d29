#pragma once
// A node of the scene's tree (a "Model" record): its place in the hierarchy, its attributes (what
// the node is: mesh, camera, skeleton, null, camera switcher), its materials, an optional target
// node, and the transform properties of the node: local translation, rotation and scaling, rotation
// order, pre- and post-rotation, rotation and scaling offsets and pivots, inherit type, and the
// geometric translation, rotation and scaling of the attribute, which the node's children do not
// inherit. Files keep one set of pivots: the pivot-set arguments select it whatever their value.

#include "platform/fbx/FbxCreatable.h"
#include "platform/fbx/FbxMath.h"
#include "platform/fbx/FbxObject.h"

namespace fbxsdk
{
class FbxAnimLayer;
class FbxCamera;
class FbxCameraSwitcher;
class FbxGeometry;
class FbxMesh;
class FbxNodeAttribute;
class FbxNull;
class FbxSkeleton;
class FbxSurfaceMaterial;

// Rotation orders as files number them: eEulerXYZ rotates about X first.
enum EFbxRotationOrder
{
    eEulerXYZ = 0,
    eEulerXZY,
    eEulerYZX,
    eEulerYXZ,
    eEulerZXY,
    eEulerZYX,
    eSphericXYZ
};

struct FbxTransform
{
    // How a node takes its parent's scaling, as files number it: eInheritRrSs applies the parent's
    // scaling to the child's rotation, eInheritRSrs scales after the child's rotation, eInheritRrs
    // ignores the parent's scaling.
    enum EInheritType
    {
        eInheritRrSs = 0,
        eInheritRSrs = 1,
        eInheritRrs = 2
    };
};

class FbxNode : public FbxCreatable<FbxNode, FbxObject>
{
public:
    enum EPivotSet
    {
        eSourcePivot,
        eDestinationPivot
    };
    enum EShadingMode
    {
        eHardShading,
        eWireFrame,
        eFlatShading,
        eLightShading,
        eTextureShading,
        eFullShading
    };

    FbxNode(FbxManager& rManager, const char* pName);

    // The parent node, or null for the root and for nodes not in a tree.
    FbxNode* GetParent() const;
    // Makes pChild the last child of this node, taking it from its former parent; false for null,
    // for this node or one of its ancestors.
    bool AddChild(FbxNode* pChild);
    FbxNode* RemoveChild(FbxNode* pChild);
    // Direct children, or all descendants with bRecursive.
    int GetChildCount(bool bRecursive = false) const;
    FbxNode* GetChild(int i) const;
    // The first node of that name among the children (and below them with bRecursive).
    FbxNode* FindChild(const char* pName, bool bRecursive = true) const;

    // The default attribute: the one at DefaultAttributeIndex, else the first.
    FbxNodeAttribute* GetNodeAttribute() const;
    // Replaces every attribute by this one; returns the former default attribute.
    FbxNodeAttribute* SetNodeAttribute(FbxNodeAttribute* pAttribute);
    int GetNodeAttributeCount() const;
    FbxNodeAttribute* GetNodeAttributeByIndex(int i) const;
    bool AddNodeAttribute(FbxNodeAttribute* pAttribute);
    // The default attribute when it is of that kind, else null.
    FbxMesh* GetMesh() const;
    FbxGeometry* GetGeometry() const;
    FbxCamera* GetCamera() const;
    FbxCameraSwitcher* GetCameraSwitcher() const;
    FbxSkeleton* GetSkeleton() const;
    FbxNull* GetNull() const;

    // Materials in connection order, which is the order the mesh's material indexes count.
    int GetMaterialCount() const;
    FbxSurfaceMaterial* GetMaterial(int i) const;
    // Adds the material and returns its index; an added material keeps its index; -1 for null.
    int AddMaterial(FbxSurfaceMaterial* pMaterial);
    bool RemoveMaterial(FbxSurfaceMaterial* pMaterial);
    int GetMaterialIndex(const char* pName) const;

    // The node a camera or light looks at (connected to the "LookAtProperty" property).
    FbxNode* GetTarget() const;
    void SetTarget(FbxNode* pTarget);

    // The node's global matrix: the product of the local translation, rotation and scaling of the
    // node and its ancestors (Euler XYZ; pivots, offsets and pre- and post-rotations are not applied).
    FbxAMatrix EvaluateGlobalTransform() const;
    // The node's local and global matrices at a time, with the scene's current animation stack (its
    // first layer; the first stack when none is current) animating the properties: translation,
    // rotation offset and pivot, pre-rotation, the rotation in the node's rotation order, the inverse
    // post-rotation, the scaling offset and pivot, and the scaling (in that order from the parent
    // down). The global matrix follows the nodes' inherit types up to and including the root node
    // (which carries the scene's axis conversion). bApplyTarget and bForceEval change nothing: files
    // keep one pivot set and nothing is cached.
    FbxAMatrix EvaluateLocalTransform(FbxTime cTime, EPivotSet ePivotSet = eSourcePivot) const;
    FbxAMatrix EvaluateGlobalTransform(FbxTime cTime, EPivotSet ePivotSet = eSourcePivot,
                                       bool bApplyTarget = false, bool bForceEval = false) const;
    // The animation layer that the timed evaluation uses for this node, or null.
    FbxAnimLayer* GetEvaluationLayer() const;

    void SetShadingMode(EShadingMode eMode) { m_eShadingMode = eMode; }
    EShadingMode GetShadingMode() const { return m_eShadingMode; }

    FbxVector4 GetGeometricTranslation(EPivotSet) const { return FbxVector4(GeometricTranslation.Get()); }
    FbxVector4 GetGeometricRotation(EPivotSet) const { return FbxVector4(GeometricRotation.Get()); }
    FbxVector4 GetGeometricScaling(EPivotSet) const { return FbxVector4(GeometricScaling.Get()); }
    void SetGeometricTranslation(EPivotSet, const FbxVector4& v) { GeometricTranslation.Set(Xyz(v)); }
    void SetGeometricRotation(EPivotSet, const FbxVector4& v) { GeometricRotation.Set(Xyz(v)); }
    void SetGeometricScaling(EPivotSet, const FbxVector4& v) { GeometricScaling.Set(Xyz(v)); }
    FbxVector4 GetRotationOffset(EPivotSet) const { return FbxVector4(RotationOffset.Get()); }
    FbxVector4 GetRotationPivot(EPivotSet) const { return FbxVector4(RotationPivot.Get()); }
    FbxVector4 GetScalingOffset(EPivotSet) const { return FbxVector4(ScalingOffset.Get()); }
    FbxVector4 GetScalingPivot(EPivotSet) const { return FbxVector4(ScalingPivot.Get()); }
    FbxVector4 GetPreRotation(EPivotSet) const { return FbxVector4(PreRotation.Get()); }
    FbxVector4 GetPostRotation(EPivotSet) const { return FbxVector4(PostRotation.Get()); }
    void SetRotationOffset(EPivotSet, const FbxVector4& v) { RotationOffset.Set(Xyz(v)); }
    void SetRotationPivot(EPivotSet, const FbxVector4& v) { RotationPivot.Set(Xyz(v)); }
    void SetScalingOffset(EPivotSet, const FbxVector4& v) { ScalingOffset.Set(Xyz(v)); }
    void SetScalingPivot(EPivotSet, const FbxVector4& v) { ScalingPivot.Set(Xyz(v)); }
    void SetPreRotation(EPivotSet, const FbxVector4& v) { PreRotation.Set(Xyz(v)); }
    void SetPostRotation(EPivotSet, const FbxVector4& v) { PostRotation.Set(Xyz(v)); }
    // An order outside the known ones reads as eEulerXYZ.
    void GetRotationOrder(EPivotSet, EFbxRotationOrder& rOrder) const;
    void SetRotationOrder(EPivotSet, EFbxRotationOrder eOrder)
    {
        RotationOrder.Set(static_cast<int>(eOrder));
    }
    // An inherit type outside the known ones reads as eInheritRrSs.
    void GetTransformationInheritType(FbxTransform::EInheritType& rType) const;
    void SetTransformationInheritType(FbxTransform::EInheritType eType)
    {
        InheritType.Set(static_cast<int>(eType));
    }

    const char* GetRecordName() const override { return "Model"; }
    std::string GetRecordType() const override;
    const char* GetTemplateName() const override { return "FbxNode"; }
    bool ReadContent(const CFbxRecord& cRecord, CFbxSceneReader& rReader) override;
    void WriteContent(CFbxRecord& rRecord, CFbxSceneWriter& rWriter) const override;

    FbxPropertyT<FbxDouble3> LclTranslation, LclRotation, LclScaling;
    FbxPropertyT<double> Visibility;
    FbxPropertyT<bool> VisibilityInheritance;
    FbxPropertyT<int> RotationOrder, InheritType;
    FbxPropertyT<bool> RotationActive;
    FbxPropertyT<FbxDouble3> RotationOffset, RotationPivot, ScalingOffset, ScalingPivot;
    FbxPropertyT<FbxDouble3> PreRotation, PostRotation;
    FbxPropertyT<FbxDouble3> GeometricTranslation, GeometricRotation, GeometricScaling;
    FbxPropertyT<int> DefaultAttributeIndex;
    FbxPropertyT<bool> Show;
    FbxProperty LookAtProperty;

private:
    static FbxDouble3 Xyz(const FbxVector4& v) { return FbxDouble3(v[0], v[1], v[2]); }

    EShadingMode m_eShadingMode = eHardShading;
};
} // namespace fbxsdk
