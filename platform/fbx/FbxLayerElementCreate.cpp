// The layer elements' Create functions, which hand each new element to the geometry that owns it. Kept
// apart from FbxLayer.cpp so that the layer's own unit, which the geometry includes, does not include
// the geometry.
#include "platform/fbx/FbxLayer.h"

#include "platform/fbx/FbxGeometry.h"

#include <memory>

namespace fbxsdk
{
namespace
{
template <class T>
T* CreateOwned(FbxLayerContainer* pOwner, const char* pName)
{
    if (!pOwner)
        return nullptr;
    T* pElement = pOwner->AdoptElement(std::make_unique<T>());
    pElement->SetName(pName);
    return pElement;
}
} // namespace

FbxLayerElementNormal* FbxLayerElementNormal::Create(FbxLayerContainer* pOwner, const char* pName)
{
    return CreateOwned<FbxLayerElementNormal>(pOwner, pName);
}

FbxLayerElementBinormal* FbxLayerElementBinormal::Create(FbxLayerContainer* pOwner, const char* pName)
{
    return CreateOwned<FbxLayerElementBinormal>(pOwner, pName);
}

FbxLayerElementTangent* FbxLayerElementTangent::Create(FbxLayerContainer* pOwner, const char* pName)
{
    return CreateOwned<FbxLayerElementTangent>(pOwner, pName);
}

FbxLayerElementUV* FbxLayerElementUV::Create(FbxLayerContainer* pOwner, const char* pName)
{
    return CreateOwned<FbxLayerElementUV>(pOwner, pName);
}

FbxLayerElementVertexColor* FbxLayerElementVertexColor::Create(FbxLayerContainer* pOwner, const char* pName)
{
    return CreateOwned<FbxLayerElementVertexColor>(pOwner, pName);
}

FbxLayerElementSmoothing* FbxLayerElementSmoothing::Create(FbxLayerContainer* pOwner, const char* pName)
{
    return CreateOwned<FbxLayerElementSmoothing>(pOwner, pName);
}

FbxLayerElementMaterial* FbxLayerElementMaterial::Create(FbxLayerContainer* pOwner, const char* pName)
{
    return CreateOwned<FbxLayerElementMaterial>(pOwner, pName);
}
} // namespace fbxsdk
