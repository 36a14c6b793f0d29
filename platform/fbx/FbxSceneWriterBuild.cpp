// CFbxSceneWriter's turning of a whole scene into a record tree. Its answers to the objects'
// WriteContent stand in FbxSceneWriter.cpp, which includes no object kind.
#include "platform/fbx/FbxSceneWriter.h"

#include "platform/fbx/FbxAnimation.h"
#include "platform/fbx/FbxGeometry.h"
#include "platform/fbx/FbxNode.h"
#include "platform/fbx/FbxRecord.h"
#include "platform/fbx/FbxScene.h"

#include <cstdio>
#include <ctime>

namespace fbxsdk
{
namespace
{
// Separator placed between an object's name and its class. It begins with a zero byte, so it is an
// array with a known size and not a C string, and code that uses it has to pass the length itself.
const char c_acSeparator[] = {'\0', '\x01'};

// Joins name and class with the two separator bytes between them: "Cube" and "Model" give 4 + 2 +
// 5 = 11 bytes. The result holds a zero byte, so its size must travel with it; reading it through
// c_str() would stop after the name.
std::string Encode(const std::string& strName, const std::string& strClass)
{
    // The explicit 2 matters: built from the pointer alone, the string would end at the leading
    // zero and the separator would vanish.
    return strName + std::string(c_acSeparator, 2) + strClass;
}

// A property counts as animated once an FbxAnimCurveNode is among its source objects. Sources of
// other kinds do not count, so a property that merely has something connected to it can still be
// left out when it is at its default.
bool IsAnimated(const SFbxPropertyData& rData)
{
    for (const FbxObject* p : rData.m_vSrcObjects)
    {
        if (dynamic_cast<const FbxAnimCurveNode*>(p))
            return true;
    }
    return false;
}

// Appends the values that follow the four strings (name, type name, label, flags) already added by
// the caller. The property type decides both the value kind and how many values are added.
void AddPropertyValues(const SFbxPropertyData& rData, CFbxRecord& rP)
{
    const SFbxPropertyValue& v = rData.m_cValue;
    switch (rData.m_eType)
    {
        case eFbxBool:
        case eFbxInt:
        case eFbxEnum:
            // Bools and enums go out as 32-bit integers too; the wider stored integer is narrowed
            // here.
            rP.AddValue(CFbxValue::Int32(static_cast<std::int32_t>(v.m_iValue)));
            break;
        case eFbxLongLong:
        case eFbxULongLong:
        case eFbxTime:
            rP.AddValue(CFbxValue::Int64(v.m_iValue));
            break;
        case eFbxString:
            rP.AddValue(CFbxValue::String(v.m_strValue));
            break;
        // These two types carry no value, so a "P" record for one ends after its four strings.
        case eFbxReference:
        case eFbxCompound:
            break;
        default:
            // One double per component: a property with three components adds three values.
            for (double d : v.m_vValues)
                rP.AddValue(CFbxValue::Double(d));
            // A type that holds text but no numbers falls back to its string. With both empty
            // nothing is added.
            if (v.m_vValues.empty() && !v.m_strValue.empty())
                rP.AddValue(CFbxValue::String(v.m_strValue));
            break;
    }
}

SFbxTimeStamp NowUtc()
{
    const std::time_t nNow = std::time(nullptr);
    std::tm sTime{};
#ifdef _WIN32
    // The two platforms take the arguments in opposite order. Both variants fill the local struct
    // instead of the static buffer that plain gmtime shares between callers.
    gmtime_s(&sTime, &nNow);
#else
    gmtime_r(&nNow, &sTime);
#endif
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1. The values are
    // matched to SFbxTimeStamp by position, so their order must follow its fields.
    return {sTime.tm_year + 1900, sTime.tm_mon + 1, sTime.tm_mday, sTime.tm_hour, sTime.tm_min, sTime.tm_sec};
}
} // namespace

std::string CFbxSceneWriter::EncodeName(const FbxObject& cObject) const
{
    return Encode(cObject.GetName(), cObject.GetRecordClass());
}

void CFbxSceneWriter::Write(std::uint32_t nVersion, const std::string& strFileName, CFbxRecordTree& rTree)
{
    // Drops what an earlier call collected, so that a writer can be used again without stale ids.
    m_vObjects.clear();
    m_mapIds.clear();
    // The root gets an id but is not put in m_vObjects: connections can name it as a destination
    // while no record, definition count or template is made for it.
    m_mapIds[m_cScene.GetRootNode()] = 0;
    for (int i = 0; i < m_cScene.GetSrcObjectCount(); ++i)
    {
        const FbxObject* pObject = m_cScene.GetSrcObject(i);
        // An object with an empty record name gets no id either, so IsWritten is false for it and
        // its connections are dropped as well.
        if (pObject == m_cScene.GetRootNode() || *pObject->GetRecordName() == '\0')
            continue;
        m_vObjects.push_back(pObject);
        m_mapIds[pObject] = static_cast<std::int64_t>(pObject->GetUniqueID());
    }
    rTree = CFbxRecordTree();
    rTree.SetVersion(nVersion);
    CFbxRecord& rRoot = rTree.GetRoot();
    WriteHeader(nVersion, strFileName, rRoot);

    CFbxRecord& rDocuments = rRoot.AddChild("Documents");
    rDocuments.AddChild("Count").AddValue(CFbxValue::Int32(1));
    CFbxRecord& rDocument = rDocuments.AddChild("Document");
    rDocument.AddValue(CFbxValue::Int64(static_cast<std::int64_t>(m_cScene.GetUniqueID())))
        .AddValue(CFbxValue::String("Scene"))
        .AddValue(CFbxValue::String("Scene"));
    CFbxRecord& rDocumentProperties = rDocument.AddChild("Properties70");
    rDocumentProperties.SetNestedList(true);
    const FbxAnimStack* pStack = m_cScene.GetCurrentAnimationStack();
    CFbxRecord& rActive = rDocumentProperties.AddChild("P");
    rActive.AddValue(CFbxValue::String("ActiveAnimStackName"))
        .AddValue(CFbxValue::String("KString"))
        .AddValue(CFbxValue::String(""))
        .AddValue(CFbxValue::String(""))
        .AddValue(CFbxValue::String(pStack ? pStack->GetName() : ""));
    // The same 0 that m_mapIds holds for the root node, so connections to destination 0 attach to
    // this document's root.
    rDocument.AddChild("RootNode").AddValue(CFbxValue::Int64(0));
    rRoot.AddChild("References").SetNestedList(true);

    // These steps rely on m_vObjects and m_mapIds being complete. The definitions need the full
    // counts, and objects and connections may refer to an object that comes later in the list.
    WriteDefinitions(rRoot);
    WriteObjects(rRoot);
    WriteConnections(rRoot);
    WriteTakes(rRoot);
}

void CFbxSceneWriter::WriteHeader(std::uint32_t nVersion, const std::string& strFileName,
                                  CFbxRecord& rRoot) const
{
    const FbxDocumentInfo* pInfo = m_cScene.GetDocumentInfo();
    // Read once, so that the CreationTimeStamp record and the CreationTime string below agree even
    // if the clock moves on in between.
    const SFbxTimeStamp sNow = m_bFixedTime ? m_sTime : NowUtc();
    std::string strCreator = pInfo ? pInfo->Original_ApplicationName.Get().Str() : std::string();
    // The version is appended only to a known application name: "Tool" with "2.1" gives "Tool
    // 2.1", while an empty name gives the fallback whatever the version says.
    if (strCreator.empty())
        strCreator = "FBX writer";
    else if (pInfo && !pInfo->Original_ApplicationVersion.Get().IsEmpty())
        strCreator += " " + pInfo->Original_ApplicationVersion.Get().Str();

    CFbxRecord& rHeader = rRoot.AddChild("FBXHeaderExtension");
    rHeader.AddChild("FBXHeaderVersion").AddValue(CFbxValue::Int32(1003));
    rHeader.AddChild("FBXVersion").AddValue(CFbxValue::Int32(static_cast<std::int32_t>(nVersion)));
    rHeader.AddChild("EncryptionType").AddValue(CFbxValue::Int32(0));
    CFbxRecord& rStamp = rHeader.AddChild("CreationTimeStamp");
    const std::pair<const char*, int> asStamp[] = {
        {"Version", 1000},      {"Year", sNow.m_iYear},     {"Month", sNow.m_iMonth},   {"Day", sNow.m_iDay},
        {"Hour", sNow.m_iHour}, {"Minute", sNow.m_iMinute}, {"Second", sNow.m_iSecond}, {"Millisecond", 0}};
    for (const auto& [pName, iValue] : asStamp)
        rStamp.AddChild(pName).AddValue(CFbxValue::Int32(iValue));
    rHeader.AddChild("Creator").AddValue(CFbxValue::String(strCreator));
    CFbxRecord& rInfo = rHeader.AddChild("SceneInfo");
    rInfo.AddValue(CFbxValue::String(Encode("GlobalInfo", "SceneInfo")))
        .AddValue(CFbxValue::String("UserData"));
    rInfo.AddChild("Type").AddValue(CFbxValue::String("UserData"));
    rInfo.AddChild("Version").AddValue(CFbxValue::Int32(100));
    CFbxRecord& rMeta = rInfo.AddChild("MetaData");
    rMeta.AddChild("Version").AddValue(CFbxValue::Int32(100));
    // Without document information the records are still written, each with an empty string.
    const std::pair<const char*, FbxString> asMeta[] = {{"Title", pInfo ? pInfo->mTitle : FbxString()},
                                                        {"Subject", pInfo ? pInfo->mSubject : FbxString()},
                                                        {"Author", pInfo ? pInfo->mAuthor : FbxString()},
                                                        {"Keywords", pInfo ? pInfo->mKeywords : FbxString()},
                                                        {"Revision", pInfo ? pInfo->mRevision : FbxString()},
                                                        {"Comment", pInfo ? pInfo->mComment : FbxString()}};
    for (const auto& [pName, strValue] : asMeta)
        rMeta.AddChild(pName).AddValue(CFbxValue::String(strValue.Str()));
    CFbxRecord& rInfoProperties = rInfo.AddChild("Properties70");
    rInfoProperties.SetNestedList(true);
    for (const char* pUrl : {"DocumentUrl", "SrcDocumentUrl"})
    {
        rInfoProperties.AddChild("P")
            .AddValue(CFbxValue::String(pUrl))
            .AddValue(CFbxValue::String("KString"))
            .AddValue(CFbxValue::String("Url"))
            .AddValue(CFbxValue::String(""))
            .AddValue(CFbxValue::String(strFileName));
    }
    // Passing true writes values that equal their defaults too; only static properties of a
    // valueless type are left out.
    if (pInfo)
        WriteProperties(*pInfo, rInfoProperties, true);

    char acTime[64];
    // For 5 March 2024, 07:08:09 this gives "2024-03-05 07:08:09:000". The closing 000 matches the
    // Millisecond of 0 in the stamp above.
    std::snprintf(acTime, sizeof(acTime), "%04d-%02d-%02d %02d:%02d:%02d:000", sNow.m_iYear, sNow.m_iMonth,
                  sNow.m_iDay, sNow.m_iHour, sNow.m_iMinute, sNow.m_iSecond);
    rRoot.AddChild("FileId").AddValue(
        CFbxValue::Raw(std::string("\x28\xb3\x2a\xeb\xb6\x24\xcc\xc2\xbf\xc8\xb0\x2a\xa9\x2b\xfc\xf1", 16)));
    rRoot.AddChild("CreationTime").AddValue(CFbxValue::String(acTime));
    rRoot.AddChild("Creator").AddValue(CFbxValue::String(strCreator));

    CFbxRecord& rGlobal = rRoot.AddChild("GlobalSettings");
    rGlobal.AddChild("Version").AddValue(CFbxValue::Int32(1000));
    CFbxRecord& rGlobalProperties = rGlobal.AddChild("Properties70");
    rGlobalProperties.SetNestedList(true);
    // The GlobalSettings entry in the definitions has no property template, so values at their
    // defaults must be written out here or a reader could not find them in the file.
    WriteProperties(m_cScene.GetGlobalSettings(), rGlobalProperties, true);
}

// Works in two passes: the first counts the objects per record name and picks one object for each
// distinct template, the second writes the counts and the defaults of the picked objects.
// WriteProperties leaves out a value equal to the object's own default, so objects that share a
// record name and template name must share their defaults; otherwise the omitted value would be
// read back as another object's default.
void CFbxSceneWriter::WriteDefinitions(CFbxRecord& rRoot) const
{
    // Record names in the order objects first use them, with the first object of each template.
    std::vector<std::string> vNames;
    std::map<std::string, int> mapCounts;
    std::map<std::string, std::vector<const FbxObject*>> mapTemplates;
    for (const FbxObject* pObject : m_vObjects)
    {
        const std::string strName = pObject->GetRecordName();
        // The old count is tested: the first object of a name sees 0 and adds the name, the second
        // sees 1 and does not. The separate list is needed because the map would return the names
        // sorted.
        if (mapCounts[strName]++ == 0)
            vNames.push_back(strName);
        std::vector<const FbxObject*>& vFirst = mapTemplates[strName];
        // Such an object is counted but gives no template. The entry made just above stays,
        // possibly empty, and then the second pass writes only the count.
        if (*pObject->GetTemplateName() == '\0')
            continue;
        bool bKnown = false;
        // Template names are C strings, so one side is made a std::string to compare the text and
        // not the addresses. One record name can collect several templates this way.
        for (const FbxObject* p : vFirst)
            bKnown = bKnown || std::string(p->GetTemplateName()) == pObject->GetTemplateName();
        if (!bKnown)
            vFirst.push_back(pObject);
    }
    CFbxRecord& rDefinitions = rRoot.AddChild("Definitions");
    rDefinitions.AddChild("Version").AddValue(CFbxValue::Int32(100));
    // One more than the objects, for the GlobalSettings entry below, so the total equals the sum
    // of the single counts: 5 objects give 6.
    rDefinitions.AddChild("Count").AddValue(
        CFbxValue::Int32(static_cast<std::int32_t>(m_vObjects.size() + 1)));
    CFbxRecord& rGlobal = rDefinitions.AddChild("ObjectType");
    rGlobal.AddValue(CFbxValue::String("GlobalSettings"));
    rGlobal.AddChild("Count").AddValue(CFbxValue::Int32(1));
    for (const std::string& strName : vNames)
    {
        CFbxRecord& rType = rDefinitions.AddChild("ObjectType");
        rType.AddValue(CFbxValue::String(strName));
        rType.AddChild("Count").AddValue(CFbxValue::Int32(mapCounts[strName]));
        for (const FbxObject* pObject : mapTemplates[strName])
        {
            CFbxRecord& rTemplate = rType.AddChild("PropertyTemplate");
            rTemplate.AddValue(CFbxValue::String(pObject->GetTemplateName()));
            CFbxRecord& rProperties = rTemplate.AddChild("Properties70");
            rProperties.SetNestedList(true);
            for (int i = 0; i < pObject->GetPropertyCount(); ++i)
            {
                const SFbxPropertyData& rData = *pObject->GetPropertyAt(i).GetData();
                // Dynamic properties belong to single objects, not to the class, and are written
                // with each object instead.
                if (rData.m_bDynamic || rData.m_eType == eFbxReference || rData.m_eType == eFbxCompound)
                    continue;
                // AddPropertyValues reads m_cValue, so a copy carries the default in that place
                // and the scene's own property stays unchanged.
                SFbxPropertyData cDefault = rData;
                cDefault.m_cValue = rData.m_cDefault;
                CFbxRecord& rP = rProperties.AddChild("P");
                rP.AddValue(CFbxValue::String(rData.m_strName))
                    .AddValue(CFbxValue::String(rData.m_strTypeName))
                    .AddValue(CFbxValue::String(rData.m_strLabel))
                    .AddValue(CFbxValue::String(rData.m_strFlags));
                AddPropertyValues(cDefault, rP);
            }
        }
    }
}

void CFbxSceneWriter::WriteProperties(const FbxObject& cObject, CFbxRecord& rList, bool bAll)
{
    for (int i = 0; i < cObject.GetPropertyCount(); ++i)
    {
        const SFbxPropertyData& rData = *cObject.GetPropertyAt(i).GetData();
        const bool bAnimated = IsAnimated(rData);
        const bool bValueless = rData.m_eType == eFbxReference || rData.m_eType == eFbxCompound;
        // Dynamic properties always pass, even valueless ones, because no template mentions them.
        // A static one must have a value and, unless bAll is set, be animated or differ from its
        // default. For example, a static property at its default is skipped, but is written once a
        // curve node drives it.
        if (!rData.m_bDynamic && (bValueless || (!bAll && !bAnimated && rData.m_cValue == rData.m_cDefault)))
            continue;
        std::string strFlags = rData.m_strFlags;
        // The '+' marks the property as animated and is added once at most: "A" becomes "A+", and
        // "A+" stays. Only the local copy of the flags changes.
        if (bAnimated && strFlags.find('+') == std::string::npos)
            strFlags += '+';
        CFbxRecord& rP = rList.AddChild("P");
        rP.AddValue(CFbxValue::String(rData.m_strName))
            .AddValue(CFbxValue::String(rData.m_strTypeName))
            .AddValue(CFbxValue::String(rData.m_strLabel))
            .AddValue(CFbxValue::String(strFlags));
        AddPropertyValues(rData, rP);
    }
}

void CFbxSceneWriter::WriteObjects(CFbxRecord& rRoot)
{
    CFbxRecord& rObjects = rRoot.AddChild("Objects");
    rObjects.SetNestedList(true);
    // Every object's record first; meshes, which hold nearly all of the data, are then written on all
    // cores. A mesh reads only itself and writes only its own record (other objects' contents may read
    // shared objects through their lookup caches, so they are written on this thread), and the records
    // are the same on any number of threads.
    std::vector<CFbxRecord>& vRecords = rObjects.GetChildren();
    // All records are added before any is filled, so the vector does not grow while WriteObject
    // holds references into it. Record i belongs to m_vObjects[i], and the file keeps that order
    // whichever record is finished first.
    vRecords.reserve(m_vObjects.size());
    for (const FbxObject* pObject : m_vObjects)
        rObjects.AddChild(pObject->GetRecordName());
    // Runs on several threads at once for meshes, so it may only read the writer's members. GetId
    // looks ids up with find; an operator[] on the map could insert and would be a data race.
    const auto WriteObject = [this, &vRecords](std::size_t i)
    {
        const FbxObject* pObject = m_vObjects[i];
        CFbxRecord& rRecord = vRecords[i];
        rRecord.AddValue(CFbxValue::Int64(GetId(pObject)))
            .AddValue(CFbxValue::String(EncodeName(*pObject)))
            .AddValue(CFbxValue::String(pObject->GetRecordType()));
        CFbxRecord& rProperties = rRecord.AddChild("Properties70");
        rProperties.SetNestedList(true);
        // Only differences are written, since the templates in the definitions supply the rest.
        WriteProperties(*pObject, rProperties, false);
        pObject->WriteContent(rRecord, *this);
    };
    std::vector<std::size_t> vMeshes;
    for (std::size_t i = 0; i < m_vObjects.size(); ++i)
    {
        if (dynamic_cast<const FbxMesh*>(m_vObjects[i]))
            vMeshes.push_back(i);
        else
            WriteObject(i);
    }
    // A signed counter, because older OpenMP versions accept no unsigned loop variable. With
    // dynamic scheduling each thread fetches one mesh at a time, so one huge mesh does not hold up
    // others assigned to the same thread in advance. Without OpenMP the loop simply runs serially.
    const long long nMeshes = static_cast<long long>(vMeshes.size());
#pragma omp parallel for schedule(dynamic, 1)
    for (long long i = 0; i < nMeshes; ++i)
        WriteObject(vMeshes[static_cast<std::size_t>(i)]);
}

// Walks the destinations, the root first, and writes one record per source. An object connected to
// two destinations therefore appears in two records.
void CFbxSceneWriter::WriteConnections(CFbxRecord& rRoot) const
{
    CFbxRecord& rConnections = rRoot.AddChild("Connections");
    rConnections.SetNestedList(true);
    std::vector<const FbxObject*> vDestinations;
    vDestinations.push_back(m_cScene.GetRootNode());
    vDestinations.insert(vDestinations.end(), m_vObjects.begin(), m_vObjects.end());
    for (const FbxObject* pDestination : vDestinations)
    {
        const std::int64_t nDestination = GetId(pDestination);
        for (int i = 0; i < pDestination->GetSrcObjectCount(); ++i)
        {
            const FbxObject* pSource = pDestination->GetSrcObject(i);
            // The root has an id, so IsWritten is true for it and it needs its own test to be kept
            // out as a source.
            if (!IsWritten(pSource) || pSource == m_cScene.GetRootNode())
                continue;
            // Object to object, source id before destination id: a node with id 7 below the root
            // gives "OO", 7, 0.
            rConnections.AddChild("C")
                .AddValue(CFbxValue::String("OO"))
                .AddValue(CFbxValue::Int64(GetId(pSource)))
                .AddValue(CFbxValue::Int64(nDestination));
        }
        for (int p = 0; p < pDestination->GetPropertyCount(); ++p)
        {
            const FbxProperty cProperty = pDestination->GetPropertyAt(p);
            for (int i = 0; i < cProperty.GetSrcObjectCount(); ++i)
            {
                const FbxObject* pSource = cProperty.GetSrcObject(i);
                if (!IsWritten(pSource) || pSource == m_cScene.GetRootNode())
                    continue;
                // Object to property, with the property name as an extra last value: a curve node
                // 9 driving "Lcl Scaling" of node 7 gives "OP", 9, 7, "Lcl Scaling".
                rConnections.AddChild("C")
                    .AddValue(CFbxValue::String("OP"))
                    .AddValue(CFbxValue::Int64(GetId(pSource)))
                    .AddValue(CFbxValue::Int64(nDestination))
                    .AddValue(CFbxValue::String(cProperty.GetName()));
            }
        }
    }
}

void CFbxSceneWriter::WriteTakes(CFbxRecord& rRoot) const
{
    CFbxRecord& rTakes = rRoot.AddChild("Takes");
    rTakes.SetNestedList(true);
    // Works on copies, so takes can be added for the stacks without touching the scene.
    std::vector<FbxTakeInfo> vTakes;
    for (int i = 0; i < m_cScene.GetTakeCount(); ++i)
        vTakes.push_back(*m_cScene.GetTakeAt(i));
    // Stacks without a take of their name get one from their own spans.
    for (int i = 0; i < m_cScene.GetSrcObjectCount<FbxAnimStack>(); ++i)
    {
        const FbxAnimStack* pStack = m_cScene.GetSrcObject<FbxAnimStack>(i);
        // An existing take of the same name wins, and its spans are written even if the stack's
        // differ.
        if (m_cScene.GetTakeInfo(pStack->GetName()))
            continue;
        FbxTakeInfo sTake;
        sTake.mName = pStack->GetName();
        // A stack named "Walk" gets the file name "Walk.tak".
        sTake.mFileName = sTake.mName + ".tak";
        sTake.mLocalTimeSpan = pStack->GetLocalTimeSpan();
        sTake.mReferenceTimeSpan = pStack->GetReferenceTimeSpan();
        vTakes.push_back(sTake);
    }
    std::string strCurrent = m_cScene.GetCurrentTakeName().Str();
    // The scene's current take name comes first, then the current stack's name. With neither,
    // "Current" is still written, with an empty string.
    if (strCurrent.empty() && m_cScene.GetCurrentAnimationStack())
        strCurrent = m_cScene.GetCurrentAnimationStack()->GetName();
    rTakes.AddChild("Current").AddValue(CFbxValue::String(strCurrent));
    for (const FbxTakeInfo& sTake : vTakes)
    {
        CFbxRecord& rTake = rTakes.AddChild("Take");
        rTake.AddValue(CFbxValue::String(sTake.mName.Str()));
        rTake.AddChild("FileName").AddValue(CFbxValue::String(sTake.mFileName.Str()));
        rTake.AddChild("LocalTime")
            .AddValue(CFbxValue::Int64(sTake.mLocalTimeSpan.GetStart().Get()))
            .AddValue(CFbxValue::Int64(sTake.mLocalTimeSpan.GetStop().Get()));
        rTake.AddChild("ReferenceTime")
            .AddValue(CFbxValue::Int64(sTake.mReferenceTimeSpan.GetStart().Get()))
            .AddValue(CFbxValue::Int64(sTake.mReferenceTimeSpan.GetStop().Get()));
    }
}
} // namespace fbxsdk
