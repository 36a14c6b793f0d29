#pragma once
// Alembic archives on the Ogawa container (OgawaWriter.h), written as the public description of the
// format lays them out: the root group holds the archive version, the library version, the top object,
// the archive metadata, the time samplings and the indexed metadata. Objects hold a compound of
// properties and child objects; properties are compounds, scalars or arrays of plain values with an
// extent. Samples are written as they are set; object and property headers when the archive closes.
//
// A sample equal to the one before it is not stored again (the first and last changed indices tell a
// reader where the stored ones stand), and a sample whose bytes were stored before, by any property,
// points at those bytes through its 16-byte key (AbcDigest.h), which opens every stored sample.
//
// Names of objects and properties must be unique among their siblings, non-empty and free of "/": a
// name that breaks the rule is refused and fails the archive, as does any failed write. The first
// failure is kept (getError) and close then reports it.

#include "platform/alembic/AbcDigest.h"
#include "platform/alembic/OgawaWriter.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dvabc
{
// The version of the archive layout and of the library release whose layout this writer follows.
constexpr std::int32_t c_iArchiveVersion = 0;
constexpr std::int32_t c_iLibraryVersion = 10709;

enum class EPod : std::uint8_t
{
    Bool,
    Uint8,
    Int8,
    Uint16,
    Int16,
    Uint32,
    Int32,
    Uint64,
    Int64,
    Float16,
    Float32,
    Float64,
    String,
};

// The bytes of one value; 0 for strings.
std::size_t PodSize(EPod ePod);

struct DataType
{
    EPod m_ePod = EPod::Float32;
    std::uint8_t m_uiExtent = 1;
};

// "key=value;key=value", in the order the keys were first set.
class MetaData
{
public:
    // Keys and values may not hold ";", keys not "=" either, and a key is not empty; false otherwise.
    bool set(const std::string& strKey, const std::string& strValue);
    std::string get(const std::string& strKey) const;
    // Kept as the keys are set.
    const std::string& serialize() const { return m_strText; }
    bool empty() const { return m_vEntries.empty(); }

private:
    std::vector<std::pair<std::string, std::string>> m_vEntries;
    std::string m_strText;
};

// A uniform time sampling: a sample every m_dTimePerCycle seconds from m_dStartTime.
struct TimeSampling
{
    double m_dTimePerCycle = 1.0;
    double m_dStartTime = 0.0;
};

struct SArchiveState;
struct SObjectNode;
struct SPropertyNode;

// A counted reference to an archive's state, held by the archive and by every handle made from it; the
// state lasts while any of them is left. An archive and its handles belong to one thread (the export's),
// so the count is a plain number: making and dropping the many handles of a large archive costs no
// atomic operation.
class CArchiveRef
{
public:
    CArchiveRef() = default;
    CArchiveRef(const CArchiveRef& cOther) : m_pState(cOther.m_pState), m_pHolders(cOther.m_pHolders)
    {
        if (m_pHolders != nullptr)
            ++*m_pHolders;
    }
    CArchiveRef(CArchiveRef&& cOther) noexcept : m_pState(cOther.m_pState), m_pHolders(cOther.m_pHolders)
    {
        cOther.m_pState = nullptr;
        cOther.m_pHolders = nullptr;
    }
    CArchiveRef& operator=(CArchiveRef cOther) noexcept
    {
        std::swap(m_pState, cOther.m_pState);
        std::swap(m_pHolders, cOther.m_pHolders);
        return *this;
    }
    ~CArchiveRef()
    {
        if (m_pHolders != nullptr && --*m_pHolders == 0)
            Destroy(m_pState);
    }
    // A new, empty state held by this reference alone.
    static CArchiveRef Make();

    SArchiveState* operator->() const { return m_pState; }
    SArchiveState& operator*() const { return *m_pState; }

private:
    static void Destroy(SArchiveState* pState);

    SArchiveState* m_pState = nullptr;
    std::size_t* m_pHolders = nullptr;
};

class OCompoundProperty;

// What the scalar and array properties have in common: their node, its samples' count and the repeat of
// the last sample.
class OSampledProperty
{
public:
    bool valid() const { return m_pNode != nullptr; }
    // One more sample equal to the last one; false when there is none.
    bool setFromPrevious();
    std::uint32_t getNumSamples() const;

protected:
    OSampledProperty() = default;
    // A sample of strings, refused when a new one holds a NUL.
    bool AddStringSample(const std::vector<std::string>& vValues);

    CArchiveRef m_pArchive;
    SPropertyNode* m_pNode = nullptr;
};

class OScalarProperty : public OSampledProperty
{
public:
    OScalarProperty() = default;
    // One sample of the property's extent of values.
    bool set(const void* pValues);
    // One sample of strings, as many as the extent.
    bool setStrings(const std::vector<std::string>& vValues);

private:
    friend class OCompoundProperty;
};

class OArrayProperty : public OSampledProperty
{
public:
    OArrayProperty() = default;
    // One sample of nElements elements (each of the extent's values); vDimensions, when given, is the
    // sample's shape and its product must be nElements.
    bool set(const void* pValues, std::size_t nElements, const std::vector<std::uint64_t>& vDimensions = {});
    // The same sample with its key made beforehand: Murmur3x64_128 of its bytes with seed 0 (AbcDigest.h),
    // so that an array written to several properties is hashed once, or keys are made on other threads.
    bool setKeyed(const void* pValues, std::size_t nElements, const SDigest& aKey);
    bool setStrings(const std::vector<std::string>& vValues);

private:
    friend class OCompoundProperty;
};

class OCompoundProperty
{
public:
    OCompoundProperty() = default;
    bool valid() const { return m_pNode != nullptr; }

    OCompoundProperty createCompound(const std::string& strName,
                                     const MetaData& sMetaData = MetaData()) const;
    OScalarProperty createScalar(const std::string& strName, const DataType& sType,
                                 std::uint32_t uiTimeSampling = 0,
                                 const MetaData& sMetaData = MetaData()) const;
    OArrayProperty createArray(const std::string& strName, const DataType& sType,
                               std::uint32_t uiTimeSampling = 0,
                               const MetaData& sMetaData = MetaData()) const;
    // Whether a property of this name was made here.
    bool has(const std::string& strName) const;

private:
    friend class OObject;
    SPropertyNode* Create(const std::string& strName, int nKind, const DataType& sType,
                          std::uint32_t uiTimeSampling, const MetaData& sMetaData) const;
    // A handle of type T on a new child made by Create; an empty one when it refuses the child.
    template <class T>
    T CreateHandle(const std::string& strName, int nKind, const DataType& sType, std::uint32_t uiTimeSampling,
                   const MetaData& sMetaData) const;

    CArchiveRef m_pArchive;
    SPropertyNode* m_pNode = nullptr;
};

class OObject
{
public:
    OObject() = default;
    bool valid() const { return m_pNode != nullptr; }
    std::string_view getName() const;
    // The child of that name; an empty object (and a failed archive) for a name that is empty, holds
    // "/" or is a sibling's already.
    OObject createChild(const std::string& strName, const MetaData& sMetaData = MetaData()) const;
    // The same for a name the caller knows no sibling holds (children numbered by one loop): the
    // siblings are not searched, which under a parent of many children is a look-up in a large table.
    // A name given twice this way is not caught, and the archive would hold both.
    OObject createNewChild(const std::string& strName, const MetaData& sMetaData = MetaData()) const;
    bool hasChild(const std::string& strName) const;
    OCompoundProperty getProperties() const;

private:
    OObject Make(const std::string& strName, const MetaData& sMetaData, bool bLookUp) const;

    friend class OArchive;
    CArchiveRef m_pArchive;
    SObjectNode* m_pNode = nullptr;
};

class OArchive
{
public:
    OArchive();
    ~OArchive();
    OArchive(const OArchive&) = delete;
    OArchive& operator=(const OArchive&) = delete;

    // Starts the archive in the output; the metadata is the archive's (and its top object's).
    bool open(COgawaOutput& cOutput, const MetaData& sMetaData = MetaData());
    bool valid() const;
    OObject getTop() const;
    // The index of the sampling; index 0 is the identity sampling (one second per sample from 0), and
    // a sampling added twice keeps its first index. A time per cycle that is not a positive finite
    // number fails the archive.
    std::uint32_t addTimeSampling(const TimeSampling& sSampling);
    std::uint32_t getNumTimeSamplings() const;
    // Writes the headers, the tables and the root group and freezes the file; false with getError set
    // when anything since open failed. Without a successful close the file stays unfrozen.
    bool close();
    const std::string& getError() const;

private:
    CArchiveRef m_pState;
};
} // namespace dvabc
