#pragma once
// Layer elements of a geometry: per-corner, per-point or per-polygon data (normals, UV sets, vertex
// colours, material indexes, smoothing) with their mapping mode (what one value belongs to) and
// reference mode (values taken directly, or through an index array). A layer groups at most one
// element of each kind; a mesh's first layer holds its first normals, UVs and so on. Array accessors
// return a default value for an index outside the array, so that malformed data is never read past
// its end.

#include "platform/fbx/FbxMath.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fbxsdk
{
class CFbxInt32Source;
class FbxLayerContainer;

// The values may be shared with other arrays (ShareValues): they are copied before the first change
// through any of them, so that each array behaves as its own.
template <class T>
class FbxLayerElementArrayTemplate
{
public:
    int GetCount() const { return static_cast<int>(Held().size()); }
    // The element at i, or T() outside the array.
    T GetAt(int i) const
    {
        const std::vector<T>& v = Held();
        return i >= 0 && static_cast<std::size_t>(i) < v.size() ? v[static_cast<std::size_t>(i)] : T();
    }
    T operator[](int i) const { return GetAt(i); }
    bool SetAt(int i, const T& value)
    {
        if (i < 0 || static_cast<std::size_t>(i) >= Held().size())
            return false;
        Values()[static_cast<std::size_t>(i)] = value;
        return true;
    }
    int Add(const T& value)
    {
        Values().push_back(value);
        return GetCount() - 1;
    }
    void SetCount(int nCount) { Values().resize(nCount > 0 ? static_cast<std::size_t>(nCount) : 0); }
    void Clear() { Values().clear(); }
    // The values to change: the array's own (copied first when they were shared). A reference taken
    // before the array shares its values with another is not to be written through afterwards.
    std::vector<T>& Values()
    {
        if (!m_pValues)
            m_pValues = std::make_shared<std::vector<T>>();
        else if (m_pValues.use_count() > 1)
            m_pValues = std::make_shared<std::vector<T>>(*m_pValues);
        return *m_pValues;
    }
    const std::vector<T>& Values() const { return Held(); }
    // Holds the values of cOther without a copy until either array is changed (as several elements
    // that index one set of corners do).
    void ShareValues(const FbxLayerElementArrayTemplate& cOther)
    {
        if (&cOther != this)
            m_pValues = cOther.m_pValues;
    }

private:
    const std::vector<T>& Held() const
    {
        static const std::vector<T> c_vNone;
        return m_pValues ? *m_pValues : c_vNone;
    }

    std::shared_ptr<std::vector<T>> m_pValues;
};

class FbxLayerElement
{
public:
    enum EType
    {
        eUnknown,
        eNormal,
        eBiNormal,
        eTangent,
        eMaterial,
        eUV,
        eVertexColor,
        eSmoothing,
        eTypeCount
    };
    enum EMappingMode
    {
        eNone,
        eByControlPoint,
        eByPolygonVertex,
        eByPolygon,
        eByEdge,
        eAllSame
    };
    enum EReferenceMode
    {
        eDirect,
        eIndex,
        eIndexToDirect
    };

    explicit FbxLayerElement(EType eType) : m_eType(eType) {}
    virtual ~FbxLayerElement() = default;
    FbxLayerElement(const FbxLayerElement&) = delete;
    FbxLayerElement& operator=(const FbxLayerElement&) = delete;

    EType GetType() const { return m_eType; }
    const char* GetName() const { return m_strName.c_str(); }
    void SetName(const char* pName) { m_strName = pName ? pName : ""; }
    EMappingMode GetMappingMode() const { return m_eMapping; }
    void SetMappingMode(EMappingMode eMode) { m_eMapping = eMode; }
    EReferenceMode GetReferenceMode() const { return m_eReference; }
    void SetReferenceMode(EReferenceMode eMode) { m_eReference = eMode; }

    // The file's words for the modes ("ByVertice", "ByPolygonVertex", ...; "Direct", "IndexToDirect")
    // and back; false for words it does not know.
    static const char* MappingName(EMappingMode eMode);
    static bool MappingFromName(const std::string& strName, EMappingMode& rMode);
    static const char* ReferenceName(EReferenceMode eMode);
    static bool ReferenceFromName(const std::string& strName, EReferenceMode& rMode);

    // The record name of an element kind ("LayerElementNormal", ...), and the kind of a name.
    static const char* RecordName(EType eType);
    static EType TypeFromRecordName(const std::string& strName);

    // The index array (used unless the reference mode is direct).
    FbxLayerElementArrayTemplate<int>& GetIndexArray() { return m_cIndices; }
    const FbxLayerElementArrayTemplate<int>& GetIndexArray() const { return m_cIndices; }
    // The number of values in the direct array (0 for material elements, whose values are the node's
    // materials).
    virtual int GetDirectCount() const { return 0; }

    // Float fields of records held elsewhere, which a written scene takes as the element's direct
    // values in place of its direct array: value i is the floats at the byte offsets m_auiOffsets of
    // the record at m_pRecords + i * m_nStride, as many as the kind's values have numbers.
    struct SFloatFields
    {
        const void* m_pRecords = nullptr;
        std::size_t m_nRecords = 0;
        std::size_t m_nStride = 0;
        std::uint16_t m_auiOffsets[4] = {};
        std::size_t m_nWidth = 0;
    };
    // Writes of the scene read the direct values from the records, which must then live and stay
    // unchanged; the direct array is left as it is, and only GetDirectCount counts the records (they
    // are read when the scene is written and nowhere else). False, and nothing changed, for a kind
    // without direct values of floats (materials, smoothing), a count of offsets other than the kind's
    // numbers per value (3 for normals, binormals and tangents, 2 for UVs, 4 for colours), an offset
    // whose float passes the stride, or more records than an int counts.
    bool ViewDirectFloatFields(const void* pRecords, std::size_t nRecords, std::size_t nStride,
                               const std::vector<std::uint16_t>& vOffsets);
    // The viewed fields, or null when the direct array holds the values.
    const SFloatFields* GetDirectFloatFields() const { return m_pFloatFields.get(); }

    // Indexes made by pIndices as the scene is written, which a written scene takes in place of the
    // index array: the source must live unchanged until then, and only the writer reads it (the index
    // array is left as it is, and GetDirectIndex reads that). Null drops the source.
    void ViewIndexSource(const CFbxInt32Source* pIndices) { m_pIndexSource = pIndices; }
    const CFbxInt32Source* GetIndexSource() const { return m_pIndexSource; }

    // The position in the direct array of the value for one mapped item (the item's index under the
    // element's mapping: control point, polygon corner, polygon or edge); -1 when the index array
    // has no entry there or names none (a negative index), or the position is outside the direct
    // array.
    int GetDirectIndex(int iItem) const;

private:
    EType m_eType;
    std::string m_strName;
    EMappingMode m_eMapping = eNone;
    EReferenceMode m_eReference = eDirect;
    FbxLayerElementArrayTemplate<int> m_cIndices;
    std::unique_ptr<SFloatFields> m_pFloatFields;
    const CFbxInt32Source* m_pIndexSource = nullptr;
};

template <class T>
class FbxLayerElementTemplate : public FbxLayerElement
{
public:
    using FbxLayerElement::FbxLayerElement;
    FbxLayerElementArrayTemplate<T>& GetDirectArray() { return m_cDirect; }
    const FbxLayerElementArrayTemplate<T>& GetDirectArray() const { return m_cDirect; }
    int GetDirectCount() const override
    {
        const SFloatFields* pFields = GetDirectFloatFields();
        return pFields ? static_cast<int>(pFields->m_nRecords) : m_cDirect.GetCount();
    }

private:
    FbxLayerElementArrayTemplate<T> m_cDirect;
};

// Hands a new element to the container that owns it (FbxLayerContainer::AdoptElement), names it and
// returns it; the element is not in a layer yet.
FbxLayerElement* FbxAdoptLayerElement(FbxLayerContainer& rOwner, std::unique_ptr<FbxLayerElement> pElement,
                                      const char* pName);

// The Create function of a layer element kind, written once: a kind T derives from
// FbxLayerElementCreatable<T, TBase> instead of from TBase directly and keeps TBase's constructors;
// T::Create(pOwner, pName) makes a T that pOwner owns, or answers null for a null owner.
template <class T, class TBase>
class FbxLayerElementCreatable : public TBase
{
public:
    static T* Create(FbxLayerContainer* pOwner, const char* pName)
    {
        if (!pOwner)
            return nullptr;
        return static_cast<T*>(FbxAdoptLayerElement(*pOwner, std::make_unique<T>(), pName));
    }

protected:
    using TBase::TBase;
};

class FbxLayerElementNormal
    : public FbxLayerElementCreatable<FbxLayerElementNormal, FbxLayerElementTemplate<FbxVector4>>
{
public:
    FbxLayerElementNormal() : FbxLayerElementCreatable(eNormal) {}
};

class FbxLayerElementBinormal
    : public FbxLayerElementCreatable<FbxLayerElementBinormal, FbxLayerElementTemplate<FbxVector4>>
{
public:
    FbxLayerElementBinormal() : FbxLayerElementCreatable(eBiNormal) {}
};

class FbxLayerElementTangent
    : public FbxLayerElementCreatable<FbxLayerElementTangent, FbxLayerElementTemplate<FbxVector4>>
{
public:
    FbxLayerElementTangent() : FbxLayerElementCreatable(eTangent) {}
};

class FbxLayerElementUV
    : public FbxLayerElementCreatable<FbxLayerElementUV, FbxLayerElementTemplate<FbxVector2>>
{
public:
    FbxLayerElementUV() : FbxLayerElementCreatable(eUV) {}
};

class FbxLayerElementVertexColor
    : public FbxLayerElementCreatable<FbxLayerElementVertexColor, FbxLayerElementTemplate<FbxColor>>
{
public:
    FbxLayerElementVertexColor() : FbxLayerElementCreatable(eVertexColor) {}
};

// Smoothing flags, one per polygon or per edge.
class FbxLayerElementSmoothing
    : public FbxLayerElementCreatable<FbxLayerElementSmoothing, FbxLayerElementTemplate<int>>
{
public:
    FbxLayerElementSmoothing() : FbxLayerElementCreatable(eSmoothing) {}
};

// Material indexes (into the node's materials) in its index array; it has no direct values, so its
// reference mode is always index-to-direct.
class FbxLayerElementMaterial : public FbxLayerElementCreatable<FbxLayerElementMaterial, FbxLayerElement>
{
public:
    FbxLayerElementMaterial() : FbxLayerElementCreatable(eMaterial) { SetReferenceMode(eIndexToDirect); }
};

class FbxLayer
{
public:
    FbxLayerElementNormal* GetNormals() const { return m_pNormals; }
    FbxLayerElementBinormal* GetBinormals() const { return m_pBinormals; }
    FbxLayerElementTangent* GetTangents() const { return m_pTangents; }
    FbxLayerElementUV* GetUVs() const { return m_pUVs; }
    FbxLayerElementVertexColor* GetVertexColors() const { return m_pColors; }
    FbxLayerElementMaterial* GetMaterials() const { return m_pMaterials; }
    FbxLayerElementSmoothing* GetSmoothing() const { return m_pSmoothing; }
    void SetNormals(FbxLayerElementNormal* p) { m_pNormals = p; }
    void SetBinormals(FbxLayerElementBinormal* p) { m_pBinormals = p; }
    void SetTangents(FbxLayerElementTangent* p) { m_pTangents = p; }
    // Files keep one UV set per layer: the texture channel is not stored.
    void SetUVs(FbxLayerElementUV* p, int /*iTextureChannel*/ = 0) { m_pUVs = p; }
    void SetVertexColors(FbxLayerElementVertexColor* p) { m_pColors = p; }
    void SetMaterials(FbxLayerElementMaterial* p) { m_pMaterials = p; }
    void SetSmoothing(FbxLayerElementSmoothing* p) { m_pSmoothing = p; }

    // The element of a kind, and setting it by kind (false when the element is of another kind).
    FbxLayerElement* GetLayerElementOfType(FbxLayerElement::EType eType) const;
    bool SetLayerElementOfType(FbxLayerElement* pElement);

private:
    // Calls fnVisit with the member that holds the element of a kind (const for a const layer); false,
    // without the call, for a kind a layer does not hold.
    template <class TLayer, class TVisit>
    static bool VisitElementSlot(TLayer& rLayer, FbxLayerElement::EType eType, TVisit&& fnVisit);

    FbxLayerElementNormal* m_pNormals = nullptr;
    FbxLayerElementBinormal* m_pBinormals = nullptr;
    FbxLayerElementTangent* m_pTangents = nullptr;
    FbxLayerElementUV* m_pUVs = nullptr;
    FbxLayerElementVertexColor* m_pColors = nullptr;
    FbxLayerElementMaterial* m_pMaterials = nullptr;
    FbxLayerElementSmoothing* m_pSmoothing = nullptr;
};
} // namespace fbxsdk
