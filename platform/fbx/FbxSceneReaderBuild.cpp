// CFbxSceneReader's reading of a whole record tree into the scene: it makes every object of the kinds
// this layer models and connects them. The helpers that the objects' ReadContent calls stand in
// FbxSceneReader.cpp, which includes no object kind.
#include "platform/fbx/FbxSceneReader.h"

#include "platform/fbx/FbxAnimation.h"
#include "platform/fbx/FbxCamera.h"
#include "platform/fbx/FbxDeformer.h"
#include "platform/fbx/FbxGeometry.h"
#include "platform/fbx/FbxLodGroup.h"
#include "platform/fbx/FbxManager.h"
#include "platform/fbx/FbxMaterial.h"
#include "platform/fbx/FbxNode.h"
#include "platform/fbx/FbxNurbsCurve.h"
#include "platform/fbx/FbxPose.h"
#include "platform/fbx/FbxRecord.h"
#include "platform/fbx/FbxScene.h"

#include <algorithm>
#include <cctype>

namespace fbxsdk
{
namespace
{
// Node trees deeper than this are refused: callers walk them recursively.
constexpr int c_nMaxNodeDepth = 1000;

// One row of the table that KindOf searches: a type word as files spell it and the property kind
// it stands for.
struct STypeWord
{
    const char* m_pWord;
    EFbxType m_eType;
};

// Words are compared exactly, case included, which is why "bool" and "Bool" both have a row. A
// word that is not listed is no error: KindOf then judges by the values.
const STypeWord c_asTypeWords[] = {{"bool", eFbxBool},
                                   {"Bool", eFbxBool},
                                   {"int", eFbxInt},
                                   {"Integer", eFbxInt},
                                   {"enum", eFbxEnum},
                                   {"ULongLong", eFbxULongLong},
                                   {"LongLong", eFbxLongLong},
                                   {"float", eFbxFloat},
                                   {"Float", eFbxFloat},
                                   {"double", eFbxDouble},
                                   {"Number", eFbxDouble},
                                   {"Vector2D", eFbxDouble2},
                                   {"Vector", eFbxDouble3},
                                   {"Vector3D", eFbxDouble3},
                                   {"Color", eFbxDouble3},
                                   {"ColorRGB", eFbxDouble3},
                                   {"Lcl Translation", eFbxDouble3},
                                   {"Lcl Rotation", eFbxDouble3},
                                   {"Lcl Scaling", eFbxDouble3},
                                   {"ColorAndAlpha", eFbxDouble4},
                                   {"Vector4D", eFbxDouble4},
                                   {"KString", eFbxString},
                                   {"Url", eFbxString},
                                   {"XRefUrl", eFbxString},
                                   {"DateTime", eFbxString},
                                   {"KTime", eFbxTime},
                                   {"Time", eFbxTime},
                                   {"object", eFbxReference},
                                   {"Reference", eFbxReference},
                                   {"Compound", eFbxCompound}};

// The kind of a property the object's class does not define, from its type word or its values.
EFbxType KindOf(const CFbxRecord& cP)
{
    const std::string& strWord = cP.GetValue(1).GetString();
    for (const STypeWord& s : c_asTypeWords)
    {
        if (strWord == s.m_pWord)
            return s.m_eType;
    }
    // Values 0 to 3 of a property record are its name, two type words and flags, so its own values
    // start at index 4.
    std::size_t nNumbers = 0;
    bool bIntegers = true;
    for (std::size_t i = 4; i < cP.GetValueCount(); ++i)
    {
        const CFbxValue& cValue = cP.GetValue(i);
        // A text decides the kind at once: alone it makes a string, while a text next to other
        // values makes the property undefined, so that StoreValues can keep both the numbers and a
        // text.
        if (cValue.IsText())
            return nNumbers == 0 && cP.GetValueCount() == 5 ? eFbxString : eFbxUndefined;
        ++nNumbers;
        // This flag matters only for a single number: an integer 7 becomes eFbxLongLong and a
        // floating 7.0 becomes eFbxDouble. Two integers still become eFbxDouble2.
        bIntegers =
            bIntegers && cValue.GetType() != CFbxValue::eFloat && cValue.GetType() != CFbxValue::eDouble;
    }
    // The count picks a kind that has room for exactly that many numbers. Five numbers, for
    // instance, match none and become eFbxUndefined, whose value list can take any length.
    switch (nNumbers)
    {
        case 0:
            return eFbxCompound;
        case 1:
            return bIntegers ? eFbxLongLong : eFbxDouble;
        case 2:
            return eFbxDouble2;
        case 3:
            return eFbxDouble3;
        case 4:
            return eFbxDouble4;
        case 16:
            return eFbxDouble4x4;
        default:
            return eFbxUndefined;
    }
}

// Stores the values of a "P" record in a property of the given kind; missing values keep what the
// property held.
void StoreValues(const CFbxRecord& cP, SFbxPropertyData& rData)
{
    SFbxPropertyValue& v = rData.m_cValue;
    // The sizes are unsigned, so the test comes before the subtraction: 3 - 4 would wrap to a huge
    // count and the loops below would run past the record.
    const std::size_t nValues = cP.GetValueCount() > 4 ? cP.GetValueCount() - 4 : 0;
    if (IsIntegerKind(rData.m_eType))
    {
        if (nValues > 0 && cP.GetValue(4).IsNumber())
            v.m_iValue = cP.GetValue(4).GetInt64();
        // The stored integer is brought into the range of its kind even if the record had no
        // value: a bool of 5 becomes 1, and an int of 3000000000 becomes 2147483647 rather than
        // wrapping when it is later narrowed.
        if (rData.m_eType == eFbxBool)
            v.m_iValue = v.m_iValue != 0 ? 1 : 0;
        else if (rData.m_eType == eFbxInt || rData.m_eType == eFbxEnum)
            v.m_iValue = std::clamp<std::int64_t>(v.m_iValue, INT32_MIN, INT32_MAX);
        return;
    }
    switch (rData.m_eType)
    {
        case eFbxString:
            if (nValues > 0 && cP.GetValue(4).IsText())
                v.m_strValue = cP.GetValue(4).GetString();
            break;
        // These kinds take nothing from the record; a reference gets its objects from the "OP"
        // connections in ReadConnections.
        case eFbxReference:
        case eFbxCompound:
            break;
        case eFbxUndefined:
            // Numbers are collected in order, and a text is taken only while none is held. With no
            // text held before, the values 1, "a", 2, "b" leave the numbers {1, 2} and the text
            // "a".
            v.m_vValues.clear();
            for (std::size_t i = 0; i < nValues; ++i)
            {
                if (cP.GetValue(4 + i).IsNumber())
                    v.m_vValues.push_back(cP.GetValue(4 + i).GetDouble());
                else if (v.m_strValue.empty())
                    v.m_strValue = cP.GetValue(4 + i).GetString();
            }
            break;
        default:
            // The property's kind fixes the number of components, so surplus values are ignored
            // and absent ones stay. A record with 5 and 6 turns {0, 0, 0} into {5, 6, 0}.
            for (std::size_t i = 0; i < nValues && i < v.m_vValues.size(); ++i)
            {
                if (cP.GetValue(4 + i).IsNumber())
                    v.m_vValues[i] = cP.GetValue(4 + i).GetDouble();
            }
            // The value is kept as a double but rounded to float precision, so the property holds
            // what a float can represent.
            if (rData.m_eType == eFbxFloat && !v.m_vValues.empty())
                v.m_vValues[0] = static_cast<float>(v.m_vValues[0]);
            break;
    }
}

std::string Lower(std::string str)
{
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 would be where char is signed.
    for (char& c : str)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return str;
}
} // namespace

FbxObject* CFbxSceneReader::FindObject(std::int64_t nId) const
{
    // The root node has no object record and so never stands in the map; ReadObjects refuses a
    // record that claims id 0.
    if (nId == 0)
        return m_rScene.GetRootNode();
    auto it = m_mapObjects.find(nId);
    // Null means either an unknown id or an object of a kind that is passed over. ReadConnections
    // must tell these apart and therefore checks the map itself.
    return it == m_mapObjects.end() ? nullptr : it->second.m_pObject;
}

bool CFbxSceneReader::Read(std::size_t nSourceBytes, std::string& strError)
{
    m_nSourceBytes = nSourceBytes;
    m_strError.clear();
    // Both maps point into the tree and the scene, and Clear below destroys the scene's objects,
    // so entries from an earlier Read must go.
    m_mapObjects.clear();
    m_mapTemplates.clear();
    // The scene is emptied before the version check, so a refused version also leaves it with
    // defaults only.
    m_rScene.Clear();
    bool bRead = true;
    if (m_cTree.GetVersion() < 7000 || m_cTree.GetVersion() >= 8000)
    {
        m_strError = "FBX: version " + std::to_string(m_cTree.GetVersion()) +
                     " cannot be read (files of versions 7000 to 7999 can)";
        bRead = false;
    }
    // The order matters: templates must be collected before objects take their values, objects
    // must exist before connections name them, and FinishObjects needs the links that connections
    // make. The && chain stops at the first step that fails.
    bRead = bRead && ReadHeader() && ReadGlobalSettings() && ReadDefinitions() && ReadObjects() &&
            ReadConnections() && FinishObjects() && ReadTakes();
    if (!bRead)
        strError = m_strError;
    return bRead;
}

bool CFbxSceneReader::ReadProperties(const CFbxRecord& cList, FbxObject& rObject, bool bTemplate)
{
    for (const CFbxRecord& cP : cList.GetChildren())
    {
        if (cP.GetName() != "P" && cP.GetName() != "Property")
            continue;
        // Only the four leading texts are required. A property without values of its own is legal:
        // it is found or created, and StoreValues then mostly leaves its contents alone.
        if (cP.GetValueCount() < 4 || !cP.GetValue(0).IsText() || !cP.GetValue(1).IsText() ||
            !cP.GetValue(2).IsText() || !cP.GetValue(3).IsText())
            return Fail(cP, "property without its name, type words and flags");
        const std::string& strName = cP.GetValue(0).GetString();
        FbxProperty cProperty = rObject.FindProperty(strName.c_str());
        if (!cProperty.IsValid() && bTemplate)
            continue;
        if (!cProperty.IsValid())
        {
            // CreateDynamicProperty receives the type words and flags as the file spells them,
            // besides the kind worked out by KindOf, so a word that KindOf does not know is still
            // passed on.
            cProperty = rObject.CreateDynamicProperty(
                strName.c_str(), KindOf(cP), cP.GetValue(1).GetString().c_str(),
                cP.GetValue(2).GetString().c_str(), cP.GetValue(3).GetString().c_str());
        }
        // The kind comes from the property, not from the record, so a property that the class
        // defines keeps its own kind whatever type word the file gives.
        StoreValues(cP, *cProperty.GetData());
    }
    return true;
}

bool CFbxSceneReader::ReadHeader()
{
    const CFbxRecord* pHeader = m_cTree.GetRoot().FindChild("FBXHeaderExtension");
    const CFbxRecord* pInfo = pHeader ? pHeader->FindChild("SceneInfo") : nullptr;
    FbxDocumentInfo* pDocumentInfo = m_rScene.GetDocumentInfo();
    // The header information is optional; without it the document information keeps the empty
    // texts it was created with.
    if (!pInfo || !pDocumentInfo)
        return true;
    if (const CFbxRecord* pMeta = pInfo->FindChild("MetaData"))
    {
        pDocumentInfo->mTitle = ChildText(*pMeta, "Title", "");
        pDocumentInfo->mSubject = ChildText(*pMeta, "Subject", "");
        pDocumentInfo->mAuthor = ChildText(*pMeta, "Author", "");
        pDocumentInfo->mKeywords = ChildText(*pMeta, "Keywords", "");
        pDocumentInfo->mRevision = ChildText(*pMeta, "Revision", "");
        pDocumentInfo->mComment = ChildText(*pMeta, "Comment", "");
    }
    const CFbxRecord* pProperties = pInfo->FindChild("Properties70");
    return !pProperties || ReadProperties(*pProperties, *pDocumentInfo);
}

bool CFbxSceneReader::ReadGlobalSettings()
{
    const CFbxRecord* pGlobal = m_cTree.GetRoot().FindChild("GlobalSettings");
    const CFbxRecord* pProperties = pGlobal ? pGlobal->FindChild("Properties70") : nullptr;
    // Without this list the settings stay at the defaults that Clear has just made.
    if (!pProperties)
        return true;
    FbxGlobalSettings& rSettings = m_rScene.GetGlobalSettings();
    if (!ReadProperties(*pProperties, rSettings))
        return false;
    // The axes are checked after the whole list is read, because they only make sense together and
    // the file may give some of them and leave the rest at their defaults.
    FbxAxisSystem::SFileAxes s;
    s.m_iUp = rSettings.UpAxis.Get();
    s.m_iUpSign = rSettings.UpAxisSign.Get();
    s.m_iFront = rSettings.FrontAxis.Get();
    s.m_iFrontSign = rSettings.FrontAxisSign.Get();
    s.m_iCoord = rSettings.CoordAxis.Get();
    s.m_iCoordSign = rSettings.CoordAxisSign.Get();
    FbxAxisSystem cSystem;
    // The converted system is used only as a test; the scene keeps the six properties as they were
    // read.
    if (!FbxAxisSystem::FromFileAxes(s, cSystem))
    {
        return Fail(*pGlobal, "the axes " + std::to_string(s.m_iUp) + ", " + std::to_string(s.m_iFront) +
                                  ", " + std::to_string(s.m_iCoord) + " with signs " +
                                  std::to_string(s.m_iUpSign) + ", " + std::to_string(s.m_iFrontSign) + ", " +
                                  std::to_string(s.m_iCoordSign) + " are not an axis system");
    }
    // Lengths are scaled by this factor: zero would collapse them and a negative one would mirror
    // them.
    if (rSettings.UnitScaleFactor.Get() <= 0.0)
        return Fail(*pGlobal, "unit scale factor " + std::to_string(rSettings.UnitScaleFactor.Get()) +
                                  " is not positive");
    return true;
}

bool CFbxSceneReader::ReadDefinitions()
{
    const CFbxRecord* pDefinitions = m_cTree.GetRoot().FindChild("Definitions");
    if (!pDefinitions)
        return true;
    for (const CFbxRecord& cType : pDefinitions->GetChildren())
    {
        if (cType.GetName() != "ObjectType")
            continue;
        for (const CFbxRecord& cTemplate : cType.GetChildren())
        {
            const CFbxRecord* pProperties = cTemplate.FindChild("Properties70");
            if (cTemplate.GetName() == "PropertyTemplate" && pProperties)
            {
                // Only a pointer to the list is kept, and ReadObjects applies it later. The key
                // pairs the object kind with the template's name, since one kind can have several
                // templates; a repeated pair replaces the earlier list.
                m_mapTemplates[{cType.GetValue(0).GetString(), cTemplate.GetValue(0).GetString()}] =
                    pProperties;
            }
        }
    }
    return true;
}

std::string CFbxSceneReader::ObjectName(const CFbxRecord& cRecord) const
{
    const std::string& strText = cRecord.GetValue(1).GetString();
    if (m_cTree.IsText())
    {
        // Only the first "::" splits class from name, so "Model::a::b" gives "a::b". A text
        // without the mark is taken whole as the name.
        const std::size_t nAt = strText.find("::");
        return nAt == std::string::npos ? strText : strText.substr(nAt + 2);
    }
    // The length 2 is given because the separator begins with a zero byte, at which a plain C
    // string would end. The order is reversed here: the name stands before the mark, the class
    // after it.
    const std::size_t nAt = strText.find(std::string("\0\x01", 2));
    return nAt == std::string::npos ? strText : strText.substr(0, nAt);
}

namespace
{
// Gives the Create functions of the different classes one common signature, so that a table can
// hold them as plain function pointers.
template <class T>
FbxObject* CreateInScene(FbxScene* pScene, const char* pName)
{
    return T::Create(pScene, pName);
}

// The class made for an object record of a kind (the record's name) and a type (its third value; null
// for any type).
struct SObjectClass
{
    const char* m_szKind;
    const char* m_szType;
    FbxObject* (*m_fnCreate)(FbxScene*, const char*);
};

// MakeObject takes the first row that matches, so a row with a null type must stand after any row
// of the same kind that names one. Skeletons, other node attributes and materials are missing here
// because a fixed kind and type are not enough to choose their class.
const SObjectClass c_asObjectClasses[] = {
    {"Model", nullptr, &CreateInScene<FbxNode>},
    {"NodeAttribute", "Null", &CreateInScene<FbxNull>},
    {"NodeAttribute", "Camera", &CreateInScene<FbxCamera>},
    {"NodeAttribute", "CameraSwitcher", &CreateInScene<FbxCameraSwitcher>},
    {"NodeAttribute", "LodGroup", &CreateInScene<FbxLODGroup>},
    {"Geometry", "Mesh", &CreateInScene<FbxMesh>},
    {"Geometry", "Shape", &CreateInScene<FbxShape>},
    {"Geometry", "NurbsCurve", &CreateInScene<FbxNurbsCurve>},
    {"Deformer", "Skin", &CreateInScene<FbxSkin>},
    {"Deformer", "Cluster", &CreateInScene<FbxCluster>},
    {"Deformer", "BlendShape", &CreateInScene<FbxBlendShape>},
    {"Deformer", "BlendShapeChannel", &CreateInScene<FbxBlendShapeChannel>},
    {"Deformer", "VertexCacheDeformer", &CreateInScene<FbxVertexCacheDeformer>},
    {"Texture", nullptr, &CreateInScene<FbxFileTexture>},
    {"Pose", nullptr, &CreateInScene<FbxPose>},
    {"AnimationStack", nullptr, &CreateInScene<FbxAnimStack>},
    {"AnimationLayer", nullptr, &CreateInScene<FbxAnimLayer>},
    {"AnimationCurveNode", nullptr, &CreateInScene<FbxAnimCurveNode>},
    {"AnimationCurve", nullptr, &CreateInScene<FbxAnimCurve>},
    {"Cache", nullptr, &CreateInScene<FbxCache>},
};
} // namespace

FbxObject* CFbxSceneReader::MakeObject(const CFbxRecord& cRecord)
{
    const std::string& strKind = cRecord.GetName();
    const std::string& strType = cRecord.GetValue(2).GetString();
    const std::string strName = ObjectName(cRecord);
    const char* pName = strName.c_str();
    FbxScene* pScene = &m_rScene;
    for (const SObjectClass& sClass : c_asObjectClasses)
    {
        if (strKind == sClass.m_szKind && (sClass.m_szType == nullptr || strType == sClass.m_szType))
            return sClass.m_fnCreate(pScene, pName);
    }
    // Node attributes of other types are skeletons or attributes this layer keeps only by their type.
    if (strKind == "NodeAttribute")
    {
        // The start value only gives TypeFromName something to overwrite; it is used only after
        // that call has recognized the type.
        FbxSkeleton::EType eSkeleton = FbxSkeleton::eRoot;
        if (FbxSkeleton::TypeFromName(strType, eSkeleton))
        {
            FbxSkeleton* pSkeleton = FbxSkeleton::Create(pScene, pName);
            pSkeleton->SetSkeletonType(eSkeleton);
            return pSkeleton;
        }
        // An attribute of an unmodelled type still becomes an object, so its node keeps its
        // connection and the type text is retained.
        FbxNodeAttribute* pAttribute = FbxCreateObject<FbxNodeAttribute>(pScene, pName);
        pAttribute->SetFileType(strType);
        return pAttribute;
    }
    if (strKind == "Material")
    {
        // The class of a material depends on a child record, not on the type value. Lower-casing
        // lets "Phong" and "phong" choose the same class; any other model gets the base material
        // class.
        const std::string strModel = Lower(ChildText(cRecord, "ShadingModel", ""));
        if (strModel == "phong")
            return FbxSurfacePhong::Create(pScene, pName);
        if (strModel == "lambert")
            return FbxSurfaceLambert::Create(pScene, pName);
        return FbxSurfaceMaterial::Create(pScene, pName);
    }
    // Null is no failure: ReadObjects still records the id, so connections to this object are
    // passed over instead of being refused.
    return nullptr;
}

bool CFbxSceneReader::ReadObjects()
{
    const CFbxRecord* pObjects = m_cTree.GetRoot().FindChild("Objects");
    if (!pObjects)
        return true;
    // This list keeps the file's order for the second pass; m_mapObjects is sorted by id and would
    // visit the objects differently.
    std::vector<std::pair<const CFbxRecord*, FbxObject*>> vMade;
    for (const CFbxRecord& cRecord : pObjects->GetChildren())
    {
        const CFbxValue& cId = cRecord.GetValue(0);
        // The third value, the type, may be absent, but if present it must be text.
        if (cRecord.GetValueCount() < 2 || !cId.IsNumber() || !cRecord.GetValue(1).IsText() ||
            (cRecord.GetValueCount() > 2 && !cRecord.GetValue(2).IsText()))
            return Fail(cRecord, "object record without an id, a name and a type");
        const std::int64_t nId = cId.GetInt64();
        if (nId == 0)
            return Fail(cRecord, "object with the root node's id 0");
        // Ids must be unique, since a second entry would redirect the connections meant for the
        // first object.
        if (m_mapObjects.count(nId))
            return Fail(cRecord, "a second object with the id " + std::to_string(nId));
        FbxObject* pObject = MakeObject(cRecord);
        m_mapObjects[nId] = {&cRecord, pObject};
        if (pObject)
            vMade.emplace_back(&cRecord, pObject);
    }
    // Contents may name other objects (pose entries): they are read once every object exists.
    for (const auto& [pRecord, pObject] : vMade)
    {
        // Template values go in first and the object's own list second, so the object's values win
        // and whatever it omits keeps the template's value. Content is read last, when the
        // properties are settled.
        auto it = m_mapTemplates.find({pRecord->GetName(), pObject->GetTemplateName()});
        if (it != m_mapTemplates.end() && !ReadProperties(*it->second, *pObject, true))
            return false;
        if (const CFbxRecord* pProperties = pRecord->FindChild("Properties70"))
        {
            if (!ReadProperties(*pProperties, *pObject))
                return false;
        }
        if (!pObject->ReadContent(*pRecord, *this))
            return false;
    }
    return true;
}

bool CFbxSceneReader::ReadConnections()
{
    const CFbxRecord* pConnections = m_cTree.GetRoot().FindChild("Connections");
    if (!pConnections)
        return true;
    for (const CFbxRecord& cC : pConnections->GetChildren())
    {
        if (cC.GetName() != "C" && cC.GetName() != "Connect")
            continue;
        const std::string& strType = cC.GetValue(0).GetString();
        if (!cC.GetValue(1).IsNumber() || !cC.GetValue(2).IsNumber())
            return Fail(cC, "connection without two object ids");
        const std::int64_t nSource = cC.GetValue(1).GetInt64();
        const std::int64_t nDestination = cC.GetValue(2).GetInt64();
        for (std::int64_t nId : {nSource, nDestination})
        {
            // This asks whether the file has a record with the id, not whether an object was made
            // from it, and it comes before the type test, so a dangling id is refused for every
            // type of connection.
            if (nId != 0 && !m_mapObjects.count(nId))
                return Fail(cC, "connection names object " + std::to_string(nId) +
                                    ", which the file does not have");
        }
        FbxObject* pSource = FindObject(nSource);
        FbxObject* pDestination = FindObject(nDestination);
        // Ends of kinds that are passed over, and connection types other than object to object or
        // object to property, are skipped without failing.
        if (!pSource || !pDestination || (strType != "OO" && strType != "OP"))
            continue;
        if (pSource == m_rScene.GetRootNode())
            return Fail(cC, "the root node connected as a source");
        if (strType == "OP")
        {
            if (!cC.GetValue(3).IsText())
                return Fail(cC, "object-to-property connection without a property name");
            const std::string& strProperty = cC.GetValue(3).GetString();
            // A property named only by a connection is created as a reference, so the link is not
            // lost. The source is then connected to the property, not to the object that owns it.
            FbxProperty cProperty = pDestination->FindProperty(strProperty.c_str());
            if (!cProperty.IsValid())
                cProperty = pDestination->CreateDynamicProperty(strProperty.c_str(), eFbxReference, "object");
            cProperty.ConnectSrcObject(pSource);
            continue;
        }
        auto* pChild = dynamic_cast<FbxNode*>(pSource);
        auto* pParent = dynamic_cast<FbxNode*>(pDestination);
        if (pChild && pParent)
        {
            // Repeating the same child and parent is allowed; only a different parent breaks the
            // tree.
            if (pChild->GetParent() && pChild->GetParent() != pParent)
                return Fail(cC, std::string("node \"") + pChild->GetName() + "\" has a second parent");
            // The walk goes from the parent up to the top before the link is made. If A is already
            // under B, putting B under A visits A, then B, and fails; a node under itself fails on
            // the first step. Since every earlier link passed this test, the walk itself always
            // ends.
            for (const FbxNode* p = pParent; p; p = p->GetParent())
            {
                if (p == pChild)
                    return Fail(cC,
                                std::string("node \"") + pChild->GetName() + "\" would be its own ancestor");
            }
        }
        pDestination->ConnectSrcObject(pSource);
    }
    return true;
}

bool CFbxSceneReader::FinishObjects()
{
    // Targets hold full copies of their mesh's points: many targets of one large mesh must be
    // backed by a file of some size, not by a few small records.
    const std::uint64_t nShapeBudget = std::uint64_t(64) * m_nSourceBytes + (std::uint64_t(1) << 20);
    // For a source of 1000 bytes the budget is 64000 + 1048576 = 1112576 points. With a mesh of
    // 10000 points, 111 targets fit (1110000) and the 112th is refused (1120000).
    std::uint64_t nShapePoints = 0;
    for (const auto& [nId, sObject] : m_mapObjects)
    {
        if (auto* pShape = dynamic_cast<FbxShape*>(sObject.m_pObject))
        {
            std::string strWhy;
            const FbxGeometry* pBase = pShape->GetBaseGeometry();
            // A shape that no geometry uses as a target has no base; it adds nothing to the sum
            // and its offsets are not applied.
            nShapePoints += pBase ? static_cast<std::uint64_t>(pBase->GetControlPointsCount()) : 0;
            // The sum is tested before ApplyFileOffsets makes the copy, so the memory for the
            // target that exceeds the budget is never requested.
            if (nShapePoints > nShapeBudget)
            {
                return Fail(*sObject.m_pRecord, "blend-shape targets would hold " +
                                                    std::to_string(nShapePoints) +
                                                    " points, more than a file of " +
                                                    std::to_string(m_nSourceBytes) + " bytes can describe");
            }
            if (pBase && !pShape->ApplyFileOffsets(*pBase, strWhy))
                return Fail(*sObject.m_pRecord, strWhy);
        }
        if (auto* pSwitcher = dynamic_cast<FbxCameraSwitcher*>(sObject.m_pObject))
        {
            // The first switcher found is kept. The map is ordered by id, so with several
            // switchers the one with the lowest id is used, wherever it stands in the file.
            if (!m_rScene.GetGlobalCameraSettings().GetCameraSwitcher())
                m_rScene.GetGlobalCameraSettings().SetCameraSwitcher(pSwitcher);
        }
    }
    // Depth of the node tree, walked without recursion.
    std::vector<std::pair<const FbxNode*, int>> vStack = {{m_rScene.GetRootNode(), 0}};
    // The explicit stack keeps a very deep tree from exhausting the call stack here. The root has
    // depth 0, so a node at depth 1000 passes and one at 1001 is refused. The loop ends because
    // ReadConnections has refused cycles and second parents.
    while (!vStack.empty())
    {
        const auto [pNode, nDepth] = vStack.back();
        vStack.pop_back();
        if (nDepth > c_nMaxNodeDepth)
        {
            // Parents are linked in ReadConnections, so a tree this deep implies that the
            // "Connections" record exists.
            return Fail(*m_cTree.GetRoot().FindChild("Connections"),
                        "node tree deeper than " + std::to_string(c_nMaxNodeDepth) + " levels");
        }
        for (int i = 0; i < pNode->GetChildCount(); ++i)
            vStack.emplace_back(pNode->GetChild(i), nDepth + 1);
    }

    std::string strActive;
    if (const CFbxRecord* pDocuments = m_cTree.GetRoot().FindChild("Documents"))
    {
        const CFbxRecord* pDocument = pDocuments->FindChild("Document");
        const CFbxRecord* pProperties = pDocument ? pDocument->FindChild("Properties70") : nullptr;
        for (std::size_t i = 0; pProperties && i < pProperties->GetChildren().size(); ++i)
        {
            const CFbxRecord& cP = pProperties->GetChildren()[i];
            // The loop does not stop at a match, so if the name is given more than once the last
            // one counts.
            if (cP.GetName() == "P" && cP.GetValue(0).GetString() == "ActiveAnimStackName")
                strActive = cP.GetValue(4).GetString();
        }
    }
    FbxAnimStack* pActive = m_rScene.FindSrcObject<FbxAnimStack>(strActive.c_str());
    // A name that fits no stack is not an error; the scene falls back to its first animation
    // stack.
    m_rScene.SetCurrentAnimationStack(pActive ? pActive : m_rScene.GetSrcObject<FbxAnimStack>());
    return true;
}

bool CFbxSceneReader::ReadTakes()
{
    const CFbxRecord* pTakes = m_cTree.GetRoot().FindChild("Takes");
    if (!pTakes)
        return true;
    m_rScene.SetCurrentTakeName(ChildText(*pTakes, "Current", "").c_str());
    for (const CFbxRecord& cTake : pTakes->GetChildren())
    {
        if (cTake.GetName() != "Take")
            continue;
        // A fresh take for each record means that a missing time span stays at its default and is
        // not inherited from the take before.
        FbxTakeInfo sTake;
        sTake.mName = cTake.GetValue(0).GetString();
        sTake.mFileName = ChildText(cTake, "FileName", "");
        sTake.mDescription = ChildText(cTake, "Comments", "");
        // Each child name is paired with the span it fills, so both spans go through the same
        // check. A missing child is accepted, but one that is present must give both ends as
        // numbers.
        for (const auto& [pName, pSpan] : {std::make_pair("LocalTime", &sTake.mLocalTimeSpan),
                                           std::make_pair("ReferenceTime", &sTake.mReferenceTimeSpan)})
        {
            if (const CFbxRecord* pTime = cTake.FindChild(pName))
            {
                if (!pTime->GetValue(0).IsNumber() || !pTime->GetValue(1).IsNumber())
                    return Fail(*pTime, "take time span without a start and a stop");
                // The ends are read as 64-bit integers, because time values can exceed what a
                // double holds exactly.
                pSpan->Set(FbxTime(pTime->GetValue(0).GetInt64()), FbxTime(pTime->GetValue(1).GetInt64()));
            }
        }
        // SetTakeInfo copies the local take and replaces one of the same name, so of two equal
        // names the later record's data remains.
        m_rScene.SetTakeInfo(sTake);
    }
    return true;
}
} // namespace fbxsdk
