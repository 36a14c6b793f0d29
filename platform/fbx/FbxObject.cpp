#include "platform/fbx/FbxObject.h"

#include "platform/fbx/FbxManager.h"
#include "platform/fbx/FbxScene.h"

#include <algorithm>
#include <iterator>

namespace fbxsdk
{
namespace
{
// Removes the element, searching from the back: objects are mostly undone in the reverse order of
// their making, which then costs nothing.
template <class T>
bool EraseValue(std::vector<T>& v, const T& value)
{
    auto it = std::find(v.rbegin(), v.rend(), value);
    if (it == v.rend())
        return false;
    v.erase(std::next(it).base());
    return true;
}
} // namespace

FbxObject::FbxObject(FbxManager& rManager, const char* pName)
    : m_pManager(&rManager), m_strName(pName ? pName : ""), m_nUniqueID(rManager.NextUniqueID())
{
}

FbxObject::~FbxObject() = default;

FbxObject* FbxObject::Create(FbxManager* pManager, const char* pName)
{
    return FbxCreateObject<FbxObject>(pManager, pName);
}

FbxObject* FbxObject::Create(FbxObject* pContainer, const char* pName)
{
    return FbxCreateObject<FbxObject>(pContainer, pName);
}

void FbxObject::Destroy()
{
    ClearConnections();
    m_pManager->DeleteObject(this);
}

void FbxObject::AddToScene(FbxObject* pObject)
{
    if (FbxScene* pScene = m_pScene ? m_pScene : dynamic_cast<FbxScene*>(this); pScene && pObject)
        pObject->JoinScene(pScene);
}

void FbxObject::ClearConnections()
{
    while (!m_vSrcObjects.empty())
        DisconnectSrcObject(m_vSrcObjects.back());
    while (!m_vDstObjects.empty())
        m_vDstObjects.back()->DisconnectSrcObject(this);
    while (!m_vDstProperties.empty())
    {
        FbxProperty cProperty = m_vDstProperties.back();
        if (!cProperty.DisconnectSrcObject(this))
            m_vDstProperties.pop_back();
    }
    for (SFbxPropertyData& rData : m_dProperties)
    {
        while (!rData.m_vSrcObjects.empty())
            FbxProperty(this, &rData).DisconnectSrcObject(rData.m_vSrcObjects.back());
    }
}

FbxObject* FbxObject::GetSrcObject(int i) const
{
    if (i < 0 || static_cast<std::size_t>(i) >= m_vSrcObjects.size())
        return nullptr;
    return m_vSrcObjects[static_cast<std::size_t>(i)];
}

FbxObject* FbxObject::GetDstObject(int i) const
{
    if (i < 0 || static_cast<std::size_t>(i) >= m_vDstObjects.size())
        return nullptr;
    return m_vDstObjects[static_cast<std::size_t>(i)];
}

FbxProperty FbxObject::GetDstProperty(int i) const
{
    if (i < 0 || static_cast<std::size_t>(i) >= m_vDstProperties.size())
        return FbxProperty();
    return m_vDstProperties[static_cast<std::size_t>(i)];
}

bool FbxObject::ConnectSrcObject(FbxObject* pSource)
{
    if (!pSource || pSource == this || IsConnectedSrcObject(pSource))
        return false;
    m_vSrcObjects.push_back(pSource);
    ++m_nSourceChanges;
    pSource->m_vDstObjects.push_back(this);
    if (FbxScene* pScene = m_pScene ? m_pScene : dynamic_cast<FbxScene*>(this))
        pSource->JoinScene(pScene);
    else if (pSource->m_pScene)
        JoinScene(pSource->m_pScene);
    return true;
}

bool FbxObject::DisconnectSrcObject(FbxObject* pSource)
{
    if (!pSource || !EraseValue(m_vSrcObjects, pSource))
        return false;
    ++m_nSourceChanges;
    EraseValue(pSource->m_vDstObjects, this);
    if (static_cast<FbxObject*>(pSource->m_pScene) == this)
        pSource->m_pScene = nullptr;
    return true;
}

bool FbxObject::IsConnectedSrcObject(const FbxObject* pSource) const
{
    if (!pSource)
        return false;
    // Looked up on the shorter side: a parent may have many children, a material many nodes.
    if (m_vSrcObjects.size() <= pSource->m_vDstObjects.size())
        return std::find(m_vSrcObjects.begin(), m_vSrcObjects.end(), pSource) != m_vSrcObjects.end();
    return std::find(pSource->m_vDstObjects.begin(), pSource->m_vDstObjects.end(), this) !=
           pSource->m_vDstObjects.end();
}

void FbxObject::JoinScene(FbxScene* pScene)
{
    // Walked with a list of its own: what joins may hang on long chains of sources.
    std::vector<FbxObject*> vPending = {this};
    while (!vPending.empty())
    {
        FbxObject* pObject = vPending.back();
        vPending.pop_back();
        if (pObject->m_pScene || pObject == pScene || dynamic_cast<FbxScene*>(pObject))
            continue;
        pObject->m_pScene = pScene;
        if (!pScene->IsConnectedSrcObject(pObject))
        {
            pScene->m_vSrcObjects.push_back(pObject);
            ++pScene->m_nSourceChanges;
            pObject->m_vDstObjects.push_back(pScene);
        }
        for (auto it = pObject->m_dProperties.rbegin(); it != pObject->m_dProperties.rend(); ++it)
            vPending.insert(vPending.end(), it->m_vSrcObjects.rbegin(), it->m_vSrcObjects.rend());
        vPending.insert(vPending.end(), pObject->m_vSrcObjects.rbegin(), pObject->m_vSrcObjects.rend());
    }
}

FbxProperty FbxObject::GetPropertyAt(int i) const
{
    if (i < 0 || static_cast<std::size_t>(i) >= m_dProperties.size())
        return FbxProperty();
    return FbxProperty(const_cast<FbxObject*>(this),
                       const_cast<SFbxPropertyData*>(&m_dProperties[static_cast<std::size_t>(i)]));
}

FbxProperty FbxObject::FindProperty(const char* pName) const
{
    if (!pName)
        return FbxProperty();
    // Few properties are searched in order; many (files may add any number) through an index that
    // takes in the properties added since it was last used.
    constexpr std::size_t c_nIndexFrom = 32;
    if (m_dProperties.size() <= c_nIndexFrom)
    {
        for (const SFbxPropertyData& rData : m_dProperties)
        {
            if (rData.m_strName == pName)
                return FbxProperty(const_cast<FbxObject*>(this), const_cast<SFbxPropertyData*>(&rData));
        }
        return FbxProperty();
    }
    for (; m_nIndexedProperties < m_dProperties.size(); ++m_nIndexedProperties)
    {
        const SFbxPropertyData& rData = m_dProperties[m_nIndexedProperties];
        m_mapPropertyIndex.emplace(rData.m_strName, const_cast<SFbxPropertyData*>(&rData));
    }
    auto it = m_mapPropertyIndex.find(pName);
    return it == m_mapPropertyIndex.end() ? FbxProperty()
                                          : FbxProperty(const_cast<FbxObject*>(this), it->second);
}

FbxProperty FbxObject::CreateDynamicProperty(const char* pName, EFbxType eType, const char* pTypeName,
                                             const char* pLabel, const char* pFlags)
{
    if (FbxProperty cExisting = FindProperty(pName); cExisting.IsValid())
        return cExisting;
    SFbxPropertyData& rData = m_dProperties.emplace_back();
    rData.m_strName = pName ? pName : "";
    rData.m_strTypeName = pTypeName ? pTypeName : "";
    rData.m_strLabel = pLabel ? pLabel : "";
    rData.m_strFlags = pFlags ? pFlags : "";
    rData.m_eType = eType;
    rData.m_bDynamic = true;
    switch (eType)
    {
        case eFbxFloat:
        case eFbxDouble:
            rData.m_cValue.m_vValues.assign(1, 0.0);
            break;
        case eFbxDouble2:
            rData.m_cValue.m_vValues.assign(2, 0.0);
            break;
        case eFbxDouble3:
            rData.m_cValue.m_vValues.assign(3, 0.0);
            break;
        case eFbxDouble4:
            rData.m_cValue.m_vValues.assign(4, 0.0);
            break;
        case eFbxDouble4x4:
            rData.m_cValue.m_vValues.assign(16, 0.0);
            break;
        default:
            break;
    }
    rData.m_cDefault = rData.m_cValue;
    return FbxProperty(this, &rData);
}

FbxPropertyT<int> FbxObject::AddEnumProperty(const char* pName, const char* pFlags, int iDefault)
{
    FbxPropertyT<int> cProperty = AddProperty<int>(pName, "enum", "", pFlags, iDefault);
    cProperty.GetData()->m_eType = eFbxEnum;
    return cProperty;
}

bool FbxObject::ReadContent(const CFbxRecord& /*cRecord*/, CFbxSceneReader& /*rReader*/)
{
    return true;
}

void FbxObject::WriteContent(CFbxRecord& /*rRecord*/, CFbxSceneWriter& /*rWriter*/) const {}
} // namespace fbxsdk
