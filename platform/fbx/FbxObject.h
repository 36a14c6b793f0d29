#pragma once
// The base of every FBX scene object: a name, an id unique within its manager, typed properties, and
// connections. An object-to-object connection runs from a source to a destination (a child node to
// its parent, a mesh to its node, a cluster to its skin, a bone node to its cluster); an
// object-to-property connection runs from a source object to a property of the destination (a curve
// node to "Lcl Translation", a texture to "DiffuseColor"). The order of connections is kept: it is
// the order of children, materials and clusters.
//
// Objects are made by the static Create functions of their classes and owned by their manager, which
// destroys every object it made when it is destroyed itself; FbxObject::Destroy destroys one earlier.
// An object made in a scene, or connected to an object in a scene, belongs to that scene: the
// scene's writer writes it. A manager and its objects are used by one thread at a time: even const
// lookups keep caches.

#include "platform/fbx/FbxProperty.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace fbxsdk
{
class CFbxRecord;
class CFbxSceneReader;
class CFbxSceneWriter;
class FbxManager;
class FbxScene;

class FbxObject
{
public:
    FbxObject(FbxManager& rManager, const char* pName);
    virtual ~FbxObject();
    FbxObject(const FbxObject&) = delete;
    FbxObject& operator=(const FbxObject&) = delete;

    static FbxObject* Create(FbxManager* pManager, const char* pName);
    static FbxObject* Create(FbxObject* pContainer, const char* pName);

    const char* GetName() const { return m_strName.c_str(); }
    void SetName(const char* pName) { m_strName = pName ? pName : ""; }
    FbxUInt64 GetUniqueID() const { return m_nUniqueID; }
    FbxManager* GetFbxManager() const { return m_pManager; }
    FbxScene* GetScene() const { return m_pScene; }

    // Disconnects the object from everything and deletes it.
    void Destroy();
    // Makes pObject a member of this object's scene, or of this object when it is a scene.
    void AddToScene(FbxObject* pObject);

    // Object-to-object connections where this object is the destination.
    int GetSrcObjectCount() const { return static_cast<int>(m_vSrcObjects.size()); }
    FbxObject* GetSrcObject(int i = 0) const;
    template <class T>
    int GetSrcObjectCount() const;
    template <class T>
    T* GetSrcObject(int i = 0) const;
    template <class T>
    T* FindSrcObject(const char* pName) const;
    // Connects pSource as a source of this object (after the existing ones); false for null, for
    // the object itself, or when already connected.
    bool ConnectSrcObject(FbxObject* pSource);
    bool DisconnectSrcObject(FbxObject* pSource);
    bool IsConnectedSrcObject(const FbxObject* pSource) const;

    // Object-to-object connections where this object is the source.
    int GetDstObjectCount() const { return static_cast<int>(m_vDstObjects.size()); }
    FbxObject* GetDstObject(int i = 0) const;
    template <class T>
    int GetDstObjectCount() const;
    template <class T>
    T* GetDstObject(int i = 0) const;
    bool ConnectDstObject(FbxObject* pDestination)
    {
        return pDestination && pDestination->ConnectSrcObject(this);
    }
    bool DisconnectDstObject(FbxObject* pDestination)
    {
        return pDestination && pDestination->DisconnectSrcObject(this);
    }

    // Properties of other objects this object is connected to.
    int GetDstPropertyCount() const { return static_cast<int>(m_vDstProperties.size()); }
    FbxProperty GetDstProperty(int i = 0) const;

    // Properties, in the order they were defined (the class's own first, then dynamic ones).
    int GetPropertyCount() const { return static_cast<int>(m_dProperties.size()); }
    FbxProperty GetPropertyAt(int i) const;
    FbxProperty FindProperty(const char* pName) const;
    // Adds a property the class does not define, or returns the existing one of that name (whatever
    // its kind). The type words are those written to files.
    FbxProperty CreateDynamicProperty(const char* pName, EFbxType eType, const char* pTypeName,
                                      const char* pLabel = "", const char* pFlags = "");

    // What files call this object: the record name ("Model", "Geometry", ...; empty for objects
    // that are not written as records), the class text after the name ("Model", "SubDeformer", ...),
    // the type value ("Mesh", "Cluster", ...) and the name of the property template in the
    // file's definitions ("FbxNode", ...).
    virtual const char* GetRecordName() const { return ""; }
    virtual const char* GetRecordClass() const { return GetRecordName(); }
    virtual std::string GetRecordType() const { return ""; }
    virtual const char* GetTemplateName() const { return ""; }
    // Reads what the object's record holds besides its properties; false (after rReader.Fail)
    // for content that cannot be used.
    virtual bool ReadContent(const CFbxRecord& cRecord, CFbxSceneReader& rReader);
    // Writes the object's record content besides its properties.
    virtual void WriteContent(CFbxRecord& rRecord, CFbxSceneWriter& rWriter) const;

protected:
    // Defines a property of the class with its default value.
    template <class T>
    FbxPropertyT<T> AddProperty(const char* pName, const char* pTypeName, const char* pLabel,
                                const char* pFlags, const T& defaultValue);
    // An enumeration property (type word "enum").
    FbxPropertyT<int> AddEnumProperty(const char* pName, const char* pFlags, int iDefault);

private:
    friend class FbxProperty;
    friend class FbxManager;
    friend class FbxScene;

    void JoinScene(FbxScene* pScene);
    void ClearConnections();

    FbxManager* m_pManager;
    FbxScene* m_pScene = nullptr;
    std::string m_strName;
    FbxUInt64 m_nUniqueID;
    std::deque<SFbxPropertyData> m_dProperties;
    // Names of the properties for FindProperty; kept for objects with many properties only.
    mutable std::unordered_map<std::string_view, SFbxPropertyData*> m_mapPropertyIndex;
    mutable std::size_t m_nIndexedProperties = 0;
    std::vector<FbxObject*> m_vSrcObjects;
    // Typed source lookups remember where the last one ended and how many sources of a class
    // there are, so that walking the sources of a class one by one (children, the scene's nodes)
    // takes linear time. Both are dropped when the sources change.
    struct SSourceCursor
    {
        const std::type_info* m_pType = nullptr;
        std::uint64_t m_nChange = 0;
        int m_iIndex = -1;
        std::size_t m_nPosition = 0;
    };
    struct SSourceCount
    {
        const std::type_info* m_pType;
        int m_nCount;
    };
    std::uint64_t m_nSourceChanges = 1;
    mutable SSourceCursor m_sCursor;
    mutable std::uint64_t m_nCountsChange = 0;
    mutable std::vector<SSourceCount> m_vCounts;
    std::vector<FbxObject*> m_vDstObjects;
    std::vector<FbxProperty> m_vDstProperties;
};

template <class T>
int FbxObject::GetSrcObjectCount() const
{
    if (m_nCountsChange != m_nSourceChanges)
    {
        m_vCounts.clear();
        m_nCountsChange = m_nSourceChanges;
    }
    for (const SSourceCount& s : m_vCounts)
    {
        if (*s.m_pType == typeid(T))
            return s.m_nCount;
    }
    int n = 0;
    for (FbxObject* p : m_vSrcObjects)
        n += dynamic_cast<T*>(p) ? 1 : 0;
    m_vCounts.push_back({&typeid(T), n});
    return n;
}

template <class T>
T* FbxObject::GetSrcObject(int i) const
{
    if (i < 0)
        return nullptr;
    int iSeen = -1;
    std::size_t nStart = 0;
    const bool bCursor =
        m_sCursor.m_pType && *m_sCursor.m_pType == typeid(T) && m_sCursor.m_nChange == m_nSourceChanges;
    if (bCursor && i == m_sCursor.m_iIndex)
        return dynamic_cast<T*>(m_vSrcObjects[m_sCursor.m_nPosition]);
    if (bCursor && i > m_sCursor.m_iIndex)
    {
        iSeen = m_sCursor.m_iIndex;
        nStart = m_sCursor.m_nPosition + 1;
    }
    for (std::size_t n = nStart; n < m_vSrcObjects.size(); ++n)
    {
        if (T* pT = dynamic_cast<T*>(m_vSrcObjects[n]); pT && ++iSeen == i)
        {
            m_sCursor = {&typeid(T), m_nSourceChanges, i, n};
            return pT;
        }
    }
    return nullptr;
}

template <class T>
T* FbxObject::FindSrcObject(const char* pName) const
{
    const std::string strName = pName ? pName : "";
    for (FbxObject* p : m_vSrcObjects)
    {
        if (T* pT = dynamic_cast<T*>(p); pT && strName == p->GetName())
            return pT;
    }
    return nullptr;
}

template <class T>
int FbxObject::GetDstObjectCount() const
{
    int n = 0;
    for (FbxObject* p : m_vDstObjects)
        n += dynamic_cast<T*>(p) ? 1 : 0;
    return n;
}

template <class T>
T* FbxObject::GetDstObject(int i) const
{
    for (FbxObject* p : m_vDstObjects)
    {
        if (T* pT = dynamic_cast<T*>(p))
        {
            if (i-- == 0)
                return pT;
        }
    }
    return nullptr;
}

template <class T>
int FbxProperty::GetSrcObjectCount() const
{
    int n = 0;
    if (m_pData)
    {
        for (FbxObject* p : m_pData->m_vSrcObjects)
            n += dynamic_cast<T*>(p) ? 1 : 0;
    }
    return n;
}

template <class T>
T* FbxProperty::GetSrcObject(int i) const
{
    if (!m_pData)
        return nullptr;
    for (FbxObject* p : m_pData->m_vSrcObjects)
    {
        if (T* pT = dynamic_cast<T*>(p))
        {
            if (i-- == 0)
                return pT;
        }
    }
    return nullptr;
}

template <class T>
T* FbxProperty::FindSrcObject(const char* pName) const
{
    if (!m_pData)
        return nullptr;
    const std::string strName = pName ? pName : "";
    for (FbxObject* p : m_pData->m_vSrcObjects)
    {
        if (T* pT = dynamic_cast<T*>(p); pT && strName == p->GetName())
            return pT;
    }
    return nullptr;
}

// Value kinds of the C++ types a property can be defined with.
template <class T>
constexpr EFbxType FbxTypeOf();
template <>
constexpr EFbxType FbxTypeOf<bool>()
{
    return eFbxBool;
}
template <>
constexpr EFbxType FbxTypeOf<int>()
{
    return eFbxInt;
}
template <>
constexpr EFbxType FbxTypeOf<FbxLongLong>()
{
    return eFbxLongLong;
}
template <>
constexpr EFbxType FbxTypeOf<FbxULongLong>()
{
    return eFbxULongLong;
}
template <>
constexpr EFbxType FbxTypeOf<float>()
{
    return eFbxFloat;
}
template <>
constexpr EFbxType FbxTypeOf<double>()
{
    return eFbxDouble;
}
template <>
constexpr EFbxType FbxTypeOf<FbxDouble2>()
{
    return eFbxDouble2;
}
template <>
constexpr EFbxType FbxTypeOf<FbxDouble3>()
{
    return eFbxDouble3;
}
template <>
constexpr EFbxType FbxTypeOf<FbxDouble4>()
{
    return eFbxDouble4;
}
template <>
constexpr EFbxType FbxTypeOf<FbxDouble4x4>()
{
    return eFbxDouble4x4;
}
template <>
constexpr EFbxType FbxTypeOf<FbxString>()
{
    return eFbxString;
}
template <>
constexpr EFbxType FbxTypeOf<FbxTime>()
{
    return eFbxTime;
}

template <class T>
FbxPropertyT<T> FbxObject::AddProperty(const char* pName, const char* pTypeName, const char* pLabel,
                                       const char* pFlags, const T& defaultValue)
{
    SFbxPropertyData& rData = m_dProperties.emplace_back();
    rData.m_strName = pName;
    rData.m_strTypeName = pTypeName;
    rData.m_strLabel = pLabel;
    rData.m_strFlags = pFlags;
    rData.m_eType = FbxTypeOf<T>();
    FbxPropertyT<T> cProperty(FbxProperty(this, &rData));
    cProperty.Set(defaultValue);
    rData.m_cDefault = rData.m_cValue;
    return cProperty;
}
} // namespace fbxsdk
