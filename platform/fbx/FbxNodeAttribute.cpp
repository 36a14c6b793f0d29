/*
 * Supplies the display properties of null and skeleton attributes, the flags record each writes,
 * and the mapping between skeleton types and their names in files. Reading and writing names share
 * one table, TypeName, so the two directions agree.
 */
#include "platform/fbx/FbxNodeAttribute.h"

#include "platform/fbx/FbxManager.h"
#include "platform/fbx/FbxRecord.h"

namespace fbxsdk
{
FbxNull::FbxNull(FbxManager& rManager, const char* pName) : FbxCreatable(rManager, pName)
{
    Color = AddProperty("Color", "ColorRGB", "Color", "", FbxDouble3(0.8, 0.8, 0.8));
    Size = AddProperty("Size", "double", "Number", "", 100.0);
    Look = AddEnumProperty("Look", "", 1);
}

void FbxNull::WriteContent(CFbxRecord& rRecord, CFbxSceneWriter& /*rWriter*/) const
{
    rRecord.AddChild("TypeFlags").AddValue(CFbxValue::String("Null"));
}

FbxSkeleton::FbxSkeleton(FbxManager& rManager, const char* pName) : FbxCreatable(rManager, pName)
{
    Color = AddProperty("Color", "ColorRGB", "Color", "", FbxDouble3(0.8, 0.8, 0.8));
    Size = AddProperty("Size", "double", "Number", "", 100.0);
    LimbLength = AddProperty("LimbLength", "double", "Number", "H", 1.0);
}

const char* FbxSkeleton::TypeName(EType eType)
{
    switch (eType)
    {
        case eRoot:
            return "Root";
        case eLimb:
            return "Limb";
        case eLimbNode:
            return "LimbNode";
        case eEffector:
            return "Effector";
    }
    // Reached only by a value outside the enum.
    return "Root";
}

bool FbxSkeleton::TypeFromName(const std::string& strName, EType& rType)
{
    // Compares against TypeName for each listed type, so a new type must be added to this list as
    // well as to the switch. "LimbNode" fails against "Root" and "Limb" and matches third. Without
    // a match rType is left untouched.
    for (EType eType : {eRoot, eLimb, eLimbNode, eEffector})
    {
        if (strName == TypeName(eType))
        {
            rType = eType;
            return true;
        }
    }
    return false;
}

void FbxSkeleton::WriteContent(CFbxRecord& rRecord, CFbxSceneWriter& /*rWriter*/) const
{
    rRecord.AddChild("TypeFlags").AddValue(CFbxValue::String("Skeleton"));
}
} // namespace fbxsdk
