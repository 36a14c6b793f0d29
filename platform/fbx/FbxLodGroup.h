#pragma once
// A level-of-detail group: the attribute of a node whose children are the levels of one object, the
// first the most detailed. The thresholds at which a viewer switches levels are left to the viewer
// (none are stored); the properties say how such thresholds would be read.

#include "platform/fbx/FbxCreatable.h"
#include "platform/fbx/FbxNodeAttribute.h"

namespace fbxsdk
{
class FbxLODGroup : public FbxCreatable<FbxLODGroup, FbxNodeAttribute>
{
public:
    FbxLODGroup(FbxManager& rManager, const char* pName);

    EType GetAttributeType() const override { return eLODGroup; }
    std::string GetRecordType() const override { return "LodGroup"; }
    const char* GetTemplateName() const override { return "FbxLODGroup"; }
    void WriteContent(CFbxRecord& rRecord, CFbxSceneWriter& rWriter) const override;

    FbxPropertyT<bool> ThresholdsUsedAsPercentage;
    FbxPropertyT<bool> MinMaxDistance;
    FbxPropertyT<double> MinDistance;
    FbxPropertyT<double> MaxDistance;
    FbxPropertyT<bool> WorldSpace;
};
} // namespace fbxsdk
