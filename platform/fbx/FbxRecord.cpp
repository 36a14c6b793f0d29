/*
 * Keeps typed values in a variant and hands them out as numbers, texts, converted arrays or raw
 * element bytes, whether the value owns its numbers or views them. The factories pair a type code
 * with its storage through Of. Raw reads go through CopyElements, which copies contiguous storage
 * directly and otherwise picks the routine for the kind of view. Converting reads and comparisons
 * first turn a view into an owned vector, itself filled by CopyElements. Views keep pointers only,
 * so the viewed memory must outlive every read. Records add lookup by index and by name on top of
 * these values.
 */
#include "platform/fbx/FbxRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace fbxsdk
{
namespace
{
// GetString returns a reference, so its empty result needs an object that outlives the call.
const std::string c_strEmpty;

// Numbers [nFirst, nFirst + nCount) of a view of float fields, as doubles.
template <class TView>
void CopyFloatFields(const TView& sView, std::size_t nFirst, std::size_t nCount, char* pOut)
{
    const std::size_t nWidth = sView.m_nWidth;
    const std::size_t nStride = sView.m_nStride;
    // Records far apart are fetched some ahead: a pass reads a few bytes of each.
    constexpr std::size_t c_nAhead = 16;
    // With a width of 3, nFirst 7 starts in record 2 (7 / 3) at field 1 (7 % 3). The address is
    // kept as an integer because the prefetch below computes addresses beyond the last record,
    // which pointer arithmetic may not form.
    std::uintptr_t uiRecord = reinterpret_cast<std::uintptr_t>(sView.m_pData) + nFirst / nWidth * nStride;
    std::size_t nField = nFirst % nWidth;
    while (nCount > 0)
    {
        const char* pRecord = reinterpret_cast<const char*>(uiRecord);
        // This is only a hint and does not fault on an address past the end, so the last records
        // need no special case.
        __builtin_prefetch(
            reinterpret_cast<const char*>(uiRecord + c_nAhead * nStride + sView.m_auiOffsets[0]));
        for (; nField < nWidth && nCount > 0; ++nField, --nCount)
        {
            float fValue = 0.0f;
            // memcpy is used on both sides because neither the field inside its record nor the
            // output need be aligned for its type.
            std::memcpy(&fValue, pRecord + sView.m_auiOffsets[nField], sizeof(float));
            const double dValue = fValue;
            std::memcpy(pOut, &dValue, sizeof(double));
            pOut += sizeof(double);
        }
        // Only the first record can be entered part way; later ones start at their first field.
        nField = 0;
        uiRecord += nStride;
    }
}

// Corners [nFirst, nFirst + nCount) of a polygon view: each polygon's end marks the corner before it
// (a polygon without corners marks the one before it once more, as the marks always were).
template <class TView>
void CopyPolygonCorners(const TView& sView, std::size_t nFirst, std::size_t nCount, char* pOut)
{
    const std::int32_t* pCorners = static_cast<const std::int32_t*>(sView.m_pData);
    // The corners are copied plain first and then marked in the output, so the viewed array is
    // never changed.
    std::memcpy(pOut, pCorners + nFirst, nCount * sizeof(std::int32_t));
    const std::int32_t* pStarts = sView.m_pPolygonStarts;
    const std::size_t nPolygons = sView.m_nPolygons;
    const auto EndOf = [&](std::size_t p)
    { return p + 1 < nPolygons ? static_cast<std::size_t>(pStarts[p + 1]) : sView.m_nCount; };
    // The first polygon that ends past nFirst: its last corner is the first that can be in the range.
    std::size_t p =
        nPolygons == 0
            ? 0
            : static_cast<std::size_t>(
                  std::upper_bound(pStarts + 1, pStarts + nPolygons, static_cast<std::int64_t>(nFirst),
                                   [](std::int64_t n, std::int32_t i) { return n < i; }) -
                  (pStarts + 1));
    // With starts 0, 3, 7 and nFirst 3, the search over 3, 7 gives polygon 1: polygon 0 ends at 3,
    // so its last corner, 2, lies before the range. Of several equal ends the search takes the
    // first, so repeated marks on one corner fall in the same stretch, and copying in pieces gives
    // the same numbers as copying at once.
    for (; p < nPolygons; ++p)
    {
        const std::size_t nEnd = EndOf(p);
        // An end of 0 has no corner before it, and nEnd - 1 would wrap round to a huge index.
        if (nEnd == 0 || nEnd - 1 < nFirst)
            continue;
        // The starts must ascend: the binary search relies on it, and so does stopping here, since
        // later polygons end no earlier.
        if (nEnd - 1 >= nFirst + nCount)
            break;
        // The output is a file's bytes, with no alignment of its own.
        char* pCorner = pOut + (nEnd - 1 - nFirst) * sizeof(std::int32_t);
        std::int32_t nCorner = 0;
        std::memcpy(&nCorner, pCorner, sizeof(nCorner));
        // Point 5 becomes -6, and point 0 becomes -1, which a plain minus sign could not tell from
        // an unmarked 0. Applied twice, it gives the point back.
        nCorner = -nCorner - 1;
        std::memcpy(pCorner, &nCorner, sizeof(nCorner));
    }
}

// Casting a double outside the 64-bit range, or NaN, to an integer is undefined in C++, so those
// cases are settled before the cast.
std::int64_t SaturatedInt64(double dValue)
{
    if (std::isnan(dValue))
        return 0;
    // The literal rounds up to 2^63 as a double, the first value that does not fit, hence >= and
    // not >.
    if (dValue >= 9223372036854775807.0)
        return std::numeric_limits<std::int64_t>::max();
    if (dValue <= -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(dValue);
}

// Converts element by element and stops at the first that does not fit, leaving vOut partly
// filled; CopyArray clears it then.
template <class TOut, class TIn>
bool Convert(const std::vector<TIn>& vIn, std::vector<TOut>& vOut)
{
    vOut.resize(vIn.size());
    for (std::size_t i = 0; i < vIn.size(); ++i)
    {
        if constexpr (std::is_integral_v<TOut> && !std::is_integral_v<TIn>)
        {
            const double d = static_cast<double>(vIn[i]);
            // Written as a negated range test so that NaN, which fails both comparisons, is
            // refused as well. For 32-bit integers 3.9 passes and is cut to 3, while 2147483648.0
            // is refused.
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
            // Same-size and widening integers and all floating targets come here without a range
            // test. A 64-bit integer beyond 2^53 may be rounded when it becomes a double.
            vOut[i] = static_cast<TOut>(vIn[i]);
        }
    }
    return true;
}
} // namespace

// Nothing checks that eType suits the alternative in data, so each factory must pass a matching
// pair; GetElementSize and CopyElements rely on it.
CFbxValue CFbxValue::Of(EType eType, Data data)
{
    CFbxValue c;
    c.m_eType = eType;
    c.m_data = std::move(data);
    return c;
}

CFbxValue CFbxValue::Int16(std::int16_t iValue)
{
    // Scalar integers of every width, and booleans, share the 64-bit alternative; only the type
    // code remembers the original width.
    return Of(eInt16, std::int64_t(iValue));
}

CFbxValue CFbxValue::Bool(bool bValue)
{
    return Of(eBool, std::int64_t(bValue ? 1 : 0));
}

CFbxValue CFbxValue::Int32(std::int32_t iValue)
{
    return Of(eInt32, std::int64_t(iValue));
}

CFbxValue CFbxValue::Int64(std::int64_t iValue)
{
    return Of(eInt64, iValue);
}

CFbxValue CFbxValue::Float(float fValue)
{
    return Of(eFloat, double(fValue));
}

CFbxValue CFbxValue::Double(double dValue)
{
    return Of(eDouble, dValue);
}

CFbxValue CFbxValue::String(std::string strValue)
{
    return Of(eString, std::move(strValue));
}

CFbxValue CFbxValue::Raw(std::string strBytes)
{
    // Raw bytes use the same string storage as texts, so only the type code tells them apart, and
    // equality depends on it.
    return Of(eRaw, std::move(strBytes));
}

CFbxValue CFbxValue::FloatArray(std::vector<float> vValues)
{
    return Of(eFloatArray, std::move(vValues));
}

CFbxValue CFbxValue::DoubleArray(std::vector<double> vValues)
{
    return Of(eDoubleArray, std::move(vValues));
}

CFbxValue CFbxValue::Int32Array(std::vector<std::int32_t> vValues)
{
    return Of(eInt32Array, std::move(vValues));
}

CFbxValue CFbxValue::Int64Array(std::vector<std::int64_t> vValues)
{
    return Of(eInt64Array, std::move(vValues));
}

CFbxValue CFbxValue::BoolArray(std::vector<std::uint8_t> vValues)
{
    return Of(eBoolArray, std::move(vValues));
}

CFbxValue CFbxValue::DoubleArrayView(const double* pValues, std::size_t nCount, std::size_t nWidth,
                                     std::size_t nStride)
{
    // A zero width becomes 1 because CopyElements divides by it. With width 3 and stride 4,
    // elements 0 to 2 are doubles 0 to 2 and element 3 is double 4.
    return Of(eDoubleArray,
              SView{pValues, nCount, nWidth == 0 ? 1 : nWidth, nStride < nWidth ? nWidth : nStride});
}

CFbxValue CFbxValue::Int32ArrayView(const std::int32_t* pValues, std::size_t nCount)
{
    return Of(eInt32Array, SView{pValues, nCount, 1, 1});
}

CFbxValue CFbxValue::FloatFieldsView(const void* pRecords, std::size_t nRecords, std::size_t nStride,
                                     const std::uint16_t* pOffsets, std::size_t nWidth)
{
    // The count is in numbers, not records: 10 records of width 3 give 30. The stride here is in
    // bytes, unlike that of the other views.
    SView sView{pRecords, nRecords * nWidth, nWidth, nStride};
    sView.m_bFloatFields = true;
    // The offsets are copied into the view, which has room for four, so pOffsets need not outlive
    // this call, while the records must.
    for (std::size_t k = 0; k < nWidth && k < 4; ++k)
        sView.m_auiOffsets[k] = pOffsets[k];
    return Of(eDoubleArray, sView);
}

CFbxValue CFbxValue::PolygonIndexView(const std::int32_t* pCorners, std::size_t nCorners,
                                      const std::int32_t* pStarts, std::size_t nPolygons)
{
    // Width and stride are equal here, as in a plain view; the non-null pStarts is what keeps
    // GetContiguousData from handing out the unmarked corners.
    return Of(eInt32Array, SView{pCorners, nCorners, 1, 1, pStarts, nPolygons});
}

CFbxValue CFbxValue::Int32SourceView(const CFbxInt32Source& rSource)
{
    // The data pointer stays null, so reads have to go through the source.
    SView sView{nullptr, rSource.GetCount(), 1, 1};
    sView.m_pSource = &rSource;
    return Of(eInt32Array, sView);
}

// The size follows the value's type, not the memory a view reads: a float fields view gives 8,
// since its floats come out as doubles.
std::size_t CFbxValue::GetElementSize() const
{
    switch (m_eType)
    {
        case eFloatArray:
            return sizeof(float);
        case eDoubleArray:
            return sizeof(double);
        case eInt32Array:
            return sizeof(std::int32_t);
        case eInt64Array:
            return sizeof(std::int64_t);
        case eBoolArray:
            return sizeof(std::uint8_t);
        default:
            return 0;
    }
}

const void* CFbxValue::GetContiguousData() const
{
    return std::visit(
        [](const auto& value) -> const void*
        {
            using T = std::decay_t<decltype(value)>;
            // Every alternative must compile in this visitor, so the cases are told apart by type
            // at compile time. A view qualifies only when its groups have no gaps and its numbers
            // need no marking, widening or making.
            if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, double> ||
                          std::is_same_v<T, std::string>)
                return nullptr;
            else if constexpr (std::is_same_v<T, SView>)
                return value.m_nWidth == value.m_nStride && value.m_pPolygonStarts == nullptr &&
                               !value.m_bFloatFields && value.m_pSource == nullptr
                           ? value.m_pData
                           : nullptr;
            else
                return value.data();
        },
        m_data);
}

// The range is not checked against the array's size; the caller must keep nFirst + nCount within
// GetArraySize.
void CFbxValue::CopyElements(std::size_t nFirst, std::size_t nCount, void* pOut) const
{
    const std::size_t nSize = GetElementSize();
    if (nCount == 0 || nSize == 0)
        return;
    if (const void* pContiguous = GetContiguousData())
    {
        std::memcpy(pOut, static_cast<const char*>(pContiguous) + nFirst * nSize, nCount * nSize);
        return;
    }
    const SView* pView = std::get_if<SView>(&m_data);
    if (pView == nullptr)
        return;
    // The special views must be handled before the group copy below, which counts the stride in
    // elements and reads m_pData directly: float fields have a byte stride, and a source has no
    // data pointer.
    if (pView->m_pPolygonStarts != nullptr)
    {
        CopyPolygonCorners(*pView, nFirst, nCount, static_cast<char*>(pOut));
        return;
    }
    if (pView->m_bFloatFields)
    {
        CopyFloatFields(*pView, nFirst, nCount, static_cast<char*>(pOut));
        return;
    }
    if (pView->m_pSource != nullptr)
    {
        pView->m_pSource->Copy(nFirst, nCount, pOut);
        return;
    }
    // Group by group: the rest of the first group, whole groups, then the start of the last.
    const char* pFrom = static_cast<const char*>(pView->m_pData);
    char* pTo = static_cast<char*>(pOut);
    // With width 3, stride 4, nFirst 4 and nCount 4, this starts in group 1 at position 1: it
    // takes doubles 5 and 6, then 8 and 9 from group 2.
    std::size_t nGroup = nFirst / pView->m_nWidth;
    std::size_t nIn = nFirst % pView->m_nWidth;
    while (nCount > 0)
    {
        const std::size_t nTake = std::min(nCount, pView->m_nWidth - nIn);
        std::memcpy(pTo, pFrom + (nGroup * pView->m_nStride + nIn) * nSize, nTake * nSize);
        pTo += nTake * nSize;
        nCount -= nTake;
        nIn = 0;
        ++nGroup;
    }
}

CFbxValue CFbxValue::Materialised() const
{
    const SView* pView = std::get_if<SView>(&m_data);
    if (pView == nullptr)
        return *this;
    CFbxValue c;
    c.m_eType = m_eType;
    if (m_eType == eDoubleArray)
    {
        std::vector<double> v(pView->m_nCount);
        CopyElements(0, v.size(), v.data());
        c.m_data = std::move(v);
    }
    else
    {
        // Views are built only with the double and 32-bit integer array types, so whatever is not
        // double is 32-bit here.
        std::vector<std::int32_t> v(pView->m_nCount);
        CopyElements(0, v.size(), v.data());
        c.m_data = std::move(v);
    }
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
    // NaN reads as 0, and -2.7 as -2.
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
            else if constexpr (std::is_same_v<T, SView>)
                return value.m_nCount;
            else
                return value.size();
        },
        m_data);
}

template <class T>
bool CFbxValue::CopyArray(std::vector<T>& vOut) const
{
    // The owned copy holds no view, so this calls itself only once. The SView case in the visitor
    // below is there because std::visit must handle every alternative.
    if (std::holds_alternative<SView>(m_data))
        return Materialised().CopyArray(vOut);
    return std::visit(
        [&vOut](const auto& value) -> bool
        {
            using V = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<V, std::int64_t> || std::is_same_v<V, double> ||
                          std::is_same_v<V, std::string> || std::is_same_v<V, SView>)
            {
                vOut.clear();
                return false;
            }
            else
            {
                // On failure the output is emptied, so a caller never sees a half-converted array.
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
    // Two views never compare equal as stored, so both sides become owned vectors first, which
    // copies whole arrays. The types must still match: a float array differs from a double array
    // with the same numbers.
    if (std::holds_alternative<SView>(m_data) || std::holds_alternative<SView>(other.m_data))
        return Materialised() == other.Materialised();
    return m_eType == other.m_eType && m_data == other.m_data;
}

const CFbxValue& CFbxRecord::GetValue(std::size_t nIndex) const
{
    // Static, so the reference returned for an index past the end stays valid after the call.
    static const CFbxValue c_cNone;
    return nIndex < m_vValues.size() ? m_vValues[nIndex] : c_cNone;
}

CFbxRecord& CFbxRecord::AddValue(CFbxValue cValue)
{
    m_vValues.push_back(std::move(cValue));
    // Returns this record, so calls can be chained; AddChild returns the new child instead.
    return *this;
}

const CFbxRecord* CFbxRecord::FindChild(std::string_view strName) const
{
    // A linear search in stored order, so with repeated names the earliest record wins.
    for (const CFbxRecord& cChild : m_vChildren)
    {
        if (cChild.m_strName == strName)
            return &cChild;
    }
    return nullptr;
}

CFbxRecord* CFbxRecord::FindChild(std::string_view strName)
{
    // Shares the const search; casting const away is allowed because this record is not const
    // here.
    return const_cast<CFbxRecord*>(static_cast<const CFbxRecord*>(this)->FindChild(strName));
}

CFbxRecord& CFbxRecord::AddChild(std::string strName)
{
    // Growing the vector may move the children, so a reference from an earlier AddChild or
    // FindChild must not be used after another child is added to the same record.
    m_vChildren.emplace_back(std::move(strName));
    return m_vChildren.back();
}

std::string CFbxRecordTree::DescribePosition(const CFbxRecord& cRecord) const
{
    // The record holds only a number; the tree's text flag decides its unit, so the record must
    // come from this tree.
    return (m_bText ? "line " : "offset ") + std::to_string(cRecord.GetPosition());
}
} // namespace fbxsdk
