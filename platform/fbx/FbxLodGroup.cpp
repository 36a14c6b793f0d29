/*
 * Sets up the properties of a level-of-detail group with their defaults and writes its type flag.
 */
#include "platform/fbx/FbxLodGroup.h"

#include "platform/fbx/FbxManager.h"
#include "platform/fbx/FbxRecord.h"

namespace fbxsdk
{
FbxLODGroup::FbxLODGroup(FbxManager& rManager, const char* pName) : FbxCreatable(rManager, pName)
{
    ThresholdsUsedAsPercentage = AddProperty("ThresholdsUsedAsPercentage", "bool", "", "", false);
    MinMaxDistance = AddProperty("MinMaxDistance", "bool", "", "", false);
    // The default range spans -100 to 100, while MinMaxDistance starts as false.
    MinDistance = AddProperty("MinDistance", "double", "Number", "", -100.0);
    MaxDistance = AddProperty("MaxDistance", "double", "Number", "", 100.0);
    WorldSpace = AddProperty("WorldSpace", "bool", "", "", false);
}

// The content is one fixed string, so the writer is not needed.
void FbxLODGroup::WriteContent(CFbxRecord& rRecord, CFbxSceneWriter& /*rWriter*/) const
{
    rRecord.AddChild("TypeFlags").AddValue(CFbxValue::String("LodGroup"));
}
} // namespace fbxsdk
