// Where a layer element's Create hands the new element to the geometry that owns it. Kept apart from
// FbxLayer.cpp so that the layer's own unit, which the geometry includes, does not include the geometry.
#include "platform/fbx/FbxLayer.h"

#include "platform/fbx/FbxGeometry.h"

#include <memory>
#include <utility>

namespace fbxsdk
{
FbxLayerElement* FbxAdoptLayerElement(FbxLayerContainer& rOwner, std::unique_ptr<FbxLayerElement> pElement,
                                      const char* pName)
{
    FbxLayerElement* pAdopted = rOwner.AdoptElement(std::move(pElement));
    pAdopted->SetName(pName);
    return pAdopted;
}
} // namespace fbxsdk
