/*
 * Maintains the graph that links objects and properties, and each object's list of properties. A
 * connection is recorded at both ends, so taking one apart has to go through the disconnect calls,
 * which update the two sides together. Property handles are light pairs of object and data
 * pointer, so property data must stay at its address while handles or the name index refer to it.
 */
#include "platform/fbx/FbxObject.h"

#include <algorithm>

namespace fbxsdk
{
FbxObject::~FbxObject() = default;

void FbxObject::ClearConnections()
{
    // Takes links from the back until the list is empty; each disconnect is expected to shorten
    // it, which is what ends the loop.
    while (!m_vSrcObjects.empty())
        DisconnectSrcObject(m_vSrcObjects.back());
    // Here this object is the source, so the destination is asked to drop it.
    while (!m_vDstObjects.empty())
        m_vDstObjects.back()->DisconnectSrcObject(this);
    while (!m_vDstProperties.empty())
    {
        // Copied, because the disconnect changes the vector that holds it. If the disconnect is
        // refused, the entry is removed by hand so that the loop still ends.
        FbxProperty cProperty = m_vDstProperties.back();
        if (!cProperty.DisconnectSrcObject(this))
            m_vDstProperties.pop_back();
    }
    // Sources connected to this object's properties are held by the property data, not by the
    // object's own lists, and need their own pass.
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

bool FbxObject::IsConnectedSrcObject(const FbxObject* pSource) const
{
    if (!pSource)
        return false;
    // Looked up on the shorter side: a parent may have many children, a material many nodes.
    if (m_vSrcObjects.size() <= pSource->m_vDstObjects.size())
        return std::find(m_vSrcObjects.begin(), m_vSrcObjects.end(), pSource) != m_vSrcObjects.end();
    // Both ends list the connection, so searching either one gives the same answer.
    return std::find(pSource->m_vDstObjects.begin(), pSource->m_vDstObjects.end(), this) !=
           pSource->m_vDstObjects.end();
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
    // With 32 properties the scan is used; the 33rd makes the next lookup index all 33, and a
    // later addition costs one more entry.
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
        // emplace keeps the first entry of a name, so duplicates resolve to the earliest property,
        // as in the scan. Names must not change once indexed.
        m_mapPropertyIndex.emplace(rData.m_strName, const_cast<SFbxPropertyData*>(&rData));
    }
    auto it = m_mapPropertyIndex.find(pName);
    return it == m_mapPropertyIndex.end() ? FbxProperty()
                                          : FbxProperty(const_cast<FbxObject*>(this), it->second);
}

FbxProperty FbxObject::CreateDynamicProperty(const char* pName, EFbxType eType, const char* pTypeName,
                                             const char* pLabel, const char* pFlags)
{
    // An existing property is returned as it is: the type, label and flags passed in are ignored.
    // A null name finds nothing and so adds an unnamed property.
    if (FbxProperty cExisting = FindProperty(pName); cExisting.IsValid())
        return cExisting;
    SFbxPropertyData& rData = m_dProperties.emplace_back();
    rData.m_strName = pName ? pName : "";
    rData.m_strTypeName = pTypeName ? pTypeName : "";
    rData.m_strLabel = pLabel ? pLabel : "";
    rData.m_strFlags = pFlags ? pFlags : "";
    rData.m_eType = eType;
    rData.m_bDynamic = true;
    // Numeric types get their full number of zeros at once, so a double3 has three elements before
    // anything is set. Other types start with the value's initial state.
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
    // Taken after the sizing, so that default and value start out equal.
    rData.m_cDefault = rData.m_cValue;
    return FbxProperty(this, &rData);
}

FbxPropertyT<int> FbxObject::AddEnumProperty(const char* pName, const char* pFlags, int iDefault)
{
    FbxPropertyT<int> cProperty = AddProperty<int>(pName, "enum", "", pFlags, iDefault);
    // The value is stored as an int; only the type tag is changed, so that the property counts as
    // an enum.
    cProperty.GetData()->m_eType = eFbxEnum;
    return cProperty;
}

bool FbxObject::ReadContent(const CFbxRecord& /*cRecord*/, CFbxSceneReader& /*rReader*/)
{
    // Types without content of their own succeed, so reading goes on.
    return true;
}

void FbxObject::WriteContent(CFbxRecord& /*rRecord*/, CFbxSceneWriter& /*rWriter*/) const {}
} // namespace fbxsdk
