#include "platform/fbx/FbxRecord.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace fbxsdk
{
namespace
{
const std::string c_strEmpty;

std::int64_t SaturatedInt64(double dValue)
{
    if (std::isnan(dValue))
        return 0;
    if (dValue >= 9223372036854775807.0)
        return std::numeric_limits<std::int64_t>::max();
    if (dValue <= -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(dValue);
}

template <class TOut, class TIn>
bool Convert(const std::vector<TIn>& vIn, std::vector<TOut>& vOut)
{
    vOut.resize(vIn.size());
    for (std::size_t i = 0; i < vIn.size(); ++i)
    {
        if constexpr (std::is_integral_v<TOut> && !std::is_integral_v<TIn>)
        {
            const double d = static_cast<double>(vIn[i]);
            if (!(d >= static_cast<double>(std::numeric_limits<TOut>::min()) &&
                  d <= static_cast<double>(std::numeric_limits<TOut>::max())))
                return false;
            vOut[i] = static_cast<TOut>(d);
        }
        else if constexpr (std::is_integral_v<TOut> && std::is_integral_v<TIn> && sizeof(TOut) < sizeof(TIn))
        {
            if (vIn[i] < std::numeric_limits<TOut>::min() || vIn[i] > std::numeric_limits<TOut>::max())
                return false;
            vOut[i] = static_cast<TOut>(vIn[i]);
        }
        else
        {
            vOut[i] = static_cast<TOut>(vIn[i]);
        }
    }
    return true;
}
} // namespace

CFbxValue CFbxValue::Int16(std::int16_t iValue)
{
    CFbxValue c;
    c.m_eType = eInt16;
    c.m_data = std::int64_t(iValue);
    return c;
}

CFbxValue CFbxValue::Bool(bool bValue)
{
    CFbxValue c;
    c.m_eType = eBool;
    c.m_data = std::int64_t(bValue ? 1 : 0);
    return c;
}

CFbxValue CFbxValue::Int32(std::int32_t iValue)
{
    CFbxValue c;
    c.m_eType = eInt32;
    c.m_data = std::int64_t(iValue);
    return c;
}

CFbxValue CFbxValue::Int64(std::int64_t iValue)
{
    CFbxValue c;
    c.m_eType = eInt64;
    c.m_data = iValue;
    return c;
}

CFbxValue CFbxValue::Float(float fValue)
{
    CFbxValue c;
    c.m_eType = eFloat;
    c.m_data = double(fValue);
    return c;
}

CFbxValue CFbxValue::Double(double dValue)
{
    CFbxValue c;
    c.m_eType = eDouble;
    c.m_data = dValue;
    return c;
}

CFbxValue CFbxValue::String(std::string strValue)
{
    CFbxValue c;
    c.m_eType = eString;
    c.m_data = std::move(strValue);
    return c;
}

CFbxValue CFbxValue::Raw(std::string strBytes)
{
    CFbxValue c;
    c.m_eType = eRaw;
    c.m_data = std::move(strBytes);
    return c;
}

CFbxValue CFbxValue::FloatArray(std::vector<float> vValues)
{
    CFbxValue c;
    c.m_eType = eFloatArray;
    c.m_data = std::move(vValues);
    return c;
}

CFbxValue CFbxValue::DoubleArray(std::vector<double> vValues)
{
    CFbxValue c;
    c.m_eType = eDoubleArray;
    c.m_data = std::move(vValues);
    return c;
}

CFbxValue CFbxValue::Int32Array(std::vector<std::int32_t> vValues)
{
    CFbxValue c;
    c.m_eType = eInt32Array;
    c.m_data = std::move(vValues);
    return c;
}

CFbxValue CFbxValue::Int64Array(std::vector<std::int64_t> vValues)
{
    CFbxValue c;
    c.m_eType = eInt64Array;
    c.m_data = std::move(vValues);
    return c;
}

CFbxValue CFbxValue::BoolArray(std::vector<std::uint8_t> vValues)
{
    CFbxValue c;
    c.m_eType = eBoolArray;
    c.m_data = std::move(vValues);
    return c;
}

bool CFbxValue::IsNumber() const
{
    switch (m_eType)
    {
        case eInt16:
        case eBool:
        case eInt32:
        case eInt64:
        case eFloat:
        case eDouble:
            return true;
        default:
            return false;
    }
}

bool CFbxValue::IsArray() const
{
    switch (m_eType)
    {
        case eFloatArray:
        case eDoubleArray:
        case eInt32Array:
        case eInt64Array:
        case eBoolArray:
            return true;
        default:
            return false;
    }
}

std::int64_t CFbxValue::GetInt64() const
{
    if (const auto* pInt = std::get_if<std::int64_t>(&m_data))
        return *pInt;
    if (const auto* pDouble = std::get_if<double>(&m_data))
        return SaturatedInt64(*pDouble);
    return 0;
}

double CFbxValue::GetDouble() const
{
    if (const auto* pDouble = std::get_if<double>(&m_data))
        return *pDouble;
    if (const auto* pInt = std::get_if<std::int64_t>(&m_data))
        return static_cast<double>(*pInt);
    return 0.0;
}

const std::string& CFbxValue::GetString() const
{
    if (const auto* pText = std::get_if<std::string>(&m_data))
        return *pText;
    return c_strEmpty;
}

std::size_t CFbxValue::GetArraySize() const
{
    return std::visit(
        [](const auto& value) -> std::size_t
        {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, double> ||
                          std::is_same_v<T, std::string>)
                return 0;
            else
                return value.size();
        },
        m_data);
}

template <class T>
bool CFbxValue::CopyArray(std::vector<T>& vOut) const
{
    return std::visit(
        [&vOut](const auto& value) -> bool
        {
            using V = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<V, std::int64_t> || std::is_same_v<V, double> ||
                          std::is_same_v<V, std::string>)
            {
                vOut.clear();
                return false;
            }
            else
            {
                if (!Convert(value, vOut))
                {
                    vOut.clear();
                    return false;
                }
                return true;
            }
        },
        m_data);
}

bool CFbxValue::GetArray(std::vector<double>& vOut) const
{
    return CopyArray(vOut);
}

bool CFbxValue::GetArray(std::vector<float>& vOut) const
{
    return CopyArray(vOut);
}

bool CFbxValue::GetArray(std::vector<int>& vOut) const
{
    return CopyArray(vOut);
}

bool CFbxValue::GetArray(std::vector<std::int64_t>& vOut) const
{
    return CopyArray(vOut);
}

bool CFbxValue::operator==(const CFbxValue& other) const
{
    return m_eType == other.m_eType && m_data == other.m_data;
}

const CFbxValue& CFbxRecord::GetValue(std::size_t nIndex) const
{
    static const CFbxValue c_cNone;
    return nIndex < m_vValues.size() ? m_vValues[nIndex] : c_cNone;
}

CFbxRecord& CFbxRecord::AddValue(CFbxValue cValue)
{
    m_vValues.push_back(std::move(cValue));
    return *this;
}

const CFbxRecord* CFbxRecord::FindChild(std::string_view strName) const
{
    for (const CFbxRecord& cChild : m_vChildren)
    {
        if (cChild.m_strName == strName)
            return &cChild;
    }
    return nullptr;
}

CFbxRecord* CFbxRecord::FindChild(std::string_view strName)
{
    return const_cast<CFbxRecord*>(static_cast<const CFbxRecord*>(this)->FindChild(strName));
}

CFbxRecord& CFbxRecord::AddChild(std::string strName)
{
    m_vChildren.emplace_back(std::move(strName));
    return m_vChildren.back();
}

std::string CFbxRecordTree::DescribePosition(const CFbxRecord& cRecord) const
{
    return (m_bText ? "line " : "offset ") + std::to_string(cRecord.GetPosition());
}
} // namespace fbxsdk
