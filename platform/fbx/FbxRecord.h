#pragma once
// The record tree of an FBX file: every file, binary or text, is a list of named records, each with a
// list of typed values and a list of nested records. The readers build this tree from a file and the
// binary writer turns it back into bytes; the scene objects (FbxScene and the classes around it) are
// read from and written to it. Values keep the type they were stored with (the one-letter codes of the
// binary form); the accessors convert between numeric types so that readers of the tree need not care
// whether a number came from a binary file or from text.
//
// An array value either holds its numbers or views numbers held elsewhere (DoubleArrayView,
// Int32ArrayView) or made by a source as they are read (Int32SourceView): the scene writer views a
// mesh's large arrays instead of copying them, so such a tree is only valid while the objects it was
// written from live and stay unchanged.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fbxsdk
{
// 32-bit integers that are made as they are read instead of being held: an array value that views a
// source (CFbxValue::Int32SourceView) asks it for stretches of its numbers as a file is written, on
// several threads at once for stretches that do not overlap.
class CFbxInt32Source
{
public:
    virtual ~CFbxInt32Source() = default;
    // The count of numbers; the same on every call.
    virtual std::size_t GetCount() const = 0;
    // Numbers [nFirst, nFirst + nCount) (within the count) to pOut, which has no alignment of its own
    // (the bytes of a file): the same numbers on every call.
    virtual void Copy(std::size_t nFirst, std::size_t nCount, void* pOut) const = 0;
};

class CFbxValue
{
public:
    // The type codes of the binary form.
    enum EType : char
    {
        eInt16 = 'Y',
        eBool = 'C',
        eInt32 = 'I',
        eFloat = 'F',
        eDouble = 'D',
        eInt64 = 'L',
        eString = 'S',
        eRaw = 'R',
        eFloatArray = 'f',
        eDoubleArray = 'd',
        eInt64Array = 'l',
        eInt32Array = 'i',
        eBoolArray = 'b'
    };

    CFbxValue() = default;
    static CFbxValue Int16(std::int16_t iValue);
    static CFbxValue Bool(bool bValue);
    static CFbxValue Int32(std::int32_t iValue);
    static CFbxValue Int64(std::int64_t iValue);
    static CFbxValue Float(float fValue);
    static CFbxValue Double(double dValue);
    static CFbxValue String(std::string strValue);
    static CFbxValue Raw(std::string strBytes);
    static CFbxValue FloatArray(std::vector<float> vValues);
    static CFbxValue DoubleArray(std::vector<double> vValues);
    static CFbxValue Int32Array(std::vector<std::int32_t> vValues);
    static CFbxValue Int64Array(std::vector<std::int64_t> vValues);
    static CFbxValue BoolArray(std::vector<std::uint8_t> vValues);
    // nCount doubles viewed in place: groups of nWidth from the starts of groups of nStride doubles
    // (nWidth <= nStride), so that the first three of each four make the view of an array of points.
    static CFbxValue DoubleArrayView(const double* pValues, std::size_t nCount, std::size_t nWidth,
                                     std::size_t nStride);
    static CFbxValue Int32ArrayView(const std::int32_t* pValues, std::size_t nCount);
    // Doubles made from float fields of records viewed in place: nRecords groups of nWidth (1 to 4)
    // numbers, number k of group r the float at byte pOffsets[k] of the record at pRecords + r * nStride.
    static CFbxValue FloatFieldsView(const void* pRecords, std::size_t nRecords, std::size_t nStride,
                                     const std::uint16_t* pOffsets, std::size_t nWidth);
    // The corners of polygons as files store them, viewed in place: nCorners control points, each
    // polygon's last one as -1 - its point; pStarts holds the first corner of each of nPolygons polygons.
    static CFbxValue PolygonIndexView(const std::int32_t* pCorners, std::size_t nCorners,
                                      const std::int32_t* pStarts, std::size_t nPolygons);
    // The numbers of a source, made as they are read; the source must live unchanged while the value
    // is read.
    static CFbxValue Int32SourceView(const CFbxInt32Source& rSource);

    EType GetType() const { return m_eType; }
    bool IsNumber() const;
    bool IsText() const { return m_eType == eString || m_eType == eRaw; }
    bool IsArray() const;

    // A scalar number (booleans as 0 or 1); 0 for texts and arrays. GetInt64 cuts floating values
    // towards zero and saturates them at the range of 64-bit integers.
    std::int64_t GetInt64() const;
    double GetDouble() const;
    // The text or raw bytes; empty for numbers and arrays.
    const std::string& GetString() const;

    // The element count of an array, 0 for scalars.
    std::size_t GetArraySize() const;
    // The array's elements converted to the wanted type; false when the value is not an array of
    // numbers or, for integers, an element does not fit.
    bool GetArray(std::vector<double>& vOut) const;
    bool GetArray(std::vector<float>& vOut) const;
    bool GetArray(std::vector<int>& vOut) const;
    bool GetArray(std::vector<std::int64_t>& vOut) const;

    // The bytes of one element of an array type (0 for scalars and texts).
    std::size_t GetElementSize() const;
    // The array's elements one after the other as the host stores them, or null when they are not
    // (a view of groups with gaps between them) or for scalars.
    const void* GetContiguousData() const;
    // Elements [nFirst, nFirst + nCount) of an array, as the host stores them, to pOut (which holds
    // nCount * GetElementSize() bytes); nothing for scalars.
    void CopyElements(std::size_t nFirst, std::size_t nCount, void* pOut) const;

    // The stored vectors themselves, null unless the value holds exactly that type (views hold none).
    const std::vector<double>* GetDoubles() const { return std::get_if<std::vector<double>>(&m_data); }
    const std::vector<float>* GetFloats() const { return std::get_if<std::vector<float>>(&m_data); }
    const std::vector<std::int32_t>* GetInt32s() const
    {
        return std::get_if<std::vector<std::int32_t>>(&m_data);
    }
    const std::vector<std::int64_t>* GetInt64s() const
    {
        return std::get_if<std::vector<std::int64_t>>(&m_data);
    }
    const std::vector<std::uint8_t>* GetBools() const
    {
        return std::get_if<std::vector<std::uint8_t>>(&m_data);
    }

    bool operator==(const CFbxValue& other) const;
    bool operator!=(const CFbxValue& other) const { return !(*this == other); }

private:
    // Numbers held elsewhere, of the value's element type: m_nCount of them in groups of m_nWidth, one
    // group at the start of every m_nStride.
    struct SView
    {
        const void* m_pData = nullptr;
        std::size_t m_nCount = 0;
        std::size_t m_nWidth = 1;
        std::size_t m_nStride = 1;
        // For polygon corners: the polygons' first corners, whose last corners are stored marked.
        const std::int32_t* m_pPolygonStarts = nullptr;
        std::size_t m_nPolygons = 0;
        // For float fields (FloatFieldsView): m_nStride counts bytes, and these are the fields' offsets.
        bool m_bFloatFields = false;
        std::uint16_t m_auiOffsets[4] = {};
        // For numbers made by a source (Int32SourceView): the source, which m_pData is then null beside.
        const CFbxInt32Source* m_pSource = nullptr;
        // Views compare by their numbers (CFbxValue::operator==), never by this.
        bool operator==(const SView&) const { return false; }
    };
    using Data =
        std::variant<std::int64_t, double, std::string, std::vector<float>, std::vector<double>,
                     std::vector<std::int32_t>, std::vector<std::int64_t>, std::vector<std::uint8_t>, SView>;
    // A value of the type holding data.
    static CFbxValue Of(EType eType, Data data);
    template <class T>
    bool CopyArray(std::vector<T>& vOut) const;
    // A view's numbers in a vector of their own type (the value unchanged when it is no view).
    CFbxValue Materialised() const;

    EType m_eType = eInt32;
    Data m_data = std::int64_t(0);
};

class CFbxRecord
{
public:
    CFbxRecord() = default;
    explicit CFbxRecord(std::string strName) : m_strName(std::move(strName)) {}

    const std::string& GetName() const { return m_strName; }
    void SetName(std::string strName) { m_strName = std::move(strName); }

    std::vector<CFbxValue>& GetValues() { return m_vValues; }
    const std::vector<CFbxValue>& GetValues() const { return m_vValues; }
    std::size_t GetValueCount() const { return m_vValues.size(); }
    // The value at an index; a shared empty value (type eInt32, 0) past the end.
    const CFbxValue& GetValue(std::size_t nIndex) const;
    CFbxRecord& AddValue(CFbxValue cValue);

    std::vector<CFbxRecord>& GetChildren() { return m_vChildren; }
    const std::vector<CFbxRecord>& GetChildren() const { return m_vChildren; }
    // The first nested record of that name, or null.
    const CFbxRecord* FindChild(std::string_view strName) const;
    CFbxRecord* FindChild(std::string_view strName);
    CFbxRecord& AddChild(std::string strName);

    // True when the record had a nested list in its file, even an empty one ("Name: {}"); records
    // with children always have one. Writers keep an empty list where this is set.
    bool HasNestedList() const { return m_bNestedList || !m_vChildren.empty(); }
    void SetNestedList(bool bNestedList) { m_bNestedList = bNestedList; }

    // Where the record starts in its file: the byte offset for binary files, the line for text files
    // (see CFbxRecordTree::IsText); 0 for records built in code.
    std::uint64_t GetPosition() const { return m_nPosition; }
    void SetPosition(std::uint64_t nPosition) { m_nPosition = nPosition; }

private:
    std::string m_strName;
    std::vector<CFbxValue> m_vValues;
    std::vector<CFbxRecord> m_vChildren;
    std::uint64_t m_nPosition = 0;
    bool m_bNestedList = false;
};

// A whole file: its version (7400 for 7.4) and top-level records.
class CFbxRecordTree
{
public:
    std::uint32_t GetVersion() const { return m_nVersion; }
    void SetVersion(std::uint32_t nVersion) { m_nVersion = nVersion; }
    // True when read from the text form; record positions are then lines.
    bool IsText() const { return m_bText; }
    void SetText(bool bText) { m_bText = bText; }

    // The top-level records, held as the children of a nameless root.
    CFbxRecord& GetRoot() { return m_cRoot; }
    const CFbxRecord& GetRoot() const { return m_cRoot; }

    // "offset 1234" or "line 56": where a record of this tree starts, for messages.
    std::string DescribePosition(const CFbxRecord& cRecord) const;

private:
    CFbxRecord m_cRoot;
    std::uint32_t m_nVersion = 7400;
    bool m_bText = false;
};
} // namespace fbxsdk
