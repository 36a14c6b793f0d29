/*
 * Builds the scene tree on top of object connections: a node's children, attributes and materials
 * are all source objects connected to it, told apart by type, and its parent is the node it is
 * connected to as a source. Nothing is kept in separate lists, so the typed queries rescan the
 * connections and connection order decides the indexes. The transform values live in properties
 * that the constructor declares, and the matrix evaluation and range-checked getters read them
 * from there. The target node hangs on a property instead of on the node, which keeps it out of
 * the children.
 */
#include "platform/fbx/FbxNode.h"

#include "platform/fbx/FbxCamera.h"
#include "platform/fbx/FbxGeometry.h"
#include "platform/fbx/FbxManager.h"
#include "platform/fbx/FbxMaterial.h"
#include "platform/fbx/FbxRecord.h"
#include "platform/fbx/FbxSceneReader.h"

namespace fbxsdk
{
FbxNode::FbxNode(FbxManager& rManager, const char* pName) : FbxCreatable(rManager, pName)
{
    // Unit scaling with zero translation and rotation makes a new node's local matrix the
    // identity.
    const FbxDouble3 vZero(0, 0, 0);
    const FbxDouble3 vOne(1, 1, 1);
    LclTranslation = AddProperty("Lcl Translation", "Lcl Translation", "", "A", vZero);
    LclRotation = AddProperty("Lcl Rotation", "Lcl Rotation", "", "A", vZero);
    LclScaling = AddProperty("Lcl Scaling", "Lcl Scaling", "", "A", vOne);
    Visibility = AddProperty("Visibility", "Visibility", "", "A", 1.0);
    VisibilityInheritance = AddProperty("Visibility Inheritance", "Visibility Inheritance", "", "", true);
    RotationOrder = AddEnumProperty("RotationOrder", "", eEulerXYZ);
    InheritType = AddEnumProperty("InheritType", "", FbxTransform::eInheritRrSs);
    RotationActive = AddProperty("RotationActive", "bool", "", "", false);
    RotationOffset = AddProperty("RotationOffset", "Vector3D", "Vector", "", vZero);
    RotationPivot = AddProperty("RotationPivot", "Vector3D", "Vector", "", vZero);
    ScalingOffset = AddProperty("ScalingOffset", "Vector3D", "Vector", "", vZero);
    ScalingPivot = AddProperty("ScalingPivot", "Vector3D", "Vector", "", vZero);
    PreRotation = AddProperty("PreRotation", "Vector3D", "Vector", "", vZero);
    PostRotation = AddProperty("PostRotation", "Vector3D", "Vector", "", vZero);
    GeometricTranslation = AddProperty("GeometricTranslation", "Vector3D", "Vector", "", vZero);
    GeometricRotation = AddProperty("GeometricRotation", "Vector3D", "Vector", "", vZero);
    GeometricScaling = AddProperty("GeometricScaling", "Vector3D", "Vector", "", vOne);
    // A negative index means that no default has been chosen; GetNodeAttribute then falls back to
    // the first attribute.
    DefaultAttributeIndex = AddProperty("DefaultAttributeIndex", "int", "Integer", "", -1);
    Show = AddProperty("Show", "bool", "", "", true);
    LookAtProperty = CreateDynamicProperty("LookAtProperty", eFbxReference, "object");
    // CreateDynamicProperty marks what it creates as dynamic; this one is a built-in property of
    // each node, so the mark is taken off.
    LookAtProperty.GetData()->m_bDynamic = false;
}

FbxNode* FbxNode::GetParent() const
{
    return GetDstObject<FbxNode>();
}

bool FbxNode::AddChild(FbxNode* pChild)
{
    if (!pChild)
        return false;
    // The walk starts at this node and climbs to the root, so both self-parenting and attaching an
    // ancestor are refused. A cycle would make the parent walks and the recursive child walks
    // endless.
    for (const FbxNode* p = this; p; p = p->GetParent())
    {
        if (p == pChild)
            return false;
    }
    // Detaching first keeps a node to a single parent. It also applies when the parent is already
    // this node: the child is then connected anew, behind its siblings.
    if (FbxNode* pOld = pChild->GetParent())
        pOld->DisconnectSrcObject(pChild);
    return ConnectSrcObject(pChild);
}

FbxNode* FbxNode::RemoveChild(FbxNode* pChild)
{
    // Null, a node with another parent and a failed disconnect all give null; otherwise the
    // detached child is handed back, still existing but without a parent.
    return pChild && pChild->GetParent() == this && DisconnectSrcObject(pChild) ? pChild : nullptr;
}

int FbxNode::GetChildCount(bool bRecursive) const
{
    const int n = GetSrcObjectCount<FbxNode>();
    if (!bRecursive)
        return n;
    // Each child adds its own descendants to the direct count: two children, one of which has
    // three leaf children, give 2 + 3 + 0 = 5.
    int nAll = n;
    for (int i = 0; i < n; ++i)
        nAll += GetChild(i)->GetChildCount(true);
    return nAll;
}

FbxNode* FbxNode::GetChild(int i) const
{
    return GetSrcObject<FbxNode>(i);
}

FbxNode* FbxNode::FindChild(const char* pName, bool bRecursive) const
{
    // Direct children are tested before any subtree, so a child of that name wins over a deeper
    // node of the same name. Below that the search goes depth first, finishing one child's subtree
    // before the next.
    if (FbxNode* pChild = FindSrcObject<FbxNode>(pName))
        return pChild;
    if (!bRecursive)
        return nullptr;
    for (int i = 0; i < GetSrcObjectCount<FbxNode>(); ++i)
    {
        if (FbxNode* pFound = GetChild(i)->FindChild(pName, true))
            return pFound;
    }
    return nullptr;
}

FbxNodeAttribute* FbxNode::GetNodeAttribute() const
{
    const int iDefault = DefaultAttributeIndex.Get();
    // An index past the last attribute yields null here and ends in the same fallback as a
    // negative one. The result is null only when the node has no attribute at all.
    if (FbxNodeAttribute* pAttribute = iDefault >= 0 ? GetNodeAttributeByIndex(iDefault) : nullptr)
        return pAttribute;
    return GetNodeAttributeByIndex(0);
}

FbxNodeAttribute* FbxNode::SetNodeAttribute(FbxNodeAttribute* pAttribute)
{
    // The former default has to be read before the loop below disconnects everything.
    FbxNodeAttribute* pOld = GetNodeAttribute();
    // Asks for the first remaining attribute each time, because the list shrinks with every
    // disconnect.
    while (FbxNodeAttribute* p = GetSrcObject<FbxNodeAttribute>())
        DisconnectSrcObject(p);
    if (pAttribute)
    {
        ConnectSrcObject(pAttribute);
        DefaultAttributeIndex.Set(0);
    }
    else
    {
        DefaultAttributeIndex.Set(-1);
    }
    return pOld;
}

int FbxNode::GetNodeAttributeCount() const
{
    return GetSrcObjectCount<FbxNodeAttribute>();
}

FbxNodeAttribute* FbxNode::GetNodeAttributeByIndex(int i) const
{
    return GetSrcObject<FbxNodeAttribute>(i);
}

bool FbxNode::AddNodeAttribute(FbxNodeAttribute* pAttribute)
{
    if (!pAttribute || !ConnectSrcObject(pAttribute))
        return false;
    // The first attribute added becomes the default; later ones leave a chosen index alone.
    if (DefaultAttributeIndex.Get() < 0)
        DefaultAttributeIndex.Set(0);
    return true;
}

FbxMesh* FbxNode::GetMesh() const
{
    // The cast makes a wrong kind of attribute and a missing one look the same: both return null.
    // Only the default attribute is looked at, so a mesh at another index is not found.
    return dynamic_cast<FbxMesh*>(GetNodeAttribute());
}

FbxGeometry* FbxNode::GetGeometry() const
{
    return dynamic_cast<FbxGeometry*>(GetNodeAttribute());
}

FbxCamera* FbxNode::GetCamera() const
{
    return dynamic_cast<FbxCamera*>(GetNodeAttribute());
}

FbxCameraSwitcher* FbxNode::GetCameraSwitcher() const
{
    return dynamic_cast<FbxCameraSwitcher*>(GetNodeAttribute());
}

FbxSkeleton* FbxNode::GetSkeleton() const
{
    return dynamic_cast<FbxSkeleton*>(GetNodeAttribute());
}

FbxNull* FbxNode::GetNull() const
{
    return dynamic_cast<FbxNull*>(GetNodeAttribute());
}

int FbxNode::GetMaterialCount() const
{
    return GetSrcObjectCount<FbxSurfaceMaterial>();
}

FbxSurfaceMaterial* FbxNode::GetMaterial(int i) const
{
    return GetSrcObject<FbxSurfaceMaterial>(i);
}

int FbxNode::AddMaterial(FbxSurfaceMaterial* pMaterial)
{
    if (!pMaterial)
        return -1;
    // The index is searched for afterwards, not taken from the count, since a material that was
    // connected before stays at its old place.
    ConnectSrcObject(pMaterial);
    for (int i = 0; i < GetMaterialCount(); ++i)
    {
        if (GetMaterial(i) == pMaterial)
            return i;
    }
    return -1;
}

bool FbxNode::RemoveMaterial(FbxSurfaceMaterial* pMaterial)
{
    return DisconnectSrcObject(pMaterial);
}

int FbxNode::GetMaterialIndex(const char* pName) const
{
    for (int i = 0; i < GetMaterialCount(); ++i)
    {
        if (pName && std::string(GetMaterial(i)->GetName()) == pName)
            return i;
    }
    return -1;
}

FbxNode* FbxNode::GetTarget() const
{
    return LookAtProperty.GetSrcObject<FbxNode>();
}

void FbxNode::SetTarget(FbxNode* pTarget)
{
    // Clears every earlier target, so that GetTarget, which asks for one node, finds the new one.
    // Passing null just clears.
    while (FbxNode* pOld = LookAtProperty.GetSrcObject<FbxNode>())
        LookAtProperty.DisconnectSrcObject(pOld);
    if (pTarget)
        LookAtProperty.ConnectSrcObject(pTarget);
}

void FbxNode::GetRotationOrder(EPivotSet, EFbxRotationOrder& rOrder) const
{
    // The property holds a plain int that a file may set to anything; checking the range before
    // the cast keeps unknown numbers out of the enum. For example 7, one past eSphericXYZ, reads
    // as eEulerXYZ.
    const int iOrder = RotationOrder.Get();
    rOrder =
        iOrder >= eEulerXYZ && iOrder <= eSphericXYZ ? static_cast<EFbxRotationOrder>(iOrder) : eEulerXYZ;
}

void FbxNode::GetTransformationInheritType(FbxTransform::EInheritType& rType) const
{
    const int iType = InheritType.Get();
    rType = iType >= FbxTransform::eInheritRrSs && iType <= FbxTransform::eInheritRrs
                ? static_cast<FbxTransform::EInheritType>(iType)
                : FbxTransform::eInheritRrSs;
}

std::string FbxNode::GetRecordType() const
{
    const FbxNodeAttribute* pAttribute = GetNodeAttribute();
    if (!pAttribute)
        return "Null";
    switch (pAttribute->GetAttributeType())
    {
        case FbxNodeAttribute::eMesh:
            return "Mesh";
        case FbxNodeAttribute::eCamera:
            return "Camera";
        case FbxNodeAttribute::eCameraSwitcher:
            return "CameraSwitcher";
        case FbxNodeAttribute::eSkeleton:
            // Skeletons pass on their own type, so a node with an eLimbNode skeleton gets the
            // record type "LimbNode".
            return pAttribute->GetRecordType();
        case FbxNodeAttribute::eNull:
            return "Null";
        default:
            // Kinds without a case of their own keep the type text held by the attribute; an empty
            // text becomes "Null".
            return pAttribute->GetRecordType().empty() ? "Null" : pAttribute->GetRecordType();
    }
}

bool FbxNode::ReadContent(const CFbxRecord& cRecord, CFbxSceneReader& /*rReader*/)
{
    if (const CFbxRecord* pShading = cRecord.FindChild("Shading"))
    {
        const CFbxValue& cValue = pShading->GetValue(0);
        const std::string& strText = cValue.GetString();
        if (strText == "W")
            m_eShadingMode = eWireFrame;
        else if (strText == "F")
            m_eShadingMode = eFlatShading;
        else if (strText == "T" || strText == "Y" || (cValue.IsNumber() && cValue.GetInt64() != 0))
            m_eShadingMode = eFullShading;
    }
    return true;
}

void FbxNode::WriteContent(CFbxRecord& rRecord, CFbxSceneWriter& /*rWriter*/) const
{
    rRecord.AddChild("Version").AddValue(CFbxValue::Int32(232));
    // Only wireframe is written as false, so the other modes are not told apart in the record.
    rRecord.AddChild("Shading").AddValue(CFbxValue::Bool(m_eShadingMode != eWireFrame));
    rRecord.AddChild("Culling").AddValue(CFbxValue::String("CullingOff"));
}

FbxAMatrix FbxNode::EvaluateGlobalTransform() const
{
    auto xyz = [](const FbxDouble3& d, double w) { return FbxVector4(d[0], d[1], d[2], w); };
    FbxAMatrix cGlobal(xyz(LclTranslation.Get(), 1.0), xyz(LclRotation.Get(), 0.0),
                       xyz(LclScaling.Get(), 0.0));
    for (const FbxNode* pParent = GetParent(); pParent; pParent = pParent->GetParent())
    {
        const FbxAMatrix cLocal(xyz(pParent->LclTranslation.Get(), 1.0), xyz(pParent->LclRotation.Get(), 0.0),
                                xyz(pParent->LclScaling.Get(), 0.0));
        // Each ancestor is multiplied on the left, so the node's own transform acts on a point
        // first and the root's last. For a node N under P under R the steps are N, P * N, R * (P *
        // N).
        cGlobal = cLocal * cGlobal;
    }
    return cGlobal;
}
} // namespace fbxsdk
