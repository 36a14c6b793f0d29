/*
 * Reads and changes property values through handles that point at an SFbxPropertyData; handles to
 * the same data see the same value. The value sits in one of three stores, picked by the
 * property's kind: a 64-bit integer, a list of doubles or a string. The Get and Set
 * specialisations only choose a C++ type and mostly go through the helpers above them, which
 * convert between kinds. A Get that finds nothing suitable falls back to a zero, empty or default
 * value, whereas Set returns false when the kind cannot take the value. A null handle refuses
 * every Set.
 */
#include "platform/fbx/FbxProperty.h"

#include <cmath>
#include <limits>

namespace fbxsdk
{
namespace
{
// The number of doubles a floating kind holds; 0 for other kinds.
std::size_t FloatWidth(EFbxType eType)
{
    switch (eType)
    {
        case eFbxFloat:
        case eFbxDouble:
            return 1;
        case eFbxDouble2:
            return 2;
        case eFbxDouble3:
            return 3;
        case eFbxDouble4:
            return 4;
        case eFbxDouble4x4:
            return 16;
        default:
            return 0;
    }
}

// Truncates toward zero (-2.7 gives -2). NaN and values outside the range are handled first,
// because casting them to an integer is undefined in C++.
std::int64_t SaturatedInteger(double d)
{
    if (std::isnan(d))
        return 0;
    // As a double this literal rounds up to 2^63, the first value that no longer fits, so >=
    // catches exactly the values too large to cast.
    if (d >= 9223372036854775807.0)
        return std::numeric_limits<std::int64_t>::max();
    if (d <= -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

double FirstNumber(const SFbxPropertyData* pData)
{
    if (!pData)
        return 0.0;
    if (IsIntegerKind(pData->m_eType))
        return static_cast<double>(pData->m_cValue.m_iValue);
    // A tuple gives its first component, and a property without numbers reads as 0.
    return pData->m_cValue.m_vValues.empty() ? 0.0 : pData->m_cValue.m_vValues[0];
}

std::int64_t FirstInteger(const SFbxPropertyData* pData)
{
    if (!pData)
        return 0;
    // Integers skip the trip through double, which would round beyond 2^53: 9007199254740993 would
    // come back as 9007199254740992.
    if (IsIntegerKind(pData->m_eType))
        return pData->m_cValue.m_iValue;
    return SaturatedInteger(FirstNumber(pData));
}

// Copies as many components as both sides have: a three-number value read as FbxDouble4 sets the
// first three and leaves the last as T's constructor made it. An integer fills the first component
// only.
template <class T, int N>
T GetTuple(const SFbxPropertyData* pData)
{
    T v;
    if (!pData)
        return v;
    if (IsIntegerKind(pData->m_eType))
    {
        v[0] = static_cast<double>(pData->m_cValue.m_iValue);
        return v;
    }
    const std::vector<double>& vValues = pData->m_cValue.m_vValues;
    for (int i = 0; i < N && static_cast<std::size_t>(i) < vValues.size(); ++i)
        v[i] = vValues[static_cast<std::size_t>(i)];
    return v;
}

// bInteger tells which argument counts: iValue when true, dValue when false; the other is ignored.
// Integer kinds store the number saturated, single floating kinds store it as a double, and tuples
// and strings refuse it and stay unchanged.
bool SetNumber(SFbxPropertyData* pData, double dValue, std::int64_t iValue, bool bInteger)
{
    if (!pData)
        return false;
    if (IsIntegerKind(pData->m_eType))
    {
        std::int64_t i = bInteger ? iValue : SaturatedInteger(dValue);
        // A bool is kept as 0 or 1, so setting 5 reads back as 1 through Get<int> too.
        if (pData->m_eType == eFbxBool)
            i = i != 0 ? 1 : 0;
        pData->m_cValue.m_iValue = i;
        return true;
    }
    const std::size_t nWidth = FloatWidth(pData->m_eType);
    const double d = bInteger ? static_cast<double>(iValue) : dValue;
    if (nWidth == 1)
    {
        // A float property rounds to float precision at once, so 0.1 is stored as about
        // 0.1000000015 and a later Get<double> shows that.
        pData->m_cValue.m_vValues.assign(1, pData->m_eType == eFbxFloat ? static_cast<float>(d) : d);
        return true;
    }
    // A property of undefined kind takes a number only while it holds at most one; one that holds
    // a tuple is not cut down to a single number.
    if (pData->m_eType == eFbxUndefined && pData->m_cValue.m_vValues.size() <= 1)
    {
        pData->m_cValue.m_vValues.assign(1, d);
        return true;
    }
    return false;
}

// The width must match the kind exactly: a FbxDouble3 is refused by a four-number property. An
// undefined kind takes any width and may change its length this way.
template <class T, int N>
bool SetTuple(SFbxPropertyData* pData, const T& value)
{
    if (!pData)
        return false;
    const std::size_t nWidth = FloatWidth(pData->m_eType);
    if (nWidth != static_cast<std::size_t>(N) && pData->m_eType != eFbxUndefined)
        return false;
    pData->m_cValue.m_vValues.assign(value.mData, value.mData + N);
    return true;
}
} // namespace

const char* FbxProperty::GetName() const
{
    return m_pData ? m_pData->m_strName.c_str() : "";
}

EFbxType FbxProperty::GetPropertyDataType() const
{
    return m_pData ? m_pData->m_eType : eFbxUndefined;
}

const char* FbxProperty::GetTypeName() const
{
    return m_pData ? m_pData->m_strTypeName.c_str() : "";
}

bool FbxProperty::IsAnimatable() const
{
    return m_pData && m_pData->m_strFlags.find('A') != std::string::npos;
}

void FbxProperty::SetAnimatable(bool bAnimatable)
{
    // Leaving when nothing changes avoids a second 'A' and guarantees that the erase below finds
    // one; erasing at npos would throw. Flags "U" become "AU" and go back to "U".
    if (!m_pData || bAnimatable == IsAnimatable())
        return;
    if (bAnimatable)
        m_pData->m_strFlags.insert(m_pData->m_strFlags.begin(), 'A');
    else
        m_pData->m_strFlags.erase(m_pData->m_strFlags.find('A'), 1);
}

bool FbxProperty::IsUserDefined() const
{
    return m_pData && m_pData->m_strFlags.find('U') != std::string::npos;
}

// Tests the number before any truncation, so 0.5 is true although Get<int> gives 0 for it.
template <>
bool FbxProperty::Get<bool>() const
{
    return FirstNumber(m_pData) != 0.0;
}

// Clamps to the range of int instead of wrapping: 3000000000 reads as 2147483647.
template <>
int FbxProperty::Get<int>() const
{
    const std::int64_t i = FirstInteger(m_pData);
    if (i > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (i < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(i);
}

template <>
FbxLongLong FbxProperty::Get<FbxLongLong>() const
{
    return FirstInteger(m_pData);
}

// Reinterprets the signed store, the reverse of the cast in Set<FbxULongLong>: the largest
// unsigned value is stored as -1 in an integer property other than bool and reads back unchanged.
template <>
FbxULongLong FbxProperty::Get<FbxULongLong>() const
{
    return static_cast<FbxULongLong>(FirstInteger(m_pData));
}

template <>
float FbxProperty::Get<float>() const
{
    return static_cast<float>(FirstNumber(m_pData));
}

template <>
double FbxProperty::Get<double>() const
{
    return FirstNumber(m_pData);
}

template <>
FbxDouble2 FbxProperty::Get<FbxDouble2>() const
{
    return GetTuple<FbxDouble2, 2>(m_pData);
}

template <>
FbxDouble3 FbxProperty::Get<FbxDouble3>() const
{
    return GetTuple<FbxDouble3, 3>(m_pData);
}

template <>
FbxDouble4 FbxProperty::Get<FbxDouble4>() const
{
    return GetTuple<FbxDouble4, 4>(m_pData);
}

template <>
FbxDouble4x4 FbxProperty::Get<FbxDouble4x4>() const
{
    return GetTuple<FbxDouble4x4, 16>(m_pData);
}

// Returns the string store as it is; numbers are not formatted into text.
template <>
FbxString FbxProperty::Get<FbxString>() const
{
    return m_pData ? FbxString(m_pData->m_cValue.m_strValue) : FbxString();
}

template <>
FbxTime FbxProperty::Get<FbxTime>() const
{
    return FbxTime(FirstInteger(m_pData));
}

template <>
bool FbxProperty::Set<bool>(const bool& value)
{
    return SetNumber(m_pData, value ? 1.0 : 0.0, value ? 1 : 0, true);
}

template <>
bool FbxProperty::Set<int>(const int& value)
{
    return SetNumber(m_pData, value, value, true);
}

template <>
bool FbxProperty::Set<FbxLongLong>(const FbxLongLong& value)
{
    return SetNumber(m_pData, static_cast<double>(value), value, true);
}

template <>
bool FbxProperty::Set<FbxULongLong>(const FbxULongLong& value)
{
    return SetNumber(m_pData, static_cast<double>(value), static_cast<std::int64_t>(value), true);
}

template <>
bool FbxProperty::Set<float>(const float& value)
{
    return SetNumber(m_pData, value, 0, false);
}

template <>
bool FbxProperty::Set<double>(const double& value)
{
    return SetNumber(m_pData, value, 0, false);
}

template <>
bool FbxProperty::Set<FbxDouble2>(const FbxDouble2& value)
{
    return SetTuple<FbxDouble2, 2>(m_pData, value);
}

template <>
bool FbxProperty::Set<FbxDouble3>(const FbxDouble3& value)
{
    return SetTuple<FbxDouble3, 3>(m_pData, value);
}

template <>
bool FbxProperty::Set<FbxDouble4>(const FbxDouble4& value)
{
    return SetTuple<FbxDouble4, 4>(m_pData, value);
}

template <>
bool FbxProperty::Set<FbxDouble4x4>(const FbxDouble4x4& value)
{
    return SetTuple<FbxDouble4x4, 16>(m_pData, value);
}

// Takes strings for the string kind only; even an undefined kind, which accepts numbers and
// tuples, refuses them.
template <>
bool FbxProperty::Set<FbxString>(const FbxString& value)
{
    if (!m_pData || m_pData->m_eType != eFbxString)
        return false;
    m_pData->m_cValue.m_strValue = value.Str();
    return true;
}

template <>
bool FbxProperty::Set<FbxTime>(const FbxTime& value)
{
    // Goes in as an integer, so an integer store keeps the time's count exactly instead of
    // rounding it through double.
    return SetNumber(m_pData, static_cast<double>(value.Get()), value.Get(), true);
}

int FbxProperty::GetSrcObjectCount() const
{
    return m_pData ? static_cast<int>(m_pData->m_vSrcObjects.size()) : 0;
}

FbxObject* FbxProperty::GetSrcObject(int i) const
{
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    if (!m_pData || i < 0 || static_cast<std::size_t>(i) >= m_pData->m_vSrcObjects.size())
        return nullptr;
    return m_pData->m_vSrcObjects[static_cast<std::size_t>(i)];
}
} // namespace fbxsdk
