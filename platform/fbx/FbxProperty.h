#pragma once
// Properties of FBX objects: the "P" records of a file, each a named, typed value that may be
// animatable (curve nodes of an animation layer connect to it) and to which objects may connect (a
// texture to a material's colour, a curve to a curve node's channel). An object owns its properties;
// FbxProperty is a light handle to one of them, valid while its object lives, and FbxPropertyT a
// handle with a value type. Get converts between numeric kinds (a double property read as int is cut
// towards zero; vectors give their first elements); Set stores the value in the property's own kind.

#include "platform/fbx/FbxTime.h"
#include "platform/fbx/FbxTypes.h"

#include <string>
#include <vector>

namespace fbxsdk
{
class FbxAnimCurve;
class FbxAnimCurveNode;
class FbxAnimLayer;
class FbxObject;

// A property's value in every kind's storage: integers (bool, int, enum, 64-bit, time ticks) in
// m_iValue, floating kinds in m_vValues (1, 2, 3, 4 or 16 doubles), texts in m_strValue.
struct SFbxPropertyValue
{
    std::int64_t m_iValue = 0;
    std::vector<double> m_vValues;
    std::string m_strValue;

    bool operator==(const SFbxPropertyValue& o) const
    {
        return m_iValue == o.m_iValue && m_vValues == o.m_vValues && m_strValue == o.m_strValue;
    }
    bool operator!=(const SFbxPropertyValue& o) const { return !(*this == o); }
};

struct SFbxPropertyData
{
    std::string m_strName;
    // The two type words of the file's "P" record ("Lcl Translation", "Lcl Translation" or
    // "double", "Number") and its flags ("A" animatable, "+" animated, "U" user, "H" hidden).
    std::string m_strTypeName;
    std::string m_strLabel;
    std::string m_strFlags;
    EFbxType m_eType = eFbxUndefined;
    SFbxPropertyValue m_cValue;
    // The class's default; properties at their default need not be written.
    SFbxPropertyValue m_cDefault;
    // True for properties that the object's class does not define (user or file properties).
    bool m_bDynamic = false;
    // Objects connected to this property (object-to-property connections), in connection order.
    std::vector<FbxObject*> m_vSrcObjects;
};

class FbxProperty
{
public:
    FbxProperty() = default;
    FbxProperty(FbxObject* pObject, SFbxPropertyData* pData) : m_pObject(pObject), m_pData(pData) {}

    bool IsValid() const { return m_pData != nullptr; }
    const char* GetName() const;
    EFbxType GetPropertyDataType() const;
    const char* GetTypeName() const;
    FbxObject* GetFbxObject() const { return m_pObject; }

    bool IsAnimatable() const;
    void SetAnimatable(bool bAnimatable);
    bool IsUserDefined() const;

    template <class T>
    T Get() const;
    template <class T>
    bool Set(const T& value);

    // Objects connected to the property.
    int GetSrcObjectCount() const;
    FbxObject* GetSrcObject(int i = 0) const;
    template <class T>
    int GetSrcObjectCount() const;
    template <class T>
    T* GetSrcObject(int i = 0) const;
    // The first source of class T with that name.
    template <class T>
    T* FindSrcObject(const char* pName) const;
    bool ConnectSrcObject(FbxObject* pObject);
    bool DisconnectSrcObject(FbxObject* pObject);

    // The curve node of the layer connected to this property; with bCreate one is made (with one
    // channel per value of the property) when there is none and the property is animatable.
    FbxAnimCurveNode* GetCurveNode(FbxAnimLayer* pLayer, bool bCreate = false);
    // The curve of a channel of that curve node: the first channel, or the one named (for example
    // "X", or the property's own name for one-value properties). pName names the property of
    // another object's curve node and must be this property's name or null. With bCreate the node
    // and the curve are made when missing.
    FbxAnimCurve* GetCurve(FbxAnimLayer* pLayer, bool bCreate = false);
    FbxAnimCurve* GetCurve(FbxAnimLayer* pLayer, const char* pName, const char* pChannel = nullptr,
                           bool bCreate = false);
    bool IsAnimated(FbxAnimLayer* pLayer = nullptr) const;

    bool operator==(const FbxProperty& o) const { return m_pData == o.m_pData; }
    bool operator!=(const FbxProperty& o) const { return m_pData != o.m_pData; }

    SFbxPropertyData* GetData() const { return m_pData; }

protected:
    FbxObject* m_pObject = nullptr;
    SFbxPropertyData* m_pData = nullptr;
};

template <>
bool FbxProperty::Get<bool>() const;
template <>
int FbxProperty::Get<int>() const;
template <>
FbxLongLong FbxProperty::Get<FbxLongLong>() const;
template <>
FbxULongLong FbxProperty::Get<FbxULongLong>() const;
template <>
float FbxProperty::Get<float>() const;
template <>
double FbxProperty::Get<double>() const;
template <>
FbxDouble2 FbxProperty::Get<FbxDouble2>() const;
template <>
FbxDouble3 FbxProperty::Get<FbxDouble3>() const;
template <>
FbxDouble4 FbxProperty::Get<FbxDouble4>() const;
template <>
FbxDouble4x4 FbxProperty::Get<FbxDouble4x4>() const;
template <>
FbxString FbxProperty::Get<FbxString>() const;
template <>
FbxTime FbxProperty::Get<FbxTime>() const;
template <>
bool FbxProperty::Set<bool>(const bool& value);
template <>
bool FbxProperty::Set<int>(const int& value);
template <>
bool FbxProperty::Set<FbxLongLong>(const FbxLongLong& value);
template <>
bool FbxProperty::Set<FbxULongLong>(const FbxULongLong& value);
template <>
bool FbxProperty::Set<float>(const float& value);
template <>
bool FbxProperty::Set<double>(const double& value);
template <>
bool FbxProperty::Set<FbxDouble2>(const FbxDouble2& value);
template <>
bool FbxProperty::Set<FbxDouble3>(const FbxDouble3& value);
template <>
bool FbxProperty::Set<FbxDouble4>(const FbxDouble4& value);
template <>
bool FbxProperty::Set<FbxDouble4x4>(const FbxDouble4x4& value);
template <>
bool FbxProperty::Set<FbxString>(const FbxString& value);
template <>
bool FbxProperty::Set<FbxTime>(const FbxTime& value);

template <class T>
class FbxPropertyT : public FbxProperty
{
public:
    FbxPropertyT() = default;
    FbxPropertyT(const FbxProperty& cProperty) : FbxProperty(cProperty) {}

    T Get() const { return FbxProperty::Get<T>(); }
    bool Set(const T& value) { return FbxProperty::Set<T>(value); }
    FbxPropertyT& operator=(const T& value)
    {
        Set(value);
        return *this;
    }
    operator T() const { return Get(); }
};
} // namespace fbxsdk
